/*
 * Builds the statistics main window: a stacked widget switches between a details panel and a chart
 * panel over the same log, a toolbar holds the mode buttons, the chart menu, the data menu and two
 * date edits bounding the chart period, and a status bar shows five text panels plus a progress
 * bar and cancel button for repricing. The constructor applies size, position, mode and legend
 * from the registry. Dates, chart choices, column widths and the tree width are restored only on
 * the first show, and m_opened keeps every chart draw waiting until then. Each change of period or
 * choices goes through drawOrMarkChart, which marks the chart stale and draws at once only in
 * chart mode. Entering chart mode later draws a stale chart. refreshStatus refills the status
 * panels from whichever panel is shown, and saveState writes everything back on close.
 */
#include "StatisticsWindow.h"

#include "ChartPanel.h"
#include "DetailsPanel.h"

#include "common/Clock.h"
#include "common/Registry.h"
#include "log/DataUnits.h"
#include "log/Reprice.h"
#include "log/StatsTexts.h"

#include <QActionGroup>
#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

#include <cmath>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

// Registry section shared by the constructor, restoreState and saveState, so every key is read
// from the same place it is written to.
const QString Section = u"Options\\Statistiche"_s;
// Window size used when the registry holds no stored width or height.
constexpr QSize DesignSize(960, 560);

// The edit's day at midnight, so the chart period and the saved start date carry no time of day.
TDateTime fromDateEdit(const QDateEdit* edit)
{
    return FromQDateTime(QDateTime(edit->date(), QTime(0, 0)));
}

} // namespace

// Both panels are built over the same log. createActions must run before SetChartMode below,
// because SetChartMode uses m_chartAction, m_detailsAction and the toolbar actions of the date
// edits.
TfmStatistiche::TfmStatistiche(const StatisticsContext& context, QWidget* parent)
    : QMainWindow(parent), m_ctx(context), m_details(new TfmPannelloTreeview(context.log)),
      m_chart(new TfmPannelloGrafico(context.log)), m_stack(new QStackedWidget), m_from(new QDateEdit),
      m_to(new QDateEdit), m_progress(new QProgressBar), m_cancel(new QPushButton(u"Annulla"_s))
{
    setObjectName(u"fmStatistiche"_s);
    setWindowTitle(u"Statistiche"_s);
    // Closing therefore hides the window without deleting it, so the object and its choices
    // outlive each close.
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_stack->addWidget(m_details);
    m_stack->addWidget(m_chart);
    setCentralWidget(m_stack);
    for (QDateEdit* edit : {m_from, m_to}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(u"dd/MM/yyyy"_s);
    }
    m_from->setObjectName(u"CalendInizio"_s);
    m_to->setObjectName(u"CalendFine"_s);
    createActions();
    createStatusBar();

    // The details panel raises its commands through these callbacks, which lead back to this
    // window's slots; about is passed on as given, even if empty.
    DetailsCommands commands;
    commands.print = [this] { Print(); };
    commands.printList = [this] { PrintList(); };
    commands.insert = [this] { InsertRecord(); };
    commands.edit = [this] { EditRecord(); };
    commands.deleteSelected = [this] { DeleteSelected(); };
    commands.deleteListed = [this] { DeleteListed(); };
    commands.importText = [this] { ImportText(); };
    commands.exportBranch = [this] { ExportBranch(); };
    commands.about = m_ctx.about;
    m_details->SetCommands(commands);
    m_details->OnListed = [this] { refreshStatus(); };
    // Either date changing redraws the chart or marks it stale; restoreState and SetPeriod block
    // these signals while they set dates themselves.
    connect(m_from, &QDateEdit::dateChanged, this, [this] { drawOrMarkChart(); });
    connect(m_to, &QDateEdit::dateChanged, this, [this] { drawOrMarkChart(); });

    // Placement, mode and legend when the window is created.
    resize(ReadRegInteger(Section, u"WidthStatistic"_s, DesignSize.width()),
           ReadRegInteger(Section, u"HeightStatistic"_s, DesignSize.height()));
    move(ReadRegInteger(Section, u"LeftStatistic"_s, 40), ReadRegInteger(Section, u"TopStatistic"_s, 40));
    // m_opened is still false, so SetChartMode only picks the panel and the toolbar state here;
    // nothing is drawn before the first show.
    m_chartMode = ReadRegBool(Section, u"Grafico"_s, true);
    SetChartMode(m_chartMode);
    SetLegend(ReadRegBool(Section, u"Legend"_s, false));
}

TfmStatistiche::~TfmStatistiche() = default;

