// "Edit Template" over a library of two templates, ROAD (a surface FIN: a lane, a decision whose
// true branch is a kerb and whose false branch a verge, a batter after the verge; a second surface
// SUB) and EMPTY: the tree's nodes, the pages shown for an element, the type list, New, Apply,
// Delete, a type change with followers, renames, the check that keeps an invalid element
// selected, the reordering of surfaces and the close without saving.
#include "road/editor/EditTemplateForm.h"
#include "road/shell/units/NumComps.h"
#include "road/display/MarkManager.h"
#include "road/editor/TemplateDrawing.h"
#include "road/roaddata/RoadFiles.h"
#include "testing/TempDir.h"
#include "road/shell/units/SysDat.h"
#include "road/shell/units/NetFind.h"
#include "road/roaddata/DesignLibraries.h"
#include "platform/vcl/Registry.h"

#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Menus.h"
#include "platform/mfc/Chooser.h"
#include "platform/vcl/StdCtrls.h"
#include "road/display/DQM.h"
#include "road/display/DQMModels.h"
#include "road/display/DisplayForms.h"
#include "road/display/mapctrls.h"
#include "road/display/EntityManager.h"
#include "road/display/EntityRecords.h"
#include "road/display/Selection.h"
#include "road/display/TagManager.h"
#include "road/editor/TemplateEditing.h"
#include "road/roaddata/RoadContext.h"
#include "platform/vcl/ListViews.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/TemplateLibrary.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/InputBox.h"
#include "road/shell/units/LangText.h"
#include "road/editor/tests/EditorProjectTest.h"

#include <functional>
#include <memory>
#include <string>

namespace {

namespace K = TemplateKind;

class EditTemplateFormTest : public EditorProjectTest {
protected:
    void SetUp() override
    {
        EditorProjectTest::SetUp();
        ResetTemplateLibrary();
        bool existed = false;
        ASSERT_TRUE(CreateTemplateLibrary("Standard", existed));
        ASSERT_TRUE(TemplateCreate("EMPTY"));
        ASSERT_TRUE(TemplateCreate("ROAD"));
        TemplateElementRecord s = MakeTemplateElement(K::Start, "S01");
        SetTemplateText(s, TemplateField::SurfaceName, "FIN");
        ASSERT_TRUE(TemplateInsertElement(0, true, true, false, s));
        start = s.number;
        lane = Line(s.number, "LANE", -0.025, 3.5, true);
        TemplateElementRecord d = MakeTemplateElement(K::Decision, "KERBED");
        SetTemplateText(d, TemplateField::Condition, "OFFSET > 0", 90);
        ASSERT_TRUE(TemplateInsertElement(lane, true, true, false, d));
        decision = d.number;
        kerb = Line(d.number, "KERB", 0, 0.15, true);
        verge = Line(d.number, "VERGE", -0.04, 2.0, false);
        TemplateElementRecord b = NewTemplateElement("BATTER");
        ChangeTemplateElementKind(b, K::Batter, last, style);
        ASSERT_TRUE(TemplateInsertElement(verge, true, true, false, b));
        batter = b.number;
        TemplateElementRecord s2 = MakeTemplateElement(K::Start, "T01");
        SetTemplateText(s2, TemplateField::SurfaceName, "SUB");
        ASSERT_TRUE(TemplateInsertElement(0, true, true, false, s2));
        sub = s2.number;
        Line(s2.number, "SUBLINE", 0, 4, true);
        ASSERT_TRUE(SaveTemplateLibrary());
        form = std::make_unique<TEditTemplate>(nullptr);
        form->Open();
    }
    void TearDown() override
    {
        form.reset();
        ResetTemplateLibrary();
        EditorProjectTest::TearDown();
    }
    std::int32_t Line(std::int32_t after, const char* name, double crossFall, double offset, bool intoTrue)
    {
        TemplateElementRecord r = NewTemplateElement(name);
        SetTemplateDouble(r, 33, crossFall);
        SetTemplateDouble(r, 41, offset);
        EXPECT_TRUE(TemplateInsertElement(after, intoTrue, true, false, r)) << name;
        return r.number;
    }
    // The tree as text: each node's name with its image, children in braces.
    std::string TreeText() const
    {
        std::function<std::string(const TTreeNode&)> node = [&](const TTreeNode& n) {
            std::string out = n.Text + ":" + std::to_string(n.ImageIndex);
            if (n.Count() == 0) return out;
            out += " {";
            for (int i = 0; i < n.Count(); ++i) out += (i ? " " : "") + node(*n.Item(i));
            return out + "}";
        };
        std::string out;
        for (const auto& root : form->SurfaceTreeView->TopItems()) out += (out.empty() ? "" : " ") + node(*root);
        return out;
    }
    std::string EditText(const char* control) const
    {
        return static_cast<TEdit*>(form->FieldControl(control))->Text();
    }
    void Type(const char* control, const std::string& text)
    {
        static_cast<TEdit*>(form->FieldControl(control))->UserSetText(text);
    }
    void ChooseType(unsigned text)
    {
        form->ElementType->UserSelect(form->ElementType->Items.IndexOf(LoadLangString(text)));
    }

    TTemplateLastValues last;
    TTemplateTextStyle style;
    std::int32_t start = 0, lane = 0, decision = 0, kerb = 0, verge = 0, batter = 0, sub = 0;
    std::unique_ptr<TEditTemplate> form;
};

TEST_F(EditTemplateFormTest, TreeShowsTemplatesSurfacesChainsAndBothNodesOfADecision)
{
    EXPECT_EQ(TreeText(), "EMPTY:0 ROAD:0 {FIN:0 {S01:1 LANE:1 KERBED:2 {KERB:1} KERBED:3 {VERGE:1 BATTER:1}} "
                          "SUB:0 {T01:1 SUBLINE:1}}");
    // The first template is selected, with the template page and no type list.
    EXPECT_EQ(form->SurfaceTreeView->Selected()->Text, "EMPTY");
    EXPECT_EQ(form->ElementPageControl->ActivePage()->Name(), "TemplateSheet");
    EXPECT_EQ(form->ElementType->Items.Count(), 0);
    // Both nodes of the decision stand for its record.
    EXPECT_EQ(TEditTemplate::NodeRecord(form->NodeOfRecord(decision, true)), decision);
    EXPECT_EQ(form->NodeOfRecord(decision, true)->ImageIndex, 3);
}

TEST_F(EditTemplateFormTest, TheTreeHasAPictureForEachImageOfItsNodes)
{
    const TImageList* images = form->SurfaceTreeView->Images;
    ASSERT_NE(images, nullptr);
    ASSERT_EQ(images->Count(), 4);
    // Four different pictures, none of them blank.
    const std::vector<std::uint32_t> white(images->Pixels(0).size(), 0xFFFFFF);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NE(images->Pixels(i), white) << i;
        for (int j = 0; j < i; ++j) EXPECT_NE(images->Pixels(i), images->Pixels(j)) << i << " " << j;
    }
    // Every node names one of them.
    std::function<void(const TTreeNode&)> check = [&](const TTreeNode& n) {
        EXPECT_GE(n.ImageIndex, 0) << n.Text;
        EXPECT_LT(n.ImageIndex, images->Count()) << n.Text;
        for (int i = 0; i < n.Count(); ++i) check(*n.Item(i));
    };
    ASSERT_FALSE(form->SurfaceTreeView->TopItems().empty());
    for (const auto& root : form->SurfaceTreeView->TopItems()) check(*root);
}

