/*
 * Walks the items of a tRecomputeReport and turns them into an ordered run of section, message and
 * record calls on the generator. Iterators decide which items are walked: the default one follows
 * the report's order, the selection one follows the selected points. The report_walk helpers fetch
 * the database rows behind each item. ReportAll makes a summary pass first, because later passes
 * need its count of control points out of tolerance to share out a limited number of places.
 * Sections open on demand and are closed after the passes that fill them, so the order of the
 * passes matters.
 */
#include "survey/recompute/tRecomputeReportGenerator.h"

#include "engine/access/tAccessTable.h"
#include "engine/access/tPacketUtility.h"
#include "engine/access/tSourceReference.h"
#include "engine/base/tPagedArray.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tZorPointRS.h"
#include "engine/geodesy/tCoordinateGeometry.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/points/tNetworkAdjustmentParams.h"
#include "platform/mfc/TempHeap.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace Recompute {

namespace report_walk {

// Limit, for one pass, on the points let in for failing tolerance. Admit counts against it, while
// points that an iterator's Includes accepts are shown beyond it. MessagesPass leaves its first
// loop on a literal 49, so the two must be changed together.
constexpr long kAdmittedPoints = 50;

// Null when no valid client exists. Callers have to test the result, and the helpers below answer
// with empty text or a failed read in that case.
KodrinClient* Client()
{
    return KodrinClient::IsValid() ? KodrinClient::InternalClient() : nullptr;
}

// Hands out a reference to the pointer itself, so that tReportPointRows can both save and replace
// it. The pointer is shared by the whole process, and while it is null ReadPoint goes through the
// client.
tZorPointRS*& PointRows()
{
    static tZorPointRS* rows = nullptr;
    return rows;
}

// Gives a point's row from the registered row set when that is open, otherwise by a table query.
// Point 0 means no point and fails on either path.
bool ReadPoint(long point, tZorPointTbl& row)
{
    if (tZorPointRS* rows = PointRows(); rows && rows->IsOpen()) {
        // An open row set is the only source: a handle it does not find is a failed read, with no
        // second try through the client, and row keeps its former contents.
        if (point == 0 || !rows->SeekByHandle(point)) return false;
        row = rows->RowData();
        return true;
    }
    KodrinClient* client = Client();
    tTableQuery* query = client ? client->TableQuery() : nullptr;
    if (!query || point == 0) return false;
    row = tZorPointTbl{};
    return query->RowData(ttPoint, point, &row) != 0;
}

// Reads one row by its id. With id 0 or no client the row is left untouched, otherwise it is
// blanked before the read, so a caller that ignores the result must pass in a row it has already
// initialised.
template <class Row>
bool ReadRow(tTableType type, long id, Row& row)
{
    if (id == 0 || !Client()) return false;
    row = Row{};
    return tAccessTable(type).Read(id, &row) != 0;
}

// Gives point minus other, or null when either side is null, so that the null marker never enters
// the arithmetic. With 100.25 and 100.20 the result is 0.05.
double Difference(double point, double other)
{
    if (IsNullDouble(point) || IsNullDouble(other)) return kNullDouble;
    return point - other;
}

// The record by which a GPS vector is known: its point-observation pair.
tRecordHandle TextRecord(tRecordHandle record)
{
    if (record.TableType() != ttVector) return record;
    tVectorTbl vector;
    // A vector whose row cannot be read keeps its own handle, so there is still a record to
    // describe.
    if (!ReadRow(ttVector, record.recordID, vector)) return record;
    return tRecordHandle(ttPointObsPair, vector.PointObsPairID);
}

tString IdText(tRecordHandle record)
{
    KodrinClient* client = Client();
    if (!client || !client->PacketUtility() || record == tRecordHandle()) return tString();
    return client->PacketUtility()->Summary(TextRecord(record), nullptr);
}

// Latitude and longitude records get their text from a string resource here; all other types are
// left to the packet utility, with vectors first turned into their observation pair.
tString SummaryText(tRecordHandle record)
{
    KodrinClient* client = Client();
    if (!client || !client->PacketUtility()) return tString();
    if (record.TableType() == ttLLCoordinate) {
        tLLCoordinateTbl row;
        // A row that cannot be read counts the same as one without a CSIBReference and takes
        // string 50563.
        const int local = ReadRow(ttLLCoordinate, record.recordID, row) && row.CSIBReference != 0;
        tString text;
        text.AppendFormat(LoadStr(local ? 50564 : 50563), static_cast<long>(record.recordID));
        return text;
    }
    return client->PacketUtility()->RecordHandleSummary(TextRecord(record));
}

// What a record's row says of it, by table type.
struct tRowFacts {
    // RowFacts fills several cases with a positional list in the order of these fields, so a field
    // moved or inserted here must be moved in those lists too. The defaults are what a caller sees
    // for an unreadable row or a type without the fact.
    tQuality quality = qCheck;
    long status = 0;
    long station = 0;
    long backsight = 0;
    long sourceReference = 0;
};

// Brings the differing row layouts to one set of facts for ReportComponents and ReportRecord. A
// failed read leaves the switch early with the defaults: qCheck, and 0 for the status, the points
// and the source reference.
tRowFacts RowFacts(tRecordHandle record)
{
    tRowFacts f;
    const long id = record.recordID;
    switch (record.TableType()) {
    case ttAzimuth: {
        tAzimuthTbl r;
        if (!ReadRow(ttAzimuth, id, r)) break;
        f = {static_cast<tQuality>(r.Quality), r.ObservationStatus, r.FromPointID, 0, r.SourceReferenceID};
        break;
    }
    case ttLevelRun: {
        tLevelRunTbl r;
        if (!ReadRow(ttLevelRun, id, r)) break;
        // The quality is fixed at qControl here instead of being taken from the row.
        f = {qControl, r.ObservationStatus, r.FromPointID, 0, r.SourceReferenceID};
        break;
    }
    case ttReducedObservation: {
        tReducedObservationTbl r;
        if (!ReadRow(ttReducedObservation, id, r)) break;
        f = {static_cast<tQuality>(r.Quality), r.ObservationStatus, r.FromPointID, 0, r.SourceReferenceID};
        break;
    }
    case ttVector: {
        tVectorTbl v;
        tPointObsPairTbl pair;
        // Both rows are needed, since the quality and source reference come from the vector but
        // the status from its pair. If either is missing, all facts stay at their defaults.
        if (!ReadRow(ttVector, id, v) || !ReadRow(ttPointObsPair, v.PointObsPairID, pair)) break;
        f.quality = static_cast<tQuality>(v.Quality);
        f.status = pair.ObservationStatus;
        f.sourceReference = v.SourceReferenceID;
        tPointObsTbl occupation;
        // The station is the point of the pair's first occupation. If that row cannot be read the
        // station stays 0, while the facts set above are kept.
        if (ReadRow(ttPointObs, pair.PtObsID1, occupation)) f.station = occupation.PointID;
        break;
    }
    case ttTerrestrialObservation: {
        tTerrestrialObservationTbl r;
        if (!ReadRow(ttTerrestrialObservation, id, r)) break;
        f = {static_cast<tQuality>(r.Quality), r.ObservationStatus, 0, 0, r.SourceReferenceID};
        tTerrestrialSetupTbl s;
        // The observation row does not name its station; the setup row it refers to does, and
        // gives the backsight as well. Without the setup both stay 0 and the remaining facts still
        // hold.
        if (ReadRow(ttTerrestrialSetup, r.TerrestrialSetupID, s)) {
            f.station = s.PointID;
            f.backsight = s.BacksightPointID;
        }
        break;
    }
    case ttLaserObservation: {
        tLaserObservationTbl r;
        if (!ReadRow(ttLaserObservation, id, r)) break;
        f = {static_cast<tQuality>(r.Quality), r.ObservationStatus, 0, 0, r.SourceReferenceID};
        tTerrestrialSetupTbl s;
        // Only the station is taken from the setup, so a laser observation is reported without a
        // backsight.
        if (ReadRow(ttTerrestrialSetup, r.InstrumentSetupID, s)) f.station = s.PointID;
        break;
    }
    case ttNECoordinate: {
        tNECoordinateTbl r;
        if (!ReadRow(ttNECoordinate, id, r)) break;
        // Coordinate records set neither quality nor station, so they keep qCheck and station 0.
        f.status = r.ObservationStatus;
        f.sourceReference = r.HorizSourceRefID;
        break;
    }
    case ttLLCoordinate: {
        tLLCoordinateTbl r;
        if (!ReadRow(ttLLCoordinate, id, r)) break;
        f.status = r.ObservationStatus;
        f.sourceReference = r.HorizSourceRefID;
        break;
    }
    case ttPositionSolution: {
        tPositionSolutionTbl r;
        if (!ReadRow(ttPositionSolution, id, r)) break;
        f.status = r.ObservationStatus;
        f.sourceReference = r.SourceReferenceID;
        break;
    }
    case ttPoint: {
        tZorPointTbl r;
        if (!ReadPoint(id, r)) break;
        f.sourceReference = r.SourceReferenceID;
        break;
    }
    default:
        break;
    }
    return f;
}

// The transformer check of IsShownAsWarning; tests may replace it.
int ProjectionAllowsCode15Warning()
{
    KodrinClient* client = Client();
    const tTolvarWorldTransformer* transformer = client ? client->Projection(-1) : nullptr;
    // With no client or no projection the answer is 0, and IsShownAsWarning then leaves the code
    // as an error.
    if (!transformer) return 0;
    return transformer->TransformationParameters().IsValid() || transformer->IsCalibrated() ? 1 : 0;
}

// Called through a pointer so that SetCode15ProjectionCheck can swap the check. It must never be
// null, because IsShownAsWarning calls it without a test.
int (*g_projectionCheck)() = &ProjectionAllowsCode15Warning;

}  // namespace report_walk

