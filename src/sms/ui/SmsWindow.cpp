/*
 * Builds the SMS main window. On the left is a phone-book tree of groups, their contacts and four
 * message lists. On the right are the messages of the selected node, with the chosen message's
 * text below them. Every tree node and list row stores its kind and the address of its store
 * object in item data roles, so handlers can map a click back to a TSmsNumbersItem or TSmsMsgItem.
 * Operations change the stores through m_ctx.Stores and then call RebuildTree, which recreates the
 * tree, restores the selection and so refills the list through onNodeSelected and RefreshList. A
 * one-second timer keeps the queued and outgoing counts current, and pane sizes are read from the
 * registry on first show and written back on close.
 */
#include "SmsWindow.h"

#include "ComposeDialog.h"
#include "ContactDialog.h"
#include "MessageDialog.h"

#include "common/Dialogs.h"
#include "common/Registry.h"
#include "common/Sounds.h"
#include "skins/SkinConvert.h"
#include "sms/Internet.h"
#include "sms/SmsStores.h"
#include "widgets/FormSettings.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

// Registry key under which restoreLayout and saveLayout keep the column widths and pane sizes.
const QString Section = u"Options\\Sms"_s;
// KindRole holds an SmsNodeKind on tree nodes; PointerRole holds an object address as quintptr on
// contact nodes and message rows.
constexpr int KindRole = Qt::UserRole;
constexpr int PointerRole = Qt::UserRole + 1;
// The captions also serve as registry value names for the column widths, so renaming one loses its
// saved width.
const QStringList ColumnCaptions = {u"Destinatario"_s, u"Numero telefonico"_s, u"Data"_s, u"Orario"_s, u"Invii"_s};

// Returns -1 for a missing item, which keeps "no selection" apart from nkContact, whose value is
// 0.
int kindOf(const QTreeWidgetItem* item) { return item ? item->data(0, KindRole).toInt() : -1; }

// Checks the kind first, so a group or list node yields nullptr rather than reinterpreting an
// empty PointerRole.
TSmsNumbersItem* contactOf(const QTreeWidgetItem* item)
{
    if (kindOf(item) != nkContact)
        return nullptr;
    // The item only holds the address written by RebuildTree; it does not own the contact.
    return reinterpret_cast<TSmsNumbersItem*>(item->data(0, PointerRole).value<quintptr>());
}

// Used on message-list rows, which carry no kind, so only the null check guards the cast.
TSmsMsgItem* messageOf(const QTreeWidgetItem* item)
{
    return item ? reinterpret_cast<TSmsMsgItem*>(item->data(0, PointerRole).value<quintptr>()) : nullptr;
}

// Picks a standard style icon per message state; any value outside the five cases gets an empty
// icon.
QIcon stateIcon(TSmsStato state)
{
    QStyle* style = QApplication::style();
    switch (state) {
    case ssSent: return style->standardIcon(QStyle::SP_DialogApplyButton);
    case ssToSend: return style->standardIcon(QStyle::SP_ArrowRight);
    case ssSending: return style->standardIcon(QStyle::SP_BrowserReload);
    case ssError: return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case ssSuspended: return style->standardIcon(QStyle::SP_MediaPause);
    }
    return {};
}

// Maps a list node kind to the state its messages must have; nkSent and every unlisted kind fall
// back to ssSent.
TSmsStato stateOfList(int kind)
{
    switch (kind) {
    case nkToSend: return ssToSend;
    case nkSending: return ssSending;
    case nkError: return ssError;
    default: return ssSent;
    }
}

// The tree: renames in place, drags contacts, takes dropped files.
class PhoneBookTree : public QTreeWidget {
public:
    // Drag and drop is enabled in both directions, so contacts can be dragged inside the tree and
    // files can be dropped from outside.
    explicit PhoneBookTree(TfmSms* window) : QTreeWidget(window), m_window(window)
    {
        setDragEnabled(true);
        setAcceptDrops(true);
        setDropIndicatorShown(true);
        setDragDropMode(QAbstractItemView::DragDrop);
        setDefaultDropAction(Qt::MoveAction);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        // Only local file URLs or drags that started in this tree are accepted; anything else is
        // refused at entry.
        if (event->mimeData()->hasUrls() || event->source() == this)
            event->acceptProposedAction();
        else
            event->ignore();
    }
    // Every move is accepted here, so the choice of target is left to dropEvent and DropContact.
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override
    {
        // Dropped files go to ImportFiles with ask set to true, so the user confirms each file
        // before its contacts are imported.
        if (event->mimeData()->hasUrls()) {
            QStringList files;
            for (const QUrl& url : event->mimeData()->urls())
                if (url.isLocalFile())
                    files << url.toLocalFile();
            event->acceptProposedAction();
            m_window->ImportFiles(files, true);
            return;
        }
        // The dragged contact is taken from the current item, because the drag starts from the
        // selected node.
        TSmsNumbersItem* contact = contactOf(currentItem());
        QTreeWidgetItem* target = itemAt(event->position().toPoint());
        // Holding Ctrl while dropping copies the contact into the target group instead of moving
        // it.
        const bool copy = event->modifiers().testFlag(Qt::ControlModifier);
        // The drop itself is done on the stores; the tree is rebuilt from them.
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
        // A drop that did not start on a contact, or that DropContact rejects, is answered only
        // with a beep.
        if (!contact || !m_window->DropContact(contact, target, copy))
            QApplication::beep();
    }

private:
    TfmSms* m_window;
};

} // namespace

