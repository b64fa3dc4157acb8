// The level import dialog, its grid and the level run filter, headless over a project: the
// opening state, benchmarks by hand, ticks by a click and by a mask, renaming, the keys of the
// known elevation field, sizes, and OK's report and the level runs written.
#include "survey/dcimport/tests/DCWriterTestSupport.h"

#include "base/converter/Converters.h"
#include "framework/app/tReporterHTML.h"
#include "framework/plan/tFileImport.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tOSFile.h"
#include "engine/settings/tAppConfig.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/WinUser.h"
#include "survey/imports/level/tLevelFileImportDialog.h"
#include "survey/imports/level/tLevelFileImportFilter.h"
#include "survey/imports/level/tLevelFileReader.h"
#include "survey/imports/level/tLevelImportGrid.h"
#include "survey/imports/level/tLevelObsWriter.h"
#include "survey/imports/level/tLeicaLevelFileReader.h"
#include "survey/imports/tests/LevelTestSupport.h"
#include "survey/shell/tSurveySeams.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace leveldialog_test {

using G = tLevelImportGrid;
using leveltest::W;

// Two runs: B1 (known 100) to T1 to F2 over two set-ups with an intermediate sight I1, then a jump
// to C1 (no elevation) and a foresight to f2, the same point as F2 in other letter case.
std::string TwoRuns()
{
    return W("410001", "?......1") + "\n" + W("110001", "000000B1") + W("83..10", "00100000") + "\n" +
           W("110001", "000000B1") + W("32...0", "00020000") + W("331..0", "00001500") + "\n" +
           W("110001", "000000I1") + W("32...0", "00010000") + W("333..0", "00001100") + "\n" +
           W("110001", "000000T1") + W("32...0", "00020000") + W("332..0", "00000500") + "\n" +
           W("110001", "000000T1") + W("32...0", "00015000") + W("331..0", "00001200") + "\n" +
           W("110001", "000000F2") + W("32...0", "00015000") + W("332..0", "00001000") + "\n" +
           W("110001", "000000C1") + W("32...0", "00010000") + W("331..0", "00002000") + "\n" +
           W("110001", "000000f2") + W("32...0", "00010000") + W("332..0", "00001000") + "\n";
}

class LevelDialog : public dcwriter_support::WriterTest {
protected:
    // The converter component's classes, before the project's type settings are made.
    static void SetUpTestSuite() { CorvaneConverterRegisterClasses(); }
    void SetUp() override
    {
        WriterTest::SetUp();
        std::string error;
        ASSERT_NE(CUiResources::LoadLibrary("mossel/Mossel", &error), nullptr) << error;
        tReporterBase::SetReportsDirectory(reports_.path().c_str());
        tReporterBase::AddTemplateDirectory(tString((tResourceModules::Folder() + "/mossel/Reports").c_str()));
        previousFront_ = AfxSetFrontEnd(&front_);
        previousPrompter_ = AfxSetPrompter(&prompter_);
        tAppConfig::DeleteKey("Filter", "Level Run Filter");
    }
    void TearDown() override
    {
        AfxSetPrompter(previousPrompter_);
        AfxSetFrontEnd(previousFront_);
        tLevelImportSeams::Get().review = nullptr;
        tSurveySeams::Reset();
        tReporterBase::SetReportsDirectory("");
        WriterTest::TearDown();
    }
    // Reads the file into the writer.
    void Read(const std::string& content, tLevelObsWriter& writer, const char* name = "line.gsi")
    {
        tLeicaLevelFileReader reader(&set_);
        ASSERT_TRUE(reader.Read(tString(files_.write(name, content).c_str()), &reporter_, writer)) << reporter_.Text();
    }
    // Runs the dialog over the writer with the script; its modal answer.
    int Run(tLevelObsWriter& writer, std::function<void(tLevelFileImportDialog&)> script)
    {
        front_.Add([script](CWnd& w) { script(dynamic_cast<tLevelFileImportDialog&>(w)); });
        tLevelFileImportDialog dialog("line.gsi", &writer, nullptr);
        return static_cast<int>(dialog.DoModal());
    }
    static LPARAM At(G& g, ROWCOL row, ROWCOL col)
    {
        const CRect r = g.CalcRectFromRowCol(row, col);
        return MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // A click of the left button on a cell (twice on a cell that is not current: the first makes
    // it current).
    static void Click(G& g, ROWCOL row, ROWCOL col, UINT flags = 0)
    {
        g.ScrollCellInView(row, col);
        g.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | flags, At(g, row, col));
        g.SendMessage(WM_LBUTTONUP, flags, At(g, row, col));
    }
    // A click on a check box: the press makes the cell current, the release toggles it.
    static void Tick(G& g, ROWCOL row) { Click(g, row, G::kCheck); }
    static std::string V(G& g, ROWCOL row, ROWCOL col) { return g.GetValueRowCol(row, col).GetString(); }
    // Column 2 of every row: "1", "0", "-" for a continuation row, lower case when disabled.
    static std::string Ticks(G& g)
    {
        std::string s;
        for (ROWCOL r = 1; r <= g.GetRowCount(); ++r) {
            if (!g.IsLeadRow(r)) {
                s += "-";
                continue;
            }
            const bool enabled = g.LookupStyleRowCol(r, G::kCheck).GetEnabled();
            s += V(g, r, G::kCheck) == "1" ? (enabled ? "X" : "x") : (enabled ? "O" : "o");
        }
        return s;
    }
    // The elevation cells: the benchmark's "BM:<elevation>", a carried elevation, "." for none.
    static std::string Elevations(G& g)
    {
        std::string s;
        for (ROWCOL r = 1; r <= g.GetRowCount(); ++r) {
            CGXRange covered;
            const bool merged = g.GetCoveredCellsRowCol(r, G::kSeed, covered) && covered.right >= G::kElevation;
            const std::string v = merged ? V(g, r, G::kSeed) : "BM:" + V(g, r, G::kElevation);
            s += (v.empty() ? std::string(".") : v) + " ";
        }
        return s;
    }
    static std::string Text(CWnd& w, int id)
    {
        CString text;
        w.GetDlgItemText(id, text);
        return text.GetString();
    }
    static void Key(tLevelFileImportDialog& d, UINT key)
    {
        MSG msg{};
        msg.hwnd = d.GetDlgItem(tLevelFileImportDialog::kKnownElevation)->GetSafeHwnd();
        msg.message = WM_KEYDOWN;
        msg.wParam = key;
        EXPECT_TRUE(d.PreTranslateMessage(&msg));
    }

