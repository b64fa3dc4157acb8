// The packet editor, the style library dialog and the find window, over the framework's own
// window resources.
#include "framework/app/DesktopResources.h"
#include "geodesy/csdb/CsdInterfaces.h"
#include "framework/app/tCoordSysDetailsDlg.h"
#include "framework/app/tEditPacket.h"
#include "framework/app/tFFI.h"
#include "framework/app/tFindDialog.h"
#include "framework/app/tMainLibraryDlg.h"
#include "framework/app/tSaveSiteDlg.h"
#include "framework/app/tSubSystemLibrary.h"
#include "framework/plan/tests/PlanProject.h"
#include "engine/base/tSubSystem.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/points/tNetworkAdjustmentParams.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/settings/tAppConfig.h"
#include "engine/settings/tProjCfg.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/PropertySheet.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Messages.h"
#include "platform/win/Registry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// A pick has to carry this field number for the packet editor to take it; the same pick sent with
// 999 is ignored.
constexpr int kPacketList = 30101;

// Empties the calling thread's message queue. PeekMessage returns at once when nothing is left,
// where GetMessage would wait and hang the test.
void DrainMessages()
{
    MSG msg{};
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::DispatchMessage(&msg);
    }
}

// A packet of a name, a distance, a point and a note, over an open project (for the converters).
class EditPacketTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CUiResources::Reset();
        tTypeConversionLibrary::GetLibrary()->ApplyDisplaySettings();
        // The order of these calls fixes the field numbers used throughout: 0 name, 1 distance, 2
        // point, 3 note. The point is given no value, so its line changes only by a pick.
        defn.AddField("Name", sftString, 32);
        defn.AddField("Distance", sftDistance, 8);
        defn.AddField("Point", sftPointID, 4);
        defn.AddField("Note", sftString, 32);
        // The packet is given the address of the definition, which is declared before it and
        // therefore outlives it.
        packet.SetDefinition(&defn);
        packet.SetField(0, tString("Kerb"));
        packet.SetField(1, kDistance);
        packet.SetField(3, tString("old"));
    }
    void TearDown() override
    {
        // A test may end with its dialog still open. It is closed first, then the pending work and
        // the remaining messages are run, all while the packet and the project still exist.
        tSemiModality::CloseAll();
        AfxPumpPending();
        DrainMessages();
        CUiResources::Reset();
    }
    tString Text(int field) const
    {
        tString s;
        packet.GetField(field, s);
        return s;
    }
    double Distance() const
    {
        double d = 0;
        packet.GetField(1, d);
        return d;
    }
    // Opens the dialog beside the others, kept after it closes so that the test can look at it.
    std::unique_ptr<tEditPacketDlg> Open(long flags = 0)
    {
        auto dlg = std::make_unique<tEditPacketDlg>();
        // The unique_ptr owns the dialog; if it also deleted itself on closing, it would be
        // destroyed twice.
        dlg->SelfDestruct(0);
        dlg->Setup("Query parameters", 0);
        // The dialog works on the fixture's own packet and reports through accepted, which goes
        // from -1 to 0 when the dialog opens and to 1 when OK stores the values.
        dlg->Data(&packet, &accepted, flags);
        EXPECT_TRUE(dlg->DoSemiModal());
        dlg->SelectLine(0);
        return dlg;
    }
    // Has more decimals than the list shows, so a value that went through the displayed text and
    // back would no longer compare equal.
    static constexpr double kDistance = 12.3456789012;
    PlanProject project;
    tSurveyPacketDefn defn;
    tSurveyPacket packet;
    int accepted = -1;
};

