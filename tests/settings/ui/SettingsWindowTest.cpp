/*
 * Drives the real settings window and its dialogs and checks what a user sees: tree and tab pages
 * per node, status text, the sound list, the application list with drops and deletion, entry
 * deletion, gateway commands and the clipboard copy. The fixture points the registry at an ini
 * file in the temporary folder and installs the recording notices and sounds before building the
 * window from a SettingsContext. It undoes these in reverse after destroying the window.
 * Confirmations go through the dialogs recorder: a test reads the last shown text and presets the
 * answer with setNextAnswer before a command that asks. Tests that change the profile or context
 * rebuild the window so it reads the new values.
 */
#include "settings/ui/ApplicationDialog.h"
#include "settings/ui/SettingsDialogs.h"
#include "settings/ui/SettingsWindow.h"

#include "common/Registry.h"
#include "config/EntryItem.h"
#include "monitor/ProcessControl.h"
#include "services/WaveSounds.h"
#include "sms/SmsStores.h"
#include "support/DataModuleFixture.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QListWidget>
#include <QMimeData>
#include <QUrl>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QSplitter>
#include <QTest>
#include <QTimeEdit>
#include <QTreeWidget>

namespace vestrel::testing {
namespace {

using namespace Qt::Literals::StringLiterals;

class SettingsWindowTest : public DataModuleFixture {
protected:
    // Order matters: the registry file and recording instances are set before the window can use
    // them, the entries exist before the tree is built, and the context is filled before
    // TfmImpostazioni is constructed from it.
    SettingsWindowTest()
    {
        SetRegistryFile(dir.filePath(u"Vestrel.ini"_s));
        Notices::setInstance(&notices);
        Sounds::setInstance(&sounds);
        ras = entry(u"Tiscali"_s, keRAS);
        phone = entry(u"0212345"_s, keTAPI);
        entry(u"Avvio manuale"_s, keTAPI);
        context.Settings = &settings;
        context.Taxations = &taxations;
        context.Status = &status();
        context.Sounds = &data->WaveSounds();
        context.Launcher = &data->Launcher();
        // Returns the member at call time, so a test may set phonebook after the window is built
        // and the window sees it.
        context.Phonebook = [this] { return phonebook; };
        context.SystemInfo = [] { return u"Vestrel: 5.0.0.700\r\nQt: 6"_s; };
        window = std::make_unique<TfmImpostazioni>(context);
    }
    // The window goes first, while the recording instances and the registry file are still in
    // place. The rest is undone in reverse of the constructor.
    ~SettingsWindowTest() override
    {
        window.reset();
        Sounds::setInstance(nullptr);
        Notices::setInstance(nullptr);
        SetRegistryFile({});
    }

    // Appends a named entry of the given kind to settings, as in the core tests, so the tree shows
    // it.
    TEntryItem* entry(const QString& nome, TKindEntry kind)
    {
        TEntryItem* e = settings.Entrys().Add();
        e->SetNome(nome);
        e->SetKind(kind);
        return e;
    }
    // Texts of a tree item's direct children, in order.
    QStringList treeTexts(QTreeWidgetItem* parent) const
    {
        QStringList out;
        for (int i = 0; i < parent->childCount(); ++i)
            out << parent->child(i)->text(0);
        return out;
    }

