// A long evening at the game: a hundred games, won by mouse or given up, and
// five hundred dialogs opened and closed, with nothing a game or a dialog
// makes allowed to outlive it. The sanitizer pass runs it under LeakSanitizer.
#include "WidgetTest.h"
#include "frmAbout.h"
#include "frmBest.h"
#include "frmTorvix.h"
#include "frmWinner.h"

#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <memory>

namespace {

constexpr int Games = 100;
constexpr int Showings = 500;
constexpr int ShowingsPerGame = Showings / Games;

// The three ways a player gets rid of a dialog.
enum class Close { OK, Enter, TitleBar };

void CloseBy(QDialog *dialog, Close how)
{
    switch (how) {
    case Close::OK: QTest::mouseClick(dialog->findChild<QPushButton *>(), Qt::LeftButton); break;
    case Close::Enter:
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Return);
        break;
    case Close::TitleBar:
        // The request the window system sends when its close button is used.
        dialog->windowHandle()->close();
        break;
    }
}

bool IsGameDialog(const QObject *object)
{
    return qobject_cast<const frmWinner *>(object) || qobject_cast<const frmBest *>(object) ||
           qobject_cast<const frmAbout *>(object);
}

// Every game dialog still alive, wherever Qt would keep one: among the main
// window's children or among the top-level widgets.
QStringList LeftoverDialogs(const QWidget *window)
{
    QStringList left;
    for (const QObject *child : window->findChildren<QObject *>())
        if (IsGameDialog(child))
            left << QStringLiteral("child ") + child->metaObject()->className();
    for (const QWidget *widget : QApplication::topLevelWidgets())
        if (IsGameDialog(widget))
            left << QStringLiteral("top-level ") + widget->metaObject()->className();
    return left;
}

QString LabelText(const QDialog *dialog, const char *name)
{
    const auto *label = dialog->findChild<QLabel *>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

} // namespace

class TestSession : public WindowTest {
    Q_OBJECT

    int best = 0; // what the game should hold as its best time
    qsizetype topLevelAtStart = 0;
    int shown = 0, destroyed = 0;
    QMap<QString, int> shownByClass;

    // What one showing saw from inside its modal loop. Shared with the poll
    // that WhenModal leaves behind, so a dialog that never comes cannot leave
    // it pointing at a dead frame.
    struct Seen {
        QString which;
        QStringList faults;
        bool closed = false;
    };

    // Runs open, which must bring up the dialog which; check looks it over
    // and returns what is wrong with it, then how closes it. When open
    // returns, the dialog must be gone.
    void Showing(const std::function<void()> &open, const char *which, Close how,
                 const std::function<QStringList(QDialog *)> &check)
    {
        auto seen = std::make_shared<Seen>();
        WhenModal([this, seen, how, check](QDialog *dialog) {
            seen->which = QLatin1String(dialog->metaObject()->className());
            ++shown;
            ++shownByClass[seen->which];
            connect(dialog, &QObject::destroyed, this, [this] { ++destroyed; });
            if (check)
                seen->faults = check(dialog);
            CloseBy(dialog, how);
            seen->closed = !dialog->isVisible();
        });
        open();
        QCOMPARE(seen->which, QLatin1String(which));
        QCOMPARE(seen->faults, QStringList());
        QVERIFY(seen->closed);
        QCOMPARE(LeftoverDialogs(window).join(u", "), QString());
        QCOMPARE(destroyed, shown);
    }

    // "&Show Best Time" or "&About", from either state; the nth showing of
    // the session picks which, and how it is closed.
    void MenuDialog()
    {
        const Close how = Close(shown % 3);
        if (shown % 2 == 0) {
            Showing([this] { window->mnuBestShow->trigger(); }, "frmBest", how,
                    [this](QDialog *dialog) {
                        const QString want = QStringLiteral(" %1 seconds").arg(best);
                        const QString got = LabelText(dialog, "lblShow");
                        return got == want ? QStringList() : QStringList{got + " instead of " + want};
                    });
        } else {
            Showing([this] { window->mnuAbout->trigger(); }, "frmAbout", how, nullptr);
        }
    }

