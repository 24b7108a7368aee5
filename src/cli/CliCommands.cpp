/*
 * Keeps the table of registered commands and runs one of them. RunCli takes the global options,
 * finds the longest registered name that the words begin with, and hands the rest to runCommand.
 * runCommand builds a new QCommandLineParser from the command's CommandSpec, answers --help,
 * checks required options and the count of positional arguments, then runs the command inside
 * console dialogs and notices. Every usage and help text is built from the same spec.
 * CommandContext opens the data stores only when a command first asks for them, and after the
 * command they get one more save.
 */
#include "CliCommands.h"

#include "LogCommands.h"
#include "PopupCommands.h"
#include "ReportCommand.h"
#include "RepriceCommand.h"
#include "SmsCommands.h"
#include "StoreCommands.h"
#include "TariffCommands.h"
#include "TariffEditCommands.h"
#include "TimeCommand.h"
#include "VersionCommand.h"
#include "WatchCommand.h"
#include "ConsoleServices.h"

#include "config/ConfigStores.h"
#include "monitor/DataStores.h"
#include "monitor/Status.h"
#include "services/ServiceStores.h"
#include "skins/SkinStores.h"
#include "tariff/TariffStores.h"

#include "common/ProcessValues.h"
#include "common/StringHelpers.h"
#include "common/VestrelError.h"

#include <QDir>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>

