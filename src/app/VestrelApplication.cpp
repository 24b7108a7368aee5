#include "VestrelApplication.h"

#include "ExceptionReport.h"

#include "common/Timer.h"
#include "common/VestrelError.h"
#include "config/install/Install.h"

#include <QIcon>

#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

#include <exception>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

bool InstallQtItalian(QCoreApplication& app)
{
    auto* translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Italian, QLocale::Italy), u"qtbase"_s, u"_"_s,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

VestrelApplication::VestrelApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // The whole interface is Italian, whatever the locale of the session.
    InstallQtItalian(*this);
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

const QObject* ReportedSender(const QObject* receiver)
{
    // The ticks of the program's timers reach the system timer inside each of them.
    if (const auto* inner = qobject_cast<const QTimer*>(receiver))
        if (const auto* timer = qobject_cast<const Timer*>(inner->parent()))
            return timer;
    return receiver;
}

std::optional<QString> ErrorOf(const std::function<void()>& step)
{
    try {
        step();
        return std::nullopt;
    } catch (const VestrelError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return u"Eccezione sconosciuta"_s;
    }
}

bool DeliverReportingExceptions(QObject* receiver, const std::function<bool()>& deliver,
                                ExceptionReporter* reporter)
{
    bool handled = false;
    if (const std::optional<QString> error = ErrorOf([&] { handled = deliver(); })) {
        ReportException(reporter, ReportedSender(receiver), *error);
        return false;
    }
    return handled;
}

bool VestrelApplication::notify(QObject* receiver, QEvent* event)
{
    return DeliverReportingExceptions(receiver, [&] { return QApplication::notify(receiver, event); }, m_reporter);
}

} // namespace vestrel
