// What the tests need of files: a file's bytes, writing one, what a folder
// holds, and a scratch folder of the game's own.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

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
    // Out of it before it goes: Windows removes no folder that a program
    // works in.
    ~ScratchDir() { QDir::setCurrent(QDir::tempPath()); }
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
