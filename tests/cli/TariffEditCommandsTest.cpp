/*
 * Drives the command-line program's tariff commands (new, set, paint, show, delete and the tariffs
 * listing) in a fresh temporary data folder for each test, and checks their output, exit codes and
 * exact error text. Each test builds its state with earlier commands in the same folder, so later
 * calls see what earlier ones stored. The fixture's ok helper runs a command and records a failure
 * when its exit code is not 0, while run returns the whole result so refusals can be checked. The
 * property helper reads single values back out of the text that tariff show prints.
 */
#include "cli/CliRunner.h"
#include "support/QStringPrinter.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace vestrel::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

class TariffEditCommands : public ::testing::Test {
protected:
    // Every command runs inside dir, so an unusable folder would make all later checks
    // meaningless.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    CliResult run(const QStringList& args) { return RunCliIn(dir.path(), args); }

    // Runs and expects success.
    QString ok(const QStringList& args)
    {
        const CliResult r = run(args);
        // The command line and its error stream go with the failure, so a refused step shows what
        // was run and why.
        EXPECT_EQ(r.code, 0) << args.join(u' ').toStdString() << ": " << r.err.toStdString();
        return r.out;
    }

    QTemporaryDir dir;
};

QString property(const QString& shown, const QString& name)
{
    for (const QString& line : shown.split(u'\n'))
        if (line.startsWith(name + u'='))
            return line.mid(name.size() + 1);
    return u"<none>"_s;
}

TEST_F(TariffEditCommands, ATariffMadeAndPaintedPricesAsPainted)
{
    ok({u"tariff"_s, u"new"_s, u"--operator"_s, u"Prova"_s, u"--name"_s, u"Notte"_s,
        u"--description"_s, u"Di notte costa meno"_s});
    // From here on the tariff is addressed by its operator and name joined with " - ".
    const QString name = u"Prova - Notte"_s;
    // The reduced rate is given with a comma and comes back from show as 10.5, so a comma is taken
    // as the decimal separator.
    ok({u"tariff"_s, u"set"_s, name, u"TatIntera1=36.72"_s, u"TatRidotta1=10,5"_s, u"MinLimite=0"_s,
        u"CostoFissoIntera=0"_s, u"CostoFissoRidotta=0"_s, u"Compare=false"_s, u"Vestrel=00:20:00"_s});
    const QString painted = ok({u"tariff"_s, u"paint"_s, name, u"--table"_s, u"feriali"_s,
                                u"--band"_s, u"intera"_s, u"--from"_s, u"08:00"_s, u"--to"_s, u"18:30"_s});
    // Painting prints the whole table after the change: the full band from 08:00 to 18:30 splits
    // the all-reduced day into three bands.
    EXPECT_EQ(painted, u"Fasce orarie FERIALI\nFascia ridotta dalle 0.00.00 alle 8.00.00\n"
                       "Fascia intera dalle 8.00.00 alle 18.30.00\n"
                       "Fascia ridotta dalle 18.30.00 alle 23.59.59\n"_s);

    // 14 March 2001, a Wednesday: 10 minutes full, then 10 minutes reduced across 18:30.
    const auto price = [&](const QString& from, const QString& to) {
        const QString json = ok({u"price"_s, u"--tax"_s, name, u"--from"_s, from, u"--to"_s, to, u"--json"_s});
        // Takes the "lire" number of the JSON answer; an answer that does not parse gives 0 and
        // fails the comparison.
        return QJsonDocument::fromJson(json.toUtf8()).object().value(u"lire"_s).toDouble();
    };
    // Ten full minutes at 36.72 a minute: 10 × 36.72 = 367.2.
    EXPECT_NEAR(price(u"2001-03-14 10:00:00"_s, u"2001-03-14 10:10:00"_s), 367.2, 1e-9);
    // Ten minutes at the full 36.72 before 18:30, then ten at the reduced 10.5: 367.2 + 105 =
    // 472.2.
    EXPECT_NEAR(price(u"2001-03-14 18:20:00"_s, u"2001-03-14 18:40:00"_s), 472.2, 1e-9);

    const QString shown = ok({u"tariff"_s, u"show"_s, name});
    EXPECT_EQ(property(shown, u"Descrizione"_s), u"Di notte costa meno"_s);
    EXPECT_EQ(property(shown, u"TatRidotta1"_s), u"10.5"_s);
    EXPECT_EQ(property(shown, u"Compare"_s), u"false"_s);
    EXPECT_EQ(property(shown, u"Vestrel"_s), u"00:20:00"_s);
    EXPECT_EQ(property(shown, u"Tipo"_s), u"ttTat"_s);
    // Show repeats the painted weekday table word for word, and the holiday table keeps one
    // reduced band over the whole day.
    EXPECT_TRUE(shown.contains(painted)) << shown.toStdString();
    EXPECT_TRUE(shown.contains(u"\nFasce orarie FESTIVI\nFascia ridotta dalle 0.00.00 alle 23.59.59\n"_s));
}

