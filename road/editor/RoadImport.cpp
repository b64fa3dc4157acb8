// The road import's horizontal reading.
#include "road/editor/RoadImport.h"

#include "road/editor/HorizontalElements.h"
#include "road/editor/HorizontalTransfer.h"
#include "road/editor/NewRoad.h"
#include "road/editor/AlignmentBuild.h"
#include "road/editor/VIPFields.h"
#include "road/editor/VertCurve.h"
#include "road/editor/TemplateAssignments.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"

#include "platform/win/CodePage.h"

#include <cmath>
#include <fstream>
#include <sstream>

TRoadImportFiles& RoadImportFiles()
{
    static TRoadImportFiles files;
    return files;
}

void SetCentreLineFileName(const std::string& fileName) { RoadImportFiles().centreLine = fileName; }
void SetDCImportFileName(const std::string& fileName) { RoadImportFiles().dataCollector = fileName; }

bool ElementsIntoChain(const std::vector<TClineElement>& elements)
{
    if (!CreateElementArray()) return false;
    for (const TClineElement& in : SplitLongArcs(elements)) {
        ElementRecord e = FreshElement(static_cast<std::uint8_t>(in.type));
        switch (in.type) {
        case etPoint:
            e.startPoint = e.endPoint = TRecPoint{in.north, in.east};
            e.givenBearing = in.bearing;
            break;
        case etLine:
            e.givenLength = in.length;
            e.givenBearing = in.bearing;
            break;
        case etArc:
            e.givenLength = in.length;
            e.givenRadius = in.radius;
            break;
        case etSpiral:
            // A spiral takes its radius from the arc beside it; the parameter A is kept as A².
            e.givenLength = in.length;
            if (in.parameter != ClineNull) e.givenSpiralParameter = in.parameter * in.parameter;
            break;
        default: continue;
        }
        ElementChain().current = ElementChain().tail;
        if (InsertElement(e, true) == 0) return false;
    }
    return true;
}

namespace {

VertIPRecord RoadVIP(int n)
{
    VertIPRecord v{};
    PagedArrayGet(RoadModel().alignmentTable, n, &v);
    return v;
}

bool ReadWholeFile(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return !in.bad();
}

}  // namespace

bool ImportRoadHorizontal(TRoadImportKind kind)
{
    const TRoadImportFiles& files = RoadImportFiles();
    std::vector<TClineElement> elements;
    std::string name;
    if (kind == TRoadImportKind::CentreLine) {
        TClineFile file;
        TClineReadReport report;
        if (!ReadCentreLineFile(files.centreLine, file, report, files.zeroAzimuth)) return false;
        elements = file.elements;
        name = file.roadName;
    } else if (kind == TRoadImportKind::DataCollector) {
        std::string text;
        if (!ReadWholeFile(files.dataCollector, text)) return false;
        const std::vector<std::string> lines = DCLines(text);
        TDCHeader header;
        std::vector<std::string> names;
        int message = 0;
        if (!ScanDCRoads(lines, files.programUSFeet, header, names, message)) return false;
        TDCRoad road;
        if (!ReadDCRoad(lines, header, RoadImportState().name, files.zeroAzimuth, road)) return false;
        elements = road.elements;
        name = road.name;
    } else {
        return false;
    }
    // The new road's chain starts empty (an earlier import's chain may still be there).
    ResetElementChain();
    if (elements.empty() || !ElementsIntoChain(elements) || !SolveElements()) return false;
    if (!name.empty()) RoadModel().roadName = win::Utf8ToAnsiFile(name).substr(0, 16);
    return true;
}

bool SupersIntoRoad(const std::vector<TClineSuper>& rows)
{
    TSuperTable table;
    table.reserve(rows.size());
    for (const TClineSuper& in : rows) {
        SuperelevationRecord r = EmptySuperRow(static_cast<std::uint8_t>(in.pivot));
        r.station = in.station;
        r.superLeft = in.left;
        r.superRight = in.right;
        r.wideningLeft = in.wideningLeft;
        r.wideningRight = in.wideningRight;
        table.push_back(r);
    }
    return StoreSuperTable(table);
}

std::vector<TClineSuper> SupersFromRoad()
{
    std::vector<TClineSuper> rows;
    for (const SuperelevationRecord& r : LoadSuperTable()) {
        TClineSuper s;
        s.station = r.station;
        s.left = r.superLeft;
        s.right = r.superRight;
        s.wideningLeft = r.wideningLeft;
        s.wideningRight = r.wideningRight;
        s.pivot = r.pivotCode == 1 || r.pivotCode == 2 ? r.pivotCode : 0;
        rows.push_back(s);
    }
    return rows;
}

