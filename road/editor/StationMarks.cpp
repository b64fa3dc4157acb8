#include "road/editor/StationMarks.h"

#include "road/display/DQM.h"
#include "road/display/DQMModels.h"
#include "road/display/EntityManager.h"
#include "road/display/EntityRecords.h"
#include "road/display/LayerManager.h"
#include "road/editor/DesignHeights.h"
#include "road/editor/EditorSeams.h"
#include "road/editor/NewRoad.h"
#include "road/editor/RoadEditor.h"
#include "road/editor/RoadPoints.h"
#include "road/roaddata/RoadAlignment.h"

#include <cmath>
#include <vector>

namespace {

constexpr double KeyTol = 0.001;

double CurveStart(const VertIPRecord& v) { return v.curveType == 3 ? v.chainage : v.bvcChainage; }
double CurveEnd(const VertIPRecord& v) { return v.curveType == 3 ? v.chainage : v.evcChainage; }

// The key point of phase p of VIP i; false when the phase is passed over.
bool KeyPointOf(const std::vector<VertIPRecord>& chain, int i, int phase, TKeyPoint& point)
{
    const VertIPRecord& v = chain[static_cast<std::size_t>(i)];
    point.vip = i;
    point.phase = phase;
    switch (phase) {
    case 0:
        point.station = CurveStart(v);
        point.length = v.chainage - point.station;
        return std::fabs(point.length) > KeyTol;
    case 1:
        point.station = v.chainage;
        point.length = 0;
        return true;
    default: {
        if (i + 1 >= static_cast<int>(chain.size())) return false;
        const VertIPRecord& n = chain[static_cast<std::size_t>(i) + 1];
        point.station = CurveEnd(v);
        const double nextStart = std::fabs(n.chainage - CurveStart(n)) > KeyTol ? CurveStart(n) : n.chainage;
        point.length = nextStart - point.station;
        return true;
    }
    }
}

bool Advance(const std::vector<VertIPRecord>& chain, TKeyPoint& point)
{
    int i = point.vip, phase = point.phase;
    for (;;) {
        if (++phase > 2) {
            phase = 0;
            if (++i >= static_cast<int>(chain.size())) return false;
        }
        if (phase == 2 && i + 1 >= static_cast<int>(chain.size())) return false;
        if (KeyPointOf(chain, i, phase, point)) return true;
    }
}

}  // namespace

bool FirstKeyPoint(int entry, TKeyPoint& point)
{
    const std::vector<VertIPRecord> chain = VIPChainOf(entry);
    if (chain.empty()) return false;
    if (KeyPointOf(chain, 0, 0, point)) return true;
    return Advance(chain, point);
}

bool NextKeyPoint(int entry, TKeyPoint& point) { return Advance(VIPChainOf(entry), point); }

int KeyPointAtStation(int entry, double station, TKeyPoint& point)
{
    const std::vector<VertIPRecord> chain = VIPChainOf(entry);
    if (chain.empty()) return 0;
    TKeyPoint p;
    bool have = KeyPointOf(chain, 0, 0, p) || Advance(chain, p);
    for (; have; have = Advance(chain, p)) {
        if (p.station <= station + KeyTol && p.station + p.length >= station - KeyTol) {
            point = p;
            return 1;
        }
    }
    return 0;
}

bool MarkStation(const AlignmentPosition& reference, int kind)
{
    if (RoadImportState().kind == TRoadImportKind::CentreLine || !EditorAddStationMark) return false;
    const TRoadEditState& st = RoadEditState();
    if (st.verticalMode) {
        double height = RoadNull;
        DesignHeightAtStation(st.currentEntry, reference.station, height);
        if (IsRoadNull(height)) return false;
        EditorAddStationMark(true, kind, AddStationOffset(reference.station, st.currentEntry), height);
        return true;
    }
    TPlanePoint point;
    Real bearing = 0;
    if (!HorizPointAtStation(reference, point, bearing, 0)) return false;
    EditorAddStationMark(false, kind, point.east, point.north);
    return true;
}

bool FindLSPoint(int pointClass, const std::string& layer, TPointRecord& point)
{
    TDQM* ls = ProgramModels().LongSection;
    if (ls) {
        ls->FLayerManager->SetCurrentLayer(layer, true);
        TEntityManager& store = *ls->FEntityManager;
        std::int32_t id = 0;
        for (int mode = 0; store.Find(ekPoint, id, &point, mode, false); mode = 1)
            if (point.PointClass == pointClass) return true;
    }
    TEntityManager::InitEntityRecord(point);
    point.PointClass = static_cast<std::uint8_t>(pointClass);
    point.H.Flags = 0;
    return false;
}
