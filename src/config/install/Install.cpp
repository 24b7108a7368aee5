/*
 * Installs and removes the program for the current user on an XDG desktop. Install checks the
 * target folder, asks through Dialogs, deletes stores the new version would not keep, then
 * copySteps writes the registry value, the icons and menu entries, the remover, the help pages and
 * finally the executable. Every path comes from InstallPaths, recomputed from HOME and the XDG
 * variables on each call. Uninstall reads the folder back from the registry value that copySteps
 * wrote and deletes what the installer wrote plus RemovedFiles. HelpFolder and HelpPage find
 * installed help pages or write the embedded ones to a cache folder.
 */
#include "Install.h"

#include "common/DesktopEntry.h"
#include "common/Dialogs.h"
#include "common/Files.h"
#include "common/ProcessValues.h"
#include "common/Registry.h"
#include "common/Shell.h"
#include "common/SystemInfo.h"
#include "common/VestrelError.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

// XDG_DATA_HOME when set, else ~/.local/share; cleanPath drops a trailing or doubled slash so the
// suffixes appended by InstallPaths join with a single "/".
QString dataHome()
{
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty())
        base = QDir::homePath() + u"/.local/share"_s;
    return QDir::cleanPath(base);
}

QString installedExecutable(const QString& directory)
{
    return QDir(directory).filePath(QString::fromUtf16(InstalledExecutableName));
}

QString versionText()
{
    return ProgramVersion();
}

// Writes text to a file, creating its folder; raises VestrelError on failure.
void writeTextFile(const QString& path, const QString& text, bool executable)
{
    // mkpath also succeeds when the folder already exists; it fails only when the folder cannot be
    // made.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw VestrelError(u"Impossibile creare la cartella "_s + QFileInfo(path).absolutePath());
    MakeOwnerWritable(path);
    // QSaveFile writes to a temporary file and renames it on commit, so a failed write leaves any
    // earlier file in place.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0 || !out.commit())
        throw VestrelError(u"Impossibile scrivere il file "_s + path + u": "_s + out.errorString());
    // The owner-execute bit is added to the final file's permissions after commit, because commit
    // creates that file.
    if (executable)
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
}

// Copies source over target (the target made writable first), keeping the source's permissions.
bool copyOver(const QString& source, const QString& target)
{
    // canonicalFilePath is empty for a missing file, so two missing paths compare equal; the
    // exists test keeps that case copying, while a true match of one existing file counts as done,
    // since deleting the target would delete the source.
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath() &&
        QFileInfo::exists(target))
        return true;
    // QFile::copy does not overwrite an existing file, so the target is removed first; a failed
    // removal is reported as false.
    if (QFileInfo::exists(target) && !DeleteFileForced(target))
        return false;
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        return false;
    return QFile::copy(source, target);
}

// Steps are reported only when a callback is set.
void step(Installer& installer, int number, const QString& text)
{
    if (installer.OnStep)
        installer.OnStep(number, text);
}

QString menuEntry(const QString& name, const QString& comment, const QString& exec, const QString& path)
{
    // Every value goes through EscapeDesktopValue; the Path line is left out when path is empty,
    // as for the remover's entry.
    QString text = u"[Desktop Entry]\n"_s + u"Type=Application\n"_s + u"Name="_s +
                   EscapeDesktopValue(name) + u"\nComment="_s + EscapeDesktopValue(comment) +
                   u"\nExec="_s + EscapeDesktopValue(exec) + u'\n';
    if (!path.isEmpty())
        text += u"Path="_s + EscapeDesktopValue(path) + u'\n';
    return text + u"Icon=vestrel\n"_s + u"Terminal=false\n"_s;
}

} // namespace

QString InstallPaths::MenuEntry()
{
    return dataHome() + u"/applications/vestrel.desktop"_s;
}

QString InstallPaths::RemoverMenuEntry()
{
    return dataHome() + u"/applications/vestrel-uninstall.desktop"_s;
}

QString InstallPaths::DesktopShortcut()
{
    return ShellFolder(u"Desktop"_s) + u"/vestrel.desktop"_s;
}

