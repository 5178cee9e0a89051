// The page's entry points: each of the main window's events, handed to the
// game core as the desktop window hands them.
#include "WebWindow.h"
#include "modMove.h"

#include <emscripten/emscripten.h>

namespace {

WebWindow *Window = nullptr;

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void torvix_load()
{
    Window = new WebWindow;
    modMove::Attach(Window);
    modMove::SeedRandom();
    modMove::LoadBest();
}

EMSCRIPTEN_KEEPALIVE void torvix_shuffle()
{
    modMove::Shuffle();
}

// A move button: bank 0..3 is up, down, left, right.
EMSCRIPTEN_KEEPALIVE void torvix_move(int bank, int index)
{
    modMove::LineIndex = static_cast<std::int16_t>(index);
    switch (static_cast<modMove::Bank>(bank)) {
    case modMove::Bank::Up: modMove::MoveUp(); break;
    case modMove::Bank::Down: modMove::MoveDown(); break;
    case modMove::Bank::Left: modMove::MoveLeft(); break;
    case modMove::Bank::Right: modMove::MoveRight(); break;
    }
    Window->SaySpin(static_cast<modMove::Bank>(bank), index);
    modMove::PlayerSpinDone();
}

EMSCRIPTEN_KEEPALIVE void torvix_winner_closed()
{
    Window->WinnerClosed();
}

// Whether a move button's spin would bring the board back to its quadrants,
// and so win and save the time: only such a click waits for best.dat's lock.
EMSCRIPTEN_KEEPALIVE int torvix_move_wins(int bank, int index)
{
    for (int n = 0; n < 64; ++n) {
        const int from = modMove::SpunFrom(static_cast<modMove::Bank>(bank), index, n);
        if (modMove::Grid[from / 8][from % 8] != modMove::SolvedCode(n / 8, n % 8))
            return 0;
    }
    return 1;
}

EMSCRIPTEN_KEEPALIVE void torvix_tick()
{
    modMove::Tick();
}

EMSCRIPTEN_KEEPALIVE void torvix_give_up()
{
    modMove::GiveUp();
}

EMSCRIPTEN_KEEPALIVE void torvix_show_best()
{
    modMove::ShowBest();
}

EMSCRIPTEN_KEEPALIVE void torvix_reset_best()
{
    modMove::ResetBest();
}
}
