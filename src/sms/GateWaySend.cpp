/*
 * Sends one SMS through a gateway according to its kind: one HTTP post, two posts in a row, a
 * login followed by the send, or a modem. Each request carries the message's serial as its sender,
 * so onResult and onError can find the message again, or find nothing once it has been deleted.
 * For the login kind, messages queue in m_waiting while a single login request is out, carried by
 * the first of them. onLoginAnswer then sends or fails the whole queue. The message's Step records
 * which answer of a two-request gateway is awaited.
 */
#include "GateWay.h"

#include "HTMLControl.h"

#include "common/StringHelpers.h"
#include "common/VestrelError.h"
#include "platform/ModemSms.h"
#include "platform/NetworkAccess.h"

#include <QUrl>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

bool answerHas(const QString& answer, const QString& success)
{
    // An empty success text accepts any answer; otherwise the text must appear with the same case.
    return success.isEmpty() || answer.contains(success, Qt::CaseSensitive);
}

QString sendNotFound(const QString& success)
{
    return u"Risposta http errata: stringa di invio con successo non trovata! ["_s + success + u"]"_s;
}

// The page the confirmation of a two-request gateway comes from.
QString previewPage(const QString& host)
{
    return u"http://"_s + host + u"/freesms/freesms_preview.html"_s;
}

} // namespace

TSmsMsgItem* TGateWayItem::messageOf(const QVariant& sender) const
{
    TGateWayData* data = GateWays();
    // Null when the gateway belongs to no data, there is no SMS data, or the sender holds no
    // serial.
    if (!data || !data->SmsData() || !sender.canConvert<quint64>())
        return nullptr;
    return data->SmsData()->FindSerial(sender.value<quint64>());
}

void TGateWayItem::post(const QString& command, TSmsMsgItem* message)
{
    // The serial, not the pointer, travels with the request, so an answer that arrives after the
    // message is deleted finds nothing.
    m_html->Post(command, QVariant::fromValue<quint64>(message->Serial()));
}

void TGateWayItem::Send(TSmsMsgItem* message)
{
    message->SetE({});
    message->SetK(ssSending);
    message->SetStep(0);
    if (!m_cookieName.isEmpty()) {
        const QUrl url(u"http://"_s + m_hostAddress + u"/"_s + TextBefore(u"?"_s, m_commandSend), QUrl::TolerantMode);
        if (!platform::NetworkAccess::instance().setCookie(url, m_cookieName, m_cookieValue))
            throw VestrelError(u"Impossibile impostare il cookie "_s + m_cookieName + u" per "_s + url.toString());
    }
    switch (m_kind) {
    case gkSimple:
        post(BuildSendCommand(*message), message);
        return;
    case gkDouble:
        // Step 1 waits for the answer to the send command; onResult then posts the login command
        // as step 2.
        message->SetStep(1);
        post(BuildSendCommand(*message), message);
        return;
    case gkLogin:
        if (Logged()) {
            post(BuildSendCommand(*message), message);
            return;
        }
        // A message sent again while it waits is still one message.
        if (!m_waiting.contains(message->Serial()))
            m_waiting.append(message->Serial());
        // Only the first message queued while no login is out posts the login and becomes
        // m_loginCarrier; the login answer comes back under its serial and settles every queued
        // message.
        if (!m_loginInProgress) {
            post(BuildLoginCommand(), message);
            m_loginInProgress = true;
            m_loginCarrier = message->Serial();
        }
        return;
    case gkModem:
        sendByModem(message);
        return;
    }
    // Reached only for a kind outside the four cases.
    if (TGateWayData* data = GateWays())
        data->Fail(message, u"Tipo di GateWay non implementato!"_s);
}