    TEntryItem* ras;
    TEntryItem* phone;
    QStringList phonebook;
    SettingsContext context;
    std::unique_ptr<TfmImpostazioni> window;
};

// Until a node is selected, no page is visible. For each node kind the test checks the visible tab
// titles, the status text, and that the first visible tab is current. A RAS entry's status also
// names its tariff. Selecting the system node sets the tree tooltip to the system info with each
// CRLF turned into a newline.
TEST_F(SettingsWindowTest, EachNodeShowsItsPagesAndStatus)
{
    QTreeWidget* tree = window->Tree();
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(treeTexts(tree->topLevelItem(2)), QStringList{u"0212345"_s});
    EXPECT_TRUE(window->VisiblePages().isEmpty());

    const struct {
        NodeKind kind;
        const TEntryItem* entry;
        QStringList pages;
        QString status;
    } cases[] = {
        {NodeKind::System, nullptr, {u"Generale"_s, u"Sms"_s, u"Suoni"_s, u"Messaggi"_s, u"Applicazioni"_s},
         u"Parametri generali di sistema"_s},
        {NodeKind::RasRoot, nullptr, {u"Generale"_s, u"Applicazioni"_s}, u"Impostazioni generali per tutte le connessioni RAS"_s},
        {NodeKind::RasEntry, ras, {u"Generale"_s, u"Applicazioni"_s},
         u"Impostazioni per la connessione RAS Tiscali - tariffa associata (nessuna)"_s},
        {NodeKind::PhoneRoot, nullptr, {u"Generale"_s}, u"Impostazioni generali per tutte le connessioni telefoniche"_s},
        {NodeKind::PhoneEntry, phone, {u"Generale"_s}, u"Impostazioni per la connessione telefonica 0212345"_s},
    };
    for (const auto& c : cases) {
        window->SelectNode(c.kind, c.entry);
        EXPECT_EQ(window->VisiblePages(), c.pages) << int(c.kind);
        EXPECT_EQ(window->StatusText(), c.status);
        EXPECT_EQ(window->Pages()->tabText(window->Pages()->currentIndex()), c.pages.first());
    }
    window->SelectNode(NodeKind::PhoneEntry, phone);
    // The phone entry's general page holds the single tariff row that EntryRows gives a non-RAS
    // entry.
    EXPECT_EQ(window->Rows(SettingsPage::EntryGeneral).size(), 1u);
    window->SelectNode(NodeKind::System);
    EXPECT_EQ(window->Tree()->toolTip(), u"Vestrel: 5.0.0.700\nQt: 6"_s);
}

// Sounds are enabled before the window is rebuilt, because the list's base color is set from the
// profile. It is white while sounds are on and changes once ToggleAllSounds turns them off. Making
// a row current plays that sound through the recording Sounds instance.
TEST_F(SettingsWindowTest, SoundListSkipsUndescribedSoundsAndFollowsTheProfile)
{
    profile()->SetSoundsEnabled(true);
    window = std::make_unique<TfmImpostazioni>(context);
    window->SelectNode(NodeKind::System);
    QListWidget* list = window->SoundList();
    EXPECT_EQ(list->count(), 9);
    EXPECT_EQ(list->palette().color(QPalette::Base), QColor(Qt::white));
    window->ToggleAllSounds();
    EXPECT_FALSE(profile()->SoundsEnabled());
    EXPECT_EQ(list->palette().color(QPalette::Base), QColor(0xC0, 0xC0, 0xC0));

    list->setCurrentRow(0);
    EXPECT_EQ(sounds.played, QStringList{u"CambioStato"_s});
    window->ToggleSound();
    EXPECT_TRUE(data->WaveSounds().Find(u"CambioStato"_s)->WaveFile().Disabled());
    window->PlaySound();
    // "Riproduci" is off for a disabled sound; the command itself still asks the player, which
    // skips a disabled sound.
    EXPECT_FALSE(window->findChild<QPushButton*>(u"buRiproduci"_s)->isEnabled());
}

// AddApplications adds both scripts to the selected RAS entry with rkConnected and refreshes the
// model, whose column 3 shows the show mode. DeleteApplication asks first. With no answer preset
// the item stays, and only after setNextAnswer(Yes) is the selected row removed from both the
// entry and the model.
TEST_F(SettingsWindowTest, ApplicationsAddedToTheNodesListAndDeletedOnYes)
{
    const QString a = dir.filePath(u"uno.sh"_s);
    const QString b = dir.filePath(u"due.sh"_s);
    WriteFile(a, "#!/bin/sh\n");
    WriteFile(b, "#!/bin/sh\n");
    window->SelectNode(NodeKind::RasEntry, ras);
    window->AddApplications({a, b});
    ASSERT_EQ(ras->Applications().Count(), 2);
    EXPECT_EQ(ras->Applications()[1]->RunKind(), rkConnected);
    EXPECT_EQ(window->ApplicationModel()->rowCount(), 2);
    EXPECT_EQ(window->ApplicationModel()->item(0, 3)->text(), u"Ridotta a icona [MINIMIZE]"_s);

    auto* view = window->findChild<QAbstractItemView*>(u"lvApplicazioni"_s);
    // Selects through the view's selection model the way a click would, since DeleteApplication
    // acts on the selected row.
    view->selectionModel()->select(window->ApplicationModel()->index(0, 0), QItemSelectionModel::ClearAndSelect);
    window->DeleteApplication();
    EXPECT_EQ(dialogs.shown.back().text, u"Elimina l'applicazione «uno»?"_s);
    EXPECT_EQ(ras->Applications().Count(), 2);
    dialogs.setNextAnswer(DialogAnswer::Yes);
    window->DeleteApplication();
    ASSERT_EQ(ras->Applications().Count(), 1);
    EXPECT_EQ(ras->Applications()[0]->Nome(), u"due"_s);
    EXPECT_EQ(window->ApplicationModel()->rowCount(), 1);
}

// Drops a local file and a web URL on the list's viewport. The drag is accepted, but only the
// local file is added. It goes to the profile because the system node is selected.
TEST_F(SettingsWindowTest, FilesDroppedOnTheApplicationList)
{
    const QString a = dir.filePath(u"uno.sh"_s);
    WriteFile(a, "#!/bin/sh\n");
    window->SelectNode(NodeKind::System);
    auto* view = window->findChild<QAbstractItemView*>(u"lvApplicazioni"_s);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(a), QUrl(u"https://example.org/x"_s)});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // Sent to the viewport, since a Qt item view receives drag and drop events there.
    QApplication::sendEvent(view->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &drop);
    ASSERT_EQ(profile()->Applications().Count(), 1);
    EXPECT_EQ(profile()->Applications()[0]->Path(), a);
    EXPECT_EQ(window->ApplicationModel()->rowCount(), 1);
}

