#pragma once
// Cell styles: what a cell shows and how. A style holds only the attributes given to it; the grid
// composes a cell's look from the cell's own style, its base style, the header style (row 0 and
// column 0) and the standard style, the first one that holds an attribute giving it.
//
// Colours are RGB values or system colours (GXSYSCOLOR(COLOR_BTNFACE)), which are looked up when
// the cell is drawn, so that they follow the colour scheme. A value "#BMP(<id>)" shows the bitmap
// resource <id> instead of a text.
#include "platform/gdi/CDC.h"
#include "platform/gdi/SysColor.h"
#include "platform/mfc/CString.h"

#include <map>
#include <optional>
#include <vector>

// The standard cell controls, by control id.
inline constexpr WORD GX_IDS_CTRL_EDIT = 52512;            // one-line edit
inline constexpr WORD GX_IDS_CTRL_STATIC = 52513;          // static text
inline constexpr WORD GX_IDS_CTRL_CHECKBOX = 52514;        // check box: value "1" or "0"
inline constexpr WORD GX_IDS_CTRL_SCROLLEDIT = 52521;      // multi-line edit with a scroll bar
inline constexpr WORD GX_IDS_CTRL_DROPDOWNLIST = 52528;    // drop-down list over the choice list
inline constexpr WORD GX_IDS_CTRL_MFCDROPDOWNLIST = 52529; // drop-down list ("MFC DropDownList")
inline constexpr WORD GX_IDS_CTRL_HEADER = 52530;          // header cell (row 0 and column 0)

// A system colour as a colour value of a style.
inline constexpr COLORREF GXSYSCOLOR(int index) { return 0x80000000u | static_cast<COLORREF>(index & 0xFF); }
// The RGB value of a style's colour (a system colour as the scheme has it now).
COLORREF GXResolveColor(COLORREF color);

// How a style is merged into another (CGXStyle::ChangeStyle).
enum GXModifyType {
    gxOverride,  // the attributes of the other style replace those of this one
    gxApplyNew,  // only attributes this style does not hold yet are taken
    gxCopy,      // this style becomes the other one
    gxExclude,   // the attributes the other style holds are removed from this one
};

// Value types of a style (numbers sort and align as numbers).
inline constexpr int GX_VT_STRING = 0;
inline constexpr int GX_VT_NUMERIC = 1;

// One side of a cell frame.
struct CGXPen {
    int style = PS_SOLID; // PS_NULL for none
    int width = 1;        // 1 or 2
    COLORREF color = GXSYSCOLOR(COLOR_WINDOWTEXT);
    bool operator==(const CGXPen&) const = default;
};

enum GXBorderType { gxBorderLeft = 0, gxBorderTop = 1, gxBorderRight = 2, gxBorderBottom = 3 };

// The font of a style: each part given or not.
class CGXFont {
public:
    CGXFont() = default;
    explicit CGXFont(const LOGFONT& font);
    CGXFont& SetFaceName(LPCTSTR face) { m_face = face ? face : ""; return *this; }
    CGXFont& SetWeight(int weight) { m_weight = weight; return *this; }
    CGXFont& SetSize(int points) { m_size = points; return *this; }
    CGXFont& SetBold(bool bold) { m_weight = bold ? 700 : 400; return *this; }
    bool HasFaceName() const { return m_face.has_value(); }
    bool HasWeight() const { return m_weight.has_value(); }
    bool HasSize() const { return m_size.has_value(); }
    CString GetFaceName() const { return m_face.value_or(CString("MS Sans Serif")); }
    int GetWeight() const { return m_weight.value_or(400); }
    int GetSize() const { return m_size.value_or(8); }
    // Parts this font holds replace those of base.
    void MergeInto(CGXFont& base) const;
    bool operator==(const CGXFont&) const = default;

private:
    std::optional<CString> m_face;
    std::optional<int> m_weight;
    std::optional<int> m_size; // points
};

class CGXStyle {
public:
    // Value
    CGXStyle& SetValue(LPCTSTR value) { m_value = value ? value : ""; return *this; }
    CGXStyle& SetValue(const CString& value) { m_value = value; return *this; }
    CGXStyle& SetValue(long value);
    CGXStyle& SetValue(double value);
    bool GetIncludeValue() const { return m_value.has_value(); }
    CString GetValue() const { return m_value.value_or(CString()); }
    CGXStyle& SetIncludeValue(bool include) { if (!include) m_value.reset(); return *this; }
    CGXStyle& SetValueType(int type) { m_valueType = type; return *this; }
    int GetValueType() const { return m_valueType.value_or(GX_VT_STRING); }
    // The bitmap resource shown for a value "#BMP(<id>)"; 0 for other values.
    UINT GetBitmapId() const;

    // Cell control and its choice list ("\n" or "\r\n" between the choices)
    CGXStyle& SetControl(WORD id) { m_control = id; return *this; }
    bool GetIncludeControl() const { return m_control.has_value(); }
    WORD GetControl() const { return m_control.value_or(GX_IDS_CTRL_EDIT); }
    CGXStyle& SetChoiceList(LPCTSTR list) { m_choices = list ? list : ""; return *this; }
    bool GetIncludeChoiceList() const { return m_choices.has_value(); }
    CString GetChoiceList() const { return m_choices.value_or(CString()); }
    // The choices one by one, without their line ends; empty lines are kept except a last one.
    std::vector<CString> GetChoices() const;

