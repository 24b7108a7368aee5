/*
 * Builds the hand-entry dialog for a connection record and prices it. The dialog has date and time
 * edits for the start and end, fields for pulses, name and lire, a button that prices the interval
 * with the current tariff, and a popup menu that prices it with any stored tariff. Compare checks
 * the interval against the tariffs one step at a time behind a wait window the user can cancel.
 * ComputeWith and Compare read the interval through start() and end(), and accept() checks the
 * fields before closing. TfmDialogModDettagli reuses the same window and fills it from a logged
 * record.
 */
#include "RecordDialog.h"

#include "log/DataUnitsItem.h"

#include "common/Clock.h"
#include "common/DateFormat.h"
#include "common/Dialogs.h"
#include "common/Sounds.h"
#include "common/SteppedJob.h"
#include "common/VestrelError.h"
#include "tariff/TaxComparison.h"
#include "tariff/Taxations.h"

#include <QContextMenuEvent>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <cmath>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

// "Calcolo dei costi delle tariffe...": the wait window of the comparison, which the user may
// cancel.
class WaitWindow : public QDialog {
public:
    // Any rejection sets Cancelled: the Annulla button, Escape, or closing the window, since
    // closing a visible QDialog rejects it.
    explicit WaitWindow(QWidget* parent) : QDialog(parent), m_text(new QLabel), m_bar(new QProgressBar)
    {
        setWindowTitle(u"Vestrel"_s);
        setObjectName(u"fmWait"_s);
        auto* layout = new QVBoxLayout(this);
        m_text->setMinimumWidth(320);
        layout->addWidget(m_text);
        m_bar->setRange(0, 100);
        layout->addWidget(m_bar);
        auto* cancel = new QPushButton(u"Annulla"_s);
        layout->addWidget(cancel, 0, Qt::AlignRight);
        // The record dialog waits for the answer: it stays as it is meanwhile.
        setModal(true);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        connect(this, &QDialog::rejected, this, [this] { Cancelled = true; });
    }
    // repaint() paints the label and bar at once, without waiting for the event loop to reach a
    // paint event.
    void Show(const QString& text, int percent)
    {
        m_text->setText(text);
        m_bar->setValue(percent);
        repaint();
    }
    bool Cancelled = false;

private:
    QLabel* m_text;
    QProgressBar* m_bar;
};

// Each edit keeps only the date or the time part of t; start() and end() put the two halves back
// together.
QDateEdit* dateEdit(TDateTime t)
{
    auto* edit = new QDateEdit(ToQDateTime(t).date());
    edit->setCalendarPopup(true);
    edit->setDisplayFormat(u"dd/MM/yyyy"_s);
    return edit;
}

QTimeEdit* timeEdit(TDateTime t)
{
    auto* edit = new QTimeEdit(ToQDateTime(t).time());
    edit->setDisplayFormat(u"HH:mm:ss"_s);
    return edit;
}

} // namespace

