// The report walk against golden call lists: a generator that writes one line per call with the
// fields of its record.
#include "testing/RecomputeTestProject.h"

#include "engine/access/tAccessTable.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/tZorPointRS.h"
#include "engine/points/tRecomputeCoordinate.h"
#include "platform/mfc/TempHeap.h"
#include "survey/recompute/tRecomputeReportGenerator.h"
#include "survey/shell/tSurveySubSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace report_walk_test {

using namespace Recompute;
using Lines = std::vector<std::string>;

// The # operator turns the call's name into the recorded text, so a golden line is exactly the
// name of the overridden method.
#define WALK_LINE0(op) \
    void op() override { lines.push_back(#op); }
// The typed row is not recorded, so these lines depend only on the tSurveyDataItem the walk filled
// in.
#define WALK_DATA(op, Row) \
    void op(const tSurveyDataItem& d, const Row&) override { Data(#op, d); }

class Recorder : public tRecomputeReportGenerator {
public:
    // Runs without a progress object; the null must be accepted by every walk the tests start.
    explicit Recorder(tRecomputeReport& report) : tRecomputeReportGenerator(&report, nullptr) {}
    Lines lines;

    WALK_LINE0(StartReport)
    WALK_LINE0(EndReport)
    WALK_LINE0(ReportPreHeaderInfo)
    WALK_LINE0(ReportHeaderInfo)
    void ReportIndexEntry(int section) override { lines.push_back("ReportIndexEntry " + std::to_string(section)); }
    WALK_LINE0(StartErrorsSection)
    WALK_LINE0(EndErrorsSection)
    WALK_LINE0(OpenWarnings)
    WALK_LINE0(CloseWarnings)
    WALK_LINE0(StartToleranceSection)
    WALK_LINE0(EndToleranceSection)
    void ReportStationToleranceError(const tReportPointRef& p, const tStationMisclosure&) override { Point("ReportStationToleranceError", p); }
    void ReportTooManyToleranceErrors(long n) override
    {
        lines.push_back("ReportTooManyToleranceErrors " + std::to_string(n));
    }
    void ReportPointOutOfTolerance(long p) override { lines.push_back("ReportPointOutOfTolerance " + std::to_string(p)); }
    WALK_LINE0(ReportStartErrorMessageSection)
    WALK_LINE0(ReportEndErrorMessageSection)
    WALK_LINE0(ReportStartWarningMessageSection)
    WALK_LINE0(ReportEndWarningMessageSection)
    void ReportError(int code, const tReportMessage& m) override { Message("ReportError", code, m); }
    void ReportErrorAsWarning(int code, const tReportMessage& m) override { Message("ReportErrorAsWarning", code, m); }
    void ReportWarning(int code, const tReportMessage& m) override { Message("ReportWarning", code, m); }
    WALK_LINE0(ReportWarningsSection)
    WALK_LINE0(ReportClosureHeader)
    void ReportStationClosure(const tReportPointRef& p) override { Point("ReportStationClosure", p); }
    WALK_LINE0(StartCalibrationSection)
    WALK_LINE0(EndCalibrationSection)
    void ReportCalibrationPoint(const tCalibrationResidual& r) override { Residual("ReportCalibrationPoint", r); }
    WALK_LINE0(StartFieldDerivedSection)
    WALK_LINE0(EndFieldDerivedSection)
    void ReportFieldDerivedPoint(const tCalibrationResidual& r) override { Residual("ReportFieldDerivedPoint", r); }
    WALK_LINE0(StartPointDerivation)
    WALK_LINE0(EndPointDerivation)
    void ReportPointResult(const tZorPointTbl& row) override { lines.push_back(std::string("ReportPointResult ") + row.Name); }
    WALK_LINE0(ReportEndPointResult)
    WALK_LINE0(ReportStartPointComponents)
    WALK_LINE0(ReportEndPointComponents)
    void ReportPointComponent(const tPointComponent& c) override
    {
        // The three src digits are the horizontal, elevation and ellipsoid source flags in that
        // order: 111 is a record that supplied everything, 000 one that supplied nothing.
        lines.push_back("ReportPointComponent " + std::to_string(c.record.TableType()) + ":" +
                        std::to_string(c.record.recordID) + " src=" + std::to_string(c.isHorizontalSource) +
                        std::to_string(c.isElevationSource) + std::to_string(c.isEllipsoidSource) +
                        " exceeded=" + std::to_string(c.horizontalExceeded) + " quality=" +
                        std::to_string(c.recordQuality));
    }
    WALK_LINE0(StartStartingPointSection)
    void ReportStartingPointDetails(const tZorPointTbl& row) override
    {
        lines.push_back(std::string("ReportStartingPointDetails ") + row.Name);
    }
    WALK_LINE0(EndStartingPoints)
    WALK_LINE0(ReportTraverseHeader)
    WALK_LINE0(EndTraverseSection)
    void StartTraverseLeg(const tZorPointTbl& row) override { lines.push_back(std::string("StartTraverseLeg ") + row.Name); }
    void ReportTraverseLeg(const tTraverseLeg& leg) override
    {
        Point("ReportTraverseLeg", leg.point);
        // Appends to the line Point has just pushed, so it must come second; before the call,
        // back() would be the previous record's line.
        lines.back() += " " + std::to_string(leg.sourceRecord.recordID);
    }
    WALK_LINE0(EndTraverseBlock)
    WALK_LINE0(StartTraverseLegs)
    WALK_LINE0(EndTraverse)
    WALK_LINE0(StartSurveyDataSection)
    WALK_LINE0(EndSurveyDataSection)
    WALK_LINE0(StartObservationsSection)
    WALK_LINE0(EndObservationsSection)
    WALK_LINE0(StartCoordinatesSection)
    WALK_LINE0(EndCoordinatesSection)
    WALK_LINE0(StartVectorsSection)
    WALK_LINE0(EndVectorsSection)
    WALK_DATA(ReportPositionSolution, tPositionSolutionTbl)
    WALK_DATA(ReportLLHCoordinate, tLLCoordinateTbl)
    WALK_DATA(ReportNEECoordinate, tNECoordinateTbl)
    WALK_DATA(ReportLaserObservation, tLaserObservationTbl)
    WALK_DATA(ReportLevelObservation, tLevelRunTbl)
    WALK_DATA(ReportAzimuthObservation, tAzimuthTbl)
    WALK_DATA(ReportREDObservation, tReducedObservationTbl)
    WALK_DATA(ReportConventionalObservation, tTerrestrialObservationTbl)
    void ReportVectorObservation(const tSurveyDataItem& d, const tVectorTbl&, const tSolutionTbl&,
                                 const tVectorQualityTbl*) override
    {
        Data("ReportVectorObservation", d);
    }
    WALK_LINE0(StartConventionalSection)
    WALK_LINE0(EndConventionalSection)
    WALK_LINE0(StartREDSection)
    WALK_LINE0(EndREDSection)
    WALK_LINE0(StartAzimuthSection)
    WALK_LINE0(EndAzimuthSection)
    WALK_LINE0(StartLevelSection)
    WALK_LINE0(EndLevelSection)
    WALK_LINE0(StartLaserSection)
    WALK_LINE0(EndLaserSection)
    WALK_LINE0(StartNEESection)
    WALK_LINE0(EndNEESection)
    WALK_LINE0(StartLLHSection)
    WALK_LINE0(EndLLHSection)
    WALK_LINE0(StartPSSection)
    WALK_LINE0(EndPSSection)
    WALK_LINE0(PointDataNotAvailable)

    // The lines from the first that starts with `from` to the first after it that starts with `to`.
    Lines Between(const std::string& from, const std::string& to) const
    {
        Lines out;
        bool in = false;
        for (const std::string& l : lines) {
            // rfind with position 0 tests for a prefix only. Short patterns match longer names
            // too: StartTraverseLeg would also match StartTraverseLegs.
            if (!in && l.rfind(from, 0) == 0) in = true;
            if (in) out.push_back(l);
            // The size test stops the first line from ending the range when it matches `to` as
            // well. If `to` never follows, everything up to the end is returned; if `from` is
            // absent, the result is empty.
            if (in && l.rfind(to, 0) == 0 && out.size() > 1) break;
        }
        return out;
    }
    // Compares whole lines, unlike Between, so an expected line needs its complete text, including
    // the bar that ends a message without record text.
    bool Has(const std::string& line) const
    {
        for (const std::string& l : lines)
            if (l == line) return true;
        return false;
    }

private:
    void Point(const char* op, const tReportPointRef& p)
    {
        // The suffix appears only for a point that is not linked, so a golden line without it also
        // states that the link is there.
        lines.push_back(std::string(op) + " " + p.pointName.GetString() + (p.linked ? "" : " unlinked"));
    }
    void Message(const char* op, int code, const tReportMessage& m)
    {
        // The bar separates point name and record text and is written even when both are empty; a
        // general error 6 with no point reads "ReportError 6 |".
        lines.push_back(std::string(op) + " " + std::to_string(code) + " " + m.point.pointName.GetString() + "|" +
                        m.recordText.GetString());
    }
    void Residual(const char* op, const tCalibrationResidual& r)
    {
        // std::to_string writes six decimals, so 2 mm south shows as -0.002000 and differences
        // below half a micrometre vanish.
        lines.push_back(std::string(op) + " " + r.point.pointName.GetString() + " dN=" + std::to_string(r.dNorth));
    }
    void Data(const char* op, const tSurveyDataItem& d)
    {
        lines.push_back(std::string(op) + " " + std::to_string(d.record.recordID) + " to=" +
                        d.toPoint.pointName.GetString() + " from=" + d.fromPoint.pointName.GetString() +
                        (d.fromPoint.linked ? "" : " unlinked"));
    }
};

#undef WALK_LINE0
#undef WALK_DATA

// Passed as a plain function pointer to the check for error 15. Answering 1 lets a lone error 15
// be shown as a warning; Plain answers 0 and leaves it an error.
int Calibrated()
{
    return 1;
}
int Plain()
{
    return 0;
}

class ReportWalk : public ::testing::Test {
protected:
    ReportWalk() { SetCode15ProjectionCheck(&Plain); }
    // The check is set through a free function and would stay in force after the fixture, so it is
    // removed here. The constructor starts every test with Plain.
    ~ReportWalk() override { SetCode15ProjectionCheck(nullptr); }

    // A point of the project and its item: at the origin, survey class, with one observation
    // `offset` metres north of it.
    long Point(const std::string& name, double offset = 0, int control = 0)
    {
        const long id = project.AddPoint(name.c_str());
        report.AddPoint(id);
        tReportItem& item = *report.FindItem(id);
        item.coordinate = tNEE(0, 0, 0);
        item.quality = {qNormal, qNormal, qNormal};
        item.controlPoint = control;
        // The record id 1000 + id names no stored row, which is enough for tests that need only
        // the contribution. With an offset of 0 there is no observation at all, so a test wanting
        // one exactly on the point calls Observe itself.
        if (offset != 0) Observe(id, tRecordHandle(ttReducedObservation, 1000 + id), offset);
        return id;
    }
    // Coordinate and qualities are filled in before the report takes ownership of the object. The
    // record may name a stored row or none; the walk then reads it or passes over it.
    void Observe(long point, tRecordHandle record, double offset)
    {
        const tRecomputeCoordinate none;
        auto* o = new tReportObservation(point, record, none, 1, 0, 0, 0, 0);
        o->coordinate = tNEE(offset, 0, 0);
        o->horizontalQuality = o->verticalQuality = o->heightQuality = qNormal;
        report.AddContribution(point, o, 0);
    }
    Lines Walk()
    {
        // A new Recorder for every walk, so the lines of two walks never mix and their lists can
        // be compared directly.
        Recorder r(report);
        r.ReportAll();
        return r.lines;
    }

    RecomputeTestProject project;
    tRecomputeReport report;
};

TEST_F(ReportWalk, EmptyReportIsFourCalls)
{
    const Lines four = {"StartReport", "ReportPreHeaderInfo", "ReportHeaderInfo", "EndReport"};
    EXPECT_EQ(Walk(), four) << "never prepared";
    // Prepared and finished without any point, the model is valid but empty, and gives the same
    // four calls as one that was never prepared.
    report.Prepare();
    report.Finish();
    EXPECT_EQ(Walk(), four);
    // A consumer that overrides nothing runs every walk.
    tRecomputeReportGenerator silent(&report, nullptr);
    // Nothing is compared here. The test holds if every walk, and a selection report with an empty
    // selection, runs through on the default callbacks.
    silent.ReportAll();
    silent.ReportMessagePass();
    silent.ReportToleranceFailures();
    tSelectionSet none;
    silent.ReportSelection(none);
}

TEST_F(ReportWalk, FiftyPointsOutOfToleranceKeepEveryControlPoint)
{
    // 48 plain points first, then 12 control points: the control points keep their places.
    std::vector<long> ids;
    // Each observation is 1 m off against a survey tolerance of 0.03 m, so all 60 points fail. The
    // comparison i >= 48 supplies the control flag as 0 or 1.
    for (int i = 0; i < 60; ++i) ids.push_back(Point("P" + std::to_string(i), 1.0, i >= 48));
    report.Finish();
    Recorder r(report);
    r.ReportAll();
    Lines expected = {"StartToleranceSection"};
    // The list holds 50 places. The 12 control points keep theirs, which leaves 50 - 12 = 38 for
    // plain points, P0 to P37; the closing line states the full 60, not the 10 left out.
    for (int i = 0; i < 38; ++i) expected.push_back("ReportStationToleranceError P" + std::to_string(i));
    for (int i = 48; i < 60; ++i) expected.push_back("ReportStationToleranceError P" + std::to_string(i));
    expected.push_back("ReportTooManyToleranceErrors 60");
    expected.push_back("EndToleranceSection");
    EXPECT_EQ(r.Between("StartToleranceSection", "EndToleranceSection"), expected);
    // Index entry 5, which comes with closures in the section order test below, must be absent
    // here although 12 control points have observations.
    EXPECT_EQ(r.Between("StartReport", "StartToleranceSection"),
              (Lines{"StartReport", "ReportPreHeaderInfo", "ReportIndexEntry 0", "ReportIndexEntry 2",
                     "ReportIndexEntry 6", "ReportHeaderInfo", "StartErrorsSection", "StartToleranceSection"}))
        << "a control point out of tolerance is no closure";
    // The derivations hold the same 50 points.
    int derived = 0;
    // The comparison is a bool and adds 0 or 1. ReportEndPointResult starts differently and is not
    // counted.
    for (const std::string& l : r.lines) derived += l.rfind("ReportPointResult", 0) == 0;
    EXPECT_EQ(derived, 50);

    Recorder failures(report);
    failures.ReportToleranceFailures();
    // This pass has no limit of 50 and gives ids instead of names, one line for each failing
    // point.
    EXPECT_EQ(failures.lines.size(), 60u);
    EXPECT_EQ(failures.lines.front(), "ReportPointOutOfTolerance " + std::to_string(ids.front()));
}

TEST_F(ReportWalk, AFlaggedPointTakesAPlaceUnlisted)
{
    const long first = Point("P0", 1.0);
    for (int i = 1; i < 51; ++i) Point("P" + std::to_string(i), 1.0);
    // Flag 1 hides the point from the list, but it still takes one of the 50 places. P0 uses one
    // unseen, P1 to P49 fill the others, and P50 falls outside.
    report.FindItem(first)->SetFlags(1);
    report.Finish();
    Recorder r(report);
    r.ReportAll();
    const Lines list = r.Between("StartToleranceSection", "EndToleranceSection");
    // One start line, 49 points, the too-many line and the end line make 52. ASSERT protects the
    // fixed indexes that follow.
    ASSERT_EQ(list.size(), 52u);   // start, P1 to P49, too many, end
    EXPECT_EQ(list[1], "ReportStationToleranceError P1");
    EXPECT_EQ(list[49], "ReportStationToleranceError P49");
    // The total counts every point out of tolerance, the hidden P0 included, hence 51.
    EXPECT_EQ(list[50], "ReportTooManyToleranceErrors 51");

    // Alone, the flagged point neither starts nor ends the section.
    report.Clear();
    // Clearing destroyed the flagged items, so the new point starts without flags and gets its
    // own.
    const long only = Point("ONLY", 1.0);
    report.FindItem(only)->SetFlags(1);
    report.Finish();
    const Lines walk = Walk();
    EXPECT_EQ(std::count(walk.begin(), walk.end(), "StartToleranceSection"), 0);
    EXPECT_EQ(std::count(walk.begin(), walk.end(), "EndToleranceSection"), 0);
}

TEST_F(ReportWalk, CalibratedPointErrors)
{
    // Without an offset the point has no observation, so the error added next is the only thing
    // the walk can report about it.
    const long a = Point("A");
    report.AddPointError(a, 15);
    report.Finish();
    const Lines warning = {"OpenWarnings", "ReportStartWarningMessageSection", "ReportWarning 15 A|",
                           "ReportEndWarningMessageSection"};
    SetCode15ProjectionCheck(&Calibrated);
    // The projection check is consulted for each question, so setting it after Finish is enough to
    // change the answer.
    EXPECT_EQ(Recorder(report).IsShownAsWarning(15), 1);
    {
        Recorder r(report);
        r.ReportAll();
        EXPECT_EQ(r.Between("OpenWarnings", "ReportEndWarningMessageSection"), warning);
        // Index entry 1 stands in for entry 0 here: the only message moved to the warnings, so
        // there is no errors section to list.
        EXPECT_TRUE(r.Has("ReportIndexEntry 1"));
        EXPECT_FALSE(r.Has("ReportIndexEntry 0"));
    }
    SetCode15ProjectionCheck(&Plain);
    {
        Recorder r(report);
        r.ReportAll();
        EXPECT_EQ(r.Between("StartErrorsSection", "ReportEndErrorMessageSection"),
                  (Lines{"StartErrorsSection", "ReportStartErrorMessageSection", "ReportError 15 A|",
                         "ReportEndErrorMessageSection"}));
    }
    // Two points in error 15: both are errors, whatever the projection.
    SetCode15ProjectionCheck(&Calibrated);
    // Added after Finish, without finishing again. The walk still has to see both the point and
    // the raised count of code 15.
    const long b = Point("B");
    report.AddPointError(b, 15);
    Recorder r(report);
    r.ReportAll();
    EXPECT_TRUE(r.Has("ReportError 15 A|"));
    EXPECT_TRUE(r.Has("ReportError 15 B|"));
    // With two such points the projection no longer matters and nothing is left to warn about, so
    // the warnings block must not open at all.
    EXPECT_FALSE(r.Has("OpenWarnings"));
    // The message pass of the flag reporter.
    Recorder messages(report);
    messages.ReportMessagePass();
    // This pass writes only the messages themselves, with no section calls around them, and
    // reports both as errors too.
    EXPECT_EQ(messages.lines, (Lines{"ReportError 15 A|", "ReportError 15 B|"}));
}

TEST_F(ReportWalk, AWarningAfterAFlaggedCode15IsReported)
{
    const long a = Point("A");
    report.AddPointError(a, 15);
    report.AddPointError(a, 12);
    // Flag 2 keeps the point's error 15 out of the full report. The warning 12 on the same point
    // comes after it in the item and must not be lost with it.
    report.FindItem(a)->SetFlags(2);
    report.AddGeneralError(6);
    report.Finish();
    Recorder r(report);
    r.ReportAll();
    EXPECT_FALSE(r.Has("ReportError 15 A|"));
    EXPECT_TRUE(r.Has("ReportWarning 12 A|"));
    // The range ends at the first line starting with ReportError. That it is the general error
    // shows it comes first in the section, with an empty point name.
    EXPECT_EQ(r.Between("ReportStartErrorMessageSection", "ReportError"),
              (Lines{"ReportStartErrorMessageSection", "ReportError 6 |"}))
        << "the general error is reported with no point";
    Recorder messages(report);
    messages.ReportMessagePass();
    // The pass lists error 15 in spite of the flag, gives code 12 through the call for errors
    // shown as warnings, and leaves out general error 6.
    EXPECT_EQ(messages.lines, (Lines{"ReportError 15 A|", "ReportErrorAsWarning 12 A|"}))
        << "the message pass does not consult the user flags";
}

TEST_F(ReportWalk, SectionOrderOfCalibrationsWarningsClosuresAndSurveyData)
{
    // C: a control point with an observation 1 cm off (a closure) and a calibration record 2 mm
    // off; F: a field-derived record 2 mm off. C's observation row cannot be read.
    const long c = Point("C", 0.01, 1);
    // 2 mm is past the 1 mm allowed for calibration records but well within the survey tolerance,
    // so C appears in the calibration section and not in the tolerance section. The null height
    // leaves that component without a value.
    report.AddContribution(c, new tReportCalibRecord(tNEE(0.002, 0, 0), kNullDouble, 0), 0);
    const long f = Point("F");
    // The 2 mm lie to the east, so the recorded north residual is zero while the point is still
    // reported as field-derived.
    report.AddContribution(f, new tReportCalibRecord(tNEE(0, 0.002, 0), kNullDouble, 1), 0);
    report.Finish();
    // Nothing made this record a source of C, hence src=000. Its row is not in the project, and
    // the component is still listed, with quality 4.
    const std::string component =
        "ReportPointComponent " + std::to_string(ttReducedObservation) + ":" + std::to_string(1000 + c) +
        " src=000 exceeded=0 quality=4";
    // The RED section opens because C has an observation of that type, and closes empty because
    // the row cannot be read. The calibration records are not components: F has a result without
    // any, and C lists only its observation.
    EXPECT_EQ(Walk(), (Lines{"StartReport",
                             "ReportPreHeaderInfo",
                             "ReportIndexEntry 0",
                             "ReportIndexEntry 1",
                             "ReportIndexEntry 2",
                             "ReportIndexEntry 5",
                             "ReportIndexEntry 6",
                             "ReportHeaderInfo",
                             "StartErrorsSection",
                             "StartCalibrationSection",
                             "ReportCalibrationPoint C dN=-0.002000",
                             "EndCalibrationSection",
                             "EndErrorsSection",
                             "OpenWarnings",
                             "StartFieldDerivedSection",
                             "ReportFieldDerivedPoint F dN=0.000000",
                             "EndFieldDerivedSection",
                             "CloseWarnings",
                             "ReportClosureHeader",
                             "ReportStationClosure C",
                             "StartPointDerivation",
                             "ReportPointResult C",
                             "ReportStartPointComponents",
                             component,
                             "ReportEndPointComponents",
                             "ReportEndPointResult",
                             "ReportPointResult F",
                             "ReportEndPointResult",
                             "EndPointDerivation",
                             "StartSurveyDataSection",
                             "StartObservationsSection",
                             "StartREDSection",
                             "EndREDSection",
                             "EndObservationsSection",
                             "EndSurveyDataSection",
                             "EndReport"}));
}

// The rows a recompute's write-back set holds walk as the ones the engine's table query reads.
TEST_F(ReportWalk, PointRowsReadFromAnOpenPointSetWalkAsThoseOfTheTableQuery)
{
    const long c = Point("C", 0.01, 1);
    report.AddContribution(c, new tReportCalibRecord(tNEE(0.002, 0, 0), kNullDouble, 0), 0);
    Point("F", 0.02, 1);
    report.Finish();
    // The walk with rows read by the table query serves as the reference for the two walks that
    // follow.
    const Lines expected = Walk();
    // Makes sure the reference really contains point rows; otherwise two walks that both failed to
    // read them would compare as equal.
    ASSERT_NE(std::find(expected.begin(), expected.end(), "ReportPointResult F"), expected.end());
    tZorPointRS rows;
    rows.Open(nullptr, 3, 3, 512);
    ASSERT_TRUE(rows.IsOpen());
    {
        // Takes effect for the life of this object. The inner braces end it before the set is
        // closed, so no walk reads from a closed set; the last walk must then use the table query
        // again.
        tReportPointRows through(rows);
        EXPECT_EQ(Walk(), expected);
    }
    rows.Close();
    EXPECT_EQ(Walk(), expected);
}

// Keeps the texts of the survey data items.
class TextRecorder : public Recorder {
public:
    using Recorder::Recorder;
    void ReportLLHCoordinate(const tSurveyDataItem& d, const tLLCoordinateTbl& row) override
    {
        // The base version records the usual line first, so the line lists stay comparable with
        // those of a plain Recorder.
        Recorder::ReportLLHCoordinate(d, row);
        summaries.push_back(d.summaryText.GetString());
    }
    void ReportConventionalObservation(const tSurveyDataItem& d, const tTerrestrialObservationTbl& row) override
    {
        Recorder::ReportConventionalObservation(d, row);
        // Extends the line the base call has just added; without that call back() would be some
        // other record's line.
        lines.back() += " backsight=" + std::string(d.backsightPoint.pointName.GetString()) +
                        (d.backsightPoint.linked ? "" : " unlinked");
    }
    std::vector<std::string> summaries;
};

TEST_F(ReportWalk, RowFactsTextsAndTheDistanceTest)
{
    // The summaries come from the string resources. The second condition accepts resources that
    // are already loaded, when loading them again reports nothing done.
    ASSERT_TRUE(MosselLoadResources() || LoadStr(50563)[0] != 0);
    // STN and TGT are control points and so have something to report; BS has neither observation,
    // message nor control flag. This decides which of the names is linked in the expected line.
    const long station = Point("STN", 0, 1), backsight = Point("BS"), target = Point("TGT", 0, 1);
    tTerrestrialSetupTbl setup{};
    setup.PointID = static_cast<std::int32_t>(station);
    setup.BacksightPointID = static_cast<std::int32_t>(backsight);
    setup.StartTime = setup.StopTime = setup.InstrumentHeight = setup.SetupDistance1 = kNullDouble;
    setup.SetupDistance2 = setup.BacksightBearing = setup.SetupAngle = setup.SetupValue = kNullDouble;
    tTerrestrialObservationTbl obs{};
    obs.TerrestrialSetupID = static_cast<std::int32_t>(tAccessTable(ttTerrestrialSetup).Append(&setup));
    obs.Time = obs.HorizontalAngle = obs.HorizontalAngleStdError = obs.VerticalAngle = kNullDouble;
    obs.VerticalAngleStdError = obs.Distance = obs.DistanceStdError = obs.ObservationValue1 = kNullDouble;
    obs.ObservationValue2 = obs.ObservationValue3 = obs.ObservationDistance = kNullDouble;
    const long observation = tAccessTable(ttTerrestrialObservation).Append(&obs);
    // Offset 0 puts the observation exactly on the target, so it cannot fail a tolerance or make a
    // closure and only its row matters. The same holds for the two coordinates below.
    Observe(target, tRecordHandle(ttTerrestrialObservation, observation), 0.0);
    // The two rows are equal but for the last argument, so the difference between the summaries
    // expected below comes from that alone.
    const long wgs = project.Add(RecomputeTestProject::Geodetic(target, 0.8, 0.15, 40, 1, 0));
    const long local = project.Add(RecomputeTestProject::Geodetic(target, 0.8, 0.15, 40, 1, 1));
    Observe(target, tRecordHandle(ttLLCoordinate, wgs), 0.0);
    Observe(target, tRecordHandle(ttLLCoordinate, local), 0.0);

    // A measured distance from STN to TGT 20 m shorter than their stored coordinates give: past
    // the unknown class's 10 m, so error 10.
    for (const auto& [id, east] : {std::pair<long, double>{station, 1000}, {target, 1100}}) {
        tZorPointTbl row{};
        ASSERT_TRUE(tAccessTable(ttPoint).Read(id, &row));
        // This writes the stored rows, while both items stay at the origin. The points are 1100 -
        // 1000 = 100 m apart in the table, and that is the distance the test uses; from the items
        // it would be 0.
        row.Northing = 5000;
        row.Easting = east;
        row.Elevation = 10;
        ASSERT_TRUE(tAccessTable(ttPoint).Update(&row));
    }
    // 80 m against the stored 100 m is 20 m short and raises error 10 on STN. The opposite entry
    // gives 100 m, agrees, and must raise nothing on TGT.
    report.AddContribution(station, new tDistanceTolerance(target, 80.0, 2), 0);
    report.AddContribution(target, new tDistanceTolerance(station, 100.0, 2), 0);
    report.Finish();

    TextRecorder r(report);
    r.ReportAll();
    EXPECT_TRUE(r.Has("ReportConventionalObservation " + std::to_string(observation) +
                      " to=TGT from=STN backsight=BS unlinked"))
        << "the station is a control point, the backsight point has nothing to say";
    // The order follows that in which the two coordinates were added to the target, and the record
    // id ends each text.
    EXPECT_EQ(r.summaries, (std::vector<std::string>{"Lat/long coordinate " + std::to_string(wgs),
                                                     "Local lat/long coordinate " + std::to_string(local)}));
    EXPECT_TRUE(r.Has("ReportError 10 STN|"));
    EXPECT_FALSE(r.Has("ReportError 10 TGT|")) << "the measured distance agrees";
}

TEST_F(ReportWalk, TraverseSequence)
{
    const long a = Point("A"), b = Point("B"), c = Point("C");
    // Each of the three points counts as a station with one observation made from it, which also
    // keeps it from being dropped as a single-record point.
    for (long p : {a, b, c}) report.CountStationObservation(p);
    report.AddContribution(b, new tTraverseContribution(a), 1);
    report.AddContribution(c, new tTraverseContribution(b), 1);
    // The record that fixed each point is what its leg shows, so 71 and 72 turn up at the end of
    // the two lines. The last argument is the point it was measured from.
    report.SetHorizontalSource(b, tRecordHandle(ttTerrestrialObservation, 71), a);
    report.SetHorizontalSource(c, tRecordHandle(ttTerrestrialObservation, 72), b);
    report.Finish();
    Recorder r(report);
    r.ReportAll();
    // The first point opens the block with its own call, and only the points after it are legs.
    EXPECT_EQ(r.Between("ReportTraverseHeader", "EndTraverseSection"),
              (Lines{"ReportTraverseHeader", "StartTraverseLeg A", "StartTraverseLegs", "ReportTraverseLeg B 71",
                     "ReportTraverseLeg C 72", "EndTraverse", "EndTraverseBlock", "EndTraverseSection"}));
}

TEST_F(ReportWalk, ARecordSharedByTwoPointsIsReportedOnceUnderTheLowerId)
{
    // Added to the project only, so the model has no item for it. Its name can still be read from
    // the table, but there is nothing to link to, hence "unlinked".
    const long from = project.AddPoint("FROM");
    tReducedObservationTbl row{};
    row.FromPointID = static_cast<std::int32_t>(from);
    row.Azimuth = row.ReducedDistance1 = kNullDouble;
    row.ReducedDistance2 = 5;
    const long shared = tAccessTable(ttReducedObservation).Append(&row);
    const long lower = Point("LOW", 0, 1), higher = Point("HIGH", 0, 1);
    // The higher id gets the observation first, so the expected LOW shows that point order decides
    // and not the order of adding.
    Observe(higher, tRecordHandle(ttReducedObservation, shared), 0.0);
    Observe(lower, tRecordHandle(ttReducedObservation, shared), 0.0);
    report.Finish();
    Recorder r(report);
    r.ReportAll();
    EXPECT_EQ(r.Between("StartSurveyDataSection", "EndSurveyDataSection"),
              (Lines{"StartSurveyDataSection", "StartObservationsSection", "StartREDSection",
                     "ReportREDObservation " + std::to_string(shared) + " to=LOW from=FROM unlinked", "EndREDSection",
                     "EndObservationsSection", "EndSurveyDataSection"}));

    // In a selection report the earlier selected point takes it, and a selected station links.
    tSelectionSet selection;
    // The reverse of the id order. The report must follow the selection, which is why the shared
    // record now appears under HIGH.
    selection.Append(ttPoint, higher);
    selection.Append(ttPoint, lower);
    selection.Append(ttPoint, from);
    Recorder s(report);
    s.ReportSelection(selection);
    EXPECT_TRUE(s.Has("ReportREDObservation " + std::to_string(shared) + " to=HIGH from=FROM"));
    // at(1) is the line after the section start, the first point's result. It throws when the
    // section is missing, rather than reading past the end.
    EXPECT_EQ(s.Between("StartPointDerivation", "ReportEndPointResult").at(1), "ReportPointResult HIGH");
}

TEST_F(ReportWalk, SelectionReports)
{
    const long a = Point("A", 1.0);
    // STORED and BARE have no item in the model. STORED has a grid coordinate to build one from,
    // BARE has no record at all.
    const long stored = project.AddPoint("STORED");
    const long grid = project.Add(RecomputeTestProject::Grid(stored, 10, 20, 30, 1));
    const long bare = project.AddPoint("BARE");
    tSelectionSet lines;
    lines.Append(ttLine, 1);
    lines.Append(ttLine, 2);
    // A line is put before the points to show that other kinds of elements are passed over and do
    // not end the walk.
    tSelectionSet points;
    points.Append(ttLine, 1);
    points.Append(ttPoint, stored);
    points.Append(ttPoint, a);
    points.Append(ttPoint, bare);

    // The model is not complete: nothing but PointDataNotAvailable, whatever is selected.
    for (tSelectionSet* set : {&lines, &points}) {
        Recorder r(report);
        r.ReportSelection(*set);
        EXPECT_EQ(r.lines, Lines{"PointDataNotAvailable"});
    }
    report.Finish();
    {
        Recorder r(report);
        r.ReportSelection(lines);
        // The model is complete by now, but a selection without any point still gives the one-line
        // answer.
        EXPECT_EQ(r.lines, Lines{"PointDataNotAvailable"});
    }
    Recorder r(report);
    r.ReportSelection(points);
    // The item built from the stored grid coordinate has it as the source of all three components,
    // hence src=111.
    const std::string component = "ReportPointComponent " + std::to_string(ttNECoordinate) + ":" +
                                  std::to_string(grid) + " src=111 exceeded=0 quality=4";
    // The points come in selection order, although A has the lowest id. BARE still gets a result,
    // only without a component block, and A's observation, 1 m off, is marked as exceeded.
    EXPECT_EQ(r.Between("StartPointDerivation", "EndPointDerivation"),
              (Lines{"StartPointDerivation", "ReportPointResult STORED", "ReportStartPointComponents", component,
                     "ReportEndPointComponents", "ReportEndPointResult", "ReportPointResult A",
                     "ReportStartPointComponents",
                     "ReportPointComponent " + std::to_string(ttReducedObservation) + ":" + std::to_string(1000 + a) +
                         " src=000 exceeded=1 quality=4",
                     "ReportEndPointComponents", "ReportEndPointResult", "ReportPointResult BARE",
                     "ReportEndPointResult", "EndPointDerivation"}));
    EXPECT_TRUE(r.Has("ReportNEECoordinate " + std::to_string(grid) + " to=STORED from= unlinked"));
}

TEST_F(ReportWalk, ALookupAfterClearLeavesTheSelectionIteratorDone)
{
    const long a = Point("A", 1.0);
    report.Finish();
    report.Clear();
    int kind = 0;
    double azimuth = 0;
    tQuality quality = qNone;
    // This lookup makes empty containers in the cleared model. Their presence must not be taken
    // for a finished recompute by the iterator or the report below.
    report.GetAzimuth(a, 1, kind, azimuth, quality);
    EXPECT_EQ(report.IsValid(), 0);
    tSelectionSet selection;
    selection.Append(ttPoint, a);
    // The iterator takes ownership of a map, presumably unneeded here, and of the item it gives
    // for points it cannot find.
    tSelectionSetNodeIterator it(selection, report, std::make_unique<tReportItemMap>(),
                                 std::make_unique<tReportItem>(0));
    // Asked without First, so the state must already be right after construction.
    EXPECT_EQ(it.IsDone(), 1);
    Recorder r(report);
    r.ReportSelection(selection);
    EXPECT_EQ(r.lines, Lines{"PointDataNotAvailable"});

    // The next recompute raises a general error before its first item exists.
    report.Clear();
    report.AddGeneralError(6);
    // Prepare comes after the error and must keep it; the error then has to survive Finish and
    // open the errors section, index entry 0.
    report.Prepare();
    report.AddPoint(a);
    report.Finish();
    Recorder next(report);
    next.ReportAll();
    EXPECT_TRUE(next.Has("ReportError 6 |"));
    EXPECT_TRUE(next.Has("ReportIndexEntry 0"));
}

TEST_F(ReportWalk, NodeIterators)
{
    tRecomputeReport never;
    // A report that was never prepared has no containers, and the iterator must be done at once
    // instead of reaching into them.
    EXPECT_EQ(tDefaultNodeIterator(never).IsDone(), 1);

    // One point for each reason to be included: out of tolerance, control point, and a message.
    // QUIET has none of them.
    const long quiet = Point("QUIET"), failing = Point("FAIL", 1.0), control = Point("CTRL", 0, 1);
    const long warned = Point("WARN");
    report.AddPointError(warned, 12);
    report.Finish();
    tDefaultNodeIterator it(report);
    std::vector<long> order;
    for (it.First(); !it.IsDone(); it.Next(0)) order.push_back(it.Current()->pointId);
    EXPECT_EQ(order, (std::vector<long>{quiet, failing, control, warned}));
    EXPECT_EQ(it.IncludesPoint(quiet), 0);
    EXPECT_EQ(it.IncludesPoint(failing), 1);
    // An id without an item is simply not included; asking is allowed.
    EXPECT_EQ(it.IncludesPoint(999), 0);
    // The last argument set to 1 leaves the tolerance test out, and nothing else speaks for this
    // point. The control point and the one with a warning stay included.
    EXPECT_EQ(it.Includes(*report.FindItem(failing), kAnyTableType, 1), 0) << "the tolerance test skipped";
    EXPECT_EQ(it.Includes(*report.FindItem(control), kAnyTableType, 1), 1);
    EXPECT_EQ(it.Includes(*report.FindItem(warned), kAnyTableType, 1), 1);
    // With a table type given, the item must also have a contribution of that type: FAIL has a
    // reduced observation and no grid coordinate.
    EXPECT_EQ(it.Includes(*report.FindItem(failing), ttReducedObservation, 0), 1);
    EXPECT_EQ(it.Includes(*report.FindItem(failing), ttNECoordinate, 0), 0);

    // Answers kept across walks while the model stands still are those found afresh, for the
    // item under the walk and for any other item asked about meanwhile; cleared, nothing is kept.
    const auto walk = [&](tDefaultNodeIterator& i) {
        std::vector<int> answers;
        for (i.First(); !i.IsDone(); i.Next(0)) {
            answers.push_back(i.Includes(*i.Current(), kAnyTableType, 1));
            // Asking about two other items during the walk would expose an answer kept only for
            // the current position.
            answers.push_back(i.Includes(*report.FindItem(control), kAnyTableType, 1));
            answers.push_back(i.Includes(*report.FindItem(quiet), kAnyTableType, 1));
        }
        return answers;
    };
    const std::vector<int> fresh = walk(it);
    // Three answers per step, for the current item, CTRL and QUIET. FAIL gives 0 for itself
    // because the tolerance test is skipped; CTRL and WARN give 1.
    EXPECT_EQ(fresh, (std::vector<int>{0, 1, 0, 0, 1, 0, 1, 1, 0, 1, 1, 0}));
    it.KeepAnswers(true);
    EXPECT_EQ(walk(it), fresh);
    EXPECT_EQ(walk(it), fresh) << "the second walk from the kept answers";
    // Keeping must end before the model changes. With the warning added, QUIET becomes 1 in every
    // triple and only FAIL's answer about itself stays 0.
    it.KeepAnswers(false);
    report.AddPointError(quiet, 12);
    EXPECT_EQ(walk(it), (std::vector<int>{1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1}));

    tSelectionSet selection;
    selection.Append(ttLine, 4);
    selection.Append(ttPoint, failing);
    selection.Append(ttLine, 5);
    // No item exists for this id. The walk must not skip it: it is visited with the empty item,
    // whose id is 0, after the two lines are passed over.
    selection.Append(ttPoint, 4242);
    tSelectionSetNodeIterator s(selection, report, std::make_unique<tReportItemMap>(), std::make_unique<tReportItem>(0));
    std::vector<long> visited;
    for (s.First(); !s.IsDone(); s.Next(0)) visited.push_back(s.Current()->pointId);
    EXPECT_EQ(visited, (std::vector<long>{failing, 0})) << "an unknown point gives the empty item";
    EXPECT_EQ(s.IncludesPoint(failing), 1);
    EXPECT_EQ(s.IncludesPoint(quiet), 0);
    // Includes on this iterator accepts QUIET although it is not selected; only IncludesPoint
    // looks at the selection.
    EXPECT_EQ(s.Includes(*report.FindItem(quiet), kAnyTableType, 0), 1) << "the default rule";
}

// The walks take the order Finish settled, and what a walk keeps about each item serves that walk
// alone: a later one sees the model as it stands then.
TEST_F(ReportWalk, LaterWalksFollowTheModelAsItStandsThen)
{
    const long a = Point("A"), b = Point("B", 1.0);
    report.Finish();
    const auto order = [&] {
        std::vector<long> ids;
        tDefaultNodeIterator it(report);
        // Collects the ids exactly as the iterator gives them, without sorting, so a wrong order
        // shows.
        for (it.First(); !it.IsDone(); it.Next(0)) ids.push_back(it.Current()->pointId);
        return ids;
    };
    EXPECT_EQ(order(), (std::vector<long>{a, b}));

    Recorder first(report);
    first.ReportAll();
    EXPECT_TRUE(first.Has("ReportStationToleranceError B"));
    EXPECT_TRUE(first.Has("StartREDSection")) << "B's observation, B out of tolerance";

    // B's observation brought into tolerance: nothing of the first walk's answers is taken.
    for (const auto& c : report.FindItem(b)->contributions)
        static_cast<tReportObservation&>(*c).coordinate = tNEE(0, 0, 0);
    // The contribution was changed in place without calling Finish again. B is now 0 m off, so any
    // answer taken over from the first walk would still list it.
    Recorder second(report);
    second.ReportAll();
    EXPECT_FALSE(second.Has("ReportStationToleranceError B"));
    EXPECT_FALSE(second.Has("StartREDSection"));

    // A point added after Finish, and an item put into the map from outside, take their places
    // in point order.
    report.AddPoint(b + 1);
    (*report.Items())[a - 1] = std::make_unique<tReportItem>(a - 1);
    // The order settled by Finish no longer covers the model here: one item came through AddPoint,
    // the other straight into the map. Both must be visited, each in its place by id.
    EXPECT_EQ(order(), (std::vector<long>{a - 1, a, b, b + 1}));
    report.Finish();
    // Neither new point has a contribution. Finish drops only points with a single record, so both
    // are still there.
    EXPECT_EQ(order(), (std::vector<long>{a - 1, a, b, b + 1})) << "settled again";
    report.Clear();
    EXPECT_TRUE(order().empty());
}

struct StepCounter : tReportProgressDetails {
    // Overrides the step only; the counter starts at zero with each object.
    void Step() override { ++steps; }
    int steps = 0;
};

TEST_F(ReportWalk, GeneratorCountsAndProgress)
{
    Point("A", 1.0);
    Point("B");
    // The map is ordered by id, so its first key is A, the point added first.
    report.AddPointError(report.Items()->begin()->first, 15);
    report.Finish();
    StepCounter progress;
    tRecomputeReportGenerator g(&report, &progress);
    EXPECT_EQ(g.ItemCount(), 2);
    // Added after ItemCount has answered, so the generator keeps saying 2 while the model holds 3
    // items.
    Point("C");
    EXPECT_EQ(g.ItemCount(), 2) << "kept from the first answer";
    EXPECT_EQ(g.Code15Count(), 1);
    g.ReportToleranceFailures();
    // The pass steps through the items as they are now, C included, and calls Step for every item,
    // not only for the failing one.
    EXPECT_EQ(progress.steps, 3) << "once per item";
    // The generator hands over a raw pointer that the caller has to delete. The new iterator
    // already stands on the first item, so Current is valid without First.
    std::unique_ptr<tNodeIterator> it(g.NewDefaultIterator());
    EXPECT_EQ(it->Current()->pointId, report.Items()->begin()->first);
    // A generator without a report answers 0 instead of reading from it.
    EXPECT_EQ(tRecomputeReportGenerator(nullptr, nullptr).Code15Count(), 0);
}

}  // namespace report_walk_test
