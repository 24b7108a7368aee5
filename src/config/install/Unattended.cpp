/*
 * Runs the install or the removal from the command line without windows. ParseSetupArguments reads
 * --yes/-y and --target, stopping at the first argument it does not know. RunUnattended swaps in a
 * Dialogs that prints every text and answers Yes, runs Uninstall or Installer::Install with each
 * step printed as "[n/6] text", then restores the previous Dialogs. The exit code is 0 on success
 * and 1 otherwise.
 */
#include "Unattended.h"

#include "Install.h"

#include "common/Dialogs.h"
#include "common/StringHelpers.h"

#include <QDir>

#include <cstdio>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

// Writes each text on the console and answers every question Yes.
class AnsweringYes final : public Dialogs {
public:
    DialogAnswer show(DialogKind kind, const QString& text) override
    {
        const QString shown = ScreenLines(text);
        // Errors and warnings go to stderr, everything else to stdout.
        std::FILE* out = kind == DialogKind::Error || kind == DialogKind::Warning ? stderr : stdout;
        std::fprintf(out, "%s\n", qUtf8Printable(shown));
        if (kind == DialogKind::YesNo || kind == DialogKind::YesNoCancel) {
            std::fprintf(out, "-> Sì\n");
            return DialogAnswer::Yes;
        }
        // Messages that are not questions are answered Ok.
        return DialogAnswer::Ok;
    }
};

} // namespace

std::optional<SetupArguments> ParseSetupArguments(const QStringList& arguments, QString* error)
{
    SetupArguments parsed;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == u"--yes"_s || argument == u"-y"_s) {
            parsed.yes = true;
        } else if (argument == u"--target"_s && i + 1 < arguments.size()) {
            parsed.target = arguments.at(++i);
        } else if (argument.startsWith(u"--target="_s) && argument.size() > 9) {
            parsed.target = argument.mid(9);
        } else {
            if (error)
                *error = argument == u"--target"_s ? u"manca la directory dopo --target"_s
                                                     : u"argomento sconosciuto: "_s + argument;
            return std::nullopt;
        }
    }
    return parsed;
}

int RunUnattended(TStartMode mode, const SetupArguments& arguments, const QString& sourceExecutable)
{
    AnsweringYes dialogs;
    Dialogs* previous = &Dialogs::instance();
    // Install and Uninstall ask and report through Dialogs::instance, so the swap makes them run
    // without windows.
    Dialogs::setInstance(&dialogs);
    int code = 1;
    if (mode == smUninstall) {
        code = Uninstall() ? 0 : 1;
    } else {
        Installer installer;
        installer.OnStep = [](int step, const QString& text) {
            std::printf("[%d/%d] %s\n", step, Installer::StepCount, qUtf8Printable(ScreenLines(text)));
            std::fflush(stdout);
        };
        InstallRequest request;
        // A relative target is made absolute against the current directory; no target uses the
        // stored or default folder.
        request.directory =
            arguments.target.isEmpty() ? InitialInstallDirectory() : QDir(arguments.target).absolutePath();
        request.sourceExecutable = sourceExecutable;
        code = installer.Install(request) == InstallOutcome::Installed ? 0 : 1;
    }
    Dialogs::setInstance(previous == &dialogs ? nullptr : previous);
    return code;
}

} // namespace vestrel
