// The datum grid wizard's windows in the running program: a whole run from the ellipsoids to the
// residuals, the rules of the node selection and extent pages, the ellipsoid list's checks and the
// control point dialog; and the geoid grid made from a DFHBF database.
#include "gridtool/shell/DatumWizard.h"

#include "geodesy/gridfile/GridFile.h"
#include "gridtool/app/AngleText.h"
#include "gridtool/app/DrummelStrings.h"
#include "gridtool/shell/DrummelApp.h"
#include "gridtool/import/DfhbfLibrary.h"
#include "gridtool/shell/DrummelDoc.h"
#include "gridtool/shell/OutputDialogs.h"
#include "gridtool/shell/DrummelView.h"
#include "gridtool/shell/MainFrame.h"
#include "gridtool/view/Landmarks.h"
#include "gridtool/shell/ProgressWindow.h"
#include "gridtool/datumgrid/SevenParameters.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Printers.h"
#include "testing/CommandOutput.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Program {
    suite_testing::TempDir dir;
    CScriptedFrontEnd frontEnd;
    CFrontEndScope frontEndScope{frontEnd};
    CScriptedPrompter prompter;
    CPrompterScope prompterScope{prompter};
    CScriptedChooser chooser;
    CChooserScope chooserScope{chooser};
    CDrummelApp app;

    Program()
    {
        dir.write("Map", std::string("\0\0", 2));
        dir.write("Ellipse", ReadFile(std::string(SUITE_SOURCE_DIR) + "/resources/drummel/Ellipse"));
        app.SetRegistryKey("Corvane");
        app.WriteProfileString("File", "Data", (dir.path() + "/").c_str());
        app.WriteProfileString("File", "Domestic", (dir.path() + "/grids/").c_str());
        app.WriteProfileString("Map", "GridMode", "Datum");
        for (const char* e : {"Method", "Number", "Distance", "Interpolation", "Fm Ellipsoid", "To Ellipsoid"})
            app.WriteProfileString("Create", e, nullptr);
        std::filesystem::create_directories(dir.path() + "/grids");
        EXPECT_TRUE(app.InitInstance());
    }
    CDrummelView& view() { return *app.View(); }
    std::string setting(const char* section, const char* entry) { return app.GetProfileString(section, entry, "").GetString(); }
};

std::string Text(CWnd& w, int id) { return w.GetDlgItem(id)->GetWindowTextString().GetString(); }
void Type(CWnd& w, int id, const std::string& text) { w.GetDlgItem(id)->SetWindowText(text.c_str()); }
bool Enabled(CWnd& w, int id) { return w.GetDlgItem(id)->IsWindowEnabled(); }
CComboBox& Combo(CWnd& w, int id) { return *static_cast<CComboBox*>(w.GetDlgItem(id)); }

void Choose(CWnd& w, int id, const char* name)
{
    CComboBox& box = Combo(w, id);
    const int item = box.FindStringExact(-1, name);
    ASSERT_GE(item, 0) << name;
    box.UserSelect(item);
}

// Five points 1° apart around 45.5°N 7.5°E whose TO positions lie 0.36" north, 0.72" east and 1 m
// above the FROM ones.
std::string PointFile(const suite_testing::TempDir& dir)
{
    std::string text;
    const double at[5][2] = {{45.1, 7.1}, {45.1, 7.9}, {45.9, 7.1}, {45.9, 7.9}, {45.5, 7.5}};
    char line[200];
    for (int i = 0; i < 5; ++i) {
        std::snprintf(line, sizeof line, "P%d\n%.6fN, %.6fE, %.3f\n%.6fN, %.6fE, %.3f\n\n", i + 1, at[i][0], at[i][1], 400.0 + i,
                      at[i][0] + 0.0001, at[i][1] + 0.0002, 401.0 + i);
        text += line;
    }
    return dir.write("site.asc", text);
}

} // namespace