// Makes rows the source of ReadPoint for the life of this object. The former pointer is saved
// before it is replaced, so these objects may be nested, provided they are destroyed in the
// reverse order of their creation.
tReportPointRows::tReportPointRows(tZorPointRS& rows) : previous_(report_walk::PointRows())
{
    report_walk::PointRows() = &rows;
}

tReportPointRows::~tReportPointRows() { report_walk::PointRows() = previous_; }

// Replaces the projection check of IsShownAsWarning (null restores it); for tests.
void SetCode15ProjectionCheck(int (*check)())
{
    report_walk::g_projectionCheck = check ? check : &report_walk::ProjectionAllowsCode15Warning;
}

// ---- node iterators

tNodeIterator::~tNodeIterator() = default;

// Base rule by table type: any type accepts the item at once, otherwise one contribution must
// carry a record of the wanted type. The item's problems and tolerance are not looked at here.
int tNodeIterator::Includes(tReportItem& item, int tableType, int)
{
    if (tableType == kAnyTableType) return 1;
    for (const auto& c : item.contributions) {
        // GetInfo is asked only of contributions that announce a record, since the test below
        // depends on info.record.
        if (!(c->InfoKinds() & tContribution::kInfoRecord)) continue;
        tContributionInfo info;
        c->GetInfo(info);
        if (info.record != tRecordHandle() && info.record.TableType() == tableType) return 1;
    }
    return 0;
}

tDefaultNodeIterator::tDefaultNodeIterator(tRecomputeReport& report) : report_(report)
{
    First();
}

// Also true when the report has no items, because First then leaves order_ null.
int tDefaultNodeIterator::IsDone()
{
    return !order_ || place_ >= order_->size();
}

void tDefaultNodeIterator::Next(int)
{
    if (!IsDone()) ++place_;
}

tReportItem* tDefaultNodeIterator::Current()
{
    return IsDone() ? nullptr : (*order_)[place_];
}

// Goes back to the first place and chooses the order again, so a walk started after the report
// changed does not follow an old list. The report's settled order is used when it has one.
void tDefaultNodeIterator::First()
{
    place_ = 0;
    const tReportItemMap* items = report_.Items();
    if (!items) {
        order_ = nullptr;
        return;
    }
    if (const std::vector<tReportItem*>* settled = report_.Order()) {
        order_ = settled;
        return;
    }
    // The map has changed since the report was settled, or it never was: the order is made anew
    // for each walk.
    ownOrder_.clear();
    ownOrder_.reserve(items->size());
    // These are plain pointers to items the map owns, so no item may be removed from the map
    // during the walk.
    for (const auto& [id, item] : *items) ownOrder_.push_back(item.get());
    order_ = &ownOrder_;
}

// Switches the memory of answers on or off and empties it in both cases, so answers found under
// one period of keeping are not seen in the next.
void tDefaultNodeIterator::KeepAnswers(bool keep)
{
    keep_ = keep;
    kept_.clear();
}

// Gives the slot for the item the walk stands on, or null for any other item. Slots are numbered
// by place, so the order of the items must stay the same from one walk to the next while answers
// are kept.
tDefaultNodeIterator::tKept* tDefaultNodeIterator::KeptHere(const tReportItem& item)
{
    if (!keep_ || IsDone() || (*order_)[place_] != &item) return nullptr;
    // Slots are made at the first request for a place beyond the present size, for the whole order
    // at once, so that a pointer handed out is not moved by a later resize in the same walk.
    if (place_ >= kept_.size()) kept_.resize(std::max(order_->size(), place_ + 1));
    return &kept_[place_];
}

// Lends PassesTolerance the place where it stores its answer. The caller both reads and fills it,
// and a negative value means that no answer has been found yet.
signed char* tDefaultNodeIterator::KeptTolerance(const tReportItem& item)
{
    tKept* kept = KeptHere(item);
    return kept ? &kept->tolerance : nullptr;
}

// Tells whether a point would have an entry of its own, which ReportRecord uses to decide on a
// link. The point need not be the one under the walk, and one without an item gives 0.
int tDefaultNodeIterator::IncludesPoint(long point)
{
    if (!report_.Items()) return 0;
    tReportItem* item = report_.FindItem(point);
    return item ? Includes(*item, kAnyTableType, 0) : 0;
}

