// The game's main window in a web page: the page's markup holds the
// controls, and this drives them through a handful of the page's functions.
#pragma once

#include "GameWindow.h"
#include "modMove.h"

#include <array>
#include <functional>

class WebWindow : public GameWindow {
public:
    // The page opens on the solved board, drawn by its markup.
    WebWindow();

    Colour BlockColour(int n) const override;
    void SetBlockColour(int n, Colour c) override;
    void ShowControl(Control c, bool on) override;
    void EnableControl(Control c, bool on) override;
    void SetCaption(Control c, const std::string &text) override;
    void SetTimerRunning(bool on) override;
    // A page cannot wait for a dialog: each is shown as soon as the one
    // before it is closed, and the game goes on behind them, which the
    // dialogs keep out of reach until then.
    void ShowWinner(const std::string &complete, const std::string &bestTime,
                    std::function<void()> closed) override;
    void ShowBest(const std::string &show) override;
    void ShowSaveFailed(const std::string &message) override;

    // The page's OK, or close button, on frmWinner.
    void WinnerClosed();

    // Tells a screen reader which line the player spun and its colours in
    // their new order, as the page's eyes see them at once.
    void SaySpin(modMove::Bank bank, int line);

private:
    std::array<Colour, 64> colours;
    std::function<void()> winnerClosed;
};
