// The best time's file, best.dat: one line holding a number of seconds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace BestTime {

// The value that stands for "no best time yet", and what Reset stores.
inline constexpr std::int16_t NoBest = 9999;

inline constexpr const char *FileName = "best.dat";

// The first number of a best.dat's bytes: leading blanks are skipped and the
// number ends at a blank, a comma or the line end. Anything that is not a
// time of 0..32767 gives NoBest.
std::int16_t Parse(std::string_view bytes);

// A number in print form: a blank in place of the sign, or a minus sign.
std::string PrintForm(int value);

// A value as best.dat holds it: print form, a trailing blank and CR LF, so
// 9999 is the eight bytes " 9999 \r\n".
std::string Line(std::int16_t value);

// Reads the best time from the first bytes of the file; a missing or
// unreadable file, anything but a regular file, or one holding no valid time
// gives NoBest.
std::int16_t Load(const std::string &path = FileName);

// What a save did: error is 0, or the errno of the step that failed; held is
// the time the file held before, as Load reads it.
struct Saved {
    int error = 0;
    std::int16_t held = NoBest;
};

// Writes value into the file, which keeps its owner, mode and links, or is
// created. Several games may share the file: the save holds a lock on it from
// its read to its write. A save cut off at any moment leaves a file that
// loads as the old time or the new one. A failure is also reported on
// standard error.
Saved Save(std::int16_t value, const std::string &path = FileName);

// The same, but keeps the file's own time where it is lower than value, so
// that another game's better time is never overwritten.
Saved SaveLower(std::int16_t value, const std::string &path = FileName);

// "could not save the best time to best.dat: " and the system's reason.
std::string SaveFailure(int error, const std::string &path = FileName);

} // namespace BestTime
