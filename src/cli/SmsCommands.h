#pragma once

namespace vestrel::cli {

// vestrel-cli sms …: messages, contacts, gateways and their logins, and sending.
void RegisterSmsCommands();

} // namespace vestrel::cli
