/*
 * Runs the installer and remover end to end inside a throw-away home, and checks the desktop files
 * they write with the system's own validators. InstallTest points HOME at a temporary folder,
 * clears the XDG variables so paths derive from HOME, and sets the registry file and shell root.
 * It then writes a fake executable carrying the version stamp that FileVersion reads.
 * ScriptedDialogs records each dialog and returns the answer set beforehand, so each test reads
 * the shown texts in order. Install reports Installed, BackToDialog or Ended, and the cases cover
 * fresh installs, updates, refused downgrades, failures and removal.
 */
#include "config/install/Install.h"
#include "config/install/Unattended.h"

#include "common/ProcessValues.h"
#include "common/Registry.h"
#include "common/Shell.h"
#include "common/SystemInfo.h"

#include "support/QStringPrinter.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vestrel {
namespace {

using namespace Qt::Literals::StringLiterals;
using testing::ReadFile;
using testing::ScriptedDialogs;
using testing::WriteFile;

// Builds an ELF-like header, the version marker followed by the given version, and a NUL-led tail.
// The explicit lengths keep the embedded NULs that a plain literal would cut off.
QByteArray fakeExecutable(const QByteArray& version)
{
    return QByteArray("\x7f" "ELF fake\0", 10) + "@(#)Vestrel version " + version + QByteArray("\0tail", 5);
}

// Lists files only, hidden ones included, as paths relative to root and sorted, so two snapshots
// compare as plain lists.
QStringList filesUnder(const QString& root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next().mid(root.size() + 1);
    files.sort();
    return files;
}

// A throw-away HOME with its own XDG folders; the desktop folder renamed through user-dirs.dirs.
class InstallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        // TearDown restores these values, including whether a variable was unset.
        for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            m_saved.emplace_back(name, qgetenv(name));
        qputenv("HOME", home().toUtf8());
        // With these unset, data, config and cache paths fall back to defaults under the temporary
        // HOME.
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_CACHE_HOME");
        QDir().mkpath(home() + u"/.config"_s);
        // Renaming the desktop folder checks that the shortcut follows user-dirs.dirs instead of a
        // fixed desktop path.
        WriteFile(home() + u"/.config/user-dirs.dirs"_s, "XDG_DESKTOP_DIR=\"$HOME/Scrivania\"\n");
        QDir().mkpath(home() + u"/Scrivania"_s);
        SetRegistryFile(home() + u"/.config/Kelvane/Vestrel.ini"_s);
        SetShellRoot(QString());
        m_source = home() + u"/dist/setup"_s;
        QDir().mkpath(home() + u"/dist"_s);
        // The source carries this build's version, so installing it over an older build counts as
        // an update.
        WriteFile(m_source, fakeExecutable(ProgramVersion().toLatin1()));
        // The copied program and remover must be executable, so the source needs the execute bit.
        QFile::setPermissions(m_source, QFile::permissions(m_source) | QFileDevice::ExeOwner);
    }

    void TearDown() override
    {
        SetRegistryFile(QString());
        for (const auto& [name, value] : m_saved)
            value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }

    QString home() const { return m_home.path(); }
    QString target() const { return home() + u"/.local/opt/Vestrel"_s; }

    // Answers Yes to the confirmation and, when steps is given, records each progress step as its
    // number, a blank and its text.
    InstallOutcome install(ScriptedDialogs& dialogs, bool resetTariffs = false,
                           std::vector<QString>* steps = nullptr)
    {
        dialogs.setNextAnswer(DialogAnswer::Yes);
        Installer installer;
        installer.OnStep = [steps](int number, const QString& text) {
            if (steps)
                steps->push_back(QString::number(number) + u' ' + text);
        };
        // The request holds the target, whether to reset tariffs, and the file to copy.
        return installer.Install({target(), resetTariffs, m_source});
    }

    // Recreates an earlier installation: a program of the given version plus four store files of
    // one byte each.
    void placeInstalled(const QByteArray& version)
    {
        QDir().mkpath(target());
        WriteFile(target() + u"/vestrel"_s, fakeExecutable(version));
        for (const char* store : {"Connections.dat", "Taxations.dat", "GateWay.dat", "Exception.txt"})
            WriteFile(target() + u'/' + QString::fromLatin1(store), "x");
    }

    QTemporaryDir m_home;
    QString m_source;
    std::vector<std::pair<const char*, QByteArray>> m_saved;
};

