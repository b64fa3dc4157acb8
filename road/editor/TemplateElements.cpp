/*
 * Edits single template element records by byte offset. The bytes after a record's head are shared
 * storage: the kind, and for lines also the method, decides what they mean. The change functions
 * therefore give the new layout its own starting values, and one static table ties page controls
 * to a kind, method, offset and form. The field getters and setters look a control up there,
 * refuse it when the record has another kind or method, and hand fields with a special stored form
 * to their own functions. Set the kind first, then the method, then the values.
 */
#include "road/editor/TemplateElements.h"

#include "road/roaddata/RoadContext.h"
#include "road/roaddata/TemplateLibrary.h"

#include <cmath>
#include <cstring>

namespace {

namespace F = TemplateField;
using M = TemplateLineMethod;

// Close to the largest double but still finite, so both it and its negative can be compared like
// ordinary limits.
constexpr double Unbounded = 1e308;

// Offsets count bytes from the start of the record, not from the end of its head. Nothing checks
// them against the record's size or kind, so the caller must pick one that fits the current
// layout.
std::uint8_t* At(TemplateElementRecord& r, int offset) { return reinterpret_cast<std::uint8_t*>(&r) + offset; }
const std::uint8_t* At(const TemplateElementRecord& r, int offset)
{
    return reinterpret_cast<const std::uint8_t*>(&r) + offset;
}
void Clear(TemplateElementRecord& r, int offset, int size) { std::memset(At(r, offset), 0, static_cast<std::size_t>(size)); }
int MethodOf(const TemplateElementRecord& r) { return *At(r, F::Method); }
bool IsLine(const TemplateElementRecord& r)
{
    return r.kind == TemplateKind::DesignLine || r.kind == TemplateKind::ConstructionLine;
}
// The number of characters (UTF-8 code points) kept at most.
std::string CutCharacters(const std::string& s, std::size_t count)
{
    // Steps over whole characters by their lead byte, so a cut does not split one. With a count of
    // 2, "aéb" stops at byte 3 and gives "aé".
    std::size_t i = 0, n = 0;
    while (i < s.size() && n < count) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        ++n;
    }
    // The last step can pass the end when the string stops in the middle of a character, hence the
    // limit to its size.
    return s.substr(0, std::min(i, s.size()));
}

}  // namespace

TTemplateTextStyle CurrentTemplateTextStyle()
{
    std::uint8_t block[43];
    CurrentTextStyleBlock(block);
    TTemplateTextStyle style;
    std::memcpy(style.look, block, 10);
    // Byte 10 holds the font name's length and the name follows it. The limit of 31 keeps the read
    // inside the block: the last byte used is 11 + 30 = 41 of 0 to 42.
    style.font.assign(reinterpret_cast<const char*>(block + 11), std::min<int>(block[10], 31));
    return style;
}

void TTemplateLastValues::Reset()
{
    line = NewTemplateElement("");
    // The remembered line starts with a second value of 1, where a new element has 0. An element
    // turned into a line before any other line is remembered therefore gets 1.
    SetTemplateDouble(line, F::LineValue2, 1.0);
    point = MakeTemplateElement(TemplateKind::DesignPoint, "");
}

TemplateElementRecord NewTemplateElement(const std::string& name)
{
    TemplateElementRecord r = MakeTemplateElement(TemplateKind::DesignLine, name);
    *At(r, F::Method) = static_cast<std::uint8_t>(M::GradeOffset);
    SetTemplateDouble(r, F::LineValue1, 0);
    SetTemplateDouble(r, F::LineValue2, 0);
    return r;
}

