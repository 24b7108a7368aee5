/*
 * Builds the operators-and-tariffs dialog and runs its commands in two modes. In Choose, moving
 * the tree selection sets the live status's tariff, and closing records it for the status's entry.
 * In Select, the selection is only shown, and OK writes its name into one entry. Each tree node
 * stores its tariff pointer, and taxOf checks that pointer against the list before using it.
 * fillTree rebuilds the tree with m_filling set, so the selection signals it fires do nothing, and
 * it then refreshes the panels and commands. Commands from buttons, menu and keys run through
 * guarded.
 */
#include "TaxChooser.h"

#include "TaxActions.h"

#include "config/Settings.h"
#include "monitor/MatrixStatus.h"
#include "monitor/RasControl.h"
#include "monitor/Status.h"
#include "platform/DialUpService.h"
#include "tariff/Taxations.h"
#include "widgets/DialogButtons.h"

#include "common/StringHelpers.h"
#include "common/VestrelError.h"
#include "common/Dialogs.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

// Column 0 of a tariff node holds its TTaxItem pointer as a quintptr. Operator nodes hold 0.
constexpr int TaxRole = Qt::UserRole;

// Tooltips break lines with LF; the program's texts with CR.
QString shown(const QString& text)
{
    return ScreenLines(text);
}

// Empty when the name is not a dial-up entry or its properties cannot be read.
QString dialUpNumber(const QString& entry)
{
    platform::DialUpService& service = platform::DialUpService::instance();
    if (!service.isEntry(entry))
        return {};
    const platform::DialUpResult<platform::DialUpEntryProperties> properties =
        service.entryProperties(entry);
    return properties.ok() ? TRasControl::ComposePhoneNumber(properties.value) : QString();
}

QToolButton* commandButton(QWidget* parent, const QString& name, const QString& text,
                           const QString& hint, QStyle::StandardPixmap icon)
{
    // Icon only when text is empty. Without a hint, the tooltip is the text minus its mnemonic, so
    // "&Nuova" shows "Nuova".
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(parent->style()->standardIcon(icon));
    if (text.isEmpty()) {
        button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    } else {
        button->setText(text);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    button->setToolTip(hint.isEmpty() ? QString(text).remove(u'&') : hint);
    button->setAutoRaise(true);
    return button;
}

// Runs a command of the window, showing what it raises.
template <class F>
void guarded(F&& command)
{
    // Only VestrelError is caught here. Any other exception propagates out of the slot.
    try {
        command();
    } catch (const VestrelError& e) {
        ShowErrorBox(e.message());
    }
}

} // namespace

// False for a null status or a status without a machine. Otherwise true as soon as one of the six
// states matches.
bool ConnectionDialledOrCounted(const TStatus* status)
{
    const TMtxMatrixStatus* machine = status ? status->Machine() : nullptr;
    if (!machine)
        return false;
    for (TMtxState state : {TMtxState::RasDialing, TMtxState::TapiDialing, TMtxState::ManualStart,
                            TMtxState::TapiStart, TMtxState::RasStart, TMtxState::RasConnected})
        if (machine->IsMtxState(state))
            return true;
    return false;
}

