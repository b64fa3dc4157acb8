/*
 * Follows the entities of an alignment over the terrain model and fills the natural cross-section
 * store from what it finds. compute_natural_sections runs one Run object: Compute clears earlier
 * results, picks the primary surface and traces the entities, and the trace hands its points to
 * ProfileFoundPoint. That adds profile points and, at entity ends and intervals, a section, whose
 * surfaces ComputeSectionSurfaces traces or derives. The database functions share the store's
 * cursors, so a section must be current while its lines are added.
 */
#include "road/roaddata/NaturalSections.h"

#include "road/display/DQM.h"
#include "road/display/EntityManager.h"
#include "road/display/TagManager.h"
#include "road/roaddata/NatSurf.h"
#include "road/roaddata/NatXSDatabase.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/shell/units/LangText.h"

#include <cmath>
#include <cstring>
#include <string>

namespace natural_sections_detail {

constexpr std::size_t PointListCapacity = 20000;
constexpr long double SectionHalfPi = 1.5707963267948966L;

void MessageLine(const std::string& text)
{
    if (RoadDataSeams().ShowMessageText) RoadDataSeams().ShowMessageText(text);
}

// The source surface's name of a derived definition, and its height offset.
std::string SourceName(const TNatSurfaceDefinition& d)
{
    const auto* b = reinterpret_cast<const std::uint8_t*>(&d);
    // Byte 9 is the length and the text starts at byte 10; the cut at 34 keeps it in front of the
    // height offset at byte 44.
    const int len = std::min<int>(b[9], 34);
    return std::string(reinterpret_cast<const char*>(b + 10), static_cast<std::size_t>(len));
}
double HeightOffset(const TNatSurfaceDefinition& d)
{
    double v;
    std::memcpy(&v, reinterpret_cast<const std::uint8_t*>(&d) + 44, sizeof v);
    return v == RoadNull ? 0 : v;
}
// Null, zero and negative settings fall back to 0.001, so the trace gets a positive tolerance.
long double Tolerance(double v) { return v == RoadNull || v <= 0 ? 0.001L : v; }

// State of one computation. It holds calls by reference, so the caller's object must outlive it,
// and it reads one entity ahead because the direction at a corner depends on the next one.
class Run {
public:
    explicit Run(const TNaturalSectionCalls& calls) : calls_(calls) {}
    bool Compute(long double& chainage);

private:
    bool ProfileFoundPoint(const dqm_found_point& p);
    bool AddDerivedProfilePoints(const dqm_found_point& p);
    bool ComputeSectionSurfaces(std::int32_t sectionNumber, int firstPosition, bool& loadedOther);
    bool AddDerivedSurfaceLine(int surface, int source, double offset);
    // Positions count from 1, so 0 can mean that the surface is not in the header's order.
    int PositionOf(int surface) const
    {
        for (int p = 1; p <= header_.count; ++p)
            if (header_.order[p - 1] == surface) return p;
        return 0;
    }

