// The best time's file, best.dat: one line holding a number of seconds.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace BestTime {

// The value that stands for "no best time yet", and what Reset stores.
inline constexpr std::int16_t NoBest = 9999;

inline constexpr const char *FileName = "best.dat";

// The first number of a best.dat's bytes: a UTF-8 byte-order mark, as some
// Windows editors write, and leading blanks are skipped, and the number ends
// at a blank, a comma or the line end. Anything that is not a time of
// 0..32767 gives NoBest.
std::int16_t Parse(std::string_view bytes);

// A number in print form, as Show Best Time and best.dat write it: a blank
// in the place of the sign, or a minus sign, then the digits (" 120", "-5").
// Everything else the game shows is plain, with no blank (modMove::Plain).
std::string PrintForm(int value);

// Whether a time beats the best: only a strictly lower time does.
inline bool Beats(int time, int best)
{
    return time < best;
}

// The better of two times.
inline std::int16_t Better(std::int16_t a, std::int16_t b)
{
    return Beats(b, a) ? b : a;
}

// A value as best.dat holds it: print form, a trailing blank and CR LF, so
// 9999 is the eight bytes " 9999 \r\n".
std::string Line(std::int16_t value);

// Another program held best.dat's lock for longer than a game waits for it.
// No system error has this number.
inline constexpr int HeldElsewhere = -1;

// How long a game waits for another program's lock on best.dat before it
// goes on: a read without the lock, a save as failed.
inline constexpr int LockWaitMs = 1000;

// While a lock is waited for, pause is called with a few milliseconds to
// spend; a window keeps painting in it. Without one the game just sleeps.
void SetLockPause(std::function<void(int milliseconds)> pause);

// Reads the best time from the start of the file; a missing or unreadable
// file, anything but a regular file, or one holding no valid time gives
// NoBest.
std::int16_t Load(const std::string &path = FileName);

// What a save did: error is 0, HeldElsewhere, or the system's number for the
// step that failed; held is the time the file held before, as Load reads it.
struct Saved {
    int error = 0;
    std::int16_t held = NoBest;
};

// What a save does with the time the file holds: writes over it whatever it
// is (Reset), or keeps it where it beats the time saved, so that another
// game's better time is never overwritten (a win).
enum class Keep { Nothing, BetterTime };

// Writes value into the file, which keeps its owner, mode and links, or is
// created. Several games may share the file: the save holds a lock on it from
// its read to its write. A save cut off at any moment leaves a file that
// loads as the old time or the new one. A failure is also reported on
// standard error.
Saved Save(std::int16_t value, Keep keep = Keep::Nothing, const std::string &path = FileName);

// "could not save the best time to best.dat: " and the reason.
std::string SaveFailure(int error, const std::string &path = FileName);

} // namespace BestTime