TEST(DatumWizard, WholeRunWritesTheGridsAndShowsTheResiduals)
{
    Program p;
    const std::string points = PointFile(p.dir);
    p.chooser.AnswerFile({points.c_str()});
    CDatumGridWizardPages wizard(p.view());
    wizard.model.settings.reportFileName = p.dir.file("report.asc");
    p.app.MainFrame()->runningWizard = &wizard;
    wizard.CreatePages();
    std::vector<std::string> seen;
    // Page 0: no ellipsoid chosen yet, so Next and Finish are disabled until both sides are.
    p.frontEnd.Add([&](CWnd& w) {
        seen.push_back("ellipsoids");
        auto& page = dynamic_cast<CEllipsoidPage&>(w);
        EXPECT_FALSE(Enabled(w, 202));
        Choose(w, 1203, "World Geodetic System 1984");
        EXPECT_FALSE(Enabled(w, 202));
        Choose(w, 1204, "World Geodetic System 1984");
        EXPECT_TRUE(Enabled(w, 202));
        EXPECT_FALSE(Enabled(w, 1049));
        EXPECT_EQ(Text(w, 1190), "6378137.000000");
        EXPECT_EQ(Text(w, 1193), "298.2572236");
        page.OnNext();
    });
    // Page 1: the file gives five points.
    p.frontEnd.Add([&](CWnd& w) {
        seen.push_back("points");
        auto& page = dynamic_cast<CControlPointPage&>(w);
        EXPECT_FALSE(Enabled(w, 202));
        page.OnFile();
        auto* list = static_cast<CListCtrl*>(w.GetDlgItem(1191));
        ASSERT_EQ(list->GetItemCount(), 5);
        EXPECT_EQ(list->GetItemText(0, 0), "P1");
        EXPECT_EQ(list->GetItemText(0, 3), "400.000");
        EXPECT_TRUE(Enabled(w, 202));
        page.OnNext();
    });
    // Page 2: the names come from the point file.
    p.frontEnd.Add([&](CWnd& w) {
        seen.push_back("files");
        EXPECT_EQ(Text(w, 1115), p.dir.path() + "/grids/sitelat.dgf");
        EXPECT_EQ(Text(w, 1151), p.dir.path() + "/grids/sitehgt.dgf");
        dynamic_cast<CWizardPage&>(w).OnNext();
    });
    // Page 3: defaults 3 and 0; a count above the points is not accepted.
    p.frontEnd.Add([&](CWnd& w) {
        seen.push_back("nodes");
        auto& page = dynamic_cast<CNodeSelectionPage&>(w);
        EXPECT_EQ(Text(w, 1181), "3");
        EXPECT_EQ(Text(w, 1180), "0");
        EXPECT_TRUE(w.IsDlgButtonChecked(1210));
        EXPECT_FALSE(Enabled(w, 1180));
        Type(w, 1181, "6");
        page.OnKillFocusCount();
        EXPECT_FALSE(Enabled(w, 202));
        EXPECT_FALSE(Enabled(w, 1049));
        Type(w, 1181, "5");
        page.OnKillFocusCount();
        EXPECT_TRUE(Enabled(w, 202));
        EXPECT_EQ(p.setting("Create", "Number"), "5");
        page.OnNext();
    });
    // Page 4: bilinear by default.
    p.frontEnd.Add([&](CWnd& w) {
        seen.push_back("interpolation");
        EXPECT_TRUE(w.IsDlgButtonChecked(1211));
        EXPECT_TRUE(Enabled(w, 1049));
        dynamic_cast<CWizardPage&>(w).OnNext();
    });
    // Page 5: the default extent of the points; Finish.
    p.frontEnd.Add([&](CWnd& w) {
        seen.push_back("extent");
        auto& page = dynamic_cast<CGridExtentPage&>(w);
        EXPECT_TRUE(Enabled(w, 1049));
        EXPECT_LE(page.values[0], 45.1);
        EXPECT_GE(page.values[1], 45.9);
        page.OnFinish();
    });
    // The residuals of the one pass: five points and three statistics. A shift of constant angles is
    // not quite a similarity transformation, so a few centimetres remain.
    p.frontEnd.Add([&](CWnd& w) {
        seen.push_back("residuals");
        auto* list = static_cast<CListCtrl*>(w.GetDlgItem(1200));
        ASSERT_EQ(list->GetItemCount(), 8);
        EXPECT_EQ(list->GetItemText(0, 0), drummel::LoadResourceText(59427).c_str());
        for (int r = 0; r < 8; ++r)
            EXPECT_LT(std::fabs(std::atof(list->GetItemText(r, 4).GetString())), 0.1) << r;
        EXPECT_EQ(Text(w, IDOK), "OK");
        // Print goes through the print dialog to the printer chosen there.
        const std::string pdf = p.dir.file("residuals.pdf");
        ASSERT_TRUE(win::AddPrinter({"Residuals printer", "PDF", pdf, "A4", 100}));
        CPrintChoice printer;
        printer.printerName = "Residuals printer";
        p.chooser.AnswerPrint(printer);
        dynamic_cast<CResidualsDialog&>(w).OnPrint();
        const std::string printed = suite_testing::CommandOutput("pdftotext -layout '" + pdf + "' - 2>&1");
        EXPECT_NE(printed.find(drummel::LoadResourceText(59427)), std::string::npos) << printed;
        dynamic_cast<CResidualsDialog&>(w).OnReport();
        dynamic_cast<CDialog&>(w).EndDialog(IDOK);
    });
    // The parameters report: the group map, then the parameter group.
    p.frontEnd.Add([&](CWnd& w) {
        seen.push_back("report");
        auto* list = static_cast<CListBox*>(w.GetDlgItem(1206));
        bool group = false;
        int widest = 0, narrowest = 1 << 30;
        CClientDC dc(list);
        for (int i = 0; i < list->GetCount(); ++i) {
            group = group || list->GetText(i) == "Parameter Group #1";
            const int width = dc.GetTextExtent(std::string(list->GetText(i).GetString())).cx;
            widest = std::max(widest, width);
            narrowest = std::min(narrowest, width);
        }
        EXPECT_TRUE(group);
        // The list scrolls sideways across its widest line.
        EXPECT_LT(narrowest, widest);
        EXPECT_EQ(list->GetHorizontalExtent(), widest);
        const std::string pdf = p.dir.file("report.pdf");
        ASSERT_TRUE(win::AddPrinter({"Report printer", "PDF", pdf, "A4", 100}));
        CPrintChoice printer;
        printer.printerName = "Report printer";
        p.chooser.AnswerPrint(printer);
        dynamic_cast<CParametersReportDialog&>(w).OnPrint();
        const std::string printed = suite_testing::CommandOutput("pdftotext -layout '" + pdf + "' - 2>&1");
        EXPECT_NE(printed.find("Parameter Group #1"), std::string::npos) << printed;
        dynamic_cast<CDialog&>(w).EndDialog(IDOK);
    });
    wizard.Run();
    wizard.DeletePages();
    p.app.MainFrame()->runningWizard = nullptr;
    EXPECT_EQ(seen, (std::vector<std::string>{"ellipsoids", "points", "files", "nodes", "interpolation", "extent", "residuals", "report"}));
    EXPECT_EQ(p.setting("Create", "Fm Ellipsoid"), "World Geodetic System 1984");
    EXPECT_EQ(p.setting("Create", "Interpolation"), "0");
    std::int16_t status = 0;
    gridfile::CGridFile lat(p.dir.path() + "/grids/sitelat.dgf", status);
    ASSERT_GE(status, 0);
    double la = 45.5, lo = 7.5, value = 0;
    ASSERT_EQ(lat.Interpolate(la, lo, value), 0);
    EXPECT_NEAR(value, 0.36, 0.01);  // seconds of arc
}

