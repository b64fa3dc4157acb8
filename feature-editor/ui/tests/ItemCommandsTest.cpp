#include "feature-editor/ui/ItemCommands.h"
#include "feature-editor/ui/AnnotationProperties.h"
#include "feature-editor/ui/AttributeForms.h"
#include "feature-editor/ui/StyleProperties.h"
#include "feature-editor/ui/Properties.h"
#include "feature-editor/source/tests/LintroveTest.h"
#include "feature-editor/ui/EditorSeams.h"
#include "feature-editor/ui/FeatureCodeClipboard.h"
#include "feature-editor/ui/Main.h"
#include "feature-editor/ui/NewControlCode.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Prompter.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Registry.h"
#include "testing/TempDir.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace item_commands_test {

using suite_testing::TempDir;

// Three codes of which SHRUB borrows the actions of TREE written in other letters, two point
// styles (one used as "crossed"), two line styles, an annotation style and two control codes.
const char* const kItemLibrary = R"(VERSION FC SRCLIB C
DESCRIPTION Item cases

INITIALIZE Dotted
TABLE Point Style
BEGIN
  "DimensionSpace":=Ground
  "Symbol":="Dot"
  "SymbolDiameter":=2 m
  "SymbolRotation":=0
END

INITIALIZE Crossed
TABLE Point Style
BEGIN
  "DimensionSpace":=Ground
  "Symbol":="Cross"
  "SymbolDiameter":=1 m
  "SymbolRotation":=30
END

INITIALIZE Fence
TABLE Line Style
BEGIN
  "DimensionSpace":=Ground
  "LineType":="Continuous"
  "LineLength":=10 m
  "LineWidth":=1 m
END

INITIALIZE Kerb
TABLE Line Style
BEGIN
  "DimensionSpace":=Ground
  "LineType":="Continuous"
  "LineLength":=1 m
  "LineWidth":=1 m
END

DECLARE Labels
TABLE Text Style
BEGIN
  "LayerMode":=0
  "On":="Name"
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
  "PointStyle":="crossed"
END

PROCEDURE SHRUB
DESCRIPTION Shrub
TABLE Point
MATCH "SH"
BEGIN
  ACTIONSOF("tree")
END

SUBPROC Start line
DESCRIPTION Start a line
MATCH "ST $1"
BEGIN
  Start()
END

SUBPROC End line
DESCRIPTION End a line
MATCH "EN"
BEGIN
  End()
END
)";

class ItemCommands : public LintroveTest {
protected:
    void SetUp() override
    {
        LintroveTest::SetUp();
        const char* old = std::getenv("CORVANE_HOME");
        hadHome = old != nullptr;
        if (old)
            oldHome = old;
        setenv("CORVANE_HOME", home.path().c_str(), 1);
        win::RegistryStore::reset();
        TfrmMain::TemplateFolder = "../../resources/lintrove";
        EditorCommandSeams() = TEditorCommandSeams();
        InstallItemCommands();
        UndoSteps().Clear();
        window = std::make_unique<TfrmMain>(nullptr, std::vector<std::string>{dir.write("Items.fcl", kItemLibrary)});
        // The references the source text above does not carry, in other letters than the names.
        TFeatureCode& wall = code("WALL");
        wall.Join.Style = "FENCE";
        wall.Point.Annotation = "labels";
        code("TREE").Point.Style = "crossed";
        code("SHRUB").ActionsOf = "tree";
        w().SetModified(false);
    }
    void TearDown() override
    {
        window.reset();
        EditorCommandSeams() = TEditorCommandSeams();
        UndoSteps().Clear();
        TfrmMain::TemplateFolder.clear();
        if (hadHome)
            setenv("CORVANE_HOME", oldHome.c_str(), 1);
        else
            unsetenv("CORVANE_HOME");
        win::RegistryStore::reset();
        LintroveTest::TearDown();
    }
    TfrmMain& w() { return *window; }
    // An Edit command as the menu runs it: opening the menu brings its states up to date.
    void edit(TMenuItem* item)
    {
        w().mnuEdit->Click();
        item->Click();
    }
    TFeatureCode& code(const std::string& name) { return *w().Library().FindFeatureCode(name); }
    static TListItem* find(const TListView& list, const std::string& caption)
    {
        for (int i = 0; i < list.Count(); ++i)
            if (list.Item(i)->Caption() == caption)
                return list.Item(i);
        return nullptr;
    }
    // Shows the page and selects the items of these captions alone.
    TListView& select(TLibraryPage page, std::initializer_list<const char*> captions)
    {
        w().ShowPage(page);
        TListView& list = *w().ListOfPage(page);
        list.ClearSelection();
        for (const char* c : captions) {
            TListItem* item = find(list, c);
            EXPECT_NE(item, nullptr) << c;
            if (item)
                item->SetSelected(true);
        }
        return list;
    }
    std::string source() { return Written(w().Library()); }
    static std::string msg(unsigned n, const std::vector<std::string>& args = {})
    {
        return FormatLangMessage(LoadLangString(n), args, false);
    }
    // Renames the item of the caption in place, as the list's editor ends with the typed text;
    // the text the list shows afterwards.
    std::string rename(TLibraryPage page, const char* caption, const std::string& typed)
    {
        TListView& list = select(page, {caption});
        edit(w().mnuEditRename);
        TListItem* item = w().FEditingItem;
        EXPECT_EQ(item, find(list, caption));
        if (!item)
            return "(not editable)";
        EXPECT_EQ(list.ItemEditing(), item);
        list.UserEdited(typed);
        EXPECT_EQ(w().FEditingItem, nullptr);
        return item->Caption();
    }

    TempDir home, dir;
    std::unique_ptr<TfrmMain> window;
    CScriptedPrompter prompter;
    CPrompterScope prompterScope{prompter};
    CScriptedChooser chooser;
    CChooserScope chooserScope{chooser};
    TScriptedFormFrontEnd forms;
    TFormFrontEndScope formsScope{forms};
    bool hadHome = false;
    std::string oldHome;
};

