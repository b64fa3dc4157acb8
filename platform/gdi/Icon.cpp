/*
 * Turns the bytes of an icon file into a colour image plus a mask, and draws that pair over a
 * background. ReadIconFile loads the file and hands it to ParseIcon, which checks the directory,
 * picks the closest entry, has DecodeImage unpack it and scales both halves alike. DecodeImage
 * blackens the colour wherever the mask is white, and DrawIcon's two raster operations depend on
 * exactly that. Failures travel back as an empty optional with a reason in the caller's string, if
 * one was given.
 */
#include "platform/gdi/Icon.h"

#include "platform/gdi/DrawControls.h"
#include "platform/win/FileReplace.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace gdiicon {

// Fields are put together byte by byte, so neither the alignment of the pointer nor the byte order
// of the machine matters. The caller has to make sure the bytes exist.
std::uint16_t Le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t Le32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool Fail(std::string* error, const std::string& why)
{
    if (error) *error = why;
    return false;
}

// One directory entry in plain numbers, with a stored width or height of 0 already turned into
// 256. The offset counts from the start of the file.
struct Entry {
    int width = 0;
    int height = 0;
    int bits = 0;
    std::uint32_t size = 0;
    std::uint32_t offset = 0;
};

// Decodes one DIB image of the file into an icon of its own size.
std::optional<Icon> DecodeImage(const std::uint8_t* bytes, size_t length, std::string* error)
{
    const std::optional<DibHeader> header = ReadDibHeader(bytes, length);
    // The code below patches a 32-bit height at byte 8, which a core header does not have. An odd
    // height cannot be split into a colour half and a mask half.
    if (!header || header->IsCore() || header->width <= 0 || header->height <= 0 || header->height % 2 != 0) {
        Fail(error, "an icon image has no readable header");
        return std::nullopt;
    }
    const int w = header->width;
    const int h = header->height / 2;
    // The colour half as a DIB of its own: the same header with the height halved.
    DibBlock colourDib(bytes, bytes + length);
    const std::int32_t half = h;
    // Bytes 8 to 11 hold the height, lowest byte first. The change is made in the copy, so the
    // offsets computed below still apply to the original bytes.
    for (int i = 0; i < 4; ++i) colourDib[8 + static_cast<size_t>(i)] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(half) >> (8 * i));
    const std::unique_ptr<Bitmap> colour = DIBToBitmap(&colourDib, nullptr);
    if (!colour) {
        Fail(error, "an icon image's colours are truncated or of a form that is not read");
        return std::nullopt;
    }
    // Rows are rounded up to whole 32-bit units: 17 pixels of 24 bits are 408 bits, which takes 13
    // units or 52 bytes.
    const size_t colourStride = ((static_cast<size_t>(w) * header->bitCount + 31) / 32) * 4;
    const size_t maskStride = ((static_cast<size_t>(w) + 31) / 32) * 4;
    const std::uint64_t colours = header->colorsUsed ? header->colorsUsed : (header->bitCount <= 8 ? (1u << header->bitCount) : 0u);
    const size_t colourAt = static_cast<size_t>(header->size + colours * 4); // checked by DIBToBitmap
    // For a 32 by 32 image of 4 bits with a 40-byte header, the 16 palette entries end at 104, the
    // colours take 32 rows of 16 bytes, and the mask starts at 616.
    const size_t maskAt = colourAt + colourStride * static_cast<size_t>(h);
    // Comparing against the remaining length, after maskAt is known to lie inside, keeps the
    // subtraction from wrapping below zero.
    if (maskAt > length || maskStride * static_cast<size_t>(h) > length - maskAt) {
        Fail(error, "an icon image's mask is truncated");
        return std::nullopt;
    }
    // One non-zero alpha byte anywhere switches the whole image to alpha. If all are zero the mask
    // bits decide, since otherwise the icon would vanish entirely.
    bool alpha = false;
    if (header->bitCount == 32)
        for (int row = 0; row < h && !alpha; ++row)
            for (int x = 0; x < w && !alpha; ++x) alpha = bytes[colourAt + static_cast<size_t>(row) * colourStride + static_cast<size_t>(x) * 4 + 3] != 0;
    Icon icon;
    icon.colour = *colour;
    icon.mask.width = w;
    icon.mask.height = h;
    icon.mask.pixels.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    for (int row = 0; row < h; ++row) {
        const int y = h - 1 - row; // rows run bottom-up
        for (int x = 0; x < w; ++x) {
            bool clear = false;
            if (alpha)
                clear = bytes[colourAt + static_cast<size_t>(row) * colourStride + static_cast<size_t>(x) * 4 + 3] < 128;
            else
                clear = (bytes[maskAt + static_cast<size_t>(row) * maskStride + static_cast<size_t>(x) / 8] >> (7 - x % 8)) & 1;
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
            // A transparent pixel needs white in the mask and black in the colour: AND with white
            // and XOR with black both leave the background as it was.
            if (clear) {
                icon.mask.pixels[at] = 0xFFFFFFu;
                icon.colour.pixels[at] = 0;
            }
        }
    }
    return icon;
}

