// The best.dat tests' system calls on Windows. The tests play as the one
// account that runs them, which Windows holds to a file's read-only
// attribute as it holds any player; under Wine that account is an ordinary
// user's, as root would write what Windows refuses.
#include "TestSystem.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <thread>

namespace TestSystem {

QString Missing(Need need)
{
    switch (need) {
    case Need::FileSizeLimit: return QStringLiteral("Windows sets no limit on the size of a program's files");
    case Need::Fifo: return QStringLiteral("Windows has no FIFOs: its pipes are not files in a folder");
    case Need::SymbolicLink:
        return QStringLiteral("a symbolic link takes a privilege on Windows, which a player does not have");
    case Need::HardLink: return QString();
    case Need::RemovedDirectory:
        return QStringLiteral("Windows does not remove a folder that a program is working in");
    case Need::OtherUsers:
        return QStringLiteral("the tests play as the one account that runs them: Windows has no sudo, and "
                              "Wine no other accounts");
    case Need::FolderRights:
        return QStringLiteral("who may write in a Windows folder is its access list, which Wine does not keep");
    case Need::SmallDisk: return QStringLiteral("a test cannot mount a small disk of its own on Windows");
    }
    return QString();
}

QString CannotPlayAs(const QString &, const QString &, const QString &)
{
    return QString();
}

int DirectoryError()
{
    return ERROR_ACCESS_DENIED;
}

int AccessDeniedError()
{
    return ERROR_ACCESS_DENIED;
}

int FileTooLargeError()
{
    return ERROR_FILE_TOO_LARGE;
}

FileSizeLimit::FileSizeLimit(std::uint64_t)
{
}

FileSizeLimit::~FileSizeLimit()
{
}

bool MakeFifo(const QString &)
{
    return false;
}

bool MakeHardLink(const QString &existing, const QString &name)
{
    return CreateHardLinkW(reinterpret_cast<const wchar_t *>(name.utf16()),
                           reinterpret_cast<const wchar_t *>(existing.utf16()), nullptr);
}

StderrCatcher::StderrCatcher()
{
    std::fflush(stderr);
    if (::_pipe(ends, 65536, _O_BINARY) == 0) {
        saved = ::_dup(2);
        ::_dup2(ends[1], 2);
    }
}

QByteArray StderrCatcher::Take()
{
    std::fflush(stderr);
    ::_dup2(saved, 2);
    ::_close(saved);
    ::_close(ends[1]);
    QByteArray text;
    char buffer[512];
    for (int n; (n = ::_read(ends[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, n);
    ::_close(ends[0]);
    // Standard error is a text stream, which ends its lines in CR LF here.
    return text.replace("\r\n", "\n");
}

QString Identity(const QString &path)
{
    const HANDLE file = CreateFileW(reinterpret_cast<const wchar_t *>(path.utf16()), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return QStringLiteral("missing");
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    if (!known)
        return QStringLiteral("unknown");
    return QStringLiteral("volume %1 index %2 attributes %3 links %4")
        .arg(info.dwVolumeSerialNumber)
        .arg((quint64(info.nFileIndexHigh) << 32) | info.nFileIndexLow)
        .arg(info.dwFileAttributes, 0, 16)
        .arg(info.nNumberOfLinks);
}

bool GiveTo(const QString &, const QString &)
{
    // The player owns every file the tests make.
    return true;
}

void Start(QProcess &process, const QString &program, const QStringList &arguments)
{
    // Now and then Wine loses a new process while it sets itself up, and
    // CreateProcess fails with "Internal error" before the program has run
    // a line of its own: that start is made again, and said so.
    for (int tries = 1;; ++tries) {
        process.start(program, arguments, TextLines);
        if (process.error() != QProcess::FailedToStart || tries == 3)
            return;
        qInfo("%s failed to start (%s), started again", qPrintable(program), qPrintable(process.errorString()));
    }
}

void StartAs(QProcess &process, const QString &program, const QString &, bool, const QStringList &arguments)
{
    Start(process, program, arguments);
}

Said::Said(QProcess &process, const QString &folder) : process(process), folder(folder)
{
    process.setStandardOutputFile(folder + "/output");
    process.setStandardErrorFile(folder + "/errors");
}

Said::~Said()
{
    // Wine closes an ended program's handles a moment after it has ended,
    // and a file still open cannot go: the files are taken away once they
    // can be, or the folder they are in would stay behind.
    const auto gone = [](const QString &path) { return !QFile::exists(path) || QFile::remove(path); };
    const QDeadlineTimer deadline(10000);
    while (!(gone(folder + "/output") && gone(folder + "/errors")) && !deadline.hasExpired())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

bool Said::WaitForLine(int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    for (;;) {
        // Whether it had ended is known before the last read, so that a
        // line written just before the end is not missed.
        const bool ended = process.state() == QProcess::NotRunning;
        QFile file(folder + "/output");
        if (file.open(QIODevice::ReadOnly) && file.seek(taken)) {
            const QByteArray more = file.readAll();
            taken += more.size();
            output += more;
        }
        if (output.contains('\n'))
            return true;
        if (ended || deadline.hasExpired())
            return false;
        // A few milliseconds, cut short if the program ends.
        process.waitForFinished(5);
    }
}

QByteArray Said::TakeLine()
{
    QByteArray line = output.left(output.indexOf('\n'));
    output.remove(0, line.size() + 1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

QByteArray Said::Errors()
{
    QFile file(folder + "/errors");
    return file.open(QIODevice::ReadOnly) ? file.readAll().replace("\r\n", "\n") : QByteArray();
}

bool MountSmallDisk(const QString &, const QString &, QString &why)
{
    why = Missing(Need::SmallDisk);
    return false;
}

void Unmount(const QString &)
{
}

} // namespace TestSystem
