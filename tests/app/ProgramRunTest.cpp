// The program itself, started as a user starts it (on the offscreen platform).
#include "common/Dates.h"
#include "monitor/Status.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QTest>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

namespace {

using namespace Qt::Literals::StringLiterals;

// Holds two temporary folders: data, used as VESTREL_DATA_DIR, and runtime, used for both
// XDG_RUNTIME_DIR and XDG_CONFIG_HOME. It also holds the first program process, which TearDown
// kills if an assertion left it running.
class ProgramRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(data.isValid());
        ASSERT_TRUE(runtime.isValid());
    }
    void TearDown() override
    {
        if (first.state() != QProcess::NotRunning) {
            first.kill();
            first.waitForFinished(5000);
        }
    }

    void prepare(QProcess& process)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the windowed program run with no display. The line and sound
        // backends set to "none" keep it off real hardware.
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"VESTREL_DATA_DIR"_s, data.path());
        env.insert(u"XDG_RUNTIME_DIR"_s, runtime.path());
        env.insert(u"XDG_CONFIG_HOME"_s, runtime.path());
        env.insert(u"VESTREL_LINE"_s, u"none"_s);
        env.insert(u"VESTREL_SOUND"_s, u"none"_s);
        process.setProcessEnvironment(env);
        // Standard error is forwarded to the test's own output, so the program's messages appear
        // in failures.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.setProgram(QString::fromUtf8(VESTREL_GUI_EXE));
    }

    // Waits until every file exists, at most `ms`.
    bool waitForFiles(const QStringList& files, int ms)
    {
        // Every poll checks all the names inside the data folder. qWaitFor processes events
        // between polls until the time runs out.
        return QTest::qWaitFor([&] {
            return std::all_of(files.begin(), files.end(),
                               [&](const QString& f) { return QFile::exists(QDir(data.path()).filePath(f)); });
        }, ms);
    }

    QTemporaryDir data;
    QTemporaryDir runtime;
    QProcess first;
};

// The seven stores the running program must create in its data folder.
const QStringList StoreFiles{u"Connections.dat"_s, u"Settings.dat"_s, u"Status.dat"_s, u"Taxations.dat"_s,
                             u"Skin.dat"_s, u"Calendar.dat"_s, u"Waves.dat"_s};

