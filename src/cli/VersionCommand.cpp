#include "VersionCommand.h"

#include "CliCommands.h"
#include "ConsoleServices.h"
#include "DataFiles.h"

#include "services/VersionCheck.h"
#include "sms/HTMLControl.h"

#include <QEventLoop>

namespace vestrel::cli {

using namespace Qt::Literals::StringLiterals;

namespace {

int checkVersion(const QStringList& args, CliIO& io)
{
    const bool yes = args == QStringList{u"--yes"_s};
    if (!args.isEmpty() && !yes)
        return 2;
    DataFiles files;
    ConsoleNotices notices(io);
    ConsoleDialogs dialogs(io, yes);
    TVersionCheck check(files.settings());
    // A command asked for by hand counts as connected: the question is the check's own.
    check.SetCountingTest([] { return true; });
    bool failed = false;
    QEventLoop loop;
    QObject::connect(&check.HTMLCheckVersion(), &THTMLControl::OnError, &loop, [&failed] { failed = true; });
    QObject::connect(&check, &TVersionCheck::OnFinished, &loop, &QEventLoop::quit);
    check.CheckNow();
    if (check.Busy())
        loop.exec();
    return failed ? 1 : 0;
}

} // namespace

void RegisterVersionCommand()
{
    RegisterCommand(u"check-version"_s, u"check-version [--yes]"_s, checkVersion);
}

} // namespace vestrel::cli
