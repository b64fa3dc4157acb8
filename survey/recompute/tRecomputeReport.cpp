/*
 * Keeps, for one recompute, an item for each added point with the contributions that gave or
 * checked its coordinate, and answers tolerance and traverse questions on them. Prepare comes
 * first, then points are added, since contributions and sources find their point by number and are
 * dropped when it has no item. Finish settles the traverse chains, removes items that hold a lone
 * sub record and fixes the order of the rest. Tests ask a contribution to fill a tContributionInfo
 * and compare that with the item's coordinate. Items and contributions take their memory from a
 * shared pool, and a system event can empty the whole report.
 */
#include "survey/recompute/tRecomputeReport.h"

#include "framework/app/tProgressBar.h"
#include "engine/access/tAccessTable.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/points/tRecomputeCoordinate.h"
#include "engine/schema/tTableRows.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define RECOMPUTE_REPORT_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RECOMPUTE_REPORT_ASAN 1
#endif
#endif
#if defined(RECOMPUTE_REPORT_ASAN)
#include <sanitizer/asan_interface.h>
#define REPORT_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define REPORT_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define REPORT_POISON(p, n) ((void)(p), (void)(n))
#define REPORT_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace Recompute {

namespace recompute_report {

// Point minus contribution, null when either is.
double Difference(double point, double contribution)
{
    if (IsNullDouble(point) || IsNullDouble(contribution)) return kNullDouble;
    return point - contribution;
}

// Exceeds the squared tolerance by more than 1e-10.
bool Exceeds(double squared, double tolerance)
{
    // Both values are squares, so the margin is one of squares too. Against a tolerance of 0, a
    // difference of 0.00002 gives 4e-10 and exceeds, while 0.000005 gives 2.5e-11 and passes as
    // rounding noise.
    return squared - tolerance > 1e-10;
}

// Not owned. Set it back to null before the details object goes, since that object's destructor
// leaves this pointer alone.
tReportProgressDetails* g_currentProgress = nullptr;

// The memory of the report's items, contributions and containers: 2 MB blocks, taken from in turn and kept
// for the life of the process, asked of the kernel as huge pages where it grants them (one page
// fault a block instead of one every 4 kB); what is deleted goes on a free list by size for the
// next of that size. The objects are made and deleted on the thread that runs the recompute and
// the report walks. The blocks are never given back: a recompute's report is as large as the
// last one's, give or take.
class tObjectBlocks {
public:
    static tObjectBlocks& Instance()
    {
        // Never destroyed: the process-wide report deletes its items at exit, after the statics
        // made later than it.
        static tObjectBlocks* blocks = new tObjectBlocks;
        return *blocks;
    }

    // The size is rounded up to a multiple of 16 and picks its free list: 40 bytes become 48 and
    // use list 3. A freed object of that size is reused first, then the current block is cut
    // further. Sizes above 512 bytes go to the global operator new, and Give makes the same choice
    // from the same size.
    void* Take(std::size_t size)
    {
        const std::size_t rounded = Rounded(size);
        if (rounded > kLargest) return ::operator new(size);
        void*& head = free_[rounded / kGrain];
        if (head) {
            void* object = head;
            // The link to the next free object lies in the first bytes of this one, so the memory
            // has to be opened to the address sanitizer before the link is read.
            REPORT_UNPOISON(object, rounded);
            head = *static_cast<void**>(object);
            return object;
        }
        // Before the first block both pointers are null and the difference is 0, so the first call
        // lands here too. What is left of the old block is abandoned, less than 512 bytes.
        if (static_cast<std::size_t>(end_ - next_) < rounded) NewBlock();
        void* object = next_;
        next_ += rounded;
        REPORT_UNPOISON(object, rounded);
        return object;
    }

    // The size must be the one handed to Take: it alone decides between the pool and the global
    // delete, and which free list gets the object. A different size would later hand out memory
    // that is too short.
    void Give(void* object, std::size_t size)
    {
        if (!object) return;
        const std::size_t rounded = Rounded(size);
        if (rounded > kLargest) {
            ::operator delete(object);
            return;
        }
        void*& head = free_[rounded / kGrain];
        *static_cast<void**>(object) = head;
        head = object;
        // Poisoned last, after the link has been written into the object. From here until the next
        // Take, the sanitizer reports a use of the deleted object.
        REPORT_POISON(object, rounded);
    }

private:
    // Blocks start on a 2 MB boundary and are cut in multiples of 16, so each pooled object is
    // aligned to 16 bytes. The smallest piece also has room for the free list's link.
    static constexpr std::size_t kGrain = 16;
    static constexpr std::size_t kLargest = 512;
    static constexpr std::size_t kBlock = std::size_t(2) << 20;

