#pragma once
// Device-independent bitmaps (DIB) in their packed memory form, the device-dependent bitmaps and
// palettes of the screen, and BMP files.
//
// A packed DIB is one block of bytes: the header (the 40-byte info header, or the 12-byte core
// header of older bitmaps; the first 32-bit field, the header size, tells which), the colour table
// (4-byte blue, green, red, reserved entries after an info header, 3-byte entries after a core
// header) and the pixel bits, rows padded to a multiple of 4 bytes. All fields are little-endian.
//
// The screen is a true-colour device: a device-dependent bitmap holds one RGB value per pixel,
// with the depth it was made for (planes times bits per pixel) kept as a description.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using DibBlock = std::vector<std::uint8_t>;

// One palette entry: red, green, blue and flags, as in a logical palette.
struct PaletteEntry {
    std::uint8_t red = 0, green = 0, blue = 0, flags = 0;
    friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};

// A palette object of the screen.
struct Palette {
    std::uint16_t version = 0x300;
    std::vector<PaletteEntry> entries;
};

// The stock default palette: the 20 static colours of the system palette.
const Palette& DefaultPalette();

// A device-dependent bitmap: pixels top row first, each 0x00RRGGBB.
struct Bitmap {
    int width = 0;
    int height = 0;
    int planes = 1;
    int bitsPixel = 32;
    std::vector<std::uint32_t> pixels;

    std::uint32_t Pixel(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
};

// Header sizes and the one compression the bitmaps use.
constexpr std::uint32_t kDibInfoHeaderSize = 40;
constexpr std::uint32_t kDibCoreHeaderSize = 12;
constexpr std::uint32_t kDibRgb = 0;

// The fields of either header form, read from a packed DIB.
struct DibHeader {
    std::uint32_t size = 0;  // header size in bytes
    std::int32_t width = 0;
    std::int32_t height = 0;  // negative: rows top-down
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t imageSize = 0;
    std::int32_t xPelsPerMeter = 0;
    std::int32_t yPelsPerMeter = 0;
    std::uint32_t colorsUsed = 0;
    std::uint32_t colorsImportant = 0;

    bool IsCore() const { return size == kDibCoreHeaderSize; }
};

// Reads the header at the start of a packed DIB; nullopt when the bytes are too short or the
// header size is neither the core size nor at least the info size.
std::optional<DibHeader> ReadDibHeader(const std::uint8_t* bytes, size_t length);

// Number of colour table entries: the colours-used field of an info header when it is not 0,
// otherwise 2, 16 or 256 for 1, 4 or 8 bits per pixel, and 0 for any other bit count.
std::uint16_t DIBColourCount(const std::uint8_t* header);
// Size of the colour table in bytes: entries times 4 after an info header, times 3 after a core one.
std::uint16_t DIBColourTableSize(const std::uint8_t* header);
// Address of the pixel bits: header start + header size + colour table size.
const std::uint8_t* DIBBits(const std::uint8_t* header);

// The palette of a DIB's colour table; null for a missing or unreadable DIB and for a DIB without
// a colour table (true colour).
std::unique_ptr<Palette> CreateDIBPalette(const DibBlock* dib);
// A screen bitmap made from a DIB; null when the DIB is missing, truncated or of a form that is
// not supported (compressed bits, bit counts other than 1, 4, 8, 16, 24 and 32). The palette, when
// given, is realised on the screen, which changes nothing on a true-colour screen.
std::unique_ptr<Bitmap> DIBToBitmap(const DibBlock* dib, const Palette* palette);
// A new DIB of a screen bitmap. The bit count is planes times bits per pixel raised to 1, 4, 8 or
// 24; up to 8 bits the colour table comes from the palette (the default palette when none is
// given) and each pixel takes its nearest colour. Null for a missing or malformed bitmap.
std::optional<DibBlock> BitmapToDIB(const Bitmap* bitmap, const Palette* palette);

// BMP files: a 14-byte file header ("BM", file size, two reserved words, offset of the bits)
// followed by the packed DIB. Reading checks every size and offset and answers nullopt with a
// reason for a truncated or malformed file; writing goes to a temporary file that is renamed
// into place.
std::optional<DibBlock> ReadBmpFile(const std::string& path, std::string* error = nullptr);
std::optional<DibBlock> ParseBmp(const std::uint8_t* bytes, size_t length, std::string* error = nullptr);
bool WriteBmpFile(const std::string& path, const DibBlock& dib, std::string* error = nullptr);