    CScriptedFrontEnd front_;
    CFrontEnd* previousFront_ = nullptr;
    CScriptedPrompter prompter_;
    CPrompter* previousPrompter_ = nullptr;
    suite_testing::TempDir reports_;
    suite_testing::TempDir files_;
    tImportReporter reporter_;
    tSelectionSet set_;
};

TEST_F(LevelDialog, OpensWithEveryBoxTickedAndTheFileElevationsCarried)
{
    tLevelObsWriter writer(&reporter_, &set_);
    Read(TwoRuns(), writer);
    EXPECT_EQ(Run(writer, [&](tLevelFileImportDialog& d) {
        G& g = d.Grid();
        ASSERT_EQ(g.GetRowCount(), 7u);
        // Rows: B1, I1, T1 (foresight), T1 (its backsight: a continuation row), F2, C1, f2.
        EXPECT_EQ(Ticks(g), "XXX-XXX");
        EXPECT_EQ(V(g, 1, G::kName), "B1");
        EXPECT_EQ(V(g, 1, G::kBS), "1.500");
        EXPECT_EQ(V(g, 2, G::kIS), "1.100");
        EXPECT_EQ(V(g, 3, G::kFS), "0.500");
        EXPECT_EQ(V(g, 4, G::kBS), "1.200");
        EXPECT_EQ(V(g, 4, G::kName), "");
        EXPECT_EQ(V(g, 1, G::kDistance), "20.000");
        EXPECT_EQ(Elevations(g), "BM:100.000 100.400 101.000 . 101.200 BM: . ");
        EXPECT_EQ(V(g, 1, G::kSeed), G::kBenchmarkPicture);
        // The run ends are the width-2 borders OK reads.
        CGXStyle style;
        g.GetStyleRowCol(5, G::kCheck, style);
        EXPECT_EQ(style.GetBorders(gxBorderBottom).width, 2);
        g.GetStyleRowCol(3, G::kCheck, style);
        EXPECT_EQ(style.GetBorders(gxBorderBottom).width, 1);
        EXPECT_TRUE(g.IsColHidden(1));
        EXPECT_EQ(V(g, 0, 2), "Point");
        EXPECT_EQ(V(g, 0, 11), "Stake-out dH");
        EXPECT_FALSE(g.GetToolTipTextRowCol(0, 4).IsEmpty());
        // The first run's benchmark is current, its elevation in the field.
        EXPECT_EQ(g.CurrentBenchmarkRow(), 1u);
        EXPECT_EQ(Text(d, tLevelFileImportDialog::kKnownElevation), "100.000");
        EXPECT_EQ(Text(d, tLevelFileImportDialog::kBenchmarkName), "B1");
        CString caption;
        d.GetWindowText(caption);
        EXPECT_NE(std::string(caption.GetString()).find("(line.gsi)"), std::string::npos);
        d.OnCancel();
    }), IDCANCEL);
}

