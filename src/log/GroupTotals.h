#pragma once

#include "common/DateTime.h"

#include <QString>

#include <vector>

namespace vestrel {

class TDataUnits;

enum class GroupBy { Day, Month, Year, Connection };

// One group of the log's grouped sums, with the number of its records.
struct GroupTotal {
    QString Period; // "yyyy-mm-dd", "yyyy-mm", "yyyy", or the connection name
    int Count = 0;
    qint64 Pulses = 0;
    double Lire = 0;
    qint64 Seconds = 0;
    TDateTime Start = 0; // the group's first start
};

// The groups of SumByDay, SumByMonth, SumByYear or SumByConnection over [lower, upper] (a lower
// bound of 0: every record), each with its record count and its whole seconds (the sum of each
// record's whole seconds).
std::vector<GroupTotal> GroupTotals(const TDataUnits& log, GroupBy by, TDateTime upper, TDateTime lower);

} // namespace vestrel
