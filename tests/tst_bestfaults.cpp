// best.dat in every bad shape a player's disk can give it, met through a real
// start-up and a real win: the right best time loads, the save either works
// or leaves the old file as it was with one line on standard error, and the
// game plays on.
#include "BestTime.h"
#include "GameChecks.h"
#include "TestFiles.h"
#include "TestSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

enum class Form {
    Missing,
    File,             // best.dat holds the row's bytes
    Huge,             // the row's bytes, then zeros up to 100 MB
    Directory,        // a directory named best.dat
    Fifo,             // a FIFO named best.dat, which no one writes
    Link,             // best.dat links to real.dat, which holds the bytes
    DanglingLink,     // best.dat links to a real.dat that is not there
    LinkUnderFile,    // best.dat links to plain/best.dat, and plain is a file
    FullDisk,         // the bytes, and the disk fills after two bytes of a save
    RemovedDirectory, // the working directory was removed under the game
};

// What the test's working directory holds: files byte for byte, links by
// their target.
QMap<QString, QByteArray> Snapshot()
{
    QMap<QString, QByteArray> entries;
    for (const QFileInfo &entry :
         QDir().entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        QFile file(entry.filePath());
        if (entry.isSymLink())
            entries[entry.fileName()] = "link to " + entry.symLinkTarget().toUtf8();
        else if (entry.isDir())
            entries[entry.fileName()] = "directory";
        else if (!entry.isFile())
            entries[entry.fileName()] = "special"; // a FIFO, which reading would hang on
        else
            entries[entry.fileName()] = file.open(QIODevice::ReadOnly) ? file.readAll() : "unreadable";
    }
    return entries;
}

// What a form of best.dat needs of the system beyond plain files and folders.
std::optional<TestSystem::Need> NeedOf(Form form)
{
    switch (form) {
    case Form::Fifo: return TestSystem::Need::Fifo;
    case Form::Link:
    case Form::DanglingLink:
    case Form::LinkUnderFile: return TestSystem::Need::SymbolicLink;
    case Form::FullDisk: return TestSystem::Need::FileSizeLimit;
    case Form::RemovedDirectory: return TestSystem::Need::RemovedDirectory;
    default: return std::nullopt;
    }
}

} // namespace

Q_DECLARE_METATYPE(Form)

class TestBestFaults : public QObject {
    Q_OBJECT
    std::unique_ptr<TestWindow> window;
    QTemporaryDir scratch;

    void VerifyPlaying()
    {
        window->VerifyState(true);
        window->VerifyInStep();
    }

    // A game from SHUFFLE to a win after the given number of seconds; the
    // winning spin runs under the file size limit when fullDisk is set.
    void PlayToWin(int seconds, bool fullDisk = false)
    {
        ScriptEasyShuffle();
        modMove::Shuffle();
        VerifyPlaying();
        for (int n = 0; n < seconds; ++n)
            modMove::Tick();
        window->Click(Bank::Left, 0);
        QVERIFY(!modMove::Solved);

        if (fullDisk) {
            const TestSystem::FileSizeLimit full(2);
            QVERIFY(full.set);
            window->Click(Bank::Right, 1);
        } else {
            window->Click(Bank::Right, 1);
        }
        QVERIFY(modMove::Solved);
        QVERIFY(window->Visible(Ctl::btnShuffle));
    }

private slots:
    void initTestCase() { QVERIFY(scratch.isValid()); }

    void init()
    {
        // Out of the scratch folder while it is emptied: Windows removes no
        // folder that a program works in.
        QVERIFY(QDir::setCurrent(QDir::tempPath()));
        QVERIFY(QDir(scratch.path()).removeRecursively() && QDir().mkpath(scratch.path()));
        QVERIFY(QDir::setCurrent(scratch.path()));
        InstallFresh(window);
        UseScriptedDraws();
    }

    void cleanupTestCase() { QDir::setCurrent(QDir::tempPath()); }

