// The template wizard driven through its page models: a new template made from the Grid Import
// dialog and written to the next "git" file, an edited one written back in place, the page sequence
// with its back stack and pole pages, and the rules of the range, record length, missing value and
// value field pages.
#include "gridtool/shell/TemplateWizard.h"

#include "gridtool/import/GridImportTemplate.h"
#include "gridtool/shell/DrummelIds.h"
#include "gridtool/shell/GridImportDlg.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/UiResources.h"
#include "platform/mfc/WinApp.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class TemplateWizardApp : public CWinApp {
public:
    TemplateWizardApp() : CWinApp("Pallister") {}
};

class TemplateWizardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_NE(CUiResources::LoadLibrary("drummel/Drummel", &error), nullptr) << error;
        app.WriteProfileString("File", "Data", (dir.path() + "/").c_str());
        app.WriteProfileString("File", "GIT Next", nullptr);
    }
    static std::string Text(CWnd& w, int id) { return w.GetDlgItem(id)->GetWindowTextString().GetString(); }
    static bool Enabled(CWnd& w, int id) { return w.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    static bool Visible(CWnd& w, int id) { return w.GetDlgItem(id)->IsWindowVisible() != FALSE; }
    static void Type(CWnd& w, int id, const char* text) { ASSERT_TRUE(dynamic_cast<CEdit*>(w.GetDlgItem(id))->UserType(text)); }
    static void Leave(CWnd& w, int id) { w.GetDlgItem(id)->SendMessage(WM_KILLFOCUS); }
    static void TypeAndLeave(CWnd& w, int id, const char* text)
    {
        Type(w, id, text);
        Leave(w, id);
    }
    static void Press(CWnd& w, int id) { dynamic_cast<CButton*>(w.GetDlgItem(id))->Click(); }
    static int Caption(CWnd& w) { return static_cast<int>(dynamic_cast<CDialog&>(w).GetTemplate()->id); }

    // The pages of a latitude/longitude geoid template for an ASCII grid of six header lines.
    void ScriptGeoidPages(const char* description)
    {
        frontEnd.Add([=](CWnd& w) {
            EXPECT_EQ(Caption(w), 111);
            EXPECT_EQ(w.GetDlgItem(1046), nullptr);  // the first page has no Back
            EXPECT_TRUE(!Enabled(w, 202) && !Enabled(w, 1049));
            Type(w, 1104, "AUSGEOID98");  // the name of a converter
            EXPECT_FALSE(Enabled(w, 202));
            Type(w, 1104, description);
            EXPECT_TRUE(Enabled(w, 202));
            Press(w, 202);
        });
        frontEnd.Add([](CWnd& w) {
            EXPECT_EQ(dynamic_cast<CButton*>(w.GetDlgItem(1073))->GetCheck(), BST_CHECKED);
            EXPECT_FALSE(Enabled(w, 1049));  // the offsets, record length and ranges are not valid yet
            Press(w, 202);
        });
        frontEnd.Add([](CWnd& w) {
            Press(w, 516);  // biquadratic
            Press(w, 202);
        });
        frontEnd.Add([](CWnd& w) {
            EXPECT_EQ(dynamic_cast<CButton*>(w.GetDlgItem(1152))->GetCheck(), BST_CHECKED);
            Press(w, 1151);  // ASCII
            Press(w, 202);
        });
        frontEnd.Add([](CWnd& w) {
            EXPECT_TRUE(Visible(w, 1151));
            EXPECT_FALSE(Visible(w, 1152));
            Type(w, 1091, "-1");
            Type(w, 1092, "0");
            Type(w, 1093, "0");
            EXPECT_FALSE(Enabled(w, 202));
            Type(w, 1091, "6");
            EXPECT_TRUE(Enabled(w, 202));
            Press(w, 202);
        });
        frontEnd.Add([](CWnd& w) {
            Type(w, 1082, "0");
            EXPECT_FALSE(Enabled(w, 202));
            Type(w, 1082, "40000");  // longer than a record can be described
            EXPECT_FALSE(Enabled(w, 202));
            Type(w, 1082, "1");
            EXPECT_TRUE(Enabled(w, 202));
            Press(w, 202);
        });
        frontEnd.Add([](CWnd& w) { Press(w, 202); });
        frontEnd.Add([](CWnd& w) {
            EXPECT_EQ(dynamic_cast<CButton*>(w.GetDlgItem(1093))->GetCheck(), BST_CHECKED);  // longitude
            Press(w, 202);
        });
        frontEnd.Add([](CWnd& w) {
            EXPECT_EQ(Caption(w), 149);
            EXPECT_TRUE(Enabled(w, 202));  // nothing written yet
            TypeAndLeave(w, 1099, "65 00 00 N");
            EXPECT_FALSE(Enabled(w, 202));
            TypeAndLeave(w, 1100, "62 15 00 N");
            TypeAndLeave(w, 1102, "0 15 0");
            EXPECT_TRUE(Enabled(w, 202));
            EXPECT_EQ(Text(w, 1099), "65°00'00.00000\"N");
            Press(w, 202);
        });
        frontEnd.Add([](CWnd& w) {
            EXPECT_EQ(Caption(w), 148);
            TypeAndLeave(w, 1099, "20 E");
            TypeAndLeave(w, 1100, "24 45 00 E");
            TypeAndLeave(w, 1102, "0 15 0");
            Press(w, 202);
        });
        frontEnd.Add([](CWnd& w) {
            EXPECT_FALSE(Enabled(w, 202));
            Press(w, 1107);
            EXPECT_TRUE(Enabled(w, 202));
            Press(w, 202);
        });
        frontEnd.Add([](CWnd& w) {
            EXPECT_EQ(Caption(w), 158);
            EXPECT_EQ(w.GetDlgItem(202), nullptr);
            EXPECT_FALSE(Enabled(w, 1112));  // ASCII: the data type does not apply
            EXPECT_TRUE(Visible(w, 1151));
            Type(w, 1059, "0");
            TypeAndLeave(w, 1115, "1");
            EXPECT_EQ(Text(w, 1115), "1.000000000000");
            EXPECT_TRUE(Enabled(w, 1049));
            Press(w, 1049);
        });
    }

    suite_testing::TempDir dir;
    TemplateWizardApp app;
    CScriptedFrontEnd frontEnd;
    CFrontEndScope frontEndScope{frontEnd};
    CScriptedPrompter prompter;
    CPrompterScope prompterScope{prompter};
};