TEST_F(EditPacketTest, LinesShowTheFieldsAndOKStoresOnlyWhatWasTyped)
{
    auto dlg = Open();
    EXPECT_EQ(dlg->GetWindowTextString(), "Query parameters");
    EXPECT_EQ(accepted, 0);
    tTreeListBox& list = dlg->List();
    ASSERT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list.GetNode(0)->label, tString("Name"));
    EXPECT_EQ(list.GetNode(0)->value, tString("Kerb"));
    EXPECT_NE(list.GetNode(1)->value.Find("12.3"), -1) << list.GetNode(1)->value.GetString();
    EXPECT_EQ(list.GetCurSel(), 0);
    EXPECT_TRUE(list.Editing()) << "the first line is edited at once";
    EXPECT_FALSE(dlg->GetDlgItem(IDC_DESKTOP_EDITPACKET_FIELD)->IsWindowVisible());

    // Fields and lines; a line outside gives nothing.
    EXPECT_EQ(dlg->LineNumber(3), 3);
    // The packet has four lines, 0 to 3, so 9 lies outside.
    EXPECT_EQ(dlg->LineNumber(9), -1);
    EXPECT_EQ(dlg->SelectField(3), 3);
    ASSERT_TRUE(list.UserType("new note"));
    // Ending the edit keeps the typed text in the line.
    EXPECT_EQ(dlg->SelectLine(-1), 3);
    EXPECT_FALSE(list.Editing());
    EXPECT_EQ(list.GetNode(3)->value, tString("new note"));
    EXPECT_EQ(Text(3), tString("old")) << "nothing reaches the packet before OK";

    dlg->SelectField(0);
    ASSERT_TRUE(list.UserType("Fence"));
    static_cast<CButton*>(dlg->GetDlgItem(IDOK))->Click();
    EXPECT_TRUE(dlg->IsEnded());
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(Text(0), tString("Fence")) << "typed into the open editor, stored by OK";
    EXPECT_EQ(Text(3), tString("new note"));
    // The distance line was shown rounded; untouched, the stored value stays exact.
    EXPECT_EQ(Distance(), kDistance);
}

TEST_F(EditPacketTest, ARefusedLineKeepsTheDialogOpenAndThePacketWhole)
{
    auto dlg = Open();
    tTreeListBox& list = dlg->List();
    ASSERT_TRUE(list.UserType("Wall"));
    dlg->SelectField(1);
    ASSERT_TRUE(list.UserType("twelve"));
    // Queued ahead of the click, since the refusal message appears while OK is being handled.
    project.prompter.Answer(IDOK);
    static_cast<CButton*>(dlg->GetDlgItem(IDOK))->Click();

    EXPECT_FALSE(dlg->IsEnded());
    EXPECT_EQ(project.prompter.Prompts().size(), 1u) << "the refusal is explained";
    EXPECT_EQ(accepted, 0);
    EXPECT_EQ(dlg->FailingLine(), 1);
    EXPECT_EQ(list.GetCurSel(), 1) << "the refused line is made current";
    EXPECT_EQ(Text(0), tString("Kerb")) << "a line accepted before the refusal is not written either";
    EXPECT_EQ(Distance(), kDistance);

    // Put right, OK goes through.
    dlg->SelectLine(1);
    ASSERT_TRUE(list.UserType("7.5"));
    static_cast<CButton*>(dlg->GetDlgItem(IDOK))->Click();
    EXPECT_TRUE(dlg->IsEnded());
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(dlg->FailingLine(), -1);
    EXPECT_EQ(Text(0), tString("Wall"));
    EXPECT_DOUBLE_EQ(Distance(), 7.5);
}

TEST_F(EditPacketTest, CancelAndReadOnlyLeaveThePacket)
{
    {
        // The inner block destroys the cancelled dialog before a second one is opened on the same
        // packet.
        auto dlg = Open();
        ASSERT_TRUE(dlg->List().UserType("Gate"));
        static_cast<CButton*>(dlg->GetDlgItem(IDCANCEL))->Click();
        EXPECT_TRUE(dlg->IsEnded());
        EXPECT_EQ(accepted, 0);
        EXPECT_EQ(Text(0), tString("Kerb"));
    }
    auto dlg = Open(1);
    EXPECT_TRUE(dlg->IsReadOnly());
    EXPECT_FALSE(dlg->List().Editing());
    EXPECT_FALSE(dlg->List().Edit()) << "no line of a read-only packet opens an editor";
    // Puts text straight into the field control, past the list that refuses to edit, to show that
    // OK on a read-only packet stores nothing by this way either.
    dlg->GetDlgItem(IDC_DESKTOP_EDITPACKET_FIELD)->SetWindowText("Gate");
    static_cast<CButton*>(dlg->GetDlgItem(IDOK))->Click();
    EXPECT_TRUE(dlg->IsEnded());
    EXPECT_EQ(Text(0), tString("Kerb"));
}