// Marks the message as queued before checking the connection, so if the check fails the message
// stays in the "Da inviare" list for a later send.
void SendNow(const SmsContext& context, TSmsMsgItem* message)
{
    message->SetK(ssToSend);
    if (CheckInternet(QString(), context.Counting && context.Counting())) {
        // The context's timer hook is optional and is stopped only once the connection check has
        // passed, just before the gateway sends.
        if (context.StopTimerSms)
            context.StopTimerSms();
        context.Stores->GateWays().SendMessage(message);
    }
}

TfmSms::TfmSms(const SmsContext& context, QWidget* parent) : QMainWindow(parent), m_ctx(context)
{
    // Fills the context's hooks before anything below uses m_ctx.
    FillDefaultHooks(m_ctx);
    setObjectName(u"fmSms"_s);
    setWindowTitle(u"Sms"_s);
    resize(720, 480);
    new TFormSettings(this);

    m_tree = new PhoneBookTree(this);
    m_tree->setHeaderHidden(true);
    // Renaming starts with the edit key or with a click on an already selected node; the edited
    // text reaches RenameNode through itemChanged.
    m_tree->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    m_tree->setContextMenuPolicy(Qt::ActionsContextMenu);

    m_list = new QTreeWidget(this);
    m_list->setRootIsDecorated(false);
    m_list->setHeaderLabels(ColumnCaptions);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_searching = new QLabel(u"Ricerca dei messaggi in corso..."_s, this);
    m_searching->setAlignment(Qt::AlignCenter);
    // Page order matters: the message list is the default page, and the "searching" label is shown
    // by RefreshList during long scans.
    m_listStack = new QStackedWidget(this);
    m_listStack->addWidget(m_list);
    m_listStack->addWidget(m_searching);

    m_memo = new QPlainTextEdit(this);
    m_memo->setReadOnly(true);
    m_memo->setContextMenuPolicy(Qt::ActionsContextMenu);

    m_rightSplit = new QSplitter(Qt::Vertical, this);
    m_rightSplit->addWidget(m_listStack);
    m_rightSplit->addWidget(m_memo);
    m_split = new QSplitter(Qt::Horizontal, this);
    m_split->addWidget(m_tree);
    m_split->addWidget(m_rightSplit);
    // Only the right-hand side takes extra width when the window grows.
    m_split->setStretchFactor(1, 1);
    setCentralWidget(m_split);
    m_status = new QLabel(this);
    statusBar()->addWidget(m_status, 1);

    buildActions();

    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { onNodeSelected(); });
    // While RebuildTree fills the tree, setting data on new nodes also emits itemChanged;
    // m_building keeps those emissions from being treated as renames.
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
        if (!m_building)
            RenameNode(item, item->text(0));
    });
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this] { onMessageSelected(); });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { ModifyMessage(); });

    // An empty gateway list is cleared, which marks the store modified.
    if (m_ctx.Stores->GateWays().GateWays().Count() == 0)
        m_ctx.Stores->GateWays().ClearGateways();
    // The gateway menu is built after buildActions, because buildActions creates m_gatewayMenu.
    buildGatewayMenu();
    applyMemoLook();
    RebuildTree();

    // Starts from the current outgoing count, so the first tick plays no end sound for messages
    // that were already sending.
    m_lastSending = m_ctx.Stores->Sms().SendingCount();
    m_refresh = new QTimer(this);
    m_refresh->setInterval(1000);
    connect(m_refresh, &QTimer::timeout, this, [this] { onRefreshTick(); });
    m_refresh->start();
}

TfmSms::~TfmSms() = default;

