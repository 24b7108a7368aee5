#pragma once

#include "settings/EntrySetup.h"
#include "settings/SystemSetup.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTimeEdit;

namespace vestrel {

class TEntryItem;
class TProfileItem;
class TSettings;

// "Impostazione dei parametri di sistema". OK checks the values, stores them in the dialog's
// order and closes; a fault is shown and the dialog stays open.
class TfmDialogSetupGenerale : public QDialog {
public:
    TfmDialogSetupGenerale(TSettings& settings, TProfileItem& profile, const QStringList& devices,
                           const QStringList& phonebook, SystemSetupHooks hooks, QWidget* parent = nullptr);

    // The warning of a stored device that is not among the devices; shown when the dialog opens.
    QString DeviceWarning() const { return m_setup.DeviceWarning(); }
    // OK changed the start entry: the connections menu is to be rebuilt.
    bool StartEntryChanged() const { return m_setup.StartEntryChanged(); }
    SystemSetupValues Values() const;

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    SystemSetup m_setup;
    SystemSetupHooks m_hooks;
    bool m_warned = false;
    QCheckBox* m_autoTimeCheck;
    QComboBox* m_timeServer;
    QCheckBox* m_fullTapi;
    QComboBox* m_device;
    QComboBox* m_rasEntry;
    QLineEdit* m_wait;
    QCheckBox* m_winStart;
    QCheckBox* m_checkAnnounce;
    QCheckBox* m_autoHide;
    QLineEdit* m_prefix;
};

// The three disconnection controls shared by the two dial-up dialogs.
class DisconnectControls {
public:
    DisconnectControls(QDialog* dialog, const DisconnectValues& values);
    DisconnectValues Values() const;
    void SetEnabled(bool on);

    QCheckBox* Interrompi;
    QLabel* DurataLabel;
    QTimeEdit* Durata;
    QCheckBox* Chiedi;

private:
    void followInterrompi();
    bool m_enabled = true;
};

// "Impostazioni delle connessioni": the profile's disconnection for every dial-up connection.
class TfmDialogRasEntriesGenerale : public QDialog {
public:
    explicit TfmDialogRasEntriesGenerale(TProfileItem& profile, QWidget* parent = nullptr);
    DisconnectControls& Controls() { return m_controls; }
    void accept() override;

private:
    TProfileItem& m_profile;
    DisconnectControls m_controls;
};

// "Impostazioni della connessione": one entry. For an entry that is not a dial-up entry only
// the dialling time can be changed.
class TfmDialogRasEntryGenerale : public QDialog {
public:
    explicit TfmDialogRasEntryGenerale(TEntryItem& entry, QWidget* parent = nullptr);
    DisconnectControls& Controls() { return m_controls; }
    QLineEdit* Retry() const { return m_retry; }
    QLineEdit* Dial() const { return m_dial; }
    void accept() override;

private:
    TEntryItem& m_entry;
    DisconnectControls m_controls;
    QLineEdit* m_retry;
    QLineEdit* m_dial;
};

// "Impostazioni rilevazione TAPI".
class TfmDialogTapiEntriesGenerale : public QDialog {
public:
    explicit TfmDialogTapiEntriesGenerale(TSettings& settings, QWidget* parent = nullptr);
    QLineEdit* Dial() const { return m_dial; }
    void accept() override;

private:
    TSettings& m_settings;
    QCheckBox* m_ask;
    QLineEdit* m_dial;
};

} // namespace vestrel