// Builds the toolbar from left to right. The actions returned for the two date edits are kept,
// because a widget placed on a toolbar is hidden through its action, which SetChartMode does in
// details mode.
void TfmStatistiche::createActions()
{
    auto* bar = addToolBar(u"Strumenti"_s);
    bar->setObjectName(u"ToolBar"_s);
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QStyle* s = style();

    QAction* about = bar->addAction(s->standardIcon(QStyle::SP_MessageBoxInformation), u"Informazioni su..."_s);
    connect(about, &QAction::triggered, this, [this] {
        if (m_ctx.about)
            m_ctx.about();
    });
    QAction* print = bar->addAction(s->standardIcon(QStyle::SP_FileDialogDetailedView), u"Stampa..."_s);
    connect(print, &QAction::triggered, this, &TfmStatistiche::Print);
    // A tool button drops a trailing "..." from the action's text unless told otherwise.
    about->setIconText(about->text());
    print->setIconText(print->text());
    bar->addSeparator();

    // Chart mode, with the chart's menu as its drop-down.
    m_chartMenu = new QMenu(this);
    QMenu* values = m_chartMenu->addMenu(u"Asse &X"_s);
    QMenu* groups = m_chartMenu->addMenu(u"Asse &Y"_s);
    // Each action group makes its choices exclusive. Loop index i becomes ChartValue(i) or
    // ChartGrouping(i), so the order of the names must follow the enum order.
    auto* valueGroup = new QActionGroup(this);
    const QString valueNames[] = {u"Costo in &£ire"_s, u"Costo in &€uro"_s, u"&Tempo"_s, u"&Scatti"_s};
    for (int i = 0; i < 4; ++i) {
        m_valueActions[i] = values->addAction(valueNames[i]);
        m_valueActions[i]->setCheckable(true);
        valueGroup->addAction(m_valueActions[i]);
        // A value choice keeps the current grouping, and a grouping choice keeps the current
        // value.
        connect(m_valueActions[i], &QAction::triggered, this, [this, i] { SetChartChoices(ChartValue(i), m_grouping); });
    }
    auto* groupGroup = new QActionGroup(this);
    const QString groupNames[] = {u"&Tipi"_s, u"&Connessioni"_s, u"&Giorni"_s, u"&Mesi"_s, u"&Anni"_s};
    for (int i = 0; i < 5; ++i) {
        m_groupActions[i] = groups->addAction(groupNames[i]);
        m_groupActions[i]->setCheckable(true);
        groupGroup->addAction(m_groupActions[i]);
        connect(m_groupActions[i], &QAction::triggered, this, [this, i] { SetChartChoices(m_value, ChartGrouping(i)); });
    }
    m_legendAction = m_chartMenu->addAction(u"&Leggenda"_s);
    m_legendAction->setCheckable(true);
    // toggled rather than triggered, so a setChecked made in code reaches SetLegend as well as a
    // click does.
    connect(m_legendAction, &QAction::toggled, this, &TfmStatistiche::SetLegend);
    m_chartMenu->addSeparator();
    connect(m_chartMenu->addAction(u"Confronta le tariffe sul periodo"_s), &QAction::triggered, this,
            &TfmStatistiche::CompareTariffs);

    auto* modes = new QActionGroup(this);
    m_chartAction = new QAction(s->standardIcon(QStyle::SP_FileDialogContentsView), u"Grafico"_s, this);
    m_chartAction->setCheckable(true);
    m_chartAction->setMenu(m_chartMenu);
    m_detailsAction = new QAction(s->standardIcon(QStyle::SP_FileDialogListView), u"Dettagli"_s, this);
    m_detailsAction->setCheckable(true);
    modes->addAction(m_chartAction);
    modes->addAction(m_detailsAction);
    bar->addAction(m_chartAction);
    // Split button: its main part triggers chart mode and its arrow opens the chart menu.
    if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(m_chartAction)))
        button->setPopupMode(QToolButton::MenuButtonPopup);
    bar->addAction(m_detailsAction);
    connect(m_chartAction, &QAction::triggered, this, [this] { SetChartMode(true); });
    connect(m_detailsAction, &QAction::triggered, this, [this] { SetChartMode(false); });

    auto* dataMenu = new QMenu(this);
    connect(dataMenu->addAction(u"&Importa..."_s), &QAction::triggered, this, &TfmStatistiche::ImportText);
    connect(dataMenu->addAction(u"&Esporta..."_s), &QAction::triggered, this, &TfmStatistiche::ExportAll);
    connect(dataMenu->addAction(u"E&sporta ramo selezionato..."_s), &QAction::triggered, this,
            &TfmStatistiche::ExportBranch);
    auto* dataButton = new QToolButton;
    dataButton->setText(u"Dati"_s);
    dataButton->setIcon(s->standardIcon(QStyle::SP_DialogSaveButton));
    dataButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The data button has no action of its own; any click opens its menu.
    dataButton->setPopupMode(QToolButton::InstantPopup);
    dataButton->setMenu(dataMenu);
    bar->addWidget(dataButton);
    bar->addSeparator();

    m_fromAction = bar->addWidget(m_from);
    m_toAction = bar->addWidget(m_to);
}

