/*
 * Tests the helpers that describe the host and locate the program's data. These parse a kernel
 * release into the description string, read PRETTY_NAME from os-release text, read the version
 * stamp of an executable, and pick the data directory from environment variables and the
 * executable path. The data-directory test changes VESTREL_DATA_DIR and XDG_DATA_HOME and restores
 * them at its end.
 */
#include "common/SystemInfo.h"

#include "common/ProcessValues.h"

#include "support/QStringPrinter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vestrel;
using namespace Qt::Literals::StringLiterals;

TEST(SystemInfo, DescriptionTakesTheNumbersOfTheKernelRelease)
{
    struct Case {
        QString release;
        QString numbers;
    };
    // Only the leading dot-separated numbers count. Text after a dash and a fourth field are
    // ignored, a missing part becomes 0, and an empty release gives all zeros.
    const Case cases[] = {
        {u"6.1.0-18-amd64"_s, u"MajorVersion: 6 MinorVersion: 1 BuildNumber: 0"_s},
        {u"5.15.153.1-microsoft-standard-WSL2"_s,
         u"MajorVersion: 5 MinorVersion: 15 BuildNumber: 153"_s},
        {u"6.8.0-45-generic"_s, u"MajorVersion: 6 MinorVersion: 8 BuildNumber: 0"_s},
        {u"4.19"_s, u"MajorVersion: 4 MinorVersion: 19 BuildNumber: 0"_s},
        {u"6.10-rc3"_s, u"MajorVersion: 6 MinorVersion: 10 BuildNumber: 0"_s},
        {u""_s, u"MajorVersion: 0 MinorVersion: 0 BuildNumber: 0"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.release.toStdString());
        EXPECT_EQ(OSDescriptionOf(c.release, u"Debian"_s),
                  u"Linux -> "_s + c.numbers + u" PlatformId: Debian"_s);
    }
    // On the running machine only the fixed prefix can be checked.
    EXPECT_TRUE(OSDescription().startsWith(u"Linux -> MajorVersion: "_s));
    EXPECT_EQ(OSName(), u"Linux"_s);
}

TEST(SystemInfo, PrettyNameOfOsRelease)
{
    struct Case {
        const char* name;
        QString text;
        QString expected;
    };
    // Single or double quotes are stripped, and a backslash-escaped quote keeps the quote. Text
    // without PRETTY_NAME yields a null string.
    const Case cases[] = {
        {"double quotes", u"NAME=\"Debian\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"_s,
         u"Debian GNU/Linux 12 (bookworm)"_s},
        {"single quotes", u"PRETTY_NAME='Fedora Linux 40'"_s, u"Fedora Linux 40"_s},
        {"no quotes", u"PRETTY_NAME=Arch\n"_s, u"Arch"_s},
        {"escaped quote", u"PRETTY_NAME=\"Il \\\"mio\\\" Linux\""_s, u"Il \"mio\" Linux"_s},
        {"missing", u"NAME=Debian\n"_s, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PrettyNameOf(c.text), c.expected);
    }
}

TEST(SystemInfo, FileVersionIsKnownOnlyForThisProgram)
{
    EXPECT_EQ(FileVersion(ExecutablePath()), ProgramVersion());
    EXPECT_EQ(FileVersion(u"/bin/sh"_s), u"???"_s);
    EXPECT_EQ(FileVersion(u"/nessuno/file"_s), u"???"_s);
    EXPECT_EQ(LeggiVersione(), ProgramVersion());
}

TEST(ProcessValuesTest, DataDirectoryIsBesideAUserCopyAndInTheHomeForThePackage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray savedForced = qgetenv("VESTREL_DATA_DIR");
    const QByteArray savedXdg = qgetenv("XDG_DATA_HOME");
    qunsetenv("VESTREL_DATA_DIR");
    qputenv("XDG_DATA_HOME", dir.filePath(u"share"_s).toUtf8());

    // An executable in a folder of its own makes that folder, with a trailing slash, the data
    // directory.
    EXPECT_EQ(DataDirectoryFor(dir.filePath(u"vestrel"_s)), dir.path() + u"/"_s);
    // Even where root may write, the package's folder is not a place for the stores.
    EXPECT_EQ(DataDirectoryFor(u"/usr/bin/vestrel"_s), dir.filePath(u"share/Vestrel/"_s));
    // A path whose folder does not exist also falls back to Vestrel under XDG_DATA_HOME.
    EXPECT_EQ(DataDirectoryFor(u"/nessuna/cartella/vestrel"_s), dir.filePath(u"share/Vestrel/"_s));
    // VESTREL_DATA_DIR overrides the choice; the result has its '..' resolved and gains a trailing
    // slash.
    qputenv("VESTREL_DATA_DIR", dir.filePath(u"dati/../altri"_s).toUtf8());
    EXPECT_EQ(DataDirectoryFor(u"/usr/bin/vestrel"_s), dir.filePath(u"altri/"_s));

    // A null saved value means the variable was unset, so it is unset again rather than set to
    // empty.
    savedForced.isNull() ? qunsetenv("VESTREL_DATA_DIR") : qputenv("VESTREL_DATA_DIR", savedForced);
    savedXdg.isNull() ? qunsetenv("XDG_DATA_HOME") : qputenv("XDG_DATA_HOME", savedXdg);
}
