/*
 * Registers a factory that makes an empty TMessenger under the store name "TMessenger".
 */
#include "MessengerStores.h"

#include "Messenger.h"

#include "store/StoreRegistry.h"

namespace vestrel {

void RegisterMessengerStores()
{
    store::StoreRegistry::Register("TMessenger", [] { return std::make_unique<TMessenger>(); });
}

} // namespace vestrel
