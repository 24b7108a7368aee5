/*
 * Shared text helpers for the commands: moments and days in a fixed year-first layout, money in
 * Lire with its Euro value, and JSON objects written compact. ParseDay rejects anything but a real
 * calendar day by throwing VestrelError through the local invalid helper, which names the expected
 * layout.
 */
#include "CliFormats.h"

#include "CliCommands.h"

#include "common/DateFormat.h"
#include "common/Dates.h"
#include "common/Formats.h"
#include "common/VestrelError.h"

#include <QDate>
#include <QJsonDocument>
#include <QRegularExpression>

namespace vestrel::cli {

using namespace Qt::Literals::StringLiterals;

namespace {

// Every caller relies on this throw to stop; control never comes back.
[[noreturn]] void invalid(const QString& text, const QString& format)
{
    throw VestrelError(u"Data non valida: "_s + text + u" (formato "_s + format + u')');
}

} // namespace

QString MomentText(TDateTime moment)
{
    return FormatDateTime(u"yyyy-mm-dd hh:nn:ss"_s, moment);
}

TDateTime ParseDay(const QString& text)
{
    // The pattern checks only the shape; QDate then rejects days such as 2001-02-30 before
    // EncodeDate sees them.
    static const QRegularExpression pattern(u"^(\\d{4})-(\\d{2})-(\\d{2})$"_s);
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    const auto part = [&](int i) { return m.captured(i).toInt(); };
    if (!m.hasMatch() || !QDate(part(1), part(2), part(3)).isValid())
        invalid(text, u"AAAA-MM-GG"_s);
    return EncodeDate(part(1), part(2), part(3));
}

QString MoneyText(double lire)
{
    return FormatLire(lire).trimmed() + u" Lire ("_s + FormatEuro(LireToEuro(lire)).trimmed() + u" Euro)"_s;
}

void PrintJson(CommandContext& ctx, const QJsonObject& object)
{
    // Compact output keeps the whole object on the single line the header promises, ended by a
    // newline.
    ctx.out() << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) << '\n';
}

} // namespace vestrel::cli
