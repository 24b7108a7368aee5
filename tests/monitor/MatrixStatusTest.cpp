/*
 * Drives the TMtxMatrixStatus state machine with sequences of events and checks the actions it
 * raises, the state changes it reports and the state it ends in. Recorder hooks every action
 * callback and OnChangeState into one ordered log, so a table of paths can compare whole stories
 * that start from Idle. Further tests cover state and event names, and exceptions thrown by an
 * action or by the change handler, which are wrapped as VestrelError unless they are foreign. They
 * also cover SetEvent called again from inside an action, and the AskHold fixture, in which
 * entering Ask arms a TAskHoldTimer whose tick asks the user, outside SetEvent, whether the call
 * was answered.
 */
#include "monitor/AskHoldTimer.h"
#include "monitor/MatrixStatus.h"

#include "common/VestrelError.h"
#include "support/FakeClock.h"
#include "support/QStringPrinter.h"
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace vestrel;
using namespace vestrel::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

using S = TMtxState;
using E = TMtxEvent;

// Records the actions and changes of a machine. A change is written in full ("Change Idle
// ManualStart -> ManualStart") or, for the paths, as the state entered ("->ManualStart").
struct Recorder {
    // Full logs the previous state, the event and the new state; StatesEntered logs only the new
    // state, which keeps the path table short.
    enum class Changes { Full, StatesEntered };
    explicit Recorder(TMtxMatrixStatus& m, Changes changes = Changes::Full)
    {
        // Makes one handler per action that appends that action's name; the names are string
        // literals, so they live as long as the machine.
        auto record = [this](const char* name) {
            return [this, name](TMtxMatrixStatus*) { log.push_back(QString::fromLatin1(name)); };
        };
        m.OnStartCounting = record("StartCounting");
        m.OnStartPreCounting = record("StartPreCounting");
        m.OnShowRasError = record("ShowRasError");
        m.OnCancelRasConnection = record("CancelRasConnection");
        m.OnStopCounting = record("StopCounting");
        m.OnResponding = record("Responding");
        m.OnChangeState = [this, changes](TMtxMatrixStatus* sender, S previous, E event) {
            // The state is read from the sender when the handler runs, so the log shows the state
            // the machine is in after the change.
            if (changes == Changes::StatesEntered)
                log.push_back(u"->"_s + StateName(sender->State()));
            else
                log.push_back(u"Change "_s + StateName(previous) + u' ' + EventName(event) + u" -> "_s +
                              StateName(sender->State()));
        };
    }
    QStringList log;
};

// One story: a name for the trace, the events fed in order, the log expected in StatesEntered
// form, and the state the machine must end in.
struct Path {
    const char* name;
    std::vector<E> events;
    QStringList expected;
    S end;
};

