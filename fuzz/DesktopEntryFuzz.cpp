// A launcher file chosen or dropped by the user is read without fault whatever it holds, and an
// argument written into a launcher's Exec line reads back unchanged.

#include "FuzzSupport.h"

#include "common/DesktopEntry.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace vestrel;
using vestrel::fuzz::require;
using namespace Qt::Literals::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto keys = ParseDesktopEntry(text)) {
        if (const auto args = SplitExecLine(keys->value(u"Exec"_s)))
            for (const QString& arg : *args)
                require(arg.size() <= text.size());
    }

    const QString written = u"[Desktop Entry]\nType=Application\nExec="_s +
                            EscapeDesktopValue(QuoteExecArgument(text) + u' ' + QuoteExecArgument(u"x"_s)) + u'\n';
    const auto read = ParseDesktopEntry(written);
    require(read.has_value());
    const auto args = SplitExecLine(read->value(u"Exec"_s));
    require(args.has_value());
    require(*args == QStringList({text, u"x"_s}));
    return 0;
}
