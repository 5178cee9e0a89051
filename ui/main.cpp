// Starts Torvix: the main window loads the best time, then shows in Idle.
#include "HeldKeys.h"
#include "frmTorvix.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    IgnoreHeldKeys();
    frmTorvix window;
    // The arrow is the program's icon too; sharing the window's copy spares
    // reading the pictures twice at start-up.
    app.setWindowIcon(window.windowIcon());
    window.show();
    return app.exec();
}
