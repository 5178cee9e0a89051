// Where the keyboard goes: it never stays on a control the player cannot see
// or use, and a held Enter, Return or Space acts only where it went down,
// however the window system repeats it.
#include "HeldKeys.h"
#include "WidgetTest.h"
#include "frmBest.h"
#include "frmWinner.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QWindow>

namespace {

// How a window system repeats a held key: the X server as a release and a
// press stamped with the same time, which Qt marks as a repeat only when it
// happens to see both at once; Windows and XKB's detectable repeat as
// presses alone, marked; and Qt itself under Wayland the same way, for a
// virtual keyboard that stamps every key 0, as wtype does.
enum class Repeats { X11Unmarked, X11Marked, PressesOnly, Untimed };

// A keyboard as the window system delivers it, to the window that has the
// keyboard, every event stamped by the keyboard's own clock in ms.
class Keyboard {
public:
    // Each keyboard starts a few seconds after the last one finished. While
    // no window has the keyboard, as when a dialog has just closed, keys go
    // to the main window, as the window manager hands it the keyboard.
    Keyboard(Repeats repeats, QWidget *main) : repeats(repeats), main(main) { clock += 10000; }

    // A key goes down a while after anything before it.
    void Down(Qt::Key key)
    {
        clock += 300;
        Send(QEvent::KeyPress, key, false);
    }
    // The held key repeats every 40 ms.
    void Repeat(Qt::Key key, int times)
    {
        for (int n = 0; n < times; ++n) {
            clock += 40;
            if (repeats == Repeats::X11Unmarked || repeats == Repeats::X11Marked)
                Send(QEvent::KeyRelease, key, repeats == Repeats::X11Marked);
            Send(QEvent::KeyPress, key, repeats != Repeats::X11Unmarked);
        }
    }
    void Up(Qt::Key key)
    {
        clock += 40;
        Send(QEvent::KeyRelease, key, false);
    }
    void Tap(Qt::Key key)
    {
        Down(key);
        clock += 90;
        Send(QEvent::KeyRelease, key, false);
    }
    // Held long enough for the window system to repeat it.
    void Hold(Qt::Key key)
    {
        Down(key);
        Repeat(key, 12);
        Up(key);
    }

private:
    void Send(QEvent::Type type, Qt::Key key, bool marked)
    {
        QWindow *focus = QGuiApplication::focusWindow();
        if (!focus)
            focus = main->windowHandle();
        QKeyEvent event(type, key, Qt::NoModifier, QString(QChar(key == Qt::Key_Space ? ' ' : '\r')), marked);
        event.setTimestamp(repeats == Repeats::Untimed ? 0 : clock);
        QGuiApplication::sendEvent(focus, &event);
    }

    Repeats repeats;
    QWidget *main;
    // One clock for the whole run, as the window system's.
    static inline ulong clock = 100000;
};

} // namespace

Q_DECLARE_METATYPE(Repeats)

class TestKeyboard : public WindowTest {
    Q_OBJECT

    // The window takes the keyboard, as a window manager gives it.
    void Activate(QWidget *widget)
    {
        widget->activateWindow();
        QTRY_COMPARE(QGuiApplication::focusWindow(), widget->windowHandle());
    }

    // The keyboard is on a control the player can see and use, or on none.
    void VerifyKeyboardUsable()
    {
        QWidget *focus = window->focusWidget();
        if (focus)
            QVERIFY2(focus->isVisible() && focus->isEnabled(), qPrintable(focus->objectName()));
    }

    // Shuffles from here on are counted.
    void CountShuffles()
    {
        open->random.draws.clear();
        open->random.Use();
    }
    int Shuffles() const { return open->random.Shuffles(); }

    bool Playing() const { return !window->btnShuffle->isVisible() && window->tmrSeconds->isActive(); }

    // Plays SHUFFLE by mouse, then the first of the two moves that win the
    // scripted shuffle, leaving the winning move, btnMoveR(1), to the caller.
    void ToTheWinningMove()
    {
        ScriptEasyShuffle();
        QTest::mouseClick(window->btnShuffle, Qt::LeftButton);
        QTest::mouseClick(window->btnMoveL[0], Qt::LeftButton);
        Activate(window);
    }

