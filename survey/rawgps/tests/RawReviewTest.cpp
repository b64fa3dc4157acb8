// The raw data review: selections kept in one column, the antenna and method lists over a small
// catalogue, and the dialog over two raw data files, edited through its grid cells and closed
// with OK, after which the writer stores exactly the edits.
#include "RawGPSTestSupport.h"

#include "base/taldrun/Taldrun.h"
#include "components/ulvanta/Ulvanta.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/WinUser.h"
#include "survey/rawgps/tAntennaLists.h"
#include "survey/rawgps/tDATEditorDlg.h"
#include "survey/rawgps/tMultiColSelectionGrid.h"
#include "engine/units/tConvert.h"

#include <tuple>

namespace rawgps_review_test {

using namespace rawgps_testing;

// Packs the centre of the cell's rectangle the way a mouse message carries it, x in the low word
// and y in the high word. Edges at 100 and 180 across give x = 140. The rectangle is asked for at
// each call, so the point follows the grid's layout at that moment.
LPARAM CellPoint(CGXGridCore& grid, ROWCOL row, ROWCOL col)
{
    const CRect r = grid.CalcRectFromRowCol(row, col);
    return MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// ---- selection inside one column

struct SelectionCase {
    // Becomes the test's name through the generator at the end of the suite, so it may hold only
    // letters, digits and underscores and must be unique among the cases.
    const char* name;
    // For WM_KEYDOWN the row field carries the virtual key code and the column is unused:
    // {WM_KEYDOWN, VK_DOWN, 0, MK_SHIFT} is Shift with the down arrow.
    std::vector<std::tuple<UINT, ROWCOL, ROWCOL, UINT>> presses; // message, row, column, flags
    // Ranges are (row, column) or (top, left, bottom, right). An empty list means that no cell may
    // be selected.
    std::vector<CGXRange> expected;
};

class MultiColSelectionTest : public ::testing::TestWithParam<SelectionCase> {};

TEST_P(MultiColSelectionTest, KeepsTheSelectionInTheAnchorColumn)
{
    CScriptedFrontEnd front;
    // Declared before the two windows, so the scope is still in force when the window objects are
    // destroyed in reverse order.
    CFrontEndScope scope(front);
    CWnd parent;
    ASSERT_TRUE(parent.Create(nullptr, "parent", WS_VISIBLE, CRect(0, 0, 600, 400), nullptr, 0));
    tMultiColSelectionGrid grid;
    ASSERT_TRUE(grid.Create(WS_VISIBLE, CRect(0, 0, 500, 300), &parent, 7611));
    grid.Initialize();
    // The check below walks exactly these 10 rows and 5 columns, so its limits have to change
    // together with these counts.
    grid.SetRowCount(10);
    grid.SetColCount(5);
    for (const auto& [message, row, col, flags] : GetParam().presses) {
        // WM_KEYDOWN carries no modifier flags, so Shift has to be given as key state. It is set
        // at every step, which also releases it for a step without MK_SHIFT.
        AfxSetKeyDown(VK_SHIFT, (flags & MK_SHIFT) != 0);
        // The kinds of step carry their arguments differently. A key press sends its code with a
        // repeat count of 1. A move has the left button held, as in a drag. A release sends the
        // flags alone, since the button is already up. A left press gets MK_LBUTTON added here,
        // while the right and middle presses bring their button in the case's own flags.
        if (message == WM_KEYDOWN)
            grid.SendMessage(WM_KEYDOWN, row, 1);
        else if (message == WM_MOUSEMOVE)
            grid.SendMessage(WM_MOUSEMOVE, MK_LBUTTON | flags, CellPoint(grid, row, col));
        else if (message == WM_LBUTTONUP || message == WM_RBUTTONUP)
            grid.SendMessage(message, flags, CellPoint(grid, row, col));
        else
            grid.SendMessage(message, flags | (message == WM_LBUTTONDOWN ? MK_LBUTTON : 0), CellPoint(grid, row, col));
    }
    // The key state is set without naming a window, so it does not go away with the grid; a Shift
    // left down could reach the next case.
    AfxSetKeyDown(VK_SHIFT, false);
    // The selected cells (a range given twice selects nothing more).
    std::string selected, expected;
    // Both strings are built in the same walk, row by row, so equal selections give equal text
    // whatever order the ranges were given in, and a failure prints the cells themselves.
    // CGXRange(1, 2, 4, 2) becomes "(1,2)(2,2)(3,2)(4,2)".
    for (ROWCOL r = 1; r <= 10; ++r)
        for (ROWCOL c = 1; c <= 5; ++c) {
            const std::string cell = "(" + std::to_string(r) + "," + std::to_string(c) + ")";
            if (grid.IsSelectedRowCol(r, c)) selected += cell;
            for (const CGXRange& range : GetParam().expected)
                if (range.IsCellInRange(r, c)) {
                    expected += cell;
                    break;
                }
        }
    EXPECT_EQ(selected, expected);
    // Has to be false after every sequence, also after the one that ends with a middle button
    // press and no release.
    EXPECT_FALSE(grid.ForwardedPress());
    // The child goes first, while its parent window still exists.
    grid.DestroyWindow();
    parent.DestroyWindow();
}

constexpr UINT D = WM_LBUTTONDOWN;
constexpr UINT U = WM_LBUTTONUP;

// Each case runs on a newly made grid, so its first step is a click without modifiers that sets
// the anchor. In the drag case the mouse ends at row 5, column 4, yet rows 2 to 5 of column 2 are
// expected: the row follows the mouse, the column stays the anchor's. In the Shift arrow case two
// steps down from row 2 reach row 4, and the steps right and left between them change nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, MultiColSelectionTest,
    ::testing::Values(
        // The current cell moves to the other column, which clears the selection.
        SelectionCase{"CtrlClickInAnotherColumnSelectsNothing",
                      {{D, 2, 2, 0}, {U, 2, 2, 0}, {D, 4, 3, MK_CONTROL}, {U, 4, 3, MK_CONTROL}}, {}},
        SelectionCase{"CtrlClickInTheColumnAddsTheCell",
                      {{D, 2, 2, 0}, {U, 2, 2, 0}, {D, 5, 2, MK_CONTROL}, {U, 5, 2, MK_CONTROL}},
                      {CGXRange(2, 2), CGXRange(5, 2)}},
        SelectionCase{"ShiftClickExtendsDownTheColumn",
                      {{D, 1, 2, 0}, {U, 1, 2, 0}, {D, 4, 2, MK_SHIFT}, {U, 4, 2, MK_SHIFT}}, {CGXRange(1, 2, 4, 2)}},
        SelectionCase{"DragIntoAnotherColumnStaysInTheFirst",
                      {{D, 2, 2, 0}, {WM_MOUSEMOVE, 3, 3, 0}, {WM_MOUSEMOVE, 5, 4, 0}, {U, 5, 4, 0}},
                      {CGXRange(2, 2, 5, 2)}},
        SelectionCase{"ShiftArrowsUpAndDownExtendLeftAndRightDoNothing",
                      {{D, 2, 3, 0}, {U, 2, 3, 0}, {WM_KEYDOWN, VK_DOWN, 0, MK_SHIFT}, {WM_KEYDOWN, VK_RIGHT, 0, MK_SHIFT},
                       {WM_KEYDOWN, VK_DOWN, 0, MK_SHIFT}, {WM_KEYDOWN, VK_LEFT, 0, MK_SHIFT}},
                      {CGXRange(2, 3, 4, 3)}},
        SelectionCase{"ArrowIntoAnotherColumnClearsTheSelection",
                      {{D, 2, 3, 0}, {U, 2, 3, 0}, {D, 4, 3, MK_SHIFT}, {U, 4, 3, MK_SHIFT}, {WM_KEYDOWN, VK_RIGHT, 0, 0}},
                      {}},
        SelectionCase{"PlainClickOnTheCurrentCellKeepsTheSelection",
                      {{D, 2, 2, 0}, {U, 2, 2, 0}, {D, 4, 2, MK_CONTROL}, {U, 4, 2, MK_CONTROL}, {D, 4, 2, 0}, {U, 4, 2, 0}},
                      {CGXRange(2, 2), CGXRange(4, 2)}},
        SelectionCase{"RightButtonSelectsAsTheLeft", {{WM_RBUTTONDOWN, 3, 4, MK_RBUTTON}, {WM_RBUTTONUP, 3, 4, 0}},
                      {CGXRange(3, 4)}},
        SelectionCase{"MiddleButtonNeverSelects",
                      {{D, 2, 2, 0}, {U, 2, 2, 0}, {WM_MBUTTONDOWN, 6, 2, MK_MBUTTON}}, {CGXRange(2, 2)}}),
    [](const ::testing::TestParamInfo<SelectionCase>& info) { return std::string(info.param.name); });

// ---- antenna and method lists

const char* const kCatalogue = R"(antenna 1
    name    "Geodetic L1/L2"
    groups  Survey
    rinex   "GEOD1"
    method  0 "Mount" vertical 0.0250
    method  4 "Notch" slant 0.1000 -0.0300
    default 0
end
antenna 5
    name    "Rover pole antenna"
    groups  Survey
    method  0 "Pole tip" vertical 0.0
    default 0
end
antenna 7
    name    "Rover pole antenna"
    groups  Survey
    method  2 "Reference point" reference
    default 2
end
)";