namespace vestrel::cli {

using namespace Qt::Literals::StringLiterals;

namespace {

// A function-local static, so it is built on first use. A QMap keeps the commands sorted by name,
// which is the order of every command list.
QMap<QString, CommandSpec>& commands()
{
    static QMap<QString, CommandSpec> map;
    return map;
}

const QString DataDirOption = u"data-dir"_s;
const QString HelpOption = u"help"_s;

QCommandLineOption dataDirOption()
{
    return QCommandLineOption(DataDirOption,
                              u"la cartella dei dati (altrimenti $VESTREL_DATA_DIR, altrimenti quella del programma)"_s,
                              u"CARTELLA"_s);
}

QCommandLineOption helpOption()
{
    return QCommandLineOption({u"h"_s, HelpOption}, u"questo aiuto"_s);
}

// Uses the last name, so {"h", "help"} gives "--help". Required options are recorded by the same
// last name.
QString optionText(const QCommandLineOption& option)
{
    QString text = u"--"_s + option.names().constLast();
    if (!option.valueName().isEmpty())
        text += u' ' + option.valueName();
    return text;
}

// For a spec "log import" with an argument FILE this gives "vestrel-cli log import FILE". An
// optional argument shows as "[FILE]" and a repeated one as "NOME …". Required options show
// without brackets.
QString usageLine(const CommandSpec& spec)
{
    QString line = u"vestrel-cli "_s + spec.name;
    for (const QCommandLineOption& option : spec.options) {
        const bool required = spec.required.contains(option.names().constLast());
        line += required ? QString(u' ' + optionText(option)) : QString(u" ["_s + optionText(option) + u']');
    }
    for (const Argument& argument : spec.arguments)
        line += argument.optional   ? QString(u" ["_s + argument.name + u']')
                : argument.repeated ? QString(u' ' + argument.name + u" …"_s)
                                    : QString(u' ' + argument.name);
    return line;
}

QString helpText(const CommandSpec& spec)
{
    QString text = u"Uso: "_s + usageLine(spec) + u"\n"_s + spec.summary + u"\n"_s;
    // The left side is padded to 28 characters. A longer one pushes its description right instead
    // of wrapping.
    const auto column = [](const QString& left, const QString& right) -> QString {
        return u"  "_s + left.leftJustified(28) + u' ' + right + u'\n';
    };
    if (!spec.arguments.isEmpty()) {
        text += u"\nArgomenti:\n"_s;
        for (const Argument& argument : spec.arguments)
            text += column(argument.name, argument.description);
    }
    text += u"\nOpzioni:\n"_s;
    // The command's own options come first, then the two global ones every command accepts.
    for (const QCommandLineOption& option : spec.options + QList{dataDirOption(), helpOption()}) {
        QString names;
        for (const QString& name : option.names())
            names += (names.isEmpty() ? QString() : u", "_s) + (name.size() == 1 ? u"-"_s : u"--"_s) + name;
        if (!option.valueName().isEmpty())
            names += u' ' + option.valueName();
        text += column(names, option.description());
    }
    if (!spec.notes.isEmpty())
        text += u'\n' + spec.notes;
    return text;
}

// One line per command, the summaries in one column at least two blanks from the longest name.
QString commandLines(const QString& prefix = {})
{
    // The width comes from every command, not only those under the prefix, so a group's list lines
    // up like the full list. With "sms contacts add" (16) the longest, names pad to 17 and one
    // blank follows.
    qsizetype width = 0;
    for (const CommandSpec& spec : std::as_const(commands()))
        width = std::max(width, spec.name.size());
    QString text;
    for (const CommandSpec& spec : std::as_const(commands()))
        if (spec.name.startsWith(prefix))
            text += u"  "_s + spec.name.leftJustified(width + 1) + u' ' + spec.summary + u'\n';
    return text;
}

QString commandList()
{
    return commandLines();
}

QString generalUsage()
{
    return u"Uso: vestrel-cli [--data-dir CARTELLA] COMANDO [ARGOMENTI]\n"
           "(vestrel-cli COMANDO --help: l'aiuto del comando)\n\nComandi:\n"_s +
           commandList();
}

// The parser's own messages are English; the two that a person meets are said in Italian.
QString parseError(const QCommandLineParser& parser)
{
    if (!parser.unknownOptionNames().isEmpty()) {
        const QString name = parser.unknownOptionNames().constFirst();
        return u"Opzione sconosciuta: "_s + (name.size() == 1 ? u"-"_s : u"--"_s) + name;
    }
    // Matches the parser's English text. Any other error falls through as the parser wrote it.
    static const QRegularExpression missing(u"Missing value after '(.*)'"_s);
    const QRegularExpressionMatch m = missing.match(parser.errorText());
    if (m.hasMatch())
        return u"Manca il valore dell'opzione "_s + m.captured(1);
    return parser.errorText();
}

void useDataDirectory(const QString& directory)
{
    // The variable is set before InitProcessValues runs again, so the data directory it derives
    // follows the option.
    qputenv("VESTREL_DATA_DIR", QDir::cleanPath(directory).toLocal8Bit());
    InitProcessValues(ExecutablePath());
}

int wrongUsage(CliIO& io, const CommandSpec& spec, const QString& message)
{
    if (!message.isEmpty())
        io.err << message << '\n';
    io.err << "Uso: " << usageLine(spec) << "\n(vestrel-cli " << spec.name << " --help: l'aiuto)\n";
    // Exit code 2 always means wrong usage.
    return 2;
}

int runCommand(const CommandSpec& spec, const QStringList& rest, CliIO& io)
{
    QCommandLineParser parser;
    // A single dash before a word is read as a long option, so "-data-dir" equals "--data-dir".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(spec.options);
    parser.addOption(dataDirOption());
    parser.addOption(helpOption());
    // The parser skips the first element as the program name.
    if (!parser.parse(QStringList{u"vestrel-cli"_s} + rest))
        return wrongUsage(io, spec, parseError(parser));
    // Help is checked before required options and arguments, so "--help" works alone.
    if (parser.isSet(HelpOption)) {
        io.out << helpText(spec);
        return 0;
    }
    // This must come before the CommandContext below, which reads DataDirectory() once.
    if (parser.isSet(DataDirOption))
        useDataDirectory(parser.value(DataDirOption));
    for (const QString& name : spec.required)
        if (!parser.isSet(name))
            return wrongUsage(io, spec, u"Manca l'opzione --"_s + name);
    // Reporting the argument at index positional.size() depends on optional arguments being last.
    // For FILE, [OUT] with nothing given, needed is 1 and FILE is named.
    const qsizetype needed = std::count_if(spec.arguments.cbegin(), spec.arguments.cend(),
                                           [](const Argument& a) { return !a.optional; });
    const QStringList positional = parser.positionalArguments();
    if (positional.size() < needed)
        return wrongUsage(io, spec, u"Manca l'argomento "_s + spec.arguments.at(positional.size()).name);
    const bool repeated = !spec.arguments.isEmpty() && spec.arguments.constLast().repeated;
    // Extra arguments are refused only when the last declared one is not repeated.
    if (positional.size() > spec.arguments.size() && !repeated)
        return wrongUsage(io, spec, u"Argomento in più: "_s + positional.at(spec.arguments.size()));
    try {
        // Boxes and notes of the core become lines on the terminal; a command may put its own.
        ConsoleDialogs dialogs(io);
        ConsoleNotices notices(io);
        CommandContext context(spec, parser, io, DataDirectory());
        int code = spec.run(context);
        // Whatever is still unsaved gets one more try; a store left unsaved is a failure (its
        // file and the reason were said when the save failed).
        if (TDataStores* stores = context.StoresInUse(); stores && !stores->SaveModified().isEmpty())
            code = 1;
        return code;
    } catch (const UsageError& e) {
        return wrongUsage(io, spec, e.message);
    }
}

} // namespace

// Keeps references to the spec and the parser. In runCommand both outlive the context on the same
// stack frame.
CommandContext::CommandContext(const CommandSpec& spec, const QCommandLineParser& parser, CliIO& cliIO,
                               QString dataDirectory)
    : io(cliIO), m_spec(spec), m_parser(parser), m_arguments(parser.positionalArguments()),
      m_dataDirectory(std::move(dataDirectory))
{
}

CommandContext::~CommandContext() = default;

std::unique_ptr<TDataStores> CommandContext::OpenStores() const
{
    // Only a writing command gets the Command policy and the lock. Read and None both open
    // read-only.
    const auto policy = m_spec.access == StoreAccess::Write ? store::StorePolicy::Command : store::StorePolicy::ReadOnly;
    auto stores = std::make_unique<TDataStores>(policy);
    stores->SetDirectory(m_dataDirectory);
    if (m_spec.access == StoreAccess::Write && !stores->Lock())
        throw VestrelError(stores->LockedMessage());
    return stores;
}

TDataStores& CommandContext::Stores()
{
    // Opened once; later calls return the same owner, which runCommand then saves.
    if (!m_stores)
        m_stores = OpenStores();
    return *m_stores;
}

void RegisterCommand(CommandSpec spec)
{
    // The name is copied before the spec is moved. A second registration of the same name replaces
    // the first.
    const QString name = spec.name;
    commands().insert(name, std::move(spec));
}

void RegisterAllCommands()
{
    // RunCli calls this on every run; the flag keeps the stores and commands from registering
    // twice.
    static bool done = false;
    if (done)
        return;
    done = true;
    // Every store class of the program, for resave.
    RegisterConfigStores();
    RegisterTariffStores();
    RegisterMonitorStores();
    RegisterServiceStores();
    RegisterSkinStores();

    RegisterStoreCommands();
    RegisterTariffCommands();
    RegisterTariffEditCommands();
    RegisterWatchCommand();
    RegisterLogCommands();
    RegisterReportCommand();
    RegisterRepriceCommand();
    RegisterSmsCommands();
    RegisterTimeCommand();
    RegisterVersionCommand();
    RegisterPopupCommands();
}

QString ForTerminal(const QString& message)
{
    return ScreenLines(message);
}

int RunCli(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    RegisterAllCommands();
    CliIO io{out, err};
    QStringList args = arguments;
    // Global options before the command.
    while (!args.isEmpty() && args.front().startsWith(u'-')) {
        const QString option = args.front();
        if (option == u"--help"_s || option == u"-h"_s) {
            out << generalUsage();
            return 0;
        }
        // "--data-dir" as the last word has no value and falls to the error branch below.
        if (option == u"--data-dir"_s && args.size() >= 2) {
            useDataDirectory(args.at(1));
            args.remove(0, 2);
        } else if (option.startsWith(u"--data-dir="_s)) {
            // 11 is the length of "--data-dir=".
            useDataDirectory(option.mid(11));
            args.remove(0, 1);
        } else {
            err << (option == u"--data-dir"_s ? u"Manca il valore dell'opzione --data-dir"_s
                                              : u"Opzione sconosciuta: "_s + option)
                << '\n'
                << generalUsage();
            return 2;
        }
    }
    if (args.isEmpty()) {
        err << generalUsage();
        return 2;
    }
    if (args.front() == u"help"_s) {
        out << generalUsage();
        return 0;
    }
    // The longest registered name the arguments begin with: "sms contacts add" before
    // "sms contacts", "log import" before "log".
    QString name = args.front();
    qsizetype words = 1;
    // Tries three words, then two; one word is the default. For "sms contacts add X", "sms
    // contacts add" matches, words is 3, and the command gets ["X"].
    for (qsizetype n = std::min<qsizetype>(3, args.size()); n > 1; --n) {
        const QString candidate = args.first(n).join(u' ');
        if (commands().contains(candidate)) {
            name = candidate;
            words = n;
            break;
        }
    }
    const auto it = commands().constFind(name);
    if (it == commands().cend()) {
        // A group ("log") names its commands.
        const QString group = args.front() + u' ';
        const QString members = commandLines(group);
        if (!members.isEmpty()) {
            // "log --help" lists the group on out with exit 0. Anything else lists it on err with
            // exit 2.
            const bool help = args.size() >= 2 && (args[1] == u"--help"_s || args[1] == u"-h"_s);
            if (!help)
                err << (args.size() >= 2 ? QString(u"Comando sconosciuto: "_s + args[0] + u' ' + args[1])
                                         : QString(u"Manca il comando dopo "_s + args[0]))
                    << '\n';
            (help ? out : err) << "Comandi:\n" << members;
            return help ? 0 : 2;
        }
        err << "Comando sconosciuto: " << args.front() << "\n" << generalUsage();
        return 2;
    }
    try {
        return runCommand(*it, args.mid(words), io);
    } catch (const VestrelError& e) {
        // Covers lock failures from opening stores as well as a command's own errors. The message
        // gets its line breaks converted for the terminal.
        io.err << ForTerminal(e.message()) << '\n';
        return 1;
    }
}

} // namespace vestrel::cli
