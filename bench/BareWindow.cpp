// The yardstick of the start-up benchmark: the bare window alone.
#include "BareWindow.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    BuildBareWindow(window);
    window.show();
    return app.exec();
}
