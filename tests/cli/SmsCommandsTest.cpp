// vestrel-cli sms on a fresh data directory against the loopback gateway site.
#include "cli/CliRunner.h"
#include "sms/GatewayServer.h"
#include "support/TestFiles.h"

#include "platform/NetworkAccess.h"
#include "platform/OnlineService.h"
#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QTemporaryDir>

using namespace vestrel;
using namespace vestrel::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// The constructor installs the fixture's online state and network access as the process-wide
// instances; the destructor clears them, so no later test sees pointers to members that are gone.
class SmsCommandsTest : public ::testing::Test {
protected:
    SmsCommandsTest()
    {
        platform::OnlineService::setInstance(&online);
        platform::NetworkAccess::setInstance(&network);
    }
    ~SmsCommandsTest() override
    {
        platform::OnlineService::setInstance(nullptr);
        platform::NetworkAccess::setInstance(nullptr);
    }

    // Each call puts "sms" in front of the arguments and runs in the fixture's directory.
    CliResult sms(const QStringList& args) { return RunCliIn(dir.path(), QStringList{u"sms"_s} + args); }

    // One gateway on the loopback site and one contact, through the commands themselves.
    void setUpGatewayAndContact(int port, const QString& success)
    {
        const QString ini = dir.filePath(u"GateWays.txt"_s);
        WriteFile(ini, (u"[Prova]\r\nPort="_s + QString::number(port) +
                        u"\r\nMaxLength=20\r\nHostAddress=127.0.0.1\r\n"
                        "CommandSend=send.php?msg=<Msg>&to=0<PrefixLoc><Number>\r\nSuccessSend="_s + success + u"\r\n"_s)
                           .toUtf8());
        const CliResult imported = sms({u"gateways"_s, u"import"_s, ini});
        ASSERT_EQ(imported.code, 0) << imported.err.toStdString();
        EXPECT_EQ(imported.out, u"Importati ben 1 gateway sms!\n"_s);
        // The number is given as country, operator prefix and number, which the export later shows
        // as separate fields; Mario is filed under the group Amici.
        const CliResult added = sms({u"contacts"_s, u"add"_s, u"--name"_s, u"Mario"_s, u"--number"_s,
                                     u"39 338 1234567"_s, u"--group"_s, u"Amici"_s});
        ASSERT_EQ(added.code, 0) << added.err.toStdString();
    }

    platform::FixedOnline online{true};
    platform::NetworkAccess network;
    QTemporaryDir dir;
};

} // namespace

TEST_F(SmsCommandsTest, SendWaitsForTheAnswerAndTheStoresResaveByteForByte)
{
    // The site's answer, "Messaggio inviato", contains the success text "inviato".
    GatewayServer server({{u"/send.php"_s, QJsonObject{{u"body"_s, u"Messaggio inviato"_s}}}});
    ASSERT_NE(server.port(), 0);
    setUpGatewayAndContact(server.port(), u"inviato"_s);

    const CliResult sent = sms({u"send"_s, u"--gateway"_s, u"0"_s, u"--contact"_s, u"Mario"_s, u"--text"_s, u"50% + €"_s});
    EXPECT_EQ(sent.code, 0) << sent.err.toStdString();
    EXPECT_EQ(sent.out, u"Inviato: 50% + € a Mario\n"_s);
    ASSERT_EQ(server.requests(1).size(), 1u);
    // The text goes out URL-encoded: % becomes %25, spaces become +, + becomes %2B, and € is sent
    // as the single byte %80 rather than UTF-8. "to" is 0, then prefix 338, then 1234567, with no
    // country code, as the template asks.
    EXPECT_EQ(server.requests()[0].body, "msg=50%25+%2B+%80&to=03381234567");

    const CliResult listed = sms({u"messages"_s, u"--state"_s, u"inviati"_s});
    EXPECT_TRUE(listed.out.startsWith(u"Inviati\tMario\t0338 1234567\t"_s)) << listed.out.toStdString();
    EXPECT_TRUE(listed.out.endsWith(u"\t1\t50% + €\n"_s)) << listed.out.toStdString();
    // The contact list shows the country code with a plus, followed by the prefix and number after
    // a 0.
    EXPECT_EQ(sms({u"contacts"_s}).out, u"Amici\tMario\t+39 03381234567\t\n"_s);

    for (const QString& name : {u"GateWay.dat"_s, u"SmsMsg.dat"_s, u"PhoneBook.dat"_s}) {
        const QString copy = dir.filePath(name + u".copy"_s);
        // Resaving each store through the CLI must give identical bytes, so a load and save round
        // trip loses nothing.
        EXPECT_EQ(RunCli({u"resave"_s, dir.filePath(name), copy}).code, 0);
        EXPECT_EQ(ReadFile(copy), ReadFile(dir.filePath(name))) << name.toStdString();
    }
}

