/*
 * Builds and draws the text beside a plan point, and measures text entities into the same layout
 * structure. LayoutPointAnnotation works in a fixed order: select the items, settle angle, offset
 * and arrangement, compose one line per item, measure, then place, because values can only be
 * aligned once the widest line is known. ComputeAnnotation calls it with the record's own styles
 * and coordinates, while DrawPointAnnotation passes the finished positions to the text displayer
 * and draws nothing when the layout returns false. Coordinates at or above NullValue count as not
 * given.
 */
#include "road/display/AnnotDisplayer.h"

#include "road/display/DisplaySeams.h"
#include "road/display/DisplayUtils.h"
#include "road/display/TextDisplayer.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/SysDat.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace {

// Item n is bit n % 8 of byte n / 8, so item 9 is bit 1 of byte 1. The range test comes first and
// keeps the index inside the five bytes.
bool HasItem(const std::uint8_t items[5], int n) { return n >= 0 && n < 40 && (items[n / 8] >> (n % 8)) & 1; }

double SizeValue(const TDQMSize& s, const TDQMModelConfiguration* config)
{
    // Unit 0 is model units; the others are millimetres on paper at the model's scale.
    if (s.Unit == 0 || !config || config->DisplayScale <= 0)
        return s.Value;
    // At a scale of 500, a size of 3 gives 3 * 500 / 1000 = 1.5 model units.
    return s.Value * config->DisplayScale / 1000.0;
}

std::string Trimmed(const std::string& s)
{
    const auto a = s.find_first_not_of(' ');
    // Text made only of spaces ends here; substr would throw if it were given npos as its start.
    if (a == std::string::npos)
        return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// Characters of a UTF-8 text (continuation bytes not counted).
int Utf8Length(const std::string& s)
{
    int n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}

} // namespace

// Codes 0 to 20 index the table; any other code gets text 1535 instead of reading outside it.
std::string TAnnotDisplayer::PointTypeName(int code)
{
    static const unsigned texts[21] = {23,   3470, 215,  3471, 3764, 3765, 4133, 3767, 4134, 407, 691,
                                       5847, 5848, 6997, 4291, 4292, 3769, 8107, 8263, 8264, 9764};
    return LoadLangString(code >= 0 && code <= 20 ? texts[code] : 1535);
}

double TAnnotDisplayer::Width(const std::string& text, const TTextStyleRec& style, double height) const
{
    if (TextDisplayer)
        return TextDisplayer->TextWidth(text, style.Font, height);
    // Without a text displayer the width is estimated at 0.6 of the height per byte: 10 bytes at
    // height 2 give 12. A multi-byte character therefore counts more than once.
    return static_cast<double>(text.size()) * height * 0.6;
}

