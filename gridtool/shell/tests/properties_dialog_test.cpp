// The Grid Properties dialog in the running program: the checks of Apply, the pole controls, the
// cycle of Next Grid, Copy Properties, closing single grids, and the DFHBF variant; beside it the
// two other dialogs over the open grids, Evaluate Grid Value and the colouring choice.
#include "gridtool/shell/GridPropertiesDlg.h"

#include "geodesy/gridfile/GridFile.h"
#include "gridtool/app/DrummelStrings.h"
#include "gridtool/shell/DrummelApp.h"
#include "gridtool/shell/DrummelDoc.h"
#include "gridtool/shell/DrummelView.h"
#include "gridtool/shell/EvaluateDlg.h"
#include "gridtool/shell/GridColorDlg.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Prompter.h"
#include "testing/TempDir.h"

#include "platform/win/WaitCursor.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <functional>
#include <string>
#include <vector>

namespace shell_properties_dialog_test {

namespace {

// Writes a grid file in which every node holds the same value, so an evaluation inside the grid
// has a known result wherever the point falls between the nodes. The name serves both as
// description and as file name, so two grids in one directory need different names. Flags and
// value come last because few callers change them.
std::string WriteGrid(const suite_testing::TempDir& dir, const std::string& name, double minLat, double maxLat, double minLon,
                      double maxLon, double latStep, double lonStep, std::uint8_t flags = 0, double value = 1.5)
{
    gridfile::GridFileHeader h;
    h.description = name;
    h.minLat = minLat;
    h.maxLat = maxLat;
    h.minLon = minLon;
    h.maxLon = maxLon;
    h.latInterval = latStep;
    h.lonInterval = lonStep;
    // The counts are derived from the same limits and steps that go into the header, so header and
    // value array agree on the size.
    h.rowCount = gridfile::nodeCount(minLat, maxLat, latStep);
    h.columnCount = gridfile::nodeCount(minLon, maxLon, lonStep);
    h.flags = flags;
    h.valueType = gridfile::kTypeDouble;  // holds the value as given
    // The cast widens the first factor, so the product is formed in size_t and not in the narrower
    // type of the counts.
    std::vector<double> values(static_cast<std::size_t>(h.rowCount) * h.columnCount, value);
    const std::string path = dir.file(name + ".ggf");
    // A non-fatal check, because ASSERT_* returns without a value and so can't stand in a function
    // that returns a string. After a failure the path is still returned and the later open fails
    // as well.
    EXPECT_EQ(gridfile::writeGridFile(path, h, values), "");
    return path;
}

// The program started on an empty world map, with a scripted front end, prompter and chooser.
struct Program {
    // The order of the members matters. Each scope refers to the scripted object declared just
    // above it, and members are destroyed in reverse: the program goes first, while prompter,
    // chooser and front end are still in place, and the directory with the grid files goes last.
    suite_testing::TempDir dir;
    CScriptedFrontEnd frontEnd;
    CFrontEndScope frontEndScope{frontEnd};
    CScriptedPrompter prompter;
    CPrompterScope prompterScope{prompter};
    CScriptedChooser chooser;
    CChooserScope chooserScope{chooser};
    CDrummelApp app;

