/*
 * Checks the skin store: the built-in skins made on a first start and reread byte for byte, the
 * packed picture layout, the name rules for adding and modifying, imports, the conversion of
 * older-layout skins, a file of another version, and damaged packed data. Stores bound to a file
 * are opened with SetFileName, and skins are applied through a TSkinnedWindow over a
 * SkinnedWindow, which shows their effect on size and mask. The helpers build stream bytes by hand
 * with StreamBytes, so the decoder can be fed layouts the store would never write itself. Refusals
 * are read back as VestrelError messages or as entries in dialogs.shown.
 */
#include "SkinsFixture.h"

#include "skins/BuiltInSkins.h"
#include "skins/SkinArtwork.h"

#include "common/ProcessExit.h"
#include "config/ProfileItem.h"

#include <QFile>

using namespace vestrel;
using namespace vestrel::testing;
using namespace vestrel::store;
using namespace Qt::Literals::StringLiterals;

namespace {

// Adapter for OnEmptySkin, which passes the store as a TPersistentComponent pointer. It is set
// only on TDataSkins stores here, so the cast holds.
void addBuiltIns(TPersistentComponent* s) {
    AddBuiltInSkins(*static_cast<TDataSkins*>(s));
}

// Returns the names in store order, for comparing whole lists.
QStringList skinNames(const TDataSkins& skins) {
    QStringList names;
    for (int i = 0; i < skins.SkinsEx().Count(); ++i)
        names << skins.SkinsEx()[i]->Nome();
    return names;
}

// Runs action and returns the message of the VestrelError it throws, or an empty string if it
// throws none. Other exceptions pass through.
QString failure(const std::function<void()>& action) {
    try {
        action();
    } catch (const VestrelError& e) {
        return e.message();
    }
    return {};
}

// The packed part of a skin whose picture record carries `payload`.
QByteArray packedPicture(const QByteArray& payload) {
    // Lays out a packed skin by hand: a TSkinComponent header, one binary property "Picture.Data"
    // with its 32-bit length, then the payload and the end marker.
    return StreamBytes()
        .header("TSkinComponent", "")
        .str("Picture.Data")
        .tag(ValueTag::Binary)
        .int32(qint32(payload.size()))
        .raw(payload)
        .end();
}

// Builds the graphic record inside the picture: class name, 32-bit byte count, then the BMP bytes.
// A different className lets a row try an unsupported graphic class.
QByteArray bitmapPayload(const QByteArray& bmp, QByteArrayView className = "TBitmap") {
    return StreamBytes().str(className).int32(qint32(bmp.size())).raw(bmp);
}

// A BMP file header and the start of an info header claiming the given size.
QByteArray bmpHeader(qint32 width, qint32 height) {
    // Two signature bytes, six 32-bit fields and 44 zero bytes make 70 bytes, the file size the
    // header declares. The offset 54 is the 14-byte file header plus the 40-byte info header, and
    // no pixel data follows.
    return StreamBytes()
        .raw("BM")
        .int32(70)
        .int32(0)
        .int32(54)
        .int32(40)
        .int32(width)
        .int32(height)
        .raw(QByteArray(44, '\0'));
}

} // namespace

