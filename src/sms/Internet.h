#pragma once

#include <QString>

namespace vestrel {

// The machine is on the Internet, as the operating system sees it.
bool IsOnline();

// True while a connection is being counted (`counting`: the live status counts one), or when
// the machine is online; otherwise, with a prompt, the user is asked whether to try anyway.
bool CheckInternet(const QString& prompt, bool counting);

} // namespace vestrel
