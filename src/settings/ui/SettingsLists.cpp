// The lists of the settings window: sounds, applications and SMS gateways.
#include "ApplicationDialog.h"
#include "SettingsWindow.h"

#include "common/Dialogs.h"
#include "common/Sounds.h"
#include "common/StringHelpers.h"
#include "common/VestrelError.h"
#include "config/Settings.h"
#include "monitor/ProcessControl.h"
#include "services/WaveSounds.h"
#include "settings/ApplicationList.h"
#include "settings/SoundList.h"
#include "sms/SmsStores.h"
#include "widgets/Forms.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyle>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

// Creates a push button parented to parent, appends it to layout and gives it the object name, so
// each caller needs one call per command button and keeps the returned pointer only when it must
// enable, retitle or connect it later.
QPushButton* button(QWidget* parent, QLayout* layout, const QString& caption, const QString& name)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    layout->addWidget(b);
    return b;
}

} // namespace

// Sounds.

QWidget* TfmImpostazioni::buildSoundsPage()
{
    auto* widget = new QWidget(m_pages);
    auto* layout = new QHBoxLayout(widget);
    m_sounds = new QListWidget(widget);
    m_sounds->setObjectName(u"lvSuoni"_s);
    layout->addWidget(m_sounds, 1);
    auto* commands = new QVBoxLayout;
    m_buPlay = button(widget, commands, u"Riproduci"_s, u"buRiproduci"_s);
    m_buToggle = button(widget, commands, u"Disabilita"_s, u"buDisabilita"_s);
    m_buEditSound = button(widget, commands, u"Modifica"_s, u"buModifica"_s);
    m_buAllSounds = button(widget, commands, u"Disabilita tutti i suoni"_s, u"buTuttiSuoni"_s);
    auto* restore = button(widget, commands, u"Ripristina i suoni di fabbrica"_s, u"buRipristinaSuoni"_s);
    commands->addStretch();
    layout->addLayout(commands);
    connect(m_buPlay, &QPushButton::clicked, this, &TfmImpostazioni::PlaySound);
    connect(m_buToggle, &QPushButton::clicked, this, &TfmImpostazioni::ToggleSound);
    connect(m_buEditSound, &QPushButton::clicked, this, &TfmImpostazioni::EditSound);
    connect(m_buAllSounds, &QPushButton::clicked, this, &TfmImpostazioni::ToggleAllSounds);
    connect(restore, &QPushButton::clicked, this, &TfmImpostazioni::RestoreSounds);
    connect(m_sounds, &QListWidget::itemDoubleClicked, this, &TfmImpostazioni::EditSound);
    // Selecting a row refreshes the commands and then plays the new selection, but only when
    // Riproduci is enabled, so a disabled sound stays silent; row is -1 when the list loses its
    // current row, and nothing plays then.
    connect(m_sounds, &QListWidget::currentRowChanged, this, [this](int row) {
        updateSoundCommands();
        if (row >= 0 && m_buPlay->isEnabled())
            PlaySound();
    });
    // Called before the list is filled, so every command starts disabled and Disabilita keeps its
    // default caption.
    updateSoundCommands();
    return widget;
}

void TfmImpostazioni::fillSounds()
{
    // The blocker stops currentRowChanged while the list is cleared and refilled, so a refill
    // never plays a sound; because of that, the commands are refreshed by hand at the end.
    const QSignalBlocker block(m_sounds);
    m_sounds->clear();
    if (!m_ctx.Sounds)
        return;
    for (const SoundRow& row : SoundRows(*m_ctx.Sounds)) {
        auto* item = new QListWidgetItem(row.Text, m_sounds);
        // The row keeps a raw TWaveItem pointer that selectedSound casts back, so the rows are
        // only usable while the items in m_ctx.Sounds they were built from exist.
        item->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(row.Item)));
        item->setIcon(style()->standardIcon(row.Enabled ? QStyle::SP_MediaVolume : QStyle::SP_MediaVolumeMuted));
    }
    m_soundsFilled = true;
    updateSoundCommands();
}

TWaveItem* TfmImpostazioni::selectedSound() const
{
    const QListWidgetItem* item = m_sounds->currentItem();
    // With no current row this yields null, which every sound command treats as "nothing to do".
    return item ? static_cast<TWaveItem*>(item->data(Qt::UserRole).value<void*>()) : nullptr;
}

