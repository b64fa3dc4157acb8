/*
 * Wraps a screen bitmap with its cached size and turns bitmaps by way of packed DIBs. Rotate
 * chains the steps: ToDIB copies the pixels to global memory, RotateDIB builds a turned block, and
 * DIBToBitmap makes a new bitmap from it, leaving this object as it was. RotateDIB relies on
 * DIBBitsOffset to find the pixels and works on raw pixel values, so colour tables and masks are
 * carried over unchanged. The methods that attach or create a bitmap finish with ReadSize, which
 * keeps the cached size in step.
 */
#include "base/graphics/tBitmap.h"

#include <cmath>
#include <cstring>

namespace CoreQuastel {

namespace {

constexpr std::uint32_t kBitFields = 3;

std::uint32_t Get32(const std::uint8_t* p)
{
    // Reading byte by byte works at any alignment. The top byte is widened to unsigned first, as
    // shifting it as an int could run into the sign bit.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void Put32(std::uint8_t* p, std::uint32_t v)
{
    for (int k = 0; k < 4; ++k) p[k] = static_cast<std::uint8_t>(v >> (8 * k));
}

size_t RowBytes(std::int64_t width, int bits)
{
    // DIB rows are padded to a multiple of four bytes: 10 pixels of 24 bits are 240 bits, rounded
    // up to 256, or 32 bytes.
    return static_cast<size_t>(((width * bits + 31) & ~31LL) / 8);
}

// Reads or writes the whole pixel at column x of a row, for every supported depth.
std::uint32_t ReadPixel(const std::uint8_t* row, int x, int bits)
{
    switch (bits) {
    // The leftmost pixel sits in the highest bit, and at 4 bits in the high half of the byte.
    // WritePixel must keep the same order.
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
    case 8: return row[x];
    case 16: return row[2 * x] | (row[2 * x + 1] << 8);
    case 24: return row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16);
    default: return Get32(row + 4 * static_cast<size_t>(x));
    }
}

void WritePixel(std::uint8_t* row, int x, int bits, std::uint32_t v)
{
    switch (bits) {
    case 1: {
        const std::uint8_t mask = static_cast<std::uint8_t>(0x80 >> (x & 7));
        // Pixels that share a byte are written one at a time, so the neighbours' bits have to be
        // preserved.
        row[x >> 3] = static_cast<std::uint8_t>(v ? row[x >> 3] | mask : row[x >> 3] & ~mask);
        break;
    }
    case 4:
        if (x & 1) row[x >> 1] = static_cast<std::uint8_t>((row[x >> 1] & 0xF0) | (v & 0x0F));
        else row[x >> 1] = static_cast<std::uint8_t>((row[x >> 1] & 0x0F) | ((v & 0x0F) << 4));
        break;
    case 8: row[x] = static_cast<std::uint8_t>(v); break;
    case 16:
        row[2 * x] = static_cast<std::uint8_t>(v);
        row[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
        break;
    case 24:
        row[3 * x] = static_cast<std::uint8_t>(v);
        row[3 * x + 1] = static_cast<std::uint8_t>(v >> 8);
        row[3 * x + 2] = static_cast<std::uint8_t>(v >> 16);
        break;
    default: Put32(row + 4 * static_cast<size_t>(x), v); break;
    }
}

}  // namespace

std::optional<size_t> DIBBitsOffset(const std::uint8_t* dib, size_t length)
{
    const std::optional<DibHeader> h = ReadDibHeader(dib, length);
    if (!h || h->IsCore()) return std::nullopt;
    size_t offset = h->size;
    if (h->bitCount <= 8) {
        // A count of 0 means a full table. With a 40-byte header, 8 bits and a count of 0, the
        // pixels start at 40 + 256 * 4 = 1064.
        const size_t colours = h->colorsUsed ? h->colorsUsed : (size_t{1} << h->bitCount);
        if (colours > 256) return std::nullopt;
        offset += colours * 4;
    } else {
        if (h->compression == kBitFields) offset += 12;
        if (h->colorsUsed > 256) return std::nullopt;
        offset += static_cast<size_t>(h->colorsUsed) * 4;
    }
    if (offset > length) return std::nullopt;
    return offset;
}

std::optional<DibBlock> RotateDIB(const DibBlock& source, double angle, tColour background)
{
    const std::optional<DibHeader> h = ReadDibHeader(source.data(), source.size());
    if (!h || h->IsCore() || h->height < 0 || (h->compression != kDibRgb && h->compression != kBitFields))
        return std::nullopt;
    const int bits = h->bitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return std::nullopt;
    const std::optional<size_t> offset = DIBBitsOffset(source.data(), source.size());
    if (!offset) return std::nullopt;
    const int w = h->width;
    const int hgt = h->height;
    if (w <= 0 || hgt <= 0 || static_cast<std::int64_t>(w) * hgt > (1LL << 28)) return std::nullopt;
    const size_t srcStride = RowBytes(w, bits);
    // The subtraction cannot wrap, because DIBBitsOffset has already refused an offset beyond the
    // block's end. The sampling loop relies on this test for its reads.
    if (source.size() - *offset < srcStride * static_cast<size_t>(hgt)) return std::nullopt;

    const double c = std::cos(angle);
    const double s = std::sin(angle);
    // The source's corners are turned about the origin, and their bounds give the new size.
    // Truncation removes the tiny cosine left on a quarter turn: a 4 by 2 source gives x from -2
    // to 0 and y from 0 to 4, so the copy is 2 by 4.
    const double xs[4] = {0.0, std::trunc(w * c), std::trunc(-hgt * s), std::trunc(w * c - hgt * s)};
    const double ys[4] = {0.0, std::trunc(w * s), std::trunc(hgt * c), std::trunc(w * s + hgt * c)};
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int k = 0; k < 4; ++k) {
        minX = std::min(minX, xs[k]);
        maxX = std::max(maxX, xs[k]);
        minY = std::min(minY, ys[k]);
        maxY = std::max(maxY, ys[k]);
    }
    const int newW = static_cast<int>(maxX - minX);
    const int newH = static_cast<int>(maxY - minY);
    // Truncation can leave nothing of a tiny source: 1 by 1 turned by 45 degrees has width 0.
    if (newW <= 0 || newH <= 0) return std::nullopt;
    const size_t dstStride = RowBytes(newW, bits);