TEST_F(ItemCommands, NewItemsTakeFreeNamesAndOneUndoStepEach)
{
    const std::string before = source();
    const std::string base = LoadLangString(22193);
    // Without a properties form the new codes stay as made: each New is one step.
    EditorCommandSeams().Properties = nullptr;
    for (int i = 0; i < 3; ++i)
        w().tbNewFeatureCode->Click();
    EXPECT_EQ(UndoSteps().Count(), 3);
    for (const std::string suffix : {"", "2", "3"}) {
        TFeatureCode* made = w().Library().FindFeatureCode(base + suffix);
        ASSERT_NE(made, nullptr) << suffix;
        EXPECT_EQ(made->MatchText, UpperCase(base) + suffix);
        EXPECT_NE(find(*w().lstFeatures, made->MatchText), nullptr);
    }
    // The last one made is selected alone.
    ASSERT_EQ(w().lstFeatures->SelCount(), 1);
    EXPECT_EQ(w().lstFeatures->Selected()->Caption(), UpperCase(base) + "3");
    EXPECT_TRUE(w().Modified());

    // Styles: free against their own kind, with the defaults of a new style.
    w().tbNewPointStyle->Click();
    w().tbNewPointStyle->Click();
    TPointStyle* point = w().Library().FindPointStyle(LoadLangString(22194) + "2");
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->Symbol, "Dot");
    EXPECT_EQ(point->Colour, LoadLangString(22062));
    EXPECT_EQ(SourceText(point->Size), SourceText(TMeasurement("0" + UnitText(0))));
    w().tbNewLineStyle->Click();
    TLineStyle* line = w().Library().FindLineStyle(LoadLangString(22196));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->LineType, "Continuous");
    w().tbNewAnnotationStyle->Click();
    TAnnotationStyle* annotation = w().Library().FindAnnotationStyle(LoadLangString(22198));
    ASSERT_NE(annotation, nullptr);
    EXPECT_EQ(annotation->LayerMode, 2);
    EXPECT_EQ(w().CurrentPage(), TLibraryPage::tabAnnotationStyles);

    while (UndoSteps().Count() > 0)
        UndoSteps().UndoLast();
    EXPECT_EQ(source(), before);
    EXPECT_EQ(w().lstFeatures->Count(), 3);
}

TEST_F(ItemCommands, NewFeatureCodeWhosePropertiesAreCancelledLeavesNothing)
{
    const std::string before = source();
    int shown = 0;
    // The feature code form scripted: Properties applies on its page.
    EditorCommandSeams().PropertiesOn = nullptr;
    EditorCommandSeams().Properties = [&](TfrmMain& window) {
        ++shown;
        EXPECT_EQ(window.lstFeatures->SelCount(), 1);
    };
    w().ShowPage(TLibraryPage::tabFeatureCodes);
    edit(w().mnuEditNew);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(source(), before);
    EXPECT_EQ(UndoSteps().Count(), 0);
    EXPECT_EQ(w().lstFeatures->Count(), 3);

    // A properties form that records its change step keeps the code.
    EditorCommandSeams().Properties = [](TfrmMain& window) {
        TFeatureCode& made = *window.Library().FeatureCodes.back();
        UndoSteps().Add(std::make_unique<TUndoChangeFeatureCode>(made, 0, &window.Library(), made.Name));
        made.Description = "Edited";
    };
    edit(w().mnuEditNew);
    EXPECT_EQ(UndoSteps().Count(), 2);
    EXPECT_EQ(w().Library().FindFeatureCode(LoadLangString(22193))->Description, "Edited");
}

TEST_F(ItemCommands, DeleteAsksChecksUsesWithoutRegardToCaseAndIsOneStep)
{
    const std::string before = source();
    // No keeps everything.
    select(TLibraryPage::tabFeatureCodes, {"BW"});
    prompter.Answer(IDNO);
    edit(w().mnuEditDelete);
    EXPECT_EQ(prompter.LastText(), msg(22191, {"BW"}));
    EXPECT_EQ(source(), before);

    // WALL goes; TREE, borrowed by SHRUB as "tree", stays with its message.
    select(TLibraryPage::tabFeatureCodes, {"BW", "TR"});
    prompter.Answer(IDYES);
    prompter.Answer(IDOK);
    edit(w().mnuEditDelete);
    ASSERT_EQ(prompter.Prompts().size(), 3u);
    EXPECT_EQ(std::string(prompter.Prompts()[1].text.GetString()), msg(22192, {"2"}));
    EXPECT_EQ(prompter.LastText(), msg(22200, {"TR", "SH"}));
    EXPECT_EQ(w().Library().FindFeatureCode("WALL"), nullptr);
    EXPECT_NE(w().Library().FindFeatureCode("TREE"), nullptr);
    EXPECT_EQ(find(*w().lstFeatures, "BW"), nullptr);
    ASSERT_EQ(UndoSteps().Count(), 1);
    UndoSteps().UndoLast();
    EXPECT_EQ(w().Library().FindFeatureCode("WALL")->Description, "Wall");

    // Styles in use, named in other letters by the feature codes, are refused.
    struct Case {
        TLibraryPage page;
        const char* caption;
        unsigned message;
        const char* user;
    } const cases[] = {
        {TLibraryPage::tabPointStyles, "Crossed", 22202, "TR"},
        {TLibraryPage::tabLineStyles, "Fence", 22204, "BW"},
        {TLibraryPage::tabAnnotationStyles, "Labels", 22206, "BW"},
    };
    for (const Case& c : cases) {
        select(c.page, {c.caption});
        prompter.Answer(IDYES);
        prompter.Answer(IDOK);
        edit(w().mnuEditDelete);
        EXPECT_EQ(prompter.LastText(), msg(c.message, {c.caption, c.user})) << c.caption;
        EXPECT_NE(find(*w().ListOfPage(c.page), c.caption), nullptr) << c.caption;
    }
    EXPECT_EQ(UndoSteps().Count(), 0);

    // Unused styles and control codes go, and come back with their one step.
    select(TLibraryPage::tabPointStyles, {"Dotted"});
    prompter.Answer(IDYES);
    edit(w().mnuEditDelete);
    select(TLibraryPage::tabControlCodes, {"ST $1", "EN"});
    prompter.Answer(IDYES);
    edit(w().mnuEditDelete);
    EXPECT_EQ(w().lstControlCodes->Count(), 0);
    EXPECT_EQ(UndoSteps().Count(), 2);
    UndoSteps().UndoLast();
    UndoSteps().UndoLast();
    EXPECT_EQ(source().size(), before.size());
    EXPECT_EQ(w().lstControlCodes->Count(), 2);
}

