// The dialog a win shows: "Well done." and the time and best-time messages.
#pragma once

#include "WindowKit.h"

class QLabel;
class QPushButton;

class frmWinner : public FixedDialog {
    Q_OBJECT

public:
    explicit frmWinner(QWidget *parent);

    QLabel *lblWell, *lblComplete, *lblBestTime;
    QPushButton *btnOKWin;

private:
    void btnOKWin_Click();
};
