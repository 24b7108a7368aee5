#pragma once

#include "common/DateTime.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace vestrel {

class TAgenda;

// "Calendario delle festività": one month as a grid of weeks from Monday, day numbers bold,
// Sundays red and Saturdays grey, the calendar's holidays (Easter Monday of the shown year
// included) red. The grid's hint describes the selected day. Non-modal.
class CalendarWindow : public QDialog {
public:
    explicit CalendarWindow(TAgenda& agenda, QWidget* parent = nullptr);

    void ShowMonth(int year, int month);
    void SelectDate(TDateTime date);
    TDateTime SelectedDate() const { return m_selected; }
    int Year() const { return m_year; }
    int Month() const { return m_month; }
    // "APRILE 2024".
    QString Header() const;
    QString Hint() const { return m_hint; }
    QTableWidget* Grid() const { return m_grid; }
    // The grid's cell of a day of the shown month (row, column), or (-1, -1).
    std::pair<int, int> CellOf(TDateTime date) const;

    void PreviousMonth();
    void NextMonth();
    // "Modifica": the selected day's properties; true when OK stored them.
    bool EditSelected();
    // "Ripristina le festività di fabbrica".
    void RestoreHolidays();
    // "Trova...".
    void FindSaint();
    // Draws the month again (after the calendar changed elsewhere).
    void Refresh();

private:
    void cellChosen(int row, int column);

    TAgenda& m_agenda;
    int m_year = 0;
    int m_month = 0;
    TDateTime m_selected = 0;
    QString m_hint;
    QLabel* m_header = nullptr;
    QTableWidget* m_grid = nullptr;
    QMenu* m_menu = nullptr;
};

// "Proprietà - Giorno": the saints of a day and whether it is a holiday. Modal.
class DayProperties : public QDialog {
public:
    DayProperties(TAgenda& agenda, TDateTime date, QWidget* parent = nullptr);

    QLineEdit* Santi() const { return m_santi; }
    QComboBox* Tipo() const { return m_tipo; }
    QString DateText() const;
    // OK: checks and stores; false (the problems shown) keeps the window open.
    bool Save();

private:
    TAgenda& m_agenda;
    TDateTime m_date;
    QLabel* m_dateLabel = nullptr;
    QLineEdit* m_santi = nullptr;
    QComboBox* m_tipo = nullptr;
};

// "Trova Santo": the days whose saints hold the text of "Nome". Non-modal.
class SaintSearch : public QDialog {
public:
    explicit SaintSearch(TAgenda& agenda, QWidget* parent = nullptr);

    void Search(const QString& text);
    QTreeWidget* Results() const { return m_results; }
    QLineEdit* Nome() const { return m_nome; }
    // Double click on a hit: its day's properties, then the calendar and the list again.
    void EditDay(QTreeWidgetItem* item);

private:
    TAgenda& m_agenda;
    QLineEdit* m_nome = nullptr;
    QTreeWidget* m_results = nullptr;
};

// The open windows, one of each, opened or brought forward.
CalendarWindow* OpenHolidayCalendar(TAgenda& agenda, QWidget* parent = nullptr);
CalendarWindow* OpenedHolidayCalendar();
SaintSearch* OpenSaintSearch(TAgenda& agenda, QWidget* parent = nullptr);

} // namespace vestrel
