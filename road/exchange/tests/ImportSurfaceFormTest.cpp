// The surface import form: the surfaces a folder offers, the overwrite question, the next free
// code, a copy that fails, and the surface manager told to reload its surface.
#include "road/shell/units/tests/RoadFormsTest.h"

#include "platform/mfc/Chooser.h"
#include "platform/vcl/StdCtrls.h"
#include "road/display/DQM.h"
#include "road/display/DQMModels.h"
#include "road/display/SurfaceManager.h"
#include "road/exchange/ImportSurface.h"
#include "road/shell/Project.h"
#include "testing/TempDir.h"

#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;

class ImportSurfaceFormTest : public RoadFormsTest {
protected:
    void SetUp() override
    {
        RoadFormsTest::SetUp();
        fs::create_directories(dir.file("project"));
        fs::create_directories(dir.file("other"));
        // "project" is where imported surfaces go and "other" is the folder they come from; both
        // must exist before Files can list them.
        SetCurrentJobDir(dir.file("project"));
        chooserScope = std::make_unique<CChooserScope>(chooser);
    }
    void TearDown() override
    {
        chooserScope.reset();
        // A failed assertion can leave a test early, after its local model is gone but before the
        // test clears this pointer. Clearing it here covers that way out.
        ProgramModels().Plan = nullptr;
        RoadFormsTest::TearDown();
    }
    // Writes three of a surface's files under one code. The tag makes the contents differ, so a
    // test can tell whose files it finds after a copy.
    void Surface(const std::string& sub, const std::string& code, const std::string& name, int version,
                 const std::string& tag)
    {
        // The version sits in the second byte of a 33-byte start filled with zeros, and the tag
        // follows it. Version 2 is offered by the form, version 4 is not.
        std::string coord(33, '\0');
        coord[1] = static_cast<char>(version);
        dir.write(sub + "/SPARM" + code, "[Header]\nSurfaceName=" + name + "\n");
        dir.write(sub + "/COORD" + code, coord + tag);
        dir.write(sub + "/TRIAN" + code, "triangles " + tag);
    }
    // Maps file names to whole contents, so comparing two maps shows added, missing and changed
    // files at once. Folders are left out.
    std::map<std::string, std::string> Files(const std::string& sub)
    {
        std::map<std::string, std::string> out;
        for (const auto& e : fs::directory_iterator(dir.file(sub)))
            if (e.is_regular_file()) out[e.path().filename().string()] = suite_testing::readFile(e.path().string());
        return out;
    }
    // Shows the form on the other folder, types the name and presses Import.
    int Import(TImportSurfaceForm& form, const std::string& folder, const std::string& name)
    {
        // The folder has to be queued before the button is clicked, since the click asks for it.
        // The name is typed after that, when the list already belongs to the chosen folder. A
        // result of mrNone means the form would stay open.
        chooser.AnswerFolder(folder.c_str());
        form.FormShow();
        form.DirectoryButtonClick();
        form.SurfaceName->SetText(name);
        form.ImportButtonClick();
        return form.ModalResult();
    }
    suite_testing::TempDir dir;
    CScriptedChooser chooser;
    std::unique_ptr<CChooserScope> chooserScope;
};

TEST_F(ImportSurfaceFormTest, OffersTheFoldersSurfacesAndCopiesANewOneUnderTheNextFreeCode)
{
    Surface("other", "001", "Ground", 2, "ground");
    Surface("other", "002", "Old format", 4, "old");
    Surface("project", "009", "Existing", 2, "existing");
    TImportSurfaceForm form(nullptr);
    // The form opens on the job folder, which offers its own surface.
    form.FormShow();
    // The display ends in a slash while the browser's directory does not; the two are compared in
    // their own forms.
    EXPECT_EQ(form.DirectoryDisplay->Text(), dir.file("project") + "/");
    EXPECT_EQ(form.BrowseFolder->Directory, dir.file("project"));
    ASSERT_EQ(form.SurfaceName->Items.Count(), 1);

    // A name that is not in the list does nothing.
    EXPECT_EQ(Import(form, dir.file("other"), "Nothing like it"), mrNone);
    EXPECT_EQ(form.BrowseFolder->Directory, dir.file("other"));
    EXPECT_EQ(form.DirectoryDisplay->Text(), dir.file("other") + "/");
    ASSERT_EQ(form.SurfaceName->Items.Count(), 1);  // the version 4 surface is not offered
    EXPECT_EQ(form.SurfaceName->Items[0], "Ground");

    form.SurfaceName->SetText("Ground");
    form.ImportButtonClick();
    EXPECT_EQ(form.ModalResult(), mrOk);
    EXPECT_TRUE(prompter.Prompts().empty());
    const auto project = Files("project");
    // The new code follows the highest in the project, 009, and not the lowest gap, although 001
    // to 008 are free. The source's own code 001 is not kept.
    EXPECT_EQ(project.at("COORD010"), Files("other").at("COORD001"));
    EXPECT_EQ(project.at("SPARM010"), Files("other").at("SPARM001"));
    EXPECT_EQ(project.count("COORD009"), 1u);

    // The chosen folder is offered the next time.
    TImportSurfaceForm again(nullptr);
    // The folder is remembered outside the form, as this is a second form object.
    again.FormShow();
    EXPECT_EQ(again.DirectoryDisplay->Text(), dir.file("other") + "/");
}