TEST_F(EditTemplateFormTest, SelectingShowsEachKindsPageAndFields)
{
    ASSERT_TRUE(form->SelectRecord(lane));
    EXPECT_EQ(form->State().currentTemplate, "ROAD");
    EXPECT_EQ(form->ElementPageControl->ActivePage()->Name(), "DesignSheet");
    EXPECT_EQ(form->TypePageControl->ActivePage()->Name(), "GradeOffsetPage");
    EXPECT_EQ(EditText("GOGrade"), "-2.5%");
    EXPECT_EQ(EditText("GOOffset"), "3.5");
    EXPECT_EQ(form->ElementType->Items.Count(), 8);
    EXPECT_TRUE(form->NewElement->Enabled());
    // The drawing follows the template: the lane ends at 3.5 across.
    EXPECT_NEAR(form->Drawing().records.at(lane).end.offset, 3.5, 1e-9);

    ASSERT_TRUE(form->SelectRecord(batter));
    EXPECT_EQ(form->ElementPageControl->ActivePage()->Name(), "BatterSheet");
    ASSERT_EQ(form->ElementType->Items.Count(), 1);
    EXPECT_EQ(form->ElementType->Items.Get(0), LoadLangString(20055));
    // The cut slope only for a fixed cut.
    auto* fixed = static_cast<TCheckBox*>(form->FieldControl("FixedMaterial"));
    EXPECT_EQ(form->FieldControl("CutGrade")->Enabled(), fixed->Checked());
    fixed->Toggle();
    EXPECT_EQ(form->FieldControl("CutGrade")->Enabled(), fixed->Checked());
    EXPECT_EQ(form->Current().body[0], fixed->Checked() ? 1 : 0);

    ASSERT_TRUE(form->SelectRecord(decision));
    EXPECT_EQ(form->ElementPageControl->ActivePage()->Name(), "DecisionSheet");
    EXPECT_EQ(EditText("TestValue"), "OFFSET > 0");
    EXPECT_TRUE(form->TrueBranch->Checked());

    // A start: the start type lists only the offset start on the first surface.
    ASSERT_TRUE(form->SelectRecord(start));
    EXPECT_EQ(form->ElementPageControl->ActivePage()->Name(), "StartSheet");
    EXPECT_EQ(static_cast<TComboBox*>(form->FieldControl("StartType"))->Items.Count(), 1);
    ASSERT_TRUE(form->SelectRecord(sub));
    EXPECT_EQ(static_cast<TComboBox*>(form->FieldControl("StartType"))->Items.Count(), 2);
}

// The fields a pick in a view can fill are typed edits of their field type and group; a value
// picked for one (an offset, a cross fall as a fraction) is shown as the page shows it and taken.
TEST_F(EditTemplateFormTest, PickableFieldsAreTypedEditsThatAPickFills)
{
    struct Case {
        const char* control;
        field_types type;
        int group;
        bool pickable;
    };
    const Case cases[] = {{"GOOffset", ed_offset_fld, 502, true},   {"GOGrade", ed_gradient_fld, 501, true},
                          {"JoinLineElem", ed_rd_browse_element_name, 901, true},
                          {"GoToElement", ed_rd_browse_element_name, 201, true},
                          {"TextValue", ed_alphanum_fld, 301, true}, {"EPAOffset", ed_offset_fld, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        auto* edit = dynamic_cast<TBasicEdit*>(form->FieldControl(c.control));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->FieldType, c.type);
        EXPECT_EQ(edit->FFIAble, c.pickable);
        EXPECT_EQ(edit->FFIGroup, c.group);
    }
    ASSERT_TRUE(form->SelectRecord(lane));
    auto* offset = static_cast<TBasicEdit*>(form->FieldControl("GOOffset"));
    form->SetActiveControl(offset);
    TFFIFieldSet& packets = form->GetFieldInfoPackets(0);
    ASSERT_EQ(packets.Count(), 1);
    packets[0].SetReal(4.25);
    EXPECT_NEAR(TemplateFieldValue(form->Current(), "GOOffset"), 4.25, 1e-12);
    TFFIInfoPacket grade(static_cast<TBasicEdit*>(form->FieldControl("GOGrade")), ed_gradient_fld);
    grade.SetReal(-0.03);
    EXPECT_EQ(EditText("GOGrade"), "-3%");
    EXPECT_NEAR(TemplateFieldValue(form->Current(), "GOGrade"), -0.03, 1e-12);
}

// A cross fall is typed in percent, with or without its sign, and kept as a fraction.
TEST_F(EditTemplateFormTest, CrossFallsAreTypedInPercent)
{
    ASSERT_TRUE(form->SelectRecord(lane));
    for (const auto& [text, value] : {std::pair<std::string, double>{"-2", -0.02}, {"3.5%", 0.035}, {" -0.5 % ", -0.005}}) {
        SCOPED_TRACE(text);
        Type("GOGrade", text);
        EXPECT_NEAR(TemplateFieldValue(form->Current(), "GOGrade"), value, 1e-12);
    }
    form->Apply->Click();
    ASSERT_TRUE(form->SelectRecord(lane));
    EXPECT_EQ(EditText("GOGrade"), "-0.5%");
}

// A side slope typed as a ratio keystroke by keystroke is read whole (rise over run); Apply of
// a page with a field that does not read says which and what it holds.
TEST_F(EditTemplateFormTest, SideSlopesTypedAsRatiosAndApplyTellsWhyItRefuses)
{
    ASSERT_TRUE(form->SelectRecord(batter));
    for (const char* typed : {"1", "1:", "1:2"}) Type("FillGrade", typed);
    EXPECT_DOUBLE_EQ(TemplateFieldValue(form->Current(), "FillGrade"), 0.5);
    form->Apply->Click();
    TemplateElementRecord stored;
    ASSERT_TRUE(TemplateReadElement(batter, stored));
    EXPECT_DOUBLE_EQ(TemplateFieldValue(stored, "FillGrade"), 0.5);
    // The run first with the ratio style set; a plain number stays a rise over run.
    WriteSysDatInteger(2831, (1 << 16) | 2);
    LoadUnitSettings();
    ASSERT_EQ(GetGradeRatioStyle(), 1);
    Type("FillGrade", "3:1");
    EXPECT_NEAR(TemplateFieldValue(form->Current(), "FillGrade"), 1.0 / 3, 1e-12);
    WriteSysDatInteger(2831, 1);
    LoadUnitSettings();
    Type("FillGrade", "0.25");
    EXPECT_DOUBLE_EQ(TemplateFieldValue(form->Current(), "FillGrade"), 0.25);

    Type("FillGrade", "1:x");
    prompter.Answer(IDOK);
    form->Apply->Click();
    EXPECT_EQ(prompter.LastText(), "Fill slope: " + FormatLangMessage(LoadLangString(20761), {"1:x"}, false));
    ASSERT_TRUE(TemplateReadElement(batter, stored));
    EXPECT_DOUBLE_EQ(TemplateFieldValue(stored, "FillGrade"), 0.5) << "nothing applied";
}