void ChangeTemplateElementKind(TemplateElementRecord& r, int kind, const TTemplateLastValues& last,
                               const TTemplateTextStyle& style)
{
    // Only the kind and the fields set in its case change. Kinds without a case keep their old
    // bytes.
    r.kind = static_cast<std::uint8_t>(kind);
    switch (kind) {
    case TemplateKind::Start:
        // The type byte and the two reals after it, offset and height: 1 + 8 + 8 = 17 bytes.
        Clear(r, F::StartType, 17);
        break;
    case TemplateKind::DesignLine:
    case TemplateKind::ConstructionLine:
        // Copies flags, method and values in one piece, so the values always fit the method that
        // comes with them. By the control table the flags start at 30, and 96 bytes reach 125, the
        // last byte of the longest layout, whose final real is at 118.
        std::memcpy(At(r, F::ApplySuper), At(last.line, F::ApplySuper), 96);
        break;
    case TemplateKind::DesignPoint:
        SetTemplateText(r, F::PointName, TemplateText(last.point, F::PointName));
        break;
    case TemplateKind::Batter:
        *At(r, F::FixedCut) = 1;
        SetTemplateDouble(r, F::CutSlope, 0);
        SetTemplateDouble(r, F::FillSlope, 0);
        SetTemplateText(r, F::BatterCode, "");
        SetTemplateText(r, F::CutFeature, "");
        SetTemplateText(r, F::FillFeature, "");
        break;
    case TemplateKind::Decision:
        // Clears with the field's full room of 90, although a typed test is cut to 20 characters.
        SetTemplateText(r, F::Condition, "", 90);
        break;
    case TemplateKind::GoTo:
    case TemplateKind::Chain:
        // What the old kind left there is no name of this one.
        SetTemplateText(r, F::Target, "");
        break;
    case TemplateKind::Text:
        SetTemplateText(r, F::Text, "", 64);
        *At(r, F::RelativeTo) = 0;
        std::memcpy(At(r, F::TextLook), style.look, 10);
        SetTemplateText(r, F::FontName, style.font, 31);
        *At(r, F::FontStyle) = 0;
        SetTemplateDouble(r, F::TextDx, 0);
        SetTemplateDouble(r, F::TextDy, 0);
        *At(r, F::Placement) = 10;
        // Stored in radians, while the control shows degrees: this value appears as 90, give or
        // take the rounding to nine decimals.
        SetTemplateDouble(r, F::Rotation, TemplateTextRotation);
        r.decimals = 1;
        break;
    default:
        break;
    }
}

// Each method lays its own fields over the same bytes from 33 on. Every field of the new method
// has to be set here, or bytes of the old one would be read as its values: the real at 33 of a
// GradeOffset line is where a JoinLine line keeps a name. A method that is not listed gets only
// the method byte and the flags. These offsets must agree with those in TemplateFieldControls.
void ChangeTemplateLineMethod(TemplateElementRecord& r, int method, const TemplateElementRecord& lastLine)
{
    *At(r, F::Method) = static_cast<std::uint8_t>(method);
    *At(r, F::ApplySuper) = *At(lastLine, F::ApplySuper);
    *At(r, F::ApplyWidening) = *At(lastLine, F::ApplyWidening);
    const auto real = [&r](int offset, double v) { SetTemplateDouble(r, offset, v); };
    const auto text = [&r](int offset, int room = 20) { SetTemplateText(r, offset, "", room); };
    switch (static_cast<M>(method)) {
    case M::GradeOffset:
    case M::DeltaOffset:
    case M::FixedOffset:
        real(33, 0);
        real(41, 0);
        break;
    case M::TargetDesign:
    case M::JoinLine:
        text(33);
        break;
    case M::ExtendAlign:
        real(33, 0);
        real(41, 1.0);
        // A text of 20 characters takes 21 bytes, so this one fills 49 to 69 and the next begins
        // at 70.
        text(49);
        text(70);
        break;
    case M::DesignSurfInt:
        text(33);
        real(54, 0);
        break;
    case M::NatSurfInt:
        // With a room of 34 the name takes 35 bytes, 33 to 67, which puts the first real at 68.
        text(33, 34);
        real(68, 0);
        real(76, 1.0);
        break;
    case M::TemplateInt:
        *At(r, 33) = 1;
        // The byte at 33 was just set to 1, so the line starts as wild, with the maximum cross
        // fall at 34 and the minimum at 42, both 0.
        real(34, 0);
        real(42, 0);
        break;
    case M::TraceNatSurf:
        text(33, 34);
        real(68, 0);
        real(76, 0);
        break;
    case M::TraceAlign:
        text(33, 34);
        real(68, 0);
        text(76);
        text(97);
        real(118, 1.0);
        break;
    case M::ExtendPrev:
        real(33, 0);
        real(41, 0);
        real(49, 0);
        break;
    case M::ExtPrevAlign:
        text(33);
        text(54);
        real(75, 0);
        real(83, 0);
        real(91, 1.0);
        break;
    case M::TraceDesign:
        text(33);
        text(54);
        break;
    case M::ExtendVert:
        real(33, 0);
        real(41, 1.0);
        text(49);
        break;
    }
}

