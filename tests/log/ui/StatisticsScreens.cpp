// Saves pictures of the statistics window in both modes and of its dialogs, for a person to look
// at: statistics_screens OUTDIR (under a display, e.g. xvfb-run).

#include "log/ui/ChartPanel.h"
#include "log/ui/DetailsPanel.h"
#include "log/ui/RecordDialog.h"
#include "log/ui/StatisticsWindow.h"

#include "common/Clock.h"
#include "common/Registry.h"
#include "log/DataUnits.h"
#include "log/Reprice.h"
#include "tariff/Taxations.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>

using namespace vestrel;
using namespace Qt::Literals::StringLiterals;

namespace {

// Builds a log of 600 generated connections over the last 200 days, with the default tariffs and a
// registry file in a temporary directory. It then opens the statistics window and saves a PNG of
// each state it drives the window through: details and chart mode, several chart choices, an empty
// period and a repricing run. After that it saves the insert dialog with its menus and its compare
// wait window, and the edit dialog. settle spins a local event loop for a fixed time so layout and
// painting can finish, and save calls it before every grab.
void settle(int ms = 200)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Waits first so pending layout and painting show in the picture; the file is written as
// dir/name.png.
void save(QWidget* w, const QString& dir, const QString& name)
{
    settle();
    w->grab().save(dir + u'/' + name + u".png"_s);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Without an argument the pictures go to the current working directory.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    // The registry file sits in a temporary directory that is removed when main returns, so
    // nothing written here persists.
    QTemporaryDir registry;
    SetRegistryFile(registry.filePath(u"r.ini"_s));

    TTaxations taxations;
    taxations.LoadDefaultTaxs();
    TDataUnits log;
    const QString names[] = {u"Tiscali"_s, u"Libero"_s, u""_s, u"Avvio manuale"_s};
    TDateTime t = Now() - 200;
    // Each start comes 0.30 to 0.36 days after the previous one, so the 600 starts spread over
    // roughly 198 days from 200 days ago.
    for (int i = 0; i < 600; ++i) {
        t += 0.3 + (i % 7) * 0.01;
        TConnectionData c;
        c.Start = t;
        // Durations cycle from 5 to 44 minutes, pulses from 0 to 8, and lire is 127 per pulse plus
        // 0.75.
        c.End = t + (5 + i % 40) / 1440.0;
        c.Pulses = i % 9;
        c.Lire = 127.0 * (i % 9) + 0.75;
        // Every fourth connection gets the empty name.
        c.Name = names[i % 4];
        c.IpAddress = u"151.38.%1.%2"_s.arg(i % 200).arg(i % 50);
        c.Speed = i % 3 ? 56000 : 0;
        c.BytesSent = quint32(i) * 1021u;
        c.BytesReceived = quint32(i) * 7919u;
        TDataUnitsItem r;
        r.SetFrom(c);
        log.InsertSorted(r);
    }
    // Starts the window in details mode, with the statistics period beginning 60 days ago.
    WriteRegBool(u"Options\\Statistiche"_s, u"Grafico"_s, false);
    WriteRegDate(u"Options\\Statistiche"_s, u"DataInizialeStatistic"_s, Now() - 60);

    TfmStatistiche window({log, taxations, [&]() -> const TTaxItem* { return taxations.Taxs()[0]; }, {}});
    window.resize(980, 560);
    window.show();
    save(&window, out, u"details-day"_s);
    window.Details().SelectNode(0);
    save(&window, out, u"details-all"_s);
    window.SetChartMode(true);
    save(&window, out, u"chart-days"_s);
    window.SetChartChoices(ChartValue::Time, ChartGrouping::Types);
    window.SetLegend(true);
    save(&window, out, u"chart-types-legend"_s);
    window.SetLegend(false);
    window.SetChartChoices(ChartValue::Lire, ChartGrouping::Connections);
    save(&window, out, u"chart-connections"_s);
    window.SetChartChoices(ChartValue::Euro, ChartGrouping::Months);
    save(&window, out, u"chart-months"_s);
    // A period ten to twenty days ahead of now holds no connection, which gives the empty chart.
    window.SetPeriod(Now() + 10, Now() + 20);
    save(&window, out, u"chart-empty"_s);
    window.SetPeriod(Now() - 200, Now());
    // The loop below blocks until the reprice runner emits finished, so the picture shows the
    // finished comparison.
    window.CompareTariffs();
    QEventLoop wait;
    QObject::connect(window.Reprice(), &RepriceRunner::finished, &wait, &QEventLoop::quit);
    wait.exec();
    save(&window, out, u"chart-reprice"_s);

    TfmDialogInsDettagli insert(taxations, taxations.Taxs()[0]);
    insert.show();
    save(&insert, out, u"dialog-insert"_s);
    // The popup menu is opened and given time to paint before the tariff menu is opened over it;
    // only the tariff menu is grabbed.
    insert.PopupMenu()->popup(insert.mapToGlobal(QPoint(40, 40)));
    settle();
    insert.TaxMenu()->popup(insert.mapToGlobal(QPoint(60, 60)));
    save(insert.TaxMenu(), out, u"dialog-insert-taxmenu"_s);
    // The wait window of "Confronta", caught while the comparison runs.
    insert.SetFields({Now() - 0.02, Now(), {}, {}, {}});
    // A zero-delay timer can only fire once Compare runs an event loop, so it finds the dialog
    // named fmWait while the comparison is under way.
    QTimer::singleShot(0, &insert, [&] {
        if (auto* waiting = insert.findChild<QDialog*>(u"fmWait"_s))
            waiting->grab().save(out + u"/dialog-compare-wait.png"_s);
    });
    insert.Compare();
    // The edit dialog shows the record at index 3 of the log.
    TfmDialogModDettagli edit(*log.Units()[3], taxations, taxations.Taxs()[0]);
    edit.show();
    save(&edit, out, u"dialog-edit"_s);
    return 0;
}
