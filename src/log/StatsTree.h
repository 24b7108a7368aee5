#pragma once

#include "common/DateTime.h"

#include <QString>

#include <vector>

namespace vestrel {

class TDataUnits;

// The totals of one node of the statistics tree, or of one chart drawing.
struct TElementoData {
    int Level = 0; // 0 root, 1 year, 2 month, 3 day
    QString Caption;
    qint64 Pulses = 0;
    double Lire = 0;
    double Euro = 0;
    TDateTime Duration = 0; // days
    // The node's records are those SelectRange gives for these bounds; -1 as RangeFrom: all.
    TDateTime RangeFrom = -1;
    TDateTime RangeTo = 0;
    bool NoList = false;
};

struct StatsNode {
    TElementoData Data;
    QString Text;  // the text shown in the tree: "2001", "marzo", "14 (mercoledì)"
    QString Key;   // "all", "2001", "2001-03", "2001-03-14"
    int Parent = -1;
    std::vector<int> Children;
};

// The tree of years, months and days of the log, built in one pass over its records (which are in
// start order); node 0 is the root "Tutte le connessioni".
class StatsTree {
public:
    static StatsTree Build(const TDataUnits& log);

    int Count() const { return int(m_nodes.size()); }
    const StatsNode& Node(int index) const { return m_nodes.at(std::size_t(index)); }
    // The node of that key ("all", "yyyy", "yyyy-mm", "yyyy-mm-dd"), or -1.
    int FindKey(const QString& key) const;
    // The day node of the day holding that moment, or -1.
    int FindDay(TDateTime moment) const;
    // The node and all its descendants, depth first.
    std::vector<int> Branch(int node) const;

private:
    std::vector<StatsNode> m_nodes;
};

} // namespace vestrel
