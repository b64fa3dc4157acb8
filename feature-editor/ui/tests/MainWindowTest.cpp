/*
 * Opens the real main window on small library files in temporary folders and drives it through its
 * menu commands, buttons and handlers, then checks lists, pictures, files, undo steps and
 * messages. The fixture redirects the process-wide state the window touches, such as the home
 * folder, registry store, command seams, undo list and measurement system, and puts it back after
 * a test. Dialogs are answered by scripted prompter, chooser and form objects, so an answer has to
 * be set before the command that will ask for it. Most tests start from one library text whose
 * entries are picked to give distinct expected values.
 */
#include "feature-editor/ui/Main.h"
#include "feature-editor/dictionary/CodeListExport.h"
#include "feature-editor/source/tests/LintroveTest.h"
#include "feature-editor/ui/EditorSeams.h"
#include "feature-editor/ui/FeatureCodeRegistry.h"
#include "feature-editor/ui/FeatureCodeClipboard.h"
#include "feature-editor/ui/HelpContexts.h"
#include "feature-editor/ui/LibraryProperties.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Prompter.h"
#include "platform/vcl/HelpService.h"
#include "platform/win/Clipboard.h"
#include "platform/win/DesktopOpen.h"
#include "platform/win/Printers.h"
#include "platform/win/Registry.h"
#include "testing/CommandOutput.h"
#include "testing/TempDir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using suite_testing::CommandOutput;
using suite_testing::TempDir;

// A library with the cases the lists have to show: the two reserved codes, a code that borrows
// the three attributes of another, a point style of a symbol the library lacks and one of a
// fixed-size symbol, line styles of 10 by 1 and 1 by 10, and two annotation styles.
const char* const kLibrary = R"(VERSION FC SRCLIB C
DESCRIPTION Window cases
TABLE Point

DECLARE PointsOnly
TABLE Text Style
BEGIN
  "LayerMode":=0
  "On":="Name"
END

DECLARE PointsAndArcs
TABLE Text Style
BEGIN
  "LayerMode":=0
  "On":="Name"
  "cvFloating":="Radius"
END

INITIALIZE Missing
TABLE Point Style
BEGIN
  "DimensionSpace":=Ground
  "Colour":=Red
  "Symbol":="NoSuchSymbol"
  "SymbolDiameter":=2 m
  "SymbolRotation":=0
END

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

INITIALIZE Long
TABLE Line Style
BEGIN
  "DimensionSpace":=Ground
  "LineType":="Continuous"
  "LineLength":=10 m
  "LineWidth":=1 m
END

INITIALIZE Wide
TABLE Line Style
BEGIN
  "DimensionSpace":=Ground
  "LineType":="Continuous"
  "LineLength":=1 m
  "LineWidth":=10 m
END

PROCEDURE _DEFAULT
TABLE Point
MATCH "_DEFAULT"
BEGIN
END

PROCEDURE _UNCODED
TABLE Point
MATCH "_UNCODED"
BEGIN
END

PROCEDURE TREE
DESCRIPTION Single tree
TABLE Point
MATCH "TR"
BEGIN
  "PointStyle":="Crossed"
;<-- ATTRIBUTE TEXT
;<-- BEGIN
;<--   Name:="Species"
;<--   FieldEntry:=0
;<--   Length:=20
;<-- END
;<-- ATTRIBUTE TEXT
;<-- BEGIN
;<--   Name:="Girth"
;<--   FieldEntry:=0
;<--   Length:=20
;<-- END
;<-- ATTRIBUTE TEXT
;<-- BEGIN
;<--   Name:="Note"
;<--   FieldEntry:=0
;<--   Length:=20
;<-- END
END

PROCEDURE SHRUB
DESCRIPTION Shrub
TABLE Point
MATCH "SH"
BEGIN
  ACTIONSOF("TREE")
END

SUBPROC Start line
DESCRIPTION Start a line
MATCH "ST $"
BEGIN
  Start()
END
)";