void TfmImpostazioni::updateSoundCommands()
{
    const TWaveItem* item = selectedSound();
    // Riproduci needs a selected sound that is not disabled; the toggle and edit commands only
    // need a selection.
    m_buPlay->setEnabled(item && !item->WaveFile().Disabled());
    m_buToggle->setEnabled(item);
    m_buToggle->setText(item ? ToggleSoundCaption(*item) : u"Disabilita"_s);
    m_buEditSound->setEnabled(item);
    // profile() is only read when settings are present, so without them the all-sounds caption
    // keeps its last text.
    if (m_ctx.Settings)
        m_buAllSounds->setText(ToggleAllSoundsCaption(profile()));
}

void TfmImpostazioni::colourSounds()
{
    QPalette palette = m_sounds->palette();
    // The list background turns grey (C0C0C0) while the profile has sounds switched off, and white
    // otherwise; the captions are then refreshed because the all-sounds caption follows the same
    // profile state.
    palette.setColor(QPalette::Base, profile().SoundsEnabled() ? QColor(Qt::white) : QColor(0xC0, 0xC0, 0xC0));
    m_sounds->setPalette(palette);
    updateSoundCommands();
}

void TfmImpostazioni::PlaySound()
{
    if (const TWaveItem* item = selectedSound())
        PlayEvent(item->Nome());
}

void TfmImpostazioni::ToggleSound()
{
    TWaveItem* item = selectedSound();
    if (!item)
        return;
    // Qualified with vestrel:: so that it calls the free function and not this member of the same
    // name, which would recurse.
    vestrel::ToggleSound(*item);
    // Only the current row's icon is changed, read after the toggle, so the list keeps its
    // selection instead of being refilled.
    m_sounds->currentItem()->setIcon(
        style()->standardIcon(item->WaveFile().Disabled() ? QStyle::SP_MediaVolumeMuted : QStyle::SP_MediaVolume));
    updateSoundCommands();
}

void TfmImpostazioni::EditSound()
{
    TWaveItem* item = selectedSound();
    if (!item)
        return;
    // The file chooser starts at the sound's current file; an empty result means the user
    // cancelled and nothing changes.
    const QString file = QFileDialog::getOpenFileName(this, ReplaceSoundTitle(*item), item->WaveFile().FileName(),
                                                      ReplaceSoundFilter());
    if (file.isEmpty())
        return;
    // A VestrelError from the replacement is shown in a message box and ends the edit without
    // playing; on success the new sound is played so the user hears the choice.
    try {
        ReplaceSound(*item, file);
    } catch (const VestrelError& e) {
        ShowErrorBox(e.message());
        return;
    }
    PlayEvent(item->Nome());
}

void TfmImpostazioni::ToggleAllSounds()
{
    // Qualified call to the free function that flips the profile's sound switch; colourSounds then
    // repaints the list and refreshes its captions.
    vestrel::ToggleAllSounds(profile());
    colourSounds();
}

void TfmImpostazioni::RestoreSounds()
{
    // With no sound list, the question is not even asked; otherwise the restore needs an explicit
    // Yes, as the default answer is No.
    if (!m_ctx.Sounds || AskYesNoDefaultNo(RestoreSoundsQuestion()) != DialogAnswer::Yes)
        return;
    RestoreFactorySounds(*m_ctx.Sounds);
    ShowInfoBox(RestoreSoundsDone());
}

// Applications.

