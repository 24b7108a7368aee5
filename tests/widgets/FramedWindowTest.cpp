// A window's remembered place under a real window manager: Xvfb on a free display, openbox on
// it, and the probe program opening, moving, closing and reopening a framed window there.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace Qt::Literals::StringLiterals;

// This is the upper bound for each single wait; the probe's whole run is bounded by a multiple of
// it.
constexpr int WaitMs = 60'000;

void stop(QProcess& process)
{
    // This returns at once when the process is not running, so TearDown can call it even after
    // SetUp skipped or failed.
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    // Waits up to ten seconds for the polite stop before killing the process.
    if (!process.waitForFinished(10'000)) {
        process.kill();
        process.waitForFinished(10'000);
    }
}

// Reads the process's standard output until it holds `text`, or the process ends; all it said.
QByteArray waitForOutput(QProcess& process, const QByteArray& text)
{
    QByteArray seen;
    (void)QTest::qWaitFor([&] {
        // readAllStandardOutput drains the buffer on each call, so output is collected across
        // polls until the text turns up.
        seen += process.readAllStandardOutput();
        return seen.contains(text) || process.state() == QProcess::NotRunning;
    }, WaitMs);
    return seen;
}

// Gives each test its own Xvfb display with openbox managing it, plus the environment a program
// needs to open windows there.
class FramedWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A missing tool skips the test instead of failing it.
        for (const QString& tool : {u"Xvfb"_s, u"openbox"_s})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                GTEST_SKIP() << tool.toStdString()
                             << " is not installed (Debian packages xvfb and openbox): no window "
                                "manager to test under";
        ASSERT_TRUE(dir.isValid());
        // Xvfb picks a free display itself and prints its number once it takes connections.
        xvfb.start(u"Xvfb"_s, {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, u"1024x768x24"_s,
                               u"-nolisten"_s, u"tcp"_s});
        // With -displayfd 1, Xvfb writes the display number to its standard output; for example
        // "3\n" gives the number "3" and DISPLAY ":3".
        const QByteArray display = waitForOutput(xvfb, "\n");
        const QByteArray number = display.left(display.indexOf('\n')).trimmed();
        ASSERT_FALSE(number.isEmpty()) << "Xvfb did not start: " << xvfb.readAllStandardError().constData();
        env = QProcessEnvironment::systemEnvironment();
        env.insert(u"DISPLAY"_s, u":"_s + QString::fromLatin1(number));
        env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        // Keeps configuration and cache lookups of the processes started with this environment
        // inside the temporary directory.
        env.insert(u"XDG_CONFIG_HOME"_s, dir.filePath(u"config"_s));
        env.insert(u"XDG_CACHE_HOME"_s, dir.filePath(u"cache"_s));
        // Openbox runs the start-up command once it manages the screen.
        openbox.setProcessEnvironment(env);
        // openbox prints the marker only once its start-up command runs, which tells the test that
        // the screen is managed.
        openbox.start(u"openbox"_s, {u"--sm-disable"_s, u"--startup"_s, u"echo openbox-ready"_s});
        const QByteArray said = waitForOutput(openbox, "openbox-ready\n");
        ASSERT_TRUE(said.contains("openbox-ready\n"))
            << "openbox did not start: " << said.constData() << openbox.readAllStandardError().constData();
    }
    void TearDown() override
    {
        // openbox is stopped before the X server it is connected to.
        stop(openbox);
        stop(xvfb);
    }

    QTemporaryDir dir;
    QProcess xvfb;
    QProcess openbox;
    QProcessEnvironment env;
};

// One printed line of the probe: the outer frame's rectangle and the window's own rectangle.
struct Opening {
    QRect frame;
    QRect inside;
};

TEST_F(FramedWindow, ReopensWhereItWasLeftWithoutCreepingByItsFrame)
{
    constexpr int Openings = 4;
    const QPoint target(200, 150);
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(VESTREL_FRAMED_WINDOW_PROBE),
                {dir.filePath(u"Vestrel.ini"_s), QString::number(Openings),
                 QString::number(target.x()), QString::number(target.y())});
    // The probe makes up to three waits per opening, so this bound covers its run with room to
    // spare.
    ASSERT_TRUE(probe.waitForFinished(Openings * 3 * WaitMs));
    // Standard error holds the probe's failure messages and is attached to the assertions that
    // follow.
    const QString said = QString::fromUtf8(probe.readAllStandardError());
    ASSERT_EQ(probe.exitCode(), 0) << said.toStdString();

    static const QRegularExpression line(
        uR"(^frame (-?\d+) (-?\d+) (\d+) (\d+) inside (-?\d+) (-?\d+) (\d+) (\d+)$)"_s);
    std::vector<Opening> openings;
    for (const QString& text : QString::fromUtf8(probe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = line.match(text);
        ASSERT_TRUE(m.hasMatch()) << text.toStdString();
        const auto n = [&m](int i) { return m.captured(i).toInt(); };
        openings.push_back({QRect(n(1), n(2), n(3), n(4)), QRect(n(5), n(6), n(7), n(8))});
    }
    ASSERT_EQ(openings.size(), size_t(Openings)) << said.toStdString();

    for (size_t i = 0; i < openings.size(); ++i) {
        SCOPED_TRACE(i);
        const Opening& o = openings[i];
        // If the frame and the inside share a corner, there is no decoration and the later checks
        // would not show any creep.
        EXPECT_NE(o.frame.topLeft(), o.inside.topLeft()) << "not framed: the test proves nothing";
        // Every reopening must put the frame's corner at (200, 150) again, so the window never
        // drifts by the frame's offset.
        EXPECT_EQ(o.frame.topLeft(), target) << "the frame's corner is the place remembered";
        EXPECT_EQ(o.inside.size(), QSize(320, 200)) << "the inside's size is the size remembered";
        EXPECT_TRUE(o.frame.contains(o.inside));
    }

    // What is written is the frame's corner and the inside's size.
    const QString ini = dir.filePath(u"Vestrel.ini"_s);
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    // The values 150 and 200 are the target's y and x: the frame's corner is what gets stored.
    EXPECT_TRUE(written.contains("Top=150")) << written.constData();
    EXPECT_TRUE(written.contains("Left=200")) << written.constData();
}

} // namespace
