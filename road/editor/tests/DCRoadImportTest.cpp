// A data collector road made into a new road of the project: the choice between the file's
// roads, the road made, saved and opened with its profile, superelevation and assignments, and a
// road written by the road link's collector export brought back as the same road.
#include "road/editor/tests/EditorProjectTest.h"

#include "road/editor/DCRoadImport.h"
#include "road/editor/DesignHeights.h"
#include "road/editor/RoadDisplay.h"
#include "road/editor/RoadImport.h"
#include "road/editor/Superelevation.h"
#include "road/editor/TemplateAssignments.h"
#include "road/editor/TemplateRegions.h"
#include "road/editor/VIPFields.h"
#include "road/exchange/CurrentRoad.h"
#include "road/exchange/DcRoadExport.h"
#include "road/exchange/dc/DcTemplates.h"
#include "road/exchange/dc/DcVersions.h"
#include "road/exchange/dc/DcWriter.h"
#include "road/editor/TemplateElements.h"
#include "road/roaddata/AlignmentProjection.h"
#include "road/roaddata/RoadAlignment.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/RoadStrings.h"
#include "road/roaddata/TemplateLibrary.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <ctime>
#include <fstream>

namespace {

// A record: the code and derivation, then each field in its width (16 unless given).
std::string DCLine(const std::string& code, const std::vector<std::pair<std::string, int>>& fields)
{
    // The two letters "KI" follow each code here, so a record is four characters plus the widths
    // of its fields plus the line end. DCLine("40", {{"1", 16}, {"1", 16}}) gives 4 + 16 + 16 + 2
    // = 38 characters.
    std::string line = code + "KI";
    for (const auto& [text, width] : fields) {
        std::string f = text;
        // The resize pads a short text with blanks and cuts a long one, so the next field begins
        // at its fixed column whatever the length of this one. An empty text becomes a blank field
        // of its width, which is how a test leaves a value out.
        f.resize(static_cast<std::size_t>(width), ' ');
        line += f;
    }
    return line + "\r\n";
}

// Fixture for the imports of collector files and centre line files into a project. The template
// library, the import file names and the collector writer's state live outside the fixture, so
// they are reset both before and after a test; otherwise a file name or library set by one test
// would reach the next.
class DCRoadImport : public EditorProjectTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first here and last in TearDown, so the resets of this class run
        // while the base's set-up is in force. A fatal failure in SetUp skips the test body, but
        // TearDown still runs.
        EditorProjectTest::SetUp();
        ASSERT_TRUE(RDEDInitialise());
        ResetTemplateLibrary();
        RoadImportFiles() = TRoadImportFiles{};
    }
    void TearDown() override
    {
        ResetTemplateLibrary();
        RoadImportFiles() = TRoadImportFiles{};
        dcw::ResetDcWriter();
        dcw::ResetDcOutputState();
        // The source is reached through a global accessor, so one left set here would still be in
        // place for the next test.
        dcw::DcRoadSource() = nullptr;
        EditorProjectTest::TearDown();
    }
    // Picks a road of the Import Road dialog (Cancel when empty), checking the names offered.
    void Choose(const std::string& name, std::vector<std::string>* offered = nullptr, std::string* first = nullptr)
    {
        // The answer is queued before the import that opens the dialog, so Choose has to be called
        // first. The lambda copies the name but keeps the two pointers as they are: the objects
        // they point to must live until the import has returned.
        frontEnd.Add([=](TCustomForm& f) {
            // The cast is to a reference, so a dialog of another class throws std::bad_cast
            // instead of being answered by mistake.
            auto& form = dynamic_cast<TImportRoadForm&>(f);
            std::vector<std::string> items;
            for (int i = 0; i < form.RoadNameBox->Items.Count(); ++i) items.push_back(form.RoadNameBox->Items.Get(i));
            if (offered) *offered = items;
            // Read before the selection is changed below, so it is the road the dialog itself had
            // selected on opening.
            if (first) *first = form.RoadNameBox->Items.Get(form.RoadNameBox->ItemIndex());
            if (name.empty()) {
                form.CancelBut->Click();
                return;
            }
            const auto at = std::find(items.begin(), items.end(), name);
            // A fatal assertion inside the lambda leaves the lambda and not the test. The name is
            // looked up in the list as shown, so it must be given as the file spells it,
            // "Zeta/Road" and not the project's "Zeta_Road".
            ASSERT_NE(at, items.end());
            form.RoadNameBox->SetItemIndex(static_cast<int>(at - items.begin()));
            form.OkBut->Click();
        });
    }
    // Gives the template assignments of the open road in the order of its list, so that comparing
    // the result also checks the order. Each entry is the station with the templates of side -1
    // and side 1 joined by a bar: {300, "T2|T2"} is T2 on both sides from station 300.
    static std::vector<std::pair<double, std::string>> Assignments()
    {
        std::vector<std::pair<double, std::string>> out;
        for (int n : AssignmentList(0)) {
            TemplateChangeRecord r{};
            // The list holds record numbers; the record itself is copied out of the paged array,
            // so nothing done to r here changes the road.
            PagedArrayGet(RoadModel().templateChanges, n, &r);
            const double station = r.station;
            out.emplace_back(station, AssignmentTemplate(r, -1) + "|" + AssignmentTemplate(r, 1));
        }
        return out;
    }
};

// Runs the same file twice, first cancelled and then with the second road chosen. The file name is
// set once and has to outlast the cancelled import.
TEST_F(DCRoadImport, TheChosenRoadOfTwoIsMadeSavedAndOpened)
{
    SetDCImportFileName("tests/data/tworoads.sdr");
    // Cancel makes no road.
    Choose("");
    EXPECT_FALSE(ImportRoadFromDCFile(false));
    // Index 0 stands for no current road, so a cancelled choice must leave both the index and the
    // open flag as they were at the start.
    EXPECT_EQ(GetCurrentRoadIndex(), 0);
    EXPECT_FALSE(PellamState().RoadOpen);

    std::vector<std::string> offered;
    std::string first;
    Choose("Zeta/Road", &offered, &first);
    // The message shows the first reported error when there is one; the test for an empty list
    // keeps errors[0] from being read when nothing was reported.
    ASSERT_TRUE(ImportRoadFromDCFile(false)) << (errors.empty() ? "" : errors[0]);
    // The dialog offers the names as the file has them. The slash is replaced when the road is
    // made, so the same road is "Zeta_Road" in the model and in the project's list below.
    EXPECT_EQ(offered, (std::vector<std::string>{"Alpha", "Zeta/Road"}));
    EXPECT_EQ(first, "Alpha");
    EXPECT_TRUE(PellamState().RoadOpen);
    ASSERT_GT(GetCurrentRoadIndex(), 0);
    EXPECT_TRUE(RoadFileExists(GetCurrentRoadIndex(), "RDEF"));
    const TRoadModel& m = RoadModel();
    EXPECT_EQ(m.roadName, "Zeta_Road");
    EXPECT_EQ(editor_test::InfoName(GetCurrentRoadIndex()), "Zeta_Road");
    EXPECT_NEAR(m.startStation, 0, 1e-9);
    EXPECT_NEAR(m.endStation, 450, 1e-4);
    ASSERT_EQ(ReadRegions().size(), 2u);
    EXPECT_NEAR(ReadRegions()[0].value56, 20, 1e-9);
    // Three VIPs, the middle one with its parabola of 80.
    std::vector<double> stations;
    // Walks the master's profile from its first record through the Next numbers, where 0 ends the
    // chain.
    for (int n = m.verticalChains[0].first; n != 0;) {
        VertIPRecord v{};
        PagedArrayGet(m.alignmentTable, n, &v);
        const double station = v.chainage;
        stations.push_back(station);
        // The second VIP is the middle one. Its curve is stored as two lengths, one to each side,
        // so their sum is compared with the file's 80.
        if (stations.size() == 2) EXPECT_NEAR(v.length1 + v.length2, 80, 1e-9);
        n = VIPGet<std::int16_t>(v, vipfield::Next);
        // A chain that ran in a circle would otherwise never end; the walk gives up after eleven
        // records and the comparison below then fails.
        if (stations.size() > 10) break;
    }
    EXPECT_EQ(stations, (std::vector<double>{0, 200, 500}));
    ASSERT_EQ(LoadSuperTable().size(), 1u);
    EXPECT_NEAR(LoadSuperTable()[0].station, 90, 1e-9);
    // Assignments at 0 and 300 with equal sides. The comparison is exact, stations included.
    EXPECT_EQ(Assignments(), (std::vector<std::pair<double, std::string>>{{0, "T1|T1"}, {300, "T2|T2"}}));
    // The road it replaced had no natural cross-sections, nor has the road made: its closing and
    // the display of the new road said so (road condition 21), and nothing else was reported.
    EXPECT_EQ(errors, std::vector<std::string>(2, RoadConditionMessage(RoadConditionNoSections, 0)));
}

