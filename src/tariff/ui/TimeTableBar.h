#pragma once

#include "tariff/TimeTable.h"

#include <QColor>
#include <QWidget>

#include <optional>

namespace vestrel {

// A stored colour (0x00BBGGRR) on the screen.
QColor ScreenColor(TColor color);

// The time-band bar: one day drawn as a strip of coloured slots under a title, the slot limits
// written beside the strip, alternately above and below it. When Editable, the left button
// paints a range with NewFrameColor: while it is held a dashed line and the time ("h:nn") follow
// the mouse; releasing over the bar merges the range (TTimeTable::PaintFrame), releasing outside
// discards it.
class TTimeTableBar : public QWidget {
    Q_OBJECT

public:
    explicit TTimeTableBar(QWidget* parent = nullptr);

    TTimeTable& Model() { return m_model; }
    const TTimeTable& Model() const { return m_model; }
    TTimeFrames& Frames() { return m_model.Frames(); }
    QString Title() const { return m_model.Title(); }
    void SetTitle(const QString& title);
    bool Editable() const { return m_editable; }
    void SetEditable(bool editable) { m_editable = editable; }
    TColor NewFrameColor() const { return m_model.NewFrameColor(); }
    void SetNewFrameColor(TColor color) { m_model.SetNewFrameColor(color); }
    int TitleHeight() const { return m_titleHeight; }
    QColor TitleColor() const { return m_titleColor; }
    void SetTitleColor(const QColor& color);
    void CopyFrom(const TTimeTableBar& other) { m_model.CopyFrom(other.m_model); }

    // The slot strip inside the widget.
    QRect StripRect() const;
    // The time under a point of the widget, as painting takes it.
    TDateTime TimeAtPoint(int x) const;
    // True while the button is held.
    bool Painting() const { return m_pending.has_value(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // After painting, copying or loading (the model's Changed).
    void Changed();
    void DoubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    TTimeTable m_model;
    bool m_editable = false;
    int m_titleHeight = 30;
    QColor m_titleColor;
    std::optional<TTimeFrame> m_pending;
    int m_cursorX = 0;
};

} // namespace vestrel
