/*
 * Tests the calendar store that holds a saint line per day, one record per day with its holiday
 * flag, and the list of Murphy's laws. Binding a store to a file either reads it or, when the file
 * is missing, builds the days from the saints and marks the store modified so the first save
 * writes them. Holiday answers combine a built-in table with the day flags, and both are indexed
 * by day of year, not by year. Load failures raise a scripted dialog, and the unreadable file is
 * set aside under an "@error" name.
 */
#include "tariff/Agenda.h"
#include "tariff/TariffStores.h"

#include "common/VestrelError.h"
#include "store/StoreRegistry.h"
#include "support/FakeClock.h"
#include "support/QStringPrinter.h"
#include "store/StoreStream.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>

using namespace vestrel;
using namespace vestrel::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// Each test gets a new temporary folder, a fake clock and scripted dialogs that record every box,
// so nothing touches real files or waits for a user.
class Agenda : public ::testing::Test {
protected:
    QString path(const QString& name = u"Calendar.dat"_s) const { return dir.filePath(name); }
    static QByteArray read(const QString& file)
    {
        QFile f(file);
        // An unopenable file reads as empty bytes, so comparing it with expected content fails
        // instead of throwing.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The bytes are written as given, with no text encoding, so import tests control exactly which
    // bytes the parser decodes.
    QString writeText(const QString& name, const QByteArray& bytes) const
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path(name);
    }

    FakeClock clock;
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
};

// A calendar bound to a fresh file, so its days are built.
class BuiltAgenda : public Agenda {
protected:
    // Binding to a missing file creates it and builds the 366 days, as the second test shows.
    void SetUp() override { agenda.SetFileName(path()); }
    TAgenda agenda;
};

TDateTime date(int y, int m, int d)
{
    // Gives the date at midnight; callers that need a time of day use EncodeDateTime.
    return EncodeDate(y, m, d);
}

} // namespace

TEST_F(Agenda, NewStoreHoldsTheBuiltInLawsAndSaints)
{
    TAgenda agenda;
    EXPECT_FALSE(agenda.Modified());
    EXPECT_FALSE(agenda.AskOnLoadError());
    EXPECT_EQ(agenda.Giorni().Count(), 0);
    // 366 saint lines, one per day of a leap year, so 29 February has a saint in every year.
    ASSERT_EQ(agenda.SanctiDays().Count(), 366);
    EXPECT_EQ(agenda.SanctiDays().Lines().first(), u"SS. Madre di Dio-S. Fulgenzio-Capodanno"_s);

    ASSERT_EQ(agenda.Murphy().Count(), 241);
    QMap<QString, int> chapters;
    int withCorollaries = 0, titleIsLaw = 0;
    for (int i = 0; i < agenda.Murphy().Count(); ++i) {
        const TMurphyItem& law = *agenda.Murphy()[i];
        ++chapters[law.Capitolo()];
        withCorollaries += law.Corollari().Count() > 0;
        titleIsLaw += law.Titolo() == law.Legge();
    }
    // The chapter counts add up to 241, the total asserted above: 39+20+15+19+21+36+16+24+27+20+4.
    const QMap<QString, int> expected = {
        {u"Murfologia"_s, 39},     {u"Murfologia Applicata"_s, 20}, {u"Progettazione"_s, 15},
        {u"Meccanica"_s, 19},      {u"Ricerca"_s, 21},              {u"Gerarchiologia"_s, 36},
        {u"Comitatologia"_s, 16},  {u"Contabilità"_s, 24},          {u"Espertologia"_s, 27},
        {u"Umanologia"_s, 20},     {u"Metaleggi"_s, 4}};
    EXPECT_EQ(chapters, expected);
    EXPECT_EQ(withCorollaries, 40);
    EXPECT_EQ(titleIsLaw, 18);
}