// A collector file that gives no road, or whose road choice is cancelled, leaves the open road
// open, unsaved as it was.
TEST_F(DCRoadImport, AFileThatGivesNoRoadLeavesTheOpenRoadAlone)
{
    SetDCImportFileName("tests/data/tworoads.sdr");
    Choose("Zeta/Road");
    ASSERT_TRUE(ImportRoadFromDCFile(false));
    const int road = GetCurrentRoadIndex();
    ASSERT_GT(road, 0);
    PellamState().RoadOpen = true;
    // The flag serves as a marker: it is raised by hand, and the checks at the end read it as
    // proof that none of the three failed imports saved the road.
    PellamState().RoadModified = true;
    // The import that made the road reported messages of its own; they are dropped so that the
    // next list can be compared whole.
    errors.clear();
    // This file is a header record and nothing else, so it is of a known version but holds no road
    // to offer.
    SetDCImportFileName(dir.write("none.sdr", "00NMSDR33 V04-04                        11  1 \r\n"));
    EXPECT_FALSE(ImportRoadFromDCFile(false));
    EXPECT_EQ(errors, std::vector<std::string>{LoadLangString(TextNoDCRoad)});
    SetDCImportFileName(folder + "missing.sdr");
    EXPECT_FALSE(ImportRoadFromDCFile(false));
    SetDCImportFileName("tests/data/tworoads.sdr");
    // By now the file is readable and has roads, so this last case reaches the dialog and is
    // turned back there, with the road still open.
    Choose("");
    EXPECT_FALSE(ImportRoadFromDCFile(false));
    EXPECT_EQ(GetCurrentRoadIndex(), road);
    EXPECT_TRUE(PellamState().RoadOpen);
    EXPECT_TRUE(PellamState().RoadModified) << "the road was not saved";
}

// Three files that make no road, told apart by what is reported: a header alone, a version that is
// not known, and a file that does not exist.
TEST_F(DCRoadImport, AFileWithoutARoadOrOfAnUnknownVersionMakesNone)
{
    const std::string noRoad = dir.write("none.sdr", "00NMSDR33 V04-04                        11  1 \r\n");
    // This file does have a road record, "Alpha", so a reader that ignored the version would offer
    // or import it. The message expected for it is the one about the version, not the one about a
    // missing road.
    const std::string unknown = dir.write("v11.sdr", "00NMOV V11                              11  1 \r\n28KIAlpha\r\n");
    SetDCImportFileName(noRoad);
    EXPECT_FALSE(ImportRoadFromDCFile(false));
    SetDCImportFileName(unknown);
    EXPECT_FALSE(ImportRoadFromDCFile(false));
    SetDCImportFileName(folder + "missing.sdr");
    EXPECT_FALSE(ImportRoadFromDCFile(false));
    // Three imports failed but two messages are expected: the missing file adds none. The list is
    // in the order of the imports.
    EXPECT_EQ(errors, (std::vector<std::string>{LoadLangString(TextNoDCRoad), LoadLangString(TextUnknownDCVersion)}));
    EXPECT_EQ(GetCurrentRoadIndex(), 0);
}

// A round trip: import a road, read it into exp.road, write it as a collector file, import that
// file and read the new road with the same reader. Both sides are then TDcRoad values and can be
// compared part by part.
TEST_F(DCRoadImport, ARoadWrittenForTheCollectorComesBackAsTheSameRoad)
{
    SetDCImportFileName("tests/data/tworoads.sdr");
    Choose("Zeta/Road");
    ASSERT_TRUE(ImportRoadFromDCFile(false));
    InstallOpenRoadSources();
    dcw::TDcRoadExport exp;
    // Taken before the second import replaces the open road. exp.road is both what is written and
    // what the result is compared with at the end.
    ASSERT_TRUE(dcw::ReadCurrentRoadForDc(exp.road));
    // The two resets come before the clock, the line sink and the job name are set, so that they
    // cannot undo those settings.
    dcw::ResetDcWriter();
    dcw::ResetDcOutputState();
    // A fixed time in place of the system clock, so that what is written does not depend on when
    // the test runs.
    dcw::DcWriterState().clock = [] { return std::time_t(1772532300); };
    dcw::SetDcLineSink(nullptr);
    dcw::SetDcJobName("BACK");
    exp.tempDir = dir.path();
    // A stand-alone template is enough here, because this test compares the assignments and not
    // the templates: an element of kind 2 followed by one of kind 3 with the values -0.02 and 3.5.
    dcw::TDcTemplate t;
    t.topCount = 1;
    t.elements.resize(2);
    t.elements[0].kind = 2;
    t.elements[1].kind = 3;
    t.elements[1].value1 = -0.02;
    t.elements[1].value2 = 3.5;
    // Answers for the two names the road's assignments use, and for no other.
    exp.library.Exists = [](const std::string& n) { return n == "T1" || n == "T2"; };
    exp.library.Export = [t](const std::string& name, double scale) {
        // The captured template is const inside the lambda, so a copy takes the name asked for. T1
        // and T2 are therefore written with the same elements.
        dcw::TDcTemplate named = t;
        named.name = name;
        return dcw::ExportTemplateToDc(named, scale);
    };
    ASSERT_TRUE(dcw::RoadToDCFile(exp, 3343, false, std::string(), "BACK"));
    // The name is copied before the next import, so later changes to the writer's state do not
    // matter.
    const std::string written = dcw::DcFileName();

    SetDCImportFileName(written);
    // No choice is queued this time: the written file holds a single road, and the import goes
    // through without an answer from the test.
    ASSERT_TRUE(ImportRoadFromDCFile(false)) << (errors.empty() ? "" : errors[0]);
    dcw::TDcRoad back;
    ASSERT_TRUE(dcw::ReadCurrentRoadForDc(back));
    const dcw::TDcRoad& a = exp.road;
    EXPECT_NEAR(back.startStation, a.startStation, 1e-6);
    EXPECT_NEAR(back.endStation, a.endStation, 1e-4);
    // The sizes are checked with fatal assertions before each loop, since the loops index both
    // lists by the count of the first.
    ASSERT_EQ(back.ips.size(), a.ips.size());
    for (std::size_t i = 0; i < a.ips.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back.ips[i].kind, a.ips[i].kind);
        EXPECT_NEAR(back.ips[i].radius, a.ips[i].radius, 1e-6);
        // Coordinates and the station at the curve's end are allowed 1e-4, the radius and spiral
        // lengths 1e-6. The trace above adds the index of the intersection point to a failure.
        EXPECT_NEAR(back.ips[i].tsNorth, a.ips[i].tsNorth, 1e-4);
        EXPECT_NEAR(back.ips[i].tsEast, a.ips[i].tsEast, 1e-4);
        EXPECT_NEAR(back.ips[i].stStation, a.ips[i].stStation, 1e-4);
        EXPECT_NEAR(back.ips[i].entrySpiral, a.ips[i].entrySpiral, 1e-6);
        EXPECT_NEAR(back.ips[i].exitSpiral, a.ips[i].exitSpiral, 1e-6);
    }
    ASSERT_EQ(back.vips.size(), a.vips.size());
    for (std::size_t i = 0; i < a.vips.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(back.vips[i].station, a.vips[i].station, 1e-6);
        EXPECT_NEAR(back.vips[i].elevation, a.vips[i].elevation, 1e-6);
        EXPECT_EQ(back.vips[i].curveKind, a.vips[i].curveKind);
        EXPECT_NEAR(back.vips[i].length, a.vips[i].length, 1e-6);
    }
    ASSERT_EQ(back.superelevation.size(), a.superelevation.size());
    for (std::size_t i = 0; i < a.superelevation.size(); ++i) {
        EXPECT_NEAR(back.superelevation[i].station, a.superelevation[i].station, 1e-6);
        // Each superelevation row carries four values, compared one by one at the row's station.
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(back.superelevation[i].values[k], a.superelevation[i].values[k], 1e-6);
    }
    ASSERT_EQ(back.assignments.size(), a.assignments.size());
    for (std::size_t i = 0; i < a.assignments.size(); ++i) {
        EXPECT_NEAR(back.assignments[i].station, a.assignments[i].station, 1e-6);
        EXPECT_EQ(back.assignments[i].left, a.assignments[i].left);
        EXPECT_EQ(back.assignments[i].right, a.assignments[i].right);
    }
}

