#pragma once
// The road surface terrain model: the points of the road's design cross-sections, completed with
// centreline points and kept apart by at least 2 mm at one station, written as a cross-section
// point file that the exchange server triangulates into a CTM file; the names of that file and of
// the plan layer that shows it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One collected point of a design cross-section.
struct TRoadSurfacePoint {
    std::string Code;
    double East = 0, North = 0;
    double Elevation = 1e308;  // the null value when unknown
    double Station = 0;
    double Offset = 0;  // negative left of the centreline
    std::uint8_t Attributes = 0;
};

// One record of the design cross-section file, as far as the centreline points need it.
struct TDesignSectionRecord {
    double Station = 0;
    bool HasCentreline = false;
    double CentrelineElevation = 1e308;
};

// The plan position of a station and offset on the horizontal alignment; false when off it.
using TAlignmentPosition = std::function<bool(double station, double offset, double& east, double& north)>;

// "CTM" and the road number as three digits (road 7: "CTM007").
std::string RoadSurfaceFileName(int roadNumber);
// "_", the road name (at most 17 characters) and "(CTM)".
std::string RoadSurfaceLayerName(const std::string& roadName);
// The surface and alignment tolerances in metres: the registry's millimetres (5 and 3 by
// default), or 0.015 and 0.003 in the fixed mode.
void RoadSurfaceTolerances(bool fixedMode, double& surface, double& alignment);

// Sorts the points by station, then offset, with stations within 1e-7 made equal.
void SortSectionPoints(std::vector<TRoadSurfacePoint>& points);
// Adds a centreline point at each section station between start and end that has no collected
// point within 0.0001 of the centreline, and sorts again. The points must be sorted.
void AddCentrelinePoints(std::vector<TRoadSurfacePoint>& points, const std::vector<TDesignSectionRecord>& sections,
                         double startStation, double endStation, const TAlignmentPosition& position);
// Moves points of one station that share an offset (within 0.0001) 2 mm apart, outwards from the
// centreline on either side, and recomputes their positions.
void SeparateSectionPoints(std::vector<TRoadSurfacePoint>& points, const TAlignmentPosition& position);
// The section point file's text: nine lines a point in the distance unit of the factor (metres a
// unit), eight decimals; of the points of one station within 0.000002 of the centreline only the
// first is written.
std::string SectionPointFileText(const std::vector<TRoadSurfacePoint>& points, double metresPerUnit);
// Writes the text to the file; false when it cannot be written whole.
bool WriteSectionPointFile(const std::string& fileName, const std::vector<TRoadSurfacePoint>& points,
                           double metresPerUnit);

class TDQM;

// Whether the road surface is built and shown (cleared by RemoveRoadSurface).
bool& RoadSurfaceBuilt();
// Shows the road surface file as a terrain model entity on the layer of the road's surface, that
// layer shown and made the only current one; true when the file loaded. Sets the built state.
bool ShowRoadSurface(TDQM& model, const std::string& surfaceFile, const std::string& roadName);
// Deletes the road surface's layer with its entities (terrain models included) and the road
// surface file when it exists; clears the built state.
void RemoveRoadSurface(TDQM& model, const std::string& surfaceFile, const std::string& roadName);

// The exchange server's unit codes for the program's: angle (degrees 0 gives 1, gons 1 gives 3,
// mils 2 gives 4), distance (metres 1 gives 0, feet 0 gives 1, US survey feet 7 gives 2), grade
// format (the first 1, the second 2).
int ExchangeAngleUnit(int angleUnits);
int ExchangeDistanceUnit(int distanceUnits);
int ExchangeGradeFormat(int gradeFormat);

struct IDispatch;
// Creates the office exchange server by its class and interface; null after showing why it could
// not be (20768 the class is not installed, 23695 no such interface, 23696 any other failure).
// The caller owns the reference it answers.
IDispatch* CreateExchangeServer();
// The server's text of its last error; empty when it has none or cannot say.
std::string ExchangeServerErrorText(IDispatch* server);

// Has the office exchange server triangulate the road: the server created by its class, its units
// set from the current settings, the TDF file and the section point file imported, the section
// points imported and the surface built into the terrain model file with the tolerances. Each
// step must succeed before the next; a failure is shown (the server's own text, or the texts of a
// missing server) and answers false.
bool RunExchangeSurfaceBuild(const std::string& tdfFile, const std::string& sectionFile, const std::string& ctmFile,
                             double surfaceTolerance, double alignmentTolerance);

// The part of the road surface build that follows the collection of the design section points:
// sorted, completed with centreline points, kept apart, written as the section point file and
// triangulated by the exchange server with the tolerances (fixed or from the registry) into the
// terrain model file. The TDF file must already be written. False without a message when no point
// lies between the stations (pointsFound false), else false after the failure was shown.
bool BuildRoadSurfaceFromPoints(std::vector<TRoadSurfacePoint> points, const std::vector<TDesignSectionRecord>& sections,
                                double startStation, double endStation, const TAlignmentPosition& position,
                                const std::string& tdfFile, const std::string& sectionFile,
                                const std::string& ctmFile, bool fixedMode, bool& pointsFound);

// The open road's surface file: the project folder and RoadSurfaceFileName of the road's number.
std::string RoadSurfaceFilePath();
// The terrain model file of the road between the stations from the design section points on the
// layer: the road written as a TDF file and the points as a section point file (both in the
// project's temporary folder, deleted afterwards), triangulated by the exchange server. True
// when the file was made; pointsFound false when no design point lies between the stations.
bool BuildRoadSurfaceFile(const std::string& ctmFile, const std::string& layerName, bool fixedMode,
                          double startStation, double endStation, bool& pointsFound);
// Builds the open road's surface and shows it on its layer: the road's design points shown for
// the build when they are not (and taken off again), the file made under the road's name in the
// project folder and renamed to the road surface file. A build that fails although design points
// were found says so (24171 with the road name). True when the surface is shown.
bool BuildRoadSurface();
// Takes the open road's surface off the plan and deletes its file.
void RemoveRoadSurface();
// Fills the terrain model exports' entries: whether the open road has a design, its surface
// (built when it is not) and its name.
void InstallRoadSurfaceSeams();
