#pragma once

#include <QApplication>
#include <QIcon>

#include <QString>

#include <functional>
#include <optional>

namespace vestrel {

// The object an error escaping an event for `receiver` is reported from: the program's timer
// for the system timer that ticks it, else the receiver itself.
const QObject* ReportedSender(const QObject* receiver);

// Runs `step`; the message of any error it throws ("Eccezione sconosciuta" for one that is no
// exception class), or nothing when it ran through.
std::optional<QString> ErrorOf(const std::function<void()>& step);

class ExceptionReporter;

// Runs one delivery of an event; an exception that escapes it goes to `reporter` (stderr while
// there is none) with the receiver as sender, and the event counts as not handled.
bool DeliverReportingExceptions(QObject* receiver, const std::function<bool()>& deliver,
                                ExceptionReporter* reporter);

// The program's own icon (the fish) at every size, from the resources.
QIcon ProgramIcon();

// Loads Qt's own Italian texts (context menus of text fields, buttons of the standard dialogs)
// from the system's translations; false when they are not installed.
bool InstallQtItalian(QCoreApplication& app);

// The application object: every exception that escapes an event handler goes to the program's
// exception reporter instead of ending the process. Every window carries the program's icon.
class VestrelApplication : public QApplication {
public:
    VestrelApplication(int& argc, char** argv);

    // The application exists before the program that creates the reporter and after it is gone,
    // so the program hands it over once made and takes it back (nullptr) before destroying it.
    void SetExceptionReporter(ExceptionReporter* reporter) { m_reporter = reporter; }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    ExceptionReporter* m_reporter = nullptr;
};

} // namespace vestrel