TEST_F(Agenda, MissingFileIsCreatedAndItsDaysBuiltFromTheSaints)
{
    {
        TAgenda agenda;
        agenda.SetFileName(path());
        EXPECT_TRUE(QFile::exists(path()));
        EXPECT_EQ(agenda.Murphy().Count(), 241);
        // Days are laid out as in a leap year. Index 59 is 29 February, 60 is 1 March, and 227 is
        // 15 August (213 days through July, plus 15, minus 1).
        ASSERT_EQ(agenda.Giorni().Count(), 366);
        struct Row {
            int index, day, month;
            bool festa;
        };
        for (const Row& r : {Row{0, 1, 1, true}, Row{59, 29, 2, false}, Row{60, 1, 3, false},
                             Row{227, 15, 8, true}, Row{365, 31, 12, false}}) {
            const TDayItem& item = *agenda.Giorni()[r.index];
            EXPECT_EQ(item.Giorno(), r.day) << r.index;
            EXPECT_EQ(item.Mese(), r.month) << r.index;
            EXPECT_EQ(item.IsFesta(), r.festa) << r.index;
            EXPECT_EQ(item.Santi(), agenda.SanctiDays().Lines()[r.index]);
        }
        EXPECT_TRUE(agenda.Modified()) << "the new days must reach the file";
    }
    // A second store on the same file reads the saved days instead of rebuilding them, so it
    // starts unmodified.
    TAgenda again;
    again.SetFileName(path());
    EXPECT_EQ(again.Giorni().Count(), 366);
    EXPECT_FALSE(again.Modified()) << "stored days are not rebuilt";
}