void TfmSms::buildActions()
{
    // Helper that creates an action owned by the window, with an optional shortcut, and connects
    // it to a lambda.
    auto action = [this](const QString& text, auto slot, QKeySequence key = {}) {
        auto* a = new QAction(text, this);
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    // The tree's menu.
    QAction* newContact = action(u"&Nuovo contatto"_s, [this] { NewContact(); });
    QAction* modifyContact = action(u"&Modifica contatto"_s, [this] { ModifyContact(); });
    // Kept as a member because onNodeSelected changes its caption between deleting a contact and
    // deleting a list's messages.
    m_deleteNode = action(u"&Elimina contatto"_s, [this] { DeleteNode(); });
    // Only contacts and groups can be renamed; RenameNode would ignore edits on list nodes anyway.
    QAction* rename = action(u"&Rinomina"_s, [this] {
        QTreeWidgetItem* item = m_tree->currentItem();
        if (item && (kindOf(item) == nkContact || kindOf(item) == nkGroup))
            m_tree->editItem(item);
    });
    QAction* newGroup = action(u"Nuovo &gruppo"_s, [this] { NewGroup(); });
    QAction* deleteGroup = action(u"E&limina gruppo"_s, [this] { DeleteGroup(); });
    // Cancelling the dialog yields an empty list, so ImportFiles imports nothing and only rebuilds
    // the tree.
    QAction* import = action(u"Importa da file..."_s, [this] {
        const QStringList files = QFileDialog::getOpenFileNames(this, u"Importa da file..."_s);
        ImportFiles(files, false);
    });
    QAction* exportImportable = action(u"Esporta la rubrica..."_s, [this] {
        const QString file = QFileDialog::getSaveFileName(this, u"Esporta i dati della rubrica in formato importabile"_s,
                                                          u"Contatti.txt"_s);
        if (!file.isEmpty())
            m_ctx.Stores->PhoneBook().ExportImportable(file);
    });
    QAction* exportText = action(u"&Salva la rubrica su file..."_s, [this] {
        const QString file = QFileDialog::getSaveFileName(this, u"Esporta i dati della rubrica in formato testo"_s,
                                                          u"Rubrica.txt"_s);
        if (!file.isEmpty())
            m_ctx.Stores->PhoneBook().ExportText(file);
    });
    // The same action objects are added to the "Rubrica" menu below, so both places trigger
    // identical code.
    m_tree->addActions({newContact, modifyContact, m_deleteNode, rename, newGroup, deleteGroup, import,
                        exportImportable, exportText});

    // The message list's menu.
    QAction* del = action(u"&Elimina"_s, [this] { DeleteSelectedMessages(); });
    // With a widget shortcut, Delete and Return act only while the message list has focus and do
    // not clash with renaming keys in the tree.
    del->setShortcutContext(Qt::WidgetShortcut);
    del->setShortcut(QKeySequence::Delete);
    QAction* clear = action(u"&Cancella i messaggi"_s, [this] { ClearContactMessages(); });
    QAction* send = action(u"&Invia"_s, [this] { SendSelectedMessages(); });
    QAction* modify = action(u"&Modifica"_s, [this] { ModifyMessage(); });
    modify->setShortcutContext(Qt::WidgetShortcut);
    modify->setShortcut(Qt::Key_Return);
    QAction* properties = action(u"&Proprietà"_s, [this] { MessageProperties(); });
    m_list->addActions({del, clear, send, modify, properties});

    // The message pane's menu.
    QAction* color = action(u"&Colore..."_s, [this] {
        TPhoneBookData& book = m_ctx.Stores->PhoneBook();
        // The colour chosen here becomes the memo background through applyMemoLook.
        const QColor c = QColorDialog::getColor(ToQColor(book.SmsColor()), this);
        if (c.isValid()) {
            book.SetSmsColor(FromQColor(c));
            applyMemoLook();
        }
    });
    QAction* font = action(u"C&arattere..."_s, [this] {
        TPhoneBookData& book = m_ctx.Stores->PhoneBook();
        bool ok = false;
        // The font dialog does not choose a colour, so the current font colour is passed back to
        // AssignFont to keep it.
        const QFont f = QFontDialog::getFont(&ok, ToQFont(book.F()), this);
        if (ok) {
            AssignFont(book.F(), f, ToQColor(book.F().Color()));
            applyMemoLook();
        }
    });
    m_memo->addActions({color, font});

    QToolBar* bar = addToolBar(u"Sms"_s);
    bar->setObjectName(u"ToolBar1"_s);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addAction(action(u"Nuovo messaggio"_s, [this] { NewMessage(); }));
    bar->addAction(action(u"Nuovo contatto"_s, [this] { NewContact(); }));
    bar->addAction(action(u"Invia adesso i messaggi \"Da inviare\""_s, [this] { SendQueuedNow(); }));
    // Only the empty menu is created here; buildGatewayMenu fills it from the store.
    m_gatewayMenu = menuBar()->addMenu(u"&GateWay"_s);
    QMenu* book = menuBar()->addMenu(u"&Rubrica"_s);
    book->addActions({newContact, modifyContact, newGroup, deleteGroup});
    book->addSeparator();
    QAction* importBook = action(u"Importa la rubrica..."_s, [this] {
        ImportFiles(QFileDialog::getOpenFileNames(this, u"Importa la rubrica..."_s), false);
    });
    book->addActions({importBook, exportImportable, exportText});
}

void TfmSms::buildGatewayMenu()
{
    // The menu is rebuilt from scratch after every edit, so gateways that were added or renamed
    // appear with their current names.
    m_gatewayMenu->clear();
    TGateWayItems& gateways = m_ctx.Stores->GateWays().GateWays();
    for (int i = 0; i < gateways.Count(); ++i) {
        TGateWayItem* gateway = gateways[i];
        // Each entry captures its gateway's address and passes it to the edit hook; the last entry
        // passes nullptr to create a new gateway.
        m_gatewayMenu->addAction(gateway->Nome(), this, [this, gateway] {
            m_ctx.EditGateway(gateway);
            buildGatewayMenu();
        });
    }
    m_gatewayMenu->addSeparator();
    m_gatewayMenu->addAction(u"Nuovo GateWay SMS..."_s, this, [this] {
        m_ctx.EditGateway(nullptr);
        buildGatewayMenu();
    });
}

void TfmSms::applyMemoLook()
{
    const TPhoneBookData& book = m_ctx.Stores->PhoneBook();
    QPalette palette = m_memo->palette();
    // Base is the background and Text the foreground, so the memo shows the store's SMS colour
    // behind the font colour.
    palette.setColor(QPalette::Base, ToQColor(book.SmsColor()));
    palette.setColor(QPalette::Text, ToQColor(book.F().Color()));
    m_memo->setPalette(palette);
    // An empty font name keeps the widget's default font and applies only the colours.
    if (!book.F().Name().isEmpty())
        m_memo->setFont(ToQFont(book.F()));
}

void TfmSms::RebuildTree()
{
    TPhoneBookData& book = m_ctx.Stores->PhoneBook();
    TSmsData& sms = m_ctx.Stores->Sms();
    // The previous selection and the expanded groups.
    const QTreeWidgetItem* current = m_tree->currentItem();
    const int currentKind = kindOf(current);
    const QString currentText = current ? current->text(0) : QString();
    const TSmsNumbersItem* currentContact = contactOf(current);
    QStringList expanded;
    // Expanded groups are remembered by their text and restored after the rebuild.
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        if (m_tree->topLevelItem(i)->isExpanded())
            expanded << m_tree->topLevelItem(i)->text(0);

    m_building = true;
    m_tree->clear();
    // Contacts without a group go to "Amichetti"; a group a contact uses is always listed.
    QStringList groups = book.Groups().Lines();
    for (int i = 0; i < book.SmsNumbers().Count(); ++i) {
        TSmsNumbersItem* contact = book.SmsNumbers()[i];
        // A contact without a group is moved to "Amichetti" in the store itself, not just in the
        // tree.
        if (contact->B().isEmpty())
            contact->SetB(u"Amichetti"_s);
        // A group that a contact names but the group list lacks is appended to the store, so every
        // contact below finds a parent node.
        if (!groups.contains(contact->B())) {
            groups << contact->B();
            book.Groups().Add(contact->B());
        }
    }
    QHash<QString, QTreeWidgetItem*> groupNodes;
    const QIcon groupIcon = style()->standardIcon(QStyle::SP_DirIcon);
    const QIcon contactIcon = style()->standardIcon(QStyle::SP_FileIcon);
    for (const QString& group : groups) {
        auto* node = new QTreeWidgetItem(m_tree, {group});
        node->setData(0, KindRole, int(nkGroup));
        node->setIcon(0, groupIcon);
        node->setFlags(node->flags() | Qt::ItemIsEditable | Qt::ItemIsDropEnabled);
        // When two groups share a name, the hash keeps the later node, so contacts of that name go
        // under it.
        groupNodes.insert(group, node);
    }
    for (int i = 0; i < book.SmsNumbers().Count(); ++i) {
        TSmsNumbersItem* contact = book.SmsNumbers()[i];
        // The parent is always found, because the loop above made sure every contact's group is
        // listed.
        auto* node = new QTreeWidgetItem(groupNodes.value(contact->B()), {contact->DisplayName()});
        node->setData(0, KindRole, int(nkContact));
        node->setData(0, PointerRole, QVariant::fromValue(reinterpret_cast<quintptr>(contact)));
        node->setIcon(0, contactIcon);
        node->setFlags(node->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
    }
    // The four list nodes follow the groups; the first two show their message counts in the
    // caption.
    const std::pair<int, QString> lists[] = {
        {nkToSend, u"Da inviare ["_s + QString::number(sms.QueuedCount()) + u"]"_s},
        {nkSending, u"Uscenti ["_s + QString::number(sms.SendingCount()) + u"]"_s},
        {nkSent, u"Inviati"_s},
        {nkError, u"Errori"_s},
    };
    for (const auto& [kind, text] : lists) {
        auto* node = new QTreeWidgetItem(m_tree, {text});
        node->setData(0, KindRole, kind);
        node->setIcon(0, stateIcon(stateOfList(kind)));
        // Drops are disabled on list nodes, so a contact cannot be dropped into a message list.
        node->setFlags(node->flags() & ~Qt::ItemIsDropEnabled);
    }
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        if (expanded.contains(m_tree->topLevelItem(i)->text(0)))
            m_tree->topLevelItem(i)->setExpanded(true);
    m_building = false;

    QTreeWidgetItem* select = nullptr;
    // Contacts are found again by address, groups by name and lists by kind, because list captions
    // change with their counts.
    if (currentContact)
        select = ContactNode(currentContact);
    else if (currentKind == nkGroup)
        select = NodeOf(nkGroup, currentText);
    else if (currentKind > 0)
        select = NodeOf(currentKind);
    // Selecting a node emits currentItemChanged and so refreshes the list; without a node the
    // refresh is called directly.
    if (select)
        m_tree->setCurrentItem(select);
    else
        onNodeSelected();
}

// Searches only top-level nodes. A null text matches any node of that kind, while an empty but
// non-null text matches only nodes with empty captions.
QTreeWidgetItem* TfmSms::NodeOf(int kind, const QString& text) const
{
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* node = m_tree->topLevelItem(i);
        if (kindOf(node) == kind && (text.isNull() || node->text(0) == text))
            return node;
    }
    return nullptr;
}

// Searches one level below every top-level node, which is where RebuildTree places contacts.
QTreeWidgetItem* TfmSms::ContactNode(const TSmsNumbersItem* contact) const
{
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* group = m_tree->topLevelItem(i);
        for (int j = 0; j < group->childCount(); ++j)
            if (contactOf(group->child(j)) == contact)
                return group->child(j);
    }
    return nullptr;
}

