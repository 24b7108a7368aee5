#pragma once

#include "tariff/TaxForm.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimeEdit;

namespace vestrel {

class TStatus;
class TTaxations;
class TTaxItem;
class TTimeTableBar;

// What a tariff properties window works with; nothing is owned.
struct TaxPropertiesContext {
    TTaxations* Taxations = nullptr;
    // The live status, whose current tariff a deletion may change; may be nullptr.
    TStatus* Status = nullptr;
    // The configured skins, for the skin list.
    std::function<QStringList()> SkinNames;
    // The main window's change of skin, applied as soon as a skin is chosen.
    std::function<void(const QString& name)> ChangeSkin;
    // The tariff list changed (added, renamed, deleted): the chooser rebuilds its tree.
    std::function<void()> ListChanged;
};

// "Proprietà - Tariffa": the fields of one tariff, or of a new one, on the pages "Generale",
// "Fasce", "Tassazione" (the time-based or the pulse-based one) and "Opzioni". Nothing reaches the
// tariff before OK, which checks the fields, then stores them into a working copy of the tariff
// that replaces the tariff's values in one step. Non-modal; a tariff has at most one (its Editor).
class TaxProperties : public QDialog {
public:
    // `tax` nullptr: a new tariff.
    TaxProperties(const TaxPropertiesContext& context, TTaxItem* tax, QWidget* parent = nullptr);
    ~TaxProperties() override;

    // The tariff edited; nullptr for a new one not yet stored.
    TTaxItem* Tax() const { return m_tax; }
    bool IsNew() const { return m_new; }

    // OK: checks, stores and closes; false (with the problem shown) keeps the window open.
    bool Save();
    // "&Elimina".
    void Delete();

    // The fields as text, as OK reads them.
    TaxForm Form() const;
    TTimeTableBar* Bar(int table) const { return m_bars[std::size_t(table)]; }
    // Opens the band dialog on one of the three bars (0 Feriali, 1 Sabato, 2 Festivi).
    void EditBands(int table);

    // Esc and "&Annulla" close the window, which then goes.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildGenerale(QTabWidget* tabs);
    void buildFasce(QTabWidget* tabs);
    void buildTempo(QTabWidget* tabs);
    void buildScatti(QTabWidget* tabs);
    void buildOpzioni(QTabWidget* tabs);
    void fill();
    void fillSkins();
    void changed();
    void kindChanged();
    void minLimiteChanged();
    void barChanged(int table);
    void updateBandPanels();
    void skinChosen(int index);

    TaxPropertiesContext m_context;
    TTaxItem* m_tax;
    bool m_new;
    bool m_filling = false;

    QTabWidget* m_tabs = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_picture = nullptr;
    QLineEdit* m_gestore = nullptr;
    QLineEdit* m_nome = nullptr;
    QComboBox* m_tipo = nullptr;
    QLineEdit* m_descrizione = nullptr;
    std::array<TTimeTableBar*, 3> m_bars = {};
    QWidget* m_pageTempo = nullptr;
    QWidget* m_pageScatti = nullptr;
    // Indexed by TFasciaOraria.
    struct TempoPanel {
        QGroupBox* box;
        QLabel* rate1Label;
        QLineEdit* rate1;
        QLabel* rate2Label;
        QLineEdit* rate2;
        QLineEdit* fixed;
    };
    struct ScattiPanel {
        QGroupBox* box;
        QLineEdit* seconds;
        QLineEdit* cost;
    };
    std::array<TempoPanel, 3> m_tempo = {};
    std::array<ScattiPanel, 3> m_scatti = {};
    QLineEdit* m_minLimite = nullptr;
    QLineEdit* m_scattiAllaRisposta = nullptr;
    QLineEdit* m_bonusMese = nullptr;
    QLineEdit* m_bonusDisponibile = nullptr;
    QLabel* m_vestrelLabel = nullptr;
    QTimeEdit* m_vestrel = nullptr;
    QCheckBox* m_compare = nullptr;
    QComboBox* m_skin = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_elimina = nullptr;
};

} // namespace vestrel
