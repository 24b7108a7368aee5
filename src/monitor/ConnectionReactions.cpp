/*
 * Carries out what follows a connection once the data module reports it. The constructor ties the
 * status's counting start to the time-limit watch and its after-logging signal to Logged, while
 * the data module calls OnlineReached itself. OnlineReached closes the dial window, starts the
 * watch and launches the connected-kind applications. Logged stops the watch, closes the profile's
 * disconnected-kind applications, then starts a tariff comparison job in m_comparison. The job's
 * finished handler stores and shows the report, and frees the runner.
 */
#include "ConnectionReactions.h"

#include "DataShare.h"
#include "Dialer.h"
#include "TimeLimitWatch.h"
#include "ProcessControl.h"
#include "Status.h"

#include "common/Notices.h"
#include "common/StringHelpers.h"
#include "common/VestrelError.h"
#include "config/EntryItem.h"
#include "config/ProfileItem.h"
#include "common/SteppedJob.h"
#include "tariff/TaxComparison.h"

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

ConnectionReactions::ConnectionReactions(TDataShare& data, TTaxations& taxations)
    : m_data(data), m_taxations(taxations)
{
    // The data module is the context: it owns these reactions and disconnects before they go.
    QObject::connect(&m_data.Status(), &TStatus::OnCountingStarted, &m_data,
                     [this] { m_data.TimeLimit().Start(); });
    QObject::connect(&m_data.Status(), &TStatus::OnAfterConnectionLogged, &m_data, [this] { Logged(); });
}

ConnectionReactions::~ConnectionReactions() = default;

void ConnectionReactions::OnlineReached()
{
    m_data.Dialer().Close();
    m_data.TimeLimit().Start();
    TStatus& status = m_data.Status();
    TProcessControl& launcher = m_data.Launcher();
    TProfileItem* profile = status.Profile();
    TEntryItem* entry = status.Entry();
    // Both lists are counted first so the notice appears only if something will start; a missing
    // profile or entry adds 0.
    const int count = (profile ? launcher.CountOfKind(profile->Applications(), rkConnected) : 0) +
                      (entry ? launcher.CountOfKind(entry->Applications(), rkConnected) : 0);
    if (count == 0)
        return;
    ShowNotice(Balloon::Notice, u"Avvio delle applicazioni alla connessione..."_s);
    if (profile)
        launcher.StartAllOfKind(profile->Applications(), rkConnected);
    if (entry)
        launcher.StartAllOfKind(entry->Applications(), rkConnected);
}

void ConnectionReactions::Logged()
{
    m_data.TimeLimit().Stop();
    TStatus& status = m_data.Status();
    if (TProfileItem* profile = status.Profile()) {
        // A failure to close an application becomes a notice, so the comparison below still runs.
        try {
            m_data.Launcher().CloseAllOfKind(profile->Applications(), ckDisconnected);
        } catch (const VestrelError& e) {
            ShowNotice(Balloon::Notice, e.message());
        }
    }
    const TConnectionData& last = status.LastConnection();
    if (m_comparison) {
        // The earlier connection's comparison is stale: it ends without a word.
        m_comparison->disconnect();
        m_comparison->Cancel();
        m_comparison.release()->deleteLater();
    }
    auto job = std::make_unique<TaxComparisonJob>(m_taxations, ComparedConnection{last.Start, last.End, last.Lire});
    // Taken before the job moves into the runner, which then owns it; the handler reads the report
    // through it while the runner is still alive.
    TaxComparisonJob& comparison = *job;
    m_comparison = std::make_unique<JobRunner>(std::move(job), 1);
    JobRunner* runner = m_comparison.get();
    QObject::connect(runner, &JobRunner::finished, runner, [this, runner, &comparison](bool cancelled) {
        // Read before the release; deleteLater keeps the runner and its job alive until the event
        // loop runs again, so the report below is still valid.
        const QString error = runner->Error();
        m_comparison.release()->deleteLater();
        if (cancelled)
            return;
        if (!error.isEmpty()) {
            ShowNotice(Balloon::Notice, error);
            return;
        }
        const QString report = TrimBlanks(comparison.Report());
        m_data.Status().SetLastComparison(report);
        if (!report.isEmpty())
            ShowNotice(Balloon::Comparison, u"Maledizione: \r"_s + report);
        else
            ShowNotice(Balloon::Notice, u"Bene! Hai scelto la tariffa più conveniente! ;)"_s);
    });
    m_comparison->Start();
}

} // namespace vestrel
