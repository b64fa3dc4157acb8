/*
 * Keeps one process-wide colour table, filled on first use, and two combo boxes that draw their
 * items themselves. Colour numbers run from 1 to 16 while list items run from 0, so the code adds
 * or subtracts one at each crossing. A user's choice arrives through Select and a program's
 * through the setters; both end in a stored value that the getters return. Swapping or resetting
 * the table changes what is drawn from then on, but not a colour a picker has already stored.
 */
#include "road/shell/units/ColorPicker.h"

#include "road/shell/units/LangText.h"

#include <string_view>
#include <algorithm>

namespace {

struct DrawingColor {
    TColor color;
    int text;
};

// The bare table, all zero until filled. Other code goes through Colors(), which fills it first.
DrawingColor (&DrawingColors())[16]
{
    static DrawingColor table[16];
    return table;
}

void DrawingColorsAtStart()
{
    // Colours are 0x00BBGGRR, so 0x0000FF is red and 0xFF0000 blue.
    static const DrawingColor start[16] = {
        {0x000000, 22063}, {0x00B000, 22064}, {0x0000FF, 22065}, {0x00FFFF, 22066},
        {0xFF0000, 22067}, {0xFFFF00, 22068}, {0xFF00FF, 22069}, {0xC0C0C0, 23243},
        {0x008000, 22072}, {0x000080, 22073}, {0x008080, 22074}, {0x800000, 22075},
        {0x808000, 22076}, {0x800080, 22077}, {0x808080, 22925}, {0xFFFFFF, 22070}};
    // Writes through DrawingColors() and not Colors(): this runs while the static in Colors() is
    // being initialised, and entering that initialisation again is undefined.
    std::copy(std::begin(start), std::end(start), DrawingColors());
}

struct DrawingColorsInit {
    DrawingColorsInit() { DrawingColorsAtStart(); }
};

DrawingColor* Colors()
{
    static DrawingColorsInit init;
    return DrawingColors();
}

} // namespace

// An index out of range is clamped, not refused: 0 gives the colour of index 1, and 20 that of
// index 16.
TColor ColorOfIndex(int index) { return Colors()[std::clamp(index, 1, 16) - 1].color; }

int IndexOfColor(TColor color)
{
    for (int i = 0; i < 16; ++i)
        if (Colors()[i].color == color)
            return i + 1;
    return 0;
}

int ColorNameText(int index) { return Colors()[std::clamp(index, 1, 16) - 1].text; }

void SwapBlackAndWhite()
{
    // Writes fixed values and does not exchange the entries, so a second call changes nothing.
    // Each name moves with its colour: afterwards IndexOfColor(0x000000) is 16 and no longer 1.
    Colors()[0] = DrawingColor{0xFFFFFF, 22070};
    Colors()[15] = DrawingColor{0x000000, 22063};
}

void ResetDrawingColors()
{
    Colors();
    DrawingColorsAtStart();
}

// ---- TColorPicker ----

TColorPicker::TColorPicker(TComponent* owner) : TCustomComboBox(owner)
{
    Style = csOwnerDrawFixed;
    ItemHeight = 16;
    SetWidth(60);
    Fill();
}

void TColorPicker::Fill()
{
    std::vector<std::string> names;
    // Item i stands for colour index i + 1. The sixteenth colour comes last, so leaving it out
    // shifts no other item.
    for (int i = 1; i <= 15; ++i)
        names.push_back(LoadLangString(static_cast<unsigned>(ColorNameText(i))));
    if (IncludeSystemBackgroundColor)
        names.push_back(LoadLangString(static_cast<unsigned>(ColorNameText(16))));
    Items.Assign(names);
}

void TColorPicker::Loaded()
{
    TCustomComboBox::Loaded();
    // The constructor filled the list with the switch still off; this fill takes in the value read
    // from the form.
    Fill();
    DropDownCount = 10;
    TCustomComboBox::SetItemIndex(0);
}

void TColorPicker::SetSelectedColor(TColor color)
{
    color_ = color;
    // 0xFF0000 has index 5 and selects item 4. A colour missing from the table gives 0 - 1 = -1,
    // no selection, yet color_ still holds it.
    TCustomComboBox::SetItemIndex(IndexOfColor(color) - 1);
}

