// Ends the game with one line on standard error and exit status 1 when it
// has no display to show itself on, instead of Qt's abort and core dump,
// which tell a player over ssh nothing.
#pragma once

class DisplayCheck {
public:
    // Before the QApplication is made: ends the game here when no display is
    // named at all, and otherwise watches Qt open the one that is.
    DisplayCheck(int argc, char *argv[]);

    // Once the QApplication is made: what Qt said while it opened the
    // display goes out as it would have.
    void Opened();
};
