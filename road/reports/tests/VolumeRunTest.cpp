// The volume run over synthetic roads made of road data files: a straight road with one natural
// surface and a trapezoidal cut at every station, constant or growing, measured by each method
// and compared with volumes numpy and scipy compute from the same polygons; the range checks of
// the start, the coincidence tolerance put back and the warnings file removed at the end.
#include "road/reports/VolumeRun.h"

#include "platform/win/DesktopOpen.h"
#include "road/display/DisplaySeams.h"
#include "road/display/RoadStatFile.h"
#include "road/display/RoadStatus.h"
#include "road/reports/HtmlReport.h"
#include "road/reports/ReportGen.h"
#include "road/reports/VolumeReport.h"
#include "road/shell/Project.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/SysDat.h"

#include "road/display/MessageBoxes.h"
#include "road/roaddata/DesignSection.h"
#include "road/roaddata/AdjFiles.h"
#include "road/roaddata/Measures.h"
#include "road/roaddata/NatSurf.h"
#include "road/roaddata/NatXS.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/SectionGeometry.h"
#include "road/shell/tests/ShellTest.h"
#include "testing/TempDir.h"
#include "road/roaddata/DesignLibraries.h"
#include "road/shell/units/StrFuncs.h"
#include "road/shell/units/NetFind.h"
#include "testing/CommandOutput.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <algorithm>
#include <functional>
#include <sstream>
#include <sys/stat.h>

namespace {



// The scale of the cut at a station: the trapezoid is 12 s wide at the ground, 8 s at its base
// and 2 s deep (area 20 s^2).
using TScale = double (*)(double);
double Constant(double) { return 1; }
double Growing(double station) { return 1 + station / 20; }

size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

class VolumeRunTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ResetRoadContext();
        RoadDataSeams().ProjectFolder = [this] { return data.path() + "/"; };
        SetRoadDataDir(data.path());
        SetCurrentRoadIndex(4);
        RoadModel().roadName = "Main";
        ResetDesignSectionBuilder();
        ASSERT_TRUE(InitDesXSStore());
        // The roads have no materials library, and none is made.
        RoadDataSeams().AskYesNoCancel = [](const std::string&) { return 0; };
    }
    void TearDown() override
    {
        EndVolumeRun(true);
        RoadDataSeams().AskYesNoCancel = nullptr;
        if (statusOpen_) {
            CloseAllRoadStatus();
            ResetRoadStatusCache();
            DisplaySeams() = TDisplaySeams{};
        }
        FreeNatSurfaces();
        ResetRoadContext();
        RoadModel().roadName.clear();
        ShellTest::TearDown();
    }
    void Pack(const std::string& kind, const std::string& file, const std::string& records)
    {
        const std::string in = data.write("records.json", records);
        const std::string command = "/usr/bin/python3 ../roaddata/tests/tools/roadfiles.py pack " + kind + " '" +
                                    data.file(file) + "' < '" + in + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    static TDesXSElement At(double a, double b = 0)
    {
        TDesXSElement e;
        e.SetDoubleAt(1, a);
        e.SetDoubleAt(9, b);
        return e;
    }
    // A straight road north from (0, 0): at each station ground level 10 from -20 to 20 and a
    // design surface to each side, from the centre at the cut's base up to the ground.
    // fill: the stations where the trapezoid stands on the ground as an embankment instead.
    // topsoil: a second surface (number 2, first in the table) half a metre above the ground.
    // shift: the cut's sideways offset at a station.
    void Road(const std::vector<double>& stations, TScale scale, bool (*fill)(double) = nullptr, bool topsoil = false,
              TScale shift = nullptr)
    {
        if (topsoil)
            Pack("NATSU", "NATSU004", R"([{"type": "header", "version": 5, "count": 2},
                {"type": "surface", "name": "Topsoil", "number": 2, "place": 1},
                {"type": "surface", "name": "Ground </xmp> & <b>", "number": 1, "place": 2, "default": 1}])");
        else
            Pack("NATSU", "NATSU004", R"([{"type": "header", "version": 5, "count": 1},
                {"type": "surface", "name": "Ground </xmp> & <b>", "number": 1, "place": 1, "default": 1}])");
        FreeNatSurfaces();
        std::ostringstream natural;
        natural.precision(17);
        natural << R"([{"kind": 0, "version": 4})";
        for (const double x : stations) {
            natural << R"(, {"kind": 1, "station": )" << x << R"(, "north": )" << x
                    << R"(, "east": 0, "direction": 1.5707963267948966}, {"kind": 2, "surface": 1},)"
                    << R"( {"kind": 3, "offset": -20, "height": 10}, {"kind": 3, "offset": 20, "height": 10})";
            if (topsoil)
                natural << R"(, {"kind": 2, "surface": 2}, {"kind": 3, "offset": -20, "height": 10.5},)"
                        << R"( {"kind": 3, "offset": 20, "height": 10.5})";
        }
        natural << "]";
        Pack("NATXS", "NATXS004", natural.str());
        ReleaseNatXS();
        std::vector<TMeasureRecord> records;
        for (const double x : stations) {
            ASSERT_TRUE(BeginDesignSection(At(x)));
            const double s = scale(x);
            const double depth = fill && fill(x) ? -2 * s : 2 * s;
            const double c = shift ? shift(x) : 0;
            for (const int side : {-1, 1}) {
                TDesXSElement surface = At(c, 10 - depth);
                const std::int16_t code = static_cast<std::int16_t>(side);
                std::memcpy(surface.content + 38, &code, 2);
                ASSERT_TRUE(AddDesignSurface(surface));
                std::int32_t previous = 0;
                for (const TSectionPoint& p :
                     {TSectionPoint{c, 10 - depth}, TSectionPoint{c + 4 * s * side, 10 - depth}, TSectionPoint{c + 6 * s * side, 10}}) {
                    TDesXSElement v = At(p.offset, p.level);
                    ASSERT_TRUE(AddDesignLinePoint(side < 0 ? "LEFT" : "RIGHT", v, previous));
                    previous = v.Int32At(17);
                }
            }
            TMeasureRecord r = MakeMeasureStation(x);
            SetMeasureDouble(r, 18, 0);
            SetMeasureDouble(r, 26, x);
            SetMeasureDouble(r, 34, 1.57079632679489661923);
            r[17] = 3;
            records.push_back(r);
        }
        ASSERT_TRUE(WriteMeasuresFile(4, stations.front(), stations.back(), records));
    }
    // The volumes of each interval of a run.
    struct TResult {
        std::vector<double> stations, areas, volumes;
        bool ok = true;
    };
    TResult Measure(int method, bool prismoidal, double start = -1e9, double end = 1e9)
    {
        TResult out;
        const int begun = BeginVolumeRun(4, method, prismoidal, end, start, false);
        out.ok = begun == 0;
        if (!out.ok)
            return out;
        double station = 0;
        while (NextVolumeStation(station)) {
            double cutA = 0, fillA = 0, cutV = 0, fillV = 0;
            const bool volume = StationVolumes(1, false, false, cutA, fillA, cutV, fillV, 1);
            out.stations.push_back(station);
            out.areas.push_back(cutA);
            out.volumes.push_back(volume ? cutV : -1);
            EXPECT_NEAR(fillA, 0, 1e-9);
        }
        EndVolumeRun(false);
        return out;
    }
    static double Sum(const std::vector<double>& v)
    {
        double s = 0;
        for (const double x : v)
            if (x > 0)
                s += x;
        return s;
    }
    static std::vector<double> Python(const std::string& program)
    {
        const std::string out = suite_testing::CommandOutput("/usr/bin/python3 -c '" + program + "'");
        std::vector<double> values;
        std::istringstream in(out);
        for (double v; in >> v;)
            values.push_back(v);
        return values;
    }
    // The project's road status file, for the roads' descriptions.
    void OpenRoadStatus()
    {
        InstallRoadStatFileSeams();
        OpenCurrentRoadStatus();
        statusOpen_ = true;
    }
    // The volume report of road 4 from station 0 to 40 with the first report style, set up as the
    // report dialog leaves it; `described` runs once the road status file is open.
    TReportGenState* VolumeReportOfRoad4(const std::function<void()>& described = {})
    {
        SetReportClock([] { return std::time_t(1772629500); });
        OpenRoadStatus();
        if (described) described();
        WriteSysDatInteger(6014, 0);
        ReportGenInit();
        SetReportType(1);
        SetReportRoad(4);
        TReportGenState* g = ReportGenState();
        if (!g) return nullptr;
        LoadStyleNames();
        if (!LoadReportStyle(0, false)) return nullptr;
        g->StartStation = 0;
        g->EndStation = 40;
        return g;
    }
    // The coordinate section wanted, with the default coordinate style in the attached slot, as a
    // primary style that names an attached style without a name loads it.
    static bool AttachCoordinateStyle(TReportGenState* g)
    {
        g->ReportFlags[0] = 1;
        g->StyleSlot = 1;
        const bool loaded = LoadReportStyle(0, false);
        g->StyleSlot = 0;
        return loaded;
    }
    suite_testing::TempDir data;

