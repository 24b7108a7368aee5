/*
 * Checks the check-version command against a loopback UpdateSite reached through
 * VESTREL_UPDATE_HOST. Without --yes it only asks and sends no request. With --yes it reports the
 * version the site serves, and once the site serves nothing it fails with exit code 1.
 */
#include "CliRunner.h"

#include "services/UpdateSite.h"
#include "support/QStringPrinter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vestrel::testing {
namespace {

using namespace Qt::Literals::StringLiterals;

TEST(VersionCommand, AsksThenTellsTheNewerVersionFromALoopbackSite)
{
    UpdateSite site;
    // The site must serve both files for the check to report a version.
    site.files["/dorvik/info.txt"] = "";
    site.files["/dorvik/version.txt"] = "9.9.9.99999\r\n";
    // Points the program at the loopback site; the variable is removed at the end so it does not
    // carry over to later tests.
    qputenv("VESTREL_UPDATE_HOST", site.hostAndPort().toUtf8());
    QTemporaryDir dir;

    const CliResult no = RunCliIn(dir.path(), {u"check-version"_s});
    EXPECT_EQ(no.code, 0);
    EXPECT_TRUE(no.out.contains(u"Controllare la presenza di nuove versioni sul sito di Vestrel «www.vestrel.it»?"_s))
        << no.out.toStdString();
    // Without --yes the question is asked, but no request reaches the site.
    EXPECT_TRUE(site.requests.isEmpty());

    const CliResult yes = RunCliIn(dir.path(), {u"check-version"_s, u"--yes"_s});
    EXPECT_EQ(yes.code, 0) << yes.err.toStdString();
    EXPECT_TRUE(yes.out.contains(u"Su www.vestrel.it è disponibile la nuova versione 9.9.9.99999"_s)) << yes.out.toStdString();

    // With no files the site cannot answer, so the next check fails.
    site.files.clear();
    const CliResult failed = RunCliIn(dir.path(), {u"check-version"_s, u"--yes"_s});
    EXPECT_EQ(failed.code, 1);
    EXPECT_TRUE(failed.out.contains(u"Impossibile controllare la presenza di nuove versioni!"_s)) << failed.out.toStdString();
    qunsetenv("VESTREL_UPDATE_HOST");
}

} // namespace
} // namespace vestrel::testing
