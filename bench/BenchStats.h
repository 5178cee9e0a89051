// What every benchmark reports through: the median and tail of its figures,
// and the summary file from which the benchmark script prints its targets.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

struct Summary {
    double median, p99, max;
};

inline Summary Summarise(std::vector<double> v)
{
    if (v.empty())
        return {0, 0, 0};
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return {n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2, v[std::min(n - 1, n * 99 / 100)], v.back()};
}

inline double Median(std::vector<double> v)
{
    return Summarise(std::move(v)).median;
}

// Where the variable TORVIX_BENCH_SUMMARY names a file, adds a "key value"
// line to it.
inline void AddToSummary(const std::string &key, double value)
{
    if (const char *path = std::getenv("TORVIX_BENCH_SUMMARY"))
        if (FILE *f = std::fopen(path, "a")) {
            std::fprintf(f, "%s %.6f\n", key.c_str(), value);
            std::fclose(f);
        }
}