    // Size 0 counts as 1, so 0, 1 and 16 give 16, and 17 gives 32. The result is at least one
    // grain, which keeps list 0 unused.
    static std::size_t Rounded(std::size_t size) { return (std::max<std::size_t>(size, 1) + kGrain - 1) / kGrain * kGrain; }

    void NewBlock()
    {
        // Alignment equals size because a huge page can back only a range that starts on its own
        // boundary. aligned_alloc also wants the size to be a multiple of the alignment.
        void* block = std::aligned_alloc(kBlock, kBlock);
        if (!block) throw std::bad_alloc();
        // Advice only: without it the block is faulted in 4 kB pages as before.
        ::madvise(block, kBlock, MADV_HUGEPAGE);
        blocks_.push_back(block);
        next_ = static_cast<char*>(block);
        end_ = next_ + kBlock;
        // The whole block starts out closed to the sanitizer, and Take opens just the piece it
        // hands out, so a run past the cut part of the block is caught.
        REPORT_POISON(block, kBlock);
    }

    std::vector<void*> blocks_;
    char* next_ = nullptr;
    char* end_ = nullptr;
    // Indexed by rounded size divided by 16: entry 1 holds 16 byte objects and entry 32 those of
    // 512, hence the extra element.
    void* free_[kLargest / kGrain + 1] = {};
};

}  // namespace recompute_report

void* TakeReportMemory(std::size_t size)
{
    return recompute_report::tObjectBlocks::Instance().Take(size);
}

void GiveReportMemory(void* memory, std::size_t size)
{
    recompute_report::tObjectBlocks::Instance().Give(memory, size);
}

void* tContribution::operator new(std::size_t size)
{
    return TakeReportMemory(size);
}

// The sized form is needed because the pool stores no size with an object. When a derived
// contribution is deleted through its base, the language passes the derived size here provided the
// destructor is virtual.
void tContribution::operator delete(void* object, std::size_t size)
{
    GiveReportMemory(object, size);
}

void* tReportItem::operator new(std::size_t size)
{
    return TakeReportMemory(size);
}

void tReportItem::operator delete(void* object, std::size_t size)
{
    GiveReportMemory(object, size);
}

// ---- contributions

tContribution::~tContribution() = default;

// Resets every field, so an override calls its base first and fills in its own fields afterwards.
// Calling the base last would wipe them.
void tContribution::GetInfo(tContributionInfo& info) const
{
    info = tContributionInfo();
}

int tContribution::IsWarning(int&) const
{
    return 0;
}

int tContribution::IsError(int&) const
{
    return 0;
}

// An error takes precedence over a warning. When neither applies the answer is 0 and code keeps
// what the caller put there.
int tContribution::HasMessage(int& code) const
{
    if (IsError(code)) return 1;
    return IsWarning(code);
}

// The answer of a contribution without an azimuth. Backsight point 0 marks it, and
// tRecomputeReport::GetAzimuth tests for that.
void tContribution::GetAzimuth(long& backsightPoint, long& setup, int& kind, double& azimuth, tQuality& quality) const
{
    backsightPoint = 0;
    setup = 0;
    kind = 0;
    azimuth = kNullDouble;
    quality = qCheck;
}

void tPointSource::GetInfo(tContributionInfo& info) const
{
    tContribution::GetInfo(info);
    info.record = record;
}

// A source whose record was not set still equals the default handle.
int tPointSource::IsPlaceholder() const
{
    return record == tRecordHandle() ? 1 : 0;
}

// The previous point is given twice: as the record, and as the link that Finish follows backwards
// along the traverse.
void tTraverseContribution::GetInfo(tContributionInfo& info) const
{
    tContribution::GetInfo(info);
    info.record = tRecordHandle(ttPoint, previousPointId);
    info.traversePreviousPoint = previousPointId;
}

tReportGeneralClosure::tReportGeneralClosure(long point, const tRecomputeCoordinate& c, long tag)
    : pointId(point),
      horizontalQuality(c.QualityTriple.Horizontal.Quality),
      verticalQuality(c.QualityTriple.ElevationItem.Quality),
      heightQuality(c.QualityTriple.HeightItem.Quality),
      tag(tag)
{
    // The grid coordinate and the local height come from one derivation (each of NEE and
    // LocalHeight derives the coordinate through the coordinate system anew).
    tLLH local;
    c.Coordinates(coordinate, local, 0);
    height = local.Height();
}

void tReportGeneralClosure::GetInfo(tContributionInfo& info) const
{
    tContribution::GetInfo(info);
    info.coordinate = coordinate;
    info.height = height;
    info.HorizontalQuality = horizontalQuality;
    info.ElevationQuality = verticalQuality;
    info.HeightQuality = heightQuality;
}