// Five panels, each an icon and a label. Only the first stretches (factor 1), and refreshStatus
// fills m_panels in index order. The progress bar and cancel button start hidden.
void TfmStatistiche::createStatusBar()
{
    QStyle* s = style();
    const QStyle::StandardPixmap icons[] = {QStyle::SP_DirIcon, QStyle::SP_DialogApplyButton, QStyle::SP_DialogApplyButton,
                                            QStyle::SP_BrowserReload, QStyle::SP_ArrowUp};
    for (int i = 0; i < 5; ++i) {
        auto* panel = new QWidget;
        auto* layout = new QHBoxLayout(panel);
        layout->setContentsMargins(2, 0, 2, 0);
        layout->setSpacing(2);
        auto* icon = new QLabel;
        icon->setPixmap(s->standardIcon(icons[i]).pixmap(14, 14));
        m_panels[i] = new QLabel;
        m_panels[i]->setObjectName(u"StatusPanel%1"_s.arg(i));
        layout->addWidget(icon);
        layout->addWidget(m_panels[i]);
        layout->addStretch();
        statusBar()->addWidget(panel, i == 0 ? 1 : 0);
    }
    m_progress->setRange(0, 100);
    m_progress->setMaximumWidth(140);
    statusBar()->addPermanentWidget(m_progress);
    statusBar()->addPermanentWidget(m_cancel);
    m_progress->hide();
    m_cancel->hide();
    // Cancel only asks a running reprice to stop; with none, the click does nothing.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_reprice)
            m_reprice->Cancel();
    });
}

// State is restored once, on the first show, after the base class has shown the window; later
// shows keep the current state.
void TfmStatistiche::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_opened) {
        m_opened = true;
        restoreState();
    }
}

void TfmStatistiche::restoreState()
{
    // A stored start that is 0, not finite, or whose magnitude is not below the bound is replaced
    // by today. The end date is always today.
    TDateTime start = ReadRegDate(Section, u"DataInizialeStatistic"_s, 0);
    if (!(start != 0 && std::isfinite(start) && std::fabs(start) < 2958465))
        start = Now();
    // Signals are blocked so setting the two dates draws nothing; drawOrMarkChart at the end draws
    // once, with both dates in place.
    m_from->blockSignals(true);
    m_to->blockSignals(true);
    m_from->setDate(ToQDateTime(start).date());
    m_to->setDate(ToQDateTime(Now()).date());
    m_from->blockSignals(false);
    m_to->blockSignals(false);
    rebuildTree(Now());
    const int x = ReadRegInteger(Section, u"GraficoX"_s, 0), y = ReadRegInteger(Section, u"GraficoY"_s, 2);
    // Out-of-range stored choices fall back to 0 and 2, the same values used when nothing is
    // stored; e.g. GraficoY = 7 gives grouping 2.
    m_value = ChartValue(x >= 0 && x < 4 ? x : 0);
    m_grouping = ChartGrouping(y >= 0 && y < 5 ? y : 2);
    m_valueActions[int(m_value)]->setChecked(true);
    m_groupActions[int(m_grouping)]->setChecked(true);
    // Column widths by caption, and the tree's width.
    QHeaderView* header = m_details->ListView()->horizontalHeader();
    const QStringList captions = ListColumnCaptions();
    // Each caption is its own registry key, so widths follow columns by caption. designed holds
    // the default width for each of the first twelve columns.
    const int designed[] = {130, 65, 65, 55, 105, 80, 70, 110, 110, 70, 90, 95};
    for (int i = 0; i < captions.size(); ++i)
        header->resizeSection(i, ReadRegInteger(Section, captions[i], designed[i]));
    const int tree = ReadRegInteger(Section, u"pnTree"_s, 230);
    // The list side gets the rest of the window width, but at least 100: width 960 with tree 230
    // gives {230, 730}, and width 300 gives {230, 100}.
    m_details->Splitter()->setSizes({tree, std::max(100, width() - tree)});
    drawOrMarkChart();
}