QWidget* TfmImpostazioni::buildApplicationsPage()
{
    auto* widget = new QWidget(m_pages);
    auto* layout = new QVBoxLayout(widget);
    m_appTitle = new QLabel(widget);
    m_appTitle->setObjectName(u"lbApplicazioni"_s);
    QFont font = m_appTitle->font();
    font.setBold(true);
    m_appTitle->setFont(font);
    layout->addWidget(m_appTitle);

    // One four-column model feeds both views: the icon view shows only the first column (name with
    // icon), the details view shows all four.
    m_appModel = new QStandardItemModel(0, 4, widget);
    m_appModel->setHorizontalHeaderLabels({u"Nome"_s, u"Percorso"_s, u"Parametri"_s, u"Modalità"_s});
    m_appViews = new QStackedWidget(widget);
    m_appIcons = new QListView(m_appViews);
    m_appIcons->setObjectName(u"lvApplicazioni"_s);
    m_appIcons->setModel(m_appModel);
    m_appIcons->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_appIcons->setMovement(QListView::Static);
    m_appIcons->setResizeMode(QListView::Adjust);
    m_appDetails = new QTreeView(m_appViews);
    m_appDetails->setObjectName(u"lvApplicazioniDettagli"_s);
    m_appDetails->setModel(m_appModel);
    m_appDetails->setRootIsDecorated(false);
    m_appDetails->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The details view shares the icon view's selection model, so a selection survives a change of
    // view and selectedApplication can always read it from m_appIcons.
    m_appDetails->setSelectionModel(m_appIcons->selectionModel());
    m_appViews->addWidget(m_appIcons);
    m_appViews->addWidget(m_appDetails);
    layout->addWidget(m_appViews, 1);

    auto* commands = new QHBoxLayout;
    auto* add = button(widget, commands, u"&Aggiungi..."_s, u"buAggiungi"_s);
    m_buAppProperties = button(widget, commands, u"Proprietà"_s, u"buProprieta"_s);
    m_buAppDelete = button(widget, commands, u"&Elimina"_s, u"buElimina"_s);
    commands->addStretch();
    layout->addLayout(commands);
    connect(add, &QPushButton::clicked, this, &TfmImpostazioni::ChooseApplications);
    connect(m_buAppProperties, &QPushButton::clicked, this, &TfmImpostazioni::ApplicationProperties);
    connect(m_buAppDelete, &QPushButton::clicked, this, &TfmImpostazioni::DeleteApplication);
    connect(m_appIcons->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfmImpostazioni::updateApplicationCommands);

    auto* menu = new QMenu(widget);
    // The index of each style is the value SetApplicationView receives: 0 large icons, 1 small
    // icons, 2 list, 3 details.
    const QStringList styles = {u"Icone grandi"_s, u"Icone piccole"_s, u"Lista"_s, u"Dettagli"_s};
    for (int i = 0; i < styles.size(); ++i)
        menu->addAction(styles[i], this, [this, i] { SetApplicationView(i); });
    menu->addSeparator();
    menu->addAction(u"&Aggiungi..."_s, this, &TfmImpostazioni::ChooseApplications);
    QAction* properties = menu->addAction(u"Proprietà"_s, this, &TfmImpostazioni::ApplicationProperties);
    QAction* remove = menu->addAction(u"&Elimina"_s, this, &TfmImpostazioni::DeleteApplication);
    // Both views get the same menu; Proprietà and Elimina are enabled when the menu opens, from
    // the selection at that moment.
    for (QAbstractItemView* view : {static_cast<QAbstractItemView*>(m_appIcons), static_cast<QAbstractItemView*>(m_appDetails)}) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this, [this, menu, view, properties, remove](const QPoint& at) {
            properties->setEnabled(selectedApplication());
            remove->setEnabled(selectedApplication());
            menu->popup(view->viewport()->mapToGlobal(at));
        });
        // The viewport filter catches drags, drops and double clicks, the view filter catches the
        // Delete key; both are handled in eventFilter.
        view->viewport()->installEventFilter(this);
        view->installEventFilter(this);
        view->viewport()->setAcceptDrops(true);
    }
    // The page opens with large icons.
    SetApplicationView(0);
    updateApplicationCommands();
    return widget;
}

// Style 3 shows the details tree. Style 2 is a 16-pixel list flowing top to bottom. Style 0 is
// 32-pixel icons on a 96x64 grid. Style 1 goes through icon mode with 16-pixel icons and no grid,
// then ends in list mode with left-to-right flow. Any other value gets style 1's settings but
// stays in icon mode.
void TfmImpostazioni::SetApplicationView(int style)
{
    if (style == 3) {
        m_appViews->setCurrentWidget(m_appDetails);
        return;
    }
    m_appViews->setCurrentWidget(m_appIcons);
    if (style == 2) {
        m_appIcons->setViewMode(QListView::ListMode);
        m_appIcons->setIconSize(QSize(16, 16));
        m_appIcons->setFlow(QListView::TopToBottom);
        m_appIcons->setWrapping(true);
    } else {
        m_appIcons->setViewMode(QListView::IconMode);
        m_appIcons->setFlow(QListView::LeftToRight);
        m_appIcons->setWrapping(true);
        m_appIcons->setIconSize(style == 0 ? QSize(32, 32) : QSize(16, 16));
        m_appIcons->setGridSize(style == 0 ? QSize(96, 64) : QSize());
        if (style == 1)
            m_appIcons->setViewMode(QListView::ListMode);
    }
}

