/*
 * Drives the popup-message window: a tree of address-book nodes and message states on the left,
 * the messages of the current node in a list, and the current message's text in a read-only memo.
 * Each tree and list item stores its node kind and, for users, groups and messages, the address of
 * the messenger's object in item data roles, so handlers read back the objects behind the chosen
 * rows. Every operation ends in Refresh, which records a signature of counts, rebuilds the tree
 * while keeping expansion and selection, then refills the list. A one-second timer also calls
 * Refresh, but only when that signature has changed.
 */
#include "PopupWindow.h"

#include "PopupComposeDialog.h"
#include "PopupDialogs.h"
#include "PopupGroupDialog.h"

#include "common/DateFormat.h"
#include "common/Dialogs.h"
#include "common/Sounds.h"
#include "messenger/Messenger.h"
#include "skins/SkinConvert.h"
#include "widgets/FormSettings.h"

#include <QAction>
#include <QComboBox>
#include <QFontDialog>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

// Every item keeps its PopupNodeKind in KindRole; user, group and message rows also keep their
// object's address in PointerRole.
constexpr int KindRole = Qt::UserRole;
constexpr int PointerRole = Qt::UserRole + 1;

// Zero stands for no item, a value no PopupNodeKind takes since they start at 1, so messagesOfNode
// returns nothing for it.
int kindOf(const QTreeWidgetItem* item) { return item ? item->data(0, KindRole).toInt() : 0; }

template <class T>
T* pointerOf(const QTreeWidgetItem* item)
{
    // Items with no stored pointer, such as members and the fixed nodes, yield an integer 0 and so
    // a null pointer.
    return item ? reinterpret_cast<T*>(item->data(0, PointerRole).value<quintptr>()) : nullptr;
}

template <class T>
void setPointer(QTreeWidgetItem* item, T* pointer)
{
    item->setData(0, PointerRole, QVariant::fromValue(reinterpret_cast<quintptr>(pointer)));
}

// Maps a state node to the message state it lists; pnSent and any other kind fall through to
// msSent.
TMsgStato stateOfNode(int kind)
{
    switch (kind) {
    case pnToSend: return msToSend;
    case pnSending: return msSending;
    case pnError: return msError;
    case pnTemplate: return msTemplate;
    default: return msSent;
    }
}

} // namespace

TfmPopup::TfmPopup(TMessenger& messenger, std::function<TProfileItem*()> profile, QWidget* parent)
    : QMainWindow(parent), m_messenger(messenger), m_profile(std::move(profile))
{
    setObjectName(u"fmPopup"_s);
    setWindowTitle(u"Invio messaggi PopUp"_s);
    resize(720, 460);
    new TFormSettings(this);

    m_tree = new QTreeWidget(this);
    m_tree->setHeaderHidden(true);
    m_tree->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_list = new QTreeWidget(this);
    m_list->setRootIsDecorated(false);
    // Column order here must match the order of the texts built for each row in showMessages.
    m_list->setHeaderLabels({u"Destinatario"_s, u"Data"_s, u"Orario"_s, u"Invii"_s, u"Errore"_s});
    // Extended selection lets Send and Delete act on several messages at once through
    // selectedMessages.
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_memo = new QPlainTextEdit(this);
    m_memo->setReadOnly(true);
    m_memo->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_memo->setFont(ToQFont(messenger.TextFont()));

    auto* right = new QSplitter(Qt::Vertical, this);
    right->addWidget(m_list);
    right->addWidget(m_memo);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(m_tree);
    split->addWidget(right);
    // Only the right pane grows with the window; the sizes below are just the starting split.
    split->setStretchFactor(1, 1);
    split->setSizes({200, 520});
    right->setSizes({280, 140});
    setCentralWidget(split);
    m_status = new QLabel(this);
    m_progress = new QProgressBar(this);
    m_progress->setMaximumWidth(160);
    m_progress->setTextVisible(false);
    // A 0..1 range at value 0 is the idle state that ShowSendResult returns to when no delivery is
    // left.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    statusBar()->addWidget(m_status, 1);
    statusBar()->addPermanentWidget(m_progress);

    buildActions();
    // Skipped while rebuildTree clears and refills the tree, since each current-item change there
    // would refill the list; Refresh calls showMessages once afterwards.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] {
        if (!m_building)
            showMessages();
    });
    // With no current row the memo is emptied.
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this] {
        const TMsgItem* message = pointerOf<TMsgItem>(m_list->currentItem());
        m_memo->setPlainText(message ? message->SentText() : QString());
    });
    connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { ModifyMessage(); });
    connect(&m_messenger, &TMessenger::OnChangeUser, this, [this] { Refresh(); });
    connect(&m_messenger, &TMessenger::OnDelayedMsg, this, [this] { Refresh(); });

    Refresh();
    // Deliveries start and end on their own: the lists follow the states.
    m_refresh = new QTimer(this);
    // The timer only compares the count signature, so a change that leaves every count the same
    // does not rebuild the panes here.
    m_refresh->setInterval(1000);
    connect(m_refresh, &QTimer::timeout, this, [this] {
        if (stateSignature() != m_lastSignature)
            Refresh();
    });
    m_refresh->start();
}

