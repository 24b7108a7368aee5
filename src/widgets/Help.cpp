/*
 * Opens the topic's page as a local file URL. An empty page or a failed open shows a warning, with
 * the page's path after two CRs when one exists.
 */
#include "Help.h"

#include "common/Dialogs.h"
#include "config/install/Install.h"

#include <QDesktopServices>
#include <QUrl>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

bool OpenHelp(const QString& topic)
{
    const QString page = HelpPage(topic);
    if (!page.isEmpty() && QDesktopServices::openUrl(QUrl::fromLocalFile(page)))
        return true;
    ShowWarningBox(u"Impossibile aprire la guida di Vestrel"_s + (page.isEmpty() ? QString() : u"\r\r"_s + page));
    return false;
}

} // namespace vestrel