void TGateWayItem::onResult(const QVariant& sender, const QString& text)
{
    TSmsMsgItem* message = messageOf(sender);
    TGateWayData* data = GateWays();
    if (!data)
        return;
    if (!message) {
        // The message that carried the login is gone; the others still wait for its answer.
        if (m_kind != gkDouble && !Logged())
            onLoginAnswer(text);
        return;
    }
    message->SetResultHTTP(text);
    // The two-request steps are checked before Logged(), so a gkDouble gateway never reads its
    // answers as login answers.
    if (m_kind == gkDouble && message->Step() == 1) {
        if (!answerHas(text, m_successSend)) {
            data->Fail(message, sendNotFound(m_successSend));
            return;
        }
        message->SetStep(2);
        // This Referer stays on the gateway's component for every later request, not only the next
        // one.
        m_html->SetReferenceURL(previewPage(m_hostAddress));
        try {
            post(BuildLoginCommand(), message);
        } catch (const VestrelError& e) {
            data->Fail(message, e.message());
        }
    } else if (m_kind == gkDouble && message->Step() == 2) {
        if (answerHas(text, m_successRegistration))
            data->Succeed(message);
        else
            data->Fail(message, sendNotFound(m_successRegistration));
    } else if (Logged()) {
        if (answerHas(text, m_successSend))
            data->Succeed(message);
        else
            data->Fail(message, sendNotFound(m_successSend));
    } else {
        onLoginAnswer(text);
    }
}

void TGateWayItem::onLoginAnswer(const QString& text)
{
    TGateWayData* data = GateWays();
    // The flag is cleared and the queue emptied before the loop. After a failed login nothing is
    // left waiting, and the next Send posts a fresh login.
    m_loginInProgress = false;
    const QList<quint64> waiting = std::exchange(m_waiting, {});
    const bool loggedIn = answerHas(text, m_successRegistration);
    // Once this is set, later Sends post directly without queuing.
    if (loggedIn)
        SetLogged(true);
    for (quint64 serial : waiting) {
        TSmsMsgItem* message = data->SmsData() ? data->SmsData()->FindSerial(serial) : nullptr;
        if (!message)
            continue;
        if (!loggedIn) {
            data->Fail(message, u"Risposta http errata: stringa di registrazione con successo non trovata! ["_s +
                                    m_successRegistration + u"]. \rControllare le credenziali specificate"_s);
            continue;
        }
        // The same body as any later send of this gateway, login included.
        try {
            post(BuildSendCommand(*message), message);
        } catch (const VestrelError& e) {
            data->Fail(message, e.message());
        }
    }
}

void TGateWayItem::onError(const QVariant& sender, const QString& text)
{
    TGateWayData* data = GateWays();
    if (!data)
        return;
    // Only an error on the carrier's request while a login is out counts as a failed login. Any
    // other error fails just its own message, if that message still exists.
    const bool loginFailed = m_loginInProgress && sender.canConvert<quint64>() && sender.value<quint64>() == m_loginCarrier;
    if (!loginFailed) {
        if (TSmsMsgItem* message = messageOf(sender))
            data->Fail(message, text);
        return;
    }
    // The login never got an answer: every message waiting for it fails with that error, and
    // the next send tries a new login.
    m_loginInProgress = false;
    const QList<quint64> waiting = std::exchange(m_waiting, {});
    for (quint64 serial : waiting)
        if (TSmsMsgItem* message = data->SmsData() ? data->SmsData()->FindSerial(serial) : nullptr)
            data->Fail(message, text);
}

void TGateWayItem::sendByModem(TSmsMsgItem* message)
{
    TGateWayData* data = GateWays();
    const QString number = message->Number();
    const QString international = message->I();
    const QString recipient =
        (international.isEmpty() ? QString() : u"+"_s + international) + message->Z() + number;
    const quint64 serial = message->Serial();
    // The callback looks the message up again by serial, because it may have been deleted
    // meanwhile. On success the modem's text is stored as the result before Succeed.
    data->Modem().send(recipient, message->T(), m_html.get(), [this, serial](bool sent, const QString& text) {
        TGateWayData* gateways = GateWays();
        TSmsMsgItem* sms = gateways && gateways->SmsData() ? gateways->SmsData()->FindSerial(serial) : nullptr;
        if (!sms)
            return;
        if (sent) {
            sms->SetResultHTTP(text);
            gateways->Succeed(sms);
        } else {
            gateways->Fail(sms, text);
        }
    });
}

} // namespace vestrel
