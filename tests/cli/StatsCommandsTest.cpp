// vestrel-cli log add, log stats --json, reprice and report on a fresh data directory.

#include "cli/CliCommands.h"
#include "cli/CliRunner.h"
#include "common/Locale.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace vestrel;
using namespace vestrel::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

class StatsCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Sets a comma as the decimal separator for each test, so "100,5" below reads as 100.5.
        // TearDown restores the defaults for later tests.
        Locale::setSeparators(u',', u'.');
    }
    void TearDown() override { Locale::resetSeparators(); }
    CliResult run(const QStringList& args) { return RunCliIn(dir.path(), args); }
    // Runs a command that must succeed and parses its stdout as a JSON array; output that does not
    // parse gives an empty array.
    QJsonArray json(const QStringList& args)
    {
        const CliResult r = run(args);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return QJsonDocument::fromJson(r.out.toUtf8()).array();
    }
    // The program itself: the reports need its GUI application.
    std::pair<int, QString> runProcess(const QStringList& args)
    {
        QProcess p;
        // A real process with --data-dir, returning only the exit code and stderr.
        p.start(QStringLiteral(VESTREL_CLI_PATH), QStringList{u"--data-dir"_s, dir.path()} + args);
        p.waitForFinished(120'000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
    }
    QTemporaryDir dir;
};

TEST_F(StatsCommandsTest, AddedRecordsAreGroupedInJson)
{
    // 20 minutes on a Wednesday morning under the built-in urban tariff: 836.4 Lire.
    EXPECT_EQ(run({u"log"_s, u"add"_s, u"--from"_s, u"2001-03-14 10:00:00"_s, u"--to"_s, u"2001-03-14 10:20:00"_s,
                   u"--tax"_s, u"Telecom - TAT Urbana"_s, u"--name"_s, u"Tiscali"_s})
                  .code,
              0);
    // A second record in day/month/year form with the cost given directly: 30 seconds, 100,5 Lire
    // and 2 pulses.
    EXPECT_EQ(run({u"log"_s, u"add"_s, u"--from"_s, u"14/03/2001 22:00:00"_s, u"--to"_s, u"14/03/2001 22:00:30"_s,
                   u"--lire"_s, u"100,5"_s, u"--pulses"_s, u"2"_s})
                  .code,
              0);

    const QJsonArray days = json({u"log"_s, u"stats"_s, u"--by"_s, u"day"_s, u"--json"_s});
    ASSERT_EQ(days.size(), 1);
    const QJsonObject day = days[0].toObject();
    // QJsonObject keeps its keys sorted, so the expected list is in alphabetical order.
    EXPECT_EQ(day.keys(), (QStringList{u"count"_s, u"euro"_s, u"lire"_s, u"period"_s, u"pulses"_s, u"seconds"_s}));
    EXPECT_EQ(day[u"period"_s].toString(), u"2001-03-14"_s);
    EXPECT_EQ(day[u"count"_s].toInt(), 2);
    EXPECT_EQ(day[u"pulses"_s].toInt(), 2);
    // Both records fall on 14 March: 836.4 + 100.5 = 936.9 Lire and 1200 + 30 = 1230 seconds. The
    // 2 pulses are the ones given, because the urban tariff prices with 0.
    EXPECT_DOUBLE_EQ(day[u"lire"_s].toDouble(), 936.9);
    // Euro is the Lire amount divided by 1936.27.
    EXPECT_DOUBLE_EQ(day[u"euro"_s].toDouble(), 936.9 / 1936.27);
    EXPECT_EQ(day[u"seconds"_s].toInt(), 1230);

    const QJsonArray names = json({u"log"_s, u"stats"_s, u"--by"_s, u"connection"_s, u"--json"_s});
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(names[0].toObject()[u"period"_s].toString(), u"Tiscali"_s);
    // Both records are from 2001, so grouping by year from 2002 yields nothing.
    EXPECT_EQ(json({u"log"_s, u"stats"_s, u"--by"_s, u"year"_s, u"--from"_s, u"2002-01-01"_s, u"--json"_s}).size(), 0);
}

