// The stakeout run over a small road: three design cross-sections with their natural sections,
// staked by codes into a numbered-line file and by the design surface into a report; a run that
// stops early; the device's save-as answers by file type.
#include "road/reports/HtmlReport.h"
#include "road/reports/Stakeout.h"

#include "platform/com/ComBase.h"
#include "platform/win/DesktopOpen.h"
#include "road/exchange/dc/DcVersions.h"
#include "road/exchange/dc/DcWriter.h"
#include "road/exchange/dc/StakeList.h"
#include "road/display/MessageBoxes.h"
#include "road/roaddata/DesignSection.h"
#include "road/roaddata/NatXS.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadModel.h"
#include "road/shell/tests/ShellTest.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/StrFuncs.h"
#include "road/shell/units/SysDat.h"
#include "testing/CommandOutput.h"

#include <cmath>
#include <cstring>
#include <map>
#include <sstream>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Sections as the packing tool reads them. Direction is in radians and points to the side of
// positive offsets: the tests add offset times its cosine to north and offset times its sine to
// east.
struct TNatural {
    double station, north, east, direction;
};
// The alignment runs roughly north-east; each section is square to it.
const TNatural Naturals[] = {{0, 5000, 2000, 2.30}, {20, 5014.1, 2014.3, 2.32}, {40, 5028.0, 2028.9, 2.35}};

// Serves both for coded design points and for outline points, whose code is the empty string.
struct TDesignPoint {
    double offset, level;
    const char* code;
};
// EP stands at both edges, so checking that one code stakes two points a section. Offsets rise
// from left to right, the order the tests expect in the output.
const TDesignPoint DesignPoints[] = {{-3.5, 10.2, "EP"}, {0, 10.5, "CL"}, {3.5, 10.2, "EP"}, {5, 9, "DITCH"}};

class StakeoutTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // 0 puts north before east. It is stored before LoadUnitSettings so that the loaded
        // settings already hold it.
        WriteSysDatInteger(2930, 0);
        LoadUnitSettings();
        ResetStakeoutState();
        dcw::ResetDcWriter();
        dcw::ResetDcOutputState();
        dcw::ResetStakeList();
        // Both clocks are fixed, so times written into the files are the same on each run.
        dcw::DcWriterState().clock = [] { return std::time_t(1772532300); };
        SetReportClock([] { return std::time_t(1772629500); });
        // Stands in for the desktop: a shown report is recorded in opened instead of starting a
        // program, and the answer true tells the caller that it worked. The former opener is kept
        // for TearDown.
        previous_ = win::setDocumentOpener([this](const std::string& path) {
            opened.push_back(path);
            return true;
        });
        ResetRoadContext();
        RoadDataSeams().ProjectFolder = [this] { return data.path() + "/"; };
        SetRoadDataDir(data.path());
        // Must agree with the file name NATXS004 that NaturalSections packs: the road's number is
        // part of the name.
        SetCurrentRoadIndex(4);
        RoadModel().roadName = "Main";
        ResetDesignSectionBuilder();
        ASSERT_TRUE(InitDesXSStore());
        // A null text clears the message line. It is recorded as "-" so that the clearing can be
        // checked as an entry of its own.
        MessageHooks().MessageLine = [this](const std::string* text) { messageLine.push_back(text ? *text : "-"); };
        // The design surface library: the sections' lines lie on "TOP".
        ClearSearchFolders();
        SetSearchFolder(1, library.path() + "/");
        ResetDesignLibraries();
        // The library spells the name "Top" while the sections say "TOP", so the runs by codes
        // pass only if surface names are matched without regard to case.
        const std::string in = library.write("records.json", R"([{"type":"header","kind":2,"count":2},
            {"type":"item","name":"Subgrade","style":4},{"type":"item","name":"Top","style":4}])");
        // The packing script is found relative to the working directory, so the test must be run
        // from a folder beside roaddata. The quotes keep the shell from splitting the paths.
        ASSERT_EQ(std::system(("/usr/bin/python3 ../roaddata/tests/tools/roadfiles.py pack DESURF '" +
                               library.file("DESURF01.DAT") + "' < '" + in + "'")
                                  .c_str()),
                  0);
    }
    void TearDown() override
    {
        // The hook captures this fixture and would point to a dead object in the next test if it
        // stayed set.
        MessageHooks().MessageLine = nullptr;
        // One test sets this seam and clears it at its end. Clearing it here too covers a test
        // that an ASSERT ended early.
        RoadDataSeams().SkinMode = nullptr;
        ResetDesignLibraries();
        ClearSearchFolders();
        dcw::ResetStakeList();
        dcw::GetDcTextFile().Abandon();
        dcw::ResetDcWriter();
        dcw::ResetDcOutputState();
        ResetStakeoutState();
        ReleaseDesXS();
        ReleaseNatXS();
        ResetRoadContext();
        RoadModel().roadName.clear();
        SetReportClock(nullptr);
        // The replacement captures this fixture as well, so the former opener goes back before the
        // fixture is gone.
        win::setDocumentOpener(previous_);
        ShellTest::TearDown();
    }
    // Natural sections at the first count stations of the fixture.
    void NaturalSections(size_t count)
    {
        std::ostringstream records;
        // 17 significant digits carry a double through text and back unchanged, so the expected
        // positions can be worked out from the same constants.
        records.precision(17);
        records << R"([{"kind": 0, "version": 4})";
        for (size_t i = 0; i < count; ++i)
            records << R"(, {"kind": 1, "station": )" << Naturals[i].station << R"(, "north": )" << Naturals[i].north
                    << R"(, "east": )" << Naturals[i].east << R"(, "direction": )" << Naturals[i].direction << "}";
        records << "]";
        const std::string in = data.write("sections.json", records.str());
        // The packed file is what the run reads. It lies in the data folder, which SetUp made both
        // the project folder and the road data folder.
        const std::string command = "/usr/bin/python3 ../roaddata/tests/tools/roadfiles.py pack NATXS '" +
                                    data.file("NATXS004") + "' < '" + in + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        // Drops sections already loaded, so the next run takes the new file. The device test
        // depends on this when it swaps three sections for two.
        ReleaseNatXS();
    }
    // Builds an element by byte position: a double at 1 and one at 9, an integer at 17 that is
    // left alone here, a length byte at 21 and the characters from 22 on, without a terminator.
    // The text must fit the element and may have at most 255 bytes, the most the length byte can
    // hold.
    static TDesXSElement At(double a, double b = 0, const std::string& text = "")
    {
        TDesXSElement e;
        e.SetDoubleAt(1, a);
        e.SetDoubleAt(9, b);
        e.content[21] = static_cast<std::uint8_t>(text.size());
        std::memcpy(e.content + 22, text.data(), text.size());
        return e;
    }
    // Design sections at every fixture station: the design points, and a surface whose outline
    // runs through the points (a shade off them) with one more point at the left edge, on the
    // design surface "TOP" (at station 20 the one given).
    void DesignSections(const std::string& surfaceAt20 = "TOP")
    {
        for (const TNatural& n : Naturals) {
            // Order matters here: the section is begun first, and the points, the surface and its
            // line points that follow carry no station of their own, so they belong to the section
            // begun last.
            ASSERT_TRUE(BeginDesignSection(At(n.station)));
            for (const TDesignPoint& p : DesignPoints) ASSERT_TRUE(AddDesignPoint(At(p.offset, p.level, p.code)));
            ASSERT_TRUE(AddDesignSurface(At(0, 0)));
            // Links the outline: 0 starts the chain, and after each call the number found at byte
            // 17 of the element is passed on as the predecessor of the next point.
            std::int32_t previous = 0;
            // -3.5004 and 0.0002 lie close to a design point without equalling it, so they stay
            // points of their own. 3.5 with level 10.2 equals the right EP exactly and is the one
            // true duplicate.
            for (const TDesignPoint& p : {TDesignPoint{-4, 9.8, ""}, TDesignPoint{-3.5004, 10.2003, ""},
                                          TDesignPoint{0.0002, 10.5, ""}, TDesignPoint{3.5, 10.2, ""}}) {
                TDesXSElement v = At(p.offset, p.level);
                ASSERT_TRUE(AddDesignLinePoint(n.station == 20 ? surfaceAt20 : "TOP", v, previous));
                previous = v.Int32At(17);
            }
        }
    }
    // Splits a file into lines and drops the carriage return, so expected texts can be written
    // without line ends. An empty last piece after the final line end is not returned.
    static std::vector<std::string> Lines(const std::string& path)
    {
        std::istringstream in(suite_testing::readFile(path));
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            out.push_back(line);
        }
        return out;
    }
    // Fields whose key is missing from the file stay 0. The station is not filled in by
    // NumberedPoints; the tests tell the sections apart by the order of the points.
    struct TWritten {
        std::string name;
        double station, offset, north, east, elevation;
    };
    // The points of a numbered-line file: 5= name, 4= station and offset, 37/38/39 the position.
    static std::vector<TWritten> NumberedPoints(const std::string& path)
    {
        std::vector<TWritten> out;
        for (const std::string& line : Lines(path)) {
            // A line without "=" carries no value and is passed over. The split is at the first
            // "=", so a value may contain another one.
            const auto eq = line.find('=');
            if (eq == std::string::npos)
                continue;
            const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
            // Key 5 opens a new point and the keys after it fill that point. Lines before the
            // first 5, such as a file header, have no point to go to and are skipped.
            if (key == "5")
                out.push_back({value, 0, 0, 0, 0, 0});
            else if (out.empty())
                continue;
            else if (key == "4")
                out.back().offset = std::stod(value.substr(8));
            else if (key == "37")
                out.back().north = std::stod(value);
            else if (key == "38")
                out.back().east = std::stod(value);
            else if (key == "39")
                out.back().elevation = std::stod(value);
        }
        return out;
    }
    suite_testing::TempDir data, library;
    std::vector<std::string> opened;
    std::vector<std::string> messageLine;

