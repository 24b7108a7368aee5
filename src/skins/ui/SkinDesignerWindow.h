#pragma once

#include "skins/SkinDesigner.h"

#include <QMainWindow>

class QAction;
class QLabel;
class QToolButton;

namespace vestrel {

class TListViewEx;
class TSkinPreview;

// The skin designer: the list of skins, the preview of the selected one with copies of the main
// window's labels and buttons, and the commands on skins. Its rules live in TSkinDesigner.
class TfmSkinDesigner : public QMainWindow {
public:
    TfmSkinDesigner(TSkinnedWindow& skins, SkinDesignerHooks hooks, QWidget* parent = nullptr);
    ~TfmSkinDesigner() override;

    TSkinDesigner& Designer() { return m_designer; }
    TListViewEx* List() const { return m_list; }
    TSkinPreview* Preview() const { return m_preview; }
    QToolButton* TransparencyButton() const { return m_transparent; }

    // The list from the store, the named skin selected (the first when none).
    void RefreshList(const QString& select = {});
    // Selects a skin by name; false when unsaved changes were kept (cancel).
    bool SelectSkin(const QString& name);

    // Commands.
    void SaveSkin();
    void NewBitmapSkin();
    void NewClassicSkin();
    void ModifySkin();
    void DeleteSkin();
    void ToggleTransparent();
    void Import();
    void ImportFile(const QString& fileName);
    void RestoreFactorySkins();
    void EditLabel(QLabel* label);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onSelectionChanged();
    void showEdited();
    void showBackground();
    void showStatus();
    void updateCommands();
    QString selectedName() const;

    TSkinDesigner m_designer;
    TListViewEx* m_list;
    TSkinPreview* m_preview;
    QLabel* m_status;
    QToolButton* m_transparent;
    QAction* m_save;
    QAction* m_modify;
    QAction* m_delete;
    bool m_filling = false;
};

} // namespace vestrel
