/*
 * Parsers for dates and moments typed on the command line; each throws VestrelError when no
 * accepted layout fits.
 */
#include "DateArguments.h"

#include "common/Dates.h"
#include "common/VestrelError.h"
#include "log/LogText.h"

#include <QDate>
#include <QRegularExpression>

namespace vestrel::cli {

using namespace Qt::Literals::StringLiterals;

TDateTime ParseDateBound(const QString& text, bool upper)
{
    static const QRegularExpression pattern(
        u"^(\\d{4})-(\\d{2})-(\\d{2})(?: (\\d{2}):(\\d{2})(?::(\\d{2}))?)?$"_s);
    const QRegularExpressionMatch m = pattern.match(text);
    const auto part = [&](int i) { return m.captured(i).toInt(); };
    // Missing seconds are captured as empty and read as 0, so "2003-05-10 08:30" becomes 8:30:00.
    if (m.hasMatch() && QDate(part(1), part(2), part(3)).isValid()) {
        const TDateTime day = EncodeDate(part(1), part(2), part(3));
        if (!m.hasCaptured(4))
            return upper ? CombineDateTime(EndOfDay, day) : day;
        if (part(4) < 24 && part(5) < 60 && part(6) < 60)
            return CombineDateTime(EncodeTime(part(4), part(5), part(6)), day);
    }
    throw VestrelError(u"Data non valida: "_s + text + u" (formato AAAA-MM-GG o AAAA-MM-GG hh:mm:ss)"_s);
}

TDateTime ParseMoment(const QString& text)
{
    // The log's own text layout is tried first; the year-first layout decides only when that
    // fails.
    if (const auto moment = ParseLogDateTime(text.trimmed()))
        return *moment;
    return ParseDateBound(text.trimmed(), false);
}

} // namespace vestrel::cli
