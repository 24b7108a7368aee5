#pragma once

#include "common/DateTime.h"
#include "common/SteppedJob.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace vestrel {

class TDataUnits;
class TTaxations;

// One tariff's total for the logged connections of a period.
struct RepriceTotal {
    QString Tariff; // display name
    double Lire = 0;
    qint64 Pulses = 0;
    bool Current = false; // the tariff in use
    QString Error;        // the engine's message when the tariff could not price a connection
};

// What the logged connections that start in a period would have cost under every stored tariff.
// Each connection is priced by the cost engine, answer charge included; a tariff's monthly free
// seconds are granted afresh each calendar month and used up by that month's connections in
// start order. Works on copies of the tariffs and of the connections' times, so the stores may
// change meanwhile; runs in steps, so a caller can spread it over its event loop and stop it.
class RepriceJob : public SteppedJob {
public:
    // Bounds: the first and the last moment of the period; none means open.
    RepriceJob(const TTaxations& taxations, const TDataUnits& log, std::optional<TDateTime> from,
               std::optional<TDateTime> to, const QString& currentTariff = {});
    ~RepriceJob() override;
    RepriceJob(const RepriceJob&) = delete;
    RepriceJob& operator=(const RepriceJob&) = delete;

    // Prices up to `count` connection-tariff pairs; true when the whole job is done.
    bool Step(qint64 count) override;
    void RunAll();
    bool Done() const override;
    int Percent() const override;
    int Connections() const;
    int Tariffs() const;
    // What the connections were charged, as logged.
    double LoggedLire() const { return m_loggedLire; }
    // Cheapest first; tariffs that failed come last.
    std::vector<RepriceTotal> Results() const;

private:
    struct Span {
        TDateTime start;
        TDateTime end;
        qint64 seconds;
        int month; // year * 12 + month
    };
    std::unique_ptr<TTaxations> m_taxations;
    std::vector<Span> m_spans;
    std::vector<RepriceTotal> m_totals;
    double m_loggedLire = 0;
    int m_tax = 0;
    std::size_t m_next = 0;
    int m_month = -1;
    quint32 m_bonus = 0;
};

// Runs a RepriceJob on the event loop (JobRunner).
class RepriceRunner : public JobRunner {
public:
    explicit RepriceRunner(std::unique_ptr<RepriceJob> job, QObject* parent = nullptr);
    RepriceJob& Job() { return static_cast<RepriceJob&>(Work()); }
};

} // namespace vestrel
