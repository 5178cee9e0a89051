// What the best.dat tests do to files, users and processes that differs
// between systems: TestSystemPosix.cpp does it on Linux, TestSystemWindows.cpp
// on Windows, where some of it cannot be done and the rows that need it are
// skipped with the reason.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <cstdint>

class QProcess;

namespace TestSystem {

// What a row may need of the system beyond plain files and folders.
enum class Need {
    FileSizeLimit,    // a limit on the size of the files a process writes
    Fifo,             // a FIFO in best.dat's place
    SymbolicLink,     // best.dat as a symbolic link
    HardLink,         // best.dat with a second name
    RemovedDirectory, // the working directory removed under the game
    OtherUsers,       // another user's file, or a copy run as another user
    FolderRights,     // a folder the player may not write in
    SmallDisk,        // a small file system of its own, to fill up
};

// Why this system cannot give a row what it needs, or empty where it can.
QString Missing(Need need);

// Why the tests cannot play as the given user ("root", or an ordinary user
// such as "nobody"), or empty where they can. For an ordinary user, where a
// program and a folder are given, that user must also reach both: start the
// program and enter the folder.
QString CannotPlayAs(const QString &user, const QString &program = {}, const QString &folder = {});

// The system's number for a save that meets a directory in best.dat's place,
// for a file the player may not write, and for a write past the file size
// limit.
int DirectoryError();
int AccessDeniedError();
int FileTooLargeError();

// While it lives, no file of this process may grow past the given bytes: a
// full disk that binds even root. A write past it fails with the system's
// FileTooLargeError() rather than ending the test. set tells whether the
// limit took.
class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool set = false;

private:
    std::uint64_t old = 0;
};

bool MakeFifo(const QString &path);
bool MakeHardLink(const QString &existing, const QString &name);

// Collects what this process writes to standard error meanwhile, with each
// line ending in "\n". A pipe, not a file, so that a file size limit does not
// bind it.
class StderrCatcher {
public:
    StderrCatcher();
    QByteArray Take();

private:
    int ends[2] = {-1, -1};
    int saved = -1;
};

// What makes a file the file it is, which a save must keep: where it lies on
// the disk, its owner and rights, its links.
QString Identity(const QString &path);

// Makes the given user the owner of a file or folder; "root" is the one
// running the tests.
bool GiveTo(const QString &path, const QString &user);

// Starts a program, to talk with it in lines of text, whatever the system
// ends its lines with.
void Start(QProcess &process, const QString &program, const QStringList &arguments);
// The same as the given user; under a file size limit of 0 if sizeLimit is
// set (where Missing(Need::FileSizeLimit) is empty).
void StartAs(QProcess &process, const QString &program, const QString &user, bool sizeLimit = false,
             const QStringList &arguments = {});
inline constexpr QIODevice::OpenMode TextLines = QIODevice::ReadWrite | QIODevice::Text;

// What a program started by Start or StartAs says, read as lines for as long
// as a test talks with it, however long it stays quiet meanwhile; made before
// the program starts, with a folder of the test's own. On Windows it goes
// through files in that folder: under Wine a pipe's read that Qt issued from
// a thread of the process's pool is cancelled when that thread retires after
// a few idle seconds, and Qt then reads that pipe no more, so that a copy of
// the game that raced quietly for a while seemed to fall silent, its answer
// left unread in the pipe.
class Said {
public:
    Said(QProcess &process, const QString &folder);
    // Made after the program has ended.
    ~Said();
    Said(const Said &) = delete;
    Said &operator=(const Said &) = delete;
    // Whether a whole line has come on standard output within milliseconds.
    bool WaitForLine(int milliseconds);
    // The next whole line that came, without its line end.
    QByteArray TakeLine();
    // What the program said on standard error, each line ending in "\n".
    QByteArray Errors();

private:
    QProcess &process;
    QString folder;
    QByteArray output; // what came on standard output and was not yet taken
    qint64 taken = 0;  // how much of standard output's file was read
};

// A small file system, the given user's, mounted on a folder; and taken away.
bool MountSmallDisk(const QString &folder, const QString &user, QString &why);
void Unmount(const QString &folder);

} // namespace TestSystem
