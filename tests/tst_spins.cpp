// The four spins and the solved check, on codes and block colours together.
#include "GameChecks.h"

#include <QTest>

using modMove::Grid;
using Cells = QList<int>;

namespace {

// Codes and colours of all 64 cells.
struct Board {
    // Codes go by row and column, colours by block number, which is row * 8 + column: codes[2][5]
    // and colours[21] are the same cell.
    std::array<std::array<std::int16_t, 8>, 8> codes;
    std::array<Colour, 64> colours;
    // Compares both arrays, so one QCOMPARE of two boards fails when either a code or a colour is
    // out of place.
    bool operator==(const Board &) const = default;
};

// Sets the codes only and leaves the block colours as they are, so it serves the tests that look
// at Grid and Solved, not those that compare whole boards.
void SetSolvedGrid()
{
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            Grid[r][c] = modMove::SolvedCode(r, c);
}

} // namespace

// Lets a Bank be a column of the data table and be read back with QFETCH.
Q_DECLARE_METATYPE(Bank)

class TestSpins : public QObject {
    Q_OBJECT
    std::unique_ptr<TestWindow> window;

    // Copies both arrays, so a board taken before a spin stays as it was while the spin changes
    // the live one.
    Board Now() const { return {Grid, window->blocks}; }

    // Every cell a different colour, codes in no order: a misplaced cell shows.
    void Scramble()
    {
        for (int n = 0; n < 64; ++n) {
            // Comes to (3 * column + row) % 4: row 0 reads 0, 3, 2, 1 and repeats, row 1 starts at
            // 1. Neighbours differ along rows and columns alike, so a shift by one changes every
            // code of the line.
            Grid[n / 8][n % 8] = static_cast<std::int16_t>((n * 7 + n / 8) % 4);
            // The block number and its complement each fit a byte, so nothing carries over: block
            // 5 gets 0x053A11, and no two blocks share a colour.
            window->blocks[n] = 0x010000u * n + 0x000100u * (63 - n) + 0x11;
        }
    }

private slots:
    // Runs before each test function and each row of the data table, so no test starts from
    // another's board.
    void init() { InstallFresh(window); }

