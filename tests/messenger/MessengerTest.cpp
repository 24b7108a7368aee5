// The popup messenger: its address book, queueing to users and groups, delivery through the
// recording smbclient, daily templates, signatures and its file.
#include "PopupStandIn.h"

#include "common/DateTime.h"
#include "common/VestrelError.h"
#include "config/ProfileItem.h"
#include "messenger/Messenger.h"
#include "messenger/MessengerSignature.h"
#include "support/FakeClock.h"
#include "support/QStringPrinter.h"
#include "support/TestFiles.h"
#include "tariff/Agenda.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace vestrel;
using namespace vestrel::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// Tests the popup messenger with the clock at 07:00 on 14 March 2001. PopupStandIn records each
// smbclient call's arguments and text. The fixture answers every OnAddSignature request from the
// signatures list, falling back to "\r\nFirma". It also spies on the sent, failed and error
// signals. deliverAll moves the clock on so the schedule check runs, then waits up to 30 seconds
// for the delivery results.
const TDateTime Morning = EncodeDateTime(2001, 3, 14, 7, 0, 0);

TMsgData oneTime(const QString& dest, const QString& text)
{
    return TMsgData{mkOneTime, false, dest, text, Now(), 0, msToSend};
}

QStringList destsOf(const QList<TMsgItem*>& messages)
{
    QStringList dests;
    for (const TMsgItem* m : messages)
        dests << m->Dest();
    return dests;
}

class MessengerTest : public ::testing::Test {
protected:
    MessengerTest()
    {
        // Each queued message asks once for its signature; takeFirst hands out the listed ones in
        // order.
        QObject::connect(&messenger, &TMessenger::OnAddSignature, &messenger, [this](QString& signature) {
            signature = signatures.isEmpty() ? u"\r\nFirma"_s : signatures.takeFirst();
        });
    }

    // Lets the schedule check run and waits for `count` delivery results in all.
    bool deliverAll(int count)
    {
        clock.advance(1000);
        // Sent and failed are counted together, so failures also end the wait; the call returns
        // false on timeout.
        return QTest::qWaitFor([&] { return sent.count() + failed.count() >= count; }, 30'000);
    }

    FakeClock clock{Morning};
    PopupStandIn standIn;
    TMessenger messenger;
    QStringList signatures;
    QSignalSpy sent{&messenger, &TMessenger::OnSentMsg};
    QSignalSpy failed{&messenger, &TMessenger::OnSentErrorMsg};
    QSignalSpy errors{&messenger, &TMessenger::OnError};
};

TEST_F(MessengerTest, ADueMessageIsDeliveredWithItsSignatureAndCounted)
{
    ASSERT_TRUE(messenger.Available());
    TMsgItem* m = messenger.QueueMessage(oneTime(u"mario"_s, u"Ciao"_s));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->Signature(), u"\r\nFirma"_s);
    // The lookup ignores letter case: Mario finds mario.
    EXPECT_NE(messenger.FindUser(u"Mario"_s), nullptr) << "the recipient joins the address book";

