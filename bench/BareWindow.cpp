// The yardstick of the start-up benchmark: the barest Qt window of the game's
// shape, a main window with a menu bar above a 272 × 345 client area.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare"));
    // One menu with one item, so the bar has text to lay out and draw, as
    // any real menu bar does.
    window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"), &app,
                                                                  &QApplication::quit);
    auto *client = new QWidget(&window);
    client->setFixedSize(272, 345);
    window.setCentralWidget(client);
    window.show();
    return app.exec();
}
