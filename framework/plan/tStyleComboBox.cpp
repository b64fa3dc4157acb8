// The owner-drawn colour, line type and symbol lists.
#include "framework/plan/tStyleComboBox.h"

#include "framework/plan/tColourLib.h"
#include "framework/plan/tLinetypeLib.h"
#include "framework/plan/tSymbolPatternLib.h"
#include "base/graphics/tGlyph.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/SysColor.h"
#include "platform/win/WinCtrl.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// A line sample: the dash run from the picture's left edge, two pixels thick, scaled so that two
// repeats fit the picture (at one to three pixels a paper millimetre); dots are two-pixel squares.
void drawLineSample(CDC& dc, const CRect& pic, const tGlyph& glyph, COLORREF ink)
{
    const int y = pic.top + pic.Height() / 2 - 1;
    const double repeat = glyph.RepeatLength();
    if (glyph.dashes.empty() || repeat <= 0) {
        dc.FillSolidRect(pic.left, y, pic.Width(), 2, ink);
        return;
    }
    const double pixelsPerMillimetre = std::clamp(pic.Width() / (2 * repeat), 1.0, 3.0);
    double at = pic.left;
    for (size_t i = 0; at < pic.right; i = (i + 1) % glyph.dashes.size()) {
        const double dash = glyph.dashes[i];
        const int x = static_cast<int>(std::lround(at));
        if (dash > 0) {
            const int end = std::min(static_cast<int>(std::lround(at + dash * pixelsPerMillimetre)), static_cast<int>(pic.right));
            dc.FillSolidRect(x, y, std::max(end - x, 1), 2, ink);
            at += dash * pixelsPerMillimetre;
        } else if (dash == 0) {
            dc.FillSolidRect(x, y, std::min(2, static_cast<int>(pic.right) - x), 2, ink);
            at += 2;
        } else {
            at -= dash * pixelsPerMillimetre;
        }
    }
}

// A symbol: its strokes in a square as high as the picture, centred in it.
void drawSymbol(CDC& dc, const CRect& pic, const tGlyph& glyph, COLORREF ink)
{
    const double size = pic.Height();
    const double cx = pic.left + pic.Width() / 2.0;
    const double cy = pic.top + pic.Height() / 2.0;
    CPen pen(PS_SOLID, 1, ink);
    CBrush brush(ink);
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    for (const tGlyph::Stroke& stroke : glyph.strokes) {
        std::vector<POINT> points;
        points.reserve(stroke.points.size());
        for (const auto& p : stroke.points)
            points.push_back({static_cast<LONG>(std::lround(cx + p.x * size)), static_cast<LONG>(std::lround(cy - p.y * size))});
        if (points.empty()) continue;
        if (stroke.filled)
            dc.Polygon(points.data(), static_cast<int>(points.size()));
        else
            dc.Polyline(points.data(), static_cast<int>(points.size()));
    }
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

} // namespace

tStyleComboBox* tStyleComboBox::Attach(CWnd* parent, UINT id, Kind kind)
{
    if (!parent) return nullptr;
    CWnd* present = parent->GetDlgItem(static_cast<int>(id));
    if (auto* own = dynamic_cast<tStyleComboBox*>(present)) return own;
    if (!dynamic_cast<CComboBox*>(present)) return nullptr;
    auto* box = new tStyleComboBox(kind);
    if (!box->SubclassDlgItem(id, parent)) {
        delete box;
        return nullptr;
    }
    box->ModifyStyle(0, CBS_OWNERDRAWFIXED | CBS_HASSTRINGS);
    return box;
}

void tStyleComboBox::MeasureItem(LPMEASUREITEMSTRUCT item)
{
    if (item) item->itemHeight = kItemHeight;
}

void tStyleComboBox::DrawItem(LPDRAWITEMSTRUCT item)
{
    CDC* dc = item ? CDC::FromHandle(item->hDC) : nullptr;
    if (!dc) return;
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    const bool disabled = (item->itemState & ODS_DISABLED) != 0;
    const CRect r(item->rcItem);
    dc->FillSolidRect(&r, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const int index = static_cast<int>(item->itemID);
    if (index < 0 || index >= GetCount()) return;

    const COLORREF ink = GetSysColor(disabled ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    const CRect pic(r.left + 2, r.top + 2, r.left + 2 + kPictureWidth, r.bottom - 2);
    const std::string name = GetLBText(index).GetString();
    switch (m_kind) {
    case kColours: {
        dc->FillSolidRect(&pic, tColourLib::Resolve(static_cast<std::uint32_t>(GetItemData(index))));
        CBrush frame(GetSysColor(COLOR_WINDOWTEXT));
        dc->FrameRect(&pic, &frame);
        break;
    }
    case kLinetypes:
        if (const tGlyph* glyph = tLinetypeLib::Pattern(name)) drawLineSample(*dc, pic, *glyph, ink);
        break;
    case kSymbols:
        if (const tGlyph* glyph = tSymbolPatternLib::Pattern(name)) drawSymbol(*dc, pic, *glyph, ink);
        break;
    }

    CRect text(pic.right + 4, r.top, r.right, r.bottom);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColour = dc->SetTextColor(ink);
    dc->DrawText(name, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc->SetTextColor(oldColour);
    dc->SetBkMode(oldMode);
}

LRESULT tStyleComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        return TRUE;
    }
    if (message == WM_MEASUREITEM) {
        MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        return TRUE;
    }
    return CComboBox::WindowProc(message, wParam, lParam);
}
