#pragma once
// Large blocks about to be filled for the first time (a drawing model's entities, its look-ups)
// have their pages made in one call rather than one page fault at a time as the filling first
// touches each. Advice only: where the system does not do it, the pages are made as they are
// touched. Blocks under 1 MB are left alone.
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

inline void PrefaultForWriting(const void* block, std::size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    constexpr std::uintptr_t kPage = 4096;
    if (!block || bytes < (std::size_t(1) << 20)) return;
    const auto at = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (at + kPage - 1) & ~(kPage - 1);
    const std::uintptr_t last = (at + bytes) & ~(kPage - 1);
    if (last <= first) return;
#ifdef MADV_HUGEPAGE
    // Where the system gives large pages on request, the block's whole 2 MB spans are made as
    // such: one page for 512, each made and accounted once.
    constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
    const std::uintptr_t hugeFirst = (first + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t hugeLast = last & ~(kHuge - 1);
    if (hugeLast > hugeFirst) ::madvise(reinterpret_cast<void*>(hugeFirst), hugeLast - hugeFirst, MADV_HUGEPAGE);
#endif
    ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#else
    (void)block;
    (void)bytes;
#endif
}

// The room of a vector past its end, up to its capacity, as PrefaultForWriting makes it.
template <class Vector>
void PrefaultRoom(Vector& v)
{
    PrefaultForWriting(v.data() + v.size(), (v.capacity() - v.size()) * sizeof(*v.data()));
}