// The scripted dialog objects are declared after the window, so plain member destruction would
// take them away first. TearDown therefore destroys the window itself while they are still in
// place.
class MainWindow : public LintroveTest {
protected:
    void SetUp() override
    {
        LintroveTest::SetUp();
        const char* old = std::getenv("CORVANE_HOME");
        hadHome = old != nullptr;
        if (old)
            oldHome = old;
        // A window takes back the views and tool bar places that an earlier one left, so a test
        // needs a home of its own and a reset store before the first window is built.
        setenv("CORVANE_HOME", home.path().c_str(), 1);
        win::RegistryStore::reset();
        // The path is relative, like that of Town.fcl in FileCommands, so these tests depend on
        // the folder they are run from.
        TfrmMain::TemplateFolder = "../../resources/lintrove";
        Application()->Title = "Tamsel";
        EditorCommandSeams() = TEditorCommandSeams();
        ClearHelpRequests();
        UndoSteps().Clear();
        libraryFile = dir.write("Cases.fcl", kLibrary);
    }
    void TearDown() override
    {
        // The window goes first, while the seams, the undo list and the application object it was
        // built with still exist. A seam may hold a lambda that refers to locals of a finished
        // test body, so the seams are replaced right after.
        window.reset();
        EditorCommandSeams() = TEditorCommandSeams();
        UndoSteps().Clear();
        TfrmMain::TemplateFolder.clear();
        Application()->Reset();
        // A variable that was not set is removed again rather than set to an empty text, which is
        // why hadHome is kept apart from oldHome.
        if (hadHome)
            setenv("CORVANE_HOME", oldHome.c_str(), 1);
        else
            unsetenv("CORVANE_HOME");
        win::RegistryStore::reset();
        // The units test leaves system 2 behind, while its own first check expects meters. Without
        // this line the order of the tests would matter.
        SetMeasurementSystem(0);
        LintroveTest::TearDown();
    }
    // With no arguments the window opens the fixture's library. A list that has an element is
    // passed on as it is, and the tests that need an untitled library use that. A second call
    // replaces the window, so references from the first call are dead afterwards.
    TfrmMain& open(std::vector<std::string> arguments = {})
    {
        if (arguments.empty())
            arguments = {libraryFile};
        window = std::make_unique<TfrmMain>(nullptr, arguments);
        return *window;
    }
    // Keeps the order of the list, so comparing the result also checks the sorting: the library
    // text has TREE before SHRUB, and the list is expected to show SH before TR.
    static std::vector<std::string> captions(const TListView& list)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list.Count(); ++i)
            out.push_back(list.Item(i)->Caption());
        return out;
    }
    // Returns the first item with exactly this caption, or null. Several tests use the result
    // without a check, so a caption missing there ends the run with a crash instead of a failed
    // expectation.
    static TListItem* find(const TListView& list, const std::string& caption)
    {
        for (int i = 0; i < list.Count(); ++i)
            if (list.Item(i)->Caption() == caption)
                return list.Item(i);
        return nullptr;
    }

    // The folders come first and are therefore destroyed last, after everything that may still use
    // files in them. Each scope refers to the scripted object declared just before it and has to
    // stay behind it.
    TempDir home, dir;
    std::string libraryFile;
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

TEST_F(MainWindow, ListsShowTheLibraryWithoutTheReservedCodes)
{
    TfrmMain& w = open();
    // Four codes are loaded, the two reserved ones plus TREE and SHRUB, but the list shows two.
    // The control code is not among the four.
    EXPECT_EQ(w.Library().FeatureCodes.size(), 4u);
    EXPECT_EQ(captions(*w.lstFeatures), (std::vector<std::string>{"SH", "TR"}));
    EXPECT_EQ(captions(*w.lstPointStyles), (std::vector<std::string>{"Crossed", "Dotted", "Missing"}));
    EXPECT_EQ(captions(*w.lstControlCodes), (std::vector<std::string>{"ST $"}));
    EXPECT_EQ(w.Caption(), "Cases.fcl - Tamsel");
    EXPECT_EQ(w.pageMain->PageCount(), 5);
    EXPECT_EQ(w.tabLineStyles->Caption(), "Line Styles");
    // Column 0 is the caption, so column n belongs to SubItems[n - 1]: the diameter in column 4 is
    // SubItems[3] in the other tests.
    EXPECT_EQ(w.lstPointStyles->Columns[4].Caption, "Diameter");
    EXPECT_EQ(w.tbOpen->Hint(), LoadLangString(22841));

    // The borrowed attributes: the count of the code whose actions it uses, and the mark.
    TListItem* shrub = find(*w.lstFeatures, "SH");
    ASSERT_NE(shrub, nullptr);
    // SHRUB has no attribute of its own. Its ACTIONSOF("TREE") brings in Species, Girth and Note,
    // hence the 3.
    EXPECT_EQ(shrub->SubItems, (std::vector<std::string>{"3", "Shrub"}));
    const auto& large = w.imlFeaturesLarge->Pixels(shrub->ImageIndex());
    // Pixels are stored row by row, so 31 * 32 + 1 = 993 is the second pixel of the bottom row.
    // The check of pixel 0 below rules out a picture that is filled with the mark's colour.
    EXPECT_EQ(large[31 * 32 + 1], 0x000080u) << "the attribute mark at the bottom left";
    EXPECT_NE(large[0], 0x000080u);

    // Annotation kinds.
    EXPECT_EQ(find(*w.lstAnnotationStyles, "PointsOnly")->SubItems, (std::vector<std::string>{"Points"}));
    // The two styles differ just in the "cvFloating" line, so that line is what adds Arcs to the
    // text.
    EXPECT_EQ(find(*w.lstAnnotationStyles, "PointsAndArcs")->SubItems, (std::vector<std::string>{"Points, Arcs"}));
}

