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
    modMove::PlayerSpinDone();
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
