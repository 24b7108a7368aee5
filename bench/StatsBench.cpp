// The statistics over a log of 200,000 connections: building the tree, listing a month, the
// query and drawing of every chart grouping, opening the window to its first paint, re-pricing
// the whole log under the 24 built-in tariffs, and the details report of the whole tree as PDF.

#include "log/DataUnits.h"
#include "log/Reprice.h"
#include "log/StatsTree.h"
#include "log/report/ReportRenderer.h"
#include "log/ui/ChartPanel.h"
#include "log/ui/DetailsPanel.h"
#include "log/ui/StatisticsWindow.h"

#include "common/Registry.h"
#include "store/StoreStream.h"
#include "tariff/Taxations.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

using namespace vestrel;
using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int Records = 200'000;
constexpr TDateTime FirstStart = 36526.0; // 1 January 2000

QTemporaryDir& tempDir()
{
    static QTemporaryDir dir;
    return dir;
}

// About 17 connections a day from 2000 on, under five names; written by the log's own writer
// and loaded back as the program loads it.
TDataUnits& loadedLog()
{
    static TDataUnits* log = [] {
        const QString path = tempDir().filePath(u"Connections.dat"_s);
        const QString names[] = {u"Tiscali"_s, u"Libero Free"_s, u"Avvio manuale"_s, u"0521 123456"_s, u""_s};
        {
            TDataUnits writer;
            writer.Units().Reserve(Records);
            TDateTime t = FirstStart;
            for (int i = 0; i < Records; ++i) {
                t += 0.05 + (i % 17) * 0.001;
                TConnectionData c;
                c.Start = t;
                c.End = t + (1 + i % 90) / 1440.0;
                c.Pulses = i % 50;
                c.Lire = 127.0 * (i % 50) + 0.5;
                c.Name = names[i % 5];
                c.IpAddress = u"151.%1.%2.%3"_s.arg(i % 250).arg((i / 250) % 250).arg(i % 7);
                c.Speed = 56000;
                TDataUnitsItem record;
                record.SetFrom(c);
                writer.InsertSorted(record);
            }
            store::WriteStoreFile(path, writer);
        }
        auto* l = new TDataUnits;
        l->SetFileName(path);
        return l;
    }();
    return *log;
}

TTaxations& builtInTaxations()
{
    static TTaxations* taxations = [] {
        auto* t = new TTaxations;
        t->LoadDefaultTaxs();
        return t;
    }();
    return *taxations;
}

TDateTime lastStart()
{
    const TDataUnits& log = loadedLog();
    return log.Units()[log.Units().Count() - 1]->I();
}

void BM_BuildTree(benchmark::State& state)
{
    const TDataUnits& log = loadedLog();
    for (auto _ : state) {
        const StatsTree tree = StatsTree::Build(log);
        benchmark::DoNotOptimize(tree.Count());
    }
}
BENCHMARK(BM_BuildTree)->Unit(benchmark::kMillisecond);

// A month in the middle of the log, listed in the window's list as the tree does it, with the
// texts of a screenful of rows.
void BM_ListMonthNode(benchmark::State& state)
{
    const TDataUnits& log = loadedLog();
    const StatsTree tree = StatsTree::Build(log);
    const int month = tree.Node(tree.Node(0).Children[tree.Node(0).Children.size() / 2]).Children[5];
    const TElementoData& node = tree.Node(month).Data;
    StatsListModel model;
    for (auto _ : state) {
        model.Fill(log, node.RangeTo, node.RangeFrom);
        for (int row = 0; row < 30; ++row)
            for (int column = 0; column < model.columnCount(); ++column)
                benchmark::DoNotOptimize(model.data(model.index(row, column), Qt::DisplayRole));
    }
    state.counters["rows"] = model.rowCount();
}
BENCHMARK(BM_ListMonthNode)->Unit(benchmark::kMillisecond);

// The query of a grouping over the whole log and the drawing of the window's first screen of bars.
void BM_ChartWholeLog(benchmark::State& state)
{
    const TDataUnits& log = loadedLog();
    const auto grouping = ChartGrouping(state.range(0));
    QImage image(900, 500, QImage::Format_ARGB32_Premultiplied);
    int bars = 0;
    for (auto _ : state) {
        const ChartData chart = BuildChartData(log, ChartValue::Lire, grouping, FirstStart, lastStart());
        image.fill(Qt::white);
        QPainter painter(&image);
        PaintBars(painter, QRectF(image.rect()), chart, 0, 20);
        bars = chart.Count();
    }
    state.counters["bars"] = bars;
}
BENCHMARK(BM_ChartWholeLog)->ArgName("grouping")->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

// The window opened in chart mode on "Connessioni" over the whole log, until its first paint.
void BM_OpenWindowToFirstPaint(benchmark::State& state)
{
    TDataUnits& log = loadedLog();
    SetRegistryFile(tempDir().filePath(u"registry.ini"_s));
    WriteRegBool(u"Options\\Statistiche"_s, u"Grafico"_s, true);
    WriteRegInteger(u"Options\\Statistiche"_s, u"GraficoY"_s, int(ChartGrouping::Connections));
    WriteRegDate(u"Options\\Statistiche"_s, u"DataInizialeStatistic"_s, FirstStart);
    for (auto _ : state) {
        TfmStatistiche window({log, builtInTaxations(), [] { return builtInTaxations().Taxs()[0]; }, {}});
        window.resize(900, 560);
        window.show();
        benchmark::DoNotOptimize(window.grab().width());
        state.PauseTiming();
        window.hide();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenWindowToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RepriceWholeLog(benchmark::State& state)
{
    const TDataUnits& log = loadedLog();
    for (auto _ : state) {
        RepriceJob job(builtInTaxations(), log, std::nullopt, std::nullopt);
        job.RunAll();
        benchmark::DoNotOptimize(job.Results().size());
        state.counters["tariffs"] = job.Tariffs();
    }
}
BENCHMARK(BM_RepriceWholeLog)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_DetailsReportWholeTreePdf(benchmark::State& state)
{
    const TDataUnits& log = loadedLog();
    const QString file = tempDir().filePath(u"details.pdf"_s);
    std::size_t lines = 0;
    for (auto _ : state) {
        const StatsTree tree = StatsTree::Build(log);
        const std::vector<ReportLine> report = DetailsReportLines(tree, 0);
        WritePdf(file, u"Dettagli delle connessioni"_s, [&](QPagedPaintDevice& device) { RenderLinesReport(device, report); });
        lines = report.size();
    }
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_DetailsReportWholeTreePdf)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
