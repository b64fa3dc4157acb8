// Plot settings: round scales and lengths, the page layout transforms, best fit, the project's
// "Plotting" values, the printers, and the scale bar.
#include "desktop/plot/tPlotSettings.h"
#include "engine/base/tOSDirectory.h"
#include "engine/settings/tAppConfig.h"
#include "engine/settings/tProjCfg.h"
#include "engine/units/UnitTypes.h"
#include "base/graphics/t3DGraphicPort.h"
#include "base/graphics/tPlotCDCGraphicDriver.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/RecordingDriver.h"
#include "platform/win/Printers.h"
#include "platform/win/Profile.h"
#include "platform/win/Registry.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <string>

namespace plot_settings_test {

// The settings under test read process-wide state: the registry store, the application's chosen
// printer, the system folder and the application configuration. The fixture resets all four around
// each test and keeps its files in a temporary folder, so a test sees just the printers, planforms
// and values it makes itself.
class PlotSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Cleared before the configuration starts up, so that no printer or setting from an
        // earlier test is picked up.
        win::RegistryStore::erase();
        tPlotPrinter::Reset();
        // Planforms opened by bare name are found in the System folder next to this path, which is
        // where Planform() writes them.
        tOSDirectory::Initialise(tString((dir.path() + "/brannock").c_str()));
        std::filesystem::create_directories(dir.path() + "/System");
        std::filesystem::create_directories(dir.path() + "/Project");
        tAppConfig::Initialise();
    }
    void TearDown() override
    {
        // The configuration is shut down while its folder and store still exist; those are cleared
        // after it.
        tAppConfig::Shutdown();
        tPlotPrinter::Reset();
        tOSDirectory::Reset();
        win::RegistryStore::erase();
    }
    // Writes a planform file for the code under test to open by name. An existing file of that
    // name is replaced, and the name may hold "../" to land outside the System folder.
    std::string Planform(const std::string& name, const std::string& body)
    {
        const std::string path = dir.path() + "/System/" + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fputs(body.c_str(), f);
        std::fclose(f);
        return path;
    }
    std::string project() const { return dir.path() + "/Project"; }
    // The file that a tPlotSettings reads and writes once SetProjectFolder() was given project().
    // Tests write to it directly to set up stored values.
    std::string ini() const { return project() + "/qvx_v160.ini"; }
    // Reads the stored text itself, past tPlotSettings, so that a test can check the written form,
    // such as "<Null>" or the number of decimals.
    std::string IniValue(const char* key)
    {
        std::string v;
        win::profileValue(ini(), "Plotting", key, v);
        return v;
    }
    // A printable area of 200 by 280 mm without a printer.
    static void Page(tPlotSettings& s)
    {
        // The unit is a hundredth of a millimetre: 20000 is 200 mm.
        s.printableWidth = 20000;
        s.printableHeight = 28000;
    }

    suite_testing::TempDir dir;
};

// Scales are ratios, but rounding works on the denominator and goes up, so a drawing that fitted
// still fits. 430 becomes 500 and 12.6 becomes 15, while 500 stays. The coarse steps are wider
// apart: 1260 gives 1500 in fine steps and 2000 in coarse ones.
TEST(PlotScales, RoundScale)
{
    struct Case {
        double denominator;
        bool coarse;
        double rounded;
    };
    const Case cases[] = {
        {430, false, 500},  {0.7, false, 1},     {1260, false, 1500}, {1260, true, 2000}, {500, false, 500},
        {1, false, 1},      {12.6, false, 15},   {7600, false, 8000}, {9001, false, 10000}, {99, true, 100},
        {1001, true, 2000}, {125000, false, 125000},
    };
    for (const Case& c : cases) {
        const double s = tPlotSettings::RoundScale(1 / c.denominator, c.coarse);
        // The tolerance is relative because the denominators run from 1 to 125000 and each went
        // through two reciprocals.
        EXPECT_NEAR(1 / s, c.rounded, c.rounded * 1e-12) << c.denominator << (c.coarse ? " coarse" : " fine");
    }
}

