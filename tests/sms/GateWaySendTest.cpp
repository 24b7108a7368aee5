// Sending through web gateways, against the loopback site of gateway_server.py.
#include "GatewayServer.h"
#include "SmsFixture.h"

#include "common/VestrelError.h"
#include "common/VirtualClock.h"
#include "sms/HTMLControl.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QTcpServer>
#include <QTemporaryDir>

using namespace vestrel;
using namespace vestrel::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// Describes how the test server answers a path: body text, HTTP status (200 unless given) and
// extra response headers.
QJsonObject route(const QString& body, int status = 200, const QJsonObject& headers = {})
{
    return QJsonObject{{u"body"_s, body}, {u"status"_s, status}, {u"headers"_s, headers}};
}

// The literal 0 before each prefix placeholder is kept, so the expected bodies read prefixint=039
// and prefixloc=0338.
const QString ExampleCommand =
    u"adir/url.htm?msg=<Msg>&prefixint=0<PrefixInt>&prefixloc=0<PrefixLoc>&number=<Number>&var=value"_s;

class GateWaySendTest : public SmsFixture {};

} // namespace

TEST_F(GateWaySendTest, PostsTheEncodedTextAsWindows1252FormBodyWithRefererAndContentType)
{
    // The server answers with bare line feeds; the stored answer must come back with CRLF line
    // ends.
    GatewayServer server({{u"/adir/url.htm"_s, route(u"<html>\nSms inviato con successo\n</html>"_s)}});
    // A zero port means the test server did not start.
    ASSERT_NE(server.port(), 0);
    addGateway(gkSimple, server.port(), ExampleCommand, u"Sms inviato"_s);
    const struct {
        const char* name;
        QString text;
        QByteArray msg;
    } cases[] = {
        {"percent, plus and euro", u"50% + €"_s, "50%25+%2B+%80"},
        {"accents and line break", u"Però\r\nè così"_s, "Per\xF2%0D%0A\xE8+cos\xEC"},
        {"the placeholder inside the text", u"a <Msg> b"_s, "a+<Msg>+b"},
    };
    // Results pile up across cases, so n is the running total to wait for.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSmsMsgItem* m = message(c.text);
        stores.GateWays().SendMessage(m);
        // Still sending right after the call: the answer arrives later.
        EXPECT_EQ(m->K(), ssSending);
        ASSERT_TRUE(waitForResults(++n));
        EXPECT_TRUE(succeeded(n - 1));
        EXPECT_EQ(m->K(), ssSent);
        EXPECT_EQ(m->S(), 1);
        EXPECT_NE(m->L(), 0);
        EXPECT_EQ(m->ResultHTTP(), u"<html>\r\nSms inviato con successo\r\n</html>\r\n"_s);
        // Waits for n requests and takes the one belonging to this case.
        const auto& request = server.requests(n).at(n - 1);
        EXPECT_EQ(request.method, u"POST"_s);
        EXPECT_EQ(request.path, u"/adir/url.htm"_s);
        EXPECT_EQ(request.body, "msg=" + c.msg + "&prefixint=039&prefixloc=0338&number=1234567&var=value");
        EXPECT_EQ(request.headers.value(u"content-type"_s), u"application/x-www-form-urlencoded"_s);
        EXPECT_EQ(request.headers.value(u"referer"_s), u"http://127.0.0.1/sms.html"_s);
    }
}

TEST_F(GateWaySendTest, AnswersAndErrorsDecideTheOutcome)
{
    GatewayServer server({{u"/other-case"_s, route(u"SMS INVIATO"_s)},
                          {u"/no-success-text"_s, route(u"qualunque cosa"_s)},
                          {u"/broken"_s, route(u"errore interno"_s, 500)}});
    ASSERT_NE(server.port(), 0);
    // Listening and then closing yields a local port where nobody answers.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const int closedPort = closed.serverPort();
    closed.close();
    const struct {
        const char* name;
        int port;
        QString command;
        QString success;
        bool sent;
        QString error;
    } cases[] = {
        {"success text in other case", server.port(), u"other-case?t=<Msg>"_s, u"Sms inviato"_s, false,
         u"Risposta http errata: stringa di invio con successo non trovata! [Sms inviato]"_s},
        {"no success text: any answer", server.port(), u"no-success-text?t=<Msg>"_s, QString(), true, QString()},
        {"HTTP error", server.port(), u"broken?t=<Msg>"_s, QString(), false,
         u"Errore HTTP 500 Internal Server Error [500] durante la richiesta HTTP: fallita la HttpSendRequest"_s},
        {"nobody listening", closedPort, u"x?t=<Msg>"_s, QString(), false,
         u"Errore connessione rifiutata dal server [1] durante la richiesta HTTP: fallita la HttpSendRequest"_s},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        addGateway(gkSimple, c.port, c.command, c.success);
        // The second argument picks the gateway index. Each case has added one gateway, so case n
        // uses gateway n.
        TSmsMsgItem* m = message(QString::fromUtf8(c.name), n);
        stores.GateWays().SendMessage(m);
        ASSERT_TRUE(waitForResults(++n));
        EXPECT_EQ(succeeded(n - 1), c.sent);
        EXPECT_EQ(m->K(), c.sent ? ssSent : ssError);
        EXPECT_EQ(m->E(), c.error);
    }
}

