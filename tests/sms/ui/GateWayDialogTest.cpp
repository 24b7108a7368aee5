/*
 * Exercises the gateway editor, the credentials dialog and the compose dialog against real stores
 * built on a settings object, with dialogs, sounds and notices replaced by recording doubles. The
 * fixture wires an SmsContext whose help and credential hooks only record their arguments, so
 * tests can assert what a dialog asked for without opening other windows. The last test runs a
 * whole send. A local GatewayServer answers, a NetworkAccess instance is installed for the test,
 * and the send-result signal is awaited before the store, request body, notice and sound are
 * checked.
 */
#include "sms/ui/ComposeDialog.h"
#include "sms/ui/GateWayDialog.h"

#include "sms/GatewayServer.h"
#include "sms/SmsStores.h"

#include "config/Settings.h"
#include "platform/NetworkAccess.h"
#include "support/QStringPrinter.h"
#include "support/RecordingNotices.h"
#include "support/RecordingSounds.h"
#include "support/ScriptedDialogs.h"

#include <QComboBox>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace vestrel::testing {
namespace {

using namespace Qt::Literals::StringLiterals;

class GateWayWindows : public ::testing::Test {
protected:
    // Counting always answers true. The help and credentials hooks push into help and
    // credentialsAsked, which tests compare after driving a dialog.
    GateWayWindows()
    {
        context.Stores = &stores;
        context.Counting = [] { return true; };
        context.OpenHelp = [this](const QString& topic) { help << topic; };
        context.EditCredentials = [this](TGateWayItem* g) { credentialsAsked << g; };
    }

    TSettings settings;
    // stores is given the address of settings, so settings is declared first: it is built before
    // stores and destroyed after it.
    SmsStores stores{&settings};
    SmsContext context;
    ScriptedDialogs dialogs;
    RecordingSounds sounds;
    QStringList help;
    QList<TGateWayItem*> credentialsAsked;
};

// Collects the labels of a menu's actions, skipping separators, so a whole menu can be compared as
// one list.
QStringList ActionTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* a : menu->actions())
        if (!a->isSeparator())
            texts << a->text();
    return texts;
}

// Returns the submenu of the first action that has one, or nullptr if none does; in these menus
// that is the placeholder submenu.
QMenu* AddMenu(QMenu* menu)
{
    for (QAction* a : menu->actions())
        if (a->menu())
            return a->menu();
    return nullptr;
}

TEST_F(GateWayWindows, NewGatewayIsAddedOnlyOnAValidOk)
{
    TGateWayItems& gateways = stores.GateWays().GateWays();
    {
        // This editor is only inspected and then rejected. A new form proposes a sample send
        // command and hides the third tab, and cancelling adds no gateway.
        TfmGateWay editor(stores.GateWays(), nullptr);
        EXPECT_EQ(editor.Form().CommandSend,
                  u"adir/url.htm?msg=<Msg>&prefixint=0<PrefixInt>&prefixloc=0<PrefixLoc>&number=<Number>&var=value"_s);
        EXPECT_FALSE(editor.Pages()->isTabVisible(2));
        editor.reject();
    }
    EXPECT_EQ(gateways.Count(), 0);

    TfmGateWay editor(stores.GateWays(), nullptr);
    // Index 1 of Tipo gives the login kind, as the stored item's Kind confirms later. It shows the
    // third tab and makes user and password mandatory, so Apply fails and lists both fields.
    editor.Tipo()->setCurrentIndex(1);
    EXPECT_TRUE(editor.Pages()->isTabVisible(2));
    EXPECT_FALSE(editor.Apply());
    EXPECT_EQ(dialogs.shown.back().text,
              u"I dati non sono corretti!\r\rI seguenti campi sono obbligatori: \r- Utente\r- Password"_s);
    EXPECT_EQ(gateways.Count(), 0);

    // Filling the two fields through a Form/SetForm round trip lets Apply succeed. It adds one
    // gateway with the proposed name and one credential entry in settings carrying the user name.
    TGateWayForm form = editor.Form();
    form.Utente = u"mario"_s;
    form.Password = u"segreta"_s;
    editor.SetForm(form);
    EXPECT_EQ(editor.PasswordEdit()->echoMode(), QLineEdit::Password);
    ASSERT_TRUE(editor.Apply());
    ASSERT_EQ(gateways.Count(), 1);
    EXPECT_EQ(gateways[0]->Kind(), gkLogin);
    EXPECT_EQ(gateways[0]->Nome(), u"GateWay SMS di esempio"_s);
    ASSERT_EQ(settings.GateWayCredentials().Count(), 1);
    EXPECT_EQ(settings.GateWayCredentials()[0]->UserName(), u"mario"_s);
}

