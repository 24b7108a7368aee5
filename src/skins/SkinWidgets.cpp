/*
 * Reads and writes the text colour and the button image of Qt widgets in the form the skins record
 * them. A glyph set with SetButtonGlyph is also kept as a widget property, so ButtonGlyph returns
 * exactly that image. Only a button whose icon was set some other way has its image rebuilt from
 * the icon.
 */
#include "SkinWidgets.h"

#include <QAbstractButton>
#include <QBitmap>
#include <QIcon>
#include <QPixmap>
#include <QWidget>

namespace vestrel {

namespace {

const char* const GlyphProperty = "vestrelSkinGlyph";

} // namespace

QColor TextColorOf(const QWidget& control) {
    // Buttons draw their text with ButtonText and other controls with WindowText, so the role read
    // depends on the control's type.
    if (qobject_cast<const QAbstractButton*>(&control))
        return control.palette().color(QPalette::ButtonText);
    return control.palette().color(QPalette::WindowText);
}

void SetTextColor(QWidget& control, const QColor& color) {
    // An invalid colour leaves the palette untouched. A valid one goes into all three text roles,
    // so labels, buttons and editable text match.
    if (!color.isValid())
        return;
    QPalette pal = control.palette();
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::ButtonText, color);
    pal.setColor(QPalette::Text, color);
    control.setPalette(pal);
}

void SetButtonGlyph(QAbstractButton& button, const QImage& glyph) {
    // Stored before the null check, so an empty image is kept too and ButtonGlyph then returns it
    // empty rather than reading the icon.
    button.setProperty(GlyphProperty, glyph);
    if (glyph.isNull()) {
        button.setIcon(QIcon());
        return;
    }
    QPixmap pixmap = QPixmap::fromImage(glyph);
    // Every pixel with the bottom-left pixel's colour is masked out, including matching pixels
    // inside the picture.
    const QColor key = glyph.pixelColor(0, glyph.height() - 1);
    pixmap.setMask(QBitmap::fromImage(glyph.createMaskFromColor(key.rgb(), Qt::MaskInColor)));
    button.setIcon(QIcon(pixmap));
    button.setIconSize(glyph.size());
    // For example, a 16x16 glyph makes the button 18x18.
    button.resize(glyph.width() + 2, glyph.height() + 2);
}

QImage ButtonGlyph(const QAbstractButton& button) {
    const QVariant kept = button.property(GlyphProperty);
    if (kept.isValid())
        return kept.value<QImage>();
    const QIcon icon = button.icon();
    if (icon.isNull())
        return {};
    const QList<QSize> sizes = icon.availableSizes();
    // An icon that records no sizes is drawn at the button's icon size.
    const QSize size = sizes.isEmpty() ? button.iconSize() : sizes.first();
    return icon.pixmap(size).toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace vestrel
