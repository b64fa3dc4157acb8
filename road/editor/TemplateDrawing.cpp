/*
 * Turns a template's element records into drawn items in offset and level coordinates, then stores
 * those items as entities on the template layers of a display model. Draw clears the state of the
 * last run, lists the surfaces and follows each one's chain, passing a running point from element
 * to element. What is drawn is kept in items, records and points, so later elements can join,
 * trace or cross earlier ones, and the order of the chains therefore matters. PutTemplateDrawing
 * afterwards translates the items, and DrawTemplateInModel runs both steps and reports the errors
 * gathered on the way.
 */
#include "road/editor/TemplateDrawing.h"

#include "road/display/DQM.h"
#include "road/display/DQMBase.h"
#include "road/display/EntityManager.h"
#include "road/display/EntityRecords.h"
#include "road/display/LayerManager.h"
#include "road/display/StyleTables.h"
#include "road/display/SymPatt.h"
#include "road/display/TextDisplayer.h"
#include "road/roaddata/DesignLibraries.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/TemplateLibrary.h"
#include "road/shell/units/CurStyles.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/StrFuncs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>

namespace {

namespace K = TemplateKind;
namespace F = TemplateField;
using M = TemplateLineMethod;

// Marks a vertical grade: plus this value goes straight up and minus this value straight down.
// TemplateRunAndGrade must test for it before it multiplies a run by the grade.
constexpr double DrSteep = 99999999.999;
constexpr double DrHalfPi = 1.570796327;

// The tolerance holds for offset and level separately, so DrSame accepts a small square about a
// point, not a circle.
bool DrNear(double a, double b) { return std::fabs(a - b) <= 0.001; }
bool DrSame(const TSectionPoint& a, const TSectionPoint& b) { return DrNear(a.offset, b.offset) && DrNear(a.level, b.level); }
bool DrSkin() { return RoadDataSeams().SkinMode && RoadDataSeams().SkinMode(); }

// What make answers, the current line attributes and style left as they were.
template <class F>
int DrKeepingLineStyle(F make)
{
    TLineStyleRecord saved;
    GetCurrentLineAttributes(saved);
    const int current = GetCurrentLineStyle();
    // The result is held while the line state is put back, because make works by changing the
    // current attributes and style.
    const int made = make();
    SetCurrentLineAttributes(saved);
    SetCurrentLineStyle(current);
    return made;
}

// A design feature's point style (the current point attributes left as they were).
int DrDesignPointStyle(const std::string& feature)
{
    TPointStyleRecord saved;
    GetCurrentPointAttributes(saved);
    const int current = GetCurrentPointStyle();
    const int style = DesignPointStyle(feature);
    SetCurrentPointAttributes(saved);
    SetCurrentPointStyle(current);
    return style;
}

// In an ordinary element next leads on along the chain. In a decision next starts the true branch
// and other the false branch, and 0 means there is no such element.
struct TDrLinks {
    std::int32_t next = 0, other = 0, previous = 0;
};
TDrLinks DrLinks(std::int32_t n)
{
    TDrLinks l;
    TemplateRecordLinks(n, l.next, l.other, l.previous);
    return l;
}

// The first crossing (beyond the start) of the ray from p along (dx, dy) with the segment a-b.
bool DrRayHit(const TSectionPoint& p, double dx, double dy, const TSectionPoint& a, const TSectionPoint& b, double& t)
{
    // Solves p + t(dx, dy) = a + u(b - a). From (0, 0) along (1, 0.5) to the segment (4, 0)-(4,
    // 5), den is 5, t is 4 and u is 0.4, so the crossing is at (4, 2).
    const double ex = b.offset - a.offset, ey = b.level - a.level;
    const double den = dx * ey - dy * ex;
    // Parallel lines, and also lines lying on one another, count as no crossing; this keeps the
    // divisions below from a zero divisor.
    if (std::fabs(den) < 1e-12) return false;
    const double wx = a.offset - p.offset, wy = a.level - p.level;
    t = (wx * ey - wy * ex) / den;
    const double u = (wx * dy - wy * dx) / den;
    // A crossing at the start itself is refused, so a line leaving a surface does not end where it
    // began. The slack on u lets a ray through the joint of two segments hit at least one of them.
    return t > 1e-9 && u >= -1e-9 && u <= 1 + 1e-9;
}

}  // namespace

// Gives the far end of a stub line from p. An unset run becomes half the distance from the centre,
// but at least 1: at offset 10 with grade 0.5 the run is 5 and the height step 2.5.
TSectionPoint TemplateRunAndGrade(const TSectionPoint& p, double run, double grade, bool flip)
{
    const bool given = run != RoadNull;
    double r = given ? run : std::max(std::fabs(p.offset) / 2, 1.0);
    // For a vertical grade the run is taken as the height step and the offset stays, so flip makes
    // no difference.
    if (std::fabs(grade + DrSteep) <= 0.001) return {p.offset, p.level - r};
    if (std::fabs(grade - DrSteep) <= 0.001) return {p.offset, p.level + r};
    // A given run is shortened so that the height step is at most 2: run 10 at grade 0.5 would
    // rise 5, so the run becomes 4. A zero grade never gets here, as its step is 0.
    if (given && std::fabs(r * grade) > 2.0) r = std::fabs(2.0 / grade);
    // Flipped, the run and the grade change sign together: the height step stays.
    return {p.offset + (flip ? -r : r), p.level + r * grade};
}