TEST_F(EditTemplateFormTest, ApplyWritesTheFieldsAndAnInvalidElementKeepsTheSelection)
{
    ASSERT_TRUE(form->SelectRecord(lane));
    Type("GOOffset", "4.25");
    form->Apply->Click();
    TemplateElementRecord stored;
    ASSERT_TRUE(TemplateReadElement(lane, stored));
    EXPECT_DOUBLE_EQ(TemplateDouble(stored, 41), 4.25);
    EXPECT_TRUE(form->Modified());

    // An unreadable offset: the tree stays on the lane.
    Type("GOOffset", "4.2x");
    form->SurfaceTreeView->SetSelected(form->NodeOfRecord(kerb));
    EXPECT_EQ(form->SurfaceTreeView->Selected(), form->NodeOfRecord(lane));
    // A goto without a target fails its check (67) when it is left.
    Type("GOOffset", "4");
    form->Apply->Click();
    ASSERT_TRUE(form->SelectRecord(kerb));
    ChooseType(20061);
    ASSERT_TRUE(form->SelectRecord(kerb));
    EXPECT_EQ(form->Current().kind, K::GoTo);
    EXPECT_FALSE(form->NewElement->Enabled());
    errors.clear();
    form->SurfaceTreeView->SetSelected(form->NodeOfRecord(lane));
    EXPECT_EQ(form->SurfaceTreeView->Selected(), form->NodeOfRecord(kerb));
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(EditTemplateFormTest, MenuHintsAndTheFlipViewItemsAreTheProgramsTexts)
{
    EXPECT_EQ(form->Find<TMenuItem>("LibraryNew")->Hint, LoadLangString(20100));
    EXPECT_EQ(form->Find<TMenuItem>("TemplateRenameItem")->Hint, LoadLangString(20115));
    EXPECT_EQ(form->Find<TMenuItem>("TemplateImport")->Hint, LoadLangString(20111));
    EXPECT_EQ(form->FlipView->Items.Count(), 2);
    EXPECT_EQ(form->FlipView->Items[0], LoadLangString(23108));
    EXPECT_EQ(form->FlipView->Items[1], LoadLangString(23109));
    EXPECT_EQ(LoadLangString(23108).find("Language error"), std::string::npos);
}

// The library report walks every template; afterwards the template being edited is loaded again
// and the selected element's page shown again.
TEST_F(EditTemplateFormTest, LibraryReportLeavesTheElementBeingEditedShown)
{
    const auto kept = TemplateSeams().TemplateReport;
    std::vector<std::string> files;
    TemplateSeams().TemplateReport = [&](const std::string& name, const std::string& file) {
        EXPECT_TRUE(name.empty());
        files.push_back(file);
        // What a report does to the library's cursors and the form's pages.
        TemplateElementRecord r;
        for (bool ok = TemplateFirst(r); ok; ok = TemplateNext(r)) {
        }
        form->ElementPageControl->SetActivePage(form->ElementPageControl->Pages(0));
        return true;
    };
    form = std::make_unique<TEditTemplate>(nullptr);
    form->Open();
    ASSERT_TRUE(form->SelectRecord(lane));
    TTabSheet* page = form->ElementPageControl->ActivePage();
    ASSERT_NE(page, nullptr);
    form->Find<TMenuItem>("LibraryReport")->Click();
    TemplateSeams().TemplateReport = kept;
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(form->ElementPageControl->ActivePage(), page);
    EXPECT_EQ(form->SurfaceTreeView->Selected(), form->NodeOfRecord(lane));
}

TEST_F(EditTemplateFormTest, NewAddsANamedLineAfterTheElementOrAtTheHeadOfABranch)
{
    ASSERT_TRUE(form->SelectRecord(lane));
    form->NewElement->Click();
    EXPECT_EQ(form->SurfaceTreeView->Selected()->Text, "LANF");
    EXPECT_EQ(form->Current().kind, K::DesignLine);
    EXPECT_EQ(TreeText().find("LANE:1 LANF:1 KERBED:2"), TreeText().find("LANE:1"));
    // On the false node of the decision the new line heads that branch.
    form->SurfaceTreeView->SetSelected(form->NodeOfRecord(decision, true));
    form->NewElement->Click();
    EXPECT_NE(TreeText().find("KERBED:3 {KERBEE:1 VERGE:1 BATTER:1}"), std::string::npos) << TreeText();
    // On a template node nothing is added (text 20085).
    form->SurfaceTreeView->SetSelected(form->TemplateNode("ROAD"));
    const std::string before = TreeText();
    form->NewElement->Click();
    EXPECT_EQ(TreeText(), before);
}

TEST_F(EditTemplateFormTest, TypeChangesWithFollowersAndDelete)
{
    // A line with followers cannot become a batter; the kind stays.
    ASSERT_TRUE(form->SelectRecord(lane));
    ChooseType(20059);
    EXPECT_EQ(form->Current().kind, K::DesignLine);
    // A full decision keeps its kind with 20083.
    ASSERT_TRUE(form->SelectRecord(decision));
    ChooseType(20057);
    EXPECT_EQ(form->Current().kind, K::Decision);
    EXPECT_EQ(prompter.LastText(), LoadLangString(20083));
    // The sub-surface's line made a decision: nothing follows it, so nothing is asked.
    TemplateElementRecord subline;
    ASSERT_TRUE(TemplateFindElement("SUBLINE", subline));
    ASSERT_TRUE(form->SelectRecord(subline.number));
    ChooseType(20060);
    Type("TestValue", "OFFSET > 0");  // a decision is left only with a test that reads
    EXPECT_NE(TreeText().find("SUB:0 {T01:1 SUBLINE:2 SUBLINE:3}"), std::string::npos) << TreeText();
    // Deleting the kerb (confirmed) leaves the true branch empty.
    ASSERT_TRUE(form->SelectRecord(kerb));
    prompter.Answer(IDOK);
    form->DeleteElem->Click();
    EXPECT_NE(TreeText().find("KERBED:2 KERBED:3 {VERGE:1"), std::string::npos) << TreeText();
    EXPECT_EQ(form->SurfaceTreeView->Selected()->Text, "KERBED");
    // An element that others follow: the one after it is selected (the decision's true node).
    ASSERT_TRUE(form->SelectRecord(lane));
    prompter.Answer(IDOK);
    form->DeleteElem->Click();
    ASSERT_NE(form->SurfaceTreeView->Selected(), nullptr);
    EXPECT_EQ(form->SurfaceTreeView->Selected()->Text, "KERBED");
    EXPECT_EQ(form->SurfaceTreeView->Selected()->ImageIndex, 2);
}

TEST_F(EditTemplateFormTest, AnElementMadeATextTakesTheLookAndFontOfTheCurrentTextStyle)
{
    const auto saved = RoadDataSeams().StringTextStyle;
    RoadDataSeams().StringTextStyle = [](std::uint8_t look[10], std::string& font) {
        for (int i = 0; i < 10; ++i) look[i] = static_cast<std::uint8_t>(i + 1);
        font = "Arial Narrow";
        return true;
    };
    ASSERT_TRUE(form->SelectRecord(batter));
    ChooseType(TemplateKindTexts[K::Text]);
    RoadDataSeams().StringTextStyle = saved;
    const TemplateElementRecord& r = form->Current();
    ASSERT_EQ(r.kind, K::Text);
    const std::uint8_t* look = reinterpret_cast<const std::uint8_t*>(&r) + TemplateField::TextLook;
    EXPECT_EQ(std::vector<std::uint8_t>(look, look + 10), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(TemplateText(r, TemplateField::FontName, 31), "Arial Narrow");
}

TEST_F(EditTemplateFormTest, ANewDecisionsFollowersGoOnTheBranchChosenWhenItIsSettled)
{
    // LANE made a decision: its followers hang on the true branch while the choice is open.
    ASSERT_TRUE(form->SelectRecord(lane));
    ChooseType(20060);
    Type("TestValue", "OFFSET > 0");  // a decision is left only with a test that reads
    EXPECT_EQ(form->Current().kind, K::Decision);
    EXPECT_NE(TreeText().find("LANE:2 {KERBED:2 {KERB:1} KERBED:3 {VERGE:1 BATTER:1}} LANE:3"), std::string::npos)
        << TreeText();
    EXPECT_TRUE(form->InsertBranch->Visible());
    EXPECT_EQ(form->InsertBranch->ItemIndex(), 0);
    // "False" chosen, then another element selected: the followers move to the false branch and
    // the element chosen is selected in the tree made again.
    form->InsertBranch->UserSelect(1);
    TemplateElementRecord subline;
    ASSERT_TRUE(TemplateFindElement("SUBLINE", subline));
    form->SurfaceTreeView->SetSelected(form->NodeOfRecord(subline.number));
    EXPECT_NE(TreeText().find("LANE:2 LANE:3 {KERBED:2 {KERB:1} KERBED:3 {VERGE:1 BATTER:1}}"), std::string::npos)
        << TreeText();
    ASSERT_TRUE(form->SurfaceTreeView->Selected());
    EXPECT_EQ(form->SurfaceTreeView->Selected()->Text, "SUBLINE");
    TemplateElementRecord made;
    ASSERT_TRUE(TemplateFindElement("LANE", made));
    TemplateElementRecord first;
    ASSERT_TRUE(TemplateBranchB(first));
    EXPECT_EQ(TemplateRecordName(first), "KERBED");
    // The test typed was not applied, so the stored decision has none: it is not left until one
    // that reads is given. Leaving it again settles nothing more.
    ASSERT_TRUE(form->SelectRecord(made.number));
    EXPECT_FALSE(form->InsertBranch->Visible());
    errors.clear();
    form->SurfaceTreeView->SetSelected(form->NodeOfRecord(subline.number));
    EXPECT_EQ(form->SurfaceTreeView->Selected()->Text, "LANE");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind(FormatRoadMessage(65, " 0"), 0), 0u) << errors[0];
    Type("TestValue", "OFFSET > 0");
    form->SurfaceTreeView->SetSelected(form->NodeOfRecord(subline.number));
    EXPECT_NE(TreeText().find("LANE:2 LANE:3 {KERBED:2"), std::string::npos) << TreeText();

    // VERGE made a decision, "False" chosen and applied: BATTER goes onto the false branch and
    // the decision stays selected; "True" left as it is keeps the followers where they are.
    TemplateElementRecord v;
    ASSERT_TRUE(TemplateFindElement("VERGE", v));
    ASSERT_TRUE(form->SelectRecord(v.number));
    ChooseType(20060);
    Type("TestValue", "OFFSET > 0");  // a decision is left only with a test that reads
    form->InsertBranch->UserSelect(1);
    form->Apply->Click();
    EXPECT_NE(TreeText().find("VERGE:2 VERGE:3 {BATTER:1}"), std::string::npos) << TreeText();
    EXPECT_EQ(form->SurfaceTreeView->Selected()->Text, "VERGE");
    EXPECT_EQ(form->Current().kind, K::Decision);
    ASSERT_TRUE(form->SelectRecord(kerb));
    ChooseType(20060);
    Type("TestValue", "OFFSET > 0");  // a decision is left only with a test that reads
    form->SurfaceTreeView->SetSelected(form->NodeOfRecord(subline.number));
    EXPECT_NE(TreeText().find("KERB:2 KERB:3"), std::string::npos) << TreeText();
    // The decision's own false node chosen as its followers move there: the decision, put in
    // again under a new number, has that node selected in the tree made again.
    ASSERT_TRUE(form->SelectRecord(subline.number));
    form->NewElement->Click();
    ASSERT_TRUE(form->SelectRecord(subline.number));
    ChooseType(20060);
    Type("TestValue", "OFFSET > 0");  // a decision is left only with a test that reads
    const std::int32_t made2 = form->Current().number;
    form->InsertBranch->UserSelect(1);
    form->SurfaceTreeView->SetSelected(form->NodeOfRecord(made2, true));
    EXPECT_NE(TreeText().find("SUBLINE:2 SUBLINE:3 {SUBLINF:1}"), std::string::npos) << TreeText();
    ASSERT_TRUE(form->SurfaceTreeView->Selected());
    EXPECT_EQ(form->SurfaceTreeView->Selected()->Text, "SUBLINE");
    EXPECT_EQ(form->SurfaceTreeView->Selected()->ImageIndex, 3);
    EXPECT_TRUE(form->Modified());
}

TEST_F(EditTemplateFormTest, RenamesInTheTree)
{
    // A used name is refused (47) and the node keeps its name; a decision's twin follows.
    EXPECT_FALSE(form->RenameNode(form->NodeOfRecord(kerb), "VERGE"));
    EXPECT_EQ(form->NodeOfRecord(kerb)->Text, "KERB");
    // Its own name, or the same in other letters, is no duplicate.
    errors.clear();
    EXPECT_TRUE(form->RenameNode(form->NodeOfRecord(kerb), "KERB"));
    EXPECT_TRUE(form->RenameNode(form->NodeOfRecord(kerb), "Kerb"));
    EXPECT_EQ(form->NodeOfRecord(kerb)->Text, "Kerb");
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(form->RenameNode(form->NodeOfRecord(decision), "CUTTING"));
    EXPECT_EQ(form->NodeOfRecord(decision, true)->Text, "CUTTING");
    TemplateElementRecord r;
    EXPECT_TRUE(TemplateFindElement("CUTTING", r));
    // A 25-character name is cut to 20 with 20120.
    EXPECT_TRUE(form->RenameNode(form->NodeOfRecord(kerb), "ABCDEFGHIJKLMNOPQRSTUVWXY"));
    EXPECT_EQ(form->NodeOfRecord(kerb)->Text, "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(prompter.LastText(), LoadLangString(20120));
    // Surfaces are renamed in the tree only in skin mode.
    EXPECT_FALSE(form->RenameNode(form->TemplateNode("ROAD")->Item(0), "TOP"));

    // The same through the tree's editor: a template or a surface opens none; a refused name
    // leaves the node as it was, a kept one reaches the library.
    TTreeView& tree = *form->SurfaceTreeView;
    EXPECT_FALSE(tree.EditNode(form->TemplateNode("ROAD")));
    EXPECT_FALSE(tree.EditNode(form->TemplateNode("ROAD")->Item(0)));
    ASSERT_TRUE(tree.EditNode(form->NodeOfRecord(lane)));
    tree.UserEdited("VERGE");
    EXPECT_EQ(form->NodeOfRecord(lane)->Text, "LANE");
    ASSERT_TRUE(tree.EditNode(form->NodeOfRecord(lane)));
    tree.UserEdited("CARRIAGEWAY");
    EXPECT_EQ(form->NodeOfRecord(lane)->Text, "CARRIAGEWAY");
    EXPECT_TRUE(TemplateFindElement("CARRIAGEWAY", r));
}

TEST_F(EditTemplateFormTest, DraggedSurfaceReordersTheTemplate)
{
    TTreeNode* road = form->TemplateNode("ROAD");
    ASSERT_TRUE(form->DropSurface(road->Item(1), road->Item(0)));
    road = form->TemplateNode("ROAD");
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->Item(0)->Text, "SUB");
    EXPECT_EQ(road->Item(1)->Text, "FIN");
    EXPECT_EQ(form->SurfaceTreeView->Selected()->Text, "SUB");
    // A drop on another template is refused.
    EXPECT_FALSE(form->DropSurface(road->Item(0), form->TemplateNode("EMPTY")));

    // Dragged in the tree: onto an element or the template it is not taken; onto the other
    // surface it moves back.
    TTreeView& tree = *form->SurfaceTreeView;
    EXPECT_TRUE(tree.DragEnabled);
    EXPECT_FALSE(tree.UserDragOver(road->Item(1), road->Item(0)->Item(0)));
    EXPECT_FALSE(tree.UserDragOver(road->Item(1), road));
    ASSERT_TRUE(tree.UserDragDrop(road->Item(1), road->Item(0)));
    road = form->TemplateNode("ROAD");
    EXPECT_EQ(road->Item(0)->Text, "FIN");
    EXPECT_EQ(road->Item(1)->Text, "SUB");
}

TEST_F(EditTemplateFormTest, ClosingWithNoDropsTheChanges)
{
    ASSERT_TRUE(form->SelectRecord(lane));
    Type("GOOffset", "9");
    form->Apply->Click();
    prompter.Answer(IDNO);
    TCloseAction action = caHide;
    form->FormClose(nullptr, action);
    EXPECT_EQ(prompter.LastText(), LoadLangString(20084));
    TemplateElementRecord stored;
    ASSERT_TRUE(TemplateFindElement("LANE", stored) || (TemplateFind("ROAD", stored) && TemplateFindElement("LANE", stored)));
    EXPECT_DOUBLE_EQ(TemplateDouble(stored, 41), 3.5);
}

TEST_F(EditTemplateFormTest, TheRoadsLibraryStaysItsOwnAfterLibraryNewAndComesBackOnClose)
{
    // The open road's library is "Bypass", the one the editor opens on.
    form.reset();
    bool existed = false;
    ASSERT_TRUE(CreateTemplateLibrary("Bypass", existed));
    ASSERT_TRUE(SaveTemplateLibrary());
    const int roadLibrary = GetTemplateLibraryIndex();
    ASSERT_GT(roadLibrary, 1);
    PellamState().RoadOpen = true;
    RoadDataSeams().ConfirmOkCancel = [](const std::string&) { return true; };
    form = std::make_unique<TEditTemplate>(nullptr);
    form->Open();

    // Library > New makes "Spare" current; the road's library chosen again in the list and
    // Library > Delete is refused as the project's library, its file kept.
    frontEnd.Add([](TCustomForm& f) {
        auto& box = dynamic_cast<TInputBoxForm&>(f);
        box.AString->UserSetText("Spare");
        box.SetModalResult(mrOk);
    });
    form->Find<TMenuItem>("LibraryNew")->Click();
    ASSERT_EQ(TemplateLibraryName(GetTemplateLibraryIndex()), "Spare");
    prompter.Answer(IDNO);
    form->LibName->UserSelect(form->LibName->Items.IndexOf("Bypass"));
    ASSERT_EQ(GetTemplateLibraryIndex(), roadLibrary);
    errors.clear();
    form->Find<TMenuItem>("LibraryDelete")->Click();
    EXPECT_EQ(errors, std::vector<std::string>{LoadLangString(TemplateKeptLibraryText)});
    EXPECT_EQ(TemplateLibraryNumber("Bypass"), roadLibrary);

    // "Spare" chosen and closed: the road is back on its own library.
    form->LibName->UserSelect(form->LibName->Items.IndexOf("Spare"));
    ASSERT_EQ(TemplateLibraryName(GetTemplateLibraryIndex()), "Spare");
    prompter.Answer(IDNO);
    TCloseAction action = caHide;
    form->FormClose(nullptr, action);
    EXPECT_EQ(GetTemplateLibraryIndex(), roadLibrary);
    EXPECT_EQ(TemplateLibraryName(GetTemplateLibraryIndex()), "Bypass");
}

TEST_F(EditTemplateFormTest, SkinModeCodesAndSurfaces)
{
    form->Skin = true;
    form->Open();
    // A typed code becomes the design point after the line, hidden from the tree.
    ASSERT_TRUE(form->SelectRecord(lane));
    static_cast<TEdit*>(form->Find<TEdit>("GOCode"))->UserSetText("EDGE,1");
    EXPECT_EQ(prompter.LastText(), LoadLangString(TemplateCommaReplacedText));
    form->Apply->Click();
    TemplateElementRecord point;
    ASSERT_TRUE(TemplateFindElement("Code01", point));
    EXPECT_EQ(TemplateText(point, TemplateField::PointName), "EDGE.1");
    EXPECT_EQ(form->NodeOfRecord(point.number), nullptr);
    // Cleared, the point goes.
    static_cast<TEdit*>(form->Find<TEdit>("GOCode"))->UserSetText("");
    form->Apply->Click();
    EXPECT_FALSE(TemplateFindElement("Code01", point));
    // A new template has its one surface at once, its start record selected.
    frontEnd.Add([](TCustomForm& f) {
        auto& box = dynamic_cast<TInputBoxForm&>(f);
        box.AString->UserSetText("NEW");
        box.SetModalResult(mrOk);
    });
    form->Find<TMenuItem>("TemplateNew")->Click();
    TTreeNode* made = form->TemplateNode("NEW");
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->Count(), 1);
    EXPECT_EQ(made->Item(0)->Text, LoadLangString(TemplateSkinSurfaceText));
    EXPECT_EQ(form->Current().kind, K::Start);
    EXPECT_EQ(form->SurfaceTreeView->Selected()->Parent(), made->Item(0));
}

