/*
 * Decides whether the program may close. ask() puts the questions to the user and stops the count
 * where needed. QueryClose then closes a dial window that is waiting to dial and ends the
 * profile's applications of kind ckExit. Any exception from these steps is turned into a report,
 * and closing goes ahead.
 */
#include "CloseRequest.h"

#include "ExceptionReport.h"

#include "common/Dialogs.h"
#include "common/VestrelError.h"
#include "config/ProfileItem.h"
#include "monitor/DataShare.h"
#include "monitor/Dialer.h"
#include "monitor/Disconnection.h"
#include "monitor/MatrixStatus.h"
#include "monitor/ProcessControl.h"
#include "monitor/Status.h"

#include <exception>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

// Returns false only when the user holds the close back: Cancel on a connected line, or any answer
// but Yes on a running count. Every other path returns true.
bool ask(TDataShare& data, bool sessionEnding, bool smsToSend)
{
    TStatus& status = data.Status();
    const QString suffix = smsToSend ? u"\r\r[Ci sono dei messaggi sms da inviare!]"_s : QString();
    if (sessionEnding) {
        // Only a count is stopped: a connection still waiting for its recovery question stays
        // in the status for the next start.
        if (status.HasStartTick())
            status.StopCounting();
        return true;
    }
    // A connected line is checked before a running count, so it gets the three-way question. No
    // stops the count but leaves the line up, because StopConnection is not called.
    if (data.Machine().IsMtxState(TMtxState::RasConnected)) {
        switch (AskYesNoCancel(u"Interrompere la connessione: "_s + status.EntryName() + suffix)) {
        case DialogAnswer::Yes:
            data.Disconnection().StopConnection(false);
            status.StopCounting();
            return true;
        case DialogAnswer::No:
            status.StopCounting();
            return true;
        default:
            return false;
        }
    }
    // Reached only when the line is not connected. A count running without a line is stopped only
    // after an explicit Yes.
    if (status.IsConnectionCounting()) {
        if (AskYesNo(u"Il conteggio è in corso! Chiudere lo stesso?"_s) != DialogAnswer::Yes)
            return false;
        data.Disconnection().StopConnection(false);
        status.StopCounting();
    }
    return true;
}

} // namespace

bool QueryClose(TDataShare& data, ExceptionReporter& reporter, bool sessionEnding, bool smsToSend)
{
    // If ask() or a later step throws, the handlers below report the error and still return true,
    // so a failing step never keeps the program open.
    try {
        if (!ask(data, sessionEnding, smsToSend))
            return false;
        if (data.Dialer().IsWaitingToDial())
            data.Dialer().Close();
        if (TProfileItem* profile = data.Status().Profile())
            data.Launcher().CloseAllOfKind(profile->Applications(), ckExit);
    } catch (const VestrelError& e) {
        reporter.ReportException(nullptr, u"Eccezione nella chiusura "_s + e.message());
    } catch (const std::exception& e) {
        reporter.ReportException(nullptr, u"Eccezione nella chiusura "_s + QString::fromLocal8Bit(e.what()));
    }
    return true;
}

} // namespace vestrel
