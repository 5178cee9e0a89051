// The dialog of "Show Best Time": the best time so far, in seconds.
#pragma once

#include "WindowKit.h"

class QLabel;
class QPushButton;

class frmBest : public FixedDialog {
    Q_OBJECT

public:
    explicit frmBest(QWidget *parent);

    QLabel *lblTBT, *lblShow;
    QPushButton *btnOKBest;

private:
    void btnOKBest_Click();
};