// The road's templates written by the collector export and read by its own import keep their
// side slopes: a cut of 1:2 and a fill of 1:3 come back as they were, the fill with its sign.
TEST_F(DCRoadImport, SideSlopesWrittenForTheCollectorComeBackWithTheirSigns)
{
    SetDCImportFileName("tests/data/tworoads.sdr");
    Choose("Zeta/Road");
    ASSERT_TRUE(ImportRoadFromDCFile(false));
    InstallOpenRoadSources();
    // The road's two templates in its library: a lane of 3.5 m at -2.5 %, then the side slope.
    for (const std::string name : {"T1", "T2"}) {
        ASSERT_TRUE(TemplateCreate(name));
        // Each insertion below names the element it follows by that element's number, so the order
        // surface, lane, batter has to be kept: the lane goes in after surface.number and the
        // batter after lane.number.
        TemplateElementRecord surface = MakeTemplateElement(2, "S" + name);
        SetTemplateText(surface, TemplateField::SurfaceName, "Top");
        ASSERT_TRUE(TemplateInsertElement(0, true, true, false, surface));
        TemplateElementRecord lane = MakeTemplateElement(3, "L" + name);
        // The field constants run 30 ahead of the index into body, hence the subtraction. With
        // method 0 the two line values are a slope and a width: -0.025 over 3.5 m is a fall of
        // 0.0875 m.
        lane.body[TemplateField::Method - 30] = 0;
        SetTemplateDouble(lane, TemplateField::LineValue1, -0.025);
        SetTemplateDouble(lane, TemplateField::LineValue2, 3.5);
        ASSERT_TRUE(TemplateInsertElement(surface.number, true, true, true, lane));
        TemplateElementRecord batter = MakeTemplateElement(6, "B" + name);
        // Slopes are stored as height over width: 0.5 is the cut of 1:2, and 1/3 the fill of 1:3.
        // The fill goes through its own pair of functions, which give it with the sign that is
        // shown, here positive.
        SetTemplateDouble(batter, TemplateField::CutSlope, 0.5);
        SetTemplateBatterFillShown(batter, 1.0 / 3);
        SetTemplateDouble(batter, TemplateField::DitchWidth, 0);
        ASSERT_TRUE(TemplateInsertElement(lane.number, true, true, true, batter));
    }
    ASSERT_TRUE(SaveTemplateLibrary());
    // Remembered so that the check after the import can tell the library it made from this one.
    // Without that, the templates built above could be found again and the test would pass without
    // reading anything from the file.
    const int before = GetTemplateLibraryIndex();

    dcw::TDcRoadExport exp;
    ASSERT_TRUE(dcw::ReadCurrentRoadForDc(exp.road));
    dcw::ResetDcWriter();
    dcw::ResetDcOutputState();
    dcw::DcWriterState().clock = [] { return std::time_t(1772532300); };
    dcw::SetDcLineSink(nullptr);
    dcw::SetDcJobName("SLOPES");
    exp.tempDir = dir.path();
    // The project's own library is used here, not lambdas as in the test above, because the
    // elements just saved are what has to reach the file.
    exp.library = dcw::ProjectTemplateLibrary();
    ASSERT_TRUE(dcw::RoadToDCFile(exp, 3343, false, std::string(), "SLOPES")) << (errors.empty() ? "" : errors[0]);
    const std::string written = dcw::DcFileName();
    // The side slope record: the cut and the fill in percent, the fill as shown (+33.33).
    {
        std::ifstream in(written);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The text after "47KI" is a one-character field and a value of 16 characters, twice over:
        // 3 and 50.0000000000000 for the cut (0.5 x 100), then 3 and 33.3333333333333 for the fill
        // (1/3 x 100). The fields touch, which is why the digits run together.
        EXPECT_NE(text.find("47KI350.0000000000000333.3333333333333"), std::string::npos) << text;
    }

    SetDCImportFileName(written);
    ASSERT_TRUE(ImportRoadFromDCFile(false)) << (errors.empty() ? "" : errors[0]);
    ASSERT_NE(GetTemplateLibraryIndex(), before);
    for (const std::string name : {"T1", "T2"}) {
        SCOPED_TRACE(name);
        TemplateElementRecord t;
        // TemplateFind places t on the template, TemplateFirstElement moves it to the first
        // element, and the loop below goes on from there. The calls share the one record and
        // depend on this order.
        ASSERT_TRUE(TemplateFind(name, t));
        ASSERT_TRUE(TemplateFirstElement(t));
        int batters = 0;
        // The guard ends the walk after 20 elements even if the links do not.
        for (int guard = 0; TemplateNextSubElement(t) && guard < 20; ++guard) {
            if (t.kind != 6) continue;
            ++batters;
            EXPECT_NEAR(TemplateDouble(t, TemplateField::CutSlope), 0.5, 1e-6);
            EXPECT_NEAR(TemplateBatterFillShown(t), 1.0 / 3, 1e-5);
        }
        // Without this count, a template that came back with no side slope at all would pass,
        // since the two checks in the loop would not have run.
        EXPECT_EQ(batters, 1);
    }
}

