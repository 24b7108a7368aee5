// The popup windows over a real messenger: the group dialog's moves and refusals, the compose
// dialog's sends, and the main list's progress and deletions.
#include "messenger/PopupStandIn.h"

#include "messenger/Messenger.h"
#include "messenger/ui/PopupComposeDialog.h"
#include "messenger/ui/PopupDialogs.h"
#include "messenger/ui/PopupGroupDialog.h"
#include "messenger/ui/PopupWindow.h"
#include "support/FakeClock.h"
#include "config/ProfileItem.h"
#include "support/QStringPrinter.h"
#include "support/RecordingSounds.h"
#include "support/ScriptedDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace vestrel;
using namespace vestrel::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// Each test starts with three users in no group, the recording smbclient first on PATH, the clock
// stopped at 7:00 in the morning, and scripted dialogs that record the message boxes instead of
// showing them.
class PopupWindowsTest : public ::testing::Test {
protected:
    PopupWindowsTest()
    {
        // An empty second argument adds each user without a group.
        for (const QString& name : {u"anna"_s, u"bruno"_s, u"carla"_s})
            messenger.AddUser(name, {});
    }
    // Returns the text of every recorded message box, in the order they were shown.
    QStringList shownTexts() const
    {
        QStringList texts;
        for (const auto& s : dialogs.shown)
            texts << s.text;
        return texts;
    }

    // Declared before the messenger, so the clock is already stopped when the messenger is built
    // and is torn down after it.
    FakeClock clock{EncodeDateTime(2001, 3, 14, 7, 0, 0)};
    PopupStandIn standIn;
    TMessenger messenger;
    ScriptedDialogs dialogs;
};

// Returns the item texts of a list widget from top to bottom.
QStringList names(const QListWidget* list)
{
    QStringList n;
    for (int i = 0; i < list->count(); ++i)
        n << list->item(i)->text();
    return n;
}

TEST_F(PopupWindowsTest, TheGroupDialogMovesUsersAndRefusesATakenName)
{
    messenger.FindOrAddGroup(u"Amici"_s, {});
    TfmPopupGroup dialog(messenger, nullptr);
    // Nothing is selected in the users list, so moving with false only shows the selection
    // warning.
    dialog.MoveUsers(dialog.Users(), false);
    EXPECT_EQ(shownTexts(), QStringList{u"Selezionare gli amichetti da spostare!"_s});

    // With true every user moves, whatever is selected.
    dialog.MoveUsers(dialog.Users(), true);
    EXPECT_EQ(names(dialog.Members()), (QStringList{u"anna"_s, u"bruno"_s, u"carla"_s}));
    // Item 1 is bruno; moving the selection back leaves him as the only user outside the group.
    dialog.Members()->item(1)->setSelected(true);
    dialog.MoveUsers(dialog.Members(), false);
    EXPECT_EQ(names(dialog.Users()), QStringList{u"bruno"_s});

    // Names are compared without case, so "amici" is refused while Amici exists, and the dialog
    // stays rejected.
    dialog.NameEdit()->setText(u"amici"_s);
    dialog.accept();
    EXPECT_EQ(shownTexts().last(), u"I dati non sono corretti!\r\rIl gruppo amici è già presente!"_s);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    dialog.NameEdit()->setText(u"Scuola"_s);
    dialog.accept();
    // Looked up in lower case, the new group holds the two members left, anna and carla.
    ASSERT_NE(messenger.FindGroup(u"scuola"_s), nullptr);
    EXPECT_EQ(messenger.MembersOf(messenger.FindGroup(u"scuola"_s)).size(), 2);
}

TEST_F(PopupWindowsTest, ModifyingAGroupKeepsItsNameAndTakesTheNewMembers)
{
    messenger.AddUserToGroup(u"anna"_s, u"Amici"_s);
    TGroupItem* group = messenger.FindGroup(u"Amici"_s);
    // Opened on an existing group, the dialog lists its current members.
    TfmPopupGroup dialog(messenger, group);
    EXPECT_EQ(names(dialog.Members()), QStringList{u"anna"_s});
    dialog.MoveUsers(dialog.Users(), true);
    dialog.DescriptionEdit()->setText(u"tutti"_s);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(group->U().Count(), 3);
    EXPECT_EQ(group->D(), u"tutti"_s);
}

