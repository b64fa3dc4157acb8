/*
 * Paints a push button with an optional picture, caption, default frame and corner marker. The
 * setters store state and invalidate the window; DrawItem reads that state back when the
 * owner-draw request arrives. The picture is an icon or a pair of bitmaps built together by
 * LoadBitmapPair, one for the enabled and one for the disabled look, and an icon wins over the
 * pair. The margin and gap setters turn automatic placement on and the position setters turn it
 * off, so the one called last decides the layout.
 */
#include "survey/panels/CSXButton.h"

#include "platform/gdi/Dib.h"
#include "platform/gdi/DrawControls.h"
#include "platform/gdi/Icon.h"
#include "platform/gdi/SysColor.h"
#include "platform/mfc/UiResources.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CSXButton, CButton)

CSXButton::CSXButton() = default;
CSXButton::~CSXButton() = default;

int CSXButton::LoadBitmapPair(UINT bitmapId, int width, int height, const COLORREF* mask)
{
    // Both bitmaps go before the load starts, so a failure leaves neither, while the icon and the
    // image size stay until the new pair is complete.
    m_pNormal.reset();
    m_pDisabled.reset();
    const std::string* file = CUiResources::FindBitmap(bitmapId);
    const std::optional<DibBlock> dib = file ? ReadBmpFile(*file) : std::nullopt;
    const std::unique_ptr<Bitmap> source = dib ? DIBToBitmap(&*dib, nullptr) : nullptr;
    auto make = [&](COLORREF to) -> std::unique_ptr<CBitmap> {
        if (!source) return nullptr;
        // Without a mask the map count passed below is 0, so this entry is not applied and the
        // colours stay as they are.
        const COLORMAP map{mask ? *mask : 0, to};
        std::shared_ptr<Bitmap> mapped = CreateMappedBitmap(*source, &map, mask ? 1 : 0);
        std::shared_ptr<Bitmap> sized = CopyImage(mapped, width, height, LR_COPYDELETEORG);
        auto bitmap = std::make_unique<CBitmap>();
        if (!sized || !bitmap->Attach(std::move(sized))) return nullptr;
        return bitmap;
    };
    std::unique_ptr<CBitmap> normal = make(GetSysColor(COLOR_BTNFACE));
    std::unique_ptr<CBitmap> disabled = make(RGB(255, 255, 255));
    // The pair is stored whole or not at all: DrawItem tests the normal bitmap alone and relies on
    // the disabled one being there too.
    if (!normal || !disabled) return 0;
    m_pNormal = std::move(normal);
    m_pDisabled = std::move(disabled);
    m_pIcon.reset();
    m_nImageWidth = width;
    m_nImageHeight = height;
    Redraw();
    return 1;
}

int CSXButton::SetMaskedBitmap(UINT bitmapId, int width, int height, COLORREF mask)
{
    return LoadBitmapPair(bitmapId, width, height, &mask);
}

int CSXButton::SetBitmap(UINT bitmapId, int width, int height)
{
    return LoadBitmapPair(bitmapId, width, height, nullptr);
}

int CSXButton::SetIcon(UINT iconId, int width, int height)
{
    const std::string* file = CUiResources::FindIcon(iconId);
    std::optional<Icon> icon = file ? ReadIconFile(*file, width, height) : std::nullopt;
    if (!icon) return 0;
    // Loaded bitmaps are kept behind the icon, but the image size now belongs to the icon.
    m_pIcon = std::make_unique<Icon>(std::move(*icon));
    m_nImageWidth = width;
    m_nImageHeight = height;
    Redraw();
    return 1;
}

void CSXButton::Redraw()
{
    // Setters may run before the window exists; the stored state then shows at the first paint.
    if (GetSafeHwnd()) Invalidate(TRUE);
}

int CSXButton::SetPressedLook(int pressed)
{
    const int previous = m_bPressedLook;
    m_bPressedLook = pressed;
    Redraw();
    return previous;
}

int CSXButton::SetDefault(int isDefault)
{
    if (CWnd* owner = GetOwner(); owner && owner->GetSafeHwnd())
        owner->SendMessage(DM_SETDEFID, static_cast<WPARAM>(GetDlgCtrlID()), 0);
    const int previous = m_bDefault;
    m_bDefault = isDefault;
    Redraw();
    return previous;
}

void CSXButton::SetMarker(COLORREF colour)
{
    m_bMarker = 1;
    m_markerColour = colour;
    Redraw();
}

int CSXButton::SetImageMargin(int margin)
{
    const int previous = m_nImageMargin;
    m_nImageMargin = margin;
    // The margin counts in automatic placement only, so explicit positions are given up; their
    // coordinates stay stored for the next position setter.
    m_bAutoPosition = 1;
    Redraw();
    return previous;
}

int CSXButton::SetImageTextGap(int gap)
{
    const int previous = m_nImageTextGap;
    m_nImageTextGap = gap;
    m_bAutoPosition = 1;
    Redraw();
    return previous;
}

CPoint CSXButton::SetImagePosition(int x, int y)
{
    const CPoint previous(m_nImageX, m_nImageY);
    m_nImageX = x;
    m_nImageY = y;
    m_bAutoPosition = 0;
    Redraw();
    return previous;
}

