/*
 * Builds the signature appended to each new popup message and hooks it to the messenger's signal
 * that asks for one. The profile is read through a callback on every signal, so later profile
 * changes apply.
 */
#include "MessengerSignature.h"

#include "Messenger.h"

#include "common/StringHelpers.h"
#include "config/ProfileItem.h"
#include "tariff/Agenda.h"

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

QString PopupSignature(const TProfileItem* profile, TAgenda* agenda)
{
    QString signature;
    if (!profile)
        return signature;
    if (profile->AttachMurphy() && agenda) {
        // A calendar without laws signs without one.
        try {
            signature += u"\r\n"_s + agenda->RandomMurphy();
        } catch (const std::exception&) {
        }
    }
    if (!TrimBlanks(profile->Signature()).isEmpty())
        signature += u"\r\n"_s + profile->Signature();
    return signature;
}

void SignPopupMessages(TMessenger& messenger, std::function<const TProfileItem*()> profile, TAgenda* agenda)
{
    // Direct connection, so the slot fills the emitter's QString reference before the signal
    // returns.
    QObject::connect(&messenger, &TMessenger::OnAddSignature, &messenger,
                     [profile = std::move(profile), agenda](QString& signature) {
                         // An empty profile callback gives a null profile and so an empty
                         // signature.
                         signature = PopupSignature(profile ? profile() : nullptr, agenda);
                     }, Qt::DirectConnection);
}

} // namespace vestrel