TSectionPoint TTemplateDrawing::RunAndGrade(const TSectionPoint& p, double run, double grade) const
{
    return TemplateRunAndGrade(p, run, grade, flip);
}

void TTemplateDrawing::Widen(const TSectionPoint& p)
{
    minimum.offset = std::min(minimum.offset, p.offset);
    minimum.level = std::min(minimum.level, p.level);
    maximum.offset = std::max(maximum.offset, p.offset);
    maximum.level = std::max(maximum.level, p.level);
}

// Appends the item and brings its record's entry up to date: the first item fixes the record's
// start, and every point moves its end. Answers the item's index, which is taken before the item
// is stored and stays good because items are only appended during a run.
int TTemplateDrawing::AddItem(TTemplateDrawnItem item)
{
    started = true;
    // Labels take a line style too, because PutTemplateDrawing takes their colour from it. Points
    // and texts keep 0.
    if (item.lineStyle == 0 && item.kind != TTemplateDrawnItem::Point && item.kind != TTemplateDrawnItem::Text)
        item.lineStyle = item.construction ? constructionStyle_ : designStyle_;
    const int index = static_cast<int>(items.size());
    TTemplateDrawnRecord& r = records[item.record];
    r.items.push_back(index);
    if (!r.drawn) {
        r.drawn = true;
        r.start = item.a;
    }
    if (item.kind == TTemplateDrawnItem::Point) {
        if (r.firstPoint < 0) r.firstPoint = index;
        r.lastPoint = index;
        r.end = item.a;
        Widen(item.a);
    } else if (item.kind == TTemplateDrawnItem::Label || item.kind == TTemplateDrawnItem::Text) {
        // Lines and arcs do not widen the extent here; DrawGoto does it for the bulge of its arc.
        Widen(item.a);
    }
    items.push_back(std::move(item));
    return index;
}

void TTemplateDrawing::AddLabel(std::int32_t record, const TSectionPoint& p, const std::string& text)
{
    // Labels at one point stand side by side.
    if (labelCount_ >= 0 && DrSame(p, labelAt_)) {
        // The text is pushed along by as many spaces as there are characters already at the point.
        // After "?" a label "AB" becomes " AB", and the next label there gets three spaces.
        TTemplateDrawnItem item{TTemplateDrawnItem::Label, record, p, {}, {}, false, false,
                                std::string(static_cast<std::size_t>(labelCount_), ' ') + text, DrHalfPi};
        labelCount_ += static_cast<int>(text.size());
        AddItem(item);
        return;
    }
    labelAt_ = p;
    labelCount_ = static_cast<int>(text.size());
    AddItem({TTemplateDrawnItem::Label, record, p, {}, {}, false, false, text, DrHalfPi});
}

// Finds where the ray from p at the given grade first meets another surface of the template,
// drawing that surface in a separate object if it has no items yet. False means the name is
// unknown or nothing is crossed.
bool TTemplateDrawing::SurfaceCrossing(const std::string& surface, const TSectionPoint& p, double grade,
                                       TSectionPoint& hit)
{
    std::int32_t start = 0;
    for (const auto& [name, number] : surfaces_)
        if (UpperStr(name) == UpperStr(surface)) start = number;
    if (start == 0) return false;
    // The lines of that surface: as drawn, or drawn aside when it is not drawn yet.
    std::vector<std::pair<TSectionPoint, TSectionPoint>> segments;
    const auto collect = [&segments](const TTemplateDrawing& d, std::int32_t owner) {
        // Items know only their element's number, so the element is read again to see which
        // surface start owns it. Points, arcs and texts are passed over.
        for (const TTemplateDrawnItem& i : d.items) {
            if (i.kind != TTemplateDrawnItem::Line) continue;
            TemplateElementRecord r;
            if (TemplateReadElement(i.record, r) && r.owner == owner) segments.emplace_back(i.a, i.b);
        }
    };
    if (records.count(start)) {
        collect(*this, start);
    } else {
        // The separate drawing gets copies, so its items, points and errors never reach this one.
        // Its avoid_ names the surface now being drawn: a line there that seeks that surface is
        // made long instead of starting another search back to it.
        TTemplateDrawing aside;
        aside.flip = flip;
        aside.points = points;
        aside.surfaces_ = surfaces_;
        aside.avoid_ = avoiding_;
        aside.DrawChain(start, {0, 0});
        collect(aside, start);
    }
    const double dx = flip ? -1 : 1, dy = dx * grade;
    // The ray moves one unit of offset for each unit of t, so t is the distance across and the
    // least t is the nearest crossing.
    double best = std::numeric_limits<double>::max();
    for (const auto& [a, b] : segments) {
        double t;
        if (DrRayHit(p, dx, dy, a, b, t) && t < best) best = t;
    }
    if (best == std::numeric_limits<double>::max()) return false;
    hit = {p.offset + best * dx, p.level + best * dy};
    return true;
}

