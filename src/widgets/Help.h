#pragma once

#include <QString>

namespace vestrel {

// Opens the help page of a topic ("index", "setup", "78" …) in the desktop's browser. A page that
// cannot be had or opened is said in a warning box; false then.
bool OpenHelp(const QString& topic);

} // namespace vestrel