// First start: there is no file at path(), so OnEmptySkin supplies the two built-in skins at
// version 1. The saved bytes are kept for comparison.
TEST_F(SkinsTest, BuiltInSkinsAreMadeOnFirstStartAndReadBackByteForByte) {
    QByteArray saved;
    {
        SkinnedWindow window;
        TDataSkins skins;
        TSkinnedWindow skinned(skins, &window);
        skins.OnEmptySkin = &addBuiltIns;
        skins.SetFileName(path());
        EXPECT_EQ(skinNames(skins), QStringList({u"<Predefinita>"_s, u"Skin old style"_s}));
        EXPECT_EQ(skins.Version(), 1);
        skins.Save();
        saved = ReadFile(path());
    }
    // Second start on the same file: the callback must not fire, the store loads unmodified, and
    // encoding it again gives exactly the saved bytes.
    SkinnedWindow window;
    TDataSkins skins;
    TSkinnedWindow skinned(skins, &window);
    bool emptied = false;
    skins.OnEmptySkin = [&emptied](TPersistentComponent*) { emptied = true; };
    skins.SetFileName(path());
    EXPECT_FALSE(emptied);
    EXPECT_FALSE(skins.Modified());
    EXPECT_EQ(encode(skins), saved);

    const TSkinFileEx& predefinita = skins.FindSkin(u"<Predefinita>"_s)->SkinFileEx();
    EXPECT_EQ(predefinita.Kind(), skBitmap);
    EXPECT_TRUE(predefinita.Transparent());
    EXPECT_EQ(predefinita.TransparentColor(), RgbColor(255, 0, 255));
    const TSkinItemEx* oldStyle = skins.FindSkin(u"Skin old style"_s);
    EXPECT_EQ(oldStyle->Descrizione(), u"Per i nostalgici... ;)"_s);
    EXPECT_EQ(oldStyle->SkinFileEx().Kind(), skForm);
    EXPECT_EQ(oldStyle->SkinFileEx().ColorForm(), 0x800000);
    EXPECT_EQ(oldStyle->SkinFileEx().WidthForm(), 199);
    EXPECT_EQ(oldStyle->SkinFileEx().HeightForm(), 14);

    // Applying the bitmap skin sizes the window to its artwork and sets a mask. The classic skin
    // sizes it to 199 x 14 and leaves no mask.
    skinned.ApplySkin(u"<Predefinita>"_s);
    EXPECT_EQ(window.size(), DefaultSkinArtwork().size());
    EXPECT_FALSE(window.mask().isEmpty());
    skinned.ApplySkin(u"Skin old style"_s);
    EXPECT_EQ(window.size(), QSize(199, 14));
    EXPECT_TRUE(window.mask().isEmpty());
}

// No file is bound here. The built-ins are added directly and checked in packed form before they
// are unpacked.
TEST_F(SkinsTest, PackedPartHoldsTheBitmapAsABmpFileImage) {
    TDataSkins skins;
    AddBuiltInSkins(skins);
    TSkinFileEx& file = skins.FindSkin(u"<Predefinita>"_s)->SkinFileEx();
    EXPECT_FALSE(file.Unpacked());
    const QByteArray head =
        StreamBytes().header("TSkinComponent", "").str("Picture.Data").tag(ValueTag::Binary);
    ASSERT_TRUE(file.Data().startsWith(head));
    // Skips the header and the 4-byte length that follows the Binary tag.
    const QByteArray payload = file.Data().mid(head.size() + 4);
    EXPECT_TRUE(payload.startsWith(QByteArray("\x07TBitmap")));
    // The class name takes 8 bytes (a length byte of 7 plus "TBitmap") and its byte count 4 more,
    // so the BMP signature sits at offset 12.
    EXPECT_EQ(payload.mid(12, 2), "BM");

    file.Unpack();
    // Once unpacked, the picture matches the built-in artwork after conversion to RGB32, and there
    // is one control for each entry of MainWindowDesign.
    EXPECT_EQ(file.Component()->Picture().Image().convertToFormat(QImage::Format_RGB32),
              DefaultSkinArtwork());
    EXPECT_EQ(file.Component()->Controls().Count(), int(MainWindowDesign().size()));
    const TControlItem* start = file.Component()->Controls().Find(u"speedbuttonstart"_s);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->Glyph().Image().size(), QSize(16, 16));
    EXPECT_TRUE(file.Component()->Controls().Find(u"lbSpesa"_s)->Glyph().Empty());
}

TEST_F(SkinsTest, AddSkinRefusesANameTakenIgnoringAsciiCase) {
    TDataSkins skins;
    skins.AddSkin(u"Skin old style"_s, {}, nullptr);
    // "Àrgo" starts with a non-ASCII letter, which the case rule does not fold.
    skins.AddSkin(u"Àrgo"_s, {}, nullptr);
    struct Row {
        QString name;
        bool refused;
    };
    // Every ASCII casing of "Skin old style" is refused with the count unchanged, while "àrgo" is
    // accepted as a new skin.
    for (const Row& row : {Row{u"Skin old style"_s, true}, Row{u"SKIN OLD STYLE"_s, true},
                           Row{u"skin OLD style"_s, true}, Row{u"àrgo"_s, false}}) {
        SCOPED_TRACE(row.name.toStdString());
        const int before = skins.SkinsEx().Count();
        const QString message = failure([&] { skins.AddSkin(row.name, {}, nullptr); });
        if (row.refused) {
            EXPECT_EQ(message, u"Impossibile aggiungere la skin: "_s + row.name +
                                   u"\r\rE' già presente una skin con questo nome!"_s);
            EXPECT_EQ(skins.SkinsEx().Count(), before);
        } else {
            EXPECT_EQ(message, QString());
            EXPECT_EQ(skins.SkinsEx().Count(), before + 1);
        }
    }
}

