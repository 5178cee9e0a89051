// The board as the game's core sees it, for the shell and Python tests, so
// that they hold the game to its own rules instead of writing them again.
// A board is 64 colour codes (0 red, 1 blue, 2 green, 3 yellow) row by row.
//   torvix_board colours      the four codes' colours, "R,G,B" a line
//   torvix_board names        the four codes' colour names, a line each
//   torvix_board solved       the solved board
//   torvix_board spin B L     the board read from standard input after a
//                             spin of bank B (U, D, L, R) and line L
//   torvix_board solve        move-button clicks that bring the board read
//                             from standard input back to its quadrants, one
//                             a line: the bank and the button's index
#include "modMove.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

using modMove::Bank;
using modMove::Opposite;
using modMove::SpunFrom;

using Perm = std::array<int, 64>; // after a move, cell i holds what was in cell p[i]
struct Move {
    Bank bank;
    int line;
};

int Target(int n)
{
    return modMove::SolvedCode(n / 8, n % 8);
}

Perm Identity()
{
    Perm p;
    for (int i = 0; i < 64; ++i)
        p[i] = i;
    return p;
}

Perm Of(Move m)
{
    Perm p;
    for (int i = 0; i < 64; ++i)
        p[i] = SpunFrom(m.bank, m.line, i);
    return p;
}

// a then b; and so a board after the spins of p is Then(board, p).
Perm Then(const Perm &a, const Perm &b)
{
    Perm p;
    for (int i = 0; i < 64; ++i)
        p[i] = a[b[i]];
    return p;
}

Move Inverse(Move m)
{
    return {Opposite(m.bank), m.line};
}

Perm OfAll(const std::vector<Move> &moves)
{
    Perm p = Identity();
    for (Move m : moves)
        p = Then(p, Of(m));
    return p;
}

// A short sequence that cycles three cells and leaves the other 61 alone:
// afterwards cells[k] holds what was in from[k].
struct Macro {
    std::vector<Move> moves;
    std::array<int, 3> cells, from;
};

std::vector<Macro> ThreeCycles()
{
    std::vector<Move> all;
    for (Bank bank : {Bank::Up, Bank::Down, Bank::Left, Bank::Right})
        for (int line = 0; line < 8; ++line)
            all.push_back({bank, line});

    // Commutators of a row spin and a column spin, each conjugated by up to
    // two spins so that its three cells can sit anywhere.
    std::vector<std::vector<Move>> cores;
    for (Move a : all)
        for (Move b : all) {
            const bool aRow = a.bank == Bank::Left || a.bank == Bank::Right;
            const bool bRow = b.bank == Bank::Left || b.bank == Bank::Right;
            if (aRow != bRow)
                cores.push_back({a, b, Inverse(a), Inverse(b)});
        }
    std::vector<std::vector<Move>> setups{{}};
    for (Move a : all)
        setups.push_back({a});
    for (Move a : all)
        for (Move b : all)
            if (b.bank != Inverse(a).bank || b.line != a.line)
                setups.push_back({a, b});
    // Conjugating a cycle by a setup moves its cells where the setup takes
    // them: with setup S, the cycle's cell c and source f become S[c] and
    // S[f]. So each core's cycle is found once, and each setup only maps
    // three cells, instead of composing all 64 for every pair (which took
    // seconds a solve, and many more in the sanitizer build).
    struct Cycle {
        std::array<int, 3> cells, from;
    };
    std::vector<Cycle> cycles;
    std::vector<std::size_t> cycleCores;
    for (std::size_t c = 0; c < cores.size(); ++c) {
        const Perm p = OfAll(cores[c]);
        Cycle cycle;
        int n = 0;
        for (int i = 0; i < 64 && n <= 3; ++i)
            if (p[i] != i) {
                if (n < 3) {
                    cycle.cells[n] = i;
                    cycle.from[n] = p[i];
                }
                ++n;
            }
        if (n == 3) {
            cycles.push_back(cycle);
            cycleCores.push_back(c);
        }
    }

    std::set<std::uint64_t> seen;
    std::vector<Macro> macros;
    for (const auto &setup : setups) {
        const Perm s = OfAll(setup);
        for (std::size_t k = 0; k < cycles.size(); ++k) {
            // The cells in ascending order, each with its source.
            std::array<std::pair<int, int>, 3> moved;
            for (int j = 0; j < 3; ++j)
                moved[j] = {s[cycles[k].cells[j]], s[cycles[k].from[j]]};
            std::sort(moved.begin(), moved.end());
            Macro m;
            std::uint64_t key = 0;
            for (int j = 0; j < 3; ++j) {
                m.cells[j] = moved[j].first;
                m.from[j] = moved[j].second;
                key = key << 12 | std::uint64_t(m.cells[j]) << 6 | std::uint64_t(m.from[j]);
            }
            if (!seen.insert(key).second)
                continue;
            const auto &core = cores[cycleCores[k]];
            m.moves = setup;
            m.moves.insert(m.moves.end(), core.begin(), core.end());
            for (auto it = setup.rbegin(); it != setup.rend(); ++it)
                m.moves.push_back(Inverse(*it));
            macros.push_back(std::move(m));
        }
    }
    return macros;
}

} // namespace