private:
    bool statusOpen_ = false;
};

// The trapezoid's area by the shoelace formula, and the exact volume of a cut whose size grows
// linearly (the integral of the area along the road).
const char* Oracle = R"(
import numpy as np
from scipy import integrate
def area(s):
    x = np.array([-6*s, -4*s, 4*s, 6*s]); y = np.array([10, 10-2*s, 10-2*s, 10])
    return 0.5*abs(np.dot(x, np.roll(y, -1)) - np.dot(y, np.roll(x, -1)))
)";

TEST_F(VolumeRunTest, ConstantCutGivesAreaTimesLengthByEveryMethod)
{
    Road({0, 10, 20, 30, 40}, Constant);
    const std::vector<double> area = Python(std::string(Oracle) + "print(area(1.0))");
    ASSERT_EQ(area.size(), 1u);
    for (int method = 0; method <= 6; ++method) {
        const TResult r = Measure(method, false);
        ASSERT_TRUE(r.ok) << method;
        ASSERT_EQ(r.stations.size(), 5u) << method;
        for (const double a : r.areas)
            EXPECT_NEAR(a, area[0], 1e-9) << method;
        EXPECT_NEAR(Sum(r.volumes), area[0] * 40, 1e-6) << method;
        EXPECT_LT(r.volumes[0], 0) << "no volume at the first station, method " << method;
    }
    EXPECT_TRUE(prompter.Prompts().empty()) << prompter.LastText();
}