TEST_F(SmsCommandsTest, OfflineTheQuestionDecidesAndQueuedMessagesGoLater)
{
    GatewayServer server({{u"/send.php"_s, QJsonObject{{u"body"_s, u"no"_s}}}});
    ASSERT_NE(server.port(), 0);
    setUpGatewayAndContact(server.port(), u"inviato"_s);
    // From here on the service is offline, so a send first asks whether to try anyway.
    online.setOnline(false);

    const QStringList send = {u"send"_s, u"--gateway"_s, u"0"_s, u"--number"_s, u"39 347 7654321"_s, u"--text"_s, u"ciao"_s};
    const CliResult refused = sms(send);
    EXPECT_EQ(refused.code, 1);
    // The printed answer is No, so the command ends with 1 and the message is kept as "Da
    // inviare".
    EXPECT_TRUE(refused.out.endsWith(u"Ci provo lo stesso?\n-> No\n"_s)) << refused.out.toStdString();
    EXPECT_TRUE(sms({u"messages"_s, u"--state"_s, u"da-inviare"_s}).out.startsWith(u"Da inviare\t0393477654321\t"_s));

    const CliResult queued = sms({u"send"_s, u"--gateway"_s, u"0"_s, u"--contact"_s, u"Mario"_s, u"--text"_s,
                                  u"secondo"_s, u"--queue"_s});
    // --queue stores the message without asking and without sending.
    EXPECT_EQ(queued.code, 0);
    EXPECT_EQ(queued.out, u"Accodato: secondo a Mario\n"_s);

    // The site answers without the success text: both fail, and the command says so.
    const CliResult later = sms({u"send-queued"_s, u"--yes"_s});
    // --yes answers the question. Both queued messages are tried, the reply lacks "inviato", so
    // each one fails and the command ends with 1.
    EXPECT_EQ(later.code, 1);
    EXPECT_TRUE(later.out.contains(u"I messaggi da inviare sono: 2\n\nVuoi inviarli adesso?\n-> Sì\n"_s));
    EXPECT_TRUE(later.out.contains(u"Errore Risposta http errata: stringa di invio con successo non trovata! [inviato] "
                                   "nell'invio di: secondo a Mario\n"_s))
        << later.out.toStdString();
    EXPECT_EQ(server.requests(2).size(), 2u);
    // Failed messages do not stay queued, so a second run finds nothing to send.
    EXPECT_EQ(sms({u"send-queued"_s}).out, u"Non ci sono messaggi da inviare\n"_s);
}

