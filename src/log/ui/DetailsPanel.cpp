/*
 * Shows the statistics tree on the left and, on the right, the selected node's caption and records
 * in a table. Choosing a tree item makes listSelected fetch the node's range from the log through
 * StatsListModel::Fill, then calls OnListed. BuildTree rebuilds both the StatsTree and the widget
 * items, and blocks that reaction while the items are added. Each tree item stores its node's
 * index under NodeRole, which ties the widgets to m_tree. Context menus, double-click and the
 * Return, Enter and Delete keys only call the commands in m_commands, skipping any that are empty.
 */
#include "DetailsPanel.h"

#include "log/StatsTexts.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QSplitter>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

// The role under which each tree item keeps its StatsTree node index.
constexpr int NodeRole = Qt::UserRole + 1;
// The list's columns that hold numbers, right-aligned.
constexpr bool NumericColumn[12] = {false, false, false, true, false, true, true, false, false, true, true, true};

} // namespace

StatsListModel::StatsListModel(QObject* parent) : QAbstractTableModel(parent), m_captions(ListColumnCaptions()) {}

void StatsListModel::Fill(const TDataUnits& log, TDateTime upper, TDateTime lower,
                          const std::function<void(int)>& filling)
{
    // The reset brackets the whole refill, so views never see m_records half filled. The callback
    // runs inside it with the new row count, before the view takes in the new rows.
    beginResetModel();
    // The upper bound goes first; listSelected passes a node's RangeTo there.
    log.SelectRange(m_records, upper, lower);
    if (filling)
        filling(m_records.Count());
    endResetModel();
}

void StatsListModel::Clear()
{
    beginResetModel();
    m_records.Truncate(0);
    endResetModel();
}

int StatsListModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has rows or columns.
    return parent.isValid() ? 0 : m_records.Count();
}

int StatsListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_captions.size());
}

QVariant StatsListModel::data(const QModelIndex& index, int role) const
{
    // A row past the records gives no data.
    if (!index.isValid() || index.row() >= m_records.Count())
        return {};
    if (role == Qt::DisplayRole)
        return ListCellText(*m_records[index.row()], index.column());
    if (role == Qt::TextAlignmentRole)
        return int((NumericColumn[index.column()] ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return {};
}

QVariant StatsListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_captions.size())
        return m_captions[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

TfmPannelloTreeview::TfmPannelloTreeview(TDataUnits& log, QWidget* parent)
    : QWidget(parent), m_log(log), m_model(this), m_splitter(new QSplitter(this)),
      m_treeView(new QTreeWidget(m_splitter)), m_title(new QLabel), m_list(new QTableView),
      m_searching(new QWidget(m_list)), m_listMenu(new QMenu(this)), m_treeMenu(new QMenu(this))
{
    setObjectName(u"TfmPannelloTreeview"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);

    m_treeView->setObjectName(u"TreeView"_s);
    m_treeView->setHeaderHidden(true);
    m_treeView->setContextMenuPolicy(Qt::CustomContextMenu);

    auto* right = new QWidget(m_splitter);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(2);
    m_title->setObjectName(u"lbTitolo"_s);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_title->setContentsMargins(4, 2, 4, 2);
    rightLayout->addWidget(m_title);
    m_list->setObjectName(u"ListView"_s);
    m_list->setModel(&m_model);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 4);
    m_list->setShowGrid(false);
    m_list->setWordWrap(false);
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->installEventFilter(this);
    rightLayout->addWidget(m_list);
    m_splitter->setObjectName(u"pnTree"_s);
    // Stretch factor 1 on the right pane gives any extra width to the list rather than the tree.
    m_splitter->setStretchFactor(1, 1);

    // The search animation that covers the list while many records are filled in.
    m_searching->setObjectName(u"Animate"_s);
    // It is a child of the list so it can be laid over it, and it fills its own background so it
    // hides the rows. It stays hidden until Fill reports more than 100 rows.
    m_searching->setAutoFillBackground(true);
    auto* searchLayout = new QVBoxLayout(m_searching);
    auto* searchText = new QLabel(u"Ricerca delle connessioni..."_s);
    searchText->setAlignment(Qt::AlignCenter);
    auto* busy = new QProgressBar;
    // A range of 0 to 0 makes an endless busy bar.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    searchLayout->addStretch();
    searchLayout->addWidget(searchText);
    searchLayout->addWidget(busy);
    searchLayout->addStretch();
    m_searching->hide();

    // A command may be unset; calling an empty one does nothing.
    const auto call = [](const std::function<void()>& f) {
        if (f)
            f();
    };
    m_listMenu->addAction(u"&Stampa..."_s, this, [this, call] { call(m_commands.printList); });
    m_listMenu->addSeparator();
    m_listMenu->addAction(u"&Nuova"_s, this, [this, call] { call(m_commands.insert); });
    m_listMenu->addAction(u"&Modifica"_s, this, [this, call] { call(m_commands.edit); });
    m_listMenu->addAction(u"&Elimina"_s, this, [this, call] { call(m_commands.deleteSelected); });
    m_listMenu->addAction(u"E&limina tutte"_s, this, [this, call] { call(m_commands.deleteListed); });
    m_listMenu->addSeparator();
    m_listMenu->addAction(u"&Informazioni..."_s, this, [this, call] { call(m_commands.about); });
    m_treeMenu->addAction(u"&Stampa..."_s, this, [this, call] { call(m_commands.print); });
    m_treeMenu->addAction(u"&Elimina"_s, this, [this, call] { call(m_commands.deleteListed); });
    m_treeMenu->addSeparator();
    m_treeMenu->addAction(u"I&mporta"_s, this, [this, call] { call(m_commands.importText); });
    m_treeMenu->addAction(u"Es&porta..."_s, this, [this, call] { call(m_commands.exportBranch); });
    m_treeMenu->addSeparator();
    m_treeMenu->addAction(u"&Informazioni..."_s, this, [this, call] { call(m_commands.about); });

    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_listMenu->popup(m_list->viewport()->mapToGlobal(at)); });
    connect(m_treeView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_treeMenu->popup(m_treeView->viewport()->mapToGlobal(at)); });
    connect(m_list, &QAbstractItemView::doubleClicked, this, [this, call] { call(m_commands.edit); });
    // While BuildTree fills the widget, item changes must not list records from a tree still being
    // built.
    connect(m_treeView, &QTreeWidget::currentItemChanged, this, [this] {
        if (!m_building)
            listSelected();
    });
}