// Loads the small catalogue and puts the project in the Survey group. The catalogue's details
// carry the expectations below: antennas 5 and 7 share a name but not their methods, only antenna
// 1 has a rinex name, and its methods are numbered 0 and 4, so that a method's position (0, 1) and
// its catalogue number (0, 4) can be told apart.
class RawReviewTest : public RawImportTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the project used in the last step here is not this
        // class's own; TearDown runs the other way round and ends with the base.
        RawImportTest::SetUp();
        // The review state and the catalogue are reached through calls that need no object of this
        // fixture, so they could carry over from one test to the next. Both are cleared on the way
        // in and on the way out.
        tRawReviewState::Reset();
        catalogue_.write("antennas.cat", kCatalogue);
        TaldrunUnloadCatalogue();
        // 0 means loaded. A fatal failure in SetUp keeps the test body from running, so the lists
        // are not judged against a catalogue that is not there.
        ASSERT_EQ(TaldrunLoadCatalogue(catalogue_.path().c_str()), 0);
        // The group decides which antenna names are listed and how methods are numbered. The RINEX
        // test replaces it before it loads the lists.
        project.Master().AntennaGroup(tString("Survey"));
    }
    void TearDown() override
    {
        TaldrunUnloadCatalogue();
        tRawReviewState::Reset();
        RawImportTest::TearDown();
    }
    suite_testing::TempDir catalogue_;
};