// Reasons other than station tolerance for showing an item. Starting and control points qualify by
// themselves; other items need a message or a calibration or field-derived residual out of
// tolerance on some contribution.
bool tDefaultNodeIterator::HasProblem(const tReportItem& item) const
{
    if (item.IsStartingPoint() || item.controlPoint) return true;
    for (const auto& c : item.contributions) {
        int code = 0;
        if (c->HasMessage(code) || item.CalibrationOutOfTolerance(*c) || item.FieldDerivedOutOfTolerance(*c)) return true;
    }
    return false;
}

// Accepts an item that has a problem and also meets the base rule for the table type. Callers that
// ration tolerance failures through Admit pass skipTolerance as 1, otherwise each failing item
// would get in here and the limit would have no effect.
int tDefaultNodeIterator::Includes(tReportItem& item, int tableType, int skipTolerance)
{
    bool problem = false;
    if (!skipTolerance && !item.PassesTolerance(item.quality, tolClasses)) {
        problem = true;
    } else if (tKept* kept = KeptHere(item)) {
        // The item under the walk: what was found for its place in an earlier pass.
        if (kept->problem < 0) kept->problem = HasProblem(item) ? 1 : 0;
        problem = kept->problem != 0;
    } else {
        problem = HasProblem(item);
    }
    return problem && tNodeIterator::Includes(item, tableType, skipTolerance);
}

// Walks the point entries of a selection. Points may have no item in the report, so the iterator
// takes ownership of extra items built for them and of one empty item that stands in when neither
// source knows the point.
tSelectionSetNodeIterator::tSelectionSetNodeIterator(const tValuePageArray<tRecordHandle>& selection,
                                                     tRecomputeReport& report,
                                                     std::unique_ptr<tReportItemMap> extraItems,
                                                     std::unique_ptr<tReportItem> emptyItem)
    : extraItems_(std::move(extraItems)), selection_(selection), report_(report), emptyItem_(std::move(emptyItem))
{
    // Stays at Count() when the selection holds no point, which makes IsDone true from the start.
    start_ = selection_.Count();
    for (std::uint32_t i = 0; i < selection_.Count(); ++i)
        if (selection_[i].TableType() == ttPoint) {
            start_ = i;
            break;
        }
    current_ = start_;
}

tSelectionSetNodeIterator::~tSelectionSetNodeIterator() = default;

// An invalid report ends the walk at once, even when points are selected.
int tSelectionSetNodeIterator::IsDone()
{
    return current_ >= selection_.Count() || !report_.IsValid();
}

// Skips entries that are not points. With the types point, line, point it goes from index 0 to 2
// and then to 3, the end. A point listed twice is visited twice.
void tSelectionSetNodeIterator::Next(int)
{
    while (current_ < selection_.Count()) {
        ++current_;
        if (current_ < selection_.Count() && selection_[current_].TableType() == ttPoint) break;
    }
}

// Looks in the report first, then among the extra items, and falls back on the empty item, so the
// passes can dereference the result without a test.
tReportItem* tSelectionSetNodeIterator::Current()
{
    if (current_ >= selection_.Count()) return emptyItem_.get();
    const long point = selection_[current_].recordID;
    if (tReportItemMap* items = report_.Items()) {
        auto it = items->find(point);
        if (it != items->end()) return it->second.get();
    }
    if (extraItems_) {
        auto it = extraItems_->find(point);
        if (it != extraItems_->end()) return it->second.get();
    }
    return emptyItem_.get();
}

void tSelectionSetNodeIterator::First()
{
    current_ = start_;
}

// Compares the table type as well as the id, since records of different tables can share a number.
int tSelectionSetNodeIterator::IncludesPoint(long point)
{
    for (std::uint32_t i = 0; i < selection_.Count(); ++i)
        if (selection_[i].recordID == point && selection_[i].TableType() == ttPoint) return 1;
    return 0;
}

// ---- the generator

tRecomputeReportGenerator::tRecomputeReportGenerator(tRecomputeReport* report, tReportProgressDetails* progress)
    : report(report), progress(progress)
{
}

tRecomputeReportGenerator::~tRecomputeReportGenerator() = default;

// The count is remembered once it is above 0, so items added to the map later do not change it.
// While it is 0 the map is asked again.
long tRecomputeReportGenerator::ItemCount()
{
    if (itemCount == 0 && report && report->Items()) itemCount = static_cast<long>(report->Items()->size());
    return itemCount;
}

void tRecomputeReportGenerator::StepProgress()
{
    if (progress) progress->Step();
}

long tRecomputeReportGenerator::Code15Count() const
{
    return report ? report->Code15Count() : 0;
}

// The caller owns the iterator and must delete it. The report must be set, as it is dereferenced
// here.
tNodeIterator* tRecomputeReportGenerator::NewDefaultIterator()
{
    return new tDefaultNodeIterator(*report);
}

// One particular error is softened to a warning: the calibrated point code, when the report counts
// exactly one of them and the projection check agrees. The check is called last, and only when the
// first two tests hold.
int tRecomputeReportGenerator::IsShownAsWarning(int code) const
{
    return code == kCalibratedPointErrorCode && Code15Count() == 1 && report_walk::g_projectionCheck() ? 1 : 0;
}

// Decides whether an item failing tolerance gets one of the 50 places, holding back places for
// control points still to come. With 10 such points expected, ordinary points are admitted while
// 10 + admitted is below 50, so 40 of them at most. An admitted control point lowers one count and
// raises the other, leaving that sum unchanged.
int tRecomputeReportGenerator::Admit(tReportItem& item, long& remainingControl, long& admitted)
{
    // Passing items use no place. The limit is tested first, which spares the tolerance check once
    // all places are gone.
    if (admitted >= report_walk::kAdmittedPoints || PassesTolerance(item)) return 0;
    // A control point is not held to the reserve. If the caller started from 0 the count goes
    // negative, and the limit above still stops at 50.
    if (item.controlPoint)
        --remainingControl;
    else if (remainingControl + admitted >= report_walk::kAdmittedPoints)
        return 0;
    ++admitted;
    return 1;
}

// Answers in one of three ways: worked out afresh when no walk is keeping answers, from the
// iterator's slot for the current place, or from the item itself. Keeping is right only while
// items and tolerance classes do not change.
int tRecomputeReportGenerator::PassesTolerance(const tReportItem& item)
{
    if (!keptWalk_) return item.PassesTolerance(item.quality, tolClasses);
    if (signed char* kept = keptIterator_->KeptTolerance(item)) {
        if (*kept < 0) *kept = item.PassesTolerance(item.quality, tolClasses) ? 1 : 0;
        return *kept;
    }
    // Used when the iterator offers no slot. The answer on the item counts only if it bears the
    // number of the present walk, so an older one is worked out again and stamped anew.
    if (item.toleranceWalk != keptWalk_) {
        item.toleranceKept = item.PassesTolerance(item.quality, tolClasses) != 0;
        item.toleranceWalk = keptWalk_;
    }
    return item.toleranceKept ? 1 : 0;
}

