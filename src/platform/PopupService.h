#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>

namespace vestrel::platform {

// Outcome of a popup delivery, numbered as the program's messenger codes.
namespace PopupCode {
inline constexpr qint32 Delivered = 0;
inline constexpr qint32 AccessDenied = 5;
inline constexpr qint32 NotSupported = 50;
inline constexpr qint32 InvalidParameter = 87;
inline constexpr qint32 NetworkError = 2136;
inline constexpr qint32 NameNotFound = 2273;
} // namespace PopupCode

// Delivers a text to a named recipient of the local network, who sees it in a message box.
class PopupService {
public:
    virtual ~PopupService() = default;
    // Whether anything can be delivered at all on this machine.
    virtual bool available() const = 0;
    // Blocks until the recipient has the text or the delivery failed; may run on any thread.
    // When `stop` becomes true the delivery is abandoned and reported as a network failure.
    virtual qint32 deliver(const QString& recipient, const QString& text, const std::atomic_bool& stop) = 0;
};

class ProcessRunner;

// The delivery of the machine: Samba's client (`smbclient -M NAME -N`, the text on its standard
// input), looked up on PATH now and run by `runner` (the system's when none). Unavailable when it
// is not installed; a run that does not start is NotSupported, one stopped or past its time-out
// (90 s) a NetworkError.
std::shared_ptr<PopupService> CreatePopupService(std::shared_ptr<ProcessRunner> runner = {});

// What smbclient's exit and output mean, as a popup code:
//   exit 0 and no NT status other than NT_STATUS_OK       0     delivered
//   NT_STATUS_NOT_FOUND, _BAD_NETWORK_NAME,
//     _OBJECT_NAME_NOT_FOUND, _INVALID_COMPUTER_NAME,
//     _BAD_NETWORK_PATH, _HOST_NOT_FOUND                  2273  the name is not known
//   NT_STATUS_ACCESS_DENIED, _LOGON_FAILURE,
//     _WRONG_PASSWORD, _ACCOUNT_DISABLED,
//     _ACCOUNT_RESTRICTION                                5     no permission
//   NT_STATUS_NOT_SUPPORTED, _NOT_IMPLEMENTED,
//     _INVALID_DEVICE_REQUEST, _INVALID_SMB               50    not supported by the recipient
//   NT_STATUS_INVALID_PARAMETER, _INVALID_PARAMETER_MIX  87    bad parameter
//   any other status, a non-zero exit without a status,
//     a crash                                             2136  network failure
// smbclient may end with 0 although the message was refused, so the status it prints decides.
qint32 SmbclientOutcome(int exitCode, bool crashed, const QByteArray& output);

// A recipient smbclient would take for something else (an option, a path) or that no network
// name can be: empty, beginning with "-", or holding control characters, "/" or "\".
bool IsUsablePopupName(const QString& recipient);

} // namespace vestrel::platform