// Whole stories through the machine, from a new one in Idle: what each raises and where it
// ends. A wrong cell shows as a wrong story.
const Path paths[] = {
    {"ras connection counted from online to gone",
     {E::RasDialing, E::RasConnecting, E::RasConnected, E::RasIdle},
     {u"StartPreCounting"_s, u"->RasDialing"_s, u"StartCounting"_s, u"->RasStart"_s, u"->RasConnected"_s,
      u"StopCounting"_s, u"->Idle"_s},
     S::Idle},
    {"dial cancelled by the user", {E::RasDialing, E::ManualStop, E::RasIdle},
     {u"StartPreCounting"_s, u"->RasDialing"_s, u"CancelRasConnection"_s, u"->Idle"_s}, S::Idle},
    {"dial that fails shows the error once",
     {E::RasDialing, E::RasError, E::RasError},
     {u"StartPreCounting"_s, u"->RasDialing"_s, u"ShowRasError"_s, u"->Idle"_s}, S::Idle},
    {"dial answered by the provider then failed", {E::RasDialing, E::Answered},
     {u"StartPreCounting"_s, u"->RasDialing"_s, u"Responding"_s, u"->Idle"_s}, S::Idle},
    {"dial not answered", {E::RasDialing, E::NoAnswered},
     {u"StartPreCounting"_s, u"->RasDialing"_s, u"ShowRasError"_s, u"->Idle"_s}, S::Idle},
    {"error while connecting keeps counting until the line is gone",
     {E::RasConnecting, E::RasError, E::ManualStop, E::RasIdle},
     {u"StartCounting"_s, u"->RasStart"_s, u"ShowRasError"_s, u"CancelRasConnection"_s, u"StopCounting"_s,
      u"->Idle"_s},
     S::Idle},
    {"hang-up asked while online counts until the line is gone",
     {E::RasConnected, E::ManualStop, E::ManualStop, E::RasIdle},
     {u"StartCounting"_s, u"->RasConnected"_s, u"CancelRasConnection"_s, u"CancelRasConnection"_s,
      u"StopCounting"_s, u"->Idle"_s},
     S::Idle},
    {"dial that reaches online at once, then held",
     {E::RasDialing, E::RasConnected, E::RasIdle, E::RasDialing, E::AskHold, E::Answered},
     {u"StartPreCounting"_s, u"->RasDialing"_s, u"StartCounting"_s, u"->RasConnected"_s, u"StopCounting"_s,
      u"->Idle"_s, u"StartPreCounting"_s, u"->RasDialing"_s, u"->Ask"_s, u"Responding"_s, u"->Idle"_s},
     S::Idle},
    {"phone dial taken over by the dial-up connection, then a manual stop",
     {E::TapiDialing, E::RasConnecting, E::RasConnected, E::ManualStop},
     {u"StartPreCounting"_s, u"->TapiDialing"_s, u"StartCounting"_s, u"->RasStart"_s, u"->RasConnected"_s,
      u"CancelRasConnection"_s},
     S::RasConnected},
    {"call held and answered", {E::AskHold, E::Answered},
     {u"->Ask"_s, u"Responding"_s, u"->Idle"_s}, S::Idle},
    {"call held and not answered", {E::AskHold, E::NoAnswered}, {u"->Ask"_s, u"->Idle"_s}, S::Idle},
    {"a held call waits for its answer", {E::AskHold, E::RasConnected, E::ManualStart, E::ManualStop},
     {u"->Ask"_s}, S::Ask},
    {"phone call counted from the line", {E::TapiDialing, E::TapiConnected, E::TapiIdle},
     {u"StartPreCounting"_s, u"->TapiDialing"_s, u"StartCounting"_s, u"->TapiStart"_s, u"StopCounting"_s,
      u"->Idle"_s},
     S::Idle},
    {"phone dial that ends unanswered", {E::TapiDialing, E::TapiIdle},
     {u"StartPreCounting"_s, u"->TapiDialing"_s, u"->Idle"_s}, S::Idle},
    {"phone call taken over by the dial-up connection",
     {E::TapiConnected, E::RasConnecting, E::TapiIdle, E::RasIdle},
     {u"StartCounting"_s, u"->TapiStart"_s, u"->RasStart"_s, u"StopCounting"_s, u"->Idle"_s}, S::Idle},
    {"manual count stopped by the user", {E::ManualStart, E::ManualStart, E::ManualStop},
     {u"StartCounting"_s, u"->ManualStart"_s, u"StopCounting"_s, u"->Idle"_s}, S::Idle},
    {"events of nothing in progress do nothing",
     {E::RasIdle, E::ManualStop, E::TapiIdle, E::Answered, E::NoAnswered, E::RasError}, {}, S::Idle},
    {"online ignores starts and the phone line",
     {E::RasConnected, E::ManualStart, E::TapiConnected, E::TapiIdle, E::RasDialing, E::AskHold},
     {u"StartCounting"_s, u"->RasConnected"_s}, S::RasConnected},
};

TEST(MtxMatrixStatus, PathsThroughTheMachine)
{
    for (const Path& path : paths) {
        SCOPED_TRACE(path.name);
        // A new machine and recorder for each path, so every story starts from Idle with an empty
        // log.
        TMtxMatrixStatus machine;
        Recorder rec(machine, Recorder::Changes::StatesEntered);
        for (E e : path.events)
            machine.SetEvent(nullptr, e);
        EXPECT_EQ(rec.log, path.expected);
        EXPECT_EQ(machine.State(), path.end);
        // No event may stay marked as running once SetEvent has returned.
        EXPECT_TRUE(machine.EventInExecution().isEmpty());
    }
}

