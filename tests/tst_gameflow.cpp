// A game from SHUFFLE to a win or Give Up, played through calls alone.
#include "BestTime.h"
#include "GameChecks.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using modMove::Grid;

class TestGameFlow : public QObject {
    Q_OBJECT
    std::unique_ptr<TestWindow> window;
    QTemporaryDir scratch;

    void VerifySolvedBlocks()
    {
        for (int n = 0; n < 64; ++n)
            QCOMPARE(window->blocks[n], modMove::SolvedColour(n / 8, n % 8));
    }

    // A game one second old, shuffled by one spin, with best as the best time
    // in best.dat and in the game.
    void PlayOneSecond(std::int16_t best, std::pair<int, int> spin)
    {
        QCOMPARE(BestTime::Save(best).error, 0);
        modMove::BestValue = best;
        ScriptSpins({spin});
        modMove::Shuffle();
        modMove::Tick();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(scratch.isValid());
        QVERIFY(QDir::setCurrent(scratch.path()));
    }

    void init()
    {
        InstallFresh(window);
        UseScriptedDraws();
        modMove::BestValue = BestTime::NoBest;
        QDir().rmdir("best.dat");
        QFile::remove("best.dat");
    }

    // The shuffle runs inside one click, so the player sees only where it
    // leaves the window, not the order of its steps.
    void shuffleStartsAGame()
    {
        QCOMPARE(BestTime::Save(120).error, 0);
        modMove::TimeValue = 57; // the last game's time
        ScriptSpins({{0, 7}, {2, 1}});
        modMove::Shuffle();
        window->VerifyState(true);
        QVERIFY(ScriptedDraws.empty());
        QCOMPARE(window->Caption(Ctl::lblBValue), std::string("120"));
        QCOMPARE(window->Caption(Ctl::lblTvalue), std::string("0"));
        QCOMPARE(modMove::TimeValue, std::int16_t(0));
        QVERIFY(window->winners.empty() && window->bests.empty());
    }

    // The mode is drawn first and the line second, and mode 0 spins up: read
    // the other way round, the same draws would spin row 1 right and row 3 up.
    void shuffleDrawsModeThenLine()
    {
        std::vector<std::pair<int, int>> spins{{0, 7}};
        for (int n = 0; n < 99; ++n) // left and right on row 4 undo each other
            spins.insert(spins.end(), {{2, 4}, {3, 4}});
        spins.push_back({1, 3});
        ScriptSpins(spins);
        modMove::Shuffle();
        QVERIFY(ScriptedDraws.empty());
        QCOMPARE(modMove::LineIndex, std::int16_t(3));

        auto expected = Grid;
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                expected[r][c] = modMove::SolvedCode(r, c);
        expected[3][7] = 3; // column 7 went up one place
        expected[7][7] = 1;
        expected[0][3] = 2; // column 3 went down one place
        expected[4][3] = 0;
        QCOMPARE(Grid, expected);
        window->VerifyInStep();
    }

    // Two hundred spins that pass through and end on the solved layout start
    // a game all the same: only a player's spin can end it.
    void shuffleOnTheSolvedLayoutEndsNoGame()
    {
        std::vector<std::pair<int, int>> spins;
        for (int n = 0; n < 200; ++n)
            spins.push_back({n % 2, 3}); // up, down, up, down... on column 3
        ScriptSpins(spins);
        modMove::Shuffle();
        window->VerifyState(true);
        QVERIFY(window->winners.empty());
        VerifySolvedBlocks();
        QCOMPARE(modMove::TimeValue, std::int16_t(0));
    }

    void shuffleKeepsCodesAndColoursInStep()
    {
        modMove::SetRandomSource([] {
            static std::uint32_t x = 12345;
            x = x * 1103515245u + 12345u;
            return (x >> 8) / double(1u << 24);
        });
        for (int game = 0; game < 20; ++game) {
            modMove::Shuffle();
            window->VerifyInStep();
            modMove::GiveUp();
            VerifySolvedBlocks();
        }
    }

