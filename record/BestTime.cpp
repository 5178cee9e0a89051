// Reading and writing best.dat.
#include "BestTime.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BestTime {

namespace {

// A valid line is a handful of bytes; reading a few dozen is enough to find
// the first number and never pulls a huge or hostile file into memory.
constexpr ssize_t ReadLimit = 64;

bool EndsField(char c)
{
    return c == ' ' || c == ',' || c == '\r' || c == '\n';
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
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return NoBest;
    char head[ReadLimit];
    ssize_t got = 0, n = 0;
    while (got < ReadLimit && (n = ::read(fd, head + got, sizeof head - static_cast<std::size_t>(got))) > 0)
        got += n;
    ::close(fd);
    return n < 0 ? NoBest : Parse(std::string_view(head, static_cast<std::size_t>(got)));
}

namespace {

bool WriteAll(int fd, const std::string &bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Writes the new file beside the old one and renames it into place, so that
// best.dat is at every moment either the old record or the whole new one.
// Returns 0, or the errno of the step that failed.
int Replace(const std::string &path, const std::string &bytes)
{
    // A link is followed, so that the record it points at is the one updated.
    std::error_code error;
    std::string target = path;
    if (std::filesystem::is_symlink(path, error))
        target = std::filesystem::weakly_canonical(path, error).string();

    std::string temp = target + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return errno;
    // mkstemp makes the file private; give it the mode a plain new file gets.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    int failure = 0;
    if (!WriteAll(fd, bytes) || ::fsync(fd) != 0)
        failure = errno ? errno : EIO;
    if (::close(fd) != 0 && failure == 0)
        failure = errno;
    if (failure == 0 && ::rename(temp.c_str(), target.c_str()) != 0)
        failure = errno;
    if (failure != 0)
        ::unlink(temp.c_str());
    return failure;
}

} // namespace

bool Save(std::int16_t value, const std::string &path)
{
    errno = 0;
    const int failure = Replace(path, Line(value));
    if (failure != 0)
        std::fprintf(stderr, "torvix: could not save the best time to %s: %s\n", path.c_str(),
                     std::strerror(failure));
    return failure == 0;
}

} // namespace BestTime
