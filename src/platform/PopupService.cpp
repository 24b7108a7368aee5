#include "PopupService.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace vestrel::platform {

using namespace Qt::Literals::StringLiterals;

namespace {

// Longer than smbclient's own time-outs for the name query and the connection.
constexpr int DeliveryTimeoutMs = 90'000;
constexpr int StopPollMs = 100;

class SmbclientPopup final : public PopupService {
public:
    explicit SmbclientPopup(QString program) : m_program(std::move(program)) {}

    bool available() const override { return !m_program.isEmpty(); }

    qint32 deliver(const QString& recipient, const QString& text, const std::atomic_bool& stop) override
    {
        if (!available())
            return PopupCode::NotSupported;
        if (!IsUsablePopupName(recipient))
            return PopupCode::InvalidParameter;
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        // -N: a message needs no password, and a prompt would wait for ever.
        process.start(m_program, {u"-M"_s, recipient, u"-N"_s});
        if (!process.waitForStarted())
            return PopupCode::NotSupported;
        process.write(text.toUtf8());
        process.closeWriteChannel();
        QElapsedTimer elapsed;
        elapsed.start();
        while (!process.waitForFinished(StopPollMs)) {
            if (process.state() == QProcess::NotRunning)
                break;
            if (stop || elapsed.elapsed() > DeliveryTimeoutMs) {
                process.kill();
                process.waitForFinished();
                return PopupCode::NetworkError;
            }
        }
        return SmbclientOutcome(process.exitCode(), process.exitStatus() == QProcess::CrashExit,
                                process.readAll());
    }

private:
    QString m_program;
};

struct StatusCode {
    const char* name;
    qint32 code;
};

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

std::shared_ptr<PopupService> CreatePopupService()
{
    return std::make_shared<SmbclientPopup>(QStandardPaths::findExecutable(u"smbclient"_s));
}

qint32 SmbclientOutcome(int exitCode, bool crashed, const QByteArray& output)
{
    if (crashed)
        return PopupCode::NetworkError;
    static const QRegularExpression status(u"NT_STATUS_[A-Z0-9_]+"_s);
    const QString text = QString::fromUtf8(output);
    for (auto it = status.globalMatch(text); it.hasNext();) {
        const QString name = it.next().captured();
        if (name == u"NT_STATUS_OK"_s)
            continue;
        for (const StatusCode& known : KnownStatuses)
            if (name == QLatin1StringView(known.name))
                return known.code;
        return PopupCode::NetworkError;
    }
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