TEST_F(LevelDialog, KnownElevationByHandEnterAndEscape)
{
    tLevelObsWriter writer(&reporter_, &set_);
    Read(TwoRuns(), writer);
    Run(writer, [&](tLevelFileImportDialog& d) {
        G& g = d.Grid();
        // The second run: its benchmark C1 has no elevation yet.
        g.SetCurrentCell(6, G::kName);
        EXPECT_EQ(g.CurrentBenchmarkRow(), 6u);
        EXPECT_EQ(Text(d, tLevelFileImportDialog::kKnownElevation), "");
        d.SetDlgItemText(tLevelFileImportDialog::kKnownElevation, "50");
        Key(d, VK_RETURN);
        EXPECT_DOUBLE_EQ(d.KnownElevation(), 50.0);
        EXPECT_TRUE(d.IsWindowVisible());
        EXPECT_EQ(Elevations(g), "BM:100.000 100.400 101.000 . 101.200 BM:50.000 51.000 ");
        EXPECT_DOUBLE_EQ(g.GetObservation(7)->elevation, 51.0);
        // Back in the first run the field shows its benchmark; Escape brings back the member,
        // the value last read from the field.
        g.SetCurrentCell(2, G::kName);
        EXPECT_EQ(Text(d, tLevelFileImportDialog::kKnownElevation), "100.000");
        Key(d, VK_ESCAPE);
        EXPECT_EQ(Text(d, tLevelFileImportDialog::kKnownElevation), "50.000");
        // Text the converter cannot read changes nothing.
        d.SetDlgItemText(tLevelFileImportDialog::kKnownElevation, "abc");
        Key(d, VK_RETURN);
        EXPECT_DOUBLE_EQ(g.GetObservation(1)->elevation, 100.0);
        d.OnCancel();
    });
}

TEST_F(LevelDialog, UntickingTheFirstBacksightMovesTheBenchmark)
{
    tLevelObsWriter writer(&reporter_, &set_);
    Read(TwoRuns(), writer);
    Run(writer, [&](tLevelFileImportDialog& d) {
        G& g = d.Grid();
        Tick(g, 1);
        // The turning point's lead row is the benchmark now, with the elevation carried to it
        // before; the intermediate box of the first set-up is disabled.
        EXPECT_EQ(Ticks(g), "OxX-XXX");
        EXPECT_EQ(Elevations(g), ". . BM:101.000 . 101.200 BM: . ");
        EXPECT_EQ(g.CurrentBenchmarkRow(), 3u);
        EXPECT_EQ(Text(d, tLevelFileImportDialog::kKnownElevation), "101.000");
        // Unticking the turning point too leaves the run without a benchmark: no elevations and
        // the panel disabled.
        Tick(g, 3);
        EXPECT_EQ(Ticks(g), "OxO-XXX");
        EXPECT_EQ(Elevations(g), ". . . . . BM: . ");
        EXPECT_EQ(g.CurrentBenchmarkRow(), 0u);
        EXPECT_FALSE(d.GetDlgItem(tLevelFileImportDialog::kKnownElevation)->IsWindowEnabled());
        EXPECT_FALSE(d.Quality().IsWindowEnabled());
        d.OnCancel();
    });
}

TEST_F(LevelDialog, HeaderClickTicksEveryRowAndNamesPropagateIgnoringCase)
{
    tLevelObsWriter writer(&reporter_, &set_);
    Read(TwoRuns(), writer);
    Run(writer, [&](tLevelFileImportDialog& d) {
        G& g = d.Grid();
        // Unticking the turning point's foresight unticks its backsight row; F2 and f2 are one
        // point.
        Tick(g, 3);
        EXPECT_EQ(g.GetObservation(4)->use, 0);
        Tick(g, 5);
        EXPECT_EQ(g.GetObservation(7)->use, 0);
        Click(g, 0, G::kCheck);
        EXPECT_TRUE(g.IsSelectedRowCol(7, G::kCheck));
        Click(g, 1, G::kCheck);
        EXPECT_EQ(Ticks(g), "OoO-OOO");
        for (ROWCOL r = 1; r <= 7; ++r) EXPECT_EQ(g.GetObservation(r)->use, 0) << r;
        Click(g, 1, G::kCheck);
        EXPECT_EQ(Ticks(g), "XXX-XXX");
        d.OnCancel();
    });
}