// Works out where a line element ends, by its method. False stops the chain, since the elements
// after it would have no point to start from. Field offsets count the body as starting at 30,
// hence the subtraction where a byte is read directly.
bool TTemplateDrawing::LineEnd(const TemplateElementRecord& e, const TSectionPoint& p, TSectionPoint& end)
{
    const auto real = [&e](int offset) { return TemplateDouble(e, offset); };
    const auto text = [&e](int offset) { return TemplateText(e, offset); };
    const double side = flip ? -1 : 1;
    switch (static_cast<M>(e.body[F::Method - 30])) {
    case M::GradeOffset:
        // The offset step is mirrored by flip and the height step is not. From (3, 0) with 5
        // across at grade -0.02 the end is (8, -0.1), or (-2, -0.1) when flipped.
        end = {p.offset + side * real(41), p.level + real(41) * real(33)};
        return true;
    case M::DeltaOffset:
        end = {p.offset + side * real(33), p.level + real(41)};
        return true;
    case M::FixedOffset:
        // An absolute position: the running point plays no part, and flip mirrors the offset about
        // the centre.
        end = {side * real(33), real(41)};
        return true;
    case M::TargetDesign:
    case M::TraceDesign: {
        const std::string feature = text(e.body[F::Method - 30] == static_cast<int>(M::TargetDesign) ? 33 : 54);
        const auto found = points.find(UpperStr(feature));
        // Only features already drawn are in points, under upper case names. A missing one is
        // noted, but the line shrinks to nothing at p and the chain goes on, unlike a missing join
        // target, which ends it.
        if (found == points.end()) {
            errors.emplace_back(59, feature);
            end = p;
        } else {
            end = found->second;
        }
        return true;
    }
    case M::JoinLine: {
        const std::string target = text(33);
        TemplateElementRecord t;
        if (!TemplateFindElement(target, t) || !records.count(+t.number)) {
            errors.emplace_back(58, target);
            return false;
        }
        // Joins to where the target element ended, so the target must have been met earlier in
        // this drawing.
        end = records[+t.number].end;
        return true;
    }
    case M::DesignSurfInt: {
        const std::string surface = text(33);
        if (!avoid_.empty() && UpperStr(surface) == UpperStr(avoid_)) {
            // The line runs 100000 across at its grade, long enough for the ray of the surface
            // that asked to find a crossing with it.
            end = {p.offset + side * 100000, p.level + 100000 * real(54)};
            return true;
        }
        if (!SurfaceCrossing(surface, p, real(54), end)) {
            errors.emplace_back(63, surface);
            return false;
        }
        return true;
    }
    // No alignment or natural surface is looked up for this and the following methods. They are
    // drawn as stubs from their stored run and grade, whose places in the record differ from
    // method to method.
    case M::ExtendAlign:
    case M::ExtendVert:
        end = RunAndGrade(p, real(41), real(33));
        return true;
    case M::NatSurfInt:
        end = RunAndGrade(p, real(76), real(68));
        return true;
    case M::TemplateInt:
        // A nonzero flag byte makes the stub level; otherwise the stored grade is used. The run is
        // left unset, so the stub's length follows from the offset.
        end = RunAndGrade(p, RoadNull, e.body[33 - 30] != 0 ? 0 : real(34));
        return true;
    case M::TraceNatSurf:
        end = RunAndGrade(p, real(68), real(76));
        return true;
    case M::TraceAlign:
        end = RunAndGrade(p, real(118), real(68));
        return true;
    case M::ExtPrevAlign:
        end = RunAndGrade(p, real(91), real(83));
        return true;
    case M::ExtendPrev:
        end = RunAndGrade(p, real(41), real(49));
        return true;
    }
    return false;
}

void TTemplateDrawing::DrawGoto(const TGotoWait& g)
{
    // From the point the target starts from to the goto, bowed out by the chord's length.
    const TTemplateDrawnRecord& target = records[g.targetNumber];
    const TSectionPoint a = target.start, b = g.at;
    const TSectionPoint mid{(a.offset + b.offset) / 2, (a.level + b.level) / 2};
    const double chord = std::hypot(b.offset - a.offset, b.level - a.level);
    // Turning the chord by a quarter towards the side its direction calls for makes the arc bow
    // upwards both ways. From (0, 0) to (4, 0) the third point is (2, 4), and it is the same from
    // (4, 0) to (0, 0). A vertical chord bows sideways.
    const double bearing = std::atan2(b.offset - a.offset, b.level - a.level) + (a.offset > b.offset ? DrHalfPi : -DrHalfPi);
    const TSectionPoint third{mid.offset + chord * std::sin(bearing), mid.level + chord * std::cos(bearing)};
    TTemplateDrawnItem arc{TTemplateDrawnItem::Arc, g.record, a, b, third, false, true, std::string(), 0};
    AddItem(arc);
    Widen(third);
}

