// "Copy Template" over two libraries, "Standard" (RAMP, ROAD) and "Alpha" (WIDE): what it shows,
// copies within a library and into another one, the names it refuses and cuts, and Cancel after
// the From library changed.
#include "road/editor/CopyLibForm.h"

#include "platform/vcl/StdCtrls.h"
#include "road/editor/TemplateSeams.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/TemplateLibrary.h"
#include "road/shell/units/tests/RoadFormsTest.h"
#include "testing/TempDir.h"

#include <string>
#include <tuple>
#include <vector>

namespace {

// Each test runs the real dialog against libraries built in a temporary project folder. SetUp
// opens "Standard" and fills the editor state by hand to match it, and Run plays a script while
// the dialog is up and answers its modal result. What the dialog did is then read from three
// places: the editor state, the template library calls, and the two message paths, which are the
// collected errors and the prompter.
class CopyLibFormTest : public RoadFormsTest {
protected:
    void SetUp() override
    {
        // The seams and the global road and library state are cleared before the test's own hooks
        // go in, so nothing left by an earlier test shows through. The folder and error hooks must
        // be in place before the first library is created.
        RoadFormsTest::SetUp();
        RoadDataSeams() = TRoadDataSeams{};
        TemplateSeams() = TTemplateSeams{};
        ResetRoadContext();
        ResetTemplateLibrary();
        RoadDataSeams().ProjectFolder = [this] { return dir.path(); };
        RoadDataSeams().ShowError = [this](const std::string& t) { errors.push_back(t); };
        bool existed = false;
        ASSERT_TRUE(CreateTemplateLibrary("Standard", existed));
        // ROAD is created before RAMP, but the dialog is expected to list RAMP first. That is why
        // the selected position of ROAD below is 1 and not 0.
        ASSERT_TRUE(TemplateCreate("ROAD"));
        ASSERT_TRUE(TemplateCreate("RAMP"));
        ASSERT_TRUE(SaveTemplateLibrary());
        // Creating a library also makes it the current one, so WIDE goes into "Alpha". "Standard"
        // therefore has to be saved before this and selected again afterwards.
        ASSERT_TRUE(CreateTemplateLibrary("Alpha", existed));
        ASSERT_TRUE(TemplateCreate("WIDE"));
        ASSERT_TRUE(SaveTemplateLibrary());
        ASSERT_TRUE(SelectTemplateLibrary("Standard", false));
        // These values must agree with each other and with the library selected above: index 1 of
        // this list is "Standard".
        editor.libraries = {"Alpha", "Standard"};
        editor.libraryIndex = 1;
        editor.currentLibrary = "Standard";
        editor.currentTemplate = "ROAD";
        editor.selectedPosition = 1;  // ROAD, after RAMP
    }
    void TearDown() override
    {
        // The hooks capture this fixture, so they are replaced here, before the fixture is
        // destroyed.
        ResetTemplateLibrary();
        ResetRoadContext();
        TemplateSeams() = TTemplateSeams{};
        RoadDataSeams() = TRoadDataSeams{};
        RoadFormsTest::TearDown();
    }
    static std::vector<std::string> Items(const TCustomListControl& c)
    {
        std::vector<std::string> out;
        for (int i = 0; i < c.Items.Count(); ++i) out.push_back(c.Items[i]);
        return out;
    }
    // Selects by name as a user would, so a test does not depend on the position. The name must be
    // in the list, because IndexOf gives -1 for a missing one.
    static void Choose(TComboBox* box, const std::string& name) { box->UserSelect(box->Items.IndexOf(name)); }
    // Runs the dialog with the script; answers its result.
    int Run(const std::function<void(TCopyLib&)>& script)
    {
        // The script is copied into the handler, and the reference cast throws if the form that
        // opens is not the copy dialog. A result of 1 means copied and 2 means cancelled.
        frontEnd.Add([script](TCustomForm& f) { script(dynamic_cast<TCopyLib&>(f)); });
        return ShowCopyLib(editor);
    }
    static void Type(TCopyLib& f, const std::string& text) { f.NewName->UserSetText(text); }
    static void Press(TCopyLib& f) { f.Okbutton->Click(); }
    static void Close(TCopyLib& f)
    {
        // After a successful copy the result is already set and this does nothing. If the copy was
        // unexpectedly refused, Cancel ends the dialog, and the test fails on result 2 instead of
        // waiting in an open dialog.
        if (f.ModalResult() == mrNone) f.CancelButton->Click();
    }

    // Handed to the dialog, which changes it while it is still open, so scripts check it as well
    // as the code after Run.
    TTemplateEditorState editor;
    suite_testing::TempDir dir;
    std::vector<std::string> errors;
};

}  // namespace

TEST_F(CopyLibFormTest, ShowsTheLibrariesAndTheEditorsTemplate)
{
    EXPECT_EQ(Run([](TCopyLib& f) {
                  EXPECT_EQ(f.Caption(), "Copy Template");
                  EXPECT_EQ(Items(*f.FromLib), (std::vector<std::string>{"Alpha", "Standard"}));
                  EXPECT_EQ(f.FromLib->Text(), "Standard");
                  EXPECT_EQ(f.ToLib->Text(), "Standard");
                  EXPECT_EQ(Items(*f.TempBox), (std::vector<std::string>{"RAMP", "ROAD"}));
                  EXPECT_EQ(f.TempBox->ItemIndex(), 1);
                  EXPECT_EQ(f.NewName->Text(), "ROAD");
                  // A click on a template puts its name in.
                  f.TempBox->UserSelect(0);
                  EXPECT_EQ(f.NewName->Text(), "RAMP");
                  f.CancelButton->Click();
              }),
              2);
}

