/*
 * Runs the tariff commands (tariffs, price, compare, day and resave) through RunCliIn on a fresh
 * temporary data directory per test, and checks their text and JSON output. The first command run
 * on an empty directory creates the tariff and calendar stores. addExampleTariffs instead writes
 * Taxations.dat through the library before any command runs, so price finds the example tariffs
 * there. Costs are checked in Lire and in Euro, where Euro is Lire divided by 1936.27.
 */
#include "common/Clock.h"
#include "config/Settings.h"
#include "cli/CliRunner.h"
#include "tariff/TariffFixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace vestrel;
using namespace vestrel::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

class TariffCommands : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    CliResult run(const QStringList& args) { return RunCliIn(dir.path(), args); }

    // The tariffs of the worked examples, beside the built-in ones.
    void addExampleTariffs()
    {
        // The store is filled through the library and saved as the directory's Taxations.dat,
        // where the commands load it.
        TTaxations store;
        store.SetFileName(dir.filePath(u"Taxations.dat"_s));
        AddPulseTariff(store);
        // "Prova - Gratis" has rate 18 in both reduced slots, a minimum of 0 and one weekday band
        // entry {0, 0, foRidotta}.
        TTaxItem* free = store.AddTax(u"Prova"_s, u"Gratis"_s, ttTat, {});
        free->SetTatRidotta1(18);
        free->SetTatRidotta2(18);
        free->SetMinLimite(0);
        SetTable(free->BandsFeriali(), {{0, 0, foRidotta}});
        // 600 bonus seconds this month, all of them still available; the bonus month is taken from
        // Now().
        free->SetBonusMese(600);
        free->SetMeseBonus(Now());
        free->SetBonusDisponibile(600);
        store.Save();
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(TariffCommands, TariffsListsTheBuiltInTariffsAndCreatesTheFiles)
{
    const CliResult r = run({u"tariffs"_s});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    // 24 tariffs, one per line, with the urban tariff first; the listing also creates the stores
    // on the empty directory.
    EXPECT_EQ(lines.size(), 24);
    EXPECT_EQ(lines.value(0), u"Telecom - TAT Urbana"_s);
    EXPECT_TRUE(QFile::exists(dir.filePath(u"Taxations.dat"_s)));
    EXPECT_TRUE(QFile::exists(dir.filePath(u"Calendar.dat"_s)));
}

TEST_F(TariffCommands, PriceReproducesTheWorkedExamples)
{
    addExampleTariffs();
    struct Case {
        const char* name;
        const char* tax;
        const char* from;
        const char* to;
        double lire;
        int pulses;
    } cases[] = {
        // 14 March 2001 was a Wednesday.
        {"full band across the first period", "Telecom - TAT Urbana", "2001-03-14 10:00:00", "2001-03-14 10:20:00", 836.4, 0},
        {"full into reduced", "Telecom - TAT Urbana", "2001-03-14 18:20:00", "2001-03-14 18:40:00", 688.8, 0},
        {"pulses in one band", "Prova - Scatti", "2001-03-14 10:00:00", "2001-03-14 10:10:00", 381, 3},
        {"pulses across a band change", "Prova - Scatti", "2001-03-14 18:25:00", "2001-03-14 18:35:00", 254, 2},
        {"pulses across midnight", "Prova - Scatti", "2001-03-14 23:50:00", "2001-03-15 00:10:00", 508, 4},
        {"free seconds", "Prova - Gratis", "2001-03-14 10:00:00", "2001-03-14 10:15:00", 90, 0},
    };
    // The pulse cases cost 127 Lire a pulse: 3 × 127 = 381, 2 × 127 = 254 and 4 × 127 = 508. The
    // free-seconds case lasts 15 minutes, or 900 seconds; less the 600 bonus seconds, 300 seconds
    // remain, which is 5 minutes, and 5 × 18 = 90.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QStringList args{u"price"_s, u"--tax"_s, QString::fromUtf8(c.tax), u"--from"_s, QString::fromUtf8(c.from),
                               u"--to"_s, QString::fromUtf8(c.to)};
        const CliResult r = run(args + QStringList{u"--json"_s});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        const QJsonObject json = QJsonDocument::fromJson(r.out.toUtf8()).object();
        // Lire must match within 1e-9, and Euro, derived from the expected Lire, within 1e-12.
        // toInt(-1) makes a missing pulses field fail instead of reading as 0.
        EXPECT_NEAR(json.value(u"lire"_s).toDouble(), c.lire, 1e-9) << r.out.toStdString();
        EXPECT_NEAR(json.value(u"euro"_s).toDouble(), c.lire / 1936.27, 1e-12);
        EXPECT_EQ(json.value(u"pulses"_s).toInt(-1), c.pulses);
    }
}

