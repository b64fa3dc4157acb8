#include "road/editor/RoadDisplay.h"

#include "platform/win/CodePage.h"
#include "road/display/DQM.h"
#include "road/display/DQMModels.h"
#include "road/display/EntityManager.h"
#include "road/display/EntityRecords.h"
#include "road/display/LayerManager.h"
#include "road/display/StyleTables.h"
#include "road/display/TagManager.h"
#include "road/display/TextDisplayer.h"
#include "road/editor/HorizIPFields.h"
#include "road/editor/NatSectionRun.h"
#include "road/editor/RoadCursor.h"
#include "road/editor/RoadEditor.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/NatXS.h"
#include "road/roaddata/RoadModel.h"
#include "road/editor/DesignHeights.h"
#include "road/editor/StationExclusions.h"
#include "road/roaddata/RoadStrings.h"
#include "road/shell/units/CurStyles.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/PagedArray.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace {

constexpr double NameTol = 0.001;

std::vector<HorizIPRecord> MasterChain()
{
    std::vector<HorizIPRecord> out;
    const TRoadModel& m = RoadModel();
    if (m.alignmentTable == 0) return out;
    const TAlignmentEntry& chain = m.ipChains[0];
    int n = chain.first;
    for (int steps = 0; steps < chain.count && n >= 1 && n <= AlignmentRecords; ++steps) {
        HorizIPRecord r;
        PagedArrayGet(m.alignmentTable, n, &r);
        out.push_back(r);
        n = r.next;
    }
    return out;
}

std::string Text16(int number) { return LoadLangString(static_cast<unsigned>(number)).substr(0, 16); }

bool Same(double a, double b) { return std::fabs(a - b) <= NameTol; }

// replaceProgramLayer: a program layer of the name is emptied and made again as the user's (the
// design point layer); otherwise an existing layer is kept with what is drawn on it.
bool EnsureUserLayer(const std::string& layer, bool replaceProgramLayer)
{
    TDQM* plan = ProgramModels().Plan;
    if (layer.empty()) {
        ReportRoadCondition(RoadConditionLayer, 0);
        return false;
    }
    if (!plan) return true;
    TLayerManager& layers = *plan->FLayerManager;
    if (layers.IsUserLayer(layer)) return true;
    int userRoom = 0, programRoom = 0;
    layers.RoomForLayers(userRoom, programRoom);
    if (userRoom <= 0) return true;
    if (!replaceProgramLayer && layers.IndexOfLayer(layer) > 0) return true;
    int result = layers.AddLayer(layer);
    if (result == 1) {
        // A program layer of that name: it is emptied and made again as the user's.
        plan->FEntityManager->DeleteLayerWithEntities(layer);
        result = layers.AddLayer(layer);
    }
    if (result != 0) {
        ReportRoadCondition(RoadConditionLayer, 0);
        return false;
    }
    layers.MarkUserLayer(layer);
    return true;
}

}  // namespace

std::string ElementPointNameAt(double station)
{
    const std::vector<HorizIPRecord> chain = MasterChain();
    if (chain.empty()) return {};
    const TRoadModel& m = RoadModel();
    if (Same(station, m.startStation)) return Text16(TextRoadStart);
    if (Same(station, m.endStation)) return Text16(TextRoadEnd);
    // The IP whose range holds the station: the last whose start of entry spiral is not after it,
    // so that a station where one range ends and the next begins belongs to the next IP.
    const HorizIPRecord* holder = nullptr;
    for (const HorizIPRecord& ip : chain)
        if (static_cast<double>(IPElementStation(ip, 0)) <= station + NameTol) holder = &ip;
    if (holder) {
        const HorizIPRecord& ip = *holder;
        if (ip.curveType == 3) return Text16(TextIPWithoutCurve);
        const bool spirals = ip.entrySpiral != 0 || ip.exitSpiral != 0;
        std::string name;
        if (Same(station, static_cast<double>(IPElementStation(ip, 3)))) name = Text16(TextExitSpiralEnd);
        if (Same(station, static_cast<double>(IPElementStation(ip, 0)))) name = Text16(TextEntrySpiralStart);
        if (Same(station, static_cast<double>(IPElementStation(ip, 1))))
            name = Text16(spirals ? TextArcStart : TextArcStartNoSpirals);
        if (Same(station, static_cast<double>(IPElementStation(ip, 2))))
            name = Text16(spirals ? TextArcEnd : TextArcEndNoSpirals);
        return name;
    }
    return {};
}

std::string KeyPointLabel(double station) { return ElementPointNameAt(station); }

std::string DesignPointLayerName()
{
    const std::string name = win::AnsiFileToUtf8(RoadModel().roadName);
    return name.empty() ? std::string() : ("_" + name).substr(0, 17);
}

bool PrepareDesignPointLayer() { return EnsureUserLayer(DesignPointLayerName(), true); }

bool EnsureEntryLayer(const std::string& layer) { return EnsureUserLayer(layer, false); }

void CloseRoadDisplay()
{
    const int road = GetCurrentRoadIndex();
    if (road <= 0) return;
    RemoveRoadPlanEntities(road, false);
    RemoveRoadLabels(road);
}

