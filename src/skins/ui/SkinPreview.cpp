/*
 * Shows the edited skin's background, either its picture (optionally cut by a see-through outline)
 * or a plain classic colour, and lays movable copies of the main window's labels and buttons over
 * it. Show first deletes earlier copies, then repaints the background, builds one copy per label
 * or button, routes their mouse events through eventFilter and lets PlaceSkinControls position
 * them. Dragging, restyling and MoveCopy all report through OnChanged. Copies are held by
 * QPointer, so a copy deleted elsewhere simply drops out of Copies.
 */
#include "SkinPreview.h"

#include "skins/DataSkins.h"
#include "skins/SkinConvert.h"
#include "skins/SkinWidgets.h"
#include "skins/SkinnedWindow.h"
#include "skins/SkinDesigner.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

// Only QLabel and QAbstractButton originals get a copy; for anything else this returns null and
// Show skips it. A label with empty text shows its object name instead, so its copy still displays
// something.
QWidget* MakeCopy(QWidget* original, QWidget* parent)
{
    QWidget* copy = nullptr;
    if (auto* label = qobject_cast<QLabel*>(original)) {
        auto* c = new QLabel(label->text().isEmpty() ? label->objectName() : label->text(), parent);
        c->setAlignment(label->alignment());
        c->setToolTip(u"fai doppio click per cambiare font e colore"_s);
        copy = c;
    } else if (auto* button = qobject_cast<QAbstractButton*>(original)) {
        auto* c = new QToolButton(parent);
        c->setAutoRaise(true);
        c->setToolTip(u"fai clic con il tasto dx per cambiare l'immagine del pulsante!"_s);
        copy = c;
        // A button's geometry is set before its glyph, and the shared geometry step below skips
        // buttons, so nothing applied after SetButtonGlyph overrides the button's size.
        copy->setGeometry(original->geometry());
        SetButtonGlyph(*c, ButtonGlyph(*button));
    } else {
        return nullptr;
    }
    // The copy keeps the original's object name; Copy(name) looks copies up by it.
    copy->setObjectName(original->objectName());
    if (!qobject_cast<QAbstractButton*>(copy))
        copy->setGeometry(original->geometry());
    copy->setFont(original->font());
    SetTextColor(*copy, TextColorOf(*original));
    copy->setCursor(Qt::SizeAllCursor);
    return copy;
}

} // namespace

TSkinPreview::TSkinPreview(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"SkinPreview"_s);
}

// Deletes only the copies still alive, since a QPointer to a deleted copy is null and deleting
// null does nothing. Then it drops any drag in progress.
void TSkinPreview::clear()
{
    for (const QPointer<QWidget>& copy : std::as_const(m_copies))
        delete copy.data();
    m_copies.clear();
    m_dragged = nullptr;
}

void TSkinPreview::Show(TSkinDesigner& designer, const QList<QWidget*>& controls)
{
    // Old copies go first. With no edited component the background is emptied and no copies are
    // built.
    clear();
    ShowBackground(designer);
    const TSkinComponent* component = designer.EditedComponent();
    if (!component)
        return;
    QList<QWidget*> copies;
    for (QWidget* original : controls)
        if (QWidget* copy = MakeCopy(original, this)) {
            // The filter takes every mouse event of the copy, so a copied button is dragged
            // instead of clicked.
            copy->installEventFilter(this);
            copy->show();
            copies << copy;
            m_copies << copy;
        }
    PlaceSkinControls(*component, copies);
}

void TSkinPreview::ShowBackground(TSkinDesigner& designer)
{
    // All three are reset so nothing from the previous skin survives; paintEvent prefers the
    // picture over the colour.
    m_picture = QImage();
    m_outline = QRegion();
    m_color = QColor();
    TSkinItemEx* skin = designer.Edited();
    const TSkinComponent* component = designer.EditedComponent();
    if (!skin || !component) {
        setFixedSize(0, 0);
        update();
        return;
    }
    TSkinFileEx& file = skin->SkinFileEx();
    if (file.Kind() == skBitmap) {
        m_picture = component->Picture().Image();
        // The outline is used only for a transparent bitmap skin that actually has a picture.
        if (file.Transparent() && !m_picture.isNull())
            m_outline = file.OutlineRegion();
    } else {
        m_color = ToQColor(file.ColorForm());
    }
    // Keeps the widget at least 1x1: a preview size of 300x0 becomes 300x1.
    setFixedSize(designer.PreviewSize().expandedTo(QSize(1, 1)));
    update();
}

