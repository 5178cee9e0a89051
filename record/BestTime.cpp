// Reading and writing best.dat.
#include "BestTime.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BestTime {

namespace {

// A valid line is a handful of bytes; reading a few dozen is enough to find
// the first number and never pulls a huge or hostile file into memory.
constexpr std::size_t ReadLimit = 64;

bool EndsField(char c)
{
    return c == ' ' || c == ',' || c == '\r' || c == '\n';
}

// The first bytes of the file, from its start; false with errno set when
// they cannot be read.
bool ReadHead(int fd, char (&head)[ReadLimit], std::size_t &got)
{
    got = 0;
    while (got < sizeof head) {
        const ssize_t n = ::pread(fd, head + got, sizeof head - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// The save itself, on the open file; see Save in the header for what it
// promises.
Saved Overwrite(int fd, std::int16_t value, bool lower)
{
    // Every game takes this lock from its read to its write, so two wins at
    // once cannot both compare with the same old time. Where the file system
    // offers no locks, a lone game still saves.
    ::flock(fd, LOCK_EX);

    Saved saved;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        saved.error = errno;
        return saved;
    }
    // Writing a FIFO or a device in best.dat's place would hang or harm it;
    // EINVAL is what cutting one to length would say.
    if (!S_ISREG(st.st_mode)) {
        saved.error = EINVAL;
        return saved;
    }
    char head[ReadLimit];
    std::size_t got = 0;
    if (!ReadHead(fd, head, got)) {
        saved.error = errno;
        return saved;
    }
    saved.held = Parse(std::string_view(head, got));
    const std::string line = Line(lower ? std::min(value, saved.held) : value);

    // The old bytes are overwritten where they lie, so the file stays the
    // same file: owner, mode and links, and no new space or folder rights
    // needed. The line is a few bytes inside the first sector, which a disk
    // writes whole or not at all, and a kill cannot split one small write.
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::pwrite(fd, line.data() + done, line.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            saved.error = n < 0 ? errno : EIO;
            // A write cut short, by a file size limit say, is taken back,
            // so a failed save leaves the old time.
            if (done > 0) {
                ::pwrite(fd, head, std::min(done, got), 0);
                if (static_cast<std::size_t>(st.st_size) < done)
                    ::ftruncate(fd, st.st_size);
            }
            return saved;
        }
        done += static_cast<std::size_t>(n);
    }

    // A longer old line leaves its end behind the new one until the file is
    // cut to length: " 3 \r\n" over " 250 \r\n" reads " 3 \r\n\r\n", still 3,
    // as the reader stops at the blank after the number. The line is on the
    // disk before the cut, which a power cut could otherwise land first,
    // leaving " 12345 \r\n" cut to " 1234".
    if (::fdatasync(fd) != 0 || ::ftruncate(fd, static_cast<off_t>(line.size())) != 0)
        saved.error = errno;
    return saved;
}

Saved Write(std::int16_t value, bool lower, const std::string &path)
{
    // No O_TRUNC: the old line stays until the new one covers it.
    // Non-blocking, so that a FIFO in the file's place cannot hang the game.
    Saved saved;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) {
        saved.error = errno;
        saved.held = Load(path);
    } else {
        saved = Overwrite(fd, value, lower);
        ::close(fd);
    }
    if (saved.error != 0)
        std::fprintf(stderr, "torvix: %s\n", SaveFailure(saved.error, path).c_str());
    return saved;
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
    bool readable = false;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // Shared, so a read never meets a save half-way.
        ::flock(fd, LOCK_SH);
        readable = ReadHead(fd, head, got);
    }
    ::close(fd);
    return readable ? Parse(std::string_view(head, got)) : NoBest;
}

Saved Save(std::int16_t value, const std::string &path)
{
    return Write(value, false, path);
}

Saved SaveLower(std::int16_t value, const std::string &path)
{
    return Write(value, true, path);
}

std::string SaveFailure(int error, const std::string &path)
{
    return "could not save the best time to " + path + ": " + std::strerror(error);
}

} // namespace BestTime
