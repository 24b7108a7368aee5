/*
 * Makes the skin store class TDataSkins creatable by the store registry under the name
 * "TDataSkins".
 */
#include "SkinStores.h"

#include "DataSkins.h"

#include "store/StoreRegistry.h"

namespace vestrel {

void RegisterSkinStores()
{
    store::StoreRegistry::Register("TDataSkins", [] { return std::make_unique<TDataSkins>(); });
}

} // namespace vestrel
