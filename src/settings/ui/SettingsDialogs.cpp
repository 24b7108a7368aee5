/*
 * Provides the settings dialogs. There is a system dialog that wraps SystemSetup, a connections
 * dialog for the whole profile and one for a single entry, and a TAPI detection dialog. The two
 * connection dialogs share the DisconnectControls block. Each dialog builds a QFormLayout, fills
 * it through a Load function and, on OK, checks the values and stores them through a Store
 * function. A failed check shows a warning and keeps the dialog open. The anonymous-namespace
 * helpers build the OK/Cancel row, the numeric fields with unit labels and the exact-text
 * selection.
 */
#include "SettingsDialogs.h"

#include "common/Dialogs.h"
#include "common/StringHelpers.h"
#include "config/Settings.h"
#include "settings/SettingsPages.h"
#include "widgets/DialogButtons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>
#include <QTimeEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

// "&OK" accepts, "&Annulla" rejects.
QHBoxLayout* okCancel(QDialog* dialog)
{
    const OkCancelRow buttons = MakeOkCancelRow(dialog);
    QObject::connect(buttons.ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(buttons.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return buttons.row;
}

QLineEdit* numberField(QWidget* parent, const QString& name, int maxLength, int high, const QString& text)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    // The validator is owned by the edit and limits the value to 0..high, while maxLength caps the
    // digits; for example, 3 characters with a high of 100 allows up to "100".
    edit->setValidator(new QIntValidator(0, high, edit));
    edit->setFixedWidth(48);
    return edit;
}

QWidget* withUnit(QWidget* parent, QWidget* field, const QString& unit)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    // Zero margins line the field up with the other fields in the form.
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(field);
    row->addWidget(new QLabel(unit, box));
    row->addStretch();
    return box;
}

void selectText(QComboBox* combo, const QString& text)
{
    // Empty text clears the selection instead of matching an item; text not in the list also gives
    // -1, because findText returns -1 when nothing matches.
    combo->setCurrentIndex(text.isEmpty() ? -1 : combo->findText(text, Qt::MatchExactly));
}

} // namespace

TfmDialogSetupGenerale::TfmDialogSetupGenerale(TSettings& settings, TProfileItem& profile, const QStringList& devices,
                                               const QStringList& phonebook, SystemSetupHooks hooks, QWidget* parent)
    : QDialog(parent), m_setup(settings, profile), m_hooks(std::move(hooks))
{
    setObjectName(u"fmDialogSetupGenerale"_s);
    setWindowTitle(u"Impostazione dei parametri di sistema"_s);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    layout->addLayout(form);

    m_autoTimeCheck = new QCheckBox(u"Controlla l'orologio del PC ad ogni connessione"_s, this);
    m_autoTimeCheck->setObjectName(u"ckAutoTimeCheck"_s);
    form->addRow(m_autoTimeCheck);
    m_timeServer = new QComboBox(this);
    m_timeServer->setObjectName(u"cbTimeServer"_s);
    m_timeServer->setEditable(true);
    // The combo is editable so that a server not in the list can be typed; the stored server is
    // put in later with setCurrentText.
    m_timeServer->addItems(TimeServerChoices());
    form->addRow(u"Time server"_s, m_timeServer);

    m_fullTapi = new QCheckBox(u"Monitoraggio TAPI vecchia maniera"_s, this);
    m_fullTapi->setObjectName(u"ckFullTapiMonitor"_s);
    m_fullTapi->setToolTip(u"Si consiglia di non spuntare questa opzione... Vestrel potrebbe prendere fischi per fiaschi ;)"_s);
    form->addRow(m_fullTapi);
    m_device = new QComboBox(this);
    m_device->setObjectName(u"cbDevice"_s);
    // "(Nessuno)" sits ahead of the devices, as Load expects.
    m_device->addItem(NoDeviceChoice());
    m_device->addItems(devices);
    form->addRow(u"Dispositivo"_s, m_device);
    // The tooltip follows every change of selection, including one made when the loaded values are
    // applied below.
    connect(m_device, &QComboBox::currentTextChanged, this,
            [this](const QString& text) { m_device->setToolTip(SystemSetup::DeviceHint(text)); });

    m_rasEntry = new QComboBox(this);
    m_rasEntry->setObjectName(u"cbRasEntry"_s);
    m_rasEntry->addItem(NoEntryChoice());
    m_rasEntry->addItems(phonebook);
    form->addRow(u"Connessione RAS:"_s, m_rasEntry);
    connect(m_rasEntry, &QComboBox::currentTextChanged, this,
            [this](const QString& text) { m_rasEntry->setToolTip(SystemSetup::EntryHint(text)); });
    m_wait = new QLineEdit(this);
    m_wait->setObjectName(u"edTimeWait"_s);
    // Only the length is limited here; there is no validator, so whether the text is a number is
    // left to SystemSetup::Validate.
    m_wait->setMaxLength(2);
    m_wait->setFixedWidth(48);
    form->addRow(u"Tempo di attesa prima di avviare la connessione"_s, withUnit(this, m_wait, u"secondi"_s));

    m_winStart = new QCheckBox(u"Avvia Vestrel alla partenza di Windows"_s, this);
    m_winStart->setObjectName(u"ckWinStart"_s);
    m_checkAnnounce = new QCheckBox(u"Avvisami sempre in caso di nuove versioni"_s, this);
    m_checkAnnounce->setObjectName(u"ckCheckAnnounce"_s);
    m_autoHide = new QCheckBox(u"Mostra il conteggio solo se connesso "_s, this);
    m_autoHide->setObjectName(u"ckAutoHide"_s);
    form->addRow(m_winStart);
    form->addRow(m_checkAnnounce);
    form->addRow(m_autoHide);
    m_prefix = new QLineEdit(this);
    m_prefix->setObjectName(u"edInternationalPrefix"_s);
    m_prefix->setFixedWidth(80);
    form->addRow(u"Prefisso internazionale"_s, m_prefix);
    layout->addLayout(okCancel(this));

    // Load runs once all controls exist, and it also fills the DeviceWarning that showEvent uses.
    const SystemSetupValues v = m_setup.Load(devices, phonebook);
    m_autoTimeCheck->setChecked(v.AutoTimeCheck);
    m_timeServer->setCurrentText(v.TimeServer);
    m_fullTapi->setChecked(v.FullTapiMonitor);
    // A stored device that was not found gives an empty Device, so nothing is selected and
    // Values() returns empty again; Store then keeps the stored name.
    selectText(m_device, v.Device);
    selectText(m_rasEntry, v.RasStartEntry);
    m_wait->setText(v.WaitText);
    m_winStart->setChecked(v.WinStart);
    m_checkAnnounce->setChecked(v.CheckAnnounce);
    m_autoHide->setChecked(v.AutoHide);
    m_prefix->setText(v.InternationalPrefix);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfmDialogSetupGenerale::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // m_warned limits the warning to once per dialog, even if the dialog is shown again.
    if (m_warned || DeviceWarning().isEmpty())
        return;
    m_warned = true;
    // After the dialog is on screen, so the warning stands in front of it.
    QTimer::singleShot(0, this, [this] { ShowWarningBox(DeviceWarning()); });
}

