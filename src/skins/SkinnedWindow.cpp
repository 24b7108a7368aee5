/*
 * Ties one window to the skin store. At construction the window's child widgets move onto a hidden
 * TSkinControl surface, and the store's CaptureNewControls hook is pointed here so new skins
 * record this window's controls. ApplySkin unpacks the chosen skin's file, shapes the window,
 * places the named controls as recorded and keeps the window on a visible screen. Capturing works
 * the other way: it copies the controls' places, fonts and glyphs into a skin component and marks
 * the store modified. m_current points into the store and is cleared when the store reports that
 * skin destroyed.
 */
#include "SkinnedWindow.h"

#include "DataSkins.h"
#include "SkinConvert.h"
#include "SkinWidgets.h"

#include "common/StringHelpers.h"
#include "common/VestrelError.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

TSkinnedWindow::TSkinnedWindow(TDataSkins& store, QWidget* skinnedWindow)
    : m_store(&store)
    , m_window(skinnedWindow) {
    Q_ASSERT(skinnedWindow);
    // Clearing m_current when its skin is destroyed keeps a dangling pointer out of the identity
    // check in ApplySkin.
    m_forget = QObject::connect(&store, &TDataSkins::SkinDestroyed, [this](const TSkinItemEx* item) {
        if (m_current == item)
            m_current = nullptr;
    });
    // The hook captures this object; the destructor clears it again, so the store never calls into
    // a destroyed window skinning.
    store.CaptureNewControls = [this](TSkinComponent& component) {
        captureInto(component, SkinnedControls());
    };
    QList<QWidget*> controls;
    // Collected before the surface exists, so the surface is never among the widgets moved onto
    // itself.
    for (QObject* child : skinnedWindow->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow())
            controls.append(w);
    m_surface = new TSkinControl(skinnedWindow);
    m_surface->hide();
    for (QWidget* w : controls) {
        // setParent leaves a widget hidden, so visibility is read first and restored afterwards,
        // and the old position is put back explicitly.
        const bool shown = !w->isHidden();
        const QPoint at = w->pos();
        w->setParent(m_surface);
        w->move(at);
        if (shown)
            w->show();
    }
}

TSkinnedWindow::~TSkinnedWindow() {
    // m_store is a QPointer, so the hook is reset only while the store still exists.
    QObject::disconnect(m_forget);
    if (m_store)
        m_store->CaptureNewControls = nullptr;
}

QList<QWidget*> TSkinnedWindow::SkinnedControls() const {
    QList<QWidget*> controls;
    const auto collect = [&controls](const QWidget* parent, const QWidget* skip) {
        for (QObject* child : parent->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            // Controls are matched to skin records by object name, so unnamed ones are skipped. On
            // the window itself the surface is skipped.
            if (w && w != skip && !w->isWindow() && !TrimBlanks(w->objectName()).isEmpty())
                controls.append(w);
        }
    };
    // Widgets on the surface come first, then any added directly to the window later.
    if (m_surface)
        collect(m_surface, nullptr);
    if (m_window)
        collect(m_window, m_surface);
    return controls;
}

void TSkinnedWindow::ApplySkin(const QString& name) {
    TSkinItemEx* item = m_store->FindSkin(name);
    // An unknown name throws and leaves the current skin and its unpacked file as they were.
    if (!item)
        throw VestrelError(u"Impossibile trovare la skin: "_s + name);
    // Applying the skin already current does nothing; ReapplySkin is the way to force it.
    if (item == m_current)
        return;
    // The old skin's file is released before the new one is unpacked.
    if (m_current)
        m_current->SkinFileEx().Release();
    // Not current until unpacked: a skin that fails to unpack is tried again next time.
    m_current = nullptr;
    TSkinFileEx& file = item->SkinFileEx();
    file.Unpack();
    m_current = item;
    // With the window gone, only the store's OnSkinChange notification runs.
    if (m_window) {
        // Order matters: shapeWindow resizes first, and positionWindow then checks the window's
        // new size against the screens.
        shapeWindow(file);
        placeControls(*file.Component());
        positionWindow(file);
    }
    if (m_store->OnSkinChange)
        m_store->OnSkinChange(m_store, item);
}

void TSkinnedWindow::ReapplySkin(const QString& name) {
    // Forgetting releases the unpacked file, so ApplySkin unpacks it again and reads the changed
    // data.
    if (m_current && SameSkinName(m_current->Nome(), name))
        ForgetCurrentSkin();
    ApplySkin(name);
}

void TSkinnedWindow::ForgetCurrentSkin() {
    if (m_current)
        m_current->SkinFileEx().Release();
    m_current = nullptr;
}