TEST_F(LevelDialog, RenamingATurningPointRenamesBothRows)
{
    tLevelObsWriter writer(&reporter_, &set_);
    Read(TwoRuns(), writer);
    Run(writer, [&](tLevelFileImportDialog& d) {
        G& g = d.Grid();
        g.SetCurrentCell(3, G::kName);
        ASSERT_TRUE(g.StartEditing());
        g.GetCurrentCellControl()->SetCurrentText("TP9", true);
        ASSERT_TRUE(g.TransferCurrentCell(true));
        EXPECT_EQ(g.GetObservation(3)->name.str(), "TP9");
        EXPECT_EQ(g.GetObservation(4)->name.str(), "TP9");
        // Renaming a benchmark shows the new name in the panel.
        g.SetCurrentCell(1, G::kName);
        ASSERT_TRUE(g.StartEditing());
        g.GetCurrentCellControl()->SetCurrentText("BM1", true);
        ASSERT_TRUE(g.TransferCurrentCell(true));
        EXPECT_EQ(Text(d, tLevelFileImportDialog::kBenchmarkName), "BM1");
        d.OnCancel();
    });
}

TEST_F(LevelDialog, SizesBelowTheLimitMoveNothing)
{
    tLevelObsWriter writer(&reporter_, &set_);
    Read(TwoRuns(), writer);
    Run(writer, [&](tLevelFileImportDialog& d) {
        auto rect = [&](int id) {
            CRect r;
            d.GetDlgItem(id)->GetWindowRect(&r);
            return r;
        };
        d.OnSize(0, 700, 400);
        const CRect ok = rect(IDOK), grid = rect(tLevelFileImportDialog::kGrid), group = rect(tLevelFileImportDialog::kStretch);
        d.OnSize(0, 300, 80);
        EXPECT_EQ(rect(IDOK), ok);
        d.OnSize(0, 750, 420);
        EXPECT_EQ(rect(IDOK).left, ok.left + 50);
        EXPECT_EQ(rect(tLevelFileImportDialog::kFilter).left - rect(IDOK).left, 0);
        EXPECT_EQ(rect(tLevelFileImportDialog::kGrid).Width(), grid.Width() + 50);
        EXPECT_EQ(rect(tLevelFileImportDialog::kGrid).Height(), grid.Height() + 20);
        EXPECT_EQ(rect(tLevelFileImportDialog::kStretch).Width(), group.Width() + 50);
        EXPECT_EQ(rect(tLevelFileImportDialog::kStretch).Height(), group.Height());
        d.OnCancel();
    });
}

// ---- the level run filter

struct FilterCase {
    const char* what;
    int method;
    const char* mask;
    int inclusive;
    std::string ticks;
};

TEST_F(LevelDialog, RunFilterTicksByMask)
{
    const FilterCase cases[] = {
        {"the defaults: names TP*, exclusive", -1, nullptr, -1, "XXX-XXXOoOOO"},
        {"TP# inclusive: tp7, TP1 and TP2, not TP10 or TPA", 0, "TP#", 1, "OoO-OOOXOOXX"},
        {"* inclusive", 0, "*", 1, "XXX-XXXXXXXX"},
        {"* exclusive", 0, "*", 0, "OoO-OOOOoOOO"},
        {"descriptions (none in the file)", 1, "STN*", 1, "OoO-OOOOoOOO"},
    };
    for (const FilterCase& c : cases) {
        tLevelObsWriter writer(&reporter_, &set_);
        // A third run: tp7 backsight, TPA intermediate, TP10 foresight; then TP1 backsight.
        Read(TwoRuns() + W("110001", "00000tp7") + W("331..0", "00001000") + "\n" + W("110001", "00000TPA") +
                 W("333..0", "00001000") + "\n" + W("110001", "0000TP10") + W("332..0", "00001000") + "\n" +
                 W("110001", "00000TP1") + W("331..0", "00001000") + "\n" + W("110001", "00000TP2") +
                 W("332..0", "00001000") + "\n",
             writer);
        Run(writer, [&](tLevelFileImportDialog& d) {
            front_.Add([&](CWnd& w) {
                auto& f = dynamic_cast<tLevelObsFilterDialog&>(w);
                if (c.method < 0) {
                    EXPECT_EQ(f.GetCheckedRadioButton(1006, 1069), 1006);
                    EXPECT_EQ(f.GetCheckedRadioButton(7634, 7635), 7635);
                    EXPECT_EQ(Text(f, 1077), "TP*");
                    EXPECT_EQ(Text(f, 1078), "STN*");
                    EXPECT_FALSE(f.GetDlgItem(1078)->IsWindowEnabled());
                } else {
                    f.CheckRadioButton(1006, 1069, c.method ? 1069 : 1006);
                    f.SetDlgItemText(c.method ? 1078 : 1077, c.mask);
                    f.CheckRadioButton(7634, 7635, c.inclusive ? 7634 : 7635);
                }
                f.OnOK();
            });
            d.OnFilter();
            EXPECT_EQ(Ticks(d.Grid()), c.ticks) << c.what;
            d.OnCancel();
        });
        (void)c;
    }
}

