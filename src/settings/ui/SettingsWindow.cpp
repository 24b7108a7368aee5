/*
 * Shows the settings as a tree of areas on the left and tabbed pages on the right, with one tab
 * for each entry of SettingsPages(), in the same order. Selecting a node goes through
 * nodeSelected. When the node's kind changes, showPagesFor shows only the tabs that PagesForKind
 * lists for that kind. Then fillPages refills every shown panel from the stores. Each edit command
 * opens a dialog and calls fillPages again when it is accepted, so the rows always show what was
 * stored. The tree width is read from the registry in the constructor, applied after the first
 * show and written back in closeEvent.
 */
#include "SettingsWindow.h"

#include "SettingsDialogs.h"
#include "SettingsWidgets.h"

#include "common/Clock.h"
#include "common/Dialogs.h"
#include "common/Notices.h"
#include "common/Registry.h"
#include "common/Shell.h"
#include "common/Sounds.h"
#include "common/StringHelpers.h"
#include "common/VestrelError.h"
#include "config/Settings.h"
#include "monitor/Status.h"
#include "monitor/TapiControl.h"
#include "monitor/TapiMonitorStart.h"
#include "settings/EntryDeletion.h"
#include "settings/SettingsSystemInfo.h"
#include "tariff/Taxations.h"
#include "tariff/ui/TaxWindows.h"
#include "widgets/FishIcons.h"
#include "widgets/Forms.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

// The same section and key "TreeView" are used to read the tree width in the constructor and to
// write it in closeEvent.
const QString registrySection = u"Settings\\fmImpostazioni"_s;

// Searches SettingsPages() in order and gives an empty caption for a page it does not list.
QString pageCaption(SettingsPage page)
{
    for (const PageInfo& info : SettingsPages())
        if (info.Page == page)
            return QString::fromUtf16(info.Caption);
    return {};
}

} // namespace

TfmImpostazioni::TfmImpostazioni(SettingsContext context, QWidget* parent)
    : QMainWindow(parent), m_ctx(std::move(context))
{
    setObjectName(u"fmImpostazioni"_s);
    setWindowTitle(u"Impostazioni"_s);
    setWindowIcon(FishIcon(Fish::Green));
    resize(820, 500);

    auto* toolbar = addToolBar(u"Strumenti"_s);
    toolbar->setObjectName(u"ToolBar"_s);
    toolbar->setMovable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction* taxes = toolbar->addAction(style()->standardIcon(QStyle::SP_FileDialogListView), u"Tariffe"_s);
    // Each toolbar action is disabled when its function is empty, so its lambda never calls an
    // empty std::function, which would throw std::bad_function_call.
    taxes->setEnabled(bool(m_ctx.OpenTaxChooser));
    connect(taxes, &QAction::triggered, this, [this] { m_ctx.OpenTaxChooser(); });
    QAction* holidays = toolbar->addAction(style()->standardIcon(QStyle::SP_FileDialogInfoView), u"Festività"_s);
    holidays->setEnabled(bool(m_ctx.OpenHolidays));
    connect(holidays, &QAction::triggered, this, [this] { m_ctx.OpenHolidays(); });

    m_splitter = new QSplitter(this);
    m_tree = new QTreeWidget(m_splitter);
    m_tree->setObjectName(u"TreeView"_s);
    m_tree->setHeaderHidden(true);
    // A custom menu lets the handler below decide, on each request, whether "Elimina" applies to
    // the node under the selection.
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // The pages sit in a holder, so that the tree keeps its width while they are hidden.
    auto* holder = new QWidget(m_splitter);
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    m_pages = new QTabWidget(holder);
    m_pages->setObjectName(u"PageControl"_s);
    holderLayout->addWidget(m_pages);
    m_splitter->addWidget(m_tree);
    m_splitter->addWidget(holder);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);

    setCentralWidget(m_splitter);
    m_status = new QLabel(this);
    statusBar()->addWidget(m_status, 1);

    m_treeMenu = new QMenu(this);
    QAction* remove = m_treeMenu->addAction(u"Elimina"_s);
    remove->setObjectName(u"MenuElimina"_s);
    connect(remove, &QAction::triggered, this, &TfmImpostazioni::DeleteEntry);
    m_treeMenu->addAction(u"Copia SystemInfo negli appunti"_s, this, &TfmImpostazioni::CopySystemInfo);
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this, remove](const QPoint& at) {
        const TInfoData* node = CurrentNode();
        // Only entry nodes can be deleted; DeleteEntry still checks that the node has an Entry.
        remove->setEnabled(node && (node->Kind == NodeKind::RasEntry || node->Kind == NodeKind::PhoneEntry));
        m_treeMenu->popup(m_tree->viewport()->mapToGlobal(at));
    });

    // Tab i is built from SettingsPages()[i]. showPagesFor and fillPages find tabs by that index,
    // so the two orders must stay the same.
    for (const PageInfo& info : SettingsPages()) {
        QWidget* page = nullptr;
        switch (info.Page) {
        case SettingsPage::SystemGeneral:
            page = buildRowsPage(info.Page, u"Modifica i parametri di sistema"_s, [this] { EditSystem(); });
            break;
        case SettingsPage::Sms:
            page = buildGatewaysPage();
            break;
        case SettingsPage::Sounds:
            page = buildSoundsPage();
            break;
        case SettingsPage::Messages:
            page = buildMessagesPage();
            break;
        case SettingsPage::RasGeneral:
            page = buildRowsPage(info.Page, u"Modifica le impostazioni delle connessioni"_s, [this] { EditRasEntries(); });
            break;
        case SettingsPage::EntryGeneral:
            page = buildEntryPage();
            break;
        case SettingsPage::Applications:
            page = buildApplicationsPage();
            break;
        case SettingsPage::PhoneGeneral:
            page = buildRowsPage(info.Page, u"Modifica le impostazioni della rilevazione TAPI"_s, [this] { EditTapi(); });
            break;
        }
        m_page[info.Page] = page;
        m_pages->addTab(page, QString::fromUtf16(info.Caption));
    }

    // The tree is filled, and the pages are hidden, before itemSelectionChanged is connected.
    // Until a node is chosen, no page shows stale or empty rows.
    BuildTree();
    // 177 is the fallback width. It is only applied once placeSplitter runs after the window is
    // shown.
    m_treeWidth = ReadRegInteger(registrySection, u"TreeView"_s, 177);
    colourSounds();
    m_pages->setVisible(false);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &TfmImpostazioni::nodeSelected);
}