TEST_F(SkinsTest, AddSkinMakesABitmapSkinFromAPictureAndAClassicOneWithout) {
    TDataSkins skins;
    // With a picture the skin is a transparent bitmap skin, still packed, and the store is
    // modified. The expected colour 0x563412 is qRgb(0x12, 0x34, 0x56) with its bytes in reverse
    // order.
    const TPicture picture =
        MakePicture(PlainPicture(30, 20, qRgb(1, 2, 3), qRgb(0x12, 0x34, 0x56)), true);
    const TSkinFileEx& bitmap = skins.AddSkin(u"Bitmap"_s, u"d"_s, &picture)->SkinFileEx();
    EXPECT_TRUE(skins.Modified());
    EXPECT_EQ(bitmap.Kind(), skBitmap);
    EXPECT_EQ(bitmap.TransparentColor(), 0x563412);
    EXPECT_TRUE(bitmap.Transparent());
    EXPECT_FALSE(bitmap.Unpacked());
    EXPECT_FALSE(bitmap.Data().isEmpty());

    // Without a picture the skin is classic, with a 450 x 200 form.
    const TSkinFileEx& classic = skins.AddSkin(u"Classica"_s, u"d"_s, nullptr)->SkinFileEx();
    EXPECT_EQ(classic.Kind(), skForm);
    EXPECT_EQ(classic.WidthForm(), 450);
    EXPECT_EQ(classic.HeightForm(), 200);
    EXPECT_EQ(classic.ColorForm(), 0x800000);
}

TEST_F(SkinsTest, ModifySkinRefusesAnotherSkinsNameAndKeepsItsOwn) {
    struct Row {
        QString newName;
        bool refused;
    };
    // Another skin's name is refused in any case and leaves the name and description untouched.
    // The skin's own name in any case, or a free name, is accepted.
    for (const Row& row : {Row{u"Due"_s, true}, Row{u"DUE"_s, true}, Row{u"Uno"_s, false},
                           Row{u"UNO"_s, false}, Row{u"Tre"_s, false}}) {
        SCOPED_TRACE(row.newName.toStdString());
        // Each row gets a fresh store, so a rename in one row does not change the next.
        TDataSkins skins;
        TSkinItemEx* uno = skins.AddSkin(u"Uno"_s, u"prima"_s, nullptr);
        skins.AddSkin(u"Due"_s, {}, nullptr);
        const QString message =
            failure([&] { skins.ModifySkin(uno, row.newName, nullptr, u"dopo"_s); });
        if (row.refused) {
            EXPECT_EQ(message,
                      u"Impossibile modificare la skin "_s + row.newName + u" è già presente!"_s);
            EXPECT_EQ(uno->Nome(), u"Uno"_s);
            EXPECT_EQ(uno->Descrizione(), u"prima"_s);
        } else {
            EXPECT_EQ(message, QString());
            EXPECT_EQ(uno->Nome(), row.newName);
            EXPECT_EQ(uno->Descrizione(), u"dopo"_s);
            // A null picture on a classic skin keeps it classic.
            EXPECT_EQ(uno->SkinFileEx().Kind(), skForm);
        }
    }
}

