#pragma once

#include "TariffTypes.h"

#include "common/DateTime.h"

#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace vestrel {

class TTaxations;
class TTaxItem;

// The fields of the tariff properties window as text, the way the user typed them, with the
// window's reading, checking and storing rules. The window fills one from its controls; the
// command line's "tariff set" fills one from the tariff and the assignments it is given, so both
// refuse and store alike.
struct TaxForm {
    // The price fields of one band, on the two "Tassazione" pages.
    struct Band {
        QString seconds;    // pulse page: "Uno scatto ogni"
        QString pulseCost;  // pulse page: "Costo scatto (con IVA) £."
        QString rate1;      // time page: first rate
        QString rate2;      // time page: second rate
        QString fixed;      // time page: "Costo fisso alla risposta (con IVA) £."
    };

    QString gestore;
    QString nome;
    QString descrizione;
    TTipoTariffa tipo = ttTat;
    // Indexed by TFasciaOraria (foPunta, foIntera, foRidotta).
    std::array<Band, 3> bands;
    // A band's panel is shown, read and stored only when a bar holds a slot of that band.
    std::array<bool, 3> bandShown = {true, true, true};
    QString scattiAllaRisposta;
    QString minLimite;
    QString bonusMese;
    QString bonusDisponibile;
    TDateTime vestrel = 0;
    bool compare = false;
    // Empty for "<lascia la skin corrente>".
    QString skinName;

    // The fields as the window shows a tariff; every band panel marked shown.
    static TaxForm Of(const TTaxItem& tax);
    // The bands present in the tariff's three tables.
    void ShowBandsOf(const TTaxItem& tax);

    // The problems the window's OK finds, in its order: the first number that cannot be read,
    // else the blank required fields. Empty when the form can be stored.
    QStringList Check() const;
    // Stores the fields into a tariff (a working copy): name, description, kind and operator,
    // then the prices of the shown panels of its kind only, then the options. Band tables are
    // not the form's. Call after Check.
    void StoreInto(TTaxItem& tax) const;
};

// "I dati non sono corretti!" CR CR and the problems, one a line.
QString TaxFormProblemsText(const QStringList& problems);
// "Impossibile salvare i dati della tariffa!" … for an operator and name that another tariff
// has; empty when the pair is free.
QString TaxNameInUseText(const TTaxations& taxations, const TTaxItem* item, const QString& gestore,
                         const QString& nome);

// The labels of the time page's rate fields for a MinLimite: "Fino a N min £" and
// "oltre N min £", or "1 minuto costa £" when there is no second rate.
QString FirstRateLabel(qint64 minLimite);
QString SecondRateLabel(qint64 minLimite);
// " - fascia ridotta", " - fascia intera", " - fascia di punta".
QString BandSuffix(TFasciaOraria band);

// An amount as typed: digits with at most one decimal comma (a point is taken too); no sign.
std::optional<double> ReadAmount(const QString& text);
// A whole number as typed: digits only, at most `max`.
std::optional<qint64> ReadWhole(const QString& text, qint64 max);
// An amount as a field shows it: "36,72", "120".
QString AmountText(double value);

// The largest MinLimite whose seconds fit the tariff's 32-bit field.
inline constexpr qint64 MaxMinLimite = 35'791'394;

} // namespace vestrel
