/*
 * Builds the skin designer's main window and routes its commands to the TSkinDesigner member,
 * which holds the rules. The window has a skin list with drag-and-drop import and the Delete key,
 * a scrollable preview of copies of the skinned window's controls, a status line and a toolbar.
 * RefreshList rebuilds the list from the store after commands that may change it, with m_filling
 * set so selection handling stays quiet. Switching skins or closing first asks ConfirmLeave with
 * the preview's copies; on refusal the edited skin stays selected. updateCommands enables commands
 * by whether a skin is edited and by its kind.
 */
#include "SkinDesignerWindow.h"

#include "SkinDialogs.h"
#include "SkinPreview.h"

#include "common/Dialogs.h"
#include "skins/DataSkins.h"
#include "skins/SkinConvert.h"
#include "skins/SkinWidgets.h"
#include "skins/SkinnedWindow.h"
#include "widgets/FormSettings.h"
#include "widgets/ListViewEx.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

// Small pictures of the three kinds: a chequered picture, a solid picture, a navy strip.
QIcon KindIcon(SkinIconKind kind)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    switch (kind) {
    case SkinIconKind::TransparentBitmap:
        // The picture is a grid of 3x3 cells, coloured by the parity of (x + y) / 3. For example,
        // x=1,y=1 gives 0 and a light cell, while x=4,y=1 gives 1 and a teal cell.
        for (int y = 1; y < 15; y += 3)
            for (int x = 1; x < 15; x += 3)
                painter.fillRect(x, y, 3, 3, ((x + y) / 3) % 2 ? QColor(0x1E, 0x6E, 0x6E) : QColor(0xDD, 0xDD, 0xDD));
        painter.setPen(QColor(0x10, 0x40, 0x40));
        painter.drawEllipse(2, 4, 11, 8);
        break;
    case SkinIconKind::SolidBitmap:
        painter.fillRect(1, 2, 14, 12, QColor(0x1E, 0x6E, 0x6E));
        painter.setPen(QColor(0xF0, 0xD0, 0x40));
        painter.drawEllipse(3, 5, 9, 6);
        break;
    case SkinIconKind::Classic:
        painter.fillRect(0, 5, 16, 6, QColor(0x00, 0x00, 0x80));
        painter.fillRect(2, 7, 5, 2, Qt::white);
        break;
    }
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

TfmSkinDesigner::TfmSkinDesigner(TSkinnedWindow& skins, SkinDesignerHooks hooks, QWidget* parent)
    : QMainWindow(parent), m_designer(skins, std::move(hooks))
{
    setObjectName(u"fmSkinDesigner"_s);
    setWindowTitle(u"Skin"_s);
    resize(760, 440);

    m_list = new TListViewEx(this);
    m_list->setObjectName(u"ListViewSkins"_s);
    m_list->setHeaderLabels({u"Nome"_s, u"Descrizione"_s});
    m_list->header()->resizeSection(0, 150);
    m_list->SetAcceptFiles(true);
    m_list->setToolTip(u"Per importare file di skin puoi trascinare il file nella lista di skin"_s);
    // Dropped files go the same way as files chosen with the import command.
    m_list->OnDragFileName = [this](TListViewEx*, const QString& file) { ImportFile(file); };
    // The filter turns the Delete key on the list into DeleteSkin (see eventFilter).
    m_list->installEventFilter(this);

    m_preview = new TSkinPreview;
    // Any change made in the preview marks the designer dirty, so ConfirmLeave will ask before it
    // is lost.
    m_preview->OnChanged = [this] { m_designer.SetDirty(true); };
    m_preview->OnEditLabel = [this](QLabel* label) { EditLabel(label); };
    // Labels get a font and colour entry and buttons an image entry; any other copy gets an empty
    // menu.
    m_preview->OnContextMenu = [this](QWidget* copy, const QPoint& at) {
        QMenu menu(this);
        if (auto* label = qobject_cast<QLabel*>(copy)) {
            menu.addAction(u"Cambia font e colore..."_s, this, [this, label] { EditLabel(label); });
        } else if (auto* button = qobject_cast<QAbstractButton*>(copy)) {
            menu.addAction(u"Cambia icona..."_s, this, [this, button] {
                // The dialog opens on the copy's current glyph. Only an accepted dialog changes
                // the copy.
                TfmButtonImage dialog(ButtonGlyph(*button), this);
                if (dialog.exec() == QDialog::Accepted)
                    m_preview->ChangeButtonImage(button, dialog.Image());
            });
        }
        menu.exec(at);
    };
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(m_preview);
    scroll->setAlignment(Qt::AlignCenter);
    scroll->setBackgroundRole(QPalette::Dark);

    auto* split = new QSplitter(this);
    split->addWidget(m_list);
    split->addWidget(scroll);
    split->setStretchFactor(1, 1);
    split->setSizes({300, 460});
    setCentralWidget(split);
    m_status = new QLabel(this);
    statusBar()->addWidget(m_status, 1);

    QToolBar* bar = addToolBar(u"Skin"_s);
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QMenu* newMenu = new QMenu(this);
    newMenu->addAction(u"Skin bitmap..."_s, this, [this] { NewBitmapSkin(); });
    newMenu->addAction(u"Skin classica..."_s, this, [this] { NewClassicSkin(); });
    auto* newButton = new QToolButton(this);
    newButton->setText(u"&Nuova"_s);
    newButton->setMenu(newMenu);
    newButton->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(newButton);
    m_modify = bar->addAction(u"&Modifica..."_s, this, [this] { ModifySkin(); });
    m_delete = bar->addAction(u"&Elimina"_s, this, [this] { DeleteSkin(); });
    bar->addAction(u"&Importa..."_s, this, [this] { Import(); });
    bar->addSeparator();
    m_save = bar->addAction(u"Salva la skin"_s, this, [this] { SaveSkin(); });
    m_transparent = new QToolButton(this);
    m_transparent->setObjectName(u"ButtonTransparent"_s);
    m_transparent->setText(u"Trasparente"_s);
    m_transparent->setCheckable(true);
    // Connected to clicked rather than toggled, so the setChecked in updateCommands does not
    // toggle the skin again.
    connect(m_transparent, &QToolButton::clicked, this, [this] { ToggleTransparent(); });
    bar->addWidget(m_transparent);
    bar->addSeparator();
    bar->addAction(u"Ripristina le skin di fabbrica..."_s, this, [this] { RestoreFactorySkins(); });

    // Fires during RefreshList too; onSelectionChanged ignores those calls through m_filling.
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this] { onSelectionChanged(); });
    new TFormSettings(this);
    const TSkinItemEx* current = skins.CurrentSkin();
    // The designer opens on the skin the window currently wears, or on the first skin when none is
    // current.
    RefreshList(current ? current->Nome() : QString());
}