tReportSubRecord::tReportSubRecord(long point, tRecordHandle record, const tRecomputeCoordinate& coordinate, long tag)
    : tReportGeneralClosure(point, coordinate, tag), record(record)
{
}

// The sub record flag matters beyond display: Finish drops an item whose single contribution
// carries it when no station observations were counted.
void tReportSubRecord::GetInfo(tContributionInfo& info) const
{
    tReportGeneralClosure::GetInfo(info);
    info.isSubRecord = 1;
    info.record = record;
}

// A position solution of check quality may be left out of the tests. Being optional is not enough
// for that: IsSkippedWith also wants it unused and not a source of the point.
int tReportSubRecord::IsOptional() const
{
    return record.TableType() == ttPositionSolution && horizontalQuality == qCheck ? 1 : 0;
}

tReportAverage::tReportAverage(long point, tRecordHandle record, const tRecomputeCoordinate& coordinate)
    : tReportSubRecord(point, record, coordinate, 0)
{
}

tReportObservation::tReportObservation(long point, tRecordHandle record, const tRecomputeCoordinate& coordinate,
                                       int usedHorizontal, int usedElevation, int usedHeight, long observationFlag,
                                       long tag)
    : tReportGeneralClosure(point, coordinate, tag),
      record(record),
      usedHorizontal(usedHorizontal),
      usedElevation(usedElevation),
      usedHeight(usedHeight),
      observationFlag(observationFlag)
{
}

void tReportObservation::GetInfo(tContributionInfo& info) const
{
    tReportGeneralClosure::GetInfo(info);
    info.isObservation = 1;
    info.record = record;
    info.usedHorizontal = usedHorizontal;
    info.usedElevation = usedElevation;
    info.usedHeight = usedHeight;
}

tReportBacksight::tReportBacksight(long point, tRecordHandle record, const tRecomputeCoordinate& coordinate,
                                   int usedHorizontal, int usedElevation, int usedHeight)
    : tReportObservation(point, record, coordinate, usedHorizontal, usedElevation, usedHeight, 0, 0)
{
}

void tReportBacksight::GetInfo(tContributionInfo& info) const
{
    tReportObservation::GetInfo(info);
    info.isBacksight = 1;
}

void tReportCalibRecord::GetInfo(tContributionInfo& info) const
{
    tContribution::GetInfo(info);
    info.coordinate = coordinate;
    info.height = height;
    // One field decides both flags, so a record is either a calibration or field derived, and each
    // of the two tolerance tests picks out its own kind.
    info.isCalibration = fieldDerived ? 0 : 1;
    info.isFieldDerived = fieldDerived ? 1 : 0;
}

// These codes are warnings and any other code is an error. IsError relies on this list, so a new
// warning code has to be added here or it is reported as an error.
int tReportPointError::IsWarning(int& out) const
{
    switch (code) {
    case 0:
    case 12:
    case 13:
    case 14:
    case 16:
        out = code;
        return 1;
    default:
        return 0;
    }
}

int tReportPointError::IsError(int& out) const
{
    int ignored = 0;
    // A separate variable takes the warning's code, so the caller's value stays untouched when the
    // answer is 0.
    if (IsWarning(ignored)) return 0;
    out = code;
    return 1;
}

void tReportAzimuth::GetAzimuth(long& backsightPoint, long& setup, int& kindOut, double& azimuthOut,
                                tQuality& qualityOut) const
{
    backsightPoint = backsightPointId;
    setup = setupId;
    kindOut = kind;
    azimuthOut = azimuth;
    qualityOut = quality;
}

void tDistanceTolerance::GetInfo(tContributionInfo& info) const
{
    tContribution::GetInfo(info);
    info.distanceToPoint = toPointId;
    info.distance = distance;
    info.distanceKind = distanceKind;
}

// ---- tolerance tests