TaxChooser::TaxChooser(const TaxChooserContext& context, TaxChooserMode mode, TEntryItem* entry,
                       QWidget* parent)
    : QDialog(parent), m_context(context), m_mode(mode), m_entry(entry)
{
    // Defaults are filled in here so later code can take Settings from the status and can always
    // call EntryPhoneNumber.
    if (!m_context.Settings && m_context.Status)
        m_context.Settings = m_context.Status->Settings();
    if (!m_context.EntryPhoneNumber)
        m_context.EntryPhoneNumber = dialUpNumber;
    setWindowFlag(Qt::WindowStaysOnTopHint);
    buildWindow();
    const TTaxItem* first = nullptr;
    // Choose starts on the status's current tariff. Select starts on the tariff found by the
    // entry's TaxName, or on nothing when that name is gone.
    if (m_mode == TaxChooserMode::Choose) {
        setObjectName(u"fmTaxChooser"_s);
        setWindowTitle(u"Scegli la tariffa da impostare"_s);
        first = m_context.Status ? m_context.Status->Tax() : nullptr;
    } else {
        setObjectName(u"fmTaxSelection"_s);
        // The manual-start key is shown by its caption, and a null entry leaves the title without
        // a name.
        const QString name = !m_entry                            ? QString()
                             : m_entry->Nome() == ManualStartKey() ? ManualStartCaption()
                                                                   : m_entry->Nome();
        setWindowTitle(u"Scegli la tariffa da associare a "_s + name);
        if (m_entry && m_context.Taxations)
            first = m_context.Taxations->FindTax(m_entry->TaxName());
    }
    fillTree(first);
    m_label->setText(AssignText());
    // Arrows move through the tariffs at once, from the current one.
    m_tree->setFocus(Qt::OtherFocusReason);
}

TaxChooser::~TaxChooser() = default;

void TaxChooser::buildWindow()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->setSpacing(4);

    m_buNuova = commandButton(this, u"buNuova"_s, u"&Nuova"_s, u"Crea una nuova tariffa"_s,
                              QStyle::SP_FileIcon);
    m_buModifica = commandButton(this, u"buModifica"_s, u"&Modifica"_s, {},
                                 QStyle::SP_FileDialogDetailedView);
    m_buElimina = commandButton(this, u"buElimina"_s, u"&Elimina"_s,
                                u"Elimina la tariffa selezionata"_s, QStyle::SP_TrashIcon);
    m_buFestivita = commandButton(this, u"buFestivita"_s, u"Festività"_s, {},
                                  QStyle::SP_FileDialogContentsView);
    m_buRipristina = commandButton(this, u"buRipristina"_s, {},
                                   u"Ripristina le tariffe preconfigurate"_s,
                                   QStyle::SP_BrowserReload);
    m_buChiudiTutte = commandButton(this, u"buChiudiTutte"_s, {},
                                    u"Chiude tutte le finestre di proprietà delle tariffe"_s,
                                    QStyle::SP_TitleBarNormalButton);
    auto* commands = new QHBoxLayout;
    commands->setSpacing(2);
    for (QToolButton* b : {m_buNuova, m_buModifica, m_buElimina, m_buFestivita})
        commands->addWidget(b);
    commands->addStretch();
    commands->addWidget(m_buRipristina);
    commands->addWidget(m_buChiudiTutte);
    layout->addLayout(commands);

    m_label = new QLabel(this);
    m_label->setObjectName(u"lbAssocia"_s);
    QFont bold = m_label->font();
    bold.setBold(true);
    m_label->setFont(bold);
    layout->addWidget(m_label);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(u"tvTariffe"_s);
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setExpandsOnDoubleClick(true);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_tree, 1);

    const OkCancelRow buttons = MakeOkCancelRow(this);
    m_buOk = buttons.ok;
    connect(m_buOk, &QPushButton::clicked, this, &QDialog::accept);
    // Only a choice can be cancelled; managing the tariffs is closed with OK.
    if (m_mode == TaxChooserMode::Select) {
        connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
    } else {
        buttons.row->removeWidget(buttons.cancel);
        delete buttons.cancel;
    }
    layout->addLayout(buttons.row);

    auto* bar = new QStatusBar(this);
    bar->setObjectName(u"StatusBar"_s);
    bar->setSizeGripEnabled(false);
    m_panelGestore = new QLabel(bar);
    m_panelNome = new QLabel(bar);
    m_panelDescrizione = new QLabel(bar);
    m_panelGestore->setObjectName(u"pnGestore"_s);
    m_panelNome->setObjectName(u"pnNome"_s);
    m_panelDescrizione->setObjectName(u"pnDescrizione"_s);
    for (QLabel* panel : {m_panelGestore, m_panelNome, m_panelDescrizione})
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // designWidth is the least width showTax gives a panel, however short its text.
    m_panelGestore->setProperty("designWidth", 80);
    m_panelNome->setProperty("designWidth", 120);
    m_panelDescrizione->setProperty("designWidth", 40);
    bar->addWidget(m_panelGestore);
    bar->addWidget(m_panelNome);
    bar->addWidget(m_panelDescrizione, 1);
    layout->addWidget(bar);

    m_menu = new QMenu(this);
    // Each action runs its command through guarded, so a VestrelError becomes an error box instead
    // of leaving the slot.
    const auto add = [this](const QString& text, void (TaxChooser::*command)()) {
        QAction* action = m_menu->addAction(text);
        connect(action, &QAction::triggered, this, [this, command] { guarded([&] { (this->*command)(); }); });
        return action;
    };
    add(u"Crea una nuova tariffa"_s, &TaxChooser::NewTax)->setObjectName(u"MenuNuova"_s);
    add(u"&Modifica"_s, &TaxChooser::EditSelected)->setObjectName(u"MenuModifica"_s);
    add(u"Elimina la tariffa selezionata"_s, &TaxChooser::DeleteSelected)->setObjectName(u"MenuElimina"_s);
    m_menu->addSeparator();
    add(u"Festività"_s, &TaxChooser::OpenHolidays)->setObjectName(u"MenuFestivita"_s);
    add(u"Ripristina le tariffe preconfigurate"_s, &TaxChooser::RestoreBuiltins)->setObjectName(u"MenuRipristina"_s);
    add(u"Chiude tutte le finestre di proprietà delle tariffe"_s, &TaxChooser::CloseAllProperties)
        ->setObjectName(u"MenuChiudiTutte"_s);

    const auto wire = [this](QToolButton* button, void (TaxChooser::*command)()) {
        connect(button, &QToolButton::clicked, this, [this, command] { guarded([&] { (this->*command)(); }); });
    };
    wire(m_buNuova, &TaxChooser::NewTax);
    wire(m_buModifica, &TaxChooser::EditSelected);
    wire(m_buElimina, &TaxChooser::DeleteSelected);
    wire(m_buFestivita, &TaxChooser::OpenHolidays);
    wire(m_buRipristina, &TaxChooser::RestoreBuiltins);
    wire(m_buChiudiTutte, &TaxChooser::CloseAllProperties);

    // Only the new current node is passed on. A null node is possible after clear().
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node) { guarded([&] { selectionChanged(node); }); });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* node) { guarded([&] { doubleClicked(node); }); });
    // The request gives viewport coordinates, so they are mapped to global ones for popup.
    connect(m_tree, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_menu->popup(m_tree->viewport()->mapToGlobal(at)); });

    resize(440, 460);
}

