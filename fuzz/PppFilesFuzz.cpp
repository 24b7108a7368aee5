// Any text read from a peer file or from pppd's log ends in a number, a user name and a dial-up
// code, never in a fault.

#include "platform/PppdDialUp.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace vestrel::platform;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString text = QString::fromLocal8Bit(bytes);
    // A chat file named by the text is looked for in a folder that does not exist.
    const QString number = PppdPeerNumber(text, QStringLiteral("/nonexistent-peers"));
    const QString user = PppdPeerUser(text);
    if (number.size() > text.size() + 1 || user.size() > text.size())
        std::abort();
    const int status = size > 0 ? data[0] : 0;
    if (PppdExitCode(status, bytes) <= 0)
        std::abort();
    return 0;
}