TfmPopup::~TfmPopup() = default;

void TfmPopup::buildActions()
{
    // Each action is parented to the window, so the same QAction can sit in a context menu, the
    // menu bar and the toolbar at once.
    auto action = [this](const QString& text, auto slot) {
        auto* a = new QAction(text, this);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QAction* newMessage = action(u"Nuovo &messaggio..."_s, [this] { NewMessage(); });
    QAction* newUser = action(u"Nuovo &amichetto..."_s, [this] { NewUser(); });
    QAction* newGroup = action(u"Nuovo &gruppo..."_s, [this] { NewGroup(); });
    QAction* modify = action(u"&Modifica..."_s, [this] { ModifyNode(); });
    QAction* remove = action(u"&Elimina"_s, [this] { DeleteNode(); });
    // With ActionsContextMenu set on the tree, list and memo, the actions added to each form its
    // right-click menu.
    m_tree->addActions({newUser, newGroup, modify, remove});

    QAction* send = action(u"&Invia"_s, [this] { SendSelected(false); });
    QAction* sendAll = action(u"I&nvia tutti"_s, [this] { SendSelected(true); });
    QAction* modifyMessage = action(u"&Modifica..."_s, [this] { ModifyMessage(); });
    QAction* del = action(u"&Elimina"_s, [this] { DeleteSelected(); });
    del->setShortcut(QKeySequence::Delete);
    // WidgetShortcut binds Delete to the message list only, so the key pressed in the tree or memo
    // deletes nothing.
    del->setShortcutContext(Qt::WidgetShortcut);
    m_list->addActions({send, sendAll, modifyMessage, del});

    QAction* font = action(u"C&arattere..."_s, [this] {
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, ToQFont(m_messenger.TextFont()), this);
        if (ok) {
            // The chosen font is written back into the messenger's font, keeping its colour, and
            // then applied to the memo; a cancelled dialog changes nothing.
            AssignFont(m_messenger.TextFont(), f, ToQColor(m_messenger.TextFont().Color()));
            m_memo->setFont(f);
        }
    });
    m_memo->addAction(font);

    QToolBar* bar = addToolBar(u"Popup"_s);
    bar->setObjectName(u"ToolBar1"_s);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addActions({newMessage, newUser, newGroup});
    QMenu* book = menuBar()->addMenu(u"&Rubrica"_s);
    book->addActions({newUser, newGroup, modify, remove});
    QMenu* messages = menuBar()->addMenu(u"M&essaggi"_s);
    messages->addActions({newMessage, send, sendAll, modifyMessage, del});
}

