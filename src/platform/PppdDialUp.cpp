/*
 * Drives dial-up links through pppd. The files of a peers directory are the entries, and the
 * program's own credentials live in a tab-separated, percent-encoded file. Each dial runs pppd
 * under a detached shell, which writes pids, a log and finally the exit status into a private work
 * directory. A link's state is read from those files, from the run directory's pid files, from
 * whether processes are alive, and from whether the interface exists and has an IPv4 address. Each
 * peer gets a handle on first use and keeps it. m_dialling lists the dials started here, guarded
 * by m_mutex, and the poll timer walks a copy of it to report progress and end finished dials.
 */
#include "PppdDialUp.h"

#include "DialPollOutcome.h"
#include "ProcessRunner.h"

#include "common/Clock.h"
#include "common/ProcessValues.h"
#include "common/Timer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <signal.h>

namespace vestrel::platform {

using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Strips one pair of matching quotes of either kind, so "my isp" becomes my isp. A lone quote or a
// mismatched pair is kept as it is.
QString unquoted(QString word)
{
    if (word.size() >= 2 && (word.front() == u'"' || word.front() == u'\'')
        && word.back() == word.front())
        word = word.mid(1, word.size() - 2);
    return word;
}

// Text without the lines that are comments (pppd options and chat files both use #).
QString withoutComments(const QString& text)
{
    QStringList kept;
    for (const QString& line : text.split(u'\n'))
        if (!line.trimmed().startsWith(u'#'))
            kept << line;
    return kept.join(u'\n');
}

// Editor and package-tool leftovers are hidden from the entry list, so a stale copy of a peer file
// is not offered as an entry.
bool isBackupName(const QString& name)
{
    return name.endsWith(u'~') || name.endsWith(u".dpkg-old"_s) || name.endsWith(u".dpkg-new"_s)
           || name.endsWith(u".dpkg-dist"_s) || name.endsWith(u".bak"_s);
}

// Signal 0 only probes whether the process exists. EPERM means it exists but belongs to another
// user, so it still counts as alive. Values outside pid_t's positive range are refused before the
// cast.
bool processAlive(qint64 pid)
{
    if (pid <= 0 || pid > 0x7fffffff)
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// The pids a dial's shell writes: pppd's, then its own.
struct DialPids {
    qint64 pppd = 0;
    qint64 shell = 0;
};

// The file holds "pppdpid shellpid" as the dial script's echo writes it. A missing or unreadable
// file gives zeros, which callers take as no pid yet.
DialPids dialPids(const QString& pidFile)
{
    const QList<QByteArray> words = readFile(pidFile).simplified().split(' ');
    DialPids pids;
    pids.pppd = words.value(0).toLongLong();
    pids.shell = words.value(1).toLongLong();
    return pids;
}

// The peer a pppd process was started for: the word after `call` in its command line.
QString calledPeer(const QString& procDir, qint64 pid)
{
    // cmdline separates the arguments with NUL bytes. The first must name a pppd binary, so a pid
    // reused by another program yields no peer.
    const QList<QByteArray> args =
        readFile(u"%1/%2/cmdline"_s.arg(procDir).arg(pid)).split('\0');
    if (args.isEmpty() || !QFileInfo(QString::fromLocal8Bit(args.constFirst())).fileName()
                               .startsWith(u"pppd"_s))
        return {};
    // The bound i + 1 < size stops a trailing "call" with no name from reading past the end.
    for (qsizetype i = 1; i + 1 < args.size(); ++i)
        if (args.at(i) == "call")
            return QString::fromLocal8Bit(args.at(i + 1));
    return {};
}

} // namespace

// Returns the first IPv4 address of the named interface. It is empty when the interface has none
// or the list cannot be read, and a list that was obtained is freed before returning.
QString InterfaceIPv4Address(const QString& interfaceName)
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return {};
    const QByteArray wanted = interfaceName.toLocal8Bit();
    QString result;
    for (const ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || !a->ifa_name
            || wanted != a->ifa_name)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        sockaddr_in address{};
        // The address is copied into a sockaddr_in rather than cast, so the read does not rely on
        // how ifa_addr is aligned.
        std::memcpy(&address, a->ifa_addr, sizeof address);
        if (inet_ntop(AF_INET, &address.sin_addr, text, sizeof text)) {
            result = QString::fromLatin1(text);
            break;
        }
    }
    freeifaddrs(list);
    return result;
}

