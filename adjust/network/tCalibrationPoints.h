#pragma once
// Calibration points from the adjusted network: WGS-84 coordinates under an "adjusted for
// calibration" source (type 54) for every point the last WGS-84 adjustment held or adjusted,
// attached to the existing points or to new points named with a suffix, and their removal.
#include "framework/app/tDialog.h"
#include "engine/base/tString.h"

#include <vector>

// How derived coordinates are named (template 4043): keep the point names (4141) or create new
// points whose names take the suffix in 4146 (4145). The controls' states are kept between showings.
class tCalibrationNamingDlg : public tDialog {
public:
    enum { IDD = 4043, kSameNames = 4141, kNewPoints = 4145, kSuffix = 4146 };
    tCalibrationNamingDlg();

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSameNames();
    void OnNewPoints();

    bool SameNames() const { return sameNames_; }
    const tString& Suffix() const { return suffix_; }

private:
    bool sameNames_ = true;
    tString suffix_;
    DECLARE_MESSAGE_MAP()
};

// The naming choice of the last confirmed dialog, kept for the library's lifetime.
extern bool gCalibrationSameNames;
extern tString gCalibrationNameSuffix;

namespace calibration_points {

constexpr unsigned kNothingAdjustedText = 40007;
constexpr unsigned kDefaultSuffixText = 40008;
constexpr unsigned kCreateUndoText = 40013;
constexpr unsigned kRemoveUndoText = 40021;
constexpr unsigned kRemovingText = 40022;
constexpr unsigned kCreatingText = 40023;
constexpr unsigned kCalibrationSourceText = 40024;

// The naming dialog, modal; IDOK copies its choice into the two globals above. Tests replace it.
using tNamingPrompt = int (*)(bool& sameNames, tString& suffix);
tNamingPrompt SetNamingPrompt(tNamingPrompt prompt);

// Asks for the naming, removes an earlier run's points and coordinates and derives the new ones,
// in one undo step. Answers the number of coordinates written (0 when nothing was changed).
int CreateCalibrationPoints();
// Removes every point and coordinate an earlier run made, in one undo step.
void RemoveCalibrationPoints();
// The two passes, without undo step or dialog.
void RemoveEarlierCalibrationPoints();
// The adjusted WGS-84 coordinates (CSIB reference 0, a component from the network adjustment
// source) of points whose geoid-derived kind is 0 or 2 and whose flow-out kind is WGS-84.
std::vector<long> AdjustedCoordinateIDs();
int DeriveCalibrationPoints(const std::vector<long>& adjustedCoordinates);

// Fills the commands 40018 and 40019 and the removal the deletion of an adjustment runs.
void Install();

}  // namespace calibration_points