SystemSetupValues TfmDialogSetupGenerale::Values() const
{
    SystemSetupValues v;
    v.AutoTimeCheck = m_autoTimeCheck->isChecked();
    v.TimeServer = m_timeServer->currentText();
    v.FullTapiMonitor = m_fullTapi->isChecked();
    v.Device = m_device->currentIndex() < 0 ? QString() : m_device->currentText();
    // No selection counts as "(Nessuna)", while an unselected device stays empty.
    v.RasStartEntry = m_rasEntry->currentIndex() < 0 ? NoEntryChoice() : m_rasEntry->currentText();
    v.WaitText = m_wait->text();
    v.WinStart = m_winStart->isChecked();
    v.CheckAnnounce = m_checkAnnounce->isChecked();
    v.AutoHide = m_autoHide->isChecked();
    v.InternationalPrefix = m_prefix->text();
    return v;
}

void TfmDialogSetupGenerale::accept()
{
    const SystemSetupValues v = Values();
    const QString fault = SystemSetup::Validate(v);
    if (!fault.isEmpty()) {
        ShowWarningBox(fault);
        bool number = false;
        v.WaitText.toInt(&number);
        (number ? static_cast<QWidget*>(m_timeServer) : m_wait)->setFocus();
        return;
    }
    // Each hook error gets its own box, and the dialog still closes because the other values were
    // already stored.
    for (const QString& error : m_setup.Store(v, m_hooks))
        ShowErrorBox(error);
    QDialog::accept();
}

DisconnectControls::DisconnectControls(QDialog* dialog, const DisconnectValues& values)
{
    Interrompi = new QCheckBox(u"Interrompi la connessione"_s, dialog);
    Interrompi->setObjectName(u"ckAutoDisconnect"_s);
    DurataLabel = new QLabel(u"Durata della connessione"_s, dialog);
    Durata = new QTimeEdit(dialog);
    Durata->setObjectName(u"dtTimeOut"_s);
    Durata->setDisplayFormat(u"H:mm:ss"_s);
    Chiedi = new QCheckBox(u"Chiedi conferma prima di disconnettere"_s, dialog);
    Chiedi->setObjectName(u"ckAskDisconnect"_s);
    Interrompi->setChecked(values.AutoDisconnect);
    // The time edit holds a time of day, so durations of a day or more wrap; for example, 90000 s
    // shows as 1:00:00.
    Durata->setTime(QTime(0, 0).addSecs(values.TimeOutConnection % 86400));
    Chiedi->setChecked(values.AskDisconnect);
    // The lambda captures this block, so it must stay at its address while the dialog lives.
    QObject::connect(Interrompi, &QCheckBox::toggled, dialog, [this] { followInterrompi(); });
    followInterrompi();
}

DisconnectValues DisconnectControls::Values() const
{
    const QTime t = Durata->time();
    // The edited time is split into hours, minutes and seconds and passed to DurationSeconds.
    return {Interrompi->isChecked(), DurationSeconds(t.hour(), t.minute(), t.second()), Chiedi->isChecked()};
}

