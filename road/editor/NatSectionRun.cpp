/*
 * Computes the natural cross sections along the master alignment and keeps track of when they have
 * to be computed again. UpdateNaturalSectionsIfStale is the way in: it checks the stale flag,
 * makes sure there is a range and calls ComputeRoadNaturalSections. That turns the IP chain into
 * lines, arcs and spirals on temporary plan points, prepares the stations, and lets
 * compute_natural_sections pull entities, stations and widths through callbacks. The ranges, key
 * stations and road end pass through the shared NatSectionState, so they must be prepared before
 * the run. InstallNaturalSectionServices connects all this to the road data's seams.
 */
#include "road/editor/NatSectionRun.h"
#include "road/editor/SectionStations.h"

#include "road/display/DQM.h"
#include "road/display/DQMModels.h"
#include "road/display/EntityManager.h"
#include "road/display/EntityRecords.h"
#include "road/display/LayerManager.h"
#include "road/roaddata/LongSectionUpkeep.h"
#include "road/display/MarkManager.h"
#include "road/display/SurfaceManager.h"
#include "road/display/SurfaceParams.h"
#include "road/editor/NatSections.h"
#include "road/editor/RoadCursor.h"
#include "road/roaddata/NatSurf.h"
#include "road/roaddata/NatXS.h"
#include "road/roaddata/NaturalSections.h"
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadDef.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/SurfaceTrace.h"
#include "road/shell/PellamState.h"
#include "road/shell/units/CurStyles.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/PagedArray.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/SysDat.h"
#include "platform/win/CodePage.h"

#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr unsigned TextComputingSections = 5674, TextNoNaturalSurface = 9794, TextComputeQuestion = 8673;
constexpr int ConditionNoRanges = 45;
constexpr double PointTol = 0.001;
constexpr double HalfPi = 1.5707963267948966;
constexpr double Pi = 3.14159265358979323846;

// Metric is also the answer while the unit settings are not loaded.
bool Metric() { return GetDistanceUnits() == 1 || !GetUnitSettingsLoaded(); }

bool Null(double v) { return v == RoadNull; }

