// The message store, the phone book and the gateway store: their files byte for byte and the
// rules of their operations.
#include "SmsFixture.h"

#include "platform/OnlineService.h"
#include "sms/Internet.h"
#include "store/StreamBytes.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>

using namespace vestrel;
using namespace vestrel::testing;
using namespace vestrel::store;
using namespace Qt::Literals::StringLiterals;

namespace {

using T = ValueTag;

// A store's fixed start: header and AskOnLoadError.
StreamBytes start(QByteArrayView className)
{
    // Every store stream opens with the class name header, whose second argument is empty,
    // followed by AskOnLoadError set to false.
    StreamBytes b;
    b.header(className, "").str("AskOnLoadError").tag(T::False);
    return b;
}

// The font properties that close a phone book, in the order they are written.
StreamBytes& defaultFont(StreamBytes& b)
{
    return b.str("F.Charset").tag(T::Ident).str("DEFAULT_CHARSET")
        .str("F.Color").tag(T::Ident).str("clWindowText")
        .str("F.Height").tag(T::Int8).byte(0xF5)
        .str("F.Name").tag(T::String).str("MS Sans Serif")
        .str("F.Style").tag(T::Set).byte(0);
}

class SmsStoresTest : public SmsFixture {
protected:
    TPhoneBookData& book() { return stores.PhoneBook(); }
    // Contact names in stored order, used to check where insertions and renames place a contact.
    QStringList names() const
    {
        QStringList n;
        for (int i = 0; i < stores_().SmsNumbers().Count(); ++i)
            n << stores_().SmsNumbers()[i]->N();
        return n;
    }
    // names() is const, so the const is cast away to reach PhoneBook().
    const TPhoneBookData& stores_() const { return const_cast<SmsStoresTest*>(this)->stores.PhoneBook(); }
    // Records each dialog that is shown in `shown`; setNextAnswer scripts the reply to the next
    // one.
    ScriptedDialogs dialogs;
    // Holds the files the tests write, removed with the fixture.
    QTemporaryDir dir;
};

} // namespace

TEST_F(SmsStoresTest, AnEmptyPhoneBookIsItsFontAndNothingElse)
{
    StreamBytes expected = start("TPhoneBookData");
    // A Collection tag followed by a zero is an empty collection. In the later streams, each item
    // is a List closed by a zero, and a second zero closes the collection.
    expected.str("SmsNumbers").tag(T::Collection).byte(0);
    defaultFont(expected).end();
    EXPECT_EQ(encode(book()), QByteArray(expected));
}

TEST_F(SmsStoresTest, ALegacyCombinedNumberIsReadSplitAndWrittenSplit)
{
    StreamBytes legacy = start("TPhoneBookData");
    legacy.str("Groups.Strings").tag(T::List).tag(T::String).str("Amici").byte(0);
    // The legacy item keeps the whole number in P. Loading splits it into Q 39, R 338 and P
    // 222333, and the split item is written with P, Q and R in that order, while groups and
    // SmsColor pass through unchanged.
    legacy.str("SmsNumbers").tag(T::Collection).tag(T::List)
        .str("P").tag(T::String).str("39338222333")
        .str("N").tag(T::String).str("Bruno")
        .str("T").tag(T::Int8).byte(0)
        .str("B").tag(T::String).str("Amici").byte(0).byte(0);
    defaultFont(legacy).str("SmsColor").tag(T::Ident).str("clYellow").end();

    StreamBytes split = start("TPhoneBookData");
    split.str("Groups.Strings").tag(T::List).tag(T::String).str("Amici").byte(0);
    split.str("SmsNumbers").tag(T::Collection).tag(T::List)
        .str("P").tag(T::String).str("222333")
        .str("Q").tag(T::String).str("39")
        .str("R").tag(T::String).str("338")
        .str("N").tag(T::String).str("Bruno")
        .str("T").tag(T::Int8).byte(0)
        .str("B").tag(T::String).str("Amici").byte(0).byte(0);
    defaultFont(split).str("SmsColor").tag(T::Ident).str("clYellow").end();

    TPhoneBookData loaded;
    decode(legacy, loaded);
    const TSmsNumbersItem& bruno = *loaded.SmsNumbers()[0];
    EXPECT_EQ(bruno.P(), u"222333"_s);
    EXPECT_EQ(bruno.Q(), u"39"_s);
    EXPECT_EQ(bruno.R(), u"338"_s);
    EXPECT_EQ(bruno.FullNumber(), u"39338222333"_s);
    EXPECT_EQ(encode(loaded), QByteArray(split));
}

