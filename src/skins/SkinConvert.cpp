/*
 * Converts between stored colour and font values and Qt's. ToQColor decodes either a packed
 * 0x00BBGGRR value or a system-colour index. It maps the index to a role of the current
 * application palette through systemColor. FromQColor packs a QColor back into a plain RGB value.
 * ToQFont and AssignFont translate font records, with a negative height meaning pixels.
 * BottomLeftColor samples one pixel of an image as a stored colour.
 */
#include "SkinConvert.h"

#include <QGuiApplication>
#include <QPalette>

#include <cmath>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

// The palette is read on each call, so the result follows the application's current palette; any
// index not listed gives the Window colour.
QColor systemColor(int index) {
    const QPalette pal = QGuiApplication::palette();
    switch (index) {
    case 0x01: // clBackground
    case 0x04: // clMenu
    case 0x0C: // clAppWorkSpace
    case 0x00: // clScrollBar
        return pal.color(QPalette::Window);
    case 0x02: // clActiveCaption
    case 0x0D: // clHighlight
        return pal.color(QPalette::Highlight);
    case 0x03: // clInactiveCaption
    case 0x0B: // clInactiveBorder
        return pal.color(QPalette::Inactive, QPalette::Highlight);
    case 0x05: // clWindow
        return pal.color(QPalette::Base);
    case 0x06: // clWindowFrame
    case 0x15: // cl3DDkShadow
        return pal.color(QPalette::Shadow);
    case 0x07: // clMenuText
    case 0x08: // clWindowText
        return pal.color(QPalette::WindowText);
    case 0x09: // clCaptionText
    case 0x0E: // clHighlightText
        return pal.color(QPalette::HighlightedText);
    case 0x13: // clInactiveCaptionText
    case 0x11: // clGrayText
        return pal.color(QPalette::Disabled, QPalette::Text);
    case 0x0A: // clActiveBorder
    case 0x0F: // clBtnFace
        return pal.color(QPalette::Button);
    case 0x10: // clBtnShadow
        return pal.color(QPalette::Dark);
    case 0x12: // clBtnText
        return pal.color(QPalette::ButtonText);
    case 0x14: // clBtnHighlight
        return pal.color(QPalette::Light);
    case 0x16: // cl3DLight
        return pal.color(QPalette::Midlight);
    case 0x17: // clInfoText
        return pal.color(QPalette::ToolTipText);
    case 0x18: // clInfoBk
        return pal.color(QPalette::ToolTipBase);
    default:
        return pal.color(QPalette::Window);
    }
}

} // namespace

QColor ToQColor(qint32 color) {
    if (color == clNone)
        return {};
    const quint32 bits = quint32(color);
    // A top byte of 0x80 marks a system colour whose index is the low byte. For example,
    // 0x8000000F gives index 0x0F, the Button colour.
    if ((bits & 0xFF000000u) == 0x80000000u)
        return systemColor(int(bits & 0xFF));
    // For example, RgbColor(0, 255, 255) = 0x00FFFF00 decodes to red 0x00, green 0xFF, blue 0xFF.
    // Any other top byte is ignored here.
    return QColor(int(bits & 0xFF), int((bits >> 8) & 0xFF), int((bits >> 16) & 0xFF));
}

qint32 FromQColor(const QColor& color) {
    if (!color.isValid())
        return clNone;
    // A system colour read back is stored as its present RGB value, no longer tied to the palette.
    return RgbColor(color.red(), color.green(), color.blue());
}

QFont ToQFont(const store::TFont& font) {
    QFont f(font.Name());
    // Height 0 keeps Qt's default size. Both signs become a pixel size via abs, with a minimum of
    // 1.
    if (font.Height() != 0)
        f.setPixelSize(std::max(1, std::abs(font.Height())));
    const quint32 style = font.Style();
    f.setBold(style & (1u << store::fsBold));
    f.setItalic(style & (1u << store::fsItalic));
    f.setUnderline(style & (1u << store::fsUnderline));
    f.setStrikeOut(style & (1u << store::fsStrikeOut));
    // Only a fixed pitch changes the font; any other pitch leaves Qt's defaults.
    if (font.Pitch() == store::fpFixed) {
        f.setFixedPitch(true);
        f.setStyleHint(QFont::TypeWriter);
    }
    return f;
}

void AssignFont(store::TFont& target, const QFont& font, const QColor& color) {
    target.SetName(font.family());
    // The pixel size is preferred; otherwise points are converted at 96 dpi. For example, 9 pt
    // gives 9 × 96 / 72 = 12 and a stored height of -12.
    if (font.pixelSize() > 0)
        target.SetHeight(-font.pixelSize());
    else
        target.SetHeight(-qRound(font.pointSizeF() * 96.0 / 72.0));
    quint32 style = 0;
    if (font.bold())
        style |= 1u << store::fsBold;
    if (font.italic())
        style |= 1u << store::fsItalic;
    if (font.underline())
        style |= 1u << store::fsUnderline;
    if (font.strikeOut())
        style |= 1u << store::fsStrikeOut;
    // The whole style is replaced, so flags the QFont lacks are cleared.
    target.SetStyle(style);
    target.SetPitch(font.fixedPitch() ? store::fpFixed : store::fpDefault);
    target.SetColor(FromQColor(color));
}

qint32 BottomLeftColor(const QImage& image) {
    if (image.isNull())
        return clNone;
    // The bottom-left pixel is (0, height − 1).
    return FromQColor(image.pixelColor(0, image.height() - 1));
}

} // namespace vestrel
