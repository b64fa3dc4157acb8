#pragma once
// The record finder: typed find, create and compare operations on the Point table and the rows
// that hang off points. A caller fills a row structure with what it knows (an id column left at 0
// asks the finder to search for that row), then asks whether an equal row exists (Find), to append
// it with every row it links to (Create), or both (FindOrCreate). Rows are resolved through the
// names of their points (letter case ignored) and their link columns. Equality is decided by the
// virtual Compare hooks, which all answer "equal" here; the record writers give them their
// duplicate rules.
//
// A finder lives for one operation (an import, an edit, a deletion). The families: points, local
// (NECoordinate) and WGS or local-datum (LLCoordinate) coordinates, point observations (with their
// antenna setups), position solutions, GPS vectors (pair, solution, quality), terrestrial setups
// with and without backsight, terrestrial and laser observations, level runs, reduced
// observations, azimuths, stake-out points and station-and-offset rows.
#include "engine/geodesy/tKeptWorldCoord.h"
#include "engine/records/tRecordHandle.h"
#include "engine/schema/tTableRows.h"

#include <memory>
#include <string>
#include <vector>

class tAccessTable;
class tRecomputeBlocker;

using tIDList = std::vector<long>;

class tRecordFinder {
public:
    tRecordFinder();
    virtual ~tRecordFinder();
    tRecordFinder(const tRecordFinder&) = delete;
    tRecordFinder& operator=(const tRecordFinder&) = delete;

    // Row defaults.
    void Initialise(tZorPointTbl& row);
    void Initialise(tNECoordinateTbl& row);
    void Initialise(tLLCoordinateTbl& row);
    void Initialise(tLevelRunTbl& row);
    void Initialise(tReducedObservationTbl& row);
    void Initialise(tAzimuthTbl& row);
    void Initialise(tPointObsTbl& row);
    void Initialise(tAntennaSetupTbl& row);
    void Initialise(tPositionSolutionTbl& row);
    void Initialise(tPointObsPairTbl& row);
    void Initialise(tVectorTbl& row);
    void Initialise(tVectorQualityTbl& row);
    void Initialise(tSolutionTbl& row);
    void Initialise(tTerrestrialSetupTbl& row);
    // Numbers the observations 1, 2, 3 ... in the order of these calls.
    void Initialise(tTerrestrialObservationTbl& row);
    void Initialise(tLaserObservationTbl& row);
    void Initialise(tStakeOutPointTbl& row);
    void Initialise(tStationAndOffsetTbl& row);

    // Reads the point; the row is left as it was when there is none.
    void ReadPoint(long pointID, tZorPointTbl& row);
    // The point's name as ReadPoint reads its row, without copying the row; empty when there is
    // none. Valid until the finder reads or creates another point.
    const char* PointName(long pointID);
    long PointTableID() const;
    // Makes a compact point full (its coordinate becomes a row).
    void Expand(long pointID);
    // Recomputes the point row's coordinate columns from a coordinate row.
    void Compute(tZorPointTbl& point, const tNECoordinateTbl& coordinate);
    void Compute(tZorPointTbl& point, const tLLCoordinateTbl& coordinate);
    // The local coordinate row that the point row holds.
    void MakeCoordinate(const tZorPointTbl& point, tNECoordinateTbl& coordinate);

