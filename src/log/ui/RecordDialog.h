#pragma once

#include "log/ManualRecord.h"

#include <QDialog>

#include <functional>

class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimeEdit;

namespace vestrel {

class TDataUnitsItem;
class TTaxItem;
class TTaxations;

// "Inserimento dati della connessione": a record typed by hand, with its cost computed by the
// cost engine under the current tariff ("...") or any tariff (the popup menu), and the
// comparison of the interval with every tariff ("Confronta"). OK checks the fields; the caller
// logs them (Fields()).
class TfmDialogInsDettagli : public QDialog {
public:
    TfmDialogInsDettagli(const TTaxations& taxations, const TTaxItem* current, QWidget* parent = nullptr);

    RecordFields Fields() const;
    void SetFields(const RecordFields& fields);

    // The commands, also for tests.
    void ComputeWith(const TTaxItem& tax);
    void Compare();
    QMenu* PopupMenu() const { return m_popup; }
    QMenu* TaxMenu() const { return m_taxMenu; }
    QPushButton* OkButton() const { return m_ok; }
    QLineEdit* PulsesEdit() const { return m_pulses; }
    QLineEdit* LireEdit() const { return m_lire; }
    QPushButton* CostButton() const { return m_cost; }

    void accept() override;

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void buildTaxMenu();
    TDateTime start() const;
    TDateTime end() const;

    const TTaxations& m_taxations;
    const TTaxItem* m_current;
    QDateEdit* m_startDate;
    QTimeEdit* m_startTime;
    QDateEdit* m_endDate;
    QTimeEdit* m_endTime;
    QLineEdit* m_pulses;
    QLineEdit* m_name;
    QLineEdit* m_lire;
    QPushButton* m_cost;
    QPushButton* m_compare;
    QPushButton* m_ok;
    QMenu* m_popup;
    QMenu* m_taxMenu;
};

// The same window over a logged record: caption "Connessione di " + its start, its fields shown.
class TfmDialogModDettagli : public TfmDialogInsDettagli {
public:
    TfmDialogModDettagli(const TDataUnitsItem& record, const TTaxations& taxations, const TTaxItem* current,
                         QWidget* parent = nullptr);
};

} // namespace vestrel
