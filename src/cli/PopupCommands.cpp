/*
 * Registers the popup messenger commands and implements them over the messenger bound through the
 * command's stores. The list commands print one tab-separated line per user, group or message,
 * with text breaks flattened by oneLine. The send command builds a message as the compose dialog
 * does and signs outgoing messages with the first settings profile and the agenda. It then queues
 * the message and runs a local event loop until every queued message has reported success or
 * failure.
 */
#include "PopupCommands.h"

#include "CliCommands.h"
#include "ConsoleServices.h"

#include "common/Clock.h"
#include "common/DateFormat.h"
#include "common/ProcessValues.h"
#include "common/StringHelpers.h"
#include "common/VestrelError.h"
#include "config/Settings.h"
#include "messenger/Messenger.h"
#include "messenger/MessengerRules.h"
#include "messenger/MessengerSignature.h"
#include "messenger/MessengerStores.h"
#include "monitor/DataStores.h"
#include "tariff/Agenda.h"

#include <QEventLoop>
#include <QSet>

namespace vestrel::cli {

using namespace Qt::Literals::StringLiterals;

namespace {

QString stateText(TMsgStato state)
{
    switch (state) {
    case msSent: return u"inviato"_s;
    case msToSend: return u"da inviare"_s;
    case msSending: return u"in invio"_s;
    case msError: return u"errore"_s;
    case msTemplate: return u"ogni giorno"_s;
    }
    // Reached only for a value outside the listed states.
    return {};
}

// One line of a terminal: the breaks of a message's text become " / ".
QString oneLine(const QString& text)
{
    QString line = text;
    // CRLF is replaced first, so a Windows break gives one separator, not two.
    line.replace(u"\r\n"_s, u" / "_s).replace(u'\r', u" / "_s).replace(u'\n', u" / "_s);
    return line;
}

void requireAvailable(const TMessenger& messenger)
{
    if (!messenger.Available())
        throw VestrelError(u"Impossibile inviare messaggi popup: smbclient non è installato (pacchetto Debian smbclient)"_s);
}

// Queues as the compose dialog's immediate send does and waits for the schedule check to deliver
// every message made: each outcome is printed as the main window shows it. 0 when all arrived.
int sendAndWait(TMessenger& messenger, const TMsgData& data, CliIO& io)
{
    // Fails before anything is queued when the messenger is unavailable.
    requireAvailable(messenger);
    QSet<quint64> waiting;
    int failed = 0;
    QString groupError;
    QEventLoop loop;
    // While queueing, each message made is announced here, and its serial becomes one that the
    // loop waits for.
    const auto queued = QObject::connect(&messenger, &TMessenger::OnDelayedMsg, &loop,
                                         [&waiting](TMsgItem* m) { waiting.insert(m->Serial()); });
    const auto finish = [&](TMsgItem* m, bool ok) {
        // Outcomes of messages not queued by this call are ignored.
        if (!waiting.remove(m->Serial()))
            return;
        if (ok) {
            io.out << ForTerminal(u"Inviato: "_s + m->Msg() + u" a "_s + m->Dest()) << '\n';
        } else {
            ++failed;
            io.err << ForTerminal(u"Errore "_s + PopupErrorText(m->ErrorCode()) + u" nell'invio di: "_s + m->Msg() +
                                  u" a "_s + m->Dest())
                   << '\n';
        }
        io.out.flush();
        // The last awaited outcome ends the event loop.
        if (waiting.isEmpty())
            loop.quit();
    };
    // Every connection uses the loop as its context, so all of them are dropped when the loop goes
    // out of scope.
    QObject::connect(&messenger, &TMessenger::OnSentMsg, &loop, [&finish](TMsgItem* m) { finish(m, true); });
    QObject::connect(&messenger, &TMessenger::OnSentErrorMsg, &loop, [&finish](TMsgItem* m) { finish(m, false); });
    const auto groupErrors = QObject::connect(&messenger, &TMessenger::OnError, &loop,
                                              [&groupError](const QString& text) { groupError = text; });
    if (data.ToGroup)
        messenger.QueueToGroup(data);
    else
        messenger.QueueMessage(data);
    // Announcements and group errors are collected only during queueing; the outcome handlers stay
    // connected for the loop.
    QObject::disconnect(queued);
    QObject::disconnect(groupErrors);
    if (!groupError.isEmpty())
        throw VestrelError(groupError);
    // Nothing was announced, so no message was made and there is nothing to wait for.
    if (waiting.isEmpty()) {
        io.err << ForTerminal(u"Il gruppo "_s + data.Dest + u" non ha amichetti a cui inviare il messaggio"_s) << '\n';
        return 1;
    }
    io.out << ForTerminal(u"Messaggi in coda: "_s + QString::number(waiting.size())) << '\n';
    io.out.flush();
    // Runs until every awaited message has reported; failures change only the exit code.
    loop.exec();
    return failed == 0 ? 0 : 1;
}

// The messenger of the data directory, bound by the command's stores in the program's order.
struct BoundMessenger {
    explicit BoundMessenger(CommandContext& ctx) : messenger(ctx.Stores().Bound<TMessenger>()) {}
    TMessenger& messenger;
};

int send(CommandContext& ctx)
{
    // Equal means both or neither were given; exactly one recipient option is required.
    if (ctx.IsSet(u"to"_s) == ctx.IsSet(u"group"_s))
        throw UsageError{u"Indicare --to oppure --group"_s};
    const bool toGroup = ctx.IsSet(u"group"_s);
    // The compose dialog's checks and its immediate send.
    const TMsgData data = ImmediatePopup(ctx.Value(toGroup ? u"group"_s : u"to"_s), ctx.Value(u"text"_s), toGroup, Now());
    // The settings and agenda stores are bound here because the signer uses them.
    TSettings& settings = ctx.Stores().Bound<TSettings>();
    TAgenda& agenda = ctx.Stores().Bound<TAgenda>();
    BoundMessenger bound(ctx);
    // The signing callback reads the first profile each time it is called and yields null when
    // there are none.
    SignPopupMessages(bound.messenger, [&settings] {
        return settings.Profiles().Count() > 0 ? settings.Profiles()[0] : nullptr;
    }, &agenda);
    return sendAndWait(bound.messenger, data, ctx.io);
}

int users(CommandContext& ctx)
{
    BoundMessenger bound(ctx);
    const TUserItems& list = bound.messenger.Users();
    for (int i = 0; i < list.Count(); ++i)
        ctx.out() << list[i]->N() << '\t' << oneLine(list[i]->D()) << '\n';
    return 0;
}

int addUser(CommandContext& ctx)
{
    // Blanks are trimmed from the name and the description; an empty name is a usage error.
    const QString name = TrimBlanks(ctx.Argument(0));
    if (name.isEmpty())
        throw UsageError{u"Il nome dell'amichetto è vuoto"_s};
    BoundMessenger bound(ctx);
    bound.messenger.AddUser(name, TrimBlanks(ctx.Value(u"description"_s)));
    return 0;
}

int groups(CommandContext& ctx)
{
    BoundMessenger bound(ctx);
    const TMessenger& messenger = bound.messenger;
    for (int i = 0; i < messenger.Groups().Count(); ++i) {
        const TGroupItem* group = messenger.Groups()[i];
        QStringList members;
        for (int m = 0; m < group->U().Count(); ++m)
            members << group->U()[m]->N();
        ctx.out() << group->N() << '\t' << oneLine(group->D()) << '\t' << members.join(u", "_s) << '\n';
    }
    return 0;
}

int addGroup(CommandContext& ctx)
{
    // Only the check trims; the name goes to SaveNewGroup as typed, and --members is split on
    // commas without trimming.
    if (TrimBlanks(ctx.Argument(0)).isEmpty())
        throw UsageError{u"Il nome del gruppo è vuoto"_s};
    BoundMessenger bound(ctx);
    SaveNewGroup(bound.messenger, ctx.Argument(0), ctx.Value(u"description"_s), ctx.Value(u"members"_s).split(u','));
    return 0;
}

int messages(CommandContext& ctx)
{
    BoundMessenger bound(ctx);
    for (const TMsgItem* m : bound.messenger.AllMessages()) {
        // Daily templates repeat, so only their time of day is shown; other messages show the full
        // date.
        const QString when = m->Stato() == msTemplate ? FormatDateTime(u"hh:nn:ss"_s, m->DataInvio())
                                                      : FormatDateTime(u"dd/mm/yyyy hh:nn:ss"_s, m->DataInvio());
        ctx.out() << when << '\t' << stateText(m->Stato()) << '\t' << m->Dest() << '\t' << oneLine(m->SentText());
        // Failed messages get the error text as an extra column.
        if (m->Stato() == msError)
            ctx.out() << '\t' << PopupErrorText(m->ErrorCode());
        ctx.out() << '\n';
    }
    return 0;
}

QCommandLineOption descriptionOption(const QString& of)
{
    // The same --description option serves users and groups, with the owner's words appended to
    // the help.
    return {u"description"_s, u"la descrizione "_s + of, u"D"_s};
}

} // namespace

void RegisterPopupCommands()
{
    // Messenger stores are registered before the commands that bind them.
    RegisterMessengerStores();
    RegisterCommand(CommandSpec(u"popup send"_s, u"invia un messaggio popup e ne attende l'esito"_s)
                        .Option({u"to"_s, u"l'amichetto destinatario (nome di rete)"_s, u"NOME"_s})
                        .Option({u"group"_s, u"il gruppo destinatario (\"*\": tutti)"_s, u"NOME"_s})
                        .Option({u"text"_s, u"il testo del messaggio"_s, u"TESTO"_s}, true)
                        .Writes()
                        .Runs(send));
    RegisterCommand(CommandSpec(u"popup users"_s, u"gli amichetti dei messaggi popup"_s).Reads().Runs(users));
    RegisterCommand(CommandSpec(u"popup users add"_s, u"aggiunge un amichetto"_s)
                        .Arg(u"NOME"_s, u"il nome di rete dell'amichetto"_s)
                        .Option(descriptionOption(u"dell'amichetto"_s))
                        .Writes()
                        .Runs(addUser));
    RegisterCommand(CommandSpec(u"popup groups"_s, u"i gruppi di amichetti"_s).Reads().Runs(groups));
    RegisterCommand(CommandSpec(u"popup groups add"_s, u"aggiunge un gruppo di amichetti"_s)
                        .Arg(u"NOME"_s, u"il nome del gruppo"_s)
                        .Option({u"members"_s, u"gli amichetti del gruppo, separati da virgole"_s, u"a,b,c"_s}, true)
                        .Option(descriptionOption(u"del gruppo"_s))
                        .Writes()
                        .Runs(addGroup));
    RegisterCommand(CommandSpec(u"popup messages"_s, u"i messaggi popup, con il loro stato"_s).Reads().Runs(messages));
}

} // namespace vestrel::cli
