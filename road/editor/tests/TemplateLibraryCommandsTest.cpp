// The template editor's library and template commands over libraries in a folder of the test's
// own, with the input box answered by script: new, rename and delete of libraries and their
// refusals, a new template, an import whose stored name is too long or taken, and surfaces put in
// another order.
#include "road/editor/TemplateLibraryCommands.h"

#include "road/editor/TemplateElements.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/TemplateLibrary.h"
#include "road/shell/units/InputBox.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/tests/RoadFormsTest.h"
#include "testing/TempDir.h"

#include <string>
#include <vector>

namespace {

namespace K = TemplateKind;

class TemplateLibraryCommandsTest : public RoadFormsTest {
protected:
    void SetUp() override
    {
        RoadFormsTest::SetUp();
        RoadDataSeams() = TRoadDataSeams{};
        ResetRoadContext();
        ResetTemplateLibrary();
        RoadDataSeams().ProjectFolder = [this] { return dir.path(); };
        RoadDataSeams().ShowError = [this](const std::string& t) { errors.push_back(t); };
        RoadDataSeams().ConfirmOkCancel = [](const std::string&) { return true; };
        bool existed = false;
        ASSERT_TRUE(CreateTemplateLibrary("Standard", existed));  // library 1
        ASSERT_TRUE(CreateTemplateLibrary("Alpha", existed));
        ASSERT_TRUE(CreateTemplateLibrary("Rural", existed));
        ASSERT_TRUE(SelectTemplateLibrary("Alpha", false));
        editor.currentLibrary = "Alpha";
        FillTemplateLibraryList(editor);
    }
    void TearDown() override
    {
        ResetTemplateLibrary();
        ResetRoadContext();
        RoadDataSeams() = TRoadDataSeams{};
        RoadFormsTest::TearDown();
    }
    // The input box's answers in turn: a text, or Cancel for an empty optional.
    void Answer(const std::string& text, bool ok = true)
    {
        frontEnd.Add([this, text, ok](TCustomForm& f) {
            auto& box = dynamic_cast<TInputBoxForm&>(f);
            asked.push_back(box.Caption() + "|" + box.AString->Text());
            box.AString->UserSetText(text);
            box.SetModalResult(ok ? mrOk : mrCancel);
        });
    }

    suite_testing::TempDir dir;
    std::vector<std::string> errors, asked;
    TTemplateEditorState editor;
};

}  // namespace

TEST_F(TemplateLibraryCommandsTest, LibrariesMadeRenamedAndDeleted)
{
    EXPECT_EQ(editor.libraries, (std::vector<std::string>{"Alpha", "Rural", "Standard"}));
    // A new library of a name in use is refused with road error 114 and asked again.
    Answer("rural");
    Answer("Bypass");
    ASSERT_TRUE(NewTemplateLibraryCommand(editor));
    EXPECT_EQ(errors, std::vector<std::string>{FormatRoadMessage(114, "rural")});
    EXPECT_EQ(editor.currentLibrary, "Bypass");
    EXPECT_EQ(editor.libraries, (std::vector<std::string>{"Alpha", "Bypass", "Rural", "Standard"}));
    EXPECT_TRUE(editor.modified);
    SaveTemplateLibraryCommand(editor);
    EXPECT_FALSE(editor.modified);

    // Renamed to another library's name: text 23107 with the name, and asked again.
    prompter.Answer(IDOK);
    Answer("Standard");
    Answer("Bypass North");
    ASSERT_TRUE(RenameTemplateLibraryCommand(editor));
    EXPECT_EQ(prompter.Count(FormatLangMessage(LoadLangString(TemplateLibraryNameInUseText), {"Standard"}, true)), 1);
    EXPECT_EQ(asked, (std::vector<std::string>{LoadLangString(20081) + "|", LoadLangString(20081) + "|rural",
                                               LoadLangString(20098) + "|Bypass", LoadLangString(20098) + "|Standard"}));
    EXPECT_EQ(TemplateLibraryName(GetTemplateLibraryIndex()), "Bypass North");
    EXPECT_EQ(editor.currentLibrary, "Bypass North");

    // Library 1 and the project's library are not deleted; another one is, and the next one in
    // the list becomes current.
    ASSERT_TRUE(SelectTemplateLibrary("Standard", false));
    editor.currentLibrary = "Standard";
    prompter.Answer(IDOK);
    EXPECT_FALSE(DeleteTemplateLibraryCommand(editor, 0));
    EXPECT_EQ(errors.back(), LoadLangString(TemplateFirstLibraryText));
    ASSERT_TRUE(SelectTemplateLibrary("Rural", false));
    editor.currentLibrary = "Rural";
    const int rural = GetTemplateLibraryIndex();
    EXPECT_FALSE(DeleteTemplateLibraryCommand(editor, rural));
    EXPECT_EQ(errors.back(), LoadLangString(TemplateKeptLibraryText));
    EXPECT_EQ(editor.currentLibrary, "Rural");
    ASSERT_TRUE(DeleteTemplateLibraryCommand(editor, 0));
    EXPECT_EQ(editor.currentLibrary, "Standard");
    EXPECT_EQ(editor.libraries, (std::vector<std::string>{"Alpha", "Bypass North", "Standard"}));
    // Its name is free again.
    bool existed = true;
    ASSERT_TRUE(CreateTemplateLibrary("Rural", existed));
    EXPECT_FALSE(existed);
}