TEST_F(TariffEditCommands, PaintTakesTimesAsGivenAndTheEndOfTheDay)
{
    // --kind scatti makes a tariff of the other kind, which show reports as ttScatti.
    ok({u"tariff"_s, u"new"_s, u"--operator"_s, u"G"_s, u"--name"_s, u"N"_s, u"--kind"_s, u"scatti"_s});
    // The lower-case "g - n" still finds "G - N", so tariff names match whatever their letter
    // case.
    const QString out = ok({u"tariff"_s, u"paint"_s, u"g - n"_s, u"--table"_s, u"sabato"_s, u"--band"_s,
                            u"punta"_s, u"--from"_s, u"10:07:40"_s, u"--to"_s, u"24:00"_s});
    // Seconds are kept as given, and an end of 24:00 is shown as the day's last second, 23.59.59.
    EXPECT_EQ(out, u"Fasce orarie SABATO\nFascia ridotta dalle 0.00.00 alle 10.07.40\n"
                   "Fascia ora di punta dalle 10.07.40 alle 23.59.59\n"_s);
    EXPECT_EQ(property(ok({u"tariff"_s, u"show"_s, u"G - N"_s}), u"Tipo"_s), u"ttScatti"_s);
}

TEST_F(TariffEditCommands, RefusalsNameTheFault)
{
    // Two tariffs of one operator, so that one can be renamed onto the other.
    ok({u"tariff"_s, u"new"_s, u"--operator"_s, u"Prova"_s, u"--name"_s, u"Uno"_s});
    ok({u"tariff"_s, u"new"_s, u"--operator"_s, u"Prova"_s, u"--name"_s, u"Due"_s});
    // The first case differs from the stored "Prova - Uno" only in letter case and is still
    // refused as a duplicate.
    struct Case {
        const char* name;
        QStringList args;
        QString err;
    } cases[] = {
        {"a name in use in other letter case",
         {u"tariff"_s, u"new"_s, u"--operator"_s, u"PROVA"_s, u"--name"_s, u"uno"_s},
         u"I dati non sono corretti: Impossibile aggiungere la tariffa Prova - Uno\n"
         "E' già presente una tariffa con questo nome!\n"_s},
        {"renaming onto another tariff",
         {u"tariff"_s, u"set"_s, u"Prova - Due"_s, u"Nome=UNO"_s},
         u"Impossibile salvare i dati della tariffa!\n\nE' già presente una tariffa con il nome "
         "Prova - UNO\n"_s},
        {"a blank name", {u"tariff"_s, u"set"_s, u"Prova - Due"_s, u"Nome= "_s},
         u"I dati non sono corretti!\n\nI seguenti campi sono obbligatori: \n- Nome\n"_s},
        {"a negative amount", {u"tariff"_s, u"set"_s, u"Prova - Due"_s, u"TatPunta1=-3"_s},
         u"I dati non sono corretti!\n\nIl valore specificato per il campo «1 minuto costa £ - "
         "fascia di punta» non è valido!\n"_s},
        {"a time limit that overflows", {u"tariff"_s, u"set"_s, u"Prova - Due"_s, u"MinLimite=35791395"_s},
         u"I dati non sono corretti!\n\nIl valore specificato per il campo «Impostazione tempo "
         "limite» non è valido!\n"_s},
        {"a field of the other kind", {u"tariff"_s, u"set"_s, u"Prova - Due"_s, u"ScattiPunta=100"_s},
         u"La proprietà ScattiPunta è delle tariffe a scatti, la tariffa Prova - Due non lo è.\n"_s},
        {"a property the editor does not set", {u"tariff"_s, u"set"_s, u"Prova - Due"_s, u"MeseBonus=1"_s},
         u"Proprietà sconosciuta o non modificabile: MeseBonus\n"_s},
        {"a time in no slot", {u"tariff"_s, u"paint"_s, u"Prova - Due"_s, u"--table"_s, u"feriali"_s,
                               u"--band"_s, u"punta"_s, u"--from"_s, u"25:00"_s, u"--to"_s, u"10:00"_s},
         u"Orario non valido: 25:00 (formato hh:mm o hh:mm:ss)\n"_s},
        {"an unknown tariff", {u"tariff"_s, u"show"_s, u"Prova - Tre"_s}, u"Tariffa sconosciuta: Prova - Tre\n"_s},
    };
    // Each refusal must end with exit code 1 and print exactly its message on the error stream;
    // the trace names the failing case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CliResult r = run(c.args);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, c.err);
    }
    // Nothing refused was stored: MinLimite keeps the new tariff's 0 and the second rates stay.
    const QString shown = ok({u"tariff"_s, u"show"_s, u"Prova - Due"_s});
    // Neither the blank name nor the rename onto UNO took effect.
    EXPECT_EQ(property(shown, u"Nome"_s), u"Due"_s);
    EXPECT_EQ(property(shown, u"TatPunta1"_s), u"36.72"_s);
    EXPECT_EQ(property(shown, u"TatPunta2"_s), u"33.12"_s);
}

