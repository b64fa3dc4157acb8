/*
 * Turns the entity picked or under the cursor into name and value rows for a property grid.
 * ShowEntityProperties reads the entity's record from the model's store, chooses the rows by kind
 * and sends them through ShowProperty to the AddRow callback of the one shared TPropertyDisplay;
 * ShowEnd and ShowPointRows add the points that a line, arc or curve refers to by id. Labels come
 * from numbered language texts, and values pass through formatters that follow the current units.
 * The shared record also remembers the last kind and id listed, so a repeated call for the same
 * entity leaves the rows as they are.
 */
#include "road/display/PropertyDisplay.h"

#include "road/display/DQM.h"
#include "road/display/DQMPlugins.h"
#include "road/display/DQMStandIns.h"
#include "road/display/EntityManager.h"
#include "road/display/HatchingDisplayer.h"
#include "road/display/LayerManager.h"
#include "road/display/PlaneGeometry.h"
#include "road/display/PointNames.h"
#include "road/display/Selection.h"
#include "road/display/SlopeLotManager.h"
#include "road/display/StyleTables.h"
#include "road/display/TextDisplayer.h"
#include "road/display/mapctrls.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/SysDat.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int MaxTextLines = 6;

std::string PropertyText(unsigned number) { return LoadLangString(number); }

std::string UpFirst(std::string s)
{
    if (!s.empty())
        s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    return s;
}

// Unit codes 0 and 7 both count as feet; the mask keeps the low seven bits before the code is
// compared.
bool FeetDistanceUnits()
{
    const int u = GetDistanceUnits() & 0x7F;
    return u == 0 || u == 7;
}

std::string PropertyDecimals(double v, int places) { return FloatToStrFixed(places, v); }

// Only a plan model (axis kinds 0 and 1) follows the user's choice of east or north first; other
// models list x before y. The labels move with their values.
void ShowPosition(TDQM& model, double x, double y)
{
    const int xk = model.Configuration()->XKind, yk = model.Configuration()->YKind;
    const bool swap = xk == 0 && yk == 1 && !GetEastBeforeNorth();
    if (swap) {
        ShowProperty(AxisLabel(yk), FormatValueOrNull(y));
        ShowProperty(AxisLabel(xk), FormatValueOrNull(x));
    } else {
        ShowProperty(AxisLabel(xk), FormatValueOrNull(x));
        ShowProperty(AxisLabel(yk), FormatValueOrNull(y));
    }
}

// Uses the point's own Coords 0 and 1 whatever axes the model draws, so a point in a model with
// other axes still gets its east and north.
void ShowEastNorth(const TPointRecord& p)
{
    if (GetEastBeforeNorth()) {
        ShowProperty(AxisLabel(0), FormatValueOrNull(p.Coords[0]));
        ShowProperty(AxisLabel(1), FormatValueOrNull(p.Coords[1]));
    } else {
        ShowProperty(AxisLabel(1), FormatValueOrNull(p.Coords[1]));
        ShowProperty(AxisLabel(0), FormatValueOrNull(p.Coords[0]));
    }
}

std::string StationOrNull(double v) { return v == NullValue ? PropertyText(3808) : FormatStationDefault(v); }

std::string PointTitle(TDQM& model, const TPointRecord& p)
{
    const std::string name = p.Id > 0 && model.FPointNameManager ? model.FPointNameManager->PointName(p.Id) : "";
    return name.empty() ? std::to_string(p.Id) : name;
}

// Points are referred to by id, which may be 0 or belong to no existing entity; then p is left as
// it was and the caller must not use it.
bool ReadListedPoint(TDQM& model, std::int32_t id, TPointRecord& p)
{
    if (id == 0 || model.FEntityManager->EntityExists(id) == 0)
        return false;
    model.FEntityManager->GetPointRecord(id, p);
    return true;
}

void ShowEnd(TDQM& model, unsigned nameText, std::int32_t id, int mode)
{
    TPointRecord p;
    if (!ReadListedPoint(model, id, p))
        return;
    ShowProperty(PropertyText(nameText), PointTitle(model, p), true);
    ShowPointRows(model, p, mode);
}

