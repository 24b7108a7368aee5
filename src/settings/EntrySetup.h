#pragma once

#include <QString>

namespace vestrel {

class TEntryItem;
class TProfileItem;
class TSettings;

// The three disconnection values of the dial-up dialogs; the duration in whole seconds.
struct DisconnectValues {
    bool AutoDisconnect = false;
    qint32 TimeOutConnection = 0;
    bool AskDisconnect = false;
};

// "Impostazioni delle connessioni": the profile's values for every dial-up connection.
DisconnectValues LoadRasEntries(const TProfileItem& profile);
void StoreRasEntries(TProfileItem& profile, const DisconnectValues& values);

// "Impostazioni della connessione": one entry.
struct EntryValues {
    DisconnectValues Disconnect;
    QString RetryText;
    QString DialText;
};
EntryValues LoadEntry(const TEntryItem& entry);
// Empty when valid; else the warning naming the first field that failed ("Richiamata su
// occupato", 0..99, then "Tempo per la selezione", 0..100).
QString ValidateEntry(const EntryValues& values);
void StoreEntry(TEntryItem& entry, const EntryValues& values);
// Only a dial-up entry has disconnection and retry values to edit.
bool EntryHasDialUpValues(const TEntryItem& entry);

// "Impostazioni rilevazione TAPI".
struct TapiValues {
    bool AskRespondingCall = false;
    QString DialText;
};
TapiValues LoadTapi(const TSettings& settings);
QString ValidateTapi(const TapiValues& values);
void StoreTapi(TSettings& settings, const TapiValues& values);

} // namespace vestrel
