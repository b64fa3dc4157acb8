#pragma once
// Icons: an image with a transparency mask, read from icon files (.ico) that hold the same picture
// in one or more sizes, and drawn with their mask so that the background shows through.
//
// An icon file is a 6-byte header (reserved 0, type 1, entry count), one 16-byte directory entry
// per image (width and height, 0 meaning 256; colour count; reserved; planes; bits per pixel; size
// and offset of the image bytes) and the images. An image is a packed DIB whose height counts both
// halves: the colour rows, then the mask rows (1 bit per pixel, rows padded to 4 bytes, bottom-up;
// a set bit is transparent). A 32-bit image with any non-zero alpha takes its transparency from
// the alpha instead (below 128 is transparent). Images stored as PNG are not read (they are
// skipped when a size is chosen). All fields are little-endian.
#include "platform/gdi/CDC.h"
#include "platform/gdi/Dib.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// An icon of one size: the colour image (black where transparent) and the mask (white where
// transparent, black where opaque), both width by height.
struct Icon {
    Bitmap colour;
    Bitmap mask;
    int Width() const { return colour.width; }
    int Height() const { return colour.height; }
    bool IsTransparent(int x, int y) const { return (mask.Pixel(x, y) & 0xFFFFFFu) != 0; }
};

// The image of the file nearest to cx by cy pixels (the smallest difference of width plus height;
// among equals the larger, then the deeper colours), scaled to cx by cy. A size of 0 takes the
// chosen image's own (the first image's when both are 0). Nullopt with a reason for a missing,
// truncated or malformed file and for a file without a readable image.
std::optional<Icon> ParseIcon(const std::uint8_t* bytes, size_t length, int cx, int cy, std::string* error = nullptr);
std::optional<Icon> ReadIconFile(const std::string& path, int cx, int cy, std::string* error = nullptr);

// Draws the icon at x, y in cx by cy pixels (0: its own size): the mask ANDed into the
// destination, then the colour image XORed over it.
BOOL DrawIcon(CDC* dc, int x, int y, int cx, int cy, const Icon& icon);
