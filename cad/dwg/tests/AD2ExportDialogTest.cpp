// The drawing export's settings dialog, driven as the user drives it: its lists and their choice,
// the prototype shown bare and stored full, Browse, Cancel, and the coordinate system button.
#include "../../shell/tests/CADTestSupport.h"

#include "cad/dwg/tAD2Versions.h"
#include "cad/dwg/tAutoCADExportDialog.h"
#include "cad/dwg/tAutoCADExportFilter.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tOSFile.h"
#include "engine/db/KodrinClient.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/points/tSecondaryTransformer.h"
#include "platform/mfc/Chooser.h"
#include "testing/ChoosingDocument.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace ad2_export_dialog_test {

using cad_test::CADShell;

// Keeps the list's own order, so comparing the result with an expected vector checks the order of
// the entries as well as their texts.
std::vector<std::string> Items(const CComboBox& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.GetCount(); ++i) out.emplace_back(list.GetLBText(i).GetString());
    return out;
}

// The id has to belong to a control of the window, as the pointer found is used directly.
std::string Text(CWnd& w, int id) { return std::string(w.GetDlgItem(id)->GetWindowTextString().GetString()); }

class ExportDialog : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests can rely on a running
    // shell with a project open.
    void SetUp() override
    {
        ASSERT_TRUE(s.Start());
        ASSERT_TRUE(s.Open("Dialog"));
    }
    CADShell s;
};

TEST_F(ExportDialog, ListsChoicesAndThePrototypeShownBareStoredFull)
{
    tAutoCADExportFilter filter;
    filter.SetPrototype(tOSFile::SystemFile("proto.dxf"));
    // The script is queued first because DoOptionsDlg returns only once the dialog has closed. It
    // must end by closing the dialog itself, here with OnOK; its captures by reference stay valid
    // because it runs inside that call.
    s.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tAutoCADExportDialog&>(w);
        EXPECT_EQ((std::vector<std::string>{"DWG", "Ascii DXF", "Binary DXF"}), Items(d.Formats()));
        EXPECT_EQ(9u, Items(d.Versions()).size());
        // Nothing but the prototype was set, so 1 (Ascii DXF) and 6 (Version 13) are the settings
        // the filter was constructed with. The index in each list is the number the filter stores.
        EXPECT_EQ(1, d.Formats().GetCurSel());
        EXPECT_EQ(6, d.Versions().GetCurSel());
        EXPECT_TRUE(d.Formats().IsWindowEnabled());
        EXPECT_EQ("proto.dxf", Text(w, tAutoCADExportDialog::kPrototype));
        // Both choices differ from the opening 6 and 1, so a dialog that failed to store them
        // would be noticed below.
        d.Versions().UserSelect(8);
        d.Formats().UserSelect(2);
        w.GetDlgItem(tAutoCADExportDialog::kPrototype)->SetWindowText("other.dxf");
        d.OnOK();
    });
    filter.DoOptionsDlg(0, 0);
    // Without this check a dialog that never opened would leave the script, and every expectation
    // in it, silently unrun.
    EXPECT_EQ(0, s.shell.frontEnd.Remaining());
    EXPECT_EQ(8, filter.Version());
    EXPECT_EQ(2, filter.Format());
    // The bare name typed into the dialog comes back as a path in the system folder.
    EXPECT_EQ(std::string(tOSFile::SystemFile("other.dxf").GetString()), filter.Prototype().GetString());
    // The status line names what the export now writes.
    EXPECT_EQ(std::string(filter.FilterDescription(0).GetString()), "Version 2000, Binary DXF");

    // A prototype elsewhere is shown and kept whole; Cancel keeps every setting.
    filter.SetPrototype(tString("/elsewhere/proto.dwg"));
    s.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tAutoCADExportDialog&>(w);
        EXPECT_EQ("/elsewhere/proto.dwg", Text(w, tAutoCADExportDialog::kPrototype));
        EXPECT_EQ(8, d.Versions().GetCurSel());
        // The choice is moved off 8 before Escape; otherwise the version check after the dialog
        // would pass even if Cancel stored the lists.
        d.Versions().UserSelect(0);
        static_cast<CDialog&>(w).PressEscape();
    });
    filter.DoOptionsDlg(0, 0);
    EXPECT_EQ(8, filter.Version());
    EXPECT_EQ("/elsewhere/proto.dwg", std::string(filter.Prototype().GetString()));
}

// A list of one item is disabled with that item chosen; a text that begins no item chooses the first.
TEST_F(ExportDialog, ListFillingChoosesByPrefixAndDisablesASingleItem)
{
    tAutoCADExportDialog dialog(nullptr);
    s.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tAutoCADExportDialog&>(w);
        tArrayOfStrings one;
        one.Add(tString("Ascii DXF"));
        // "Binary" does not begin "Ascii DXF", so index 0 is the fallback and not a match.
        tAutoCADExportDialog::FillList(d.Formats(), one, tString("Binary"));
        EXPECT_EQ(1, d.Formats().GetCount());
        EXPECT_EQ(0, d.Formats().GetCurSel());
        EXPECT_FALSE(d.Formats().IsWindowEnabled());
        // Version 13, at index 6, begins with this text too, but the earlier match at index 3
        // wins.
        tAutoCADExportDialog::FillList(d.Versions(), tAD2VersionConverter().Items(), tString("version 1"));
        EXPECT_EQ(3, d.Versions().GetCurSel()) << "the first beginning with the text, ignoring case";
        // The list still has index 3 chosen from the fill before; ending at 0 shows that a refill
        // without a match does not keep the old choice.
        tAutoCADExportDialog::FillList(d.Versions(), tAD2VersionConverter().Items(), tString("Release 99"));
        EXPECT_EQ(0, d.Versions().GetCurSel());
        static_cast<CDialog&>(w).PressEscape();
    });
    dialog.DoModal();
}

