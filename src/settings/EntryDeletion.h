#pragma once

#include "SettingsPages.h"

#include <QString>
#include <QStringList>

namespace vestrel {

class TSettings;

struct EntryDeletionResult {
    bool Deleted = false;
    // The refusal, when not deleted.
    QString Warning;
    // The root to expand and select after the tree is rebuilt.
    NodeKind Root = NodeKind::RasRoot;
};

// "Elimina" on an entry node. Refused for the entry being counted (its Nome is the live status's
// entry name) and for a dial-up entry still in the phonebook; otherwise the entry is destroyed.
EntryDeletionResult DeleteEntryNode(TSettings& settings, TEntryItem& entry, const QString& currentEntryName,
                                    const QStringList& phonebook);

} // namespace vestrel