namespace recompute_report {

// CheckTolerance on what the contribution answered already.
tToleranceResult CheckToleranceOf(const tContributionInfo& info, const tNEE& coordinate, double height,
                                  tCoordinateQuality quality, tToleranceType type)
{
    // The tolerance depends on two qualities, that of the contribution and that of the point, so
    // the same difference may pass for one contribution and fail for another.
    const tCoordinateQuality own = tTolerances::GetCoordinateQuality(info);
    double horizontal = kNullDouble, vertical = kNullDouble, heightTolerance = kNullDouble;
    tRecomputeSettings::Settings().Tolerances.GetTolerancesSquared(type, own, quality, horizontal, vertical,
                                                                   heightTolerance);
    const double dN = Difference(coordinate.North(), info.coordinate.North());
    const double dE = Difference(coordinate.East(), info.coordinate.East());
    const double dZ = Difference(coordinate.Elevation(), info.coordinate.Elevation());
    const double dH = Difference(height, info.height);
    tToleranceResult result;
    // North and east are tested together as a squared distance: differences of 0.003 and 0.004
    // give 0.000025, which is beyond a squared tolerance of 0.000016. A null on either side leaves
    // this part of the result at its default, and elevation and height are treated likewise.
    if (!IsNullDouble(dN) && !IsNullDouble(dE) && !IsNullDouble(horizontal))
        result.horizontal = Exceeds(dN * dN + dE * dE, horizontal);
    if (!IsNullDouble(dZ) && !IsNullDouble(vertical)) result.vertical = Exceeds(dZ * dZ, vertical);
    if (!IsNullDouble(dH) && !IsNullDouble(heightTolerance)) result.height = Exceeds(dH * dH, heightTolerance);
    return result;
}

// tReportItem::IsSkipped on what the contribution answered already.
int IsSkippedWith(const tReportItem& item, const tContribution& contribution, const tContributionInfo& info)
{
    if (!contribution.IsOptional()) return 0;
    // An optional contribution still counts once it was used for any component, or when its record
    // is the source of one.
    if (info.usedHorizontal || info.usedElevation || info.usedHeight) return 0;
    return info.record == item.horizontalSource.record || info.record == item.elevationSource.record ||
                   info.record == item.ellipsoidSource.record
               ? 0
               : 1;
}

}  // namespace recompute_report

tToleranceResult CheckTolerance(const tContribution& contribution, const tNEE& coordinate, double height,
                                tCoordinateQuality quality, tToleranceType type)
{
    tContributionInfo info;
    contribution.GetInfo(info);
    return recompute_report::CheckToleranceOf(info, coordinate, height, quality, type);
}

int CalibrationOutOfTolerance(const tContribution& contribution, const tNEE& coordinate, double height,
                              tCoordinateQuality quality)
{
    // InfoKinds rules out most other contributions without the cost of filling the information.
    // The flag in the information still decides below.
    if (!(contribution.InfoKinds() & tContribution::kInfoCalibration)) return 0;
    tContributionInfo info;
    contribution.GetInfo(info);
    return info.isCalibration &&
           recompute_report::CheckToleranceOf(info, coordinate, height, quality, tolMillimetre).Any();
}

int FieldDerivedOutOfTolerance(const tContribution& contribution, const tNEE& coordinate, double height,
                               tCoordinateQuality quality)
{
    if (!(contribution.InfoKinds() & tContribution::kInfoFieldDerived)) return 0;
    tContributionInfo info;
    contribution.GetInfo(info);
    return info.isFieldDerived &&
           recompute_report::CheckToleranceOf(info, coordinate, height, quality, tolMillimetre).Any();
}

// ---- items

tReportItem::tReportItem(long point) : pointId(point) {}

tReportItem::~tReportItem() = default;

// Takes ownership of the contribution. An item has one traverse contribution, kept apart from the
// list, so a second one deletes and replaces the first and the tolerance tests don't see it.
void tReportItem::Add(tContribution* contribution, int traverseFlag)
{
    if (traverseFlag)
        traverse.reset(contribution);
    else
        contributions.emplace_back(contribution);
}

void tReportItem::SetCoordinate(const tRecomputeCoordinate& c)
{
    // One derivation for both (see tReportGeneralClosure).
    tLLH local;
    c.Coordinates(coordinate, local, 0);
    height = local.Height();
}

// Answers 0 when the item has no traverse contribution, which ends a walk along the chain.
long tReportItem::TraversePreviousPoint() const
{
    if (!traverse) return 0;
    tContributionInfo info;
    traverse->GetInfo(info);
    return info.traversePreviousPoint;
}

int tReportItem::IsSkipped(const tContribution& contribution) const
{
    if (!contribution.IsOptional()) return 0;
    tContributionInfo info;
    contribution.GetInfo(info);
    return recompute_report::IsSkippedWith(*this, contribution, info);
}

// Each contribution is asked for its information once for all the tests of it.
int tReportItem::PassesTolerance(tCoordinateQuality pointQuality, tToleranceType type) const
{
    using namespace recompute_report;
    for (const auto& c : contributions) {
        tContributionInfo info;
        c->GetInfo(info);
        if (info.isCalibration || info.isFieldDerived || IsSkippedWith(*this, *c, info)) continue;
        if (CheckToleranceOf(info, coordinate, height, pointQuality, type).Any()) return 0;
    }
    return 1;
}

// Looks for a control point's contribution that misses the coordinate yet stays acceptable: within
// the tolerance of the given type but beyond tolZero. One outside the given tolerance doesn't
// count as a closure.
int tReportItem::HasClosure(tCoordinateQuality pointQuality, tToleranceType type) const
{
    using namespace recompute_report;
    if (!controlPoint) return 0;
    for (const auto& c : contributions) {
        tContributionInfo info;
        c->GetInfo(info);
        if (IsSkippedWith(*this, *c, info)) continue;
        if (CheckToleranceOf(info, coordinate, height, pointQuality, type).Any()) continue;
        if (CheckToleranceOf(info, coordinate, height, pointQuality, tolZero).Any()) return 1;
    }
    return 0;
}

