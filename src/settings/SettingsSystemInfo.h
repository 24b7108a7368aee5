#pragma once

#include <QString>

#include <functional>

namespace vestrel {

// The pieces of the system information text; an empty version reads "???".
struct SystemInfoParts {
    QString Program;
    QString OperatingSystem;
    // The watched line device; empty when none is watched.
    QString LineDevice;
    QString Qt;
    QString NetworkManager;
    QString Pppd;
    QString ModemManager;
};

// The lines joined by CR LF.
QString SystemInfoText(const SystemInfoParts& parts);
// The pieces of this machine: the program's and the system's, and the versions the desktop's
// services report (asked on the system bus; pppd by its --version).
SystemInfoParts GatherSystemInfo(const QString& lineDevice);
// Built once per process at its first use, by `gather`, and reused afterwards.
QString ProcessSystemInfo(const std::function<SystemInfoParts()>& gather);
// The text of the "Copia SystemInfo negli appunti" message around it.
QString SystemInfoCopiedText(const QString& info);

} // namespace vestrel
