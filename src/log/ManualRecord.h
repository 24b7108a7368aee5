#pragma once

#include "common/DateTime.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace vestrel {

class TDataUnits;
class TDataUnitsItem;
class TaxComparisonJob;
class TTaxItem;
class TTaxations;
struct TTaxCost;

// The fields of a record typed by hand (the insert and edit dialogs, `log add`).
struct RecordFields {
    TDateTime Start = 0;
    TDateTime End = 0;
    QString Pulses; // "Scatti"
    QString Lire;   // "Spesa £"
    QString Name;
};

// Which field is faulty first, for the focus.
enum class RecordField { None, Pulses, Lire, Interval };

struct RecordCheck {
    RecordField First = RecordField::None;
    // "I dati non sono corretti!" and its lines, empty when the fields are valid.
    QString Message;
};

// Pulses and Lire must not be blank and the end must not precede the start.
RecordCheck CheckRecordFields(const RecordFields& fields);

// The numbers of valid fields; raises VestrelError when one does not convert.
qint32 RecordPulses(const RecordFields& fields);
double RecordLire(const RecordFields& fields);

// Logs the record (saved at once). Raises VestrelError with the check's message or a conversion
// failure, adding nothing.
void AddRecord(TDataUnits& log, const RecordFields& fields);
// Writes start, end, pulses, Lire and name into the log record itself, puts it back in start
// order and marks the log modified; the other fields keep their values.
void EditRecord(TDataUnits& log, TDataUnitsItem& record, const RecordFields& fields);

// Pulses and cost of the interval under a tariff (the cost engine, answer charge included);
// `progress` gets the running amount every 1000 reports of the engine. Raises
// "L'intervallo specificato non è corretto!" when the end precedes the start.
TTaxCost PriceInterval(const TTaxItem& tax, TDateTime start, TDateTime end,
                       const std::function<void(double lire)>& progress = {});
// The Lire field's text after a computation: fixed notation, 3 decimals.
QString LireFieldText(double lire);

// "Confronta": the interval priced with the current tariff, as the comparison job of a finished
// connection takes it, to be run by the caller. Raises "L'intervallo specificato non è
// corretto!" when the end precedes the start.
std::unique_ptr<TaxComparisonJob> IntervalComparison(const TTaxations& taxations, const TTaxItem& current,
                                                     TDateTime start, TDateTime end);
// The text the user is told once the job has run to its end.
QString IntervalComparisonText(const TTaxItem& current, const TaxComparisonJob& done);
// Both, the job run to its end at once.
QString CompareIntervalText(const TTaxations& taxations, const TTaxItem& current, TDateTime start, TDateTime end);

} // namespace vestrel