TfmDialogInsDettagli::TfmDialogInsDettagli(const TTaxations& taxations, const TTaxItem* current, QWidget* parent)
    : QDialog(parent), m_taxations(taxations), m_current(current)
{
    setObjectName(u"fmDialogInsDettagli"_s);
    setWindowTitle(u"Inserimento dati della connessione"_s);
    // A single Now() feeds all four edits, so start and end begin equal and an untouched dialog
    // has a zero-length interval.
    const TDateTime now = Now();
    m_startDate = dateEdit(now);
    m_startTime = timeEdit(now);
    m_endDate = dateEdit(now);
    m_endTime = timeEdit(now);
    m_pulses = new QLineEdit;
    m_pulses->setObjectName(u"EditScatti"_s);
    m_name = new QLineEdit;
    m_name->setObjectName(u"EditConnessione"_s);
    m_lire = new QLineEdit;
    m_lire->setObjectName(u"EditLire"_s);
    m_cost = new QPushButton(u"..."_s);
    m_cost->setObjectName(u"ButtonCalcola"_s);
    m_cost->setFixedWidth(28);
    m_cost->setToolTip(u"Calcola la spesa in base alla tariffa: "_s + (current ? current->DisplayName() : QString()));
    // Without a current tariff, the "..." and Confronta buttons stay disabled; the popup menu can
    // still price with any tariff.
    m_cost->setEnabled(current != nullptr);
    m_compare = new QPushButton(u"Confronta"_s);
    m_compare->setObjectName(u"ButtonConfronta"_s);
    m_compare->setToolTip(u"Confronta il costo della tariffa corrente con tutte le altre tariffe configurate"_s);
    m_compare->setEnabled(current != nullptr);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(u"Inizio"_s), 0, 0);
    grid->addWidget(m_startDate, 0, 1);
    grid->addWidget(m_startTime, 0, 2);
    grid->addWidget(new QLabel(u"Fine"_s), 1, 0);
    grid->addWidget(m_endDate, 1, 1);
    grid->addWidget(m_endTime, 1, 2);
    grid->addWidget(new QLabel(u"Scatti"_s), 2, 0);
    grid->addWidget(m_pulses, 2, 1, 1, 2);
    grid->addWidget(new QLabel(u"Connessione"_s), 3, 0);
    grid->addWidget(m_name, 3, 1, 1, 2);
    grid->addWidget(new QLabel(u"Spesa £"_s), 4, 0);
    auto* lireRow = new QHBoxLayout;
    lireRow->addWidget(m_lire, 1);
    lireRow->addWidget(m_cost);
    grid->addLayout(lireRow, 4, 1, 1, 2);

    auto* buttons = new QDialogButtonBox;
    m_ok = buttons->addButton(u"OK"_s, QDialogButtonBox::AcceptRole);
    m_ok->setObjectName(u"ButtonOK"_s);
    buttons->addButton(u"Annulla"_s, QDialogButtonBox::RejectRole);
    buttons->addButton(m_compare, QDialogButtonBox::ActionRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    // OK waits for a change.
    m_ok->setEnabled(false);
    const auto changed = [this] { m_ok->setEnabled(true); };
    // textEdited fires only on user typing, so programmatic setText calls leave OK alone.
    // dateTimeChanged also fires on programmatic changes, which is why SetFields disables OK again
    // afterwards.
    for (QLineEdit* edit : {m_pulses, m_name, m_lire})
        connect(edit, &QLineEdit::textEdited, this, changed);
    for (QDateTimeEdit* edit : std::initializer_list<QDateTimeEdit*>{m_startDate, m_startTime, m_endDate, m_endTime})
        connect(edit, &QDateTimeEdit::dateTimeChanged, this, changed);

    // The null check repeats the guard of the disabled button.
    connect(m_cost, &QPushButton::clicked, this, [this] {
        if (m_current)
            ComputeWith(*m_current);
    });
    connect(m_compare, &QPushButton::clicked, this, &TfmDialogInsDettagli::Compare);

    // contextMenuEvent opens this popup; its only entry is the submenu of tariffs.
    m_popup = new QMenu(this);
    m_taxMenu = m_popup->addMenu(u"Calcola con la tariffa"_s);
    m_taxMenu->setToolTipsVisible(true);
    buildTaxMenu();
}