int tReportItem::CalibrationOutOfTolerance(const tContribution& contribution) const
{
    // The qualified name is needed: inside the class the member hides the free function of the
    // same name.
    return Recompute::CalibrationOutOfTolerance(contribution, coordinate, height, quality);
}

int tReportItem::FieldDerivedOutOfTolerance(const tContribution& contribution) const
{
    return Recompute::FieldDerivedOutOfTolerance(contribution, coordinate, height, quality);
}

// The point starts a derivation when another point was based on one of its sources and that source
// is an entered coordinate or a position solution, not an observation.
int tReportItem::IsStartingPoint() const
{
    for (const tPointSource* s : {&horizontalSource, &elevationSource, &ellipsoidSource}) {
        if (!s->usedAsBase) continue;
        const tTableType type = s->record.TableType();
        if (type == ttLLCoordinate || type == ttNECoordinate || type == ttPositionSolution) return 1;
    }
    return 0;
}

// Dependable after Finish, which sets traverseInner on the points that a later station's chain
// runs through.
int tReportItem::IsTraverseEnd() const
{
    return stationObservationCount != 0 && traverse && !traverseInner ? 1 : 0;
}

int tReportItem::HasUsedSource() const
{
    return horizontalSource.usedAsBase || elevationSource.usedAsBase || ellipsoidSource.usedAsBase ? 1 : 0;
}

// ---- the report

tRecomputeReport::~tRecomputeReport()
{
    Clear();
}

tRecomputeReport& tRecomputeReport::Instance()
{
    static tRecomputeReport report;
    return report;
}

// Called at the head of the methods that need the containers, because Clear leaves both null and
// may run between two recomputes.
void tRecomputeReport::MakeContainers()
{
    if (!items) items = std::make_unique<tReportItemMap>();
    if (!generalErrors) generalErrors = std::make_unique<std::vector<int>>();
}

// Does nothing while there is no valid client, so both Prepare and Finish call it and the second
// call can make up for the first. The flag prevents a double subscription.
void tRecomputeReport::Subscribe()
{
    if (subscribed_ || !KodrinClient::IsValid()) return;
    KodrinClient::InternalClient()->SystemEventPublisher().Subscribe(this, &tRecomputeReport::OnSystemEvent);
    subscribed_ = 1;
}

void tRecomputeReport::Unsubscribe()
{
    if (!subscribed_) return;
    // Cleared before the client is checked, so a later Subscribe works even when the client has
    // gone in the meantime.
    subscribed_ = 0;
    if (!KodrinClient::IsValid()) return;
    KodrinClient::InternalClient()->SystemEventPublisher().Unsubscribe(this, &tRecomputeReport::OnSystemEvent);
}

void tRecomputeReport::Prepare()
{
    MakeContainers();
    Subscribe();
}

// The index and the order hold plain pointers into the items, so they are emptied together with
// them. Item pointers that callers kept are dangling after this.
void tRecomputeReport::Clear()
{
    items.reset();
    itemIndex.clear();
    order = {};
    orderSettled = false;
    generalErrors.reset();
    Unsubscribe();
    valid = 0;
    code15Count = 0;
}

// Event code 1 empties the report; other codes are ignored. The object is the report that was
// passed to Subscribe.
void tRecomputeReport::OnSystemEvent(void* object, tSystemEvent* event)
{
    if (object && event && event->code == 1) static_cast<tRecomputeReport*>(object)->Clear();
}

// Looks in the index first, then in the map, and remembers what the map gave. A point without an
// item answers null and no item is made.
tReportItem* tRecomputeReport::FindItem(long point)
{
    MakeContainers();
    if (const auto indexed = itemIndex.find(point); indexed != itemIndex.end()) return indexed->second;
    auto it = items->find(point);
    if (it == items->end()) return nullptr;
    itemIndex.emplace(point, it->second.get());
    return it->second.get();
}

tReportItem* tRecomputeReport::AddPoint(long point)
{
    MakeContainers();
    // A point is added once for each observation made from it: one already indexed has its item.
    if (const auto indexed = itemIndex.find(point); indexed != itemIndex.end()) return indexed->second;
    auto& slot = (*items)[point];
    if (!slot) {
        slot = std::make_unique<tReportItem>(point);
        // A new item is missing from the order, so Order answers null until the next Finish.
        orderSettled = false;
    }
    itemIndex[point] = slot.get();
    return slot.get();
}

