#pragma once

#include "config/ProcessItem.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace vestrel {

struct TInfoData;
class TProfileItem;

// The applications a node's page lists: all of the profile's for "Sistema", its rkConnected ones
// for "Connessioni RAS", and for a dial-up entry those followed by the entry's rkConnected ones.
std::vector<TProcessItem*> ApplicationsFor(const TInfoData& node, TProfileItem& profile);
// Where a new application goes: the entry's list on a dial-up entry, else the profile's.
TProcessItems& ApplicationTargetFor(const TInfoData& node, TProfileItem& profile);

// What the file dialog offers: programs, scripts and desktop launchers.
QString ApplicationFileFilter();
QString ApplicationFileTitle();

struct AddedApplications {
    std::vector<TProcessItem*> Items;
    // One per file that could not be read.
    QStringList Failures;
};
// One new item (rkConnected) at the end of the list per file. A ".desktop" launcher is read
// like a shortcut: its program, arguments and folder; another file is the program itself, in
// its own folder. A launcher that cannot be read adds nothing and gives the warning
// "Impossibile ricavare le informazioni dal collegamento".
AddedApplications AddApplicationFiles(TProcessItems& list, const QStringList& files);

// The question of "&Elimina".
QString DeleteApplicationQuestion(const TProcessItem& item);

// The choices of "Modalità" in list order, with their show commands.
struct ShowMode {
    const char16_t* Text;
    qint32 CmdShow;
};
const std::array<ShowMode, 9>& ShowModes();
// Position of a show command in the list, -1 when not offered.
int ShowModeIndex(qint32 cmdShow);

// What the application dialog edits.
struct ApplicationValues {
    QString Nome;
    QString Path;
    QString WorkingDirectory;
    QString CommandLine;
    TRunKind RunKind = rkConnected;
    TCloseKind CloseKind = ckNone;
    qint32 CmdShow = 6;
};
ApplicationValues LoadApplication(const TProcessItem& item);
// Empty when the values may be stored, else the warning.
QString ValidateApplication(const ApplicationValues& values);
void StoreApplication(TProcessItem& item, const ApplicationValues& values);
// The hint of the dialog's link: "Lancia l'applicazione " name, path and [mode].
QString ApplicationLinkHint(const QString& nome, const QString& path, const QString& mode);

} // namespace vestrel
