#pragma once

#include "GateWay.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace vestrel {

// The three choices of "Tipo" in the gateway editor.
enum class GateWayChoice { Simple, Authenticated, Modem };

// What the gateway editor ("Proprietà - GateWay SMS") edits: a copy of one gateway and its
// login, checked and written back only on OK, so Cancel changes nothing.
struct TGateWayForm {
    QString Nome;
    QString Sito;
    QString Porta;
    GateWayChoice Tipo = GateWayChoice::Simple;
    QString Note;
    QString MaxLength;
    QString ReferenceURL;
    QString SuccessSend;
    QString CommandSend;
    QString Utente;
    QString Password;
    QString SuccessRegistration;
    QString CommandRegistration;
    // Shown as the link "Richiedi un account a …", not edited.
    QString RegistrationURL;

    // The values proposed for a new gateway.
    static TGateWayForm Proposed();
    // The gateway's values and its saved login; a stored gkDouble shows as the authenticated
    // choice.
    static TGateWayForm Of(TGateWayItem& gateway);

    // Captions of the required fields left blank, in the order they are reported.
    QStringList MissingFields() const;
    // Empty when the form can be saved, otherwise the text of the box.
    QString ValidationError() const;
    // Writes the form into the gateway (already in its list, so its login is saved for its
    // position); the authenticated choice becomes gkLogin.
    void SaveTo(TGateWayItem& gateway) const;
    // The link text above the authentication fields; empty when there is no address.
    QString AccountLink() const;
};

// The insertions of the command editors' menu "&Aggiungi": caption and placeholder. The four of
// the message only in the send command editor, user and password only for the authenticated
// choice.
struct PlaceholderInsertion {
    QString caption;
    QString placeholder;
};
QList<PlaceholderInsertion> PlaceholderInsertions(bool sendEditor, bool authenticated);
// Every placeholder a command template may hold, for highlighting.
const QStringList& CommandPlaceholders();

// The credentials dialog's OK: both fields are required (the error text otherwise); then the
// login is saved for the gateway and its run-time login set.
QString SaveCredentials(TGateWayItem& gateway, const QString& userName, const QString& password);
// "Se disponi già di un account valido …" + the gateway's name.
QString CredentialsLinkText(const TGateWayItem& gateway);

} // namespace vestrel