private:
    win::DocumentOpener previous_;
};

// Checks names, offsets, positions and levels together, since a mix-up of sections or sides can
// leave each list plausible on its own.
TEST_F(StakeoutTest, CodesModeStakesTheCheckedCodesAlongEachSection)
{
    NaturalSections(3);
    DesignSections();
    struct Case {
        const char* start;
        std::vector<std::string> names;
    };
    // An empty start name begins at 1000. A given one counts on from its digits and keeps its
    // letter: A10, A11, and so on to A18.
    const Case cases[] = {{"", {"1000", "1001", "1002", "1003", "1004", "1005", "1006", "1007", "1008"}},
                          {"A10", {"A10", "A11", "A12", "A13", "A14", "A15", "A16", "A17", "A18"}}};
    for (const Case& c : cases) {
        TStakeoutState& s = StakeoutState();
        s.designSurfaceMode = false;
        // DITCH is left unchecked, so its point at 5 must not appear: one CL and two EP over three
        // sections make 9 points.
        s.checkedCodes = {"CL", "EP"};
        s.startStation = 0;
        s.endStation = 40;
        // Both cases write the same path. The second still finds 9 points, which shows that a run
        // replaces the file and does not add to it.
        const std::string file = job + "STAKE.ARE";
        ASSERT_TRUE(RunStakeout(1, 0, false, "Main", false, file, c.start)) << prompter.Prompts().size();
        EXPECT_TRUE(s.completed);
        const std::vector<TWritten> points = NumberedPoints(file);
        ASSERT_EQ(points.size(), 9u);
        const double offsets[] = {-3.5, 0, 3.5};
        for (size_t i = 0; i < points.size(); ++i) {
            // Points come section by section, three at a time: i = 5 gives section 1 (station 20)
            // and offset 3.5, so north is 5014.1 + 3.5 cos 2.32, about 5011.716, and east about
            // 2016.863.
            const TNatural& n = Naturals[i / 3];
            const double o = offsets[i % 3];
            EXPECT_EQ(points[i].name, c.names[i]);
            EXPECT_NEAR(points[i].offset, o, 1e-9) << i;
            // The alignment point plus the offset along the section's direction.
            EXPECT_NEAR(points[i].north, n.north + o * std::cos(n.direction), 1e-4) << i;
            EXPECT_NEAR(points[i].east, n.east + o * std::sin(n.direction), 1e-4) << i;
            EXPECT_NEAR(points[i].elevation, o == 0 ? 10.5 : 10.2, 1e-9) << i;
        }
        EXPECT_TRUE(opened.empty());
        // The message line names each station as it is staked, and is cleared at the end.
        EXPECT_EQ(messageLine, (std::vector<std::string>{"Staking station " + TrimSpaces(FormatStation(3, 0)),
                                                         "Staking station " + TrimSpaces(FormatStation(3, 20)),
                                                         "Staking station " + TrimSpaces(FormatStation(3, 40)), "-"}));
        // Emptied so that the second case is compared with its own messages alone.
        messageLine.clear();
        EXPECT_FALSE(fs::exists(StakeoutReportFileName("Main")));
    }
    // An unexpected prompt fails the test and shows its text, which says more than a wrong count
    // would.
    for (const auto& p : prompter.Prompts()) ADD_FAILURE() << p.text.GetString();
}

