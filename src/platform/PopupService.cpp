/*
 * Sends a popup message by running smbclient with the recipient's name as an argument and the text
 * on its standard input, then turns how the run ended and what it printed into a PopupCode.
 * CreatePopupService looks the program up on PATH once, and an empty path makes the service
 * unavailable. deliver checks availability and the recipient name before any process starts.
 * SmbclientOutcome compares the first NT status name in the output with a fixed table, and
 * IsUsablePopupName rejects names smbclient could read as an option or a path.
 */
#include "PopupService.h"

#include "ProcessRunner.h"

#include <QRegularExpression>
#include <QStandardPaths>

namespace vestrel::platform {

using namespace Qt::Literals::StringLiterals;

namespace {

// Longer than smbclient's own time-outs for the name query and the connection.
constexpr int DeliveryTimeoutMs = 90'000;

class SmbclientPopup final : public PopupService {
public:
    SmbclientPopup(QString program, std::shared_ptr<ProcessRunner> runner)
        : m_program(std::move(program)), m_runner(std::move(runner))
    {
    }

    bool available() const override { return !m_program.isEmpty(); }

    // Unavailability is checked before the name, so a machine without smbclient answers
    // NotSupported even for a bad name. A time-out and a stop share NetworkError because no
    // smbclient status was obtained.
    qint32 deliver(const QString& recipient, const QString& text, const std::atomic_bool& stop) override
    {
        if (!available())
            return PopupCode::NotSupported;
        if (!IsUsablePopupName(recipient))
            return PopupCode::InvalidParameter;
        // -N: a message needs no password, and a prompt would wait for ever.
        const ProcessResult result = m_runner->run(
            {m_program, {u"-M"_s, recipient, u"-N"_s}, text.toUtf8(), DeliveryTimeoutMs, &stop});
        switch (result.ending) {
        case ProcessResult::Ending::FailedToStart:
            return PopupCode::NotSupported;
        case ProcessResult::Ending::TimedOut:
        case ProcessResult::Ending::Stopped:
            return PopupCode::NetworkError;
        case ProcessResult::Ending::Crashed:
        case ProcessResult::Ending::Exited:
            break;
        }
        // Only a crash or a normal exit reaches here. The crash flag makes SmbclientOutcome answer
        // NetworkError without reading the output.
        return SmbclientOutcome(result.exitCode, result.ending == ProcessResult::Ending::Crashed, result.output);
    }

private:
    QString m_program;
    std::shared_ptr<ProcessRunner> m_runner;
};

struct StatusCode {
    const char* name;
    qint32 code;
};

// The table is searched in order by exact name, and a status not listed here becomes NetworkError.
constexpr StatusCode KnownStatuses[] = {
    {"NT_STATUS_NOT_FOUND", PopupCode::NameNotFound},
    {"NT_STATUS_BAD_NETWORK_NAME", PopupCode::NameNotFound},
    {"NT_STATUS_OBJECT_NAME_NOT_FOUND", PopupCode::NameNotFound},
    {"NT_STATUS_INVALID_COMPUTER_NAME", PopupCode::NameNotFound},
    {"NT_STATUS_BAD_NETWORK_PATH", PopupCode::NameNotFound},
    {"NT_STATUS_HOST_NOT_FOUND", PopupCode::NameNotFound},
    {"NT_STATUS_ACCESS_DENIED", PopupCode::AccessDenied},
    {"NT_STATUS_LOGON_FAILURE", PopupCode::AccessDenied},
    {"NT_STATUS_WRONG_PASSWORD", PopupCode::AccessDenied},
    {"NT_STATUS_ACCOUNT_DISABLED", PopupCode::AccessDenied},
    {"NT_STATUS_ACCOUNT_RESTRICTION", PopupCode::AccessDenied},
    {"NT_STATUS_NOT_SUPPORTED", PopupCode::NotSupported},
    {"NT_STATUS_NOT_IMPLEMENTED", PopupCode::NotSupported},
    {"NT_STATUS_INVALID_DEVICE_REQUEST", PopupCode::NotSupported},
    {"NT_STATUS_INVALID_SMB", PopupCode::NotSupported},
    {"NT_STATUS_INVALID_PARAMETER", PopupCode::InvalidParameter},
    {"NT_STATUS_INVALID_PARAMETER_MIX", PopupCode::InvalidParameter},
};

} // namespace

std::shared_ptr<PopupService> CreatePopupService(std::shared_ptr<ProcessRunner> runner)
{
    // A null runner falls back to the system's. The path is looked up only here, so smbclient
    // installed later needs a new service.
    return std::make_shared<SmbclientPopup>(QStandardPaths::findExecutable(u"smbclient"_s),
                                            runner ? std::move(runner) : ProcessRunner::system());
}

qint32 SmbclientOutcome(int exitCode, bool crashed, const QByteArray& output)
{
    if (crashed)
        return PopupCode::NetworkError;
    static const QRegularExpression status(u"NT_STATUS_[A-Z0-9_]+"_s);
    const QString text = QString::fromUtf8(output);
    // Only the first status other than NT_STATUS_OK decides. For example, output holding
    // NT_STATUS_OK and then NT_STATUS_LOGON_FAILURE gives AccessDenied (5), whatever the exit
    // code.
    for (auto it = status.globalMatch(text); it.hasNext();) {
        const QString name = it.next().captured();
        if (name == u"NT_STATUS_OK"_s)
            continue;
        for (const StatusCode& known : KnownStatuses)
            if (name == QLatin1StringView(known.name))
                return known.code;
        return PopupCode::NetworkError;
    }
    // When no deciding status was printed, the exit code alone decides: exit 1 with silent output
    // is NetworkError.
    return exitCode == 0 ? PopupCode::Delivered : PopupCode::NetworkError;
}

bool IsUsablePopupName(const QString& recipient)
{
    if (recipient.isEmpty() || recipient.startsWith(u'-'))
        return false;
    for (const QChar c : recipient)
        if (c.category() == QChar::Other_Control || c == u'/' || c == u'\\')
            return false;
    return true;
}

} // namespace vestrel::platform