drummel::GridImportTemplate GeoidTemplate(const char* description)
{
    drummel::GridImportTemplate t;
    t.description = description;
    t.interpolationMethod = 1;
    t.fileType = 0;
    t.startOfData = 6;
    t.leftMargin = t.rightMargin = 0;
    t.recordLength = 1;
    t.columnAxis = 1;
    t.rowLatitudes = {65.0, 62.25, 0.25};
    t.columnLongitudes = {20.0, 24.75, 0.25};
    t.hasGeoidSeparations = true;
    t.geoidField = {3, 0, 1.0};
    return t;
}

} // namespace

TEST_F(TemplateWizardTest, NewTemplateIsWrittenToTheNextFileAndSelected)
{
    app.WriteProfileString("File", "GIT Next", "6");
    CGridImportDlg dlg;
    frontEnd.Add([&](CWnd&) {
        dlg.OnNew();
        EXPECT_EQ(dlg.Wizard(), nullptr);  // the pages live only while the wizard runs
        CListBox& list = *dynamic_cast<CListBox*>(dlg.GetDlgItem(IDC_TEMPLATES));
        ASSERT_GE(list.GetCurSel(), 0);
        EXPECT_EQ(list.GetText(list.GetCurSel()), "Crop grid");
        EXPECT_TRUE(Enabled(dlg, IDC_TEMPLATE_EDIT));
        dlg.EndDialog(IDOK);
    });
    ScriptGeoidPages("  Crop grid ");
    dlg.DoModal();
    EXPECT_EQ(frontEnd.Remaining(), 0);
    EXPECT_EQ(app.GetProfileString("File", "GIT Next", ""), "7");
    drummel::GridImportTemplate t;
    ASSERT_TRUE(drummel::ReadTemplate(dir.file("git.007"), t));
    EXPECT_EQ(drummel::EncodeTemplate(t), drummel::EncodeTemplate(GeoidTemplate("Crop grid")));
    EXPECT_EQ(drummel::CheckTemplate(t), "");
}

