/*
 * Tests the settings layer without widgets. It covers the tree of system, RAS and non-RAS nodes,
 * the pages and display rows each node kind gets, and the load, validate and store helpers behind
 * the system, entry, application, sound and deletion dialogs. Most tests share the SettingsCore
 * fixture, whose TSettings is bound to a file in a temporary folder, so saveAndReload can prove
 * that stored values survive a round trip through a fresh TSettings. Validators return an empty
 * string when the values pass and the whole user-facing message otherwise, so tests compare full
 * texts. System setup reports its side effects through hooks, which SystemSetupTest records as
 * strings in call order.
 */
#include "settings/ApplicationList.h"
#include "settings/EntryDeletion.h"
#include "settings/EntrySetup.h"
#include "settings/SettingsPages.h"
#include "settings/SettingsSystemInfo.h"
#include "settings/SoundList.h"
#include "settings/SystemSetup.h"

#include "common/VestrelError.h"
#include "config/Settings.h"
#include "services/WaveSounds.h"
#include "support/QStringPrinter.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFiles.h"
#include "tariff/Taxations.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vestrel::testing {
namespace {

using namespace Qt::Literals::StringLiterals;

// Members are built in declaration order. dir must exist before file is formed from it, and file
// must exist before the constructor binds settings to it.
class SettingsCore : public ::testing::Test {
protected:
    // Bound to its file first: loading replaces the profiles.
    SettingsCore()
    {
        settings.SetFileName(file);
        // Index 0 assumes the settings hold at least one profile after binding, even when the file
        // does not exist yet in the new temporary folder.
        profile = settings.Profiles()[0];
    }

