#pragma once

#include "settings/SettingsPages.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QLabel;
class QListView;
class QListWidget;
class QMenu;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QStandardItemModel;
class QTabWidget;
class QToolButton;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;

namespace vestrel {

class SmsStores;
class TEntryItem;
class TProcessControl;
class TProcessItem;
class TProfileItem;
class TSettings;
class TStatus;
class TTapiControl;
class TTaxations;
class TWaveSounds;
class RowsPanel;
class Timer;
class TrayPreview;

// What the settings window shows and changes, and the windows of other parts it opens. None is
// owned; an empty function leaves its command doing nothing.
struct SettingsContext {
    TSettings* Settings = nullptr;
    TTaxations* Taxations = nullptr;
    TStatus* Status = nullptr;
    TWaveSounds* Sounds = nullptr;
    TTapiControl* Tapi = nullptr;
    TProcessControl* Launcher = nullptr;
    SmsStores* Sms = nullptr;
    // The dial-up service's entries (the phonebook).
    std::function<QStringList()> Phonebook;
    // "Tariffe" and "Festività" of the toolbar.
    std::function<void()> OpenTaxChooser;
    std::function<void()> OpenHolidays;
    // The tariff selection dialog of an entry; true when OK changed it.
    std::function<bool(TEntryItem& entry, QWidget* parent)> SelectEntryTax;
    // The main window sets up its messages with a new TrayHintPause.
    std::function<void()> ApplyTrayHintPause;
    // The main window rebuilds its connections menu.
    std::function<void()> RebuildConnectionsMenu;
    // The gateway editor on a gateway (-1: a new one); true when it changed the list.
    std::function<bool(int gateway, QWidget* parent)> EditGateway;
    // Closes the gateway editor and the SMS list window, before the gateways are reset.
    std::function<void()> CloseSmsWindows;
    // The system information text of the process.
    std::function<QString()> SystemInfo;
};

// "Impostazioni": a tree of areas on the left, the pages of the chosen area on the right, each
// with read-only rows edited through small dialogs, and the lists of gateways, sounds and
// applications. Changes go to the stores as each dialog closes with OK.
class TfmImpostazioni : public QMainWindow {
public:
    explicit TfmImpostazioni(SettingsContext context, QWidget* parent = nullptr);
    ~TfmImpostazioni() override;

    // Rebuilds the tree from the entries; nothing is selected afterwards.
    void BuildTree();
    // Selects the node of that kind (the entry's node for an entry kind).
    void SelectNode(NodeKind kind, const TEntryItem* entry = nullptr);
    // The node shown, or nullptr.
    const TInfoData* CurrentNode() const;

    QTreeWidget* Tree() const { return m_tree; }
    QTabWidget* Pages() const { return m_pages; }
    // Captions of the visible pages, in order.
    QStringList VisiblePages() const;
    QString StatusText() const;
    // The width of the tree, remembered from one opening to the next.
    int TreeWidth() const;
    // The rows of a page as shown.
    SettingsRows Rows(SettingsPage page) const;
    QListWidget* SoundList() const { return m_sounds; }
    QStandardItemModel* ApplicationModel() const { return m_appModel; }
    QTreeWidget* GatewayList() const { return m_gateways; }

    // The commands.
    void EditSystem();
    void EditRasEntries();
    void EditEntry();
    void EditEntryTax();
    void EditTapi();
    void EditMessages();
    void PressStart();
    void AddApplications(const QStringList& files);
    void ChooseApplications();
    void ApplicationProperties();
    void DeleteApplication();
    void SetApplicationView(int style);
    void DeleteEntry();
    void CopySystemInfo();
    void PlaySound();
    void ToggleSound();
    void EditSound();
    void ToggleAllSounds();
    void RestoreSounds();
    void EditGateway();
    void AddGateway();
    void DeleteGateway();
    void ExportGateways();
    void ImportGateways();
    void RestoreGateways();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildRowsPage(SettingsPage page, const QString& editTip, std::function<void()> edit);
    QWidget* buildEntryPage();
    QWidget* buildMessagesPage();
    QWidget* buildSoundsPage();
    QWidget* buildApplicationsPage();
    QWidget* buildGatewaysPage();
    void nodeSelected();
    void placeSplitter();
    void showPagesFor(NodeKind kind);
    void fillPages();
    void fillApplications();
    void fillSounds();
    void fillGateways();
    void updateApplicationCommands();
    void updateSoundCommands();
    void colourSounds();
    TProfileItem& profile() const;
    TProcessItem* selectedApplication() const;
    class TWaveItem* selectedSound() const;
    int selectedGateway() const;
    template <class D, class F>
    bool runDialog(const F& create);

    SettingsContext m_ctx;
    std::vector<TInfoData> m_nodes;
    std::map<QTreeWidgetItem*, const TInfoData*> m_nodeOf;
    NodeKind m_shownKind{};
    bool m_anyShown = false;
    bool m_soundsFilled = false;
    QString m_systemInfo;
    int m_treeWidth = 177;
    bool m_sized = false;

    QSplitter* m_splitter = nullptr;
    QTreeWidget* m_tree = nullptr;
    QMenu* m_treeMenu = nullptr;
    QTabWidget* m_pages = nullptr;
    std::map<SettingsPage, QWidget*> m_page;
    std::map<SettingsPage, RowsPanel*> m_rows;
    RowsPanel* m_taxRow = nullptr;
    QLabel* m_status = nullptr;
    // "Messaggi".
    TrayPreview* m_preview = nullptr;
    QLabel* m_illustration = nullptr;
    // "Suoni".
    QListWidget* m_sounds = nullptr;
    QPushButton* m_buPlay = nullptr;
    QPushButton* m_buToggle = nullptr;
    QPushButton* m_buEditSound = nullptr;
    QPushButton* m_buAllSounds = nullptr;
    // "Applicazioni".
    QLabel* m_appTitle = nullptr;
    QStandardItemModel* m_appModel = nullptr;
    QStackedWidget* m_appViews = nullptr;
    QListView* m_appIcons = nullptr;
    QTreeView* m_appDetails = nullptr;
    QPushButton* m_buAppProperties = nullptr;
    QPushButton* m_buAppDelete = nullptr;
    std::vector<TProcessItem*> m_appItems;
    // "Sms".
    QTreeWidget* m_gateways = nullptr;
    QPushButton* m_buGatewayEdit = nullptr;
    QPushButton* m_buGatewayDelete = nullptr;
};

// Opens the window, or brings the open one forward.
TfmImpostazioni* OpenSettingsWindow(QPointer<TfmImpostazioni>& reference, const SettingsContext& context);

} // namespace vestrel
