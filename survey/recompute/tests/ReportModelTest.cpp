// The recompute report model: contribution classes, tolerance tests, traverse chains, removal of
// single-record points, lookups on a cleared model, and items built from stored records.
#include "testing/RecomputeTestProject.h"

#include "engine/access/tAccessTable.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/points/tRecomputeCoordinate.h"
#include "survey/recompute/tRecomputeReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace report_model_test {

using namespace Recompute;

// A closure contribution of the given kind with its coordinate and qualities set directly.
enum Kind { kSubRecord, kObservation, kUnusedSolution, kCalibration, kFieldDerived };

// Returns a raw pointer owned by whoever receives it; the tests hand it straight to an item. The
// two calibration kinds return early because their constructor takes the coordinate and height, so
// for them q has no effect. The other kinds share the assignments after the switch.
tContribution* Make(Kind kind, tNEE c, double h, tQuality q)
{
    const tRecomputeCoordinate none;
    tReportGeneralClosure* closure = nullptr;
    switch (kind) {
    case kSubRecord: closure = new tReportSubRecord(1, tRecordHandle(ttNECoordinate, 5), none, 0); break;
    case kObservation: closure = new tReportObservation(1, tRecordHandle(ttTerrestrialObservation, 5), none, 1, 1, 1, 0, 0); break;
    // Differs from kSubRecord in the table type alone. The position solution type, together with
    // qCheck qualities, lets the contribution count as unused in the tests below.
    case kUnusedSolution: closure = new tReportSubRecord(1, tRecordHandle(ttPositionSolution, 5), none, 0); break;
    case kCalibration: return new tReportCalibRecord(c, h, 0);
    case kFieldDerived: return new tReportCalibRecord(c, h, 1);
    }
    closure->coordinate = c;
    closure->height = h;
    // One quality goes to all three components, so a table row needs a single value. A test that
    // wants them to differ changes one field afterwards.
    closure->horizontalQuality = closure->verticalQuality = closure->heightQuality = q;
    return closure;
}

// Counts destructions, to see what the model destroys.
struct Counted : tContribution {
    // Holds a reference to the caller's counter, so that variable must outlive the object. A test
    // with a local counter has to have these contributions destroyed before it returns, since the
    // fixture's report lives longer than the test body's locals.
    explicit Counted(int& n) : n(n) {}
    ~Counted() override { ++n; }
    int& n;
};

// Members are built in this order and destroyed in reverse, so the project exists for the whole
// life of the report. Each test gets a fresh pair, but what is reached through static calls, such
// as the recompute settings, is shared between tests.
class ReportModel : public ::testing::Test {
protected:
    RecomputeTestProject project;
    tRecomputeReport report;
};

// The squared tolerances of the "Recomputation" defaults, worked out by hand: survey classes
// (0 to 2) 0.03 m and 0.05 m, so 9e-4 and 2.5e-3; map (3) 5 m and 10 m, so 25 and 100; unknown
// (4) 10 m and 15 m, so 100 and 225.
TEST_F(ReportModel, TolerancesSquaredOfTheDefaults)
{
    const tTolerances& t = tRecomputeSettings::Settings().Tolerances;
    // Each row gives the qualities of two sides. The looser class of the two decides: qNormal
    // against qBackup gives 25, which is 5 m squared, although qNormal alone would give 9e-4.
    struct Row {
        tQuality a, b;
        double horizontal, vertical;
    } rows[] = {{qNone, qNormal, 9e-4, 2.5e-3}, {qControl, qControl, 9e-4, 2.5e-3}, {qNormal, qBackup, 25, 100},
                {qBackup, qCheck, 100, 225}};
    for (const Row& r : rows) {
        double h = 0, v = 0, e = 0;
        // The same quality is passed for all three components of a side, so one call checks the
        // horizontal, vertical and height results. The height result is expected to equal the
        // vertical one.
        t.GetTolerancesSquared(tolClasses, {r.a, r.a, r.a}, {r.b, r.b, r.b}, h, v, e);
        // Squares such as 0.03 times 0.03 are not exact in binary, hence a margin. It is tight:
        // near 25 neighbouring doubles lie about 3.6e-15 apart, so for the map and unknown classes
        // only the exact value passes.
        EXPECT_NEAR(h, r.horizontal, 1e-15) << r.a << "/" << r.b;
        EXPECT_NEAR(v, r.vertical, 1e-15);
        EXPECT_NEAR(e, r.vertical, 1e-15);
    }
    double h = 0, v = 0, e = 0;
    // The fixed modes are called with default qualities and give a set tolerance: one millimetre
    // squared is 1e-6, and tolZero gives exactly zero.
    t.GetTolerancesSquared(tolMillimetre, {}, {}, h, v, e);
    EXPECT_EQ(h, 1e-6);
    t.GetTolerancesSquared(tolZero, {}, {}, h, v, e);
    EXPECT_EQ(h, 0.0);
}

