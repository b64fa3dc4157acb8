#pragma once
// The size of a large-project benchmark's project: BENCH_POINTS in the environment (for example
// 1000000 to see whether a run's cost per point holds as the project grows), else the benchmark's
// own count.
#include <cstdlib>

inline long BenchPoints(long standard)
{
    const char* text = std::getenv("BENCH_POINTS");
    if (!text || !*text) return standard;
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    return end && *end == '\0' && n > 0 ? n : standard;
}