TEST_F(InstallTest, FreshInstallPutsEveryPieceInPlace)
{
    // An old autostart entry goes, as the program starts with the session only when asked again.
    CreateShortcut(u"/old/vestrel"_s, u"/WinStart"_s, u"Vestrel"_s, ShellFolder(u"StartUp"_s));
    EXPECT_EQ(InitialInstallDirectory(), target());

    ScriptedDialogs dialogs;
    std::vector<QString> steps;
    // The six steps come in this order, and the only dialogs are the confirmation and the final
    // notice.
    ASSERT_EQ(install(dialogs, false, &steps), InstallOutcome::Installed);

    EXPECT_EQ(steps, (std::vector<QString>{
                         u"1 Aggiornamento informazioni del registro di configurazione..."_s,
                         u"2 Creazione del collegamento sul desktop..."_s,
                         u"3 Copia del programma di disistallazione..."_s,
                         u"4 Creazione della directory "_s + target(),
                         u"5 Copia del file help"_s,
                         u"6 Copia del file vestrel"_s}));
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].text,
              u"Installare Vestrel "_s + ProgramVersion() + u" nella directory: "_s + target() + u"?"_s);
    EXPECT_EQ(dialogs.shown[1].kind, DialogKind::Information);
    EXPECT_EQ(dialogs.shown[1].text, u"L'installazione è terminata correttamente!"_s);

    // The installed program is a byte copy of the source, keeps its execute bit, and the registry
    // records its folder.
    EXPECT_EQ(ReadFile(target() + u"/vestrel"_s), ReadFile(m_source));
    EXPECT_TRUE(QFileInfo(target() + u"/vestrel"_s).isExecutable());
    EXPECT_EQ(ReadRegString(QString(), u"Directory"_s, QString()), target());
    // The autostart link created at the start of the test is gone.
    EXPECT_FALSE(QFileInfo::exists(home() + u"/.config/autostart/Vestrel.desktop"_s));
    EXPECT_TRUE(QFileInfo::exists(target() + u"/help/index.html"_s));
    EXPECT_TRUE(QFileInfo::exists(target() + u"/help/sms-gateway.html"_s));

    // The desktop shortcut is the menu entry copied into the renamed desktop folder and made
    // executable.
    const QString menu = home() + u"/.local/share/applications/vestrel.desktop"_s;
    const QString shortcut = home() + u"/Scrivania/vestrel.desktop"_s;
    EXPECT_EQ(ReadFile(menu), MenuEntryText(target() + u"/vestrel"_s).toUtf8());
    EXPECT_EQ(ReadFile(shortcut), ReadFile(menu));
    EXPECT_TRUE(QFileInfo(shortcut).isExecutable());
    // The remover is another copy of the setup program, kept under the data folder.
    const QString remover = home() + u"/.local/share/Vestrel/_UninstallVestrel"_s;
    EXPECT_EQ(ReadFile(remover), ReadFile(m_source));
    EXPECT_TRUE(QFileInfo(remover).isExecutable());
    EXPECT_TRUE(ReadFile(home() + u"/.local/share/applications/vestrel-uninstall.desktop"_s)
                    .contains("Name=Disinstalla Vestrel\n"));
    // The hicolor tree holds exactly the files IconFiles names, compared as sorted relative paths.
    QStringList icons = IconFiles();
    icons.sort();
    EXPECT_EQ(filesUnder(home() + u"/.local/share/icons/hicolor"_s), icons);
    EXPECT_TRUE(QFileInfo::exists(home() + u"/.local/share/icons/hicolor/48x48/apps/vestrel.png"_s));
    EXPECT_TRUE(QFileInfo::exists(home() + u"/.local/share/icons/hicolor/scalable/apps/vestrel.svg"_s));
}

