// best.dat as players meet it beyond a lone game: a second copy of the game
// in the same folder, a copy run with sudo, a hard link, a folder the player
// may not write, another user's file, a full disk, many copies winning at
// once and saves killed half-way. Each row is a real start-up, a win and the
// save in a copy of the game of its own (gamecopy), run as the player's user:
// the lower time is kept, the file stays the file it was, and nothing is left
// beside it.
#include "BestFile.h"
#include "BestTime.h"
#include "TestFiles.h"
#include "TestSystem.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <thread>

namespace {

enum class Setup {
    SameFolder,     // another copy started in the same folder
    Sudo,           // the player's own folder and file, and a copy run as root
    HardLink,       // best.dat has a second name
    ReadOnlyFolder, // the player's file in the player's folder, which is read-only
    ReadOnlyFile,   // the player's own file, made read-only by the player
    OtherUsersFile, // a file of daemon's that anyone may write, in root's folder
    FullDisk,       // a small tmpfs, filled up after best.dat was written
    Concurrent,     // three copies winning game after game meanwhile
    Killed,         // saves killed at random moments before the start-up
    LockHeld,       // another program holds best.dat's lock all the while
    SizeLimit,      // the game runs under a file size limit of 0 (ulimit -f 0)
};

const char *const Achived = "You have achived the best time so far";

// What a save that waited out its second for best.dat's lock tells.
const QString HeldFailure =
    QStringLiteral("could not save the best time to best.dat: another program is holding best.dat locked");

// A file's rights as the rows set them: 0644 and 0444.
constexpr QFile::Permissions ReadOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
constexpr QFile::Permissions Writable = ReadOnly | QFile::WriteOwner;

// The exit status that tells ctest a test was skipped.
constexpr int SkippedTest = 77;

// Saves killed before the start-up in the Killed row. Kill n's saver writes
// only times of band n % 2, so a time of the other band can only be the one
// that was there before: 10..4009 or 5000..8999, lines of 5 to 7 bytes, so
// that a shorter line often lands on a longer one.
constexpr int Kills = 500;
constexpr int Band = 4000;

int BandFirst(int run)
{
    return run % 2 ? 5000 : 10;
}

// How the test spends a wait for best.dat's lock.
void Sleep(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// A copy of the game in its own process, started in folder as user, under
// a file size limit of 0 if sizeLimit is set.
class Copy {
public:
    Copy(const QString &folder, const QString &user, bool sizeLimit = false)
        : said(process, traceFolder.path())
    {
        process.setWorkingDirectory(folder);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TORVIX_COPY_TRACE"),
                           traceFolder.filePath(QStringLiteral("trace")));
        process.setProcessEnvironment(environment);
        TestSystem::StartAs(process, QStringLiteral(GAMECOPY), user, sizeLimit);
    }
    ~Copy()
    {
        process.closeWriteChannel();
        if (!process.waitForFinished(30000))
            process.kill();
        process.waitForFinished();
    }
    // The next line the copy answers, split at its tabs; empty when it fails
    // to answer within ten minutes (a racer's hundreds of saves, under Wine
    // on a busy machine).
    QStringList Reply()
    {
        if (!said.WaitForLine(600000))
            return {};
        return QString::fromUtf8(said.TakeLine()).split(QLatin1Char('\t'));
    }
    QStringList Ask(const QString &command)
    {
        process.write(command.toUtf8() + '\n');
        return Reply();
    }
    // The same, timed: ms is set to how long the answer took.
    QStringList Ask(const QString &command, qint64 &ms)
    {
        QElapsedTimer clock;
        clock.start();
        const QStringList reply = Ask(command);
        ms = clock.elapsed();
        return reply;
    }
    // Why a copy gave no answer: still silent, or how it ended and what it
    // said on standard error; and, from its trace, what it heard and said.
    QString Silence()
    {
        QFile trace(traceFolder.filePath(QStringLiteral("trace")));
        const QString heardAndSaid = trace.open(QIODevice::ReadOnly)
                                         ? "; what it heard and said: " + QString::fromUtf8(trace.readAll())
                                         : QStringLiteral("; it kept no trace");
        if (process.state() != QProcess::NotRunning)
            return "the copy, still running, gave no answer" + heardAndSaid;
        return QStringLiteral("the copy ended with exit code %1 (%2), saying \"%3\"")
                   .arg(process.exitCode())
                   .arg(process.exitStatus() == QProcess::CrashExit ? "crashed" : "exited")
                   .arg(QString::fromLocal8Bit(said.Errors())) +
               heardAndSaid;
    }
    // What the copy said on standard error by the time it ends.
    QByteArray Errors()
    {
        process.closeWriteChannel();
        process.waitForFinished(30000);
        return said.Errors();
    }
    QTemporaryDir traceFolder;
    QProcess process;
    TestSystem::Said said;
};

// What a row needs of the system beyond files, folders and processes.
std::optional<TestSystem::Need> NeedOf(Setup setup)
{
    switch (setup) {
    case Setup::Sudo:
    case Setup::OtherUsersFile: return TestSystem::Need::OtherUsers;
    case Setup::ReadOnlyFolder: return TestSystem::Need::FolderRights;
    case Setup::HardLink: return TestSystem::Need::HardLink;
    case Setup::FullDisk: return TestSystem::Need::SmallDisk;
    case Setup::SizeLimit: return TestSystem::Need::FileSizeLimit;
    default: return std::nullopt;
    }
}

} // namespace

