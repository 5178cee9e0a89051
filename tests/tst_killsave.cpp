// Saves killed with SIGKILL at random moments: best.dat always holds one
// whole line, the old value or a new one, and the next save clears whatever
// a killed one left beside it.
#include "BestTime.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <random>
#include <thread>

namespace {

constexpr int Kills = 500;

// Run n's child saves only values of band n % 2, so a value of the other band
// can only be the one that was there before.
constexpr int Band = 16384;

QByteArray FileBytes(const QString &name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList Entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

class TestKillSave : public QObject {
    Q_OBJECT

private slots:
    void killedSavesLeaveAWholeLine()
    {
        QTemporaryDir scratch;
        QVERIFY(scratch.isValid());
        const QString file = scratch.filePath("best.dat");
        QVERIFY(BestTime::Save(Band + 1, file.toStdString()));

        std::mt19937 random(20261212);
        std::uniform_int_distribution<int> savesFirst(0, 3);
        std::uniform_int_distribution<int> delay(0, 3000); // microseconds
        int changed = 0, leftovers = 0;
        for (int run = 0; run < Kills; ++run) {
            const int first = run % 2 * Band;
            const QByteArray before = FileBytes(file);

            QProcess child;
            child.start(SAVELOOP, {file, QString::number(first), QString::number(Band)});
            // The kill comes after 0..3 finished saves and a random while more.
            for (int lines = savesFirst(random) + 1; lines > 0;) {
                if (child.canReadLine())
                    lines -= child.readLine().size() > 0;
                else
                    QVERIFY2(child.waitForReadyRead(30000), qPrintable(child.errorString()));
            }
            std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
            child.kill();
            QVERIFY(child.waitForFinished(30000));
            // Killed, not stopped by a failed save or a sanitizer's report.
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
            QCOMPARE(child.readAllStandardError(), QByteArray());

            const QByteArray after = FileBytes(file);
            const std::int16_t value = BestTime::Parse(std::string_view(after.constData(), after.size()));
            const bool whole = after == QByteArray::fromStdString(BestTime::Line(value));
            const bool known = after == before || (value >= first && value < first + Band);
            QVERIFY2(whole && known, qPrintable(QString("kill %1: best.dat holds \"%2\", before \"%3\"")
                                                    .arg(run)
                                                    .arg(QString::fromLatin1(after.toPercentEncoding()))
                                                    .arg(QString::fromLatin1(before.toPercentEncoding()))));
            changed += after != before;
            leftovers += Entries(scratch.path()).size() > 1;

            QVERIFY(BestTime::Save(value, file.toStdString()));
            QCOMPARE(Entries(scratch.path()), QStringList{"best.dat"});
        }
        qInfo("%d kills: %d after the child had saved a new value, %d left a temporary file that the "
              "next save cleared",
              Kills, changed, leftovers);
    }
};

QTEST_GUILESS_MAIN(TestKillSave)
#include "tst_killsave.moc"
