#pragma once

#include "common/DateTime.h"

#include <QString>

namespace vestrel::cli {

// "AAAA-MM-GG" or "AAAA-MM-GG hh:mm[:ss]"; a date alone is its first or, as an upper bound, its
// last moment. Raises VestrelError for anything else.
TDateTime ParseDateBound(const QString& text, bool upper);

// A moment given on the command line: "AAAA-MM-GG hh:mm[:ss]" or "gg/mm/aaaa hh:nn[:ss]".
TDateTime ParseMoment(const QString& text);

} // namespace vestrel::cli