TEST_F(EditPacketTest, APointPickedInThePlanFillsThePointLineOnly)
{
    auto dlg = Open();
    tTreeListBox& list = dlg->List();

    // A pick carries its kind, the field it is meant for and the point. DoFFI returns 1 only if
    // the current line took the point, and here the current line is still the name.
    tFFI onName(tFFI::kClick, kPacketList);
    onName.SetPointID("P7");
    EXPECT_EQ(dlg->DoFFI(&onName), 0) << "the name line takes no point";
    EXPECT_EQ(list.GetNode(0)->value, tString("Kerb"));

    dlg->SelectField(2);
    tFFI passing(tFFI::kCursor, kPacketList);
    passing.SetPointID("P6");
    EXPECT_EQ(dlg->DoFFI(&passing), 0) << "the cursor passing over a point picks nothing";
    // The modified mark stays clear after the passing cursor and is set only by the click below.
    EXPECT_FALSE(list.GetModify(2));
    tFFI onPoint(tFFI::kClick, kPacketList);
    onPoint.SetPointID("P7");
    EXPECT_EQ(dlg->DoFFI(&onPoint), 1);
    EXPECT_EQ(list.GetNode(2)->value, tString("P7"));
    EXPECT_TRUE(list.GetModify(2));

    // The point line is still current and this is a click, so the field number is the only thing
    // that can make the dialog turn it down.
    tFFI otherField(tFFI::kClick, 999);
    otherField.SetPointID("P8");
    EXPECT_EQ(dlg->DoFFI(&otherField), 0) << "a pick meant for another field";
    EXPECT_EQ(list.GetNode(2)->value, tString("P7"));
}

// ---- the style library dialog

// Styles as keys below the library's tree; what the dialog asked of the subsystem is written down.
class KeyStyleLibrary : public tSubSystemLibrary {
public:
    using tSubSystemLibrary::tSubSystemLibrary;
    void ActivateStyle(tString name) override { calls.push_back("activate " + name.str()); }
    bool EditStyle(tString name, int readOnly) override
    {
        calls.push_back("edit " + name.str() + " " + std::to_string(readOnly));
        return true;
    }
    int NewStyle(tString name, int edit) override
    {
        calls.push_back("new " + name.str() + " " + std::to_string(edit));
        // Writing one value creates the style's key, and that is enough for the library to list
        // it. Kind tells the origins apart: 0 for the default, 1 for a new style, 2 for a copy.
        return tAppConfig::Put(KeyPrefix() + name.str(), "Kind", 1);
    }
    int CopyStyle(tString source, tString target, int edit) override
    {
        calls.push_back("copy " + source.str() + " " + target.str() + " " + std::to_string(edit));
        // The call is noted even when it is told to fail. No key is written then, and the 0 is
        // what makes the dialog report the failure.
        return failCopy ? 0 : tAppConfig::Put(KeyPrefix() + target.str(), "Kind", 2);
    }
    void CreateDefaultStyles() override
    {
        calls.push_back("defaults");
        tAppConfig::Put(KeyPrefix() + "Default", "Kind", 0);
    }
    // The store is empty at the start of each test, so this answers no at first and the dialog
    // asks for the default styles when it opens.
    int DefaultStylesExist() override { return StyleExistsInLibrary("Default"); }
    std::vector<std::string> calls;
    bool failCopy = false;
};

class LibraryDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CUiResources::Reset();
        // Clears what an earlier test may have stored before the configuration starts, so the
        // library begins without any style.
        win::RegistryStore::erase();
        tAppConfig::Initialise();
        library.SetProjectFolder(folder);
    }
    void TearDown() override
    {
        tAppConfig::Shutdown();
        win::RegistryStore::erase();
        CUiResources::Reset();
    }
    static CListBox* List(CWnd& w) { return static_cast<CListBox*>(w.GetDlgItem(IDC_DESKTOP_LIBRARY_LIST)); }
    static std::vector<std::string> Names(CWnd& w)
    {
        std::vector<std::string> out;
        for (int i = 0; i < List(w)->GetCount(); ++i) out.push_back(List(w)->GetText(i).GetString());
        return out;
    }
    static void Press(CWnd& w, int id) { static_cast<CButton*>(w.GetDlgItem(id))->Click(); }
    // Answers the name dialog the dialog opens with the typed texts, one a showing.
    void AnswerName(std::vector<std::string> typed)
    {
        // The script runs later, when the name dialog opens, so it keeps its own copy of the
        // names; a reference to the parameter would be dead by then.
        frontEnd.Add([typed](CWnd& ask) {
            for (const std::string& t : typed) {
                static_cast<CEdit*>(ask.GetDlgItem(IDC_DESKTOP_TEXT_EDIT))->SetWindowText(t.c_str());
                static_cast<CButton*>(ask.GetDlgItem(IDOK))->Click();
                // A dialog that is still open has refused the name, and the next one is tried.
                if (static_cast<CDialog&>(ask).IsEnded()) return;
            }
            // Reached when the names run out or none were given. Without it the name dialog would
            // stay open and its modal loop would not return.
            static_cast<CButton*>(ask.GetDlgItem(IDCANCEL))->Click();
        });
    }
    suite_testing::TempDir project;
    // Initialised from project, which therefore has to be declared above it.
    tString folder{project.path().c_str()};
    KeyStyleLibrary library{1};
    CScriptedFrontEnd frontEnd;
    CFrontEndScope frontEndScope{frontEnd};
    CScriptedPrompter prompter;
    CPrompterScope prompterScope{prompter};
};

TEST_F(LibraryDialogTest, StylesAreListedMadeActiveEditedCreatedAndCopied)
{
    // Runs inside DoModal below, with the dialog already open and filled. Further scripts are
    // added from within it for the name dialogs that the buttons open.
    frontEnd.Add([&](CWnd& w) {
        // Opening wrote the defaults and made the first style the project's.
        EXPECT_EQ(Names(w), std::vector<std::string>{"Default"});
        EXPECT_EQ(w.GetDlgItem(IDC_DESKTOP_LIBRARY_ACTIVE)->GetWindowTextString(), "Default");
        EXPECT_FALSE(w.GetDlgItem(IDC_DESKTOP_LIBRARY_ACTIVATE)->IsWindowEnabled()) << "already active";

        // New: a name in use is refused (any letter case), then a free one is taken.
        AnswerName({"default", "Tight"});
        // The click returns only after the name dialog has closed, so its script has to be added
        // before. "default" clashes with "Default" and costs one message, then "Tight" is
        // accepted.
        Press(w, IDC_DESKTOP_LIBRARY_NEW);
        EXPECT_EQ(Names(w), (std::vector<std::string>{"Default", "Tight"}));
        EXPECT_EQ(List(w)->GetText(List(w)->GetCurSel()), "Tight") << "the new style is selected";
        EXPECT_TRUE(w.GetDlgItem(IDC_DESKTOP_LIBRARY_ACTIVATE)->IsWindowEnabled());

        // Copy of the selected style under a new name; a cancelled name copies nothing.
        AnswerName({});
        Press(w, IDC_DESKTOP_LIBRARY_COPY);
        AnswerName({"Loose"});
        Press(w, IDC_DESKTOP_LIBRARY_COPY);
        // The source of the copy is "Tight", still selected since it was created. The list is in
        // name order, so "Loose" goes between the other two, and it is the selected style for the
        // next step.
        EXPECT_EQ(Names(w), (std::vector<std::string>{"Default", "Loose", "Tight"}));

        // Make active, and edit by double click.
        Press(w, IDC_DESKTOP_LIBRARY_ACTIVATE);
        EXPECT_EQ(w.GetDlgItem(IDC_DESKTOP_LIBRARY_ACTIVE)->GetWindowTextString(), "Loose");
        List(w)->UserSelect(0);
        // Sends what Windows sends for a double click in a list box: control id in the low word,
        // notification code in the high word and the list's handle in lParam.
        w.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_DESKTOP_LIBRARY_LIST, LBN_DBLCLK),
                      reinterpret_cast<LPARAM>(List(w)->GetSafeHwnd()));
        // Cancel undoes nothing. Each button took effect at once, so "Loose" stays the active
        // style although DoModal returns IDCANCEL.
        Press(w, IDCANCEL);
    });
    tMainLibraryDlg dlg(&library);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // The last 1 of a new or copied style is the edit flag the dialog passes. The 0 after "edit
    // Default" means it is not opened read-only.
    EXPECT_EQ(library.calls, (std::vector<std::string>{"defaults", "activate Default", "new Tight 1", "copy Tight Loose 1",
                                                       "activate Loose", "edit Default 0"}));
    tString active;
    // Read back from the project's own configuration through the folder, not from the dialog or
    // the library.
    ASSERT_TRUE(tProjCfg::Get("Adjustment", "Active Style", active, &folder));
    EXPECT_EQ(active, tString("Loose")) << "the project keeps the style made active";
    EXPECT_EQ(prompter.Prompts().size(), 1u) << "only the name in use was refused";
}