TEST(MtxMatrixStatus, NamesAndDescriptions)
{
    EXPECT_EQ(StateName(S::RasConnected), u"RasConnected"_s);
    EXPECT_EQ(EventName(E::NoAnswered), u"NoAnswered"_s);
    EXPECT_EQ(StateDescription(S::Idle), u"Nessuna connessione attiva"_s);
    EXPECT_EQ(StateDescription(S::TapiStart), u"ConnessioneTAPI attiva"_s);
    EXPECT_EQ(StateDescription(S::Ask), u"Non so se il provider ha risposto"_s);
}

TEST(MtxMatrixStatus, ManualCountIsTakenOverByRasWithoutARestart)
{
    TMtxMatrixStatus machine;
    Recorder rec(machine);
    // The manual count is taken over by RasConnected with no second StartCounting. The stop while
    // online only cancels the connection; counting stops when RasIdle arrives.
    for (E e : {E::ManualStart, E::RasConnected, E::ManualStop, E::RasIdle})
        machine.SetEvent(nullptr, e);
    EXPECT_EQ(rec.log, (QStringList{u"StartCounting"_s, u"Change Idle ManualStart -> ManualStart"_s,
                                    u"Change ManualStart RasConnected -> RasConnected"_s,
                                    u"CancelRasConnection"_s, u"StopCounting"_s,
                                    u"Change RasConnected RasIdle -> Idle"_s}));
}

TEST(MtxMatrixStatus, FailingActionIsWrappedAndLeavesTheState)
{
    TMtxMatrixStatus machine;
    // The action throws before the state changes. The wrapped message carries the state and event
    // names and ends with the inner message appended with no separator.
    machine.OnStartCounting = [](TMtxMatrixStatus*) { throw VestrelError(u"Nessuna tariffa"_s); };
    try {
        machine.SetEvent(nullptr, E::ManualStart);
        FAIL() << "no exception";
    } catch (const VestrelError& e) {
        EXPECT_EQ(e.message(),
                  u"ESetEventException [4]  Eccezione nella SetEvent [Idle,ManualStart] di TMtxMatrixStatusNessuna tariffa"_s);
    }
    // The state is unchanged and the in-execution mark is cleared, so the machine can take the
    // next event.
    EXPECT_EQ(machine.State(), S::Idle);
    EXPECT_TRUE(machine.EventInExecution().isEmpty());
}

TEST(MtxMatrixStatus, FailingChangeHandlerKeepsTheNewState)
{
    TMtxMatrixStatus machine;
    // The change handler runs after the new state is set, so its failure is wrapped the same way
    // but the machine stays in TapiDialing.
    machine.OnChangeState = [](TMtxMatrixStatus*, S, E) { throw VestrelError(u"x"_s); };
    try {
        machine.SetEvent(nullptr, E::TapiDialing);
        FAIL() << "no exception";
    } catch (const VestrelError& e) {
        EXPECT_EQ(e.message(), u"ESetEventException [6]  Eccezione nella SetEvent [Idle,TapiDialing] di TMtxMatrixStatusx"_s);
    }
    EXPECT_EQ(machine.State(), S::TapiDialing);
}

TEST(MtxMatrixStatus, ForeignExceptionsPassUnchanged)
{
    TMtxMatrixStatus machine;
    // Only VestrelError is wrapped; other exceptions pass through unchanged, and the state and the
    // in-execution mark are still restored.
    machine.OnStartPreCounting = [](TMtxMatrixStatus*) { throw std::runtime_error("boom"); };
    EXPECT_THROW(machine.SetEvent(nullptr, E::RasDialing), std::runtime_error);
    EXPECT_EQ(machine.State(), S::Idle);
    EXPECT_TRUE(machine.EventInExecution().isEmpty());
}

