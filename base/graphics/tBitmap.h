#pragma once
// Bitmaps of the graphics layer: the interface through which the graphic driver reads bitmaps,
// and tBitmap, a device-dependent bitmap that knows its size and converts to and from packed DIBs
// (header, colour table and bits in one block of global memory) and makes turned copies.
//
// A bitmap handle here is the platform's shared screen bitmap; a DIB in global memory is an
// HGLOBAL the caller frees with GlobalFree.
#include "base/graphics/tColour.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/Dib.h"
#include "platform/win/Memory.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

namespace CoreQuastel {

class tBitmapSource {
public:
    virtual ~tBitmapSource() = default;
    virtual std::pair<std::int32_t, std::int32_t> Size() const = 0;
    virtual std::int32_t Width() const = 0;
    virtual std::int32_t Height() const = 0;
    // A new memory DC compatible with the reference DC, the bitmap selected into it; the caller
    // gives it back to DeleteDC.
    virtual CDC* CreateDC(CDC* reference) = 0;
    virtual void DeleteDC(CDC*& dc) = 0;
    // A copy turned counter-clockwise (as displayed) by `angle` radians, uncovered pixels in the
    // background colour; null on failure.
    virtual std::shared_ptr<Bitmap> Rotate(double angle, const Palette* palette, tColour background) = 0;
    // A device-dependent bitmap made from a packed DIB; null on failure.
    virtual std::shared_ptr<Bitmap> FromDIB(HGLOBAL dib) = 0;
    // A packed DIB of the bitmap; null on failure.
    virtual HGLOBAL ToDIB(const Palette* palette) = 0;
};

class tBitmap : public CBitmap, public tBitmapSource {
public:
    tBitmap() = default;
    ~tBitmap() override;

    // Forgets the bitmap; answers whether there was one.
    bool Release();
    bool AttachHandle(std::shared_ptr<Bitmap> bitmap);
    bool ReadSize();
    bool CreateMonochrome(int width, int height);
    bool CreateCompatible(int width, int height, CDC* reference);

    std::pair<std::int32_t, std::int32_t> Size() const override { return {width_, height_}; }
    std::int32_t Width() const override { return width_; }
    std::int32_t Height() const override { return height_; }
    CDC* CreateDC(CDC* reference) override;
    void DeleteDC(CDC*& dc) override;
    std::shared_ptr<Bitmap> Rotate(double angle, const Palette* palette, tColour background) override;
    std::shared_ptr<Bitmap> FromDIB(HGLOBAL dib) override;
    HGLOBAL ToDIB(const Palette* palette) override;

private:
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
};

// Offset of the pixel bits in a packed DIB with an info header: after the colour table for up to
// 8 bits per pixel, after the colour masks (BI_BITFIELDS) and used colours otherwise. Nullopt for
// a header that cannot be read or bits that would not fit in `length` bytes.
std::optional<size_t> DIBBitsOffset(const std::uint8_t* dib, size_t length);

// The turned copy of a bottom-up BI_RGB or BI_BITFIELDS DIB of 1, 4, 8, 16, 24 or 32 bits per
// pixel; nullopt for any other DIB or a truncated one.
std::optional<DibBlock> RotateDIB(const DibBlock& source, double angle, tColour background);

}  // namespace CoreQuastel
