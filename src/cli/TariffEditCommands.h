#pragma once

namespace vestrel::cli {

// tariff new | paint | set | show | delete: tariffs made and changed without a window, through
// the editor's own rules.
void RegisterTariffEditCommands();

} // namespace vestrel::cli
