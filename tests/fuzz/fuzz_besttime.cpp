// Fuzzes the reader of best.dat: whatever the bytes, it gives a time of
// 0..32767, and whatever follows a saved line, the line reads back as its value.
#include "BestTime.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Every line a save can write reads back to the value written.
    for (int v = 0; v <= 32767; ++v)
        if (BestTime::Parse(BestTime::Line(static_cast<std::int16_t>(v))) != v)
            std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const int value = BestTime::Parse(bytes);
    if (value < 0 || value > 32767)
        std::abort();

    // The first two bytes pick a value; the rest is whatever junk a hand edit
    // or a later program might have put after the line.
    if (size >= 2) {
        const auto saved = static_cast<std::int16_t>((data[0] | data[1] << 8) & 0x7FFF);
        if (BestTime::Parse(BestTime::Line(saved) + std::string(bytes.substr(2))) != saved)
            std::abort();
    }
    return 0;
}