    ASSERT_TRUE(deliverAll(1));
    // The recipient goes on the command line and the text goes separately to the call's input.
    EXPECT_EQ(standIn.Calls(), QStringList{u"-M mario -N"_s});
    // 4 characters of text and 7 of signature, nothing else.
    EXPECT_EQ(standIn.Text(1), QByteArray("Ciao\r\nFirma"));
    // After delivery the message has been sent once, has no error code, and its send time is the
    // fixed now.
    EXPECT_EQ(m->Stato(), msSent);
    EXPECT_EQ(m->SentTimes(), 1);
    EXPECT_EQ(m->ErrorCode(), 0);
    EXPECT_EQ(m->DataInvio(), Now());
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(MessengerTest, AFailedDeliveryKeepsItsCodeAndSaysWhy)
{
    // These three names fail in different ways, mapped to 2273 for an unknown name, 2136 for a
    // network failure and 5 for a refused message.
    TMsgItem* unknown = messenger.QueueMessage(oneTime(u"ignoto"_s, u"a"_s));
    TMsgItem* off = messenger.QueueMessage(oneTime(u"spento"_s, u"b"_s));
    TMsgItem* refused = messenger.QueueMessage(oneTime(u"muto"_s, u"c"_s));
    ASSERT_TRUE(deliverAll(3));

    EXPECT_EQ(failed.count(), 3);
    EXPECT_EQ(unknown->ErrorCode(), 2273);
    EXPECT_EQ(off->ErrorCode(), 2136);
    EXPECT_EQ(refused->ErrorCode(), 5);
    for (const TMsgItem* m : {unknown, off, refused})
        EXPECT_EQ(m->Stato(), msError) << m->Dest().toStdString();
    QStringList texts;
    for (const auto& e : errors)
        texts << e.at(0).toString();
    // OnError carries a readable text for the first two codes; the text for the refused one is not
    // checked here.
    EXPECT_TRUE(texts.contains(u"Impossibile inviare il messaggio a ignoto: Il nome dell'utente specificato non è stato trovato"_s));
    EXPECT_TRUE(texts.contains(u"Impossibile inviare il messaggio a spento: Errore generale di rete"_s));
}

TEST_F(MessengerTest, AGroupIsOneMessagePerMemberEachWithItsOwnSignature)
{
    for (const QString& name : {u"anna"_s, u"bruno"_s, u"carla"_s})
        messenger.AddUserToGroup(name, u"Amici"_s);
    messenger.AddUser(u"dario"_s, {});
    signatures = QStringList{u"\r\n1"_s, u"\r\n2"_s, u"\r\n3"_s};

    // A group destination expands to one ordinary message per member, each taking the next
    // signature, with ToGroup false.
    messenger.QueueToGroup(oneTime(u"amici"_s, u"Pizza?"_s));
    const QList<TMsgItem*> toGroup = messenger.AllMessages();
    ASSERT_EQ(destsOf(toGroup), (QStringList{u"anna"_s, u"bruno"_s, u"carla"_s}));
    EXPECT_EQ(toGroup[0]->Signature(), u"\r\n1"_s);
    EXPECT_EQ(toGroup[2]->Signature(), u"\r\n3"_s);
    EXPECT_FALSE(toGroup[0]->ToGroup());

    // * goes to every user, including dario, who is in no group: four more messages, seven in all.
    messenger.QueueToGroup(oneTime(u"*"_s, u"Tutti"_s));
    EXPECT_EQ(destsOf(messenger.MessagesOf(u"DARIO"_s)), QStringList{u"dario"_s});
    EXPECT_EQ(messenger.AllMessages().size(), 7);

    // An unknown group queues nothing and reports through OnError.
    messenger.QueueToGroup(oneTime(u"Nemici"_s, u"x"_s));
    EXPECT_EQ(messenger.AllMessages().size(), 7);
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors.at(0).at(0).toString(), u"Il gruppo Nemici non esiste!"_s);
}

TEST_F(MessengerTest, ATemplateMakesOneMessageADayWhileItsTimeIsAhead)
{
    const TDateTime today = DateOf(Morning);
    // Stored at 07:00 for 08:00: today's message at once, due at 08:00.
    TMsgItem* early = messenger.QueueMessage(
        TMsgData{mkAllDays, false, u"anna"_s, u"Buongiorno"_s, today + EncodeTime(8, 0, 0), 0, msTemplate});
    // The second check adds nothing, so one message is queued for today, and LastTemplate records
    // the moment of the check.
    messenger.CheckTemplates();
    messenger.CheckTemplates();
    QList<TMsgItem*> queued = messenger.MessagesIn(msToSend);
    ASSERT_EQ(queued.size(), 1);
    EXPECT_EQ(queued[0]->Kind(), mkAllDays);
    EXPECT_EQ(queued[0]->DataInvio(), today + EncodeTime(8, 0, 0));
    EXPECT_EQ(early->LastTemplate(), Morning);

    // Stored at 09:00 for 08:00: nothing today, the first message tomorrow.
    clock.setNow(today + EncodeTime(9, 0, 0));
    // Its send time is already tomorrow at 08:00, so the 09:00 check queues nothing for bruno.
    messenger.QueueMessage(TMsgData{mkAllDays, false, u"bruno"_s, u"Caffè"_s,
                                    today + 1 + EncodeTime(8, 0, 0), 0, msTemplate});
    messenger.CheckTemplates();
    EXPECT_EQ(messenger.MessagesIn(msToSend).size(), 1);

    // Just after midnight both templates are due for the new day, bruno's first. That gives three
    // queued messages, and both templates remain.
    clock.setNow(today + 1 + EncodeTime(0, 0, 1));
    messenger.CheckTemplates();
    queued = messenger.MessagesIn(msToSend);
    ASSERT_EQ(queued.size(), 3);
    EXPECT_EQ(destsOf(queued.mid(1)), (QStringList{u"bruno"_s, u"anna"_s}));
    EXPECT_EQ(queued[1]->DataInvio(), today + 1 + EncodeTime(8, 0, 0));
    EXPECT_EQ(messenger.MessagesIn(msTemplate).size(), 2);
}