TEST_F(ReportModel, ToleranceTableOfContributionsAgainstTheirPoint)
{
    const tNEE point(1000, 2000, 100);
    // Offsets whose squares lie at the squared tolerance, or 5e-10 beyond it.
    const double atSurvey = std::sqrt(9e-4), pastSurvey = std::sqrt(9e-4 + 5e-10);
    // The vertical pair is 0.05 m and about 0.050000005 m, only 5 nanometres apart. Subtracting
    // from coordinates of this size rounds at about 1e-13 m, far too little to push a row across
    // the limit.
    const double atVertical = std::sqrt(2.5e-3), pastVertical = std::sqrt(2.5e-3 + 5e-10);
    // dN and dZ are the point minus the contribution, in metres. The last three numbers are the
    // expected answers for tolerance, closure and calibration. A closure needs a contribution that
    // passes and still differs from the point, so "identical" and the "past" rows both expect 0.
    struct Row {
        const char* name;
        Kind kind;
        tQuality pointQuality, quality;
        double dN, dZ;
        int disableMap;
        int passes, closure, calibration;
    } rows[] = {
        {"identical", kObservation, qNormal, qNormal, 0, 0, 0, 1, 0, 0},
        {"below 1e-10 squared", kObservation, qNormal, qNormal, 1e-6, 0, 0, 1, 0, 0},
        {"at the survey tolerance (class 0)", kSubRecord, qNone, qNone, atSurvey, 0, 0, 1, 1, 0},
        {"past the survey tolerance (class 1)", kSubRecord, qNormal, qNormal, pastSurvey, 0, 0, 0, 0, 0},
        {"at the vertical tolerance (class 2)", kObservation, qControl, qControl, 0, atVertical, 0, 1, 1, 0},
        {"past the vertical tolerance", kObservation, qControl, qControl, 0, pastVertical, 0, 0, 0, 0},
        {"within the map class (3)", kObservation, qNormal, qBackup, 4.99, 0, 0, 1, 1, 0},
        {"past the map class", kObservation, qBackup, qBackup, 5.01, 0, 0, 0, 0, 0},
        {"within the unknown class (4)", kObservation, qCheck, qNormal, 9.99, 14.9, 0, 1, 1, 0},
        {"past the unknown class", kObservation, qCheck, qCheck, 10.01, 0, 0, 0, 0, 0},
        {"map class disabled", kObservation, qBackup, qBackup, 100, 100, 1, 1, 1, 0},
        {"unused position solution of quality 4", kUnusedSolution, qNormal, qCheck, 1000, 1000, 0, 1, 0, 0},
        {"calibration record 1.1 mm off", kCalibration, qNormal, qCheck, 0.0011, 0, 0, 1, 1, 1},
        {"calibration record 1 mm off", kCalibration, qNormal, qCheck, 0.001, 0, 0, 1, 1, 0},
        {"calibration record far off", kCalibration, qNormal, qCheck, 50, 0, 0, 1, 0, 1},
        {"field-derived record far off", kFieldDerived, qNormal, qCheck, 50, 0, 0, 1, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The settings are shared, so every row sets the switch itself rather than relying on the
        // row before. The row 100 m off passes only because its map class is switched off;
        // enabled, 5 m would be the limit.
        tRecomputeSettings::Settings().Tolerances.MapEnabled = r.disableMap ? 0 : 1;
        tReportItem item(1);
        item.coordinate = point;
        item.height = 50;
        item.quality = {r.pointQuality, r.pointQuality, r.pointQuality};
        // The contribution lies at the point less the row's offsets. Its height of 50 equals the
        // item's, so height never decides a row.
        tContribution* c = Make(r.kind, tNEE(point.North() - r.dN, point.East(), point.Elevation() - r.dZ), 50,
                                r.quality);
        // The pointer is used again below for the two single-contribution tests, so it must stay
        // valid for as long as the item lives.
        item.Add(c, 0);
        EXPECT_EQ(item.PassesTolerance(item.quality, tolClasses), r.passes);
        // Asked before the item becomes a control point: the same contribution must give no
        // closure then, whatever the row expects afterwards.
        EXPECT_EQ(item.HasClosure(item.quality, tolClasses), 0) << "not a control point";
        item.controlPoint = 1;
        EXPECT_EQ(item.HasClosure(item.quality, tolClasses), r.closure);
        EXPECT_EQ(item.CalibrationOutOfTolerance(*c), r.calibration);
        // The field-derived row lies 50 m off, so its own test reports it while the calibration
        // test gives 0. Ordinary calibration records and observations must never be found here,
        // however far off they are.
        EXPECT_EQ(item.FieldDerivedOutOfTolerance(*c), r.kind == kFieldDerived ? 1 : 0);
    }
    // Puts the shared switch back for tests that run later. EXPECT failures do not leave the
    // function, so this is reached even when rows fail.
    tRecomputeSettings::Settings().Tolerances.MapEnabled = 1;

    // An item with no contributions passes any tolerance test and has no closure, even as a
    // control point.
    tReportItem empty(2);
    empty.controlPoint = 1;
    EXPECT_EQ(empty.PassesTolerance({}, tolClasses), 1);
    EXPECT_EQ(empty.HasClosure({}, tolClasses), 0);
}

TEST_F(ReportModel, AnUnusedSolutionCountsOnceItIsASourceOrSuppliedAPart)
{
    tReportItem item(1);
    item.coordinate = tNEE(0, 0, 0);
    // The downcast is valid because Make builds a tReportSubRecord for this kind. The solution
    // lies 100 m north of the item, far past every class, so the tolerance answer shows directly
    // whether it is counted.
    auto* solution = static_cast<tReportSubRecord*>(Make(kUnusedSolution, tNEE(100, 0, 0), kNullDouble, qCheck));
    item.Add(solution, 0);
    EXPECT_EQ(solution->IsOptional(), 1);
    EXPECT_EQ(item.PassesTolerance({}, tolClasses), 1);
    // Once the item's elevation comes from this record it is no longer passed over, and the same
    // 100 m now fail the test.
    item.SetElevationSourceRecord(solution->record);
    EXPECT_EQ(item.PassesTolerance({}, tolClasses), 0);
    // One component better than qCheck is enough to end the optional state; the other two keep
    // qCheck.
    solution->horizontalQuality = qBackup;
    EXPECT_EQ(solution->IsOptional(), 0);
    const tRecomputeCoordinate none;
    // A grid coordinate is not optional even when it is no item's source; the state belongs to
    // position solutions.
    EXPECT_EQ(tReportSubRecord(1, tRecordHandle(ttNECoordinate, 1), none, 0).IsOptional(), 0);
}

TEST_F(ReportModel, ContributionSlots)
{
    // Codes 0, 12, 13, 14 and 16 are warnings and the rest up to 20 are errors. Each code must be
    // exactly one of the two, so a code moved between the groups fails both checks.
    for (int code = 0; code <= 20; ++code) {
        const tReportPointError e(code);
        const bool warning = code == 0 || code == 12 || code == 13 || code == 14 || code == 16;
        // The answers come back as out parameters too. Starting at -1, outside the tested codes,
        // means a HasMessage that left m untouched would be noticed.
        int w = -1, x = -1, m = -1;
        EXPECT_EQ(e.IsWarning(w), warning ? 1 : 0) << code;
        EXPECT_EQ(e.IsError(x), warning ? 0 : 1) << code;
        EXPECT_EQ(e.HasMessage(m), 1);
        EXPECT_EQ(m, code);
    }
    const tRecomputeCoordinate none;
    tContributionInfo info;
    tReportBacksight(3, tRecordHandle(ttTerrestrialObservation, 9), none, 1, 0, 1).GetInfo(info);
    EXPECT_EQ(info.isObservation, 1);
    EXPECT_EQ(info.isBacksight, 1);
    // Packs the three use flags into one number: horizontal 1, elevation 2, height 4. The
    // backsight was built with 1, 0, 1, so the sum is 1 + 4 = 5, and no other combination of flags
    // gives it.
    EXPECT_EQ(info.usedHorizontal + info.usedElevation * 2 + info.usedHeight * 4, 5);
    EXPECT_EQ(info.distanceKind, 1);
    tReportAverage average(3, tRecordHandle(ttNECoordinate, 2), none);
    EXPECT_EQ(average.IsPlaceholder(), 1);
    // info still carries the backsight's values here. An implementation that only set its own
    // fields would leave isObservation at 1.
    average.GetInfo(info);
    EXPECT_EQ(info.isSubRecord, 1);
    EXPECT_EQ(info.isObservation, 0) << "GetInfo starts from the defaults";
    tPointSource source;
    EXPECT_EQ(source.IsPlaceholder(), 1);
    // A source counts as a placeholder until it has a record. The average above is one although it
    // was given a record, so the two classes answer by different rules.
    source.record = tRecordHandle(ttNECoordinate, 2);
    EXPECT_EQ(source.IsPlaceholder(), 0);
    tDistanceTolerance(7, 12.5, 2).GetInfo(info);
    EXPECT_EQ(info.distanceToPoint, 7);
    EXPECT_EQ(info.distance, 12.5);
    EXPECT_EQ(info.distanceKind, 2);
    EXPECT_EQ(tReportObservation(1, {}, none, 0, 0, 0, 6, 8).ObservationFlag(), 6);
    EXPECT_EQ(tReportObservation(1, {}, none, 0, 0, 0, 6, 8).Tag(), 8);
    tTraverseContribution(4).GetInfo(info);
    EXPECT_EQ(info.traversePreviousPoint, 4);
    // A traverse link names its previous point as a ttPoint record as well, so code that only
    // looks at records can see it.
    EXPECT_TRUE(info.record == tRecordHandle(ttPoint, 4));
    // The link sets no qualities, and the information's defaults read as qCheck.
    EXPECT_EQ(tTolerances::GetCoordinateQuality(info).Horizontal, qCheck);
}

// A contribution of a kind the model does not know, giving a calibration record's information.
struct ForeignCalibration : tContribution {
    // Overrides GetInfo but not InfoKinds, so the kinds come from the base class. The base call
    // comes first because it resets the structure; after the assignments it would wipe them.
    void GetInfo(tContributionInfo& info) const override
    {
        tContribution::GetInfo(info);
        info.coordinate = tNEE(1, 1, 1);
        info.height = 1;
        info.isCalibration = 1;
    }
};

// The tests of one kind of contribution pass over those whose InfoKinds lack the kind: every
// contribution must give nothing of a kind it does not answer.
TEST_F(ReportModel, InfoKindsCoverAllThatGetInfoGives)
{
    const tRecomputeCoordinate none;
    tPointSource source;
    source.record = tRecordHandle(ttNECoordinate, 2);
    // Holds one of each kind through the base pointer, which the base's virtual destructor allows.
    // A new contribution class belongs in this list, otherwise nothing here compares its InfoKinds
    // with its GetInfo.
    std::vector<std::unique_ptr<tContribution>> all;
    all.emplace_back(new tPointSource(source));
    all.emplace_back(new tTraverseContribution(4));
    all.emplace_back(new tReportGeneralClosure(1, none, 0));
    all.emplace_back(new tReportSubRecord(1, tRecordHandle(ttNECoordinate, 5), none, 0));
    all.emplace_back(new tReportAverage(1, tRecordHandle(ttNECoordinate, 6), none));
    all.emplace_back(new tReportObservation(1, tRecordHandle(ttTerrestrialObservation, 7), none, 1, 0, 0, 0, 0));
    all.emplace_back(new tReportBacksight(1, tRecordHandle(ttTerrestrialObservation, 8), none, 0, 1, 0));
    all.emplace_back(new tReportCalibRecord(tNEE(1, 2, 3), 4, 0));
    all.emplace_back(new tReportCalibRecord(tNEE(1, 2, 3), 4, 1));
    all.emplace_back(new tReportPointError(15));
    all.emplace_back(new tReportAzimuth(3, 4, 1, 0.5, qControl));
    all.emplace_back(new tDistanceTolerance(7, 12.5, 2));
    all.emplace_back(new ForeignCalibration);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const tContribution& c = *all[i];
        const unsigned kinds = c.InfoKinds();
        tContributionInfo info;
        c.GetInfo(info);
        // The check runs one way only. A missing bit demands the default value, because a test for
        // that kind would skip the contribution; a set bit with nothing behind it costs only a
        // needless look.
        if (!(kinds & tContribution::kInfoRecord)) EXPECT_TRUE(info.record == tRecordHandle()) << i;
        if (!(kinds & tContribution::kInfoCalibration)) EXPECT_EQ(info.isCalibration, 0) << i;
        if (!(kinds & tContribution::kInfoFieldDerived)) EXPECT_EQ(info.isFieldDerived, 0) << i;
        if (!(kinds & tContribution::kInfoDistance)) EXPECT_TRUE(IsNullDouble(info.distance)) << i;
    }
    // A calibration record a metre off: found by its own test only, and by it when it comes
    // from a class that does not say what it gives.
    tReportItem item(1);
    item.coordinate = tNEE(2, 2, 2);
    item.height = 2;
    // Both records lie 1 m south of the item and differ only in the last constructor argument,
    // which selects the field-derived kind. Any difference between the four answers below
    // therefore comes from the kind.
    const tReportCalibRecord calibration(tNEE(1, 2, 2), 2, 0), fieldDerived(tNEE(1, 2, 2), 2, 1);
    EXPECT_EQ(item.CalibrationOutOfTolerance(calibration), 1);
    EXPECT_EQ(item.FieldDerivedOutOfTolerance(calibration), 0);
    EXPECT_EQ(item.CalibrationOutOfTolerance(fieldDerived), 0);
    EXPECT_EQ(item.FieldDerivedOutOfTolerance(fieldDerived), 1);
    EXPECT_EQ(item.CalibrationOutOfTolerance(ForeignCalibration()), 1);
}