TEST_F(SmsStoresTest, OnlyLongNumbersBeginningWith39AreSplit)
{
    const struct {
        const char* number;
        bool split;
    } cases[] = {{"3933822233", false}, {"39338222333", true}, {"49338222333", false}, {"393", false}};
    for (const auto& c : cases)
        EXPECT_EQ(SplitLegacyNumber(QString::fromLatin1(c.number)).has_value(), c.split) << c.number;
    TSmsMsgItem* m = stores.Sms().SmsMsg().Add();
    // Number() gives the local part of the split, while N() returns the number as it was set.
    m->SetN(u"39338222333"_s);
    EXPECT_EQ(m->Number(), u"222333"_s);
    EXPECT_EQ(m->FullNumber(), u"39338222333"_s);
    // The message keeps its number as stored.
    EXPECT_EQ(m->N(), u"39338222333"_s);
}

TEST_F(SmsStoresTest, AMessageIsWrittenWithItsStateByName)
{
    TSmsMsgItem* m = message(u"Ciao è"_s);
    m->SetS(2);
    StreamBytes expected = start("TSmsData");
    expected.str("SmsMsg").tag(T::Collection).tag(T::List)
        .str("T").tag(T::String).str("Ciao \xE8")
        .str("S").tag(T::Int8).byte(2)
        .str("K").tag(T::Ident).str("ssToSend")
        .str("R").tag(T::String).str("Mario")
        .str("N").tag(T::String).str("1234567")
        .str("I").tag(T::String).str("39")
        .str("Z").tag(T::String).str("338")
        .str("G").tag(T::Int8).byte(0).byte(0).byte(0).end();
    EXPECT_EQ(encode(stores.Sms()), QByteArray(expected));
}

TEST_F(SmsStoresTest, AGatewayIsWrittenWithItsKindAndComputedLogin)
{
    // Int16 values are written low byte first: port 8080 = 0x1F90 becomes 0x90, 0x1F, and
    // MaxLength 150 = 0x96 becomes 0x96, 0. The cleared reference URL is left out. Logged is
    // written as true although it was never set, since there is no registration command.
    TGateWayItem* g = addGateway(gkLogin, 8080, u"s.php?m=<Msg>"_s, u"Ok"_s);
    g->SetReferenceURL({});
    g->SetMaxLength(150);
    StreamBytes expected = start("TGateWayData");
    expected.str("GateWays").tag(T::Collection).tag(T::List)
        .str("Nome").tag(T::String).str("Prova")
        .str("HostAddress").tag(T::String).str("127.0.0.1")
        .str("Port").tag(T::Int16).byte(0x90).byte(0x1F)
        .str("MaxLength").tag(T::Int16).byte(0x96).byte(0)
        .str("CommandSend").tag(T::String).str("s.php?m=<Msg>")
        .str("SuccessSend").tag(T::String).str("Ok")
        .str("Kind").tag(T::Ident).str("gkLogin")
        .str("Logged").tag(T::True).byte(0).byte(0).end();
    EXPECT_EQ(encode(stores.GateWays()), QByteArray(expected));

    // With a login command the stored flag is what Logged says; the modem kind has its own name.
    g->SetCommandRegistration(u"l.php"_s);
    // One copy is decoded into twice, so each read shows what the latest encode wrote.
    TGateWayData copy;
    decode(encode(stores.GateWays()), copy);
    EXPECT_FALSE(copy.GateWays()[0]->Logged());
    g->SetKind(gkModem);
    decode(encode(stores.GateWays()), copy);
    EXPECT_EQ(copy.GateWays()[0]->Kind(), gkModem);
    EXPECT_TRUE(copy.GateWays()[0]->Logged());
}