// The filter dialog's settings, in an application settings store of the test's own.
class LevelRunFilterSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
        CUiResources::LoadLibrary("mossel/Mossel");
        tAppConfig::Initialise();
        tAppConfig::DeleteKey("Filter", "Level Run Filter");
    }
    void TearDown() override
    {
        tAppConfig::DeleteKey("Filter", "Level Run Filter");
        tAppConfig::Shutdown();
    }
    static std::string Text(CWnd& w, int id)
    {
        CString text;
        w.GetDlgItemText(id, text);
        return text.GetString();
    }
    CScriptedPrompter prompter_;
    CPrompterScope prompterScope_{prompter_};
    CScriptedFrontEnd front_;
    CFrontEndScope frontScope_{front_};
};

TEST_F(LevelRunFilterSettings, WrittenOnlyOnOkAndReadBack)
{
    {
        tLevelObsFilterDialog f(nullptr);
        front_.Add([&](CWnd& w) {
            auto& d = dynamic_cast<tLevelObsFilterDialog&>(w);
            d.SetDlgItemText(1077, "*");
            d.OnCancel();
        });
        EXPECT_EQ(f.DoModal(), IDCANCEL);
        tString mask;
        EXPECT_FALSE(tAppConfig::Get(tLevelObsFilterDialog::kSection, "Name Mask", mask));
        EXPECT_EQ(f.GetMask().str(), "TP*");
    }
    {
        tLevelObsFilterDialog f(nullptr);
        front_.Add([&](CWnd& w) {
            auto& d = dynamic_cast<tLevelObsFilterDialog&>(w);
            d.CheckRadioButton(1006, 1069, 1069);
            d.OnByDescription();
            EXPECT_FALSE(d.GetDlgItem(1077)->IsWindowEnabled());
            EXPECT_TRUE(d.GetDlgItem(1078)->IsWindowEnabled());
            d.SetDlgItemText(1078, "X*");
            d.CheckRadioButton(7634, 7635, 7634);
            d.OnOK();
        });
        EXPECT_EQ(f.DoModal(), IDOK);
        EXPECT_EQ(f.GetMask().str(), "X*");
    }
    tString name, description;
    int method = -1, inclusive = -1;
    EXPECT_TRUE(tAppConfig::Get(tLevelObsFilterDialog::kSection, "Select Points Method", method));
    EXPECT_TRUE(tAppConfig::Get(tLevelObsFilterDialog::kSection, "Selection Is Inclusive", inclusive));
    EXPECT_TRUE(tAppConfig::Get(tLevelObsFilterDialog::kSection, "Name Mask", name));
    EXPECT_TRUE(tAppConfig::Get(tLevelObsFilterDialog::kSection, "Description Mask", description));
    EXPECT_EQ(method, 1);
    EXPECT_EQ(inclusive, 1);
    EXPECT_EQ(name.str(), "TP*");
    EXPECT_EQ(description.str(), "X*");
    // The next filter dialog opens as it was left.
    tLevelObsFilterDialog again(nullptr);
    front_.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tLevelObsFilterDialog&>(w);
        EXPECT_EQ(d.GetCheckedRadioButton(1006, 1069), 1069);
        EXPECT_EQ(d.GetCheckedRadioButton(7634, 7635), 7634);
        EXPECT_EQ(Text(d, 1078), "X*");
        EXPECT_FALSE(d.GetDlgItem(1077)->IsWindowEnabled());
        d.OnCancel();
    });
    again.DoModal();
}

// ---- OK: the report and the runs

