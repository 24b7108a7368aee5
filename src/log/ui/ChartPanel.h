#pragma once

#include "log/Reprice.h"
#include "log/StatsChart.h"

#include <QAbstractScrollArea>
#include <QWidget>

class QLabel;

namespace vestrel {

class TDataUnits;

// The horizontal bars of a chart, first result on top, scrolled when they do not fit: only the
// bars in view are painted, so a chart of every connection of a long log stays responsive.
class BarChartView : public QAbstractScrollArea {
public:
    explicit BarChartView(QWidget* parent = nullptr);
    void SetChart(const ChartData* chart);
    void SetLegend(bool on);
    double Pitch() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateRange();

    const ChartData* m_chart = nullptr;
    bool m_legend = false;
};

// The chart mode: its title and its bars, drawn lazily (a stale chart is drawn when shown).
class TfmPannelloGrafico : public QWidget {
public:
    TfmPannelloGrafico(TDataUnits& log, QWidget* parent = nullptr);

    // Runs the grouping's query over the period and shows its bars.
    void Draw(ChartValue value, ChartGrouping grouping, TDateTime from, TDateTime to);
    // The tariffs' totals of a re-pricing, one bar each, the tariff in use marked.
    void ShowReprice(const std::vector<RepriceTotal>& totals, ChartValue value, TDateTime from, TDateTime to,
                     double loggedLire);
    void SetLegend(bool on) { m_view->SetLegend(on); }
    const ChartData& Chart() const { return m_chart; }
    BarChartView* View() const { return m_view; }

    bool Stale = true;

private:
    void show();

    TDataUnits& m_log;
    ChartData m_chart;
    QLabel* m_title;
    BarChartView* m_view;
};

} // namespace vestrel
