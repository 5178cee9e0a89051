// The game's main window: it lays out the controls and hands each event to
// the game core.
#include "frmTorvix.h"

#include "BestTime.h"
#include "WindowKit.h"
#include "frmAbout.h"
#include "frmBest.h"
#include "frmWinner.h"
#include "modMove.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

bool IsWhole(qreal devicePixels)
{
    return std::abs(devicePixels - std::round(devicePixels)) < 1e-6;
}

// Each bank spells its direction, one letter a button.
constexpr const char *CaptionsU[8] = {"", "", "", "U", "P", "", "", ""};
constexpr const char *CaptionsD[8] = {"", "", "D", "O", "W", "N", "", ""};
constexpr const char *CaptionsL[8] = {"", "", "L", "E", "F", "T", "", ""};
constexpr const char *CaptionsR[8] = {"", "R", "I", "G", "H", "T", "", ""};

// Blocks and buttons step by 24 pixels but are 25 wide, so neighbours share
// their border line. Most buttons have no caption, so each gets a name a
// screen reader can say.
QPushButton *NewMoveButton(QWidget *client, const char *name, int i, const char *caption, const char *does,
                           int left, int top)
{
    auto *button = new QPushButton(QLatin1String(caption), client);
    button->setObjectName(QString::fromLatin1(name).arg(i));
    button->setAccessibleName(QString::fromLatin1(does).arg(i));
    button->setGeometry(TwipRect(left, top, 375, 375));
    button->setEnabled(false);
    // Enter on a focused button clicks it, as Space does.
    button->setAutoDefault(true);
    return button;
}

QLabel *TimeLabel(QWidget *parent, const char *name, const QString &caption, QRect geometry)
{
    QLabel *label = CentredLabel(parent, name, caption, geometry, 14.25);
    label->hide();
    return label;
}

// While another program holds best.dat's lock, the game waits for it up to a
// second; the window goes on painting meanwhile, and the player's clicks and
// keys wait until the game is done with the file.
void PaintWhileWaiting(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// Qt takes a plain top-level widget for a client area; a screen reader
// wants a frame, to announce the window by its title.
QAccessibleInterface *FrameAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("frmTorvix"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    return nullptr;
}

} // namespace

frmTorvix::frmTorvix(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    static const bool frameInstalled = (QAccessible::installFactory(FrameAccessible), true);
    Q_UNUSED(frameInstalled);
    setWindowTitle(QStringLiteral("Torvix"));
    setWindowIcon(Picture(Pic::Arrow));

    client = new QWidget(this);
    client->setFixedSize(Px(4080), Px(5175));
    AddBoard();
    AddMoveButtons();
    AddShuffleAndLabels();
    OrderFocus();
    AddMenus();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(mnuBar);
    layout->addWidget(client);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    Form_Load();
    CentreOnScreen(this);
}

void frmTorvix::AddBoard()
{
    for (int n = 0; n < 64; ++n) {
        auto *block = new Shape(client, modMove::SolvedColour(n / 8, n % 8));
        block->setObjectName(QStringLiteral("shpBlock(%1)").arg(n));
        block->setGeometry(TwipRect(600 + 360 * (n % 8), 600 + 360 * (n / 8), 375, 375));
        block->SetPlace(QStringLiteral("Row %1, column %2").arg(n / 8).arg(n % 8));
        shpBlock[n] = block;
    }
}

void frmTorvix::AddMoveButtons()
{
    for (int i = 0; i < 8; ++i) {
        btnMoveU[i] =
            NewMoveButton(client, "btnMoveU(%1)", i, CaptionsU[i], "Spin column %1 up", 600 + 360 * i, 120);
        btnMoveD[i] = NewMoveButton(client, "btnMoveD(%1)", i, CaptionsD[i], "Spin column %1 down",
                                    600 + 360 * i, 3600);
        btnMoveL[i] =
            NewMoveButton(client, "btnMoveL(%1)", i, CaptionsL[i], "Spin row %1 left", 120, 600 + 360 * i);
        btnMoveR[i] =
            NewMoveButton(client, "btnMoveR(%1)", i, CaptionsR[i], "Spin row %1 right", 3600, 600 + 360 * i);
        connect(btnMoveU[i], &QPushButton::clicked, this, [this, i] { btnMoveU_Click(i); });
        connect(btnMoveD[i], &QPushButton::clicked, this, [this, i] { btnMoveD_Click(i); });
        connect(btnMoveL[i], &QPushButton::clicked, this, [this, i] { btnMoveL_Click(i); });
        connect(btnMoveR[i], &QPushButton::clicked, this, [this, i] { btnMoveR_Click(i); });
    }
}

