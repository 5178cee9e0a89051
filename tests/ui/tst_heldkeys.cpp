// A key held down on the winning move: the X server's repeat of Enter must
// neither close W I N N E R nor press SHUFFLE once the dialog has gone, while
// a fresh press still presses OK.
#include "HeldKeys.h"
#include "WidgetTest.h"
#include "frmWinner.h"

#include <QPushButton>
#include <QWindow>
#include <QtTest>

namespace {

// A key event as the X server sends it, to the window that has the
// keyboard; a held key repeats as a release and a press, both marked
// auto-repeat.
void Key(bool press, Qt::Key key, bool repeat)
{
    QWindow *focus = QGuiApplication::focusWindow();
    QVERIFY(focus);
    QTest::simulateEvent(focus, press, key, Qt::NoModifier, QString(QChar(key == Qt::Key_Space ? ' ' : '\r')),
                         repeat);
}

void Repeat(Qt::Key key, int times)
{
    for (int n = 0; n < times; ++n) {
        Key(false, key, true);
        Key(true, key, true);
    }
}

} // namespace

class TestHeldKeys : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { IgnoreHeldKeys(); }

    void heldOnTheWinningMove_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    }

    void heldOnTheWinningMove()
    {
        QFETCH(int, key);
        const Qt::Key held = Qt::Key(key);
        OpenWindow open(1, " 250 \r\n");
        frmTorvix &window = open.window;
        ScriptEasyShuffle();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::mouseClick(window.btnShuffle, Qt::LeftButton);
        QTest::mouseClick(window.btnMoveL[0], Qt::LeftButton);
        window.btnMoveR[1]->setFocus();
        QTest::qWait(1100);

        // The repeat, with W I N N E R up: it stays up. A fresh press after
        // the key went up presses its OK.
        bool stayedUp = false, closedByFreshPress = false;
        WhenModal([&](QDialog *dialog) {
            QVERIFY(qobject_cast<frmWinner *>(dialog));
            QTRY_COMPARE(QGuiApplication::focusWindow(), dialog->windowHandle());
            Repeat(held, 5);
            stayedUp = dialog->isVisible();
            Key(false, held, false);
            QPointer<QDialog> guard(dialog);
            Key(true, held, false);
            closedByFreshPress = !guard || !guard->isVisible();
        });
        Key(true, held, false); // the winning move: btnMoveR(1)
        QVERIFY(stayedUp);
        QVERIFY(closedByFreshPress);
        QCOMPARE(open.scratch.BestDat(), QByteArray(" 1 \r\n"));

        // The fresh press still held: its repeat reaches the main window,
        // back in Idle with SHUFFLE focused, and must not start a game. (The
        // offscreen platform has no window manager to hand the keyboard back.)
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(QApplication::focusWidget(), window.btnShuffle);
        Repeat(held, 5);
        Key(false, held, false);
        QVERIFY(window.btnShuffle->isVisible());
        QVERIFY(!window.tmrSeconds->isActive());

        // Pressed afresh, SHUFFLE works as before.
        Key(true, held, false);
        Key(false, held, false);
        QVERIFY(!window.btnShuffle->isVisible());
        QVERIFY(window.tmrSeconds->isActive());
    }
};

QTEST_MAIN(TestHeldKeys)
#include "tst_heldkeys.moc"
