#pragma once
// Calls from the adjustment library into its parts that come later. Each entry is empty until the
// part that owns it fills it when the library loads; tests script them. An empty entry answers as
// its comment says.
#include <functional>
#include <map>
#include <string>

class tAdjustStyle;
class tInsetSheet;
class tInset;
class tAdjustNetwork;
class tRecordHandle;
struct tObservationLink;

struct tTarkelSeams {
    // The adjusted point panel of a point (its Point record id) for the property inset sheet.
    // Empty: no panel is added.
    std::function<tInset*(long pointID)> adjustedPointPanel;
    // The adjustment style property sheet, modal over a copy of a style with the caption given;
    // answers IDOK or IDCANCEL. Empty: IDCANCEL.
    std::function<int(tAdjustStyle& style, const std::string& caption, bool readOnly)> adjustStyleSheet;
    // Loads the opened empty engine network from the project: stations, observations, groups and
    // the first computation. Answers 1 when loaded; on failure the network's load error is set.
    // Empty: loads nothing and answers 1.
    std::function<int(tAdjustNetwork& network)> loadFromProject;
    // The default variance component group name of a group kind, and the suffix of a sub-kind.
    // Empty: the null text.
    std::function<std::string(int kind)> varianceGroupDefaultName;
    std::function<std::string(long subKind)> varianceGroupSuffix;
    // The global user weight of a group kind put into its 104-byte weighting strategy record.
    // Empty: the record keeps its scalar of 1.0.
    std::function<void(tAdjustNetwork& network, int kind, void* record104)> setGlobalScalar;
    // The user weights of a group kind passed to the engine per variance component group.
    // Empty: nothing is passed.
    std::function<void(tAdjustNetwork& network, int kind)> pushUserScalars;

    // Whether a group id names a row of the network's Variance Component Group (which 0) or
    // Transformation Parameter Group (which 1) record set. Empty: every id is kept.
    std::function<bool(int which, long id)> groupExists;
    // Adds the engine observations of a row's link to its variance component group (variance
    // set) or its parameter group. Empty: every observation stays in its default group.
    std::function<void(tAdjustNetwork& network, const tObservationLink& link, const tRecordHandle& row, bool variance)>
        addObservationToGroup;

    // The fixed point checks before an adjustment; false when the surveyor declines.
    // Empty: the adjustment goes on.
    std::function<bool(tAdjustNetwork& network)> confirmFixes;
    // The homogeneity test of the project's coordinates before vectors are modelled without start
    // coordinates; false when the surveyor declines. Empty: the adjustment goes on.
    std::function<bool()> homogeneityTest;
    // The display values of the error ellipses (scale, ellipse, height and elevation references,
    // tick size) handed to the active survey plan view's options. Empty: nothing is pushed.
    std::function<void(double scale, double ellipse, double height, double elevation, double tick)>
        pushEllipsePopulation;
    // The parameter groups' results read back and saved after the final pass. Empty: nothing
    // is written and the write-back goes on.
    std::function<bool(tAdjustNetwork& network)> saveParameterGroups;
    // The calibration points made from earlier adjustments removed. Empty: none are removed.
    std::function<void()> removeCalibrationPoints;

    // The commands of the adjustment menus whose dialogs or report come with later parts, by
    // command identifier: the point constraint dialog (40002), the variance component group dialog
    // (40001), the weighting strategy dialog (40003), the observation category dialog (40014), the
    // parameter group dialog (40010), the adjustment report (33171), the report options dialog
    // (34037) and the calibration points made from the adjusted network (40018). Each shows its
    // dialog or does its work; the command's guards have run. Empty or absent: the command is
    // greyed. Command 40019 calls removeCalibrationPoints above and is greyed while it is empty.
    std::map<unsigned, std::function<void()>> commands;

    static tTarkelSeams& Get();
};
