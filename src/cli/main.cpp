#include "CliCommands.h"

#include "common/ProcessExit.h"
#include "common/ProcessValues.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdlib>
#include <memory>

int main(int argc, char** argv)
{
    // The reports paint text, which needs the GUI application (without a screen: offscreen).
    bool paints = false;
    for (int i = 1; i < argc; ++i)
        paints = paints || qstrcmp(argv[i], "report") == 0;
    if (paints && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app = paints ? std::make_unique<QGuiApplication>(argc, argv)
                                                   : std::make_unique<QCoreApplication>(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    QTextStream out(stdout);
    QTextStream err(stderr);
    vestrel::InitProcessValues(QCoreApplication::applicationFilePath());
    // A store file that cannot be read ends the program (after its message) as a failure.
    vestrel::SetTerminateHook([](int) { std::_Exit(1); });
    const int code = vestrel::cli::RunCli(args, out, err);
    out.flush();
    err.flush();
    return code;
}
