/*
 * Tests the data module that ties the dial-up and line services, the settings, tariff and log
 * stores, and the connection state machine together. The fixture template builds it either over a
 * simulated dial-up with an entry Casa assigned to a tariff, or over no dial-up service, all under
 * a stopped fake clock whose advance drives the polling. Each test scripts a connection or a
 * manual start, advances the clock, and then checks the machine state, the status, the log records
 * and the notices. Services are installed before the module is built, and the module is freed
 * before they are cleared.
 */
#include "monitor/DataShare.h"
#include "monitor/DataStores.h"
#include "monitor/MatrixStatus.h"
#include "monitor/Status.h"
#include "monitor/SysResource9x.h"

#include "common/Dates.h"
#include "config/Settings.h"
#include "log/DataUnits.h"
#include "platform/NetworkManagerDialUp.h"
#include "platform/ResourcesSimulated.h"
#include "platform/SimulatedDialUp.h"
#include "platform/SimulatedLine.h"
#include "support/FakeClock.h"
#include "support/QStringPrinter.h"
#include "support/RecordingNotices.h"
#include "support/ScriptedDialogs.h"
#include "tariff/Taxations.h"

#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <type_traits>

#include <gtest/gtest.h>

using namespace vestrel;
using namespace vestrel::testing;
using namespace vestrel::platform;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString NoDialUpNotice = u"Nessun servizio di connessione remota trovato: Vestrel conterà "
                               u"gli avvii manuali e le chiamate sulla linea"_s;

// The data module on the given dial-up backend, monitoring.
template <class DialUp>
class DataShareOn : public ::testing::Test {
protected:
    // The service instances are installed first, and the settings, tariffs and log are bound
    // before the module is made; the status is bound only after the module exists and its status
    // has a profile.
    DataShareOn() : clock(EncodeDateTime(2001, 3, 14, 10, 0, 0))
    {
        DialUpService::setInstance(&dialUp);
        LineService::setInstance(&line);
        // Only the simulated backend has a phonebook to add Casa to.
        if constexpr (std::is_same_v<DialUp, SimulatedDialUp>)
            dialUp.addEntry(u"Casa"_s);
        stores.SetDirectory(dir.path());
        stores.Bound<TSettings>();
        stores.Bound<TTaxations>();
        stores.Bound<TDataUnits>();
        settings.Entrys().AssignTax(u"Casa"_s, u"Telecom - TAT Urbana"_s);
        data = std::make_unique<TDataShare>(stores);
        data->Status().SetProfile(settings.Profiles()[0]);
        stores.Bound<TStatus>();
        data->StartMonitoring();
    }
    ~DataShareOn() override
    {
        // The module is destroyed while the service instances are still installed; only then are
        // the globals cleared, so later tests start without them.
        data.reset();
        LineService::setInstance(nullptr);
        DialUpService::setInstance(nullptr);
    }

    FakeClock clock;
    ScriptedDialogs dialogs;
    RecordingNotices notices;
    DialUp dialUp;
    SimulatedLine line;
    QTemporaryDir dir;
    TDataStores stores;
    TSettings& settings = stores.Settings();
    TTaxations& taxations = stores.Taxations();
    TDataUnits& log = stores.Log();
    std::unique_ptr<TDataShare> data;

    void SendMtxEvent(TMtxEvent event) { data->Machine().SendMtxEvent(event); }
    bool IsMtxState(TMtxState state) const { return data->Machine().IsMtxState(state); }

    // Counts the notice balloons that carry the no-service text, so tests can require it to appear
    // exactly once.
    long noDialUpNotices() const
    {
        return std::count_if(notices.shown.begin(), notices.shown.end(), [](const auto& n) {
            return n.balloon == Balloon::Notice && n.text == NoDialUpNotice;
        });
    }

    // A one-minute manual count on the entry's tariff.
    void countOneManualMinute()
    {
        // A manual count is priced on the tariff set on the status and is logged under the
        // manual-start key; one fake minute between start and stop makes the record last 60
        // seconds.
        data->Status().SetTax(taxations.FindTax(u"Telecom - TAT Urbana"_s));
        data->Status().SetEntryName(ManualStartKey());
        SendMtxEvent(TMtxEvent::ManualStart);
        clock.advance(60'000);
        SendMtxEvent(TMtxEvent::ManualStop);
    }
};

using DataShare = DataShareOn<SimulatedDialUp>;
using DataShareWithoutDialUp = DataShareOn<NoDialUp>;

} // namespace

