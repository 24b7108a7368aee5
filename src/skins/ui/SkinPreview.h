#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <functional>

class QAbstractButton;
class QLabel;

namespace vestrel {

class TSkinItemEx;
class TSkinDesigner;

// The designer's preview: the edited skin's picture (or its classic rectangle) with copies of
// the main window's labels and buttons where the skin puts them. The copies are dragged with the
// left button; a label's font and colour and a button's image can be changed.
class TSkinPreview : public QWidget {
public:
    explicit TSkinPreview(QWidget* parent = nullptr);

    // Builds the copies of `controls` (the main window's labels and buttons) and places them as
    // the designer's edited skin records them.
    void Show(TSkinDesigner& designer, const QList<QWidget*>& controls);
    // The picture, outline, colour and size again, the copies left where they are.
    void ShowBackground(TSkinDesigner& designer);
    QList<QWidget*> Copies() const;
    QWidget* Copy(const QString& name) const;

    void ChangeLabelLook(QLabel* label, const QFont& font, const QColor& color);
    // The image plus 2 pixels becomes the button's size.
    void ChangeButtonImage(QAbstractButton* button, const QImage& image);
    // Moves a copy as a drag would.
    void MoveCopy(QWidget* copy, const QPoint& to);

    // A copy was moved or restyled.
    std::function<void()> OnChanged;
    // A label's font and colour asked for (double click), a copy's menu (right button).
    std::function<void(QLabel*)> OnEditLabel;
    std::function<void(QWidget* copy, const QPoint& globalPos)> OnContextMenu;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void clear();
    void changed();

    QImage m_picture;
    QRegion m_outline;
    QColor m_color;
    QList<QPointer<QWidget>> m_copies;
    QPointer<QWidget> m_dragged;
    QPoint m_grab;
    bool m_moved = false;
};

} // namespace vestrel
