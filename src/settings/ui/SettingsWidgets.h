#pragma once

#include "settings/SettingsPages.h"

#include <QFrame>
#include <QLabel>

#include <functional>
#include <vector>

class QGridLayout;
class QToolButton;

namespace vestrel {

class TStatus;
class Timer;

// A group of read-only rows (caption, value in bold) with a small "..." button; a double click
// on a row or the button edits the group.
class RowsPanel : public QFrame {
public:
    RowsPanel(const QString& title, const QString& editTip, std::function<void()> edit, QWidget* parent);

    void SetRows(const SettingsRows& rows);
    const SettingsRows& Rows() const { return m_rows; }
    void SetEditEnabled(bool on);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    std::function<void()> m_edit;
    SettingsRows m_rows;
    QGridLayout* m_grid;
    QToolButton* m_button;
    std::vector<QWidget*> m_cells;
};

// The notification area as the messages will look: the band fish (transparent while the mouse is
// over it) with the last comparison as its hint, and the clock.
class TrayPreview : public QFrame {
public:
    TrayPreview(const TStatus* status, QWidget* parent);
    // The hint of the fish: what the last comparison found.
    QString HintText() const;
    std::function<void()> OnDoubleClick;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void refresh();
    const TStatus* m_status;
    QLabel* m_icon;
    QLabel* m_time;
    Timer* m_timer;
    bool m_hovered = false;
};

} // namespace vestrel
