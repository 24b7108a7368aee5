/*
 * Holds a gateway's edit form as plain strings, fills it from a gateway or with a sample, lists
 * the required fields that are blank or out of range, and writes the form back. gkDouble and
 * gkLogin are both shown as Authenticated, and saving writes Authenticated back as gkLogin. The
 * login goes to the credential store when the gateway can reach one, otherwise onto the gateway
 * itself. Free functions supply the placeholders for the command editors and the texts used when
 * entering credentials.
 */
#include "GateWayForm.h"

#include "common/StringHelpers.h"

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

bool Blank(const QString& text)
{
    return TrimBlanks(text).isEmpty();
}

// A number field counts as filled only with a number in its range.
bool InRange(const QString& text, int low, int high)
{
    bool ok = false;
    // The text is trimmed first: " 160 " passes for 1..160, while "161" or "abc" fails.
    const int value = TrimBlanks(text).toInt(&ok);
    return ok && value >= low && value <= high;
}

void SaveLogin(TGateWayItem& gateway, const QString& userName, const QString& password)
{
    // Stored credentials win; the gateway's own members are set only when no credential store can
    // be reached.
    if (TGateWayData* data = gateway.GateWays(); data && data->Credentials()) {
        data->Credentials()->SetCredential(gateway, userName, password);
        return;
    }
    gateway.SetLoginUserName(userName);
    gateway.SetLoginPassword(password);
}

} // namespace

TGateWayForm TGateWayForm::Proposed()
{
    TGateWayForm form;
    form.Nome = u"GateWay SMS di esempio"_s;
    form.Sito = u"www.esempio.it"_s;
    form.Porta = u"80"_s;
    form.MaxLength = u"150"_s;
    form.SuccessSend = u"Sms inviato"_s;
    form.CommandSend =
        u"adir/url.htm?msg=<Msg>&prefixint=0<PrefixInt>&prefixloc=0<PrefixLoc>&number=<Number>&var=value"_s;
    return form;
}

TGateWayForm TGateWayForm::Of(TGateWayItem& gateway)
{
    // Takes the saved login into the gateway's run-time members.
    gateway.HasCredentials();
    TGateWayForm form;
    form.Nome = gateway.Nome();
    form.Sito = gateway.HostAddress();
    form.Porta = QString::number(gateway.Port());
    // gkSimple falls to the default and shows as Simple.
    switch (gateway.Kind()) {
    case gkDouble:
    case gkLogin:
        form.Tipo = GateWayChoice::Authenticated;
        break;
    case gkModem:
        form.Tipo = GateWayChoice::Modem;
        break;
    default:
        form.Tipo = GateWayChoice::Simple;
        break;
    }
    form.Note = gateway.Descrizione();
    form.MaxLength = QString::number(gateway.MaxLength());
    form.ReferenceURL = gateway.ReferenceURL();
    form.SuccessSend = gateway.SuccessSend();
    form.CommandSend = gateway.CommandSend();
    form.Utente = gateway.UserName();
    form.Password = gateway.UserPassword();
    form.SuccessRegistration = gateway.SuccessRegistration();
    form.CommandRegistration = gateway.CommandRegistration();
    form.RegistrationURL = gateway.RegistrationURL();
    return form;
}

// Captions are added in a fixed order. The maximum length (1..160) is checked for every kind;
// site, port (1..65535) and send command only for web kinds.
QStringList TGateWayForm::MissingFields() const
{
    QStringList missing;
    if (Blank(Nome))
        missing << u"Nome"_s;
    // The modem needs no site: it sends through the machine's own line.
    const bool web = Tipo != GateWayChoice::Modem;
    if (web && Blank(Sito))
        missing << u"Sito"_s;
    if (!InRange(MaxLength, 1, 160))
        missing << u"Numero massimo di caratteri di un sms"_s;
    if (web && !InRange(Porta, 1, 65535))
        missing << u"Porta HTTP"_s;
    if (web && Blank(CommandSend))
        missing << u"Comando HTML per l'invio sms"_s;
    if (Tipo == GateWayChoice::Authenticated) {
        if (Blank(Utente))
            missing << u"Utente"_s;
        if (Blank(Password))
            missing << u"Password"_s;
        // A registration success text is required only when a registration command is given.
        if (!Blank(CommandRegistration) && Blank(SuccessRegistration))
            missing << u"Stringa di registrazione con successo"_s;
    }
    return missing;
}