void SetTemplateStartType(TemplateElementRecord& r, int type)
{
    *At(r, F::StartType) = static_cast<std::uint8_t>(type);
    // The offset at 52 and the height at 60 lie over the name of the start's design point.
    // Clearing them keeps the letters of a former name from being read as numbers. Other types
    // leave these bytes as they are.
    if (type == 1) Clear(r, F::StartPoint, 16);
}

void SetTemplateApplySuper(TemplateElementRecord& r, bool on)
{
    *At(r, F::ApplySuper) = on ? 1 : 0;
    // Keeps the rule that widening is never on without superelevation. Turning superelevation on
    // again does not bring the widening back.
    if (!on) *At(r, F::ApplyWidening) = 0;
}

// Reads the superelevation flag from the record, so when both are to be set, superelevation must
// come first; otherwise the widening is stored as 0.
void SetTemplateApplyWidening(TemplateElementRecord& r, bool on)
{
    *At(r, F::ApplyWidening) = on && *At(r, F::ApplySuper) ? 1 : 0;
}

// The stored slope has the opposite sign of the shown one: a stored -0.5 is shown as 0.5. Both
// directions go through this pair, so code that reads the field directly must turn the sign
// itself.
double TemplateBatterFillShown(const TemplateElementRecord& r) { return -TemplateDouble(r, F::FillSlope); }
void SetTemplateBatterFillShown(TemplateElementRecord& r, double shown) { SetTemplateDouble(r, F::FillSlope, -shown); }

void SetTemplateDecisionTest(TemplateElementRecord& r, const std::string& typed)
{
    // The cut to 20 counts characters, while 90 is the room of the stored field.
    SetTemplateText(r, F::Condition, CutCharacters(typed, 20), 90);
}

// The maximum and the fixed cross fall share the real at 34, and the flag at 33 tells which one it
// is. The minimum at 42 is left alone, so it survives a switch between the two.
void SetTemplateIntersection(TemplateElementRecord& r, bool wild, double crossFall)
{
    *At(r, 33) = wild ? 1 : 0;
    SetTemplateDouble(r, 34, crossFall);
}

double TemplateTextRotationDegrees(const TemplateElementRecord& r)
{
    double d = std::fmod(TemplateDouble(r, F::Rotation) * 180.0 / 3.14159265358979323846, 360.0);
    // fmod keeps the sign of its first argument, so a stored -90 degrees comes out as -90 and is
    // turned into 270 here. A value of 450 has already become 90.
    if (d < 0) d += 360.0;
    return d;
}

void SetTemplateTextRotationDegrees(TemplateElementRecord& r, double degrees)
{
    // Brings the angle into one turn before it is stored: -90 is kept as 270 degrees, about 4.712
    // radians.
    double d = std::fmod(degrees, 360.0);
    if (d < 0) d += 360.0;
    SetTemplateDouble(r, F::Rotation, d * 3.14159265358979323846 / 180.0);
}

// The result tells the caller whether to show the message about replaced commas. Commas are
// replaced before the cut, so one beyond the 16th character also gives true although it is no
// longer in the code.
bool CleanTemplateCode(std::string& code)
{
    bool replaced = false;
    for (char& c : code)
        if (c == ',') {
            c = '.';
            replaced = true;
        }
    code = CutCharacters(code, 16);
    return replaced;
}

// Counts the characters a user may type, which can be fewer than the field holds: 20 for a
// decision whose field has room for 90. For lines the answer depends on the current method, so ask
// again after a method change.
int TemplateTextRoom(const TemplateElementRecord& r, int offset)
{
    switch (r.kind) {
    case TemplateKind::Text:
        return offset == F::Text ? 64 : offset == F::FontName ? 31 : 20;
    case TemplateKind::Decision:
        return 20;
    case TemplateKind::DesignPoint:
        return 16;
    case TemplateKind::Batter:
        return offset == F::BatterCode ? 16 : 20;
    case TemplateKind::DesignLine:
    case TemplateKind::ConstructionLine: {
        const int m = MethodOf(r);
        // The offset alone is not enough, because the other methods that keep a text at 33 have
        // room for only 20 characters there.
        if (offset == 33 && (m == static_cast<int>(M::NatSurfInt) || m == static_cast<int>(M::TraceNatSurf) ||
                             m == static_cast<int>(M::TraceAlign)))
            return 34;
        return 20;
    }
    default:
        return 20;
    }
}

