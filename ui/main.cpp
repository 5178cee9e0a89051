// Starts Torvix: the main window loads the best time, then shows in Idle.
#include "WindowKit.h"
#include "frmTorvix.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setWindowIcon(Picture(QStringLiteral("arrow")));
    frmTorvix window;
    window.show();
    return app.exec();
}
