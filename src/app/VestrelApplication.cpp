#include "VestrelApplication.h"

#include "ExceptionReport.h"

#include "common/VestrelError.h"
#include "config/install/Install.h"

#include <QIcon>

#include <exception>

namespace vestrel {

VestrelApplication::VestrelApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // The program lives in its tray icon and its floating window: hiding that window, or closing
    // a dialog, must not end it.
    setQuitOnLastWindowClosed(false);
    // The windows' class and the desktop's application id are the menu entry's name, so docks
    // and task lists group the windows under the program's icon.
    setApplicationName(QStringLiteral("vestrel"));
    setDesktopFileName(QStringLiteral("vestrel"));
    setWindowIcon(ProgramIcon());
}

QIcon ProgramIcon()
{
    QIcon icon;
    for (int size : IconSizes()) {
        const QString name = QString::number(size) + QLatin1Char('x') + QString::number(size);
        icon.addFile(QStringLiteral(":/vestrel/icons/") + name + QStringLiteral("/vestrel.png"), QSize(size, size));
    }
    return icon;
}

bool DeliverReportingExceptions(QObject* receiver, const std::function<bool()>& deliver)
{
    try {
        return deliver();
    } catch (const VestrelError& e) {
        ReportException(receiver, e.message());
    } catch (const std::exception& e) {
        ReportException(receiver, QString::fromLocal8Bit(e.what()));
    }
    return false;
}

bool VestrelApplication::notify(QObject* receiver, QEvent* event)
{
    return DeliverReportingExceptions(receiver, [&] { return QApplication::notify(receiver, event); });
}

} // namespace vestrel
