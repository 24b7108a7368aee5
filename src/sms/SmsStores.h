#pragma once

#include "GateWay.h"
#include "PhoneBook.h"
#include "SmsData.h"

#include <QString>

namespace vestrel {

class TSettings;

// The three SMS stores of a process, linked as the program needs them: the phone book knows the
// messages, the messages know their dispatcher, the gateways know the messages and the saved
// logins of the settings store.
class SmsStores {
public:
    explicit SmsStores(TSettings* settings);
    ~SmsStores();
    SmsStores(const SmsStores&) = delete;
    SmsStores& operator=(const SmsStores&) = delete;

    TGateWayData& GateWays() { return m_gateWays; }
    TSmsData& Sms() { return m_sms; }
    TPhoneBookData& PhoneBook() { return m_phoneBook; }

private:
    // Declared so that the gateways go last: no answer can reach a message store that is gone.
    TGateWayData m_gateWays;
    TSmsData m_sms;
    TPhoneBookData m_phoneBook;
};

// Makes the SMS stores known to the store registry (vestrel-cli resave).
void RegisterSmsStores();

} // namespace vestrel
