#pragma once

#include "tariff/TariffTypes.h"

#include <QDialog>

class QLabel;
class QToolButton;

namespace vestrel {

class TTimeTableBar;

// "Modifica le fasce orarie": paints a copy of one bar's slots; OK copies them back into that
// bar (raising its Changed), "&Annulla" drops them. Modal.
class BandDialog : public QDialog {
public:
    explicit BandDialog(const TTimeTableBar& source, QWidget* parent = nullptr);

    TTimeTableBar& Bar() const { return *m_bar; }
    // Chooses the band that painting uses: its label turns bold in the band's colour.
    void ChooseBand(TFasciaOraria band);
    TFasciaOraria ChosenBand() const { return m_band; }
    QLabel* BandLabel(TFasciaOraria band) const { return m_labels[band]; }

    // Opens the dialog on `bar`; true when OK copied the edited slots back.
    static bool Edit(TTimeTableBar& bar, QWidget* parent = nullptr);

private:
    void updateHint();

    TTimeTableBar* m_bar = nullptr;
    QLabel* m_labels[3] = {};
    TFasciaOraria m_band = foRidotta;
};

} // namespace vestrel
