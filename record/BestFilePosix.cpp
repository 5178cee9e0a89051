// best.dat's file on Linux and other POSIX systems.
#include "BestFile.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <memory>
#include <thread>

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

// How a wait for the lock ends: still Waiting, Locked, Abandoned by a game
// that stopped waiting, or the errno of a lock that failed.
constexpr int Waiting = -1, Locked = 0, Abandoned = -2;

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

    // The wait is the kernel's, in the queue of the lock's waiters, so that
    // a game gets its turn among copies that save one after another; polling
    // instead would let a busy one take the lock every time. A thread of its
    // own waits on a second descriptor of the same open file, whose lock is
    // this one's, while the game goes on painting. If the game stops waiting
    // first, the thread lets the lock go as soon as it has it.
    const auto waiting = std::make_shared<std::atomic<int>>(Waiting);
    const int second = ::fcntl(Fd(handle), F_DUPFD_CLOEXEC, 0);
    if (second < 0) {
        error = errno;
        return Lock::Unsupported;
    }
    std::thread([second, operation, waiting] {
        const int result = TryFlock(second, operation);
        int expected = Waiting;
        if (!waiting->compare_exchange_strong(expected, result == 0 ? Locked : result))
            ::flock(second, LOCK_UN);
        ::close(second);
    }).detach();

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    while (waiting->load() == Waiting && Clock::now() < deadline)
        pause(5);
    int outcome = Waiting;
    if (waiting->compare_exchange_strong(outcome, Abandoned)) {
        error = EWOULDBLOCK;
        return Lock::Busy;
    }
    if (outcome == Locked)
        return Lock::Taken;
    error = outcome;
    return Lock::Unsupported;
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