TEST_F(CopyLibFormTest, CopiesWithinTheLibrary)
{
    // The same name is refused with road error 48 and the dialog stays; a new one is copied.
    EXPECT_EQ(Run([this](TCopyLib& f) {
                  // The name box still holds ROAD from the start, so this press tries to copy the
                  // template onto itself.
                  Press(f);
                  EXPECT_EQ(f.ModalResult(), mrNone);
                  ASSERT_EQ(errors.size(), 1u);
                  EXPECT_EQ(errors[0], FormatRoadMessage(48, "ROAD"));
                  Type(f, "ROAD 2");
                  Press(f);
                  Close(f);
              }),
              1);
    TemplateElementRecord r;
    // Looks in the current library itself, since the editor fields below could change without any
    // copy being made.
    EXPECT_TRUE(TemplateFind("ROAD 2", r));
    EXPECT_EQ(editor.currentTemplate, "ROAD 2");
    EXPECT_EQ(editor.currentLibrary, "Standard");
    EXPECT_TRUE(editor.modified);
}

TEST_F(CopyLibFormTest, NamesThatAreRefusedOrCut)
{
    EXPECT_EQ(Run([this](TCopyLib& f) {
                  // A name of another template of the library: the copy fails and the dialog waits.
                  Type(f, "RAMP");
                  Press(f);
                  EXPECT_EQ(f.ModalResult(), mrNone);
                  EXPECT_EQ(errors.back(), FormatRoadMessage(48, "RAMP"));
                  // The answer is queued before the press because the prompt appears inside the
                  // click. The duplicate name above needed none, as it is reported through the
                  // error hook.
                  prompter.Answer(IDOK);
                  Type(f, "A/B");
                  Press(f);
                  EXPECT_EQ(f.ModalResult(), mrNone);
                  EXPECT_EQ(prompter.LastText(), LoadLangString(22046));
                  // 17 characters are cut to 16 with text 20120.
                  prompter.Answer(IDOK);
                  // The cut happens while typing, not on the button: the prompt comes at once, and
                  // the last letter, Q, is dropped.
                  Type(f, "ABCDEFGHIJKLMNOPQ");
                  EXPECT_EQ(f.NewName->Text(), "ABCDEFGHIJKLMNOP");
                  EXPECT_EQ(prompter.LastText(), LoadLangString(20120));
                  // No template chosen.
                  prompter.Answer(IDOK);
                  // Clears the choice but leaves a usable name in the box, so the refusal is about
                  // the missing template.
                  f.TempBox->SetItemIndex(-1);
                  Press(f);
                  EXPECT_EQ(f.ModalResult(), mrNone);
                  EXPECT_EQ(prompter.LastText(), LoadLangString(CopyLibNoTemplateText));
                  f.CancelButton->Click();
              }),
              2);
    EXPECT_FALSE(editor.modified);
    // RAMP and ROAD are still the whole library, so no refused attempt left a template behind.
    EXPECT_EQ(TemplateCount(), 2);
}

TEST_F(CopyLibFormTest, CopiesIntoAnotherLibrary)
{
    std::vector<std::tuple<std::string, std::string, std::string>> copies;
    bool succeeds = false;
    // Stands in for the copy into another library: it records the arguments and answers whatever
    // the script has set, so failure and success can be tried in one dialog.
    TemplateSeams().CopyTemplateToLibrary = [&](const std::string& t, const std::string& l, const std::string& n) {
        copies.emplace_back(t, l, n);
        return succeeds;
    };
    EXPECT_EQ(Run([&](TCopyLib& f) {
                  Choose(f.ToLib, "Alpha");
                  Type(f, "");
                  // A failed copy keeps the dialog open.
                  Press(f);
                  EXPECT_EQ(f.ModalResult(), mrNone);
                  EXPECT_FALSE(editor.modified);
                  succeeds = true;
                  Press(f);
                  Close(f);
              }),
              1);
    // An empty name copies under the template's own name.
    ASSERT_EQ(copies.size(), 2u);
    // Entry 0 is the failed attempt and entry 1 the successful one.
    EXPECT_EQ(copies[1], std::make_tuple(std::string("ROAD"), std::string("Alpha"), std::string("ROAD")));
    EXPECT_TRUE(editor.modified);
    // After the copy the editor moves to the target library: 0 is the position of "Alpha" in its
    // list.
    EXPECT_EQ(editor.libraryIndex, 0);
    EXPECT_EQ(editor.currentLibrary, "Alpha");
    EXPECT_EQ(editor.currentTemplate, "ROAD");
}

TEST_F(CopyLibFormTest, CancelAfterChangingFromPutsTheLibraryBack)
{
    // Remembered instead of written as a number, so the test does not assume that this index and
    // the editor's own list count alike.
    const int standard = GetTemplateLibraryIndex();
    EXPECT_EQ(Run([&](TCopyLib& f) {
                  Choose(f.FromLib, "Alpha");
                  // Changing From takes effect at once on the editor and on the open library,
                  // which is why Cancel has something to undo.
                  EXPECT_EQ(editor.libraryIndex, 0);
                  EXPECT_NE(GetTemplateLibraryIndex(), standard);
                  EXPECT_EQ(Items(*f.TempBox), std::vector<std::string>{"WIDE"});
                  EXPECT_EQ(f.NewName->Text(), "WIDE");
                  f.CancelButton->Click();
              }),
              2);
    EXPECT_EQ(editor.libraryIndex, 1);
    EXPECT_EQ(GetTemplateLibraryIndex(), standard);
    TemplateElementRecord r;
    // ROAD exists in "Standard" but not in "Alpha", so finding it shows that the templates are
    // back as well as the index.
    EXPECT_TRUE(TemplateFind("ROAD", r));
}
