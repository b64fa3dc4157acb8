#include "feature-editor/ui/ItemCommands.h"
#include "feature-editor/source/tests/LintroveTest.h"
#include "feature-editor/ui/EditorSeams.h"
#include "feature-editor/ui/Main.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Registry.h"
#include "testing/TempDir.h"

#include <cstdlib>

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
    // Renames the item of the caption in place; the text the list shows afterwards.
    std::string rename(TLibraryPage page, const char* caption, const std::string& typed)
    {
        TListView& list = select(page, {caption});
        w().mnuEditRename->Click();
        EXPECT_EQ(w().FEditingItem, find(list, caption));
        if (!w().FEditingItem)
            return "(not editable)";
        std::string text = typed;
        w().ListViewEdited(*w().FEditingItem, text);
        return text;
    }

    TempDir home, dir;
    std::unique_ptr<TfrmMain> window;
    CScriptedPrompter prompter;
    CPrompterScope prompterScope{prompter};
    CScriptedChooser chooser;
    CChooserScope chooserScope{chooser};
    bool hadHome = false;
    std::string oldHome;
};

TEST_F(ItemCommands, NewItemsTakeFreeNamesAndOneUndoStepEach)
{
    const std::string before = source();
    const std::string base = LoadLangString(22193);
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
    EditorCommandSeams().Properties = [&](TfrmMain& window) {
        ++shown;
        EXPECT_EQ(window.lstFeatures->SelCount(), 1);
    };
    w().ShowPage(TLibraryPage::tabFeatureCodes);
    w().mnuEditNew->Click();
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
    w().mnuEditNew->Click();
    EXPECT_EQ(UndoSteps().Count(), 2);
    EXPECT_EQ(w().Library().FindFeatureCode(LoadLangString(22193))->Description, "Edited");
}

TEST_F(ItemCommands, DeleteAsksChecksUsesWithoutRegardToCaseAndIsOneStep)
{
    const std::string before = source();
    // No keeps everything.
    select(TLibraryPage::tabFeatureCodes, {"BW"});
    prompter.Answer(IDNO);
    w().mnuEditDelete->Click();
    EXPECT_EQ(prompter.LastText(), msg(22191, {"BW"}));
    EXPECT_EQ(source(), before);

    // WALL goes; TREE, borrowed by SHRUB as "tree", stays with its message.
    select(TLibraryPage::tabFeatureCodes, {"BW", "TR"});
    prompter.Answer(IDYES);
    prompter.Answer(IDOK);
    w().mnuEditDelete->Click();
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
        w().mnuEditDelete->Click();
        EXPECT_EQ(prompter.LastText(), msg(c.message, {c.caption, c.user})) << c.caption;
        EXPECT_NE(find(*w().ListOfPage(c.page), c.caption), nullptr) << c.caption;
    }
    EXPECT_EQ(UndoSteps().Count(), 0);

    // Unused styles and control codes go, and come back with their one step.
    select(TLibraryPage::tabPointStyles, {"Dotted"});
    prompter.Answer(IDYES);
    w().mnuEditDelete->Click();
    select(TLibraryPage::tabControlCodes, {"ST $1", "EN"});
    prompter.Answer(IDYES);
    w().mnuEditDelete->Click();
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

TEST_F(ItemCommands, RenamingCodesInPlace)
{
    // A feature code: its match text.
    EXPECT_EQ(rename(TLibraryPage::tabFeatureCodes, "BW", "sh"), "BW");
    EXPECT_EQ(prompter.LastText(), msg(22209, {"BW", "sh"}));
    EXPECT_EQ(rename(TLibraryPage::tabFeatureCodes, "BW", ""), "BW");
    EXPECT_EQ(prompter.LastText(), msg(22207));
    EXPECT_EQ(rename(TLibraryPage::tabFeatureCodes, "BW", "WL"), "WL");
    EXPECT_EQ(code("WALL").MatchText, "WL");
    // The text unchanged: a rename all the same.
    w().SetModified(false);
    EXPECT_EQ(rename(TLibraryPage::tabFeatureCodes, "WL", "WL"), "WL");
    EXPECT_TRUE(w().Modified());
    EXPECT_EQ(UndoSteps().Count(), 2);

    // An expression code cannot be edited in place.
    select(TLibraryPage::tabFeatureCodes, {"TR"});
    code("TREE").Kind = mkExpression;
    EXPECT_FALSE(w().ListViewEditing(*w().lstFeatures));
    w().mnuEditRename->Click();
    EXPECT_EQ(w().FEditingItem, nullptr);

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

TEST_F(ItemCommands, SelectAllAndInvertSelection)
{
    TListView& list = select(TLibraryPage::tabFeatureCodes, {"BW"});
    w().mnuEditInvertSelection->Click();
    EXPECT_EQ(list.SelCount(), 2);
    EXPECT_FALSE(find(list, "BW")->Selected());
    w().mnuEditSelectAll->Click();
    EXPECT_EQ(list.SelCount(), 3);
}

} // namespace item_commands_test
