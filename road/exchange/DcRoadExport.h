#pragma once
// The road written into a data collector file: horizontal alignment, superelevation, vertical
// alignment, template assignments and the templates they use, between two stations, for one
// format version. The whole result (for an append the old content, then the new records) is
// written to a temporary file that replaces the target only when the export succeeds; on any
// failure the target stays as it was and the templates generated for the export are deleted.
#include "road/exchange/dc/DcWriter.h"

#include <functional>
#include <string>
#include <vector>

namespace dcw {

// The road as the export reads it (metres, radians; stations along the road).
struct TDcHorizIP {
    double tsStation = 0, stStation = 0;  // where the curve begins and ends
    double tsNorth = 0, tsEast = 0, stNorth = 0, stEast = 0;
    double leavingBearing = 0;  // of the tangent leaving the IP
    double radius = 0;
    double turn = 1;  // negative: the curve turns left
    int kind = 0;     // 0 arc IP, 1 spirals and arc, 2 spiral-spiral, 3 angle point
    double entrySpiral = 0, arcLength = 0, exitSpiral = 0;
};

struct TDcVerticalIP {
    double station = 0, elevation = 0;
    int curveKind = 3;  // 0 symmetric parabola, 1 asymmetric, 2 circular, 3 none
    double length = 0, length1 = 0, length2 = 0, radius = 0;
    double startStation = 0, startElevation = 0;  // start of curve
    double endStation = 0, endElevation = 0;      // end of curve
};

struct TDcSuperelevation {
    double station = 0;
    int kind = 0;
    double values[4] = {0, 0, 0, 0};
};

struct TDcAssignment {
    double station = 0;
    std::string left, right;
};

struct TDcRoad {
    std::string name;
    double startStation = 0, endStation = 0;
    double stationInterval = 10;
    std::vector<TDcHorizIP> ips;
    std::vector<TDcVerticalIP> vips;
    bool verticalNotComputed = false;
    std::vector<TDcSuperelevation> superelevation;
    std::vector<TDcAssignment> assignments;
};

// The current road as the export reads it, through the road editor's entry (empty until the road
// editor fills it: the export then reports that no road is open). False when no road is open.
using TDcRoadSource = std::function<bool(TDcRoad& road)>;
TDcRoadSource& DcRoadSource();
bool ReadCurrentRoadForDc(TDcRoad& road);

// The template library as the export uses it.
struct TDcTemplateLibrary {
    std::function<bool(const std::string& name)> Exists;
    // The template interpolated between a (at xa) and b (at xb) at x under the new name; answers
    // the name to use.
    std::function<std::string(const std::string& a, const std::string& b, const std::string& newName, double x,
                              double xa, double xb)>
        Interpolate;
    std::function<bool(const std::string& name)> Delete;
    // Makes the template current and writes its records; false when it cannot be exported.
    std::function<bool(const std::string& name, double scale)> Export;
};
// The project's template library.
TDcTemplateLibrary ProjectTemplateLibrary();

inline constexpr const char* DcGeneratedTemplateNames[4] = {"$_$START_LIT", "$_$START_RIT", "$_$END_LIT",
                                                            "$_$END_RIT"};
inline constexpr unsigned DcFileNotWrittenText = 57023;
inline constexpr unsigned DcNoRoadText = 57024;

// One export: the road, the template library, the temporary folder of the project (the file of
// an export without a dialog), and the names generated (for tests).
struct TDcRoadExport {
    TDcRoad road;
    TDcTemplateLibrary library;
    std::string tempDir;
    std::vector<std::string> generated;
};

// Writes the road to the data collector file. With an append file the records go after its
// content; else, when asking, a save dialog names the file (cancelled: nothing written, true);
// else the file is the temporary folder's job name with ".DC". False after an EUserAbort (the
// target unchanged) or when the file cannot be created; other exceptions pass on, the target
// unchanged too.
bool RoadToDCFile(TDcRoadExport& exp, int versionCode, bool ask, const std::string& appendFile,
                  const std::string& jobName);
// The current road and the project's library.
bool RoadToDCFile(int versionCode, bool ask, const std::string& appendFile, const std::string& jobName);

void WriteRoadRecords(TDcRoadExport& exp, int writerVersion, const std::string& jobName, bool horizontal,
                      bool vertical, double start, double end, bool templates);
// The template of a side (0 left, 1 right) at a station; may create an interpolated template
// under the generated name (made unique first).
std::string TemplateAtStation(TDcRoadExport& exp, int writerVersion, int side, const std::string& generated,
                              double station);
// The superelevation record interpolated at a station between two records, its widenings (values
// 3 and 4) multiplied by the scale; false when the station lies at either record.
bool InterpolateSuperelevation(const TDcSuperelevation& a, const TDcSuperelevation& b, double station, double scale,
                               TDcSuperelevation& out);

} // namespace dcw