// The builder of the master alignment's entities: each point made once (ends shared by the
// entities that meet there).
class EntityBuilder {
public:
    // Holds references to the caller's lists, which must outlive the builder. Start has to come
    // first, as Line, Arc and Spiral all run from lastId_.
    EntityBuilder(TDQM& model, std::vector<TAlignmentTraceEntity>& out, std::vector<std::int32_t>& points)
        : model_(model), out_(out), points_(points)
    {
    }
    bool Point(const TPlanePoint& at, std::int32_t& id)
    {
        // A position within 0.001 of the last end in both coordinates gets that end's id and no
        // new point. Only the last end is compared, so a later return to an older position makes a
        // point of its own.
        if (haveLast_ && std::fabs(at.north - last_.north) <= PointTol && std::fabs(at.east - last_.east) <= PointTol) {
            id = lastId_;
            return true;
        }
        TPointRecord r;
        TEntityManager::InitEntityRecord(r);
        r.H.Style = static_cast<std::int16_t>(GetCurrentPointStyle());
        r.H.TextStyle = static_cast<std::int16_t>(GetCurrentTextStyle());
        const double coords[5] = {at.east, at.north, NullValue, NullValue, NullValue};
        std::memcpy(r.Coords, coords, sizeof r.Coords);
        if (model_.FLayerManager) {
            // The point needs a layer set for the current layers; with a layer manager present,
            // failing to get one, or getting set 0, reports the error and stops the build.
            std::int16_t set = 0;
            if (!model_.FLayerManager->FindOrAddLayerSet(model_.FLayerManager->CurrentLayers(), set) || set == 0) {
                RoadError(8, std::string());
                return false;
            }
            r.H.Layer = set;
        }
        if (!model_.FEntityManager || model_.FEntityManager->AddCadPoint(r) != arStored) {
            RoadError(8, std::string());
            return false;
        }
        id = r.Id;
        // Only points made here are listed, so the later clean-up never takes a point that was
        // reused from the last end twice.
        points_.push_back(id);
        return true;
    }
    // The walk goes on from the point where the last entity ended.
    bool Start(const TPlanePoint& at)
    {
        std::int32_t id;
        if (!Point(at, id)) return false;
        last_ = at, lastId_ = id, haveLast_ = true;
        return true;
    }
    bool Line(const TPlanePoint& to)
    {
        // Too short to be an entity: the call succeeds and last_ stays where it was. From 100, 200
        // to 100.0006, 200.0004 nothing is added, and the next entity still starts at 100, 200.
        if (std::fabs(to.north - last_.north) <= PointTol && std::fabs(to.east - last_.east) <= PointTol) return true;
        std::int32_t end;
        if (!Point(to, end)) return false;
        TLineRecord l{};
        l.Point1 = lastId_, l.Point2 = end;
        Add(ekLine, &l, sizeof l);
        last_ = to, lastId_ = end;
        return true;
    }
    bool Arc(const TPlanePoint& to, const TPlanePoint& centre, bool right, double length)
    {
        // Written as a negated comparison so that a NaN length is skipped too, like one of 0.001
        // or less.
        if (!(length > PointTol)) return true;
        std::int32_t end, c;
        if (!Point(to, end)) return false;
        const std::int32_t startId = lastId_;
        // With haveLast_ on, a centre within 0.001 of the arc's start would be given the start's
        // id instead of a point of its own. It is switched back on before the result is tested, so
        // a failure leaves the builder's state whole.
        haveLast_ = false;  // the centre is no end
        const bool made = Point(centre, c);
        haveLast_ = true;
        if (!made) return false;
        TArcRecord a{};
        a.Point1 = startId, a.Point2 = end, a.Centre = c, a.Sense = right ? 1 : 0;
        Add(ekArc, &a, sizeof a);
        last_ = to, lastId_ = end;
        return true;
    }
    // A spiral from its straight end (entry) or to it (exit).
    bool Spiral(const TPlanePoint& to, int type, double length, double a2, double outerRadius, double tangent, bool exit)
    {
        if (!(length > PointTol)) return true;
        std::int32_t end;
        if (!Point(to, end)) return false;
        TSpiralEntityRecord s{};
        // The ends are stored in the direction of travel for exit spirals as well; Reversed tells
        // that the straight end is then Point2. A2 is stored without its sign.
        s.Point1 = lastId_, s.Point2 = end;
        s.SpiralType = static_cast<std::uint8_t>(type);
        s.Length = length, s.A2 = std::fabs(a2), s.OuterRadius = outerRadius, s.Tangent = tangent;
        s.Reversed = exit ? 1 : 0;
        Add(EntityKindSpiral, &s, sizeof s);
        last_ = to, lastId_ = end;
        return true;
    }

private:
    // Copies the record's bytes into the entity's fixed buffer, so a record type passed here must
    // be trivially copyable and no larger than that buffer.
    void Add(int kind, const void* record, std::size_t size)
    {
        TAlignmentTraceEntity e;
        e.kind = kind;
        std::memcpy(e.record, record, size);
        out_.push_back(e);
    }
    TDQM& model_;
    std::vector<TAlignmentTraceEntity>& out_;
    std::vector<std::int32_t>& points_;
    TPlanePoint last_{};
    std::int32_t lastId_ = 0;
    bool haveLast_ = false;
};

