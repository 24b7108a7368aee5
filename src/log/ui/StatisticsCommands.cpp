// The commands of the statistics window: export, import, delete, insert, edit, print and the
// comparison of every tariff over the chart's period.

#include "StatisticsWindow.h"

#include "ChartPanel.h"
#include "DetailsPanel.h"
#include "RecordDialog.h"

#include "common/Clock.h"
#include "common/Dialogs.h"
#include "common/VestrelError.h"
#include "log/DataUnits.h"
#include "log/LogText.h"
#include "log/Reprice.h"
#include "log/StatsTexts.h"
#include "log/report/ReportRenderer.h"
#include "tariff/Taxations.h"

#include <QDateEdit>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressBar>
#include <QPushButton>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

void TfmStatistiche::ExportAll()
{
    const QString file = QFileDialog::getSaveFileName(this, u"Esporta i dati delle connessioni in formato testo"_s,
                                                      u"Connessioni.txt"_s, u"Testo (*.txt)"_s);
    // A cancelled file dialog returns an empty name, and nothing is written.
    if (!file.isEmpty())
        m_ctx.log.ExportText(file);
}

void TfmStatistiche::ExportBranch()
{
    const int node = m_details->SelectedNode();
    if (node < 0) {
        ShowWarningBox(u"Per esportare le connessioni selezionare il ramo desiderato"_s);
        return;
    }
    // The default file name is the selected node's caption with ".txt".
    const QString file = QFileDialog::getSaveFileName(this, u"Esporta i dati delle connessioni in formato testo"_s,
                                                      m_details->Tree().Node(node).Data.Caption + u".txt"_s,
                                                      u"Testo (*.txt)"_s);
    if (!file.isEmpty())
        ExportLogText(file, m_details->List().Records());
}

void TfmStatistiche::ImportText()
{
    const QString file = QFileDialog::getOpenFileName(this, u"Importa i dati delle connessioni"_s, {}, u"Testo (*.txt)"_s);
    if (file.isEmpty())
        return;
    try {
        // A false return means nothing was imported, so the tree and chart stay as they were.
        if (!m_ctx.log.ImportText(file))
            return;
    } catch (const VestrelError& e) {
        ShowErrorBox(e.message());
        return;
    }
    // Rebuilding with today selects today's day node when it exists, then the chart is redrawn or
    // marked.
    rebuildTree(Now());
    drawOrMarkChart();
}

void TfmStatistiche::DeleteSelected()
{
    const std::vector<TDataUnitsItem*> records = m_details->SelectedRecords();
    if (records.empty()) {
        ShowWarningBox(u"Per eliminare i dati di una connessione bisogna selezionarla!"_s);
        return;
    }
    // The question shows the count, e.g. "Eliminare gli elementi [3] selezionati?", and defaults
    // to No.
    if (AskYesNoDefaultNo(u"Eliminare gli elementi ["_s + QString::number(records.size()) + u"] selezionati?"_s)
        != DialogAnswer::Yes)
        return;
    for (TDataUnitsItem* record : records)
        m_ctx.log.DeleteRecord(record);
    // The tree keeps its totals until it is next built.
    m_details->RefreshList();
    // The chart is only flagged; it is redrawn later from the changed log.
    m_chart->Stale = true;
}

void TfmStatistiche::DeleteListed()
{
    const int node = m_details->SelectedNode();
    if (node < 0)
        return;
    if (AskYesNoDefaultNo(u"Eliminare "_s + m_details->Tree().Node(node).Data.Caption + u'?') != DialogAnswer::Yes)
        return;
    // The log records behind the listed rows are gathered through Origin() before any deletion, so
    // the loop over the model's list finishes before the log changes.
    const TDataUnitsItems& listed = m_details->List().Records();
    std::vector<TDataUnitsItem*> records;
    for (int i = 0; i < listed.Count(); ++i)
        records.push_back(listed[i]->Origin());
    for (TDataUnitsItem* record : records)
        m_ctx.log.DeleteRecord(record);
    m_details->RefreshList();
    m_chart->Stale = true;
}