TEST_F(ItemCommands, RenamingStylesCarriesEveryReferenceAndUndoesByteForByte)
{
    const std::string before = source();
    struct Refused {
        TLibraryPage page;
        const char* caption;
        std::string typed;
        unsigned message;
        bool withCaption;
    } const refused[] = {
        {TLibraryPage::tabPointStyles, "Dotted", "  ", 22210, false},
        {TLibraryPage::tabPointStyles, "Dotted", "CROSSED", 22212, true},
        {TLibraryPage::tabPointStyles, "Dotted", "Kerb", 22213, true},
        {TLibraryPage::tabPointStyles, "Dotted", "labels", 22214, true},
        {TLibraryPage::tabLineStyles, "Fence", "kerb", 22217, true},
        {TLibraryPage::tabLineStyles, "Fence", "Dotted", 22218, true},
        {TLibraryPage::tabLineStyles, "Fence", "", 22215, false},
        {TLibraryPage::tabAnnotationStyles, "Labels", "Fence", 22224, true},
        {TLibraryPage::tabAnnotationStyles, "Labels", "Crossed", 22223, true},
    };
    for (const Refused& r : refused) {
        EXPECT_EQ(rename(r.page, r.caption, r.typed), r.caption) << r.typed;
        const std::string s = Trim(r.typed);
        EXPECT_EQ(prompter.LastText(), r.withCaption ? msg(r.message, {r.caption, s}) : msg(r.message)) << r.typed;
    }
    EXPECT_EQ(UndoSteps().Count(), 0);
    EXPECT_EQ(source(), before);

    // Free names: the references written in other letters follow.
    EXPECT_EQ(rename(TLibraryPage::tabLineStyles, "Fence", " Railing "), "Railing");
    EXPECT_EQ(code("WALL").Join.Style, "Railing");
    EXPECT_EQ(rename(TLibraryPage::tabPointStyles, "Crossed", "Tree"), "Tree");
    EXPECT_EQ(code("TREE").Point.Style, "Tree");
    EXPECT_EQ(rename(TLibraryPage::tabAnnotationStyles, "Labels", "Names"), "Names");
    EXPECT_EQ(code("WALL").Point.Annotation, "Names");
    EXPECT_EQ(UndoSteps().Count(), 3);
    // Undo puts the references back in the style's own letters.
    while (UndoSteps().Count() > 0)
        UndoSteps().UndoLast();
    EXPECT_EQ(UpperCase(source()), UpperCase(before));
    EXPECT_EQ(code("TREE").Point.Style, "Crossed");
}

// A rename changes the code's match text only: its procedure keeps its name in the library's
// source, also when it was named after the code; undo brings the match text back.
TEST_F(ItemCommands, ARenameLeavesTheProcedureItsName)
{
    code("WALL").Name = "BW";
    EXPECT_EQ(rename(TLibraryPage::tabFeatureCodes, "BW", "Fence line"), "Fence line");
    EXPECT_NE(source().find("PROCEDURE BW\n"), std::string::npos) << source();
    EXPECT_EQ(code("BW").MatchText, "Fence line");
    UndoSteps().UndoLast();
    EXPECT_EQ(code("BW").MatchText, "BW");
}

