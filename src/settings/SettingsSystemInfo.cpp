#include "SettingsSystemInfo.h"

#include "common/ProcessValues.h"
#include "common/SystemInfo.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

QString orUnknown(const QString& version)
{
    // Whitespace-only input counts as blank, and the trimmed value is returned so that surrounding
    // whitespace, such as a trailing newline, never reaches the line.
    return version.trimmed().isEmpty() ? u"???"_s : version.trimmed();
}

QString busVersion(const QString& service, const QString& path)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return {};
    // The service name is also used as the interface name, so "Version" is read from that
    // interface on the given object path.
    QDBusInterface object(service, path, service, bus);
    // The 2000 ms limit bounds how long one silent service can hold the caller; GatherSystemInfo
    // asks two services one after the other.
    object.setTimeout(2000);
    return object.isValid() ? object.property("Version").toString() : QString();
}

QString pppdVersion()
{
    QString program = QStandardPaths::findExecutable(u"pppd"_s);
    // Falls back to the sbin directories, which may not be on the user's PATH.
    if (program.isEmpty())
        program = QStandardPaths::findExecutable(u"pppd"_s, {u"/usr/sbin"_s, u"/sbin"_s});
    if (program.isEmpty())
        return {};
    QProcess process;
    // Merging the channels lets the pattern below find the version whether pppd prints it on
    // stdout or stderr.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, {u"--version"_s});
    // If pppd has not finished within 3 s, it is killed and given up to 1 s to exit, and the
    // version is left empty.
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    const QString output = QString::fromLocal8Bit(process.readAll());
    // Takes the first number after "version", for example "pppd version 2.4.9" gives "2.4.9"; the
    // capture must begin with a digit.
    const QRegularExpressionMatch match = QRegularExpression(u"version\\s+([0-9][0-9.]*)"_s).match(output);
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

QString SystemInfoText(const SystemInfoParts& p)
{
    const QStringList lines = {
        u"Vestrel: "_s + orUnknown(p.Program),
        u"Sistema Operativo: "_s + orUnknown(p.OperatingSystem),
        p.LineDevice.isEmpty() ? u"Monitoraggio TAPI: [disabilitato]"_s : u"Monitoraggio TAPI: "_s + p.LineDevice,
        u"Qt: "_s + orUnknown(p.Qt),
        u"NetworkManager: "_s + orUnknown(p.NetworkManager),
        u"pppd: "_s + orUnknown(p.Pppd),
        u"ModemManager: "_s + orUnknown(p.ModemManager),
    };
    return lines.join(u"\r\n"_s);
}

SystemInfoParts GatherSystemInfo(const QString& lineDevice)
{
    SystemInfoParts p;
    p.Program = ProgramVersion();
    p.OperatingSystem = OSDescription();
    p.LineDevice = lineDevice;
    p.Qt = QString::fromLatin1(qVersion());
    p.NetworkManager = busVersion(u"org.freedesktop.NetworkManager"_s, u"/org/freedesktop/NetworkManager"_s);
    p.Pppd = pppdVersion();
    p.ModemManager = busVersion(u"org.freedesktop.ModemManager1"_s, u"/org/freedesktop/ModemManager1"_s);
    return p;
}

QString ProcessSystemInfo(const std::function<SystemInfoParts()>& gather)
{
    // The function-level statics mean the first call's gather result is kept for the whole
    // process; `gather` passed on any later call is never invoked.
    static QString text;
    static bool built = false;
    if (!built) {
        text = SystemInfoText(gather());
        built = true;
    }
    return text;
}

QString SystemInfoCopiedText(const QString& info)
{
    // The sentence around the report is separated by bare CR, while the report's own lines use CR
    // LF.
    return u"Le informazioni di sistema rilevate da Vestrel\r\r"_s + info +
           u"\r\rsono state copiate negli appunti!\r[praticamente con CTRL+V le copi dove ti pare]"_s;
}

} // namespace vestrel