TEST_F(ImportSurfaceFormTest, ASurfaceOfTheSameNameIsReplacedOnlyWhenTheUserAgrees)
{
    Surface("other", "001", "Ground", 2, "new");
    // The names differ in case alone and still count as the same surface, so the question is
    // asked.
    Surface("project", "003", "GROUND", 2, "old");
    const auto before = Files("project");
    {
        TImportSurfaceForm form(nullptr);
        prompter.Answer(IDCANCEL);
        // Refusing closes the form with mrCancel, unlike an unknown name, which leaves it at
        // mrNone.
        EXPECT_EQ(Import(form, dir.file("other"), "Ground"), mrCancel);
        EXPECT_EQ(Files("project"), before);
    }
    TImportSurfaceForm form(nullptr);
    prompter.Answer(IDOK);
    EXPECT_EQ(Import(form, dir.file("other"), "Ground"), mrOk);
    // One question for each of the two imports; the prompter keeps both.
    ASSERT_EQ(prompter.Prompts().size(), 2u);
    const auto after = Files("project");
    // The replacement goes under the project's code 003, so no second surface of that name appears
    // and the number of files stays the same.
    EXPECT_EQ(after.at("COORD003"), Files("other").at("COORD001"));
    EXPECT_EQ(after.size(), before.size());
}

TEST_F(ImportSurfaceFormTest, ACopyThatFailsLeavesTheProjectsSurfaceByteIdenticalAndSaysWhichFile)
{
    Surface("other", "001", "Ground", 2, "new");
    fs::create_directories(dir.file("other/DSTRI001"));  // cannot be read as a file
    Surface("project", "003", "Ground", 2, "old");
    // This file has no counterpart in the source, so it shows that the project's extra files
    // survive a failed import too.
    dir.write("project/BKPTS003", "old break points");
    const auto before = Files("project");
    TImportSurfaceForm form(nullptr);
    prompter.Answer(IDOK);
    EXPECT_EQ(Import(form, dir.file("other"), "Ground"), mrNone);
    EXPECT_EQ(Files("project"), before);
    // The overwrite question and then the failure. The form stays open, so the user can choose
    // another surface.
    ASSERT_EQ(prompter.Prompts().size(), 2u);
    EXPECT_NE(prompter.LastText().find("DSTRI001"), std::string::npos) << prompter.LastText();
}

TEST_F(ImportSurfaceFormTest, ImportingFromTheProjectFolderCopiesNothingAndReloadsTheShownSurface)
{
    Surface("project", "004", "Ground", 2, "own");
    auto model = std::make_unique<TDQM>(nullptr, nullptr);
    ProgramModels().Plan = model.get();
    auto* surfaces = dynamic_cast<TSurfaceManager*>(model->FSurfaceManager.get());
    ASSERT_NE(surfaces, nullptr);
    // The shown surface has the code of the one imported. The two flags below start opposite to
    // the values expected, so a reload that did nothing would fail the test.
    surfaces->SurfaceCode = "004";
    surfaces->Reload = false;
    surfaces->ContoursShown = true;
    bool redrawn = false;
    VesqorSeams().RedrawAllDisplays = [&] { redrawn = true; };
    const auto before = Files("project");
    TImportSurfaceForm form(nullptr);
    EXPECT_EQ(Import(form, dir.file("project"), "Ground"), mrOk);
    EXPECT_TRUE(prompter.Prompts().empty());  // no question for the project's own surface
    EXPECT_EQ(Files("project"), before);
    EXPECT_TRUE(surfaces->Reload);
    EXPECT_FALSE(surfaces->ContoursShown);
    EXPECT_TRUE(redrawn);
    EXPECT_TRUE(form.AskedToShowAgain);
    // The local model dies at the end of the test, so the global pointer to it has to go first.
    ProgramModels().Plan = nullptr;
}

TEST_F(ImportSurfaceFormTest, TheFilterShowsTheFormAndLeavesTheFolderAlone)
{
    TImportSurface filter;
    std::string caption;
    filter.GetCaption(caption);
    EXPECT_FALSE(caption.empty());
    Surface("other", "001", "Ground", 2, "new");
    chooser.AnswerFolder(dir.file("other").c_str());
    // The form is run by Execute, so FormShow is not called by hand as Import does. The answer for
    // the folder is queued above and used by the button click.
    frontEnd.Add([](TCustomForm& f) {
        auto& form = dynamic_cast<TImportSurfaceForm&>(f);
        form.DirectoryButtonClick();
        form.SurfaceName->SetText("Ground");
        form.ImportButtonClick();
    });
    std::string folder = "/start";
    EXPECT_TRUE(filter.Execute(folder));
    // The user picked "other" inside the form, yet the caller's folder keeps its value.
    EXPECT_EQ(folder, "/start");
    // The project had no surface before, so numbering starts at 001.
    EXPECT_EQ(Files("project").count("COORD001"), 1u);
}

}  // namespace
