#pragma once

#include <QDialog>

class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace vestrel {

class TMessenger;
class TMsgItem;
class TfmPopupSchedule;

// Writes a popup message to a user, a group or everybody ("*"): sent at once ("Invia il
// messaggio immediatamente") or scheduled. Editing a message changes it in place, keeping its
// signature; a daily message being edited can only be scheduled again.
class TfmPopupCompose : public QDialog {
public:
    TfmPopupCompose(TMessenger& messenger, TMsgItem* editing = nullptr, QWidget* parent = nullptr);

    QComboBox* Recipient() const { return m_dest; }
    QPlainTextEdit* Text() const { return m_text; }
    QPushButton* SendNowButton() const { return m_sendNow; }

    void SendNow();
    // Opens the scheduling dialog; `schedule` lets a caller (a test) answer it.
    void Schedule();
    void ScheduleWith(TfmPopupSchedule& schedule);

private:
    bool toGroup() const;

    TMessenger& m_messenger;
    TMsgItem* m_editing;
    QComboBox* m_dest;
    QPlainTextEdit* m_text;
    QPushButton* m_sendNow;
};

} // namespace vestrel