TEST_F(LibraryDialogTest, AFailedCopyIsReportedAndNothingIsListed)
{
    library.failCopy = true;
    frontEnd.Add([&](CWnd& w) {
        AnswerName({"Other"});
        Press(w, IDC_DESKTOP_LIBRARY_COPY);
        EXPECT_EQ(Names(w), std::vector<std::string>{"Default"});
        Press(w, IDCANCEL);
    });
    // Added before DoModal, because the failure message comes up while the script is pressing
    // Copy.
    prompter.Answer(IDOK);
    tMainLibraryDlg dlg(&library);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(prompter.Prompts()[0].text, "The style could not be copied.");
    EXPECT_EQ(tMainLibraryDlg(nullptr).DoModal(), -1) << "no library, no dialog";
}

// ---- the find window

class PageSubsystem : public tSubSystem {
public:
    // Making the object is enough to have it asked for pages: the tests never hand it to the find
    // dialog, which reaches it all the same.
    explicit PageSubsystem(int pages) : tSubSystem(nullptr, nullptr), pages_(pages) {}
    void AddFindPages(tFindDialog* dialog) override
    {
        // One entry for each find dialog that asks, holding the kind that dialog was made with.
        kinds.push_back(dialog->FindKind());
        for (int i = 0; i < pages_; ++i) dialog->AddPage(new CPropertyPage(IDD_DESKTOP_VIEWOPTIONS), true);
    }
    std::vector<int> kinds;

private:
    int pages_;
};

TEST(FindDialogTest, PagesComeFromEverySubsystemAndNoPageIsRefused)
{
    CUiResources::Reset();
    // The pages are built on a window resource of the framework, so the resources are loaded
    // before the first page is made.
    ASSERT_TRUE(DesktopLoadResources());
    CScriptedPrompter prompter;
    CPrompterScope prompterScope(prompter);
    {
        PageSubsystem none(0);
        tFindDialog empty(1);
        // The entry is there before DoSemiModal is called, so the pages are collected in the
        // dialog's constructor and a subsystem has to exist before the dialog does.
        EXPECT_EQ(none.kinds, std::vector<int>{1});
        prompter.Answer(IDOK);
        EXPECT_FALSE(empty.DoSemiModal());
        EXPECT_EQ(prompter.Prompts().size(), 1u) << "the user is told there is nothing to find";
    }
    PageSubsystem first(2), second(1);
    // Made with new and not deleted here, because the sheet outlives the DoSemiModal call and is
    // destroyed by the framework after it closes.
    auto* sheet = new tFindDialog(0);
    EXPECT_EQ(first.kinds, std::vector<int>{0});
    EXPECT_EQ(second.kinds, std::vector<int>{0});
    // Two pages from the first subsystem and one from the second.
    EXPECT_EQ(sheet->GetPageCount(), 3);
    ASSERT_TRUE(sheet->DoSemiModal()) << "the framework owns it from here and deletes its pages with it";
    EXPECT_EQ(tSemiModality::IsSemiModal(), 1);
    // Closing only starts the end of the sheet. The pending work and messages are run here so that
    // it is gone before the resources are reset and the subsystems leave scope.
    tSemiModality::CloseAll();
    AfxPumpPending();
    DrainMessages();
    CUiResources::Reset();
}

