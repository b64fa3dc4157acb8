#include "feature-editor/ui/Properties.h"
#include "feature-editor/source/tests/LintroveTest.h"
#include "feature-editor/model/AttributeMgr.h"
#include "feature-editor/ui/AttributeForms.h"
#include "platform/mfc/Prompter.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"

#include <cstdlib>

namespace properties_test {

// WALL has a point and a line; TREE a point style and two attributes; SHRUB borrows the actions
// of TREE; LOOP1 and LOOP2 borrow from each other; CURB is defined by an expression.
const char* const kLibrary = R"(VERSION FC SRCLIB C

INITIALIZE Dotted
TABLE Point Style
BEGIN
  "DimensionSpace":=Ground
  "Symbol":="Dot"
  "SymbolDiameter":=2 m
  "SymbolRotation":=0
END

INITIALIZE Fence
TABLE Line Style
BEGIN
  "DimensionSpace":=Ground
  "LineType":="Continuous"
  "LineLength":=10 m
  "LineWidth":=1 m
END

DECLARE Labels
TABLE Text Style
BEGIN
  "On":="[Name]"
END

PROCEDURE WALL
DESCRIPTION Wall
TABLE Point
MATCH "BW"
BEGIN
END

PROCEDURE TREE
DESCRIPTION Single tree
TABLE Point
MATCH "TR"
BEGIN
  "PointStyle":="Dotted"
END

PROCEDURE SHRUB
TABLE Point
MATCH "SH"
BEGIN
  ACTIONSOF("TREE")
END

PROCEDURE LOOP1
TABLE Point
MATCH "L1"
BEGIN
  ACTIONSOF("LOOP2")
END

PROCEDURE LOOP2
TABLE Point
MATCH "L2"
BEGIN
  ACTIONSOF("LOOP1")
END
)";

class Properties : public LintroveTest {
protected:
    void SetUp() override
    {
        LintroveTest::SetUp();
        Parse(kLibrary, lib);
        TFeatureCode& wall = code("WALL");
        wall.Point.Style = "Dotted";
        wall.Point.SetLayer("Walls");
        wall.Point.Annotation = "Labels";
        wall.Join.Method = jmJoin;
        wall.Join.Style = "Fence";
        TFeatureCode& tree = code("TREE");
        for (const char* name : {"Height", "Species"}) {
            tree.Attributes.Items.push_back(AttributeClasses()[name[0] == 'H' ? 1 : 2].Make(&tree.Attributes));
            tree.Attributes.Items.back()->Name = name;
        }
    }
    TFeatureCode& code(const std::string& name) { return *lib.FindFeatureCode(name); }
    static std::string msg(unsigned n, const std::vector<std::string>& args = {})
    {
        return FormatLangMessage(LoadLangString(n), args, false);
    }
    // The message OK raises, or "" when the dialog closes with OK.
    static std::string ok(TfrmProperties& form)
    {
        try {
            form.butOK->Click();
        } catch (const Exception& e) {
            EXPECT_EQ(form.ModalResult(), mrNone);
            return e.what();
        }
        return form.ModalResult() == mrOk ? "" : "(stays open)";
    }
    std::unique_ptr<TfrmProperties> load(const std::string& name)
    {
        auto form = std::make_unique<TfrmProperties>(nullptr);
        form->Load(&code(name));
        return form;
    }
    static TListItem* row(const TListView& list, const std::string& caption)
    {
        for (int i = 0; i < list.Count(); ++i)
            if (list.Item(i)->Caption() == caption)
                return list.Item(i);
        return nullptr;
    }
    TFeatureCodeLibrary lib;
    TScriptedFormFrontEnd forms;
    TFormFrontEndScope scope{forms};
    CScriptedPrompter prompter;
    CPrompterScope prompterScope{prompter};
};

