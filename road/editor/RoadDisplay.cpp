#include "road/editor/RoadDisplay.h"

#include "platform/win/CodePage.h"
#include "road/display/DQM.h"
#include "road/display/DQMModels.h"
#include "road/display/EntityManager.h"
#include "road/display/LayerManager.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/PagedArray.h"

#include <cmath>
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