TfmImpostazioni::~TfmImpostazioni() = default;

// Uses the status's active profile when there is one. Otherwise it uses the first stored profile
// and first adds a "Default" profile when the list is empty, so calling it can change the
// settings.
TProfileItem& TfmImpostazioni::profile() const
{
    if (m_ctx.Status && m_ctx.Status->Profile())
        return *m_ctx.Status->Profile();
    TSettings& settings = *m_ctx.Settings;
    if (settings.Profiles().Count() == 0)
        settings.AddProfile(u"Default"_s, {}, diAdmin, {});
    return *settings.Profiles()[0];
}

// Registers the panel in m_rows under its page, where fillPages finds it. Only the TAPI page also
// gets its explanatory note.
QWidget* TfmImpostazioni::buildRowsPage(SettingsPage page, const QString& editTip, std::function<void()> edit)
{
    auto* widget = new QWidget(m_pages);
    auto* layout = new QVBoxLayout(widget);
    auto* rows = new RowsPanel(pageCaption(page), editTip, std::move(edit), widget);
    m_rows[page] = rows;
    layout->addWidget(rows);
    if (page == SettingsPage::PhoneGeneral) {
        auto* note = new QLabel(PhoneGeneralNote(), widget);
        note->setWordWrap(true);
        layout->addWidget(note);
    }
    layout->addStretch();
    return widget;
}

// The entry page holds two panels. m_taxRow holds the tariff row alone, and the other, kept in
// m_rows, holds the remaining connection rows. Rows() joins them again, tariff first.
QWidget* TfmImpostazioni::buildEntryPage()
{
    auto* widget = new QWidget(m_pages);
    auto* layout = new QVBoxLayout(widget);
    m_taxRow = new RowsPanel(u"Tariffa"_s, u"Scegli la tariffa associata alla connessione"_s, [this] { EditEntryTax(); },
                             widget);
    layout->addWidget(m_taxRow);
    auto* rows = new RowsPanel(u"Connessione"_s, u"Modifica le impostazioni della connessione"_s, [this] { EditEntry(); },
                               widget);
    m_rows[SettingsPage::EntryGeneral] = rows;
    layout->addWidget(rows);
    layout->addStretch();
    return widget;
}

