/*
 * Tests the plain-text form of the connection log. It covers export and import through TDataUnits,
 * parsing of single lines with ParseLogTextLine, and decoding of whole texts with ReadLogText and
 * EncodeLogText. The fixture switches the number separators to Italian before each test and
 * restores them afterwards, so amounts are written with a decimal comma. Success and failure are
 * both reported through the dialogs the fixture records, and their kind and exact text are
 * checked.
 */
#include "LogFixtures.h"

#include "log/LogText.h"

#include "common/Locale.h"
#include "common/VestrelError.h"

using namespace vestrel;
using namespace vestrel::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// The Italian separators: decimal comma, thousands point.
class LogTextTest : public LogTest {
protected:
    // The base setup runs first so the directory and the dialog recorder exist before the
    // separators change.
    void SetUp() override
    {
        LogTest::SetUp();
        Locale::setSeparators(u',', u'.');
    }
    // Restores the default separators so other tests do not inherit the Italian ones.
    void TearDown() override { Locale::resetSeparators(); }
};

} // namespace

TEST_F(LogTextTest, ExportWritesTheTextLayout)
{
    TDataUnits log;
    // InsertValues takes the end before the start, so this record runs from 10:00 to 10:30.
    log.InsertValues(3, u"Città"_s, 1936.27, At(2000, 1, 1, 10, 30), At(2000, 1, 1, 10));
    // Large amounts keep every digit: no exponent, no thousands separator, no lost decimals.
    log.InsertValues(9, QString(), 1234567.891, At(2000, 1, 2, 0, 0, 5), At(2000, 1, 2));
    // The expected text shows two decimals for Lire, three for Euro (1936.27 Lire is 1,000), the
    // byte E0 for "à", a trailing tab for an empty name and CR LF line ends.
    ASSERT_TRUE(log.ExportText(path(u"Connessioni.txt"_s)));
    EXPECT_EQ(QString::fromLatin1(ReadFile(path(u"Connessioni.txt"_s))),
              QString::fromLatin1("Inizio\t\t\tFine\t\t\tScatti\tLire\tEuro\tConnessione\r\n"
                         "01/01/2000 10:00:00\t01/01/2000 10:30:00\t3\t1936,27\t1,000\tCitt\xE0\r\n"
                         "02/01/2000 00:00:00\t02/01/2000 00:00:05\t9\t1234567,89\t637,601\t\r\n"));
    // A successful export shows exactly one Information dialog.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, DialogKind::Information);
    EXPECT_EQ(dialogs.shown[0].text,
              u"I dati di connessione sono stati esportati con successo in "_s + path(u"Connessioni.txt"_s));
}

TEST_F(LogTextTest, ANameWithTabsOrLineBreaksExportsAsOneField)
{
    TDataUnits log;
    // Tabs and line breaks each become one space, so "\r\n" turns into two spaces in the name read
    // back.
    log.InsertValues(3, u"Casa\tmia\r\nnuova"_s, 10, At(2000, 1, 1, 10, 30), At(2000, 1, 1, 10));
    ASSERT_TRUE(log.ExportText(path(u"Connessioni.txt"_s)));
    TDataUnits again;
    // ReadLogText reports its counts in a result whose rejected field must be zero here.
    EXPECT_EQ(ReadLogText(ReadFile(path(u"Connessioni.txt"_s)), again).rejected, 0);
    ASSERT_EQ(again.Units().Count(), 1);
    EXPECT_EQ(again.Units()[0]->N(), u"Casa mia  nuova"_s);
}

