#pragma once

#include "common/DateTime.h"

#include <QJsonObject>
#include <QString>

namespace vestrel::cli {

class CommandContext;

// The one way the commands write moments: "AAAA-MM-GG hh:mm:ss" (DateArguments.h reads them).
QString MomentText(TDateTime moment);
// "AAAA-MM-GG" only.
TDateTime ParseDay(const QString& text);

// "836 Lire (0,432 Euro)", in the program's money formats and the user's separators.
QString MoneyText(double lire);

// The object on one line of standard output.
void PrintJson(CommandContext& ctx, const QJsonObject& object);

} // namespace vestrel::cli
