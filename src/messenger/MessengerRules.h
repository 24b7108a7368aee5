#pragma once

#include "MessengerItems.h"

#include <QList>
#include <QString>

namespace vestrel {

class TMessenger;

// The rules of the popup dialogs, without widgets. Each raises a VestrelError with the text the
// dialog shows.

// The compose dialog: a recipient and a text are required.
void CheckPopupCompose(const QString& dest, const QString& text);

// The scheduling dialog ("Programma l'invio del messaggio"): with `everyDay` a template whose
// DataInvio is the next occurrence of `chosen`'s time of day (today while it is still ahead,
// else tomorrow); otherwise a one-time message at `chosen`, refused when it is not in the future.
TMsgData ScheduledPopup(const QString& dest, const QString& text, bool toGroup, TDateTime chosen, bool everyDay,
                        TDateTime now);
// The immediate send: a one-time message due now.
TMsgData ImmediatePopup(const QString& dest, const QString& text, bool toGroup, TDateTime now);

// Stores what a dialog made: to the group or the user, and a template's message for today at
// once when its time is still ahead.
void StorePopup(TMessenger& messenger, const TMsgData& data);

// The group dialog: a name that another group has already (without regard to case) is refused.
void CheckGroupName(const TMessenger& messenger, const QString& name, const TGroupItem* editing);
// A new group with its members, as the group dialog saves it.
TGroupItem* SaveNewGroup(TMessenger& messenger, const QString& name, const QString& description,
                         const QStringList& members);

} // namespace vestrel