TEST_F(ItemCommands, RenamingCodesInPlace)
{
    // A feature code: its match text.
    EXPECT_EQ(rename(TLibraryPage::tabFeatureCodes, "BW", "sh"), "BW");
    EXPECT_EQ(prompter.LastText(), msg(22209, {"BW", "sh"}));
    EXPECT_EQ(rename(TLibraryPage::tabFeatureCodes, "BW", ""), "BW");
    EXPECT_EQ(prompter.LastText(), msg(22207));
    EXPECT_EQ(rename(TLibraryPage::tabFeatureCodes, "BW", "WL"), "WL");
    EXPECT_EQ(code("WALL").MatchText, "WL");  // a procedure named otherwise keeps its name
    // The text unchanged: a rename all the same.
    w().SetModified(false);
    EXPECT_EQ(rename(TLibraryPage::tabFeatureCodes, "WL", "WL"), "WL");
    EXPECT_TRUE(w().Modified());
    EXPECT_EQ(UndoSteps().Count(), 2);

    // Escape in the editor ends the edit and renames nothing.
    TListView& features = select(TLibraryPage::tabFeatureCodes, {"WL"});
    edit(w().mnuEditRename);
    ASSERT_NE(w().FEditingItem, nullptr);
    features.UserCancelledEdit();
    EXPECT_EQ(w().FEditingItem, nullptr);
    EXPECT_EQ(code("WALL").MatchText, "WL");

    // An expression code cannot be edited in place.
    select(TLibraryPage::tabFeatureCodes, {"TR"});
    code("TREE").Kind = mkExpression;
    EXPECT_FALSE(w().ListViewEditing(*w().lstFeatures));
    edit(w().mnuEditRename);
    EXPECT_EQ(w().FEditingItem, nullptr);
    EXPECT_FALSE(w().lstFeatures->IsEditing());

    // Control codes keep their parameters.
    struct Case {
        const char* typed;
        unsigned message;
        std::vector<std::string> args;
    } const cases[] = {
        {"ST $2", 22228, {"$1", "$2"}},
        {"ST", 22227, {"$1"}},
        {"ST $1 %3", 22229, {"%3"}},
        {"ST\xc2\xb0 $1", 22226, {"ST\xc2\xb0 $1"}},
        {"ST# $1", 22226, {"ST# $1"}},
        {"EN $1", 22230, {"ST $1", "EN $1"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rename(TLibraryPage::tabControlCodes, "ST $1", c.typed), "ST $1") << c.typed;
        EXPECT_EQ(prompter.LastText(), msg(c.message, c.args)) << c.typed;
    }
    EXPECT_EQ(rename(TLibraryPage::tabControlCodes, "ST $1", "SL $1"), "SL $1");
    EXPECT_EQ(w().Library().ControlCodes[0]->MatchText, "SL $1");
    EXPECT_EQ(UndoSteps().Count(), 3);
    UndoSteps().UndoLast();
    EXPECT_EQ(w().Library().ControlCodes[0]->MatchText, "ST $1");
}

TEST_F(ItemCommands, RightPressChoosesTheListsPopupByTheItemUnderIt)
{
    TListView& list = select(TLibraryPage::tabPointStyles, {"Dotted"});
    // Rows of 20 pixels as the front end would answer them.
    list.ItemAtPoint = [](int, int y) { return y / 20; };
    const int crossed = find(list, "Crossed")->Index();
    struct Case {
        TMouseButton button;
        int row;
        const char* popup;
        int selected;
    } const cases[] = {
        {mbLeft, crossed, nullptr, 1},   // a left press leaves the pop-up and the selection alone
        {mbRight, crossed, "popIcon", 2}, // the item under it joins the selection
        {mbRight, crossed, "popIcon", 2},
        {mbRight, 99, "popNoIcon", 2},   // no item under it
    };
    for (const Case& c : cases) {
        w().ListViewMouseDown(c.button, 5, c.row * 20 + 3);
        EXPECT_EQ(list.PopupMenu() ? list.PopupMenu()->Name() : std::string(), c.popup ? c.popup : "") << c.row;
        EXPECT_EQ(list.SelCount(), c.selected) << c.row;
    }
    EXPECT_TRUE(find(list, "Crossed")->Selected());
    EXPECT_TRUE(find(list, "Dotted")->Selected());
    // The status bar heard of the selection made by the press.
    EXPECT_EQ(w().sbMain->SimpleText, "2 item(s) selected");
}

TEST_F(ItemCommands, SelectAllAndInvertSelection)
{
    TListView& list = select(TLibraryPage::tabFeatureCodes, {"BW"});
    edit(w().mnuEditInvertSelection);
    EXPECT_EQ(list.SelCount(), 2);
    EXPECT_FALSE(find(list, "BW")->Selected());
    edit(w().mnuEditSelectAll);
    EXPECT_EQ(list.SelCount(), 3);
}

} // namespace item_commands_test

namespace item_commands_test {

void emptyClipboard()
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
}

TEST_F(ItemCommands, CutOfAnItemInUseKeepsItAndStillCopiesIt)
{
    emptyClipboard();
    select(TLibraryPage::tabLineStyles, {"Fence"});
    prompter.Answer(IDOK);
    edit(w().mnuEditCut);
    // No question: the cut message, the style kept, and no step.
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(prompter.LastText(), msg(22203, {"Fence", "BW"}));
    EXPECT_FALSE(w().FCutting);
    EXPECT_NE(w().Library().FindLineStyle("Fence"), nullptr);
    EXPECT_EQ(UndoSteps().Count(), 0);
    EXPECT_TRUE(ClipboardHasLineStyles());
    EXPECT_NE(GetClipboardText(cfLineStyles).find("Fence"), std::string::npos);
    // An unused one goes as a cut step.
    select(TLibraryPage::tabLineStyles, {"Kerb"});
    edit(w().mnuEditCut);
    EXPECT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(w().Library().FindLineStyle("Kerb"), nullptr);
    ASSERT_EQ(UndoSteps().Count(), 1);
    EXPECT_EQ(dynamic_cast<TUndoDeleteLineStyles&>(*UndoSteps().Last()).Reason, 1);
    EXPECT_TRUE(ClipboardHasLineStyles());
    EXPECT_NE(GetClipboardText(cfLineStyles).find("Kerb"), std::string::npos);
}

TEST_F(ItemCommands, PasteNamesAnewAndUndoRemovesWhatWasPasted)
{
    const std::string before = source();
    // Point styles copied, pasted on the control code page: they land on their own page under
    // new names, selected.
    select(TLibraryPage::tabPointStyles, {"Crossed", "Dotted"});
    edit(w().mnuEditCopy);
    w().ShowPage(TLibraryPage::tabControlCodes);
    edit(w().mnuEditPaste);
    EXPECT_EQ(w().CurrentPage(), TLibraryPage::tabPointStyles);
    ASSERT_EQ(w().Library().PointStyles.size(), 4u);
    EXPECT_EQ(w().Library().PointStyles[2]->Name, "Crossed2");
    EXPECT_EQ(w().Library().PointStyles[3]->Name, "Dotted2");
    EXPECT_EQ(w().lstPointStyles->SelCount(), 2);
    EXPECT_TRUE(find(*w().lstPointStyles, "Crossed2")->Selected());
    EXPECT_TRUE(w().Modified());

    // A feature code pasted twice, whose borrowed code is not in the library the second time.
    select(TLibraryPage::tabFeatureCodes, {"SH"});
    edit(w().mnuEditCopy);
    edit(w().mnuEditPaste);
    edit(w().mnuEditPaste);
    TFeatureCode* second = w().Library().FindFeatureCode("SHRUB3");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->MatchText, "SH3");
    EXPECT_EQ(second->ActionsOf, "tree");
    ASSERT_EQ(UndoSteps().Count(), 3);
    UndoSteps().UndoLast();
    UndoSteps().UndoLast();
    UndoSteps().UndoLast();
    EXPECT_EQ(source(), before);

    TFeatureCodeLibrary other;
    Parse("VERSION FC SRCLIB C\nPROCEDURE LONE\nMATCH \"LO\"\nBEGIN\n  ACTIONSOF(\"ELSEWHERE\")\nEND\n", other);
    CopyFeatureCodesToClipboard({other.FeatureCodes[0].get()});
    edit(w().mnuEditPaste);
    ASSERT_NE(w().Library().FindFeatureCode("LONE"), nullptr);
    EXPECT_EQ(w().Library().FindFeatureCode("LONE")->ActionsOf, "");
}