QString InstallPaths::Remover()
{
    return dataHome() + u"/Vestrel/_UninstallVestrel"_s;
}

QString InstallPaths::IconTheme()
{
    return dataHome() + u"/icons/hicolor"_s;
}

QString InstallPaths::ProgramsFolder()
{
    return QDir::homePath() + u"/.local/opt"_s;
}

QString InstallDirectoryIn(const QString& folder)
{
    // "/home/u/opt/" and "/home/u/opt" both give "/home/u/opt/Vestrel".
    return folder.endsWith(u'/') ? folder + u"Vestrel"_s : folder + u"/Vestrel"_s;
}

QString InitialInstallDirectory()
{
    // A folder stored by an earlier install wins, so an update lands in the same place.
    const QString stored = ReadRegString(QString(), u"Directory"_s, QString());
    return stored.isEmpty() ? InstallDirectoryIn(InstallPaths::ProgramsFolder()) : stored;
}

InstalledProgram InspectTarget(const QString& directory)
{
    InstalledProgram installed;
    // An empty folder name gives the defaults: not present, build -1, no taxations.
    if (directory.isEmpty())
        return installed;
    const QString executable = installedExecutable(directory);
    // hasTaxations is checked before the executable, so it is reported even when no program is
    // installed there.
    installed.hasTaxations = QFileInfo::exists(QDir(directory).filePath(u"Taxations.dat"_s));
    if (!QFileInfo(executable).isFile())
        return installed;
    installed.present = true;
    installed.version = FileVersion(executable);
    installed.build = BuildNumberOf(installed.version);
    return installed;
}

QString SplashTitle()
{
    return u"Vestrel "_s + versionText();
}

QString SplashSubtitle(const InstalledProgram& installed)
{
    return installed.present ? u"Aggiornamento della versione "_s + installed.version : u"Installazione"_s;
}

QStringList SplashNotes()
{
    return {u"Vestrel è un programma completamente gratuito utile per il monitoraggio dei costi di "_s
            u"connessione via modem e non solo... per WinNT/Win9x"_s,
            u"La tariffazione preimpostata corrisponde alla TAT urbana ma può essere modificata in "_s
            u"base alle esigenze."_s,
            u"Eventuali connessioni memorizzate con la precedente versione non verranno perse."_s};
}

QString OldSmsNotice(const InstalledProgram& installed)
{
    // Nothing installed gives no notice even though its build is -1, because present is checked
    // first; installed build 650 gets the notice, 660 does not.
    if (!installed.present || installed.build >= 660)
        return {};
    return u"...ehm la rubrica di sms e i messaggi sms delle versioni \rprecedenti alla 4.3002 non vengono importati!"_s;
}

QString InstallDialogCaption()
{
    return u"Installazione di Vestrel "_s + versionText();
}

QString InstallDialogWarning(const InstalledProgram& installed)
{
    QString text = u"Attenzione: le impostazioni di configurazione di versioni precedenti alla 5.0 non "_s
                   u"verranno importate. Controllare in \"Impostazioni->Sistema\" che siano quelle desiderate"_s;
    // The gateway note is added only for an installed build below 695.
    if (installed.present && installed.build < 695)
        text += u"\r\rNOTA: le impostazioni dei GateWay sms non verranno importate!"_s;
    return text;
}