TEST_F(MessengerTest, RenamingAUserChecksTheExactNameAndFollowsIntoGroups)
{
    messenger.AddUserToGroup(u"Mario"_s, u"Amici"_s);
    TUserItem* luigi = messenger.AddUser(u"Luigi"_s, u"fratello"_s);

    // Another letter case is another name for the check.
    EXPECT_NO_THROW(messenger.ModifyUser(luigi, u"mario"_s, u"fratello"_s));
    // luigi is now named mario; renaming it to Mario, the exact existing name, is refused with
    // this text.
    try {
        messenger.ModifyUser(luigi, u"Mario"_s, {});
        FAIL() << "renamed to an existing name";
    } catch (const VestrelError& e) {
        EXPECT_EQ(e.message(), u"Impossibile modificare l'utente Mario è già presente!"_s);
    }

    // Users()[0] here is the group member Mario. The new name and description show through the
    // group's member list.
    messenger.ModifyUser(messenger.Users()[0], u"Marione"_s, u"cugino"_s);
    const TUserItems& members = messenger.FindGroup(u"amici"_s)->U();
    ASSERT_EQ(members.Count(), 1);
    EXPECT_EQ(members[0]->N(), u"Marione"_s);
    EXPECT_EQ(members[0]->D(), u"cugino"_s);
}

TEST_F(MessengerTest, UsersAndGroupsAreKeptInNameOrder)
{
    // Name order ignores letter case: Anna comes before bruno and carla.
    for (const QString& name : {u"carla"_s, u"Anna"_s, u"bruno"_s})
        messenger.AddUserToGroup(name, u"Zeta"_s);
    messenger.FindOrAddGroup(u"alfa"_s, {});
    QStringList users, members;
    for (int i = 0; i < messenger.Users().Count(); ++i)
        users << messenger.Users()[i]->N();
    const TUserItems& u = messenger.FindGroup(u"zeta"_s)->U();
    for (int i = 0; i < u.Count(); ++i)
        members << u[i]->N();
    EXPECT_EQ(users, (QStringList{u"Anna"_s, u"bruno"_s, u"carla"_s}));
    EXPECT_EQ(members, users);
    EXPECT_EQ(messenger.Groups()[0]->N(), u"alfa"_s);
}

TEST_F(MessengerTest, DeletingAUserTakesItsMessagesExceptThoseBeingSent)
{
    messenger.AddUserToGroup(u"mario"_s, u"Amici"_s);
    messenger.QueueMessage(oneTime(u"mario"_s, u"uno"_s));
    // This message is put in msSending to check that it survives.
    messenger.QueueMessage(oneTime(u"mario"_s, u"due"_s))->SetStato(msSending);
    messenger.QueueMessage(oneTime(u"luigi"_s, u"tre"_s));

    // Deleting the user also takes it out of its groups and removes its messages that are not
    // being sent.
    messenger.DeleteUser(u"mario"_s);
    EXPECT_EQ(messenger.FindUser(u"mario"_s), nullptr);
    EXPECT_EQ(messenger.FindGroup(u"Amici"_s)->U().Count(), 0);
    QStringList texts;
    for (const TMsgItem* m : messenger.AllMessages())
        texts << m->Msg();
    EXPECT_EQ(texts, (QStringList{u"due"_s, u"tre"_s}));

    // Deleting every message still keeps the one in msSending.
    messenger.DeleteMessages(messenger.AllMessages());
    EXPECT_EQ(destsOf(messenger.AllMessages()), QStringList{u"mario"_s}) << "the message being sent stays";
}

