#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace vestrel {

class TEntryItem;
class TProfileItem;
class TSettings;
class TTaxations;

// The areas of the settings window's tree.
enum class NodeKind : quint8 {
    System = 1,       // "Sistema"
    RasRoot = 2,      // "Connessioni RAS"
    RasEntry = 3,     // one dial-up entry
    PhoneRoot = 4,    // "Connessioni non RAS"
    PhoneEntry = 5,   // one number seen on the telephone line
};

// What a tree node stands for: its kind and, for an entry node, the entry.
struct TInfoData {
    NodeKind Kind = NodeKind::System;
    TEntryItem* Entry = nullptr;
    QString Text;
    // The entry nodes under a root, in collection order.
    std::vector<TInfoData> Children;
};

// The three roots with their entry nodes. Manual-start entries get no node, and neither does a
// telephone-line entry named "Avvio manuale".
std::vector<TInfoData> BuildSettingsTree(TSettings& settings);

// The pages of the window in page order.
enum class SettingsPage {
    SystemGeneral,   // "Generale" of "Sistema"
    Sms,             // "Sms"
    Sounds,          // "Suoni"
    Messages,        // "Messaggi"
    RasGeneral,      // "Generale" of "Connessioni RAS"
    EntryGeneral,    // "Generale" of one entry
    Applications,    // "Applicazioni"
    PhoneGeneral,    // "Generale" of "Connessioni non RAS"
};

struct PageInfo {
    SettingsPage Page;
    const char16_t* Caption;
    // A page is shown for node kind k when bit k is set.
    int Tag;
};
const std::vector<PageInfo>& SettingsPages();
// The pages a node kind shows, in page order; the first is the active one.
std::vector<SettingsPage> PagesForKind(NodeKind kind);

// The value formats of the rows.
QString YesNo(bool value);
// "12 secondi".
QString SecondsText(qint32 seconds);
// The time of day of that many seconds, "h:mm:ss" (5400 is "1:30:00").
QString DurationText(qint32 seconds);
// The whole seconds of a picked time of day ("h:mm:ss"), 0..86399.
qint32 DurationSeconds(int hours, int minutes, int seconds);

struct SettingsRow {
    QString Caption;
    QString Value;
};
using SettingsRows = std::vector<SettingsRow>;

SettingsRows SystemRows(const TSettings& settings, const TProfileItem& profile);
SettingsRows MessagesRows(const TProfileItem& profile);
SettingsRows RasGeneralRows(const TProfileItem& profile);
// Only "Tariffa associata" for an entry that is not a dial-up entry.
SettingsRows EntryRows(const TEntryItem& entry, const TTaxations& taxations);
SettingsRows PhoneGeneralRows(const TSettings& settings);
// The note of the telephone-line page.
QString PhoneGeneralNote();

// The status bar of a node; `taxRow` is the value of the entry's "Tariffa associata" row.
QString StatusTextFor(const TInfoData& node, const QString& taxRow);
// The title of the applications page of a node.
QString ApplicationsTitleFor(const TInfoData& node);

} // namespace vestrel
