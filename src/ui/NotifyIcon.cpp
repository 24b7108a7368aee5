/*
 * Wraps a QSystemTrayIcon and turns its activations into single-click, double-click and popup-menu
 * calls. A single click starts a wait as long as the desktop's double-click interval, and OnClick
 * runs only when that wait times out. A double click stops the wait, so only OnDblClick fires.
 * Icon, hint and visibility are kept in fields so they can be applied again when the icon is
 * shown.
 */
#include "NotifyIcon.h"

#include "common/Timer.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QStyleHints>
#include <QSystemTrayIcon>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

TNotifyIcon::TNotifyIcon(QObject* owner)
    : QObject(owner), m_tray(new QSystemTrayIcon(this)),
      m_clickTimer(new Timer(this, u"FTimerNotifyIcon"_s, QGuiApplication::styleHints()->mouseDoubleClickInterval()))
{
    m_icon = QApplication::windowIcon();
    QObject::connect(m_clickTimer, &Timer::timeout, this, [this] {
        m_clickTimer->stop();
        if (OnClick)
            OnClick();
    });
    QObject::connect(m_tray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        switch (reason) {
        case QSystemTrayIcon::Trigger:
            LeftButtonDown();
            break;
        case QSystemTrayIcon::DoubleClick:
            LeftDoubleClick();
            break;
        case QSystemTrayIcon::Context:
            RightButtonDown();
            break;
        default:
            break;
        }
    });
}

TNotifyIcon::~TNotifyIcon()
{
    m_tray->hide();
}

void TNotifyIcon::SetIcon(const QIcon& icon)
{
    m_icon = icon;
    m_tray->setIcon(icon);
}

void TNotifyIcon::SetHint(const QString& hint)
{
    m_hint = hint;
    // The tooltip is cut to HintLimit characters, while m_hint keeps the whole text.
    m_tray->setToolTip(hint.left(HintLimit));
}

void TNotifyIcon::SetIconVisible(bool on)
{
    m_visible = on;
    if (on) {
        // Turning the icon on applies the stored icon and hint again before it becomes visible.
        m_tray->setIcon(m_icon);
        m_tray->setToolTip(m_hint.left(HintLimit));
    }
    m_tray->setVisible(on);
}

void TNotifyIcon::AddAgain()
{
    // The icon is shown again only if it is meant to be visible, a tray exists and it is not
    // already showing.
    if (m_visible && QSystemTrayIcon::isSystemTrayAvailable() && !m_tray->isVisible())
        m_tray->show();
}

bool TNotifyIcon::AreaAvailable() const
{
    // A function set by SetAreaAvailability takes precedence over asking the desktop.
    return m_available ? m_available() : QSystemTrayIcon::isSystemTrayAvailable();
}

QRect TNotifyIcon::Geometry() const
{
    return m_visible ? m_tray->geometry() : QRect();
}

void TNotifyIcon::LeftButtonDown()
{
    // Stopping and starting restarts the wait, so the interval counts from the latest click.
    m_clickTimer->stop();
    m_clickTimer->start();
}

void TNotifyIcon::LeftDoubleClick()
{
    m_clickTimer->stop();
    if (OnDblClick)
        OnDblClick();
}

void TNotifyIcon::RightButtonDown()
{
    if (m_menu)
        m_menu->popup(QCursor::pos());
}

void TNotifyIcon::MouseMove()
{
    if (OnMouseMove)
        OnMouseMove();
}

} // namespace vestrel
