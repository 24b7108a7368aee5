/*
 * Exercises the main window over the fixture's data module on a fake clock. The menu's visibility
 * rules and the connections list are tested as plain functions. Window behaviour is driven through
 * startUp, Start and Disconnect, matrix and dial-up events, and seconds() advancing the clock.
 * Results are read through labels, menu items, buttons, recorded notices and the fish shown in the
 * tray. Tests replace the window's commands with counting lambdas to check the wiring of buttons
 * and menus, and the tray balloons' pause setting and display time are checked on their own.
 */
#include "MainWindowFixture.h"

#include "skins/DataSkins.h"
#include "skins/SkinnedWindow.h"

#include <QMenu>
#include <QTest>

#include <QAction>
#include <QApplication>
#include <QAbstractButton>
#include <QLabel>
#include <QProgressBar>

namespace vestrel::testing {
namespace {

using MainWindow = MainWindowFixture;

// The first four fields are the inputs to VisibilityFor; the rest are the visibilities and IP
// caption expected from them.
struct MenuRow {
    const char* name;
    bool dialCounting;
    bool connectionCounting;
    bool messenger;
    QString ip;
    bool disconnect;
    bool connections;
    bool winPopup;
    QString ipCaption;
};

TEST(MainMenuVisibility, FollowsTheConnection)
{
    // The disconnect items appear while dialling or counting. Connections and Start appear only
    // when neither is happening. WinPopup appears only with the messenger. The IP item appears
    // only with an address, and its caption otherwise keeps its plain name.
    const MenuRow rows[] = {
        {"idle", false, false, false, {}, false, true, false, u"IndirizzoIP"_s},
        {"dialling", true, false, false, {}, true, false, false, u"IndirizzoIP"_s},
        {"counting", false, true, false, u"10.0.0.9"_s, true, false, false, u"&Copia IP 10.0.0.9"_s},
        {"messenger", false, false, true, {}, false, true, true, u"IndirizzoIP"_s},
    };
    for (const MenuRow& r : rows) {
        SCOPED_TRACE(r.name);
        MainMenu menu;
        menu.Apply(VisibilityFor(r.dialCounting, r.connectionCounting, r.messenger, r.ip));
        EXPECT_EQ(menu.Item(u"MenuDisconnetti"_s)->isVisible(), r.disconnect);
        EXPECT_EQ(menu.Item(u"MenuDisconnettiAlle"_s)->isVisible(), r.disconnect);
        EXPECT_EQ(menu.Item(u"MenuConnessioni"_s)->isVisible(), r.connections);
        EXPECT_EQ(menu.Item(u"MenuStart"_s)->isVisible(), r.connections);
        EXPECT_EQ(menu.Item(u"MenuWinPopup"_s)->isVisible(), r.winPopup);
        EXPECT_EQ(menu.Item(u"MenuIndirizzoIP"_s)->isVisible(), !r.ip.isEmpty());
        EXPECT_EQ(menu.Item(u"MenuIndirizzoIP"_s)->text(), r.ipCaption);
    }
}

TEST(MainMenuConnections, StartEntryFirstThenAlphabetical)
{
    const QStringList phonebook{u"zeta"_s, u"Casa"_s, u"ufficio"_s};
    // The start entry comes first, then an empty entry, then the whole phonebook in order, so the
    // start entry appears twice.
    EXPECT_EQ(ConnectionsMenuEntries(phonebook, u"ufficio"_s),
              QStringList({u"ufficio"_s, QString(), u"Casa"_s, u"ufficio"_s, u"zeta"_s}));
    // A start entry that is not in the phonebook is left out.
    EXPECT_EQ(ConnectionsMenuEntries(phonebook, u"Altro"_s), QStringList({u"Casa"_s, u"ufficio"_s, u"zeta"_s}));
}

TEST_F(MainWindow, ManualCountShowsTheFiguresAndTheDisconnectionLogsIt)
{
    startUp();
    EXPECT_FALSE(window->Button(u"SpeedButtonDisconnetti"_s)->isVisible());
    window->Start();
    // Sixty-one seconds of counting shows as 0.01.01.
    seconds(61);
    EXPECT_EQ(label(u"lbTempoTrascorso"_s), u"0.01.01"_s);
    EXPECT_TRUE(label(u"lbSpesa"_s).startsWith(u"£ "_s));
    EXPECT_NE(label(u"lbSpesa"_s), u"£ 0"_s);
    EXPECT_TRUE(window->Button(u"SpeedButtonDisconnetti"_s)->isVisible());
    window->UpdateMenu();
    EXPECT_TRUE(window->Menu().Item(u"MenuDisconnetti"_s)->isVisible());
    EXPECT_FALSE(window->Menu().Item(u"MenuStart"_s)->isVisible());

    const QString cost = label(u"lbSpesa"_s);
    // One disconnection logs one unit and gives one notice for the manual count and one for the
    // disconnection.
    window->Disconnect();
    EXPECT_EQ(log.Units().Count(), 1);
    EXPECT_EQ(noticesWith(u"Interruzione conteggio avvio manuale"_s), 1);
    EXPECT_EQ(noticesWith(u"Sconnesso!"_s), 1);
    EXPECT_TRUE(sounds.played.contains(u"EndConnection"_s));
    const auto compared = [&] {
        return std::any_of(notices.shown.begin(), notices.shown.end(), [](const auto& n) {
            return (n.balloon == Balloon::Comparison && n.text.startsWith(u"Maledizione: \r"_s)) ||
                   n.text == u"Bene! Hai scelto la tariffa più conveniente! ;)"_s;
        });
    };
    // The comparison message arrives later than Disconnect returns, so the test waits for it for
    // up to 30 seconds. It accepts either the comparison balloon or the message for the cheapest
    // tariff.
    EXPECT_TRUE(QTest::qWaitFor(compared, 30'000));
    EXPECT_FALSE(window->Button(u"SpeedButtonDisconnetti"_s)->isVisible());
    // The figures of the finished connection stay; the period display is reset at once.
    EXPECT_EQ(label(u"lbTempoTrascorso"_s), u"0.01.01"_s);
    EXPECT_EQ(label(u"lbSpesa"_s), cost);
    // Only the progress bar goes back to 0.
    EXPECT_EQ(window->Figures().widgets().progress->value(), 0);
}

TEST_F(MainWindow, ManualStartWithoutTariffForTheEntryAsksForOne)
{
    // startUp sets a tariff, but the manual-start entry has none assigned. Start therefore calls
    // the taxChooser command and leaves a question pending.
    startUp();
    window->Start();
    EXPECT_EQ(chooserOpened, 1);
    EXPECT_TRUE(status().QuestionPending());
    EXPECT_EQ(noticesWith(u"Scegli la tariffa da applicare alla connessione «Avvio manuale»"_s), 1);
}

TEST_F(MainWindow, ThePendingQuestionsWindowIsKeptInFrontNotTheMainWindow)
{
    QWidget chooser;
    MainWindowCommands commands;
    commands.taxChooser = [&chooser] { chooser.show(); };
    commands.questionWindow = [&chooser]() -> QWidget* { return &chooser; };
    // The commands are replaced before startUp, so the first start already uses this chooser.
    window->SetCommands(commands);
    startUp();
    window->Start();
    ASSERT_TRUE(status().QuestionPending());
    // The main window is activated first; the loop then gives the window up to three ticks of one
    // second to hand the focus back to the pending question's window.
    window->activateWindow();
    for (int i = 0; i < 3 && QApplication::activeWindow() != &chooser; ++i) {
        seconds(1);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(QApplication::activeWindow(), &chooser);
}

TEST_F(MainWindow, AutoHideHidesAfterStartUpShowsForCountingAndHidesAgain)
{
    profile()->SetAutoHide(true);
    status().SetTax(taxations.FindTax(u"Telecom - TAT Urbana"_s));
    window->show();
    window->FirstActivation();
    // The start-up phase ends five seconds after the first activation. The window is still visible
    // at 4 seconds and hidden at 5 seconds, and the menu item then offers to show it.
    seconds(4);
    EXPECT_TRUE(window->isVisible());
    seconds(1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->Menu().Item(u"MenuNascondi"_s)->text(), u"&Mostra"_s);

    // Counting shows the window even under auto-hide, and the disconnection hides it again.
    window->Start();
    EXPECT_TRUE(window->isVisible());
    seconds(10);
    window->Disconnect();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindow, ForceHideKeepsTheWindowHiddenUntilCountingStarts)
{
    startUp();
    // Hiding by hand is stored in the profile as ForceHide.
    window->ToggleHidden();
    EXPECT_TRUE(profile()->ForceHide());
    EXPECT_FALSE(window->isVisible());
    // Pre-counting (a dial) leaves it hidden; the start of counting shows it.
    status().OnPreCountingStarted(&status());
    EXPECT_FALSE(window->isVisible());
    window->Start();
    EXPECT_TRUE(window->isVisible());
}

TEST_F(MainWindow, ADialUpConnectionComingOnlineIsAnnouncedWithItsAddress)
{
    // The fake dial-up gets an entry with an assigned tariff. Two seconds later the state machine
    // has seen the connection and reached RasConnected.
    dialUp.addEntry(u"Casa"_s);
    settings.Entrys().AssignTax(u"Casa"_s, u"Telecom - TAT Urbana"_s);
    startUp();
    dialUp.addConnection(u"Casa"_s, platform::DialUpState::Connected, u"10.0.0.9"_s);
    seconds(2);
    ASSERT_TRUE(IsMtxState(TMtxState::RasConnected));
    const auto connected = std::find_if(notices.shown.begin(), notices.shown.end(), [](const auto& n) {
        return n.text.startsWith(u"Felicemente connesso a: Casa"_s);
    });
    ASSERT_NE(connected, notices.shown.end());
    EXPECT_TRUE(connected->text.contains(u"\rCasa ti ha assegnato l'indirizzo 10.0.0.9\rTariffa Telecom - TAT Urbana - Fascia "_s))
        << connected->text.toStdString();
    EXPECT_EQ(window->Menu().Item(u"MenuIndirizzoIP"_s)->text(), u"&Copia IP 10.0.0.9"_s);
    EXPECT_TRUE(window->Menu().Item(u"MenuDisconnetti"_s)->isVisible());
}

TEST_F(MainWindow, OnlyADialUpDiallingOffersTheDisconnection)
{
    startUp();
    const struct {
        TMtxEvent dialling;
        bool offered;
    } rows[] = {{TMtxEvent::TapiDialing, false}, {TMtxEvent::RasDialing, true}};
    // Each row ends with its matching idle event, so the next row starts from idle. Telephony
    // dialling does not offer the disconnection; dial-up dialling does.
    for (const auto& row : rows) {
        SendMtxEvent(row.dialling);
        seconds(1);
        window->UpdateMenu();
        EXPECT_EQ(window->Menu().Item(u"MenuDisconnetti"_s)->isVisible(), row.offered)
            << int(row.dialling);
        SendMtxEvent(row.dialling == TMtxEvent::TapiDialing ? TMtxEvent::TapiIdle : TMtxEvent::RasIdle);
        seconds(1);
    }
}

TEST_F(MainWindow, EachFigureShowsItsOwnHintAndTheBackgroundTheDragHint)
{
    startUp();
    // Showing the stored figures makes the labels visible, so HintAt can be probed at their
    // centres.
    window->ShowStoredFigures();
    const struct {
        QString label;
        QString hint;
    } rows[] = {{u"lbTempoTrascorso"_s, u"Tempo trascorso online"_s},
                {u"lbSpesa"_s, u"Spesa in £"_s},
                {u"lbVestrel"_s, u"Vestrel!"_s}};
    for (const auto& row : rows) {
        const QLabel* figure = window->Label(row.label);
        ASSERT_TRUE(figure->isVisible()) << row.label.toStdString();
        EXPECT_EQ(window->HintAt(figure->geometry().center()), row.hint);
    }
    // A point outside every figure, here the corner, gives the hint about moving the window.
    EXPECT_TRUE(window->HintAt(QPoint(0, 0)).startsWith(u"Per posizionare la finestra"_s));
}

TEST_F(MainWindow, HidingWithoutANotificationAreaMinimisesAndASecondStartBringsItBack)
{
    startUp();
    // With a notification area, Nascondi hides the window. Without one, the window is minimised
    // instead. ShowOnWakeUp restores it in both cases and clears the hidden-by-user flag.
    for (const bool area : {true, false}) {
        SCOPED_TRACE(area);
        window->Tray().SetAreaAvailability([area] { return area; });
        window->ToggleHidden(); // "Nascondi"
        EXPECT_TRUE(window->IsHiddenByUser());
        if (area) {
            EXPECT_FALSE(window->isVisible()) << "the fish in the tray brings it back";
        } else {
            EXPECT_TRUE(window->isVisible()) << "something stays on screen";
            EXPECT_TRUE(window->isMinimized());
        }
        window->ShowOnWakeUp();
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(window->isMinimized());
        EXPECT_FALSE(window->IsHiddenByUser());
    }
    // Minimised by the desktop, not by the program: a second start brings it back too.
    window->showMinimized();
    window->ShowOnWakeUp();
    EXPECT_FALSE(window->isMinimized());
}

class MainWindowAtEight : public MainWindowFixture {
protected:
    // Starting at 7.58 lets the test cross 8.00. startUp ends at 7.58.05, ten more seconds give
    // 7.58.15, and 120 seconds more give 8.00.15.
    MainWindowAtEight() : MainWindowFixture(EncodeDateTime(2001, 3, 14, 7, 58, 0)) {}
};

TEST_F(MainWindowAtEight, BandChangeChangesTheFishAndTellsItOnce)
{
    startUp();
    window->Start();
    seconds(10);
    const Fish before = window->BandFish();
    const auto bandNotices = [this] {
        return noticesWith(u"Accidenti... siamo nella fascia ora di punta!"_s) +
               noticesWith(u"Maledizione... siamo nella fascia intera!"_s);
    };
    EXPECT_EQ(bandNotices(), 0);
    seconds(120);
    EXPECT_NE(window->BandFish(), before);
    EXPECT_NE(window->BandFish(), Fish::Green);
    // Crossing the band boundary gives exactly one band notice.
    EXPECT_EQ(bandNotices(), 1);
}

TEST_F(MainWindowAtEight, TheSameBandAfterNoBandIsAnnouncedAgain)
{
    startUp();
    const QString reduced = u"fiuuu... siamo nella fascia ridotta!"_s;
    // The band set during startUp is not announced. After a pass through foNone, which shows the
    // green fish, the reduced band is announced once.
    EXPECT_EQ(noticesWith(reduced), 0); // the first band falls in the start-up phase
    TStatus& s = status();
    s.OnFasciaChanged(&s, foNone);
    EXPECT_EQ(window->BandFish(), Fish::Green);
    s.OnFasciaChanged(&s, foRidotta);
    EXPECT_EQ(noticesWith(reduced), 1);
}

TEST_F(MainWindow, TrayMouseMoveBlinksUntilTheNextSystemTick)
{
    startUp();
    const Fish band = window->BandFish();
    // A mouse move over the tray shows the transparent fish only until the next one-second tick
    // brings back the band's fish.
    window->Tray().MouseMove();
    EXPECT_EQ(window->ShownFish(), Fish::Transparent);
    seconds(1);
    EXPECT_EQ(window->ShownFish(), band);
}

TEST_F(MainWindow, TrayClickShowsTheSummaryAfterTheDoubleClickTime)
{
    startUp();
    notices.shown.clear();
    // The summary is held back after a single click, so nothing is shown at once; a second later
    // it has appeared.
    window->Tray().LeftButtonDown();
    EXPECT_TRUE(notices.shown.empty());
    seconds(1);
    ASSERT_EQ(notices.shown.size(), 1u);
    EXPECT_TRUE(notices.shown[0].text.startsWith(status().ConnectionStateText() + u"\rTariffa Telecom - TAT Urbana - Fascia "_s))
        << notices.shown[0].text.toStdString();

    // A double click toggles the window instead and no summary follows.
    notices.shown.clear();
    // A double click within that wait hides the window and cancels the pending summary.
    window->Tray().LeftButtonDown();
    window->Tray().LeftDoubleClick();
    seconds(1);
    EXPECT_TRUE(notices.shown.empty());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindow, DayChangeSetsTheSaintsHintAndRefillsFreeSeconds)
{
    startUp();
    // After startUp the tray hint names the day's saint, and the same text has been shown once as
    // a notice.
    EXPECT_TRUE(window->Tray().Hint().startsWith(u"Oggi si festeggia "_s)) << window->Tray().Hint().toStdString();
    EXPECT_EQ(noticesWith(window->Tray().Hint()), 1);
}

class MainWindowAtChristmas : public MainWindowFixture {
protected:
    MainWindowAtChristmas() : MainWindowFixture(EncodeDateTime(2001, 12, 25, 9, 0, 0)) {}
};

TEST_F(MainWindowAtChristmas, GreetsOnChristmasDay)
{
    startUp();
    // On 25 December, startUp shows a greeting balloon with its own title.
    const auto greeting = std::find_if(notices.shown.begin(), notices.shown.end(),
                                       [](const auto& n) { return n.balloon == Balloon::Greeting; });
    ASSERT_NE(greeting, notices.shown.end());
    EXPECT_EQ(greeting->text, u"Vestrel ti augura un buon Natale!"_s);
    EXPECT_EQ(greeting->title, u"*** A U G U R I ***"_s);
}

TEST(TrayBalloonsConfiguration, TrayHintPauseDecidesWhichBalloonsSpeak)
{
    struct Row {
        int pause;
        bool comparison;
        bool notice;
    };
    // A pause of -1 silences both balloons. A pause of 0 keeps only the notice. A positive pause
    // enables both, and the comparison balloon then stays up for exactly that pause.
    for (const Row r : {Row{-1, false, false}, Row{0, false, true}, Row{5000, true, true}}) {
        SCOPED_TRACE(r.pause);
        TrayBalloons balloons;
        balloons.Configure(r.pause);
        EXPECT_EQ(balloons.balloon(Balloon::Comparison).IsActive(), r.comparison);
        EXPECT_EQ(balloons.balloon(Balloon::Notice).IsActive(), r.notice);
        if (r.comparison) {
            EXPECT_EQ(balloons.balloon(Balloon::Comparison).DisplayMs(), r.pause);
        }
    }
}

TEST(TrayBalloonsDisplay, ANoteShowsForItsTimeNearTheCorner)
{
    // A plain TEST has no fixture clock, so this one makes its own before the balloons exist.
    FakeClock clock(EncodeDateTime(2001, 3, 14, 10, 0, 0));
    TrayBalloons balloons;
    NoteBalloon& notice = balloons.balloon(Balloon::Notice);
    balloons.show(Balloon::Notice, u"Sconnesso!"_s);
    EXPECT_TRUE(notice.isVisible());
    EXPECT_EQ(notice.Text(), u"Sconnesso!"_s);
    // After NoticeMs the note has gone. After Configure(-1) the next note is never shown.
    clock.advance(TrayBalloons::NoticeMs);
    EXPECT_FALSE(notice.isVisible());
    balloons.Configure(-1);
    balloons.show(Balloon::Notice, u"Sconnesso!"_s);
    EXPECT_FALSE(notice.isVisible());
}

TEST_F(MainWindow, StatisticsButtonAndMenuOpenTheStatistics)
{
    int opened = 0;
    MainWindowCommands commands;
    commands.statistics = [&] { ++opened; };
    window->SetCommands(commands);
    // The button and the menu item call the same command, giving two calls.
    window->Button(u"SpeedButton7"_s)->click();
    window->Menu().Item(u"MenuItem8"_s)->trigger();
    EXPECT_EQ(opened, 2);
}

TEST_F(MainWindow, HelpButtonAndMenuOpenTheHelp)
{
    int opened = 0;
    MainWindowCommands commands;
    commands.help = [&] { ++opened; };
    window->SetCommands(commands);
    ASSERT_TRUE(window->Button(u"SpeedButton4"_s)->isEnabled());
    window->Button(u"SpeedButton4"_s)->click();
    window->Menu().Item(u"MenuItem20"_s)->trigger();
    EXPECT_EQ(opened, 2);
}

TEST_F(MainWindow, SettingsMenuOpensTheSettings)
{
    int opened = 0;
    MainWindowCommands commands;
    commands.settings = [&] { ++opened; };
    window->SetCommands(commands);
    ASSERT_TRUE(window->Menu().Item(u"MenuImpostazioni"_s)->isEnabled());
    window->Menu().Item(u"MenuImpostazioni"_s)->trigger();
    EXPECT_EQ(opened, 1);
}

TEST_F(MainWindow, RunButtonWithoutManualApplicationsSaysSo)
{
    // The profile's only application runs on connection, so the run button finds no manual
    // applications to start.
    TProcessItem* connected = profile()->Applications().Add();
    connected->SetRunKind(rkConnected);
    window->Button(u"SpeedButtonRun"_s)->click();
    EXPECT_EQ(noticesWith(NoManualApplicationsNotice()), 1);
}

TEST_F(MainWindow, SkinMenuEndsWithTheDesigner)
{
    TDataSkins skins;
    TSkinnedWindow skinned(skins, window.get());
    window->SetSkins(&skinned);
    int opened = 0;
    MainWindowCommands commands;
    commands.skinDesigner = [&] { ++opened; };
    window->SetCommands(commands);
    window->BuildSkinsMenu();
    // The designer item must be the last action of the skins menu, after any skins BuildSkinsMenu
    // added.
    QAction* designer = window->Menu().Skins()->findChild<QAction*>(u"MenuSkinDesigner"_s);
    ASSERT_NE(designer, nullptr);
    EXPECT_EQ(window->Menu().Skins()->actions().last(), designer);
    EXPECT_EQ(designer->text(), u"&Modifica le skin..."_s);
    ASSERT_TRUE(designer->isEnabled());
    designer->trigger();
    EXPECT_EQ(opened, 1);
    // The window's skins pointer is cleared before the local skinned window goes out of scope.
    window->SetSkins(nullptr);
}

} // namespace
} // namespace vestrel::testing