CPoint CSXButton::SetTextPosition(int x, int y)
{
    const CPoint previous(m_nTextX, m_nTextY);
    m_nTextX = x;
    m_nTextY = y;
    // The switch covers image and text together: the image now follows m_nImageX and m_nImageY,
    // which centre it while they are still -1.
    m_bAutoPosition = 0;
    Redraw();
    return previous;
}

void CSXButton::DrawItem(LPDRAWITEMSTRUCT item)
{
    if (!item) return;
    CDC* dc = CDC::FromHandle(item->hDC);
    if (!dc) return;
    const UINT action = item->itemAction;
    const UINT state = item->itemState;
    CRect r(item->rcItem);
    CRect client;
    GetClientRect(&client);

    // s is both the pressed flag and the pixel offset that moves marker, image and text down and
    // right with the pushed frame.
    const int s = ((state & ODS_SELECTED) || m_bPressedLook) ? 1 : 0;
    const bool disabled = (state & ODS_DISABLED) != 0;
    const UINT look = disabled ? DSS_DISABLED : DSS_NORMAL;
    CBitmap* bitmap = disabled ? m_pDisabled.get() : m_pNormal.get();
    // Leaves one pixel around the button face for the black default frame, which is drawn on the
    // full item rectangle.
    if (m_bDefault) r.DeflateRect(1, 1);

    // A pure focus change leaves face, image and text alone and goes straight to the focus
    // rectangle below.
    if (action != ODA_FOCUS) {
        if (m_bDefault) {
            CGdiObject* oldPen = dc->SelectStockObject(BLACK_PEN);
            CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
            dc->Rectangle(&item->rcItem);
            if (auto* brush = dynamic_cast<CBrush*>(oldBrush)) dc->SelectObject(brush);
            if (auto* pen = dynamic_cast<CPen*>(oldPen)) dc->SelectObject(pen);
        }
        DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (s ? DFCS_PUSHED : 0));

        if (m_bMarker) {
            CPen pen(PS_SOLID, 1, m_markerColour);
            CPen* oldPen = dc->SelectObject(&pen);
            // LineTo leaves out its end point, so the rows are 7, 6, 5 pixels and so on down to 0.
            // With r.left 0 and s 0 the first row covers x 1 to 7 and the last draws nothing.
            for (int i = 0; i < 8; ++i) {
                const int y = r.top + s + 1 + i;
                dc->MoveTo(r.left + s + 1, y);
                dc->LineTo(r.left + s + 1 + 7 - i, y);
            }
            // The pen must leave the device context before it is destroyed at the end of this
            // block.
            dc->SelectObject(oldPen);
        }

        CString text;
        GetWindowText(text);
        const bool hasImage = m_pIcon != nullptr || m_pNormal != nullptr;
        if (hasImage) {
            // -1 stands for centred in both modes: automatic placement uses it for an image
            // without text.
            int x = m_bAutoPosition ? (text.IsEmpty() ? -1 : r.left + m_nImageMargin) : m_nImageX;
            int y = m_bAutoPosition ? -1 : m_nImageY;
            if (x == -1) x = (client.Width() - m_nImageWidth) / 2;
            if (y == -1) y = (client.Height() - m_nImageHeight) / 2;
            if (m_pIcon)
                DrawState(dc, x + s, y + s, m_nImageWidth, m_nImageHeight, m_pIcon.get(), DST_ICON | look);
            else if (bitmap)
                DrawState(dc, x + s, y + s, m_nImageWidth, m_nImageHeight, bitmap, DST_BITMAP | look);
        }
        if (!text.IsEmpty()) {
            const CSize extent = dc->GetTextExtent(std::string(text));
            int x = m_nTextX;
            int y = m_nTextY;
            if (m_bAutoPosition) {
                if (hasImage) {
                    // Text is centred in the room right of the image. With client width 100, image
                    // 16, gap 8, margin 4 and text 40, e is 32 and x becomes 28 + 16 = 44. Text
                    // that is too wide gives e = 0 and starts right after the gap.
                    const int e = std::max(0, client.Width() - m_nImageWidth - m_nImageTextGap - m_nImageMargin - static_cast<int>(extent.cx));
                    x = m_nImageWidth + m_nImageTextGap + m_nImageMargin + e / 2;
                } else {
                    x = -1;
                }
                y = -1;
            }
            // Remembered before y is replaced, because centred text is raised by one pixel at the
            // end and explicitly placed text is not.
            const bool centredY = y == -1;
            if (x == -1) x = (client.Width() - static_cast<int>(extent.cx)) / 2;
            if (y == -1) y = (client.Height() - static_cast<int>(extent.cy)) / 2;
            x += s;
            y += s;
            if (centredY) --y;
            DrawState(dc, x, y, static_cast<const char*>(text), DST_PREFIXTEXT | look);
        }
    }

    // DrawFocusRect inverts pixels, so drawing it when the focus bit changes shows or removes it.
    // After a full repaint the old rectangle is gone and is drawn again if the button has the
    // focus.
    if (!disabled && (((state ^ m_nLastState) & ODS_FOCUS) || ((action & ODA_DRAWENTIRE) && (state & ODS_FOCUS)))) {
        const int d = std::min(r.Width(), r.Height());
        // The inset shrinks with small buttons: a shorter side of 8 gives 2, a side of 12 or more
        // gives 3.
        const int inset = std::min(d / 4, 3);
        CRect focus(r);
        focus.DeflateRect(inset, inset);
        dc->DrawFocusRect(&focus);
    }
    m_nLastAction = action;
    m_nLastState = state;
}
