#pragma once
// A stored GPS vector between the two antennas and between the ground marks: the vertical antenna
// heights of its two set-ups, the WGS-84 and earth-centred position of its start point, and what
// is shown for a vector (north, east and up, the end positions, azimuth, distance and height
// difference). Every conversion goes through one world coordinate on the project's system.
#include "engine/base/tValueTypes.h"
#include "engine/base/tString.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/schema/tTableRows.h"

#include <memory>
#include <unordered_map>

class tAccessTable;
class tImportReporter;

class tVectorConverter {
public:
    // The reporter (not owned, may be null) hears of antenna catalogue failures and of vectors
    // whose rows cannot be read.
    explicit tVectorConverter(tImportReporter* reporter);
    virtual ~tVectorConverter();
    tVectorConverter(const tVectorConverter&) = delete;
    tVectorConverter& operator=(const tVectorConverter&) = delete;

    // Each answers 1 when the rows of the vector could be read, else 0 with the null delta.
    int LoadVector(long vectorID);
    int Recalculate(long vectorID, const tAntennaSetupTbl* oldStart, const tAntennaSetupTbl* newStart,
                    const tAntennaSetupTbl* oldEnd, const tAntennaSetupTbl* newEnd);
    // The same over a Vector row the caller has read already.
    int Recalculate(const tVectorTbl& vector, const tAntennaSetupTbl* oldStart, const tAntennaSetupTbl* newStart,
                    const tAntennaSetupTbl* oldEnd, const tAntennaSetupTbl* newEnd);
    int ConvertFromBase(long basePointObsID, const tAntennaSetupTbl& roverSetup, tECEF antennaDelta,
                        int usePointLocation, const tString* roverName = nullptr);

    tECEF Delta() const { return delta_; }
    tECEF AntennaDelta();
    tNEE DeltaNEU() const;
    tNEE AntennaDeltaNEU();
    tECEF BaseECEF() const;
    void MarkEndPoints(tLLH& start, tLLH& end);
    void AntennaEndPoints(tLLH& start, tLLH& end);
    void MarkSeparation(double& azimuth, double& distance, double& heightDifference);
    void AntennaSeparation(double& azimuth, double& distance, double& heightDifference);
    void Separation(tLLH a, tLLH b, double& azimuth, double& distance, double& heightDifference);
    static tNEE ToLocalNEU(double latitude, double longitude, double height, tECEF delta);

    double VerticalAntennaHeight(const tAntennaSetupTbl& setup, long pointID, long otherPointID,
                                 const tString* otherName);
    int FindBasePosition(const tPointObsTbl& observation, int usePointLocation, tLLH& position, tECEF& ecef);
    tECEF AntennaToMark(const tLLH& basePosition, const tECEF& baseECEF, double h1, double h2,
                        const tECEF& antennaDelta);
    tECEF MarkToAntenna(const tLLH& basePosition, const tECEF& baseECEF, double h1, double h2,
                        const tECEF& markDelta);

    // For a task that changes no occupation or set-up row while it runs (the set-up subscriber
    // rewrites vectors only): each Point Obs and Antenna Setup row is read once and kept, and
    // the rows of the task are read through prepared statements of the project's tables rather
    // than the record look-up's sets.
    void KeepOccupationRows();

    double StartHeight() const { return startHeight_; }
    double EndHeight() const { return endHeight_; }
    int BaseFound() const { return baseFound_; }
    // How many position searches the base cache let through (a count for tests).
    int Searches() const { return searches_; }

private:
    struct tVectorRows;
    int ReadRows(long vectorID, tVectorRows& rows);
    int ReadOccupationRows(tVectorRows& rows);
    void LocateBase(const tPointObsTbl& observation, int usePointLocation);
    void ReportUnreadable(long vectorID);
    template <class Row>
    bool ReadKept(tTableType type, long id, Row& row, std::unordered_map<long, Row>& kept);
    // The row of the id, through the task's table of the type when it keeps rows.
    bool ReadRow(tTableType type, long id, void* row);

    std::unique_ptr<tTolvarWorldCoord> world_;
    tImportReporter* reporter_ = nullptr;
    long basePoint_ = 0;
    tLLH basePosition_;
    tECEF baseECEF_;
    double startHeight_ = 0;
    double endHeight_ = 0;
    tECEF delta_;
    int baseFound_ = 0;
    int searches_ = 0;
    bool keepRows_ = false;
    std::unordered_map<long, tPointObsTbl> keptObservations_;
    std::unordered_map<long, tAntennaSetupTbl> keptSetups_;
    // The tables a row-keeping task reads (none when no project is open).
    std::unique_ptr<tAccessTable> pairs_, observations_, setups_;
};