    // The map file and the profile entries must exist before InitInstance, which starts the
    // program on them. The check is EXPECT because fatal assertions can't be used in a
    // constructor.
    Program()
    {
        dir.write("Map", std::string("\0\0", 2));
        app.SetRegistryKey("Corvane");
        app.WriteProfileString("File", "Data", (dir.path() + "/").c_str());
        app.WriteProfileString("Map", "GridMode", "Geoid");  // a test before may have left another
        EXPECT_TRUE(app.InitInstance());
    }
    CDrummelView& view() { return *app.View(); }
    CDrummelDoc& doc() { return *app.Document(); }
    // Opens the file into the next free slot: the first call fills slot 0, the second slot 1.
    // ASSERT_TRUE leaves just this helper on failure; the calling test goes on.
    void open(const std::string& path) { ASSERT_TRUE(doc().OnOpenDocument(path.c_str())); }
    // The texts of the message boxes shown so far.
    std::vector<std::string> messages() const
    {
        // Copies the whole history, which is not cleared between steps. A test that provokes
        // several messages therefore counts them all or looks at back() for the latest.
        std::vector<std::string> out;
        for (const CPrompt& p : prompter.Prompts())
            out.push_back(p.text.GetString());
        return out;
    }
};

// Builds the selection a properties dialog takes: one flag per possible slot, not per open grid.
// Selected({0, 2}) gives 1, 0, 1 and zeros up to kMaxGrids. The indexes must lie in 0 to kMaxGrids
// - 1, as nothing checks them here.
std::vector<std::uint8_t> Selected(std::initializer_list<int> grids)
{
    std::vector<std::uint8_t> s(CDrummelDoc::kMaxGrids, 0);
    for (int g : grids)
        s[static_cast<std::size_t>(g)] = 1;
    return s;
}

// The control must exist, since the result of GetDlgItem is used at once. Tests that expect a
// missing control call GetDlgItem themselves.
std::string Text(CWnd& w, int id) { return w.GetDlgItem(id)->GetWindowTextString().GetString(); }
// Sets the text without moving the focus, so the dialog's kill-focus handler is not part of it.
// Tests that depend on what leaving a field does call the OnKillFocus method themselves
// afterwards.
void Type(CWnd& w, int id, const std::string& text) { w.GetDlgItem(id)->SetWindowText(text.c_str()); }
std::string Msg(unsigned id) { return drummel::LoadResourceText(id); }

// Runs the dialog modally with one script.
void RunDialog(Program& p, CGridPropertiesDlg& dlg, std::function<void(CGridPropertiesDlg&)> script)
{
    // The script is queued before DoModal, which runs it while the dialog is up. The window passed
    // in is ignored because the tests need the derived type. An ASSERT that fails in the script
    // returns from the script alone, so the Escape below still closes the dialog and DoModal comes
    // back; a dialog the script has already ended gets no second key.
    p.frontEnd.Add([&dlg, script](CWnd&) {
        script(dlg);
        if (!dlg.IsEnded())
            dlg.PressEscape();
    });
    dlg.DoModal();
}

} // namespace

TEST(GridPropertiesDialog, ApplyChecksInOrderAndWritesTheHeader)
{
    // One row is one run of Apply: the texts typed by control id, then the expected message and
    // the control that must hold the focus after a refusal.
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::string>> typed;
        double combinedMinLatShift;  // added to the combined grid's latitude minimum
        unsigned message;            // 0: accepted
        int focus;
    };
    const std::string name31(31, 'g');
    // The rows sit on both sides of each limit. A description may have 31 characters, counted
    // after trimming: 2 + 29 + 2 typed characters count as 29. Latitudes 10 to 20 span 10, so an
    // interval of 10 just fits and 10.5 does not. The combined limits are compared with a small
    // tolerance, which lies between 1e-11 (accepted) and 1e-9 (refused).
    const Case cases[] = {
        {"31 characters", {{501, name31}}, 0, 0, 0},
        {"32 characters", {{501, name31 + "g"}}, 0, 59443, 501},
        {"blanks at both ends do not count", {{501, "  " + name31.substr(0, 29) + "  "}}, 0, 0, 0},
        {"empty description", {{501, ""}}, 0, 0, 0},
        {"latitude minimum empty", {{503, ""}}, 0, 1014, 503},
        {"latitude maximum unreadable", {{502, "north"}}, 0, 1013, 502},
        {"latitude interval 10 over 10..20", {{503, "10N"}, {502, "20N"}, {506, "10"}}, 0, 0, 0},
        {"latitude interval 10.5 over 10..20", {{503, "10N"}, {502, "20N"}, {506, "10.5"}}, 0, 1016, 506},
        {"longitude interval empty", {{507, ""}}, 0, 1014, 507},
        {"1e-11 below the combined minimum", {}, 1e-11, 0, 0},
        {"1e-9 below the combined minimum", {}, 1e-9, 1016, 503},
        {"beyond the combined maximum", {{502, "31N"}}, 0, 1016, 502},
        {"east of the combined grid", {{504, "21E"}}, 0, 1016, 504},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new program for each row, so that neither messages nor applied edits carry over and
        // the expected message count can be exactly one.
        Program p;
        // The two grids together span latitudes 10 to 30 and longitudes 0 to 20. That is the range
        // the typed 31N and 21E fall outside of.
        p.open(WriteGrid(p.dir, "a", 10, 20, 0, 10, 1, 1));
        p.open(WriteGrid(p.dir, "b", 15, 30, 5, 20, 1, 1));
        // Raising the combined minimum instead of typing a lower one gives an exact tiny
        // difference: grid a stays at 10 while the combined grid starts at 10 + 1e-9, a difference
        // that need not survive being written as a coordinate text.
        p.doc().combinedGrid.minLat += c.combinedMinLatShift;
        // The two flags say whether the sub grid and the combined grid are shown along with the
        // selected grids, in that order.
        CGridPropertiesDlg dlg(p.view(), false, false, Selected({0}));
        RunDialog(p, dlg, [&](CGridPropertiesDlg& d) {
            for (const auto& [id, text] : c.typed)
                Type(d, id, text);
            const bool applied = d.Apply();
            EXPECT_EQ(applied, c.message == 0);
            if (c.message == 0) {
                EXPECT_TRUE(p.messages().empty());
            } else {
                ASSERT_EQ(p.messages().size(), 1u);
                EXPECT_EQ(p.messages()[0], Msg(c.message));
                // Stops the script before the pointer is used in the next check; the rest of the
                // test still runs.
                ASSERT_NE(CWnd::GetFocus(), nullptr);
                EXPECT_EQ(CWnd::GetFocus()->GetDlgCtrlID(), c.focus);
            }
        });
        const gridfile::GridFileHeader& h = p.doc().Slot(0).header();
        // Of the accepted rows just the one with interval 10 has three edits, so this picks it out
        // to show that Apply wrote the header.
        if (c.message == 0 && c.typed.size() == 3) {
            EXPECT_EQ(h.latInterval, 10);
        }
        if (c.message == 59443) {
            EXPECT_EQ(h.description, "a");  // nothing written
        }
    }
}

TEST(GridPropertiesDialog, LongitudesAcrossTheAntimeridianAndInThePlane)
{
    // Geographic: 170° to -170° spans 20°; an interval of 20° passes, 21° is refused.
    for (const auto& [interval, ok] : {std::pair{"20", true}, std::pair{"21", false}}) {
        Program p;
        p.open(WriteGrid(p.dir, "a", 0, 10, 170, 190, 1, 1));
        CGridPropertiesDlg dlg(p.view(), false, false, Selected({0}));
        // The two loop names are structured bindings, which C++17 does not let a lambda capture
        // directly; the initialised captures make copies of them.
        RunDialog(p, dlg, [&, interval = std::string(interval), ok = ok](CGridPropertiesDlg& d) {
            Type(d, 505, "170E");
            Type(d, 504, "170W");
            // 170W reads as -170, which is below the minimum of 170, so a full turn is added: -170
            // + 360 = 190. The span is 190 - 170 = 20, which admits 20 and refuses 21.
            Type(d, 507, interval);
            EXPECT_EQ(d.Apply(), ok);
            if (!ok) {
                ASSERT_EQ(p.messages().size(), 1u);
                EXPECT_EQ(p.messages()[0], Msg(1016));
                EXPECT_EQ(CWnd::GetFocus()->GetDlgCtrlID(), 507);
            }
        });
        if (ok) {
            const gridfile::GridFileHeader& h = p.doc().Slot(0).header();
            EXPECT_DOUBLE_EQ(h.minLon, 170);
            EXPECT_DOUBLE_EQ(h.maxLon, 190);
        }
    }
    // Projection grid mode: an easting maximum below the minimum is refused on the easting interval,
    // and negative eastings stay negative.
    Program p;
    // In the plane no full turn is added to a maximum below the minimum, and values far beyond 360
    // are ordinary coordinates.
    p.view().SetGridMode(CDrummelDoc::kProjectionMode);
    p.open(WriteGrid(p.dir, "plane", -1000, 1000, -2000, 2000, 100, 100, gridfile::kPlaneGrid));
    CGridPropertiesDlg dlg(p.view(), false, false, Selected({0}));
    RunDialog(p, dlg, [&](CGridPropertiesDlg& d) {
        EXPECT_EQ(d.GetWindowTextString(), Msg(1012));
        EXPECT_EQ(Text(d, 1161), "Northing Limits");
        EXPECT_EQ(Text(d, 505), "-2000.000");
        Type(d, 505, "500");
        Type(d, 504, "-500");
        // From 500 to -500 the span is -1000, smaller than the interval of 100. The focus goes to
        // the interval and not to either limit, although the limits are what was typed.
        EXPECT_FALSE(d.Apply());
        EXPECT_EQ(p.messages().back(), Msg(1013));
        EXPECT_EQ(CWnd::GetFocus()->GetDlgCtrlID(), 507);
        Type(d, 505, "-1500");
        Type(d, 504, "-500");
        // From -1500 to -500 the span is 1000, and the same interval of 100 fits. The refused
        // attempt has left the dialog open and usable.
        EXPECT_TRUE(d.Apply());
    });
    EXPECT_DOUBLE_EQ(p.doc().Slot(0).header().minLon, -1500);
    EXPECT_DOUBLE_EQ(p.doc().Slot(0).header().maxLon, -500);
}