TEST_F(VolumeRunTest, GrowingCutGivesTheFrustumByMethodsTwoAndThreeAndSimpsonByFour)
{
    Road({0, 10, 20, 30, 40}, Growing);
    const std::vector<double> exact = Python(
        std::string(Oracle) +
        "xs=[0,10,20,30,40]\n"
        "A=[area(1+x/20) for x in xs]\n"
        "print(integrate.quad(lambda x: area(1+x/20), 0, 40)[0])\n"
        "print(sum((A[i]+A[i+1])/2*10 for i in range(4)))\n"
        "print(integrate.simpson(A, x=xs))\n");
    ASSERT_EQ(exact.size(), 3u);
    EXPECT_NEAR(Sum(Measure(2, false).volumes), exact[0], 1e-6);
    EXPECT_NEAR(Sum(Measure(3, false).volumes), exact[0], 1e-6);
    // Average end area overstates it by the excess the frustum takes out.
    EXPECT_NEAR(Sum(Measure(0, false).volumes), exact[1], 1e-6);
    EXPECT_NEAR(Sum(Measure(1, false).volumes), exact[1], 1e-6);
    EXPECT_GT(exact[1], exact[0]);
    const TResult simpson = Measure(4, false);
    EXPECT_NEAR(Sum(simpson.volumes), exact[2], 1e-6);
    // Pairs of intervals: volumes at every second station.
    EXPECT_LT(simpson.volumes[1], 0);
    EXPECT_GT(simpson.volumes[2], 0);
    EXPECT_LT(simpson.volumes[3], 0);
}

TEST_F(VolumeRunTest, LayerAboveTheTieSurfaceIsCountedOnce)
{
    Road({0, 10}, Constant, nullptr, true);
    // The cut under the top surface: the design line closed by its steps up to the top at +-6.
    const std::vector<double> whole = Python(
        "import numpy as np\n"
        "x=np.array([-6,6,6,4,-4,-6.]); y=np.array([10.5,10.5,10,8,8,10])\n"
        "print(0.5*abs(np.dot(x,np.roll(y,-1))-np.dot(y,np.roll(x,-1))))\n");
    ASSERT_EQ(whole.size(), 1u);
    ASSERT_EQ(BeginVolumeRun(4, 0, false, 10, 0, false), 0);
    double station = 0;
    ASSERT_TRUE(NextVolumeStation(station));
    ASSERT_TRUE(NextVolumeStation(station));
    double cut[3] = {}, fill = 0, cutV[3] = {}, fillV = 0;
    for (int s = 0; s <= 2; ++s)
        ASSERT_TRUE(StationVolumes(s, false, false, cut[s], fill, cutV[s], fillV, 1)) << s;
    EXPECT_NEAR(cut[1], 20, 1e-9);  // the ground below the topsoil
    EXPECT_NEAR(cut[2], 6, 1e-9);   // the topsoil layer, 12 wide and 0.5 deep
    EXPECT_NEAR(cut[0], whole[0], 1e-9);
    EXPECT_NEAR(cutV[0], whole[0] * 10, 1e-6);
    EndVolumeRun(false);
    EXPECT_TRUE(prompter.Prompts().empty()) << prompter.LastText();
}

