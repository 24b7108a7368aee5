/*
 * Implements the holiday calendar window, the day-properties dialog and the saint search, plus
 * functions that keep at most one calendar and one search window through static QPointer slots.
 * CalendarWindow lays out one month in a 6x7 table, and each day item carries its date under
 * DateRole. Choosing a cell stores that date in m_selected and sets the grid tooltip to the
 * agenda's description of the day. Edits go through DayProperties, which stores them with
 * TAgenda::SetDay. The calendar is then redrawn with Refresh. SaintSearch turns the agenda indexes
 * of FindSanti into dates counted from 1 January 1996, and after an edit it refreshes the open
 * calendar, if there is one.
 */
#include "CalendarWindows.h"

#include "common/Clock.h"
#include "common/DateFormat.h"
#include "common/Dialogs.h"
#include "common/StringHelpers.h"
#include "common/VestrelError.h"
#include "tariff/Agenda.h"
#include "widgets/Forms.h"
#include "widgets/DialogButtons.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int DateRole = Qt::UserRole;

// A QPointer becomes null when its window is deleted. With WA_DeleteOnClose, OpenedHolidayCalendar
// therefore returns null once the calendar is closed.
QPointer<CalendarWindow>& calendarWindow()
{
    static QPointer<CalendarWindow> window;
    return window;
}

QPointer<SaintSearch>& searchWindow()
{
    static QPointer<SaintSearch> window;
    return window;
}

// Column of a date in a week that starts on Monday.
int weekColumn(TDateTime date)
{
    // If DayOfWeek counts Sunday as 1, then Monday (2) lands in column 0, Saturday (7) in column 5
    // and Sunday (1) in column 6. This matches the grid's red column 6 and grey column 5.
    return (DayOfWeek(date) + 5) % 7;
}

void showProblems(const QStringList& problems)
{
    // Shows the problems one per line, under a heading followed by a blank line.
    ShowErrorBox(u"I dati non sono corretti!\r\r"_s + problems.join(u'\r'));
}

// Runs a command from a slot and shows any VestrelError in an error box instead of letting it
// escape the event loop; other exception types are not caught.
template <class F>
void guarded(F&& command)
{
    try {
        command();
    } catch (const VestrelError& e) {
        ShowErrorBox(e.message());
    }
}

} // namespace

CalendarWindow::CalendarWindow(TAgenda& agenda, QWidget* parent) : QDialog(parent), m_agenda(agenda)
{
    setObjectName(u"fmCalendario"_s);
    setWindowTitle(u"Calendario delle festività"_s);
    // Closing the window deletes it, which clears the calendarWindow() slot.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);

    auto* bar = new QMenuBar(this);
    m_menu = bar->addMenu(u"&Calendario"_s);
    QAction* modifica = m_menu->addAction(u"Modifica"_s);
    modifica->setObjectName(u"MenuModifica"_s);
    m_menu->addSeparator();
    QAction* ripristina = m_menu->addAction(u"Ripristina le festività di fabbrica"_s);
    ripristina->setObjectName(u"MenuRipristina"_s);
    QAction* trova = m_menu->addAction(u"Trova..."_s);
    trova->setObjectName(u"MenuTrova"_s);
    layout->setMenuBar(bar);
    // "Modifica" and "Ripristina" go through guarded, so agenda errors show a box. "Trova..." only
    // opens a window and is not wrapped.
    connect(modifica, &QAction::triggered, this, [this] { guarded([this] { EditSelected(); }); });
    connect(ripristina, &QAction::triggered, this, [this] { guarded([this] { RestoreHolidays(); }); });
    connect(trova, &QAction::triggered, this, [this] { FindSaint(); });

    auto* header = new QHBoxLayout;
    auto* previous = new QToolButton(this);
    previous->setObjectName(u"buPrecedente"_s);
    previous->setArrowType(Qt::LeftArrow);
    previous->setToolTip(u"Vai al mese precedente"_s);
    auto* next = new QToolButton(this);
    next->setObjectName(u"buSuccessivo"_s);
    next->setArrowType(Qt::RightArrow);
    next->setToolTip(u"Vai al mese successivo"_s);
    m_header = new QLabel(this);
    m_header->setObjectName(u"lbMese"_s);
    m_header->setAlignment(Qt::AlignCenter);
    QFont big = m_header->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    m_header->setFont(big);
    header->addWidget(previous);
    header->addWidget(m_header, 1);
    header->addWidget(next);
    layout->addLayout(header);
    connect(previous, &QToolButton::clicked, this, &CalendarWindow::PreviousMonth);
    connect(next, &QToolButton::clicked, this, &CalendarWindow::NextMonth);

    // Six rows are needed at most: a 31-day month whose 1st is a Sunday (offset 6) fills cells
    // 6..36, and cell 36 is in row 5.
    m_grid = new QTableWidget(6, 7, this);
    m_grid->setObjectName(u"grCalendario"_s);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    const QString days[] = {u"Lun"_s, u"Mar"_s, u"Mer"_s, u"Gio"_s, u"Ven"_s, u"Sab"_s, u"Dom"_s};
    for (int c = 0; c < 7; ++c) {
        auto* item = new QTableWidgetItem(days[c]);
        if (c == 6)
            item->setForeground(Qt::red);
        else if (c == 5)
            item->setForeground(Qt::gray);
        m_grid->setHorizontalHeaderItem(c, item);
    }
    layout->addWidget(m_grid, 1);
    // A click and a change of the current cell (for example by keyboard) both select a day; the
    // lambda drops the previous-cell arguments.
    connect(m_grid, &QTableWidget::cellClicked, this, &CalendarWindow::cellChosen);
    connect(m_grid, &QTableWidget::currentCellChanged, this,
            [this](int row, int column) { cellChosen(row, column); });
    // The cell is selected first, so EditSelected opens the day that was double-clicked.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        cellChosen(row, column);
        guarded([this] { EditSelected(); });
    });
    // A right click opens the same "Calendario" menu at the cursor, mapped from viewport
    // coordinates.
    connect(m_grid, &QTableWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { m_menu->popup(m_grid->viewport()->mapToGlobal(at)); });

    // The current month is drawn first, so selecting today does not redraw it again, and the grid
    // tooltip starts with today's description.
    const QDate today = ToQDateTime(DateOf(Now())).date();
    ShowMonth(today.year(), today.month());
    SelectDate(DateOf(Now()));
    resize(380, 320);
}