TEST_F(PopupWindowsTest, TheComposeDialogChecksThenSendsNowOrSchedules)
{
    TfmPopupCompose compose(messenger);
    // With no recipient the send is refused with a warning and nothing is queued.
    compose.SendNow();
    EXPECT_EQ(shownTexts(), QStringList{u"Se metti un destinatario... magari!"_s});

    compose.Recipient()->setCurrentText(u"*"_s);
    compose.Text()->setPlainText(u"Ciao a tutti"_s);
    compose.SendNow();
    // "*" becomes one message to send for each of the three users.
    EXPECT_EQ(messenger.MessagesIn(msToSend).size(), 3) << "\"*\" is every user";

    TfmPopupCompose daily(messenger);
    daily.Recipient()->setCurrentText(u"anna"_s);
    daily.Text()->setPlainText(u"Buongiorno"_s);
    TfmPopupSchedule schedule;
    // 6:00 is before the clock's 7:00, so a one-time schedule is refused as already past.
    schedule.TimePicker()->setTime(QTime(6, 0));
    daily.ScheduleWith(schedule);
    EXPECT_EQ(shownTexts().last(), u"Impossibile inviare il messaggio... l'orario di invio è già trascorso!"_s);
    // Every day disables the date and moves the moment to the next 6:00, which is the following
    // day.
    schedule.EveryDayBox()->setChecked(true);
    EXPECT_FALSE(schedule.DatePicker()->isEnabled());
    EXPECT_EQ(schedule.MomentLabel()->text(), u"15 marzo 2001 6:00:00"_s) << "the next 6:00";
    daily.ScheduleWith(schedule);
    // A daily message is stored as a template carrying that next moment.
    ASSERT_EQ(messenger.MessagesIn(msTemplate).size(), 1);
    EXPECT_EQ(messenger.MessagesIn(msTemplate)[0]->DataInvio(), EncodeDateTime(2001, 3, 15, 6, 0, 0));

    // A daily message being edited cannot be sent at once.
    TfmPopupCompose editing(messenger, messenger.MessagesIn(msTemplate)[0]);
    EXPECT_FALSE(editing.SendNowButton()->isEnabled());
    EXPECT_EQ(editing.Recipient()->currentText(), u"anna"_s);
}

TEST_F(PopupWindowsTest, TheSoundButtonTurnsTheProfilesTypingSoundsOnAndOff)
{
    RecordingSounds sounds;
    TProfileItem profile;
    TfmPopupCompose compose(messenger);
    // The profile comes from a callback, so the sound button writes its setting into this profile.
    compose.SetProfile([&profile] { return &profile; });
    compose.SoundButton()->setChecked(true);
    EXPECT_TRUE(profile.SoundTypeOn());
    QTest::keyClick(compose.Text(), Qt::Key_A);
    QTest::keyClick(compose.Text(), Qt::Key_Backspace);
    QTest::keyClick(compose.Text(), Qt::Key_Return);
    // A letter plays MsgType, Backspace plays MsgBack and Return plays MsgBell.
    EXPECT_EQ(sounds.played, (QStringList{u"MsgType"_s, u"MsgBack"_s, u"MsgBell"_s}));
    compose.SoundButton()->setChecked(false);
    QTest::keyClick(compose.Text(), Qt::Key_B);
    // Once the button is off a key plays nothing, so the count stays at 3.
    EXPECT_EQ(sounds.played.size(), 3);
    EXPECT_FALSE(profile.SoundTypeOn());
}

TEST_F(PopupWindowsTest, TheWindowFollowsDeliveriesAndKeepsMessagesBeingSent)
{
    // Both messages come from the same data and are marked as sending, so the node title counts 2.
    TMsgData data{mkOneTime, false, u"anna"_s, u"Ciao"_s, Now(), 0, msToSend};
    TMsgItem* sending = messenger.QueueMessage(data);
    sending->SetStato(msSending);
    TMsgItem* other = messenger.QueueMessage(data);
    other->SetStato(msSending);
    TfmPopup window(messenger);
    EXPECT_EQ(window.NodeOf(pnSending)->text(0), u"In invio [2]"_s);

    window.Tree()->setCurrentItem(window.NodeOf(pnSending));
    ASSERT_EQ(window.List()->topLevelItemCount(), 2);
    window.List()->topLevelItem(0)->setSelected(true);
    // Deleting a message that is being sent is refused with a warning, and both messages remain.
    window.DeleteSelected();
    EXPECT_EQ(shownTexts(), QStringList{u"I messaggi in fase di invio non si possono cancellare!"_s});
    EXPECT_EQ(messenger.Msgs().Count(), 2);

    other->SetStato(msError);
    other->SetErrorCode(2273);
    // A failed result shows the error text for its code with the message text and the recipient,
    // and advances the progress to 1.
    window.ShowSendResult(other, false);
    EXPECT_EQ(window.Status()->text(),
              u"Errore Il nome dell'utente specificato non è stato trovato nell'invio di: Ciao a anna"_s);
    EXPECT_EQ(window.Progress()->value(), 1);
    sending->SetStato(msSent);
    // When no message is left sending, the progress goes back to 0.
    window.ShowSendResult(sending, true);
    EXPECT_EQ(window.Status()->text(), u"Inviato: Ciao a anna"_s);
    EXPECT_EQ(window.Progress()->value(), 0) << "reset when nothing is being sent";
    EXPECT_EQ(window.NodeOf(pnSending)->text(0), u"In invio [0]"_s);
}

} // namespace
