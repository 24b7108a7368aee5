/*
 * Asks the user before deleting one tariff or replacing the whole list with the built-in one, and
 * keeps the live status from holding a tariff that is removed. Deletion hands DeleteTaxByRules a
 * yes/no question and a callback that gets the deleted tariff. Restoring clears the status before
 * the list is reloaded, then makes the first built-in tariff current.
 */
#include "TaxActions.h"

#include "monitor/Status.h"
#include "tariff/Taxations.h"

#include "common/Dialogs.h"
#include "common/VestrelError.h"

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

TTaxItem* DeleteTaxAsked(TTaxations& taxations, TStatus* status, TTaxItem* tax, bool keepCurrent)
{
    bool wasCurrent = false;
    TTaxItem* first = nullptr;
    try {
        first = DeleteTaxByRules(
            taxations, tax,
            [](const QString& question) { return AskYesNoDefaultNo(question) == DialogAnswer::Yes; },
            [&](TTaxItem* deleted) {
                // Also records whether the deleted tariff was current, which decides below whether
                // `first` must replace it.
                wasCurrent = status && status->Tax() == deleted;
                if (wasCurrent)
                    status->SetTax(nullptr);
            });
    } catch (const VestrelError& e) {
        // A refusal raised by the rules goes no further than this warning, and the caller sees
        // nullptr.
        ShowWarningBox(e.message());
        return nullptr;
    }
    // With keepCurrent, a status showing another tariff keeps it. Otherwise the first tariff
    // becomes current.
    if (first && status && (wasCurrent || !keepCurrent))
        status->SetTax(first);
    return first;
}

bool RestoreBuiltinTaxsAsked(TTaxations& taxations, TStatus* status,
                             const std::function<void()>& closeAllProperties)
{
    const QString question =
        u"L'impostazione predefinita delle tariffe azzererà eventuali bonus mensili di tariffe "
        "tipo Teleconomy NoStop\rRipristina le impostazioni predefinite per le tariffe?"_s;
    if (AskYesNoDefaultNo(question) != DialogAnswer::Yes)
        return false;
    if (closeAllProperties)
        closeAllProperties();
    // Whatever the callback left open would point at a tariff about to go.
    for (int i = 0; i < taxations.Taxs().Count(); ++i)
        CloseTaxEditor(taxations.Taxs()[i]);
    if (status)
        status->SetTax(nullptr);
    taxations.LoadDefaultTaxs();
    if (status && taxations.Taxs().Count() > 0)
        status->SetTax(taxations.Taxs()[0]);
    return true;
}

} // namespace vestrel
