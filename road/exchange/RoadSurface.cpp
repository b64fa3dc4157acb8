// The section point file of the road surface terrain model.
#include "road/exchange/RoadSurface.h"

#include "platform/com/ClassFactory.h"
#include "platform/com/Dispatch.h"
#include "platform/vcl/Registry.h"
#include "road/display/DQM.h"
#include "road/display/DQMCTMPlugin.h"
#include "road/display/DQMPlugins.h"
#include "road/display/EntityManager.h"
#include "road/display/LayerManager.h"
#include "road/display/MessageBoxes.h"
#include "road/display/QuadTree.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/SysDat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// Stations closer than this, in metres, count as one station. SortSectionPoints makes them exactly
// equal, which lets the later steps compare stations with plain == and !=.
constexpr double kStationTolerance = 1e-7;
constexpr double kOffsetTolerance = 0.0001;
constexpr double kSeparation = 0.002;

// When the position function is empty or answers false, the point keeps the coordinates it had, so
// a changed offset does not by itself guarantee a changed East and North.
void Reposition(TRoadSurfacePoint& p, const TAlignmentPosition& position)
{
    double east = 0, north = 0;
    if (position && position(p.Station, p.Offset, east, north)) {
        p.East = east;
        p.North = north;
    }
}

// The fallback is answered when the key cannot be opened or holds no value of that name; a stored
// value is passed on without a range check.
int ReadMillimetres(const char* name, int fallback)
{
    TSeeThruRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    int value = fallback;
    if (reg.OpenKeyReadOnlySeeThru(VesqorProductKey)) {
        if (reg.ValueExistsSeeThru(name)) value = reg.ReadIntegerSeeThru(name);
        reg.CloseKeys();
    }
    return value;
}

// Divides by the metres in one unit: 3.048 m at a factor of 0.3048 becomes "10.00000000". A factor
// of zero or less is treated as 1, which leaves the value in metres.
std::string Number(double metres, double metresPerUnit)
{
    return FloatToStrFixedDot(8, static_cast<long double>(metres) / (metresPerUnit > 0 ? metresPerUnit : 1));
}

}  // namespace

std::string RoadSurfaceFileName(int roadNumber)
{
    char name[16];
    // The double remainder keeps the number within 0 to 999 even for a negative road number (-1
    // gives 999), so the name is always six characters and fits the buffer.
    std::snprintf(name, sizeof name, "CTM%03d", ((roadNumber % 1000) + 1000) % 1000);
    return name;
}

std::string RoadSurfaceLayerName(const std::string& roadName) { return "_" + roadName.substr(0, 17) + "(CTM)"; }

void RoadSurfaceTolerances(bool fixedMode, double& surface, double& alignment)
{
    if (fixedMode) {
        surface = 0.015;
        alignment = 0.003;
        return;
    }
    surface = ReadMillimetres("VERAVSurfaceTolerance", 5) / 1000.0;
    alignment = ReadMillimetres("VERAVAlignmentTolerance", 3) / 1000.0;
}

// Sorts twice, because a comparison with a tolerance would not be a consistent order for
// std::stable_sort. The first pass brings near-equal stations next to each other, the loop makes
// them identical, and the second pass can then compare exactly and order by offset. Points equal
// in both keep their incoming order.
void SortSectionPoints(std::vector<TRoadSurfacePoint>& points)
{
    std::stable_sort(points.begin(), points.end(),
                     [](const TRoadSurfacePoint& a, const TRoadSurfacePoint& b) { return a.Station < b.Station; });
    // Each station is compared with its predecessor after that one was adjusted, so a run cannot
    // drift: of 100, 100.00000006 and 100.00000012 the second becomes 100, while the third is
    // 0.00000012 away from it and stays.
    for (std::size_t i = 1; i < points.size(); ++i)
        if (std::fabs(points[i].Station - points[i - 1].Station) < kStationTolerance)
            points[i].Station = points[i - 1].Station;
    std::stable_sort(points.begin(), points.end(), [](const TRoadSurfacePoint& a, const TRoadSurfacePoint& b) {
        return a.Station != b.Station ? a.Station < b.Station : a.Offset < b.Offset;
    });
}