// The section stations of the road: its ranges with their station interval, the key stations of
// the design profile and of the superelevation table.
void PrepareSectionStations()
{
    const TRoadModel& m = RoadModel();
    TNatSectionState& st = NatSectionState();
    st.ranges.clear();
    double width = 50, interval = 20;
    DefaultRangeValues(width, interval);
    for (int n = 1; n <= m.rangeCount && m.ranges != 0; ++n) {
        RangeRecord r;
        PagedArrayGet(m.ranges, n, &r);
        TSectionRange s;
        s.start = r.start.station, s.end = r.end.station;
        s.leftWidth = r.width1, s.rightWidth = r.width2;
        // A null, zero or negative interval in the range falls back to the default one, so a
        // station step is always positive as long as the default is.
        const double q = Null(r.value56) || !(r.value56 > 0) ? interval : r.value56;
        s.interval[0] = s.interval[1] = q;
        st.ranges.push_back(s);
    }
    std::vector<double> supers;
    for (int n = 1; n <= m.superCount && m.superelevations != 0; ++n) {
        std::uint8_t r[110];
        PagedArrayGet(m.superelevations, n, r);
        double station;
        // The station lies at byte 34 of the record, which is not a multiple of eight, so it is
        // copied out instead of being read through a double pointer. Null stations are left out.
        std::memcpy(&station, r + 34, sizeof station);
        if (!Null(station)) supers.push_back(station);
    }
    BuildKeyStations(supers, ExtraSectionStations());
    // The master's end counts only when it lies beyond the master's start; otherwise the road's
    // own end station limits the run.
    st.roadEnd = m.masterEnd > m.masterStart ? m.masterEnd : m.endStation;
}

}  // namespace

void DefaultRangeValues(double& width, double& interval)
{
    if (Metric()) {
        width = 50, interval = 20;
    } else {
        // The imperial defaults are 150 and 50 feet turned into stored units: with a factor of
        // 0.3048 the width is 45.72 and the interval 15.24.
        const double foot = static_cast<double>(GetFootFactor());
        width = 150 * foot, interval = 50 * foot;
    }
}

// Replaces the ranges by a single one over the whole master alignment, from the first IP's station
// to the last one's, or between the model's start and end stations when the chain is empty.
// Without a range array it does nothing.
void ResetRoadRanges()
{
    TRoadModel& m = RoadModel();
    if (m.ranges == 0) return;
    const std::vector<HorizIPRecord> chain = AlignmentChain<HorizIPRecord>(m.ipChains[0].first);
    const double start = chain.empty() ? m.startStation : chain.front().middleStation;
    const double end = chain.empty() ? m.endStation : chain.back().middleStation;
    RangeRecord r{};
    r.start.kind = 5, r.end.kind = 6;
    r.start.station = start, r.end.station = end;
    // The lookup works on the range's own limit record; when it finds no IP the plain station is
    // put back, so the limit keeps a usable station either way.
    if (FindHorizIPAtStation(r.start, start) != TChainResult::Found) r.start.station = start;
    if (FindHorizIPAtStation(r.end, end) != TChainResult::Found) r.end.station = end;
    // Set again after the lookups, so that the kinds hold whatever those left in the limit
    // records.
    r.start.kind = 5, r.end.kind = 6;
    double width = 50, interval = 20;
    DefaultRangeValues(width, interval);
    r.width1 = r.width2 = width;
    r.value56 = interval;
    // Records count from 1. Setting the count to 1 drops any further ranges, even though their
    // records are not overwritten.
    PagedArrayPut(m.ranges, 1, &r);
    m.rangeCount = 1;
}

