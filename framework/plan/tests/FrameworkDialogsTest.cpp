// The framework's duplicate point page, merge of duplicate points, view grid page and the file
// import and export windows, scripted headless over a project where one is needed.
#include "PlanProject.h"

#include "framework/app/CDuplicatePointOptions.h"
#include "framework/app/DesktopResources.h"
#include "framework/app/MergeDuplicatePoints.h"
#include "framework/app/tCalcPts.h"
#include "framework/app/tFFI.h"
#include "framework/app/tDesktop.h"
#include "framework/plan/tFileImport.h"
#include "framework/plan/tPlanOverlays.h"
#include "framework/plan/tPlanView.h"
#include "framework/plan/tViewOptionsDlg.h"
#include "engine/access/tSelectionSet.h"
#include "engine/points/tCoordMergeState.h"
#include "engine/schema/tTableType.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/settings/tProjCfg.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/PropertySheet.h"
#include "platform/mfc/UiResources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Reaches a control through the sheet's active page, so the id has to belong to the page showing
// at that moment. The window is cast unchecked and the control is dereferenced unchecked, so pass
// a property sheet; the point computation scripts, whose dialog has no pages, call GetDlgItem on
// the window itself.
CWnd& PageItem(CWnd& sheet, int id) { return *static_cast<CPropertySheet&>(sheet).GetActivePage()->GetDlgItem(id); }

// Runs on the current access context's connection, so a project must be open first. Some tests
// also pass an UPDATE and ignore the result.
long Insert(const std::string& sql)
{
    const ado::ConnectionPtr& c = tAccessContext::Current()->Connection();
    c->Execute(sql);
    // SQLite keeps the last row id per connection, so it has to be asked over the connection that
    // did the insert and before another insert runs there.
    ado::RecordsetPtr rs = c->Execute("SELECT last_insert_rowid()");
    return static_cast<long>(rs->GetField(0L).Value());
}

// Returns the new point's id. Names may repeat, which the merge test relies on, but the name is
// spliced into the SQL as it stands, so it must not contain a quote. The one quality number is
// used for both the horizontal and the elevation quality.
long PointWithGrid(const std::string& name, double n, double e, double z, int quality)
{
    const long point = Insert("INSERT INTO Point (Name, PointClass) VALUES ('" + name + "', 3)");
    // The coordinate row refers to the point by id, so the point has to be inserted first.
    // std::to_string writes six decimals: 5000.02 goes in as 5000.020000.
    Insert("INSERT INTO NECoordinate (PointID, Northing, Easting, Elevation, HorizontalQuality, ElevationQuality, "
           "EllipsoidHeightQuality, HorizSourceRefID, ElevationSourceRefID, EllipsoidHeightSourceRefID, "
           "[CSIB Reference], ObservationStatus, CoordinateUsage) VALUES (" +
           std::to_string(point) + ", " + std::to_string(n) + ", " + std::to_string(e) + ", " + std::to_string(z) +
           ", " + std::to_string(quality) + ", " + std::to_string(quality) + ", 4, 0, 0, 0, -1, 0, 0)");
    return point;
}

// Shared setting of the dialog tests: scripts queued on the front end act as the user inside a
// modal window, and the scripted chooser answers the file and colour dialogs. Each scope is
// declared after the object it installs, so it is destroyed before that object.
class FrameworkDialogsTest : public ::testing::Test {
protected:
    void SetUp() override { CUiResources::Reset(); }
    void TearDown() override
    {
        // The active view and the merge state outlive a single test. GoogleTest runs TearDown
        // before the fixture's members are destroyed, so the pointer to a derived fixture's view
        // is cleared while that view still exists.
        tDataView::SetActiveView(nullptr);
        tCoordMergeState::Instance().Reset();
        CUiResources::Reset();
    }
    CScriptedFrontEnd front;
    CFrontEndScope frontScope{front};
    CScriptedChooser chooser;
    CChooserScope chooserScope{chooser};
};

// The duplicate point page shows the project's choice and stores a changed one; Cancel stores
// nothing.
TEST_F(FrameworkDialogsTest, DuplicatePointPageKeepsTheProjectsChoice)
{
    PlanProject project;
    EXPECT_EQ(CDuplicatePointOptions::MergeAlways(), 1) << "merging is the default";

    // Opens the page in a fresh sheet, notes the choice it shows, clicks the requested one and
    // leaves by the given button. Returns the choice shown on opening, not the one clicked: 1 for
    // keep, 0 for merge, -1 if neither button was checked.
    auto run = [&](bool keep, int button) {
        tPropertySheet sheet("Import Options");
        CDuplicatePointOptions page(7005, 2273);
        sheet.AddPage(&page);
        int shownKeep = -1;
        // The script has to be queued before DoModal, because DoModal is what runs it and does not
        // return until the script has closed the sheet.
        front.Add([&](CWnd& s) {
            auto& merge = static_cast<CButton&>(PageItem(s, IDC_DESKTOP_DUP_MERGE));
            auto& separate = static_cast<CButton&>(PageItem(s, IDC_DESKTOP_DUP_KEEP));
            // Read before the click below, which changes the check marks.
            shownKeep = separate.GetCheck() == BST_CHECKED ? 1 : merge.GetCheck() == BST_CHECKED ? 0 : -1;
            (keep ? separate : merge).Click();
            static_cast<CPropertySheet&>(s).PressButton(button);
        });
        sheet.DoModal();
        return shownKeep;
    };
    EXPECT_EQ(run(true, PSBTN_CANCEL), 0);
    EXPECT_EQ(CDuplicatePointOptions::MergeAlways(), 1) << "cancelled";
    // Opening on merge again, after a cancelled change to keep, shows that the page too was left
    // with the old choice. This time the change is stored, so the third run opens on 1.
    EXPECT_EQ(run(true, PSBTN_OK), 0);
    // Starts at a value that is neither choice, so the 0 expected below must have come from the
    // settings.
    long stored = -1;
    ASSERT_TRUE(tProjCfg::Get("Import", "Merge Always", stored));
    EXPECT_EQ(stored, 0) << "what the record writers read";
    EXPECT_EQ(run(false, PSBTN_OK), 1) << "the page opens on the stored choice";
    EXPECT_EQ(CDuplicatePointOptions::MergeAlways(), 1);
}