// A pass that stops (here three points on one straight line in space, which fix no parameters)
// closes its progress window and gives the main window its input back before the wizard shows
// its page again; so does a pass that ends normally before its residuals are shown.
TEST(DatumWizard, PassesCloseTheirProgressWindowHoweverTheyEnd)
{
    Program p;
    CDatumGridWizardPages wizard(p.view());
    drummel::CDatumGridWizard& m = wizard.model;
    const drummel::DatumEllipsoid grs80{"GRS 1980", 6378137.0, 0.0066943800229008};
    m.settings.from = m.settings.to = grs80;
    const double rad = drummel::kRadiansPerDegree;
    const drummel::CVector a = drummel::GeodeticToXYZ(grs80.semiMajorAxis, grs80.eccentricitySquared, 45 * rad, 7 * rad, 0);
    const drummel::CVector b = drummel::GeodeticToXYZ(grs80.semiMajorAxis, grs80.eccentricitySquared, 45.1 * rad, 7.1 * rad, 0);
    for (double t : {0.0, 1.0, 2.0}) {
        drummel::ControlPoint pt;
        pt.name = "L" + std::to_string(int(t));
        drummel::XYZToGeodetic(grs80.semiMajorAxis, grs80.eccentricitySquared, a + t * (b - a), pt.fromLat, pt.fromLon, pt.fromHeight);
        pt.toLat = pt.fromLat;
        pt.toLon = pt.fromLon;
        pt.toHeight = pt.fromHeight;
        pt.toLatKnown = pt.toLonKnown = pt.toHeightKnown = true;
        pt.toLatGiven = pt.toLonGiven = pt.toHeightGiven = true;
        m.AddPoint(&pt);
    }
    m.PrepareControlPoints();
    m.settings.latFileName = p.dir.file("lat.dgf");
    m.settings.lonFileName = p.dir.file("lon.dgf");
    m.settings.hgtFileName = p.dir.file("hgt.dgf");
    m.settings.reportFileName = p.dir.file("report.asc");
    auto progressWindows = [&] {
        int n = 0;
        for (CWnd* w : p.frontEnd.Shown())
            n += dynamic_cast<CProgressWindow*>(w) != nullptr;
        return n;
    };
    CWnd* main = AfxGetMainWnd();
    ASSERT_NE(main, nullptr);
    CDatumGridWindowsUi ui(wizard);
    EXPECT_EQ(m.ComputePass(drummel::kMsgPassThreeD, ui), drummel::kPassBack);
    EXPECT_EQ(p.prompter.Prompts().size(), 1u);
    EXPECT_EQ(progressWindows(), 0);
    EXPECT_TRUE(main->IsWindowEnabled());

    // Moved off the line, the same points solve; the residuals are shown with no progress window.
    m.points[1].fromLat += 0.05 * rad;
    m.points[1].toLat = m.points[1].fromLat;
    m.PrepareControlPoints();
    int windowsAtResiduals = -1;
    bool enabledAtResiduals = false;
    p.frontEnd.Add([&](CWnd& w) {
        windowsAtResiduals = progressWindows();
        enabledAtResiduals = main->IsWindowEnabled();
        dynamic_cast<CDialog&>(w).EndDialog(IDOK);
    });
    EXPECT_EQ(m.ComputePass(drummel::kMsgPassThreeD, ui), IDOK);
    EXPECT_EQ(p.frontEnd.Remaining(), 0);
    EXPECT_EQ(windowsAtResiduals, 0);
    EXPECT_TRUE(enabledAtResiduals);
}

