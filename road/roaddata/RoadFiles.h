#pragma once
// The record files of a road: their names, the existence and age tests between the files of one
// road, their deletion, and the road condition messages that every road file routine reports.
#include <string>

// Record sizes of the road file kinds.
inline constexpr int RDefRecordSize = 351;
inline constexpr int NatSuRecordSize = 185;
inline constexpr int NatXSRecordSize = 84;
inline constexpr int RValRecordSize = 149;
inline constexpr int DesXSRecordSize = 61;

// Road conditions of the record files.
inline constexpr int RoadConditionIoError = 1;
inline constexpr int RoadConditionWrongVersion = 2;
inline constexpr int RoadConditionTooManyStrings = 3;
inline constexpr int RoadConditionNoFreeString = 16;
inline constexpr int RoadConditionNoRoadDefinition = 41;

// The name of a road file without a folder: the kind and the road number in three digits (four,
// with a leading 0, for MEAS, RRPT and the plot files).
std::string RoadFileStem(int road, const std::string& kind);
// The road file in the project folder, and in the road data folder.
std::string RoadFileName(int road, const std::string& kind);
std::string RoadDataFileName(int road, const std::string& kind);
// The path a file of the project folder is found at (ASCII case ignored), or the given path.
std::string FoundRoadFile(const std::string& path);

bool RoadFileExists(int road, const std::string& kind);
bool RValFileExists();
bool RdclFileExists(int road);
// Both files exist and the time stamp of kindA is not earlier than that of kindB.
bool RoadFileIsNotOlder(int road, const std::string& kindA, const std::string& kindB);
// Asks whether the natural cross-sections may be used with the natural surfaces; on OK an older
// NATXS file gets the time stamp of the NATSU file.
bool CheckNatXSAgainstNatSu(int road);
// The number after "RDEF" of the first road definition file of the project folder, else 0.
int FindFirstRoadNumber();
// The stored current road of the project (from the seam) when its RDEF exists, else the first.
int GetStartRoadNumber(int storedRoad);

// Erasing ignores every error.
void EraseFile(const std::string& path);
void EraseRoadFile(const std::string& kind);
void DeleteRoadFiles(int road, bool withNatSu);
void RemoveRoadPlanEntities(int road, bool all);
void RemoveRoadLabels(int road);
// Shows the first design layer, hides the other five and removes the design points and texts of
// the main (linked: the second) plan model; both answer false.
bool ClearDesignPlan();
bool ClearDesignPlanOfLinkedModel();

// The message of a road condition (kind taken modulo 128), and its display in the error box.
std::string RoadConditionMessage(int kind, long double value);
void RoadConditionText(int kind, long double value);
// Reports a road condition: through the road data seam when it is set, else in the error box.
void ReportRoadCondition(int kind, long double value);
[[noreturn]] void RoadFatalError();