// Works on a copy because CopyImage takes a shared, changeable source. A failed scaling gives an
// empty bitmap.
Bitmap Scaled(const Bitmap& source, int cx, int cy)
{
    if (source.width == cx && source.height == cy) return source;
    auto shared = std::make_shared<Bitmap>(source);
    const std::shared_ptr<Bitmap> out = CopyImage(shared, cx, cy, LR_DEFAULTCOLOR);
    return out ? *out : Bitmap{};
}

} // namespace gdiicon

std::optional<Icon> ParseIcon(const std::uint8_t* bytes, size_t length, int cx, int cy, std::string* error)
{
    using namespace gdiicon;
    if (!bytes || length < 6) {
        Fail(error, "the icon file is too short");
        return std::nullopt;
    }
    if (Le16(bytes) != 0 || Le16(bytes + 2) != 1) {
        Fail(error, "not an icon file");
        return std::nullopt;
    }
    const size_t count = Le16(bytes + 4);
    if (count == 0 || length < 6 + 16 * count) {
        Fail(error, count == 0 ? "the icon file holds no image" : "the icon file's directory is truncated");
        return std::nullopt;
    }
    if (cx < 0 || cy < 0) {
        Fail(error, "a negative icon size");
        return std::nullopt;
    }
    std::vector<Entry> entries;
    for (size_t i = 0; i < count; ++i) {
        const std::uint8_t* e = bytes + 6 + 16 * i;
        Entry entry;
        entry.width = e[0] ? e[0] : 256;
        entry.height = e[1] ? e[1] : 256;
        entry.bits = Le16(e + 6);
        entry.size = Le32(e + 8);
        entry.offset = Le32(e + 12);
        // Written as a subtraction so that a huge offset plus size cannot wrap around. One entry
        // outside the file rejects the whole file, even if another image would fit.
        if (entry.offset > length || entry.size > length - entry.offset) {
            Fail(error, "an icon image lies outside the file");
            return std::nullopt;
        }
        // PNG images are not read.
        if (entry.size >= 4 && bytes[entry.offset] == 0x89 && bytes[entry.offset + 1] == 'P') continue;
        entries.push_back(entry);
    }
    if (entries.empty()) {
        Fail(error, "the icon file holds no image that can be read");
        return std::nullopt;
    }
    // A single missing side borrows the other for the search, so cx 32 with cy 0 looks for 32 by
    // 32.
    const int wantX = cx ? cx : (cy ? cy : entries.front().width);
    const int wantY = cy ? cy : (cx ? cx : entries.front().height);
    // Wanting 32 by 32, images of 16 by 16 and 48 by 48 are both 32 away, and the larger wins. On
    // a complete tie min_element keeps the entry that comes first in the file.
    const auto better = [&](const Entry& a, const Entry& b) {
        const int da = std::abs(a.width - wantX) + std::abs(a.height - wantY);
        const int db = std::abs(b.width - wantX) + std::abs(b.height - wantY);
        if (da != db) return da < db;
        if (a.width + a.height != b.width + b.height) return a.width + a.height > b.width + b.height;
        return a.bits > b.bits;
    };
    const Entry best = *std::min_element(entries.begin(), entries.end(), better);
    // The decoder sees just this entry's bytes, so its bounds checks also keep it from running
    // into a neighbouring image.
    std::optional<Icon> icon = DecodeImage(bytes + best.offset, best.size, error);
    if (!icon) return std::nullopt;
    const int outX = cx ? cx : icon->Width();
    const int outY = cy ? cy : icon->Height();
    icon->colour = Scaled(icon->colour, outX, outY);
    icon->mask = Scaled(icon->mask, outX, outY);
    return icon;
}

std::optional<Icon> ReadIconFile(const std::string& path, int cx, int cy, std::string* error)
{
    const std::optional<std::vector<std::uint8_t>> bytes = win::readFileContents(path);
    if (!bytes) {
        gdiicon::Fail(error, "cannot open " + path);
        return std::nullopt;
    }
    // The reason is collected locally so that the path can be put in front of it, and the caller's
    // string stays untouched on success.
    std::string why;
    std::optional<Icon> icon = ParseIcon(bytes->data(), bytes->size(), cx, cy, &why);
    if (!icon && error) *error = path + ": " + why;
    return icon;
}

BOOL DrawIcon(CDC* dc, int x, int y, int cx, int cy, const Icon& icon)
{
    if (!dc || icon.Width() <= 0 || icon.Height() <= 0) return FALSE;
    if (cx <= 0) cx = icon.Width();
    if (cy <= 0) cy = icon.Height();
    const auto blit = [&](const Bitmap& bits, DWORD rop) {
        CBitmap bitmap;
        bitmap.Attach(std::make_shared<Bitmap>(bits));
        CDC mem;
        mem.CreateCompatibleDC(dc);
        CBitmap* old = mem.SelectObject(&bitmap);
        if (cx == bits.width && cy == bits.height)
            dc->BitBlt(x, y, cx, cy, &mem, 0, 0, rop);
        else
            dc->StretchBlt(x, y, cx, cy, &mem, 0, 0, bits.width, bits.height, rop);
        // The earlier bitmap goes back into the memory DC before the local one is destroyed, so
        // the DC is not left holding a dead object.
        mem.SelectObject(old);
    };
    // The order matters: the AND blackens the opaque pixels and the XOR then puts the colours on
    // that black. The other way round, the AND would wipe out the colours just drawn.
    blit(icon.mask, SRCAND);
    blit(icon.colour, SRCINVERT);
    return TRUE;
}
