#pragma once

#include "SmsContext.h"

#include <QMainWindow>
#include <QString>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QStackedWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace vestrel {

class TSmsMsgItem;
class TSmsNumbersItem;

// Kinds of the nodes of the phone book tree.
enum SmsNodeKind { nkContact = 0, nkSent = 2, nkSending = 3, nkToSend = 4, nkError = 5, nkGroup = 6 };

// The SMS window ("Sms"): the phone book tree with the groups, their contacts and the four
// message lists, the messages of the selected node, the selected message's text, and the
// operations on contacts, groups and messages.
class TfmSms : public QMainWindow {
public:
    explicit TfmSms(const SmsContext& context, QWidget* parent = nullptr);
    ~TfmSms() override;

    void RebuildTree();
    void RefreshList();

    // Operations of the menus and the toolbar.
    void NewContact();
    void ModifyContact();
    void DeleteNode();
    void NewGroup();
    void DeleteGroup();
    void RenameNode(QTreeWidgetItem* item, const QString& text);
    // A contact dropped on a group or on a contact of another group: moved, or copied.
    bool DropContact(TSmsNumbersItem* contact, QTreeWidgetItem* target, bool copy);
    void ImportFiles(const QStringList& files, bool ask);
    void DeleteSelectedMessages();
    void ClearContactMessages();
    void SendSelectedMessages();
    void ModifyMessage();
    void MessageProperties();
    void SendQueuedNow();
    void NewMessage();

    QTreeWidget* Tree() const { return m_tree; }
    QTreeWidget* List() const { return m_list; }
    QPlainTextEdit* Memo() const { return m_memo; }
    QTreeWidgetItem* NodeOf(int kind, const QString& text = {}) const;
    QTreeWidgetItem* ContactNode(const TSmsNumbersItem* contact) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildActions();
    void buildGatewayMenu();
    void restoreLayout();
    void saveLayout();
    void onNodeSelected();
    void onMessageSelected();
    void onRefreshTick();
    void applyMemoLook();
    QString selectedGroup() const;
    TSmsNumbersItem* selectedContact() const;
    QList<TSmsMsgItem*> selectedMessages() const;
    QList<TSmsMsgItem*> messagesOfNode(QTreeWidgetItem* node) const;

    SmsContext m_ctx;
    QTreeWidget* m_tree = nullptr;
    QTreeWidget* m_list = nullptr;
    QStackedWidget* m_listStack = nullptr;
    QLabel* m_searching = nullptr;
    QPlainTextEdit* m_memo = nullptr;
    QSplitter* m_split = nullptr;
    QSplitter* m_rightSplit = nullptr;
    QLabel* m_status = nullptr;
    QMenu* m_gatewayMenu = nullptr;
    QAction* m_deleteNode = nullptr;
    QTimer* m_refresh = nullptr;
    int m_lastSending = 0;
    bool m_building = false;
    bool m_opened = false;
};

} // namespace vestrel
