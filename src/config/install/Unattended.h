#pragma once

#include "common/ProcessValues.h"

#include <QStringList>

#include <optional>

namespace vestrel {

// The installer's and the remover's own arguments: "--target DIR" (or "--target=DIR") and "--yes".
struct SetupArguments {
    QString target;
    bool yes = false;
};
// nullopt, with the reason in error, for an unknown argument or a "--target" without a folder.
std::optional<SetupArguments> ParseSetupArguments(const QStringList& arguments, QString* error);

// Installs (smSetup) or removes (smUninstall) without windows: every question answered Yes, every
// text written to the console, each copy step on its own line. The exit code: 0 when installed or
// removed, 1 otherwise.
int RunUnattended(TStartMode mode, const SetupArguments& arguments, const QString& sourceExecutable);

} // namespace vestrel
