#pragma once

#include <QMainWindow>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace vestrel {

class TGroupItem;
class TMessenger;
class TMsgItem;
class TProfileItem;
class TUserItem;

// Kinds of the nodes of the address book tree.
enum PopupNodeKind { pnUsers = 1, pnUser, pnGroups, pnGroup, pnMember, pnToSend, pnSending, pnSent, pnError, pnTemplate };

// "Invio messaggi PopUp": the address book (users, groups and their members) and the message
// lists by state, the messages of the chosen node, the chosen message's text, the progress of
// the deliveries under way and the last result in the status bar.
class TfmPopup : public QMainWindow {
public:
    // `profile`: the current profile, for the compose dialog's typing sounds.
    explicit TfmPopup(TMessenger& messenger, std::function<TProfileItem*()> profile = {}, QWidget* parent = nullptr);
    ~TfmPopup() override;

    void Refresh();
    // A delivery's result, as the main window hands it on.
    void ShowSendResult(TMsgItem* message, bool delivered);

    // Operations of the menus and the toolbar.
    void NewMessage();
    void NewUser();
    void NewGroup();
    void ModifyNode();
    void DeleteNode();
    void SendSelected(bool all);
    void DeleteSelected();
    void ModifyMessage();

    QTreeWidget* Tree() const { return m_tree; }
    QTreeWidget* List() const { return m_list; }
    QPlainTextEdit* Memo() const { return m_memo; }
    QProgressBar* Progress() const { return m_progress; }
    QLabel* Status() const { return m_status; }
    QTreeWidgetItem* NodeOf(int kind, const QString& text = {}) const;

private:
    void buildActions();
    void rebuildTree();
    void showMessages();
    QList<TMsgItem*> messagesOfNode(const QTreeWidgetItem* node) const;
    QList<TMsgItem*> selectedMessages() const;
    QString stateSignature() const;

    TMessenger& m_messenger;
    std::function<TProfileItem*()> m_profile;
    QTreeWidget* m_tree;
    QTreeWidget* m_list;
    QPlainTextEdit* m_memo;
    QProgressBar* m_progress;
    QLabel* m_status;
    QTimer* m_refresh;
    QString m_lastSignature;
    bool m_building = false;
};

} // namespace vestrel