// Made narrower than its tool bars, the window puts a bar that no longer fits on a row of its own:
// every bar stays whole inside the dock.
TEST_F(MainWindow, ToolBarsThatNoLongerFitGoToANewRow)
{
    TfrmMain& w = open();
    // The height is taken before narrowing, since the test can tell an added row only by
    // comparison with it.
    const int oneRow = w.dockTop->Height();
    w.SetClientWidth(260);
    EXPECT_GT(w.dockTop->Height(), oneRow);
    for (TCustomToolWindow97* t : w.dockTop->ToolWindows()) {
        EXPECT_GE(t->Left(), 0) << t->Name();
        // A bar wider than the dock cannot fit at all, so the limit is then its own width.
        // Together with the check above that allows it one place, Left 0.
        EXPECT_LE(t->Left() + t->Width(), std::max(w.dockTop->ClientWidth(), t->Width())) << t->Name();
    }
    // Two bars of one row never overlap.
    const auto bars = w.dockTop->ToolWindows();
    // Compares neighbours in the order the dock lists them, and just those with the same Top. This
    // relies on the dock listing the bars of a row from left to right.
    for (std::size_t i = 1; i < bars.size(); ++i)
        if (bars[i]->Top() == bars[i - 1]->Top())
            EXPECT_GE(bars[i]->Left(), bars[i - 1]->Left() + bars[i - 1]->Width());
}

// At the size the window first opens at, every tool bar is whole inside the dock: the last
// one goes to a row of its own when the row is too short for it.
TEST_F(MainWindow, EveryToolBarIsWholeAtTheFirstSize)
{
    TfrmMain& w = open();
    // A dock that was never laid out could have no width, and the limits below would then say
    // nothing useful about the bars.
    ASSERT_GT(w.dockTop->ClientWidth(), 0);
    for (TCustomToolWindow97* t : w.dockTop->ToolWindows()) {
        SCOPED_TRACE(t->Name());
        EXPECT_GE(t->Left(), 0);
        // Unlike the test of the narrowed window, this one makes no allowance for a bar wider than
        // the dock.
        EXPECT_LE(t->Left() + t->Width(), w.dockTop->ClientWidth());
        EXPECT_LE(t->Top() + t->Height(), w.dockTop->ClientHeight());
    }
}

TEST_F(MainWindow, PointStylePicturesAndDiameters)
{
    TfrmMain& w = open();
    TListItem* missing = find(*w.lstPointStyles, "Missing");
    TListItem* dotted = find(*w.lstPointStyles, "Dotted");
    TListItem* crossed = find(*w.lstPointStyles, "Crossed");
    // Stops here if an item is missing, because the pointers are used without further checks.
    ASSERT_TRUE(missing && dotted && crossed);
    // The symbol is not in the library: the no-style picture, and a diameter all the same.
    EXPECT_EQ(w.imlPointStylesLarge->Pixels(missing->ImageIndex()), w.imlPointStylesLarge->Pixels(0));
    EXPECT_EQ(missing->SubItems[3], "2.0 m");
    // A fixed-size symbol shows no diameter.
    EXPECT_EQ(dotted->SubItems[3], "");
    EXPECT_EQ(crossed->SubItems, (std::vector<std::string>{"World", "", "Cross", "1.0 m", "30"}));
    // Crossed names a symbol the library does have, so its picture must differ from the one
    // Missing falls back to. Without this check, a list that gave picture 0 to everything would
    // pass.
    EXPECT_NE(w.imlPointStylesLarge->Pixels(crossed->ImageIndex()), w.imlPointStylesLarge->Pixels(0));
}

// The longer side fills the picture and the shorter is scaled by the ratio, capped at five to one.
// For size 32 the edges run from 0 to 31, and 31 / 5 = 6.2 gives the band from 12 to 18. So 10 by
// 1 and 100 by 1 share one rectangle, and 1 by 10 is the same turned upright. A width of 0 gives
// the full square, and a length of -2 counts like 2: the band from 7 to 23 is about half the
// height.
TEST_F(MainWindow, StylePictureRectangleKeepsTheRatioWithinFiveToOne)
{
    struct Case {
        int size;
        double length, width;
        TRect expected;
    };
    const Case cases[] = {
        {32, 10, 1, Rect(0, 12, 31, 18)},  {32, 1, 10, Rect(12, 0, 18, 31)}, {32, 100, 1, Rect(0, 12, 31, 18)},
        {32, 1, 1, Rect(0, 0, 31, 31)},    {32, 5, 0, Rect(0, 0, 31, 31)},   {16, 10, 1, Rect(0, 6, 15, 9)},
        {32, -2, 1, Rect(0, 7, 31, 23)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " " + std::to_string(c.length) + "/" + std::to_string(c.width));
        EXPECT_EQ(StylePictureRect(c.size, c.length, c.width), c.expected);
    }
    // Drawn: the line style of 10 by 1 paints only inside its band.
    TfrmMain& w = open();
    TListItem* longStyle = find(*w.lstLineStyles, "Long");
    ASSERT_NE(longStyle, nullptr);
    const auto& px = w.imlLineStylesLarge->Pixels(longStyle->ImageIndex());
    // Two flags are needed: a blank picture would satisfy "nothing outside" just as well as a
    // correct one.
    bool outside = false, inside = false;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // A pixel that is not white counts as drawn. Rows 12 to 18 are the band expected above
            // for 10 by 1 at size 32.
            const bool drawn = px[static_cast<std::size_t>(y * 32 + x)] != 0xFFFFFFu;
            (y >= 12 && y <= 18 ? inside : outside) |= drawn;
        }
    EXPECT_TRUE(inside);
    EXPECT_FALSE(outside);
}