    const TNaturalSectionCalls& calls_;
    TDQM* model_ = nullptr;
    TNatSurfHeader header_;
    // Indexed by position and kept for the whole run, so that a surface whose source is missing is
    // reported once and not again at later sections.
    bool excluded_[NatSurfaceMax + 1] = {};
    int primaryPosition_ = 0, primarySurface_ = 0, primaryTerrain_ = 0;
    long double primaryHeightTolerance_ = 0.001L;
    bool firstSection_ = true;
    TOffsetHeights points_;
    int currentKind_ = 0, nextKind_ = ekNone;
    std::uint8_t current_[TraceEntityRecordSize] = {}, next_[TraceEntityRecordSize] = {};
};

// Layer states are saved first; if that fails nothing has been changed yet, and the later returns
// go through restore.
bool Run::Compute(long double& chainage)
{
    if (RoadDataSeams().SavePlanLayerStates && !RoadDataSeams().SavePlanLayerStates()) return false;
    auto restore = [] {
        if (RoadDataSeams().RestorePlanLayerStates) RoadDataSeams().RestorePlanLayerStates(255);
    };
    reset_spiral_bound_cache();
    if (!GetNatSurfHeader(header_) || header_.count <= 0) {
        restore();
        return false;
    }
    TNatXSHeader h;
    if (ReadNatXSHeader(h) && (h.sectionCount > 0 || NatXSLists().firstProfile > 0)) {
        MessageLine(LoadLangString(20455));
        clear_db();
        EraseRoadFile("NATPR");
        MessageLine("");
    }
    // The primary surface is the first one of kind 3 at the starting chainage; the profile is
    // traced on its terrain.
    for (int p = 1; p <= header_.count; ++p) {
        const TNatSurfaceDefinition d = NatSurfaceDefinitionAt(header_.order[p - 1], static_cast<double>(chainage));
        if (d.kind == 3) {
            primaryPosition_ = p;
            primarySurface_ = header_.order[p - 1];
            primaryHeightTolerance_ = Tolerance(d.value2);
            break;
        }
    }
    model_ = RoadDataSeams().PlanModel ? static_cast<TDQM*>(RoadDataSeams().PlanModel()) : nullptr;
    bool ok = primaryPosition_ > 0 && model_ && terrain_surface_number(primarySurface_, primaryTerrain_);
    if (ok && calls_.nextEntity(currentKind_, current_)) {
        while (ok && currentKind_ != ekNone) {
            if (!calls_.nextEntity(nextKind_, next_)) nextKind_ = ekNone;
            TDQMSurfaceAccessor accessor(*model_);
            const TGetNextInterval interval = [this](int kind, const std::uint8_t* e, long double& n, long double c,
                                                     std::uint8_t v[10]) {
                // The callback works on a copy, so nothing it writes reaches the entity being
                // traced. Without a callback the next interval is null.
                std::uint8_t copy[TraceEntityRecordSize];
                std::memcpy(copy, e, sizeof copy);
                if (calls_.interval) calls_.interval(kind, copy, n, c, v);
                else n = RoadNull;
            };
            if (!dqm_trace_entity(*model_, accessor, currentKind_, current_, RoadNull, RoadNull, RoadNull, RoadNull,
                                  primaryTerrain_, 63, chainage, calls_.chainageTolerance, primaryHeightTolerance_,
                                  interval, [this](const dqm_found_point& p) { return ProfileFoundPoint(p); }))
                ok = false;
            currentKind_ = nextKind_;
            std::memcpy(current_, next_, sizeof current_);
        }
    }
    if (ReadNatXSHeader(h) && h.sectionCount > 0) {
        h.byte39 = 0;
        write_db_header(h);
    }
    MessageLine(LoadLangString(20456));
    // The store is saved even when the trace failed, so the sections made up to that point are
    // kept.
    if (!save_db()) ok = false;
    MessageLine("");
    if (ReadNatXSHeader(h) && RoadDataSeams().NaturalSectionsComputed) {
        TNatXSSection first{}, last{};
        const bool any = FirstNatXS(first) && LastNatXS(last);
        RoadDataSeams().NaturalSectionsComputed(h.leftLimit, h.rightLimit, h.lowest, h.highest,
                                                any ? first.station : RoadNull, any ? last.station : RoadNull);
    }
    if (model_ && model_->FTagManager) model_->FTagManager->ClearTags();
    restore();
    return ok;
}

// A pure triangle intercept becomes a profile point, while an end or interval point, or the run's
// first start, becomes a section. Later starts are skipped, since the end of the entity before
// already gave a section.
bool Run::ProfileFoundPoint(const dqm_found_point& p)
{
    const dqm_point_group g = p.groups;
    const bool start = g & dqm_entity_start_point, end = g & dqm_entity_end_point, interval = g & dqm_interval_point;
    if ((g & dqm_triangle_intercept_point) && !start && !end && !interval) {
        TNatXSProfilePoint pp{};
        pp.kind = 4;
        pp.station = static_cast<double>(p.Chainage());
        pp.north = static_cast<double>(p.North());
        pp.east = static_cast<double>(p.East());
        pp.surface = static_cast<std::uint8_t>(primarySurface_);
        pp.height = static_cast<double>(p.Height());
        std::uint8_t r[84];
        std::memcpy(r, &pp, sizeof pp);
        if (!insert_profile_point(r) || !AddDerivedProfilePoints(p)) return false;
    }
    if (!((start && firstSection_) || end || interval)) return true;
    firstSection_ = false;
    if (calls_.accept && !calls_.accept(p)) return false;
    TNatXSSection s{};
    s.kind = 1;
    s.station = static_cast<double>(p.Chainage());
    s.north = static_cast<double>(p.North());
    s.east = static_cast<double>(p.East());
    s.leftLimit = s.rightLimit = RoadNull;
    // One bit tells why the section exists: entity starts and ends set bit 2, value 4, and an
    // interval code of 3 sets bit 3, value 8.
    s.flags = interval ? static_cast<std::uint8_t>(1u << (p.interval[0] & 7)) : static_cast<std::uint8_t>(1u << 2);
    // A quarter turn past the bearing points to the right, so positive offsets lie right of the
    // alignment.
    long double direction = p.Bearing() + SectionHalfPi;
    if (end && p.kind == ekLine && nextKind_ == ekLine && model_) {
        // At a corner between two lines the section lies along the bisector.
        TLineRecord l;
        std::memcpy(&l, next_, sizeof l);
        TPointRecord a, b;
        try {
            model_->FEntityManager->GetPointRecord(l.Point1, a);
            model_->FEntityManager->GetPointRecord(l.Point2, b);
            if (std::fabs(a.Coords[1] - b.Coords[1]) > 0.001 || std::fabs(a.Coords[0] - b.Coords[0]) > 0.001) {
                long double next = NormaliseBearing(std::atan2(b.Coords[0] - a.Coords[0], b.Coords[1] - a.Coords[1]));
                long double here = p.Bearing();
                // Brings the two bearings within half a turn so that the mean lies on the short
                // side. With next 0.1 and here 6.2, next becomes 6.383 and the mean 6.292, or
                // 0.008 once normalised, where a plain mean of 3.15 would point backwards.
                if (std::fabs(next - here) > RoadPi) {
                    if (next < here) next += RoadTwoPi;
                    else here += RoadTwoPi;
                }
                direction = (next + here) / 2 + SectionHalfPi;
            }
        } catch (const EDQMRunError&) {
        }
    }
    s.direction = static_cast<double>(NormaliseBearing(direction));
    // Runs before the record is copied, so limits the callback puts into s are stored with the
    // section.
    if (calls_.section) calls_.section(s, s.station);
    std::uint8_t r[84] = {};
    std::memcpy(r, &s, sizeof s);
    if (!insert_section(r)) return false;
    bool loadedOther = false;
    ComputeSectionSurfaces(NatXSSectionCursor(), 1, loadedOther);
    if (calls_.progress) calls_.progress(s);
    // Tracing another terrain may have replaced the primary one in the model, and the alignment
    // trace goes on with the primary.
    if (loadedOther && primaryTerrain_ > 0 && !LoadModelTerrainSurface(*model_, primaryTerrain_)) return false;
    return true;
}

// Follows a derived surface back through its sources and adds up the height offsets. With -0.2 on
// a surface that itself lies -0.3 from the primary, a primary height of 100 gives 99.5. Chains
// that don't end at the primary surface are skipped.
bool Run::AddDerivedProfilePoints(const dqm_found_point& p)
{
    const double station = static_cast<double>(p.Chainage());
    for (int pos = 1; pos <= header_.count; ++pos) {
        const int surface = header_.order[pos - 1];
        TNatSurfaceDefinition d = NatSurfaceDefinitionAt(surface, station);
        if (d.kind != 1) continue;
        double offset = 0;
        bool reaches = false;
        // A circular definition has no end, so the chain is cut after NatSurfaceMax steps.
        for (int guard = 0; guard < NatSurfaceMax && d.kind == 1; ++guard) {
            offset += HeightOffset(d);
            const int source = NatSurfaceNumber(SourceName(d));
            if (source <= 0) break;
            if (source == primarySurface_) {
                reaches = true;
                break;
            }
            d = NatSurfaceDefinitionAt(source, station);
        }
        if (!reaches) continue;
        TNatXSProfilePoint pp{};
        pp.kind = 4;
        pp.station = station;
        pp.north = static_cast<double>(p.North());
        pp.east = static_cast<double>(p.East());
        pp.surface = static_cast<std::uint8_t>(surface);
        pp.height = static_cast<double>(p.Height()) + offset;
        std::uint8_t r[84];
        std::memcpy(r, &pp, sizeof pp);
        if (!insert_profile_point(r)) return false;
    }
    return true;
}

// Needs the source's line in the current section. The points are gathered first, because
// add_surface_line moves the cursors that the reading depends on.
bool Run::AddDerivedSurfaceLine(int surface, int source, double offset)
{
    TNatXSSurfaceLine l;
    if (!FindNatXSSurface(source, l)) return false;
    TOffsetHeights list;
    TNatXSPoint p;
    for (bool more = FirstNatXSPoint(p); more; more = NextNatXSPoint(p)) {
        if (list.size() >= PointListCapacity) {
            RoadError(2, LoadLangString(8714));
            return false;
        }
        const double o = p.offset, h = p.height;
        list.push_back({o, h + offset});
    }
    return add_surface_line(surface, SurfaceLineDerived, list);
}

// Repeats over the surfaces until a pass handles none, so a derived surface can stand before its
// source: with surface 1 derived from 2, the first pass traces 2 and the second derives 1.
// Circular definitions make no progress and end the loop.
bool Run::ComputeSectionSurfaces(std::int32_t sectionNumber, int firstPosition, bool& loadedOther)
{
    loadedOther = false;
    TNatXSElement e;
    if (!GetNatXSElement(sectionNumber, e)) return true;
    TNatXSSection sec;
    std::memcpy(&sec, e.record, sizeof sec);
    bool done[NatSurfaceMax + 1] = {};
    for (int p = 1; p <= header_.count; ++p) done[p] = p < firstPosition || excluded_[p];
    for (bool progress = true; progress;) {
        progress = false;
        for (int p = 1; p <= header_.count; ++p) {
            if (done[p]) continue;
            const int surface = header_.order[p - 1];
            const TNatSurfaceDefinition d = NatSurfaceDefinitionAt(surface, sec.station);
            if (d.kind == 1) {
                const std::string name = SourceName(d);
                const int source = NatSurfaceNumber(name);
                const int q = source > 0 ? PositionOf(source) : 0;
                if (q == 0) {
                    RoadError(43, NatSurfaceName(surface));
                    excluded_[p] = done[p] = progress = true;
                } else if (done[q]) {
                    // done means handled, not that a line exists; without a source line
                    // AddDerivedSurfaceLine adds nothing.
                    AddDerivedSurfaceLine(surface, source, HeightOffset(d));
                    done[p] = progress = true;
                }
            } else if (d.kind == 3) {
                int terrain = primaryTerrain_;
                if (p != primaryPosition_) {
                    // Set before the lookup, so the caller reloads the primary terrain even if the
                    // lookup fails.
                    loadedOther = true;
                    if (!terrain_surface_number(surface, terrain)) return true;
                }
                done[p] = progress = true;
                if (sec.leftLimit == RoadNull || sec.rightLimit == RoadNull) continue;
                const TPlanePoint left = PolarPoint({sec.north, sec.east}, sec.leftLimit, sec.direction);
                const TPlanePoint right = PolarPoint({sec.north, sec.east}, sec.rightLimit, sec.direction);
                points_.clear();
                bool full = false;
                std::uint8_t line[TraceEntityRecordSize] = {};
                // Starting at the left limit makes the chainages of the trace equal to section
                // offsets, which are stored as they are.
                long double at = sec.leftLimit;
                TDQMSurfaceAccessor accessor(*model_);
                const bool traced = dqm_trace_entity(
                    *model_, accessor, ekLine, line, left.east, left.north, right.east, right.north,
                    terrain, 15, at, Tolerance(d.value1), Tolerance(d.value2),
                    [](int, const std::uint8_t*, long double& n, long double c, std::uint8_t[10]) {
                        // Asks for a point at offset 0, on the alignment itself, and after it for
                        // one at 100000, past a right limit of ordinary size.
                        n = c < 0 ? 0 : 100000;
                    },
                    [&](const dqm_found_point& f) {
                        // Points off the terrain are left out and the trace goes on, so the line
                        // runs straight across such a gap.
                        if (f.groups & dqm_off_surface_point) return true;
                        if (points_.size() >= PointListCapacity) {
                            full = true;
                            RoadError(2, LoadLangString(8714));
                            return false;
                        }
                        points_.push_back({static_cast<double>(f.Chainage()), static_cast<double>(f.Height())});
                        return true;
                    });
                if (traced && !full) {
                    // The trace may have moved the store's cursors: the section is current again.
                    TNatXSCursors c = GetNatXSCursors();
                    c.section = sectionNumber;
                    SetNatXSCursors(c);
                    add_surface_line(surface, SurfaceLineTraced, points_);
                }
            } else if (d.kind == NatSurfNoDefinition) {
                done[p] = progress = true;
            }
        }
    }
    return true;
}

}  // namespace natural_sections_detail

// The terrain is found by the surface's name, so the two must agree. A missing seam and an unknown
// name both raise error 44.
bool terrain_surface_number(int surface, int& number)
{
    const std::string name = NatSurfaceName(surface);
    if (RoadDataSeams().FindTerrainSurfaceByName && RoadDataSeams().FindTerrainSurfaceByName(name, number)) return true;
    RoadError(44, name);
    return false;
}

bool compute_natural_sections(const TNaturalSectionCalls& calls, long double& chainage)
{
    natural_sections_detail::Run run(calls);
    return run.Compute(chainage);
}
