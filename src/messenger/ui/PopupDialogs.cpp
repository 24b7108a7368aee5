/*
 * Holds the scheduling dialog and the user dialog. TfmPopupSchedule combines a date picker, a time
 * picker and an "Ogni giorno" box into one moment, and keeps a label showing when the message
 * would go, recomputed on every change. TfmPopupUser edits a user's name and description. It
 * overrides accept, so OK adds or modifies the user through the messenger, and the dialog stays
 * open when the name is missing or the messenger raises an error.
 */
#include "PopupDialogs.h"

#include "common/Clock.h"
#include "common/DateFormat.h"
#include "common/Dialogs.h"
#include "common/StringHelpers.h"
#include "common/VestrelError.h"
#include "messenger/Messenger.h"
#include "widgets/Forms.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

TfmPopupSchedule::TfmPopupSchedule(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"fmPopupSchedule"_s);
    setWindowTitle(u"Programma l'invio del messaggio"_s);
    m_date = new QDateEdit(this);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(u"dd/MM/yyyy"_s);
    m_time = new QTimeEdit(this);
    m_time->setDisplayFormat(u"HH:mm:ss"_s);
    m_everyDay = new QCheckBox(u"Ogni giorno"_s, this);
    m_label = new QLabel(this);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(u"OK"_s, QDialogButtonBox::AcceptRole);
    buttons->addButton(u"Annulla"_s, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout;
    form->addRow(u"Giorno"_s, m_date);
    form->addRow(u"Orario"_s, m_time);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_everyDay);
    layout->addWidget(m_label);
    layout->addWidget(buttons);

    // Set before the change signals are connected; SetMoment updates the label itself.
    SetMoment(Now() + 1.0 / (24 * 60), false);
    connect(m_date, &QDateEdit::dateChanged, this, [this] { showMoment(); });
    connect(m_time, &QTimeEdit::timeChanged, this, [this] { showMoment(); });
    connect(m_everyDay, &QCheckBox::toggled, this, [this](bool on) {
        // Kept in step with SetMoment, which enables and disables the date the same way.
        m_date->setEnabled(!on);
        showMoment();
    });
}

void TfmPopupSchedule::SetMoment(TDateTime moment, bool everyDay)
{
    const QDateTime when = ToQDateTime(moment);
    m_date->setDate(when.date());
    // Rebuilt from hours, minutes and seconds, so milliseconds are dropped.
    m_time->setTime(QTime(when.time().hour(), when.time().minute(), when.time().second()));
    m_everyDay->setChecked(everyDay);
    m_date->setEnabled(!everyDay);
    showMoment();
}

TDateTime TfmPopupSchedule::Moment() const
{
    // For a daily message this still includes the picker's date; ScheduledPopup then uses only its
    // time of day.
    return FromQDateTime(QDateTime(m_date->date(), m_time->time()));
}

bool TfmPopupSchedule::EveryDay() const
{
    return m_everyDay->isChecked();
}

void TfmPopupSchedule::showMoment()
{
    // A daily message's moment is its next occurrence.
    TDateTime moment = Moment();
    if (m_everyDay->isChecked()) {
        const TDateTime now = Now();
        // The same formula ScheduledPopup uses: at 18:00, a time of 08:30 shows tomorrow's date
        // and 20:00 shows today's.
        moment = DateOf(now) + (TimeOf(now) < TimeOf(moment) ? 0 : 1) + TimeOf(moment);
    }
    m_label->setText(FormatDateTime(u"d mmmm yyyy h:nn:ss"_s, moment));
}

TfmPopupUser::TfmPopupUser(TMessenger& messenger, TUserItem* user, QWidget* parent)
    : QDialog(parent), m_messenger(messenger), m_user(user)
{
    setObjectName(u"fmPopupUser"_s);
    setWindowTitle(user ? u"Modifica l'amichetto"_s : u"Nuovo amichetto"_s);
    m_name = new QLineEdit(user ? user->N() : QString(), this);
    m_description = new QLineEdit(user ? user->D() : QString(), this);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(u"OK"_s, QDialogButtonBox::AcceptRole);
    buttons->addButton(u"Annulla"_s, QDialogButtonBox::RejectRole);
    // Connected to QDialog::accept, which is virtual, so OK runs the override below.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* form = new QFormLayout(this);
    form->addRow(u"Nome dell'amichetto"_s, m_name);
    form->addRow(u"Descrizione"_s, m_description);
    form->addRow(buttons);
    resize(360, sizeHint().height());
}

void TfmPopupUser::accept()
{
    QStringList errors;
    // Only the name is required; the description may be empty.
    if (!CheckRequiredFields({{u"Nome dell'amichetto"_s, m_name}}, errors)) {
        ShowErrorBox(errors.join(u'\r'));
        return;
    }
    // The name and the description are stored trimmed.
    const QString name = TrimBlanks(m_name->text());
    try {
        if (m_user)
            m_messenger.ModifyUser(m_user, name, TrimBlanks(m_description->text()));
        else
            m_messenger.AddUser(name, TrimBlanks(m_description->text()));
    } catch (const VestrelError& e) {
        ShowErrorBox(e.message());
        return;
    }
    // Errors return above, so the dialog closes only after the messenger has taken the change.
    QDialog::accept();
}

} // namespace vestrel
