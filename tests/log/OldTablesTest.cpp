/*
 * Checks how old Paradox connection tables reach the log. ImportOldTable reads one table by field
 * name into a TDataUnits and saves it. TakeOverOldTables scans a directory at start-up, imports
 * Vestrel.dat and Scatti.db, renames each finished table to .old and reports through dialogs.
 * Every test works on copies that fixture() places in the LogTest temporary directory, and rows()
 * flattens the log into Row values for comparison. A table that cannot be read, or whose rows
 * cannot be saved, must stay under its own name so the next start can retry, and rows the log
 * already holds are never added twice.
 */
#include "LogFixtures.h"

#include "log/OldTables.h"

#include "common/VestrelError.h"

#include <QDir>

using namespace vestrel;
using namespace vestrel::testing;
using namespace Qt::Literals::StringLiterals;

// The Paradox fixtures in tests/data/log were written with pxlib by MakeOldTables.cpp there.

namespace {

class OldTablesTest : public LogTest {
protected:
    // A copy of a fixture in the temporary directory, under the given name.
    QString fixture(const QString& name, const QString& as = {})
    {
        const QString target = path(as.isEmpty() ? name : as);
        // QFile::copy fails when the target already exists, so each name can be placed only once
        // per test; EXPECT rather than ASSERT lets the test go on and fail on its later checks.
        EXPECT_TRUE(QFile::copy(QStringLiteral(VESTREL_TEST_DATA "/log/") + name, target));
        // Gives the copy owner read and write permission, so the code under test can rewrite,
        // rename or remove it whatever permissions the source file carried.
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return target;
    }
    // Sorted by name and without directories, so the expected lists below compare in a fixed
    // order.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }

public:
    // One record reduced to what an old table carries; the defaulted equality compares all four
    // fields exactly, and PrintTo lets gtest print a failing row.
    struct Row {
        TDateTime start, end;
        qint32 pulses;
        double lire;
        friend bool operator==(const Row&, const Row&) = default;
        friend void PrintTo(const Row& r, std::ostream* os)
        {
            *os << "{" << r.start << ", " << r.end << ", " << r.pulses << ", " << r.lire << "}";
        }
    };
protected:
    static std::vector<Row> rows(const TDataUnits& log)
    {
        std::vector<Row> out;
        for (int i = 0; i < log.Units().Count(); ++i) {
            const TDataUnitsItem& r = *log.Units()[i];
            // Every record compared here must leave N() empty, so a value appearing there also
            // fails the test.
            EXPECT_EQ(r.N(), QString());
            // Fills start, end, pulses and lire from I(), F(), S() and L() in that order.
            out.push_back({r.I(), r.F(), r.S(), r.L()});
        }
        return out;
    }
};

// Vestrel.dat in start order; pulses 2.5 and 3.5 round to even.
const std::vector<OldTablesTest::Row> VestrelRows = {
    {At(1999, 3, 14, 23, 50), At(1999, 3, 15, 0, 10), 4, 533.4},
    {At(1999, 3, 15, 10), At(1999, 3, 15, 10, 30), 2, 381.0},
    {At(1999, 3, 16, 8), At(1999, 3, 16, 8, 5, 30), 7, 1066.8},
};

} // namespace

TEST_F(OldTablesTest, TablesAreReadByFieldNameWhateverTheirOrder)
{
    // Without old-table support every check below would fail for that reason alone, so the test
    // stops at once.
    ASSERT_TRUE(OldTablesAvailable());
    for (const char* name : {"Vestrel.dat", "Reordered.db"}) {
        SCOPED_TRACE(name);
        TDataUnits log;
        log.SetFileName(path(u"Connections.dat"_s));
        log.ImportOldTable(fixture(QString::fromLatin1(name)));
        // Reordered.db yields only the second Vestrel.dat row, although its columns come in
        // another order.
        const std::vector<Row> expected =
            QByteArray(name) == "Vestrel.dat" ? VestrelRows : std::vector<Row>{VestrelRows[1]};
        EXPECT_EQ(rows(log), expected);
        // ImportOldTable saves by itself, so a false Modified() right after it shows the rows
        // reached Connections.dat.
        EXPECT_FALSE(log.Modified()); // saved
        TDataUnits saved;
        // A second log given the same file name must show the same rows, which proves the file on
        // disk holds them.
        saved.SetFileName(log.FileName());
        EXPECT_EQ(rows(saved), expected);
        // Removing the saved file lets the next iteration start from an empty log file.
        QFile::remove(log.FileName());
    }
}

