// The game's main window: the board, the 32 move buttons around it, SHUFFLE,
// the time labels, the seconds timer and the menu bar.
#pragma once

#include "GameWindow.h"
#include "Shape.h"

#include <QWidget>

#include <array>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QTimer;

class frmTorvix : public QWidget, public GameWindow {
    Q_OBJECT

public:
    explicit frmTorvix(QWidget *parent = nullptr);

    // What the game core drives.
    Colour BlockColour(int n) const override;
    void SetBlockColour(int n, Colour c) override;
    void ShowControl(Control c, bool on) override;
    void EnableControl(Control c, bool on) override;
    void SetCaption(Control c, const std::string &text) override;
    void SetTimerRunning(bool on) override;
    void ShowWinner(const std::string &complete, const std::string &bestTime,
                    std::function<void()> closed) override;
    void ShowBest(const std::string &show) override;
    void ShowSaveFailed(const std::string &message) override;

    // The controls, by the names the game uses for them. Positions are
    // relative to client, the area below the menu bar.
    QWidget *client;
    std::array<Shape *, 64> shpBlock{};
    std::array<QPushButton *, 8> btnMoveU{}, btnMoveD{}, btnMoveL{}, btnMoveR{};
    QPushButton *btnShuffle;
    QLabel *lblTime, *lblTvalue, *lblBest, *lblBValue;
    QTimer *tmrSeconds;

    QMenuBar *mnuBar;
    QMenu *mnuGame, *mnuBest;
    QAction *mnuGameGive, *mnuGameExit, *mnuBestShow, *mnuBestReset, *mnuAbout;

protected:
    bool event(QEvent *event) override;

private:
    // The window as it reads from the top: the board, the buttons round it,
    // the strip below it, then the menu bar above it all.
    void AddBoard();
    void AddMoveButtons();
    void AddShuffleAndLabels();
    void AlignBoardToPixels();
    void OrderFocus();
    void AddMenus();

    void Form_Load();
    void btnShuffle_Click();
    void btnMoveU_Click(int Index);
    void btnMoveD_Click(int Index);
    void btnMoveL_Click(int Index);
    void btnMoveR_Click(int Index);
    void tmrSeconds_Timer();
    void mnuGameGive_Click();
    void mnuGameExit_Click();
    void mnuBestShow_Click();
    void mnuBestReset_Click();
    void mnuAbout_Click();

    // The keyboard never stays on a control the player cannot see or use.
    void KeepKeyboardOnUsableControl();
    QWidget *Widget(Control c) const;
    QAction *Action(Control c) const;
};
