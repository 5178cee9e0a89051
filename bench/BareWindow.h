// The barest Qt window of the game's shape, the yardstick of the start-up
// benchmark: a main window with a menu bar above a 272 × 345 client area.
#pragma once

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

// Builds the bare window's menu bar and client area in window, and gives the
// client area.
inline QWidget *BuildBareWindow(QMainWindow &window)
{
    window.setWindowTitle(QStringLiteral("Bare"));
    // One menu with one item, so the bar has text to lay out and draw, as
    // any real menu bar does.
    window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("E&xit"), qApp,
                                                                  &QApplication::quit);
    auto *client = new QWidget(&window);
    client->setFixedSize(272, 345);
    window.setCentralWidget(client);
    return client;
}
