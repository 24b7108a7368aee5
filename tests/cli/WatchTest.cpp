/*
 * Replays scripted dial-up sessions through the program's watch command, then checks the
 * connection log Connections.dat, the pending state in Status.dat, the tariff store and the
 * printed notices. The Watch fixture gives each test its own temporary data folder. run uses the
 * in-process runner and expects an empty error stream, while runProcess starts the real binary, so
 * a script can end the run abruptly. log reopens the connection log from disk on every call, so it
 * sees what the last run saved. Several tests run the program more than once in one folder, and
 * each later run picks up what the earlier one left.
 */
#include "cli/CliRunner.h"
#include "cli/SimulationScript.h"

#include "common/Dates.h"
#include "common/VestrelError.h"
#include "log/DataUnits.h"
#include "support/QStringPrinter.h"
#include "support/TestFiles.h"
#include "tariff/TariffFixtures.h"
#include "tariff/TaxItem.h"
#include "tariff/Taxations.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vestrel;
using namespace vestrel::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

class Watch : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Returns the exit code and copies the output only when asked; any text on the error stream
    // counts as a failure.
    int run(const QStringList& args, QString* out = nullptr)
    {
        const CliResult r = RunCliIn(dir.path(), args);
        if (out)
            *out = r.out;
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        return r.code;
    }

    // The program in its own process, for a run that ends as a power cut does.
    int runProcess(const QStringList& args)
    {
        QProcess p;
        p.start(QStringLiteral(VESTREL_CLI_PATH), QStringList{u"--data-dir"_s, dir.path()} + args);
        // Only the exit code is checked; the process's output is never read.
        p.waitForFinished(60'000);
        return p.exitCode();
    }

    // A new TDataUnits on the log file at each call, so every call reads the file as it is on disk
    // at that moment.
    std::unique_ptr<TDataUnits> log()
    {
        auto units = std::make_unique<TDataUnits>();
        units->SetFileName(dir.filePath(u"Connections.dat"_s));
        return units;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(Watch, ReplaysATenMinuteConnectionAndLogsIt)
{
    QString out;
    ASSERT_EQ(run({u"watch"_s, u"--simulate"_s, SimulationScript("ten-minutes.txt")}, &out), 0);
    const auto units = log();
    ASSERT_EQ(units->Units().Count(), 1);
    const auto* record = units->Units()[0];
    EXPECT_EQ(record->N(), u"Casa"_s);
    EXPECT_EQ(record->Z(), u"151.1.2.3"_s);
    // Counted from the first sight of the connection being set up.
    EXPECT_EQ(record->I(), EncodeDateTime(2001, 3, 14, 10, 0, 2));
    EXPECT_EQ(SecondsOf(record->F() - record->I()), 600);
    EXPECT_EQ(record->S(), 0);
    // 120 at answer and 600 s at 36.72 a minute, all within the first 15 minutes.
    EXPECT_NEAR(record->L(), 120 + 600 * 36.72 / 60, 1e-6);
    EXPECT_EQ(record->T(), 120000u);
    EXPECT_EQ(record->R(), 2400000u);
    EXPECT_TRUE(out.contains(u"Connessione registrata: Casa"_s)) << out.toStdString();
    EXPECT_TRUE(out.contains(u"Imposto la tariffa Telecom - TAT Urbana associata alla connessione Casa"_s));

    // Each store is saved again through the resave command and must come out byte for byte the
    // same, so loading and saving lose nothing.
    for (const QString& name : {u"Status.dat"_s, u"Connections.dat"_s}) {
        SCOPED_TRACE(name.toStdString());
        const QString again = dir.filePath(u"again-"_s + name);
        ASSERT_EQ(run({u"resave"_s, dir.filePath(name), again}), 0);
        QFile a(dir.filePath(name)), b(again);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        EXPECT_EQ(a.readAll(), b.readAll());
    }
}

TEST_F(Watch, APowerCutLeavesAConnectionThatTheNextStartOffersToLog)
{
    EXPECT_EQ(runProcess({u"watch"_s, u"--simulate"_s, SimulationScript("power-cut.txt")}), 0);
    // The interrupted run leaves nothing in the log.
    EXPECT_EQ(log()->Units().Count(), 0);

    QString out;
    // The next start finds the unfinished connection, asks about it, and with --answer yes logs
    // it.
    ASSERT_EQ(run({u"watch"_s, u"--answer"_s, u"yes"_s, u"--simulate"_s, SimulationScript("nothing.txt")}, &out), 0);
    EXPECT_TRUE(out.contains(u"Attenzione: la connessione «Casa» di mercoledì 14 marzo 2001 delle 10:00"_s))
        << out.toStdString();
    const auto units = log();
    ASSERT_EQ(units->Units().Count(), 1);
    EXPECT_EQ(units->Units()[0]->N(), u"Casa"_s);
    EXPECT_GE(SecondsOf(units->Units()[0]->F() - units->Units()[0]->I()), 290);

    // Answered, the question does not come back.
    ASSERT_EQ(run({u"watch"_s, u"--simulate"_s, SimulationScript("nothing.txt")}, &out), 0);
    EXPECT_FALSE(out.contains(u"Attenzione"_s));
}

TEST_F(Watch, ACrashInTheFirstSecondsLeavesTheConnectionWithItsName)
{
    EXPECT_EQ(runProcess({u"watch"_s, u"--simulate"_s, SimulationScript("early-cut.txt")}), 0);
    QString out;
    ASSERT_EQ(run({u"watch"_s, u"--answer"_s, u"yes"_s, u"--simulate"_s, SimulationScript("nothing.txt")}, &out), 0);
    const auto units = log();
    ASSERT_EQ(units->Units().Count(), 1) << out.toStdString();
    EXPECT_EQ(units->Units()[0]->N(), u"Casa"_s);
}

TEST_F(Watch, AQuestionNobodyAnswersIsLeftForTheNextStart)
{
    EXPECT_EQ(runProcess({u"watch"_s, u"--simulate"_s, SimulationScript("power-cut.txt")}), 0);
    const QByteArray pending = ReadFile(dir.filePath(u"Status.dat"_s));

    // No --answer option, so the question raised at this start gets no answer.
    const CliResult r = RunCliIn(dir.path(), {u"watch"_s, u"--simulate"_s, SimulationScript("ten-minutes.txt")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(u"-> (senza risposta)"_s)) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(u"rimasta in sospeso"_s)) << r.err.toStdString();
    // Status.dat is left byte-identical, so the pending connection is still there for the next
    // start.
    EXPECT_EQ(ReadFile(dir.filePath(u"Status.dat"_s)), pending);
    EXPECT_EQ(log()->Units().Count(), 1); // the connection of this run only

    QString out;
    ASSERT_EQ(run({u"watch"_s, u"--answer"_s, u"no"_s, u"--simulate"_s, SimulationScript("nothing.txt")}, &out), 0);
    EXPECT_TRUE(out.contains(u"Attenzione: la connessione «Casa»"_s)) << out.toStdString();
    EXPECT_EQ(log()->Units().Count(), 1);
    // Answering no drops the question without logging anything: the count stays at 1, but
    // Status.dat changes.
    EXPECT_NE(ReadFile(dir.filePath(u"Status.dat"_s)), pending);
}

TEST_F(Watch, AScriptNamingAnUnknownTariffIsAnError)
{
    const CliResult r = RunCliIn(dir.path(), {u"watch"_s, u"--simulate"_s, SimulationScript("unknown-tariff.txt")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, u"Tariffa sconosciuta nello script di simulazione: Nessuno - Niente\n"_s);
}

TEST_F(Watch, AConnectionThatCannotBeSavedIsSaidOnceAndFailsTheRun)
{
    // Every store made, and a log already as large as the disk allows.
    ASSERT_EQ(run({u"watch"_s, u"--simulate"_s, SimulationScript("nothing.txt")}), 0);
    {
        TDataUnits units;
        units.SetFileName(dir.filePath(u"Connections.dat"_s));
        for (int i = 0; i < 200; ++i)
            units.InsertValues(1, u"una connessione di prima"_s, 1, 1000 + i + 0.01, 1000 + i);
        units.Save();
    }
    const qint64 size = QFileInfo(dir.filePath(u"Connections.dat"_s)).size();
    CliResult r;
    {
        // The size limit is the log's current size plus 16 bytes and exists only for this block,
        // so only this run writes under it, and the new record cannot be saved.
        FileSizeLimit full(rlim_t(size + 16));
        r = RunCliIn(dir.path(), {u"watch"_s, u"--simulate"_s, SimulationScript("ten-minutes.txt")});
    }
    EXPECT_EQ(r.code, 1);
    // The save failure is reported exactly once, and the log keeps its 200 earlier records.
    EXPECT_EQ(r.err.count(u"Impossibile salvare il file: "_s + dir.filePath(u"Connections.dat"_s)), 1)
        << r.err.toStdString();
    EXPECT_EQ(log()->Units().Count(), 200);
}

TEST(SimulationScript, BadLinesAreNamedInItalian)
{
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"at 5 connection Casa", "Script di simulazione non valido, riga 1: numero di argomenti errato"},
        {"entry Casa\nat x gone Casa", "Script di simulazione non valido, riga 2: tempo non valido: x"},
        {"at 1 call ringing", "Script di simulazione non valido, riga 1: istruzione sconosciuta: call"},
        {"entry \"Casa", "Script di simulazione non valido, riga 1: virgolette non chiuse"},
        {"start 2001-02-30 10:00:00", "Script di simulazione non valido, riga 1: data non valida"},
        {"at 1 dial Casa fail -3", "Script di simulazione non valido, riga 1: numero non valido: -3"},
    };
    // Each bad script must throw VestrelError, with a message naming the line (counted from 1) and
    // the fault; accepting the script is a failure.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            cli::SimulationScript::Parse(QString::fromUtf8(c.text));
            ADD_FAILURE() << "accepted";
        } catch (const VestrelError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
    }
    // Comment lines, blank lines and trailing "#" comments are skipped, a quoted name keeps its
    // space, and "at 1.5" is stored as 1500 milliseconds.
    const auto s = cli::SimulationScript::Parse(u"# nulla\n\nentry \"Casa mia\" 0521 # commento\nat 1.5 manual start\n"_s);
    ASSERT_EQ(s.entries.size(), 1u);
    EXPECT_EQ(s.entries[0].name, u"Casa mia"_s);
    ASSERT_EQ(s.lines.size(), 1u);
    EXPECT_EQ(s.lines[0].atMs, 1500);
}

