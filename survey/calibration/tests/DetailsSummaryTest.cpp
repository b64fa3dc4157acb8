// Two coordinate systems side by side: which projection rows each kind has, the shared and the
// separate oblique Mercator rows, the order of the false origin rows, the datum parameters shown in
// the reverse direction, the adjustment and ground rows, the project's transformation parameters,
// and the report shown from the choice dialog's comparison entry, which passes xmllint.
#include "../../../engine/points/tests/PointsTestProject.h"
#include "CalibrationTestSite.h"

#include "geodesy/csdb/CsdCsib.h"
#include "geodesy/csdb/CsdStore.h"
#include "framework/app/tProjectionModifier.h"
#include "framework/app/tReporterHTML.h"
#include "engine/base/TempHeap.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/units/tConvert.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "platform/mfc/Wnd.h"
#include "engine/geodesy/tSiteTransformationParameters.h"
#include "survey/calibration/tCalibrationCalculator.h"
#include "survey/calibration/tCalibrationSeams.h"
#include "survey/calibration/tChooseCoordSys.h"
#include "survey/calibration/tDetailsSummary.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace details_summary_test {

using Geo = tTolvarGeoParameters;
using Row = std::vector<std::string>;

constexpr double kDeg = 3.14159265358979323846 / 180;
constexpr int kWidth = 70;

std::string T(unsigned id) { return tDetailsSummary::Text(id).GetString(); }

std::string Unescape(std::string s)
{
    const std::pair<const char*, const char*> entities[] = {{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""},
                                                            {"&#39;", "'"}, {"&amp;", "&"}};
    for (const auto& [from, to] : entities)
        for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1))
            s.replace(at, std::strlen(from), to);
    return s;
}

// The three cells of each text line of the report's text blocks (columns of kWidth characters and
// one blank between them).
std::vector<Row> Rows(const std::string& body)
{
    std::vector<Row> rows;
    for (size_t open = body.find("<pre>"); open != std::string::npos; open = body.find("<pre>", open + 1)) {
        const size_t close = body.find("</pre>", open);
        std::istringstream in(Unescape(body.substr(open + 5, close - open - 5)));
        for (std::string line; std::getline(in, line);) {
            Row row(3);
            int column = 0;
            for (size_t i = 0; i < line.size();) {
                size_t n = 1;
                const unsigned char c = static_cast<unsigned char>(line[i]);
                if (c >= 0xF0) n = 4;
                else if (c >= 0xE0) n = 3;
                else if (c >= 0xC0) n = 2;
                const int cell = column / (kWidth + 1);
                if (column % (kWidth + 1) != kWidth && cell < 3) row[cell] += line.substr(i, n);
                i += n;
                ++column;
            }
            for (std::string& cell : row) cell.erase(cell.find_last_not_of(' ') + 1);
            rows.push_back(row);
        }
    }
    return rows;
}

