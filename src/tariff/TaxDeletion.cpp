/*
 * Holds the shared rules for deleting a tariff: the confirmation text, closing its properties
 * window, and DeleteTaxByRules, which refuses, asks, closes, lets go and deletes in that order.
 */
#include "TaxDeletion.h"

#include "Taxations.h"

#include "common/VestrelError.h"

#include <QMetaObject>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

QString DeleteTaxQuestion(const TTaxItem& tax)
{
    return u"Sei proprio sicuro di voler eliminare la tariffa  «"_s + tax.DisplayName() + u"»"_s;
}

void CloseTaxEditor(TTaxItem* tax)
{
    QObject* editor = tax ? tax->Editor() : nullptr;
    if (!editor)
        return;
    // The editor is cleared before it closes, so the tariff no longer refers to the window being
    // closed and later released.
    tax->SetEditor(nullptr);
    // A window closes through its slot; the core knows it only as an object.
    QMetaObject::invokeMethod(editor, "close", Qt::DirectConnection);
    editor->deleteLater();
}

TTaxItem* DeleteTaxByRules(TTaxations& taxations, TTaxItem* tax,
                           const std::function<bool(const QString&)>& confirm,
                           const std::function<void(TTaxItem*)>& letGo)
{
    // A null pointer or a tariff from another list returns nullptr without raising, even when only
    // one tariff is stored.
    if (!tax || taxations.Taxs().IndexOf(tax) < 0)
        return nullptr;
    if (taxations.Taxs().Count() == 1)
        throw VestrelError(OnlyTaxLeftText());
    if (confirm && !confirm(DeleteTaxQuestion(*tax)))
        return nullptr;
    CloseTaxEditor(tax);
    if (letGo)
        letGo(tax);
    return taxations.DeleteTax(tax);
}

} // namespace vestrel