// Imports one road with two templates, of which the road uses T1 and not T9, and checks each
// element of T1 against the record it came from. The records hold values that are reported,
// rounded to zero or given another spelling on the way.
TEST_F(DCRoadImport, TheTemplatesTheRoadUsesComeIntoALibraryOfItsName)
{
    const std::string dc = "00NMSDR33 V04-04                        11  1 \r\n" + DCLine("28", {{"R1", 16}}) +
                           DCLine("84", {{"0", 16}, {"90", 16}, {"1000", 16}, {"5000", 16}}) +
                           DCLine("31", {{"90", 16}, {"500", 16}}) + DCLine("38", {{"0", 16}, {"T1", 16}, {"T1", 16}}) +
                           DCLine("39", {{"T9", 16}}) + DCLine("40", {{"1", 16}, {"1", 16}}) + DCLine("39", {{"T1", 16}}) +
                           DCLine("41", {{"2", 16}, {"-2.5", 16}}) + DCLine("41", {{"2", 16}, {"-0.0005", 16}}) +
                           DCLine("B5", {{"3.5", 16}, {"0.1", 16}, {"2", 1}, {"2", 1}, {"EP,1", 16}}) +
                           DCLine("46", {{"3", 1}, {"-2", 16}, {"4", 16}, {"", 16}, {"", 32}, {"1", 1}, {"1", 1}, {"", 16}}) +
                           DCLine("97", {{"1", 1}, {"50", 16}, {"0", 1}, {"33", 16}, {"0.5", 16}, {"TOE", 16}});
    SetDCImportFileName(dir.write("templates.sdr", dc));
    // The template errors lead to a question, and the answer has to be waiting before the import
    // starts. The road is made even though the answer is No.
    prompter.Answer(IDNO);
    ASSERT_TRUE(ImportRoadFromDCFile(false));
    EXPECT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_NE(prompter.LastText().find(LoadLangString(TextDCTemplateErrors)), std::string::npos);
    ASSERT_GT(TemplateLibraryNumber("R1"), 0);
    EXPECT_EQ(GetTemplateLibraryIndex(), TemplateLibraryNumber("R1"));
    TemplateElementRecord t;
    // T9 stands in the file before T1, but no assignment names it, so it is not brought into the
    // library.
    EXPECT_FALSE(TemplateFind("T9", t));
    ASSERT_TRUE(TemplateFind("T1", t));
    ASSERT_TRUE(TemplateFirstElement(t));
    // The first element is the surface, and the lines after it are numbered on from 01. The loop
    // below begins with the element after this one.
    EXPECT_EQ(TemplateRecordName(t), "Subgrade01");
    EXPECT_EQ(TemplateText(t, TemplateField::SurfaceName), "Subgrade");
    struct Row {
        std::string name;
        int kind, method;
        double v1, v2;
    };
    std::vector<Row> rows;
    // The flags and numbers start at values the file does not give. A fill of 0 is expected, so
    // starting at -1 shows whether a side slope was met at all.
    bool super = false, widen = false;
    std::string feature, batterCode;
    double cut = -1, fill = -1, ditch = -1;
    while (TemplateNextSubElement(t)) {
        const int kind = t.kind;
        // The method is read for elements of kind 3 and set to -1 for the others, which lets one
        // table below describe both.
        Row r{TemplateRecordName(t), kind, kind == 3 ? t.body[TemplateField::Method - 30] : -1, 0, 0};
        if (kind == 3) {
            r.v1 = TemplateDouble(t, TemplateField::LineValue1);
            r.v2 = TemplateDouble(t, TemplateField::LineValue2);
            // The line made from the B5 record, the fourth element. Both of its one-character
            // fields are 2 in the file, and both flags are expected to be on.
            if (r.name == "Subgrade04") {
                super = t.body[TemplateField::ApplySuper - 30] != 0;
                widen = t.body[TemplateField::ApplyWidening - 30] != 0;
            }
        }
        if (kind == 5) feature = TemplateText(t, TemplateField::PointName, 16);
        if (kind == 6) {
            cut = TemplateDouble(t, TemplateField::CutSlope);
            fill = TemplateBatterFillShown(t);
            ditch = TemplateDouble(t, TemplateField::DitchWidth);
            batterCode = TemplateText(t, TemplateField::BatterCode, 16);
        }
        rows.push_back(r);
        if (rows.size() > 20) break;
    }
    // -2.5 reported and kept, -0.0005 made 0, both by offset and (null) height difference; the
    // line with a code followed by its design point; the unused template is left out.
    ASSERT_EQ(rows.size(), 6u);
    // Name, kind and method in order. The design point takes the number of its line, Code04 after
    // Subgrade04, and uses up none itself, so the next line is Subgrade05.
    const std::vector<std::tuple<std::string, int, int>> heads = {{"Subgrade02", 3, 1}, {"Subgrade03", 3, 1},
                                                                  {"Subgrade04", 3, 1}, {"Code04", 5, -1},
                                                                  {"Subgrade05", 3, 0}, {"Subgrade06", 6, -1}};
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(std::make_tuple(rows[i].name, rows[i].kind, rows[i].method), heads[i]) << i;
    EXPECT_DOUBLE_EQ(rows[0].v1, -2.5);
    // The 41 records give no usable height difference, so the second value must be exactly the
    // null value and not 0, which would be a real height.
    EXPECT_EQ(rows[0].v2, ClineNull);
    EXPECT_DOUBLE_EQ(rows[1].v1, 0);
    EXPECT_DOUBLE_EQ(rows[2].v1, 3.5);
    EXPECT_DOUBLE_EQ(rows[2].v2, 0.1);
    EXPECT_TRUE(super);
    EXPECT_TRUE(widen);
    // The comma of "EP,1" is replaced by a point when the feature name is stored.
    EXPECT_EQ(feature, "EP.1");
    // The 46 record gives -2 in percent, stored as -0.02, with a width of 4. This line has method
    // 0, unlike the three before it, which hold an offset.
    EXPECT_DOUBLE_EQ(rows[4].v1, -0.02);
    EXPECT_DOUBLE_EQ(rows[4].v2, 4);
    // The cut field is 50 with the code 1 before it, and becomes 0.5. The fill field is 33 with
    // the code 0 before it, and comes out as 0.
    EXPECT_DOUBLE_EQ(cut, 0.5);
    EXPECT_DOUBLE_EQ(fill, 0);
    EXPECT_DOUBLE_EQ(ditch, 0.5);
    EXPECT_EQ(batterCode, "TOE");
}

// Records what the import sends to the status bar, once for a road that is made and once for a
// file that makes none. Both lists are compared whole in the first case, so a repeated or missing
// step fails.
TEST_F(DCRoadImport, TheStatusBarFollowsTheImportAndIsClearedWhateverEndsIt)
{
    // The status bar's message panel gets each step's caption, the progress panel the percentage;
    // at the end (a made road or none) both are cleared.
    std::vector<std::string> captions;
    std::vector<int> percents;
    // Kept so that the hooks can be put back at the end of the test; the two set below write into
    // this test's own vectors.
    const TPellamHooks saved = PellamState().Hooks;
    PellamState().Hooks.StatusText = [&](const std::string& t) { captions.push_back(t); };
    PellamState().Hooks.Progress = [&](int p) { percents.push_back(p); };
    const std::string dc = "00NMSDR33 V04-04                        11  1 \r\n" + DCLine("28", {{"R1", 16}}) +
                           DCLine("84", {{"0", 16}, {"90", 16}, {"1000", 16}, {"5000", 16}}) +
                           DCLine("31", {{"90", 16}, {"500", 16}}) + DCLine("34", {{"0", 16}, {"10", 16}}) +
                           DCLine("37", {{"500", 16}, {"12", 16}}) +
                           DCLine("44", {{"90", 16}, {"3", 1}, {"2", 16}, {"3", 1}, {"-2", 16}}) +
                           DCLine("38", {{"0", 16}, {"T1", 16}, {"T2", 16}}) + DCLine("39", {{"T1", 16}}) +
                           DCLine("40", {{"1", 16}, {"1", 16}}) + DCLine("39", {{"T2", 16}}) +
                           DCLine("40", {{"2", 16}, {"1", 16}});
    SetDCImportFileName(dir.write("progress.sdr", dc));
    ASSERT_TRUE(ImportRoadFromDCFile(false)) << (errors.empty() ? "" : errors[0]);
    std::vector<std::string> expected;
    // Text 23300 is expected twice in a row. The empty caption added after the loop is the
    // clearing at the end.
    for (unsigned text : {23302u, 23299u, 23301u, 23300u, 23300u}) expected.push_back(LoadLangString(text));
    expected.push_back(std::string());
    EXPECT_EQ(captions, expected);
    // A value of -1 clears the progress panel; 0 to 100 are percentages.
    EXPECT_EQ(percents, (std::vector<int>{0, 100, 50, 100, -1}));

    // A failing import (an alignment without its start record makes no road) clears them too.
    captions.clear();
    percents.clear();
    SetDCImportFileName(dir.write("bad.sdr", "00NMSDR33 V04-04                        11  1 \r\n" +
                                                 DCLine("28", {{"R2", 16}}) + DCLine("31", {{"90", 16}, {"500", 16}})));
    EXPECT_FALSE(ImportRoadFromDCFile(false));
    // Checked first because back() on an empty vector is undefined.
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.back(), -1);
    // What came before the last entry is left open for the failing file: the test asks that the
    // last caption be empty and the last percentage -1.
    EXPECT_EQ(captions.back(), std::string());
    PellamState().Hooks = saved;
}