TEST(GridPropertiesDialog, PoleControlsFollowTheLatitudeMaximum)
{
    Program p;
    p.open(WriteGrid(p.dir, "a", 60, 80, 0, 10, 1, 1));
    CGridPropertiesDlg dlg(p.view(), false, false, Selected({0}));
    RunDialog(p, dlg, [&](CGridPropertiesDlg& d) {
        // The grid ends at 80 degrees, short of the pole, and nothing has been edited yet, so both
        // the pole control and control 205 start disabled.
        EXPECT_FALSE(d.GetDlgItem(512)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(205)->IsWindowEnabled());
        Type(d, 502, "90N");
        // Called by hand because setting the text moves no focus. This one handler rewrites the
        // text, switches the pole controls and marks the edit as pending, which in turn enables
        // control 205.
        d.OnKillFocusLatMax();
        EXPECT_TRUE(d.GetDlgItem(509)->IsWindowEnabled());
        EXPECT_TRUE(d.GetDlgItem(512)->IsWindowEnabled());
        EXPECT_TRUE(d.Pending());
        EXPECT_TRUE(d.GetDlgItem(205)->IsWindowEnabled());
        EXPECT_EQ(Text(d, 502).substr(0, 2), "90");  // rewritten as a latitude text
        Type(d, 502, "89N");
        // Leaving the pole again must disable the same controls: the state follows the current
        // text, not the fact that 90 was once entered.
        d.OnKillFocusLatMax();
        EXPECT_FALSE(d.GetDlgItem(509)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(512)->IsWindowEnabled());
        // A special value is rewritten with three decimals.
        Type(d, 508, "-9999");
        d.OnKillFocusMissing();
        EXPECT_EQ(Text(d, 508), "-9999.000");
    });
}

TEST(GridPropertiesDialog, NextGridCyclesAndAsksAboutPendingEdits)
{
    Program p;
    p.open(WriteGrid(p.dir, "a", 10, 20, 0, 10, 1, 1));
    p.open(WriteGrid(p.dir, "b", 15, 30, 5, 20, 1, 1));
    {
        // One grid and nothing else: no Next Grid.
        CGridPropertiesDlg dlg(p.view(), false, false, Selected({1}));
        // With a single item there is nothing to step to, so control 202 is hidden.
        RunDialog(p, dlg, [&](CGridPropertiesDlg& d) {
            EXPECT_EQ(d.CurrentItem(), 1);
            EXPECT_TRUE(p.doc().Slot(1).selected);  // highlighted while shown
            EXPECT_FALSE(d.GetDlgItem(202)->IsWindowVisible());
            EXPECT_TRUE(d.GetDlgItem(207)->IsWindowVisible());
        });
        // The highlight in the document belongs to the open dialog: it is set for the item on show
        // and taken away when the dialog closes.
        EXPECT_FALSE(p.doc().Slot(1).selected);
    }
    {
        // One grid and the combined grid: they alternate.
        CGridPropertiesDlg dlg(p.view(), false, true, Selected({0}));
        RunDialog(p, dlg, [&](CGridPropertiesDlg& d) {
            EXPECT_TRUE(d.GetDlgItem(202)->IsWindowVisible());
            // Stepping moves the highlight along with the item: the combined grid gains it and
            // slot 0 loses it. Control 207 is shown for a grid file and hidden for the combined
            // grid.
            d.OnNextGrid();
            EXPECT_EQ(d.CurrentItem(), CGridPropertiesDlg::kCombinedGrid);
            EXPECT_EQ(d.GetWindowTextString(), Msg(1010));
            EXPECT_FALSE(d.GetDlgItem(207)->IsWindowVisible());
            EXPECT_TRUE(p.doc().combinedSelected);
            EXPECT_FALSE(p.doc().Slot(0).selected);
            d.OnNextGrid();
            EXPECT_EQ(d.CurrentItem(), 0);
        });
    }
    // Gives the sub grid limits inside the combined grid, so that there is a sub grid for the
    // cycle to visit.
    p.doc().subGrid.minLat = 16;
    p.doc().subGrid.maxLat = 18;
    p.doc().subGrid.minLon = 6;
    p.doc().subGrid.maxLon = 8;
    {
        // Both grids, the sub grid and the combined grid, in that order; a pending edit answered No
        // is dropped, Cancel stays, Yes applies.
        CGridPropertiesDlg dlg(p.view(), true, true, Selected({0, 1}));
        RunDialog(p, dlg, [&](CGridPropertiesDlg& d) {
            // CurrentItem is a slot index for a grid file and negative for the other two: -2 is
            // the sub grid, -1 the combined grid. Four steps from item 0 pass through 1, -2 and -1
            // and arrive at 0 again.
            std::vector<int> order{d.CurrentItem()};
            for (int i = 0; i < 4; ++i) {
                d.OnNextGrid();
                order.push_back(d.CurrentItem());
            }
            EXPECT_EQ(order, (std::vector<int>{0, 1, -2, -1, 0}));
            Type(d, 501, "renamed");
            // The edit becomes pending when the field is left, so this call has to come before
            // Next Grid for the question to be asked.
            d.OnKillFocusDescription();
            ASSERT_TRUE(d.Pending());
            // The answer is queued before the step, because the question comes up inside
            // OnNextGrid.
            p.prompter.Answer(IDCANCEL);
            d.OnNextGrid();
            EXPECT_EQ(d.CurrentItem(), 0);
            // No retyping is needed: after Cancel the edit is still pending, so the next step asks
            // again. No then moves on and leaves the header's description at "a".
            p.prompter.Answer(IDNO);
            d.OnNextGrid();
            EXPECT_EQ(d.CurrentItem(), 1);
            EXPECT_EQ(p.doc().Slot(0).header().description, "a");
            Type(d, 501, "second");
            d.OnKillFocusDescription();
            p.prompter.Answer(IDYES);
            d.OnNextGrid();
            EXPECT_EQ(d.CurrentItem(), CGridPropertiesDlg::kSubGrid);
            EXPECT_EQ(d.GetWindowTextString(), Msg(1011));
        });
        EXPECT_EQ(p.doc().Slot(1).header().description, "second");
        // Three questions for Cancel, No and Yes. The four steps of the first round had no pending
        // edit and asked nothing.
        EXPECT_EQ(p.messages(), (std::vector<std::string>(3, Msg(1022))));
    }
}

