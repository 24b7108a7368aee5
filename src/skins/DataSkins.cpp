/*
 * Keeps the skins in a persistent store with two collections: Skins in an older format and SkinsEx
 * in the current one. On load, older skins are converted into SkinsEx and their list is cleared.
 * Names are compared with SameSkinName, and adding or renaming refuses a name another skin already
 * has. Failures are raised as VestrelError with an Italian prefix. A skin's file is unpacked to
 * change its component, then packed and, when it was not unpacked before, released again.
 * Importing reads another file into a temporary TDataSkins and copies both of its collections
 * under unique names.
 */
#include "DataSkins.h"

#include "SkinConvert.h"

#include "common/Dialogs.h"
#include "common/Files.h"
#include "common/ProcessExit.h"
#include "common/StringHelpers.h"
#include "common/VestrelError.h"

#include <QFile>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;
using namespace store;

TDataSkins::TDataSkins(QObject* owner) : TPersistentComponent(owner) {}

// Saves the store as it is destroyed.
TDataSkins::~TDataSkins() {
    SaveOnDestroy();
}

// Registers both collections and the three events for persistence. Each event's entry resets its
// handler to nullptr.
const ClassInfo& TDataSkins::staticClassInfo() {
    using T = TDataSkins;
    static const ClassInfo info =
        ClassBuilder<T>("TDataSkins", &TPersistentComponent::staticClassInfo())
            .collection("Skins", [](T& s) -> TSkinItems& { return s.Skins(); })
            .collection("SkinsEx", [](T& s) -> TSkinItemsEx& { return s.SkinsEx(); })
            .event("OnSkinChange", [](T& s) { s.OnSkinChange = nullptr; })
            .event("OnHide", [](T& s) { s.OnHide = nullptr; })
            .event("OnEmptySkin", [](T& s) { s.OnEmptySkin = nullptr; })
            .build();
    return info;
}

// Searches only SkinsEx, so a name used by a skin still in the old Skins list is not found.
TSkinItemEx* TDataSkins::FindSkin(const QString& name) const {
    for (int i = 0; i < m_skinsEx.Count(); ++i)
        if (SameSkinName(m_skinsEx[i]->Nome(), name))
            return m_skinsEx[i];
    return nullptr;
}

// Appends the lowest free number, starting from 1. For example, with "Blu" and "Blu1" taken, it
// gives "Blu2".
QString TDataSkins::UniqueSkinName(const QString& name) const {
    if (!FindSkin(name))
        return name;
    for (int n = 1;; ++n) {
        const QString candidate = name + QString::number(n);
        if (!FindSkin(candidate))
            return candidate;
    }
}

// A duplicate name throws before anything is added. After that, any failure removes the new item
// again, so the collection is left as it was, and the error is thrown again with the prefix.
// Without a picture, the skin becomes a navy form of 450 by 200.
TSkinItemEx* TDataSkins::AddSkin(const QString& name, const QString& description,
                                 const TPicture* picture) {
    const QString failure = u"Impossibile aggiungere la skin: "_s + name + u"\r\r"_s;
    if (FindSkin(name))
        throw VestrelError(failure + u"E' già presente una skin con questo nome!"_s);
    TSkinItemEx* item = m_skinsEx.Add();
    try {
        item->SetNome(name);
        item->SetDescrizione(description);
        TSkinFileEx& file = item->SkinFileEx();
        file.Unpack();
        if (picture && !picture->Empty()) {
            file.SetKind(skBitmap);
            file.SetTransparentColor(picture->TransparentColor());
            file.SetTransparent(picture->Transparent());
            file.Component()->Picture().Assign(*picture);
        } else {
            file.SetKind(skForm);
            file.SetHeightForm(200);
            file.SetWidthForm(450);
            file.SetColorForm(clNavy);
        }
        // Runs while the component is unpacked, so any controls it adds are packed into the skin.
        if (CaptureNewControls)
            CaptureNewControls(*file.Component());
        file.Pack();
        file.Release();
        SetModified(true);
        return item;
    } catch (const VestrelError& e) {
        m_skinsEx.Remove(item);
        throw VestrelError(failure + e.message());
    }
}

// The name check skips the item itself, so keeping a skin's own name is allowed.
void TDataSkins::ModifySkin(TSkinItemEx* item, const QString& name, const TPicture* picture,
                            const QString& description) {
    for (int i = 0; i < m_skinsEx.Count(); ++i)
        if (m_skinsEx[i] != item && SameSkinName(m_skinsEx[i]->Nome(), name))
            throw VestrelError(u"Impossibile modificare la skin "_s + name + u" è già presente!"_s);
    try {
        TSkinFileEx& file = item->SkinFileEx();
        const bool withPicture = picture && !picture->Empty();
        // Checked before anything changes, so a refused change leaves the skin as it was.
        if (!withPicture && file.Kind() == skBitmap)
            throw VestrelError(u"Impossibile salvare la skin: non ha un'immagine associata!"_s);
        item->SetNome(name);
        item->SetDescrizione(description);
        if (withPicture) {
            file.SetKind(skBitmap);
            file.SetTransparentColor(picture->TransparentColor());
            file.SetTransparent(picture->Transparent());
            // The picture is replaced in an unpacked component. A file that was packed before is
            // released again afterwards.
            const bool wasUnpacked = file.Unpacked();
            file.Unpack();
            file.Component()->Picture().Assign(*picture);
            file.ForgetRegion();
            file.Pack();
            if (!wasUnpacked)
                file.Release();
        }
        SetModified(true);
    } catch (const VestrelError& e) {
        throw VestrelError(u"Impossibile modificare la skin: "_s + name + u"\r\r"_s + e.message());
    }
}

