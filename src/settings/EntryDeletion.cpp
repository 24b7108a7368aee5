/*
 * Decides whether an entry node may be deleted and, if so, removes the entry from the settings'
 * entry collection.
 */
#include "EntryDeletion.h"

#include "config/Settings.h"

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

EntryDeletionResult DeleteEntryNode(TSettings& settings, TEntryItem& entry, const QString& currentEntryName,
                                    const QStringList& phonebook)
{
    EntryDeletionResult result;
    const QString nome = entry.Nome();
    const bool dialUp = entry.Kind() == keRAS;
    // Root is set before any check, so the caller knows which root to reselect whether the
    // deletion happens or not.
    result.Root = dialUp ? NodeKind::RasRoot : NodeKind::PhoneRoot;
    if (nome == currentEntryName) {
        result.Warning = u"Impossibile eliminare la connessione «"_s + nome + u"» perché in uso!"_s;
        return result;
    }
    // Both this check and the one above compare names exactly, with case.
    if (dialUp && phonebook.contains(nome)) {
        result.Warning = u"Per eliminare la connessione «"_s + nome + u"» bisogna cancellarla prima dalla rubrica RAS!"_s;
        return result;
    }
    settings.Entrys().Remove(&entry);
    result.Deleted = true;
    return result;
}

} // namespace vestrel