Q_DECLARE_METATYPE(Setup)

class TestBestShared : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> scratch;
    QString play; // the folder the copies play in
    bool mounted = false;

    // Saves killed at random moments: after each kill best.dat loads as the
    // time before or one the killed saver wrote, and nothing lies beside it.
    void KillSaves()
    {
        const QString file = play + "/best.dat";
        std::mt19937 random(20261213);
        std::uniform_int_distribution<int> savesFirst(0, 3);
        std::uniform_int_distribution<int> delay(0, 3000); // microseconds
        int changed = 0, untidy = 0;
        for (int run = 0; run < Kills; ++run) {
            const int first = BandFirst(run);
            const std::int16_t before = BestTime::Load(file.toStdString());

            QProcess saver;
            TestSystem::Start(saver, QStringLiteral(SAVELOOP),
                              {file, QString::number(first), QString::number(Band)});
            // The kill comes after 0..3 finished saves and a random while more.
            for (int lines = savesFirst(random) + 1; lines > 0;) {
                if (saver.canReadLine())
                    lines -= saver.readLine().size() > 0;
                else
                    QVERIFY2(saver.waitForReadyRead(30000), qPrintable(saver.errorString()));
            }
            std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
            saver.kill();
            QVERIFY(saver.waitForFinished(30000));
            // Killed, not stopped by a failed save or a sanitizer's report.
            QCOMPARE(saver.exitStatus(), QProcess::CrashExit);
            QCOMPARE(saver.readAllStandardError(), QByteArray());

            const QByteArray bytes = FileBytes(file);
            const std::int16_t after = BestTime::Load(file.toStdString());
            QVERIFY2(after == before || (after >= first && after < first + Band),
                     qPrintable(QString("kill %1: best.dat holds \"%2\", %3 before")
                                    .arg(run)
                                    .arg(QString::fromLatin1(bytes.toPercentEncoding()))
                                    .arg(before)));
            QCOMPARE(Entries(play), QStringList{"best.dat"});
            changed += after != before;
            untidy += bytes != QByteArray::fromStdString(BestTime::Line(after));
        }
        qInfo("%d kills: %d after the saver had written a new time, %d left a new line over the end of a "
              "longer old one",
              Kills, changed, untidy);
    }

