#pragma once
// The geometry of feature line work on survey coordinates: chord directions, the centre of an arc
// from its end tangents, the tangents of an arc, the best-fit arc through collected points; the
// record sets a processing run writes its Line, Curve and Arc rows through, and the three row
// writers.
//
// A direction is the mathematical angle of a line, counter-clockwise from the easting axis, in
// [0, 2π); a bearing is clockwise from north. The null real passes through every normalisation.
// The engine's grid routines take and give their azimuths counter-clockwise from east (as a
// direction), so a direction reaches them unchanged.
#include "engine/base/tCogoError.h"
#include "engine/base/tValueTypes.h"
#include "engine/records/tRecordHandle.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class tAnnotTemplateLayout;
class tArcRS;
class tCurveRS;
class tLineRS;
class tPacketBase;
class tPacketRS;
class tSurveyPacket;

// Easting, northing, elevation; each may be null.
struct tFCCoords {
    double e = kNullDouble;
    double n = kNullDouble;
    double z = kNullDouble;
    tNEE NEE() const { return tNEE(n, e, z); }
    static tFCCoords From(const tNEE& p) { return {p.East(), p.North(), p.Elevation()}; }
};

// One slot of a feature line's point history.
struct tFCLinePoint {
    std::int32_t previousID = 0;
    std::int32_t pointID = 0;
    tFCCoords previous;
    tFCCoords coords;
    std::int32_t curveID = 0;  // -1 while being built
    std::int32_t arcID = 0;    // a best-fit arc is stored negated; -1 while being built
    std::int32_t lineID = 0;   // a straight closing line
    double direction = kNullDouble;
    double startTangent = kNullDouble;
    double endTangent = kNullDouble;
};

namespace fclinework {

// Half a second of arc in radians.
constexpr double kArcTolerance = 2.42406840554768e-6;

double NormalisePlain(double a);
// As NormalisePlain, with angles closer than 1e-7 below 2π turned into 0.
double NormaliseStrict(double a);
// a − b brought into [−π, π] by adding or subtracting 2π once (the engine's AngleDifference is
// b − a; this one is not that).
double AngleDifference(double a, double b);
double DirectionToBearing(double direction);
// The easting, northing and elevation fields (survey field types 69, 70, 71) of the packet.
tFCCoords PointCoordinates(const tSurveyPacket* packet);
// The direction of the chord from p to q; null when the engine cannot compute it.
double DirectionBetween(const tFCCoords& p, const tFCCoords& q);

// The point table's record of the id, through the open project; false when there is none.
bool ReadPointCoordinates(std::int32_t pointID, tFCCoords& coords);

struct tArcCentre {
    bool found = false;
    tNEE centre;
    int sense = 0;  // 1: the normals meet; 0: the chord's midpoint
};

tArcCentre ArcFromTangents(std::int32_t startID, std::int32_t endID, double startTangent, double endTangent);

// What the adjusted construction needs from the line builder: a new point record at a position
// (its id, 0 when none was made) and a Line row from one point to another.
struct tArcAdjustment {
    std::function<std::int32_t(const tNEE& position)> createPoint;
    std::function<void(std::int32_t from, std::int32_t to)> createLine;
};

// The construction when both tangents are fixed by neighbouring segments; may move the slot's
// start or end to a new point placed where the tangent lengths are equal.
tArcCentre ArcFromTangentsAdjusted(tFCLinePoint& slot, double startTangent, double endTangent,
                                   const tArcAdjustment& adjustment);

void SetArcTangents(tFCLinePoint& slot, const tNEE& centre, int sense);

} // namespace fclinework

// The points of a best-fit arc: its start and the points collected after it.
class tFCArcFitter {
public:
    void Reset();
    void Start(std::int32_t id, const tFCCoords& coords);
    void Add(std::int32_t id, const tFCCoords& coords);
    std::int32_t StartID() const { return startID_; }
    const tFCCoords& StartCoordinates() const { return start_; }
    std::size_t CollectedCount() const { return collected_.size(); }

    struct tFit {
        bool applies = false;
        tNEE centre{kNullDouble, kNullDouble, kNullDouble};
        bool smallArc = false;
        double radius = kNullDouble;  // signed: positive for a clockwise sweep
    };
    tFit Fit(const tFCCoords& end) const;

private:
    std::int32_t startID_ = 0;
    tFCCoords start_;
    std::vector<tFCCoords> collected_;
};

// The record sets of one processing run, opened once and shared by every line builder.
class tFCLineRecordSets {
public:
    static tFCLineRecordSets& Global();
    ~tFCLineRecordSets();

    // Opens the Line, Curve and Arc record sets and the selection membership set; false when
    // no project is open.
    bool Open();
    // Closes and deletes everything, the feature code annotation generator included.
    void Close();
    bool IsOpen() const { return lines_ != nullptr; }

    tLineRS* Lines() { return lines_.get(); }
    tCurveRS* Curves() { return curves_.get(); }
    tArcRS* Arcs() { return arcs_.get(); }
    tPacketRS* Membership() { return membership_.get(); }
    long LineTableID() const { return lineTable_; }
    long CurveTableID() const { return curveTable_; }
    long ArcTableID() const { return arcTable_; }
    long PointTableID() const { return pointTable_; }
    long DefaultLayer() const { return defaultLayer_; }
    long DefaultLineStyle() const { return 0; }
    // The stored selection set of the name, made when missing (tSelectionSet::ID); while the sets
    // are open each name is looked up once.
    long SelectionSetID(const tString& name);

private:
    std::unique_ptr<tLineRS> lines_;
    std::unique_ptr<tCurveRS> curves_;
    std::unique_ptr<tArcRS> arcs_;
    std::unique_ptr<tPacketRS> membership_;
    long lineTable_ = 0, curveTable_ = 0, arcTable_ = 0, pointTable_ = 0, defaultLayer_ = 0;
    std::map<std::string, long> selectionSets_;
};

void OpenLineRecordSets();
void CloseLineRecordSets();

// The output selection set of the live processing run; rows written while no run lives are not
// collected. The processor fills the entry for the length of its run.
std::function<void(const tRecordHandle&)>& RunSelectionSink();
void AppendToRunSelection(const tRecordHandle& handle);

namespace fclinework {
// The rows: the line packet's field 1 start, 2 end, 3 layer, 4 line style. Each answers the new
// record id, 0 when nothing was written.
long WriteLineRow(const tPacketBase& packet);
long WriteLineRow(std::int32_t from, std::int32_t to, std::int32_t layer, std::int32_t style);
long WriteCurveRow(std::int32_t startID, std::int32_t endID, std::int32_t layer, std::int32_t style,
                   double startTangent, double endTangent);
// Logs text 677 naming the two points when no centre is found.
long WriteArcRow(tFCLinePoint& slot, std::int32_t layer, std::int32_t style);
// An arc row with a known centre and sense.
long WriteArcRow(std::int32_t startID, std::int32_t endID, const tNEE& centre, int sense, std::int32_t layer,
                 std::int32_t style);
// Rewrites rows found by id; false when the row is not found.
bool RewriteCurveDirection(long curveID, bool start, double direction);
bool RewriteArc(long arcID, std::int32_t startID, std::int32_t endID, const tNEE& centre, int sense);
// Logs that no arc centre was found from the one point to the other.
void LogNoArcCentre(std::int32_t startID, std::int32_t endID);
// The point's name for messages.
tString PointName(std::int32_t pointID);
} // namespace fclinework