TEST_F(LevelDialog, LeicaFileEndToEndWithTheDialogDriven)
{
    InstallLevelImportSeams();
    const int pointsBefore = std::stoi(Sql("SELECT count(*) FROM Point;"));
    tLevelFileImportFilter filter;
    tFileImportFilterOptions options;
    tFileImportProgress progress;
    tString path(files_.write("Job 1.gsi", TwoRuns()).c_str());
    // Cancel writes nothing.
    front_.Add([](CWnd& w) { dynamic_cast<tLevelFileImportDialog&>(w).OnCancel(); });
    EXPECT_EQ(filter.ImportFile(0, path, 0, options, &progress, &reporter_, &set_), 1);
    EXPECT_EQ(Sql("SELECT count(*) FROM [Level Run];"), "0\n");
    EXPECT_EQ(std::stoi(Sql("SELECT count(*) FROM Point;")), pointsBefore);
    EXPECT_EQ(set_.GetSize(), 0);
    // The intermediate sight unticked, the second run's benchmark given 50 m.
    front_.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tLevelFileImportDialog&>(w);
        G& g = d.Grid();
        Tick(g, 2);
        g.SetCurrentCell(6, G::kName);
        d.SetDlgItemText(tLevelFileImportDialog::kKnownElevation, "50");
        Key(d, VK_RETURN);
        d.OnOK();
    });
    ASSERT_EQ(filter.ImportFile(0, path, 0, options, &progress, &reporter_, &set_), 0) << reporter_.Text();
    // B1 to T1: 1.5 - 0.5 = 1.0 over 40 m; T1 to F2: 1.2 - 1.0 = 0.2; C1 to f2 (the point F2, names
    // ignore letter case): 2.0 - 1.0 = 1.0.
    EXPECT_EQ(Sql("SELECT f.Name, t.Name, round(r.DeltaElevation, 6), r.NumberOfTurns, round(r.Distance, 6) FROM "
                  "[Level Run] r JOIN Point f ON f.PointID = r.FromPointID JOIN Point t ON t.PointID = r.ToPointID "
                  "ORDER BY r.LevelRunID;"),
              "B1|T1|1.0|1|40.0\nT1|F2|0.2|1|30.0\nC1|F2|1.0|1|20.0\n");
    EXPECT_EQ(Sql("SELECT Name, Elevation FROM Point WHERE Elevation < 1e300 ORDER BY Name;"), "B1|100.0\nC1|50.0\n");
    // The report's grid part, read back through xmllint.
    const std::string report = LevelReportFileName(path, 0).str();
    auto xpath = [&](const std::string& p) {
        std::string out;
        if (FILE* pipe = popen(("xmllint --html --xpath '" + p + "' '" + report + "' 2>/dev/null").c_str(), "r")) {
            char buffer[512];
            while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
            pclose(pipe);
        }
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    };
    EXPECT_EQ(xpath("count(//table[@class=\"grid\"]/tr[td][not(@class)])"), "7");
    EXPECT_EQ(xpath("count(//table[@class=\"grid\"]/tr[@class=\"newrun\"])"), "1");
    EXPECT_EQ(xpath("string(//table[@class=\"grid\"]/tr[3]/td[1]/img/@src)"), "Blank.gif");
    EXPECT_EQ(xpath("string(//table[@class=\"grid\"]/tr[2]/td[7])"), "\u00a0100.000");
    EXPECT_EQ(xpath("count(//table[@class=\"runs\"]/tr[td])"), "3");
    // Filing the imported file gives the report its final name beside the file's new name; another
    // file of that name in the raw data folder makes it "Job 1 (2).gsi".
    const std::string raw = project.Folder() + "/Data Files/Corvane Files";
    std::filesystem::create_directories(raw);
    std::ofstream(raw + "/Job 1.gsi") << "another job\n";
    tString filed = path;
    filter.MoveCopyImportedFile(filed, &reporter_);
    EXPECT_FALSE(tOSFile::Exists(report.c_str()));
    EXPECT_TRUE(tOSFile::Exists(LevelReportFileName(filed, 1))) << filed.str() << reporter_.Text();
    EXPECT_EQ(tOSFile::GetFile(filed).str(), "Job 1 (2).gsi");
    EXPECT_EQ(tOSFile::GetFile(LevelReportFileName(filed, 1)).str(), "Job 1 (2)(rpt)(gsi).html");
    EXPECT_EQ(SourceFileName(LevelReportFileName(filed, 1)).str(), "Job 1 (2).gsi");
}

} // namespace leveldialog_test