void RemoveRoadDisplayEntities(int road, bool all)
{
    TDQM* plan = ProgramModels().Plan;
    if (!plan || road <= 0 || !plan->FTagManager) return;
    TEntityManager& store = *plan->FEntityManager;
    TTagManager& tags = *plan->FTagManager;
    std::set<std::int32_t> deleted;
    std::vector<int> classes{DesignPointClass};
    if (all) classes.insert(classes.end(), {6, 18});
    for (int pointClass : classes) {
        // The road's points of the class on every layer: a point left on a hidden layer would be
        // drawn a second time when its layer is shown after the road is drawn again.
        tags.ClearTags();
        TPointFilter filter;
        filter.ClassOn = true;
        filter.Class = static_cast<std::int16_t>(pointClass);
        filter.RoadOn = true;
        filter.Road = static_cast<std::int16_t>(road & 0xFF);
        tags.TagPointsByFilter(filter, true);
        // Each deleted as the model's current point: the lines drawn to it go with it.
        tags.FirstTag();
        for (int kind = 0; tags.NextTag(kind);) {
            if (kind != ekPoint) continue;
            const std::int32_t id = tags.FTags.Item(tags.FTags.FNextIndex - 1).Id;
            TPointRecord p;
            store.GetPointRecord(id, p);
            // A point joined in a cad point's place belongs to the road's drawing, which takes it
            // away with its line work when it is drawn again.
            const auto key = static_cast<std::uint32_t>(p.H.OwnerTag);
            if (!all && pointClass == DesignPointClass && key != 0 && (key & RoadTickMark) == 0) continue;
            store.DeleteCurrent(ekPoint);
            deleted.insert(id);
        }
        tags.ClearTags();
    }
    // The open road's IP records forget the points that went (their numbers are given out again).
    TRoadModel& m = RoadModel();
    if (road != GetCurrentRoadIndex() || m.alignmentTable == 0 || deleted.empty()) return;
    for (int entry = 0; entry < AlignmentCount; ++entry) {
        const TAlignmentEntry& chain = m.ipChains[entry];
        int n = chain.first;
        for (int steps = 0; steps < chain.count && n >= 1 && n <= AlignmentRecords; ++steps) {
            HorizIPRecord r;
            PagedArrayGet(m.alignmentTable, n, &r);
            if (deleted.count(HIPGet<std::int32_t>(r, hipfield::EntityId))) {
                HIPSet<std::int32_t>(r, hipfield::EntityId, 0);
                PagedArrayPut(m.alignmentTable, n, &r);
            }
            n = r.next;
        }
    }
}

bool EntryInUse(int entry)
{
    return entry >= 0 && entry < AlignmentCount && StringRecord(entry)[StringUsed] != 0;
}

bool EntryShowsDesignPoints(int entry) { return EntryInUse(entry) && StringRecord(entry)[StringShowsDesignPoints] != 0; }

bool EntryIsDrawn(int entry) { return EntryInUse(entry) && StringRecord(entry)[StringDrawn] != 0; }

bool EntryIsDependent(int entry) { return EntryInUse(entry) && StringRecord(entry)[StringType] == 1; }

std::string EntryLayerName(int entry)
{
    // Every entry's line work is drawn on the road layer, and so are its points.
    return EntryInUse(entry) ? RoadEditState().layerNames[0] : std::string();
}

namespace {

// Whether the point entity still stands at the plan point (0.001 in both coordinates).
bool PointStillAt(TDQM& plan, std::int32_t id, double north, double east)
{
    if (id <= 0 || !plan.FEntityManager->IsLive(ekPoint, id)) return false;
    double x = 0, y = 0;
    if (!plan.FEntityManager->PointPlanXY(id, 0, 1, x, y)) return false;
    return std::fabs(x - east) <= NameTol && std::fabs(y - north) <= NameTol;
}

// A road point (class 19, the road's number, no height) at a plan point on a layer; 0 when the
// store refuses it. A screen error is shown with the point's id and the count, and the point is
// kept.
std::int32_t AddDesignPoint(TDQM& plan, const std::string& layer, const std::string& name, double north,
                            double east, bool& screenError, double height = NullValue, double chainage = NullValue,
                            std::int32_t ownerTag = 0, int pointStyle = 0, int textStyle = 0)
{
    plan.FLayerManager->SetCurrentLayer(layer, true);
    TPointRecord r;
    TEntityManager::InitEntityRecord(r);
    r.H.Layer = static_cast<std::int16_t>(plan.FLayerManager->CurrentLayerSet());
    r.H.Style = static_cast<std::int16_t>(pointStyle > 0 ? pointStyle : GetSymbolOnePointStyle());
    r.H.TextStyle = static_cast<std::int16_t>(textStyle > 0 ? textStyle : GetDefaultTextStyle());
    r.PointClass = DesignPointClass;
    r.H.OwnerTag = ownerTag;
    r.Spare = static_cast<std::uint8_t>(std::max(GetCurrentRoadIndex(), 0) & 0xFF);
    const std::string ansi = win::Utf8ToAnsiFile(name);
    const std::size_t n = std::min<std::size_t>(ansi.size(), sizeof r.Name);
    r.NameLength = static_cast<std::uint8_t>(n);
    std::memcpy(r.Name, ansi.data(), n);
    r.Coords[0] = east;
    r.Coords[1] = north;
    r.Coords[2] = height;
    r.Coords[3] = chainage;
    r.Coords[4] = NullValue;
    std::int32_t id = 0;
    const int error = plan.FEntityManager->AddEntityRaw(ekPoint, &r, id);
    screenError = error != 0;
    if (error != 0)
        RoadDataShowError(
            FormatLangMessage(DesignPointErrorText, {std::to_string(id), std::to_string(error)}, true));
    return id;
}

std::string PointName(int text, const std::string& owner)
{
    return (LoadLangString(static_cast<unsigned>(text)) + " " + owner).substr(0, 16);
}

}  // namespace