// Walks the sections and the points side by side with a cursor that only moves forward, so the
// section records must ascend by station just as the points must.
void AddCentrelinePoints(std::vector<TRoadSurfacePoint>& points, const std::vector<TDesignSectionRecord>& sections,
                         double startStation, double endStation, const TAlignmentPosition& position)
{
    std::vector<TRoadSurfacePoint> added;
    std::size_t next = 0;  // the first collected point not yet passed
    bool haveLast = false;
    double last = 0;
    for (const TDesignSectionRecord& s : sections) {
        if (s.Station > endStation + kStationTolerance) break;
        // The first record of a repeated station decides, so its centreline elevation is the one
        // used.
        if (haveLast && std::fabs(s.Station - last) < kStationTolerance) continue;  // one station counts once
        haveLast = true;
        last = s.Station;
        bool onCentreline = false;
        while (next < points.size() && points[next].Station <= s.Station + kStationTolerance) {
            if (std::fabs(points[next].Offset) < kOffsetTolerance) onCentreline = true;
            ++next;
        }
        // Sections before the start are skipped only here, after the cursor has moved past their
        // points; skipping them earlier would leave those points to be counted for a later
        // section.
        if (s.Station < startStation - kStationTolerance || onCentreline) continue;
        TRoadSurfacePoint p;
        p.Station = s.Station;
        p.Offset = 0;
        // A section without a centreline still gets its point, with the null elevation that
        // SectionPointFileText writes as an empty line.
        p.Elevation = s.HasCentreline ? s.CentrelineElevation : 1e308;
        Reposition(p, position);
        added.push_back(p);
    }
    if (added.empty()) return;
    // The new points are held back until the walk is over, since inserting them during it would
    // shift the indexes the cursor relies on.
    points.insert(points.end(), added.begin(), added.end());
    SortSectionPoints(points);
}

// Relies on the order and the exactly equal stations left by SortSectionPoints. Each pass works
// outwards and compares with the neighbour already moved, so one shift can push the next point
// along too.
void SeparateSectionPoints(std::vector<TRoadSurfacePoint>& points, const TAlignmentPosition& position)
{
    // Right side, outwards: a point no further right than the one before it moves 2 mm beyond it.
    for (std::size_t i = 1; i < points.size(); ++i) {
        TRoadSurfacePoint& p = points[i];
        const TRoadSurfacePoint& before = points[i - 1];
        if (p.Offset < 0 || p.Station != before.Station) continue;
        // The first test catches a point overtaken by its moved neighbour: offsets 0, 0 and 0.001
        // become 0, 0.002 and 0.004, the last because 0.001 now lies inside 0.002.
        if (p.Offset <= before.Offset || std::fabs(p.Offset - before.Offset) < kOffsetTolerance) {
            p.Offset = before.Offset + kSeparation;
            Reposition(p, position);
        }
    }
    // Left side, outwards: a point no further left than the one after it moves 2 mm beyond it.
    for (std::size_t i = points.size(); i-- > 1;) {
        TRoadSurfacePoint& p = points[i - 1];
        const TRoadSurfacePoint& after = points[i];
        if (p.Station != after.Station || after.Offset > 0) continue;
        if (after.Offset <= p.Offset || std::fabs(after.Offset - p.Offset) < kOffsetTolerance) {
            p.Offset = after.Offset - kSeparation;
            Reposition(p, position);
        }
    }
}

std::string SectionPointFileText(const std::vector<TRoadSurfacePoint>& points, double metresPerUnit)
{
    std::string out;
    bool haveStation = false;
    double station = 0;
    bool centreWritten = false;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const TRoadSurfacePoint& p = points[i];
        if (!haveStation || p.Station != station) {
            haveStation = true;
            station = p.Station;
            centreWritten = false;
        }
        // This limit is far tighter than the 0.0001 used for separating, so a point moved 2 mm off
        // the centreline is still written.
        if (std::fabs(p.Offset) < 0.000002) {
            if (centreWritten) continue;
            centreWritten = true;
        }
        // Only an offset of exactly 0 loses its code. Shorter codes are padded to 16 characters;
        // longer ones are written at full length.
        std::string code = p.Offset == 0 ? std::string() : p.Code;
        if (code.size() < 16) code.append(16 - code.size(), ' ');
        // The number is the point's place in the vector, so a skipped centreline point leaves a
        // gap: if the second of three is dropped, the file holds 1 and 3.
        out += std::to_string(i + 1) + "\n";
        out += Number(p.East, metresPerUnit) + "\n";
        out += Number(p.North, metresPerUnit) + "\n";
        // The null elevation is 1e308; testing against 1e307 avoids relying on an exact match. The
        // line itself must stay, as every point takes nine lines.
        out += (p.Elevation >= 1e307 ? std::string() : Number(p.Elevation, metresPerUnit)) + "\n";
        out += "\"" + code + "\"\n";
        out += "\"" + std::string(32, ' ') + "\"\n";
        out += "1\n";
        out += Number(p.Station, metresPerUnit) + "\n";
        out += Number(p.Offset, metresPerUnit) + "\n";
    }
    return out;
}

