#pragma once

#include "CliCommands.h"

#include "common/Dialogs.h"
#include "common/Notices.h"

namespace vestrel::cli {

// The answer the command line gives to questions.
enum class ConsoleAnswer { Unanswered, Yes, No };

// Message boxes on the terminal while a command runs: information and questions on standard
// output, errors and warnings on standard error. A question gets the answer the command line
// chose (No by default); Unanswered asks on a terminal and otherwise leaves the question without
// an answer (Cancel: the question about a connection left by a crash then stays for later).
class ConsoleDialogs final : public Dialogs {
public:
    explicit ConsoleDialogs(CliIO& io, ConsoleAnswer answer = ConsoleAnswer::No);
    ~ConsoleDialogs() override;
    DialogAnswer show(DialogKind kind, const QString& text) override;

private:
    CliIO& m_io;
    ConsoleAnswer m_answer;
    Dialogs* m_previous;
};

// Balloon notes as lines on standard output.
class ConsoleNotices final : public Notices {
public:
    explicit ConsoleNotices(CliIO& io);
    ~ConsoleNotices() override;
    void show(Balloon balloon, const QString& text, const QString& title) override;

private:
    CliIO& m_io;
    Notices* m_previous;
};

} // namespace vestrel::cli
