#include "DataUnits.h"

#include "LogText.h"
#include "OldTables.h"

#include "common/VestrelError.h"
#include "store/StoreRegistry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

const store::ClassInfo& TDataUnits::staticClassInfo()
{
    static const store::ClassInfo info =
        store::ClassBuilder<TDataUnits>("TDataUnits", &TPersistentComponent::staticClassInfo())
            .collection("Units", [](TDataUnits& log) -> TDataUnitsItems& { return log.Units(); })
            .build();
    return info;
}

TDataUnits::TDataUnits(QObject* owner) : TPersistentComponent(owner)
{
    // A damaged log offers to save what could be read. The setter marks the store modified,
    // which a constructor default must not do.
    SetAskOnLoadError(true);
    SetModified(false);
}

TDataUnits::~TDataUnits()
{
    SaveOnDestroy();
}

void TDataUnits::SaveNow()
{
    SetModified(true);
    Save();
}

void TDataUnits::AddConnection(const TConnectionData& data)
{
    TDataUnitsItem record;
    record.SetFrom(data);
    InsertSorted(record);
    SaveNow();
}

int TDataUnits::PositionForStart(TDateTime start) const
{
    const int count = m_units.Count();
    if (count == 0 || !(m_units[count - 1]->I() > start))
        return -1;
    for (int i = 0; i < count; ++i)
        if (m_units[i]->I() >= start)
            return i;
    return -1;
}

void TDataUnits::InsertSorted(const TDataUnitsItem& record)
{
    const int position = PositionForStart(record.I());
    TDataUnitsItem* copy = m_units.AddCopy(record);
    copy->SetOrigin(nullptr); // only query results lead back to a record
    shareName(*copy);
    if (position >= 0)
        m_units.Move(m_units.Count() - 1, position);
}

void TDataUnits::InsertAll(std::vector<std::unique_ptr<TDataUnitsItem>> records)
{
    if (records.empty())
        return;
    const auto startOf = [](const TDataUnitsItem& r) {
        return std::isnan(r.I()) ? -std::numeric_limits<double>::infinity() : r.I();
    };
    std::stable_sort(records.begin(), records.end(),
                     [&](const auto& a, const auto& b) { return startOf(*a) < startOf(*b); });
    const int count = m_units.Count();
    const double last = count > 0 ? startOf(*m_units[count - 1]) : 0;
    // A new record goes before the log's records that start at or after it, except that one
    // starting no earlier than the log's last record goes after everything.
    const auto goesBefore = [&](const TDataUnitsItem& added, const TDataUnitsItem& own) {
        const double a = startOf(added), o = startOf(own);
        return a < last && a <= o;
    };
    // From the first record a new one goes before, the log is rewritten in merged order.
    int first = count;
    while (first > 0 && goesBefore(*records.front(), *m_units[first - 1]))
        --first;
    std::vector<std::unique_ptr<TDataUnitsItem>> tail;
    tail.reserve(std::size_t(count - first));
    for (int i = first; i < count; ++i) {
        auto copy = std::make_unique<TDataUnitsItem>();
        copy->Assign(*m_units[i]);
        tail.push_back(std::move(copy));
    }
    std::size_t a = 0, o = 0;
    int at = first;
    while (a < records.size() || o < tail.size()) {
        const bool takeAdded = o == tail.size() || (a < records.size() && goesBefore(*records[a], *tail[o]));
        TDataUnitsItem* item = m_units.CopyAt(at++, takeAdded ? *records[a++] : *tail[o++]);
        item->SetOrigin(nullptr);
        shareName(*item);
    }
}

bool TDataUnits::Holds(TDateTime start, TDateTime end, const QString& name) const
{
    // To the millisecond: the same moments computed another way may differ in the last bit.
    const qint64 startMs = DateTimeToMSecs(start), endMs = DateTimeToMSecs(end);
    const TDateTime from = start - OneMillisecond;
    int low = 0, high = m_units.Count();
    while (low < high) {
        const int mid = (low + high) / 2;
        if (m_units[mid]->I() < from)
            low = mid + 1;
        else
            high = mid;
    }
    for (int i = low; i < m_units.Count() && m_units[i]->I() <= start + OneMillisecond; ++i) {
        const TDataUnitsItem& r = *m_units[i];
        if (DateTimeToMSecs(r.I()) == startMs && DateTimeToMSecs(r.F()) == endMs && r.N() == name)
            return true;
    }
    return false;
}

