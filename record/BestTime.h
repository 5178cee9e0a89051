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

// Replaces the file with one holding value, through a symlink if it is one.
// The old file is swapped out only once the new one is complete, so a failed
// or interrupted save leaves it as it was, and the next save clears what an
// interrupted one left beside it. A failure is reported on standard error
// and returned as false.
bool Save(std::int16_t value, const std::string &path = FileName);

} // namespace BestTime
