// Starts Torvix: the main window loads the best time, then shows in Idle.
#include "DisplayCheck.h"
#include "HeldKeys.h"
#include "TitleBar.h"
#include "WindowKit.h"
#include "frmTorvix.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    DisplayCheck display(argc, argv);
    QApplication app(argc, argv);
    display.Opened();
    // The window class on X11 and the app_id on Wayland name the launcher,
    // io.github.torvix.torvix.desktop, so the dock groups the window with it.
    QApplication::setApplicationName(QStringLiteral("torvix"));
    QApplication::setDesktopFileName(QStringLiteral("io.github.torvix.torvix"));
    IgnoreHeldKeys();
    SteadyDefaultButtons();
    FollowDesktopScheme();
    DrawOwnTitleBars(OwnTitleBarsNeeded());
    frmTorvix window;
    // The arrow is the program's icon too.
    app.setWindowIcon(window.windowIcon());
    window.show();
    return app.exec();
}
