#pragma once

#include "StatsTree.h"

#include <QString>

#include <optional>
#include <vector>

namespace vestrel {

class TDataUnits;

// The value axis ("Asse X") and the grouping ("Asse Y") of the statistics chart, numbered as the
// window stores them.
enum class ChartValue { Lire = 0, Euro = 1, Time = 2, Pulses = 3 };
enum class ChartGrouping { Types = 0, Connections = 1, Days = 2, Months = 3, Years = 4 };

// A colour as the program stores it: 0x00BBGGRR.
using ChartColor = qint32;
inline constexpr ChartColor ChartSilver = 0xC0C0C0;

struct ChartBar {
    TDateTime Start = 0;   // the group's first start
    QString Name;          // the group's connection name
    double Value = 0;
    std::optional<ChartColor> Color; // none: the chart's automatic colour
};

// The bars of one chart drawing: the results of the grouping's query over the period, first
// result on top. With no result, the single bar "nessuna" of value 0 in silver.
struct ChartData {
    ChartValue Value = ChartValue::Lire;
    ChartGrouping Grouping = ChartGrouping::Days;
    QString Title;
    std::vector<ChartBar> Bars;
    bool Empty = true;
    double MaxValue = 0;
    // The totals of the results, captioned "Periodo dal … al …".
    TElementoData Totals;

    int Count() const { return int(Bars.size()); }
    // Made on demand: a chart of every connection has one bar per record.
    QString Label(int bar) const;
    QString Mark(int bar) const;
    // The text of a value on the value axis.
    QString ValueText(double value) const;
};

// Runs the query of the grouping over [DateOf(from), to's day at 23:59:59.999] and makes its bars.
ChartData BuildChartData(const TDataUnits& log, ChartValue value, ChartGrouping grouping,
                         TDateTime from, TDateTime to);

// "Costo in £ire per giorno", …
QString ChartTitle(ChartValue value, ChartGrouping grouping);
// The colour of a month (1..12) in the charts.
ChartColor MonthColor(int month);

} // namespace vestrel
