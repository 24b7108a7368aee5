/*
 * Checks the web site for an announcement and then for a newer version, as a two-step exchange
 * over one HTTP control, where m_phase sends each answer to the right handler. A new announcement
 * ends the check early; otherwise the version file is fetched and compared with the program's
 * build. m_busy keeps a second check from starting until an answer or an error ends the current
 * one, and each of those endings emits OnFinished.
 */
#include "VersionCheck.h"

#include "common/Dialogs.h"
#include "common/Notices.h"
#include "common/ProcessValues.h"
#include "common/Sounds.h"
#include "common/Timer.h"
#include "config/Settings.h"
#include "sms/HTMLControl.h"
#include "sms/Internet.h"

#include <algorithm>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {
const QString InfoFile = u"dorvik/info.txt"_s;
const QString VersionFile = u"dorvik/version.txt"_s;
const QString Running = u"Controllo presenza di nuove versioni di Vestrel in corso..."_s;

// Only digits and dots count, so an error page or an empty answer is never taken for a version.
bool isVersionText(const QString& text)
{
    if (text.isEmpty())
        return false;
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit() || c == u'.'; });
}
} // namespace

TVersionCheck::TVersionCheck(TSettings& settings, QObject* owner)
    : QObject(owner), m_settings(settings), m_http(std::make_unique<THTMLControl>(this)),
      m_timerCheckAnnounce(std::make_unique<Timer>(this, u"TimerCheckAnnounce"_s, CheckAnnounceIntervalMs)),
      m_counting([] { return false; }), m_ownBuild(BuildNumber())
{
    m_http->setObjectName(u"HTMLCheckVersion"_s);
    m_http->SetPort(80);
    m_http->SetUseOfflineCache(false);
    // Phase 0 answers belong to the announcement file, any later one to the version file.
    connect(m_http.get(), &THTMLControl::OnResult, this, [this](const QVariant&, const QString& text) {
        if (m_phase == 0)
            AnnouncementAnswer(text);
        else
            VersionAnswer(text);
    });
    connect(m_http.get(), &THTMLControl::OnError, this,
            [this](const QVariant&, const QString& text) { CheckError(text); });
    connect(m_timerCheckAnnounce.get(), &Timer::timeout, this, &TVersionCheck::CheckAnnounceTick);
}

TVersionCheck::~TVersionCheck() = default;

QString TVersionCheck::SiteHost()
{
    const QString custom = qEnvironmentVariable("VESTREL_UPDATE_HOST").trimmed();
    return custom.isEmpty() ? u"www.vestrel.it"_s : custom;
}

QString TVersionCheck::SiteAddress()
{
    return u"www.vestrel.it"_s;
}

void TVersionCheck::StartCheck(bool showResults)
{
    if (!m_busy) {
        m_busy = true;
        m_phase = 0;
        m_showResults = showResults;
        // host[:port]: the port, when given, replaces the web's 80.
        const QString host = SiteHost();
        const qsizetype colon = host.lastIndexOf(u':');
        bool portOk = false;
        // colon > 0 ignores a leading colon. For "example:8080" the host becomes "example" and the
        // port 8080; with "host:abc" the port does not parse, so the whole text stays the host and
        // the port is 80.
        const int port = colon > 0 ? host.mid(colon + 1).toInt(&portOk) : 0;
        m_http->SetHost(portOk ? host.left(colon) : host);
        m_http->SetPort(portOk ? port : 80);
        m_http->Get(InfoFile, QVariant());
    }
    // The running notice is shown even when a check was already under way and nothing new is
    // started.
    ShowNotice(Balloon::Notice, Running);
}

void TVersionCheck::CheckNow()
{
    if (m_busy) {
        ShowNotice(Balloon::Notice, Running);
        return;
    }
    // No check without a connection; the counting test goes to CheckInternet with the request.
    if (!CheckInternet(u"Oppps..."_s, m_counting()))
        return;
    if (AskYesNo(u"Controllare la presenza di nuove versioni sul sito di Vestrel «"_s + SiteAddress() + u"»?"_s) ==
        DialogAnswer::Yes)
        StartCheck(true);
}

void TVersionCheck::CheckAnnounceTick()
{
    if (!CheckInternet(QString(), m_counting()))
        return;
    // Once online the timer is switched off, whether or not CheckAnnounce is on, so the silent
    // check runs at most once until the timer is enabled again.
    m_timerCheckAnnounce->setEnabled(false);
    if (m_settings.CheckAnnounce())
        StartCheck(false);
}

void TVersionCheck::AnnouncementAnswer(const QString& answer)
{
    const QString text = answer.trimmed();
    const QString builtIn = BuiltInAnnouncement();
    // The text built into the program is recorded as seen but never shown.
    if (text == builtIn)
        m_settings.SetLastAnnounce(text);
    // Shown only when it is non-empty, differs from the stored last one and the built-in text, and
    // names the program; anything else moves on to the version file.
    if (!text.isEmpty() && text != m_settings.LastAnnounce() && text != builtIn && text.contains(u"Vestrel"_s)) {
        m_busy = false;
        m_settings.SetLastAnnounce(text);
        PlayEvent(u"Message"_s);
        ShowNotice(Balloon::Notice, text);
        Q_EMIT OnAnnouncement(text);
        Q_EMIT OnFinished();
        return;
    }
    // From here the next answer is read as the version file.
    m_phase = 1;
    m_http->Get(VersionFile, QVariant());
}

void TVersionCheck::VersionAnswer(const QString& answer)
{
    m_busy = false;
    const QString text = answer.trimmed();
    // A version such as "1.2.3" is announced only when BuildNumberOf gives more than m_ownBuild;
    // an equal or older build, or text that is not a version, is reported only on a check with
    // results shown.
    if (isVersionText(text) && BuildNumberOf(text) > m_ownBuild) {
        PlayEvent(u"Message"_s);
        ShowNotice(Balloon::Notice,
                   u"Su "_s + SiteAddress() + u" è disponibile la nuova versione "_s + text);
    } else if (m_showResults) {
        ShowNotice(Balloon::Notice,
                   u"Peccato!!! Non è ancora disponibile una nuova versione di Vestrel rispetto alla "_s + text);
    }
    Q_EMIT OnFinished();
}

void TVersionCheck::CheckError(const QString& text)
{
    m_busy = false;
    // A silent check fails without a notice.
    if (m_showResults)
        ShowNotice(Balloon::Notice, u"Impossibile controllare la presenza di nuove versioni! \r"_s + text);
    Q_EMIT OnFinished();
}

} // namespace vestrel