TEST_F(VolumeRunTest, CentroidWarningsGoToTheProjectsTemporaryFolderAndAreRemoved)
{
    ASSERT_TRUE(NewProject("Warn"));
    RoadDataSeams().ProjectFolder = [this] { return data.path() + "/"; };
    SetRoadDataDir(data.path());
    SetCurrentRoadIndex(4);
    // One metre apart, the cut moves five metres sideways.
    Road({0, 1}, Constant, nullptr, false, [](double x) { return 5 * x; });
    const std::string before = std::filesystem::current_path().string();
    ASSERT_EQ(BeginVolumeRun(4, 2, false, 1, 0, false), 0);
    double station = 0, cutA = 0, fillA = 0, cutV = 0, fillV = 0;
    ASSERT_TRUE(NextVolumeStation(station));
    StationVolumes(1, false, false, cutA, fillA, cutV, fillV, 1);
    ASSERT_TRUE(NextVolumeStation(station));
    ASSERT_TRUE(StationVolumes(1, false, false, cutA, fillA, cutV, fillV, 1));
    const std::string file = VolumeWarningsFile();
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(file, CurrentProject()->GetTempDir() + "VolmErr.$$$");
    EXPECT_FALSE(std::filesystem::exists(before + "/VolmErr.$$$"));
    const std::string text = suite_testing::readFile(file);
    EXPECT_NE(text.find(LoadLangString(11841)), std::string::npos);
    EXPECT_NE(text.find(LoadLangString(10174) + " @ "), std::string::npos);
    EXPECT_EQ(prompter.Count(LoadLangString(10174) + " @ " + FormatStation(3, 1)), 1);
    EndVolumeRun(false);
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(VolumeRunTest, CutTurningToFillGivesTwoWedgesPieceByPiece)
{
    Road({0, 10}, Constant, [](double x) { return x > 5; });
    ASSERT_EQ(BeginVolumeRun(4, 6, false, 10, 0, false), 0);
    double station = 0, cutA = 0, fillA = 0, cutV = 0, fillV = 0;
    ASSERT_TRUE(NextVolumeStation(station));
    EXPECT_FALSE(StationVolumes(1, false, false, cutA, fillA, cutV, fillV, 1));
    EXPECT_NEAR(cutA, 20, 1e-9);
    ASSERT_TRUE(NextVolumeStation(station));
    ASSERT_TRUE(StationVolumes(1, false, false, cutA, fillA, cutV, fillV, 1));
    EXPECT_NEAR(fillA, 20, 1e-9);
    EXPECT_NEAR(cutA, 0, 1e-9);
    // Each side vanishes over half the spacing (G1 = G2 = 5, together P = 10); widths 12 at both
    // ends make each wedge A G / 3 (J / 2w + 1) = 20 * 5 / 3 * 1.5.
    const TWedges w = WedgeVolumes(20, 20, 12, 12, 10);
    EXPECT_NEAR(w.G1 + w.G2, 10, 1e-12);
    EXPECT_NEAR(cutV, 50, 1e-6);
    EXPECT_NEAR(fillV, 50, 1e-6);
    EXPECT_FALSE(NextVolumeStation(station));
    EndVolumeRun(false);
}

// Two cuts that do not meet: each vanishes on its way to the other station. The first gets its
// partner on the ground above its own centroid (its candidate lies wholly to the right), the
// second at the first's right crossing (the candidate lies to its left), 20 m away: that
// interval's centroids lie farther apart than the stations, which the warnings file records.
TEST_F(VolumeRunTest, PiecesWithoutPartnersVanishTowardsTheirPlacedPartners)
{
    Road({0, 10}, Constant, nullptr, false, [](double x) { return x < 5 ? -13.0 : 13.0; });
    ASSERT_EQ(BeginVolumeRun(4, 6, false, 10, 0, false), 0);
    double station = 0, cutA = 0, fillA = 0, cutV = 0, fillV = 0;
    ASSERT_TRUE(NextVolumeStation(station));
    StationVolumes(1, false, false, cutA, fillA, cutV, fillV, 1);
    ASSERT_TRUE(NextVolumeStation(station));
    ASSERT_TRUE(StationVolumes(1, false, false, cutA, fillA, cutV, fillV, 1));
    // On a straight each piece's volume is A L / 2 whatever its path.
    EXPECT_NEAR(cutV, 200, 1e-6);
    EXPECT_NEAR(fillV, 0, 1e-9);
    const std::string file = VolumeWarningsFile();
    ASSERT_FALSE(file.empty());
    const std::string text = suite_testing::readFile(file);
    EXPECT_EQ(Count(text, LoadLangString(10174) + " @ "), 1u) << text;
    // Method 6 writes its warnings without showing them.
    EXPECT_TRUE(prompter.Prompts().empty()) << prompter.LastText();
    EndVolumeRun(false);
}

TEST_F(VolumeRunTest, AnOverlappingPieceWithoutAPartnerGetsOneCutOutOfTheOtherStation)
{
    // A cut 12 m wide centred 5.5 m left at station 0, a fill of the same shape centred 5.5 m right
    // at station 10: their centroids are 11 m apart, more than the 10 m between the stations, so
    // they are no partners, yet they overlap between offsets -0.5 and 0.5. The cut's partner is the
    // fill triangle of station 10 there (area 0.5), and the fill keeps the rest (19.5).
    Road({0, 10}, Constant, [](double x) { return x > 5; }, false, [](double x) { return x < 5 ? -5.5 : 5.5; });
    ASSERT_EQ(BeginVolumeRun(4, 6, false, 10, 0, false), 0);
    double station = 0, cutA = 0, fillA = 0, cutV = 0, fillV = 0;
    ASSERT_TRUE(NextVolumeStation(station));
    StationVolumes(1, false, false, cutA, fillA, cutV, fillV, 1);
    ASSERT_TRUE(NextVolumeStation(station));
    ASSERT_TRUE(StationVolumes(1, false, false, cutA, fillA, cutV, fillV, 1));
    EndVolumeRun(false);
    // The cut and its partner vanish towards each other as two wedges; the rest of the fill meets
    // a partner of no area at the cut's right crossing.
    const double P = 10, A1 = 20, A2 = 0.5, w1 = 12, w2 = 1;
    const double G1 = A1 / (A1 + A2) * P, G2 = A2 / (A1 + A2) * P;
    const double J = w1 + (w2 - w1) / P * G1;
    const double V1 = A1 * G1 / 3 * (J / (2 * w1) + 1), V2 = A2 * G2 / 3 * (J / (2 * w2) + 1);
    EXPECT_NEAR(cutV, V1, 1e-6);
    EXPECT_NEAR(fillV, V2 + 19.5 / 2 * P, 1e-6);
}

TEST_F(VolumeRunTest, RangeIsClampedToTheRoadAndARangeOutsideItFails)
{
    Road({0, 10, 20}, Constant);
    const TResult clamped = Measure(0, false, -50, 500);
    ASSERT_TRUE(clamped.ok);
    EXPECT_EQ(clamped.stations, (std::vector<double>{0, 10, 20}));
    const TResult part = Measure(0, false, 10, 20);
    EXPECT_EQ(part.stations, (std::vector<double>{10, 20}));
    EXPECT_EQ(BeginVolumeRun(4, 0, false, -5, -50, false), 2);
    EXPECT_EQ(BeginVolumeRun(4, 0, false, 100, 30, false), 2);
    EXPECT_EQ(BeginVolumeRun(4, 6, false, 20, 0, true), 3);
    EXPECT_FALSE(VolumeRunActive());
}

TEST_F(VolumeRunTest, CoincidenceToleranceIsPutBackAfterAMethodZeroRun)
{
    Road({0, 10, 20}, Constant);
    SetCoarsePointTolerance(false);
    ASSERT_EQ(BeginVolumeRun(4, 0, false, 20, 0, false), 0);
    EXPECT_TRUE(CoarsePointToleranceOn());
    double station = 0;
    while (NextVolumeStation(station)) {
    }
    EndVolumeRun(false);
    EXPECT_FALSE(CoarsePointToleranceOn());
    EXPECT_TRUE(PointsEqual({0, 0}, {0.00005, 0}));
    EXPECT_FALSE(PointsEqual({0, 0}, {0.0005, 0}));
}

TEST_F(VolumeRunTest, MissingMeasuresFileFailsWithItsMessage)
{
    Road({0, 10}, Constant);
    std::filesystem::remove(data.file("MEAS0004"));
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(data.path(), ec))
        if (e.path().filename().string().rfind("MEAS", 0) == 0)
            std::filesystem::remove(e.path(), ec);
    EXPECT_EQ(BeginVolumeRun(4, 0, false, 10, 0, false), 2);
    EXPECT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(prompter.Count(LoadLangString(9183)), 1);
}

