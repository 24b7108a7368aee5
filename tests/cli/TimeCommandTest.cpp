/*
 * Runs the time command against a TimeServer on the loopback address and against a port with
 * nothing listening, and checks what it prints and its exit codes. The --no run shows the question
 * answered No and ends with 0. The --yes run shows Sì but ends with 1, because the clock change is
 * refused. A conflicting pair of answers is rejected with exit code 2.
 */
#include "CliRunner.h"

#include "nettime/TimeServer.h"
#include "support/QStringPrinter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vestrel::testing {
namespace {

using namespace Qt::Literals::StringLiterals;

TEST(TimeCommand, ChecksALoopbackServerAndAnswersTheQuestion)
{
    // 2020-11-03 05:43:28 UTC, far behind the clock of the machine running the tests; the
    // command's own event loop serves it.
    TimeServer server(QByteArray("\xE3\x4B\x6C\x80", 4));
    QTemporaryDir dir;
    const QStringList base{u"time"_s, u"--server"_s, u"127.0.0.1"_s, u"--port"_s, QString::number(server.port())};

    const CliResult no = RunCliIn(dir.path(), base + QStringList{u"--no"_s});
    // The error stream goes with the failure to show why the check could not be completed.
    EXPECT_EQ(no.code, 0) << no.err.toStdString();
    EXPECT_TRUE(no.out.contains(u"Avviata la procedura di aggiornamento dell'orario di sistema"_s)) << no.out.toStdString();
    EXPECT_TRUE(no.out.contains(u"L'orario di sistema deve essere spostato di: "_s));
    EXPECT_TRUE(no.out.contains(u"-> No"_s));
    EXPECT_TRUE(no.out.contains(u"Differenza dall'ora del time server: -"_s));

    // The tests keep the real clock out of reach: the change is refused and said so.
    const CliResult yes = RunCliIn(dir.path(), base + QStringList{u"--yes"_s});
    EXPECT_EQ(yes.code, 1);
    EXPECT_TRUE(yes.out.contains(u"-> Sì"_s));
    EXPECT_TRUE(yes.out.contains(u"Impossibile modificare l'ora di sistema!\nControllare i diritti per modificare l'orario"_s))
        << yes.out.toStdString();
}

TEST(TimeCommand, AnUnreachableServerFails)
{
    QTemporaryDir dir;
    quint16 closedPort = 0;
    {
        // Listening without a port makes the system pick a free one; the probe closes when the
        // block ends, so the test expects nothing to answer there.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        closedPort = probe.serverPort();
    }
    const CliResult r = RunCliIn(dir.path(), {u"time"_s, u"--server"_s, u"127.0.0.1"_s, u"--port"_s,
                                              QString::number(closedPort)});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.contains(u"Il time server «127.0.0.1» non è raggiungibile!"_s)) << r.out.toStdString();
    // --yes and --no together conflict, and the program stops with exit code 2.
    EXPECT_EQ(RunCliIn(dir.path(), {u"time"_s, u"--yes"_s, u"--no"_s}).code, 2);
}

} // namespace
} // namespace vestrel::testing