void TDataUnits::InsertValues(qint32 pulses, const QString& name, double lire, TDateTime end,
                              TDateTime start)
{
    TDataUnitsItem record;
    record.SetS(pulses);
    record.SetN(name);
    record.SetL(lire);
    record.SetF(end);
    record.SetI(start);
    InsertSorted(record);
}

void TDataUnits::DeleteRecord(TDataUnitsItem* record)
{
    const int index = m_units.IndexOf(record);
    if (index < 0)
        return;
    m_units.Delete(index);
    SetModified(true);
}

void TDataUnits::RecordChanged(TDataUnitsItem* record)
{
    const int index = m_units.IndexOf(record);
    if (index < 0)
        return;
    const int last = m_units.Count() - 1;
    m_units.Move(index, last);
    // Where InsertSorted would put it among the others.
    for (int i = 0; i < last; ++i)
        if (m_units[i]->I() >= record->I()) {
            if (m_units[last - 1]->I() > record->I())
                m_units.Move(last, i);
            break;
        }
    shareName(*record);
    SetModified(true);
}

void TDataUnits::DoLoaded()
{
    // A start that is not a number sorts first, so the order is always a strict weak one.
    const auto key = [](const TDataUnitsItem* r) {
        return std::isnan(r->I()) ? -std::numeric_limits<double>::infinity() : r->I();
    };
    bool sorted = true;
    for (int i = 1; i < m_units.Count() && sorted; ++i)
        sorted = !(key(m_units[i]) < key(m_units[i - 1]));
    if (!sorted) {
        std::vector<int> order(std::size_t(m_units.Count()));
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return key(m_units[a]) < key(m_units[b]); });
        TDataUnitsItems ordered;
        ordered.Reserve(m_units.Count());
        for (const int i : order)
            ordered.AddCopy(*m_units[i]);
        m_units.RemoveAllForLoad();
        m_units.Reserve(ordered.Count());
        for (int i = 0; i < ordered.Count(); ++i)
            m_units.AddCopy(*ordered[i])->SetOrigin(nullptr);
    }
    m_names.clear();
    for (int i = 0; i < m_units.Count(); ++i)
        shareName(*m_units[i]);
    TPersistentComponent::DoLoaded();
}

void TDataUnits::shareName(TDataUnitsItem& record)
{
    auto it = m_names.constFind(record.N());
    if (it == m_names.cend())
        it = m_names.insert(record.N());
    record.SetN(*it);
}

bool TDataUnits::ExportText(const QString& fileName) const
{
    return ExportLogText(fileName, m_units);
}

bool TDataUnits::ImportText(const QString& fileName, int listed)
{
    return ImportLogText(fileName, *this, listed);
}

void TDataUnits::ImportOldTable(const QString& tableName)
{
    // The whole table is read before anything is inserted, so a table that fails half-way
    // leaves no records behind to be taken over twice.
    std::vector<OldConnectionRow> rows;
    try {
        rows = ReadOldTable(tableName);
    } catch (const VestrelError& e) {
        throw VestrelError(withDetail(u"Impossibile caricare i dati dal file: "_s + tableName, e.message()));
    }
    // A take-over cut short after the log was saved, before the table was retired, comes back
    // at the next start: rows the log already holds are not taken twice.
    std::vector<std::unique_ptr<TDataUnitsItem>> records;
    records.reserve(rows.size());
    for (const OldConnectionRow& row : rows) {
        if (Holds(row.start(), row.end(), QString()))
            continue;
        auto record = std::make_unique<TDataUnitsItem>();
        record->SetS(row.pulses());
        record->SetL(row.Costo);
        record->SetF(row.end());
        record->SetI(row.start());
        records.push_back(std::move(record));
    }
    InsertAll(std::move(records));
    SaveNow();
}

void RegisterLogStores()
{
    store::StoreRegistry::Register("TDataUnits", [] { return std::make_unique<TDataUnits>(); });
}

} // namespace vestrel