TEST(DatumWizard, ExtentIntervalsSnapToNiceValues)
{
    struct Case {
        double interval, lower, upper;
        bool found;
        double expected;
    };
    const Case cases[] = {
        {2.1 / 15, 10, 12.1, true, 1 / 30.0},  // 5' does not divide 12.1°, 2' does
        {2.0 / 15, 10, 12, true, 1 / 12.0},    // 5' divides both
        {45, 0, 90, true, 30},
        {0, 10, 12, false, 0},                 // no entry for a zero interval
        {-1, 10, 12, false, -1},
    };
    for (const Case& c : cases) {
        double interval = c.interval;
        EXPECT_EQ(CGridExtentPage::SnapInterval(interval, c.lower, c.upper), c.found) << c.interval;
        EXPECT_NEAR(interval, c.expected, 1e-12) << c.interval;
    }
}

// The extent page as the user edits it: a limit the interval no longer divides gets a new nice
// interval, so does a typed interval that does not divide the extent; the page is complete only
// with valid texts and as many nodes per axis as the method needs; a field takes 20 characters.
TEST(DatumWizard, ExtentPageKeepsIntervalsThatDivideTheExtent)
{
    Program p;
    CDatumGridWizardPages wizard(p.view());
    p.app.MainFrame()->runningWizard = &wizard;
    wizard.CreatePages();
    drummel::DatumGridSettings& s = wizard.model.settings;
    s.minLat = 10, s.maxLat = 12, s.latInterval = 0.25;
    s.minLon = 5, s.maxLon = 7, s.lonInterval = 0.25;
    s.interpolationMethod = 2;  // bispline: four nodes per axis
    CGridExtentPage& page = *wizard.gridExtentPage;
    page.TakeDefaultExtent();
    auto degrees = [&](CWnd& w, int id, int form) {
        double v = NAN;
        EXPECT_TRUE(drummel::ParseAngleDegrees(Text(w, id), v, form)) << Text(w, id);
        return v;
    };
    auto leave = [&](CWnd& w, int id, const std::string& text) {
        static_cast<CEdit*>(w.GetDlgItem(id))->UserType(text.c_str());
        const int fields[6] = {1184, 1185, 1179, 1186, 1187, 1178};
        page.OnKillFocusField(static_cast<int>(std::find(fields, fields + 6, id) - fields));
    };
    p.frontEnd.Add([&](CWnd& w) {
        EXPECT_NEAR(degrees(w, 1185, drummel::kLatitudeText), 12, 1e-9);
        EXPECT_TRUE(page.IsComplete());
        // 2.1 / 0.25 is not whole: 2.1 / 15 snaps to 5', which does not divide 12.1, then to 2'.
        leave(w, 1185, "12.1");
        EXPECT_NEAR(page.values[2], 1 / 30.0, 1e-12);
        EXPECT_NEAR(degrees(w, 1179, drummel::kIntervalText), 1 / 30.0, 1e-9);
        EXPECT_NEAR(s.latInterval, 1 / 30.0, 1e-12);
        // Back to 12 the interval divides the extent and stays; a typed 0.3 does not and is replaced
        // by 2 / 15 snapped to 5'.
        leave(w, 1185, "12");
        EXPECT_NEAR(page.values[2], 1 / 30.0, 1e-12);
        leave(w, 1179, "0.3");
        EXPECT_NEAR(page.values[2], 1 / 12.0, 1e-12);
        // Bispline: three intervals are enough, two are not.
        leave(w, 1187, "5.75");
        leave(w, 1178, "0.25");
        EXPECT_NEAR(page.values[5], 0.25, 1e-12);
        EXPECT_TRUE(page.IsComplete());
        leave(w, 1187, "5.5");
        EXPECT_NEAR(page.values[5], 0.25, 1e-12);
        EXPECT_FALSE(page.IsComplete());
        leave(w, 1187, "5.75");
        // A cleared or unreadable field makes the page incomplete until its value is typed again.
        const std::string before = Text(w, 1184);
        leave(w, 1184, "");
        EXPECT_FALSE(page.IsComplete());
        leave(w, 1184, "north");
        EXPECT_FALSE(page.IsComplete());
        leave(w, 1184, before);
        EXPECT_TRUE(page.IsComplete());
        static_cast<CEdit*>(w.GetDlgItem(1186))->UserType("5.0000000000000000000001");
        EXPECT_EQ(Text(w, 1186).size(), 20u);
        page.OnCancel();
    });
    EXPECT_EQ(page.DoModal(), IDCANCEL);
    EXPECT_EQ(p.frontEnd.Remaining(), 0);
    wizard.DeletePages();
    p.app.MainFrame()->runningWizard = nullptr;
}

