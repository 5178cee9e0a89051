// What the widget tests share: the game's title-bar filter, a scratch
// working directory for best.dat, a scripted random source, the main window
// opened afresh for each test, its blocks and move buttons, a way to act
// inside a modal dialog's loop, desktops' palettes and how well what a
// widget paints reads.
#pragma once

#include "Contrast.h"
#include "GameFixture.h"
#include "TestFiles.h"
#include "TitleBar.h"
#include "frmAbout.h"
#include "frmBest.h"
#include "frmTorvix.h"
#include "frmWinner.h"
#include "modMove.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QImage>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>

// Every window a widget test shows passes through the game's title-bar
// filter, installed as the application starts, as in the game; on the
// offscreen platform it draws no bar unless a test asks for one.
inline void DrawTitleBarsAsTheGameDoes()
{
    DrawOwnTitleBars(OwnTitleBarsNeeded());
}
Q_COREAPP_STARTUP_FUNCTION(DrawTitleBarsAsTheGameDoes)

// The face the game's labels are drawn in on this machine: "Comic Sans MS"
// where it is installed, Comic Neue where it is not, and the desktop's plain
// sans-serif face where neither is.
inline QString LabelFace()
{
    const QStringList installed = QFontDatabase::families();
    for (const QString &face : {QStringLiteral("Comic Sans MS"), QStringLiteral("Comic Neue")})
        if (installed.contains(face, Qt::CaseInsensitive))
            return face;
    return QFontInfo(QFont(QStringLiteral("sans-serif"))).family();
}

// The main window as a player meets it, in a scratch directory of its own,
// its shuffles drawn from a generator seeded with seed. Members are built in
// this order, so modMove is fresh and best.dat in place before the window
// loads it.
struct OpenWindow {
    FreshModMove fresh;
    ScratchDir scratch;
    RecordedRandom random;
    frmTorvix window;

    explicit OpenWindow(unsigned seed, const QByteArray &bestDat = {}) : scratch(bestDat), random(seed)
    {
        window.show();
    }
};

// The base of a test object whose init() opens a fresh main window with
// Open, and whose cleanup() closes it with open.reset().
class WindowTest : public QObject {
protected:
    std::unique_ptr<OpenWindow> open;
    frmTorvix *window = nullptr;

    void Open(unsigned seed, const QByteArray &bestDat = {})
    {
        open.reset();
        open = std::make_unique<OpenWindow>(seed, bestDat);
        window = &open->window;
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
};

// A dialog of the game made afresh by its name, frmWinner, frmBest or
// frmAbout, over parent.
inline std::unique_ptr<FixedDialog> MakeDialog(const QString &name, QWidget *parent = nullptr)
{
    if (name == QLatin1String("frmWinner"))
        return std::make_unique<frmWinner>(parent);
    if (name == QLatin1String("frmBest"))
        return std::make_unique<frmBest>(parent);
    return std::make_unique<frmAbout>(parent);
}

// The move button of a bank that spins the line.
inline QPushButton *MoveButton(const frmTorvix &window, Bank bank, int line)
{
    const auto i = static_cast<std::size_t>(line);
    switch (bank) {
    case Bank::Up: return window.btnMoveU[i];
    case Bank::Down: return window.btnMoveD[i];
    case Bank::Left: return window.btnMoveL[i];
    case Bank::Right: break;
    }
    return window.btnMoveR[i];
}

// The 64 blocks' colours, row by row.
inline std::array<Colour, 64> Blocks(const frmTorvix &window)
{
    std::array<Colour, 64> colours{};
    for (int n = 0; n < 64; ++n)
        colours[static_cast<std::size_t>(n)] = window.BlockColour(n);
    return colours;
}

// Runs act on the next modal dialog as soon as its loop runs; the caller
// then opens it. Whatever act leaves open is closed afterwards, so a failed
// check inside act cannot hang the test.
inline void WhenModal(std::function<void(QDialog *)> act)
{
    auto *poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        QPointer<QDialog> guard(dialog);
        act(dialog);
        if (guard && guard->isVisible())
            guard->done(QDialog::Rejected);
    });
    poll->start();
}

// The palette a desktop's theme gives the game, as KDE's Breeze Dark sets
// it: the same in both window states, as Breeze Dark's is.
inline QPalette BreezeDark()
{
    QPalette p(QColor(41, 44, 48), QColor(32, 35, 38));
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(group, QPalette::WindowText, QColor(252, 252, 252));
        p.setColor(group, QPalette::ButtonText, QColor(252, 252, 252));
        p.setColor(group, QPalette::Text, QColor(252, 252, 252));
        p.setColor(group, QPalette::Base, QColor(20, 22, 24));
        p.setColor(group, QPalette::Highlight, QColor(61, 174, 233));
        p.setColor(group, QPalette::HighlightedText, QColor(252, 252, 252));
    }
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(110, 113, 116));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(110, 113, 116));
    return p;
}

// A light palette whose window without the keyboard fades its text to a grey,
// as GNOME's gtk3 theme does.
inline QPalette FadedWhenInactive()
{
    QPalette p(QColor(246, 245, 244), QColor(246, 245, 244));
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        p.setColor(group, QPalette::Base, Qt::white);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        p.setColor(QPalette::Active, role, QColor(46, 52, 54));
        p.setColor(QPalette::Inactive, role, QColor(146, 149, 149));
    }
    return p;
}

// The colour most of a painted area's pixels have: what its text stands on.
inline QRgb PaintedGround(const QImage &painted)
{
    QHash<QRgb, int> count;
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x)
            ++count[painted.pixel(x, y)];
    QRgb ground = 0;
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (it.value() > count.value(ground))
            ground = it.key();
    return ground;
}

// How well the text of a painted area reads: its ink is the pixel that
// stands out the most from its ground, and the answer their contrast (1
// where nothing is drawn on the ground).
inline double InkContrast(const QImage &painted)
{
    const QColor ground(PaintedGround(painted));
    double best = 1;
    for (int y = 0; y < painted.height(); ++y)
        for (int x = 0; x < painted.width(); ++x)
            best = std::max(best, ContrastRatio(painted.pixelColor(x, y), ground));
    return best;
}
