/*
 * Non-modal window that edits one tariff, or a new one when given nullptr, and deletes itself when
 * closed. The constructor builds five tabs, then fill() copies the tariff's TaxForm and band
 * tables into the widgets. Only one of the two taxation tabs is visible, chosen by the kind. Save
 * validates Form(), adds the tariff or checks the new name, then assigns everything through a
 * copy, and Delete goes through DeleteTaxAsked. While open the window is registered as the
 * tariff's editor, and closeEvent lets go of that. m_filling keeps the loading of values from
 * counting as user changes.
 */
#include "TaxProperties.h"

#include "BandDialog.h"
#include "TaxActions.h"
#include "TimeTableBar.h"

#include "common/DateTime.h"
#include "common/Dialogs.h"
#include "common/StringHelpers.h"
#include "common/VestrelError.h"
#include "tariff/Taxations.h"
#include "widgets/DialogButtons.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTabWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

// The order in which panels are laid out and read. The m_tempo and m_scatti arrays are indexed by
// band value, not by this position.
constexpr TFasciaOraria PageOrder[] = {foPunta, foIntera, foRidotta};
// Item 0 of the skin box. Choosing it stores an empty skin name.
const QString KeepSkin = u"<lascia la skin corrente>"_s;

QLineEdit* numberField(QWidget* parent, const QString& name, bool amount)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // Digits only while typing; amounts also one decimal comma. No sign.
    const QString pattern = amount ? u"[0-9]*,?[0-9]*"_s : u"[0-9]*"_s;
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
    edit->setMaximumWidth(90);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

QString bandName(TFasciaOraria band)
{
    // Any band other than punta or intera is named Ridotta.
    return band == foPunta ? u"Punta"_s : band == foIntera ? u"Intera"_s : u"Ridotta"_s;
}

TBandItems& table(TTaxItem& tax, int index)
{
    // Index 0 is weekdays, 1 is Saturday, and anything else is holidays, matching the bar order
    // built in buildFasce.
    return index == 0 ? tax.BandsFeriali() : index == 1 ? tax.BandsSabato() : tax.BandsFestivi();
}

QTime toTime(TDateTime value)
{
    // Built from hour, minute and second only.
    const TimeParts t = DecodeTime(value);
    return QTime(t.hour, t.minute, t.second);
}

} // namespace