TEST_F(Properties, LoadsTheCodeAndWritesItOnlyOnOk)
{
    const std::string before = Written(lib);
    auto form = load("WALL");
    EXPECT_EQ(form->HelpContext, 4501);
    EXPECT_EQ(form->Caption(), msg(22419, {"BW"}));
    EXPECT_EQ(form->txtCode->Text(), "BW");
    EXPECT_TRUE(form->optPointStyle->Checked());
    ASSERT_NE(form->lstPointStyles->Selected(), nullptr);
    EXPECT_EQ(form->lstPointStyles->Selected()->Caption(), "Dotted");
    EXPECT_EQ(form->lstPointStyles->Selected()->ImageIndex(), 0);
    EXPECT_EQ(form->lstPointLayer->Text(), "Walls");
    EXPECT_EQ(form->lstPointAnnotation->Text(), "Labels");
    EXPECT_TRUE(form->optLineStyle->Checked());
    EXPECT_EQ(form->lstLineStyles->Selected()->Caption(), "Fence");
    EXPECT_EQ(form->lstLineType->ItemIndex(), 0);
    // The plain symbols stand beside the library's styles, without the style picture.
    ASSERT_NE(row(*form->lstPointStyles, "Cross"), nullptr);
    EXPECT_EQ(row(*form->lstPointStyles, "Cross")->ImageIndex(), -1);
    // The borrowable features leave out the code itself.
    EXPECT_EQ(form->lstActionsOf->Items.IndexOf("BW"), -1);
    EXPECT_GE(form->lstActionsOf->Items.IndexOf("TR"), 0);

    // Cancel: the code stays as it was, whatever was typed.
    form->txtDescription->UserSetText("Changed");
    form->butCancel->Click();
    EXPECT_EQ(form->ModalResult(), mrCancel);
    EXPECT_EQ(Written(lib), before);

    // OK unchanged writes the code back as it was.
    auto again = load("WALL");
    EXPECT_EQ(ok(*again), "");
    EXPECT_EQ(Written(lib), before);

    // OK with a new code, no point style and a new layer for the line.
    again = load("WALL");
    again->txtCode->UserSetText("WL");
    again->optPointNoStyle->SetChecked(true);
    again->lstLineLayer->UserSetText("Boundaries");
    EXPECT_EQ(ok(*again), "");
    TFeatureCode& wall = code("WALL");
    EXPECT_EQ(wall.MatchText, "WL");
    EXPECT_FALSE(wall.Point.HasData());
    EXPECT_EQ(wall.Join.Layer, "Boundaries");
    EXPECT_GE(lib.Layers.IndexOf("Boundaries"), 0);
    EXPECT_EQ(wall.Join.Style, "Fence");
}

TEST_F(Properties, DescriptionCopyBoxFollowsTheDescription)
{
    auto form = load("SHRUB");
    EXPECT_FALSE(form->chkCopyDescToPointDesc->Enabled());
    form->txtDescription->UserSetText("Shrub");
    EXPECT_TRUE(form->chkCopyDescToPointDesc->Enabled());
    form->chkCopyDescToPointDesc->Toggle();
    form->txtDescription->UserSetText("   ");
    EXPECT_FALSE(form->chkCopyDescToPointDesc->Enabled());
    EXPECT_FALSE(form->chkCopyDescToPointDesc->Checked());
    auto tree = load("TREE");
    EXPECT_TRUE(tree->chkCopyDescToPointDesc->Enabled());
}

TEST_F(Properties, BorrowedActionsShowTheirSettingsReadOnly)
{
    auto form = load("SHRUB");
    EXPECT_TRUE(form->chkActionsOf->Checked());
    EXPECT_EQ(form->lstActionsOf->Text(), "TR");
    // The borrowed point style and attributes are shown, but cannot be changed.
    EXPECT_TRUE(form->optPointStyle->Checked());
    EXPECT_EQ(form->lstPointStyles->Selected()->Caption(), "Dotted");
    EXPECT_FALSE(form->optPointStyle->Enabled());
    EXPECT_FALSE(form->lstPointLayer->Enabled());
    ASSERT_EQ(form->lstAttributes->Count(), 2);
    EXPECT_EQ(form->lstAttributes->Item(1)->Caption(), "Species");
    EXPECT_FALSE(form->lstAttributes->Enabled());
    EXPECT_EQ(form->lstAttributes->SelCount(), 0);
    EXPECT_EQ(form->ntbAttributes->ActivePage(), form->tabAttrUnknown);
    // On its page, a click on another style is refused.
    form->pageProperties->UserSelectPage(1);
    EXPECT_EQ(form->pageProperties->ActivePage(), form->tabPoint);
    // The page shown scrolls its selected style to the top of the list when out of view.
    EXPECT_EQ(form->lstPointStyles->VisibleItem(), form->lstPointStyles->Selected());
    EXPECT_TRUE(form->lstPointStyles->VisibleAtTop());
    form->lstPointStyles->UserSetSelection(std::vector<bool>(static_cast<std::size_t>(form->lstPointStyles->Count()), true));
    EXPECT_EQ(form->lstPointStyles->SelCount(), 1);
    EXPECT_EQ(form->lstPointStyles->Selected()->Caption(), "Dotted");
    EXPECT_EQ(ok(*form), "");
    EXPECT_EQ(code("SHRUB").ActionsOf, "TREE");
    EXPECT_EQ(code("SHRUB").Attributes.Count(), 0);
    EXPECT_FALSE(code("SHRUB").Point.HasData());

    // Off, the code starts with nothing; on again, the borrowed settings come back.
    form = load("SHRUB");
    form->chkActionsOf->Toggle();
    EXPECT_TRUE(form->optPointNoStyle->Checked());
    EXPECT_EQ(form->lstAttributes->Count(), 0);
    EXPECT_TRUE(form->lstAttributes->Enabled());
    form->chkActionsOf->Toggle();
    EXPECT_TRUE(form->optPointStyle->Checked());
    EXPECT_EQ(form->lstAttributes->Count(), 2);
    // A loop of borrowed actions neither hangs the display nor the check.
    auto loop = load("LOOP1");
    EXPECT_EQ(loop->lstActionsOf->Text(), "L2");
    EXPECT_EQ(ok(*loop), msg(22822, {"L2"}));
}