void ShowLayers(TDQM& model, const TEntityHeader& h)
{
    const int set = std::abs(h.Layer);
    TLayerManager& layers = *model.FLayerManager;
    if (!layers.LayerSetExists(set))
        return;
    bool first = true;
    // A name with a tab shows only the part after the first tab. The label stands on the first row
    // alone, so the set reads as one property.
    for (std::int16_t layer : layers.SetMembers(set)) {
        std::string name = layers.LayerName(layer);
        const std::size_t tab = name.find('\t');
        if (tab != std::string::npos)
            name = name.substr(tab + 1);
        ShowProperty(first ? PropertyText(1373) : std::string(), name);
        first = false;
    }
}

} // namespace

TPropertyDisplay& PropertyDisplay()
{
    static TPropertyDisplay display;
    return display;
}

void ResetPropertyDisplay() { PropertyDisplay() = TPropertyDisplay(); }

// Rows end up here from the whole display; without an AddRow callback they are dropped silently.
void ShowProperty(const std::string& name, const std::string& value, bool marked)
{
    if (PropertyDisplay().AddRow)
        PropertyDisplay().AddRow(name, value, marked);
}

void ShowPropertyName(const std::string& name, bool marked) { ShowProperty(name, std::string(), marked); }

std::string AxisLabel(int kind)
{
    static const unsigned texts[] = {1079, 1275, 1685, 973, 1296, 1566, 720, 2323, 2324};
    if (kind < 0 || kind > 8)
        return std::string();
    const unsigned n = kind == 2 && PropertyDisplay().ElevationLabel ? 1173 : texts[kind];
    return UpFirst(PropertyText(n));
}

// The test is exact because NullValue is a marker, not a measured number, and must not be
// formatted as a distance.
std::string FormatValueOrNull(double value)
{
    return value == NullValue ? PropertyText(3808) : FormatDistanceWithUnit(value);
}

std::string SizeKindLabel(int kind)
{
    switch (kind) {
    case 1: return PropertyText(2062);
    case 2: return PropertyText(1783);
    case 3: return PropertyText(567);
    default: return std::string();
    }
}

std::string SizeUnitSuffix(int kind)
{
    const int u = GetDistanceUnits() & 0x7F;
    if (u == 1)
        return kind == 0 ? "m" : kind == 1 || kind == 2 ? "mm" : "";
    if (FeetDistanceUnits())
        return kind == 0 ? "ft" : kind == 1 || kind == 2 ? "in" : "";
    return std::string();
}

std::string SizeText(int kind, double value)
{
    double shown = value;
    // Kind 0 is divided by the current distance factor. Other kinds are held in millimetres: shown
    // as they are under unit code 1, else turned into metres, feet and then inches. With a foot
    // factor of 0.3048, 25.4 gives 0.0254 / 0.3048 * 12 = 1.00.
    if (kind == 0)
        shown = value / static_cast<double>(CurrentDistanceFactor());
    else if ((GetDistanceUnits() & 0x7F) != 1)
        shown = value / 1000 / static_cast<double>(GetFootFactor()) * 12;
    return SizeKindLabel(kind + 1) + " " + PropertyDecimals(shown, 2) + " " + SizeUnitSuffix(kind);
}

std::string GradeText(double grade)
{
    if (GetGradeFormat() == 1) {
        // A grade this close to level has no useful ratio, and 0 would be divided by.
        if (std::fabs(grade) < 0.0000001)
            return "0";
        const std::string r = PropertyDecimals(1 / std::fabs(grade), 2);
        const bool falling = grade < 0;
        // A grade of -0.04 has the ratio 25.00 and reads 25.00:-1 in style 1, -1:25.00 otherwise;
        // in percent it is -4.00%.
        return GetGradeRatioStyle() == 1 ? r + (falling ? ":-1" : ":1") : (falling ? "-1:" : "1:") + r;
    }
    return PropertyDecimals(grade * 100, 2) + "%";
}