// A new template goes into the tree just before the template of the selection, and is selected.
TEST_F(EditTemplateFormTest, ANewTemplateStandsBeforeTheSelectedOne)
{
    const auto roots = [this] {
        std::string out;
        for (const auto& root : form->SurfaceTreeView->TopItems()) out += (out.empty() ? "" : " ") + root->Text;
        return out;
    };
    const auto answer = [this](const std::string& name) {
        frontEnd.Add([name](TCustomForm& f) {
            auto& box = dynamic_cast<TInputBoxForm&>(f);
            box.AString->UserSetText(name);
            box.SetModalResult(mrOk);
        });
    };
    ASSERT_TRUE(form->SelectRecord(lane));  // an element of ROAD
    answer("MID");
    form->Find<TMenuItem>("TemplateNew")->Click();
    EXPECT_EQ(roots(), "EMPTY MID ROAD");
    ASSERT_NE(form->SurfaceTreeView->Selected(), nullptr);
    EXPECT_EQ(form->SurfaceTreeView->Selected()->Text, "MID");
    EXPECT_EQ(form->SurfaceTreeView->Selected()->ImageIndex, 0);
    EXPECT_TRUE(form->Modified());
    TemplateElementRecord t;
    EXPECT_TRUE(TemplateFind("MID", t));
    form->SurfaceTreeView->SetSelected(form->TemplateNode("EMPTY"));
    answer("FIRST");
    form->Find<TMenuItem>("TemplateNew")->Click();
    EXPECT_EQ(roots(), "FIRST EMPTY MID ROAD");
    EXPECT_EQ(form->SurfaceTreeView->Selected()->Text, "FIRST");
}

