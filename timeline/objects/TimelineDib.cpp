/*
 * Converts bitmaps to packed DIBs, that is header, colour table and pixel bits in one global
 * block, and draws them stretched. GlyphDib loads a bitmap resource, passes it through BitmapToDib
 * and keeps the resulting handle in a cache that DrawDib's callers can draw from. The caller owns
 * a block from BitmapToDib, but one from GlyphDib belongs to the cache and must not be freed.
 */
#include "timeline/objects/TimelineDib.h"

#include "platform/gdi/Dib.h"
#include "platform/mfc/UiResources.h"

#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/gdi/Dib.h"

#include <algorithm>
#include <cstring>

namespace timeline_dib {

// Reading byte by byte needs no alignment. The top byte is widened to DWORD before its shift, so
// that a value of 0x80 or more does not run into the sign bit of an int.
DWORD Le32(const BYTE* p) { return static_cast<DWORD>(p[0] | (p[1] << 8) | (p[2] << 16)) | (static_cast<DWORD>(p[3]) << 24); }
WORD Le16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

// The colour table's bytes of a header about to be filled (the bit count is what counts).
size_t TableBytes(int bitCount) { return bitCount == 1 ? 8 : bitCount == 4 ? 64 : bitCount == 8 ? 1024 : 0; }

// Moves a block's bytes into a new block of the size (the platform's blocks do not grow).
HGLOBAL Regrow(HGLOBAL block, size_t size)
{
    // On any failure the old block is left alone and still belongs to the caller. On success it is
    // freed, and only the returned handle may be used.
    HGLOBAL grown = GlobalAlloc(GHND, size);
    if (!grown) return nullptr;
    void* from = GlobalLock(block);
    void* to = GlobalLock(grown);
    if (!from || !to) {
        if (from) GlobalUnlock(block);
        if (to) GlobalUnlock(grown);
        GlobalFree(grown);
        return nullptr;
    }
    // The smaller size limits the copy in both directions; GHND has already zeroed whatever lies
    // beyond the copied bytes.
    std::memcpy(to, from, std::min(size, GlobalSize(block)));
    GlobalUnlock(block);
    GlobalUnlock(grown);
    GlobalFree(block);
    return grown;
}

} // namespace timeline_dib