TEST_F(MainWindow, UnitsChangeTheSizeColumnsAtOnce)
{
    TfrmMain& w = open();
    EXPECT_TRUE(w.mnuViewUnitsMeters->Checked);
    // Nothing refreshes the lists between this click and the checks below, so the command itself
    // has to rewrite the columns.
    w.mnuViewUnitsUSSurveyFeet->Click();
    EXPECT_TRUE(w.mnuViewUnitsUSSurveyFeet->Checked);
    EXPECT_FALSE(w.mnuViewUnitsMeters->Checked);
    EXPECT_EQ(GetMeasurementSystem(), 2);
    const std::string feet = " " + UnitText(4);
    EXPECT_EQ(find(*w.lstPointStyles, "Crossed")->SubItems[3], "3.2808" + feet);
    // A US survey foot is 1200/3937 m, so 10 m are 32.80833 feet and show as 32.8083. The
    // international foot would give 32.8084. The 1 m diameter reads 3.2808 in both, so the 10 m
    // values are the ones that tell the two units apart.
    EXPECT_EQ(find(*w.lstLineStyles, "Long")->SubItems[3], "32.8083" + feet);
    EXPECT_EQ(find(*w.lstLineStyles, "Wide")->SubItems[4], "32.8083" + feet);
}

TEST_F(MainWindow, CaptionMarkAndTheSaveQuestion)
{
    TfrmMain& w = open({""});
    // Giving the library a real file name lets Save write without asking for one. The caption does
    // not follow this direct assignment, so it goes on saying Untitled below.
    w.FLibrary->FileName = dir.file("Saved.fcl");
    w.SetModified(true);
    // The second call is deliberate: the mark in the caption must be there once, however often the
    // library is marked as modified.
    w.SetModified(true);
    EXPECT_EQ(w.Caption(), "Untitled - Tamsel*");
    w.mnuFileSave->Click();
    EXPECT_TRUE(prompter.Prompts().empty()) << prompter.LastText();
    EXPECT_FALSE(w.Modified());
    EXPECT_EQ(w.Caption(), "Untitled - Tamsel");
    EXPECT_TRUE(std::filesystem::exists(dir.file("Saved.fcl")));

    // Cancel keeps the window open; so do Yes and a cancelled Save As.
    w.FLibrary->FileName = LoadLangString(22135);
    // The library has its untitled name back at this point, so a Yes to the question leads to Save
    // As and not to a plain save.
    w.SetModified(true);
    prompter.Answer(IDCANCEL);
    // The return value says whether the window may close.
    EXPECT_FALSE(w.FormCloseQuery());
    EXPECT_EQ(prompter.LastText(), FormatLangMessage(LoadLangString(22240), {"Untitled"}, false));
    prompter.Answer(IDYES);
    chooser.Cancel();
    EXPECT_FALSE(w.FormCloseQuery());
    // A Yes whose Save As was cancelled has saved nothing, so the library must still count as
    // modified.
    EXPECT_TRUE(w.Modified());
    ASSERT_EQ(chooser.FileChoices().size(), 1u);
    EXPECT_EQ(std::string(chooser.FileChoices()[0].title.GetString()), "Save As");
    // No closes without saving.
    prompter.Answer(IDNO);
    EXPECT_TRUE(w.FormCloseQuery());
    // Answering No drops the changes, and with them the modified state.
    EXPECT_FALSE(w.Modified());
}

// The argument is compared without regard to case, and it counts only when it stands alone: with a
// file name beside it the program goes on as usual.
TEST_F(MainWindow, ProgramStartEndsOnlyForTheRegistrationArgumentAlone)
{
    const std::pair<std::vector<std::string>, bool> cases[] = {
        {{"EXTRA_COM_REGISTRATION"}, true}, {{"extra_com_registration"}, true}, {{"Extra_Com_Registration"}, true},
        {{"EXTRA_COM_REGISTRATION", "x.fcl"}, false}, {{}, false}, {{"Town.fcl"}, false},
    };
    // The message guards against the empty list, which has no first argument to print.
    for (const auto& [arguments, ends] : cases)
        EXPECT_EQ(EndsAfterInitialise(arguments), ends) << (arguments.empty() ? "" : arguments[0]);
}