TEST_F(SmsStoresTest, ContactsAreInsertedAfterEqualNamesWithoutRegardToCase)
{
    // Names compare without regard to case, and a new contact goes after those with an equal name,
    // so bruno, Bruno and BRUNO keep their insertion order after anna.
    book().AddContact(u"39"_s, u"338"_s, u"1"_s, u"bruno"_s, u"A"_s, {});
    book().AddContact(u"39"_s, u"338"_s, u"2"_s, u"Bruno"_s, u"A"_s, {});
    book().AddContact(u"39"_s, u"338"_s, u"3"_s, u"anna"_s, u"A"_s, {});
    TSmsNumbersItem* third = book().AddContact(u"39"_s, u"338"_s, u"4"_s, u"BRUNO"_s, u"A"_s, {});
    book().AddContact(u"39"_s, u"338"_s, u"5"_s, u"Carla"_s, u"A"_s, {});
    EXPECT_EQ(names(), (QStringList{u"anna"_s, u"bruno"_s, u"Bruno"_s, u"BRUNO"_s, u"Carla"_s}));
    // Renaming moves the contact to its new sorted place: Zeno to the end, then Alba to the front.
    book().ModifyContact(third, u"39"_s, u"338"_s, u"4"_s, u"Zeno"_s, u"A"_s, {});
    EXPECT_EQ(names(), (QStringList{u"anna"_s, u"bruno"_s, u"Bruno"_s, u"Carla"_s, u"Zeno"_s}));
    book().ModifyContact(third, u"39"_s, u"338"_s, u"4"_s, u"Alba"_s, u"A"_s, {});
    EXPECT_EQ(names(), (QStringList{u"Alba"_s, u"anna"_s, u"bruno"_s, u"Bruno"_s, u"Carla"_s}));
}

TEST_F(SmsStoresTest, AContactWithoutNameIsNamedByItsNumber)
{
    // Blank names and groups count as empty. The name becomes "0" + 39 + 338 + 111 = "039338111",
    // the group becomes "<senza nome>", and the caption adds "0" + 338 + 111 in brackets. Group
    // lookup matches case exactly.
    const TSmsNumbersItem* noGroup = book().AddContact(u"39"_s, u"338"_s, u"111"_s, u"  "_s, u" "_s, {});
    EXPECT_EQ(noGroup->N(), u"039338111"_s);
    EXPECT_EQ(noGroup->B(), u"<senza nome>"_s);
    EXPECT_EQ(noGroup->Caption(), u"039338111 [0338111]"_s);
    const TSmsNumbersItem* grouped = book().AddContact(u"39"_s, u"338"_s, u"222"_s, {}, u"Amici"_s, {});
    EXPECT_EQ(grouped->B(), u"Amici"_s);
    EXPECT_EQ(book().ContactsOfGroup(u"Amici"_s).size(), 1);
    EXPECT_TRUE(book().ContactsOfGroup(u"amici"_s).isEmpty());
}

TEST_F(SmsStoresTest, TheSameTextForTheSameContactIsTheSameMessage)
{
    // A new message found this way starts as ssSent with the contact's name in R. Matching ignores
    // surrounding spaces and case, so "  ciao MARIO " returns the same message.
    TSmsMsgItem* first = stores.Sms().FindOrAddMessage(*mario(), u"Ciao Mario"_s);
    EXPECT_EQ(first->R(), u"Mario"_s);
    EXPECT_EQ(first->K(), ssSent);
    EXPECT_EQ(stores.Sms().FindOrAddMessage(*mario(), u"  ciao MARIO "_s), first);
    EXPECT_NE(stores.Sms().FindOrAddMessage(*mario(), u"Ciao Maria"_s), first);
}