    // Appends an entry to settings.Entrys() and sets its name and kind, so tests build the tree,
    // rows and deletions from a known set of entries in insertion order.
    TEntryItem* entry(const QString& nome, TKindEntry kind)
    {
        TEntryItem* e = settings.Entrys().Add();
        e->SetNome(nome);
        e->SetKind(kind);
        return e;
    }
    // The settings as a new process reads them from the file they were saved to.
    std::unique_ptr<TSettings> saveAndReload()
    {
        // Save writes the live settings. The fresh TSettings reads that file when SetFileName
        // binds it, so any value that was only changed in memory shows up with its default
        // instead.
        settings.Save();
        auto reread = std::make_unique<TSettings>();
        reread->SetFileName(file);
        return reread;
    }

    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    QString file = dir.filePath(u"Settings.dat"_s);
    TSettings settings;
    TProfileItem* profile = nullptr;
};

// Collects each node's display text in order, so a whole level of the tree compares as one
// QStringList.
QStringList texts(const std::vector<TInfoData>& nodes)
{
    QStringList out;
    for (const TInfoData& n : nodes)
        out << n.Text;
    return out;
}

// Five entries go in. The two RAS ones land under the second root in insertion order, and only the
// phone-number entry lands under the third. Neither the other keTAPI entry nor the keManual one
// stored under ManualStartKey() gets a node.
TEST_F(SettingsCore, TreeHasTheThreeRootsAndOnlyTheEntriesWithANode)
{
    entry(u"Tiscali"_s, keRAS);
    entry(u"0212345"_s, keTAPI);
    entry(u"Avvio manuale"_s, keTAPI);
    entry(ManualStartKey(), keManual);
    entry(u"Libero"_s, keRAS);

    const std::vector<TInfoData> roots = BuildSettingsTree(settings);
    EXPECT_EQ(texts(roots), (QStringList{u"Sistema"_s, u"Connessioni RAS"_s, u"Connessioni non RAS"_s}));
    EXPECT_EQ(texts(roots[1].Children), (QStringList{u"Tiscali"_s, u"Libero"_s}));
    EXPECT_EQ(texts(roots[2].Children), QStringList{u"0212345"_s});
    EXPECT_EQ(roots[2].Children[0].Kind, NodeKind::PhoneEntry);
}

// Maps each node kind to its expected page list. Order matters, because the vector from
// PagesForKind is compared element by element.
TEST(SettingsPagesTest, EachNodeKindShowsItsPages)
{
    using P = SettingsPage;
    const struct {
        NodeKind kind;
        std::vector<SettingsPage> pages;
    } cases[] = {
        {NodeKind::System, {P::SystemGeneral, P::Sms, P::Sounds, P::Messages, P::Applications}},
        {NodeKind::RasRoot, {P::RasGeneral, P::Applications}},
        {NodeKind::RasEntry, {P::EntryGeneral, P::Applications}},
        {NodeKind::PhoneRoot, {P::PhoneGeneral}},
        {NodeKind::PhoneEntry, {P::EntryGeneral}},
    };
    // The kind is streamed as an int so that a failing case names the row that broke.
    for (const auto& c : cases)
        EXPECT_EQ(PagesForKind(c.kind), c.pages) << "node kind " << int(c.kind);
}

// DurationText renders seconds as h:mm:ss with unpadded hours: 5400 s is 1 h 30 min, so it gives
// "1:30:00". DurationSeconds is its inverse, and 86399 is the last second of a day.
TEST(SettingsPagesTest, DurationsAreTimesOfDay)
{
    EXPECT_EQ(DurationText(5400), u"1:30:00"_s);
    EXPECT_EQ(DurationText(0), u"0:00:00"_s);
    EXPECT_EQ(DurationText(86399), u"23:59:59"_s);
    EXPECT_EQ(DurationSeconds(1, 30, 0), 5400);
    EXPECT_EQ(DurationSeconds(23, 59, 59), 86399);
}

// Row 0 shows the pause and row 1 whether the hint is shown. -1 disables both, while 0 still
// counts as shown with a zero pause. 15000 reads as 15 secondi, so the stored pause is in
// milliseconds.
TEST_F(SettingsCore, MessagesRowsFollowTrayHintPause)
{
    const struct {
        qint32 pause;
        const char16_t* time;
        const char16_t* shown;
    } cases[] = {{0, u"0 secondi", u"sì"}, {-1, u"(disabilitato)", u"no"}, {15000, u"15 secondi", u"sì"}};
    for (const auto& c : cases) {
        profile->SetTrayHintPause(c.pause);
        const SettingsRows rows = MessagesRows(*profile);
        EXPECT_EQ(rows[0].Value, QString::fromUtf16(c.time)) << c.pause;
        EXPECT_EQ(rows[1].Value, QString::fromUtf16(c.shown)) << c.pause;
    }
}

// A non-RAS entry gets only the tariff row, which reads "(nessuna)" because the empty TTaxations
// ties no tariff to it. A RAS entry gets six rows. Rows 2 and 3 depend on AutoDisconnect: with it
// on, row 2 shows TimeOutConnection 5400 as 1:30:00, and with it off both rows read
// "(disabilitata)".
TEST_F(SettingsCore, EntryRowsOfADialUpEntryAndOfAnotherOne)
{
    TTaxations taxations;
    TEntryItem* ras = entry(u"Tiscali"_s, keRAS);
    ras->SetTimeOutConnection(5400);
    ras->SetAutoDisconnect(true);
    TEntryItem* phone = entry(u"0212345"_s, keTAPI);

    const SettingsRows phoneRows = EntryRows(*phone, taxations);
    ASSERT_EQ(phoneRows.size(), 1u);
    EXPECT_EQ(phoneRows[0].Caption, u"Tariffa associata"_s);
    EXPECT_EQ(phoneRows[0].Value, u"(nessuna)"_s);

    const SettingsRows rasRows = EntryRows(*ras, taxations);
    ASSERT_EQ(rasRows.size(), 6u);
    EXPECT_EQ(rasRows[2].Value, u"1:30:00"_s);
    ras->SetAutoDisconnect(false);
    EXPECT_EQ(EntryRows(*ras, taxations)[2].Value, u"(disabilitata)"_s);
    EXPECT_EQ(EntryRows(*ras, taxations)[3].Value, u"(disabilitata)"_s);
}

// An empty time server shows as "<nessuno>" in the first system row. The last row shows the
// profile's wait time in seconds.
TEST_F(SettingsCore, SystemRowsShowABlankTimeServerAsNone)
{
    settings.SetTimeServer({});
    EXPECT_EQ(SystemRows(settings, *profile)[0].Value, u"<nessuno>"_s);
    profile->SetTimeWaitApplications(7);
    EXPECT_EQ(SystemRows(settings, *profile).back().Value, u"7 secondi"_s);
}

// Builds a SystemSetup over the fixture's settings and profile and records each hook call as text
// in calls, so tests can check which side effects Store triggered and in what order. The start and
// stop hooks log the device name held in settings at the moment they run, which shows whether
// Store had already written the new name.
class SystemSetupTest : public SettingsCore {
protected:
    // Load takes the device names and phonebook names the dialog would offer. The default lists
    // one device, so a stored "Modem USB" counts as present.
    SystemSetupValues loaded(const QStringList& devices = {u"Modem USB"_s}, const QStringList& phonebook = {})
    {
        return setup.Load(devices, phonebook);
    }