// Mode 0 lists a point for itself, other modes a point that belongs to another entity. Only mode 0
// adds the road and name rows; in a model whose x axis is kind 3 or 4, the other modes put those
// two coordinates before east and north.
void ShowPointRows(TDQM& model, const TPointRecord& p, int mode)
{
    const int xk = model.Configuration()->XKind, yk = model.Configuration()->YKind;
    if (mode == 0 && xk == 3 && yk == 2)
        ShowProperty(AxisLabel(3), StationOrNull(p.Coords[3]));
    else if (mode == 0 && xk == 4 && yk == 2)
        ShowProperty(AxisLabel(4), FormatValueOrNull(p.Coords[4]));
    if (mode == 0 || (xk != 3 && xk != 4)) {
        ShowEastNorth(p);
        // A non-zero Spare is looked up as the number of a road; when no name can be had, the
        // number itself is shown.
        if (mode == 0 && p.Spare != 0) {
            std::string road = VesqorSeams().RoadInfoName ? VesqorSeams().RoadInfoName(p.Spare) : std::string();
            ShowProperty(PropertyText(2944), road.empty() ? std::to_string(p.Spare) : road);
            ShowProperty(AxisLabel(3), StationOrNull(p.Coords[3]));
            ShowProperty(AxisLabel(4), FormatValueOrNull(p.Coords[4]));
        }
    } else {
        ShowProperty(AxisLabel(3), StationOrNull(p.Coords[3]));
        if (p.Coords[4] != NullValue)
            ShowProperty(AxisLabel(4), FormatValueOrNull(p.Coords[4]));
        ShowEastNorth(p);
    }
    ShowProperty(AxisLabel(2), FormatValueOrNull(p.Coords[2]));
    if (mode == 0)
        ShowProperty(PropertyText(2101), PointName(p));
}