// ---- saving a site, the details of a system

constexpr double kDeg = 3.14159265358979323846 / 180.0;

// A complete transverse Mercator system on a seven-parameter datum.
tTolvarGeoParameters Bessel()
{
    // The base for the tests below, which change single values of a copy. As it stands it is
    // complete enough to be saved as a site.
    tTolvarGeoParameters p;
    p.CoordinateSystemName("Test Grid");
    p.ZoneName("Zone 1");
    p.DatumName("Bessel Datum");
    p.EllipsoidName("Bessel 1841");
    p.EllipsoidSemiMajorAxis(6377397.155);
    p.EllipsoidSemiMinorAxis(6356078.962818);
    p.DatumMethodID(tTolvarGeoParameters::dmSevenParameter);
    p.DatumTranslationX(582.0);
    p.DatumTranslationY(105.0);
    p.DatumTranslationZ(414.0);
    // Rotations are held in radians. A radian has about 206264.806 seconds of arc, so -1.04
    // seconds becomes roughly -0.00000504, and the details dialog turns it back into -1.0400".
    p.DatumRotationX(-1.04 / 206264.806);
    p.DatumRotationY(-0.35 / 206264.806);
    p.DatumRotationZ(3.08 / 206264.806);
    p.DatumScaleFactor(8.3);
    p.ProjectionID(21);
    p.ProjectionCentralLatitude(0.0);
    // Angles are in radians as well: 9 degrees is stored as about 0.157.
    p.ProjectionCentralLongitude(9 * kDeg);
    p.ProjectionFalseNorthing(0.0);
    p.ProjectionFalseEasting(500000.0);
    p.ProjectionScaleFactor(0.9996);
    return p;
}

class SaveSiteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CUiResources::Reset();
        // An empty database as the component writes it.
        _com_ptr_t<csdb::ICsdDatabase> db;
        // A failed ASSERT in SetUp keeps the test body from running, so no test goes on without
        // its database file.
        ASSERT_TRUE(SUCCEEDED(db.CreateInstance("Corvane.CoordinateSystemDatabase.Database")));
        _com_ptr_t<csdb::ICsdFileWriter> writer;
        ASSERT_TRUE(SUCCEEDED(writer.CreateInstance("Corvane.CoordinateSystemDatabase.WorkAreaDatabase")));
        ASSERT_TRUE(SUCCEEDED(writer->Write(_bstr_t(database.c_str()), db)));
    }
    void TearDown() override { CUiResources::Reset(); }
    // Whether the database file holds a site of the name.
    bool HasSite(const char* name) const
    {
        // The file is read afresh on each call, so the answer tells what was really saved and not
        // what a dialog holds in memory. A file that cannot be read counts as not holding the
        // site.
        _com_ptr_t<csdb::ICsdFileReader> reader;
        _com_ptr_t<csdb::ICsdDatabase> db;
        if (FAILED(reader.CreateInstance("Corvane.CoordinateSystemDatabase.WorkAreaDatabase")) ||
            FAILED(reader->Read(_bstr_t(database.c_str()), &db)) || !db)
            return false;
        _com_ptr_t<csdb::ICsdCollection> sites;
        if (FAILED(db->get_Sites(&sites)) || !sites) return false;
        _com_ptr_t<csdb::ICsdRecord> site;
        // Compared with S_OK and not tested with SUCCEEDED, since S_FALSE is a success code too
        // and must not pass for a site that was found.
        return sites->get_Item(_variant_t(name), &site) == S_OK && site;
    }
    // Runs the dialog, typing the names in turn until it closes; the last answer of DoModal.
    INT_PTR Run(const tTolvarGeoParameters& p, std::vector<std::string> typed)
    {
        frontEnd.Add([typed](CWnd& w) {
            for (const std::string& t : typed) {
                static_cast<CEdit*>(w.GetDlgItem(IDC_DESKTOP_SAVESITE_NAME))->SetWindowText(t.c_str());
                static_cast<CButton*>(w.GetDlgItem(IDOK))->Click();
                if (static_cast<CDialog&>(w).IsEnded()) return;
            }
            // If every name was refused the dialog is cancelled, so Run returns IDCANCEL and the
            // test does not hang.
            static_cast<CButton*>(w.GetDlgItem(IDCANCEL))->Click();
        });
        tSaveSiteDlg dlg(p);
        // Points the dialog at the test's own file, and has to come before DoModal so that the
        // save goes there.
        dlg.DatabaseFile(database.c_str());
        return dlg.DoModal();
    }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> out;
        for (const CPrompt& prompt : prompter.Prompts()) out.push_back(prompt.text.GetString());
        return out;
    }
    suite_testing::TempDir dir;
    // Built from dir, which has to be declared first. The file itself is written in SetUp.
    std::string database = dir.file("current.csd");
    CScriptedFrontEnd frontEnd;
    CFrontEndScope frontEndScope{frontEnd};
    CScriptedPrompter prompter;
    CPrompterScope prompterScope{prompter};
};