// The last connect line wins. Its command is searched for chat's -f script file, with relative
// names resolved in peersDir, and for the -T number; without -f the command itself is searched, so
// an inline chat script counts too. The number is the first ATD command found, so ATDT0123,45
// gives 0123,45. A script that dials \T gives the -T value instead, and anything else is empty.
QString PppdPeerNumber(const QString& peerFileText, const QString& peersDir)
{
    QString command;
    for (const QString& raw : withoutComments(peerFileText).split(u'\n')) {
        const QString line = raw.trimmed();
        // The space check after "connect" keeps longer option names that begin with connect from
        // matching.
        if (line.startsWith(u"connect"_s) && line.size() > 7 && line.at(7).isSpace())
            command = unquoted(line.mid(7).trimmed());
    }
    if (command.isEmpty())
        return {};
    QString script = command;
    QString telephone; // chat's -T value, dialled where the script says \T
    const QStringList words = command.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
        if (words.at(i) == u"-f"_s) {
            const QString name = unquoted(words.at(i + 1));
            script = withoutComments(QString::fromLocal8Bit(
                readFile(QDir::isAbsolutePath(name) ? name : QDir(peersDir).filePath(name))));
        } else if (words.at(i) == u"-T"_s) {
            telephone = unquoted(words.at(i + 1));
        }
    }
    // The first digit may be +, * or # but not a comma; later characters may be commas, which are
    // dial pauses.
    static const QRegularExpression dial(u"ATD[TP]?([0-9*#+][0-9*#,]*)"_s,
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = dial.match(script);
    if (match.hasMatch())
        return match.captured(1);
    if (script.contains(u"\\T"_s))
        return telephone;
    return {};
}

// pppd's exit statuses for a dial that did not connect, mapped onto the program's dial-up codes.
//
//  status                                        code
//   0 ended normally, 12 idle, 13 connect time,   668 the connection was ended
//     14 callback, 20 traffic limit
//   1 fatal error, 9 tty set-up failed,           651 the modem reported an error
//     17 loopback, 18 init script failed
//   2 options error, 3 not root, 4 no kernel      633 the port is in use or not configured
//     support, 7 opening the serial port failed
//   5 stopped by a signal (a hang-up)             631 disconnected by the user
//   6 the serial port is locked                   602 the port is already open
//   8 connect script failed                       678 no answer; 676 line busy when the log
//                                                     says BUSY; 680 no dial tone when it says
//                                                     NO DIALTONE
//  10 PPP negotiation failed, 15 peer dead        718 no valid answer from the remote PPP
//  11 peer refused to authenticate,               691 authentication failed
//     19 authentication to the peer failed,
//     21 caller number check failed
//  16 the modem hung up                           628 the port was disconnected
//  anything else                                  635 unknown error
DialUpCode PppdExitCode(int exitStatus, const QByteArray& log)
{
    switch (exitStatus) {
    case 0: case 12: case 13: case 14: case 20: return DialUpNoConnection;
    case 1: case 9: case 17: case 18: return 651;
    case 2: case 3: case 4: case 7: return 633;
    case 5: return 631;
    case 6: return 602;
    // Exit 8 alone cannot tell a busy line from no answer, so the modem's reply in the log
    // decides, with BUSY checked first.
    case 8:
        if (log.contains("BUSY"))
            return DialUpLineBusy;
        if (log.contains("NO DIALTONE") || log.contains("NO DIAL TONE"))
            return 680;
        return DialUpNoAnswer;
    case 10: case 15: return 718;
    case 11: case 19: case 21: return DialUpAuthenticationFailed;
    case 16: return 628;
    default: return 635;
    }
}