TfmSkinDesigner::~TfmSkinDesigner() = default;

QString TfmSkinDesigner::selectedName() const
{
    const QTreeWidgetItem* item = m_list->currentItem();
    return item ? item->text(0) : QString();
}

void TfmSkinDesigner::RefreshList(const QString& select)
{
    // m_filling stays true while the list is cleared and refilled, so currentItemChanged does not
    // switch or confirm on each row.
    m_filling = true;
    m_list->clear();
    const TSkinItemsEx& skins = m_designer.Skins().SkinsEx();
    QTreeWidgetItem* chosen = nullptr;
    for (int i = 0; i < skins.Count(); ++i) {
        auto* item = new QTreeWidgetItem(m_list, {skins[i]->Nome(), skins[i]->Descrizione()});
        item->setIcon(0, KindIcon(IconKindOf(*skins[i])));
        item->setToolTip(1, skins[i]->Descrizione());
        // The first row whose name matches is chosen.
        if (!chosen && SameSkinName(skins[i]->Nome(), select))
            chosen = item;
    }
    // Falls back to the first row. With an empty store, chosen stays null and nothing is edited.
    if (!chosen)
        chosen = m_list->topLevelItem(0);
    TSkinItemEx* skin = chosen ? m_designer.Skins().FindSkin(chosen->text(0)) : nullptr;
    // Moving away from an edited skin asks first. On refusal the edited skin, and its row, stay
    // chosen even if another name was asked for.
    if (skin != m_designer.Edited() && m_designer.Edited() && !m_designer.ConfirmLeave(m_preview->Copies())) {
        // The unsaved changes stay, and so does their skin.
        skin = m_designer.Edited();
        for (int i = 0; i < m_list->topLevelItemCount(); ++i)
            if (m_list->topLevelItem(i)->text(0) == skin->Nome())
                chosen = m_list->topLevelItem(i);
    }
    m_list->setCurrentItem(chosen);
    m_filling = false;
    // When the edited skin stays the same, only the background is redrawn, so unsaved edits to the
    // copies survive the refresh.
    if (skin != m_designer.Edited() || !skin) {
        m_designer.Edit(skin);
        showEdited();
    } else {
        showBackground();
    }
    updateCommands();
}

bool TfmSkinDesigner::SelectSkin(const QString& name)
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (SameSkinName(m_list->topLevelItem(i)->text(0), name)) {
            m_list->setCurrentItem(m_list->topLevelItem(i));
            break;
        }
    // The row change runs onSelectionChanged at once, so this reports whether the switch took
    // place. The result is false for an unknown name or a refused switch.
    return m_designer.Edited() && SameSkinName(m_designer.Edited()->Nome(), name);
}

void TfmSkinDesigner::onSelectionChanged()
{
    // Rows changed by RefreshList or by the restore below are not treated as user choices.
    if (m_filling)
        return;
    TSkinItemEx* skin = m_designer.Skins().FindSkin(selectedName());
    // Reselecting the skin already edited does nothing.
    if (skin == m_designer.Edited())
        return;
    if (!m_designer.ConfirmLeave(m_preview->Copies())) {
        // The unsaved changes stay: so does the selection.
        m_filling = true;
        for (int i = 0; i < m_list->topLevelItemCount(); ++i)
            if (m_designer.Edited() && m_list->topLevelItem(i)->text(0) == m_designer.Edited()->Nome())
                m_list->setCurrentItem(m_list->topLevelItem(i));
        m_filling = false;
        return;
    }
    m_designer.Edit(skin);
    showEdited();
    updateCommands();
}