TEST_F(EditTemplateFormTest, WildCrossFallDeletesTheLaterDesignPoints)
{
    TemplateElementRecord subline;
    ASSERT_TRUE(TemplateFind("ROAD", subline));
    ASSERT_TRUE(TemplateFindElement("SUBLINE", subline));
    TemplateElementRecord p1 = MakeTemplateElement(K::DesignPoint, "P1");
    SetTemplateText(p1, TemplateField::PointName, "EDGE");
    ASSERT_TRUE(TemplateInsertElement(subline.number, true, true, false, p1));
    form->FillTree();
    ASSERT_TRUE(form->SelectRecord(subline.number));
    form->LineType->UserSelect(8);
    EXPECT_EQ(form->TypePageControl->ActivePage()->Name(), "TemplateIntPage");
    form->Apply->Click();
    // Fixed: a design point may still follow; wild: the point goes with its node.
    auto* wild = static_cast<TCheckBox*>(form->FieldControl("WildGrade"));
    if (wild->Checked()) wild->Toggle();
    EXPECT_FALSE(wild->Checked());
    EXPECT_NE(form->NodeOfRecord(p1.number), nullptr);
    wild->Toggle();
    EXPECT_TRUE(wild->Checked());
    EXPECT_EQ(form->NodeOfRecord(p1.number), nullptr);
    TemplateElementRecord gone;
    EXPECT_FALSE(TemplateFindElement("P1", gone));
    EXPECT_EQ(form->SurfaceTreeView->Selected()->Text, "SUBLINE");
    EXPECT_TRUE(form->FieldControl("MinGrade")->Enabled());
}

