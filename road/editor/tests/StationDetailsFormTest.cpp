// "Calculate" headless: station and offset to coordinates on a straight and on an arc against the
// road's plain geometry, coordinates back, the profile's elevation on the centre line and the
// design section's beside it, a station outside the road and a point that cannot be referred to
// it, and the result drawn and marked.
#include "road/editor/tests/EditorProjectTest.h"

#include "road/display/EntityManager.h"
#include "road/display/LayerManager.h"
#include "road/display/MarkManager.h"
#include "road/editor/AlignmentBuild.h"
#include "road/editor/PlanMarks.h"
#include "road/editor/RoadEditor.h"
#include "road/shell/units/CurStyles.h"
#include "road/editor/StationDetailsForm.h"
#include "road/editor/VertCurve.h"
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadFiles.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace {

class StationDetails : public EditorProjectTest {
protected:
    void SetUp() override
    {
        EditorProjectTest::SetUp();
        ASSERT_TRUE(RDEDInitialise());
        SetCurrentRoadIndex(1);
        RoadDataSeams().RoadCondition = [this](int kind, long double) { conditions.push_back(kind); };
        Road();
    }
    // The master: north 1000 m from (0, 0), a right turn of 90 degrees on an arc of radius 200
    // about (800, 200), and east to (1000, 1000); a grade of 2 % from 100 m at the start.
    void Road()
    {
        std::vector<HorizIPRecord> ips(3);
        const double at[3][2] = {{0, 0}, {1000, 0}, {1000, 1000}};
        std::vector<int> numbers;
        int previous = 0;
        for (int i = 0; i < 3; ++i) {
            HorizIPRecord& r = ips[static_cast<std::size_t>(i)];
            r.north = at[i][0];
            r.east = at[i][1];
            r.entryOuterRadius = r.exitOuterRadius = RoadNull;
            r.curveType = i == 1 ? 0 : 3;
            r.radius = i == 1 ? 200 : 1;
            const int n = AllocAlignmentRecord();
            InsertIPAfter(0, n, previous, r);
            numbers.push_back(n);
            previous = n;
        }
        for (int i = 0; i < 3; ++i) ReadIPRecord(RoadModel().alignmentTable, numbers[static_cast<std::size_t>(i)], ips[static_cast<std::size_t>(i)]);
        for (int i = 0; i < 3; ++i) {
            HorizIPRecord& r = ips[static_cast<std::size_t>(i)];
            ComputeIPTangents(i > 0 ? &ips[static_cast<std::size_t>(i) - 1] : nullptr, r, i < 2 ? &ips[static_cast<std::size_t>(i) + 1] : nullptr, false);
            if (i == 1) {
                double value = 0;
                int error = 0;
                EXPECT_TRUE(ComputeIPCurve(ips[0], r, ips[2], 3, value, error, true)) << error;
            } else {
                r.ts = r.st = r.sc = r.cs = {r.north, r.east};
            }
            WriteIPRecord(RoadModel().alignmentTable, numbers[static_cast<std::size_t>(i)], r);
        }
        ASSERT_EQ(ComputeIPStations(0), TChainResult::Found);
        HorizIPRecord last{}, middle{};
        ReadIPRecord(RoadModel().alignmentTable, numbers[2], last);
        ReadIPRecord(RoadModel().alignmentTable, numbers[1], middle);
        RoadModel().startStation = 0;
        EXPECT_DOUBLE_EQ(RoadModel().endStation, last.middleStation) << "the alignment's last station ends the road";
        arcMiddle = middle.middleStation;
        TAlignmentEntry& c = RoadModel().verticalChains[0];
        for (const auto& [s, h] : {std::pair{0.0, 100.0}, std::pair{RoadModel().endStation, 100 + 0.02 * RoadModel().endStation}}) {
            c.current = c.last;
            c.next = 0;
            ASSERT_TRUE(InsertVIPAtStation(s, h));
        }
        VertIPRecord a{}, b{};
        PagedArrayGet(RoadModel().alignmentTable, c.first, &a);
        PagedArrayGet(RoadModel().alignmentTable, c.last, &b);
        ComputeVIPGrades(VertIPRecord{}, a, b, true, true, false);
        ComputeVIPGrades(a, b, VertIPRecord{}, true, false, true);
        PagedArrayPut(RoadModel().alignmentTable, c.first, &a);
        PagedArrayPut(RoadModel().alignmentTable, c.last, &b);
    }
    TMarkManager* Marks() { return dynamic_cast<TMarkManager*>(ProgramModels().Plan->FMarkManager.get()); }
    double arcMiddle = 0;
    std::vector<int> conditions;
};

}  // namespace