TEST_F(TariffCommands, PriceSpeaksItalianByDefault)
{
    const CliResult r = run({u"price"_s, u"--tax"_s, u"Telecom - TAT Urbana"_s, u"--from"_s, u"2001-03-14 10:00:00"_s,
                             u"--to"_s, u"2001-03-14 10:20:00"_s});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // The C locale of the tests reads with Italian separators.
    EXPECT_EQ(r.out, u"Tariffa: Telecom - TAT Urbana\n"
                     u"Dal 2001-03-14 10:00:00 al 2001-03-14 10:20:00: 20 min 0 sec\n"
                     u"Scatti: 0\n"
                     u"Costo: 836 Lire (0,432 Euro)\n"_s);
}

TEST_F(TariffCommands, PriceFailuresSayWhyInItalian)
{
    const CliResult unknown = run({u"price"_s, u"--tax"_s, u"Nessuno - Niente"_s, u"--from"_s,
                                u"2001-03-14 10:00:00"_s, u"--to"_s, u"2001-03-14 10:20:00"_s});
    EXPECT_EQ(unknown.code, 1);
    EXPECT_EQ(unknown.err, u"Tariffa sconosciuta: Nessuno - Niente\n"_s);

    const CliResult badDate = run({u"price"_s, u"--tax"_s, u"Telecom - TAT Urbana"_s, u"--from"_s,
                                u"2001-02-30 10:00:00"_s, u"--to"_s, u"2001-03-14 10:20:00"_s});
    EXPECT_EQ(badDate.code, 1);
    // 30 February does not exist, so the date is refused and the message lists the accepted
    // formats.
    EXPECT_EQ(badDate.err, u"Data non valida: 2001-02-30 10:00:00 (formato AAAA-MM-GG o AAAA-MM-GG hh:mm:ss)\n"_s);

    const CliResult reversed = run({u"price"_s, u"--tax"_s, u"Telecom - TAT Urbana"_s, u"--from"_s,
                                 u"2001-03-14 10:20:00"_s, u"--to"_s, u"2001-03-14 10:00:00"_s});
    EXPECT_EQ(reversed.code, 1);
    // An end before the start fails with exit 1; only the presence of a message is checked, not
    // its wording.
    EXPECT_FALSE(reversed.err.isEmpty());

    // Without --from and --to the command is a usage error, exit 2.
    EXPECT_EQ(run({u"price"_s, u"--tax"_s, u"Telecom - TAT Urbana"_s}).code, 2);
}