int RefreshIPPoints(bool closed)
{
    TDQM* plan = ProgramModels().Plan;
    TRoadModel& m = RoadModel();
    if (!plan || m.alignmentTable == 0) return 0;
    const std::string roadName = win::AnsiFileToUtf8(m.roadName);
    int drawn = 0;
    for (int entry = 0; entry < AlignmentCount; ++entry) {
        if (!EntryShowsDesignPoints(entry) || !EntryIsDrawn(entry) || EntryIsDependent(entry)) continue;
        const std::string layer = closed ? DesignPointLayerName() : EntryLayerName(entry);
        const std::string name =
            closed ? PointName(TextIPDesignPoint, roadName) : PointName(TextIPPoint, StringNameOf(entry));
        // The chain is walked at most its count of steps, and ends at a link outside the table.
        const TAlignmentEntry& chain = m.ipChains[entry];
        int n = chain.first;
        for (int steps = 0; steps < chain.count && n >= 1 && n <= AlignmentRecords; ++steps) {
            HorizIPRecord r;
            PagedArrayGet(m.alignmentTable, n, &r);
            const int next = r.next;
            if (r.curveType != 3 && !PointStillAt(*plan, HIPGet<std::int32_t>(r, hipfield::EntityId), r.north, r.east)) {
                bool screenError = false;
                const std::int32_t id = AddDesignPoint(*plan, layer, name, r.north, r.east, screenError);
                if (!screenError) ++drawn;
                HIPSet<std::int32_t>(r, hipfield::EntityId, id);
                PagedArrayPut(m.alignmentTable, n, &r);
            }
            n = next;
        }
    }
    return drawn;
}

int DrawIPPoints() { return RefreshIPPoints(false); }

bool PlotRoadDesignPoints()
{
    if (EntryShowsDesignPoints(0) && !PrepareDesignPointLayer()) return false;
    for (int entry = 1; entry < AlignmentCount; ++entry)
        if (EntryShowsDesignPoints(entry) && !PrepareDesignPointLayer()) return false;
    TDQM* plan = ProgramModels().Plan;
    if (!plan) return true;
    const bool pushed = plan->FLayerManager->PushLayerFlags();
    plan->Configuration()->PickFilter = DesignPointPickFilter;
    RefreshIPPoints(true);
    // The alignment's line work joined to design points at its ends.
    ConnectAlignmentToPoints();
    PlotStationPoints();
    if (pushed) plan->FLayerManager->PopLayerFlags(true);
    plan->Configuration()->PickFilter = DefaultPickFilter;
    return true;
}

bool UpdateRoadDisplay()
{
    const TRoadEditState& st = RoadEditState();
    if (!st.labels[0].on && !st.labels[1].on) return true;
    if (EntryShowsDesignPoints(0) && !EnsureEntryLayer(EntryLayerName(0))) return false;
    // The labels stand at the natural cross-sections, so sections out of date are computed first
    // (without asking, kept as the road's); a road whose sections cannot be computed is left as
    // it is. Only a road with a surface taken from a terrain model has sections to compute: the
    // others are displayed without labels, and without a complaint at every update.
    if (RoadModel().naturalSectionsStale && RoadHasTerrainSurface() && !UpdateNaturalSectionsIfStale(false, true))
        return false;
    for (int entry = 1; entry < AlignmentCount; ++entry)
        if (EntryShowsDesignPoints(entry) && !EnsureEntryLayer(EntryLayerName(entry))) return false;
    const int road = GetCurrentRoadIndex();
    if (road > 0) RemoveRoadPlanEntities(road, false);
    TDQM* plan = ProgramModels().Plan;
    if (!plan) return true;
    const bool pushed = plan->FLayerManager->PushLayerFlags();
    plan->Configuration()->PickFilter = DesignPointPickFilter;
    DrawIPPoints();
    JoinElementsToPoints();
    // The labels at the road's natural cross-sections; a road without any gets road condition 21.
    DrawPositionLabels();
    if (pushed) plan->FLayerManager->PopLayerFlags(true);
    plan->Configuration()->PickFilter = DefaultPickFilter;
    return true;
}

bool NextOpenNatSection(TNatXSSection& section)
{
    while (NextNatXS(section))
        if (section.flags != 8) return true;
    return false;
}

