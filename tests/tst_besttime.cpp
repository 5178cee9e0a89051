// best.dat: its bytes, how it reads back, and saves that fail.
#include "BestTime.h"
#include "TestFiles.h"
#include "TestSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// Checks how a best time turns into the bytes of best.dat and back, and what loading and saving do
// when the file is missing, empty, blocked or cannot be written. The conversions are tested in
// memory; the file tests save, then compare both the raw bytes and the loaded value. Relative
// paths tie it together: initTestCase moves into the scratch directory, and init empties the
// current directory before each test.
class TestBestTime : public QObject {
    Q_OBJECT
    QTemporaryDir scratch;

private slots:
    void initTestCase() { QVERIFY(QDir::setCurrent(scratch.path())); }
    void init()
    {
        // Paths here are relative, so this clears whatever directory is current; initTestCase must
        // have moved into scratch first. Directories need the recursive branch because
        // directoryInPlaceOfTheFile leaves one named best.dat.
        for (const QFileInfo &entry :
             QDir().entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            entry.isDir() ? QDir(entry.filePath()).removeRecursively() : QFile::remove(entry.filePath());
    }

    void parse_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("value");
        QTest::newRow("as saved") << QByteArray(" 120 \r\n") << 120;
        QTest::newRow("no best") << QByteArray(" 9999 \r\n") << 9999;
        QTest::newRow("zero") << QByteArray(" 0 \r\n") << 0;
        QTest::newRow("top of the counter") << QByteArray(" 32767 \r\n") << 32767;
        QTest::newRow("two blanks, no line end") << QByteArray("  250") << 250;
        QTest::newRow("bare digits") << QByteArray("250") << 250;
        // A comma ends the number, so 17 stands, whereas a letter straight after the digits, as in
        // 12abc below, rejects the whole text.
        QTest::newRow("ends at a comma") << QByteArray("17,99") << 17;
        QTest::newRow("ends at LF") << QByteArray("18\n5") << 18;
        QTest::newRow("only the first number") << QByteArray(" 5 7 \r\n") << 5;
        QTest::newRow("empty") << QByteArray() << 9999;
        QTest::newRow("blanks only") << QByteArray("   ") << 9999;
        QTest::newRow("line end only") << QByteArray("\r\n") << 9999;
        QTest::newRow("not a number") << QByteArray("abc") << 9999;
        QTest::newRow("digits then junk") << QByteArray("12abc") << 9999;
        QTest::newRow("negative") << QByteArray("-5 \r\n") << 9999;
        // One past the largest std::int16_t: it must read as 9999, not wrap round to a negative
        // time.
        QTest::newRow("past 16 bits") << QByteArray(" 32768 \r\n") << 9999;
        QTest::newRow("far past 16 bits") << QByteArray("99999999999") << 9999;
        // The explicit length keeps the bytes after the leading zero, which would otherwise end
        // the literal.
        QTest::newRow("binary") << QByteArray("\x00\xff\x10", 3) << 9999;
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF 250 \r\n") << 250;
        // The literal is split because a hex escape takes in every hex digit that follows, so 7
        // would join the last byte.
        QTest::newRow("byte-order mark, no blank") << QByteArray("\xEF\xBB\xBF"
                                                                 "7")
                                                   << 7;
        QTest::newRow("byte-order mark alone") << QByteArray("\xEF\xBB\xBF\r\n") << 9999;
        // The mark is skipped only at the very start; after a blank it counts as junk.
        QTest::newRow("byte-order mark after a blank") << QByteArray(" \xEF\xBB\xBF"
                                                                     "7")
                                                       << 9999;
        QTest::newRow("100 blanks") << QByteArray(100, ' ') + "250" << 250;
    }

    void parse()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, value);
        QCOMPARE(int(BestTime::Parse(std::string_view(bytes.constData(), bytes.size()))), value);
    }

    void lineBytesAndRoundTrip()
    {
        QCOMPARE(BestTime::Line(9999), std::string("\x20\x39\x39\x39\x39\x20\x0D\x0A"));
        QCOMPARE(BestTime::Line(0), std::string(" 0 \r\n"));
        QCOMPARE(BestTime::PrintForm(-3), std::string("-3"));
        // Negative values are left out because Parse turns them into 9999 and they could not come
        // back.
        for (int v : {0, 1, 9, 10, 250, 9999, 32767})
            QCOMPARE(int(BestTime::Parse(BestTime::Line(static_cast<std::int16_t>(v)))), v);
    }

    void loadAndSave()
    {
        QCOMPARE(BestTime::Load(), BestTime::NoBest); // missing
        QVERIFY(WriteFile("best.dat", ""));
        QCOMPARE(BestTime::Load(), BestTime::NoBest);
        QVERIFY(WriteFile("best.dat", "  250"));
        QCOMPARE(BestTime::Load(), std::int16_t(250));

        QCOMPARE(BestTime::Save(250).error, 0);
        QCOMPARE(FileBytes(), QByteArray(" 250 \r\n"));
        QCOMPARE(BestTime::Load(), std::int16_t(250));
        // The new record is shorter than the old one, 5 bytes after 7, so any leftover tail would
        // show in the comparison.
        QCOMPARE(BestTime::Save(7).error, 0);
        QCOMPARE(FileBytes(), QByteArray(" 7 \r\n"));
        // Saving must leave no second file beside best.dat.
        QCOMPARE(Entries(), QStringList{"best.dat"});
    }

    // A directory where best.dat should be: nothing to read, nothing saved,
    // and the directory is left alone.
    void directoryInPlaceOfTheFile()
    {
        QVERIFY(QDir().mkdir("best.dat"));
        QCOMPARE(BestTime::Load(), BestTime::NoBest);
        QCOMPARE(BestTime::Save(42).error, TestSystem::DirectoryError());
        QVERIFY(QFileInfo("best.dat").isDir());
    }

    // A write that fails half-way (here the file size limit, which binds even
    // root) must leave the old record exactly as it was.
    void failedSaveKeepsTheOldFile()
    {
        if (const QString why = TestSystem::Missing(TestSystem::Need::FileSizeLimit); !why.isEmpty())
            QSKIP(qPrintable(why));
        QCOMPARE(BestTime::Save(321).error, 0);
        const QByteArray before = FileBytes();

        int error = 0;
        {
            // Set only after 321 has been saved normally. The line for 12345 takes 9 bytes, well
            // over the limit of 2, and the inner block ends the limit's life before the checks
            // below.
            const TestSystem::FileSizeLimit full(2);
            QVERIFY(full.set);
            error = BestTime::Save(12345).error;
        }

        QCOMPARE(error, TestSystem::FileTooLargeError());
        QCOMPARE(FileBytes(), before);
        QCOMPARE(BestTime::Load(), std::int16_t(321));
    }
};

QTEST_GUILESS_MAIN(TestBestTime)
#include "tst_besttime.moc"