TEST_F(ItemCommands, PasteActionsOfBorrowsFromCodesTheLibraryHas)
{
    const std::string before = source();
    TFeatureCodeLibrary other;
    Parse("VERSION FC SRCLIB C\n"
          "PROCEDURE TREE\nDESCRIPTION Their tree\nTABLE Point\nMATCH \"TR\"\nBEGIN\n  \"PointStyle\":=\"Big\"\nEND\n"
          "PROCEDURE POST\nDESCRIPTION Post\nMATCH \"SH\"\nBEGIN\nEND\n",
          other);
    CopyFeatureCodesToClipboard({other.FeatureCodes[0].get(), other.FeatureCodes[1].get()});
    w().SetModified(false);
    edit(w().mnuEditPasteActionsOf);
    EXPECT_TRUE(w().Modified());
    EXPECT_EQ(w().CurrentPage(), TLibraryPage::tabFeatureCodes);
    // TREE exists: a code of its own name and match made free that only borrows its actions.
    TFeatureCode* borrower = w().Library().FindFeatureCode("TREE2");
    ASSERT_NE(borrower, nullptr);
    EXPECT_EQ(borrower->ActionsOf, "TREE");
    EXPECT_EQ(borrower->MatchText, "TR2");
    EXPECT_EQ(borrower->Table, "Point");
    EXPECT_EQ(borrower->Description, "");
    EXPECT_EQ(borrower->Point.Style, "");
    // POST does not: a full copy, its match text kept although SHRUB has it.
    TFeatureCode* post = w().Library().FindFeatureCode("POST");
    ASSERT_NE(post, nullptr);
    EXPECT_EQ(post->Description, "Post");
    EXPECT_EQ(post->MatchText, "SH");
    EXPECT_EQ(w().lstFeatures->SelCount(), 2);
    ASSERT_EQ(UndoSteps().Count(), 1);
    UndoSteps().UndoLast();
    EXPECT_EQ(source(), before);
}

TEST_F(ItemCommands, ClipboardTextThatFailsToParseAddsNothing)
{
    const std::string before = source();
    for (unsigned format : {cfFeatureCodes, cfPointStyles, cfControlCodes}) {
        emptyClipboard();
        PutClipboardText("Hello from another program\nPROCEDURE\n", format);
        EXPECT_THROW(w().mnuEditPasteClick(), Exception) << format;
        if (format == cfFeatureCodes)
            EXPECT_THROW(w().mnuEditPasteActionsOfClick(), Exception);
        EXPECT_EQ(source(), before) << format;
        EXPECT_EQ(UndoSteps().Count(), 0) << format;
    }
}

// The Edit menu and the item pop-up on each page with no, one and two items selected and the
// clipboard holding each format or none.
TEST_F(ItemCommands, EditCommandStatesFollowPageSelectionAndClipboard)
{
    TFeatureCodeLibrary other;
    Parse(kItemLibrary, other);
    const std::function<void()> fills[] = {
        [] { emptyClipboard(); },
        [&] { CopyFeatureCodesToClipboard({other.FeatureCodes[0].get()}); },
        [&] { CopyPointStylesToClipboard({other.PointStyles[0].get()}); },
        [&] { CopyLineStylesToClipboard({other.LineStyles[0].get()}); },
        [&] { CopyAnnotationStylesToClipboard({other.AnnotationStyles[0].get()}); },
        [&] { CopyControlCodesToClipboard({other.ControlCodes[0].get()}); },
    };
    const TLibraryPage pages[] = {TLibraryPage::tabFeatureCodes, TLibraryPage::tabPointStyles,
                                  TLibraryPage::tabLineStyles, TLibraryPage::tabAnnotationStyles,
                                  TLibraryPage::tabControlCodes};
    auto popItem = [&](const char* name) {
        for (int i = 0; i < w().popIcon->Items().Count(); ++i)
            if (w().popIcon->Items().Items(i)->Name() == name)
                return w().popIcon->Items().Items(i);
        return static_cast<TMenuItem*>(nullptr);
    };
    for (int f = 0; f < 6; ++f) {
        fills[f]();
        // The toolbar follows the clipboard when the editor comes back to the front.
        w().AppActivate();
        for (TLibraryPage page : pages) {
            TListView& list = *w().ListOfPage(page);
            for (int wanted : {0, 1, 2}) {
                w().ShowPage(page);
                // The annotation page has one item only.
                const int count = std::min(wanted, list.Count());
                std::vector<bool> selection(static_cast<std::size_t>(list.Count()), false);
                for (int i = 0; i < count; ++i)
                    selection[static_cast<std::size_t>(i)] = true;
                list.UserSetSelection(selection);
                w().mnuEdit->Click();
                const std::string where = "format " + std::to_string(f) + " page " + std::to_string(page) +
                                          " selected " + std::to_string(count);
                EXPECT_EQ(w().mnuEditCut->Enabled, count >= 1) << where;
                EXPECT_EQ(w().mnuEditCopy->Enabled, count >= 1) << where;
                EXPECT_EQ(w().mnuEditDelete->Enabled, count >= 1) << where;
                EXPECT_EQ(w().mnuEditPaste->Enabled, f != 0) << where;
                EXPECT_EQ(w().mnuEditPasteActionsOf->Enabled, f == 1) << where;
                EXPECT_EQ(w().mnuEditRename->Enabled, count == 1) << where;
                // Properties: one item, on the pages whose forms are there.
                EXPECT_EQ(w().mnuEditProperties->Enabled, count == 1 && page != TLibraryPage::tabControlCodes) << where;
                EXPECT_TRUE(w().mnuEditNew->Enabled) << where;
                EXPECT_TRUE(w().mnuEditSelectAll->Enabled) << where;
                EXPECT_TRUE(w().mnuEditInvertSelection->Enabled) << where;
                EXPECT_EQ(w().tbCut->Enabled(), count >= 1) << where;
                EXPECT_EQ(w().tbPaste->Enabled(), f != 0) << where;
                w().popIcon->Popup(0, 0);
                EXPECT_TRUE(popItem("mnuDeleteIcon")->Enabled) << where;
            }
        }
    }
    // Rename of an expression code: greyed on the feature code page; on the control code page
    // only in the item pop-up.
    select(TLibraryPage::tabFeatureCodes, {"TR"});
    code("TREE").Kind = mkExpression;
    w().mnuEdit->Click();
    EXPECT_FALSE(w().mnuEditRename->Enabled);
    select(TLibraryPage::tabControlCodes, {"EN"});
    w().Library().ControlCodes[1]->Kind = mkExpression;
    w().mnuEdit->Click();
    EXPECT_TRUE(w().mnuEditRename->Enabled);
    w().popIcon->Popup(0, 0);
    EXPECT_FALSE(popItem("mnuRenameIcon")->Enabled);
}

} // namespace item_commands_test

