#pragma once
// The VNK road file: one road (horizontal alignment, vertical alignment, templates and their
// assignments) as numbered keys for field software. The file is built in memory section by
// section; where the road cannot be expressed in the format the user is told and asked what to
// do. The lines are written to a temporary file beside the target, which replaces the target only
// when the whole file could be written: a failed or refused export leaves an existing file as it
// was.
#include "road/exchange/dc/DcTemplates.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vnk {

// The road as the writer reads it: the records of the road editor walked along their chains
// (metres; stations along the road; RoadNull where a value is not set).
struct TVnkHorizIP {
    int kind = 3;  // 0 arc, 1 spiral-arc-spiral, 2 not writable, others no curve
    double ipStation = 0, ipNorth = 0, ipEast = 0;
    double turn = 1;  // its sign is the direction of the curve
    double radius = 0, entrySpiral = 0, exitSpiral = 0, arcLength = 0;
    double entryStartRadius = 1e308, exitEndRadius = 1e308;  // RoadNull: infinite
    double tsStation = 0, scStation = 0, csStation = 0, stStation = 0;
    double tsNorth = 0, tsEast = 0, scNorth = 0, scEast = 0, csNorth = 0, csEast = 0, stNorth = 0, stEast = 0;
};

struct TVnkVerticalIP {
    double station = 0, elevation = 0;
    double enteringGrade = 1e308, leavingGrade = 1e308;  // ratios
    int curveKind = 3;  // 0 symmetric parabola, 1 asymmetric, 2 circular, 3 and 4 none
    double radius = 0;
    double startStation = 0, startElevation = 0, endStation = 0, endElevation = 0;
};

struct TVnkAssignment {
    double station = 0;
    std::string left, right;  // empty: a null template; "*": an interpolated one
};

struct TVnkRoad {
    std::string name;
    double startStation = 0, endStation = 0;
    double stationInterval = 1e308;  // of the road's first section settings
    std::vector<TVnkHorizIP> ips;
    std::vector<TVnkVerticalIP> vips;
    std::vector<TVnkAssignment> assignments;
};

// The current road, through the road editor's entry (empty until the editor fills it). False
// when no road is open.
using TVnkRoadSource = std::function<bool(TVnkRoad& road)>;
TVnkRoadSource& VnkRoadSource();

// A template of the library by name: its top element followed by its sub-elements; false when it
// cannot be found or has no first element. By default the project's template library.
using TVnkTemplateSource = std::function<bool(const std::string& name, dcw::TDcTemplate& out)>;
TVnkTemplateSource& VnkTemplateSource();

// Raised inside the writer when the user cancels at a check; SaveRoad catches it.
class EVNKUserAbort : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr unsigned VnkFileNotWrittenText = 58000;

class TVNKFile {
public:
    TVNKFile(const TVnkRoad& road, TVnkTemplateSource templates);

    // Builds the lines and writes them to the file (through a temporary file renamed into place)
    // when the horizontal alignment could be written and the user did not cancel.
    bool SaveRoad(const std::string& fileName);

    std::vector<std::string> Lines;
    std::vector<std::string> TemplateNames;  // sorted, each once
    int LeftElementCount = -1, RightElementCount = -1;
    bool NoLeftTemplates = false, NoRightTemplates = false;
    int Decimals = 5;
    bool TemplatesFailed = false;
    int LastSection = -1;
    double MinLength = 0;
    bool ConstructionLinesAccepted = false;

    bool BuildLines();  // the sections in order; false at the first that fails
    void AddSection(const std::string& marker);
    void DropSectionContent();

private:
    bool WriteHeader();
    bool WriteHorizontalAlignment();
    bool WriteHorizontalIP(size_t i);
    bool WriteVerticalAlignment();
    bool WriteVerticalIP(size_t i);
    bool WriteTemplateSection();
    bool WriteTemplateDefinitions();
    bool CheckTemplateAssignment(size_t i);
    bool CheckSide(const std::string& name, double station, bool left);
    bool WriteTemplate(const std::string& name);
    bool WriteTemplateElement(const std::string& name, const dcw::TDcTemplateElement& e,
                              const dcw::TDcTemplateElement& follower, double& offset, double& height);
    bool WriteTemplateAssignments();
    void WriteAssignmentWalk(bool left);
    void WriteEmptySections();

    void Add(int key, const std::string& value);
    void AddNumber(int key, double metres);
    double SpiralParameter(double r, double l, double r0, double turn) const;
    // A vertical or template check: the text, a blank line and the closing text, OK and Cancel.
    void Refuse(const std::string& text, unsigned closing, const std::string& abortText);
    void AddTemplateName(const std::string& name);

    TVnkRoad road_;
    TVnkTemplateSource templates_;
};

// Writes the current road to the file; true when the file was written.
bool ExportRoadToVNK(const std::string& fileName);
bool ExportRoadToVNK(const TVnkRoad& road, const std::string& fileName);

// The number as the file holds it: FormatDistance with the decimals (current distance unit).
std::string VnkNumber(double metres, int decimals = 5);

} // namespace vnk