TEST_F(TariffEditCommands, MinLimiteZeroKeepsTheSecondRates)
{
    ok({u"tariff"_s, u"new"_s, u"--operator"_s, u"G"_s, u"--name"_s, u"N"_s});
    // With MinLimite at 15, the second reduced rate is stored as 12.
    ok({u"tariff"_s, u"set"_s, u"G - N"_s, u"MinLimite=15"_s, u"TatRidotta2=12"_s});
    // MinLimite goes back to 0 in the same command that gives 99; the check below expects 12 to
    // remain.
    ok({u"tariff"_s, u"set"_s, u"G - N"_s, u"MinLimite=0"_s, u"TatRidotta2=99"_s});
    const QString shown = ok({u"tariff"_s, u"show"_s, u"G - N"_s});
    EXPECT_EQ(property(shown, u"MinLimite"_s), u"0"_s);
    EXPECT_EQ(property(shown, u"TatRidotta2"_s), u"12"_s);
}

TEST_F(TariffEditCommands, DeleteKeepsTheLastTariff)
{
    // The tariffs command lists one name per line, and a new data folder already has more than one
    // tariff.
    const QStringList names = ok({u"tariffs"_s}).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_GT(names.size(), 1);
    for (qsizetype i = 0; i + 1 < names.size(); ++i)
        EXPECT_EQ(ok({u"tariff"_s, u"delete"_s, names[i]}), u"Eliminata la tariffa "_s + names[i] + u'\n');
    // The last remaining tariff is refused with exit code 1 and is then the only name listed.
    const CliResult last = run({u"tariff"_s, u"delete"_s, names.back()});
    EXPECT_EQ(last.code, 1);
    EXPECT_EQ(last.err, u"Almeno una tariffa ci deve essere!\n"_s);
    EXPECT_EQ(ok({u"tariffs"_s}), names.back() + u'\n');
}

} // namespace
