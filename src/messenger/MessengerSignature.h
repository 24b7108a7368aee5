#pragma once

#include <QString>

#include <functional>

namespace vestrel {

class TAgenda;
class TMessenger;
class TProfileItem;

// The signature of a new popup message under the profile: with AttachMurphy, CR LF and a law
// drawn from the calendar; then, when the profile's Signature is not blank, CR LF and it. The
// sent text is the message followed by this, so the signature starts on a line of its own.
QString PopupSignature(const TProfileItem* profile, TAgenda* agenda);

// Signs every message the messenger queues from now on, under the profile current at that time.
void SignPopupMessages(TMessenger& messenger, std::function<const TProfileItem*()> profile, TAgenda* agenda);

} // namespace vestrel
