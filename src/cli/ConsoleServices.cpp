#include "ConsoleServices.h"

#include <cctype>
#include <iostream>
#include <string>

#include <unistd.h>

namespace vestrel::cli {

using namespace Qt::Literals::StringLiterals;

ConsoleDialogs::ConsoleDialogs(CliIO& io, ConsoleAnswer answer)
    : m_io(io), m_answer(answer), m_previous(&Dialogs::instance())
{
    Dialogs::setInstance(this);
}

ConsoleDialogs::~ConsoleDialogs()
{
    Dialogs::setInstance(m_previous);
}

DialogAnswer ConsoleDialogs::show(DialogKind kind, const QString& text)
{
    const bool question = kind == DialogKind::YesNo || kind == DialogKind::YesNoCancel
                          || kind == DialogKind::YesNoDefaultNo;
    QTextStream& stream = question || kind == DialogKind::Information ? m_io.out : m_io.err;
    stream << ForTerminal(text) << '\n';
    if (!question) {
        stream.flush();
        return DialogAnswer::Ok;
    }
    // Preset answer: Yes gives Yes; No gives No except for YesNoCancel, where it gives Cancel;
    // Unanswered gives Cancel.
    DialogAnswer answer = m_answer == ConsoleAnswer::Yes ? DialogAnswer::Yes
                          : m_answer == ConsoleAnswer::No && kind != DialogKind::YesNoCancel ? DialogAnswer::No
                                                                                        : DialogAnswer::Cancel;
    // Asks only when both standard input and standard output are terminals; otherwise the preset
    // answer stands.
    if (m_answer == ConsoleAnswer::Unanswered && ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO)) {
        stream << (kind != DialogKind::YesNoCancel ? "[s/n] " : "[s/n/a] ");
        stream.flush();
        std::string line;
        std::getline(std::cin, line);
        // An empty line or end of input reads as '\0'; 's' or 'y' is Yes, 'n' is No, and anything
        // else is Cancel.
        const char c = line.empty() ? '\0' : char(std::tolower(static_cast<unsigned char>(line[0])));
        answer = c == 's' || c == 'y' ? DialogAnswer::Yes : c == 'n' ? DialogAnswer::No : DialogAnswer::Cancel;
    }
    // For kinds without a cancel choice, a Cancel is echoed as no answer.
    stream << (answer == DialogAnswer::Yes  ? "-> Sì\n"
               : answer == DialogAnswer::No ? "-> No\n"
               : kind != DialogKind::YesNoCancel ? "-> (senza risposta)\n"
                                            : "-> Annulla\n");
    stream.flush();
    return answer;
}

ConsoleNotices::ConsoleNotices(CliIO& io) : m_io(io), m_previous(&Notices::instance())
{
    Notices::setInstance(this);
}

ConsoleNotices::~ConsoleNotices()
{
    Notices::setInstance(m_previous);
}

void ConsoleNotices::show(Balloon, const QString& text, const QString& title)
{
    m_io.out << (title.isEmpty() ? QString() : title + u": "_s) << ForTerminal(text) << '\n';
    m_io.out.flush();
}

} // namespace vestrel::cli