    // A test hands in its own draws; an empty source puts the built-in
    // generator back, which the fixture's reset relies on. Draws of 0.0
    // alone would spin column 0 up 200 times and leave the board solved.
    void emptySourcePutsTheBuiltInBack()
    {
        modMove::SetRandomSource([] { return 0.0; });
        modMove::SetRandomSource({});
        modMove::SeedRandom();
        modMove::Shuffle();
        modMove::CheckBlocks();
        QVERIFY(!modMove::Solved);
        window->VerifyInStep();
    }

    void tickCountsAndStopsAtTheTop()
    {
        modMove::Tick();
        QCOMPARE(modMove::TimeValue, std::int16_t(1));
        QCOMPARE(window->Caption(Ctl::lblTvalue), std::string("1"));
        modMove::TimeValue = 32766;
        modMove::Tick();
        modMove::Tick();
        QCOMPARE(modMove::TimeValue, std::int16_t(32767));
        QCOMPARE(window->Caption(Ctl::lblTvalue), std::string("32767"));
    }

    void gameWon_data()
    {
        QTest::addColumn<int>("time");
        QTest::addColumn<int>("best");
        QTest::addColumn<QString>("bestTime");
        QTest::addColumn<int>("newBest");
        QTest::newRow("won before the first tick")
            << 0 << 9999 << "You have achived the best time so far" << 0;
        QTest::newRow("better") << 119 << 120 << "You have achived the best time so far" << 119;
        QTest::newRow("equal is no new best") << 120 << 120 << "The best time so far is 120seconds" << 120;
        QTest::newRow("worse") << 121 << 120 << "The best time so far is 120seconds" << 120;
        QTest::newRow("just under no best")
            << 9998 << 9999 << "You have achived the best time so far" << 9998;
        QTest::newRow("at no best") << 9999 << 9999 << "The best time so far is 9999seconds" << 9999;
        QTest::newRow("counter at its top") << 32767 << 9999 << "The best time so far is 9999seconds" << 9999;
    }

    void gameWon()
    {
        QFETCH(int, time);
        QFETCH(int, best);
        QFETCH(QString, bestTime);
        QFETCH(int, newBest);
        modMove::Shuffle();
        modMove::TimeValue = static_cast<std::int16_t>(time);
        QCOMPARE(BestTime::Save(static_cast<std::int16_t>(best)).error, 0);
        TestWindow atWin;
        QByteArray fileAtWin;
        window->whenWinnerShows = [&] {
            atWin = *window;
            fileAtWin = FileBytes();
        };
        modMove::GameWon();

        QCOMPARE(window->winners.size(), std::size_t(1));
        QCOMPARE(window->winners[0].first, "You completed Torvix in " + std::to_string(time) + " seconds.");
        QCOMPARE(QString::fromStdString(window->winners[0].second), bestTime);
        QCOMPARE(modMove::BestValue, std::int16_t(newBest));
        const QByteArray saved(BestTime::Line(static_cast<std::int16_t>(newBest)).c_str());
        QCOMPARE(FileBytes(), saved);

        // By the time the dialog shows, the timer has stopped and best.dat
        // holds the best; the Playing layout stays up until the player closes
        // it, then the window goes back to Idle.
        QVERIFY(!atWin.timerRunning);
        QCOMPARE(fileAtWin, saved);
        atWin.VerifyLayout(true);
        window->VerifyState(false);
    }

    // A window whose frmWinner returns before the player closes it, as the
    // page's does: the game's layout stays behind it, with the counter
    // stopped at the won time, until it is closed; then a failed save is
    // told, and the window goes to Idle.
    void winnerThatStaysUp_data()
    {
        QTest::addColumn<bool>("saves");
        QTest::newRow("saved") << true;
        QTest::newRow("save fails") << false;
    }

    void winnerThatStaysUp()
    {
        QFETCH(bool, saves);
        window->winnerWaits = true;
        ScriptEasyShuffle();
        modMove::Shuffle();
        modMove::Tick();
        if (!saves)
            QVERIFY(QDir().mkdir("best.dat"));
        window->Click(Bank::Left, 0);
        window->Click(Bank::Right, 1);
        QCOMPARE(window->winners.size(), std::size_t(1));
        window->VerifyLayout(true);
        QVERIFY(!window->timerRunning);
        QCOMPARE(window->Caption(Ctl::lblTvalue), std::string("1"));
        QVERIFY(window->saveFailures.empty());

        window->CloseWinner();
        QCOMPARE(window->saveFailures.size(), std::size_t(saves ? 0 : 1));
        QCOMPARE(window->log.back(), std::string("disable btnMoveR(7)"));
        window->VerifyState(false);
    }

