// The statistics window over a small log: remembered state, lazy chart, deleting, printing and
// the record dialogs.

#include "log/ui/ChartPanel.h"
#include "log/ui/DetailsPanel.h"
#include "log/ui/RecordDialog.h"
#include "log/ui/StatisticsWindow.h"

#include "common/Locale.h"
#include "common/Registry.h"
#include "log/DataUnits.h"
#include "tariff/Taxations.h"

#include "support/FakeClock.h"
#include "support/QStringPrinter.h"
#include "support/RecordingSounds.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPdfWriter>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

using namespace Qt::Literals::StringLiterals;

namespace vestrel::testing {
namespace {

// Tests the statistics window and its record dialogs against a log of three connections in March
// 2001. The clock is fixed at noon on 20 March, each test gets its own registry file, and the
// decimal separator is a comma. ScriptedDialogs records every message text and gives scripted
// answers, and RecordingSounds records the sounds played, so each test checks what was shown. open
// builds the window over the fixture's log and tariffs, with the first default tariff as the
// current one. Registry values written before open decide the window's starting mode and period.
const QString Section = u"Options\\Statistiche"_s;

class StatisticsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Stops the test before the registry is pointed into a directory that doesn't exist.
        ASSERT_TRUE(dir.isValid());
        SetRegistryFile(dir.filePath(u"registry.ini"_s));
        // Expected texts such as 836,400 and 0,197 are written with these separators.
        Locale::setSeparators(u',', u'.');
        taxations.LoadDefaultTaxs();
        // Two of the three connections fall on 20 March, the fixed today. The third has an empty
        // name, which the window shows as sconosciuta.
        add(EncodeDateTime(2001, 3, 14, 10, 0, 0), 20, 3, 836.4, u"Tiscali"_s);
        add(EncodeDateTime(2001, 3, 20, 9, 0, 0), 10, 1, 127.5, u"Libero"_s);
        add(EncodeDateTime(2001, 3, 20, 11, 0, 0), 5, 2, 254.25, u""_s);
    }
    void TearDown() override
    {
        // Clears the registry file and restores the separators, so the next test starts from
        // neither.
        SetRegistryFile({});
        Locale::resetSeparators();
    }
    void add(TDateTime start, int minutes, qint32 pulses, double lire, const QString& name)
    {
        TConnectionData c;
        c.Start = start;
        // OneSecond turns minutes into a TDateTime fraction of a day.
        c.End = start + minutes * 60 * OneSecond;
        c.Pulses = pulses;
        c.Lire = lire;
        c.Name = name;
        TDataUnitsItem r;
        r.SetFrom(c);
        log.InsertSorted(r);
    }
    std::unique_ptr<TfmStatistiche> open()
    {
        auto window = std::make_unique<TfmStatistiche>(
            StatisticsContext{log, taxations, [this]() -> const TTaxItem* { return taxations.Taxs()[0]; }, {}});
        window->show();
        return window;
    }
    // Counts page objects in the PDF text. Requiring a line break after the marker keeps the /Type
    // /Pages tree node from matching. A file that can't be read counts 0.
    static int pages(const QString& file)
    {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        return int(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r"));
    }

    QTemporaryDir dir;
    // Noon on 20 March makes that day "today" for the window.
    FakeClock clock{EncodeDateTime(2001, 3, 20, 12, 0, 0)};
    ScriptedDialogs dialogs;
    RecordingSounds sounds;
    TTaxations taxations;
    TDataUnits log;
};

TEST_F(StatisticsWindowTest, OpensOnTodayInTheRememberedModeAndDrawsTheChartWhenShown)
{
    // Remembered state: details mode, chart value 0 and a period starting on 1 March.
    WriteRegBool(Section, u"Grafico"_s, false);
    WriteRegInteger(Section, u"GraficoY"_s, 0);
    WriteRegDate(Section, u"DataInizialeStatistic"_s, EncodeDate(2001, 3, 1));
    auto window = open();

    EXPECT_FALSE(window->ChartMode());
    TfmPannelloTreeview& details = window->Details();
    ASSERT_GE(details.SelectedNode(), 0);
    EXPECT_EQ(details.Tree().Node(details.SelectedNode()).Key, u"2001-03-20"_s);
    // Only the two connections of 20 March are listed. Column 7 of the second row shows the empty
    // name as sconosciuta.
    EXPECT_EQ(details.List().rowCount(), 2);
    EXPECT_EQ(details.List().data(details.List().index(1, 7), Qt::DisplayRole).toString(), u"sconosciuta"_s);
    // The totals are traced as follows. 127.5 + 254.25 = 381.75, shown as 382 lire. 381.75 /
    // 1936.27 ≈ 0.197 euro. 10 + 5 gives 15 minutes, and 1 + 2 gives 3 pulses.
    EXPECT_EQ(window->StatusTexts(),
              (QStringList{u"      Connessioni del giorno martedì 20 marzo 2001 [2]"_s, u"      £ire 382"_s,
                           u"      €uro 0,197"_s, u"      Tempo totale 15 min 0 sec"_s, u"      Scatti 3"_s}));
    // The chart is not built while the window is in details mode.
    EXPECT_TRUE(window->ChartPanel().Stale);

    window->SetChartMode(true);
    // Entering chart mode builds the chart and clears Stale.
    EXPECT_FALSE(window->ChartPanel().Stale);
    const ChartData& chart = window->ChartPanel().Chart();
    EXPECT_EQ(chart.Title, u"Costo in £ire per tipo di connessione"_s);
    // The period from 1 March covers all three connections, which gives three types, the nameless
    // one labelled <sconosciuta>.
    ASSERT_EQ(chart.Count(), 3);
    EXPECT_EQ(chart.Label(2), u"<sconosciuta>"_s);
    // In chart mode the first status line gives the period instead of the day.
    EXPECT_EQ(window->StatusTexts().value(0), u"      Periodo dal 1 marzo 2001 al 20 marzo 2001"_s);

    window->SetLegend(true);
    window->SetChartChoices(ChartValue::Pulses, ChartGrouping::Months);
    // Closing saves the mode, the legend, both chart choices and the period start. It also saves
    // sizes under the column and panel names, which are only checked to be positive.
    window->close();
    EXPECT_TRUE(ReadRegBool(Section, u"Grafico"_s, false));
    EXPECT_TRUE(ReadRegBool(Section, u"Legend"_s, false));
    EXPECT_EQ(ReadRegInteger(Section, u"GraficoX"_s, -1), 3);
    EXPECT_EQ(ReadRegInteger(Section, u"GraficoY"_s, -1), 3);
    EXPECT_EQ(ReadRegDate(Section, u"DataInizialeStatistic"_s, 0), EncodeDate(2001, 3, 1));
    EXPECT_GT(ReadRegInteger(Section, u"Connessione del"_s, 0), 0);
    EXPECT_GT(ReadRegInteger(Section, u"pnTree"_s, 0), 0);
}

TEST_F(StatisticsWindowTest, DeletingLeavesTheTreeTotalsAndMarksTheChartStale)
{
    WriteRegBool(Section, u"Grafico"_s, false);
    auto window = open();
    TfmPannelloTreeview& details = window->Details();

    // With no row selected, the window only warns.
    window->DeleteSelected();
    EXPECT_EQ(dialogs.shown.back().text, u"Per eliminare i dati di una connessione bisogna selezionarla!"_s);

    details.ListView()->selectRow(0);
    // The confirmation box is answered Yes in advance.
    dialogs.setNextAnswer(DialogAnswer::Yes);
    window->DeleteSelected();
    EXPECT_EQ(dialogs.shown.back().text, u"Eliminare gli elementi [1] selezionati?"_s);
    EXPECT_EQ(log.Units().Count(), 2);
    EXPECT_TRUE(log.Modified());
    // The list and the day count drop to one, but the lire line still reads 382, the total from
    // before the delete.
    EXPECT_EQ(details.List().rowCount(), 1);
    EXPECT_EQ(window->StatusTexts().value(0), u"      Connessioni del giorno martedì 20 marzo 2001 [1]"_s);
    EXPECT_EQ(window->StatusTexts().value(1), u"      £ire 382"_s);
    EXPECT_TRUE(window->ChartPanel().Stale);

    dialogs.setNextAnswer(DialogAnswer::Yes);
    // DeleteListed confirms, then removes the remaining connection of the listed day, which leaves
    // only the 14 March one.
    window->DeleteListed();
    EXPECT_EQ(dialogs.shown.back().text, u"Eliminare Connessioni del giorno martedì 20 marzo 2001?"_s);
    EXPECT_EQ(log.Units().Count(), 1);
    // Node 0 still holds 6 pulses, the 3 + 1 + 2 of all three records from before any delete.
    EXPECT_EQ(details.Tree().Node(0).Data.Pulses, 6);
}

TEST_F(StatisticsWindowTest, PrintsTheThreeReports)
{
    WriteRegBool(Section, u"Grafico"_s, false);
    auto window = open();
    // The writer is destroyed at the end of the inner block, so the PDF is complete before pages
    // reads it. A print that returns false counts as 0 pages.
    const auto print = [&](const QString& name, bool list) {
        const QString file = dir.filePath(name);
        bool printed = false;
        {
            QPdfWriter writer(file);
            printed = window->RenderPrint(writer, list);
        }
        return printed ? pages(file) : 0;
    };
    // true prints the list; false prints the details, or the chart when the window is in chart
    // mode.
    EXPECT_EQ(print(u"list.pdf"_s, true), 1);
    window->Details().SelectNode(0);
    EXPECT_EQ(print(u"details.pdf"_s, false), 1);
    window->SetChartMode(true);
    EXPECT_EQ(print(u"chart.pdf"_s, false), 1);

    window->SetChartMode(false);
    // With no tree branch current, Print warns instead of printing.
    window->Details().TreeView()->setCurrentItem(nullptr);
    window->Print();
    EXPECT_EQ(dialogs.shown.back().text, u"Per stampare i dettagli selezionare il ramo desiderato"_s);
}

TEST_F(StatisticsWindowTest, InsertWindowComputesChecksAndOffersEveryTariff)
{
    TfmDialogInsDettagli dialog(taxations, taxations.Taxs()[0]);
    EXPECT_EQ(dialog.windowTitle(), u"Inserimento dati della connessione"_s);
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    // Taxs()[0] is Telecom - TAT Urbana, the tariff named in the cost button's tool tip.
    EXPECT_EQ(dialog.CostButton()->toolTip(), u"Calcola la spesa in base alla tariffa: Telecom - TAT Urbana"_s);

    // Operators in reverse order of their first tariff; tariffs in reverse store order.
    QStringList operators;
    for (QAction* a : dialog.TaxMenu()->actions())
        operators << a->text();
    EXPECT_EQ(operators, (QStringList{u"Flat"_s, u"Tele2"_s, u"Wind"_s, u"Infostrada"_s, u"Telecom"_s}));
    const QList<QAction*> telecom = dialog.TaxMenu()->actions().back()->menu()->actions();
    EXPECT_EQ(telecom.front()->text(), u"TAT Interdistrettuale 30"_s);
    EXPECT_EQ(telecom.back()->text(), u"TAT Urbana"_s);

    dialog.SetFields({EncodeDateTime(2001, 3, 14, 10, 0, 0), EncodeDateTime(2001, 3, 14, 10, 20, 0), {}, {}, {}});
    // Calling accept directly runs the field check. With pulses and lire empty, it names both and
    // leaves the dialog rejected.
    dialog.accept();
    EXPECT_EQ(dialogs.shown.back().text,
              u"I dati non sono corretti!\r\rI seguenti campi sono obbligatori: \r- Scatti\r- Spesa £"_s);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    // Picking a tariff fills pulses with 0 and lire with the cost of the 20 minutes, and plays the
    // Laser sound.
    telecom.back()->trigger();
    EXPECT_EQ(dialog.PulsesEdit()->text(), u"0"_s);
    EXPECT_EQ(dialog.LireEdit()->text(), u"836,400"_s);
    EXPECT_FALSE(dialog.LireEdit()->font().bold());
    EXPECT_EQ(sounds.played, QStringList{u"Laser"_s});
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Fields().Lire, u"836,400"_s);

