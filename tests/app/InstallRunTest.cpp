/*
 * Runs the built GUI executable as installer and remover inside a temporary HOME, through a
 * symbolic link whose name decides the role, with command-line flags for an unattended run. runAs
 * removes the XDG directories, the display variables and VESTREL_DATA_DIR from the environment, so
 * every path falls back to the temporary HOME and no window can open. The test checks the console
 * output, the exit codes and the exact set of files left under HOME, using filesUnder for
 * relative, sorted listings. A second removal run against the already-cleaned HOME must fail with
 * its own message.
 */
#include "common/ProcessValues.h"
#include "common/SystemInfo.h"

#include "support/QStringPrinter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vestrel {
namespace {

using namespace Qt::Literals::StringLiterals;

struct ProgramRun {
    // Stays -1 with empty output when the program does not finish in time, so the exit-code
    // assertion fails.
    int exitCode = -1;
    QString output;
};

// Runs the program under the given name in a throw-away HOME, without a display.
ProgramRun runAs(const QString& program, const QStringList& arguments, const QString& home)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& name : {u"XDG_DATA_HOME"_s, u"XDG_CONFIG_HOME"_s, u"XDG_CACHE_HOME"_s,
                                u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s, u"VESTREL_DATA_DIR"_s})
        environment.remove(name);
    environment.insert(u"HOME"_s, home);
    process.setProcessEnvironment(environment);
    // Standard error is merged into the output, so the checks see every message either stream
    // carries.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

QStringList filesUnder(const QString& root)
{
    QStringList files;
    // Hidden files are included, because the installer writes under .config and .local.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next().mid(root.size() + 1);
    // Sorting makes the whole-list comparison after removal independent of directory iteration
    // order.
    files.sort();
    return files;
}

TEST(InstallRunTest, UnattendedInstallAndRemovalInAThrowAwayHome)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString setup = home.filePath(u"dist/setup"_s);
    QDir().mkpath(home.filePath(u"dist"_s));
    // The GUI executable runs under the name "setup", which makes it act as the installer.
    ASSERT_TRUE(QFile::link(QStringLiteral(VESTREL_GUI_EXE), setup));
    // The Desktop folder exists in advance, and the expected files include a launcher there.
    QDir().mkpath(home.filePath(u"Desktop"_s));
    const QString target = home.filePath(u"Programmi/Vestrel"_s);

    const ProgramRun install = runAs(setup, {u"--target"_s, target, u"--yes"_s}, home.path());
    ASSERT_EQ(install.exitCode, 0) << install.output.toStdString();
    // The installer prints numbered steps, from 1/6 through 6/6.
    EXPECT_TRUE(install.output.contains(u"[1/6] Aggiornamento informazioni del registro di configurazione...\n"_s));
    EXPECT_TRUE(install.output.contains(u"[6/6] Copia del file vestrel\n"_s));
    EXPECT_TRUE(install.output.endsWith(u"L'installazione è terminata correttamente!\n"_s)) << install.output.toStdString();

    // The copied executable must report the same version as the program under test.
    EXPECT_EQ(FileVersion(target + u"/vestrel"_s), ProgramVersion());
    const QStringList installed = filesUnder(home.path());
    for (const QString& file : {u".config/Kelvane/Vestrel.ini"_s, u"Desktop/vestrel.desktop"_s,
                                u".local/share/applications/vestrel.desktop"_s,
                                u".local/share/applications/vestrel-uninstall.desktop"_s,
                                u".local/share/Vestrel/_UninstallVestrel"_s,
                                u".local/share/icons/hicolor/scalable/apps/vestrel.svg"_s,
                                u"Programmi/Vestrel/vestrel"_s, u"Programmi/Vestrel/help/index.html"_s})
        EXPECT_TRUE(installed.contains(file)) << file.toStdString();

    // The installed program keeps its stores beside itself; the remover deletes them with it.
    QFile store(target + u"/Connections.dat"_s);
    // An empty store is created beside the installed program, so the removal must delete it along
    // with everything the installer wrote.
    ASSERT_TRUE(store.open(QIODevice::WriteOnly));
    store.close();

    const ProgramRun removal = runAs(home.filePath(u".local/share/Vestrel/_UninstallVestrel"_s), {u"--yes"_s}, home.path());
    ASSERT_EQ(removal.exitCode, 0) << removal.output.toStdString();
    EXPECT_TRUE(removal.output.endsWith(u"Vestrel è stato disinstallato completamente!\n"_s)) << removal.output.toStdString();
    // After removal, the only file left under HOME is the setup link the test itself created.
    EXPECT_EQ(filesUnder(home.path()), QStringList{u"dist/setup"_s});

    // A second removal finds nothing to remove.
    QFile::link(QStringLiteral(VESTREL_GUI_EXE), home.filePath(u"dist/_UninstallVestrel"_s));
    const ProgramRun again = runAs(home.filePath(u"dist/_UninstallVestrel"_s), {u"--yes"_s}, home.path());
    // Run under the remover's name with no installation present, the program exits with 1 and says
    // so.
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_TRUE(again.output.contains(u"Non è presente nessuna istallazione di Vestrel!"_s));
}

} // namespace
} // namespace vestrel