// A contribution larger than the report's blocks hand out.
struct Large : tContribution {
    // Every element holds the same number, so a write by a neighbouring object anywhere in the 300
    // values shows when they are compared.
    explicit Large(long v) { std::fill(std::begin(values), std::end(values), v); }
    long values[300];
};

// Items and contributions come from blocks the process keeps and are taken back into them:
// objects alive together never share memory and keep what was written into them, however
// often memory is given back and taken again, at every size.
TEST_F(ReportModel, ItemsAndContributionsKeepTheirOwnMemory)
{
    const tRecomputeCoordinate none;
    std::vector<std::unique_ptr<tReportItem>> items;
    std::vector<std::unique_ptr<tContribution>> contributions;
    // Writes n into an item and into a contribution whose class follows from n % 4, so the four
    // sizes are interleaved. For n = 6 the remainder is 2 and an observation gets 6 as its point,
    // record, flag and tag.
    auto make = [&](long n) {
        items.push_back(std::make_unique<tReportItem>(n));
        items.back()->stationObservationCount = n;
        switch (n % 4) {
        case 0: contributions.emplace_back(new tReportPointError(static_cast<int>(n))); break;
        case 1: contributions.emplace_back(new tDistanceTolerance(n, 0.5, 2)); break;
        case 2: contributions.emplace_back(new tReportObservation(n, tRecordHandle(ttTerrestrialObservation, n), none, 0, 0, 0, n, n)); break;
        default: contributions.emplace_back(new Large(n)); break;
        }
    };
    // Reads back the number make wrote. Where a class holds it more than once the copies must
    // agree, and -1, which no n equals, reports that they do not. An object of none of the four
    // classes throws at the reference cast.
    auto valueOf = [](const tContribution& c) -> long {
        if (auto* e = dynamic_cast<const tReportPointError*>(&c)) return e->code;
        if (auto* d = dynamic_cast<const tDistanceTolerance*>(&c)) return d->toPointId;
        if (auto* o = dynamic_cast<const tReportObservation*>(&c)) return o->Tag() == o->pointId ? o->pointId : -1;
        const auto& l = dynamic_cast<const Large&>(c);
        return std::all_of(std::begin(l.values), std::end(l.values), [&](long v) { return v == l.values[0]; }) ? l.values[0] : -1;
    };
    // Runs on through all rounds, so the 15000 numbers are distinct and a value left over from
    // returned memory cannot pass for a new one.
    long next = 1;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 5000; ++i) make(next++);
        // Every other one goes back before the next round takes memory again.
        for (std::size_t i = round % 2; i < items.size(); i += 2) {
            // Item and contribution at one index are released together, which keeps the pairs
            // intact. The starting index alternates, so the live counts after the rounds are 2500,
            // 3750 and 4375.
            items[i].reset();
            contributions[i].reset();
        }
        // std::remove keeps the order of what remains. Both vectors lose the same indexes, so
        // index i still names a matching pair in each.
        items.erase(std::remove(items.begin(), items.end(), nullptr), items.end());
        contributions.erase(std::remove(contributions.begin(), contributions.end(), nullptr), contributions.end());
    }
    std::vector<std::pair<const char*, const char*>> spans;
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]->stationObservationCount, items[i]->pointId);
        EXPECT_EQ(valueOf(*contributions[i]), items[i]->pointId);
        const char* item = reinterpret_cast<const char*>(items[i].get());
        spans.emplace_back(item, item + sizeof(tReportItem));
    }
    for (const auto& c : contributions) {
        const char* at = reinterpret_cast<const char*>(c.get());
        // The span needs the size of the real class, as sizeof on the base would be too small to
        // show an overlap. The last branch covers tReportPointError, the only other class make
        // creates.
        const std::size_t size = dynamic_cast<const Large*>(c.get())                ? sizeof(Large)
                                 : dynamic_cast<const tReportObservation*>(c.get()) ? sizeof(tReportObservation)
                                 : dynamic_cast<const tDistanceTolerance*>(c.get()) ? sizeof(tDistanceTolerance)
                                                                                     : sizeof(tReportPointError);
        spans.emplace_back(at, at + size);
    }
    // After sorting by start address it is enough to compare neighbours: if no span reaches into
    // the next one, none reaches into a later one.
    std::sort(spans.begin(), spans.end());
    // Spans are half open, so one may end exactly where the next begins. ASSERT stops at the first
    // overlap instead of repeating the failure over thousands of spans.
    for (std::size_t i = 1; i < spans.size(); ++i) ASSERT_LE(spans[i - 1].second, spans[i].first) << i;
}