TEST_F(TemplateWizardTest, DeclinedOverwriteStillUsesTheNumberAndCancelWritesNothing)
{
    dir.write("git.001", "someone else's file");
    prompter.Answer(IDNO);
    CGridImportDlg dlg;
    frontEnd.Add([&](CWnd&) {
        dlg.OnNew();
        dlg.OnNew();  // cancelled on its first page
        dlg.EndDialog(IDOK);
    });
    ScriptGeoidPages("Crop grid");
    frontEnd.Add([](CWnd& w) {
        Type(w, 1104, "Another");
        Press(w, 2);
    });
    dlg.DoModal();
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(prompter.Prompts()[0].text, "This file already exists, do you want to overwrite it ?");
    EXPECT_EQ(suite_testing::readFile(dir.file("git.001")), "someone else's file");
    EXPECT_EQ(app.GetProfileString("File", "GIT Next", ""), "1");
    EXPECT_FALSE(std::filesystem::exists(dir.file("git.002")));
}

TEST_F(TemplateWizardTest, EditKeepsItsDescriptionAndWritesInPlace)
{
    drummel::GridImportTemplate original = GeoidTemplate("Crop grid");
    original.rowLatitudes = {90.0, 62.25, 0.25};  // reaches the north pole
    original.northPole = {true, -999, -999, 30.5};
    ASSERT_TRUE(drummel::WriteTemplate(dir.file("git.003"), original));
    CGridImportDlg dlg;
    frontEnd.Add([&](CWnd&) {
        CListBox& list = *dynamic_cast<CListBox*>(dlg.GetDlgItem(IDC_TEMPLATES));
        list.UserSelect(list.FindStringExact(-1, "Crop grid"));
        dlg.OnEdit();
        dlg.EndDialog(IDOK);
    });
    frontEnd.Add([&](CWnd& w) {
        EXPECT_EQ(Text(w, 1104), "Crop grid");
        EXPECT_TRUE(Enabled(w, 202));  // the description of the edited template itself
        // The pole page's boxes are filled only when it opens, so the template is not complete yet.
        EXPECT_FALSE(Enabled(w, 1049));
        Press(w, 202);
    });
    for (int i = 0; i < 6; ++i)
        frontEnd.Add([](CWnd& w) { Press(w, 202); });
    frontEnd.Add([](CWnd& w) {  // axis orientation
        Press(w, 202);
    });
    frontEnd.Add([](CWnd& w) {
        EXPECT_EQ(Text(w, 1099), "90°00'00.00000\"N");
        EXPECT_EQ(Text(w, 1102), "0°15'00.00000\"");
        Press(w, 202);
    });
    frontEnd.Add([](CWnd& w) { Press(w, 202); });  // columns
    frontEnd.Add([](CWnd& w) { Press(w, 202); });  // data types
    frontEnd.Add([](CWnd& w) {
        EXPECT_EQ(Caption(w), 169);
        EXPECT_FALSE(Enabled(w, 1132));  // only geoid separations are in the file
        EXPECT_FALSE(Enabled(w, 1133));
        EXPECT_EQ(Text(w, 1134), "30.500");
        EXPECT_TRUE(Enabled(w, 1049));
        TypeAndLeave(w, 1134, "31.25");
        Press(w, 1049);
    });
    dlg.DoModal();
    EXPECT_EQ(frontEnd.Remaining(), 0);
    drummel::GridImportTemplate t;
    ASSERT_TRUE(drummel::ReadTemplate(dir.file("git.003"), t));
    original.northPole.geoidSeparation = 31.25;
    EXPECT_EQ(drummel::EncodeTemplate(t), drummel::EncodeTemplate(original));
    EXPECT_TRUE(prompter.Prompts().empty());
}