// Borrowed actions that cannot be shown by name: a missing feature leaves the box empty and OK
// asks for one; the unnamed-expression label keeps the stored name without resolving it.
TEST_F(Properties, BorrowedActionsThatAreNotShownByName)
{
    code("WALL").ActionsOf = "GONE";
    auto form = load("WALL");
    EXPECT_TRUE(form->chkActionsOf->Checked());
    EXPECT_EQ(form->lstActionsOf->Text(), "");
    EXPECT_EQ(ok(*form), msg(22425));
    EXPECT_EQ(code("WALL").ActionsOf, "GONE");

    form = load("SHRUB");
    form->lstActionsOf->UserSetText(LoadLangString(22058));
    EXPECT_EQ(ok(*form), "");
    EXPECT_EQ(code("SHRUB").ActionsOf, "TREE");
}

TEST_F(Properties, OkChecksThePagesInOrder)
{
    struct Case {
        const char* name;
        std::function<void(TfrmProperties&)> change;
        std::string refusal;
    } const cases[] = {
        {"comma", [](TfrmProperties& f) { f.txtCode->UserSetText("B,W"); }, msg(22424, {"B,W"})},
        {"21 bytes", [](TfrmProperties& f) { f.txtCode->UserSetText("ABCDEFGHIJKLMNOPQRSTU"); },
         msg(22424, {"ABCDEFGHIJKLMNOPQRSTU"})},
        {"taken", [](TfrmProperties& f) { f.txtCode->UserSetText(" tr "); }, msg(22423, {"tr"})},
        {"no feature", [](TfrmProperties& f) { f.chkActionsOf->Toggle(); }, msg(22425)},
        {"unknown feature",
         [](TfrmProperties& f) {
             f.chkActionsOf->Toggle();
             f.lstActionsOf->UserSetText("XX");
         },
         msg(22426, {"XX"})},
        {"itself",
         [](TfrmProperties& f) {
             f.chkActionsOf->Toggle();
             f.lstActionsOf->UserSetText("bw");
         },
         msg(22427)},
        {"no point style", [](TfrmProperties& f) { f.lstPointStyles->ClearSelection(); f.optPointStyle->SetChecked(true); },
         msg(22428)},
        {"unknown annotation", [](TfrmProperties& f) { f.lstPointAnnotation->UserSetText("Notes"); },
         msg(22430, {"Notes"})},
        {"annotation in other letters", [](TfrmProperties& f) { f.lstPointAnnotation->UserSetText("LABELS"); }, ""},
        {"expression without table",
         [](TfrmProperties& f) {
             f.chkExpression->Toggle();
             f.lstTable->UserSetText(" ");
         },
         msg(22421)},
        {"expression without text",
         [](TfrmProperties& f) {
             f.chkExpression->Toggle();
             f.lstTable->UserSetText("Point");
         },
         msg(22422)},
        // Accepted last: it changes the code.
        {"20 bytes", [](TfrmProperties& f) { f.txtCode->UserSetText("ABCDEFGHIJKLMNOPQRST"); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto form = load("WALL");
        form->pageProperties->SetActivePage(form->tabAttributes);
        c.change(*form);
        EXPECT_EQ(ok(*form), c.refusal);
    }
    // The default layer entry stores no layer; Escape in the expression cancels.
    auto form = load("WALL");
    form->lstPointLayer->SetItemIndex(0);
    EXPECT_EQ(ok(*form), "");
    EXPECT_EQ(code("WALL").Point.Layer, "");
    form = load("WALL");
    unsigned short escape = 27;
    form->mmoExpressionKeyDown(escape);
    EXPECT_EQ(form->ModalResult(), mrCancel);
}

// No caption of the sheet runs into the field it names, as the front end measures the caption's
// text ("Decimal Places:" ran over its field), and the numeric fields stay inside their page.
TEST_F(Properties, CaptionsEndBeforeTheirFields)
{
    auto form = load("TREE");
    int checked = 0;
    for (TComponent* c : form->Components()) {
        auto* label = dynamic_cast<TLabel*>(c);
        if (!label || !label->FocusControl() || label->Parent() != label->FocusControl()->Parent()) continue;
        const TWinControl* field = label->FocusControl();
        if (std::abs(label->Top() - field->Top()) > field->Height()) continue;  // a caption above its field
        const int end = label->Left() + MeasureTextWidth(label->Font(), StripHotkey(label->Caption()));
        EXPECT_LE(end, field->Left()) << label->Name() << " \"" << label->Caption() << "\"";
        ++checked;
    }
    EXPECT_GE(checked, 8);
    for (const TEdit* e : {form->txtAttrNumericMaximum, form->txtAttrNumericDefault})
        EXPECT_LE(e->Left() + e->Width(), form->tabAttrNumeric->ClientWidth()) << e->Name();
}

TEST_F(Properties, AttributeValuesAreCheckedWhenStored)
{
    auto form = load("TREE");
    ASSERT_EQ(form->lstAttributes->Count(), 2);
    EXPECT_EQ(form->lstAttributes->SelCount(), 1);
    EXPECT_EQ(form->ntbAttributes->ActivePage(), form->tabAttrNumeric);
    auto* height = dynamic_cast<TNumericAttribute*>(form->AttributeOfRow(form->lstAttributes->Item(0)));
    ASSERT_NE(height, nullptr);
    EXPECT_EQ(form->txtAttrNumericDefault->Text(), "");
    struct Numeric {
        const char *minimum, *maximum, *fallback;
        std::string refusal;
    } const numerics[] = {
        {"0", "10", "-1", msg(22445)},
        {"0", "10", "11", msg(22444)},
        {"0", "10", "10", ""},
        {"0", "10", "0", ""},
        {"5", "1", "", ""},   // no default: the bounds are not compared
        {"5", "1", "3", msg(22442)},
        {"low", "1", "", msg(22437, {"low"})},
    };
    for (const Numeric& n : numerics) {
        SCOPED_TRACE(n.fallback);
        form->txtAttrNumericMinimum->SetText(n.minimum);
        form->txtAttrNumericMaximum->SetText(n.maximum);
        form->txtAttrNumericDefault->SetText(n.fallback);
        form->txtAttrNumericDecimalPlaces->SetText("2");
        EXPECT_EQ(ok(*form), n.refusal);
    }
    // An empty default is stored as none and shown empty again.
    form->txtAttrNumericMinimum->SetText("0");
    form->txtAttrNumericMaximum->SetText("10");
    form->txtAttrNumericDefault->SetText(" ");
    EXPECT_EQ(ok(*form), "");
    EXPECT_EQ(height->Default, 1e308L);
    EXPECT_EQ(dynamic_cast<TNumericAttribute&>(*code("TREE").Attributes.Items[0]).Default, 1e308L);
    EXPECT_EQ(load("TREE")->txtAttrNumericDefault->Text(), "");

    // A text attribute's length lies between 1 and 100.
    form = load("TREE");
    form->lstAttributes->UserSetSelection({false, true});
    EXPECT_EQ(form->ntbAttributes->ActivePage(), form->tabAttrText);
    for (const auto& [length, refusal] : std::vector<std::pair<const char*, std::string>>{
             {"0", msg(22446, {"0"})}, {"101", msg(22446, {"101"})}, {"1", ""}, {"100", ""}}) {
        SCOPED_TRACE(length);
        form->txtAttrTextLength->SetText(length);
        EXPECT_EQ(ok(*form), refusal);
    }
    EXPECT_EQ(dynamic_cast<TTextAttribute&>(*code("TREE").Attributes.Items[1]).Length, 100);
    // A value that fails keeps the selection on its row when another row is chosen.
    form->txtAttrTextLength->SetText("long");
    form->lstAttributes->UserSetSelection({true, false});
    EXPECT_EQ(form->lstAttributes->Selected(), form->lstAttributes->Item(1));
    EXPECT_FALSE(prompter.LastText().empty());
}

TEST_F(Properties, AttributesAreAddedRenamedMovedAndDeleted)
{
    auto form = load("TREE");
    form->pageProperties->SetActivePage(form->tabAttributes);
    // New: a menu attribute named in the New Attribute dialog.
    forms.Add([](TCustomForm& f) {
        auto& dialog = dynamic_cast<TfrmNewAttribute&>(f);
        dialog.txtAttributeName->UserSetText("Kind");
        dialog.butOK->Click();
    });
    form->butAttributeNewClick();
    ASSERT_EQ(form->lstAttributes->Count(), 3);
    EXPECT_EQ(form->lstAttributes->Selected()->Caption(), "Kind");
    EXPECT_EQ(form->ntbAttributes->ActivePage(), form->tabAttrMenu);
    EXPECT_TRUE(form->pnlMenuValues->Visible());
    // Two menu items, the second the default; then the New dialog is cancelled.
    for (const char* name : {"Oak", "Ash"})
        forms.Add([name](TCustomForm& f) {
            auto& dialog = dynamic_cast<TfrmMenuValueAttribute&>(f);
            dialog.txtMenuCaption->UserSetText(name);
            dialog.txtUserCode1->UserSetText(std::string(name).substr(0, 1));
            if (name[0] == 'A')
                dialog.chkMenuDefault->Toggle();
            dialog.butOK->Click();
        });
    form->mnuAttrMenuValuesNewClick();
    ASSERT_EQ(form->lstAttrMenuValues->Count(), 2);
    EXPECT_FALSE(form->pnlMenuValues->Visible());
    EXPECT_EQ(form->lstAttrMenuValues->Item(1)->ImageIndex(), 0);

    // Rename in place: another's name in other letters is refused, its own in other letters not.
    std::string text = "HEIGHT";
    form->mnuAttributesRenameClick();
    EXPECT_EQ(form->FEditingAttribute, form->lstAttributes->Selected());
    EXPECT_EQ(ok(*form), "(stays open)");
    EXPECT_EQ(form->FEditingAttribute, nullptr);
    try {
        form->lstAttributesEdited(*form->lstAttributes->Selected(), text);
        ADD_FAILURE() << "accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.what(), msg(22449, {"HEIGHT"}));
    }
    EXPECT_EQ(text, "Kind");
    text = " KIND ";
    form->lstAttributesEdited(*form->lstAttributes->Selected(), text);
    EXPECT_EQ(form->lstAttributes->Selected()->Caption(), "KIND");

    // Move the new one up to the middle, delete the first: the rows still name their attributes.
    EXPECT_FALSE(form->butAttributeMoveDown->Enabled());
    form->mnuAttributesMoveUpClick();
    EXPECT_EQ(form->lstAttributes->Item(1)->Caption(), "KIND");
    EXPECT_EQ(form->AttributeOfRow(form->lstAttributes->Item(1))->Name, "KIND");
    form->lstAttributes->UserSetSelection({true, false, false});
    prompter.Answer(IDYES);
    form->butAttributeDeleteClick();
    ASSERT_EQ(form->lstAttributes->Count(), 2);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(form->AttributeOfRow(form->lstAttributes->Item(i))->Name, form->lstAttributes->Item(i)->Caption());
    EXPECT_EQ(ok(*form), "");
    const TFeatureCodeAttributes& stored = code("TREE").Attributes;
    ASSERT_EQ(stored.Count(), 2);
    EXPECT_EQ(stored.Items[0]->Name, "KIND");
    auto& kind = dynamic_cast<const TMenuAttribute&>(*stored.Items[0]);
    ASSERT_EQ(kind.Values.size(), 2u);
    EXPECT_EQ(kind.Values[1].Name, "Ash");
    EXPECT_TRUE(kind.Values[1].IsDefault);
    EXPECT_EQ(stored.Items[1]->Name, "Species");
}

} // namespace properties_test
