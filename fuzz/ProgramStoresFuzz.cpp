// Any bytes given to the program's own stores, through their setters and post-load steps, end in
// a clean error or a loaded store that writes back without fault. The first byte chooses the
// store; the rest is its file.

#include "FuzzSupport.h"

#include "config/Settings.h"
#include "log/DataUnits.h"
#include "monitor/Status.h"
#include "store/StoreStream.h"
#include "tariff/Agenda.h"
#include "tariff/Taxations.h"

#include "common/Dialogs.h"
#include "common/VestrelError.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace vestrel;

namespace {

// Questions of the post-load steps (a connection left by a crash) are answered No, silently.
class SilentDialogs final : public Dialogs {
public:
    DialogAnswer show(DialogKind kind, const QString&) override
    {
        return kind == DialogKind::YesNo ? DialogAnswer::No : DialogAnswer::Cancel;
    }
};

std::unique_ptr<store::TPersistentComponent> storeFor(std::uint8_t selector, TSettings& settings)
{
    switch (selector % 5) {
    case 0:
        return std::make_unique<TTaxations>();
    case 1:
        return std::make_unique<TAgenda>();
    case 2:
        return std::make_unique<TSettings>();
    case 3:
        return std::make_unique<TStatus>(&settings);
    default:
        return std::make_unique<TDataUnits>();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::EnsureApplication();
    static SilentDialogs dialogs;
    Dialogs::setInstance(&dialogs);
    if (size == 0)
        return 0;

    TSettings settings;
    const auto target = storeFor(data[0], settings);
    target->SetPolicy(store::StorePolicy::Command);
    QBuffer buffer;
    buffer.setData(QByteArray(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1)));
    buffer.open(QIODevice::ReadOnly);
    try {
        store::ReadStore(buffer, *target);
        target->DoLoaded();
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        store::WriteStore(out, *target);
    } catch (const VestrelError&) {
    }
    return 0;
}
