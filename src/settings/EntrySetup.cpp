/*
 * Moves the values of the dial-up and telephone-line dialogs between the stored items and editable
 * structs. Number fields travel as text: Load formats them, Validate checks their range, and Store
 * parses them with toInt. Because toInt yields 0 on text that does not parse, a value that has not
 * been validated can be stored as 0.
 */
#include "EntrySetup.h"

#include "config/Settings.h"

#include <optional>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

// Both bounds are inclusive. Text that does not parse, or a number outside the bounds, gives
// nullopt: "100" passes for 0..100, while "-1" and "abc" fail.
std::optional<qint32> numberIn(const QString& text, qint32 low, qint32 high)
{
    bool ok = false;
    const qint32 n = text.toInt(&ok);
    if (!ok || n < low || n > high)
        return std::nullopt;
    return n;
}

QString fieldFault(const QString& caption)
{
    // The caption ends the message, for example "...Controllare il campo Tempo per la selezione".
    return u"I dati non sono corretti \r\rControllare il campo "_s + caption;
}

} // namespace

DisconnectValues LoadRasEntries(const TProfileItem& profile)
{
    return {profile.AutoDisconnect(), profile.TimeOutConnection(), profile.AskDisconnect()};
}

void StoreRasEntries(TProfileItem& profile, const DisconnectValues& v)
{
    profile.SetAutoDisconnect(v.AutoDisconnect);
    profile.SetTimeOutConnection(v.TimeOutConnection);
    profile.SetAskDisconnect(v.AskDisconnect);
}

EntryValues LoadEntry(const TEntryItem& entry)
{
    return {{entry.AutoDisconnect(), entry.TimeOutConnection(), entry.AskDisconnect()},
            QString::number(entry.RetryTime()),
            QString::number(entry.DialTime())};
}

QString ValidateEntry(const EntryValues& v)
{
    // The retry field is checked first, so when both fields are wrong only it is named.
    if (!numberIn(v.RetryText, 0, 99))
        return fieldFault(u"Richiamata su occupato"_s);
    if (!numberIn(v.DialText, 0, 100))
        return fieldFault(u"Tempo per la selezione"_s);
    return {};
}

void StoreEntry(TEntryItem& entry, const EntryValues& v)
{
    entry.SetAutoDisconnect(v.Disconnect.AutoDisconnect);
    entry.SetTimeOutConnection(v.Disconnect.TimeOutConnection);
    entry.SetAskDisconnect(v.Disconnect.AskDisconnect);
    // toInt gives the same numbers that Validate accepted.
    entry.SetRetryTime(v.RetryText.toInt());
    entry.SetDialTime(v.DialText.toInt());
}

bool EntryHasDialUpValues(const TEntryItem& entry)
{
    return entry.Kind() == keRAS;
}

TapiValues LoadTapi(const TSettings& settings)
{
    return {settings.AskRespondingCall(), QString::number(settings.DialTimeTAPI())};
}

QString ValidateTapi(const TapiValues& v)
{
    if (!numberIn(v.DialText, 0, 100))
        return fieldFault(u"Tempo per la selezione"_s);
    return {};
}

void StoreTapi(TSettings& settings, const TapiValues& v)
{
    settings.SetAskRespondingCall(v.AskRespondingCall);
    settings.SetDialTimeTAPI(v.DialText.toInt());
}

} // namespace vestrel