TEST_F(RawReviewTest, AntennaAndMethodListsOfAGroupNumberMethodsByPosition)
{
    // The result has to be kept in a variable: as a temporary it would be destroyed at the end of
    // the statement, before the second Open and the lists that follow.
    auto state = tRawReviewState::Open();
    ASSERT_TRUE(state);
    EXPECT_FALSE(tRawReviewState::Open()) << "one review at a time";
    LoadAntennaLists();
    // Two antennas of one name are both listed.
    EXPECT_EQ(AntennaChoiceList().str(), "Geodetic L1/L2\nRover pole antenna\nRover pole antenna");
    EXPECT_EQ(AntennaNumber(tString("Geodetic L1/L2")), 1);
    // An unknown antenna is answered differently in the two directions: a name gives -1, a number
    // gives a text that still shows the number.
    EXPECT_EQ(AntennaNumber(tString("Nothing")), -1);
    EXPECT_EQ(AntennaName(99).str(), "Unknown antenna 99");
    // The list begins with None, which is method -1, so the entry at place k, counted from 0, is
    // method k - 1. Notch at place 2 is method 1, although the catalogue numbers it 4.
    EXPECT_EQ(MethodChoiceList(1).str(), "None\nMount\nNotch");
    // An unknown number still offers None, while an unknown name offers an empty list.
    EXPECT_EQ(MethodChoiceList(99).str(), "None");
    EXPECT_EQ(MethodChoiceListOf(tString("Nothing")).str(), "");
    const std::vector<std::tuple<int, std::string>> names = {{-1, "None"}, {0, "Mount"}, {1, "Notch"}, {2, ""}};
    // Each pair is read both ways. Method 2 is one past Notch and has an empty name, so there is
    // nothing to look up on the way back.
    for (const auto& [method, name] : names) {
        EXPECT_EQ(MethodName(1, method).str(), name) << method;
        if (!name.empty()) EXPECT_EQ(MethodNumber(1, tString(name)), method) << name;
    }
    // A name the antenna does not have is no method, not the number after its last one.
    EXPECT_EQ(MethodNumber(1, tString("Pole tip")), -1);
    ReleaseAntennaLists();
    // The lists are empty after the release although the review itself is still open.
    EXPECT_EQ(AntennaChoiceList().str(), "");
}

TEST_F(RawReviewTest, TheRinexGroupUsesTheCataloguesMethodNumbers)
{
    project.Master().AntennaGroup(tString("RINEX"));
    auto state = tRawReviewState::Open();
    LoadAntennaLists();
    // Only antenna 1 has a rinex line, so this group lists a single entry, under that short name
    // and not the long one.
    EXPECT_EQ(AntennaChoiceList().str(), "GEOD1");
    EXPECT_EQ(MethodName(1, 4).str(), "Notch");
    // Position 1, which was Notch in the Survey group, names nothing here: this group goes by the
    // catalogue's 0 and 4.
    EXPECT_EQ(MethodName(1, 1).str(), "");
    EXPECT_EQ(MethodNumber(1, tString("Notch")), 4);
    EXPECT_EQ(MethodNumber(1, tString("Pole tip")), -1);
}

