/*
 * Implements the connection entries of the settings store: the kind a name gets, the properties of
 * one entry, and lookups by name. AssignTax ties a tariff to an entry, creating the entry through
 * FindOrAdd with the kind EntryKindOf chooses. RasEntriesWithTax filters the entries by tariff
 * against the dial-up service's current phonebook.
 */
#include "EntryItem.h"

#include "common/StringHelpers.h"

#include "platform/DialUpService.h"

namespace vestrel {

using namespace store;
using namespace Qt::Literals::StringLiterals;

QString ManualStartKey()
{
    return u"***123ManualStart321***"_s;
}

QString ManualStartCaption()
{
    return u"Avvio manuale"_s;
}

TKindEntry EntryKindOf(const QString& name, platform::DialUpService& dialUp)
{
    if (name == ManualStartKey())
        return keManual;
    return dialUp.isEntry(name) ? keRAS : keTAPI;
}

TEntryItem::TEntryItem()
{
    // Errors raised by the entry's application list are routed to ReportApplicationError.
    m_applications.OnError = &ReportApplicationError;
}

const ClassInfo& TEntryItem::staticClassInfo()
{
    using T = TEntryItem;
    static const EnumNames kinds = {"keRAS", "keManual", "keTAPI"};
    // kinds lists the names of TKindEntry in declaration order, so each name sits at its
    // enumerator's value, keRAS first.
    static const ClassInfo info =
        ClassBuilder<T>("TEntryItem", &TDataCollectionItem::staticClassInfo())
            .string("Nome", &T::Nome, &T::SetNome)
            .string("Descrizione", &T::Descrizione, &T::SetDescrizione)
            .string("TaxName", &T::TaxName, &T::SetTaxName)
            .boolean("AutoDisconnect", &T::AutoDisconnect, &T::SetAutoDisconnect)
            .integer("TimeOutConnection", &T::TimeOutConnection, &T::SetTimeOutConnection)
            .integer("RetryTime", &T::RetryTime, &T::SetRetryTime)
            .integer("DialTime", &T::DialTime, &T::SetDialTime)
            .boolean("AskDisconnect", &T::AskDisconnect, &T::SetAskDisconnect)
            .collection("Applications", qNonConstOverload<>(&T::Applications))
            .enumeration("Kind", &T::Kind, &T::SetKind, kinds)
            .build();
    return info;
}

void TEntryItem::SetTaxName(const QString& v)
{
    assign(m_taxName, TrimBlanks(v));
}

int TEntryItems::IndexOfName(const QString& name) const
{
    for (int i = 0; i < Count(); ++i)
        if ((*this)[i]->Nome() == name)
            return i;
    return -1;
}

TEntryItem* TEntryItems::FindOrAdd(const QString& name, TKindEntry kind)
{
    const int index = IndexOfName(name);
    if (index >= 0)
        return (*this)[index];
    // A new entry keeps every default except Nome and Kind. The lookup is exact, so names that
    // differ only in case give separate entries.
    TEntryItem* entry = Add();
    entry->SetNome(name);
    entry->SetKind(kind);
    return entry;
}

void TEntryItems::AssignTax(const QString& entryName, const QString& taxName)
{
    // Only the entry name is checked for blanks; SetTaxName trims the tariff name, which may end
    // up empty.
    if (TrimBlanks(entryName).isEmpty())
        return;
    FindOrAdd(entryName, EntryKindOf(entryName, platform::DialUpService::instance()))->SetTaxName(taxName);
}

const QStringList& TEntryItems::RasEntriesWithTax(const QString& taxName)
{
    m_queryResult.clear();
    const platform::DialUpResult<QStringList> known = platform::DialUpService::instance().entries();
    for (int i = 0; i < Count(); ++i) {
        const TEntryItem* entry = (*this)[i];
        // When the phonebook query fails, no entry qualifies and the list comes back empty.
        if (entry->TaxName() == taxName && entry->Kind() == keRAS && known.ok()
            && known.value.contains(entry->Nome()))
            m_queryResult.append(entry->Nome());
    }
    return m_queryResult;
}

} // namespace vestrel