std::string Output(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

// The +key=value pairs of PROJ's definition of an object.
std::map<std::string, std::string> ProjDefinition(const std::string& object)
{
    std::map<std::string, std::string> keys;
    std::istringstream in(Output("projinfo -q -o PROJ " + object + " 2>/dev/null"));
    for (std::string word; in >> word;) {
        if (word.size() < 2 || word[0] != '+') continue;
        const size_t eq = word.find('=');
        keys[word.substr(1, eq == std::string::npos ? std::string::npos : eq - 1)] =
            eq == std::string::npos ? "" : word.substr(eq + 1);
    }
    return keys;
}

// PROJ's semi-major axis and inverse flattening of an ellipsoid: the two numbers of its WKT.
std::pair<double, double> ProjEllipsoid(const std::string& ellipsoid)
{
    const std::string wkt = Output("projinfo -q -k ellipsoid -o WKT2:2019 " + ellipsoid + " 2>/dev/null");
    const size_t first = wkt.find("\","), second = first == std::string::npos ? first : wkt.find(',', first + 2);
    if (second == std::string::npos) return {0.0, 0.0};
    return {std::atof(wkt.c_str() + first + 2), std::atof(wkt.c_str() + second + 1)};
}

COleVariant Block(const std::vector<std::uint8_t>& bytes)
{
    SAFEARRAY* a = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    void* d = nullptr;
    SafeArrayAccessData(a, &d);
    if (!bytes.empty()) std::memcpy(d, bytes.data(), bytes.size());
    SafeArrayUnaccessData(a);
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_UI1;
    v.parray = a;
    COleVariant out(v, false);
    return out;
}

// The parameters of a zone of the seed database, as its block loads them.
bool Seeded(const std::string& epsg, Geo& p, std::string& why)
{
    static std::unique_ptr<csdb::Database> seed;
    if (!seed && !(seed = csdb::LoadDatabase(CALIBRATION_SEED_FILE, &why))) return false;
    for (const csdb::RecordPtr& r : seed->Records()) {
        if (r->exportName != "Z" + epsg) continue;
        std::vector<std::uint8_t> bytes;
        if (!csdb::BuildCsib11(*r, nullptr, nullptr, bytes, "/nonexistent/", &why)) return false;
        if (p.LoadCSIB(Block(bytes), 1) != 1) return why = "the block is refused", false;
        return true;
    }
    return why = "not seeded", false;
}

// A transverse Mercator system with every parameter its kind shows.
Geo System(Geo::tProjectionID kind = 21)
{
    Geo p;
    p.CoordinateSystemName("Test");
    p.EllipsoidName("WGS 1984");
    p.EllipsoidSemiMajorAxis(6378137.0);
    p.EllipsoidSemiMinorAxis(6356752.314245179);
    p.DatumMethodID(Geo::dmWGS84);
    p.ProjectionID(kind);
    p.ProjectionCentralLatitude(10 * kDeg);
    p.ProjectionCentralLongitude(15 * kDeg);
    p.ProjectionFalseNorthing(1000.0);
    p.ProjectionFalseEasting(500000.0);
    p.ProjectionScaleFactor(0.9996);
    p.ProjectionParallels(45 * kDeg, 44 * kDeg);
    p.ProjectionAzimuth(30 * kDeg);
    p.ProjectionConvergence(2 * kDeg);
    p.ProjectionFerroConstant(17.6666666667 * kDeg);
    p.ProjectionPoint1Latitude(1 * kDeg);
    p.ProjectionPoint1Longitude(2 * kDeg);
    p.ProjectionPoint2Latitude(3 * kDeg);
    p.ProjectionPoint2Longitude(4 * kDeg);
    p.ProjectionCentralHeightAboveEllipsoid(120.0);
    p.ProjectionCentralHeightAboveGeoid(80.0);
    p.ProjectionRotationAboutOrigin(0.1);
    return p;
}

class DetailsSummaryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("kodrin/KodrinRes"));
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
        tReporterBase::SetReportsDirectory(dir.file("Reports").c_str());
        display_ = tDisplaySettings::Global() ? tDisplaySettings::Global()->PutEastBeforeNorth() : 0;
    }
    void TearDown() override
    {
        if (tDisplaySettings::Global()) tDisplaySettings::Global()->PutEastBeforeNorth(display_);
        tReporterBase::SetViewer(nullptr);
        tReporterBase::SetReportsDirectory("");
        tCalibrationSeams::Get().showComparison = nullptr;
        InstallDetailsSummarySeam();
    }

    // The rows WriteComparison gives for two systems.
    std::vector<Row> Compare(const Geo& first, const Geo& second)
    {
        tReporter reporter("Comparison", "", 0, 0, 1);
        std::vector<Row> rows;
        {
            tReportFormatter formatter(&reporter, 0, 0, 0, 10);
            for (int column = 0; column < 3; ++column) formatter.ColumnWidth(column, kWidth);
            formatter.TransferAfter(-1);
            tDetailsSummary::WriteComparison(first, second, &reporter, &formatter);
            formatter.Transfer(1);
        }
        for (const Row& row : Rows(reporter.Body()))
            if (!(row[0].empty() && row[1].empty() && row[2].empty())) rows.push_back(row);
        return rows;
    }

    static const Row* Find(const std::vector<Row>& rows, const std::string& label)
    {
        for (const Row& row : rows)
            if (row[0] == label) return &row;
        return nullptr;
    }
    static int IndexOf(const std::vector<Row>& rows, const std::string& label, int from = 0)
    {
        for (size_t i = static_cast<size_t>(from); i < rows.size(); ++i)
            if (rows[i][0] == label) return static_cast<int>(i);
        return -1;
    }

    suite_testing::TempDir dir;
    PointsTestProject project;
    int display_ = 0;
};