TEST(MtxMatrixStatus, NestedCallIsReportedOnlyWithDebugAndStillPerformed)
{
    // Runs once without debug and once with it, since only the report differs.
    for (const bool debug : {false, true}) {
        SCOPED_TRACE(debug);
        ScriptedDialogs dialogs;
        TMtxMatrixStatus machine;
        machine.SetEnableDebug(debug);
        QString seenInside;
        // Counting starts; meanwhile (a box spins the event loop) the connection comes online.
        machine.OnStartCounting = [&](TMtxMatrixStatus* m) {
            seenInside = m->EventInExecution();
            // While the outer event runs, the state is still Idle, and Idle with RasConnected
            // raises StartCounting again (see the paths). Clearing the handler first stops endless
            // recursion.
            m->OnStartCounting = nullptr;
            m->SetEvent(nullptr, E::RasConnected);
        };
        machine.SetEvent(nullptr, E::RasConnecting);
        EXPECT_EQ(seenInside, u"RasConnecting"_s);
        if (debug) {
            // With debug on, the nested call shows one warning naming the inner state and event
            // and the event in execution; \r separates the lines of the text.
            ASSERT_EQ(dialogs.shown.size(), 1u);
            EXPECT_EQ(dialogs.shown[0].text,
                      u"Attenzione: richiamata la SetEvent [Idle,RasConnected] in una funzione!\rEvento RasConnecting in esecuzione"_s);
        } else {
            EXPECT_TRUE(dialogs.shown.empty());
        }
        // The outer cell's next state wins, as the table says.
        EXPECT_EQ(machine.State(), S::RasStart);
    }
}

TEST(MtxMatrixStatus, CellThatKeepsItsStateDoesNotUndoANestedHangUp)
{
    TMtxMatrixStatus machine;
    machine.SetEvent(nullptr, E::RasConnected);
    int stops = 0;
    machine.OnStopCounting = [&](TMtxMatrixStatus*) { ++stops; };
    // Cancelling hangs up at once, and the hang-up reports the line offline inside the action.
    machine.OnCancelRasConnection = [](TMtxMatrixStatus* m) { m->SetEvent(nullptr, E::RasIdle); };
    // This ManualStop cell keeps RasConnected as its next state. Because the test expects Idle, a
    // cell whose next state equals its current one must not overwrite the state set by the nested
    // RasIdle, and StopCounting runs only once.
    machine.SetEvent(nullptr, E::ManualStop);
    EXPECT_EQ(machine.State(), S::Idle);
    EXPECT_EQ(stops, 1);
}

// The data module's wiring: entering Ask arms the timer, its tick asks the question.
class AskHold : public ::testing::Test {
protected:
    // OnChangeState starts the timer when Ask is entered, and both OnResponding and the timer's
    // pending flag write to one shared log.
    AskHold()
    {
        machine.OnChangeState = [this](TMtxMatrixStatus* m, S, E) {
            if (m->State() == S::Ask)
                timer.Start();
        };
        machine.OnResponding = [this](TMtxMatrixStatus*) { log.append(u"Responding"_s); };
        timer.OnQuestionPending = [this](bool on) { log.append(on ? u"pending"_s : u"answered"_s); };
    }
    // The clock and dialogs are declared before the machine and timer, so they exist before the
    // timer is built and are destroyed after it.
    FakeClock clock;
    ScriptedDialogs dialogs;
    TMtxMatrixStatus machine;
    // Built from machine, which must therefore be declared above it.
    TAskHoldTimer timer{machine};
    QStringList log;
};

TEST_F(AskHold, QuestionIsAskedOutsideSetEventAndAnsweredYes)
{
    // The answer is queued before the event because the question is asked on the first tick.
    dialogs.setNextAnswer(DialogAnswer::Yes);
    machine.SetEvent(nullptr, E::AskHold);
    EXPECT_TRUE(dialogs.shown.empty()) << "not inside SetEvent";
    // Advancing 10 lets the tick fire. A Yes logs pending, then answered, then Responding, and the
    // machine returns to Idle.
    clock.advance(10);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, DialogKind::YesNo);
    EXPECT_EQ(dialogs.shown[0].text, u"La connessione non è riuscita!\r\rC'è stata risposta alla chiamata?"_s);
    EXPECT_EQ(log, (QStringList{u"pending"_s, u"answered"_s, u"Responding"_s}));
    EXPECT_EQ(machine.State(), S::Idle);
    EXPECT_FALSE(timer.IsEnabled());
    // The timer disabled itself after asking, so a further 100 shows no second question.
    clock.advance(100);
    EXPECT_EQ(dialogs.shown.size(), 1u) << "asked once";
}

TEST_F(AskHold, AnswerNoReturnsToIdleWithoutResponding)
{
    // With no answer scripted, the reply is taken as No: pending and answered are logged but
    // Responding is not.
    machine.SetEvent(nullptr, E::AskHold);
    clock.advance(10);
    EXPECT_EQ(log, (QStringList{u"pending"_s, u"answered"_s}));
    EXPECT_EQ(machine.State(), S::Idle);
}

} // namespace