void TfmDialogInsDettagli::buildTaxMenu()
{
    // Each tariff goes at the top of its operator's submenu, each new operator at the top of
    // the menu: operators in reverse order of their first tariff, tariffs in reverse store order.
    const TTaxItems& taxs = m_taxations.Taxs();
    // Example: tariffs A (operator X), B (operator Y), C (operator X) in store order. The menu
    // ends up as Y then X, and X lists C above A.
    for (int i = 0; i < taxs.Count(); ++i) {
        const TTaxItem* tax = taxs[i];
        QMenu* parent = m_taxMenu;
        // A tariff with a blank operator goes straight into the top-level tariff menu instead of a
        // submenu.
        if (!tax->Gestore().trimmed().isEmpty()) {
            parent = nullptr;
            // The submenu is matched by its exact, untrimmed operator text.
            for (QAction* a : m_taxMenu->actions())
                if (a->menu() && a->text() == tax->Gestore())
                    parent = a->menu();
            if (!parent) {
                parent = new QMenu(tax->Gestore(), m_taxMenu);
                parent->setToolTipsVisible(true);
                const QList<QAction*> existing = m_taxMenu->actions();
                // Inserting before the first action puts the submenu at the top; with no actions
                // yet, nullptr appends it.
                m_taxMenu->insertMenu(existing.isEmpty() ? nullptr : existing.front(), parent);
            }
        }
        auto* item = new QAction(tax->Nome(), parent);
        item->setToolTip(tax->Descrizione());
        const QString name = tax->DisplayName();
        // The lambda captures the display name rather than the pointer. The tariff is looked up
        // again when the action fires, and nothing happens if it is no longer found.
        connect(item, &QAction::triggered, this, [this, name] {
            if (const TTaxItem* t = m_taxations.FindTax(name))
                ComputeWith(*t);
        });
        const QList<QAction*> existing = parent->actions();
        parent->insertAction(existing.isEmpty() ? nullptr : existing.front(), item);
    }
}

void TfmDialogInsDettagli::contextMenuEvent(QContextMenuEvent* event)
{
    m_popup->popup(event->globalPos());
}

TDateTime TfmDialogInsDettagli::start() const
{
    // The interval comes from the separate date and time edits, so its end can fall before its
    // start; callers check for that.
    return FromQDateTime(QDateTime(m_startDate->date(), m_startTime->time()));
}

TDateTime TfmDialogInsDettagli::end() const
{
    return FromQDateTime(QDateTime(m_endDate->date(), m_endTime->time()));
}

RecordFields TfmDialogInsDettagli::Fields() const
{
    // The order must match RecordFields' members: start, end, pulses, lire, name.
    return {start(), end(), m_pulses->text(), m_lire->text(), m_name->text()};
}

void TfmDialogInsDettagli::SetFields(const RecordFields& fields)
{
    const QDateTime s = ToQDateTime(fields.Start), e = ToQDateTime(fields.End);
    m_startDate->setDate(s.date());
    m_startTime->setTime(s.time());
    m_endDate->setDate(e.date());
    m_endTime->setTime(e.time());
    m_pulses->setText(fields.Pulses);
    m_lire->setText(fields.Lire);
    m_name->setText(fields.Name);
    // The setDate and setTime calls above emit dateTimeChanged and so enable OK; it is turned off
    // again so a freshly filled window waits for a real change.
    m_ok->setEnabled(false);
}

void TfmDialogInsDettagli::ComputeWith(const TTaxItem& tax)
{
    // An inverted interval is only reported; no field changes.
    if (end() < start()) {
        ShowWarningBox(u"L'intervallo specificato non è corretto!"_s);
        return;
    }
    // The lire field turns bold while the engine runs, so the user can see the running total is
    // provisional.
    QFont font = m_lire->font();
    font.setBold(true);
    m_lire->setFont(font);
    try {
        // The callback shows each running amount truncated toward zero, e.g. 1234.9 becomes
        // "1234", and repaints because no events are processed during the computation.
        const TTaxCost cost = PriceInterval(tax, start(), end(), [this](double lire) {
            m_lire->setText(QString::number(qint64(std::trunc(lire))));
            m_lire->repaint();
        });
        m_pulses->setText(QString::number(cost.Scatti));
        // The final amount replaces the running one through LireFieldText, and a successful
        // pricing counts as a change for OK.
        m_lire->setText(LireFieldText(cost.Lire));
        m_ok->setEnabled(true);
        PlayEvent(u"Laser"_s);
    } catch (const VestrelError& e) {
        ShowErrorBox(e.message());
    }
    // The catch does not return, so the normal font comes back after an error as well.
    font.setBold(false);
    m_lire->setFont(font);
}

