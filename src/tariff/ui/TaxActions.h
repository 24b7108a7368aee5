#pragma once

#include "tariff/TaxDeletion.h"

#include <QString>

#include <functional>

namespace vestrel {

class TStatus;
class TTaxations;
class TTaxItem;

// Deletes a tariff by the list's rules (DeleteTaxByRules), asking the user: the refusal of the
// only tariff is shown as a warning; the live status lets go of the deleted tariff and the first
// tariff becomes current (with `keepCurrent`, only when the deleted one was current). Returns
// the first tariff when the tariff was deleted, nullptr otherwise.
TTaxItem* DeleteTaxAsked(TTaxations& taxations, TStatus* status, TTaxItem* tax,
                         bool keepCurrent = false);

// Asks, then replaces the tariff list with the built-in one: every properties window is closed,
// the live status lets go of its tariff, and the first built-in tariff becomes current. True
// when restored.
bool RestoreBuiltinTaxsAsked(TTaxations& taxations, TStatus* status,
                             const std::function<void()>& closeAllProperties);

} // namespace vestrel