    DibBlock out(*offset + dstStride * static_cast<size_t>(newH), 0);
    // Header, masks and colour table are taken over whole; then the width, height and image size
    // fields at bytes 4, 8 and 20 are replaced. The block starts zeroed, so row padding is 0.
    std::memcpy(out.data(), source.data(), *offset);
    Put32(out.data() + 4, static_cast<std::uint32_t>(newW));
    Put32(out.data() + 8, static_cast<std::uint32_t>(newH));
    Put32(out.data() + 20, static_cast<std::uint32_t>(dstStride * static_cast<size_t>(newH)));

    // The background as a pixel value of the DIB's depth.
    std::uint32_t fill = 0;
    const std::uint8_t r = background.Red(), g = background.Green(), b = background.Blue();
    if (bits == 1) {
        fill = background == tColour(255, 255, 255) ? 1 : 0;
    } else if (bits <= 8) {
        // Up to 8 bits no masks lie between header and pixels, so everything there is colour
        // table. Its entries are stored blue, green, red; without an exact match the fill stays at
        // entry 0.
        const size_t colours = (*offset - h->size) / 4;
        for (size_t k = 0; k < colours; ++k) {
            const std::uint8_t* e = source.data() + h->size + 4 * k;
            if (e[0] == b && e[1] == g && e[2] == r) {
                fill = static_cast<std::uint32_t>(k);
                break;
            }
        }
    } else if (bits == 16) {
        // Plain 16-bit DIBs are 5-5-5; with colour masks the red mask tells 5-5-5 from 5-6-5.
        const bool five55 = h->compression == kDibRgb || Get32(source.data() + h->size) == 0x7C00;
        // Pure red becomes 0x7C00 in 5-5-5 and 0xF800 in 5-6-5, where green has six bits.
        fill = five55 ? ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3) : ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
    } else {
        fill = b | (g << 8) | (static_cast<std::uint32_t>(r) << 16);
    }