TEST_F(SkinsTest, ModifySkinNeedsAPictureForABitmapSkinAndStoresANewOne) {
    TDataSkins skins;
    const TPicture first = MakePicture(PlainPicture(10, 10));
    TSkinItemEx* item = skins.AddSkin(u"Quadro"_s, {}, &first);
    // A bitmap skin cannot be modified without a picture, and the refusal keeps its old name.
    EXPECT_EQ(
        failure([&] { skins.ModifySkin(item, u"Altro"_s, nullptr, {}); }),
        u"Impossibile modificare la skin: Altro\r\rImpossibile salvare la skin: non ha un'immagine associata!"_s);
    EXPECT_EQ(item->Nome(), u"Quadro"_s);

    TSkinItemEx* classic = skins.AddSkin(u"Classica"_s, {}, nullptr);
    const TPicture second = MakePicture(PlainPicture(12, 7, qRgb(9, 9, 9), qRgb(0, 0, 255)), true);
    // Giving a classic skin a picture turns it into a packed bitmap skin, whose transparent colour
    // (0, 0, 255) equals the picture's second colour.
    skins.ModifySkin(classic, u"Classica"_s, &second, u"ora bitmap"_s);
    TSkinFileEx& file = classic->SkinFileEx();
    EXPECT_EQ(file.Kind(), skBitmap);
    EXPECT_EQ(file.TransparentColor(), RgbColor(0, 0, 255));
    EXPECT_TRUE(file.Transparent());
    EXPECT_FALSE(file.Unpacked());
    file.Unpack();
    EXPECT_EQ(file.Component()->Picture().Image(), second.Image());
}

TEST_F(SkinsTest, ImportSkinsAddsEveryOneUnderAFreeNameAtPositionZero) {
    {
        // The source file holds three version-1 skins with form top 50 and left 60, plus one
        // "Vecchia" in the older Skins list with top 5.
        TDataSkins source;
        source.SetVersion(1);
        for (const QString& name : {u"A"_s, u"B"_s, u"a"_s}) {
            TSkinItemEx* item = source.SkinsEx().Add();
            item->SetNome(name);
            item->SetDescrizione(u"da "_s + name);
            item->SkinFileEx().SetKind(skForm);
            item->SkinFileEx().SetTopForm(50);
            item->SkinFileEx().SetLeftForm(60);
            item->SkinFileEx().SetWidthForm(77);
        }
        TSkinItem* old = source.Skins().Add();
        old->SetNome(u"Vecchia"_s);
        old->SkinFile().SetKind(skForm);
        old->SkinFile().SetTopForm(5);
        WriteStoreFile(path(u"import.dat"_s), source);
    }
    TDataSkins skins;
    skins.AddSkin(u"A"_s, {}, nullptr);
    skins.AddSkin(u"A1"_s, {}, nullptr);
    skins.Save();
    skins.ImportSkins(path(u"import.dat"_s));
    EXPECT_TRUE(dialogs.shown.empty());
    // The imported skins follow the existing ones, with the older-layout one first. "A" becomes
    // "A2" because "A" and "A1" are taken. "a" clashes with "A" when case is ignored, so it takes
    // the next free number, "a3".
    EXPECT_EQ(skinNames(skins),
              QStringList({u"A"_s, u"A1"_s, u"Vecchia"_s, u"A2"_s, u"B"_s, u"a3"_s}));
    // An import sets the form's top and left to 0, from 50, 60 or 5, while the description and
    // width come across unchanged.
    for (const QString& name : {u"Vecchia"_s, u"A2"_s, u"B"_s, u"a3"_s}) {
        const TSkinFileEx& file = skins.FindSkin(name)->SkinFileEx();
        EXPECT_EQ(file.TopForm(), 0) << name.toStdString();
        EXPECT_EQ(file.LeftForm(), 0) << name.toStdString();
    }
    EXPECT_EQ(skins.FindSkin(u"a3"_s)->Descrizione(), u"da a"_s);
    EXPECT_EQ(skins.FindSkin(u"B"_s)->SkinFileEx().WidthForm(), 77);
}

TEST_F(SkinsTest, ImportSkinsTellsAboutAMissingOrDamagedFile) {
    TDataSkins skins;
    // A missing file shows one message and adds nothing.
    skins.ImportSkins(path(u"nessuno.dat"_s));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, u"Il file "_s + path(u"nessuno.dat"_s) + u" non esiste!"_s);
    EXPECT_EQ(skins.SkinsEx().Count(), 0);

    // A stream with the store's header but only an unknown Int8 property "Nope" is reported as
    // holding no valid skins.
    WriteFile(path(u"rotto.dat"_s), StreamBytes()
                                        .header("TDataSkins", "DataSkins")
                                        .str("Nope")
                                        .tag(ValueTag::Int8)
                                        .byte(1)
                                        .end());
    skins.ImportSkins(path(u"rotto.dat"_s));
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].text,
              u"Il file "_s + path(u"rotto.dat"_s) + u" non contiene skin valide!"_s);
    EXPECT_EQ(skins.SkinsEx().Count(), 0);
}

