// The dialog of "Show Best Time".
#include "frmBest.h"

#include <QLabel>
#include <QPushButton>

frmBest::frmBest(QWidget *parent)
    : FixedDialog(parent, QStringLiteral("Best Time"), QSize(Px(3570), Px(1860)), Picture(Pic::Arrow))
{
    lblTBT = CentredLabel(this, "lblTBT", QStringLiteral("The best time so far is"),
                          TwipRect(360, 120, 2895, 375), 12);
    // Empty until frmTorvix::ShowBest sets the text, which it does before exec() shows the dialog.
    lblShow = CentredLabel(this, "lblShow", QString(), TwipRect(480, 720, 2655, 375), 12);
    btnOKBest = OKButton(this, "btnOKBest", TwipRect(1440, 1320, 735, 375));
    connect(btnOKBest, &QPushButton::clicked, this, &frmBest::btnOKBest_Click);
}

void frmBest::btnOKBest_Click()
{
    // Closes the dialog and ends that exec(); ShowBest makes a new dialog each time.
    accept();
}
