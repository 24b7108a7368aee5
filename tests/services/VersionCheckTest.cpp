/*
 * Runs TVersionCheck against an UpdateSite that VESTREL_UPDATE_HOST points at. Each test puts an
 * info.txt and a version.txt on the site, runs a check until OnFinished, and then inspects the
 * notices, the sounds, the settings and the site's request counts. site is the first member, so
 * its port is known when the constructor sets the variable.
 */
#include "UpdateSite.h"

#include "services/VersionCheck.h"

#include "config/Settings.h"
#include "support/QStringPrinter.h"
#include "support/RecordingNotices.h"
#include "support/RecordingSounds.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>

namespace vestrel::testing {
namespace {

using namespace Qt::Literals::StringLiterals;

const QString Peccato = u"Peccato!!! Non è ancora disponibile una nuova versione di Vestrel rispetto alla "_s;

class VersionCheckTest : public ::testing::Test {
protected:
    // The variable is removed afterwards so no later test is aimed at this fixture's closed port.
    VersionCheckTest() { qputenv("VESTREL_UPDATE_HOST", site.hostAndPort().toUtf8()); }
    ~VersionCheckTest() override { qunsetenv("VESTREL_UPDATE_HOST"); }

    // Runs one check to its end.
    void run(bool showResults)
    {
        // The spy exists before the start, so a quick finish cannot be missed.
        QSignalSpy finished(&check, &TVersionCheck::OnFinished);
        check.StartCheck(showResults);
        // Busy right after StartCheck shows that the requests run asynchronously.
        ASSERT_TRUE(check.Busy());
        ASSERT_TRUE(finished.wait(20000));
        EXPECT_FALSE(check.Busy());
    }
    bool noticeShown(const QString& text) const
    {
        return std::any_of(notices.shown.begin(), notices.shown.end(), [&](const auto& n) { return n.text == text; });
    }

    UpdateSite site;
    RecordingNotices notices;
    RecordingSounds sounds;
    TSettings settings;
    TVersionCheck check{settings};
};

TEST_F(VersionCheckTest, ANewAnnouncementIsShownOnceAndNoVersionIsAsked)
{
    // The site writes its texts in the Windows code page, as the HTTP component reads them.
    site.files["/dorvik/info.txt"] = "  Vestrel 6 \xE8 in arrivo!\r\n";
    site.files["/dorvik/version.txt"] = "4.1.0.250";
    QSignalSpy announced(&check, &TVersionCheck::OnAnnouncement);
    run(false);
    ASSERT_EQ(announced.size(), 1);
    EXPECT_EQ(announced.at(0).at(0).toString(), u"Vestrel 6 è in arrivo!"_s);
    EXPECT_EQ(settings.LastAnnounce(), u"Vestrel 6 è in arrivo!"_s);
    EXPECT_TRUE(noticeShown(u"Vestrel 6 è in arrivo!"_s));
    EXPECT_EQ(sounds.played, QStringList{u"Message"_s});
    // A new announcement ends the check without asking for the version.
    EXPECT_EQ(site.requests.value("/dorvik/version.txt"), 0);

    // The same text again leads straight to the version request.
    check.SetOwnBuild(250);
    run(true);
    EXPECT_EQ(announced.size(), 1);
    EXPECT_EQ(site.requests.value("/dorvik/version.txt"), 1);
    EXPECT_TRUE(noticeShown(Peccato + u"4.1.0.250"_s));
}

TEST_F(VersionCheckTest, TheVersionFileDecides)
{
    struct Row {
        QByteArray info;
        QByteArray version;
        int ownBuild;
        bool manual;
        QString notice; // empty: none about the version
    };
    const QString newer = u"Su www.vestrel.it è disponibile la nuova versione 4.1.0.250"_s;
    // With build 249 against 250 the newer notice and its sound follow, trailing CRLF or not. An
    // equal build is silent unless the check is manual. A version text that does not parse is
    // never newer, and a manual check quotes it as it stands.
    const std::vector<Row> rows = {
        {"Niente di nuovo", "4.1.0.250", 249, false, newer}, // no "Vestrel": never shown
        {"", "4.1.0.250\r\n", 249, false, newer},
        {"", "4.1.0.250", 250, false, {}},
        {"", "4.1.0.250", 250, true, Peccato + u"4.1.0.250"_s},
        {"", "versione 5", 1, false, {}},
        {"", "versione 5", 1, true, Peccato + u"versione 5"_s},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.version.toStdString() + " " + std::to_string(row.ownBuild) + (row.manual ? " manual" : ""));
        notices.shown.clear();
        sounds.played.clear();
        site.files["/dorvik/info.txt"] = row.info;
        site.files["/dorvik/version.txt"] = row.version;
        check.SetOwnBuild(row.ownBuild);
        QSignalSpy announced(&check, &TVersionCheck::OnAnnouncement);
        run(row.manual);
        EXPECT_TRUE(announced.isEmpty());
        // The first notice always reports that the check is in progress; the verdict, when there
        // is one, comes second.
        EXPECT_EQ(notices.shown.size(), row.notice.isEmpty() ? 1u : 2u); // "… in corso..." first
        if (!row.notice.isEmpty()) {
            EXPECT_EQ(notices.shown.back().text, row.notice);
        }
        // Only the newer-version notice plays a sound.
        EXPECT_EQ(sounds.played.size(), row.notice == newer ? 1 : 0);
    }
}

TEST_F(VersionCheckTest, FailuresAreShownOnlyToAManualCheckAndABusyCheckIsNotRestarted)
{
    // No files on the site: the first request fails.
    run(false);
    EXPECT_EQ(notices.shown.size(), 1u);
    QSignalSpy finished(&check, &TVersionCheck::OnFinished);
    check.StartCheck(true);
    // The second start while busy is ignored: info.txt is asked for twice in the whole test, and
    // the manual run adds three notices, ending with the failure.
    check.StartCheck(true);
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_EQ(site.requests.value("/dorvik/info.txt"), 2);
    EXPECT_EQ(notices.shown.size(), 4u);
    EXPECT_TRUE(notices.shown.back().text.startsWith(u"Impossibile controllare la presenza di nuove versioni! \r"_s));
}

} // namespace
} // namespace vestrel::testing
