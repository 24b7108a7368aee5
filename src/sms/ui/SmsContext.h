#pragma once

#include <QString>

#include <functional>

namespace vestrel {

class SmsStores;
class TGateWayItem;
class TProfileItem;

// What the SMS windows need from the program: the stores, the current profile (last gateway,
// typing sounds), whether a connection is being counted, and the main window's queue timer.
struct SmsContext {
    SmsStores* Stores = nullptr;
    std::function<TProfileItem*()> Profile;
    std::function<bool()> Counting;
    std::function<void()> StopTimerSms;
    // The hooks below default to the program's own windows (see FillDefaultHooks); tests
    // replace them.
    // Opens a help page by topic (the page for sending without any gateway is "78").
    std::function<void(const QString&)> OpenHelp;
    // Opens the gateway editor on a gateway, or on a new one (nullptr).
    std::function<void(TGateWayItem*)> EditGateway;
    // Asks the login of a gateway that has none (the credentials dialog).
    std::function<void(TGateWayItem*)> EditCredentials;
};

// Gives every hook left empty its window: the help pages, the gateway editor, the credentials
// dialog, each over the active window.
void FillDefaultHooks(SmsContext& context);

class TSmsMsgItem;

// Sends one message now: it becomes "Da inviare" and, when the Internet is there, goes to its
// gateway (the main window's queue timer stops); otherwise it stays queued.
void SendNow(const SmsContext& context, TSmsMsgItem* message);

} // namespace vestrel