bool WriteSectionPointFile(const std::string& fileName, const std::vector<TRoadSurfacePoint>& points,
                           double metresPerUnit)
{
    const std::string text = SectionPointFileText(points, metresPerUnit);
    // Binary mode keeps the line ends as the single "\n" characters of the text.
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Closing flushes the buffer, so the state is read only afterwards; a failure while the last
    // data is written then still answers false.
    out.close();
    return static_cast<bool>(out);
}

// One flag for the whole program, not one per road; the reference lets callers set it as well as
// read it.
bool& RoadSurfaceBuilt()
{
    static bool built = false;
    return built;
}

bool ShowRoadSurface(TDQM& model, const std::string& surfaceFile, const std::string& roadName)
{
    if (!model.FLayerManager) return false;
    const std::string layer = RoadSurfaceLayerName(roadName);
    const int added = model.FLayerManager->AddLayer(layer);
    if (added != 0 && added != 1) return false;
    model.FLayerManager->ShowLayer(layer, false);
    model.FLayerManager->SetCurrentLayer(layer, true);
    // On failure the built state stays as it was, but the layer has already been added and made
    // current.
    if (AddTerrainModelEntity(model, surfaceFile) == 0) return false;
    RoadSurfaceBuilt() = true;
    return true;
}

void RemoveRoadSurface(TDQM& model, const std::string& surfaceFile, const std::string& roadName)
{
    const std::string layer = RoadSurfaceLayerName(roadName);
    TLayerManager* layers = model.FLayerManager.get();
    const int index = layers ? layers->IndexOfLayer(layer) : 0;
    // The store's layer delete does not know the plug-ins' entities: the terrain models on the
    // layer go first, so that none is left on a layer that no longer exists.
    TDQMPlugin* plugin = model.FPluginManager ? model.FPluginManager->FindByClass<TDQMCTMEntityPlugin>() : nullptr;
    // An index of 0 or less means there is no such layer, which also covers a missing layer
    // manager, so layers is never null inside this block.
    if (plugin && index > 0) {
        for (std::int32_t n = plugin->RecordCount(); n >= 1; --n) {
            TPluginRecord r{};
            plugin->GetEntityRecord(n, r);
            if (r.Object == 0) continue;
            // The record's layer number names a set of layers, and its sign is ignored for the
            // lookup. The entity goes when the surface's layer is among the members of that set.
            const int set = std::abs(r.H.Layer);
            const auto& members = layers->SetMembers(set);
            if (std::find(members.begin(), members.end(), index) == members.end()) continue;
            // The quad tree entry is removed while the record still describes the entity; only
            // then is the object released and the record overwritten with an empty one, which
            // later walks skip by its zero Object.
            if (model.FQuadTree) model.FQuadTree->RemoveEntity(plugin->Kind(), n, &r);
            plugin->ReleaseEntityObject(r.Object);
            r = TPluginRecord{};
            plugin->PutEntityRecord(n, r);
        }
    }
    if (model.FEntityManager && index > 0) model.FEntityManager->DeleteLayerWithEntities(layer);
    // With the error code overloads a file that cannot be checked or deleted raises no exception,
    // and the built state is cleared all the same.
    std::error_code ec;
    if (!surfaceFile.empty() && std::filesystem::exists(surfaceFile, ec)) std::filesystem::remove(surfaceFile, ec);
    RoadSurfaceBuilt() = false;
}

int ExchangeAngleUnit(int angleUnits)
{
    switch (angleUnits) {
    case 0: return 1;
    case 1: return 3;
    case 2: return 4;
    default: return 1;
    }
}

int ExchangeDistanceUnit(int distanceUnits)
{
    switch (distanceUnits) {
    case 0: return 1;
    case 7: return 2;
    default: return 0;
    }
}

int ExchangeGradeFormat(int gradeFormat) { return gradeFormat == 1 ? 2 : 1; }

namespace {

enum : unsigned { txExchangeOleError = 20768, txExchangeNoInterface = 23695, txExchangeFailed = 23696,
                  txExchangeStepFailed = 23770, txSectionFileNotWritten = 58462 };

constexpr const char* kExchangeClassId = "{851AC03D-B7E5-11D3-A453-00105A80881F}";
constexpr const char* kExchangeInterfaceId = "{851AC03F-B7E5-11D3-A453-00105A80881F}";

} // namespace