    void badFiles_data()
    {
        QTest::addColumn<Form>("form");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("loaded");
        QTest::addColumn<bool>("saves");
        const QByteArray saved250(" 250 \r\n");
        QTest::newRow("missing") << Form::Missing << QByteArray() << 9999 << true;
        QTest::newRow("empty") << Form::File << QByteArray() << 9999 << true;
        QTest::newRow("directory named best.dat") << Form::Directory << QByteArray() << 9999 << false;
        QTest::newRow("FIFO named best.dat") << Form::Fifo << QByteArray() << 9999 << false;
        QTest::newRow("100 MB") << Form::Huge << saved250 << 250 << true;
        QTest::newRow("binary junk") << Form::File << QByteArray::fromHex("00ff7f80fe1b5b324a0d0a00") << 9999
                                     << true;
        QTest::newRow("abc") << Form::File << QByteArray("abc") << 9999 << true;
        QTest::newRow("99999999999") << Form::File << QByteArray("99999999999") << 9999 << true;
        QTest::newRow("-5") << Form::File << QByteArray("-5") << 9999 << true;
        QTest::newRow("32767") << Form::File << QByteArray("32767") << 32767 << true;
        QTest::newRow("32768") << Form::File << QByteArray("32768") << 9999 << true;
        QTest::newRow("UTF-8 byte-order mark")
            << Form::File << QByteArray("\xEF\xBB\xBF 250 \r\n") << 250 << true;
        QTest::newRow("5000 blanks first") << Form::File << QByteArray(5000, ' ') + "250 \r\n" << 250 << true;
        QTest::newRow("symlink to a saved file") << Form::Link << saved250 << 250 << true;
        QTest::newRow("dangling symlink") << Form::DanglingLink << QByteArray() << 9999 << true;
        QTest::newRow("symlink under a regular file") << Form::LinkUnderFile << QByteArray() << 9999 << false;
        QTest::newRow("disk full during the save") << Form::FullDisk << saved250 << 250 << false;
        QTest::newRow("working directory removed") << Form::RemovedDirectory << QByteArray() << 9999 << false;
    }

