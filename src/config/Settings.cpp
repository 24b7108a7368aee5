/*
 * Keeps the program's persistent settings: the profile, entry and gateway credential collections
 * and the global flags and texts, described to the store by name through staticClassInfo. The
 * constructor sets defaults for the announcement, the international prefix and the time server.
 * After a load, DoLoaded fills in an installation time and a first administrator profile when they
 * are missing. AddProfile gives new profiles their defaults, FindProfile looks them up by user
 * name regardless of case, and the destructor calls SaveOnDestroy.
 */
#include "Settings.h"

#include "common/StringHelpers.h"

#include "common/Clock.h"

namespace vestrel {

using namespace store;
using namespace Qt::Literals::StringLiterals;

// The default value of LastAnnounce, set by the constructor.
QString BuiltInAnnouncement()
{
    return u"È arrivato Vestrel 5.0: il costo delle tue connessioni, secondo per secondo."_s;
}

TSettings::TSettings(QObject* owner)
    : TPersistentComponent(owner),
      m_lastAnnounce(BuiltInAnnouncement()),
      m_internationalPrefix(u"00"_s),
      // A public server that still answers the Time Protocol (TCP port 37).
      m_timeServer(u"time.nist.gov"_s)
{
}

TSettings::~TSettings()
{
    // The save is requested while the collections are still intact, before the members are
    // destroyed.
    SaveOnDestroy();
}

const ClassInfo& TSettings::staticClassInfo()
{
    using T = TSettings;
    static const ClassInfo info =
        ClassBuilder<T>("TSettings", &TPersistentComponent::staticClassInfo())
            .collection("Profiles", &T::Profiles)
            .collection("Entrys", &T::Entrys)
            .collection("GateWayCredentials", &T::GateWayCredentials)
            .boolean("AutoTimeCheck", &T::AutoTimeCheck, &T::SetAutoTimeCheck)
            .boolean("CheckAnnounce", &T::CheckAnnounce, &T::SetCheckAnnounce)
            .string("LastAnnounce", &T::LastAnnounce, &T::SetLastAnnounce)
            .boolean("NoPrint", &T::NoPrint, &T::SetNoPrint)
            .floating("Installation", &T::Installation, &T::SetInstallation)
            .string("InternationalPrefix", &T::InternationalPrefix, &T::SetInternationalPrefix)
            .boolean("WinStart", &T::WinStart, &T::SetWinStart)
            .string("DeviceName", &T::DeviceName, &T::SetDeviceName)
            .boolean("FullTapiMonitor", &T::FullTapiMonitor, &T::SetFullTapiMonitor)
            .string("TimeServer", &T::TimeServer, &T::SetTimeServer)
            .integer("DialTimeTAPI", &T::DialTimeTAPI, &T::SetDialTimeTAPI)
            .boolean("AskRespondingCall", &T::AskRespondingCall, &T::SetAskRespondingCall)
            .build();
    return info;
}

void TSettings::SetTimeServer(const QString& v)
{
    assign(m_timeServer, TrimBlanks(v));
}

TProfileItem* TSettings::AddProfile(const QString& userName, const QString& password,
                                    TDiritti diritti, const QString& descrizione)
{
    // The new profile is appended to m_profiles and then given its defaults: sounds on, connection
    // timeout 600, warning on, application wait 4, the default skin, sound type on.
    TProfileItem* profile = m_profiles.Add();
    profile->SetUserName(userName);
    profile->SetPassword(password);
    profile->SetDescrizione(descrizione);
    profile->SetDiritti(diritti);
    profile->SetSoundsEnabled(true);
    profile->SetTimeOutConnection(600);
    profile->SetPreavviso(true);
    profile->SetTimeWaitApplications(4);
    profile->SetSkinName(DefaultSkinName());
    profile->SetSoundTypeOn(true);
    return profile;
}

TProfileItem* TSettings::FindProfile(const QString& name) const
{
    // Both sides go through toLower, so "admin" finds a profile named "Admin"; when several names
    // differ only by case, the first in list order wins, and no match gives nullptr.
    const QString wanted = name.toLower();
    for (int i = 0; i < m_profiles.Count(); ++i)
        if (m_profiles[i]->UserName().toLower() == wanted)
            return m_profiles[i];
    return nullptr;
}

void TSettings::DoLoaded()
{
    // An installation time of 0 means none was stored, so the first load records the current time
    // and later loads keep it.
    if (m_installation == 0)
        SetInstallation(Now());
    // An empty profile list gets an administrator with an empty password, so at least one profile
    // exists after every load.
    if (m_profiles.Count() == 0)
        AddProfile(u"Amministratore"_s, QString(), diAdmin, u"Descrizione (cambiare la pwd!)"_s);
}

} // namespace vestrel