tReportItem* tRecomputeReport::CountStationObservation(long point)
{
    tReportItem* item = FindItem(point);
    if (item) ++item->stationObservationCount;
    return item;
}

// Owns the contribution from the start: when the point has no item it is deleted here, so callers
// can pass a new object without checking.
void tRecomputeReport::AddContribution(long point, tContribution* contribution, int traverse)
{
    std::unique_ptr<tContribution> owned(contribution);
    tReportItem* item = FindItem(point);
    if (item) item->Add(owned.release(), traverse);
}

void tRecomputeReport::AddPointError(long point, int code)
{
    // Makes the item when needed; without it the error would be dropped for a point not yet added.
    AddPoint(point);
    AddContribution(point, new tReportPointError(code), 0);
    if (code == kCalibratedPointErrorCode) ++code15Count;
}

void tRecomputeReport::AddGeneralError(int code)
{
    // The array is made here too: an error raised before the first item of a recompute is kept.
    MakeContainers();
    generalErrors->push_back(code);
}

// Two independent halves: the point learns which record gave its horizontal position, and the base
// point learns that its own source was built upon. Either is left out when that point has no item.
// Elevation and ellipsoid height work the same way below.
void tRecomputeReport::SetHorizontalSource(long point, tRecordHandle source, long basePoint)
{
    if (tReportItem* item = FindItem(point)) item->SetHorizontalSourceRecord(source);
    if (tReportItem* base = FindItem(basePoint)) base->MarkHorizontalSourceUsed();
}

void tRecomputeReport::SetElevationSource(long point, tRecordHandle source, long basePoint)
{
    if (tReportItem* item = FindItem(point)) item->SetElevationSourceRecord(source);
    if (tReportItem* base = FindItem(basePoint)) base->MarkElevationSourceUsed();
}

void tRecomputeReport::SetEllipsoidSource(long point, tRecordHandle source, long basePoint)
{
    if (tReportItem* item = FindItem(point)) item->SetEllipsoidSourceRecord(source);
    if (tReportItem* base = FindItem(basePoint)) base->MarkEllipsoidSourceUsed();
}

// For a traverse 1, 2, 3 the walk starts at 3, marks 2 as inner and goes on to 1. Point 1 gets a
// successor, and without a traverse contribution of its own it ends the walk, so 3 remains the
// traverse end.
void tRecomputeReport::Finish()
{
    MakeContainers();
    // One walk of the map; the passes below go through its entries in the same order.
    std::vector<tReportItemMap::iterator> entries;
    entries.reserve(items->size());
    for (auto it = items->begin(); it != items->end(); ++it) entries.push_back(it);
    for (const auto& entry : entries) {
        tReportItem& item = *entry->second;
        // Walks start at stations that have a traverse contribution and were not already passed by
        // another walk.
        if (!item.stationObservationCount || item.traverseInner || !item.traverse) continue;
        long previous = item.TraversePreviousPoint();
        // A chain that loops back is followed once round: a point already inner stops it.
        while (previous) {
            tReportItem* found = FindItem(previous);
            if (!found) break;
            tReportItem& p = *found;
            // Set before the stop test, so the point where the chain begins, or meets one already
            // walked, is marked as well.
            p.traverseSuccessor = 1;
            if (p.traverseInner || !p.traverse) break;
            p.traverseInner = 1;
            previous = p.TraversePreviousPoint();
        }
    }
    order.clear();
    order.reserve(entries.size());
    for (const auto& entry : entries) {
        tReportItem& item = *entry->second;
        bool single = false;
        // A point with no station observations and a lone sub record has nothing to be compared
        // with, so its item goes. An empty item stays.
        if (item.stationObservationCount == 0 && item.contributions.size() == 1) {
            tContributionInfo info;
            item.contributions.front()->GetInfo(info);
            single = info.isSubRecord != 0;
        }
        if (!single) {
            order.push_back(&item);
            continue;
        }
        // The index entry goes first, since the key is read from the map entry that the next line
        // destroys. The iterators collected above must survive the erasing of other entries.
        itemIndex.erase(entry->first);
        items->erase(entry);
    }
    orderSettled = true;
    Subscribe();
    valid = 1;
}

// Null means the order can't be used: Finish has not run, an item was added since, the report was
// cleared, or the counts differ.
const std::vector<tReportItem*>* tRecomputeReport::Order() const
{
    return orderSettled && items && order.size() == items->size() ? &order : nullptr;
}