// Example: 2 to send, 1 sending, 10 sent, 0 errors, 3 daily, 5 users and 2 groups give
// "2/1/10/0/3/5/2"; any count that moves makes it differ from m_lastSignature.
QString TfmPopup::stateSignature() const
{
    QString signature;
    for (const TMsgStato state : {msToSend, msSending, msSent, msError, msTemplate})
        signature += QString::number(m_messenger.MessagesIn(state).size()) + u'/';
    return signature + QString::number(m_messenger.Users().Count()) + u'/' + QString::number(m_messenger.Groups().Count());
}

void TfmPopup::Refresh()
{
    // Recorded first, so the timer does not refresh again for the same counts.
    m_lastSignature = stateSignature();
    rebuildTree();
    showMessages();
}

void TfmPopup::rebuildTree()
{
    // Selection and expansion are saved as kind plus text because clear() destroys the items; an
    // expanded group is keyed as "4" followed by its name.
    const QTreeWidgetItem* current = m_tree->currentItem();
    const int currentKind = kindOf(current);
    const QString currentText = current ? current->text(0) : QString();
    QStringList expanded;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->isExpanded())
            expanded << QString::number(kindOf(*it)) + (*it)->text(0);

    // m_building silences the tree's currentItemChanged handler while the tree is cleared and
    // refilled.
    m_building = true;
    m_tree->clear();
    const QIcon userIcon = style()->standardIcon(QStyle::SP_FileIcon);
    const QIcon groupIcon = style()->standardIcon(QStyle::SP_DirIcon);
    auto node = [](auto* parent, const QString& text, int kind, const QIcon& icon) {
        auto* item = new QTreeWidgetItem(parent, {text});
        item->setData(0, KindRole, kind);
        item->setIcon(0, icon);
        return item;
    };
    QTreeWidgetItem* users = node(m_tree, u"Amichetti"_s, pnUsers, groupIcon);
    for (int i = 0; i < m_messenger.Users().Count(); ++i) {
        TUserItem* user = m_messenger.Users()[i];
        QTreeWidgetItem* item = node(users, user->N(), pnUser, userIcon);
        item->setToolTip(0, user->D());
        // The pointer lets ModifyNode open the user dialog on this very object.
        setPointer(item, user);
    }
    QTreeWidgetItem* groups = node(m_tree, u"Gruppi"_s, pnGroups, groupIcon);
    for (int i = 0; i < m_messenger.Groups().Count(); ++i) {
        TGroupItem* group = m_messenger.Groups()[i];
        QTreeWidgetItem* item = node(groups, group->N(), pnGroup, groupIcon);
        item->setToolTip(0, group->D());
        setPointer(item, group);
        // Member rows get no pointer; messagesOfNode finds their messages by name alone.
        for (int m = 0; m < group->U().Count(); ++m)
            node(item, group->U()[m]->N(), pnMember, userIcon);
    }
    QStyle* s = style();
    // These two labels carry counts that change, which is why state nodes are matched below by
    // kind alone.
    node(m_tree, u"Da inviare ["_s + QString::number(m_messenger.MessagesIn(msToSend).size()) + u"]"_s, pnToSend,
         s->standardIcon(QStyle::SP_ArrowRight));
    node(m_tree, u"In invio ["_s + QString::number(m_messenger.SendingCount()) + u"]"_s, pnSending,
         s->standardIcon(QStyle::SP_BrowserReload));
    node(m_tree, u"Inviati"_s, pnSent, s->standardIcon(QStyle::SP_DialogApplyButton));
    node(m_tree, u"Errori"_s, pnError, s->standardIcon(QStyle::SP_MessageBoxCritical));
    node(m_tree, u"Ogni giorno"_s, pnTemplate, s->standardIcon(QStyle::SP_BrowserReload));

    QTreeWidgetItem* select = nullptr;
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        const QString key = QString::number(kindOf(*it)) + (*it)->text(0);
        if (expanded.contains(key) || (expanded.isEmpty() && (kindOf(*it) == pnUsers || kindOf(*it) == pnGroups)))
            (*it)->setExpanded(true);
        // State nodes (pnToSend and above) are unique per kind, so the kind is enough; user, group
        // and member nodes must also match the saved text, and the first match in tree order wins.
        // A removed or renamed node leaves select null, and the users root becomes current.
        if (!select && kindOf(*it) == currentKind &&
            (currentKind >= pnToSend ? true : (*it)->text(0) == currentText))
            select = *it;
    }
    // m_building is cleared only after this call, so the change does not refill the list; Refresh
    // does that next.
    m_tree->setCurrentItem(select ? select : users);
    m_building = false;
}

