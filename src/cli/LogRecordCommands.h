#pragma once

#include "CliCommands.h"

namespace vestrel::cli {

// log stats --by day|month|year|connection [--from AAAA-MM-GG] [--to AAAA-MM-GG] --json:
// one JSON object per group with period, count, pulses, lire, euro, seconds.
int StatsJsonCommand(CommandContext& ctx);

// log add --from INIZIO --to FINE (--tax "GESTORE - NOME" | --lire X --pulses N) [--name NOME]:
// a record typed by hand, checked as the insert window checks it; with --tax the pulses and
// the cost are those of the cost engine for the interval.
int AddRecordCommand(CommandContext& ctx);

} // namespace vestrel::cli