// ---- the dialog over two files

class RawReviewDialogTest : public RawReviewTest {
protected:
    // Two files: A.DAT with two occupations, B.DAT with one.
    void Prepare(tDATFileImportFilter& filter, int expected)
    {
        // P10 and P2 become rows 1 and 2 of the grid and Q1 of the second file row 3. The tests
        // address the rows by these numbers.
        const std::string a = Dat("A.DAT", std::string(kReference) + Station("P10") + Epochs(4) + kEndObs + Station("P2") + Epochs(4) + kEndObs);
        const std::string b = Dat("B.DAT", std::string(kReference) + Station("Q1") + Epochs(4) + kEndObs);
        // Kept in the fixture because the import after the review needs the same paths again.
        paths = {a, b};
        tImportReporter reporter;
        // Qualified because the two-argument Prepare of this class hides the base's.
        EXPECT_EQ(RawImportTest::Prepare(filter, paths, reporter), expected) << reporter.Text();
        // Many expectations sit inside the scripted step. A step left over means that the dialog
        // did not open and none of them ran, which would otherwise go unnoticed.
        EXPECT_EQ(front.Remaining(), 0) << "the review dialog was shown";
    }
    // Types the text into the cell through its control and leaves the cell.
    static bool Type(tMyGrid& g, ROWCOL row, ROWCOL col, const char* text)
    {
        // Goes the way a user does: makes the cell current, opens its control, puts in the text
        // and commits it. False therefore means either that the cell could not be entered or that
        // the grid refused the text.
        if (!g.SetCurrentCell(row, col) || !g.StartEditing()) return false;
        g.GetCurrentCellControl()->SetCurrentText(CString(text), true);
        return g.TransferCurrentCell(true);
    }
    static std::string Value(tMyGrid& g, ROWCOL row, ROWCOL col) { return g.GetValueRowCol(row, col).GetString(); }

    std::vector<std::string> paths;
    CScriptedFrontEnd front;
};

TEST_F(RawReviewDialogTest, ShowsEveryOccupationAndRefusesBadCells)
{
    CFrontEndScope scope(front);
    // Puts the seams back to their defaults before the review's is installed. In the other order
    // the assignment would wipe out what was installed.
    tRawGPSSeams::Get() = tRawGPSSeams();
    InstallRawReviewSeam();
    // The step runs when the dialog opens, inside Prepare further down. A failed ASSERT in it
    // returns from the step only, not from the test.
    front.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tDATEditorDlg&>(w);
        tMyGrid& g = d.Grid();
        ASSERT_EQ(g.GetRowCount(), 3u);
        // Row 0 is the header row; the occupations start at row 1.
        EXPECT_EQ(Value(g, 0, tMyGrid::kImport), "Import");
        EXPECT_EQ(Value(g, 0, tMyGrid::kSerial), "Serial number");
        EXPECT_EQ(Value(g, 1, tMyGrid::kName), "P10");
        EXPECT_EQ(Value(g, 3, tMyGrid::kFile), "B.DAT");
        // Refused: a bracket, the empty name, an apostrophe in a note, letters as a height.
        const std::vector<std::tuple<ROWCOL, const char*, unsigned>> refused = {
            {tMyGrid::kName, "P(1)", 1235}, {tMyGrid::kName, "", 1235}, {tMyGrid::kNote, "it's", 1235},
            {tMyGrid::kHeight, "abc", 61713}};
        for (const auto& [col, text, message] : refused) {
            // The expected message is string `message` with its %1 replaced by string 1477 for the
            // name column and by string 50503 for the others. It is counted before and after the
            // attempt because both bad names give the same text, so finding it once would prove
            // nothing for the second.
            const int before = prompter.Count(tString(LoadStr(message)).Replace("%1", LoadStr(col == tMyGrid::kName ? 1477 : 50503)).str());
            EXPECT_FALSE(Type(g, 2, col, text)) << text;
            EXPECT_GT(prompter.Count(tString(LoadStr(message)).Replace("%1", LoadStr(col == tMyGrid::kName ? 1477 : 50503)).str()), before) << text;
            // Gives up the refused text, so that the next attempt starts from a cell that is not
            // being edited.
            g.TransferCurrentCell(false);
        }
        // Empty text is refused for a name but is a proper value for a note.
        EXPECT_TRUE(Type(g, 2, tMyGrid::kNote, ""));
        // Sorting by station name: numeric names by number, then back.
        g.OnHeaderClicked(0, tMyGrid::kName, 0, CPoint());
        // The expected order is that of text, where P10 comes before P2; by number 10 would follow
        // 2.
        EXPECT_EQ(Value(g, 1, tMyGrid::kName) + Value(g, 2, tMyGrid::kName) + Value(g, 3, tMyGrid::kName), "P10P2Q1");
        d.OnCancel();
    });
    tDATFileImportFilter filter(0, 0);
    Prepare(filter, 0);
    // The filter's state and the dialog's result count in opposite ways: ReviewState is 1 after
    // Cancel and 0 after OK, while Review returns 0 after Cancel and 1 after OK.
    EXPECT_EQ(filter.ReviewState(), 1) << "cancelled";
}

