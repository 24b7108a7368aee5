/*
 * Owns four NoteBalloon objects, each with its own name, place, look and display time, and serves
 * the Notices interface over them while it lives. show() picks a balloon and hides the one sharing
 * its place. It then tries the desktop notification service and falls back to the balloon's own
 * ShowNote. Configure and SetAnchor adjust all the balloons from the profile and the tray icon.
 */
#include "TrayBalloons.h"

#include "NoteBalloon.h"

#include "common/Registry.h"
#include "common/StringHelpers.h"
#include "platform/DesktopNotifications.h"

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

TrayBalloons::TrayBalloons()
{
    NoteBalloon::Look greeting;
    greeting.titleColour = Qt::red;
    greeting.boldText = true;
    m_greeting = std::make_unique<NoteBalloon>(u"GreetingBalloon"_s, 3, greeting, GreetingMs);
    NoteBalloon::Look information;
    information.textColour = QColor(0x00, 0x00, 0x80);
    information.boldText = true;
    m_information = std::make_unique<NoteBalloon>(u"InformationBalloon"_s, 2, information, InformationMs);
    // The comparison balloon starts at 10000 ms; Configure replaces this with the profile's
    // TrayHintPause whenever that value turns it on.
    m_comparison = std::make_unique<NoteBalloon>(u"ComparisonBalloon"_s, 1, NoteBalloon::Look{}, 10000);
    m_notice = std::make_unique<NoteBalloon>(u"NoticeBalloon"_s, 1, NoteBalloon::Look{}, NoticeMs);
    Notices::setInstance(this);
}

TrayBalloons::~TrayBalloons()
{
    Notices::setInstance(nullptr);
}

// Notice, and any value not matched above, falls through to the notice balloon.
NoteBalloon& TrayBalloons::balloon(Balloon which) const
{
    switch (which) {
    case Balloon::Greeting:
        return *m_greeting;
    case Balloon::Information:
        return *m_information;
    case Balloon::Comparison:
        return *m_comparison;
    case Balloon::Notice:
        break;
    }
    return *m_notice;
}

void TrayBalloons::show(Balloon which, const QString& text, const QString& title)
{
    NoteBalloon& shown = balloon(which);
    // Balloons sharing a place do not overlap: the newer note takes it.
    if (which == Balloon::Notice)
        m_comparison->hide();
    else if (which == Balloon::Comparison)
        m_notice->hide();
    if (notifyDesktop(which, shown, text, title))
        return;
    shown.ShowNote(text, title);
}

void TrayBalloons::SetDesktopNotifications(std::unique_ptr<platform::DesktopNotifications> notifications)
{
    m_desktop = std::move(notifications);
}

bool TrayBalloons::DesktopNotificationsChosen()
{
    return ReadRegBool(u"Options"_s, u"NotificheDesktop"_s, false);
}

bool TrayBalloons::notifyDesktop(Balloon which, const NoteBalloon& shown, const QString& text, const QString& title)
{
    // The desktop is used only with a service set, an active balloon, the user's option on and the
    // service available. Any miss returns false, so show() uses the program's own balloon.
    if (!m_desktop || !shown.IsActive() || !DesktopNotificationsChosen() || !m_desktop->Available())
        return false;
    // Each balloon kind keeps the id its last desktop notification got, indexed by the enum value,
    // and hands it back to Notify with the next note.
    quint32& id = m_desktopIds[int(which)];
    const quint32 given =
        m_desktop->Notify(title.isEmpty() ? u"Vestrel"_s : title, ScreenLines(text), shown.DisplayMs(), id);
    // A zero id means the desktop gave no answer; the stored id stays as it was and the balloon
    // shows instead.
    if (given == 0)
        return false;
    id = given;
    return true;
}

void TrayBalloons::Configure(int trayHintPause)
{
    // For example, 0 turns comparison off and leaves notice on, -1 turns both off, and 4000 turns
    // comparison on for 4000 ms with notice on.
    const bool comparison = trayHintPause != 0 && trayHintPause != -1;
    m_comparison->SetActive(comparison);
    if (comparison)
        m_comparison->SetDisplayMs(trayHintPause);
    m_notice->SetActive(trayHintPause != -1);
}

void TrayBalloons::SetAnchor(const std::function<QRect()>& anchor)
{
    for (NoteBalloon* b : {m_greeting.get(), m_information.get(), m_comparison.get(), m_notice.get()})
        b->SetAnchor(anchor);
}

} // namespace vestrel
