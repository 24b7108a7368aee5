// Opens a window that remembers its place, under whatever window manager runs on the display,
// closes it and opens it again, and prints where each opening put it, one line a time:
//   frame X Y W H inside X Y W H
// The first time it is moved to TARGET_X TARGET_Y, as a user would drag it there.
// Usage: vestrel_framed_window_probe REGISTRY_FILE OPENINGS TARGET_X TARGET_Y
#include "common/Registry.h"
#include "widgets/FormSettings.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int WaitMs = 30'000;

void print(const char* what, const QRect& r)
{
    std::printf("%s %d %d %d %d", what, r.x(), r.y(), r.width(), r.height());
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s REGISTRY_FILE OPENINGS TARGET_X TARGET_Y\n", argv[0]);
        return 2;
    }
    vestrel::SetRegistryFile(QString::fromLocal8Bit(argv[1]));
    const int openings = std::atoi(argv[2]);
    const QPoint target(std::atoi(argv[3]), std::atoi(argv[4]));

    for (int i = 0; i < openings; ++i) {
        QWidget window;
        window.setObjectName(u"fmCornice"_s);
        window.setWindowTitle(u"Cornice"_s);
        window.resize(320, 200);
        vestrel::RememberSettings(&window);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window, WaitMs)) {
            std::fprintf(stderr, "opening %d: the window was never shown\n", i);
            return 1;
        }
        // The window manager has put its frame around the window.
        if (!QTest::qWaitFor([&] { return window.frameGeometry() != window.geometry(); }, WaitMs)) {
            std::fprintf(stderr, "opening %d: no frame around the window\n", i);
            return 1;
        }
        if (i == 0)
            window.move(target);
        // Where it should be by now; wherever it is after the wait is what is printed.
        (void)QTest::qWaitFor([&] { return window.pos() == target; }, WaitMs);
        print("frame", window.frameGeometry());
        print(" inside", window.geometry());
        std::printf("\n");
        std::fflush(stdout);
    } // each window writes its place back as it is destroyed
    return 0;
}
