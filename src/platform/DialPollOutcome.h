#pragma once

#include "DialUpService.h"

#include "common/Timer.h"

#include <QMutexLocker>

#include <algorithm>
#include <vector>

namespace vestrel::platform {

// What one poll of the dials in progress found: the progress to report and the dials that are
// over. A backend's poll gathers it over a copy of its dials, then retires the finished ones
// under its lock and reports after letting the lock go, since a report may dial or hang up again.
class DialPollOutcome {
public:
    void report(const DialUpProgress& progress, DialUpHandle handle, qint32 state, DialUpCode error)
    {
        m_reports.push_back({progress, handle, state, error});
    }
    void finish(DialUpHandle handle) { m_finished.push_back(handle); }

    // Drops the finished dials from `dialling` (guarded by `mutex`); the poll stops once none is
    // left.
    template <class Dialling, class Mutex>
    void retire(std::vector<Dialling>& dialling, Mutex& mutex, Timer& poll) const
    {
        const QMutexLocker lock(&mutex);
        std::erase_if(dialling, [this](const Dialling& d) {
            return std::find(m_finished.begin(), m_finished.end(), d.handle) != m_finished.end();
        });
        if (dialling.empty())
            poll.stop();
    }

    void fire() const
    {
        for (const Report& report : m_reports)
            if (report.progress)
                report.progress(report.handle, report.state, report.error);
    }

private:
    struct Report {
        DialUpProgress progress;
        DialUpHandle handle = 0;
        qint32 state = 0;
        DialUpCode error = DialUpOk;
    };
    std::vector<Report> m_reports;
    std::vector<DialUpHandle> m_finished;
};

} // namespace vestrel::platform