void tRecomputeReport::GetAzimuth(long backsightPoint, long setup, int& kind, double& azimuth, tQuality& quality)
{
    kind = 0;
    azimuth = kNullDouble;
    quality = qCheck;
    const tReportItem* item = FindItem(backsightPoint);
    if (!item) return;
    for (const auto& c : item->contributions) {
        long b = 0, s = 0;
        int k = 0;
        double a = kNullDouble;
        tQuality q = qCheck;
        c->GetAzimuth(b, s, k, a, q);
        // Contributions without an azimuth answer backsight 0, so the test against 0 keeps them
        // from matching a call made with point 0. The first match wins; without one the caller
        // gets null and check quality.
        if (b == backsightPoint && s == setup && b != 0) {
            kind = k;
            azimuth = a;
            quality = q;
            return;
        }
    }
}

// ---- items from stored records

namespace recompute_report {

struct tFound {
    tRecordHandle record;
    tQuality horizontal = qCheck;
    tQuality vertical = qCheck;
    tQuality height = qCheck;
    bool Found() const { return record != tRecordHandle(); }
    void Set(tTableType type, long id, long h, long v, long e)
    {
        record = tRecordHandle(type, id);
        horizontal = static_cast<tQuality>(h);
        vertical = static_cast<tQuality>(v);
        height = static_cast<tQuality>(e);
    }
};

// The deleted status of an observation or coordinate row.
constexpr int kDeletedStatus = 1;

// take answers true to stop at a row and false to go on, the reverse of what the callback returns.
// One row structure is refilled for each record, so take has to copy what it wants to keep.
template <class Row>
void FirstWhere(tTableType type, int column, long value, const std::function<bool(const Row&)>& take)
{
    Row row{};
    tAccessTable(type).ForEachWhere(column, value, &row, [&] { return !take(row); });
}

// The order of the steps is a ranking: the first acceptable record ends the search, so a
// terrestrial observation wins over a grid coordinate of the same point. Deleted and incomplete
// rows are passed over. When nothing fits, the result has a default record and Found answers
// false.
tFound SearchStoredRecords(long point)
{
    tFound f;
    std::vector<long> setups;
    FirstWhere<tTerrestrialSetupTbl>(ttTerrestrialSetup, 1, point, [&](const tTerrestrialSetupTbl& s) {
        setups.push_back(s.TerrestrialSetupID);
        // Answering false for each row collects all the set-ups; they are needed again for the
        // laser observations in step 5.
        return false;
    });
    // 1. terrestrial observations of the point's set-ups
    for (long setup : setups) {
        FirstWhere<tTerrestrialObservationTbl>(ttTerrestrialObservation, 1, setup, [&](const tTerrestrialObservationTbl& o) {
            if (o.ObservationStatus == kDeletedStatus || IsNullDouble(o.HorizontalAngle) ||
                IsNullDouble(o.VerticalAngle) || IsNullDouble(o.Distance))
                return false;
            f.Set(ttTerrestrialObservation, o.TerrestrialObservationID, o.Quality, o.Quality, o.Quality);
            return true;
        });
        if (f.Found()) return f;
    }
    // 2. GPS vectors through the point's occupations and their pairs
    std::vector<long> occupations;
    FirstWhere<tPointObsTbl>(ttPointObs, 1, point, [&](const tPointObsTbl& o) {
        occupations.push_back(o.PointObservationID);
        return false;
    });
    for (long occupation : occupations) {
        // The occupation is looked up in both of these columns of the pair, so a pair is found
        // from either one.
        for (int column : {1, 2}) {
            FirstWhere<tPointObsPairTbl>(ttPointObsPair, column, occupation, [&](const tPointObsPairTbl& p) {
                if (p.ObservationStatus == kDeletedStatus || p.fIsTrivial || p.VectorID == 0) return false;
                // The vector is recorded rather than the pair, and with control quality, as the
                // pair row is not asked for one. Level runs get the same below.
                f.Set(ttVector, p.VectorID, qControl, qControl, qControl);
                return true;
            });
            if (f.Found()) return f;
        }
    }
    // 3. reduced observations
    FirstWhere<tReducedObservationTbl>(ttReducedObservation, 1, point, [&](const tReducedObservationTbl& r) {
        // One of the two distances is enough; the row is passed over when both are null.
        if (r.ObservationStatus == kDeletedStatus || (IsNullDouble(r.ReducedDistance1) && IsNullDouble(r.ReducedDistance2)))
            return false;
        f.Set(ttReducedObservation, r.ReducedObservationID, r.Quality, r.Quality, r.Quality);
        return true;
    });
    if (f.Found()) return f;
    // 4. level runs
    FirstWhere<tLevelRunTbl>(ttLevelRun, 1, point, [&](const tLevelRunTbl& r) {
        if (r.ObservationStatus == kDeletedStatus || IsNullDouble(r.DeltaElevation)) return false;
        f.Set(ttLevelRun, r.LevelRunID, qControl, qControl, qControl);
        return true;
    });
    if (f.Found()) return f;
    // 5. laser observations of the point's set-ups
    for (long setup : setups) {
        FirstWhere<tLaserObservationTbl>(ttLaserObservation, 1, setup, [&](const tLaserObservationTbl& o) {
            if (o.ObservationStatus == kDeletedStatus || IsNullDouble(o.SlopeDistance)) return false;
            f.Set(ttLaserObservation, o.LaserObservationID, o.Quality, o.Quality, o.Quality);
            return true;
        });
        if (f.Found()) return f;
    }
    // 6. grid coordinates
    FirstWhere<tNECoordinateTbl>(ttNECoordinate, 1, point, [&](const tNECoordinateTbl& c) {
        if (c.ObservationStatus == kDeletedStatus) return false;
        f.Set(ttNECoordinate, c.NECoordinateID, c.HorizontalQuality, c.ElevationQuality, c.EllipsoidHeightQuality);
        return true;
    });
    if (f.Found()) return f;
    // 7. lat/long coordinates
    FirstWhere<tLLCoordinateTbl>(ttLLCoordinate, 1, point, [&](const tLLCoordinateTbl& c) {
        if (c.ObservationStatus == kDeletedStatus) return false;
        f.Set(ttLLCoordinate, c.LLCoordinateID, c.HorizontalQuality, c.ElevationQuality, c.EllipsoidHeightQuality);
        return true;
    });
    if (f.Found()) return f;
    // 8. position solutions of the point's occupations
    for (long occupation : occupations) {
        FirstWhere<tPositionSolutionTbl>(ttPositionSolution, 1, occupation, [&](const tPositionSolutionTbl& s) {
            if (s.ObservationStatus == kDeletedStatus) return false;
            f.Set(ttPositionSolution, s.PositionSolutionID, s.Quality, s.Quality, s.Quality);
            return true;
        });
        if (f.Found()) return f;
    }
    return f;
}

}  // namespace recompute_report