TEST_F(ReportModel, OwnershipOfContributions)
{
    int destroyed = 0;
    // The report owns the contribution from this call on, whether it can store it or not. Adding a
    // contribution does not create the point's item.
    report.AddContribution(5, new Counted(destroyed), 0);
    EXPECT_EQ(destroyed, 1) << "a point without an item destroys it at once";
    report.AddPoint(5);
    report.AddContribution(5, new Counted(destroyed), 1);
    report.AddContribution(5, new tTraverseContribution(3), 1);
    EXPECT_EQ(destroyed, 2) << "the second traverse link replaces the first";
    EXPECT_EQ(report.FindItem(5)->TraversePreviousPoint(), 3);
    // An error, unlike an ordinary contribution, creates the item when the point has none. The
    // same code raised twice is kept twice, both in the item and in the count of code 15.
    report.AddPointError(6, 15);
    report.AddPointError(6, 15);
    EXPECT_EQ(report.Code15Count(), 2);
    EXPECT_EQ(report.FindItem(6)->contributions.size(), 2u);
    report.Clear();
    EXPECT_EQ(report.Code15Count(), 0);
    EXPECT_EQ(report.FindItem(5), nullptr);
}

TEST_F(ReportModel, SourcesMarkTheBasePoint)
{
    report.AddPoint(1);
    report.AddPoint(2);
    // The last argument is the base point. Setting a source for point 2 therefore also marks point
    // 1, whose item has to exist already; 0 in the next call means there is no base.
    report.SetHorizontalSource(2, tRecordHandle(ttNECoordinate, 4), 1);
    report.SetElevationSource(1, tRecordHandle(ttNECoordinate, 3), 0);
    report.FindItem(1)->SetElevationSourceRecord(tRecordHandle(ttNECoordinate, 3));
    report.SetElevationSource(2, tRecordHandle(ttTerrestrialObservation, 4), 1);
    const tReportItem& a = *report.FindItem(1);
    EXPECT_EQ(a.horizontalSource.usedAsBase, 1);
    EXPECT_EQ(a.elevationSource.usedAsBase, 1);
    EXPECT_EQ(a.HasUsedSource(), 1);
    EXPECT_EQ(a.IsStartingPoint(), 1) << "its elevation came from a grid coordinate and was used";
    // Point 2 has a source of its own but nothing was computed from it, so it is not a used
    // source.
    EXPECT_EQ(report.FindItem(2)->HasUsedSource(), 0);
    EXPECT_TRUE(report.FindItem(2)->horizontalSource.record == tRecordHandle(ttNECoordinate, 4));
}