// Follows the second output path: no numbered-line file is named, and the rows come from the
// outline points merged with the checked codes.
TEST_F(StakeoutTest, ReportOnlyDesignSurfaceRunWritesTheReportAndShowsIt)
{
    ASSERT_TRUE(NewProject("Bridge"));
    NaturalSections(3);
    DesignSections();
    TStakeoutState& s = StakeoutState();
    s.designSurfaceMode = true;
    // Checked codes still add their points; EP at 3.5 repeats an outline point exactly and is
    // reported once.
    s.checkedCodes = {"CL", "DITCH", "EP"};
    // Starting at 20 also shows that the section at station 0, which exists, is left out.
    s.startStation = 20;
    s.endStation = 40;
    ASSERT_TRUE(RunStakeout(0, 11000, true, "Main", false, "", ""));
    const std::string report = StakeoutReportFileName("Main");
    ASSERT_TRUE(fs::exists(report));
    // Readable as any file the program writes, not only by its owner.
    {
        // The mask can be read only by setting it, so it is set to 0 and put back at once. With a
        // mask of 022 the report must have mode 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        EXPECT_EQ(fs::status(report).permissions(), static_cast<fs::perms>(0666 & ~mask));
    }
    EXPECT_EQ(opened, std::vector<std::string>{report});
    // The exit code is echoed into the captured output, so one search tells whether the parser
    // took the page, and the parser's messages are there to show if it did not.
    const std::string out = suite_testing::CommandOutput("xmllint --html --noout '" + report + "' 2>&1; echo rc=$?");
    EXPECT_NE(out.find("rc=0"), std::string::npos) << out;

    const std::vector<std::string> lines = Lines(report);
    // Builds a row as the report lays it out: four numbers with 3 decimals, each right-aligned in
    // 12 columns, two blanks, then the code padded to 16.
    auto row = [](double offset, double level, double north, double east, const std::string& code) {
        auto d = [](double v) { return PadLeft(TrimSpaces(FormatDistance(ffFixed, 15, 3, v)), 12); };
        return d(offset) + d(level) + d(north) + d(east) + "  " + PadRight(code, 16);
    };
    std::vector<std::string> expected;
    // Indexes into Naturals: 1 is station 20 and 2 is station 40.
    for (int i : {1, 2}) {
        const TNatural& n = Naturals[i];
        auto pos = [&](double o) { return std::pair{n.north + o * std::cos(n.direction), n.east + o * std::sin(n.direction)}; };
        expected.push_back("");
        expected.push_back("Station = " + TrimSpaces(FormatStation(3, n.station)));
        expected.push_back("");
        // Seven rows in order of offset: four outline points and four coded points, less the
        // shared one at 3.5. An outline point takes the code of the design point it nearly
        // touches; -4 has none near and stays blank. -3.5004 and -3.5 both print as -3.500 yet
        // remain two rows, so duplicates are judged on the unrounded values.
        for (const TDesignPoint& p : {TDesignPoint{-4, 9.8, ""}, TDesignPoint{-3.5004, 10.2003, "EP"},
                                      TDesignPoint{-3.5, 10.2, "EP"}, TDesignPoint{0.0002, 10.5, "CL"}, TDesignPoint{0, 10.5, "CL"},
                                      TDesignPoint{3.5, 10.2, "EP"}, TDesignPoint{5, 9, "DITCH"}}) {
            const auto [north, east] = pos(p.offset);
            expected.push_back(row(p.offset, p.level, north, east, p.code));
        }
    }
    const auto head = std::find(lines.begin(), lines.end(),
                                "      Offset   Elevation       North        East  Code            ");
    ASSERT_NE(head, lines.end());
    // Each section gives a blank line, the station, a blank line and seven rows, so 20 lines are
    // compared. What follows them in the page is not looked at.
    const std::vector<std::string> body(head + 1, head + 1 + static_cast<long>(expected.size()));
    EXPECT_EQ(body, expected);
    for (const auto& p : prompter.Prompts()) ADD_FAILURE() << p.text.GetString();
}