// The phone entry's name is set as in use on status, and the RAS entry is listed in the phonebook,
// so both deletions are refused with a warning dialog. Clearing the in-use name lets the phone
// entry go. The window then selects the phone root, and the tree drops that entry's node.
TEST_F(SettingsWindowTest, DeletingEntriesFromTheTree)
{
    phonebook = {u"Tiscali"_s};
    status().SetEntryName(u"0212345"_s);
    window->SelectNode(NodeKind::PhoneEntry, phone);
    window->DeleteEntry();
    EXPECT_EQ(dialogs.shown.back().text, u"Impossibile eliminare la connessione «0212345» perché in uso!"_s);
    window->SelectNode(NodeKind::RasEntry, ras);
    window->DeleteEntry();
    EXPECT_EQ(dialogs.shown.back().text, u"Per eliminare la connessione «Tiscali» bisogna cancellarla prima dalla rubrica RAS!"_s);

    status().SetEntryName({});
    window->SelectNode(NodeKind::PhoneEntry, phone);
    window->DeleteEntry();
    EXPECT_EQ(settings.Entrys().IndexOfName(u"0212345"_s), -1);
    EXPECT_EQ(window->CurrentNode()->Kind, NodeKind::PhoneRoot);
    EXPECT_EQ(window->Tree()->topLevelItem(2)->childCount(), 0);
}