void ApplyZeroWidthRule(TemplateElementRecord& r)
{
    if (!IsLine(r)) return;
    const int m = MethodOf(r);
    // The offset is at 41 for GradeOffset but at 33 for DeltaOffset, where 41 holds the height.
    // The comparison is exact: an offset of 0.001 keeps its flags.
    const bool zero = (m == static_cast<int>(M::GradeOffset) && TemplateDouble(r, 41) == 0.0) ||
                      (m == static_cast<int>(M::DeltaOffset) && TemplateDouble(r, 33) == 0.0);
    if (zero) {
        *At(r, F::ApplySuper) = 0;
        *At(r, F::ApplyWidening) = 0;
    }
}

bool TemplateElementIsTerminal(const TemplateElementRecord& r)
{
    // These three kinds end the chain whatever their fields hold; a line does so only by its
    // method.
    if (r.kind == TemplateKind::Batter || r.kind == TemplateKind::GoTo || r.kind == TemplateKind::Chain) return true;
    return IsLine(r) && MethodOf(r) == static_cast<int>(M::TemplateInt);
}

// The byte at 33 is the wild flag, so 0 means a fixed cross fall. Such a line is terminal and
// still takes a point, so a caller that rejects elements after a terminal one has to ask this as
// well.
bool TemplateElementTakesPointAfter(const TemplateElementRecord& r)
{
    return IsLine(r) && MethodOf(r) == static_cast<int>(M::TemplateInt) && *At(r, 33) == 0;
}

