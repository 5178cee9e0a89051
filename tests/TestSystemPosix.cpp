// The best.dat tests' system calls on Linux.
#include "TestSystem.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryFile>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <pwd.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TestSystem {

namespace {

// Sets up the conditions a test needs from the system (another owner or user, a file size limit, a
// small disk, a captured standard error) and reads back what a started program said. User names
// become numeric ids through Account, and CannotPlayAs is the one caller that turns an unknown
// name into a reason, so ask it before the others. FileSizeLimit and StderrCatcher change the
// whole process, the first until it is destroyed and the second until Take is called.
struct User {
    uid_t uid = 0;
    gid_t gid = 0;
};

// An unknown name gives 0:0, the same ids as root's, so a caller cannot tell the two apart by the
// result alone.
User Account(const QString &name)
{
    const passwd *entry = ::getpwnam(name.toLatin1().constData());
    return entry ? User{entry->pw_uid, entry->pw_gid} : User{};
}

QByteArray Path(const QString &path)
{
    return QFile::encodeName(path);
}

} // namespace

QString Missing(Need need)
{
    switch (need) {
    case Need::OtherUsers:
    case Need::FolderRights:
    // These three turn on whether this process can act as nobody; the default case reports nothing
    // missing.
    case Need::SmallDisk: return CannotPlayAs(QStringLiteral("nobody"));
    default: return QString();
    }
}

QString CannotPlayAs(const QString &user, const QString &program, const QString &folder)
{
    // A row plays as root and as nobody, and root cannot be played by
    // another user.
    if (::geteuid() != 0)
        return QStringLiteral("these rows play as root and as nobody, which takes root");
    if (user == QLatin1String("root"))
        return QString();
    // Root in a user namespace that maps no other user (unshare -r, a
    // rootless container) cannot give a file away.
    const User account = Account(user);
    if (account.uid == 0)
        return "there is no user " + user;
    QTemporaryFile scratch;
    if (!scratch.open())
        return "no scratch file to give to " + user + ": " + scratch.errorString();
    if (::fchown(scratch.handle(), account.uid, account.gid) != 0)
        return "root cannot give a file to " + user +
               " here: " + QString::fromLocal8Bit(std::strerror(errno));
    if (program.isEmpty())
        return QString();
    // Nor can another user reach a tree on a file system mounted for its
    // owner alone (FUSE's, as disorderfs makes), or under a private home.
    QProcess reach;
    // The folder and program go in as $1 and $2 (the second "sh" is $0), so spaces or quotes in
    // them need no escaping. The cd comes first, so a relative program path is tested from that
    // folder.
    StartAs(reach, QStringLiteral("sh"), user, false,
            {"-c", "cd -- \"$1\" && test -x \"$2\"", "sh", folder, program});
    if (!reach.waitForFinished(30000) || reach.exitStatus() != QProcess::NormalExit || reach.exitCode() != 0)
        return user + " cannot enter " + folder + " or start " + program + " there";
    return QString();
}

int DirectoryError()
{
    return EISDIR;
}

int AccessDeniedError()
{
    return EACCES;
}

int FileTooLargeError()
{
    return EFBIG;
}

FileSizeLimit::FileSizeLimit(std::uint64_t bytes)
{
    // Past the limit the kernel would end the process; ignored, the write
    // fails with EFBIG instead.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit is lowered. The hard limit stays as it was, which lets the destructor
    // raise the soft one again without privilege.
    old = limit.rlim_cur;
    limit.rlim_cur = bytes;
    set = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = old;
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

bool MakeFifo(const QString &path)
{
    return ::mkfifo(Path(path).constData(), 0644) == 0;
}

bool MakeHardLink(const QString &existing, const QString &name)
{
    return ::link(Path(existing).constData(), Path(name).constData()) == 0;
}

StderrCatcher::StderrCatcher()
{
    // Text already buffered belongs to the old standard error and must leave before the descriptor
    // is switched.
    std::fflush(stderr);
    if (::pipe(ends) == 0) {
        saved = ::dup(STDERR_FILENO);
        ::dup2(ends[1], STDERR_FILENO);
    }
}

QByteArray StderrCatcher::Take()
{
    // The order matters: flush while descriptor 2 is still the pipe, then put the old one back and
    // close ends[1]. While this process holds a write end open, the read loop below would never
    // reach end of file.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ::close(ends[1]);
    QByteArray text;
    char buffer[512];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, n);
    ::close(ends[0]);
    return text;
}

