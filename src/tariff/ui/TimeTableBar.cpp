/*
 * Draws a TTimeTable as a one-day bar and turns left-button drags into painted frames. The widget
 * stacks a title strip, a label row, the slot strip and a second label row; StripRect and
 * TimeAtPoint share that geometry, so painting and the mouse agree on which x is which time. A
 * press stores a pending frame, moves track the cursor for the preview, and a release inside the
 * widget hands the frame to the model. Every model change repaints the bar and is passed on as
 * Changed.
 */
#include "TimeTableBar.h"

#include "common/DateFormat.h"
#include "common/Dialogs.h"
#include "common/VestrelError.h"

#include <QMouseEvent>
#include <QPainter>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

// Margin is the horizontal inset of title text and strip; LabelRow is the height kept for the
// limit texts above and below the strip.
constexpr int Margin = 8;
constexpr int LabelRow = 16;
constexpr int StripHeight = 26;

QString limitText(TDateTime time)
{
    // The last slot ends a millisecond before midnight; it reads as the end of the day.
    if (DateTimeToMSecs(time) >= MSecsPerDay - 1000)
        return u"24:00"_s;
    return FormatDateTime(u"h:nn"_s, time);
}

} // namespace

QColor ScreenColor(TColor color)
{
    // Low byte is red, next green, third blue; the top byte is ignored, so 0x0000FF shows pure
    // red.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

TTimeTableBar::TTimeTableBar(QWidget* parent) : QWidget(parent), m_titleColor(0, 0, 128)
{
    setMouseTracking(false);
    // Listeners only need the bar's own Changed, whichever way the model was altered.
    connect(&m_model, &TTimeTable::Changed, this, [this] {
        update();
        Q_EMIT Changed();
    });
}

void TTimeTableBar::SetTitle(const QString& title)
{
    m_model.SetTitle(title);
    update();
}

void TTimeTableBar::SetTitleColor(const QColor& color)
{
    m_titleColor = color;
    update();
}

QSize TTimeTableBar::sizeHint() const
{
    // With the default title height of 30: 30 + 2 * 16 + 26 + 6 = 94 pixels.
    return {480, m_titleHeight + 2 * LabelRow + StripHeight + 6};
}

QSize TTimeTableBar::minimumSizeHint() const
{
    return {200, sizeHint().height()};
}

QRect TTimeTableBar::StripRect() const
{
    // For a 480-pixel-wide bar: x from 8, width 464, top at 30 + 16 + 2 = 48.
    return QRect(Margin, m_titleHeight + LabelRow + 2, width() - 2 * Margin, StripHeight);
}

TDateTime TTimeTableBar::TimeAtPoint(int x) const
{
    const QRect strip = StripRect();
    // The offset is taken from the strip's left edge, so points left of the strip give a negative
    // offset for the model to map.
    return m_model.PositionToTime(x - strip.left(), strip.width());
}

void TTimeTableBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect strip = StripRect();
    const qint64 begin = DateTimeToMSecs(m_model.DateTimeBegin());
    // Span is kept at least 1 so an empty day range cannot divide by zero; usable leaves one pixel
    // of border on each side. With usable 462, a time halfway through the span maps to
    // strip.left() + 1 + 231.
    const qint64 span = std::max<qint64>(1, DateTimeToMSecs(m_model.DateTimeEnd()) - begin);
    const int usable = std::max(1, strip.width() - 2);
    const auto xOf = [&](TDateTime t) {
        return strip.left() + 1 + int((DateTimeToMSecs(t) - begin) * usable / span);
    };

    // Title strip.
    QRect title(0, 0, width(), m_titleHeight);
    p.fillRect(title, m_titleColor);
    QFont titleFont = font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    p.setFont(titleFont);
    p.setPen(Qt::white);
    p.drawText(title.adjusted(Margin, 0, -Margin, 0), Qt::AlignVCenter | Qt::AlignLeft, m_model.Title());

    // The strip and its slots.
    p.fillRect(strip, ScreenColor(m_model.BackColor()));
    const TTimeFrames& frames = m_model.Frames();
    for (int i = 0; i < frames.Count(); ++i) {
        const TTimeFrame& f = *frames[i];
        const QRect slot(QPoint(xOf(f.TimeBegin), strip.top()), QPoint(xOf(f.TimeEnd), strip.bottom()));
        p.fillRect(slot, ScreenColor(f.Color));
        p.setPen(QColor(64, 64, 64));
        // The dark left edge marks where each slot begins.
        p.drawLine(slot.topLeft(), slot.bottomLeft());
    }
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawRect(strip.adjusted(0, 0, -1, -1));

    // The limits, alternately above and below the strip.
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    p.setFont(small);
    const QFontMetrics metrics(small);
    // Each frame's begin plus the last frame's end: n frames give n + 1 labels, none when there
    // are no frames.
    std::vector<TDateTime> limits;
    for (int i = 0; i < frames.Count(); ++i)
        limits.push_back(frames[i]->TimeBegin);
    if (frames.Count() > 0)
        limits.push_back(frames[frames.Count() - 1]->TimeEnd);
    for (std::size_t i = 0; i < limits.size(); ++i) {
        const QString text = limitText(limits[i]);
        const int x = xOf(limits[i]);
        const int w = metrics.horizontalAdvance(text);
        // Centres the text on its tick but keeps it inside the widget at both ends.
        const int left = std::clamp(x - w / 2, 0, std::max(0, width() - w));
        // Even-indexed limits go above, odd ones below, so labels of neighbouring limits do not
        // overlap.
        const bool above = i % 2 == 0;
        const int y = above ? strip.top() - 3 : strip.bottom() + metrics.ascent() + 3;
        p.drawLine(x, above ? strip.top() - 2 : strip.bottom(), x, above ? strip.top() : strip.bottom() + 2);
        p.drawText(left, y, text);
    }

    // Preview of the drag: translucent fill from the press point to the cursor clamped to the
    // strip, a dashed line at the cursor and a time box kept within the widget's width.
    if (m_pending) {
        const int from = xOf(m_pending->TimeBegin);
        const int to = std::clamp(m_cursorX, strip.left(), strip.right());
        QColor fill = ScreenColor(m_pending->Color);
        fill.setAlpha(140);
        p.fillRect(QRect(QPoint(std::min(from, to), strip.top()), QPoint(std::max(from, to), strip.bottom())), fill);
        QPen dashed(Qt::black, 1, Qt::DashLine);
        p.setPen(dashed);
        p.drawLine(to, m_titleHeight, to, height());
        // The shown time uses the unclamped cursor x, as the release will.
        const QString now = FormatDateTime(u"h:nn"_s, TimeAtPoint(m_cursorX));
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        const QFontMetrics bm(bold);
        const int w = bm.horizontalAdvance(now) + 6;
        QRect box(std::clamp(to + 4, 0, std::max(0, width() - w)), m_titleHeight + 1, w, bm.height());
        p.fillRect(box, QColor(255, 255, 225));
        p.setPen(Qt::black);
        p.drawRect(box.adjusted(0, 0, -1, -1));
        p.drawText(box, Qt::AlignCenter, now);
    }
}

