// One data directory, one writer: the lock, the directory made on first use, and reading commands
// that never write. The writers run as processes of their own, as a person runs them.
#include "cli/CliRunner.h"

#include "log/DataUnits.h"
#include "monitor/DataStores.h"
#include "skins/DataSkins.h"
#include "store/StoreStream.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

using namespace vestrel;
using namespace vestrel::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// Each test gets its own temporary directory as the data directory, and QTemporaryDir removes it
// when the fixture ends. The processes started here and the stores read in-process all point at
// it.
class DataDirectory : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // One tab-separated record with decimal commas and a CRLF ending: ten minutes, 3 pulses
        // and 381,00 Lire. It is the input of every `log import` in this file.
        WriteFile(dir.filePath(u"one.txt"_s),
                  "14/03/2001 10:00:00\t14/03/2001 10:10:00\t3\t381,00\t0,197\tCasa\r\n");
    }

    void prepare(QProcess& p, const QStringList& args)
    {
        // The child starts from the test's own environment with three variables overridden. LANG
        // set to Italian matches the Italian texts the tests compare.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"LANG"_s, u"it_IT.UTF-8"_s);
        env.insert(u"VESTREL_DIALUP"_s, u"simulated"_s);
        env.insert(u"VESTREL_LINE"_s, u"none"_s);
        p.setProcessEnvironment(env);
        p.setProgram(QStringLiteral(VESTREL_CLI_PATH));
        // --data-dir comes before the command's own arguments, so every run here, reader or
        // writer, works on the fixture's directory.
        p.setArguments(QStringList{u"--data-dir"_s, dir.path()} + args);
    }

    CliResult runProcess(const QStringList& args)
    {
        QProcess p;
        prepare(p, args);
        p.start();
        // Waits at most two minutes, then reads the exit code and both streams whole, decoding
        // them as UTF-8.
        p.waitForFinished(120'000);
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }

    // `watch` on the machine's (simulated, idle) dial-up, once it has said that it watches.
    void startWatch(QProcess& watch)
    {
        prepare(watch, {u"watch"_s});
        // The spy is attached before start so that the child's first output cannot be missed. Only
        // that first read is checked for the word.
        QSignalSpy said(&watch, &QProcess::readyReadStandardOutput);
        watch.start();
        ASSERT_TRUE(said.wait(60'000));
        ASSERT_TRUE(watch.readAllStandardOutput().contains("osserva"));
    }

    int logged()
    {
        // Reads the connection log straight from the directory, without the CLI, and returns its
        // record count.
        TDataUnits log;
        log.SetFileName(dir.filePath(u"Connections.dat"_s));
        return log.Units().Count();
    }

    QString lockedMessage()
    {
        TDataStores stores;
        stores.SetDirectory(dir.path());
        // A refused writer prints the store layer's own locked message for this directory,
        // followed by a newline.
        return stores.LockedMessage() + u'\n';
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(DataDirectory, WritersAreRefusedWhileAnotherWriterHoldsIt)
{
    QProcess watch;
    startWatch(watch);
    // A snapshot of the log while watch holds the lock, used to show that the refused writers
    // below change nothing.
    const QByteArray before = ReadFile(dir.filePath(u"Connections.dat"_s));

    const CliResult import = runProcess({u"log"_s, u"import"_s, dir.filePath(u"one.txt"_s)});
    EXPECT_EQ(import.code, 1);
    EXPECT_EQ(import.err, lockedMessage());
    // A second watch, even one that runs a simulation script, is also a writer and is refused the
    // same way.
    const CliResult second = runProcess({u"watch"_s, u"--simulate"_s, SimulationScript("ten-minutes.txt")});
    EXPECT_EQ(second.code, 1);
    EXPECT_EQ(second.err, lockedMessage());
    EXPECT_EQ(ReadFile(dir.filePath(u"Connections.dat"_s)), before);

    // Reading needs no lock.
    const CliResult stats = runProcess({u"log"_s, u"stats"_s, u"--by"_s, u"month"_s});
    EXPECT_EQ(stats.code, 0) << stats.err.toStdString();

    // terminate sends SIGTERM. watch must end with code 0 and release the lock; after that, the
    // import refused above succeeds and leaves exactly one record.
    watch.terminate();
    ASSERT_TRUE(watch.waitForFinished(60'000));
    EXPECT_EQ(watch.exitCode(), 0);
    EXPECT_EQ(runProcess({u"log"_s, u"import"_s, dir.filePath(u"one.txt"_s)}).code, 0);
    EXPECT_EQ(logged(), 1);
}

TEST_F(DataDirectory, ALockLeftByAProcessThatIsGoneIsTakenOver)
{
    // A writer killed at once leaves its lock behind.
    QProcess watch;
    startWatch(watch);
    // kill sends SIGKILL, which the process cannot handle, so the lock file stays on disk; the
    // next check makes sure the takeover starts from a lock that was left behind.
    watch.kill();
    ASSERT_TRUE(watch.waitForFinished(60'000));
    ASSERT_TRUE(QFile::exists(dir.filePath(u"Vestrel.lock"_s)));

    const CliResult import = runProcess({u"log"_s, u"import"_s, dir.filePath(u"one.txt"_s)});
    EXPECT_EQ(import.code, 0) << import.err.toStdString();
    EXPECT_EQ(logged(), 1);
}

TEST_F(DataDirectory, AMissingDirectoryIsMadeWithItsParentsForTheUserAlone)
{
    const QString nested = dir.filePath(u"a/b/dati"_s);
    const CliResult r = RunCliIn(nested, {u"log"_s, u"import"_s, dir.filePath(u"one.txt"_s)});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(nested + u"/Connections.dat"_s));
    for (const QString& made : {dir.filePath(u"a"_s), dir.filePath(u"a/b"_s), nested}) {
        SCOPED_TRACE(made.toStdString());
        // Masking out every group and other bit must leave nothing, for each of the three levels
        // that were made, so only the owner has access.
        EXPECT_EQ(QFileInfo(made).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup |
                                                   QFile::WriteOther | QFile::ExeGroup | QFile::ExeOther),
                  QFile::Permissions());
    }

    // Under a file nothing can be made: one error, exit 1.
    WriteFile(dir.filePath(u"file"_s), "x");
    const CliResult bad = RunCliIn(dir.filePath(u"file/dati"_s), {u"log"_s, u"import"_s, dir.filePath(u"one.txt"_s)});
    EXPECT_EQ(bad.code, 1);
    EXPECT_TRUE(bad.err.startsWith(u"Impossibile creare la cartella dei dati: "_s)) << bad.err.toStdString();
    // stderr holds exactly three line breaks, so the failure is told once and not repeated.
    EXPECT_EQ(bad.err.count(u'\n'), 3) << bad.err.toStdString();
}

TEST_F(DataDirectory, ReadingCommandsLeaveADamagedStoreAsItIs)
{
    // A header, then a collection cut short.
    const QByteArray damaged = QByteArray("TPF0\x0aTDataUnits", 15) + QByteArray(1, '\0') + "\x05Units\x0e\x01\x01I";
    WriteFile(dir.filePath(u"Connections.dat"_s), damaged);
    WriteFile(dir.filePath(u"Taxations.dat"_s), damaged);
    struct Case {
        QStringList args;
        const char* file;
    } cases[] = {
        {{u"log"_s, u"stats"_s, u"--by"_s, u"day"_s}, "Connections.dat"},
        {{u"log"_s, u"export"_s, dir.filePath(u"out.txt"_s)}, "Connections.dat"},
        {{u"log"_s, u"import"_s, dir.filePath(u"one.txt"_s)}, "Connections.dat"},
        {{u"tariffs"_s}, "Taxations.dat"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const CliResult r = RunCliIn(dir.path(), c.args);
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.startsWith(u"Impossibile caricare i dati dal file: "_s + dir.filePath(QString::fromLatin1(c.file))))
            << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        // Every command must leave the damaged bytes as they were and must not make an "@error"
        // file beside them.
        EXPECT_EQ(ReadFile(dir.filePath(QString::fromLatin1(c.file))), damaged);
        EXPECT_FALSE(QFile::exists(dir.filePath(QString::fromLatin1(c.file) + u"@error"_s)));
    }
}

// The windowed program sets a skin file of another version aside and ends; a command stops with
// the reason before watching anything, and the file stays as it was.
TEST_F(DataDirectory, ASkinFileOfAnotherVersionStopsACommandAndStaysAsItIs)
{
    const QString skins = dir.filePath(u"Skin.dat"_s);
    {
        // The version-2 skin store is written in its own scope, so its writer is gone before the
        // bytes are read back.
        TDataSkins other;
        other.SetVersion(2);
        store::WriteStoreFile(skins, other);
    }
    const QByteArray bytes = ReadFile(skins);
    const CliResult r = RunCliIn(dir.path(), {u"watch"_s, u"--simulate"_s, SimulationScript("ten-minutes.txt")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(u"La versione del file "_s + skins + u" non coincide!"_s)) << r.err.toStdString();
    EXPECT_FALSE(r.out.contains(u"Connessione registrata"_s)) << r.out.toStdString();
    EXPECT_EQ(ReadFile(skins), bytes);
    EXPECT_FALSE(QFile::exists(skins + u"@error"_s));
}

// The end of a terminal session (SIGHUP) ends `watch` in order, as SIGINT and SIGTERM do.
TEST_F(DataDirectory, WatchEndsInOrderOnEverySignalOfAnEndingSession)
{
    // A fresh watch for each signal, because each run must take the lock at start and remove it at
    // the end.
    for (const int sig : {SIGHUP, SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig);
        QProcess watch;
        startWatch(watch);
        ::kill(pid_t(watch.processId()), sig);
        ASSERT_TRUE(watch.waitForFinished(60'000));
        // A normal exit with code 0 shows the signal was handled rather than fatal, and the
        // missing lock file shows that the shutdown released it.
        EXPECT_EQ(watch.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(watch.exitCode(), 0);
        EXPECT_FALSE(QFile::exists(dir.filePath(u"Vestrel.lock"_s)));
    }
}

TEST_F(DataDirectory, TemporaryFilesOfAnInterruptedSaveAreRemovedByTheNextWriter)
{
    // The first name is the log's name plus an extra suffix, as an interrupted save leaves it; the
    // ".backup" file must survive as the user's own copy.
    WriteFile(dir.filePath(u"Connections.dat.aB3xY9"_s), "half a log");
    WriteFile(dir.filePath(u"Connections.dat.backup"_s), "the user's own copy");
    const CliResult read = RunCliIn(dir.path(), {u"log"_s, u"stats"_s, u"--by"_s, u"day"_s});
    EXPECT_EQ(read.code, 0);
    EXPECT_TRUE(QFile::exists(dir.filePath(u"Connections.dat.aB3xY9"_s))); // a reader may not: no lock
    const CliResult write = RunCliIn(dir.path(), {u"log"_s, u"import"_s, dir.filePath(u"one.txt"_s)});
    EXPECT_EQ(write.code, 0) << write.err.toStdString();
    // The writer removes the leftover but keeps the ".backup" file.
    EXPECT_FALSE(QFile::exists(dir.filePath(u"Connections.dat.aB3xY9"_s)));
    EXPECT_TRUE(QFile::exists(dir.filePath(u"Connections.dat.backup"_s)));
}

TEST_F(DataDirectory, AnImportOnAFullDiskSaysSoOnceAndFails)
{
    QByteArray text;
    // 28 records, one per day of February 2001. arg with width 2 and fill '0' writes days 1 to 9
    // as "01" to "09".
    for (int i = 1; i <= 28; ++i)
        text += QStringLiteral("%1/02/2001 10:00:00\t%1/02/2001 10:10:00\t3\t381,00\t0,197\tCasa\r\n")
                    .arg(i, 2, 10, QLatin1Char('0'))
                    .toLatin1();
    WriteFile(dir.filePath(u"many.txt"_s), text);
    // Running `tariffs` first makes the other stores, so under the size limit only the log save is
    // left to fail.
    ASSERT_EQ(RunCliIn(dir.path(), {u"tariffs"_s}).code, 0); // the other stores exist already
    CliResult r;
    {
        // The limit lasts only for this scope, so just the import runs under 512 bytes, too few
        // for the 28 records to be saved.
        FileSizeLimit full(512);
        r = RunCliIn(dir.path(), {u"log"_s, u"import"_s, dir.filePath(u"many.txt"_s)});
    }
    EXPECT_EQ(r.code, 1);
    EXPECT_FALSE(r.out.contains(u"Importate"_s)) << r.out.toStdString();
    // The import must report exactly one save error and no success line, and the log must hold no
    // record afterwards.
    EXPECT_EQ(r.err.count(u"Impossibile salvare il file: "_s), 1) << r.err.toStdString();
    EXPECT_EQ(logged(), 0);
}
