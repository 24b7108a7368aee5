#pragma once

#include "log/DataUnits.h"
#include "log/StatsTree.h"

#include <QAbstractTableModel>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QMenu;
class QSplitter;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

namespace vestrel {

// The records listed by the details panel, one row each; the texts are made when shown, so a
// node of 200,000 records lists at once.
class StatsListModel : public QAbstractTableModel {
public:
    explicit StatsListModel(QObject* parent = nullptr);
    // Lists the records of the range (SelectRange); `filling` learns how many rows are being
    // filled in before the view takes them.
    void Fill(const TDataUnits& log, TDateTime upper, TDateTime lower,
              const std::function<void(int rows)>& filling = {});
    void Clear();
    const TDataUnitsItems& Records() const { return m_records; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    TDataUnitsItems m_records;
    QStringList m_captions;
};

// The commands of the details panel's menus, carried out by the statistics window.
struct DetailsCommands {
    std::function<void()> print;
    std::function<void()> printList;
    std::function<void()> insert;
    std::function<void()> edit;
    std::function<void()> deleteSelected;
    std::function<void()> deleteListed;
    std::function<void()> importText;
    std::function<void()> exportBranch;
    std::function<void()> about;
};

// The details mode: the tree of years, months and days on the left, the records of the selected
// node on the right.
class TfmPannelloTreeview : public QWidget {
public:
    TfmPannelloTreeview(TDataUnits& log, QWidget* parent = nullptr);

    void SetCommands(DetailsCommands commands) { m_commands = std::move(commands); }
    // Rebuilds the tree; selects the day node of `day` when there is one, else expands the root.
    void BuildTree(std::optional<TDateTime> day);
    const StatsTree& Tree() const { return m_tree; }
    // The selected node, or -1.
    int SelectedNode() const;
    void SelectNode(int node);
    // Lists the selected node's records again (after deletions: the totals stay as they were).
    void RefreshList();
    StatsListModel& List() { return m_model; }
    QTableView* ListView() const { return m_list; }
    QTreeWidget* TreeView() const { return m_treeView; }
    QSplitter* Splitter() const { return m_splitter; }
    // The log records behind the selected rows.
    std::vector<TDataUnitsItem*> SelectedRecords() const;
    TDataUnitsItem* CurrentRecord() const;
    // The totals shown by the status bar: the selected node's, or empty.
    TElementoData Totals() const;
    // Raised after the list changed, to refresh the status bar.
    std::function<void()> OnListed;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void listSelected();

    TDataUnits& m_log;
    StatsTree m_tree;
    StatsListModel m_model;
    DetailsCommands m_commands;
    QSplitter* m_splitter;
    QTreeWidget* m_treeView;
    QLabel* m_title;
    QTableView* m_list;
    QWidget* m_searching;
    QMenu* m_listMenu;
    QMenu* m_treeMenu;
    bool m_building = false;
};

} // namespace vestrel
