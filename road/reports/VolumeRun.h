#pragma once
// The volume run of the earthwork report: one road between two stations, station by station. At
// every design cross-section it lays the design line of a pass over the natural surface lines of
// the section, cuts the space between them into area pieces and turns the summed areas of the
// window of the last three stations into cut and fill volumes by the chosen method. One run at a
// time.
//
// Where the lines come from: the natural lines are the surface lines of the natural cross-section
// at the station, in the order of the road's natural surface table; the tie surface is the first
// surface of that table marked as the default surface (the one the templates' side slopes end
// on). Each design surface of the design cross-section is one design string, walked from its
// origin outward along its lowest line for the first pass and its highest line for the second
// (left surfaces read back so that every string runs left to right). The station geometry (radius,
// route point, bearing and length factor) is the station record of the road's measures file.
#include "road/reports/SectionPieces.h"
#include "road/reports/VolumeMethods.h"

#include <string>
#include <vector>

// The stations of the three-station window and the pieces and lines one station may hold.
inline constexpr int MaxWindowLines = 66;

// The design strings of the current design section for a pass (1 first, 0 second), each left to
// right, and the station's natural lines; the design line joined from the strings with the
// vertical steps to the tie and top surfaces at the ends of each run of touching strings.
struct TStationLines {
    std::vector<TSurfaceLine> natural;
    std::vector<TSectionLine> strings;
    TSectionLine design;
};
// Builds the natural lines (pass 1) and the design line of the pass at the current sections.
// False with the message in error.
bool BuildStationLines(int pass, double station, TStationLines& lines, std::string& error);
// The design line of strings (left to right) over the natural lines: strings that start and end
// at one offset are dropped, strings whose ends meet form one run, and every run begins and ends
// with the steps to the tie surface and to the top surface at its end offsets.
TSectionLine JoinDesignStrings(const std::vector<TSectionLine>& strings, std::vector<TSurfaceLine>& natural);

// Outline store mode of the next run: the road's outline files of kind 1 (AdjFiles.h) are written
// from its start to EndVolumeRun. The area file gets a station record at every station, then
// each piece of area (surface, pass, left and right crossings, centroid, area, cut or fill) with
// its outline points; the adjustment file a station record, then for every surface asked for
// there a cut record (and for the tie surface a fill record): the centroid path since the
// previous station, the summary centroid, the width between its crossings, the volume and the
// area, with the surface number and 0 cut or 1 fill.
void SetOutlineStore(bool on);
bool OutlineStoreOn();

// 0 started, 1 a table could not be made, 2 no usable measures file or a range outside the road,
// 3 the second pass asked with method 6.
int BeginVolumeRun(int road, int method, bool prismoidal, double endStation, double startStation, bool secondPass);
// Moves to the next station and measures it; false at the end of the range or on a failure
// (shown).
bool NextVolumeStation(double& station);
// The areas of the current station for one surface (0: every surface of the table) and pass, and
// the volumes that end here; false when no volume belongs to this station.
bool StationVolumes(int surface, bool factor2, bool factor1, double& cutArea, double& fillArea, double& cutVolume,
                    double& fillVolume, int pass);
// Closes the run: the measures file, the tables and the warnings file; the coincidence tolerance
// the run found is put back.
void EndVolumeRun(bool closeSections);

// What the run holds, for the report and the tests.
struct TVolumeRunStation {
    TSectionPosition position{};
    std::vector<TMeasuredPiece> pieces;
    TStationLines lines[2];
};
bool VolumeRunActive();
// The current station (0), the previous (1) and the one two back (2); null where the window has none.
const TVolumeRunStation* VolumeRunSlot(int back);
// The path of the warnings file of the run ("VolmErr.$$$" in the project's temporary folder);
// empty before the first warning.
std::string VolumeWarningsFile();
