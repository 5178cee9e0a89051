// The four spins and the solved check, on codes and block colours together.
#include "FakeWindow.h"

#include <QtTest>

using modMove::Grid;

namespace {

// Codes and colours of all 64 cells.
struct Board {
    std::array<std::array<std::int16_t, 8>, 8> codes;
    std::array<Colour, 64> colours;
    bool operator==(const Board &) const = default;
};

void SetSolvedGrid()
{
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            Grid[r][c] = modMove::SolvedCode(r, c);
}

} // namespace

class TestSpins : public QObject {
    Q_OBJECT
    std::unique_ptr<FakeWindow> window;

    Board Now() const { return {Grid, window->blocks}; }

    // Every cell a different colour, codes in no order: a misplaced cell shows.
    void Scramble()
    {
        for (int n = 0; n < 64; ++n) {
            Grid[n / 8][n % 8] = static_cast<std::int16_t>((n * 7 + n / 8) % 4);
            window->blocks[n] = 0x010000u * n + 0x000100u * (63 - n) + 0x11;
        }
    }

private slots:
    void init() { InstallFresh(window); }

    void solvedLayout()
    {
        const Colour red = 0x000000FF, blue = 0x00FF0000, green = 0x0000FF00, yellow = 0x0000FFFF;
        QCOMPARE(modMove::SolvedColour(0, 0), red);
        QCOMPARE(modMove::SolvedColour(3, 4), blue);
        QCOMPARE(modMove::SolvedColour(4, 3), green);
        QCOMPARE(modMove::SolvedColour(7, 7), yellow);
        int count[4] = {};
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 8; ++c)
                ++count[modMove::SolvedCode(r, c)];
        QCOMPARE(count[0] + count[1] + count[2] + count[3], 64);
        QVERIFY(count[0] == 16 && count[1] == 16 && count[2] == 16 && count[3] == 16);
    }

    void spin_data()
    {
        QTest::addColumn<int>("bank");
        QTest::addColumn<int>("line");
        const char *names[] = {"up", "down", "left", "right"};
        for (int bank = 0; bank < 4; ++bank)
            for (int line : {0, 3, 7})
                QTest::addRow("%s %d", names[bank], line) << bank << line;
    }

    // new[i] = old[(i + 1) mod 8] for left and up, old[(i + 7) mod 8] for right
    // and down; the other 56 cells keep their codes and colours.
    void spin()
    {
        QFETCH(int, bank);
        QFETCH(int, line);
        Scramble();
        const Board before = Now();
        SpinLine(Bank(bank), line);

        Board expected{{}, Spun(before.colours, Bank(bank), line)};
        for (int n = 0; n < 64; ++n) {
            const int from = SpunFrom(Bank(bank), line, n);
            expected.codes[n / 8][n % 8] = before.codes[from / 8][from % 8];
        }
        QCOMPARE(Now(), expected);
    }

    void oppositeSpinAndEightSpinsRestore()
    {
        Scramble();
        const Board before = Now();
        for (int bank = 0; bank < 4; ++bank) {
            for (int line = 0; line < 8; ++line) {
                SpinLine(Bank(bank), line);
                SpinLine(Opposite(Bank(bank)), line);
                QCOMPARE(Now(), before);
                for (int n = 0; n < 8; ++n)
                    SpinLine(Bank(bank), line);
                QCOMPARE(Now(), before);
            }
        }
    }

    void anySpinOfTheSolvedBoardUnsolvesIt()
    {
        for (int bank = 0; bank < 4; ++bank) {
            for (int line = 0; line < 8; ++line) {
                SetSolvedGrid();
                SpinLine(Bank(bank), line);
                modMove::CheckBlocks();
                QVERIFY2(!modMove::Solved, qPrintable(QString("bank %1 line %2").arg(bank).arg(line)));
            }
        }
        SetSolvedGrid();
        SpinLine(Bank::Left, 0);
        const std::array<std::int16_t, 8> row0{0, 0, 0, 1, 1, 1, 1, 0};
        QCOMPARE(Grid[0], row0);
    }

    void checkBlocks()
    {
        SetSolvedGrid();
        modMove::Solved = false;
        modMove::CheckBlocks();
        QVERIFY(modMove::Solved);

        Grid[7][7] = 2; // only the last cell is wrong
        modMove::CheckBlocks();
        QVERIFY(!modMove::Solved);

        // Colours play no part in the check.
        SetSolvedGrid();
        window->blocks.fill(0);
        modMove::CheckBlocks();
        QVERIFY(modMove::Solved);
    }
};

QTEST_GUILESS_MAIN(TestSpins)
#include "tst_spins.moc"
