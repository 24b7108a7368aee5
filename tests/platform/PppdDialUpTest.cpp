/*
 * Drives the pppd dial-up backend against a fake machine built in a temporary directory.
 * PppdMachine lays out the peers, run, net and proc folders and writes shell scripts that stand in
 * for pppd and poff. The helpers then let a test set the machine's state: pid files, interfaces
 * that are up, and when the fake pppd ends and with what status. Most dial tests use a FakeClock,
 * so the backend polls only when pollWhen advances the clock. Before each step, pollWhen waits in
 * real time for the detached scripts to reach the expected point, so each step sees one known
 * state of the machine.
 */
#include "platform/PppdDialUp.h"
#include "platform/ProcessRunner.h"
#include "support/FakeClock.h"
#include "support/QStringPrinter.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTest>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vestrel::platform;
using namespace Qt::Literals::StringLiterals;
using vestrel::testing::ReadFile;
using vestrel::testing::WriteFile;

namespace {

// A machine's ppp folders in a temporary directory, with a fake pppd and a poff that log their
// arguments to calls.log. The fake pppd writes what its options file holds to options.seen,
// names ppp0 as its interface and runs until the test writes its exit status to ctl/exit (and
// what it should say before it goes to ctl/say).
class PppdMachine {
public:
    // Makes every folder the paths point into except work. The fake pppd logs its arguments, then
    // copies the file named after a "file" argument to options.seen. It then prints the interface
    // line on stderr and polls ctl/exit every 20 ms, so the test decides when it ends.
    PppdMachine()
    {
        for (const char* sub : {"peers", "run", "net", "proc", "bin", "ctl"})
            QDir(dir.path()).mkdir(QString::fromLatin1(sub));
        const QByteArray log = this->log().toUtf8();
        script(u"poff"_s, "echo \"poff $*\" >> '" + log + "'\n");
        script(u"pppd"_s, "echo \"pppd $*\" >> '" + log + "'\n"
                          "prev=\nfor a in \"$@\"; do [ \"$prev\" = file ] && cat \"$a\" > '"
                              + path(u"options.seen"_s).toUtf8() + "'; prev=\"$a\"; done\n"
                          "echo 'Using interface ppp0' >&2\n"
                          "while [ ! -e '" + path(u"ctl/exit"_s).toUtf8() + "' ]; do sleep 0.02; done\n"
                          "cat '" + path(u"ctl/say"_s).toUtf8() + "' >&2 2>/dev/null\n"
                          "exit $(cat '" + path(u"ctl/exit"_s).toUtf8() + "')\n");
    }
    ~PppdMachine() { end(0); } // no fake pppd outlives its test

