/*
 * Asks the platform's online service whether the machine is connected and, when it is not, lets
 * the user decide whether to go on.
 */
#include "Internet.h"

#include "common/Dialogs.h"
#include "platform/OnlineService.h"

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

bool IsOnline()
{
    return platform::OnlineService::instance().isOnline();
}

bool CheckInternet(const QString& prompt, bool counting)
{
    // counting returns true even when offline. An empty prompt returns false without asking, and
    // only a Yes answer gives true.
    if (counting || IsOnline())
        return true;
    if (prompt.isEmpty())
        return false;
    return AskYesNo(prompt + u"\rUhmmm... non mi sembra che sei connesso ad Internet! ... Che faccio?\rCi provo lo stesso?"_s) ==
           DialogAnswer::Yes;
}

} // namespace vestrel