// The illustration starts hidden and PressStart toggles it. Double-clicking the tray preview opens
// the same editor as the panel.
QWidget* TfmImpostazioni::buildMessagesPage()
{
    auto* widget = new QWidget(m_pages);
    auto* layout = new QVBoxLayout(widget);
    auto* rows = new RowsPanel(u"Messaggi"_s, u"Modifica le impostazioni dei messaggi"_s, [this] { EditMessages(); }, widget);
    m_rows[SettingsPage::Messages] = rows;
    layout->addWidget(rows);
    auto* previewRow = new QHBoxLayout;
    m_illustration = new QLabel(widget);
    m_illustration->setObjectName(u"imIllustrazione"_s);
    m_illustration->setPixmap(FishIcon(Fish::Red).pixmap(48, 48));
    m_illustration->setVisible(false);
    previewRow->addWidget(m_illustration);
    previewRow->addStretch();
    auto* start = new QPushButton(u"Start"_s, widget);
    start->setObjectName(u"buStart"_s);
    connect(start, &QPushButton::clicked, this, &TfmImpostazioni::PressStart);
    previewRow->addWidget(start);
    m_preview = new TrayPreview(m_ctx.Status, widget);
    m_preview->OnDoubleClick = [this] { EditMessages(); };
    previewRow->addWidget(m_preview);
    layout->addLayout(previewRow);
    layout->addStretch();
    return widget;
}

// Signals are blocked so that clearing and refilling the tree cannot call nodeSelected with a
// half-built map. m_nodeOf points into m_nodes, so the map is cleared before m_nodes is replaced.
// The tree has only two levels: roots and their children.
void TfmImpostazioni::BuildTree()
{
    const QSignalBlocker block(m_tree);
    m_tree->clear();
    m_nodeOf.clear();
    m_nodes = BuildSettingsTree(*m_ctx.Settings);
    const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon system = style()->standardIcon(QStyle::SP_ComputerIcon);
    const QIcon dialUp = style()->standardIcon(QStyle::SP_DriveNetIcon);
    const QIcon phone = style()->standardIcon(QStyle::SP_FileIcon);
    for (const TInfoData& root : m_nodes) {
        auto* item = new QTreeWidgetItem(m_tree, {root.Text});
        item->setIcon(0, root.Kind == NodeKind::System ? system : folder);
        m_nodeOf[item] = &root;
        for (const TInfoData& child : root.Children) {
            auto* sub = new QTreeWidgetItem(item, {child.Text});
            sub->setIcon(0, child.Kind == NodeKind::RasEntry ? dialUp : phone);
            m_nodeOf[sub] = &child;
        }
    }
    // Leaves nothing selected. Callers such as DeleteEntry select a node afterwards themselves.
    m_tree->setCurrentItem(nullptr);
    m_tree->clearSelection();
}

// Walks the map and takes the first node that matches both kind and entry. With the default null
// entry, it matches a node of that kind whose Entry is null. If nothing matches, the selection is
// left unchanged. Signals are not blocked here, so selecting runs nodeSelected and refills the
// pages.
void TfmImpostazioni::SelectNode(NodeKind kind, const TEntryItem* entry)
{
    for (const auto& [item, node] : m_nodeOf) {
        if (node->Kind == kind && node->Entry == entry) {
            if (item->parent())
                item->parent()->setExpanded(true);
            item->setExpanded(true);
            m_tree->setCurrentItem(item);
            item->setSelected(true);
            return;
        }
    }
}

// Goes by the selection, not by the current item, and uses the first selected item. It returns
// nullptr for an empty selection or an item that is not in the map.
const TInfoData* TfmImpostazioni::CurrentNode() const
{
    const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
    if (selected.isEmpty())
        return nullptr;
    const auto found = m_nodeOf.find(selected.first());
    return found == m_nodeOf.end() ? nullptr : found->second;
}

