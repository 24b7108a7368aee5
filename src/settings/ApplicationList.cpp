/*
 * Backs the applications page and the application dialog. It chooses which process items a tree
 * node lists and where new ones go, turns picked files into new items, and copies values between a
 * TProcessItem and the ApplicationValues the dialog edits. ValidateApplication only checks that
 * Path names an existing file, while StoreApplication copies every value without checking it.
 */
#include "ApplicationList.h"

#include "SettingsPages.h"

#include "common/Shell.h"
#include "common/VestrelError.h"
#include "config/EntryItem.h"
#include "config/ProfileItem.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

std::vector<TProcessItem*> ApplicationsFor(const TInfoData& node, TProfileItem& profile)
{
    std::vector<TProcessItem*> items;
    // With connectedOnly set, only items whose RunKind is rkConnected are taken; otherwise every
    // item is taken, in list order.
    const auto take = [&items](const TProcessItems& list, bool connectedOnly) {
        for (int i = 0; i < list.Count(); ++i)
            if (!connectedOnly || list[i]->RunKind() == rkConnected)
                items.push_back(list[i]);
    };
    switch (node.Kind) {
    case NodeKind::System:
        take(profile.Applications(), false);
        break;
    case NodeKind::RasRoot:
        take(profile.Applications(), true);
        break;
    case NodeKind::RasEntry:
        // The profile's items come first, then the entry's. A RasEntry node with no Entry gets
        // only the profile's items.
        take(profile.Applications(), true);
        if (node.Entry)
            take(node.Entry->Applications(), true);
        break;
    // PhoneRoot and PhoneEntry nodes list nothing.
    default:
        break;
    }
    return items;
}

TProcessItems& ApplicationTargetFor(const TInfoData& node, TProfileItem& profile)
{
    // A RasEntry node without an Entry falls back to the profile's list.
    if (node.Kind == NodeKind::RasEntry && node.Entry)
        return node.Entry->Applications();
    return profile.Applications();
}

QString ApplicationFileFilter()
{
    return u"Programmi (*.desktop *.sh *.py *.pl *.AppImage *);;Collegamenti (*.desktop)"_s;
}

QString ApplicationFileTitle()
{
    return u"Scegli l'applicazione da lanciare alla connessione"_s;
}

AddedApplications AddApplicationFiles(TProcessItems& list, const QStringList& files)
{
    AddedApplications added;
    for (const QString& file : files) {
        const QFileInfo info(file);
        // The name always comes from the picked file name, even for a launcher: "tool.v2.sh" gives
        // "tool.v2".
        QString nome = info.completeBaseName();
        QString path = file;
        QString directory = info.absolutePath();
        QString arguments;
        // The suffix is compared case-insensitively, so "App.DESKTOP" is read as a launcher.
        if (info.suffix().toLower() == u"desktop"_s) {
            ShortcutInfo shortcut;
            try {
                shortcut = ReadShortcut(file);
            } catch (const VestrelError&) {
                added.Failures << u"Impossibile ricavare le informazioni dal collegamento"_s;
                continue;
            }
            // A launcher names its program the way a shell finds it.
            path = shortcut.path;
            // A bare program name such as "editor" is resolved through the executable search path.
            // If it is not found there, the bare name is kept.
            if (!path.contains(u'/')) {
                const QString found = QStandardPaths::findExecutable(path);
                if (!found.isEmpty())
                    path = found;
            }
            arguments = shortcut.arguments;
            directory = shortcut.workingDirectory;
        }
        // Each new item is appended to the end of the list.
        TProcessItem* item = list.Add();
        item->SetNome(nome);
        item->SetPath(path);
        item->SetCommandLine(arguments);
        item->SetWorkingDirectory(directory);
        item->SetRunKind(rkConnected);
        added.Items.push_back(item);
    }
    return added;
}

QString DeleteApplicationQuestion(const TProcessItem& item)
{
    return u"Elimina l'applicazione «"_s + item.Nome() + u"»?"_s;
}

const std::array<ShowMode, 9>& ShowModes()
{
    // Built once on first call. The second number of each pair is the stored show command and is
    // matched as given.
    static const std::array<ShowMode, 9> modes = {{
        {u"Invisibile", 0},
        {u"Ingrandita", 3},
        {u"Ridotta a icona", 6},
        {u"Ripristina", 9},
        {u"Attiva", 5},
        {u"Attiva impostazioni predefinite", 10},
        {u"Attiva ridotta a icona", 2},
        {u"Mostra nello stato corrente", 8},
        {u"Mostra nello stato più recente", 4},
    }};
    return modes;
}

int ShowModeIndex(qint32 cmdShow)
{
    const auto& modes = ShowModes();
    // Returns the first position whose command matches, or -1 when none does.
    for (std::size_t i = 0; i < modes.size(); ++i)
        if (modes[i].CmdShow == cmdShow)
            return int(i);
    return -1;
}

ApplicationValues LoadApplication(const TProcessItem& item)
{
    // Relies on aggregate order, which matches the field order of ApplicationValues: Nome, Path,
    // WorkingDirectory, CommandLine, RunKind, CloseKind, CmdShow.
    return {item.Nome(),    item.Path(),      item.WorkingDirectory(), item.CommandLine(),
            item.RunKind(), item.CloseKind(), item.CmdShow()};
}

QString ValidateApplication(const ApplicationValues& values)
{
    // isFile is false for an empty path, a missing path or a directory.
    if (!QFileInfo(values.Path).isFile())
        return u"Impossibile salvare!\rIl percorso specificato non porta a nessun file!"_s;
    return {};
}

void StoreApplication(TProcessItem& item, const ApplicationValues& v)
{
    item.SetNome(v.Nome);
    item.SetPath(v.Path);
    item.SetWorkingDirectory(v.WorkingDirectory);
    item.SetCommandLine(v.CommandLine);
    item.SetRunKind(v.RunKind);
    item.SetCloseKind(v.CloseKind);
    item.SetCmdShow(v.CmdShow);
}

QString ApplicationLinkHint(const QString& nome, const QString& path, const QString& mode)
{
    // Example: "Posta", "/usr/bin/posta" and "Ridotta a icona" give "Lancia l'applicazione
    // Posta\r/usr/bin/posta\r[Ridotta a icona]".
    return u"Lancia l'applicazione "_s + nome + u"\r"_s + path + u"\r["_s + mode + u"]"_s;
}

} // namespace vestrel