namespace {

// The styles of a position label at a section of the given bearing: the block's text style with
// the point's name written along the bearing, set off from the point by the label size, and the
// block's symbol turned to the bearing. The defaults when a style table is full.
struct TLabelStyles {
    int text = 0, point = 0;
};

TLabelStyles PositionLabelStyles(const TPositionLabels& block, double bearing, const TDQM& plan)
{
    TLabelStyles out;
    const TDQMModelConfiguration* config = plan.Configuration();
    const double xd = config ? config->XDirection : 1, yd = config ? config->YDirection : 1;
    TTextStyleRec text{};
    GetTextStyle(block.textStyle, text);
    std::memset(text.Items, 0, sizeof text.Items);
    text.Items[0] = 1 << 4;  // the name
    text.Height = {0, block.size};
    text.AbsoluteAngle = 1;
    text.Angle = bearing;
    text.AutoOffset = 0;
    // Set off along the bearing, to the other side when the block's side switch is off.
    const double side = block.side ? 1.0 : -1.0;
    text.OffsetEast = {0, side * block.size * std::sin(bearing) * xd};
    text.OffsetNorth = {0, side * block.size * std::cos(bearing) * yd};
    // The block's justification and its font with the font's style flags.
    text.Layout = static_cast<std::uint16_t>((text.Layout & ~3u) | (static_cast<unsigned>(block.justification) & 3u));
    if (!block.fontName.empty()) {
        std::uint8_t style = 0;
        for (int k = 0; k < 7; ++k)
            if (block.styleFlags[k]) style = static_cast<std::uint8_t>(style | 1u << k);
        text.Font = RegisterFont(block.fontName, style);
    }
    TTextStyleRecord savedText;
    GetCurrentTextStyleRecord(savedText);
    const int currentText = GetCurrentTextStyle();
    SetCurrentTextAttributes(StyleBytes(text));
    out.text = FindOrAddTextStyle() ? GetCurrentTextStyle() : GetDefaultTextStyle();
    SetCurrentTextAttributes(savedText);
    SetCurrentTextStyle(currentText);

    TPointStyleRec point{};
    GetPointStyle(GetSymbolOnePointStyle(), point);
    point.Symbol = static_cast<std::uint8_t>(block.symbol);
    point.SymbolValue = bearing;
    TPointStyleRecord savedPoint;
    GetCurrentPointAttributes(savedPoint);
    const int currentPoint = GetCurrentPointStyle();
    SetCurrentPointAttributes(StyleBytes(point));
    out.point = FindOrAddPointStyle() ? GetCurrentPointStyle() : GetSymbolOnePointStyle();
    SetCurrentPointAttributes(savedPoint);
    SetCurrentPointStyle(currentPoint);
    return out;
}

// The points at the natural cross-sections of the open road under the position label rules: the
// open road's labels on its road layer, or the closed road's station points on its design point
// layer.
int DrawSectionPoints(bool closed)
{
    const TRoadEditState& st = RoadEditState();
    const bool curveLabels = st.labels[0].on, sectionLabels = st.labels[1].on;
    if (!curveLabels && !sectionLabels) return 0;
    const std::string layer = closed ? DesignPointLayerName() : EntryLayerName(0);
    if (closed ? !PrepareDesignPointLayer() : EntryShowsDesignPoints(0) && !EnsureEntryLayer(layer)) return 0;
    TDQM* plan = ProgramModels().Plan;
    const int road = GetCurrentRoadIndex();
    if (!plan || road <= 0) return 0;
    TStationExclusions exclusions;
    std::string error;
    if (!ReadStationExclusions(RoadProjectFolder(), road, exclusions, error)) RoadDataShowError(error);
    const TRoadModel& m = RoadModel();
    int drawn = 0, sections = 0;
    // Each label kind's styles, turned to the bearing of the section, made again when the
    // station changes.
    TLabelStyles styles[2];
    double styledStation = NullValue;
    TNatXSSection section{};
    bool more = EnsureNatXSLoaded() && FirstNatXS(section);
    if (more && section.flags == 8) more = NextOpenNatSection(section);
    for (; more; more = NextOpenNatSection(section)) {
        ++sections;
        const double station = section.station;
        if (IsExcludedStation(exclusions, station)) continue;
        const bool roadEnd = Same(station, m.startStation) || Same(station, m.endStation);
        bool curvePoint = false;
        if (curveLabels && (section.flags & 4) != 0)
            curvePoint = true;
        else if (!(sectionLabels && ((section.flags & 3) != 0 || (!curveLabels && roadEnd))))
            continue;
        double height = NullValue;
        DesignHeightAtStation(0, station, height);
        bool screenError = false;
        const std::string name = !curvePoint ? std::string() : closed ? KeyPointLabel(station) : ElementPointNameAt(station);
        if (station != styledStation) {
            for (int k = 0; k < 2; ++k)
                if (st.labels[k].on) styles[k] = PositionLabelStyles(st.labels[k], section.direction, *plan);
            styledStation = station;
        }
        const TLabelStyles& style = styles[curvePoint ? 0 : 1];
        AddDesignPoint(*plan, layer, name, section.north, section.east, screenError, height, station, 0, style.point,
                       style.text);
        if (!screenError) ++drawn;
    }
    if (sections == 0) ReportRoadCondition(RoadConditionNoSections, 0);
    return drawn;
}

}  // namespace

int DrawPositionLabels() { return DrawSectionPoints(false); }

int PlotStationPoints()
{
    // Road condition 21 when the road has no natural cross-section.
    return DrawSectionPoints(true);
}