// The file's own times in the review, once: the reader has made them GPS seconds before the
// dialog shows them, and groups that did not come through the reader are still converted.
TEST_F(RawReviewDialogTest, TheStartAndEndShowTheFilesOwnTimes)
{
    CFrontEndScope scope(front);
    tRawGPSSeams::Get() = tRawGPSSeams();
    InstallRawReviewSeam();
    // 1316 weeks of 604800 seconds and six days of 86400 give 796435200 seconds. The file below is
    // written with the same week and second.
    const double start = 1316 * 604800.0 + 518400.0;  // 2005-04-02 00:00:00 GPS time
    const std::string file = Dat("W.DAT", std::string(kReference) + Station("W1") + Epochs(4) + kEndObs, "", ", start=(1316, 518400.0)");
    const std::string expected = tConvert::GPSTime(tGPSTime(start)).str();
    // The search from position 0 is a test for the beginning: the text has to open with the week
    // number, so an empty text cannot stand in for the expected one.
    ASSERT_EQ(expected.rfind("1316", 0), 0u) << expected;
    std::string shown;
    front.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tDATEditorDlg&>(w);
        shown = Value(d.Grid(), 1, tMyGrid::kStart);
        d.OnCancel();
    });
    tDATFileImportFilter filter(0, 0);
    paths = {file};
    tImportReporter reporter;
    RawImportTest::Prepare(filter, paths, reporter);
    EXPECT_EQ(shown, expected) << "read by the filter";

    // A group read here, its segment times still the raw data's seconds since 1970.
    Cdgroupobj raw(file.c_str());
    ASSERT_FALSE(raw.surveys.empty());
    ASSERT_FALSE(raw.surveys[0]->occupations.empty());
    // Makes sure that the second half really starts from unconverted times: read straight from the
    // file, the start is still larger by the whole offset between the two epochs.
    EXPECT_NEAR(raw.surveys[0]->occupations[0]->GetSegData()->start, start + kUlvantaGpsEpoch, 1e-3);
    // The entry holds the path, the display name and a plain pointer. The group stays the test's
    // own and has to outlive the review.
    std::vector<tGroupStruct> groups = {{tString(file), tString("W.DAT"), &raw}};
    front.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tDATEditorDlg&>(w);
        shown = Value(d.Grid(), 1, tMyGrid::kStart);
        d.OnCancel();
    });
    tDATEditorDlg dialog(nullptr, 0);
    dialog.Review(groups);
    // Both ways in have to end in the same text. Taking the offset off twice for the filter's
    // group, or not at all for this one, would move the start by years.
    EXPECT_EQ(shown, expected) << "as the raw data has it";
}

