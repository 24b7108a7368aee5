#pragma once

#include <QColor>
#include <QImage>

class QAbstractButton;
class QWidget;

namespace vestrel {

// The colour a control's text is drawn in, and setting it (labels and buttons alike).
QColor TextColorOf(const QWidget& control);
void SetTextColor(QWidget& control, const QColor& color);

// A button image as the skins keep it: the colour of its bottom-left pixel is see-through.
// Setting a non-empty image also makes the button 2 pixels wider and taller than it; an empty
// one removes the image and keeps the size.
void SetButtonGlyph(QAbstractButton& button, const QImage& glyph);
QImage ButtonGlyph(const QAbstractButton& button);

} // namespace vestrel
