#pragma once
// Paged record arrays: arrays of fixed-size records addressed by a one-byte handle (1 to 254),
// stored in 32768-byte pages that are made when an element in them is first touched. They grow
// when an index beyond their end is read or written. New pages hold zero bytes, or the fill
// byte when one is set.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

#include "road/shell/units/StrFuncs.h"  // DateStamp, of the leak report

using TPagedArrayHandle = std::uint8_t;

inline constexpr int PagedArraySlots = 254;
inline constexpr int PagedArrayPageSize = 32768;

// Creates an array with room for the elements 0 to highestIndex in the lowest free slot. False
// with handle 0 when every slot is in use; false with handle unchanged for a negative highest
// index or an element size of 0.
bool PagedArrayCreate(TPagedArrayHandle& handle, int highestIndex, int elementSize, const std::string& tag);
// Copy one element in or out (element-size bytes), growing the array to cover the index. A
// negative index, an index whose offset reaches 2^31 or a handle that names no array stops the
// program.
void PagedArrayPut(TPagedArrayHandle handle, int index, const void* buffer);
void PagedArrayGet(TPagedArrayHandle handle, int index, void* buffer);
// A hint before a read of the element: the processor starts bringing its bytes into its caches.
// Does nothing for a handle that names no array or an element not made yet.
void PagedArrayPrefetch(TPagedArrayHandle handle, int index);
// The bytes of an element already made that lies within one page, to be read or written in
// place; null when the handle names no array, the index is beyond the array or the element's page
// is not made yet or it runs into the next page (then Get and Put serve). The bytes stay where they
// are until the array grows. A write in place is announced with PagedArrayTouch.
std::uint8_t* PagedArrayElement(TPagedArrayHandle handle, int index);
// An array's list of pages, for a walk that reaches many elements in place without a call for
// each: valid until the array grows or is freed, which PagedArrayPagesCurrent tells. Empty for a
// handle that names no array.
struct TPagedArrayPages {
    std::uint8_t* const* Pages = nullptr;
    std::size_t PageCount = 0;
    int ElementSize = 0;
    int HighestIndex = -1;
    const std::uint64_t* Layout = nullptr;
    std::uint64_t LayoutWhenTaken = 0;
    // The array's stamp and the last stamp given out, for PagedArrayTouchIn.
    std::uint64_t* Stamp = nullptr;
    std::uint64_t* LastStamp = nullptr;
};
TPagedArrayPages PagedArrayPages(TPagedArrayHandle handle);
// Whether a page list is still that of its array (the array has not grown nor been freed).
[[gnu::always_inline]] inline bool PagedArrayPagesCurrent(const TPagedArrayPages& pages)
{
    return pages.Layout && *pages.Layout == pages.LayoutWhenTaken;
}
// PagedArrayElement through a page list.
[[gnu::always_inline]] inline std::uint8_t* PagedArrayElementIn(const TPagedArrayPages& pages, int index)
{
    if (index < 0 || index > pages.HighestIndex)
        return nullptr;
    const auto offset = static_cast<std::uint64_t>(index) * static_cast<std::uint64_t>(pages.ElementSize);
    const auto page = static_cast<std::size_t>(offset / PagedArrayPageSize);
    const auto within = static_cast<int>(offset % PagedArrayPageSize);
    if (page >= pages.PageCount || !pages.Pages[page] || within + pages.ElementSize > PagedArrayPageSize)
        return nullptr;
    return pages.Pages[page] + within;
}
// Changes the array's stamp, as a Put does, after its bytes were written in place.
void PagedArrayTouch(TPagedArrayHandle handle);
// PagedArrayTouch through a current page list.
[[gnu::always_inline]] inline void PagedArrayTouchIn(const TPagedArrayPages& pages)
{
    *pages.Stamp = ++*pages.LastStamp;
}
// The last layout stamp given to any array: while it stays, every page list still current stays
// so, and the elements reached through them stay where they are.
const std::uint64_t* PagedArrayLayoutEpoch();
// Frees the array and sets handle to 0; 0 and 255 are ignored.
void PagedArrayFree(TPagedArrayHandle& handle);
// Pages made from now on are filled with the byte when filling is on, else with zero bytes.
void PagedArraySetFill(TPagedArrayHandle handle, bool fillOn, std::uint8_t fillByte);
// Marks every slot free (at start-up).
void PagedArrayResetAll();

// What the slot holds, for the leak report and tests.
bool PagedArrayInUse(TPagedArrayHandle handle);
int PagedArrayPageCount(TPagedArrayHandle handle);
int PagedArrayHighestIndex(TPagedArrayHandle handle);
// A stamp that changes whenever an element of the array is written (and when it is made), so that
// a reader may keep what it derived from the array while the stamp stays; 0 for no array.
std::uint64_t PagedArrayStamp(TPagedArrayHandle handle);
int PagedArrayPagesMade(TPagedArrayHandle handle);
std::string PagedArrayTag(TPagedArrayHandle handle);

// At program end: when the machine setting Debug\BAactive is 1, appends the tags of the arrays
// still in use to BAs.RPT in the program's settings folder ($CORVANE_HOME/vesqor). Answers
// whether a report was written.
bool PagedArrayWriteLeakReport();
// The report's path.
std::string PagedArrayLeakReportPath();
