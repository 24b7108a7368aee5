/*
 * Validates, converts and applies the fields of a hand-typed record, and prices or compares an
 * interval under the stored tariffs. CheckRecordFields gathers every fault into one message and
 * names the first faulty field. AddRecord and EditRecord run that check first, then RecordPulses
 * and RecordLire, before they touch the log, so a failed conversion raises with nothing written.
 * PriceInterval and IntervalComparison both refuse an end before the start. CompareIntervalText
 * builds the comparison job, runs it in one call and turns its report into the user's text through
 * IntervalComparisonText.
 */
#include "ManualRecord.h"

#include "DataUnits.h"

#include "common/Locale.h"
#include "common/VestrelError.h"
#include "tariff/TaxComparison.h"
#include "tariff/Taxations.h"

#include <cmath>
#include <limits>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

RecordCheck CheckRecordFields(const RecordFields& fields)
{
    RecordCheck check;
    QStringList lines;
    QStringList missing;
    // A field counts as blank after trimming, so one holding only spaces is missing. Pulses is
    // checked first, so it takes the focus when both fields are blank.
    if (fields.Pulses.trimmed().isEmpty()) {
        missing << u"- Scatti"_s;
        check.First = RecordField::Pulses;
    }
    if (fields.Lire.trimmed().isEmpty()) {
        missing << u"- Spesa £"_s;
        if (check.First == RecordField::None)
            check.First = RecordField::Lire;
    }
    // The heading goes in before the missing fields so they are listed under it. For example, both
    // fields blank and the end before the start give the heading, "- Scatti", "- Spesa £" and the
    // interval line, with First set to Pulses.
    if (!missing.isEmpty())
        lines << u"I seguenti campi sono obbligatori: "_s << missing;
    if (fields.End < fields.Start) {
        lines << u"L'intervallo specificato è incongruente"_s;
        if (check.First == RecordField::None)
            check.First = RecordField::Interval;
    }
    // An empty Message is how callers tell that the fields are valid; the lines are joined with
    // CR.
    if (!lines.isEmpty())
        check.Message = u"I dati non sono corretti!\r\r"_s + lines.join(u'\r');
    return check;
}

qint32 RecordPulses(const RecordFields& fields)
{
    bool ok = false;
    // toInt accepts only a whole number, so "12.5" fails. The error quotes the untrimmed text as
    // typed.
    const qint32 value = fields.Pulses.trimmed().toInt(&ok);
    if (!ok)
        throw VestrelError(u"'"_s + fields.Pulses + u"' non è un valore intero valido"_s);
    return value;
}

double RecordLire(const RecordFields& fields)
{
    QString text = fields.Lire.trimmed();
    // The user's decimal separator; a point is read too, as the engine's own results show it.
    text.replace(Locale::decimalSeparator(), u'.');
    bool ok = false;
    // With a comma as the user's separator, "1234,5" becomes "1234.5" and parses, while "1.234,5"
    // becomes "1.234.5" and fails. Non-finite results are refused as well.
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        throw VestrelError(u"'"_s + fields.Lire + u"' non è un valore in virgola mobile valido"_s);
    return value;
}

namespace {

void check(const RecordFields& fields)
{
    // Raises the whole collected message, so the user sees every fault at once.
    const RecordCheck c = CheckRecordFields(fields);
    if (!c.Message.isEmpty())
        throw VestrelError(c.Message);
}

} // namespace

void AddRecord(TDataUnits& log, const RecordFields& fields)
{
    check(fields);
    TConnectionData data;
    data.Start = fields.Start;
    data.End = fields.End;
    // Both conversions run before AddConnection, so a bad number raises with the log untouched.
    data.Pulses = RecordPulses(fields);
    data.Lire = RecordLire(fields);
    data.Name = fields.Name;
    log.AddConnection(data);
}

void EditRecord(TDataUnits& log, TDataUnitsItem& record, const RecordFields& fields)
{
    check(fields);
    // The fields are converted into locals before any setter runs, so a failure leaves the record
    // unchanged rather than half-written.
    const qint32 pulses = RecordPulses(fields);
    const double lire = RecordLire(fields);
    record.SetI(fields.Start);
    record.SetF(fields.End);
    record.SetS(pulses);
    record.SetL(lire);
    record.SetN(fields.Name);
    // Called after every setter, so the log sees the record's final values.
    log.RecordChanged(&record);
}

TTaxCost PriceInterval(const TTaxItem& tax, TDateTime start, TDateTime end,
                       const std::function<void(double)>& progress)
{
    // An end equal to the start is allowed; only a strictly earlier end is refused.
    if (end < start)
        throw VestrelError(u"L'intervallo specificato non è corretto!"_s);
    if (!progress)
        return tax.IntervalCost(start, end);
    // reports counts every engine report. Only the 1000th, 2000th and so on reach progress, with
    // the running amount at that moment.
    int reports = 0;
    return tax.IntervalCost(start, end, [&](double lire) {
        if (++reports % 1000 == 0)
            progress(lire);
    });
}

QString LireFieldText(double lire)
{
    // Fixed notation with three decimals, then the user's separator: 1234.5 becomes "1234.500", or
    // "1234,500" with a comma separator, which RecordLire reads back.
    QString text = QString::number(lire, 'f', 3);
    text.replace(u'.', Locale::decimalSeparator());
    return text;
}

std::unique_ptr<TaxComparisonJob> IntervalComparison(const TTaxations& taxations, const TTaxItem& current,
                                                     TDateTime start, TDateTime end)
{
    if (start > end)
        throw VestrelError(u"L'intervallo specificato non è corretto!"_s);
    // The current tariff prices the interval here, and its Lire go into the compared connection
    // handed to the job.
    return std::make_unique<TaxComparisonJob>(taxations,
                                              ComparedConnection{start, end, current.IntervalCost(start, end).Lire});
}

QString CompareIntervalText(const TTaxations& taxations, const TTaxItem& current, TDateTime start, TDateTime end)
{
    const std::unique_ptr<TaxComparisonJob> job = IntervalComparison(taxations, current, start, end);
    // Asks for as many steps as qint64 holds, so this one call runs the job to its end.
    job->Step(std::numeric_limits<qint64>::max());
    return IntervalComparisonText(current, *job);
}

QString IntervalComparisonText(const TTaxItem& current, const TaxComparisonJob& done)
{
    // A report that is empty after trimming means the current tariff is the cheapest. Otherwise
    // the report follows the heading after two CRs.
    const QString report = done.Report().trimmed();
    if (report.isEmpty())
        return u"Bene! La tariffa "_s + current.DisplayName() + u" è quella più conveniente! ;)"_s;
    return u"La tariffa "_s + current.DisplayName() + u" non è la più conveniente!\r\r"_s + report;
}

} // namespace vestrel