TEST_F(RawReviewDialogTest, OKAppliesExactlyTheRecordedEditsAndTheWriterStoresThem)
{
    CFrontEndScope scope(front);
    tRawGPSSeams::Get() = tRawGPSSeams();
    InstallRawReviewSeam();
    front.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tDATEditorDlg&>(w);
        tMyGrid& g = d.Grid();
        ASSERT_EQ(g.GetRowCount(), 3u);
        ASSERT_TRUE(Type(g, 1, tMyGrid::kName, "N1"));
        ASSERT_TRUE(Type(g, 2, tMyGrid::kHeight, "1.5"));
        // The cell shows what was typed in its own form, with three decimals.
        EXPECT_EQ(Value(g, 2, tMyGrid::kHeight), "1.500");
        // The serial number shows in every row of the file; only the edited row is recorded.
        ASSERT_TRUE(Type(g, 1, tMyGrid::kSerial, "SN42"));
        EXPECT_EQ(Value(g, 2, tMyGrid::kSerial), "SN42");
        EXPECT_NE(Value(g, 3, tMyGrid::kSerial), "SN42");
        // The antenna of two rows at once: their method cells empty, so OK is refused.
        g.SelectRange(CGXRange(1, tMyGrid::kAntenna, 3, tMyGrid::kAntenna));
        // The value is handed over with the cell it comes from and reaches the selected rows.
        // Methods belong to an antenna, so a new antenna empties the method cells.
        g.ApplyToSelection(CString("Geodetic L1/L2"), 1, tMyGrid::kAntenna);
        EXPECT_EQ(Value(g, 3, tMyGrid::kAntenna), "Geodetic L1/L2");
        EXPECT_EQ(Value(g, 3, tMyGrid::kMethod), "");
        // The refused OK leaves the dialog open, which is why the same step can go on to fill the
        // method cells and press OK a second time.
        d.OnOK();
        EXPECT_GT(prompter.Count(LoadStr(50504)), 0);
        g.ClearSelection();
        g.SelectRange(CGXRange(1, tMyGrid::kMethod, 3, tMyGrid::kMethod));
        g.ApplyToSelection(CString("Notch"), 1, tMyGrid::kMethod);
        d.OnOK();
    });
    tDATFileImportFilter filter(0, 0);
    Prepare(filter, 1);
    ASSERT_EQ(filter.ReviewState(), 0);
    const std::vector<tGroupStruct>& groups = *filter.Groups();
    // Borrowed pointers: the groups belong to the filter, so it has to live as long as these are
    // used.
    Cdoccobj* first = groups[0].group->surveys[0]->occupations[0].get();
    Cdoccobj* second = groups[0].group->surveys[0]->occupations[1].get();
    EXPECT_STREQ(first->GetStatInfo()->GetPointData()->name, "N1");
    EXPECT_STREQ(second->GetStatInfo()->GetPointData()->name, "P2");
    EXPECT_DOUBLE_EQ(second->GetAntInfo()->GetSetupData()->antennaHeight, 1.5);
    EXPECT_EQ(first->GetAntInfo()->GetSetupData()->antennaType, 1);
    // Notch is stored by its position in the Survey group's list, 1, and not by the catalogue's 4.
    EXPECT_EQ(first->GetAntInfo()->GetMethodData()->method, 1);
    // The serial number is kept with the survey and not with an occupation, which is why one
    // edited row showed it in both rows of A.DAT.
    EXPECT_STREQ(groups[0].group->surveys[0]->GetRXCData()->text2, "SN42");
    EXPECT_STRNE(groups[1].group->surveys[0]->GetRXCData()->text2, "SN42");

    tImportReporter reporter;
    // Only the first file is imported, so the query finds the two points of A.DAT and not Q1.
    ASSERT_EQ(Import(filter, paths[0], reporter), 0) << reporter.Text();
    // N1 still has the 1.25 of the file, since only its name, serial number, antenna and method
    // were edited. P2 has the typed 1.5.
    EXPECT_EQ(Sql("SELECT p.Name, a.[Antenna Height], a.AntennaMethodID FROM [Point Obs] o JOIN Point p ON p.PointID = o.PointID "
                  "JOIN [Antenna Setup] a ON a.AntennaSetupID = o.[AntennaSetup ID] ORDER BY p.Name;"),
              "N1|1.25|1\nP2|1.5|1\n");
}