// Compares a contribution's distance with the one computed between the two stored points. Whatever
// cannot be judged, such as a null distance, an unreadable point or a missing tolerance, returns
// 0. The code is written only on failure, so a caller's earlier code survives a pass.
int tRecomputeReportGenerator::DistanceOutOfTolerance(const tReportItem& item, const tContribution& contribution,
                                                      int& code)
{
    if (!(contribution.InfoKinds() & tContribution::kInfoDistance)) return 0;
    tContributionInfo info;
    contribution.GetInfo(info);
    if (IsNullDouble(info.distance)) return 0;
    tZorPointTbl from, to;
    if (!report_walk::ReadPoint(item.pointId, from) || !report_walk::ReadPoint(info.distanceToPoint, to)) return 0;
    double computed = kNullDouble, azimuth = kNullDouble;
    const int ok = tCoordinateGeometry::Separation(
        static_cast<tDistanceTypes>(info.distanceKind), static_cast<tAzimuthTypes>(1),
        tNEE(from.Northing, from.Easting, from.Elevation), tNEE(to.Northing, to.Easting, to.Elevation), computed,
        azimuth, 0, from.EllipsoidHeight, to.EllipsoidHeight);
    double horizontal = kNullDouble, vertical = kNullDouble, height = kNullDouble;
    tRecomputeSettings::Settings().Tolerances.GetTolerancesSquared(
        tolClasses, tTolerances::GetCoordinateQuality(info), tTolerances::GetCoordinateQuality(from), horizontal,
        vertical, height);
    if (!ok || IsNullDouble(computed) || IsNullDouble(horizontal)) return 0;
    const double d = computed - info.distance;
    // Both sides are squared, so the sign of d does not matter. With a horizontal tolerance of
    // 0.02, stored as 0.0004, a difference of 0.03 gives 0.0009 and fails. A difference exactly at
    // the limit fails too.
    if (d * d < horizontal) return 0;
    code = kDistanceErrorCode;
    return 1;
}

// A point that cannot be read still gives a reference with its number and link flag, only without
// a name.
tReportPointRef tRecomputeReportGenerator::PointRef(long point, int linked) const
{
    tReportPointRef ref;
    ref.pointId = point;
    ref.linked = linked;
    tZorPointTbl row;
    if (report_walk::ReadPoint(point, row)) ref.pointName = tString(row.Name);
    return ref;
}

// Lets each pass ask for the errors section without knowing whether an earlier one has opened it.
// ReportAll reads the same flag to decide whether there is a section to end.
void tRecomputeReportGenerator::StartErrorsOnce()
{
    if (errorsStarted) return;
    errorsStarted = 1;
    StartErrorsSection();
}

void tRecomputeReportGenerator::OpenWarningsOnce()
{
    if (warningsOpened) return;
    warningsOpened = 1;
    OpenWarnings();
}

// Opens a section on its first request and ignores later ones. The flag also tells SurveyDataPass
// which sections need an end call. Parents are not opened from here, so callers must ask for the
// outer section first.
void tRecomputeReportGenerator::StartSection(tSection section)
{
    if (sectionStarted[section]) return;
    sectionStarted[section] = 1;
    switch (section) {
    case sSurveyData: StartSurveyDataSection(); break;
    case sObservations: StartObservationsSection(); break;
    case sCoordinates: StartCoordinatesSection(); break;
    case sVectors: StartVectorsSection(); break;
    case sConventional: StartConventionalSection(); break;
    case sRED: StartREDSection(); break;
    case sAzimuth: StartAzimuthSection(); break;
    case sLevel: StartLevelSection(); break;
    case sLaser: StartLaserSection(); break;
    case sNEE: StartNEESection(); break;
    case sLLH: StartLLHSection(); break;
    case sPS: StartPSSection(); break;
    default: break;
    }
}

// ---- ReportAll

void tRecomputeReportGenerator::ReportAll()
{
    // One iterator serves all the passes; each of them calls First before it begins.
    tDefaultNodeIterator it(*report);
    StartReport();
    // Must come before the other passes: it writes the index and yields the counts that Admit and
    // the note on too many errors rely on.
    const tSummary summary = SummaryPass(it);
    MessagesPass(it, summary);
    CalibrationPass(it, 0);
    // Errors come from both passes above, so the section can end only now. MessagesPass may
    // already have opened the warnings while errors were still open, which is why their section
    // follows the end of this one.
    if (errorsStarted) EndErrorsSection();
    if (warningsOpened) ReportWarningsSection();
    // Field-derived residuals are warnings, so this pass runs before CloseWarnings and may itself
    // be what opens them.
    CalibrationPass(it, 1);
    if (warningsOpened) CloseWarnings();
    ClosuresPass(it);
    DerivationsPass(it, 1, summary.control);
    StartingPointsPass(it);
    TraversesPass(it);
    SurveyDataPass(it, summary.control);
    EndReport();
}

// Finds out in a single walk which parts the report will have, because the index and header are
// written before any of them. It also counts the items out of tolerance and how many of those are
// control points.
tRecomputeReportGenerator::tSummary tRecomputeReportGenerator::SummaryPass(tNodeIterator& it)
{
    tSummary s;
    int errors = 0, warnings = 0, derivations = 0, closures = 0, traverses = 0, stations = 0, starting = 0;
    for (it.First(); !it.IsDone(); it.Next(0)) {
        tReportItem& item = *it.Current();
        int outOfTolerance = 0;
        for (const auto& c : item.contributions) {
            StepProgress();
            // An out-of-tolerance calibration is an error and a field-derived one a warning;
            // either also calls for the derivations.
            if (item.CalibrationOutOfTolerance(*c)) errors = derivations = 1;
            if (item.FieldDerivedOutOfTolerance(*c)) warnings = derivations = 1;
            int code = 0;
            if (c->IsError(code)) {
                if (IsShownAsWarning(code))
                    warnings = 1;
                else
                    errors = 1;
            } else if (c->IsWarning(code)) {
                warnings = 1;
            }
            if (DistanceOutOfTolerance(item, *c, code)) errors = 1;
            if (!item.IsSkipped(*c)) {
                // Skipped contributions do not count against tolerance, in agreement with
                // Misclosure.
                if (CheckTolerance(*c, item.coordinate, item.height, item.quality, tolClasses).Any())
                    errors = outOfTolerance = 1;
                // The item's answer does not change from one contribution to the next.
                if (!closures && item.HasClosure(item.quality, tolClasses)) closures = 1;
            }
        }
        if (item.IsTraverseEnd()) traverses = 1;
        if (item.stationObservationCount) stations = 1;
        if (item.IsStartingPoint()) starting = 1;
        // Counted once per item, however many of its contributions fail.
        if (outOfTolerance) {
            ++s.outOfTolerance;
            if (item.controlPoint) ++s.control;
        }
    }
    // Anything wrong, and any station observation, calls for the derivations entry, as the reader
    // then needs to see how the points came about.
    if (closures || errors || warnings || stations) derivations = 1;
    // General errors belong to no item, so the walk above cannot have met them.
    if (report && report->GeneralErrors() && !report->GeneralErrors()->empty()) errors = 1;
    ReportPreHeaderInfo();
    // The entries are not asked for in numeric order: 4 comes before 3, and the derivations flag
    // brings in both 2 and 6.
    if (errors) ReportIndexEntry(0);
    if (warnings) ReportIndexEntry(1);
    if (derivations) ReportIndexEntry(2);
    if (starting) ReportIndexEntry(4);
    if (traverses) ReportIndexEntry(3);
    if (closures) ReportIndexEntry(5);
    if (derivations) ReportIndexEntry(6);
    ReportHeaderInfo();
    return s;
}

