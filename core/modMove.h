// The board, its spins and the flow of one game, as module state and
// parameterless procedures that the main window's handlers call.
#pragma once

#include "GameWindow.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace modMove {

// Module state, alive for the whole run.
// The colour code of every cell, as Grid[row][col].
inline std::array<std::array<std::int16_t, 8>, 8> Grid{};
inline std::int16_t LineIndex = 0; // the row or column the next spin acts on
inline std::int16_t SavedCode = 0; // the code carried over the wrap
inline Colour SavedColour = 0;     // the colour carried over the wrap
inline bool Solved = false;        // what CheckBlocks found
inline std::int16_t TimeValue = 0; // seconds since the shuffle
inline std::int16_t BestValue = 0; // the best time; 9999 for none
// The last save failed, so BestValue may be a best that best.dat lacks.
inline bool BestUnsaved = false;

// The colours of the four codes, and their names: red, blue, green, yellow.
inline constexpr std::array<Colour, 4> CodeColour{0x000000FF, 0x00FF0000, 0x0000FF00, 0x0000FFFF};
inline constexpr std::array<const char *, 4> CodeColourName{"red", "blue", "green", "yellow"};

// The solved layout: four quadrants split at 4 in both directions.
std::int16_t SolvedCode(int row, int col);
Colour SolvedColour(int row, int col);

// The four banks of move buttons, in the order the shuffle numbers its spins.
enum class Bank { Up, Down, Left, Right };
Bank Opposite(Bank bank);

// The eight blocks of a line, row * 8 + col, in the order a spin of the bank
// carries them: each takes the code and colour of the next, and the last
// those of the first, carried over the wrap.
std::array<int, 8> SpinOrder(Bank bank, int line);

// The block whose code and colour a spin of the line brings to block n: n
// itself off the line.
int SpunFrom(Bank bank, int line, int n);

// The window the game drives. It must outlive every call below.
void Attach(GameWindow *window);

// The random source, uniform over [0, 1). SeedRandom seeds the built-in one
// from the clock; a test may hand in its own draws instead, and an empty
// source puts the built-in one back.
void SeedRandom();
void SetRandomSource(std::function<double()> draw);

// The spins of line LineIndex, carrying codes and block colours together.
void MoveLeft();
void MoveRight();
void MoveUp();
void MoveDown();
void CheckBlocks();

// The game flow.
void Shuffle();        // scramble the board and start a game
void PlayerSpinDone(); // after a player's spin: the solved check, and the win
void Tick();           // one second of the game
void GiveUp();
void GameWon();
void EnterIdle();

// The best time.
void LoadBest();  // at start-up, SHUFFLE and Show Best Time
void ResetBest(); // "&Reset Best Time"
void ShowBest();  // "&Show Best Time"

// A number as the main window and the win messages show it, plain: its
// digits and a minus sign, with no blank ("120", "-5"). Show Best Time and
// best.dat write the print form, with a blank for the sign
// (BestTime::PrintForm).
std::string Plain(int value);

} // namespace modMove