bool TAnnotDisplayer::LayoutPointAnnotation(const TPointRecord& point, const TTextStyleRec& style, int symbol,
                                            double, double x, double y, TAnnotLayout& L)
{
    L = TAnnotLayout{};
    // Only items 0 to 9 are taken over from the style, so higher bits affect neither the count nor
    // the lines.
    for (int n = 0; n <= 9; ++n)
        if (HasItem(style.Items, n))
            L.Items[n / 8] = static_cast<std::uint8_t>(L.Items[n / 8] | (1 << (n % 8)));
    for (int n = 0; n <= 32; ++n)
        L.Count += HasItem(L.Items, n);
    if (L.Count == 0)
        return false;

    const TDQMModelConfiguration* config = Configuration();
    const double rotation = DisplaySeams().AnnotationRotation ? DisplaySeams().AnnotationRotation() : 0.0;
    L.Height = SizeValue(style.Height, config);
    // The text style step adds the rotation setting to a non-absolute style's angle, and the
    // direction below is turned by the setting once more: such a style receives it twice.
    L.Angle = style.Angle + (style.AbsoluteAngle ? 0.0 : rotation * 0.01745329252);
    L.Angle += rotation * 3.141592654 / 180;
    L.Sin = std::sin(L.Angle), L.Cos = std::cos(L.Angle);
    L.Decimals = style.Decimals;
    L.Inch = DistanceUnitCode == 6;
    L.AutoOffset = style.AutoOffset != 0;
    L.Arrangement = ArrangementOf(style.Layout);

    // Each plan axis names the coordinate it shows. Without a configuration these are coordinates
    // 0 and 1, and an index of 5 or more falls back to the same pair.
    const int s1 = config ? config->XKind : 0, s2 = config ? config->YKind : 1;
    L.AnchorX = x >= NullValue ? point.Coords[s1 < 5 ? s1 : 0] : x;
    L.AnchorY = y >= NullValue ? point.Coords[s2 < 5 ? s2 : 1] : y;

    // The symbol's size keeps the text clear of it (the dot has none).
    double e = 0;
    if (symbol != 1) {
        TPointStyleRec pointStyle;
        GetPointStyle(point.H.Style, pointStyle);
        e = SizeValue(pointStyle.SymbolSize, config);
    }
    if (L.AutoOffset) {
        // The automatic offset runs along the writing direction, so it turns with the text. Height
        // 2 and symbol size 1 give r = (1 + 1) * 0.5 = 1.
        const double r = (L.Height * 0.5 + e) * 0.5;
        L.OffsetAlong = std::sin(L.Angle) * r, L.OffsetAcross = std::cos(L.Angle) * r;
    } else {
        L.OffsetAlong = SizeValue(style.OffsetEast, config), L.OffsetAcross = SizeValue(style.OffsetNorth, config);
        // A fixed offset is turned by the rotation setting alone, not by the style's own angle.
        // East 2, north 0 at a setting of 90 becomes east 0, north 2.
        if (rotation != 0) {
            const double a = rotation * 3.141592654 / 180, c = std::cos(a), s = std::sin(a);
            const double east = L.OffsetAlong * c - L.OffsetAcross * s, north = L.OffsetAlong * s + L.OffsetAcross * c;
            L.OffsetAlong = east, L.OffsetAcross = north;
        }
    }
    // The loop leaves the highest selected item here, which identifies the item only when Count is
    // 1; both uses below test that as well.
    int single = -1;
    for (int n = 0; n <= 9; ++n)
        if (HasItem(L.Items, n))
            single = n;
    L.SingleNumber = L.Count == 1 && (single == 1 || single == 2 || single == 3 || single == 8 || single == 9);
    // Splitting at the decimal point needs the height as sole item and a symbol no higher than 3.
    // A name together with a height, for example, falls back to separate label and value columns.
    if (L.Arrangement == 3 && !(L.Count == 1 && single == 3 && symbol <= 3))
        L.Arrangement = 2;

    // The null test precedes the inch division, so a missing value shows text 3808 rather than a
    // huge number. In inches, 254 is shown as 10.
    auto number = [&](double v) {
        if (v >= NullValue)
            return LoadLangString(3808);
        std::string t;
        FormatFixed(L.Decimals, t, L.Inch ? v / 25.4 : v);
        return t;
    };
    std::vector<int> order;
    for (int n = 0; n <= 9; ++n)
        if (HasItem(L.Items, n))
            order.push_back(n);
    // Only the sequence changes, {1, 2, 3} becoming {2, 1, 3}; each label stays with its value
    // because the switch below goes by item number.
    if (HasItem(L.Items, 1) && HasItem(L.Items, 2) && GetEastBeforeNorth())
        for (int& n : order)
            n = n == 1 ? 2 : n == 2 ? 1 : n;
    const bool coordinates = HasItem(L.Items, 1) || HasItem(L.Items, 2);
    bool split = false;
    for (int n : order) {
        TAnnotLine line;
        switch (n) {
        case 1: line.Label = LoadLangString(6368), line.Value = number(point.Coords[1]); break;
        case 2: line.Label = LoadLangString(6369), line.Value = number(point.Coords[0]); break;
        case 3:
            // The height is labelled only when it stands with a coordinate and could be mistaken
            // for one.
            if (coordinates)
                line.Label = LoadLangString(6370);
            line.Value = number(point.Coords[2]);
            break;
        case 4:
            // The length is capped at the array size, so a larger stored length cannot read past
            // the name.
            line.Value = Trimmed(std::string(point.Name, std::min<std::size_t>(point.NameLength, sizeof point.Name)));
            break;
        case 6: line.Value = PointTypeName(point.PointClass); break;
        case 7: {
            std::string head = LoadLangString(1322);
            // An empty text has no first character to change. The cast matters because toupper is
            // undefined for negative char values.
            if (!head.empty())
                head[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(head[0])));
            line.Value = head + (point.Spare == 0 ? LoadLangString(3808) : std::to_string(point.Spare));
            break;
        }
        case 8:
            line.Label = LoadLangString(6371);
            line.Value = point.Coords[3] >= NullValue ? LoadLangString(3808) : FormatStation(L.Decimals, point.Coords[3]);
            break;
        case 9: line.Label = LoadLangString(6372), line.Value = number(point.Coords[4]); break;
        default: break;
        }
        // This must come before the arrangement step, which would otherwise join the label into
        // the value.
        if (L.SingleNumber)
            line.Label.clear();
        // With the automatic offset 123.45 becomes "123" and "45", without it "123" and ".45". A
        // number without a point goes whole into the label. A null height is not split and is
        // placed like an ordinary value.
        if (L.Arrangement == 3 && n == 3 && point.Coords[2] < NullValue) {
            const auto dot = line.Value.find('.');
            line.Label = line.Value.substr(0, dot);
            line.Value = dot == std::string::npos ? std::string() : line.Value.substr(dot + (L.AutoOffset ? 1 : 0));
            split = true;
        } else if (L.Arrangement == 1) {
            line.Label += line.Value, line.Value.clear();
        } else if (L.Arrangement == 0) {
            // Joined and set in the value column, so that the lines end in one column.
            line.Value = line.Label + line.Value, line.Label.clear();
        }
        L.Lines.push_back(line);
    }

    // Measuring.
    for (const TAnnotLine& line : L.Lines) {
        double w;
        int length;
        // The extra 1 stands for the decimal point. Lengths here are in bytes, unlike the
        // character count used for text entities.
        if (split)
            w = Width(line.Label, style, L.Height) + Width(line.Value, style, L.Height),
            length = static_cast<int>(line.Label.size() + line.Value.size()) + 1;
        else if (L.Arrangement == 1)
            w = Width(line.Label, style, L.Height), length = static_cast<int>(line.Label.size());
        else if (line.Label.empty())
            w = Width(line.Value, style, L.Height), length = static_cast<int>(line.Value.size());
        else
            w = Width(line.Label + line.Value, style, L.Height),
            length = static_cast<int>(line.Label.size() + line.Value.size());
        L.ColumnWidth = std::max(L.ColumnWidth, w);
        L.LongestText = std::max(L.LongestText, length);
    }

    // Placing: line i of n sits b across the text from the anchor plus the offset.
    const int n = static_cast<int>(L.Lines.size());
    const double xd = config ? config->XDirection : 1, yd = config ? config->YDirection : 1;
    for (int i = 1; i <= n; ++i) {
        TAnnotLine& line = L.Lines[static_cast<std::size_t>(i - 1)];
        // Lines lie one text height apart: for three lines of height 2, b is -3, -1 and 1. A
        // single line uses -2 instead of the -1 the general formula would give.
        const double b = n == 1 ? -L.Height : (2.0 * i - n) * L.Height * 0.5 - L.Height;
        // Angles are bearings (pi/2 writes along the first axis): the text runs along (sin, cos)
        // and lines step across it along (-cos, sin).
        const double sx = L.AnchorX + L.OffsetAlong - b * L.Cos * xd;
        const double sy = L.AnchorY + L.OffsetAcross + b * L.Sin * yd;
        if (split) {
            // The integer part ends at the anchor plus the offset, the decimals start there.
            double ex = L.AnchorX + L.OffsetAlong, ey = L.AnchorY + L.OffsetAcross;
            // The automatic offset then acts on the first axis only; the second returns to the
            // anchor.
            if (L.AutoOffset)
                ey -= L.OffsetAcross;
            const double wi = Width(line.Label, style, L.Height);
            line.LabelX = ex - wi * L.Sin, line.LabelY = ey - wi * L.Cos;
            line.ValueX = ex, line.ValueY = ey;
            continue;
        }
        line.LabelX = sx, line.LabelY = sy;
        // Moves the value along the text so that it ends at the column width: a value 4 wide in a
        // column of 10 starts 6 further on.
        const double shift = L.ColumnWidth - Width(line.Value, style, L.Height);
        line.ValueX = sx + shift * L.Sin, line.ValueY = sy + shift * L.Cos;
    }
    // Lines that all came out empty count as no annotation.
    return n > 0 && L.LongestText > 0;
}

