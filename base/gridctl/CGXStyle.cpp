// Cell styles and the style map.
#include "base/gridctl/CGXStyle.h"

#include "platform/gdi/SysColor.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Turns colours and screen fonts into what styles store, fills and merges styles whose attributes
// may each be absent, and keeps named base styles under numeric ids. Setters store a value as
// text, and the bitmap id and choices are parsed from that text on request. Merging runs attribute
// by attribute through one helper, where an absent attribute in the other style leaves this one as
// it was, except in a full copy.
COLORREF GXResolveColor(COLORREF color)
{
    if (color & 0x80000000u) return GetSysColor(static_cast<int>(color & 0xFF));
    return color & 0x00FFFFFFu;
}

CGXFont::CGXFont(const LOGFONT& font)
{
    m_face = CString(font.lfFaceName);
    m_weight = font.lfWeight ? static_cast<int>(font.lfWeight) : 400;
    // Logical heights of the screen (96 pixels an inch) as points.
    const long h = font.lfHeight < 0 ? -font.lfHeight : font.lfHeight;
    // Adding 48, half of 96, rounds to the nearest point: a height of 13 gives 984 / 96 = 10. A
    // height of 0 leaves the size unset, so GetSize falls back to 8.
    if (h) m_size = static_cast<int>((h * 72 + 48) / 96);
}

void CGXFont::MergeInto(CGXFont& base) const
{
    if (m_face) base.m_face = m_face;
    if (m_weight) base.m_weight = m_weight;
    if (m_size) base.m_size = m_size;
}

CGXStyle& CGXStyle::SetValue(long value)
{
    CString s;
    s.Format("%ld", value);
    m_value = s;
    return *this;
}

CGXStyle& CGXStyle::SetValue(double value)
{
    CString s;
    // Fifteen digits keep binary noise out of the text: 0.1 stays "0.1".
    s.Format("%.15g", value);
    m_value = s;
    return *this;
}

UINT CGXStyle::GetBitmapId() const
{
    if (!m_value) return 0;
    const char* s = m_value->GetString();
    if (std::strncmp(s, "#BMP(", 5) != 0) return 0;
    char* end = nullptr;
    const unsigned long id = std::strtoul(s + 5, &end, 10);
    // Without a digit or the closing bracket there is no bitmap; text after the bracket is
    // ignored.
    if (end == s + 5 || *end != ')') return 0;
    return static_cast<UINT>(id);
}

std::vector<CString> CGXStyle::GetChoices() const
{
    std::vector<CString> out;
    const std::string text = GetChoiceList().GetString();
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        const bool last = nl == std::string::npos;
        if (last) nl = text.size();
        std::string item = text.substr(start, nl - start);
        if (!item.empty() && item.back() == '\r') item.pop_back();
        out.emplace_back(item.c_str());
        // Stepping past the line end drops a final empty line: "A\r\n\nB\n" gives "A", "" and "B",
        // then start equals the size of 6 and the loop ends.
        start = nl + 1;
    }
    return out;
}

CGXStyle& CGXStyle::SetFont(const CGXFont& font)
{
    // Parts the new font lacks survive, so setting only bold keeps an earlier face.
    if (m_font)
        font.MergeInto(*m_font);
    else
        m_font = font;
    return *this;
}

CGXStyle& CGXStyle::SetBorders(const CGXPen& pen)
{
    for (auto& side : m_borders) side = pen;
    return *this;
}

namespace gridctl_style {
template <typename T>
void Merge(std::optional<T>& mine, const std::optional<T>& other, GXModifyType mt)
{
    switch (mt) {
    case gxOverride:
    case gxCopy:
        if (other) mine = other;
        break;
    case gxApplyNew:
        if (!mine && other) mine = other;
        break;
    case gxExclude:
        // Only presence counts here; the two values are not compared.
        if (other) mine.reset();
        break;
    }
}
} // namespace gridctl_style

void CGXStyle::ChangeStyle(const CGXStyle& other, GXModifyType mt)
{
    // A copy must also clear attributes the other style lacks, which Merge never does.
    if (mt == gxCopy) {
        *this = other;
        return;
    }
    using gridctl_style::Merge;
    // A new attribute needs its own line here, or only gxCopy carries it over.
    Merge(m_value, other.m_value, mt);
    Merge(m_valueType, other.m_valueType, mt);
    Merge(m_control, other.m_control, mt);
    Merge(m_choices, other.m_choices, mt);
    Merge(m_readOnly, other.m_readOnly, mt);
    Merge(m_enabled, other.m_enabled, mt);
    Merge(m_maxLength, other.m_maxLength, mt);
    Merge(m_horzAlign, other.m_horzAlign, mt);
    Merge(m_vertAlign, other.m_vertAlign, mt);
    Merge(m_wrap, other.m_wrap, mt);
    Merge(m_interior, other.m_interior, mt);
    Merge(m_textColor, other.m_textColor, mt);
    // Fonts merge part by part.
    if (mt == gxOverride && other.m_font && m_font)
        other.m_font->MergeInto(*m_font);
    else if (mt == gxApplyNew && other.m_font && m_font) {
        // Own parts are laid over the other font and win: weight 700 merged with weight 400 and
        // size 10 gives 700 and 10.
        CGXFont merged = *other.m_font;
        m_font->MergeInto(merged);
        m_font = merged;
    } else
        Merge(m_font, other.m_font, mt);
    for (int i = 0; i < 4; ++i) Merge(m_borders[i], other.m_borders[i], mt);
    Merge(m_baseStyle, other.m_baseStyle, mt);
    Merge(m_itemData, other.m_itemData, mt);
    Merge(m_toolTip, other.m_toolTip, mt);
}

bool CGXStyle::IsEmpty() const
{
    // An attribute set to its default still counts as held, so such a style is not empty.
    return *this == CGXStyle();
}

WORD CGXStylesMap::RegisterStyle(LPCTSTR name, const CGXStyle& style, bool systemStyle)
{
    const WORD existing = GetBaseStyleId(name);
    if (existing) {
        Entry& e = m_styles[existing];
        // Replaced in place, so pointers from LookupStyle stay valid and show the new style.
        e.style = style;
        e.system = systemStyle;
        return existing;
    }
    // Ids start at 1, which leaves 0 to mean no style.
    const WORD id = m_nextId++;
    m_styles[id] = Entry{CString(name ? name : ""), style, systemStyle};
    return id;
}

WORD CGXStylesMap::GetBaseStyleId(LPCTSTR name) const
{
    if (!name) return 0;
    for (const auto& [id, e] : m_styles)
        if (e.name == name) return id;
    return 0;
}

const CGXStyle* CGXStylesMap::LookupStyle(WORD id) const
{
    auto it = m_styles.find(id);
    return it == m_styles.end() ? nullptr : &it->second.style;
}

CString CGXStylesMap::GetStyleName(WORD id) const
{
    auto it = m_styles.find(id);
    return it == m_styles.end() ? CString() : it->second.name;
}