void TfmDialogInsDettagli::Compare()
{
    // Without a current tariff there is nothing to compare against.
    if (!m_current)
        return;
    if (start() > end()) {
        ShowWarningBox(u"L'intervallo specificato non è corretto!"_s);
        return;
    }
    WaitWindow wait(this);
    wait.show();
    // The window appears before IntervalComparison runs, because that call may take time or throw;
    // on a throw the window is closed before the error box.
    wait.Show(u"Calcolo dei costi delle tariffe..."_s, 0);
    std::unique_ptr<TaxComparisonJob> job;
    try {
        job = IntervalComparison(m_taxations, *m_current, start(), end());
    } catch (const VestrelError& e) {
        wait.close();
        ShowErrorBox(e.message());
        return;
    }
    // The comparison of a finished connection, one tariff a step, while the window stays live.
    const TaxComparisonJob& comparison = *job;
    // The reference is taken before the move, because job is empty afterwards while the object
    // stays alive inside the runner.
    JobRunner runner(std::move(job), 1);
    // The local loop keeps events flowing, so the wait window can repaint and its Annulla can
    // reach the runner, until finished quits it.
    QEventLoop loop;
    connect(&runner, &JobRunner::progress, &wait, [&wait, &comparison](int percent) {
        // An empty next name leaves the previous text on the label.
        const QString next = comparison.NextTariff();
        if (!next.isEmpty())
            wait.Show(u"Calcolo del costo di "_s + next, percent);
    });
    connect(&wait, &QDialog::rejected, &runner, &JobRunner::Cancel);
    connect(&runner, &JobRunner::finished, &loop, &QEventLoop::quit);
    runner.Start();
    loop.exec();
    wait.Show(u"Calcolo dei costi terminato"_s, 100);
    // This is read before close(), which rejects the dialog and so would set Cancelled by itself.
    const bool cancelled = wait.Cancelled || runner.Cancelled();
    wait.close();
    if (cancelled)
        return;
    if (!runner.Error().isEmpty()) {
        ShowErrorBox(runner.Error());
        return;
    }
    const QString answer = IntervalComparisonText(*m_current, comparison);
    // The "Bene!" prefix picks the info box; any other answer is shown as a warning.
    if (answer.startsWith(u"Bene!"_s))
        ShowInfoBox(answer);
    else
        ShowWarningBox(answer);
}

void TfmDialogInsDettagli::accept()
{
    const RecordFields fields = Fields();
    const RecordCheck check = CheckRecordFields(fields);
    // When the check fails, the window stays open and focus moves to the first bad field; any
    // field other than pulses or lire sends it to the end date.
    if (!check.Message.isEmpty()) {
        ShowWarningBox(check.Message);
        switch (check.First) {
        case RecordField::Pulses: m_pulses->setFocus(); break;
        case RecordField::Lire: m_lire->setFocus(); break;
        default: m_endDate->setFocus(); break;
        }
        return;
    }
    try {
        // These calls may raise VestrelError after the field check has passed.
        RecordPulses(fields);
        RecordLire(fields);
    } catch (const VestrelError& e) {
        ShowErrorBox(e.message()); // the window stays open
        return;
    }
    // The base accept() closes the window only after every check has passed; the caller then reads
    // Fields().
    QDialog::accept();
}

TfmDialogModDettagli::TfmDialogModDettagli(const TDataUnitsItem& record, const TTaxations& taxations,
                                           const TTaxItem* current, QWidget* parent)
    : TfmDialogInsDettagli(taxations, current, parent)
{
    setObjectName(u"fmDialogModDettagli"_s);
    // The caption shows the record's start in long form, with weekday and month names.
    setWindowTitle(u"Connessione di "_s + FormatDateTime(u"dddd d mmmm yyyy h:nn:ss"_s, record.I()));
    // The fields go in after the base constructor, and SetFields leaves OK disabled until the user
    // changes something.
    SetFields({record.I(), record.F(), QString::number(record.S()), LireFieldText(record.L()), record.N()});
}

} // namespace vestrel