void ShowEntityProperties(TDQM& model, int kind, std::int32_t id)
{
    TPropertyDisplay& display = PropertyDisplay();
    display.Model = &model;
    if (!display.AddRow)
        return;
    if (kind == ekNone) {
        // Nothing picked: the grid is left empty, and the next entity is listed whatever it is.
        if (display.ClearRows)
            display.ClearRows();
        display.LastKind = -1;
        display.LastId = 0;
        return;
    }
    TSelectionState& state = SelectionState();
    // A kind under the cursor takes precedence over the one passed in, and it is settled before
    // the comparison below because LastKind holds the kind shown.
    const int shownKind = state.KindUnderCursor == ekNone ? kind : state.KindUnderCursor;
    // The entity listed last is not listed again (a second press on it keeps its rows).
    if (shownKind == display.LastKind && id == display.LastId)
        return;
    if (display.ClearRows)
        display.ClearRows();
    display.LastKind = shownKind;
    display.LastId = id;

    TEntityManager& store = *model.FEntityManager;
    const int xk = model.Configuration()->XKind, yk = model.Configuration()->YKind;
    const bool plan = xk == 0 && yk == 1;
    TEntityBuffer rec;
    // Kinds up to 18 are read from the entity store into one buffer, which a case views as its own
    // record type; for a higher kind nothing is read, so rec must not be used.
    const bool entity = shownKind <= 18;
    if (entity)
        store.GetEntity(shownKind, id, rec.Bytes);
    auto header = [&](unsigned kindText) { ShowProperty(PropertyText(20290), PropertyText(kindText)); };
    switch (shownKind) {
    case ekPoint: {
        const auto& p = rec.As<TPointRecord>();
        header(20284);
        const std::string name = p.Id > 0 && model.FPointNameManager ? model.FPointNameManager->PointName(p.Id) : "";
        if (!name.empty())
            ShowProperty(PropertyText(20533), name);
        ShowPointRows(model, p, 0);
        break;
    }
    case ekLine: {
        const auto& l = rec.As<TLineRecord>();
        header(20287);
        TPointRecord a, b;
        // The measurements need both ends; with one missing, the other is still listed by the
        // ShowEnd calls below.
        if (ReadListedPoint(model, l.Point1, a) && ReadListedPoint(model, l.Point2, b)) {
            double distance = 0;
            if (plan) {
                double bearing = 0;
                DistanceAndBearing(a.Coords[0], a.Coords[1], b.Coords[0], b.Coords[1], distance, bearing);
                ShowProperty(PropertyText(3684), FormatAzimuth(bearing));
            } else {
                // Outside a plan model the length runs along the x axis alone; heights enter only
                // through the slope length and the grade.
                distance = std::fabs(b.Coords[xk] - a.Coords[xk]);
            }
            ShowProperty(PropertyText(23040), FormatValueOrNull(distance));
            if (a.Coords[2] != NullValue && b.Coords[2] != NullValue) {
                // With ends 100 apart and a rise of 4, the slope length is 100.08 and the grade
                // 0.04. A vertical line has distance 0 and gets no grade row, which avoids the
                // division.
                const double rise = b.Coords[2] - a.Coords[2];
                ShowProperty(PropertyText(23041), FormatValueOrNull(std::hypot(distance, rise)));
                if (distance > 0)
                    ShowProperty(PropertyText(2768), GradeText(rise / distance));
            }
        }
        ShowEnd(model, 3449, l.Point1, 1);
        ShowEnd(model, 682, l.Point2, 1);
        break;
    }
    case ekArc: {
        const auto& a = rec.As<TArcRecord>();
        header(20285);
        TPointRecord s, e, c;
        if (ReadListedPoint(model, a.Point1, s) && ReadListedPoint(model, a.Point2, e) && ReadListedPoint(model, a.Centre, c)) {
            const double radius = std::hypot(s.Coords[xk] - c.Coords[xk], s.Coords[yk] - c.Coords[yk]);
            // The sweep is the end's direction from the centre less the start's, negated when
            // Sense is not 0. From 0 to 90 degrees it is 90, or -90 with Sense set; fmod and the
            // added turn bring it above 0 and up to one full turn, so -90 becomes 270.
            double angle = std::atan2(e.Coords[yk] - c.Coords[yk], e.Coords[xk] - c.Coords[xk]) -
                           std::atan2(s.Coords[yk] - c.Coords[yk], s.Coords[xk] - c.Coords[xk]);
            if (a.Sense != 0)
                angle = -angle;
            angle = std::fmod(angle, 2 * M_PI);
            if (angle <= 0)
                angle += 2 * M_PI;  // coincident ends: a full circle
            const double degrees = angle * 180 / M_PI;
            ShowProperty(PropertyText(2551), FormatValueOrNull(radius));
            ShowProperty(PropertyText(10052), FormatValueOrNull(angle * radius));
            std::string angleText;
            // Angle unit 1 divides the circle into 400 parts, so 90 degrees reads 100.0000. A full
            // circle is written out by hand, with a tolerance because the conversion from radians
            // may miss 360 by rounding.
            if (GetAngleUnits() == 1)
                angleText = PropertyDecimals(degrees / 0.9, 4);
            else if (std::fabs(degrees - 360) < 1e-9)
                angleText = "360" + DegreeSymbol() + "00'00\"";
            else
                angleText = FormatAngle(0, GetAngleUnits(), false, 4, degrees);
            ShowProperty(PropertyText(925), angleText);
        }
        ShowEnd(model, 3449, a.Point1, 2);
        ShowEnd(model, 682, a.Point2, 2);
        ShowEnd(model, 4499, a.Centre, 2);
        break;
    }
    case ekText: {
        const auto& t = rec.As<TTextRecord>();
        header(20055);
        if (model.FTextDisplayer) {
            const auto lines = model.FTextDisplayer->Lines(t);
            // At most six lines are listed and dots stand for the rest; only the first row carries
            // the label.
            for (std::size_t i = 0; i < lines.size() && i < MaxTextLines; ++i)
                ShowProperty(i == 0 ? PropertyText(20055) : std::string(), lines[i]);
            if (lines.size() > MaxTextLines)
                ShowProperty(std::string(), "...");
        }
        ShowPosition(model, t.Position[0], t.Position[1]);
        ShowProperty(PropertyText(986), ColourName(t.Colour));
        if (const TFontEntry* font = FontEntry(t.Font))
            ShowProperty(PropertyText(6680), font->Name);
        ShowProperty(PropertyText(3307), SizeText(t.HeightUnit, t.HeightValue));
        ShowProperty(PropertyText(3534), FormatAngle(0, GetAngleUnits(), false, 4, t.Angle * 180 / M_PI));
        {
            // Justification packs three two-bit fields: bits 0 and 1 across, bits 2 and 3 up, bits
            // 7 and 8 the size mode. The value 133 (128 + 4 + 1) gives 1 for each.
            const int sizeMode = (t.Justification >> 7) & 3;
            ShowProperty(PropertyText(1355) + ":", PropertyText(sizeMode == 1 ? 1361 : sizeMode == 2 ? 1363 : 1368));
            const int across = t.Justification & 3, up = (t.Justification >> 2) & 3;
            const std::string horizontal = PropertyText(across == 0 ? 63400 : across == 1 ? 63401 : 23956);
            const std::string vertical =
                up == 3 ? std::string("Descender") : PropertyText(up == 0 ? 23957 : up == 1 ? 23958 : 23956);
            ShowProperty(PropertyText(23960), horizontal + ", " + vertical);
        }
        break;
    }
    case ekList: {
        const auto& area = rec.As<TListRecord>();
        // Shape code 0 is a hatching and 3 a slope lot, each unpacked by its own function; other
        // codes get only the layers and colour added after the switch.
        if (area.ShapeCode == 0) {
            const THatchFields f = HatchFieldsOf(area);
            ShowProperty(PropertyText(6114), PropertyText(f.Cross ? 6116 : 6115));
            ShowProperty(PropertyText(6117), SizeText(f.SpacingUnit, f.Spacing));
            ShowPropertyName(PropertyText(6118));
            ShowPropertyName(FormatAngle(0, GetAngleUnits(), false, 4, f.Angle * 180 / M_PI));
        } else if (area.ShapeCode == 3) {
            // The units of the two spacings are read by byte offset, so a change to the record's
            // layout has to be followed here.
            const auto* b = reinterpret_cast<const std::uint8_t*>(&area);
            const TSlopeLotFields f = SlopeLotFieldsOf(area);
            ShowPropertyName(PropertyText(9799));
            ShowProperty(PropertyText(63402), SizeText(b[53], f.ShortSpacing));
            ShowProperty(PropertyText(63403), SizeText(b[62], f.LongSpacing));
            ShowProperty(PropertyText(9800), std::to_string(f.ShortPercent));
            ShowProperty(PropertyText(8234), std::to_string(f.Kept1));
        }
        break;
    }
    case ekCurve: {
        const auto& c = rec.As<TCurveRecord>();
        header(20531);
        // Each end's handle: the end point itself, a handle point, or two coordinates stored with
        // the end (listed after it).
        auto endType = [&](const TCurveHandle& h) {
            static constexpr unsigned kinds[] = {1345, 1350, 604, 5056};
            // Tags above 2 share the last text, and only tag 2 lists coordinates.
            ShowProperty(PropertyText(1336), PropertyText(kinds[h.Tag <= 2 ? h.Tag : 3]));
            if (h.Tag == 2) {
                ShowProperty(AxisLabel(xk), FormatValueOrNull(h.XY[0]));
                ShowProperty(AxisLabel(yk), FormatValueOrNull(h.XY[1]));
            }
        };
        ShowEnd(model, 3449, c.Point1, 2);
        endType(c.Handle1);
        ShowEnd(model, 682, c.Point2, 2);
        endType(c.Handle2);
        break;
    }
    case ekRay: {
        const auto& r = rec.As<TRayRecord>();
        TPointRecord p;
        if (ReadListedPoint(model, r.Point, p))
            ShowPointRows(model, p, 1);
        // The direction is held as a bearing in degrees.
        ShowProperty(PropertyText(3684), FormatAzimuth(r.Direction));
        break;
    }
    case ekTriangle:
    case ekCoord: {
        if (shownKind == ekTriangle)
            header(20532);
        // These rows describe the place picked and not a stored record, so they depend on the last
        // pick position being current.
        ShowPosition(model, state.LastPickX, state.LastPickY);
        if (shownKind == ekTriangle) {
            // The height starts as NullValue, so without a surface manager the row shows the null
            // text.
            double h = NullValue;
            if (model.FSurfaceManager)
                model.FSurfaceManager->HeightAt(state.LastPickX, state.LastPickY, h);
            ShowProperty(AxisLabel(2), FormatValueOrNull(h));
        }
        break;
    }
    // The plug-in passes a number with each row, and a value other than 0 marks the row. A kind
    // that no plug-in claims adds no rows.
    default:
        // A plug-in's entity: the plug-in lists its own rows.
        if (TDQMPlugin* plugin = model.FPluginManager ? model.FPluginManager->FindByKind(shownKind) : nullptr)
            plugin->ShowTypeProperty(
                [](const std::string& name, const std::string& value, int kind) { ShowProperty(name, value, kind != 0); });
        break;
    }
    // Triangles and coordinates were listed from the pick position, so the record's header is not
    // used for them. A text gets its layers here but no colour row, because its case has already
    // shown the colour held in its own record.
    if (entity && shownKind != ekCoord && shownKind != ekTriangle) {
        ShowLayers(model, rec.Header());
        if (shownKind == ekPoint) {
            TPointStyleRec style{};
            GetPointStyle(rec.Header().Style, style);
            ShowProperty(PropertyText(986), ColourName(style.Colour));
        } else if (shownKind == ekRay || shownKind == ekList || shownKind == ekLine || shownKind == ekCurve ||
                   shownKind == ekArc) {
            TLineStyleRec style{};
            GetLineStyle(rec.Header().Style, style);
            ShowProperty(PropertyText(986), ColourName(style.Colour));
        }
    }
}