    // Points.
    virtual int Find(const tZorPointTbl& point);
    virtual int Create(const tZorPointTbl& point);
    virtual int FindOrCreate(const tZorPointTbl& point);
    // Coordinates; Find leaves the point's id (not the coordinate's) in fPointID.
    virtual int Find(const tNECoordinateTbl& coordinate, const tZorPointTbl& point);
    virtual int Create(const tNECoordinateTbl& coordinate, const tZorPointTbl& point);
    virtual int FindOrCreate(const tNECoordinateTbl& coordinate, const tZorPointTbl& point);
    virtual int Find(const tLLCoordinateTbl& coordinate, const tZorPointTbl& point);
    virtual int Create(const tLLCoordinateTbl& coordinate, const tZorPointTbl& point);
    virtual int FindOrCreate(const tLLCoordinateTbl& coordinate, const tZorPointTbl& point);
    // Two-point observations (from point, to point); fPointID is left on the to point.
    virtual int Find(const tLevelRunTbl& row, const tZorPointTbl& from, const tZorPointTbl& to);
    virtual int Create(const tLevelRunTbl& row, const tZorPointTbl& from, const tZorPointTbl& to);
    virtual int FindOrCreate(const tLevelRunTbl& row, const tZorPointTbl& from, const tZorPointTbl& to);
    virtual int Find(const tReducedObservationTbl& row, const tZorPointTbl& from, const tZorPointTbl& to);
    virtual int Create(const tReducedObservationTbl& row, const tZorPointTbl& from, const tZorPointTbl& to);
    virtual int FindOrCreate(const tReducedObservationTbl& row, const tZorPointTbl& from, const tZorPointTbl& to);
    virtual int Find(const tAzimuthTbl& row, const tZorPointTbl& from, const tZorPointTbl& to);
    virtual int Create(const tAzimuthTbl& row, const tZorPointTbl& from, const tZorPointTbl& to);
    virtual int FindOrCreate(const tAzimuthTbl& row, const tZorPointTbl& from, const tZorPointTbl& to);
    // Point observations (an occupation of a point with its antenna setup).
    virtual int Find(const tPointObsTbl& obs, const tAntennaSetupTbl& antenna, const tZorPointTbl& point);
    virtual int Create(const tPointObsTbl& obs, const tAntennaSetupTbl& antenna, const tZorPointTbl& point);
    virtual int FindOrCreate(const tPointObsTbl& obs, const tAntennaSetupTbl& antenna, const tZorPointTbl& point);
    // Position solutions of an occupation.
    virtual int Find(const tPositionSolutionTbl& solution, const tPointObsTbl& obs, const tAntennaSetupTbl& antenna,
                     const tZorPointTbl& point);
    virtual int Create(const tPositionSolutionTbl& solution, const tPointObsTbl& obs, const tAntennaSetupTbl& antenna,
                       const tZorPointTbl& point);
    virtual int FindOrCreate(const tPositionSolutionTbl& solution, const tPointObsTbl& obs,
                             const tAntennaSetupTbl& antenna, const tZorPointTbl& point);
    // GPS vectors from a first end (base) to a second end; the second end's occupation is always
    // new, the first end's is shared by the vectors that find it equal.
    struct VectorRows {
        const tVectorTbl& vector;
        const tPointObsPairTbl& pair;
        const tPointObsTbl& firstObs;
        const tZorPointTbl& firstPoint;
        const tAntennaSetupTbl& firstAntenna;
        const tPointObsTbl& secondObs;
        const tZorPointTbl& secondPoint;
        const tAntennaSetupTbl& secondAntenna;
        const tVectorQualityTbl& quality;
        const tSolutionTbl& solution;
    };
    virtual int Find(const VectorRows& rows);
    virtual int Create(const VectorRows& rows);
    virtual int FindOrCreate(const VectorRows& rows);
    // Terrestrial setups: with a backsight (station, backsight) and without (station).
    virtual int Find(const tTerrestrialSetupTbl& setup, const tZorPointTbl& station, const tZorPointTbl& backsight);
    virtual int Create(const tTerrestrialSetupTbl& setup, const tZorPointTbl& station, const tZorPointTbl& backsight);
    virtual int FindOrCreate(const tTerrestrialSetupTbl& setup, const tZorPointTbl& station,
                             const tZorPointTbl& backsight);
    virtual int Find(const tTerrestrialSetupTbl& setup, const tZorPointTbl& station);
    virtual int Create(const tTerrestrialSetupTbl& setup, const tZorPointTbl& station);
    // Terrestrial observations from an instrument setup (with backsight) to a target setup.
    struct TerrestrialRows {
        const tTerrestrialObservationTbl& observation;
        const tTerrestrialSetupTbl& instrument;
        const tZorPointTbl& station;
        const tZorPointTbl& backsight;
        const tTerrestrialSetupTbl& targetSetup;
        const tZorPointTbl& target;
    };
    virtual int Find(const TerrestrialRows& rows);
    virtual int Create(const TerrestrialRows& rows);
    virtual int FindOrCreate(const TerrestrialRows& rows);
    // Laser observations from an instrument setup (without backsight) to a target setup.
    struct LaserRows {
        const tLaserObservationTbl& observation;
        const tTerrestrialSetupTbl& instrument;
        const tZorPointTbl& station;
        const tTerrestrialSetupTbl& targetSetup;
        const tZorPointTbl& target;
    };
    virtual int Find(const LaserRows& rows);
    virtual int Create(const LaserRows& rows);
    virtual int FindOrCreate(const LaserRows& rows);
    // Rows that hang off one point.
    virtual int Find(const tStakeOutPointTbl& row, const tZorPointTbl& point);
    virtual int Create(const tStakeOutPointTbl& row, const tZorPointTbl& point);
    virtual int FindOrCreate(const tStakeOutPointTbl& row, const tZorPointTbl& point);
    virtual int Find(const tStationAndOffsetTbl& row, const tZorPointTbl& point);
    virtual int Create(const tStationAndOffsetTbl& row, const tZorPointTbl& point);
    virtual int FindOrCreate(const tStationAndOffsetTbl& row, const tZorPointTbl& point);