// Finds the largest misclosure of an item in each component over the contributions that fail
// tolerance. The components are independent, so the horizontal and the vertical figure may come
// from different contributions.
tStationMisclosure tRecomputeReportGenerator::Misclosure(const tReportItem& item) const
{
    tStationMisclosure m;
    // Keeps the greater value and lets a first real value replace null. Null values never displace
    // a number.
    const auto larger = [](double& kept, double value) {
        if (!IsNullDouble(value) && (IsNullDouble(kept) || value > kept)) kept = value;
    };
    const auto difference = [](double a, double b) { return IsNullDouble(a) || IsNullDouble(b) ? kNullDouble : a - b; };
    for (const auto& c : item.contributions) {
        if (item.IsSkipped(*c)) continue;
        const tToleranceResult failed = CheckTolerance(*c, item.coordinate, item.height, item.quality, tolClasses);
        if (!failed.Any()) continue;
        tContributionInfo info;
        c->GetInfo(info);
        const double dN = difference(item.coordinate.North(), info.coordinate.North());
        const double dE = difference(item.coordinate.East(), info.coordinate.East());
        const double dZ = difference(item.coordinate.Elevation(), info.coordinate.Elevation());
        const double dH = difference(item.height, info.height);
        // Only a component that failed is measured. With dN 0.03 and dE 0.04 the horizontal
        // misclosure is 0.05; a later failing contribution with 0.02 leaves it unchanged.
        if (failed.horizontal && !IsNullDouble(dN) && !IsNullDouble(dE)) larger(m.horizontal, std::hypot(dN, dE));
        if (failed.vertical && !IsNullDouble(dZ)) larger(m.vertical, std::fabs(dZ));
        if (failed.height && !IsNullDouble(dH)) larger(m.height, std::fabs(dH));
    }
    return m;
}

// Reports station tolerance errors, then general errors, then the messages of each point. Error
// and warning calls can alternate in the last part, with both message sections open until the end,
// so the methods that receive them must keep the two apart.
void tRecomputeReportGenerator::MessagesPass(tNodeIterator& it, const tSummary& summary)
{
    int errorMessages = 0, warningMessages = 0;
    // 1. station tolerance errors
    long remaining = summary.control, admitted = 0;
    int toleranceStarted = 0;
    for (it.First(); !it.IsDone(); it.Next(0)) {
        tReportItem& item = *it.Current();
        StepProgress();
        // Admit is called first on purpose: an item with flag 1 is not reported here but still
        // uses its place, as it does in the other passes.
        if (Admit(item, remaining, admitted) && !item.HasFlags(1)) {
            StartErrorsOnce();
            if (!toleranceStarted) {
                toleranceStarted = 1;
                StartToleranceSection();
            }
            ReportStationToleranceError(PointRef(item.pointId, 1), Misclosure(item));
        }
        // All 50 places are taken, so no later item could be reported.
        if (admitted > 49) break;
    }
    if (toleranceStarted) {
        // Uses the full count from the summary, not the number shown. With 60 failing items at
        // most 50 are listed and 60 is passed on.
        if (summary.outOfTolerance > report_walk::kAdmittedPoints) ReportTooManyToleranceErrors(summary.outOfTolerance);
        EndToleranceSection();
    }
    // 2. general errors
    const std::vector<int>* general = report ? report->GeneralErrors() : nullptr;
    if (general && !general->empty()) {
        StartErrorsOnce();
        if (!errorMessages) {
            errorMessages = 1;
            ReportStartErrorMessageSection();
        }
        for (int code : *general) {
            tReportMessage message;
            if (IsShownAsWarning(code))
                ReportErrorAsWarning(code, message);
            else
                ReportError(code, message);
        }
    }
    // 3. point messages: points whose sources others were derived from first
    for (int sweep = 0; sweep < 2; ++sweep) {
        for (it.First(); !it.IsDone(); it.Next(0)) {
            tReportItem& item = *it.Current();
            StepProgress();
            // Sweep 0 takes the items with a used source and sweep 1 the others, so each item is
            // handled in exactly one of them.
            if ((item.HasUsedSource() != 0) != (sweep == 0)) continue;
            for (const auto& c : item.contributions) {
                int code = 0;
                // The distance is tested only when the contribution has no error of its own,
                // because a failure there overwrites code. An error also rules out the warning
                // test, so a contribution gives one message at most.
                const int error = c->IsError(code) || DistanceOutOfTolerance(item, *c, code);
                const int warning = !error && c->IsWarning(code);
                if (!error && !warning) continue;
                if (code == kCalibratedPointErrorCode && item.HasFlags(2)) continue;
                tContributionInfo info;
                c->GetInfo(info);
                tReportMessage message;
                message.point = PointRef(item.pointId, 1);
                message.recordText = report_walk::IdText(info.record);
                // An error shown as a warning goes the same way as a real warning and leaves the
                // errors section closed.
                if (warning || IsShownAsWarning(code)) {
                    OpenWarningsOnce();
                    if (!warningMessages) {
                        warningMessages = 1;
                        ReportStartWarningMessageSection();
                    }
                    ReportWarning(code, message);
                } else {
                    StartErrorsOnce();
                    if (!errorMessages) {
                        errorMessages = 1;
                        ReportStartErrorMessageSection();
                    }
                    ReportError(code, message);
                }
            }
        }
    }
    if (warningMessages) ReportEndWarningMessageSection();
    if (errorMessages) ReportEndErrorMessageSection();
}

