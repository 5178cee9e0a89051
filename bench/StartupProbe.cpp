// Measures desktop programs from outside as an X client: how long each takes
// from its process start to its main window being mapped, how much memory it
// holds once shown, and what processor time and wake-ups it costs while it
// waits or while a game runs.
//
//   bench_startup startup RUNS WARMUPS DIR NAME=COMMAND...
//   bench_startup cost SECONDS DIR NAME=COMMAND [CLICK_X,CLICK_Y]
//   bench_startup cost-header SECONDS    (the heading of the cost table)
//
// Each program runs in DIR/NAME. The first program of `startup` is the one
// the others are compared with. The click of `cost`, if given, is in window
// coordinates measured from the window's bottom-left corner (x right, y up),
// which a menu bar above the client area does not shift. Where the variable
// TORVIX_BENCH_SUMMARY names a file, the key figures are added to it as
// "key value" lines, for the benchmark script's closing table.
#include "BenchStats.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <optional>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::duration;

struct Program {
    std::string name;
    std::vector<std::string> argv;
    std::string dir;
};

struct Shown {
    pid_t pid = 0;
    Window window = 0;
    double msToMap = 0;
};

[[noreturn]] void Fail(const std::string &message)
{
    std::fprintf(stderr, "bench_startup: %s\n", message.c_str());
    std::exit(1);
}

Program ParseProgram(const std::string &given, const std::string &dir)
{
    const auto eq = given.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 == given.size())
        Fail("a program is given as NAME=COMMAND, not \"" + given + "\"");
    Program p;
    p.name = given.substr(0, eq);
    std::istringstream words(given.substr(eq + 1));
    for (std::string w; words >> w;)
        p.argv.push_back(w);
    p.dir = dir + "/" + p.name;
    if (mkdir(p.dir.c_str(), 0755) != 0 && errno != EEXIST)
        Fail("cannot make the working directory " + p.dir + ": " + std::strerror(errno));
    if (access(p.argv[0].c_str(), X_OK) != 0)
        Fail(p.name + ": " + p.argv[0] + " is not an executable file");
    return p;
}

