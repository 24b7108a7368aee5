/*
 * Tests the persistent component base through TWaveSounds. Binding a file name loads or creates
 * the file, changes mark the store modified and start an autosave timer driven by a fake clock,
 * and failures are reported through scripted dialogs. The fixture replaces process termination
 * with a hook that records the exit code, while the store throws ProcessTerminated, so a load that
 * would end the program can be observed. StreamBytes builds encoded streams by hand to produce
 * damaged or partly valid files, and encode/decode compare file contents with in-memory state. The
 * Command and ReadOnly policies change how load errors surface and whether files are written.
 */
#include "StreamBytes.h"
#include "TestStores.h"

#include "common/ProcessExit.h"
#include "common/Timer.h"
#include "common/VestrelError.h"
#include "support/FakeClock.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>


using namespace vestrel;
using namespace vestrel::testing;
using namespace vestrel::store;
using namespace Qt::Literals::StringLiterals;

namespace {

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // exitCode stays -1 until the store asks to terminate. TearDown clears the hook so it does
        // not keep this fixture's pointer past the test.
        SetTerminateHook([this](int code) { exitCode = code; });
    }
    void TearDown() override { SetTerminateHook({}); }

    QString path(const QString& name) const { return dir.filePath(name); }
    static QByteArray read(const QString& file) { return ReadFile(file); }
    static void write(const QString& file, const QByteArray& bytes) { WriteFile(file, bytes); }

    FakeClock clock;
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    int exitCode = -1;
};

// A valid header followed by a property name the class lacks, so decoding fails with "Property
// does not exist".
QByteArray damaged()
{
    return StreamBytes().header("TWaveSounds", "WaveSounds").str("Nope").tag(ValueTag::Int8).byte(1).end();
}

} // namespace

