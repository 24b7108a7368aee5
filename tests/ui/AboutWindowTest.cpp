/*
 * Checks that the about window shows its announcement, lists the version-check action in its own
 * menu, calls the given callback once when that action fires, and hides the announcement label
 * when it is given an empty text.
 */
#include "support/QStringPrinter.h"
#include "ui/AboutWindow.h"

#include <QAction>
#include <QLabel>

#include <gtest/gtest.h>

namespace vestrel::testing {
namespace {

using namespace Qt::Literals::StringLiterals;

TEST(AboutWindow, ShowsTheAnnouncementAndItsMenuRunsTheVersionCheck)
{
    int checks = 0;
    TfmAbout about(u"errori@example.org"_s, u"Vestrel 6 è in arrivo!"_s, [&checks] { ++checks; });
    const auto* announcement = about.findChild<QLabel*>(u"Announcement"_s);
    ASSERT_NE(announcement, nullptr);
    EXPECT_EQ(announcement->text(), u"Vestrel 6 è in arrivo!"_s);
    EXPECT_TRUE(about.actions().contains(about.CheckNowAction())) << "in the window's own menu";
    EXPECT_EQ(about.CheckNowAction()->text(), u"Controlla la presenza di nuove versioni adesso"_s);
    about.CheckNowAction()->trigger();
    EXPECT_EQ(checks, 1);

    // An empty announcement hides the same label found earlier instead of showing it blank.
    about.SetAnnouncement({});
    EXPECT_TRUE(announcement->isHidden());
}

} // namespace
} // namespace vestrel::testing