TEST(GridPropertiesDialog, BiquadraticRebuildsTheGridsInterpolation)
{
    Program p;
    p.open(WriteGrid(p.dir, "a", 10, 20, 0, 10, 1, 1));
    CGridPropertiesDlg dlg(p.view(), false, false, Selected({0}));
    RunDialog(p, dlg, [&](CGridPropertiesDlg& d) {
        // Checks 516 and clears the other radio buttons with ids from 514 to 1214. Checking a
        // button from code does not run its handler, hence the call of OnMethod.
        d.CheckRadioButton(514, 1214, 516);
        d.OnMethod();
        EXPECT_TRUE(d.Pending());
        Type(d, 508, "-1234567890.5");  // more than nine characters: every digit is kept
        // Makes the number typed into 508 count: on OK the header gets the missing value together
        // with the kHasMissingValue flag.
        d.CheckDlgButton(511, BST_CHECKED);
        d.PressEnter();  // OK applies and closes

        EXPECT_TRUE(d.IsEnded());
    });
    const gridfile::CGridFile& grid = *p.doc().Slot(0).grid;
    // The choice is kept twice, in the header and in the grid object that interpolates. Both are
    // compared, since a header changed alone would leave evaluation on the old method.
    EXPECT_EQ(grid.header().interpolationMethod, gridfile::kMethodBiquadratic);
    EXPECT_EQ(grid.header().interpolationPoints, 3);
    EXPECT_EQ(grid.interpolationMethod(), 1);
    EXPECT_EQ(grid.interpolationPoints(), 3);
    EXPECT_DOUBLE_EQ(grid.header().missingValue, -1234567890.5);
    EXPECT_TRUE(grid.header().flags & gridfile::kHasMissingValue);
    EXPECT_FALSE(p.doc().Slot(0).selected);
}

TEST(GridPropertiesDialog, CopyPropertiesIntoTheCombinedGrid)
{
    Program p;
    p.open(WriteGrid(p.dir, "a", 10, 20, 0, 10, 1, 1));
    // This file is written but not opened, so it is a source to copy from and does not widen the
    // combined grid.
    const std::string source = WriteGrid(p.dir, "source", 12, 14, 2, 4, 0.5, 0.25);
    p.dir.write("broken.ggf", "not a grid");
    CGridPropertiesDlg dlg(p.view(), false, true, Selected({0}));
    // The answers are taken in the order queued: the unreadable file first, the good one second.
    p.chooser.AnswerFile({p.dir.file("broken.ggf").c_str()});
    p.chooser.AnswerFile({source.c_str()});
    RunDialog(p, dlg, [&](CGridPropertiesDlg& d) {
        d.OnCopyProperties();
        ASSERT_EQ(p.messages().size(), 1u);
        EXPECT_EQ(p.messages()[0], Msg(1017));
        // The failed copy leaves the combined grid as it was, still starting at grid a's 10.
        EXPECT_DOUBLE_EQ(p.doc().combinedGrid.minLat, 10);
        d.OnCopyProperties();
        EXPECT_EQ(p.messages().size(), 1u);
        // A grid file is shown, so the combined grid takes the copy.
        EXPECT_EQ(d.CurrentItem(), 0);
        EXPECT_DOUBLE_EQ(p.doc().combinedGrid.minLat, 12);
        EXPECT_DOUBLE_EQ(p.doc().combinedGrid.lonInterval, 0.25);
        EXPECT_EQ(p.doc().combinedGrid.description, "source");
        // The copy goes straight into the document, so it needs no Apply and leaves no pending
        // edit.
        EXPECT_FALSE(d.Pending());
    });
    ASSERT_EQ(p.chooser.FileChoices().size(), 2u);
    EXPECT_EQ(p.chooser.FileChoices()[0].title, "Open Grid File");
}