TEST_F(EditTemplateFormTest, DeleteKeyOnASurfaceAndTemplateDeleteAsksFirst)
{
    // The Delete key on a surface whose start has followers: the library refuses, the tree stays.
    const std::string before = TreeText();
    form->SurfaceTreeView->SetSelected(form->TemplateNode("ROAD")->Item(0));
    unsigned short key = 46;
    form->SurfaceTreeView->OnKeyDown(form->SurfaceTreeView, key, TShiftState{});
    EXPECT_EQ(TreeText(), before);

    form->SurfaceTreeView->SetSelected(form->TemplateNode("EMPTY"));
    prompter.Answer(IDCANCEL);
    form->Find<TMenuItem>("TemplateDeleteItem")->Click();
    EXPECT_NE(form->TemplateNode("EMPTY"), nullptr);
    EXPECT_NE(prompter.LastText().find("EMPTY"), std::string::npos);
    prompter.Answer(IDOK);
    form->Find<TMenuItem>("TemplateDeleteItem")->Click();
    EXPECT_EQ(form->TemplateNode("EMPTY"), nullptr);
    EXPECT_EQ(form->SurfaceTreeView->Selected()->Text, "ROAD");
    EXPECT_TRUE(form->Modified());
}

TEST_F(EditTemplateFormTest, TheMenuCommandOpensOneEditor)
{
    form.reset();
    InstallTemplateEditorCommand();
    ASSERT_TRUE(VesqorSeams().Commands["TemplateEditor"]);
    VesqorSeams().Commands["TemplateEditor"]();
    TEditTemplate* open = TEditTemplate::Instance();
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->SurfaceTreeView->TopItems().size(), 2u);
    VesqorSeams().Commands["TemplateEditor"]();
    EXPECT_EQ(TEditTemplate::Instance(), open);
    open->Button2->Click();
    EXPECT_EQ(TEditTemplate::Instance(), nullptr);
    Application()->ProcessMessages();
    VesqorSeams().Commands.erase("TemplateEditor");
}

// Opened from the menu, the drawing window shows the template from its lowest to its highest
// corner: the view's window holds the drawing and is not the margins' three times its height.
TEST_F(EditTemplateFormTest, TheDrawingWindowIsZoomedToTheTemplatesCorners)
{
    form.reset();
    const bool ownManager = !DisplayManager();
    if (ownManager) SetDisplayManager(new TDisplayManager());
    // The window's placement is written to the run folder when the editor closes.
    suite_testing::TempDir run;
    DisplayManager()->RunFolder = [&run] { return run.path() + "/"; };
    InstallTemplateEditorCommand();
    VesqorSeams().Commands["TemplateEditor"]();
    TEditTemplate* open = TEditTemplate::Instance();
    ASSERT_NE(open, nullptr);
    TDQMModel* entry = ModelManager().FindModel("XS");
    ASSERT_TRUE(entry && entry->Model() && entry->Model()->CurrentSurface());
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // The first template draws nothing: its stored window (maxima at least 1) is shown.
    ASSERT_EQ(open->SurfaceTreeView->Selected()->Text, "EMPTY");
    entry->Model()->CurrentSurface()->GetWindow(x1, y1, x2, y2);
    EXPECT_NEAR(x1, -0.05, 0.02);
    EXPECT_NEAR(x2, 1.05, 0.02);
    ASSERT_TRUE(open->SelectRecord(start));
    entry->Model()->CurrentSurface()->GetWindow(x1, y1, x2, y2);
    const TTemplateDrawing& d = open->Drawing();
    ASSERT_TRUE(d.started);
    EXPECT_LE(x1, d.minimum.offset + 1e-6);
    EXPECT_GE(x2, d.maximum.offset - 1e-6);
    EXPECT_LE(y1, d.minimum.level + 1e-6);
    EXPECT_GE(y2, d.maximum.level - 1e-6);
    EXPECT_LT(x2 - x1, 1.15 * (d.maximum.offset - d.minimum.offset)) << x1 << " " << x2;
    open->Button2->Click();
    Application()->ProcessMessages();
    VesqorSeams().Commands.erase("TemplateEditor");
    DisplayManager()->RunFolder = nullptr;
    if (ownManager) {
        delete DisplayManager();
        SetDisplayManager(nullptr);
    }
}

