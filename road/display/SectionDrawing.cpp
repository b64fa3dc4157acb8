/*
 * Draws a road's cross-section at one station into the "XS" model and lists the properties of a
 * picked design line or point. The natural, design and string drawings have a layer each, emptied
 * by StartSectionLayer and then filled through a TSectionPen with entities whose owner keys lead
 * back to the road data. The natural section's cursors are shared with other code, so the routines
 * here that move them save and restore them. InstallSectionDrawingSeams connects the drawing to
 * the road computation, and the property routines at the end read natural levels by interpolation.
 */
#include "road/display/SectionDrawing.h"

#include "road/display/DQM.h"
#include "road/display/DQMModels.h"
#include "road/display/DisplayForms.h"
#include "road/display/DisplayUtils.h"
#include "road/display/ViewManager.h"
#include "road/display/EntityManager.h"
#include "road/display/EntityRecords.h"
#include "road/display/LayerManager.h"
#include "road/display/PropertyDisplay.h"
#include "road/display/TextDisplayer.h"
#include "road/display/mapctrls.h"
#include "road/roaddata/DesXS.h"
#include "road/roaddata/DesignSection.h"
#include "road/roaddata/DesignLibraries.h"
#include "road/roaddata/NatSurf.h"
#include "road/roaddata/NatXS.h"
#include "road/roaddata/RVal.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/SectionCompute.h"
#include "road/shell/PellamState.h"
#include "road/shell/units/CurStyles.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/RoadFormat.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// Stations closer than this count as the same: a section found at 100.0005 serves station 100, one
// at 100.002 does not.
constexpr double SectionStationTol = 0.001;
// The group part of an entity's owner key; the other part is a surface, point or string number.
// Points, lines and rays of one source carry the same key, except a batter's segments.
constexpr int NaturalKey = 1, DesignLineKey = 3, DesignPointKey = 4, RoadValueKey = 7, BatterSegmentKey = 8;
// The level given to a string point that has none, so that it can still be stored as a point and
// carry its ray.
constexpr double NoLevelMark = -999999.999;
// A ray holds its direction in degrees: the string carried at the surface draws its ray at 90.
constexpr double SurfaceStringRay = 90.0;

// Looked up afresh at each call, so no pointer to the model outlives it; null while there is no
// such model.
TDQM* SectionModel()
{
    TDQMModel* m = ModelManager().FindModel("XS");
    return m ? m->Model() : nullptr;
}

// The named layer (added when missing) made the model's only current layer and emptied.
bool StartSectionLayer(TDQM* model, const std::string& name)
{
    if (!model || !model->FLayerManager || !model->FEntityManager) return false;
    TLayerManager& layers = *model->FLayerManager;
    if (layers.IndexOfLayer(name) <= 0 && layers.AddLayer(name) > 1) return false;
    layers.SetCurrentLayer(name, true);
    // The removal goes by the current layers, so the named layer must be the sole current one
    // before this call, or the contents of other layers would go too.
    model->FEntityManager->RemoveCurrentLayersFromAll();
    layers.SetCurrentLayer(name, true);
    return true;
}

