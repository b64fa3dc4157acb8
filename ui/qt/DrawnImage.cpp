/*
 * Runs window drawing code against an in-memory raster and hands Qt the result as an image. The
 * combo item case wraps a WM_DRAWITEM message in the callback of the general case, so the box
 * draws before SendMessage returns.
 */
#include "ui/qt/DrawnImage.h"

#include "platform/gdi/CairoDriver.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/DrawingDriver.h"
#include "platform/mfc/Wnd.h"

#include <memory>

namespace uiqt {

QImage DrawnImage(QSize size, const std::function<void(CDC& dc, const RECT& rect)>& draw)
{
    if (size.isEmpty()) return {};
    // These pixels die with this function, so the image that wraps them at the end is copied
    // before it is returned.
    auto bits = std::make_shared<Bitmap>();
    bits->width = size.width();
    bits->height = size.height();
    bits->pixels.assign(static_cast<size_t>(bits->width) * static_cast<size_t>(bits->height), 0xFFFFFF);
    {
        CDC dc;
        if (!dc.CreateFromDriver(gdi::MakeRasterDriver(bits))) return {};
        dc.SelectStockObject(DEFAULT_GUI_FONT);
        draw(dc, RECT{0, 0, bits->width, bits->height});
    }
    // The bitmap holds 0x00RRGGBB, as QImage's RGB32 does.
    return QImage(reinterpret_cast<const uchar*>(bits->pixels.data()), bits->width, bits->height, bits->width * 4,
                  QImage::Format_RGB32)
        .copy();
}

QImage OwnerDrawnComboItem(CWnd& box, HWND hwnd, int index, int count, DWORD_PTR itemData, QSize size, UINT state)
{
    return DrawnImage(size, [&](CDC& dc, const RECT& rect) {
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_COMBOBOX;
        item.CtlID = static_cast<UINT>(box.GetDlgCtrlID());
        item.itemID = static_cast<UINT>(index);
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = state;
        item.hwndItem = hwnd;
        item.hDC = dc.GetSafeHdc();
        item.rcItem = rect;
        // Index -1, or one at or past count, leaves itemData zero from the initialisation; itemID
        // then holds 0xFFFFFFFF for -1.
        if (index >= 0 && index < count) item.itemData = itemData;
        box.SendMessage(WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
    });
}

}  // namespace uiqt
