/*
 * Backs the skin designer: small helpers for its list, hints, classic sizes and picture files,
 * then TSkinDesigner. TSkinDesigner tracks one edited skin and a dirty flag over the store of the
 * skinned main window. Editing a skin unpacks its file; releaseEdited packs it again unless the
 * main window wears it. Save records the preview's copies through TSkinnedWindow::CaptureControls.
 * Changes to the profile's skin go through the applyAsProfileSkin hook so the main window shows
 * them. The store itself is written only by Close, and only when it is marked modified.
 */
#include "SkinDesigner.h"

#include "DataSkins.h"
#include "SkinnedWindow.h"

#include "common/Dialogs.h"
#include "common/StringHelpers.h"
#include "common/VestrelError.h"

#include <QImageReader>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

SkinIconKind IconKindOf(const TSkinItemEx& skin)
{
    const TSkinFileEx& file = skin.SkinFileEx();
    // skForm is the classic kind; any other kind is shown as a bitmap, solid or transparent.
    if (file.Kind() == skForm)
        return SkinIconKind::Classic;
    return file.Transparent() ? SkinIconKind::TransparentBitmap : SkinIconKind::SolidBitmap;
}

QString TransparencyHint(bool transparent)
{
    return transparent ? u"Skin trasparente [potrebbe essere pesante per la scheda grafica di qualche sistema... potrebbe!]"_s
                       : u"Skin solida non grava sulle funzionalità grafiche del sistema"_s;
}

bool AcceptableClassicSize(const QSize& size)
{
    // Strict bounds: the smallest size accepted is 31 × 11.
    return size.width() > 30 && size.height() > 10;
}

QString ClassicSizeText(const QSize& size)
{
    return u"["_s + QString::number(size.width()) + u", "_s + QString::number(size.height()) + u"]"_s;
}

QImage ReadSkinPicture(const QString& fileName, QString* error)
{
    QImageReader reader(fileName);
    QImage image = reader.read();
    // The error text is optional; pass nullptr to get just the null image.
    if (image.isNull() && error)
        *error = u"Il formato dell'immagine non è supportato!\r\rProva con una bitmap RGB"_s;
    return image;
}

TSkinDesigner::TSkinDesigner(TSkinnedWindow& skinned, SkinDesignerHooks hooks)
    : m_skinned(skinned), m_skins(skinned.Store()), m_hooks(std::move(hooks)) {}

TSkinDesigner::~TSkinDesigner()
{
    // Leaves no skin unpacked by the designer once it is gone.
    releaseEdited();
}

void TSkinDesigner::releaseEdited()
{
    // The skin the main window wears stays unpacked.
    if (m_edited && m_edited != m_skinned.CurrentSkin())
        m_edited->SkinFileEx().Release();
    m_edited = nullptr;
    // Unsaved changes are dropped here without asking; ConfirmLeave is the step that asks.
    m_dirty = false;
}

void TSkinDesigner::Edit(TSkinItemEx* skin)
{
    // Choosing the skin already edited keeps it unpacked and keeps the dirty flag.
    if (skin == m_edited)
        return;
    releaseEdited();
    if (!skin)
        return;
    // Unpacked first, so EditedComponent and PreviewSize can read its picture and controls.
    skin->SkinFileEx().Unpack();
    m_edited = skin;
}

const TSkinComponent* TSkinDesigner::EditedComponent() const
{
    if (!m_edited)
        return nullptr;
    // The main window may have released it when it changed skin meanwhile.
    m_edited->SkinFileEx().Unpack();
    return m_edited->SkinFileEx().Component();
}

QSize TSkinDesigner::PreviewSize() const
{
    if (!m_edited)
        return {};
    const TSkinFileEx& file = m_edited->SkinFileEx();
    // A classic skin has no picture, so its stored form size is the preview size.
    if (file.Kind() == skForm)
        return {file.WidthForm(), file.HeightForm()};
    const TSkinComponent* component = EditedComponent();
    return component ? component->Picture().Image().size() : QSize();
}

