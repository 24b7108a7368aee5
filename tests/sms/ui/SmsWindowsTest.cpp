/*
 * Drives the main SMS window and the compose dialog over in-memory stores, checking group renames,
 * deletions, the navigation tree, contact drops and the order of compose checks. It also tests the
 * free function that validates contact numbers. The fixture helpers add contacts with fixed 39/338
 * prefixes and gateways whose send command uses <Number> and <Msg>, so each test states only the
 * parts it varies. A ScriptedDialogs instance supplies answers to confirmations and records every
 * message shown.
 */
#include "sms/ui/ComposeDialog.h"
#include "sms/ui/ContactDialog.h"
#include "sms/ui/SmsWindow.h"

#include "sms/SmsStores.h"
#include "config/Settings.h"
#include "support/QStringPrinter.h"
#include "support/ScriptedDialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace vestrel::testing {
namespace {

using namespace Qt::Literals::StringLiterals;

class SmsWindows : public ::testing::Test {
protected:
    SmsWindows() { context.Stores = &stores; }

    TSmsNumbersItem* contact(const QString& name, const QString& number, const QString& group)
    {
        return stores.PhoneBook().AddContact(u"39"_s, u"338"_s, number, name, group, {});
    }

    // Each call appends, so the first gateway created has index 0, which SetG(0) refers to later.
    TGateWayItem* gateway(const QString& name, int maxLength)
    {
        TGateWayItem* g = stores.GateWays().GateWays().Add();
        g->SetNome(name);
        g->SetMaxLength(maxLength);
        g->SetCommandSend(u"/send?n=<Number>&m=<Msg>"_s);
        return g;
    }