TEST_F(MainWindow, FileCommands)
{
    TfrmMain& w = open({""});
    // Made absolute because it is compared as text with the file name the library reports later.
    const std::string town = std::filesystem::absolute("../source/tests/data/Town.fcl").string();
    // A new library carries the untitled name: Save asks for a name.
    EXPECT_EQ(w.Library().FileName, LoadLangString(22135));
    EXPECT_EQ(w.Caption(), "Untitled - Tamsel");
    // The dialog comes up inside the handler, so its answer has to be waiting before the call.
    chooser.Cancel();
    w.mnuFileSaveClick();
    ASSERT_EQ(chooser.FileChoices().size(), 1u);
    EXPECT_FALSE(chooser.FileChoices()[0].open);

    // Opening while the library has changes asks first; Yes then a cancelled Save As cancels it.
    w.SetModified(true);
    chooser.AnswerFile({town.c_str()});
    prompter.Answer(IDYES);
    chooser.Cancel();
    w.mnuFileOpenClick();
    EXPECT_EQ(w.Library().FileName, LoadLangString(22135));
    // The cancelled Save As must not bring a second question, so there is one prompt up to here.
    EXPECT_EQ(prompter.Prompts().size(), 1u);
    prompter.Answer(IDNO);
    chooser.AnswerFile({town.c_str()});
    w.mnuFileOpenClick();
    EXPECT_EQ(w.Library().FileName, town);

    // Save As keeps the recent files; opening another library then adds that name.
    const std::string copy = dir.file("Copy.fcl");
    chooser.AnswerFile({copy.c_str()});
    w.mnuFileSaveAsClick();
    EXPECT_EQ(w.Caption(), "Copy.fcl - Tamsel");
    // Neither leaving the untitled library nor changing the name by Save As has put anything in
    // the list.
    EXPECT_TRUE(w.FMruList->Files.empty());
    w.OpenLibrary(town);
    // The list takes the name of the library that is left, not of the one that is opened: going
    // from Copy.fcl to Town.fcl adds Copy.fcl.
    EXPECT_EQ(w.FMruList->Files, (std::vector<std::string>{copy}));

    // A read-only file is refused as the target of Save As: it is left as it was and the library
    // stays modified under its own name.
    const std::string locked = dir.write("Locked.fcl", "kept");
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    // Set beforehand so that the checks below can tell a refused save, which leaves the mark, from
    // one that went through and cleared it.
    w.SetModified(true);
    const auto promptsBefore = prompter.Prompts().size();
    chooser.AnswerFile({locked.c_str()});
    w.mnuFileSaveAsClick();
    EXPECT_EQ(suite_testing::readFile(locked), "kept");
    EXPECT_TRUE(w.FModified);
    EXPECT_EQ(w.Library().FileName, town);
    ASSERT_EQ(prompter.Prompts().size(), promptsBefore + 1);
    EXPECT_NE(prompter.LastText().find("read-only"), std::string::npos);
    // Clears the mark by hand. Otherwise opening the next library would ask about saving, and the
    // OK scripted for the load error could go to that question.
    w.SetModified(false);

    // A recent file that fails to load goes from the list; the library stays.
    const std::string gone = dir.file("Gone.fcl");
    // The file was never written, so loading it must fail.
    w.FMruList->Add(gone);
    prompter.Answer(IDOK);
    w.OpenLibrary(gone);
    EXPECT_EQ(w.FMruList->Files, (std::vector<std::string>{copy}));
    EXPECT_EQ(w.Library().FileName, town);

    // New empties the undo list and disables Undo.
    UndoSteps().Add(std::make_unique<TUndoLibraryProperties>(w.FLibrary.get()));
    // The step went straight into the list, and no refresh is called in between: the menu item and
    // the button have to follow the undo list by themselves.
    EXPECT_TRUE(w.mnuEditUndo->Enabled);
    EXPECT_TRUE(w.tbUndo->Enabled());
    w.mnuFileNewClick();
    EXPECT_EQ(UndoSteps().Count(), 0);
    EXPECT_FALSE(w.mnuEditUndo->Enabled);
    EXPECT_FALSE(w.tbUndo->Enabled());
    // After New the item also has its neutral caption and hint again, with no trace of the step
    // that was dropped.
    EXPECT_EQ(w.mnuEditUndo->Caption, LoadLangString(22459));
    EXPECT_EQ(w.mnuEditUndo->Hint, LoadLangString(22239));
}

TEST_F(MainWindow, ExportTypesAndImportWithOneUndoStep)
{
    TfrmMain& w = open();
    // The second file type writes a P-code list whatever the extension.
    auto& codes = w.Library().FeatureCodes;
    // Indexes 2 and 3 are TREE and SHRUB, which follow the two reserved codes in the library text.
    // They get numbers as match texts for the P-code list, and their real ones back before the
    // dictionary export.
    codes[2]->MatchText = "1";
    codes[3]->MatchText = "2";
    const std::string target = dir.file("codes.ddf");
    // The chosen file type decides the format. The target keeps the extension .ddf to show that
    // the name has no say in it.
    w.cmdExport->FilterIndex = 2;
    chooser.AnswerFile({target.c_str()});
    w.mnuFileExportClick();
    TStringList expected;
    // The expected lines come from the exporter itself, run on the same library. The test thus
    // checks that the window picks this exporter and writes its lines unchanged, not the P-code
    // format as such.
    TPCodeExport pcodes(w.FLibrary.get());
    ASSERT_TRUE(pcodes.BuildLines(expected));
    std::string lines;
    // Each line ends with CR LF, the last one too, and the file must match byte for byte.
    for (const std::string& l : expected.Items())
        lines += l + "\r\n";
    EXPECT_EQ(FileBytes(target), lines);
    EXPECT_EQ(chooser.FileChoices().back().filter,
              CString((LoadLangString(24256) + "|" + LoadLangString(24257) + "|" + LoadLangString(24258)).c_str()));
    EXPECT_FALSE(w.Modified());
    codes[2]->MatchText = "TR";
    codes[3]->MatchText = "SH";

    // The first type writes a data dictionary; importing it back adds nothing new but one step
    // undoes it, and a new library takes all of its codes.
    const std::string ddf = dir.file("codes2.ddf");
    w.cmdExport->FilterIndex = 1;
    chooser.AnswerFile({ddf.c_str()});
    w.mnuFileExportClick();
    ASSERT_TRUE(std::filesystem::exists(ddf));
    // New asks about the changes that are marked on the next line, and No lets it discard the
    // library.
    prompter.Answer(IDNO);
    w.SetModified(true);
    w.mnuFileNewClick();
    // The count of a new library is measured and not taken as zero, so codes it starts with do not
    // disturb the comparison.
    const std::size_t before = w.Library().FeatureCodes.size();
    chooser.AnswerFile({ddf.c_str()});
    w.mnuFileImportClick();
    EXPECT_GT(w.Library().FeatureCodes.size(), before);
    EXPECT_TRUE(w.Modified());
    // However many codes the import adds, they make one step, so a single Undo below must bring
    // the old count back.
    EXPECT_EQ(UndoSteps().Count(), 1);
    EXPECT_NE(find(*w.lstFeatures, "TR"), nullptr);
    w.mnuEditUndo->Click();
    EXPECT_EQ(w.Library().FeatureCodes.size(), before);
    EXPECT_EQ(find(*w.lstFeatures, "TR"), nullptr);
    EXPECT_EQ(UndoSteps().Count(), 0);
}