// A contact yields its own messages; a group yields every message whose full number belongs to one
// of its members; a list yields messages in the list's state; a null node yields nothing.
QList<TSmsMsgItem*> TfmSms::messagesOfNode(QTreeWidgetItem* node) const
{
    QList<TSmsMsgItem*> result;
    const int kind = kindOf(node);
    if (kind == nkContact)
        return contactOf(node)->Messages();
    TSmsMsgItems& messages = m_ctx.Stores->Sms().SmsMsg();
    if (kind == nkGroup) {
        // For example, a group holding two contacts yields the messages to either number, whatever
        // their state.
        QSet<QString> numbers;
        for (TSmsNumbersItem* contact : m_ctx.Stores->PhoneBook().ContactsOfGroup(node->text(0)))
            numbers.insert(contact->FullNumber());
        for (int i = 0; i < messages.Count(); ++i)
            if (numbers.contains(messages[i]->FullNumber()))
                result << messages[i];
    } else if (kind > 0) {
        const TSmsStato state = stateOfList(kind);
        for (int i = 0; i < messages.Count(); ++i)
            if (messages[i]->K() == state)
                result << messages[i];
    }
    return result;
}

void TfmSms::onNodeSelected()
{
    QTreeWidgetItem* node = m_tree->currentItem();
    // The same action deletes a contact or, on any other node, that node's messages, so its
    // caption follows the selection.
    m_deleteNode->setText(kindOf(node) == nkContact ? u"&Elimina contatto"_s : u"&Elimina lista dei messaggi"_s);
    if (TSmsNumbersItem* contact = contactOf(node))
        m_status->setText(u"      "_s + contact->Caption() + u" "_s + contact->C());
    else
        m_status->clear();
    RefreshList();
}