// As with connect, the last user line counts, and the space check keeps longer option names from
// matching.
QString PppdPeerUser(const QString& peerFileText)
{
    QString user;
    for (const QString& raw : withoutComments(peerFileText).split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith(u"user"_s) && line.size() > 4 && line.at(4).isSpace())
            user = unquoted(line.mid(4).trimmed());
    }
    return user;
}

// A null runner falls back to the system's. poll is the timer's handler, and only dial starts the
// timer.
PppdDialUp::PppdDialUp(PppdPaths paths, InterfaceAddressLookup address, int pollMs,
                       int dialTimeoutMs, std::shared_ptr<ProcessRunner> runner)
    : m_paths(std::move(paths)), m_address(std::move(address)), m_dialTimeoutMs(dialTimeoutMs),
      m_runner(runner ? std::move(runner) : ProcessRunner::system()),
      m_poll(std::make_unique<Timer>(nullptr, u"PppdDialUp"_s, pollMs))
{
    connect(m_poll.get(), &Timer::timeout, this, &PppdDialUp::poll);
}

PppdDialUp::~PppdDialUp() = default;

// A missing peers directory makes every call that goes through this list report DialUpUnavailable.
DialUpResult<QStringList> PppdDialUp::entries()
{
    const QDir dir(m_paths.peersDir);
    if (!dir.exists())
        return {DialUpUnavailable, {}};
    QStringList names;
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
        if (!isBackupName(name))
            names << name;
    return {DialUpOk, names};
}

QString PppdDialUp::secretsFile() const
{
    return m_paths.secretsFile.isEmpty() ? DataDirectory() + u"PppSecrets.txt"_s
                                         : m_paths.secretsFile;
}

// Without a configured directory it uses the runtime location, or the temp directory when there is
// none.
QString PppdDialUp::workDir() const
{
    if (!m_paths.workDir.isEmpty())
        return m_paths.workDir;
    QString base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    return base + u"/vestrel-ppp"_s;
}

// One line an entry: entry, user and password, each percent-encoded, separated by tabs.
QMap<QString, PppdDialUp::Secret> PppdDialUp::readSecrets() const
{
    // Lines that do not split into exactly three fields are skipped, and a later line for the same
    // entry replaces an earlier one. A missing file gives an empty map.
    QMap<QString, Secret> secrets;
    for (const QByteArray& line : readFile(secretsFile()).split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != 3)
            continue;
        secrets.insert(QString::fromUtf8(QByteArray::fromPercentEncoding(fields[0])),
                       {QString::fromUtf8(QByteArray::fromPercentEncoding(fields[1])),
                        QString::fromUtf8(QByteArray::fromPercentEncoding(fields[2]))});
    }
    return secrets;
}

bool PppdDialUp::writeSecrets(const QMap<QString, Secret>& secrets) const
{
    // Percent-encoding keeps tabs and newlines inside a name or password from breaking the
    // three-field lines readSecrets expects.
    QByteArray text;
    for (auto it = secrets.cbegin(); it != secrets.cend(); ++it)
        text += it.key().toUtf8().toPercentEncoding() + '\t'
                + it->userName.toUtf8().toPercentEncoding() + '\t'
                + it->password.toUtf8().toPercentEncoding() + '\n';
    // QSaveFile replaces the old file only on commit, so a failed write leaves the previous
    // secrets in place. Permissions are narrowed to the owner before any text is written.
    QSaveFile file(secretsFile());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(text);
    return file.commit();
}

