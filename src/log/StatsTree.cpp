/*
 * Builds the statistics tree in one forward pass over the log's records and answers lookups on it.
 * A new year, month or day node opens whenever a record's start falls on a different calendar day
 * than the previous record's. Every record's pulses, Lire, Euro and duration are added to the root
 * and to the current year, month and day nodes. Nodes live in one vector and refer to each other
 * by index, and each parent comes before its children, so index 0 is the root. The pass relies on
 * records in start order: a day met again after another day gets a second node.
 */
#include "StatsTree.h"

#include "DataUnits.h"

#include "common/DateFormat.h"

#include <climits>
#include <cmath>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

// Starts that are no date (a damaged file) count in the root only.
bool isDate(TDateTime t)
{
    // Both bounds are exclusive, and NaN or an infinity fails the finiteness test before the
    // comparisons.
    return std::isfinite(t) && t > -693594.0 && t < 2958466.0;
}

QString twoDigits(int n)
{
    // Keeps keys in the fixed "yyyy-mm-dd" form: 3 gives "03", 12 stays "12".
    return QString::number(n).rightJustified(2, u'0');
}

TDateTime lastDayOfMonth(int year, int month)
{
    // The day before the first of the next month; December wraps to January 1 of the next year, so
    // (2001, 12) gives 31 December 2001.
    return month == 12 ? EncodeDate(year + 1, 1, 1) - 1 : EncodeDate(year, month + 1, 1) - 1;
}

} // namespace

StatsTree StatsTree::Build(const TDataUnits& log)
{
    StatsTree tree;
    auto& nodes = tree.m_nodes;
    const TDataUnitsItems& units = log.Units();
    // The reserve is only a guess, a quarter of the record count plus 16; the vector still grows
    // past it as needed.
    nodes.reserve(std::size_t(units.Count() / 4 + 16));

    StatsNode root;
    root.Data.Level = 0;
    root.Data.Caption = u"Tutte le connessioni"_s;
    // RangeFrom -1 makes the root's list hold every record.
    root.Data.RangeFrom = -1;
    root.Text = u"Connessioni"_s;
    root.Key = u"all"_s;
    nodes.push_back(std::move(root));

    // Running state of the pass: the current year and month, and the indices of the nodes the
    // following records add to. dayNumber starts at LLONG_MIN so the first dated record always
    // opens a day.
    int year = -1, month = -1, dayNode = -1, yearNode = -1, monthNode = -1;
    qint64 dayNumber = LLONG_MIN;
    // Returns the new node's index. Indices are kept instead of references because push_back may
    // reallocate the vector, and add looks its node up afresh on each call for the same reason.
    const auto addChild = [&](int parent, StatsNode node) {
        node.Parent = parent;
        nodes.push_back(std::move(node));
        const int index = int(nodes.size()) - 1;
        nodes[std::size_t(parent)].Children.push_back(index);
        return index;
    };
    const auto add = [&](int index, const TDataUnitsItem& r, TDateTime duration) {
        TElementoData& d = nodes[std::size_t(index)].Data;
        d.Pulses += r.S();
        d.Lire += r.L();
        d.Euro += r.E();
        d.Duration += duration;
    };

    for (int i = 0, count = units.Count(); i < count; ++i) {
        const TDataUnitsItem& r = *units[i];
        const TDateTime start = r.I();
        const TDateTime duration = r.Duration();
        // Every record counts in the root, dated or not, before the date check can skip it.
        add(0, r, duration);
        if (!isDate(start))
            continue;
        // Flooring, not truncation, keeps a negative start on the day before zero: -0.5 gives -1.
        const qint64 day = qint64(std::floor(start));
        if (day != dayNumber) {
            const DateParts date = DecodeDate(double(day));
            // A new year resets month to -1, so that year's first month always gets a node, even
            // when it has the same number as the last month seen.
            if (date.year != year) {
                year = date.year;
                month = -1;
                StatsNode n;
                n.Data.Level = 1;
                n.Text = QString::number(year);
                n.Data.Caption = u"Connessioni dell'anno "_s + n.Text;
                // Year and month ranges start at the first record's start rather than at the first
                // of the period, and end at EndOfDay of their last calendar day.
                n.Data.RangeFrom = start;
                n.Data.RangeTo = EncodeDate(year, 12, 31) + EndOfDay;
                n.Key = n.Text;
                yearNode = addChild(0, std::move(n));
            }
            if (date.month != month) {
                month = date.month;
                StatsNode n;
                n.Data.Level = 2;
                n.Text = FormatDateTime(u"mmmm"_s, double(day));
                n.Data.Caption = u"Connessioni del mese di "_s + FormatDateTime(u"mmmm yyyy"_s, double(day));
                n.Data.RangeFrom = start;
                n.Data.RangeTo = lastDayOfMonth(year, month) + EndOfDay;
                n.Key = QString::number(year) + u'-' + twoDigits(month);
                monthNode = addChild(yearNode, std::move(n));
            }
            StatsNode n;
            n.Data.Level = 3;
            n.Text = FormatDateTime(u"d (dddd)"_s, double(day));
            n.Data.Caption = u"Connessioni del giorno "_s + FormatDateTime(u"dddd d mmmm yyyy"_s, double(day));
            // Day nodes start exactly at the day's midnight, which is the value FindDay compares
            // with.
            n.Data.RangeFrom = double(day);
            n.Data.RangeTo = double(day) + EndOfDay;
            n.Key = QString::number(year) + u'-' + twoDigits(month) + u'-' + twoDigits(date.day);
            dayNode = addChild(monthNode, std::move(n));
            dayNumber = day;
        }
        // Records on a day already open reach this point directly and add to the same three nodes.
        add(yearNode, r, duration);
        add(monthNode, r, duration);
        add(dayNode, r, duration);
    }
    return tree;
}

int StatsTree::FindKey(const QString& key) const
{
    for (std::size_t i = 0; i < m_nodes.size(); ++i)
        if (m_nodes[i].Key == key)
            return int(i);
    return -1;
}

int StatsTree::FindDay(TDateTime moment) const
{
    if (!isDate(moment))
        return -1;
    // Only level-3 nodes have RangeFrom set to a whole day number, so an exact comparison finds
    // them.
    const TDateTime day = std::floor(moment);
    for (std::size_t i = 0; i < m_nodes.size(); ++i)
        if (m_nodes[i].Data.Level == 3 && m_nodes[i].Data.RangeFrom == day)
            return int(i);
    return -1;
}

std::vector<int> StatsTree::Branch(int node) const
{
    std::vector<int> out;
    if (node < 0 || node >= Count())
        return out;
    std::vector<int> stack{node};
    while (!stack.empty()) {
        const int n = stack.back();
        stack.pop_back();
        out.push_back(n);
        const auto& children = m_nodes[std::size_t(n)].Children;
        // Children are pushed in reverse so the first child is popped first, giving pre-order: the
        // root, 2001, marzo, its days, then aprile and its days.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(*it);
    }
    return out;
}

} // namespace vestrel