TEST_F(InstallTest, UpdateKeepsStoresAndDeletesOnlyWhatItMust)
{
    struct Case {
        QByteArray installedVersion;
        bool resetTariffs;
        bool taxationsKept;
        bool gatewayKept;
    };
    // Across the rows Connections.dat is kept and Exception.txt deleted. The reset flag decides
    // the fate of Taxations.dat, and the installed build decides the fate of GateWay.dat.
    const Case cases[] = {
        {"4.3.0.690", false, true, false}, // gateways of a build below 695 are not taken over
        {"5.0.0.695", false, true, true},
        {"5.0.0.695", true, false, true},  // the tariffs back to the built-in ones
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.installedVersion.toStdString() + (c.resetTariffs ? " reset" : ""));
        // Each row starts from an empty target, since the previous row's install left one behind.
        QDir(target()).removeRecursively();
        placeInstalled(c.installedVersion);
        ScriptedDialogs dialogs;
        ASSERT_EQ(install(dialogs, c.resetTariffs), InstallOutcome::Installed);
        EXPECT_EQ(QFileInfo::exists(target() + u"/Taxations.dat"_s), c.taxationsKept);
        EXPECT_EQ(QFileInfo::exists(target() + u"/GateWay.dat"_s), c.gatewayKept);
        EXPECT_TRUE(QFileInfo::exists(target() + u"/Connections.dat"_s));
        EXPECT_FALSE(QFileInfo::exists(target() + u"/Exception.txt"_s));
        // When tariffs are reset, the confirmation ends with the warning that they return to their
        // initial values.
        EXPECT_EQ(dialogs.shown[0].text.endsWith(u"verranno riportati ai valori inziali."_s), c.resetTariffs);
        EXPECT_EQ(FileVersion(target() + u"/vestrel"_s), ProgramVersion());
    }
}

TEST_F(InstallTest, NewerBuildInTargetIsRefusedWithoutTouchingAFile)
{
    // A build higher than this program's must be refused before any file changes.
    placeInstalled("5.0.0.9999");
    const QStringList before = filesUnder(home());
    ScriptedDialogs dialogs;
    Installer installer;
    // The refusal comes before any confirmation: only the warning is shown, and no file under HOME
    // changes.
    EXPECT_EQ(installer.Install({target(), true, m_source}), InstallOutcome::BackToDialog);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, DialogKind::Warning);
    EXPECT_EQ(dialogs.shown[0].text,
              u"Impossibile procedere con l'installazione della versione "_s + ProgramVersion() +
                  u"!\r\rNella directory "_s + target() +
                  u" è presente la versione 5.0.0.9999 che è più recente.\r"_s
                  u"L'installazione di una versione precedente potrebbe azzerare gli archivi non "_s
                  u"riconoscendone il formato!"_s);
    EXPECT_EQ(filesUnder(home()), before);
}

