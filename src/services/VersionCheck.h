#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace vestrel {

class THTMLControl;
class TSettings;
class Timer;

// The check for announcements and newer versions on the program's web site: two plain-text
// files fetched in turn ("dorvik/info.txt", then "dorvik/version.txt"); a new announcement that
// names the program is shown once, a newer build is told. It runs silently once per counted
// connection (TimerCheckAnnounce, about 70 seconds into it, when CheckAnnounce is on) and on
// demand with its results shown.
class TVersionCheck : public QObject {
    Q_OBJECT
public:
    static constexpr int CheckAnnounceIntervalMs = 70000;

    explicit TVersionCheck(TSettings& settings, QObject* owner = nullptr);
    ~TVersionCheck() override;

    THTMLControl& HTMLCheckVersion() const { return *m_http; }
    Timer& TimerCheckAnnounce() const { return *m_timerCheckAnnounce; }

    // The site's host (VESTREL_UPDATE_HOST, as host[:port], replaces it) and its address as the
    // user sees it.
    static QString SiteHost();
    static QString SiteAddress();

    // The build number the answers are compared with: by default the program's own.
    void SetOwnBuild(int build) { m_ownBuild = build; }
    // Whether a connection is being counted, for the online test.
    void SetCountingTest(std::function<bool()> counting) { m_counting = std::move(counting); }

    bool Busy() const { return m_busy; }
    void StartCheck(bool showResults);
    // The about window's "Controlla la presenza di nuove versioni adesso".
    void CheckNow();
    // TimerCheckAnnounce's tick.
    void CheckAnnounceTick();

    // The two answers and the failure of HTMLCheckVersion, by phase.
    void AnnouncementAnswer(const QString& text);
    void VersionAnswer(const QString& text);
    void CheckError(const QString& text);

Q_SIGNALS:
    // A new announcement (already stored as LastAnnounce, its sound played and its notice
    // shown): the about window opens with it.
    void OnAnnouncement(const QString& text);
    // The check has ended, whatever its outcome.
    void OnFinished();

private:
    TSettings& m_settings;
    std::unique_ptr<THTMLControl> m_http;
    std::unique_ptr<Timer> m_timerCheckAnnounce;
    std::function<bool()> m_counting;
    int m_ownBuild;
    int m_phase = 0;
    bool m_busy = false;
    bool m_showResults = false;
};

} // namespace vestrel