namespace {

// A line, arc or spiral of the road's line work with its two end points and its entry.
struct TRoadElement {
    int kind = 0;
    std::int32_t id = 0, start = 0, end = 0;
    int entry = -1;
};

std::uint8_t RoadByte() { return static_cast<std::uint8_t>(std::max(GetCurrentRoadIndex(), 0) & 0xFF); }

bool TickKey(std::int32_t key) { return (static_cast<std::uint32_t>(key) & RoadTickMark) != 0; }

// A point joined in a cad point's place: class 19 with the cad point's key (not a tick's).
bool JoinedPoint(const TPointRecord& p)
{
    return p.PointClass == DesignPointClass && p.H.OwnerTag != 0 && !TickKey(p.H.OwnerTag);
}

// An alignment point of the open road: one of its cad points, or a point joined in a cad point's
// place (class 19 with the cad point's key).
bool AlignmentPoint(TEntityManager& store, std::int32_t id, TPointRecord& p)
{
    if (id == 0 || store.EntityExists(id) == 0) return false;
    store.GetPointRecord(id, p);
    if (p.Spare != RoadByte()) return false;
    return p.PointClass == 3 || JoinedPoint(p);
}

// The entry whose IP chain holds each alignment record (-1: none); each chain walked at most its
// count of steps.
std::vector<int> EntryOfRecords()
{
    std::vector<int> out(AlignmentRecords + 1, -1);
    const TRoadModel& m = RoadModel();
    if (m.alignmentTable == 0) return out;
    for (int entry = 0; entry < AlignmentCount; ++entry) {
        if (!EntryInUse(entry)) continue;
        const TAlignmentEntry& chain = m.ipChains[entry];
        int n = chain.first;
        for (int steps = 0; steps < chain.count && n >= 1 && n <= AlignmentRecords; ++steps) {
            if (out[static_cast<std::size_t>(n)] < 0) out[static_cast<std::size_t>(n)] = entry;
            HorizIPRecord r;
            PagedArrayGet(m.alignmentTable, n, &r);
            n = r.next;
        }
    }
    return out;
}

int EntryOfPoint(const TPointRecord& p, const std::vector<int>& entryOf)
{
    const int n = static_cast<int>(static_cast<std::uint32_t>(p.H.OwnerTag) & 0xFFFF);
    return n >= 1 && n <= AlignmentRecords ? entryOf[static_cast<std::size_t>(n)] : -1;
}

void EndsOf(int kind, TEntityBuffer& b, std::int32_t& start, std::int32_t& end)
{
    switch (kind) {
    case ekLine: start = b.As<TLineRecord>().Point1, end = b.As<TLineRecord>().Point2; break;
    case ekArc: start = b.As<TArcRecord>().Point1, end = b.As<TArcRecord>().Point2; break;
    case ekCurve: start = b.As<TCurveRecord>().Point1, end = b.As<TCurveRecord>().Point2; break;
    default: start = end = 0;
    }
}

// The road layer the only current layer, marked alone for picking and shown, and every
// entity on it that the pick filter names tagged afresh.
void TagRoadLayer(TDQM& plan)
{
    const std::string layer = RoadEditState().layerNames[0];
    TLayerManager& layers = *plan.FLayerManager;
    if (!layer.empty() && layers.IndexOfLayer(layer) > 0) {
        layers.SetCurrentLayer(layer, true);
        layers.MarkLayer(layer, true);
        layers.ShowLayer(layer, false);
    }
    plan.FTagManager->ClearTags();
    plan.FTagManager->TagAll();
}

// The tagged lines, arcs and curves between alignment points, in tag order, each with the entry
// whose alignment it draws.
std::vector<TRoadElement> TaggedRoadElements(TDQM& plan, const std::vector<int>& entryOf)
{
    std::vector<TRoadElement> out;
    TEntityManager& store = *plan.FEntityManager;
    TTagManager& tags = *plan.FTagManager;
    tags.FirstTag();
    for (int kind = 0; tags.NextTag(kind);) {
        if (kind != ekLine && kind != ekArc && kind != ekCurve) continue;
        const TEntityBuffer* current = store.CurrentRecordOfKind(kind);
        if (!current) continue;
        TEntityBuffer b = *current;
        TRoadElement e;
        e.kind = kind;
        if (!store.Find(kind, e.id, b.Bytes, 2, true)) continue;
        EndsOf(kind, b, e.start, e.end);
        TPointRecord p1, p2;
        if (!AlignmentPoint(store, e.start, p1) || !AlignmentPoint(store, e.end, p2)) continue;
        e.entry = EntryOfPoint(p1, entryOf);
        if (e.entry < 0) e.entry = EntryOfPoint(p2, entryOf);
        if (e.entry >= 0) out.push_back(e);
    }
    return out;
}

// The master station of an alignment point by the element point its key names: start of entry
// spiral, start of arc, end of arc, end of exit spiral, or the IP of an angle point.
bool StationOfAlignmentPoint(const TPointRecord& p, double& station)
{
    const auto key = static_cast<std::uint32_t>(p.H.OwnerTag);
    const int n = static_cast<int>(key & 0xFFFF), element = static_cast<int>(key >> 16);
    HorizIPRecord r;
    if (RoadModel().alignmentTable == 0 || !ReadIPRecord(RoadModel().alignmentTable, n, r)) return false;
    int k = 0;
    switch (element) {
    case 0:  // an angle point: its own station
    case 4: k = 0; break;
    case 1: k = 1; break;
    case 2: k = 2; break;
    case 5: k = 3; break;
    default: return false;
    }
    station = static_cast<double>(IPElementStation(r, k));
    return true;
}

bool EmptyBlock(const std::uint8_t block[39])
{
    return std::all_of(block, block + 39, [](std::uint8_t b) { return b == 0; });
}

// The line style of an entry's first style block (the current style for an empty block); with a
// colour given, the block's colour replaced by it.
int EntryLineStyle(int entry, int colour = -1)
{
    std::uint8_t block[39];
    std::memcpy(block, StringEntry(entry).style[0], sizeof block);
    if (EmptyBlock(block)) return GetCurrentLineStyle();
    if (colour >= 0) block[2] = static_cast<std::uint8_t>(colour);
    return LineStyleOfRecord(block);
}

// The element taken out of the store and added again between two other points on a layer in a
// line style; adjust may change the record (its handles) before it is added. False when the
// element is gone or the store refuses it.
bool StoreElementBetween(TDQM& plan, int kind, std::int32_t id, std::int32_t start, std::int32_t end,
                         const std::string& layer, int lineStyle,
                         const std::function<void(TEntityBuffer&)>& adjust = nullptr)
{
    TEntityManager& store = *plan.FEntityManager;
    if (id <= 0 || id > store.Count(kind) || !store.IsLive(kind, id)) return false;
    TEntityBuffer b;
    store.GetEntity(kind, id, b.Bytes);
    TEntityBuffer old = b;
    store.SetCurrentRecord(kind, old.Bytes);
    store.DeleteCurrent(kind);
    if (store.IsLive(kind, id)) return false;
    const std::int32_t tag = b.Header().OwnerTag;
    b.Header() = TEntityHeader{};
    b.Header().OwnerTag = tag;
    const TEntityRef none{ekNone, 0};
    switch (kind) {
    case ekLine: {
        auto& r = b.As<TLineRecord>();
        r.Point1 = start, r.Point2 = end, r.Next1 = r.Next2 = none;
        break;
    }
    case ekArc: {
        auto& r = b.As<TArcRecord>();
        r.Point1 = start, r.Point2 = end, r.Next1 = r.Next2 = r.NextCentre = none;
        break;
    }
    case ekCurve: {
        auto& r = b.As<TCurveRecord>();
        r.Point1 = start, r.Point2 = end, r.Next1 = r.Next2 = none;
        if (r.Handle1.Tag == 1) r.Handle1.P.Next = none;
        if (r.Handle2.Tag == 1) r.Handle2.P.Next = none;
        break;
    }
    default: return false;
    }
    if (adjust) adjust(b);
    plan.FLayerManager->SetCurrentLayer(layer, true);
    const int saved = GetCurrentLineStyle();
    SetCurrentLineStyle(lineStyle);
    std::int32_t newId = 0;
    const int result = store.AddEntity(kind, b.Bytes, newId);
    SetCurrentLineStyle(saved);
    return result == arStored;
}

// The point a store answer names, 0 for a refused one.
std::int32_t Live(TEntityManager& store, std::int32_t id, bool screenError)
{
    return !screenError && id != 0 && store.EntityExists(id) != 0 ? id : 0;
}

// A line between two points on a layer in a line style, carrying a key; false when refused.
bool AddLineBetween(TDQM& plan, const std::string& layer, std::int32_t start, std::int32_t end, int lineStyle,
                    std::int32_t key)
{
    if (start == 0 || end == 0 || start == end) return false;
    TEntityBuffer b;
    b.Header() = TEntityHeader{};
    b.Header().OwnerTag = key;
    auto& line = b.As<TLineRecord>();
    line.Point1 = start, line.Point2 = end;
    line.Next1 = line.Next2 = TEntityRef{ekNone, 0};
    plan.FLayerManager->SetCurrentLayer(layer, true);
    const int saved = GetCurrentLineStyle();
    SetCurrentLineStyle(lineStyle);
    std::int32_t id = 0;
    const int result = plan.FEntityManager->AddEntity(ekLine, b.Bytes, id);
    SetCurrentLineStyle(saved);
    return result == arStored;
}

// Whether an alignment point (its id and record) is the start of entry spiral or the end of exit
// spiral of a curved IP (for an IP without spirals its start and end of arc); ip: that IP.
bool CurveEndPoint(std::int32_t id, const TPointRecord& p, HorizIPRecord& ip)
{
    const auto key = static_cast<std::uint32_t>(p.H.OwnerTag);
    if (key == 0 || (key & RoadTickMark) != 0) return false;
    const int n = static_cast<int>(key & 0xFFFF), element = static_cast<int>(key >> 16);
    if (RoadModel().alignmentTable == 0 || !ReadIPRecord(RoadModel().alignmentTable, n, ip)) return false;
    if (ip.curveType == 3) return false;
    if (id == ip.tsId || id == ip.stId) return true;
    return element == 4 || element == 5 || (ip.curveType == 0 && (element == 1 || element == 2));
}

// A tick across the master alignment at a station, the position label size long, between two
// points of its own on the layer; both carry the element point's key with the tick mark.
bool DrawElementTick(TDQM& plan, const std::string& layer, double station, std::int32_t key, int lineStyle)
{
    const double half = RoadEditState().labels[0].size / 2;
    if (!(half > 0)) return false;
    std::int32_t ends[2] = {};
    const std::int32_t tickKey = static_cast<std::int32_t>(static_cast<std::uint32_t>(key) | RoadTickMark);
    for (int i = 0; i < 2; ++i) {
        AlignmentPosition pos{};
        if (FindHorizIPAtStation(pos, station) != TChainResult::Found) return false;
        TPlanePoint at{};
        Real bearing = 0;
        if (!HorizPointAtStation(pos, at, bearing, i == 0 ? -half : half)) return false;
        bool screenError = false;
        ends[i] = Live(*plan.FEntityManager,
                       AddDesignPoint(plan, layer, std::string(), static_cast<double>(at.north),
                                      static_cast<double>(at.east), screenError, NullValue, station, tickKey),
                       screenError);
        if (ends[i] == 0) return false;
    }
    return AddLineBetween(plan, layer, ends[0], ends[1], lineStyle, tickKey);
}

// While the road closes: the design point that takes an alignment point's place on the design
// point layer, at its position and named by the road; with a label, the master alignment's key
// point station as chainage and its design height there (a dependent entry keeps the old point's
// height and chainage). 0 when the point does not exist or the store refuses the new one.
static std::int32_t MakeDesignPointAt(std::int32_t pointId, bool withLabel, const std::vector<int>& entryOf)
{
    TDQM* plan = ProgramModels().Plan;
    if (!plan || pointId == 0 || plan->FEntityManager->EntityExists(pointId) == 0) return 0;
    TEntityManager& store = *plan->FEntityManager;
    TPointRecord old;
    store.GetPointRecord(pointId, old);
    const int entry = EntryOfPoint(old, entryOf);
    const bool dependent = entry > 0 && EntryIsDependent(entry);
    double height = NullValue, chainage = NullValue;
    if (dependent) height = old.Coords[2], chainage = old.Coords[3];
    if (withLabel && entry == 0) {
        height = 0;
        double station = 0;
        chainage = StationOfAlignmentPoint(old, station) ? station : RoadModel().endStation;
    }
    if (withLabel && (entry == 0 || dependent) && chainage != NullValue) DesignHeightAtStation(entry, chainage, height);
    const std::string name = win::AnsiFileToUtf8(RoadModel().roadName).substr(0, 16);
    bool screenError = false;
    const std::int32_t id = AddDesignPoint(*plan, DesignPointLayerName(), name, old.Coords[1], old.Coords[0],
                                           screenError, height, chainage);
    return Live(store, id, screenError);
}

// A handle point of a spiral on the design point layer (text 8678), in place of the handle's
// coordinates or of the point it referred to.
// A spiral's handle made a point named as a handle on a layer (the design-point layer unless
// given), with the key given (0: none).
void HandleToDesignPoint(TDQM& plan, TCurveHandle& h, const std::string& layer = std::string(), std::int32_t key = 0)
{
    TEntityManager& store = *plan.FEntityManager;
    double north = 0, east = 0;
    if (h.Tag == 2) {
        east = h.XY[0], north = h.XY[1];
    } else if (h.Tag == 1 && store.EntityExists(h.P.Point) != 0) {
        TPointRecord p;
        store.GetPointRecord(h.P.Point, p);
        east = p.Coords[0], north = p.Coords[1];
    } else {
        return;
    }
    bool screenError = false;
    const std::int32_t id = Live(
        store,
        AddDesignPoint(plan, layer.empty() ? DesignPointLayerName() : layer, Text16(TextCurveHandlePoint), north, east,
                       screenError, NullValue, NullValue, key),
        screenError);
    if (id == 0) return;
    h = TCurveHandle{};
    h.Tag = 1;
    h.P.Point = id;
    h.P.Next = TEntityRef{ekNone, 0};
}

}  // namespace