void TfmSms::RefreshList()
{
    // Over 100 messages to scan, the searching animation stands in for the list meanwhile.
    const bool long_ = m_ctx.Stores->Sms().SmsMsg().Count() > 100;
    if (long_) {
        m_listStack->setCurrentWidget(m_searching);
        // Repainting at once makes the label visible before the scan blocks the event loop.
        m_searching->repaint();
    }
    // The selected messages are collected before clear() so their rows can be selected again by
    // address.
    QSet<const TSmsMsgItem*> selected;
    for (TSmsMsgItem* message : selectedMessages())
        selected.insert(message);
    m_list->clear();
    m_memo->clear();
    for (TSmsMsgItem* message : messagesOfNode(m_tree->currentItem())) {
        // The number column joins "0", Z, a space and Number; for example, Z "12" and Number "345"
        // show as "012 345".
        auto* row = new QTreeWidgetItem(m_list, {message->R(), u"0"_s + message->Z() + u" "_s + message->Number(),
                                                 message->DateText(), message->TimeText(), QString::number(message->S())});
        row->setIcon(0, stateIcon(message->K()));
        row->setData(0, PointerRole, QVariant::fromValue(reinterpret_cast<quintptr>(message)));
        if (selected.contains(message))
            row->setSelected(true);
    }
    // The current row is not restored, so the memo stays empty until a message is clicked again.
    m_listStack->setCurrentWidget(m_list);
}

void TfmSms::onMessageSelected()
{
    TSmsMsgItem* message = messageOf(m_list->currentItem());
    // With no current row the memo is cleared.
    m_memo->setPlainText(message ? message->T() : QString());
}

