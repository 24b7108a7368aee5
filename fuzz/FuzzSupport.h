#pragma once

// What the fuzz targets share: the application object Qt's stores and timers expect, made once,
// and a check whose failure aborts, so that libFuzzer keeps the input.

#include <QCoreApplication>

#include <cstdlib>

namespace vestrel::fuzz {

inline void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "vestrel_fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

inline void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace vestrel::fuzz
