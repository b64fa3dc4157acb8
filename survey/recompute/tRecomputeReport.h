#pragma once
// The recompute report model: what one recompute found out about each point it touched (every
// coordinate computed for it, the records that gave its final position, elevation and height,
// its traverse link, its errors and warnings) and the errors that belong to no point. The
// recompute fills it; the report walk, the point flags, the homogeneity test and the set-up panels
// read it until the next recompute.
#include "engine/base/tValueTypes.h"
#include "engine/points/tRecomputeSettings.h"
#include "engine/records/tRecordHandle.h"
#include "engine/units/UnitTypes.h"

#include <cstddef>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

class tProgressBar;
struct tSystemEvent;
struct tZorPointTbl;

namespace Recompute {

class tRecomputeCoordinate;

// The memory of the report's items, contributions and containers (tReportItem tells why): taken
// from blocks the process keeps, and given back with the size it was taken with.
void* TakeReportMemory(std::size_t size);
void GiveReportMemory(void* memory, std::size_t size);

// An allocator of the report's containers from that memory.
template <class T>
struct tReportAllocator {
    using value_type = T;
    tReportAllocator() = default;
    template <class U>
    tReportAllocator(const tReportAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n) { return static_cast<T*>(TakeReportMemory(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { GiveReportMemory(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const tReportAllocator<U>&) const noexcept
    {
        return true;
    }
    template <class U>
    bool operator!=(const tReportAllocator<U>&) const noexcept
    {
        return false;
    }
};

// Error codes the model itself knows.
enum : int { kDistanceErrorCode = 10, kCalibratedPointErrorCode = 15 };

// Everything held for a point: a coordinate record, an observation, an average, a calibration
// record, an error, an azimuth, a distance test, a source record.
class tContribution {
public:
    virtual ~tContribution();
    // Contributions come from blocks the report keeps (see tReportItem).
    static void* operator new(std::size_t size);
    static void operator delete(void* object, std::size_t size);

    virtual void GetInfo(tContributionInfo& info) const;
    // What GetInfo can give, as tInfoKind bits: a test that concerns one kind passes over a
    // contribution without it unasked. A contribution with a GetInfo of its own answers its kinds.
    enum tInfoKind : unsigned {
        kInfoRecord = 1,        // a record handle
        kInfoCalibration = 2,   // isCalibration
        kInfoFieldDerived = 4,  // isFieldDerived
        kInfoDistance = 8,      // a distance to another point
        kInfoAny = 15
    };
    virtual unsigned InfoKinds() const { return kInfoAny; }
    // Optional contributions that took no part in the coordinate are left out of the tests.
    virtual int IsOptional() const { return 0; }
    virtual int IsPlaceholder() const { return 0; }
    virtual int IsWarning(int& code) const;
    virtual int IsError(int& code) const;
    // IsError, else IsWarning.
    virtual int HasMessage(int& code) const;
    virtual long Tag() const { return 0; }
    virtual long ObservationFlag() const { return 0; }
    virtual void GetAzimuth(long& backsightPoint, long& setup, int& kind, double& azimuth, tQuality& quality) const;
};

// The record that gave one part of a point's final coordinate.
class tPointSource : public tContribution {
public:
    void GetInfo(tContributionInfo& info) const override;
    unsigned InfoKinds() const override { return kInfoRecord; }
    // The point has no record for this part.
    int IsPlaceholder() const override;

    tRecordHandle record;
    int usedAsBase = 0;
};

// The link to the point this one was reached from in a traverse.
class tTraverseContribution : public tContribution {
public:
    explicit tTraverseContribution(long previous) : previousPointId(previous) {}
    void GetInfo(tContributionInfo& info) const override;
    unsigned InfoKinds() const override { return kInfoRecord; }

    long previousPointId;
};

class tReportGeneralClosure : public tContribution {
public:
    tReportGeneralClosure(long point, const tRecomputeCoordinate& coordinate, long tag);
    void GetInfo(tContributionInfo& info) const override;
    unsigned InfoKinds() const override { return 0; }
    long Tag() const override { return tag; }

    long pointId;
    tNEE coordinate;
    double height;
    tQuality horizontalQuality;
    tQuality verticalQuality;
    tQuality heightQuality;
    long tag;
};

// A coordinate taken from a coordinate record (or a position solution).
class tReportSubRecord : public tReportGeneralClosure {
public:
    tReportSubRecord(long point, tRecordHandle record, const tRecomputeCoordinate& coordinate, long tag);
    void GetInfo(tContributionInfo& info) const override;
    unsigned InfoKinds() const override { return kInfoRecord; }
    // A position solution of quality 4.
    int IsOptional() const override;

    tRecordHandle record;
};

class tReportAverage : public tReportSubRecord {
public:
    tReportAverage(long point, tRecordHandle record, const tRecomputeCoordinate& coordinate);
    int IsPlaceholder() const override { return 1; }
};

// A coordinate derived through an observation.
class tReportObservation : public tReportGeneralClosure {
public:
    tReportObservation(long point, tRecordHandle record, const tRecomputeCoordinate& coordinate, int usedHorizontal,
                       int usedElevation, int usedHeight, long observationFlag, long tag);
    void GetInfo(tContributionInfo& info) const override;
    unsigned InfoKinds() const override { return kInfoRecord; }
    long ObservationFlag() const override { return observationFlag; }

    tRecordHandle record;
    int usedHorizontal;
    int usedElevation;
    int usedHeight;
    long observationFlag;
};

class tReportBacksight : public tReportObservation {
public:
    tReportBacksight(long point, tRecordHandle record, const tRecomputeCoordinate& coordinate, int usedHorizontal,
                     int usedElevation, int usedHeight);
    void GetInfo(tContributionInfo& info) const override;
};

// A coordinate record of a calibration (or, field derived, of the field's calibration).
class tReportCalibRecord : public tContribution {
public:
    tReportCalibRecord(const tNEE& coordinate, double height, int fieldDerived)
        : coordinate(coordinate), height(height), fieldDerived(fieldDerived)
    {
    }
    void GetInfo(tContributionInfo& info) const override;
    unsigned InfoKinds() const override { return fieldDerived ? kInfoFieldDerived : kInfoCalibration; }

    tNEE coordinate;
    double height;
    int fieldDerived;
};

class tReportPointError : public tContribution {
public:
    explicit tReportPointError(int code) : code(code) {}
    unsigned InfoKinds() const override { return 0; }
    // The warning codes 0, 12, 13, 14 and 16.
    int IsWarning(int& code) const override;
    // Every other code.
    int IsError(int& code) const override;

    int code;
};

// The backsight azimuth a terrestrial set-up was oriented with.
class tReportAzimuth : public tContribution {
public:
    tReportAzimuth(long backsightPoint, long setup, int kind, double azimuth, tQuality quality)
        : backsightPointId(backsightPoint), setupId(setup), kind(kind), azimuth(azimuth), quality(quality)
    {
    }
    unsigned InfoKinds() const override { return 0; }
    void GetAzimuth(long& backsightPoint, long& setup, int& kind, double& azimuth, tQuality& quality) const override;

    long backsightPointId;
    long setupId;
    int kind;
    double azimuth;
    tQuality quality;
};

// A measured distance to another point, tested against the stored coordinates by the walk.
class tDistanceTolerance : public tContribution {
public:
    tDistanceTolerance(long toPoint, double distance, int distanceKind)
        : toPointId(toPoint), distance(distance), distanceKind(distanceKind)
    {
    }
    void GetInfo(tContributionInfo& info) const override;
    unsigned InfoKinds() const override { return kInfoDistance; }

    long toPointId;
    double distance;
    int distanceKind;
};

// The three exceedance flags of one tolerance test.
struct tToleranceResult {
    int horizontal = 0;
    int vertical = 0;
    int height = 0;
    int Any() const { return horizontal || vertical || height; }
};

// Tests one contribution against a point's coordinate with the tolerances of the recompute
// settings; a difference fails only when it exceeds the squared tolerance by more than 1e-10.
tToleranceResult CheckTolerance(const tContribution& contribution, const tNEE& coordinate, double height,
                                tCoordinateQuality quality, tToleranceType type);
// A calibration (or field-derived) record more than a millimetre off the point.
int CalibrationOutOfTolerance(const tContribution& contribution, const tNEE& coordinate, double height,
                              tCoordinateQuality quality);
int FieldDerivedOutOfTolerance(const tContribution& contribution, const tNEE& coordinate, double height,
                               tCoordinateQuality quality);

class tReportItem {
public:
    explicit tReportItem(long point);
    virtual ~tReportItem();
    tReportItem(const tReportItem&) = delete;
    tReportItem& operator=(const tReportItem&) = delete;
    // Items (and contributions) come from blocks of memory the process keeps for them and takes
    // back into when they are deleted: a recompute makes one for each point, and fresh memory
    // for each is a page fault every few items. Ownership is as ever (new, delete, unique_ptr).
    static void* operator new(std::size_t size);
    static void operator delete(void* object, std::size_t size);

    // With the traverse flag the contribution replaces the traverse link; otherwise it is appended.
    void Add(tContribution* contribution, int traverse);

    void SetHorizontalSourceRecord(tRecordHandle record) { horizontalSource.record = record; }
    void SetElevationSourceRecord(tRecordHandle record) { elevationSource.record = record; }
    void SetEllipsoidSourceRecord(tRecordHandle record) { ellipsoidSource.record = record; }
    void MarkHorizontalSourceUsed() { horizontalSource.usedAsBase = 1; }
    void MarkElevationSourceUsed() { elevationSource.usedAsBase = 1; }
    void MarkEllipsoidSourceUsed() { ellipsoidSource.usedAsBase = 1; }

    void SetCoordinate(const tRecomputeCoordinate& coordinate);
    void SetFlags(long bits) { flags |= bits; }
    int HasFlags(long bits) const { return (flags & bits) == bits; }
    int HasTraverse() const { return traverse != nullptr; }
    long TraversePreviousPoint() const;

    // The skip rule: optional, supplied nothing, and none of the point's sources.
    int IsSkipped(const tContribution& contribution) const;
    int PassesTolerance(tCoordinateQuality pointQuality, tToleranceType type) const;
    int HasClosure(tCoordinateQuality pointQuality, tToleranceType type) const;
    int CalibrationOutOfTolerance(const tContribution& contribution) const;
    int FieldDerivedOutOfTolerance(const tContribution& contribution) const;
    int IsStartingPoint() const;
    int IsTraverseEnd() const;
    int HasUsedSource() const;

    std::vector<std::unique_ptr<tContribution>, tReportAllocator<std::unique_ptr<tContribution>>> contributions;
    std::unique_ptr<tContribution> traverse;
    tPointSource horizontalSource;
    tPointSource elevationSource;
    tPointSource ellipsoidSource;
    long pointId;
    long stationObservationCount = 0;
    int traverseSuccessor = 0;
    int traverseInner = 0;
    int controlPoint = 0;
    tCoordinateQuality quality;
    long flags = 0;
    tNEE coordinate;
    double height = kNullDouble;
    // What a report walk found out about the item's tolerances, kept with the item for the walk's
    // later passes: the number of the walk that kept it (0: none) and its answer.
    mutable unsigned toleranceWalk = 0;
    mutable bool toleranceKept = false;
};

using tReportItemMap = std::map<long, std::unique_ptr<tReportItem>, std::less<long>,
                                tReportAllocator<std::pair<const long, std::unique_ptr<tReportItem>>>>;

class tRecomputeReport {
public:
    tRecomputeReport() = default;
    virtual ~tRecomputeReport();
    tRecomputeReport(const tRecomputeReport&) = delete;
    tRecomputeReport& operator=(const tRecomputeReport&) = delete;

    // The process-wide model of the survey library.
    static tRecomputeReport& Instance();

    // Makes the containers and subscribes to the project's system events; run by the loading
    // pass right after Clear. It does not make the model count as complete (Finish does).
    void Prepare();
    void Clear();
    static void OnSystemEvent(void* object, tSystemEvent* event);

    // Lookups make the containers when absent but never mark the model complete.
    tReportItem* FindItem(long point);
    // The point's item, made when it has none.
    tReportItem* AddPoint(long point);
    tReportItem* CountStationObservation(long point);
    // Takes ownership; without an item for the point the contribution is destroyed.
    void AddContribution(long point, tContribution* contribution, int traverse);
    void AddPointError(long point, int code);
    void AddGeneralError(int code);
    void SetHorizontalSource(long point, tRecordHandle source, long basePoint);
    void SetElevationSource(long point, tRecordHandle source, long basePoint);
    void SetEllipsoidSource(long point, tRecordHandle source, long basePoint);
    // Traverse chains, then the removal of points known from one coordinate record only; the
    // model is complete from then on.
    void Finish();
    void GetAzimuth(long backsightPoint, long setup, int& kind, double& azimuth, tQuality& quality);

    // An item for a point the recompute did not report, from the project's stored records; null
    // when the point has no usable record.
    static std::unique_ptr<tReportItem> BuildItemFromStoredRecords(const tZorPointTbl& point);

    int IsValid() const { return valid; }
    long Code15Count() const { return code15Count; }
    // The items by point. Only the model itself removes or replaces items (Finish, Clear): its
    // index and its order of them would otherwise keep a removed one.
    tReportItemMap* Items() { return items.get(); }
    // The items of the map in point order, made by Finish for the walks; null when the map has
    // changed since (a point added, or the map changed from outside and its size with it).
    const std::vector<tReportItem*>* Order() const;
    const std::vector<int>* GeneralErrors() const { return generalErrors.get(); }

private:
    void MakeContainers();
    void Subscribe();
    void Unsubscribe();

    int valid = 0;
    long code15Count = 0;
    std::unique_ptr<tReportItemMap> items;
    // The items of the map by point, for the look-ups of every pass: the map's order is for the
    // walks. An item the index lacks (one put into the map from outside) is looked for in the map.
    std::unordered_map<long, tReportItem*, std::hash<long>, std::equal_to<long>,
                       tReportAllocator<std::pair<const long, tReportItem*>>>
        itemIndex;
    // The map's items in its order as Finish left them (see Order); AddPoint and Clear drop it.
    std::vector<tReportItem*> order;
    bool orderSettled = false;
    std::unique_ptr<std::vector<int>> generalErrors;
    int subscribed_ = 0;
};

// The progress of one report pass.
class tReportProgressDetails {
public:
    tReportProgressDetails();
    virtual ~tReportProgressDetails();
    tReportProgressDetails(const tReportProgressDetails&) = delete;
    tReportProgressDetails& operator=(const tReportProgressDetails&) = delete;

    virtual void Step() {}
    // Adds n to the count and passes the new count to the bar, when there is one.
    void Add(long n);

    long count = 0;
    long total = 0;
    // The count the bar was last told (-1 before the first); the bar is told when the count has
    // moved on by a thousandth of the total since.
    long shownCount = -1;
    std::unique_ptr<tProgressBar> bar;
    tProgressBar* previousGlobalBar = nullptr;
    unsigned title = 0;
};

// The progress of the report pass now running (not owned), or null.
tReportProgressDetails* CurrentReportProgress();
void SetCurrentReportProgress(tReportProgressDetails* progress);
// Adds 2 x n units to the current report progress.
void CountReportProgress(long n);

}  // namespace Recompute
