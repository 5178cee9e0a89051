// The About box.
#include "frmAbout.h"

#include <QLabel>
#include <QPushButton>

namespace {

// A left-aligned label that takes the size of its text, or wraps within a
// box when one is given.
QLabel *LeftLabel(QWidget *parent, const char *name, const QString &caption, QPoint at, qreal points,
                  QSize box = QSize())
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(LabelFont(points, false));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    KeepReadable(label);
    label->move(at);
    // A default QSize is -1 by -1 and so not valid; that tells a label without a box from one that
    // must wrap.
    if (box.isValid()) {
        label->setWordWrap(true);
        label->resize(box);
    } else {
        // Measured after the font is set, so the label fits its text in that font.
        label->adjustSize();
    }
    return label;
}

} // namespace

frmAbout::frmAbout(QWidget *parent)
    : FixedDialog(parent, QStringLiteral("About Torvix"), QSize(Px(3240), Px(2655)), Picture(Pic::Arrow))
{
    imgTorvix = new QLabel(this);
    imgTorvix->setObjectName(QStringLiteral("imgTorvix"));
    imgTorvix->setGeometry(TwipRect(600, 120, 480, 480));
    // 480 twips make 32 pixels, so the label is just the size of the image asked for.
    imgTorvix->setPixmap(SharpPicture(Pic::Arrow, 32, devicePixelRatio()));

    lblProgram = LeftLabel(this, "lblProgram", QStringLiteral("Torvix"), QPoint(Px(1320), Px(240)), 12);
    lblBy =
        LeftLabel(this, "lblBy", QStringLiteral("By the Torvix developers"), QPoint(Px(120), Px(600)), 11.25);
    // The box is 149 by 57 pixels from 72 down, so it ends at 129, above OK at 144.
    lblInfo = LeftLabel(this, "lblInfo",
                        QStringLiteral("Rearrange the coloured blocks by spinning the rows and columns."),
                        QPoint(Px(600), Px(1080)), 9.75, QSize(Px(2235), Px(855)));
    cmdOK = OKButton(this, "cmdOK", TwipRect(1200, 2160, 855, 375));
    connect(cmdOK, &QPushButton::clicked, this, &frmAbout::cmdOK_Click);
}

void frmAbout::cmdOK_Click()
{
    // Ends the exec() in frmTorvix::mnuAbout_Click, where the dialog is a local and takes its
    // child labels and button with it.
    accept();
}
