#pragma once

#include "CliCommands.h"

#include <QSet>
#include <QString>

namespace vestrel {
class SmsStores;
class TSmsMsgItem;
} // namespace vestrel

namespace vestrel::cli {

// "39 338 1234567": international prefix, operator prefix and number, digits only, the prefixes
// without their leading zeros.
struct SmsNumber {
    QString q, r, p;
};
// Raises an Italian error for a number that is not of that form.
SmsNumber ParseSmsNumber(const QString& text);

// A contact by name, or a bare number (the contact of the phone book with that number, if any).
struct SmsRecipient {
    QString name;
    SmsNumber number;
    bool byName = true;
    static SmsRecipient Contact(const QString& name) { return {name, {}, true}; }
    static SmsRecipient Number(const SmsNumber& number) { return {{}, number, false}; }
};

// Sends as the SMS windows do, then waits for every outcome: each is printed as the main window's
// notice ("Inviato: … a …", "Errore … nell'invio di: … a …"). The exit code is 0 only when every
// message of the command was sent.
class SmsSending {
public:
    SmsSending(SmsStores& stores, CliIO& io);
    ~SmsSending();
    SmsSending(const SmsSending&) = delete;
    SmsSending& operator=(const SmsSending&) = delete;

    // The compose dialog's checks, FindOrAddMessage with G = the gateway, then queued or sent now.
    int Compose(const QString& gateway, const SmsRecipient& recipient, const QString& text, bool queueOnly);
    // "Invia adesso i messaggi "Da inviare"".
    int SendQueued();

private:
    bool internetFor(const QList<TSmsMsgItem*>& messages, const QString& prompt) const;
    int waitForOutcomes();

    SmsStores& m_stores;
    CliIO& m_io;
    QSet<quint64> m_waiting;
    int m_failed = 0;
};

} // namespace vestrel::cli
