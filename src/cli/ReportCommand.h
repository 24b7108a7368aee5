#pragma once

namespace vestrel::cli {

// report --pdf FILE --details [--node KEY] | --list --node KEY | --chart --value … --by … --from … --to … [--legend]
void RegisterReportCommand();

} // namespace vestrel::cli
