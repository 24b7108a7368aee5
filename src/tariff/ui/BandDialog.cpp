/*
 * Builds a modal editor in which the user paints the time slots of a copy of a time-table bar in
 * one of three bands, then copies the result back. The constructor copies the source into the
 * dialog's own editable bar and adds one tool button and one label per band, each button calling
 * ChooseBand. ChooseBand sets the colour that new painting uses and highlights that band's label.
 * The bar's Changed signal refreshes its tooltip with the slots text. Edit runs the dialog and
 * writes back only on OK.
 */
#include "BandDialog.h"

#include "TimeTableBar.h"

#include "common/StringHelpers.h"
#include "widgets/DialogButtons.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

// Fills a 16x16 pixmap with the band's screen colour; drawRect(0, 0, 15, 15) puts the black
// one-pixel outline on the pixmap's outermost pixels.
QIcon swatch(TColor color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(ScreenColor(color));
    QPainter p(&pixmap);
    p.setPen(Qt::black);
    p.drawRect(0, 0, 15, 15);
    return QIcon(pixmap);
}

} // namespace

BandDialog::BandDialog(const TTimeTableBar& source, QWidget* parent) : QDialog(parent)
{
    setObjectName(u"fmFasce"_s);
    setWindowTitle(u"Modifica le fasce orarie"_s);
    auto* layout = new QVBoxLayout(this);

    m_bar = new TTimeTableBar(this);
    m_bar->setObjectName(u"ttbFasce"_s);
    m_bar->SetEditable(true);
    // The dialog edits its own copy, so Cancel leaves the caller's bar untouched.
    m_bar->CopyFrom(source);
    layout->addWidget(m_bar);

    auto* bands = new QHBoxLayout;
    const struct {
        TFasciaOraria band;
        const char16_t* name;
        const char16_t* text;
    } choices[] = {{foRidotta, u"buRidotta", u"Fascia ridotta"},
                   {foIntera, u"buIntera", u"Fascia intera"},
                   {foPunta, u"buPunta", u"Fascia punta"}};
    for (const auto& c : choices) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromUtf16(c.name));
        button->setIcon(swatch(FasciaColor(c.band)));
        button->setIconSize({20, 20});
        button->setToolTip(QString::fromUtf16(c.text));
        auto* label = new QLabel(QString::fromUtf16(c.text), this);
        // Swaps the first two characters of the button's name for "lb", e.g. "buRidotta" becomes
        // "lbRidotta".
        label->setObjectName(u"lb"_s + QString::fromUtf16(c.name).mid(2));
        // m_labels is indexed by the band value and holds three slots, so each of the three bands
        // must map into 0..2.
        m_labels[c.band] = label;
        // The lambda captures a copy of the band because `c` refers into `choices`, a local array
        // that is gone once the constructor returns.
        const TFasciaOraria band = c.band;
        connect(button, &QToolButton::clicked, this, [this, band] { ChooseBand(band); });
        bands->addWidget(button);
        bands->addWidget(label);
        bands->addSpacing(16);
    }
    bands->addStretch();
    layout->addLayout(bands);

    const OkCancelRow buttons = MakeOkCancelRow(this, u"OK"_s);
    connect(buttons.ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addLayout(buttons.row);

    // This is connected before the first updateHint, so the tooltip follows every later edit of
    // the bar.
    connect(m_bar, &TTimeTableBar::Changed, this, &BandDialog::updateHint);
    // This runs only after all three labels exist, because ChooseBand restyles every label.
    ChooseBand(foRidotta);
    updateHint();
    resize(620, sizeHint().height());
}

void BandDialog::ChooseBand(TFasciaOraria band)
{
    m_band = band;
    // Slots painted from now on take the chosen band's colour.
    m_bar->SetNewFrameColor(FasciaColor(band));
    // Every label is restyled: only the chosen one becomes bold and coloured, and the other two go
    // back to normal weight and black.
    for (TFasciaOraria b : {foPunta, foIntera, foRidotta}) {
        QLabel* label = m_labels[b];
        QFont f = label->font();
        f.setBold(b == band);
        label->setFont(f);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, b == band ? ScreenColor(FasciaColor(b)) : QColor(Qt::black));
        label->setPalette(palette);
    }
}

void BandDialog::updateHint()
{
    m_bar->setToolTip(ScreenLines(m_bar->Model().SlotsText()));
}

bool BandDialog::Edit(TTimeTableBar& bar, QWidget* parent)
{
    BandDialog dialog(bar, parent);
    // Cancel or closing the window returns false, and `bar` keeps its old slots.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    bar.CopyFrom(dialog.Bar());
    return true;
}

} // namespace vestrel