TEST_F(MainWindow, PrintsTheSelectionOrAll)
{
    // The printed PDF is read back with an external tool, so the test is skipped where that tool
    // is missing.
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftotext is not installed";
    win::PrinterInfo printer;
    printer.name = "Listing";
    // This file is where output would go if a job went to the printer's port. The jobs below print
    // to files of their own, so its absence at the end shows that nothing else was printed.
    printer.port = dir.file("unused.pdf");
    ASSERT_TRUE(win::AddPrinter(printer));
    TfrmMain& w = open();
    // The selection stays for both passes: printing all pages has to ignore it.
    find(*w.lstFeatures, "TR")->SetSelected(true);
    // The flag named both says whether the unselected codes belong in the output. The text of the
    // selected tree must be there in either pass, while the shrub and the control code must appear
    // exactly when it is true.
    for (const auto& [flags, both] : {std::pair<DWORD, bool>{PD_SELECTION, false}, {PD_ALLPAGES, true}}) {
        const std::string pdf = dir.file(both ? "all.pdf" : "selection.pdf");
        CPrintChoice answer;
        answer.printerName = "Listing";
        answer.flags = flags | PD_PRINTTOFILE;
        answer.outputFile = pdf.c_str();
        chooser.AnswerPrint(answer);
        w.mnuFilePrintClick();
        const std::string text = CommandOutput("pdftotext -layout '" + pdf + "' -");
        EXPECT_NE(text.find("Single tree"), std::string::npos) << text;
        EXPECT_EQ(text.find("Shrub") != std::string::npos, both) << text;
        EXPECT_EQ(text.find("Start a line") != std::string::npos, both) << text;
        EXPECT_EQ(text.find("_DEFAULT"), std::string::npos) << text;
    }
    // A cancelled print dialog prints nothing, not even to the printer's own port.
    chooser.Cancel();
    w.mnuFilePrintClick();
    EXPECT_FALSE(std::filesystem::exists(dir.file("unused.pdf")));
    // The wait cursor, if one was set for printing, must not be left behind.
    EXPECT_EQ(Screen()->Cursor, crDefault);
    win::DeletePrinter("Listing");
}

TEST_F(MainWindow, ViewMenuStylesToolbarsAndTheirPlaces)
{
    {
        TfrmMain& w = open();
        // The three toolbars in their order along the top dock, the last one that does not fit
        // beginning the next row.
        const auto before = [](const TControl* a, const TControl* b) {
            // Orders two controls as one reads them: by row first, then from left to right within
            // a row.
            return a->Top() < b->Top() || (a->Top() == b->Top() && a->Left() < b->Left());
        };
        EXPECT_TRUE(before(w.tbFile, w.tbMain));
        EXPECT_TRUE(before(w.tbMain, w.tbEditNew));
        w.mnuViewDetails->Click();
        EXPECT_EQ(w.lstFeatures->ViewStyle(), vsReport);
        EXPECT_TRUE(w.tbDetails->Down());
        // The views belong to their pages: the feature list stays in details while the point
        // styles go to small icons.
        w.ShowPage(TLibraryPage::tabPointStyles);
        w.tbSmallIcons->Click();
        EXPECT_EQ(w.lstPointStyles->ViewStyle(), vsSmallIcon);
        // The marks are worked out when the menu opens, so its handler has to run before they are
        // checked.
        w.mnuViewClick();
        EXPECT_TRUE(w.mnuViewSmallIcons->Checked);
        EXPECT_FALSE(w.mnuViewDetails->Checked);
        EXPECT_TRUE(w.mnuViewToolbar->Checked);

        // The control code page: no style checked, the style commands do nothing.
        w.ShowPage(TLibraryPage::tabControlCodes);
        w.mnuViewClick();
        for (TMenuItem* item : {w.mnuViewLargeIcons, w.mnuViewSmallIcons, w.mnuViewList, w.mnuViewDetails}) {
            EXPECT_FALSE(item->Checked);
            EXPECT_FALSE(item->Enabled);
        }
        w.mnuViewLargeIcons->Click();
        // Click on the disabled command must change nothing, so the list is still a report.
        EXPECT_EQ(w.lstControlCodes->ViewStyle(), vsReport);

        // The command toggles the tool bars: the first call hides them and the second shows them
        // again.
        w.mnuViewToolbarClick();
        EXPECT_FALSE(w.tbFile->Visible());
        w.mnuViewToolbarClick();
        EXPECT_TRUE(w.tbMain->Visible());
        w.tbEditNew->SetDockedTo(w.dockLeft);
    }
    // Needed before open(), which builds the new window before it lets go of the old one. Without
    // it the second window would start before the first had closed and left its settings.
    window.reset();
    // The next start takes the views and the toolbar places back.
    TfrmMain& again = open();
    EXPECT_EQ(again.lstFeatures->ViewStyle(), vsReport);
    EXPECT_EQ(again.lstPointStyles->ViewStyle(), vsSmallIcon);
    // This page was never touched, so it must come back with its first view and not with that of
    // another page.
    EXPECT_EQ(again.lstLineStyles->ViewStyle(), vsIcon);
    EXPECT_EQ(again.tbEditNew->DockedTo(), again.dockLeft);
    EXPECT_EQ(again.tbFile->DockedTo(), again.dockTop);
}

