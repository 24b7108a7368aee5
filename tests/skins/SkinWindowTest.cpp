/*
 * Tests how a skin is put onto the main window. The designed controls move onto a surface widget
 * that passes mouse buttons on to the window. OutlineRegion cuts the key colour out of the skin
 * picture to form the window mask, and applying a skin places the controls, fonts, glyphs and
 * remembered position stored in the skin file. Other tests record the position and controls back
 * into a skin and check the old-style strip layout. They also check which skin name is shown
 * (tariff before profile), the order of the hide, reset and restore hooks, falling back when a
 * skin fails to load, and the skin menu.
 */
#include "SkinsFixture.h"

#include "skins/BuiltInSkins.h"
#include "skins/MainWindowSkin.h"
#include "skins/SkinControl.h"
#include "skins/SkinRegion.h"

#include "config/ProfileItem.h"
#include "tariff/TaxItem.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

using namespace vestrel;
using namespace vestrel::testing;
using namespace Qt::Literals::StringLiterals;

namespace {

// Colour treated as transparent. It equals PlainPicture's default bottom-left pixel, and a
// transparent skin reports it back as its TransparentColor.
constexpr QRgb Key = qRgb(255, 0, 255);

// Builds an expected region one pixel square at a time, for shapes that a few rectangles can't
// describe. Both loops stop one short of the edge to match OutlineRegion, which leaves out the
// last column and row: for a 130x130 picture only x and y from 0 to 128 are tested.
QRegion regionOfPixels(const QImage& image, const std::function<bool(int, int)>& inside) {
    QRegion region;
    for (int y = 0; y < image.height() - 1; ++y)
        for (int x = 0; x < image.width() - 1; ++x)
            if (inside(x, y))
                region += QRect(x, y, 1, 1);
    return region;
}

// A skin with a picture and two controls placed by hand.
TSkinItemEx* addPlacedSkin(TDataSkins& skins, const QString& name, const QImage& picture,
                           bool transparent) {
    // The transparent flag set here decides whether applying the skin gives the window a mask.
    const TPicture p = MakePicture(picture, transparent);
    TSkinItemEx* item = skins.AddSkin(name, {}, &p);
    TSkinFileEx& file = item->SkinFileEx();
    // Controls can be reached only after Unpack. Pack writes the edits below back into the skin
    // data before Release, and the tests later check Unpacked() to see what applying and switching
    // do to the file.
    file.Unpack();
    TControlItem* spesa = file.Component()->Controls().Find(u"lbSpesa"_s);
    spesa->SetLeft(3);
    spesa->SetTop(4);
    // A negative height stands for a pixel size: the test expects the label's font pixelSize to be
    // 15.
    spesa->Font().SetHeight(-15);
    // Style is a bit set indexed by store::fsBold; the test expects a bold font.
    spesa->Font().SetStyle(1u << store::fsBold);
    // The low byte holds the red channel, since the label's text colour is checked as 255,0,0.
    spesa->Font().SetColor(0xFF); // red
    TControlItem* info = file.Component()->Controls().Find(u"SpeedButton1"_s);
    info->SetLeft(30);
    info->SetTop(2);
    // A 20x12 glyph gives a 20x12 icon inside a button 2 pixels larger each way (22x14).
    info->Glyph().SetImage(PlainPicture(20, 12));
    file.Pack();
    file.Release();
    return item;
}

// Fixture whose hooks only append their name to calls, so tests can assert which of hide, reset
// and restore ran and in what order. It starts with the built-in skins loaded.
class MainSkinTest : public SkinsTest {
protected:
    MainSkinTest() {
        AddBuiltInSkins(skins);
        // After this returns true, the tests see "restore" rather than "keep hidden", so the
        // restore hook then receives visible = true.
        hooks.hideWindow = [this] {
            calls << u"hide"_s;
            return true;
        };
        hooks.resetFigures = [this] { calls << u"reset"_s; };
        hooks.restoreWindow = [this](bool visible) {
            calls << (visible ? u"restore"_s : u"keep hidden"_s);
        };
    }

    SkinnedWindow window;
    TDataSkins skins;
    // Declared after window and skins because it is built from both, and members are initialised
    // in declaration order.
    TSkinnedWindow skinned{skins, &window};
    TProfileItem profile;
    TTaxItem tax;
    SkinChangeHooks hooks;
    QStringList calls;
};

} // namespace