    // Undoes the shuffle's spins from the last to the first. The game is won
    // by the click that first brings back the solved board, which the last
    // one does if none before it did, and frmWinner must report its time.
    void Win(std::size_t firstDraw, Close how)
    {
        const auto undoAll = [&] {
            const auto spins = ShuffledSpins(open->random.draws, firstDraw);
            for (auto spin = spins.rbegin(); spin != spins.rend() && !window->btnShuffle->isVisible(); ++spin)
                QTest::mouseClick(MoveButton(*window, Opposite(spin->first), spin->second), Qt::LeftButton);
        };
        Showing(undoAll, "frmWinner", how, [this](QDialog *dialog) {
            const int time = modMove::TimeValue;
            QStringList faults;
            const QString complete = QStringLiteral("You completed Torvix in %1 seconds.").arg(time);
            if (LabelText(dialog, "lblComplete") != complete)
                faults << LabelText(dialog, "lblComplete") + " instead of " + complete;
            const QString bestTime = time < best
                                         ? QStringLiteral("You have achived the best time so far")
                                         : QStringLiteral("The best time so far is %1seconds").arg(best);
            if (LabelText(dialog, "lblBestTime") != bestTime)
                faults << LabelText(dialog, "lblBestTime") + " instead of " + bestTime;
            best = std::min(best, time);
            return faults;
        });
    }

    void CheckIdle()
    {
        QVERIFY(window->btnShuffle->isVisible());
        for (const QLabel *label : {window->lblTime, window->lblTvalue, window->lblBest, window->lblBValue})
            QVERIFY2(!label->isVisible(), qPrintable(label->objectName()));
        for (const auto *bank : {&window->btnMoveU, &window->btnMoveD, &window->btnMoveL, &window->btnMoveR})
            for (const QPushButton *button : *bank)
                QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));
        QVERIFY(!window->mnuGameGive->isEnabled());
        QVERIFY(window->mnuBestReset->isEnabled());
        QVERIFY(!window->tmrSeconds->isActive());
        for (int n = 0; n < 64; ++n)
            QCOMPARE(window->BlockColour(n), modMove::SolvedColour(n / 8, n % 8));
    }

private slots:
    void init()
    {
        Open(7, " 250 \r\n");
        best = 250;
        topLevelAtStart = QApplication::topLevelWidgets().size();
    }
    void cleanup() { open.reset(); }

    // Two games in three are won, by OK and by the title bar in turn; the
    // third is given up. Around them, "&Show Best Time" and "&About" are
    // opened in both states until there have been five showings a game.
    // Halfway through the best time is reset, so the file at the end holds
    // the best of the second half.
    void session()
    {
        int won = 0;
        for (int game = 0; game < Games; ++game) {
            const std::size_t firstDraw = open->random.draws.size();
            QTest::mouseClick(window->btnShuffle, Qt::LeftButton);
            QVERIFY(!window->btnShuffle->isVisible());
            MenuDialog();
            if (QTest::currentTestFailed())
                return;

            if (game % 3 == 2) {
                window->mnuGameGive->trigger();
            } else {
                Win(firstDraw, won % 2 ? Close::TitleBar : Close::OK);
                ++won;
            }
            if (QTest::currentTestFailed())
                return;
            CheckIdle();
            if (QTest::currentTestFailed())
                return;

            if (game == Games / 2) {
                window->mnuBestReset->trigger();
                best = 9999;
            }
            while (shown < ShowingsPerGame * (game + 1)) {
                MenuDialog();
                if (QTest::currentTestFailed())
                    return;
            }
        }

        QCOMPARE(shown, Showings);
        QCOMPARE(destroyed, Showings);
        QCOMPARE(shownByClass.value("frmWinner"), won);
        QVERIFY(shownByClass.value("frmBest") > 0 && shownByClass.value("frmAbout") > 0);
        QCOMPARE(LeftoverDialogs(window).join(u", "), QString());
        QCOMPARE(QApplication::topLevelWidgets().size(), topLevelAtStart);
        QVERIFY(best < 9999);
        QCOMPARE(open->scratch.BestDat(), QStringLiteral(" %1 \r\n").arg(best).toLatin1());
    }
};

QTEST_MAIN(TestSession)
#include "tst_session.moc"