bool TAnnotDisplayer::ComputeAnnotation(int kind, const void* record, TAnnotLayout& layout, bool keepModelUnits)
{
    layout = TAnnotLayout{};
    if (kind == ekLine || kind == ekArc)
        return false;
    if (kind == ekText && record) {
        if (!TextDisplayer)
            return false;
        TTextRecord t;
        // The record is copied by its full size, so the caller must pass a complete one of the
        // matching kind.
        std::memcpy(&t, record, sizeof t);
        const TTextBlock box = TextDisplayer->TextBox(t);
        // The block is measured in model units (metres); shown sizes are in the project's unit.
        const double factor = keepModelUnits ? 1.0 : 1.0 / static_cast<double>(CurrentDistanceFactor());
        // Only width and height are converted and lose their sign; anchor and corners stay as
        // measured. With a factor of 0.3048, a width of 3.048 becomes 10.
        layout.Width = std::fabs(box.Width) * factor;
        layout.Height = std::fabs(box.Height) * factor;
        layout.Angle = box.Angle;
        layout.Sin = std::sin(box.Angle), layout.Cos = std::cos(box.Angle);
        layout.AnchorX = t.Position[0], layout.AnchorY = t.Position[1];
        for (int i = 0; i < 4; ++i)
            layout.CornerA[i] = box.CornerA[i], layout.CornerB[i] = box.CornerB[i];
        for (const std::string& line : TextDisplayer->Lines(t)) {
            ++layout.LineCount;
            layout.LongestText = std::max(layout.LongestText, Utf8Length(line));
        }
        return layout.LineCount > 0 && layout.LongestText > 0;
    }
    // A null record ends here too, even for a point or a text, with the layout still cleared.
    if (kind != ekPoint || !record)
        return true;
    TPointRecord p;
    std::memcpy(&p, record, sizeof p);
    TTextStyleRec style;
    GetTextStyle(p.H.TextStyle, style);
    TPointStyleRec pointStyle;
    GetPointStyle(p.H.Style, pointStyle);
    return LayoutPointAnnotation(p, style, pointStyle.Symbol, 0, NullValue, NullValue, layout);
}