std::string ReadFile(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One "Key:   value kB" field of /proc/PID/status, or -1.
long StatusField(const std::string &status, const char *key)
{
    const std::string k = std::string("\n") + key + ":";
    const auto at = status.find(k);
    if (at == std::string::npos)
        return -1;
    return std::strtol(status.c_str() + at + k.size(), nullptr, 10);
}

std::vector<std::string> Threads(pid_t pid)
{
    std::vector<std::string> tids;
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    if (DIR *d = opendir(dir.c_str())) {
        while (const dirent *e = readdir(d))
            if (e->d_name[0] != '.')
                tids.push_back(dir + "/" + e->d_name);
        closedir(d);
    }
    return tids;
}

// What the kernel has charged a process with so far, all its threads together.
struct Usage {
    double cpuTicksMs = 0; // utime + stime of /proc/PID/stat, in clock ticks
    double cpuExactMs = 0; // run time of each thread from its schedstat, in ns
    long voluntary = 0;    // sleeps: each is a later wake-up
    long involuntary = 0;
    int threads = 0;
};

Usage Sample(pid_t pid)
{
    Usage u;
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    // The fields after the command's closing parenthesis; utime and stime
    // are the 12th and 13th of them.
    const auto close = stat.rfind(')');
    if (close != std::string::npos) {
        std::istringstream fields(stat.substr(close + 2));
        std::string f;
        for (int i = 1; i <= 13 && fields >> f; ++i)
            if (i == 12 || i == 13)
                u.cpuTicksMs += std::stod(f) * 1000.0 / double(sysconf(_SC_CLK_TCK));
    }
    for (const std::string &task : Threads(pid)) {
        ++u.threads;
        u.cpuExactMs += std::strtod(ReadFile(task + "/schedstat").c_str(), nullptr) / 1e6;
        const std::string status = ReadFile(task + "/status");
        u.voluntary += std::max(0L, StatusField(status, "voluntary_ctxt_switches"));
        u.involuntary += std::max(0L, StatusField(status, "nonvoluntary_ctxt_switches"));
    }
    return u;
}

pid_t Launch(const Program &p)
{
    std::vector<char *> argv;
    for (const std::string &a : p.argv)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0)
        Fail(std::string("fork: ") + std::strerror(errno));
    if (pid == 0) {
        if (chdir(p.dir.c_str()) != 0)
            _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

void Stop(pid_t pid)
{
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

long WindowPid(Display *dpy, Window w)
{
    static const Atom netWmPid = XInternAtom(dpy, "_NET_WM_PID", False);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(dpy, w, netWmPid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data && count == 1 && format == 32)
        pid = static_cast<long>(*reinterpret_cast<unsigned long *>(data));
    if (data)
        XFree(data);
    return pid;
}

// Starts a program and blocks on the X connection until the server reports
// the map of a top-level window of that process. Without a window manager a
// top-level window stays a child of the root, so the root's substructure
// events carry its MapNotify; override-redirect windows (menus, tooltips)
// are not main windows and are passed over.
Shown LaunchAndWaitForMap(Display *dpy, const Program &p)
{
    const Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, True);

    Shown s;
    const auto start = Clock::now();
    s.pid = Launch(p);
    const int fd = ConnectionNumber(dpy);
    for (;;) {
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type != MapNotify || ev.xmap.override_redirect)
                continue;
            const auto mapped = Clock::now();
            const long owner = WindowPid(dpy, ev.xmap.window);
            if (owner != -1 && owner != s.pid)
                continue;
            s.window = ev.xmap.window;
            s.msToMap = duration<double, std::milli>(mapped - start).count();
            XSelectInput(dpy, root, NoEventMask);
            XSync(dpy, True);
            return s;
        }
        if (waitpid(s.pid, nullptr, WNOHANG) == s.pid)
            Fail(p.name + " ended before it showed a window");
        if (Clock::now() - start > std::chrono::seconds(20)) {
            Stop(s.pid);
            Fail(p.name + " showed no window within 20 s");
        }
        pollfd pfd{fd, POLLIN, 0};
        poll(&pfd, 1, 100);
    }
}

// Waits until the process has used no processor time for `quiet`, that is
// until it has painted its window and gone to sleep.
void WaitUntilQuiet(pid_t pid, std::chrono::milliseconds quiet)
{
    const auto giveUp = Clock::now() + std::chrono::seconds(10);
    double last = Sample(pid).cpuExactMs;
    auto since = Clock::now();
    while (Clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const double now = Sample(pid).cpuExactMs;
        if (now != last) {
            last = now;
            since = Clock::now();
        } else if (Clock::now() - since >= quiet) {
            return;
        }
    }
}

struct Memory {
    double hwmMiB, anonMiB, fileMiB, shmemMiB;
};

Memory ReadMemory(pid_t pid)
{
    const std::string status = ReadFile("/proc/" + std::to_string(pid) + "/status");
    const auto mib = [&](const char *key) { return double(StatusField(status, key)) / 1024.0; };
    return {mib("VmHWM"), mib("RssAnon"), mib("RssFile"), mib("RssShmem")};
}

