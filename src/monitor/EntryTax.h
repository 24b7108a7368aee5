#pragma once

#include <QString>

namespace vestrel {

class TEntryItems;
class TTaxations;
class TTaxItem;

// What naming a connection's entry does to the live status's tariff.
struct TEntryTaxChoice {
    // The entry's tariff, to be made current; null when there is none to apply.
    TTaxItem* Tax = nullptr;
    // No tariff follows from the entry: the user is to choose one (OnTaxNeeded).
    bool TaxNeeded = false;
    // The notice that the entry's tariff is being set; empty when none is due.
    QString Notice;
};

// The rule for the raw entry name `entryName`: a manual start always asks for a tariff; a blank
// name or "(Nessuna)" changes nothing; any other name takes the tariff its entry of `entries`
// names, with a notice, or asks for one when the entry names none or one that `taxations` does
// not hold. Either store may be null.
TEntryTaxChoice ChooseEntryTax(const TEntryItems* entries, const TTaxations* taxations, const QString& entryName);

// The name shown for an entry that is none.
QString NoEntryText();

} // namespace vestrel