TEST_F(LogTextTest, ExportThenImportReproducesStartEndPulsesLireAndName)
{
    TDataUnits log;
    // 1936.274 keeps three decimals only in memory, and the text holds two, which is why the
    // comparison below rounds.
    TConnectionData full = Connection(At(2000, 1, 1, 10), At(2000, 1, 1, 10, 30, 15), 3, 1936.274, u"Città"_s);
    full.IpAddress = u"151.1.2.3"_s;
    full.Speed = 56000;
    full.BytesSent = 10;
    full.BytesReceived = 20;
    // The address, speed and byte counts are not written to the text, so they come back as zero
    // and empty.
    log.AddConnection(full);
    log.AddConnection(Connection(At(1999, 12, 31, 23, 59, 59), At(2000, 1, 1, 0, 1), 2, 0.5, u"0521123456"_s));
    log.AddConnection(Connection(At(2000, 1, 2, 8), At(2000, 1, 2, 9), 1, 127, u"Ωmega"_s)); // needs UTF-8
    ASSERT_TRUE(log.ExportText(path(u"Connessioni.txt"_s)));

    TDataUnits imported;
    imported.SetFileName(path(u"Connections.dat"_s));
    // The import saves at once: the log is not modified afterwards, and a fresh load finds all
    // three records.
    EXPECT_TRUE(imported.ImportText(path(u"Connessioni.txt"_s)));
    // back() is the last dialog shown, the import's summary.
    EXPECT_EQ(dialogs.shown.back().text, u"Importate ben 3 connessioni!"_s);
    EXPECT_FALSE(imported.Modified());

    TDataUnits saved;
    saved.SetFileName(path(u"Connections.dat"_s));
    EXPECT_EQ(saved.Units().Count(), 3);
    ASSERT_EQ(imported.Units().Count(), 3);
    for (int i = 0; i < 3; ++i) {
        const TDataUnitsItem& a = *log.Units()[i];
        const TDataUnitsItem& b = *imported.Units()[i];
        SCOPED_TRACE(a.N().toStdString());
        // The times are compared in milliseconds rather than as TDateTime values, so a difference
        // smaller than a millisecond from the round trip does not count.
        EXPECT_EQ(DateTimeToMSecs(b.I()), DateTimeToMSecs(a.I()));
        EXPECT_EQ(DateTimeToMSecs(b.F()), DateTimeToMSecs(a.F()));
        EXPECT_EQ(b.S(), a.S());
        EXPECT_DOUBLE_EQ(b.L(), std::round(a.L() * 100) / 100);
        EXPECT_EQ(b.N(), a.N());
        EXPECT_EQ(b.Z(), QString());
        EXPECT_EQ(b.Y(), 0);
        EXPECT_EQ(b.T(), 0u);
        EXPECT_EQ(b.R(), 0u);
    }
}

TEST_F(LogTextTest, LinesOfBothLayouts)
{
    // Every accepted line must yield these times and 4 pulses.
    const TDateTime start = At(2000, 2, 1, 9, 5), end = At(2000, 2, 1, 9, 35, 20);
    struct Case {
        const char* what;
        QString line;
        // An empty optional means the line must be rejected, and then reason is checked instead of
        // the fields.
        std::optional<QString> name; // nullopt: rejected
        double lire = 0;
        const char* reason = "";
    } cases[] = {
        {"six columns", u"01/02/2000 09:05:00\t01/02/2000 09:35:20\t4\t508,4\t0,263\tTiscali"_s, u"Tiscali"_s, 508.4},
        {"six columns, no name", u"01/02/2000 09:05:00\t01/02/2000 09:35:20\t4\t508,4\t0,263\t"_s, u""_s, 508.4},
        {"five columns", u"1/2/2000 9:05\t1/2/2000 9:35:20\t4\t508\tAvvio manuale"_s, u"Avvio manuale"_s, 508},
        {"five columns, a dialled number as name", u"01/02/2000 09:05:00\t01/02/2000 09:35:20\t4\t508\t0521123456"_s,
         u"0521123456"_s, 508},
        {"no name column", u"01/02/2000 09:05:00\t01/02/2000 09:35:20\t4\t508"_s, u""_s, 508},
        // An export made under another locale.
        {"C locale", u"01/02/2000 09:05:00\t01/02/2000 09:35:20\t4\t508.40\t0.263\tx"_s, u"x"_s, 508.4},
        {"dates with dots", u"01.02.2000 09.05.00\t01.02.2000 09.35.20\t4\t508,4\t0,263\tx"_s, u"x"_s, 508.4},
        {"dates with dashes", u"01-02-2000 09:05:00\t01-02-2000 09:35:20\t4\t508\tx"_s, u"x"_s, 508},
        {"no such date", u"30/02/2000 09:05:00\t01/02/2000 09:35:20\t4\t508\tx"_s, std::nullopt, 0,
         "inizio non valido: 30/02/2000 09:05:00"},
        {"no such hour", u"01/02/2000 09:05:00\t01/02/2000 24:35:20\t4\t508\tx"_s, std::nullopt, 0,
         "fine non valida: 01/02/2000 24:35:20"},
        {"end before start", u"01/02/2000 09:35:21\t01/02/2000 09:35:20\t4\t508\tx"_s, std::nullopt, 0,
         "la fine precede l'inizio"},
        {"pulses not a number", u"01/02/2000 09:05:00\t01/02/2000 09:35:20\tquattro\t508\tx"_s, std::nullopt, 0,
         "scatti non validi: quattro"},
        {"pulses too large", u"01/02/2000 09:05:00\t01/02/2000 09:35:20\t2147483648\t508\tx"_s, std::nullopt, 0,
         "scatti non validi: 2147483648"},
        {"pulses negative", u"01/02/2000 09:05:00\t01/02/2000 09:35:20\t-4\t508\tx"_s, std::nullopt, 0,
         "scatti non validi: -4"},
        {"Lire negative", u"01/02/2000 09:05:00\t01/02/2000 09:35:20\t4\t-508\tx"_s, std::nullopt, 0,
         "importo in Lire non valido: -508"},
        {"Lire beyond any bill", u"01/02/2000 09:05:00\t01/02/2000 09:35:20\t4\t1e300\tx"_s, std::nullopt, 0,
         "importo in Lire non valido: 1e300"},
        {"Lire missing", u"01/02/2000 09:05:00\t01/02/2000 09:35:20\t4"_s, std::nullopt, 0,
         "mancano delle colonne"},
    };
    // Accepted lines have five or six columns, or four with no name. Unpadded dates and times and
    // times without seconds are accepted. A separator of dots or dashes is accepted, and so is a
    // point as decimal mark. A numeric fifth column is read as the name, not as Euro. 2147483648
    // is one past the largest Int32, so it is rejected.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString reason;
        // Only the start of reason is compared, so the message may go on after the reason's
        // prefix.
        const auto parsed = ParseLogTextLine(c.line, &reason);
        ASSERT_EQ(parsed.has_value(), c.name.has_value());
        if (!parsed) {
            EXPECT_TRUE(reason.startsWith(QString::fromUtf8(c.reason))) << reason.toStdString();
            continue;
        }
        EXPECT_EQ(parsed->start, start);
        EXPECT_EQ(parsed->end, end);
        EXPECT_EQ(parsed->pulses, 4);
        EXPECT_EQ(parsed->lire, c.lire);
        EXPECT_EQ(parsed->name, *c.name);
    }
}