TEST_F(SkinsTest, SurfaceHoldsTheControlsAndPassesMouseButtonsToTheWindow) {
    SkinnedWindow window;
    TDataSkins skins;
    TSkinnedWindow skinned{skins, &window};
    // The surface exists before any skin is applied and stays hidden until one is.
    TSkinControl* surface = skinned.Surface();
    ASSERT_NE(surface, nullptr);
    EXPECT_TRUE(surface->isHidden());
    // Every designed control is reparented onto the surface. ProgressBar is not a designed
    // control, so it stays inside its pnProgress panel.
    for (const DesignControl& d : MainWindowDesign())
        EXPECT_EQ(window.control(d.name)->parentWidget(), surface) << d.name;
    EXPECT_EQ(window.control("ProgressBar")->parentWidget(), window.control("pnProgress"));
    EXPECT_EQ(skinned.SkinnedControls().size(), qsizetype(MainWindowDesign().size()));

    // A skin with no picture is enough to show the surface, which then covers the whole window
    // rect.
    skins.AddSkin(u"Classica"_s, {}, nullptr);
    skinned.ApplySkin(u"Classica"_s);
    EXPECT_FALSE(surface->isHidden());
    EXPECT_EQ(surface->geometry(), window.rect());
    // A press and release on the surface at (200,100) must reach the window's own handlers, which
    // count them.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(200, 100), QPointF(200, 100),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(200, 100), QPointF(200, 100),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &release);
    EXPECT_EQ(window.presses, 1);
    EXPECT_EQ(window.releases, 1);
}

TEST(OutlineRegionTest, CutsTheKeyColourOutOfThePictureLessItsLastColumnAndRow) {
    struct Row {
        const char* name;
        QImage picture;
        QRegion expected;
    };
    // 8x6 teal picture with a key-coloured frame and a key hole at (3,2). What remains is x 1..6,
    // y 1..4 minus the hole, which is the expected region below.
    QImage bordered = PlainPicture(8, 6, qRgb(0, 80, 80), Key);
    for (int x = 0; x < 8; ++x)
        bordered.setPixel(x, 0, Key), bordered.setPixel(x, 5, Key);
    for (int y = 0; y < 6; ++y)
        bordered.setPixel(0, y, Key), bordered.setPixel(7, y, Key);
    bordered.setPixel(3, 2, Key);

    // More than 256 colours: the 8-bit copy is quantised, the key must still be cut out exactly.
    QImage gradient(40, 30, QImage::Format_RGB32);
    // Only the left column and the top and bottom rows are key. The last column (x 39) and last
    // row are dropped as well, leaving x 1..38 and y 1..28.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            gradient.setPixel(x, y,
                              x == 0 || y == 0 || y == 29 ? Key : qRgb(x * 3, 60 + y * 4, 90 + x));

    // Far more runs than one batch.
    QImage checks(130, 130, QImage::Format_RGB32);
    // Pixels where x+y is odd are key, so every row breaks into many one-pixel runs.
    for (int y = 0; y < 130; ++y)
        for (int x = 0; x < 130; ++x)
            checks.setPixel(x, y, (x + y) % 2 ? Key : qRgb(0, 90, 90));
    checks.setPixel(0, 129, Key);

    // Worked cases. A 7x5 plain picture loses column 6 and row 4 (where its bottom-left key pixel
    // lies), giving 0,0,6,4. A 1x1 picture loses its only column and row, giving an empty region.
    const std::vector<Row> rows = {
        {"key only at the bottom left", PlainPicture(7, 5), QRegion(0, 0, 6, 4)},
        {"transparent border and a hole", bordered, QRegion(1, 1, 6, 4) - QRegion(3, 2, 1, 1)},
        {"many colours", gradient, QRegion(1, 1, 38, 28)},
        {"more runs than a batch", checks,
         regionOfPixels(checks, [](int x, int y) { return (x + y) % 2 == 0; })},
        {"one pixel", PlainPicture(1, 1), QRegion()},
    };
    for (const Row& row : rows) {
        // Names the failing row in the test output.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(OutlineRegion(row.picture), row.expected);
    }
}