TEST_F(StationDetails, StationAndOffsetToCoordinatesAndBack)
{
    // The offset line is drawn in the road's design line style, and the style in force is kept.
    RoadEditState().design.lineStyle = 7;
    const int styleBefore = GetCurrentLineStyle();
    TStationdetailsform f(nullptr);
    f.ShowSemiModal();
    EXPECT_TRUE(f.CoordinateMode());
    EXPECT_TRUE(f.FindStation->Enabled());
    EXPECT_FALSE(f.Easting->Enabled());
    EXPECT_FALSE(f.Elevation->Enabled());
    // On the first straight, 10 m to the right of station 500: east of the line going north.
    struct Case {
        double station, offset, north, east, centreEast;
    };
    const double half = 200 / std::sqrt(2.0);
    const Case cases[] = {{500, 10, 500, 10, 0}, {500, -4, 500, -4, 0}, {0, 0, 0, 0, 0},
                          // The middle of the arc, and 5 m outside it (to the left of a right turn).
                          {arcMiddle, 0, 800 + half, 200 - half, 200 - half},
                          {arcMiddle, -5, 800 + half * 205 / 200, 200 - half * 205 / 200, 200 - half}};

    for (const Case& c : cases) {
        SCOPED_TRACE(c.station * 100 + c.offset);
        f.FindStation->SetValue(c.station);
        f.FindOffset->SetValue(c.offset);
        f.OKButClick(f.OKBut);
        EXPECT_NEAR(static_cast<double>(f.Northing->Value()), c.north, 1e-6);
        EXPECT_NEAR(static_cast<double>(f.Easting->Value()), c.east, 1e-6);
        if (c.offset == 0)
            EXPECT_NEAR(static_cast<double>(f.Elevation->Value()), 100 + 0.02 * c.station, 1e-6);
        // The result marked, the centre-line point and the result drawn on the dialog's layer.
        ASSERT_EQ(Marks()->Count(), 1);
        EXPECT_NEAR(Marks()->First()->X, c.east, 1e-6);
        EXPECT_TRUE(conditions.empty());
        EXPECT_TRUE(errors.empty()) << errors.front();
    }
    TEntityManager& store = *ProgramModels().Plan->FEntityManager;
    TLayerManager& layers = *ProgramModels().Plan->FLayerManager;
    EXPECT_TRUE(layers.IndexOfLayer(f.LayerName()) > 0);
    // While the dialog is open its layer is current, so that what the road adds meanwhile (the
    // points of a section run during the save a calculation asks for) has a layer set to go on.
    std::int16_t set = 0;
    EXPECT_TRUE(layers.FindOrAddLayerSet(layers.CurrentLayers(), set));
    EXPECT_EQ(layers.CurrentLayers(), std::vector<std::int16_t>{static_cast<std::int16_t>(layers.IndexOfLayer(f.LayerName()))});
    std::int32_t id = 0;
    TLineRecord line;
    ProgramModels().Plan->FLayerManager->SetCurrentLayer(f.LayerName(), true);
    EXPECT_TRUE(store.Find(ekLine, id, &line, 0, false));
    EXPECT_EQ(static_cast<int>(line.H.Style), 7);
    EXPECT_EQ(GetCurrentLineStyle(), styleBefore);

    // Back: coordinates to station and offset.
    f.StationOffsetBut->SetChecked(true);
    f.ModeClick(f.StationOffsetBut);
    EXPECT_FALSE(f.CoordinateMode());
    EXPECT_TRUE(f.Easting->Enabled());
    EXPECT_FALSE(f.FindStation->Enabled());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.station * 100 + c.offset);
        f.Northing->SetValue(c.north);
        f.Easting->SetValue(c.east);
        f.Elevation->SetValue(1234);
        f.OKButClick(f.OKBut);
        EXPECT_NEAR(static_cast<double>(f.FindStation->Value()), c.station, 1e-6);
        EXPECT_NEAR(static_cast<double>(f.FindOffset->Value()), c.offset, 1e-6);
        // On the centre line the profile's elevation; beside it none without design sections.
        if (c.offset == 0)
            EXPECT_NEAR(static_cast<double>(f.Elevation->Value()), 100 + 0.02 * c.station, 1e-6);
        else
            EXPECT_TRUE(IsRoadNull(static_cast<double>(f.Elevation->Value())));
        // The centre-line point the coordinates refer to is marked, not the point entered.
        ASSERT_EQ(Marks()->Count(), 1);
        EXPECT_NEAR(Marks()->First()->X, c.centreEast, 1e-6);
    }
    // Closing takes the dialog's layer off the plan with what it drew.
    f.CloseButClick(f.CloseBut);
    EXPECT_LE(ProgramModels().Plan->FLayerManager->IndexOfLayer(f.LayerName()), 0);
    EXPECT_EQ(Marks()->Count(), 0);
    // and leaves the default layer current.
    set = 0;
    EXPECT_TRUE(layers.FindOrAddLayerSet(layers.CurrentLayers(), set));
    EXPECT_EQ(layers.CurrentLayers(), std::vector<std::int16_t>{static_cast<std::int16_t>(layers.IndexOfLayer(DefaultLayerName()))});
}