bool ReadBoard(std::array<int, 64> &board)
{
    for (int &code : board)
        if (!(std::cin >> code) || code < 0 || code > 3) {
            std::cerr << "torvix_board: expected 64 colour codes 0..3\n";
            return false;
        }
    return true;
}

void PrintBoard(const std::array<int, 64> &board)
{
    for (int n = 0; n < 64; ++n)
        std::printf("%d%c", board[n], n < 63 ? ' ' : '\n');
}

namespace {

using Board = std::array<int, 64>;

// A block scores a point for lying in its quadrant's rows and another for
// lying in its quadrant's columns (a colour's code is 2 for the lower rows
// plus 1 for the right-hand columns). A row spin can mend only the one, a
// column spin the other, so this guides a search of spins far better than
// whole blocks home do. A solved board scores AllHalves.
int HalvesHome(int code, int n)
{
    return (code / 2 == Target(n) / 2) + (code % 2 == Target(n) % 2);
}
constexpr int AllHalves = 128;

int HalvesHome(const Board &board)
{
    int home = 0;
    for (int n = 0; n < 64; ++n)
        home += HalvesHome(board[n], n);
    return home;
}

// The clicks so far and the board they make.
struct Solution {
    Board board;
    std::vector<Move> clicks;

    void Apply(const Macro &m)
    {
        const Board before = board;
        for (int k = 0; k < 3; ++k)
            board[m.cells[k]] = before[m.from[k]];
        clicks.insert(clicks.end(), m.moves.begin(), m.moves.end());
    }
};

// Searches spins breadth first, keeping at each depth only the Width boards
// that score best, each board once. A click moves eight blocks, so this
// solves a shuffled board in about ninety clicks, in a tenth of a second,
// where fixing it three blocks at a time took 300: a window test plays
// games click by click, and the sanitizer build's game repaints slowly. If
// it finds no solved board within MaxClicks, the solution goes on from the
// best it saw.
void SearchSpins(Solution &s)
{
    constexpr std::size_t Width = 300;
    constexpr int MaxClicks = 120;
    struct Spin {
        Move move;
        Perm p;
        std::vector<int> cells; // the eight it moves
    };
    std::vector<Spin> spins;
    for (Bank bank : {Bank::Up, Bank::Down, Bank::Left, Bank::Right})
        for (int line = 0; line < 8; ++line) {
            Spin spin{{bank, line}, Of({bank, line}), {}};
            for (int n = 0; n < 64; ++n)
                if (spin.p[n] != n)
                    spin.cells.push_back(n);
            spins.push_back(std::move(spin));
        }
    // A board is 64 two-bit codes: 128 bits say it whole.
    using Key = std::pair<std::uint64_t, std::uint64_t>;
    struct KeyHash {
        std::size_t operator()(const Key &k) const
        {
            return std::size_t(k.first * 0x9E3779B97F4A7C15u ^ k.second);
        }
    };
    const auto key = [](const Board &board) {
        Key k{0, 0};
        for (int n = 0; n < 32; ++n) {
            k.first = k.first << 2 | std::uint64_t(board[n]);
            k.second = k.second << 2 | std::uint64_t(board[n + 32]);
        }
        return k;
    };

    struct Node {
        Board board;
        int home;
        int parent; // its index at the depth before
        int spin;
    };
    struct Child {
        int home, parent, spin;
    };
    std::vector<std::vector<Node>> depths{{{s.board, HalvesHome(s.board), -1, -1}}};
    std::unordered_set<Key, KeyHash> seen{key(s.board)};
    std::size_t best = 0; // the depth of the best board, first at its depth
    std::vector<Child> children;
    while (depths[best][0].home < AllHalves && int(depths.size()) <= MaxClicks) {
        const std::vector<Node> &last = depths.back();
        children.clear();
        for (std::size_t i = 0; i < last.size(); ++i)
            for (std::size_t m = 0; m < spins.size(); ++m) {
                // Only the eight blocks it moves change the score.
                int home = last[i].home;
                for (int n : spins[m].cells)
                    home += HalvesHome(last[i].board[spins[m].p[n]], n) - HalvesHome(last[i].board[n], n);
                children.push_back({home, int(i), int(m)});
            }
        std::stable_sort(children.begin(), children.end(),
                         [](const Child &a, const Child &b) { return a.home > b.home; });
        std::vector<Node> next;
        for (const Child &c : children) {
            if (next.size() == Width)
                break;
            const Board board = Then(last[c.parent].board, spins[c.spin].p);
            if (seen.insert(key(board)).second)
                next.push_back({board, c.home, c.parent, c.spin});
        }
        if (next.empty())
            break;
        depths.push_back(std::move(next));
        if (depths.back()[0].home > depths[best][0].home)
            best = depths.size() - 1;
    }
    std::vector<Move> path;
    for (std::size_t d = best, i = 0; d > 0; i = std::size_t(depths[d][i].parent), --d)
        path.push_back(spins[std::size_t(depths[d][i].spin)].move);
    s.board = depths[best][0].board;
    s.clicks.insert(s.clicks.end(), path.rbegin(), path.rend());
}

// Fixes the red quadrant, then blue, then green, cell by cell, three blocks
// at a time; the yellow one is then right by itself. A fixed cell is never
// left wrong. Slow, but it finishes any board the search left unsolved.
bool CellByCell(Solution &s)
{
    const std::vector<Macro> macros = ThreeCycles();
    Board &board = s.board;
    std::vector<int> order;
    for (int colour = 0; colour < 3; ++colour)
        for (int n = 0; n < 64; ++n)
            if (Target(n) == colour)
                order.push_back(n);
    std::array<bool, 64> fixed{};
    for (int t : order) {
        const int want = Target(t);
        if (board[t] != want) {
            // One cycle that brings the colour in and leaves every fixed cell
            // it touches right.
            const Macro *direct = nullptr;
            for (const Macro &m : macros) {
                bool ok = std::find(m.cells.begin(), m.cells.end(), t) != m.cells.end();
                for (int k = 0; k < 3 && ok; ++k)
                    if ((fixed[m.cells[k]] || m.cells[k] == t) && board[m.from[k]] != Target(m.cells[k]))
                        ok = false;
                if (ok) {
                    direct = &m;
                    break;
                }
            }
            if (direct) {
                s.Apply(*direct);
            } else {
                // Otherwise walk a block of the colour to t through cycles of
                // loose cells only.
                std::array<const Macro *, 64> via{};
                std::array<int, 64> prev;
                prev.fill(-1);
                std::vector<int> queue;
                for (int n = 0; n < 64; ++n)
                    if (!fixed[n] && n != t && board[n] == want) {
                        prev[n] = n;
                        queue.push_back(n);
                    }
                for (std::size_t q = 0; q < queue.size() && prev[t] < 0; ++q) {
                    const int at = queue[q];
                    for (const Macro &m : macros) {
                        if (fixed[m.cells[0]] || fixed[m.cells[1]] || fixed[m.cells[2]])
                            continue;
                        for (int k = 0; k < 3; ++k)
                            if (m.from[k] == at && prev[m.cells[k]] < 0) {
                                prev[m.cells[k]] = at;
                                via[m.cells[k]] = &m;
                                queue.push_back(m.cells[k]);
                            }
                    }
                }
                if (prev[t] < 0) {
                    std::cerr << "torvix_board: stuck at cell " << t << "\n";
                    return false;
                }
                std::vector<const Macro *> path;
                for (int at = t; prev[at] != at; at = prev[at])
                    path.push_back(via[at]);
                for (auto it = path.rbegin(); it != path.rend(); ++it)
                    s.Apply(**it);
            }
        }
        fixed[t] = true;
    }
    return true;
}

} // namespace