// Operator nodes hold 0 and give nullptr. A non-zero pointer is used only once IndexOf finds it in
// the live list.
TTaxItem* TaxChooser::taxOf(const QTreeWidgetItem* node) const
{
    if (!node || !m_context.Taxations)
        return nullptr;
    auto* tax = reinterpret_cast<TTaxItem*>(node->data(0, TaxRole).value<quintptr>());
    // A node outlived by its tariff (deleted elsewhere before a rebuild) carries nothing.
    return tax && m_context.Taxations->Taxs().IndexOf(tax) >= 0 ? tax : nullptr;
}

TTaxItem* TaxChooser::SelectedTax() const
{
    return taxOf(m_tree->currentItem());
}

// Searches only the two levels fillTree builds, comparing stored pointers. Returns nullptr for a
// tariff not in the tree.
QTreeWidgetItem* TaxChooser::nodeOf(const TTaxItem* tax) const
{
    if (!tax)
        return nullptr;
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* root = m_tree->topLevelItem(i);
        for (int j = 0; j < root->childCount(); ++j)
            if (root->child(j)->data(0, TaxRole).value<quintptr>() == reinterpret_cast<quintptr>(tax))
                return root->child(j);
    }
    return nullptr;
}

void TaxChooser::fillTree(const TTaxItem* select)
{
    // clear() and setCurrentItem emit currentItemChanged, and m_filling makes selectionChanged
    // ignore them, so rebuilding never sets the status's tariff. The previous value is restored
    // rather than reset, which keeps nested fills correct.
    const bool wasFilling = std::exchange(m_filling, true);
    m_tree->clear();
    if (m_context.Taxations) {
        // One root per group, with its tariffs as children in the group's order.
        for (const TaxGroup& group : GroupTaxsByGestore(m_context.Taxations->Taxs())) {
            auto* root = new QTreeWidgetItem(m_tree, QStringList{group.Gestore});
            root->setData(0, TaxRole, quintptr(0));
            for (TTaxItem* tax : group.Taxs) {
                auto* node = new QTreeWidgetItem(root, QStringList{tax->Nome()});
                node->setData(0, TaxRole, reinterpret_cast<quintptr>(tax));
            }
        }
    }
    m_tree->expandAll();
    QTreeWidgetItem* node = nodeOf(select);
    // When `select` is not in the tree, node is nullptr and the selection is cleared.
    m_tree->setCurrentItem(node);
    if (node)
        m_tree->scrollToItem(node);
    m_filling = wasFilling;
    // Choose shows the status's tariff even when it is not selected. Select shows the tariff of
    // the node just selected, if any.
    showTax(m_mode == TaxChooserMode::Choose && m_context.Status ? m_context.Status->Tax()
                                                                  : taxOf(node));
    updateCommands();
}

