/*
 * Tests the command-line tool inside this process through RunCli, checking exit codes and exact
 * output texts. SetUp registers every command and then replaces the TWaveSounds store class with
 * the small test store. Files are written into a temporary folder with write(). The dump and
 * resave tests encode a store, hand the file to the tool, and compare the printed tree or the
 * rewritten bytes. The remaining tests cover decoder errors, usage errors (exit 2), per-command
 * help and where --data-dir may stand.
 */
#include "cli/CliCommands.h"
#include "cli/CliRunner.h"
#include "store/StoreRegistry.h"
#include "store/StreamBytes.h"
#include "store/TestStores.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace vestrel;
using namespace vestrel::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

class CliTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program's own classes first, so the small test store takes the place of the real
        // sound store of the same name.
        cli::RegisterAllCommands();
        store::StoreRegistry::Register("TWaveSounds", [] { return std::make_unique<TWaveSounds>(); });
        ASSERT_TRUE(dir.isValid());
    }
    QString write(const QString& name, const QByteArray& bytes)
    {
        // The open result is not checked. The path is returned either way, so a missing file
        // surfaces in the command's own error.
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(CliTest, DumpPrintsAReadableTree)
{
    TWaveSounds s;
    s.SetName(u"WaveSounds"_s);
    s.Waves().Add()->SetName(u"Connessione stabilita"_s);
    const CliResult r = RunCli({u"dump"_s, write(u"Waves.dat"_s, encode(s))});
    EXPECT_EQ(r.code, 0);
    // Properties are indented two spaces per level. Collections appear as "< item … end>", and
    // booleans and strings are written as True and 'quoted'.
    EXPECT_EQ(r.out, uR"(object WaveSounds: TWaveSounds
  AskOnLoadError = False
  Waves = <
    item
      Name = 'Connessione stabilita'
      Enabled = True
    end>
end
)"_s);
}

TEST_F(CliTest, DumpRejectsDamagedFilesWithTheDecodersMessage)
{
    TWaveSounds s;
    const QByteArray good = encode(s);
    struct Case {
        const char* fault;
        QByteArray bytes;
        const char* message;
    } cases[] = {
        {"truncated", good.left(good.size() - 3), "Stream read error\n"},
        {"not a store", "GIF89a", "Invalid stream format\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        const CliResult r = RunCli({u"dump"_s, write(u"bad.dat"_s, c.bytes)});
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, QString::fromUtf8(c.message));
    }
    const CliResult missing = RunCli({u"dump"_s, dir.filePath(u"missing.dat"_s)});
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.err.startsWith(u"Impossibile aprire il file: "_s));
}

TEST_F(CliTest, ResaveDecodesIntoTheNamedClassAndWritesTheSameBytes)
{
    TWaveSounds s;
    s.SetName(u"WaveSounds"_s);
    s.Waves().Add()->SetName(u"Disconnessione"_s);
    const QByteArray bytes = encode(s);
    const QString out = dir.filePath(u"out.dat"_s);
    // The class is named in the input file's header, and re-encoding must give identical bytes.
    const CliResult r = RunCli({u"resave"_s, write(u"in.dat"_s, bytes), out});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), bytes);
}

// The skin store is decoded without the windows: a file written by the program (a bitmap skin
// and a classic one, with the main window's controls) comes back byte for byte.
TEST_F(CliTest, ResaveKeepsAProgramWrittenSkinFile)
{
    // The skin file comes from the test data, so the program's own writer produced it.
    const QString in = QStringLiteral(VESTREL_TEST_DATA) + u"/skins/Skin.dat"_s;
    QFile original(in);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QString out = dir.filePath(u"Skin.dat"_s);
    const CliResult r = RunCli({u"resave"_s, in, out});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), original.readAll());

    const CliResult dumped = RunCli({u"dump"_s, in});
    EXPECT_EQ(dumped.code, 0);
    EXPECT_TRUE(dumped.out.startsWith(u"object TDataSkins\n"_s));
    EXPECT_TRUE(dumped.out.contains(u"Nome = 'Classica'"_s));
}