QString Identity(const QString &path)
{
    struct stat st {};
    if (::stat(Path(path).constData(), &st) != 0)
        return QStringLiteral("missing");
    // A file replaced by a rename shows a new inode, while one rewritten in place keeps its own.
    // The mask drops the file type bits, so st_mode 0100644 prints as 644.
    return QStringLiteral("inode %1 owner %2:%3 mode %4 links %5")
        .arg(st.st_ino)
        .arg(st.st_uid)
        .arg(st.st_gid)
        .arg(st.st_mode & 07777, 0, 8)
        .arg(st.st_nlink);
}

bool GiveTo(const QString &path, const QString &user)
{
    const User account = Account(user);
    return ::chown(Path(path).constData(), account.uid, account.gid) == 0;
}

void Start(QProcess &process, const QString &program, const QStringList &arguments)
{
    process.start(program, arguments, TextLines);
}

void StartAs(QProcess &process, const QString &program, const QString &user, bool sizeLimit,
             const QStringList &arguments)
{
    // The modifier runs in the child before the program is executed, so the limit of 0 bytes binds
    // the child and not the test. It has to be set before either start below.
    if (sizeLimit)
        process.setChildProcessModifier([] {
            const rlimit none{0, 0};
            ::setrlimit(RLIMIT_FSIZE, &none);
        });
    if (user == QLatin1String("root")) {
        Start(process, program, arguments);
        return;
    }
    const User account = Account(user);
    // setpriv replaces itself with the program, so the exit status seen through process is the
    // program's own. Without --clear-groups the program would keep root's supplementary groups.
    process.start(QStringLiteral("setpriv"),
                  QStringList{"--reuid=" + QString::number(account.uid),
                              "--regid=" + QString::number(account.gid), QStringLiteral("--clear-groups"),
                              QStringLiteral("--"), program} +
                      arguments,
                  TextLines);
}

Said::Said(QProcess &process, const QString &folder) : process(process), folder(folder) {}

Said::~Said() = default;

bool Said::WaitForLine(int milliseconds)
{
    const QDeadlineTimer deadline(milliseconds);
    // Output can arrive in pieces without a newline, so each wait gets only the time remaining and
    // the total stays within the deadline.
    while (!process.canReadLine())
        if (!process.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return false;
    return true;
}

QByteArray Said::TakeLine()
{
    // Call this after WaitForLine has returned true: chopped(1) removes the newline and needs at
    // least one byte to remove.
    return process.readLine().chopped(1);
}

QByteArray Said::Errors()
{
    return process.readAllStandardError();
}

bool MountSmallDisk(const QString &folder, const QString &user, QString &why)
{
    const User account = Account(user);
    // With mode 0755 and the user as owner, that user can write at the top of the disk and other
    // ordinary users can only read.
    const QByteArray options =
        QStringLiteral("size=16k,mode=0755,uid=%1,gid=%2").arg(account.uid).arg(account.gid).toLatin1();
    if (::mount("tmpfs", Path(folder).constData(), "tmpfs", 0, options.constData()) == 0)
        return true;
    why = "mounting a small tmpfs was refused: " + QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

// MNT_DETACH takes the folder out of the tree at once, even if something still holds a file open
// there.
void Unmount(const QString &folder)
{
    ::umount2(Path(folder).constData(), MNT_DETACH);
}

} // namespace TestSystem