namespace item_commands_test {

TEST_F(ItemCommands, NewControlCodeComesFromItsDialog)
{
    const std::string before = source();
    // Cancelled: nothing.
    forms.Add([](TCustomForm& form) { EXPECT_EQ(form.Name(), "frmNewControlCode"); });
    w().tbNewControlCode->Click();
    EXPECT_EQ(source(), before);
    EXPECT_EQ(UndoSteps().Count(), 0);

    forms.Add([](TCustomForm& form) {
        auto& dialog = dynamic_cast<TfrmNewControlCode&>(form);
        dialog.txtCode->UserSetText("JT");
        dialog.grdControlCodeActions->SetRow(4);
        dialog.butOK->Click();
    });
    w().tbNewControlCode->Click();
    TControlCode* made = w().Library().FindControlCode("Jt");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->MatchText, "JT $1");
    EXPECT_EQ(made->Actions.Items(), std::vector<std::string>{"  JOINTO($1)"});
    ASSERT_NE(find(*w().lstControlCodes, "JT $1"), nullptr);
    EXPECT_TRUE(find(*w().lstControlCodes, "JT $1")->Selected());
    EXPECT_NE(source().find("SUBPROC Jt\nDESCRIPTION " + LoadLangString(22276) + "\nMATCH \"JT $1\"\nBEGIN\n  JOINTO($1)\nEND\n"),
              std::string::npos);
    ASSERT_EQ(UndoSteps().Count(), 1);
    UndoSteps().UndoLast();
    EXPECT_EQ(source(), before);
}

} // namespace item_commands_test

namespace item_commands_test {

TEST_F(ItemCommands, KeysReachTheirCommandsOnlyWhereTheyApply)
{
    struct Case {
        unsigned short key;
        unsigned shift;
        bool consumed;
    } const cases[] = {
        {0x2E, 0, true},        // Delete
        {0x2E, ssShift, false},
        {0x71, 0, true},        // F2
        {0x0D, ssAlt, true},    // Alt+Enter: the style's dialog, cancelled
        {0x0D, 0, false},
        {0x41, 0, false},
    };
    for (const Case& c : cases) {
        select(TLibraryPage::tabPointStyles, {"Dotted"});
        prompter.Answer(IDNO);
        unsigned short key = c.key;
        w().FormKeyDown(key, c.shift);
        EXPECT_EQ(key == 0, c.consumed) << c.key << " " << c.shift;
    }
    // F2 started the in-place edit; Delete while it runs leaves the items alone.
    select(TLibraryPage::tabPointStyles, {"Dotted"});
    unsigned short f2 = 0x71;
    w().FormKeyDown(f2, 0);
    ASSERT_NE(w().FEditingItem, nullptr);
    unsigned short del = 0x2E;
    const std::size_t prompts = prompter.Prompts().size();
    w().FormKeyDown(del, 0);
    EXPECT_EQ(del, 0x2E);
    EXPECT_EQ(prompter.Prompts().size(), prompts);
    // Nothing selected: Delete does not apply.
    select(TLibraryPage::tabPointStyles, {});
    std::string text = "Dotted";
    w().ListViewEdited(*find(*w().lstPointStyles, "Dotted"), text);
    unsigned short again = 0x2E;
    w().FormKeyDown(again, 0);
    EXPECT_EQ(again, 0x2E);
}

} // namespace item_commands_test