QString TGateWayForm::ValidationError() const
{
    const QStringList missing = MissingFields();
    // An empty string means the form is valid; otherwise each missing caption follows on its own
    // "\r"-separated line.
    if (missing.isEmpty())
        return {};
    QString text = u"I dati non sono corretti!\r\rI seguenti campi sono obbligatori: "_s;
    for (const QString& caption : missing)
        text += u"\r- "_s + caption;
    return text;
}

void TGateWayForm::SaveTo(TGateWayItem& gateway) const
{
    // Port and maximum length are trimmed and converted; text that does not parse becomes 0, so
    // the form should pass validation first.
    gateway.SetPort(TrimBlanks(Porta).toInt());
    gateway.SetNome(Nome);
    gateway.SetHostAddress(TrimBlanks(Sito));
    gateway.SetDescrizione(Note);
    gateway.SetMaxLength(TrimBlanks(MaxLength).toInt());
    gateway.SetSuccessSend(SuccessSend);
    gateway.SetCommandSend(CommandSend);
    gateway.SetReferenceURL(ReferenceURL);
    // Simple and Modem leave the registration fields and the stored login as they were.
    switch (Tipo) {
    case GateWayChoice::Simple:
        gateway.SetKind(gkSimple);
        break;
    case GateWayChoice::Authenticated:
        gateway.SetKind(gkLogin);
        gateway.SetSuccessRegistration(SuccessRegistration);
        gateway.SetCommandRegistration(CommandRegistration);
        SaveLogin(gateway, Utente, Password);
        break;
    case GateWayChoice::Modem:
        gateway.SetKind(gkModem);
        break;
    }
}

QString TGateWayForm::AccountLink() const
{
    // No account link without a registration URL.
    return Blank(RegistrationURL) ? QString() : u"Richiedi un account a "_s + Nome;
}

QList<PlaceholderInsertion> PlaceholderInsertions(bool sendEditor, bool authenticated)
{
    QList<PlaceholderInsertion> result;
    // The send editor gets the four message placeholders and Authenticated adds user and password;
    // with both flags false the list is empty.
    if (sendEditor)
        result << PlaceholderInsertion{u"Prefisso internazionale (senza 0)"_s, u"<PrefixInt>"_s}
               << PlaceholderInsertion{u"Prefisso locale (senza 0)"_s, u"<PrefixLoc>"_s}
               << PlaceholderInsertion{u"Numero telefonico (senza prefisso)"_s, u"<Number>"_s}
               << PlaceholderInsertion{u"Messaggio"_s, u"<Msg>"_s};
    if (authenticated)
        result << PlaceholderInsertion{u"Utente"_s, u"<UserName>"_s}
               << PlaceholderInsertion{u"Password"_s, u"<Password>"_s};
    return result;
}

const QStringList& CommandPlaceholders()
{
    // All six placeholders, whatever the gateway's kind.
    static const QStringList all = {u"<PrefixInt>"_s, u"<PrefixLoc>"_s, u"<Number>"_s,
                                    u"<Msg>"_s,       u"<UserName>"_s,  u"<Password>"_s};
    return all;
}

QString SaveCredentials(TGateWayItem& gateway, const QString& userName, const QString& password)
{
    // Returns the refusal text, or empty on success; nothing is saved unless both values are
    // non-blank.
    if (Blank(userName) || Blank(password))
        return u"Occorre specificare sia il Nome utente che la Password!"_s;
    SaveLogin(gateway, userName, password);
    return {};
}

QString CredentialsLinkText(const TGateWayItem& gateway)
{
    return u"Se disponi già di un account valido inserisci Nome utente e password altrimenti procurateli sul sito di "_s +
           gateway.Nome();
}

} // namespace vestrel