QList<QWidget*> TSkinPreview::Copies() const
{
    QList<QWidget*> copies;
    // Skips copies that have since been deleted.
    for (const QPointer<QWidget>& copy : m_copies)
        if (copy)
            copies << copy.data();
    return copies;
}

QWidget* TSkinPreview::Copy(const QString& name) const
{
    // Returns the first copy with that name, or null when none matches.
    for (QWidget* copy : Copies())
        if (copy->objectName() == name)
            return copy;
    return nullptr;
}

void TSkinPreview::changed()
{
    if (OnChanged)
        OnChanged();
}

void TSkinPreview::ChangeLabelLook(QLabel* label, const QFont& font, const QColor& color)
{
    label->setFont(font);
    SetTextColor(*label, color);
    // The width never shrinks, while the height follows the new size hint: a label 120 wide with a
    // 90x18 hint becomes 120x18, and a 150x20 hint gives 150x20.
    label->resize(label->sizeHint().expandedTo(QSize(label->width(), 0)));
    changed();
}

void TSkinPreview::ChangeButtonImage(QAbstractButton* button, const QImage& image)
{
    SetButtonGlyph(*button, image);
    changed();
}

void TSkinPreview::MoveCopy(QWidget* copy, const QPoint& to)
{
    // Moving to the same place reports no change.
    if (copy->pos() == to)
        return;
    copy->move(to);
    changed();
}

void TSkinPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_picture.isNull()) {
        if (!m_outline.isEmpty()) {
            // What the outline cuts away is shown as a chequer, as on the desktop it is see-through.
            for (int y = 0; y < height(); y += 8)
                for (int x = 0; x < width(); x += 8)
                    painter.fillRect(x, y, 8, 8, ((x + y) / 8) % 2 ? QColor(0xCC, 0xCC, 0xCC) : Qt::white);
            painter.setClipRegion(m_outline);
        }
        painter.drawImage(0, 0, m_picture);
    } else if (m_color.isValid()) {
        painter.fillRect(rect(), m_color);
    }
}

bool TSkinPreview::eventFilter(QObject* watched, QEvent* event)
{
    auto* copy = qobject_cast<QWidget*>(watched);
    // Events of any object that is not a direct child of the preview pass through untouched.
    if (!copy || copy->parentWidget() != this)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_dragged = copy;
            // The grab point is in the copy's own coordinates; raise puts the dragged copy above
            // the others.
            m_grab = mouse->position().toPoint();
            m_moved = false;
            copy->raise();
        } else if (mouse->button() == Qt::RightButton && OnContextMenu) {
            OnContextMenu(copy, mouse->globalPosition().toPoint());
        }
        // Every press is consumed, whatever the button.
        return true;
    }
    case QEvent::MouseMove:
        if (m_dragged == copy) {
            // The grabbed point stays under the pointer. With a grab of (5,4), a copy at (100,50)
            // and the pointer at copy-local (20,10), the pointer is at (120,60) in the preview and
            // the copy moves to (115,56).
            const QPoint at = copy->mapToParent(static_cast<QMouseEvent*>(event)->position().toPoint()) - m_grab;
            if (at != copy->pos()) {
                copy->move(at);
                m_moved = true;
            }
        }
        return true;
    case QEvent::MouseButtonRelease:
        if (m_dragged == copy) {
            m_dragged = nullptr;
            // OnChanged fires once per drag, on release, and only if the copy actually moved.
            if (m_moved)
                changed();
        }
        return true;
    case QEvent::MouseButtonDblClick:
        // Double clicks matter only on label copies.
        if (auto* label = qobject_cast<QLabel*>(copy); label && OnEditLabel)
            OnEditLabel(label);
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

} // namespace vestrel