// Model rows and m_appItems are rebuilt together, so model row i always stands for m_appItems[i],
// which selectedApplication relies on; with no current node both stay empty and the title keeps
// its old text.
void TfmImpostazioni::fillApplications()
{
    const TInfoData* node = CurrentNode();
    m_appModel->removeRows(0, m_appModel->rowCount());
    m_appItems.clear();
    if (!node)
        return;
    m_appTitle->setText(ApplicationsTitleFor(*node));
    m_appItems = ApplicationsFor(*node, profile());
    for (const TProcessItem* item : m_appItems) {
        QList<QStandardItem*> row = {new QStandardItem(ApplicationIcon(item->Path()), item->Nome()),
                                     new QStandardItem(item->Path()), new QStandardItem(item->CommandLine()),
                                     new QStandardItem(ShowCommandText(item->CmdShow()))};
        m_appModel->appendRow(row);
    }
    // Columns are sized after the rows exist, so they fit the longest name, path, parameters and
    // mode.
    m_appDetails->header()->resizeSections(QHeaderView::ResizeToContents);
    updateApplicationCommands();
}

TProcessItem* TfmImpostazioni::selectedApplication() const
{
    // In the details view one selected row gives one index per column; only the first index's row
    // is used, and it is checked against m_appItems before indexing.
    const QModelIndexList rows = m_appIcons->selectionModel()->selectedIndexes();
    if (rows.isEmpty())
        return nullptr;
    const int row = rows.first().row();
    return row >= 0 && row < int(m_appItems.size()) ? m_appItems[std::size_t(row)] : nullptr;
}

void TfmImpostazioni::updateApplicationCommands()
{
    const bool selected = selectedApplication() != nullptr;
    m_buAppProperties->setEnabled(selected);
    m_buAppDelete->setEnabled(selected);
}

void TfmImpostazioni::AddApplications(const QStringList& files)
{
    const TInfoData* node = CurrentNode();
    if (!node || files.isEmpty())
        return;
    // Each file that could not be added gets its own warning box; the list is refilled anyway, so
    // the files that were added show up.
    const AddedApplications added = AddApplicationFiles(ApplicationTargetFor(*node, profile()), files);
    for (const QString& failure : added.Failures)
        ShowWarningBox(failure);
    fillApplications();
}

void TfmImpostazioni::ChooseApplications()
{
    // Cancelling gives an empty list, which AddApplications ignores.
    const QStringList files = QFileDialog::getOpenFileNames(this, ApplicationFileTitle(), {}, ApplicationFileFilter());
    AddApplications(files);
}

void TfmImpostazioni::ApplicationProperties()
{
    TProcessItem* item = selectedApplication();
    const TInfoData* node = CurrentNode();
    if (!item || !node)
        return;
    // The dialog is told whether the applications belong to the System node.
    const bool fromSystem = node->Kind == NodeKind::System;
    TProcessControl* launcher = m_ctx.Launcher;
    // Both callbacks capture the launcher pointer and do nothing when the context has no launcher.
    const auto start = [launcher](TProcessItem* which) {
        if (launcher)
            launcher->Start(which);
    };
    const auto open = [launcher](const QString& path, qint32 cmdShow) {
        if (launcher)
            launcher->ShellExecRun(path, cmdShow);
    };
    QPointer<TfmDialogApplication> reference;
    // The list is refilled only when the dialog is accepted, so cancelled changes leave the rows
    // as they were.
    if (ShowForm<TfmDialogApplication>(reference, false,
                                       [&] { return new TfmDialogApplication(*item, fromSystem, start, open, this); }) ==
        QDialog::Accepted)
        fillApplications();
}

void TfmImpostazioni::DeleteApplication()
{
    TProcessItem* item = selectedApplication();
    if (!item || AskYesNoDefaultNo(DeleteApplicationQuestion(*item)) != DialogAnswer::Yes)
        return;
    // The item is removed through the collection that holds it; an item with no collection stays,
    // although the list is still refilled.
    if (auto* list = item->Collection())
        list->Remove(item);
    fillApplications();
}