bool TSkinDesigner::isProfileSkin(const TSkinItemEx* skin) const
{
    // False without a skin or without the profileSkin hook; names are compared with SameSkinName.
    return skin && m_hooks.profileSkin && SameSkinName(m_hooks.profileSkin(), skin->Nome());
}

void TSkinDesigner::reapplyIfProfileSkin(const TSkinItemEx* skin)
{
    if (isProfileSkin(skin) && m_hooks.applyAsProfileSkin)
        m_hooks.applyAsProfileSkin(skin->Nome());
}

void TSkinDesigner::Save(const QList<QWidget*>& copies)
{
    if (!m_edited)
        return;
    // Unpacked again in case the main window released it after switching skins.
    m_edited->SkinFileEx().Unpack();
    m_skinned.CaptureControls(m_edited, copies);
    m_dirty = false;
    // Reapplied so the main window wears the new layout when this is the profile's skin.
    reapplyIfProfileSkin(m_edited);
}

bool TSkinDesigner::ConfirmLeave(const QList<QWidget*>& copies)
{
    if (!m_dirty || !m_edited)
        return true;
    switch (AskYesNoCancel(u"Salvare le modifiche?"_s)) {
    case DialogAnswer::Yes:
        Save(copies);
        return true;
    case DialogAnswer::No:
        m_dirty = false;
        return true;
    // Cancel and any other answer keep the edit and the dirty flag.
    default:
        return false;
    }
}

void TSkinDesigner::Close()
{
    releaseEdited();
    // The designer's only write of the store.
    if (m_skins.Modified())
        m_skins.Save();
}

bool TSkinDesigner::ToggleTransparent(TSkinItemEx* skin)
{
    // Classic skins have no transparency: false, nothing changed.
    if (!skin || skin->SkinFileEx().Kind() != skBitmap)
        return false;
    m_skins.SetTransparent(skin, !skin->SkinFileEx().Transparent());
    // Marked modified so Close writes the change.
    m_skins.SetModified(true);
    reapplyIfProfileSkin(skin);
    return true;
}

TSkinItemEx* TSkinDesigner::NewBitmapSkin(const QString& name, const QString& description, const QImage& picture)
{
    // Names are trimmed, both for this check and for the store; a blank-only name is refused.
    if (TrimBlanks(name).isEmpty()) {
        ShowWarningBox(u"Manca il nome della skin!"_s);
        return nullptr;
    }
    if (picture.isNull()) {
        ShowWarningBox(u"Caricare l'immagine di sfondo!"_s);
        return nullptr;
    }
    TPicture p;
    p.SetImage(picture);
    try {
        // A VestrelError from the store is shown in a box and gives nullptr.
        return m_skins.AddSkin(TrimBlanks(name), description, &p);
    } catch (const VestrelError& e) {
        ShowErrorBox(e.message());
        return nullptr;
    }
}

bool TSkinDesigner::ModifyBitmapSkin(TSkinItemEx* skin, const QString& name, const QString& description,
                                     const QImage& picture)
{
    if (TrimBlanks(name).isEmpty()) {
        ShowWarningBox(u"Specificare il nome della skin!"_s);
        return false;
    }
    TSkinFileEx& file = skin->SkinFileEx();
    TPicture p;
    if (!picture.isNull()) {
        p.SetImage(picture);
    } else {
        const bool wasUnpacked = file.Unpacked();
        file.Unpack();
        p.Assign(file.Component()->Picture());
        if (!wasUnpacked)
            file.Release();
    }
    // A new picture keeps the skin's own choice of transparency.
    p.SetTransparent(file.Kind() == skBitmap && file.Transparent());
    // Taken before the rename: afterwards the skin's Nome may no longer match the profile's name.
    // The hook then makes the new name the profile's.
    const bool wasProfileSkin = isProfileSkin(skin);
    try {
        m_skins.ModifySkin(skin, TrimBlanks(name), &p, description);
    } catch (const VestrelError& e) {
        ShowErrorBox(e.message());
        return false;
    }
    if (wasProfileSkin && m_hooks.applyAsProfileSkin)
        m_hooks.applyAsProfileSkin(skin->Nome());
    return true;
}

