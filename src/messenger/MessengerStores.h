#pragma once

namespace vestrel {

// Makes the messenger's store class known to the store registry (vestrel-cli resave).
void RegisterMessengerStores();

} // namespace vestrel