TEST_F(OldTablesTest, AnUnreadableTableRaisesAndLeavesTheLogAsItWas)
{
    struct Case {
        const char* file;
        const char* reason; // the start of the bracketed detail
    } cases[] = {
        {"MissingCosto.dat", "Campo mancante: Costo"},
        {"Truncated.dat", ""},
        {"MakeOldTables.cpp", ""}, // not a table at all
        {"Absent.dat", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TDataUnits log;
        // One record already in the log; after each failure exactly this record must remain, so a
        // failed import adds nothing.
        log.InsertValues(1, u"esistente"_s, 1, At(2000, 1, 1, 1), At(2000, 1, 1));
        const QString table = path(QString::fromLatin1(c.file));
        // Absent.dat is never copied, so the import meets a missing file.
        if (QByteArray(c.file) != "Absent.dat")
            fixture(QString::fromLatin1(c.file));
        try {
            log.ImportOldTable(table);
            ADD_FAILURE() << "no error";
        } catch (const VestrelError& e) {
            // Expected message form: fixed text, the table path, two carriage returns, then the
            // reason inside square brackets.
            const QString head = u"Impossibile caricare i dati dal file: "_s + table + u"\r\r["_s;
            EXPECT_TRUE(e.message().startsWith(head + QString::fromLatin1(c.reason))) << e.what();
            EXPECT_TRUE(e.message().endsWith(u']'));
            // head plus the closing bracket is head.size() + 1 characters, so anything longer has
            // a non-empty reason between the brackets.
            EXPECT_GT(e.message().size(), head.size() + 1); // a reason is given
        }
        EXPECT_EQ(log.Units().Count(), 1);
    }
}

TEST_F(OldTablesTest, StartUpTakesOverVestrelDat)
{
    fixture(u"Vestrel.dat"_s);
    // A Vestrel.old from an earlier take-over already exists; the test expects the newly retired
    // table to replace it, so its content must equal the fixture.
    WriteFile(path(u"Vestrel.old"_s), "an older take-over");
    TDataUnits log;
    log.SetFileName(path(u"Connections.dat"_s));
    TakeOverOldTables(log, dir.path());

    EXPECT_EQ(rows(log), VestrelRows);
    EXPECT_FALSE(log.Modified());
    // Vestrel.dat is gone: it was renamed to Vestrel.old once its rows were saved.
    EXPECT_EQ(files(), (QStringList{u"Connections.dat"_s, u"Vestrel.old"_s}));
    EXPECT_EQ(ReadFile(path(u"Vestrel.old"_s)), ReadFile(QStringLiteral(VESTREL_TEST_DATA "/log/Vestrel.dat")));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, DialogKind::Information);
    EXPECT_EQ(dialogs.shown[0].text, u"Connessioni importate con successo in Connections.dat"_s);

    TakeOverOldTables(log, dir.path()); // nothing left to take over
    // Still 3 rows and no new dialog: with Vestrel.dat retired, the second call finds nothing to
    // take over.
    EXPECT_EQ(log.Units().Count(), 3);
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

// The oldest table goes through Vestrel.dat: costs from the pulses at 152.4 Lire, a missing
// start date taken from the end. Its name may come in any case.
TEST_F(OldTablesTest, StartUpTakesOverScattiDbThroughVestrelDat)
{
    // Copied under an upper-case name to check the name is matched whatever its case; once retired
    // it appears as Scatti.old.
    fixture(u"Scatti.db"_s, u"SCATTI.DB"_s);
    TDataUnits log;
    log.SetFileName(path(u"Connections.dat"_s));
    TakeOverOldTables(log, dir.path());

    // Four pulses cost 4 * 152.4 = 609.6 Lire; the second row had no start date, so its start
    // equals its end.
    EXPECT_EQ(rows(log), (std::vector<Row>{
                             {At(1998, 11, 2, 21, 15), At(1998, 11, 2, 21, 40, 10), 4, 4 * 152.4},
                             {At(1998, 11, 3, 9, 5), At(1998, 11, 3, 9, 5), 1, 152.4},
                         }));
    // Both .old files appear: Scatti.db was turned into Vestrel.dat, which was then taken over and
    // retired like any other table.
    EXPECT_EQ(files(), (QStringList{u"Connections.dat"_s, u"Scatti.old"_s, u"Vestrel.old"_s}));
    // One dialog per step, in the order the rows passed through the two tables.
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].text, u"Connessioni importate con successo in Vestrel.dat"_s);
    EXPECT_EQ(dialogs.shown[1].text, u"Connessioni importate con successo in Connections.dat"_s);
}

TEST_F(OldTablesTest, ADamagedOldTableStaysWhereItIs)
{
    // A truncated table copied under the name Vestrel.dat, so the take-over tries to read it.
    fixture(u"Truncated.dat"_s, u"Vestrel.dat"_s);
    TDataUnits log;
    log.SetFileName(path(u"Connections.dat"_s));
    EXPECT_THROW(TakeOverOldTables(log, dir.path()), VestrelError);
    EXPECT_EQ(log.Units().Count(), 0);
    // Vestrel.dat keeps its name and no success dialog is shown, so the next start tries again.
    EXPECT_EQ(files(), (QStringList{u"Connections.dat"_s, u"Vestrel.dat"_s}));
    EXPECT_TRUE(dialogs.shown.empty());
}