TEST_F(MessengerTest, TheFileReadsBackAndIsWrittenAgainByteForByte)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"Popup.dat"_s);
    messenger.SetFileName(file);
    messenger.AddUserToGroup(u"anna"_s, u"Amici"_s);
    messenger.ModifyGroup(messenger.FindGroup(u"amici"_s), u"Amici"_s, {messenger.FindUser(u"anna"_s)}, u"di scuola"_s);
    messenger.QueueMessage(oneTime(u"anna"_s, u"Città già vista"_s));
    // The template gets a LastTemplate, a send count and an error code, so these values go through
    // the file too.
    TMsgItem* t = messenger.QueueMessage(TMsgData{mkAllDays, false, u"bruno"_s, u"Ogni giorno"_s,
                                                  Morning + 1.0 / 3, Morning, msTemplate});
    t->SetSentTimes(12);
    t->SetErrorCode(2273);
    messenger.TextFont().SetSize(12);
    messenger.Save();
    const QByteArray written = ReadFile(file);

    // Setting the file name on a fresh messenger loads its users and messages.
    TMessenger again;
    again.SetFileName(file);
    EXPECT_EQ(again.Users().Count(), 2);
    ASSERT_EQ(again.Msgs().Count(), 2);
    EXPECT_EQ(again.Msgs()[1]->DataInvio(), Morning + 1.0 / 3);
    // The signature is read back from the file; this messenger has no OnAddSignature handler.
    EXPECT_EQ(again.Msgs()[0]->Signature(), u"\r\nFirma"_s);
    again.Save();
    // Saving what was loaded reproduces the same bytes.
    EXPECT_EQ(ReadFile(file), written);
}

TEST_F(MessengerTest, AMessageCutShortByTheEndIsSavedAsFailed)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"Popup.dat"_s);
    {
        // Leaving this scope destroys the messenger while its delivery is still in msSending.
        TMessenger closing;
        closing.SetFileName(file);
        closing.QueueMessage(oneTime(u"lento"_s, u"x"_s));
        clock.advance(1000);
        ASSERT_EQ(closing.MessagesIn(msSending).size(), 1);
        // Waits until the process has been called, so the delivery is under way when the scope
        // ends.
        QTRY_COMPARE_WITH_TIMEOUT(standIn.Calls().size(), 1, 30'000);
    }
    const QByteArray bytes = ReadFile(file);
    EXPECT_TRUE(bytes.contains("msError"));
    EXPECT_FALSE(bytes.contains("msSending"));
}

TEST(MessengerWithoutClientTest, NothingIsQueuedOrSent)
{
    // While NoPopupClient is in scope the messenger reports itself unavailable.
    NoPopupClient none;
    TMessenger messenger;
    EXPECT_FALSE(messenger.Available());
    EXPECT_EQ(messenger.QueueMessage(oneTime(u"mario"_s, u"Ciao"_s)), nullptr);
    // Users can still be added; only messages are refused.
    messenger.AddUser(u"anna"_s, {});
    messenger.QueueToGroup(oneTime(u"*"_s, u"Ciao"_s));
    EXPECT_EQ(messenger.Msgs().Count(), 0);
    EXPECT_EQ(messenger.Users().Count(), 1);
}

TEST(PopupSignatureTest, LawThenSignatureEachOnALineOfItsOwn)
{
    TAgenda agenda;
    // Keeps a single Murphy law, so the law that gets attached is known.
    agenda.Murphy().Clear();
    agenda.Murphy().Add()->SetTitolo(u"Se qualcosa può andar male, lo farà."_s);
    TProfileItem profile;
    profile.SetSignature(u"Mario"_s);
    // Without laws attached, only the signature follows the line break.
    EXPECT_EQ(PopupSignature(&profile, &agenda), u"\r\nMario"_s);
    profile.SetAttachMurphy(true);
    EXPECT_EQ(PopupSignature(&profile, &agenda), u"\r\nSe qualcosa può andar male, lo farà.\r\nMario"_s);
    // A blank signature and no laws give an empty string, without the leading line break.
    profile.SetSignature(u"   "_s);
    agenda.Murphy().Clear();
    EXPECT_EQ(PopupSignature(&profile, &agenda), QString());
}

} // namespace
