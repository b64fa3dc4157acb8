#pragma once
// The road editor's life with a project: what is set up when a project opens (the road edit
// tables, the editor's seven layers in the plan and long-section models, the design settings),
// what is released when it closes, and the reset of the road edit state that every change of
// the open road begins with.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Language texts of the initialisation.
inline constexpr int TextRoadTablesNotCreated = 8980;
inline constexpr int TextRoadLayerNotAdded = 12168;

// The editor's layers: the text numbers of their names in the order they are added. The first is
// the road layer of the plan.
inline constexpr std::array<int, 7> RoadEditorLayerTexts = {4431, 8242, 8310, 2739, 8979, 3120, 8363};

// The design parameter block of the road header as the editor resets it.
struct TRoadDesignParameters {
    double chainTol = 0.000999;
    double lengthStep = 6.0;       // measuring lengths along offset lines
    double objectHeight = 0.2;     // sight distance on crests
    double eyeHeight = 1.15;
    double headlightHeight = 0.6;  // sight distance in sags
    int labelJustification = 3;
    int lineStyle = 0;             // the road line style (from the current line style)
    int lineType = 2;
    std::string lineTypeName;
    int superMethod = 0;           // numbered setting 2006
    int headerValue = 1;           // from the project settings, 1 without a project
};

// An annotation style block of the road header.
struct TAnnotationStyle {
    bool on1 = true, on2 = true;
    int textStyle = 0;
    int textSizeCode = 10;
    int lineStyle = 0;
    int sizeCode = 15;
    double angle = 1.570796327;
    double spacing = 10.0;
    std::uint8_t options[4] = {};
};

// A position label block of the road header (curve positions, cross-section positions).
struct TPositionLabels {
    bool on = true;
    double size = 10.0;       // AnnotSize
    double spacing = 10.0;
    int textStyle = 0;
    int lineStyle = 0;
    int symbol = 3;
    std::string symbolName;
    // The label's text: on the side the offset points to (off: the other side), its
    // justification, its font and the font's style flags (bit n of the byte: bold, italic,
    // underline and four further flags).
    bool side = true;
    int justification = 3;
    bool styleFlags[7] = {};
    std::string fontName;
};

// The road edit state beside the road model's tables (RoadModel() keeps the road's name, start
// station, string entries and table counts).
struct TRoadEditState {
    bool initialised = false;
    int currentEntry = 0;
    int ipSelection = 0;
    int verticalPoints = 0;
    std::vector<double> stations;  // the station list
    std::array<std::uint8_t, 3> statusFlags{};
    bool pendingFlags[4] = {};
    bool verticalMode = false;     // the long section is the active view
    bool longSectionShown = false;
    bool longSectionPlaced = false;
    double longSectionExtents[4] = {};  // saved window of the long-section view
    // The long-section display switches of layers 8242, 8310, 2739, 8979 and 3120.
    bool longSectionSwitches[5] = {};
    bool ipPageFlag = true;        // the horizontal editor opens on its IP page
    bool newRoadFlag = false;      // read (and cleared) by the horizontal editor
    // The template region defaults, metres.
    double regionSampleWidth = 50.0;
    double regionStationInterval = 20.0;
    TRoadDesignParameters design;
    TAnnotationStyle annotation[2];
    TPositionLabels labels[2];     // curve position labels, cross-section position labels
    std::array<std::string, 7> layerNames;
    // The station offset of each road table entry (its long-section values are shifted by it).
    std::array<double, 76> stationOffsets{};
    // The open road's ticks across the alignment at the start and end of each curve, and the
    // closed road's tangent lines from those points to the IP's design point. The job keeps no
    // switch for either: they live here, for the session.
    bool elementTicks = true;
    bool tangentLines = false;
};
TRoadEditState& RoadEditState();

void InitAnnotationStyle(TAnnotationStyle& block);
void InitPositionLabels(TPositionLabels& block);
// Back to the state without an open road.
void ResetRoadEditState();
// The set-up at project open (after the browse handlers are installed); false after its error
// box when a table or a layer cannot be made.
bool InitRoadEditor();
// Releases every road edit table that was made.
bool ReleaseRoadTables();

// The road editor's project initialiser and finaliser (the shell's initialiser list calls them).
bool RDEDInitialise();
bool RDEDFinalise();

// The road editor's trace file: opened at project open while the program traces, closed at
// project close.
class TTraceFile;
TTraceFile& RoadEditorTrace();
inline constexpr const char* RoadEditorTraceName = "RDED";

// Fills the shell's and the road data's entries that the road editor owns.
void InstallRoadEditorSeams();