int Startup(Display *dpy, int runs, int warmups, const std::vector<Program> &programs)
{
    struct Figures {
        std::vector<double> ms, hwm, anon, file, shmem;
    };
    std::vector<Figures> figures(programs.size());

    // Rounds take the programs in turn, so a slow spell of the machine
    // falls on all of them alike.
    for (int round = 0; round < warmups + runs; ++round) {
        for (std::size_t i = 0; i < programs.size(); ++i) {
            const Shown s = LaunchAndWaitForMap(dpy, programs[i]);
            WaitUntilQuiet(s.pid, std::chrono::milliseconds(300));
            const Memory m = ReadMemory(s.pid);
            Stop(s.pid);
            if (round >= warmups) {
                figures[i].ms.push_back(s.msToMap);
                figures[i].hwm.push_back(m.hwmMiB);
                figures[i].anon.push_back(m.anonMiB);
                figures[i].file.push_back(m.fileMiB);
                figures[i].shmem.push_back(m.shmemMiB);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    std::printf("Start-up: process start to the MapNotify of its main window; %d runs after %d warm-up%s\n",
                runs, warmups, warmups == 1 ? "" : "s");
    std::printf("Memory: VmHWM (peak resident) once the window is shown and the process idle, and the\n"
                "resident parts then (anonymous, file-backed, shared memory); all figures are medians\n\n");
    std::printf("  %-14s %9s %9s %9s   %10s %9s %9s %9s\n", "program", "median", "min", "max", "peak mem",
                "anon", "file", "shmem");
    std::vector<double> ms, hwm;
    for (std::size_t i = 0; i < programs.size(); ++i) {
        const Figures &f = figures[i];
        ms.push_back(Median(f.ms));
        hwm.push_back(Median(f.hwm));
        std::printf("  %-14s %6.1f ms %6.1f ms %6.1f ms   %6.1f MiB %5.1f MiB %5.1f MiB %5.1f MiB\n",
                    programs[i].name.c_str(), ms.back(), *std::min_element(f.ms.begin(), f.ms.end()),
                    *std::max_element(f.ms.begin(), f.ms.end()), hwm.back(), Median(f.anon), Median(f.file),
                    Median(f.shmem));
    }
    std::printf("\n  every run, in ms:\n");
    for (std::size_t i = 0; i < programs.size(); ++i) {
        std::printf("  %-14s", programs[i].name.c_str());
        for (double v : figures[i].ms)
            std::printf(" %.1f", v);
        std::printf("\n");
    }
    std::printf("\nRatios of the medians (%s to each):\n", programs[0].name.c_str());
    for (std::size_t i = 1; i < programs.size(); ++i) {
        const std::string pair = programs[0].name + "/" + programs[i].name;
        std::printf("  %s / %-14s start-up %.3f   peak memory %.3f\n", programs[0].name.c_str(),
                    programs[i].name.c_str(), ms[0] / ms[i], hwm[0] / hwm[i]);
        AddToSummary("startup:" + pair, ms[0] / ms[i]);
        AddToSummary("memory:" + pair, hwm[0] / hwm[i]);
    }
    return 0;
}

XImage *Grab(Display *dpy, Window w)
{
    XWindowAttributes a;
    XGetWindowAttributes(dpy, w, &a);
    return XGetImage(dpy, w, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
}

bool SameImage(XImage *a, XImage *b)
{
    if (!a || !b || a->width != b->width || a->height != b->height)
        return false;
    for (int y = 0; y < a->height; ++y)
        for (int x = 0; x < a->width; ++x)
            if (XGetPixel(a, x, y) != XGetPixel(b, x, y))
                return false;
    return true;
}

void PrintCost(const std::string &name, const char *state, const Usage &a, const Usage &b, double seconds)
{
    std::printf("  %-14s %-8s %9.0f ms %11.3f ms %8.3f %% %12.1f %10.1f %8d\n", name.c_str(), state,
                b.cpuTicksMs - a.cpuTicksMs, b.cpuExactMs - a.cpuExactMs,
                (b.cpuExactMs - a.cpuExactMs) / (seconds * 10.0), double(b.voluntary - a.voluntary) / seconds,
                double(b.involuntary - a.involuntary) / seconds, b.threads);
    AddToSummary("cpu:" + name + ":" + state, b.cpuExactMs - a.cpuExactMs);
    AddToSummary("wakeups:" + name + ":" + state, double(b.voluntary - a.voluntary) / seconds);
}

int Cost(Display *dpy, double seconds, const Program &p, std::optional<std::pair<int, int>> click)
{
    const auto interval = std::chrono::duration<double>(seconds);
    const Shown s = LaunchAndWaitForMap(dpy, p);
    WaitUntilQuiet(s.pid, std::chrono::milliseconds(500));

    const Usage idle0 = Sample(s.pid);
    std::this_thread::sleep_for(interval);
    const Usage idle1 = Sample(s.pid);
    PrintCost(p.name, "Idle", idle0, idle1, seconds);

    if (click) {
        XWindowAttributes a;
        XGetWindowAttributes(dpy, s.window, &a);
        int rootX = 0, rootY = 0;
        Window child;
        XTranslateCoordinates(dpy, s.window, DefaultRootWindow(dpy), click->first, a.height - click->second,
                              &rootX, &rootY, &child);
        XImage *before = Grab(dpy, s.window);
        const std::string xdotool = "xdotool mousemove " + std::to_string(rootX) + " " + std::to_string(rootY) +
                                    " click 1";
        if (std::system(xdotool.c_str()) != 0)
            Fail("could not click with: " + xdotool);
        // The click's own repaint is over well before the first tick, which
        // comes a second after it.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        XImage *after = Grab(dpy, s.window);
        const bool changed = !SameImage(before, after);
        if (before)
            XDestroyImage(before);
        if (after)
            XDestroyImage(after);

        const Usage play0 = Sample(s.pid);
        std::this_thread::sleep_for(interval);
        const Usage play1 = Sample(s.pid);
        PrintCost(p.name, "Playing", play0, play1, seconds);
        if (!changed)
            std::printf("  (the click at %d,%d left %s's window unchanged: no game was started)\n", rootX, rootY,
                        p.name.c_str());
    }
    Stop(s.pid);
    return 0;
}

int Usage_()
{
    std::fprintf(stderr, "usage: bench_startup startup RUNS WARMUPS DIR NAME=COMMAND...\n"
                         "       bench_startup cost SECONDS DIR NAME=COMMAND [X,Y]\n"
                         "       bench_startup cost-header SECONDS\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "cost-header") {
        std::printf("Idle and playing cost over %s s: processor time as utime+stime of /proc/PID/stat\n"
                    "(clock ticks) and as the threads' run time from /proc/PID/task/*/schedstat (ns);\n"
                    "wake-ups as voluntary context switches of all threads, per second\n\n",
                    args[1].c_str());
        std::printf("  %-14s %-8s %12s %14s %10s %12s %10s %8s\n", "program", "state", "cpu (ticks)",
                    "cpu (exact)", "load", "wake-ups/s", "preempt/s", "threads");
        return 0;
    }
    if (args.size() < 4)
        return Usage_();

    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy)
        Fail("cannot open the X display; is DISPLAY set?");

    if (args[0] == "startup" && args.size() >= 5) {
        const int runs = std::atoi(args[1].c_str());
        const int warmups = std::atoi(args[2].c_str());
        if (runs < 1 || warmups < 0)
            return Usage_();
        std::vector<Program> programs;
        for (std::size_t i = 4; i < args.size(); ++i)
            programs.push_back(ParseProgram(args[i], args[3]));
        return Startup(dpy, runs, warmups, programs);
    }
    if (args[0] == "cost" && (args.size() == 4 || args.size() == 5)) {
        const double seconds = std::atof(args[1].c_str());
        if (seconds <= 0)
            return Usage_();
        std::optional<std::pair<int, int>> click;
        if (args.size() == 5) {
            int x, y;
            if (std::sscanf(args[4].c_str(), "%d,%d", &x, &y) != 2)
                return Usage_();
            click = std::pair{x, y};
        }
        return Cost(dpy, seconds, ParseProgram(args[3], args[2]), click);
    }
    return Usage_();
}