void TfmStatistiche::InsertRecord()
{
    // currentTax is an optional callback; without it, the dialog opens with no current tariff.
    TfmDialogInsDettagli dialog(m_ctx.taxations, m_ctx.currentTax ? m_ctx.currentTax() : nullptr, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const RecordFields fields = dialog.Fields();
    try {
        // A failing AddRecord shows its error and leaves the tree and chart untouched.
        AddRecord(m_ctx.log, fields);
    } catch (const VestrelError& e) {
        ShowErrorBox(e.message());
        return;
    }
    // Rebuilding at the record's start selects its day node, so the new record is listed.
    rebuildTree(fields.Start);
    m_chart->Stale = true;
}

void TfmStatistiche::EditRecord()
{
    TDataUnitsItem* record = m_details->CurrentRecord();
    if (!record)
        return;
    TfmDialogModDettagli dialog(*record, m_ctx.taxations, m_ctx.currentTax ? m_ctx.currentTax() : nullptr, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const RecordFields fields = dialog.Fields();
    try {
        // The qualification reaches the free function, which this member function's own name would
        // otherwise hide.
        vestrel::EditRecord(m_ctx.log, *record, fields);
    } catch (const VestrelError& e) {
        ShowErrorBox(e.message());
        return;
    }
    rebuildTree(fields.Start);
    m_chart->Stale = true;
}

bool TfmStatistiche::RenderPrint(QPagedPaintDevice& device, bool list)
{
    // Only the non-list print in chart mode renders the chart; the legend is printed only when the
    // chart view exists and the legend action is checked.
    if (m_chartMode && !list) {
        RenderChartReport(device, m_chart->Chart(), m_chart->View() && m_legendAction->isChecked(), StatusTexts());
        return true;
    }
    const int node = m_details->SelectedNode();
    // Without a selected node there is nothing to print, and false is returned.
    if (node < 0)
        return false;
    if (list)
        RenderLinesReport(device, ListReportLines(m_details->List().Records(), m_details->Tree().Node(node).Data.Caption));
    else
        RenderLinesReport(device, DetailsReportLines(m_details->Tree(), node));
    return true;
}

void TfmStatistiche::printWith(const std::function<bool(QPagedPaintDevice&)>& render)
{
    // Without a printer the dialog still offers printing to a PDF file.
    if (QPrinterInfo::defaultPrinter().isNull())
        ShowWarningBox(u"Uhmmm.... sei sicuro di avere una stampante installata?"_s);
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(windowTitle());
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(u"Stampa"_s);
    if (dialog.exec() != QDialog::Accepted)
        return;
    render(printer);
}

void TfmStatistiche::Print()
{
    // In chart mode Print needs no node, because the chart is printed instead.
    if (!m_chartMode && m_details->SelectedNode() < 0) {
        ShowInfoBox(u"Per stampare i dettagli selezionare il ramo desiderato"_s);
        return;
    }
    printWith([this](QPagedPaintDevice& device) { return RenderPrint(device, false); });
}

void TfmStatistiche::PrintList()
{
    // PrintList always needs a node, even in chart mode, since it prints the listed records.
    if (m_details->SelectedNode() < 0) {
        ShowInfoBox(u"Per stampare i dettagli selezionare il ramo desiderato"_s);
        return;
    }
    printWith([this](QPagedPaintDevice& device) { return RenderPrint(device, true); });
}

void TfmStatistiche::CompareTariffs()
{
    if (m_reprice)
        return; // one at a time
    // The period runs from midnight of the first date to midnight of the last date plus EndOfDay,
    // so the whole last day is included.
    const TDateTime from = FromQDateTime(QDateTime(m_from->date(), QTime(0, 0)));
    const TDateTime to = FromQDateTime(QDateTime(m_to->date(), QTime(0, 0))) + EndOfDay;
    const TTaxItem* current = m_ctx.currentTax ? m_ctx.currentTax() : nullptr;
    m_reprice = std::make_unique<RepriceRunner>(
        std::make_unique<RepriceJob>(m_ctx.taxations, m_ctx.log, from, to, current ? current->DisplayName() : QString()));
    m_progress->setValue(0);
    m_progress->show();
    m_cancel->show();
    // The shared progress bar and cancel button stay visible only while a comparison runs.
    connect(m_reprice.get(), &RepriceRunner::progress, m_progress, &QProgressBar::setValue);
    connect(m_reprice.get(), &RepriceRunner::finished, this, [this, from, to](bool cancelled) {
        m_progress->hide();
        m_cancel->hide();
        // A cancelled comparison only hides the progress widgets; otherwise the view switches to
        // the chart to show the results against the logged lire.
        if (!cancelled) {
            SetChartMode(true);
            RepriceJob& job = m_reprice->Job();
            m_chart->ShowReprice(job.Results(), m_value, from, to, job.LoggedLire());
            refreshStatus();
        }
        // Released after this handler returns.
        m_reprice.release()->deleteLater();
    });
    m_reprice->Start();
}

} // namespace vestrel
