// Asks a Wayland compositor what it offers, through libwayland.
#include "Compositor.h"

#include <wayland-client.h>

#include <cstring>

namespace {

void Global(void *offered, wl_registry *, uint32_t, const char *interface, uint32_t)
{
    if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0)
        *static_cast<bool *>(offered) = true;
}

void GlobalRemoved(void *, wl_registry *, uint32_t) {}

const wl_registry_listener Globals{Global, GlobalRemoved};

} // namespace

bool CompositorFramesWindows()
{
    // A connection of its own, which reads the compositor's list of globals
    // once and closes: Qt 6.4 does not hand out its own, and every client is
    // offered the same list. Qt connects the same way, by WAYLAND_DISPLAY;
    // where that fails too, the game draws its own bar, which works anywhere.
    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        return false;
    bool offered = false;
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &Globals, &offered);
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return answered && offered;
}
