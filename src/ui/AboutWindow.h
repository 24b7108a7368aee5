#pragma once

#include <QDialog>

#include <functional>

class QLabel;

namespace vestrel {

// "Informazioni su...": the program's name, version and build, where to send error reports, the
// last announcement of the program's site, and in its menu (the right button, or "Menu") the
// check "Controlla la presenza di nuove versioni adesso".
class TfmAbout : public QDialog {
public:
    TfmAbout(const QString& supportAddress, QWidget* parent = nullptr);
    // With the announcement to show and the check the menu item runs.
    TfmAbout(const QString& supportAddress, const QString& announcement, std::function<void()> checkNow,
             QWidget* parent = nullptr);

    void SetAnnouncement(const QString& text);
    QAction* CheckNowAction() const { return m_checkNow; }

private:
    QLabel* m_announcement = nullptr;
    QAction* m_checkNow = nullptr;
};

} // namespace vestrel
