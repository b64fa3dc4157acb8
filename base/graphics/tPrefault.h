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
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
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