// The tree starts 177 pixels wide. Once the window is shown, QTRY_VERIFY waits for the splitter to
// apply that width. Escape closes the window, and a new window built from the same context starts
// with the 240 the splitter was given. So the width is stored when the window closes and read back
// when a window is built.
TEST_F(SettingsWindowTest, TreeWidthRememberedAndEscapeCloses)
{
    EXPECT_EQ(window->TreeWidth(), 177);
    window->show();
    QTRY_VERIFY(window->TreeWidth() == 177 && static_cast<QSplitter*>(window->centralWidget())->sizes().value(0) == 177);
    auto* splitter = static_cast<QSplitter*>(window->centralWidget());
    splitter->setSizes({240, 400});
    QTest::keyClick(window.get(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    window = std::make_unique<TfmImpostazioni>(context);
    EXPECT_EQ(window->TreeWidth(), 240);
}

// The clipboard gets the system info text unchanged. The confirmation quotes it between CR pairs.
TEST_F(SettingsWindowTest, CopySystemInfoToTheClipboard)
{
    window->CopySystemInfo();
    EXPECT_EQ(QApplication::clipboard()->text(), u"Vestrel: 5.0.0.700\r\nQt: 6"_s);
    EXPECT_EQ(dialogs.shown.back().text,
              u"Le informazioni di sistema rilevate da Vestrel\r\rVestrel: 5.0.0.700\r\nQt: 6\r\r"
              u"sono state copiate negli appunti!\r[praticamente con CTRL+V le copi dove ti pare]"_s);
}

// On the system node, PressStart plays EndConnection and shows a comparison balloon with the fixed
// message.
TEST_F(SettingsWindowTest, MessagesStartPlaysAndShowsTheComparisonNote)
{
    window->SelectNode(NodeKind::System);
    window->PressStart();
    EXPECT_EQ(sounds.played, QStringList{u"EndConnection"_s});
    ASSERT_FALSE(notices.shown.empty());
    EXPECT_EQ(notices.shown.back().balloon, Balloon::Comparison);
    EXPECT_EQ(notices.shown.back().text, u"Bene! Hai scelto la tariffa più conveniente! ;)"_s);
}

// For a non-RAS entry the dialog disables Interrompi, Durata and the retry field, and keeps the
// dial field. For the RAS entry Durata loads 5400 seconds as 1:30:00, and unchecking Interrompi
// disables Chiedi. accept stores only valid values: an empty dial leaves the dialog rejected and
// the entry untouched, while with "7" it stores 2:00:00 as 7200 seconds.
TEST_F(SettingsWindowTest, EntryDialogKeepsItsFieldsForTheEntryKind)
{
    TfmDialogRasEntryGenerale other(*phone);
    EXPECT_FALSE(other.Controls().Interrompi->isEnabled());
    EXPECT_FALSE(other.Controls().Durata->isEnabled());
    EXPECT_FALSE(other.Retry()->isEnabled());
    EXPECT_TRUE(other.Dial()->isEnabled());

    ras->SetTimeOutConnection(5400);
    ras->SetAutoDisconnect(true);
    TfmDialogRasEntryGenerale dialog(*ras);
    EXPECT_EQ(dialog.Controls().Durata->time(), QTime(1, 30, 0));
    dialog.Controls().Interrompi->setChecked(false);
    EXPECT_FALSE(dialog.Controls().Chiedi->isEnabled());
    dialog.Controls().Interrompi->setChecked(true);
    dialog.Controls().Durata->setTime(QTime(2, 0, 0));
    dialog.Dial()->setText({});
    dialog.accept();
    EXPECT_EQ(dialogs.shown.back().text, u"I dati non sono corretti \r\rControllare il campo Tempo per la selezione"_s);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(ras->TimeOutConnection(), 5400);
    dialog.Dial()->setText(u"7"_s);
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(ras->TimeOutConnection(), 7200);
    EXPECT_EQ(ras->DialTime(), 7);
}

// A blank time server blocks accept with the exact validation message. A filled one is stored, and
// an empty international prefix is saved as "00".
TEST_F(SettingsWindowTest, SystemDialogRefusesABlankTimeServerAndStoresThePrefix)
{
    settings.SetTimeServer(u"time.inrim.it"_s);
    TfmDialogSetupGenerale dialog(settings, *profile(), {}, {}, {});
    dialog.findChild<QComboBox*>(u"cbTimeServer"_s)->setCurrentText({});
    dialog.accept();
    EXPECT_EQ(dialogs.shown.back().text,
              u"I dati non sono corretti!\r\rI seguenti campi sono obbligatori: \r\n- Time server\r\n"_s);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    dialog.findChild<QComboBox*>(u"cbTimeServer"_s)->setCurrentText(u"pool.ntp.org"_s);
    dialog.findChild<QLineEdit*>(u"edInternationalPrefix"_s)->setText({});
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(settings.TimeServer(), u"pool.ntp.org"_s);
    EXPECT_EQ(settings.InternationalPrefix(), u"00"_s);
}

// With the second argument false, cbRunKind is disabled. The title and link follow the name field
// as it is edited, and the link tooltip adds the path and the show mode. Row 1 of cbRunKind stores
// rkManual, and row 1 of cbModalita stores CmdShow 3.
TEST_F(SettingsWindowTest, ApplicationDialogRunKindOnlyFromTheSystemNode)
{
    TProcessItem* item = profile()->Applications().Add();
    item->SetNome(u"Posta"_s);
    item->SetPath(u"/bin/sh"_s);
    TfmDialogApplication fromEntry(*item, false, {}, {});
    EXPECT_FALSE(fromEntry.findChild<QComboBox*>(u"cbRunKind"_s)->isEnabled());
    EXPECT_EQ(fromEntry.windowTitle(), u"Proprietà - Posta"_s);
    EXPECT_EQ(fromEntry.findChild<QComboBox*>(u"cbModalita"_s)->currentText(), u"Ridotta a icona"_s);

    TfmDialogApplication dialog(*item, true, {}, {});
    dialog.findChild<QLineEdit*>(u"edNome"_s)->setText(u"Terminale"_s);
    EXPECT_EQ(dialog.Link()->text(), u"Terminale"_s);
    EXPECT_EQ(dialog.Link()->toolTip(), u"Lancia l'applicazione Terminale\n/bin/sh\n[Ridotta a icona]"_s);
    dialog.findChild<QComboBox*>(u"cbRunKind"_s)->setCurrentIndex(1);
    dialog.findChild<QComboBox*>(u"cbModalita"_s)->setCurrentIndex(1);
    dialog.accept();
    EXPECT_EQ(item->Nome(), u"Terminale"_s);
    EXPECT_EQ(item->RunKind(), rkManual);
    EXPECT_EQ(item->CmdShow(), 3);
}

// Builds an SmsStores with two gateways, plus hooks for editing and for closing SMS windows, then
// rebuilds the window so it uses them. EditGateway passes the current row and AddGateway passes
// -1. DeleteGateway asks and removes on Yes. RestoreGateways is refused while any message is
// ssToSend. Once none is, it asks, closes the SMS windows once and empties the list.
TEST_F(SettingsWindowTest, GatewayListCommands)
{
    SmsStores sms(&settings);
    const auto add = [&sms](const QString& nome, const QString& host) {
        TGateWayItem* g = sms.GateWays().GateWays().Add();
        g->SetNome(nome);
        g->SetHostAddress(host);
        g->SetDescrizione(u"  Gratis "_s);
        g->SetMaxLength(160);
    };
    add(u"Primo"_s, u"sms.example.it"_s);
    add(u"Secondo"_s, u"altro.example.it"_s);
    std::vector<int> edited;
    int closed = 0;
    context.Sms = &sms;
    context.EditGateway = [&edited](int index, QWidget*) {
        edited.push_back(index);
        return true;
    };
    context.CloseSmsWindows = [&closed] { ++closed; };
    window = std::make_unique<TfmImpostazioni>(context);
    window->SelectNode(NodeKind::System);
    QTreeWidget* list = window->GatewayList();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->topLevelItem(1)->text(1), u"altro.example.it"_s);
    EXPECT_EQ(list->topLevelItem(1)->text(2), u"160"_s);

    list->setCurrentItem(list->topLevelItem(1));
    // The tooltip joins name and host, then puts the description on its own line with its leading
    // spaces kept and the trailing one dropped.
    EXPECT_EQ(list->toolTip(), u"Secondo - altro.example.it\n  Gratis"_s);
    window->EditGateway();
    window->AddGateway();
    EXPECT_EQ(edited, (std::vector<int>{1, -1}));

    list->setCurrentItem(list->topLevelItem(0));
    dialogs.setNextAnswer(DialogAnswer::Yes);
    window->DeleteGateway();
    EXPECT_EQ(dialogs.shown.back().text, u"Elimina il gateway sms «Primo»?"_s);
    ASSERT_EQ(sms.GateWays().GateWays().Count(), 1);
    EXPECT_EQ(list->topLevelItemCount(), 1);

    sms.Sms().SmsMsg().Add()->SetK(ssToSend);
    window->RestoreGateways();
    EXPECT_EQ(dialogs.shown.back().text, u"Per ripristinare le impostazioni predefinite non devono esserci sms in uscita!"_s);
    EXPECT_EQ(sms.GateWays().GateWays().Count(), 1);
    sms.Sms().SmsMsg()[0]->SetK(ssSent);
    dialogs.setNextAnswer(DialogAnswer::Yes);
    window->RestoreGateways();
    EXPECT_EQ(dialogs.shown.back().text, u"Ripristina le impostazioni predefinite per i gataway sms?"_s);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(sms.GateWays().GateWays().Count(), 0);
    EXPECT_EQ(list->topLevelItemCount(), 0);
    // Destroyed here while sms is still alive, because the context points at this local SmsStores.
    window.reset();
}

// Pictures of every page and dialog for a person to look at: run with VESTREL_SCREENSHOTS=DIR.
TEST_F(SettingsWindowTest, Screenshots)
{
    // Skipped unless the variable names a folder. Otherwise every visible tab of each node, and
    // each dialog, is saved as a PNG named after the node and the tab index.
    const QString folder = qEnvironmentVariable("VESTREL_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "VESTREL_SCREENSHOTS not set";
    QDir().mkpath(folder);
    TProcessItem* app = profile()->Applications().Add();
    app->SetNome(u"Terminale"_s);
    app->SetPath(u"/bin/sh"_s);
    window->show();
    const auto shoot = [&](QWidget* w, const QString& name) {
        // Runs pending events so layout and painting finish before the grab.
        QApplication::processEvents();
        w->grab().save(folder + u'/' + name + u".png"_s);
    };
    const struct {
        NodeKind kind;
        const TEntryItem* entry;
        const char16_t* name;
    } nodes[] = {{NodeKind::System, nullptr, u"sistema"}, {NodeKind::RasRoot, nullptr, u"ras"},
                 {NodeKind::RasEntry, ras, u"ras-voce"}, {NodeKind::PhoneRoot, nullptr, u"telefono"},
                 {NodeKind::PhoneEntry, phone, u"telefono-voce"}};
    for (const auto& n : nodes) {
        window->SelectNode(n.kind, n.entry);
        for (int i = 0; i < window->Pages()->count(); ++i) {
            // Tabs hidden for the selected node are not shot.
            if (!window->Pages()->isTabVisible(i))
                continue;
            window->Pages()->setCurrentIndex(i);
            shoot(window.get(), QString::fromUtf16(n.name) + u'-' + QString::number(i));
        }
    }
    TfmDialogSetupGenerale system(settings, *profile(), {u"Modem USB"_s}, {u"Tiscali"_s}, {});
    system.show();
    shoot(&system, u"dialogo-sistema"_s);
    TfmDialogRasEntriesGenerale all(*profile());
    all.show();
    shoot(&all, u"dialogo-connessioni"_s);
    TfmDialogRasEntryGenerale one(*ras);
    one.show();
    shoot(&one, u"dialogo-connessione"_s);
    TfmDialogRasEntryGenerale other(*phone);
    other.show();
    shoot(&other, u"dialogo-connessione-telefono"_s);
    TfmDialogTapiEntriesGenerale tapi(settings);
    tapi.show();
    shoot(&tapi, u"dialogo-tapi"_s);
    TfmDialogApplication application(*app, true, {}, {});
    application.show();
    shoot(&application, u"dialogo-applicazione"_s);
}

} // namespace
} // namespace vestrel::testing
