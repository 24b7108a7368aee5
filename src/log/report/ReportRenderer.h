#pragma once

#include "log/StatsChart.h"
#include "log/StatsTexts.h"

#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace vestrel {

class StatsTree;
class TDataUnitsItems;

// The lines of the details report of a branch (the node and its descendants, depth first) and
// of the list report of the records listed.
std::vector<ReportLine> DetailsReportLines(const StatsTree& tree, int node);
std::vector<ReportLine> ListReportLines(const TDataUnitsItems& records, const QString& caption);

// The reports, painted on any paged device (a PDF writer or a printer), in points.
// Details and list: headed "Vestrel" and "Dettagli delle connessioni", one line per entry, styled
// and indented by level, with pulses, Lire, Euro and time.
void RenderLinesReport(QPagedPaintDevice& device, const std::vector<ReportLine>& lines);
// The chart as a line series under its title and the status texts, with the legend when asked.
void RenderChartReport(QPagedPaintDevice& device, const ChartData& chart, bool legend,
                       const QStringList& statusTexts);

// Opens a PDF writer on the file (A4, the title as its title) and renders into it; raises
// VestrelError when the file cannot be written.
void WritePdf(const QString& fileName, const QString& title,
              const std::function<void(QPagedPaintDevice&)>& render);

// The colour of a bar, its automatic colour when it has none.
QColor BarColor(const ChartData& chart, int bar);

// The horizontal bar chart of the statistics window: the bars from `first` on, one every `pitch`
// pixels from the top of `area`, labels on the left, values scaled to the chart's largest, the
// marks at the bars' ends. Only what fits in `area` is painted.
void PaintBars(QPainter& painter, const QRectF& area, const ChartData& chart, int first, double pitch);
// The legend: a colour swatch and the label of the bars from `first` on, one per `pitch`.
void PaintLegend(QPainter& painter, const QRectF& area, const ChartData& chart, int first, double pitch);

} // namespace vestrel