// With a view-state folder named, each calculation leaves the dialog's fields as shown there, in
// either direction; without one nothing is written.
TEST_F(StationDetails, TheFieldsShownAfterACalculationAreWrittenToTheViewState)
{
    const std::string file = folder + "calculator.txt";
    auto read = [&file] {
        std::ifstream in(file);
        std::map<std::string, std::string> fields;
        for (std::string name, text; in >> name && std::getline(in, text);) fields[name] = text.substr(1);
        return fields;
    };
    TStationdetailsform f(nullptr);
    f.ShowSemiModal();
    f.FindStation->SetValue(500);
    f.FindOffset->SetValue(10);
    f.OKButClick(f.OKBut);
    EXPECT_FALSE(std::filesystem::exists(file));

    ASSERT_EQ(setenv("CORVANE_VIEW_STATE", folder.c_str(), 1), 0);
    f.FindStation->SetValue(arcMiddle);
    f.FindOffset->SetValue(0);
    f.OKButClick(f.OKBut);
    std::map<std::string, std::string> shown = read();
    EXPECT_EQ(shown["easting"], f.Easting->Text());
    EXPECT_EQ(shown["northing"], f.Northing->Text());
    EXPECT_EQ(shown["elevation"], f.Elevation->Text());
    EXPECT_NEAR(std::stod(shown["northing"]), 800 + 200 / std::sqrt(2.0), 0.0006);
    EXPECT_NEAR(std::stod(shown["elevation"]), 100 + 0.02 * arcMiddle, 0.0006);

    f.StationOffsetBut->SetChecked(true);
    f.ModeClick(f.StationOffsetBut);
    f.Northing->SetValue(500);
    f.Easting->SetValue(-4);
    f.OKButClick(f.OKBut);
    shown = read();
    unsetenv("CORVANE_VIEW_STATE");
    EXPECT_EQ(shown["station"], f.FindStation->Text());
    EXPECT_NEAR(std::stod(shown["offset"]), -4, 0.0006);
    EXPECT_FALSE(std::filesystem::exists(file + ".part"));
}

TEST_F(StationDetails, AStationOutsideTheRoadAndAPointOffItAreRefused)
{
    TStationdetailsform f(nullptr);
    f.ShowSemiModal();
    f.FindStation->SetValue(RoadModel().endStation + 1);
    f.FindOffset->SetValue(0);
    f.OKButClick(f.OKBut);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], FormatLangMessage(LoadLangString(TextStationOutsideRoad), {FormatStation(3, RoadModel().endStation + 1)}, false));
    EXPECT_TRUE(IsRoadNull(static_cast<double>(f.Easting->Value())));
    // The road's end itself is accepted.
    f.FindStation->SetValue(RoadModel().endStation);
    f.OKButClick(f.OKBut);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_NEAR(static_cast<double>(f.Easting->Value()), 1000, 1e-6);
    // A point behind the road's start does not project.
    f.StationOffsetBut->SetChecked(true);
    f.ModeClick(f.StationOffsetBut);
    f.Northing->SetValue(-500);
    f.Easting->SetValue(0);
    f.OKButClick(f.OKBut);
    EXPECT_EQ(conditions, std::vector<int>{RoadConditionNotOnCentreLine});
    f.CloseButClick(f.CloseBut);
}