    // Each target pixel samples the source at its centre turned back by the angle; sampling at its
    // corner instead would drop a whole edge row or column of the source on quarter turns.
    const std::uint8_t* srcBits = source.data() + *offset;
    std::uint8_t* dstBits = out.data() + *offset;
    for (int y = 0; y < newH; ++y) {
        std::uint8_t* row = dstBits + dstStride * static_cast<size_t>(y);
        const double Y = y + minY + 0.5;
        for (int x = 0; x < newW; ++x) {
            const double X = x + minX + 0.5;
            // This is the inverse turn. In the 4 by 2 quarter turn, target (0, 0) has X = -1.5 and
            // Y = 0.5, so it takes source column 0 of row 1.
            const double sx = std::floor(c * X + s * Y);
            const double sy = std::floor(c * Y - s * X);
            // The range is tested before the conversion to int and size_t, so a negative position
            // never becomes an index.
            if (sx >= 0 && sx < w && sy >= 0 && sy < hgt) {
                const std::uint8_t* srow = srcBits + srcStride * static_cast<size_t>(sy);
                WritePixel(row, x, bits, ReadPixel(srow, static_cast<int>(sx), bits));
            } else {
                WritePixel(row, x, bits, fill);
            }
        }
    }
    return out;
}

tBitmap::~tBitmap()
{
    Release();
}

bool tBitmap::Release()
{
    width_ = 0;
    height_ = 0;
    return DeleteObject() != FALSE;
}

bool tBitmap::ReadSize()
{
    const std::shared_ptr<Bitmap> bits = GetBits();
    if (!m_hObject || !bits) return false;
    // The size is a copy, so it has to be read again after each change of bitmap. On failure the
    // old values stay.
    width_ = bits->width;
    height_ = bits->height;
    return true;
}

bool tBitmap::AttachHandle(std::shared_ptr<Bitmap> bitmap)
{
    if (!Attach(std::move(bitmap))) return false;
    return ReadSize();
}

bool tBitmap::CreateMonochrome(int width, int height)
{
    return CreateBitmap(width, height, 1, 1, nullptr) && ReadSize();
}

bool tBitmap::CreateCompatible(int width, int height, CDC* reference)
{
    return CreateCompatibleBitmap(reference, width, height) && ReadSize();
}

CDC* tBitmap::CreateDC(CDC* reference)
{
    auto dc = std::make_unique<CDC>();
    if (!dc->CreateCompatibleDC(reference)) return nullptr;
    // An empty tBitmap still yields a DC, with nothing of its own selected into it.
    if (m_hObject) dc->SelectObject(static_cast<CBitmap*>(this));
    return dc.release();
}

void tBitmap::DeleteDC(CDC*& dc)
{
    delete dc;
    // Clearing the caller's pointer makes a second call harmless, since deleting null does
    // nothing.
    dc = nullptr;
}

HGLOBAL tBitmap::ToDIB(const Palette* palette)
{
    const std::shared_ptr<Bitmap> bits = GetBits();
    if (!m_hObject || !bits) return nullptr;
    const std::optional<DibBlock> dib = BitmapToDIB(bits.get(), palette ? palette : &DefaultPalette());
    if (!dib) return nullptr;
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, dib->size());
    if (!block) return nullptr;
    void* p = GlobalLock(block);
    if (!p) {
        GlobalFree(block);
        return nullptr;
    }
    std::memcpy(p, dib->data(), dib->size());
    GlobalUnlock(block);
    return block;
}

std::shared_ptr<Bitmap> tBitmap::FromDIB(HGLOBAL dib)
{
    if (!dib) return nullptr;
    const size_t size = GlobalSize(dib);
    const void* p = GlobalLock(dib);
    if (!p) return nullptr;
    // The data is copied before unlocking, so the caller's block is neither changed nor freed
    // here.
    const DibBlock block(static_cast<const std::uint8_t*>(p), static_cast<const std::uint8_t*>(p) + size);
    GlobalUnlock(dib);
    std::unique_ptr<Bitmap> made = DIBToBitmap(&block, nullptr);
    return made ? std::shared_ptr<Bitmap>(std::move(made)) : nullptr;
}

std::shared_ptr<Bitmap> tBitmap::Rotate(double angle, const Palette* palette, tColour background)
{
    HGLOBAL dib = ToDIB(palette);
    if (!dib) return nullptr;
    const size_t size = GlobalSize(dib);
    const void* p = GlobalLock(dib);
    std::optional<DibBlock> turned;
    if (p) {
        const DibBlock source(static_cast<const std::uint8_t*>(p), static_cast<const std::uint8_t*>(p) + size);
        GlobalUnlock(dib);
        turned = RotateDIB(source, angle, background);
    }
    // The intermediate block belongs to this method and is freed even if locking it or turning the
    // copy failed.
    GlobalFree(dib);
    if (!turned) return nullptr;
    std::unique_ptr<Bitmap> made = DIBToBitmap(&*turned, nullptr);
    return made ? std::shared_ptr<Bitmap>(std::move(made)) : nullptr;
}

}  // namespace CoreQuastel
