#pragma once

#include "SkinControl.h"
#include "SkinItems.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QSize>
#include <QWidget>

namespace vestrel {

class TDataSkins;

// The skinning of one window over the skin store. Built with the window, it puts a skin surface
// into it and moves the window's controls onto the surface; applying a skin shapes the window and
// places its controls as the skin records them. New skins of the store take the window's controls.
class TSkinnedWindow {
public:
    TSkinnedWindow(TDataSkins& store, QWidget* window);
    ~TSkinnedWindow();
    TSkinnedWindow(const TSkinnedWindow&) = delete;
    TSkinnedWindow& operator=(const TSkinnedWindow&) = delete;

    TDataSkins& Store() const { return *m_store; }

    void ApplySkin(const QString& name);
    // Applies the skin even when it is the current one (after it was changed).
    void ReapplySkin(const QString& name);
    // No skin is current any more, so the next ApplySkin applies afresh.
    void ForgetCurrentSkin();
    // Records place, font and button image of every named control of the window into the skin.
    void CaptureControls(TSkinItemEx* item);
    // The same from other widgets standing for the window's controls (the designer's copies).
    void CaptureControls(TSkinItemEx* item, const QList<QWidget*>& controls);
    // Stores the window's position in the current skin.
    void RememberPosition();

    // The last skin applied, or nullptr.
    TSkinItemEx* CurrentSkin() const { return m_current; }
    QWidget* SkinnedWindow() const { return m_window; }
    TSkinControl* Surface() const { return m_surface; }
    // The window's controls: every named widget on the surface or directly on the window.
    QList<QWidget*> SkinnedControls() const;

private:
    void captureInto(TSkinComponent& component, const QList<QWidget*>& controls);
    void shapeWindow(TSkinFileEx& file);
    void placeControls(const TSkinComponent& component);
    void positionWindow(TSkinFileEx& file);

    QPointer<TDataSkins> m_store;
    QPointer<QWidget> m_window;
    QPointer<TSkinControl> m_surface;
    QMetaObject::Connection m_forget;
    TSkinItemEx* m_current = nullptr;
    bool m_shaped = false;
    Qt::WindowFlags m_originalFlags;
    QSize m_originalSize;
};

// Gives each control recorded in the skin its font, colour, button image and place (labels
// right-aligned); the others are left alone.
void PlaceSkinControls(const TSkinComponent& component, const QList<QWidget*>& controls);

} // namespace vestrel
