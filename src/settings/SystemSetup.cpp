/*
 * Backs the system settings dialog. Free functions give its fixed choices, and SystemSetup moves
 * values between TSettings, TProfileItem and a SystemSetupValues. Load must run before Store: it
 * records the device warning and the normalised start entry, and Store compares against that entry
 * to set StartEntryChanged. Validate checks the wait field and the time server. Store writes every
 * value, runs the hooks and collects their VestrelError messages.
 */
#include "SystemSetup.h"

#include "config/Settings.h"
#include "common/VestrelError.h"

#include <algorithm>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString waitCaption = u"Tempo di attesa prima di avviare la connessione"_s;

QString faults(const QStringList& lines)
{
    // The header is followed by one line per fault, each ending in CR LF.
    QString text = u"I dati non sono corretti!\r\r"_s;
    for (const QString& line : lines)
        text += line + u"\r\n"_s;
    return text;
}

} // namespace

QString NoDeviceChoice()
{
    return u"(Nessuno)"_s;
}

QString NoEntryChoice()
{
    return u"(Nessuna)"_s;
}

QStringList TimeServerChoices()
{
    QStringList servers = {
        u"time.nist.gov"_s,       u"time-a.nist.gov"_s,      u"time-b.nist.gov"_s,
        u"time.inrim.it"_s,       u"ntp1.inrim.it"_s,        u"ntp2.inrim.it"_s,
        u"pool.ntp.org"_s,        u"europe.pool.ntp.org"_s,  u"it.pool.ntp.org"_s,
        u"time.google.com"_s,     u"time.cloudflare.com"_s,  u"ntp.ubuntu.com"_s,
        u"0.debian.pool.ntp.org"_s,
    };
    // The order is plain string order, so "0.debian.pool.ntp.org" comes first.
    std::sort(servers.begin(), servers.end());
    return servers;
}

SystemSetup::SystemSetup(TSettings& settings, TProfileItem& profile) : m_settings(settings), m_profile(profile) {}

SystemSetupValues SystemSetup::Load(const QStringList& devices, const QStringList& phonebook)
{
    SystemSetupValues v;
    v.AutoTimeCheck = m_settings.AutoTimeCheck();
    v.TimeServer = m_settings.TimeServer();
    v.FullTapiMonitor = m_settings.FullTapiMonitor();
    v.WinStart = m_settings.WinStart();
    v.CheckAnnounce = m_settings.CheckAnnounce();
    v.InternationalPrefix = m_settings.InternationalPrefix();
    v.AutoHide = m_profile.AutoHide();
    v.WaitText = QString::number(m_profile.TimeWaitApplications());

    // A blank device name means that no device is watched.
    const QString device = m_settings.DeviceName().isEmpty() ? NoDeviceChoice() : m_settings.DeviceName();
    m_deviceWarning.clear();
    // "(Nessuno)" is always accepted. A stored device missing from `devices` leaves v.Device empty
    // and sets the warning instead.
    if (device == NoDeviceChoice() || devices.contains(device)) {
        v.Device = device;
    } else {
        m_deviceWarning = u"Il modem "_s + device + u" non è stato trovato!\r\r"_s +
                          u"Controllare le impostazioni per il monitoraggio della connessione"_s;
    }
    const QString entry = m_profile.RasStartEntry();
    // An entry not in the phonebook becomes "(Nessuna)". Recording this normalised value means a
    // missing entry left untouched counts as unchanged, although Store then writes "(Nessuna)" to
    // the profile.
    v.RasStartEntry = phonebook.contains(entry) ? entry : NoEntryChoice();
    m_loadedStartEntry = v.RasStartEntry;
    return v;
}

QString SystemSetup::DeviceHint(const QString& device)
{
    return u"Controlla la connessione del modem \""_s + device + u'"';
}

QString SystemSetup::EntryHint(const QString& entry)
{
    return u"All'avvio di Vestrel lancia la connessione a "_s + entry;
}

QString SystemSetup::Validate(const SystemSetupValues& values)
{
    bool isNumber = false;
    // An empty or non-numeric text such as "5s" fails here.
    values.WaitText.toInt(&isNumber);
    // A bad wait value returns at once with only that message, even if the time server is blank
    // too.
    if (!isNumber)
        return faults({u"Specificare un numero di secondi valido per il campo "_s + waitCaption});
    QStringList missing;
    if (values.TimeServer.trimmed().isEmpty())
        missing << u"- Time server"_s;
    if (missing.isEmpty())
        return {};
    return faults(QStringList{u"I seguenti campi sono obbligatori: "_s} + missing);
}

QStringList SystemSetup::Store(const SystemSetupValues& v, const SystemSetupHooks& hooks)
{
    QStringList errors;
    // Runs a hook, skips an empty one and turns a VestrelError into a message, so one failing hook
    // does not stop the settings after it. Other exception types are not caught.
    const auto guarded = [&errors](const std::function<void()>& step) {
        try {
            if (step)
                step();
        } catch (const VestrelError& e) {
            errors << e.message();
        }
    };
    m_settings.SetFullTapiMonitor(v.FullTapiMonitor);
    // Nothing chosen (the stored device is missing) keeps the stored name.
    if (!v.Device.isEmpty() && v.Device != m_settings.DeviceName()) {
        m_settings.SetDeviceName(v.Device);
        guarded(v.Device != NoDeviceChoice() ? hooks.StartTapiMonitor : hooks.StopTapiMonitor);
    }
    // Relies on Validate having passed; toInt on text that is not a number would store 0.
    m_profile.SetTimeWaitApplications(v.WaitText.toInt());
    m_profile.SetRasStartEntry(v.RasStartEntry);
    m_settings.SetCheckAnnounce(v.CheckAnnounce);
    m_settings.SetWinStart(v.WinStart);
    // This check is needed because the wrapping lambda is never empty, so guarded's own check
    // cannot catch a missing SetAutoStart.
    if (hooks.SetAutoStart)
        guarded([&] { hooks.SetAutoStart(v.WinStart); });
    m_settings.SetTimeServer(v.TimeServer.trimmed());
    m_settings.SetAutoTimeCheck(v.AutoTimeCheck);
    m_profile.SetAutoHide(v.AutoHide);
    // A blank prefix is stored as "00"; any other prefix is stored untrimmed, unlike the time
    // server.
    m_settings.SetInternationalPrefix(v.InternationalPrefix.trimmed().isEmpty() ? u"00"_s : v.InternationalPrefix);
    // Compares against the entry recorded by the last Load.
    m_startEntryChanged = v.RasStartEntry != m_loadedStartEntry;
    return errors;
}

} // namespace vestrel