    void solvedLayout()
    {
        // Red is the lowest byte and blue the third, 0x00BBGGRR. The cells (3, 4) and (4, 3)
        // mirror each other, so a layout with rows and columns swapped would show blue and green
        // exchanged.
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

    // Each row: the eight blocks of the line, and the block each takes its
    // code and colour from; left and up take from the next one along, right
    // and down from the one before, and the ends wrap round.
    void spin_data()
    {
        QTest::addColumn<Bank>("bank");
        QTest::addColumn<int>("line");
        QTest::addColumn<Cells>("blocks");
        QTest::addColumn<Cells>("from");
        // The line is a column for up and down, whose blocks lie 8 apart, and a row for left and
        // right, whose blocks are consecutive: row 3 starts at 24. Each bank is tried on its
        // first, an inner and its last line.
        QTest::newRow("up 0") << Bank::Up << 0 << Cells{0, 8, 16, 24, 32, 40, 48, 56}
                              << Cells{8, 16, 24, 32, 40, 48, 56, 0};
        QTest::newRow("up 3") << Bank::Up << 3 << Cells{3, 11, 19, 27, 35, 43, 51, 59}
                              << Cells{11, 19, 27, 35, 43, 51, 59, 3};
        QTest::newRow("up 7") << Bank::Up << 7 << Cells{7, 15, 23, 31, 39, 47, 55, 63}
                              << Cells{15, 23, 31, 39, 47, 55, 63, 7};
        QTest::newRow("down 0") << Bank::Down << 0 << Cells{0, 8, 16, 24, 32, 40, 48, 56}
                                << Cells{56, 0, 8, 16, 24, 32, 40, 48};
        QTest::newRow("down 3") << Bank::Down << 3 << Cells{3, 11, 19, 27, 35, 43, 51, 59}
                                << Cells{59, 3, 11, 19, 27, 35, 43, 51};
        QTest::newRow("down 7") << Bank::Down << 7 << Cells{7, 15, 23, 31, 39, 47, 55, 63}
                                << Cells{63, 7, 15, 23, 31, 39, 47, 55};
        QTest::newRow("left 0") << Bank::Left << 0 << Cells{0, 1, 2, 3, 4, 5, 6, 7}
                                << Cells{1, 2, 3, 4, 5, 6, 7, 0};
        QTest::newRow("left 3") << Bank::Left << 3 << Cells{24, 25, 26, 27, 28, 29, 30, 31}
                                << Cells{25, 26, 27, 28, 29, 30, 31, 24};
        QTest::newRow("left 7") << Bank::Left << 7 << Cells{56, 57, 58, 59, 60, 61, 62, 63}
                                << Cells{57, 58, 59, 60, 61, 62, 63, 56};
        QTest::newRow("right 0") << Bank::Right << 0 << Cells{0, 1, 2, 3, 4, 5, 6, 7}
                                 << Cells{7, 0, 1, 2, 3, 4, 5, 6};
        QTest::newRow("right 3") << Bank::Right << 3 << Cells{24, 25, 26, 27, 28, 29, 30, 31}
                                 << Cells{31, 24, 25, 26, 27, 28, 29, 30};
        QTest::newRow("right 7") << Bank::Right << 7 << Cells{56, 57, 58, 59, 60, 61, 62, 63}
                                 << Cells{63, 56, 57, 58, 59, 60, 61, 62};
    }

    // The line's blocks take what the table says; the other 56 cells keep
    // their codes and colours.
    void spin()
    {
        QFETCH(Bank, bank);
        QFETCH(int, line);
        QFETCH(Cells, blocks);
        QFETCH(Cells, from);
        Scramble();
        const Board before = Now();
        SpinLine(bank, line);

        Board expected = before;
        // Reads from before, not from expected, where a value may already be replaced: in "up 0"
        // block 56 takes the old value of block 0, which the first step has overwritten.
        for (int i = 0; i < 8; ++i) {
            expected.codes[blocks[i] / 8][blocks[i] % 8] = before.codes[from[i] / 8][from[i] % 8];
            expected.colours[blocks[i]] = before.colours[from[i]];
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
                // A line has eight cells and a spin moves it by one, so the eighth spin brings
                // each cell home. The board is then back at before, which the next line relies on.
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
                // Laid out again for each of the 32 spins, since the last one left the board
                // unsolved.
                SetSolvedGrid();
                SpinLine(Bank(bank), line);
                // Solved holds what the last check found, so the check has to run before it is
                // read.
                modMove::CheckBlocks();
                QVERIFY2(!modMove::Solved, qPrintable(QString("bank %1 line %2").arg(bank).arg(line)));
            }
        }
        SetSolvedGrid();
        SpinLine(Bank::Left, 0);
        // Row 0 of the solved board is 0, 0, 0, 0, 1, 1, 1, 1; spun left, its first 0 wraps round
        // to the end.
        const std::array<std::int16_t, 8> row0{0, 0, 0, 1, 1, 1, 1, 0};
        QCOMPARE(Grid[0], row0);
    }

    void checkBlocks()
    {
        SetSolvedGrid();
        // Cleared first, so that true can only come from the check.
        modMove::Solved = false;
        modMove::CheckBlocks();
        QVERIFY(modMove::Solved);

        Grid[7][7] = 2; // only the last cell is wrong
        modMove::CheckBlocks();
        QVERIFY(!modMove::Solved);

        // Colours play no part in the check.
        SetSolvedGrid();
        // Zero is none of the four solved colours, so every block now disagrees with its code.
        window->blocks.fill(0);
        modMove::CheckBlocks();
        QVERIFY(modMove::Solved);
    }
};

// The board is a TestWindow, not a real one, so no GUI application is started.
QTEST_GUILESS_MAIN(TestSpins)
#include "tst_spins.moc"