bool SectionsIntoRoad(const std::vector<TClineSection>& sections, int& text)
{
    text = 0;
    TRoadModel& m = RoadModel();
    for (std::size_t n = 0; n < sections.size(); ++n) {
        const double station = n == 0 ? m.masterStart : sections[n].station;
        if (station == ClineNull) continue;
        if (station > m.masterEnd + 0.001) {
            text = 20437;
            break;
        }
        TemplateChangeRecord r{};
        r.station = station;
        SetAssignmentTemplate(r, -1, sections[n].first);
        SetAssignmentTemplate(r, 1, sections[n].second);
        // The table holds 1000 records; a full table takes no more.
        if (m.templateFreeHead == 0 && m.templateHighestUsed >= 1000) return false;
        m.templateChains[0].current = m.templateChains[0].last;
        if (InsertAssignment(0, r) == 0) return false;
    }
    return true;
}

bool VIPsIntoRoad(const std::vector<TClineVIP>& vips, std::vector<std::pair<int, double>>& conditions)
{
    TRoadModel& m = RoadModel();
    TAlignmentEntry& chain = m.verticalChains[0];
    std::vector<std::pair<int, const TClineVIP*>> added;
    for (const TClineVIP& v : vips) {
        if (v.station == ClineNull || v.elevation == ClineNull) continue;
        if (chain.last != 0 && std::fabs(RoadVIP(chain.last).chainage - v.station) <= 0.001) continue;
        chain.current = chain.last;
        chain.next = 0;
        if (!InsertVIPAtStation(v.station, v.elevation)) return false;
        added.emplace_back(chain.current, &v);
    }
    for (std::size_t k = 0; k < added.size(); ++k) {
        VertIPRecord vip = RoadVIP(added[k].first);
        const bool hasPrevious = k > 0, hasNext = k + 1 < added.size();
        const VertIPRecord previous = hasPrevious ? RoadVIP(added[k - 1].first) : VertIPRecord{};
        const VertIPRecord next = hasNext ? RoadVIP(added[k + 1].first) : VertIPRecord{};
        const TClineVIP& in = *added[k].second;
        vip.curveType = static_cast<std::uint8_t>(hasPrevious && hasNext ? in.curveType : 3);
        vip.length1 = in.lengthIn;
        vip.length2 = in.lengthOut;
        vip.radius = in.radius;
        ComputeVIPGrades(previous, vip, next, false, hasNext, hasPrevious);
        if (hasPrevious && hasNext) {
            double value = 0;
            int error = 0;
            bool ok = ComputeVerticalCurve(previous, vip, next, value, error, true);
            // A circular curve too long for its place: the VIP is moved towards the chord a little
            // at a time (down on a crest, up in a sag) until the arc fits.
            const bool crest = vip.gradeIn > vip.gradeOut;
            const double level = vip.level;
            for (int retry = 0; !ok && vip.curveType == 2 && (error == VCurveOverlapsPrevious || error == VCurveOverlapsNext) &&
                                retry < 100;
                 ++retry) {
                vip.level += crest ? -0.0001 : 0.0001;
                ComputeVIPGrades(previous, vip, next, false, true, true);
                ok = ComputeVerticalCurve(previous, vip, next, value, error, true);
            }
            if (!ok) {
                // The VIP goes back to its own elevation, without a curve.
                conditions.emplace_back(VerticalCurveConditionText(error), value);
                vip.level = level;
                vip.curveType = 3;
                ComputeVIPGrades(previous, vip, next, false, true, true);
            }
        }
        // Its curve (or the lack of one) is computed: the road's readers take its values.
        VIPSet<std::uint8_t>(vip, vipfield::CurveComputed, 1);
        PagedArrayPut(m.alignmentTable, added[k].first, &vip);
    }
    return true;
}

void InstallRoadImportServices()
{
    EditorImportHorizontal = ImportRoadHorizontal;
    // The imported chain becomes the master alignment's IP records.
    if (!EditorElementsToIPs) EditorElementsToIPs = ElementsToIPs;
    if (!EditorRecomputeRoadIPs) EditorRecomputeRoadIPs = [] { RecomputeRoadIPs(0); };
}
