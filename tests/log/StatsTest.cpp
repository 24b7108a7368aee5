// The statistics over the log: the tree of years, months and days, the chart's bars, the status
// texts, records typed by hand and the grouped totals.

#include "LogFixtures.h"

#include "common/Locale.h"
#include "common/VestrelError.h"
#include "log/GroupTotals.h"
#include "log/ManualRecord.h"
#include "log/StatsChart.h"
#include "log/StatsTexts.h"
#include "log/StatsTree.h"
#include "log/report/ReportRenderer.h"
#include "tariff/Taxations.h"

using namespace Qt::Literals::StringLiterals;

namespace vestrel::testing {
namespace {

class StatsTest : public LogTest {
protected:
    void SetUp() override
    {
        LogTest::SetUp();
        // Comma as the decimal separator and dot as the thousands separator; every number text
        // checked below relies on this (1.234,50), and TearDown restores the defaults.
        Locale::setSeparators(u',', u'.');
    }
    void TearDown() override { Locale::resetSeparators(); }

    void add(TDateTime start, TDateTime end, qint32 pulses, double lire, const QString& name = {})
    {
        TDataUnitsItem r;
        r.SetFrom(Connection(start, end, pulses, lire, name));
        log.InsertSorted(r);
    }
    // The starts of the records a node lists.
    std::vector<TDateTime> listed(const StatsTree& tree, const QString& key)
    {
        // FindKey takes keys such as 2001, 2001-03 or 2001-03-14; the records inside the found
        // node's range are selected and their starts returned.
        const TElementoData& d = tree.Node(tree.FindKey(key)).Data;
        TDataUnitsItems records;
        log.SelectRange(records, d.RangeTo, d.RangeFrom);
        return Starts(records);
    }