    TSettings settings;
    SmsStores stores{&settings};
    SmsContext context;
    ScriptedDialogs dialogs;
};

TEST_F(SmsWindows, GroupRenameToAnotherGroupInAnyLetterCaseIsReverted)
{
    contact(u"Anna"_s, u"111"_s, u"Amici"_s);
    contact(u"Bruno"_s, u"222"_s, u"Lavoro"_s);
    TfmSms window(context);
    // Renaming Lavoro to Amici in another letter case, to Lavoro in another case, or to blanks
    // leaves both groups unchanged.
    for (const QString& name : {u"amici"_s, u"LAVORO"_s, u"  "_s}) {
        window.RenameNode(window.NodeOf(nkGroup, u"Lavoro"_s), name);
        EXPECT_EQ(stores.PhoneBook().Groups().Lines(), (QStringList{u"Amici"_s, u"Lavoro"_s})) << name.toStdString();
    }
    // Surrounding spaces are trimmed, and the contact in the renamed group, Bruno at index 1,
    // follows it to Ufficio.
    window.RenameNode(window.NodeOf(nkGroup, u"Lavoro"_s), u" Ufficio "_s);
    EXPECT_EQ(stores.PhoneBook().Groups().Lines(), (QStringList{u"Amici"_s, u"Ufficio"_s}));
    EXPECT_EQ(stores.PhoneBook().SmsNumbers()[1]->B(), u"Ufficio"_s);
}

TEST_F(SmsWindows, MessageBeingSentSurvivesBothDeletions)
{
    TSmsNumbersItem* anna = contact(u"Anna"_s, u"111"_s, u"Amici"_s);
    // The ssSending message must survive. Clearing the contact's messages removes only the sent
    // one, leaving one message.
    stores.Sms().FindOrAddMessage(*anna, u"in viaggio"_s)->SetK(ssSending);
    stores.Sms().FindOrAddMessage(*anna, u"spedito"_s)->SetK(ssSent);
    TfmSms window(context);
    window.Tree()->setCurrentItem(window.ContactNode(anna));
    ASSERT_EQ(window.List()->topLevelItemCount(), 2);

    dialogs.setNextAnswer(DialogAnswer::Yes);
    window.ClearContactMessages();
    ASSERT_EQ(stores.Sms().SmsMsg().Count(), 1);

    // Deleting all selected rows asks about two messages, the sending one and the new error one,
    // yet only the error one is removed.
    stores.Sms().FindOrAddMessage(*anna, u"altro"_s)->SetK(ssError);
    window.RefreshList();
    window.List()->selectAll();
    dialogs.setNextAnswer(DialogAnswer::Yes);
    window.DeleteSelectedMessages();
    ASSERT_EQ(stores.Sms().SmsMsg().Count(), 1);
    EXPECT_EQ(stores.Sms().SmsMsg()[0]->T(), u"in viaggio"_s);
    EXPECT_EQ(dialogs.shown.back().text, u"Eliminare i messaggi selezionati? [2]"_s);
}

TEST_F(SmsWindows, TreeListsCountsAndDropMovesOrCopies)
{
    TSmsNumbersItem* anna = contact(u"Anna"_s, u"111"_s, u"Amici"_s);
    contact(u"Bruno"_s, u"222"_s, u"Lavoro"_s);
    stores.Sms().FindOrAddMessage(*anna, u"ciao"_s)->SetK(ssToSend);
    TfmSms window(context);
    // Groups come first, then the state folders. Only the to-send and outgoing folders carry a
    // bracketed count, here one message waiting to be sent.
    QStringList top;
    for (int i = 0; i < window.Tree()->topLevelItemCount(); ++i)
        top << window.Tree()->topLevelItem(i)->text(0);
    EXPECT_EQ(top, (QStringList{u"Amici"_s, u"Lavoro"_s, u"Da inviare [1]"_s, u"Uscenti [0]"_s, u"Inviati"_s, u"Errori"_s}));

    // Dropping a contact on the Sent folder is refused. Dropping on a group with the flag true
    // adds a second contact to Lavoro and leaves Anna in Amici. With the flag false, Anna herself
    // moves.
    EXPECT_FALSE(window.DropContact(anna, window.NodeOf(nkSent), false));
    EXPECT_TRUE(window.DropContact(anna, window.NodeOf(nkGroup, u"Lavoro"_s), true));
    EXPECT_EQ(stores.PhoneBook().ContactsOfGroup(u"Lavoro"_s).size(), 2);
    EXPECT_EQ(anna->B(), u"Amici"_s);
    EXPECT_TRUE(window.DropContact(anna, window.NodeOf(nkGroup, u"Lavoro"_s), false));
    EXPECT_EQ(anna->B(), u"Lavoro"_s);
}

TEST_F(SmsWindows, ComposeCutsTextToTheNewGatewayAndPreselectsTheFirstSharingContact)
{
    gateway(u"Lungo"_s, 160);
    gateway(u"Corto"_s, 100);
    TSmsNumbersItem* first = contact(u"Anna"_s, u"111"_s, u"Amici"_s);
    contact(u"Anna bis"_s, u"111"_s, u"Amici"_s);
    // The 120-character message is tied to gateway 0, which allows 160 characters, so nothing is
    // cut when the dialog opens.
    TSmsMsgItem* message = stores.Sms().FindOrAddMessage(*first, QString(120, u'x'));
    message->SetG(0);

    TfmComponi dialog(context, message, nullptr, QString());
    EXPECT_EQ(dialog.Text()->toPlainText().size(), 120);
    // Anna bis shares the number, but only the first matching contact is checked, so the group
    // shows as partially checked.
    EXPECT_EQ(dialog.Recipients(), QList<TSmsNumbersItem*>{first});
    QTreeWidgetItem* group = dialog.RecipientTree()->topLevelItem(0);
    EXPECT_EQ(group->checkState(0), Qt::PartiallyChecked);

    // Choosing the 100-character gateway cuts the text to 100 characters, leaving 100 − 100 = 0
    // available.
    dialog.GatewayBox()->setCurrentIndex(1);
    EXPECT_EQ(dialog.Text()->toPlainText().size(), 100);
    EXPECT_EQ(dialog.Status()->text(), u"Caratteri a disposizione 0"_s);
}

TEST_F(SmsWindows, ComposeChecksInOrderThenQueuesOneMessagePerRecipient)
{
    TGateWayItem* g = gateway(u"Sito"_s, 160);
    g->SetCommandSend({});
    TSmsNumbersItem* anna = contact(u"Anna"_s, u"111"_s, u"Amici"_s);
    TfmComponi dialog(context, nullptr, nullptr, QString());
    // The checks run in a fixed order: a gateway without a send command, then an empty text, then
    // no recipient. Each failure shows its own message and returns false.
    EXPECT_FALSE(dialog.Send(false));
    EXPECT_EQ(dialogs.shown.back().text, u"Il GateWay Sito non è configurato!\r\r"
                                          u"Controllare che sia stato specificato un comando GET per l'invio!"_s);
    g->SetCommandSend(u"/send?n=<Number>&m=<Msg>"_s);
    EXPECT_FALSE(dialog.Send(false));
    EXPECT_EQ(dialogs.shown.back().text, u"Se non è troppo disturbo compila il messaggino... magari!"_s);
    dialog.Text()->setPlainText(u"ciao"_s);
    EXPECT_FALSE(dialog.Send(false));
    EXPECT_EQ(dialogs.shown.back().text, u"Se mi dici a chi inviare il messaggino... magari!"_s);

    // Checking the group checks its only contact, Anna, so one ssToSend message is queued for her.
    dialog.RecipientTree()->topLevelItem(0)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(dialog.Send(false));
    ASSERT_EQ(anna->Messages().size(), 1);
    EXPECT_EQ(anna->Messages()[0]->K(), ssToSend);
    EXPECT_EQ(stores.Sms().QueuedCount(), 1);
}

TEST(ContactNumbers, RulesInOrderAndTheZeroPrefixQuestion)
{
    // Each case holds the three number fields, the answer to the zero-prefix question and the
    // expected error, which is empty when the numbers pass.
    const auto yes = [] { return true; };
    const auto no = [] { return false; };
    struct Case {
        QString q, r, p;
        bool answer;
        QString error;
    } cases[] = {
        {u"39"_s, u"338"_s, u"1234567"_s, false, {}},
        {u"39"_s, u"0338"_s, u"1234567"_s, true, {}},
        {u"39"_s, u"0338"_s, u"1234567"_s, false, u"Il prefisso locale deve essere inserito senza zero!\r\rEsempio: 338"_s},
        {u"039"_s, u"338"_s, u"12a"_s, false, u"Il prefisso internazionale deve essere inserito senza zero!\r\rEsempio: 39"_s},
        {u"39"_s, u"338"_s, u"12a"_s, false, u"I numeri inseriti non sono numeri!!!"_s},
        {u" "_s, u"338"_s, u""_s, false, u"I seguenti campi sono obbligatori: \r- Prefisso internazionale\r- Numero"_s},
    };
    for (const Case& c : cases) {
        // The ternary wraps yes in std::function so both branches share a type. A local prefix
        // with a leading zero passes only when the question is answered yes. For 039 and 12a, the
        // international-prefix rule fires before the digits rule. A blank field counts as missing
        // and is listed in the same message as an empty one.
        const ContactCheck check = CheckContactNumbers(c.q, c.r, c.p, c.answer ? std::function<bool()>(yes) : no);
        EXPECT_EQ(check.error, c.error) << QString(c.q + u" "_s + c.r).toStdString();
    }
}

} // namespace
} // namespace vestrel::testing
