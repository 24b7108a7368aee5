/*
 * Builds the group dialog, which shows two lists, users outside the group and its members, and
 * moves names between them with four buttons or by dragging. Both lists are NameList instances
 * paired through partner, and a drop from the partner calls MoveUsers on it, so buttons and drags
 * take the same path. On OK the member names go to the messenger. An edited group gets the trimmed
 * name, the description and the users those names resolve to; a new one is saved with
 * SaveNewGroup.
 */
#include "PopupGroupDialog.h"

#include "common/Dialogs.h"
#include "common/StringHelpers.h"
#include "common/VestrelError.h"
#include "messenger/Messenger.h"
#include "messenger/MessengerRules.h"
#include "widgets/Forms.h"

#include <QDialogButtonBox>
#include <QDropEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

// A list that takes names dragged from its partner: the dialog moves them.
class NameList : public QListWidget {
public:
    NameList(TfmPopupGroup* dialog, QWidget* parent) : QListWidget(parent), m_dialog(dialog)
    {
        // Extended selection lets a drag or a button move several names at once.
        setSelectionMode(QAbstractItemView::ExtendedSelection);
        setDragDropMode(QAbstractItemView::DragDrop);
        setDefaultDropAction(Qt::MoveAction);
        // Sorted, so moved names fall into order in the list that receives them.
        setSortingEnabled(true);
    }
    QListWidget* partner = nullptr;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        // Only drags from the partner list are accepted; drags from anywhere else, the list itself
        // included, are ignored.
        if (event->source() == partner)
            event->acceptProposedAction();
        else
            event->ignore();
    }
    void dragMoveEvent(QDragMoveEvent* event) override
    {
        if (event->source() == partner)
            event->acceptProposedAction();
        else
            event->ignore();
    }
    void dropEvent(QDropEvent* event) override
    {
        // The names move through the dialog; the drag itself carries nothing away.
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
        // The dragged names are the partner's selected ones, so moving its selection moves exactly
        // them.
        if (event->source() == partner)
            m_dialog->MoveUsers(partner, false);
    }

private:
    TfmPopupGroup* m_dialog;
};

} // namespace

TfmPopupGroup::TfmPopupGroup(TMessenger& messenger, TGroupItem* group, QWidget* parent)
    : QDialog(parent), m_messenger(messenger), m_group(group)
{
    setObjectName(u"fmPopupGroup"_s);
    setWindowTitle(group ? u"Modifica il gruppo"_s : u"Nuovo gruppo"_s);
    m_name = new QLineEdit(group ? group->N() : QString(), this);
    m_description = new QLineEdit(group ? group->D() : QString(), this);
    auto* users = new NameList(this, this);
    auto* members = new NameList(this, this);
    users->setObjectName(u"ListUsers"_s);
    members->setObjectName(u"ListMembers"_s);
    users->partner = members;
    members->partner = users;
    m_users = users;
    m_members = members;
    for (int i = 0; i < messenger.Users().Count(); ++i) {
        const QString name = messenger.Users()[i]->N();
        // Find ignores case, so a member stored as "anna" marks the user "Anna" as a member.
        const bool member = group && group->U().Find(name);
        (member ? m_members : m_users)->addItem(name);
    }

    // Makes one fixed-width arrow button wired to the given action.
    auto button = [this](const QString& text, const QString& hint, auto action) {
        auto* b = new QPushButton(text, this);
        b->setToolTip(hint);
        b->setFixedWidth(40);
        connect(b, &QPushButton::clicked, this, action);
        return b;
    };
    auto* buttons = new QVBoxLayout;
    buttons->addStretch();
    buttons->addWidget(button(u">"_s, u"Aggiunge al gruppo gli amichetti selezionati"_s, [this] { MoveUsers(m_users, false); }));
    buttons->addWidget(button(u">>"_s, u"Aggiunge al gruppo tutti gli amichetti"_s, [this] { MoveUsers(m_users, true); }));
    buttons->addWidget(button(u"<"_s, u"Toglie dal gruppo gli amichetti selezionati"_s, [this] { MoveUsers(m_members, false); }));
    buttons->addWidget(button(u"<<"_s, u"Toglie dal gruppo tutti gli amichetti"_s, [this] { MoveUsers(m_members, true); }));
    buttons->addStretch();

    auto* form = new QFormLayout;
    form->addRow(u"Nome del gruppo"_s, m_name);
    form->addRow(u"Descrizione"_s, m_description);
    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(u"Amichetti"_s, this), 0, 0);
    lists->addWidget(new QLabel(u"Componenti del gruppo"_s, this), 0, 2);
    lists->addWidget(m_users, 1, 0);
    lists->addLayout(buttons, 1, 1);
    lists->addWidget(m_members, 1, 2);
    auto* box = new QDialogButtonBox(this);
    box->addButton(u"OK"_s, QDialogButtonBox::AcceptRole);
    box->addButton(u"Annulla"_s, QDialogButtonBox::RejectRole);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(lists);
    layout->addWidget(box);
    resize(480, 360);
}

void TfmPopupGroup::MoveUsers(QListWidget* from, bool all)
{
    // Items always go to the other list of the pair.
    QListWidget* to = from == m_users ? m_members : m_users;
    QList<QListWidgetItem*> moving;
    // Collected first and taken afterwards, so removing items does not shift the indices being
    // scanned.
    for (int i = 0; i < from->count(); ++i)
        if (all || from->item(i)->isSelected())
            moving << from->item(i);
    // With all set, this fires only when the list is empty.
    if (moving.isEmpty()) {
        ShowWarningBox(u"Selezionare gli amichetti da spostare!"_s);
        return;
    }
    for (QListWidgetItem* item : moving)
        to->addItem(from->takeItem(from->row(item)));
}

void TfmPopupGroup::accept()
{
    QStringList errors;
    if (!CheckRequiredFields({{u"Nome del gruppo"_s, m_name}}, errors)) {
        ShowErrorBox(errors.join(u'\r'));
        return;
    }
    QStringList names;
    // Names as shown, in the list's sorted order.
    for (int i = 0; i < m_members->count(); ++i)
        names << m_members->item(i)->text();
    try {
        if (m_group) {
            // An edited group's name is checked here; a new group's name is checked inside
            // SaveNewGroup.
            CheckGroupName(m_messenger, m_name->text(), m_group);
            QList<TUserItem*> users;
            // Names that FindUser does not find are dropped.
            for (const QString& name : names)
                if (TUserItem* user = m_messenger.FindUser(name))
                    users << user;
            m_messenger.ModifyGroup(m_group, TrimBlanks(m_name->text()), users, TrimBlanks(m_description->text()));
        } else {
            // Passed untrimmed, since SaveNewGroup trims the name, the description and each
            // member.
            SaveNewGroup(m_messenger, m_name->text(), m_description->text(), names);
        }
    } catch (const VestrelError& e) {
        ShowErrorBox(e.message());
        // The dialog stays open on an error.
        return;
    }
    QDialog::accept();
}

} // namespace vestrel