TEST_F(ReportModel, FinishFollowsTraverseChainsAndDropsSingleRecordPoints)
{
    const tRecomputeCoordinate none;
    for (long p : {1, 2, 3}) {
        report.AddPoint(p);
        report.CountStationObservation(p);
    }
    // The link is stored on the later point and names the earlier one. The two calls make the
    // chain 1, 2, 3; the successor marks on 1 and 2 are only expected after Finish.
    report.AddContribution(2, new tTraverseContribution(1), 1);
    report.AddContribution(3, new tTraverseContribution(2), 1);
    // 10: one coordinate record only; 11: the same with an observation made from it; 12: a second
    // contribution; 13: one observation only.
    for (long p : {10, 11, 12, 13}) report.AddPoint(p);
    // Points 10 to 12 start with the same single coordinate record. The next two statements give
    // 11 an observation made from it and 12 a second contribution, either of which must keep a
    // point in the model.
    for (long p : {10, 11, 12}) report.AddContribution(p, new tReportSubRecord(p, tRecordHandle(ttNECoordinate, p), none, 0), 0);
    report.CountStationObservation(11);
    report.AddPointError(12, 12);
    report.AddContribution(13, new tReportObservation(13, tRecordHandle(ttTerrestrialObservation, 1), none, 1, 1, 1, 0, 0), 0);
    report.Finish();

    // The references are taken after Finish because it destroys the items it drops. Only point 2
    // has both a predecessor and a successor, so only it is inner.
    const tReportItem &a = *report.FindItem(1), &b = *report.FindItem(2), &c = *report.FindItem(3);
    EXPECT_EQ(a.traverseSuccessor, 1);
    EXPECT_EQ(b.traverseSuccessor, 1);
    EXPECT_EQ(c.traverseSuccessor, 0);
    EXPECT_EQ(a.traverseInner, 0);
    EXPECT_EQ(b.traverseInner, 1);
    EXPECT_EQ(c.traverseInner, 0);
    EXPECT_EQ(a.IsTraverseEnd() + b.IsTraverseEnd() * 2 + c.IsTraverseEnd() * 4, 4) << "C is the only end";
    EXPECT_EQ(report.FindItem(10), nullptr);
    EXPECT_NE(report.FindItem(11), nullptr);
    EXPECT_NE(report.FindItem(12), nullptr);
    EXPECT_NE(report.FindItem(13), nullptr);
    EXPECT_EQ(report.IsValid(), 1);
}