// The strip below the board: SHUFFLE while Idle, the time and the best time
// while Playing, and the timer that counts the seconds.
void frmTorvix::AddShuffleAndLabels()
{
    btnShuffle = new QPushButton(QStringLiteral("SHUFFLE"), client);
    btnShuffle->setObjectName(QStringLiteral("btnShuffle"));
    btnShuffle->setGeometry(TwipRect(1440, 4440, 1215, 495));
    btnShuffle->setAutoDefault(true);
    connect(btnShuffle, &QPushButton::clicked, this, &frmTorvix::btnShuffle_Click);

    lblTime = TimeLabel(client, "lblTime", QStringLiteral("Time"), TwipRect(840, 4200, 735, 375));
    lblTvalue = TimeLabel(client, "lblTvalue", QStringLiteral("0"), TwipRect(2040, 4200, 1215, 375));
    lblBest = TimeLabel(client, "lblBest", QStringLiteral("Best"), TwipRect(840, 4680, 735, 375));
    lblBValue = TimeLabel(client, "lblBValue", QString(), TwipRect(2040, 4680, 1215, 375));
    KeepReadable(lblTime, QColor(255, 0, 0));
    KeepReadable(lblBest, QColor(128, 0, 0));

    tmrSeconds = new QTimer(this);
    tmrSeconds->setObjectName(QStringLiteral("tmrSeconds"));
    tmrSeconds->setInterval(1000);
    tmrSeconds->setTimerType(Qt::PreciseTimer);
    connect(tmrSeconds, &QTimer::timeout, this, &frmTorvix::tmrSeconds_Timer);
}

bool frmTorvix::event(QEvent *event)
{
    const bool done = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Show:
        // The buttons' captions in a larger desktop font; the labels, hidden
        // until a game starts, as they show.
        FitTexts(client);
        // A screen of another scale, where the window is moved to one.
        connect(windowHandle(), &QWindow::screenChanged, this, &frmTorvix::AlignBoardToPixels,
                Qt::UniqueConnection);
        AlignBoardToPixels();
        break;
    case QEvent::LayoutRequest:
    case QEvent::FontChange:
        AlignBoardToPixels();
        break;
    default: break;
    }
    return done;
}

void frmTorvix::AlignBoardToPixels()
{
    // The client area starts below the menu bar (and a title bar of the
    // game's own), a whole number of the window's pixels down but not always
    // of the screen's: at 150 % a menu bar 19 pixels high puts the board half
    // a device pixel down, and its lines come out one device pixel wide one
    // way and two the other. A few pixels of margin below the menu bar bring
    // it to a whole device pixel; the board's own places, multiples of 8
    // pixels, are whole at every scale of a quarter.
    const qreal ratio = devicePixelRatioF();
    const int menu = std::max(mnuBar->heightForWidth(width()), mnuBar->sizeHint().height());
    const int above = contentsMargins().top() + menu;
    int margin = 0;
    while (margin < 8 && !IsWhole((above + margin) * ratio))
        ++margin;
    if (margin == 8)
        margin = 0;
    if (layout()->contentsMargins().top() != margin)
        layout()->setContentsMargins(0, margin, 0, 0);
}

void frmTorvix::OrderFocus()
{
    // Round the board clockwise from the top-left corner, then SHUFFLE.
    QWidget *previous = nullptr;
    for (const auto *bank : {&btnMoveU, &btnMoveR, &btnMoveD, &btnMoveL})
        for (QPushButton *button : *bank) {
            if (previous)
                setTabOrder(previous, button);
            previous = button;
        }
    setTabOrder(previous, btnShuffle);
}

void frmTorvix::AddMenus()
{
    mnuBar = new QMenuBar(this);
    mnuGame = mnuBar->addMenu(QStringLiteral("&Game"));
    mnuGameGive = mnuGame->addAction(QStringLiteral("Give &Up"), this, &frmTorvix::mnuGameGive_Click);
    mnuGameGive->setEnabled(false);
    mnuGameExit = mnuGame->addAction(QStringLiteral("E&xit"), this, &frmTorvix::mnuGameExit_Click);
    mnuBest = mnuBar->addMenu(QStringLiteral("&Best Time"));
    mnuBestShow = mnuBest->addAction(QStringLiteral("&Show Best Time"), this, &frmTorvix::mnuBestShow_Click);
    mnuBestReset =
        mnuBest->addAction(QStringLiteral("&Reset Best Time"), this, &frmTorvix::mnuBestReset_Click);
    mnuAbout = mnuBar->addAction(QStringLiteral("&About"), this, &frmTorvix::mnuAbout_Click);
}

void frmTorvix::Form_Load()
{
    BestTime::SetLockPause(PaintWhileWaiting);
    modMove::Attach(this);
    modMove::SeedRandom();
    modMove::LoadBest();
}

void frmTorvix::btnShuffle_Click()
{
    modMove::Shuffle();
}

