// The main window's skins: the built-in ones when the store is empty, which skin it wears, the
// "S&kin..." submenu and the remembered position.
#include "MainWindow.h"

#include "MainMenu.h"

#include "config/ProfileItem.h"
#include "monitor/DataShare.h"
#include "monitor/Status.h"
#include "skins/BuiltInSkins.h"
#include "skins/DataSkins.h"
#include "skins/MainWindowSkin.h"
#include "skins/SkinnedWindow.h"

#include <QAction>
#include <QMenu>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

// Each store callback is installed only when there is a skins object. An empty store is filled
// with the built-in skins. A skin change marks the bytes for redrawing and rebuilds the menu so
// the checked entry follows the new skin.
void TfmMain::WireSkins()
{
    if (!m_skins)
        return;
    m_skins->Store().OnEmptySkin = [this](store::TPersistentComponent*) { AddBuiltInSkins(m_skins->Store()); };
    m_skins->Store().OnSkinChange = [this](TDataSkins*, TSkinItemEx*) {
        m_redrawBytes = true;
        BuildSkinsMenu();
    };
}

// Three callbacks handed to ApplyShownSkin. hideWindow hides the window and reports whether it was
// visible. resetFigures clears the figures for the new skin and asks for a redraw. restoreWindow
// shows the window again.
SkinChangeHooks TfmMain::skinHooks()
{
    SkinChangeHooks hooks;
    hooks.hideWindow = [this] {
        const bool visible = isVisible();
        hide();
        return visible;
    };
    hooks.resetFigures = [this] {
        m_figures.ResetForSkin();
        m_redrawBytes = true;
    };
    hooks.restoreWindow = [this](bool wasVisible) {
        // The window comes back only if it was visible before and m_hidden is not set.
        if (wasVisible && !m_hidden)
            show();
    };
    return hooks;
}

void TfmMain::ApplyCurrentSkin()
{
    TStatus& status = m_ctx.data.Status();
    TProfileItem* profile = status.Profile();
    // A skin is applied only with a skins object, a profile and at least one skin in the store;
    // the status's Tax() goes along.
    if (m_skins && profile && m_skins->Store().SkinsEx().Count() > 0)
        ApplyShownSkin(*m_skins, status.Tax(), *profile, skinHooks());
}

void TfmMain::BuildSkinsMenu()
{
    if (!m_skins)
        return;
    const TSkinItemEx* current = m_skins->CurrentSkin();
    // The menu is filled around the current skin's name, an empty string when none is worn, and
    // each entry's choice is routed to ChangeSkin.
    FillSkinMenu(m_menu->Skins(), m_skins->Store(), current ? current->Nome() : QString(),
                 [this](const QString& name) { ChangeSkin(name); });
    m_menu->Skins()->addSeparator();
    QAction* designer = m_menu->Skins()->addAction(u"&Modifica le skin..."_s);
    designer->setObjectName(u"MenuSkinDesigner"_s);
    // The designer entry is disabled without a skinDesigner command; the slot checks again because
    // the command can be cleared after the menu is built.
    designer->setEnabled(bool(m_commands.skinDesigner));
    QObject::connect(designer, &QAction::triggered, this, [this] {
        if (m_commands.skinDesigner)
            m_commands.skinDesigner();
    });
}

void TfmMain::ChangeSkin(const QString& name)
{
    TProfileItem* profile = m_ctx.data.Status().Profile();
    if (!m_skins || !profile)
        return;
    // A skin chosen by hand becomes the profile's, worn until a tariff names its own.
    profile->SetSkinName(name);
    // Unlike ApplyCurrentSkin, this passes nullptr where the status's Tax() would go.
    ApplyShownSkin(*m_skins, nullptr, *profile, skinHooks());
}

void TfmMain::ReapplySkin(const QString& name)
{
    // When the requested name matches the current skin, the current skin is forgotten first; then
    // ChangeSkin applies the name as for a choice made by hand.
    if (m_skins && m_skins->CurrentSkin() && SameSkinName(m_skins->CurrentSkin()->Nome(), name))
        m_skins->ForgetCurrentSkin();
    ChangeSkin(name);
}

void TfmMain::rememberSkinPosition()
{
    if (m_skins)
        m_skins->RememberPosition();
}

} // namespace vestrel
