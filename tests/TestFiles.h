// What the tests need of files: a file's bytes, writing one, what a folder
// holds, a scratch folder of the game's own, and a disk that fills up.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>

// A file's bytes, or "<missing>" when it cannot be read.
inline QByteArray FileBytes(const QString &name = QStringLiteral("best.dat"))
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Creates or replaces a file with the given bytes; false if the file system
// refused them (unbuffered, so a full disk says so here).
inline bool WriteFile(const QString &name, const QByteArray &bytes)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered) &&
           file.write(bytes) == bytes.size();
}

// Every name in a folder, hidden ones too, sorted.
inline QStringList Entries(const QString &dir = QStringLiteral("."))
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                               QDir::Name);
}

// Moves into a fresh directory, so best.dat starts missing and the game's
// writes land nowhere else.
class ScratchDir {
public:
    // best.dat holds bestDat to begin with, or is missing when it is null.
    explicit ScratchDir(const QByteArray &bestDat = {})
    {
        QDir::setCurrent(dir.path());
        SetBestDat(bestDat);
    }
    // best.dat's bytes, or "<missing>".
    QByteArray BestDat() const { return FileBytes(dir.filePath(QStringLiteral("best.dat"))); }
    void SetBestDat(const QByteArray &bytes) const
    {
        if (bytes.isNull())
            QFile::remove(dir.filePath(QStringLiteral("best.dat")));
        else
            WriteFile(dir.filePath(QStringLiteral("best.dat")), bytes);
    }

private:
    QTemporaryDir dir;
};

// While it lives, no file of this process may grow past `bytes`: a full disk
// that binds even root. A write past it fails with EFBIG rather than the
// signal ending the test.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old);
        rlimit tight = old;
        tight.rlim_cur = bytes;
        set = ::setrlimit(RLIMIT_FSIZE, &tight) == 0;
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &old); }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool set = false;

private:
    rlimit old{};
};