    // Opens a menu of the menu bar with its access key, as a player does.
    void OpenMenu(QMenu *menu, char key)
    {
        Activate(window);
        QTest::keyClick(window, Qt::Key(key), Qt::AltModifier);
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(menu->activeAction());
    }

private slots:
    void initTestCase() { IgnoreHeldKeys(); }
    void init()
    {
        Open(2026);
        CountShuffles();
    }
    void cleanup() { open.reset(); }

    // Each change of the game's state, made by mouse and by keyboard: the
    // keyboard lands on a control the player can use, or on none, and a tap
    // of Enter or Space then does what that control does, or nothing.
    void keyboardFollowsWhatIsVisible()
    {
        Keyboard keys(Repeats::X11Unmarked, window);
        Activate(window);

        // SHUFFLE by mouse: it hides with the keyboard on it and no move
        // button enabled yet; the keyboard goes to the window.
        QTest::mouseClick(window->btnShuffle, Qt::LeftButton);
        VerifyKeyboardUsable();
        const auto board = Blocks(*window);
        keys.Tap(Qt::Key_Return);
        keys.Tap(Qt::Key_Space);
        QCOMPARE(Shuffles(), 1);
        QCOMPARE(Blocks(*window), board);
        QVERIFY(Playing());

        // Give Up from the menu, with the keyboard on a move button: it goes
        // on round the board to SHUFFLE, the one control left.
        window->btnMoveU[2]->setFocus();
        window->mnuGameGive->trigger();
        VerifyKeyboardUsable();
        QCOMPARE(window->focusWidget(), window->btnShuffle);

        // SHUFFLE by Enter, then by Space: as by mouse.
        keys.Tap(Qt::Key_Return);
        QCOMPARE(Shuffles(), 2);
        VerifyKeyboardUsable();
        keys.Tap(Qt::Key_Return);
        QCOMPARE(Shuffles(), 2);
        window->mnuGameGive->trigger();
        window->btnShuffle->setFocus();
        keys.Tap(Qt::Key_Space);
        QCOMPARE(Shuffles(), 3);
        VerifyKeyboardUsable();
        window->mnuGameGive->trigger();

        // A win by keyboard, and W I N N E R closed by Enter: SHUFFLE has
        // the keyboard again.
        ToTheWinningMove();
        window->btnMoveR[1]->setFocus();
        WhenModal([&](QDialog *dialog) {
            QVERIFY(qobject_cast<frmWinner *>(dialog));
            Activate(dialog);
            keys.Up(Qt::Key_Return);
            keys.Tap(Qt::Key_Return);
            QVERIFY(!dialog->isVisible());
        });
        keys.Down(Qt::Key_Return);
        QVERIFY(window->btnShuffle->isVisible());
        VerifyKeyboardUsable();
        QCOMPARE(window->focusWidget(), window->btnShuffle);

        // A win by mouse, W I N N E R closed by mouse.
        ToTheWinningMove();
        WhenModal([](QDialog *dialog) {
            QTest::mouseClick(static_cast<frmWinner *>(dialog)->btnOKWin, Qt::LeftButton);
        });
        QTest::mouseClick(window->btnMoveR[1], Qt::LeftButton);
        QVERIFY(window->btnShuffle->isVisible());
        VerifyKeyboardUsable();

        // Show Best Time during a game, closed by Enter: the keyboard comes
        // back to the move button it was on.
        QTest::mouseClick(window->btnShuffle, Qt::LeftButton);
        window->btnMoveD[5]->setFocus();
        WhenModal([&](QDialog *dialog) {
            Activate(dialog);
            keys.Tap(Qt::Key_Return);
            QVERIFY(!dialog->isVisible());
        });
        window->mnuBestShow->trigger();
        Activate(window);
        QCOMPARE(window->focusWidget(), window->btnMoveD[5]);
        VerifyKeyboardUsable();
    }

    void heldKeys_data()
    {
        QTest::addColumn<Repeats>("repeats");
        QTest::newRow("X11, repeats unmarked") << Repeats::X11Unmarked;
        QTest::newRow("X11, repeats marked") << Repeats::X11Marked;
        QTest::newRow("Windows, presses only") << Repeats::PressesOnly;
        QTest::newRow("Wayland, a virtual keyboard's untimed keys") << Repeats::Untimed;
    }

