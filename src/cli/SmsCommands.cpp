/*
 * Registers the sms subcommands and implements them over the SMS stores: listing messages,
 * contacts and gateways, adding, importing and exporting contacts, importing and exporting
 * gateways, saving gateway logins, and sending. Every handler that touches the stores builds a
 * BoundSms first, which binds the settings, gateways, messages and phone book through the
 * command's stores. Sending goes through SmsSending while a ConsoleDialogs is in scope; its answer
 * is Yes under --yes and No otherwise. Gateways are chosen by their position in the list that sms
 * gateways prints.
 */
#include "SmsCommands.h"

#include "CliCommands.h"
#include "ConsoleServices.h"
#include "SmsSending.h"

#include "common/Dialogs.h"
#include "monitor/DataStores.h"
#include "common/VestrelError.h"
#include "config/Settings.h"
#include "sms/SmsStores.h"

#include <QMap>

namespace vestrel::cli {

using namespace Qt::Literals::StringLiterals;

namespace {

// The settings (for the gateway logins) and the SMS stores of the data directory, bound by the
// command's stores in the program's order.
struct BoundSms {
    // The settings and SMS stores are taken in the initializer, and then the three SMS data stores
    // are bound in the body. Only the binding matters there, not the returned references.
    explicit BoundSms(CommandContext& ctx) : settings(ctx.Stores().Bound<TSettings>()), stores(ctx.Stores().Sms())
    {
        TDataStores& owner = ctx.Stores();
        owner.Bound<TGateWayData>();
        owner.Bound<TSmsData>();
        owner.Bound<TPhoneBookData>();
    }
    TSettings& settings;
    SmsStores& stores;
};

// Turns the --gateway text into a gateway by position. Text that is not an integer, or that falls
// outside 0 to Count-1, raises the error. For example, with 3 gateways "2" gives the third, while
// "3" and "-1" raise.
TGateWayItem* gatewayAt(BoundSms& bound, const QString& text)
{
    bool ok = false;
    const int index = text.toInt(&ok);
    if (!ok || index < 0 || index >= bound.stores.GateWays().GateWays().Count())
        throw VestrelError(u"L'indice GateWay "_s + text + u" non esiste!"_s);
    return bound.stores.GateWays().GateWays()[index];
}

// Only four --state words are accepted. ssSuspended has no word, so --state can never select
// suspended messages.
const QMap<QString, TSmsStato>& stateNames()
{
    static const QMap<QString, TSmsStato> names = {
        {u"inviati"_s, ssSent}, {u"da-inviare"_s, ssToSend}, {u"uscenti"_s, ssSending}, {u"errori"_s, ssError}};
    return names;
}

// ssSuspended, and any value the switch does not match, both reach the closing label.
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

int messages(CommandContext& ctx)
{
    std::optional<TSmsStato> only;
    // An unknown state word is a usage error and is raised before any store is bound.
    if (ctx.IsSet(u"state"_s)) {
        if (!stateNames().contains(ctx.Value(u"state"_s)))
            throw UsageError{u"Stato sconosciuto: "_s + ctx.Value(u"state"_s) + u" (inviati, da-inviare, uscenti o errori)"_s};
        only = stateNames().value(ctx.Value(u"state"_s));
    }
    BoundSms bound(ctx);
    QTextStream& out = ctx.out();
    const TSmsMsgItems& list = bound.stores.Sms().SmsMsg();
    for (int i = 0; i < list.Count(); ++i) {
        const TSmsMsgItem& m = *list[i];
        // Without --state every message except the suspended ones is printed; with it, only the
        // messages in that state.
        if (only ? m.K() != *only : m.K() == ssSuspended)
            continue;
        const QString number = m.Number();
        // Prints one tab-separated line per message, with a literal 0 before Z(). T() and E() go
        // through ForTerminal, and E() is added as a last column only when it is not empty.
        out << stateText(m.K()) << '\t' << m.R() << "\t0" << m.Z() << ' ' << number << '\t' << m.DateText() << ' '
            << m.TimeText() << '\t' << m.S() << '\t' << ForTerminal(m.T());
        if (!m.E().isEmpty())
            out << '\t' << ForTerminal(m.E());
        out << '\n';
    }
    return 0;
}

int contacts(CommandContext& ctx)
{
    BoundSms bound(ctx);
    const TSmsNumbersItems& list = bound.stores.PhoneBook().SmsNumbers();
    for (int i = 0; i < list.Count(); ++i) {
        const QString p = list[i]->P();
        // Prints one tab-separated line per phone-book entry, in list order, with a literal +
        // before Q() and " 0" before R().
        ctx.out() << list[i]->B() << '\t' << list[i]->N() << "\t+" << list[i]->Q() << " 0" << list[i]->R() << p << '\t'
                  << list[i]->C() << '\n';
    }
    return 0;
}

int addContact(CommandContext& ctx)
{
    // The number is parsed before the stores are bound, so a malformed number fails without
    // touching them.
    const SmsNumber number = ParseSmsNumber(ctx.Value(u"number"_s));
    BoundSms bound(ctx);
    const QString group = ctx.Value(u"group"_s);
    store::TStrings& groups = bound.stores.PhoneBook().Groups();
    // A new, non-blank group is added to the group list first; a blank group, or one already
    // listed, is not added. The contact itself receives the untrimmed --group value.
    if (!group.trimmed().isEmpty() && !groups.Lines().contains(group))
        groups.Add(group);
    const TSmsNumbersItem* added = bound.stores.PhoneBook().AddContact(
        number.q, number.r, number.p, ctx.Value(u"name"_s), ctx.Value(u"group"_s), ctx.Value(u"comment"_s));
    ctx.out() << "Contatto aggiunto: " << added->Caption() << '\n';
    return 0;
}

int importContacts(CommandContext& ctx)
{
    BoundSms bound(ctx);
    // Without --group, imported contacts go into the group Importati.
    const QString group = ctx.IsSet(u"group"_s) ? ctx.Value(u"group"_s) : u"Importati"_s;
    const int added = bound.stores.PhoneBook().ImportContacts(ctx.Argument(0), group);
    // The info box is shown even when the count is 0.
    ShowInfoBox(u"Importati ben "_s + QString::number(added) + u" amichetti dal file "_s + ctx.Argument(0));
    return 0;
}

int exportContacts(CommandContext& ctx)
{
    BoundSms bound(ctx);
    // The exit code is 1 when the export reports failure, here and in the readable export below.
    return bound.stores.PhoneBook().ExportImportable(ctx.Argument(0)) ? 0 : 1;
}

int exportReadableContacts(CommandContext& ctx)
{
    BoundSms bound(ctx);
    return bound.stores.PhoneBook().ExportText(ctx.Argument(0)) ? 0 : 1;
}

int gateways(CommandContext& ctx)
{
    BoundSms bound(ctx);
    const TGateWayData& data = bound.stores.GateWays();
    // Kind values outside 0..3 are clamped into the table. So -1 prints as semplice, and 7 prints
    // as modem.
    static const char* const kinds[] = {"semplice", "doppio", "con autenticazione", "modem"};
    for (int i = 0; i < data.GateWays().Count(); ++i) {
        const TGateWayItem& g = *data.GateWays()[i];
        ctx.out() << i << '\t' << g.Nome() << '\t' << g.HostAddress() << ':' << g.Port() << '\t'
                  << kinds[std::clamp(int(g.Kind()), 0, 3)] << '\t' << g.MaxLength() << '\n';
    }
    return 0;
}

int importGateways(CommandContext& ctx)
{
    BoundSms bound(ctx);
    // Import is refused while any message is pending.
    if (bound.stores.Sms().HasPending())
        throw VestrelError(u"Per importare il file di Gateway sms non devono esserci sms in uscita!"_s);
    const int added = bound.stores.GateWays().ImportIni(ctx.Argument(0));
    // The info box appears only when at least one gateway was added.
    if (added > 0)
        ShowInfoBox(u"Importati ben "_s + QString::number(added) + u" gateway sms!"_s);
    return 0;
}

int exportGateways(CommandContext& ctx)
{
    BoundSms bound(ctx);
    return bound.stores.GateWays().ExportIni(ctx.Argument(0)) ? 0 : 1;
}

int credentials(CommandContext& ctx)
{
    const QString user = ctx.Value(u"user"_s), password = ctx.Value(u"password"_s);
    // A blank user or password is rejected before the stores are bound. A value of spaces only
    // counts as blank, but the untrimmed value is the one saved.
    if (user.trimmed().isEmpty() || password.trimmed().isEmpty())
        throw VestrelError(u"Occorre specificare sia il Nome utente che la Password!"_s);
    BoundSms bound(ctx);
    TGateWayItem* gateway = gatewayAt(bound, ctx.Value(u"gateway"_s));
    bound.settings.GateWayCredentials().SetCredential(*gateway, user, password);
    ctx.out() << "Credenziali salvate per il GateWay " << gateway->Nome() << '\n';
    return 0;
}

int send(CommandContext& ctx)
{
    // Exactly one of --contact and --number must be given; giving both, or neither, is a usage
    // error.
    if (ctx.IsSet(u"contact"_s) == ctx.IsSet(u"number"_s))
        throw UsageError{u"Uno solo tra --contact e --number"_s};
    // dialogs is otherwise unused here; it only has to exist while the send runs.
    ConsoleDialogs dialogs(ctx.io, ctx.IsSet(u"yes"_s) ? ConsoleAnswer::Yes : ConsoleAnswer::No);
    BoundSms bound(ctx);
    SmsSending sending(bound.stores, ctx.io);
    const SmsRecipient recipient = ctx.IsSet(u"contact"_s)
                                       ? SmsRecipient::Contact(ctx.Value(u"contact"_s))
                                       : SmsRecipient::Number(ParseSmsNumber(ctx.Value(u"number"_s)));
    // Compose checks the gateway text itself, and its return value becomes the exit code.
    return sending.Compose(ctx.Value(u"gateway"_s), recipient, ctx.Value(u"text"_s), ctx.IsSet(u"queue"_s));
}

int sendQueued(CommandContext& ctx)
{
    ConsoleDialogs dialogs(ctx.io, ctx.IsSet(u"yes"_s) ? ConsoleAnswer::Yes : ConsoleAnswer::No);
    BoundSms bound(ctx);
    SmsSending sending(bound.stores, ctx.io);
    return sending.SendQueued();
}

// Shared by send and send-queued.
QCommandLineOption yesOption()
{
    return {u"yes"_s, u"risponde Sì alle domande"_s};
}

// Shared by send, where it is optional, and contacts add, where it is required.
QCommandLineOption numberOption()
{
    return {u"number"_s, u"numero: prefisso internazionale, operatore e numero"_s, u"\"39 338 1234567\""_s};
}

} // namespace

void RegisterSmsCommands()
{
    RegisterSmsStores();
    // Reads or Writes marks each command: sending, queueing, importing, adding and saving logins
    // write, while listing and exporting only read.
    RegisterCommand(CommandSpec(u"sms send"_s, u"invia (o accoda) un sms e ne attende l'esito"_s)
                        .Option({u"gateway"_s, u"posizione del gateway"_s, u"INDICE"_s}, true)
                        .Option({u"contact"_s, u"nome del contatto"_s, u"NOME"_s})
                        .Option(numberOption())
                        .Option({u"text"_s, u"testo del messaggio"_s, u"TESTO"_s}, true)
                        .Option({u"queue"_s, u"accoda soltanto"_s})
                        .Option(yesOption())
                        .Writes()
                        .Runs(send));
    RegisterCommand(CommandSpec(u"sms send-queued"_s, u"invia gli sms in coda e ne attende gli esiti"_s)
                        .Option(yesOption())
                        .Writes()
                        .Runs(sendQueued));
    RegisterCommand(CommandSpec(u"sms messages"_s, u"gli sms, per stato"_s)
                        .Option({u"state"_s, u"inviati, da-inviare, uscenti o errori"_s, u"STATO"_s})
                        .Reads()
                        .Runs(messages));
    RegisterCommand(CommandSpec(u"sms contacts"_s, u"la rubrica"_s).Reads().Runs(contacts));
    RegisterCommand(CommandSpec(u"sms contacts add"_s, u"aggiunge un contatto alla rubrica"_s)
                        .Option(numberOption(), true)
                        .Option({u"name"_s, u"nome"_s, u"NOME"_s})
                        .Option({u"group"_s, u"gruppo"_s, u"GRUPPO"_s})
                        .Option({u"comment"_s, u"commento"_s, u"TESTO"_s})
                        .Writes()
                        .Runs(addContact));
    RegisterCommand(CommandSpec(u"sms contacts import"_s, u"importa i contatti di un file"_s)
                        .Arg(u"FILE"_s, u"il file da leggere"_s)
                        .Option({u"group"_s, u"il gruppo dei contatti importati (Importati)"_s, u"GRUPPO"_s})
                        .Writes()
                        .Runs(importContacts));
    RegisterCommand(CommandSpec(u"sms contacts export"_s, u"esporta la rubrica in un file importabile"_s)
                        .Arg(u"FILE"_s, u"il file da scrivere"_s)
                        .Reads()
                        .Runs(exportContacts));
    RegisterCommand(CommandSpec(u"sms contacts export-readable"_s, u"esporta la rubrica in un file di testo leggibile"_s)
                        .Arg(u"FILE"_s, u"il file da scrivere"_s)
                        .Reads()
                        .Runs(exportReadableContacts));
    RegisterCommand(CommandSpec(u"sms gateways"_s, u"i gateway sms"_s).Reads().Runs(gateways));
    RegisterCommand(CommandSpec(u"sms gateways import"_s, u"importa i gateway di un file INI"_s)
                        .Arg(u"FILE"_s, u"il file da leggere"_s)
                        .Writes()
                        .Runs(importGateways));
    RegisterCommand(CommandSpec(u"sms gateways export"_s, u"esporta i gateway in un file INI"_s)
                        .Arg(u"FILE"_s, u"il file da scrivere"_s)
                        .Reads()
                        .Runs(exportGateways));
    RegisterCommand(CommandSpec(u"sms credentials"_s, u"salva nome utente e password di un gateway"_s)
                        .Option({u"gateway"_s, u"posizione del gateway"_s, u"INDICE"_s}, true)
                        .Option({u"user"_s, u"nome utente"_s, u"UTENTE"_s}, true)
                        .Option({u"password"_s, u"password"_s, u"PASSWORD"_s}, true)
                        .Writes()
                        .Runs(credentials));
}

} // namespace vestrel::cli
