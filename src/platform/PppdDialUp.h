#pragma once

#include "DialUpService.h"

#include <QMap>
#include <QMutex>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

namespace vestrel {
class Timer;
}

namespace vestrel::platform {

// Where the pppd backend looks and what it runs; tests point these at a temporary folder and at
// small scripts of their own.
struct PppdPaths {
    QString peersDir = QStringLiteral("/etc/ppp/peers");
    // pppd's pid files: pppN.pid (pid, then the interface on the second line when pppd wrote it),
    // and ppp-NAME.pid or NAME.pid when it was started with `linkname NAME`.
    QString runDir = QStringLiteral("/run");
    QString netDir = QStringLiteral("/sys/class/net");
    // Where the command line of a pid is read, to tell which peer a pppN.pid belongs to.
    QString procDir = QStringLiteral("/proc");
    // A dial runs `pppd call PEER nodetach` under a small shell that keeps its exit status.
    QString pppd = QStringLiteral("pppd");
    QString poff = QStringLiteral("poff");
    QString shell = QStringLiteral("/bin/sh");
    // The system's secrets, read (when readable) to tell whether a peer's user has a password.
    QStringList systemSecrets = {QStringLiteral("/etc/ppp/pap-secrets"),
                                 QStringLiteral("/etc/ppp/chap-secrets")};
    // The program's own passwords (mode 0600); empty: "PppSecrets.txt" in the data directory.
    QString secretsFile;
    // The dials' private files (log, exit status, options with a password; the folder is 0700);
    // empty: "vestrel-ppp" in the user's runtime folder.
    QString workDir;
};

// The dial-up code for the exit status of a pppd that ended before it connected; `log` is what
// pppd and its connect script wrote (BUSY there tells a busy line). See the table in the source.
DialUpCode PppdExitCode(int exitStatus, const QByteArray& log);

// The user name a peer file gives with its `user` option; empty when it has none.
QString PppdPeerUser(const QString& peerFileText);

// The IPv4 address of an interface as dotted text; empty when it has none.
using InterfaceAddressLookup = std::function<QString(const QString& interfaceName)>;
// The machine's own answer, from getifaddrs().
QString InterfaceIPv4Address(const QString& interfaceName);

// The number a peer dials: from the chat script its `connect` line runs, either the chat file it
// names with -f (a relative name counts from `peersDir`) or the inline script, the digits after
// ATD / ATDT / ATDP (or the -T number where the script dials \T). Empty when it names none.
QString PppdPeerNumber(const QString& peerFileText, const QString& peersDir);

// Dial-up through pppd, for machines without NetworkManager. The entries are the peer files; a
// connection is a peer whose pppd is alive: dialling while it has no ppp interface,
// authenticating while the interface has no address, connected once it has one. Dialling runs
// pppd for the peer and follows it on the Clock until it connects, ends (its exit status gives
// the code) or `dialTimeoutMs` pass (then DialUpNoAnswer, and the attempt is stopped); hanging
// up stops it. A password counts as stored when the program's secrets file holds one for the
// entry or a readable system secrets file holds the peer's user; a password given to dial()
// reaches pppd through a private options file that is removed when the dial is over.
class ProcessRunner;

class PppdDialUp final : public QObject, public DialUpService {
    Q_OBJECT
public:
    // `runner` starts pppd's shell and poff (the system's when none).
    explicit PppdDialUp(PppdPaths paths = PppdPaths(),
                        InterfaceAddressLookup address = InterfaceIPv4Address, int pollMs = 500,
                        int dialTimeoutMs = 60'000, std::shared_ptr<ProcessRunner> runner = {});
    ~PppdDialUp() override;

    DialUpResult<QStringList> entries() override;
    DialUpResult<DialUpCredentials> entryCredentials(const QString& entry) override;
    DialUpCode setEntryCredentials(const QString& entry, const QString& userName,
                                   const QString& password, bool removePassword) override;
    DialUpResult<DialUpEntryProperties> entryProperties(const QString& entry) override;
    DialUpResult<std::vector<DialUpConnection>> connections() override;
    DialUpResult<qint32> connectionState(DialUpHandle handle) override;
    DialUpResult<QString> ipAddress(DialUpHandle handle) override;
    DialUpResult<QString> interfaceName(DialUpHandle handle) override;
    DialUpResult<DialUpHandle> dial(const QString& entry, const QString& userName,
                                    const QString& password, DialUpProgress progress) override;
    DialUpCode hangUp(DialUpHandle handle) override;

private:
    // What the run folder says of one peer.
    struct Link {
        bool alive = false;
        QString interfaceName;
    };
    struct Dialling {
        DialUpHandle handle = 0;
        QString peer;
        DialUpProgress progress;
        qint64 deadline = 0;
        qint32 lastState = -1;
        // Connected: no more progress, followed until pppd ends.
        bool connected = false;
        // The dial's files: pppd's log, its exit status, its pid and the private options.
        QString logFile;
        QString statusFile;
        QString pidFile;
        QString optionsFile;
    };
    struct Secret {
        QString userName;
        QString password;
    };

    QMap<QString, Link> links();
    // Connected, Authenticating, ConnectingDevice, or -1 when the peer has no live pppd.
    qint32 stateOf(const Link& link) const;
    qint32 interfaceState(const QString& interfaceName) const;
    // Where a dial of ours has come: its state, or the code it ended with.
    struct DialSeen {
        qint32 state = -1;
        std::optional<DialUpCode> ended;
        QString interfaceName;
    };
    DialSeen seen(const Dialling& d) const;
    std::optional<Dialling> dialling(DialUpHandle handle) const;
    QString secretsFile() const;
    QString workDir() const;
    QMap<QString, Secret> readSecrets() const;
    bool writeSecrets(const QMap<QString, Secret>& secrets) const;
    bool systemSecretsHold(const QString& userName) const;
    QString peerUser(const QString& entry) const;
    // Starts pppd for a dial; false when it cannot be started.
    bool startPppd(Dialling& d, const QString& userName, const QString& password);
    static void removeFiles(const Dialling& d);
    DialUpHandle handleOf(const QString& peer);
    QString peerOf(DialUpHandle handle) const;
    bool isDialling(DialUpHandle handle) const;
    bool run(const QString& program, const QString& peer) const;
    void stop(const Dialling& d) const;
    void poll();

    PppdPaths m_paths;
    InterfaceAddressLookup m_address;
    int m_dialTimeoutMs;
    std::shared_ptr<ProcessRunner> m_runner;
    mutable QMutex m_mutex;
    QMap<QString, DialUpHandle> m_handles;
    DialUpHandle m_nextHandle = 1;
    std::vector<Dialling> m_dialling;
    std::unique_ptr<Timer> m_poll;
};

} // namespace vestrel::platform