    // Declared in the derived class, so the base fixture's settings and profile already exist when
    // setup binds to them.
    SystemSetup setup{settings, *profile};
    QStringList calls;
    SystemSetupHooks hooks{
        [this] { calls << u"start "_s + settings.DeviceName(); },
        [this] { calls << u"stop "_s + settings.DeviceName(); },
        [this](bool on) { calls << (on ? u"autostart on"_s : u"autostart off"_s); },
    };
};

// A time server that is blank after trimming is reported as a missing required field, with the
// exact CR and CRLF layout of the message.
TEST_F(SystemSetupTest, ValidationTextsAreExact)
{
    SystemSetupValues v = loaded();
    v.TimeServer = u"   "_s;
    EXPECT_EQ(SystemSetup::Validate(v),
              u"I dati non sono corretti!\r\rI seguenti campi sono obbligatori: \r\n- Time server\r\n"_s);
    // A waiting time that is no number is the only fault reported.
    v.WaitText = u"x"_s;
    EXPECT_EQ(SystemSetup::Validate(v), u"I dati non sono corretti!\r\rSpecificare un numero di secondi valido per "
                                        u"il campo Tempo di attesa prima di avviare la connessione\r\n"_s);
    // Once both fields are fixed, Validate returns an empty string, which is the sign that Store
    // may run.
    v.WaitText = u"12"_s;
    v.TimeServer = u"time.inrim.it"_s;
    EXPECT_EQ(SystemSetup::Validate(v), QString());
}

// Store trims the time server. A blank international prefix falls back to "00" rather than keeping
// the stored "0039". Its return value lists the messages of failing steps, which is empty here.
TEST_F(SystemSetupTest, StoredValuesReachTheFile)
{
    settings.SetInternationalPrefix(u"0039"_s);
    SystemSetupValues v = loaded();
    v.TimeServer = u"  time.inrim.it "_s;
    v.InternationalPrefix = u"  "_s;
    v.WaitText = u"15"_s;
    v.AutoHide = true;
    v.WinStart = true;
    v.Device = u"Modem USB"_s;
    EXPECT_TRUE(setup.Store(v, hooks).isEmpty());

    // Reading back through a new TSettings proves each value reached the file, not only the live
    // objects.
    const auto reread = saveAndReload();
    EXPECT_EQ(reread->TimeServer(), u"time.inrim.it"_s);
    EXPECT_EQ(reread->InternationalPrefix(), u"00"_s);
    EXPECT_EQ(reread->DeviceName(), u"Modem USB"_s);
    EXPECT_TRUE(reread->WinStart());
    EXPECT_EQ(reread->Profiles()[0]->TimeWaitApplications(), 15);
    EXPECT_TRUE(reread->Profiles()[0]->AutoHide());
    // The monitor starts once the new name is stored; the autostart entry follows WinStart.
    EXPECT_EQ(calls, (QStringList{u"start Modem USB"_s, u"autostart on"_s}));
}

// Storing the device that settings already hold calls neither start nor stop, so only the
// autostart hook runs. Choosing NoDeviceChoice() stops the monitor, and the stop hook already sees
// "(Nessuno)" in settings, so the name is written before stop runs.
TEST_F(SystemSetupTest, DeviceChoiceStartsOrStopsTheMonitorOnlyWhenChanged)
{
    settings.SetDeviceName(u"Modem USB"_s);
    SystemSetupValues v = loaded();
    EXPECT_EQ(v.Device, u"Modem USB"_s);
    setup.Store(v, hooks);
    EXPECT_EQ(calls, QStringList{u"autostart off"_s});

    calls.clear();
    v.Device = NoDeviceChoice();
    setup.Store(v, hooks);
    EXPECT_EQ(calls.first(), u"stop (Nessuno)"_s);
}

// A stored device missing from the offered list loads as an empty choice and sets DeviceWarning.
// Storing that empty choice keeps the old name instead of clearing it.
TEST_F(SystemSetupTest, AMissingDeviceWarnsAndIsKept)
{
    settings.SetDeviceName(u"Vecchio modem"_s);
    SystemSetupValues v = loaded();
    EXPECT_TRUE(v.Device.isEmpty());
    EXPECT_EQ(setup.DeviceWarning(), u"Il modem Vecchio modem non è stato trovato!\r\r"
                                     u"Controllare le impostazioni per il monitoraggio della connessione"_s);
    setup.Store(v, hooks);
    EXPECT_EQ(settings.DeviceName(), u"Vecchio modem"_s);
}

// A start entry missing from the phonebook loads as "(Nessuna)". When the autostart hook throws
// VestrelError, Store catches it and returns its message instead of letting it escape. The new
// start entry is still saved, and StartEntryChanged reports it.
TEST_F(SystemSetupTest, StartEntryAndAutostartFailure)
{
    profile->SetRasStartEntry(u"Sparita"_s);
    SystemSetupValues v = loaded({}, {u"Tiscali"_s});
    EXPECT_EQ(v.RasStartEntry, u"(Nessuna)"_s);
    v.RasStartEntry = u"Tiscali"_s;
    hooks.SetAutoStart = [](bool) { throw VestrelError(u"Fallita la SetAutoStart"_s); };
    EXPECT_EQ(setup.Store(v, hooks), QStringList{u"Fallita la SetAutoStart"_s});
    EXPECT_TRUE(setup.StartEntryChanged());
    EXPECT_EQ(profile->RasStartEntry(), u"Tiscali"_s);
    // What follows the failing step is stored all the same.
    EXPECT_EQ(settings.InternationalPrefix(), u"00"_s);
}

// Each fault row sets both fields. The last row shows the retry field is checked first, so with
// both bad only "Richiamata su occupato" is named. Retry rejects 100 and a non-number, while the
// dial field rejects an empty text and 101 but, as the valid case below shows, accepts 100.
TEST_F(SettingsCore, EntryDialogsValidateAndStore)
{
    TEntryItem* ras = entry(u"Tiscali"_s, keRAS);
    EntryValues v = LoadEntry(*ras);
    const struct {
        const char16_t* retry;
        const char16_t* dial;
        const char16_t* field;
    } faults[] = {{u"x", u"5", u"Richiamata su occupato"}, {u"100", u"5", u"Richiamata su occupato"},
                  {u"9", u"", u"Tempo per la selezione"}, {u"9", u"101", u"Tempo per la selezione"},
                  {u"x", u"y", u"Richiamata su occupato"}};
    for (const auto& f : faults) {
        v.RetryText = QString::fromUtf16(f.retry);
        v.DialText = QString::fromUtf16(f.dial);
        EXPECT_EQ(ValidateEntry(v), u"I dati non sono corretti \r\rControllare il campo "_s + QString::fromUtf16(f.field));
    }
    // The inner triple is read back as TimeOutConnection 5400 and AskDisconnect false, followed by
    // retry text 30 and dial text 100.
    v = {{true, DurationSeconds(1, 30, 0), false}, u"30"_s, u"100"_s};
    ASSERT_EQ(ValidateEntry(v), QString());
    StoreEntry(*ras, v);
    // StoreRasEntries writes the profile-wide RAS values, read back as the profile's
    // TimeOutConnection 600.
    StoreRasEntries(*profile, {true, 600, false});
    // The dial check for the TAPI values gives the same message as the entry dialog. The false
    // flag is read back as AskRespondingCall.
    TapiValues tapi{false, u"abc"_s};
    EXPECT_EQ(ValidateTapi(tapi), u"I dati non sono corretti \r\rControllare il campo Tempo per la selezione"_s);
    tapi.DialText = u"12"_s;
    StoreTapi(settings, tapi);

    const auto reread = saveAndReload();
    // Entry 0 of the reloaded list is the RAS entry, the only one this test added.
    const TEntryItem* stored = reread->Entrys()[0];
    EXPECT_EQ(stored->TimeOutConnection(), 5400);
    EXPECT_EQ(stored->RetryTime(), 30);
    EXPECT_EQ(stored->DialTime(), 100);
    EXPECT_FALSE(stored->AskDisconnect());
    EXPECT_EQ(reread->Profiles()[0]->TimeOutConnection(), 600);
    EXPECT_EQ(reread->DialTimeTAPI(), 12);
    EXPECT_FALSE(reread->AskRespondingCall());
}

// Adds a plain script, a .desktop launcher and a file that is no launcher in one call. The script
// becomes an item named after its base name, with its folder as working directory. The launcher's
// Exec is split into program path and arguments, and its Path becomes the working directory. The
// bad file adds nothing and yields one failure message. Items go to the RAS entry's list rather
// than the profile's, each with rkConnected.
TEST_F(SettingsCore, TwoFilesAddedAtOnceAndALauncher)
{
    const QString program = dir.filePath(u"posta.sh"_s);
    WriteFile(program, "#!/bin/sh\n");
    const QString launcher = dir.filePath(u"Browser.desktop"_s);
    WriteFile(launcher, "[Desktop Entry]\nType=Application\nName=Browser\nExec=/usr/bin/env --debug %u\nPath=/tmp\n");
    const QString broken = dir.filePath(u"Rotto.desktop"_s);
    WriteFile(broken, "niente\n");
    TEntryItem* ras = entry(u"Tiscali"_s, keRAS);
    // The node holds kind, entry, text and children, the same layout the tree builder fills.
    const TInfoData node{NodeKind::RasEntry, ras, ras->Nome(), {}};

    const AddedApplications added =
        AddApplicationFiles(ApplicationTargetFor(node, *profile), {program, launcher, broken});
    ASSERT_EQ(added.Items.size(), 2u);
    EXPECT_EQ(added.Failures, QStringList{u"Impossibile ricavare le informazioni dal collegamento"_s});
    ASSERT_EQ(ras->Applications().Count(), 2);
    EXPECT_EQ(profile->Applications().Count(), 0);
    const TProcessItem* first = ras->Applications()[0];
    EXPECT_EQ(first->Nome(), u"posta"_s);
    EXPECT_EQ(first->Path(), program);
    EXPECT_EQ(first->WorkingDirectory(), dir.path());
    const TProcessItem* second = ras->Applications()[1];
    EXPECT_EQ(second->Path(), u"/usr/bin/env"_s);
    EXPECT_EQ(second->CommandLine(), u"--debug %u"_s);
    EXPECT_EQ(second->WorkingDirectory(), u"/tmp"_s);
    for (const TProcessItem* item : added.Items)
        EXPECT_EQ(item->RunKind(), rkConnected);
}

// ApplicationsFor picks a list per node. The system node shows every profile application. The RAS
// root shows only the profile's rkConnected ones. A RAS entry shows those followed by its own
// rkConnected items, dropping its rkStartUp item.
TEST_F(SettingsCore, ApplicationsOfEachNode)
{
    const auto add = [](TProcessItems& list, const QString& nome, TRunKind kind) {
        TProcessItem* item = list.Add();
        item->SetNome(nome);
        item->SetRunKind(kind);
    };
    add(profile->Applications(), u"manuale"_s, rkManual);
    add(profile->Applications(), u"connessa"_s, rkConnected);
    TEntryItem* ras = entry(u"Tiscali"_s, keRAS);
    add(ras->Applications(), u"della voce"_s, rkConnected);
    add(ras->Applications(), u"avvio"_s, rkStartUp);
    const auto names = [this](const TInfoData& node) {
        QStringList out;
        for (const TProcessItem* item : ApplicationsFor(node, *profile))
            out << item->Nome();
        return out;
    };
    EXPECT_EQ(names({NodeKind::System, nullptr, {}, {}}), (QStringList{u"manuale"_s, u"connessa"_s}));
    EXPECT_EQ(names({NodeKind::RasRoot, nullptr, {}, {}}), QStringList{u"connessa"_s});
    EXPECT_EQ(names({NodeKind::RasEntry, ras, {}, {}}), (QStringList{u"connessa"_s, u"della voce"_s}));
}

// ValidateApplication requires Path to name an existing file. StoreApplication copies the values
// into the item and marks settings modified. ShowModeIndex maps a CmdShow value to its row in
// ShowModes(), or -1 when no row has it: 6 sits at row 2, and 1 has no row.
TEST_F(SettingsCore, ApplicationDialogChecksThePathAndStores)
{
    TProcessItem* item = profile->Applications().Add();
    ApplicationValues v = LoadApplication(*item);
    v.Path = dir.filePath(u"manca"_s);
    EXPECT_EQ(ValidateApplication(v), u"Impossibile salvare!\rIl percorso specificato non porta a nessun file!"_s);
    // A folder is no file either.
    v.Path = dir.path();
    EXPECT_FALSE(ValidateApplication(v).isEmpty());
    v.Path = u"/bin/sh"_s;
    v.Nome = u"Shell"_s;
    v.CloseKind = ckExit;
    // Looks up the row whose CmdShow is 3 and takes its value back, so a round trip through the
    // table must store 3.
    v.CmdShow = ShowModes()[ShowModeIndex(3)].CmdShow;
    ASSERT_EQ(ValidateApplication(v), QString());
    StoreApplication(*item, v);
    EXPECT_EQ(item->Nome(), u"Shell"_s);
    EXPECT_EQ(item->CloseKind(), ckExit);
    EXPECT_EQ(item->CmdShow(), 3);
    EXPECT_TRUE(settings.Modified());
    EXPECT_EQ(ShowModeIndex(6), 2);
    EXPECT_EQ(ShowModeIndex(1), -1);
}

// DeleteEntryNode takes the name of the entry in use and the phonebook names. An entry matching
// the in-use name is refused, and so is a RAS entry listed in the phonebook. The refused entry
// stays, and a warning is returned. The phone entry below is deleted although its name is in the
// list, so the phonebook check applies to RAS entries only. On deletion Root names the tree root
// to select next.
TEST_F(SettingsCore, DeletingAnEntryIsRefusedWhileInUseOrInThePhonebook)
{
    TEntryItem* ras = entry(u"Tiscali"_s, keRAS);
    TEntryItem* phone = entry(u"0212345"_s, keTAPI);

    EntryDeletionResult r = DeleteEntryNode(settings, *phone, u"0212345"_s, {});
    EXPECT_FALSE(r.Deleted);
    EXPECT_EQ(r.Warning, u"Impossibile eliminare la connessione «0212345» perché in uso!"_s);

    r = DeleteEntryNode(settings, *ras, {}, {u"Tiscali"_s});
    EXPECT_FALSE(r.Deleted);
    EXPECT_EQ(r.Warning, u"Per eliminare la connessione «Tiscali» bisogna cancellarla prima dalla rubrica RAS!"_s);
    EXPECT_EQ(settings.Entrys().Count(), 2);

    // Cleared first, so the later check proves the deletion itself set Modified.
    settings.SetModified(false);
    r = DeleteEntryNode(settings, *phone, u"Tiscali"_s, {u"0212345"_s});
    EXPECT_TRUE(r.Deleted);
    EXPECT_EQ(r.Root, NodeKind::PhoneRoot);
    EXPECT_TRUE(settings.Modified());
    r = DeleteEntryNode(settings, *ras, {}, {});
    EXPECT_TRUE(r.Deleted);
    EXPECT_EQ(r.Root, NodeKind::RasRoot);
    EXPECT_EQ(settings.Entrys().Count(), 0);
}

// SoundRows drops sounds with no description and sorts the rest by text. The built-in set leaves
// nine rows.
TEST(SoundListTest, RowsSortedWithoutTheUndescribedSounds)
{
    TWaveSounds sounds;
    const std::vector<SoundRow> rows = SoundRows(sounds);
    QStringList shown;
    for (const SoundRow& row : rows)
        shown << row.Text;
    EXPECT_EQ(shown.size(), 9);
    EXPECT_EQ(shown.first(), u"Cambio impostazione della tariffa corrente"_s);
    EXPECT_EQ(shown.last(), u"Sms accodato"_s);
    EXPECT_FALSE(shown.contains(QString()));
}

// ToggleSound flips the disabled flag, and the caption follows it. RestoreFactorySounds deletes
// the saved file. A toggle made afterwards does not write the file again when the store is
// destroyed.
TEST(SoundListTest, CommandsChangeTheStoreAndRestoreLeavesNoFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"Waves.dat"_s);
    {
        TWaveSounds sounds;
        sounds.SetFileName(file);
        TWaveItem* sent = sounds.Find(u"MsgSent"_s);
        EXPECT_EQ(ToggleSoundCaption(*sent), u"Disabilita"_s);
        ToggleSound(*sent);
        EXPECT_TRUE(sent->WaveFile().Disabled());
        EXPECT_EQ(ToggleSoundCaption(*sent), u"Abilita"_s);
        // A file that does not exist keeps the sound and records the name.
        const QByteArray before = sent->WaveFile().Data();
        ReplaceSound(*sent, dir.filePath(u"nessuno.wav"_s));
        EXPECT_EQ(sent->WaveFile().Data(), before);
        EXPECT_EQ(sent->WaveFile().FileName(), dir.filePath(u"nessuno.wav"_s));
        sounds.Save();
        ASSERT_TRUE(QFile::exists(file));

        RestoreFactorySounds(sounds);
        EXPECT_FALSE(QFile::exists(file));
        ToggleSound(*sent);
    }
    // Not written again as the store goes; the next start has the built-in set.
    EXPECT_FALSE(QFile::exists(file));
    TWaveSounds next;
    next.SetFileName(file);
    EXPECT_FALSE(next.Find(u"MsgSent"_s)->WaveFile().Disabled());
}