// Next on the output files page asks before existing grids are replaced, naming them; the answer
// holds for the computation until a name changes. No files, no question.
TEST(DatumWizard, OutputFilesNextAsksOnceForExistingGrids)
{
    Program p;
    CDatumGridWizardPages wizard(p.view());
    wizard.CreatePages();
    drummel::CDatumGridWizard& m = wizard.model;
    const std::string grids = p.dir.path() + "/grids/";
    auto next = [&] {
        p.frontEnd.Add([&](CWnd& w) { dynamic_cast<CWizardPage&>(w).OnNext(); });
        EXPECT_EQ(wizard.Page(2)->DoModal(), 202);
    };
    // The default names: the grid folder and the three suffixes; none exists yet.
    next();
    EXPECT_EQ(m.settings.latFileName, grids + "lat.dgf");
    EXPECT_EQ(m.settings.hgtFileName, grids + "hgt.dgf");
    EXPECT_TRUE(p.prompter.Prompts().empty());
    EXPECT_TRUE(m.overwriteConfirmed);

    m.overwriteConfirmed = false;
    p.dir.write("grids/lat.dgf", "x");
    p.dir.write("grids/hgt.dgf", "x");
    p.prompter.Answer(IDNO);
    next();
    EXPECT_EQ(p.prompter.LastText(), drummel::LoadResourceText(drummel::kMsgOverwrite) + "\n\n" + grids + "lat.dgf\n" + grids + "hgt.dgf");
    EXPECT_FALSE(m.overwriteConfirmed);
    p.prompter.Answer(IDYES);
    next();
    EXPECT_TRUE(m.overwriteConfirmed);
    next();
    EXPECT_EQ(p.prompter.Prompts().size(), 2u);  // answered Yes: not asked again

    // A changed name takes the answer back.
    p.frontEnd.Add([&](CWnd& w) {
        auto& page = dynamic_cast<COutputFilesPage&>(w);
        Type(w, 1117, grids + "other.dgf");
        page.OnKillFocusName(1);
        EXPECT_FALSE(m.overwriteConfirmed);
        page.OnBack();
    });
    EXPECT_EQ(wizard.Page(2)->DoModal(), 1046);
    EXPECT_EQ(m.settings.lonFileName, grids + "other.dgf");
    EXPECT_EQ(p.prompter.Prompts().size(), 2u);  // Back does not ask
}

