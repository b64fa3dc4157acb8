// The grades of a dependent string's VIPs along its own alignment, once the road editor's start-up
// has run: on a curve the string's alignment is longer (outside) than the master stations say, so
// its grades along the alignment are flatter than the grades over the station difference.
#include "road/editor/EditorSeams.h"
#include "road/editor/RoadEditor.h"
#include "road/editor/VIPFields.h"
#include "road/editor/VertCurve.h"
#include "road/roaddata/AlignmentProjection.h"
#include "road/roaddata/RoadStrings.h"
#include "road/roaddata/tests/RoadGeometryFixture.h"
#include "road/shell/VesqorSeams.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
using namespace road_geometry_test;

class GradeAlongAlignmentTest : public RoadAlignmentTest {
protected:
    void TearDown() override
    {
        // What the start-up gave the editor goes, as after the project tests.
        for (auto* f : {&EditorSetRoadCaption}) *f = nullptr;
        for (auto* f : {&EditorCloseRoadDisplay, &EditorPlotRoadDesignPoints, &EditorElementsToIPs,
                        &EditorRecomputeRoadIPs})
            *f = nullptr;
        EditorJobSurfaceNames = nullptr;
        EditorImportHorizontal = nullptr;
        EditorAddStationMark = nullptr;
        EditorDistanceAlongAlignment = nullptr;
        VesqorSeams() = kept;
        RoadAlignmentTest::TearDown();
    }
    TVesqorSeams kept = VesqorSeams();
    static VertIPRecord Vip(int entry, double chainage, double level)
    {
        VertIPRecord v{};
        v.chainage = chainage;
        v.level = level;
        VIPSet<std::int16_t>(v, vipfield::Alignment, static_cast<std::int16_t>(entry));
        return v;
    }
};

TEST_F(GradeAlongAlignmentTest, ADependentStringOutsideACurveHasFlatterGradesAlongItsAlignment)
{
    // A right-turning arc of radius 300 through 60 degrees; string 4 runs 10 m to its left.
    HorizIPRecord ip = IPAt(1000, 0);
    ip.curveType = 0;
    ip.radius = 300;
    const Real out = 60 * Deg;
    BuildMaster({IPAt(0, 0), ip, IPAt(static_cast<double>(1000 + 1000 * std::cos(out)),
                                      static_cast<double>(1000 * std::sin(out)))},
                0);
    HorizIPRecord r;
    ReadIPRecord(RoadModel().alignmentTable, RoadModel().ipChains[0].first, r);
    ReadIPRecord(RoadModel().alignmentTable, r.next, r);
    const double sc = static_cast<double>(IPElementStation(r, 1)), cs = static_cast<double>(IPElementStation(r, 2));
    StringRecord(4)[StringUsed] = 1;
    StringRecord(4)[StringType] = 1;
    DependentElementRecord rec{};
    FindHorizIPAtStation(rec.start, 0);
    FindHorizIPAtStation(rec.end, RoadModel().masterEnd);
    rec.startOffset = rec.endOffset = -10;
    rec.transition = 1;
    const int n = AllocAlignmentRecord();
    PagedArrayPut(RoadModel().alignmentTable, n, &rec);
    RoadModel().ipChains[4].first = RoadModel().ipChains[4].last = static_cast<std::int16_t>(n);

    InstallRoadEditorSeams();
    const double rise = 6;
    struct Case {
        int entry;
        double along;  // the length the grade is measured over
    };
    for (const Case c : {Case{4, static_cast<double>(310 * out)}, Case{0, cs - sc}}) {
        SCOPED_TRACE(c.entry);
        VertIPRecord previous = Vip(c.entry, sc, 100), vip = Vip(c.entry, cs, 100 + rise), next = Vip(c.entry, cs + 50, 100);
        ComputeVIPGrades(previous, vip, next, true, true, true);
        EXPECT_NEAR(vip.gradeIn, rise / (cs - sc), 1e-12) << "over the station difference";
        EXPECT_NEAR(VIPGet<double>(vip, vipfield::GradeInAlong), rise / c.along, 1e-5);
    }
}

}  // namespace