// Follows the next links and draws each element. p is passed by value, so a decision can start
// both branches from the same point. The step limit ends a chain whose links run in a loop.
void TTemplateDrawing::DrawChain(std::int32_t first, TSectionPoint p)
{
    std::int32_t n = first;
    for (int guard = 0; n != 0 && guard < 100000; ++guard) {
        TemplateElementRecord e;
        if (!TemplateReadElement(n, e)) return;
        if (!DrawElement(e, p) || e.kind == K::Decision) return;
        n = DrLinks(n).next;
    }
}

// False only when a named template is not found. Faults in single elements are gathered in errors,
// and the rest is still drawn.
bool TTemplateDrawing::Draw(const std::string& templateName)
{
    items.clear();
    points.clear();
    records.clear();
    errors.clear();
    // Both corners start at the origin, so the extent always takes in (0, 0).
    minimum = maximum = {0, 0};
    started = false;
    labelCount_ = -1;
    hasLastLine_ = false;
    surfaces_.clear();
    TemplateElementRecord t;
    if (!templateName.empty() && !TemplateFind(templateName, t)) return false;
    // The design features and surfaces are read once: a library that cannot be read is told
    // about once, and the drawing goes on with the default styles.
    featuresKnown_ = !DrSkin() && EnsureDesPntsLoaded();
    const bool surfacesKnown = EnsureDesSurfLoaded();
    // All surfaces are listed before the first is drawn, because a line may seek a surface that
    // comes later in the template.
    for (bool ok = TemplateFirstElement(t); ok; ok = TemplateNextElement(t))
        surfaces_.emplace_back(TemplateText(t, F::SurfaceName), +t.number);
    for (const auto& [name, start] : surfaces_) {
        avoiding_ = name;
        waiting_.clear();
        designStyle_ = surfacesKnown ? TemplateDesignLineStyle(name) : GetDefaultLineStyle();
        constructionStyle_ = TemplateConstructionLineStyle(designStyle_);
        DrawChain(start, {0, 0});
        // The gotos whose target came later in the surface; a target still not drawn is missing.
        for (const TGotoWait& g : waiting_) {
            // An entry in records is not enough, since a goto makes one before anything is drawn
            // for it; without a drawn item there is no start for the arc to run from.
            if (records.count(g.targetNumber) && records[g.targetNumber].drawn) DrawGoto(g);
            else errors.emplace_back(58, g.targetName);
        }
        waiting_.clear();
    }
    return true;
}