void TfmSkinDesigner::showEdited()
{
    m_preview->Show(m_designer, m_designer.Skinned().SkinnedControls());
    showStatus();
}

void TfmSkinDesigner::showBackground()
{
    m_preview->ShowBackground(m_designer);
    showStatus();
}

void TfmSkinDesigner::showStatus()
{
    const TSkinItemEx* skin = m_designer.Edited();
    if (!skin) {
        m_status->clear();
        return;
    }
    const TSkinFileEx& file = skin->SkinFileEx();
    // The status shows the name, the preview size and the kind: classic, transparent or solid.
    const QSize size = m_designer.PreviewSize();
    m_status->setText(skin->Nome() + u"  "_s + ClassicSizeText(size) +
                      (file.Kind() == skForm ? u"  skin classica"_s
                                             : file.Transparent() ? u"  skin trasparente"_s : u"  skin solida"_s));
}

void TfmSkinDesigner::updateCommands()
{
    const TSkinItemEx* skin = m_designer.Edited();
    // The pointer converts to bool: enabled only while a skin is edited.
    m_save->setEnabled(skin);
    m_modify->setEnabled(skin);
    m_delete->setEnabled(skin);
    // Transparency applies only to bitmap skins; for other skins the button is disabled, unchecked
    // and has no tooltip.
    const bool bitmap = skin && skin->SkinFileEx().Kind() == skBitmap;
    m_transparent->setEnabled(bitmap);
    const bool transparent = bitmap && skin->SkinFileEx().Transparent();
    m_transparent->setChecked(transparent);
    m_transparent->setToolTip(bitmap ? TransparencyHint(transparent) : QString());
}

void TfmSkinDesigner::SaveSkin()
{
    // The copies are passed so their places and looks are saved into the skin.
    m_designer.Save(m_preview->Copies());
    showStatus();
}

void TfmSkinDesigner::NewBitmapSkin()
{
    TfmSkinData dialog(m_designer, false, nullptr, this);
    // The list is refreshed only when a skin was actually created, and that skin is selected.
    if (dialog.exec() == QDialog::Accepted && dialog.Skin())
        RefreshList(dialog.Skin()->Nome());
}

void TfmSkinDesigner::NewClassicSkin()
{
    TfmSkinData dialog(m_designer, true, nullptr, this);
    if (dialog.exec() == QDialog::Accepted && dialog.Skin())
        RefreshList(dialog.Skin()->Nome());
}

void TfmSkinDesigner::ModifySkin()
{
    TSkinItemEx* skin = m_designer.Edited();
    if (!skin)
        return;
    TfmSkinData dialog(m_designer, skin->SkinFileEx().Kind() == skForm, skin, this);
    if (dialog.exec() == QDialog::Accepted)
        RefreshList(skin->Nome());
}

void TfmSkinDesigner::DeleteSkin()
{
    // FindSkin may return null when no row is selected. The list is rebuilt only when a skin was
    // deleted, and it then selects the first row.
    if (m_designer.DeleteSkin(m_designer.Skins().FindSkin(selectedName())))
        RefreshList();
}

void TfmSkinDesigner::ToggleTransparent()
{
    m_designer.ToggleTransparent(m_designer.Edited());
    // Refreshed to update the row's icon and the toggle's state, keeping the same selection.
    RefreshList(selectedName());
}

void TfmSkinDesigner::Import()
{
    const QString file = QFileDialog::getOpenFileName(this, u"Seleziona il file con le skin"_s);
    if (!file.isEmpty())
        ImportFile(file);
}

void TfmSkinDesigner::ImportFile(const QString& fileName)
{
    m_designer.Import(fileName);
    RefreshList(selectedName());
}

void TfmSkinDesigner::RestoreFactorySkins()
{
    // Unlike the other commands, this does not rebuild the list itself.
    m_designer.RestoreFactorySkins();
}

void TfmSkinDesigner::EditLabel(QLabel* label)
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, label->font(), this, u"Cambia font e colore..."_s);
    if (!ok)
        return;
    // A cancelled colour dialog keeps the label's current colour while the new font is still
    // applied.
    const QColor color = QColorDialog::getColor(TextColorOf(*label), this, u"Cambia font e colore..."_s);
    m_preview->ChangeLabelLook(label, font, color.isValid() ? color : TextColorOf(*label));
}

bool TfmSkinDesigner::eventFilter(QObject* watched, QEvent* event)
{
    // Delete on the list is consumed here; other events go to the default handling.
    if (watched == m_list && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        DeleteSkin();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfmSkinDesigner::closeEvent(QCloseEvent* event)
{
    // A refused confirmation ignores the event, so the window stays open with its changes.
    if (!m_designer.ConfirmLeave(m_preview->Copies())) {
        event->ignore();
        return;
    }
    m_designer.Close();
    QMainWindow::closeEvent(event);
}

} // namespace vestrel
