// Qt 6.4 does not tell the desktop's colour scheme: the game follows the
// palette it is given, light or dark.
#include "DesktopScheme.h"

bool DesktopSaysDark()
{
    return false;
}

void WhenDesktopSchemeChanges(QObject *, const std::function<void()> &) {}
