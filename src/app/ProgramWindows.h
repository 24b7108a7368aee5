#pragma once

#include "ui/MainWindow.h"

#include <QPointer>
#include <QTimer>

#include <memory>

namespace vestrel {

class DialWindows;
class Program;
class SoundPlayer;
class TfmAbout;
class TfmPopup;
class TfmImpostazioni;
class TfmSkinDesigner;
class TfmSms;
class TfmStatistiche;
struct TaxPropertiesContext;

// The windows the main window opens and the services that belong to them (the sound player),
// gathered so the program's start-up only asks for "the commands" and "bind your stores".
class ProgramWindows {
public:
    explicit ProgramWindows(Program& program);
    ~ProgramWindows();

    MainWindowCommands Commands();
    // A second copy was started: the dial window, if open, comes forward (true).
    bool BringDialWindowToFront();

private:
    void openTaxChooser();
    void openStatistics();
    void openSms();
    void openAbout();
    void openPopup();
    void openSettings();
    void openSkinDesigner();
    // The queue prompt of "TimerSms", and its running only while a connection is counted.
    void onTimerSms();
    void followCounting();
    TaxPropertiesContext propertiesContext();

    Program& m_program;
    std::unique_ptr<SoundPlayer> m_sounds;
    std::unique_ptr<DialWindows> m_dialWindows;
    QPointer<TfmAbout> m_about;
    QPointer<TfmStatistiche> m_statistics;
    QPointer<TfmSms> m_sms;
    QPointer<TfmPopup> m_popup;
    QPointer<TfmImpostazioni> m_settings;
    QPointer<TfmSkinDesigner> m_skinDesigner;
    QTimer m_timerSms;
    QTimer m_countingWatch;
    bool m_wasCounting = false;
};

} // namespace vestrel