    QString path(const QString& relative) const { return dir.filePath(relative); }
    QString log() const { return path(u"calls.log"_s); }
    // Leaves shell at PppdPaths' own default. The two system secrets files and PppSecrets.txt
    // exist only once a test or the backend writes them.
    PppdPaths paths() const
    {
        PppdPaths p;
        p.peersDir = path(u"peers"_s);
        p.runDir = path(u"run"_s);
        p.netDir = path(u"net"_s);
        p.procDir = path(u"proc"_s);
        p.pppd = path(u"bin/pppd"_s);
        p.poff = path(u"bin/poff"_s);
        p.systemSecrets = {path(u"pap-secrets"_s), path(u"chap-secrets"_s)};
        p.secretsFile = path(u"PppSecrets.txt"_s);
        p.workDir = path(u"work"_s);
        return p;
    }
    void peer(const QString& name, const QByteArray& text = "connect \"chat ATDT555\"\n")
    {
        WriteFile(path(u"peers/"_s + name), text);
    }
    // Writes the pid on the first line and, when one is given, the interface name on the second.
    // An empty name leaves the file with the pid alone.
    void pidFile(const QString& name, qint64 pid, const QByteArray& interfaceName = {})
    {
        WriteFile(path(u"run/"_s + name), QByteArray::number(pid) + '\n'
                                              + (interfaceName.isEmpty() ? QByteArray()
                                                                         : interfaceName + '\n'));
    }
    // A folder under net is what stands for an interface being up: removing it would take the
    // interface down again.
    void interfaceUp(const QString& name) { QDir(path(u"net"_s)).mkdir(name); }
    // The fake pppd ends with `status`, after saying `said`.
    void end(int status, const QByteArray& said = {})
    {
        if (!said.isEmpty())
            WriteFile(path(u"ctl/say"_s), said);
        WriteFile(path(u"ctl/exit"_s), QByteArray::number(status));
    }
    // The fake pppd has read its options and named its interface.
    bool pppdStarted() const
    {
        // The fake pppd's stderr ends up in a .log file in work, so its "Using interface" line
        // there shows it got past reading its options.
        const QDir work(path(u"work"_s));
        for (const QString& name : work.entryList({u"*.log"_s}, QDir::Files))
            if (ReadFile(work.filePath(name)).contains("Using interface"))
                return true;
        return false;
    }
    // A dial's shell has written pppd's exit status: the backend's next poll finds it ended.
    bool dialEnded() const
    {
        const QDir work(path(u"work"_s));
        for (const QString& name : work.entryList({u"*.status"_s}, QDir::Files)) {
            bool numeric = false;
            // A status file that is still empty or only partly written is not numeric, so it does
            // not count as ended.
            ReadFile(work.filePath(name)).trimmed().toInt(&numeric);
            if (numeric)
                return true;
        }
        return false;
    }
    // A dial's shell that holds pppd's exit status back until releaseStatus(). (The temporary
    // path has no spaces: the pattern's replacement takes it unquoted.)
    QString statusHoldingShell()
    {
        // The bash wrapper takes the -c script from $2 and replaces its first "code=$?; " with the
        // same text followed by a loop that waits for ctl/release; the closing brace ends the
        // substitution. It then drops the first two arguments and runs the rewritten script. If
        // the backend's script lacks that exact text, nothing is held back.
        const QString file = path(u"bin/holding-sh"_s);
        WriteFile(file, "#!/bin/bash\n"
                        "script=\"${2/code=\\$\\?; /code=\\$?; while [ ! -e "
                            + path(u"ctl/release"_s).toUtf8() + " ]; do sleep 0.02; done; }\"\n"
                        "shift 2\nexec /bin/sh -c \"$script\" \"$@\"\n");
        QFile::setPermissions(file, QFile::permissions(file) | QFile::ExeOwner);
        return file;
    }
    void releaseStatus() { WriteFile(path(u"ctl/release"_s), {}); }
    // The fake pppd of the dial has ended and its shell has reaped it.
    bool pppdGone() const
    {
        const QDir work(path(u"work"_s));
        for (const QString& name : work.entryList({u"*.pid"_s}, QDir::Files)) {
            // The first field of the pid file is used. kill(pid, 0) still succeeds on a zombie, so
            // a failure here means pppd has been reaped as well as ended.
            const qint64 pid = ReadFile(work.filePath(name)).simplified().split(' ').value(0).toLongLong();
            if (pid > 0 && ::kill(pid_t(pid), 0) != 0)
                return true;
        }
        return false;
    }
    // Waits (in real time: the scripts run detached) until the log holds `lines`.
    QByteArray waitForLog(const QByteArray& lines) const
    {
        (void)QTest::qWaitFor([&] { return ReadFile(log()) == lines; }, 30'000);
        // The wait's result is ignored and the log is read again, so a caller's comparison prints
        // what the log really holds after a time-out.
        return ReadFile(log());
    }

    QTemporaryDir dir;

private:
    // Every script gets a /bin/sh line and the owner's execute bit, or the backend could not
    // launch it.
    void script(const QString& name, const QByteArray& body)
    {
        const QString file = path(u"bin/"_s + name);
        WriteFile(file, "#!/bin/sh\n" + body);
        QFile::setPermissions(file, QFile::permissions(file) | QFile::ExeOwner);
    }
};

// Only ppp0 has an address; every other name gets an empty string, as if it had none.
QString fakeAddress(const QString& interfaceName)
{
    return interfaceName == u"ppp0"_s ? u"10.1.2.3"_s : QString();
}

// For the tests that step the fake clock while the fake pppd answers in real time: a day, so a
// slow machine never reaches the dial's time-out first.
constexpr int NoDialTimeOutMs = 86'400'000;
// Matches the poll interval of 500 ms that the tests pass to PppdDialUp, so one advance makes
// exactly one poll.
constexpr int PollMs = 500;

// Waits, in real time (the fake pppd runs beside the test), until the machine shows what `ready`
// looks for, then steps the clock by one poll: the backend reports what it finds then.
template <class Ready>
void pollWhen(vestrel::testing::FakeClock& clock, Ready ready)
{
    EXPECT_TRUE(QTest::qWaitFor(ready, 60'000)) << "the machine never got there";
    clock.advance(PollMs);
}

// The backend sees the dial in `state`.
auto inState(PppdDialUp& ppp, DialUpHandle h, qint32 state)
{
    // Holds ppp by reference: the predicate must not outlive the backend it asks.
    return [&ppp, h, state] {
        const DialUpResult<qint32> now = ppp.connectionState(h);
        return now.ok() && now.value == state;
    };
}

// The fake pppd runs and the backend sees the modem dialling.
auto dialling(const PppdMachine& machine, PppdDialUp& ppp, DialUpHandle h)
{
    // Both halves must hold. pppdStarted alone would step the clock before the backend had seen
    // the dial, and the backend's state alone would not show that pppd had read its options.
    return [&machine, inDialling = inState(ppp, h, DialUpState::ConnectingDevice)] {
        return machine.pppdStarted() && inDialling();
    };
}

// One call of a dial's progress callback; the defaulted equality lets whole sequences be compared
// at once.
struct Progress {
    DialUpHandle handle = 0;
    qint32 state = 0;
    DialUpCode error = DialUpOk;
    friend bool operator==(const Progress&, const Progress&) = default;
};

// A dial's progress, recorded in `seen`.
DialUpProgress recordInto(std::vector<Progress>& seen)
{
    return [&seen](DialUpHandle h, qint32 state, DialUpCode error) { seen.push_back({h, state, error}); };
}

// The child exits at once and waitpid reaps it, so the pid names no process unless the system
// hands it out again.
qint64 deadPid()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    waitpid(child, nullptr, 0);
    return child;
}

} // namespace

// The list comes back sorted and leaves out dot files, files ending in "~" or ".dpkg-old", and
// subfolders. A peers folder that does not exist makes both listing and dialling unavailable.
TEST(PppdDialUp, EntriesAreThePeerFilesWithoutDotFilesOrBackups)
{
    PppdMachine machine;
    for (const QString& name : {u"provider"_s, u"mobile"_s, u".hidden"_s, u"provider~"_s,
                                u"old.dpkg-old"_s})
        machine.peer(name);
    QDir(machine.path(u"peers"_s)).mkdir(u"subdir"_s);
    PppdDialUp ppp(machine.paths(), fakeAddress);

    const DialUpResult<QStringList> list = ppp.entries();
    EXPECT_EQ(list.code, DialUpOk);
    EXPECT_EQ(list.value, (QStringList{u"mobile"_s, u"provider"_s}));
    EXPECT_EQ(ppp.entryProperties(u"provider~"_s).code, DialUpNoEntry);
    EXPECT_EQ(ppp.entryCredentials(u"provider~"_s).code, DialUpNoEntry);

    PppdPaths none = machine.paths();
    none.peersDir = machine.path(u"absent"_s);
    PppdDialUp absent(none, fakeAddress);
    EXPECT_EQ(absent.entries().code, DialUpUnavailable);
    EXPECT_EQ(absent.dial(u"provider"_s, {}, {}, {}).code, DialUpUnavailable);
}

// A number is found in a chat file given with -f (a relative name is taken from the peers folder),
// in an inline chat script, or through -T for \T. Commas are kept. A commented-out connect line, a
// chat file that is missing, or a number with a space gives an empty number. The comment line in
// the chat file is skipped.
TEST(PppdDialUp, NumberComesFromThePeersChatScript)
{
    PppdMachine machine;
    const QString chatFile = machine.path(u"chat-isp"_s);
    WriteFile(chatFile, "# ATDT999 is the old number\nABORT BUSY\n'' ATZ\nOK ATDT0612345678\n"
                        "CONNECT ''\n");
    WriteFile(machine.path(u"peers/relative-chat"_s), "OK 'ATDP0498'\n");
    const struct {
        const char* peerText;
        const char* number;
    } cases[] = {
        {"connect \"/usr/sbin/chat -v -f CHAT\"\nnoauth\n", "0612345678"},
        {"connect '/usr/sbin/chat -v \"\" ATZ OK ATDT*99# CONNECT'\n", "*99#"},
        {"connect \"/usr/sbin/chat -f relative-chat\"\n", "0498"},
        {"connect \"/usr/sbin/chat -v -T 0212233 '' ATDT\\T CONNECT\"\n", "0212233"},
        {"connect \"chat '' atd 123\"\n", ""}, // a space: not a number chat would dial as one
        {"connect \"chat '' ATD4455,,9\"\n", "4455,,9"},
        {"# connect \"chat ATDT111\"\n", ""},
        {"connect-delay 5000\n", ""},
        {"connect \"chat -f /nonexistent\"\n", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        // CHAT is replaced by the chat file's absolute path, so that case does not depend on the
        // peers folder.
        const QString text = QString::fromUtf8(c.peerText).replace(u"CHAT"_s, chatFile);
        EXPECT_EQ(PppdPeerNumber(text, machine.path(u"peers"_s)), QString::fromUtf8(c.number))
            << c.peerText;
    }

    machine.peer(u"isp"_s, "connect \"chat -f " + chatFile.toUtf8() + "\"\n");
    PppdDialUp ppp(machine.paths(), fakeAddress);
    const DialUpResult<DialUpEntryProperties> properties = ppp.entryProperties(u"isp"_s);
    EXPECT_EQ(properties.code, DialUpOk);
    EXPECT_EQ(properties.value.localPhoneNumber, u"0612345678"_s);
    EXPECT_FALSE(properties.value.useCountryAndAreaCodes);
}

TEST(PppdDialUp, ConnectionFollowsThePidFileAndTheInterface)
{
    PppdMachine machine;
    machine.peer(u"isp"_s);
    machine.peer(u"other"_s);
    machine.peer(u"stale"_s);
    PppdDialUp ppp(machine.paths(), fakeAddress);
    EXPECT_TRUE(ppp.connections().value.empty());

    // The test's own pid is used because it is surely alive for as long as the test runs.
    machine.pidFile(u"ppp-isp.pid"_s, getpid(), "ppp0");
    machine.pidFile(u"stale.pid"_s, deadPid(), "ppp7");
    machine.pidFile(u"ppp3.pid"_s, getpid()); // not a pppd: no peer to tell
    machine.pidFile(u"unrelated.pid"_s, getpid());
    DialUpResult<std::vector<DialUpConnection>> list = ppp.connections();
    ASSERT_EQ(list.code, DialUpOk);
    ASSERT_EQ(list.value.size(), 1u);
    EXPECT_EQ(list.value[0].entry, u"isp"_s);
    const DialUpHandle handle = list.value[0].handle;
    EXPECT_NE(handle, 0u);
    EXPECT_EQ(ppp.connectionState(handle).value, DialUpState::ConnectingDevice)
        << "pppd alive, interface not up yet";
    EXPECT_EQ(ppp.ipAddress(handle).value, QString());

    machine.interfaceUp(u"ppp0"_s);
    EXPECT_EQ(ppp.connectionState(handle).value, DialUpState::Connected);
    EXPECT_EQ(ppp.ipAddress(handle).value, u"10.1.2.3"_s);
    EXPECT_EQ(ppp.interfaceName(handle).value, u"ppp0"_s) << "the traffic is counted there";

    // A plain pppN.pid belongs to the peer its pppd was called for.
    QDir(machine.path(u"proc"_s)).mkpath(QString::number(getpid()));
    // The length is given because the literal holds NUL separators: "/usr/sbin/pppd" takes 14+1
    // bytes, "call" 4+1 and "other" 5+1, which makes 26 bytes in all.
    WriteFile(machine.path(u"proc/%1/cmdline"_s.arg(getpid())),
              QByteArray("/usr/sbin/pppd\0call\0other\0", 26));
    list = ppp.connections();
    ASSERT_EQ(list.value.size(), 2u);
    EXPECT_EQ(list.value[0].entry, u"isp"_s) << "oldest first";
    EXPECT_EQ(list.value[1].entry, u"other"_s);
    EXPECT_EQ(ppp.connectionState(list.value[1].handle).value, DialUpState::ConnectingDevice);
    EXPECT_EQ(ppp.interfaceName(list.value[1].handle).value, u"ppp3"_s) << "from the file's name";

    // Once the pid file is gone, the handle is no longer valid for any query, and hanging it up
    // reports that there is no connection.
    QFile::remove(machine.path(u"run/ppp-isp.pid"_s));
    EXPECT_EQ(ppp.connectionState(handle).code, DialUpInvalidHandle);
    EXPECT_EQ(ppp.ipAddress(handle).code, DialUpInvalidHandle);
    EXPECT_EQ(ppp.interfaceName(handle).code, DialUpInvalidHandle);
    EXPECT_EQ(ppp.hangUp(handle), DialUpNoConnection);
    EXPECT_EQ(ppp.connectionState(12345).code, DialUpInvalidHandle);
}

// The address function gives ppp0 an address only once addressed is set. The dial then goes from
// ConnectingDevice (pppd running, no interface), through Authenticating (interface up, no
// address), to Connected.
TEST(PppdDialUp, DialFollowsPppdFromDiallingToConnectedAndHangUpStopsIt)
{
    vestrel::testing::FakeClock clock;
    PppdMachine machine;
    machine.peer(u"isp"_s);
    bool addressed = false;
    PppdDialUp ppp(
        machine.paths(),
        [&addressed](const QString& name) { return addressed && name == u"ppp0"_s ? u"10.1.2.3"_s : QString(); },
        500, NoDialTimeOutMs);
    std::vector<Progress> seen;
    const DialUpResult<DialUpHandle> dialled =
        ppp.dial(u"isp"_s, {}, {},
                 [&seen](DialUpHandle h, qint32 s, DialUpCode e) { seen.push_back({h, s, e}); });
    ASSERT_EQ(dialled.code, DialUpOk);
    const DialUpHandle h = dialled.value;
    EXPECT_TRUE(seen.empty()) << "no progress from inside dial()";
    EXPECT_EQ(ppp.dial(u"nobody"_s, {}, {}, {}).code, DialUpNoEntry);
    EXPECT_EQ(ppp.dial(u"isp"_s, {}, {}, {}).code, 602) << "already being dialled";

    pollWhen(clock, dialling(machine, ppp, h));
    EXPECT_EQ(seen, (std::vector<Progress>{{h, DialUpState::ConnectingDevice, DialUpOk}}))
        << "pppd runs, no interface yet: the modem dials";
    // pppd is called for the peer with nodetach and logfd 2, and no file argument is passed,
    // because no password was given.
    EXPECT_EQ(machine.waitForLog("pppd call isp nodetach logfd 2\n"), "pppd call isp nodetach logfd 2\n");
    ASSERT_EQ(ppp.connections().value.size(), 1u) << "a dial is a connection from its start";
    EXPECT_EQ(ppp.connectionState(h).value, DialUpState::ConnectingDevice);

    machine.interfaceUp(u"ppp0"_s);
    pollWhen(clock, inState(ppp, h, DialUpState::Authenticating));
    addressed = true;
    pollWhen(clock, inState(ppp, h, DialUpState::Connected));
    EXPECT_EQ(seen, (std::vector<Progress>{{h, DialUpState::ConnectingDevice, DialUpOk},
                                           {h, DialUpState::Authenticating, DialUpOk},
                                           {h, DialUpState::Connected, DialUpOk}}));

    EXPECT_EQ(ppp.hangUp(h), DialUpOk);
    // Five seconds are ten poll intervals, so any leftover poll after the hang-up would have shown
    // up in seen.
    clock.advance(5'000);
    EXPECT_EQ(seen.size(), 3u) << "no progress after the hang-up";
}

// Status 8 is told apart by what the log says: the chat line alone, the BUSY abort, and NO
// DIALTONE each give a different code. Other statuses map to a code whatever the log says, and 0
// means no connection.
TEST(PppdDialUp, ExitStatusOfPppdGivesTheDialUpCode)
{
    const struct {
        int status;
        QByteArray log;
        DialUpCode code;
    } rows[] = {
        {8, "chat: ATDT555\nConnect script failed\n", DialUpNoAnswer},
        {8, "ABORT on (BUSY)\nConnect script failed\n", DialUpLineBusy},
        {8, "NO DIALTONE\n", 680},
        {19, {}, DialUpAuthenticationFailed},
        {11, {}, DialUpAuthenticationFailed},
        {10, {}, 718},
        {16, {}, 628},
        {5, {}, 631},
        {6, {}, 602},
        {7, {}, 633},
        {1, {}, 651},
        {0, {}, DialUpNoConnection},
        {127, {}, 635},
    };
    for (const auto& row : rows)
        EXPECT_EQ(PppdExitCode(row.status, row.log), row.code) << row.status << " " << row.log.constData();
}

// The failure is reported with the state the dial had reached when pppd ended, together with the
// code that its status gives. After that, the handle is invalid.
TEST(PppdDialUp, PppdEndingBeforeItConnectsFailsTheDialWithItsStatus)
{
    struct Row {
        const char* what;
        bool interfaceUp;
        int status;
        QByteArray said;
        Progress failure;
    };
    const Row rows[] = {
        {"busy line", false, 8, "BUSY\n", {0, DialUpState::ConnectingDevice, DialUpLineBusy}},
        {"no answer", false, 8, "NO CARRIER\n", {0, DialUpState::ConnectingDevice, DialUpNoAnswer}},
        {"login refused", true, 19, {}, {0, DialUpState::Authenticating, DialUpAuthenticationFailed}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        vestrel::testing::FakeClock clock;
        PppdMachine machine;
        machine.peer(u"isp"_s);
        PppdDialUp ppp(machine.paths(), [](const QString&) { return QString(); }, 500, NoDialTimeOutMs);
        std::vector<Progress> seen;
        const DialUpHandle h = ppp.dial(u"isp"_s, {}, {}, recordInto(seen)).value;
        pollWhen(clock, dialling(machine, ppp, h));
        if (row.interfaceUp) {
            machine.interfaceUp(u"ppp0"_s);
            pollWhen(clock, inState(ppp, h, DialUpState::Authenticating));
        }
        const size_t before = seen.size();
        ASSERT_EQ(before, row.interfaceUp ? 2u : 1u);
        machine.end(row.status, row.said);
        // Waiting for the status file before the clock step means the poll sees the exit status
        // and not only a dead pppd.
        pollWhen(clock, [&machine] { return machine.dialEnded(); });
        ASSERT_EQ(seen.size(), before + 1);
        Progress expected = row.failure;
        expected.handle = h;
        EXPECT_EQ(seen.back(), expected);
        EXPECT_EQ(ppp.connectionState(h).code, DialUpInvalidHandle);
    }
}

// A poll that falls between pppd's end and its shell writing the exit status waits for the
// status: a busy line is not taken for no answer.
TEST(PppdDialUp, PppdGoneBeforeItsStatusIsWrittenWaitsForTheStatus)
{
    // With the status held back, a poll that finds pppd gone reports nothing and keeps the dial in
    // ConnectingDevice; once the status is released, the next poll gives DialUpLineBusy.
    vestrel::testing::FakeClock clock;
    PppdMachine machine;
    machine.peer(u"isp"_s);
    PppdPaths paths = machine.paths();
    paths.shell = machine.statusHoldingShell();
    PppdDialUp ppp(paths, [](const QString&) { return QString(); }, PollMs, NoDialTimeOutMs);
    std::vector<Progress> seen;
    const DialUpHandle h = ppp.dial(u"isp"_s, {}, {}, recordInto(seen)).value;
    pollWhen(clock, dialling(machine, ppp, h));
    ASSERT_EQ(seen.size(), 1u);
    machine.end(8, "BUSY\n");
    pollWhen(clock, [&machine] { return machine.pppdGone(); });
    EXPECT_EQ(seen.size(), 1u) << "the dial ended before its exit status was there";
    EXPECT_EQ(ppp.connectionState(h).value, DialUpState::ConnectingDevice);
    machine.releaseStatus();
    pollWhen(clock, [&machine] { return machine.dialEnded(); });
    EXPECT_EQ(seen.back(), (Progress{h, DialUpState::ConnectingDevice, DialUpLineBusy}));
}

TEST(PppdDialUp, DialThatNeverConnectsFailsWithNoAnswerAndIsStopped)
{
    vestrel::testing::FakeClock clock;
    PppdMachine machine;
    machine.peer(u"isp"_s);
    // Here the time-out is 60 s, so the advance at 528 reaches it without waiting for pppd in real
    // time.
    PppdDialUp ppp(machine.paths(), fakeAddress, 500, 60'000);
    std::vector<Progress> seen;
    const DialUpHandle h = ppp.dial(u"isp"_s, {}, {}, recordInto(seen)).value;
    pollWhen(clock, dialling(machine, ppp, h));
    ASSERT_EQ(seen, (std::vector<Progress>{{h, DialUpState::ConnectingDevice, DialUpOk}}));
    clock.advance(60'000);
    EXPECT_EQ(seen, (std::vector<Progress>{{h, DialUpState::ConnectingDevice, DialUpOk},
                                           {h, DialUpState::ConnectingDevice, DialUpNoAnswer}}));
    clock.advance(5'000);
    EXPECT_EQ(seen.size(), 2u) << "no progress after the failure";
}

TEST(PppdDialUp, PasswordsAreTheProgramsOwnOrTheSystemsAndReachPppdPrivately)
{
    vestrel::testing::FakeClock clock;
    PppdMachine machine;
    machine.peer(u"isp"_s, "connect \"chat ATDT555\"\nuser \"mario rossi\"\n");
    machine.peer(u"work"_s, "user ufficio\n");
    // Only the work peer's user appears in chap-secrets. That makes its credentials count as saved
    // even though no password comes back.
    WriteFile(machine.path(u"chap-secrets"_s), "# client server secret\nufficio * pass\n");
    PppdDialUp ppp(machine.paths(), fakeAddress);

    DialUpResult<DialUpCredentials> isp = ppp.entryCredentials(u"isp"_s);
    ASSERT_EQ(isp.code, DialUpOk);
    EXPECT_EQ(isp.value, (DialUpCredentials{u"mario rossi"_s, {}, false})) << "the user of the peer";
    EXPECT_EQ(ppp.entryCredentials(u"work"_s).value, (DialUpCredentials{u"ufficio"_s, {}, true}))
        << "the system's secrets hold the user: pppd finds the password itself";

    // "Salva la password": kept in the program's file, readable by the owner alone.
    ASSERT_EQ(ppp.setEntryCredentials(u"isp"_s, u"mario rossi"_s, u"se\"greto"_s, false), DialUpOk);
    // Only owner read and write is allowed; on Unix, Qt's User flags are the same bits as the
    // Owner ones.
    EXPECT_EQ(QFile::permissions(machine.path(u"PppSecrets.txt"_s)),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ(ppp.entryCredentials(u"isp"_s).value,
              (DialUpCredentials{u"mario rossi"_s, u"se\"greto"_s, true}));

    // A dial gives the password through a private options file, never on the command line.
    std::vector<Progress> seen;
    const DialUpHandle h = ppp.dial(u"isp"_s, u"mario rossi"_s, u"se\"greto"_s, recordInto(seen)).value;
    pollWhen(clock, dialling(machine, ppp, h));
    ASSERT_EQ(seen.size(), 1u);
    // The embedded quote reaches pppd escaped with a backslash inside the quoted password.
    EXPECT_EQ(ReadFile(machine.path(u"options.seen"_s)),
              "user \"mario rossi\"\npassword \"se\\\"greto\"\n");
    const QByteArray calls = ReadFile(machine.log());
    EXPECT_TRUE(calls.startsWith("pppd call isp nodetach logfd 2 file ")) << calls.constData();
    EXPECT_FALSE(calls.contains("greto"));
    machine.end(19);
    pollWhen(clock, [&machine] { return machine.dialEnded(); });
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_TRUE(QDir(machine.path(u"work"_s)).entryList(QDir::Files).isEmpty())
        << "the dial's files, the password's first, are gone";
    // Checks that work itself is not readable by the group or by others.
    EXPECT_EQ(QFile::permissions(machine.path(u"work"_s)) & (QFile::ReadOther | QFile::ReadGroup),
              QFile::Permissions());

    // A wrong password is forgotten; the peer's user stays.
    ASSERT_EQ(ppp.setEntryCredentials(u"isp"_s, u"mario rossi"_s, {}, true), DialUpOk);
    EXPECT_EQ(ppp.entryCredentials(u"isp"_s).value, (DialUpCredentials{u"mario rossi"_s, {}, false}));
}

namespace {

// The backend's programs go through its process runner: the dial's shell with pppd and the peer,
// and a launch that fails is an unavailable service that leaves no dial behind.
TEST(PppdDialUp, DialsThroughItsProcessRunner)
{
    PppdMachine machine;
    machine.peer(u"isp"_s);
    auto runner = std::make_shared<RecordingProcessRunner>();
    PppdDialUp ppp(machine.paths(), fakeAddress, 500, 60'000, runner);
    const DialUpResult<DialUpHandle> dialled = ppp.dial(u"isp"_s, {}, {}, {});
    ASSERT_EQ(dialled.code, DialUpOk);
    ASSERT_EQ(runner->calls.size(), 1u);
    const RecordingProcessRunner::Call& call = runner->calls[0];
    EXPECT_TRUE(call.detached);
    EXPECT_EQ(call.request.program, machine.paths().shell);
    ASSERT_GE(call.request.arguments.size(), 5);
    EXPECT_EQ(call.request.arguments[3], machine.paths().pppd);
    EXPECT_EQ(call.request.arguments[4], u"isp"_s);
    EXPECT_EQ(ppp.hangUp(dialled.value), DialUpOk);

    runner->detachedResult = false;
    EXPECT_EQ(ppp.dial(u"isp"_s, {}, {}, {}).code, DialUpUnavailable);
    EXPECT_TRUE(ppp.connections().value.empty());
}

} // namespace