TEST_F(Watch, TheEndOfAMonthRefillsTheFreeSeconds)
{
    {
        TTaxations store;
        store.SetFileName(dir.filePath(u"Taxations.dat"_s));
        TTaxItem* free = store.AddTax(u"Prova"_s, u"Gratis"_s, ttTat, {});
        free->SetTatRidotta1(18);
        free->SetTatRidotta2(18);
        free->SetMinLimite(0);
        for (TBandItems* table : {&free->BandsFeriali(), &free->BandsSabato(), &free->BandsFestivi()})
            SetTable(*table, {{0, 0, foRidotta}});
        // 600 free seconds a month, refilled on 1 April 2001 and empty now, so only a connection
        // after the refill can use them.
        free->SetBonusMese(600);
        free->SetMeseBonus(EncodeDate(2001, 4, 1));
        free->SetBonusDisponibile(0);
        store.Save();
    }
    QString out;
    ASSERT_EQ(run({u"watch"_s, u"--simulate"_s, SimulationScript("month-end.txt")}, &out), 0) << out.toStdString();

    TTaxations store;
    store.SetFileName(dir.filePath(u"Taxations.dat"_s));
    const TTaxItem* free = store.FindTax(u"Prova - Gratis"_s);
    ASSERT_NE(free, nullptr);
    // Running past the month end moves the refill date on by one month.
    EXPECT_EQ(free->MeseBonus(), EncodeDate(2001, 5, 1));
    // May's 600 seconds, less those of the connection after midnight.
    EXPECT_GT(free->BonusDisponibile(), 500u);
    EXPECT_LT(free->BonusDisponibile(), 600u);
    const auto units = log();
    ASSERT_EQ(units->Units().Count(), 2);
    EXPECT_LT(units->Units()[1]->L(), units->Units()[0]->L()) << "May's connection used free seconds";
}