// One walk for two kinds of residual: with fieldDerived 0 it reports calibration points under
// errors, with 1 field-derived points under warnings. The outer section is requested before the
// inner one, and the inner one ends here only if something was reported.
void tRecomputeReportGenerator::CalibrationPass(tNodeIterator& it, int fieldDerived)
{
    int started = 0;
    for (it.First(); !it.IsDone(); it.Next(0)) {
        tReportItem& item = *it.Current();
        StepProgress();
        for (const auto& c : item.contributions) {
            if (!(fieldDerived ? item.FieldDerivedOutOfTolerance(*c) : item.CalibrationOutOfTolerance(*c))) continue;
            if (fieldDerived)
                OpenWarningsOnce();
            else
                StartErrorsOnce();
            if (!started) {
                started = 1;
                if (fieldDerived)
                    StartFieldDerivedSection();
                else
                    StartCalibrationSection();
            }
            tContributionInfo info;
            c->GetInfo(info);
            tCalibrationResidual residual;
            residual.point = PointRef(item.pointId, 1);
            residual.idText = report_walk::IdText(tRecordHandle(ttPoint, item.pointId));
            // Residuals are the item's value minus the contribution's: 500.02 against 500.00 gives
            // 0.02. A null on either side stays null.
            residual.dNorth = report_walk::Difference(item.coordinate.North(), info.coordinate.North());
            residual.dEast = report_walk::Difference(item.coordinate.East(), info.coordinate.East());
            residual.dElevation = report_walk::Difference(item.coordinate.Elevation(), info.coordinate.Elevation());
            residual.dHeight = report_walk::Difference(item.height, info.height);
            if (fieldDerived)
                ReportFieldDerivedPoint(residual);
            else
                ReportCalibrationPoint(residual);
        }
    }
    if (started) {
        if (fieldDerived)
            EndFieldDerivedSection();
        else
            EndCalibrationSection();
    }
}

// Writes the header before the first closure. There is no end call, so a report without closures
// gets no output from this pass.
void tRecomputeReportGenerator::ClosuresPass(tNodeIterator& it)
{
    int started = 0;
    for (it.First(); !it.IsDone(); it.Next(0)) {
        tReportItem& item = *it.Current();
        StepProgress();
        if (!item.HasClosure(item.quality, tolClasses)) continue;
        if (!started) {
            started = 1;
            ReportClosureHeader();
        }
        ReportStationClosure(PointRef(item.pointId, 1));
    }
}

// Shows how each chosen point was derived. With admit set, tolerance failures enter through Admit
// and its limit; with admit 0 the iterator alone decides, and control is not used.
void tRecomputeReportGenerator::DerivationsPass(tNodeIterator& it, int admit, long control)
{
    int started = 0;
    long remaining = control, admitted = 0;
    for (it.First(); !it.IsDone(); it.Next(0)) {
        tReportItem& item = *it.Current();
        StepProgress();
        // Called for each item, even one the iterator would accept anyway, so that the count of
        // remaining control points stays right.
        const int admittedHere = admit ? Admit(item, remaining, admitted) : 0;
        // The last argument turns off the iterator's own tolerance test exactly when Admit has
        // taken over that question.
        const int included = it.Includes(item, kAnyTableType, admit ? 1 : 0);
        if (!included && !admittedHere) continue;
        tZorPointTbl row;
        // The row is read before the section starts, so a point without a stored row cannot open
        // an empty section.
        if (!report_walk::ReadPoint(item.pointId, row)) continue;
        if (!started) {
            started = 1;
            StartPointDerivation();
        }
        ReportPointResult(row);
        ReportComponents(item, row);
        ReportEndPointResult();
    }
    if (started) EndPointDerivation();
}

// Lists the records behind one point together with their use, residuals and tolerance result. The
// section opens at the first record that is reported, so a point without any gets none.
void tRecomputeReportGenerator::ReportComponents(tReportItem& item, const tZorPointTbl& row)
{
    int started = 0;
    std::set<tRecordHandle> met;
    for (const auto& c : item.contributions) {
        if (!(c->InfoKinds() & tContribution::kInfoRecord)) continue;
        tContributionInfo info;
        c->GetInfo(info);
        if (!info.isSubRecord && !info.isObservation) continue;
        // A record may appear in several contributions; the first one met speaks for it and the
        // rest are passed over.
        if (!met.insert(info.record).second) continue;
        tPointComponent p;
        p.record = info.record;
        p.idText = report_walk::IdText(info.record);
        p.usedHorizontal = info.usedHorizontal;
        p.usedElevation = info.usedElevation;
        p.usedHeight = info.usedHeight;
        p.observationFlag = c->ObservationFlag();
        p.isBacksight = info.isBacksight;
        p.tag = c->Tag();
        p.horizontalQuality = info.HorizontalQuality;
        p.verticalQuality = info.ElevationQuality;
        p.heightQuality = info.HeightQuality;
        p.isHorizontalSource = info.record == item.horizontalSource.record;
        p.isElevationSource = info.record == item.elevationSource.record;
        p.isEllipsoidSource = info.record == item.ellipsoidSource.record;
        p.noHorizontalSource = item.horizontalSource.IsPlaceholder();
        p.noElevationSource = item.elevationSource.IsPlaceholder();
        p.noEllipsoidSource = item.ellipsoidSource.IsPlaceholder();
        p.dNorth = report_walk::Difference(item.coordinate.North(), info.coordinate.North());
        p.dEast = report_walk::Difference(item.coordinate.East(), info.coordinate.East());
        p.dElevation = report_walk::Difference(item.coordinate.Elevation(), info.coordinate.Elevation());
        p.dHeight = report_walk::Difference(item.height, info.height);
        const tToleranceResult exceeded = CheckTolerance(*c, item.coordinate, item.height, item.quality, tolClasses);
        p.horizontalExceeded = exceeded.horizontal;
        p.verticalExceeded = exceeded.vertical;
        p.heightExceeded = exceeded.height;
        // GeoidDerived 2 marks the elevation as derived and 1 the height, while 3 marks both.
        p.elevationDerived = row.GeoidDerived == 2 || row.GeoidDerived == 3;
        p.heightDerived = row.GeoidDerived == 1 || row.GeoidDerived == 3;
        const report_walk::tRowFacts facts = report_walk::RowFacts(info.record);
        p.recordQuality = facts.quality;
        p.observationStatus = facts.status;
        // An optional contribution is listed only if it was used in some component or is the
        // source of one.
        const int reported = !c->IsOptional() || info.usedHorizontal || info.usedElevation || info.usedHeight ||
                             p.isHorizontalSource || p.isElevationSource || p.isEllipsoidSource;
        if (!reported) continue;
        if (!started) {
            started = 1;
            ReportStartPointComponents();
        }
        ReportPointComponent(p);
    }
    if (started) ReportEndPointComponents();
}

// Reports each starting point whose row can be read. Both tests come before the section starts, so
// it is never opened without an entry.
void tRecomputeReportGenerator::StartingPointsPass(tNodeIterator& it)
{
    int started = 0;
    for (it.First(); !it.IsDone(); it.Next(0)) {
        tReportItem& item = *it.Current();
        StepProgress();
        tZorPointTbl row;
        if (!item.IsStartingPoint() || !report_walk::ReadPoint(item.pointId, row)) continue;
        if (!started) {
            started = 1;
            StartStartingPointSection();
        }
        ReportStartingPointDetails(row);
    }
    if (started) EndStartingPoints();
}