void frmTorvix::btnMoveU_Click(int Index)
{
    modMove::LineIndex = static_cast<std::int16_t>(Index);
    modMove::MoveUp();
    modMove::PlayerSpinDone();
}

void frmTorvix::btnMoveD_Click(int Index)
{
    modMove::LineIndex = static_cast<std::int16_t>(Index);
    modMove::MoveDown();
    modMove::PlayerSpinDone();
}

void frmTorvix::btnMoveL_Click(int Index)
{
    modMove::LineIndex = static_cast<std::int16_t>(Index);
    modMove::MoveLeft();
    modMove::PlayerSpinDone();
}

void frmTorvix::btnMoveR_Click(int Index)
{
    modMove::LineIndex = static_cast<std::int16_t>(Index);
    modMove::MoveRight();
    modMove::PlayerSpinDone();
}

void frmTorvix::tmrSeconds_Timer()
{
    modMove::Tick();
}

void frmTorvix::mnuGameGive_Click()
{
    modMove::GiveUp();
}

void frmTorvix::mnuGameExit_Click()
{
    // best.dat is already current, so a running game is simply dropped.
    QApplication::exit(0);
}

void frmTorvix::mnuBestShow_Click()
{
    modMove::ShowBest();
}

void frmTorvix::mnuBestReset_Click()
{
    modMove::ResetBest();
}

void frmTorvix::mnuAbout_Click()
{
    frmAbout dialog(this);
    dialog.exec();
}

Colour frmTorvix::BlockColour(int n) const
{
    return shpBlock.at(n)->FillColour();
}

void frmTorvix::SetBlockColour(int n, Colour c)
{
    shpBlock.at(n)->SetFillColour(c);
}

QWidget *frmTorvix::Widget(Control c) const
{
    const int i = c.index;
    switch (c.id) {
    case Ctl::btnShuffle: return btnShuffle;
    case Ctl::lblTime: return lblTime;
    case Ctl::lblTvalue: return lblTvalue;
    case Ctl::lblBest: return lblBest;
    case Ctl::lblBValue: return lblBValue;
    case Ctl::btnMoveU: return btnMoveU.at(i);
    case Ctl::btnMoveD: return btnMoveD.at(i);
    case Ctl::btnMoveL: return btnMoveL.at(i);
    case Ctl::btnMoveR: return btnMoveR.at(i);
    case Ctl::mnuGameGive:
    case Ctl::mnuBestReset: break;
    }
    return nullptr;
}

QAction *frmTorvix::Action(Control c) const
{
    switch (c.id) {
    case Ctl::mnuGameGive: return mnuGameGive;
    case Ctl::mnuBestReset: return mnuBestReset;
    default: return nullptr;
    }
}

void frmTorvix::ShowControl(Control c, bool on)
{
    if (QWidget *widget = Widget(c)) {
        if (on)
            FitText(widget);
        widget->setVisible(on);
    }
    KeepKeyboardOnUsableControl();
}

void frmTorvix::EnableControl(Control c, bool on)
{
    if (QWidget *widget = Widget(c))
        widget->setEnabled(on);
    else if (QAction *action = Action(c))
        action->setEnabled(on);
    KeepKeyboardOnUsableControl();
}

void frmTorvix::KeepKeyboardOnUsableControl()
{
    // Qt moves the keyboard off a control that is disabled, but a hidden one
    // keeps it when no other control can take it: SHUFFLE, hidden as a game
    // starts, would take the next Enter or Space and start the game again.
    // The keyboard goes on round the board, or else to the window itself,
    // where Tab finds the first control again.
    QWidget *focus = focusWidget();
    if (!focus || (focus->isVisibleTo(this) && focus->isEnabled()))
        return;
    if (!focusNextChild())
        focus->clearFocus();
}

void frmTorvix::SetCaption(Control c, const std::string &text)
{
    const QString caption = QString::fromStdString(text);
    if (auto *label = qobject_cast<QLabel *>(Widget(c))) {
        label->setText(caption);
        if (label->isVisible())
            FitText(label);
    }
}

void frmTorvix::SetTimerRunning(bool on)
{
    if (on)
        tmrSeconds->start();
    else
        tmrSeconds->stop();
}

void frmTorvix::ShowWinner(const std::string &complete, const std::string &bestTime,
                           std::function<void()> closed)
{
    {
        frmWinner dialog(this);
        dialog.lblComplete->setText(QString::fromStdString(complete));
        dialog.lblBestTime->setText(QString::fromStdString(bestTime));
        dialog.exec();
    }
    closed();
}

void frmTorvix::ShowBest(const std::string &show)
{
    frmBest dialog(this);
    dialog.lblShow->setText(QString::fromStdString(show));
    dialog.exec();
}

void frmTorvix::ShowSaveFailed(const std::string &message)
{
    const std::unique_ptr<QMessageBox> box(WarningBox(this, QString::fromStdString(message)));
    box->exec();
}
