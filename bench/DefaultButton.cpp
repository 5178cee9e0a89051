// The idle cost of a focused default button, in the barest window that shows
// it: the bare window with one QPushButton, auto-default and focused as
// SHUFFLE is when the game starts. Qt's Windows Vista style pulses such a
// button for as long as its window is active, repainting it some thirty
// times a second; "steady" applies the game's remedy, SteadyDefaultButtons.
//   bench_default_button [plain|focused|autodefault|both] [steady]
#include "BareWindow.h"
#include "WindowKit.h"

#include <QPushButton>

#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const char *kind = argc > 1 ? argv[1] : "both";
    const bool autoDefault = !std::strcmp(kind, "autodefault") || !std::strcmp(kind, "both");
    const bool focused = !std::strcmp(kind, "focused") || !std::strcmp(kind, "both");
    if (!autoDefault && !focused && std::strcmp(kind, "plain")) {
        std::fprintf(stderr, "usage: bench_default_button [plain|focused|autodefault|both] [steady]\n");
        return 2;
    }
    if (argc > 2 && !std::strcmp(argv[2], "steady"))
        SteadyDefaultButtons();

    QMainWindow window;
    auto *button = new QPushButton(QStringLiteral("SHUFFLE"), BuildBareWindow(window));
    button->setGeometry(96, 296, 81, 33);
    button->setAutoDefault(autoDefault);
    // Without focus, nothing else may take it.
    button->setFocusPolicy(focused ? Qt::StrongFocus : Qt::NoFocus);
    window.show();
    if (focused)
        button->setFocus();
    return app.exec();
}