TEST_F(GateWayWindows, CommandMenusOfferTheirPlaceholdersAndInsertAtTheCursor)
{
    TGateWayItem* g = stores.GateWays().GateWays().Add();
    g->SetRegistrationURL(u"https://sms.example.org/registrati"_s);
    g->SetNome(u"Esempio"_s);
    TfmGateWay editor(stores.GateWays(), g);
    EXPECT_EQ(editor.AccountLink()->text(),
              u"<a href=\"https://sms.example.org/registrati\">Richiedi un account a Esempio</a>"_s);

    // BuildMenu hands back a menu the caller deletes, hence unique_ptr. A plain gateway's add
    // submenu offers four placeholders. After switching to the login kind, the login editor offers
    // user and password, and a rebuilt send menu grows to six entries.
    std::unique_ptr<QMenu> sendMenu(editor.SendEditor()->BuildMenu());
    EXPECT_EQ(ActionTexts(sendMenu.get()), (QStringList{u"Incolla"_s, u"Copia"_s, u"&Aggiungi"_s}));
    EXPECT_EQ(ActionTexts(AddMenu(sendMenu.get())),
              (QStringList{u"Prefisso internazionale (senza 0)"_s, u"Prefisso locale (senza 0)"_s,
                           u"Numero telefonico (senza prefisso)"_s, u"Messaggio"_s}));
    editor.Tipo()->setCurrentIndex(1);
    std::unique_ptr<QMenu> loginMenu(editor.LoginEditor()->BuildMenu());
    EXPECT_EQ(ActionTexts(AddMenu(loginMenu.get())), (QStringList{u"Utente"_s, u"Password"_s}));
    sendMenu.reset(editor.SendEditor()->BuildMenu());
    EXPECT_EQ(ActionTexts(AddMenu(sendMenu.get())).size(), 6);

    // "invia.php?t=" is 12 characters, so position 12 sits right after "t=". The fourth add entry
    // then inserts <Msg> there, giving "invia.php?t=<Msg>&n=1".
    editor.SendEditor()->setPlainText(u"invia.php?t=&n=1"_s);
    QTextCursor cursor = editor.SendEditor()->textCursor();
    cursor.setPosition(12);
    editor.SendEditor()->setTextCursor(cursor);
    AddMenu(sendMenu.get())->actions().at(3)->trigger();
    EXPECT_EQ(editor.SendEditor()->toPlainText(), u"invia.php?t=<Msg>&n=1"_s);
    // The second top-level action, Copia in the list checked above, is expected to play the
    // MsgBack sound and nothing else.
    sendMenu->actions().at(1)->trigger();
    EXPECT_EQ(sounds.played, QStringList{u"MsgBack"_s});
}

TEST_F(GateWayWindows, CredentialsDialogRefusesAHalfLoginAndSavesAWholeOne)
{
    // A first gateway is added so that g sits at index 1, which the saved credential must record
    // as its GateWayIndex.
    stores.GateWays().GateWays().Add();
    TGateWayItem* g = stores.GateWays().GateWays().Add();
    g->SetKind(gkLogin);
    g->SetCommandSend(u"invia.php"_s);
    TfmCredenziali dialog(*g);
    // With only the user name filled, Apply refuses and shows a message. Once the password is set
    // as well, it succeeds and g reports credentials.
    dialog.UserName()->setText(u"mario"_s);
    EXPECT_FALSE(dialog.Apply());
    EXPECT_EQ(dialogs.shown.back().text, u"Occorre specificare sia il Nome utente che la Password!"_s);
    dialog.Password()->setText(u"segreta"_s);
    EXPECT_TRUE(dialog.Apply());
    EXPECT_TRUE(g->HasCredentials());
    EXPECT_EQ(settings.GateWayCredentials()[0]->GateWayIndex(), 1);
}