// Draws one element and moves p to where the next one starts. False ends the chain, either on a
// fault or because a decision has already drawn what follows.
bool TTemplateDrawing::DrawElement(const TemplateElementRecord& e, TSectionPoint& p)
{
    using I = TTemplateDrawnItem;
    const std::int32_t n = +e.number;
    const auto point = [&](const TSectionPoint& at, const std::string& feature, bool designPoint = false) {
        TTemplateDrawnItem item{I::Point, n, at, {}, {}, false, false, feature, 0};
        // A point of one of the project's design features carries the feature's number; a design
        // point is drawn in its feature's point style (a default one in skin mode).
        int number = 0;
        // The top byte 4 marks a feature and the low 24 bits hold its number, so feature 7 gives
        // 67108871. With the tag left at 0 the point gets its template record's tag in
        // PutTemplateDrawing.
        if (!feature.empty() && featuresKnown_ && FindDesignPointIndex(feature, number) && number > 0)
            item.tag = (4 << 24) | (number & 0xFFFFFF);
        if (designPoint && (featuresKnown_ || DrSkin())) item.pointStyle = DrDesignPointStyle(feature);
        AddItem(item);
        // A later point of the same feature replaces the earlier one, so lines that target it go
        // to the latest place.
        if (!feature.empty()) points[UpperStr(feature)] = at;
    };
    const auto line = [&](const TSectionPoint& a, const TSectionPoint& b, bool construction) {
        AddItem({I::Line, n, a, b, {}, construction, false, std::string(), 0});
        // Kept for a following text element that is placed relative to the last line.
        lastMid_ = {(a.offset + b.offset) / 2, (a.level + b.level) / 2};
        lastBearing_ = std::atan2(b.level - a.level, b.offset - a.offset);
        hasLastLine_ = true;
    };
    switch (e.kind) {
    case K::Start: {
        if (e.body[F::StartType - 30] == 1) {
            const std::string feature = TemplateText(e, F::StartPoint);
            // points is kept from surface to surface, so a start may hang on a feature of a
            // surface drawn before. Without it the whole chain is given up.
            const auto found = points.find(UpperStr(feature));
            if (found == points.end()) {
                errors.emplace_back(50, feature);
                return false;
            }
            p = found->second;
        } else {
            p = {(flip ? -1 : 1) * TemplateDouble(e, F::StartOffset), TemplateDouble(e, F::StartHeight)};
        }
        point(p, std::string());
        return true;
    }
    case K::DesignLine:
    case K::ConstructionLine: {
        TSectionPoint end;
        if (!LineEnd(e, p, end)) return false;
        line(p, end, e.kind == K::ConstructionLine);
        point(end, std::string());
        p = end;
        return true;
    }
    case K::DesignPoint:
        point(p, TemplateText(e, F::PointName), true);
        return true;
    case K::Batter: {
        const std::string code = TemplateText(e, F::BatterCode);
        if (!code.empty() && !DrSkin()) point(p, code);
        const double fill = TemplateDouble(e, F::FillSlope);
        // Both slopes are stubs of unset run. At (10, 0) with fill -0.5 and a ditch 1 wide, fill
        // ends at (15, -2.5), the ditch at (11, 0), and the cut slope at (16.5, 2.75).
        const TSectionPoint fillEnd = RunAndGrade(p, RoadNull, fill);
        line(p, fillEnd, false);
        // In skin mode the slopes' ends are coded with the batter's code.
        point(fillEnd, DrSkin() ? code : TemplateText(e, F::FillFeature));
        const double ditch = TemplateDouble(e, F::DitchWidth);
        if (ditch > 0.001) {
            const TSectionPoint ditchEnd{p.offset + (flip ? -ditch : ditch), p.level};
            line(p, ditchEnd, false);
            p = ditchEnd;
        }
        // Without a fixed cut slope the fill slope is used with its sign turned, so a fill of -0.5
        // gives a cut of 0.5.
        const double cut = e.body[F::FixedCut - 30] != 0 ? TemplateDouble(e, F::CutSlope) : -fill;
        const TSectionPoint cutEnd = RunAndGrade(p, RoadNull, cut);
        line(p, cutEnd, false);
        point(cutEnd, DrSkin() ? code : TemplateText(e, F::CutFeature));
        // The slope points have moved the record's end outwards. It is set back to the ditch's
        // end, or the batter's own point without a ditch, so joins agree with where the chain goes
        // on.
        records[n].end = p;
        return true;
    }
    case K::Decision: {
        AddLabel(n, p, "?");
        bool showTrue = true, showFalse = true;
        if (BranchFlags) BranchFlags(n, showTrue, showFalse);
        const TDrLinks l = DrLinks(n);
        // The label state after the "?" is kept for the false branch, so labels of the true branch
        // do not push its first label along.
        const TSectionPoint keep = labelAt_;
        const int count = labelCount_;
        if (showTrue && l.next != 0) DrawChain(l.next, p);
        labelAt_ = keep;
        labelCount_ = count;
        if (showFalse && l.other != 0) DrawChain(l.other, p);
        return false;
    }
    case K::GoTo: {
        const std::string target = TemplateText(e, F::Target);
        TemplateElementRecord t;
        if (!TemplateFindElement(target, t)) {
            errors.emplace_back(58, target);
            return false;
        }
        // Sets the end at once, as the arc may be drawn only later or not at all.
        records[n].end = p;
        const TGotoWait g{n, t.number, target, p};
        // A target ahead in the chain has no start point yet, so the goto waits until Draw has
        // finished the surface.
        if (records.count(+t.number) && records[+t.number].drawn) DrawGoto(g);
        else waiting_.push_back(g);
        return true;
    }
    case K::Chain:
        AddLabel(n, p, TemplateText(e, F::Target));
        return true;
    case K::Text: {
        // A text meant for the last line falls back to the running point when no line has been
        // drawn. On a line its rotation is added to the line's bearing.
        const bool onLine = e.body[F::RelativeTo - 30] == 1 && hasLastLine_;
        TSectionPoint at = onLine ? lastMid_ : p;
        const double rotation = TemplateDouble(e, F::Rotation) + (onLine ? lastBearing_ : 0);
        at.offset += TemplateDouble(e, F::TextDx);
        at.level += TemplateDouble(e, F::TextDy);
        TTemplateDrawnItem text{I::Text, n, at, {}, {}, false, false, TemplateText(e, F::Text, 64), rotation};
        // In its own font, font style, height and colour.
        text.ownLook = true;
        text.font = TemplateText(e, F::FontName, 31);
        text.fontStyle = e.body[F::FontStyle - 30];
        // The bytes are carried over raw; PutTemplateDrawing reads the height from the first four
        // and the colour from byte 9.
        std::memcpy(text.look, e.body + (F::TextLook - 30), sizeof text.look);
        text.placement = e.body[F::Placement - 30];
        AddItem(text);
        return true;
    }
    default:
        return true;
    }
}

