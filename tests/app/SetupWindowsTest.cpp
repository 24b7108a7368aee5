/*
 * Tests the installer windows and help opening, with HOME, the cache folder and the registry file
 * redirected into a temporary folder. OpenedUrls registers as the desktop handler for file URLs,
 * so the URLs the program asks to open are recorded instead of opened. SetUp saves HOME and
 * XDG_CACHE_HOME before overriding them and unsets XDG_DATA_HOME. TearDown restores them and
 * clears the registry file. The splash and dialog tests check titles, visible notes, the
 * reset-tariffs option and the end callback. The help test checks which cached page each topic
 * opens.
 */
#include "app/SetupWindows.h"

#include "common/ProcessValues.h"
#include "common/Registry.h"
#include "widgets/Help.h"

#include "support/QStringPrinter.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFiles.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace vestrel::testing {

// Receives what the program asks the desktop to open.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    // QDesktopServices calls the handler's slot by the name "open", which is why open is
    // Q_INVOKABLE. The handler is unregistered when the object goes.
    OpenedUrls() { QDesktopServices::setUrlHandler(u"file"_qs, this, "open"); }
    ~OpenedUrls() override { QDesktopServices::unsetUrlHandler(u"file"_qs); }
    Q_INVOKABLE void open(const QUrl& url) { urls.append(url); }
    QList<QUrl> urls;
};

namespace {

using namespace Qt::Literals::StringLiterals;

class SetupWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        m_savedHome = qgetenv("HOME");
        m_savedCache = qgetenv("XDG_CACHE_HOME");
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_CACHE_HOME", m_home.filePath(u"cache"_s).toUtf8());
        qunsetenv("XDG_DATA_HOME");
        SetRegistryFile(m_home.filePath(u"Vestrel.ini"_s));
        m_target = m_home.filePath(u"opt/Vestrel"_s);
    }
    void TearDown() override
    {
        SetRegistryFile(QString());
        qputenv("HOME", m_savedHome);
        // A cache variable that was unset before the test is unset again, instead of being set to
        // an empty value.
        m_savedCache.isNull() ? qunsetenv("XDG_CACHE_HOME") : qputenv("XDG_CACHE_HOME", m_savedCache);
    }

    QTemporaryDir m_home;
    QString m_target;
    QByteArray m_savedHome;
    QByteArray m_savedCache;
};

TEST_F(SetupWindowsTest, SplashTypesItsTitleThenShowsNotesAndTheDialog)
{
    TfmSetupSplash splash(m_target, QStringLiteral(VESTREL_GUI_EXE));
    EXPECT_TRUE(splash.Title()->text().isEmpty());
    // The title stays empty until Finish. After it come the versioned title, three visible notes
    // and the visible setup dialog.
    splash.Finish();
    EXPECT_EQ(splash.Title()->text(), u"Vestrel "_s + ProgramVersion());
    EXPECT_EQ(splash.Subtitle()->text(), u"Installazione"_s);
    ASSERT_EQ(splash.Notes().size(), 3);
    for (QLabel* note : splash.Notes())
        EXPECT_FALSE(note->isHidden());
    TfmSetup* dialog = splash.Dialog();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), u"Installazione di Vestrel "_s + ProgramVersion());
    EXPECT_EQ(dialog->DirectoryEdit()->text(), m_target);
    EXPECT_TRUE(dialog->ResetTariffs()->isHidden()); // no tariffs in the target yet
    EXPECT_TRUE(dialog->Warning()->text().startsWith(u"Attenzione: le impostazioni di configurazione"_s));

    // A folder holding tariffs offers to reset them.
    QDir().mkpath(m_target);
    WriteFile(m_target + u"/Taxations.dat"_s, "x");
    // The folder is re-examined on SetDirectory: a Taxations.dat there makes the reset option
    // appear.
    dialog->SetDirectory(m_target);
    EXPECT_FALSE(dialog->ResetTariffs()->isHidden());
}

TEST_F(SetupWindowsTest, DialogInstallsAndEndsTheInstaller)
{
    TfmSetup dialog(nullptr, m_target, QStringLiteral(VESTREL_GUI_EXE));
    int ended = 0;
    dialog.OnEnd = [&] { ++ended; };
    {
        ScriptedDialogs dialogs; // "&Annulla" asked, answered No: the dialog stays
        dialog.AskToLeave();
        EXPECT_EQ(dialogs.shown.at(0).text, u"Esci dal programma di installazione di Vestrel?"_s);
        EXPECT_EQ(ended, 0);
    }
    ScriptedDialogs dialogs;
    dialogs.setNextAnswer(DialogAnswer::Yes);
    // With Yes scripted, Install copies the executable, shows the completion message and calls
    // OnEnd exactly once.
    dialog.Install();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(dialogs.shown.back().text, u"L'installazione è terminata correttamente!"_s);
    EXPECT_TRUE(QFileInfo(m_target + u"/vestrel"_s).isExecutable());
}

TEST_F(SetupWindowsTest, HelpOpensThePageOfEachTopic)
{
    OpenedUrls opened;
    struct Case {
        QString topic;
        QString page;
    };
    // A numeric topic maps to a named page, and an unknown topic falls back to the index page.
    const Case cases[] = {{u"index"_s, u"index.html"_s},
                          {u"setup"_s, u"setup.html"_s},
                          {u"78"_s, u"sms-gateway.html"_s},
                          {u"nessuno"_s, u"index.html"_s}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.topic.toStdString());
        ASSERT_TRUE(OpenHelp(c.topic));
        ASSERT_FALSE(opened.urls.isEmpty());
        // takeLast removes the recorded URL, so each case sees only the URL it caused.
        const QString file = opened.urls.takeLast().toLocalFile();
        // The test has no installed pages: the embedded ones are written to the cache.
        EXPECT_EQ(file, m_home.filePath(u"cache/vestrel/help/"_s) + c.page);
        EXPECT_TRUE(ReadFile(file).contains("<html lang=\"it\">"));
    }
}

} // namespace
} // namespace vestrel::testing

#include "SetupWindowsTest.moc"
