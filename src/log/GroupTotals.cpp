/*
 * Builds the totals of the log's grouped views. It takes the groups from the matching TDataUnits
 * sum and copies their label, pulses, Lire and start. It then walks the same records again through
 * SelectRange to count them and add up their whole seconds. Date groups are matched as runs of
 * equal period in record order; connection groups are matched by lowercased name.
 */
#include "GroupTotals.h"

#include "DataUnits.h"

#include "common/DateFormat.h"

#include <QHash>

#include <cmath>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

qint64 wholeSeconds(TDateTime span)
{
    // Rounded to the millisecond, then truncated to seconds: half a day gives 43,200,000 ms, so
    // 43200. A NaN, infinite or huge span counts as 0, which keeps the cast within qint64.
    const double ms = std::round(std::fabs(span) * double(MSecsPerDay));
    return std::isfinite(ms) && ms < 9.0e15 ? qint64(ms) / 1000 : 0;
}

QString periodOf(GroupBy by, TDateTime start)
{
    // A start outside the formattable date range has no period.
    if (!std::isfinite(start) || std::fabs(start) > 2958465.0)
        return {};
    switch (by) {
    case GroupBy::Day: return FormatDateTime(u"yyyy-mm-dd"_s, start);
    case GroupBy::Month: return FormatDateTime(u"yyyy-mm"_s, start);
    case GroupBy::Year: return FormatDateTime(u"yyyy"_s, start);
    case GroupBy::Connection: return {};
    }
    return {};
}

} // namespace

std::vector<GroupTotal> GroupTotals(const TDataUnits& log, GroupBy by, TDateTime upper, TDateTime lower)
{
    TDataUnitsItems groups;
    switch (by) {
    case GroupBy::Day: log.SumByDay(groups, upper, lower); break;
    case GroupBy::Month: log.SumByMonth(groups, upper, lower); break;
    case GroupBy::Year: log.SumByYear(groups, upper, lower); break;
    case GroupBy::Connection: log.SumByConnection(groups, upper, lower); break;
    }
    std::vector<GroupTotal> out(std::size_t(groups.Count()));
    QHash<QString, int> byName;
    for (int i = 0; i < groups.Count(); ++i) {
        const TDataUnitsItem& g = *groups[i];
        GroupTotal& t = out[std::size_t(i)];
        t.Period = by == GroupBy::Connection ? g.N() : periodOf(by, g.I());
        t.Pulses = g.S();
        t.Lire = g.L();
        t.Start = g.I();
        if (by == GroupBy::Connection)
            byName.insert(g.N().toLower(), i);
    }

    // The same records as the query, to count them: a group of days, months or years is a run of
    // records with the same period; a connection group is found by its name.
    TDataUnitsItems records;
    // SelectRange means "every record" with -1, while the sums use 0, so a lower bound of 0 is
    // translated.
    log.SelectRange(records, upper, lower == 0 ? -1 : lower);
    int group = -1;
    QString period;
    for (int i = 0; i < records.Count(); ++i) {
        const TDataUnitsItem& r = *records[i];
        if (by == GroupBy::Connection) {
            group = byName.value(r.N().toLower(), -1);
        } else {
            const QString p = periodOf(by, r.I());
            // A record with no period always opens a group of its own.
            if (group < 0 || p != period || p.isEmpty()) {
                ++group;
                period = p;
            }
        }
        // Records whose group index runs past the groups, or whose name has no group, are not
        // counted.
        if (group < 0 || group >= int(out.size()))
            continue;
        out[std::size_t(group)].Count += 1;
        out[std::size_t(group)].Seconds += wholeSeconds(r.Duration());
    }
    return out;
}

} // namespace vestrel