// Lengths round down, the opposite of scales, to 1, 1.25, 2, 2.5 or 5 times a power of ten: 480
// gives 250 and 9.99 gives 5. Zero, negative and huge lengths give 1, so a caller gets a usable
// positive length.
TEST(PlotScales, NiceLength)
{
    const std::pair<double, double> cases[] = {
        {0.07, 0.05}, {3, 2.5}, {0, 1}, {-4, 1}, {1e308, 1}, {1, 1}, {1.3, 1.25}, {2.2, 2},
        {9.99, 5},    {10, 10}, {12.5, 12.5}, {12.4, 10}, {0.0031, 0.0025}, {480, 250},
    };
    for (const auto& [x, nice] : cases) EXPECT_NEAR(tPlotSettings::NiceLength(x), nice, nice * 1e-12) << x;
    // In feet: 12 ft (3.6576 m) gives 10 ft; in metres 12.5 m stays.
    EXPECT_NEAR(tPlotSettings::NiceLengthInUnits(3.6576, luInternationalFeet), 3.048, 1e-9);
    EXPECT_NEAR(tPlotSettings::NiceLengthInUnits(12.5, luMeters), 12.5, 1e-12);
}

// Coordinates are truncated towards zero, so -0.5 becomes 0 and -1.5 becomes -1. A value too large
// for the device becomes -1. The axes differ: an x out of range makes both coordinates -1, an y
// out of range leaves x as it is.
TEST(PlotScales, DevicePointLimits)
{
    CoreQuastel::tTransform identity;
    struct Case {
        double x, y;
        LONG dx, dy;
    };
    const Case cases[] = {
        {10.9, 20.9, 10, 20}, {-0.5, -1.5, 0, -1}, {-32767, 32766, -32767, 32766},
        {40000, 5, -1, -1},   {5, 40000, 5, -1},   {-40000, -40000, -1, -1},
    };
    for (const Case& c : cases) {
        // With the identity transform, the result shows the truncation and the limits alone.
        const POINT p = tPlotSettings::DevicePoint(t2DCoord(c.x, c.y), identity);
        EXPECT_EQ(p.x, c.dx) << c.x << "," << c.y;
        EXPECT_EQ(p.y, c.dy) << c.x << "," << c.y;
    }
}

// Planform positions are millimetres from the top left, and negative ones count from the opposite
// edge. Paper coordinates are metres with y going up. On the 200 by 280 mm page, Origin=(-20,-30)
// is 180 mm across and 250 mm down, so 30 mm above the bottom edge: (0.180, 0.030).
TEST_F(PlotSettingsTest, PaperOriginAndBestFitRectangle)
{
    tPlotSettings s;
    Page(s);
    Planform("origin.frm", "[Planform]\nName=O\n[Plan Window]\nOrigin=(-20,-30)\nBest Fit=(190,-20,10,20)\n");
    ASSERT_TRUE(s.planform.Open("origin.frm"));
    const CoreQuastel::C2DCoord origin = s.PaperOrigin();
    EXPECT_NEAR(origin.x, 0.180, 1e-12);
    EXPECT_NEAR(origin.y, 0.030, 1e-12);
    // The corners are wrapped (y -20 is 260 mm down) and ordered.
    const CoreQuastel::CRectExtent b = s.BestFitRectangle();
    EXPECT_NEAR(b.x1, 0.010, 1e-12);
    EXPECT_NEAR(b.y1, 0.020, 1e-12);
    EXPECT_NEAR(b.x2, 0.190, 1e-12);
    EXPECT_NEAR(b.y2, 0.260, 1e-12);

    // Without "Origin" the origin is the best fit rectangle's first corner.
    Planform("fit.frm", "[Planform]\nName=F\n[Plan Window]\nBest Fit=(10,20,190,260)\n");
    // Opening a second planform replaces the first, so the "Origin" of origin.frm no longer
    // counts.
    ASSERT_TRUE(s.planform.Open("fit.frm"));
    // Corner y 260 is 20 mm above the bottom edge, hence 0.020: the first corner is the lower left
    // one in paper coordinates.
    EXPECT_NEAR(s.PaperOrigin().x, 0.010, 1e-12);
    EXPECT_NEAR(s.PaperOrigin().y, 0.020, 1e-12);
}