// Adds entities to the model's current layer at one station. It neither owns nor checks the model:
// StartSectionLayer must have succeeded first, since it proves that the layer and entity managers
// exist and chooses the layer.
class TSectionPen {
public:
    TSectionPen(TDQM* model, double station) : model_(model), station_(station) {}
    // A point at (offset, level) of the station keyed to its record; its id, 0 when the model
    // refused it.
    std::int32_t Point(double offset, double level, std::int32_t key, int style = -1)
    {
        TPointRecord r;
        TEntityManager::InitEntityRecord(r);
        r.Id = 0;
        r.H.OwnerTag = key;
        r.H.Style = static_cast<std::int16_t>(style >= 0 ? style : GetCurrentPointStyle());
        r.H.TextStyle = static_cast<std::int16_t>(GetCurrentTextStyle());
        // The cross-section's axes: the offset across, the level up.
        const double coords[5] = {NullValue, NullValue, level, station_, offset};
        std::memcpy(r.Coords, coords, sizeof r.Coords);
        std::int16_t set = 0;
        // The record refers to a layer set, not to a layer by name, so the set holding just the
        // current layers is found or made first; set 0 is refused.
        if (!model_->FLayerManager->FindOrAddLayerSet(model_->FLayerManager->CurrentLayers(), set) || set == 0)
            return 0;
        r.H.Layer = set;
        std::int32_t out = 0;
        if (model_->FEntityManager->AddEntity(ekPoint, &r, out) != arStored) return 0;
        const std::int32_t id = r.Id;
        return id;
    }
    // The ray starts from a point already stored, given by its id; the direction is in degrees.
    bool Ray(std::int32_t from, double direction, std::int32_t key)
    {
        TRayRecord r{};
        r.H.OwnerTag = key;
        r.H.Style = static_cast<std::int16_t>(GetCurrentLineStyle());
        r.Point = from;
        r.Direction = direction;
        std::int32_t id = 0;
        return model_->FEntityManager->AddEntity(ekRay, &r, id) == arStored;
    }
    // A design section's text: at its position moved by its offsets, turned by its rotation, with
    // its justification, font, height, colour and up to 100 characters of its text.
    bool Text(const TDesXSElement& e)
    {
        TTextRecord t{};
        TTextDisplayer::InitTextRecord(t);
        t.Position[0] = e.DoubleAt(1) + e.DoubleAt(68);
        t.Position[1] = e.DoubleAt(9) + e.DoubleAt(76);
        t.Angle = e.DoubleAt(17);
        t.Justification = e.content[84];
        // The template element's font (name and style), and its look: the height as a float at 58
        // and the colour at 67.
        const std::string font = e.ShortStringAt(25, 31);
        if (!font.empty()) t.Font = RegisterFont(font, e.content[57]);
        float height = 0;
        // Copied bytewise because the float lies at an odd place within the element. A height of 0
        // or less leaves the one that InitTextRecord gave.
        std::memcpy(&height, e.content + 58, sizeof height);
        if (height > 0) t.HeightValue = height;
        t.Colour = e.content[67];
        SetRecordText(t, e.ShortStringAt(85, 64).substr(0, 100));
        std::int16_t set = 0;
        if (!model_->FLayerManager->FindOrAddLayerSet(model_->FLayerManager->CurrentLayers(), set) || set == 0)
            return false;
        t.H.Layer = set;
        std::int32_t id = 0;
        return model_->FEntityManager->AddEntity(ekText, &t, id) == arStored;
    }
    bool Line(std::int32_t from, std::int32_t to, std::int32_t key, int style = -1)
    {
        TLineRecord r{};
        r.H.OwnerTag = key;
        r.H.Style = static_cast<std::int16_t>(style >= 0 ? style : GetCurrentLineStyle());
        r.Point1 = from;
        r.Point2 = to;
        std::int32_t id = 0;
        // The store gives a new line the current line style: a style of its own is made current
        // for it.
        const int current = GetCurrentLineStyle();
        if (style >= 0) SetCurrentLineStyle(style);
        const bool stored = model_->FEntityManager->AddEntity(ekLine, &r, id) == arStored;
        // Put back whether or not the line was stored, so a refused line does not leave its style
        // current.
        SetCurrentLineStyle(current);
        return stored;
    }

private:
    TDQM* model_;
    double station_;
};

void RedrawSectionModel()
{
    TDQM* model = SectionModel();
    if (model && DisplayManager()) DisplayManager()->RefreshModel(model);
}

// The surface of the cross-section model's current view.
TMapSurface* SectionSurface()
{
    // Null at any missing link: no model, no current view, or a view without a surface.
    TDQM* model = SectionModel();
    TDQMView* view = model ? model->CurrentView() : nullptr;
    return view ? view->Surface : nullptr;
}

} // namespace