void DisconnectControls::SetEnabled(bool on)
{
    // Remembers the block's state so that followInterrompi can combine it with the checkbox
    // whenever either one changes.
    m_enabled = on;
    Interrompi->setEnabled(on);
    followInterrompi();
}

void DisconnectControls::followInterrompi()
{
    // The dependent controls are active only when the block is enabled and the checkbox is ticked.
    const bool on = m_enabled && Interrompi->isChecked();
    DurataLabel->setEnabled(on);
    Durata->setEnabled(on);
    Chiedi->setEnabled(on);
}

namespace {

void placeDisconnect(QFormLayout* form, DisconnectControls& c)
{
    // Both connection dialogs place the same three rows in the same order.
    form->addRow(c.Interrompi);
    form->addRow(c.DurataLabel, c.Durata);
    form->addRow(c.Chiedi);
}

} // namespace

TfmDialogRasEntriesGenerale::TfmDialogRasEntriesGenerale(TProfileItem& profile, QWidget* parent)
    : QDialog(parent), m_profile(profile), m_controls(this, LoadRasEntries(profile))
{
    setObjectName(u"fmDialogRasEntriesGenerale"_s);
    setWindowTitle(u"Impostazioni delle connessioni"_s);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    placeDisconnect(form, m_controls);
    layout->addLayout(form);
    layout->addLayout(okCancel(this));
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfmDialogRasEntriesGenerale::accept()
{
    // Nothing is checked here; the values are stored directly.
    StoreRasEntries(m_profile, m_controls.Values());
    QDialog::accept();
}

TfmDialogRasEntryGenerale::TfmDialogRasEntryGenerale(TEntryItem& entry, QWidget* parent)
    : QDialog(parent), m_entry(entry), m_controls(this, LoadEntry(entry).Disconnect)
{
    setObjectName(u"fmDialogRasEntryGenerale"_s);
    setWindowTitle(u"Impostazioni della connessione"_s);
    // LoadEntry is read a second time here for the retry and dial texts; the disconnect part came
    // from the call in the initializer list.
    const EntryValues v = LoadEntry(entry);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    placeDisconnect(form, m_controls);
    // The retry field takes 2 digits up to 99; the dial field below takes 3 digits up to 100.
    m_retry = numberField(this, u"edRetryTime"_s, 2, 99, v.RetryText);
    m_retry->setToolTip(u"Ritardo in secondi prima di riprovare la chiamata telefonica"_s);
    auto* retryLabel = new QLabel(u"Richiamata su occupato"_s, this);
    auto* retryBox = withUnit(this, m_retry, u"sec"_s);
    form->addRow(retryLabel, retryBox);
    m_dial = numberField(this, u"edDialTime"_s, 3, 100, v.DialText);
    m_dial->setToolTip(u"Ritardo di selezione del numero"_s);
    form->addRow(u"Tempo per la selezione"_s, withUnit(this, m_dial, u"sec"_s));
    layout->addLayout(form);
    layout->addLayout(okCancel(this));
    // For an entry without dial-up values, the disconnect block and the retry row are disabled,
    // but the dial field stays editable.
    if (!EntryHasDialUpValues(entry)) {
        m_controls.SetEnabled(false);
        retryLabel->setEnabled(false);
        retryBox->setEnabled(false);
    }
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfmDialogRasEntryGenerale::accept()
{
    // The fields are given in EntryValues' order: the disconnect values, then the retry text, then
    // the dial text.
    const EntryValues v{m_controls.Values(), m_retry->text(), m_dial->text()};
    const QString fault = ValidateEntry(v);
    if (!fault.isEmpty()) {
        ShowWarningBox(fault);
        return;
    }
    StoreEntry(m_entry, v);
    QDialog::accept();
}

TfmDialogTapiEntriesGenerale::TfmDialogTapiEntriesGenerale(TSettings& settings, QWidget* parent)
    : QDialog(parent), m_settings(settings)
{
    setObjectName(u"fmDialogTapiEntriesGenerale"_s);
    setWindowTitle(u"Impostazioni rilevazione TAPI"_s);
    const TapiValues v = LoadTapi(settings);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_ask = new QCheckBox(u"Chiedi se il provider ha risposto alla chiamata"_s, this);
    m_ask->setObjectName(u"ckAskRespondingCall"_s);
    m_ask->setChecked(v.AskRespondingCall);
    form->addRow(m_ask);
    m_dial = numberField(this, u"edDialTime"_s, 3, 100, v.DialText);
    form->addRow(u"Tempo per la selezione"_s, withUnit(this, m_dial, u"sec"_s));
    layout->addLayout(form);
    layout->addLayout(okCancel(this));
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfmDialogTapiEntriesGenerale::accept()
{
    // Built from the controls in TapiValues' order: the checkbox first, then the dial text.
    const TapiValues v{m_ask->isChecked(), m_dial->text()};
    const QString fault = ValidateTapi(v);
    if (!fault.isEmpty()) {
        ShowWarningBox(fault);
        return;
    }
    StoreTapi(m_settings, v);
    QDialog::accept();
}

} // namespace vestrel