// The needed denominator is the larger of width / 0.180 and height / 0.260, rounded up by the fine
// steps. For 100 by 130 m that is 555.6 against 500, giving 600.
TEST_F(PlotSettingsTest, BestFitCentresTheDrawing)
{
    Planform("fit.frm", "[Planform]\nName=F\n[Plan Window]\nOrigin=(10,-10)\nBest Fit=(10,10,190,270)\n");
    struct Case {
        CoreQuastel::CRectExtent extent;
        double denominator;
    };
    const Case cases[] = {
        // 180 by 260 mm of paper: 900 m across needs 1:5000 (1:3461.5 for its height).
        {{1000, 2000, 1900, 2100}, 5000},
        // The narrower ratio wins: 1:555.6 across, 1:500 down; rounded up to 1:600.
        {{-50, -50, 50, 80}, 600},
        {{500000, 4000000, 500010, 4000001}, 60},
        // Corners given the other way round.
        {{1900, 2100, 1000, 2000}, 5000},
    };
    for (const Case& c : cases) {
        // New settings for each case, so that no fit can lean on the values of the one before.
        tPlotSettings s;
        Page(s);
        ASSERT_TRUE(s.planform.Open("fit.frm"));
        ASSERT_TRUE(s.BestFit(c.extent));
        EXPECT_EQ(s.rotation, 0);
        EXPECT_NEAR(1 / s.scale, c.denominator, 1e-6);
        // The centre of the drawing lands on the centre of the best fit rectangle.
        const CoreQuastel::C2DCoord centre =
            s.WorldToPaper().Apply2D((c.extent.x1 + c.extent.x2) / 2, (c.extent.y1 + c.extent.y2) / 2);
        // Across, (10 + 190) / 2 is 100 mm; down, (10 + 270) / 2 is 140 mm, which is also 140 mm
        // up on a page 280 mm high.
        EXPECT_NEAR(centre.x, 0.100, 1e-9);
        EXPECT_NEAR(centre.y, 0.140, 1e-9);
        // And the whole drawing lies inside it.
        for (double x : {c.extent.x1, c.extent.x2})
            for (double y : {c.extent.y1, c.extent.y2}) {
                // The small allowance is needed: 900 m at 1:5000 is exactly 180 mm, so those
                // corners lie on the rectangle's edge.
                const CoreQuastel::C2DCoord p = s.WorldToPaper().Apply2D(x, y);
                EXPECT_GE(p.x, 0.010 - 1e-9);
                EXPECT_LE(p.x, 0.190 + 1e-9);
                EXPECT_GE(p.y, 0.010 - 1e-9);
                EXPECT_LE(p.y, 0.270 + 1e-9);
            }
        // The sheet transform puts the planform's origin point on the world origin.
        const std::optional<CoreQuastel::tTransform> sheetToWorld = s.SheetToWorld();
        ASSERT_TRUE(sheetToWorld);
        // Sheet coordinates are millimetres with y going down, so Origin=(10,-10) is the sheet
        // point (10, 270).
        const CoreQuastel::C2DCoord w = sheetToWorld->Apply2D(10, 270);
        EXPECT_NEAR(w.x, s.originX, 1e-6);
        EXPECT_NEAR(w.y, s.originY, 1e-6);
    }
}