// A null text matches any node of the kind and returns the first in tree order; an empty but
// non-null text matches only an empty label.
QTreeWidgetItem* TfmPopup::NodeOf(int kind, const QString& text) const
{
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if (kindOf(*it) == kind && (text.isNull() || (*it)->text(0) == text))
            return *it;
    return nullptr;
}

QList<TMsgItem*> TfmPopup::messagesOfNode(const QTreeWidgetItem* node) const
{
    switch (kindOf(node)) {
    case pnUser:
    case pnMember:
        // Users and members are looked up by their displayed name.
        return m_messenger.MessagesOf(node->text(0));
    case pnGroup: {
        QList<TMsgItem*> list;
        // A group's list is built member by member in MembersOf order.
        for (const TUserItem* user : m_messenger.MembersOf(pointerOf<TGroupItem>(node)))
            list += m_messenger.MessagesOf(user->N());
        return list;
    }
    case pnUsers:
    case pnGroups:
        // The two address-book roots show every message.
        return m_messenger.AllMessages();
    case 0:
        return {};
    default:
        return m_messenger.MessagesIn(stateOfNode(kindOf(node)));
    }
}

void TfmPopup::showMessages()
{
    // The address is kept across the clear so the same message is reselected if it is still
    // listed; it is only compared, never dereferenced.
    const TMsgItem* current = pointerOf<TMsgItem>(m_list->currentItem());
    m_list->clear();
    QTreeWidgetItem* select = nullptr;
    for (TMsgItem* m : messagesOfNode(m_tree->currentItem())) {
        // Daily messages show "Ogni giorno" in place of a date, while the time column still shows
        // their hour; the error column is filled only in the msError state.
        const bool daily = m->Stato() == msTemplate;
        auto* item = new QTreeWidgetItem(m_list, {m->Dest(),
                                                  daily ? u"Ogni giorno"_s : FormatDateTime(u"ddd d mmm yyyy"_s, m->DataInvio()),
                                                  FormatDateTime(u"h:nn:ss"_s, m->DataInvio()),
                                                  QString::number(m->SentTimes()),
                                                  m->Stato() == msError ? PopupErrorText(m->ErrorCode()) : QString()});
        setPointer(item, m);
        if (m == current)
            select = item;
    }
    for (int c = 0; c < m_list->columnCount(); ++c)
        m_list->resizeColumnToContents(c);
    // If the message is gone, the first row becomes current; an empty list leaves the memo
    // cleared.
    if (select)
        m_list->setCurrentItem(select);
    else if (m_list->topLevelItemCount() > 0)
        m_list->setCurrentItem(m_list->topLevelItem(0));
    else
        m_memo->clear();
}

// Order follows selectedItems, not the rows' order in the list.
QList<TMsgItem*> TfmPopup::selectedMessages() const
{
    QList<TMsgItem*> list;
    for (const QTreeWidgetItem* item : m_list->selectedItems())
        list << pointerOf<TMsgItem>(item);
    return list;
}

void TfmPopup::ShowSendResult(TMsgItem* message, bool delivered)
{
    // The deliveries still under way after this one ended.
    const int sending = m_messenger.SendingCount();
    if (sending == 0) {
        m_progress->setRange(0, 1);
        m_progress->setValue(0);
        PlayEvent(u"MsgEnd"_s);
    } else {
        // The maximum never drops below the next value: with value 2 and 1 still sending it
        // becomes max(1, 3) = 3 and the value 3; with value 0 and 3 sending it becomes 3 and the
        // value 1.
        m_progress->setMaximum(std::max(sending, m_progress->value() + 1));
        m_progress->setValue(m_progress->value() + 1);
    }
    m_status->setText(delivered ? QString(u"Inviato: "_s + message->Msg() + u" a "_s + message->Dest())
                                : QString(u"Errore "_s + PopupErrorText(message->ErrorCode()) + u" nell'invio di: "_s +
                                          message->Msg() + u" a "_s + message->Dest()));
    Refresh();
}

