#pragma once
// Running templates at one station and one side: the walk over a template's design surfaces and
// their elements, the design line methods, the batters to the natural surface and the crossing
// of a ray with a natural surface. What the walk produces goes into the design cross-section
// being built (design line points, design points), unless a trial run only measures the effect
// of superelevation.
//
// The station's data (its natural surfaces with their section points, its strings) is filled in
// by the section computation before the templates of a string run.
#include "road/roaddata/RoadRecords.h"
#include "road/roaddata/SectionPoints.h"
#include "road/shell/units/PagedArray.h"
#include "road/shell/units/RoadTypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

inline constexpr double VerticalUp = 99999999.999;
inline constexpr double VerticalDown = -99999999.999;
inline constexpr int DesignSurfaceSlots = 50;

// A natural surface of the station: its number, name, section points in offset order and the
// limit slope of its material (VerticalUp without a material).
struct TStationSurface {
    int number = 0;
    std::string name;
    std::vector<TSectionPoint> points;
    double limitSlope = VerticalUp;
    std::string material;
};

// A string crossing the road at the station.
struct TStationString {
    std::string name;
    int verticalReference = 0;
    double offset = RoadNull, level = RoadNull;
    bool limit = false;
    int kind = 19;  // 20: a string level only, without templates
    std::string leftTemplate, rightTemplate;
};

class TTemplateErrorReporter;

// The state of the template computation (one instance).
struct TTemplateComputeState {
    double station = 0;
    int side = 1;                     // -1 left, +1 right
    int string = 0;                   // 1-based, into strings
    TSectionPoint origin;             // of the template being computed
    TSectionPoint current;
    double lastGrade = RoadNull;
    double traceShift = RoadNull;
    int designSurface = 0;
    std::string elementName;
    std::int32_t previousPoint = 0;
    bool trialMode = false;
    bool singleSection = false;
    bool allowMissingSurface = false;
    bool batterStubs = false;
    bool quietBeyondData = false;
    bool templateComputed = false;
    bool somethingDrawn = false;
    // The station's natural surfaces (top first) and which are the top and the default ones
    // (indices into surfaces, -1 when none).
    std::vector<TStationSurface> surfaces;
    int topSurface = -1;
    int defaultSurface = -1;
    std::vector<TStationString> strings;
    // Superelevation of the station (grades as ratios).
    double radius = RoadNull;  // the instantaneous radius of the station
    bool superelevated = false;
    // The superelevation side of every point is the side being computed (setting 2511 = 2),
    // not the side of the centre line the point lies on.
    bool superSideComputed = false;
    double superLeft = 0, superRight = 0, wideningLeft = 0, wideningRight = 0;
    double normalGrade = RoadNull;
    bool previousSuperelevated = false;  // of the station computed before
    int pivotCode = 0;        // 1 left edge, 2 right edge, 3 by the pivot value
    double pivotValue = 0;    // signed: negative left
    int pivotTrial = 0;       // the side whose grade a first pivot trial takes from the template
    std::array<double, DesignSurfaceSlots + 1> accumulated{};
    // The last point of the latest design line run (unset: RoadNull offset).
    TSectionPoint lastLinePoint{RoadNull, RoadNull};
    // The templates running now, outermost first (a chain back into one of them is refused).
    std::vector<std::string> running;
    // The right side of the template intersection, per design surface, until the left side of
    // the next string meets it (cleared at each station).
    struct TJoin {
        bool stored = false;
        TSectionPoint point;
        bool wild = false;
        double first = 0, second = 0;
    };
    std::array<TJoin, DesignSurfaceSlots + 1> joins{};
    // A design point met while a template intersection is pending on the right side, written at
    // the intersection on the left side of the next string.
    bool pendingPoint = false;
    std::string pendingName;
    TSectionPoint intersection;
    // Where impossible element values are reported (none: not reported).
    TTemplateErrorReporter* reporter = nullptr;
};
TTemplateComputeState& TemplateComputeState();
// Everything back to the start (tests, a new computation).
void ResetTemplateCompute();
// What a station starts with: no template intersection stored, no design point pending.
void BeginTemplateStation();

// The work of one template run: its named design points and the last point of each element.
struct TTemplateWork {
    TPagedArrayHandle namedPoints = 0;
    TPagedArrayHandle elementEnds = 0;
    bool haveNamed = false, haveEnds = false;
    // The lines built of each design surface in this template, newest last.
    std::array<std::vector<std::vector<TSectionPoint>>, DesignSurfaceSlots + 1> lines;
};

bool compute_template(const std::string& name, const TSectionPoint& origin);
bool compute_surface(const TemplateElementRecord& start, TTemplateWork& work);
bool ComputeTemplateElement(const TemplateElementRecord& element, TTemplateWork& work);

// The points of a design line element appended to the list; the current point stays.
bool ComputeDesignLine(const TemplateElementRecord& element, PointList& points, TTemplateWork& work);
// The batter's points (the ditch end first when there is one); cut tells a cut from a fill.
bool ComputeBatter(const TemplateElementRecord& element, PointList& points, bool& cut);
// The crossing of the ray from the start at the grade with the surface (an index into the
// station's surfaces), held at a limit string.
bool IntersectNaturalSurface(const TSectionPoint& start, int surface, double grade, TSectionPoint& out);
void ApplySuperAndWidening(const TemplateElementRecord& element, double& grade, double& run, bool widening);

// The strings of a station put in offset order (equal offsets keep their order), and the default
// template names put in: the batter template outside the outermost strings with an offset, the
// other one everywhere else.
inline constexpr const char* DefaultTemplateMark = "##DefaultTemplate##";
void PrepareStationStrings(const std::string& batterTemplate, const std::string& otherTemplate);
// The templates of the station's strings, left then right, string after string, each side after
// its design surface record; a string whose template fails ends the station's templates. False
// when a string failed.
bool ComputeStationTemplates();
// The superelevation pivot correction of a string's template origin: two trial runs of the
// pivot side's template tell how far superelevation moves it. False (error 81) when a trial fails.
bool ApplyPivotCorrection(const TStationString& string, TSectionPoint& origin);
// The rising segments of the section's design surfaces against the limit slopes of the materials
// they cut through (warning 74, once per natural surface).
void CheckDesignSlopes();

// A text element's text with its variables ("%OFFSET" ...) put in.
std::string SubstituteText(const std::string& text, int decimals);

// The grade of a step (rise over the absolute run; vertical steps VerticalUp or VerticalDown).
double StepGrade(const TSectionPoint& from, const TSectionPoint& to);
// The level of a surface's section line at an offset (RoadNull for a surface without points).
double StationSurfaceLevel(int surface, double offset);