TEST_F(SkinsTest, ApplyingABitmapSkinShapesTheWindowAndPlacesTheControls) {
    SkinnedWindow window;
    TDataSkins skins;
    TSkinnedWindow skinned{skins, &window};
    // 120x40 teal with a key bottom-left pixel; the loop also turns the last two columns to key.
    // The expected mask is therefore 118 wide (columns 118 and 119 are key) and 39 high (the last
    // row is dropped).
    QImage picture = PlainPicture(120, 40, qRgb(0, 90, 90), Key);
    for (int y = 0; y < 40; ++y)
        picture.setPixel(119, y, Key), picture.setPixel(118, y, Key);
    TSkinItemEx* item = addPlacedSkin(skins, u"Forma"_s, picture, true);
    TSkinItemEx* changed = nullptr;
    // Records which skin item the change notification passes, to compare with the item that was
    // added.
    skins.OnSkinChange = [&changed](TDataSkins*, TSkinItemEx* skin) { changed = skin; };

    // Uses a different case from "Forma": the lookup must still find the same item.
    skinned.ApplySkin(u"FORMA"_s);
    EXPECT_EQ(changed, item);
    EXPECT_EQ(skinned.CurrentSkin(), item);
    EXPECT_TRUE(item->SkinFileEx().Unpacked());
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    // A bitmap skin makes the window frameless and exactly the picture's size.
    EXPECT_EQ(window.size(), QSize(120, 40));
    EXPECT_EQ(window.mask(), QRegion(0, 0, 118, 39));
    EXPECT_EQ(skinned.Surface()->Picture(), picture);
    EXPECT_EQ(skinned.Surface()->TransparentColor(), RgbColor(255, 0, 255));

    auto* spesa = window.control<QLabel>("lbSpesa");
    EXPECT_EQ(spesa->pos(), QPoint(3, 4));
    // addPlacedSkin sets no alignment, so right and vertical-centre alignment comes from applying
    // the skin to this label.
    EXPECT_EQ(spesa->alignment(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(spesa->font().pixelSize(), 15);
    EXPECT_TRUE(spesa->font().bold());
    EXPECT_EQ(TextColorOf(*spesa), QColor(255, 0, 0));
    auto* info = window.control<QAbstractButton>("SpeedButton1");
    // Position comes from Left/Top 30,2; size is the 20x12 glyph plus 2 pixels each way.
    EXPECT_EQ(info->geometry(), QRect(30, 2, 22, 14));
    EXPECT_EQ(info->iconSize(), QSize(20, 12));

    // Once the picture is no longer transparent, reapplying must drop the mask and report clNone
    // as the transparent colour.
    skins.SetTransparent(item, false);
    skinned.ReapplySkin(u"Forma"_s);
    EXPECT_TRUE(window.mask().isEmpty());
    EXPECT_EQ(skinned.Surface()->TransparentColor(), clNone);

    // Switching to another skin leaves Forma packed again. Classica has no picture, so the window
    // takes 450x200 and a 0,0,128 background, as the test expects.
    skins.AddSkin(u"Classica"_s, {}, nullptr);
    skinned.ApplySkin(u"Classica"_s);
    EXPECT_FALSE(item->SkinFileEx().Unpacked());
    EXPECT_EQ(window.size(), QSize(450, 200));
    EXPECT_EQ(window.palette().color(QPalette::Window), QColor(0, 0, 0x80));
}

TEST_F(SkinsTest, ARememberedPositionOffTheDesktopIsResetWhenApplied) {
    // The rows below are placed relative to the primary screen's available area.
    const QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    struct Row {
        const char* name;
        QPoint remembered;
        QPoint placed;
    };
    // The window is 199x14. Rows that still overlap the desktop, even partly at (-100,-5), keep
    // their position. A position wholly to the right of the desktop or 500 pixels above it moves
    // to 0,0.
    const std::vector<Row> rows = {
        {"on the desktop", QPoint(100, 50), QPoint(100, 50)},
        {"partly off", QPoint(-100, -5), QPoint(-100, -5)},
        {"right of it", QPoint(desktop.right() + 10, 10), QPoint(0, 0)},
        {"above it", QPoint(10, -500), QPoint(0, 0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SkinnedWindow window;
        TDataSkins skins;
        TSkinnedWindow skinned(skins, &window);
        TSkinFileEx& file = skins.AddSkin(u"Posto"_s, {}, nullptr)->SkinFileEx();
        file.SetWidthForm(199);
        file.SetHeightForm(14);
        file.SetLeftForm(row.remembered.x());
        file.SetTopForm(row.remembered.y());
        // Saving and clearing the modified flag means Modified() afterwards reflects only a
        // position reset done while applying.
        skins.Save();
        skins.SetModified(false);
        skinned.ApplySkin(u"Posto"_s);
        EXPECT_EQ(window.pos(), row.placed);
        EXPECT_EQ(QPoint(file.LeftForm(), file.TopForm()), row.placed);
        // The skin list counts as modified exactly when applying moved the window.
        EXPECT_EQ(skins.Modified(), row.placed != row.remembered);
    }
}

TEST_F(SkinsTest, TheWindowsPositionAndControlsAreRecordedIntoTheSkin) {
    SkinnedWindow window;
    TDataSkins skins;
    TSkinnedWindow skinned{skins, &window};
    AddBuiltInSkins(skins);
    skinned.ApplySkin(u"<Predefinita>"_s);
    window.move(120, 80);
    // Writes the window's current position into the current skin's LeftForm and TopForm.
    skinned.RememberPosition();
    const TSkinFileEx& file = skinned.CurrentSkin()->SkinFileEx();
    EXPECT_EQ(QPoint(file.LeftForm(), file.TopForm()), QPoint(120, 80));

    // What applying placed, capturing records again.
    TSkinFileEx& captured = skins.AddSkin(u"Copia"_s, {}, nullptr)->SkinFileEx();
    // Copia is added after the built-in skin was applied. The loop expects each of its controls to
    // equal the applied one in position, font and glyph.
    captured.Unpack();
    const TControlItems& applied = skinned.CurrentSkin()->SkinFileEx().Component()->Controls();
    for (int i = 0; i < applied.Count(); ++i) {
        const TControlItem* a = applied[i];
        SCOPED_TRACE(a->Name().toStdString());
        const TControlItem* c = captured.Component()->Controls().Find(a->Name());
        // ASSERT stops this iteration before a missing control would be dereferenced.
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(QPoint(c->Left(), c->Top()), QPoint(a->Left(), a->Top()));
        EXPECT_EQ(c->Font().Height(), a->Font().Height());
        EXPECT_EQ(c->Font().Style(), a->Font().Style());
        EXPECT_EQ(c->Font().Color(), a->Font().Color());
        EXPECT_EQ(c->Font().Name(), a->Font().Name());
        EXPECT_EQ(c->Glyph().Image(), a->Glyph().Image());
    }
}

TEST_F(SkinsTest, OldStyleShowsTheFourFiguresSideBySideInItsStrip) {
    SkinnedWindow window;
    TDataSkins skins;
    TSkinnedWindow skinned{skins, &window};
    AddBuiltInSkins(skins);
    skinned.ApplySkin(u"Skin old style"_s);
    // The strip is the 199x14 band at the top. Each figure must lie inside it and must not overlap
    // the figure checked just before it.
    const QRect strip(0, 0, 199, 14);
    QRect previous;
    for (const char* name : {"lbTempoTrascorso", "lbNumeroScatti", "lbVestrel", "lbSpesa"}) {
        SCOPED_TRACE(name);
        const QRect r = window.control(name)->geometry();
        EXPECT_TRUE(strip.contains(r))
            << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
        EXPECT_FALSE(r.intersects(previous));
        previous = r;
    }
    // The first figure starts one pixel in from the left edge.
    EXPECT_EQ(window.control("lbTempoTrascorso")->x(), 1);
    // The remaining controls must sit wholly outside the strip.
    for (const char* name : {"LabelBytesTransmitted", "pnProgress", "SpeedButtonStart"})
        EXPECT_FALSE(strip.intersects(window.control(name)->geometry())) << name;
}

TEST_F(MainSkinTest, TheTariffsSkinComesBeforeTheProfiles) {
    profile.SetSkinName(u"Del profilo"_s);
    // With no tariff, or a tariff with an empty skin name, the profile's name is shown. A set
    // tariff name wins, and an empty profile falls back to "<Predefinita>".
    EXPECT_EQ(ShownSkinName(nullptr, profile), u"Del profilo"_s);
    EXPECT_EQ(ShownSkinName(&tax, profile), u"Del profilo"_s);
    tax.SetSkinName(u"Della tariffa"_s);
    EXPECT_EQ(ShownSkinName(&tax, profile), u"Della tariffa"_s);
    EXPECT_EQ(ShownSkinName(nullptr, TProfileItem()), u"<Predefinita>"_s);
}

TEST_F(MainSkinTest, ApplyingHidesResetsAndStoresTheNameOnce) {
    // Written in a different case from the built-in "Skin old style".
    tax.SetSkinName(u"skin OLD style"_s);
    ApplyShownSkin(skinned, &tax, profile, hooks);
    EXPECT_EQ(calls, QStringList({u"hide"_s, u"reset"_s, u"restore"_s}));
    // The current skin carries the stored spelling, while the profile keeps the name as the tariff
    // wrote it.
    EXPECT_EQ(skinned.CurrentSkin()->Nome(), u"Skin old style"_s);
    EXPECT_EQ(profile.SkinName(), u"skin OLD style"_s);

    calls.clear();
    // Applying the same name again runs no hook and shows no dialog.
    ApplyShownSkin(skinned, &tax, profile, hooks);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(MainSkinTest, ASkinThatFailsGivesWayToTheFirstOne) {
    struct Row {
        const char* name;
        QString taxSkin;
        QString profileSkin;
        QString failing;
        QString fallback;
    };
    // When the chosen skin fails, the first skin in the list that loads takes its place. If
    // "<Predefinita>" is the one that fails, the fallback is "Skin old style".
    const std::vector<Row> rows = {
        {"missing tariff skin", u"Sparita"_s, u"Skin old style"_s, u"Sparita"_s,
         u"<Predefinita>"_s},
        {"missing profile skin", QString(), u"Sparita"_s, u"Sparita"_s, u"<Predefinita>"_s},
        {"damaged first skin", QString(), u"<Predefinita>"_s, u"<Predefinita>"_s,
         u"Skin old style"_s},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SkinnedWindow w;
        TDataSkins s;
        TSkinnedWindow skinnedS(s, &w);
        AddBuiltInSkins(s);
        // Replacing the skin data with a few bytes makes that skin fail to load.
        if (row.name == std::string("damaged first skin"))
            s.FindSkin(row.failing)->SkinFileEx().SetData("rotta");
        TTaxItem t;
        t.SetSkinName(row.taxSkin);
        TProfileItem p;
        p.SetSkinName(row.profileSkin);
        // The test expects the single warning box of this row to show up in boxes.
        ScriptedDialogs boxes;
        ApplyShownSkin(skinnedS, &t, p, hooks);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, u"Impossibile caricare la skin "_s + row.failing +
                                           u"\rCarico la prima disponibile..."_s);
        EXPECT_EQ(skinnedS.CurrentSkin()->Nome(), row.fallback);
        EXPECT_EQ(p.SkinName(), row.fallback);
        // The profile always gets the fallback name. The tariff's name is replaced only if it had
        // one, and an empty one stays empty.
        EXPECT_EQ(t.SkinName(), row.taxSkin.isEmpty() ? QString() : row.fallback);
    }
}

TEST_F(MainSkinTest, TheOnlySkinFailingDeletesTheSkinFile) {
    TDataSkins single;
    TSkinnedWindow skinnedSingle(single, &window);
    // A single skin saved to a real file in the temporary directory, with corrupt data and no
    // other skin to fall back on.
    single.SetFileName(path());
    TSkinItemEx* only = single.AddSkin(u"Unica"_s, {}, nullptr);
    only->SkinFileEx().SetData("rotta");
    single.Save();
    profile.SetSkinName(u"Unica"_s);
    try {
        ApplyShownSkin(skinnedSingle, nullptr, profile, hooks);
        // Reached only if ApplyShownSkin returns without throwing.
        FAIL() << "no error raised";
    } catch (const VestrelError& e) {
        EXPECT_EQ(
            e.message(),
            u"L'unica skin disponibile è corrotta!\rIl file skin.dat verrà ricreato al prossimo riavvio di Vestrel"_s);
    }
    // After this error the skin file is removed and the list forgets its file name, and the
    // restore hook is still the last call.
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_TRUE(single.FileName().isEmpty());
    EXPECT_EQ(calls.last(), u"restore"_s);
}

TEST_F(MainSkinTest, SkinMenuListsEverySkinWithTheCurrentOneChecked) {
    skins.AddSkin(u"Blu & Oro"_s, {}, nullptr);
    QMenu menu;
    QString chosen;
    const auto choose = [&chosen](const QString& name) { chosen = name; };
    FillSkinMenu(&menu, skins, u"blu & oro"_s, choose);
    FillSkinMenu(&menu, skins, u"blu & oro"_s, choose); // refilled, not added to
    const QList<QAction*> actions = menu.actions();
    // The two built-in skins plus the one added, even after filling twice.
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[0]->text(), u"<Predefinita>"_s);
    // A literal ampersand in a menu text is doubled so it isn't read as a shortcut marker.
    EXPECT_EQ(actions[2]->text(), u"Blu && Oro"_s);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(actions[i]->isChecked(), i == 2) << i;
    // Triggering an entry passes its name to choose and moves the check mark onto that entry.
    actions[1]->trigger();
    EXPECT_EQ(chosen, u"Skin old style"_s);
    EXPECT_TRUE(actions[1]->isChecked());
    EXPECT_FALSE(actions[2]->isChecked());
}

// Renders the window in both built-in skins to /tmp for a look; outside the outline is drawn as
// a checkerboard.
TEST_F(MainSkinTest, BuiltInSkinsRenderReadably) {
    // Sample texts, so the saved pictures show realistic figures.
    window.control<QLabel>("lbTempoTrascorso")->setText(u"1.23.45"_s);
    window.control<QLabel>("lbNumeroScatti")->setText(u"37"_s);
    window.control<QLabel>("lbVestrel")->setText(u"-0.12.34"_s);
    window.control<QLabel>("lbSpesa")->setText(u"£ 4.321"_s);
    window.control<QLabel>("LabelBytesTransmitted")->setText(u"1.234.567"_s);
    window.control<QLabel>("LabelBytesReceived")->setText(u"12.345.678"_s);
    // The window is shown so that grab renders the applied skin.
    window.show();
    for (const auto& [name, file] : {std::pair{u"<Predefinita>"_s, u"/tmp/skin-predefinita.png"_s},
                                     std::pair{u"Skin old style"_s, u"/tmp/skin-oldstyle.png"_s}}) {
        skinned.ApplySkin(name);
        // Lets pending layout and paint events run before grabbing.
        QApplication::processEvents();
        const QImage shot = window.grab().toImage();
        // Three times larger canvas with a 6-pixel checkerboard, so each checker square covers two
        // original pixels.
        QImage scaled(shot.size() * 3, QImage::Format_RGB32);
        QPainter p(&scaled);
        for (int y = 0; y < scaled.height(); y += 6)
            for (int x = 0; x < scaled.width(); x += 6)
                p.fillRect(x, y, 6, 6,
                           (x / 6 + y / 6) % 2 ? QColor(220, 220, 220) : QColor(255, 255, 255));
        // With no mask the whole window counts as outline.
        const QRegion outline = window.mask().isEmpty() ? QRegion(window.rect()) : window.mask();
        QImage shaped = shot.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < shaped.height(); ++y)
            for (int x = 0; x < shaped.width(); ++x)
                if (!outline.contains(QPoint(x, y)))
                    shaped.setPixel(x, y, 0);
        // Drawing into scaled.rect() stretches the shot three times.
        p.drawImage(scaled.rect(), shaped);
        // Ends painting before the image is saved.
        p.end();
        EXPECT_TRUE(scaled.save(file));
    }
    skinned.ApplySkin(u"<Predefinita>"_s);
    const QRegion outline = window.mask();
    // The default skin's bottom-left pixel lies outside its outline.
    EXPECT_FALSE(outline.contains(QPoint(0, window.height() - 1)));
    // Each listed control must lie wholly inside the outline so it stays visible.
    for (const char* name : {"lbTempoTrascorso", "lbSpesa", "SpeedButtonStart", "pnProgress"})
        EXPECT_TRUE(outline.contains(window.control(name)->geometry())) << name;
}
