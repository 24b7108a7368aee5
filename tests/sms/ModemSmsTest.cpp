// Short messages through the mobile modem, against the ModemManager mock of
// tests/platform/modemmanager.py on a private bus.
#include "SmsFixture.h"

#include "platform/ModemSms.h"
#include "platform/PrivateBus.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>

using namespace vestrel;
using namespace vestrel::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// Service name and manager object path that every call to the mock uses.
const QString Mm = u"org.freedesktop.ModemManager1"_s;
const QString MmPath = u"/org/freedesktop/ModemManager1"_s;

class ModemSmsTest : public SmsFixture {
protected:
    // Skips the test when the D-Bus mock tools are absent. Otherwise it starts the private bus and
    // loads the ModemManager template. The modem sender on that connection is handed to the
    // gateway store, and one modem gateway is added at index 0, the gateway that message() uses by
    // default.
    void SetUp() override
    {
        const QString missing = PrivateBus::missingTools();
        if (!missing.isEmpty())
            GTEST_SKIP() << "no D-Bus mock: " << missing.toStdString();
        ASSERT_TRUE(bus.start()) << bus.error().toStdString();
        ASSERT_TRUE(bus.startTemplate(QStringLiteral(VESTREL_PLATFORM_TESTS "/modemmanager.py"), Mm))
            << bus.error().toStdString();
        modem = std::make_unique<platform::ModemManagerSms>(bus.connection());
        // The store only holds the pointer, which `modem` owns for the length of the test.
        stores.GateWays().SetModem(modem.get());
        addGateway(gkModem, 0, {}, {});
    }

    // Calls a method of the mock's control interface on the manager object, blocking for up to 5
    // s. A failed reply is a non-fatal expectation. The result is the object path in the reply's
    // first argument, which for AddModem is the new modem, or an empty string when the reply has
    // no arguments.
    QString mock(const QString& method, const QVariantList& args)
    {
        QDBusMessage call = QDBusMessage::createMethodCall(Mm, MmPath, u"org.freedesktop.DBus.Mock"_s, method);
        call.setArguments(args);
        const QDBusMessage reply = bus.connection().call(call, QDBus::Block, 5'000);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply.arguments().isEmpty() ? QString() : reply.arguments().constFirst().value<QDBusObjectPath>().path();
    }

    PrivateBus bus;
    std::unique_ptr<platform::ModemManagerSms> modem;
};

} // namespace

TEST_F(ModemSmsTest, TheModemMakesTheMessageAndSendsIt)
{
    const QString voiceOnly = mock(u"AddModem"_s, {u"Acme"_s, u"Voce"_s, u"ttyACM0"_s, true});
    const QString stick = mock(u"AddModem"_s, {u"Huawei"_s, u"E3372"_s, u"ttyUSB0"_s, false});
    // Only the second modem is given messaging, and the empty second argument sets no error, so
    // the send must go through it. The check at the end confirms that nothing called the first
    // modem.
    mock(u"AddMessaging"_s, {QVariant::fromValue(QDBusObjectPath(stick)), QString()});
    // The modem gateway counts as configured although it has no commands, and it needs no
    // internet.
    EXPECT_TRUE(stores.GateWays().GateWays()[0]->IsConfigured());
    EXPECT_FALSE(stores.GateWays().GateWays()[0]->NeedsInternet());

    TSmsMsgItem* m = message(u"Ciao è già l'ora"_s);
    stores.GateWays().SendMessage(m);
    // SendMessage returns while the message is still sending. The outcome arrives later through
    // OnSendResult, which the fixture's spy counts.
    EXPECT_EQ(m->K(), ssSending);
    ASSERT_TRUE(waitForResults(1));
    EXPECT_TRUE(succeeded(0));
    EXPECT_EQ(m->K(), ssSent);
    EXPECT_EQ(m->S(), 1);
    EXPECT_TRUE(m->ResultHTTP().startsWith(u"Sms inviato dal modem Huawei E3372 (/org/freedesktop/ModemManager1/SMS/"_s))
        << m->ResultHTTP().toStdString();

    // The last call recorded on the messaging modem must be Create, whose first argument is the
    // property map. Its number is the contact's parts with a plus in front: "+" + "39" + "338" +
    // "1234567" = "+393381234567".
    const auto calls = bus.calls(Mm, stick);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().method, u"Create"_s);
    const QVariantMap made = qdbus_cast<QVariantMap>(calls.back().args.value(0));
    EXPECT_EQ(made.value(u"number"_s).toString(), u"+393381234567"_s);
    EXPECT_EQ(made.value(u"text"_s).toString(), u"Ciao è già l'ora"_s);
    EXPECT_TRUE(bus.calls(Mm, voiceOnly).empty());
}

TEST_F(ModemSmsTest, ARefusedSendOrNoModemFailsTheMessage)
{
    // No modem has been added yet, so the first send fails with the no-modem text.
    TSmsMsgItem* first = message(u"uno"_s);
    stores.GateWays().SendMessage(first);
    ASSERT_TRUE(waitForResults(1));
    EXPECT_FALSE(succeeded(0));
    EXPECT_EQ(first->E(), u"Nessun modem in grado di inviare sms"_s);

    const QString stick = mock(u"AddModem"_s, {u"Huawei"_s, u"E3372"_s, u"ttyUSB0"_s, false});
    // An error name as the second argument makes the mock refuse the send. The message text then
    // carries the network's reason in brackets.
    mock(u"AddMessaging"_s, {QVariant::fromValue(QDBusObjectPath(stick)),
                             u"org.freedesktop.ModemManager1.Error.Core.Failed"_s});
    TSmsMsgItem* second = message(u"due"_s);
    stores.GateWays().SendMessage(second);
    // Results add up over the whole test, so the second send waits for two and reads index 1.
    ASSERT_TRUE(waitForResults(2));
    EXPECT_FALSE(succeeded(1));
    EXPECT_EQ(second->K(), ssError);
    EXPECT_EQ(second->E(), u"Il modem Huawei E3372 non ha potuto inviare il messaggio [the network refused the message]"_s);
}