// The layer is emptied before the section is looked up, so a station without a natural section
// leaves it blank and returns false. When an entity is refused the drawing stops, and what was
// stored by then stays.
bool DrawNaturalSectionAt(TDQM* model, double station)
{
    if (!model || !StartSectionLayer(model, LoadLangString(NaturalLayerText))) return false;
    // The loops below move the natural section's cursors; they are put back at the end, on failure
    // too, so a caller in the middle of its own walk can go on.
    const TNatXSCursors cursors = GetNatXSCursors();
    TNatXSSection section;
    bool ok = FindNatXS(section, station) && std::fabs(section.station - station) <= SectionStationTol;
    TSectionPen pen(model, station);
    TNatXSSurfaceLine line;
    for (bool more = ok && FirstNatXSSurface(line); more && ok; more = NextNatXSSurface(line)) {
        const std::int32_t key = MakeRecordKey(NaturalKey, line.surface);
        // Each surface's lines in its own line style.
        const int style = NatSurfaceLineStyle(line.surface);
        // Id 0 means no point yet, so the first point of a line draws no segment and n points give
        // n - 1 segments. It is reset for each surface, which keeps the surfaces unconnected.
        std::int32_t previous = 0;
        TNatXSPoint p;
        for (bool point = FirstNatXSPoint(p); point; point = NextNatXSPoint(p)) {
            const std::int32_t id = pen.Point(p.offset, p.height, key);
            if (id == 0 || (previous != 0 && !pen.Line(previous, id, key, style))) {
                ok = false;
                break;
            }
            previous = id;
        }
    }
    SetNatXSCursors(cursors);
    return ok;
}

// Draws the surfaces' lines first, then the texts, then the design points. The first refused
// entity ends the drawing with false; refused texts and points also raise a road error.
bool DrawDesignSectionAt(TDQM* model, double station)
{
    if (!model || !StartSectionLayer(model, LoadLangString(DesignLayerText))) return false;
    TDesXSElement section;
    if (!FindDesXS(section, station) || std::fabs(section.DoubleAt(1) - station) > SectionStationTol) return false;
    // The library styles become current while they are looked up: the current ones come back after.
    struct TStylesKept {
        int line = GetCurrentLineStyle(), point = GetCurrentPointStyle();
        // Being a destructor, this also runs on the early returns inside the loops below.
        ~TStylesKept()
        {
            SetCurrentLineStyle(line);
            SetCurrentPointStyle(point);
        }
    } kept;
    TSectionPen pen(model, station);
    TDesXSElement surface;
    for (bool more = FirstDesXSSurface(surface); more; more = NextDesXSSurface(surface)) {
        // Each design surface in its line style from the design surface library, keyed by its
        // number there (0 for a name the library does not hold).
        const std::string name = surface.ShortStringAt(17, 20);
        const int style = DesignSurfaceLineStyle(name);
        int number = 0;
        if (!FindDesignSurfaceIndex(name, number)) number = 0;
        // The points and segments keyed with group 3 and the surface's number, a batter's segments
        // with group 8.
        const std::int32_t key = MakeRecordKey(DesignLineKey, number);
        const std::int32_t batterKey = MakeRecordKey(BatterSegmentKey, number);
        TDesXSElement line;
        for (bool lines = FirstDesXSLine(line); lines; lines = NextDesXSLine(line)) {
            std::int32_t previous = 0;
            TDesXSElement v;
            for (bool vertex = FirstDesXSVertex(v); vertex; vertex = NextDesXSVertex(v)) {
                // The vertices use the point style saved at the start, not the current one, which
                // a library lookup may have changed by now.
                const std::int32_t id = pen.Point(v.DoubleAt(1), v.DoubleAt(9), key, kept.point);
                // The mark is read from the vertex at the segment's end, so it describes the
                // segment leading up to that vertex. The first vertex's mark has no effect on a
                // segment.
                const std::int32_t segmentKey = v.content[DesignVertexBatterMark] != 0 ? batterKey : key;
                if (id == 0 || (previous != 0 && !pen.Line(previous, id, segmentKey, style))) return false;
                previous = id;
            }
        }
    }
    TDesXSElement text;
    for (bool more = FirstDesXSText(text); more; more = NextDesXSText(text)) {
        if (!pen.Text(text)) {
            RoadError(11, std::string());
            return false;
        }
    }
    TDesXSElement point;
    for (bool more = FirstDesXSPoint(point); more; more = NextDesXSPoint(point)) {
        // Each design point in its own style from the design point library, keyed by its number
        // there (0 when the library does not hold it, and in skin mode).
        const std::string name = point.ShortStringAt(21, 20);
        const int style = DesignPointStyle(name);
        int number = 0;
        if (!FindDesignPointIndex(name, number)) number = 0;
        // The point's key uses the library number and its style comes from the same name, so a
        // point the library lacks is still drawn, under number 0.
        if (pen.Point(point.DoubleAt(1), point.DoubleAt(9), MakeRecordKey(DesignPointKey, number), style) == 0) {
            RoadError(7, std::string());
            return false;
        }
    }
    return true;
}

