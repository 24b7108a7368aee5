#pragma once

#include <QDialog>
#include <QListWidget>

class QLineEdit;

namespace vestrel {

class TGroupItem;
class TMessenger;

// A group of the address book, new or modified: its name, description, and its members moved
// over from the users with ">", ">>", "<", "<<" or by dragging between the two lists.
class TfmPopupGroup : public QDialog {
public:
    // `group` null for a new one.
    TfmPopupGroup(TMessenger& messenger, TGroupItem* group, QWidget* parent = nullptr);

    QLineEdit* NameEdit() const { return m_name; }
    QLineEdit* DescriptionEdit() const { return m_description; }
    QListWidget* Users() const { return m_users; }
    QListWidget* Members() const { return m_members; }

    // The selected names of one list go to the other; with `all` every name goes.
    void MoveUsers(QListWidget* from, bool all);
    void accept() override;

private:
    TMessenger& m_messenger;
    TGroupItem* m_group;
    QLineEdit* m_name;
    QLineEdit* m_description;
    QListWidget* m_users;
    QListWidget* m_members;
};

} // namespace vestrel