// The drawing window comes back where the user last had it.
TEST_F(EditTemplateFormTest, TheDrawingWindowsPlacementIsKeptBetweenOpenings)
{
    form.reset();
    const bool ownManager = !DisplayManager();
    if (ownManager) SetDisplayManager(new TDisplayManager());
    suite_testing::TempDir run;
    DisplayManager()->RunFolder = [&run] { return run.path() + "/"; };
    InstallTemplateEditorCommand();
    const auto drawingWindow = [] {
        TDisplayList& list = DisplayManager()->Displays;
        return list.Count() > 0 ? list.Last() : nullptr;
    };
    VesqorSeams().Commands["TemplateEditor"]();
    ASSERT_NE(TEditTemplate::Instance(), nullptr);
    TDQMDisplayBaseForm* w = drawingWindow();
    ASSERT_NE(w, nullptr);
    w->SetBounds(60, 70, 320, 210);
    TEditTemplate::Instance()->Button2->Click();
    Application()->ProcessMessages();
    const std::string ini = suite_testing::readFile(run.path() + "/SysForms.Ini");
    EXPECT_NE(ini.find("[Templates]"), std::string::npos) << ini;
    VesqorSeams().Commands["TemplateEditor"]();
    w = drawingWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Left(), 60);
    EXPECT_EQ(w->Top(), 70);
    EXPECT_EQ(w->Width(), 320);
    TEditTemplate::Instance()->Button2->Click();
    Application()->ProcessMessages();
    VesqorSeams().Commands.erase("TemplateEditor");
    DisplayManager()->RunFolder = nullptr;
    if (ownManager) {
        delete DisplayManager();
        SetDisplayManager(nullptr);
    }
}

TEST_F(EditTemplateFormTest, TheDrawingShowsTheSelectedElementTagged)
{
    TDQM& xs = *ProgramModels().CrossSection;
    form->AttachDrawing(&xs, nullptr);
    ASSERT_TRUE(form->SelectRecord(lane));
    // The lane: its line and its points, nothing of another record.
    TSelection& tags = xs.FTagManager->FTags;
    int lines = 0;
    for (std::int32_t i = 1; i <= tags.Count(); ++i) {
        const TSelectionItem item = tags.Item(i);
        TEntityBuffer entity;
        xs.FEntityManager->GetEntity(item.Kind, item.Id, entity.Bytes);
        EXPECT_EQ(+entity.Header().OwnerTag, TemplateRecordTag(lane));
        lines += item.Kind == ekLine;
    }
    EXPECT_EQ(lines, 1);
    EXPECT_GE(tags.LiveCount(), 3);
    // The template node: nothing tagged.
    form->SurfaceTreeView->SetSelected(form->TemplateNode("ROAD"));
    EXPECT_EQ(tags.LiveCount(), 0);
    form->AttachDrawing(nullptr, nullptr);
}

// The design feature lists over a design point library of the test's own.
class EditTemplateFeaturesTest : public EditTemplateFormTest {
protected:
    void SetUp() override
    {
        EditTemplateFormTest::SetUp();
        ResetDesignLibraries();
        // The library folder is searched too: what is saved there is read back.
        ClearSearchFolders();
        SetSearchFolder(1, library.path() + "/");
        TRegistry machine;
        machine.SetRootKey(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(machine.OpenKey(VesqorProductKey, true));
        machine.WriteString("LibraryDir", library.path());
        for (const char* name : {"EDGE", "TOE"}) {
            TDesignPointRecord r{};
            SetLibraryRecordName(r.data(), name);
            ASSERT_TRUE(AddOrReplaceDesignPoint(r));
        }
        ASSERT_TRUE(SaveDesPnts());
    }
    void TearDown() override
    {
        EditTemplateFormTest::TearDown();
        ResetDesignLibraries();
        ClearSearchFolders();
    }
    TComboBox& List(const char* name) { return *static_cast<TComboBox*>(form->FieldControl(name)); }
    // The list left after the text was typed into it.
    void TypeAndLeave(const char* name, const std::string& text)
    {
        List(name).UserSetText(text);
        List(name).OnExit(&List(name));
    }
    std::vector<std::string> Items(const char* name)
    {
        std::vector<std::string> out;
        for (int i = 0; i < List(name).Items.Count(); ++i) out.push_back(List(name).Items[i]);
        return out;
    }
    std::string Stored(const char* name)
    {
        TemplateElementRecord r;
        EXPECT_TRUE(TemplateReadElement(form->Current().number, r));
        return TemplateFieldText(r, name);
    }
    suite_testing::TempDir library;
};

// A design point of one of the project's design features is drawn in the feature's point style
// and carries the feature's tag; a point of a name the project does not have keeps its record's.
TEST_F(EditTemplateFeaturesTest, ADesignPointIsDrawnInItsFeaturesStyleWithItsTag)
{
    ASSERT_TRUE(TemplateCreate("DP"));
    TemplateElementRecord s = MakeTemplateElement(K::Start, "S1");
    SetTemplateText(s, TemplateField::SurfaceName, "TOP");
    ASSERT_TRUE(TemplateInsertElement(0, true, true, false, s));
    TemplateElementRecord edge = MakeTemplateElement(K::DesignPoint, "P1");
    SetTemplateText(edge, TemplateField::PointName, "EDGE");
    ASSERT_TRUE(TemplateInsertElement(s.number, true, true, false, edge));
    TemplateElementRecord other = MakeTemplateElement(K::DesignPoint, "P2");
    SetTemplateText(other, TemplateField::PointName, "BERM");
    ASSERT_TRUE(TemplateInsertElement(edge.number, true, true, false, other));
    int number = 0;
    ASSERT_TRUE(FindDesignPointIndex("EDGE", number));
    TTemplateDrawing d;
    ASSERT_TRUE(d.Draw("DP"));
    TDQM& xs = *ProgramModels().CrossSection;
    ASSERT_TRUE(PutTemplateDrawing(xs, d));
    TEntityManager& store = *xs.FEntityManager;
    const std::int32_t edgeRecord = edge.number, otherRecord = other.number;
    ASSERT_EQ(d.entities[edgeRecord].size(), 1u);
    ASSERT_EQ(d.entities[otherRecord].size(), 1u);
    TPointRecord p;
    store.GetEntity(ekPoint, d.entities[edgeRecord][0].second, &p);
    EXPECT_EQ(+p.H.OwnerTag, (4 << 24) | number);
    EXPECT_EQ(+p.H.Style, DesignPointStyle("EDGE"));
    store.GetEntity(ekPoint, d.entities[otherRecord][0].second, &p);
    EXPECT_EQ(+p.H.OwnerTag, TemplateRecordTag(otherRecord));
}

TEST_F(EditTemplateFeaturesTest, ANameTypedIntoAFeatureListBecomesAFeatureWhenTheUserAgrees)
{
    ASSERT_TRUE(form->SelectRecord(batter));
    EXPECT_EQ(Items("BatterCut"), (std::vector<std::string>{"EDGE", "TOE"}));
    // A feature of the library in other letters: no question, the item chosen.
    std::size_t asked = prompter.Prompts().size();
    TypeAndLeave("BatterCut", "toe");
    EXPECT_EQ(prompter.Prompts().size(), asked);
    EXPECT_EQ(List("BatterCut").ItemIndex(), 1);
    // A new name refused: kept in the element as typed, the library unchanged.
    prompter.Answer(IDNO);
    TypeAndLeave("BatterCut", "BERM");
    EXPECT_EQ(prompter.Prompts().size(), asked + 1);
    EXPECT_EQ(prompter.LastText(), FormatLangMessage(LoadLangString(DesignFeatureCreateText), {"BERM"}, true));
    EXPECT_EQ(DesignPointCount(), 2);
    EXPECT_EQ(List("BatterCut").Text(), "BERM");
    // Agreed: the feature is added and saved, the lists offer it and it is chosen.
    prompter.Answer(IDYES);
    TypeAndLeave("BatterFill", "  SHOULDER ");
    TDesignPointRecord r;
    EXPECT_TRUE(FindDesignPoint("SHOULDER", r));
    ResetDesignLibraries();
    EXPECT_TRUE(FindDesignPoint("shoulder", r)) << "saved to the library file";
    EXPECT_EQ(Items("BatterFill"), (std::vector<std::string>{"EDGE", "SHOULDER", "TOE"}));
    EXPECT_EQ(List("BatterFill").Text(), "SHOULDER");
    form->Apply->Click();
    EXPECT_EQ(Stored("BatterFill"), "SHOULDER");
    EXPECT_EQ(Stored("BatterCut"), "BERM");
    // A blank name asks nothing.
    asked = prompter.Prompts().size();
    TypeAndLeave("BatterCut", "   ");
    EXPECT_EQ(prompter.Prompts().size(), asked);
}

TEST_F(EditTemplateFeaturesTest, AFullLibraryRefusesTheFeatureAndADesignPointsFeatureIsCut)
{
    for (int i = 0; i < DesignPointMax - 2; ++i) {
        TDesignPointRecord r{};
        SetLibraryRecordName(r.data(), "F" + std::to_string(100 + i));
        ASSERT_TRUE(AddOrReplaceDesignPoint(r));
    }
    ASSERT_TRUE(form->SelectRecord(batter));
    prompter.Answer(IDYES);
    TypeAndLeave("BatterCut", "BERM");
    EXPECT_EQ(prompter.LastText(), LoadLangString(DesignFeatureNotAddedText));
    EXPECT_EQ(DesignPointCount(), DesignPointMax);
    EXPECT_EQ(List("BatterCut").Text(), "BERM");
    // A design point's feature holds 16 characters.
    ASSERT_TRUE(form->SelectRecord(lane));
    form->NewElement->Click();
    ChooseType(TemplateKindTexts[K::DesignPoint]);
    ASSERT_EQ(form->Current().kind, K::DesignPoint);
    prompter.Answer(IDOK);
    prompter.Answer(IDNO);
    TypeAndLeave("DPDesignPoint", "A_VERY_LONG_FEATURE");
    EXPECT_EQ(prompter.Count(LoadLangString(20120)), 1);
    EXPECT_EQ(List("DPDesignPoint").Text(), "A_VERY_LONG_FEAT");
    EXPECT_EQ(prompter.LastText(),
              FormatLangMessage(LoadLangString(DesignFeatureCreateText), {"A_VERY_LONG_FEAT"}, true));
}

TEST_F(EditTemplateFormTest, ANewElementIsMarkedWhereItGoesUntilItIsApplied)
{
    TDQM& xs = *ProgramModels().CrossSection;
    auto& marks = dynamic_cast<TMarkManager&>(*xs.FMarkManager);
    form->AttachDrawing(&xs, nullptr);
    ASSERT_TRUE(form->SelectRecord(lane));
    TSectionPoint at{};
    EXPECT_FALSE(form->NextElementMark(at));
    const int before = marks.Count();
    form->NewElement->Click();
    const std::int32_t made = form->Current().number;
    ASSERT_NE(made, lane);
    // The mark stands at the end of the lane, and nothing is tagged.
    ASSERT_TRUE(form->NextElementMark(at));
    EXPECT_EQ(marks.Count(), before + 1);
    TTemplateDrawing own;
    ASSERT_TRUE(own.Draw("ROAD"));
    ASSERT_TRUE(own.records.count(lane));
    EXPECT_DOUBLE_EQ(at.offset, own.records.at(lane).end.offset);
    EXPECT_DOUBLE_EQ(at.level, own.records.at(lane).end.level);
    ASSERT_NE(marks.First(), nullptr);
    EXPECT_EQ(xs.FTagManager->FTags.LiveCount(), 0);
    // Applied, the new line is highlighted as any other and the mark goes.
    form->Apply->Click();
    EXPECT_FALSE(form->NextElementMark(at));
    EXPECT_EQ(marks.Count(), before);
    EXPECT_GT(xs.FTagManager->FTags.LiveCount(), 0);
    // Another New, then leaving it for the lane: the lane is highlighted, without the mark.
    form->NewElement->Click();
    ASSERT_TRUE(form->NextElementMark(at));
    ASSERT_TRUE(form->SelectRecord(lane));
    EXPECT_FALSE(form->NextElementMark(at));
    EXPECT_EQ(marks.Count(), before);
    form->AttachDrawing(nullptr, nullptr);
}

}  // namespace

