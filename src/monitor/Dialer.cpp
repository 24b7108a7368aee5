/*
 * Runs the program's own dialler as a state object that the window only reads and calls.
 * OpenDialWindow sets the visible state and starts the delay timer, whose timeout runs dial();
 * dial() uses the entry's saved login or asks for one first. The dial-up monitor then reports
 * through DialProgress, DialError and LineBusy. A failure or a busy line starts the 500 ms recall
 * timer, which counts down and then restarts the delay timer, in cycle mode with the next entry of
 * the tariff. Close() forgets all per-dial state.
 */
#include "Dialer.h"

#include "Disconnection.h"
#include "MatrixStatus.h"
#include "RasControl.h"
#include "Status.h"

#include "common/Clock.h"
#include "common/Dialogs.h"
#include "common/ErrorText.h"
#include "common/Notices.h"
#include "common/Timer.h"
#include "config/Settings.h"
#include "tariff/TaxItem.h"

#include <algorithm>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString cancelCaption = u"&Annulla"_s;
const QString closeCaption = u"&Chiudi"_s;
// The error the dial-up service gives for a busy line.
constexpr int lineBusyError = 676;

} // namespace

// The delay timer starts with interval 0 and gets its real interval from OpenDialWindow.
// Registering with the disconnection lets a stop close this dialler.
TDialer::TDialer(TStatus& status, TMtxMatrixStatus& machine, TRasControl& ras, TDisconnection& disconnection,
                 QObject* owner)
    : QObject(owner), m_status(status), m_machine(machine), m_ras(ras), m_disconnection(disconnection),
      m_delayTimer(new Timer(this, u"TimerDelay"_s, 0)),
      m_recallTimer(new Timer(this, u"TimerRecall"_s, RecallIntervalMs)), m_buttonCaption(cancelCaption)
{
    // If no window installs a question, a dial with no saved password gets an unconfirmed reply
    // and is closed as cancelled.
    AskPassword = [](const TPasswordRequest&) { return TPasswordReply{}; };
    connect(m_delayTimer, &Timer::timeout, this, &TDialer::dial);
    connect(m_recallTimer, &Timer::timeout, this, &TDialer::recallTick);
    m_disconnection.SetDialer(this);
}

TDialer::~TDialer()
{
    if (m_disconnection.Dialer() == this)
        m_disconnection.SetDialer(nullptr);
}

void TDialer::DialEntry(const QString& entry, int delayMs)
{
    // Reset first, so a retry mode chosen during an earlier dial does not carry over to this one.
    m_retryMode = rmNone;
    OpenDialWindow(entry, delayMs);
    m_status.SetDialedByProgram(true);
}

void TDialer::OpenDialWindow(const QString& entry, int delayMs)
{
    // A number already set is kept; CloseDial clears it, so the next dial looks it up from the
    // entry again.
    if (m_status.DialingNumber().trimmed().isEmpty())
        m_status.SetDialingNumber(m_ras.EntryPhoneNumber(entry));
    // Attempts and the progress log are not reset here, so Retry keeps counting them; only Close
    // forgets them.
    m_open = true;
    m_buttonCaption = cancelCaption;
    m_animating = true;
    m_retryOffered = false;
    m_entryChoiceEnabled = false;
    m_entry = entry;
    m_credentialsConfirmed = false;
    m_progress = 0;
    if (OnShow)
        OnShow(this);
    progressLine(u"Connessione a "_s + entry + u" in corso..."_s);
    // An interval of 0 would never fire: the shortest wait is a millisecond.
    m_delayTimer->setInterval(std::max(delayMs, 1));
    m_delayTimer->start();
    m_recallTimer->stop();
}

void TDialer::DialFromMenu(const QString& entry)
{
    if (!m_open) {
        DialEntry(entry, 100);
        return;
    }
    if (OnShow)
        OnShow(this);
    ShowInfoBox(Caption() + u'\r' + m_progressLine);
}

void TDialer::CloseDial(bool silent)
{
    // StopConnection closes an open dialler itself, so the closing line is logged first, and the
    // final Close() then returns at once.
    m_status.SetDialingNumber({});
    if (!silent && m_open)
        progressLine(u"Chiusura della connessione a "_s + m_entry + u"..."_s);
    m_disconnection.StopConnection(false);
    Close();
}