    // Links of stored rows.
    virtual void GetPointObsLinks(long pointObsID, long& antennaSetupID, long& pointID);
    virtual void GetTerrestrialSetupLinks(long setupID, long& stationID, long& backsightID);
    virtual void GetVectorLinks(long vectorID, long& firstObsID, long& secondObsID);
    virtual void GetTerrestrialLinks(long observationID, long& instrumentSetupID, long& targetSetupID);
    // Whether a vector takes part in adjustments: a fixed solution quality (0, 2, 4, 6) and all six
    // covariances given.
    void SetEnabledInAdjustment(const tVectorTbl& vector, const tVectorQualityTbl& quality, bool& enabled);

    // An azimuth stored in either direction; reversed is 1 when it runs from `to` to `from`.
    virtual int FindInEitherDirection(const tZorPointTbl& from, const tZorPointTbl& to, tAzimuthTbl& azimuth,
                                      int& reversed);

    // The ids the last Find or Create of each family settled on.
    long fPointID = 0;
    // 0: a simple coordinate of a new point is still written as a coordinate row of its own, the
    // point made full at once, instead of being folded into a compact point.
    int fCompactPoints = 1;
    // Points, grid coordinates, terrestrial set-ups and terrestrial observations created are
    // appended as tAccessTable::AppendHeld appends them (the writer knows no one reads its new rows
    // before it uses the connection again).
    bool holdAppends_ = false;
    long fPointObsID = 0;
    long fVectorID = 0;
    long fTerrestrialObservationID = 0;
    long fTerrestrialSetupID = 0;
    long fPositionSolutionID = 0;
    long fLaserObservationID = 0;
    long fStakeOutPointID = 0;
    long fStationAndOffsetID = 0;
    long fLevelRunID = 0;
    long fReducedObservationID = 0;
    long fAzimuthID = 0;

protected:
    virtual void IDList(const tZorPointTbl& point, tIDList* ids, int all);
    virtual void IDList(const tNECoordinateTbl& coordinate, const tZorPointTbl& point, tIDList* ids, tIDList* pointIDs);
    virtual void IDList(const tLLCoordinateTbl& coordinate, const tZorPointTbl& point, tIDList* ids, tIDList* pointIDs);
    virtual void IDList(const tLevelRunTbl& row, const tZorPointTbl& from, const tZorPointTbl& to, tIDList* ids,
                        tIDList* fromIDs, tIDList* toIDs);
    virtual void IDList(const tReducedObservationTbl& row, const tZorPointTbl& from, const tZorPointTbl& to,
                        tIDList* ids, tIDList* fromIDs, tIDList* toIDs);
    virtual void IDList(const tAzimuthTbl& row, const tZorPointTbl& from, const tZorPointTbl& to, tIDList* ids,
                        tIDList* fromIDs, tIDList* toIDs);
    virtual void IDList(const tPointObsTbl& obs, const tAntennaSetupTbl& antenna, const tZorPointTbl& point,
                        tIDList* ids, tIDList* pointIDs);
    virtual void IDList(const tPositionSolutionTbl& solution, const tPointObsTbl& obs, const tAntennaSetupTbl& antenna,
                        const tZorPointTbl& point, tIDList* ids, tIDList* pointIDs);
    virtual void IDList(const VectorRows& rows, tIDList* ids, tIDList* firstPointIDs, tIDList* secondPointIDs);
    virtual void IDList(const tTerrestrialSetupTbl& setup, const tZorPointTbl& station, const tZorPointTbl& backsight,
                        tIDList* ids, tIDList* backsightIDs, tIDList* stationIDs);
    virtual void IDList(const tTerrestrialSetupTbl& setup, const tZorPointTbl& station, tIDList* ids,
                        tIDList* stationIDs);
    virtual void IDList(const TerrestrialRows& rows, tIDList* ids, tIDList* stationIDs, tIDList* targetIDs);
    virtual void IDList(const LaserRows& rows, tIDList* ids, tIDList* stationIDs, tIDList* targetIDs);
    virtual void IDList(const tStakeOutPointTbl& row, const tZorPointTbl& point, tIDList* ids, tIDList* pointIDs);
    virtual void IDList(const tStationAndOffsetTbl& row, const tZorPointTbl& point, tIDList* ids, tIDList* pointIDs);
    // The terrestrial setups whose backsight is a point of the name.
    virtual void BacksightIDList(const tZorPointTbl& point, tIDList* ids);
    virtual void IDListAnyDirection(const tZorPointTbl& from, const tZorPointTbl& to, tIDList* ids, tIDList* fromIDs,
                                    tIDList* toIDs);