void tRecomputeReportGenerator::TraversesPass(tNodeIterator& it)
{
    int started = 0;
    for (it.First(); !it.IsDone(); it.Next(0)) {
        tReportItem& item = *it.Current();
        StepProgress();
        if (!item.IsTraverseEnd()) continue;
        if (!started) {
            started = 1;
            ReportTraverseHeader();
        }
        // Tells whether the traverse had a leg: EndTraverse matches StartTraverseLegs and is
        // called only then, whereas the block is ended for each traverse.
        int legsStarted = 0;
        TraverseLegs(item, legsStarted);
        if (legsStarted) EndTraverse();
        EndTraverseBlock();
    }
    if (started) EndTraverseSection();
}

// Follows the previous points back from the end, then reports them in the opposite order. For end
// A, previous B and start C the chain is A, B, C, and the calls are C as start, then the legs to B
// and A.
void tRecomputeReportGenerator::TraverseLegs(tReportItem& end, int& legsStarted)
{
    // Walked iteratively from the end to the start; a chain that loops back is cut where it
    // meets itself.
    std::vector<tReportItem*> chain;
    std::set<long> seen;
    tReportItem* item = &end;
    // The insert fails when a point comes up a second time, which is what stops a loop such as A,
    // B, A after two entries.
    while (item && seen.insert(item->pointId).second) {
        chain.push_back(item);
        const long previous = item->TraversePreviousPoint();
        if (!previous) break;
        // A previous point without an item in the report gives null and ends the chain in the same
        // way.
        item = report ? report->FindItem(previous) : nullptr;
    }
    // A point that cannot be read ends the walk back: it and the points before it are left out.
    std::size_t count = chain.size();
    for (std::size_t i = 0; i < chain.size(); ++i) {
        tZorPointTbl row;
        if (!report_walk::ReadPoint(chain[i]->pointId, row)) {
            count = i;
            break;
        }
    }
    // Counts down with an unsigned index: the test is made before the decrement, so index 0 is
    // still handled and a count of 0 does nothing.
    for (std::size_t i = count; i-- > 0;) {
        tReportItem& leg = *chain[i];
        // A point without a previous one is the start and not a leg. A chain cut short by a loop
        // or an unreadable point contains no such point, so its legs come without
        // StartTraverseLeg.
        if (!leg.TraversePreviousPoint()) {
            tZorPointTbl row;
            report_walk::ReadPoint(leg.pointId, row);
            StartTraverseLeg(row);
            continue;
        }
        if (!legsStarted) {
            legsStarted = 1;
            StartTraverseLegs();
        }
        tTraverseLeg t;
        t.point = PointRef(leg.pointId, 1);
        t.sourceRecord = leg.horizontalSource.record;
        t.sourceIdText = report_walk::IdText(t.sourceRecord);
        ReportTraverseLeg(t);
    }
}

// Runs one walk for each of nine record types, closing each type's section right after its walk.
// The walks ask the same tolerance questions about the same items, so the answers are kept for the
// length of this method.
void tRecomputeReportGenerator::SurveyDataPass(tNodeIterator& it, long control)
{
    struct tKeepTolerance {
        tRecomputeReportGenerator& g;
        tNodeIterator& it;
        tKeepTolerance(tRecomputeReportGenerator& generator, tNodeIterator& walk) : g(generator), it(walk)
        {
            // Every walk that keeps answers has its own number, so an item's answer from an
            // earlier walk, or from another generator's, is never taken for this one's.
            static unsigned walks = 0;
            // Skips 0 when the counter wraps round, since keptWalk_ 0 means that no answers are
            // being kept.
            if (++walks == 0) ++walks;
            g.keptWalk_ = walks;
            g.keptIterator_ = &it;
            it.KeepAnswers(true);
        }
        // Runs however the method is left, so neither the generator nor the iterator goes on using
        // kept answers or a stale pointer afterwards.
        ~tKeepTolerance()
        {
            g.keptWalk_ = 0;
            g.keptIterator_ = nullptr;
            it.KeepAnswers(false);
        }
    } keep(*this, it);
    RecordsPass(it, ttVector, control);
    if (sectionStarted[sVectors]) EndVectorsSection();
    RecordsPass(it, ttTerrestrialObservation, control);
    if (sectionStarted[sConventional]) EndConventionalSection();
    RecordsPass(it, ttReducedObservation, control);
    if (sectionStarted[sRED]) EndREDSection();
    RecordsPass(it, ttAzimuth, control);
    if (sectionStarted[sAzimuth]) EndAzimuthSection();
    RecordsPass(it, ttLevelRun, control);
    if (sectionStarted[sLevel]) EndLevelSection();
    RecordsPass(it, ttLaserObservation, control);
    if (sectionStarted[sLaser]) EndLaserSection();
    // The six observation types share this outer section, so it ends only after the last of them.
    // The three coordinate types below are handled alike.
    if (sectionStarted[sObservations]) EndObservationsSection();
    RecordsPass(it, ttNECoordinate, control);
    if (sectionStarted[sNEE]) EndNEESection();
    RecordsPass(it, ttLLCoordinate, control);
    if (sectionStarted[sLLH]) EndLLHSection();
    RecordsPass(it, ttPositionSolution, control);
    if (sectionStarted[sPS]) EndPSSection();
    if (sectionStarted[sCoordinates]) EndCoordinatesSection();
    if (sectionStarted[sSurveyData]) EndSurveyDataSection();
}

// Reports the records of one type, each once, under the first accepted item that refers to it.
void tRecomputeReportGenerator::RecordsPass(tNodeIterator& it, tTableType type, long control)
{
    // Every pass starts its count afresh from the same figures, so the same points are admitted
    // for each record type.
    long remaining = control, admitted = 0;
    std::set<tRecordHandle> met;
    for (it.First(); !it.IsDone(); it.Next(0)) {
        tReportItem& item = *it.Current();
        StepProgress();
        // Once the places are used up the walk still goes on, because items with other problems
        // are accepted by Includes.
        const int admittedHere = Admit(item, remaining, admitted);
        const int included = it.Includes(item, type, 1);
        if (!admittedHere && !included) continue;
        for (const auto& c : item.contributions) {
            if (!(c->InfoKinds() & tContribution::kInfoRecord)) continue;
            tContributionInfo info;
            c->GetInfo(info);
            if (!info.isSubRecord && !info.isObservation) continue;
            if (!met.insert(info.record).second) continue;
            if (info.record.TableType() == type) ReportRecord(it, item, info.record);
        }
    }
}

