// Where the game is never a Wayland client: there is no compositor to ask.
#include "Compositor.h"

bool CompositorFramesWindows()
{
    return false;
}
