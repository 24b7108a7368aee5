/*
 * Owns the time check and the version check and ties them to the counting of a connection. The
 * time check arms its own timer through Watch. The version check is given a test of whether a
 * connection is counting, and its announcement timer follows each counting change.
 */
#include "ConnectionChecks.h"

#include "InternetTime.h"
#include "TimeCheck.h"

#include "common/Timer.h"
#include "monitor/DataShare.h"
#include "monitor/Status.h"
#include "services/VersionCheck.h"

namespace vestrel {

TConnectionChecks::TConnectionChecks(TSettings& settings, TDataShare& data)
    : m_time(std::make_unique<TTimeCheck>(settings, data.Status())),
      m_version(std::make_unique<TVersionCheck>(settings))
{
    m_time->Watch(data);
    TStatus& status = data.Status();
    // The status is captured by reference, so it must outlive this object.
    m_version->SetCountingTest([&status] { return status.IsConnectionCounting(); });
    data.AddCountingWatch([version = m_version.get()](bool counting) {
        version->TimerCheckAnnounce().setEnabled(counting);
    });
}

TConnectionChecks::~TConnectionChecks() = default;

void TConnectionChecks::BeginShutdown()
{
    m_time->InternetTimeControl().BeginShutdown();
}

} // namespace vestrel
