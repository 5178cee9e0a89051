// The board, its spins and the flow of one game.
#include "modMove.h"

#include "BestTime.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <random>

namespace modMove {

namespace {

GameWindow *Window = nullptr;

std::mt19937 Generator;
double BuiltInDraw()
{
    return std::uniform_real_distribution<double>(0.0, 1.0)(Generator);
}
std::function<double()> Draw = BuiltInDraw;

constexpr int ShuffleSpins = 200;

constexpr Ctl MoveBanks[] = {Ctl::btnMoveU, Ctl::btnMoveD, Ctl::btnMoveL, Ctl::btnMoveR};
constexpr Ctl TimeLabels[] = {Ctl::lblTime, Ctl::lblTvalue, Ctl::lblBest, Ctl::lblBValue};

void SetMoveButtonsEnabled(bool on)
{
    for (int i = 0; i < 8; ++i)
        for (Ctl bank : MoveBanks)
            Window->EnableControl({bank, i}, on);
}

// The best as this copy knows it: best.dat's time, lowered by a best this
// copy could not save. Once a save works, the file alone decides again, so a
// Reset from another copy counts here from the next read of the file.
std::int16_t KnownBest(std::int16_t fileBest)
{
    return BestUnsaved ? BestTime::Better(fileBest, BestValue) : fileBest;
}

void ReportSaveFailure(int error)
{
    if (error != 0)
        Window->ShowSaveFailed("Torvix " + BestTime::SaveFailure(error) + ".");
}

// Block n takes block from's colour.
void CarryColour(int n, int from)
{
    Window->SetBlockColour(n, Window->BlockColour(from));
}

} // namespace

std::int16_t SolvedCode(int row, int col)
{
    return static_cast<std::int16_t>((row < 4 ? 0 : 2) + (col < 4 ? 0 : 1));
}

Colour SolvedColour(int row, int col)
{
    return CodeColour[SolvedCode(row, col)];
}

void Attach(GameWindow *window)
{
    Window = window;
}

void SeedRandom()
{
    Generator.seed(
        static_cast<std::mt19937::result_type>(std::chrono::system_clock::now().time_since_epoch().count()));
}

void SetRandomSource(std::function<double()> draw)
{
    Draw = draw ? std::move(draw) : BuiltInDraw;
}

namespace {

std::int16_t &Cell(int n)
{
    return Grid[n / 8][n % 8];
}

// A spin: every block of the line takes the code and colour of the next one
// along it, the last those of the first, kept in SavedCode and SavedColour
// while the others move.
void Spin(Bank bank)
{
    const std::array<int, 8> order = SpinOrder(bank, LineIndex);
    SavedCode = Cell(order[0]);
    SavedColour = Window->BlockColour(order[0]);
    for (int i = 0; i <= 6; ++i) {
        Cell(order[i]) = Cell(order[i + 1]);
        CarryColour(order[i], order[i + 1]);
    }
    Cell(order[7]) = SavedCode;
    Window->SetBlockColour(order[7], SavedColour);
}

} // namespace

Bank Opposite(Bank bank)
{
    switch (bank) {
    case Bank::Up: return Bank::Down;
    case Bank::Down: return Bank::Up;
    case Bank::Left: return Bank::Right;
    case Bank::Right: break;
    }
    return Bank::Left;
}

std::array<int, 8> SpinOrder(Bank bank, int line)
{
    // Left and up run from the start of the line, right and down from its end.
    std::array<int, 8> order{};
    for (int i = 0; i < 8; ++i) {
        switch (bank) {
        case Bank::Left: order[i] = line * 8 + i; break;
        case Bank::Right: order[i] = line * 8 + 7 - i; break;
        case Bank::Up: order[i] = line + 8 * i; break;
        case Bank::Down: order[i] = line + 8 * (7 - i); break;
        }
    }
    return order;
}

int SpunFrom(Bank bank, int line, int n)
{
    const std::array<int, 8> order = SpinOrder(bank, line);
    for (int i = 0; i < 8; ++i)
        if (order[i] == n)
            return order[(i + 1) % 8];
    return n;
}

void MoveLeft()
{
    Spin(Bank::Left);
}

void MoveRight()
{
    Spin(Bank::Right);
}

void MoveUp()
{
    Spin(Bank::Up);
}

void MoveDown()
{
    Spin(Bank::Down);
}

void CheckBlocks()
{
    Solved = true;
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
            if (Grid[row][col] != SolvedCode(row, col))
                Solved = false;
}

void Shuffle()
{
    // The blocks already show the solved layout whenever no game runs, so
    // only the codes need resetting.
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
            Grid[row][col] = SolvedCode(row, col);

    Window->ShowControl({Ctl::btnShuffle}, false);
    Window->EnableControl({Ctl::mnuBestReset}, false);

    // Scrambling by legal spins keeps every board reachable back to solved.
    // No solved check runs here, so a shuffle that passes through or ends on
    // the solved layout still starts a game. The bank is drawn first.
    for (int n = 0; n < ShuffleSpins; ++n) {
        const double r1 = Draw();
        const double r2 = Draw();
        const auto mode = static_cast<Bank>(std::min(static_cast<int>(r1 * 4), 3));
        LineIndex = static_cast<std::int16_t>(std::min(static_cast<int>(r2 * 8), 7));
        Spin(mode);
    }

    SetMoveButtonsEnabled(true);

    // Another copy of the game may have changed best.dat since start-up.
    LoadBest();
    Window->SetCaption({Ctl::lblBValue}, Plain(BestValue));
    for (Ctl label : TimeLabels)
        Window->ShowControl({label}, true);

    TimeValue = 0;
    Window->SetCaption({Ctl::lblTvalue}, "0");

    Window->EnableControl({Ctl::mnuGameGive}, true);
    Window->SetTimerRunning(true);
}

void PlayerSpinDone()
{
    CheckBlocks();
    if (Solved)
        GameWon();
}

void Tick()
{
    // The counter is 16-bit: it stops at its top rather than wrapping to a
    // negative time that would pass for a new best.
    if (TimeValue < std::numeric_limits<std::int16_t>::max())
        ++TimeValue;
    Window->SetCaption({Ctl::lblTvalue}, Plain(TimeValue));
}

void GameWon()
{
    Window->SetTimerRunning(false);
    const std::string complete = "You completed Torvix in " + Plain(TimeValue) + " seconds.";
    // The time is compared with best.dat's as it stands now, inside the save's
    // lock, so a better time that another copy saved meanwhile is kept. A
    // best this copy could not save before is offered along with the time.
    const BestTime::Saved saved = BestTime::Save(KnownBest(TimeValue), BestTime::Keep::BetterTime);
    const std::int16_t best = KnownBest(saved.held);
    std::string bestTime;
    if (BestTime::Beats(TimeValue, best)) {
        BestValue = TimeValue;
        bestTime = "You have achived the best time so far";
    } else {
        BestValue = best;
        bestTime = "The best time so far is " + Plain(BestValue) + "seconds";
    }
    BestUnsaved = saved.error != 0;
    Window->ShowWinner(complete, bestTime, [error = saved.error] {
        ReportSaveFailure(error);
        EnterIdle();
    });
}

void EnterIdle()
{
    for (Ctl label : TimeLabels)
        Window->ShowControl({label}, false);
    Window->ShowControl({Ctl::btnShuffle}, true);
    Window->EnableControl({Ctl::mnuGameGive}, false);
    Window->EnableControl({Ctl::mnuBestReset}, true);
    SetMoveButtonsEnabled(false);
}

void GiveUp()
{
    Window->SetTimerRunning(false);
    EnterIdle();
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
            Window->SetBlockColour(row * 8 + col, SolvedColour(row, col));
}

void LoadBest()
{
    BestValue = KnownBest(BestTime::Load());
}

void ResetBest()
{
    // A Reset drops a best that could not be saved too: if this save fails,
    // best.dat's time stands, as the message tells.
    BestValue = BestTime::NoBest;
    BestUnsaved = false;
    const int error = BestTime::Save(BestValue).error;
    Window->SetCaption({Ctl::lblBValue}, "9999");
    ReportSaveFailure(error);
}

void ShowBest()
{
    LoadBest();
    Window->ShowBest(BestTime::PrintForm(BestValue) + " seconds");
}

std::string Plain(int value)
{
    return std::to_string(value);
}

} // namespace modMove