InstallOutcome Installer::Install(const InstallRequest& request)
{
    const QString directory = QDir::cleanPath(request.directory.trimmed());
    // A blank directory returns to the dialog before anything on disk is checked.
    if (request.directory.trimmed().isEmpty()) {
        ShowWarningBox(u"Specificare la directory di installazione!"_s);
        return InstallOutcome::BackToDialog;
    }
    const InstalledProgram installed = InspectTarget(directory);
    // Refuses a downgrade: installed build 700 with this program's build 695 goes back to the
    // dialog.
    if (installed.present && BuildNumber() < installed.build) {
        ShowWarningBox(u"Impossibile procedere con l'installazione della versione "_s + versionText() +
                       u"!\r\rNella directory "_s + directory + u" è presente la versione "_s +
                       installed.version + u" che è più recente.\r"_s +
                       u"L'installazione di una versione precedente potrebbe azzerare "_s +
                       u"gli archivi non riconoscendone il formato!"_s);
        return InstallOutcome::BackToDialog;
    }
    // A folder that cannot be created sends the user back to change it.
    if (!QFileInfo(directory).isDir() && !QDir().mkpath(directory)) {
        ShowWarningBox(u"Impossibile creare la directory "_s + directory);
        return InstallOutcome::BackToDialog;
    }
    QString question = u"Installare Vestrel "_s + versionText() + u" nella directory: "_s + directory + u"?"_s;
    if (request.resetTariffs)
        question += u"\r\rAttenzione eventuali bonus mensili delle tariffe (tipo Teleconomy NoStop) "_s
                    u"verranno riportati ai valori inziali."_s;
    // Yes continues, Cancel returns to the dialog, No and any other answer end the installer.
    switch (AskYesNoCancel(question)) {
    case DialogAnswer::Yes:
        break;
    case DialogAnswer::Cancel:
        return InstallOutcome::BackToDialog;
    default:
        return InstallOutcome::Ended;
    }
    if (request.resetTariffs)
        DeleteFileForced(QDir(directory).filePath(u"Taxations.dat"_s));
    // build is -1 when nothing is installed, so any GateWay.dat in a folder without the program is
    // deleted too, as is that of every build up to 694.
    if (installed.build < 695)
        DeleteFileForced(QDir(directory).filePath(u"GateWay.dat"_s));

    if (OnCopyStart)
        OnCopyStart();
    try {
        // copySteps gets the trimmed and cleaned directory, not the text as typed.
        InstallRequest copy = request;
        copy.directory = directory;
        copySteps(copy);
    } catch (const VestrelError& e) {
        ShowErrorBox(u"Si è verificato un errore bloccante durante la copia dei file... ahimè!\r"_s
                     u"Il programma di installazione verrà terminato\r\r["_s +
                     e.message() + u"]"_s);
        return InstallOutcome::Ended;
    }
    ShowInfoBox(u"L'installazione è terminata correttamente!"_s);
    return InstallOutcome::Installed;
}

void Installer::copySteps(const InstallRequest& request)
{
    const QString& directory = request.directory;
    const QString executable = installedExecutable(directory);

    step(*this, 1, u"Aggiornamento informazioni del registro di configurazione..."_s);
    SetAutoStart(false);
    // This Directory value is what InitialInstallDirectory and Uninstall read later.
    WriteRegString(QString(), u"Directory"_s, directory);
    DeleteFileForced(QDir(directory).filePath(u"Exception.txt"_s));

    step(*this, 2, u"Creazione del collegamento sul desktop..."_s);
    InstallIcons(InstallPaths::IconTheme());
    writeTextFile(InstallPaths::MenuEntry(), MenuEntryText(executable), false);
    // Desktops launch only executable entries from the desktop folder.
    writeTextFile(InstallPaths::DesktopShortcut(), MenuEntryText(executable), true);

    step(*this, 3, u"Copia del programma di disistallazione..."_s);
    const QString remover = InstallPaths::Remover();
    // A failed remover copy only warns; the install goes on without the remover's menu entry.
    if (copyOver(request.sourceExecutable, remover)) {
        writeTextFile(InstallPaths::RemoverMenuEntry(), RemoverMenuEntryText(remover), false);
    } else {
        ShowWarningBox(u"Errore durante la copia del file di rimozione\r\r"_s
                       u"Non sarà possibile utilizzare il programma di disinstallazione di Vestrel"_s);
    }

    step(*this, 4, u"Creazione della directory "_s + directory);
    // Install created the folder already; this covers a folder that is gone by now.
    if (!QFileInfo(directory).isDir() && !QDir().mkdir(directory))
        throw VestrelError(u"Errore durante la creazione della directory: "_s + directory);

    step(*this, 5, u"Copia del file help"_s);
    CopyHelpPages(directory);

    step(*this, 6, u"Copia del file "_s + QString::fromUtf16(InstalledExecutableName));
    // The executable is copied last, so a throw in an earlier step leaves no new program file in
    // the folder.
    if (!copyOver(request.sourceExecutable, executable))
        throw VestrelError(u"Impossibile installare Vestrel!\r\rErrore durante la copia del file: "_s +
                           executable);
}

