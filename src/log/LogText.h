#pragma once

#include "common/DateTime.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace vestrel {

class TDataUnits;
class TDataUnitsItems;

// The log's text form: a header line, then one line per record with its start and end
// ("dd/mm/yyyy hh:nn:ss"), pulses, Lire (2 decimals), Euro (3 decimals) and name, separated by
// TABs, each line ended by CR LF; numbers use the user's decimal separator. Older files lack
// the Euro column. The file is in Windows-1252, or UTF-8 when a name needs it.

QString LogTextHeader();
QByteArray EncodeLogText(const TDataUnitsItems& records);

// One line parsed; nullopt when the start, end, pulses or Lire do not parse, the end precedes
// the start, the pulses are negative or the Lire are not an amount (the reason, in Italian, in
// `reason`).
struct LogTextLine {
    TDateTime start = 0;
    TDateTime end = 0;
    qint32 pulses = 0;
    double lire = 0;
    QString name;
};
std::optional<LogTextLine> ParseLogTextLine(QStringView line, QString* reason = nullptr);

// "d/m/yyyy h:n:s", the time optional, its seconds too; the date separated by "/", "." or "-",
// the time by ":" or ".".
std::optional<TDateTime> ParseLogDateTime(QStringView text);
// A decimal number with "," or "." as its decimal separator, no thousands separators.
std::optional<double> ParseLogNumber(QStringView text);

struct LogImportCounts {
    int imported = 0;
    int rejected = 0;
    // "riga 3: la fine precede l'inizio", one per rejected line.
    QStringList rejections;
};
// Inserts every line that parses into the log, skipping header and blank lines; no save. Each
// line is decoded on its own: UTF-8 where it is valid UTF-8, Windows-1252 otherwise.
LogImportCounts ReadLogText(QByteArrayView bytes, TDataUnits& log);

// Writes the records to the file and tells the user how it went; false when it failed.
bool ExportLogText(const QString& fileName, const TDataUnitsItems& records);
// Reads the file into the log and saves it when a line was imported; tells the user the counts,
// with the first `listed` rejected lines and their reasons. True when every line was imported
// and saved. Raises VestrelError when the file cannot be opened or read.
bool ImportLogText(const QString& fileName, TDataUnits& log, int listed = 20);

} // namespace vestrel
