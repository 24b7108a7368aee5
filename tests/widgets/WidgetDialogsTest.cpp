/*
 * Checks that WidgetDialogs::show puts up a modal QMessageBox for each DialogKind and that
 * pressing Enter gives the answer of its default button. A zero-delay timer armed before each show
 * records the default button's text and presses Return once the box is open. For YesNoDefaultNo
 * the default, and so the answer, is expected to be No.
 */
#include "widgets/WidgetDialogs.h"

#include "support/QStringPrinter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace vestrel;
using namespace Qt::Literals::StringLiterals;

// Enter pressed in the box as soon as it is on screen; the default button it found is kept.
struct PressEnter {
    QString defaultButton;
    void arm()
    {
        // A zero-delay timer fires from the event loop, which turns only once show has opened the
        // box, so the active modal widget is that box.
        QTimer::singleShot(0, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // A failed assertion here returns only from the lambda, and show is then left without
            // its key press.
            ASSERT_NE(box, nullptr);
            // With no default button, the text stays empty and the row's button check fails.
            if (box->defaultButton())
                defaultButton = box->defaultButton()->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
    }
};

TEST(WidgetDialogs, EnterAnswersTheDefaultAndADestructiveQuestionDefaultsToNo)
{
    const struct {
        DialogKind kind;
        QString button;
        DialogAnswer answer;
    } rows[] = {{DialogKind::YesNo, u"Sì"_s, DialogAnswer::Yes},
                {DialogKind::YesNoDefaultNo, u"No"_s, DialogAnswer::No},
                {DialogKind::Warning, u"OK"_s, DialogAnswer::Ok}};
    WidgetDialogs dialogs;
    for (const auto& row : rows) {
        PressEnter enter;
        enter.arm();
        EXPECT_EQ(dialogs.show(row.kind, u"Domanda"_s), row.answer) << int(row.kind);
        EXPECT_EQ(enter.defaultButton, row.button);
    }
}

} // namespace