// A fit needs a drawing and a rectangle that both have width and height. When either lacks one,
// BestFit returns false and must leave all four values alone, since the user's earlier layout is
// still in them.
TEST_F(PlotSettingsTest, BestFitWithoutSizeKeepsTheValues)
{
    Planform("fit.frm", "[Planform]\nName=F\n[Plan Window]\nBest Fit=(10,10,190,270)\n");
    Planform("flat.frm", "[Planform]\nName=Flat\n[Plan Window]\nBest Fit=(10,10,190,10)\n");
    Planform("none.frm", "[Planform]\nName=None\n");
    struct Case {
        const char* planform;
        CoreQuastel::CRectExtent extent;
    };
    const Case cases[] = {
        {"fit.frm", {100, 100, 100, 200}},  // no width
        {"fit.frm", {100, 100, 300, 100}},  // no height
        {"fit.frm", CoreQuastel::CRectExtent(CoreQuastel::CRectExtent::Null)},
        {"flat.frm", {0, 0, 100, 100}},
        {"none.frm", {0, 0, 100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.planform);
        tPlotSettings s;
        Page(s);
        ASSERT_TRUE(s.planform.Open(c.planform));
        // Values that a fit would not produce, so that a partial overwrite shows up.
        s.rotation = 0.5;
        s.scale = 0.001;
        s.originX = 7;
        s.originY = 8;
        EXPECT_FALSE(s.BestFit(c.extent));
        EXPECT_EQ(s.rotation, 0.5);
        EXPECT_EQ(s.scale, 0.001);
        EXPECT_EQ(s.originX, 7);
        EXPECT_EQ(s.originY, 8);
    }
}

// The project file holds the scale's denominator while the settings hold the ratio: "500" loads as
// 0.002 and is saved as 500 again.
TEST_F(PlotSettingsTest, ProjectValuesRoundTrip)
{
    Planform("default.frm", "[Planform]\nName=Default\n");
    const std::string elsewhere = dir.path() + "/other.frm";
    // Written through the System folder's parent, so this is the same file as `elsewhere`.
    Planform("../other.frm", "[Planform]\nName=Other\n");
    WritePrivateProfileString("Plotting", "Planform", "default.frm", ini().c_str());
    WritePrivateProfileString("Plotting", "Scale", "500", ini().c_str());
    WritePrivateProfileString("Plotting", "Rotation", "0.25", ini().c_str());
    WritePrivateProfileString("Plotting", "OriginX", "1000.5", ini().c_str());
    WritePrivateProfileString("Plotting", "OriginY", "-2000.25", ini().c_str());

    tPlotSettings s;
    s.SetProjectFolder(project().c_str());
    ASSERT_TRUE(s.Load(true));
    // The scale comes from a division and is compared with a tolerance; the other values are exact
    // in binary and must match exactly.
    EXPECT_DOUBLE_EQ(s.scale, 0.002);
    EXPECT_EQ(s.rotation, 0.25);
    EXPECT_EQ(s.originX, 1000.5);
    EXPECT_EQ(s.originY, -2000.25);
    EXPECT_TRUE(s.IsComplete());
    EXPECT_EQ(std::string(s.planform.PlanformName().GetString()), "Default");

    ASSERT_TRUE(s.Save());
    // Compared as a number because Save writes the scale with decimals.
    EXPECT_DOUBLE_EQ(std::stod(IniValue("Scale")), 500);
    // A planform in the System folder is stored by its bare name, without the folder.
    EXPECT_EQ(IniValue("Planform"), "default.frm");
    tString mru;
    // Save also records the planform in the application's configuration, from where a project
    // without values of its own can take it.
    ASSERT_TRUE(tAppConfig::Get("General", "MRU Planform", mru));
    EXPECT_EQ(std::string(mru.GetString()), "default.frm");

    // A planform outside the system folder is stored with its full path.
    ASSERT_TRUE(s.planform.Open(elsewhere.c_str()));
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(IniValue("Planform"), elsewhere);
    // A second object, so that what it shows can only have come from the file.
    tPlotSettings again;
    again.SetProjectFolder(project().c_str());
    ASSERT_TRUE(again.Load(false));
    EXPECT_EQ(std::string(again.planform.PlanformName().GetString()), "Other");
}

// Load fails when there is no planform to fall back on. With default.frm present it succeeds, even
// if nothing names that file, and values missing from the project come back as null.
TEST_F(PlotSettingsTest, LoadWithoutValues)
{
    tPlotSettings s;
    s.SetProjectFolder(project().c_str());
    EXPECT_FALSE(s.Load(false)) << "no planform named and none found";

    Planform("default.frm", "[Planform]\nName=Default\n");
    WritePrivateProfileString("Plotting", "Scale", "0", ini().c_str());
    ASSERT_TRUE(s.Load(false));
    // Zero is not turned into a ratio, as it has no reciprocal.
    EXPECT_EQ(s.scale, 0) << "a stored 0 stays 0";
    EXPECT_EQ(s.rotation, tPlotSettings::kNull);
    EXPECT_FALSE(s.IsComplete());

    // Values that are not finite are never stored.
    s.scale = 0;
    s.rotation = 0;
    s.originX = s.originY = 1;
    EXPECT_FALSE(s.Save());
    // The reciprocal of infinity is a finite 0, so the scale itself has to be refused.
    s.scale = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(s.Save());
    s.scale = 0.001;
    s.originX = std::nan("");
    EXPECT_FALSE(s.Save());
    // The refused saves left the file as it was, with the "0" written above.
    EXPECT_EQ(IniValue("Scale"), "0");
    s.scale = tPlotSettings::kNull;
    s.originX = 1;
    EXPECT_FALSE(s.Save()) << "a null scale has no reciprocal to store";

    // A null rotation or origin is stored as null and comes back null.
    s.scale = 0.001;
    s.rotation = tPlotSettings::kNull;
    s.originY = tPlotSettings::kNull;
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(IniValue("Rotation"), "<Null>");
    EXPECT_EQ(IniValue("OriginY"), "<Null>");
    EXPECT_EQ(IniValue("Scale"), "1000.000000000000");
    // Set to zero first, so that the nulls below must have come from the file.
    s.rotation = s.originY = 0;
    ASSERT_TRUE(s.Load(false));
    EXPECT_EQ(s.rotation, tPlotSettings::kNull);
    EXPECT_EQ(s.originY, tPlotSettings::kNull);
    EXPECT_EQ(s.originX, 1);

    // A name that cannot be opened still loads, with no planform.
    WritePrivateProfileString("Plotting", "Planform", "gone.frm", ini().c_str());
    ASSERT_TRUE(s.Load(false));
    // The planform opened earlier is dropped and not kept under the new name.
    EXPECT_TRUE(s.planform.Path().IsEmpty());
}

// The constructor chooses and measures a printer by itself. Without one, the name is empty, the
// sizes are 0 and no driver is made, but the object can still be used.
TEST_F(PlotSettingsTest, PrintersAndPageMetrics)
{
    {
        tPlotSettings none;
        EXPECT_TRUE(none.printerName.IsEmpty());
        EXPECT_EQ(none.CreatePrinterDriver(), nullptr);
        EXPECT_EQ(none.printableWidth, 0);
    }
    ASSERT_TRUE(win::AddPrinter({"Office PDF", "PDF", dir.path() + "/office.pdf", "A4", 300}));
    ASSERT_TRUE(win::AddPrinter({"Plans", "PDF", dir.path() + "/plans.pdf", "A3,landscape", 150}));
    // Printer names match regardless of case, and the registered spelling is returned.
    ASSERT_TRUE(win::SetDefaultPrinter("plans"));
    EXPECT_EQ(win::DefaultPrinterName(), "Plans");
    win::PrinterInfo info;
    ASSERT_TRUE(win::GetPrinter("PLANS", info));
    EXPECT_EQ(info.name, "Plans");
    EXPECT_EQ(info.resolution, 150);
    // A backslash is not accepted in a printer name.
    EXPECT_FALSE(win::AddPrinter({"a\\b", "PDF", "", "A4", 300}));

    {
        // The default printer is measured.
        tPlotSettings s;
        EXPECT_EQ(std::string(tPlotPrinter::DeviceName().GetString()), "Plans");
        EXPECT_EQ(s.printableWidth, 42000);
        EXPECT_EQ(s.printableHeight, 29700);
        // The resolutions are the page's size in pixels, not dots per inch: 420 mm at 150 dpi is
        // 420 / 25.4 * 150 = 2480.
        EXPECT_EQ(s.horizontalResolution, 2480);
        EXPECT_EQ(s.verticalResolution, 1754);
    }
    // A printer named by the project is chosen when the application has none yet.
    tPlotPrinter::Reset();
    WritePrivateProfileString("Plotting", "Printer", "Office PDF", ini().c_str());
    tPlotSettings s;
    s.SetProjectFolder(project().c_str());
    // The constructor has already run without the project folder, so the name is emptied to make
    // SelectPrinter choose again, now from the project.
    s.printerName.Empty();
    s.SelectPrinter();
    EXPECT_EQ(std::string(s.printerName.GetString()), "Office PDF");
    EXPECT_EQ(s.printableWidth, 21000);
    // A4 at 300 dpi is as many pixels wide as A3 landscape at 150, so the printable width above is
    // what tells the two printers apart.
    EXPECT_EQ(s.horizontalResolution, 2480);
    s.printerName = "Plans";
    s.SavePrinter();
    EXPECT_EQ(IniValue("Printer"), "Plans");
    EXPECT_FALSE(s.SelectNamedPrinter("Missing"));
}

// The scale bar drawn on a recording printer of 10 pixels a millimetre.
class ScaleBarTest : public PlotSettingsTest {
protected:
    // Draws one scale bar in the given planform rectangle and returns the recorded device calls in
    // drawing order. A denominator of 0 stands for a null scale.
    std::vector<std::string> Draw(double denominator, const std::string& bar)
    {
        Planform("bar.frm", "[Planform]\nName=Bar\n[Frame]\nScale Bar=" + bar + "\n");
        tPlotSettings s;
        Page(s);
        EXPECT_TRUE(s.planform.Open("bar.frm"));
        s.scale = denominator ? 1 / denominator : tPlotSettings::kNull;
        s.rotation = 0;
        s.originX = s.originY = 0;
        gdi::DeviceInfo device;
        device.technology = DT_RASPRINTER;
        // 2000 by 2800 pixels at 254 dpi is 200 by 280 mm, the same page as Page() sets.
        device.width = 2000;
        device.height = 2800;
        device.dpiX = device.dpiY = 254;
        auto recording = std::make_unique<gdi::RecordingDriver>(device);
        // The device context takes ownership of the driver below, so this pointer is good only
        // while `dc` lives. The calls are copied into the result before that ends.
        gdi::RecordingDriver* calls = recording.get();
        CDC dc;
        EXPECT_TRUE(dc.CreateFromDriver(std::move(recording)));
        auto* driver = new tPlotCDCGraphicDriver;
        EXPECT_TRUE(driver->SetDC(dc.m_hDC, dc.m_hDC));
        // The reference pointer takes over the driver made above. It and the port are declared
        // after `dc` and are therefore released before it.
        CoreQuastel::CRefPtr<CoreQuastel::tGraphicDriver> shared(driver);
        CoreQuastel::t3DGraphicPort port(shared);
        shared->BeginDraw();
        s.SetSystemFields();
        s.DrawScaleBar(port);
        shared->EndDraw();
        return calls->Calls();
    }
    // Keeps the calls that begin with `start`, in their order, so that callers can tell texts and
    // rectangles apart by index.
    static std::vector<std::string> Matching(const std::vector<std::string>& calls, const std::string& start)
    {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.rfind(start, 0) == 0) out.push_back(c);
        return out;
    }
};

