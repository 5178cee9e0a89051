// What every C++ test of the game shares: modMove put back as a run starts,
// the spin a move button makes, and shuffles of scripted spins.
#pragma once

#include "modMove.h"

#include <array>
#include <deque>
#include <random>
#include <utility>
#include <vector>

using modMove::Bank;
using modMove::Opposite;

// A board of 64 cells, row by row, after one spin of the line, by the
// game's own rule.
template <typename Cell> std::array<Cell, 64> Spun(const std::array<Cell, 64> &before, Bank bank, int line)
{
    std::array<Cell, 64> after{};
    for (int n = 0; n < 64; ++n)
        after[n] = before[modMove::SpunFrom(bank, line, n)];
    return after;
}

// modMove as the game finds it at start-up, with window attached (or none)
// and the built-in random source: nothing one test leaves behind reaches the
// next.
inline void ResetModMove(GameWindow *window = nullptr)
{
    modMove::Grid = {};
    modMove::LineIndex = 0;
    modMove::SavedCode = 0;
    modMove::SavedColour = 0;
    modMove::Solved = false;
    modMove::TimeValue = 0;
    modMove::BestValue = 0;
    modMove::BestUnsaved = false;
    modMove::SetRandomSource({});
    modMove::Attach(window);
}

// Resets modMove when made and again when gone, so a window that outlives
// its test cannot be reached through it.
struct FreshModMove {
    explicit FreshModMove(GameWindow *window = nullptr) { ResetModMove(window); }
    ~FreshModMove() { ResetModMove(); }
    FreshModMove(const FreshModMove &) = delete;
    FreshModMove &operator=(const FreshModMove &) = delete;
};

// The spin a move button's handler makes, before its solved check.
inline void SpinLine(Bank bank, int line)
{
    modMove::LineIndex = static_cast<std::int16_t>(line);
    switch (bank) {
    case Bank::Up: modMove::MoveUp(); break;
    case Bank::Down: modMove::MoveDown(); break;
    case Bank::Left: modMove::MoveLeft(); break;
    case Bank::Right: modMove::MoveRight(); break;
    }
}

// The spin of each pair of draws from first on, read as the shuffle reads
// them: the bank first, then the line.
inline std::vector<std::pair<Bank, int>> ShuffledSpins(const std::vector<double> &draws,
                                                       std::size_t first = 0)
{
    std::vector<std::pair<Bank, int>> spins;
    for (std::size_t i = first; i + 1 < draws.size(); i += 2)
        spins.emplace_back(static_cast<Bank>(draws[i] * 4), static_cast<int>(draws[i + 1] * 8));
    return spins;
}

// A seeded generator in place of the clock-seeded one, which keeps every
// draw, so a test can tell which spins a shuffle made and how many shuffles
// there were. It draws for the game from its making, or from Use() again
// after another source.
struct RecordedRandom {
    std::mt19937 generator;
    std::vector<double> draws;

    explicit RecordedRandom(unsigned seed) : generator(seed) { Use(); }
    ~RecordedRandom() { modMove::SetRandomSource({}); }
    RecordedRandom(const RecordedRandom &) = delete;
    RecordedRandom &operator=(const RecordedRandom &) = delete;

    void Use()
    {
        modMove::SetRandomSource([this] {
            draws.push_back(std::uniform_real_distribution<double>(0.0, 1.0)(generator));
            return draws.back();
        });
    }
    int Shuffles() const { return static_cast<int>(draws.size() / 400); }
};

// The draws of scripted shuffles, two per spin, each turned into a value in
// [0, 1) that the shuffle reads back as the same bank and line. Once they run
// out every draw is 0.0: a spin up of column 0.
inline std::deque<double> ScriptedDraws;

// Scripts spins given as (bank, line), the bank as the shuffle numbers it.
inline void ScriptSpins(const std::vector<std::pair<int, int>> &spins)
{
    ScriptedDraws.clear();
    for (auto [bank, line] : spins) {
        ScriptedDraws.push_back((bank + 0.5) / 4);
        ScriptedDraws.push_back((line + 0.5) / 8);
    }
}

// Shuffles from here on draw from the script.
inline void UseScriptedDraws()
{
    ScriptedDraws.clear();
    modMove::SetRandomSource([] {
        if (ScriptedDraws.empty())
            return 0.0;
        const double draw = ScriptedDraws.front();
        ScriptedDraws.pop_front();
        return draw;
    });
}

// A shuffle that one player's move nearly undoes: row 0 seven places left
// and row 1 one place left, so btnMoveL(0) and then btnMoveR(1) win. Shuffles
// draw from it from here on.
inline void ScriptEasyShuffle()
{
    UseScriptedDraws();
    std::vector<std::pair<int, int>> spins;
    for (int n = 0; n < 200; ++n)
        spins.push_back({int(Bank::Left), n < 7 ? 0 : 1});
    ScriptSpins(spins);
}