TEST_F(ReportModel, LookupsFollowEveryChangeOfTheItems)
{
    const tRecomputeCoordinate none;
    report.AddPoint(5);
    report.AddPoint(6);
    tReportItem* five = report.FindItem(5);
    ASSERT_NE(five, nullptr);
    // Asks for the same point twice, then for another, so an answer remembered from the last
    // lookup must not be given for a different id.
    EXPECT_EQ(report.FindItem(5), five);
    EXPECT_EQ(report.FindItem(6)->pointId, 6);
    report.AddPoint(5);
    EXPECT_EQ(report.FindItem(5), five) << "adding a point again keeps its item";

    // An item put into the map from outside is found; one dropped by Finish is not.
    (*report.Items())[9] = std::make_unique<tReportItem>(9);
    ASSERT_NE(report.FindItem(9), nullptr);
    EXPECT_EQ(report.FindItem(9), report.Items()->at(9).get());
    // With a single coordinate record point 6 becomes one that Finish drops, and it has already
    // been looked up. Point 5 has no contributions at all and must stay, at the same address.
    report.AddContribution(6, new tReportSubRecord(6, tRecordHandle(ttNECoordinate, 6), none, 0), 0);
    report.Finish();
    EXPECT_EQ(report.FindItem(6), nullptr);
    EXPECT_EQ(report.FindItem(5), five);

    // After clearing, the same point is a new item.
    report.Clear();
    // From here on five points to a destroyed item and must not be used. The new item is compared
    // with the map's entry instead.
    EXPECT_EQ(report.FindItem(5), nullptr);
    EXPECT_EQ(report.FindItem(9), nullptr);
    report.AddPoint(5);
    ASSERT_NE(report.FindItem(5), nullptr);
    EXPECT_EQ(report.FindItem(5), report.Items()->at(5).get());
}

TEST_F(ReportModel, LookupsOnAClearedModelLeaveItIncomplete)
{
    report.AddPoint(1);
    // Two azimuths from point 1 to point 7 with different kinds, values and qualities, so the
    // answer shows which one was taken.
    report.AddContribution(1, new tReportAzimuth(1, 7, 2, 0.5, qNormal), 0);
    report.AddContribution(1, new tReportAzimuth(1, 7, 3, 0.9, qControl), 0);
    report.Finish();
    int kind = -1;
    double azimuth = 0;
    tQuality quality = qNone;
    report.GetAzimuth(1, 7, kind, azimuth, quality);
    EXPECT_EQ(kind, 2) << "the first matching azimuth";
    EXPECT_EQ(azimuth, 0.5);
    EXPECT_EQ(quality, qNormal);
    // No azimuth leads to point 8. All three results must be overwritten, otherwise the caller
    // would keep the values of the previous lookup.
    report.GetAzimuth(1, 8, kind, azimuth, quality);
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(azimuth, kNullDouble);
    EXPECT_EQ(quality, qCheck);

    report.Clear();
    // Looking up in a cleared model builds empty containers but must not make the model count as
    // finished.
    report.GetAzimuth(1, 7, kind, azimuth, quality);
    EXPECT_EQ(report.FindItem(1), nullptr);
    EXPECT_EQ(report.IsValid(), 0) << "a set-up panel's lookup is no completed recompute";
    ASSERT_NE(report.Items(), nullptr) << "the lookups make the containers";

    // The loading pass prepares right after clearing; an error raised before any item is kept.
    report.Clear();
    // Raised before Prepare, so Prepare must leave existing general errors alone. The list then
    // holds 6 and 7 in the order they were raised.
    report.AddGeneralError(6);
    report.Prepare();
    report.AddGeneralError(7);
    ASSERT_NE(report.GeneralErrors(), nullptr);
    EXPECT_EQ(*report.GeneralErrors(), (std::vector<int>{6, 7}));
    EXPECT_EQ(report.IsValid(), 0);
}

