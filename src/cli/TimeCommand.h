#pragma once

namespace vestrel::cli {

// "time": one check of the network time, its notices and question on the console.
void RegisterTimeCommand();

} // namespace vestrel::cli