TEST_F(TemplateWizardTest, SequenceFollowsTheAxisAndThePoles)
{
    struct Case {
        const char* name;
        int axis;
        drummel::GridImportAxisRange latitudes;
        std::vector<int> shown;
    };
    const Case cases[] = {
        {"rows 90 to -90 show both pole pages", 1, {90, -90, 1}, {0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 16, 17, 18, 21}},
        {"rows 80 to -80 show none", 1, {80, -80, 1}, {0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 16, 21}},
        {"columns are latitudes", 0, {-90, 0, 1}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 18, 21}},
        {"northings skip the geographic pages", 2, {90, -90, 1}, {0, 1, 2, 3, 4, 5, 6, 7, 12, 13, 22, 24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTemplateWizard wizard(nullptr, {}, true);
        wizard.CreatePages();
        wizard.tmpl.columnAxis = static_cast<std::uint8_t>(c.axis);
        (c.axis == 0 ? wizard.tmpl.columnLatitudes : wizard.tmpl.rowLatitudes) = c.latitudes;
        wizard.tmpl.hasGeoidSeparations = wizard.tmpl.hasEastingShifts = true;
        wizard.tmpl.hasLatShifts = c.axis == 2;  // left over from an earlier choice: not used by plane grids
        for (std::size_t i = 0; i + 1 < c.shown.size(); ++i)
            frontEnd.Add([](CWnd& w) { dynamic_cast<CDialog&>(w).EndDialog(202); });
        frontEnd.Add([](CWnd& w) { dynamic_cast<CDialog&>(w).EndDialog(1049); });
        EXPECT_TRUE(wizard.RunWizard());
        EXPECT_EQ(wizard.shown, c.shown);
    }
}

TEST_F(TemplateWizardTest, BackReturnsThroughTheStackAndANewAxisShowsItsRanges)
{
    CTemplateWizard wizard(nullptr, {}, false);
    wizard.CreatePages();
    for (int i = 0; i < 8; ++i)
        frontEnd.Add([](CWnd& w) { dynamic_cast<CDialog&>(w).EndDialog(202); });
    frontEnd.Add([](CWnd& w) { Press(w, 1046); });  // first range page: back
    frontEnd.Add([](CWnd& w) {
        Press(w, 509);  // northing
        Press(w, 202);
    });
    frontEnd.Add([](CWnd& w) {
        EXPECT_EQ(Caption(w), 153);
        // Metre page: an emptied box keeps its number, shown again on the next visit.
        TypeAndLeave(w, 1099, "2500000");
        TypeAndLeave(w, 1100, "3500000");
        TypeAndLeave(w, 1102, "150000");
        EXPECT_EQ(Text(w, 1099), "2500000.000");
        EXPECT_TRUE(Enabled(w, 202));
        TypeAndLeave(w, 1100, "");
        EXPECT_FALSE(Enabled(w, 202));
        Press(w, 202);  // refused: Next is disabled
        EXPECT_FALSE(dynamic_cast<CDialog&>(w).IsEnded());
        Press(w, 1046);
    });
    frontEnd.Add([](CWnd& w) { Press(w, 202); });
    frontEnd.Add([](CWnd& w) {
        EXPECT_EQ(Text(w, 1100), "3500000.000");
        Press(w, 2);
    });
    EXPECT_FALSE(wizard.RunWizard());
    EXPECT_EQ(wizard.shown, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 10, 7, 12, 7, 12}));
    EXPECT_EQ(wizard.tmpl.columnAxis, 2);
    EXPECT_EQ(wizard.tmpl.rowEastings.last, 3500000);
}