void TAnnotDisplayer::DrawPointAnnotation(const TPointRecord& point, int textStyle, int symbol, double angle,
                                          double x, double y)
{
    if (!TextDisplayer || !FSurface || (Configuration() && Configuration()->SuspendDrawing))
        return;
    TTextStyleRec style;
    GetTextStyle(textStyle, style);
    TAnnotLayout L;
    if (!LayoutPointAnnotation(point, style, symbol, angle, x, y, L))
        return;
    auto draw = [&](const std::string& text, double px, double py) {
        if (text.empty())
            return;
        TTextRecord r;
        // Initialising comes first, since it would overwrite the fields set below.
        TTextDisplayer::InitTextRecord(r);
        r.Position[0] = px, r.Position[1] = py;
        r.Angle = L.Angle;
        r.Font = style.Font;
        r.HeightUnit = 0;
        // This height has already been through SizeValue; applying the display scale again would
        // enlarge it twice.
        r.HeightValue = L.Height;
        // Longer text is cut to the record's buffer, counted in bytes, which also bounds the copy
        // below.
        r.TextLength = static_cast<std::uint8_t>(std::min<std::size_t>(text.size(), sizeof r.Text));
        std::memcpy(r.Text, text.data(), r.TextLength);
        TextDisplayer->DrawText(r);
    };
    // Joined arrangements leave one of the two strings empty, and draw skips it.
    for (const TAnnotLine& line : L.Lines) {
        draw(line.Label, line.LabelX, line.LabelY);
        draw(line.Value, line.ValueX, line.ValueY);
    }
}