int JoinElementsToPoints()
{
    TDQM* plan = ProgramModels().Plan;
    if (!plan || GetCurrentRoadIndex() <= 0 || RoadModel().alignmentTable == 0) return 0;
    // In skin mode the ends are not rewritten.
    if (RoadDataSeams().SkinMode && RoadDataSeams().SkinMode()) return 0;
    TEntityManager& store = *plan->FEntityManager;
    const std::vector<int> entryOf = EntryOfRecords();
    // Each alignment point is joined once: elements that meet there share its point.
    std::map<std::int32_t, std::int32_t> joined;
    // The element points ticked already (by key).
    const bool ticks = RoadEditState().elementTicks && EntryIsDrawn(0);
    std::set<std::int32_t> ticked;
    for (std::int32_t id = 1; ticks && id <= store.Count(ekPoint); ++id) {
        if (store.EntityExists(id) == 0) continue;
        TPointRecord p;
        store.GetPointRecord(id, p);
        if (p.PointClass == DesignPointClass && p.Spare == RoadByte() && TickKey(p.H.OwnerTag))
            ticked.insert(static_cast<std::int32_t>(static_cast<std::uint32_t>(p.H.OwnerTag) & ~RoadTickMark));
    }
    int count = 0;
    TagRoadLayer(*plan);
    const std::vector<TRoadElement> elements = TaggedRoadElements(*plan, entryOf);
    for (const TRoadElement& e : elements) {
        // The master alignment's elements: their ends are named by the element points of its IPs.
        if (e.entry != 0 || !EntryShowsDesignPoints(0)) continue;
        const std::string layer = EntryLayerName(0);
        std::int32_t ends[2] = {e.start, e.end}, made[2] = {};
        bool changed = false;
        for (int i = 0; i < 2; ++i) {
            TPointRecord p;
            store.GetPointRecord(ends[i], p);
            if (JoinedPoint(p)) {
                made[i] = ends[i];
                continue;
            }
            if (auto it = joined.find(ends[i]); it != joined.end()) {
                made[i] = it->second;
                changed = true;
                continue;
            }
            double station = NullValue, height = NullValue;
            std::string name;
            if (StationOfAlignmentPoint(p, station)) {
                name = ElementPointNameAt(station);
                DesignHeightAtStation(0, station, height);
            }
            bool screenError = false;
            made[i] = Live(store,
                           AddDesignPoint(*plan, layer, name, p.Coords[1], p.Coords[0], screenError, height, station,
                                          p.H.OwnerTag),
                           screenError);
            if (made[i] == 0) break;
            joined[ends[i]] = made[i];
            changed = true;
        }
        // The start and end of the whole curve are ticked across the alignment, once (also when
        // the display is drawn again and the ends were joined before).
        for (int i = 0; i < 2 && ticks; ++i) {
            TPointRecord p;
            if (made[i] == 0 || store.EntityExists(ends[i]) == 0) continue;
            store.GetPointRecord(ends[i], p);
            HorizIPRecord ip;
            double station = 0;
            const std::int32_t key = p.H.OwnerTag;
            if (ticked.count(key) || !CurveEndPoint(ends[i], p, ip) || !StationOfAlignmentPoint(p, station)) continue;
            if (DrawElementTick(*plan, layer, station, key, EntryLineStyle(0))) ticked.insert(key);
        }
        if (made[0] == 0 || made[1] == 0 || !changed) continue;
        // A spiral's control points become handle points on the default layer, keyed as its
        // start so that they go when the road is drawn again.
        std::int32_t key = 0;
        if (e.kind == ekCurve) {
            TPointRecord p;
            store.GetPointRecord(made[0], p);
            key = p.H.OwnerTag;
        }
        const bool stored = StoreElementBetween(*plan, e.kind, e.id, made[0], made[1], layer, EntryLineStyle(0),
                                                [&](TEntityBuffer& b) {
                                                    if (e.kind != ekCurve) return;
                                                    HandleToDesignPoint(*plan, b.As<TCurveRecord>().Handle1,
                                                                        DefaultLayerName(), key);
                                                    HandleToDesignPoint(*plan, b.As<TCurveRecord>().Handle2,
                                                                        DefaultLayerName(), key);
                                                });
        if (stored) ++count;
    }
    plan->FTagManager->ClearTags();
    return count;
}

