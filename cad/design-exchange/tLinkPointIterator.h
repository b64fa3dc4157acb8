#pragma once
// The project data sent to the terrain model link and the road link: the points of the Point
// table, of a stored selection set or of the current selection with their grid coordinates in the
// zone's orientation (tLinkPointIterator), and the lines, curves and arcs of a stored selection
// set or of one layer (tLineworkSource). Coordinates stay in metres.
#include "engine/base/tString.h"
#include "engine/schema/tTableRows.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KodrinClient;
class tArcRS;
class tCurveRS;
class tLineRS;
class tSelectionSet;
class tZorPointRS;

// East, north and elevation, in that order (a tNEE holds north first); 1e308 where missing.
struct tLinkPoint {
    double east = 1e308;
    double north = 1e308;
    double elevation = 1e308;
};

// The client the exchanges read the project through: the CAD subsystem's, else the engine's own.
KodrinClient* LinkClient();

class tLinkPointIterator {
public:
    // The no-points flag wins, then the all-points flag, then a stored set (identifier not 0);
    // otherwise the project's current selection, which must outlive the iterator.
    tLinkPointIterator(std::int32_t storedSetID, int allPoints, int noPoints);
    ~tLinkPointIterator();
    tLinkPointIterator(const tLinkPointIterator&) = delete;
    tLinkPointIterator& operator=(const tLinkPointIterator&) = delete;

    void Rewind();
    // The next point with east and north; 0 at the end.
    int NextPlanPoint(tLinkPoint& point, tString& name);
    // The next point with east, north and elevation; 0 at the end. Points without elevation are
    // passed over and counted as plan points.
    int NextSurfacePoint(tLinkPoint& point, tString& name);
    // The next point that can be read, whatever its coordinates.
    int NextPoint(tLinkPoint& point, tString& name);
    int AtEnd();
    int SeekCurrent();
    void Advance();

    int EnoughSurfacePoints() const { return surfaceCount_ > 2; }
    int HasPlanPoints() const { return planCount_ > 0; }
    tLinkPoint Minimum() const { return minimum_; }
    tLinkPoint Maximum() const { return maximum_; }
    // All points: the points the construction pass found; else every handle of the selection,
    // whatever its table.
    std::int32_t Count() const;
    // The surface points the construction pass found.
    std::int32_t SurfacePointCount() const { return constructionCount_; }
    std::int32_t PointTableID() const { return pointTableID_; }
    // The record id of the point the last Next call gave.
    std::int32_t LastRecordID() const { return lastRecordID_; }

private:
    // The columns of a point the exchanges use, as the all-points pass reads them ahead.
    struct tReadPoint {
        std::int32_t id;
        std::size_t nameAt;
        std::size_t nameLength;
        double north;
        double east;
        double elevation;
    };
    void ReadAllPointsAhead();
    void Deliver(std::int32_t id, const char* name, std::size_t nameLength, double north, double east,
                 double elevation, tLinkPoint& point, tString& nameOut);

    tLinkPoint maximum_;
    tLinkPoint minimum_;
    std::int32_t planCount_ = 0;
    std::int32_t surfaceCount_ = 0;
    tSelectionSet* selection_ = nullptr;
    std::unique_ptr<tSelectionSet> ownedSelection_;
    std::unique_ptr<tZorPointRS> points_;
    std::int32_t pointTableID_ = 0;
    std::int32_t position_ = 0;
    std::int32_t constructionCount_ = 0;
    std::int32_t lastRecordID_ = 0;
    int allPoints_ = 0;
    int noPoints_ = 0;
    // All points: read once, by their columns alone, when the table can be read so; the passes
    // then walk these rows instead of the table.
    bool readAhead_ = false;
    std::vector<tReadPoint> read_;
    std::string readNames_;
};

// A line-work source code: above 0 a stored selection set, below 0 the layer whose id is the code
// negated, 0 nothing.
class tLineworkSource {
public:
    explicit tLineworkSource(std::int32_t code);
    ~tLineworkSource();
    tLineworkSource(const tLineworkSource&) = delete;
    tLineworkSource& operator=(const tLineworkSource&) = delete;

    // The next listed line (kind 0), curve (1) or arc (2) copied into its row; 0 when the list is
    // used up. Records of other tables and rows no longer found are passed over.
    int Next(tLineTbl& line, tCurveTbl& curve, tArcTbl& arc, int& kind);

private:
    std::unique_ptr<tLineRS> lines_;
    std::unique_ptr<tCurveRS> curves_;
    std::unique_ptr<tArcRS> arcs_;
    std::int32_t lineTableID_ = 0, curveTableID_ = 0, arcTableID_ = 0;
    std::int32_t position_ = 0;
    std::unique_ptr<tSelectionSet> list_;
};
