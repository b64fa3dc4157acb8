#pragma once
// Support of result storing: the occupations of a raw observation file by time, the precision
// figures of a vector, and the records by which the changes made while storing a solution are
// taken back.
#include "engine/geodesy/MatrixRoutines.h"
#include "engine/records/tRecordHandle.h"
#include "platform/win/wintypes.h"

#include <cstdint>
#include <map>
#include <vector>

class KodrinDatabase;
class tTableRSCache;
struct tZorPointTbl;

// Empties the temporary id table and writes the ids into it (one row each, in the caller's
// transaction); false without a database.
bool WriteTempIDTable(KodrinDatabase* database, const std::vector<std::int32_t>& ids);

// Occupations ([Point Obs] rows) ordered by time; among equal times the newest comes first.
class tOccupationTimeIndex {
public:
    // Adds the occupations with a point of every source that stands for the same file as the
    // source reference.
    void Build(long sourceReferenceID);
    void Insert(double time, std::int32_t pointObservationID);
    // The occupation nearest the time within the tolerance, 0 when none; its time goes to
    // foundTime. Of two at equal distance the later wins; of equal times the first inserted.
    std::int32_t FindNearest(double time, double tolerance, double& foundTime) const;
    int Count() const { return static_cast<int>(entries_.size()); }

private:
    std::multimap<double, std::int32_t> entries_;
};

// The precision of a vector from its earth-centred covariance: turned into north, east and up at
// the position, with standard errors and the horizontal error ellipse, every variance multiplied
// by the scale factor first. All zero when the work matrices cannot be had.
class tVectorPrecision {
public:
    tVectorPrecision(double x, double y, double z, const double covariance[9], double scale);
    virtual ~tVectorPrecision();
    tVectorPrecision(const tVectorPrecision&) = delete;
    tVectorPrecision& operator=(const tVectorPrecision&) = delete;

    // The nine values of the north-east-up covariance, row by row (zeros when not computed).
    void NorthEastUpCovariance(double out[9]) const;
    void ErrorEllipse(double& semiMajor, double& semiMinor, double& orientation) const;

    double horizontalPrecision = 0;
    double verticalPrecision = 0;
    double sigmaNorth = 0;
    double sigmaEast = 0;
    double sigmaUp = 0;
    double semiMajor = 0;
    double semiMinor = 0;
    double orientation = 0;

private:
    Matrix neu_{0, 0, nullptr};
};

// One change made while storing a solution, and how to take it back. A record whose row no
// longer exists takes nothing back and answers failure.
class tRollbackRecord {
public:
    tRollbackRecord(std::int32_t key, tRecordHandle handle) : key_(key), handle_(handle) {}
    virtual ~tRollbackRecord() = default;
    // S_OK, the record set's result of the delete or update, or E_FAIL when the row is gone.
    virtual HRESULT Apply(tTableRSCache& cache) = 0;

    std::int32_t Key() const { return key_; }
    tRecordHandle Handle() const { return handle_; }

protected:
    std::int32_t key_;
    tRecordHandle handle_;
};

// Deletes the row.
class tRollbackDelete : public tRollbackRecord {
public:
    using tRollbackRecord::tRollbackRecord;
    HRESULT Apply(tTableRSCache& cache) override;
};

// Writes the [Point Obs] row's Time back.
class tRollbackTime : public tRollbackRecord {
public:
    tRollbackTime(std::int32_t key, tRecordHandle handle, double time) : tRollbackRecord(key, handle), time_(time) {}
    HRESULT Apply(tTableRSCache& cache) override;

private:
    double time_;
};

// Writes a point's northing, easting, elevation and ellipsoid height back (the third to sixth of
// the Point row's doubles), as copied from the row given.
class tRollbackPointCoordinates : public tRollbackRecord {
public:
    tRollbackPointCoordinates(std::int32_t key, tRecordHandle handle, const tZorPointTbl& point);
    HRESULT Apply(tTableRSCache& cache) override;

private:
    double values_[4];
};

// Writes the [Point Obs Pair] row's ObservationStatus back.
class tRollbackPairStatus : public tRollbackRecord {
public:
    tRollbackPairStatus(std::int32_t key, tRecordHandle handle, std::int32_t status)
        : tRollbackRecord(key, handle), status_(status) {}
    HRESULT Apply(tTableRSCache& cache) override;

private:
    std::int32_t status_;
};
