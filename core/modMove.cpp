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
    return BestUnsaved ? std::min(fileBest, BestValue) : fileBest;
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

void MoveLeft()
{
    auto &row = Grid[LineIndex];
    const int first = LineIndex * 8;
    SavedCode = row[0];
    SavedColour = Window->BlockColour(first);
    for (int i = 0; i <= 6; ++i) {
        row[i] = row[i + 1];
        CarryColour(first + i, first + i + 1);
    }
    row[7] = SavedCode;
    Window->SetBlockColour(first + 7, SavedColour);
}

void MoveRight()
{
    auto &row = Grid[LineIndex];
    const int first = LineIndex * 8;
    SavedCode = row[7];
    SavedColour = Window->BlockColour(first + 7);
    for (int i = 7; i >= 1; --i) {
        row[i] = row[i - 1];
        CarryColour(first + i, first + i - 1);
    }
    row[0] = SavedCode;
    Window->SetBlockColour(first, SavedColour);
}

void MoveUp()
{
    const int c = LineIndex;
    SavedCode = Grid[0][c];
    SavedColour = Window->BlockColour(LineIndex);
    for (int i = 0; i <= 6; ++i) {
        Grid[i][c] = Grid[i + 1][c];
        CarryColour(LineIndex + 8 * i, LineIndex + 8 * (i + 1));
    }
    Grid[7][c] = SavedCode;
    Window->SetBlockColour(LineIndex + 56, SavedColour);
}

void MoveDown()
{
    const int c = LineIndex;
    SavedCode = Grid[7][c];
    SavedColour = Window->BlockColour(LineIndex + 56);
    for (int i = 7; i >= 1; --i) {
        Grid[i][c] = Grid[i - 1][c];
        CarryColour(LineIndex + 8 * i, LineIndex + 8 * (i - 1));
    }
    Grid[0][c] = SavedCode;
    Window->SetBlockColour(LineIndex, SavedColour);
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
    // the solved layout still starts a game.
    static constexpr void (*Spins[])() = {MoveUp, MoveDown, MoveLeft, MoveRight};
    for (int n = 0; n < ShuffleSpins; ++n) {
        const double r1 = Draw();
        const double r2 = Draw();
        const int mode = std::min(static_cast<int>(r1 * 4), 3);
        LineIndex = static_cast<std::int16_t>(std::min(static_cast<int>(r2 * 8), 7));
        Spins[mode]();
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
    const BestTime::Saved saved = BestTime::SaveLower(KnownBest(TimeValue));
    const std::int16_t best = KnownBest(saved.held);
    std::string bestTime;
    if (TimeValue < best) {
        BestValue = TimeValue;
        bestTime = "You have achived the best time so far";
    } else {
        BestValue = best;
        bestTime = "The best time so far is " + Plain(BestValue) + "seconds";
    }
    BestUnsaved = saved.error != 0;
    Window->ShowWinner(complete, bestTime);
    ReportSaveFailure(saved.error);
    EnterIdle();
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