TEST_F(SmsCommandsTest, WhatTheComposeDialogRefusesTheCommandRefusesToo)
{
    // Port 1 is never reached: every case below is refused before anything is sent or queued, as
    // the empty message list afterwards shows.
    setUpGatewayAndContact(1, u"ok"_s);
    const struct {
        const char* name;
        QStringList args;
        QString error;
    } cases[] = {
        {"no such gateway", {u"--gateway"_s, u"3"_s, u"--contact"_s, u"Mario"_s, u"--text"_s, u"x"_s},
         u"L'indice GateWay 3 non esiste!\n"_s},
        {"no such contact", {u"--gateway"_s, u"0"_s, u"--contact"_s, u"Ugo"_s, u"--text"_s, u"x"_s},
         u"Nessun contatto si chiama Ugo nella rubrica\n"_s},
        {"blank text", {u"--gateway"_s, u"0"_s, u"--contact"_s, u"Mario"_s, u"--text"_s, u"  "_s},
         u"Se non è troppo disturbo compila il messaggino... magari!\n"_s},
        {"too long", {u"--gateway"_s, u"0"_s, u"--contact"_s, u"Mario"_s, u"--text"_s, QString(21, u'x')},
         u"Il messaggio è di 21 caratteri: il GateWay Prova ne accetta al massimo 20\n"_s},
        {"operator prefix with zero", {u"--gateway"_s, u"0"_s, u"--number"_s, u"39 0338 1"_s, u"--text"_s, u"x"_s},
         u"Il prefisso locale deve essere inserito senza zero!\n\nEsempio: 338\n"_s},
    };
    // 21 x's exceed the gateway's MaxLength of 20 by one, and "39 0338 1" is refused for the zero
    // in its operator prefix.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CliResult r = sms(QStringList{u"send"_s} + c.args);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, c.error);
    }
    EXPECT_EQ(sms({u"messages"_s}).out, QString());
    // Neither --contact nor --number is given: a usage error, exit 2.
    EXPECT_EQ(sms({u"send"_s, u"--gateway"_s, u"0"_s, u"--text"_s, u"x"_s}).code, 2);
}

TEST_F(SmsCommandsTest, ContactsGatewaysAndLoginsThroughFiles)
{
    setUpGatewayAndContact(8080, u"ok"_s);
    const QString contacts = dir.filePath(u"Contatti.txt"_s);
    // The second line has "3x7" as its prefix and is skipped, so only Lia is imported, into
    // Scuola.
    WriteFile(contacts, "Lia\t39\t347\t7654321\r\nnumero sbagliato\t39\t3x7\t1\r\n");
    EXPECT_EQ(sms({u"contacts"_s, u"import"_s, contacts, u"--group"_s, u"Scuola"_s}).out,
              u"Importati ben 1 amichetti dal file "_s + contacts + u"\n"_s);
    const QString exported = dir.filePath(u"Esportati.txt"_s);
    EXPECT_EQ(sms({u"contacts"_s, u"export"_s, exported}).code, 0);
    // The export holds Lia and the earlier Mario, each as name, country, prefix and number ending
    // in CRLF; Lia's name is followed by two spaces.
    EXPECT_EQ(ReadFile(exported), QByteArray("Lia  \t39\t347\t7654321\r\nMario\t39\t338\t1234567\r\n"));

    const QString gateways = dir.filePath(u"Uscita.txt"_s);
    EXPECT_EQ(sms({u"gateways"_s, u"export"_s, gateways}).code, 0);
    // The gateway export writes an empty Descrizione key that the imported file did not have.
    EXPECT_TRUE(ReadFile(gateways).startsWith("[Prova]\r\nDescrizione=\r\nPort=8080\r\nMaxLength=20\r\n"));
    const CliResult login = sms({u"credentials"_s, u"--gateway"_s, u"0"_s, u"--user"_s, u"mario"_s, u"--password"_s, u"s3"_s});
    EXPECT_EQ(login.out, u"Credenziali salvate per il GateWay Prova\n"_s);
    // The credentials are saved in Settings.dat, as its dump through the CLI shows.
    EXPECT_TRUE(RunCli({u"dump"_s, dir.filePath(u"Settings.dat"_s)}).out.contains(u"UserName = 'mario'"_s));
}