// Makes a stand-alone item for a stored point, owned by the caller and not entered in the report.
// Null when the point has no usable record.
std::unique_ptr<tReportItem> tRecomputeReport::BuildItemFromStoredRecords(const tZorPointTbl& point)
{
    const recompute_report::tFound found = recompute_report::SearchStoredRecords(point.PointID);
    if (!found.Found()) return nullptr;
    auto item = std::make_unique<tReportItem>(point.PointID);
    tRecomputeCoordinate coordinate;
    // The position comes from the point row but the qualities from the record found. Contribution
    // and item share this coordinate, so their differences come out as 0, or null where a value is
    // null.
    coordinate.NEE(tNEE(point.Northing, point.Easting, point.Elevation), point.EllipsoidHeight,
                   tRecomputeQuality(found.horizontal, found.vertical, found.height, found.record, 0));
    item->SetHorizontalSourceRecord(found.record);
    item->SetElevationSourceRecord(found.record);
    item->SetEllipsoidSourceRecord(found.record);
    item->Add(new tReportObservation(point.PointID, found.record, coordinate, 0, 0, 0, 0, 0), 0);
    item->SetCoordinate(coordinate);
    // The item's own quality is taken from the point row, unlike that of the contribution, which
    // keeps the found record's.
    item->quality = tTolerances::GetCoordinateQuality(tRecomputeQuality(
        static_cast<tQuality>(point.HorizontalQuality), static_cast<tQuality>(point.ElevationQuality),
        static_cast<tQuality>(point.EllipsoidHeightQuality), tRecordHandle(ttPoint, point.PointID), 0));
    item->controlPoint = 0;
    return item;
}

// ---- progress

tReportProgressDetails::tReportProgressDetails() = default;

tReportProgressDetails::~tReportProgressDetails() = default;

void tReportProgressDetails::Add(long n)
{
    count += n;
    if (!bar) return;
    // Each call reads the clock and lets the windows' pending messages through: one every
    // thousandth of the total keeps the bar moving and the window answering (the total is an
    // estimate the count may pass; the bar's end is shown when the run ends).
    const long stride = std::max(1L, total / 1000);
    // With a total of 250000 the bar is told every 250 counts; with 400 the division gives 0 and
    // the stride is 1. A negative shownCount lets the next call through at once.
    if (shownCount >= 0 && count - shownCount < stride) return;
    shownCount = count;
    bar->CountComplete(count);
}

tReportProgressDetails* CurrentReportProgress()
{
    return recompute_report::g_currentProgress;
}

void SetCurrentReportProgress(tReportProgressDetails* progress)
{
    recompute_report::g_currentProgress = progress;
}

void CountReportProgress(long n)
{
    // Each of the n counts as two units of progress, so 5 adds 10. Without a current progress the
    // call does nothing, so the counting code needn't know whether a bar is shown.
    if (recompute_report::g_currentProgress) recompute_report::g_currentProgress->Add(2 * n);
}

}  // namespace Recompute
