#include "SmsCommands.h"

#include "CliCommands.h"
#include "ConsoleServices.h"
#include "SmsSending.h"

#include "common/Dialogs.h"
#include "common/ProcessValues.h"
#include "common/VestrelError.h"
#include "config/Settings.h"
#include "sms/SmsStores.h"

#include <QCommandLineParser>
#include <QMap>

namespace vestrel::cli {

using namespace Qt::Literals::StringLiterals;

namespace {

// The settings (for the gateway logins) and the SMS stores of the data directory, bound in the
// program's order.
struct BoundSms {
    BoundSms()
    {
        settings.SetFileName(DataDirectory() + u"Settings.dat"_s);
        stores.Bind(DataDirectory());
    }
    TSettings settings;
    SmsStores stores{&settings};
};

// Parses the options of "sms SUBCOMMAND"; false (with the reason on err) on a wrong use.
bool parse(QCommandLineParser& parser, const QString& name, const QStringList& args, CliIO& io)
{
    if (parser.parse(QStringList{u"sms "_s + name} + args))
        return true;
    io.err << parser.errorText() << '\n';
    return false;
}

TGateWayItem* gatewayAt(BoundSms& bound, const QString& text)
{
    bool ok = false;
    const int index = text.toInt(&ok);
    if (!ok || index < 0 || index >= bound.stores.GateWays().GateWays().Count())
        throw VestrelError(u"L'indice GateWay "_s + text + u" non esiste!"_s);
    return bound.stores.GateWays().GateWays()[index];
}

const QMap<QString, TSmsStato>& stateNames()
{
    static const QMap<QString, TSmsStato> names = {
        {u"inviati"_s, ssSent}, {u"da-inviare"_s, ssToSend}, {u"uscenti"_s, ssSending}, {u"errori"_s, ssError}};
    return names;
}

QString stateText(TSmsStato state)
{
    switch (state) {
    case ssSent: return u"Inviati"_s;
    case ssToSend: return u"Da inviare"_s;
    case ssSending: return u"Uscenti"_s;
    case ssError: return u"Errori"_s;
    case ssSuspended: break;
    }
    return u"Sospesi"_s;
}

int messages(const QStringList& args, CliIO& io)
{
    QCommandLineParser parser;
    parser.addOption({u"state"_s, u"inviati, da-inviare, uscenti o errori"_s, u"STATO"_s});
    if (!parse(parser, u"messages"_s, args, io) || !parser.positionalArguments().isEmpty())
        return 2;
    std::optional<TSmsStato> only;
    if (parser.isSet(u"state"_s)) {
        if (!stateNames().contains(parser.value(u"state"_s)))
            return 2;
        only = stateNames().value(parser.value(u"state"_s));
    }
    BoundSms bound;
    const TSmsMsgItems& list = bound.stores.Sms().SmsMsg();
    for (int i = 0; i < list.Count(); ++i) {
        const TSmsMsgItem& m = *list[i];
        if (only ? m.K() != *only : m.K() == ssSuspended)
            continue;
        const QString number = m.Number();
        io.out << stateText(m.K()) << '\t' << m.R() << "\t0" << m.Z() << ' ' << number << '\t' << m.DateText() << ' '
               << m.TimeText() << '\t' << m.S() << '\t' << ForTerminal(m.T());
        if (!m.E().isEmpty())
            io.out << '\t' << ForTerminal(m.E());
        io.out << '\n';
    }
    return 0;
}

int contacts(const QStringList& args, CliIO& io)
{
    const QString sub = args.value(0);
    QCommandLineParser parser;
    parser.addOption({u"group"_s, u"gruppo"_s, u"GRUPPO"_s});
    parser.addOption({u"name"_s, u"nome"_s, u"NOME"_s});
    parser.addOption({u"number"_s, u"numero: prefisso internazionale, operatore e numero"_s, u"NUMERO"_s});
    parser.addOption({u"comment"_s, u"commento"_s, u"TESTO"_s});
    if (!parse(parser, u"contacts"_s, args, io))
        return 2;
    const QStringList rest = parser.positionalArguments();
    ConsoleDialogs dialogs(io);
    if (sub.isEmpty()) {
        BoundSms bound;
        const TSmsNumbersItems& list = bound.stores.PhoneBook().SmsNumbers();
        for (int i = 0; i < list.Count(); ++i) {
            const QString p = list[i]->P();
            io.out << list[i]->B() << '\t' << list[i]->N() << "\t+" << list[i]->Q() << " 0" << list[i]->R() << p
                   << '\t' << list[i]->C() << '\n';
        }
        return 0;
    }
    if (sub == u"add"_s && rest.size() == 1 && parser.isSet(u"number"_s)) {
        const SmsNumber number = ParseSmsNumber(parser.value(u"number"_s));
        BoundSms bound;
        const QString group = parser.value(u"group"_s);
        store::TStrings& groups = bound.stores.PhoneBook().Groups();
        if (!group.trimmed().isEmpty() && !groups.Lines().contains(group))
            groups.Add(group);
        const TSmsNumbersItem* added =
            bound.stores.PhoneBook().AddContact(number.q, number.r, number.p, parser.value(u"name"_s),
                                                parser.value(u"group"_s), parser.value(u"comment"_s));
        io.out << "Contatto aggiunto: " << added->Caption() << '\n';
        return 0;
    }
    if (sub == u"import"_s && rest.size() == 2) {
        BoundSms bound;
        const QString group = parser.isSet(u"group"_s) ? parser.value(u"group"_s) : u"Importati"_s;
        const int added = bound.stores.PhoneBook().ImportContacts(rest[1], group);
        ShowInfoBox(u"Importati ben "_s + QString::number(added) + u" amichetti dal file "_s + rest[1]);
        return 0;
    }
    if ((sub == u"export"_s || sub == u"export-readable"_s) && rest.size() == 2) {
        BoundSms bound;
        TPhoneBookData& book = bound.stores.PhoneBook();
        return (sub == u"export"_s ? book.ExportImportable(rest[1]) : book.ExportText(rest[1])) ? 0 : 1;
    }
    return 2;
}

int gateways(const QStringList& args, CliIO& io)
{
    const QString sub = args.value(0);
    ConsoleDialogs dialogs(io);
    BoundSms bound;
    TGateWayData& data = bound.stores.GateWays();
    if (args.isEmpty()) {
        static const char* const kinds[] = {"semplice", "doppio", "con autenticazione", "modem"};
        for (int i = 0; i < data.GateWays().Count(); ++i) {
            const TGateWayItem& g = *data.GateWays()[i];
            io.out << i << '\t' << g.Nome() << '\t' << g.HostAddress() << ':' << g.Port() << '\t'
                   << kinds[std::clamp(int(g.Kind()), 0, 3)] << '\t' << g.MaxLength() << '\n';
        }
        return 0;
    }
    if (sub == u"import"_s && args.size() == 2) {
        if (bound.stores.Sms().HasPending())
            throw VestrelError(u"Per importare il file di Gateway sms non devono esserci sms in uscita!"_s);
        const int added = data.ImportIni(args[1]);
        if (added > 0)
            ShowInfoBox(u"Importati ben "_s + QString::number(added) + u" gateway sms!"_s);
        return 0;
    }
    if (sub == u"export"_s && args.size() == 2)
        return data.ExportIni(args[1]) ? 0 : 1;
    return 2;
}

int credentials(const QStringList& args, CliIO& io)
{
    QCommandLineParser parser;
    parser.addOption({u"gateway"_s, u"posizione del gateway"_s, u"INDICE"_s});
    parser.addOption({u"user"_s, u"nome utente"_s, u"UTENTE"_s});
    parser.addOption({u"password"_s, u"password"_s, u"PASSWORD"_s});
    if (!parse(parser, u"credentials"_s, args, io) || !parser.isSet(u"gateway"_s) || !parser.positionalArguments().isEmpty())
        return 2;
    const QString user = parser.value(u"user"_s), password = parser.value(u"password"_s);
    if (user.trimmed().isEmpty() || password.trimmed().isEmpty())
        throw VestrelError(u"Occorre specificare sia il Nome utente che la Password!"_s);
    BoundSms bound;
    TGateWayItem* gateway = gatewayAt(bound, parser.value(u"gateway"_s));
    bound.settings.GateWayCredentials().SetCredential(*gateway, user, password);
    io.out << "Credenziali salvate per il GateWay " << gateway->Nome() << '\n';
    return 0;
}

int send(const QStringList& args, CliIO& io)
{
    QCommandLineParser parser;
    parser.addOption({u"gateway"_s, u"posizione del gateway"_s, u"INDICE"_s});
    parser.addOption({u"contact"_s, u"nome del contatto"_s, u"NOME"_s});
    parser.addOption({u"number"_s, u"numero: prefisso internazionale, operatore e numero"_s, u"NUMERO"_s});
    parser.addOption({u"text"_s, u"testo del messaggio"_s, u"TESTO"_s});
    parser.addOption({u"queue"_s, u"accoda soltanto"_s});
    parser.addOption({u"yes"_s, u"risponde Sì alle domande"_s});
    if (!parse(parser, u"send"_s, args, io) || !parser.positionalArguments().isEmpty() || !parser.isSet(u"gateway"_s) ||
        parser.isSet(u"contact"_s) == parser.isSet(u"number"_s) || !parser.isSet(u"text"_s))
        return 2;
    ConsoleDialogs dialogs(io, parser.isSet(u"yes"_s));
    ConsoleNotices notices(io);
    BoundSms bound;
    SmsSending sending(bound.stores, io);
    const SmsRecipient recipient = parser.isSet(u"contact"_s)
                                       ? SmsRecipient::Contact(parser.value(u"contact"_s))
                                       : SmsRecipient::Number(ParseSmsNumber(parser.value(u"number"_s)));
    return sending.Compose(parser.value(u"gateway"_s), recipient, parser.value(u"text"_s), parser.isSet(u"queue"_s));
}

int sendQueued(const QStringList& args, CliIO& io)
{
    QCommandLineParser parser;
    parser.addOption({u"yes"_s, u"risponde Sì alle domande"_s});
    if (!parse(parser, u"send-queued"_s, args, io) || !parser.positionalArguments().isEmpty())
        return 2;
    ConsoleDialogs dialogs(io, parser.isSet(u"yes"_s));
    ConsoleNotices notices(io);
    BoundSms bound;
    SmsSending sending(bound.stores, io);
    return sending.SendQueued();
}

int sms(const QStringList& args, CliIO& io)
{
    const QMap<QString, Command> subcommands = {
        {u"send"_s, send},           {u"send-queued"_s, sendQueued}, {u"messages"_s, messages},
        {u"contacts"_s, contacts},   {u"gateways"_s, gateways},      {u"credentials"_s, credentials},
    };
    const auto it = subcommands.constFind(args.value(0));
    return it == subcommands.cend() ? 2 : (*it)(args.mid(1), io);
}

} // namespace

void RegisterSmsCommands()
{
    RegisterSmsStores();
    RegisterCommand(u"sms"_s,
                    u"sms send --gateway INDICE (--contact NOME | --number \"39 338 1234567\") --text TESTO [--queue] [--yes]"
                    " | sms send-queued [--yes] | sms messages [--state inviati|da-inviare|uscenti|errori]"
                    " | sms contacts [add --number NUMERO [--name NOME] [--group G] [--comment C] | import FILE [--group G] | export FILE | export-readable FILE]"
                    " | sms gateways [import FILE | export FILE]"
                    " | sms credentials --gateway INDICE --user U --password P"_s,
                    sms);
}

} // namespace vestrel::cli
