/*
 * Tests for remembered window settings and form helpers, each run against a fresh INI registry
 * file that SetUp places in a temporary directory. They check that RememberSettings restores a
 * named window's position or size from that file and writes only changed values when the widget is
 * destroyed. They also check that a window with the "centred" property is refused with a
 * VestrelError, and that CheckRequiredFields lists blank fields under a heading line. Finally they
 * check that ShowForm reuses a live modeless window, refuses when the resource guard reports a
 * problem, and returns a modal dialog's result before the dialog is deleted later.
 */
#include "widgets/FormSettings.h"
#include "widgets/Forms.h"

#include "common/Registry.h"
#include "common/VestrelError.h"
#include "support/ScriptedDialogs.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vestrel {
namespace {

using namespace Qt::Literals::StringLiterals;

class FormsTest : public ::testing::Test {
protected:
    // Each test gets its own file inside m_dir, so nothing written by one test is seen by another.
    void SetUp() override { SetRegistryFile(m_dir.filePath(u"Vestrel.ini"_s)); }
    // TearDown runs before m_dir is deleted with the fixture, so the registry stops pointing into
    // the directory first.
    void TearDown() override { SetRegistryFile({}); }

    QStringList writtenKeys()
    {
        // Reads the same file RememberSettings writes; keys come back as "group/key" paths, such
        // as one under Settings/fmProva/ ending in /Top.
        QSettings ini(RegistryFile(), QSettings::IniFormat);
        return ini.allKeys();
    }