TEST_F(GateWayWindows, ComposeOpensTheHelpWithoutGatewaysAndTheCredentialsWithoutALogin)
{
    TSmsNumbersItem* anna = stores.PhoneBook().AddContact(u"39"_s, u"338"_s, u"111"_s, u"Anna"_s, u"Amici"_s, {});
    {
        // No gateway exists yet, so the dialog is not ready and asks the context hook to open help
        // with topic 78.
        TfmComponi dialog(context, nullptr, anna, QString());
        EXPECT_FALSE(dialog.Ready());
    }
    EXPECT_EQ(help, QStringList{u"78"_s});

    TGateWayItem* g = stores.GateWays().GateWays().Add();
    g->SetKind(gkLogin);
    g->SetMaxLength(160);
    g->SetCommandSend(u"invia.php?t=<Msg>"_s);
    // The login gateway has no credentials, so sending asks the context to edit that gateway's
    // credentials and queues no message.
    TfmComponi dialog(context, nullptr, anna, QString());
    dialog.Text()->setPlainText(u"ciao"_s);
    EXPECT_FALSE(dialog.Send(true));
    EXPECT_EQ(credentialsAsked, QList<TGateWayItem*>{g});
    EXPECT_EQ(stores.Sms().SmsMsg().Count(), 0);
}

TEST_F(GateWayWindows, MessageComposedInTheWindowGoesOutThroughALocalGateway)
{
    // The installed NetworkAccess is a local object, so the instance is reset to nullptr at the
    // end of the test.
    platform::NetworkAccess network;
    platform::NetworkAccess::setInstance(&network);
    RecordingNotices notices;
    GatewayServer server({{u"/invia.php"_s, QJsonObject{{u"body"_s, u"<b>Sms inviato</b>"_s}}}});
    ASSERT_NE(server.port(), 0);
    TGateWayItem* g = stores.GateWays().GateWays().Add();
    TGateWayForm form = TGateWayForm::Proposed();
    form.Sito = u"127.0.0.1"_s;
    form.Porta = QString::number(server.port());
    form.CommandSend = u"invia.php?n=<PrefixLoc><Number>&t=<Msg>"_s;
    form.SaveTo(*g);
    stores.PhoneBook().AddContact(u"39"_s, u"338"_s, u"1234567"_s, u"Anna"_s, u"Amici"_s, {});
    // AnnounceSendResult, connected to OnSendResult, produces the notice checked later. The spy
    // waits up to 30 seconds for the asynchronous result.
    QObject::connect(&stores.Sms(), &TSmsData::OnSendResult, &stores.Sms(),
                     [](bool success, TSmsMsgItem* m) { AnnounceSendResult(success, *m); });
    QSignalSpy results(&stores.Sms(), &TSmsData::OnSendResult);

    // Opening compose on group Amici preselects Anna. The expected request body is the command's
    // query after substitution: <PrefixLoc><Number> gives 338 followed by 1234567, and the space
    // in "A presto!" becomes a plus.
    TfmComponi dialog(context, nullptr, nullptr, u"Amici"_s);
    ASSERT_TRUE(dialog.SendButton()->isEnabled());
    dialog.Text()->setPlainText(u"A presto!"_s);
    ASSERT_TRUE(dialog.Send(true));
    ASSERT_TRUE(results.wait(30'000));
    EXPECT_TRUE(results.at(0).at(0).toBool());
    ASSERT_EQ(stores.Sms().SmsMsg().Count(), 1);
    EXPECT_EQ(stores.Sms().SmsMsg()[0]->K(), ssSent);
    EXPECT_EQ(server.requests(1).at(0).body, QByteArray("n=3381234567&t=A+presto!"));
    ASSERT_FALSE(notices.shown.empty());
    EXPECT_EQ(notices.shown.back().text, u"Inviato: A presto! a Anna"_s);
    EXPECT_TRUE(sounds.played.contains(u"MsgSent"_s));
    platform::NetworkAccess::setInstance(nullptr);
}

} // namespace
} // namespace vestrel::testing