// Template Export asks for a template file and, for one that is there, whether to replace it; Import
// asks for an existing template file.
TEST_F(EditTemplateFormTest, ExportAndImportAskForTemplateFilesAndExportAsksBeforeReplacing)
{
    CScriptedChooser chooser;
    CChooserScope scope(chooser);
    ASSERT_TRUE(form->SelectRecord(start));
    form->Find<TMenuItem>("TemplateExportItem")->Click();  // the script is empty: cancelled
    ASSERT_EQ(chooser.FileChoices().size(), 1u);
    const CFileChoice& asked = chooser.FileChoices()[0];
    EXPECT_FALSE(asked.open);
    EXPECT_TRUE(asked.flags & OFN_OVERWRITEPROMPT);
    EXPECT_EQ(std::string(asked.defaultExt.GetString()), "tpl");
    EXPECT_EQ(std::string(asked.title.GetString()), LoadLangString(20116));
    EXPECT_NE(std::string(asked.filter.GetString()).find("*.tpl"), std::string::npos);

    form->Find<TMenuItem>("TemplateImport")->Click();
    ASSERT_EQ(chooser.FileChoices().size(), 2u);
    const CFileChoice& opened = chooser.FileChoices()[1];
    EXPECT_TRUE(opened.open);
    EXPECT_TRUE(opened.flags & OFN_FILEMUSTEXIST);
    EXPECT_EQ(std::string(opened.title.GetString()), LoadLangString(20092));
    EXPECT_EQ(std::string(opened.filter.GetString()), LoadLangString(20770));
}

TEST_F(EditTemplateFormTest, ABatterCodeLosesItsCommaAndCountsAsChangedOnlyBeyondCase)
{
    TemplateElementRecord b;
    ASSERT_TRUE(TemplateReadElement(batter, b));
    SetTemplateText(b, TemplateField::BatterCode, "KERB");
    ASSERT_TRUE(TemplateUpdateElement(b));
    ASSERT_TRUE(SaveTemplateLibrary());
    form = std::make_unique<TEditTemplate>(nullptr);
    form->Open();
    ASSERT_TRUE(form->SelectRecord(batter));
    ASSERT_FALSE(form->Modified());
    Type("BatterStart", "kerb");
    EXPECT_FALSE(form->Modified());
    EXPECT_EQ(TemplateFieldText(form->Current(), "BatterStart"), "kerb");
    prompter.Answer(IDOK);
    Type("BatterStart", "KE,RB");
    EXPECT_EQ(prompter.LastText(), LoadLangString(TemplateCommaReplacedText));
    EXPECT_EQ(EditText("BatterStart"), "KE.RB");
    EXPECT_EQ(TemplateFieldText(form->Current(), "BatterStart"), "KE.RB");
    EXPECT_TRUE(form->Modified());
}