TEST_F(ExportDialog, BrowseStoresThePrototypeAndLeavesTheSystemFolderCurrent)
{
    CScriptedChooser chooser;
    CChooserScope scope(chooser);
    const std::string elsewhere = s.shell.dir.file("drawings/site.dxf");
    std::filesystem::create_directories(s.shell.dir.file("drawings"));
    // The answers are used up in order, one for each Browse: a file in the system folder, one
    // outside it, then a cancel.
    chooser.AnswerFile({CString(tOSFile::SystemFile("base.dxf").GetString())});
    chooser.AnswerFile({CString(elsewhere.c_str())});
    chooser.Cancel();
    const std::string system = std::filesystem::path(tOSDirectory::System().GetString()).lexically_normal().string();
    // A lambda, so that the folder is read when the script calls it, after the Browse calls, and
    // not while the test is being set up.
    const auto current = [] { return std::filesystem::current_path().lexically_normal().string(); };
    tAutoCADExportFilter filter;
    s.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tAutoCADExportDialog&>(w);
        d.OnBrowsePrototype();
        EXPECT_EQ("base.dxf", Text(w, tAutoCADExportDialog::kPrototype));
        d.OnBrowsePrototype();
        EXPECT_EQ(elsewhere, Text(w, tAutoCADExportDialog::kPrototype));
        d.OnBrowsePrototype();  // cancelled
        EXPECT_EQ(elsewhere, Text(w, tAutoCADExportDialog::kPrototype));
        // The second file lay in the drawings folder, so this would fail if browsing left that
        // folder current.
        EXPECT_EQ(system, current().substr(0, system.size()));
        d.OnOK();
    });
    filter.DoOptionsDlg(0, 0);
    // The cancelled Browse counts as a call too, hence three. The assertion also guards the
    // indexing that follows.
    ASSERT_EQ(3u, chooser.FileChoices().size());
    EXPECT_EQ("Prototype Drawing", std::string(chooser.FileChoices()[0].title.GetString()));
    // The second chooser was opened with the name the first one had left in the prototype field.
    EXPECT_EQ("base.dxf", std::string(chooser.FileChoices()[1].fileName.GetString()));
    EXPECT_EQ(elsewhere, filter.Prototype().GetString());
}

TEST_F(ExportDialog, AnotherCoordinateSystemStaysInForceAfterCancel)
{
    KodrinClient* client = tCADSubSystem::TheClient();
    ASSERT_NE(nullptr, client);
    // A copy of the project's parameters with only the two names changed, so the new system is
    // valid and can be told apart by its names, which the dialog joins as "Elsewhere, Far Zone".
    tTolvarGeoParameters p = client->TheProjection()->GeoParameters();
    p.CoordinateSystemName("Elsewhere");
    p.ZoneName("Far Zone");
    tTolvarWorldTransformer elsewhere;
    ASSERT_EQ(1, elsewhere.Create(p));
    auto* document = new suite_testing::ChoosingDocument();
    IDispatchPtr driver(document);
    // The application's own component comes back afterwards.
    IDispatchPtr previous(KodrinClient::TheVornaInterface());
    KodrinClient::SetVornaInterface(driver);
    // The answer must be in place before the button is clicked, since the click asks this document
    // for a system.
    document->chosen = elsewhere.GetCSIB();
    // Starting with none pending means that the transformer found after the dialog can only have
    // come from the button.
    client->ClearSecondaryTransformer();
    tAutoCADExportFilter filter;
    s.shell.frontEnd.Add([&](CWnd& w) {
        dynamic_cast<CButton*>(w.GetDlgItem(tAutoCADExportDialog::kChooseSystem))->Click();
        EXPECT_EQ("Elsewhere, Far Zone", Text(w, tAutoCADExportDialog::kSystemName));
        static_cast<CDialog&>(w).PressEscape();
    });
    filter.DoOptionsDlg(0, 0);
    // Unlike the version and format, which Cancel discards, the chosen system was handed to the
    // client at the click, so Escape does not take it back.
    ASSERT_NE(nullptr, client->GetPendingSecondaryTransformer());
    EXPECT_EQ("Elsewhere", client->GetPendingSecondaryTransformer()->SecondaryTransformer()->GeoParameters().CoordinateSystemName().str());
    // The client and its interface are shared beyond this test, so both are put back for whatever
    // runs next.
    client->ClearSecondaryTransformer();
    KodrinClient::SetVornaInterface(previous);
}

}  // namespace ad2_export_dialog_test
