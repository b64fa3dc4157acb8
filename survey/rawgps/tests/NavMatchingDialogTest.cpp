// The navigation file matching dialog headless: the known navigation files as the list's choices
// (a name in two folders once, with the path added last), choices written into the observation
// records as they are made, OK only when every row has a file, Browse with and without a current
// cell, the Delete key, resizing; and the RINEX import running it through its entry.
#include "RawGPSTestSupport.h"

#include "platform/mfc/Chooser.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/WinUser.h"
#include "survey/rawgps/tNavMatchingDialog.h"
#include "survey/rawgps/tRINEXFileImportFilter.h"

namespace rawgps_nav_matching_test {

class NavMatchingDialogTest : public rawgps_testing::RawImportTest {
protected:
    static _RinexFileImport Observation(const std::string& file, const std::string& navigation = "")
    {
        _RinexFileImport r;
        r.file = tString(file.c_str());
        r.isObservation = 1;
        r.navigationFile = tString(navigation.c_str());
        r.hasNavigation = navigation.empty() ? 0 : 1;
        return r;
    }
    static _RinexFileImport Navigation(const std::string& file)
    {
        _RinexFileImport r;
        r.file = tString(file.c_str());
        r.navigationFile = r.file;
        return r;
    }
    static std::string Value(tNavGrid& g, ROWCOL row, ROWCOL col) { return g.GetValueRowCol(row, col).GetString(); }
    static bool OkEnabled(tNavMatchingDialog& d) { return d.GetDlgItem(IDOK)->IsWindowEnabled() != FALSE; }

    CScriptedFrontEnd front;
    CScriptedChooser chooser;
};

TEST_F(NavMatchingDialogTest, ChoicesReachTheRecordsAndOKWaitsForEveryRow)
{
    CFrontEndScope frontScope(front);
    CChooserScope chooserScope(chooser);
    std::vector<_RinexFileImport> observations = {Observation("/f/one/A0920.05o", "/f/one/A0920.05n"),
                                                  Observation("/f/two/B0920.05o"), Observation("/f/three/C0920.05o")};
    // A0920.05n again from another folder: the later path wins.
    std::vector<_RinexFileImport> navigations = {Navigation("/f/navs/A0920.05n"), Navigation("/f/navs/b.nav")};
    front.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tNavMatchingDialog&>(w);
        tNavGrid& g = d.Grid();
        ASSERT_EQ(g.GetRowCount(), 3u);
        EXPECT_EQ(Value(g, 0, 1), "Observation file");
        EXPECT_EQ(Value(g, 0, 2), "Navigation file");
        EXPECT_EQ(Value(g, 2, 1), "B0920.05o");
        EXPECT_EQ(Value(g, 1, 2), "A0920.05n");
        EXPECT_EQ(Value(g, 2, 2), "");
        EXPECT_EQ(d.BuildChoiceList().str(), "A0920.05n\nb.nav");
        EXPECT_EQ(d.PathOfName(tString("A0920.05n")).str(), "/f/navs/A0920.05n");
        EXPECT_FALSE(OkEnabled(d)) << "two rows have no navigation file";

        // Browse with no current cell: the files become choices, no row is filled; the chooser
        // starts in the first observation's folder.
        ASSERT_FALSE(g.HasCurrentCell());
        chooser.AnswerFile({CString("/f/more/Z.nav"), CString("/f/more/c0920.05n")});
        d.OnBrowse();
        ASSERT_EQ(chooser.FileChoices().size(), 1u);
        EXPECT_NE(std::string(chooser.FileChoices()[0].initialFolder.GetString()).find("/f/one"), std::string::npos);
        EXPECT_TRUE(chooser.FileChoices()[0].flags & OFN_ALLOWMULTISELECT);
        EXPECT_EQ(d.BuildChoiceList().str(), "A0920.05n\nZ.nav\nb.nav\nc0920.05n") << "byte order: upper case first";
        EXPECT_EQ(Value(g, 2, 2), "");

        // The user picks b.nav from row 2's list: the record takes it at once.
        ASSERT_TRUE(g.SetCurrentCell(2, 2));
        auto* list = dynamic_cast<CGXComboBoxWnd*>(g.GetRegisteredControl(tNavMatchingDialog::kNavList));
        ASSERT_NE(list, nullptr);
        g.GetCurrentCellControl()->Init(2, 2);
        list->UserPick(2);
        EXPECT_EQ(Value(g, 2, 2), "b.nav");
        EXPECT_EQ(observations[1].navigationFile.str(), "/f/navs/b.nav");
        EXPECT_EQ(observations[1].hasNavigation, 1);
        EXPECT_FALSE(OkEnabled(d));
        // Delete stores the choice again instead of clearing it.
        g.ProcessKeys(&g, WM_KEYDOWN, 46, 1, 0);
        EXPECT_EQ(Value(g, 2, 2), "b.nav");

        // Browse on row 3 with three files: only the first fills the row, all three are choices.
        g.TransferCurrentCell(true);
        ASSERT_TRUE(g.SetCurrentCell(3, 2));
        chooser.AnswerFile({CString("/f/third/n1.nav"), CString("/f/third/n2.nav"), CString("/f/third/n3.nav")});
        d.OnBrowse();
        EXPECT_NE(std::string(chooser.FileChoices()[1].initialFolder.GetString()).find("/f/three"), std::string::npos);
        EXPECT_EQ(Value(g, 3, 2), "n1.nav");
        // The current cell's list shows the new choices and the file chosen.
        EXPECT_EQ(list->GetCount(), 7);
        CString shown;
        list->GetCurrentText(shown);
        EXPECT_EQ(std::string(shown.GetString()), "n1.nav");
        EXPECT_EQ(observations[2].navigationFile.str(), "/f/third/n1.nav");
        EXPECT_EQ(d.NavFileCount(), 7u);
        EXPECT_TRUE(OkEnabled(d)) << "every row has its file";
        // A cancelled browse changes nothing.
        chooser.Cancel();
        d.OnBrowse();
        EXPECT_EQ(d.NavFileCount(), 7u);
        d.OnCancel();
    });
    tNavMatchingDialog dialog(nullptr);
    EXPECT_EQ(dialog.Match(observations, navigations), 2);
    EXPECT_EQ(front.Remaining(), 0);
    EXPECT_EQ(observations[2].navigationFile.str(), "/f/third/n1.nav") << "choices stay after Cancel";
}