TEST_F(StakeoutTest, APointStakedTwiceAtASectionTakesOneName)
{
    // The design surface's outline and the checked code EP both give the edge at 3.5: it is
    // staked once, and the names run on without a gap from section to section.
    NaturalSections(3);
    DesignSections();
    TStakeoutState& s = StakeoutState();
    s.designSurfaceMode = true;
    s.checkedCodes = {"EP"};
    s.startStation = 0;
    s.endStation = 40;
    const std::string file = job + "STAKE.ARE";
    ASSERT_TRUE(RunStakeout(1, 0, false, "Main", false, file, ""));
    const std::vector<TWritten> points = NumberedPoints(file);
    ASSERT_FALSE(points.empty());
    std::vector<std::string> names, expected;
    // Expected names are built from the number of points found. A point staked twice under one
    // name would repeat a name, and a number used up by a dropped duplicate would leave a gap;
    // either breaks the comparison.
    for (size_t i = 0; i < points.size(); ++i) {
        names.push_back(points[i].name);
        expected.push_back(std::to_string(1000 + i));
    }
    // Sorted because the order in the file is not the matter here. Sorting as text is enough,
    // since the names all have four digits.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, expected);
    EXPECT_EQ(points.size() % 3, 0u) << "as many points at each of the three sections";
    for (const auto& p : prompter.Prompts()) ADD_FAILURE() << p.text.GetString();
}

TEST_F(StakeoutTest, ARunStoppedByAMissingNaturalSectionSaysWhereAndFails)
{
    // Sections exist at 0 and 20 while the run goes to 40, so the third station is the one that
    // cannot be staked.
    NaturalSections(2);
    DesignSections();
    TStakeoutState& s = StakeoutState();
    s.checkedCodes = {"CL"};
    s.startStation = 0;
    s.endStation = 40;
    const std::string file = job + "STAKE.ARE";
    EXPECT_FALSE(RunStakeout(1, 0, false, "Main", false, file, ""));
    EXPECT_FALSE(s.completed);
    // CL gives one point a section, hence 2 points before the stop at 40.
    const std::string text = "The stakeout stopped at station " + TrimSpaces(FormatStation(3, 40)) +
                             ": 2 points were written. The export is not complete.";
    EXPECT_EQ(prompter.Count(text), 1);
    // What was written stays.
    const std::vector<TWritten> points = NumberedPoints(file);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[1].name, "1001");

    // A cancelled run fails too, quietly.
    s.cancel = true;
    EXPECT_FALSE(RunStakeout(1, 0, false, "Main", false, file, ""));
    // The stop message of the first run is the one text allowed, so a cancelled run that gave a
    // message of its own would fail here.
    for (const auto& p : prompter.Prompts()) EXPECT_EQ(p.text.GetString(), text);
}

