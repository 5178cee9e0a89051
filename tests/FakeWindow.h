// A stand-in for the main window: it keeps 64 block colours and the state of
// every control, and logs each change in the order the game made it. It
// only records; the tests' checks of what it holds are in GameChecks.h.
#pragma once

#include "GameFixture.h"
#include "GameWindow.h"
#include "modMove.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class FakeWindow : public GameWindow {
public:
    std::array<Colour, 64> blocks{};
    std::map<std::pair<Ctl, int>, bool> visible, enabled;
    std::map<std::pair<Ctl, int>, std::string> captions;
    bool timerRunning = false;
    std::vector<std::string> log; // every change but block colours
    std::vector<std::pair<std::string, std::string>> winners;
    std::vector<std::string> bests;
    std::vector<std::string> saveFailures; // each message box that told of a failed save
    std::vector<Colour> blocksAtWin;       // the board as it stood when frmWinner showed
    std::function<void()> whenWinnerShows; // a look at the game as the player sees frmWinner
    // Whether frmWinner stays up after ShowWinner returns, as the page's
    // does, until CloseWinner.
    bool winnerWaits = false;
    std::function<void()> winnerClosed; // what the game does once it is closed

    // The window as it stands at start-up, in Idle with the solved board.
    FakeWindow()
    {
        for (int n = 0; n < 64; ++n)
            blocks[n] = modMove::SolvedColour(n / 8, n % 8);
        for (Ctl c : {Ctl::lblTime, Ctl::lblTvalue, Ctl::lblBest, Ctl::lblBValue})
            visible[{c, 0}] = false;
        visible[{Ctl::btnShuffle, 0}] = true;
        for (Ctl bank : {Ctl::btnMoveU, Ctl::btnMoveD, Ctl::btnMoveL, Ctl::btnMoveR})
            for (int i = 0; i < 8; ++i)
                enabled[{bank, i}] = false;
        enabled[{Ctl::mnuGameGive, 0}] = false;
        enabled[{Ctl::mnuBestReset, 0}] = true;
    }

    static std::string Name(Control c)
    {
        static const char *const names[] = {"btnShuffle", "lblTime",     "lblTvalue",   "lblBest",
                                            "lblBValue",  "btnMoveU",    "btnMoveD",    "btnMoveL",
                                            "btnMoveR",   "mnuGameGive", "mnuBestReset"};
        std::string name = names[static_cast<int>(c.id)];
        if (c.id >= Ctl::btnMoveU && c.id <= Ctl::btnMoveR)
            name += "(" + std::to_string(c.index) + ")";
        return name;
    }

    Colour BlockColour(int n) const override { return blocks.at(n); }
    void SetBlockColour(int n, Colour c) override { blocks.at(n) = c; }
    void ShowControl(Control c, bool on) override
    {
        visible[{c.id, c.index}] = on;
        log.push_back((on ? "show " : "hide ") + Name(c));
    }
    void EnableControl(Control c, bool on) override
    {
        enabled[{c.id, c.index}] = on;
        log.push_back((on ? "enable " : "disable ") + Name(c));
    }
    void SetCaption(Control c, const std::string &text) override
    {
        captions[{c.id, c.index}] = text;
        log.push_back("caption " + Name(c) + " \"" + text + "\"");
    }
    void SetTimerRunning(bool on) override
    {
        timerRunning = on;
        log.push_back(on ? "start tmrSeconds" : "stop tmrSeconds");
    }
    void ShowWinner(const std::string &complete, const std::string &bestTime,
                    std::function<void()> closed) override
    {
        winners.emplace_back(complete, bestTime);
        blocksAtWin.assign(blocks.begin(), blocks.end());
        log.push_back("show frmWinner");
        if (whenWinnerShows)
            whenWinnerShows();
        winnerClosed = std::move(closed);
        if (!winnerWaits)
            CloseWinner();
    }
    void CloseWinner() { std::exchange(winnerClosed, nullptr)(); }
    void ShowBest(const std::string &show) override
    {
        bests.push_back(show);
        log.push_back("show frmBest");
    }
    void ShowSaveFailed(const std::string &message) override
    {
        saveFailures.push_back(message);
        log.push_back("show save failure");
    }

    bool Visible(Ctl c) const { return visible.at({c, 0}); }
    bool Enabled(Ctl c, int i = 0) const { return enabled.at({c, i}); }

    // A player's click on a move button: the spin, then the solved check
    // and, when it is solved, the win. A disabled button takes no click:
    // false, and nothing happens.
    bool Click(Bank bank, int line)
    {
        if (!Enabled(Ctl(int(Ctl::btnMoveU) + int(bank)), line))
            return false;
        SpinLine(bank, line);
        modMove::PlayerSpinDone();
        return true;
    }

    std::string Caption(Ctl c) const
    {
        const auto it = captions.find({c, 0});
        return it == captions.end() ? std::string() : it->second;
    }
};