TEST_F(Watch, TheProgramsOwnDialRetriesABusyLineAndCountsTheConnection)
{
    QString out;
    ASSERT_EQ(run({u"watch"_s, u"--simulate"_s, SimulationScript("dial.txt")}, &out), 0);
    // The busy line is reported as an error before the retry connects.
    EXPECT_TRUE(out.contains(u"Errore: La linea è occupata"_s)) << out.toStdString();
    const auto units = log();
    ASSERT_EQ(units->Units().Count(), 1);
    EXPECT_EQ(units->Units()[0]->N(), u"Casa"_s);
    EXPECT_EQ(units->Units()[0]->Z(), u"151.9.9.9"_s);
}

TEST_F(Watch, NoticesAreToldOnceAndWhole)
{
    QString out;
    ASSERT_EQ(run({u"watch"_s, u"--simulate"_s, SimulationScript("dial.txt")}, &out), 0);
    // The countdown of the next attempt, once a second.
    EXPECT_EQ(out.count(u"Vestrel al prossimo tentativo [1] 00:05\n"_s), 1) << out.toStdString();
    EXPECT_EQ(out.count(u"Vestrel al prossimo tentativo [1] 00:04\n"_s), 1);

    ASSERT_EQ(run({u"watch"_s, u"--simulate"_s, SimulationScript("modem-call.txt")}, &out), 0);
    // Two spaces after "tariffa" would be a tariff notice with nothing where the name goes.
    EXPECT_FALSE(out.contains(u"Imposto la tariffa  "_s)) << out.toStdString();
    // The dialling notice and the hang-up notice each appear once, as whole lines.
    EXPECT_EQ(out.count(u"Selezione dispositivo TAPI Modem simulato in corso...\n"_s), 1) << out.toStdString();
    EXPECT_EQ(out.count(u"Disconnessione dispositivo TAPI Modem simulato\n"_s), 1) << out.toStdString();
    EXPECT_TRUE(out.contains(u"Vestrel osserva le connessioni (servizio: simulato) nella cartella dei dati "_s));
}
