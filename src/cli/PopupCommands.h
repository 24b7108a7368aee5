#pragma once

namespace vestrel::cli {

// vestrel-cli popup send | users | groups | messages: the LAN popup messenger.
void RegisterPopupCommands();

} // namespace vestrel::cli