TEST_F(BuiltAgenda, IsFestaKnowsTheNationalHolidaysAndEasterMonday)
{
    struct Row {
        TDateTime day;
        bool festa;
        const char* what;
    };
    // The holiday table ignores the time of day, as the 23:59:59 row shows. 2 June is absent from
    // the table, and Easter Sunday is false here because the calendar leaves Sundays to the
    // pricing engine.
    const Row rows[] = {
        {date(1999, 12, 25), true, "Christmas 1999"},
        {date(2024, 12, 25), true, "Christmas 2024"},
        {date(2000, 1, 6), true, "Epiphany"},
        {date(2000, 2, 29), false, "29 February"},
        {date(2000, 6, 2), false, "2 June is not in the table"},
        {date(2000, 4, 24), true, "Easter Monday 2000"},
        {date(2001, 4, 16), true, "Easter Monday 2001"},
        {date(2001, 4, 17), false, "the day after it"},
        {date(2024, 4, 1), true, "Easter Monday 2024"},
        {date(2024, 3, 31), false, "Easter Sunday is the engine's Sunday"},
        {date(2000, 8, 15), true, "15 August 2000, a Tuesday"},
        {date(2000, 11, 2), false, "2 November"},
        {date(2023, 12, 26), true, "St Stephen"},
        {EncodeDateTime(2000, 5, 1, 23, 59, 59), true, "late on 1 May"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(agenda.IsFesta(r.day), r.festa) << r.what;

    // The calendar window's spring: only Easter Monday and 25 April are red.
    struct Spring {
        int year, easterMonth, easterDay;
    };
    for (const Spring s : {Spring{2000, 4, 24}, Spring{2001, 4, 16}, Spring{2024, 4, 1}}) {
        QList<TDateTime> red;
        // TDateTime counts days, so adding 1 steps to the next date; March and April together
        // cover every possible Easter Monday.
        for (TDateTime d = date(s.year, 3, 1); d <= date(s.year, 4, 30); d += 1)
            if (agenda.IsFesta(d))
                red.append(d);
        EXPECT_EQ(red, (QList<TDateTime>{date(s.year, s.easterMonth, s.easterDay), date(s.year, 4, 25)}))
            << s.year;
    }
}

TEST_F(BuiltAgenda, AHolidaySetOnADayHoldsInEveryYearAndIsStored)
{
    // Flags are set through the day-of-year index, which has no year, so each change holds in
    // every year. The cast checks that the base-class call gives the same answer.
    agenda.Giorni()[TAgenda::DayIndex(date(2000, 6, 2))]->SetIsFesta(true);
    agenda.Giorni()[TAgenda::DayIndex(date(2000, 12, 26))]->SetIsFesta(false);
    EXPECT_TRUE(agenda.IsFesta(date(1990, 6, 2)));
    EXPECT_TRUE(agenda.IsFesta(date(2030, 6, 2)));
    EXPECT_TRUE(static_cast<const HolidayCalendar&>(agenda).IsFesta(date(2024, 6, 2)));
    agenda.Save();

    TAgenda again;
    again.SetFileName(path());
    EXPECT_TRUE(again.IsFesta(date(2001, 6, 2)));
    EXPECT_FALSE(again.IsFesta(date(2001, 12, 26)));

    // Rebuilding the days restores the built-in flags and discards flags set by hand.
    again.BuildGiorni(); // the factory holidays
    EXPECT_FALSE(again.IsFesta(date(2001, 6, 2)));
    EXPECT_TRUE(again.IsFesta(date(2001, 12, 26)));
}

TEST(AgendaDays, DayIndexCountsInTheLeapYear1996)
{
    struct Row {
        TDateTime day;
        int index;
    };
    // In a common year the index skips 59: 28 February is 58 and 1 March is 60. The time of day is
    // ignored.
    const Row rows[] = {
        {EncodeDate(1999, 1, 1), 0},    {EncodeDate(2024, 1, 1), 0},
        {EncodeDate(2023, 2, 28), 58},  {EncodeDate(2024, 2, 29), 59},
        {EncodeDate(2023, 3, 1), 60},   {EncodeDate(2024, 3, 1), 60},
        {EncodeDate(2023, 12, 31), 365}, {EncodeDateTime(2024, 12, 31, 23, 59, 0), 365},
    };
    for (const Row& r : rows)
        EXPECT_EQ(TAgenda::DayIndex(r.day), r.index) << r.day;
}

TEST_F(BuiltAgenda, SaintsAndDescriptionOfADay)
{
    const QStringList saints = agenda.SanctiDays().Lines();
    EXPECT_EQ(agenda.SantoDelGiorno(date(2023, 3, 1)), saints[60]);
    EXPECT_EQ(agenda.SantoDelGiorno(date(2024, 1, 1)), u"SS. Madre di Dio-S. Fulgenzio-Capodanno"_s);

    struct Row {
        TDateTime day;
        bool withEaster;
        QString prefix;
    };
    // The description is an optional Easter name, the date in Italian, a CR, and then that day's
    // saint line. Easter Sunday is named only when the flag asks for it.
    const Row rows[] = {
        {date(2024, 4, 1), true, u"Lunedì dell'Angelo 1 aprile 2024\r"_s},
        {date(2024, 3, 31), true, u"Pasqua 31 marzo 2024\r"_s},
        {date(2024, 3, 31), false, u"31 marzo 2024\r"_s},
        {date(2024, 4, 2), true, u"2 aprile 2024\r"_s},
    };
    for (const Row& r : rows) {
        const TAgenda::DayText d = agenda.DayDescription(r.day, r.withEaster);
        EXPECT_EQ(d.text, r.prefix + saints[TAgenda::DayIndex(r.day)]);
        EXPECT_EQ(d.item, agenda.Giorni()[TAgenda::DayIndex(r.day)]);
    }
}

TEST_F(Agenda, DaysMissingFromGiorniAreErrors)
{
    // With no days built, saint lookups throw a VestrelError whose message carries the date, while
    // IsFesta still answers from the built-in table.
    TAgenda agenda; // unbound: no days built
    try {
        agenda.SantoDelGiorno(date(2023, 3, 1));
        FAIL() << "no error";
    } catch (const VestrelError& e) {
        EXPECT_EQ(e.message(), u"Il giorno 01/03/2023 non ha un santo!"_s);
    }
    EXPECT_THROW(agenda.DayDescription(date(2023, 3, 1), true), VestrelError);
    EXPECT_TRUE(agenda.IsFesta(date(2023, 1, 1))) << "the holiday table does not need the days";

    // Two saint lines cannot fill 366 days, so building throws and leaves the day list empty.
    agenda.SanctiDays().SetLines({u"S. Uno"_s, u"S. Due"_s});
    EXPECT_THROW(agenda.BuildGiorni(), VestrelError);
    EXPECT_EQ(agenda.Giorni().Count(), 0);
}

TEST_F(Agenda, RandomMurphyDrawsEveryLawOnceBeforeRepeating)
{
    TAgenda agenda;
    QSet<QString> all;
    for (int i = 0; i < agenda.Murphy().Count(); ++i)
        all.insert(agenda.Murphy()[i]->Text());
    ASSERT_EQ(all.size(), 241);

    // 241 draws give 241 distinct laws, because each law is drawn only once until all have been
    // shown. ShownCount records this, and drawing from an empty list throws.
    QSet<QString> drawn;
    for (int i = 0; i < 241; ++i)
        drawn.insert(agenda.RandomMurphy());
    EXPECT_EQ(drawn, all);
    EXPECT_EQ(agenda.ShownCount(), 241);
    EXPECT_TRUE(all.contains(agenda.RandomMurphy())) << "then any law may come again";

    agenda.Murphy().Clear();
    EXPECT_THROW(agenda.RandomMurphy(), VestrelError);
}

TEST(AgendaLaws, TextJoinsTitleLawAndCorollaries)
{
    struct Row {
        QString titolo, legge;
        QStringList corollari;
        QString text;
    };
    // A title equal to the law is written once. Otherwise the title and the law are joined by CR
    // LF, each non-empty corollary follows on its own line, and the title's spaces are kept.
    const Row rows[] = {
        {u"Ogni cosa si rompe."_s, u"Ogni cosa si rompe."_s, {}, u"Ogni cosa si rompe."_s},
        {u"Legge di Rossi"_s, u"Tutto tarda."_s, {}, u"Legge di Rossi\r\nTutto tarda."_s},
        {u" Legge di Neri "_s, u"Piove."_s, {u"Corollario: sempre."_s, u""_s},
         u"Legge di Neri \r\nPiove.\r\nCorollario: sempre."_s},
    };
    TAgenda agenda;
    for (const Row& r : rows) {
        TMurphyItem* law = agenda.Murphy().Add();
        law->SetTitolo(r.titolo);
        law->SetLegge(r.legge);
        law->Corollari().SetLines(r.corollari);
        EXPECT_EQ(law->Text(), r.text);
    }
}

TEST_F(Agenda, ImportMurphyReadsRecordsEndedByAsterisks)
{
    struct Row {
        const char* what;
        QByteArray file;
        QList<int> corollaries; // one entry per law
    };
    const QByteArray stars(46, '*');
    // A record ended by asterisks is kept even with only three lines. A last record with no
    // asterisks is kept only with more than three lines, and lines after the third become
    // corollaries, so 7 lines give 4.
    const Row rows[] = {
        {"7 lines, no separator", "Cap\nTitolo\nLegge\nc1\nc2\nc3\nc4\n", {4}},
        {"3 lines", "Cap\nTitolo\nLegge\n", {}},
        {"two records, CR LF", "A\r\nT\r\nL\r\n" + stars + "\r\nB\r\nT2\r\nT2\r\nc\r\n" + stars + "\r\n", {0, 1}},
        {"a last record of three lines is dropped", "A\nT\nL\nc\n" + stars + "\nB\nT\nL", {1}},
    };
    for (const Row& r : rows) {
        TAgenda agenda;
        agenda.ImportMurphy(writeText(u"leggi.txt"_s, r.file));
        ASSERT_EQ(agenda.Murphy().Count(), r.corollaries.size()) << r.what;
        for (int i = 0; i < agenda.Murphy().Count(); ++i)
            EXPECT_EQ(agenda.Murphy()[i]->Corollari().Count(), r.corollaries[i]) << r.what;
        EXPECT_TRUE(agenda.Modified()) << r.what;
    }

    TAgenda agenda;
    // These bytes are not valid UTF-8, so the import reads them as Windows-1252.
    agenda.ImportMurphy(writeText(u"ansi.txt"_s, "Contabilit\xE0\nLegge\nTutto costa pi\xF9.\n" + stars));
    ASSERT_EQ(agenda.Murphy().Count(), 1);
    EXPECT_EQ(agenda.Murphy()[0]->Capitolo(), u"Contabilità"_s) << "not UTF-8: Windows-1252";
    EXPECT_EQ(agenda.Murphy()[0]->Legge(), u"Tutto costa più."_s);

    // A missing file throws before anything is cleared, so the one law loaded earlier remains.
    EXPECT_THROW(agenda.ImportMurphy(path(u"nessuno.txt"_s)), VestrelError);
    EXPECT_EQ(agenda.Murphy().Count(), 1) << "a file that cannot be read changes nothing";
}

TEST_F(BuiltAgenda, WrittenStoreReadsBackByteIdentical)
{
    // An opaque data block and a loading-file name are stored. A copy loaded through the registry
    // must save back to the same bytes.
    agenda.SetData(QByteArray("\x00\x01\x02opaco", 8));
    agenda.SetLoadingFile(u"/home/luisa/leggi.txt"_s);
    agenda.Giorni()[0]->SetSanti(u"Capodanno"_s);
    agenda.Murphy()[0]->Corollari().Add(u"Corollario aggiunto."_s);
    agenda.Save();
    const QByteArray written = read(path());
    EXPECT_TRUE(written.contains(QByteArrayView("\x04" "Data\x0A\x08\x00\x00\x00", 10)));
    EXPECT_TRUE(written.contains("\x12SanctiDays.Strings\x01"));

    // Registration makes "TAgenda" creatable by its name, as the reload below needs.
    RegisterTariffStores();
    std::unique_ptr<store::TPersistentComponent> copy = store::StoreRegistry::Create("TAgenda");
    ASSERT_NE(copy, nullptr);
    // The reload works on a copy, so the original bytes stay available for the comparison.
    QFile::copy(path(), path(u"Copy.dat"_s));
    copy->SetFileName(path(u"Copy.dat"_s));
    auto& loaded = dynamic_cast<TAgenda&>(*copy);
    EXPECT_EQ(loaded.Data(), agenda.Data());
    EXPECT_EQ(loaded.Giorni()[0]->Santi(), u"Capodanno"_s);
    loaded.Save();
    EXPECT_EQ(read(path(u"Copy.dat"_s)), written);

    TAgenda plain;
    plain.SetFileName(path(u"Plain.dat"_s));
    plain.Save();
    EXPECT_FALSE(read(path(u"Plain.dat"_s)).contains(QByteArrayView("\x04" "Data\x0A", 6))) << "an empty block is left out";
}

namespace {

TEST_F(BuiltAgenda, DayPropertiesCheckAndStoreADay)
{
    // The text is checked after trimming, so blanks count as missing. 64 characters pass and 65
    // are rejected.
    EXPECT_EQ(TAgenda::DayTextProblems(u"  "_s),
              (QStringList{u"I seguenti campi sono obbligatori: "_s, u"- Oggi si festeggia"_s}));
    EXPECT_EQ(TAgenda::DayTextProblems(QString(65, u'x')),
              QStringList{u"Il campo Oggi si festeggia non può superare i 64 caratteri!"_s});
    EXPECT_TRUE(TAgenda::DayTextProblems(QString(64, u'x')).isEmpty());

    // Easter Monday 2001 (16 April) made a holiday by hand: 16 April is one in every year.
    const TDateTime easterMonday = EncodeDate(2001, 4, 16);
    // SetDay sets the saint and the flag on the day index, so 16 April becomes a holiday with that
    // saint in any year.
    ASSERT_FALSE(agenda.HolidayFlag(16, 4));
    agenda.SetDay(easterMonday, u"S. Bernadette"_s, true);
    EXPECT_TRUE(agenda.IsFesta(EncodeDate(2030, 4, 16)));
    EXPECT_EQ(agenda.SantoDelGiorno(EncodeDate(1999, 4, 16)), u"S. Bernadette"_s);
}

TEST_F(BuiltAgenda, FindSantiMatchesTrimmedTextInAnyCase)
{
    // The search trims the text and ignores case, and returns day indexes in day order. The first
    // match is 19 March at index 78 (31+29+19-1).
    const std::vector<int> found = agenda.FindSanti(u"  GIUSEPPE "_s);
    ASSERT_EQ(found.size(), 6u);
    EXPECT_EQ(found.front(), TAgenda::DayIndex(EncodeDate(2001, 3, 19)));
    EXPECT_TRUE(agenda.FindSanti(u"   "_s).empty());
}

} // namespace

// A calendar with neither days nor saints enough to make them would fail every start: it is set
// aside as a file that cannot be read, and the built-in calendar takes its place.
TEST_F(Agenda, AFileWithNeitherDaysNorSaintsIsSetAsideForTheBuiltInCalendar)
{
    {
        // A store with two saints and no days is written, so loading it must fail when it tries to
        // build the days. One box reports the error in brackets, the built-in calendar replaces
        // the file, and a second load shows no box.
        TAgenda broken; // unbound: no days built
        broken.SanctiDays().SetLines({u"S. Uno"_s, u"S. Due"_s});
        store::WriteStoreFile(path(), broken);
    }
    const QByteArray damaged = read(path());
    TAgenda agenda;
    agenda.SetFileName(path());
    EXPECT_EQ(read(path(u"Calendar.dat@error"_s)), damaged);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, u"Impossibile caricare i dati dal file: "_s + path() +
                                         u" il file sarà ricreato!\r[Indice di lista fuori dai limiti (2)]"_s);
    EXPECT_EQ(agenda.Giorni().Count(), 366);
    EXPECT_EQ(agenda.SantoDelGiorno(date(2001, 1, 1)), TAgenda().SanctiDays().Lines().value(0));
    TAgenda again;
    again.SetFileName(path());
    EXPECT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(again.Giorni().Count(), 366);
}