// Walks the IP chain and appends the entities in order of travel. Three IPs with a plain arc in
// the middle give a line to its ts, an arc to its st and a line to the last IP, on five points:
// start, ts, st, centre, end. A false return can leave points already made in the list, so the
// caller has to delete them in that case too.
bool MasterAlignmentEntities(TDQM& model, std::vector<TAlignmentTraceEntity>& entities,
                             std::vector<std::int32_t>& points)
{
    entities.clear();
    const std::vector<HorizIPRecord> chain = AlignmentChain<HorizIPRecord>(RoadModel().ipChains[0].first);
    if (chain.size() < 2) return false;
    EntityBuilder b(model, entities, points);
    if (!b.Start({chain.front().north, chain.front().east})) return false;
    for (std::size_t k = 1; k + 1 < chain.size(); ++k) {
        const HorizIPRecord& ip = chain[k];
        const bool right = ip.deflection > 0;
        // An IP with a curve type above 2, no positive radius or practically no deflection is a
        // plain corner, and the line then runs to the IP itself.
        const bool curved = ip.curveType <= 2 && !Null(ip.radius) && ip.radius > 0 && std::fabs(ip.deflection) > 1e-12;
        if (!curved) {
            if (!b.Line({ip.north, ip.east})) return false;
            continue;
        }
        // The straight ends at ts, not at the IP. Where the previous curve ends at this same
        // point, Line adds nothing and the curves join directly.
        if (!b.Line(ToPlane(ip.ts))) return false;
        if (ip.curveType == 0) {
            if (!b.Arc(ToPlane(ip.st), ToPlane(ip.centre), right, ip.arcLength)) return false;
            continue;
        }
        const TPlanePoint sc = ToPlane(ip.sc);
        // In type 2 the two spirals meet without an arc, so the end of the arc is taken as its
        // start and the Arc call below is passed over; type 1 has the arc between them.
        const TPlanePoint cs = ip.curveType == 2 ? sc : ToPlane(ip.cs);
        if (!b.Spiral(sc, ip.spiralType, ip.entrySpiral, SignedSpiralParameter(ip, true), ip.entryOuterRadius,
                      ip.entryBearing, false))
            return false;
        if (ip.curveType == 1 && !b.Arc(cs, ToPlane(ip.centre), right, ip.arcLength)) return false;
        // The exit spiral is described from its straight end, looking back into the curve, so its
        // tangent is the exit bearing turned by half a circle: 0.5 becomes about 3.6416.
        const double into = NormaliseBearing(ip.exitBearing + Pi);
        if (!b.Spiral(ToPlane(ip.st), ip.spiralType, ip.exitSpiral, SignedSpiralParameter(ip, false),
                      ip.exitOuterRadius, into, true))
            return false;
    }
    return b.Line({chain.back().north, chain.back().east});
}

// An id no longer in the store is skipped. DeleteCurrent works on the store's current record, so
// each point is read and made current before it is deleted.
void DeleteTemporaryPoints(TDQM& model, const std::vector<std::int32_t>& points)
{
    if (!model.FEntityManager) return;
    TEntityManager& store = *model.FEntityManager;
    for (std::int32_t id : points) {
        if (store.EntityExists(id) == 0) continue;
        TPointRecord p;
        store.GetPointRecord(id, p);
        store.SetCurrentPointRecord(p);
        store.DeleteCurrent(ekCadPoint);
    }
}