// Changes only the flag and does not call SetModified.
void TDataSkins::SetTransparent(TSkinItemEx* item, bool transparent) {
    item->SkinFileEx().SetTransparent(transparent);
}

// The version checks run before the conversion. Older skins keep their positions and get unique
// names, and the old list is then cleared. OnEmptySkin fires only when no current skin is left at
// the end.
void TDataSkins::DoLoaded() {
    TPersistentComponent::DoLoaded();
    // A file of another version: the program sets it aside and ends, to recreate it at the next
    // start; a command is told, and the file stays as it is (CheckVersion would rewrite it).
    if (Policy() != StorePolicy::Program && FileExisted() && Version() != 1)
        throw VestrelError(u"La versione del file "_s + FileName() + u" non coincide!"_s);
    if (!CheckVersion(1)) {
        ShowWarningBox(u"La versione del file "_s + FileName() + u" non coincide!"_s + u"\r"_s +
                       u"Riavviare l'applicazione e il file verrà ricreato correttamente."_s);
        const QString aside = FileName() + u"@error"_s;
        if (QFile::exists(aside))
            DeleteFileForced(aside);
        QFile::rename(FileName(), aside);
        TerminateProcess(0);
    }
    if (m_skins.Count() > 0) {
        for (int i = 0; i < m_skins.Count(); ++i)
            addConverted(*m_skins[i], UniqueSkinName(m_skins[i]->Nome()), true);
        m_skins.Clear();
    }
    if (m_skinsEx.Count() == 0 && OnEmptySkin)
        OnEmptySkin(this);
}

// AddSkin builds the skin as a bitmap or a form, and the fields of the older skin then overwrite
// its defaults. Controls are matched by name with FindOrAdd. An older control replaces one of the
// same name that CaptureNewControls added, and the others are kept.
TSkinItemEx* TDataSkins::addConverted(const TSkinItem& old, const QString& name,
                                      bool keepPosition) {
    const TSkinFile& source = old.SkinFile();
    // An older bitmap skin that lost its picture becomes a classic one rather than a skin with
    // nothing to show.
    const bool bitmap = source.Kind() == skBitmap && !source.Picture().Empty();
    TSkinItemEx* item = AddSkin(name, old.Descrizione(), bitmap ? &source.Picture() : nullptr);
    TSkinFileEx& file = item->SkinFileEx();
    file.SetTopForm(keepPosition ? source.TopForm() : 0);
    file.SetLeftForm(keepPosition ? source.LeftForm() : 0);
    file.SetKind(bitmap ? skBitmap : skForm);
    file.SetTransparent(source.Transparent());
    file.SetWidthForm(source.WidthForm());
    file.SetHeightForm(source.HeightForm());
    file.SetColorForm(source.ColorForm());
    file.Unpack();
    for (int i = 0; i < source.Controls().Count(); ++i) {
        const TControlItem* control = source.Controls()[i];
        file.Component()->Controls().FindOrAdd(control->Name())->Assign(*control);
    }
    file.Pack();
    file.Release();
    return item;
}

// Copies the packed data as it is, without unpacking, and resets the position to 0,0. This method
// does not check names; ImportSkins supplies a unique one.
void TDataSkins::addImported(const TSkinItemEx& source, const QString& name) {
    TSkinItemEx* item = m_skinsEx.Add();
    item->SetNome(name);
    item->SetDescrizione(source.Descrizione());
    const TSkinFileEx& from = source.SkinFileEx();
    TSkinFileEx& to = item->SkinFileEx();
    to.SetKind(from.Kind());
    to.SetTransparentColor(from.TransparentColor());
    to.SetTolerance(from.Tolerance());
    to.SetTransparent(from.Transparent());
    to.SetTopForm(0);
    to.SetLeftForm(0);
    to.SetColorForm(from.ColorForm());
    to.SetWidthForm(from.WidthForm());
    to.SetHeightForm(from.HeightForm());
    to.SetData(from.Data());
}

// A missing file only warns. A failed read also warns, but the loops still copy whatever the
// temporary store holds, and the store is marked modified in either case.
void TDataSkins::ImportSkins(const QString& fileName) {
    if (!QFile::exists(fileName)) {
        ShowWarningBox(u"Il file "_s + fileName + u" non esiste!"_s);
        return;
    }
    TDataSkins imported;
    try {
        imported.ImportFromFile(fileName);
    } catch (const VestrelError&) {
        ShowWarningBox(u"Il file "_s + fileName + u" non contiene skin valide!"_s);
    }
    // Each name is made unique against the skins already added, including those added earlier in
    // this same import.
    for (int i = 0; i < imported.Skins().Count(); ++i)
        addConverted(*imported.Skins()[i], UniqueSkinName(imported.Skins()[i]->Nome()), false);
    for (int i = 0; i < imported.SkinsEx().Count(); ++i)
        addImported(*imported.SkinsEx()[i], UniqueSkinName(imported.SkinsEx()[i]->Nome()));
    SetModified(true);
}

} // namespace vestrel
