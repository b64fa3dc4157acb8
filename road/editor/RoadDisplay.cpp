#include "road/editor/RoadDisplay.h"

#include "platform/win/CodePage.h"
#include "road/display/DQM.h"
#include "road/display/DQMModels.h"
#include "road/display/EntityManager.h"
#include "road/display/EntityRecords.h"
#include "road/display/LayerManager.h"
#include "road/editor/HorizIPFields.h"
#include "road/editor/RoadEditor.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadFiles.h"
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

bool EnsureUserLayer(const std::string& layer)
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

bool PrepareDesignPointLayer() { return EnsureUserLayer(DesignPointLayerName()); }

bool EnsureEntryLayer(const std::string& layer) { return EnsureUserLayer(layer); }

void CloseRoadDisplay()
{
    const int road = GetCurrentRoadIndex();
    if (road <= 0) return;
    RemoveRoadPlanEntities(road, false);
    RemoveRoadLabels(road);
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
                            double east, bool& screenError, double height = NullValue, double chainage = NullValue)
{
    plan.FLayerManager->SetCurrentLayer(layer, true);
    TPointRecord r;
    TEntityManager::InitEntityRecord(r);
    r.H.Layer = static_cast<std::int16_t>(plan.FLayerManager->CurrentLayerSet());
    r.H.Style = static_cast<std::int16_t>(GetSymbolOnePointStyle());
    r.H.TextStyle = static_cast<std::int16_t>(GetDefaultTextStyle());
    r.PointClass = DesignPointClass;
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
    if (pushed) plan->FLayerManager->PopLayerFlags(true);
    plan->Configuration()->PickFilter = DefaultPickFilter;
    return true;
}

bool UpdateRoadDisplay()
{
    const TRoadEditState& st = RoadEditState();
    if (!st.labels[0].on && !st.labels[1].on) return true;
    for (int entry = 0; entry < AlignmentCount; ++entry)
        if (EntryShowsDesignPoints(entry) && !EnsureEntryLayer(EntryLayerName(entry))) return false;
    const int road = GetCurrentRoadIndex();
    if (road > 0) RemoveRoadPlanEntities(road, false);
    TDQM* plan = ProgramModels().Plan;
    if (!plan) return true;
    const bool pushed = plan->FLayerManager->PushLayerFlags();
    plan->Configuration()->PickFilter = DesignPointPickFilter;
    DrawIPPoints();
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

int DrawPositionLabels()
{
    const TRoadEditState& st = RoadEditState();
    const bool curveLabels = st.labels[0].on, sectionLabels = st.labels[1].on;
    if (!curveLabels && !sectionLabels) return 0;
    const std::string layer = EntryLayerName(0);
    if (EntryShowsDesignPoints(0) && !EnsureEntryLayer(layer)) return 0;
    TDQM* plan = ProgramModels().Plan;
    const int road = GetCurrentRoadIndex();
    if (!plan || road <= 0) return 0;
    TStationExclusions exclusions;
    std::string error;
    if (!ReadStationExclusions(RoadProjectFolder(), road, exclusions, error)) RoadDataShowError(error);
    const TRoadModel& m = RoadModel();
    int drawn = 0, sections = 0;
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
        AddDesignPoint(*plan, layer, curvePoint ? ElementPointNameAt(station) : std::string(), section.north,
                       section.east, screenError, height, station);
        if (!screenError) ++drawn;
    }
    if (sections == 0) ReportRoadCondition(RoadConditionNoSections, 0);
    return drawn;
}
