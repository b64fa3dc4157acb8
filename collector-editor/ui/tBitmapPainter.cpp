#include "collector-editor/ui/tBitmapPainter.h"

#include "platform/gdi/Dib.h"
#include "platform/gdi/DrawControls.h"
#include "platform/gdi/SysColor.h"
#include "platform/mfc/UiResources.h"

#include <optional>

namespace hobrin {

bool tBitmapPainter::Load(UINT id)
{
    id_ = id;
    const std::string* file = CUiResources::FindBitmap(id);
    if (!file)
        return false;
    const std::optional<DibBlock> dib = ReadBmpFile(*file);
    const std::unique_ptr<Bitmap> bits = dib ? DIBToBitmap(&*dib, nullptr) : nullptr;
    if (!bits)
        return false;
    // The standard colours of the image become the button colours of the moment.
    const COLORMAP map[] = {
        {RGB(0, 0, 0), GetSysColor(COLOR_BTNTEXT)},
        {RGB(128, 128, 128), GetSysColor(COLOR_BTNSHADOW)},
        {RGB(192, 192, 192), GetSysColor(COLOR_BTNFACE)},
        {RGB(255, 255, 255), GetSysColor(COLOR_BTNHIGHLIGHT)},
    };
    std::shared_ptr<Bitmap> mapped = CreateMappedBitmap(*bits, map, 4);
    if (!mapped || !bitmap_.Attach(std::move(mapped)))
        return false;
    const CSize size = bitmap_.GetBitmapDimension();
    width_ = static_cast<int>(size.cx);
    height_ = static_cast<int>(size.cy);
    return true;
}

bool tBitmapPainter::Reload()
{
    return id_ != 0 && Load(id_);
}

void tBitmapPainter::copy(CDC& dc, int x, int y, int sourceX, int width)
{
    if (width <= 0 || height_ <= 0)
        return;
    CDC memory;
    if (!memory.CreateCompatibleDC(&dc))
        return;
    CBitmap* old = memory.SelectObject(&bitmap_);
    dc.BitBlt(x, y, width, height_, &memory, sourceX, 0, SRCCOPY);
    memory.SelectObject(old);
}

void tBitmapPainter::DrawSecondHalf(CDC& dc, CPoint point)
{
    copy(dc, point.x, point.y, width_ / 2, width_ - width_ / 2);
}

void tBitmapPainter::DrawFirstHalf(CDC& dc, const CRect& rect)
{
    copy(dc, rect.right - width_ / 2, rect.top, 0, width_ / 2);
}

void tBitmapPainter::FillFace(CDC& dc, const CRect& rect)
{
    dc.FillSolidRect(rect.left, rect.top, rect.Width(), rect.Height(), GetSysColor(COLOR_BTNFACE));
}

}  // namespace hobrin