// Only reports whether some line names this user as client and has at least one more word; the
// secret itself is never taken.
bool PppdDialUp::systemSecretsHold(const QString& userName) const
{
    if (userName.isEmpty())
        return false;
    // "client server secret [addresses]": the client is the user name, quoted or not.
    static const QRegularExpression words(u"\"([^\"]*)\"|(\\S+)"_s);
    for (const QString& path : m_paths.systemSecrets) {
        for (const QString& raw : withoutComments(QString::fromUtf8(readFile(path))).split(u'\n')) {
            QRegularExpressionMatchIterator it = words.globalMatch(raw);
            if (!it.hasNext())
                continue;
            const QRegularExpressionMatch first = it.next();
            // Group 1 is a quoted client, group 2 a bare word.
            const QString client = first.hasCaptured(1) ? first.captured(1) : first.captured(2);
            if (client == userName && it.hasNext())
                return true;
        }
    }
    return false;
}

QString PppdDialUp::peerUser(const QString& entry) const
{
    return PppdPeerUser(QString::fromLocal8Bit(readFile(QDir(m_paths.peersDir).filePath(entry))));
}

// The user comes from the peer file unless the program's own secret names one. Any own secret sets
// hasPassword, even one with an empty password.
DialUpResult<DialUpCredentials> PppdDialUp::entryCredentials(const QString& entry)
{
    const DialUpResult<QStringList> all = entries();
    if (!all.ok())
        return {all.code, {}};
    if (!all.value.contains(entry))
        return {DialUpNoEntry, {}};
    DialUpCredentials credentials;
    credentials.userName = peerUser(entry);
    const QMap<QString, Secret> own = readSecrets();
    if (const auto it = own.constFind(entry); it != own.cend()) {
        if (!it->userName.isEmpty())
            credentials.userName = it->userName;
        credentials.password = it->password;
        credentials.hasPassword = true;
    } else {
        // pppd finds it there itself; the program never sees it.
        credentials.hasPassword = systemSecretsHold(credentials.userName);
    }
    return {DialUpOk, credentials};
}

DialUpCode PppdDialUp::setEntryCredentials(const QString& entry, const QString& userName,
                                           const QString& password, bool removePassword)
{
    const DialUpResult<QStringList> all = entries();
    if (!all.ok())
        return all.code;
    if (!all.value.contains(entry))
        return DialUpNoEntry;
    QMap<QString, Secret> secrets = readSecrets();
    if (removePassword) {
        // Removing a secret that is not there succeeds without touching the file.
        if (!secrets.contains(entry))
            return DialUpOk;
        secrets.remove(entry);
    } else {
        // Insert replaces any earlier secret for the entry, including its user name, even an empty
        // one.
        secrets.insert(entry, {userName, password});
    }
    return writeSecrets(secrets) ? DialUpOk : DialUpAccessDenied;
}

DialUpResult<DialUpEntryProperties> PppdDialUp::entryProperties(const QString& entry)
{
    const DialUpResult<QStringList> all = entries();
    if (!all.ok())
        return {all.code, {}};
    if (!all.value.contains(entry))
        return {DialUpNoEntry, {}};
    DialUpEntryProperties properties;
    // A peer file only root may read (often so) tells no number; the entry is still there.
    properties.localPhoneNumber = PppdPeerNumber(
        QString::fromLocal8Bit(readFile(QDir(m_paths.peersDir).filePath(entry))),
        m_paths.peersDir);
    return {DialUpOk, properties};
}

QMap<QString, PppdDialUp::Link> PppdDialUp::links()
{
    QMap<QString, Link> result;
    const DialUpResult<QStringList> peers = entries();
    if (!peers.ok())
        return result;
    static const QRegularExpression unitName(u"^ppp[0-9]+$"_s);
    const QDir run(m_paths.runDir);
    for (const QString& file : run.entryList({u"*.pid"_s}, QDir::Files)) {
        const QString base = file.chopped(4);
        const QList<QByteArray> lines = readFile(run.filePath(file)).split('\n');
        bool numeric = false;
        const qint64 pid = lines.value(0).trimmed().toLongLong(&numeric);
        if (!numeric)
            continue;
        QString peer;
        QString interfaceName = QString::fromLocal8Bit(lines.value(1).trimmed());
        if (unitName.match(base).hasMatch()) {
            peer = calledPeer(m_paths.procDir, pid);
            if (interfaceName.isEmpty())
                interfaceName = base;
        } else if (base.startsWith(u"ppp-"_s) && peers.value.contains(base.mid(4))) {
            peer = base.mid(4);
        } else if (peers.value.contains(base)) {
            peer = base;
        }
        // Peers that are not entries are dropped, such as a pppN file whose pid now runs another
        // program.
        if (peer.isEmpty() || !peers.value.contains(peer))
            continue;
        Link& link = result[peer];
        const bool alive = processAlive(pid);
        link.alive = link.alive || alive;
        if (alive && link.interfaceName.isEmpty())
            link.interfaceName = interfaceName;
    }
    return result;
}