namespace {

// The closed road's tangent lines at the ends of an element being rewired: from the new design
// point of an end at a curve's start of entry spiral or end of exit spiral to the IP's design
// point; each design point gets one (done holds those that have theirs).
void AddTangentLines(TDQM& plan, int entry, const std::int32_t oldEnds[2], const std::int32_t newEnds[2],
                     std::set<std::int32_t>& done)
{
    if (!RoadEditState().tangentLines || !EntryIsDrawn(entry) || EntryIsDependent(entry)) return;
    TEntityManager& store = *plan.FEntityManager;
    for (int i = 0; i < 2; ++i) {
        if (oldEnds[i] == 0 || store.EntityExists(oldEnds[i]) == 0 || done.count(newEnds[i])) continue;
        TPointRecord p;
        store.GetPointRecord(oldEnds[i], p);
        HorizIPRecord ip;
        if (!CurveEndPoint(oldEnds[i], p, ip) || ip.curveType == 4) continue;
        const std::int32_t ipPoint = HIPGet<std::int32_t>(ip, hipfield::EntityId);
        if (ipPoint == 0 || store.EntityExists(ipPoint) == 0) continue;
        if (AddLineBetween(plan, DesignPointLayerName(), newEnds[i], ipPoint, EntryLineStyle(entry), 0))
            done.insert(newEnds[i]);
    }
}

// An element stored again between two design points on the design point layer, in the line style
// of its entry's record with colour 15; a spiral's handles become design points named by text
// 8678, an arc's centre a design point without label. With the tangent line switch on, an end at
// the start of entry spiral or end of exit spiral of a curve (not of an angle point or a curve
// kind 4) of a drawn, independent entry also gets a line to the IP's design point, in the entry's
// line style (tangentsDone: the design points that have theirs). False when the element is gone.
bool RewireAlignmentEntity(int kind, std::int32_t id, std::int32_t newStart, std::int32_t newEnd,
                           std::set<std::int32_t>& tangentsDone)
{
    TDQM* plan = ProgramModels().Plan;
    if (!plan || newStart == 0 || newEnd == 0) return false;
    TEntityManager& store = *plan->FEntityManager;
    if (id <= 0 || id > store.Count(kind) || !store.IsLive(kind, id)) return false;
    const std::vector<int> entryOf = EntryOfRecords();
    int entry = 0;
    std::int32_t oldEnds[2] = {};
    {
        TEntityBuffer b;
        store.GetEntity(kind, id, b.Bytes);
        EndsOf(kind, b, oldEnds[0], oldEnds[1]);
        TPointRecord p;
        if (store.EntityExists(oldEnds[0]) != 0) {
            store.GetPointRecord(oldEnds[0], p);
            entry = std::max(EntryOfPoint(p, entryOf), 0);
        }
    }
    const std::int32_t newEnds[2] = {newStart, newEnd};
    AddTangentLines(*plan, entry, oldEnds, newEnds, tangentsDone);
    return StoreElementBetween(*plan, kind, id, newStart, newEnd, DesignPointLayerName(),
                               EntryLineStyle(entry, ClosedLineColour), [&](TEntityBuffer& b) {
                                   if (kind == ekCurve) {
                                       HandleToDesignPoint(*plan, b.As<TCurveRecord>().Handle1);
                                       HandleToDesignPoint(*plan, b.As<TCurveRecord>().Handle2);
                                   } else if (kind == ekArc) {
                                       auto& arc = b.As<TArcRecord>();
                                       if (const std::int32_t centre = MakeDesignPointAt(arc.Centre, false, entryOf))
                                           arc.Centre = centre;
                                   }
                               });
}

}  // namespace