TEST(GridPropertiesDialog, ClosingGridsRebuildsTheCombinedGrid)
{
    {
        // Two grids with crossed intervals: the one left keeps its own.
        Program p;
        // Grid a has steps of 1 by 2 and grid b 2 by 1. Taking the smallest step would give 1 by
        // 1; a single remaining grid must give its own 2 by 1.
        p.open(WriteGrid(p.dir, "a", 10, 20, 0, 10, 1, 2));
        p.open(WriteGrid(p.dir, "b", 15, 30, 5, 20, 2, 1));
        CGridPropertiesDlg dlg(p.view(), false, true, Selected({0, 1}));
        RunDialog(p, dlg, [&](CGridPropertiesDlg& d) {
            // The slots close up: b moves from slot 1 to slot 0, so the current item stays 0 but
            // now means another grid.
            d.OnCloseGrid();
            EXPECT_EQ(p.doc().GridCount(), 1);
            EXPECT_EQ(d.CurrentItem(), 0);
            EXPECT_EQ(p.doc().Slot(0).header().description, "b");
            EXPECT_FALSE(d.IsEnded());
        });
        const gridfile::GridFileHeader& c = p.doc().combinedGrid;
        EXPECT_DOUBLE_EQ(c.minLat, 15);
        EXPECT_DOUBLE_EQ(c.maxLon, 20);
        EXPECT_DOUBLE_EQ(c.latInterval, 2);
        EXPECT_DOUBLE_EQ(c.lonInterval, 1);
    }
    {
        // Three grids: the two left give both intervals the smallest of theirs; the sub grid is
        // snapped and kept inside the new combined grid; closing the last grid closes the dialog.
        Program p;
        p.open(WriteGrid(p.dir, "a", 0, 40, 0, 40, 1, 1));
        p.open(WriteGrid(p.dir, "b", 10, 20, 0, 10, 1, 2));
        p.open(WriteGrid(p.dir, "c", 15, 30, 5, 20, 2, 1));
        p.doc().subGrid.minLat = 5.2;
        p.doc().subGrid.maxLat = 35;
        p.doc().subGrid.minLon = 2;
        p.doc().subGrid.maxLon = 8;
        p.doc().subGrid.latInterval = p.doc().subGrid.lonInterval = 0;
        CGridPropertiesDlg dlg(p.view(), true, false, Selected({0, 1, 2}));
        RunDialog(p, dlg, [&](CGridPropertiesDlg& d) {
            d.OnCloseGrid();
            EXPECT_EQ(d.CurrentItem(), 0);
            EXPECT_EQ(p.doc().Slot(0).header().description, "b");
            d.OnCloseGrid();
            // The third call closes the last grid and ends the dialog from inside, even though the
            // sub grid was among the items to show. RunDialog sees that it has ended and sends no
            // Escape.
            d.OnCloseGrid();
            EXPECT_TRUE(d.IsEnded());
        });
        EXPECT_EQ(p.doc().GridCount(), 0);
    }
    {
        // The same three grids again in a new program, as the run above ended with none. This time
        // one is closed, so that the rebuilt combined grid and sub grid can be examined.
        Program p;
        p.open(WriteGrid(p.dir, "a", 0, 40, 0, 40, 1, 1));
        p.open(WriteGrid(p.dir, "b", 10, 20, 0, 10, 1, 2));
        p.open(WriteGrid(p.dir, "c", 15, 30, 5, 20, 2, 1));
        p.doc().subGrid.minLat = 5.2;
        p.doc().subGrid.maxLat = 35;
        p.doc().subGrid.minLon = 2;
        p.doc().subGrid.maxLon = 8;
        // The sub grid starts with no step of its own, and its limits are still snapped when the
        // grids are rebuilt.
        p.doc().subGrid.latInterval = p.doc().subGrid.lonInterval = 0;
        CGridPropertiesDlg dlg(p.view(), true, false, Selected({0}));
        RunDialog(p, dlg, [&](CGridPropertiesDlg& d) { d.OnCloseGrid(); });
        // What is left is b, 10 to 20 with steps 1 by 2, and c, 15 to 30 with steps 2 by 1.
        // Together they span 10 to 30, and the smallest of the four steps, 1, serves both
        // directions.
        const gridfile::GridFileHeader& c = p.doc().combinedGrid;
        EXPECT_DOUBLE_EQ(c.minLat, 10);
        EXPECT_DOUBLE_EQ(c.maxLat, 30);
        EXPECT_DOUBLE_EQ(c.latInterval, 1);
        EXPECT_DOUBLE_EQ(c.lonInterval, 1);
        const gridfile::GridFileHeader& s = p.doc().subGrid;
        EXPECT_DOUBLE_EQ(s.minLat, 10);  // 5 after snapping, then clamped
        // The maximum of 35 lay inside grid a, which is gone, and is cut to the new limit of 30.
        // The longitudes 2 to 8 already fit in 0 to 20 and stay.
        EXPECT_DOUBLE_EQ(s.maxLat, 30);
        EXPECT_DOUBLE_EQ(s.minLon, 2);
        EXPECT_DOUBLE_EQ(s.maxLon, 8);
    }
}

TEST(GridPropertiesDialog, DfhbfVariantEditsLimitsOnly)
{
    Program p;
    p.open(WriteGrid(p.dir, "db", 30, 45, 130, 146, 0.5, 0.5));
    // Set before the dialog is built, as the variant belongs to a document in this mode.
    p.doc().dfhbfMode = true;
    CDfhbfGridPropertiesDlg dlg(p.view(), false, Selected({0}));
    RunDialog(p, dlg, [&](CGridPropertiesDlg& d) {
        // The interval field shows a fixed text instead of a number and can't be edited; the
        // interpolation choice is disabled too.
        EXPECT_EQ(Text(d, 506), Msg(59451));
        EXPECT_FALSE(d.GetDlgItem(506)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(516)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(205)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(204)->IsWindowEnabled());
        Type(d, 503, "31N");
        Type(d, 502, "");
        EXPECT_FALSE(d.Apply());
        EXPECT_EQ(p.messages().back(), Msg(1014));
        Type(d, 502, "44N");
        // This Apply takes both limits, including the 31N typed before the refusal: a refused
        // Apply keeps what is in the fields.
        EXPECT_TRUE(d.Apply());
    });
    const gridfile::GridFileHeader& h = p.doc().Slot(0).header();
    EXPECT_DOUBLE_EQ(h.minLat, 31);
    EXPECT_DOUBLE_EQ(h.maxLat, 44);
    // The file was written with steps of 0.5. Accepting the limits in this variant stores an
    // interval of 0 and the bilinear method, whatever the file had.
    EXPECT_EQ(h.latInterval, 0);
    EXPECT_EQ(h.interpolationMethod, gridfile::kMethodBilinear);
}