// The control point page's buttons: a file whose third group has no TO latitude, Add cancelled
// and confirmed, Delete of the selected row, landmarks from the points, and Delete All, after
// which the same file can be read again.
TEST(DatumWizard, ControlPointPageButtons)
{
    Program p;
    ASSERT_NE(p.view().landmarks, nullptr);
    const std::string file = p.dir.write("three.asc",
                                         "A\n45.1N, 7.1E, 400\n45.1001N, 7.1002E, 401\n\n"
                                         "B\n45.9N, 7.9E, 410\n45.9001N, 7.9002E, 411\n"
                                         "C\n45.5N, 7.5E, 420\n ,7.5002E, 421\n");
    CDatumGridWizardPages wizard(p.view());
    wizard.CreatePages();
    drummel::CDatumGridWizard& m = wizard.model;
    const std::size_t marksBefore = p.view().landmarks->Count();
    p.frontEnd.Add([&](CWnd& w) {
        auto& page = dynamic_cast<CControlPointPage&>(w);
        auto* list = static_cast<CListCtrl*>(w.GetDlgItem(1191));
        EXPECT_FALSE(Enabled(w, 1065));
        p.chooser.AnswerFile({file.c_str()});
        page.OnFile();
        ASSERT_EQ(list->GetItemCount(), 3);
        EXPECT_EQ(list->GetItemText(2, 4), drummel::LoadResourceText(59429).c_str());
        EXPECT_NE(list->GetItemText(2, 5), drummel::LoadResourceText(59429).c_str());
        EXPECT_TRUE(m.points[2].Is2D());
        EXPECT_TRUE(Enabled(w, 202));
        EXPECT_FALSE(Enabled(w, 207));  // no row selected

        // Add, cancelled: nothing changes.
        p.frontEnd.Add([&](CWnd& d) { dynamic_cast<CDialog&>(d).EndDialog(IDCANCEL); });
        page.OnAdd();
        EXPECT_EQ(m.PointCount(), 3);
        EXPECT_EQ(list->GetItemCount(), 3);
        // Add with a name and FROM position and no TO height: a 2D point in a fourth row.
        p.frontEnd.Add([&](CWnd& d) {
            EXPECT_NE(dynamic_cast<CControlPointDialog*>(&d), nullptr);
            Type(d, 1168, "D");
            Type(d, 1189, "45.2N");
            Type(d, 1190, "7.2E");
            Type(d, 1022, "430");
            static_cast<CButton*>(d.GetDlgItem(1209))->Click();
            static_cast<CButton*>(d.GetDlgItem(IDOK))->Click();
        });
        page.OnAdd();
        ASSERT_EQ(m.PointCount(), 4);
        EXPECT_EQ(list->GetItemCount(), 4);
        EXPECT_EQ(list->GetItemText(3, 0), "D");
        EXPECT_EQ(list->GetItemText(3, 6), drummel::LoadResourceText(59429).c_str());
        EXPECT_TRUE(m.points[3].Is2D());
        EXPECT_FALSE(m.points[3].toHeightGiven);

        // Delete the selected second row: B goes, the rows follow the points.
        list->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
        EXPECT_TRUE(Enabled(w, 207));
        page.OnDelete();
        ASSERT_EQ(m.PointCount(), 3);
        EXPECT_EQ(list->GetItemText(1, 0), "C");
        EXPECT_EQ(m.points[1].name, "C");

        page.OnCreateLandmarks();
        EXPECT_EQ(p.view().landmarks->Count(), marksBefore + 3);

        // Delete All empties the list and forgets the file, so choosing it again reads it again.
        page.OnDeleteAll();
        EXPECT_EQ(m.PointCount(), 0);
        EXPECT_EQ(list->GetItemCount(), 0);
        EXPECT_FALSE(Enabled(w, 202));
        EXPECT_FALSE(Enabled(w, 1067));
        p.chooser.AnswerFile({file.c_str()});
        page.OnFile();
        EXPECT_EQ(list->GetItemCount(), 3);
        dynamic_cast<CDialog&>(w).EndDialog(IDCANCEL);
    });
    wizard.Page(1)->DoModal();
    EXPECT_EQ(p.frontEnd.Remaining(), 0);
    // The landmark file holds the three points added.
    drummel::CLandmarkList saved(p.dir.path());
    ASSERT_TRUE(saved.Load());
    EXPECT_EQ(saved.Count(), marksBefore + 3);
}