int ConnectAlignmentToPoints()
{
    TDQM* plan = ProgramModels().Plan;
    if (!plan || GetCurrentRoadIndex() <= 0 || RoadModel().alignmentTable == 0) return 0;
    const std::vector<int> entryOf = EntryOfRecords();
    // The replaced alignment points and the design points in their places: elements that meet
    // share the design point.
    std::map<std::int32_t, std::int32_t> replaced;
    std::set<std::int32_t> tangentsDone;
    int count = 0;
    TagRoadLayer(*plan);
    const std::vector<TRoadElement> elements = TaggedRoadElements(*plan, entryOf);
    for (const TRoadElement& e : elements) {
        if (!EntryShowsDesignPoints(e.entry)) continue;
        std::int32_t made[2] = {};
        const std::int32_t ends[2] = {e.start, e.end};
        for (int i = 0; i < 2; ++i) {
            if (auto it = replaced.find(ends[i]); it != replaced.end()) {
                made[i] = it->second;
                continue;
            }
            made[i] = MakeDesignPointAt(ends[i], true, entryOf);
            if (made[i] == 0) break;
            replaced[ends[i]] = made[i];
        }
        if (made[0] == 0 || made[1] == 0) continue;
        if (RewireAlignmentEntity(e.kind, e.id, made[0], made[1], tangentsDone)) ++count;
    }
    plan->FTagManager->ClearTags();
    return count;
}