QStringList RemovedFiles()
{
    // Order: program files, the stores, each store again with "@error" (e.g. "Sms.dat@error"),
    // then Exception.txt.
    QStringList files{u"Scatti.db"_s,      u"Scatti.old"_s,     u"Vstrl.hlp"_s,
                      QString::fromUtf16(InstalledExecutableName),
                      u"Vestrel.exe"_s,    u"Vestrel.hlp"_s,    u"Vestrel.ini"_s,    u"Vestrel.dat"_s,
                      u"Vestrel.gid"_s,    u"Vestrel.old"_s};
    const QStringList stores{u"Connections.dat"_s, u"Sms.dat"_s,      u"SmsMsg.dat"_s,
                             u"PhoneBook.dat"_s,   u"GateWay.dat"_s,  u"CurrentConnection.dat"_s,
                             u"Calendar.dat"_s,    u"Popup.dat"_s,    u"Skin.dat"_s,
                             u"Status.dat"_s,      u"Settings.dat"_s, u"Taxations.dat"_s,
                             u"Sounds.dat"_s,      u"Waves.dat"_s};
    files += stores;
    for (const QString& store : stores)
        files += store + u"@error"_s;
    files += u"Exception.txt"_s;
    return files;
}

bool Uninstall()
{
    // Without the Directory value written by copySteps nothing is removed.
    const QString directory = ReadRegString(QString(), u"Directory"_s, QString());
    if (directory.isEmpty()) {
        ShowInfoBox(u"Non è presente nessuna istallazione di Vestrel!"_s);
        return false;
    }
    if (AskYesNo(u"L'eliminazione di Vestrel rimuoverà completamente\reventuali dati di connessione!\r\r"_s
                 u"Sicuro di voler rimuovere Vestrel?"_s) != DialogAnswer::Yes)
        return false;

    DeleteFileForced(InstallPaths::DesktopShortcut());
    DeleteFileForced(InstallPaths::MenuEntry());
    DeleteFileForced(InstallPaths::RemoverMenuEntry());
    // The icons are removed by the same relative list, IconFiles, that InstallIcons writes.
    for (const QString& file : IconFiles())
        DeleteFileForced(InstallPaths::IconTheme() + u'/' + file);
    // The whole settings section of the program goes with its file, and the maker's folder when
    // nothing else is in it.
    DeleteFileForced(RegistryFile());
    // rmdir removes the folder only when it is empty.
    QDir().rmdir(QFileInfo(RegistryFile()).absolutePath());
    try {
        SetAutoStart(false);
    } catch (const VestrelError&) {
        // An entry that cannot be removed stays; the rest of the removal goes on.
    }

    const QDir dir(directory);
    for (const QString& file : RemovedFiles())
        DeleteFileForced(dir.filePath(file));
    QDir(dir.filePath(u"help"_s)).removeRecursively();

    // A running program can delete its own file on Linux: no restart needed.
    const QString remover = InstallPaths::Remover();
    DeleteFileForced(remover);
    QDir().rmdir(QFileInfo(remover).absolutePath());

    // rmdir fails while any file outside the list remains; success is judged only by the folder
    // being gone.
    QDir().rmdir(directory);
    if (!QFileInfo::exists(directory)) {
        ShowInfoBox(u"Vestrel è stato disinstallato completamente!"_s);
        return true;
    }
    ShowWarningBox(u"Alcuni file non sono stati eliminati!\r\rControllare la directory "_s + directory);
    return false;
}

