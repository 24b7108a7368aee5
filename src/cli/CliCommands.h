#pragma once

// vestrel-cli: one registered command per verb ("dump", "price") or verb and object
// ("log import"). Each command declares what it takes, in a CommandSpec, and one
// QCommandLineParser is built from that declaration for every run, so every command gets the same
// `--help`, the global `--data-dir`, and Italian messages for wrong usage.
//
// Stores come from ctx.Stores(): one owner of every store, bound on first use. A writing command
// ends by saving what is still unsaved; a store it could not save makes it exit 1.
//
// Adding a command: in the folder's Register…Commands(), RegisterCommand(CommandSpec(NAME, SUMMARY)
// .Option(…).Arg(…).Reads()/.Writes().Runs(function)):
//   NAME         "log stats" (a two-word name groups it under "log")
//   SUMMARY      one Italian line for the command list
//   Option       a QCommandLineOption (value name in capitals, Italian description), required
//                or not
//   Arg          positional arguments, in order (optional ones last); Args: one or more, last
//   Writes       the command changes a store: it holds the data directory's lock for its
//                duration and is refused while Vestrel runs there; Reads binds stores that are
//                never written
//   Runs         int(CommandContext&): 0 success, 1 failure; throw VestrelError for a failure
//                (its message is printed) and UsageError for wrong usage (exit 2 with the usage)

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <memory>

namespace vestrel {
class TDataStores;
}

namespace vestrel::cli {

struct CliIO {
    QTextStream& out;
    QTextStream& err;
};

enum class StoreAccess { None, Read, Write };

// A positional argument as the usage and the help show it.
struct Argument {
    QString name;
    QString description;
    bool optional = false;
    // The last argument may be given more than once ("tariff set NOME P=V …").
    bool repeated = false;
};

// Wrong usage found by a command itself (a bad combination of options): exit 2 with the usage.
struct UsageError {
    QString message;
};

class CommandContext;

// A command's declaration, built by chaining:
//   CommandSpec(u"log import"_s, u"aggiunge al registro …"_s)
//       .Arg(u"FILE"_s, u"il file di testo da leggere"_s)
//       .Writes()
//       .Runs(importLog)
struct CommandSpec {
    CommandSpec(QString commandName, QString commandSummary)
        : name(std::move(commandName)), summary(std::move(commandSummary))
    {
    }
    // An option; `required` ones must be given.
    CommandSpec& Option(const QCommandLineOption& option, bool isRequired = false)
    {
        options << option;
        if (isRequired)
            required << option.names().constLast();
        return *this;
    }
    CommandSpec& Arg(const QString& argName, const QString& description, bool optional = false)
    {
        arguments << Argument{argName, description, optional, false};
        return *this;
    }
    // One or more of the same, last.
    CommandSpec& Args(const QString& argName, const QString& description)
    {
        arguments << Argument{argName, description, false, true};
        return *this;
    }
    CommandSpec& Reads()
    {
        access = StoreAccess::Read;
        return *this;
    }
    CommandSpec& Writes()
    {
        access = StoreAccess::Write;
        return *this;
    }
    CommandSpec& Notes(const QString& text)
    {
        notes = text;
        return *this;
    }
    CommandSpec& Runs(std::function<int(CommandContext&)> function)
    {
        run = std::move(function);
        return *this;
    }

    QString name;
    QString summary;
    QList<QCommandLineOption> options;
    QStringList required;
    QList<Argument> arguments;
    StoreAccess access = StoreAccess::None;
    std::function<int(CommandContext&)> run;
    // More help after the options (a file format, examples).
    QString notes;
};

// What a running command gets: its parsed arguments, the terminal and the data directory.
class CommandContext {
public:
    CommandContext(const CommandSpec& spec, const QCommandLineParser& parser, CliIO& io, QString dataDirectory);
    ~CommandContext();
    CommandContext(const CommandContext&) = delete;
    CommandContext& operator=(const CommandContext&) = delete;

    CliIO& io;
    QTextStream& out() { return io.out; }
    QTextStream& err() { return io.err; }

    // The positional arguments, as many as the command declares (optional ones may be missing).
    const QStringList& Arguments() const { return m_arguments; }
    QString Argument(qsizetype i) const { return m_arguments.value(i); }
    bool IsSet(const QString& option) const { return m_parser.isSet(option); }
    QString Value(const QString& option) const { return m_parser.value(option); }
    QStringList Values(const QString& option) const { return m_parser.values(option); }

    // With a trailing "/".
    const QString& DataDirectory() const { return m_dataDirectory; }
    // The stores of the data directory, with the policy of the command's access; the first call
    // creates the directory and, for a writing command, takes its lock (a VestrelError when
    // Vestrel is running there). Bind what you use with Stores().Bound<TClass>().
    TDataStores& Stores();
    // A fresh owner with the same policy and lock, for a command that must end its stores itself
    // (watch, before its simulated clock goes).
    std::unique_ptr<TDataStores> OpenStores() const;
    // The stores, when Stores() was called.
    TDataStores* StoresInUse() const { return m_stores.get(); }

private:
    const CommandSpec& m_spec;
    const QCommandLineParser& m_parser;
    QStringList m_arguments;
    QString m_dataDirectory;
    std::unique_ptr<TDataStores> m_stores;
};

void RegisterCommand(CommandSpec spec);
void RegisterAllCommands();

// Runs "vestrel-cli ARGS…" (the program name not included). The global option --data-dir DIR
// (before or after the command) binds the stores in DIR, else $VESTREL_DATA_DIR, else the
// program's data directory.
int RunCli(const QStringList& args, QTextStream& out, QTextStream& err);

// Messages carry single CR line breaks; a terminal wants LF.
QString ForTerminal(const QString& message);

} // namespace vestrel::cli
