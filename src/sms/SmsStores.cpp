/*
 * Builds and links the three SMS stores, and on destruction detaches the messages from the
 * gateways. It also registers a factory for each store type by class name.
 */
#include "SmsStores.h"

#include "config/Settings.h"
#include "store/StoreRegistry.h"

namespace vestrel {

SmsStores::SmsStores(TSettings* settings)
{
    m_phoneBook.SetSmsData(&m_sms);
    m_sms.SetDispatcher(&m_gateWays);
    m_gateWays.SetSmsData(&m_sms);
    // Without a settings store, the gateways get no credentials.
    m_gateWays.SetCredentials(settings ? &settings->GateWayCredentials() : nullptr);
}

SmsStores::~SmsStores()
{
    // The gateways' requests end before the messages go, silently.
    m_gateWays.SetSmsData(nullptr);
}

void RegisterSmsStores()
{
    store::StoreRegistry::Register("TGateWayData", [] { return std::make_unique<TGateWayData>(); });
    store::StoreRegistry::Register("TSmsData", [] { return std::make_unique<TSmsData>(); });
    store::StoreRegistry::Register("TPhoneBookData", [] { return std::make_unique<TPhoneBookData>(); });
}

} // namespace vestrel