// The grid's rules over four occupations: A.DAT's first (static), second (a segment of type 5,
// never paired), third (already in the project: locked), and B.DAT's one, an hour later.
TEST_F(RawReviewDialogTest, GridRulesForCheckBoxesRangesLockedRowsSortingAndReset)
{
    CFrontEndScope scope(front);
    const std::string a = Dat("A.DAT", std::string(kReference) + Station("P10") + Epochs(4) + kEndObs + Station("P2") + Epochs(4) +
                                           kEndObs + Station("P3") + Epochs(4) + kEndObs);
    const std::string b = Dat("B.DAT", std::string(kReference) + Station("Q1") + Epochs(4) + kEndObs, "",
                              ", start=(2300, 3600.0)");
    Cdgroupobj ga(a.c_str()), gb(b.c_str());
    ASSERT_EQ(ga.surveys[0]->occupations.size(), 3u);
    // The occupations are altered in memory before the review, because the grid is filled from
    // them: type 5 gives the name "Unpaired segment" in a read-only cell, and the stored flag
    // locks the third row.
    ga.surveys[0]->occupations[1]->GetSegData()->segmentType = 5;
    ga.surveys[0]->occupations[2]->storedFlag = true;
    std::vector<tGroupStruct> groups = {{tString(a), tString("A.DAT"), &ga}, {tString(b), tString("B.DAT"), &gb}};
    const double firstHeight = ga.surveys[0]->occupations[0]->GetAntInfo()->GetSetupData()->antennaHeight;

    front.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tDATEditorDlg&>(w);
        tMyGrid& g = d.Grid();
        // A reference to the live set, so the checks further down see the edits as they are
        // recorded and see them gone after the reset.
        const auto& edited = tRawReviewState::Current()->editedCells;
        ASSERT_EQ(g.GetRowCount(), 4u);
        EXPECT_EQ(Value(g, 2, tMyGrid::kName), "Unpaired segment");
        EXPECT_TRUE(g.IsReadOnlyRowCol(2, tMyGrid::kName));
        EXPECT_TRUE(g.IsReadOnlyRowCol(3, tMyGrid::kHeight)) << "locked";
        EXPECT_FALSE(g.IsReadOnlyRowCol(1, tMyGrid::kHeight));

        // Ticking the type-5 row names it as a roving segment, unticking back; other rows keep theirs.
        g.SelectRange(CGXRange(1, tMyGrid::kImport, 2, tMyGrid::kImport));
        // SetValueRange only puts the value into the cell. What follows from a tick is done by the
        // handler, so the value has to be set before the handler is called.
        g.SetValueRange(CGXRange(2, tMyGrid::kImport), "0");
        g.OnCheckBoxClicked(2, tMyGrid::kImport);
        EXPECT_EQ(Value(g, 2, tMyGrid::kName), "Unpaired segment");
        g.SetValueRange(CGXRange(2, tMyGrid::kImport), "1");
        g.OnCheckBoxClicked(2, tMyGrid::kImport);
        EXPECT_EQ(Value(g, 2, tMyGrid::kName), "Roving segment");
        EXPECT_EQ(Value(g, 1, tMyGrid::kName), "P10");
        EXPECT_EQ(Value(g, 1, tMyGrid::kImport), "1");
        g.ClearSelection();

        // A height over rows 1 to 4: the locked row is neither changed nor recorded.
        const std::string locked = Value(g, 3, tMyGrid::kHeight);
        // Row 1 becomes the current cell, the one the drawing check below expects without the
        // highlight colour.
        g.SetCurrentCell(1, tMyGrid::kHeight);
        g.SelectRange(CGXRange(1, tMyGrid::kHeight, 4, tMyGrid::kHeight));
        g.ApplyToSelection(CString("2.000"), 1, tMyGrid::kHeight);
        EXPECT_EQ(Value(g, 4, tMyGrid::kHeight), "2.000");
        EXPECT_EQ(Value(g, 3, tMyGrid::kHeight), locked);
        // An edit is recorded under one number, 11 times the row plus the column: 33 + kHeight for
        // the locked row 3, 44 + kHeight for row 4. No sort has been done yet, so the rows still
        // stand in their first order.
        EXPECT_EQ(edited.count(3 * 11 + tMyGrid::kHeight), 0u);
        EXPECT_EQ(edited.count(4 * 11 + tMyGrid::kHeight), 1u);
        // Selected cells other than the current one draw in the highlight colours.
        EXPECT_EQ(g.LookupStyleForDrawing(2, tMyGrid::kHeight).GetInterior(), GXSYSCOLOR(COLOR_HIGHLIGHT));
        EXPECT_NE(g.LookupStyleForDrawing(1, tMyGrid::kHeight).GetInterior(), GXSYSCOLOR(COLOR_HIGHLIGHT));
        g.ClearSelection();

        // A method over rows whose antennas differ: the row of another antenna gets its own list
        // and no method.
        g.SelectRange(CGXRange(1, tMyGrid::kAntenna, 2, tMyGrid::kAntenna));
        g.ApplyToSelection(CString("Geodetic L1/L2"), 1, tMyGrid::kAntenna);
        g.ClearSelection();
        g.SetValueRange(CGXRange(4, tMyGrid::kAntenna), "Rover pole antenna");
        // The value was written straight into the antenna cell, so the method cell of row 4 has to
        // be given its new list by this call.
        g.ResetMethodCells(4, 4, CString("Rover pole antenna"));
        g.SelectRange(CGXRange(1, tMyGrid::kMethod, 4, tMyGrid::kMethod));
        g.ApplyToSelection(CString("Notch"), 1, tMyGrid::kMethod);
        // Rows 1 and 2 have the same antenna, so row 2 takes the method. Row 4 has no Notch in its
        // list and stays empty.
        EXPECT_EQ(Value(g, 2, tMyGrid::kMethod), "Notch");
        EXPECT_EQ(Value(g, 4, tMyGrid::kMethod), "");
        // Two antennas have this name. The list is that of antenna 5, the first in the catalogue,
        // and not the "Reference point" of antenna 7.
        EXPECT_EQ(std::string(g.LookupStyleRowCol(4, tMyGrid::kMethod).GetChoiceList().GetString()), "None\nPole tip");
        g.ClearSelection();

        // Start times sort ascending at the first click and descending at the next.
        auto order = [&] {
            // One digit for each row from the top; with four occupations the digits cannot run
            // into each other.
            std::string o;
            for (ROWCOL r = 1; r <= g.GetRowCount(); ++r) o += std::to_string(g.OccupationOf(r));
            return o;
        };
        g.OnHeaderClicked(0, tMyGrid::kStart, 0, CPoint());
        EXPECT_EQ(order(), "1234");
        // A second click on the same column turns the order round. The first click on another
        // column, as on the heights below, sorts ascending again.
        g.OnHeaderClicked(0, tMyGrid::kStart, 0, CPoint());
        EXPECT_EQ(order(), "4321");
        // Heights as numbers: 10.5 after 2 ascending (not as text).
        g.SetValueRange(CGXRange(4, tMyGrid::kHeight), "10.500");
        g.SetValueRange(CGXRange(1, tMyGrid::kHeight), "2.000");
        g.SetValueRange(CGXRange(2, tMyGrid::kHeight), "3.000");
        g.OnHeaderClicked(0, tMyGrid::kHeight, 0, CPoint());
        EXPECT_EQ(Value(g, 4, tMyGrid::kHeight), "10.500");
        g.OnHeaderClicked(0, tMyGrid::kHeight, 0, CPoint());
        EXPECT_EQ(Value(g, 1, tMyGrid::kHeight), "10.500");

        // Reset forgets every edit and shows the files as read.
        d.OnResetEdits();
        EXPECT_TRUE(edited.empty());
        // The text was taken from row 3; the test counts on both rows having been read from A.DAT
        // with the same height.
        EXPECT_EQ(Value(g, 1, tMyGrid::kHeight), locked);
        // The type-5 occupation is back in row 2 under its first name, so the reset undoes the
        // sorting and the tick as well as the typed values.
        EXPECT_EQ(Value(g, 2, tMyGrid::kName), "Unpaired segment");
        // Cancel applies nothing.
        g.SelectRange(CGXRange(1, tMyGrid::kHeight, 2, tMyGrid::kHeight));
        // Records edits just before Cancel, so that there is something for it to drop; the checks
        // after the review look at the occupations themselves.
        g.ApplyToSelection(CString("3.000"), 1, tMyGrid::kHeight);
        d.OnCancel();
    });
    tDATEditorDlg dialog(nullptr, 0);
    EXPECT_EQ(dialog.Review(groups), 0);
    EXPECT_EQ(front.Remaining(), 0);
    EXPECT_DOUBLE_EQ(ga.surveys[0]->occupations[0]->GetAntInfo()->GetSetupData()->antennaHeight, firstHeight);
    EXPECT_EQ(ga.surveys[0]->occupations[1]->GetSegData()->segmentType, 5);
}