// The table is built on the first call and never changes, so references and pointers into it stay
// valid. Control names are the search key and must be unique. Several rows may edit the same
// bytes: MaxGrade and FixGrade both use 34, and the two radio buttons of a text both use 95.
const std::vector<TTemplateFieldControl>& TemplateFieldControls()
{
    using Fm = TTemplateFieldForm;
    using E = TTemplateEdit;
    constexpr double U = Unbounded;
    // Slightly below zero, so that an offset or slope of 0 stays in range even with a small
    // rounding error.
    constexpr double Low = -0.0001;
    // Any negative method makes ControlFor skip the method test, so the row fits every element of
    // its kind.
    constexpr int Any = -1;
    // Construction lines have no rows of their own; ControlFor treats them as design lines.
    constexpr int S = TemplateKind::Start, L = TemplateKind::DesignLine, P = TemplateKind::DesignPoint,
                  B = TemplateKind::Batter, D = TemplateKind::Decision, G = TemplateKind::GoTo,
                  C = TemplateKind::Chain, T = TemplateKind::Text;
    static const std::vector<TTemplateFieldControl> controls = {
        // start of a surface
        {"StartType", S, Any, 51, Fm::Byte, 0, E::Radio, 0, 0, 1, false},
        {"StartOffset", S, Any, 52, Fm::Real, 0, E::Offset, 401, Low, U, true},
        {"StartDesignPoint", S, Any, 52, Fm::Text, 20, E::List, 0, 0, 0, false},
        {"StartHeight", S, Any, 60, Fm::Real, 0, E::Height, 401, -U, U, true},
        // lines: the flags of every method's page, then the method
        {"GOApplySuper", L, 0, 30, Fm::Flag, 0, E::None, 0, 0, 1, false},
        {"DOApplySuper", L, 1, 30, Fm::Flag, 0, E::None, 0, 0, 1, false},
        {"EAApplySuper", L, 5, 30, Fm::Flag, 0, E::None, 0, 0, 1, false},
        {"DSIApplySuper", L, 6, 30, Fm::Flag, 0, E::None, 0, 0, 1, false},
        {"EVApplySuper", L, 14, 30, Fm::Flag, 0, E::None, 0, 0, 1, false},
        {"GOWiden", L, 0, 31, Fm::Flag, 0, E::None, 0, 0, 1, false},
        {"DOWiden", L, 1, 31, Fm::Flag, 0, E::None, 0, 0, 1, false},
        {"EAWiden", L, 5, 31, Fm::Flag, 0, E::None, 0, 0, 1, false},
        {"DSIWiden", L, 6, 31, Fm::Flag, 0, E::None, 0, 0, 1, false},
        {"EVWiden", L, 14, 31, Fm::Flag, 0, E::None, 0, 0, 1, false},
        {"LineType", L, Any, 32, Fm::Byte, 0, E::List, 0, 0, 14, false},
        {"GOGrade", L, 0, 33, Fm::Real, 0, E::Gradient, 501, -U, U, true},
        {"GOOffset", L, 0, 41, Fm::Real, 0, E::Offset, 502, Low, 99999999, true},
        {"DOOffset", L, 1, 33, Fm::Real, 0, E::Offset, 701, Low, 99999999, true},
        {"DOHeight", L, 1, 41, Fm::Real, 0, E::Fixed, 0, -U, U, false},
        {"FOOFFSET", L, 2, 33, Fm::Real, 0, E::Offset, 801, Low, U, true},
        {"FOHEIGHT", L, 2, 41, Fm::Real, 0, E::Fixed, 0, -U, U, false},
        {"TargetDesignPoint", L, 3, 33, Fm::Text, 20, E::List, 0, 0, 0, false},
        {"JoinLineElem", L, 4, 33, Fm::Text, 20, E::ElementName, 901, 0, 0, true},
        {"EAGrade", L, 5, 33, Fm::Real, 0, E::Gradient, 1001, -U, U, true},
        {"EAOffset", L, 5, 41, Fm::Real, 0, E::Offset, 1002, -U, U, true},
        {"EAAlignLeft", L, 5, 49, Fm::Text, 20, E::Text, 0, 0, 0, false},
        {"EAAlignRight", L, 5, 70, Fm::Text, 20, E::Text, 0, 0, 0, false},
        {"DesignSurfBox", L, 6, 33, Fm::Text, 20, E::List, 0, 0, 0, false},
        {"DSIGrade", L, 6, 54, Fm::Real, 0, E::Gradient, 1101, -U, U, true},
        {"NSINatSurf", L, 7, 33, Fm::Text, 34, E::Text, 0, 0, 0, false},
        {"NSIGrade", L, 7, 68, Fm::Real, 0, E::Gradient, 1201, -U, U, true},
        {"NSIOffset", L, 7, 76, Fm::Real, 0, E::Offset, 1202, -U, U, true},
        {"WildGrade", L, 8, 33, Fm::Flag, 0, E::Radio, 0, 0, 1, false},
        {"MaxGrade", L, 8, 34, Fm::Real, 0, E::Gradient, 1302, -U, U, true},
        {"FixGrade", L, 8, 34, Fm::Real, 0, E::Gradient, 1303, -U, U, true},
        {"MinGrade", L, 8, 42, Fm::Real, 0, E::Gradient, 1301, -U, U, true},
        {"TNSNatSurf", L, 9, 33, Fm::Text, 34, E::Text, 0, 0, 0, false},
        {"TNSOffset", L, 9, 68, Fm::Real, 0, E::Offset, 1402, -U, U, true},
        {"TNSGrade", L, 9, 76, Fm::Real, 0, E::Gradient, 1401, -U, U, true},
        {"TANatSurf", L, 10, 33, Fm::Text, 34, E::Text, 0, 0, 0, false},
        {"TAGrade", L, 10, 68, Fm::Real, 0, E::Gradient, 601, -U, U, true},
        {"TAAlignLeft", L, 10, 76, Fm::Text, 20, E::Text, 0, 0, 0, false},
        {"TAAlignRight", L, 10, 97, Fm::Text, 20, E::Text, 0, 0, 0, false},
        {"TAOffset", L, 10, 118, Fm::Real, 0, E::Offset, 602, -U, U, true},
        {"EPPerGrade", L, 11, 33, Fm::Real, 0, E::Gradient, 1501, -U, U, true},
        {"EPOffset", L, 11, 41, Fm::Real, 0, E::Offset, 1503, -U, U, true},
        {"EPGrade", L, 11, 49, Fm::Real, 0, E::Gradient, 1502, -U, U, true},
        {"EPAAlignLeft", L, 12, 33, Fm::Text, 20, E::Text, 0, 0, 0, false},
        {"EPAAlignRight", L, 12, 54, Fm::Text, 20, E::Text, 0, 0, 0, false},
        {"EPAPerChange", L, 12, 75, Fm::Real, 0, E::Gradient, 1601, -U, U, true},
        {"EPAGrade", L, 12, 83, Fm::Real, 0, E::Gradient, 1602, -U, U, true},
        {"EPAOffset", L, 12, 91, Fm::Real, 0, E::Offset, 1603, -U, U, false},
        {"TDPNatSurf", L, 13, 33, Fm::Text, 20, E::Text, 0, 0, 0, false},
        {"TDPDesignPoint", L, 13, 54, Fm::Text, 20, E::List, 0, 0, 0, false},
        {"EVGrade", L, 14, 33, Fm::Real, 0, E::Gradient, 1701, -U, U, true},
        {"EVOffset", L, 14, 41, Fm::Real, 0, E::Offset, 1702, -U, U, true},
        {"EVAlign", L, 14, 49, Fm::Text, 20, E::Text, 0, 0, 0, false},
        // design point
        {"DPDesignPoint", P, Any, 30, Fm::Text, 16, E::List, 0, 0, 0, false},
        // batter
        {"FixedMaterial", B, Any, 30, Fm::Flag, 0, E::Radio, 0, 0, 1, false},
        {"CutGrade", B, Any, 31, Fm::Real, 0, E::Gradient, 101, Low, 10000, true},
        {"FillGrade", B, Any, 39, Fm::Real, 0, E::Gradient, 102, Low, 10000, true},
        {"BatterStart", B, Any, 47, Fm::Text, 16, E::Code, 0, 0, 0, false},
        {"BatterCut", B, Any, 68, Fm::Text, 20, E::List, 0, 0, 0, false},
        {"BatterFill", B, Any, 89, Fm::Text, 20, E::List, 0, 0, 0, false},
        {"BatterDitchWidth", B, Any, 110, Fm::Real, 0, E::Offset, 0, Low, 1000, false},
        // decision, goto, chain
        {"TestValue", D, Any, 30, Fm::Text, 90, E::Text, 0, 0, 0, false},
        {"GoToElement", G, Any, 30, Fm::Text, 20, E::ElementName, 201, 0, 0, true},
        {"ChainTemplate", C, Any, 30, Fm::Text, 20, E::List, 0, 0, 0, false},
        // text
        {"TextValue", T, Any, 30, Fm::Text, 64, E::Text, 301, 0, 0, true},
        {"CurrentPoint", T, Any, 95, Fm::Byte, 0, E::Radio, 0, 0, 1, false},
        {"PreviousLine", T, Any, 95, Fm::Byte, 0, E::Radio, 0, 0, 1, false},
        {"Rotation", T, Any, 156, Fm::Real, 0, E::Angle, 0, -U, U, false},
        {"AnnotDps", T, Any, 164, Fm::Int16, 0, E::Text, 0, 0, 0, false},
    };
    return controls;
}