// The selected points are fused into the first selected one in one undo step: one point and one
// grid row remain, a line to the absorbed point follows the survivor, the losing coordinates are
// reported, and undo brings both points back.
TEST_F(FrameworkDialogsTest, MergingSelectedPointsFusesThemInOneUndoStep)
{
    PlanProject project;
    const long a = PointWithGrid("100", 5000, 3000, 10, 2);
    // Lies 0.02 north and 0.01 east of the first point and has quality 1 against 2. The merge is
    // expected to keep the first point's id but this point's coordinate, so the lower quality
    // number counts as the better one.
    const long b = PointWithGrid("100", 5000.02, 3000.01, 10.5, 1);
    const long other = PointWithGrid("200", 5100, 3100, 12, 2);
    // Starts at the point that will be absorbed, so the merge has to redirect it to the survivor
    // and undo has to put it back.
    Insert("INSERT INTO Line (StartPointID, EndPointID) VALUES (" + std::to_string(b) + ", " + std::to_string(other) + ")");
    const std::string A = std::to_string(a), B = std::to_string(b);

    tSelectionSet one;
    one.Append(ttPoint, a);
    one.Append(ttLine, 1);
    EXPECT_EQ(CanMergeDuplicatePoints(&one), 0) << "a line does not count";
    EXPECT_EQ(MergeDuplicatePoints(&one), 0);

    tSelectionSet selection;
    selection.Append(ttPoint, a);
    selection.Append(ttPoint, b);
    selection.Append(ttPoint, a);  // a record selected twice is one point
    ASSERT_EQ(CanMergeDuplicatePoints(&selection), 1);
    // The rows above were inserted by plain SQL, which leaves no undo step. Whatever can be undone
    // later therefore comes from the merge.
    ASSERT_FALSE(project.Undo().CanUndo());
    tString report;
    EXPECT_EQ(MergeDuplicatePoints(&selection, &report), 1);

    // Sqlite answers with one line per row, columns joined by a bar. Both points were named 100,
    // so a single id here shows that one is gone and that the first selected one survived.
    EXPECT_EQ(project.Sqlite("SELECT PointID FROM Point WHERE Name = '100'"), A + "\n");
    EXPECT_EQ(project.Sqlite("SELECT COUNT(*) FROM NECoordinate WHERE PointID IN (" + A + ", " + B + ")"), "1\n");
    EXPECT_EQ(project.Sqlite("SELECT Northing, HorizontalQuality FROM NECoordinate WHERE PointID = " + A),
              "5000.02|1\n")
        << "the better coordinate wins";
    EXPECT_EQ(project.Sqlite("SELECT StartPointID FROM Line"), A + "\n");
    // Find gives -1 when the text is absent. The discarded values are those of the surviving
    // point, since its own coordinate lost on quality.
    EXPECT_NE(report.Find("Point 100: discarded grid N 5000.0000 E 3000.0000"), -1) << report.str();

    ASSERT_TRUE(project.Undo().CanUndo());
    project.Undo().Undo();
    EXPECT_EQ(project.Sqlite("SELECT PointID FROM Point WHERE Name = '100' ORDER BY PointID"), A + "\n" + B + "\n");
    EXPECT_EQ(project.Sqlite("SELECT PointID, Northing FROM NECoordinate WHERE PointID IN (" + A + ", " + B +
                             ") ORDER BY PointID"),
              A + "|5000.0\n" + B + "|5000.02\n");
    EXPECT_EQ(project.Sqlite("SELECT StartPointID FROM Line"), B + "\n");
    EXPECT_FALSE(project.Undo().CanUndo()) << "one step";
}

// Without a project nothing is merged and nothing is asked.
TEST_F(FrameworkDialogsTest, MergingWithoutAProjectDoesNothing)
{
    // Two points are selected, enough for a merge by count, so the refusal comes from there being
    // no project.
    tSelectionSet selection;
    selection.Append(ttPoint, 1);
    selection.Append(ttPoint, 2);
    EXPECT_EQ(MergeDuplicatePoints(&selection), 0);
    EXPECT_EQ(CanMergeDuplicatePoints(nullptr), 0);
}