TEST_F(StoreTest, BindingAMissingFileCreatesItWithTheDefaultsOwnerOnly)
{
    TWaveSounds s;
    int loaded = 0;
    s.OnLoaded = [&](TPersistentComponent*) { ++loaded; };
    // Leading and trailing whitespace is trimmed from the name. A missing file is written at once
    // with the default contents and owner-only read/write permissions. Binding it raises OnLoaded
    // once and leaves the store unmodified, with no dialog.
    s.SetFileName(u"  "_s + path(u"Waves.dat"_s) + u"\t\r"_s);
    EXPECT_EQ(s.FileName(), path(u"Waves.dat"_s));
    EXPECT_FALSE(s.FileExisted());
    EXPECT_FALSE(s.Modified());
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(read(s.FileName()), encode(TWaveSounds()));
    EXPECT_EQ(QFile::permissions(s.FileName()),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(StoreTest, BindingAnExistingFileLoadsItCleanAndMakesItWritable)
{
    TWaveSounds source;
    source.Waves().Add()->SetName(u"Squillo"_s);
    write(path(u"Waves.dat"_s), encode(source));
    // The file is made read-only first. Binding loads it without firing OnChange or starting the
    // timer, and gives the owner write permission again.
    QFile::setPermissions(path(u"Waves.dat"_s), QFileDevice::ReadOwner);

    TWaveSounds s;
    int changes = 0;
    s.OnChange = [&](TPersistentComponent*) { ++changes; };
    s.SetFileName(path(u"Waves.dat"_s));
    EXPECT_TRUE(s.FileExisted());
    ASSERT_EQ(s.Waves().Count(), 1);
    EXPECT_EQ(s.Waves()[0]->Name(), u"Squillo"_s);
    EXPECT_FALSE(s.Modified());
    EXPECT_FALSE(s.AutoSaveTimer()->isEnabled());
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(QFile::permissions(path(u"Waves.dat"_s)) & QFileDevice::WriteOwner);
}

TEST_F(StoreTest, BlankNameLeavesTheStoreUnbound)
{
    TWaveSounds s;
    // A blank name leaves no file bound. Changes still set Modified and enable the timer, but
    // after 30 seconds nothing is written and the store stays modified.
    s.SetFileName(u" \t "_s);
    EXPECT_TRUE(s.FileName().isEmpty());
    s.Waves().Add()->SetName(u"x"_s);
    EXPECT_TRUE(s.Modified());
    EXPECT_TRUE(s.AutoSaveTimer()->isEnabled());
    clock.advance(30'000);
    EXPECT_TRUE(s.Modified());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(StoreTest, TwoChangesThreeSecondsApartMakeOneSaveTenSecondsAfterTheFirst)
{
    TWaveSounds s;
    s.SetFileName(path(u"Waves.dat"_s));
    int changes = 0;
    s.OnChange = [&](TPersistentComponent*) { ++changes; };
    const QByteArray before = read(s.FileName());

    // The second change, 3 000 ms later, does not restart the timer. At 3 000 + 6 999 = 9 999 ms
    // the file is unchanged, and one more millisecond reaches 10 000 ms after the first change and
    // triggers the save. OnChange fired once, for the first change only.
    s.Waves().Add()->SetName(u"uno"_s);
    clock.advance(3'000);
    s.Waves().Add()->SetName(u"due"_s);
    clock.advance(6'999);
    EXPECT_EQ(read(s.FileName()), before);
    EXPECT_TRUE(s.Modified());
    clock.advance(1);
    EXPECT_FALSE(s.Modified());
    EXPECT_FALSE(s.AutoSaveTimer()->isEnabled());
    EXPECT_EQ(read(s.FileName()), encode(s));
    EXPECT_EQ(changes, 1);
}

TEST_F(StoreTest, ChangeLockSilencesOnChangeButNotTheSave)
{
    // Setting ChangeLock around the edit suppresses OnChange, yet Modified still becomes true.
    struct Locked : TWaveSounds {
        void batch()
        {
            ChangeLock = true;
            Waves().Add()->SetName(u"a"_s);
            ChangeLock = false;
        }
    } s;
    int changes = 0;
    s.OnChange = [&](TPersistentComponent*) { ++changes; };
    s.batch();
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(s.Modified());
}

TEST_F(StoreTest, AddingAnItemDoesNotMarkTheStoreDeletingDoes)
{
    TWaveSounds s;
    s.SetFileName(path(u"Waves.dat"_s));
    // Adding an empty item does not set Modified; deleting one does.
    s.Waves().Add();
    EXPECT_FALSE(s.Modified());
    s.Waves().Delete(0);
    EXPECT_TRUE(s.Modified());
}

TEST_F(StoreTest, UndecodableFileIsMovedAsideWithOneInformationBoxThenTheProcessEnds)
{
    write(path(u"Waves.dat"_s), damaged());
    // An older, read-only @error file already exists. It gets replaced by the damaged file, and
    // the original name must no longer exist afterwards.
    write(path(u"Waves.dat@error"_s), "older damaged file");
    QFile::setPermissions(path(u"Waves.dat@error"_s), QFileDevice::ReadOwner);

    TWaveSounds s;
    // Loading shows exactly one information box naming the file and the decoding error, then
    // terminates with code 0. The store throws ProcessTerminated and ends unbound.
    EXPECT_THROW(s.SetFileName(path(u"Waves.dat"_s)), ProcessTerminated);
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(QFile::exists(path(u"Waves.dat"_s)));
    EXPECT_EQ(read(path(u"Waves.dat@error"_s)), damaged());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, DialogKind::Information);
    EXPECT_EQ(dialogs.shown[0].text,
              u"Impossibile caricare i dati dal file: "_s + path(u"Waves.dat"_s) +
                  u" il file sarà ricreato!\r[Error reading WaveSounds.Nope: Property does not exist]"_s);
    EXPECT_TRUE(s.FileName().isEmpty());
}

TEST_F(StoreTest, AskingOnLoadErrorSavesWhatWasDecodedOnYes)
{
    // AskOnLoadError is true, and the Waves collection holds a first item named "salvato" and a
    // second item with an unknown property. Decoding therefore fails partway through the second
    // item.
    const QByteArray bytes = StreamBytes()
                                 .header("TWaveSounds", "Log")
                                 .str("AskOnLoadError").tag(ValueTag::True)
                                 .str("Waves").tag(ValueTag::Collection)
                                 .tag(ValueTag::List).str("Name").tag(ValueTag::String).str("salvato").tag(ValueTag::Null)
                                 .tag(ValueTag::List).str("Volume").tag(ValueTag::Int8).byte(3)
                                 .end();
    write(path(u"Log.dat"_s), bytes);
    dialogs.setNextAnswer(DialogAnswer::Yes);

    TWaveSounds s;
    s.SetAskOnLoadError(true);
    // With AskOnLoadError set, the question is a Yes/No box. On Yes, the original bytes go to
    // @error and the file is rewritten with what was decoded, two items with the first one named,
    // and the process still terminates.
    EXPECT_THROW(s.SetFileName(path(u"Log.dat"_s)), ProcessTerminated);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, DialogKind::YesNo);
    EXPECT_EQ(dialogs.shown[0].text,
              u"Impossibile caricare i dati dal file: "_s + path(u"Log.dat"_s) +
                  u" il file sarà ricreato!\rProvo a salvare il salvabile?\r\r"_s +
                  u"[Error reading Log.Volume: Property does not exist]"_s);
    EXPECT_EQ(read(path(u"Log.dat@error"_s)), bytes);

    TWaveSounds salvaged;
    decode(read(path(u"Log.dat"_s)), salvaged);
    ASSERT_EQ(salvaged.Waves().Count(), 2);
    EXPECT_EQ(salvaged.Waves()[0]->Name(), u"salvato"_s);
}

TEST_F(StoreTest, AnUnreadableFileKeepsTheValuesAndStillRaisesOnLoaded)
{
    // Opening a directory as a file fails. The store keeps the values it already had, shows one
    // warning, still calls OnLoaded and clears Loading.
    QDir(dir.path()).mkdir(u"Waves.dat"_s); // a directory cannot be read as a file
    TWaveSounds s;
    s.Waves().Add()->SetName(u"costruttore"_s);
    int loaded = 0;
    s.OnLoaded = [&](TPersistentComponent*) { ++loaded; };
    s.SetFileName(path(u"Waves.dat"_s));
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(s.Waves().Count(), 1);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, DialogKind::Warning);
    EXPECT_TRUE(dialogs.shown[0].text.startsWith(u"Impossibile aprire il file: "_s + path(u"Waves.dat"_s) + u"\r\r["_s));
    EXPECT_FALSE(s.Loading());
}

TEST_F(StoreTest, AFailedSaveLeavesTheOldFileIsSaidOnceAndIsRetriedWhenThereIsRoom)
{
    TWaveSounds s;
    s.SetFileName(path(u"Waves.dat"_s));
    s.Waves().Add()->SetName(u"prima"_s);
    s.Save();
    const QByteArray old = read(s.FileName());

    // Two hundred long names make the encoded store far larger than 512 bytes, so a save under
    // FileSizeLimit(512) must fail.
    for (int i = 0; i < 200; ++i)
        s.Waves().Add()->SetName(u"un suono dal nome lungo"_s);
    {
        FileSizeLimit full(512);
        // A failed save keeps the old file on disk, keeps Modified set, leaves no temporary file,
        // and reports a single warning.
        s.Save();
        EXPECT_TRUE(s.SaveFailed());
        EXPECT_TRUE(s.Modified());
        EXPECT_EQ(read(s.FileName()), old);
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].kind, DialogKind::Warning);
        EXPECT_TRUE(dialogs.shown[0].text.startsWith(u"Impossibile salvare il file: "_s + s.FileName() + u"\r\r["_s));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1); // no temporary left behind

        // The autosave keeps trying while the disk is full, without saying it again.
        clock.advance(60'000);
        // Further attempts while the limit holds fail silently, so the dialog count stays at one.
        s.Save();
        EXPECT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(read(s.FileName()), old);
        EXPECT_TRUE(s.Modified());
    }

    // Room again: the next tick saves what was waiting.
    clock.advance(10'000);
    // The limit ended with its scope, so the timer tick during the 10-second advance writes the
    // pending state and clears Modified.
    EXPECT_FALSE(s.Modified());
    EXPECT_EQ(read(s.FileName()), encode(s));
}

TEST_F(StoreTest, CheckVersion)
{
    struct Versioned : TWaveSounds {
        using TWaveSounds::TWaveSounds;
    };
    {
        // A freshly created file passes CheckVersion(1), and the call records version 1 in the
        // file.
        Versioned fresh;
        fresh.SetFileName(path(u"Fresh.dat"_s));
        EXPECT_TRUE(fresh.CheckVersion(1));
        TWaveSounds back;
        decode(read(path(u"Fresh.dat"_s)), back);
        EXPECT_EQ(back.Version(), 1);
    }
    // A file encoded from a default store fails the first CheckVersion(1). That call still writes
    // version 1 to disk without leaving the store modified, so the second call passes.
    write(path(u"Old.dat"_s), encode(TWaveSounds()));
    Versioned old;
    old.SetFileName(path(u"Old.dat"_s));
    EXPECT_FALSE(old.CheckVersion(1));
    EXPECT_FALSE(old.Modified());
    TWaveSounds back;
    decode(read(path(u"Old.dat"_s)), back);
    EXPECT_EQ(back.Version(), 1);
    EXPECT_TRUE(old.CheckVersion(1));
}

TEST_F(StoreTest, ImportReadsAnotherFileWithoutRenameOrMessage)
{
    TWaveSounds source;
    source.Waves().Add()->SetName(u"importato"_s);
    write(path(u"Import.dat"_s), encode(source));
    write(path(u"Bad.dat"_s), damaged());

    TWaveSounds temp;
    // Import reads another file's contents into the store. A blank name is ignored without an
    // error.
    temp.ImportFromFile(path(u"Import.dat"_s));
    ASSERT_EQ(temp.Waves().Count(), 1);
    EXPECT_EQ(temp.Waves()[0]->Name(), u"importato"_s);
    temp.ImportFromFile(u"   "_s);

    // A damaged or missing import file throws VestrelError rather than showing a dialog or
    // terminating, and the damaged file is left in place.
    try {
        temp.ImportFromFile(path(u"Bad.dat"_s));
        FAIL() << "no error";
    } catch (const VestrelError& e) {
        EXPECT_EQ(e.message(), u"Impossibile importare i dati dal file: "_s + path(u"Bad.dat"_s) +
                                   u"\r\r[Error reading WaveSounds.Nope: Property does not exist]"_s);
    }
    EXPECT_TRUE(QFile::exists(path(u"Bad.dat"_s)));
    EXPECT_THROW(temp.ImportFromFile(path(u"Missing.dat"_s)), VestrelError);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(exitCode, -1);
}

TEST_F(StoreTest, AModifiedStoreSavesWhenDestroyed)
{
    {
        TWaveSounds s;
        s.SetFileName(path(u"Waves.dat"_s));
        // The pending change is saved by the destructor, so a new store bound to the same file
        // reads it back.
        s.Waves().Add()->SetName(u"ultimo"_s);
    }
    TWaveSounds back;
    back.SetFileName(path(u"Waves.dat"_s));
    ASSERT_EQ(back.Waves().Count(), 1);
    EXPECT_EQ(back.Waves()[0]->Name(), u"ultimo"_s);
}

TEST_F(StoreTest, RestoringFactoryDefaultsDeletesTheFileAndUnbinds)
{
    {
        TWaveSounds s;
        s.SetFileName(path(u"Waves.dat"_s));
        // RestoreFactoryDefaults deletes the file and unbinds the store, so a later change and the
        // destructor write nothing.
        s.RestoreFactoryDefaults();
        EXPECT_FALSE(QFile::exists(path(u"Waves.dat"_s)));
        s.Waves().Add()->SetName(u"dopo"_s);
    }
    EXPECT_FALSE(QFile::exists(path(u"Waves.dat"_s)));
}

TEST_F(StoreTest, AnErrorWhileBindingUnbindsAndPassesOn)
{
    struct Failing : TWaveSounds {
        // An exception from DoLoaded during binding propagates to the caller and leaves the store
        // unbound.
        void DoLoaded() override { throw VestrelError(u"rotto"_s); }
    } s;
    EXPECT_THROW(s.SetFileName(path(u"Waves.dat"_s)), VestrelError);
    EXPECT_TRUE(s.FileName().isEmpty());
}

TEST_F(StoreTest, ACommandGetsAnErrorNamingTheFileAndTheFileStays)
{
    struct Case {
        const char* what;
        StorePolicy policy;
    } cases[] = {{"command", StorePolicy::Command}, {"reading command", StorePolicy::ReadOnly}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write(path(u"Waves.dat"_s), damaged());
        TWaveSounds s;
        s.SetPolicy(c.policy);
        try {
            s.SetFileName(path(u"Waves.dat"_s));
            ADD_FAILURE() << "loaded";
        } catch (const VestrelError& e) {
            EXPECT_TRUE(e.message().startsWith(u"Impossibile caricare i dati dal file: "_s + path(u"Waves.dat"_s) +
                                               u"\r\r[Error reading WaveSounds.Nope"_s))
                << e.message().toStdString();
        }
        EXPECT_EQ(exitCode, -1);
        EXPECT_TRUE(dialogs.shown.empty());
        EXPECT_EQ(read(path(u"Waves.dat"_s)), damaged());
        EXPECT_FALSE(QFile::exists(path(u"Waves.dat@error"_s)));
        EXPECT_FALSE(s.Loading());
    }
}

TEST_F(StoreTest, AReadingCommandNeverRewritesAnExistingFile)
{
    {
        TWaveSounds first;
        first.SetFileName(path(u"Waves.dat"_s));
    }
    const QByteArray before = read(path(u"Waves.dat"_s));
    TWaveSounds s;
    // Under ReadOnly, neither an explicit Save nor the timer after 60 seconds rewrites the file.
    s.SetPolicy(StorePolicy::ReadOnly);
    s.SetFileName(path(u"Waves.dat"_s));
    s.Waves().Add()->SetName(u"solo in memoria"_s);
    s.Save();
    clock.advance(60'000);
    EXPECT_EQ(read(path(u"Waves.dat"_s)), before);
}

namespace {

// A store whose setter fails as an allocation can: with an exception not of the project's type.
class TThrowing : public TPersistentComponent {
public:
    // Calls SaveOnDestroy so this store follows the save-on-destroy behaviour tested above for
    // TWaveSounds.
    ~TThrowing() override { SaveOnDestroy(); }
    static const ClassInfo& staticClassInfo()
    {
        // Registers Count as an integer property with its getter and setter, so decoding a file
        // goes through SetCount.
        static const ClassInfo info = ClassBuilder<TThrowing>("TThrowing", &TPersistentComponent::staticClassInfo())
                                          .integer("Count", &TThrowing::Count, &TThrowing::SetCount)
                                          .build();
        return info;
    }
    const ClassInfo& classInfo() const override { return staticClassInfo(); }
    qint32 Count() const { return m_count; }
    void SetCount(qint32 v)
    {
        // The value 13 makes the setter throw std::bad_alloc instead of storing it.
        if (v == 13)
            throw std::bad_alloc();
        assign(m_count, v);
    }
    // Force bypasses the setter, so a store holding 13 can still be encoded.
    void Force(qint32 v) { m_count = v; }

private:
    qint32 m_count = 0;
};

} // namespace

TEST_F(StoreTest, ALoadEndedByAForeignExceptionLeavesTheStoreSavingItsChanges)
{
    TThrowing bad;
    bad.Force(13);
    write(path(u"T.dat"_s), encode(bad));
    TThrowing s;
    // Loading T.dat calls SetCount(13), and the resulting bad_alloc propagates. Loading is cleared
    // nonetheless, so a later setter call still marks the store modified.
    EXPECT_THROW(s.SetFileName(path(u"T.dat"_s)), std::bad_alloc);
    EXPECT_FALSE(s.Loading());
    s.SetCount(5);
    EXPECT_TRUE(s.Modified());
}
