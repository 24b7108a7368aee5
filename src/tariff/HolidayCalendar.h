#pragma once

#include "common/DateTime.h"

namespace vestrel {

// Tells the cost engine whether a day is a holiday. The calendar store implements it; the tariff
// store prices with the default, which knows the fixed national holidays and Easter Monday,
// until it is given one.
class HolidayCalendar {
public:
    virtual ~HolidayCalendar() = default;
    virtual bool IsFesta(TDateTime date) const = 0;

    // The built-in calendar of national holidays.
    static const HolidayCalendar& defaultCalendar();
};

} // namespace vestrel