    // Equality of a given row and a candidate row from the database; nonzero means the same.
    virtual int Compare(const tZorPointTbl& given, const tZorPointTbl& candidate);
    virtual int Compare(const tNECoordinateTbl& given, const tNECoordinateTbl& candidate);
    virtual int Compare(const tLLCoordinateTbl& given, const tLLCoordinateTbl& candidate);
    virtual int Compare(const tLevelRunTbl& given, const tLevelRunTbl& candidate);
    virtual int Compare(const tReducedObservationTbl& given, const tReducedObservationTbl& candidate);
    virtual int Compare(const tAzimuthTbl& given, const tAzimuthTbl& candidate);
    virtual int Compare(const tPointObsTbl& given, const tPointObsTbl& candidate);
    virtual int Compare(const tAntennaSetupTbl& given, const tAntennaSetupTbl& candidate);
    virtual int Compare(const tPositionSolutionTbl& given, const tPositionSolutionTbl& candidate);
    virtual int Compare(const tPointObsPairTbl& given, const tPointObsPairTbl& candidate);
    virtual int Compare(const tVectorTbl& given, const tVectorTbl& candidate);
    virtual int Compare(const tVectorQualityTbl& given, const tVectorQualityTbl& candidate);
    virtual int Compare(const tSolutionTbl& given, const tSolutionTbl& candidate);
    virtual int Compare(const tTerrestrialSetupTbl& given, const tTerrestrialSetupTbl& candidate);
    virtual int Compare(const tTerrestrialObservationTbl& given, const tTerrestrialObservationTbl& candidate);
    virtual int Compare(const tLaserObservationTbl& given, const tLaserObservationTbl& candidate);
    virtual int Compare(const tStakeOutPointTbl& given, const tStakeOutPointTbl& candidate);
    virtual int Compare(const tStationAndOffsetTbl& given, const tStationAndOffsetTbl& candidate);

    // Hooks: every row appended, every point settled on.
    virtual void RecordAdded(tRecordHandle handle);
    virtual void PointUsed(long pointID);
    virtual int InList(const tIDList* list, long id);
    virtual int BaseMayExist(const tIDList* list);

    static void ClearList(tIDList* list);
    static void Append(tIDList* list, long id);

    void RequestRecomputeBlock();
    void StartRecomputeBlock();
    void EndRecomputeBlock();