TEST_F(RawReviewDialogTest, AnEmptyListIsAcceptedAndAnEntryWithoutADisplayNameShowsItsFile)
{
    CFrontEndScope scope(front);
    std::vector<tGroupStruct> none;
    front.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tDATEditorDlg&>(w);
        EXPECT_EQ(d.Grid().GetRowCount(), 0u);
        d.OnOK();
    });
    {
        // The block ends the first dialog object before the second is made, since only one review
        // may be open at a time.
        tDATEditorDlg dialog(nullptr, 0);
        EXPECT_EQ(dialog.Review(none), 1);
    }

    const std::string a = Dat("C.DAT", std::string(kReference) + Station("P1") + Epochs(4) + kEndObs);
    Cdgroupobj group(a.c_str());
    // With an empty display name the file column falls back to the name at the end of the path.
    // The entry without a group adds no row and does not stop OK from being accepted.
    std::vector<tGroupStruct> groups = {{tString(a), tString(), &group}, {tString("missing"), tString("missing"), nullptr}};
    front.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tDATEditorDlg&>(w);
        ASSERT_EQ(d.Grid().GetRowCount(), 1u);
        EXPECT_EQ(Value(d.Grid(), 1, tMyGrid::kFile), "C.DAT");
        d.OnOK();
    });
    tDATEditorDlg dialog(nullptr, 0);
    EXPECT_EQ(dialog.Review(groups), 1);
    EXPECT_EQ(front.Remaining(), 0);
}

} // namespace rawgps_review_test