TaxProperties::TaxProperties(const TaxPropertiesContext& context, TTaxItem* tax, QWidget* parent)
    : QDialog(parent), m_context(context), m_tax(tax), m_new(tax == nullptr)
{
    setObjectName(u"fmTaxProperties"_s);
    setWindowTitle(u"Proprietà - Tariffa"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    auto* layout = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    m_picture = new QLabel(this);
    m_picture->setObjectName(u"imTariffa"_s);
    m_picture->setPixmap(style()->standardIcon(QStyle::SP_FileDialogInfoView).pixmap(32, 32));
    m_title = new QLabel(this);
    m_title->setObjectName(u"lbTitolo"_s);
    QFont big = m_title->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    m_title->setFont(big);
    header->addWidget(m_picture);
    header->addWidget(m_title, 1);
    layout->addLayout(header);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(u"pcTariffa"_s);
    buildGenerale(m_tabs);
    buildFasce(m_tabs);
    buildTempo(m_tabs);
    buildScatti(m_tabs);
    buildOpzioni(m_tabs);
    layout->addWidget(m_tabs, 1);

    const OkCancelRow buttons = MakeOkCancelRow(this, u"OK"_s);
    m_elimina = new QPushButton(u"&Elimina"_s, this);
    m_elimina->setObjectName(u"buElimina"_s);
    // A new tariff has nothing to delete yet.
    m_elimina->setVisible(!m_new);
    // Elimina goes first, before OK and Cancel.
    buttons.row->insertWidget(0, m_elimina);
    m_ok = buttons.ok;
    layout->addLayout(buttons.row);
    connect(m_ok, &QPushButton::clicked, this, [this] { Save(); });
    // Cancel closes rather than rejects, so closeEvent always runs.
    connect(buttons.cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(m_elimina, &QPushButton::clicked, this, [this] { Delete(); });

    fill();
    if (m_tax)
        m_tax->SetEditor(this);
    resize(560, 470);
}

TaxProperties::~TaxProperties() = default;

void TaxProperties::buildGenerale(QTabWidget* tabs)
{
    auto* page = new QWidget(tabs);
    page->setObjectName(u"tsGenerale"_s);
    auto* form = new QFormLayout(page);
    m_gestore = new QLineEdit(page);
    m_gestore->setObjectName(u"edGestore"_s);
    m_nome = new QLineEdit(page);
    m_nome->setObjectName(u"edNome"_s);
    m_tipo = new QComboBox(page);
    m_tipo->setObjectName(u"cbTipo"_s);
    m_tipo->addItems({u"<tariffa a tempo>"_s, u"<tariffa a scatti>"_s});
    m_descrizione = new QLineEdit(page);
    m_descrizione->setObjectName(u"edDescrizione"_s);
    form->addRow(u"Gestore"_s, m_gestore);
    form->addRow(u"Nome"_s, m_nome);
    form->addRow(u"Tipo"_s, m_tipo);
    form->addRow(u"Descrizione"_s, m_descrizione);
    for (QLineEdit* edit : {m_gestore, m_nome, m_descrizione})
        connect(edit, &QLineEdit::textChanged, this, &TaxProperties::changed);
    // Switching the kind shows its taxation tab and hides the other.
    connect(m_tipo, &QComboBox::currentIndexChanged, this, &TaxProperties::kindChanged);
    tabs->addTab(page, u"Generale"_s);
}

void TaxProperties::buildFasce(QTabWidget* tabs)
{
    auto* page = new QWidget(tabs);
    page->setObjectName(u"tsFasce"_s);
    auto* layout = new QVBoxLayout(page);
    const QString titles[] = {u"Feriali"_s, u"Sabato"_s, u"Festivi"_s};
    // Bar i matches table(tax, i): weekdays, Saturday, holidays.
    for (int i = 0; i < 3; ++i) {
        auto* row = new QHBoxLayout;
        auto* bar = new TTimeTableBar(page);
        bar->setObjectName(u"ttb"_s + titles[i]);
        bar->SetTitle(titles[i]);
        bar->SetNewFrameColor(clYellow);
        auto* edit = new QToolButton(page);
        edit->setObjectName(u"bu"_s + titles[i]);
        edit->setText(u"..."_s);
        edit->setToolTip(u"Modifica le fasce"_s);
        row->addWidget(bar, 1);
        row->addWidget(edit, 0, Qt::AlignBottom);
        layout->addLayout(row);
        m_bars[std::size_t(i)] = bar;
        // A band change updates the bar's tooltip, the band panels and OK. A double click and
        // "..." both open the band dialog.
        connect(bar, &TTimeTableBar::Changed, this, [this, i] { barChanged(i); });
        connect(bar, &TTimeTableBar::DoubleClicked, this, [this, i] { EditBands(i); });
        connect(edit, &QToolButton::clicked, this, [this, i] { EditBands(i); });
    }
    layout->addStretch();
    tabs->addTab(page, u"Fasce"_s);
}

void TaxProperties::buildTempo(QTabWidget* tabs)
{
    m_pageTempo = new QWidget(tabs);
    m_pageTempo->setObjectName(u"tsTassazioneTempo"_s);
    auto* layout = new QVBoxLayout(m_pageTempo);
    for (TFasciaOraria band : PageOrder) {
        const QString name = bandName(band);
        // Indexed by band value, so each panel is reached the same way whichever page order is
        // used.
        TempoPanel& panel = m_tempo[std::size_t(band)];
        const QString title = band == foPunta    ? u"Tariffa ora di punta costo per minuto (con IVA)"_s
                              : band == foIntera ? u"Tariffa intera costo per minuto (con IVA)"_s
                                                 : u"Tariffa ridotta costo per minuto (con IVA)"_s;
        panel.box = new QGroupBox(title, m_pageTempo);
        panel.box->setObjectName(u"gbTat"_s + name);
        auto* grid = new QGridLayout(panel.box);
        panel.rate1Label = new QLabel(u"Fino a 15 min £"_s, panel.box);
        panel.rate1Label->setObjectName(u"lbTat"_s + name + u'1');
        panel.rate1 = numberField(panel.box, u"edTat"_s + name + u'1', true);
        panel.rate2Label = new QLabel(u"oltre 15 min £"_s, panel.box);
        panel.rate2Label->setObjectName(u"lbTat"_s + name + u'2');
        panel.rate2 = numberField(panel.box, u"edTat"_s + name + u'2', true);
        panel.fixed = numberField(panel.box, u"edCostoFisso"_s + name, true);
        grid->addWidget(panel.rate1Label, 0, 0);
        grid->addWidget(panel.rate1, 0, 1);
        grid->addWidget(panel.rate2Label, 0, 2);
        grid->addWidget(panel.rate2, 0, 3);
        grid->addWidget(new QLabel(u"Costo fisso alla risposta (con IVA) £."_s, panel.box), 1, 0, 1, 3);
        grid->addWidget(panel.fixed, 1, 3);
        grid->setColumnStretch(4, 1);
        layout->addWidget(panel.box);
    }
    auto* limit = new QHBoxLayout;
    limit->addWidget(new QLabel(u"Impostazione tempo limite"_s, m_pageTempo));
    m_minLimite = numberField(m_pageTempo, u"edMinLimite"_s, false);
    limit->addWidget(m_minLimite);
    limit->addWidget(new QLabel(u"min"_s, m_pageTempo));
    limit->addStretch();
    layout->addLayout(limit);
    layout->addStretch();
    // The limit relabels the rate fields and shows or hides the second rate.
    connect(m_minLimite, &QLineEdit::textChanged, this, &TaxProperties::minLimiteChanged);
    tabs->addTab(m_pageTempo, u"Tassazione"_s);
}

void TaxProperties::buildScatti(QTabWidget* tabs)
{
    m_pageScatti = new QWidget(tabs);
    m_pageScatti->setObjectName(u"tsTassazioneScatti"_s);
    auto* layout = new QVBoxLayout(m_pageScatti);
    for (TFasciaOraria band : PageOrder) {
        const QString name = bandName(band);
        ScattiPanel& panel = m_scatti[std::size_t(band)];
        const QString title = band == foPunta    ? u"Tariffa ora di punta"_s
                              : band == foIntera ? u"Tariffa intera"_s
                                                 : u"Tariffa ridotta"_s;
        panel.box = new QGroupBox(title, m_pageScatti);
        panel.box->setObjectName(u"gbScatti"_s + name);
        auto* grid = new QGridLayout(panel.box);
        panel.seconds = numberField(panel.box, u"edScatti"_s + name, true);
        panel.cost = numberField(panel.box, u"edCostoScatto"_s + name, true);
        grid->addWidget(new QLabel(u"Uno scatto ogni"_s, panel.box), 0, 0);
        grid->addWidget(panel.seconds, 0, 1);
        grid->addWidget(new QLabel(u"secondi"_s, panel.box), 0, 2);
        grid->addWidget(new QLabel(u"Costo scatto (con IVA) £."_s, panel.box), 1, 0);
        grid->addWidget(panel.cost, 1, 1);
        grid->setColumnStretch(3, 1);
        layout->addWidget(panel.box);
    }
    auto* answer = new QHBoxLayout;
    answer->addWidget(new QLabel(u"Numero di scatti alla risposta"_s, m_pageScatti));
    m_scattiAllaRisposta = numberField(m_pageScatti, u"edScattiAllaRisposta"_s, false);
    answer->addWidget(m_scattiAllaRisposta);
    answer->addStretch();
    layout->addLayout(answer);
    layout->addStretch();
    // Both taxation pages share the title "Tassazione", and kindChanged keeps only one visible.
    tabs->addTab(m_pageScatti, u"Tassazione"_s);
}

void TaxProperties::buildOpzioni(QTabWidget* tabs)
{
    auto* page = new QWidget(tabs);
    page->setObjectName(u"tsOpzioni"_s);
    auto* layout = new QVBoxLayout(page);
    auto* bonus = new QGroupBox(u"Bonus mensile"_s, page);
    auto* bonusForm = new QFormLayout(bonus);
    m_bonusMese = numberField(bonus, u"edBonusMese"_s, false);
    m_bonusDisponibile = numberField(bonus, u"edBonusDisponibile"_s, false);
    bonusForm->addRow(u"Secondi gratis al mese"_s, m_bonusMese);
    bonusForm->addRow(u"Secondi gratis disponibili"_s, m_bonusDisponibile);
    layout->addWidget(bonus);

    auto* vestrel = new QHBoxLayout;
    m_vestrelLabel = new QLabel(u"Vestrel"_s, page);
    m_vestrelLabel->setObjectName(u"lbVestrel"_s);
    m_vestrel = new QTimeEdit(page);
    m_vestrel->setObjectName(u"teVestrel"_s);
    m_vestrel->setDisplayFormat(u"HH:mm:ss"_s);
    m_vestrel->setToolTip(u"Impostando il Vestrel a 0 non ci sarà nessun Vestrel"_s);
    vestrel->addWidget(m_vestrelLabel);
    vestrel->addWidget(m_vestrel);
    vestrel->addStretch();
    layout->addLayout(vestrel);

    m_compare = new QCheckBox(u"Esegui il confronto per la tariffa"_s, page);
    m_compare->setObjectName(u"cbCompare"_s);
    m_compare->setToolTip(u"Include\\esclude la tariffa dal calcolo di quella più conveniente"_s);
    layout->addWidget(m_compare);

    layout->addWidget(new QLabel(u"Skin da caricare quando si imposta la tariffa"_s, page));
    m_skin = new QComboBox(page);
    m_skin->setObjectName(u"cbSkin"_s);
    layout->addWidget(m_skin);
    layout->addStretch();
    // The skin is applied as soon as it is picked, not on Save.
    connect(m_skin, &QComboBox::currentIndexChanged, this, &TaxProperties::skinChosen);
    tabs->addTab(page, u"Opzioni"_s);
}

void TaxProperties::fill()
{
    // Every setText and setCurrentIndex below would otherwise enable OK through changed().
    m_filling = true;
    // A new tariff shows the values AddTax gives one.
    TTaxations scratch;
    // A new tariff takes its defaults from a throwaway list, so the real list is untouched.
    // `source` lives only as long as `scratch`, in this function.
    TTaxItem* source = m_tax ? m_tax : scratch.AddTax(u"-"_s, u"-"_s, ttTat, {});
    const TaxForm f = TaxForm::Of(*source);
    // A new tariff starts with blank names and description, bonuses of "0", and a Vestrel time of
    // 00:10:00.
    m_gestore->setText(m_new ? QString() : f.gestore);
    m_nome->setText(m_new ? QString() : f.nome);
    m_descrizione->setText(m_new ? QString() : f.descrizione);
    m_tipo->setCurrentIndex(f.tipo == ttScatti ? 1 : 0);
    for (TFasciaOraria band : PageOrder) {
        const TaxForm::Band& b = f.bands[std::size_t(band)];
        m_tempo[std::size_t(band)].rate1->setText(b.rate1);
        m_tempo[std::size_t(band)].rate2->setText(b.rate2);
        m_tempo[std::size_t(band)].fixed->setText(b.fixed);
        m_scatti[std::size_t(band)].seconds->setText(b.seconds);
        m_scatti[std::size_t(band)].cost->setText(b.pulseCost);
    }
    m_minLimite->setText(f.minLimite);
    m_scattiAllaRisposta->setText(f.scattiAllaRisposta);
    m_bonusMese->setText(m_new ? u"0"_s : f.bonusMese);
    m_bonusDisponibile->setText(m_new ? u"0"_s : f.bonusDisponibile);
    m_vestrel->setTime(toTime(m_new ? EncodeTime(0, 10, 0) : f.vestrel));
    m_compare->setChecked(f.compare);
    for (int i = 0; i < 3; ++i)
        m_bars[std::size_t(i)]->Model().LoadBands(table(*source, i));
    if (m_tax) {
        m_title->setText(m_tax->Nome());
        m_picture->setToolTip(ScreenLines(m_tax->DisplayName() + u'\r' + m_tax->Descrizione()));
    } else {
        m_title->setText(u"Nuova tariffa"_s);
    }
    // Called directly, because the signals fire only when a value actually changes, while the tabs
    // and labels must follow the loaded values in every case.
    kindChanged();
    minLimiteChanged();
    // May warn and clear a skin that is no longer configured.
    fillSkins();
    m_filling = false;
    // Filling an existing tariff counts as a change; a new one waits for the user's first.
    m_ok->setEnabled(!m_new);
}

void TaxProperties::fillSkins()
{
    m_skin->clear();
    m_skin->addItem(KeepSkin);
    const QStringList skins = m_context.SkinNames ? m_context.SkinNames() : QStringList();
    m_skin->addItems(skins);
    const QString wanted = m_tax ? m_tax->SkinName() : QString();
    if (wanted.isEmpty())
        return;
    // Skin i sits at box index i+1, because KeepSkin takes index 0.
    for (int i = 0; i < skins.size(); ++i)
        if (SameTaxText(skins[i], wanted)) {
            m_skin->setCurrentIndex(i + 1);
            return;
        }
    // An unlisted skin is reported, shown as KeepSkin, and cleared from the tariff at once,
    // without waiting for Save. m_filling keeps skinChosen from acting on this.
    ShowWarningBox(u"Attenzione la skin "_s + wanted + u" non è più tra quelle configurate!"_s);
    m_skin->setCurrentIndex(0);
    m_tax->SetSkinName(QString());
}

void TaxProperties::changed()
{
    if (!m_filling)
        m_ok->setEnabled(true);
}

void TaxProperties::kindChanged()
{
    // Index 0 is time-based and 1 is pulse-based. The Vestrel time applies only to time-based
    // tariffs.
    const bool tempo = m_tipo->currentIndex() == 0;
    m_tabs->setTabVisible(m_tabs->indexOf(m_pageTempo), tempo);
    m_tabs->setTabVisible(m_tabs->indexOf(m_pageScatti), !tempo);
    m_vestrelLabel->setVisible(tempo);
    m_vestrel->setVisible(tempo);
    // Goes back to the first tab, because the taxation tab just shown may not be the one that was
    // open.
    m_tabs->setCurrentIndex(0);
    changed();
}

void TaxProperties::minLimiteChanged()
{
    const QString text = m_minLimite->text();
    // Text unreadable as a whole number up to MaxMinLimite is cleared, and clear() emits
    // textChanged, which runs this again with empty text.
    if (!text.isEmpty() && !ReadWhole(text, MaxMinLimite)) {
        m_minLimite->clear();
        return; // cleared: called again
    }
    // Empty text gives 0, which hides the second rate. A limit of 15, for example, shows both
    // rates with their labels from the limit.
    const qint64 limit = ReadWhole(text, MaxMinLimite).value_or(0);
    for (TempoPanel& panel : m_tempo) {
        panel.rate1Label->setText(FirstRateLabel(limit));
        panel.rate2Label->setText(SecondRateLabel(limit));
        panel.rate2Label->setVisible(limit > 0);
        panel.rate2->setVisible(limit > 0);
    }
    changed();
}

void TaxProperties::barChanged(int index)
{
    TTimeTableBar* bar = m_bars[std::size_t(index)];
    bar->setToolTip(ScreenLines(bar->Model().BandsText()));
    updateBandPanels();
    changed();
}

// A band's time and pulse panels show when any of the three bars uses it. If no bar has punta,
// both punta boxes hide.
void TaxProperties::updateBandPanels()
{
    for (TFasciaOraria band : PageOrder) {
        bool present = false;
        for (TTimeTableBar* bar : m_bars)
            present = present || bar->Model().HasBand(band);
        m_tempo[std::size_t(band)].box->setVisible(present);
        m_scatti[std::size_t(band)].box->setVisible(present);
    }
}

void TaxProperties::skinChosen(int index)
{
    // Index 0 (KeepSkin) and changes made while loading do not switch skins.
    if (m_filling || index <= 0 || !m_context.ChangeSkin)
        return;
    try {
        m_context.ChangeSkin(m_skin->itemText(index));
    } catch (const VestrelError& e) {
        ShowErrorBox(e.message());
    }
}

void TaxProperties::EditBands(int index)
{
    BandDialog::Edit(*m_bars[std::size_t(index)], this);
}

TaxForm TaxProperties::Form() const
{
    TaxForm f;
    f.gestore = m_gestore->text();
    f.nome = m_nome->text();
    f.descrizione = m_descrizione->text();
    // Index 1 is pulse-based, and any other index is time-based.
    f.tipo = m_tipo->currentIndex() == 1 ? ttScatti : ttTat;
    for (TFasciaOraria band : PageOrder) {
        TaxForm::Band& b = f.bands[std::size_t(band)];
        b.rate1 = m_tempo[std::size_t(band)].rate1->text();
        b.rate2 = m_tempo[std::size_t(band)].rate2->text();
        b.fixed = m_tempo[std::size_t(band)].fixed->text();
        b.seconds = m_scatti[std::size_t(band)].seconds->text();
        b.pulseCost = m_scatti[std::size_t(band)].cost->text();
        bool present = false;
        for (TTimeTableBar* bar : m_bars)
            present = present || bar->Model().HasBand(band);
        // bandShown records which bands any bar uses, the same test updateBandPanels applies to
        // the panels.
        f.bandShown[std::size_t(band)] = present;
    }
    f.minLimite = m_minLimite->text();
    f.scattiAllaRisposta = m_scattiAllaRisposta->text();
    f.bonusMese = m_bonusMese->text();
    f.bonusDisponibile = m_bonusDisponibile->text();
    const QTime t = m_vestrel->time();
    f.vestrel = EncodeTime(t.hour(), t.minute(), t.second());
    f.compare = m_compare->isChecked();
    f.skinName = m_skin->currentIndex() > 0 ? m_skin->currentText() : QString();
    return f;
}

bool TaxProperties::Save()
{
    TTaxations* taxations = m_context.Taxations;
    if (!taxations)
        return false;
    // A tariff removed from the list while this window was open is not saved.
    if (m_tax && taxations->Taxs().IndexOf(m_tax) < 0)
        return false;
    const TaxForm form = Form();
    const QStringList problems = form.Check();
    if (!problems.isEmpty()) {
        ShowErrorBox(TaxFormProblemsText(problems));
        return false;
    }
    TTaxItem* target = m_tax;
    bool listChanged = m_new;
    if (m_new) {
        try {
            // A new tariff is added to the list before its values are stored. A VestrelError here
            // adds nothing and keeps the window open.
            target = taxations->AddTax(form.gestore, form.nome, form.tipo, form.descrizione);
        } catch (const VestrelError& e) {
            ShowErrorBox(u"I dati non sono corretti: "_s + e.message());
            return false;
        }
    } else {
        // The fields show the trimmed names, then a name pair already used by another tariff stops
        // the save.
        m_gestore->setText(TrimBlanks(form.gestore));
        m_nome->setText(TrimBlanks(form.nome));
        const QString inUse = TaxNameInUseText(*taxations, m_tax, form.gestore, form.nome);
        if (!inUse.isEmpty()) {
            ShowErrorBox(inUse);
            return false;
        }
        // Only a change of operator, name or description counts as a list change. Editing only
        // rates or bands does not call ListChanged.
        listChanged = m_tax->Gestore() != TrimBlanks(form.gestore) || m_tax->Nome() != TrimBlanks(form.nome)
                      || m_tax->Descrizione() != form.descrizione;
    }
    // The tariff takes the new values in one step: the live status never prices a table
    // half-stored.
    TTaxItem work;
    work.Assign(*target);
    form.StoreInto(work);
    for (int i = 0; i < 3; ++i)
        m_bars[std::size_t(i)]->Model().StoreBands(table(work, i));
    target->Assign(work);
    // From here the window refers to the stored tariff, including a newly added one.
    m_tax = target;
    if (listChanged && m_context.ListChanged)
        m_context.ListChanged();
    close();
    return true;
}

void TaxProperties::Delete()
{
    if (!m_tax || !m_context.Taxations)
        return;
    // With keepCurrent left false, the first tariff becomes current after a deletion. m_tax is
    // cleared so closeEvent no longer touches it.
    if (DeleteTaxAsked(*m_context.Taxations, m_context.Status, m_tax)) {
        m_tax = nullptr;
        if (m_context.ListChanged)
            m_context.ListChanged();
    }
}

void TaxProperties::reject()
{
    // Esc also goes through close(), so the editor is unregistered and the window deleted.
    close();
}

void TaxProperties::closeEvent(QCloseEvent* event)
{
    // Unregisters only a tariff still in the list that still names this window, so an editor
    // registered later for it is left in place.
    if (m_tax && m_context.Taxations && m_context.Taxations->Taxs().IndexOf(m_tax) >= 0
        && m_tax->Editor() == this)
        m_tax->SetEditor(nullptr);
    // Closed, not rejected: the window goes (WA_DeleteOnClose) whichever way it is left.
    QWidget::closeEvent(event);
}

} // namespace vestrel
