#pragma once

#include <QString>

#include <functional>

namespace vestrel {

class TTaxations;
class TTaxItem;

// The question asked before a tariff is deleted.
QString DeleteTaxQuestion(const TTaxItem& tax);

// Closes the tariff's properties window, if it has one, and forgets it. The window is released
// later: it may be the one whose command is deleting its tariff.
void CloseTaxEditor(TTaxItem* tax);

// The rules of deleting a tariff, the same for the windows and the command line. The only
// tariff is refused (raises "Almeno una tariffa ci deve essere!") before anything is asked;
// then `confirm`, when given, gets the question and may decline; then the tariff's properties
// window is closed, `letGo` tells whoever holds the tariff (the live status) to drop it, and the
// tariff is destroyed. Returns the first tariff left, which becomes current; nullptr when the
// tariff is not in the list or the deletion was declined.
TTaxItem* DeleteTaxByRules(TTaxations& taxations, TTaxItem* tax,
                           const std::function<bool(const QString& question)>& confirm = {},
                           const std::function<void(TTaxItem* deleted)>& letGo = {});

} // namespace vestrel
