/*
 * Turns the log's grouped queries into the bars, labels and totals of the statistics chart.
 * BuildChartData picks the query for the grouping over a day-aligned period. It fills one bar per
 * result with the chosen value, colours bars by their start month for the date-based groupings,
 * and sums every result into Totals. A period with no results gets a single placeholder bar.
 * ChartData's Label, Mark and ValueText format the bars on demand, using the Grouping and Value
 * fixed at build time.
 */
#include "StatsChart.h"

#include "DataUnits.h"

#include "common/DateFormat.h"
#include "common/Formats.h"

#include <algorithm>
#include <cmath>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

// clInfoBk is a system colour; the usual pale yellow of tooltips stands for it.
constexpr ChartColor MonthColors[12] = {
    0xFFFFFF, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0x0000FF,
    0x800080, 0x008000, 0x00FF00, 0x808000, 0xE1FFFF, 0x000080,
};

// Starts failing this test get no month colour, so DecodeDate is never given them.
bool isDate(TDateTime t)
{
    return std::isfinite(t) && t > -693594.0 && t < 2958466.0;
}

} // namespace

ChartColor MonthColor(int month)
{
    // Months outside 1..12 fall back to silver rather than reading past the table.
    return month >= 1 && month <= 12 ? MonthColors[month - 1] : ChartSilver;
}

QString ChartTitle(ChartValue value, ChartGrouping grouping)
{
    // Both tables are indexed by the enum values, so their order must follow ChartValue and
    // ChartGrouping. Each value text ends with the space before the grouping.
    static const char16_t* const values[] = {u"Costo in £ire ", u"Costo in €uro ", u"Tempo di collegamento ",
                                              u"Scatti del collegamento "};
    static const char16_t* const groups[] = {u"per tipo di connessione", u"per connessione", u"per giorno",
                                              u"per mese", u"per anno"};
    return QString::fromUtf16(values[int(value)]) + QString::fromUtf16(groups[int(grouping)]);
}

ChartData BuildChartData(const TDataUnits& log, ChartValue value, ChartGrouping grouping,
                         TDateTime from, TDateTime to)
{
    ChartData chart;
    chart.Value = value;
    chart.Grouping = grouping;
    chart.Title = ChartTitle(value, grouping);

    // A lower bound of 0 (or -1) would mean "every record" to the queries.
    TDateTime lower = std::floor(from);
    // Adding half a millisecond keeps the bound away from those values while staying within the
    // day's first millisecond. For example, from = 0.7 floors to 0 and becomes 0 plus half a
    // millisecond.
    if (lower == 0 || lower == -1)
        lower += OneMillisecond / 2;
    // The upper bound is the last moment of to's day: to = 36000.4 gives 36000 + EndOfDay.
    const TDateTime upper = std::floor(to) + EndOfDay;

    TDataUnitsItems results;
    switch (grouping) {
    // Every query takes the upper bound before the lower.
    case ChartGrouping::Types: log.SumByConnection(results, upper, lower); break;
    case ChartGrouping::Connections: log.SelectRange(results, upper, lower); break;
    case ChartGrouping::Days: log.SumByDay(results, upper, lower); break;
    case ChartGrouping::Months: log.SumByMonth(results, upper, lower); break;
    case ChartGrouping::Years: log.SumByYear(results, upper, lower); break;
    }

    TElementoData& totals = chart.Totals;
    // The caption shows from and to as given, while RangeFrom and RangeTo hold the adjusted
    // bounds.
    totals.Caption = u"Periodo dal "_s + FormatDateTime(u"d mmmm yyyy"_s, from) + u" al "_s
                     + FormatDateTime(u"d mmmm yyyy"_s, to);
    totals.RangeFrom = lower;
    totals.RangeTo = upper;

    const int count = results.Count();
    chart.Bars.resize(std::size_t(count));
    // Month colours apply only to groupings whose bars each stand for a date; types and years keep
    // the automatic colour.
    const bool monthColours = grouping == ChartGrouping::Connections || grouping == ChartGrouping::Days
                              || grouping == ChartGrouping::Months;
    for (int i = 0; i < count; ++i) {
        const TDataUnitsItem& r = *results[i];
        ChartBar& bar = chart.Bars[std::size_t(i)];
        bar.Start = r.I();
        bar.Name = r.N();
        switch (value) {
        // Lire are truncated toward zero for the bar, so 1234.9 gives 1234, while Totals add the
        // exact amount.
        case ChartValue::Lire: bar.Value = std::trunc(r.L()); break;
        case ChartValue::Euro: bar.Value = r.E(); break;
        case ChartValue::Time: bar.Value = r.Duration(); break;
        case ChartValue::Pulses: bar.Value = r.S(); break;
        }
        if (monthColours && isDate(r.I()))
            bar.Color = MonthColor(DecodeDate(r.I()).month);
        // MaxValue starts at 0, so it stays 0 when every value is negative.
        chart.MaxValue = std::max(chart.MaxValue, bar.Value);
        totals.Pulses += r.S();
        totals.Lire += r.L();
        totals.Euro += r.E();
        totals.Duration += r.Duration();
    }
    chart.Empty = count == 0;
    // The placeholder keeps one bar to draw, and Label returns its name instead of formatting a
    // zero start.
    if (chart.Empty) {
        ChartBar none;
        none.Name = u"nessuna"_s;
        none.Color = ChartSilver;
        chart.Bars.push_back(none);
    }
    return chart;
}

QString ChartData::Label(int index) const
{
    const ChartBar& bar = Bars.at(std::size_t(index));
    if (Empty)
        return bar.Name;
    switch (Grouping) {
    case ChartGrouping::Types: return bar.Name.trimmed().isEmpty() ? u"<sconosciuta>"_s : bar.Name;
    case ChartGrouping::Connections: return FormatDateTime(u"ddd d mmm yyyy hh:nn:ss"_s, bar.Start);
    case ChartGrouping::Days: return FormatDateTime(u"ddd d mmm yyyy"_s, bar.Start);
    case ChartGrouping::Months: return FormatDateTime(u"mmmm yyyy"_s, bar.Start);
    case ChartGrouping::Years: return FormatDateTime(u"yyyy"_s, bar.Start);
    }
    // Reached only for a grouping value outside the enum.
    return {};
}

QString ChartData::ValueText(double value) const
{
    switch (Value) {
    case ChartValue::Lire: return FormatLire(value);
    case ChartValue::Euro: return FormatEuro(value);
    case ChartValue::Time: return FormatDuration(value);
    // Pulses are truncated to a whole number.
    case ChartValue::Pulses: return QString::number(qint64(value));
    }
    return {};
}

QString ChartData::Mark(int index) const
{
    // at() throws for an index outside the bars.
    return ValueText(Bars.at(std::size_t(index)).Value);
}

} // namespace vestrel
