/*
 * Supplies the fallback Dialogs used while nothing else is installed, and the process-wide switch
 * between it and an installed implementation.
 */
#include "Dialogs.h"

#include "ProcessValues.h"
#include "StringHelpers.h"

#include <cstdio>

namespace vestrel {

namespace {

class ConsoleDialogs final : public Dialogs {
public:
    DialogAnswer show(DialogKind kind, const QString& text) override
    {
        const QString shown = ScreenLines(text);
        // Every box becomes one stderr line that starts with the application title.
        std::fprintf(stderr, "%s: %s\n", qUtf8Printable(ApplicationTitle()), qUtf8Printable(shown));
        // Questions get No, or Cancel where offered, so an unattended run never confirms anything;
        // every other kind answers Ok.
        switch (kind) {
        case DialogKind::YesNo:
        case DialogKind::YesNoDefaultNo:
            return DialogAnswer::No;
        case DialogKind::YesNoCancel:
            return DialogAnswer::Cancel;
        default:
            return DialogAnswer::Ok;
        }
    }
};

Dialogs* g_dialogs = nullptr;

} // namespace

Dialogs& Dialogs::instance()
{
    static ConsoleDialogs console;
    // An installed implementation takes precedence over the console one.
    return g_dialogs ? *g_dialogs : console;
}

void Dialogs::setInstance(Dialogs* dialogs)
{
    g_dialogs = dialogs;
}

} // namespace vestrel
