/*
 * Picks the resources backend: one installed through setInstance wins, otherwise a default built
 * once from VESTREL_RESOURCES.
 */
#include "ResourcesService.h"

#include "ResourcesSimulated.h"

#include <QString>

#include <memory>

namespace vestrel::platform {

using namespace Qt::Literals::StringLiterals;

namespace {

ResourcesService* installed = nullptr;

ResourcesService& defaultService()
{
    // Read only on first use of the default; the value is trimmed and lower-cased, so " Simulated
    // " also selects the simulated backend.
    static const std::unique_ptr<ResourcesService> service = []() -> std::unique_ptr<ResourcesService> {
        if (qEnvironmentVariable("VESTREL_RESOURCES").trimmed().toLower() == u"simulated"_s)
            return std::make_unique<ResourcesSimulated>();
        return std::make_unique<NoResources>();
    }();
    return *service;
}

} // namespace

ResourcesService& ResourcesService::instance()
{
    return installed ? *installed : defaultService();
}

void ResourcesService::setInstance(ResourcesService* service)
{
    installed = service;
}

} // namespace vestrel::platform