// The callbacks capture local variables by reference and are valid only during this call. Whether
// the entities were built, the sections computed or neither, the temporary points are deleted
// before returning.
bool ComputeRoadNaturalSections()
{
    TDQM* model = RoadDataSeams().PlanModel ? static_cast<TDQM*>(RoadDataSeams().PlanModel()) : nullptr;
    if (!model) return false;
    std::vector<TAlignmentTraceEntity> entities;
    std::vector<std::int32_t> points;
    const bool built = MasterAlignmentEntities(*model, entities, points);
    bool ok = false;
    if (built && EnsureNatXSLoaded()) {
        PrepareSectionStations();
        const double end = NatSectionState().roadEnd;
        std::size_t handed = 0;
        TNaturalSectionCalls calls;
        // Hands out one entity a call in the order built; false tells the computation that there
        // are no more.
        calls.nextEntity = [&](int& kind, std::uint8_t record[TraceEntityRecordSize]) {
            if (handed >= entities.size()) return false;
            kind = entities[handed].kind;
            std::memcpy(record, entities[handed].record, TraceEntityRecordSize);
            ++handed;
            return true;
        };
        // Regular stations mark bit 0 of the section's flags, range limits and key stations bit 1.
        calls.interval = [end](int, const std::uint8_t*, long double& next, long double current, std::uint8_t value[10]) {
            double n = 0;
            int key = 0;
            NextSectionStation(3, n, key, static_cast<double>(current));
            // A next station must lie at least 0.0005 beyond the current one, which keeps the run
            // from standing still, and at most 0.001 past the end. With an end of 500, station
            // 500.0008 is taken, while 500.002 answers RoadNull and so ends the stations.
            if (!(n > static_cast<double>(current) + PointTol / 2) || n > end + PointTol) {
                next = RoadNull;
                return;
            }
            next = n;
            value[0] = key != 0 ? 1 : 0;
        };
        // The sample widths of the run's range holding the station.
        calls.section = [](TNatXSSection& s, double station) {
            double left = 0, right = 0;
            SampleWidthsAtStation(left, right, station);
            s.leftLimit = left;
            s.rightLimit = right;
        };
        // The section taken shows on the plan, its mark in place of the last one's, and its
        // station on the message line.
        auto* marks = dynamic_cast<TMarkManager*>(model->FMarkManager.get());
        calls.progress = [marks](const TNatXSSection& section) {
            if (marks) {
                marks->RemoveMarkOfShape(0);
                marks->AddDefaultMark(section.north, section.east);
            }
            ShowStation(section.station);
        };
        const std::vector<HorizIPRecord> chain = AlignmentChain<HorizIPRecord>(RoadModel().ipChains[0].first);
        // The front is there to read: built is true only for a chain of at least two IPs. The run
        // starts at that IP's station.
        long double chainage = chain.front().middleStation;
        ok = compute_natural_sections(calls, chainage);
    }
    DeleteTemporaryPoints(*model, points);
    return ok;
}

// True means the sections can be used: they were not stale, were computed now, or were found to
// agree after the user declined. Skin mode suppresses the question and the missing range message,
// but the computing goes on.
bool UpdateNaturalSectionsIfStale(bool ask, bool keep)
{
    TRoadModel& m = RoadModel();
    if (!m.naturalSectionsStale) return true;
    TNatSurfHeader header;
    if (!GetNatSurfHeader(header)) {
        RoadDataShowError(LoadLangString(TextNoNaturalSurface));
        return false;
    }
    const bool skin = PellamState().SkinMode;
    if (ask && !skin && RoadDataSeams().ConfirmOkCancel) {
        const std::string text = LoadLangString(TextComputeQuestion) + " '" + win::AnsiFileToUtf8(m.roadName) + "'?";
        if (!RoadDataSeams().ConfirmOkCancel(text)) {
            // Declining does not end it: the existing sections are checked against the natural
            // surfaces, and only if they agree is the stale flag cleared and true returned.
            const bool agree = CheckNatXSAgainstNatSu(GetCurrentRoadIndex());
            if (agree) m.naturalSectionsStale = false;
            return agree;
        }
    }
    if (m.rangeCount <= 0) {
        if (!skin) ReportRoadCondition(ConditionNoRanges, 0);
        ResetRoadRanges();
    }
    ShowStartStation(LoadLangString(TextComputingSections));
    const bool ok = ComputeRoadNaturalSections();
    // The flag is cleared on success only, so after a failed run the next call computes again.
    // With keep false the new sections are marked as temporary.
    if (ok) {
        RoadFileMarks().temporaryNatXS = !keep;
        m.naturalSectionsStale = false;
        MarkAllForRecompute();
    }
    // Whatever the outcome: the key stations go, the plan's marks are cleared and the message line
    // shows the road's end.
    NatSectionState().keys.clear();
    if (TDQM* plan = RoadDataSeams().PlanModel ? static_cast<TDQM*>(RoadDataSeams().PlanModel()) : nullptr)
        if (plan->FMarkManager) plan->FMarkManager->Clear();
    ShowEndStation();
    return ok;
}

