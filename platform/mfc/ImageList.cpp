/*
 * Cuts bitmaps into images of one fixed size and draws them pixel by pixel or merges two into a
 * cursor. Create sets the cell size first, since adding fails without it. Both Add overloads pass
 * their pixels to AddStrip, which stores colours and a parallel mask for each image. DrawEx reads
 * these arrays directly, while MakeCursor gets them through ImagePixels as values with alpha.
 */
#include "platform/mfc/ImageList.h"

#include "platform/gdi/Dib.h"
#include "platform/gdi/SysColor.h"
#include "platform/gdi/DrawingDriver.h"

BOOL CImageList::Create(int cx, int cy, UINT flags, int, int)
{
    // A refused size returns before any member changes, so an existing list keeps its images.
    if (cx < 1 || cy < 1 || cx > 1024 || cy > 1024)
        return FALSE;
    cx_ = cx;
    cy_ = cy;
    flags_ = flags;
    // Old images must go: their arrays were sized for the previous cell, and DrawEx indexes them
    // with the current cx_.
    images_.clear();
    return TRUE;
}

BOOL CImageList::DeleteImageList()
{
    // Taken before the reset, because the result tells whether there was a list to delete.
    const bool had = IsCreated();
    cx_ = cy_ = 0;
    images_.clear();
    return had ? TRUE : FALSE;
}

// Returns the index of the first image added, or -1 with the list unchanged. Rows below cy_ are
// ignored.
int CImageList::AddStrip(const Bitmap& bits, const Bitmap* mask, const COLORREF* maskColour)
{
    if (!IsCreated() || bits.height < cy_ || bits.width < cx_ ||
        bits.pixels.size() != static_cast<size_t>(bits.width) * static_cast<size_t>(bits.height))
        return -1;
    // The mask is read at the strip's own coordinates, so it may be larger than the strip but not
    // smaller.
    if (mask && (mask->width < bits.width || mask->height < bits.height ||
                 mask->pixels.size() != static_cast<size_t>(mask->width) * static_cast<size_t>(mask->height)))
        return -1;
    const int first = GetImageCount();
    const std::uint32_t key = maskColour ? gdi::PixelOf(*maskColour) : 0;
    // A remainder narrower than a cell is dropped: a strip 50 wide with cx_ 16 gives images at 0,
    // 16 and 32.
    for (int left = 0; left + cx_ <= bits.width; left += cx_) {
        Image image;
        image.pixels.resize(static_cast<size_t>(cx_) * static_cast<size_t>(cy_));
        image.masked.assign(image.pixels.size(), false);
        for (int y = 0; y < cy_; ++y)
            for (int x = 0; x < cx_; ++x) {
                const size_t at = static_cast<size_t>(y) * static_cast<size_t>(cx_) + static_cast<size_t>(x);
                const std::uint32_t p = bits.Pixel(left + x, y) & 0xFFFFFF;
                image.pixels[at] = p;
                // Without ILC_MASK every pixel stays opaque. A mask bitmap, where white means
                // transparent, takes precedence over the mask colour.
                if (flags_ & ILC_MASK) {
                    if (mask)
                        image.masked[at] = (mask->Pixel(left + x, y) & 0xFFFFFF) == 0xFFFFFF;
                    else if (maskColour)
                        image.masked[at] = p == key;
                }
            }
        images_.push_back(std::move(image));
    }
    return first;
}

int CImageList::Add(CBitmap* bitmap, CBitmap* mask)
{
    const auto bits = bitmap ? bitmap->GetBits() : nullptr;
    if (!bits)
        return -1;
    const auto maskBits = mask ? mask->GetBits() : nullptr;
    return AddStrip(*bits, maskBits.get(), nullptr);
}

int CImageList::Add(CBitmap* bitmap, COLORREF maskColour)
{
    const auto bits = bitmap ? bitmap->GetBits() : nullptr;
    if (!bits)
        return -1;
    return AddStrip(*bits, nullptr, &maskColour);
}

std::vector<std::uint32_t> CImageList::ImagePixels(int index) const
{
    std::vector<std::uint32_t> out;
    if (index < 0 || index >= GetImageCount())
        return out;
    const Image& image = images_[static_cast<size_t>(index)];
    out.reserve(image.pixels.size());
    // Alpha keeps opaque black (0xFF000000) distinct from a masked pixel (0).
    for (size_t i = 0; i < image.pixels.size(); ++i)
        out.push_back(image.masked[i] ? 0u : (0xFF000000u | image.pixels[i]));
    return out;
}

BOOL CImageList::GetIconSize(int& cx, int& cy) const
{
    if (!IsCreated())
        return FALSE;
    cx = cx_;
    cy = cy_;
    return TRUE;
}

BOOL CImageList::Draw(CDC* dc, int index, POINT at, UINT style) const
{
    return DrawEx(dc, index, at, SIZE{0, 0}, CLR_NONE, CLR_DEFAULT, style);
}

BOOL CImageList::DrawEx(CDC* dc, int index, POINT at, SIZE size, COLORREF, COLORREF foreground, UINT style) const
{
    if (!dc || !dc->GetSafeHdc() || index < 0 || index >= GetImageCount())
        return FALSE;
    const Image& image = images_[static_cast<size_t>(index)];
    // A size smaller than the cell crops the image from its top left; zero or a larger size draws
    // the full cell.
    const int w = size.cx > 0 && size.cx < cx_ ? static_cast<int>(size.cx) : cx_;
    const int h = size.cy > 0 && size.cy < cy_ ? static_cast<int>(size.cy) : cy_;
    // The share of the blend colour, in quarters.
    const int share = (style & ILD_BLEND50) ? 2 : (style & ILD_BLEND25) ? 1 : 0;
    const COLORREF blend = foreground == CLR_DEFAULT || foreground == CLR_NONE ? GetSysColor(COLOR_HIGHLIGHT) : foreground;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The row stride stays cx_ even when w is cropped.
            const size_t i = static_cast<size_t>(y) * static_cast<size_t>(cx_) + static_cast<size_t>(x);
            if (image.masked[i])
                continue;
            COLORREF c = gdi::ColorOf(image.pixels[i]);
            if (share) {
                // Adding 2 rounds to nearest: a = 100, b = 200 gives 502 / 4 = 125 at share 1 and
                // 150 at share 2.
                const auto mix = [share](int a, int b) { return (a * (4 - share) + b * share + 2) / 4; };
                c = RGB(mix(GetRValue(c), GetRValue(blend)), mix(GetGValue(c), GetGValue(blend)),
                        mix(GetBValue(c), GetBValue(blend)));
            }
            dc->SetPixel(at.x + x, at.y + y, c);
        }
    return TRUE;
}

HCURSOR CImageList::MakeCursor(int image, int overlay) const
{
    // An overlay of -1 means none.
    if (image < 0 || image >= GetImageCount() || overlay < -1 || overlay >= GetImageCount())
        return nullptr;
    std::vector<std::uint32_t> pixels = ImagePixels(image);
    if (overlay >= 0) {
        const std::vector<std::uint32_t> over = ImagePixels(overlay);
        // A non-zero top byte marks an opaque overlay pixel, which replaces the one below.
        for (std::size_t i = 0; i < pixels.size() && i < over.size(); ++i)
            if (over[i] >> 24)
                pixels[i] = over[i];
    }
    return CreateImageCursor(cx_, cy_, pixels.data(), 0, 0);
}