// Against a transverse Mercator system, each kind fills its own column of exactly the rows of its
// predicates; a row neither system has is absent.
TEST_F(DetailsSummaryTest, ProjectionRowsFollowTheKind)
{
    // Rows: latitude, longitude, false northing, false easting, scale, parallels, two points,
    // Ferro, plane, projection grid.
    const unsigned labels[] = {444, 445, 438, 439, 440, 448, 450, 379, 442, 8951};
    struct Case {
        int kind;
        const char* shown;  // one mark per label: 'x' shown in this kind's column
    } cases[] = {
        {7, ".........."},  {20, ".........."}, {22, ".........."}, {23, ".........."}, {24, ".........."},
        {1, "xxxx.x...."},  {3, ".......x.."},  {11, "x...x.x..."}, {13, "xxxxx...x."}, {14, "..xxx....."},
        {17, "x...x.x..."}, {26, ".........x"}, {21, "xxxxx....."},  {99, "xxxxx....."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Geo first = System(c.kind);
        first.ProjectionProjectionGridDesc("Grid of the site");
        const std::vector<Row> rows = Compare(first, System(21));
        for (size_t k = 0; k < std::size(labels); ++k) {
            SCOPED_TRACE(labels[k]);
            const Row* row = Find(rows, T(labels[k]));
            const bool tm = k < 5;  // the rows the transverse Mercator system has
            const bool shown = c.shown[k] == 'x';
            if (!shown && !tm) {
                EXPECT_EQ(row, nullptr);
                continue;
            }
            ASSERT_NE(row, nullptr);
            EXPECT_EQ((*row)[1].empty(), !shown);
            EXPECT_EQ((*row)[2].empty(), !tm);
        }
        // The shift grid row is always there with both columns; an empty description shows 1012.
        const Row* shift = Find(rows, T(8952));
        ASSERT_NE(shift, nullptr);
        EXPECT_EQ((*shift)[1], T(1012));
        EXPECT_EQ((*shift)[2], T(1012));
    }
}

TEST_F(DetailsSummaryTest, ProjectionNameAndValues)
{
    Geo plane = System(13);
    plane.ProjectionParallels(45 * kDeg, 44 * kDeg);
    Geo tm = System(21);
    tm.ProjectionShiftGridDesc("");
    std::vector<Row> rows = Compare(plane, tm);
    ASSERT_FALSE(rows.empty());
    // The name row comes first; a plane shows token 0 of 556 whatever its name.
    EXPECT_EQ(rows[0], (Row{T(432), Token(T(556).c_str(), 0), tm.ProjectionName().GetString()}));
    EXPECT_EQ(*Find(rows, T(444)), (Row{T(444), tConvert::Latitude(10 * kDeg).GetString(),
                                        tConvert::Latitude(10 * kDeg).GetString()}));
    EXPECT_EQ((*Find(rows, T(440)))[2], tConvert::PreciseReal(0.9996).GetString());
    EXPECT_EQ((*Find(rows, T(442)))[1], tConvert::Height(120.0).GetString());
    EXPECT_EQ((*Find(rows, T(446)))[1], tConvert::Angle(0.1).GetString());
    // Two identical systems give equal value columns on every row.
    for (const Row& row : Compare(tm, tm)) EXPECT_EQ(row[1], row[2]) << row[0];
}

TEST_F(DetailsSummaryTest, ObliqueMercatorRowsSharedOnlyForEqualTokens)
{
    const std::string azimuthToken = Token(T(555).c_str(), 1), convergenceToken = Token(T(555).c_str(), 0);
    ASSERT_NE(azimuthToken, convergenceToken);
    const auto omRows = [&](const std::vector<Row>& rows) {
        std::vector<Row> out;
        for (const Row& row : rows)
            if (row[0] == azimuthToken || row[0] == convergenceToken) out.push_back(row);
        return out;
    };
    const Geo nine = System(9), eighteen = System(18), ten = System(10);
    const std::string az = tConvert::PreciseAngle(nine.ObliqueMercatorAngleAzimuth()).GetString();
    const std::string conv = tConvert::PreciseAngle(ten.ObliqueMercatorAngleAzimuth()).GetString();
    EXPECT_EQ(omRows(Compare(nine, eighteen)), (std::vector<Row>{{azimuthToken, az, az}}));
    EXPECT_EQ(omRows(Compare(nine, ten)), (std::vector<Row>{{azimuthToken, az, ""}, {convergenceToken, "", conv}}));
    EXPECT_EQ(omRows(Compare(System(21), ten)), (std::vector<Row>{{convergenceToken, "", conv}}));
}

TEST_F(DetailsSummaryTest, FalseOriginOrderFollowsTheDisplaySettingAdjustmentsKeepNorthFirst)
{
    ASSERT_NE(tDisplaySettings::Global(), nullptr);
    for (int eastFirst : {0, 1}) {
        SCOPED_TRACE(eastFirst);
        tDisplaySettings::Global()->PutEastBeforeNorth(eastFirst);
        const std::vector<Row> rows = Compare(System(), System());
        const int north = IndexOf(rows, T(438)), east = IndexOf(rows, T(439));
        ASSERT_GE(north, 0);
        ASSERT_GE(east, 0);
        EXPECT_EQ(east < north, eastFirst == 1);
        EXPECT_LT(IndexOf(rows, T(1743)), IndexOf(rows, T(1744)));
        const int horizontal = IndexOf(rows, T(1742));
        EXPECT_LT(IndexOf(rows, T(1318), horizontal), IndexOf(rows, T(1317), horizontal));
    }
}

TEST_F(DetailsSummaryTest, DatumParametersInTheReverseDirection)
{
    const std::string null = tDisplaySettings::GlobalNullString().GetString();
    const unsigned seven[] = {1733, 1734, 1735, 1736, 1737, 1738, 352};
    const auto datumRows = [&](const std::vector<Row>& rows) {
        std::vector<Row> out;
        const int heading = IndexOf(rows, T(1731));
        for (unsigned label : seven) out.push_back(rows[static_cast<size_t>(IndexOf(rows, T(label), heading))]);
        return out;
    };

    Geo sevenParameter = System();
    sevenParameter.DatumMethodID(Geo::dmSevenParameter);
    sevenParameter.DatumTranslationX(100.0);
    sevenParameter.DatumTranslationY(-20.0);
    sevenParameter.DatumTranslationZ(5.0);
    sevenParameter.DatumRotationX(0.0);
    sevenParameter.DatumRotationY(0.0);
    sevenParameter.DatumRotationZ(0.0);
    sevenParameter.DatumScaleFactor(1.000001);
    Geo molodensky = System();
    molodensky.DatumMethodID(Geo::dmMolodensky);
    molodensky.DatumTranslationX(-87.0);
    molodensky.DatumTranslationY(-98.0);
    molodensky.DatumTranslationZ(kNullDouble);
    {
        const std::vector<Row> rows = datumRows(Compare(sevenParameter, molodensky));
        // Without rotations the reverse translation is -T/s; the reverse scale 1/1.000001.
        EXPECT_EQ(rows[0][1], tConvert::CoordinateDelta(-100.0 / 1.000001).GetString());
        EXPECT_EQ(rows[1][1], tConvert::CoordinateDelta(20.0 / 1.000001).GetString());
        EXPECT_EQ(rows[6][1], tConvert::PreciseReal((1 / 1.000001 - 1) * 1e6).GetString());
        EXPECT_EQ(rows[0][2], tConvert::CoordinateDelta(87.0).GetString());
        EXPECT_EQ(rows[1][2], tConvert::CoordinateDelta(98.0).GetString());
        for (size_t k = 2; k < 7; ++k) EXPECT_EQ(rows[k][2], null) << k;
    }
    // One null among the seven stored values nulls all seven; so do the other methods.
    Geo oneNull = sevenParameter;
    oneNull.DatumRotationY(kNullDouble);
    for (Geo::tDatumMethodID method : {Geo::dmGrid, Geo::dmMultipleRegression, Geo::dmWGS84}) {
        Geo other = sevenParameter;
        other.DatumMethodID(method);
        const std::vector<Row> rows = datumRows(Compare(oneNull, other));
        for (const Row& row : rows) {
            EXPECT_EQ(row[1], null) << row[0];
            EXPECT_EQ(row[2], null) << row[0] << " method " << method;
        }
    }
    // Method names: tokens of 553; an unknown method takes token 4.
    const std::vector<Row> named = Compare(sevenParameter, Geo());
    const Row& names = *Find(named, T(1732));
    EXPECT_EQ(names[1], Token(T(553).c_str(), 3));
    EXPECT_EQ(names[2], Token(T(553).c_str(), 4));
    EXPECT_EQ(tDetailsSummary::DatumMethodName(Geo::dmWGS84).GetString(), std::string(Token(T(553).c_str(), 5)));
    // The inverse flattening from the two axes; equal axes give 0.
    Geo sphere = System();
    sphere.EllipsoidSemiMinorAxis(6378137.0);
    const std::vector<Row> ellipsoids = Compare(System(), sphere);
    const Row& flattening = *Find(ellipsoids, T(1741));
    EXPECT_EQ(flattening[1], tConvert::PreciseReal(298.257223563).GetString());
    EXPECT_EQ(flattening[2], tConvert::PreciseReal(0.0).GetString());
}

TEST_F(DetailsSummaryTest, AdjustmentGroundGeoidAndGridRows)
{
    const std::string null = tDisplaySettings::GlobalNullString().GetString();
    Geo calibrated = System();
    calibrated.SiteAdjustmentParameters(
        tTolvarSiteAdjustmentParameters(5000.0, 2000.0, 0.001, 1.5, -2.5, 1.00002, 5100.0, 2100.0, 0.75, 1e-5, -2e-5));
    calibrated.GeoidName("EGM96");
    calibrated.GeoidGridFileName("egm96.ggf");
    Geo grid = System();
    grid.DatumMethodID(Geo::dmGrid);
    grid.DatumName("NTv2 grid");
    grid.DatumHeightGridFileName("height.dgf");
    grid.SetHeightShiftDefined(1);
    grid.GroundCoordinatesScaleFactor(1.0);
    const std::vector<Row> rows = Compare(calibrated, grid);
    const int horizontal = IndexOf(rows, T(1742)), vertical = IndexOf(rows, T(1745));
    const auto at = [&](unsigned label, int from) { return rows[static_cast<size_t>(IndexOf(rows, T(label), from))]; };
    EXPECT_EQ(at(1743, horizontal), (Row{T(1743), tConvert::CoordinateDelta(1.5).GetString(), null}));
    EXPECT_EQ(at(1744, horizontal)[1], tConvert::CoordinateDelta(-2.5).GetString());
    EXPECT_EQ(at(352, horizontal)[1], tConvert::PreciseReal(1.00002).GetString());
    EXPECT_EQ(at(1755, horizontal)[1], tConvert::PreciseAngle(0.001).GetString());
    EXPECT_EQ(at(1746, vertical), (Row{T(1746), tConvert::CoordinateDelta(0.75).GetString(), null}));
    EXPECT_EQ(at(1747, vertical)[1], tConvert::PPM(1e-5, 0).GetString());
    EXPECT_EQ(at(1748, vertical)[1], tConvert::PPM(-2e-5, 0).GetString());
    // Ground coordinates off: the site location is read, the three ground values are null.
    for (unsigned label : {59476u, 59478u, 59477u}) EXPECT_EQ(at(label, 0)[2], null) << label;
    EXPECT_LT(IndexOf(rows, T(59478)), IndexOf(rows, T(59477)));
    EXPECT_EQ(*Find(rows, T(1750)), (Row{T(1750), "EGM96", T(1012)}));
    EXPECT_EQ(*Find(rows, T(1751)), (Row{T(1751), "egm96.ggf", ""}));
    EXPECT_EQ(*Find(rows, T(1753)), (Row{T(1753), T(1012), "NTv2 grid"}));
    // No latitude grid but a height shift: "/" and the height file.
    EXPECT_EQ(*Find(rows, T(1754)), (Row{T(1754), "", "/height.dgf"}));
    // Azimuth conventions.
    Geo south = System();
    tTolvarAziParameters azi;
    azi.SouthAzimuth(1);
    azi.IncreasesSouth(1);
    azi.IncreasesWest(1);
    south.AziParameters(azi);
    const std::vector<Row> conventions = Compare(System(), south);
    EXPECT_EQ(*Find(conventions, T(291)), (Row{T(291), T(61403), T(61404)}));
    EXPECT_EQ(*Find(conventions, T(292)), (Row{T(292), T(61403) + "-" + T(61406), T(61404) + "-" + T(61405)}));
}

TEST_F(DetailsSummaryTest, InvalidProjectParametersGiveOneRow)
{
    const std::vector<Row> rows = Compare(System(), System());
    const int heading = IndexOf(rows, T(69));
    ASSERT_GE(heading, 0);
    EXPECT_EQ(rows[static_cast<size_t>(heading + 1)], (Row{"", T(1764), T(1764)}));
    EXPECT_EQ(rows[static_cast<size_t>(heading + 2)][0], T(83));
}

// The choice dialog's comparison entry is filled at load: Compare shows a report that passes
// xmllint, the project's system in the first value column and the file's in the second.
TEST_F(DetailsSummaryTest, CompareInTheChoiceDialogShowsAWellFormedReport)
{
    ASSERT_TRUE(tCalibrationSeams::Get().showComparison);
    static std::string shown;
    shown.clear();
    tReporterBase::SetViewer([](const tString& name) {
        shown = name.GetString();
        return true;
    });
    CUiResources::Reset();
    tProjectionModifier::Reset();
    CScriptedFrontEnd frontEnd;
    CFrontEndScope scope{frontEnd};
    frontEnd.Add([&](CWnd& w) {
        ASSERT_TRUE(w.GetDlgItem(tChooseCoordSys::kCompare)->IsWindowEnabled());
        dynamic_cast<CButton*>(w.GetDlgItem(tChooseCoordSys::kCompare))->Click();
        dynamic_cast<CButton*>(w.GetDlgItem(IDCANCEL))->Click();
    });
    Geo projectSystem = System(), fileSystem = System(3);
    projectSystem.GeoidName("Project geoid & <model>");
    tChooseCoordSys dialog(&projectSystem, &fileSystem, "", nullptr);
    dialog.DoModal();
    tProjectionModifier::Reset();
    CUiResources::Reset();
    ASSERT_FALSE(shown.empty());
    std::ifstream in(shown);
    std::stringstream html;
    html << in.rdbuf();
    const std::string text = Unescape(html.str());
    EXPECT_NE(text.find(T(1727)), std::string::npos);
    EXPECT_NE(text.find("Project geoid & <model>"), std::string::npos);
    EXPECT_EQ(std::system(("xmllint --html --noout '" + shown + "' 2>/dev/null").c_str()), 0);
    EXPECT_EQ(tReporterBase::ReporterCount(), 0);
    // Columns of 25: the header row names the two systems, the project's first; the file's
    // Krovak system has its Ferro constant in the last column.
    const size_t header = text.find(T(1729));
    ASSERT_NE(header, std::string::npos);
    EXPECT_EQ(text.compare(header + 26, T(1730).size(), T(1730)), 0);
    const size_t ferro = text.find(T(379));
    ASSERT_NE(ferro, std::string::npos);
    const size_t lineEnd = text.find('\n', ferro);
    EXPECT_EQ(text.substr(ferro + 52, lineEnd - ferro - 52), tConvert::Longitude(fileSystem.ProjectionFerroConstant()).GetString());
}

// A system calibrated on the synthetic site against the project's: the calibration stores the datum
// from the local ellipsoid to WGS-84, so the rows, its reverse, give back the site's datum (WGS-84
// onto Bessel); the adjustment rows give the site's rotation and slopes.
TEST_F(DetailsSummaryTest, CalibratedSystemOfTheSyntheticSite)
{
    using namespace calibration_site;
    // The datum from the unadjusted grid, then the site adjustment takes up the rest.
    tCalibrationCalculator datumOnly, calculator;
    ASSERT_EQ(datumOnly.Initialise(SitePairs(kSite, kNoAdjustment), Source()), 1);
    tSiteTransformationParameters seven;
    std::int32_t converged = 0, horizontal = 0, vertical = 0;
    ASSERT_EQ(datumOnly.SolveSevenParameters(seven, converged), 1);
    ASSERT_EQ(calculator.Initialise(SitePairs(kSite, kAdjustment), Source()), 1);
    calculator.ApplyDatumTransformation(tTolvarGeoParameters::dmSevenParameter, seven);
    tTolvarSiteAdjustmentParameters adjustment;
    ASSERT_EQ(calculator.ComputeSiteAdjustment(1, 1, 0, adjustment, 0, horizontal, vertical), 1);
    calculator.ApplySiteAdjustment(adjustment);
    std::int32_t flags[4];
    const tTolvarGeoParameters* calibrated = calculator.ChangedParameters(flags[0], flags[1], flags[2], flags[3]);
    ASSERT_NE(calibrated, nullptr);
    const std::vector<Row> rows = Compare(*calibrated, Source());
    const auto number = [](const std::string& text) { return std::atof(text.c_str()); };
    const auto at = [&](unsigned label, unsigned after) {
        return rows[static_cast<size_t>(IndexOf(rows, T(label), IndexOf(rows, T(after))))];
    };
    EXPECT_NEAR(number(at(1733, 1731)[1]), kSite.tx, 0.002);
    EXPECT_NEAR(number(at(1734, 1731)[1]), kSite.ty, 0.002);
    EXPECT_NEAR(number(at(1735, 1731)[1]), kSite.tz, 0.002);
    EXPECT_EQ(at(1736, 1731)[1], tConvert::PreciseAngle(kSite.rx * kArcSecond).GetString());
    EXPECT_EQ(at(1738, 1731)[1], tConvert::PreciseAngle(kSite.rz * kArcSecond).GetString());
    EXPECT_NEAR(number(at(352, 1731)[1]), kSite.ppm, 0.002);
    // The project's system: no datum shift, no adjustment.
    EXPECT_NEAR(number(at(1733, 1731)[2]), 0.0, 1e-9);
    EXPECT_EQ(at(1743, 1742)[2], tDisplaySettings::GlobalNullString().GetString());
    EXPECT_EQ(at(1755, 1742)[1], tConvert::PreciseAngle(kAdjustment.theta).GetString());
    EXPECT_NEAR(number(at(1747, 1745)[1]), kAdjustment.slopeN * 1e6, 0.01);
    EXPECT_NEAR(number(at(1748, 1745)[1]), kAdjustment.slopeE * 1e6, 0.01);
}

// Seeded systems of the coordinate system database against PROJ's definitions of the same EPSG
// systems, each formatted as the summary formats it; the datum rows show the reverse direction of
// the seven parameters, that is PROJ's towgs84 with translations and scale negated.
TEST_F(DetailsSummaryTest, SeededSystemsAgreeWithProj)
{
    const auto deg = [](const std::string& text) { return std::atof(text.c_str()) * kDeg; };
    const auto number = [](const std::string& text) { return std::atof(text.c_str()); };
    Geo utm;
    std::string why;
    ASSERT_TRUE(Seeded("32633", utm, why)) << why;
    const struct {
        const char* epsg;
        const char* ellipsoid;
        const char* towgs84;  // the datum transformation PROJ gives, when it gives one
    } cases[] = {
        {"32633", "EPSG:7030", nullptr},
        {"2154", "EPSG:7019", nullptr},
        {"5514", "EPSG:7004", "urn:ogc:def:coordinateOperation:EPSG::1623"},
        {"28992", "EPSG:7004", nullptr},
        {"27700", "EPSG:7001", "urn:ogc:def:coordinateOperation:EPSG::1314"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.epsg);
        Geo p;
        ASSERT_TRUE(Seeded(c.epsg, p, why)) << why;
        std::map<std::string, std::string> proj = ProjDefinition(std::string("EPSG:") + c.epsg);
        ASSERT_FALSE(proj.empty()) << "projinfo";
        if (proj["proj"] == "utm") {
            proj["lat_0"] = "0";
            proj["lon_0"] = std::to_string(6 * std::atoi(proj["zone"].c_str()) - 183);
            proj["k"] = "0.9996";
            proj["x_0"] = "500000";
            proj["y_0"] = "0";
        }
        const std::vector<Row> rows = Compare(p, utm);
        const auto value = [&](unsigned label) {
            const Row* row = Find(rows, T(label));
            return row ? (*row)[1] : std::string("(no row)");
        };
        if (proj["proj"] == "krovak") {
            // Latitude and longitude of the Krovak projection are given from Ferro; the summary
            // shows the Ferro constant and none of the other projection rows.
            EXPECT_EQ(value(379), tConvert::Longitude((17 + 40.0 / 60) * kDeg).GetString());
            for (unsigned label : {444u, 445u, 438u, 439u, 440u}) EXPECT_EQ(value(label), "") << label;
        } else {
            EXPECT_EQ(value(444), tConvert::Latitude(deg(proj["lat_0"])).GetString());
            EXPECT_EQ(value(445), tConvert::Longitude(deg(proj["lon_0"])).GetString());
            EXPECT_EQ(value(438), tConvert::CoordinateDelta(number(proj["y_0"])).GetString());
            EXPECT_EQ(value(439), tConvert::CoordinateDelta(number(proj["x_0"])).GetString());
            if (proj.count("k")) EXPECT_EQ(value(440), tConvert::PreciseReal(number(proj["k"])).GetString());
            else EXPECT_EQ(Find(rows, T(440))->at(1), "");
        }
        if (proj.count("lat_1")) {
            // Parallel 1 is the one of the larger magnitude.
            const double a = deg(proj["lat_1"]), b = deg(proj["lat_2"]);
            EXPECT_EQ(value(448), tConvert::Latitude(std::fabs(a) >= std::fabs(b) ? a : b).GetString());
            EXPECT_EQ(value(449), tConvert::Latitude(std::fabs(a) >= std::fabs(b) ? b : a).GetString());
        }
        // The inverse flattening from the two axes against PROJ's ellipsoid (display precision).
        const auto [semiMajor, inverseFlattening] = ProjEllipsoid(c.ellipsoid);
        ASSERT_GT(semiMajor, 6e6);
        EXPECT_EQ(value(1740), tConvert::CoordinateDelta(semiMajor).GetString());
        EXPECT_NEAR(number(value(1741)), inverseFlattening, 0.0015);

        std::map<std::string, std::string> helmert;
        if (c.towgs84) helmert = ProjDefinition(c.towgs84);
        else if (proj.count("towgs84")) {
            std::istringstream in(proj["towgs84"]);
            const char* keys[] = {"x", "y", "z", "rx", "ry", "rz", "s"};
            std::string item;
            for (const char* key : keys)
                if (std::getline(in, item, ',')) helmert[key] = item;
        }
        if (helmert.empty()) continue;
        ASSERT_EQ(p.DatumMethodID(), Geo::dmSevenParameter);
        EXPECT_NEAR(number(value(1733)), -number(helmert["x"]), 0.02);
        EXPECT_NEAR(number(value(1734)), -number(helmert["y"]), 0.02);
        EXPECT_NEAR(number(value(1735)), -number(helmert["z"]), 0.02);
        const double arcSecond = kDeg / 3600;
        EXPECT_EQ(value(1736), tConvert::PreciseAngle(number(helmert["rx"]) * arcSecond).GetString());
        EXPECT_EQ(value(1737), tConvert::PreciseAngle(number(helmert["ry"]) * arcSecond).GetString());
        EXPECT_EQ(value(1738), tConvert::PreciseAngle(number(helmert["rz"]) * arcSecond).GetString());
        EXPECT_NEAR(number(value(352)), -number(helmert["s"]), 0.002);
    }
}

}  // namespace details_summary_test