TEST_F(StationDetails, BesideTheCentreLineTheDesignSectionGivesTheElevationComputedOncePerStation)
{
    // The design section services scripted: natural sections at 400 and 600, a section whose
    // elevation falls 2 % away from 105 at the centre line.
    std::vector<double> computed, added;
    int saves = 0, ended = 0;
    TStationCalculatorHooks& h = StationCalculatorHooks();
    const TStationCalculatorHooks kept = h;
    h.CanAddSectionStation = nullptr;
    bool canSave = true;
    // With a terrain surface the save takes a natural section at each station added.
    bool terrain = false;
    std::vector<double> taken;
    h.SaveRoad = [&] {
        ++saves;
        if (canSave && terrain) taken = added;
        return canSave;
    };
    h.NaturalSectionAt = [&](double s) {
        for (double t : taken)
            if (std::fabs(s - t) <= 0.001) return true;
        return std::fabs(s - 400) <= 0.001 || std::fabs(s - 600) <= 0.001;
    };
    h.AddSectionStation = [&](double s) { added.push_back(s); };
    h.ComputeSectionAt = [&](double s) {
        computed.push_back(s);
        return true;
    };
    h.SectionHeightAtOffset = [](double o) { return o > 50 ? RoadNull : 105 - 0.02 * std::fabs(o); };
    h.EndSectionCompute = [&] { ++ended; };
    {
        TStationdetailsform f(nullptr);
        f.ShowSemiModal();
        auto at = [&](double s, double o) {
            f.StationGroupEnter(f.FindStation);
            f.FindStation->SetValue(s);
            f.FindOffset->SetValue(o);
            f.OKButClick(f.OKBut);
            return static_cast<double>(f.Elevation->Value());
        };
        // Two offsets at one station: one section.
        EXPECT_NEAR(at(400, 10), 104.8, 1e-9);
        EXPECT_NEAR(at(400, -5), 104.9, 1e-9);
        EXPECT_EQ(computed, std::vector<double>{400});
        // On the centre line the profile answers, without a section.
        EXPECT_NEAR(at(400, 0), 100 + 0.02 * 400, 1e-6);
        EXPECT_EQ(computed, std::vector<double>{400});
        // Beyond the section's ends the elevation is left as it was (cleared by the entry).
        EXPECT_TRUE(IsRoadNull(at(400, 60)));
        // Another natural section: computed; a station without one becomes an extra station and
        // gives no elevation.
        EXPECT_NEAR(at(600, 3), 104.94, 1e-9);
        EXPECT_TRUE(added.empty());
        EXPECT_TRUE(IsRoadNull(at(500, 3)));
        EXPECT_EQ(added, std::vector<double>{500});
        EXPECT_EQ(computed, (std::vector<double>{400, 600}));
        // A road that cannot be saved computes and adds nothing.
        canSave = false;
        EXPECT_TRUE(IsRoadNull(at(300, 3)));
        EXPECT_EQ(added, std::vector<double>{500});
        EXPECT_EQ(computed, (std::vector<double>{400, 600}));
        EXPECT_EQ(saves, 5) << "saved before each computation and addition";
        // With a terrain surface the save after the addition takes a section there: computed.
        canSave = terrain = true;
        EXPECT_NEAR(at(700, 3), 104.94, 1e-9);
        EXPECT_EQ(added, (std::vector<double>{500, 700}));
        EXPECT_EQ(computed, (std::vector<double>{400, 600, 700}));
        EXPECT_NEAR(at(700, -10), 104.8, 1e-9);
        EXPECT_EQ(computed, (std::vector<double>{400, 600, 700}));
        // A road without a terrain surface to take a section from: nothing added, nothing saved.
        h.CanAddSectionStation = [] { return false; };
        const int savesBefore = saves;
        EXPECT_TRUE(IsRoadNull(at(800, 3)));
        EXPECT_EQ(added, (std::vector<double>{500, 700}));
        EXPECT_EQ(saves, savesBefore);
        f.CloseButClick(f.CloseBut);
        EXPECT_EQ(ended, 1);
    }
    h = kept;
}
