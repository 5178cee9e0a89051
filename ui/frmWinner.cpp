// The dialog a win shows.
#include "frmWinner.h"

#include <QLabel>
#include <QPushButton>

frmWinner::frmWinner(QWidget *parent)
    : FixedDialog(parent, QStringLiteral("W I N N E R"), QSize(Px(4680), Px(2355)), Picture(Pic::Smiley))
{
    lblWell =
        CentredLabel(this, "lblWell", QStringLiteral("Well done."), TwipRect(1560, 240, 1575, 495), 14.25);
    // Only a starting caption: frmTorvix::ShowWinner replaces it, and fills lblBestTime, before
    // exec().
    lblComplete = CentredLabel(this, "lblComplete", QStringLiteral("You completed Torvix in"),
                               TwipRect(240, 840, 4215, 375), 9.75);
    lblBestTime = CentredLabel(this, "lblBestTime", QString(), TwipRect(360, 1320, 3975, 375), 9.75);
    btnOKWin = OKButton(this, "btnOKWin", TwipRect(2040, 1920, 615, 375));
    connect(btnOKWin, &QPushButton::clicked, this, &frmWinner::btnOKWin_Click);
}

void frmWinner::btnOKWin_Click()
{
    // Ends the exec() in ShowWinner, which waits for it: the dialog is destroyed first, and then
    // the closed callback runs.
    accept();
}
