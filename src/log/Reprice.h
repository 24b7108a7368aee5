#pragma once

#include "common/DateTime.h"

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
class RepriceJob {
public:
    // Bounds: the first and the last moment of the period; none means open.
    RepriceJob(const TTaxations& taxations, const TDataUnits& log, std::optional<TDateTime> from,
               std::optional<TDateTime> to, const QString& currentTariff = {});
    ~RepriceJob();
    RepriceJob(const RepriceJob&) = delete;
    RepriceJob& operator=(const RepriceJob&) = delete;

    // Prices up to `count` connection-tariff pairs; true when the whole job is done.
    bool Step(qint64 count);
    void RunAll();
    bool Done() const;
    int Percent() const;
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

// Runs a RepriceJob on the event loop in slices of about 20 ms, reporting progress; Cancel()
// stops it before the next slice.
class RepriceRunner : public QObject {
    Q_OBJECT
public:
    explicit RepriceRunner(std::unique_ptr<RepriceJob> job, QObject* parent = nullptr);
    ~RepriceRunner() override;

    void Start();
    void Cancel();
    bool Cancelled() const { return m_cancelled; }
    RepriceJob& Job() { return *m_job; }

Q_SIGNALS:
    void progress(int percent);
    // Raised once, after the last slice or after Cancel().
    void finished(bool cancelled);

private:
    void slice();

    std::unique_ptr<RepriceJob> m_job;
    bool m_cancelled = false;
    bool m_running = false;
};

} // namespace vestrel
