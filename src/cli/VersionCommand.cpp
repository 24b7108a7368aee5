/*
 * Registers "check-version", which runs one TVersionCheck and waits on a local event loop for
 * OnFinished. Console answers stand in for its questions. The exit code is 1 when the check's HTML
 * control reported an error.
 */
#include "VersionCommand.h"

#include "CliCommands.h"
#include "ConsoleServices.h"
#include "config/Settings.h"
#include "monitor/DataStores.h"

#include "services/VersionCheck.h"
#include "sms/HTMLControl.h"

#include <QEventLoop>

namespace vestrel::cli {

using namespace Qt::Literals::StringLiterals;

namespace {

int checkVersion(CommandContext& ctx)
{
    // Questions are answered Yes only with --yes, and No otherwise.
    ConsoleDialogs dialogs(ctx.io, ctx.IsSet(u"yes"_s) ? ConsoleAnswer::Yes : ConsoleAnswer::No);
    TVersionCheck check(ctx.Stores().Bound<TSettings>());
    // A command asked for by hand counts as connected: the question is the check's own.
    check.SetCountingTest([] { return true; });
    bool failed = false;
    QEventLoop loop;
    QObject::connect(&check.HTMLCheckVersion(), &THTMLControl::OnError, &loop, [&failed] { failed = true; });
    QObject::connect(&check, &TVersionCheck::OnFinished, &loop, &QEventLoop::quit);
    check.CheckNow();
    // The loop runs only if the check is still busy, since a check that finished inside CheckNow()
    // has already sent OnFinished.
    if (check.Busy())
        loop.exec();
    return failed ? 1 : 0;
}

} // namespace

void RegisterVersionCommand()
{
    RegisterCommand(CommandSpec(u"check-version"_s, u"cerca annunci e versioni nuove del programma"_s)
                        .Option({u"yes"_s, u"risponde Sì alle domande"_s})
                        .Reads()
                        .Runs(checkVersion));
}

} // namespace vestrel::cli