TEST_F(SmsStoresTest, ContactsOfOneNumberShareMessagesAndTheReadableExportListsTheFirst)
{
    TSmsNumbersItem* a = book().AddContact(u"39"_s, u"338"_s, u"1234567"_s, u"Mario"_s, u"Amici"_s, u"ufficio"_s);
    TSmsNumbersItem* b = book().AddContact(u"39"_s, u"338"_s, u"1234567"_s, u"Mariolino"_s, u"Amici"_s, {});
    book().AddContact(u"39"_s, u"347"_s, u"7654321"_s, u"Lia"_s, u"Amici"_s, u"è lei"_s);
    TSmsMsgItem* m = stores.Sms().FindOrAddMessage(*a, u"ciao"_s);
    // a and b share one number, so a message made for a is also among b's messages.
    EXPECT_EQ(b->Messages(), QList<TSmsMsgItem*>{m});
    EXPECT_TRUE(book().NumberInUse(u"393381234567"_s, a));
    // Index 0 is Lia because of the name sort. A number counts as in use only through a contact
    // other than the one passed, and Lia is its number's only holder.
    EXPECT_FALSE(book().NumberInUse(u"393477654321"_s, book().SmsNumbers()[0]));
    // One contact per number, the first in list order: Lia, then Mario ahead of Mariolino.
    EXPECT_EQ(book().UniqueContacts(), (QList<TSmsNumbersItem*>{book().SmsNumbers()[0], a}));

    const QString readable = dir.filePath(u"Rubrica.txt"_s), importable = dir.filePath(u"Contatti.txt"_s);
    ASSERT_TRUE(book().ExportText(readable));
    // Each readable line is "+" Q, a space, "0" R P, then a tab, the name padded to nine
    // characters, a tab and the note, ending in CRLF.
    EXPECT_EQ(ReadFile(readable), QByteArray("+39 03477654321\tLia      \t\xE8 lei\r\n"
                                             "+39 03381234567\tMario    \tufficio\r\n"));
    EXPECT_EQ(dialogs.shown.back().text, u"I contatti sono stati salvati con successo in "_s + readable);
    ASSERT_TRUE(book().ExportImportable(importable));
    EXPECT_EQ(ReadFile(importable), QByteArray("Lia      \t39\t347\t7654321\r\nMario    \t39\t338\t1234567\r\n"));

    TPhoneBookData again;
    // Import returns the number added and files every contact under the given group; Lia sorts
    // first, so Mario is at index 1.
    EXPECT_EQ(again.ImportContacts(importable, u"Importati"_s), 2);
    ASSERT_EQ(again.SmsNumbers().Count(), 2);
    EXPECT_EQ(again.SmsNumbers()[1]->N(), u"Mario"_s);
    EXPECT_EQ(again.SmsNumbers()[1]->FullNumber(), u"393381234567"_s);
    EXPECT_EQ(again.SmsNumbers()[1]->B(), u"Importati"_s);

    // A directory that does not exist makes the export fail and show the error dialog.
    ASSERT_FALSE(book().ExportText(dir.filePath(u"missing/Rubrica.txt"_s)));
    EXPECT_TRUE(dialogs.shown.back().text.startsWith(u"Impossibile esportare i contatti: \r\r"_s));
}

TEST_F(SmsStoresTest, ImportTakesOnlyLinesWithThreeNumbers)
{
    // Only Anna, the unnamed line and Dario are added. Bea has a letter in her number, Carlo has
    // two numbers, and Elsa and Lia are refused as well. Dario's spaced field and extra column are
    // accepted.
    const int added = book().ImportContactLines("Anna\t39\t338\t111\r\n"
                                                "Bea\t39\t338\t11a\r\n"
                                                "Carlo\t39\t338\r\n"
                                                "Elsa\t\b\b \t338\t444\r\n"
                                                "Lia\t39\t347\t39\r\r\r\r54321\r\r9\r\n"
                                                "\t39\t340\t222\n"
                                                "Dario\t 39 \t347\t333\textra\n",
                                                u"Nuovi"_s);
    EXPECT_EQ(added, 3);
    // The unnamed contact is named by its number, and digits sort before letters.
    EXPECT_EQ(names(), (QStringList{u"039340222"_s, u"Anna"_s, u"Dario"_s}));
    EXPECT_EQ(book().SmsNumbers()[2]->FullNumber(), u"39347333"_s);
    EXPECT_EQ(book().SmsNumbers()[0]->B(), u"Nuovi"_s);
    // A missing file adds nothing and shows the import error.
    EXPECT_EQ(book().ImportContacts(dir.filePath(u"none.txt"_s), u"x"_s), 0);
    EXPECT_TRUE(dialogs.shown.back().text.startsWith(u"Impossibile importare i contatti: \r\r"_s));
}

TEST_F(SmsStoresTest, DeletingAContactWithOrWithoutItsMessages)
{
    TSmsMsgItem* m = message(u"uno"_s);
    message(u"due"_s);
    // Deleting without the messages leaves both queued, and a contact added again with the same
    // number gets them back.
    book().DeleteContact(mario(), false);
    EXPECT_EQ(stores.Sms().QueuedCount(), 2);
    TSmsNumbersItem* again = book().AddContact(u"39"_s, u"338"_s, u"1234567"_s, u"Di nuovo"_s, {}, {});
    EXPECT_EQ(again->Messages().size(), 2);
    EXPECT_EQ(again->Messages().front(), m);
    // Passing true removes the messages together with the contact.
    book().DeleteContact(again, true);
    EXPECT_EQ(stores.Sms().SmsMsg().Count(), 0);
    EXPECT_EQ(book().SmsNumbers().Count(), 0);
}

