#pragma once

#include "log/StatsChart.h"

#include <QMainWindow>

#include <functional>
#include <optional>
#include <memory>

class QAction;
class QDateEdit;
class QLabel;
class QMenu;
class QPagedPaintDevice;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace vestrel {

class RepriceRunner;
class TDataUnits;
class TTaxItem;
class TTaxations;
class TfmPannelloGrafico;
class TfmPannelloTreeview;

// What the statistics window works on; none is owned.
struct StatisticsContext {
    TDataUnits& log;
    TTaxations& taxations;
    // The tariff in use (the "..." of the insert window, the comparisons).
    std::function<const TTaxItem*()> currentTax;
    std::function<void()> about;
};

// "Statistiche": the connection log in details mode (tree and list) or chart mode (bars over a
// period), with export, import, printing, records typed by hand, editing and deleting. Its place,
// mode and chart choices are remembered in "Options\Statistiche".
class TfmStatistiche : public QMainWindow {
public:
    explicit TfmStatistiche(const StatisticsContext& context, QWidget* parent = nullptr);
    ~TfmStatistiche() override;

    // Chart mode (true) or details mode.
    void SetChartMode(bool chart);
    bool ChartMode() const { return m_chartMode; }
    void SetChartChoices(ChartValue value, ChartGrouping grouping);
    void SetLegend(bool on);
    void SetPeriod(TDateTime from, TDateTime to);

    // The commands.
    void ExportAll();
    void ExportBranch();
    void ImportText();
    void DeleteSelected();
    void DeleteListed();
    void InsertRecord();
    void EditRecord();
    void Print();
    void PrintList();
    void CompareTariffs();
    // What "Stampa..." prints in the current mode, on any paged device; false when there is
    // nothing to print (details mode without a selected node).
    bool RenderPrint(QPagedPaintDevice& device, bool list);

    TfmPannelloTreeview& Details() const { return *m_details; }
    TfmPannelloGrafico& ChartPanel() const { return *m_chart; }
    QStringList StatusTexts() const;
    QMenu* ChartMenu() const { return m_chartMenu; }
    QProgressBar* RepriceProgress() const { return m_progress; }
    RepriceRunner* Reprice() const { return m_reprice.get(); }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createActions();
    void createStatusBar();
    void restoreState();
    void saveState();
    void drawOrMarkChart();
    void refreshStatus();
    void rebuildTree(std::optional<TDateTime> day);
    void printWith(const std::function<bool(QPagedPaintDevice&)>& render);

    StatisticsContext m_ctx;
    TfmPannelloTreeview* m_details;
    TfmPannelloGrafico* m_chart;
    QStackedWidget* m_stack;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QAction* m_fromAction = nullptr;
    QAction* m_toAction = nullptr;
    QAction* m_chartAction = nullptr;
    QAction* m_detailsAction = nullptr;
    QAction* m_legendAction = nullptr;
    QAction* m_valueActions[4] = {};
    QAction* m_groupActions[5] = {};
    QMenu* m_chartMenu = nullptr;
    QLabel* m_panels[5] = {};
    QProgressBar* m_progress;
    QPushButton* m_cancel;
    std::unique_ptr<RepriceRunner> m_reprice;
    bool m_chartMode = true;
    ChartValue m_value = ChartValue::Lire;
    ChartGrouping m_grouping = ChartGrouping::Days;
    bool m_opened = false;
};

} // namespace vestrel