void TaxChooser::RebuildTree()
{
    fillTree(SelectedTax());
}

void TaxChooser::Refresh()
{
    // Choose rebuilds around the status's tariff. Select rebuilds keeping its own selection, since
    // the status does not drive it.
    if (m_mode == TaxChooserMode::Choose) {
        TTaxItem* current = m_context.Status ? m_context.Status->Tax() : nullptr;
        // A tariff set by this window's own selection is already shown.
        if (m_applying)
            showTax(current);
        else
            fillTree(current);
    } else {
        RebuildTree();
    }
    m_label->setText(AssignText());
}

// In Choose, an operator node (tax is nullptr) changes nothing but the commands.
void TaxChooser::selectionChanged(QTreeWidgetItem* node)
{
    if (m_filling)
        return;
    TTaxItem* tax = taxOf(node);
    if (m_mode == TaxChooserMode::Choose && tax && m_context.Status) {
        // m_applying marks the status change as this window's own while SetTax runs. It is
        // restored on both paths, and the exception is rethrown to guarded.
        const bool wasApplying = std::exchange(m_applying, true);
        try {
            m_context.Status->SetTax(tax);
        } catch (...) {
            m_applying = wasApplying;
            throw;
        }
        m_applying = wasApplying;
        // Shows what the status holds after SetTax, not the node that was clicked.
        showTax(m_context.Status->Tax());
    } else if (m_mode == TaxChooserMode::Select) {
        showTax(tax);
    }
    updateCommands();
}

void TaxChooser::doubleClicked(QTreeWidgetItem* node)
{
    // Operator nodes do nothing here, leaving expand and collapse to the tree.
    TTaxItem* tax = taxOf(node);
    if (!tax)
        return;
    if (m_mode == TaxChooserMode::Select) {
        accept();
    } else if (ConnectionDialledOrCounted(m_context.Status)) {
        close();
    } else if (m_context.Callbacks.OpenProperties) {
        m_context.Callbacks.OpenProperties(tax);
    }
}