TEST(GridPropertiesDialog, RightClickOverNothingBeepsAndOpensNothing)
{
    Program p;
    p.open(WriteGrid(p.dir, "a", 10, 20, 0, 10, 1, 1));
    // Compared before and after, so the check holds whatever modal runs the start of the program
    // made.
    const int runs = p.frontEnd.ModalRuns();
    EXPECT_FALSE(p.view().OpenPropertiesAt(CPoint(-5000, -5000)));
    EXPECT_EQ(p.frontEnd.Beeps(), 1);
    EXPECT_EQ(p.frontEnd.ModalRuns(), runs);
}

// The mouse and the Center command refuse with the warning sound and change nothing else: a
// click outside the combined grid, off the globe, beyond the zoom limits, or Center with no grid.
TEST(MapView, RefusedClicksAndCenterBeep)
{
    Program p;
    CDrummelView& view = p.view();
    view.SendMessage(WM_SIZE, 0, MAKELPARAM(400, 300));  // a globe of radius 145 around (200, 150)
    // Brings the view back to latitude and longitude 0 at a given zoom. The window's middle then
    // shows a point south of the grid opened below, which starts at latitude 10, so a selection
    // click there is outside it.
    auto facing = [&](int zoom) {
        view.projection.SetCentreLatitude(0);
        view.projection.SetCentreLongitude(0);
        view.projection.SetZoom(zoom);
    };
    const CPoint centre(200, 150), offGlobe(-400, -400);  // off the globe up to zoom 2
    facing(1);
    // Has to come before the open, since the refusal depends on there being no grid.
    view.Centre();  // no grid open
    EXPECT_EQ(p.frontEnd.Beeps(), 1);
    p.open(WriteGrid(p.dir, "a", 10, 20, 0, 10, 1, 1));
    struct Case {
        const char* what;
        bool zoomMode;
        int zoom;
        UINT message;
        CPoint at;
        int zoomAfter;
    };
    // The zoom runs from 1 to 2048. The click at either end is on the globe, so the limit alone
    // refuses it; the clicks off the globe are made at zoom 2, where the zoom itself could still
    // change.
    const Case cases[] = {
        {"selection click outside the combined grid", false, 1, WM_LBUTTONDOWN, centre, 1},
        {"zoom click off the globe", true, 2, WM_LBUTTONUP, offGlobe, 2},
        {"zoom click at the largest zoom", true, 2048, WM_LBUTTONUP, centre, 2048},
        {"zoom-out click at zoom 1", true, 1, WM_RBUTTONUP, centre, 1},
        {"zoom-out click off the globe", true, 2, WM_RBUTTONUP, offGlobe, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.zoomMode)
            view.OnZoomMode();
        else
            view.OnSubGridMode();
        // Set again for each row after the mode, so a row does not depend on where the one before
        // left the view.
        facing(c.zoom);
        const int beeps = p.frontEnd.Beeps();
        // The coordinates travel as 16-bit words: -400 is sent as 65136 and is -400 again only
        // when read back as signed.
        view.SendMessage(c.message, 0, MAKELPARAM(c.at.x, c.at.y));
        EXPECT_EQ(p.frontEnd.Beeps(), beeps + 1);
        EXPECT_EQ(view.projection.zoom(), c.zoomAfter);
        EXPECT_FALSE(view.bandShown);
    }
    // A click inside the zoom limits takes no sound.
    view.OnZoomMode();
    facing(4);
    const int beeps = p.frontEnd.Beeps();
    view.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(centre.x, centre.y));
    // A left click doubles the zoom, 4 to 8. At 2048 the next step would be 4096, which is why
    // that click is refused above.
    EXPECT_EQ(view.projection.zoom(), 8);
    EXPECT_EQ(p.frontEnd.Beeps(), beeps);
    EXPECT_TRUE(p.messages().empty());
}

// A size change in projection grid mode centres the plane, with the Center command's beep when no
// grid is open.
TEST(MapView, ASizeChangeInProjectionModeCentresOrBeeps)
{
    Program p;
    CDrummelView& view = p.view();
    view.SetGridMode(CDrummelDoc::kProjectionMode);
    const int beeps = p.frontEnd.Beeps();
    view.SendMessage(WM_SIZE, 0, MAKELPARAM(400, 300));
    EXPECT_EQ(p.frontEnd.Beeps(), beeps + 1);
    p.open(WriteGrid(p.dir, "a", 0, 10, 0, 10, 1, 1));
    // The width differs from the first message, so this is a real change of size. With a grid open
    // the plane can be centred and the count of beeps stays.
    view.SendMessage(WM_SIZE, 0, MAKELPARAM(420, 300));
    EXPECT_EQ(p.frontEnd.Beeps(), beeps + 1);
}

// Drawing the background anew shows the wait cursor until it is done.
TEST(MapView, TheBackgroundIsDrawnUnderTheWaitCursor)
{
    Program p;
    CDrummelView& view = p.view();
    // Sent before the observer is set, so that work done for the new size is not heard.
    view.SendMessage(WM_SIZE, 0, MAKELPARAM(400, 300));
    std::vector<bool> heard;
    // Setting an observer returns the one before. It is put back ahead of the checks, because the
    // lambda refers to a local vector and must not be called after the test has returned.
    win::WaitCursorObserver before = win::setWaitCursorObserver([&](bool shown) { heard.push_back(shown); });
    view.RequestRecalc();
    // The request marks the background as out of date; the paint message is what draws it.
    view.SendMessage(WM_PAINT);
    win::setWaitCursorObserver(before);
    // Exactly one showing and one hiding, in that order. The count of 0 below confirms that the
    // calls balance.
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
    EXPECT_EQ(win::waitCursorCount(), 0);
}