private slots:
    void init()
    {
        scratch = std::make_unique<QTemporaryDir>();
        QVERIFY(scratch->isValid());
        // Other users must reach the folder the copies play in.
        QVERIFY(QFile::setPermissions(scratch->path(), QFile::ReadOwner | QFile::WriteOwner |
                                                           QFile::ExeOwner | QFile::ReadOther |
                                                           QFile::ExeOther));
        play = scratch->filePath(QStringLiteral("play"));
        QVERIFY(QDir().mkdir(play));
    }

    void cleanup()
    {
        if (mounted)
            TestSystem::Unmount(play);
        mounted = false;
        QFile::setPermissions(play, Writable | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
        scratch.reset();
    }

    void sharedRecord_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QString>("user");      // who plays the copy under test
        QTest::addColumn<QByteArray>("bytes");  // best.dat to begin with
        QTest::addColumn<QString>("other");     // what a second copy does between its start-up and the win
        QTest::addColumn<QString>("otherSays"); // the second copy's win message
        QTest::addColumn<int>("time");          // the win's seconds
        QTest::addColumn<QString>("label");     // the Best label at SHUFFLE, or empty for whatever loaded
        QTest::addColumn<QString>("bestTime");  // the win's second message
        QTest::addColumn<QByteArray>("saved");  // best.dat at the end
        QTest::addColumn<QString>("failure");   // why the save failed, if it did

        QTest::newRow("second copy wins a better time first")
            << Setup::SameFolder << "root" << QByteArray(" 5 \r\n") << "win 2" << Achived << 7 << "2"
            << "The best time so far is 2seconds" << QByteArray(" 2 \r\n") << "";
        QTest::newRow("second copy wins a worse time first")
            << Setup::SameFolder << "root" << QByteArray(" 5 \r\n") << "win 7"
            << "The best time so far is 5seconds" << 2 << "5" << Achived << QByteArray(" 2 \r\n") << "";
        QTest::newRow("copy run with sudo resets the player's file")
            << Setup::Sudo << "nobody" << QByteArray(" 2 \r\n") << "reset"
            << "" << 3 << "9999" << Achived << QByteArray(" 3 \r\n") << "";
        QTest::newRow("hard-linked best.dat") << Setup::HardLink << "root" << QByteArray(" 250 \r\n") << ""
                                              << "" << 3 << "250" << Achived << QByteArray(" 3 \r\n") << "";
        QTest::newRow("read-only folder, writable best.dat")
            << Setup::ReadOnlyFolder << "nobody" << QByteArray(" 250 \r\n") << ""
            << "" << 3 << "250" << Achived << QByteArray(" 3 \r\n") << "";
        QTest::newRow("another user's best.dat, writable to the player")
            << Setup::OtherUsersFile << "nobody" << QByteArray(" 250 \r\n") << ""
            << "" << 3 << "250" << Achived << QByteArray(" 3 \r\n") << "";
        QTest::newRow("full disk, existing best.dat")
            << Setup::FullDisk << "nobody" << QByteArray(" 250 \r\n") << ""
            << "" << 3 << "250" << Achived << QByteArray(" 3 \r\n") << "";
        QTest::newRow("three copies winning meanwhile")
            << Setup::Concurrent << "root" << QByteArray(" 9999 \r\n") << ""
            << "" << 3 << "" << Achived << QByteArray(" 3 \r\n") << "";
        QTest::newRow("saves killed half-way") << Setup::Killed << "root" << QByteArray(" 9999 \r\n") << ""
                                               << "" << 3 << "" << Achived << QByteArray(" 3 \r\n") << "";
        // The save refuses what the player made read-only, says so in the
        // system's words, and keeps the new best for the next save: Show Best
        // Time still shows it.
        QTest::newRow("read-only best.dat")
            << Setup::ReadOnlyFile << "nobody" << QByteArray(" 250 \r\n") << ""
            << "" << 3 << "250" << Achived << QByteArray(" 250 \r\n")
            << "could not save the best time to best.dat: " +
                   QString::fromStdString(BestFile::Reason(TestSystem::AccessDeniedError()));
        // Another program holds the lock for longer than the game waits: the
        // game reads past it, and tells of the save it could not make.
        QTest::newRow("another program holds best.dat locked")
            << Setup::LockHeld << "root" << QByteArray(" 250 \r\n") << ""
            << "" << 3 << "250" << Achived << QByteArray(" 250 \r\n") << HeldFailure;
        QTest::newRow("file size limit")
            << Setup::SizeLimit << "root" << QByteArray(" 250 \r\n") << ""
            << "" << 3 << "250" << Achived << QByteArray(" 250 \r\n")
            << "could not save the best time to best.dat: " +
                   QString::fromStdString(BestFile::Reason(TestSystem::FileTooLargeError()));
    }

    void sharedRecord()
    {
        QFETCH(Setup, setup);
        QFETCH(QString, user);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, other);
        QFETCH(QString, otherSays);
        QFETCH(int, time);
        QFETCH(QString, label);
        QFETCH(QString, bestTime);
        QFETCH(QByteArray, saved);
        QFETCH(QString, failure);
        if (const auto need = NeedOf(setup))
            if (const QString why = TestSystem::Missing(*need); !why.isEmpty())
                QSKIP(qPrintable(why));
        // The other user plays from the build tree, in the scratch folder.
        if (user != QLatin1String("root"))
            if (const QString why = TestSystem::CannotPlayAs(user, QStringLiteral(GAMECOPY), play);
                !why.isEmpty())
                QSKIP(qPrintable(why));

        const QString nobody = QStringLiteral("nobody");
        const QString file = play + "/best.dat";
        QStringList entries{"best.dat"};
        if (setup == Setup::FullDisk) {
            QString why;
            if (!TestSystem::MountSmallDisk(play, nobody, why))
                QSKIP(qPrintable(why));
            mounted = true;
        }
        QVERIFY(WriteFile(file, bytes));

        switch (setup) {
        case Setup::SameFolder:
        case Setup::Concurrent: break;
        case Setup::Sudo:
        case Setup::ReadOnlyFolder:
        case Setup::ReadOnlyFile:
            QVERIFY(TestSystem::GiveTo(play, nobody) && TestSystem::GiveTo(file, nobody));
            QVERIFY(QFile::setPermissions(file, setup == Setup::ReadOnlyFile ? ReadOnly : Writable));
            if (setup == Setup::ReadOnlyFolder)
                QVERIFY(QFile::setPermissions(play, ReadOnly | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
            break;
        case Setup::HardLink:
            QVERIFY(TestSystem::MakeHardLink(file, play + "/best.dat.kept"));
            entries << "best.dat.kept";
            break;
        case Setup::OtherUsersFile:
            QVERIFY(TestSystem::GiveTo(file, QStringLiteral("daemon")));
            QVERIFY(QFile::setPermissions(file, Writable | QFile::WriteGroup | QFile::WriteOther));
            break;
        case Setup::FullDisk: {
            QVERIFY(TestSystem::GiveTo(file, nobody));
            QFile filler(play + "/filler");
            QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(4096, 'x');
            while (filler.write(block) == block.size()) {
            }
            filler.close();
            entries << "filler";
            // Full indeed: not one more byte goes into a new file.
            QVERIFY(!WriteFile(play + "/probe", "x"));
            QFile::remove(play + "/probe");
            break;
        }
        case Setup::Killed: KillSaves(); break;
        case Setup::LockHeld:
        case Setup::SizeLimit: break;
        }
        const QString identity = TestSystem::Identity(file);

        std::unique_ptr<Copy> second;
        if (!other.isEmpty()) {
            second = std::make_unique<Copy>(play, QStringLiteral("root"));
            QCOMPARE(second->Reply().value(0), QStringLiteral("loaded"));
        }
        // The holder: a lock on its own opening of the file, as another
        // program's, held until the end of the row.
        std::optional<BestFile> holder;
        if (setup == Setup::LockHeld) {
            holder.emplace(file.toStdString(), true);
            QCOMPARE(holder->LockWithin(true, 0, Sleep), BestFile::Lock::Taken);
        }
        QElapsedTimer startUp;
        startUp.start();
        Copy copy(play, user, setup == Setup::SizeLimit);
        const QStringList loaded = copy.Reply();
        // However long the holder keeps the lock, the game waits a second.
        const qint64 bound = BestTime::LockWaitMs + 4000;
        if (holder)
            QVERIFY2(startUp.elapsed() < bound, qPrintable(QString::number(startUp.elapsed())));
        QCOMPARE(loaded, (QStringList{"loaded", QString::number(BestTime::Load(file.toStdString()))}));

        if (second) {
            const QStringList said = second->Ask(other);
            QCOMPARE(said.value(0), other.section(' ', 0, 0) == "win" ? QStringLiteral("won") : other);
            if (said.value(0) == QLatin1String("won"))
                QCOMPARE(said.value(3), otherSays);
            QCOMPARE(said.last(), QString()); // no failure message box
        }

        std::vector<std::unique_ptr<Copy>> racers;
        if (setup == Setup::Concurrent) {
            for (int n = 0; n < 3; ++n) {
                racers.push_back(std::make_unique<Copy>(play, QStringLiteral("root")));
                QVERIFY2(racers.back()->Reply().value(0) == QLatin1String("loaded"),
                         qPrintable(racers.back()->Silence()));
            }
            for (std::size_t n = 0; n < racers.size(); ++n)
                QVERIFY2(racers[n]->Ask(QStringLiteral("wins 300 %1").arg(n + 1)) == QStringList{"winning"},
                         qPrintable(racers[n]->Silence()));
        }

        // Among the racers, the win also meets best.dat locked by a reader,
        // here the test: SHUFFLE reads past it, and the save waits for it.
        // The reader holds the lock a fifth of the game's wait: long enough
        // to see the win wait, short enough to leave each racer that waits
        // behind it most of its second for its turn among the others.
        std::optional<BestFile> reader;
        if (setup == Setup::Concurrent) {
            reader.emplace(file.toStdString(), false);
            // The racers take turns at the lock too.
            QVERIFY2(reader->LockWithin(false, 30000, Sleep) == BestFile::Lock::Taken,
                     "the racers kept best.dat locked for 30 s");
        }
        QElapsedTimer winning;
        winning.start();
        copy.process.write(QStringLiteral("win %1\n").arg(time).toUtf8());
        if (reader) {
            QVERIFY2(!copy.said.WaitForLine(BestTime::LockWaitMs / 5),
                     "the win saved while best.dat was locked");
            reader.reset();
        }
        const QStringList won = copy.Reply();
        QVERIFY2(!won.isEmpty(), qPrintable(copy.Silence()));
        if (holder)
            QVERIFY2(winning.elapsed() < bound, qPrintable(QString::number(winning.elapsed())));
        QCOMPARE(won.size(), 5);
        QCOMPARE(won[0], QStringLiteral("won"));
        if (!label.isEmpty())
            QCOMPARE(won[1], label);
        QCOMPARE(won[2], QStringLiteral("You completed Torvix in %1 seconds.").arg(time));
        QCOMPARE(won[3], bestTime);
        // Among the racers a save may wait out its second behind the others'
        // flushes, which a busy disk can draw out: then it fails as behind
        // another program's lock, and nothing may be lost by it.
        if (setup == Setup::Concurrent && !won[4].isEmpty())
            failure = HeldFailure;
        // A failed save is told in a message box right after W I N N E R.
        QCOMPARE(won[4], failure.isEmpty() ? QString() : "Torvix " + failure + ".");

        int racersFailed = 0, racersWon = 0;
        for (auto &racer : racers) {
            // Each failed save was told in a box and on standard error, and
            // no time a copy won was lost: best.dat never held a worse one
            // once the copy's save, or the next one after a failure, had
            // gone through.
            const QStringList summary = racer->Ask(QStringLiteral("stop"));
            QVERIFY2(summary.value(0) == QLatin1String("wins"), qPrintable(racer->Silence()));
            QCOMPARE(summary.value(2), QStringLiteral("0"));
            const int failed = summary.value(1).toInt();
            racersWon += summary.value(4).toInt();
            QCOMPARE(racer->Errors(), QByteArray("torvix: " + HeldFailure.toUtf8() + '\n').repeated(failed));
            racersFailed += failed;
        }
        if (!racers.empty())
            qInfo("the racers won %d times; %d of their saves failed and were told", racersWon, racersFailed);

        // Show Best Time reads the file as it now stands, lowered by a best
        // the copy could not save.
        const int inFile = BestTime::Parse(std::string_view(saved.constData(), saved.size()));
        const int best = failure.isEmpty() ? inFile : std::min(inFile, time);
        qint64 showing = 0;
        QCOMPARE(copy.Ask(QStringLiteral("show"), showing),
                 (QStringList{"show", QString::fromStdString(BestTime::PrintForm(best)) + " seconds"}));
        if (holder) {
            QVERIFY2(showing < bound, qPrintable(QString::number(showing)));
            QCOMPARE(FileBytes(file), saved);
            holder.reset();
        }
        // Once the holder has let go, or the racers have stopped, the next
        // save writes the best kept meanwhile, though that game was slower.
        if (failure == HeldFailure) {
            const QStringList next = copy.Ask(QStringLiteral("win 7"));
            QCOMPARE(next.value(3), QStringLiteral("The best time so far is %1seconds").arg(time));
            QCOMPARE(next.value(4), QString());
            saved = QByteArray::fromStdString(BestTime::Line(static_cast<std::int16_t>(time)));
        }
        const QByteArray errors = copy.Errors();
        if (failure.isEmpty())
            QCOMPARE(errors, QByteArray());
        else
            QCOMPARE(errors, "torvix: " + failure.toUtf8() + '\n');
        QCOMPARE(FileBytes(file), saved);
        QCOMPARE(TestSystem::Identity(file), identity);
        QCOMPARE(Entries(play), entries);
        if (setup == Setup::HardLink)
            QCOMPARE(FileBytes(play + "/best.dat.kept"), saved);
    }
};

// Where the rows cannot play at all (on Linux, without root) the table
// would test nothing, so ctest is told it was skipped, not passed.
int main(int argc, char *argv[])
{
    if (const QString why = TestSystem::CannotPlayAs(QStringLiteral("root")); !why.isEmpty()) {
        std::printf("tst_bestshared: skipped: %s\n", qPrintable(why));
        return SkippedTest;
    }
    QCoreApplication app(argc, argv);
    TestBestShared test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_bestshared.moc"