WORD DibColorCount(const void* header)
{
    if (!header) return 0;
    const auto* p = static_cast<const BYTE*>(header);
    WORD bitCount = 0;
    if (timeline_dib::Le32(p) == kDibCoreHeaderSize) {
        // A core header has 16-bit width and height, which puts its bit count at offset 10; in an
        // info header it is at 14.
        bitCount = timeline_dib::Le16(p + 10);
    } else {
        const DWORD used = timeline_dib::Le32(p + 32);
        // A set count wins over the bit depth: an 8-bit DIB that declares 20 colours has 20 table
        // entries, not 256.
        if (used) return static_cast<WORD>(used);
        bitCount = timeline_dib::Le16(p + 14);
    }
    switch (bitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

WORD DibPaletteBytes(const void* header)
{
    if (!header) return 0;
    const bool core = timeline_dib::Le32(static_cast<const BYTE*>(header)) == kDibCoreHeaderSize;
    // For 8 bits without a declared count this is 256 * 3 = 768 after a core header and 256 * 4 =
    // 1024 after an info header.
    return static_cast<WORD>(DibColorCount(header) * (core ? 3 : 4));
}

HGLOBAL BitmapToDib(CBitmap* bitmap, DWORD compression, WORD bitCount, CPalette* palette)
{
    if (!bitmap) return nullptr;
    // Declared at function level because palette may point to it until the old palette is selected
    // back at the end.
    CPalette stockPalette;
    if (!palette) {
        LOGPALETTE log;
        const Palette& standard = DefaultPalette();
        log.palNumEntries = static_cast<WORD>(standard.entries.size());
        for (size_t k = 0; k < standard.entries.size(); ++k)
            log.palPalEntry[k] = PALETTEENTRY{standard.entries[k].red, standard.entries[k].green, standard.entries[k].blue, 0};
        stockPalette.CreatePalette(&log);
        palette = &stockPalette;
    }
    BITMAP bm;
    if (!bitmap->GetBitmap(&bm)) return nullptr;
    if (bitCount == 0) bitCount = static_cast<WORD>(bm.bmPlanes * bm.bmBitsPixel);

    BITMAPINFOHEADER header;
    header.biSize = kDibInfoHeaderSize;
    header.biWidth = bm.bmWidth;
    header.biHeight = bm.bmHeight;
    header.biPlanes = 1;
    header.biBitCount = bitCount;
    header.biCompression = compression;

    CDC screen;
    if (!screen.CreateCompatibleDC(nullptr)) return nullptr;
    CPalette* oldPalette = screen.SelectPalette(palette, FALSE);
    screen.RealizePalette();
    // The first GetDIBits call writes the colour table as well as the header, so the block needs
    // room for both from the start: 40 + 1024 bytes at 8 bits, 40 at 24 bits.
    const size_t headerAndTable = sizeof(BITMAPINFOHEADER) + timeline_dib::TableBytes(bitCount);
    HGLOBAL block = GlobalAlloc(GHND, headerAndTable);
    HGLOBAL answer = nullptr;
    if (block) {
        auto* info = static_cast<BITMAPINFO*>(GlobalLock(block));
        std::memcpy(info, &header, sizeof header);
        // With null bits this call only fills in the header and table, which yields the image
        // size. The second call, into the grown block, fetches the pixels.
        const int filled = screen.GetDIBits(bitmap, 0, static_cast<UINT>(bm.bmHeight), nullptr, info, DIB_RGB_COLORS);
        DWORD imageSize = info->bmiHeader.biSizeImage;
        GlobalUnlock(block);
        if (filled) {
            if (imageSize == 0) {
                // Rows are padded to 32 bits. A 25 by 25 bitmap at 24 bits has rows of (600 + 31)
                // / 32 * 4 = 76 bytes, so 1900 in all; a compressed format gets half as much
                // again, 2850.
                imageSize = static_cast<DWORD>(((bm.bmWidth * bitCount + 31) / 32) * 4 * bm.bmHeight);
                if (compression != kDibRgb) imageSize = imageSize * 3 / 2;
            }
            if (HGLOBAL grown = timeline_dib::Regrow(block, headerAndTable + imageSize)) {
                block = grown;
                auto* whole = static_cast<BYTE*>(GlobalLock(block));
                const int lines = screen.GetDIBits(bitmap, 0, static_cast<UINT>(bm.bmHeight), whole + headerAndTable,
                                                   reinterpret_cast<BITMAPINFO*>(whole), DIB_RGB_COLORS);
                GlobalUnlock(block);
                if (lines) answer = block;
            }
        }
        // block is the grown block or, if growing failed, the first one, so one free covers every
        // failure after the allocation.
        if (!answer) GlobalFree(block);
    }
    // The old palette goes back before stockPalette is destroyed on return.
    screen.SelectPalette(oldPalette, FALSE);
    return answer;
}

int DrawDib(CDC* dc, int x, int y, int width, int height, HGLOBAL dib, int xSrc, int ySrc, int srcWidth,
            int srcHeight, DWORD rop)
{
    if (!dc) return 0;
    if (!dib) return dc->PatBlt(x, y, width, height, rop);
    auto* header = static_cast<const BYTE*>(GlobalLock(dib));
    if (!header) return 0;
    const size_t size = GlobalSize(dib);
    // The bits start right after the header and its table, for example at 40 + 1024 = 1064 for a
    // full 8-bit table. A block that ends there or earlier has no bits, and the answer stays 0.
    const size_t offset = timeline_dib::Le32(header) + DibPaletteBytes(header);
    int answer = 0;
    if (offset < size)
        answer = dc->StretchDIBits(x, y, width, height, xSrc, ySrc, srcWidth, srcHeight, header + offset, size - offset,
                                   reinterpret_cast<const BITMAPINFO*>(header), DIB_RGB_COLORS, rop);
    GlobalUnlock(dib);
    return answer;
}

HGLOBAL GlyphDib(UINT id)
{
    static std::map<UINT, HGLOBAL> glyphs;
    const auto found = glyphs.find(id);
    // A null entry counts as found, so an id that failed once is not looked up again.
    if (found != glyphs.end()) return found->second;
    HGLOBAL block = nullptr;
    // The bitmap resource loaded as a bitmap, then made the packed DIB the drawing draws.
    if (const std::string* file = CUiResources::FindBitmap(id)) {
        if (const std::optional<DibBlock> dib = ReadBmpFile(*file); dib && !dib->empty()) {
            std::unique_ptr<Bitmap> bits = DIBToBitmap(&*dib, nullptr);
            CBitmap bitmap;
            // Zero for the bit count keeps the bitmap's own depth. The DIB is a separate copy, so
            // the CBitmap may go at the end of this scope.
            if (bits && bitmap.Attach(std::shared_ptr<Bitmap>(std::move(bits)))) block = BitmapToDib(&bitmap, 0, 0, nullptr);
        }
    }
    glyphs[id] = block;
    return block;
}