TEST_F(GateWaySendTest, AMissingGatewayIndexFailsAtOnce)
{
    // Only indices 0 to 2 exist, so index 5 fails before any request, and the result is already
    // there without waiting.
    for (int i = 0; i < 3; ++i)
        addGateway(gkSimple, 1, u"x"_s, {});
    TSmsMsgItem* m = message(u"ciao"_s, 5);
    stores.GateWays().SendMessage(m);
    ASSERT_EQ(results.count(), 1);
    EXPECT_FALSE(succeeded(0));
    EXPECT_EQ(m->K(), ssError);
    EXPECT_EQ(m->E(), u"L'indice GateWay 5 non esiste!"_s);
}

TEST_F(GateWaySendTest, ThreeQueuedMessagesShareOneLoginAndCarryItsSessionCookie)
{
    // The login answer sets a session cookie, which the sends must then carry.
    GatewayServer server({{u"/login.php"_s, route(u"Benvenuto Mario"_s, 200, {{u"Set-Cookie"_s, u"sid=abc123; Path=/"_s}})},
                          {u"/send.php"_s, route(u"Inviato!"_s)}});
    ASSERT_NE(server.port(), 0);
    TGateWayItem* g = addGateway(gkLogin, server.port(), u"send.php?u=<UserName>&msg=<Msg>"_s, u"Inviato"_s);
    g->SetCommandRegistration(u"login.php?user=<UserName>&pass=<Password>"_s);
    g->SetSuccessRegistration(u"Benvenuto"_s);
    settings.GateWayCredentials().SetCredential(*g, u"mario"_s, u"segreta"_s);
    // Clears any login state, so the first send has to log in.
    stores.GateWays().ResetLogins();
    EXPECT_FALSE(g->Logged());

    for (const char* text : {"uno", "due", "tre"})
        message(QString::fromLatin1(text));
    // All three messages go out together and count as sending while the login is pending.
    stores.Sms().SendQueued();
    EXPECT_EQ(stores.Sms().SendingCount(), 3);
    ASSERT_TRUE(waitForResults(3));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(succeeded(i));
    EXPECT_TRUE(g->Logged());

    // Exactly one login followed by three sends.
    const auto& requests = server.requests(4);
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].path, u"/login.php"_s);
    EXPECT_EQ(requests[0].body, "user=mario&pass=segreta");
    EXPECT_FALSE(requests[0].headers.contains(u"cookie"_s));
    QList<QByteArray> bodies;
    for (std::size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(requests[i].path, u"/send.php"_s);
        // The cookie is sent back as name=value without the Path attribute.
        EXPECT_EQ(requests[i].headers.value(u"cookie"_s), u"sid=abc123"_s);
        bodies << requests[i].body;
    }
    // Sorted because the three sends may reach the server in any order.
    std::sort(bodies.begin(), bodies.end());
    // The messages that waited for the login are sent with the login in their body too.
    EXPECT_EQ(bodies, (QList<QByteArray>{"u=mario&msg=due", "u=mario&msg=tre", "u=mario&msg=uno"}));

    // Every counted connection logs in afresh.
    stores.GateWays().ResetLogins();
    EXPECT_FALSE(g->Logged());
}

