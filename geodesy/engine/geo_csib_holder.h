#pragma once
// A coordinate system information block held as bytes, or, once opened, as an engine slot made
// from them; and the CSIB built from a parameter block.
#include "geodesy/engine/geo_system_values.h"

#include <cstdint>
#include <memory>

class tGeoSystemParameters;

class tCSIBSystem {
public:
    // Holds a copy of `count` bytes (nothing for null bytes); not open.
    tCSIBSystem(const std::uint8_t* bytes, std::uint32_t count);
    // A copy never shares a slot: an open original is written afresh and the copy opens its own
    // slot from that; otherwise (or when that fails) the copy holds the original's bytes, not open.
    tCSIBSystem(const tCSIBSystem& other);
    tCSIBSystem& operator=(const tCSIBSystem&) = delete;
    ~tCSIBSystem();

    // Opens the held bytes in an engine slot; true when open (also when it already was).
    bool Open();
    std::int16_t Slot() const { return open_ ? slot_ : -1; }
    // 0 and none while open: the bytes are hidden, not released.
    std::uint32_t Size() const { return open_ ? 0 : size_; }
    const std::uint8_t* Bytes() const { return open_ ? nullptr : bytes_.get(); }
    // Replaces the held bytes; refused (false) while open.
    bool SetBytes(const std::uint8_t* bytes, std::uint32_t count);

private:
    std::int16_t slot_ = -1;
    std::int32_t open_ = 0;
    std::uint32_t size_ = 0;
    std::unique_ptr<std::uint8_t[]> bytes_;
};

// On its first call in a process: masks the floating-point exceptions, sets double precision on
// an x87 unit and clears pending exception flags. Later calls do nothing.
void geo_fpu_setup();

// Whether the block describes a complete system that a CSIB can be built from.
bool IsComplete(const tGeoSystemParameters& block);
// The CSIB of the block, built through a temporary engine slot (none when the block is incomplete
// or the engine refuses it). Replaces the engine's data directory list with `dataDirectory`.
std::unique_ptr<tCSIBSystem> BuildCSIB(const tGeoSystemParameters& block, const tCharString& dataDirectory);