// Header lines of either layout and blank lines are no connections; lines end in CR LF, LF or CR.
TEST_F(LogTextTest, ImportCountsOnlyConnectionLines)
{
    // Shows a header of each layout, line ends of LF, CR and CR LF, and a line of spaces. The CR
    // after "Città" ends its line, so the following "\r\n" is an empty line.
    WriteFile(path(u"in.txt"_s), "Inizio\t\t\tFine\t\t\tScatti\tLire\tConnessione\n"
                                 "01/02/2000 09:05:00\t01/02/2000 09:35:20\t4\t508\tCitt\xE0\r"
                                 "\r\n"
                                 "Inizio\t\t\tFine\t\t\tScatti\tLire\tEuro\tConnessione\r\n"
                                 "02/02/2000 09:05:00\t02/02/2000 09:35:20\t4\t508\t0,262\tLibero\r\n"
                                 "   \r\n");
    TDataUnits log;
    log.SetFileName(path(u"Connections.dat"_s));
    EXPECT_TRUE(log.ImportText(path(u"in.txt"_s)));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, DialogKind::Information);
    EXPECT_EQ(dialogs.shown[0].text, u"Importate ben 2 connessioni!"_s);
    ASSERT_EQ(log.Units().Count(), 2);
    EXPECT_EQ(log.Units()[0]->N(), u"Città"_s); // Windows-1252, as the program has always written
}

TEST_F(LogTextTest, RejectedLinesAreNamedAndTheGoodOnesSaved)
{
    WriteFile(path(u"in.txt"_s), "bad\r\n"
                                 "01/02/2000 09:05:00\t01/02/2000 09:35:20\t4\t508\tuno\r\n"
                                 "also bad\r\n"
                                 "01/02/2000 10:05:00\t01/02/2000 10:35:20\t4\t508\tdue\r\n"
                                 "31/31/2000 10:05:00\t01/02/2000 10:35:20\t4\t508\ttre\r\n");
    TDataUnits log;
    log.SetFileName(path(u"Connections.dat"_s));
    // The second argument limits the listed rejections to two, and the rest are counted as "… e
    // altre 1". False means some lines were rejected, yet the good ones are saved.
    EXPECT_FALSE(log.ImportText(path(u"in.txt"_s), 2));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, DialogKind::Warning);
    // Listed lines are numbered from 1 and joined with CR.
    EXPECT_EQ(dialogs.shown[0].text, u"Non è stato possibile importare ben 3 connessioni su 5!"
                                     u"\rriga 1: mancano delle colonne (inizio, fine, scatti, Lire, connessione)"
                                     u"\rriga 3: mancano delle colonne (inizio, fine, scatti, Lire, connessione)"
                                     u"\r… e altre 1"_s);
    EXPECT_FALSE(log.Modified());
    TDataUnits saved;
    saved.SetFileName(log.FileName());
    EXPECT_EQ(saved.Units().Count(), 2);
}