TEST_F(InstallTest, AnswersAndFailuresBeforeAndDuringTheCopy)
{
    {
        ScriptedDialogs dialogs;
        Installer installer;
        // A blank target is rejected with a prompt to name a folder.
        EXPECT_EQ(installer.Install({u"  "_s, false, m_source}), InstallOutcome::BackToDialog);
        EXPECT_EQ(dialogs.shown.at(0).text, u"Specificare la directory di installazione!"_s);
    }
    {
        // Cancel returns to the dialog, No ends: neither copies anything.
        for (DialogAnswer answer : {DialogAnswer::Cancel, DialogAnswer::No}) {
            ScriptedDialogs dialogs;
            dialogs.setNextAnswer(answer);
            Installer installer;
            // Cancel brings the dialog back while No ends the installer. Neither copies the
            // program or records a directory.
            EXPECT_EQ(installer.Install({target(), false, m_source}),
                      answer == DialogAnswer::Cancel ? InstallOutcome::BackToDialog : InstallOutcome::Ended);
            EXPECT_FALSE(QFileInfo::exists(target() + u"/vestrel"_s));
            EXPECT_TRUE(ReadRegString(QString(), u"Directory"_s, QString()).isEmpty());
        }
    }
    {
        // A plain file where a folder is needed makes creating the target fail.
        WriteFile(home() + u"/plain-file"_s, "x");
        ScriptedDialogs dialogs;
        Installer installer;
        EXPECT_EQ(installer.Install({home() + u"/plain-file/Vestrel"_s, false, m_source}),
                  InstallOutcome::BackToDialog);
        EXPECT_EQ(dialogs.shown.at(0).text, u"Impossibile creare la directory "_s + home() + u"/plain-file/Vestrel"_s);
    }
    {
        // The program itself cannot be copied: the blocking-error box ends the installer.
        ScriptedDialogs dialogs;
        dialogs.setNextAnswer(DialogAnswer::Yes);
        Installer installer;
        // With the source missing, copying the remover fails first with a non-blocking notice.
        // Copying the program then fails with the blocking error that ends the run.
        EXPECT_EQ(installer.Install({target(), false, home() + u"/missing"_s}), InstallOutcome::Ended);
        ASSERT_GE(dialogs.shown.size(), 3u);
        EXPECT_EQ(dialogs.shown[1].text, u"Errore durante la copia del file di rimozione\r\r"_s
                                         u"Non sarà possibile utilizzare il programma di disinstallazione di Vestrel"_s);
        EXPECT_EQ(dialogs.shown.back().kind, DialogKind::Error);
        // The blocking message wraps its cause in brackets, naming the target file that could not
        // be written.
        EXPECT_EQ(dialogs.shown.back().text,
                  u"Si è verificato un errore bloccante durante la copia dei file... ahimè!\r"_s
                  u"Il programma di installazione verrà terminato\r\r[Impossibile installare Vestrel!\r\r"_s
                  u"Errore durante la copia del file: "_s + target() + u"/vestrel]"_s);
    }
}

TEST_F(InstallTest, TextsFollowTheInstalledBuild)
{
    struct Case {
        QByteArray version; // empty: nothing installed
        QString subtitle;
        bool smsNotice;
        bool gatewayNote;
    };
    // An empty version means nothing is installed. Build 650 gets the old SMS notice, builds below
    // 695 get the note that gateway settings are not imported, and each placed installation
    // reports a tariff store.
    const Case cases[] = {
        {"", u"Installazione"_s, false, false},
        {"4.2.0.650", u"Aggiornamento della versione 4.2.0.650"_s, true, true},
        {"4.4.0.690", u"Aggiornamento della versione 4.4.0.690"_s, false, true},
        {"5.0.0.695", u"Aggiornamento della versione 5.0.0.695"_s, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version.toStdString());
        QDir(target()).removeRecursively();
        if (!c.version.isEmpty())
            placeInstalled(c.version);
        const InstalledProgram installed = InspectTarget(target());
        EXPECT_EQ(SplashSubtitle(installed), c.subtitle);
        EXPECT_EQ(!OldSmsNotice(installed).isEmpty(), c.smsNotice);
        EXPECT_EQ(InstallDialogWarning(installed).endsWith(
                      u"\r\rNOTA: le impostazioni dei GateWay sms non verranno importate!"_s),
                  c.gatewayNote);
        EXPECT_EQ(installed.hasTaxations, !c.version.isEmpty());
    }
    // A trailing slash on the parent folder is not doubled.
    EXPECT_EQ(InstallDirectoryIn(u"/opt/"_s), u"/opt/Vestrel"_s);
    EXPECT_EQ(InstallDirectoryIn(u"/opt"_s), u"/opt/Vestrel"_s);
}

