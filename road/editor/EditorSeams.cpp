/*
 * Defines the one shared instance of each editor hook, all starting empty; calling an empty
 * std::function throws std::bad_function_call, so callers test first.
 */
#include "road/editor/EditorSeams.h"

// Assign these hooks once main has begun: initialisation order against another source file's
// static objects is not fixed.
std::function<double(int, double, double)> EditorDistanceAlongAlignment;
std::function<bool(int, double, TLineReference&)> EditorLineReferenceAt;

TEditorBrowseHandler EditorLSBrowser;
TEditorBrowseHandler EditorXSBrowser;
std::function<void(const std::string&)> EditorSetRoadCaption;
std::function<void()> EditorCloseRoadDisplay;
std::function<void()> EditorPlotRoadDesignPoints;
std::function<std::vector<std::string>()> EditorJobSurfaceNames;
std::function<bool(TRoadImportKind)> EditorImportHorizontal;
std::function<void()> EditorElementsToIPs;
std::function<void()> EditorRecomputeRoadIPs;
std::function<void(bool, int, double, double)> EditorAddStationMark;