TEST(DatumWizard, EllipsoidChecksAndDeletion)
{
    Program p;
    CDatumGridWizardPages wizard(p.view());
    wizard.CreatePages();
    p.frontEnd.Add([&](CWnd& w) {
        auto& page = dynamic_cast<CEllipsoidPage&>(w);
        Choose(w, 1203, "Bessel 1841");
        Choose(w, 1204, "Bessel 1841");
        struct Case {
            int edit;
            const char* typed;
            bool refused;
        };
        const Case cases[] = {
            {1190, "6375999.9", true}, {1190, "6376000", false}, {1190, "6379000", false},
            {1188, "310", false},      {1188, "310.01", true},   {1188, "299.1528128", false},
        };
        for (const Case& c : cases) {
            const std::size_t before = p.prompter.Prompts().size();
            Type(w, c.edit, c.typed);
            c.edit == 1190 ? page.OnKillFocusFromAxis() : page.OnKillFocusFromFlattening();
            EXPECT_EQ(p.prompter.Prompts().size(), before + (c.refused ? 1 : 0)) << c.typed;
        }
        EXPECT_EQ(page.FromSemiMajorAxis(), 6379000);
        // The same ellipsoid on both sides: the TO side shows the FROM side's new value.
        EXPECT_EQ(Text(w, 1191), "6379000.000000");
        // Deleting the ellipsoid chosen on both sides clears both.
        p.prompter.Answer(IDYES);
        Combo(w, 1203).UserType("");
        page.OnKillFocusFromCombo();
        EXPECT_EQ(page.fromEntry, -1);
        EXPECT_EQ(page.toEntry, -1);
        EXPECT_FALSE(Enabled(w, 202));
        EXPECT_EQ(Combo(w, 1203).FindStringExact(-1, "Bessel 1841"), -1);
        // A name that differs only in case is a new ellipsoid with the chosen one's values; typed
        // again, the name finds that entry and adds none.
        Choose(w, 1203, "GRS 1980");
        const std::size_t count = page.entries.size();
        for (int round = 0; round < 2; ++round) {
            Choose(w, 1203, "GRS 1980");
            Combo(w, 1203).UserType("grs 1980");
            page.OnKillFocusFromCombo();
            EXPECT_EQ(page.entries.size(), count + 1) << round;
            EXPECT_EQ(page.FromName(), "grs 1980") << round;
            EXPECT_EQ(page.FromSemiMajorAxis(), 6378137.0) << round;
        }
        dynamic_cast<CDialog&>(w).EndDialog(IDCANCEL);
    });
    wizard.Page(0)->DoModal();
    EXPECT_EQ(ReadFile(p.dir.path() + "/Ellipse").find("Bessel 1841"), std::string::npos);
    EXPECT_NE(ReadFile(p.dir.path() + "/Ellipse").find("GRS 1980"), std::string::npos);
}

TEST(DatumWizard, EditingOneComponentKeepsTheOthersExactly)
{
    Program p;
    drummel::ControlPoint point;
    point.name = "Station 12";
    point.fromLat = 0.7941941234567891;
    point.fromLon = 0.1265363987654321;
    point.fromHeight = 412.30000001;
    point.toLat = 0.79419;
    point.toLon = 0.12653;
    point.toHeight = 410.123456789;
    point.toLatKnown = point.toLonKnown = point.toHeightKnown = true;
    const drummel::ControlPoint before = point;
    p.frontEnd.Add([&](CWnd& w) {
        auto& dlg = dynamic_cast<CControlPointDialog&>(w);
        EXPECT_EQ(w.GetWindowTextString(), drummel::LoadResourceText(59398).c_str());
        Type(w, 1023, "45.5N");
        dlg.OnKillFocusToLat();
        EXPECT_EQ(Text(w, 1023), "45°30'00.00000\"N");
        w.CheckDlgButton(1209, BST_UNCHECKED);
        dlg.OnEnableClicked();
        EXPECT_FALSE(Enabled(w, 1025));
        dlg.PressEnter();
    });
    CControlPointDialog dlg(point, 59398, &p.view());
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(dlg.changed);
    EXPECT_EQ(point.fromLat, before.fromLat);
    EXPECT_EQ(point.fromLon, before.fromLon);
    EXPECT_EQ(point.fromHeight, before.fromHeight);
    EXPECT_EQ(point.toLon, before.toLon);
    EXPECT_NEAR(point.toLat, 45.5 * drummel::kRadiansPerDegree, 1e-15);
    EXPECT_FALSE(point.toHeightKnown);
    EXPECT_TRUE(point.Is2D());
}

