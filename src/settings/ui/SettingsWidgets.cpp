/*
 * Builds two display widgets for the settings window. RowsPanel is a framed panel with a bold
 * title, a "..." button and a grid of caption/value label pairs that SetRows rebuilds; the edit
 * callback given at construction runs from the button or from a double click while the button is
 * enabled. TrayPreview mimics the tray: a 16x16 fish icon and a clock label that a one-second
 * timer refreshes, a transparent fish while the mouse is over the icon, and an OnDoubleClick
 * callback.
 */
#include "SettingsWidgets.h"

#include "common/Clock.h"
#include "common/DateFormat.h"
#include "common/DateTime.h"
#include "common/StringHelpers.h"
#include "common/Timer.h"
#include "common/VestrelError.h"
#include "monitor/Status.h"
#include "tariff/TaxItem.h"
#include "tariff/ui/ComparisonSettings.h"
#include "widgets/FishIcons.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

RowsPanel::RowsPanel(const QString& title, const QString& editTip, std::function<void()> edit, QWidget* parent)
    : QFrame(parent), m_edit(std::move(edit))
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    auto* caption = new QLabel(title, this);
    QFont font = caption->font();
    font.setBold(true);
    caption->setFont(font);
    head->addWidget(caption, 1);
    m_button = new QToolButton(this);
    m_button->setText(u"..."_s);
    m_button->setToolTip(editTip);
    // An empty edit callback makes the button a no-op.
    connect(m_button, &QToolButton::clicked, this, [this] {
        if (m_edit)
            m_edit();
    });
    head->addWidget(m_button);
    layout->addLayout(head);
    m_grid = new QGridLayout;
    // Column 1 stretches, so values take the spare width and captions stay compact.
    m_grid->setColumnStretch(1, 1);
    m_grid->setHorizontalSpacing(16);
    layout->addLayout(m_grid);
    setToolTip(editTip);
}

// Old cells are deleted, which also takes them out of the grid; new pairs go in rows 0 to n-1, and
// both are plain text so values are shown literally.
void RowsPanel::SetRows(const SettingsRows& rows)
{
    m_rows = rows;
    for (QWidget* cell : m_cells)
        delete cell;
    m_cells.clear();
    int r = 0;
    for (const SettingsRow& row : rows) {
        auto* caption = new QLabel(row.Caption, this);
        auto* value = new QLabel(row.Value, this);
        QFont font = value->font();
        font.setBold(true);
        value->setFont(font);
        value->setTextFormat(Qt::PlainText);
        caption->setTextFormat(Qt::PlainText);
        m_grid->addWidget(caption, r, 0);
        m_grid->addWidget(value, r, 1);
        m_cells.push_back(caption);
        m_cells.push_back(value);
        ++r;
    }
}

void RowsPanel::SetEditEnabled(bool on)
{
    m_button->setEnabled(on);
}

void RowsPanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    QFrame::mouseDoubleClickEvent(event);
    // The base handler runs first; the edit callback runs only while the button is enabled, so
    // SetEditEnabled(false) also blocks double clicks.
    if (m_edit && m_button->isEnabled())
        m_edit();
}

TrayPreview::TrayPreview(const TStatus* status, QWidget* parent) : QFrame(parent), m_status(status)
{
    setObjectName(u"pnTray"_s);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    m_icon = new QLabel(this);
    m_icon->setObjectName(u"imFish"_s);
    m_icon->setFixedSize(16, 16);
    m_icon->installEventFilter(this);
    m_time = new QLabel(this);
    m_time->setObjectName(u"lbOra"_s);
    layout->addWidget(m_icon);
    layout->addWidget(m_time);
    // The hint is computed once at construction; the timer does not update it.
    m_icon->setToolTip(ScreenLines(HintText()));
    m_timer = new Timer(this, u"TimerClock"_s, 1000);
    connect(m_timer, &Timer::timeout, this, &TrayPreview::refresh);
    // Refreshed once before the timer starts, so the clock shows at once instead of after the
    // first tick.
    refresh();
    m_timer->start();
}

QString TrayPreview::HintText() const
{
    // With no status, or no stored comparison, the positive message is shown.
    if (m_status && !m_status->LastComparison().isEmpty())
        return u"Maledizione non hai scelto la tariffa più conveniente con la connessione "_s +
               m_status->LastConnection().Name + u"\r"_s + m_status->LastComparison();
    return u"Bene! Hai scelto la tariffa più conveniente! ;)"_s;
}

bool TrayPreview::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_icon && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        // Enter sets the hover flag and Leave clears it; the icon is redrawn at once instead of
        // waiting for the next tick.
        m_hovered = event->type() == QEvent::Enter;
        refresh();
    }
    return QFrame::eventFilter(watched, event);
}

void TrayPreview::mouseDoubleClickEvent(QMouseEvent* event)
{
    QFrame::mouseDoubleClickEvent(event);
    if (OnDoubleClick)
        OnDoubleClick();
}

void TrayPreview::refresh()
{
    // Each tick rewrites the short time, the long date tooltip and the icon from the same instant.
    const TDateTime now = Now();
    m_time->setText(FormatDateTime(u"h:mm"_s, now));
    m_time->setToolTip(FormatDateTime(u"dddd d mmmm yyyy"_s, now));
    m_icon->setPixmap(FishIcon(m_hovered ? Fish::Transparent : CurrentBandFish(m_status)).pixmap(16, 16));
}

} // namespace vestrel
