// Where start-up time goes: the game's main window and the bare yardstick
// window built step by step in a fresh process each, on the real X display,
// with the clocks read between the steps.
//
//   bench_phases RUNS
//
// Each run starts this program again, once for the game and once for the
// bare window, and passes it the moment of its start so that the time to
// main() (loading and linking the libraries) is counted too. Each step is
// timed on the wall clock and as the processor time of the whole process,
// which a busy machine does not stretch. Where the variable
// TORVIX_BENCH_SUMMARY names a file, the ratio of the two processor times is
// added to it as a "key value" line, for the benchmark script's closing table.
#include "BenchStats.h"
#include "frmTorvix.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

double ClockMs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Step {
    std::string name;
    double wall, cpu; // milliseconds the step took
};

// The steps of one start, each timed from the end of the one before.
class Steps {
public:
    explicit Steps(double started) : lastWall(started) {}
    void Mark(const char *name)
    {
        const double wall = ClockMs(CLOCK_MONOTONIC), cpu = ClockMs(CLOCK_PROCESS_CPUTIME_ID);
        std::printf("%s\t%.4f\t%.4f\n", name, wall - lastWall, cpu - lastCpu);
        lastWall = wall;
        lastCpu = cpu;
    }

private:
    double lastWall, lastCpu = 0;
};

// Ends the process at once, window and all: tearing the window down is no
// part of starting it.
[[noreturn]] void Done()
{
    std::fflush(stdout);
    std::_Exit(0);
}

// Builds and shows one window.
[[noreturn]] void Once(bool game, double started, int argc, char **argv)
{
    Steps s(started);
    s.Mark("to main()");
    QApplication app(argc, argv);
    s.Mark("QApplication");
    if (game) {
        // As the game's main() does it.
        frmTorvix window;
        app.setWindowIcon(window.windowIcon());
        s.Mark("window built");
        window.show();
        s.Mark("show()");
        Done();
    }
    // As the yardstick's main() does it.
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"));
    auto *client = new QWidget(&window);
    client->setFixedSize(272, 345);
    window.setCentralWidget(client);
    s.Mark("window built");
    window.show();
    s.Mark("show()");
    Done();
}

// Runs one start in a child process and reads its steps back.
std::vector<Step> Run(const char *self, bool game)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        std::exit(1);
    const std::string started = std::to_string(ClockMs(CLOCK_MONOTONIC));
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        execl(self, self, "--once", game ? "game" : "bare", started.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, std::size_t(n));
    close(pipeFds[0]);
    waitpid(pid, nullptr, 0);

    std::vector<Step> steps;
    std::size_t from = 0;
    for (std::size_t nl; (nl = out.find('\n', from)) != std::string::npos; from = nl + 1) {
        char name[64];
        Step step;
        if (std::sscanf(out.c_str() + from, "%63[^\t]\t%lf\t%lf", name, &step.wall, &step.cpu) == 3) {
            step.name = name;
            steps.push_back(step);
        }
    }
    return steps;
}

// Prints the median of each step, on the wall clock and in processor time,
// and returns the sum of the processor time medians.
double Print(const char *program, const std::vector<std::vector<Step>> &runs)
{
    const std::vector<Step> &first = runs.front();
    double cpuTotal = 0;
    for (const bool wall : {true, false}) {
        std::printf("  %-8s %-5s", wall ? program : "", wall ? "wall" : "cpu");
        double total = 0;
        for (std::size_t k = 0; k < first.size(); ++k) {
            std::vector<double> values;
            for (const auto &run : runs)
                if (k < run.size())
                    values.push_back(wall ? run[k].wall : run[k].cpu);
            const double m = Median(values);
            total += m;
            std::printf("  %s %.2f", first[k].name.c_str(), m);
        }
        std::printf("  | sum %.2f ms\n", total);
        if (!wall)
            cpuTotal = total;
    }
    return cpuTotal;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::string(argv[1]) == "--once") {
        if (argc != 4)
            return 2;
        Once(std::string(argv[2]) == "game", std::atof(argv[3]), 1, argv);
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;

    std::vector<std::vector<Step>> game, bare;
    Run(argv[0], true); // warm-up
    Run(argv[0], false);
    for (int i = 0; i < runs; ++i) {
        game.push_back(Run(argv[0], true));
        bare.push_back(Run(argv[0], false));
    }
    std::printf("Start-up phases, in process on the X display: median ms of each step over %d runs\n", runs);
    const double gameCpu = Print("torvix", game);
    const double bareCpu = Print("bare", bare);
    std::printf("  processor time from exec() to show(), torvix / bare: %.3f\n", gameCpu / bareCpu);
    AddToSummary("phases-cpu:torvix/bare", gameCpu / bareCpu);
    return 0;
}
