#pragma once

#include <QDialog>

#include <functional>

class QComboBox;
class QToolButton;
class QPlainTextEdit;
class QPushButton;

namespace vestrel {

class TMessenger;
class TMsgItem;
class TProfileItem;
class TfmPopupSchedule;

// Writes a popup message to a user, a group or everybody ("*"): sent at once ("Invia il
// messaggio immediatamente") or scheduled. Editing a message changes it in place, keeping its
// signature; a daily message being edited can only be scheduled again.
class TfmPopupCompose : public QDialog {
public:
    TfmPopupCompose(TMessenger& messenger, TMsgItem* editing = nullptr, QWidget* parent = nullptr);

    // The current profile, whose SoundTypeOn the sound button shows and changes: with it on,
    // typing in the text plays the typing sounds.
    void SetProfile(std::function<TProfileItem*()> profile);

    QComboBox* Recipient() const { return m_dest; }
    QPlainTextEdit* Text() const { return m_text; }
    QPushButton* SendNowButton() const { return m_sendNow; }
    QToolButton* SoundButton() const { return m_sound; }

    void SendNow();
    // Opens the scheduling dialog; `schedule` lets a caller (a test) answer it.
    void Schedule();
    void ScheduleWith(TfmPopupSchedule& schedule);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool toGroup() const;
    TProfileItem* profile() const { return m_profile ? m_profile() : nullptr; }

    TMessenger& m_messenger;
    TMsgItem* m_editing;
    QComboBox* m_dest;
    QPlainTextEdit* m_text;
    QPushButton* m_sendNow;
    QToolButton* m_sound;
    std::function<TProfileItem*()> m_profile;
};

} // namespace vestrel