namespace {

// The centre of the circle through three points; false when they lie on a line.
bool DrCircleCentre(const TSectionPoint& a, const TSectionPoint& b, const TSectionPoint& c, TSectionPoint& centre)
{
    const double d = 2 * (a.offset * (b.level - c.level) + b.offset * (c.level - a.level) + c.offset * (a.level - b.level));
    // Also true when two of the points coincide. For (0, 0), (2, 4) and (4, 0) d is -32 and the
    // centre (2, 1.5), 2.5 from each point.
    if (std::fabs(d) < 1e-12) return false;
    const double a2 = a.offset * a.offset + a.level * a.level, b2 = b.offset * b.offset + b.level * b.level,
                 c2 = c.offset * c.offset + c.level * c.level;
    centre.offset = (a2 * (b.level - c.level) + b2 * (c.level - a.level) + c2 * (a.level - b.level)) / d;
    centre.level = (a2 * (c.offset - b.offset) + b2 * (a.offset - c.offset) + c2 * (b.offset - a.offset)) / d;
    return true;
}

}  // namespace

void ClearTemplateLayers(TDQM& model)
{
    TLayerManager& layers = *model.FLayerManager;
    for (const unsigned text : {TemplateLayerText, TemplateConstructionLayerText}) {
        const std::string name = LoadLangString(text);
        if (layers.IndexOfLayer(name) > 0) model.FEntityManager->DeleteLayerWithEntities(name);
        // Tested again rather than in an else, so a layer removed together with its entities is
        // made anew.
        if (layers.IndexOfLayer(name) <= 0) layers.AddLayer(name);
    }
    layers.SetCurrentLayer(LoadLangString(TemplateLayerText), true);
}

// Answers the line type of the goto arrow, which is its pattern number plus 1. Every failure
// answers 1, the continuous line, so gotos are still drawn, only without arrows.
int TemplateGotoLineType()
{
    // Made once and found again while the pattern tables keep it; made anew when they were
    // loaded again without it.
    static std::string made;
    if (!SymbolAndPatternTablesMade()) return 1;
    // The pattern of the name, 0 when none (the look-up answers the first pattern then).
    const auto named = [](const std::string& name) {
        const int n = FindPattern(name);
        return GetPatternName(n) == name ? n : 0;
    };
    if (!made.empty()) {
        const int n = named(made);
        if (n >= 1) return n + 1;
    }
    std::string name;
    for (int k = 1; k <= 9999 && name.empty(); ++k) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%04d", k);
        const std::string candidate = std::string(1, '\x1b') + digits;
        // The first name no pattern bears is taken, so an existing pattern is never overwritten.
        if (named(candidate) == 0) name = candidate;
    }
    if (name.empty()) return 1;
    TPatternRec pattern{};
    SetShortName(pattern.Name, name);
    // The first pattern is the continuous line.
    const int number = AddPattern(pattern, 2);
    if (number < 1) return 1;
    // The shaft along the line and the two strokes of the head meeting at its tip.
    static constexpr std::uint8_t strokes[3][4] = {{0, 100, 160, 100}, {120, 200, 160, 100}, {160, 100, 120, 0}};
    bool ok = true;
    for (const auto& st : strokes) {
        TPatternElementRec e{};
        e.X1 = st[0], e.Y1 = st[1], e.X2 = st[2], e.Y2 = st[3];
        e.Kind = 0;
        if (AddPatternElement(pattern, e) < 1) ok = false;
    }
    if (!ok) {
        // A pattern without all its strokes is no arrow: the slot is given back.
        TPatternRec placeholder{};
        SetShortName(placeholder.Name, "<>");
        PutPattern(number, placeholder);
        return 1;
    }
    // Stored again now that the strokes have been added. The name is remembered only here, so
    // after a failure the next call tries afresh.
    PutPattern(number, pattern);
    made = name;
    return number + 1;
}

int TemplateDesignLineStyle(const std::string& surface)
{
    const int style = DrKeepingLineStyle([&] { return DesignSurfaceLineStyle(surface); });
    return style > 0 ? style : GetDefaultLineStyle();
}

// Keeps the design style's other attributes and changes only line type and colour. The style is
// sought through the current attributes, hence the wrapper that puts them back.
int TemplateConstructionLineStyle(int designStyle)
{
    return DrKeepingLineStyle([&] {
        TLineStyleRec style;
        GetLineStyle(designStyle > 0 ? designStyle : GetDefaultLineStyle(), style);
        style.LineType = 5;
        style.Colour = 2;
        SetCurrentLineAttributes(StyleBytes(style));
        return FindOrAddLineStyle() ? GetCurrentLineStyle() : GetDefaultLineStyle();
    });
}

