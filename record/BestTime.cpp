// Reading and writing best.dat.
#include "BestTime.h"

#include "BestFile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>
#include <thread>

namespace BestTime {

namespace {

// A valid line is a handful of bytes; reading a few dozen from the number on
// is enough, and never pulls a huge or hostile file into memory.
constexpr std::size_t ReadLimit = 64;

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

bool Blank(char c)
{
    return c == ' ' || c == '\t';
}

bool EndsField(char c)
{
    return c == ' ' || c == ',' || c == '\r' || c == '\n';
}

std::function<void(int)> Pause;

void PauseFor(int milliseconds)
{
    if (Pause)
        Pause(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Takes the games' lock on the file, waiting for another program that holds
// it for at most LockWaitMs. Where the file system has no locks, a lone game
// still reads and saves.
BestFile::Lock LockWaiting(BestFile &file, bool exclusive)
{
    return file.LockWithin(exclusive, LockWaitMs, PauseFor);
}

// Up to count bytes from offset, fewer only at the end of the file; false
// when they cannot be read.
bool ReadFully(BestFile &file, std::uint64_t offset, char *bytes, std::size_t count, std::size_t &got)
{
    got = 0;
    while (got < count) {
        const long n = file.ReadAt(bytes + got, count - got, offset + got);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

// The time the file holds. Leading blanks may run on for any length, so
// they are read past a chunk at a time; then a few dozen bytes hold the
// number, if there is one.
bool ReadTime(BestFile &file, std::int16_t &time)
{
    char chunk[4096];
    std::uint64_t offset = 0;
    for (;;) {
        std::size_t got = 0;
        if (!ReadFully(file, offset, chunk, sizeof chunk, got))
            return false;
        std::string_view bytes(chunk, got);
        if (offset == 0 && bytes.substr(0, ByteOrderMark.size()) == ByteOrderMark)
            bytes.remove_prefix(ByteOrderMark.size());
        const auto firstUnblank = std::find_if_not(bytes.begin(), bytes.end(), Blank);
        if (firstUnblank == bytes.end() && got == sizeof chunk) {
            offset += got;
            continue;
        }
        // Counted from the chunk's start, byte order mark included; a
        // string_view's iterator need not be a pointer.
        offset += static_cast<std::uint64_t>(bytes.data() - chunk) +
                  static_cast<std::uint64_t>(firstUnblank - bytes.begin());
        break;
    }
    char head[ReadLimit];
    std::size_t got = 0;
    if (!ReadFully(file, offset, head, sizeof head, got))
        return false;
    time = Parse(std::string_view(head, got));
    return true;
}

// The save itself, on the open file; see Save in the header for what it
// promises.
Saved SaveInto(BestFile &file, std::int16_t value, Keep keep)
{
    Saved saved;
    // Every game takes this lock from its read to its write, so two wins at
    // once cannot both compare with the same old time. A program that holds
    // it longer than a game waits fails the save, and the game keeps its new
    // best for the next one.
    const BestFile::Lock lock = LockWaiting(file, true);
    if (!file.IsRegular()) {
        saved.error = file.Error();
        return saved;
    }
    // The line as it was, to put back if the new one cannot be written whole.
    char old[16];
    std::size_t oldSize = 0;
    const std::int64_t size = file.Size();
    if (size < 0 || !ReadFully(file, 0, old, sizeof old, oldSize) || !ReadTime(file, saved.held)) {
        saved.error = file.Error();
        return saved;
    }
    if (lock == BestFile::Lock::Busy) {
        saved.error = HeldElsewhere;
        return saved;
    }
    const std::string line = Line(keep == Keep::BetterTime ? Better(value, saved.held) : value);

    // The old bytes are overwritten where they lie, so the file stays the
    // same file: owner, mode and links, and no new space or folder rights
    // needed. The line is a few bytes inside the first sector, which a disk
    // writes whole or not at all, and a kill cannot split one small write.
    std::size_t done = 0;
    while (done < line.size()) {
        const long n = file.WriteAt(line.data() + done, line.size() - done, done);
        if (n <= 0) {
            saved.error = file.Error();
            // A write cut short, by a file size limit say, is taken back,
            // so a failed save leaves the old time.
            if (done > 0) {
                file.WriteAt(old, std::min(done, oldSize), 0);
                if (static_cast<std::uint64_t>(size) < done)
                    file.Resize(static_cast<std::uint64_t>(size));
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
    if (!file.Flush() || !file.Resize(line.size()))
        saved.error = file.Error();
    return saved;
}

} // namespace

std::int16_t Parse(std::string_view bytes)
{
    if (bytes.substr(0, ByteOrderMark.size()) == ByteOrderMark)
        bytes.remove_prefix(ByteOrderMark.size());
    std::size_t i = 0;
    while (i < bytes.size() && Blank(bytes[i]))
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

void SetLockPause(std::function<void(int milliseconds)> pause)
{
    Pause = std::move(pause);
}

std::int16_t Load(const std::string &path)
{
    BestFile file(path, false);
    if (!file.IsOpen() || !file.IsRegular())
        return NoBest;
    // Shared, so a read never meets a save half-way. A program that holds
    // the lock for longer is read past: a save writes its line in one small
    // write, which a read sees whole or not at all.
    LockWaiting(file, false);
    std::int16_t time = NoBest;
    return ReadTime(file, time) ? time : NoBest;
}

Saved Save(std::int16_t value, Keep keep, const std::string &path)
{
    Saved saved;
    BestFile file(path, true);
    if (!file.IsOpen()) {
        saved.error = file.Error();
        saved.held = Load(path);
    } else {
        saved = SaveInto(file, value, keep);
    }
    if (saved.error != 0)
        std::fprintf(stderr, "torvix: %s\n", SaveFailure(saved.error, path).c_str());
    return saved;
}

std::string SaveFailure(int error, const std::string &path)
{
    const std::string reason =
        error == HeldElsewhere ? "another program is holding " + path + " locked" : BestFile::Reason(error);
    return "could not save the best time to " + path + ": " + reason;
}

} // namespace BestTime
