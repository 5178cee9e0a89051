// best.dat's file on Linux and other POSIX systems.
#include "BestFile.h"
#include "LockWait.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int Fd(std::intptr_t handle)
{
    return static_cast<int>(handle);
}

// flock, taken again when a signal cuts it short: 0, or the errno.
int TryFlock(int fd, int operation)
{
    while (::flock(fd, operation) != 0)
        if (errno != EINTR)
            return errno;
    return 0;
}

} // namespace

BestFile::BestFile(const std::string &path, bool write)
{
    // A file size limit (ulimit -f) would otherwise end the game with
    // SIGXFSZ in the middle of a save; ignored, the write fails with EFBIG
    // and the save is told as failed like any other.
    if (write)
        std::signal(SIGXFSZ, SIG_IGN);
    // No O_TRUNC: the old line stays until the new one covers it.
    const int flags = (write ? O_RDWR | O_CREAT : O_RDONLY) | O_CLOEXEC | O_NONBLOCK;
    handle = ::open(path.c_str(), flags, 0666);
    if (handle < 0)
        error = errno;
}

BestFile::~BestFile()
{
    if (IsOpen())
        ::close(Fd(handle));
}

bool BestFile::IsOpen() const
{
    return handle >= 0;
}

bool BestFile::IsRegular()
{
    struct stat st;
    if (::fstat(Fd(handle), &st) != 0) {
        error = errno;
        return false;
    }
    // Writing a FIFO or a device in best.dat's place would hang or harm it;
    // EINVAL is what cutting one to length would say.
    if (!S_ISREG(st.st_mode)) {
        error = EINVAL;
        return false;
    }
    return true;
}

BestFile::Lock BestFile::LockWithin(bool exclusive, int milliseconds, const std::function<void(int)> &pause)
{
    const int operation = exclusive ? LOCK_EX : LOCK_SH;
    int failed = TryFlock(Fd(handle), operation | LOCK_NB);
    if (failed == 0)
        return Lock::Taken;
    if (failed != EWOULDBLOCK) {
        error = failed;
        return Lock::Unsupported;
    }

    // The kernel's wait, on a second descriptor of the same open file, whose
    // lock is this one's.
    const int second = ::fcntl(Fd(handle), F_DUPFD_CLOEXEC, 0);
    if (second < 0) {
        error = errno;
        return Lock::Unsupported;
    }
    LockWait wait([second, operation] { return TryFlock(second, operation); },
                  [second](bool letGo) {
                      if (letGo)
                          ::flock(second, LOCK_UN);
                      ::close(second);
                  });
    return wait.Within(milliseconds, pause, EWOULDBLOCK, error);
}

long BestFile::ReadAt(char *bytes, std::size_t count, std::uint64_t offset)
{
    for (;;) {
        const ssize_t n = ::pread(Fd(handle), bytes, count, static_cast<off_t>(offset));
        if (n >= 0)
            return static_cast<long>(n);
        if (errno != EINTR) {
            error = errno;
            return -1;
        }
    }
}

long BestFile::WriteAt(const char *bytes, std::size_t count, std::uint64_t offset)
{
    for (;;) {
        const ssize_t n = ::pwrite(Fd(handle), bytes, count, static_cast<off_t>(offset));
        if (n >= 0)
            return static_cast<long>(n);
        if (errno != EINTR) {
            error = errno;
            return -1;
        }
    }
}

bool BestFile::Flush()
{
    if (::fdatasync(Fd(handle)) == 0)
        return true;
    error = errno;
    return false;
}

bool BestFile::Resize(std::uint64_t size)
{
    if (::ftruncate(Fd(handle), static_cast<off_t>(size)) == 0)
        return true;
    error = errno;
    return false;
}

std::int64_t BestFile::Size()
{
    struct stat st;
    if (::fstat(Fd(handle), &st) == 0)
        return st.st_size;
    error = errno;
    return -1;
}

std::string BestFile::Reason(int error)
{
    return std::strerror(error);
}