TEST_F(ProgramRun, StartsCreatesItsStoresAndASecondCopyEndsAtOnce)
{
    prepare(first);
    first.start();
    ASSERT_TRUE(first.waitForStarted(5000));
    ASSERT_TRUE(waitForFiles(StoreFiles, 60'000)) << QDir(data.path()).entryList().join(u' ').toStdString();
    // A snapshot, so the test can show that the second copy wrote nothing.
    const QStringList before = QDir(data.path()).entryList(QDir::Files);

    QProcess second;
    prepare(second);
    second.start();
    // The second copy must end by itself with exit code 0, while the first keeps running.
    ASSERT_TRUE(second.waitForFinished(30'000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_EQ(QDir(data.path()).entryList(QDir::Files), before);

    // The end of the session closes it without questions.
    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(60'000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
}

// The windowed program holds its data directory: a writing command or `watch` beside it writes
// nothing and says why; a reading command goes ahead.
TEST_F(ProgramRun, WritersBesideTheProgramAreRefused)
{
    const QString dir = data.path();
    QFileSystemWatcher watcher({dir});
    QSignalSpy changed(&watcher, &QFileSystemWatcher::directoryChanged);
    prepare(first);
    first.start();
    ASSERT_TRUE(first.waitForStarted(5000));
    // Waits on directory-change signals instead of polling. The loop re-checks both files after
    // each change and fails if 60 s pass with no change.
    while (!QFile::exists(dir + u"/Vestrel.lock"_s) || !QFile::exists(dir + u"/Waves.dat"_s))
        ASSERT_TRUE(changed.wait(60'000));
    // The log bytes before the writers, or empty if the file can't be read. The test compares them
    // after the refused commands.
    const QByteArray log = [&] {
        QFile f(dir + u"/Connections.dat"_s);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    {
        QFile text(dir + u"/one.txt"_s);
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        // One tab-separated connection record ending in CRLF, the input for the import command.
        text.write("14/03/2001 10:00:00\t14/03/2001 10:10:00\t3\t381,00\t0,197\tCasa\r\n");
    }

    // Runs the CLI with the first program's environment and the same data folder. It returns the
    // exit code and standard error.
    const auto cli = [&](const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(first.processEnvironment());
        p.start(QString::fromUtf8(VESTREL_CLI_EXE), QStringList{u"--data-dir"_s, dir} + args);
        p.waitForFinished(120'000);
        return std::pair{p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
    };
    for (const QStringList& writer : {QStringList{u"log"_s, u"import"_s, dir + u"/one.txt"_s},
                                      QStringList{u"watch"_s, u"--simulate"_s,
                                                  QStringLiteral(VESTREL_TEST_DATA "/simulation/ten-minutes.txt")}}) {
        SCOPED_TRACE(writer.join(u' ').toStdString());
        const auto [code, err] = cli(writer);
        EXPECT_EQ(code, 1);
        EXPECT_TRUE(err.startsWith(u"Vestrel è in esecuzione sulla cartella dei dati "_s)) << err.toStdString();
    }
    // A reading command beside the running program succeeds.
    EXPECT_EQ(cli({u"log"_s, u"stats"_s, u"--by"_s, u"day"_s}).first, 0);
    QFile after(dir + u"/Connections.dat"_s);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), log);

    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(60'000));
    // A normal end removes the lock, after which the same import that was refused goes through.
    EXPECT_FALSE(QFile::exists(dir + u"/Vestrel.lock"_s));
    EXPECT_EQ(cli({u"log"_s, u"import"_s, dir + u"/one.txt"_s}).first, 0);
}

// Killed by the end of the session while the start-up recovery question is on screen: the
// program ends, and the unsaved connection stays for the next start to ask about.
TEST_F(ProgramRun, EndsOnSigtermWithTheRecoveryQuestionOpenAndKeepsTheConnection)
{
    const QString statusFile = QDir(data.path()).filePath(u"Status.dat"_s);
    {
        // Saves a status holding an unfinished connection, as a run that stopped mid-connection
        // would leave it.
        vestrel::TStatus crashed(nullptr);
        crashed.SetFileName(statusFile);
        crashed.SetEntryName(u"Casa"_s);
        crashed.SetStartTime(vestrel::EncodeDateTime(2001, 3, 13, 21, 5, 0));
        crashed.SetTime(vestrel::EncodeTime(0, 42, 10));
        crashed.SetCostoLire(1500.9);
        crashed.Save();
        // The copy is taken while the status object is alive. The original is replaced by the copy
        // only after that object is destroyed, so Status.dat ends up holding exactly the saved
        // bytes.
        QFile::copy(statusFile, statusFile + u".crashed"_s);
    }
    QFile::remove(statusFile);
    QFile::rename(statusFile + u".crashed"_s, statusFile);

    prepare(first);
    // The program says when the question is on screen.
    QProcessEnvironment env = first.processEnvironment();
    // Enabling this info category makes the program write "box on screen: …" to standard error
    // when a dialog appears. The test waits for that text.
    env.insert(u"QT_LOGGING_RULES"_s, u"vestrel.dialogs.info=true"_s);
    first.setProcessEnvironment(env);
    first.setProcessChannelMode(QProcess::SeparateChannels);
    first.start();
    ASSERT_TRUE(first.waitForStarted(5000));
    QByteArray said;
    // Collects standard error until the recovery question appears. It also stops if the process
    // ends, so a crash fails quickly instead of after 60 s.
    const bool asked = QTest::qWaitFor([&] {
        said += first.readAllStandardError();
        return said.contains("box on screen: Attenzione: la connessione «Casa»")
               || first.state() != QProcess::Running;
    }, 60'000);
    ASSERT_TRUE(asked) << said.constData();
    ASSERT_EQ(first.state(), QProcess::Running) << said.constData();
    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(60'000)) << "the open question held the program";
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);

    // Setting the file name on a fresh status loads it. Exactly one recovery question recorded by
    // the scripted dialogs shows the connection survived the killed run.
    vestrel::testing::ScriptedDialogs dialogs;
    vestrel::TStatus next(nullptr);
    next.SetFileName(statusFile);
    ASSERT_EQ(dialogs.shown.size(), 1u) << "asked again";
    EXPECT_TRUE(dialogs.shown[0].text.startsWith(u"Attenzione: la connessione «Casa»"_s));
}

// "--help" and "--version" answer on the terminal and end: no window, no data directory.
TEST_F(ProgramRun, HelpAndVersionAnswerWithoutStarting)
{
    // Each argument is paired with the start of its expected standard output. The same process
    // object is reused for each run.
    for (const auto& [argument, start] : {std::pair{u"--help"_s, "Uso: vestrel"}, std::pair{u"--version"_s, "Vestrel 5."}}) {
        SCOPED_TRACE(argument.toStdString());
        prepare(first);
        first.setArguments({argument});
        first.start();
        ASSERT_TRUE(first.waitForFinished(30000));
        EXPECT_EQ(first.exitCode(), 0);
        EXPECT_TRUE(first.readAllStandardOutput().startsWith(start));
        // Neither option may create any file in the data folder.
        EXPECT_TRUE(QDir(data.path()).isEmpty(QDir::Files));
    }
}

} // namespace