TEST_F(VolumeRunTest, VolumeReportPageNamesTheRoadSafelyAndTotalsTheCut)
{
    ASSERT_TRUE(NewProject("Earth"));
    RoadDataSeams().ProjectFolder = [this] { return data.path() + "/"; };
    SetRoadDataDir(data.path());
    SetCurrentRoadIndex(4);
    Road({0, 10, 20, 30, 40}, Constant);
    std::vector<std::string> opened;
    const win::DocumentOpener previous = win::setDocumentOpener([&opened](const std::string& path) {
        opened.push_back(path);
        return true;
    });
    std::string description;
    TReportGenState* g = VolumeReportOfRoad4([&description] {
        SetRoadInfoString(4, "A</xmp>&<b> ../x");
        EXPECT_TRUE(GetRoadInfoString(4, description));
    });
    ASSERT_NE(g, nullptr);
    // Every header item, and the coordinate section.
    TStyleRecord title{};
    PagedArrayGet(g->Records[0], 1, title.data());
    for (int n = 1; n <= 8; ++n)
        title[static_cast<size_t>(235 + n)] = 1;
    PagedArrayPut(g->Records[0], 1, title.data());
    ASSERT_TRUE(AttachCoordinateStyle(g));
    const bool written = WriteVolumeReport();
    const int road = g->RoadNo, records = g->Records[0];
    ReportGenDone();
    SetReportClock(nullptr);
    win::setDocumentOpener(previous);
    ASSERT_TRUE(written) << prompter.LastText() << " road " << road << " rec " << records;
    ASSERT_EQ(opened.size(), 1u);
    const std::string file = opened[0];
    // Readable as any file the program writes, not only by its owner.
    {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        EXPECT_EQ(std::filesystem::status(file).permissions(), static_cast<std::filesystem::perms>(0666 & ~mask));
    }
    // The description's separators and ".." do not leave the report folder.
    EXPECT_EQ(std::filesystem::path(file).parent_path().string() + "/", GetRoadReportDir());
    EXPECT_EQ(std::filesystem::path(file).filename().string().find('/'), std::string::npos);
    const std::string page = suite_testing::readFile(file);
    EXPECT_EQ(page.find("</xmp>&<b>"), std::string::npos);
    EXPECT_NE(page.find("A< /xmp>&<b> ../x"), std::string::npos);
    EXPECT_EQ(std::filesystem::path(file).filename().string(), "A<_xmp>&<b> __x-Volumes.htm");
    EXPECT_EQ(page.find("Ground </xmp>"), std::string::npos);
    EXPECT_NE(page.find("Ground < /xmp> & <b>"), std::string::npos);
    // The measured pieces: each trapezoid's outline, numbered.
    EXPECT_NE(page.find(LoadLangString(11826)), std::string::npos);
    // In the columns of the default coordinate style: the station, the area, where the piece starts,
    // its centroid and where it ends; the numbered points, a rule after each piece; then each
    // surface's table under a double rule, on a page of its own.
    EXPECT_NE(page.find(" 0+010.00   20.0000     -6.00     10.00  \r\n" + LoadLangString(11823) + ":     0.00      9.07  " +
                        LoadLangString(682) + ":     6.00     10.00  \r\n    1    -6.00     10.00"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find("    2     6.00     10.00  \r\n    3     4.00      8.00"), std::string::npos) << page;
    EXPECT_NE(page.find("\r\n" + std::string(75, '-') + "\r\n"), std::string::npos);
    EXPECT_NE(page.find(": Ground < /xmp> & <b>\r\n" + std::string(75, '=') + "\r\n\f 0+000.00"), std::string::npos);
    EXPECT_EQ(std::count(page.begin(), page.end(), '\f'), 1) << "one surface, one table";
    // 20 square metres over 40 metres.
    EXPECT_NE(page.find("800.00"), std::string::npos) << page;
    const std::string lint = suite_testing::CommandOutput("xmllint --html --noout '" + file + "' 2>&1; echo rc=$?");
    EXPECT_NE(lint.find("rc=0"), std::string::npos) << lint;
    EXPECT_TRUE(VolumeWarningsFile().empty());
}

// The style's per-material flags: a surface whose material has the factor 2 flag set shows the
// factor in the header and has its cut scaled by it; the factor 1 flag, clear, leaves factor 1
// out; a surface without a material shows neither.
TEST_F(VolumeRunTest, TheStylesMaterialFlagsChooseTheFactorsOfEachSurface)
{
    ASSERT_TRUE(NewProject("Earth"));
    RoadDataSeams().ProjectFolder = [this] { return data.path() + "/"; };
    SetRoadDataDir(data.path());
    SetCurrentRoadIndex(4);
    Road({0, 10, 20, 30, 40}, Constant, nullptr, true);
    // Topsoil (surface 2) has material Loam, the library's second; Ground has none.
    Pack("NATSU", "NATSU004", R"([{"type": "header", "version": 5, "count": 2},
        {"type": "surface", "name": "Topsoil", "number": 2, "place": 1, "material": "loam"},
        {"type": "surface", "name": "Ground", "number": 1, "place": 2, "default": 1}])");
    FreeNatSurfaces();
    Pack("MATLIB", "matlib01.dat", R"([{"type":"header","version":3},
         {"type":"item","name":"Clay","factor1":3,"factor2":4},
         {"type":"item","name":"Loam","factor1":1.25,"factor2":1.5}])");
    SetSearchFolder(1, data.path() + "/");
    ResetDesignLibraries();
    std::vector<std::string> opened;
    const win::DocumentOpener previous = win::setDocumentOpener([&opened](const std::string& path) {
        opened.push_back(path);
        return true;
    });
    TReportGenState* g = VolumeReportOfRoad4();
    ASSERT_NE(g, nullptr);
    TStyleRecord title{};
    PagedArrayGet(g->Records[0], 1, title.data());
    title[235 + 8] = 1;  // the surface list
    for (int position = 1; position <= 50; ++position) {
        title[static_cast<size_t>(83 + position)] = position == 2;  // factor 2 for Loam
        title[static_cast<size_t>(133 + position)] = position == 1; // factor 1 for Clay only
    }
    PagedArrayPut(g->Records[0], 1, title.data());
    const bool written = WriteVolumeReport();
    ReportGenDone();
    SetReportClock(nullptr);
    win::setDocumentOpener(previous);
    ResetDesignLibraries();
    SetSearchFolder(1, "");
    ASSERT_TRUE(written) << prompter.LastText();
    ASSERT_EQ(opened.size(), 1u);
    const std::string page = suite_testing::readFile(opened[0]);
    const std::string factor2 = LoadLangString(8320) + ": ", factor1 = LoadLangString(9232) + ": ";
    const size_t topsoil = page.find("Topsoil    "), ground = page.find("Ground    ");
    ASSERT_NE(topsoil, std::string::npos) << page;
    ASSERT_NE(ground, std::string::npos) << page;
    const std::string topsoilLine = page.substr(topsoil, page.find_first_of("\r\n", topsoil) - topsoil);
    const std::string groundLine = page.substr(ground, page.find_first_of("\r\n", ground) - ground);
    // The two values of a line: after the factor 2 label up to the factor 1 label, and after that.
    auto values = [&](const std::string& line) {
        const size_t a = line.find(factor2), b = line.find(factor1);
        if (a == std::string::npos || b == std::string::npos || b < a)
            return std::make_pair(std::string("?"), std::string("?"));
        return std::make_pair(TrimSpaces(line.substr(a + factor2.size(), b - a - factor2.size())),
                              TrimSpaces(line.substr(b + factor1.size())));
    };
    EXPECT_EQ(values(topsoilLine), std::make_pair(std::string("1.50"), std::string())) << topsoilLine;
    EXPECT_EQ(values(groundLine), std::make_pair(std::string(), std::string())) << groundLine;
}

