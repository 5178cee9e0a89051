// Whether the desktop asks for a dark colour scheme, where the Qt the game
// is built with can tell: Qt 6.5 and later say so (from GNOME's portal,
// KDE's settings or Windows' dark mode); Qt 6.4 cannot, and the game then
// follows the palette alone.
#pragma once

#include <functional>

class QObject;

bool DesktopSaysDark();

// Calls changed, for as long as context lives, whenever the desktop's scheme
// changes.
void WhenDesktopSchemeChanges(QObject *context, const std::function<void()> &changed);