// -1 means no live pppd for the peer; a live one is at least ConnectingDevice.
qint32 PppdDialUp::stateOf(const Link& link) const
{
    return link.alive ? interfaceState(link.interfaceName) : -1;
}

qint32 PppdDialUp::interfaceState(const QString& interfaceName) const
{
    // A name holding "/" is refused so the check cannot reach outside netDir. Without an address
    // lookup the state never goes past Authenticating.
    if (interfaceName.isEmpty() || interfaceName.contains(u'/')
        || !QFileInfo::exists(QDir(m_paths.netDir).filePath(interfaceName)))
        return DialUpState::ConnectingDevice; // the modem is dialling
    if (!m_address || m_address(interfaceName).isEmpty())
        return DialUpState::Authenticating; // the link is up, PPP is negotiating
    return DialUpState::Connected;
}

std::optional<PppdDialUp::Dialling> PppdDialUp::dialling(DialUpHandle handle) const
{
    // Returns a copy, so the caller may use it after the lock is released.
    const QMutexLocker lock(&m_mutex);
    for (const Dialling& d : m_dialling)
        if (d.handle == handle)
            return d;
    return std::nullopt;
}

PppdDialUp::DialSeen PppdDialUp::seen(const Dialling& d) const
{
    // The exit status is read before the log: once it is written, the log is complete.
    const auto ended = [&d]() -> std::optional<DialUpCode> {
        bool numeric = false;
        const int code = readFile(d.statusFile).trimmed().toInt(&numeric);
        if (!numeric)
            return std::nullopt;
        return PppdExitCode(code, readFile(d.logFile));
    };
    DialSeen result;
    result.ended = ended();
    if (result.ended)
        return result;
    static const QRegularExpression usingInterface(u"Using interface (\\S+)"_s);
    const QRegularExpressionMatch named = usingInterface.match(QString::fromLocal8Bit(readFile(d.logFile)));
    if (named.hasMatch())
        result.interfaceName = named.captured(1);
    const DialPids pids = dialPids(d.pidFile);
    if (pids.pppd > 0 && !processAlive(pids.pppd)) {
        // pppd is gone and its shell is about to write the exit status: the dial keeps its
        // state until then, so a busy line or a refused login is not taken for no answer.
        if (processAlive(pids.shell)) {
            // A dial that never reported a state shows OpeningPort.
            result.state = d.lastState < 0 ? DialUpState::OpeningPort : d.lastState;
            return result;
        }
        // The shell may have written it since the first look; else pppd went without a word.
        result.ended = ended().value_or(DialUpNoAnswer);
        return result;
    }
    // No pppd pid yet means the shell has not written the pid file, so the port is still being
    // opened.
    result.state = pids.pppd > 0 ? interfaceState(result.interfaceName) : DialUpState::OpeningPort;
    return result;
}

// A peer keeps the handle from its first lookup, so handles grow in the order peers are first
// seen.
DialUpHandle PppdDialUp::handleOf(const QString& peer)
{
    const QMutexLocker lock(&m_mutex);
    auto it = m_handles.constFind(peer);
    if (it == m_handles.cend())
        it = m_handles.insert(peer, m_nextHandle++);
    return *it;
}

QString PppdDialUp::peerOf(DialUpHandle handle) const
{
    // A linear search; an unknown handle gives an empty name, which callers report as
    // DialUpInvalidHandle.
    const QMutexLocker lock(&m_mutex);
    for (auto it = m_handles.cbegin(); it != m_handles.cend(); ++it)
        if (*it == handle)
            return it.key();
    return {};
}

