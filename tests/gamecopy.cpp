// Another copy of the game, played by calls in its own process, for the tests
// where two games share one best.dat or the player is another user. It starts
// up in the current folder and answers each command on standard input with
// one line, fields split by tabs:
//   win T      a game won after T seconds: "won", the Best label at SHUFFLE,
//              the two win messages and the failure message box ("" if none)
//   wins N S   wins one after another in 9000 - S - 3n seconds, at least N
//              of them and on until the next line ("stop"), at most 2000:
//              "winning" as they begin, then "wins", the failed saves, the
//              times best.dat went up between two of them, the last best and
//              the number of wins
//   reset      Reset Best Time: "reset" and the failure message box
//   show       Show Best Time: "show" and its caption
// Where TORVIX_COPY_TRACE names a file, the copy also writes there each
// line it hears and each it answers, once the answer is flushed: when the
// test hears nothing from a copy, the file tells a command that never came
// from an answer that went astray on its way back.
#include "BestTime.h"
#include "FakeWindow.h"

#include <atomic>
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
            // Each win beats this copy's last, so the copies race to lower
            // the file all the time; best.dat must never go up between two
            // of one copy's wins, as it would where two saves interleave.
            // The wins go on in a thread of their own while this one waits
            // for the word to stop, so that a race lasts as long as the test
            // needs it, however slow the machine.
            std::atomic<bool> stop = false;
            int rises = 0, games = 0;
            std::int16_t last = BestTime::NoBest;
            std::thread racing([&] {
                for (; games < 2000 && (games < least || !stop); ++games) {
                    rises += BestTime::Load() > last;
                    Win(window, 9000 - 3 * games - seed, false);
                    window.log.clear();
                    last = modMove::BestValue;
                }
            });
            std::getline(std::cin, command);
            Heard(command);
            stop = true;
            racing.join();
            Answer("wins\t" + std::to_string(window.saveFailures.size() - failures) + '\t' +
                   std::to_string(rises) + '\t' + std::to_string(last) + '\t' + std::to_string(games));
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