QStringList TfmImpostazioni::VisiblePages() const
{
    QStringList shown;
    // Stays empty only until the first node has been shown. After that, the captions of the
    // visible tabs are listed even if the tab widget itself is hidden.
    if (!m_pages->isVisible() && !m_anyShown)
        return shown;
    for (int i = 0; i < m_pages->count(); ++i)
        if (m_pages->isTabVisible(i))
            shown << m_pages->tabText(i);
    return shown;
}

QString TfmImpostazioni::StatusText() const
{
    return m_status->text();
}

SettingsRows TfmImpostazioni::Rows(SettingsPage page) const
{
    // For the entry page, the tariff row comes first and is followed by the connection rows. This
    // matches the order EntryRows gives them in fillPages.
    if (page == SettingsPage::EntryGeneral) {
        SettingsRows rows = m_taxRow->Rows();
        for (const SettingsRow& row : m_rows.at(page)->Rows())
            rows.push_back(row);
        return rows;
    }
    const auto found = m_rows.find(page);
    // A page without a row panel, such as the lists of sounds or gateways, gives no rows.
    return found == m_rows.end() ? SettingsRows{} : found->second->Rows();
}

void TfmImpostazioni::nodeSelected()
{
    const TInfoData* node = CurrentNode();
    if (!node)
        return;
    // The tabs are reset only when the kind changes. Moving between two nodes of the same kind
    // keeps the tab the user is on.
    if (!m_anyShown || node->Kind != m_shownKind)
        showPagesFor(node->Kind);
    fillPages();
}

// Shows each tab whose page PagesForKind lists and hides the rest, then makes the first visible
// tab current. For example, if the kind lists Applications and EntryGeneral, the current tab
// becomes whichever of them comes first in SettingsPages(), whatever order the list uses.
void TfmImpostazioni::showPagesFor(NodeKind kind)
{
    const std::vector<SettingsPage> shown = PagesForKind(kind);
    int first = -1;
    for (int i = 0; i < m_pages->count(); ++i) {
        const SettingsPage page = SettingsPages()[std::size_t(i)].Page;
        const bool visible = std::find(shown.begin(), shown.end(), page) != shown.end();
        m_pages->setTabVisible(i, visible);
        if (visible && first < 0)
            first = i;
    }
    if (first >= 0)
        m_pages->setCurrentIndex(first);
    m_shownKind = kind;
    m_anyShown = true;
    m_pages->setVisible(true);
}

// Refills only the panels of the current node's kind and ends by setting the status bar text that
// StatusTextFor builds for that node.
void TfmImpostazioni::fillPages()
{
    const TInfoData* node = CurrentNode();
    if (!node)
        return;
    TSettings& settings = *m_ctx.Settings;
    QString status;
    switch (node->Kind) {
    case NodeKind::System:
        m_rows[SettingsPage::SystemGeneral]->SetRows(SystemRows(settings, profile()));
        m_rows[SettingsPage::Messages]->SetRows(MessagesRows(profile()));
        fillGateways();
        // The sound list is filled only while m_soundsFilled is false.
        if (!m_soundsFilled)
            fillSounds();
        fillApplications();
        // The system information is fetched once and cached in m_systemInfo, which CopySystemInfo
        // shares. The tree's tooltip shows it split by ScreenLines.
        if (m_systemInfo.isEmpty() && m_ctx.SystemInfo)
            m_systemInfo = m_ctx.SystemInfo();
        m_tree->setToolTip(ScreenLines(m_systemInfo));
        status = StatusTextFor(*node, {});
        break;
    case NodeKind::RasRoot:
        m_rows[SettingsPage::RasGeneral]->SetRows(RasGeneralRows(profile()));
        fillApplications();
        m_tree->setToolTip({});
        status = StatusTextFor(*node, {});
        break;
    case NodeKind::RasEntry:
    case NodeKind::PhoneEntry: {
        // EntryRows gives the tariff row first. It goes alone into the tariff panel, and the rest
        // go into the connection panel.
        SettingsRows rows = EntryRows(*node->Entry, *m_ctx.Taxations);
        m_taxRow->SetRows({rows.front()});
        rows.erase(rows.begin());
        auto* entryRows = m_rows[SettingsPage::EntryGeneral];
        entryRows->SetRows(rows);
        // A telephone number has only its tariff to edit here.
        entryRows->setVisible(node->Kind == NodeKind::RasEntry);
        // Finds the entry page's tab by its index in SettingsPages(), which equals its tab index.
        // The tab icon then matches the icon of the node in the tree.
        const int tab = int(std::distance(SettingsPages().begin(),
                                          std::find_if(SettingsPages().begin(), SettingsPages().end(),
                                                       [](const PageInfo& p) { return p.Page == SettingsPage::EntryGeneral; })));
        m_pages->setTabIcon(tab, style()->standardIcon(node->Kind == NodeKind::RasEntry ? QStyle::SP_DriveNetIcon
                                                                                          : QStyle::SP_FileIcon));
        if (node->Kind == NodeKind::RasEntry)
            fillApplications();
        m_tree->setToolTip({});
        // The status text of an entry also names its tariff, which is taken from the row just
        // placed in the tariff panel.
        status = StatusTextFor(*node, m_taxRow->Rows().front().Value);
        break;
    }
    case NodeKind::PhoneRoot:
        m_rows[SettingsPage::PhoneGeneral]->SetRows(PhoneGeneralRows(settings));
        m_tree->setToolTip({});
        status = StatusTextFor(*node, {});
        break;
    }
    m_status->setText(status);
}

