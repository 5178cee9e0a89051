// Click to screen: how long the game takes, in process on Qt's offscreen
// platform, from a player's click to the end of the repaint that click causes.
//
// A click is a mouse press and release handed to Qt's window-system interface
// at the button's centre, so it travels the road a real click travels: the
// main window's QWindow, hit-testing, the button, its clicked signal, the
// handler and the game core. The clock stops when sendPostedEvents() returns,
// which delivers the window's update request and so paints every widget the
// click changed into the backing store and flushes it. Only the window
// system's part of a real click (X reading the pointer, copying the finished
// image to the screen) is left out.
//
//   bench_click [SPINS [SHUFFLES]]
//
// Where the variable TORVIX_BENCH_SUMMARY names a file, the key figures are
// added to it as "key value" lines, for the benchmark script's closing table.
#include "BenchStats.h"
#include "frmTorvix.h"
#include "modMove.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <time.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int MouseTime = 0;

void Click(QWindow *window, const QPoint &at)
{
    // Each click a second after the last, so no two make a double click.
    MouseTime += 1000;
    const QPointF global = window->mapToGlobal(at);
    qt_handleMouseEvent(window, at, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress,
                        Qt::NoModifier, MouseTime);
    qt_handleMouseEvent(window, at, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease,
                        Qt::NoModifier, MouseTime + 50);
}

// The time of one click and its repaint, in microseconds: as the clock on
// the wall sees it, and as this thread's processor time, which leaves out
// the spells when the machine ran something else.
struct Timing {
    double wall, cpu;
};

double ThreadCpuMicroseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

Timing TimedClick(frmTorvix &window, QPushButton *button)
{
    const QPoint at = button->mapTo(&window, button->rect().center());
    const auto start = Clock::now();
    const double cpuStart = ThreadCpuMicroseconds();
    Click(window.windowHandle(), at);
    QCoreApplication::sendPostedEvents();
    const double cpu = ThreadCpuMicroseconds() - cpuStart;
    return {std::chrono::duration<double, std::micro>(Clock::now() - start).count(), cpu};
}

void Settle()
{
    QCoreApplication::sendPostedEvents();
}

void Report(const char *what, const char *key, const std::vector<Timing> &times)
{
    std::vector<double> wall, cpu;
    for (const Timing &t : times) {
        wall.push_back(t.wall);
        cpu.push_back(t.cpu);
    }
    const Summary w = Summarise(wall), c = Summarise(cpu);
    std::printf("  %-14s %5zu runs  wall: median %6.1f µs  p99 %6.1f µs  max %7.1f µs\n", what, times.size(),
                w.median, w.p99, w.max);
    std::printf("  %-14s %5s       cpu:  median %6.1f µs  p99 %6.1f µs  max %7.1f µs\n", "", "", c.median,
                c.p99, c.max);
    const std::string k = std::string("click:") + key;
    AddToSummary(k + ":median", w.median);
    AddToSummary(k + ":max-wall", w.max);
    AddToSummary(k + ":max-cpu", c.max);

    std::printf("\n");
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int spins = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5000;
    const int shuffles = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1000;

    frmTorvix window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "bench_click: the main window was never exposed\n");
        return 1;
    }
    QCoreApplication::processEvents();

    // A random walk of spins could solve the board, and the win's dialog
    // would wait for a player; its own event loop runs this, which closes it.
    int wins = 0;
    QTimer closer;
    closer.callOnTimeout([&wins] {
        if (QWidget *dialog = QApplication::activeModalWidget()) {
            ++wins;
            dialog->close();
        }
    });
    closer.start(20);

    std::mt19937 random(20240501);
    const std::array<std::array<QPushButton *, 8> *, 4> banks{&window.btnMoveU, &window.btnMoveD,
                                                              &window.btnMoveL, &window.btnMoveR};
    const auto anyMoveButton = [&] { return (*banks[random() % 4])[random() % 8]; };
    const auto giveUp = [&] {
        window.mnuGameGive->trigger();
        Settle();
    };

    // SHUFFLE: a warm-up, then the timed runs, each followed by an untimed
    // Give Up to be back in Idle. The first SHUFFLE of a run is the first to
    // show the labels, and so to load their font.
    const Timing first = TimedClick(window, window.btnShuffle);
    giveUp();
    for (int i = 1; i < 20; ++i) {
        TimedClick(window, window.btnShuffle);
        giveUp();
    }
    std::vector<Timing> shuffleTimes;
    for (int i = 0; i < shuffles; ++i) {
        shuffleTimes.push_back(TimedClick(window, window.btnShuffle));
        if (!window.btnMoveL[0]->isEnabled()) {
            std::fprintf(stderr, "bench_click: SHUFFLE did not start a game\n");
            return 1;
        }
        giveUp();
    }

    // A player's spin, on a scrambled board.
    TimedClick(window, window.btnShuffle);
    for (int i = 0; i < 200; ++i)
        TimedClick(window, anyMoveButton());
    std::vector<Timing> spinTimes;
    const auto gridBefore = modMove::Grid;
    for (int i = 0; i < spins; ++i)
        spinTimes.push_back(TimedClick(window, anyMoveButton()));
    if (modMove::Grid == gridBefore && wins == 0) {
        std::fprintf(stderr, "bench_click: the clicks spun nothing\n");
        return 1;
    }

    std::printf(
        "Click to screen, in process on the offscreen platform: from the mouse press at the button's\n"
        "centre to the end of the repaint it causes (sendPostedEvents() returned); wall-clock time,\n"
        "and the main thread's processor time (CLOCK_THREAD_CPUTIME_ID), which leaves out preemption\n\n");
    Report("player's spin", "spin", spinTimes);
    Report("SHUFFLE", "shuffle", shuffleTimes);
    std::printf("  %-14s the first of the run, the labels' first showing: wall %.1f µs, cpu %.1f µs\n", "",
                first.wall, first.cpu);
    AddToSummary("click:first-shuffle:wall", first.wall);
    AddToSummary("click:first-shuffle:cpu", first.cpu);
    if (wins)
        std::printf("  (%d random spin%s solved the board; its dialog was closed at once)\n", wins,
                    wins == 1 ? "" : "s");
    return 0;
}