// Draws the strings of kinds 19 and 20 as points. A kind 20 string is placed where the natural
// section starts and gets a ray at 90 degrees; a kind 19 string keeps its own offset and gets a
// ray at 0 degrees only when it has no level.
bool DrawRoadValuePointsAt(TDQM* model, double station)
{
    if (!model || !StartSectionLayer(model, LoadLangString(StringLayerText))) return false;
    TRValRecord at;
    if (!FindRValStation(at, station)) return false;
    // Where the natural section's first surface begins.
    double surfaceStart = 0;
    {
        // A side trip through the natural section, with its cursors restored afterwards. Without a
        // section at this station surfaceStart stays 0.
        const TNatXSCursors cursors = GetNatXSCursors();
        TNatXSSection section;
        TNatXSSurfaceLine line;
        TNatXSPoint p;
        if (FindNatXS(section, station) && std::fabs(section.station - station) <= SectionStationTol &&
            FirstNatXSSurface(line) && FirstNatXSPoint(p))
            surfaceStart = p.offset;
        SetNatXSCursors(cursors);
    }
    // The points as small crosses of symbol 2, size 10, in the colour of the current line style;
    // the current point style is left as it was.
    int style = GetDefaultPointStyle();
    {
        // The new style is built by changing the current point attributes, since
        // FindOrAddPointStyle works from them. The attributes and the style number are both saved,
        // and both are put back below.
        TPointStyleRecord saved;
        GetCurrentPointAttributes(saved);
        const int current = GetCurrentPointStyle();
        TPointStyleRec working{};
        GetPointStyle(current, working);
        TLineStyleRec line{};
        GetLineStyle(GetCurrentLineStyle(), line);
        working.Symbol = 2;
        working.SymbolSize.Value = 10.0;
        working.Colour = line.Colour;
        SetCurrentPointAttributes(StyleBytes(working));
        // When the style can be neither found nor added, the points fall back to the default point
        // style taken above.
        if (FindOrAddPointStyle()) style = GetCurrentPointStyle();
        SetCurrentPointAttributes(saved);
        SetCurrentPointStyle(current);
    }
    TSectionPen pen(model, station);
    TRValRecord r;
    for (bool more = FirstRValString(r); more; more = NextRValString(r)) {
        if (r.Kind() != 19 && r.Kind() != 20) continue;
        const std::int32_t key = MakeRecordKey(RoadValueKey, r.Int16At(1));
        const double level = r.DoubleAt(11);
        const bool noLevel = level == RoadNull;
        // With a natural section starting at -25, a kind 20 string is drawn at -25 whatever its
        // own offset says.
        const double offset = r.Kind() == 20 ? surfaceStart : r.DoubleAt(3);
        const std::int32_t id = pen.Point(offset, noLevel ? NoLevelMark : level, key, style);
        if (id == 0) return false;
        // The 90 degree ray takes precedence: a kind 20 string without a level gets that one ray,
        // not a second at 0.
        if ((r.Kind() == 20 || noLevel) && !pen.Ray(id, r.Kind() == 20 ? SurfaceStringRay : 0.0, key)) return false;
    }
    return true;
}