QString CalendarWindow::Header() const
{
    return FormatDateTime(u"mmmm yyyy"_s, EncodeDate(m_year, m_month, 1)).toUpper();
}

void CalendarWindow::ShowMonth(int year, int month)
{
    m_year = year;
    m_month = month;
    m_header->setText(Header());
    // Only cells that hold a day of the month get an item. The cells before the 1st and after the
    // last day stay empty, and cellChosen ignores them.
    m_grid->clearContents();
    const TDateTime first = EncodeDate(year, month, 1);
    // Example: for a month whose 1st is a Wednesday the offset is 2, so day 10 goes to cell 11,
    // which is row 1, column 4.
    const int offset = weekColumn(first);
    const int days = QDate(year, month, 1).daysInMonth();
    QFont bold = m_grid->font();
    bold.setBold(true);
    for (int day = 1; day <= days; ++day) {
        const TDateTime date = first + (day - 1);
        const int cell = offset + day - 1;
        auto* item = new QTableWidgetItem(QString::number(day));
        item->setFont(bold);
        item->setTextAlignment(Qt::AlignCenter);
        item->setData(DateRole, date);
        const int column = cell % 7;
        // A holiday is red even on a Saturday, because the red test comes before the grey one.
        if (column == 6 || m_agenda.IsFesta(date))
            item->setForeground(Qt::red);
        else if (column == 5)
            item->setForeground(Qt::gray);
        m_grid->setItem(cell / 7, column, item);
    }
}

std::pair<int, int> CalendarWindow::CellOf(TDateTime date) const
{
    const DateParts d = DecodeDate(date);
    // Dates outside the shown month have no cell, so the result is (-1, -1).
    if (d.year != m_year || d.month != m_month)
        return {-1, -1};
    // This uses the same cell formula as ShowMonth, so the row and column match the drawn item.
    const int cell = weekColumn(EncodeDate(m_year, m_month, 1)) + d.day - 1;
    return {cell / 7, cell % 7};
}

void CalendarWindow::SelectDate(TDateTime date)
{
    const DateParts d = DecodeDate(date);
    // The month is switched first so that CellOf can find the date.
    if (d.year != m_year || d.month != m_month)
        ShowMonth(d.year, d.month);
    const auto [row, column] = CellOf(date);
    m_grid->setCurrentCell(row, column);
    // setCurrentCell fires currentCellChanged only when the cell changes. The explicit call
    // updates m_selected and the hint even when it stays the same, as after Refresh.
    cellChosen(row, column);
}