namespace item_commands_test {

TEST_F(ItemCommands, AnnotationStylePropertiesAreOneUndoStepWithTheRename)
{
    code("WALL").Point.Annotation = "Labels";
    const std::string before = source();
    select(TLibraryPage::tabAnnotationStyles, {"Labels"});
    // Cancel: nothing changes, no step.
    forms.Add([](TCustomForm& form) {
        auto& dialog = dynamic_cast<TfrmAnnotationProperties&>(form);
        dialog.txtName->SetText("Ignored");
        dialog.butCancel->Click();
    });
    edit(w().mnuEditProperties);
    EXPECT_EQ(source(), before);
    EXPECT_EQ(UndoSteps().Count(), 0);

    // A new name and text: the name goes through the rename and carries the reference, and
    // both form one step.
    forms.Add([](TCustomForm& form) {
        auto& dialog = dynamic_cast<TfrmAnnotationProperties&>(form);
        EXPECT_EQ(dialog.txtName->Text(), "Labels");
        dialog.txtName->SetText("Notes");
        dialog.txtPointLeft->SetText("[Easting]");
        // The style places its annotation in a layer it does not name yet.
        EXPECT_EQ(dialog.optsLayer->ItemIndex(), 0);
        dialog.lstLayer->UserSetText("Kerbs");
        dialog.butOK->Click();
    });
    unsigned short altEnter = 0x0D;
    w().FormKeyDown(altEnter, ssAlt);
    EXPECT_EQ(altEnter, 0);
    TAnnotationStyle* style = w().Library().FindAnnotationStyle("Notes");
    ASSERT_NE(style, nullptr);
    EXPECT_EQ(style->PointTexts.Get(0), "[Easting]");
    EXPECT_EQ(code("WALL").Point.Annotation, "Notes");
    EXPECT_NE(find(*w().lstAnnotationStyles, "Notes"), nullptr);
    EXPECT_TRUE(w().Modified());
    ASSERT_EQ(UndoSteps().Count(), 1);
    UndoSteps().UndoLast();
    EXPECT_EQ(source(), before);

    // A name taken by a point style: refused with its box, the other changes stay, one step.
    forms.Add([](TCustomForm& form) {
        auto& dialog = dynamic_cast<TfrmAnnotationProperties&>(form);
        dialog.txtName->SetText("DOTTED");
        dialog.chkIsDeclared->Toggle();
        dialog.lstLayer->UserSetText("Kerbs");
        dialog.butOK->Click();
    });
    select(TLibraryPage::tabAnnotationStyles, {"Labels"});
    edit(w().mnuEditProperties);
    EXPECT_EQ(prompter.LastText(), msg(22223, {"Labels", "DOTTED"}));
    style = w().Library().FindAnnotationStyle("Labels");
    ASSERT_NE(style, nullptr);
    EXPECT_FALSE(style->IsDeclared);
    EXPECT_EQ(code("WALL").Point.Annotation, "Labels");
    ASSERT_EQ(UndoSteps().Count(), 1);
    UndoSteps().UndoLast();
    EXPECT_EQ(source(), before);
}

} // namespace item_commands_test

namespace item_commands_test {

TEST_F(ItemCommands, StylePropertiesShowTheSystemsUnitsAndStoreMetric)
{
    const std::string before = source();
    // In US survey feet the ground diameter of 2 m shows in US survey feet; a typed size is
    // stored in metres.
    MeasurementSystem = 2;
    forms.Add([](TCustomForm& form) {
        auto& dialog = dynamic_cast<TfrmPointStyleProperties&>(form);
        EXPECT_EQ(dialog.txtDiameter->Text(), TMeasurement("6.5617 sft").FormatInOwnUnit());
        EXPECT_EQ(dialog.lstPointStyles->Items.Get(dialog.lstPointStyles->ItemIndex()), "Dot");
        // Dot has a fixed size: the diameter is the stored one. Cross takes the typed size.
        dialog.lstPointStyles->UserSelect(dialog.lstPointStyles->Items.IndexOf("Cross"));
        dialog.txtDiameter->UserSetText("10");
        dialog.txtSymbolRotation->SetText("90");
        dialog.butOK->Click();
    });
    select(TLibraryPage::tabPointStyles, {"Dotted"});
    edit(w().mnuEditProperties);
    MeasurementSystem = 0;
    TPointStyle* dotted = w().Library().FindPointStyle("Dotted");
    ASSERT_NE(dotted, nullptr);
    EXPECT_EQ(dotted->Symbol, "Cross");
    EXPECT_EQ(dotted->Rotation, 90);
    EXPECT_EQ(SourceText(dotted->Size), "3.048 m");
    ASSERT_EQ(UndoSteps().Count(), 1);
    UndoSteps().UndoLast();
    EXPECT_EQ(source(), before);

    // A line style renamed in its dialog carries the reference written in other letters, with
    // the dialog's other changes in one step.
    forms.Add([](TCustomForm& form) {
        auto& dialog = dynamic_cast<TfrmLineStyleProperties&>(form);
        EXPECT_EQ(dialog.txtLineLength->Text(), "10.0 m");
        dialog.txtName->SetText(" Boundary ");
        dialog.txtLineWidth->SetText("2");
        dialog.butOK->Click();
    });
    select(TLibraryPage::tabLineStyles, {"Fence"});
    edit(w().mnuEditProperties);
    TLineStyle* boundary = w().Library().FindLineStyle("Boundary");
    ASSERT_NE(boundary, nullptr);
    EXPECT_EQ(SourceText(boundary->Width), "2.0 m");
    EXPECT_EQ(code("WALL").Join.Style, "Boundary");
    ASSERT_EQ(UndoSteps().Count(), 1);
    UndoSteps().UndoLast();
    EXPECT_EQ(w().Library().FindLineStyle("Boundary"), nullptr);
    EXPECT_TRUE(SameText(code("WALL").Join.Style, "Fence"));
}

} // namespace item_commands_test