    TDataUnits log;
};

TEST_F(StatsTest, EmptyLogHasOnlyTheRootAndTheChartTheBarNessuna)
{
    // With no records the tree holds only the root, reached under the key all.
    const StatsTree tree = StatsTree::Build(log);
    ASSERT_EQ(tree.Count(), 1);
    EXPECT_EQ(tree.Node(0).Data.Caption, u"Tutte le connessioni"_s);
    EXPECT_EQ(listed(tree, u"all"_s).size(), 0u);

    const ChartData chart = BuildChartData(log, ChartValue::Lire, ChartGrouping::Days, At(2001, 1, 1), At(2001, 12, 31));
    // An empty period still gives one silver bar labelled nessuna with value 0.
    ASSERT_EQ(chart.Count(), 1);
    EXPECT_EQ(chart.Label(0), u"nessuna"_s);
    EXPECT_EQ(chart.Bars[0].Value, 0);
    EXPECT_EQ(chart.Bars[0].Color, ChartSilver);
}

TEST_F(StatsTest, YearBoundaryAtMidnightAndHalfASecondBefore)
{
    // Half a second before 2002 must still count as 31 December 2001 and must not be rounded into
    // the next year.
    const TDateTime lastHalfSecond = At(2001, 12, 31, 23, 59, 59) + 500 * OneMillisecond;
    add(lastHalfSecond, lastHalfSecond + 10 * OneSecond, 1, 100, u"A"_s);
    add(At(2002, 1, 1), At(2002, 1, 1, 0, 1), 2, 200, u"B"_s);
    const StatsTree tree = StatsTree::Build(log);

    EXPECT_EQ(listed(tree, u"2001"_s), std::vector<TDateTime>{lastHalfSecond});
    EXPECT_EQ(listed(tree, u"2001-12-31"_s), std::vector<TDateTime>{lastHalfSecond});
    EXPECT_EQ(listed(tree, u"2002"_s), std::vector<TDateTime>{At(2002, 1, 1)});
    EXPECT_EQ(listed(tree, u"2002-01-01"_s), std::vector<TDateTime>{At(2002, 1, 1)});
    EXPECT_EQ(tree.Node(tree.FindKey(u"2001"_s)).Data.Pulses, 1);
    EXPECT_EQ(tree.Node(tree.FindKey(u"2002-01"_s)).Data.Lire, 200);
    // The root sums both years: 1 + 2 pulses.
    EXPECT_EQ(tree.Node(0).Data.Pulses, 3);
}

TEST_F(StatsTest, NodesCarryTheirTextsCaptionsAndRanges)
{
    add(At(2001, 3, 14, 10), At(2001, 3, 14, 10, 20), 3, 836.4, u"Tiscali"_s);
    add(At(2001, 3, 14, 22), At(2001, 3, 14, 22, 5), 1, 127, u"Tiscali"_s);
    const StatsTree tree = StatsTree::Build(log);
    struct Row {
        QString key, text, caption;
        int level;
        TDateTime from, to;
    };
    // Year and month ranges start at the first record's start rather than at the start of the
    // period, while the day range starts at midnight; each ends at EndOfDay of its last day.
    const Row rows[] = {
        {u"2001"_s, u"2001"_s, u"Connessioni dell'anno 2001"_s, 1, At(2001, 3, 14, 10), At(2001, 12, 31) + EndOfDay},
        {u"2001-03"_s, u"marzo"_s, u"Connessioni del mese di marzo 2001"_s, 2, At(2001, 3, 14, 10), At(2001, 3, 31) + EndOfDay},
        {u"2001-03-14"_s, u"14 (mercoledì)"_s, u"Connessioni del giorno mercoledì 14 marzo 2001"_s, 3, At(2001, 3, 14),
         At(2001, 3, 14) + EndOfDay},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key.toStdString());
        const StatsNode& n = tree.Node(tree.FindKey(row.key));
        EXPECT_EQ(n.Text, row.text);
        EXPECT_EQ(n.Data.Caption, row.caption);
        EXPECT_EQ(n.Data.Level, row.level);
        EXPECT_EQ(n.Data.RangeFrom, row.from);
        EXPECT_EQ(n.Data.RangeTo, row.to);
        // Both records fall in every one of these nodes: 3 + 1 pulses, 836.4 + 127 Lire, 20 + 5
        // minutes; Duration is in days, hence the factor 86400.
        EXPECT_EQ(n.Data.Pulses, 4);
        EXPECT_DOUBLE_EQ(n.Data.Lire, 963.4);
        EXPECT_NEAR(n.Data.Duration * 86400, 25 * 60, 1e-6);
    }
    // FindDay matches any time within a day that has records and gives -1 for a day without them.
    EXPECT_EQ(tree.FindDay(At(2001, 3, 14, 23, 59)), tree.FindKey(u"2001-03-14"_s));
    EXPECT_EQ(tree.FindDay(At(2001, 3, 15)), -1);
}

TEST_F(StatsTest, DetailsReportWalksTheBranchDepthFirst)
{
    add(At(2001, 3, 14, 10), At(2001, 3, 14, 11), 1, 10);
    add(At(2001, 4, 2, 10), At(2001, 4, 2, 11), 1, 10);
    add(At(2002, 1, 5, 10), At(2002, 1, 5, 11), 1, 10);
    const StatsTree tree = StatsTree::Build(log);
    std::vector<std::pair<int, QString>> lines;
    for (const ReportLine& l : DetailsReportLines(tree, tree.FindKey(u"2001"_s)))
        lines.emplace_back(l.Level, l.Text);
    // Each node comes before its children, which come before its next sibling; 2002 is absent
    // because only the 2001 branch was asked for.
    const std::vector<std::pair<int, QString>> expected = {
        {1, u"Connessioni dell'anno 2001"_s},
        {2, u"Connessioni del mese di marzo 2001"_s},
        {3, u"Connessioni del giorno mercoledì 14 marzo 2001"_s},
        {2, u"Connessioni del mese di aprile 2001"_s},
        {3, u"Connessioni del giorno lunedì 2 aprile 2001"_s},
    };
    EXPECT_EQ(lines, expected);
    // From the root: root, 2001, March, 14, April, 2, 2002, January and 5, nine lines in all.
    EXPECT_EQ(DetailsReportLines(tree, 0).size(), 9u);
}

TEST_F(StatsTest, AnEditedStartMovesTheRecordToAnotherDay)
{
    add(At(2001, 3, 14, 10), At(2001, 3, 14, 11), 1, 10, u"A"_s);
    add(At(2001, 3, 20, 10), At(2001, 3, 20, 11), 1, 10, u"B"_s);
    // Fields arrive as typed text; "99,5" reads as 99.5 because of the comma separator set in
    // SetUp.
    RecordFields f{At(2001, 3, 25, 9), At(2001, 3, 25, 9, 30), u"7"_s, u"99,5"_s, u"A2"_s};
    EditRecord(log, *log.Units()[0], f);

    // The edited record is re-sorted behind the 20 March one because its new start is later.
    EXPECT_EQ(Starts(log.Units()), (std::vector<TDateTime>{At(2001, 3, 20, 10), At(2001, 3, 25, 9)}));
    EXPECT_EQ(log.Units()[1]->S(), 7);
    EXPECT_EQ(log.Units()[1]->L(), 99.5);
    // Editing leaves the log modified, while AddRecord below saves at once.
    EXPECT_TRUE(log.Modified());
    const StatsTree tree = StatsTree::Build(log);
    // The 14 March day node is gone because no record starts on that day any longer.
    EXPECT_EQ(tree.FindKey(u"2001-03-14"_s), -1);
    EXPECT_EQ(listed(tree, u"2001-03-25"_s), std::vector<TDateTime>{At(2001, 3, 25, 9)});
}

TEST_F(StatsTest, ChartBars)
{
    add(At(2001, 1, 10, 10), At(2001, 1, 10, 11), 1, 0.6, u""_s);
    add(At(2001, 1, 11, 10), At(2001, 1, 11, 11), 2, 0.6, u"Tiscali"_s);
    add(At(2001, 3, 1, 10), At(2001, 3, 1, 10, 30), 3, 1500.9, u"tiscali"_s);
    add(At(2002, 3, 1, 10), At(2002, 3, 1, 10, 30), 3, 5, u"Fuori periodo"_s);
    const auto chart = [&](ChartValue v, ChartGrouping g) {
        // The period starts at 15:00 on 10 January, yet the 10:00 record of that day is counted,
        // as the total of 1 + 2 + 3 = 6 pulses shows; the 2002 record lies outside.
        return BuildChartData(log, v, g, At(2001, 1, 10, 15), At(2001, 12, 31, 8));
    };

    const ChartData types = chart(ChartValue::Lire, ChartGrouping::Types);
    ASSERT_EQ(types.Count(), 2);
    EXPECT_EQ(types.Title, u"Costo in £ire per tipo di connessione"_s);
    // An empty name shows as <sconosciuta>. Tiscali and tiscali share one bar under the first
    // spelling, worth 0.6 + 1500.9 = 1501.5.
    EXPECT_EQ(types.Label(0), u"<sconosciuta>"_s);
    EXPECT_EQ(types.Label(1), u"Tiscali"_s);
    EXPECT_EQ(types.Bars[0].Value, 0);    // 0.6 cut, not rounded
    EXPECT_EQ(types.Bars[1].Value, 1501); // 1501.5 cut
    // Marks use the dot thousands separator set in SetUp.
    EXPECT_EQ(types.Mark(1), u"1.501"_s);
    // Bars grouped by type carry no color.
    EXPECT_FALSE(types.Bars[0].Color.has_value());
    EXPECT_EQ(types.Totals.Caption, u"Periodo dal 10 gennaio 2001 al 31 dicembre 2001"_s);
    EXPECT_EQ(types.Totals.Pulses, 6);

    const ChartData days = chart(ChartValue::Time, ChartGrouping::Days);
    // Only days with records get a bar: 10 January, 11 January and 1 March.
    ASSERT_EQ(days.Count(), 3);
    EXPECT_EQ(days.Title, u"Tempo di collegamento per giorno"_s);
    EXPECT_EQ(days.Label(0), u"mer 10 gen 2001"_s);
    EXPECT_EQ(days.Mark(2), u"30 min 0 sec"_s);
    EXPECT_EQ(days.Bars[0].Color, 0xFFFFFF); // January white
    EXPECT_EQ(days.Bars[2].Color, 0xFF0000); // March blue

    const ChartData connections = chart(ChartValue::Pulses, ChartGrouping::Connections);
    EXPECT_EQ(connections.Label(2), u"gio 1 mar 2001 10:00:00"_s);
    EXPECT_EQ(connections.Mark(2), u"3"_s);
    // Months without records get no bar, so index 1 is March, not February.
    EXPECT_EQ(chart(ChartValue::Euro, ChartGrouping::Months).Label(1), u"marzo 2001"_s);
    EXPECT_EQ(chart(ChartValue::Euro, ChartGrouping::Years).Title, u"Costo in €uro per anno"_s);
}

TEST_F(StatsTest, StatusAndTimeTexts)
{
    struct Row {
        int seconds;
        QString text;
    };
    // Hours are not folded into days: 25 hours stay 25 h.
    for (const Row& row : {Row{0, u"0 sec"_s}, Row{61, u"1 min 1 sec"_s}, Row{25 * 3600 + 2, u"25 h 0 min 2 sec"_s}})
        EXPECT_EQ(TotalTimeText(row.seconds * OneSecond), row.text);

    TElementoData totals;
    totals.Caption = u"Connessioni dell'anno 2001"_s;
    totals.Lire = 12345.6;
    totals.Euro = 6.376;
    totals.Duration = 3661 * OneSecond;
    totals.Pulses = 42;
    // Each line is indented by six spaces. Lire are rounded to whole units with the thousands dot
    // (12345.6 gives 12.346), Euro keep three decimals, and the count appears in brackets after
    // the caption.
    EXPECT_EQ(StatusPanelTexts(totals, 7),
              (QStringList{u"      Connessioni dell'anno 2001 [7]"_s, u"      £ire 12.346"_s, u"      €uro 6,376"_s,
                           u"      Tempo totale 1 h 1 min 1 sec"_s, u"      Scatti 42"_s}));
}

TEST_F(StatsTest, ListRowTexts)
{
    TDataUnitsItem r;
    r.SetFrom(Connection(At(2001, 3, 14, 9, 5, 7), At(2001, 3, 14, 10, 0, 0), 12, 1234.5, {}));
    QStringList cells;
    for (int c = 0; c < 12; ++c)
        cells << ListCellText(r, c);
    // 9:05:07 to 10:00:00 is 54 min 53 sec; 1234.5 Lire at 1936.27 Lire to the euro is about
    // 0.6376, shown as 0,638; the record has no name, hence the unknown texts.
    EXPECT_EQ(cells, (QStringList{u"14 mar 2001 mer"_s, u"9:05:07"_s, u"10:00:00"_s, u"12"_s, u"54 min 53 sec"_s,
                                  u"1.234,50"_s, u"0,638"_s, u"sconosciuta"_s, u"sconosciuto"_s, u"sconosciuta"_s,
                                  u"  0"_s, u"  0"_s}));
    EXPECT_EQ(ListReportLine(r).Text, u"[] 14 mar 2001 dalle 9:05:07 alle 10:00:00"_s);
}

TEST_F(StatsTest, RecordFieldsAreCheckedAsTheInsertWindowChecksThem)
{
    const TDateTime a = At(2001, 3, 14, 10), b = At(2001, 3, 14, 11);
    struct Row {
        const char* name;
        RecordFields fields;
        RecordField first;
        QString message;
    };
    const QString head = u"I dati non sono corretti!\r\r"_s;
    // A blank string counts as missing. When several checks fail, First is the first failing field
    // in the order pulses, lire, interval, and the messages join in that same order.
    const Row rows[] = {
        {"valid", {a, b, u"1"_s, u"2"_s, {}}, RecordField::None, {}},
        {"no pulses", {a, b, u" "_s, u"2"_s, {}}, RecordField::Pulses,
         head + u"I seguenti campi sono obbligatori: \r- Scatti"_s},
        {"nothing", {a, b, {}, {}, {}}, RecordField::Pulses,
         head + u"I seguenti campi sono obbligatori: \r- Scatti\r- Spesa £"_s},
        {"end first", {b, a, u"1"_s, u"2"_s, {}}, RecordField::Interval,
         head + u"L'intervallo specificato è incongruente"_s},
        {"lire and end", {b, a, u"1"_s, {}, {}}, RecordField::Lire,
         head + u"I seguenti campi sono obbligatori: \r- Spesa £\rL'intervallo specificato è incongruente"_s},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const RecordCheck check = CheckRecordFields(row.fields);
        EXPECT_EQ(check.First, row.first);
        EXPECT_EQ(check.Message, row.message);
    }

    log.SetFileName(path(u"Connections.dat"_s));
    // AddRecord throws on a reversed interval and on pulses that are not a number, and adds
    // nothing in either case.
    EXPECT_THROW(AddRecord(log, rows[3].fields), VestrelError);
    EXPECT_THROW(AddRecord(log, {a, b, u"uno"_s, u"2"_s, {}}), VestrelError);
    EXPECT_EQ(log.Units().Count(), 0);
    AddRecord(log, {a, b, u"3"_s, u"1500,25"_s, u"Tiscali"_s});
    ASSERT_EQ(log.Units().Count(), 1);
    EXPECT_EQ(log.Units()[0]->L(), 1500.25);
    EXPECT_FALSE(log.Modified()); // saved at once
}

TEST_F(StatsTest, GroupTotalsCountRecordsAndWholeSeconds)
{
    add(At(2001, 3, 1, 10), At(2001, 3, 1, 10, 0, 30), 1, 10, u"A"_s);
    add(At(2001, 3, 2, 10), At(2001, 3, 2, 10, 1, 0), 2, 20, u"a"_s);
    add(At(2001, 4, 1, 10), At(2001, 4, 1, 10, 0, 5), 3, 30, u"B"_s);
    // With 0 and 0 as bounds, all three records are grouped.
    const auto months = GroupTotals(log, GroupBy::Month, 0, 0);
    ASSERT_EQ(months.size(), 2u);
    EXPECT_EQ(months[0].Period, u"2001-03"_s);
    EXPECT_EQ(months[0].Count, 2);
    // 30 s + 60 s, counted in whole seconds; A and a share a group here because the grouping is by
    // month.
    EXPECT_EQ(months[0].Seconds, 90);
    EXPECT_EQ(months[0].Pulses, 3);
    EXPECT_EQ(months[1].Period, u"2001-04"_s);
    // Only the 2 March record lies between 1 March 12:00 and 31 March, so there is one group,
    // named as logged: a.
    const auto names = GroupTotals(log, GroupBy::Connection, At(2001, 3, 31), At(2001, 3, 1, 12));
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0].Period, u"a"_s);
    EXPECT_EQ(names[0].Count, 1);
}

