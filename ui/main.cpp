// Starts Torvix: the main window loads the best time, then shows in Idle.
#include "frmTorvix.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    frmTorvix window;
    // The arrow is the program's icon too.
    app.setWindowIcon(window.windowIcon());
    window.show();
    return app.exec();
}