    QTemporaryDir m_dir;
};

TEST_F(FormsTest, WindowPlaceIsRestoredAndOnlyChangedValuesAreWritten)
{
    {
        // The inner scope matters: the window writes its settings as it is destroyed at the
        // closing brace.
        QWidget window;
        window.setObjectName(u"fmProva"_s);
        window.setFixedSize(100, 50);
        RememberSettings(&window);
        // With nothing stored yet, the test expects the default place (20, 20).
        EXPECT_EQ(window.pos(), QPoint(20, 20));
        // Only the vertical position changes (20 to 130) and the size is fixed, so exactly one
        // key, ending in /Top, is expected.
        window.move(20, 130);
    }
    const QStringList keys = writtenKeys();
    ASSERT_EQ(keys.size(), 1) << keys.join(u' ').toStdString();
    EXPECT_TRUE(keys[0].startsWith(u"Settings/fmProva/"_s));
    EXPECT_TRUE(keys[0].endsWith(u"/Top"_s));

    QWidget again;
    again.setObjectName(u"fmProva"_s);
    again.setFixedSize(100, 50);
    // A new widget with the same object name reads the stored Top back and lands at (20, 130).
    RememberSettings(&again);
    EXPECT_EQ(again.pos(), QPoint(20, 130));
}

TEST_F(FormsTest, SizeableWindowKeepsItsSize)
{
    {
        QWidget window;
        window.setObjectName(u"fmGrande"_s);
        window.resize(300, 200);
        RememberSettings(&window);
        EXPECT_EQ(window.size(), QSize(300, 200));
        // The new size differs from the starting 300x200, so it is written when this window is
        // destroyed.
        window.resize(420, 240);
    }
    const QStringList written = writtenKeys();
    {
        QWidget again;
        again.setObjectName(u"fmGrande"_s);
        again.resize(300, 200);
        RememberSettings(&again);
        EXPECT_EQ(again.size(), QSize(420, 240));
        // Shown and closed untouched, it is where it was: nothing more is written.
        again.show();
        // The position was never changed or stored, so it is still the default (20, 20).
        EXPECT_EQ(again.pos(), QPoint(20, 20));
        again.close();
    }
    // The whole key list must equal the snapshot taken before the second window opened.
    EXPECT_EQ(writtenKeys(), written);
}

TEST_F(FormsTest, CentredWindowIsRefused)
{
    QWidget window;
    // Setting this property is enough for RememberSettings to throw; the expected message names
    // the Position property.
    window.setProperty("centred", true);
    try {
        RememberSettings(&window);
        // Reached only if RememberSettings returned instead of throwing.
        FAIL();
    } catch (const VestrelError& e) {
        EXPECT_EQ(e.message(), u"Fallita la RememberSettings: La proprietà Position deve essere poDesigned!"_s);
    }
}

TEST_F(FormsTest, RequiredFieldsListTheBlankOnes)
{
    QWidget form;
    // Two spaces count as blank, so Nome is reported even though the text is not empty.
    auto* name = new QLineEdit(u"  "_s, &form);
    auto* number = new QLineEdit(u"0612345"_s, &form);
    // A combo box with no items counts as blank.
    auto* gateway = new QComboBox(&form);
    QStringList errors;
    EXPECT_FALSE(CheckRequiredFields({{u"Nome"_s, name}, {u"Numero"_s, number}, {u"Gateway"_s, gateway}}, errors));
    // The heading line comes first, then one "- label" line per blank field, in the order the
    // fields were given; Numero has text and is not listed.
    EXPECT_EQ(errors, QStringList({u"I seguenti campi sono obbligatori: "_s, u"- Nome"_s, u"- Gateway"_s}));

    errors.clear();
    name->setText(u"Anna"_s);
    gateway->addItem(u"Uno"_s);
    // Once every field is filled, the call returns true and adds nothing to errors.
    EXPECT_TRUE(CheckRequiredFields({{u"Nome"_s, name}, {u"Gateway"_s, gateway}}, errors));
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(FormsTest, ShowFormReusesAModelessWindowAndRefusesWhenResourcesAreLow)
{
    QPointer<QWidget> reference;
    int created = 0;
    // The counter shows whether ShowForm built a new window or reused the one it already holds.
    const std::function<QWidget*()> create = [&created] {
        ++created;
        return new QWidget;
    };
    EXPECT_EQ(ShowForm(reference, true, create), QDialog::Accepted);
    // The reference still points at a live window, so this call reuses it and create is not called
    // again.
    EXPECT_EQ(ShowForm(reference, true, create), QDialog::Accepted);
    EXPECT_EQ(created, 1);
    // Deleting the window clears the QPointer, so the next call would have to create a new one.
    delete reference.data();

    testing::ScriptedDialogs dialogs;
    // A guard that returns a text means resources are low: ShowForm shows one message built from
    // that text and returns Rejected without calling create.
    SetFormResourceGuard([] { return std::optional<QString>(u"Sistema: 4% Utente: 4% GDI: 4%"_s); });
    EXPECT_EQ(ShowForm(reference, true, create), QDialog::Rejected);
    // Resets the guard so later tests are not refused.
    SetFormResourceGuard({});
    EXPECT_EQ(created, 1);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_TRUE(dialogs.shown[0].text.startsWith(u"Risorse di sistema in esaurimento - Sistema: 4%"_s));
    EXPECT_TRUE(dialogs.shown[0].text.endsWith(u"!!!"_s));
}

TEST_F(FormsTest, ModalFormReturnsItsResultAndIsReleasedLater)
{
    QPointer<QDialog> reference;
    QPointer<QDialog> shown;
    const int result = ShowForm<QDialog>(
        reference, false, [] { return new QDialog; },
        [&shown](QDialog* dialog) {
            shown = dialog;
            // The accept is queued so that it runs once the dialog's own event loop is turning.
            QMetaObject::invokeMethod(dialog, &QDialog::accept, Qt::QueuedConnection);
        });
    EXPECT_EQ(result, QDialog::Accepted);
    // A modal form is not kept in the reference.
    EXPECT_TRUE(reference.isNull());
    ASSERT_FALSE(shown.isNull());
    // The dialog still exists right after ShowForm returns; it is deleted only during this wait.
    Pause(1300);
    EXPECT_TRUE(shown.isNull());
}

} // namespace
} // namespace vestrel
