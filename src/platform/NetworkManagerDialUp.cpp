/*
 * Implements the dial-up service over NetworkManager on D-Bus. Profiles of kind gsm, cdma, pppoe
 * or Bluetooth DUN are the entries, and active connections of those kinds are the connections.
 * Entry calls list and read every profile with blocking calls. Connection calls map an
 * active-connection path to a numeric handle and back through m_handles. dial() activates a
 * profile and queues it, and the poll timer reports each queued dial's progress until it connects
 * or ends. Failure reasons come from StateChanged signals and are recorded per object path.
 * m_mutex guards all this shared state.
 */
#include "NetworkManagerDialUp.h"

#include "DBusPresence.h"
#include "DialPollOutcome.h"
#include "PppdDialUp.h"
#include "SimulatedDialUp.h"

#include "common/Timer.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFileInfo>
#include <QMutexLocker>

#include <algorithm>

namespace vestrel::platform {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString Service = u"org.freedesktop.NetworkManager"_s;
const QString ManagerPath = u"/org/freedesktop/NetworkManager"_s;
const QString ManagerIface = u"org.freedesktop.NetworkManager"_s;
const QString SettingsPath = u"/org/freedesktop/NetworkManager/Settings"_s;
const QString SettingsIface = u"org.freedesktop.NetworkManager.Settings"_s;
const QString ProfileIface = u"org.freedesktop.NetworkManager.Settings.Connection"_s;
const QString ActiveIface = u"org.freedesktop.NetworkManager.Connection.Active"_s;
const QString DeviceIface = u"org.freedesktop.NetworkManager.Device"_s;
const QString Ip4Iface = u"org.freedesktop.NetworkManager.IP4Config"_s;
const QString PropertiesIface = u"org.freedesktop.DBus.Properties"_s;

// How NetworkManager keeps a secret: in the profile, or asked for at every activation.
enum : uint { NmSecretSystemOwned = 0, NmSecretNotSaved = 2 };

// NetworkManager's activation states of an active connection.
enum : quint32 { NmActivating = 1, NmActivated = 2, NmDeactivating = 3, NmDeactivated = 4 };


// Settings of a profile, a{sa{sv}}, flattened to "setting.key".
QVariantMap flatSettings(const QVariant& reply)
{
    // Returns an empty map when the reply is not a D-Bus argument. Each setting's a{sv} is spread
    // into keys such as "gsm.username" or "connection.id", so a single lookup reaches any value.
    QVariantMap flat;
    if (!reply.canConvert<QDBusArgument>())
        return flat;
    const QDBusArgument arg = reply.value<QDBusArgument>();
    arg.beginMap();
    while (!arg.atEnd()) {
        QString setting;
        QVariantMap values;
        arg.beginMapEntry();
        arg >> setting >> values;
        arg.endMapEntry();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            flat.insert(setting + u'.' + it.key(), it.value());
    }
    arg.endMap();
    return flat;
}

QStringList objectPaths(const QVariant& value)
{
    // A demarshalled reply carries the list as a QDBusArgument, while a property read through
    // QDBusVariant may already hold a typed list. Anything else gives an empty list.
    QStringList paths;
    if (value.canConvert<QDBusArgument>()) {
        for (const QDBusObjectPath& path : qdbus_cast<QList<QDBusObjectPath>>(value))
            paths << path.path();
    } else if (value.metaType() == QMetaType::fromType<QList<QDBusObjectPath>>()) {
        for (const QDBusObjectPath& path : value.value<QList<QDBusObjectPath>>())
            paths << path.path();
    }
    return paths;
}

QString objectPath(const QVariant& value)
{
    // Falls back to the variant's text, so a path sent as a plain string still works. An unset
    // value gives an empty string.
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

bool isDialUpKind(const QVariantMap& settings)
{
    // A Bluetooth profile counts only with type "dun"; any other Bluetooth profile, and every
    // other kind, is not an entry.
    const QString type = settings.value(u"connection.type"_s).toString();
    if (type == u"gsm"_s || type == u"cdma"_s || type == u"pppoe"_s)
        return true;
    return type == u"bluetooth"_s && settings.value(u"bluetooth.type"_s).toString() == u"dun"_s;
}

// The setting that holds a kind's login.
QString loginSetting(const QVariantMap& settings)
{
    // A Bluetooth DUN profile keeps its login under the "gsm" setting. The other kinds keep it
    // under their own type, for example "pppoe.username".
    const QString type = settings.value(u"connection.type"_s).toString();
    return type == u"bluetooth"_s ? u"gsm"_s : type;
}

} // namespace

NetworkManagerDialUp::NetworkManagerDialUp(QDBusConnection bus, int timeoutMs, int pollMs)
    : m_bus(std::move(bus)), m_timeoutMs(timeoutMs),
      m_poll(std::make_unique<Timer>(nullptr, u"NetworkManagerDialUp"_s, pollMs))
{
    // Each tick of m_poll runs poll() over the queued dials. dial() starts the timer, and
    // DialPollOutcome::retire stops it once the queue is empty.
    connect(m_poll.get(), &Timer::timeout, this, &NetworkManagerDialUp::poll);
    // Lets a profile's a{sa{sv}} settings be cast out of a reply and sent back in Update or
    // UpdateUnsaved.
    qDBusRegisterMetaType<QMap<QString, QVariantMap>>();
    // An empty path subscribes to the signal from every object of the service. The handlers tell
    // the objects apart by the path of the message that carried the signal.
    m_bus.connect(Service, {}, ActiveIface, u"StateChanged"_s, this,
                  SLOT(onActiveStateChanged(uint, uint)));
    m_bus.connect(Service, {}, DeviceIface, u"StateChanged"_s, this,
                  SLOT(onDeviceStateChanged(uint, uint, uint)));
}

NetworkManagerDialUp::~NetworkManagerDialUp()
{
    // Drops both subscriptions so the bus no longer delivers signals to this object once it is
    // gone.
    m_bus.disconnect(Service, {}, ActiveIface, u"StateChanged"_s, this,
                     SLOT(onActiveStateChanged(uint, uint)));
    m_bus.disconnect(Service, {}, DeviceIface, u"StateChanged"_s, this,
                     SLOT(onDeviceStateChanged(uint, uint, uint)));
}

void NetworkManagerDialUp::onActiveStateChanged(uint state, uint reason)
{
    // Only a connection that is going down, with a reason above 1, is recorded, keyed by the
    // active connection's path. Reasons of 0 or 1 are skipped, so they never overwrite a reason
    // already recorded.
    if (state >= NmDeactivating && reason > 1) {
        const QMutexLocker lock(&m_mutex);
        m_activeReasons.insert(message().path(), reason);
    }
}

void NetworkManagerDialUp::onDeviceStateChanged(uint, uint, uint reason)
{
    // Records the reason of any device state change above 1 under the device's path. poll()
    // reaches that reason through m_devicesOf, which maps each active connection to its devices.
    if (reason > 1) {
        const QMutexLocker lock(&m_mutex);
        m_deviceReasons.insert(message().path(), reason);
    }
}

DialUpResult<std::vector<NetworkManagerDialUp::Profile>> NetworkManagerDialUp::profiles()
{
    // Makes one blocking call for the list and then one GetSettings call per profile, so the time
    // this takes grows with the number of profiles.
    const QDBusMessage list = m_bus.call(
        QDBusMessage::createMethodCall(Service, SettingsPath, SettingsIface, u"ListConnections"_s),
        QDBus::Block, m_timeoutMs);
    // A failed list maps the reply's error name to a code; for example, ServiceUnknown gives
    // DialUpUnavailable.
    if (list.type() != QDBusMessage::ReplyMessage || list.arguments().isEmpty())
        return {NetworkManagerErrorCode(list.errorName()), {}};
    std::vector<Profile> result;
    for (const QString& path : objectPaths(list.arguments().constFirst())) {
        const QDBusMessage reply = m_bus.call(
            QDBusMessage::createMethodCall(Service, path, ProfileIface, u"GetSettings"_s),
            QDBus::Block, m_timeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            continue; // removed meanwhile, or not ours to read
        Profile profile;
        profile.path = path;
        profile.raw = reply.arguments().constFirst();
        profile.settings = flatSettings(profile.raw);
        profile.id = profile.settings.value(u"connection.id"_s).toString();
        // Profiles without an id, or of any kind that is not dial-up, are left out.
        if (!profile.id.isEmpty() && isDialUpKind(profile.settings))
            result.push_back(std::move(profile));
    }
    return {DialUpOk, std::move(result)};
}

DialUpResult<NetworkManagerDialUp::Profile> NetworkManagerDialUp::profile(const QString& entry)
{
    // Reads every profile and returns the first one whose connection.id matches exactly, so a
    // duplicate id resolves to the earliest profile listed. Returns DialUpNoEntry when none
    // matches, and passes on the list's error code when listing fails.
    DialUpResult<std::vector<Profile>> all = profiles();
    if (!all.ok())
        return {all.code, {}};
    for (Profile& p : all.value)
        if (p.id == entry)
            return {DialUpOk, std::move(p)};
    return {DialUpNoEntry, {}};
}

DialUpResult<QStringList> NetworkManagerDialUp::entries()
{
    // On failure all.value is empty, so the name list is empty and the code is passed on. Two
    // profiles with the same id give a single name.
    const DialUpResult<std::vector<Profile>> all = profiles();
    QStringList names;
    for (const Profile& p : all.value)
        if (!names.contains(p.id))
            names << p.id;
    return {all.code, names};
}

DialUpResult<DialUpEntryProperties> NetworkManagerDialUp::entryProperties(const QString& entry)
{
    const DialUpResult<Profile> found = profile(entry);
    if (!found.ok())
        return {found.code, {}};
    DialUpEntryProperties properties;
    const QVariantMap& s = found.value.settings;
    // The number comes from gsm.number, else cdma.number, else the PPPoE service name. The area
    // and country codes keep their defaults, and useCountryAndAreaCodes stays false.
    properties.localPhoneNumber = s.contains(u"gsm.number"_s) ? s.value(u"gsm.number"_s).toString()
                                  : s.contains(u"cdma.number"_s)
                                      ? s.value(u"cdma.number"_s).toString()
                                      : s.value(u"pppoe.service"_s).toString();
    return {DialUpOk, properties};
}

DialUpResult<DialUpCredentials> NetworkManagerDialUp::entryCredentials(const QString& entry)
{
    const DialUpResult<Profile> found = profile(entry);
    if (!found.ok())
        return {found.code, {}};
    // The user name is read from the profile's settings. The password is not among the settings
    // GetSettings returns here, so it is asked for separately with GetSecrets on the login
    // setting.
    const QString setting = loginSetting(found.value.settings);
    DialUpCredentials credentials;
    credentials.userName = found.value.settings.value(setting + u".username"_s).toString();

    QDBusMessage ask =
        QDBusMessage::createMethodCall(Service, found.value.path, ProfileIface, u"GetSecrets"_s);
    ask << setting;
    const QDBusMessage reply = m_bus.call(ask, QDBus::Block, m_timeoutMs);
    // Refused (not the user's to read, or nothing stored): no password is stored.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {DialUpOk, credentials};
    const QVariantMap secrets = flatSettings(reply.arguments().constFirst());
    const QString key = setting + u".password"_s;
    // hasPassword follows whether the key is present, so a stored empty password still counts as
    // saved.
    credentials.hasPassword = secrets.contains(key);
    credentials.password = secrets.value(key).toString();
    return {DialUpOk, credentials};
}

DialUpCode NetworkManagerDialUp::updateLogin(const Profile& profile, const QString& method,
                                             const QString& userName, const QString& password,
                                             bool removePassword)
{
    // Update replaces every setting, so the profile's own go back with the login changed.
    QMap<QString, QVariantMap> settings = qdbus_cast<QMap<QString, QVariantMap>>(profile.raw);
    // operator[] creates the login setting when the profile lacks one. An empty userName leaves
    // the stored user name in place.
    QVariantMap& login = settings[loginSetting(profile.settings)];
    if (!userName.isEmpty())
        login.insert(u"username"_s, userName);
    // With removePassword the secret is dropped and flagged as not saved, so it is asked for at
    // each activation. Otherwise the password is stored in the profile with the system-owned flag.
    if (removePassword) {
        login.remove(u"password"_s);
        login.insert(u"password-flags"_s, uint(NmSecretNotSaved));
    } else {
        login.insert(u"password"_s, password);
        login.insert(u"password-flags"_s, uint(NmSecretSystemOwned));
    }
    QDBusMessage ask = QDBusMessage::createMethodCall(Service, profile.path, ProfileIface, method);
    ask << QVariant::fromValue(settings);
    // Allows polkit to prompt the user when changing the profile needs authorization.
    ask.setInteractiveAuthorizationAllowed(true);
    const QDBusMessage reply = m_bus.call(ask, QDBus::Block, m_timeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage ? DialUpOk
                                                      : NetworkManagerErrorCode(reply.errorName());
}

DialUpCode NetworkManagerDialUp::setEntryCredentials(const QString& entry, const QString& userName,
                                                     const QString& password, bool removePassword)
{
    const DialUpResult<Profile> found = profile(entry);
    if (!found.ok())
        return found.code;
    // Update writes the profile to storage. dial() uses UpdateUnsaved, which keeps a typed
    // password in memory only.
    return updateLogin(found.value, u"Update"_s, userName, password, removePassword);
}

DialUpHandle NetworkManagerDialUp::handleOf(const QString& activePath)
{
    // Each path gets one handle, taken from the counter the first time the path is seen, and keeps
    // it until connections() finds the path gone. The lock lets callers on other threads share
    // m_handles.
    const QMutexLocker lock(&m_mutex);
    auto it = m_handles.find(activePath);
    if (it == m_handles.end())
        it = m_handles.insert(activePath, m_nextHandle++);
    return it.value();
}

QString NetworkManagerDialUp::pathOf(DialUpHandle handle) const
{
    const QMutexLocker lock(&m_mutex);
    // Searches from handle to path linearly. Returns empty when the handle was never given or its
    // path has since been forgotten.
    for (auto it = m_handles.cbegin(); it != m_handles.cend(); ++it)
        if (it.value() == handle)
            return it.key();
    return {};
}

DialUpResult<QVariantMap> NetworkManagerDialUp::activeProperties(const QString& activePath)
{
    QDBusMessage ask =
        QDBusMessage::createMethodCall(Service, activePath, PropertiesIface, u"GetAll"_s);
    ask << ActiveIface;
    const QDBusMessage reply = m_bus.call(ask, QDBus::Block, m_timeoutMs);
    // DialUpUnavailable and the timeout code 638 are passed on unchanged, because after them the
    // object may still exist; poll() skips a dial on 638 and asks again on the next tick.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        const DialUpCode code = NetworkManagerErrorCode(reply.errorName());
        // Any other error on an object path means the object is gone.
        return {code == DialUpUnavailable || code == 638 ? code : DialUpInvalidHandle, {}};
    }
    const QVariantMap properties = qdbus_cast<QVariantMap>(reply.arguments().constFirst());
    // A reply with no properties also counts as a gone object.
    if (properties.isEmpty())
        return {DialUpInvalidHandle, {}};
    // Every successful read records the connection's devices, so a device's failure reason can
    // later be matched to the dial.
    watch(activePath, properties);
    return {DialUpOk, properties};
}

void NetworkManagerDialUp::watch(const QString& activePath, const QVariantMap& properties)
{
    const QStringList devices = objectPaths(properties.value(u"Devices"_s));
    const QMutexLocker lock(&m_mutex);
    // An empty Devices list leaves the devices recorded earlier in place, so they stay available
    // for poll()'s reason lookup.
    if (!devices.isEmpty())
        m_devicesOf.insert(activePath, devices);
}

qint32 NetworkManagerDialUp::stateOf(const QVariantMap& properties)
{
    switch (properties.value(u"State"_s).toUInt()) {
    case NmActivated: return DialUpState::Connected;
    case NmDeactivating:
    case NmDeactivated: return DialUpState::Disconnected;
    default: break; // unknown (0) or activating: the device tells how far the set-up is
    }
    // Only the first device's state is read, and NetworkManagerSetUpState maps it; for example, 60
    // gives Authenticating and 80 gives Projected. When there is no device yet, or the read fails,
    // the state counts as ConnectingDevice.
    const QStringList devices = objectPaths(properties.value(u"Devices"_s));
    if (devices.isEmpty())
        return DialUpState::ConnectingDevice;
    QDBusMessage ask =
        QDBusMessage::createMethodCall(Service, devices.constFirst(), PropertiesIface, u"Get"_s);
    ask << DeviceIface << u"State"_s;
    const QDBusMessage reply = m_bus.call(ask, QDBus::Block, m_timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return DialUpState::ConnectingDevice;
    // Device states 110 and 120 become Disconnected here, so a failing device ends the dial even
    // while the connection itself still reports activating.
    return NetworkManagerSetUpState(
        reply.arguments().constFirst().value<QDBusVariant>().variant().toUInt());
}

DialUpResult<std::vector<DialUpConnection>> NetworkManagerDialUp::connections()
{
    QDBusMessage ask = QDBusMessage::createMethodCall(Service, ManagerPath, PropertiesIface, u"Get"_s);
    ask << ManagerIface << u"ActiveConnections"_s;
    // ActiveConnections is read as a property, so the list arrives wrapped in a QDBusVariant.
    const QDBusMessage reply = m_bus.call(ask, QDBus::Block, m_timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {NetworkManagerErrorCode(reply.errorName()), {}};
    const QStringList paths =
        objectPaths(reply.arguments().constFirst().value<QDBusVariant>().variant());
    {
        // Paths may be reused once a connection is gone: forget the handles of the gone ones.
        const QMutexLocker lock(&m_mutex);
        // A path that appears again later gets a fresh handle from the counter, so an old handle
        // never points at a new connection.
        for (auto it = m_handles.begin(); it != m_handles.end();)
            it = paths.contains(it.key()) ? std::next(it) : m_handles.erase(it);
    }
    std::vector<DialUpConnection> result;
    for (const QString& path : paths) {
        // Connections that vanish between the list and this read are skipped.
        const DialUpResult<QVariantMap> properties = activeProperties(path);
        if (!properties.ok())
            continue;
        const QString type = properties.value.value(u"Type"_s).toString();
        bool dialUp = type == u"gsm"_s || type == u"cdma"_s || type == u"pppoe"_s;
        // A type of "bluetooth" alone does not decide whether the connection counts. The profile
        // behind it is read, and it counts only as a DUN profile; a failed read leaves it out.
        if (type == u"bluetooth"_s) {
            const QDBusMessage settings = m_bus.call(
                QDBusMessage::createMethodCall(
                    Service, objectPath(properties.value.value(u"Connection"_s)), ProfileIface,
                    u"GetSettings"_s),
                QDBus::Block, m_timeoutMs);
            dialUp = settings.type() == QDBusMessage::ReplyMessage
                     && !settings.arguments().isEmpty()
                     && isDialUpKind(flatSettings(settings.arguments().constFirst()));
        }
        // The entry name given is the active connection's Id.
        if (dialUp)
            result.push_back({handleOf(path), properties.value.value(u"Id"_s).toString()});
    }
    return {DialUpOk, std::move(result)};
}

DialUpResult<qint32> NetworkManagerDialUp::connectionState(DialUpHandle handle)
{
    // A handle that was never issued, or that connections() has forgotten, is reported as invalid
    // without any bus call.
    const QString path = pathOf(handle);
    if (path.isEmpty())
        return {DialUpInvalidHandle, {}};
    const DialUpResult<QVariantMap> properties = activeProperties(path);
    if (!properties.ok())
        return {properties.code, {}};
    return {DialUpOk, stateOf(properties.value)};
}

DialUpResult<QString> NetworkManagerDialUp::ipAddress(DialUpHandle handle)
{
    const QString path = pathOf(handle);
    if (path.isEmpty())
        return {DialUpInvalidHandle, {}};
    const DialUpResult<QVariantMap> properties = activeProperties(path);
    if (!properties.ok())
        return {properties.code, {}};
    // The path "/" means no IPv4 configuration is attached yet. That case answers DialUpOk with an
    // empty address rather than an error.
    const QString config = objectPath(properties.value.value(u"Ip4Config"_s));
    if (config.isEmpty() || config == u"/"_s)
        return {DialUpOk, {}}; // no address yet
    QDBusMessage ask = QDBusMessage::createMethodCall(Service, config, PropertiesIface, u"GetAll"_s);
    ask << Ip4Iface;
    const QDBusMessage reply = m_bus.call(ask, QDBus::Block, m_timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {DialUpOk, {}};
    const QVariantMap ip4 = qdbus_cast<QVariantMap>(reply.arguments().constFirst());
    // AddressData is an array of a{sv}; the "address" text of the first entry is used, and the
    // rest of the array is still read through.
    const QVariant data = ip4.value(u"AddressData"_s);
    if (data.canConvert<QDBusArgument>()) {
        const QDBusArgument arg = data.value<QDBusArgument>();
        QString first;
        arg.beginArray();
        while (!arg.atEnd()) {
            QVariantMap address;
            arg >> address;
            if (first.isEmpty())
                first = address.value(u"address"_s).toString();
        }
        arg.endArray();
        if (!first.isEmpty())
            return {DialUpOk, first};
    }
    // The older form: arrays of (address, prefix, gateway) in network byte order.
    const QVariant addresses = ip4.value(u"Addresses"_s);
    if (addresses.canConvert<QDBusArgument>()) {
        const QList<QList<uint>> list = qdbus_cast<QList<QList<uint>>>(addresses);
        if (!list.isEmpty() && !list.constFirst().isEmpty())
            {
            // Network byte order: the first octet is the lowest byte.
            const quint32 a = list.constFirst().constFirst();
            return {DialUpOk, u"%1.%2.%3.%4"_s.arg(a & 0xff).arg((a >> 8) & 0xff)
                                  .arg((a >> 16) & 0xff).arg(a >> 24)};
        }
    }
    // When neither form can be read, the answer is DialUpOk with an empty address.
    return {DialUpOk, {}};
}

DialUpResult<QString> NetworkManagerDialUp::interfaceName(DialUpHandle handle)
{
    const QString path = pathOf(handle);
    if (path.isEmpty())
        return {DialUpInvalidHandle, {}};
    const DialUpResult<QVariantMap> properties = activeProperties(path);
    if (!properties.ok())
        return {properties.code, {}};
    // The first device with a non-empty IpInterface is used; devices whose read fails are skipped.
    for (const QString& device : objectPaths(properties.value.value(u"Devices"_s))) {
        QDBusMessage ask = QDBusMessage::createMethodCall(Service, device, PropertiesIface, u"Get"_s);
        ask << DeviceIface << u"IpInterface"_s;
        const QDBusMessage reply = m_bus.call(ask, QDBus::Block, m_timeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            continue;
        // Only the IP interface: a modem's Interface is its control port (ttyUSB0, cdc-wdm0)
        // and a PPPoE device's is the Ethernet card, whose counters hold all its traffic.
        const QString name =
            reply.arguments().constFirst().value<QDBusVariant>().variant().toString();
        if (!name.isEmpty())
            return {DialUpOk, name};
    }
    return {DialUpOk, {}}; // no IP interface yet
}

DialUpResult<DialUpHandle> NetworkManagerDialUp::dial(const QString& entry, const QString& userName,
                                                      const QString& password, DialUpProgress progress)
{
    // NetworkManager dials with the login saved in the profile (or asks its secret agent); a
    // password typed for this dial goes into the profile in memory only.
    const DialUpResult<Profile> found = profile(entry);
    if (!found.ok())
        return {found.code, 0};
    // An empty password leaves the profile's saved login in use for this dial.
    if (!password.isEmpty())
        updateLogin(found.value, u"UpdateUnsaved"_s, userName, password, false);
    QDBusMessage ask =
        QDBusMessage::createMethodCall(Service, ManagerPath, ManagerIface, u"ActivateConnection"_s);
    // Passing "/" for both the device and the specific object leaves the choice of device to
    // NetworkManager.
    ask << QVariant::fromValue(QDBusObjectPath(found.value.path))
        << QVariant::fromValue(QDBusObjectPath(u"/"_s))
        << QVariant::fromValue(QDBusObjectPath(u"/"_s));
    // Activation may need polkit authorization. The call blocks until it is answered or
    // m_timeoutMs passes.
    ask.setInteractiveAuthorizationAllowed(true);
    const QDBusMessage reply = m_bus.call(ask, QDBus::Block, m_timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {NetworkManagerErrorCode(reply.errorName()), 0};
    const QString active = objectPath(reply.arguments().constFirst());
    // The reply is the new active connection's path. handleOf gives it a new handle, or the
    // existing one when the path is already known.
    const DialUpHandle handle = handleOf(active);
    {
        const QMutexLocker lock(&m_mutex);
        // Without this, a reason left by an earlier connection at the same path would be read as
        // this dial's failure.
        m_activeReasons.remove(active);
        Dialling dialling;
        dialling.handle = handle;
        dialling.activePath = active;
        dialling.progress = std::move(progress);
        m_dialling.push_back(std::move(dialling));
    }
    // Progress is reported only from poll(), never from inside dial().
    m_poll->start();
    return {DialUpOk, handle};
}

void NetworkManagerDialUp::poll()
{
    // Works on a copy, so the blocking bus calls run without holding m_mutex. A dial hung up
    // meanwhile is still polled this tick, but its lastState update below finds no match.
    std::vector<Dialling> dialling;
    {
        const QMutexLocker lock(&m_mutex);
        dialling = m_dialling;
    }
    DialPollOutcome outcome;
    for (Dialling& d : dialling) {
        const DialUpResult<QVariantMap> properties = activeProperties(d.activePath);
        if (properties.code == 638)
            continue; // a slow answer: ask again on the next tick
        // Any other failed read, such as DialUpInvalidHandle for a vanished object, is treated as
        // the end of the dial.
        const qint32 state = properties.ok() ? stateOf(properties.value) : DialUpState::Disconnected;
        if (state == DialUpState::Disconnected) {
            quint32 deviceReason = 0;
            quint32 activeReason = 0;
            {
                const QMutexLocker lock(&m_mutex);
                activeReason = m_activeReasons.value(d.activePath);
                // A device without a recorded reason keeps the value found so far, so the last
                // listed device that has a reason wins. Both reasons stay 0 when nothing was
                // recorded.
                for (const QString& device : m_devicesOf.value(d.activePath))
                    deviceReason = m_deviceReasons.value(device, deviceReason);
            }
            // The failure is reported with the last state reached. A dial that never recorded a
            // state reports OpeningPort.
            const qint32 reached = d.lastState < 0 ? DialUpState::OpeningPort : d.lastState;
            // For example, device reason 23 gives DialUpLineBusy (676). With no device reason and
            // active reason 2, the code is 631.
            outcome.report(d.progress, d.handle, reached,
                           NetworkManagerFailureCode(deviceReason, activeReason));
            outcome.finish(d.handle);
            continue;
        }
        // A state is reported only when it changes, so repeated ticks in the same state stay
        // silent.
        if (state != d.lastState)
            outcome.report(d.progress, d.handle, state, DialUpOk);
        // Connected is reported once; the dial is then retired.
        if (state == DialUpState::Connected)
            outcome.finish(d.handle);
        // The copy is thrown away after this tick, so lastState is written into the queued dial
        // with the same handle, under the lock.
        const QMutexLocker lock(&m_mutex);
        for (Dialling& kept : m_dialling)
            if (kept.handle == d.handle)
                kept.lastState = state;
    }
    // Finished dials leave m_dialling under the lock, and the timer stops when the queue empties.
    // Callbacks run only after that, because one may call dial() or hangUp(), which take the lock
    // again.
    outcome.retire(m_dialling, m_mutex, *m_poll);
    outcome.fire();
}

DialUpCode NetworkManagerDialUp::hangUp(DialUpHandle handle)
{
    // The dial leaves the queue first, so no progress is reported for a connection that was hung
    // up, even when the bus call then fails.
    const QString path = pathOf(handle);
    {
        const QMutexLocker lock(&m_mutex);
        std::erase_if(m_dialling, [handle](const Dialling& d) { return d.handle == handle; });
    }
    // An unknown handle is treated as a connection that is already gone.
    if (path.isEmpty())
        return DialUpNoConnection;
    QDBusMessage ask = QDBusMessage::createMethodCall(Service, ManagerPath, ManagerIface,
                                                      u"DeactivateConnection"_s);
    ask << QVariant::fromValue(QDBusObjectPath(path));
    ask.setInteractiveAuthorizationAllowed(true);
    const QDBusMessage reply = m_bus.call(ask, QDBus::Block, m_timeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return DialUpOk;
    const DialUpCode code = NetworkManagerErrorCode(reply.errorName());
    // An unknown connection means it has already gone, so the error becomes DialUpNoConnection.
    return code == DialUpNoEntry ? DialUpNoConnection : code;
}

std::unique_ptr<DialUpService> CreateDefaultDialUpService(const QDBusConnection& bus)
{
    // Case and surrounding spaces are ignored, so " PPPD " selects pppd.
    const QString forced = qEnvironmentVariable("VESTREL_DIALUP").trimmed().toLower();
    if (forced == u"simulated"_s)
        return std::make_unique<SimulatedDialUp>();
    if (forced == u"networkmanager"_s)
        return std::make_unique<NetworkManagerDialUp>(bus);
    if (forced == u"pppd"_s)
        return std::make_unique<PppdDialUp>();
    if (forced == u"none"_s)
        return std::make_unique<NoDialUp>();
    if (!forced.isEmpty())
        qWarning("VESTREL_DIALUP: unknown backend \"%s\", choosing one by itself",
                 qPrintable(forced));
    // NetworkManager is chosen when its name is on the bus, else pppd when its peers directory
    // exists, else the backend without dial-up.
    if (HasDBusService(bus, Service))
        return std::make_unique<NetworkManagerDialUp>(bus);
    if (QFileInfo(PppdPaths().peersDir).isDir())
        return std::make_unique<PppdDialUp>();
    return std::make_unique<NoDialUp>();
}

} // namespace vestrel::platform
