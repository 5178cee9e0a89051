// The main window on screen: its controls in both states, the move buttons,
// the menus, the timer under a modal dialog, and a game won by mouse clicks.
#include "BestFile.h"
#include "BestTime.h"
#include "WidgetTest.h"
#include "frmAbout.h"
#include "frmTorvix.h"
#include "frmWinner.h"

#include <QAction>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// In the order Up, Down, Left, Right, which controls_data() relies on: it uses one index for the
// name, the caption and the geometry of a bank. Reordering this list alone would pair names with
// the wrong places.
const char *const BankNames[] = {"btnMoveU", "btnMoveD", "btnMoveL", "btnMoveR"};

using Board = std::array<Colour, 64>;

// Packs a pixel with red in the low byte, then green, then blue, so that it compares directly with
// the board's Colour values. QColor(128, 0, 0) becomes 0x000080 and pure blue 0xFF0000; the alpha
// byte is dropped.
Colour ColourAt(const QImage &image, QPoint p)
{
    const QRgb rgb = image.pixel(p);
    return Colour(qRed(rgb)) | Colour(qGreen(rgb)) << 8 | Colour(qBlue(rgb)) << 16;
}

// Block n lies in row n / 8 and column n % 8, 24 pixels apart from an origin at 40. For n = 10
// that is row 1, column 2, so the point is (40 + 48 + 12, 40 + 24 + 12) = (100, 76). The middle of
// the 25-pixel box keeps clear of the border lines.
QPoint BlockCentre(int n)
{
    return {40 + 24 * (n % 8) + 12, 40 + 24 * (n / 8) + 12};
}

} // namespace

// Qt Test calls init() before and cleanup() after each test function, and again for each data row,
// so a row starts with a window of its own in Idle. The values in modMove are static and belong to
// no window.
class TestMainWindow : public WindowTest {
    Q_OBJECT

    // The client area as it stands on screen once pending repaints are done.
    QImage Screen() const
    {
        // A colour change only queues a repaint. Without this the grab could still show the blocks
        // as they were before the last click.
        QCoreApplication::processEvents();
        // The client area starts below the menu bar, so its origin has to be translated into the
        // window's coordinates before the grab.
        const QPoint at = window->client->mapTo(window, QPoint(0, 0));
        // The callers use client coordinates as pixel positions in this image, which takes one
        // device pixel to each coordinate.
        return window->screen()->grabWindow(window->winId(), at.x(), at.y(), 272, 345).toImage();
    }
    // The blocks as painted, read at their centres.
    Board Painted() const
    {
        // One grab serves all 64 blocks, so the board returned is a single moment on screen.
        const QImage image = Screen();
        Board b;
        for (int n = 0; n < 64; ++n)
            b[n] = ColourAt(image, BlockCentre(n));
        return b;
    }
    // Only for use in Idle: the button is hidden while a game is on.
    void Shuffle() { QTest::mouseClick(window->btnShuffle, Qt::LeftButton); }

private slots:
    void init() { Open(2024); }
    // Runs also when a failed check has ended the test early, so no window is left over for the
    // next row.
    void cleanup() { open.reset(); }

