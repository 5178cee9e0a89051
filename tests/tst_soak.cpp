// A million random player spins on the game core, with the board checked
// after every one: codes and block colours in step, 16 cells of each colour,
// and Solved exactly when the board is the solved layout.
#include "GameChecks.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <random>

using modMove::Grid;

namespace {

constexpr long PlayerSpins = 1'000'000;

} // namespace

class TestSoak : public QObject {
    Q_OBJECT
    QTemporaryDir scratch;
    std::unique_ptr<TestWindow> window;
    // The shuffle's draws, kept to undo it; its generator also picks the
    // player's spins.
    std::unique_ptr<RecordedRandom> shuffles;
    long spins = 0;

    // The first broken invariant of the board, or nothing. Solved is only
    // what the last check found, so it is compared only after a spin.
    QString Broken(bool afterSpin) const
    {
        int count[4] = {};
        bool solved = true;
        for (int n = 0; n < 64; ++n) {
            const int code = Grid[n / 8][n % 8];
            if (code < 0 || code > 3)
                return QString("cell %1 holds code %2").arg(n).arg(code);
            if (window->blocks[n] != modMove::CodeColour[code])
                return QString("block %1 shows %2 over code %3")
                    .arg(n)
                    .arg(window->blocks[n], 0, 16)
                    .arg(code);
            ++count[code];
            solved = solved && code == modMove::SolvedCode(n / 8, n % 8);
        }
        for (int code = 0; code < 4; ++code)
            if (count[code] != 16)
                return QString("%1 cells of code %2").arg(count[code]).arg(code);
        if (afterSpin && modMove::Solved != solved)
            return QString("Solved is %1 on a board that is %2")
                .arg(modMove::Solved)
                .arg(solved ? "solved" : "not");
        return {};
    }

    bool Playing() const { return !window->Visible(Ctl::btnShuffle); }

    // Stops the long loops at the first failure rather than repeating it.
    bool Going() const { return Playing() && !QTest::currentTestFailed(); }

    void VerifyState(bool playing)
    {
        QCOMPARE(Playing(), playing);
        window->VerifyState(playing);
    }

    // A player's click on a move button, and the checks after it.
    void Click(Bank bank, int line)
    {
        window->Click(bank, line);
        ++spins;
        const QString broken = Broken(true);
        QVERIFY2(broken.isEmpty(), qPrintable(QString("after spin %1: %2").arg(spins).arg(broken)));
        QCOMPARE(window->winners.size(), std::size_t(modMove::Solved));
        QCOMPARE(Playing(), !modMove::Solved);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(scratch.isValid());
        QVERIFY(QDir::setCurrent(scratch.path())); // each win saves best.dat
        InstallFresh(window);
        shuffles = std::make_unique<RecordedRandom>(20261212);
        modMove::BestValue = 9999;
    }

    // Each game is a shuffle and a random run of spins, then either Give Up
    // or every spin undone back to the solved board, which must win.
    void millionSpins()
    {
        std::uniform_int_distribution<int> bank(0, 3), line(0, 7), length(0, 600), tick(0, 49);
        std::bernoulli_distribution undo(0.5);
        std::mt19937 &random = shuffles->generator;
        long games = 0, undone = 0, byChance = 0;
        while (spins < PlayerSpins && !QTest::currentTestFailed()) {
            ++games;
            window->log.clear();
            window->winners.clear();
            shuffles->draws.clear();
            modMove::Shuffle();
            VerifyState(true);
            const QString broken = Broken(false);
            QVERIFY2(broken.isEmpty(), qPrintable("after a shuffle: " + broken));

            std::vector<std::pair<Bank, int>> played = ShuffledSpins(shuffles->draws);
            QCOMPARE(played.size(), std::size_t(200));
            for (int n = length(random); n > 0 && Going(); --n) {
                played.emplace_back(Bank(bank(random)), line(random));
                Click(played.back().first, played.back().second);
                if (tick(random) == 0)
                    modMove::Tick();
            }
            // Solved tells what the last spin left, so a game given up before
            // its first spin would still find the last game's win in it.
            bool gaveUp = false;
            if (!Playing()) {
                ++byChance;
            } else if (undo(random)) {
                for (auto spin = played.rbegin(); spin != played.rend() && Going(); ++spin)
                    Click(Opposite(spin->first), spin->second);
                QVERIFY2(!Playing(), "undoing every spin did not win");
                ++undone;
            } else {
                modMove::GiveUp();
                gaveUp = true;
                for (int n = 0; n < 64; ++n)
                    QCOMPARE(window->blocks[n], modMove::SolvedColour(n / 8, n % 8));
            }
            if (!Playing()) {
                VerifyState(false);
                QCOMPARE(window->winners.size(), std::size_t(gaveUp ? 0 : 1));
            }
            if (!window->winners.empty())
                QCOMPARE(window->winners[0].first,
                         "You completed Torvix in " + std::to_string(modMove::TimeValue) + " seconds.");
        }
        qInfo("%ld player spins in %ld games: %ld won by undoing every spin, %ld won by chance", spins, games,
              undone, byChance);
        QVERIFY(undone > 0);
    }
};

QTEST_GUILESS_MAIN(TestSoak)
#include "tst_soak.moc"