void TfmSms::onRefreshTick()
{
    TSmsData& sms = m_ctx.Stores->Sms();
    const int sending = sms.SendingCount();
    // The "MsgEnd" sound plays only when the outgoing count changes to zero, not on every tick
    // while it stays at zero.
    if (sending != m_lastSending) {
        if (sending == 0)
            PlayEvent(u"MsgEnd"_s);
        m_lastSending = sending;
    }
    // The list nodes show their counts; the rows follow the store.
    if (QTreeWidgetItem* node = NodeOf(nkToSend))
        node->setText(0, u"Da inviare ["_s + QString::number(sms.QueuedCount()) + u"]"_s);
    if (QTreeWidgetItem* node = NodeOf(nkSending))
        node->setText(0, u"Uscenti ["_s + QString::number(sending) + u"]"_s);
}

// Returns the group that a new contact should default to: the selected group or the selected
// contact's group, or an empty string otherwise.
QString TfmSms::selectedGroup() const
{
    QTreeWidgetItem* node = m_tree->currentItem();
    if (kindOf(node) == nkGroup)
        return node->text(0);
    if (TSmsNumbersItem* contact = contactOf(node))
        return contact->B();
    return {};
}

TSmsNumbersItem* TfmSms::selectedContact() const { return contactOf(m_tree->currentItem()); }

QList<TSmsMsgItem*> TfmSms::selectedMessages() const
{
    QList<TSmsMsgItem*> result;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (m_list->topLevelItem(i)->isSelected())
            result << messageOf(m_list->topLevelItem(i));
    return result;
}

void TfmSms::NewContact()
{
    // A null contact makes the dialog create a new contact, preset to the selected group.
    TfmContatto dialog(m_ctx.Stores->PhoneBook(), nullptr, selectedGroup(), this);
    if (dialog.exec() == QDialog::Accepted)
        RebuildTree();
}

void TfmSms::ModifyContact()
{
    TSmsNumbersItem* contact = selectedContact();
    if (!contact) {
        ShowWarningBox(u"Selezionare il contatto da modificare!"_s);
        return;
    }
    TfmContatto dialog(m_ctx.Stores->PhoneBook(), contact, contact->B(), this);
    if (dialog.exec() == QDialog::Accepted)
        RebuildTree();
}

void TfmSms::DeleteNode()
{
    QTreeWidgetItem* node = m_tree->currentItem();
    if (!node)
        return;
    if (TSmsNumbersItem* contact = contactOf(node)) {
        // "Sì" deletes the contact with its messages, "No" deletes only the contact, and "Annulla"
        // leaves everything as it is.
        const DialogAnswer answer = AskYesNoCancel(
            u"Eliminare il contatto "_s + contact->DisplayName() + u" e i suoi messaggi?\r\r"_s +
            u"«Sì» elimina il contatto con tutti i suoi messaggi\r"_s +
            u"«No» elimina il contatto senza cancellare i suoi messaggi\r"_s + u"«Annulla» c'ho ripensato..."_s);
        if (answer == DialogAnswer::Cancel)
            return;
        m_ctx.Stores->PhoneBook().DeleteContact(contact, answer == DialogAnswer::Yes);
        RebuildTree();
        return;
    }
    // On a group or a list node, this deletes the messages of that node; the group itself is kept.
    if (AskYesNoDefaultNo(u"Eliminare tutti i messaggi contenuti nella lista «"_s + node->text(0) + u"»?"_s) != DialogAnswer::Yes)
        return;
    // Messages that are being sent are skipped, here and in the other delete paths.
    for (TSmsMsgItem* message : messagesOfNode(node))
        if (message->K() != ssSending)
            m_ctx.Stores->Sms().DeleteMessage(message);
    RebuildTree();
}

void TfmSms::NewGroup()
{
    // The placeholder name is added to the store at once; the rename that follows replaces it
    // through RenameNode.
    const QString name = u"<nuovo gruppo>"_s;
    m_ctx.Stores->PhoneBook().Groups().Add(name);
    RebuildTree();
    // Several new groups share the name: the last one is the new node.
    QTreeWidgetItem* node = nullptr;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        if (kindOf(m_tree->topLevelItem(i)) == nkGroup && m_tree->topLevelItem(i)->text(0) == name)
            node = m_tree->topLevelItem(i);
    if (node) {
        m_tree->setCurrentItem(node);
        // Editing starts only when the window is shown, because an editor cannot open on a hidden
        // tree.
        if (isVisible())
            m_tree->editItem(node);
    }
}

void TfmSms::DeleteGroup()
{
    QTreeWidgetItem* node = m_tree->currentItem();
    if (kindOf(node) != nkGroup)
        return;
    TPhoneBookData& book = m_ctx.Stores->PhoneBook();
    // A group that still has members is kept, so no contact is left pointing at a missing group.
    if (!book.ContactsOfGroup(node->text(0)).isEmpty()) {
        ShowWarningBox(u"Per eliminare il gruppo occorre spostare o eliminare tutti i contatti che vi appartengono!"_s);
        return;
    }
    QStringList groups = book.Groups().Lines();
    groups.removeAt(groups.indexOf(node->text(0)));
    book.Groups().SetLines(groups);
    RebuildTree();
}