// Compares names exactly, including case, as in "FOOFFSET" beside "DOOffset". Gives null for an
// unknown name.
const TTemplateFieldControl* FindTemplateFieldControl(const std::string& control)
{
    for (const TTemplateFieldControl& c : TemplateFieldControls())
        if (control == c.control) return &c;
    return nullptr;
}

int TemplateFieldSize(const TTemplateFieldControl& c)
{
    switch (c.form) {
    case TTemplateFieldForm::Real:
        return 8;
    case TTemplateFieldForm::Text:
        // Typed names cut shorter still have the record's full field.
        return c.room == 16 ? 21 : c.room + 1;
    case TTemplateFieldForm::Int16:
        return 2;
    default:
        return 1;
    }
}

namespace {

// The gate in front of every field read and write. Since layouts overlap, using a control of
// another kind or method would touch bytes that mean something else there, so it gives null
// instead.
const TTemplateFieldControl* ControlFor(const TemplateElementRecord& r, const std::string& control)
{
    const TTemplateFieldControl* c = FindTemplateFieldControl(control);
    if (!c) return nullptr;
    const int kind = r.kind == TemplateKind::ConstructionLine ? TemplateKind::DesignLine : r.kind;
    if (c->kind != kind) return nullptr;
    // GOOffset, for instance, is refused on a DeltaOffset line, where its bytes at 41 hold the
    // height.
    if (c->method >= 0 && c->method != MethodOf(r)) return nullptr;
    return c;
}

}  // namespace