TEST_F(DataShare, ARasConnectionIsCountedFromConnectingToGoneAndLogged)
{
    // Casa connects its device at 1 s, is online at 3 s with that address, and the connection ends
    // 10 minutes after it came online.
    dialUp.scriptConnection(u"Casa"_s,
                            {{1'000, DialUpState::ConnectingDevice},
                             {3'000, DialUpState::Connected}},
                            u"151.3.4.5"_s, 3'000 + 10 * 60 * 1000);
    // After 5 seconds the machine is connected and the status shows the entry, its address and its
    // assigned tariff.
    clock.advance(5'000);
    EXPECT_TRUE(IsMtxState(TMtxState::RasConnected));
    EXPECT_EQ(data->Status().EntryName(), u"Casa"_s);
    EXPECT_EQ(data->Status().DinamicIP(), u"151.3.4.5"_s);
    ASSERT_NE(data->Status().Tax(), nullptr);
    EXPECT_EQ(data->Status().Tax()->DisplayName(), u"Telecom - TAT Urbana"_s);

    // Eleven more minutes go past the scripted end, so the machine is idle again and has logged
    // one record.
    clock.advance(11 * 60 * 1000);
    EXPECT_TRUE(IsMtxState(TMtxState::Idle));
    ASSERT_EQ(log.Units().Count(), 1);
    const auto* record = log.Units()[0];
    EXPECT_EQ(record->N(), u"Casa"_s);
    EXPECT_EQ(record->Z(), u"151.3.4.5"_s);
    // Connecting the device is dialling (no charge); counting runs from online to gone.
    EXPECT_EQ(record->I(), EncodeDateTime(2001, 3, 14, 10, 0, 4));
    EXPECT_EQ(SecondsOf(record->F() - record->I()), 600);
    // The logged cost equals the tariff's own price for the record's start and end.
    EXPECT_NEAR(record->L(), taxations.FindTax(u"Telecom - TAT Urbana"_s)->IntervalCost(record->I(), record->F()).Lire, 1e-9);
    // The tariffs are compared for it once the machine's action has returned.
    ASSERT_TRUE(QTest::qWaitFor([&] { return notices.shown.back().balloon == Balloon::Comparison ||
                                             notices.shown.back().text.startsWith(u"Bene!"_s); }, 30'000));
    // Either result of the comparison is accepted, since it depends on every tariff loaded, not on
    // this connection alone.
    const QString& last = notices.shown.back().text;
    EXPECT_TRUE(last.startsWith(u"Maledizione: \r"_s) ||
                last == u"Bene! Hai scelto la tariffa più conveniente! ;)"_s)
        << last.toStdString();
}

TEST_F(DataShare, AManualCountGoesThroughTheMachine)
{
    countOneManualMinute();
    ASSERT_EQ(log.Units().Count(), 1);
    EXPECT_EQ(log.Units()[0]->N(), u"Avvio manuale"_s);
    EXPECT_EQ(SecondsOf(log.Units()[0]->F() - log.Units()[0]->I()), 60);
    EXPECT_EQ(noDialUpNotices(), 0) << "a dial-up service is present";
}

TEST_F(DataShare, AFailingDialUpOperationIsShownAsANoticeAndKeptAsTheLastFailure)
{
    // A connection of an entry that is not in the phonebook: its number cannot be read.
    dialUp.scriptConnection(u"Ufficio"_s, {{1'000, DialUpState::Connected}}, u"151.3.4.5"_s, 60'000);
    clock.advance(3'000);
    ASSERT_TRUE(IsMtxState(TMtxState::RasConnected));
    const QString failure = u"Fallita la RasGetEntryProperties: Impossibile trovare la voce della rubrica"_s;
    EXPECT_EQ(data->LastRasFailure(), failure);
    EXPECT_TRUE(std::any_of(notices.shown.begin(), notices.shown.end(), [&failure](const auto& n) {
        return n.balloon == Balloon::Notice && n.text == failure;
    }));
    // The dialling number stays empty, because the failed read returned an empty result.
    EXPECT_EQ(data->Status().DialingNumber(), QString()) << "the operation returned its empty result";
}

TEST_F(DataShareWithoutDialUp, SaysOnceThatThereIsNoServiceAndStillCountsAManualStart)
{
    // The notice has already been shown once, while the module was being built.
    EXPECT_EQ(noDialUpNotices(), 1);
    // Monitoring again, and the dial-up poll running on nothing, say nothing more.
    data->StartMonitoring();
    countOneManualMinute();
    // Another minute of polling with no service gives no second notice.
    clock.advance(60'000);
    EXPECT_EQ(noDialUpNotices(), 1);
    EXPECT_TRUE(IsMtxState(TMtxState::Idle));

    ASSERT_EQ(log.Units().Count(), 1);
    const auto* record = log.Units()[0];
    EXPECT_EQ(record->N(), u"Avvio manuale"_s);
    // No time passed before the manual start, so the record begins at the clock's first moment.
    EXPECT_EQ(record->I(), EncodeDateTime(2001, 3, 14, 10, 0, 0));
    EXPECT_EQ(SecondsOf(record->F() - record->I()), 60);
    EXPECT_GT(record->L(), 0.0) << "the minute is costed on the chosen tariff";
}

TEST_F(DataShare, WithoutAResourceMeasureTheCheckSwitchesItselfOff)
{
    // No resources service is installed, so no measure exists and the limit keeps its default of
    // 7.
    EXPECT_FALSE(data->Resources().Exists());
    EXPECT_EQ(data->Resources().Limit(), 7);
    clock.advance(1'000);
    // After a second of polling the check has turned itself off, and it reports enough resources
    // for any request.
    EXPECT_FALSE(data->Resources().Active());
    EXPECT_TRUE(data->Resources().EnoughResources(10));
}

TEST(DataShareResources, LowResourcesGiveTheNoticeEverySecondBelowSeven)
{
    FakeClock clock(EncodeDateTime(2001, 3, 14, 10, 0, 0));
    RecordingNotices notices;
    // A simulated measure of 6 percent, below the limit of 7.
    ResourcesSimulated memory{6};
    ResourcesService::setInstance(&memory);
    SimulatedDialUp dialUp;
    DialUpService::setInstance(&dialUp);
    {
        TDataStores stores;
        TDataShare data(stores);
        data.StartMonitoring();
        clock.advance(3'000);
        const auto low = std::count_if(notices.shown.begin(), notices.shown.end(), [](const auto& n) {
            return n.text.startsWith(u"Risorse di sistema in esaurimento - Sistema: 6% "_s);
        });
        // One notice per second of the three seconds.
        EXPECT_EQ(low, 3);
        // At 7 percent, equal to the limit, there are no notices, so only values below 7 count as
        // low.
        memory.setPercent(7);
        notices.shown.clear();
        clock.advance(2'000);
        EXPECT_TRUE(notices.shown.empty());
    }
    DialUpService::setInstance(nullptr);
    ResourcesService::setInstance(nullptr);
}
