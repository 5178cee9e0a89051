// The unit tests' checks of the game through its stand-in window: the
// controls of each state, the board in step with its codes, and a click that
// must land on an enabled button.
#pragma once

#include "FakeWindow.h"

#include <QTest>

#include <memory>

class TestWindow : public FakeWindow {
public:
    // The controls of the Idle or the Playing state, and the timer.
    void VerifyState(bool playing) const
    {
        VerifyLayout(playing);
        QCOMPARE(timerRunning, playing);
    }
    // The controls of the Idle or the Playing state, whatever the timer does.
    void VerifyLayout(bool playing) const
    {
        QCOMPARE(Visible(Ctl::btnShuffle), !playing);
        for (Ctl c : {Ctl::lblTime, Ctl::lblTvalue, Ctl::lblBest, Ctl::lblBValue})
            QCOMPARE(Visible(c), playing);
        for (Ctl bank : {Ctl::btnMoveU, Ctl::btnMoveD, Ctl::btnMoveL, Ctl::btnMoveR})
            for (int i = 0; i < 8; ++i)
                QCOMPARE(Enabled(bank, i), playing);
        QCOMPARE(Enabled(Ctl::mnuGameGive), playing);
        QCOMPARE(Enabled(Ctl::mnuBestReset), !playing);
    }

    // Every block shows the colour of its cell's code, and each colour
    // covers 16 cells.
    void VerifyInStep() const
    {
        int count[4] = {};
        for (int n = 0; n < 64; ++n) {
            const int code = modMove::Grid[n / 8][n % 8];
            QVERIFY(code >= 0 && code < 4);
            ++count[code];
            QCOMPARE(blocks[n], modMove::CodeColour[code]);
        }
        for (int c : count)
            QCOMPARE(c, 16);
    }

    // A player's click on a move button, which must be enabled.
    void Click(Bank bank, int line) { QVERIFY(FakeWindow::Click(bank, line)); }
};

// A fresh stand-in window in place of the last one, attached to modMove as
// it stands at start-up: what each unit test does before each test function.
inline void InstallFresh(std::unique_ptr<TestWindow> &window)
{
    window = std::make_unique<TestWindow>();
    ResetModMove(window.get());
}