bool RoadHasTerrainSurface()
{
    TNatSurfHeader h;
    if (!GetNatSurfHeader(h)) return false;
    // The count read from the header is capped at NatSurfaceMax, so that order is not read past
    // that many entries.
    for (int p = 0; p < h.count && p < NatSurfaceMax; ++p) {
        const std::vector<TNatSurfaceDefinition> d = ReadNatSurfaceDefinitions(h.order[p]);
        // Only the first definition of each surface is looked at; a surface without definitions is
        // passed over.
        if (!d.empty() && d.front().kind == 3) return true;
    }
    return false;
}

// Marks the sections stale but computes nothing; the work waits for the next
// UpdateNaturalSectionsIfStale. A road without a terrain surface keeps its flag as it is.
void RoadAlignmentChanged()
{
    if (RoadHasTerrainSurface()) RoadModel().naturalSectionsStale = true;
}

// Fills only the entries still empty, so services set earlier stay in place and calling this again
// changes nothing.
void InstallNaturalSectionServices()
{
    TRoadDataSeams& s = RoadDataSeams();
    if (!s.PlanModel) s.PlanModel = []() -> void* { return ProgramModels().Plan; };
    if (!s.FindTerrainSurfaceByName)
        s.FindTerrainSurfaceByName = [](const std::string& name, int& number) {
            std::string suffix;
            if (!FindSurfaceByName(RoadProjectFolder(), name, suffix)) return false;
            // The suffix is the surface's number as text: "12" gives 12. Text that does not start
            // with a number, or one too large for an int, makes stoi throw and counts as not
            // found, as does 0.
            try {
                number = std::stoi(suffix);
            } catch (const std::exception&) {
                return false;
            }
            return number > 0;
        };
    if (!s.LoadTerrainSurface)
        s.LoadTerrainSurface = [](void* model, const std::string& code) {
            auto* m = static_cast<TDQM*>(model);
            auto* surfaces = m ? dynamic_cast<TSurfaceManager*>(m->FSurfaceManager.get()) : nullptr;
            if (!surfaces) return false;
            // A surface already in memory is used again only if it is the same code, indexed and
            // not marked for reload.
            if (surfaces->Loaded && surfaces->Indexed && surfaces->SurfaceCode == code && !surfaces->Reload) return true;
            // The road's terrain models are those of its project folder; indexed for the searches
            // of the triangle under a point.
            const std::string folder = surfaces->Folder;
            // The project folder stands in only while the surface is selected; the manager's own
            // folder, empty or not, is put back whether or not the loading worked.
            if (folder.empty()) surfaces->Folder = RoadProjectFolder();
            const bool loaded = surfaces->SelectSurface(code, true);
            surfaces->Folder = folder;
            return loaded;
        };
    if (!s.FindTriangleUnderPoint)
        s.FindTriangleUnderPoint = [](void* model, long double north, long double east, bool trace, std::int32_t& id,
                                      int& where, int& index, bool& onEdge) {
            auto* m = static_cast<TDQM*>(model);
            auto* surfaces = m ? dynamic_cast<TSurfaceManager*>(m->FSurfaceManager.get()) : nullptr;
            if (!surfaces) return false;
            TSurfaceTriangleRecord triangle{};
            std::uint8_t flags = 0;
            // The place found is turned into the seam's codes: where is 0 when the place number is
            // 0, 2 on a vertex and 1 otherwise, with the number itself in index. When nothing is
            // found, where, index and onEdge are left untouched.
            const TTrianglePlace place = surfaces->FindTriangleUnderPoint(
                static_cast<double>(north), static_cast<double>(east), id, triangle, flags, trace);
            if (!place.Found) return false;
            where = place.Number == 0 ? 0 : place.OnVertex ? 2 : 1;
            index = place.Number;
            onEdge = (flags & 16u) != 0;
            return true;
        };
    // Calls through the seam never put the question to the user, and the sections they compute are
    // kept, not marked temporary.
    if (!s.UpdateNaturalSectionsIfStale) s.UpdateNaturalSectionsIfStale = [] { UpdateNaturalSectionsIfStale(false, true); };
}