void TfmSms::RenameNode(QTreeWidgetItem* item, const QString& text)
{
    TPhoneBookData& book = m_ctx.Stores->PhoneBook();
    // Surrounding spaces are trimmed; an empty result never renames anything.
    const QString name = text.trimmed();
    if (TSmsNumbersItem* contact = contactOf(item)) {
        // Only the display name changes; every other contact field is passed back unchanged.
        if (!name.isEmpty() && name != contact->DisplayName())
            book.ModifyContact(contact, contact->Q(), contact->R(), contact->P(), name, contact->B(), contact->C());
    } else if (kindOf(item) == nkGroup) {
        // The node still knows its old name among the groups by position.
        const int index = m_tree->indexOfTopLevelItem(item);
        QStringList groups = book.Groups().Lines();
        const QString old = groups.value(index);
        // The check ignores letter case and includes the group's own old name, so changing only
        // the case of a name is rejected.
        bool taken = name.isEmpty();
        for (const QString& group : groups)
            if (group.compare(name, Qt::CaseInsensitive) == 0)
                taken = true;
        if (!taken && index >= 0 && index < groups.size()) {
            for (TSmsNumbersItem* member : book.ContactsOfGroup(old))
                member->SetB(name);
            // The renamed group is moved to the end of the list, and its members are switched to
            // the new name first.
            groups.removeAt(index);
            groups << name;
            book.Groups().SetLines(groups);
        }
    } else {
        return;
    }
    // Deferred: the editor that raised the change is still running.
    QTimer::singleShot(0, this, [this] { RebuildTree(); });
}

bool TfmSms::DropContact(TSmsNumbersItem* contact, QTreeWidgetItem* target, bool copy)
{
    QString group;
    // The target group is either the group node itself or the group of a contact in another group.
    // A contact in the same group, a list node or empty space gives no group.
    if (kindOf(target) == nkGroup)
        group = target->text(0);
    else if (TSmsNumbersItem* other = contactOf(target); other && other->B() != contact->B())
        group = other->B();
    if (group.isEmpty())
        return false;
    TPhoneBookData& book = m_ctx.Stores->PhoneBook();
    // A copy is added as a new contact in the target group, even when that is the contact's own
    // group.
    if (copy)
        book.AddContact(contact->Q(), contact->R(), contact->P(), contact->N(), group, contact->C());
    else if (group != contact->B())
        contact->SetB(group);
    else
        return false;
    // The rebuild is deferred, because the tree is still inside its drop event and its items must
    // not be destroyed yet.
    QTimer::singleShot(0, this, [this] { RebuildTree(); });
    return true;
}

void TfmSms::ImportFiles(const QStringList& files, bool ask)
{
    for (const QString& file : files) {
        // When ask is set, which it is for dropped files, each file needs a "Sì"; other answers
        // skip only that file.
        if (ask && AskYesNo(u"Importare gli amichetti presenti in "_s + file + u"?"_s) != DialogAnswer::Yes)
            continue;
        // Contacts go into the selected group, or into "Importati" when no group is selected; the
        // choice is re-read for each file.
        const QString group = kindOf(m_tree->currentItem()) == nkGroup ? m_tree->currentItem()->text(0) : u"Importati"_s;
        const int n = m_ctx.Stores->PhoneBook().ImportContacts(file, group);
        // The count reported is whatever ImportContacts returns for that file.
        ShowInfoBox(u"Importati ben "_s + QString::number(n) + u" amichetti dal file "_s + file);
    }
    // The tree is rebuilt once after all files, even when the list was empty.
    RebuildTree();
}

void TfmSms::DeleteSelectedMessages()
{
    QList<TSmsMsgItem*> messages = selectedMessages();
    if (messages.isEmpty())
        return;
    if (AskYesNoDefaultNo(u"Eliminare i messaggi selezionati? ["_s + QString::number(messages.size()) + u"]"_s) != DialogAnswer::Yes)
        return;
    for (TSmsMsgItem* message : messages)
        if (message->K() != ssSending)
            m_ctx.Stores->Sms().DeleteMessage(message);
    RebuildTree();
}

void TfmSms::ClearContactMessages()
{
    QTreeWidgetItem* node = m_tree->currentItem();
    TSmsNumbersItem* contact = contactOf(node);
    if (!contact)
        return;
    // The node text is the contact's display name as shown in the tree.
    if (AskYesNoDefaultNo(u"Sicuro di voler eliminare tutti i messaggi di "_s + node->text(0) + u"?"_s) != DialogAnswer::Yes)
        return;
    for (TSmsMsgItem* message : contact->Messages())
        if (message->K() != ssSending)
            m_ctx.Stores->Sms().DeleteMessage(message);
    RebuildTree();
}

