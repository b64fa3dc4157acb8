#pragma once
// Writes the body records of one interface file into the project: points through the import
// writer (an equal coordinate row is found, not added again), lines, arcs, curves and texts through
// their record sets, every row into the import's selection set. Line work names its points by name
// and finds only points of the same file, written before it.
//
// A curve is kept pending until its tangents are known: a normal tangent at its end waits for the
// next curve, a radial one for the next arc, and at the end of the file a pending curve is written
// with what is known (one known tangent mirrored about the chord, none: a straight curve).
#include "engine/base/tValueTypes.h"
#include "survey/imports/mapfile/tSDRMapFormat.h"

#include <memory>
#include <string>
#include <unordered_map>

class tArcRS;
class tCurveRS;
class tImportReporter;
class tImportWriter;
class tLineRS;
class tSelectionSet;
class tTableQuery;
class tTextRS;

struct tSDRMapPointRecord {
    std::string name;
    double east = kNullDouble;
    double north = kNullDouble;
    double elevation = kNullDouble;
    std::string code;
    std::string description;
    std::string layer;
    long style = 0;
};

struct tSDRMapLineRecord {
    std::string from;
    std::string to;
    std::string layer;
    long style = 0;
};

struct tSDRMapArcRecord {
    std::string from;
    std::string to;
    std::string centre;
    bool clockwise = false;
    std::string layer;
    long style = 0;
};

// Tangent point coordinates are grid coordinates of the project (converted by the reader).
struct tSDRMapCurveRecord {
    std::string from;
    std::string to;
    sdrmap::tTangentDefinition in;
    sdrmap::tTangentDefinition out;
    double billow = 0.3;
    std::string layer;
    long style = 0;
};

struct tSDRMapTextRecord {
    std::string text;
    bool textLineSeen = false;
    double north = kNullDouble;
    double east = kNullDouble;
    double rotation = kNullDouble;
    int anchor = 0;
    std::string layer;
    long style = 0;
};

// The names of the points written so far: an exact, case-sensitive lookup that finds the newest
// point of a name.
class tNameIdSkipList {
public:
    void Insert(const std::string& key, long value) { ids_[key] = value; }
    // 0 when the name is not known.
    long Find(const std::string& key) const
    {
        const auto found = ids_.find(key);
        return found == ids_.end() ? 0 : found->second;
    }
    void Clear() { ids_.clear(); }

private:
    std::unordered_map<std::string, long> ids_;
};

class tSDRMapEntityWriter {
public:
    // The writer's transaction opens at Begin, so that the project may change its coordinate
    // system before the first row.
    tSDRMapEntityWriter(tSelectionSet* selectionSet, tImportReporter* reporter);
    ~tSDRMapEntityWriter();
    tSDRMapEntityWriter(const tSDRMapEntityWriter&) = delete;
    tSDRMapEntityWriter& operator=(const tSDRMapEntityWriter&) = delete;

    int OpenRecordSets();
    void Begin();
    // Writes a pending curve, closes the record sets and commits the rows.
    void Finish();
    // Drops what was written (a failure of the database).
    void Abandon();

    void WritePoint(const tSDRMapPointRecord& record);
    void WriteLine(const tSDRMapLineRecord& record);
    void WriteArc(const tSDRMapArcRecord& record);
    void WriteText(const tSDRMapTextRecord& record);
    void AddCurve(const tSDRMapCurveRecord& record);

    long FindPoint(const std::string& name) const { return names_.Find(name); }
    long LayerHandle(const std::string& name);
    // The grid azimuth from a to b (easting x, northing y) in one turn; null when either lacks a
    // position.
    static double ChordAzimuth(const t3DCoord& a, const t3DCoord& b);
    bool CentreRightOfChord(long startID, long endID, long centreID);

    int PointsWritten() const { return pointsWritten_; }

private:
    struct Pending {
        long startID = 0;
        long endID = 0;
        double in = kNullDouble;
        double out = kNullDouble;
        double billow = 0.3;
        long layer = 0;
        long style = 0;
    };
    t3DCoord Location(long pointID);
    t3DCoord TangentPoint(const sdrmap::tTangentDefinition& def);
    bool ResolveTangents(tSDRMapCurveRecord& record);
    void WritePendingCurve();
    void ReportMissing(unsigned text, const std::string& from, const std::string& to, const std::string& missing);
    void Collect(long tableID, long rowID);

    std::unique_ptr<tImportWriter> writer_;
    std::unique_ptr<tLineRS> lines_;
    std::unique_ptr<tCurveRS> curves_;
    std::unique_ptr<tArcRS> arcs_;
    std::unique_ptr<tTextRS> texts_;
    std::unique_ptr<tTableQuery> query_;
    tNameIdSkipList names_;
    tSelectionSet* selectionSet_;
    tImportReporter* reporter_;
    std::unordered_map<std::string, long> layers_;
    // Where the file put each point it wrote: a point the project has not placed yet (a centre
    // of a generated name, written just before its arc) is still found there.
    std::unordered_map<long, t3DCoord> placed_;
    bool open_ = false;
    int pointsWritten_ = 0;

    tSDRMapArcRecord previousArc_;
    bool hasPreviousArc_ = false;
    tSDRMapCurveRecord previousCurve_;
    bool hasPreviousCurve_ = false;
    Pending pending_;
};