// Joins a horizontal chain written here to the remaining sections of a data file, and checks that
// each section reached the road: the profile, the assignments, the superelevation and the
// templates.
TEST_F(DCRoadImport, ACentreLineFileBecomesARoadWithItsProfileTemplatesSectionsAndSuperelevation)
{
    // metric.tdf's vertical, template, section and super sections after a chain that starts with
    // a straight by bearing.
    const std::string metric = suite_testing::readFile("tests/data/metric.tdf");
    // The chain starts at 1000 and adds 100, 200 and 300, which gives the end station 1600 checked
    // below. The line XX is of no known kind and must not stop the import. The name A/B:C has two
    // characters that are both replaced, giving A_B_C.
    const std::string horiz = "CLINE FILE V1.00\r\nMETRES\r\nDEGREES\r\nSTART CHAINAGE,1000.0000\r\nHORIZ\r\n"
                              "RN,A/B:C\r\nN,MAIN\r\nPT,5000.000000,2000.000000,\r\nR.,100.000000,90.00000000,\r\n"
                              "CC,200.000000,300.000000,\r\nR.,300.000000,<CALCUL>,\r\nXX,unknown\r\n\r\n";
    const std::size_t vert = metric.find("VERT");
    // Fatal, because substr with npos would throw instead of failing the test with a clear place.
    ASSERT_NE(vert, std::string::npos);
    SetCentreLineFileName(dir.write("road.tdf", horiz + metric.substr(vert)));
    ASSERT_TRUE(ImportCentreLineFile()) << (errors.empty() ? "" : errors.back());
    EXPECT_TRUE(PellamState().RoadOpen);
    const TRoadModel& m = RoadModel();
    EXPECT_EQ(m.roadName, "A_B_C");
    EXPECT_NEAR(m.startStation, 1000, 1e-9);
    EXPECT_NEAR(m.endStation, 1600, 1e-4);
    std::vector<double> stations;
    for (int n = m.verticalChains[0].first; n != 0 && stations.size() < 10;) {
        VertIPRecord v{};
        PagedArrayGet(m.alignmentTable, n, &v);
        const double station = v.chainage;
        stations.push_back(station);
        n = VIPGet<std::int16_t>(v, vipfield::Next);
    }
    EXPECT_EQ(stations, (std::vector<double>{1000, 1100, 1300, 1500}));
    // The second assignment has different templates on its two sides, so an exchange of the sides
    // would show here.
    EXPECT_EQ(Assignments(), (std::vector<std::pair<double, std::string>>{{1000, "T1|T1"}, {1250, "T2|T1"}}));
    ASSERT_EQ(LoadSuperTable().size(), 1u);
    EXPECT_NEAR(LoadSuperTable()[0].station, 1100, 1e-9);
    // Both templates in the road's library, T1 with its construction line and design points.
    EXPECT_EQ(GetTemplateLibraryIndex(), TemplateLibraryNumber("A_B_C"));
    TemplateElementRecord t;
    // T2 is looked up first and T1 second into the same record, because the walk that follows has
    // to start from T1.
    ASSERT_TRUE(TemplateFind("T2", t));
    ASSERT_TRUE(TemplateFind("T1", t));
    ASSERT_TRUE(TemplateFirstElement(t));
    std::vector<std::pair<std::string, int>> kinds;
    while (TemplateNextSubElement(t) && kinds.size() < 10) kinds.emplace_back(TemplateRecordName(t), t.kind);
    // Kind 4 between lines of kind 3 is the construction line. Each design point, of kind 5,
    // follows its line and shares its number; the side slope, of kind 6, ends the template.
    EXPECT_EQ(kinds, (std::vector<std::pair<std::string, int>>{
                         {"Subgrade02", 3}, {"Code02", 5}, {"Subgrade03", 4}, {"Code03", 5}, {"Subgrade04", 6}}));
}

