// Another copy of the game, played by calls in its own process, for the tests
// where two games share one best.dat or the player is another user. It starts
// up in the current folder and answers each command on standard input with
// one line, fields split by tabs:
//   win T      a game won after T seconds: "won", the Best label at SHUFFLE,
//              the two win messages and the failure message box ("" if none)
//   wins N S   wins one after another, at least N of them and on until the
//              next line ("stop"), at most 2000: game n, counted from 0,
//              takes 9000 - S - 3n seconds when n is even and three seconds
//              more than the game before when n is odd: "winning" as they
//              begin, then "wins", the saves that failed (each told in a
//              message box), the times best.dat was found holding a time
//              worse than one this copy had saved, the last best and the
//              number of wins
//   reset      Reset Best Time: "reset" and the failure message box
//   show       Show Best Time: "show" and its caption
// Where TORVIX_COPY_TRACE names a file, the copy also writes there each
// line it hears and each it answers, once the answer is flushed: when the
// test hears nothing from a copy, the file tells a command that never came
// from an answer that went astray on its way back.
#include "BestTime.h"
#include "FakeWindow.h"

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

namespace {

std::string LastFailure(const FakeWindow &window, std::size_t before)
{
    return window.saveFailures.size() > before ? window.saveFailures.back() : std::string();
}

// A game from SHUFFLE to a win after the given seconds; the label as it
// showed at SHUFFLE. The seconds tick by, or are set at once where thousands
// of ticks a game would only slow a race between copies.
std::string Win(FakeWindow &window, int seconds, bool tick = true)
{
    ScriptEasyShuffle();
    modMove::Shuffle();
    const std::string label = window.Caption(Ctl::lblBValue);
    for (int n = 0; tick && n < seconds; ++n)
        modMove::Tick();
    if (!tick)
        modMove::TimeValue = static_cast<std::int16_t>(seconds);
    window.Click(Bank::Left, 0);
    window.Click(Bank::Right, 1);
    return label;
}

std::ofstream trace;

void Heard(const std::string &line)
{
    trace << "heard\t" << line << std::endl;
}

// Answers one line on standard output.
void Answer(const std::string &line)
{
    std::cout << line << std::endl;
    trace << "said\t" << line << std::endl;
}

} // namespace

int main()
{
    // In the player's language, as the game's QApplication sets it: the
    // system's reason for a failed save is told in it.
    std::setlocale(LC_ALL, "");
    if (const char *path = std::getenv("TORVIX_COPY_TRACE"))
        trace.open(path, std::ios::app);
    FakeWindow window;
    modMove::Attach(&window);
    modMove::LoadBest();
    Answer("loaded\t" + std::to_string(modMove::BestValue));

    for (std::string command; std::getline(std::cin, command);) {
        Heard(command);
        std::istringstream words(command);
        std::string verb;
        words >> verb;
        const std::size_t failures = window.saveFailures.size();
        if (verb == "win") {
            int seconds = 0;
            words >> seconds;
            const std::string label = Win(window, seconds);
            if (window.winners.empty())
                return 1;
            Answer("won\t" + label + '\t' + window.winners.back().first + '\t' +
                   window.winners.back().second + '\t' + LastFailure(window, failures));
        } else if (verb == "wins") {
            int least = 0, seed = 0;
            words >> least >> seed;
            Answer("winning");
            // Every other win beats this copy's best, so the copies race to
            // lower the file all the time. A save that waited out its second
            // behind the others fails, is told, and leaves its best to the
            // next save: the slower game after each fast one is that next
            // save, which must write the fast one's time, not its own. Once
            // a save of this copy went through, best.dat must never again
            // hold a time worse than any this copy won up to it, as it would
            // where two saves interleave, or a failed save's best is dropped.
            // The wins go on in a thread of their own while this one waits
            // for the word to stop, so that a race lasts as long as the test
            // needs it, however slow the machine.
            std::atomic<bool> stop = false;
            int losses = 0, games = 0;
            std::int16_t won = BestTime::NoBest, saved = BestTime::NoBest;
            std::thread racing([&] {
                for (; games < 2000 && (games < least || !stop); ++games) {
                    losses += BestTime::Load() > saved;
                    const int seconds = games % 2 ? 9006 - seed - 3 * games : 9000 - seed - 3 * games;
                    const std::size_t told = window.saveFailures.size();
                    Win(window, seconds, false);
                    window.log.clear();
                    won = std::min(won, static_cast<std::int16_t>(seconds));
                    if (window.saveFailures.size() == told)
                        saved = won;
                }
                losses += BestTime::Load() > saved;
            });
            std::getline(std::cin, command);
            Heard(command);
            stop = true;
            racing.join();
            Answer("wins\t" + std::to_string(window.saveFailures.size() - failures) + '\t' +
                   std::to_string(losses) + '\t' + std::to_string(modMove::BestValue) + '\t' +
                   std::to_string(games));
        } else if (verb == "reset") {
            modMove::ResetBest();
            Answer("reset\t" + LastFailure(window, failures));
        } else if (verb == "show") {
            modMove::ShowBest();
            Answer("show\t" + window.bests.back());
        } else {
            Answer("unknown command\t" + command);
        }
    }
}
