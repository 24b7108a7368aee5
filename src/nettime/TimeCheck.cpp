/*
 * Adjusts the system clock against a network time server. TimerCheckTime runs while a connection
 * is counting. On its first tick with internet available it disables itself and, if automatic
 * checks are on, starts a check; CheckNow does the same on demand. ReceiveTime accepts a
 * difference within the tolerance, changes the clock straight away in automatic mode, and
 * otherwise asks the user. ChangeTime sets the clock to UTC now plus the difference, truncated to
 * whole seconds. During a counted connection it also moves the status's start time. m_automatic,
 * when set, takes the place of the automatic-check setting.
 */
#include "TimeCheck.h"

#include "InternetTime.h"

#include "common/Clock.h"
#include "common/DateFormat.h"
#include "common/Dates.h"
#include "common/Dialogs.h"
#include "common/Formats.h"
#include "common/Notices.h"
#include "common/Timer.h"
#include "config/Settings.h"
#include "monitor/DataShare.h"
#include "monitor/Status.h"
#include "platform/SystemClockService.h"
#include "sms/Internet.h"

#include <cmath>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {
TDateTime wholeSeconds(TDateTime value)
{
    // The milliseconds are dropped: 12:34:56.789 becomes 12:34:56.
    const TimeParts time = DecodeTime(value);
    return DateOf(value) + EncodeTime(time.hour, time.minute, time.second);
}

// A clock off by less than this is right (0 h 0 min 1 s 999 ms as a date-time).
const TDateTime Tolerance = EncodeTime(0, 0, 1, 999);
} // namespace

TTimeCheck::TTimeCheck(TSettings& settings, TStatus& status, QObject* owner)
    : QObject(owner), m_settings(settings), m_status(status), m_client(std::make_unique<TInternetTime>(this)),
      m_timerCheckTime(std::make_unique<Timer>(this, u"TimerCheckTime"_s, CheckTimeIntervalMs)),
      m_utcNow(&GetSystemClock)
{
    m_client->setObjectName(u"InternetTimeControl"_s);
    m_client->SetPort(37);
    // A 20,000 ms time-out for this client, in place of its own 50,000.
    m_client->SetTimeOut(20000);
    m_client->SetHost(settings.TimeServer());
    connect(m_client.get(), &TInternetTime::OnStartCheck, this, [] {
        ShowNotice(Balloon::Notice, u"Avviata la procedura di aggiornamento dell'orario di sistema"_s);
    });
    connect(m_client.get(), &TInternetTime::OnTimeError, this,
            [](TInternetTime*, const QString& error) { ShowNotice(Balloon::Notice, error); });
    connect(m_client.get(), &TInternetTime::OnReceiveTime, this,
            [this](TInternetTime*, TDateTime delta, TDateTime) { ReceiveTime(delta); });
    connect(m_timerCheckTime.get(), &Timer::timeout, this, &TTimeCheck::CheckTimeTick);
}

TTimeCheck::~TTimeCheck() = default;

void TTimeCheck::Watch(TDataShare& data)
{
    // The timer runs only while a connection is counting, and each new counting arms it again.
    data.AddCountingWatch([this](bool counting) { m_timerCheckTime->setEnabled(counting); });
}

void TTimeCheck::SetUtcClock(std::function<TDateTime()> clock)
{
    // The same clock is kept here and handed to the client, so the new time and the measured
    // difference come from one source.
    m_utcNow = clock;
    m_client->SetUtcClock(std::move(clock));
}

void TTimeCheck::CheckNow()
{
    if (!CheckInternet(u"Per controllare il segnale orario dovresti essere connesso ad internet"_s,
                       m_status.IsConnectionCounting()))
        return;
    if (m_settings.TimeServer().isEmpty()) {
        ShowNotice(Balloon::Notice, u"Per impostare l'orario occorre specificare un Time Server (NTP)\r"
                                    u"\"Impostazioni->Sistema->Generale->Time Server\""_s);
        return;
    }
    // The host is read again at each check, so a changed setting applies at once.
    m_client->SetHost(m_settings.TimeServer());
    m_client->Check();
}

void TTimeCheck::CheckTimeTick()
{
    // Without internet, the timer stays enabled and the check is tried again at the next interval.
    if (!CheckInternet(QString(), m_status.IsConnectionCounting()))
        return;
    // Disabled even when automatic checks are off, so the tick acts at most once per counting.
    m_timerCheckTime->setEnabled(false);
    if (!m_settings.AutoTimeCheck())
        return;
    m_client->SetHost(m_settings.TimeServer());
    m_client->Check();
}

bool TTimeCheck::ReceiveTime(TDateTime deltaTime)
{
    // Differences up to 1.999 s count as right: 1.5 s is accepted, while 2 s leads to a change.
    if (std::abs(deltaTime) <= Tolerance) {
        ShowNotice(Balloon::Notice, u"Il computer segna già l'ora esatta!"_s);
        return true;
    }
    if (m_automatic.value_or(m_settings.AutoTimeCheck()))
        return ChangeTime(deltaTime);
    if (AskYesNo(u"L'orario di sistema deve essere spostato di: "_s + FormatDuration(std::abs(deltaTime)) +
                 u"\r\rModificare l'orario di sistema?"_s) == DialogAnswer::Yes)
        return ChangeTime(deltaTime);
    // Declining counts as handled: the result is true and the clock is left unchanged.
    return true;
}

bool TTimeCheck::ChangeTime(TDateTime delta)
{
    const QString sign = delta >= 0 ? u"+"_s : u"-"_s;
    QString why;
    // The failure is kept in m_lastChangeFailed; why receives the reason, if any.
    m_lastChangeFailed = !SetSystemClock(wholeSeconds(m_utcNow() + delta), &why);
    if (m_lastChangeFailed) {
        QString text = u"Impossibile modificare l'ora di sistema!\rControllare i diritti per modificare l'orario"_s;
        if (!why.isEmpty())
            text += u"\r"_s + why;
        ShowNotice(Balloon::Notice, text);
        return false;
    }
    // The elapsed time is counted on the tick counter; moving the start with the clock keeps
    // start + elapsed on the new time, so nothing jumps.
    if (m_status.IsConnectionCounting()) {
        // For example, with Time() at 0.01 days (864 s) and a new Now() of 10:00:00, the start
        // becomes 09:45:36.
        m_status.SetStartTime(wholeSeconds(Now()) - m_status.Time());
    }
    // The reported correction is the signed absolute difference, for example "+" followed by the
    // formatted duration.
    ShowNotice(Balloon::Notice, u"Aggiornata l'ora di sistema: "_s + FormatDateTime(u"dddd d mmmm yyyy h:nn"_s, Now()) +
                                    u"\rCorrezione effettuata: "_s + sign + FormatDuration(std::abs(delta)));
    return true;
}

} // namespace vestrel