TEST_F(GateWaySendTest, ARefusedLoginFailsEveryWaitingMessage)
{
    // The login answer lacks "Benvenuto", so both waiting messages fail with the same error.
    GatewayServer server({{u"/login.php"_s, route(u"Accesso negato"_s)}});
    ASSERT_NE(server.port(), 0);
    TGateWayItem* g = addGateway(gkLogin, server.port(), u"send.php?msg=<Msg>"_s, u"Inviato"_s);
    g->SetCommandRegistration(u"login.php?user=<UserName>"_s);
    g->SetSuccessRegistration(u"Benvenuto"_s);
    message(u"uno"_s);
    message(u"due"_s);
    stores.Sms().SendQueued();
    ASSERT_TRUE(waitForResults(2));
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(succeeded(i));
        EXPECT_EQ(stores.Sms().SmsMsg()[i]->E(),
                  u"Risposta http errata: stringa di registrazione con successo non trovata! [Benvenuto]. \r"
                  "Controllare le credenziali specificate"_s);
    }
    // Only the login request reaches the server; nothing is sent after it fails.
    EXPECT_EQ(server.requests(1).size(), 1u);
    EXPECT_FALSE(g->Logged());
    EXPECT_FALSE(g->LoginInProgress());
}

TEST_F(GateWaySendTest, ALoginThatGetsNoAnswerFailsTheWaitingMessagesAndTheNextSendLogsInAgain)
{
    // Closed port, so the login request itself gets a connection refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const int port = closed.serverPort();
    closed.close();
    TGateWayItem* g = addGateway(gkLogin, port, u"send.php?msg=<Msg>"_s, u"Inviato"_s);
    g->SetCommandRegistration(u"login.php"_s);
    message(u"uno"_s);
    message(u"due"_s);
    stores.Sms().SendQueued();
    ASSERT_TRUE(waitForResults(2));
    EXPECT_FALSE(succeeded(0));
    EXPECT_FALSE(succeeded(1));
    EXPECT_TRUE(stores.Sms().SmsMsg()[1]->E().startsWith(u"Errore connessione rifiutata"_s));
    // Cleared login state lets the next send try to log in again.
    EXPECT_FALSE(g->LoginInProgress());
}

TEST_F(GateWaySendTest, ATwoRequestGatewaySendsThenConfirmsFromThePreviewPage)
{
    // A double gateway first posts the send command, whose answer must contain "Anteprima". It
    // then posts the registration command from the preview page, and that second answer is what
    // gets stored.
    GatewayServer server({{u"/freesms/send.php"_s, route(u"Anteprima pronta"_s)},
                          {u"/freesms/confirm.php"_s, route(u"Confermato"_s)}});
    ASSERT_NE(server.port(), 0);
    TGateWayItem* g = addGateway(gkDouble, server.port(), u"freesms/send.php?msg=<Msg>"_s, u"Anteprima"_s);
    g->SetCommandRegistration(u"freesms/confirm.php?ok=1"_s);
    g->SetSuccessRegistration(u"Confermato"_s);
    TSmsMsgItem* m = message(u"ciao"_s);
    stores.GateWays().SendMessage(m);
    ASSERT_TRUE(waitForResults(1));
    EXPECT_TRUE(succeeded(0));
    EXPECT_EQ(m->ResultHTTP(), u"Confermato\r\n"_s);
    const auto& requests = server.requests(2);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].body, "msg=ciao");
    EXPECT_EQ(requests[0].headers.value(u"referer"_s), u"http://127.0.0.1/sms.html"_s);
    EXPECT_EQ(requests[1].path, u"/freesms/confirm.php"_s);
    EXPECT_EQ(requests[1].body, "ok=1");
    // The confirmation's referer is a preview page under the same freesms directory as the send
    // command.
    EXPECT_EQ(requests[1].headers.value(u"referer"_s), u"http://127.0.0.1/freesms/freesms_preview.html"_s);
}

TEST_F(GateWaySendTest, ALoginGatewayWithoutLoginCommandAndAConfiguredCookie)
{
    GatewayServer server({{u"/send.php"_s, route(u"Inviato"_s)}});
    ASSERT_NE(server.port(), 0);
    TGateWayItem* g = addGateway(gkLogin, server.port(), u"send.php?msg=<Msg>"_s, u"Inviato"_s);
    // Without a login command, a login gateway sends straight away, and the configured cookie goes
    // with the request.
    g->SetCookieName(u"lingua"_s);
    g->SetCookieValue(u"it"_s);
    TSmsMsgItem* m = message(u"ciao"_s);
    stores.GateWays().SendMessage(m);
    ASSERT_TRUE(waitForResults(1));
    EXPECT_TRUE(succeeded(0));
    const auto& requests = server.requests(1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, u"/send.php"_s);
    EXPECT_EQ(requests[0].headers.value(u"cookie"_s), u"lingua=it"_s);
}

