// Device-independent bitmaps, screen bitmaps and palettes, and BMP files.
#include "platform/gdi/Dib.h"
#include "platform/win/FileReplace.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::uint16_t DibLe16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t DibLe32(const std::uint8_t* p)
{
    // Each byte is widened to unsigned before the shift, so a top byte of 0x80 or more never
    // reaches the sign bit of an int.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
void DibPut16(std::uint8_t* p, std::uint16_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
void DibPut32(std::uint8_t* p, std::uint32_t v)
{
    // The lowest byte goes first whatever the host's byte order: 40 is stored as 28 00 00 00 in
    // hexadecimal.
    for (int k = 0; k < 4; ++k) p[k] = static_cast<std::uint8_t>(v >> (8 * k));
}

void DibSetError(std::string* error, const char* text)
{
    if (error) *error = text;
}

// Largest picture accepted, in pixels, so that a malformed header cannot ask for gigabytes.
constexpr std::uint64_t kDibMaxPixels = 1ULL << 28;

// Rounds a row up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
// words, so 12 bytes of which 9 carry pixels. The 64-bit arguments keep the product from
// overflowing for any 32-bit width.
std::uint64_t DibStride(std::uint64_t bitCount, std::uint64_t width) { return ((bitCount * width + 31) / 32) * 4; }

// Everything a reader of the pixel bits needs, checked against the block's length.
struct DibLayout {
    DibHeader header;
    std::uint32_t colours = 0;      // colour table entries
    std::uint32_t entrySize = 4;    // bytes per colour table entry
    // Both offsets count from the start of the packed DIB, not from the start of a BMP file, where
    // they lie 14 bytes further on.
    size_t tableOffset = 0;
    size_t bitsOffset = 0;
    std::uint64_t stride = 0;
    std::uint32_t rows = 0;
};

// The gate in front of the code here that reads colour tables or pixels: a returned layout means
// that header, table and all rows fit in the given length. The tests run in an order that lets
// each later computation rely on the earlier ones. The error pointer may be null when the caller
// wants no reason.
std::optional<DibLayout> DibCheck(const std::uint8_t* bytes, size_t length, std::string* error)
{
    if (!bytes) {
        DibSetError(error, "no bitmap");
        return std::nullopt;
    }
    const auto header = ReadDibHeader(bytes, length);
    if (!header) {
        DibSetError(error, "the bitmap header is truncated or of an unknown size");
        return std::nullopt;
    }
    DibLayout l;
    l.header = *header;
    const DibHeader& h = l.header;
    switch (h.bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default:
        DibSetError(error, "unsupported bits per pixel");
        return std::nullopt;
    }
    if (h.compression != kDibRgb) {
        DibSetError(error, "compressed bitmaps are not supported");
        return std::nullopt;
    }
    if (h.width <= 0 || h.height == 0 || h.height == INT32_MIN) {
        DibSetError(error, "the bitmap has no pixels");
        return std::nullopt;
    }
    // The sign only gives the row order, so a height of -100 means 100 rows. Widening to 64 bits
    // comes before the negation.
    l.rows = static_cast<std::uint32_t>(h.height < 0 ? -static_cast<std::int64_t>(h.height) : h.height);
    // With at most 4 bytes per pixel, padding included, this limit also holds stride times rows to
    // 2^30 bytes, so the sums below cannot overflow.
    if (static_cast<std::uint64_t>(h.width) * l.rows > kDibMaxPixels) {
        DibSetError(error, "the bitmap is too large");
        return std::nullopt;
    }
    l.entrySize = h.IsCore() ? 3 : 4;
    // The colour count is a 16-bit quantity wherever the pixel bits are located from it.
    if (!h.IsCore() && h.colorsUsed > 0xFFFF) {
        DibSetError(error, "the colour table is too large");
        return std::nullopt;
    }
    // A non-zero count is honoured at every depth. A 24-bit bitmap that declares 10 colours has 40
    // table bytes between its header and its pixels, and they must be skipped.
    if (!h.IsCore() && h.colorsUsed != 0) l.colours = h.colorsUsed;
    else if (h.bitCount <= 8) l.colours = 1u << h.bitCount;
    l.tableOffset = h.size;
    const std::uint64_t tableBytes = static_cast<std::uint64_t>(l.colours) * l.entrySize;
    l.stride = DibStride(h.bitCount, static_cast<std::uint64_t>(h.width));
    // An 8-bit picture of 10 by 10 pixels with a full table needs 40 + 1024 + 12 * 10 = 1184
    // bytes. A longer block passes; only a shorter one is refused.
    const std::uint64_t need = h.size + tableBytes + l.stride * l.rows;
    if (need > length) {
        DibSetError(error, "the bitmap is truncated");
        return std::nullopt;
    }
    l.bitsOffset = static_cast<size_t>(h.size + tableBytes);
    return l;
}

std::uint32_t DibTableColour(const std::uint8_t* bytes, const DibLayout& l, std::uint32_t index)
{
    // A table may hold fewer entries than the pixel depth can address: with 3 colours in a 4-bit
    // bitmap, index 7 reads as black instead of running past the table.
    if (index >= l.colours) return 0;
    const std::uint8_t* e = bytes + l.tableOffset + static_cast<size_t>(index) * l.entrySize;
    return (static_cast<std::uint32_t>(e[2]) << 16) | (static_cast<std::uint32_t>(e[1]) << 8) | e[0];
}

// Searches the table for the smallest squared distance in red, green and blue. The strict
// comparison lets the lowest index win a tie, and an empty table yields index 0.
std::uint32_t DibNearest(const std::vector<PaletteEntry>& table, std::uint32_t rgb)
{
    const int r = static_cast<int>((rgb >> 16) & 0xFF), g = static_cast<int>((rgb >> 8) & 0xFF), b = static_cast<int>(rgb & 0xFF);
    std::uint32_t best = 0;
    // -1 marks that no entry has been measured yet, so the first one is taken whatever its
    // distance.
    long bestDist = -1;
    for (size_t k = 0; k < table.size(); ++k) {
        const long dr = table[k].red - r, dg = table[k].green - g, db = table[k].blue - b;
        const long dist = dr * dr + dg * dg + db * db;
        if (bestDist < 0 || dist < bestDist) {
            bestDist = dist;
            best = static_cast<std::uint32_t>(k);
        }
    }
    return best;
}

}  // namespace

const Palette& DefaultPalette()
{
    // Built on the first call and kept for the rest of the run, so callers may hold on to the
    // reference.
    static const Palette palette = [] {
        static const std::uint8_t rgb[20][3] = {
            {0, 0, 0}, {128, 0, 0}, {0, 128, 0}, {128, 128, 0}, {0, 0, 128}, {128, 0, 128}, {0, 128, 128},
            {192, 192, 192}, {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164}, {128, 128, 128},
            {255, 0, 0}, {0, 255, 0}, {255, 255, 0}, {0, 0, 255}, {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
        Palette p;
        for (const auto& c : rgb) p.entries.push_back(PaletteEntry{c[0], c[1], c[2], 0});
        return p;
    }();
    return palette;
}

std::optional<DibHeader> ReadDibHeader(const std::uint8_t* bytes, size_t length)
{
    if (!bytes || length < 4) return std::nullopt;
    DibHeader h;
    h.size = DibLe32(bytes);
    // The core form has 16-bit unsigned dimensions, so its height is never negative and its rows
    // run bottom-up. The fields it lacks keep their zero defaults, which makes the compression
    // equal kDibRgb.
    if (h.size == kDibCoreHeaderSize) {
        if (length < kDibCoreHeaderSize) return std::nullopt;
        h.width = DibLe16(bytes + 4);
        h.height = DibLe16(bytes + 6);
        h.planes = DibLe16(bytes + 8);
        h.bitCount = DibLe16(bytes + 10);
        return h;
    }
    // Longer headers are accepted if they fit in the block. Only their first 40 bytes are
    // interpreted, but the full size is kept because the colour table starts after it.
    if (h.size < kDibInfoHeaderSize || h.size > length) return std::nullopt;
    h.width = static_cast<std::int32_t>(DibLe32(bytes + 4));
    h.height = static_cast<std::int32_t>(DibLe32(bytes + 8));
    h.planes = DibLe16(bytes + 12);
    h.bitCount = DibLe16(bytes + 14);
    h.compression = DibLe32(bytes + 16);
    h.imageSize = DibLe32(bytes + 20);
    h.xPelsPerMeter = static_cast<std::int32_t>(DibLe32(bytes + 24));
    h.yPelsPerMeter = static_cast<std::int32_t>(DibLe32(bytes + 28));
    h.colorsUsed = DibLe32(bytes + 32);
    h.colorsImportant = DibLe32(bytes + 36);
    return h;
}

// Takes no length, so the caller must already know that the header can be read: 12 bytes for the
// core form, 36 for the info form.
std::uint16_t DIBColourCount(const std::uint8_t* header)
{
    const std::uint32_t size = DibLe32(header);
    std::uint16_t bits = 0;
    if (size == kDibCoreHeaderSize) {
        bits = DibLe16(header + 10);
    } else {
        const std::uint32_t used = DibLe32(header + 32);
        if (used != 0) return static_cast<std::uint16_t>(used);
        bits = DibLe16(header + 14);
    }
    switch (bits) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

std::uint16_t DIBColourTableSize(const std::uint8_t* header)
{
    // With 256 colours the table takes 256 * 4 = 1024 bytes after an info header and 256 * 3 = 768
    // after a core header.
    const unsigned entry = DibLe32(header) == kDibCoreHeaderSize ? 3u : 4u;
    return static_cast<std::uint16_t>(DIBColourCount(header) * entry);
}

const std::uint8_t* DIBBits(const std::uint8_t* header) { return header + DibLe32(header) + DIBColourTableSize(header); }

std::unique_ptr<Palette> CreateDIBPalette(const DibBlock* dib)
{
    if (!dib || dib->empty()) return nullptr;
    const auto l = DibCheck(dib->data(), dib->size(), nullptr);
    // The test is on the table, not on the depth: a true-colour DIB that declares colours still
    // yields a palette.
    if (!l || l->colours == 0) return nullptr;
    auto p = std::make_unique<Palette>();
    p->entries.reserve(l->colours);
    for (std::uint32_t k = 0; k < l->colours; ++k) {
        const std::uint8_t* e = dib->data() + l->tableOffset + static_cast<size_t>(k) * l->entrySize;
        // The table stores blue first and PaletteEntry takes red first, hence the reversed
        // indices. The reserved byte of 4-byte entries is ignored.
        p->entries.push_back(PaletteEntry{e[2], e[1], e[0], 0});
    }
    return p;
}

std::unique_ptr<Bitmap> DIBToBitmap(const DibBlock* dib, const Palette* /*palette: no effect on a true-colour screen*/)
{
    if (!dib || dib->empty()) return nullptr;
    const std::uint8_t* bytes = dib->data();
    const auto l = DibCheck(bytes, dib->size(), nullptr);
    if (!l) return nullptr;
    const DibHeader& h = l->header;
    const std::uint8_t* bits = DIBBits(bytes);
    auto bm = std::make_unique<Bitmap>();
    bm->width = h.width;
    bm->height = static_cast<int>(l->rows);
    bm->planes = 1;
    bm->bitsPixel = 32;
    // The row limit checked by DibCheck bounds this allocation to 2^28 pixels.
    bm->pixels.resize(static_cast<size_t>(bm->width) * l->rows);
    for (std::uint32_t row = 0; row < l->rows; ++row) {
        // Stored rows run bottom-up unless the height is negative.
        const std::uint32_t y = h.height > 0 ? l->rows - 1 - row : row;
        const std::uint8_t* src = bits + row * l->stride;
        std::uint32_t* dst = bm->pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(bm->width);
        for (int x = 0; x < h.width; ++x) {
            std::uint32_t rgb = 0;
            switch (h.bitCount) {
            // The leftmost pixel sits in the highest bit: x = 10 is in byte 1, shifted right by 5.
            case 1: rgb = DibTableColour(bytes, *l, (src[x / 8] >> (7 - x % 8)) & 1u); break;
            // Two pixels share a byte, with the even x in the high half.
            case 4: rgb = DibTableColour(bytes, *l, (src[x / 2] >> (x % 2 ? 0 : 4)) & 0xFu); break;
            case 8: rgb = DibTableColour(bytes, *l, src[x]); break;
            case 16: {
                const std::uint16_t v = DibLe16(src + 2 * x);
                const std::uint32_t r = (v >> 10) & 31u, g = (v >> 5) & 31u, b = v & 31u;
                // Five bits become eight by repeating the top bits at the bottom, so that full
                // intensity stays full: 31 gives 248 | 7 = 255, and 16 gives 128 | 4 = 132.
                rgb = (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) | ((b << 3) | (b >> 2));
                break;
            }
            case 24: rgb = (static_cast<std::uint32_t>(src[3 * x + 2]) << 16) | (static_cast<std::uint32_t>(src[3 * x + 1]) << 8) | src[3 * x]; break;
            // The fourth byte of each pixel is dropped, which keeps the stored value in the
            // 0x00RRGGBB form.
            case 32: rgb = (static_cast<std::uint32_t>(src[4 * x + 2]) << 16) | (static_cast<std::uint32_t>(src[4 * x + 1]) << 8) | src[4 * x]; break;
            }
            dst[x] = rgb;
        }
    }
    return bm;
}

std::optional<DibBlock> BitmapToDIB(const Bitmap* bitmap, const Palette* palette)
{
    // The pixel count must match the dimensions exactly, because Pixel() indexes the vector
    // without a bounds check.
    if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0 ||
        bitmap->pixels.size() != static_cast<size_t>(bitmap->width) * static_cast<size_t>(bitmap->height))
        return std::nullopt;
    if (!palette) palette = &DefaultPalette();
    const int depth = bitmap->planes * bitmap->bitsPixel;
    // Takes the next supported depth upwards: 4 planes of 1 bit give 4, while 16 and 32 bits both
    // give 24.
    const std::uint16_t bits = depth <= 1 ? 1 : depth <= 4 ? 4 : depth <= 8 ? 8 : 24;

    std::vector<PaletteEntry> table;
    if (bits == 1) {
        // Monochrome output has a fixed black and white table; the palette plays no part in it.
        table = {PaletteEntry{0, 0, 0, 0}, PaletteEntry{255, 255, 255, 0}};
    } else if (bits <= 8) {
        const size_t n = size_t{1} << bits;
        // Only the first n entries are used, so a 4-bit DIB made with the default palette sees 16
        // of its 20 colours. A shorter palette is padded with black up to n, because the
        // colours-used field stays 0 and readers then expect a full table.
        table.assign(palette->entries.begin(), palette->entries.begin() + static_cast<long>(std::min(n, palette->entries.size())));
        table.resize(n);
    }
    const std::uint64_t stride = DibStride(bits, static_cast<std::uint64_t>(bitmap->width));
    const std::uint32_t imageSize = static_cast<std::uint32_t>(stride * static_cast<std::uint64_t>(bitmap->height));
    const size_t tableBytes = table.size() * 4;
    // The zero fill matters: it supplies the header fields not set below, the reserved table bytes
    // and the row padding, and it lets pixels smaller than a byte be ORed into place.
    DibBlock dib(kDibInfoHeaderSize + tableBytes + imageSize, 0);
    std::uint8_t* p = dib.data();
    DibPut32(p, kDibInfoHeaderSize);
    DibPut32(p + 4, static_cast<std::uint32_t>(bitmap->width));
    // A positive height declares bottom-up rows, which is why the loop below takes the bitmap's
    // last row first.
    DibPut32(p + 8, static_cast<std::uint32_t>(bitmap->height));
    DibPut16(p + 12, 1);
    DibPut16(p + 14, bits);
    DibPut32(p + 16, kDibRgb);
    DibPut32(p + 20, imageSize);
    for (size_t k = 0; k < table.size(); ++k) {
        std::uint8_t* e = p + kDibInfoHeaderSize + 4 * k;
        e[0] = table[k].blue;
        e[1] = table[k].green;
        e[2] = table[k].red;
    }
    std::uint8_t* out = p + kDibInfoHeaderSize + tableBytes;
    for (int row = 0; row < bitmap->height; ++row) {
        const int y = bitmap->height - 1 - row;
        std::uint8_t* dst = out + static_cast<size_t>(row) * stride;
        for (int x = 0; x < bitmap->width; ++x) {
            const std::uint32_t rgb = bitmap->Pixel(x, y);
            if (bits == 24) {
                dst[3 * x] = static_cast<std::uint8_t>(rgb);
                dst[3 * x + 1] = static_cast<std::uint8_t>(rgb >> 8);
                dst[3 * x + 2] = static_cast<std::uint8_t>(rgb >> 16);
                continue;
            }
            // Every pixel searches the whole table, up to 256 entries, so the cost grows with
            // picture size times table size.
            const std::uint32_t index = DibNearest(table, rgb);
            if (bits == 8) dst[x] = static_cast<std::uint8_t>(index);
            else if (bits == 4) dst[x / 2] = static_cast<std::uint8_t>(dst[x / 2] | (index << (x % 2 ? 0 : 4)));
            else dst[x / 8] = static_cast<std::uint8_t>(dst[x / 8] | (index << (7 - x % 8)));
        }
    }
    return dib;
}

std::optional<DibBlock> ParseBmp(const std::uint8_t* bytes, size_t length, std::string* error)
{
    // At exactly 14 bytes the DIB part is empty, and DibCheck rejects it.
    if (!bytes || length < 14) {
        DibSetError(error, "not a BMP file: shorter than its file header");
        return std::nullopt;
    }
    if (bytes[0] != 'B' || bytes[1] != 'M') {
        DibSetError(error, "not a BMP file: no \"BM\" signature");
        return std::nullopt;
    }
    const std::uint32_t offset = DibLe32(bytes + 10);
    DibBlock dib(bytes + 14, bytes + length);
    // This proves only that the pixels would fit directly after the table. An offset that leaves a
    // gap needs its own test below.
    const auto l = DibCheck(dib.data(), dib.size(), error);
    if (!l) return std::nullopt;
    // The bits offset of the file header is authoritative; gaps between the colour table and the
    // bits are dropped so that the packed form follows the table directly.
    if (offset != 0 && offset != 14 + l->bitsOffset) {
        // The first comparison must stay first: it refuses bits that overlap the table and keeps
        // offset - 14 from wrapping below zero.
        if (offset < 14 + l->bitsOffset || offset - 14 + l->stride * l->rows > dib.size()) {
            DibSetError(error, "the BMP file's bits offset lies outside the file");
            return std::nullopt;
        }
        // With a 40-byte header and 256 colours the bits belong at 14 + 1064 = 1078; a file offset
        // of 1082 removes the 4 bytes between.
        dib.erase(dib.begin() + static_cast<long>(l->bitsOffset), dib.begin() + static_cast<long>(offset - 14));
    }
    // Cuts off whatever follows the last row. It never grows the block, since the size has been
    // checked on both paths.
    dib.resize(l->bitsOffset + static_cast<size_t>(l->stride * l->rows));
    return dib;
}

std::optional<DibBlock> ReadBmpFile(const std::string& path, std::string* error)
{
    const std::optional<std::vector<std::uint8_t>> bytes = win::readFileContents(path);
    if (!bytes) {
        DibSetError(error, "cannot open the file");
        return std::nullopt;
    }
    return ParseBmp(bytes->data(), bytes->size(), error);
}

bool WriteBmpFile(const std::string& path, const DibBlock& dib, std::string* error)
{
    const auto l = DibCheck(dib.data(), dib.size(), error);
    if (!l) return false;
    // Only the bytes that the header accounts for are written, so trailing bytes in the block do
    // not reach the file.
    const size_t dibBytes = l->bitsOffset + static_cast<size_t>(l->stride * l->rows);
    // The remaining bytes start as zero, which leaves the two reserved words at 0.
    std::uint8_t fileHeader[14] = {'B', 'M'};
    DibPut32(fileHeader + 2, static_cast<std::uint32_t>(14 + dibBytes));
    DibPut32(fileHeader + 10, static_cast<std::uint32_t>(14 + l->bitsOffset));
    // The temporary file sits in the target's directory, so the rename stays within one directory,
    // and an existing file keeps its contents until the new one is complete.
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(fileHeader), sizeof fileHeader);
        out.write(reinterpret_cast<const char*>(dib.data()), static_cast<std::streamsize>(dibBytes));
        // Closing flushes the buffer, so the test must come after it: a full disk may show only
        // here. A failed open is caught by the same test.
        out.close();
        if (!out) {
            std::remove(temp.c_str());
            DibSetError(error, "cannot write the file");
            return false;
        }
    }
    std::error_code ec;
    // The error_code form reports failure without throwing, so the temporary file can still be
    // removed.
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::remove(temp.c_str());
        DibSetError(error, "cannot replace the file");
        return false;
    }
    return true;
}