namespace item_commands_test {

TEST_F(ItemCommands, FeatureCodePropertiesAreOneStepAndANewCodesCancelLeavesNothing)
{
    const std::string before = source();
    // New opens the new code's dialog; cancelled, the code goes again without a step.
    forms.Add([](TCustomForm& form) {
        EXPECT_EQ(form.Name(), "frmProperties");
        dynamic_cast<TfrmProperties&>(form).butCancel->Click();
    });
    w().tbNewFeatureCode->Click();
    EXPECT_EQ(source(), before);
    EXPECT_EQ(UndoSteps().Count(), 0);

    // Properties of TREE by a double click: a description typed, OK; one step that Undo takes
    // back byte for byte.
    forms.Add([](TCustomForm& form) {
        auto& dialog = dynamic_cast<TfrmProperties&>(form);
        EXPECT_EQ(dialog.txtCode->Text(), "TR");
        dialog.txtDescription->UserSetText("Oak");
        dialog.butOK->Click();
    });
    select(TLibraryPage::tabFeatureCodes, {"TR"});
    w().lstFeatures->OnDblClick(w().lstFeatures);
    EXPECT_EQ(code("TREE").Description, "Oak");
    EXPECT_EQ(code("TREE").Point.Style, "Crossed");
    EXPECT_TRUE(w().Modified());
    ASSERT_EQ(UndoSteps().Count(), 1);
    UndoSteps().UndoLast();
    EXPECT_EQ(source(), before);
}

// A new code whose OK is refused (the user's clicks dispatched as the front end dispatches them):
// the refusal is shown, the dialog stays open on the page of the fault with the typing, and the
// code mended and OK keep the new code. Before, the refusal closed the dialog and dropped the code.
TEST_F(ItemCommands, ARefusedOkKeepsTheNewCodesDialogOpen)
{
    bool openAfterRefusal = false;
    forms.Add([&](TCustomForm& form) {
        auto& dialog = dynamic_cast<TfrmProperties&>(form);
        dialog.txtCode->UserSetText("M,H");
        dialog.pageProperties->SetActivePage(dialog.tabAttributes);
        RunUserEvent([&] { dialog.butOK->Click(); });
        openAfterRefusal = !form.ModalEndRequested() && form.Visible() &&
                           dialog.pageProperties->ActivePage() == dialog.tabGeneral && dialog.txtCode->Text() == "M,H";
        dialog.txtCode->UserSetText("MH");
        RunUserEvent([&] { dialog.butOK->Click(); });
    });
    w().tbNewFeatureCode->Click();
    EXPECT_EQ(forms.Remaining(), 0);
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(prompter.LastText(), FormatLangMessage(LoadLangString(22424), {"M,H"}, false));
    EXPECT_NE(w().Library().FindFeatureCode("MH"), nullptr);
}

// A new code given its code in the properties form: its procedure takes the code as its name, as
// the saved library shows ("PROCEDURE KERB" with MATCH "KERB", not the name it was made with);
// Undo takes the whole code back. An existing code named otherwise keeps its name.
TEST_F(ItemCommands, ANewCodesProcedureIsNamedAfterTheCodeTyped)
{
    const std::string before = source();
    forms.Add([](TCustomForm& form) {
        auto& dialog = dynamic_cast<TfrmProperties&>(form);
        dialog.txtCode->UserSetText("KERB");
        dialog.butOK->Click();
    });
    w().tbNewFeatureCode->Click();
    EXPECT_EQ(w().Library().FindFeatureCode(LoadLangString(22193)), nullptr);
    TFeatureCode* made = w().Library().FindFeatureCode("KERB");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->MatchText, "KERB");
    const std::string saved = source();
    EXPECT_NE(saved.find("PROCEDURE KERB"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("PROCEDURE " + LoadLangString(22193)), std::string::npos) << saved;
    while (UndoSteps().Count() > 0)
        UndoSteps().UndoLast();
    EXPECT_EQ(source(), before);

    // TREE's code is TR: a new code typed for it leaves the procedure's name as it is.
    forms.Add([](TCustomForm& form) {
        auto& dialog = dynamic_cast<TfrmProperties&>(form);
        dialog.txtCode->UserSetText("TRE");
        dialog.butOK->Click();
    });
    select(TLibraryPage::tabFeatureCodes, {"TR"});
    w().lstFeatures->OnDblClick(w().lstFeatures);
    EXPECT_EQ(code("TREE").MatchText, "TRE");
}

// Two new codes, each given its own attribute in its properties form: File > Save writes each
// code's attribute inside its own procedure, and the saved file opened again gives each code its
// attribute back.
TEST_F(ItemCommands, EachNewCodesOwnAttributeReachesTheSavedFile)
{
    const std::vector<std::pair<std::string, std::string>> made = {{"KERB", "Kerb height"}, {"POLE", "Pole kind"}};
    for (const auto& [matched, attribute] : made) {
        forms.Add([matched = matched](TCustomForm& form) {
            auto& dialog = dynamic_cast<TfrmProperties&>(form);
            dialog.txtCode->UserSetText(matched);
            dialog.pageProperties->SetActivePage(dialog.tabAttributes);
            dialog.butAttributeNewClick();
            dialog.butOK->Click();
        });
        forms.Add([attribute = attribute](TCustomForm& form) {
            auto& dialog = dynamic_cast<TfrmNewAttribute&>(form);
            dialog.txtAttributeName->UserSetText(attribute);
            dialog.butOK->Click();
        });
        w().tbNewFeatureCode->Click();
    }
    const std::string path = dir.file("Saved.fcl");
    w().FLibrary->FileName = path;
    w().mnuFileSave->Click();
    EXPECT_FALSE(w().Modified());
    std::ifstream in(path, std::ios::binary);
    const std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(made[i].first);
        const std::size_t at = saved.find("PROCEDURE " + made[i].first);
        ASSERT_NE(at, std::string::npos) << saved;
        const std::size_t end = saved.find("\nEND", at);
        const std::string body = saved.substr(at, end - at);
        EXPECT_NE(body.find("\"" + made[i].second + "\""), std::string::npos) << body;
        EXPECT_EQ(body.find("\"" + made[1 - i].second + "\""), std::string::npos) << body;
    }
    window = std::make_unique<TfrmMain>(nullptr, std::vector<std::string>{path});
    for (const auto& [matched, attribute] : made) {
        SCOPED_TRACE(matched);
        const TFeatureCode* read = w().Library().FindFeatureCodeByMatch(matched, nullptr);
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(read->Attributes.Count(), 1);
        EXPECT_EQ(read->Attributes.Items[0]->Name, attribute);
    }
}

} // namespace item_commands_test