// The SUBS section's alignments as offset alignments of the master, and the later VERT blocks as
// the profiles of the user-defined ones; all of it as the road is opened again after the import.
TEST_F(DCRoadImport, ACentreLineFileBringsItsSubsidiaryAlignmentsAndTheirProfiles)
{
    // Subsidiary alignments are read outside the simplified mode. The end of this test turns the
    // mode on and imports the same text again.
    PellamState().SkinMode = false;
    std::vector<int> conditions;
    // Road conditions are collected by number here, apart from the texts in errors, so that the
    // gap in KERB can be counted below.
    RoadDataSeams().RoadCondition = [&](int kind, long double) { conditions.push_back(kind); };
    // In the SUBS lines S and E stand for the start and end of the road, 1000 and 1600. A blank
    // second offset repeats the first: "-3.5000,," becomes -3.5 at both ends. The letter X, the
    // stations 900 and 1700, the name NOWHERE and the spelling "edgel" are there for the checks
    // further down.
    const std::string text =
        "CLINE FILE V1.00\r\nMETRES\r\nDEGREES\r\nSTART CHAINAGE,1000.0000\r\nHORIZ\r\n"
        "RN,SUBROAD\r\nN,MAIN\r\nPT,5000.000000,2000.000000,\r\nR.,100.000000,90.00000000,\r\n"
        "CC,200.000000,300.000000,\r\nR.,300.000000,<CALCUL>,\r\n\r\n"
        "SUBS\r\n"
        "N,EdgeL\r\nM,USER DEFINITION\r\nR,3.5,GRADERATIO\r\nS,YES\r\nW,NO\r\n"
        "P,S,1200.0000,-3.5000,,0.0200,0.0200,\r\nO,1200.0000,E,-3.5000,-5.0000,\r\n"
        "N,DITCH\r\nM,EXISTING ALIGNMENT\r\nR,EdgeL,HEIGHTDIFF\r\nS,NO\r\nW,NO\r\n"
        "X,1100,1200,1,1,\r\nP,900.0000,1700.0000,-8.0000,,\r\n"
        "N,KERB\r\nM,EXISTING ALIGNMENT\r\nR,NOWHERE,GRADEPERCENT\r\nS,NO\r\nW,YES\r\n"
        "P,S,1100.0000,2.0000,,\r\nP,1200.0000,E,2.0000,,\r\n\r\n"
        "VERT\r\nN,MAIN\r\n,,1000.0000,20.0000,,,\r\n,,1300.0000,30.0000,,,\r\n,,1600.0000,25.0000,,,\r\n\r\n"
        "N,edgel\r\n,,1000.0000,19.0000,,,\r\n,,1250.0000,21.0000,,,\r\n,,1600.0000,20.0000,,,\r\n\r\n"
        "N,DITCH\r\n,,1000.0000,10.0000,,,\r\n,,1600.0000,12.0000,,,\r\n\r\n";
    SetCentreLineFileName(dir.write("subs.tdf", text));
    ASSERT_TRUE(ImportCentreLineFile()) << (errors.empty() ? "" : errors.back());
    ASSERT_TRUE(PellamState().RoadOpen);
    const TRoadModel& m = RoadModel();
    auto slotNamed = [&](const std::string& name) {
        // Slot 0 is the master, so the search starts at 1 and 0 is free to mean that no alignment
        // has the name.
        for (int s = 1; s < AlignmentCount; ++s)
            if (StringEntry(s).used && StringNameOf(s) == name) return s;
        return 0;
    };
    const int edge = slotNamed("EdgeL"), ditch = slotNamed("DITCH"), kerb = slotNamed("KERB");
    ASSERT_GT(edge, 0);
    ASSERT_GT(ditch, 0);
    ASSERT_GT(kerb, 0);
    EXPECT_EQ(StringEntry(edge).type, 1);
    EXPECT_EQ(StringInt16(edge, StringHorizontalRef), 0);
    // A vertical reference of -1 marks an alignment with a profile of its own, while 0 and above
    // name the alignment that is followed.
    EXPECT_EQ(StringInt16(edge, StringVerticalRef), -1);
    EXPECT_EQ(StringInt16(ditch, StringVerticalRef), edge) << "it follows EdgeL";
    EXPECT_EQ(StringInt16(kerb, StringVerticalRef), 0) << "an unknown alignment: the master followed";

    // Element: start, end, offsets, transition.
    using Element = std::tuple<double, double, double, double, int>;
    auto elements = [&](int slot) {
        std::vector<Element> out;
        for (int n = m.ipChains[slot].first; n != 0 && out.size() < 10;) {
            DependentElementRecord e{};
            PagedArrayGet(m.alignmentTable, n, &e);
            // Stations are rounded to a thousandth, so the exact comparison of the tuples is not
            // upset by the last digits of a computed station.
            auto mm = [](double v) { return std::round(v * 1000) / 1000; };
            const double start = mm(e.start.station), end = mm(e.end.station), a = e.startOffset, b = e.endOffset;
            out.emplace_back(start, end, a, b, static_cast<int>(e.transition));
            n = e.next;
        }
        return out;
    };
    // The P line gives transition 1 and the O line transition 3. S has become 1000 and E has
    // become 1600.
    EXPECT_EQ(elements(edge), (std::vector<Element>{{1000, 1200, -3.5, -3.5, 1}, {1200, 1600, -3.5, -5, 3}}));
    // The unknown letter gives nothing; the stations are brought within the road.
    EXPECT_EQ(elements(ditch), (std::vector<Element>{{1000, 1600, -8, -8, 1}}));
    EXPECT_EQ(elements(kerb).size(), 2u);
    // The offsets the plan reads: EdgeL at 1400 halfway along its linear element.
    int element = 0, code = 0;
    double v1 = 0, v2 = 0, offset = 0;
    TPlanePoint point{};
    // (The road's display measures the opened road's master alignment first.)
    ASSERT_EQ(ComputeIPStations(0), TChainResult::Found);
    ASSERT_TRUE(AlignmentPointAtStation(edge, element, code, v1, v2, offset, point, 1400));
    // The element runs from 1200 to 1600 and from -3.5 to -5. At 1400 half of the change of -1.5
    // is reached: -3.5 - 0.75 = -4.25.
    EXPECT_NEAR(offset, -4.25, 1e-6);

    auto profile = [&](int slot) {
        std::vector<std::pair<double, double>> out;
        for (int n = m.verticalChains[slot].first; n != 0 && out.size() < 10;) {
            VertIPRecord v{};
            PagedArrayGet(m.alignmentTable, n, &v);
            const double station = v.chainage, level = v.level;
            out.emplace_back(station, level);
            n = VIPGet<std::int16_t>(v, vipfield::Next);
        }
        return out;
    };
    using Profile = std::vector<std::pair<double, double>>;
    EXPECT_EQ(profile(0), (Profile{{1000, 20}, {1300, 30}, {1600, 25}}));
    EXPECT_EQ(profile(edge), (Profile{{1000, 19}, {1250, 21}, {1600, 20}})) << "its name matched without case";
    EXPECT_TRUE(profile(ditch).empty()) << "DITCH has no profile of its own: its block ends the section";

    // Said on the way: the unknown letter, the station past the end, the unknown alignment, and
    // KERB's gap between 1100 and 1200.
    auto shown = [&](int number) {
        // Counts one message among all that were reported, so that other messages do not disturb
        // the check.
        return std::count(errors.begin(), errors.end(), LoadLangString(static_cast<unsigned>(number)));
    };
    EXPECT_EQ(shown(1944), 1);
    EXPECT_EQ(shown(1945), 1);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), FormatLangMessage(LoadLangString(20436), {"NOWHERE"}, true)), 1);
    EXPECT_EQ(std::count(conditions.begin(), conditions.end(), 11), 1);

    // The simplified program reads the master's profile only and makes no other alignment.
    PellamState().SkinMode = true;
    errors.clear();
    SetCentreLineFileName(dir.write("subs2.tdf", text));
    ASSERT_TRUE(ImportCentreLineFile()) << (errors.empty() ? "" : errors.back());
    // Each slot after the master must be free, which also shows that nothing is left of the
    // alignments of the road opened before.
    for (int s = 1; s < AlignmentCount; ++s) EXPECT_FALSE(StringEntry(s).used) << s;
    EXPECT_EQ(profile(0).size(), 3u);
}

// A file that gives no road, with a line the reader does not know: the line is named, and the
// open road stays open with its files as they were.
TEST_F(DCRoadImport, ACentreLineFileWithoutElementsLeavesTheOpenRoadAlone)
{
    const std::string good = "CLINE FILE V1.00\r\nMETRES\r\nDEGREES\r\nSTART CHAINAGE,0.0000\r\nHORIZ\r\n"
                             "N,MAIN\r\nPT,5000.000000,2000.000000,\r\nR.,100.000000,90.00000000,\r\n\r\n";
    SetCentreLineFileName(dir.write("good.tdf", good));
    ASSERT_TRUE(ImportCentreLineFile()) << (errors.empty() ? "" : errors.back());
    const int road = GetCurrentRoadIndex();
    ASSERT_GT(road, 0);
    // Raised by hand as a marker, like the flag in the collector file test: still set at the end,
    // it shows that the road was not saved.
    PellamState().RoadModified = true;
    errors.clear();
    // The HORIZ section holds one unknown line and no element, so there is nothing to make a road
    // from.
    SetCentreLineFileName(
        dir.write("bad.tdf", "CLINE FILE V1.00\r\nMETRES\r\nDEGREES\r\nSTART CHAINAGE,0.0000\r\nHORIZ\r\nXX,what\r\n"));
    EXPECT_FALSE(ImportCentreLineFile());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], LoadLangString(779));
    // The comparison above would also hold if the text could not be loaded and both sides were the
    // same substitute; looking for a word of the message rules that out.
    EXPECT_NE(errors[0].find("skipped"), std::string::npos);
    EXPECT_EQ(GetCurrentRoadIndex(), road);
    EXPECT_TRUE(PellamState().RoadOpen);
    EXPECT_TRUE(PellamState().RoadModified) << "the road was not saved";
}

