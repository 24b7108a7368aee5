#pragma once

#include "common/DateTime.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTimeEdit;

namespace vestrel {

class TMessenger;
class TUserItem;

// "Programma l'invio del messaggio": the day and the time of the send, or "Ogni giorno" for a
// daily message (the day then does not count). The pickers start at now + 1 minute.
class TfmPopupSchedule : public QDialog {
public:
    explicit TfmPopupSchedule(QWidget* parent = nullptr);

    // An existing message's moment and kind.
    void SetMoment(TDateTime moment, bool everyDay);
    TDateTime Moment() const;
    bool EveryDay() const;

    QDateEdit* DatePicker() const { return m_date; }
    QTimeEdit* TimePicker() const { return m_time; }
    QCheckBox* EveryDayBox() const { return m_everyDay; }
    QLabel* MomentLabel() const { return m_label; }

private:
    void showMoment();

    QDateEdit* m_date;
    QTimeEdit* m_time;
    QCheckBox* m_everyDay;
    QLabel* m_label;
};

// A user of the address book, new or modified: its network name and a description.
class TfmPopupUser : public QDialog {
public:
    // `user` null for a new one.
    TfmPopupUser(TMessenger& messenger, TUserItem* user, QWidget* parent = nullptr);

    QLineEdit* NameEdit() const { return m_name; }
    QLineEdit* DescriptionEdit() const { return m_description; }
    void accept() override;

private:
    TMessenger& m_messenger;
    TUserItem* m_user;
    QLineEdit* m_name;
    QLineEdit* m_description;
};

} // namespace vestrel
