#pragma once
// The working IP of the horizontal editor's IP page: loaded from the current IP of the chain, its
// curve fields derived from each other as the user types (radius, arc length, spiral and tangent
// lengths), computed and tested, and only then stored.
#include "road/roaddata/RoadRecords.h"

#include <cstdint>
#include <functional>
#include <string>

struct THorizontalEdit {
    HorizIPRecord working{};
    bool workingChanged = false;
    bool ipsChanged = false;
    int selectedIP = 0;
    int roadAtStart = 0;
    std::uint8_t shownType = 4;
    std::uint8_t loadedType = 4;
    bool closeWarningArmed = false;  // the editor asks before it closes with unsaved IPs
};
THorizontalEdit& HorizontalEdit();
void ResetHorizontalEdit();

// What the working IP asks of the road table cursor, the plan and the editor form that are
// finished elsewhere. Each entry answers as written beside it while it is empty.
struct THorizontalEditHooks {
    // The current road table entry. Empty: the alignment of the current IP records.
    std::function<int()> CurrentRoadEntry;
    // Whether the road's data was made new in this session. Empty: false.
    std::function<bool()> NewRoadData;
    // Stores the IP record and redraws it with its tangents. Empty: only stored.
    std::function<void(int record, const HorizIPRecord& ip)> StoreAndDrawIP;
    // Plan marks of the current IP. Empty: nothing is marked.
    std::function<void()> ClearPlanMarks;
    std::function<void()> MarkCurrentIP;
    // The IP page's field states for a curve type. Empty: nothing.
    std::function<void(int type)> EnableIPFields;
    // The editor's PI number and selector at a chain position, and its fields from the working
    // IP. Empty: nothing.
    std::function<void(int position)> ShowIPNumber;
    std::function<void()> ShowWorkingIP;
    // The plan display model's configuration word. Empty: nothing.
    std::function<void(int word)> SetPlanConfiguration;
    // The road table entry's parent or kind code. Empty: 0.
    std::function<int(int entry)> ParentCode;
    // Commits the chain (recompute flag, header, stations, dependants). Empty: the stations only.
    std::function<void(int entry)> CommitIPChain;
    // Entry 0: what depends on the master alignment. Empty: nothing.
    std::function<void()> RecomputeAfterMasterEdit;
    // The road header's warning flag. Empty: clear.
    std::function<bool()> RoadHeaderWarning;
};
THorizontalEditHooks& HorizontalEditHooks();
// The road table entry whose horizontal IP chain is edited.
int CurrentHorizontalEntry();

// Which field changed: the IP page's component names.
inline constexpr const char* FieldCurveType = "CurveType";
inline constexpr const char* FieldArcLength = "ArcLength";
inline constexpr const char* FieldSpiralLenIn = "SpiralLenIn";
inline constexpr const char* FieldSpiralLenOut = "SpiralLenOut";
inline constexpr const char* FieldTangLenIn = "TangLenIn";
inline constexpr const char* FieldTangLenOut = "TangLenOut";
inline constexpr const char* FieldRadius = "RadiusFld";

// Derives the dependent fields of the working IP after the named one changed (newType is the
// curve type chosen, for the CurveType field), then computes it; false (after the road condition)
// when the curve cannot be computed.
bool DeriveHorizontalCurveFields(const std::string& field, int newType = -1);

// The curve of the working IP between the current IP's neighbours, with the tangent checks; false
// with the road condition and its value when it does not fit.
bool ComputeWorkingIP(int& condition, double& value);

// The first estimate of a spiral length for a wanted tangent length (shift Ls^2/24R, tangent
// offset Ls/2); null when none gives it.
double SpiralLengthFromTangent(double radius, double deflection, double wantedTangent);
double SpiralNewtonStep(double spiral, double wantedTangent, double tangent, double radius, double deflection);
inline constexpr int SpiralNewtonSteps = 10;
// Solves the entry (in) or exit spiral length of a spiral, arc, spiral curve for the tangent length
// typed into the working IP; false with road condition 14 when no length gives it, or with the
// geometry's condition. steps: the Newton steps taken.
bool SolveSpiralForTangent(bool in, int* steps = nullptr);
// R = Ls / D for two spirals meeting without an arc (when Ls > 0 and D is not 0).
void RadiusFromSpiralLength(double spiral);
// R scaled by the ratio of the tangent lengths (both above 0).
void ScaleRadiusByTangents(bool in);
// The current IP record's radius, tangent, spiral and arc values 0, its coordinates 0.
void ClearCurrentIPValues();

void LoadWorkingIP();
void RefreshWorkingIP();
// Stores the working IP when it changed; false when its curve does not fit (nothing stored).
bool ApplyWorkingIP();
bool IPBelongsToCurrentRoad(int record);
// Deletes the current IP of the chain (the working IP follows the next current one).
void DeleteCurrentIP();
// The start of the IP page: false (after text 1863, road table entry 0 selected) for an entry of
// parent code -4.
bool BeginHorizontalEdit();
// Whether the IP page may be left: commits the changed chain; with fewer than 2 IPs the road is
// given up (entry 0: its single IP and alignment layer; another entry: deleted, after a question
// when others depend on it). False when that question is cancelled.
bool EndHorizontalEdit();
// From the IP (its previous one when it has one) to the last IP of the chain; the cursor ends on
// the last IP.
void WalkChainFromIP(int record);
// The curve type's text (0 arc, 1 spiral arc spiral, 2 spiral spiral, 3 and 4 none); applies the
// page's field states for the type.
std::string CurveTypeText(int type);
