#pragma once

namespace vestrel {

// Registers the skin store class for decoding by class name.
void RegisterSkinStores();

} // namespace vestrel