TEST_F(CliTest, ResaveFailures)
{
    // A header naming a class absent from the registry ends with exit code 1 and names the class.
    const CliResult unknown = RunCli({u"resave"_s, write(u"x.dat"_s, StreamBytes().header("TNobody", "").end()),
                             dir.filePath(u"o.dat"_s)});
    EXPECT_EQ(unknown.code, 1);
    EXPECT_EQ(unknown.err, u"Classe sconosciuta: TNobody\n"_s);

    // An object W of a known class carrying a property that doesn't exist. The error names
    // "W.Nope", and no output file is left behind.
    const QByteArray bad = StreamBytes().header("TWaveSounds", "W").str("Nope").tag(store::ValueTag::Nil).end();
    const CliResult damaged = RunCli({u"resave"_s, write(u"y.dat"_s, bad), dir.filePath(u"o.dat"_s)});
    EXPECT_EQ(damaged.code, 1);
    EXPECT_EQ(damaged.err, u"Error reading W.Nope: Property does not exist\n"_s);
    EXPECT_FALSE(QFile::exists(dir.filePath(u"o.dat"_s)));
}

TEST_F(CliTest, WrongUsageExitsWithTwoAndSaysWhat)
{
    struct Case {
        QStringList args;
        const char* says;
    } cases[] = {
        {{}, "Uso: vestrel-cli [--data-dir CARTELLA] COMANDO"},
        {{u"nonsense"_s}, "Comando sconosciuto: nonsense"},
        {{u"log"_s, u"nonsense"_s}, "Comando sconosciuto: log nonsense"},
        {{u"dump"_s}, "Manca l'argomento FILE"},
        {{u"dump"_s, u"a"_s, u"b"_s}, "Argomento in più: b"},
        {{u"--colour"_s, u"dump"_s}, "Opzione sconosciuta: --colour"},
        {{u"dump"_s, u"--colour"_s, u"x"_s}, "Opzione sconosciuta: --colour"},
        {{u"price"_s, u"--tax"_s, u"x"_s}, "Manca l'opzione --from"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const CliResult r = RunCli(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.says))) << r.err.toStdString();
    }
}

TEST_F(CliTest, EveryCommandHasItsOwnHelp)
{
    const CliResult list = RunCli({u"--help"_s});
    EXPECT_EQ(list.code, 0);
    QStringList names;
    // Command lines in the list begin with two spaces. The name is the text before the next double
    // space, so "log import" keeps both words and can be split again into arguments.
    for (const QString& line : list.out.split(u'\n'))
        if (line.startsWith(u"  "_s))
            names << line.mid(2).section(u"  "_s, 0, 0);
    EXPECT_TRUE(names.contains(u"log import"_s)) << list.out.toStdString();
    EXPECT_TRUE(names.contains(u"watch"_s));
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const CliResult r = RunCli(name.split(u' ') + QStringList{u"--help"_s});
        EXPECT_EQ(r.code, 0);
        EXPECT_TRUE(r.out.startsWith(u"Uso: vestrel-cli "_s + name)) << r.out.toStdString();
        EXPECT_TRUE(r.out.contains(u"--data-dir CARTELLA"_s));
        EXPECT_TRUE(r.err.isEmpty());
    }
    EXPECT_TRUE(RunCli({u"watch"_s, u"--help"_s}).out.contains(u"Script di simulazione"_s));
}

TEST_F(CliTest, DataDirectoryIsTakenBeforeOrAfterTheCommand)
{
    QTemporaryDir a, b;
    // --data-dir is accepted before or after the command. Either way, "tariffs" creates
    // Taxations.dat in the given folder.
    EXPECT_EQ(RunCli({u"--data-dir"_s, a.path(), u"tariffs"_s}).code, 0);
    EXPECT_EQ(RunCli({u"tariffs"_s, u"--data-dir"_s, b.path()}).code, 0);
    EXPECT_TRUE(QFile::exists(a.filePath(u"Taxations.dat"_s)));
    EXPECT_TRUE(QFile::exists(b.filePath(u"Taxations.dat"_s)));
}