// Empties the template layers and stores every item as entities, noting them under their template
// record in drawing.entities. A failed store makes the answer false, but the remaining items are
// still put in.
bool PutTemplateDrawing(TDQM& model, TTemplateDrawing& drawing)
{
    ClearTemplateLayers(model);
    drawing.entities.clear();
    TLayerManager& layers = *model.FLayerManager;
    TEntityManager& store = *model.FEntityManager;
    layers.SetCurrentLayer(LoadLangString(TemplateLayerText), true);
    // The set is read from the current layer, so each layer is made current in turn, and the
    // template layer last.
    const std::int16_t templateSet = static_cast<std::int16_t>(layers.CurrentLayerSet());
    layers.SetCurrentLayer(LoadLangString(TemplateConstructionLayerText), true);
    const std::int16_t constructionSet = static_cast<std::int16_t>(layers.CurrentLayerSet());
    layers.SetCurrentLayer(LoadLangString(TemplateLayerText), true);
    // An item drawn before its surface had a style (none: the default styles).
    const int defaultConstruction = TemplateConstructionLineStyle(GetDefaultLineStyle());
    const auto lineStyleOf = [&](const TTemplateDrawnItem& i) {
        return i.lineStyle > 0 ? i.lineStyle : i.construction ? defaultConstruction : GetDefaultLineStyle();
    };
    // Goto arcs: the design line style with the arrow line type, 75 pixels a repeat, 15 wide.
    std::map<int, int> gotoStyles;
    const auto gotoStyleOf = [&](int base) {
        // Each base style gets its arrow style once per call; later arcs with that base take it
        // from the map.
        const auto found = gotoStyles.find(base);
        if (found != gotoStyles.end()) return found->second;
        const int made = DrKeepingLineStyle([&] {
            TLineStyleRec style;
            GetLineStyle(base, style);
            style.LineType = static_cast<std::int16_t>(TemplateGotoLineType());
            style.PatternLength = TDQMSize{2, 75};
            style.PatternSize = TDQMSize{2, 15};
            SetCurrentLineAttributes(StyleBytes(style));
            return FindOrAddLineStyle() ? GetCurrentLineStyle() : base;
        });
        gotoStyles[base] = made;
        return made;
    };
    bool ok = true;
    const auto note = [&](std::int32_t record, int kind, std::int32_t id) {
        if (id != 0) drawing.entities[record].emplace_back(kind, id);
    };
    const auto addPoint = [&](const TSectionPoint& at, std::int32_t record, std::int16_t set, int style = 0,
                              std::int32_t tag = 0) {
        TPointRecord p;
        TEntityManager::InitEntityRecord(p);
        p.H.Layer = set;
        p.H.OwnerTag = tag != 0 ? tag : TemplateRecordTag(record);
        p.H.Style = static_cast<std::int16_t>(style > 0 ? style : GetDefaultPointStyle());
        // Only level and offset are known in a template; the other coordinates are marked as null.
        p.Coords[0] = p.Coords[1] = p.Coords[3] = NullValue;
        p.Coords[2] = at.level;
        p.Coords[4] = at.offset;
        std::int32_t id = 0;
        if (store.AddEntityRaw(ekPoint, &p, id) != arStored) ok = false;
        note(record, ekPoint, id);
        return id;
    };
    for (const TTemplateDrawnItem& i : drawing.items) {
        const std::int16_t set = i.construction ? constructionSet : templateSet;
        switch (i.kind) {
        case TTemplateDrawnItem::Point:
            addPoint(i.a, i.record, set, i.pointStyle, i.tag);
            break;
        case TTemplateDrawnItem::Line: {
            TLineRecord l{};
            l.H.Layer = set;
            l.H.OwnerTag = TemplateRecordTag(i.record);
            l.H.Style = static_cast<std::int16_t>(lineStyleOf(i));
            // Lines refer to their end points by number, so the points are stored first. Each line
            // gets points of its own, even where two lines meet.
            l.Point1 = addPoint(i.a, i.record, set);
            l.Point2 = addPoint(i.b, i.record, set);
            std::int32_t id = 0;
            if (l.Point1 == 0 || l.Point2 == 0 || store.AddEntityRaw(ekLine, &l, id) != arStored) ok = false;
            note(i.record, ekLine, l.OwnId);
            break;
        }
        case TTemplateDrawnItem::Arc: {
            TSectionPoint centre;
            // A goto whose ends coincide has no circle; it is left out without counting as a
            // failure.
            if (!DrCircleCentre(i.a, i.c, i.b, centre)) break;
            TArcRecord a{};
            a.H.Layer = set;
            a.H.OwnerTag = TemplateRecordTag(i.record);
            a.H.Style = static_cast<std::int16_t>(i.gotoArc ? gotoStyleOf(lineStyleOf(i)) : lineStyleOf(i));
            a.Point1 = addPoint(i.a, i.record, set);
            a.Point2 = addPoint(i.b, i.record, set);
            a.Centre = addPoint(centre, i.record, set);
            // The arc turns from its first end through the third point: sense 1 is clockwise (offset
            // to the right, height up), as for the road's arcs.
            const double cross = (i.c.offset - i.a.offset) * (i.b.level - i.a.level) -
                                 (i.c.level - i.a.level) * (i.b.offset - i.a.offset);
            // For the goto from (0, 0) to (4, 0) through (2, 4) cross is -16, so the sense is 1:
            // up from the left and down to the right.
            a.Sense = cross < 0 ? 1 : 0;
            std::int32_t id = 0;
            if (store.AddEntityRaw(ekArc, &a, id) != arStored) ok = false;
            note(i.record, ekArc, a.OwnId);
            break;
        }
        case TTemplateDrawnItem::Label:
        case TTemplateDrawnItem::Text: {
            TTextRecord t{};
            t.H.Layer = set;
            t.H.OwnerTag = TemplateRecordTag(i.record);
            t.H.TextStyle = static_cast<std::int16_t>(GetDefaultTextStyle());
            t.Position[0] = i.a.offset;
            t.Position[1] = i.a.level;
            t.AxisSlot1 = 4;
            t.AxisSlot2 = 2;
            t.Angle = i.rotation;
            t.HeightUnit = 2;
            t.HeightValue = 30;
            if (i.ownLook) {
                // A text element: its own font (the default one when it names none), height,
                // colour and placement.
                if (!i.font.empty()) t.Font = RegisterFont(i.font, i.fontStyle);
                float height = 0;
                std::memcpy(&height, i.look, sizeof height);
                // A height of zero or less leaves the default unit and value set above.
                if (height > 0) {
                    t.HeightUnit = 1;
                    t.HeightValue = height;
                }
                t.Colour = i.look[9];
                t.Justification = i.placement;
            } else {
                // A label: the colour of the surface's design line style.
                TLineStyleRec style;
                GetLineStyle(lineStyleOf(i), style);
                t.Colour = style.Colour;
            }
            // Longer text is cut to the record's space; the length is stored beside it, so no end
            // mark is written.
            const std::size_t n = std::min<std::size_t>(i.text.size(), sizeof t.Text);
            t.TextLength = static_cast<std::uint8_t>(n);
            std::memcpy(t.Text, i.text.data(), n);
            std::int32_t id = 0;
            if (store.AddEntityRaw(ekText, &t, id) != arStored) ok = false;
            note(i.record, ekText, t.OwnId);
            break;
        }
        }
    }
    return ok;
}

