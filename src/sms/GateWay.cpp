/*
 * Keeps each SMS gateway's settings and exposes them for persistence, keeping its HTTP control in
 * step with host, port and reference URL. It answers whether a gateway is configured, logged in or
 * has a login, pulling the login from the credential store each time it checks. TGateWayData owns
 * the list, hands a message to the gateway named by its G index and records each outcome on the
 * message, notifying the SMS store when one is attached. The modem is created on first use unless
 * one was set.
 */
#include "GateWay.h"

#include "HTMLControl.h"
#include "SmsCommand.h"

#include "common/Clock.h"
#include "common/StringHelpers.h"
#include "platform/ModemSms.h"

namespace vestrel {

using namespace store;
using namespace Qt::Literals::StringLiterals;

namespace {
const EnumNames& KindNames()
{
    // Names are listed in the order of TGatewayKind, so each name's position equals its enum
    // value.
    static const EnumNames names = {"gkSimple", "gkDouble", "gkLogin", "gkModem"};
    return names;
}
} // namespace

TGateWayItem::TGateWayItem() : m_html(std::make_unique<THTMLControl>())
{
    // Gives the control the default port of 80 even if SetPort is never called. The connections
    // use the control as context, so they end when the control is destroyed.
    m_html->SetPort(m_port);
    QObject::connect(m_html.get(), &THTMLControl::OnResult, m_html.get(),
                     [this](const QVariant& sender, const QString& text) { onResult(sender, text); });
    QObject::connect(m_html.get(), &THTMLControl::OnError, m_html.get(),
                     [this](const QVariant& sender, const QString& text) { onError(sender, text); });
}

TGateWayItem::~TGateWayItem() = default;

const ClassInfo& TGateWayItem::staticClassInfo()
{
    using T = TGateWayItem;
    static const ClassInfo info =
        ClassBuilder<T>("TGateWayItem", &TDataCollectionItem::staticClassInfo())
            .string("Nome", &T::Nome, &T::SetNome)
            .string("HostAddress", &T::HostAddress, &T::SetHostAddress)
            .integer("Port", &T::Port, &T::SetPort)
            .string("Descrizione", &T::Descrizione, &T::SetDescrizione)
            .integer("MaxLength", &T::MaxLength, &T::SetMaxLength)
            .string("CommandSend", &T::CommandSend, &T::SetCommandSend)
            .string("CommandRegistration", &T::CommandRegistration, &T::SetCommandRegistration)
            .string("SuccessSend", &T::SuccessSend, &T::SetSuccessSend)
            .string("SuccessRegistration", &T::SuccessRegistration, &T::SetSuccessRegistration)
            .enumeration("Kind", &T::Kind, &T::SetKind, KindNames())
            .boolean("Logged", &T::Logged, &T::SetLogged)
            .string("RegistrationURL", &T::RegistrationURL, &T::SetRegistrationURL)
            .string("ReferenceURL", &T::ReferenceURL, &T::SetReferenceURL)
            .string("CookieName", &T::CookieName, &T::SetCookieName)
            .string("CookieValue", &T::CookieValue, &T::SetCookieValue)
            .build();
    return info;
}

void TGateWayItem::SetHostAddress(const QString& v)
{
    // Each of these setters also forwards the value to the HTTP control, so requests always use
    // the current value.
    assign(m_hostAddress, v);
    m_html->SetHost(v);
}

void TGateWayItem::SetPort(qint32 v)
{
    assign(m_port, v);
    m_html->SetPort(v);
}

void TGateWayItem::SetReferenceURL(const QString& v)
{
    assign(m_referenceURL, v);
    m_html->SetReferenceURL(v);
}

bool TGateWayItem::Logged() const
{
    // A gkDouble gateway is treated like gkLogin here. A login gateway whose registration command
    // is blank (for example "   ") counts as logged in without ever logging in.
    if (m_kind == gkSimple || m_kind == gkModem)
        return true;
    return TrimBlanks(m_commandRegistration).isEmpty() || m_loggedIn;
}

TGateWayData* TGateWayItem::GateWays() const
{
    // Reaches the owning TGateWayData through the collection; a gateway not in a collection gets
    // null.
    return Collection() ? static_cast<TGateWayData*>(Collection()->Owner()) : nullptr;
}

void TGateWayItem::findCredential()
{
    // Without a data owner or credential store, the login already held is kept.
    if (TGateWayData* data = GateWays(); data && data->Credentials())
        data->Credentials()->FindCredential(*this);
}

bool TGateWayItem::IsConfigured()
{
    findCredential();
    // Also refreshes the login. The modem needs no send command; a web gateway needs a non-blank
    // one.
    return m_kind == gkModem || !TrimBlanks(m_commandSend).isEmpty();
}

bool TGateWayItem::HasCredentials()
{
    findCredential();
    // Only gkLogin requires a login, and then both the user name and the password must be
    // non-blank.
    if (m_kind != gkLogin)
        return true;
    return !TrimBlanks(m_userName).isEmpty() && !TrimBlanks(m_password).isEmpty();
}

void TGateWayItem::ResetLogin()
{
    if (m_kind != gkLogin)
        return;
    // Taking the credentials again lets a login changed in the store take effect at the next send.
    SetLogged(false);
    m_loginInProgress = false;
    findCredential();
}

QString TGateWayItem::BuildSendCommand(const TSmsMsgItem& message) const
{
    // The message fills its own placeholders first, then the user name and password are filled in.
    return BuildLoginText(message.BuildCommand(m_commandSend), m_userName, m_password);
}

QString TGateWayItem::BuildLoginCommand() const
{
    return BuildLoginText(m_commandRegistration, m_userName, m_password);
}

TGateWayData::TGateWayData(QObject* owner) : TPersistentComponent(owner) {}

TGateWayData::~TGateWayData()
{
    SaveOnDestroy();
}

const ClassInfo& TGateWayData::staticClassInfo()
{
    using T = TGateWayData;
    static const ClassInfo info = ClassBuilder<T>("TGateWayData", &TPersistentComponent::staticClassInfo())
                                      .collection("GateWays", qNonConstOverload<>(&T::GateWays))
                                      .build();
    return info;
}

platform::SmsModem& TGateWayData::Modem()
{
    // A modem given through SetModem is used and not owned; otherwise one is created once and
    // owned here.
    if (!m_modem) {
        m_ownModem = platform::CreateDefaultSmsModem();
        m_modem = m_ownModem.get();
    }
    return *m_modem;
}

void TGateWayData::SendMessage(TSmsMsgItem* message)
{
    // Any index outside the list, negative ones included, fails the message with a reason instead
    // of throwing.
    if (message->G() >= 0 && message->G() < m_gateWays.Count()) {
        m_gateWays[message->G()]->Send(message);
        return;
    }
    Fail(message, u"L'indice GateWay "_s + QString::number(message->G()) + u" non esiste!"_s);
}

void TGateWayData::ResetLogins()
{
    for (int i = 0; i < m_gateWays.Count(); ++i)
        m_gateWays[i]->ResetLogin();
}

void TGateWayData::DoLoaded()
{
    if (m_gateWays.Count() == 0)
        SetModified(true);
    TPersistentComponent::DoLoaded();
}

// Marks the message sent, stamps the time and increments its S counter. The state changes even
// when no SMS store is attached to be notified.
void TGateWayData::Succeed(TSmsMsgItem* message)
{
    message->SetK(ssSent);
    message->SetL(Now());
    message->SetS(message->S() + 1);
    if (m_sms)
        m_sms->RaiseSendResult(true, message);
}

void TGateWayData::Fail(TSmsMsgItem* message, const QString& reason)
{
    // The reason is stored in E before the state changes to ssError.
    message->SetE(reason);
    message->SetK(ssError);
    if (m_sms)
        m_sms->RaiseSendResult(false, message);
}

} // namespace vestrel
