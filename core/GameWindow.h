// What the game core needs from its main window and dialogs, and nothing more.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// A 24-bit colour laid out as 0x00BBGGRR: red in the low byte, blue in the third.
using Colour = std::uint32_t;

// The controls and menu items whose state the game flow changes. A move button
// is named by its bank and its index 0..7; every other control has index 0.
enum class Ctl {
    btnShuffle,
    lblTime,
    lblTvalue,
    lblBest,
    lblBValue,
    btnMoveU,
    btnMoveD,
    btnMoveL,
    btnMoveR,
    mnuGameGive,
    mnuBestReset,
};

struct Control {
    Ctl id;
    int index = 0;
    friend bool operator==(const Control &, const Control &) = default;
};

class GameWindow {
public:
    virtual ~GameWindow() = default;

    // Block n is row * 8 + col. Reading returns exactly the colour last set,
    // since the spins move colours by reading one block and setting the next.
    virtual Colour BlockColour(int n) const = 0;
    virtual void SetBlockColour(int n, Colour c) = 0;

    // The game shows and hides buttons and labels, enables and disables
    // buttons and menu items, and sets the captions of labels.
    virtual void ShowControl(Control c, bool on) = 0;
    virtual void EnableControl(Control c, bool on) = 0;
    virtual void SetCaption(Control c, const std::string &text) = 0;

    // Starting tmrSeconds begins a fresh 1000 ms interval.
    virtual void SetTimerRunning(bool on) = 0;

    // Create frmWinner afresh, set lblComplete and lblBestTime, show it
    // modally, and run closed once the player has closed it. A window that
    // cannot wait for the player returns at once and runs closed later, so
    // the game's layout stays behind the dialog either way.
    virtual void ShowWinner(const std::string &complete, const std::string &bestTime,
                            std::function<void()> closed) = 0;

    // Create frmBest afresh, set lblShow, and show it modally.
    virtual void ShowBest(const std::string &show) = 0;

    // Tell the player, in a modal message box, that best.dat could not be
    // saved and why; returns once it is closed.
    virtual void ShowSaveFailed(const std::string &message) = 0;
};
