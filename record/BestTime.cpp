// Reading and writing best.dat.
#include "BestTime.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BestTime {

namespace {

namespace fs = std::filesystem;

// A valid line is a handful of bytes; reading a few dozen is enough to find
// the first number and never pulls a huge or hostile file into memory.
constexpr std::size_t ReadLimit = 64;

// A save writes "best.dat.saving-<pid>" and renames it over best.dat. The
// mark is ours alone, so a file a killed save left behind can be told from a
// player's own "best.dat.backup" and removed by the next save.
constexpr std::string_view TempMark = ".saving-";

bool EndsField(char c)
{
    return c == ' ' || c == ',' || c == '\r' || c == '\n';
}

// The file a save really replaces: the end of a chain of symlinks, so that a
// best.dat linked elsewhere stays a link and the file it names gets the line.
bool FinalTarget(const fs::path &path, fs::path &target)
{
    target = path;
    for (int depth = 0; depth < 40; ++depth) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(target, error)))
            return true;
        const fs::path next = fs::read_symlink(target, error);
        if (error)
            return true;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return false;
}

// A save holds a lock on its temporary file until it is renamed, so a file
// that can be locked here belongs to a save that died.
void RemoveLeftovers(const fs::path &target)
{
    const std::string prefix = target.filename().string() + std::string(TempMark);
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code error;
    for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
        if (!it->path().filename().string().starts_with(prefix))
            continue;
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(it->path().c_str());
        ::close(fd);
    }
}

bool WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Writes the line beside target and renames it into place; 0 or an errno.
int Replace(const fs::path &target, std::string_view line)
{
    // The rename would pass over a best.dat the player made read-only; the
    // save refuses it as writing the file would.
    if (::access(target.c_str(), W_OK) != 0 && errno != ENOENT)
        return errno;
    RemoveLeftovers(target);
    const std::string temp = target.string() + std::string(TempMark) + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    ::flock(fd, LOCK_EX);

    // The player's permissions on the old file carry over to the new one.
    struct stat old;
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777);

    // The line is on the disk before the rename makes it best.dat, so a power
    // cut leaves either the old file or the whole new one. The lock holds
    // until after the rename, hence the close comes last.
    int error = 0;
    if (!WriteAll(fd, line) || ::fdatasync(fd) != 0 || ::rename(temp.c_str(), target.c_str()) != 0) {
        error = errno;
        ::unlink(temp.c_str());
    }
    ::close(fd);
    return error;
}

} // namespace

std::int16_t Parse(std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\t'))
        ++i;

    bool negative = false;
    if (i < bytes.size() && (bytes[i] == '-' || bytes[i] == '+'))
        negative = bytes[i++] == '-';

    long value = 0;
    bool digits = false;
    for (; i < bytes.size() && !EndsField(bytes[i]); ++i) {
        const char c = bytes[i];
        if (c < '0' || c > '9')
            return NoBest;
        digits = true;
        value = value * 10 + (c - '0');
        if (value > std::numeric_limits<std::int16_t>::max())
            return NoBest;
    }
    // A negative best would make every win lose, so only 0..32767 is a time.
    if (!digits || (negative && value != 0))
        return NoBest;
    return static_cast<std::int16_t>(value);
}

std::string PrintForm(int value)
{
    return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

std::string Line(std::int16_t value)
{
    return PrintForm(value) + " \r\n";
}

std::int16_t Load(const std::string &path)
{
    // Non-blocking, so that a FIFO in the file's place cannot hang start-up;
    // only a regular file is read at all.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return NoBest;
    char head[ReadLimit];
    std::size_t got = 0;
    bool readable = true;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        while (got < sizeof head) {
            const ssize_t n = ::read(fd, head + got, sizeof head - got);
            if (n < 0 && errno == EINTR)
                continue;
            readable = n >= 0;
            if (n <= 0)
                break;
            got += static_cast<std::size_t>(n);
        }
    }
    ::close(fd);
    return readable ? Parse(std::string_view(head, got)) : NoBest;
}

bool Save(std::int16_t value, const std::string &path)
{
    fs::path target;
    const int error = FinalTarget(path, target) ? Replace(target, Line(value)) : ELOOP;
    if (error != 0) {
        std::fprintf(stderr, "torvix: could not save the best time to %s: %s\n", path.c_str(),
                     std::strerror(error));
        return false;
    }
    return true;
}

} // namespace BestTime