TEST_F(NavMatchingDialogTest, ResizingBelowTheLimitMovesNothing)
{
    CFrontEndScope frontScope(front);
    std::vector<_RinexFileImport> observations = {Observation("/f/A0920.05o", "/f/A0920.05n")}, navigations;
    front.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tNavMatchingDialog&>(w);
        auto place = [&](int id) {
            CRect r;
            d.GetDlgItem(id)->GetWindowRect(&r);
            return r;
        };
        // The front end tells the grid the size it shows it at: the columns fill it.
        d.Grid().SetViewSize(900, 300);
        int used = 0;
        for (ROWCOL c = 0; c <= 2; ++c) used += d.Grid().GetColWidth(c);
        EXPECT_GE(used, 898);
        EXPECT_LE(used, 899);
        d.OnSize(0, 600, 320);   // the first size is only kept
        const CRect ok = place(IDOK), browse = place(tNavMatchingDialog::kBrowse);
        const int column = d.Grid().GetColWidth(2);
        d.OnSize(0, 260, 320);   // too narrow
        d.OnSize(0, 600, 120);   // too low
        EXPECT_EQ(place(IDOK), ok);
        d.OnSize(0, 640, 350);   // 40 wider and 30 higher than the last accepted size
        EXPECT_EQ(place(IDOK).left, ok.left + 40);
        EXPECT_EQ(place(IDOK).top, ok.top + 30);
        EXPECT_EQ(place(IDOK).Width(), ok.Width());
        EXPECT_EQ(place(tNavMatchingDialog::kBrowse).top, browse.top + 30);
        d.Grid().SetViewSize(940, 330);   // the front end shows the grown grid
        EXPECT_EQ(d.Grid().GetColWidth(2), column + 20) << "the columns share the grid's new width";
        EXPECT_TRUE(OkEnabled(d));
        d.EndDialog(IDOK);
    });
    tNavMatchingDialog dialog(nullptr);
    EXPECT_EQ(dialog.Match(observations, navigations), 1);
}

TEST_F(NavMatchingDialogTest, TheRinexImportAsksTheDialogAndStopsAtCancel)
{
    CFrontEndScope frontScope(front);
    InstallRawGPSSeams();
    const std::string observation = Field() + "/alone0920.05o";
    std::ofstream(observation) << "not read before the match";
    int shown = 0;
    front.Add([&](CWnd& w) {
        ++shown;
        auto& d = dynamic_cast<tNavMatchingDialog&>(w);
        EXPECT_EQ(d.Grid().GetRowCount(), 1u);
        EXPECT_FALSE(OkEnabled(d));
        d.OnCancel();
    });
    tRINEXFileImportFilter filter;
    tArrayOfStrings files, names;
    files.Add(tString(observation.c_str()));
    names.Add(tString("alone0920.05o"));
    tImportReporter reporter;
    std::vector<tImportReporter*> reporters = {&reporter};
    EXPECT_EQ(filter.PrepareFiles(files, 0, reporters, names), 0);
    EXPECT_EQ(shown, 1);
}

} // namespace rawgps_nav_matching_test