TEST_F(SkinsTest, OlderLayoutSkinsAreConvertedWhenLoaded) {
    // The old file holds a version-1 "Vecchia", an older-layout "Vecchia" bitmap with a form place
    // and a customised lbSpesa, and an older-layout classic skin.
    const QImage picture = PlainPicture(40, 30, qRgb(20, 40, 60), qRgb(255, 0, 255));
    {
        TDataSkins old;
        old.SetVersion(1);
        TSkinItemEx* taken = old.SkinsEx().Add();
        taken->SetNome(u"Vecchia"_s);
        taken->SkinFileEx().SetKind(skForm);

        TSkinItem* bitmap = old.Skins().Add();
        bitmap->SetNome(u"Vecchia"_s);
        bitmap->SetDescrizione(u"di una volta"_s);
        TSkinFile& file = bitmap->SkinFile();
        file.SetKind(skBitmap);
        file.Picture().SetImage(picture);
        file.SetTransparent(true);
        file.SetTopForm(30);
        file.SetLeftForm(40);
        TControlItem* spesa = file.Controls().Add();
        spesa->SetName(u"lbSpesa"_s);
        spesa->SetLeft(5);
        spesa->SetTop(6);
        spesa->Font().SetHeight(-13);
        spesa->Font().SetColor(0xFFFF);

        TSkinItem* classic = old.Skins().Add();
        classic->SetNome(u"Classica"_s);
        classic->SkinFile().SetKind(skForm);
        classic->SkinFile().SetWidthForm(300);
        classic->SkinFile().SetHeightForm(20);
        classic->SkinFile().SetColorForm(0x808000);
        WriteStoreFile(path(), old);
    }
    // Confirms the older layout really wrote the picture inline under SkinFile.Picture.Data, so
    // the load below has something to convert.
    ASSERT_TRUE(ReadFile(path()).contains("SkinFile.Picture.Data"));

    SkinnedWindow window;
    TDataSkins skins;
    TSkinnedWindow skinned(skins, &window);
    skins.SetFileName(path());
    // Loading moves every older-layout skin into the newer list and renames the clashing one to
    // "Vecchia1".
    EXPECT_EQ(skins.Skins().Count(), 0);
    EXPECT_EQ(skinNames(skins), QStringList({u"Vecchia"_s, u"Vecchia1"_s, u"Classica"_s}));

    TSkinFileEx& converted = skins.FindSkin(u"Vecchia1"_s)->SkinFileEx();
    EXPECT_EQ(skins.FindSkin(u"Vecchia1"_s)->Descrizione(), u"di una volta"_s);
    EXPECT_EQ(converted.Kind(), skBitmap);
    EXPECT_TRUE(converted.Transparent());
    EXPECT_EQ(converted.TransparentColor(), RgbColor(255, 0, 255));
    // Unlike an import, a conversion keeps the form's top and left.
    EXPECT_EQ(converted.TopForm(), 30);
    EXPECT_EQ(converted.LeftForm(), 40);
    converted.Unpack();
    EXPECT_EQ(converted.Component()->Picture().Image(), picture);
    const TControlItem* spesa = converted.Component()->Controls().Find(u"lbSpesa"_s);
    EXPECT_EQ(spesa->Left(), 5);
    EXPECT_EQ(spesa->Top(), 6);
    EXPECT_EQ(spesa->Font().Height(), -13);
    EXPECT_EQ(spesa->Font().Color(), 0xFFFF);
    // Controls the older skin did not know keep the window's place.
    EXPECT_EQ(converted.Component()->Controls().Find(u"lbVestrel"_s)->Left(),
              window.control("lbVestrel")->x());

    // The classic skin keeps its size and colour.
    const TSkinFileEx& classic = skins.FindSkin(u"Classica"_s)->SkinFileEx();
    EXPECT_EQ(classic.Kind(), skForm);
    EXPECT_EQ(classic.WidthForm(), 300);
    EXPECT_EQ(classic.HeightForm(), 20);
    EXPECT_EQ(classic.ColorForm(), 0x808000);
}