TEST_F(LogTextTest, EachLineIsDecodedOnItsOwn)
{
    // The first name is UTF-8 (C3 A0) and the second is Windows-1252 (E0). Both must read back as
    // "Città".
    WriteFile(path(u"in.txt"_s), "01/02/2000 09:05:00\t01/02/2000 09:35:20\t4\t508\tCitt\xC3\xA0\r\n"
                                 "02/02/2000 09:05:00\t02/02/2000 09:35:20\t4\t508\tCitt\xE0\r\n");
    TDataUnits log;
    ReadLogText(ReadFile(path(u"in.txt"_s)), log);
    ASSERT_EQ(log.Units().Count(), 2);
    EXPECT_EQ(log.Units()[0]->N(), u"Città"_s);
    EXPECT_EQ(log.Units()[1]->N(), u"Città"_s);
}

TEST_F(LogTextTest, LinesOutOfOrderAreMergedIntoTheLogInStartOrder)
{
    TDataUnits log;
    log.InsertValues(1, u"log 5"_s, 1, At(2000, 1, 5, 1), At(2000, 1, 5));
    log.InsertValues(1, u"log 9"_s, 1, At(2000, 1, 9, 1), At(2000, 1, 9));
    QByteArray text;
    // Six lines in mixed order, with the day zero-padded. Each lasts one hour, with 1 pulse and 1
    // Lira. Days 5 and 9 start exactly when existing records do.
    for (const int day : {12, 7, 5, 1, 9, 3})
        text += QStringLiteral("%1/01/2000 00:00:00\t%1/01/2000 01:00:00\t1\t1\tfile %2\r\n")
                    .arg(day, 2, 10, QLatin1Char('0'))
                    .arg(day)
                    .toLatin1();
    // imported counts only the text's lines, not the two records already in the log.
    EXPECT_EQ(ReadLogText(text, log).imported, 6);
    QStringList names;
    for (int i = 0; i < log.Units().Count(); ++i)
        names << log.Units()[i]->N();
    // A line starting with a record of the log goes before it, as one inserted alone would.
    EXPECT_EQ(names, (QStringList{u"file 1"_s, u"file 3"_s, u"file 5"_s, u"log 5"_s, u"file 7"_s, u"log 9"_s,
                                  u"file 9"_s, u"file 12"_s}));
}

TEST_F(LogTextTest, FailuresOfExportAndImport)
{
    TDataUnits log;
    log.InsertValues(1, u"x"_s, 1, At(2000, 1, 1, 1), At(2000, 1, 1));

    // The directory does not exist, so the file cannot be created and a Warning dialog names the
    // path.
    const QString nowhere = path(u"missing/Connessioni.txt"_s);
    EXPECT_FALSE(log.ExportText(nowhere));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, DialogKind::Warning);
    EXPECT_EQ(dialogs.shown[0].text, u"Impossibile salvare il file "_s + nowhere
                                         + u"\r\rControllare che il supporto non sia a sola lettura o che non sia esaurito lo spazio su disco!"_s);

    WriteFile(path(u"old.txt"_s), "the previous export");
    {
        // Writes beyond 20 bytes fail. The old file must keep its contents, so a failed export
        // leaves the previous one whole.
        FileSizeLimit full(20);
        EXPECT_FALSE(log.ExportText(path(u"old.txt"_s)));
    }
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_TRUE(dialogs.shown[1].text.startsWith(u"Impossibile esportare i dati di connessione: \r\r"_s));
    EXPECT_EQ(ReadFile(path(u"old.txt"_s)), "the previous export");

    // A missing input file is raised as a VestrelError instead of a dialog, and the log keeps its
    // single record.
    try {
        log.ImportText(nowhere);
        ADD_FAILURE() << "no error";
    } catch (const VestrelError& e) {
        EXPECT_TRUE(e.message().startsWith(u"Impossibile aprire il file: "_s + nowhere + u"\r\r["_s));
    }
    EXPECT_EQ(log.Units().Count(), 1);
}

// A name whose Windows-1252 bytes read as UTF-8 ("Ã©" is C3 A9) makes the export UTF-8, even when
// another line could only be Windows-1252: each line reads back as it was.
TEST_F(LogTextTest, ExportReadsBackLineByLine)
{
    TDataUnits log;
    // The arguments are again end then start.
    log.InsertValues(4, u"Città"_s, 508, At(2000, 2, 1, 9, 35), At(2000, 2, 1, 9, 5));
    log.InsertValues(4, u"Ã©"_s, 508, At(2000, 2, 2, 9, 35), At(2000, 2, 2, 9, 5));
    TDataUnits again;
    // The encoded bytes are decoded line by line, so each name must come back exactly as written.
    ReadLogText(EncodeLogText(log.Units()), again);
    ASSERT_EQ(again.Units().Count(), 2);
    EXPECT_EQ(again.Units()[0]->N(), u"Città"_s);
    EXPECT_EQ(again.Units()[1]->N(), u"Ã©"_s);
}
