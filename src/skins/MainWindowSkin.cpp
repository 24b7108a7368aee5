/*
 * Picks, applies and lists the main window's skins. applyNamed wraps TSkinnedWindow::ApplySkin
 * between the hooks: hide, reset the figures, apply, record the name as the profile's skin, then
 * restore the window. On failure it restores the window before rethrowing. ApplyShownSkin resolves
 * the name through ShownSkinName and falls back to another skin when applying fails. FillSkinMenu
 * rebuilds a menu from the store's SkinsEx list.
 */
#include "MainWindowSkin.h"

#include "DataSkins.h"
#include "SkinnedWindow.h"

#include "common/Dialogs.h"
#include "common/VestrelError.h"
#include "config/ProfileItem.h"
#include "tariff/TaxItem.h"

#include <QActionGroup>
#include <QMenu>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

void applyNamed(TSkinnedWindow& skins, const QString& name, TProfileItem& profile,
                const SkinChangeHooks& hooks) {
    // Without a hideWindow hook the window counts as hidden, so restoreWindow then receives false.
    const bool wasVisible = hooks.hideWindow ? hooks.hideWindow() : false;
    if (hooks.resetFigures)
        hooks.resetFigures();
    try {
        skins.ApplySkin(name);
    } catch (...) {
        // The window is brought back before rethrowing so a failed skin never leaves it hidden;
        // the profile keeps its old name.
        if (hooks.restoreWindow)
            hooks.restoreWindow(wasVisible);
        throw;
    }
    // Runs only after ApplySkin returned, so the profile never names a skin that failed to apply.
    profile.SetSkinName(name);
    if (hooks.restoreWindow)
        hooks.restoreWindow(wasVisible);
}

} // namespace

QString ShownSkinName(const TTaxItem* tax, const TProfileItem& profile) {
    if (tax && !tax->SkinName().isEmpty())
        return tax->SkinName();
    return profile.SkinName();
}

void ApplyShownSkin(TSkinnedWindow& window, TTaxItem* tax, TProfileItem& profile,
                    const SkinChangeHooks& hooks) {
    TDataSkins& skins = window.Store();
    const QString name = ShownSkinName(tax, profile);
    // With no current skin the shown one is always applied.
    if (window.CurrentSkin() && SameSkinName(window.CurrentSkin()->Nome(), name))
        return;
    try {
        applyNamed(window, name, profile, hooks);
        return;
    } catch (const VestrelError&) {
        // Only VestrelError starts the fallback; any other exception passes straight out. With one
        // skin or none there is no other skin to fall back to.
        if (skins.SkinsEx().Count() <= 1) {
            // Deleted and unbound, so the damaged skin is not written back on the way out.
            skins.RestoreFactoryDefaults();
            throw VestrelError(
                u"L'unica skin disponibile è corrotta!\rIl file skin.dat verrà ricreato al prossimo riavvio di Vestrel"_s);
        }
    }
    ShowWarningBox(u"Impossibile caricare la skin "_s + name + u"\r"_s +
                   u"Carico la prima disponibile..."_s);
    // The first skin other than the failing one, so a damaged first skin cannot loop.
    QString first;
    // Stops at the first match, so a failing name shared by several skins is skipped every time.
    for (int i = 0; i < skins.SkinsEx().Count() && first.isEmpty(); ++i)
        if (!SameSkinName(skins.SkinsEx()[i]->Nome(), name))
            first = skins.SkinsEx()[i]->Nome();
    // Same test as ShownSkinName, so the reference that supplied the failing name is the one
    // replaced.
    if (tax && !tax->SkinName().isEmpty())
        tax->SetSkinName(first);
    else
        profile.SetSkinName(first);
    // Not inside a try: a failure of this skin reaches the caller.
    applyNamed(window, first, profile, hooks);
}

void FillSkinMenu(QMenu* menu, const TDataSkins& skins, const QString& current,
                  const std::function<void(const QString&)>& choose) {
    const QString groupName = u"SkinMenuGroup"_s;
    // A group from an earlier fill is a direct child of the menu; deleting it stops groups piling
    // up on every refill.
    for (QActionGroup* old :
         menu->findChildren<QActionGroup*>(groupName, Qt::FindDirectChildrenOnly))
        delete old;
    menu->clear();
    auto* group = new QActionGroup(menu);
    group->setObjectName(groupName);
    group->setExclusive(true);
    for (int i = 0; i < skins.SkinsEx().Count(); ++i) {
        const QString name = skins.SkinsEx()[i]->Nome();
        QString caption = name;
        caption.replace(u'&', u"&&"_s); // a skin name has no mnemonic
        QAction* action = menu->addAction(caption);
        action->setCheckable(true);
        action->setChecked(SameSkinName(name, current));
        group->addAction(action);
        // The name and callback are captured by value, and the menu is the context, so the
        // connection ends with the menu.
        QObject::connect(action, &QAction::triggered, menu, [choose, name] {
            if (choose)
                choose(name);
        });
    }
}

} // namespace vestrel
