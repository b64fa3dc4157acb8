#pragma once
// Paged arrays of fixed-size values for large, growing lists whose elements never move: elements
// live in pages of 128 that are never reallocated, pages in directories of 128, directories in one
// top directory of 128. The array grows and shrinks only at its end and holds at most 128^3
// elements; growth past that is refused (std::length_error) and an index at or past the count
// raises std::out_of_range.
//
// Element i lives in directory (i >> 14) & 127, page (i >> 7) & 127 of it, place i & 127 of that.
#include <cstdint>
#include <new>

class tValuePageArrayBase {
public:
    static constexpr std::uint32_t kSlots = 128;
    static constexpr std::uint32_t kCapacity = kSlots * kSlots * kSlots;

    // Allocates the top directory; no directories, pages or elements.
    tValuePageArrayBase();
    tValuePageArrayBase(const tValuePageArrayBase&) = delete;
    tValuePageArrayBase& operator=(const tValuePageArrayBase&) = delete;
    // Frees the top directory only: the typed array's destructor clears first.
    virtual ~tValuePageArrayBase();

    // Sets the element size, before the first element is added.
    void DataSize(std::uint32_t size);
    // Adds one element at the end and answers its address (memory not initialised).
    void* ExtendByOne();
    // Removes the last element (already destroyed by the caller), freeing the page and directory
    // that become empty. Does nothing on an empty array.
    void ShrinkByOne();
    // The address of element i.
    void* At(std::uint32_t i) const;
    std::uint32_t Count() const { return count_; }
    // Destroys every element in index order, frees every page and directory; the top directory
    // stays.
    void Clear();

    // The directories in use, and the pages in use in the last of them (0 when none).
    std::uint32_t DirectoryCount() const { return dirCount_; }
    std::uint32_t PagesInLastDirectory() const { return dirCount_ ? dirUsed_ : 0; }

protected:
    virtual void DestroyElement(void* element) = 0;

private:
    std::uint32_t elementSize_ = 0;
    unsigned char*** top_;                // the top directory
    std::uint32_t topNext_ = 0;           // next free slot of the top directory
    std::uint32_t dirCount_ = 0;          // directories in use
    unsigned char** dirNext_ = nullptr;   // next free slot of the current directory
    std::uint32_t dirUsed_ = kSlots;      // slots used in the current directory (full when none)
    unsigned char* elemNext_ = nullptr;   // next free element of the current page
    std::uint32_t pageUsed_ = kSlots;     // elements used in the current page (full when none)
    std::uint32_t count_ = 0;
};

template <class T>
class tValuePageArray : public tValuePageArrayBase {
public:
    tValuePageArray() { DataSize(sizeof(T)); }
    ~tValuePageArray() override { Clear(); }

    // Adds a copy of the value at the end; answers the element, whose address stays valid until
    // it is removed.
    T& Add(const T& value)
    {
        void* slot = ExtendByOne();
        try {
            return *::new (slot) T(value);
        } catch (...) {
            ShrinkByOne();
            throw;
        }
    }
    // Destroys and removes the last element; nothing on an empty array.
    void RemoveLast()
    {
        if (Count() == 0) return;
        static_cast<T*>(At(Count() - 1))->~T();
        ShrinkByOne();
    }
    T& operator[](std::uint32_t i) { return *static_cast<T*>(At(i)); }
    const T& operator[](std::uint32_t i) const { return *static_cast<const T*>(At(i)); }

protected:
    void DestroyElement(void* element) override { static_cast<T*>(element)->~T(); }
};