// A road with dependent alignments written out and read back: the SUBS blocks with their kinds,
// references, grade modes, flags and element values, and the profiles of the master and of the
// user-defined alignment, come back as they were read; a followed alignment is written before
// the one that follows it, whatever its slot.
TEST_F(DCRoadImport, ACentreLineFileKeepsItsSubsidiaryAlignmentsAndTheirProfilesWhenWrittenOut)
{
    PellamState().SkinMode = false;
    // The stations and offsets are written in full, without S, E or blank second offsets, so that
    // this text and the exported file can be compared value by value. The four blocks cover
    // different kinds of reference and the six element letters P, O, L, A, C and G.
    const std::string text =
        "CLINE FILE V1.00\r\nMETRES\r\nDEGREES\r\nSTART CHAINAGE,1000.0000\r\nHORIZ\r\n"
        "RN,SUBROAD\r\nN,MAIN\r\nPT,5000.000000,2000.000000,\r\nR.,100.000000,90.00000000,\r\n"
        "CC,200.000000,300.000000,\r\nR.,300.000000,<CALCUL>,\r\n\r\n"
        "SUBS\r\n"
        "N,EDGEL\r\nM,USER DEFINITION\r\nR,3.5,GRADERATIO\r\nS,YES\r\nW,NO\r\n"
        "P,1000.0000,1200.0000,-3.5000,-3.5000,0.0200,0.0200,\r\nO,1200.0000,1600.0000,-3.5000,-5.0000,\r\n\r\n"
        "N,DITCH\r\nM,EXISTING ALIGNMENT\r\nR,EDGEL,HEIGHTDIFF\r\nS,NO\r\nW,YES\r\n"
        "L,1000.0000,1300.0000,-8.0000,-9.0000,-0.5000,-0.5000,\r\n"
        "A,1300.0000,1600.0000,-9.0000,-9.0000,,,150.0000,-250.0000,\r\n\r\n"
        "N,TOPS\r\nM,TOP SURF TRACE\r\nR,,GRADEPERCENT\r\nS,NO\r\nW,NO\r\nC,1000.0000,1600.0000,12.0000,12.0000,\r\n\r\n"
        "N,WALL\r\nM,BOUNDARY LIMIT\r\nR,0.25,GRADEPERCENT\r\nS,NO\r\nW,NO\r\nG,1000.0000,1600.0000,15.0000,15.0000,\r\n\r\n"
        "VERT\r\nN,MAIN\r\n,,1000.0000,20.0000,,,\r\n,,1300.0000,30.0000,,,,60,\r\n,,1600.0000,25.0000,,,\r\n\r\n"
        "N,EDGEL\r\n,,1000.0000,19.0000,,,\r\n,,1250.0000,21.0000,,,\r\n,,1600.0000,20.0000,,,\r\n\r\n";
    SetCentreLineFileName(dir.write("subs.tdf", text));
    ASSERT_TRUE(ImportCentreLineFile()) << (errors.empty() ? "" : errors.back());
    // The only messages: neither the road it replaced nor the road made has natural cross-sections
    // (road condition 21, at the closing of the one and the display of the other).
    ASSERT_EQ(errors, std::vector<std::string>(2, RoadConditionMessage(RoadConditionNoSections, 0)));
    const std::string first = folder + "subs1.tdf", second = folder + "subs2.tdf";
    ASSERT_TRUE(ExportCentreLineFile(first));
    TClineFile in, out;
    TClineReadReport report;
    // The expected side is read straight from the text, without passing through a road. Any value
    // lost between import and export therefore shows as a difference between in and out.
    ASSERT_TRUE(ReadCentreLineText(text, in, report));
    ASSERT_TRUE(ReadCentreLineFile(first, out, report));
    EXPECT_EQ(report.unknownSubLetters, 0);
    EXPECT_FALSE(report.subsHeaderBroken);

    // A null equals a null and nothing else; two real numbers may differ by less than 1e-9. A
    // blank that came back as 0 is therefore a failure.
    auto sameNumber = [](double a, double b) { return (a == ClineNull) == (b == ClineNull) && (a == ClineNull || std::fabs(a - b) < 1e-9); };
    ASSERT_EQ(out.subs.size(), in.subs.size());
    for (std::size_t k = 0; k < in.subs.size(); ++k) {
        const TClineSubAlignment &a = in.subs[k], &b = out.subs[k];
        SCOPED_TRACE(a.name);
        EXPECT_EQ(b.name, a.name);
        EXPECT_EQ(b.masterCode, a.masterCode);
        // The name is compared for blocks with master code 0. For the other codes the expected
        // value is b's own, so the text of the reference is left out of the comparison there.
        EXPECT_EQ(b.reference, a.masterCode == 0 ? a.reference : b.reference);
        EXPECT_TRUE(sameNumber(b.referenceValue, a.referenceValue)) << b.referenceValue;
        EXPECT_EQ(b.gradeMode, a.gradeMode);
        EXPECT_EQ(b.firstFlag, a.firstFlag);
        EXPECT_EQ(b.secondFlag, a.secondFlag);
        ASSERT_EQ(b.elements.size(), a.elements.size());
        for (std::size_t n = 0; n < a.elements.size(); ++n) {
            const TClineSubElement &x = a.elements[n], &y = b.elements[n];
            EXPECT_EQ(y.code, x.code) << n;
            // The first pair spells out its type because the element type of the list is deduced
            // from it; the other braces then convert to that type.
            for (auto [u, v] : {std::pair{x.start, y.start}, {x.end, y.end}, {x.firstStart, y.firstStart}, {x.firstEnd, y.firstEnd},
                                {x.secondStart, y.secondStart}, {x.secondEnd, y.secondEnd}, {x.extra1, y.extra1}, {x.extra2, y.extra2}})
                EXPECT_TRUE(sameNumber(u, v)) << n << ": " << u << " written as " << v;
        }
    }
    // The master's profile and EDGEL's (the only user-defined one), each under its name.
    ASSERT_EQ(out.vertical.size(), 2u);
    EXPECT_EQ(out.vertical[1].name, "EDGEL");
    for (std::size_t b = 0; b < 2; ++b) {
        std::vector<int> texts;
        const std::vector<TClineVIP> x = ClineBlockVIPs(in.vertical[b], texts), y = ClineBlockVIPs(out.vertical[b], texts);
        ASSERT_EQ(y.size(), x.size()) << b;
        for (std::size_t n = 0; n < x.size(); ++n) {
            EXPECT_TRUE(sameNumber(x[n].station, y[n].station) && sameNumber(x[n].elevation, y[n].elevation)) << b << "/" << n;
            EXPECT_EQ(y[n].curveType, x[n].curveType) << b << "/" << n;
            // The middle VIP of the master has a curve of 60, so this is more than a comparison of
            // empty values.
            EXPECT_EQ(y[n].lengthIn, x[n].lengthIn) << b << "/" << n;
        }
    }
    // The stored grade drives the height: DITCH lies half a metre below EDGEL's profile.
    const auto slotNamed = [](const std::string& name) {
        for (int s = 1; s < AlignmentCount; ++s)
            if (StringEntry(s).used && StringNameOf(s) == name) return s;
        return 0;
    };
    ASSERT_EQ(ComputeIPStations(0), TChainResult::Found);
    // Both heights start as null, so a call that sets nothing cannot meet the values expected
    // below.
    double edge = RoadNull, ditch = RoadNull;
    DesignHeightAtStation(slotNamed("EDGEL"), 1100, edge);
    DesignHeightAtStation(slotNamed("DITCH"), 1100, ditch);
    // Between 1000 and 1250 EDGEL rises from 19 to 21. At 1100 that is 19 + 2 x 100 / 250 = 19.8,
    // and DITCH, with its stored -0.5, lies at 19.3.
    EXPECT_NEAR(edge, 19.8, 1e-9);
    EXPECT_NEAR(ditch, edge - 0.5, 1e-9);

    // Read in again and written again: the same file but for the new road's name.
    SetCentreLineFileName(first);
    ASSERT_TRUE(ImportCentreLineFile()) << (errors.empty() ? "" : errors.back());
    ASSERT_TRUE(ExportCentreLineFile(second));
    std::string a = suite_testing::readFile(first), b = suite_testing::readFile(second);
    // The name SUBROAD is taken by the first road, so the second gets "-1" added. The assertion is
    // fatal because replace with npos would throw.
    ASSERT_NE(b.find("RN,SUBROAD-1\r\n"), std::string::npos);
    // 12 is the length of "RN,SUBROAD-1". With the name put back, the two files must agree byte
    // for byte.
    b.replace(b.find("RN,SUBROAD-1"), 12, "RN,SUBROAD");
    EXPECT_EQ(a, b);

    // EDGEL made to follow WALL, which has a later slot: WALL is written first, and EDGEL's
    // profile block goes with its being user-defined.
    SetStringInt16(slotNamed("EDGEL"), StringVerticalRef, static_cast<std::int16_t>(slotNamed("WALL")));
    ASSERT_TRUE(ExportCentreLineFile(second));
    ASSERT_TRUE(ReadCentreLineFile(second, out, report));
    std::vector<std::string> order;
    for (const TClineSubAlignment& s : out.subs) order.push_back(s.name);
    // EDGEL now waits for WALL, and DITCH waits for EDGEL. TOPS and WALL follow no other
    // alignment, so they come out first, and the two waiting ones after them.
    EXPECT_EQ(order, (std::vector<std::string>{"TOPS", "WALL", "EDGEL", "DITCH"}));
    EXPECT_EQ(out.subs[2].reference, "WALL");
    // The master's block alone is left.
    EXPECT_EQ(out.vertical.size(), 1u);

    // The simplified program writes no SUBS section and the master's profile only.
    PellamState().SkinMode = true;
    ASSERT_TRUE(ExportCentreLineFile(second));
    const std::string skin = suite_testing::readFile(second);
    // The search covers the whole file. The road's name does not disturb it, since SUBROAD-1 does
    // not contain "SUBS".
    EXPECT_EQ(skin.find("SUBS"), std::string::npos);
    EXPECT_EQ(skin.find("N,EDGEL"), std::string::npos);
}