// With the surface names shown, the station line blanks its station and distance columns each at
// its own width, so its total's text stands in the surface column of the surface lines.
TEST_F(VolumeRunTest, TheStationLinesTotalStandsInTheSurfaceColumn)
{
    ASSERT_TRUE(NewProject("Earth"));
    RoadDataSeams().ProjectFolder = [this] { return data.path() + "/"; };
    SetRoadDataDir(data.path());
    SetCurrentRoadIndex(4);
    Road({0, 10, 20, 30, 40}, Constant);
    std::vector<std::string> opened;
    const win::DocumentOpener previous = win::setDocumentOpener([&opened](const std::string& path) {
        opened.push_back(path);
        return true;
    });
    TReportGenState* g = VolumeReportOfRoad4();
    ASSERT_NE(g, nullptr);
    TStyleRecord columns{};
    PagedArrayGet(g->Records[0], 2, columns.data());
    columns[3 + 4 * 1] = 12;  // the station, wider than
    columns[3 + 4 * 2] = 7;   // the distance
    columns[62 + 3] = 1;      // the surface names shown
    columns[62 + 2] = 1;      // and the distance
    PagedArrayPut(g->Records[0], 2, columns.data());
    const bool written = WriteVolumeReport();
    ReportGenDone();
    SetReportClock(nullptr);
    win::setDocumentOpener(previous);
    ASSERT_TRUE(written) << prompter.LastText();
    ASSERT_EQ(opened.size(), 1u);
    const std::string page = suite_testing::readFile(opened[0]);
    auto column = [&page](const std::string& text) {
        const size_t at = page.find(text);
        if (at == std::string::npos) return std::string::npos;
        const size_t start = page.rfind('\n', at);
        return at - (start == std::string::npos ? 0 : start + 1);
    };
    const std::string total = UpFirstChar(LoadLangString(3591));
    ASSERT_NE(column("Ground"), std::string::npos) << page;
    ASSERT_NE(column(total), std::string::npos) << page;
    EXPECT_EQ(column(total), column("Ground")) << page;
}

