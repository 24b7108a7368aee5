// The skin designer: its rules over the store, and its window's preview and list.
#include "SkinsFixture.h"

#include "skins/BuiltInSkins.h"
#include "skins/SkinDesigner.h"
#include "skins/ui/SkinDesignerWindow.h"
#include "skins/ui/SkinDialogs.h"
#include "skins/ui/SkinPreview.h"
#include "widgets/ListViewEx.h"

#include <QFile>
#include <QLabel>
#include <QTest>
#include <QToolButton>

using namespace vestrel;
using namespace vestrel::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// The designer over a store bound to a file, with the built-in skins and a solid bitmap skin,
// the profile wearing "<Predefinita>".
class DesignerTest : public SkinsTest {
protected:
    // OnEmptySkin is set before SetFileName so that opening a path with no file yet fills the
    // store with the built-in skins. "Verde" is then added from a 60 x 30 picture and saved, so
    // the file exists on disk for the tests that delete or reread it.
    DesignerTest() {
        skins.OnEmptySkin = [](store::TPersistentComponent* s) { AddBuiltInSkins(*static_cast<TDataSkins*>(s)); };
        skins.SetFileName(path());
        const TPicture picture = MakePicture(PlainPicture(60, 30));
        skins.AddSkin(u"Verde"_s, u"prato"_s, &picture);
        skins.Save();
        // The hooks play the profile's part. profileSkin reports the field. applyAsProfileSkin
        // logs each name in applied, makes it the profile's skin and reapplies it to the window,
        // so a test can tell whether the designer touched the profile.
        hooks.profileSkin = [this] { return profileSkin; };
        hooks.applyAsProfileSkin = [this](const QString& name) {
            applied << name;
            profileSkin = name;
            skinned.ReapplySkin(name);
        };
        // The window starts out wearing "<Predefinita>", the skin the window test expects to be
        // edited at first.
        skinned.ApplySkin(profileSkin);
    }

    // Reads back what a skin's packed data holds for a control. It unpacks the skin file and looks
    // the control up in the unpacked component, so callers see the recorded place, font or glyph
    // rather than the preview's copies.
    const TControlItem* recorded(const QString& skin, const QString& control) {
        TSkinFileEx& file = skins.FindSkin(skin)->SkinFileEx();
        file.Unpack();
        return file.Component()->Controls().Find(control);
    }

    SkinnedWindow window;
    TDataSkins skins;
    // Declared after window and skins because members are built in declaration order, and the
    // skinned window takes both when it is constructed.
    TSkinnedWindow skinned{skins, &window};
    QString profileSkin = u"<Predefinita>"_s;
    QStringList applied;
    SkinDesignerHooks hooks;
};

// A stand-in for the preview's copies: a label moved and restyled.
struct Copies {
    // The label is a child of parent, so it is destroyed with the Copies object.
    QWidget parent;
    QLabel* label = new QLabel(u"0"_s, &parent);
    Copies(const QPoint& at) {
        label->setObjectName(u"lbSpesa"_s);
        label->move(at);
        // A pixel size of 17 is what the save test later finds recorded as font height -17.
        QFont font(u"Serif"_s);
        font.setPixelSize(17);
        label->setFont(font);
    }
    QList<QWidget*> list() const { return {label}; }
};

} // namespace

// Runs once for a skin the profile does not wear ("Verde") and once for the profile's own, each
// time with a fresh designer and a cleared applied list.
TEST_F(DesignerTest, SaveRecordsTheCopiesPacksAndReappliesOnlyTheProfilesSkin) {
    for (const QString& name : {u"Verde"_s, u"<Predefinita>"_s}) {
        SCOPED_TRACE(name.toStdString());
        applied.clear();
        TSkinDesigner designer(skinned, hooks);
        designer.Edit(skins.FindSkin(name));
        // The packed bytes are taken before saving, so the test can see that Save rewrote them.
        const QByteArray before = skins.FindSkin(name)->SkinFileEx().Data();
        Copies copies(QPoint(7, 9));
        designer.SetDirty(true);
        designer.Save(copies.list());
        EXPECT_FALSE(designer.Dirty());
        EXPECT_NE(skins.FindSkin(name)->SkinFileEx().Data(), before);
        // Editing nothing and releasing the file drops the unpacked component, so recorded() below
        // unpacks the saved bytes again and reads what was actually packed.
        designer.Edit(nullptr);
        skins.FindSkin(name)->SkinFileEx().Release();
        const TControlItem* spesa = recorded(name, u"lbSpesa"_s);
        EXPECT_EQ(QPoint(spesa->Left(), spesa->Top()), QPoint(7, 9));
        EXPECT_EQ(spesa->Font().Height(), -17);
        // Only the profile's skin is reapplied through the hook: for "Verde" nothing is logged,
        // and for "<Predefinita>" exactly its name is logged.
        EXPECT_EQ(applied, name == profileSkin ? QStringList{name} : QStringList{});
    }
    // The last pass reapplied "<Predefinita>" to the real window, so the window's own lbSpesa now
    // stands where the copy was saved.
    EXPECT_EQ(window.findChild<QLabel*>(u"lbSpesa"_s)->pos(), QPoint(7, 9));
}