TEST_F(StatsTest, ComparingAnIntervalTellsWhetherTheCurrentTariffIsTheCheapest)
{
    TTaxations taxations;
    // The built-in tariff list supplies the names looked up below.
    taxations.LoadDefaultTaxs();
    const TDateTime start = At(2001, 3, 14, 10), end = At(2001, 3, 14, 10, 20);
    const QString dear = CompareIntervalText(taxations, *taxations.FindTax(u"Telecom - TAT Interdistrettuale 30"_s), start, end);
    // For a 20-minute weekday call at 10:00, the TAT tariff is reported as dearer with the saving
    // after risparmiavi, while Flat - Gratis is reported as the cheapest.
    EXPECT_TRUE(dear.startsWith(u"La tariffa Telecom - TAT Interdistrettuale 30 non è la più conveniente!\r\rrisparmiavi "_s))
        << dear.toStdString();
    EXPECT_EQ(CompareIntervalText(taxations, *taxations.FindTax(u"Flat - Gratis"_s), start, end),
              u"Bene! La tariffa Flat - Gratis è quella più conveniente! ;)"_s);
    // A reversed interval throws instead of giving a text.
    EXPECT_THROW(CompareIntervalText(taxations, *taxations.Taxs()[0], end, start), VestrelError);
}

} // namespace
} // namespace vestrel::testing
