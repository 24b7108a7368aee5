#pragma once

#include "SkinItems.h"

#include "store/PersistentComponent.h"


#include <functional>

namespace vestrel {

// The skin store ("Skin.dat"): the skins with their packed pictures and controls, and the
// operations on them (find, unique names, add, modify, import, conversion of the older layout,
// transparency). Wearing a skin on a window is TSkinnedWindow's work, over this store.
class TDataSkins : public store::TPersistentComponent {
    Q_OBJECT
public:
    using SkinNotify = std::function<void(TDataSkins* sender, TSkinItemEx* skin)>;
    // Fills a new skin's controls from a window's controls as they are now.
    using ControlCapture = std::function<void(TSkinComponent& component)>;

    explicit TDataSkins(QObject* owner = nullptr);
    ~TDataSkins() override;

    static const store::ClassInfo& staticClassInfo();
    const store::ClassInfo& classInfo() const override { return staticClassInfo(); }

    // Older layout: read only to be converted, empty after loading.
    TSkinItems& Skins() { return m_skins; }
    const TSkinItems& Skins() const { return m_skins; }
    TSkinItemsEx& SkinsEx() { return m_skinsEx; }
    const TSkinItemsEx& SkinsEx() const { return m_skinsEx; }

    // Raised by the skinned window after it has applied a skin.
    SkinNotify OnSkinChange;
    // Not raised by the store.
    Notify OnHide;
    // Raised after loading when there is no skin.
    Notify OnEmptySkin;
    // Set by the skinned window; without it new skins start with no controls.
    ControlCapture CaptureNewControls;

    // ASCII case ignored.
    TSkinItemEx* FindSkin(const QString& name) const;
    // The name itself when no skin bears it, otherwise the name followed by 1, 2, … (first free).
    QString UniqueSkinName(const QString& name) const;

    // With a picture a bitmap skin, without (nullptr or empty) a classic one of 450 × 200 in
    // navy; the controls are those CaptureNewControls gives.
    TSkinItemEx* AddSkin(const QString& name, const QString& description, const TPicture* picture);
    void ModifySkin(TSkinItemEx* item, const QString& name, const TPicture* picture,
                    const QString& description);
    void SetTransparent(TSkinItemEx* item, bool transparent);
    void ImportSkins(const QString& fileName);

    void DoLoaded() override;

    // Called by a skin item being destroyed.
    void ForgetSkin(const TSkinItemEx* item) { Q_EMIT SkinDestroyed(item); }

Q_SIGNALS:
    // The item is going: whoever points at it lets go.
    void SkinDestroyed(const vestrel::TSkinItemEx* item);

private:
    TSkinItemEx* addConverted(const TSkinItem& old, const QString& name, bool keepPosition);
    void addImported(const TSkinItemEx& source, const QString& name);

    TSkinItems m_skins{this};
    TSkinItemsEx m_skinsEx{this};
};

} // namespace vestrel
