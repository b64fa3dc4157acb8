#pragma once
// tEntityText: the text of a drawing model entity (a point's name, a text's words). Up to 15 bytes
// are held in the entity itself, a longer text in a block of its own whose address and length take
// that room: 16 bytes in all, half of a std::string, since every entity of a large model carries
// one. It reads as a string does (data, c_str, size, find, comparison), is assigned from
// any string, and turns into a std::string where one is asked for. Its bytes may hold any value, a
// zero among them; c_str() is always terminated.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

class tEntityText {
public:
    static constexpr std::size_t npos = std::string::npos;

    tEntityText() noexcept { SetInline(0); }
    tEntityText(const tEntityText& o) : tEntityText() { assign(o.data(), o.size()); }
    tEntityText(tEntityText&& o) noexcept
    {
        std::memcpy(room_, o.room_, sizeof room_);
        o.SetInline(0);
    }
    ~tEntityText() { Free(); }

    tEntityText& operator=(const tEntityText& o)
    {
        if (this != &o) assign(o.data(), o.size());
        return *this;
    }
    tEntityText& operator=(tEntityText&& o) noexcept
    {
        if (this != &o) {
            Free();
            std::memcpy(room_, o.room_, sizeof room_);
            o.SetInline(0);
        }
        return *this;
    }
    tEntityText& operator=(std::string_view s) { return assign(s.data(), s.size()); }

    // The bytes from `s` on, `n` of them; `s` may point into this text.
    tEntityText& assign(const char* s, std::size_t n)
    {
        if (n <= kInline) {
            // Moved first: the bytes may be this text's own.
            char local[kInline];
            if (n) std::memmove(local, s, n);
            Free();
            if (n) std::memcpy(room_, local, n);
            SetInline(n);
            return *this;
        }
        if (n > UINT32_MAX) throw std::length_error("an entity's text of more than 4 GB");
        char* block = new char[n + 1];
        std::memcpy(block, s, n);
        block[n] = 0;
        Free();
        const auto size = static_cast<std::uint32_t>(n);
        std::memcpy(room_, &block, sizeof block);
        std::memcpy(room_ + sizeof block, &size, sizeof size);
        room_[kTag] = static_cast<char>(kHeap);
        return *this;
    }

    // The text of a fixed-size field of a row: its bytes up to the field's first zero, or the
    // whole field where it has none. A short text is found and copied without a call.
    tEntityText& AssignField(const char* field, std::size_t fieldSize)
    {
        if constexpr (std::endian::native == std::endian::little) {
            if (fieldSize >= sizeof room_ && !Heap()) {
                std::uint64_t low, high;
                std::memcpy(&low, field, sizeof low);
                std::memcpy(&high, field + sizeof low, sizeof high);
                // The lowest byte marked is the first zero byte (a mark above it may be false).
                const auto zeros = [](std::uint64_t v) { return (v - 0x0101010101010101ull) & ~v & 0x8080808080808080ull; };
                const std::uint64_t inLow = zeros(low), inHigh = zeros(high);
                const std::size_t n = inLow ? static_cast<std::size_t>(std::countr_zero(inLow) / 8)
                                      : inHigh ? 8 + static_cast<std::size_t>(std::countr_zero(inHigh) / 8)
                                               : sizeof room_;
                if (n <= kInline) {
                    std::memcpy(room_, &low, sizeof low);
                    std::memcpy(room_ + sizeof low, &high, sizeof high);
                    SetInline(n);
                    return *this;
                }
            }
        }
        return assign(field, ::strnlen(field, fieldSize));
    }

    std::size_t size() const
    {
        if (!Heap()) return kInline - static_cast<unsigned char>(room_[kTag]);
        std::uint32_t n;
        std::memcpy(&n, room_ + sizeof(char*), sizeof n);
        return n;
    }
    bool empty() const { return size() == 0; }
    const char* data() const
    {
        if (!Heap()) return room_;
        const char* block;
        std::memcpy(&block, room_, sizeof block);
        return block;
    }
    const char* c_str() const { return data(); }
    std::string_view view() const { return std::string_view(data(), size()); }
    std::size_t find(char c, std::size_t from = 0) const { return view().find(c, from); }
    // Empties the text and gives back its block: it is as a new one.
    void clear() { Free(); }

    operator std::string() const { return std::string(data(), size()); }

    friend bool operator==(const tEntityText& a, const tEntityText& b) { return a.view() == b.view(); }
    friend bool operator==(const tEntityText& a, std::string_view b) { return a.view() == b; }

private:
    static constexpr std::size_t kInline = 15;
    static constexpr std::size_t kTag = 15;
    // The tag byte of a text held in a block; an inline text's tag is 15 less its length, so that
    // a text of 15 bytes ends in the zero of its own tag.
    static constexpr unsigned char kHeap = 0xFF;

    bool Heap() const { return static_cast<unsigned char>(room_[kTag]) == kHeap; }
    void SetInline(std::size_t n)
    {
        room_[n] = 0;
        room_[kTag] = static_cast<char>(kInline - n);
    }
    void Free()
    {
        if (Heap()) delete[] data();
        SetInline(0);
    }

    alignas(8) char room_[16];
};

static_assert(sizeof(tEntityText) == 16, "a text of 15 bytes or a block's address and length");
