#pragma once
// Calls of the road editor into work that other parts of the road link program provide. Each entry
// is empty until its owner fills it at start-up; an empty entry answers as documented beside it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The length along entry's horizontal alignment between two stations. Empty: the station
// difference (exact for the master alignment).
extern std::function<double(int entry, double from, double to)> EditorDistanceAlongAlignment;

// What a line's height at a master station is made from, as the entry position of the road data
// gives it.
struct TLineReference {
    bool inUse = false;
    int code = -1;             // parent entry when 0 or more; -2 natural surface; -3 carried heights
    int gradeMode = 0;         // 0 percent, 1 ratio, 2 height difference
    double offset = 0;         // from the master alignment at the station
    double sideValueRight = 1e308;  // superelevation crossfalls when the line applies them
    double sideValueLeft = 1e308;
    double recordStation1 = 0, recordStation2 = 0;  // the line's IP record holding the station
    double recordValue1 = 1e308, recordValue2 = 1e308;
    double surfaceHeight = 1e308;   // natural surface (-2) or carried height (-3) at the line's point
    double heightOffset = 0;
};
// Fills the line reference of an entry at a master station; false when the entry has no position
// there. Empty: no position (no height from a reference).
extern std::function<bool(int entry, double station, TLineReference& ref)> EditorLineReferenceAt;

class TDQM;
// The browse handlers of the section browsers: of the long-section and plan models, and of the
// cross-section model (model, entity kind, nearest vertex, entity id, x, y; true when handled).
// Empty: not installed.
using TEditorBrowseHandler = std::function<bool(TDQM& model, int kind, int vertex, std::int32_t id, double x, double y)>;
extern TEditorBrowseHandler EditorLSBrowser;
extern TEditorBrowseHandler EditorXSBrowser;

// The display manager's road name in the plan window captions. Empty: the captions stay.
extern std::function<void(const std::string& roadName)> EditorSetRoadCaption;

// The road's editing display in the plan: taken off (the position labels and element ticks) and
// the design points of a closed road drawn. Empty: nothing is drawn or removed.
extern std::function<void()> EditorCloseRoadDisplay;
extern std::function<void()> EditorPlotRoadDesignPoints;

// The surfaces of the job that a new road may take as its natural surface. Empty: none.
extern std::function<std::vector<std::string>()> EditorJobSurfaceNames;

// The road imports: the horizontal reading of the road being imported (from the centre-line file
// or from the data collector file), the IP records built from its element chain and every IP
// record recomputed. Empty: the import fails.
enum class TRoadImportKind { None, CentreLine, DataCollector };
extern std::function<bool(TRoadImportKind kind)> EditorImportHorizontal;
extern std::function<void()> EditorElementsToIPs;
extern std::function<void()> EditorRecomputeRoadIPs;

// A temporary mark of the long-section (longSection) or the plan model at x, y: kind 0 the default
// mark, any other that mark. Empty: no mark is placed.
extern std::function<void(bool longSection, int kind, double x, double y)> EditorAddStationMark;