void TfmPannelloTreeview::BuildTree(std::optional<TDateTime> day)
{
    // Set while clear() and the item creation below can fire current-item changes.
    m_building = true;
    m_tree = StatsTree::Build(m_log);
    m_treeView->clear();
    std::vector<QTreeWidgetItem*> items(std::size_t(m_tree.Count()), nullptr);
    QList<QTreeWidgetItem*> years;
    for (int i = 0; i < m_tree.Count(); ++i) {
        const StatsNode& node = m_tree.Node(i);
        // Parents come before children in the tree's vector, so items[node.Parent] already exists
        // when a child is made. The root alone has no parent and waits to be added at the top
        // level.
        auto* item = node.Parent < 0 ? new QTreeWidgetItem : new QTreeWidgetItem(items[std::size_t(node.Parent)]);
        item->setText(0, node.Text);
        item->setData(0, NodeRole, i);
        items[std::size_t(i)] = item;
    }
    m_treeView->addTopLevelItem(items[0]);
    const int selected = day ? m_tree.FindDay(*day) : -1;
    // Cleared before the day is chosen, so setCurrentItem lists that day through the signal.
    m_building = false;
    if (selected >= 0) {
        m_treeView->setCurrentItem(items[std::size_t(selected)]);
        m_treeView->scrollToItem(items[std::size_t(selected)]);
    } else {
        items[0]->setExpanded(true);
        // With no day found, the root is opened and nothing is listed; list and title are cleared
        // here rather than left to the current-item signal.
        m_treeView->setCurrentItem(nullptr);
        m_model.Clear();
        m_title->clear();
        if (OnListed)
            OnListed();
    }
}

int TfmPannelloTreeview::SelectedNode() const
{
    const QTreeWidgetItem* item = m_treeView->currentItem();
    // -1 when no item is current.
    return item ? item->data(0, NodeRole).toInt() : -1;
}

void TfmPannelloTreeview::SelectNode(int node)
{
    // Walks every item, expanded or not, and stops at the first that holds that index; no match
    // leaves the current item as it is.
    QTreeWidgetItemIterator it(m_treeView);
    for (; *it; ++it)
        if ((*it)->data(0, NodeRole).toInt() == node) {
            m_treeView->setCurrentItem(*it);
            return;
        }
}

void TfmPannelloTreeview::listSelected()
{
    const int node = SelectedNode();
    if (node < 0) {
        m_model.Clear();
        m_title->clear();
    } else {
        const TElementoData& shown = m_tree.Node(node).Data;
        m_title->setText(shown.Caption);
        // A node marked NoList shows its caption but no records.
        if (shown.NoList) {
            m_model.Clear();
        } else {
            // The animation covers the list while more than 100 rows are filled in.
            m_model.Fill(m_log, shown.RangeTo, shown.RangeFrom, [this](int rows) {
                if (rows <= 100)
                    return;
                m_searching->setGeometry(m_list->rect());
                m_searching->show();
                m_searching->raise();
                // repaint rather than update paints the overlay at once, since Fill keeps running
                // until it returns.
                m_searching->repaint();
            });
            // Hidden once Fill returns, whether it was shown or not.
            m_searching->hide();
        }
    }
    if (OnListed)
        OnListed();
}

void TfmPannelloTreeview::RefreshList()
{
    // Runs the current node's query again and calls OnListed again.
    listSelected();
}

std::vector<TDataUnitsItem*> TfmPannelloTreeview::SelectedRecords() const
{
    std::vector<TDataUnitsItem*> out;
    const QModelIndexList rows = m_list->selectionModel()->selectedRows();
    // Rows past the model's records are skipped; each selected row yields its record through
    // Origin.
    for (const QModelIndex& index : rows)
        if (index.row() < m_model.Records().Count())
            out.push_back(m_model.Records()[index.row()]->Origin());
    return out;
}

TDataUnitsItem* TfmPannelloTreeview::CurrentRecord() const
{
    const QModelIndex index = m_list->currentIndex();
    // The current row counts only while it is also selected, so focus left on a deselected row
    // gives nullptr.
    if (!index.isValid() || !m_list->selectionModel()->isRowSelected(index.row(), {})
        || index.row() >= m_model.Records().Count())
        return nullptr;
    return m_model.Records()[index.row()]->Origin();
}

TElementoData TfmPannelloTreeview::Totals() const
{
    const int node = SelectedNode();
    // With no node, an all-zero total with RangeFrom -1 and NoList set.
    return node >= 0 ? m_tree.Node(node).Data : TElementoData{0, QString(), 0, 0, 0, 0, -1, 0, true};
}

bool TfmPannelloTreeview::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // A key is consumed only when its command is set; otherwise the table handles it as usual.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_commands.edit) {
            m_commands.edit();
            return true;
        }
        if (key == Qt::Key_Delete && m_commands.deleteSelected) {
            m_commands.deleteSelected();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vestrel