TEST_F(SaveSiteTest, OnlyAProjectedSystemWithoutAnAdjustmentTransformationCanBeASite)
{
    tTransformationParameters none;
    tTransformationParameters adjusted;
    // This one member decides: the two transformations are otherwise both left at their defaults.
    adjusted.Validity = 1;
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(tTolvarGeoParameters&);
        const tTransformationParameters* transformation;
        int answer;
    };
    // Each refused case differs from the complete one in a single point. The default plane case
    // sets the central longitude to 0 where the latitude is 0 already, so a projection with both
    // at zero counts as never set up. A semi-major axis of 1e308 counts as no ellipsoid.
    const Case cases[] = {
        {"complete", [](tTolvarGeoParameters&) {}, &none, 1},
        {"adjustment transformation", [](tTolvarGeoParameters&) {}, &adjusted, 0},
        {"no projection", [](tTolvarGeoParameters& p) { p.ProjectionID(0); }, &none, 0},
        {"uninitialised default plane", [](tTolvarGeoParameters& p) { p.ProjectionCentralLongitude(0.0); }, &none, 0},
        {"no ellipsoid", [](tTolvarGeoParameters& p) { p.EllipsoidSemiMajorAxis(1e308); }, &none, 0},
    };
    for (const Case& c : cases) {
        tTolvarGeoParameters p = Bessel();
        c.change(p);
        EXPECT_EQ(tSaveSiteDlg::CanSaveAsSite(p, *c.transformation), c.answer) << c.what;
    }
}

TEST_F(SaveSiteTest, TheNamedSiteIsAddedToTheDatabase)
{
    for (int i = 0; i < 2; ++i) prompter.Answer(IDOK);
    // Blanks around a name are dropped: three spaces leave nothing and are refused, while "
    // Harbour " is stored as "Harbour".
    EXPECT_EQ(Run(Bessel(), {"   ", " Harbour "}), IDOK);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Enter a name for the site."});
    EXPECT_TRUE(HasSite("Harbour"));
    EXPECT_FALSE(std::filesystem::exists(database + ".new")) << "the new file was renamed into place";

    // Another site under the same name is refused and the stored site stays; a new name is taken.
    tTolvarGeoParameters calibrated = Bessel();
    tTolvarSiteAdjustmentParameters shift;
    // Only the site adjustment differs from the stored system. Zone, datum and ellipsoid still
    // agree, so the name of the site is the only possible clash and "Quay" goes through.
    shift.PlaneTranslationNorth(1.25);
    calibrated.SiteAdjustmentParameters(shift);
    prompter.Answer(IDOK);
    EXPECT_EQ(Run(calibrated, {"Harbour"}), IDCANCEL);
    EXPECT_EQ(Messages().back(), "A different site of that name exists already.");
    EXPECT_EQ(Run(calibrated, {"Quay"}), IDOK);
    EXPECT_TRUE(HasSite("Harbour"));
    EXPECT_TRUE(HasSite("Quay"));

    // A zone of the name with other values cannot be stored beside the one there.
    tTolvarGeoParameters rescaled = Bessel();
    // The site name "Pier" is free, but "Zone 1" is already stored with a scale factor of 0.9996.
    // Replacing it would change the sites that use it, so the whole save is refused.
    rescaled.ProjectionScaleFactor(0.9999);
    prompter.Answer(IDOK);
    EXPECT_EQ(Run(rescaled, {"Pier"}), IDCANCEL);
    EXPECT_EQ(Messages().back(), "The database holds a different zone, datum, ellipsoid or geoid under a name this system uses.");
    EXPECT_FALSE(HasSite("Pier"));
}

