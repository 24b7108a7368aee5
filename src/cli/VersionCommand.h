#pragma once

namespace vestrel::cli {

// "check-version": the manual check for announcements and newer versions, results on the console.
void RegisterVersionCommand();

} // namespace vestrel::cli