    void wholeGameByCalls()
    {
        QCOMPARE(BestTime::Save(120).error, 0);
        modMove::LoadBest();
        QCOMPARE(modMove::BestValue, std::int16_t(120));

        ScriptSpins({{0, 2}, {2, 5}, {3, 0}, {1, 6}});
        ScriptedDraws.resize(400, 0.0); // then 196 up-spins of column 0: 24 full turns and 4 more
        modMove::Shuffle();
        const QByteArray before = FileBytes();

        // Undo: four more ups on column 0, then the scripted spins backwards.
        for (int n = 0; n < 4; ++n)
            window->Click(Bank::Up, 0);
        window->Click(Bank::Up, 6);
        window->Click(Bank::Left, 0);
        QVERIFY(window->winners.empty());
        for (int n = 0; n < 37; ++n)
            modMove::Tick();
        window->Click(Bank::Right, 5);
        QVERIFY(window->winners.empty());
        QCOMPARE(FileBytes(), before);
        window->Click(Bank::Down, 2);

        QCOMPARE(window->winners.size(), std::size_t(1));
        QCOMPARE(window->winners[0].first, std::string("You completed Torvix in 37 seconds."));
        QCOMPARE(window->winners[0].second, std::string("You have achived the best time so far"));
        QCOMPARE(FileBytes(), QByteArray(" 37 \r\n"));
        VerifySolvedBlocks();
        window->VerifyState(false);

        // The best label shows the new best only from the next shuffle on.
        QCOMPARE(window->Caption(Ctl::lblBValue), std::string("120"));
        modMove::Shuffle();
        QCOMPARE(window->Caption(Ctl::lblBValue), std::string("37"));
    }

    void giveUp()
    {
        PlayOneSecond(500, {2, 3});
        const auto scrambled = Grid;
        modMove::GiveUp();

        window->VerifyState(false);
        VerifySolvedBlocks();
        QCOMPARE(Grid, scrambled);
        QCOMPARE(modMove::TimeValue, std::int16_t(1));
        QVERIFY(window->winners.empty());
        QCOMPARE(modMove::BestValue, std::int16_t(500));
        QCOMPARE(FileBytes(), QByteArray(" 500 \r\n"));
    }

    // Show Best Time shows best.dat as it stands, which another copy of the
    // game may have changed since start-up.
    void resetAndShowBest()
    {
        QCOMPARE(BestTime::Save(42).error, 0);
        modMove::LoadBest();
        modMove::ShowBest();
        QCOMPARE(BestTime::Save(17).error, 0);
        modMove::ShowBest();
        QCOMPARE(window->bests, (std::vector<std::string>{" 42 seconds", " 17 seconds"}));
        QCOMPARE(modMove::BestValue, std::int16_t(17));

        modMove::ResetBest();
        QCOMPARE(modMove::BestValue, std::int16_t(9999));
        QCOMPARE(FileBytes(), QByteArray("\x20\x39\x39\x39\x39\x20\x0D\x0A", 8));
        QCOMPARE(window->Caption(Ctl::lblBValue), std::string("9999"));
        modMove::ShowBest();
        QCOMPARE(window->bests.back(), std::string(" 9999 seconds"));
        QCOMPARE(window->bests.back().size(), std::size_t(13));
    }

    // Show Best Time during a game changes neither the game nor the file.
    void showBestDuringAGame()
    {
        PlayOneSecond(300, {1, 1});
        modMove::ShowBest();
        modMove::Tick();
        window->VerifyState(true);
        QCOMPARE(modMove::TimeValue, std::int16_t(2));
        QCOMPARE(FileBytes(), QByteArray(" 300 \r\n"));
    }
};

QTEST_GUILESS_MAIN(TestGameFlow)
#include "tst_gameflow.moc"