namespace {
// RestoreTemplateLayers saves the construction layer's visibility here for the next
// PrepareTemplateLayers.
bool g_constructionVisible = false;
// Once set it stays set, so the construction layer is then shown at every PrepareTemplateLayers,
// whatever its last visibility.
bool g_templateLoaded = false;
}  // namespace

void NoteTemplateLoaded() { g_templateLoaded = true; }

// Hides and unlists every named layer, then lists the three template layers. Two of them are
// always shown, the construction layer only if it was visible before or a template has been
// loaded.
void PrepareTemplateLayers(TDQM& model)
{
    TLayerManager& layers = *model.FLayerManager;
    for (int l = 1; l <= layers.LayerCount(); ++l) {
        const std::string name = layers.LayerName(l);
        if (name.empty()) continue;
        layers.HideLayer(name, false);
        layers.SetLayerUnlisted(name, true);
    }
    for (const unsigned text : {TemplateLayerText, TemplateConstructionLayerText, TemplateThirdLayerText}) {
        const std::string name = LoadLangString(text);
        if (layers.IndexOfLayer(name) <= 0) layers.AddLayer(name);
        layers.SetLayerUnlisted(name, false);
        if (text != TemplateConstructionLayerText || g_constructionVisible || g_templateLoaded)
            layers.ShowLayer(name, false);
    }
    layers.SetCurrentLayer(LoadLangString(TemplateLayerText), true);
}

void RestoreTemplateLayers(TDQM& model)
{
    TLayerManager& layers = *model.FLayerManager;
    const std::string construction = LoadLangString(TemplateConstructionLayerText);
    // Read here because the next PrepareTemplateLayers hides all layers before it decides what to
    // show.
    g_constructionVisible = layers.IsLayerVisibleByName(construction);
    for (const unsigned text : {TemplateLayerText, TemplateConstructionLayerText, TemplateThirdLayerText})
        layers.SetLayerUnlisted(LoadLangString(text), true);
    layers.HideLayer(LoadLangString(TemplateThirdLayerText), false);
}

bool DrawTemplateInModel(TDQM& model, TTemplateDrawing& drawing, const std::string& templateName)
{
    TDQMModelConfiguration* config = model.Configuration();
    if (config) config->SuspendDrawing = 1;
    // When the template is not found the second call is not made, so the model keeps the picture
    // it had.
    const bool drawn = drawing.Draw(templateName) && PutTemplateDrawing(model, drawing);
    if (config) config->SuspendDrawing = 0;
    // The messages stand over the picture drawn so far.
    for (const auto& [kind, detail] : drawing.errors) RoadError(kind, detail);
    return drawn;
}
