#include "CliRunner.h"

#include "messenger/PopupStandIn.h"
#include "support/QStringPrinter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vestrel::testing {
namespace {

using namespace Qt::Literals::StringLiterals;

TEST(PopupCommands, AGroupMadeOnAFreshDirectoryGetsOneMessagePerMember)
{
    PopupStandIn standIn;
    QTemporaryDir dir;
    EXPECT_EQ(RunCliIn(dir.path(), {u"popup"_s, u"users"_s, u"add"_s, u"anna"_s, u"--description"_s, u"Ufficio"_s}).code, 0);
    EXPECT_EQ(RunCliIn(dir.path(), {u"popup"_s, u"groups"_s, u"add"_s, u"Amici"_s, u"--members"_s, u"anna,bruno,carla"_s}).code, 0);
    // A group listing shows the name, an empty description and the members joined by a comma and a
    // space.
    EXPECT_EQ(RunCliIn(dir.path(), {u"popup"_s, u"groups"_s}).out, u"Amici\t\tanna, bruno, carla\n"_s);

    // The group is given as "amici" and is still found, so group lookup ignores case; each of the
    // three members gets one message.
    const CliResult sent = RunCliIn(dir.path(), {u"popup"_s, u"send"_s, u"--group"_s, u"amici"_s, u"--text"_s, u"Pizza?"_s});
    EXPECT_EQ(sent.code, 0) << sent.err.toStdString();
    EXPECT_TRUE(sent.out.contains(u"Inviato: Pizza? a bruno"_s)) << sent.out.toStdString();
    EXPECT_EQ(standIn.Calls().size(), 3);

    const QString list = RunCliIn(dir.path(), {u"popup"_s, u"messages"_s}).out;
    EXPECT_EQ(list.count(u"\tinviato\t"_s), 3) << list.toStdString();
    // Only anna was added as a user, yet bruno and carla are listed too, with empty descriptions,
    // while anna keeps "Ufficio".
    EXPECT_EQ(RunCliIn(dir.path(), {u"popup"_s, u"users"_s}).out, u"anna\tUfficio\nbruno\t\ncarla\t\n"_s);
}

TEST(PopupCommands, FailuresAreToldAndEndWithOne)
{
    PopupStandIn standIn;
    QTemporaryDir dir;
    const CliResult unknown = RunCliIn(dir.path(), {u"popup"_s, u"send"_s, u"--to"_s, u"ignoto"_s, u"--text"_s, u"Ciao"_s});
    EXPECT_EQ(unknown.code, 1);
    EXPECT_TRUE(unknown.err.contains(
        u"Errore Il nome dell'utente specificato non è stato trovato nell'invio di: Ciao a ignoto"_s)) << unknown.err.toStdString();

    const CliResult noGroup = RunCliIn(dir.path(), {u"popup"_s, u"send"_s, u"--group"_s, u"Nemici"_s, u"--text"_s, u"x"_s});
    EXPECT_EQ(noGroup.code, 1);
    EXPECT_TRUE(noGroup.err.contains(u"Il gruppo Nemici non esiste!"_s)) << noGroup.err.toStdString();

    RunCliIn(dir.path(), {u"popup"_s, u"groups"_s, u"add"_s, u"Amici"_s, u"--members"_s, u"anna"_s});
    // "AMICI" clashes with the existing "Amici": the duplicate check also ignores case.
    const CliResult twice = RunCliIn(dir.path(), {u"popup"_s, u"groups"_s, u"add"_s, u"AMICI"_s, u"--members"_s, u"bruno"_s});
    EXPECT_EQ(twice.code, 1);
    EXPECT_TRUE(twice.err.contains(u"Il gruppo AMICI è già presente!"_s)) << twice.err.toStdString();

    // --to together with --group is a usage error, exit 2.
    EXPECT_EQ(RunCliIn(dir.path(), {u"popup"_s, u"send"_s, u"--to"_s, u"a"_s, u"--group"_s, u"b"_s, u"--text"_s, u"x"_s}).code, 2);
    EXPECT_EQ(standIn.Calls().size(), 1);
}

TEST(PopupCommands, WithoutSmbclientNothingIsQueued)
{
    NoPopupClient none;
    QTemporaryDir dir;
    const CliResult r = RunCliIn(dir.path(), {u"popup"_s, u"send"_s, u"--to"_s, u"anna"_s, u"--text"_s, u"Ciao"_s});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(u"smbclient"_s)) << r.err.toStdString();
    // When the client is missing, nothing is stored and the message list stays empty.
    EXPECT_TRUE(RunCliIn(dir.path(), {u"popup"_s, u"messages"_s}).out.isEmpty());
}

} // namespace
} // namespace vestrel::testing