bool PppdDialUp::isDialling(DialUpHandle handle) const
{
    // A dial that already connected no longer counts here; dial still refuses such a peer through
    // its live link.
    const QMutexLocker lock(&m_mutex);
    return std::any_of(m_dialling.begin(), m_dialling.end(), [handle](const Dialling& d) {
        return d.handle == handle && !d.connected;
    });
}

bool PppdDialUp::run(const QString& program, const QString& peer) const
{
    return m_runner->startDetached(program, {peer});
}

// Lists the live links first, then this object's dials that have not ended and are not already
// listed. seen runs on a copy outside the lock because it reads files.
DialUpResult<std::vector<DialUpConnection>> PppdDialUp::connections()
{
    const DialUpResult<QStringList> peers = entries();
    if (!peers.ok())
        return {peers.code, {}};
    std::vector<DialUpConnection> result;
    const QMap<QString, Link> all = links();
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        if (stateOf(*it) >= 0)
            result.push_back({handleOf(it.key()), it.key()});
    // A dial of ours is a connection from its start, before pppd writes any pid file.
    std::vector<Dialling> own;
    {
        const QMutexLocker lock(&m_mutex);
        own = m_dialling;
    }
    for (const Dialling& d : own)
        if (std::none_of(result.begin(), result.end(),
                         [&d](const DialUpConnection& c) { return c.handle == d.handle; })
            && !seen(d).ended)
            result.push_back({d.handle, d.peer});
    // Oldest first: the handles grow as the connections are first seen.
    std::sort(result.begin(), result.end(),
              [](const DialUpConnection& a, const DialUpConnection& b) {
                  return a.handle < b.handle;
              });
    return {DialUpOk, std::move(result)};
}

// A running dial of this object answers from its own files. Otherwise, or once it has ended, the
// peer's live link decides, and a peer with neither is DialUpInvalidHandle.
DialUpResult<qint32> PppdDialUp::connectionState(DialUpHandle handle)
{
    const QString peer = peerOf(handle);
    if (peer.isEmpty())
        return {DialUpInvalidHandle, {}};
    if (const std::optional<Dialling> d = dialling(handle)) {
        const DialSeen now = seen(*d);
        if (!now.ended)
            return {DialUpOk, now.state};
    }
    const qint32 state = stateOf(links().value(peer));
    if (state >= 0)
        return {DialUpOk, state};
    return {DialUpInvalidHandle, {}};
}

DialUpResult<QString> PppdDialUp::ipAddress(DialUpHandle handle)
{
    const QString peer = peerOf(handle);
    if (peer.isEmpty())
        return {DialUpInvalidHandle, {}};
    const Link link = links().value(peer);
    if (stateOf(link) < 0)
        return {DialUpInvalidHandle, {}};
    // m_address is reached only when stateOf says Connected, which interfaceState gives only with
    // a lookup present.
    if (stateOf(link) != DialUpState::Connected)
        return {DialUpOk, {}}; // no address yet
    return {DialUpOk, m_address(link.interfaceName)};
}

DialUpResult<QString> PppdDialUp::interfaceName(DialUpHandle handle)
{
    const QString peer = peerOf(handle);
    if (peer.isEmpty())
        return {DialUpInvalidHandle, {}};
    const Link link = links().value(peer);
    if (stateOf(link) < 0)
        return {DialUpInvalidHandle, {}};
    // From the pid file; a name that is no interface name is none.
    return {DialUpOk, link.interfaceName.contains(u'/') ? QString() : link.interfaceName};
}