// The hooks find the section model when they are called, not here, so they can be installed before
// the model exists and do nothing while it is missing. The results of the drawing routines are
// dropped.
void InstallSectionDrawingSeams()
{
    RoadDataSeams().DrawSectionStrings = [](double station) { DrawRoadValuePointsAt(SectionModel(), station); };
    TRoadDataSeams& s = RoadDataSeams();
    s.SetSectionLayer = [](const std::string& name, int flag) {
        TDQM* model = SectionModel();
        if (!model || !model->FLayerManager) return;
        TLayerManager& layers = *model->FLayerManager;
        // The layer is added when it is missing whatever the flag; flag 1 also makes it the only
        // current layer.
        if (layers.IndexOfLayer(name) <= 0) layers.AddLayer(name);
        if (flag == 1) layers.SetCurrentLayer(name, true);
    };
    s.SectionLayerVisible = [](const std::string& name) {
        TDQM* model = SectionModel();
        return model && model->FLayerManager && model->FLayerManager->IsLayerVisibleByName(name);
    };
    s.ShowSectionLayer = [](const std::string& name, bool visible) {
        TDQM* model = SectionModel();
        if (!model || !model->FLayerManager) return;
        if (visible)
            model->FLayerManager->ShowLayer(name, false);
        else
            model->FLayerManager->HideLayer(name, false);
    };
    s.DrawNaturalSection = [](double station) { DrawNaturalSectionAt(SectionModel(), station); };
    s.DrawDesignSection = [](double station) { DrawDesignSectionAt(SectionModel(), station); };
    s.ZoomSectionView = [](double left, double bottom, double right, double top) {
        TMapSurface* surface = SectionSurface();
        if (!surface || right <= left || top < bottom) return;
        // A flat window is given a height of 1, so a section all at level 12 is shown from 12 to
        // 13. A window without width, or upside down, has been turned away above.
        if (top == bottom) top = bottom + 1;
        surface->FitWindow(left, bottom, right, top);
        surface->SetWindow(left, bottom, right, top, 0);
    };
    s.MoveSectionView = [](double levelChange) {
        TMapSurface* surface = SectionSurface();
        if (!surface) return;
        double x, y;
        surface->GetCentre(x, y);
        // Only the level of the centre moves; the offset at the middle of the view stays.
        surface->CentreOn(x, y + levelChange);
    };
    s.RedrawSectionView = [] { RedrawSectionModel(); };
    // The computation's hooks around a zoom to the view's extents (the string layer kept out of
    // them); none given puts the view manager's own back.
    s.SetSectionViewHooks = [](std::function<void()> before, std::function<void()> after) {
        TDQM* model = SectionModel();
        if (!model || !model->FViewManager) return;
        // An empty function is replaced by one that does nothing, so the manager gets something
        // callable here; the after hook is passed on as it comes, even when empty.
        model->FViewManager->SetBeforeExtentsHook(before ? std::move(before) : [] {});
        model->FViewManager->SetAfterExtentsHook(std::move(after));
    };
    // A computation's progress in the main window's status bar, and the hourglass while it runs.
    s.ShowStatusText = [](const std::string& text) {
        if (PellamState().Hooks.StatusText) PellamState().Hooks.StatusText(text);
    };
    // Pushes and pops a cursor, so calls with true and false have to come in pairs.
    s.SetBusyCursor = [](bool busy) {
        if (busy)
            PushCursor(0);
        else
            PopCursor();
    };
}

// ---- Properties of design lines and points ----

namespace {

// The names of the string types 1 to 6 must stay consecutive texts from TextFirstType on, because
// ShowDesignPointProperties adds the type to it.
constexpr unsigned TextKind = 20290, TextLine = 1769, TextPoint = 1926, TextSurface = 1828, TextString = 8309,
                   TextOffset = 1296, TextLevel = 1173, TextGrade = 22827, TextLeftEnd = 8318, TextRightEnd = 8319,
                   TextPicked = 2792, TextBelow = 8307, TextAbove = 8308, TextRouteType = 8317, TextFirstType = 8311;
// Stands for the grade of a vertical line, where the division by the offset difference is
// impossible.
constexpr double SteepGrade = 99999999.999;

void ShowPointRow(const std::string& indent, double offset, double level)
{
    ShowProperty(indent + LoadLangString(TextOffset), FormatDistanceValue(3, offset));
    ShowProperty(indent + LoadLangString(TextLevel), FormatDistanceValue(3, level));
}

// Shows no row when the surface has no level at that offset. The sign picks the label and the
// figure is shown without it: level 101.25 over natural 100 gives the "above" text with 1.25,
// before conversion to the current unit.
void ShowHeightAboveSurface(int surface, double station, double offset, double level)
{
    double natural = 0;
    if (!NaturalLevelAt(surface, station, offset, natural)) return;
    const double d = level - natural;
    ShowProperty(LoadLangString(d >= 0 ? TextAbove : TextBelow), FormatDistanceValue(3, std::fabs(d)));
}

} // namespace

