#pragma once

#include "sms/GateWayForm.h"

#include <QDialog>
#include <QPlainTextEdit>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTabWidget;

namespace vestrel {

// A command template editor: placeholders highlighted, and a menu with "Incolla", "Copia" and
// "&Aggiungi" (the placeholders `insertions` offers at the time, inserted at the cursor).
class TCommandEditor : public QPlainTextEdit {
public:
    TCommandEditor(std::function<QList<PlaceholderInsertion>()> insertions, QWidget* parent = nullptr);

    // The menu the right button opens.
    QMenu* BuildMenu();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    std::function<QList<PlaceholderInsertion>()> m_insertions;
};

// "Proprietà - GateWay SMS": a new gateway (nullptr) or the given one, with its login. OK checks
// the required fields and writes them into the gateway store; Cancel leaves it untouched.
class TfmGateWay : public QDialog {
public:
    TfmGateWay(TGateWayData& gateways, TGateWayItem* gateway, QWidget* parent = nullptr);

    TGateWayForm Form() const;
    void SetForm(const TGateWayForm& form);
    // Checks and saves (a new gateway is appended); false shows the error and keeps the dialog.
    bool Apply();
    // The gateway saved (nullptr for a new one until OK).
    TGateWayItem* GateWay() const { return m_gateway; }

    QTabWidget* Pages() const { return m_pages; }
    QComboBox* Tipo() const { return m_tipo; }
    TCommandEditor* SendEditor() const { return m_commandSend; }
    TCommandEditor* LoginEditor() const { return m_commandRegistration; }
    QLineEdit* PasswordEdit() const { return m_password; }
    QLabel* AccountLink() const { return m_link; }

    void accept() override;

private:
    void onChoiceChanged();
    GateWayChoice choice() const;

    TGateWayData& m_gateways;
    TGateWayItem* m_gateway;
    QString m_registrationURL;
    QTabWidget* m_pages;
    QLineEdit* m_nome;
    QLineEdit* m_sito;
    QLineEdit* m_porta;
    QComboBox* m_tipo;
    QPlainTextEdit* m_note;
    QSpinBox* m_maxLength;
    QLineEdit* m_referenceURL;
    QLineEdit* m_successSend;
    TCommandEditor* m_commandSend;
    QLineEdit* m_utente;
    QLineEdit* m_password;
    QCheckBox* m_unmask;
    QLineEdit* m_successRegistration;
    TCommandEditor* m_commandRegistration;
    QLabel* m_link;
};

// Opens the gateway editor on a gateway, or on a new one (nullptr); true when it was saved.
// The SMS window's gateway menu and the settings window's gateway list call it.
bool EditGateWay(TGateWayData& gateways, TGateWayItem* gateway, QWidget* parent = nullptr);

// The credentials dialog of a gateway that has no login: user name and password, saved on OK.
class TfmCredenziali : public QDialog {
public:
    explicit TfmCredenziali(TGateWayItem& gateway, QWidget* parent = nullptr);

    QLineEdit* UserName() const { return m_user; }
    QLineEdit* Password() const { return m_password; }
    QLabel* Link() const { return m_link; }
    // Checks and saves; false shows the error and keeps the dialog.
    bool Apply();
    void accept() override;

private:
    TGateWayItem& m_gateway;
    QLineEdit* m_user;
    QLineEdit* m_password;
    QLabel* m_link;
};

// Opens the credentials dialog; true when a login was saved.
bool EditCredentials(TGateWayItem& gateway, QWidget* parent = nullptr);

} // namespace vestrel
