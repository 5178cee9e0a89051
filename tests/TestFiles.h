// What the tests need of files: a file's bytes, writing one, and what a
// folder holds.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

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