void TDialer::Close()
{
    // Returning while closed makes OnClose fire once per opening. The retry mode survives this;
    // DialEntry resets it.
    if (!m_open)
        return;
    m_delayTimer->stop();
    m_recallTimer->stop();
    m_open = false;
    m_entry.clear();
    m_userName.clear();
    m_password.clear();
    m_credentialsConfirmed = false;
    m_attempts = 0;
    m_retryMoment = 0;
    m_cycleIndex = 0;
    m_lastErrorText.clear();
    m_progressLine.clear();
    m_memo.clear();
    m_progress = 0;
    m_buttonCaption = cancelCaption;
    m_retryOffered = false;
    m_entryChoiceEnabled = true;
    m_animating = false;
    m_cycleOptionOffered = false;
    m_cycleHint.clear();
    m_stateText.clear();
    if (OnClose)
        OnClose(this);
}

void TDialer::SelectEntry(const QString& entry)
{
    m_entry = entry;
    changed();
}

void TDialer::Retry()
{
    OpenDialWindow(m_entry, 10);
}

void TDialer::Cancel()
{
    m_progress = ProgressMax;
    changed();
    CloseDial(false);
}

void TDialer::SetCycleEntries(bool on)
{
    // The cycle position is not reset here, so switching cycling back on resumes where the last
    // turn stopped.
    if (on) {
        m_retryMode = rmCycle;
        QStringList names = entriesOfCurrentTariff();
        for (QString& name : names)
            name = name.trimmed();
        m_cycleHint = u"Riprova ciclicamente con \r"_s + names.join(u'\r');
    } else {
        m_retryMode = rmSame;
        m_cycleHint = u"Prova con la connessione corrente"_s;
    }
    changed();
}

void TDialer::DialProgress(const QString& description)
{
    if (!m_open)
        return;
    progressLine(description);
    stepProgress();
    changed();
}

void TDialer::DialError(int anError, int lastState)
{
    if (!m_open)
        return;
    m_lastErrorText = ErrorText(anError);
    // A call that was not answered cost nothing and is tried again by itself; one that may have
    // been answered was charged, so the user decides, and is called to the screen for it.
    const bool mayBeCharged = TRasControl::ClassifyDialFailure(anError, lastState) != 2;
    // Only a dial that cannot have been charged starts its own countdown to the retry; otherwise
    // the retry waits for the user's button.
    if (!mayBeCharged)
        startRetryWait();
    m_stateText = m_lastErrorText;
    m_animating = false;
    m_retryOffered = true;
    m_entryChoiceEnabled = true;
    m_buttonCaption = closeCaption;
    progressLine(u"Errore: "_s + m_lastErrorText);
    m_progress = ProgressMax;
    changed();
    if (OnDialError)
        OnDialError(this, anError != lineBusyError && mayBeCharged);
}

void TDialer::LineBusy()
{
    if (!m_open)
        return;
    // Cycling is offered only when the tariff has at least two entries to turn between.
    m_cycleOptionOffered = entriesOfCurrentTariff().size() > 1;
    startRetryWait();
    m_progress = 0;
    changed();
}

void TDialer::ShowMachineState()
{
    m_stateText = m_status.ConnectionStateText();
    changed();
}

bool TDialer::IsWaitingToDial() const
{
    return m_delayTimer->isEnabled();
}

bool TDialer::IsWaitingToRetry() const
{
    return m_recallTimer->isEnabled();
}

QString TDialer::Caption() const
{
    return u"Connessione a "_s + m_entry;
}

QString TDialer::EntryHint() const
{
    return u"Vestrel lancia la connessione a "_s + m_entry;
}

void TDialer::dial()
{
    // Each firing is one attempt. OpenDialWindow already announced the first, so only later
    // attempts log their number.
    m_status.SetDialedByProgram(true);
    ++m_attempts;
    if (m_memo.size() > MemoLimit)
        m_memo.clear();
    if (m_attempts > 1)
        progressLine(u"Connessione ["_s + QString::number(m_attempts) + u"] a "_s + m_entry +
                     u" in corso..."_s);
    m_delayTimer->stop();
    m_credentialsConfirmed = false;
    stepProgress();
    changed();

    // The saved-login lookup and the dial use this copy; the password question and
    // confirmCredentials still read m_entry.
    const QString entry = m_entry;
    const TEntryCredentials saved = m_ras.GetEntryCredentials(entry);
    // Makes the entry's tariff current.
    m_status.SetEntryName(entry);
    if (saved.PasswordPresent) {
        m_machine.SendMtxEvent(TMtxEvent::RasDialing);
        m_ras.Dial(entry, saved.UserName, saved.Password);
        return;
    }
    if (!askCredentials(saved)) {
        CloseDial(false);
        return;
    }
    // Closed while the question was on screen (the line came up, or a stop): no dial.
    if (!m_open)
        return;
    m_machine.SendMtxEvent(TMtxEvent::RasDialing);
    m_ras.Dial(entry, m_userName, m_password);
}