void TfmStatistiche::saveState()
{
    // Only the start date is saved, because restoreState always sets the end date to today.
    WriteRegDate(Section, u"DataInizialeStatistic"_s, fromDateEdit(m_from));
    WriteRegInteger(Section, u"TopStatistic"_s, y());
    WriteRegInteger(Section, u"LeftStatistic"_s, x());
    WriteRegInteger(Section, u"HeightStatistic"_s, height());
    WriteRegInteger(Section, u"WidthStatistic"_s, width());
    WriteRegBool(Section, u"Grafico"_s, m_chartMode);
    WriteRegBool(Section, u"Legend"_s, m_legendAction->isChecked());
    WriteRegInteger(Section, u"GraficoX"_s, int(m_value));
    WriteRegInteger(Section, u"GraficoY"_s, int(m_grouping));
    QHeaderView* header = m_details->ListView()->horizontalHeader();
    const QStringList captions = ListColumnCaptions();
    for (int i = 0; i < captions.size(); ++i)
        WriteRegInteger(Section, captions[i], header->sectionSize(i));
    // value(0) yields 0 if the splitter reports no sizes.
    WriteRegInteger(Section, u"pnTree"_s, m_details->Splitter()->sizes().value(0));
}

// Any reprice is asked to stop before the state is saved and the window closes.
void TfmStatistiche::closeEvent(QCloseEvent* event)
{
    if (m_reprice)
        m_reprice->Cancel();
    saveState();
    QMainWindow::closeEvent(event);
}

// The date edits are shown only in chart mode. A stale chart is drawn on entering chart mode, but
// only after the first show.
void TfmStatistiche::SetChartMode(bool chart)
{
    m_chartMode = chart;
    m_chartAction->setChecked(chart);
    m_detailsAction->setChecked(!chart);
    m_fromAction->setVisible(chart);
    m_toAction->setVisible(chart);
    // The cast gives both branches of the conditional one pointer type.
    m_stack->setCurrentWidget(chart ? static_cast<QWidget*>(m_chart) : m_details);
    if (chart && m_opened && m_chart->Stale)
        m_chart->Draw(m_value, m_grouping, fromDateEdit(m_from), fromDateEdit(m_to));
    refreshStatus();
}

// Checking the actions here keeps the menu in step when the choices come from outside; each action
// group unchecks the rest.
void TfmStatistiche::SetChartChoices(ChartValue value, ChartGrouping grouping)
{
    m_value = value;
    m_grouping = grouping;
    m_valueActions[int(value)]->setChecked(true);
    m_groupActions[int(grouping)]->setChecked(true);
    drawOrMarkChart();
}

// The guard ends the loop: setChecked fires toggled, which calls SetLegend again with the same
// value. That inner call only passes the value to the chart.
void TfmStatistiche::SetLegend(bool on)
{
    if (m_legendAction->isChecked() != on)
        m_legendAction->setChecked(on);
    m_chart->SetLegend(on);
}

// Only the start edit is silenced. Setting the end date still emits dateChanged when the day
// differs, which calls drawOrMarkChart before the explicit call below.
void TfmStatistiche::SetPeriod(TDateTime from, TDateTime to)
{
    m_from->blockSignals(true);
    m_from->setDate(ToQDateTime(from).date());
    m_from->blockSignals(false);
    m_to->setDate(ToQDateTime(to).date());
    drawOrMarkChart();
}

// The chart is always marked stale first, so a change made in details mode or before the first
// show is drawn when chart mode next shows it. The override cursor is restored after Draw returns.
void TfmStatistiche::drawOrMarkChart()
{
    m_chart->Stale = true;
    if (m_chartMode && m_opened) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_chart->Draw(m_value, m_grouping, fromDateEdit(m_from), fromDateEdit(m_to));
        QApplication::restoreOverrideCursor();
    }
    refreshStatus();
}

void TfmStatistiche::rebuildTree(std::optional<TDateTime> day)
{
    m_details->BuildTree(day);
    refreshStatus();
}

// In chart mode the texts come from the chart's totals; in details mode they come from the details
// totals and the number of rows in the list. value(i) gives an empty string for a missing entry,
// so a shorter list blanks the remaining panels.
void TfmStatistiche::refreshStatus()
{
    QStringList texts;
    if (m_chartMode)
        texts = StatusPanelTexts(m_chart->Chart().Totals);
    else
        texts = StatusPanelTexts(m_details->Totals(), m_details->List().rowCount());
    for (int i = 0; i < 5; ++i)
        m_panels[i]->setText(texts.value(i));
}

QStringList TfmStatistiche::StatusTexts() const
{
    QStringList texts;
    for (const QLabel* panel : m_panels)
        texts << panel->text();
    return texts;
}

} // namespace vestrel