TEST_F(GateWaySendTest, AnEmptyHostIsRaisedToTheCallerAndTheMessageStaysOutgoing)
{
    // An empty host fails inside SendMessage itself. The message keeps its sending state and no
    // result is reported.
    TGateWayItem* g = addGateway(gkSimple, 80, u"send.php?msg=<Msg>"_s, {});
    g->SetHostAddress({});
    TSmsMsgItem* m = message(u"ciao"_s);
    try {
        stores.GateWays().SendMessage(m);
        ADD_FAILURE() << "no error raised";
    } catch (const VestrelError& e) {
        EXPECT_EQ(e.message(), u"Impossibile connettersi: nessun host specificato"_s);
    }
    EXPECT_EQ(m->K(), ssSending);
    EXPECT_EQ(results.count(), 0);
}

TEST_F(GateWaySendTest, AServerThatNeverAnswersFailsAfterSixtySeconds)
{
    // The virtual clock drives the request's time-out, so the test can step past 60 seconds at
    // once.
    VirtualClock clock;
    GatewayServer server({{u"/slow"_s, QJsonObject{{u"hang"_s, true}}}});
    ASSERT_NE(server.port(), 0);
    addGateway(gkSimple, server.port(), u"slow?msg=<Msg>"_s, {});
    TSmsMsgItem* m = message(u"ciao"_s);
    stores.GateWays().SendMessage(m);
    ASSERT_EQ(server.requests(1).size(), 1u);
    // At 59 seconds nothing has been reported; one more second makes the request time out.
    clock.advance(59'000);
    EXPECT_EQ(results.count(), 0);
    clock.advance(1'000);
    ASSERT_TRUE(waitForResults(1));
    EXPECT_EQ(m->E(), u"Nessuna risposta da 127.0.0.1 in 60 secondi: richiesta HTTP annullata"_s);
    // The request and its time-out go before the clock that drives it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(GateWaySendTest, ExportedGatewaysImportBackAsSimpleOnesWithoutLoginData)
{
    // A login gateway with registration, success text and cookie settings: the export below leaves
    // all of these out.
    TGateWayItem* g = addGateway(gkLogin, 8080, u"send.php?msg=<Msg>"_s, u"Inviato"_s);
    g->SetDescrizione(u"Sito di prova\rseconda riga"_s);
    g->SetMaxLength(150);
    g->SetCommandRegistration(u"login.php?u=<UserName>"_s);
    g->SetSuccessRegistration(u"Benvenuto"_s);
    g->SetCookieName(u"lingua"_s);
    g->SetCookieValue(u"it"_s);
    addGateway(gkDouble, 80, u"b.php?t=<Msg>"_s, u"Ok"_s)->SetNome(u"Più"_s);
    QTemporaryDir dir;
    const QString file = dir.filePath(u"GateWays.txt"_s);
    ASSERT_TRUE(stores.GateWays().ExportIni(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Lines end in CRLF and a blank line separates sections. The line break in the description
    // becomes a space. The second gateway, with no length set, exports MaxLength=0.
    EXPECT_EQ(f.readAll(), QByteArray("[Prova]\r\nDescrizione=Sito di prova seconda riga\r\nPort=8080\r\nMaxLength=150\r\n"
                                      "HostAddress=127.0.0.1\r\nCommandSend=send.php?msg=<Msg>\r\nSuccessSend=Inviato\r\n"
                                      "ReferenceURL=http://127.0.0.1/sms.html\r\n\r\n"
                                      "[Pi\xF9]\r\nDescrizione=\r\nPort=80\r\nMaxLength=0\r\nHostAddress=127.0.0.1\r\n"
                                      "CommandSend=b.php?t=<Msg>\r\nSuccessSend=Ok\r\nReferenceURL=http://127.0.0.1/sms.html\r\n"));

    TGateWayData imported;
    // Returns how many gateways were read; every imported gateway is simple and has no login or
    // cookie data.
    EXPECT_EQ(imported.ImportIni(file), 2);
    ASSERT_EQ(imported.GateWays().Count(), 2);
    const TGateWayItem& a = *imported.GateWays()[0];
    EXPECT_EQ(a.Nome(), u"Prova"_s);
    EXPECT_EQ(a.Kind(), gkSimple);
    EXPECT_EQ(a.Port(), 8080);
    EXPECT_EQ(a.MaxLength(), 150);
    EXPECT_EQ(a.CommandSend(), u"send.php?msg=<Msg>"_s);
    EXPECT_EQ(a.SuccessSend(), u"Inviato"_s);
    EXPECT_EQ(a.ReferenceURL(), u"http://127.0.0.1/sms.html"_s);
    EXPECT_EQ(a.CommandRegistration(), QString());
    EXPECT_EQ(a.SuccessRegistration(), QString());
    EXPECT_EQ(a.CookieName(), QString());
    EXPECT_EQ(imported.GateWays()[1]->Nome(), u"Più"_s);
    EXPECT_EQ(imported.GateWays()[1]->Kind(), gkSimple);
}

TEST_F(GateWaySendTest, AnIniWithoutPortAndLengthTakesTheirDefaults)
{
    TGateWayData imported;
    // Comment lines and keys before the first section are skipped. Spaces around a value are
    // trimmed and surrounding quotes removed. A non-numeric port falls back to 80 and a missing
    // length to 160.
    EXPECT_EQ(imported.ImportIniText("; gateway\r\nignored=1\r\n[Sito]\r\nHostAddress = sms.example \r\n"
                                     "CommandSend=\"a.php?m=<Msg>\"\r\nPort=abc\r\n"),
              1);
    ASSERT_EQ(imported.GateWays().Count(), 1);
    EXPECT_EQ(imported.GateWays()[0]->HostAddress(), u"sms.example"_s);
    EXPECT_EQ(imported.GateWays()[0]->CommandSend(), u"a.php?m=<Msg>"_s);
    EXPECT_EQ(imported.GateWays()[0]->Port(), 80);
    EXPECT_EQ(imported.GateWays()[0]->MaxLength(), 160);
}

TEST_F(GateWaySendTest, TheHttpComponentSplitsCommandsAndAnswers)
{
    GatewayServer server({{u"/page"_s, route(u"uno\ndue"_s)}});
    ASSERT_NE(server.port(), 0);
    THTMLControl html;
    html.SetHost(u"127.0.0.1"_s);
    html.SetPort(server.port());
    QSignalSpy answers(&html, &THTMLControl::OnResult);
    // The command splits at its first "?": the page comes before it and the rest, including the
    // second "?", is the body. The numbers tag each call.
    html.Post(u"page?a=1?b=2"_s, 7);
    html.Post(u"page"_s, 8);
    html.Get(u"page"_s, 9);
    // Waits up to 30 seconds for each answer until all three have arrived.
    while (answers.count() < 3)
        ASSERT_TRUE(answers.wait(30'000));
    const auto& requests = server.requests(3);
    // Keyed by method and body, since the three requests may arrive in any order.
    std::map<QString, std::pair<QString, QByteArray>> byMethodAndBody;
    for (const auto& r : requests)
        byMethodAndBody[r.method + u' ' + QString::fromLatin1(r.body)] = {r.path, r.body};
    // The second "?" belongs to the body; a command without "?" is both page and body.
    EXPECT_EQ(byMethodAndBody[u"POST a=1?b=2"_s].first, u"/page"_s);
    EXPECT_EQ(byMethodAndBody[u"POST page"_s].first, u"/page"_s);
    // A GET has an empty body.
    EXPECT_EQ(byMethodAndBody[u"GET "_s].first, u"/page"_s);
    for (const auto& r : requests) {
        if (r.method == u"GET"_s) {
            EXPECT_EQ(r.headers.value(u"pragma"_s), u"no-cache"_s);
        }
    }
    for (const QList<QVariant>& a : answers)
        EXPECT_EQ(a.at(1).toString(), u"uno\r\ndue\r\n"_s);

    THTMLControl noHost;
    QSignalSpy errors(&noHost, &THTMLControl::OnError);
    // With no host the error is emitted during the call, with the control itself as the first
    // argument.
    noHost.Get(u"page"_s, 1);
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors.at(0).at(0).value<QObject*>(), &noHost);
    EXPECT_EQ(errors.at(0).at(1).toString(), u"Fallita la GetRequest Impossibile connettersi: nessun host specificato"_s);
}

TEST(AnswerText, EveryLineEndsWithCrLf)
{
    const struct {
        QString answer, text;
    } cases[] = {
        {u"a\nb"_s, u"a\r\nb\r\n"_s},  {u"a\r\nb\r\n"_s, u"a\r\nb\r\n"_s}, {u"a\rb"_s, u"a\r\nb\r\n"_s},
        {u"a\n\nb"_s, u"a\r\n\r\nb\r\n"_s}, {QString(), QString()},
    };
    // Each line, the last one included, ends with CRLF whether it ended with LF, CR or nothing.
    // Blank lines are kept and an empty answer stays empty.
    for (const auto& c : cases)
        EXPECT_EQ(THTMLControl::AnswerText(c.answer), c.text) << c.answer.toStdString();
}