// The outline files of a run in outline store mode, read back record by record: a station record
// in both files at every station, each trapezoid with its outline, and per station the cut
// record with the centroid path, the summary centroid, the width and the station's volume.
// The test reads the records as the report's coordinate section does.
TEST_F(VolumeRunTest, OutlineStoreModeWritesThePiecesAndVolumesOfEveryStation)
{
    Road({0, 10, 20}, Growing);
    SetOutlineStore(true);
    ASSERT_EQ(BeginVolumeRun(4, 2, false, 20, 0, false), 0);
    std::vector<double> cutVolumes;
    double station = 0;
    while (NextVolumeStation(station)) {
        double cutA = 0, fillA = 0, cutV = 0, fillV = 0;
        StationVolumes(1, false, false, cutA, fillA, cutV, fillV, 1);
        cutVolumes.push_back(cutV);
    }
    EndVolumeRun(false);
    SetOutlineStore(false);
    ASSERT_EQ(cutVolumes.size(), 3u);
    EXPECT_TRUE(std::filesystem::exists(data.file("ACFD0004")));
    EXPECT_TRUE(std::filesystem::exists(data.file("ADJD0004")));

    double start = -1, end = -1;
    ASSERT_TRUE(OpenAdjFiles(4, false, start, 1, end));
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 20);
    std::uint8_t r[AcfRecordSize];
    auto real = [](const std::uint8_t* b, int at) {
        double v;
        std::memcpy(&v, b + at, 8);
        return v;
    };
    std::vector<double> stations, areas;
    std::vector<std::vector<TSectionPoint>> outlines;
    while (!AcfEof() && ReadAcfRecord(r)) {
        if (r[0] == 1) {
            stations.push_back(real(r, 1));
        } else if (r[0] == 2) {
            std::int16_t surface;
            std::memcpy(&surface, r + 1, 2);
            EXPECT_EQ(surface, 1);
            EXPECT_EQ(r[60], 0) << "cut";
            EXPECT_NEAR(real(r, 36), 0, 1e-9) << "centroid offset";
            areas.push_back(real(r, 52));
            outlines.emplace_back();
        } else if (r[0] == 3) {
            ASSERT_FALSE(outlines.empty());
            outlines.back().push_back({real(r, 1), real(r, 9)});
        }
    }
    EXPECT_EQ(stations, (std::vector<double>{0, 10, 20}));
    ASSERT_EQ(areas.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const double s = Growing(stations[i]);
        EXPECT_NEAR(areas[i], 20 * s * s, 1e-9) << stations[i];
        // The outline encloses the piece's area (shoelace).
        const std::vector<TSectionPoint>& o = outlines[i];
        ASSERT_GE(o.size(), 4u);
        double twice = 0;
        for (size_t k = 0; k < o.size(); ++k) {
            const TSectionPoint& a = o[k];
            const TSectionPoint& b = o[(k + 1) % o.size()];
            twice += a.offset * b.level - b.offset * a.level;
        }
        EXPECT_NEAR(std::fabs(twice) / 2, areas[i], 1e-9) << stations[i];
    }
    std::uint8_t j[AdjRecordSize];
    std::vector<double> paths, widths, volumes, summaryAreas;
    int adjStations = 0;
    while (!AdjEof() && ReadAdjRecord(j)) {
        if (j[0] == 1) {
            ++adjStations;
            continue;
        }
        ASSERT_EQ(j[0], 2);
        std::int16_t item;
        std::memcpy(&item, j + 57, 2);
        EXPECT_EQ(item, 1);
        paths.push_back(real(j, 1));
        EXPECT_NEAR(real(j, 9), 0, 1e-9);
        widths.push_back(real(j, 25));
        volumes.push_back(real(j, 33));
        summaryAreas.push_back(real(j, 41));
    }
    CloseAdjFiles();
    EXPECT_EQ(adjStations, 3);
    // A cut record and, the surface being the tie surface, a fill record at every station.
    ASSERT_EQ(paths.size(), 6u);
    for (size_t i = 0; i < 3; ++i) {
        const double s = Growing(10.0 * static_cast<double>(i));
        // The centroid lies 14/15 s below the ground, so the path climbs 7/15 m over 10 m.
        EXPECT_NEAR(paths[2 * i], i == 0 ? 0 : std::hypot(10, 7.0 / 15), 1e-9);
        EXPECT_NEAR(widths[2 * i], 12 * s, 1e-9);
        EXPECT_NEAR(volumes[2 * i], cutVolumes[i], 1e-9);
        EXPECT_NEAR(summaryAreas[2 * i], 20 * s * s, 1e-9);
        EXPECT_NEAR(summaryAreas[2 * i + 1], 0, 1e-9) << "fill";
    }
}

TEST_F(VolumeRunTest, CoordinateSectionWithoutOutlineFilesSaysSo)
{
    ReportGenInit();
    SetReportType(1);
    SetReportRoad(4);
    TReportGenState* g = ReportGenState();
    ASSERT_NE(g, nullptr);
    LoadStyleNames();
    ASSERT_TRUE(LoadReportStyle(0, false));
    const std::string path = data.file("section.txt");
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    WriteOutlineSection(f);
    std::fclose(f);
    ReportGenDone();
    EXPECT_EQ(prompter.Count(LoadLangString(11827) + " " + LoadLangString(11828) + " 4"), 1);
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
}