    // State
    CGXStyle& SetReadOnly(bool readOnly) { m_readOnly = readOnly; return *this; }
    bool GetIncludeReadOnly() const { return m_readOnly.has_value(); }
    bool GetReadOnly() const { return m_readOnly.value_or(false); }
    CGXStyle& SetEnabled(bool enabled) { m_enabled = enabled; return *this; }
    bool GetIncludeEnabled() const { return m_enabled.has_value(); }
    bool GetEnabled() const { return m_enabled.value_or(true); }
    CGXStyle& SetMaxLength(int length) { m_maxLength = length; return *this; }
    int GetMaxLength() const { return m_maxLength.value_or(0); } // 0: no limit

    // Look
    CGXStyle& SetHorizontalAlignment(UINT align) { m_horzAlign = align; return *this; } // DT_LEFT, DT_CENTER, DT_RIGHT
    UINT GetHorizontalAlignment() const { return m_horzAlign.value_or(DT_LEFT); }
    CGXStyle& SetVerticalAlignment(UINT align) { m_vertAlign = align; return *this; }     // DT_TOP, DT_VCENTER, DT_BOTTOM
    UINT GetVerticalAlignment() const { return m_vertAlign.value_or(DT_VCENTER); }
    CGXStyle& SetWrapText(bool wrap) { m_wrap = wrap; return *this; }
    bool GetWrapText() const { return m_wrap.value_or(false); }
    CGXStyle& SetInterior(COLORREF color) { m_interior = color; return *this; }
    bool GetIncludeInterior() const { return m_interior.has_value(); }
    COLORREF GetInterior() const { return m_interior.value_or(GXSYSCOLOR(COLOR_WINDOW)); }
    CGXStyle& SetTextColor(COLORREF color) { m_textColor = color; return *this; }
    bool GetIncludeTextColor() const { return m_textColor.has_value(); }
    COLORREF GetTextColor() const { return m_textColor.value_or(GXSYSCOLOR(COLOR_WINDOWTEXT)); }
    CGXStyle& SetFont(const CGXFont& font);
    CGXFont GetFont() const { return m_font.value_or(CGXFont()); }
    bool GetIncludeFont() const { return m_font.has_value(); }
    CGXStyle& SetBorders(GXBorderType side, const CGXPen& pen) { m_borders[side] = pen; return *this; }
    // All four sides.
    CGXStyle& SetBorders(const CGXPen& pen);
    bool GetIncludeBorders(GXBorderType side) const { return m_borders[side].has_value(); }
    CGXPen GetBorders(GXBorderType side) const { return m_borders[side].value_or(CGXPen{PS_NULL, 0, 0}); }

    // Base style (an id of the grid's style map) and data the program keeps with the cell
    CGXStyle& SetBaseStyle(WORD id) { m_baseStyle = id; return *this; }
    bool GetIncludeBaseStyle() const { return m_baseStyle.has_value(); }
    WORD GetBaseStyle() const { return m_baseStyle.value_or(0); }
    CGXStyle& SetItemDataPtr(void* data) { m_itemData = reinterpret_cast<DWORD_PTR>(data); return *this; }
    void* GetItemDataPtr() const { return reinterpret_cast<void*>(m_itemData.value_or(0)); }
    CGXStyle& SetItemData(DWORD_PTR data) { m_itemData = data; return *this; }
    DWORD_PTR GetItemData() const { return m_itemData.value_or(0); }
    bool GetIncludeItemData() const { return m_itemData.has_value(); }
    CGXStyle& SetToolTipText(LPCTSTR text) { m_toolTip = text ? text : ""; return *this; }
    CString GetToolTipText() const { return m_toolTip.value_or(CString()); }
    bool GetIncludeToolTipText() const { return m_toolTip.has_value(); }

    void ChangeStyle(const CGXStyle& other, GXModifyType mt);
    bool IsEmpty() const;
    bool operator==(const CGXStyle&) const = default;

private:
    std::optional<CString> m_value;
    std::optional<int> m_valueType;
    std::optional<WORD> m_control;
    std::optional<CString> m_choices;
    std::optional<bool> m_readOnly;
    std::optional<bool> m_enabled;
    std::optional<int> m_maxLength;
    std::optional<UINT> m_horzAlign;
    std::optional<UINT> m_vertAlign;
    std::optional<bool> m_wrap;
    std::optional<COLORREF> m_interior;
    std::optional<COLORREF> m_textColor;
    std::optional<CGXFont> m_font;
    std::optional<CGXPen> m_borders[4];
    std::optional<WORD> m_baseStyle;
    std::optional<DWORD_PTR> m_itemData;
    std::optional<CString> m_toolTip;
};

// Named base styles: a cell based on one takes the attributes it does not hold itself from it.
class CGXStylesMap {
public:
    // Registers the style under the name and answers its id; a name given again keeps its id and
    // its style is replaced (choice list included).
    WORD RegisterStyle(LPCTSTR name, const CGXStyle& style, bool systemStyle = false);
    // The id of a name; 0 when none.
    WORD GetBaseStyleId(LPCTSTR name) const;
    const CGXStyle* LookupStyle(WORD id) const;
    CString GetStyleName(WORD id) const;

private:
    struct Entry {
        CString name;
        CGXStyle style;
        bool system = false;
    };
    std::map<WORD, Entry> m_styles;
    WORD m_nextId = 1;
};