void CalendarWindow::cellChosen(int row, int column)
{
    const QTableWidgetItem* item = m_grid->item(row, column);
    // An empty cell leaves m_selected and the hint as they were.
    if (!item)
        return;
    m_selected = item->data(DateRole).toDouble();
    try {
        // If the agenda cannot describe the day, the hint becomes empty instead of showing an
        // error.
        m_hint = m_agenda.DayDescription(m_selected, true).text;
    } catch (const VestrelError&) {
        m_hint.clear();
    }
    m_grid->setToolTip(ScreenLines(m_hint));
}

void CalendarWindow::PreviousMonth()
{
    const DateParts d = DecodeDate(m_selected);
    // Moving back from January goes to December of the previous year, e.g. 1/2024 becomes 12/2023.
    const int month = m_month == 1 ? 12 : m_month - 1;
    const int year = m_month == 1 ? m_year - 1 : m_year;
    // The selected day is clamped to the length of the target month: from 31 March 2024, the
    // previous month gives 29 February 2024.
    SelectDate(EncodeDate(year, month, std::min(d.day, QDate(year, month, 1).daysInMonth())));
}

void CalendarWindow::NextMonth()
{
    const DateParts d = DecodeDate(m_selected);
    const int month = m_month == 12 ? 1 : m_month + 1;
    const int year = m_month == 12 ? m_year + 1 : m_year;
    SelectDate(EncodeDate(year, month, std::min(d.day, QDate(year, month, 1).daysInMonth())));
}

void CalendarWindow::Refresh()
{
    const TDateTime selected = m_selected;
    ShowMonth(m_year, m_month);
    // The same month is redrawn so its colours follow agenda changes, and the saved day is
    // selected again to re-read its hint.
    SelectDate(selected);
}

bool CalendarWindow::EditSelected()
{
    DayProperties dialog(m_agenda, m_selected, this);
    const bool saved = dialog.exec() == QDialog::Accepted;
    // The month is redrawn only when OK stored the day; Cancel changes nothing.
    if (saved)
        Refresh();
    return saved;
}

void CalendarWindow::RestoreHolidays()
{
    // The default answer is No; any answer other than Yes leaves the agenda untouched.
    if (AskYesNoDefaultNo(u"Ripristina le impostazioni predefinite per le festività?"_s) != DialogAnswer::Yes)
        return;
    m_agenda.BuildGiorni();
    Refresh();
}

void CalendarWindow::FindSaint()
{
    // The search window's parent is the calendar's parent, not the calendar itself.
    OpenSaintSearch(m_agenda, parentWidget());
}

DayProperties::DayProperties(TAgenda& agenda, TDateTime date, QWidget* parent)
    : QDialog(parent), m_agenda(agenda), m_date(date)
{
    setObjectName(u"fmGiorno"_s);
    setWindowTitle(u"Proprietà - Giorno"_s);
    auto* layout = new QVBoxLayout(this);
    m_dateLabel = new QLabel(DateText(), this);
    m_dateLabel->setObjectName(u"lbData"_s);
    QFont big = m_dateLabel->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    m_dateLabel->setFont(big);
    layout->addWidget(m_dateLabel);

    auto* form = new QFormLayout;
    m_santi = new QLineEdit(this);
    m_santi->setObjectName(u"edSanti"_s);
    m_tipo = new QComboBox(this);
    m_tipo->setObjectName(u"cbTipo"_s);
    m_tipo->addItems({u"<non festivo>"_s, u"<festività>"_s});
    form->addRow(u"Oggi si festeggia"_s, m_santi);
    form->addRow(u"Tipo"_s, m_tipo);
    layout->addLayout(form);

    const int index = TAgenda::DayIndex(date);
    // The saints are read only when the day's index lies inside Giorni; otherwise the field starts
    // empty.
    if (index < agenda.Giorni().Count())
        m_santi->setText(agenda.Giorni()[index]->Santi());
    // Combo index 1 means holiday, the same test Save uses when storing.
    m_tipo->setCurrentIndex(agenda.IsFesta(date) ? 1 : 0);

    const OkCancelRow buttons = MakeOkCancelRow(this, u"OK"_s);
    // Save runs through guarded, so an error from SetDay shows a box and the dialog stays open.
    connect(buttons.ok, &QPushButton::clicked, this, [this] { guarded([this] { Save(); }); });
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
    layout->addLayout(buttons.row);
    resize(420, sizeHint().height());
}