TEST_F(InstallTest, RemovalUndoesTheInstallation)
{
    {
        ScriptedDialogs dialogs;
        ASSERT_EQ(install(dialogs), InstallOutcome::Installed);
    }
    // Files the program may leave in its folder, one of them read-only, must be removed with it.
    WriteFile(target() + u"/Connections.dat@error"_s, "x");
    WriteFile(target() + u"/Settings.dat"_s, "x");
    QFile::setPermissions(target() + u"/Settings.dat"_s, QFileDevice::ReadOwner);
    // Turning autostart on gives the removal an autostart entry to delete.
    SetAutoStart(true);

    ScriptedDialogs dialogs;
    dialogs.setNextAnswer(DialogAnswer::Yes);
    // After Yes to the warning, removal returns true and ends with the completion notice.
    EXPECT_TRUE(Uninstall());
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].text, u"L'eliminazione di Vestrel rimuoverà completamente\r"_s
                                     u"eventuali dati di connessione!\r\rSicuro di voler rimuovere Vestrel?"_s);
    EXPECT_EQ(dialogs.shown[1].text, u"Vestrel è stato disinstallato completamente!"_s);
    EXPECT_FALSE(QFileInfo::exists(target()));
    // Only the folders the user had before remain: no file of the program is left in HOME.
    EXPECT_EQ(filesUnder(home()), (QStringList{u".config/user-dirs.dirs"_s, u"dist/setup"_s}));
}

TEST_F(InstallTest, RemovalWithoutInstallationOrWithForeignFiles)
{
    {
        // A program folder that the registry's Directory value does not name counts as no
        // installation, and nothing is deleted.
        placeInstalled("5.0.0.700");
        ScriptedDialogs dialogs;
        EXPECT_FALSE(Uninstall());
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].text, u"Non è presente nessuna istallazione di Vestrel!"_s);
        EXPECT_TRUE(QFileInfo::exists(target() + u"/Connections.dat"_s));
    }
    {
        // With the registry naming the folder, declining leaves both the program and the registry
        // value in place.
        WriteRegString(QString(), u"Directory"_s, target());
        ScriptedDialogs dialogs; // answers No
        EXPECT_FALSE(Uninstall());
        EXPECT_TRUE(QFileInfo::exists(target() + u"/vestrel"_s));
        EXPECT_EQ(ReadRegString(QString(), u"Directory"_s, QString()), target());
    }
    {
        // A file the program did not create stays where it is, so removal reports leftovers and
        // returns false.
        WriteFile(target() + u"/lettera.txt"_s, "mia");
        ScriptedDialogs dialogs;
        dialogs.setNextAnswer(DialogAnswer::Yes);
        EXPECT_FALSE(Uninstall());
        EXPECT_EQ(dialogs.shown.back().text,
                  u"Alcuni file non sono stati eliminati!\r\rControllare la directory "_s + target());
        EXPECT_EQ(filesUnder(target()), QStringList{u"lettera.txt"_s});
    }
}

TEST(SetupArgumentsTest, ParsesTargetAndYes)
{
    QString error;
    // --target takes either the next argument or the text after '=', which may contain blanks;
    // --yes is a bare flag.
    auto parsed = ParseSetupArguments({u"--target"_s, u"/tmp/x"_s, u"--yes"_s}, &error);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->target, u"/tmp/x"_s);
    EXPECT_TRUE(parsed->yes);
    parsed = ParseSetupArguments({u"--target=/a b"_s}, &error);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->target, u"/a b"_s);
    EXPECT_FALSE(parsed->yes);
    // A missing value and an unknown option each fail, with an Italian message written to error.
    EXPECT_FALSE(ParseSetupArguments({u"--target"_s}, &error));
    EXPECT_EQ(error, u"manca la directory dopo --target"_s);
    EXPECT_FALSE(ParseSetupArguments({u"--force"_s}, &error));
    EXPECT_EQ(error, u"argomento sconosciuto: --force"_s);
}