// A division is the nice length that takes at most 10 mm of paper. At 1:300, 10 mm is 3 m, rounded
// down to 2.5 m or 8.33 mm. Four of these fill 33.33 of the 40 mm, and half the rest, 3.33 mm,
// goes before the bar, which starts at 13.33 mm, or pixel 133.
TEST_F(ScaleBarTest, Divisions)
{
    struct Case {
        double denominator;
        const char* rect;
        int divisions;
        int firstLeft;  // device x of the bar's start
        int divisionPx; // device pixels of one division
        const char* total;
    };
    const Case cases[] = {
        // 1:500: 5 m divisions of 10 mm; 95 mm gives 9, starting 2.5 mm in.
        // (Device x are truncated: 52.5 mm is 524.99 pixels.)
        {500, "(50,200,145,216)", 9, 524, 100, "\"45.0m\""},
        // 1:1250: 12.5 m divisions, again 10 mm.
        {1250, "(50,200,145,216)", 9, 524, 100, "\"112"},
        // 1:300: 2.5 m is 8.33 mm; 40 mm gives 4 divisions.
        {300, "(10,-40,50,-24)", 4, 133, 83, "\"10.0m\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.denominator);
        const std::vector<std::string> calls = Draw(c.denominator, c.rect);
        const std::vector<std::string> fills = Matching(calls, "Rectangle");
        // One filled rectangle for each division. The test must stop here on a wrong count, as the
        // first two are indexed below.
        ASSERT_EQ(static_cast<int>(fills.size()), c.divisions) << ::testing::PrintToString(calls);
        std::smatch m;
        ASSERT_TRUE(std::regex_search(fills[0], m, std::regex(R"(\((-?\d+),(-?\d+),(-?\d+),(-?\d+)\))")));
        EXPECT_EQ(std::stoi(m[1]), c.firstLeft);
        // Both edges are truncated to whole pixels, so a width can be one off.
        EXPECT_NEAR(std::stoi(m[3]) - std::stoi(m[1]), c.divisionPx, 1);
        // The two rows alternate.
        std::smatch m2;
        ASSERT_TRUE(std::regex_search(fills[1], m2, std::regex(R"(\((-?\d+),(-?\d+),(-?\d+),(-?\d+)\))")));
        // The second division's top is the first one's bottom: it lies in the row below.
        EXPECT_EQ(std::stoi(m2[2]), std::stoi(m[4]));
        // The outline and the texts "0" and the total length.
        EXPECT_FALSE(Matching(calls, "Polyline").empty());
        const std::vector<std::string> texts = Matching(calls, "Text");
        // The total and the "0" come first, then the scale text and the unit name.
        ASSERT_EQ(texts.size(), 4u) << ::testing::PrintToString(texts);
        EXPECT_NE(texts[0].find(c.total), std::string::npos) << texts[0];
        EXPECT_NE(texts[1].find("\"0\""), std::string::npos) << texts[1];
    }
}

TEST_F(ScaleBarTest, NoWholeDivisionDrawsNoBar)
{
    // 1:500 needs 10 mm for one division; the rectangle is 8 mm wide.
    const std::vector<std::string> calls = Draw(500, "(50,200,58,216)");
    // With no whole division there is nothing to fill, and the outline must be left out too.
    EXPECT_TRUE(Matching(calls, "Rectangle").empty());
    EXPECT_TRUE(Matching(calls, "Polyline").empty()) << "no outline from the page edge";
    // The scale text and the unit name are still drawn.
    EXPECT_EQ(Matching(calls, "Text").size(), 2u) << ::testing::PrintToString(calls);

    // This rectangle has room for nine divisions at 1:500, so here it is the null scale alone that
    // prevents the bar.
    const std::vector<std::string> nullScale = Draw(0, "(50,200,145,216)");
    EXPECT_TRUE(Matching(nullScale, "Rectangle").empty());
    EXPECT_EQ(Matching(nullScale, "Text").size(), 2u);
}

}  // namespace plot_settings_test
