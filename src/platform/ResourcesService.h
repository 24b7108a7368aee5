#pragma once

#include <optional>

namespace vestrel::platform {

// The free "system resources" of the program's resource check. Linux has no such measure (free
// memory is no stand-in: the kernel uses it for caches and reclaims it), so by default there is
// none and the check switches itself off, as on the systems where the facility does not exist.
class ResourcesService {
public:
    virtual ~ResourcesService() = default;

    // 0..100, or nothing when this machine does not tell.
    virtual std::optional<int> availablePercent() = 0;

    // The one installed last, else none (or the simulated backend when VESTREL_RESOURCES is
    // "simulated").
    static ResourcesService& instance();
    // The caller keeps ownership; nullptr restores the default.
    static void setInstance(ResourcesService* service);
};

// The machine without the measure.
class NoResources final : public ResourcesService {
public:
    std::optional<int> availablePercent() override { return std::nullopt; }
};

} // namespace vestrel::platform