TEST_F(SaveSiteTest, AMissingDatabaseIsReported)
{
    // SetUp has written the file, so it is removed again here. The last check makes sure that the
    // failed save did not create a new one.
    std::filesystem::remove(database);
    prompter.Answer(IDOK);
    EXPECT_EQ(Run(Bessel(), {"Harbour"}), IDCANCEL);
    EXPECT_EQ(Messages(), std::vector<std::string>{"The coordinate system database cannot be found."});
    EXPECT_FALSE(std::filesystem::exists(database));
}

TEST(CoordSysDetailsTest, TheSystemsValuesAreShownLineByLine)
{
    tTolvarGeoParameters p = Bessel();
    // The minus sign puts the site in the south. 33 degrees and 51.5 minutes is shown as 33
    // degrees 51'30" S, and 12.25 minutes of longitude as 12'15" E.
    p.SiteLocationLatitude(-(33 * kDeg + 51.5 / 60 * kDeg));
    p.SiteLocationLongitude(151 * kDeg + 12.25 / 60 * kDeg);
    p.SiteLocationHeight(42.0);
    const auto lines = tCoordSysDetailsDlg::Lines(p);
    // Looks a value up by its caption, first match first. A caption that is not there gives a
    // readable text, so a missing line shows up as a plain mismatch.
    const auto value = [&](const char* caption) {
        for (const auto& [c, v] : lines)
            if (c == caption) return std::string(v.GetString());
        return std::string("(no line)");
    };
    struct Case {
        const char* caption;
        const char* shown;
    };
    // The inverse flattening is not set anywhere but follows from the axes: 6377397.155 /
    // (6377397.155 - 6356078.962818) = 299.1528. The degree sign is written as its two UTF-8
    // bytes, and the literal is split after it because a hex escape would swallow the digits that
    // follow.
    const Case cases[] = {
        {"Coordinate system", "Test Grid"},
        {"Site", "-"},
        {"Datum transformation", "Seven parameter"},
        {"Translation X", "582.000 m"},
        {"Rotation X", "-1.0400\""},
        {"Scale", "8.3000 ppm"},
        {"Inverse flattening", "299.152812797"},
        {"Central meridian", "9\xC2\xB0" "00'00.00000\"E"},
        {"Scale factor", "0.999600000"},
        {"Geoid", "None"},
        {"Horizontal calibration", "No"},
        {"Site latitude", "33\xC2\xB0" "51'30.00000\"S"},
        {"Site longitude", "151\xC2\xB0" "12'15.00000\"E"},
    };
    for (const Case& c : cases) EXPECT_EQ(value(c.caption), c.shown) << c.caption;

    CUiResources::Reset();
    CScriptedFrontEnd frontEnd;
    CFrontEndScope scope(frontEnd);
    int shown = 0;
    frontEnd.Add([&](CWnd& w) {
        // Goes through the window handle to the object attached to it. If that is not a
        // tTreeListBox the cast gives null and shown becomes -1, which cannot equal the number of
        // lines.
        auto* list = dynamic_cast<tTreeListBox*>(CWnd::FromHandle(w.GetDlgItem(IDC_DESKTOP_CSDETAILS_LIST)->GetSafeHwnd()));
        shown = list ? list->GetCount() : -1;
        static_cast<CButton*>(w.GetDlgItem(IDOK))->Click();
    });
    EXPECT_EQ(tCoordSysDetailsDlg::DoDialog(nullptr, p), IDOK);
    // The window has to show exactly the lines that Lines returns, which ties the values checked
    // above to what the user sees.
    EXPECT_EQ(shown, static_cast<int>(lines.size()));
    CUiResources::Reset();
}

} // namespace