// The intermediate table written by the take-over reads back exactly, signs and midnight included.
TEST_F(OldTablesTest, AWrittenTableReadsBack)
{
    // The first row has negative pulses and cost; the second has zero start date and time and
    // large values, so sign, zero and range must all survive the round trip.
    const std::vector<OldConnectionRow> written = {
        {EncodeDate(1998, 11, 2), 0, EncodeDate(1998, 11, 3), EncodeTime(9, 5, 30), -3, -12.5},
        {0, 0, EncodeDate(1999, 1, 1), EncodeTime(23, 59, 59), 1e6, 152.4e6},
    };
    WriteOldTable(path(u"Vestrel.dat"_s), written);
    const std::vector<OldConnectionRow> read = ReadOldTable(path(u"Vestrel.dat"_s));
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read[i].Datainizio, written[i].Datainizio);
        EXPECT_EQ(read[i].Orainizio, written[i].Orainizio);
        EXPECT_EQ(read[i].Datafine, written[i].Datafine);
        // Orafine is compared with EXPECT_DOUBLE_EQ, which allows a few units in the last place;
        // every other field must match exactly.
        EXPECT_DOUBLE_EQ(read[i].Orafine, written[i].Orafine);
        EXPECT_EQ(read[i].Numeroscatti, written[i].Numeroscatti);
        EXPECT_EQ(read[i].Costo, written[i].Costo);
    }
}

// Both tables at once: Vestrel.dat is taken over first, never written over by Scatti.db.
TEST_F(OldTablesTest, BothTablesAreTakenOverAndNeitherIsLost)
{
    fixture(u"Vestrel.dat"_s);
    fixture(u"Scatti.db"_s);
    TDataUnits log;
    log.SetFileName(path(u"Connections.dat"_s));
    TakeOverOldTables(log, dir.path());

    // 3 rows from Vestrel.dat plus 2 from Scatti.db.
    EXPECT_EQ(log.Units().Count(), 5);
    EXPECT_FALSE(log.Modified());
    EXPECT_EQ(files(), (QStringList{u"Connections.dat"_s, u"Scatti.old"_s, u"Vestrel.old"_s}));
}

// A take-over cut short between the saved log and the retired table comes back at the next
// start: nothing is taken twice.
TEST_F(OldTablesTest, RowsTheLogAlreadyHoldsAreNotTakenAgain)
{
    fixture(u"Vestrel.dat"_s);
    TDataUnits log;
    log.SetFileName(path(u"Connections.dat"_s));
    // The import has saved the log but Vestrel.dat has not been retired yet, which is the state a
    // process killed at this point would leave.
    log.ImportOldTable(path(u"Vestrel.dat"_s)); // the kill comes right after
    TakeOverOldTables(log, dir.path());
    // The take-over finds all three rows already in the log and adds none again, yet it still
    // retires the table.
    EXPECT_EQ(rows(log), VestrelRows);
    EXPECT_EQ(files(), (QStringList{u"Connections.dat"_s, u"Vestrel.old"_s}));
}

TEST_F(OldTablesTest, ATableIsNotRetiredWhileTheLogHoldingItsRowsIsUnsaved)
{
    fixture(u"Vestrel.dat"_s);
    TDataUnits log;
    log.SetFileName(path(u"Connections.dat"_s));
    // Enough records that the saved log cannot fit under the size limit set below.
    for (int i = 0; i < 100; ++i)
        log.InsertValues(1, u"una connessione già registrata"_s, 1, At(2000, 1, 1, 1) + i, At(2000, 1, 1) + i);
    {
        // The limit holds only inside this block; its scope ends before log.Save() is called.
        FileSizeLimit full(512);
        TakeOverOldTables(log, dir.path());
    }
    // The save failed, so the log stays modified and Vestrel.dat is not renamed; the failure is
    // reported in one dialog rather than thrown.
    EXPECT_TRUE(log.Modified());
    EXPECT_TRUE(QFile::exists(path(u"Vestrel.dat"_s)));
    EXPECT_FALSE(QFile::exists(path(u"Vestrel.old"_s)));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].text.startsWith(u"Impossibile salvare il file: "_s));

    // Room again: the next start takes the table over once.
    log.Save();
    TakeOverOldTables(log, dir.path());
    // 100 + 3 = 103: the rows from the failed take-over were saved by Save() and are not added a
    // second time.
    EXPECT_EQ(log.Units().Count(), 103);
    EXPECT_FALSE(QFile::exists(path(u"Vestrel.dat"_s)));
}