void TDialer::recallTick()
{
    // Clamped at zero, so a moment already past shows 00:00 and falls through to the redial.
    // Example: 75 000 ms left gives 75 s, shown as 01:15.
    const qint64 leftMs = std::max<qint64>(0, DateTimeToMSecs(m_retryMoment) - DateTimeToMSecs(Now()));
    const qint64 left = leftMs / 1000;
    // Not added to the log, because ticks come every 500 ms and would fill it.
    progressLine(u"Vestrel al prossimo tentativo ["_s + QString::number(m_attempts) + u"] "_s +
                     QString::number(left / 60).rightJustified(2, u'0') + u':' +
                     QString::number(left % 60).rightJustified(2, u'0'),
                 false);
    if (leftMs > 0)
        return;
    if (m_retryMode == rmCycle) {
        // The list may have changed since the last turn; an empty one keeps the entry.
        const QStringList names = entriesOfCurrentTariff();
        if (!names.isEmpty()) {
            // Example: three names with m_cycleIndex 4 give index 1, so names[1] is dialled and 2
            // is stored; the modulo keeps the index valid when the list has shrunk.
            const int index = m_cycleIndex % int(names.size());
            m_entry = names[index];
            m_cycleIndex = (index + 1) % int(names.size());
        }
    }
    m_animating = true;
    m_retryOffered = false;
    m_entryChoiceEnabled = false;
    m_recallTimer->stop();
    m_delayTimer->start();
    m_progress = 0;
    m_buttonCaption = cancelCaption;
    changed();
}

bool TDialer::askCredentials(const TEntryCredentials& saved)
{
    TPasswordRequest request{u"Connessione a: "_s + m_entry, m_entry, saved.UserName, saved.Password};
    // Loops until the user cancels or gives a usable login; the name and password of a refused
    // reply are offered again.
    for (;;) {
        const TPasswordReply reply = AskPassword ? AskPassword(request) : TPasswordReply{};
        if (!reply.Confirmed)
            return false;
        if (confirmCredentials(reply))
            return true;
        request.UserName = reply.UserName;
        request.Password = reply.Password;
    }
}

bool TDialer::confirmCredentials(const TPasswordReply& reply)
{
    if (reply.UserName.trimmed().isEmpty()) {
        ShowWarningBox(u"Manca il nome utente!"_s);
        return false;
    }
    // The negated SavePassword is passed on. The reply's login is kept for this dial even when the
    // password is not saved.
    m_ras.SetEntryCredentials(m_entry, reply.UserName, reply.Password, !reply.SavePassword);
    m_userName = reply.UserName;
    m_password = reply.Password;
    m_credentialsConfirmed = true;
    return true;
}

void TDialer::progressLine(const QString& text, bool toMemo)
{
    // Memo lines are announced even when they repeat the line before.
    if (toMemo)
        m_memo.append(text);
    // The window redraws twice a second; a line is told once, when it changes (the countdown
    // of the next attempt once a second).
    if (text != m_progressLine || toMemo)
        ShowNotice(Balloon::Notice, text);
    m_progressLine = text;
    changed();
}

// Example: with ProgressMax 21 the bar runs from 0 to 21, and the step after 21 goes back to 0.
void TDialer::stepProgress()
{
    // As the progress bar steps: past the end it starts again.
    m_progress = m_progress >= ProgressMax ? 0 : m_progress + 1;
}

void TDialer::startRetryWait()
{
    TSettings* settings = m_status.Settings();
    // With no settings, or an entry missing from the phonebook, the wait is 0, so the first tick
    // redials at once.
    const int index = settings ? settings->Entrys().IndexOfName(m_entry) : -1;
    // Seconds as they are: a wait of an hour or more is kept whole.
    const qint64 seconds = index >= 0 ? std::max(0, settings->Entrys()[index]->RetryTime()) : 0;
    // Example: a RetryTime of 90 puts the moment 90 000 ms after now; a negative setting counts as
    // 0.
    m_retryMoment = MSecsToDateTime(DateTimeToMSecs(Now()) + seconds * 1000);
    m_recallTimer->start();
}

QStringList TDialer::entriesOfCurrentTariff() const
{
    const TTaxItem* tax = m_status.Tax();
    TSettings* settings = m_status.Settings();
    if (!tax || !settings)
        return {};
    // Empty without a current tariff or settings; entries are matched by the tariff's display
    // name.
    return settings->Entrys().RasEntriesWithTax(tax->DisplayName());
}

void TDialer::changed()
{
    if (OnChanged)
        OnChanged(this);
}

} // namespace vestrel