// The mouse shows the cursor of its mode as it moves, the program's own zoom and pan cursors
// from its resources; Esc goes back to the arrow.
TEST(MapView, TheMouseShowsTheCursorOfItsMode)
{
    Program p;
    CDrummelView& view = p.view();
    view.SendMessage(WM_SIZE, 0, MAKELPARAM(400, 300));
    const struct {
        void (CDrummelView::*mode)();
        int cursor;
        const char* file;
    } cases[] = {{&CDrummelView::OnZoomMode, 201, "/resources/drummel/Zoom201.cur"},
                 {&CDrummelView::OnPanMode, 203, "/resources/drummel/Pan203.cur"},
                 {&CDrummelView::OnSubGridMode, IDC_ARROW, nullptr}};
    for (const auto& c : cases) {
        (view.*c.mode)();
        // Clears the cursor left by the previous row, so that what is read afterwards was set by
        // the mouse move.
        SetCursor(nullptr);
        view.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(200, 150));
        EXPECT_EQ(win::CursorId(GetCursor()), c.cursor);
        const std::string* file = win::CursorFile(GetCursor());
        if (!c.file) {
            // The arrow is a system cursor and has no file among the program's resources.
            EXPECT_EQ(file, nullptr);
            continue;
        }
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(std::filesystem::exists(*file)) << *file;
        EXPECT_NE(file->find(c.file), std::string::npos) << *file;
    }
    view.OnZoomMode();
    view.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(200, 150));
    // The arrow comes back at once, without waiting for the next mouse move, and the mode is
    // switched off with it.
    view.OnCancelMode();
    EXPECT_EQ(win::CursorId(GetCursor()), IDC_ARROW);
    EXPECT_FALSE(view.zoomMode);
}

// Center on a grid of every longitude from 0 to 360 looks down on the pole of its latitudes'
// side; one given from -180 to 180 is held from 180 to 540, which is not that range: it is
// centred on its middle.
TEST(MapView, CenterLooksAtThePoleOnlyForTheWholeLongitudeRange)
{
    // The side is that of the middle latitude: -10 to 80 has its middle at 35 and gives the north
    // pole, -80 to 10 at -35 the south pole. The third row is held as 180 to 540, whose middle 360
    // is longitude 0. The fourth is centred plainly at 15 and 35.
    const struct {
        double minLat, maxLat, minLon, maxLon;
        double centreLat, centreLon;  // degrees
    } cases[] = {{-10, 80, 0, 360, 90, 0}, {-80, 10, 0, 360, -90, 0}, {-90, 90, -180, 180, 0, 0}, {10, 20, 30, 40, 15, 35}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.minLon);
        Program p;
        CDrummelView& view = p.view();
        view.SendMessage(WM_SIZE, 0, MAKELPARAM(400, 300));
        // A known longitude to start from, so the 0 expected in the pole rows does not depend on
        // where the program begins.
        view.projection.SetCentreLongitude(0);
        p.open(WriteGrid(p.dir, "w", c.minLat, c.maxLat, c.minLon, c.maxLon, 10, 10));
        view.Centre();
        // The projection keeps its centre in radians; the factor is 180 / pi.
        EXPECT_NEAR(view.projection.centreLat() * 57.29577951308232, c.centreLat, 1e-9);
        EXPECT_NEAR(view.projection.centreLon() * 57.29577951308232, c.centreLon, 1e-9);
        EXPECT_EQ(p.frontEnd.Beeps(), 0);
    }
}

// Evaluate Grid Value: the finest grid covering the point gives the value and the name; a gap in
// the combined grid, a point outside everything and a grid without a name have their own texts.
TEST(EvaluateDialog, FinestGridGivesTheValueAndItsName)
{
    struct Grid {
        const char* name;
        double minLat, maxLat, minLon, maxLon, latStep, lonStep;
        double value = 1.5;
    };
    struct Case {
        const char* what;
        std::vector<Grid> grids;
        double lat, lon;
        std::string value, grid;  // "*" for the combined grid's name
    };
    // Steps of 0.5 by 2 beat 1 by 1 because the smallest single step decides, even if the other is
    // coarser. Longitude 2 lies in the combined range 0 to 4 but in neither grid, which makes it a
    // gap. The marker is matched exactly: -99999998 is an ordinary value. The two can be told
    // apart because the files hold doubles; single precision has a spacing of 8 there.
    const Case cases[] = {
        {"the smaller of four intervals", {{"a", 0, 10, 0, 10, 1, 1}, {"b", 0, 10, 0, 10, 0.5, 2}}, 5, 5, "1.50000", "b"},
        {"equal intervals: the first", {{"a", 0, 10, 0, 10, 1, 1}, {"b", 0, 10, 0, 10, 1, 1}}, 5, 5, "1.50000", "a"},
        {"a gap between grids", {{"a", 0, 1, 0, 1, 0.5, 0.5}, {"b", 0, 1, 3, 4, 0.5, 0.5}}, 0.5, 2, Msg(1014), "*"},
        {"outside everything", {{"a", 0, 1, 0, 1, 0.5, 0.5}}, 40, 40, "", Msg(1034)},
        {"a grid without a name", {{"", 0, 10, 0, 10, 1, 1}}, 5, 5, "1.50000", Msg(1031)},
        {"a value of the missing marker", {{"m", 0, 10, 0, 10, 1, 1, -99999999.0}}, 5, 5, Msg(1014), "m"},
        {"a value next to the marker", {{"m", 0, 10, 0, 10, 1, 1, -99999998.0}}, 5, 5, "-99999998.00000", "m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Program p;
        int n = 0;
        for (const Grid& g : c.grids) {
            // The files are named g0, g1 and so on, whatever the row calls its grids.
            p.open(WriteGrid(p.dir, "g" + std::to_string(n++), g.minLat, g.maxLat, g.minLon, g.maxLon, g.latStep, g.lonStep, 0, g.value));
            // The row's name is put on the grid just opened, which is in the last slot, and in
            // memory alone.
            p.doc().Slot(p.doc().GridCount() - 1).header().description = g.name;
        }
        // The dialog starts where the mouse last was over the map.
        CDrummelView& view = p.view();
        view.SendMessage(WM_SIZE, 0, MAKELPARAM(400, 300));
        // Puts the wanted point in the middle of the window, with degrees turned into radians. The
        // large zoom makes a pixel cover a small angle, so the middle pixel is within 0.1 degree
        // of the point.
        view.projection.SetCentreLatitude(c.lat * 0.017453292519943295);
        view.projection.SetCentreLongitude(c.lon * 0.017453292519943295);
        view.projection.SetZoom(64);
        double lat = 0, lon = 0;
        ASSERT_TRUE(view.PositionAt(CPoint(200, 150), lat, lon));
        ASSERT_NEAR(lat, c.lat, 0.1);
        ASSERT_NEAR(lon, c.lon, 0.1);
        view.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(200, 150));
        // Exact equality is right here: the mouse move and PositionAt convert the same pixel in
        // the same way.
        EXPECT_EQ(view.cursorLat, lat);
        EXPECT_EQ(view.cursorLon, lon);
        CEvaluateDlg dlg(view);
        p.frontEnd.Add([&](CWnd& w) {
            EXPECT_EQ(Text(w, 1023), c.value);
            EXPECT_EQ(Text(w, 1168), c.grid == "*" ? p.doc().combinedGrid.description : c.grid);
            EXPECT_EQ(Text(w, 1210), Msg(59444));
            // Ends the modal loop so that DoModal returns. The cast to a reference throws if the
            // window is not a dialog.
            dynamic_cast<CDialog&>(w).EndDialog(IDOK);
        });
        dlg.DoModal();
        // Shows that the script really ran; otherwise the checks inside it could be skipped
        // without notice.
        EXPECT_EQ(p.frontEnd.Remaining(), 0);
    }
}

