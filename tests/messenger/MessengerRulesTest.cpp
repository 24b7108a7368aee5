// The dialogs' rules: what the scheduling dialog makes of a chosen moment, and what the compose
// and group dialogs refuse.
#include "PopupStandIn.h"

#include "common/VestrelError.h"
#include "messenger/Messenger.h"
#include "messenger/MessengerRules.h"
#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

using namespace vestrel;
using namespace vestrel::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// Tests the rules behind the popup dialogs, with 09:00 on 14 March 2001 passed in as now.
// ScheduledPopup turns a chosen moment into a one-time message or a daily template.
// ScheduledPopup, ImmediatePopup and the group helpers refuse bad input by throwing VestrelError.
// refusal returns the error's message, or an empty string when nothing is thrown.
const TDateTime Nine = EncodeDateTime(2001, 3, 14, 9, 0, 0);

// Only VestrelError is caught; any other exception escapes and fails the test.
QString refusal(const std::function<void()>& f)
{
    try {
        f();
    } catch (const VestrelError& e) {
        return e.message();
    }
    return {};
}

struct ScheduleRow {
    const char* name;
    TDateTime chosen;
    bool everyDay;
    TMsgKind kind;
    TMsgStato state;
    TDateTime dataInvio;
};

class ScheduleTest : public ::testing::TestWithParam<ScheduleRow> {};

TEST_P(ScheduleTest, MakesTheMessageOrTemplate)
{
    const ScheduleRow& row = GetParam();
    // Every row passes Nine as now.
    const TMsgData d = ScheduledPopup(u"anna"_s, u"Ciao"_s, false, row.chosen, row.everyDay, Nine);
    EXPECT_EQ(d.Kind, row.kind);
    EXPECT_EQ(d.Stato, row.state);
    EXPECT_EQ(d.DataInvio, row.dataInvio);
    EXPECT_EQ(d.LastTemplate, 0);
}

// A daily template keeps only the chosen time of day. 10:00 on 1 May becomes 10:00 today, still
// ahead of 09:00. 08:00 has already passed, so it moves to tomorrow.
INSTANTIATE_TEST_SUITE_P(
    Moments, ScheduleTest,
    ::testing::Values(
        ScheduleRow{"OnceLaterToday", Nine + 1.0 / 24, false, mkOneTime, msToSend, Nine + 1.0 / 24},
        ScheduleRow{"DailyStillAheadToday", EncodeDateTime(2001, 5, 1, 10, 0, 0), true, mkAllDays, msTemplate,
                    EncodeDateTime(2001, 3, 14, 10, 0, 0)},
        ScheduleRow{"DailyAlreadyPassedStartsTomorrow", EncodeDateTime(2001, 3, 14, 8, 0, 0), true, mkAllDays,
                    msTemplate, EncodeDateTime(2001, 3, 15, 8, 0, 0)}),
    [](const ::testing::TestParamInfo<ScheduleRow>& row) { return std::string(row.param.name); });

TEST(PopupRulesTest, TheDialogsRefuseWithTheirTexts)
{
    // A one-time moment equal to now counts as already passed.
    EXPECT_EQ(refusal([] { ScheduledPopup(u"anna"_s, u"Ciao"_s, false, Nine, false, Nine); }),
              u"Impossibile inviare il messaggio... l'orario di invio è già trascorso!"_s);
    // A recipient or text made only of spaces is refused.
    EXPECT_EQ(refusal([] { ImmediatePopup(u"  "_s, u"Ciao"_s, false, Nine); }), u"Se metti un destinatario... magari!"_s);
    EXPECT_EQ(refusal([] { ImmediatePopup(u"anna"_s, u" "_s, false, Nine); }),
              u"Se non è troppo disturbo compila il messaggino... magari!"_s);

    PopupStandIn standIn;
    TMessenger messenger;
    // The group name is trimmed and the empty member is dropped, which leaves two members.
    TGroupItem* amici = SaveNewGroup(messenger, u" Amici "_s, u"scuola"_s, {u"anna"_s, u""_s, u"bruno"_s});
    EXPECT_EQ(amici->N(), u"Amici"_s);
    EXPECT_EQ(amici->U().Count(), 2);
    // The duplicate check ignores letter case, yet a group doesn't clash with its own name.
    EXPECT_EQ(refusal([&] { SaveNewGroup(messenger, u"AMICI"_s, {}, {}); }),
              u"I dati non sono corretti!\r\rIl gruppo AMICI è già presente!"_s);
    EXPECT_TRUE(refusal([&] { CheckGroupName(messenger, u"amici"_s, amici); }).isEmpty()) << "its own name";
}

} // namespace