// Collects what all record types have in common, opens the sections from the outside in, and then
// passes the record's own row to the method for its type.
void tRecomputeReportGenerator::ReportRecord(tNodeIterator& it, tReportItem& item, tRecordHandle record)
{
    StartSection(sSurveyData);
    const report_walk::tRowFacts facts = report_walk::RowFacts(record);
    tSurveyDataItem d;
    d.record = record;
    d.idText = report_walk::IdText(record);
    d.summaryText = report_walk::SummaryText(record);
    if (facts.sourceReference) d.sourceDescription = tSourceReference(facts.sourceReference).Description();
    // The station is linked only if it has an entry to link to. Station 0 means none is known and
    // gives a reference without a name or link.
    d.fromPoint = PointRef(facts.station, facts.station ? it.IncludesPoint(facts.station) : 0);
    d.toPoint = PointRef(item.pointId, 1);
    if (facts.backsight) d.backsightPoint = PointRef(facts.backsight, it.IncludesPoint(facts.backsight));
    const tTableType type = record.TableType();
    switch (type) {
    case ttVector: StartSection(sObservations); StartSection(sVectors); break;
    case ttTerrestrialObservation: StartSection(sObservations); StartSection(sConventional); break;
    case ttReducedObservation: StartSection(sObservations); StartSection(sRED); break;
    case ttAzimuth: StartSection(sObservations); StartSection(sAzimuth); break;
    case ttLevelRun: StartSection(sObservations); StartSection(sLevel); break;
    case ttLaserObservation: StartSection(sObservations); StartSection(sLaser); break;
    case ttNECoordinate: StartSection(sCoordinates); StartSection(sNEE); break;
    case ttLLCoordinate: StartSection(sCoordinates); StartSection(sLLH); break;
    case ttPositionSolution: StartSection(sCoordinates); StartSection(sPS); break;
    default: break;
    }
    const long id = record.recordID;
    // The row is read again here in full, since RowFacts kept only a few of its values. If the
    // read fails no record call is made.
    switch (type) {
    case ttVector: {
        tVectorTbl v;
        if (!report_walk::ReadRow(ttVector, id, v)) break;
        // Zeroed because the result of the read is ignored and ReadRow does not touch the row for
        // id 0; a vector without a solution is then reported with zeros.
        tSolutionTbl s{};
        report_walk::ReadRow(ttSolution, v.SolutionID, s);
        // The vector's quality row, when its quality kind says it has one.
        tVectorQualityTbl q{};
        // Needed because a zeroed q looks the same as a quality row of zeros. The flag decides
        // between passing the row and passing null.
        bool hasQuality = false;
        if (v.SolutionQuality == 2) {
            tVectorQualityTbl row{};
            tAccessTable(ttVectorQuality).ForEachWhere(1, v.VectorID, &row, [&] {
                q = row;
                hasQuality = true;
                return false;
            });
        }
        ReportVectorObservation(d, v, s, hasQuality ? &q : nullptr);
        break;
    }
    case ttTerrestrialObservation: {
        tTerrestrialObservationTbl r;
        if (report_walk::ReadRow(type, id, r)) ReportConventionalObservation(d, r);
        break;
    }
    case ttReducedObservation: {
        tReducedObservationTbl r;
        if (report_walk::ReadRow(type, id, r)) ReportREDObservation(d, r);
        break;
    }
    case ttAzimuth: {
        tAzimuthTbl r;
        if (report_walk::ReadRow(type, id, r)) ReportAzimuthObservation(d, r);
        break;
    }
    case ttLevelRun: {
        tLevelRunTbl r;
        if (report_walk::ReadRow(type, id, r)) ReportLevelObservation(d, r);
        break;
    }
    case ttLaserObservation: {
        tLaserObservationTbl r;
        if (report_walk::ReadRow(type, id, r)) ReportLaserObservation(d, r);
        break;
    }
    case ttNECoordinate: {
        tNECoordinateTbl r;
        if (report_walk::ReadRow(type, id, r)) ReportNEECoordinate(d, r);
        break;
    }
    case ttLLCoordinate: {
        tLLCoordinateTbl r;
        if (report_walk::ReadRow(type, id, r)) ReportLLHCoordinate(d, r);
        break;
    }
    case ttPositionSolution: {
        tPositionSolutionTbl r;
        if (report_walk::ReadRow(type, id, r)) ReportPositionSolution(d, r);
        break;
    }
    default:
        break;
    }
}

// ---- the short passes

void tRecomputeReportGenerator::ReportToleranceFailures()
{
    // Lists every item out of tolerance, without the limit of 50 and without opening a section.
    tDefaultNodeIterator it(*report);
    for (it.First(); !it.IsDone(); it.Next(0)) {
        tReportItem& item = *it.Current();
        StepProgress();
        if (!item.PassesTolerance(item.quality, tolClasses)) ReportPointOutOfTolerance(item.pointId);
    }
}

// Reports the messages of all contributions in one walk, with no sections and no separate sweeps.
// Distances are not checked here, unlike in MessagesPass.
void tRecomputeReportGenerator::ReportMessagePass()
{
    tDefaultNodeIterator it(*report);
    for (it.First(); !it.IsDone(); it.Next(0)) {
        tReportItem& item = *it.Current();
        StepProgress();
        for (const auto& c : item.contributions) {
            int code = 0;
            if (!c->HasMessage(code)) continue;
            tContributionInfo info;
            c->GetInfo(info);
            tReportMessage message;
            message.point = PointRef(item.pointId, 1);
            message.recordText = report_walk::IdText(info.record);
            // A variable of its own, so that IsError cannot overwrite the code that HasMessage
            // returned and that is reported below.
            int errorCode = 0;
            if (!c->IsError(errorCode) || IsShownAsWarning(code))
                ReportErrorAsWarning(code, message);
            else
                ReportError(code, message);
        }
    }
}

// Passes admit as 0, so points are not rationed: the iterator decides alone, with its tolerance
// test left on.
void tRecomputeReportGenerator::ReportSelectionDerivations(tNodeIterator& iterator)
{
    DerivationsPass(iterator, 0, 0);
}

// Reports on selected points, including those the last computation left out. For these an item is
// built from the stored records and handed to the iterator, so the same passes can serve both
// kinds.
void tRecomputeReportGenerator::ReportSelection(const tValuePageArray<tRecordHandle>& selection)
{
    auto extra = std::make_unique<tReportItemMap>();
    auto empty = std::make_unique<tReportItem>(0);
    if (report->IsValid()) {
        const tReportItemMap* items = report->Items();
        for (std::uint32_t i = 0; i < selection.Count(); ++i) {
            const tRecordHandle h = selection[i];
            if (h.TableType() != ttPoint) continue;
            if (items && items->count(h.recordID)) continue;
            // A point selected twice is built only once.
            if (extra->count(h.recordID)) continue;
            tZorPointTbl row;
            // Such a point gets no extra item. The iterator then yields the empty item, made with
            // number 0, which ReadPoint refuses, so the derivations leave it out.
            if (!report_walk::ReadPoint(h.recordID, row)) continue;
            std::unique_ptr<tReportItem> built = tRecomputeReport::BuildItemFromStoredRecords(row);
            // With nothing to build from, a bare item carrying the point's number is used, so its
            // stored row can still be shown.
            if (!built) built = std::make_unique<tReportItem>(h.recordID);
            (*extra)[h.recordID] = std::move(built);
        }
    }
    tSelectionSetNodeIterator it(selection, *report, std::move(extra), std::move(empty));
    it.First();
    // True for an invalid report and for a selection without points; both give the same notice and
    // nothing else.
    if (it.IsDone()) {
        PointDataNotAvailable();
        return;
    }
    ReportSelectionDerivations(it);
    // Control is 0 as no summary was made, so no places are held back for control points.
    SurveyDataPass(it, 0);
}

}  // namespace Recompute