void TfmSms::SendSelectedMessages()
{
    QList<TSmsMsgItem*> messages = selectedMessages();
    if (messages.isEmpty()) {
        ShowWarningBox(u"Selezionare il messaggio da inviare!"_s);
        return;
    }
    if (AskYesNo(u"Inviare i messaggi selezionati? ["_s + QString::number(messages.size()) + u"]"_s) != DialogAnswer::Yes)
        return;
    for (TSmsMsgItem* message : messages)
        if (message->K() != ssSending)
            SendNow(m_ctx, message);
    RebuildTree();
}

void TfmSms::ModifyMessage()
{
    TSmsMsgItem* message = messageOf(m_list->currentItem());
    // A message that is being sent cannot be edited; double-clicking it does nothing.
    if (!message || message->K() == ssSending)
        return;
    // The dialog gets the existing message, no contact and no group, so it edits that message.
    TfmComponi dialog(m_ctx, message, nullptr, QString(), this);
    // The dialog opens only when Ready() allows it, but the tree is rebuilt either way.
    if (dialog.Ready())
        dialog.exec();
    RebuildTree();
}

void TfmSms::MessageProperties()
{
    TSmsMsgItem* message = messageOf(m_list->currentItem());
    if (!message) {
        ShowErrorBox(u"Impossibile procedere: manca l'oggetto cliccato!!!"_s);
        return;
    }
    TfmProprietaSms dialog(message, this);
    dialog.exec();
}

void TfmSms::SendQueuedNow()
{
    TSmsData& sms = m_ctx.Stores->Sms();
    if (!sms.HasQueued()) {
        ShowInfoBox(u"Non ci sono messaggi da inviare"_s);
        return;
    }
    // The order is: queue check, connection check, timer stop, then confirmation. Declining still
    // leaves the timer hook stopped.
    if (!CheckInternet(u"Per inviare gli sms dovresti essere connesso ad internet!"_s, m_ctx.Counting && m_ctx.Counting()))
        return;
    if (m_ctx.StopTimerSms)
        m_ctx.StopTimerSms();
    if (AskYesNo(u"I messaggi da inviare sono: "_s + QString::number(sms.QueuedCount()) + u"\r\rVuoi inviarli adesso?"_s) ==
        DialogAnswer::Yes) {
        // One error box is shown for each failed message returned by SendQueued.
        for (const auto& [message, error] : sms.SendQueued())
            ShowErrorBox(error);
    }
    RebuildTree();
}

void TfmSms::NewMessage()
{
    // With an empty phone book, the new-contact dialog opens instead of the compose dialog.
    if (m_ctx.Stores->PhoneBook().SmsNumbers().Count() == 0) {
        ShowWarningBox(u"La rubrica degli amichetti è vuota!"_s);
        NewContact();
        return;
    }
    QTreeWidgetItem* node = m_tree->currentItem();
    // A selected contact becomes the recipient, and a selected group is passed by name; any other
    // node passes neither.
    TfmComponi dialog(m_ctx, nullptr, contactOf(node), kindOf(node) == nkGroup ? node->text(0) : QString(), this);
    if (dialog.Ready())
        dialog.exec();
    RebuildTree();
}

void TfmSms::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The layout is restored only on the first show, when width() and height() hold real sizes.
    if (!m_opened) {
        m_opened = true;
        restoreLayout();
    }
}

void TfmSms::restoreLayout()
{
    QHeaderView* header = m_list->header();
    // Default column widths used when the registry holds no value, in the order of ColumnCaptions.
    const int designed[] = {140, 120, 80, 70, 45};
    for (int i = 0; i < ColumnCaptions.size(); ++i)
        header->resizeSection(i, ReadRegInteger(Section, ColumnCaptions[i], designed[i]));
    const int tree = ReadRegInteger(Section, u"pnTree"_s, 200);
    // The right pane keeps at least 100 pixels. At a width of 720, a saved tree width of 200 gives
    // {200, 520}, while a saved width of 680 gives {680, 100}.
    m_split->setSizes({tree, std::max(100, width() - tree)});
    const int memo = ReadRegInteger(Section, u"pnMemo"_s, 110);
    // The memo height is saved and the list takes the rest, again at least 100 pixels.
    m_rightSplit->setSizes({std::max(100, height() - memo), memo});
}

void TfmSms::saveLayout()
{
    QHeaderView* header = m_list->header();
    for (int i = 0; i < ColumnCaptions.size(); ++i)
        WriteRegInteger(Section, ColumnCaptions[i], header->sectionSize(i));
    // value() returns 0 if a splitter reports no sizes.
    WriteRegInteger(Section, u"pnTree"_s, m_split->sizes().value(0));
    WriteRegInteger(Section, u"pnMemo"_s, m_rightSplit->sizes().value(1));
}

void TfmSms::closeEvent(QCloseEvent* event)
{
    saveLayout();
    // The timer is stopped before the store is saved, so no tick runs while the window closes.
    m_refresh->stop();
    TSmsData& sms = m_ctx.Stores->Sms();
    // Only the message store is saved here, and only when it reports changes.
    if (sms.Modified())
        sms.Save();
    QMainWindow::closeEvent(event);
}

} // namespace vestrel
