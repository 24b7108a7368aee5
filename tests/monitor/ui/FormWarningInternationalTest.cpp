/*
 * Tests the dialog that warns of an international number. It checks that the dialog's prefix box
 * stores only digit strings and refuses anything else with a warning. It checks that a dialled
 * number, or a phonebook entry whose number starts with the prefix, opens the warning with the
 * right text. It also checks that a new finding brings an open warning to the front. The tests use
 * WindowFixture's data module, settings and dial windows, and answer each modal dialog through a
 * ModalScript, whose actions run only while the event loop spins.
 */
#include "WindowFixture.h"

#include "monitor/ui/FormWarningInternational.h"

#include "monitor/CheckInternationalThread.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace vestrel;
using namespace vestrel::platform;
using namespace vestrel::testing;

namespace {

class InternationalWarning : public WindowFixture {
protected:
    // The prefix starts as "00", so the box's first text and the value left after a refusal can
    // both be checked against it.
    InternationalWarning() { settings.SetInternationalPrefix(u"00"_s); }

    // Processes events until the script has run.
    void runScript(const ModalScript& script)
    {
        // ModalScript acts only from its polling timer, so the event loop must spin here. After
        // thirty seconds qWaitFor gives up and the expectation fails, so the test does not hang.
        EXPECT_TRUE(QTest::qWaitFor([&] { return script.done(); }, 30'000));
    }
};

// One row of the prefix table: the text typed into the box and the prefix that settings should
// hold afterwards.
struct PrefixCase {
    const char* name;
    const char16_t* typed;
    // The prefix stored; none when refused.
    const char16_t* stored;
    // Lets gtest print a row by its name in failure messages.
    friend void PrintTo(const PrefixCase& row, std::ostream* os) { *os << row.name; }
};

class PrefixBox : public InternationalWarning, public ::testing::WithParamInterface<PrefixCase> {};

TEST_P(PrefixBox, OnlyDigitsAreStored)
{
    const PrefixCase& c = GetParam();
    TfmWarningInternational dialog(settings, status());
    dialog.show();
    EXPECT_EQ(dialog.EditMaskPrefix()->text(), u"00"_s);
    dialog.EditMaskPrefix()->setText(QString::fromUtf16(c.typed));
    dialog.buOk()->click();
    // An accepted prefix closes the dialog with no warning and is stored trimmed, so " 00 "
    // becomes "00". A refused one keeps the dialog open, shows exactly one warning and leaves the
    // fixture's "00".
    if (c.stored) {
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_TRUE(warnings().empty());
        EXPECT_EQ(settings.InternationalPrefix(), QString::fromUtf16(c.stored));
    } else {
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(warnings(), std::vector<QString>{u"Il prefisso inserito non è valido"_s});
        EXPECT_EQ(settings.InternationalPrefix(), u"00"_s);
    }
}

// The last argument names each test after its row, so a failure reads as, for example,
// Prefixes/PrefixBox.OnlyDigitsAreStored/Letters.
INSTANTIATE_TEST_SUITE_P(Prefixes, PrefixBox,
                         ::testing::Values(PrefixCase{"Digits", u"0044", u"0044"},
                                           PrefixCase{"LeadingZerosKept", u" 00 ", u"00"},
                                           PrefixCase{"Blank", u"", nullptr},
                                           PrefixCase{"Letters", u"0a", nullptr},
                                           PrefixCase{"Signed", u"-1", nullptr}),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(InternationalWarning, NumberBeingDialledOpensTheWarningOnceItsHandlerReturned)
{
    addEntry(u"Casa"_s);
    ModalScript script;
    script.then<TfmWarningInternational>([&](TfmWarningInternational* dialog) {
        SaveShot(dialog, u"warninginternational-number"_s);
        EXPECT_EQ(dialog->windowTitle(), u"Vestrel"_s);
        EXPECT_EQ(dialog->LabelWarning()->text(),
                  u"Attenzione: il numero selezionato 0044123 sembra essere un numero internazionale!"_s);
        // While the dialog is open the status reports a pending question, and the check after the
        // script expects it cleared once OK closes the dialog.
        EXPECT_TRUE(status().QuestionPending());
        dialog->buOk()->click();
    });
    status().SetDialingNumber(u"0044123"_s);
    // The script must not have run yet: the warning is opened later from the event loop, not
    // inside SetDialingNumber.
    EXPECT_FALSE(script.done()) << "not inside the setter";
    runScript(script);
    EXPECT_FALSE(status().QuestionPending());
}

// The script holds one action. It is for "Londra", whose number begins with the "00" prefix; the
// number of "Casa" does not.
TEST_F(InternationalWarning, CheckOfThePhonebookWarnsOfEachInternationalEntry)
{
    dialUp.addEntry(u"Londra"_s);
    dialUp.setEntryProperties(u"Londra"_s, {u"00442079460000"_s, {}, 44, false});
    dialUp.addEntry(u"Casa"_s);
    dialUp.setEntryProperties(u"Casa"_s, {u"0212345"_s, {}, 39, false});
    ModalScript script;
    script.then<TfmWarningInternational>([&](TfmWarningInternational* dialog) {
        SaveShot(dialog, u"warninginternational-entry"_s);
        EXPECT_EQ(dialog->LabelWarning()->text(),
                  u"Attenzione: la voce «Londra» della rubrica RAS sembra essere impostata per un numero "
                  u"internazionale: 00442079460000"_s);
        EXPECT_TRUE(status().QuestionPending());
        dialog->buOk()->click();
    });
    // The check runs as its own thread and reports findings through the dial windows' found
    // handler, so the warning is opened by the same windows the fixture wires. By the time the
    // thread reports finished, the script is expected to have answered the warning.
    TCheckInternationalThread check(dialUp, settings.InternationalPrefix(), windows->FoundHandler());
    check.Start();
    EXPECT_TRUE(QTest::qWaitFor([&] { return check.IsFinished(); }, 30'000));
    EXPECT_TRUE(script.done());
    EXPECT_FALSE(status().QuestionPending());
}

TEST_F(InternationalWarning, AFindingWhileTheWarningIsOpenBringsItToTheFront)
{
    ModalScript script;
    bool activated = false;
    script.then<TfmWarningInternational>([&](TfmWarningInternational* dialog) {
        // The other window takes the focus first, so the dialog can only become active again
        // through the handler call.
        QWidget other;
        other.show();
        other.activateWindow();
        const auto waitFor = [](const QWidget* window) {
            return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 30'000);
        };
        ASSERT_TRUE(waitFor(&other));
        // The handler is called directly while the warning is open. No second dialog is scripted,
        // so the existing one is expected to come to the front.
        windows->FoundHandler()(u"Londra"_s, u"00442079460000"_s);
        // A failed ASSERT inside the lambda only returns from the lambda, so the result is carried
        // out in `activated` and checked after the script. OK is clicked either way so the dialog
        // closes.
        activated = waitFor(dialog);
        dialog->buOk()->click();
    });
    status().SetDialingNumber(u"0044123"_s);
    runScript(script);
    EXPECT_TRUE(activated);
}

} // namespace
