/*
 * Stores raw, untyped elements at the end of a three-level tree and leaves building and destroying
 * them to the derived class. Cursors into the current directory and page serve growth and
 * shrinkage, while At finds its path from the index alone. A missing page or directory counts as
 * full, so the next ExtendByOne allocates one. DataSize must come before the first ExtendByOne,
 * and a derived destructor must call Clear, because the base destructor can no longer reach
 * DestroyElement.
 */
#include "engine/base/tPagedArray.h"

#include <memory>
#include <stdexcept>

tValuePageArrayBase::tValuePageArrayBase() : top_(new unsigned char**[kSlots]()) {}

tValuePageArrayBase::~tValuePageArrayBase() { delete[] top_; }

void tValuePageArrayBase::DataSize(std::uint32_t size)
{
    if (count_ != 0) throw std::logic_error("tValuePageArray: element size set after elements were added");
    elementSize_ = size;
}

void* tValuePageArrayBase::ExtendByOne()
{
    if (count_ >= kCapacity) throw std::length_error("tValuePageArray: the array is full");
    if (elementSize_ == 0) throw std::logic_error("tValuePageArray: no element size");
    if (pageUsed_ == kSlots) {
        // The smart pointer owns the page while the directory allocation may still throw; no
        // counter has changed by then, so the array stays as it was.
        std::unique_ptr<unsigned char[]> page(new unsigned char[static_cast<size_t>(elementSize_) * kSlots]);
        if (dirUsed_ == kSlots) {
            unsigned char** dir = new unsigned char*[kSlots]();
            top_[topNext_++] = dir;
            ++dirCount_;
            dirNext_ = dir;
            dirUsed_ = 0;
        }
        *dirNext_++ = page.get();
        ++dirUsed_;
        elemNext_ = page.release();
        pageUsed_ = 0;
    }
    ++pageUsed_;
    ++count_;
    void* element = elemNext_;
    elemNext_ += elementSize_;
    return element;
}

void tValuePageArrayBase::ShrinkByOne()
{
    if (count_ == 0) return;
    --pageUsed_;
    --count_;
    elemNext_ -= elementSize_;
    if (pageUsed_ != 0) return;

    // The page became empty: free it, and its directory when that became empty too.
    delete[] elemNext_;
    pageUsed_ = kSlots;
    --dirNext_;
    --dirUsed_;
    if (dirUsed_ == 0) {
        delete[] dirNext_;
        top_[--topNext_] = nullptr;
        --dirCount_;
        dirUsed_ = kSlots;
        if (dirCount_ == 0) {
            dirNext_ = nullptr;
            elemNext_ = nullptr;
            return;
        }
        // The directory before the freed one is full, so the cursor goes one past its last slot.
        dirNext_ = top_[topNext_ - 1] + kSlots;
    }
    // The last page of the current directory is full.
    elemNext_ = *(dirNext_ - 1) + static_cast<size_t>(elementSize_) * kSlots;
}

void* tValuePageArrayBase::At(std::uint32_t i) const
{
    if (i >= count_) throw std::out_of_range("tValuePageArray: index outside the array");
    // For example, 20000 gives directory 1, page 28 and place 32 (16384 + 28 * 128 + 32).
    return top_[(i >> 14) & 127][(i >> 7) & 127] + static_cast<size_t>(i & 127) * elementSize_;
}

void tValuePageArrayBase::Clear()
{
    if (count_ == 0) return;
    for (std::uint32_t d = 0; d < dirCount_; ++d) {
        unsigned char** dir = top_[d];
        const bool lastDir = d + 1 == dirCount_;
        const std::uint32_t pages = lastDir ? dirUsed_ : kSlots;
        for (std::uint32_t p = 0; p < pages; ++p) {
            unsigned char* page = dir[p];
            // Only the very last page can be partly filled; its unused places hold no object to
            // destroy.
            const std::uint32_t used = lastDir && p + 1 == pages ? pageUsed_ : kSlots;
            for (std::uint32_t e = 0; e < used; ++e) DestroyElement(page + static_cast<size_t>(e) * elementSize_);
            delete[] page;
        }
        delete[] dir;
        top_[d] = nullptr;
    }
    topNext_ = dirCount_ = 0;
    dirNext_ = nullptr;
    dirUsed_ = kSlots;
    elemNext_ = nullptr;
    pageUsed_ = kSlots;
    count_ = 0;
}