bool PppdDialUp::startPppd(Dialling& d, const QString& userName, const QString& password)
{
    // The file names join the percent-encoded peer, the handle and the current tick, so dials
    // never share files. Stale files of the same names are removed first. A given password wins;
    // otherwise the program's own secret supplies it, with its user name only when none was given.
    const QString dir = workDir();
    if (!QDir().mkpath(dir))
        return false;
    QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                   | QFileDevice::ExeOwner);
    const QString base = QDir(dir).filePath(QString::fromLatin1(d.peer.toUtf8().toPercentEncoding())
                                            + u'-' + QString::number(d.handle) + u'-'
                                            + QString::number(Clock::instance().tickMs()));
    d.logFile = base + u".log"_s;
    d.statusFile = base + u".status"_s;
    d.pidFile = base + u".pid"_s;
    removeFiles(d);
    QString user = userName;
    QString secret = password;
    if (secret.isEmpty()) {
        const QMap<QString, Secret> own = readSecrets();
        if (const auto it = own.constFind(d.peer); it != own.cend()) {
            secret = it->password;
            if (user.isEmpty())
                user = it->userName;
        }
    }
    if (!secret.isEmpty()) {
        // The password never appears on a command line: pppd reads it from a file only the
        // user may read, removed once the dial is over.
        d.optionsFile = base + u".options"_s;
        QFile options(d.optionsFile);
        // NewOnly fails if the file already exists, so the options only go into a file created
        // here.
        if (!options.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return false;
        options.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const auto quoted = [](const QString& text) -> QString {
            // Backslashes are doubled before quotes are escaped, so the backslash added for a
            // quote is not doubled again: a"b becomes "a\"b".
            return u'"' + QString(text).replace(u"\\"_s, u"\\\\"_s).replace(u"\""_s, u"\\\""_s) + u'"';
        };
        QByteArray text;
        if (!user.isEmpty())
            text += "user " + quoted(user).toUtf8() + '\n';
        text += "password " + quoted(secret).toUtf8() + '\n';
        if (options.write(text) != text.size())
            return false;
    }
    // The shell outlives the program, so the status is kept even for a dial left running.
    static const QString script =
        u"\"$1\" call \"$2\" nodetach logfd 2 ${6:+file} ${6:+\"$6\"} 2>\"$3\" </dev/null >/dev/null & "
        u"echo \"$! $$\" > \"$5\"; wait $!; code=$?; "
        u"[ -n \"$6\" ] && rm -f \"$6\"; echo $code > \"$4\""_s;
    // The positional arguments are $0 the shell's name, $1 pppd, $2 the peer, $3 the log, $4 the
    // status file, $5 the pid file and $6 the options file. $6 is empty without a password, and
    // then ${6:+...} adds no file option. The status is written only after wait returns, which is
    // why seen reads it first.
    return m_runner->startDetached(m_paths.shell, {u"-c"_s, script, u"vestrel-pppd"_s, m_paths.pppd, d.peer,
                                                   d.logFile, d.statusFile, d.pidFile, d.optionsFile});
}

void PppdDialUp::removeFiles(const Dialling& d)
{
    // Empty paths are skipped, so a dial whose files were never named removes nothing.
    for (const QString& file : {d.logFile, d.statusFile, d.pidFile, d.optionsFile})
        if (!file.isEmpty())
            QFile::remove(file);
}

void PppdDialUp::stop(const Dialling& d) const
{
    // A live pppd gets SIGTERM. When its pid is unknown or gone, poff is asked to stop the peer by
    // name.
    const qint64 pid = dialPids(d.pidFile).pppd;
    if (processAlive(pid))
        ::kill(static_cast<pid_t>(pid), SIGTERM);
    else
        run(m_paths.poff, d.peer);
}