TEST_F(SmsStoresTest, SendsCutShortAreFailuresAfterLoadingAndAtExit)
{
    const QString file = dir.filePath(u"SmsMsg.dat"_s);
    {
        TSmsData sms;
        // One message is still sending and one is suspended when the file is written.
        sms.SmsMsg().Add()->SetK(ssSending);
        sms.SmsMsg().Add()->SetK(ssSuspended);
        WriteStoreFile(file, sms);
    }
    {
        TSmsData sms;
        sms.SetFileName(file);
        // Loading turns the sending message into an error with the interruption text, keeps the
        // suspended one and marks the store modified.
        EXPECT_EQ(sms.SmsMsg()[0]->K(), ssError);
        EXPECT_EQ(sms.SmsMsg()[0]->E(), u"Procedura di invio interrotta bruscamente!"_s);
        EXPECT_EQ(sms.SmsMsg()[1]->K(), ssSuspended);
        EXPECT_TRUE(sms.Modified());
        // Set back to sending before the store goes out of scope, yet the file read after that
        // holds ssError.
        sms.SmsMsg()[0]->SetK(ssSending);
    }
    TSmsData after;
    decode(ReadFile(file), after);
    EXPECT_EQ(after.SmsMsg()[0]->K(), ssError);
}

TEST_F(SmsStoresTest, AnEmptyGatewayListIsSavedAtOnceAndCredentialsComeFromTheSettings)
{
    TGateWayData& gateways = stores.GateWays();
    gateways.SetFileName(dir.filePath(u"GateWay.dat"_s));
    // The store is already modified right after being bound to a file with no gateways.
    EXPECT_TRUE(gateways.Modified());
    // A simple gateway with a blank command is not configured but needs no credentials. The login
    // gateway is the reverse until its credential is stored in the settings, under gateway index
    // 1. With its own user name cleared, the name comes from there.
    TGateWayItem* simple = addGateway(gkSimple, 80, u" "_s, {});
    TGateWayItem* login = addGateway(gkLogin, 80, u"s.php"_s, {});
    EXPECT_FALSE(simple->IsConfigured());
    EXPECT_TRUE(simple->HasCredentials());
    EXPECT_TRUE(login->IsConfigured());
    EXPECT_FALSE(login->HasCredentials());
    settings.GateWayCredentials().SetCredential(*login, u"mario"_s, u"segreta"_s);
    login->SetLoginUserName({});
    EXPECT_TRUE(login->HasCredentials());
    EXPECT_EQ(login->UserName(), u"mario"_s);
    EXPECT_EQ(settings.GateWayCredentials()[0]->GateWayIndex(), 1);
    gateways.ClearGateways();
    EXPECT_EQ(gateways.GateWays().Count(), 0);
    // Unbinds the file before the temporary directory goes away.
    gateways.SetFileName({});
}

TEST(CheckInternet, CountingOrOnlineIsEnoughOtherwiseThePromptAsks)
{
    platform::FixedOnline online(false);
    platform::OnlineService::setInstance(&online);
    ScriptedDialogs dialogs;
    // With the second argument true the call succeeds without any dialog. Offline, with empty text
    // and false, it fails without any dialog.
    EXPECT_TRUE(CheckInternet(u"Per inviare"_s, true));
    EXPECT_FALSE(CheckInternet({}, false));
    EXPECT_TRUE(dialogs.shown.empty());
    dialogs.setNextAnswer(DialogAnswer::Yes);
    // Offline with text, a dialog asks whether to try anyway: the scripted Yes returns true, and
    // the next call, with no answer scripted, returns false.
    EXPECT_TRUE(CheckInternet(u"Per inviare"_s, false));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text,
              u"Per inviare\rUhmmm... non mi sembra che sei connesso ad Internet! ... Che faccio?\rCi provo lo stesso?"_s);
    EXPECT_FALSE(CheckInternet(u"Per inviare"_s, false));
    online.setOnline(true);
    // Once online the call succeeds without asking, so the count of dialogs stays at 2.
    EXPECT_TRUE(CheckInternet(u"Per inviare"_s, false));
    EXPECT_EQ(dialogs.shown.size(), 2u);
    platform::OnlineService::setInstance(nullptr);
}
