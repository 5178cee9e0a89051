// The About box: the arrow, the program's name, a credit line and what the
// game is about.
#pragma once

#include "WindowKit.h"

class QLabel;
class QPushButton;

class frmAbout : public FixedDialog {
    Q_OBJECT

public:
    explicit frmAbout(QWidget *parent);

    QLabel *imgTorvix, *lblProgram, *lblBy, *lblInfo;
    QPushButton *cmdOK;

private:
    void cmdOK_Click();
};
