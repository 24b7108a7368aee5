/*
 * Shows a chart as horizontal bars in a scrollable view, under the chart's title.
 * TfmPannelloGrafico owns the ChartData and gives BarChartView a pointer to it; show passes that
 * pointer again after each rebuild, so the view's scroll position and range are reset for the new
 * bars. The view's vertical scroll bar counts bars, not pixels: its value is the first bar
 * painted, and its range lets the last bars reach the bottom. Draw builds the chart from the log,
 * while ShowReprice builds one from re-pricing totals and marks the panel stale.
 */
#include "ChartPanel.h"

#include "log/DataUnits.h"
#include "log/report/ReportRenderer.h"

#include "common/DateFormat.h"
#include "common/Formats.h"

#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int LegendWidth = 170;

} // namespace

BarChartView::BarChartView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setObjectName(u"Chart"_s);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
}

void BarChartView::SetChart(const ChartData* chart)
{
    // The view does not own the chart; a null pointer leaves the view blank.
    m_chart = chart;
    // Back to the first bar before the range is worked out for the new count.
    verticalScrollBar()->setValue(0);
    updateRange();
    viewport()->update();
}

void BarChartView::SetLegend(bool on)
{
    m_legend = on;
    viewport()->update();
}

double BarChartView::Pitch() const
{
    // Bars share the height when they fit, up to a comfortable thickness; else one line each.
    const double line = fontMetrics().height() + 6;
    if (!m_chart || m_chart->Count() == 0)
        return line;
    // 8 pixels are kept for the top and bottom margins that paintEvent leaves. The share is
    // clamped between one text line and four: with a 20-pixel line, 5 bars in 408 pixels give 80,
    // exactly the cap.
    const double share = double(viewport()->height() - 8) / m_chart->Count();
    return std::clamp(share, line, 4 * line);
}

void BarChartView::updateRange()
{
    const int count = m_chart ? m_chart->Count() : 0;
    // Only whole bars count as visible, and at least 1 so the page step is never 0. The range ends
    // at count minus visible, so the last page ends with the last bar.
    const int visible = std::max(1, int((viewport()->height() - 8) / Pitch()));
    verticalScrollBar()->setRange(0, std::max(0, count - visible));
    verticalScrollBar()->setPageStep(visible);
    verticalScrollBar()->setSingleStep(1);
}

void BarChartView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new height changes both Pitch and how many bars fit, so the range is recomputed.
    updateRange();
}

void BarChartView::paintEvent(QPaintEvent*)
{
    if (!m_chart)
        return;
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(palette().color(QPalette::Text));
    const QRectF all = QRectF(viewport()->rect()).adjusted(6, 4, -6, -4);
    // The legend takes at most 170 pixels, and never more than a third of the width.
    const double legendW = m_legend ? std::min(double(LegendWidth), all.width() / 3) : 0;
    const QRectF bars = all.adjusted(0, 0, -legendW - (m_legend ? 8 : 0), 0);
    const int first = verticalScrollBar()->value();
    PaintBars(p, bars, *m_chart, first, Pitch());
    if (m_legend) {
        const double row = fontMetrics().height() + 4;
        // Legend rows are the bars left from first, capped by how many rows of text height plus 4
        // fit.
        const int rows = std::min(m_chart->Count() - first, int(all.height() / row));
        PaintLegend(p, QRectF(bars.right() + 8, all.top(), legendW, rows * row + 2), *m_chart, first, row);
    }
}

TfmPannelloGrafico::TfmPannelloGrafico(TDataUnits& log, QWidget* parent)
    : QWidget(parent), m_log(log), m_title(new QLabel), m_view(new BarChartView)
{
    setObjectName(u"TfmPannelloGrafico"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 0);
    m_title->setObjectName(u"lbTitoloGrafico"_s);
    m_title->setAlignment(Qt::AlignCenter);
    QFont font = m_title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    m_title->setFont(font);
    layout->addWidget(m_title);
    layout->addWidget(m_view, 1);
}

void TfmPannelloGrafico::Draw(ChartValue value, ChartGrouping grouping, TDateTime from, TDateTime to)
{
    m_chart = BuildChartData(m_log, value, grouping, from, to);
    // The log's chart is current again; ShowReprice sets Stale back.
    Stale = false;
    show();
}

void TfmPannelloGrafico::ShowReprice(const std::vector<RepriceTotal>& totals, ChartValue value, TDateTime from,
                                     TDateTime to, double loggedLire)
{
    ChartData chart;
    // Time has no meaning for a tariff's total: its cost is shown instead.
    chart.Value = value == ChartValue::Time ? ChartValue::Lire : value;
    chart.Grouping = ChartGrouping::Types;
    static const char16_t* const titles[] = {u"Costo in £ire per tariffa", u"Costo in €uro per tariffa",
                                             u"Costo in £ire per tariffa", u"Scatti per tariffa"};
    chart.Title = QString::fromUtf16(titles[int(value)]);
    chart.Empty = false;
    for (const RepriceTotal& t : totals) {
        // Tariffs whose re-pricing failed get no bar.
        if (!t.Error.isEmpty())
            continue;
        ChartBar bar;
        bar.Name = t.Current ? t.Tariff + u"  ◄ in uso"_s : t.Tariff;
        // Lire are truncated to whole units, Euro are converted from the Lire total, and any other
        // value shows pulses.
        bar.Value = chart.Value == ChartValue::Lire ? std::trunc(t.Lire)
                    : chart.Value == ChartValue::Euro ? LireToEuro(t.Lire)
                                                      : double(t.Pulses);
        // The tariff in use gets its own fixed colour; every other tariff is grey.
        bar.Color = t.Current ? ChartColor(0x0000FF) : ChartColor(0xC0C0C0);
        // MaxValue follows the largest bar, which PaintBars scales against.
        chart.MaxValue = std::max(chart.MaxValue, bar.Value);
        chart.Bars.push_back(bar);
    }
    chart.Totals.Caption = u"Periodo dal "_s + FormatDateTime(u"d mmmm yyyy"_s, from) + u" al "_s
                           + FormatDateTime(u"d mmmm yyyy"_s, to);
    // The status bar shows what the period was charged, as logged.
    chart.Totals.Lire = loggedLire;
    chart.Totals.Euro = LireToEuro(loggedLire);
    m_chart = std::move(chart);
    Stale = true; // the next change of choice draws the log's chart again
    show();
}

void TfmPannelloGrafico::show()
{
    // Title first, then the view, which scrolls back to the first bar.
    m_title->setText(m_chart.Title);
    m_view->SetChart(&m_chart);
}

} // namespace vestrel
