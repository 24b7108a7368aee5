#pragma once

#include "StatsTree.h"

#include <QString>
#include <QStringList>

namespace vestrel {

class TDataUnitsItem;

// "12 h 5 min 10 sec" with the hours counted beyond 24, "5 min 10 sec", or "10 sec".
QString TotalTimeText(TDateTime duration);

// The five texts of the statistics status bar: the caption (with " [rows]" when rows >= 0), then
// Lire, Euro, total time and pulses, each after six spaces.
QStringList StatusPanelTexts(const TElementoData& totals, int rows = -1);

// The twelve columns of the record list: their captions, and one record's texts.
QStringList ListColumnCaptions();
QString ListCellText(const TDataUnitsItem& record, int column);

// The lines of the printed reports: a text and four figures (pulses, Lire, Euro, time).
struct ReportLine {
    int Level = 0; // details: the node's level; list: 4
    QString Text;
    QString Pulses;
    QString Lire;
    QString Euro;
    QString Time;
};
ReportLine DetailsReportLine(const TElementoData& node);
ReportLine ListReportLine(const TDataUnitsItem& record);

} // namespace vestrel
