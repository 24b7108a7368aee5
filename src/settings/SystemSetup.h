#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace vestrel {

class TProfileItem;
class TSettings;

// The values of the system dialog ("Impostazione dei parametri di sistema") as its controls hold
// them.
struct SystemSetupValues {
    bool AutoTimeCheck = false;
    QString TimeServer;
    bool FullTapiMonitor = false;
    // The chosen line device: "(Nessuno)", a device name, or empty when nothing is chosen.
    QString Device;
    // The chosen start entry: "(Nessuna)" or a phonebook entry.
    QString RasStartEntry;
    QString WaitText;
    bool WinStart = false;
    bool CheckAnnounce = false;
    bool AutoHide = false;
    QString InternationalPrefix;
};

// What storing the values does besides setting them: the line monitor started or stopped with
// its notice (after DeviceName was set), the desktop's autostart entry made or removed.
struct SystemSetupHooks {
    std::function<void()> StartTapiMonitor;
    std::function<void()> StopTapiMonitor;
    std::function<void(bool on)> SetAutoStart;
};

// "(Nessuno)" and "(Nessuna)", the first entries of the device and start-entry lists.
QString NoDeviceChoice();
QString NoEntryChoice();
// The public time servers offered, sorted.
QStringList TimeServerChoices();

class SystemSetup {
public:
    SystemSetup(TSettings& settings, TProfileItem& profile);

    // The values on opening. The device list is "(Nessuno)" and the line devices; a DeviceName
    // not among them leaves Device empty and gives the warning of DeviceWarning(). The start
    // entry is "(Nessuna)" unless RasStartEntry is one of the phonebook's entries.
    SystemSetupValues Load(const QStringList& devices, const QStringList& phonebook);
    // The warning of a stored device that is not there; empty when there is none.
    QString DeviceWarning() const { return m_deviceWarning; }
    // The hints of the two lists.
    static QString DeviceHint(const QString& device);
    static QString EntryHint(const QString& entry);

    // Empty when the values may be stored, else the whole warning.
    static QString Validate(const SystemSetupValues& values);
    // Stores valid values in the dialog's order. Returns the errors the hooks raised (the rest
    // is stored regardless). StartEntryChanged() tells afterwards whether the connections menu
    // needs rebuilding.
    QStringList Store(const SystemSetupValues& values, const SystemSetupHooks& hooks);
    bool StartEntryChanged() const { return m_startEntryChanged; }

private:
    TSettings& m_settings;
    TProfileItem& m_profile;
    QString m_deviceWarning;
    QString m_loadedStartEntry;
    bool m_startEntryChanged = false;
};

} // namespace vestrel
