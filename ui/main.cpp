// Starts Torvix: the main window loads the best time, then shows in Idle.
#include "HeldKeys.h"
#include "frmTorvix.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool Set(const char *variable)
{
    const char *value = std::getenv(variable);
    return value && *value;
}

// Without a display Qt aborts with a core dump, which tells a player over
// ssh nothing. Qt's own -platform option still names any platform at all.
bool DisplayNamed(int argc, char *argv[])
{
    if (Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("QT_QPA_PLATFORM"))
        return true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    if (!DisplayNamed(argc, argv)) {
        std::fputs("torvix: no display to show the game on (neither DISPLAY nor WAYLAND_DISPLAY is set): "
                   "start it from a desktop session.\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    // The window class on X11 and the app_id on Wayland name the launcher,
    // io.github.torvix.torvix.desktop, so the dock groups the window with it.
    QApplication::setApplicationName(QStringLiteral("torvix"));
    QApplication::setDesktopFileName(QStringLiteral("io.github.torvix.torvix"));
    IgnoreHeldKeys();
    frmTorvix window;
    // The arrow is the program's icon too.
    app.setWindowIcon(window.windowIcon());
    window.show();
    return app.exec();
}