// The null mark gives an empty text and must be tested before the division, which would turn it
// into an ordinary number.
std::string FormatDistanceValue(int decimals, double metres)
{
    if (metres == RoadNull) return std::string();
    return FloatToStrFixed(decimals, static_cast<long double>(metres) / CurrentDistanceFactor());
}

// Walks the surface's points and interpolates in the first segment whose offsets enclose the given
// one. Outside the line, or without a section or surface there, it returns false and leaves level
// as it was.
bool NaturalLevelAt(int surface, double station, double offset, double& level)
{
    const TNatXSCursors cursors = GetNatXSCursors();
    TNatXSSection section;
    TNatXSSurfaceLine line;
    bool found = false;
    if (FindNatXS(section, station) && std::fabs(section.station - station) <= SectionStationTol &&
        FindNatXSSurface(surface, line)) {
        TNatXSPoint p;
        bool have = false;
        double o0 = 0, h0 = 0;
        for (bool more = FirstNatXSPoint(p); more && !found; more = NextNatXSPoint(p)) {
            const double o1 = p.offset, h1 = p.height;
            // Taking the smaller and larger offset lets a segment run either way; the ends are
            // included, so an offset exactly on a point is found.
            if (have && offset >= std::min(o0, o1) && offset <= std::max(o0, o1)) {
                // Between (0, 100) and (10, 102), offset 4 gives 100 + 2 * 4 / 10 = 100.8. Two
                // points at one offset would divide by zero, so the second height is taken. This
                // happens only when the line starts with such a pair, since otherwise the segment
                // before it has already matched.
                level = o1 == o0 ? h1 : h0 + (h1 - h0) * (offset - o0) / (o1 - o0);
                found = true;
            }
            o0 = o1, h0 = h1, have = true;
        }
    }
    SetNatXSCursors(cursors);
    return found;
}

// A point gets its offset, level and height over the natural surface; a line gets its grade and
// both ends first, then the same rows for the picked position. In skin mode the string's name and
// type are left out.
void ShowDesignPointProperties(const TDesignEntityInfo& info, double station)
{
    ShowProperty(LoadLangString(TextKind), LoadLangString(info.line ? TextLine : TextPoint));
    ShowProperty(LoadLangString(TextSurface) + ":", NatSurfaceName(info.surface));
    const bool skin = RoadDataSeams().SkinMode && RoadDataSeams().SkinMode();
    if (!skin) {
        ShowProperty(LoadLangString(TextString) + ":", info.stringName);
        // Types 1 to 6 map to texts 8311 to 8316 and larger ones share the last; 0 and below take
        // the route type's text.
        const unsigned type = info.stringType <= 0 ? TextRouteType
                                                   : TextFirstType + static_cast<unsigned>(std::min(info.stringType, 6) - 1);
        ShowProperty(LoadLangString(type) + ":", std::string());
    }
    if (!info.line) {
        ShowPointRow(std::string(), info.offset, info.level);
        ShowHeightAboveSurface(info.surface, station, info.offset, info.level);
        return;
    }
    // The ends ordered by offset, whichever was drawn first.
    double lo = info.offset1, ll = info.level1, ro = info.offset2, rl = info.level2;
    // Each level moves with its offset. A line drawn from (6, 11) to (2, 10) becomes left (2, 10),
    // right (6, 11), with a grade of 1 / 4 = 0.25, positive when it rises to the right.
    if (ro < lo) std::swap(lo, ro), std::swap(ll, rl);
    // For a vertical line nothing is swapped, so the sign follows the drawing order: positive when
    // the second end is level with the first or higher.
    const double grade = ro == lo ? (rl >= ll ? SteepGrade : -SteepGrade) : (rl - ll) / (ro - lo);
    ShowProperty(LoadLangString(TextGrade), FormatSideSlopeGrade(grade));
    ShowPropertyName(LoadLangString(TextLeftEnd));
    ShowPointRow(" ", lo, ll);
    ShowPropertyName(LoadLangString(TextRightEnd));
    ShowPointRow(" ", ro, rl);
    ShowPropertyName(LoadLangString(TextPicked));
    ShowPointRow(" ", info.offset, info.level);
    ShowHeightAboveSurface(info.surface, station, info.offset, info.level);
}
