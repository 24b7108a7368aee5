/*
 * Builds the texts of the statistics views: the status panel lines, the list's column captions and
 * cells, and the report lines for a tree node or a single record. Durations pass through
 * TotalTimeText, which turns a day fraction into hours, minutes and seconds. Amounts pass through
 * FormatLire, FormatEuro or FormatNumber.
 */
#include "StatsTexts.h"

#include "DataUnitsItem.h"

#include "common/DateFormat.h"
#include "common/Formats.h"

#include <cmath>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

QString TotalTimeText(TDateTime duration)
{
    // The duration is a fraction of a day. Its absolute value is rounded to milliseconds, so a
    // negative duration reads as positive, and then cut to whole seconds. For example, 0.05 day is
    // 4,320,000 ms, or 4320 s, giving "1 h 12 min 0 sec".
    const double ms = std::round(std::fabs(duration) * double(MSecsPerDay));
    // A non-finite or oversized value gives 0 seconds instead of an out-of-range cast.
    const qint64 seconds = std::isfinite(ms) && ms < 9.0e15 ? qint64(ms) / 1000 : 0;
    const qint64 h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    // Units are dropped only from the top: 90 s gives "1 min 30 sec", while a whole hour keeps "0
    // min 0 sec".
    if (h > 0)
        return u"%1 h %2 min %3 sec"_s.arg(h).arg(m).arg(s);
    if (m > 0)
        return u"%1 min %2 sec"_s.arg(m).arg(s);
    return u"%1 sec"_s.arg(s);
}

QStringList StatusPanelTexts(const TElementoData& totals, int rows)
{
    const QString pad = u"      "_s;
    QString caption = totals.Caption;
    // A negative row count leaves the caption without the bracketed count.
    if (rows >= 0)
        caption += u" ["_s + QString::number(rows) + u']';
    return {pad + caption, pad + u"£ire "_s + FormatLire(totals.Lire), pad + u"€uro "_s + FormatEuro(totals.Euro),
            pad + u"Tempo totale "_s + TotalTimeText(totals.Duration),
            pad + u"Scatti "_s + QString::number(totals.Pulses)};
}

QStringList ListColumnCaptions()
{
    // The order must match ListCellText's column numbers.
    return {u"Connessione del"_s, u"Dalle"_s,       u"Alle"_s,     u"Scatti"_s,
            u"Durata"_s,          u"£ire"_s,        u"€uro"_s,     u"Tipo"_s,
            u"IP Dinamico"_s,     u"Velocità"_s,    u"Byte Inviati"_s, u"Byte Ricevuti"_s};
}

QString ListCellText(const TDataUnitsItem& r, int column)
{
    switch (column) {
    case 0: return FormatDateTime(u"d mmm yyyy ddd"_s, r.I());
    case 1: return FormatDateTime(u"h:nn:ss"_s, r.I());
    case 2: return FormatDateTime(u"h:nn:ss"_s, r.F());
    case 3: return QString::number(r.S());
    case 4: return r.DurationText();
    case 5: return FormatNumber(r.L(), 3, 2);
    case 6: return FormatNumber(r.E(), 3, 3);
    case 7: return r.N().isEmpty() ? u"sconosciuta"_s : r.N();
    case 8: return r.Z().isEmpty() ? u"sconosciuto"_s : r.Z();
    // A speed of 0 is shown as unknown rather than as a number.
    case 9: return r.Y() == 0 ? u"sconosciuta"_s : FormatNumber(qint64(r.Y()), 3);
    case 10: return FormatNumber(qint64(r.T()), 3);
    case 11: return FormatNumber(qint64(r.R()), 3);
    default: return {};
    }
}

ReportLine DetailsReportLine(const TElementoData& node)
{
    ReportLine line;
    line.Level = node.Level;
    line.Text = node.Caption;
    line.Pulses = QString::number(node.Pulses);
    line.Lire = FormatLire(node.Lire);
    line.Euro = FormatEuro(node.Euro);
    line.Time = TotalTimeText(node.Duration);
    return line;
}

ReportLine ListReportLine(const TDataUnitsItem& r)
{
    ReportLine line;
    // Every record line gets the fixed level 4.
    line.Level = 4;
    line.Text = u"["_s + r.N() + u"] "_s + FormatDateTime(u"d mmm yyyy"_s, r.I()) + u" dalle "_s
                + FormatDateTime(u"h:nn:ss"_s, r.I()) + u" alle "_s + FormatDateTime(u"h:nn:ss"_s, r.F());
    line.Pulses = QString::number(r.S());
    line.Lire = FormatLire(r.L());
    line.Euro = FormatEuro(r.E());
    // Records use the short duration form, while tree nodes use TotalTimeText.
    line.Time = FormatShortDuration(false, r.Duration());
    return line;
}

} // namespace vestrel