TEST_F(ReportModel, SystemEventOneEmptiesThePreparedModel)
{
    report.Prepare();
    report.AddPoint(3);
    report.Finish();
    // Event 2 goes through the same publisher and must leave the finished model valid; only event
    // 1 clears it.
    tSystemEvent other{2, nullptr};
    KodrinClient::InternalClient()->PublishSystemEvent(&other);
    EXPECT_EQ(report.IsValid(), 1);
    tSystemEvent clear{1, nullptr};
    KodrinClient::InternalClient()->PublishSystemEvent(&clear);
    EXPECT_EQ(report.IsValid(), 0);
    // The event releases the containers rather than just emptying them, and by then the report has
    // also left the publisher.
    EXPECT_EQ(report.Items(), nullptr);
    EXPECT_EQ(KodrinClient::InternalClient()->SystemEventPublisher().IsASubscriber(&report, &tRecomputeReport::OnSystemEvent), 0);
}

struct Progress : tReportProgressDetails {};

TEST_F(ReportModel, ReportProgressCountsTwicePerUnit)
{
    // No progress object is set yet, so these five units must be dropped. The total is 2 * (5 + 1)
    // = 12; counting them as well would give 22.
    CountReportProgress(5);
    Progress progress;
    SetCurrentReportProgress(&progress);
    CountReportProgress(5);
    CountReportProgress(1);
    // The current progress is a pointer kept outside the test, so it has to be cleared before the
    // local object goes out of scope.
    SetCurrentReportProgress(nullptr);
    EXPECT_EQ(progress.count, 12);
}

// ---- items built from stored records

class StoredRecords : public ReportModel {
protected:
    // Appends a setup at the point and returns its record id. The row starts zeroed, and zero is a
    // real value for these doubles, so those without a measurement are set to kNullDouble.
    long Setup(long point)
    {
        tTerrestrialSetupTbl s{};
        s.PointID = static_cast<std::int32_t>(point);
        s.StartTime = s.StopTime = s.InstrumentHeight = s.SetupDistance1 = s.SetupDistance2 = kNullDouble;
        s.BacksightBearing = s.SetupAngle = s.SetupValue = kNullDouble;
        return tAccessTable(ttTerrestrialSetup).Append(&s);
    }
    long Terrestrial(long setup, int status, bool complete)
    {
        tTerrestrialObservationTbl o{};
        o.TerrestrialSetupID = static_cast<std::int32_t>(setup);
        o.Time = o.HorizontalAngleStdError = o.VerticalAngleStdError = o.DistanceStdError = kNullDouble;
        o.ObservationValue1 = o.ObservationValue2 = o.ObservationValue3 = o.ObservationDistance = kNullDouble;
        o.HorizontalAngle = 1;
        o.VerticalAngle = 1.5;
        // Without the distance the record lacks one of its three values and the search must pass
        // over it; the two angles are present either way.
        o.Distance = complete ? 10 : kNullDouble;
        o.Quality = 3;
        o.ObservationStatus = status;
        return tAccessTable(ttTerrestrialObservation).Append(&o);
    }
    long Occupation(long point)
    {
        tPointObsTbl o{};
        o.PointID = static_cast<std::int32_t>(point);
        o.Time = kNullDouble;
        return tAccessTable(ttPointObs).Append(&o);
    }
    // Pair and vector refer to each other, so neither can be complete when first stored. The pair
    // is appended, the vector takes its id, and the pair is then updated with the vector's id. The
    // vector's id is returned, as that is what the search should find.
    long Vector(long from, long to)
    {
        tPointObsPairTbl p{};
        p.PtObsID1 = static_cast<std::int32_t>(from);
        p.PtObsID2 = static_cast<std::int32_t>(to);
        const long pair = tAccessTable(ttPointObsPair).Append(&p);
        tVectorTbl v{};
        v.PointObsPairID = static_cast<std::int32_t>(pair);
        v.StartTime = v.StopTime = v.DeltaX = v.DeltaY = v.DeltaZ = kNullDouble;
        v.DeltaNorth = v.DeltaEast = v.DeltaUp = v.HorizontalPrecision = v.VerticalPrecision = kNullDouble;
        const long vector = tAccessTable(ttVector).Append(&v);
        p.PointObsPairID = static_cast<std::int32_t>(pair);
        p.VectorID = static_cast<std::int32_t>(vector);
        tAccessTable(ttPointObsPair).Update(&p);
        return vector;
    }
    long Reduced(long point)
    {
        tReducedObservationTbl r{};
        r.FromPointID = static_cast<std::int32_t>(point);
        r.Azimuth = r.ReducedDistance1 = kNullDouble;
        // Only the second distance is filled in; that alone must be enough for the record to be
        // found.
        r.ReducedDistance2 = 5;
        r.Quality = 1;
        return tAccessTable(ttReducedObservation).Append(&r);
    }
    long Level(long point)
    {
        tLevelRunTbl r{};
        r.FromPointID = static_cast<std::int32_t>(point);
        r.DeltaElevation = 0.5;
        r.DeltaHeightStdError = r.Distance = r.BacksightDistance = r.ForesightDistance = kNullDouble;
        return tAccessTable(ttLevelRun).Append(&r);
    }
    long Laser(long setup)
    {
        tLaserObservationTbl r{};
        r.InstrumentSetupID = static_cast<std::int32_t>(setup);
        r.Azimuth = r.LaserAngle1 = r.LaserAngle2 = r.Time = kNullDouble;
        r.SlopeDistance = 12;
        r.Quality = 1;
        return tAccessTable(ttLaserObservation).Append(&r);
    }
    tZorPointTbl Row(long point)
    {
        tZorPointTbl row{};
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value. If the read fails, the caller gets a zeroed row.
        EXPECT_TRUE(tAccessTable(ttPoint).Read(point, &row));
        return row;
    }
    // The record of the built item's only contribution.
    tRecordHandle Built(long point)
    {
        std::unique_ptr<tReportItem> item = tRecomputeReport::BuildItemFromStoredRecords(Row(point));
        // When nothing was built the empty handle makes the caller's comparison of type and id
        // fail, instead of a null item being read.
        if (!item) return {};
        EXPECT_EQ(item->contributions.size(), 1u);
        tContributionInfo info;
        item->contributions.front()->GetInfo(info);
        EXPECT_TRUE(item->horizontalSource.record == info.record);
        EXPECT_EQ(item->controlPoint, 0);
        return info.record;
    }
};