void TSkinnedWindow::shapeWindow(TSkinFileEx& file) {
    QWidget& window = *m_window;
    // The flags and size are saved only once, on the first skin, before anything has changed them.
    if (!m_shaped) {
        m_originalFlags = window.windowFlags();
        m_originalSize = window.size();
        m_shaped = true;
    }
    // Changing window flags hides a visible window in Qt, so it is shown again.
    if (!window.windowFlags().testFlag(Qt::FramelessWindowHint)) {
        const bool visible = window.isVisible();
        window.setWindowFlag(Qt::FramelessWindowHint, true);
        if (visible)
            window.show();
    }
    m_surface->show();
    // Lowered beneath the window's other children, so widgets placed directly on the window stay
    // above the skin picture.
    m_surface->lower();
    const TSkinComponent& component = *file.Component();
    // Bitmap skins size the window to their picture. Classic (form) skins use the stored width,
    // height and colour and never mask.
    if (file.Kind() == skBitmap) {
        const QImage& picture = component.Picture().Image();
        if (!picture.isNull())
            window.resize(picture.size());
        // The window is masked to the skin's outline only when the skin is transparent and has a
        // picture; otherwise any earlier mask is removed.
        if (file.Transparent() && !picture.isNull())
            window.setMask(file.OutlineRegion());
        else
            window.clearMask();
        m_surface->SetSkin(picture, file.Transparent(), file.TransparentColor(), file.Tolerance());
    } else {
        window.clearMask();
        window.resize(file.WidthForm(), file.HeightForm());
        m_surface->SetSkin(QImage(), false, clNone, clNone);
    }
    QPalette pal = window.palette();
    // Classic skins paint the window in their own colour; bitmap skins go back to the
    // application's default window colour.
    pal.setColor(QPalette::Window, file.Kind() == skForm
                                       ? ToQColor(file.ColorForm())
                                       : QGuiApplication::palette().color(QPalette::Window));
    window.setPalette(pal);
    window.setAutoFillBackground(true);
    // The surface is stretched over the whole window after the resize.
    m_surface->setGeometry(window.rect());
    window.update();
}

void TSkinnedWindow::placeControls(const TSkinComponent& component) {
    PlaceSkinControls(component, SkinnedControls());
}

void PlaceSkinControls(const TSkinComponent& component, const QList<QWidget*>& controls) {
    for (QWidget* control : controls) {
        // Controls with no record in the skin keep their font, colour and place.
        const TControlItem* item = component.Controls().Find(control->objectName());
        if (!item)
            continue;
        control->setFont(ToQFont(item->Font()));
        SetTextColor(*control, ToQColor(item->Font().Color()));
        if (auto* button = qobject_cast<QAbstractButton*>(control)) {
            SetButtonGlyph(*button, item->Glyph().Image());
        } else if (auto* label = qobject_cast<QLabel*>(control)) {
            label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The label's height becomes one line of its new font; its width is kept.
            label->resize(label->width(), QFontMetrics(label->font()).height());
        }
        // The move comes last, after SetButtonGlyph may have resized a button.
        control->move(item->Left(), item->Top());
    }
}

void TSkinnedWindow::positionWindow(TSkinFileEx& file) {
    QWidget& window = *m_window;
    QRegion desktop;
    // The union of the usable areas of all screens.
    for (const QScreen* screen : QGuiApplication::screens())
        desktop += screen->availableGeometry();
    const QRect placed(file.LeftForm(), file.TopForm(), window.width(), window.height());
    // Only a window lying wholly off every screen is sent to 0,0, and the store is marked modified
    // so the corrected place gets saved. With no screens reported, the stored place is used as is.
    if (!desktop.isEmpty() && !desktop.intersects(placed)) {
        file.SetTopForm(0);
        file.SetLeftForm(0);
        m_store->SetModified(true);
    }
    window.move(file.LeftForm(), file.TopForm());
}

void TSkinnedWindow::CaptureControls(TSkinItemEx* item) {
    CaptureControls(item, SkinnedControls());
}

void TSkinnedWindow::CaptureControls(TSkinItemEx* item, const QList<QWidget*>& controls) {
    TSkinFileEx& file = item->SkinFileEx();
    // The file's unpack state is restored: it is packed to hold the capture, and released only if
    // it was not unpacked before, so a current skin stays usable.
    const bool wasUnpacked = file.Unpacked();
    file.Unpack();
    captureInto(*file.Component(), controls);
    file.Pack();
    if (!wasUnpacked)
        file.Release();
}

void TSkinnedWindow::captureInto(TSkinComponent& component, const QList<QWidget*>& controls) {
    for (const QWidget* control : controls) {
        const QString name = control->objectName();
        // The same blank-name rule as in SkinnedControls, for lists passed in from outside.
        if (TrimBlanks(name).isEmpty())
            continue;
        // Existing records are updated in place; controls the skin lacks get a new record.
        TControlItem* item = component.Controls().FindOrAdd(name);
        item->SetTop(control->y());
        item->SetLeft(control->x());
        item->SetName(name);
        AssignFont(item->Font(), control->font(), TextColorOf(*control));
        if (const auto* button = qobject_cast<const QAbstractButton*>(control))
            item->Glyph().SetImage(ButtonGlyph(*button));
    }
    // The store is marked modified even when no control was captured.
    m_store->SetModified(true);
}

void TSkinnedWindow::RememberPosition() {
    if (!m_current || !m_window)
        return;
    TSkinFileEx& file = m_current->SkinFileEx();
    const QPoint at = m_window->pos();
    // Only a real move marks the store modified, so an unmoved window leaves it clean.
    if (at.y() != file.TopForm() || at.x() != file.LeftForm()) {
        file.SetTopForm(at.y());
        file.SetLeftForm(at.x());
        m_store->SetModified(true);
    }
}

} // namespace vestrel