IDispatch* CreateExchangeServer()
{
    IDispatch* made = nullptr;
    HRESULT hr = E_FAIL;
    try {
        hr = CoCreateInstance(MakeGuid(kExchangeClassId), nullptr, CLSCTX_ALL, MakeGuid(kExchangeInterfaceId),
                              reinterpret_cast<void**>(&made));
    } catch (...) {
        // An exception is turned into a failure code, so that it ends in the same message choice
        // below as a failed call.
        made = nullptr;
        hr = E_UNEXPECTED;
    }
    if (FAILED(hr) || !made) {
        DQMShowError(LoadLangString(hr == E_NOINTERFACE ? txExchangeNoInterface
                                    : (hr == REGDB_E_CLASSNOTREG || hr == CLASS_E_CLASSNOTAVAILABLE)
                                        ? txExchangeOleError
                                        : txExchangeFailed));
        return nullptr;
    }
    return made;
}

// Callers use this while handling another failure, so it lets no exception out and answers an
// empty text instead.
std::string ExchangeServerErrorText(IDispatch* server)
{
    try {
        return static_cast<_bstr_t>(DispatchGet(server, "ErrorText")).str();
    } catch (...) {
        return {};
    }
}

bool RunExchangeSurfaceBuild(const std::string& tdfFile, const std::string& sectionFile, const std::string& ctmFile,
                             double surfaceTolerance, double alignmentTolerance)
{
    _com_ptr_t<IDispatch> server;
    IDispatch* made = CreateExchangeServer();
    if (!made) return false;
    // Attach takes over the reference from CreateExchangeServer without adding one, so the server
    // is released on every way out.
    server.Attach(made);
    try {
        // The units are set before any import because the section point file holds bare numbers
        // without naming their unit.
        DispatchPut(server, "AngleUnit", _variant_t(static_cast<long>(ExchangeAngleUnit(GetAngleUnits()))));
        DispatchPut(server, "DistanceUnit", _variant_t(static_cast<long>(ExchangeDistanceUnit(GetDistanceUnits()))));
        DispatchPut(server, "GradeFormat", _variant_t(static_cast<long>(ExchangeGradeFormat(GetGradeFormat()))));
        const std::pair<const char*, DispatchArgs> steps[] = {
            {"ImportFile", {_variant_t(tdfFile)}},
            {"ImportFile", {_variant_t(sectionFile)}},
            {"ImportSectionPoints", {_variant_t(sectionFile)}},
            {"BuildSurface", {_variant_t(ctmFile), _variant_t(surfaceTolerance), _variant_t(alignmentTolerance)}},
        };
        // The steps run in the order listed and stop at the first false answer, so the surface is
        // built only after all three imports succeeded.
        for (const auto& [member, args] : steps) {
            if (!static_cast<bool>(DispatchCall(server, member, args))) {
                const std::string text = ExchangeServerErrorText(server);
                if (!text.empty()) DQMShowError(text);
                return false;
            }
        }
    } catch (...) {
        const std::string text = ExchangeServerErrorText(server);
        DQMShowError(text.empty() ? LoadLangString(txExchangeStepFailed) : text);
        return false;
    }
    return true;
}

// The points are taken by value, so trimming, sorting and moving them leaves the caller's
// collection unchanged.
bool BuildRoadSurfaceFromPoints(std::vector<TRoadSurfacePoint> points, const std::vector<TDesignSectionRecord>& sections,
                                double startStation, double endStation, const TAlignmentPosition& position,
                                const std::string& tdfFile, const std::string& sectionFile,
                                const std::string& ctmFile, bool fixedMode, bool& pointsFound)
{
    double surface = 0, alignment = 0;
    RoadSurfaceTolerances(fixedMode, surface, alignment);
    // The ends are inclusive with 0.1 mm to spare: with a start of 100, a point at 99.99995 stays.
    // Trimming comes before pointsFound is set, so points outside the range do not count as found.
    points.erase(std::remove_if(points.begin(), points.end(),
                                [&](const TRoadSurfacePoint& p) {
                                    return p.Station < startStation - 0.0001 || p.Station > endStation + 0.0001;
                                }),
                 points.end());
    pointsFound = !points.empty();
    if (!pointsFound) return false;
    // The order matters: the centreline walk needs sorted points, and separating comes last so
    // that the added centreline points are kept apart from their neighbours as well.
    SortSectionPoints(points);
    AddCentrelinePoints(points, sections, startStation, endStation, position);
    SeparateSectionPoints(points, position);
    if (!WriteSectionPointFile(sectionFile, points, static_cast<double>(CurrentDistanceFactor()))) {
        DQMShowError(FormatLangMessage(LoadLangString(txSectionFileNotWritten), {sectionFile}, true));
        return false;
    }
    return RunExchangeSurfaceBuild(tdfFile, sectionFile, ctmFile, surface, alignment);
}