// Handles drag and drop, double clicks and the Delete key for both application views; anything
// else goes to the QMainWindow base filter.
bool TfmImpostazioni::eventFilter(QObject* watched, QEvent* event)
{
    const bool onList = watched == m_appIcons || watched == m_appDetails;
    const bool onViewport = watched == m_appIcons->viewport() || watched == m_appDetails->viewport();
    // A drag is accepted only when it carries URLs; other drags fall through to the base filter.
    if (onViewport && event->type() == QEvent::DragEnter) {
        auto* drag = static_cast<QDragEnterEvent*>(event);
        if (drag->mimeData()->hasUrls()) {
            drag->acceptProposedAction();
            return true;
        }
    }
    if (onViewport && event->type() == QEvent::DragMove) {
        static_cast<QDragMoveEvent*>(event)->acceptProposedAction();
        return true;
    }
    // Only local-file URLs become paths; a drop with none still counts as accepted, and
    // AddApplications then does nothing with the empty list.
    if (onViewport && event->type() == QEvent::Drop) {
        auto* drop = static_cast<QDropEvent*>(event);
        QStringList files;
        for (const QUrl& url : drop->mimeData()->urls())
            if (url.isLocalFile())
                files << url.toLocalFile();
        drop->acceptProposedAction();
        AddApplications(files);
        return true;
    }
    // Double-clicking an item selects it and opens its properties; double-clicking empty space
    // opens the file chooser to add applications.
    if (onViewport && event->type() == QEvent::MouseButtonDblClick) {
        auto* view = watched == m_appIcons->viewport() ? static_cast<QAbstractItemView*>(m_appIcons)
                                                       : static_cast<QAbstractItemView*>(m_appDetails);
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        if (view->indexAt(at).isValid()) {
            view->setCurrentIndex(view->indexAt(at));
            ApplicationProperties();
        } else {
            ChooseApplications();
        }
        return true;
    }
    if (onList && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        DeleteApplication();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// SMS gateways.

QWidget* TfmImpostazioni::buildGatewaysPage()
{
    auto* widget = new QWidget(m_pages);
    auto* layout = new QHBoxLayout(widget);
    m_gateways = new QTreeWidget(widget);
    m_gateways->setObjectName(u"lvGateways"_s);
    m_gateways->setHeaderLabels({u"Nome"_s, u"Sito"_s, u"Max"_s});
    m_gateways->setRootIsDecorated(false);
    m_gateways->setAcceptDrops(false);
    layout->addWidget(m_gateways, 1);
    auto* commands = new QVBoxLayout;
    m_buGatewayEdit = button(widget, commands, u"Modifica..."_s, u"buModificaGateway"_s);
    auto* add = button(widget, commands, u"&Aggiungi..."_s, u"buAggiungiGateway"_s);
    m_buGatewayDelete = button(widget, commands, u"&Elimina"_s, u"buEliminaGateway"_s);
    auto* exportButton = button(widget, commands, u"Esporta"_s, u"buEsporta"_s);
    auto* importButton = button(widget, commands, u"Importa"_s, u"buImporta"_s);
    auto* restore = button(widget, commands, u"Ripristina le impostazioni\ndi fabbrica"_s, u"buRipristinaGateway"_s);
    commands->addStretch();
    layout->addLayout(commands);
    // Adding needs the gateway editor callback; without it Aggiungi stays disabled for good.
    add->setEnabled(bool(m_ctx.EditGateway));
    connect(m_buGatewayEdit, &QPushButton::clicked, this, &TfmImpostazioni::EditGateway);
    connect(add, &QPushButton::clicked, this, &TfmImpostazioni::AddGateway);
    connect(m_buGatewayDelete, &QPushButton::clicked, this, &TfmImpostazioni::DeleteGateway);
    connect(exportButton, &QPushButton::clicked, this, &TfmImpostazioni::ExportGateways);
    connect(importButton, &QPushButton::clicked, this, &TfmImpostazioni::ImportGateways);
    connect(restore, &QPushButton::clicked, this, &TfmImpostazioni::RestoreGateways);
    connect(m_gateways, &QTreeWidget::itemDoubleClicked, this, &TfmImpostazioni::EditGateway);
    // The row's stored index selects the gateway. Without an SMS store the list is never filled,
    // so index stays -1 and m_ctx.Sms is never read here. The tooltip joins name, host and
    // description, and is left as it was when nothing is selected.
    connect(m_gateways, &QTreeWidget::currentItemChanged, this, [this] {
        const int index = selectedGateway();
        m_buGatewayEdit->setEnabled(index >= 0 && m_ctx.EditGateway);
        m_buGatewayDelete->setEnabled(index >= 0);
        if (index >= 0) {
            const TGateWayItem* g = m_ctx.Sms->GateWays().GateWays()[index];
            m_gateways->setToolTip(ScreenLines(QString(g->Nome() + u" - "_s + g->HostAddress() + u"\r"_s + g->Descrizione()).trimmed()));
        }
    });
    // Edit and delete wait for a selection.
    m_buGatewayEdit->setEnabled(false);
    m_buGatewayDelete->setEnabled(false);
    // Without an SMS store the whole page is disabled.
    if (!m_ctx.Sms)
        widget->setEnabled(false);
    return widget;
}

void TfmImpostazioni::fillGateways()
{
    // Signals are blocked while the tree is rebuilt, so the selection handler does not run; the
    // edit and delete buttons are therefore reset here by hand.
    const QSignalBlocker block(m_gateways);
    m_gateways->clear();
    m_buGatewayEdit->setEnabled(false);
    m_buGatewayDelete->setEnabled(false);
    if (!m_ctx.Sms)
        return;
    const TGateWayItems& list = m_ctx.Sms->GateWays().GateWays();
    for (int i = 0; i < list.Count(); ++i) {
        auto* row = new QTreeWidgetItem(m_gateways, {list[i]->Nome(), list[i]->HostAddress(), QString::number(list[i]->MaxLength())});
        // Column 0 keeps the gateway's position in the list, so every change to the list must be
        // followed by a refill to keep these positions right.
        row->setData(0, Qt::UserRole, i);
    }
    m_gateways->header()->resizeSections(QHeaderView::ResizeToContents);
}

int TfmImpostazioni::selectedGateway() const
{
    const QTreeWidgetItem* item = m_gateways->currentItem();
    return item ? item->data(0, Qt::UserRole).toInt() : -1;
}

void TfmImpostazioni::EditGateway()
{
    const int index = selectedGateway();
    if (index < 0 || !m_ctx.EditGateway)
        return;
    // The editor callback gets the list position of the gateway; the rows are refilled afterwards
    // whether or not it changed anything.
    m_ctx.EditGateway(index, this);
    fillGateways();
}

void TfmImpostazioni::AddGateway()
{
    if (!m_ctx.EditGateway)
        return;
    // The editor callback gets -1 here, where EditGateway passes a list position.
    m_ctx.EditGateway(-1, this);
    fillGateways();
}

void TfmImpostazioni::DeleteGateway()
{
    const int index = selectedGateway();
    if (index < 0 || !m_ctx.Sms)
        return;
    TGateWayItems& list = m_ctx.Sms->GateWays().GateWays();
    // The question names the gateway; only Yes deletes it, and the rows are then refilled so the
    // stored positions match the list again.
    if (AskYesNoDefaultNo(u"Elimina il gateway sms «"_s + list[index]->Nome() + u"»?"_s) != DialogAnswer::Yes)
        return;
    list.Delete(index);
    fillGateways();
}

void TfmImpostazioni::ExportGateways()
{
    if (!m_ctx.Sms)
        return;
    const QString file =
        QFileDialog::getSaveFileName(this, u"Scegli il file in cui esportare i GateWay sms"_s, u"GateWays.txt"_s);
    if (!file.isEmpty())
        m_ctx.Sms->GateWays().ExportIni(file);
}

void TfmImpostazioni::ImportGateways()
{
    if (!m_ctx.Sms)
        return;
    const QString file = QFileDialog::getOpenFileName(this, u"Scegli il file da cui Importare i GateWay sms"_s);
    if (file.isEmpty())
        return;
    // The rows are refilled and the count is reported only when at least one gateway was imported;
    // a result of zero or less shows nothing.
    const int count = m_ctx.Sms->GateWays().ImportIni(file);
    if (count > 0) {
        fillGateways();
        ShowInfoBox(u"Importati ben "_s + QString::number(count) + u" gateway sms!"_s);
    }
}

void TfmImpostazioni::RestoreGateways()
{
    if (!m_ctx.Sms)
        return;
    // Restoring is refused while SMS messages are still waiting to be sent.
    if (m_ctx.Sms->Sms().HasPending()) {
        ShowWarningBox(u"Per ripristinare le impostazioni predefinite non devono esserci sms in uscita!"_s);
        return;
    }
    if (AskYesNoDefaultNo(u"Ripristina le impostazioni predefinite per i gataway sms?"_s) != DialogAnswer::Yes)
        return;
    // Any SMS windows are closed through the optional callback before the gateway list is cleared.
    if (m_ctx.CloseSmsWindows)
        m_ctx.CloseSmsWindows();
    m_ctx.Sms->GateWays().ClearGateways();
    fillGateways();
}

} // namespace vestrel
