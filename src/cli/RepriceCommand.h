#pragma once

namespace vestrel::cli {

// reprice [--from AAAA-MM-GG] [--to AAAA-MM-GG] [--json]
void RegisterRepriceCommand();

} // namespace vestrel::cli