// Opens dialog D through ShowForm. Only an accepted dialog refills the pages. The return value
// tells the caller whether OK was pressed.
template <class D, class F>
bool TfmImpostazioni::runDialog(const F& create)
{
    QPointer<D> reference;
    const int result = ShowForm<D>(reference, false, [&]() -> D* { return create(); });
    if (result != QDialog::Accepted)
        return false;
    fillPages();
    return true;
}

// Device names come from TAPI when it is available. An error while listing them is shown, but the
// dialog still opens with the names gathered so far.
void TfmImpostazioni::EditSystem()
{
    QStringList devices;
    if (m_ctx.Tapi) {
        try {
            for (const TDevice& device : m_ctx.Tapi->Devices())
                devices << device.Name;
        } catch (const VestrelError& e) {
            ShowErrorBox(e.message());
        }
    }
    const QStringList phonebook = m_ctx.Phonebook ? m_ctx.Phonebook() : QStringList();
    SystemSetupHooks hooks;
    if (m_ctx.Tapi) {
        // The start and stop hooks are set only when there is a TAPI control, so without one they
        // stay empty.
        hooks.StartTapiMonitor = [this] { StartTapiMonitor(*m_ctx.Tapi, *m_ctx.Settings, true); };
        hooks.StopTapiMonitor = [this] { StopTapiMonitor(*m_ctx.Tapi); };
    }
    hooks.SetAutoStart = [](bool on) { SetAutoStart(on); };
    bool startEntryChanged = false;
    QPointer<TfmDialogSetupGenerale> reference;
    // StartEntryChanged is read in the accepted handler, while the dialog still exists. The main
    // window's connections menu is rebuilt only if it changed and the dialog ended with OK.
    const int result = ShowForm<TfmDialogSetupGenerale>(
        reference, false,
        [&] { return new TfmDialogSetupGenerale(*m_ctx.Settings, profile(), devices, phonebook, hooks, this); },
        [&](TfmDialogSetupGenerale* dialog) {
            QObject::connect(dialog, &QDialog::accepted, dialog,
                             [&startEntryChanged, dialog] { startEntryChanged = dialog->StartEntryChanged(); });
        });
    if (result != QDialog::Accepted)
        return;
    if (startEntryChanged && m_ctx.RebuildConnectionsMenu)
        m_ctx.RebuildConnectionsMenu();
    fillPages();
}

void TfmImpostazioni::EditRasEntries()
{
    runDialog<TfmDialogRasEntriesGenerale>([this] { return new TfmDialogRasEntriesGenerale(profile(), this); });
}

// The entry is taken from the node selected when the command runs, and the dialog edits it in
// place.
void TfmImpostazioni::EditEntry()
{
    const TInfoData* node = CurrentNode();
    if (!node || !node->Entry)
        return;
    TEntryItem* entry = node->Entry;
    runDialog<TfmDialogRasEntryGenerale>([this, entry] { return new TfmDialogRasEntryGenerale(*entry, this); });
}