QString DayProperties::DateText() const
{
    return FormatDateTime(u"d mmmm yyyy"_s, m_date);
}

bool DayProperties::Save()
{
    // If the text has problems, nothing is stored and the dialog is not accepted.
    const QStringList problems = TAgenda::DayTextProblems(m_santi->text());
    if (!problems.isEmpty()) {
        showProblems(problems);
        return false;
    }
    m_agenda.SetDay(m_date, m_santi->text(), m_tipo->currentIndex() == 1);
    // accept is reached only after SetDay returns; if SetDay throws, the dialog stays open.
    accept();
    return true;
}

SaintSearch::SaintSearch(TAgenda& agenda, QWidget* parent) : QDialog(parent), m_agenda(agenda)
{
    setObjectName(u"fmTrovaSanto"_s);
    setWindowTitle(u"Trova Santo"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(u"Nome"_s, this));
    m_nome = new QLineEdit(this);
    m_nome->setObjectName(u"edNome"_s);
    row->addWidget(m_nome, 1);
    auto* find = new QPushButton(u"&Trova"_s, this);
    find->setObjectName(u"buTrova"_s);
    find->setDefault(true);
    row->addWidget(find);
    layout->addLayout(row);

    m_results = new QTreeWidget(this);
    m_results->setObjectName(u"lvSanti"_s);
    m_results->setColumnCount(2);
    m_results->setHeaderLabels({u"Si festeggia"_s, u"Giorno"_s});
    m_results->setRootIsDecorated(false);
    // Clicking a header sorts the hits by that column.
    m_results->setSortingEnabled(true);
    m_results->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_results->header()->setStretchLastSection(false);
    layout->addWidget(m_results, 1);

    connect(find, &QPushButton::clicked, this, [this] { Search(m_nome->text()); });
    connect(m_nome, &QLineEdit::returnPressed, this, [this] { Search(m_nome->text()); });
    connect(m_results, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { guarded([&] { EditDay(item); }); });
    resize(460, 360);
}

void SaintSearch::Search(const QString& text)
{
    m_results->clear();
    // FindSanti returns day indexes, which also index Giorni, counted from 1 January 1996. Since
    // 1996 is a leap year, index 59 is 29 February.
    const TDateTime first = EncodeDate(1996, 1, 1);
    const QIcon holiday = style()->standardIcon(QStyle::SP_DialogYesButton);
    const QIcon working = style()->standardIcon(QStyle::SP_FileIcon);
    for (int index : m_agenda.FindSanti(text)) {
        const TDateTime date = first + index;
        auto* item = new QTreeWidgetItem(m_results, {m_agenda.Giorni()[index]->Santi(),
                                                     FormatDateTime(u"d mmmm"_s, date)});
        // The holiday icon is decided on the 1996 date built from the index.
        item->setIcon(0, m_agenda.IsFesta(date) ? holiday : working);
        item->setData(0, DateRole, date);
    }
    m_results->resizeColumnToContents(1);
}

void SaintSearch::EditDay(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // The date is recovered from the hit's DateRole and edited in a modal dialog.
    DayProperties dialog(m_agenda, item->data(0, DateRole).toDouble(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The calendar is refreshed only if it is open.
    if (CalendarWindow* calendar = OpenedHolidayCalendar())
        calendar->Refresh();
    // The list is rebuilt from the current text of Nome, which may differ from the text that
    // produced the hit.
    Search(m_nome->text());
}

CalendarWindow* OpenHolidayCalendar(TAgenda& agenda, QWidget* parent)
{
    // ShowForm receives the single-window slot and a factory for a new window; the slot's content
    // is returned afterwards.
    ShowForm<CalendarWindow>(calendarWindow(), true, [&] { return new CalendarWindow(agenda, parent); });
    return calendarWindow();
}

CalendarWindow* OpenedHolidayCalendar()
{
    return calendarWindow();
}

SaintSearch* OpenSaintSearch(TAgenda& agenda, QWidget* parent)
{
    ShowForm<SaintSearch>(searchWindow(), true, [&] { return new SaintSearch(agenda, parent); });
    return searchWindow();
}

} // namespace vestrel