// The desktop's own validators accept every file the program and the package put in place.
class DesktopFilesTest : public ::testing::Test {
protected:
    // Skips when the validator is absent. Otherwise it runs the validator with merged output,
    // allows up to a minute, and requires exit code 0.
    void expectAccepted(const QString& program, const QStringList& arguments)
    {
        if (QStandardPaths::findExecutable(program).isEmpty()) {
            GTEST_SKIP() << program.toStdString() << " is not installed (scripts/bootstrap.sh)";
        }
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        // A user manager's verify needs a runtime folder, which a build machine may lack.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (!environment.contains(u"XDG_RUNTIME_DIR"_s)) {
            // The folder is made owner-only, as the XDG base directory rules demand of a runtime
            // folder.
            QDir().mkpath(m_dir.filePath(u"run"_s));
            QFile::setPermissions(m_dir.filePath(u"run"_s), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            environment.insert(u"XDG_RUNTIME_DIR"_s, m_dir.filePath(u"run"_s));
        }
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        ASSERT_TRUE(process.waitForFinished(60000));
        const QByteArray output = process.readAll();
        EXPECT_EQ(process.exitCode(), 0) << output.toStdString();
        // desktop-file-validate exits 0 with hints and warnings: none is allowed either.
        if (program == u"desktop-file-validate"_s) {
            EXPECT_TRUE(output.trimmed().isEmpty()) << output.toStdString();
        }
    }

    QTemporaryDir m_dir;
};

TEST_F(DesktopFilesTest, DesktopEntriesAreValid)
{
    const QString menu = m_dir.filePath(u"vestrel.desktop"_s);
    const QString remover = m_dir.filePath(u"vestrel-uninstall.desktop"_s);
    // A folder with a blank and a quote exercises the Exec quoting.
    WriteFile(menu, MenuEntryText(u"/home/a b/it's \"here\"/vestrel"_s).toUtf8());
    WriteFile(remover, RemoverMenuEntryText(u"/home/a b/.local/share/Vestrel/_UninstallVestrel"_s).toUtf8());
    // The packaged menu entry from the source tree is validated alongside the two generated ones.
    expectAccepted(u"desktop-file-validate"_s,
                   {menu, remover, QStringLiteral(VESTREL_SOURCE_DIR "/data/desktop/vestrel.desktop")});
}

TEST_F(DesktopFilesTest, MetainfoIsValid)
{
    expectAccepted(u"appstreamcli"_s,
                   {u"validate"_s, u"--no-net"_s, QStringLiteral(VESTREL_BINARY_DIR "/desktop/it.kelvane.vestrel.metainfo.xml")});
}

TEST_F(DesktopFilesTest, WatchUnitIsValid)
{
    QByteArray unit = ReadFile(QStringLiteral(VESTREL_SOURCE_DIR "/data/desktop/vestrel-watch.service.in"));
    // Fills the template's two markers as the build would, so the unit can be verified.
    unit.replace("@VESTREL_CLI@", VESTREL_CLI_EXE);
    unit.replace("@VESTREL_DOC_DIR@", VESTREL_SOURCE_DIR);
    const QString file = m_dir.filePath(u"vestrel-watch.service"_s);
    WriteFile(file, unit);
    // The start command must be the CLI executable followed by the watch argument.
    EXPECT_TRUE(unit.contains("ExecStart=" VESTREL_CLI_EXE " watch\n"));
    expectAccepted(u"systemd-analyze"_s, {u"verify"_s, u"--user"_s, file});
}

} // namespace
} // namespace vestrel