void TfmPopup::NewMessage()
{
    TfmPopupCompose compose(m_messenger, nullptr, this);
    compose.SetProfile(m_profile);
    const QTreeWidgetItem* node = m_tree->currentItem();
    // Prefills the recipient with the chosen user, group or member name; other nodes leave it
    // empty.
    if (kindOf(node) == pnUser || kindOf(node) == pnGroup || kindOf(node) == pnMember)
        compose.Recipient()->setCurrentText(node->text(0));
    compose.exec();
    // Refresh runs whatever the dialog's result.
    Refresh();
}

void TfmPopup::NewUser()
{
    TfmPopupUser dialog(m_messenger, nullptr, this);
    dialog.exec();
    Refresh();
}

void TfmPopup::NewGroup()
{
    TfmPopupGroup dialog(m_messenger, nullptr, this);
    dialog.exec();
    Refresh();
}

void TfmPopup::ModifyNode()
{
    QTreeWidgetItem* node = m_tree->currentItem();
    // Only user and group nodes open a dialog; other kinds return without a Refresh.
    if (kindOf(node) == pnUser) {
        TfmPopupUser dialog(m_messenger, pointerOf<TUserItem>(node), this);
        dialog.exec();
    } else if (kindOf(node) == pnGroup) {
        TfmPopupGroup dialog(m_messenger, pointerOf<TGroupItem>(node), this);
        dialog.exec();
    } else {
        return;
    }
    Refresh();
}

void TfmPopup::DeleteNode()
{
    const QTreeWidgetItem* node = m_tree->currentItem();
    if (kindOf(node) == pnUser) {
        // The answer defaults to No; deletion goes by the node's displayed name.
        if (AskYesNoDefaultNo(u"Eliminare l'amichetto "_s + node->text(0) + u" e i suoi messaggi?"_s) == DialogAnswer::Yes)
            m_messenger.DeleteUser(node->text(0));
    } else if (kindOf(node) == pnGroup) {
        if (AskYesNoDefaultNo(u"Eliminare il gruppo "_s + node->text(0) + u"?"_s) == DialogAnswer::Yes)
            m_messenger.DeleteGroup(node->text(0));
    } else {
        return;
    }
    Refresh();
}

void TfmPopup::SendSelected(bool all)
{
    QList<TMsgItem*> messages;
    // With all, every row of the list is resent whatever the selection, and the list holds only
    // the current node's messages.
    if (all)
        for (int i = 0; i < m_list->topLevelItemCount(); ++i)
            messages << pointerOf<TMsgItem>(m_list->topLevelItem(i));
    else
        messages = selectedMessages();
    m_messenger.Resend(messages);
    Refresh();
}

void TfmPopup::DeleteSelected()
{
    const QList<TMsgItem*> messages = selectedMessages();
    // At most one warning is shown however many selected messages are being sent, and the
    // selection is then passed to DeleteMessages as it is.
    for (const TMsgItem* m : messages)
        if (m->Stato() == msSending) {
            ShowWarningBox(u"I messaggi in fase di invio non si possono cancellare!"_s);
            break;
        }
    m_messenger.DeleteMessages(messages);
    Refresh();
}

void TfmPopup::ModifyMessage()
{
    TMsgItem* message = pointerOf<TMsgItem>(m_list->currentItem());
    // With no current row, or on a message being sent, nothing opens.
    if (!message || message->Stato() == msSending)
        return;
    TfmPopupCompose compose(m_messenger, message, this);
    compose.SetProfile(m_profile);
    compose.exec();
    Refresh();
}

} // namespace vestrel