    void frame()
    {
        QCOMPARE(window->windowTitle(), QStringLiteral("Torvix"));
        QCOMPARE(window->client->size(), QSize(272, 345));
        QCOMPARE(window->client->y(), window->mnuBar->height());
        QCOMPARE(window->size(), QSize(272, window->mnuBar->height() + 345));
        // Equal minimum and maximum sizes are what keeps the player from resizing the window.
        QCOMPARE(window->minimumSize(), window->maximumSize());

        const Qt::WindowFlags flags = window->windowFlags();
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowSystemMenuHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));

        const QList<QSize> sizes = window->windowIcon().availableSizes();
        QVERIFY(sizes.contains(QSize(32, 32)) && sizes.contains(QSize(16, 16)));

        const QPoint screenCentre = window->screen()->availableGeometry().center();
        // The distance is the sum of the horizontal and vertical offsets: 2 and 2 pixels pass, 3
        // and 2 do not. The frame is measured, title bar included, not just the contents.
        QVERIFY((window->frameGeometry().center() - screenCentre).manhattanLength() <= 4);

        // The four quadrants, set and painted, with the shared border lines in
        // the window-text colour.
        const Board painted = Painted();
        // Checks the colour the window holds and the colour on screen separately, so a board that
        // is right but not painted fails as well.
        for (int n = 0; n < 64; ++n) {
            const Colour want = modMove::SolvedColour(n / 8, n % 8);
            QCOMPARE(window->BlockColour(n), want);
            QCOMPARE(painted[n], want);
        }
        const QImage image = Screen();
        const QColor text = window->palette().color(QPalette::WindowText);
        // Points on the lines: the left edge of block 0, the line between columns 0 and 1 at x =
        // 64, the line between rows 0 and 1 at y = 64, and the bottom right corner of block 63,
        // which starts at 208 and ends at 208 + 24 = 232.
        for (QPoint border : {QPoint(40, 50), QPoint(64, 50), QPoint(50, 64), QPoint(232, 232)})
            QCOMPARE(image.pixelColor(border), text);
    }

    void controls_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("idleCaption");
        QTest::addColumn<QString>("playCaption");
        QTest::addColumn<bool>("idleVisible");
        QTest::addColumn<bool>("idleEnabled");
        QTest::addColumn<bool>("playVisible");
        QTest::addColumn<bool>("playEnabled");

        // Boxes of 25 pixels at a step of 24 overlap by one: block 0 covers x 40 to 64 and block 1
        // starts at 64, which gives neighbours a shared border line.
        for (int n = 0; n < 64; ++n)
            QTest::addRow("shpBlock(%d)", n) << QStringLiteral("shpBlock(%1)").arg(n)
                                             << QRect(40 + 24 * (n % 8), 40 + 24 * (n / 8), 25, 25)
                                             << QString() << QString() << true << true << true << true;

        // Eight characters to a bank, one for each button. In "   UP   " button 3 gets U and
        // button 4 gets P; the padding must stay exact or the letters shift along the bank.
        const QString captions[4] = {QStringLiteral("   UP   "), QStringLiteral("  DOWN  "),
                                     QStringLiteral("  LEFT  "), QStringLiteral(" RIGHT  ")};
        for (int bank = 0; bank < 4; ++bank)
            for (int i = 0; i < 8; ++i) {
                const int along = 40 + 24 * i;
                // Up and Down run along x above and below the board, Left and Right along y beside
                // it. The board covers 40 to 232, so starting at 8 and at 240 leaves the same
                // 7-pixel gap on both sides.
                const QRect geometry = bank == 0   ? QRect(along, 8, 25, 25)
                                       : bank == 1 ? QRect(along, 240, 25, 25)
                                       : bank == 2 ? QRect(8, along, 25, 25)
                                                   : QRect(240, along, 25, 25);
                // A blank position is trimmed to an empty caption, not a space.
                const QString caption = captions[bank].mid(i, 1).trimmed();
                QTest::addRow("%s(%d)", BankNames[bank], i)
                    << QStringLiteral("%1(%2)").arg(QLatin1String(BankNames[bank])).arg(i) << geometry
                    << caption << caption << true << false << true << true;
            }

        // In a game the button is hidden but not disabled, hence false and then true for Playing.
        // Its rectangle overlaps those of the four labels below, so the button and the labels must
        // take turns being visible.
        QTest::newRow("btnShuffle") << QStringLiteral("btnShuffle") << QRect(96, 296, 81, 33)
                                    << QStringLiteral("SHUFFLE") << QStringLiteral("SHUFFLE") << true << true
                                    << false << true;
        QTest::newRow("lblTime") << QStringLiteral("lblTime") << QRect(56, 280, 49, 25)
                                 << QStringLiteral("Time") << QStringLiteral("Time") << false << true << true
                                 << true;
        QTest::newRow("lblTvalue") << QStringLiteral("lblTvalue") << QRect(136, 280, 81, 25)
                                   << QStringLiteral("0") << QStringLiteral("0") << false << true << true
                                   << true;
        QTest::newRow("lblBest") << QStringLiteral("lblBest") << QRect(56, 312, 49, 25)
                                 << QStringLiteral("Best") << QStringLiteral("Best") << false << true << true
                                 << true;
        // Blank until the first SHUFFLE, which shows 9999 while there is no best.dat.
        // lockHeldElsewhere() covers the case where the file holds a time.
        QTest::newRow("lblBValue") << QStringLiteral("lblBValue") << QRect(136, 312, 81, 25) << QString()
                                   << QStringLiteral("9999") << false << true << true << true;
    }

    // Every control in Idle at start-up, then in Playing after SHUFFLE.
    void controls()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, idleCaption);
        QFETCH(QString, playCaption);
        QFETCH(bool, idleVisible);
        QFETCH(bool, idleEnabled);
        QFETCH(bool, playVisible);
        QFETCH(bool, playEnabled);

        auto *control = window->client->findChild<QWidget *>(name);
        QVERIFY(control);
        // Reads the text anew at each call, so it serves both before and after the shuffle.
        const auto caption = [control] {
            if (auto *label = qobject_cast<QLabel *>(control))
                return label->text();
            if (auto *button = qobject_cast<QPushButton *>(control))
                return button->text();
            return QString();
        };
        QCOMPARE(control->geometry(), geometry);
        QCOMPARE(caption(), idleCaption);
        QCOMPARE(control->isVisible(), idleVisible);
        QCOMPARE(control->isEnabled(), idleEnabled);

        Shuffle();
        // The geometry is compared again because changing state may show, hide or enable a control
        // but must not move it.
        QCOMPARE(control->geometry(), geometry);
        QCOMPARE(caption(), playCaption);
        QCOMPARE(control->isVisible(), playVisible);
        QCOMPARE(control->isEnabled(), playEnabled);
    }

    void look_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<bool>("comic");
        // Taken from the application's palette, so the expected text colour follows the desktop's
        // theme.
        const QColor text = QApplication::palette().color(QPalette::WindowText);
        QTest::newRow("lblTime") << QStringLiteral("lblTime") << QColor(255, 0, 0) << true;
        QTest::newRow("lblTvalue") << QStringLiteral("lblTvalue") << text << true;
        QTest::newRow("lblBest") << QStringLiteral("lblBest") << QColor(128, 0, 0) << true;
        QTest::newRow("lblBValue") << QStringLiteral("lblBValue") << text << true;
        QTest::newRow("btnShuffle") << QStringLiteral("btnShuffle") << text << false;
        QTest::newRow("btnMoveR(1)") << QStringLiteral("btnMoveR(1)") << text << false;
    }

    // Labels centred in bold 14.25-point "Comic Sans MS"; buttons in the
    // default font.
    void look()
    {
        QFETCH(QString, name);
        QFETCH(QColor, colour);
        QFETCH(bool, comic);
        auto *control = window->client->findChild<QWidget *>(name);
        QVERIFY(control);
        if (comic) {
            QCOMPARE(control->font().family(), LabelFace());
            QCOMPARE(control->font().pointSizeF(), 14.25);
            QVERIFY(control->font().bold());
            QCOMPARE(qobject_cast<QLabel *>(control)->alignment(), Qt::AlignCenter);
            QCOMPARE(control->palette().color(QPalette::WindowText), colour);
        } else {
            QCOMPARE(control->font(), QApplication::font());
        }
    }

    // Tab runs round the board clockwise from the top-left, skipping what is
    // disabled or hidden.
    void tabOrder()
    {
        Activate();
        window->btnShuffle->setFocus();
        QCOMPARE(QApplication::focusWidget(), window->btnShuffle);
        // With no other button enabled, Tab goes full circle and comes back to the same one.
        QTest::keyClick(window, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), window->btnShuffle); // the only button enabled in Idle

        Shuffle();
        window->btnMoveU[0]->setFocus();
        QStringList order;
        // 32 move buttons and one step more, to prove that the focus wraps round to the first.
        // Each key goes to whichever widget has the focus by then.
        for (int n = 0; n < 33; ++n) {
            order << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QStringList expected;
        // The index rises within each bank, so the bottom bank is visited from left to right and
        // the left bank from the top down.
        for (const char *bank : {"btnMoveU", "btnMoveR", "btnMoveD", "btnMoveL"})
            for (int i = 0; i < 8; ++i)
                expected << QStringLiteral("%1(%2)").arg(QLatin1String(bank)).arg(i);
        expected << QStringLiteral("btnMoveU(0)"); // SHUFFLE is hidden
        QCOMPARE(order, expected);
    }

    void move_data()
    {
        QTest::addColumn<int>("bank");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("key"); // 0 for a mouse click
        // The bank travels as an int and is cast back in move(), so the enum needs no registration
        // with Qt's meta-type system.
        QTest::newRow("btnMoveU(3) click") << int(Bank::Up) << 3 << 0;
        QTest::newRow("btnMoveD(0) click") << int(Bank::Down) << 0 << 0;
        QTest::newRow("btnMoveL(2) click") << int(Bank::Left) << 2 << 0;
        QTest::newRow("btnMoveR(7) click") << int(Bank::Right) << 7 << 0;
        QTest::newRow("btnMoveL(5) Space") << int(Bank::Left) << 5 << int(Qt::Key_Space);
        QTest::newRow("btnMoveU(6) Enter") << int(Bank::Up) << 6 << int(Qt::Key_Return);
    }

    // A click, or a key on the focused button, spins that line and no other,
    // in the blocks' colours and on screen.
    void move()
    {
        QFETCH(int, bank);
        QFETCH(int, line);
        QFETCH(int, key);
        Shuffle();
        // Must be taken after the shuffle, as the position the expected spin is worked out from.
        const Board before = Blocks(*window);
        QPushButton *button = MoveButton(*window, Bank(bank), line);
        if (key) {
            // Keyboard focus takes effect only in an active window; the mouse rows need neither.
            Activate();
            button->setFocus();
            QTest::keyClick(button, Qt::Key(key));
        } else {
            QTest::mouseClick(button, Qt::LeftButton);
        }
        QCOMPARE(modMove::LineIndex, line);
        // The whole expected board is built from the old one, so a change in any other line fails
        // the comparison too.
        const Board want = Spun(before, Bank(bank), line);
        QCOMPARE(Blocks(*window), want);
        QCOMPARE(Painted(), want);
    }

    void menus_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("idleEnabled");
        QTest::addColumn<bool>("playEnabled");
        // The ampersands are part of the text an action returns, so the names here must carry
        // them. Give Up and Reset Best Time are opposites: the first is enabled only in a game,
        // the second only outside one.
        QTest::newRow("mnuGameGive") << QStringLiteral("&Game") << QStringLiteral("Give &Up") << false
                                     << true;
        QTest::newRow("mnuGameExit") << QStringLiteral("&Game") << QStringLiteral("E&xit") << true << true;
        QTest::newRow("mnuBestShow") << QStringLiteral("&Best Time") << QStringLiteral("&Show Best Time")
                                     << true << true;
        QTest::newRow("mnuBestReset")
            << QStringLiteral("&Best Time") << QStringLiteral("&Reset Best Time") << true << false;
        // An empty menu name tells menus() to look for the item on the bar itself.
        QTest::newRow("mnuAbout") << QString() << QStringLiteral("&About") << true << true;
    }

    // Each item where the player looks for it, with no shortcut key, enabled
    // as the state asks: at start-up, in a game, and after Give Up.
    void menus()
    {
        QFETCH(QString, menu);
        QFETCH(QString, item);
        QFETCH(bool, idleEnabled);
        QFETCH(bool, playEnabled);

        QStringList bar;
        for (QAction *action : window->mnuBar->actions())
            bar << action->text();
        QCOMPARE(bar, QStringList({"&Game", "&Best Time", "&About"}));

        QAction *found = nullptr;
        for (QAction *top : window->mnuBar->actions()) {
            // For the About row the item is matched against the bar's own entries; for the others
            // the bar entry is matched by menu name and its drop-down searched.
            if (menu.isEmpty() && top->text() == item) {
                QVERIFY(!top->menu()); // a command on the bar, no drop-down
                found = top;
            } else if (top->text() == menu) {
                for (QAction *action : top->menu()->actions())
                    if (action->text() == item)
                        found = action;
            }
        }
        QVERIFY(found);
        QVERIFY(found->shortcut().isEmpty());
        QVERIFY(found->isVisible());
        // The same QAction is followed through all three states, so the window has to keep its
        // actions and only switch them.
        QCOMPARE(found->isEnabled(), idleEnabled);
        QVERIFY(!window->tmrSeconds->isActive());

        Shuffle();
        QCOMPARE(found->isEnabled(), playEnabled);
        QVERIFY(window->tmrSeconds->isActive());
        QCOMPARE(window->tmrSeconds->interval(), 1000);

        // Trigger does nothing on a disabled action, so this also depends on the shuffle having
        // enabled Give Up.
        window->mnuGameGive->trigger();
        QCOMPARE(found->isEnabled(), idleEnabled);
        QVERIFY(!window->tmrSeconds->isActive());
    }

    // Give Up from the menu puts the solved board back on screen and leaves
    // best.dat alone.
    void giveUp()
    {
        const Board solved = Blocks(*window);
        Shuffle();
        // Makes sure there is something to undo; otherwise a Give Up that did nothing would pass.
        QVERIFY(Blocks(*window) != solved);
        // Proves that the shuffled board reached the screen, so the later comparison shows a real
        // repaint.
        QCOMPARE(Painted(), Blocks(*window));
        window->mnuGameGive->trigger();
        QCOMPARE(Blocks(*window), solved);
        QCOMPARE(Painted(), solved);
        QVERIFY(window->btnShuffle->isVisible());
        QCOMPARE(open->scratch.BestDat(), QByteArray("<missing>"));
    }

    // Seconds go on counting while the About box is open during a game.
    void timerUnderAbout()
    {
        Shuffle();
        bool ticked = false;
        QString shown, counted;
        // Has to be set up before the menu item is triggered, since the box is handled while that
        // call is still running. The results are kept in locals and checked after it.
        WhenModal([&](QDialog *dialog) {
            QVERIFY(qobject_cast<frmAbout *>(dialog));
            // Waiting runs the event loop, which lets the game's timer fire. It ends at the first
            // counted second and gives up after ten.
            ticked = QTest::qWaitFor([] { return modMove::TimeValue >= 1; }, 10000);
            // The label and the counter are read with no events processed in between, so a tick
            // cannot come between them and make them differ.
            shown = window->lblTvalue->text();
            counted = QString::number(modMove::TimeValue);
            QTest::mouseClick(static_cast<frmAbout *>(dialog)->cmdOK, Qt::LeftButton);
        });
        window->mnuAbout->trigger();
        QVERIFY(ticked);
        QCOMPARE(shown, counted);
        QVERIFY(window->tmrSeconds->isActive());
    }

    // A shuffle of known spins, undone click by click: the last click wins
    // the game, frmWinner shows both messages, and OK brings back Idle.
    void winByMouse()
    {
        Shuffle();
        // ShuffledSpins() rebuilds the spins from these recorded draws, so a different number
        // would mean that the undoing below starts from the wrong list.
        QCOMPARE(int(open->random.draws.size()), 400);
        QStringList winner;
        QByteArray savedAtWin;
        // Set up before the clicks because the dialog opens during the last of them, and that
        // click returns only once OK has been pressed here.
        WhenModal([&](QDialog *dialog) {
            auto *won = qobject_cast<frmWinner *>(dialog);
            QVERIFY(won);
            winner << won->windowTitle() << won->lblWell->text() << won->lblComplete->text()
                   << won->lblBestTime->text();
            savedAtWin = open->scratch.BestDat(); // the best is kept before the player reads it
            // The clock has already stopped, so the time in the message stays the final one
            // however long the dialog is open.
            QVERIFY(!window->tmrSeconds->isActive());
            QVERIFY(!window->btnShuffle->isVisible()); // still the Playing layout
            QTest::mouseClick(won->btnOKWin, Qt::LeftButton);
        });
        // Undo the shuffle's spins from the last to the first.
        const auto spins = ShuffledSpins(open->random.draws);
        // The order matters because a row and a column share a block: a spin of row 2 followed by
        // one of column 5 is undone by column 5 first, then row 2.
        for (auto spin = spins.rbegin(); spin != spins.rend(); ++spin) {
            // SHUFFLE still hidden means the game is still on, so the win must come from the last
            // click and no earlier.
            QVERIFY(!window->btnShuffle->isVisible());
            QTest::mouseClick(MoveButton(*window, Opposite(spin->first), spin->second), Qt::LeftButton);
        }
        // Read after the win, when the timer no longer runs, so it is the same number the dialog
        // showed.
        const QString time = QString::number(modMove::TimeValue);
        // Had no dialog come up, the list would be empty and fail here, as the checks inside the
        // handler would never have run.
        QCOMPARE(winner,
                 QStringList({"W I N N E R", "Well done.", "You completed Torvix in " + time + " seconds.",
                              "You have achived the best time so far"}));
        QVERIFY(window->btnShuffle->isVisible());
        QVERIFY(!window->btnMoveL[0]->isEnabled());
        // The file holds the number between two spaces and a line end: a win at 7 seconds gives "
        // 7 \r\n".
        QCOMPARE(open->scratch.BestDat(), " " + time.toLatin1() + " \r\n");
        // Closing the dialog must not write the file a second time with something else.
        QCOMPARE(savedAtWin, open->scratch.BestDat());
    }

    // Another program holds best.dat's lock: SHUFFLE waits for it about a
    // second, with the window painting and its timers running meanwhile,
    // then reads past it.
    void lockHeldElsewhere()
    {
        // A value other than the 9999 shown without a file, so the label can tell whether the file
        // was really read.
        open->scratch.SetBestDat(" 42 \r\n");
        // The holder: a lock on its own opening of the file, as another
        // program's.
        BestFile holder("best.dat", true);
        // With a wait of 0 the lock must be had at once. The holder stays in scope to the end of
        // the test, so the lock is in place throughout the click.
        QCOMPARE(holder.LockWithin(true, 0, [](int) {}), BestFile::Lock::Taken);

        int paints = 0, ticks = 0;
        struct PaintCounter : QObject {
            int &paints;
            explicit PaintCounter(int &paints) : paints(paints) {}
            bool eventFilter(QObject *, QEvent *event) override
            {
                // Adds 1 for a paint event and 0 for others. Returning false passes the event on,
                // so the block still paints itself.
                paints += event->type() == QEvent::Paint;
                return false;
            }
        } counter(paints);
        window->shpBlock[0]->installEventFilter(&counter);
        QTimer meanwhile;
        // Each tick asks for a repaint of the watched block. The request becomes a counted paint
        // only if the event loop runs during the wait.
        QObject::connect(&meanwhile, &QTimer::timeout, [&] {
            ++ticks;
            window->shpBlock[0]->update();
        });
        meanwhile.start(50);

        QElapsedTimer waited;
        waited.start();
        // The wait takes place inside this call, which is why the time is read straight after it.
        QTest::mouseClick(window->btnShuffle, Qt::LeftButton);
        const qint64 ms = waited.elapsed();
        QCOMPARE(window->lblBValue->text(), QStringLiteral("42"));
        // A SHUFFLE that ignored the lock would come back too soon and fail the lower limit. If
        // LockWaitMs were 1000, 900 to 4999 ms would pass: a little slack for coarse timers, much
        // more for a slow machine.
        QVERIFY2(ms >= BestTime::LockWaitMs - 100 && ms < BestTime::LockWaitMs + 4000,
                 qPrintable(QString::number(ms)));
        // About 20 ticks of 50 ms fit into a second, so 5 is a low bar that a frozen window still
        // misses. Ticks and paints are counted apart, as timers could run without any painting.
        QVERIFY2(ticks >= 5 && paints >= 5,
                 qPrintable(QStringLiteral("%1 ticks, %2 paints").arg(ticks).arg(paints)));
    }

private:
    // Needed before keys and focus are tested. Activation is only a request to the window system,
    // granted some time later, so it has to be waited for.
    void Activate()
    {
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }
};

// Supplies main() with the QApplication that widgets need. The moc file is included below it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_frmTorvix.moc"
