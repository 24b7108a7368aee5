#include "Program.h"
#include "VestrelApplication.h"

#include "common/ProcessValues.h"
#include "config/install/Unattended.h"
#include "widgets/WidgetDialogs.h"

#include <QFileInfo>
#include <QSessionManager>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_signalPipe[2] = {-1, -1};

// The end of the desktop session or a plain SIGTERM/SIGINT: the handler only wakes the event loop.
void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_signalPipe[1], &byte, 1);
}

// "--help" and "--version" answer on the terminal and end, without a display or the data.
bool answeredOnTheTerminal(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--version") {
            std::printf("Vestrel %s\n", qUtf8Printable(vestrel::ProgramVersion()));
            return true;
        }
        if (argument == "--help" || argument == "-h") {
            std::printf("Uso: vestrel [/WinStart] [UTENTE]\n"
                        "Avvia Vestrel con il profilo dell'utente indicato (altrimenti il primo).\n"
                        "  /WinStart    avvio con la sessione del desktop\n"
                        "  --version    la versione del programma\n"
                        "  -h, --help   questo aiuto\n"
                        "Senza finestre: vestrel-cli --help\n");
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    vestrel::InitProcessValues(QString::fromLocal8Bit(argv[0]));
    if (vestrel::StartMode() == vestrel::smRun && answeredOnTheTerminal(argc, argv))
        return 0;
    if (vestrel::StartMode() != vestrel::smRun) {
        // "setup --yes" and "_UninstallVestrel --yes" run on the console, without a display.
        QStringList setupArguments;
        for (int i = 1; i < argc; ++i)
            setupArguments.append(QString::fromLocal8Bit(argv[i]));
        QString error;
        const auto parsed = vestrel::ParseSetupArguments(setupArguments, &error);
        if (!parsed) {
            std::fprintf(stderr, "Vestrel: %s\n", qUtf8Printable(error));
            return 2;
        }
        if (parsed->yes) {
            QCoreApplication console(argc, argv);
            // The file itself, not the name it was started by (a link named "setup").
            return vestrel::RunUnattended(vestrel::StartMode(), *parsed,
                                          QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
        }
    }
    vestrel::VestrelApplication app(argc, argv);
    vestrel::WidgetDialogs dialogs;
    vestrel::Program program(app);

    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) == 0) {
        auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
        QObject::connect(notifier, &QSocketNotifier::activated, &app, [&program] {
            char byte = 0;
            [[maybe_unused]] const auto got = ::read(g_signalPipe[0], &byte, 1);
            program.Close(true);
        });
        std::signal(SIGTERM, onTerminationSignal);
        std::signal(SIGINT, onTerminationSignal);
        std::signal(SIGHUP, onTerminationSignal);
    }
    // A save request of the session (also a mere checkpoint) only saves; the session's end then
    // closes the windows, which closes the program without questions.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                     [&program](QSessionManager&) { program.SaveForSession(); });

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    // A close during the start (a signal while it asked something) ends it here.
    if (!program.Start(vestrel::StartMode(), arguments) || program.IsClosing())
        return 0;
    return QApplication::exec();
}