TEST_F(StoredRecords, EachSearchKindAndTheEarlierSearchWins)
{
    const long none = project.AddPoint("NONE");
    // A point without any stored record gives no item at all, not an empty one.
    EXPECT_EQ(tRecomputeReport::BuildItemFromStoredRecords(Row(none)), nullptr);

    const long t = project.AddPoint("T");
    const long tSetup = Setup(t);
    Terrestrial(tSetup, 0, false);   // a value missing
    Terrestrial(tSetup, 1, true);    // deleted
    const long tObs = Terrestrial(tSetup, 0, true);

    const long g = project.AddPoint("G"), other = project.AddPoint("OTHER");
    // The order in which the two occupations are appended is left open by the language. That does
    // no harm here, because each id is passed on directly.
    const long gVector = Vector(Occupation(g), Occupation(other));

    const long r = project.AddPoint("R");
    const long rObs = Reduced(r);
    const long l = project.AddPoint("L");
    const long lRun = Level(l);
    const long z = project.AddPoint("Z");
    const long zObs = Laser(Setup(z));
    const long n = project.AddPoint("N");
    const long nGrid = project.Add(RecomputeTestProject::Grid(n, 10, 20, 30, 3));
    const long ll = project.AddPoint("LL");
    const long llRow = project.Add(RecomputeTestProject::Geodetic(ll, 0.8, 0.15, 40, 1));
    const long ps = project.AddPoint("PS");
    const long psRow = project.AddSolution(ps, 0.8, 0.15, 40, 2, -1, 1.5);
    // Both a grid coordinate and a reduced observation: the reduced observation's search comes
    // first.
    const long both = project.AddPoint("BOTH");
    project.Add(RecomputeTestProject::Grid(both, 1, 2, 3, 1));
    const long bothObs = Reduced(both);

    // The bracketed table names contain spaces, which the SQL below needs quoted. Record ids may
    // repeat from table to table, so the type is compared along with the id.
    struct Case {
        long point;
        tTableType type;
        long id;
        std::string table, column;
    } cases[] = {{t, ttTerrestrialObservation, tObs, "[Terrestrial Observation]", "TerrestrialObservationID"},
                {g, ttVector, gVector, "Vector", "VectorID"},
                {r, ttReducedObservation, rObs, "[Reduced Observation]", "ReducedObservationID"},
                {l, ttLevelRun, lRun, "[Level Run]", "LevelRunID"},
                {z, ttLaserObservation, zObs, "[Laser Observation]", "LaserObservationID"},
                {n, ttNECoordinate, nGrid, "NECoordinate", "NECoordinateID"},
                {ll, ttLLCoordinate, llRow, "LLCoordinate", "LLCoordinateID"},
                {ps, ttPositionSolution, psRow, "[Position Solution]", "PositionSolutionID"},
                {both, ttReducedObservation, bothObs, "[Reduced Observation]", "ReducedObservationID"}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.table);
        const tRecordHandle record = Built(row.point);
        EXPECT_EQ(record.TableType(), row.type);
        EXPECT_EQ(record.recordID, row.id);
        // The row as the database holds it.
        EXPECT_EQ(project.Sql("SELECT COUNT(*) FROM " + row.table + " WHERE " + row.column + " = " +
                              std::to_string(row.id)),
                  "1");
    }
    // Shows that the incomplete and the deleted observation really are stored before the expected
    // one. The search therefore skipped them for their content and not because they were absent.
    EXPECT_EQ(project.Sql("SELECT ObservationStatus FROM [Terrestrial Observation] WHERE TerrestrialObservationID < " +
                          std::to_string(tObs) + " ORDER BY 1"),
              "0\n1");

    // The qualities of the found record on a point with a coordinate: a vector is quality 2, a grid
    // coordinate its own.
    tZorPointTbl located = Row(g);
    // Changes only the copy in memory; the stored point keeps its values. The builder works from
    // the row it is given, so the item takes 5000 as its north.
    located.Northing = 5000;
    located.Easting = 6000;
    located.Elevation = 70;
    std::unique_ptr<tReportItem> item = tRecomputeReport::BuildItemFromStoredRecords(located);
    tContributionInfo info;
    item->contributions.front()->GetInfo(info);
    EXPECT_EQ(info.HorizontalQuality, qControl);
    EXPECT_EQ(item->coordinate.North(), 5000);
    located.PointID = static_cast<std::int32_t>(n);
    item = tRecomputeReport::BuildItemFromStoredRecords(located);
    item->contributions.front()->GetInfo(info);
    EXPECT_EQ(info.ElevationQuality, qBackup);
    // The grid coordinate has quality 3, yet the item's own quality stays that of the point row. A
    // found record does not raise it.
    EXPECT_EQ(item->quality.Horizontal, qCheck) << "the point row's own quality";
}

}  // namespace report_model_test
