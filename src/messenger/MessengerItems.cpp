/*
 * Describes the messenger's stored items (users, groups of users and popup messages) to the store
 * through class infos built once, and gives name lookups over the user and group collections. Each
 * class info names its properties with getter and setter pairs and stacks them on the base item's
 * info. Enumerations go through name lists kept in the same order as their enum's values. Messages
 * also take a serial from a process-wide counter when constructed, and result codes map to Italian
 * texts for display.
 */
#include "MessengerItems.h"

#include "Messenger.h"

#include <atomic>

namespace vestrel {

using namespace store;
using namespace Qt::Literals::StringLiterals;

namespace {

const EnumNames& KindNames()
{
    // Listed in TMsgKind's order, so reordering only one of the two breaks the match between names
    // and values.
    static const EnumNames names = {"mkOneTime", "mkAllDays"};
    return names;
}

const EnumNames& StatoNames()
{
    // In TMsgStato's order, from msSent to msTemplate.
    static const EnumNames names = {"msSent", "msToSend", "msSending", "msError", "msTemplate"};
    return names;
}

quint64 nextSerial()
{
    // Atomic, so items made on different threads still get distinct numbers; the pre-increment
    // makes the first serial 1, so 0 is never handed out.
    static std::atomic<quint64> serial{0};
    return ++serial;
}

} // namespace

const ClassInfo& TUserItem::staticClassInfo()
{
    using T = TUserItem;
    static const ClassInfo info = ClassBuilder<T>("TUserItem", &TDataCollectionItem::staticClassInfo())
                                      .string("N", &T::N, &T::SetN)
                                      .string("D", &T::D, &T::SetD)
                                      .build();
    return info;
}

TUserItem* TUserItems::Find(const QString& name) const
{
    // Both sides are lower-cased, so "Anna" finds "anna"; the first match wins, and nullptr means
    // no match.
    const QString wanted = name.toLower();
    for (int i = 0; i < Count(); ++i)
        if ((*this)[i]->N().toLower() == wanted)
            return (*this)[i];
    return nullptr;
}

TUserItem* TUserItems::InsertSorted(const QString& name, const QString& description)
{
    const QString lower = name.toLower();
    // Defaults to the end when no name is greater. With "anna" and "carlo", inserting "Bruno"
    // stops at carlo, index 1; an equal name goes after the existing one because the test is
    // strict.
    int position = Count();
    for (int i = 0; i < Count(); ++i)
        if ((*this)[i]->N().toLower() > lower) {
            position = i;
            break;
        }
    // Add appends, so the new item is moved from the last index to the position found above.
    TUserItem* user = Add();
    Move(Count() - 1, position);
    user->SetN(name);
    user->SetD(description);
    return user;
}

const ClassInfo& TGroupItem::staticClassInfo()
{
    using T = TGroupItem;
    static const ClassInfo info = ClassBuilder<T>("TGroupItem", &TDataCollectionItem::staticClassInfo())
                                      .string("N", &T::N, &T::SetN)
                                      .string("D", &T::D, &T::SetD)
                                      .collection("U", qNonConstOverload<>(&T::U))
                                      .build();
    return info;
}

TGroupItem* TGroupItems::Find(const QString& name) const
{
    const QString wanted = name.toLower();
    for (int i = 0; i < Count(); ++i)
        if ((*this)[i]->N().toLower() == wanted)
            return (*this)[i];
    return nullptr;
}

// The serial is taken once, at construction, and stays with the item for its whole lifetime.
TMsgItem::TMsgItem() : m_serial(nextSerial()) {}

const ClassInfo& TMsgItem::staticClassInfo()
{
    using T = TMsgItem;
    static const ClassInfo info = ClassBuilder<T>("TMsgItem", &TDataCollectionItem::staticClassInfo())
                                      .enumeration("Kind", &T::Kind, &T::SetKind, KindNames())
                                      .integer("SentTimes", &T::SentTimes, &T::SetSentTimes)
                                      .string("Dest", &T::Dest, &T::SetDest)
                                      .string("Msg", &T::Msg, &T::SetMsg)
                                      .string("Signature", &T::Signature, &T::SetSignature)
                                      .integer("ErrorCode", &T::ErrorCode, &T::SetErrorCode)
                                      .floating("DataInvio", &T::DataInvio, &T::SetDataInvio)
                                      .floating("LastTemplate", &T::LastTemplate, &T::SetLastTemplate)
                                      .enumeration("Stato", &T::Stato, &T::SetStato, StatoNames())
                                      .boolean("ToGroup", &T::ToGroup, &T::SetToGroup)
                                      .build();
    return info;
}

QString PopupErrorText(qint32 code)
{
    switch (code) {
    case 5:
        return u"L'utente non ha il permesso per accedere alle informazioni richieste"_s;
    case 50:
        return u"Richiesta di rete non supportata"_s;
    case 87:
        return u"Il parametro specificato è errato"_s;
    case 2136:
        return u"Errore generale di rete"_s;
    case 2273:
        return u"Il nome dell'utente specificato non è stato trovato"_s;
    default:
        return {};
    }
}

} // namespace vestrel
