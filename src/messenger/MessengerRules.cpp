/*
 * Turns what the popup dialogs collect into message data and group saves, throwing a VestrelError
 * with the dialog's text when an input is refused. ScheduledPopup and ImmediatePopup both run the
 * compose check first, and StorePopup then queues their result. Group names are checked against
 * the messenger before a new group and its members are added.
 */
#include "MessengerRules.h"

#include "Messenger.h"

#include "common/StringHelpers.h"
#include "common/VestrelError.h"

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

void CheckPopupCompose(const QString& dest, const QString& text)
{
    // Blank means empty after TrimBlanks, so a recipient of only spaces is refused too.
    if (TrimBlanks(dest).isEmpty())
        throw VestrelError(u"Se metti un destinatario... magari!"_s);
    if (TrimBlanks(text).isEmpty())
        throw VestrelError(u"Se non è troppo disturbo compila il messaggino... magari!"_s);
}

TMsgData ScheduledPopup(const QString& dest, const QString& text, bool toGroup, TDateTime chosen, bool everyDay,
                        TDateTime now)
{
    CheckPopupCompose(dest, text);
    TMsgData data;
    data.ToGroup = toGroup;
    data.Dest = TrimBlanks(dest);
    data.Msg = text;
    if (everyDay) {
        const TDateTime at = TimeOf(chosen);
        data.Kind = mkAllDays;
        data.Stato = msTemplate;
        data.LastTemplate = 0;
        // Next occurrence of the chosen time: at 10:00, a choice of 09:00 gives tomorrow at 09:00
        // and 11:00 gives today; an equal time goes to tomorrow.
        data.DataInvio = DateOf(now) + (TimeOf(now) < at ? 0 : 1) + at;
        return data;
    }
    // A chosen moment equal to now is refused as well.
    if (!(chosen > now))
        throw VestrelError(u"Impossibile inviare il messaggio... l'orario di invio è già trascorso!"_s);
    data.Kind = mkOneTime;
    data.Stato = msToSend;
    data.DataInvio = chosen;
    return data;
}

TMsgData ImmediatePopup(const QString& dest, const QString& text, bool toGroup, TDateTime now)
{
    CheckPopupCompose(dest, text);
    return TMsgData{mkOneTime, toGroup, TrimBlanks(dest), text, now, 0, msToSend};
}

void StorePopup(TMessenger& messenger, const TMsgData& data)
{
    if (data.ToGroup)
        messenger.QueueToGroup(data);
    else
        messenger.QueueMessage(data);
    if (data.Stato == msTemplate)
        messenger.CheckTemplates();
}

void CheckGroupName(const TMessenger& messenger, const QString& name, const TGroupItem* editing)
{
    const TGroupItem* other = messenger.FindGroup(TrimBlanks(name));
    // Finding the group being edited is allowed, so a group may keep its own name.
    if (other && other != editing)
        throw VestrelError(u"I dati non sono corretti!\r\rIl gruppo "_s + TrimBlanks(name) + u" è già presente!"_s);
}

TGroupItem* SaveNewGroup(TMessenger& messenger, const QString& name, const QString& description,
                         const QStringList& members)
{
    CheckGroupName(messenger, name, nullptr);
    const QString trimmed = TrimBlanks(name);
    TGroupItem* group = messenger.FindOrAddGroup(trimmed, TrimBlanks(description));
    // Blank entries are skipped, and each name is trimmed before it is added.
    for (const QString& member : members)
        if (!TrimBlanks(member).isEmpty())
            messenger.AddUserToGroup(TrimBlanks(member), trimmed);
    return group;
}

} // namespace vestrel
