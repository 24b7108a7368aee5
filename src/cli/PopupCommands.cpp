#include "PopupCommands.h"

#include "CliCommands.h"
#include "ConsoleServices.h"
#include "DataFiles.h"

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

#include <QCommandLineParser>
#include <QEventLoop>
#include <QMap>
#include <QSet>

namespace vestrel::cli {

using namespace Qt::Literals::StringLiterals;

namespace {

bool parse(QCommandLineParser& parser, const QString& name, const QStringList& args, CliIO& io)
{
    if (parser.parse(QStringList{u"popup "_s + name} + args))
        return true;
    io.err << parser.errorText() << '\n';
    return false;
}

QString stateText(TMsgStato state)
{
    switch (state) {
    case msSent: return u"inviato"_s;
    case msToSend: return u"da inviare"_s;
    case msSending: return u"in invio"_s;
    case msError: return u"errore"_s;
    case msTemplate: return u"ogni giorno"_s;
    }
    return {};
}

// One line of a terminal: the breaks of a message's text become " / ".
QString oneLine(const QString& text)
{
    QString line = text;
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
    requireAvailable(messenger);
    QSet<quint64> waiting;
    int failed = 0;
    QString groupError;
    QEventLoop loop;
    const auto queued = QObject::connect(&messenger, &TMessenger::OnDelayedMsg, &loop,
                                         [&waiting](TMsgItem* m) { waiting.insert(m->Serial()); });
    const auto finish = [&](TMsgItem* m, bool ok) {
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
        if (waiting.isEmpty())
            loop.quit();
    };
    QObject::connect(&messenger, &TMessenger::OnSentMsg, &loop, [&finish](TMsgItem* m) { finish(m, true); });
    QObject::connect(&messenger, &TMessenger::OnSentErrorMsg, &loop, [&finish](TMsgItem* m) { finish(m, false); });
    const auto groupErrors = QObject::connect(&messenger, &TMessenger::OnError, &loop,
                                              [&groupError](const QString& text) { groupError = text; });
    if (data.ToGroup)
        messenger.QueueToGroup(data);
    else
        messenger.QueueMessage(data);
    QObject::disconnect(queued);
    QObject::disconnect(groupErrors);
    if (!groupError.isEmpty())
        throw VestrelError(groupError);
    if (waiting.isEmpty()) {
        io.err << ForTerminal(u"Il gruppo "_s + data.Dest + u" non ha amichetti a cui inviare il messaggio"_s) << '\n';
        return 1;
    }
    io.out << ForTerminal(u"Messaggi in coda: "_s + QString::number(waiting.size())) << '\n';
    io.out.flush();
    loop.exec();
    return failed == 0 ? 0 : 1;
}

// The stores a popup command works on, bound in the program's order.
struct BoundMessenger {
    BoundMessenger() { messenger.SetFileName(DataDirectory() + u"Popup.dat"_s); }
    DataFiles files;
    TMessenger messenger;
};

int send(const QStringList& args, CliIO& io)
{
    QCommandLineParser parser;
    parser.addOption({u"to"_s, u"l'amichetto destinatario (nome di rete)"_s, u"NOME"_s});
    parser.addOption({u"group"_s, u"il gruppo destinatario (\"*\": tutti)"_s, u"NOME"_s});
    parser.addOption({u"text"_s, u"il testo del messaggio"_s, u"TESTO"_s});
    if (!parse(parser, u"send"_s, args, io) || !parser.positionalArguments().isEmpty() ||
        parser.isSet(u"to"_s) == parser.isSet(u"group"_s) || !parser.isSet(u"text"_s))
        return 2;
    const bool toGroup = parser.isSet(u"group"_s);
    // The compose dialog's checks and its immediate send.
    const TMsgData data =
        ImmediatePopup(parser.value(toGroup ? u"group"_s : u"to"_s), parser.value(u"text"_s), toGroup, Now());
    BoundMessenger bound;
    TSettings& settings = bound.files.settings();
    SignPopupMessages(bound.messenger, [&settings] {
        return settings.Profiles().Count() > 0 ? settings.Profiles()[0] : nullptr;
    }, &bound.files.agenda());
    return sendAndWait(bound.messenger, data, io);
}

int users(const QStringList& args, CliIO& io)
{
    QCommandLineParser parser;
    parser.addOption({u"description"_s, u"la descrizione dell'amichetto"_s, u"D"_s});
    if (!parse(parser, u"users"_s, args, io))
        return 2;
    const QStringList positional = parser.positionalArguments();
    BoundMessenger bound;
    if (positional.isEmpty() && !parser.isSet(u"description"_s)) {
        const TUserItems& list = bound.messenger.Users();
        for (int i = 0; i < list.Count(); ++i)
            io.out << list[i]->N() << '\t' << oneLine(list[i]->D()) << '\n';
        return 0;
    }
    if (positional.size() != 2 || positional[0] != u"add"_s)
        return 2;
    const QString name = TrimBlanks(positional[1]);
    if (name.isEmpty())
        return 2;
    bound.messenger.AddUser(name, TrimBlanks(parser.value(u"description"_s)));
    return 0;
}

int groups(const QStringList& args, CliIO& io)
{
    QCommandLineParser parser;
    parser.addOption({u"members"_s, u"gli amichetti del gruppo, separati da virgole"_s, u"a,b,c"_s});
    parser.addOption({u"description"_s, u"la descrizione del gruppo"_s, u"D"_s});
    if (!parse(parser, u"groups"_s, args, io))
        return 2;
    const QStringList positional = parser.positionalArguments();
    BoundMessenger bound;
    TMessenger& messenger = bound.messenger;
    if (positional.isEmpty() && !parser.isSet(u"members"_s) && !parser.isSet(u"description"_s)) {
        for (int i = 0; i < messenger.Groups().Count(); ++i) {
            const TGroupItem* group = messenger.Groups()[i];
            QStringList members;
            for (int m = 0; m < group->U().Count(); ++m)
                members << group->U()[m]->N();
            io.out << group->N() << '\t' << oneLine(group->D()) << '\t' << members.join(u", "_s) << '\n';
        }
        return 0;
    }
    if (positional.size() != 2 || positional[0] != u"add"_s || !parser.isSet(u"members"_s))
        return 2;
    if (TrimBlanks(positional[1]).isEmpty())
        return 2;
    SaveNewGroup(messenger, positional[1], parser.value(u"description"_s), parser.value(u"members"_s).split(u','));
    return 0;
}

int messages(const QStringList& args, CliIO& io)
{
    if (!args.isEmpty())
        return 2;
    BoundMessenger bound;
    for (const TMsgItem* m : bound.messenger.AllMessages()) {
        const QString when = m->Stato() == msTemplate ? FormatDateTime(u"hh:nn:ss"_s, m->DataInvio())
                                                      : FormatDateTime(u"dd/mm/yyyy hh:nn:ss"_s, m->DataInvio());
        io.out << when << '\t' << stateText(m->Stato()) << '\t' << m->Dest() << '\t' << oneLine(m->SentText());
        if (m->Stato() == msError)
            io.out << '\t' << PopupErrorText(m->ErrorCode());
        io.out << '\n';
    }
    return 0;
}

int popup(const QStringList& args, CliIO& io)
{
    const QMap<QString, Command> subcommands = {
        {u"send"_s, send}, {u"users"_s, users}, {u"groups"_s, groups}, {u"messages"_s, messages}};
    const auto it = subcommands.constFind(args.value(0));
    return it == subcommands.cend() ? 2 : (*it)(args.mid(1), io);
}

} // namespace

void RegisterPopupCommands()
{
    RegisterMessengerStores();
    RegisterCommand(u"popup"_s,
                    u"popup send (--to NOME | --group NOME) --text TESTO | popup users [add NOME [--description D]]"
                    " | popup groups [add NOME --members a,b,c [--description D]] | popup messages"_s,
                    popup);
}

} // namespace vestrel::cli