    tAccessTable& Points() { return *points_; }
    tAccessTable& NECoordinates() { return *neCoordinates_; }
    tAccessTable& LLCoordinates() { return *llCoordinates_; }
    tAccessTable& LevelRuns() { return *levelRuns_; }
    tAccessTable& ReducedObservations() { return *reducedObservations_; }
    tAccessTable& Azimuths() { return *azimuths_; }
    tAccessTable& PointObservations() { return *pointObs_; }
    tAccessTable& PointObsPairs() { return *pointObsPairs_; }
    tAccessTable& Vectors() { return *vectors_; }
    tAccessTable& TerrestrialObservations() { return *terrestrialObs_; }
    tAccessTable& LaserObservations() { return *laserObs_; }
    tAccessTable& PositionSolutions() { return *positionSolutions_; }

    long fDefaultQuality = 0;
    long fDefaultSource = 0;
    long fDefaultLayer = 0;
    long fDefaultPointStyle = 0;
    int fNextObservationNumber = 1;

private:
    template <class Row>
    void TwoPointIDList(tAccessTable& table, const Row& row, const tZorPointTbl& from, const tZorPointTbl& to,
                        tIDList* ids, tIDList* fromIDs, tIDList* toIDs);
    template <class Row>
    int TwoPointFind(const Row& row, const tZorPointTbl& from, const tZorPointTbl& to, long& current);
    template <class Row>
    int TwoPointCreate(tAccessTable& table, tTableType type, const Row& row, const tZorPointTbl& from,
                       const tZorPointTbl& to, long& current);

    // The points of the name searched last, kept while no point row is written.
    struct NameCandidates {
        std::string key;
        unsigned long generation = 0;
        bool valid = false;
        std::vector<tZorPointTbl> rows;
    };
    const std::vector<tZorPointTbl>& PointsNamed(const char* name);
    NameCandidates nameCandidates_;
    // Within one search (`searching_`), the candidates PointsNamed has just read from the table
    // stand for the point rows themselves while no point row is written; from memory they are not.
    struct SearchScope;
    const tZorPointTbl* FreshCandidate(long pointID) const;
    int searching_ = 0;
    bool candidatesFresh_ = false;
    // The point row appended last, for the PointUsed that follows its creation.
    tZorPointTbl justCreated_{};
    std::unique_ptr<tZorPointTbl> nameRead_;   // the row PointName reads

    // Points computed from coordinate rows share one world coordinate while the finder lives.
    tWorldCoordKeeper worldCoordKeeper_;
    std::unique_ptr<tRecomputeBlocker> fBlocker;
    int fBlockRequested = 0;
    int fBlockStarted = 0;
    template <class Row>
    int OnePointFind(const Row& row, const tZorPointTbl& point, long& current);
    template <class Row>
    int OnePointCreate(tAccessTable& table, tTableType type, const Row& row, const tZorPointTbl& point, long& current);
    template <class Row>
    void OnePointIDList(tAccessTable& table, const Row& row, const tZorPointTbl& point, tIDList* ids, tIDList* pointIDs);
    long AppendRow(tAccessTable& table, tTableType type, const void* row);
    // Appends the row; current takes its id when it was written. Answers 1 when it was.
    int AppendRow(tAccessTable& table, tTableType type, const void* row, long& current);
    // Settles a Find on the first of the ids: current (when given) and fPointID take it and its
    // point, or 0 when there is none; answers whether there was one.
    int SettleFirst(const tIDList& ids, const tIDList& pointIDs, long* current);
    // The rows of the table whose column holds the key, read before the caller searches further.
    template <class Row>
    static std::vector<Row> RowsWhere(tAccessTable& table, int column, long key);

    std::unique_ptr<tAccessTable> points_, neCoordinates_, llCoordinates_, levelRuns_, reducedObservations_, azimuths_;
    std::unique_ptr<tAccessTable> pointObs_, antennaSetups_, positionSolutions_, pointObsPairs_, vectors_,
        vectorQualities_, solutions_, terrestrialSetups_, terrestrialObs_, laserObs_, stakeOutPoints_, stationAndOffsets_;
};