int Solve()
{
    Board board;
    if (!ReadBoard(board))
        return 2;
    std::array<int, 4> count{};
    for (int code : board)
        ++count[static_cast<std::size_t>(code)];
    if (count != std::array<int, 4>{16, 16, 16, 16}) {
        std::cerr << "torvix_board: a board holds 16 blocks of each colour\n";
        return 2;
    }

    Solution s{board, {}};
    SearchSpins(s);
    if (HalvesHome(s.board) < AllHalves && !CellByCell(s))
        return 1;
    // The game ends at the first click that solves the board, so stop there.
    Board now = board;
    for (Move m : s.clicks) {
        std::printf("%c %d\n", "UDLR"[static_cast<int>(m.bank)], m.line);
        now = Then(now, Of(m));
        if (HalvesHome(now) == AllHalves)
            break;
    }
    return 0;
}

int main(int argc, char *argv[])
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "colours" && argc == 2) {
        for (Colour colour : modMove::CodeColour)
            std::printf("%u,%u,%u\n", colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
        return 0;
    }
    if (command == "names" && argc == 2) {
        for (const char *name : modMove::CodeColourName)
            std::printf("%s\n", name);
        return 0;
    }
    if (command == "solved" && argc == 2) {
        std::array<int, 64> board;
        for (int n = 0; n < 64; ++n)
            board[n] = Target(n);
        PrintBoard(board);
        return 0;
    }
    if (command == "spin" && argc == 4) {
        const std::string banks = "UDLR";
        const auto bank = banks.find(argv[2]);
        const int line = std::atoi(argv[3]);
        std::array<int, 64> board;
        if (std::strlen(argv[2]) != 1 || bank == std::string::npos || line < 0 || line > 7 ||
            !ReadBoard(board))
            return 2;
        std::array<int, 64> after;
        for (int n = 0; n < 64; ++n)
            after[n] = board[SpunFrom(Bank(bank), line, n)];
        PrintBoard(after);
        return 0;
    }
    if (command == "solve" && argc == 2)
        return Solve();
    std::cerr << "usage: torvix_board colours | names | solved | spin U|D|L|R LINE | solve\n";
    return 2;
}
