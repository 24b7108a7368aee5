// Any bytes read as "Popup.dat" end in a clean error or a loaded messenger that writes back
// without fault; any bytes as smbclient's answer give one of the messenger's codes.

#include "FuzzSupport.h"

#include "messenger/Messenger.h"
#include "platform/PopupService.h"
#include "store/StoreStream.h"

#include "common/VestrelError.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

using namespace vestrel;

namespace {

class NoDelivery final : public platform::PopupService {
public:
    bool available() const override { return false; }
    qint32 deliver(const QString&, const QString&, const std::atomic_bool&) override { return 50; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::EnsureApplication();

    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        TMessenger messenger(nullptr, std::make_shared<NoDelivery>());
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        try {
            store::ReadStore(buffer, messenger);
            QBuffer out;
            out.open(QIODevice::WriteOnly);
            store::WriteStore(out, messenger);
        } catch (const VestrelError&) {
        }
        messenger.SetModified(false);
    }
    const qint32 code = platform::SmbclientOutcome(int(size % 3), size % 7 == 0, bytes);
    if (code != 0 && code != 5 && code != 50 && code != 87 && code != 2136 && code != 2273)
        __builtin_trap();
    return 0;
}