// By codes, a section whose design line lies on no surface of the design surface library ends
// the run there, before its points; in skin mode every line stands for "Subgrade". Staking the
// design surface asks for no library surface.
TEST_F(StakeoutTest, ByCodesASectionOnAnUnknownDesignSurfaceEndsTheRun)
{
    NaturalSections(3);
    DesignSections("KERB");
    struct Case {
        // The surface at station 20 is "KERB", which is not in the library. By codes the run ends
        // after the one CL point of station 0; in skin mode it gives the three CL points. A points
        // value of 0 means that the number is not fixed, just more than 3.
        bool designSurface, skin;
        size_t points;
        bool completed;
    };
    const Case cases[] = {{false, false, 1, false}, {false, true, 3, true}, {true, false, 0, true}};
    for (const Case& c : cases) {
        TStakeoutState& s = StakeoutState();
        s.designSurfaceMode = c.designSurface;
        s.checkedCodes = {"CL"};
        s.startStation = 0;
        s.endStation = 40;
        // Copied so that the seam holds its own value and not a reference to the loop's case.
        const bool skin = c.skin;
        RoadDataSeams().SkinMode = [skin] { return skin; };
        const std::string file = job + "STAKE.ARE";
        EXPECT_EQ(RunStakeout(1, 0, false, "Main", false, file, ""), c.completed) << c.designSurface << c.skin << prompter.LastText();
        if (!c.completed)
            EXPECT_EQ(prompter.Count("The stakeout stopped at station " + TrimSpaces(FormatStation(3, 20)) +
                                     ": 1 points were written. The export is not complete."),
                      1);
        const std::vector<TWritten> points = NumberedPoints(file);
        if (c.points)
            EXPECT_EQ(points.size(), c.points) << c.designSurface << c.skin;
        else
            EXPECT_GT(points.size(), 3u) << "the outlines and the code CL at every section";
    }
    RoadDataSeams().SkinMode = nullptr;
    // Prompts add up over the cases, so exactly one means that just the first case complained.
    EXPECT_EQ(prompter.Prompts().size(), 1u) << prompter.LastText();
}

TEST_F(StakeoutTest, DeviceSaveAsWritesTheFileOfEachType)
{
    NaturalSections(3);
    DesignSections();
    TStakeoutState& s = StakeoutState();
    s.checkedCodes = {"CL"};
    s.startStation = 0;
    s.endStation = 40;
    struct Case {
        // The command code decides the spelling of the extension, not the type text alone: "DC"
        // gives Job.DC under 287 but Job.dc under 279. The type is matched in either case, as
        // "job" under 279 shows, and under that code it gives an .are file.
        long code;
        const char* type;
        const char* file;  // empty: refused
        const char* firstLine;
    };
    const Case cases[] = {
        {279, "ARE", "Job.are", "15=Job"}, {279, "job", "Job.are", "15=Job"}, {266, "JOB", "Job.dc", "00NM"},
        {271, "RDS", "Job.RDS", "00NM"},   {287, "DC", "Job.DC", "00NM"},     {300, "dc", "Job.dc", "00NM"},
        {300, "XYZ", "", ""},              {279, "DC", "Job.dc", "00NM"},
    };
    for (const Case& c : cases) {
        // The distance of c from the start of the array is its index, so each case gets a folder
        // of its own, t0 to t7, and cannot find a file of another.
        const std::string folder = job + "t" + std::to_string(&c - cases) + "/";
        fs::create_directories(folder);
        std::vector<std::string> written;
        const long answer = StakeoutSaveAsForDevice(folder, "Job", c.type, 400, c.code, "S1", written);
        // The refused type must answer E_ABORT, name no file and show its message once; it is the
        // one such row, so the count is 1.
        if (!*c.file) {
            EXPECT_EQ(answer, E_ABORT) << c.code << c.type;
            EXPECT_TRUE(written.empty());
            EXPECT_EQ(prompter.Count(LoadLangString(24271)), 1);
            continue;
        }
        EXPECT_EQ(answer, 0) << c.code << c.type;
        ASSERT_EQ(written, std::vector<std::string>{folder + c.file}) << c.code << c.type;
        const std::vector<std::string> lines = Lines(written[0]);
        ASSERT_FALSE(lines.empty());
        // Compares the opening of the first line, as the rest of a "00NM" line is not fixed by the
        // table.
        EXPECT_EQ(lines[0].substr(0, std::strlen(c.firstLine)), c.firstLine) << c.code << c.type;
    }

    // A run that stops early answers E_ABORT and leaves no file behind in the temporary folder.
    NaturalSections(2);
    const std::string folder = job + "stopped/";
    fs::create_directories(folder);
    std::vector<std::string> written;
    // The state still runs to station 40, now without a section there. Unlike RunStakeout, which
    // keeps the points already written, this call must remove its unfinished file.
    EXPECT_EQ(StakeoutSaveAsForDevice(folder, "Job", "JOB", 400, 266, "S1", written), E_ABORT);
    EXPECT_TRUE(written.empty());
    EXPECT_TRUE(fs::is_empty(folder));
}

} // namespace
