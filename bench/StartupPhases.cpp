// Where start-up time goes: the game's main window and the bare yardstick
// window built step by step in a fresh process each, on the real X display,
// with the clock read between the steps.
//
//   bench_phases RUNS
//
// Each run starts this program again, once for the game and once for the
// bare window, and passes it the moment of its start so that the time to
// main() (loading and linking the libraries) is counted too.
#include "WindowKit.h"
#include "frmTorvix.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

double NowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The steps of one start, as milliseconds since the process was started.
struct Steps {
    std::vector<std::string> names;
    std::vector<double> at;
    void Mark(const char *name)
    {
        names.emplace_back(name);
        at.push_back(NowMs());
    }
};

// Prints the steps and ends the process at once: tearing the window down is
// no part of starting it.
[[noreturn]] void Finish(const Steps &s, double started)
{
    double last = started;
    for (std::size_t i = 0; i < s.at.size(); ++i) {
        std::printf("%s\t%.3f\n", s.names[i].c_str(), s.at[i] - last);
        last = s.at[i];
    }
    std::fflush(stdout);
    std::_Exit(0);
}

[[noreturn]] void Once(bool game, double started, int argc, char **argv)
{
    Steps s;
    s.Mark("to main()");
    QApplication app(argc, argv);
    s.Mark("QApplication");
    if (game) {
        app.setWindowIcon(Picture(QStringLiteral("arrow")));
        s.Mark("icon set");
        frmTorvix window;
        s.Mark("window built");
        window.show();
        s.Mark("shown (map sent)");
        Finish(s, started);
    }
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"));
    auto *client = new QWidget(&window);
    client->setFixedSize(272, 345);
    window.setCentralWidget(client);
    s.Mark("window built");
    window.show();
    s.Mark("shown (map sent)");
    Finish(s, started);
}

// Runs one start in a child process and reads its steps back.
std::vector<std::pair<std::string, double>> Run(const char *self, bool game)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        std::exit(1);
    const std::string started = std::to_string(NowMs());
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

    std::vector<std::pair<std::string, double>> steps;
    std::size_t from = 0;
    for (std::size_t nl; (nl = out.find('\n', from)) != std::string::npos; from = nl + 1) {
        const std::string line = out.substr(from, nl - from);
        const auto tab = line.find('\t');
        if (tab != std::string::npos)
            steps.emplace_back(line.substr(0, tab), std::atof(line.c_str() + tab + 1));
    }
    return steps;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::string(argv[1]) == "--once")
    {
        if (argc != 4)
            return 2;
        Once(std::string(argv[2]) == "game", std::atof(argv[3]), 1, argv);
    }
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;

    std::vector<std::vector<std::pair<std::string, double>>> game, bare;
    Run(argv[0], true); // warm-up
    Run(argv[0], false);
    for (int i = 0; i < runs; ++i) {
        game.push_back(Run(argv[0], true));
        bare.push_back(Run(argv[0], false));
    }

    std::printf("Start-up phases, in process on the X display (median of %d runs, ms per step):\n", runs);
    for (const auto *runsOf : {&game, &bare}) {
        const auto &first = runsOf->front();
        std::printf("  %-12s", runsOf == &game ? "torvix" : "bare");
        double total = 0;
        for (std::size_t k = 0; k < first.size(); ++k) {
            std::vector<double> values;
            for (const auto &run : *runsOf)
                if (k < run.size())
                    values.push_back(run[k].second);
            const double m = Median(values);
            total += m;
            std::printf("  %s %.2f", first[k].first.c_str(), m);
        }
        std::printf("  | to shown %.2f\n", total);
    }
    return 0;
}