TSkinItemEx* TSkinDesigner::NewClassicSkin(const QString& name, const QString& description, const QSize& size,
                                           qint32 color)
{
    if (TrimBlanks(name).isEmpty()) {
        ShowWarningBox(u"Manca il nome della skin!"_s);
        return nullptr;
    }
    TSkinItemEx* skin = nullptr;
    try {
        // With no picture the store makes a classic skin, whose size and colour are then replaced
        // by the ones chosen.
        skin = m_skins.AddSkin(TrimBlanks(name), description, nullptr);
    } catch (const VestrelError& e) {
        ShowErrorBox(e.message());
        return nullptr;
    }
    TSkinFileEx& file = skin->SkinFileEx();
    file.SetHeightForm(size.height());
    file.SetWidthForm(size.width());
    file.SetColorForm(color);
    return skin;
}

bool TSkinDesigner::ModifyClassicSkin(TSkinItemEx* skin, const QString& name, const QString& description,
                                      const QSize& size, qint32 color)
{
    if (TrimBlanks(name).isEmpty()) {
        ShowWarningBox(u"Specificare il nome della skin!"_s);
        return false;
    }
    const bool wasProfileSkin = isProfileSkin(skin);
    try {
        m_skins.ModifySkin(skin, TrimBlanks(name), nullptr, description);
    } catch (const VestrelError& e) {
        ShowErrorBox(e.message());
        return false;
    }
    TSkinFileEx& file = skin->SkinFileEx();
    file.SetHeightForm(size.height());
    file.SetWidthForm(size.width());
    file.SetColorForm(color);
    // Applied after the size and colour are set, so the main window shows them.
    if (wasProfileSkin && m_hooks.applyAsProfileSkin)
        m_hooks.applyAsProfileSkin(skin->Nome());
    return true;
}

bool TSkinDesigner::DeleteSkin(TSkinItemEx* skin)
{
    TSkinItemsEx& skins = m_skins.SkinsEx();
    if (!skin)
        return false;
    // At least one skin always remains.
    if (skins.Count() <= 1) {
        ShowWarningBox(u"Eh nooo! Una skin almeno deve esserci!"_s);
        return false;
    }
    if (AskYesNoDefaultNo(u"Eliminare la skin "_s + skin->Nome()) != DialogAnswer::Yes)
        return false;
    const bool wasProfileSkin = isProfileSkin(skin);
    // Picked before removal; with two or more skins, skins[1] exists when the deleted skin is
    // first.
    const QString other = skins[0] == skin ? skins[1]->Nome() : skins[0]->Nome();
    if (skin == m_edited) {
        // Dropped without release, since the item is about to be removed.
        m_edited = nullptr;
        m_dirty = false;
    }
    skins.Remove(skin);
    m_skins.SetModified(true);
    if (wasProfileSkin && m_hooks.applyAsProfileSkin)
        m_hooks.applyAsProfileSkin(other);
    return true;
}

bool TSkinDesigner::RestoreFactorySkins()
{
    if (AskYesNoDefaultNo(u"Ripristina le skin predefinite?"_s) != DialogAnswer::Yes)
        return false;
    // The store's factory reset happens now, but the factory skins appear only at the next start.
    m_skins.RestoreFactoryDefaults();
    ShowInfoBox(u"Le skin predefinite saranno disponibili come d'incanto al prossimo riavvio di Vestrel!"_s);
    return true;
}

void TSkinDesigner::Import(const QString& fileName)
{
    try {
        m_skins.ImportSkins(fileName);
    } catch (const VestrelError&) {
        ShowWarningBox(u"Attenzione il file "_s + fileName + u" non è stato importato correttamente!"_s + u"\r"_s +
                       u"Controllare che contenga delle skin valide"_s);
    }
}

} // namespace vestrel