    // A key held where it opens, closes or starts something: it does so once,
    // and what appears meanwhile is not pressed.
    void heldKeys()
    {
        QFETCH(Repeats, repeats);
        Keyboard keys(repeats, window);

        // Enter held on the winning move: W I N N E R stays up through the
        // repeats and the release; a fresh press closes it.
        ToTheWinningMove();
        window->btnMoveR[1]->setFocus();
        bool stayedUp = false, closedByFreshPress = false;
        WhenModal([&](QDialog *dialog) {
            QVERIFY(qobject_cast<frmWinner *>(dialog));
            QTRY_COMPARE(QGuiApplication::focusWindow(), dialog->windowHandle());
            keys.Repeat(Qt::Key_Return, 12);
            keys.Up(Qt::Key_Return);
            stayedUp = dialog->isVisible();
            QPointer<QDialog> guard(dialog);
            keys.Down(Qt::Key_Return);
            closedByFreshPress = !guard || !guard->isVisible();
        });
        keys.Down(Qt::Key_Return);
        QVERIFY(stayedUp);
        QVERIFY(closedByFreshPress);
        QCOMPARE(open->scratch.BestDat(), QByteArray(" 0 \r\n"));

        // That fresh press, still held: W I N N E R's OK has gone, and its
        // repeats and release find SHUFFLE, which they do not press. (The
        // offscreen platform has no window manager to hand the keyboard back.)
        Activate(window);
        QCOMPARE(window->focusWidget(), window->btnShuffle);
        keys.Repeat(Qt::Key_Return, 12);
        keys.Up(Qt::Key_Return);
        QVERIFY(!Playing());

        // Space held on SHUFFLE starts one game, with one shuffle.
        CountShuffles();
        const int before = Shuffles();
        keys.Hold(Qt::Key_Space);
        QCOMPARE(Shuffles(), before + 1);
        QVERIFY(Playing());

        // Enter held on Give Up ends the game and starts no other.
        OpenMenu(window->mnuGame, 'G');
        QCOMPARE(window->mnuGame->activeAction(), window->mnuGameGive);
        keys.Hold(Qt::Key_Return);
        QVERIFY(!Playing());
        QCOMPARE(Shuffles(), before + 1);

        // Enter held on Show Best Time: the dialog stays up through the
        // repeats and the release.
        OpenMenu(window->mnuBest, 'B');
        QCOMPARE(window->mnuBest->activeAction(), window->mnuBestShow);
        bool bestStayedUp = false;
        WhenModal([&](QDialog *dialog) {
            QVERIFY(qobject_cast<frmBest *>(dialog));
            keys.Repeat(Qt::Key_Return, 12);
            keys.Up(Qt::Key_Return);
            bestStayedUp = dialog->isVisible();
        });
        keys.Down(Qt::Key_Return);
        QVERIFY(bestStayedUp);

        // Enter held on SHUFFLE starts one game too.
        Activate(window);
        window->btnShuffle->setFocus();
        keys.Hold(Qt::Key_Return);
        QCOMPARE(Shuffles(), before + 2);
        QVERIFY(Playing());
    }

    // A release that never comes back, as when it goes to another program's
    // window: the next press is a fresh one all the same.
    void releaseGoneAstray()
    {
        Keyboard keys(Repeats::X11Unmarked, window);
        Activate(window);
        window->btnShuffle->setFocus();
        keys.Down(Qt::Key_Return);
        QCOMPARE(Shuffles(), 1);
        window->mnuGameGive->trigger();
        window->btnShuffle->setFocus();
        keys.Tap(Qt::Key_Return);
        QCOMPARE(Shuffles(), 2);
    }

    // Held on a move button, whose spin changes nothing but the board, Enter
    // spins its line again with each repeat, as a held key does.
    void heldOnAMoveButtonRepeats()
    {
        Keyboard keys(Repeats::X11Unmarked, window);
        QTest::mouseClick(window->btnShuffle, Qt::LeftButton);
        Activate(window);
        window->btnMoveU[4]->setFocus();
        const auto before = Blocks(*window);
        keys.Down(Qt::Key_Return);
        keys.Repeat(Qt::Key_Return, 7);
        keys.Up(Qt::Key_Return);
        // Eight spins of one column bring it back.
        QVERIFY(Playing());
        QCOMPARE(Blocks(*window), before);
    }
};

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