TEST_F(TemplateWizardTest, DegreeRangePageReadsKeepsAndRefuses)
{
    struct Case {
        const char* first;
        const char* last;
        const char* interval;
        bool valid;
    };
    // Columns are latitudes (dialog 146).
    const Case cases[] = {
        {"30 45 00 N", "45 30 45 S", "0 1 0", true},    // running downwards
        {"30 N", "30 N", "0 1 0", false},                // first equals last
        {"90 00 00.00001 N", "80 N", "0 1 0", false},    // beyond the pole
        {"80 N", "70 N", "-0 1 0", false},              // negative interval
        {"80 N", "80 00 30 N", "0 1 0", false},         // less than one interval
        {"80 N", "70 N", "", false},
    };
    CTemplateWizard wizard(nullptr, {}, false);
    wizard.CreatePages();
    auto& page = dynamic_cast<CAxisRangePage&>(*wizard.Page(9));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first + std::string(" / ") + c.last + " / " + c.interval);
        frontEnd.Add([&](CWnd& w) {
            Type(w, 1099, c.first);
            Type(w, 1100, c.last);
            Type(w, 1102, c.interval);
            EXPECT_EQ(Enabled(w, 202), c.valid);
            Press(w, 2);
        });
        page.DoModal();
    }
    // Longitudes (dialog 147): west is held from 0 to 360 and shown back as west.
    auto& longitudes = dynamic_cast<CAxisRangePage&>(*wizard.Page(8));
    frontEnd.Add([&](CWnd& w) {
        TypeAndLeave(w, 1099, "120 45 30 W");
        EXPECT_NEAR(wizard.tmpl.rowLongitudes.first, 239.2416667, 1e-7);
        EXPECT_EQ(Text(w, 1099), "120°45'30.00000\"W");
        TypeAndLeave(w, 1100, "100 W");
        TypeAndLeave(w, 1102, "1 0 0");
        EXPECT_TRUE(Enabled(w, 202));
        // A text that does not read: Next off, and leaving shows the last value again.
        Type(w, 1100, "east of here");
        EXPECT_FALSE(Enabled(w, 202));
        Leave(w, 1100);
        EXPECT_EQ(Text(w, 1100), "100°00'00.00000\"W");
        EXPECT_TRUE(Enabled(w, 202));
        // While the first box does not read, the later ones are not taken.
        Type(w, 1099, "nowhere");
        TypeAndLeave(w, 1100, "90 W");
        EXPECT_EQ(Text(w, 1100), "100°00'00.00000\"W");
        // Emptied: not set, and leaving keeps the box empty.
        TypeAndLeave(w, 1099, "");
        EXPECT_EQ(wizard.tmpl.rowLongitudes.first, -999);
        EXPECT_EQ(Text(w, 1099), "");
        Press(w, 2);
    });
    longitudes.DoModal();
}

// A new range page opens with Next enabled until the first change; a metre page takes a number
// on leaving its box whatever the other boxes hold, and closed it fails while a value is unset.
TEST_F(TemplateWizardTest, MetreRangePageTakesNumbersOnLeavingAndChecksClosedByValues)
{
    CTemplateWizard wizard(nullptr, {}, false);
    wizard.CreatePages();
    wizard.tmpl.columnAxis = 2;
    auto& page = dynamic_cast<CAxisRangePage&>(*wizard.Page(12));   // rows are eastings
    frontEnd.Add([&](CWnd& w) {
        EXPECT_EQ(Caption(w), 153);
        EXPECT_EQ(Text(w, 1099), "");
        EXPECT_TRUE(Enabled(w, 202));
        Type(w, 1099, "2");
        EXPECT_FALSE(Enabled(w, 202));
        Type(w, 1099, "not a number");
        TypeAndLeave(w, 1102, "5");
        EXPECT_EQ(wizard.tmpl.rowEastings.interval, 5);
        EXPECT_EQ(Text(w, 1102), "5.000");
        TypeAndLeave(w, 1099, "2500000");
        Press(w, 1046);
    });
    page.DoModal();
    // First and interval set, last never entered: the closed check fails.
    EXPECT_EQ(wizard.tmpl.rowEastings.first, 2500000);
    EXPECT_EQ(wizard.tmpl.rowEastings.last, drummel::kUnsetPlane);
    EXPECT_FALSE(page.CheckPage());
    wizard.tmpl.rowEastings.last = 1000000;   // runs downwards: valid
    EXPECT_TRUE(page.CheckPage());
}