TEST_F(StatsCommandsTest, AddChecksTheFieldsAsTheInsertWindow)
{
    const CliResult r = run({u"log"_s, u"add"_s, u"--from"_s, u"2001-03-14 10:00"_s, u"--to"_s, u"2001-03-14 09:00"_s,
                             u"--pulses"_s, u"1"_s});
    EXPECT_EQ(r.code, 1);
    // Both faults are reported in one message: the missing Lire amount and an end that comes
    // before the start.
    EXPECT_EQ(r.err, u"I dati non sono corretti!\n\nI seguenti campi sono obbligatori: \n- Spesa £\n"
                     "L'intervallo specificato è incongruente\n"_s);
    EXPECT_EQ(run({u"log"_s, u"add"_s, u"--from"_s, u"2001-03-14 10:00"_s, u"--to"_s, u"2001-03-14 11:00"_s,
                   u"--tax"_s, u"Nessuno - Niente"_s})
                  .err,
              u"Tariffa sconosciuta: Nessuno - Niente\n"_s);
    // Without --to the command is a usage error, exit 2.
    EXPECT_EQ(run({u"log"_s, u"add"_s, u"--from"_s, u"2001-03-14 10:00"_s}).code, 2);
    // None of the refused adds reached the log.
    EXPECT_EQ(json({u"log"_s, u"stats"_s, u"--by"_s, u"day"_s, u"--json"_s}).size(), 0);
}

TEST_F(StatsCommandsTest, RepriceListsEveryTariffCheapestFirst)
{
    run({u"log"_s, u"add"_s, u"--from"_s, u"2001-03-14 10:00:00"_s, u"--to"_s, u"2001-03-14 10:20:00"_s, u"--tax"_s,
         u"Telecom - TAT Urbana"_s});
    const QJsonArray all = json({u"reprice"_s, u"--json"_s});
    ASSERT_EQ(all.size(), 24);
    // Starting below any cost lets the first entry pass the ascending check.
    double previous = -1;
    bool urban = false;
    for (const QJsonValue& v : all) {
        const QJsonObject o = v.toObject();
        EXPECT_EQ(o.keys(), (QStringList{u"euro"_s, u"lire"_s, u"pulses"_s, u"tariff"_s}));
        EXPECT_GE(o[u"lire"_s].toDouble(), previous);
        previous = o[u"lire"_s].toDouble();
        if (o[u"tariff"_s].toString() == u"Telecom - TAT Urbana"_s) {
            urban = true;
            EXPECT_DOUBLE_EQ(o[u"lire"_s].toDouble(), 836.4);
        }
    }
    EXPECT_TRUE(urban);
    // With --from after the only record there is nothing to price, so every tariff costs 0.
    for (const QJsonValue& v : json({u"reprice"_s, u"--from"_s, u"2001-03-15"_s, u"--json"_s}))
        EXPECT_EQ(v.toObject()[u"lire"_s].toDouble(), 0);
}

TEST_F(StatsCommandsTest, ReportsArePdfFiles)
{
    // The record crosses from 2001 into 2002.
    run({u"log"_s, u"add"_s, u"--from"_s, u"2001-12-31 23:00:00"_s, u"--to"_s, u"2002-01-01 00:10:00"_s,
         u"--lire"_s, u"1500"_s, u"--pulses"_s, u"12"_s, u"--name"_s, u"Tiscali"_s});
    const QString pdf = dir.filePath(u"report.pdf"_s);
    const QStringList reports[] = {
        {u"--details"_s},
        {u"--details"_s, u"--node"_s, u"2001-12"_s},
        {u"--list"_s, u"--node"_s, u"2001-12-31"_s},
        {u"--chart"_s, u"--value"_s, u"time"_s, u"--by"_s, u"days"_s, u"--from"_s, u"2001-01-01"_s, u"--to"_s,
         u"2002-12-31"_s, u"--legend"_s},
    };
    for (const QStringList& report : reports) {
        SCOPED_TRACE(report.join(u' ').toStdString());
        // The file is removed first so a file left by the previous report cannot pass the checks.
        QFile::remove(pdf);
        EXPECT_EQ(runProcess(QStringList{u"report"_s, u"--pdf"_s, pdf} + report).first, 0);
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.startsWith("%PDF"));
        // "/Type /Page" is counted only when a line break follows, which leaves "/Type /Pages"
        // out, so each report must have exactly one page.
        EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r"), 1);
    }
    const auto [code, err] = runProcess({u"report"_s, u"--pdf"_s, pdf, u"--list"_s, u"--node"_s, u"2003"_s});
    EXPECT_EQ(code, 1);
    // A branch with no connections fails with exit 1 and names the branch.
    EXPECT_TRUE(err.contains(u"Nessuna connessione per il ramo 2003"_s)) << err.toStdString();
    // --list without --node is a usage error, exit 2.
    EXPECT_EQ(runProcess({u"report"_s, u"--pdf"_s, pdf, u"--list"_s}).first, 2);
}

} // namespace