// Clearing a coordinate empties both results; a valid one brings them back, rewritten as text.
TEST(EvaluateDialog, InvalidCoordinatesEmptyTheResults)
{
    Program p;
    p.open(WriteGrid(p.dir, "a", 0, 10, 0, 10, 1, 1));
    // The position is set directly, in place of a mouse move, and before the dialog is built,
    // which starts from it.
    p.view().cursorLat = 5;
    p.view().cursorLon = 5;
    CEvaluateDlg dlg(p.view());
    p.frontEnd.Add([&](CWnd& w) {
        // The dialog's own way of writing latitude 5, kept to compare with what a plain "5" is
        // rewritten to.
        const std::string shown = Text(w, 1212);
        for (const char* typed : {"", "north"}) {
            Type(w, 1212, typed);
            dlg.OnKillFocusFirst();
            EXPECT_EQ(Text(w, 1023), "") << typed;
            EXPECT_EQ(Text(w, 1168), "") << typed;
        }
        Type(w, 1212, "5");
        dlg.OnKillFocusFirst();
        EXPECT_EQ(Text(w, 1212), shown);
        EXPECT_EQ(Text(w, 1023), "1.50000");
        EXPECT_EQ(Text(w, 1168), "a");
        // UserType enters text as a user would, so the field's limit of twenty characters applies
        // and the rest is lost.
        static_cast<CEdit*>(w.GetDlgItem(1213))->UserType("5.000000000000000000000001");
        EXPECT_EQ(Text(w, 1213).size(), 20u);
        // Twenty characters are taken as their first nineteen.
        dlg.OnKillFocusSecond();
        EXPECT_EQ(Text(w, 1213), dlg.secondText.GetString());
        EXPECT_EQ(Text(w, 1023), "1.50000");
        // The x is the twentieth character. As the first nineteen are used, the text still reads
        // as 5 and the value stays.
        static_cast<CEdit*>(w.GetDlgItem(1213))->UserType("5.00000000000000000x");
        dlg.OnKillFocusSecond();
        EXPECT_EQ(Text(w, 1023), "1.50000");
        dynamic_cast<CDialog&>(w).EndDialog(IDOK);
    });
    dlg.DoModal();
    EXPECT_EQ(p.frontEnd.Remaining(), 0);
}

// The colouring choice: every grid selected and the middle resolution at first; OK with none
// selected is refused with a message; the resolution positions give their factors.
TEST(GridColourDialog, SelectionAndResolution)
{
    Program p;
    p.open(WriteGrid(p.dir, "a", 0, 10, 0, 10, 1, 1));
    p.open(WriteGrid(p.dir, "b", 20, 30, 0, 10, 1, 1));
    CGridColorDlg dlg(p.doc());
    p.frontEnd.Add([&](CWnd& w) {
        auto* list = static_cast<CListBox*>(w.GetDlgItem(1156));
        auto* slider = static_cast<CSliderCtrl*>(w.GetDlgItem(1158));
        ASSERT_EQ(list->GetCount(), 2);
        // GetSel gives a positive number for a selected line and a negative one for an error, so
        // the comparison with 0 rules out both an error and an unselected line.
        EXPECT_GT(list->GetSel(0), 0);
        EXPECT_GT(list->GetSel(1), 0);
        EXPECT_EQ(slider->GetPos(), 5);
        list->SetSel(0, FALSE);
        list->SetSel(1, FALSE);
        static_cast<CButton*>(w.GetDlgItem(IDOK))->Click();
        EXPECT_EQ(p.messages(), std::vector<std::string>{Msg(1082)});
        // The refusal leaves the dialog open, which lets the same script go on to a valid choice.
        EXPECT_FALSE(dlg.IsEnded());
        list->SetSel(1, TRUE);
        slider->SetPos(0);
        static_cast<CButton*>(w.GetDlgItem(IDOK))->Click();
        EXPECT_TRUE(dlg.IsEnded());
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // The result lists slot indexes, so the second line of the list gives 1.
    EXPECT_EQ(dlg.Chosen(), std::vector<int>{1});
    EXPECT_EQ(dlg.ResolutionFactor(), 0.125);  // cells eight times the grid's intervals
    // Positions 0 to 11 give 2 to the power of position - 3: 0 gives 1/8, 3 gives 1, 5 gives 4 and
    // 11 gives 256. Positions outside, here -1 and 12, fall back to 2. The factors are powers of
    // two and exact as doubles, so they can be compared with ==.
    const std::pair<int, double> factors[] = {{-1, 2}, {0, 0.125}, {3, 1}, {5, 4}, {11, 256}, {12, 2}};
    for (const auto& [position, factor] : factors)
        EXPECT_EQ(CGridColorDlg::FactorOfPosition(position), factor) << position;
}

}  // namespace shell_properties_dialog_test
