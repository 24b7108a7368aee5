#pragma once

#include "config/install/Install.h"

#include <QDialog>
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace vestrel {

// The installation's copy window: the step's text, a moving fish between two folders, a bar of
// six steps and a "&Chiudi" button that stays disabled.
class TfmSetupProgress final : public QDialog {
public:
    explicit TfmSetupProgress(QWidget* parent);
    // Shows the step, advances the bar and lets pending events through for 10 ms.
    void ShowStep(int step, const QString& text);

    QLabel* StepLabel() const { return m_step; }
    QProgressBar* Bar() const { return m_bar; }

private:
    QLabel* m_step;
    QLabel* m_animation;
    QProgressBar* m_bar;
};

// The installation dialog: target folder with its browser, the reset-tariffs option, the warning
// about older settings and the buttons "&Installa", "&Annulla", "&Guida".
class TfmSetup final : public QDialog {
public:
    TfmSetup(QWidget* parent, const QString& directory, const QString& sourceExecutable);

    // The install command ("&Installa" or the splash's menu).
    void Install();
    // "&Annulla": asks whether to leave the installer.
    void AskToLeave();
    void SetDirectory(const QString& directory);

    QLineEdit* DirectoryEdit() const { return m_directory; }
    QCheckBox* ResetTariffs() const { return m_resetTariffs; }
    QLabel* Warning() const { return m_warning; }

    // Called once when the installer ends (installed, No, error, or the dialog closed).
    std::function<void()> OnEnd;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void inspect();
    void end();

    QString m_source;
    QLineEdit* m_directory;
    QCheckBox* m_resetTariffs;
    QLabel* m_warning;
    bool m_ended = false;
};

// The full-screen splash of the installer: the title typing itself, the subtitle and three notes,
// a popup menu; the installation dialog on it once the notes are shown.
class TfmSetupSplash final : public QWidget {
public:
    TfmSetupSplash(const QString& directory, const QString& sourceExecutable);

    // Starts the typing; each tick of 300 ms shows the next letter, then the subtitle, then a note.
    void Start();
    // Runs every tick at once (tests, screenshots).
    void Finish();

    TfmSetup* Dialog() const { return m_dialog; }
    QLabel* Title() const { return m_title; }
    QLabel* Subtitle() const { return m_subtitle; }
    const QList<QLabel*>& Notes() const { return m_notes; }

    std::function<void()> OnEnd;

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void tick();

    QTimer* m_timer;
    QLabel* m_title;
    QLabel* m_subtitle;
    QList<QLabel*> m_notes;
    TfmSetup* m_dialog;
    InstalledProgram m_installed;
    QString m_fullTitle;
    int m_typed = 0;
    int m_notesShown = -1;
};

} // namespace vestrel