// Does nothing without a selected entry or a SelectEntryTax function. The pages are refilled only
// when that function reports a change.
void TfmImpostazioni::EditEntryTax()
{
    const TInfoData* node = CurrentNode();
    if (!node || !node->Entry || !m_ctx.SelectEntryTax)
        return;
    if (m_ctx.SelectEntryTax(*node->Entry, this))
        fillPages();
}

void TfmImpostazioni::EditTapi()
{
    runDialog<TfmDialogTapiEntriesGenerale>([this] { return new TfmDialogTapiEntriesGenerale(*m_ctx.Settings, this); });
}

// The callback ignores the number it is given and asks the main window to reapply its hint pause,
// when the main window provides a function for it.
void TfmImpostazioni::EditMessages()
{
    const auto apply = [this](qint32) {
        if (m_ctx.ApplyTrayHintPause)
            m_ctx.ApplyTrayHintPause();
    };
    if (EditComparisonSettings(profile(), m_ctx.Status, apply, this))
        fillPages();
}

// Previews a finished comparison: it plays the "EndConnection" sound, toggles the illustration,
// and shows the comparison balloon with the text of the preview's hint.
void TfmImpostazioni::PressStart()
{
    PlayEvent(u"EndConnection"_s);
    m_illustration->setVisible(!m_illustration->isVisible());
    ShowNotice(Balloon::Comparison, m_preview->HintText());
}

// The name of the connection in use and the phonebook are passed in so that DeleteEntryNode can
// refuse. A refusal only shows its warning. After a deletion, the tree is rebuilt and the root
// given by the result is selected, which refills the pages.
void TfmImpostazioni::DeleteEntry()
{
    const TInfoData* node = CurrentNode();
    if (!node || !node->Entry)
        return;
    const QString current = m_ctx.Status ? m_ctx.Status->EntryName() : QString();
    const QStringList phonebook = m_ctx.Phonebook ? m_ctx.Phonebook() : QStringList();
    const EntryDeletionResult result = DeleteEntryNode(*m_ctx.Settings, *node->Entry, current, phonebook);
    if (!result.Deleted) {
        ShowWarningBox(result.Warning);
        return;
    }
    BuildTree();
    SelectNode(result.Root);
}

// Uses the same cached text as fillPages, fetching it first if it was never fetched. If there is
// no SystemInfo function, the text stays empty.
void TfmImpostazioni::CopySystemInfo()
{
    if (m_systemInfo.isEmpty() && m_ctx.SystemInfo)
        m_systemInfo = m_ctx.SystemInfo();
    QApplication::clipboard()->setText(m_systemInfo);
    ShowInfoBox(SystemInfoCopiedText(m_systemInfo));
}

void TfmImpostazioni::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// Before placeSplitter has sized the splitter, the remembered width is returned. Closing the
// window before that saves the stored value rather than a width the splitter has not yet given
// out.
int TfmImpostazioni::TreeWidth() const
{
    return m_sized ? m_splitter->sizes().value(0) : m_treeWidth;
}

void TfmImpostazioni::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The splitter gives its children their first sizes as it is shown, after this.
    QTimer::singleShot(0, this, &TfmImpostazioni::placeSplitter);
}

// If the splitter is still no wider than the tree, this call does nothing and the next show tries
// again. For example, with a width of 800 and a stored 177, the sizes become {177, 623}.
void TfmImpostazioni::placeSplitter()
{
    // The splitter shares out its width only once it has one.
    if (m_sized || m_splitter->width() <= m_treeWidth)
        return;
    m_sized = true;
    m_splitter->setSizes({m_treeWidth, m_splitter->width() - m_treeWidth});
}

void TfmImpostazioni::closeEvent(QCloseEvent* event)
{
    WriteRegInteger(registrySection, u"TreeView"_s, TreeWidth());
    QMainWindow::closeEvent(event);
}

// WA_DeleteOnClose deletes the window when it closes. The QPointer then becomes null, so the next
// call builds a new window from the context.
TfmImpostazioni* OpenSettingsWindow(QPointer<TfmImpostazioni>& reference, const SettingsContext& context)
{
    ShowForm<TfmImpostazioni>(reference, true, [&context] {
        auto* window = new TfmImpostazioni(context);
        window->setAttribute(Qt::WA_DeleteOnClose);
        return window;
    });
    return reference.data();
}

} // namespace vestrel
