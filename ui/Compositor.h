// Asks the compositor the game is shown by what it offers: one file per
// kind of display system, chosen by CMake.
#pragma once

// Whether the Wayland compositor offers to frame windows itself, with a
// title bar of its own (the xdg-decoration protocol, which KDE Plasma and
// sway offer and GNOME and weston do not). False where there is no Wayland
// compositor to ask.
bool CompositorFramesWindows();