TEST_F(TariffCommands, CompareNamesTheCostAndCheaperTariffsOrSaysItIsTheCheapest)
{
    const QStringList dear{u"compare"_s, u"--tax"_s, u"Telecom - TAT Interdistrettuale 30"_s, u"--from"_s,
                           u"2001-03-14 10:00:00"_s, u"--to"_s, u"2001-03-14 11:00:00"_s};
    const CliResult text = run(dear);
    ASSERT_EQ(text.code, 0) << text.err.toStdString();
    // An hour on the interdistrict tariff costs enough for cheaper tariffs to exist; the text
    // starts with the cost and then tells the saving.
    EXPECT_TRUE(text.out.startsWith(u"Costo con Telecom - TAT Interdistrettuale 30: "_s)) << text.out.toStdString();
    EXPECT_TRUE(text.out.contains(u"\nrisparmiavi "_s));

    const CliResult json = run(dear + QStringList{u"--json"_s});
    ASSERT_EQ(json.code, 0) << json.err.toStdString();
    const QJsonObject object = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_GT(object.value(u"tariff_cost"_s).toDouble(), 0);
    const QJsonArray cheaper = object.value(u"cheaper"_s).toArray();
    ASSERT_FALSE(cheaper.isEmpty()) << json.out.toStdString();
    const QJsonObject first = cheaper.first().toObject();
    EXPECT_TRUE(text.out.contains(first.value(u"tariff"_s).toString()));
    // In JSON the cheaper tariffs come largest saving first, and the first one is also named in
    // the text output.
    EXPECT_GE(first.value(u"saving"_s).toDouble(), cheaper.last().toObject().value(u"saving"_s).toDouble());

    const CliResult cheapest = run({u"compare"_s, u"--tax"_s, u"Flat - Gratis"_s, u"--from"_s,
                                    u"2001-03-14 10:00:00"_s, u"--to"_s, u"2001-03-14 11:00:00"_s});
    ASSERT_EQ(cheapest.code, 0) << cheapest.err.toStdString();
    // A tariff that costs 0 has nothing cheaper, so the output is only the cost line and the
    // verdict.
    EXPECT_EQ(cheapest.out, u"Costo con Flat - Gratis: 0 Lire (0,000 Euro)\nFlat - Gratis è la più conveniente\n"_s);
}

TEST_F(TariffCommands, DayTellsHolidaysAndSaints)
{
    struct Case {
        const char* date;
        bool festivo;
        bool sabato;
        bool festa;
        int index;
    } cases[] = {
        {"2024-04-01", true, false, true, 91},  // Easter Monday
        {"2000-08-15", true, false, true, 227}, // a Tuesday holiday
        {"2001-03-17", false, true, false, 76}, // a plain Saturday
        {"2001-01-01", true, false, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        const CliResult r = run({u"day"_s, QString::fromUtf8(c.date), u"--json"_s});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        const QJsonObject json = QJsonDocument::fromJson(r.out.toUtf8()).object();
        EXPECT_EQ(json.value(u"festivo"_s), QJsonValue(c.festivo));
        EXPECT_EQ(json.value(u"sabato"_s), QJsonValue(c.sabato));
        EXPECT_EQ(json.value(u"festa"_s), QJsonValue(c.festa));
        EXPECT_EQ(json.value(u"day_index"_s), QJsonValue(c.index));
        // Every date must come with a non-empty list of saints.
        EXPECT_FALSE(json.value(u"santi"_s).toString().isEmpty());
    }
    // The text form of the same fields: sì or no for the flags, and the saints joined by hyphens.
    EXPECT_EQ(run({u"day"_s, u"2001-01-01"_s}).out, u"Festivo: sì\nSabato: no\nFesta: sì\nGiorno dell'anno: 0\n"
                                                    u"Santi: SS. Madre di Dio-S. Fulgenzio-Capodanno\n"_s);
}

TEST_F(TariffCommands, StoresOfTheProgramResaveByteForByte)
{
    run({u"tariffs"_s}); // creates Taxations.dat and Calendar.dat
    {
        TSettings settings;
        // The scope ends the settings object before Settings.dat is resaved below.
        settings.SetFileName(dir.filePath(u"Settings.dat"_s));
    }
    for (const QString& name : {u"Taxations.dat"_s, u"Calendar.dat"_s, u"Settings.dat"_s}) {
        SCOPED_TRACE(name.toStdString());
        const QString out = dir.filePath(u"again-"_s + name);
        // Each store is resaved to a new file and compared byte for byte with the file it came
        // from.
        const CliResult r = run({u"resave"_s, dir.filePath(name), out});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        QFile a(dir.filePath(name)), b(out);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        EXPECT_EQ(a.readAll(), b.readAll());
    }
}