TEST_F(TemplateLibraryCommandsTest, NewAndImportedTemplates)
{
    // A comma in a new name becomes a full stop.
    prompter.Answer(IDOK);
    Answer("RURAL,2");
    ASSERT_TRUE(NewTemplateCommand(editor));
    EXPECT_EQ(editor.currentTemplate, "RURAL.2");
    EXPECT_EQ(prompter.LastText(), LoadLangString(TemplateCommaReplacedText));
    TemplateElementRecord t;
    EXPECT_TRUE(TemplateFind("RURAL.2", t));
    Answer("", false);
    EXPECT_FALSE(NewTemplateCommand(editor));

    // An exported template whose name has 18 characters comes back cut to 16 with text 20587.
    ASSERT_TRUE(TemplateCreate("ABCDEFGHIJKLMNOPQR"));
    const std::string file = dir.file("long.tpl");
    ASSERT_TRUE(TemplateExport(file));
    ASSERT_TRUE(TemplateDelete("ABCDEFGHIJKLMNOPQR"));
    ASSERT_TRUE(ImportTemplateCommand(editor, file));
    EXPECT_EQ(errors.back(), LoadLangString(TemplateNameCutText));
    EXPECT_EQ(editor.currentTemplate, "ABCDEFGHIJKLMNOP");
    EXPECT_TRUE(TemplateFind("ABCDEFGHIJKLMNOP", t));
    // Imported again, the name is taken: another is asked for, and Cancel imports nothing.
    const int before = TemplateCount();
    Answer("", false);
    EXPECT_FALSE(ImportTemplateCommand(editor, file));
    EXPECT_EQ(TemplateCount(), before);
    Answer("COPY");
    ASSERT_TRUE(ImportTemplateCommand(editor, file));
    EXPECT_TRUE(TemplateFind("COPY", t));
}

TEST_F(TemplateLibraryCommandsTest, SurfacesPutInAnotherOrderKeepTheNameAndViewWindow)
{
    ASSERT_TRUE(TemplateCreate("ROAD"));
    ASSERT_TRUE(TemplateSetPairs(-20, -5, 20, 8));
    for (const char* surface : {"TOP", "BASE"}) {
        TemplateElementRecord s = MakeTemplateElement(K::Start, std::string("S") + surface);
        SetTemplateText(s, TemplateField::SurfaceName, surface);
        ASSERT_TRUE(TemplateInsertElement(0, true, true, false, s));
        TemplateElementRecord l = NewTemplateElement(std::string("L") + surface);
        ASSERT_TRUE(TemplateInsertElement(s.number, true, true, false, l));
    }
    const auto order = [] {
        std::vector<std::string> names;
        TemplateElementRecord t;
        if (!TemplateFind("ROAD", t)) return names;
        for (bool ok = TemplateFirstElement(t); ok; ok = TemplateNextElement(t))
            names.push_back(TemplateText(t, TemplateField::SurfaceName));
        return names;
    };
    ASSERT_EQ(order(), (std::vector<std::string>{"TOP", "BASE"}));
    ASSERT_TRUE(ReorderTemplateSurfaces(editor, "ROAD", {"BASE", "TOP"}));
    EXPECT_EQ(order(), (std::vector<std::string>{"BASE", "TOP"}));
    TemplateElementRecord t;
    ASSERT_TRUE(TemplateFind("ROAD", t));
    EXPECT_EQ(TemplateDouble(t, TemplateField::ViewMin), -20);
    EXPECT_EQ(TemplateDouble(t, TemplateField::ViewMax + 8), 8);
    EXPECT_FALSE(TemplateFind("tmpROAD", t));
    TemplateElementRecord e;
    ASSERT_TRUE(TemplateFind("ROAD", t));
    EXPECT_TRUE(TemplateFindElement("LTOP", e));
    EXPECT_TRUE(editor.modified);
    // A surface that is not there: the template stays as it was.
    EXPECT_FALSE(ReorderTemplateSurfaces(editor, "ROAD", {"TOP", "NONE"}));
    EXPECT_EQ(order(), (std::vector<std::string>{"BASE", "TOP"}));
    EXPECT_FALSE(TemplateFind("tmpROAD", t));
}