TEST_F(SkinsTest, AFileOfAnotherVersionIsSetAsideAndTheProgramStops) {
    {
        TDataSkins other;
        other.SetVersion(2);
        WriteStoreFile(path(), other);
    }
    // A file already sits at the aside name. Its size afterwards equals that of the versioned
    // file, so setting aside replaces it.
    WriteFile(path(u"Skin.dat@error"_s), "vecchio");
    const QByteArray bytes = ReadFile(path());
    int exitCode = -1;
    // The hook records the exit code instead of ending the process, and SetFileName then throws
    // ProcessTerminated. The hook is cleared right after, so code that runs later is not affected.
    SetTerminateHook([&exitCode](int code) { exitCode = code; });
    TDataSkins skins;
    EXPECT_THROW(skins.SetFileName(path()), ProcessTerminated);
    SetTerminateHook({});
    // The run ends with exit code 0, a single warning, and the original file gone from its path.
    EXPECT_EQ(exitCode, 0);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, DialogKind::Warning);
    EXPECT_EQ(
        dialogs.shown[0].text,
        u"La versione del file "_s + path() +
            u" non coincide!\rRiavviare l'applicazione e il file verrà ricreato correttamente."_s);
    EXPECT_FALSE(QFile::exists(path()));
    EXPECT_EQ(ReadFile(path(u"Skin.dat@error"_s)).size(), bytes.size());
}

TEST_F(SkinsTest, DamagedPackedBytesRaiseTheDecodersErrorAndLeaveNoCurrentSkin) {
    // A valid 4 x 4 BMP, which each row cuts or wraps differently.
    QByteArray bmp = TPicture::EncodeBmp(PlainPicture(4, 4));
    struct Row {
        const char* name;
        QByteArray data;
        QString message;
    };
    const QString where = u"Error reading TSkinComponent.Picture.Data: "_s;
    // Each row damages one layer: the stream itself, the graphic class, the byte count, the BMP
    // signature, the claimed size, or the pixel data. Cutting the payload to 40 bytes leaves 28
    // bytes after the 12-byte class name and count, fewer than the BMP count it declares.
    const std::vector<Row> rows = {
        {"not a stream", "garbage", u"Invalid stream format"_s},
        {"other graphic class", packedPicture(bitmapPayload(bmp, "TIcon")),
         where + u"Tipo di immagine non supportato: TIcon"_s},
        {"length past the end", packedPicture(bitmapPayload(bmp).left(40)),
         where + u"Stream read error"_s},
        {"not a BMP", packedPicture(bitmapPayload(QByteArray(60, 'x'))),
         where + u"Immagine bitmap non valida"_s},
        {"absurd size", packedPicture(bitmapPayload(bmpHeader(100000, 10))),
         where + u"Immagine bitmap non valida: dimensioni 100000 x 10"_s},
        {"truncated pixels", packedPicture(bitmapPayload(bmpHeader(50, 50))),
         where + u"Immagine bitmap non valida"_s},
    };
    // Each row uses a new window and store, so a failed apply in an earlier row cannot leave a
    // current skin behind.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SkinnedWindow window;
        TDataSkins skins;
        TSkinnedWindow skinned(skins, &window);
        // The skin is added as classic, then turned into a bitmap skin over the damaged bytes.
        TSkinItemEx* item = skins.AddSkin(u"Rotta"_s, {}, nullptr);
        item->SkinFileEx().SetKind(skBitmap);
        item->SkinFileEx().SetData(row.data);
        // ApplySkin passes the decoder's message on as a VestrelError, with the "Error reading
        // TSkinComponent.Picture.Data: " prefix for the picture rows. No skin is left current and
        // the file stays packed.
        EXPECT_EQ(failure([&] { skinned.ApplySkin(u"Rotta"_s); }), row.message);
        EXPECT_EQ(skinned.CurrentSkin(), nullptr);
        EXPECT_FALSE(item->SkinFileEx().Unpacked());
    }
}
