/*
 * Tests the `log` subcommands (stats, export, import) and `resave` of the command-line runner.
 * Each command runs inside the fixture's data directory, so it reads and writes the same
 * Connections.dat that fillLog fills. Each check looks at the exit code and at the exact stdout or
 * stderr text. An exit code of 2 marks wrong usage and 1 marks a failure while running.
 */
#include "LogFixtures.h"

#include "cli/CliRunner.h"

using namespace vestrel;
using namespace vestrel::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

class LogCommandsTest : public LogTest {
protected:
    // Every call runs in the fixture's directory, so relative data files resolve there.
    CliResult run(const QStringList& args) { return RunCliIn(dir.path(), args); }
    // Writes three connections through a log that is destroyed at the end of this scope, so the
    // commands that run afterwards find them on disk.
    void fillLog()
    {
        TDataUnits log;
        log.SetFileName(path(u"Connections.dat"_s));
        log.AddConnection(Connection(At(2000, 3, 1, 9), At(2000, 3, 1, 9, 10), 1, 100, u"Tiscali"_s));
        // This connection crosses midnight, and its name differs from the third only in case.
        log.AddConnection(Connection(At(2000, 3, 1, 23, 50), At(2000, 3, 2, 0, 20), 3, 300.5, u"Libero"_s));
        log.AddConnection(Connection(At(2000, 3, 2, 8), At(2000, 3, 2, 8, 0, 30), 1, 50, u"tiscali"_s));
    }
};

} // namespace

TEST_F(LogCommandsTest, StatsPrintOneLinePerGroup)
{
    fillLog();
    struct Case {
        QStringList args;
        const char* out;
    } cases[] = {
        {{u"--by"_s, u"day"_s},
         "2000-03-01\tdurata: 40 min 0 sec\tscatti: 4\tcosto: 401 Lire (0,207 Euro)\n"
         "2000-03-02\tdurata: 30 sec\tscatti: 1\tcosto: 50 Lire (0,026 Euro)\n"},
        {{u"--by"_s, u"connection"_s},
         "Tiscali\tdurata: 10 min 30 sec\tscatti: 2\tcosto: 150 Lire (0,077 Euro)\n"
         "Libero\tdurata: 30 min 0 sec\tscatti: 3\tcosto: 301 Lire (0,155 Euro)\n"},
        {{u"--by"_s, u"month"_s, u"--from"_s, u"2000-03-01 23:50"_s},
         "2000-03\tdurata: 30 min 30 sec\tscatti: 4\tcosto: 351 Lire (0,181 Euro)\n"},
        {{u"--to"_s, u"2000-03-01"_s, u"--by"_s, u"year"_s},
         "2000\tdurata: 40 min 0 sec\tscatti: 4\tcosto: 401 Lire (0,207 Euro)\n"},
        {{u"--by"_s, u"day"_s, u"--from"_s, u"2001-01-01"_s}, ""},
    };
    // Traced results: by day, 1 March gets Tiscali and the whole 23:50 Libero call (10 + 30 min,
    // 100 + 300.5 = 400.5 shown as 401). By connection, "Tiscali" and "tiscali" form one group. A
    // --from equal to a start includes that record. A date-only --to covers that whole day. No
    // match prints nothing and still exits 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const CliResult r = run(QStringList{u"log"_s, u"stats"_s} + c.args);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, QString::fromUtf8(c.out));
    }
}

TEST_F(LogCommandsTest, ExportThenImportIntoAnotherDataDirectory)
{
    fillLog();
    const QString text = path(u"Connessioni.txt"_s);
    CliResult r = run({u"log"_s, u"export"_s, text});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, u"I dati di connessione sono stati esportati con successo in "_s + text + u'\n');

    // Removing the log makes the import write a fresh file, so the count of 3 comes from the text
    // alone.
    QFile::remove(path(u"Connections.dat"_s));
    r = run({u"log"_s, u"import"_s, text});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, u"Importate ben 3 connessioni!\n"_s);
    TDataUnits log;
    log.SetFileName(path(u"Connections.dat"_s));
    EXPECT_EQ(log.Units().Count(), 3);

    // Both lines lack columns, so every line is rejected and the exit code is 1.
    WriteFile(path(u"bad.txt"_s), "bad\r\nworse\r\n");
    r = run({u"log"_s, u"import"_s, path(u"bad.txt"_s)});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, u"Non è stato possibile importare ben 2 connessioni su 2!\n"
                     u"riga 1: mancano delle colonne (inizio, fine, scatti, Lire, connessione)\n"
                     u"riga 2: mancano delle colonne (inizio, fine, scatti, Lire, connessione)\n"_s);

    r = run({u"log"_s, u"import"_s, path(u"missing.txt"_s)});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.startsWith(u"Impossibile aprire il file: "_s));
}

TEST_F(LogCommandsTest, WrongUsage)
{
    struct Case {
        QStringList args;
        const char* says;
    } cases[] = {
        {{u"log"_s}, "log stats"},
        {{u"log"_s, u"export"_s}, "Manca l'argomento FILE"},
        {{u"log"_s, u"stats"_s}, "Manca l'opzione --by"},
        {{u"log"_s, u"stats"_s, u"--by"_s, u"week"_s}, "Raggruppamento sconosciuto: week"},
        {{u"log"_s, u"stats"_s, u"--by"_s, u"day"_s, u"--from"_s}, "Manca il valore dell'opzione --from"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const CliResult r = run(c.args);
        // Missing or unknown arguments are usage errors (2).
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
    }
    // A well-formed but impossible date is a runtime failure (1), not a usage error.
    const CliResult r = run({u"log"_s, u"stats"_s, u"--by"_s, u"day"_s, u"--from"_s, u"2000-02-30"_s});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.startsWith(u"Data non valida: 2000-02-30"_s));
}

TEST_F(LogCommandsTest, ResaveKnowsTheLog)
{
    fillLog();
    const CliResult r = run({u"resave"_s, path(u"Connections.dat"_s), path(u"out.dat"_s)});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // Resaving an unchanged log gives back the same bytes.
    EXPECT_EQ(ReadFile(path(u"out.dat"_s)), ReadFile(path(u"Connections.dat"_s)));
}