TEST_F(MainWindow, EditCommandsFollowTheirSeamsAndTheClipboard)
{
    TfrmMain& w = open();
    // SetUp left the seams empty, and a command without a seam is disabled. Setting a seam does
    // not refresh the menu here, which is why this call is repeated after the seams are filled.
    w.ApplySeamStates();
    for (TMenuItem* item : {w.mnuEditCut, w.mnuEditCopy, w.mnuEditPaste, w.mnuEditNew, w.mnuEditProperties})
        EXPECT_FALSE(item->Enabled) << item->Name();
    EXPECT_FALSE(w.tbNewFeatureCode->Enabled());

    int pasted = 0;
    EditorCommandSeams().Paste = [&](TfrmMain&) { ++pasted; };
    // The button for a new line style must have switched to that page before the seam is called.
    EditorCommandSeams().New = [&](TfrmMain& window) { EXPECT_EQ(window.CurrentPage(), TLibraryPage::tabLineStyles); };
    // Paste applies only while the clipboard holds items.
    CopyPointStylesToClipboard({w.Library().PointStyles[0].get()});
    w.ApplySeamStates();
    EXPECT_TRUE(w.mnuEditPaste->Enabled);
    // Cut has no seam yet, so it stays disabled whatever the clipboard holds.
    EXPECT_FALSE(w.mnuEditCut->Enabled);
    w.mnuEditPaste->Click();
    EXPECT_EQ(pasted, 1);
    w.tbNewLineStyle->Click();

    // The paste button follows the clipboard when the editor comes back to the front.
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    // Changing the clipboard is not what updates the button in this test. The handler for coming
    // back to the front looks at the clipboard again, once when it is empty and once when it holds
    // a style.
    w.AppActivate();
    EXPECT_FALSE(w.tbPaste->Enabled());
    CopyPointStylesToClipboard({w.Library().PointStyles[0].get()});
    w.AppActivate();
    EXPECT_TRUE(w.tbPaste->Enabled());
}