// ToggleAllSounds flips SoundsEnabled and returns the new state. The caption follows that state.
TEST(SoundListTest, AllSoundsFollowTheProfile)
{
    TProfileItem profile;
    profile.SetSoundsEnabled(true);
    EXPECT_EQ(ToggleAllSoundsCaption(profile), u"Disabilita tutti i suoni"_s);
    EXPECT_FALSE(ToggleAllSounds(profile));
    EXPECT_EQ(ToggleAllSoundsCaption(profile), u"Riabilita tutti i suoni"_s);
}

TEST(SystemInfoTextTest, LinesAndUnknownVersions)
{
    // The parts are, in order: program version, system, line device, Qt, NetworkManager, pppd and
    // ModemManager, as the expected text shows.
    SystemInfoParts p{u"5.0.0.700"_s, u"Linux -> MajorVersion: 6"_s, {}, u"6.4.2"_s, u"1.42.4"_s, {}, {}};
    EXPECT_EQ(SystemInfoText(p), u"Vestrel: 5.0.0.700\r\nSistema Operativo: Linux -> MajorVersion: 6\r\n"
                                 u"Monitoraggio TAPI: [disabilitato]\r\nQt: 6.4.2\r\nNetworkManager: 1.42.4\r\n"
                                 u"pppd: ???\r\nModemManager: ???"_s);
    p.LineDevice = u"Modem USB"_s;
    EXPECT_TRUE(SystemInfoText(p).contains(u"\r\nMonitoraggio TAPI: Modem USB\r\n"_s));

    int gathered = 0;
    const auto gather = [&gathered, p] {
        ++gathered;
        return p;
    };
    const QString once = ProcessSystemInfo(gather);
    EXPECT_EQ(ProcessSystemInfo(gather), once);
    EXPECT_EQ(gathered, 1);
}

} // namespace
} // namespace vestrel::testing