TEST_F(DesignerTest, UnsavedChangesAreAskedAboutBeforeLeaving) {
    // Each row gives the answer to the save prompt, whether the designer may then leave, and where
    // lbSpesa should be recorded. A null point means the copy's place (40, 2) must not be
    // recorded.
    const struct {
        const char* name;
        DialogAnswer answer;
        bool leaves;
        QPoint recordedAt;
    } cases[] = {
        {"yes saves", DialogAnswer::Yes, true, QPoint(40, 2)},
        {"no discards", DialogAnswer::No, true, QPoint(0, 0)},
        {"cancel stays", DialogAnswer::Cancel, false, QPoint(0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row edits its own new classic skin named after the row, so a save in one row cannot
        // reach another row's check.
        TSkinItemEx* skin = skins.AddSkin(QString::fromLatin1(c.name), {}, nullptr);
        TSkinDesigner designer(skinned, hooks);
        designer.Edit(skin);
        Copies copies(QPoint(40, 2));
        // With nothing dirty, ConfirmLeave lets the designer go without asking.
        EXPECT_TRUE(designer.ConfirmLeave(copies.list())) << "nothing changed yet";
        designer.SetDirty(true);
        dialogs.setNextAnswer(c.answer);
        EXPECT_EQ(designer.ConfirmLeave(copies.list()), c.leaves);
        EXPECT_EQ(dialogs.shown.back().text, u"Salvare le modifiche?"_s);
        // Yes and No both clear the dirty flag on leaving, while Cancel keeps it so the changes
        // are still pending.
        EXPECT_EQ(designer.Dirty(), !c.leaves);
        designer.Edit(nullptr);
        const TControlItem* spesa = recorded(skin->Nome(), u"lbSpesa"_s);
        // QPoint(0, 0) is null, so the No and Cancel rows check that the copy's place was not
        // saved.
        if (c.recordedAt.isNull())
            EXPECT_NE(QPoint(spesa->Left(), spesa->Top()), QPoint(40, 2));
        else
            EXPECT_EQ(QPoint(spesa->Left(), spesa->Top()), c.recordedAt);
    }
}

TEST_F(DesignerTest, DeleteRefusesTheLastSkinAndGivesTheProfileAnotherOne) {
    TSkinDesigner designer(skinned, hooks);
    // Answering No to the confirmation keeps the skin and returns false.
    dialogs.setNextAnswer(DialogAnswer::No);
    EXPECT_FALSE(designer.DeleteSkin(skins.FindSkin(u"Verde"_s)));
    EXPECT_EQ(dialogs.shown.back().text, u"Eliminare la skin Verde"_s);

    // The profile's skin is the first: the second takes its place.
    designer.Edit(skins.FindSkin(u"<Predefinita>"_s));
    dialogs.setNextAnswer(DialogAnswer::Yes);
    // Deleting the edited skin also clears the edited one. Because it is the profile's skin, the
    // hook is called once with the next remaining skin.
    EXPECT_TRUE(designer.DeleteSkin(skins.FindSkin(u"<Predefinita>"_s)));
    EXPECT_EQ(designer.Edited(), nullptr);
    EXPECT_EQ(applied, QStringList{u"Skin old style"_s});
    EXPECT_EQ(skinned.CurrentSkin()->Nome(), u"Skin old style"_s);

    // Another skin goes without touching the profile.
    dialogs.setNextAnswer(DialogAnswer::Yes);
    EXPECT_TRUE(designer.DeleteSkin(skins.FindSkin(u"Verde"_s)));
    // There is still one entry in applied, because deleting a skin the profile does not wear does
    // not call the hook.
    EXPECT_EQ(applied.size(), 1);

    // Counting dialogs shows that refusing the last skin shows only its refusal message, with no
    // confirmation asked first.
    const std::size_t asked = dialogs.shown.size();
    EXPECT_FALSE(designer.DeleteSkin(skins.FindSkin(u"Skin old style"_s)));
    ASSERT_EQ(dialogs.shown.size(), asked + 1);
    EXPECT_EQ(dialogs.shown.back().text, u"Eh nooo! Una skin almeno deve esserci!"_s);
    EXPECT_EQ(skins.SkinsEx().Count(), 1);

    // Closing saves the store.
    designer.Close();
    // A fresh store read from the same path shows what Close wrote to disk.
    TDataSkins reread;
    reread.SetFileName(path());
    EXPECT_EQ(reread.SkinsEx().Count(), 1);
}

TEST_F(DesignerTest, RestoringTheFactorySkinsDeletesTheFileAndSavesNothingMore) {
    TSkinDesigner designer(skinned, hooks);
    // No answer has been set for this prompt, and the restore is expected to be declined with the
    // file kept.
    EXPECT_FALSE(designer.RestoreFactorySkins());
    EXPECT_EQ(dialogs.shown.back().text, u"Ripristina le skin predefinite?"_s);
    EXPECT_TRUE(QFile::exists(path()));

    dialogs.setNextAnswer(DialogAnswer::Yes);
    EXPECT_TRUE(designer.RestoreFactorySkins());
    EXPECT_EQ(dialogs.shown.back().text,
              u"Le skin predefinite saranno disponibili come d'incanto al prossimo riavvio di Vestrel!"_s);
    EXPECT_FALSE(QFile::exists(path()));
    // After a restore, neither a transparency change nor Close writes the store file again.
    designer.ToggleTransparent(skins.FindSkin(u"Verde"_s));
    designer.Close();
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(DesignerTest, NewAndModifiedSkinsCheckTheirDataFirst) {
    TSkinDesigner designer(skinned, hooks);
    const QImage picture = PlainPicture(80, 20);
    // A name made only of a space counts as missing, and a null picture is refused before any skin
    // is made. Each refusal returns null and shows its own message.
    EXPECT_EQ(designer.NewBitmapSkin(u" "_s, {}, picture), nullptr);
    EXPECT_EQ(dialogs.shown.back().text, u"Manca il nome della skin!"_s);
    EXPECT_EQ(designer.NewBitmapSkin(u"Blu"_s, {}, QImage()), nullptr);
    EXPECT_EQ(dialogs.shown.back().text, u"Caricare l'immagine di sfondo!"_s);
    EXPECT_EQ(designer.NewClassicSkin(u""_s, {}, InitialClassicSize, clNavy), nullptr);
    EXPECT_EQ(dialogs.shown.back().text, u"Manca il nome della skin!"_s);
    // "verde" clashes with the existing "Verde" even though the case differs.
    EXPECT_EQ(designer.NewClassicSkin(u"verde"_s, {}, InitialClassicSize, clNavy), nullptr);
    EXPECT_EQ(dialogs.shown.back().text,
              u"Impossibile aggiungere la skin: verde\r\rE' già presente una skin con questo nome!"_s);
    // The refused attempts added nothing, so the count taken here is the base for the successful
    // one.
    const int count = skins.SkinsEx().Count();

    TSkinItemEx* classic = designer.NewClassicSkin(u"Striscia"_s, u"sottile"_s, QSize(300, 20), TitleBarColor);
    ASSERT_NE(classic, nullptr);
    EXPECT_EQ(skins.SkinsEx().Count(), count + 1);
    EXPECT_EQ(IconKindOf(*classic), SkinIconKind::Classic);
    EXPECT_EQ(QSize(classic->SkinFileEx().WidthForm(), classic->SkinFileEx().HeightForm()), QSize(300, 20));
    EXPECT_EQ(classic->SkinFileEx().ColorForm(), TitleBarColor);
    // A classic skin has no picture, and toggling its transparency is refused.
    EXPECT_FALSE(designer.ToggleTransparent(classic));
    EXPECT_TRUE(designer.ModifyClassicSkin(classic, u"Striscia"_s, {}, QSize(100, 40), clNavy));
    EXPECT_EQ(classic->SkinFileEx().HeightForm(), 40);
    // A blank name is refused when modifying too, with a message different from the one for new
    // skins.
    EXPECT_FALSE(designer.ModifyClassicSkin(classic, u"  "_s, {}, QSize(100, 40), clNavy));
    EXPECT_EQ(dialogs.shown.back().text, u"Specificare il nome della skin!"_s);

    TSkinItemEx* bitmap = designer.NewBitmapSkin(u"Blu"_s, {}, picture);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(IconKindOf(*bitmap), SkinIconKind::SolidBitmap);
    EXPECT_TRUE(designer.ToggleTransparent(bitmap));
    EXPECT_EQ(IconKindOf(*bitmap), SkinIconKind::TransparentBitmap);
    // A new picture or a new name keeps the chosen transparency.
    EXPECT_TRUE(designer.ModifyBitmapSkin(bitmap, u"Blu scuro"_s, {}, PlainPicture(90, 25)));
    // A null image keeps the skin's current picture: the preview still has the 90 x 25 size set by
    // the previous call.
    EXPECT_TRUE(designer.ModifyBitmapSkin(bitmap, u"Blu notte"_s, {}, QImage()));
    EXPECT_TRUE(bitmap->SkinFileEx().Transparent());
    designer.Edit(bitmap);
    EXPECT_EQ(designer.PreviewSize(), QSize(90, 25));
    EXPECT_FALSE(designer.ModifyBitmapSkin(bitmap, u"VERDE"_s, {}, QImage()));
    EXPECT_EQ(dialogs.shown.back().text, u"Impossibile modificare la skin VERDE è già presente!"_s);
    // None of these skins is the profile's, so the hook was never called.
    EXPECT_TRUE(applied.isEmpty());

    // Renaming the profile's skin keeps it the profile's.
    EXPECT_TRUE(designer.ModifyBitmapSkin(skins.FindSkin(u"<Predefinita>"_s), u"Pesce"_s, {}, QImage()));
    EXPECT_EQ(profileSkin, u"Pesce"_s);
    EXPECT_EQ(skinned.CurrentSkin()->Nome(), u"Pesce"_s);
}

TEST_F(DesignerTest, UnreadablePicturesAndClassicSizes) {
    // The file starts with the BMP signature but holds text, so the reader has to reject it on
    // more than its first two bytes.
    QFile junk(path(u"rotta.bmp"_s));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("BM non è una bitmap");
    junk.close();
    QString error;
    // A picture that cannot be read comes back null, with the reason written to error.
    EXPECT_TRUE(ReadSkinPicture(junk.fileName(), &error).isNull());
    EXPECT_EQ(error, u"Il formato dell'immagine non è supportato!\r\rProva con una bitmap RGB"_s);

    // The size area starts at 199 x 14, the size of the classic built-in skin. The two drags below
    // are refused and leave it there, while (31, 11) is taken and shown as "[31, 11]".
    TClassicSizeArea area;
    EXPECT_EQ(area.Size(), QSize(199, 14));
    for (const QPoint& refused : {QPoint(30, 50), QPoint(120, 10)}) {
        area.DragTo(refused);
        EXPECT_EQ(area.Size(), QSize(199, 14));
    }
    area.DragTo(QPoint(31, 11));
    EXPECT_EQ(ClassicSizeText(area.Size()), u"[31, 11]"_s);
}

TEST_F(DesignerTest, WindowDragsACopyAsksBeforeSwitchingAndSavesIntoTheSkin) {
    TfmSkinDesigner designer(skinned, hooks);
    EXPECT_EQ(designer.Designer().Edited()->Nome(), u"<Predefinita>"_s);
    ASSERT_TRUE(designer.SelectSkin(u"Verde"_s));
    // The preview takes the 60 x 30 size of the picture "Verde" was made from, and a bitmap skin
    // enables the transparency button.
    EXPECT_EQ(designer.Preview()->size(), QSize(60, 30));
    EXPECT_TRUE(designer.TransparencyButton()->isEnabled());
    EXPECT_FALSE(designer.TransparencyButton()->isChecked());
    EXPECT_EQ(designer.TransparencyButton()->toolTip(), TransparencyHint(false));

    auto* spesa = qobject_cast<QLabel*>(designer.Preview()->Copy(u"lbSpesa"_s));
    ASSERT_NE(spesa, nullptr);
    // There is one copy for each label and each tool button on the real window.
    EXPECT_EQ(designer.Preview()->Copies().size(),
              window.findChildren<QLabel*>().size() + window.findChildren<QToolButton*>().size());
    const QPoint from = spesa->pos();
    // Pressing at (2, 2) and releasing at (12, 7) moves the copy by (10, 5) and marks the designer
    // dirty.
    QTest::mousePress(spesa, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::mouseMove(spesa, QPoint(12, 7));
    QTest::mouseRelease(spesa, Qt::LeftButton, {}, QPoint(12, 7));
    EXPECT_EQ(spesa->pos(), from + QPoint(10, 5));
    EXPECT_TRUE(designer.Designer().Dirty());

    dialogs.setNextAnswer(DialogAnswer::Cancel);
    // Cancelling the save prompt refuses the switch and keeps "Verde" selected in the list.
    EXPECT_FALSE(designer.SelectSkin(u"Skin old style"_s));
    EXPECT_EQ(designer.List()->currentItem()->text(0), u"Verde"_s);
    // Switching the transparency on and off leaves the unsaved drag where it is.
    designer.ToggleTransparent();
    designer.ToggleTransparent();
    // The same copy object survives both toggles, so its unsaved position is not reloaded from the
    // skin.
    EXPECT_EQ(designer.Preview()->Copy(u"lbSpesa"_s), spesa);
    EXPECT_EQ(spesa->pos(), from + QPoint(10, 5));
    EXPECT_TRUE(designer.Designer().Dirty());

    auto* button = qobject_cast<QToolButton*>(designer.Preview()->Copy(u"SpeedButton1"_s));
    ASSERT_NE(button, nullptr);
    // A 20 x 12 image makes the button 22 x 14, two pixels wider and taller than the image.
    designer.Preview()->ChangeButtonImage(button, PlainPicture(20, 12));
    EXPECT_EQ(button->size(), QSize(22, 14));
    // SaveSkin packs both the dragged place and the new glyph into "Verde".
    designer.SaveSkin();
    const TControlItem* recordedSpesa = recorded(u"Verde"_s, u"lbSpesa"_s);
    EXPECT_EQ(QPoint(recordedSpesa->Left(), recordedSpesa->Top()), from + QPoint(10, 5));
    EXPECT_EQ(recorded(u"Verde"_s, u"SpeedButton1"_s)->Glyph().Image().size(), QSize(20, 12));

    designer.ToggleTransparent();
    EXPECT_TRUE(designer.TransparencyButton()->isChecked());
    EXPECT_EQ(designer.TransparencyButton()->toolTip(), TransparencyHint(true));
    // The switch goes through with no answer set. The classic skin disables transparency and sizes
    // the preview to its 199 x 14 form.
    ASSERT_TRUE(designer.SelectSkin(u"Skin old style"_s));
    EXPECT_FALSE(designer.TransparencyButton()->isEnabled());
    EXPECT_EQ(designer.Preview()->size(), QSize(199, 14));
}

TEST_F(DesignerTest, FilesDroppedOnTheListAreImportedInTheirOrder) {
    {
        // Builds a second store file to drop, holding a bitmap "Verde" and a classic "Rossa". The
        // store is destroyed before the designer reads the file.
        TDataSkins other;
        other.SetFileName(path(u"altre.dat"_s));
        const TPicture picture = MakePicture(PlainPicture(10, 10));
        other.AddSkin(u"Verde"_s, {}, &picture);
        other.AddSkin(u"Rossa"_s, {}, nullptr);
        other.Save();
    }

    TfmSkinDesigner designer(skinned, hooks);
    // A missing file among the dropped ones is reported without stopping the import of the others.
    designer.List()->DropFiles({path(u"altre.dat"_s), path(u"manca.dat"_s)});
    QStringList names;
    for (int i = 0; i < designer.List()->topLevelItemCount(); ++i)
        names << designer.List()->topLevelItem(i)->text(0);
    // The imported skins follow the existing ones in the file's order, and the clash with "Verde"
    // is resolved as "Verde1".
    EXPECT_EQ(names, (QStringList{u"<Predefinita>"_s, u"Skin old style"_s, u"Verde"_s, u"Verde1"_s, u"Rossa"_s}));
    EXPECT_EQ(dialogs.shown.back().text, u"Il file "_s + path(u"manca.dat"_s) + u" non esiste!"_s);
}