void TaxChooser::showTax(const TTaxItem* tax)
{
    m_panelGestore->setText(tax ? tax->Gestore() : QString());
    m_panelNome->setText(tax ? tax->Nome() : QString());
    m_panelDescrizione->setText(tax ? tax->Descrizione() : QString());
    // Every panel as wide as its text at the current font, the window grown to hold them.
    int barWidth = 0;
    int barHeight = 0;
    for (QLabel* panel : {m_panelGestore, m_panelNome, m_panelDescrizione}) {
        const QSize needed = panel->sizeHint();
        // For example, a designWidth of 80 with text needing 130 gives 130. Text needing 60 keeps
        // 80.
        panel->setMinimumWidth(std::max(panel->property("designWidth").toInt(), needed.width()));
        // Each panel adds its width plus twice the horizontal layout spacing, and the bar gets 8
        // more pixels of width and 4 of height.
        barWidth += panel->minimumWidth() + 2 * style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
        barHeight = std::max(barHeight, needed.height());
    }
    if (auto* bar = findChild<QStatusBar*>(u"StatusBar"_s)) {
        bar->setMinimumSize(barWidth + 8, barHeight + 4);
    }
    if (QLayout* outer = layout()) {
        outer->invalidate();
        outer->activate();
        const QSize least = outer->minimumSize();
        // The window only grows to the layout's new minimum and is never shrunk.
        if (width() < least.width() || height() < least.height())
            resize(std::max(width(), least.width()), std::max(height(), least.height()));
    }
    // Empty when there is no tariff. Otherwise the display name and the trimmed description,
    // separated by CR.
    m_hint = tax ? TrimBlanks(u"La tariffa corrente è "_s + tax->DisplayName() + u"\r"_s +
                              TrimBlanks(tax->Descrizione()))
                 : QString();
    m_tree->setToolTip(shown(m_hint));
}

void TaxChooser::updateCommands()
{
    // Ripristina is never disabled here, in either its button or its menu item.
    const bool onTax = SelectedTax() != nullptr;
    const TaxWindowCallbacks& c = m_context.Callbacks;
    m_buNuova->setEnabled(bool(c.OpenProperties));
    m_buModifica->setEnabled(c.OpenProperties && onTax);
    // Deleting needs only a selected tariff, not a callback.
    m_buElimina->setEnabled(onTax);
    m_buFestivita->setEnabled(bool(c.OpenHolidays));
    m_buChiudiTutte->setEnabled(bool(c.CloseAllProperties));
    const QList<QAction*> actions = m_menu->actions();
    // Menu items follow their buttons, matched by object name. MenuRipristina has no branch and
    // stays enabled.
    for (QAction* action : actions) {
        const QString name = action->objectName();
        if (name == u"MenuNuova"_s)
            action->setEnabled(m_buNuova->isEnabled());
        else if (name == u"MenuModifica"_s)
            action->setEnabled(m_buModifica->isEnabled());
        else if (name == u"MenuElimina"_s)
            action->setEnabled(onTax);
        else if (name == u"MenuFestivita"_s)
            action->setEnabled(m_buFestivita->isEnabled());
        else if (name == u"MenuChiudiTutte"_s)
            action->setEnabled(m_buChiudiTutte->isEnabled());
    }
}

QString TaxChooser::entryLabel(const QString& shownName, const QString& rawName, bool manual,
                               bool numberKnown) const
{
    QString text = u"Associa la tariffa a "_s + shownName;
    // The number is looked up only for a dial-up entry whose number is not already known. A blank
    // result adds nothing.
    if (!numberKnown && !manual) {
        const QString number = m_context.EntryPhoneNumber(rawName).trimmed();
        if (!number.isEmpty())
            text += u" tel "_s + number;
    }
    return text;
}

QString TaxChooser::AssignText() const
{
    if (m_mode == TaxChooserMode::Select) {
        if (!m_entry)
            return u"Imposta la tariffa"_s;
        // A manual-start entry shows the caption, and its manual flag skips the number lookup.
        const bool manual = m_entry->Nome() == ManualStartKey();
        return entryLabel(manual ? ManualStartCaption() : m_entry->Nome(), m_entry->Nome(), manual,
                          false);
    }
    const TStatus* status = m_context.Status;
    // Choose without a status or an entry name falls back to the plain text.
    if (!status || !status->HasEntryName())
        return u"Imposta la tariffa"_s;
    const bool manual = status->IsManualStart();
    // numberKnown is true when the status already dials a non-blank number, so no lookup is made.
    return entryLabel(status->EntryName(), manual ? ManualStartKey() : status->EntryName(), manual,
                      !status->DialingNumber().trimmed().isEmpty());
}