    // With the end an hour before the start, computing reports a bad interval.
    dialog.SetFields({EncodeDateTime(2001, 3, 14, 10, 0, 0), EncodeDateTime(2001, 3, 14, 9, 0, 0), {}, {}, {}});
    dialog.ComputeWith(*taxations.Taxs()[0]);
    EXPECT_EQ(dialogs.shown.back().text, u"L'intervallo specificato non è corretto!"_s);
}

TEST_F(StatisticsWindowTest, CompareTellsTheSavingsAndACancelledComparisonTellsNothing)
{
    const TTaxItem* dear = taxations.FindTax(u"Telecom - TAT Interdistrettuale 30"_s);
    ASSERT_NE(dear, nullptr);
    TfmDialogInsDettagli dialog(taxations, dear);
    dialog.show();
    dialog.SetFields({EncodeDateTime(2001, 3, 14, 10, 0, 0), EncodeDateTime(2001, 3, 14, 10, 20, 0), {}, {}, {}});
    // With this tariff as the dialog's own, Compare finds a cheaper one and shows exactly one
    // warning that tells the saving.
    dialog.Compare();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown.back().kind, DialogKind::Warning);
    EXPECT_TRUE(dialogs.shown.back().text.startsWith(
        u"La tariffa Telecom - TAT Interdistrettuale 30 non è la più conveniente!\r\rrisparmiavi "_s))
        << dialogs.shown.back().text.toStdString();

    // Annulla on the wait window before the first tariff is priced.
    QTimer::singleShot(0, &dialog, [&dialog] {
        if (auto* waiting = dialog.findChild<QDialog*>(u"fmWait"_s))
            waiting->reject();
    });
    // The cancelled run adds no message box, so the count stays at the one from the first Compare.
    dialog.Compare();
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

TEST_F(StatisticsWindowTest, EditWindowShowsTheRecord)
{
    // With no current tariff given, the cost button is disabled.
    TfmDialogModDettagli dialog(*log.Units()[0], taxations, nullptr);
    EXPECT_EQ(dialog.windowTitle(), u"Connessione di mercoledì 14 marzo 2001 10:00:00"_s);
    const RecordFields f = dialog.Fields();
    // The start comes back as the record's I() value, while pulses and lire come back as text in
    // the test's separators.
    EXPECT_EQ(f.Start, log.Units()[0]->I());
    EXPECT_EQ(f.Pulses, u"3"_s);
    EXPECT_EQ(f.Lire, u"836,400"_s);
    EXPECT_EQ(f.Name, u"Tiscali"_s);
    EXPECT_FALSE(dialog.CostButton()->isEnabled());
}

} // namespace
} // namespace vestrel::testing