    void badFiles()
    {
        QFETCH(Form, form);
        QFETCH(QByteArray, bytes);
        QFETCH(int, loaded);
        QFETCH(bool, saves);
        if (const auto need = NeedOf(form))
            if (const QString why = TestSystem::Missing(*need); !why.isEmpty())
                QSKIP(qPrintable(why));

        const QString file = form == Form::Link ? "real.dat" : "best.dat";
        switch (form) {
        case Form::Missing: break;
        case Form::File:
        case Form::Huge:
        case Form::Link:
        case Form::FullDisk:
            QVERIFY(WriteFile(file, bytes));
            if (form == Form::Huge)
                QVERIFY(
                    QFile::resize(file, 100 << 20)); // sparse: made in no time, and Load must not read it all
            if (form == Form::Link)
                QVERIFY(QFile::link("real.dat", "best.dat"));
            break;
        case Form::Directory: QVERIFY(QDir().mkdir("best.dat")); break;
        case Form::Fifo: QVERIFY(TestSystem::MakeFifo("best.dat")); break;
        case Form::DanglingLink: QVERIFY(QFile::link("real.dat", "best.dat")); break;
        case Form::LinkUnderFile:
            QVERIFY(WriteFile(file, " 250 \r\n"));
            QVERIFY(QFile::rename("best.dat", "plain"));
            QVERIFY(QFile::link("plain/best.dat", "best.dat"));
            break;
        case Form::RemovedDirectory:
            QVERIFY(QDir().mkdir("gone") && QDir::setCurrent("gone"));
            QVERIFY(QDir(scratch.path()).rmdir("gone"));
            break;
        }

        modMove::LoadBest();
        QCOMPARE(int(modMove::BestValue), loaded);

        // Only the small files of the failing rows are read whole for this.
        const auto before = saves ? QMap<QString, QByteArray>() : Snapshot();
        TestSystem::StderrCatcher catcher;
        PlayToWin(3, form == Form::FullDisk);
        const QString errors = QString::fromLocal8Bit(catcher.Take());
        QCOMPARE(window->winners.back().second, std::string("You have achived the best time so far"));
        QCOMPARE(modMove::BestValue, std::int16_t(3));

        if (saves) {
            QCOMPARE(errors, QString());
            QCOMPARE(window->saveFailures, std::vector<std::string>());
            QCOMPARE(FileBytes(), QByteArray(" 3 \r\n"));
            QCOMPARE(BestTime::Load(), std::int16_t(3));
            if (form == Form::Link || form == Form::DanglingLink)
                QVERIFY(QFileInfo("best.dat").isSymLink());
            // Nothing beside the files the row made.
            for (const QString &name : Entries())
                QVERIFY2(name == "best.dat" || name == "real.dat", qPrintable(name));
        } else {
            static const QRegularExpression oneLine(
                "^torvix: could not save the best time to best\\.dat: [^\\n]+\\n$");
            QVERIFY2(oneLine.match(errors).hasMatch(), qPrintable(errors));
            qInfo("%s", qPrintable(errors.trimmed()));
            // The player is told in the window, after W I N N E R.
            const std::string told = "Torvix " + errors.mid(8).trimmed().toStdString() + ".";
            QCOMPARE(window->saveFailures, std::vector<std::string>{told});
            const auto winner = std::find(window->log.begin(), window->log.end(), "show frmWinner");
            QVERIFY(winner != window->log.end() && winner + 1 != window->log.end());
            QCOMPARE(winner[1], std::string("show save failure"));
            QCOMPARE(Snapshot(), before);
            QCOMPARE(int(BestTime::Load()), loaded);
        }

        // The game plays on, with the new best kept in memory either way.
        ScriptEasyShuffle();
        modMove::Shuffle();
        VerifyPlaying();
        QCOMPARE(window->Caption(Ctl::lblBValue), std::string("3"));
        window->Click(Bank::Left, 0);
        VerifyPlaying();
        modMove::GiveUp();

        // A Reset saves, or tells of its failure the same way; the disk is
        // full only during the win.
        modMove::ResetBest();
        if (saves || form == Form::FullDisk) {
            QCOMPARE(FileBytes(), QByteArray(" 9999 \r\n"));
            QCOMPARE(window->saveFailures.size(), std::size_t(saves ? 0 : 1));
        } else {
            QCOMPARE(window->saveFailures.size(), std::size_t(2));
            QCOMPARE(window->saveFailures[1], window->saveFailures[0]);
            QCOMPARE(int(BestTime::Load()), loaded);
        }
    }

    // The counter stops at the top of its 16 bits, and a win there compares
    // with the best and saves like any other.
    void gameAtTheTopOfTheCounter_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("bestTime");
        QTest::newRow("no best yet") << QByteArray(" 9999 \r\n") << "The best time so far is 9999seconds";
        QTest::newRow("best at the top")
            << QByteArray(" 32767 \r\n") << "The best time so far is 32767seconds";
    }

    void gameAtTheTopOfTheCounter()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, bestTime);
        QVERIFY(WriteFile("best.dat", bytes));
        modMove::LoadBest();
        const std::int16_t best = modMove::BestValue;

        ScriptEasyShuffle();
        modMove::Shuffle();
        for (int n = 0; n < 32767; ++n)
            modMove::Tick();
        for (int n = 0; n < 3; ++n) {
            QCOMPARE(modMove::TimeValue, std::int16_t(32767));
            QCOMPARE(window->Caption(Ctl::lblTvalue), std::string("32767"));
            modMove::Tick();
        }
        window->Click(Bank::Left, 0);
        window->Click(Bank::Right, 1);

        QCOMPARE(window->winners.size(), std::size_t(1));
        QCOMPARE(window->winners[0].first, std::string("You completed Torvix in 32767 seconds."));
        QCOMPARE(QString::fromStdString(window->winners[0].second), bestTime);
        QCOMPARE(modMove::BestValue, best);
        QCOMPARE(FileBytes(), bytes);
    }
};

QTEST_GUILESS_MAIN(TestBestFaults)
#include "tst_bestfaults.moc"