void TaxChooser::NewTax()
{
    // nullptr asks the callback for an empty window for a new tariff.
    if (m_context.Callbacks.OpenProperties)
        m_context.Callbacks.OpenProperties(nullptr);
}

void TaxChooser::EditSelected()
{
    TTaxItem* tax = SelectedTax();
    if (tax && m_context.Callbacks.OpenProperties)
        m_context.Callbacks.OpenProperties(tax);
}

void TaxChooser::DeleteSelected()
{
    TTaxItem* tax = SelectedTax();
    if (!tax || !m_context.Taxations)
        return;
    // The selection dialog does not change the current tariff unless it is the one deleted.
    TTaxItem* first = DeleteTaxAsked(*m_context.Taxations, m_context.Status, tax,
                                     m_mode == TaxChooserMode::Select);
    // The tree is rebuilt only after a deletion actually happened.
    if (first)
        afterListChanged(first);
}

void TaxChooser::OpenHolidays()
{
    if (m_context.Callbacks.OpenHolidays)
        m_context.Callbacks.OpenHolidays();
}

void TaxChooser::RestoreBuiltins()
{
    if (!m_context.Taxations)
        return;
    if (!RestoreBuiltinTaxsAsked(*m_context.Taxations, m_context.Status,
                                 m_context.Callbacks.CloseAllProperties))
        return;
    // By default the first built-in tariff is selected. In Select, the entry's tariff wins when
    // its name exists in the restored list.
    TTaxItem* select = m_context.Taxations->Taxs().Count() > 0 ? m_context.Taxations->Taxs()[0] : nullptr;
    if (m_mode == TaxChooserMode::Select && m_entry)
        if (TTaxItem* associated = m_context.Taxations->FindTax(m_entry->TaxName()))
            select = associated;
    afterListChanged(select);
}

void TaxChooser::afterListChanged(TTaxItem* select)
{
    // In Choose, the status's current tariff is selected whatever `select` is.
    fillTree(m_mode == TaxChooserMode::Choose && m_context.Status ? m_context.Status->Tax() : select);
}

void TaxChooser::CloseAllProperties()
{
    if (m_context.Callbacks.CloseAllProperties)
        m_context.Callbacks.CloseAllProperties();
}

void TaxChooser::done(int result)
{
    // Select writes the entry only on OK with a tariff selected. Cancel leaves it unchanged.
    if (m_mode == TaxChooserMode::Select) {
        TTaxItem* tax = SelectedTax();
        if (result == QDialog::Accepted && tax && m_entry)
            m_entry->SetTaxName(tax->DisplayName());
    } else {
        // Choose handles every close, OK or otherwise: it clears the pending question and records
        // the current tariff for the entry, under the manual-start key when manual.
        if (TStatus* status = m_context.Status) {
            status->SetQuestionPending(false);
            if (status->Tax() && status->HasEntryName() && m_context.Settings)
                m_context.Settings->Entrys().AssignTax(
                    status->IsManualStart() ? ManualStartKey() : status->EntryName(),
                    status->Tax()->DisplayName());
        }
    }
    QDialog::done(result);
}

void TaxChooser::keyPressEvent(QKeyEvent* event)
{
    // Delete with no modifiers deletes the selected tariff, guarded like the button.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        guarded([this] { DeleteSelected(); });
        event->accept();
        return;
    }
    // Enter confirms like OK wherever the focus is (the tree keeps it for itself otherwise).
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && event->modifiers() == Qt::NoModifier) {
        // Clicking OK goes through the same accept path as the mouse, so done() runs.
        m_buOk->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace vestrel