// Writes a road out, imports the result and writes it again. The first file, not the text given
// here, is what the second is compared with, so the layout of the given text need not match the
// writer's; its contents are checked separately by the parts searched for at the end.
TEST_F(DCRoadImport, ACentreLineFileWrittenAndReadAgainWritesTheSameFile)
{
    // The curve of radius 300, with a negative sign, lies between two spirals of length 50. Their
    // second value is the clothoid parameter, the root of radius times length: the root of 300 x
    // 50 = 15000 is 122.474487.
    const std::string text = "CLINE FILE V1.00\r\nMETRES\r\nDEGREES\r\nSTART CHAINAGE,1000.0000\r\nHORIZ\r\n"
                             "RN,RING\r\nN,MAIN\r\nPT,5000.000000,2000.000000,\r\nR.,100.000000,90.00000000,\r\n"
                             "CL,50.000000,122.474487,\r\nCC,200.000000,-300.000000,\r\nCL,50.000000,122.474487,\r\n"
                             "R.,300.000000,<CALCUL>,\r\n\r\nVERT\r\nN,MAIN\r\n,,1000.0000,20.0000,,,\r\n"
                             ",,1200.0000,26.0000,,,,80,\r\n,,1500.0000,23.0000,,,\r\n\r\nSECTION\r\n1000.000,T1,T1\r\n"
                             "1300.000,T2,T1\r\n\r\nSUPER\r\n1100.000,-0.02000,-0.02000,0.000,0.500,CROWN\r\n\r\n";
    SetCentreLineFileName(dir.write("first.tdf", text));
    ASSERT_TRUE(ImportCentreLineFile()) << (errors.empty() ? "" : errors.back());
    const std::string first = folder + "out1.tdf", second = folder + "out2.tdf";
    ASSERT_TRUE(ExportCentreLineFile(first));
    SetCentreLineFileName(first);
    ASSERT_TRUE(ImportCentreLineFile()) << (errors.empty() ? "" : errors.back());
    ASSERT_TRUE(ExportCentreLineFile(second));
    // The second road took a name of its own; else the files agree byte for byte.
    std::string a = suite_testing::readFile(first), b = suite_testing::readFile(second);
    // Fatal for the same reason as in the test before: the replacement below needs a real
    // position.
    ASSERT_NE(b.find("RN,RING-1\r\n"), std::string::npos);
    b.replace(b.find("RN,RING-1"), 9, "RN,RING");
    EXPECT_EQ(a, b);
    // The file holds the road: its curves, its VIPs, its sections and its superelevation row.
    for (const char* part : {"\r\nN,MAIN\r\n", "START CHAINAGE,1000.0000", "CC,200.000000,-300.000000,", "CL,50.000000,122.474487,", "1200.0000,26.0000",
                             "1300.000,T2,T1", "1100.000,-0.02000"})
        EXPECT_NE(a.find(part), std::string::npos) << part << "\n" << a;
    EXPECT_EQ(a.find("\n\n"), std::string::npos);  // CRLF throughout
    // Without an open road nothing is written.
    ResetRoadEditState();
    // With the edit state reset and the index at 0 there is no road to write. The export must
    // return false and leave no file behind.
    SetCurrentRoadIndex(0);
    EXPECT_FALSE(ExportCentreLineFile(folder + "none.tdf"));
    EXPECT_FALSE(std::filesystem::exists(folder + "none.tdf"));
}

// The templates of a road written out: a construction line keeps its mark outside the simplified
// program and comes back as one; a line with a negative offset refuses the whole file and says
// so, as does a file that cannot be written.
TEST_F(DCRoadImport, ACentreLineFileKeepsConstructionLinesAndSaysWhyItIsNotWritten)
{
    PellamState().SkinMode = false;
    // The horizontal part is shared by both files of this test, which differ in their template and
    // in the name assigned to the road.
    const std::string head = "CLINE FILE V1.00\r\nMETRES\r\nDEGREES\r\nSTART CHAINAGE,0.0000\r\nHORIZ\r\n"
                             "RN,KERBS\r\nN,MAIN\r\nPT,5000.000000,2000.000000,\r\nR.,300.000000,90.00000000,\r\n\r\n";
    const std::string text = head + "TEMPLATE\r\nN,T1\r\nO,0.000,0.000\r\nD,3.500,-0.070,Y,N,EDGE,CN\r\n"
                                    "G,1.000,-0.04000,Y,Y,SHOULDER,CY\r\n\r\nSECTION\r\n0.000,T1,T1\r\n\r\n";
    SetCentreLineFileName(dir.write("kerbs.tdf", text));
    ASSERT_TRUE(ImportCentreLineFile()) << (errors.empty() ? "" : errors.back());
    const std::string first = folder + "kerbs1.tdf", second = folder + "kerbs2.tdf";
    ASSERT_TRUE(ExportCentreLineFile(first)) << (errors.empty() ? "" : errors.back());
    const std::string written = suite_testing::readFile(first);
    // Both lines are searched for as one text, so their order is checked too. The last field tells
    // them apart: CN for the ordinary line, CY for the construction line.
    EXPECT_NE(written.find("D,3.500,-0.070,Y,N,EDGE,CN\r\nG,1.000,-0.04000,Y,Y,SHOULDER,CY\r\n"), std::string::npos)
        << written;
    SetCentreLineFileName(first);
    ASSERT_TRUE(ImportCentreLineFile()) << (errors.empty() ? "" : errors.back());
    ASSERT_TRUE(ExportCentreLineFile(second));
    // The second file is written from the imported road, so the mark can be here only if the
    // import had made a construction line of it.
    EXPECT_NE(suite_testing::readFile(second).find("SHOULDER,CY"), std::string::npos);

    // What the imports reported is dropped, so the single error counted below belongs to the
    // export.
    errors.clear();
    EXPECT_FALSE(ExportCentreLineFile(folder + "no-such-folder/kerbs.tdf"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], FormatLangMessage(LoadLangString(59832), {folder + "no-such-folder/kerbs.tdf"}, true));

    // A negative offset is kept by the import (and reported there); the export refuses the file.
    prompter.Answer(IDNO);
    SetCentreLineFileName(dir.write("negative.tdf", head + "TEMPLATE\r\nN,T2\r\nO,0.000,0.000\r\n"
                                                          "D,-0.500,0.100,N,N,,CN\r\n\r\nSECTION\r\n0.000,T2,T2\r\n\r\n"));
    ASSERT_TRUE(ImportCentreLineFile()) << (errors.empty() ? "" : errors.back());
    errors.clear();
    const std::string refused = folder + "negative-out.tdf";
    EXPECT_FALSE(ExportCentreLineFile(refused));
    // The refusal concerns the whole file: no part of it may be left on disk.
    EXPECT_FALSE(std::filesystem::exists(refused));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], LoadLangString(22048));
}

}  // namespace