// Adds a plan view with a grid of spacing 100, registered as the active view. The grid is declared
// before the view that points to it, so the view is destroyed first.
class GridPageTest : public FrameworkDialogsTest {
protected:
    void SetUp() override
    {
        // The base set-up resets the shared UI resources and has to be called explicitly, since
        // this override replaces it.
        FrameworkDialogsTest::SetUp();
        grid.SetSpacing(100);
        view.SetGridModel(&grid);
        // The dialogs in these tests are not handed the view, so the active view is how they find
        // the grid to edit. The base TearDown clears it again.
        tDataView::SetActiveView(&view);
    }
    tGridLineModel grid;
    tSurveyPlanView view;
    CScriptedPrompter prompter;
    CPrompterScope prompterScope{prompter};
};

TEST_F(GridPageTest, OkGivesTheEditedGridToTheView)
{
    // The second argument is the index of the page to open on, here the grid page at 1, as the
    // script checks. AddPages comes before DoModal, and it adds the grid page because the active
    // view has a grid.
    tViewOptionsDlg dlg(nullptr, 1);
    dlg.AddPages();
    ASSERT_EQ(dlg.GetPageCount(), 2);
    front.Add([&](CWnd& sheet) {
        EXPECT_EQ(static_cast<CPropertySheet&>(sheet).GetActiveIndex(), 1);
        EXPECT_EQ(static_cast<CButton&>(PageItem(sheet, IDC_DESKTOP_GRID_SHOW)).GetCheck(), BST_UNCHECKED);
        EXPECT_EQ(PageItem(sheet, IDC_DESKTOP_GRID_COLOUR_TEXT).GetWindowTextString(), "192, 192, 192");
        static_cast<CButton&>(PageItem(sheet, IDC_DESKTOP_GRID_SHOW)).Click();
        // Typing replaces the field's content: 25.5 over the 100 shown gives 25.5, not a longer
        // number.
        static_cast<CEdit&>(PageItem(sheet, IDC_DESKTOP_GRID_SPACING)).UserType("25.5");
        // The answer is queued before the click, because the click opens the colour dialog and
        // needs the answer at once.
        chooser.AnswerColour(RGB(0, 0, 0xFF));
        static_cast<CButton&>(PageItem(sheet, IDC_DESKTOP_GRID_COLOUR)).Click();
        EXPECT_EQ(PageItem(sheet, IDC_DESKTOP_GRID_COLOUR_TEXT).GetWindowTextString(), "0, 0, 255");
        EXPECT_EQ(grid.Spacing(), 100) << "nothing reaches the view before OK";
        static_cast<CPropertySheet&>(sheet).PressButton(PSBTN_OK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // Masked with ShowLines because the options are a set of flags and other bits may be on.
    EXPECT_EQ(grid.GetOptions() & tGridLineModel::ShowLines, tGridLineModel::ShowLines);
    EXPECT_EQ(grid.Spacing(), 25.5);
    EXPECT_EQ(grid.Colour(), RGB(0, 0, 0xFF));
}

TEST_F(GridPageTest, SpacingsThatAreNotDistancesAreRefused)
{
    // Zero, a negative number, a word and an empty field. Each gets a dialog of its own, so one
    // refusal cannot influence the next.
    for (const char* text : {"0", "-5", "abc", ""}) {
        tViewOptionsDlg dlg(nullptr, 1);
        dlg.AddPages();
        front.Add([&](CWnd& sheet) {
            auto& s = static_cast<CPropertySheet&>(sheet);
            static_cast<CEdit&>(PageItem(sheet, IDC_DESKTOP_GRID_SPACING)).UserType(text);
            // Queued before OK is pressed, since the refusal puts up a message that must be
            // answered before PressButton returns.
            prompter.Answer(IDOK);
            s.PressButton(PSBTN_OK);
            EXPECT_TRUE(s.GetSafeHwnd()) << text << ": refused, still open";
            // The refused OK left the sheet open, so the script has to close it by Cancel for
            // DoModal to return. That is why IDCANCEL is expected below.
            s.PressButton(PSBTN_CANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL) << text;
        EXPECT_EQ(grid.Spacing(), 100) << text;
    }
}

TEST_F(GridPageTest, AViewWithoutAGridHasNoGridPage)
{
    view.SetGridModel(nullptr);
    tViewOptionsDlg dlg;
    dlg.AddPages();
    EXPECT_EQ(dlg.GetPageCount(), 1);
}

// Reads "name" lines; "bad" fails the file. Records the options it was given.
class ListImport : public tFileImportFilter {
public:
    tString FilterName(unsigned) override { return "Name list"; }
    tString CommonDialogFileFilter(unsigned) override { return "Name lists (*.lst)|*.lst|"; }
    tSourceType GetSourceType() override { return stDCFile; }
    tString GetFileType() override { return "Name list"; }
    // Name lists stay where the user keeps them.
    void MoveCopyImportedFiles(tArrayOfStrings&, tImportReporter*) override {}
    // Returns 0 when the whole file was read, 1 when the progress asked to stop and 2 on a bad
    // line. Names read before a stop or failure are kept, and names add up over the files of a
    // run. Progress and reporter are used without a null check, so callers must pass both.
    tImportResult ImportFile(unsigned, tString& path, unsigned flags, tFileImportFilterOptions& options,
                             tFileImportProgress* progress, tImportReporter* reporter, tSelectionSet*) override
    {
        fileNumbers.push_back(options.m_nFileNumber);
        producerText.push_back(options.m_bProducerText);
        // Kept only to compare addresses, which proves that the filter got the dialog's own
        // options and not a copy. It is not dereferenced, so it may outlast the object.
        seenOptions = &options;
        seenFlags = flags;
        std::ifstream in(path.str());
        std::string line;
        for (int n = 1; std::getline(in, line); ++n) {
            if (line == "bad") {
                reporter->Error("not a name", n, 0);
                return 2;
            }
            names.push_back(line);
            if (!progress->Progress(n)) return 1;
        }
        return 0;
    }
    std::vector<int> fileNumbers;
    std::vector<int> producerText;
    const tFileImportFilterOptions* seenOptions = nullptr;
    std::vector<std::string> names;
    std::uint32_t seenFlags = 0;
};

// Writes a one-word file or, with fail set, shows its own message and answers 0, so the tests can
// tell the filter's message from anything the export window might add.
class TextExport : public tFileExportFilter {
public:
    tString FilterName(unsigned) override { return "Text"; }
    tString CommonDialogFileFilter(unsigned) override { return "Text files (*.txt)|*.txt|"; }
    int ExportFile(unsigned, tString path, tExportOptions*) override
    {
        if (fail) {
            AfxMessageBox("the disk is full", MB_OK | MB_ICONEXCLAMATION);
            return 0;
        }
        // The temporary stream is closed at the end of this statement, so the file is complete
        // when the method returns.
        std::ofstream(path.str()) << "exported\n";
        return 1;
    }
    bool fail = false;
};

TEST_F(FrameworkDialogsTest, TheImportWindowAsksForFilesAndImportsThem)
{
    suite_testing::TempDir dir;
    // Each temporary stream closes with its statement, so the three files are on disk before the
    // window runs. The third has its bad line second, after one good name.
    std::ofstream(dir.file("a.lst")) << "P1\nP2\n";
    std::ofstream(dir.file("b.lst")) << "P3\n";
    std::ofstream(dir.file("c.lst")) << "P4\nbad\n";
    CScriptedPrompter prompter;
    CPrompterScope prompterScope{prompter};

    ListImport filter;
    tFileImportDlg dlg;
    dlg.SetFilter(&filter, 0);
    dlg.m_nFlags = 7;
    // The default is 1, as the direct run further down shows, so the zeros the filter records can
    // only be the caller's setting.
    dlg.m_options.m_bProducerText = 0;
    chooser.AnswerFile({dir.file("a.lst").c_str(), dir.file("b.lst").c_str()});
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(chooser.FileChoices().size(), 1u);
    EXPECT_TRUE(chooser.FileChoices()[0].open);
    EXPECT_EQ(chooser.FileChoices()[0].filter, "Name lists (*.lst)|*.lst|");
    EXPECT_NE(chooser.FileChoices()[0].flags & OFN_ALLOWMULTISELECT, 0u);
    EXPECT_EQ(filter.names, (std::vector<std::string>{"P1", "P2", "P3"}));
    // The filter reads the run's own options: the file's number in the run and the caller's flag.
    EXPECT_EQ(filter.fileNumbers, (std::vector<int>{1, 2}));
    EXPECT_EQ(filter.producerText, (std::vector<int>{0, 0}));
    EXPECT_EQ(filter.seenOptions, &dlg.m_options);
    EXPECT_EQ(filter.seenFlags, 7u);
    EXPECT_TRUE(prompter.Prompts().empty()) << "nothing to report";

    // A run without options of the caller hands the filter the defaults, numbered per file.
    ListImport direct;
    tFileImportProgress progress;
    tImportReporter report;
    // The files go in the other order here, yet are still numbered 1 and 2: the number is the
    // place in the run and does not belong to the file.
    EXPECT_EQ(tFileImportDlg::ProcessFiles(direct, 0, {dir.file("b.lst"), dir.file("a.lst")}, &progress, &report), 1);
    EXPECT_EQ(direct.fileNumbers, (std::vector<int>{1, 2}));
    EXPECT_EQ(direct.producerText, (std::vector<int>{1, 1}));

    // No file chosen: nothing runs.
    chooser.Cancel();
    // The same dialog and filter are used again, so the count stays at the three names of the
    // first run.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(filter.names.size(), 3u);

    // A file that fails: the report is shown and the run is not a success.
    prompter.Answer(IDOK);
    chooser.AnswerFile({dir.file("c.lst").c_str()});
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_NE(prompter.Prompts()[0].text.Find("not a name (line 2, column 0)"), -1) << prompter.Prompts()[0].text.str();
    EXPECT_NE(prompter.Prompts()[0].type & MB_ICONEXCLAMATION, 0u);

    // No filter, nothing to run.
    tFileImportDlg other;
    EXPECT_EQ(other.DoModal(), IDCANCEL);
}

// A filter that fetches its own files (a device's download): the import window shows no file
// dialog and imports what GetFiles names; the filter names its report.
class DownloadImport : public ListImport {
public:
    int FetchesOwnFiles() override { return 1; }
    // Notes how many entries the array held on entry, to show that it arrives empty, then appends
    // the prepared paths. Answering 0 when there are none stops the run.
    int GetFiles(unsigned, tArrayOfStrings& files) override
    {
        filesGiven = files.GetSize();
        for (const std::string& f : downloaded) files.Add(tString(f));
        return downloaded.empty() ? 0 : 1;
    }
    tImportResult ImportFile(unsigned i, tString& path, unsigned flags, tFileImportFilterOptions& options,
                             tFileImportProgress* progress, tImportReporter* reporter, tSelectionSet* set) override
    {
        // Counts the files imported over the filter's life, starting at 1. A run that stops in
        // GetFiles does not reach this, so the first file imported afterwards is still Download 1.
        reporter->InternalName("Download " + std::to_string(++runs));
        return ListImport::ImportFile(i, path, flags, options, progress, reporter, set);
    }
    std::vector<std::string> downloaded;
    // A count cannot be -1, so this value means GetFiles was not called.
    int filesGiven = -1;
    int runs = 0;
};

TEST_F(FrameworkDialogsTest, AFilterThatFetchesItsOwnFilesGetsNoFileDialog)
{
    suite_testing::TempDir dir;
    std::ofstream(dir.file("d.lst")) << "D1\n";
    CScriptedPrompter prompter;
    CPrompterScope prompterScope{prompter};
    DownloadImport filter;
    tFileImportDlg dlg;
    dlg.SetFilter(&filter, 0);
    // Nothing downloaded: the run stops before any file dialog.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(filter.filesGiven, 0);
    filter.downloaded = {dir.file("d.lst")};
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // No file answer was ever queued and no choice was recorded, so both runs passed by the
    // chooser.
    EXPECT_TRUE(chooser.FileChoices().empty());
    EXPECT_EQ(filter.names, (std::vector<std::string>{"D1"}));
    EXPECT_EQ(dlg.Reporter().InternalName(), "Download 1");
    EXPECT_EQ(tImportReporter().InternalName(), "");
    ListImport plain;
    EXPECT_EQ(plain.FetchesOwnFiles(), 0);
}

TEST_F(FrameworkDialogsTest, TheExportWindowAsksForTheFileAndReportsAFailure)
{
    suite_testing::TempDir dir;
    CScriptedPrompter prompter;
    CPrompterScope prompterScope{prompter};
    TextExport filter;
    tExportDlg dlg(&filter, 0, 1, 0, 1);
    EXPECT_EQ(dlg.m_nSelectedOnly, 1);

    chooser.AnswerFile({dir.file("out.txt").c_str()});
    EXPECT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(chooser.FileChoices().size(), 1u);
    EXPECT_FALSE(chooser.FileChoices()[0].open);
    // The filter names its extension only in its dialog filter string, so the txt expected here
    // has to agree with the *.txt there.
    EXPECT_EQ(chooser.FileChoices()[0].defaultExt, "txt");
    EXPECT_NE(chooser.FileChoices()[0].flags & OFN_OVERWRITEPROMPT, 0u);
    std::ifstream written(dir.file("out.txt"));
    std::string line;
    EXPECT_TRUE(std::getline(written, line) && line == "exported");

    chooser.Cancel();
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);

    filter.fail = true;
    prompter.Answer(IDOK);
    chooser.AnswerFile({dir.file("again.txt").c_str()});
    EXPECT_EQ(dlg.DoModal(), IDCANCEL) << "a failed export is not reported as done";
    // The filter has already told the user about the full disk. Exactly one prompt means the
    // window adds no second message.
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_NE(prompter.Prompts()[0].text.Find("the disk is full"), -1);
}

TEST(CalcPtsPolarTest, AzimuthsTurnClockwiseFromNorth)
{
    struct Case {
        double azimuth, north, east;
    };
    // From north 100, east 200 at distance 10, north grows with the cosine and east with the sine.
    // At 45 degrees both grow by 10 / sqrt(2), about 7.071; -90 must land where 270 does.
    for (const Case& k : std::vector<Case>{{0, 110, 200},
                                           {90, 100, 210},
                                           {180, 90, 200},
                                           {270, 100, 190},
                                           {45, 100 + 10 / std::sqrt(2.0), 200 + 10 / std::sqrt(2.0)},
                                           {-90, 100, 190}}) {
        double n = 0, e = 0;
        // atan(1) / 45 is pi / 180, as Polar takes radians. The results are compared with a
        // tolerance because the cosine of 90 degrees is not exactly zero in floating point.
        tCalcPts::Polar(100, 200, k.azimuth * std::atan(1.0) / 45.0, 10, n, e);
        EXPECT_NEAR(n, k.north, 1e-9) << k.azimuth;
        EXPECT_NEAR(e, k.east, 1e-9) << k.azimuth;
    }
}

// The point computation dialog computes from a project point and stores the new point in one undo
// step; unknown from points and names in use are refused and the dialog stays open.
TEST_F(FrameworkDialogsTest, PointComputationStoresANewPointAndRefusesNamesInUse)
{
    PlanProject project;
    // The point row carries the point's current coordinate, as the engine computes it.
    const long from = PointWithGrid("1", 1000, 2000, 50, 2);
    Insert("UPDATE Point SET Northing = 1000, Easting = 2000, Elevation = 50 WHERE PointID = " + std::to_string(from));
    // The desktop keeps a pointer into the project, so it is set back to null below before the
    // project is destroyed.
    tDesktop::Client(&project.Master());

    tCalcPts dlg;
    front.Add([&](CWnd& w) {
        auto type = [&](int id, const char* text) { static_cast<CEdit&>(*w.GetDlgItem(id)).UserType(text); };
        auto click = [&](int id) { static_cast<CButton&>(*w.GetDlgItem(id)).Click(); };
        type(IDC_DESKTOP_CALC_FROM, "9");
        type(IDC_DESKTOP_CALC_AZIMUTH, "90");
        type(IDC_DESKTOP_CALC_DISTANCE, "12.5");
        type(IDC_DESKTOP_CALC_NAME, "2");
        // Each click that ends in a refusal needs its answer queued first. The refused Store
        // leaves the other fields filled, so the azimuth, distance and name typed above serve the
        // next attempt.
        project.prompter.Answer(IDOK);
        click(IDC_DESKTOP_CALC_STORE);
        EXPECT_EQ(project.prompter.Prompts().back().text, "The project has no point named 9.");

        type(IDC_DESKTOP_CALC_FROM, "1");
        click(IDC_DESKTOP_CALC_COMPUTE);
        // Azimuth 90 points due east: north stays 1000 and east becomes 2000 + 12.5.
        EXPECT_EQ(w.GetDlgItem(IDC_DESKTOP_CALC_RESULT)->GetWindowTextString(), "North 1000.000  East 2012.500");
        click(IDC_DESKTOP_CALC_STORE);
        EXPECT_EQ(w.GetDlgItem(IDC_DESKTOP_CALC_NAME)->GetWindowTextString(), "") << "ready for the next point";

        type(IDC_DESKTOP_CALC_NAME, "1");
        project.prompter.Answer(IDOK);
        click(IDC_DESKTOP_CALC_STORE);
        EXPECT_EQ(project.prompter.Prompts().back().text, "The project already has a point named 1.");
        EXPECT_TRUE(w.GetSafeHwnd()) << "still open";
        click(IDCANCEL);
    });
    // Storing does not close the dialog, so it ends by Cancel even though a point was stored.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    tDesktop::Client(nullptr);

    EXPECT_EQ(project.Sqlite("SELECT Name FROM Point ORDER BY Name"), "1\n2\n");
    // A new point with one coordinate is stored compact: the coordinate is in its point row.
    EXPECT_EQ(project.Sqlite("SELECT printf('%.4f|%.4f', Northing, Easting) FROM Point WHERE Name = '2'"),
              "1000.0000|2012.5000\n");
    EXPECT_EQ(project.Sqlite("SELECT COUNT(*) FROM NECoordinate c JOIN Point p ON p.PointID = c.PointID WHERE p.Name = '1'"),
              "1\n")
        << "the refused name left the existing point alone";
    ASSERT_TRUE(project.Undo().CanUndo());
    project.Undo().Undo();
    EXPECT_EQ(project.Sqlite("SELECT Name FROM Point ORDER BY Name"), "1\n");
}

// The point computed from may be clicked in the plan: a click on a point with the from field
// focused names it there (the pointer passing over one, or a click elsewhere, does not), and the
// computation goes from it.
TEST_F(FrameworkDialogsTest, PointComputationTakesThePointClickedInThePlan)
{
    PlanProject project;
    const long from = PointWithGrid("S7", 1000, 2000, 50, 2);
    Insert("UPDATE Point SET Northing = 1000, Easting = 2000, Elevation = 50 WHERE PointID = " + std::to_string(from));
    tDesktop::Client(&project.Master());

    tCalcPts dlg;
    front.Add([&](CWnd& w) {
        // Sends the dialog a plan pick and returns its answer, non-zero when the pick was taken. A
        // point of 0 stands for a click beside any point. The request lives on the stack, which
        // works because SendMessage returns after the dialog has handled it.
        const auto pick = [&](int kind, int field, long point) {
            tFFI request(kind, field);
            request.SetPosition(1000, 2000, 50, tFFI::kPositionSet);
            if (point) request.SetPointRecord(point);
            return w.SendMessage(tDialog::DoFFIMessage(), 0, reinterpret_cast<LPARAM>(&request));
        };
        // Each of the three refused picks differs from the accepted one in a single respect: the
        // pointer merely moving, another field focused, or no point under the click.
        EXPECT_EQ(pick(tFFI::kCursor, IDC_DESKTOP_CALC_FROM, from), 0);
        EXPECT_EQ(pick(tFFI::kClick, IDC_DESKTOP_CALC_NAME, from), 0);
        EXPECT_EQ(pick(tFFI::kClick, IDC_DESKTOP_CALC_FROM, 0), 0);
        EXPECT_EQ(w.GetDlgItem(IDC_DESKTOP_CALC_FROM)->GetWindowTextString(), "");
        EXPECT_NE(pick(tFFI::kClick, IDC_DESKTOP_CALC_FROM, from), 0);
        EXPECT_EQ(w.GetDlgItem(IDC_DESKTOP_CALC_FROM)->GetWindowTextString(), "S7");
        static_cast<CEdit&>(*w.GetDlgItem(IDC_DESKTOP_CALC_AZIMUTH)).UserType("180");
        static_cast<CEdit&>(*w.GetDlgItem(IDC_DESKTOP_CALC_DISTANCE)).UserType("20");
        static_cast<CButton&>(*w.GetDlgItem(IDC_DESKTOP_CALC_COMPUTE)).Click();
        // Azimuth 180 points due south, so 20 comes off the north and the east is unchanged.
        EXPECT_EQ(w.GetDlgItem(IDC_DESKTOP_CALC_RESULT)->GetWindowTextString(), "North 980.000  East 2000.000");
        static_cast<CButton&>(*w.GetDlgItem(IDCANCEL)).Click();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    tDesktop::Client(nullptr);
}

// The project's display units, installed over an open project for one test.
struct ProjectUnits {
    // Installs its own settings object as the global one, keeps the previous pointer, and then
    // edits the object in place. The conversion library is told last, when all values are set.
    // Unit names and thousands separators are off so that the tests can compare plain numbers.
    ProjectUnits(tLengthUnits length, tAngleUnits angles)
    {
        before = tDisplaySettings::Global(&settings);
        settings.ShowUnits(0);
        settings.SeparateThousands(0);
        settings.DistanceUnits(length);
        settings.CoordinateUnits(length);
        settings.DistanceOptions().decimalPlaces = 3;
        settings.CoordinateOptions().decimalPlaces = 3;
        settings.AngleUnits(angles);
        settings.DegreesFormat(dfDMS);
        settings.GradsMilsFormat(gmfHigh);
        settings.AzimuthFormat(azfAzimuth);
        tTypeConversionLibrary::GetLibrary()->ApplyDisplaySettings();
    }
    // The global pointer leads into this object, so it must be put back before the object goes,
    // and the library must then reread the restored settings. Declared after the project, an
    // instance is undone before the project closes.
    ~ProjectUnits()
    {
        tDisplaySettings::Global(before);
        tTypeConversionLibrary::GetLibrary()->ApplyDisplaySettings();
    }
    tDisplaySettings settings;
    tDisplaySettings* before = nullptr;
};

const double kRadiansPerDegree = std::atan(1.0) / 45.0;

struct UnitCase {
    tLengthUnits length;
    tAngleUnits angles;
    const char* spacingShown;     // 100 m
    const char* spacingTyped;     // read back as spacingMetres
    double spacingMetres;
    const char* azimuthTyped;     // 90 degrees
    const char* distanceTyped;    // 12.5 m
    const char* result;           // 12.5 m east of (1000, 2000)
    const char* azimuthShown;     // 90 degrees
    const char* distanceShown;    // 12.5 m
};

// The same quantities in three unit systems: 100 m / 0.3048 = 328.084 ft, 50 ft = 15.24 m, and 90
// degrees = 100 grads = 1600 mils. A US survey foot is 1200 / 3937 m. Distances are typed with
// nine decimals because 41.010 ft would be 12.49985 m and miss the stored value. The degree sign
// is two UTF-8 bytes, and its literal ends there so that the following zeros are not read as part
// of the hex escape.
const UnitCase kUnitCases[] = {
    {luMeters, auDegrees, "100.000", "25.5", 25.5, "90", "12.5", "North 1000.000  East 2012.500",
     "90\xC2\xB0" "00'00\"", "12.500"},
    {luInternationalFeet, auGrads, "328.084", "50", 15.24, "100", "41.010498688", "North 3280.840  East 6602.690",
     "100.000", "41.010"},
    {luUSSurveyFeet, auMils, "328.083", "1200", 1200 * 1200.0 / 3937.0, "1600", "41.010416667",
     "North 3280.833  East 6602.677", "1600.000",
     "41.010"},
};

TEST_F(GridPageTest, SpacingIsShownAndTypedInTheProjectsDistanceUnits)
{
    PlanProject project;
    for (const UnitCase& k : kUnitCases) {
        SCOPED_TRACE(k.spacingShown);
        ProjectUnits units(k.length, k.angles);
        // The previous round left its typed spacing in the grid, so each round starts again from
        // 100 m.
        grid.SetSpacing(100);
        // Unchanged, the spacing keeps its value exactly.
        {
            tViewOptionsDlg dlg(nullptr, 1);
            dlg.AddPages();
            front.Add([&](CWnd& sheet) {
                EXPECT_EQ(PageItem(sheet, IDC_DESKTOP_GRID_SPACING).GetWindowTextString(), k.spacingShown);
                static_cast<CPropertySheet&>(sheet).PressButton(PSBTN_OK);
            });
            ASSERT_EQ(dlg.DoModal(), IDOK);
            // Reading the shown text back would give 328.084 x 0.3048 = 100.0000032, so the exact
            // comparison proves that an untouched field does not overwrite the spacing.
            EXPECT_EQ(grid.Spacing(), 100);
        }
        tViewOptionsDlg dlg(nullptr, 1);
        dlg.AddPages();
        front.Add([&](CWnd& sheet) {
            static_cast<CEdit&>(PageItem(sheet, IDC_DESKTOP_GRID_SPACING)).UserType(k.spacingTyped);
            static_cast<CPropertySheet&>(sheet).PressButton(PSBTN_OK);
        });
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_NEAR(grid.Spacing(), k.spacingMetres, 1e-9);
    }
    EXPECT_TRUE(prompter.Prompts().empty());
}

// Azimuth and distance are typed in the project's units; the point is stored in metres and the
// result is shown in the project's coordinate units.
TEST_F(FrameworkDialogsTest, PointComputationTakesTheProjectsUnits)
{
    PlanProject project;
    const long from = PointWithGrid("1", 1000, 2000, 50, 2);
    Insert("UPDATE Point SET Northing = 1000, Easting = 2000, Elevation = 50 WHERE PointID = " + std::to_string(from));
    tDesktop::Client(&project.Master());
    int made = 0;
    for (const UnitCase& k : kUnitCases) {
        SCOPED_TRACE(k.result);
        ProjectUnits units(k.length, k.angles);
        // Names already in use are refused, so each round stores under its own: U1, U2, U3.
        const std::string name = "U" + std::to_string(++made);
        tCalcPts dlg;
        // The members hold radians and metres whatever the project's units are. They are set
        // before the dialog opens, so the first checks in the script see them converted for
        // display.
        dlg.m_azimuth = 90 * kRadiansPerDegree;
        dlg.m_distance = 12.5;
        front.Add([&](CWnd& w) {
            auto type = [&](int id, const char* text) { static_cast<CEdit&>(*w.GetDlgItem(id)).UserType(text); };
            auto click = [&](int id) { static_cast<CButton&>(*w.GetDlgItem(id)).Click(); };
            EXPECT_EQ(w.GetDlgItem(IDC_DESKTOP_CALC_AZIMUTH)->GetWindowTextString(), k.azimuthShown);
            EXPECT_EQ(w.GetDlgItem(IDC_DESKTOP_CALC_DISTANCE)->GetWindowTextString(), k.distanceShown);
            type(IDC_DESKTOP_CALC_FROM, "1");
            type(IDC_DESKTOP_CALC_AZIMUTH, k.azimuthTyped);
            type(IDC_DESKTOP_CALC_DISTANCE, k.distanceTyped);
            type(IDC_DESKTOP_CALC_NAME, name.c_str());
            click(IDC_DESKTOP_CALC_STORE);
            EXPECT_EQ(w.GetDlgItem(IDC_DESKTOP_CALC_RESULT)->GetWindowTextString(), k.result);
            click(IDCANCEL);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        // The typed values come back in radians and metres although the dialog was closed by
        // Cancel.
        EXPECT_NEAR(dlg.m_azimuth, 90 * kRadiansPerDegree, 1e-9);
        EXPECT_NEAR(dlg.m_distance, 12.5, 1e-6);
        // The same text is expected in every round, because the row holds metres whichever units
        // were typed.
        EXPECT_EQ(project.Sqlite("SELECT printf('%.4f|%.4f', Northing, Easting) FROM Point WHERE Name = '" + name + "'"),
                  "1000.0000|2012.5000\n");
    }
    tDesktop::Client(nullptr);
    EXPECT_TRUE(project.prompter.Prompts().empty());
}

// Entries that are not values of their kind, empty ones and distances out of range are refused: the
// user is told, nothing is computed and nothing stored.
TEST_F(FrameworkDialogsTest, PointComputationRefusesEntriesThatAreNotValues)
{
    PlanProject project;
    const long from = PointWithGrid("1", 1000, 2000, 50, 2);
    Insert("UPDATE Point SET Northing = 1000, Easting = 2000, Elevation = 50 WHERE PointID = " + std::to_string(from));
    tDesktop::Client(&project.Master());
    ProjectUnits units(luInternationalFeet, auGrads);
    const struct {
        const char* azimuth;
        // Each pair has one bad entry beside a good one, so the refusal can be put down to that
        // entry. The upper limit of 32808398.950 ft is 10,000,000 m; 40000000 ft is 12,192,000 m
        // and lies beyond it.
        const char* distance;
    } refused[] = {{"abc", "10"}, {"", "10"}, {"100", "ten"}, {"100", ""}, {"100", "-5"}, {"100", "40000000"}};
    tCalcPts dlg;
    // One dialog stays open through all six refusals, so the from point and the name are typed
    // once.
    front.Add([&](CWnd& w) {
        auto type = [&](int id, const char* text) { static_cast<CEdit&>(*w.GetDlgItem(id)).UserType(text); };
        type(IDC_DESKTOP_CALC_FROM, "1");
        type(IDC_DESKTOP_CALC_NAME, "2");
        for (const auto& r : refused) {
            SCOPED_TRACE(std::string(r.azimuth) + " / " + r.distance);
            type(IDC_DESKTOP_CALC_AZIMUTH, r.azimuth);
            type(IDC_DESKTOP_CALC_DISTANCE, r.distance);
            const size_t told = project.prompter.Prompts().size();
            project.prompter.Answer(IDOK);
            static_cast<CButton&>(*w.GetDlgItem(IDC_DESKTOP_CALC_STORE)).Click();
            // Comparing with the count taken before the click shows that each refusal tells the
            // user exactly once.
            EXPECT_EQ(project.prompter.Prompts().size(), told + 1);
            EXPECT_EQ(w.GetDlgItem(IDC_DESKTOP_CALC_RESULT)->GetWindowTextString(), "");
        }
        static_cast<CButton&>(*w.GetDlgItem(IDCANCEL)).Click();
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    tDesktop::Client(nullptr);
    // The last prompt belongs to the last pair, the distance beyond the limit, and the limits are
    // quoted in the project's feet.
    EXPECT_NE(project.prompter.Prompts().back().text.Find("Enter a distance from 0.000 to 32808398.950"), -1)
        << project.prompter.Prompts().back().text.str();
    EXPECT_EQ(project.Sqlite("SELECT Name FROM Point ORDER BY Name"), "1\n");
}

} // namespace