DialUpResult<DialUpHandle> PppdDialUp::dial(const QString& entry, const QString& userName,
                                            const QString& password, DialUpProgress progress)
{
    // A peer already being dialled or with a live link is refused with 602. The deadline counts
    // from now by the configured time-out. A failed start removes any files made, and the dial is
    // listed only once its shell has started.
    const DialUpResult<QStringList> peers = entries();
    if (!peers.ok())
        return {peers.code, 0};
    if (!peers.value.contains(entry))
        return {DialUpNoEntry, 0};
    const DialUpHandle handle = handleOf(entry);
    if (isDialling(handle) || stateOf(links().value(entry)) >= 0)
        return {602, 0}; // already being dialled or connected
    Dialling dialling;
    dialling.handle = handle;
    dialling.peer = entry;
    dialling.progress = std::move(progress);
    dialling.deadline = Clock::instance().tickMs() + m_dialTimeoutMs;
    if (!startPppd(dialling, userName, password)) {
        removeFiles(dialling);
        return {DialUpUnavailable, 0};
    }
    {
        const QMutexLocker lock(&m_mutex);
        m_dialling.push_back(std::move(dialling));
    }
    m_poll->start();
    return {DialUpOk, handle};
}

void PppdDialUp::poll()
{
    // poll works on a copy so files are read without the lock. Changes go back to m_dialling under
    // the lock, matched by handle, so a dial hangUp removed meanwhile is not updated.
    std::vector<Dialling> dialling;
    {
        const QMutexLocker lock(&m_mutex);
        dialling = m_dialling;
    }
    const qint64 now = Clock::instance().tickMs();
    DialPollOutcome outcome;
    for (Dialling& d : dialling) {
        const DialSeen seenNow = seen(d);
        // A connected dial only waits for its end and reports nothing more; its files are removed
        // then.
        if (d.connected) {
            if (seenNow.ended) {
                outcome.finish(d.handle);
                removeFiles(d);
            }
            continue;
        }
        // An ending is reported against the last state reached, or OpeningPort if none was
        // reached.
        const qint32 reached = d.lastState < 0 ? DialUpState::OpeningPort : d.lastState;
        if (seenNow.ended) {
            outcome.report(d.progress, d.handle, reached, *seenNow.ended);
            outcome.finish(d.handle);
            removeFiles(d);
            continue;
        }
        // A connected dial is never timed out. Here only the options file is removed, since the
        // shell will still write the status file.
        if (seenNow.state != DialUpState::Connected && now >= d.deadline) {
            // The line never came up in time: the attempt is stopped.
            stop(d);
            if (!d.optionsFile.isEmpty())
                QFile::remove(d.optionsFile);
            outcome.report(d.progress, d.handle, reached, DialUpNoAnswer);
            outcome.finish(d.handle);
            continue;
        }
        // Progress is reported only when the state changes.
        if (seenNow.state != d.lastState)
            outcome.report(d.progress, d.handle, seenNow.state, DialUpOk);
        const bool connected = seenNow.state == DialUpState::Connected;
        // pppd has long read its options: the password goes.
        if (connected && !d.optionsFile.isEmpty())
            QFile::remove(d.optionsFile);
        const QMutexLocker lock(&m_mutex);
        for (Dialling& kept : m_dialling) {
            if (kept.handle == d.handle) {
                kept.lastState = seenNow.state;
                kept.connected = connected;
            }
        }
    }
    outcome.retire(m_dialling, m_mutex, *m_poll);
    outcome.fire();
}

DialUpCode PppdDialUp::hangUp(DialUpHandle handle)
{
    // An own dial leaves the list, and the timer stops when no dial remains, before the dial is
    // stopped, so later polls no longer see it or report its ending. A link not started here is
    // taken down by poff, and a peer without a live link is DialUpNoConnection.
    const QString peer = peerOf(handle);
    const std::optional<Dialling> own = dialling(handle);
    {
        const QMutexLocker lock(&m_mutex);
        std::erase_if(m_dialling, [handle](const Dialling& d) { return d.handle == handle; });
        if (m_dialling.empty())
            m_poll->stop();
    }
    if (own) {
        stop(*own);
        if (!own->optionsFile.isEmpty())
            QFile::remove(own->optionsFile);
        return DialUpOk;
    }
    if (peer.isEmpty() || stateOf(links().value(peer)) < 0)
        return DialUpNoConnection;
    return run(m_paths.poff, peer) ? DialUpOk : DialUpUnavailable;
}

} // namespace vestrel::platform