void TColorPicker::Select()
{
    // Stored before the base class's Select, so code run from there already reads the new colour.
    // With no item selected the old colour stays.
    if (ItemIndex() >= 0)
        color_ = ColorOfIndex(ItemIndex() + 1);
    TCustomComboBox::Select();
}

void TColorPicker::DrawItem(int index, const TRect& rect, TOwnerDrawState state)
{
    Canvas.Brush.Color = clWindow;
    Canvas.FillRect(rect);
    Canvas.Brush.Color = ColorOfIndex(index + 1);
    Canvas.Pen.Color = clWindowText;
    Canvas.Rectangle(rect.Left + 1, rect.Top + 1, 32, rect.Bottom - 1);
    // A clear brush keeps the text from painting a background box; the solid style is put back for
    // the next drawing.
    Canvas.Brush.Style = bsClear;
    Canvas.Font.SetColor(Enabled() ? clWindowText : clGray);
    Canvas.TextOut(34, rect.Top + 2, Items.Get(index));
    Canvas.Brush.Style = bsSolid;
    if (state & odFocused)
        Canvas.DrawFocusRect(rect);
}

bool TColorPicker::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "Color") {
        SetSelectedColor(IdentToColor(value));
        return true;
    }
    if (std::string_view(name) == "IncludeSystemBackgroundColor") {
        // Only stores the switch; the list follows at the next Fill, which Loaded runs.
        IncludeSystemBackgroundColor = value.AsBool();
        return true;
    }
    return TCustomComboBox::SetProperty(name, value);
}

// ---- TPenStylePicker ----

TPenStylePicker::TPenStylePicker(TComponent* owner) : TCustomComboBox(owner)
{
    Style = csOwnerDrawFixed;
    ItemHeight = 16;
    SetWidth(60);
    // Each item's position is the ordinal of its pen style. The digits are not shown, since
    // DrawItem draws a sample line instead.
    Items.Assign({"0", "1", "2", "3", "4"});
    DropDownCount = 5;
    TCustomComboBox::SetItemIndex(0);
}

void TPenStylePicker::SetPenStyle(TPenStyle style)
{
    style_ = style;
    // A style beyond the five listed is stored but leaves no item selected.
    TCustomComboBox::SetItemIndex(static_cast<int>(style) <= 4 ? static_cast<int>(style) : -1);
}

void TPenStylePicker::Select()
{
    if (ItemIndex() >= 0)
        style_ = static_cast<TPenStyle>(ItemIndex());
    TCustomComboBox::Select();
}

void TPenStylePicker::DrawItem(int index, const TRect& rect, TOwnerDrawState)
{
    Canvas.Brush.Color = clWindow;
    Canvas.FillRect(rect);
    // The canvas pen is shared by all items drawn, so its colour, style and width are put back at
    // the end.
    const TPen saved = Canvas.Pen;
    Canvas.Pen.Style = static_cast<TPenStyle>(std::clamp(index, 0, 4));
    Canvas.Pen.Color = Enabled() ? clWindowText : clGray;
    const int y = (rect.Top + rect.Bottom) / 2;
    Canvas.MoveTo(rect.Left, y);
    Canvas.LineTo(rect.Right, y);
    Canvas.Pen.Color = saved.Color;
    Canvas.Pen.Style = saved.Style;
    Canvas.Pen.Width = saved.Width;
}

bool TPenStylePicker::SetProperty(const std::string& name, const TPropValue& value)
{
    if (std::string_view(name) == "PenStyle") {
        // The order must match the ordinals of TPenStyle, because the position found is cast to
        // the style: "psDot" at 2 becomes style 2.
        static const char* const names[] = {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot"};
        for (int i = 0; i < 5; ++i)
            if (value.AsString() == names[i]) {
                SetPenStyle(static_cast<TPenStyle>(i));
                return true;
            }
        throw EReadError("Invalid property value: unknown pen style " + value.text);
    }
    return TCustomComboBox::SetProperty(name, value);
}

void RegisterColorPickers()
{
    RegisterVclClass<TColorPicker>("TColorPicker", "TCustomComboBox");
    RegisterVclClass<TPenStylePicker>("TPenStylePicker", "TCustomComboBox");
}
