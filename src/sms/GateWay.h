#pragma once

#include "SmsData.h"

#include "config/GateWayCredentialItem.h"
#include "store/DataCollection.h"
#include "store/PersistentComponent.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <memory>

namespace vestrel {

namespace platform {
class SmsModem;
}

class TGateWayData;
class THTMLControl;

// gkModem sends through the machine's mobile modem instead of a web site; only gateways made of
// that kind are written with it.
enum TGatewayKind { gkSimple, gkDouble, gkLogin, gkModem };

// One way out for short messages: a web site with its command templates and the text its answer
// holds when a send succeeded, or the mobile modem.
class TGateWayItem : public store::TDataCollectionItem, public TGateWayLogin {
public:
    TGateWayItem();
    ~TGateWayItem() override;

    static const store::ClassInfo& staticClassInfo();
    const store::ClassInfo& classInfo() const override { return staticClassInfo(); }

    QString Nome() const { return m_nome; }
    void SetNome(const QString& v) { assign(m_nome, v); }
    QString HostAddress() const { return m_hostAddress; }
    void SetHostAddress(const QString& v);
    qint32 Port() const { return m_port; }
    void SetPort(qint32 v);
    QString Descrizione() const { return m_descrizione; }
    void SetDescrizione(const QString& v) { assign(m_descrizione, v); }
    qint32 MaxLength() const { return m_maxLength; }
    void SetMaxLength(qint32 v) { assign(m_maxLength, v); }
    QString CommandSend() const { return m_commandSend; }
    void SetCommandSend(const QString& v) { assign(m_commandSend, v); }
    QString CommandRegistration() const { return m_commandRegistration; }
    void SetCommandRegistration(const QString& v) { assign(m_commandRegistration, v); }
    QString SuccessSend() const { return m_successSend; }
    void SetSuccessSend(const QString& v) { assign(m_successSend, v); }
    QString SuccessRegistration() const { return m_successRegistration; }
    void SetSuccessRegistration(const QString& v) { assign(m_successRegistration, v); }
    TGatewayKind Kind() const { return m_kind; }
    void SetKind(TGatewayKind v) { assign(m_kind, v); }
    // True for kinds that need no login, for a gateway without a login command, and once logged in.
    bool Logged() const;
    void SetLogged(bool v) { assign(m_loggedIn, v); }
    QString RegistrationURL() const { return m_registrationURL; }
    void SetRegistrationURL(const QString& v) { assign(m_registrationURL, v); }
    QString ReferenceURL() const { return m_referenceURL; }
    void SetReferenceURL(const QString& v);
    QString CookieName() const { return m_cookieName; }
    void SetCookieName(const QString& v) { assign(m_cookieName, v); }
    QString CookieValue() const { return m_cookieValue; }
    void SetCookieValue(const QString& v) { assign(m_cookieValue, v); }

    // The login in use, from the saved credentials.
    QString UserName() const { return m_userName; }
    QString UserPassword() const { return m_password; }
    bool LoginInProgress() const { return m_loginInProgress; }
    THTMLControl& HTML() const { return *m_html; }

    bool IsConfigured();
    bool HasCredentials();
    // A web gateway needs the Internet; the modem does not.
    bool NeedsInternet() const { return m_kind != gkModem; }

    QString BuildSendCommand(const TSmsMsgItem& message) const;
    QString BuildLoginCommand() const;
    // Starts sending; the outcome arrives later through the SMS store's OnSendResult. Raises
    // VestrelError when the request cannot even be made (the message then stays "Uscenti").
    void Send(TSmsMsgItem* message);
    // Clears the login of a gkLogin gateway and takes its credentials again.
    void ResetLogin();

    TGateWayData* GateWays() const;

    // TGateWayLogin
    int GateWayPosition() const override { return Index(); }
    void SetLoginUserName(const QString& userName) override { m_userName = userName; }
    void SetLoginPassword(const QString& password) override { m_password = password; }

private:
    void post(const QString& command, TSmsMsgItem* message);
    void onResult(const QVariant& sender, const QString& text);
    void onError(const QVariant& sender, const QString& text);
    void onLoginAnswer(const QString& text);
    void sendByModem(TSmsMsgItem* message);
    TSmsMsgItem* messageOf(const QVariant& sender) const;
    void findCredential();

    QString m_nome;
    QString m_hostAddress;
    qint32 m_port = 80;
    QString m_descrizione;
    qint32 m_maxLength = 0;
    QString m_commandSend;
    QString m_commandRegistration;
    QString m_successSend;
    QString m_successRegistration;
    TGatewayKind m_kind = gkSimple;
    bool m_loggedIn = false;
    QString m_registrationURL;
    QString m_referenceURL;
    QString m_cookieName;
    QString m_cookieValue;

    QString m_userName;
    QString m_password;
    bool m_loginInProgress = false;
    QList<quint64> m_waiting;
    // The message whose request is the login in progress.
    quint64 m_loginCarrier = 0;
    std::unique_ptr<THTMLControl> m_html;
};

class TGateWayItems : public store::TCollectionOf<TGateWayItem> {
public:
    using TCollectionOf::TCollectionOf;
};

// The gateways ("GateWay.dat"), and the dispatcher that hands a message to the gateway its G
// names. Credentials live in the settings store; messages in the SMS store.
class TGateWayData : public store::TPersistentComponent, public TSmsDispatcher, public TGateWayLogins {
public:
    explicit TGateWayData(QObject* owner = nullptr);
    ~TGateWayData() override;

    static const store::ClassInfo& staticClassInfo();
    const store::ClassInfo& classInfo() const override { return staticClassInfo(); }

    TGateWayItems& GateWays() { return m_gateWays; }
    const TGateWayItems& GateWays() const { return m_gateWays; }

    void SetSmsData(TSmsData* sms) { m_sms = sms; }
    TSmsData* SmsData() const { return m_sms; }
    void SetCredentials(TGateWayCredentialItems* credentials) { m_credentials = credentials; }
    TGateWayCredentialItems* Credentials() const { return m_credentials; }
    // The modem of gkModem gateways; without one, ModemManager on the system bus on first use.
    void SetModem(platform::SmsModem* modem) { m_modem = modem; }
    platform::SmsModem& Modem();

    void SendMessage(TSmsMsgItem* message) override;
    void ResetLogins() override;
    void ClearGateways() { m_gateWays.Clear(); }
    // The program's own INI list of gateways; each reports a failure in a box. The import returns
    // how many gateways it added.
    int ImportIni(const QString& fileName);
    // Every section of an INI text as a new gkSimple gateway.
    int ImportIniText(QByteArrayView bytes);
    bool ExportIni(const QString& fileName) const;

    void DoLoaded() override;

    // Success and failure of a message, with OnSendResult.
    void Succeed(TSmsMsgItem* message);
    void Fail(TSmsMsgItem* message, const QString& reason);

private:
    TGateWayItems m_gateWays{this};
    TSmsData* m_sms = nullptr;
    TGateWayCredentialItems* m_credentials = nullptr;
    platform::SmsModem* m_modem = nullptr;
    std::unique_ptr<platform::SmsModem> m_ownModem;
};

} // namespace vestrel