TEST_F(MainWindow, StatusLineAndHelpRequests)
{
    TfrmMain& w = open();
    find(*w.lstFeatures, "TR")->SetSelected(true);
    find(*w.lstFeatures, "SH")->SetSelected(true);
    w.lstViewChange();
    EXPECT_EQ(w.sbMain->SimpleText, "2 item(s) selected");
    // Of a hint in two parts, the status line shows the part after the bar.
    Application()->SetHint("Open|Opens a library file");
    w.AppHint();
    EXPECT_EQ(w.sbMain->SimpleText, "Opens a library file");
    w.LibraryStatus("Reading...");
    EXPECT_EQ(w.sbMain->SimpleText, "Reading...");
    // An empty text ends the message, and the line goes back to the count of selected items.
    w.LibraryStatus("");
    EXPECT_EQ(w.sbMain->SimpleText, "2 item(s) selected");

    // Context 0 shows the window's own topic; any other goes to the help service as it is.
    EXPECT_NE(w.HelpContext, 0);
    EXPECT_TRUE(Application()->HelpContext(0));
    EXPECT_TRUE(Application()->HelpContext(2508));
    w.mnuHelpHelpTopics->Click();
    ASSERT_EQ(HelpRequests().size(), 3u);
    EXPECT_EQ(HelpRequests()[0].Command, HELP_CONTEXT);
    EXPECT_EQ(HelpRequests()[0].Data, w.HelpContext);
    EXPECT_EQ(HelpRequests()[1].Data, 2508);
    EXPECT_EQ(HelpRequests()[2].Command, HELP_FINDER);
    EXPECT_EQ(std::filesystem::path(HelpRequests()[2].HelpFile).filename(), "tamsel.hlp");
    EXPECT_EQ(w.mnuFileOpen->HelpContext, HelpContextOfName("mnuFileOpen"));

    // The program's viewer shows the shipped contents page for every topic; a page that is not
    // there or no program to show it is said, naming the page.
    std::vector<std::string> opened;
    bool opens = true;
    // The opener is shared by the whole process, and the lambda refers to locals of this test. The
    // former one is kept and put back below, before those locals go.
    const win::DocumentOpener before = win::setDocumentOpener([&](const std::string& path) {
        opened.push_back(path);
        return opens;
    });
    EXPECT_TRUE(ShowHelpRequest(HelpRequests()[0]));
    EXPECT_TRUE(ShowHelpRequest(HelpRequests()[2]));
    // The page shown lies beside the help file and has its name with the ending .html. The context
    // request and the contents request both lead to it.
    const std::string contents = (std::filesystem::path(HelpRequests()[2].HelpFile).parent_path() / "tamsel.html").string();
    EXPECT_EQ(opened, (std::vector<std::string>{contents, contents}));
    EXPECT_TRUE(std::filesystem::is_regular_file(contents)) << contents;
    opens = false;
    prompter.Answer(IDOK);
    EXPECT_FALSE(ShowHelpRequest(HelpRequests()[2]));
    EXPECT_EQ(prompter.LastText(), FormatLangMessage(LoadLangString(27902), {contents}, true));
    prompter.Answer(IDOK);
    // Here the page itself does not exist, which gives another message than a page that no program
    // would open.
    EXPECT_FALSE(ShowHelpRequest({"/nowhere/tamsel.hlp", HELP_FINDER, 0}));
    EXPECT_EQ(prompter.LastText(), FormatLangMessage(LoadLangString(27901), {"/nowhere/tamsel.html"}, true));
    win::setDocumentOpener(before);

    w.mnuHelpAbout->Click();
    ASSERT_EQ(forms.ModalRuns(), 1);
}

TEST_F(MainWindow, AboutBoxShowsTheBuildOfTheVersionBlock)
{
    {
        // This test program carries no version block.
        TfrmAbout about(nullptr);
        EXPECT_EQ(about.Caption(), LoadLangString(22737));
        // Without a build number to show, the label keeps its placeholder text.
        EXPECT_EQ(about.BuildLabel->Caption(), "<Build>");
        EXPECT_EQ(about.HelpContext, HelpContextOfName("TfrmAbout"));
        EXPECT_EQ(about.ClientWidth(), 360);
    }
    // A file with a version block of file version 1.2.3.456.
    std::string block("CVVI", 4);
    // Numbers are written in two bytes, low byte first: 456 is 0x01C8 and goes out as C8 01.
    for (unsigned short n : {1, 2, 3, 456, 1, 2, 3, 456}) {
        block += static_cast<char>(n & 0xFF);
        block += static_cast<char>(n >> 8);
    }
    // The length is given because the text contains zero bytes: 11 letters and a zero, then 1.2
    // and two zeros, make 17. The literal is split because \0 followed directly by the 1 would be
    // read as the single octal escape \01.
    block += std::string("FileVersion\0" "1.2\0\0", 17);
    const std::string object = dir.file("version.o"), program = dir.file("versioned");
    const std::string section = dir.write("block.bin", block);
    const std::string source = dir.write("main.c", "int main(void) { return 0; }\n");
    // Builds a real program and puts the block into it as a section, since the build number is
    // read from a program file. Without the tools the rest of the test is skipped.
    if (std::system(("cc -o '" + program + "' '" + source + "' 2>/dev/null && objcopy --add-section .corvane.version='" +
                     section + "' '" + program + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "no C compiler or objcopy";
    (void)object;
    std::string build;
    ASSERT_TRUE(ProgramBuildNumber(program, build));
    // The build number is the fourth part of 1.2.3.456.
    EXPECT_EQ(build, "456");
    TfrmAbout::ProgramFile = program;
    TfrmAbout about(nullptr);
    // The label was filled during construction, so the shared setting can be cleared at once and
    // does not reach other tests.
    TfrmAbout::ProgramFile.clear();
    EXPECT_EQ(about.BuildLabel->Caption(), FormatLangMessage(LoadLangString(24167), {"456"}, false));
}

TEST_F(MainWindow, LibraryPropertiesAreOneUndoStep)
{
    TfrmMain& w = open();
    // The script runs when the command shows its dialog and stands in for the user, so it is added
    // before the command. The cast to a reference throws if some other form comes up.
    forms.Add([](TCustomForm& form) {
        auto& props = dynamic_cast<TfrmLibraryProperties&>(form);
        props.txtDescription->UserSetText("Changed");
        props.butOK->Click();
    });
    w.mnuFilePropertiesClick();
    EXPECT_EQ(w.Library().GetDescription(), "Changed");
    EXPECT_TRUE(w.Modified());
    EXPECT_EQ(UndoSteps().Count(), 1);
    EXPECT_TRUE(w.tbUndo->Enabled());
    w.tbUndo->Click();
    // The text the library was loaded with, from its DESCRIPTION line.
    EXPECT_EQ(w.Library().GetDescription(), "Window cases");
    EXPECT_FALSE(w.tbUndo->Enabled());
}

} // namespace
