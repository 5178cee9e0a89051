// Gives a wlroots compositor that runs with no input devices one virtual
// pointer and keeps it until the compositor goes away or this is stopped.
//
// A seat offers its clients a pointer only while it has a pointer device, so
// without one the game would never be sent the clicks that sway's own
// commands (swaymsg seat - cursor set/press/release) make. Debian has no
// tool that keeps such a device open (wlrctl, missing from Debian 12, makes
// one per command and closes it again), hence this.
#include <wayland-client.h>

#include <cstdio>
#include <cstring>

namespace {

// The one request of wlroots' virtual-pointer protocol this makes, declared
// as wayland-scanner would declare it from the protocol's XML: version 1 of
// the manager, whose request 0 makes a pointer on a seat (none: the
// compositor's default seat). The pointer itself is never sent a request.
const wl_interface VirtualPointer{"zwlr_virtual_pointer_v1", 1, 0, nullptr, 0, nullptr};
const wl_interface *CreateTypes[]{&wl_seat_interface, &VirtualPointer};
const wl_message ManagerRequests[]{{"create_virtual_pointer", "?on", CreateTypes}};
const wl_interface Manager{"zwlr_virtual_pointer_manager_v1", 1, 1, ManagerRequests, 0, nullptr};

void Global(void *found, wl_registry *registry, uint32_t name, const char *interface, uint32_t)
{
    if (std::strcmp(interface, Manager.name) == 0)
        *static_cast<wl_proxy **>(found) =
            static_cast<wl_proxy *>(wl_registry_bind(registry, name, &Manager, 1));
}

void GlobalRemoved(void *, wl_registry *, uint32_t) {}

const wl_registry_listener Globals{Global, GlobalRemoved};

} // namespace

int main()
{
    wl_display *display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "virtual_pointer: no Wayland compositor to connect to\n");
        return 1;
    }
    wl_proxy *manager = nullptr;
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &Globals, &manager);
    wl_display_roundtrip(display);
    if (!manager) {
        std::fprintf(stderr, "virtual_pointer: the compositor offers no %s\n", Manager.name);
        return 1;
    }
    wl_proxy_marshal_constructor(manager, 0, &VirtualPointer, nullptr, nullptr);
    // Once the compositor has answered, the device is on its seat.
    if (wl_display_roundtrip(display) < 0) {
        std::fprintf(stderr, "virtual_pointer: the compositor refused the pointer\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    while (wl_display_dispatch(display) >= 0) {
    }
    return 0;
}