// The quantities kind reads the measure computation's files: its volume items from the quantities
// table, each piece with its outline; the coordinate listing kind sums the values of its entries.
TEST_F(VolumeRunTest, CoordinateSectionListsQuantitiesAndCoordinateEntries)
{
    SetSearchFolder(1, data.path() + "/");
    ResetDesignLibraries();
    Pack("DEQUAN", "DEQUAN01.DAT",
         R"([{"type":"header","version":2,"count":2},
             {"type":"item","name":"Base <course>","kind":2,"unit":0},{"type":"item","name":"Kerb","kind":0,"unit":0}])");
    double start = 0, end = 50;
    ASSERT_TRUE(OpenAdjFiles(4, true, start, 2, end));
    ASSERT_TRUE(WriteAdjStation(10));
    for (const int item : {1, 2}) {
        std::uint8_t block[AcfBlockSize] = {};
        const std::int16_t n = static_cast<std::int16_t>(item);
        std::memcpy(block, &n, 2);
        block[2] = block[59] = block[60] = 1;
        const double area = 2.5 * item;
        std::memcpy(block + 51, &area, 8);
        ASSERT_TRUE(WriteAcfQuantity(block));
        TCountedPointList points;
        ASSERT_TRUE(CountedListCreate(points));
        for (const TSectionPoint& p : {TSectionPoint{-1, 9}, TSectionPoint{1.25, 9}, TSectionPoint{1.25, 8}})
            CountedListAppend(points, p);
        WriteAreaBoundary(1, points.count, points, false);
        CountedListFree(points);
    }
    CloseAdjFiles();
    // The coordinate listing's file: after its header two entries of three points and three values.
    {
        std::FILE* c = std::fopen(data.file("ACFC0004").c_str(), "wb");
        ASSERT_NE(c, nullptr);
        for (int record = 0; record < 3; ++record) {
            std::uint8_t r[AcfRecordSize] = {};
            const std::int16_t version = AdjFileVersion;
            std::memcpy(r + 1, &version, 2);
            const double stations[2] = {0, 50};
            std::memcpy(r + 3, stations, sizeof stations);
            if (record > 0) {
                double v[12];
                for (int k = 0; k < 12; ++k)
                    v[k] = 100 * record + k;
                std::memcpy(r + 19, v, sizeof v);
            }
            std::fwrite(r, 1, sizeof r, c);
        }
        std::fclose(c);
        std::uint8_t j[AdjRecordSize] = {};
        const std::int16_t version = AdjFileVersion;
        std::memcpy(j + 1, &version, 2);
        std::FILE* a = std::fopen(data.file("ADJC0004").c_str(), "wb");
        ASSERT_NE(a, nullptr);
        std::fwrite(j, 1, sizeof j, a);
        std::fclose(a);
    }
    // The coordinate style's cells: the station (0), the area (1) and the coordinates (2).
    auto section = [this](int kind, const std::function<void(TStyleRecord&)>& cells = {}) {
        ReportGenInit();
        SetReportType(kind);
        SetReportRoad(4);
        LoadStyleNames();
        EXPECT_TRUE(LoadReportStyle(0, false));
        TReportGenState* g = ReportGenState();
        EXPECT_TRUE(AttachCoordinateStyle(g));
        if (cells) {
            TStyleRecord line{};
            PagedArrayGet(g->Records[1], 1, line.data());
            cells(line);
            PagedArrayPut(g->Records[1], 1, line.data());
        }
        g->StyleSlot = 1;
        const std::string path = data.file("section.txt");
        std::FILE* f = std::fopen(path.c_str(), "wb");
        EXPECT_NE(f, nullptr);
        WriteOutlineSection(f);
        std::fclose(f);
        ReportGenDone();
        return suite_testing::readFile(path);
    };
    const std::string quantities = section(2, [](TStyleRecord& line) {
        line[85] = 9;  // the station, three decimals
        line[86] = 3;
        line[89] = 6;  // the area, one decimal
        line[90] = 1;
        line[93] = 7;  // the offsets and levels, three decimals
        line[94] = 3;
    });
    EXPECT_TRUE(prompter.Prompts().empty()) << prompter.LastText();
    // The volume item only, named as typed inside the preformatted block, with its three outline
    // points, in the columns the style gives.
    EXPECT_NE(quantities.find("Base <course>"), std::string::npos) << quantities;
    EXPECT_EQ(quantities.find("Kerb"), std::string::npos) << quantities;
    EXPECT_NE(quantities.find("0+010.000     2.5"), std::string::npos) << quantities;
    EXPECT_NE(quantities.find("    3   1.250    8.000"), std::string::npos) << quantities;
    EXPECT_EQ(quantities.find("5.0"), std::string::npos) << quantities;

    // The coordinate lines in the coordinate cell (east first, as the listing's titles).
    const std::string listing = section(4);
    EXPECT_TRUE(prompter.Prompts().empty()) << prompter.LastText();
    EXPECT_NE(listing.find("  101.00   100.00   102.00"), std::string::npos) << listing;
    EXPECT_NE(listing.find("  207.00   206.00   208.00"), std::string::npos) << listing;
    // The values 9 to 11 of each entry summed.
    EXPECT_NE(listing.find(UpFirstChar(LoadLangString(3591)) + "  318.0000  320.0000  322.0000"), std::string::npos) << listing;
    EXPECT_NE(listing.find(LoadLangString(12600)), std::string::npos) << listing;
    ResetDesignLibraries();
    SetSearchFolder(1, "");
}

TEST_F(VolumeRunTest, VolumeReportFileIsNamedByTheDescriptionOrTheRoadNumber)
{
    ASSERT_TRUE(NewProject("Names"));
    SetCurrentRoadIndex(4);
    OpenRoadStatus();
    const std::string folder = GetRoadReportDir();
    ASSERT_FALSE(folder.empty());
    struct Case {
        const char* description;
        const char* file;
    };
    const Case cases[] = {{"", "4-Volumes.htm"}, {"North link", "North link-Volumes.htm"}, {"../up/x", "__up_x-Volumes.htm"}};
    for (const Case& c : cases) {
        SetRoadInfoString(4, c.description);
        EXPECT_EQ(VolumeReportFileName(4), folder + c.file) << c.description;
    }
}

} // namespace