// The value pages by file type and by the kinds checked: an ASCII file counts fields and leaves
// the data types disabled; Next shows only when a later value page follows.
TEST_F(TemplateWizardTest, ValueFieldPagesByFileTypeAndCheckedKinds)
{
    CTemplateWizard wizard(nullptr, {}, false);
    wizard.CreatePages();
    // The file type page takes the choice only when it is left.
    frontEnd.Add([&](CWnd& w) {
        EXPECT_EQ(dynamic_cast<CButton*>(w.GetDlgItem(1152))->GetCheck(), BST_CHECKED);
        Press(w, 1151);
        EXPECT_EQ(wizard.tmpl.fileType, 1);
        Press(w, 1046);
    });
    wizard.Page(3)->DoModal();
    EXPECT_EQ(wizard.tmpl.fileType, 0);

    const struct {
        int page;
        bool lon, geoid, easting;
        bool nextShown;
    } cases[] = {
        {19, false, false, false, false}, {19, true, false, false, true}, {19, false, true, false, true},
        {20, true, false, false, false},  {20, true, true, false, true},  {23, false, false, false, false},
        {23, false, false, true, true},
    };
    for (const auto& c : cases) {
        wizard.tmpl.hasLatShifts = true;
        wizard.tmpl.hasLonShifts = c.lon;
        wizard.tmpl.hasGeoidSeparations = c.geoid;
        wizard.tmpl.hasNorthingShifts = true;
        wizard.tmpl.hasEastingShifts = c.easting;
        frontEnd.Add([&](CWnd& w) {
            EXPECT_EQ(Visible(w, 202), c.nextShown) << c.page;
            EXPECT_FALSE(Enabled(w, 202)) << c.page;   // both boxes empty
            EXPECT_TRUE(Visible(w, 1151)) << c.page;
            EXPECT_FALSE(Visible(w, 1152)) << c.page;
            for (int id : {1154, 1109, 1112, 1114})
                EXPECT_FALSE(Enabled(w, id)) << c.page << " " << id;
            Press(w, 2);
        });
        wizard.Page(c.page)->DoModal();
    }
}

TEST_F(TemplateWizardTest, MissingValueAndValueFieldPages)
{
    CTemplateWizard wizard(nullptr, {}, false);
    wizard.CreatePages();
    frontEnd.Add([&](CWnd& w) {
        EXPECT_FALSE(Enabled(w, 1130));
        Press(w, 508);
        EXPECT_TRUE(Enabled(w, 1130));
        EXPECT_FALSE(Enabled(w, 202));
        TypeAndLeave(w, 1130, "-9999");
        EXPECT_EQ(Text(w, 1130), "-9999.000");
        EXPECT_TRUE(Enabled(w, 202));
        TypeAndLeave(w, 1130, "none");
        EXPECT_EQ(wizard.tmpl.missingValue, -174552.365);  // not entered
        Press(w, 2);
    });
    wizard.Page(6)->DoModal();

    // Latitude shifts only, binary file: the data types apply, Next is hidden.
    wizard.tmpl.hasLatShifts = true;
    frontEnd.Add([&](CWnd& w) {
        EXPECT_TRUE(Enabled(w, 1112));
        EXPECT_TRUE(Visible(w, 1152));
        EXPECT_FALSE(Visible(w, 202));
        EXPECT_EQ(dynamic_cast<CButton*>(w.GetDlgItem(1112))->GetCheck(), BST_CHECKED);
        Press(w, 1110);  // 2 byte integer, taken at the next change
        Type(w, 1059, "1.5");
        EXPECT_EQ(wizard.tmpl.latShiftField.dataType, 1);
        TypeAndLeave(w, 1115, "2.5");
        EXPECT_EQ(Text(w, 1115), "2.500000000000");
        EXPECT_FALSE(wizard.Page(19)->CheckPage());  // offset 1.5
        Type(w, 1059, "4");
        EXPECT_TRUE(wizard.Page(19)->CheckPage());
        TypeAndLeave(w, 1115, "0");
        EXPECT_EQ(Text(w, 1115), "0.000000000000");
        EXPECT_FALSE(wizard.Page(19)->CheckPage());
        TypeAndLeave(w, 1115, "100");
        Type(w, 1059, "");
        EXPECT_FALSE(wizard.Page(19)->CheckPage());
        Press(w, 1046);
    });
    wizard.Page(19)->DoModal();
    // Closed, the emptied offset comes back from the value.
    EXPECT_TRUE(wizard.Page(19)->CheckPage());
    EXPECT_EQ(wizard.tmpl.latShiftField.offset, 4);
    EXPECT_EQ(wizard.tmpl.latShiftField.multiplier, 100);
    frontEnd.Add([&](CWnd& w) {
        EXPECT_EQ(Text(w, 1059), "4");
        Press(w, 2);
    });
    wizard.Page(19)->DoModal();
}
