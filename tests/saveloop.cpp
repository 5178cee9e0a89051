// The saver that the shared-record test kills: saves one new best time after
// another into the given file until it is killed.
#include "BestTime.h"

#include <cstdio>
#include <string>

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: saveloop FILE FIRST COUNT\n");
        return 2;
    }
    const int first = std::stoi(argv[2]);
    const int count = std::stoi(argv[3]);
    // One line as the saves begin and one after each, so the test can aim its
    // kills among the saves rather than at the start-up of the process.
    std::puts("saving");
    std::fflush(stdout);
    for (int n = 0;; n = (n + 1) % count) {
        if (BestTime::Save(static_cast<std::int16_t>(first + n), BestTime::Keep::Nothing, argv[1]).error != 0)
            return 1;
        std::puts("saved");
        std::fflush(stdout);
    }
}