void TTimeTableBar::mousePressEvent(QMouseEvent* event)
{
    // Painting starts only on an editable bar, with the left button, inside the strip; anything
    // else gets default handling.
    if (!m_editable || event->button() != Qt::LeftButton
        || !StripRect().contains(event->position().toPoint())) {
        QWidget::mousePressEvent(event);
        return;
    }
    TTimeFrame frame;
    // Begin and end start equal; the release sets the end.
    frame.TimeBegin = frame.TimeEnd = TimeAtPoint(event->position().toPoint().x());
    frame.Color = m_model.NewFrameColor();
    m_pending = frame;
    m_cursorX = event->position().toPoint().x();
    update();
}

void TTimeTableBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pending) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    m_cursorX = event->position().toPoint().x();
    update();
}

void TTimeTableBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pending || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    TTimeFrame frame = *m_pending;
    // The pending frame is cleared and repainted before either outcome, so the preview vanishes
    // whether the frame is kept or discarded.
    m_pending.reset();
    update();
    const QPoint at = event->position().toPoint();
    // The test is against the whole widget, not the strip, so a release over the title still
    // paints.
    if (!rect().contains(at))
        return; // released outside the bar: nothing painted
    frame.TimeEnd = TimeAtPoint(at.x());
    // A frame is added with the colour, then overwritten with the dragged one before the model
    // merges it.
    TTimeFrame* p = m_model.Frames().Add(frame.Color);
    *p = frame;
    try {
        m_model.PaintFrame(p);
    } catch (const VestrelError& e) {
        // A VestrelError from the merge is shown to the user and not passed on.
        ShowErrorBox(e.message());
    }
}

void TTimeTableBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Editable bars pass double clicks on; only read-only bars emit DoubleClicked.
    if (m_editable) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    Q_EMIT DoubleClicked();
}

} // namespace vestrel
