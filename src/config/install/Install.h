#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace vestrel {

// The installer and the remover of the program, without windows. Every question and message goes
// through Dialogs; the progress of the copy steps through a callback, so the same core runs under
// the installation windows and unattended on the console.

// The installed program's file in the target folder.
inline constexpr char16_t InstalledExecutableName[] = u"vestrel";

// Where the files of the desktop live; every path is computed when asked, from $HOME and the XDG
// variables, so a throw-away HOME sees everything.
struct InstallPaths {
    // $XDG_DATA_HOME/applications/vestrel.desktop
    static QString MenuEntry();
    // $XDG_DATA_HOME/applications/vestrel-uninstall.desktop
    static QString RemoverMenuEntry();
    // The desktop folder of the XDG user dirs + "/vestrel.desktop".
    static QString DesktopShortcut();
    // $XDG_DATA_HOME/Vestrel/_UninstallVestrel
    static QString Remover();
    // $XDG_DATA_HOME/icons/hicolor
    static QString IconTheme();
    // ~/.local/opt: the user's programs folder.
    static QString ProgramsFolder();
};

// folder + "/Vestrel", without a second "/" when the folder already ends with one.
QString InstallDirectoryIn(const QString& folder);
// The registry value "Directory"; when empty, the programs folder + "/Vestrel".
QString InitialInstallDirectory();

// What the target folder already holds.
struct InstalledProgram {
    bool present = false;
    QString version;
    // The part of the version after its last "."; -1 when nothing is installed.
    int build = -1;
    bool hasTaxations = false;
};
InstalledProgram InspectTarget(const QString& directory);

// The texts of the installation windows.
QString SplashTitle();
QString SplashSubtitle(const InstalledProgram& installed);
QStringList SplashNotes();
// The notice about SMS of releases before build 660; empty when none applies.
QString OldSmsNotice(const InstalledProgram& installed);
QString InstallDialogCaption();
QString InstallDialogWarning(const InstalledProgram& installed);

enum class InstallOutcome {
    Installed,    // the copy is done and the success message shown
    BackToDialog, // a warning was shown or the question cancelled: the dialog stays
    Ended,        // the user said No, or a blocking error ended the installer
};

struct InstallRequest {
    QString directory;
    bool resetTariffs = false;
    // The executable copied into the folder and left as the remover.
    QString sourceExecutable;
};

class Installer {
public:
    static constexpr int StepCount = 6;

    // Called before each copy step with its number (1 to 6) and text; the windows show it and
    // let pending events through.
    std::function<void(int step, const QString& text)> OnStep;
    // Called when the copy starts, after the question was answered Yes.
    std::function<void()> OnCopyStart;

    // The whole install command: checks, question, deletions, copy steps, final message.
    InstallOutcome Install(const InstallRequest& request);

private:
    void copySteps(const InstallRequest& request);
};

// The remover: question, deletions, final message. True when the folder is gone.
bool Uninstall();

// The files of the program's folder the remover deletes, in order.
QStringList RemovedFiles();

// The desktop entries the installer writes, for a program in the folder.
QString MenuEntryText(const QString& executable);
QString RemoverMenuEntryText(const QString& remover);

// The program's icons in a hicolor theme folder: "scalable/apps/vestrel.svg" and
// "<size>x<size>/apps/vestrel.png" for every PNG size.
QStringList IconFiles();
// Writes the program's icons into a hicolor theme folder; returns the files written.
QStringList InstallIcons(const QString& themeFolder);
// The sizes of the PNG icons.
QList<int> IconSizes();

// The help pages: the folder of installed pages beside an executable or in the package's data
// folder, else the embedded pages written out to a cache folder. Empty when no page can be had.
QString HelpFolder();
// Copies the embedded help pages into folder/help; false on any failure.
bool CopyHelpPages(const QString& directory);
// The page of a help topic ("setup", "settings", "sms-nogateway" …) as a local file; falls back
// to the index page for an unknown topic.
QString HelpPage(const QString& topic);

} // namespace vestrel
