// The board after one spin, worked out on its 64 cells apart from the game,
// so the tests and the end-to-end solver hold the game's spins to one rule.
#pragma once

#include <array>

// The four banks of move buttons, in the order the shuffle numbers its spins.
enum class Bank { Up, Down, Left, Right };

inline Bank Opposite(Bank bank)
{
    switch (bank) {
    case Bank::Up: return Bank::Down;
    case Bank::Down: return Bank::Up;
    case Bank::Left: return Bank::Right;
    case Bank::Right: break;
    }
    return Bank::Left;
}

// After a spin of the line, block n (row * 8 + col) holds what block
// SpunFrom(bank, line, n) held before: left and up take from the next cell,
// right and down from the one before, wrapping round at the ends.
inline int SpunFrom(Bank bank, int line, int n)
{
    const int row = n / 8, col = n % 8;
    switch (bank) {
    case Bank::Up: return col == line ? (row + 1) % 8 * 8 + col : n;
    case Bank::Down: return col == line ? (row + 7) % 8 * 8 + col : n;
    case Bank::Left: return row == line ? row * 8 + (col + 1) % 8 : n;
    case Bank::Right: break;
    }
    return row == line ? row * 8 + (col + 7) % 8 : n;
}

// A board of 64 cells, row by row, after one spin of the line.
template <typename Cell> std::array<Cell, 64> Spun(const std::array<Cell, 64> &before, Bank bank, int line)
{
    std::array<Cell, 64> after{};
    for (int n = 0; n < 64; ++n)
        after[n] = before[SpunFrom(bank, line, n)];
    return after;
}
