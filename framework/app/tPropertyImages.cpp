#include "framework/app/tPropertyImages.h"

#include <cstdint>
#include <vector>

namespace {

constexpr std::uint32_t kFace = 0x00C0C0C0;    // masked: the list's background shows
constexpr std::uint32_t kEdge = 0x00404040;
constexpr std::uint32_t kCard = 0x00FFFFFF;
constexpr std::uint32_t kTitle = 0x000000A0;
constexpr std::uint32_t kRow = 0x00808080;

// One picture a row of 32-bit pixels (0x00RRGGBB), top row first.
void DrawAttributeRecord(std::vector<std::uint32_t>& strip, int stripWidth, int image)
{
    const int x0 = image * tPropertyImages::kSize;
    auto at = [&](int x, int y) -> std::uint32_t& { return strip[static_cast<size_t>(y * stripWidth + x0 + x)]; };
    for (int y = 2; y <= 13; ++y)
        for (int x = 1; x <= 14; ++x)
            at(x, y) = (x == 1 || x == 14 || y == 2 || y == 13) ? kEdge : kCard;
    for (int x = 2; x <= 13; ++x)
        at(x, 3) = at(x, 4) = kTitle;
    for (int y : {7, 9, 11})
        for (int x = 3; x <= 12; ++x)
            at(x, y) = x == 6 ? kEdge : kRow;
}

}  // namespace

CImageList* tPropertyImages::Images()
{
    static CImageList images;
    if (images.IsCreated())
        return &images;
    const int width = kSize * kCount;
    std::vector<std::uint32_t> strip(static_cast<size_t>(width * kSize), kFace);
    DrawAttributeRecord(strip, width, kAttributeRecord);
    CBitmap bitmap;
    if (!bitmap.CreateBitmap(width, kSize, 1, 32, strip.data()) || !images.Create(kSize, kSize, ILC_COLOR24 | ILC_MASK, kCount, 0) ||
        images.Add(&bitmap, RGB(192, 192, 192)) < 0)
        images.DeleteImageList();
    return &images;
}