QString MenuEntryText(const QString& executable)
{
    // Path is the executable's folder, so the program starts with its folder as working directory.
    return menuEntry(u"Vestrel"_s, u"Conta il tempo, gli scatti e il costo delle connessioni"_s,
                     QuoteExecArgument(executable), QFileInfo(executable).absolutePath()) +
           u"Categories=Network;Dialup;\n"_s + u"StartupNotify=true\n"_s + u"StartupWMClass=vestrel\n"_s;
}

QString RemoverMenuEntryText(const QString& remover)
{
    return menuEntry(u"Disinstalla Vestrel"_s, u"Rimuove Vestrel e i suoi dati di connessione"_s,
                     QuoteExecArgument(remover), QString()) +
           u"Categories=Settings;\n"_s;
}

QList<int> IconSizes()
{
    return {16, 22, 24, 32, 48, 64, 128, 256};
}

QStringList IconFiles()
{
    // The SVG comes first, then one PNG per size, e.g. "48x48/apps/vestrel.png".
    QStringList files{u"scalable/apps/vestrel.svg"_s};
    for (int size : IconSizes())
        files.append(QString::number(size) + u'x' + QString::number(size) + u"/apps/vestrel.png"_s);
    return files;
}

QStringList InstallIcons(const QString& themeFolder)
{
    QStringList written;
    for (const QString& relative : IconFiles()) {
        // The resources hold the files as data/icons does: "vestrel.svg", "48x48/vestrel.png".
        const QString resource = u":/vestrel/icons/"_s +
                                 (relative.startsWith(u"scalable/"_s) ? u"vestrel.svg"_s
                                                                      : relative.section(u'/', 0, 0) + u"/vestrel.png"_s);
        const QString target = themeFolder + u'/' + relative;
        QDir().mkpath(QFileInfo(target).absolutePath());
        // A missing resource or failed copy skips that icon, so the result lists only the files
        // written.
        if (!copyOver(resource, target))
            continue;
        // The permissions are replaced rather than extended: owner read and write, group and
        // others read.
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                          QFileDevice::ReadOther);
        written.append(relative);
    }
    return written;
}

bool CopyHelpPages(const QString& directory)
{
    const QString target = QDir(directory).filePath(u"help"_s);
    if (!QDir().mkpath(target))
        return false;
    bool ok = true;
    QDirIterator it(u":/vestrel/help"_s, QDir::Files);
    while (it.hasNext()) {
        it.next();
        const QString out = target + u'/' + it.fileName();
        // copyOver runs before the && so every page is tried after a failure; ok only records that
        // one failed.
        ok = copyOver(it.filePath(), out) && ok;
        QFile::setPermissions(out, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                       QFileDevice::ReadGroup | QFileDevice::ReadOther);
    }
    return ok;
}

QString HelpFolder()
{
    // The folder beside the executable is tried first, then ../share/vestrel/help; a folder counts
    // only when it holds index.html.
    const QString beside = QFileInfo(ExecutablePath()).absolutePath();
    const QStringList candidates{beside + u"/help"_s,
                                 QDir::cleanPath(beside + u"/../share/vestrel/help"_s)};
    for (const QString& folder : candidates)
        if (QFileInfo::exists(folder + u"/index.html"_s))
            return folder;
    // Browsers cannot read the program's resources: the embedded pages go to the cache.
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty())
        cache = QDir::homePath() + u"/.cache"_s;
    const QString folder = cache + u"/vestrel"_s;
    // A failed copy to the cache gives an empty result, which HelpPage passes on.
    if (!CopyHelpPages(folder))
        return {};
    return folder + u"/help"_s;
}

QString HelpPage(const QString& topic)
{
    const QString folder = HelpFolder();
    if (folder.isEmpty())
        return {};
    // Numbered topics of the program's help.
    const QString name = topic == u"78"_s ? u"sms-gateway"_s : topic;
    const QString page = folder + u'/' + name + u".html"_s;
    // An empty topic or a missing page falls back to index.html; "setup" gives folder/setup.html
    // when that file exists.
    return QFileInfo::exists(page) && !name.isEmpty() ? page : folder + u"/index.html"_s;
}

} // namespace vestrel