// The control's minimum and maximum are not applied here; the caller has to check the range first.
// Text controls are refused and belong to SetTemplateFieldText.
bool SetTemplateFieldValue(TemplateElementRecord& r, const std::string& control, double value)
{
    const TTemplateFieldControl* c = ControlFor(r, control);
    if (!c) return false;
    const std::string name = c->control;
    const bool on = value != 0;
    switch (c->form) {
    case TTemplateFieldForm::Real:
        // These two reals are shown differently from how they are stored, so they go through their
        // own setters; the rest are written unchanged.
        if (name == "FillGrade")
            SetTemplateBatterFillShown(r, value);
        else if (name == "Rotation")
            SetTemplateTextRotationDegrees(r, value);
        else
            SetTemplateDouble(r, c->offset, value);
        return true;
    case TTemplateFieldForm::Int16:
        // The decimals are a member of the record, so the offset in the table is not used for
        // them. A fraction is dropped.
        r.decimals = static_cast<std::int16_t>(value);
        return true;
    case TTemplateFieldForm::Flag:
    case TTemplateFieldForm::Byte:
        // The flags are recognised by a part of their name, which covers the controls of all
        // methods at once. A radio button that is switched off writes nothing, so the order in
        // which the two buttons of a pair are written does not matter. LineType stores just its
        // byte; the new method's starting values come from ChangeTemplateLineMethod.
        if (name.find("ApplySuper") != std::string::npos)
            SetTemplateApplySuper(r, on);
        else if (name.find("Widen") != std::string::npos)
            SetTemplateApplyWidening(r, on);
        else if (name == "StartType")
            SetTemplateStartType(r, static_cast<int>(value));
        else if (name == "CurrentPoint" || name == "PreviousLine") {
            // Radio buttons: the one chosen tells where the text stands.
            if (on) *At(r, c->offset) = name == "PreviousLine" ? 1 : 0;
        } else
            *At(r, c->offset) = static_cast<std::uint8_t>(value);
        return true;
    case TTemplateFieldForm::Text:
        return false;
    }
    return false;
}

bool SetTemplateFieldText(TemplateElementRecord& r, const std::string& control, const std::string& text)
{
    const TTemplateFieldControl* c = ControlFor(r, control);
    if (!c || c->form != TTemplateFieldForm::Text) return false;
    const std::string name = c->control;
    // Handled apart because its row has a room of 90, which would let more than the first 20
    // characters through.
    if (name == "TestValue") {
        SetTemplateDecisionTest(r, text);
        return true;
    }
    std::string value = text;
    if (c->edit == TTemplateEdit::Code) CleanTemplateCode(value);
    // Two limits apply: the typed text is cut to the control's room, while the write gets the room
    // of the stored field. For DPDesignPoint these are 16 and 20.
    const int room = TemplateFieldSize(*c) - 1;
    SetTemplateText(r, c->offset, CutCharacters(value, static_cast<std::size_t>(c->room)), room);
    return true;
}

// Gives 0 for a control that does not fit the element, which looks the same as a stored 0. Callers
// that must tell them apart have to check kind and method themselves.
double TemplateFieldValue(const TemplateElementRecord& r, const std::string& control)
{
    const TTemplateFieldControl* c = ControlFor(r, control);
    if (!c) return 0;
    const std::string name = c->control;
    switch (c->form) {
    case TTemplateFieldForm::Real:
        if (name == "FillGrade") return TemplateBatterFillShown(r);
        if (name == "Rotation") return TemplateTextRotationDegrees(r);
        return TemplateDouble(r, c->offset);
    case TTemplateFieldForm::Int16:
        return r.decimals;
    case TTemplateFieldForm::Flag:
    case TTemplateFieldForm::Byte:
        // The two buttons read one byte, 0 for the current point and 1 for the previous line. With
        // another value neither shows as chosen.
        if (name == "CurrentPoint") return *At(r, c->offset) == 0 ? 1 : 0;
        if (name == "PreviousLine") return *At(r, c->offset) == 1 ? 1 : 0;
        return *At(r, c->offset);
    case TTemplateFieldForm::Text:
        return 0;
    }
    return 0;
}

// An empty result can mean an empty field as well as a control that is unknown, holds no text or
// belongs to another kind or method.
std::string TemplateFieldText(const TemplateElementRecord& r, const std::string& control)
{
    const TTemplateFieldControl* c = ControlFor(r, control);
    if (!c || c->form != TTemplateFieldForm::Text) return std::string();
    // Reads with the room of the stored field, not the typing limit, so a name longer than 16
    // characters in a DPDesignPoint field is not cut to 16 here.
    return TemplateText(r, c->offset, TemplateFieldSize(*c) - 1);
}
