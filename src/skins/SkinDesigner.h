#pragma once

#include "SkinItems.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <functional>

class QWidget;

namespace vestrel {

class TDataSkins;
class TSkinnedWindow;

// The three icons of the designer's list.
enum class SkinIconKind { TransparentBitmap, SolidBitmap, Classic };
SkinIconKind IconKindOf(const TSkinItemEx& skin);

// The hint of the transparency button for a skin that is (or is not) transparent.
QString TransparencyHint(bool transparent);

// Classic skins: the size starts at 199 × 14 and a size dragged in the preview is taken only
// when wider than 30 and taller than 10 pixels; it reads "[w, h]".
inline constexpr QSize InitialClassicSize{199, 14};
bool AcceptableClassicSize(const QSize& size);
QString ClassicSizeText(const QSize& size);
// clActiveCaption: the colour of the desktop's active title bar.
inline constexpr qint32 TitleBarColor = qint32(0x80000002);

// A picture file for a bitmap skin; a null image and the text of the box when it cannot be read.
QImage ReadSkinPicture(const QString& fileName, QString* error);

// What the designer needs of the main window.
struct SkinDesignerHooks {
    // The profile's skin name.
    std::function<QString()> profileSkin;
    // Applies a skin on the main window even when it is the current one, and makes it the
    // profile's skin.
    std::function<void(const QString&)> applyAsProfileSkin;
};

// The skin designer without its window: which skin is edited (unpacked for its preview), the
// recording of the preview's copies into it, new, changed, transparent, deleted and imported
// skins, the factory skins, and the questions around unsaved changes. Refusals and failures are
// shown in boxes; the operations say whether they were done.
class TSkinDesigner {
public:
    TSkinDesigner(TSkinnedWindow& skinned, SkinDesignerHooks hooks);
    ~TSkinDesigner();
    TSkinDesigner(const TSkinDesigner&) = delete;
    TSkinDesigner& operator=(const TSkinDesigner&) = delete;

    TDataSkins& Skins() const { return m_skins; }
    // The main window wearing the store's skins.
    TSkinnedWindow& Skinned() const { return m_skinned; }

    // The skin shown in the preview; nullptr for none. The previous one is released unless the
    // main window wears it.
    void Edit(TSkinItemEx* skin);
    TSkinItemEx* Edited() const { return m_edited; }
    // The edited skin's picture and controls; nullptr without one.
    const TSkinComponent* EditedComponent() const;
    // The preview's size: the picture's for a bitmap skin, the stored size for a classic one.
    QSize PreviewSize() const;

    // The preview's copies were moved or restyled.
    void SetDirty(bool dirty) { m_dirty = dirty; }
    bool Dirty() const { return m_dirty; }

    // "Salva la skin": records the copies' places, fonts and images into the edited skin, packs
    // it and applies it again when it is the profile's skin.
    void Save(const QList<QWidget*>& copies);
    // Before another skin is shown or the window closes: with unsaved changes asks "Salvare le
    // modifiche?"; yes saves, no discards; false (cancel) keeps things as they are.
    bool ConfirmLeave(const QList<QWidget*>& copies);
    // The window closes: the edited skin is released and the store saved if modified.
    void Close();

    bool ToggleTransparent(TSkinItemEx* skin);

    TSkinItemEx* NewBitmapSkin(const QString& name, const QString& description, const QImage& picture);
    bool ModifyBitmapSkin(TSkinItemEx* skin, const QString& name, const QString& description, const QImage& picture);
    TSkinItemEx* NewClassicSkin(const QString& name, const QString& description, const QSize& size, qint32 color);
    bool ModifyClassicSkin(TSkinItemEx* skin, const QString& name, const QString& description, const QSize& size,
                           qint32 color);
    // Refused for the last skin; asked first. A deleted profile's skin gives way to the first
    // other skin of the list, applied and made the profile's.
    bool DeleteSkin(TSkinItemEx* skin);
    // Asks, then deletes the skin file and unbinds the store until the next start.
    bool RestoreFactorySkins();
    void Import(const QString& fileName);

private:
    bool isProfileSkin(const TSkinItemEx* skin) const;
    void reapplyIfProfileSkin(const TSkinItemEx* skin);
    void releaseEdited();

    TSkinnedWindow& m_skinned;
    TDataSkins& m_skins;
    SkinDesignerHooks m_hooks;
    TSkinItemEx* m_edited = nullptr;
    bool m_dirty = false;
};

} // namespace vestrel