TEST(DfhbfImport, OpensTheChosenDatabaseAndSavesAGeoidGridFromIt)
{
    Program p;
    p.app.WriteProfileString("File", "DFHBF Location", FAKE_DFHBF);
    p.view().SetGridMode(1);
    CDrummelDoc& doc = *p.app.Document();
    // Two databases: the list is sorted, the index is the library's. The second one cannot be
    // opened: its message, and no DFHBF mode.
    auto choose = [&](const char* name) {
        p.frontEnd.Add([name](CWnd& w) {
            auto& box = Combo(w, 1216);
            box.UserSelect(box.FindStringExact(-1, name));
            dynamic_cast<CDialog&>(w).PressEnter();
        });
    };
    choose("Second");
    doc.OnImportDfhbf();
    ASSERT_EQ(p.prompter.Prompts().size(), 1u);
    EXPECT_EQ(p.prompter.Prompts()[0].text, "Error reading grid file.\n/fake/db2");
    EXPECT_FALSE(doc.dfhbfMode);
    EXPECT_EQ(doc.GridCount(), 0);
    choose("Fake height reference surface with a long name");
    doc.OnImportDfhbf();
    ASSERT_TRUE(doc.dfhbfMode);
    ASSERT_EQ(doc.GridCount(), 1);
    EXPECT_EQ(doc.Slot(0).path, "/fake/db1");
    EXPECT_EQ(doc.Slot(0).header().description, "Fake height reference surface w");
    // Save a sub grid: the description, then the details; an interval under half a second is
    // refused, then the values are taken.
    doc.subGrid.minLat = 48;
    doc.subGrid.maxLat = 50;
    doc.subGrid.minLon = 6;
    doc.subGrid.maxLon = 9;
    const std::string out = p.dir.file("dfhbf.ggf");
    p.chooser.AnswerFile({out.c_str()});
    p.frontEnd.Add([&](CWnd& w) {
        Type(w, 1002, "Fake geoid");
        dynamic_cast<CDialog&>(w).PressEnter();
    });
    p.frontEnd.Add([&](CWnd& w) {
        auto& details = dynamic_cast<CSaveDetailsDlg&>(w);
        EXPECT_EQ(Text(w, 506), "0°01'00.00000\"");  // 2° / 1' = 120 nodes
        EXPECT_FALSE(Enabled(w, 501));
        Type(w, 507, "0°00'00.4\"");
        details.PressEnter();
        EXPECT_FALSE(details.IsEnded());
        EXPECT_EQ(CWnd::GetFocus()->GetDlgCtrlID(), 507);
        Type(w, 507, "0°02'");
        Type(w, 508, "100");
        details.OnKillFocusHeight();
        EXPECT_EQ(Text(w, 508), "100.000");
        w.CheckRadioButton(514, 1214, 516);
        details.PressEnter();
        EXPECT_TRUE(details.IsEnded());
    });
    doc.OnSaveSubGrid();
    std::int16_t status = -1;
    gridfile::CGridFile grid(out, status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(grid.header().interpolationMethod, gridfile::kMethodBiquadratic);
    EXPECT_NEAR(grid.header().lonInterval, 1 / 30.0, 1e-12);
    double lat = 49, lon = 7, value = 0;
    ASSERT_EQ(grid.Interpolate(lat, lon, value), 0);
    EXPECT_NEAR(value, 100 - (40 + 49 - 7), 1e-3);  // the ellipsoid height less the height above the surface
    doc.CloseGrids();
    EXPECT_FALSE(doc.dfhbfMode);
    // The library stays loaded until the program ends.
    EXPECT_TRUE(drummel::DfhbfLibrary::Instance().Loaded());
    p.app.ExitInstance();
    EXPECT_FALSE(drummel::DfhbfLibrary::Instance().Loaded());
}
