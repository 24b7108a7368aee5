#include "EntryTax.h"

#include "config/EntryItem.h"
#include "tariff/Taxations.h"

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

QString NoEntryText()
{
    return u"(Nessuna)"_s;
}

TEntryTaxChoice ChooseEntryTax(const TEntryItems* entries, const TTaxations* taxations, const QString& entryName)
{
    TEntryTaxChoice choice;
    if (entryName == ManualStartKey()) {
        choice.TaxNeeded = true;
        return choice;
    }
    const QString shown = entryName.trimmed();
    if (shown.isEmpty() || shown == NoEntryText())
        return choice;
    const int index = entries ? entries->IndexOfName(entryName) : -1;
    if (index >= 0) {
        const QString taxName = (*entries)[index]->TaxName();
        choice.Tax = taxations ? taxations->FindTax(taxName) : nullptr;
        // An entry without a tariff of its own (a number seen on the line) has nothing to say.
        if (!taxName.trimmed().isEmpty())
            choice.Notice = u"Imposto la tariffa "_s + taxName + u" associata alla connessione "_s + entryName;
    }
    choice.TaxNeeded = !choice.Tax;
    return choice;
}

} // namespace vestrel
