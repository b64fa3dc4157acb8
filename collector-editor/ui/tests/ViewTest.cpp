// The record view over a document: entry into the current cell, marks, drawing, the printed
// layout and its PDF; the application's start without its resources.
#include "collector-editor/dcfile/DCTexts.h"
#include "collector-editor/dcfile/HobrinPaths.h"
#include "collector-editor/ui/tFennickDoc.h"
#include "collector-editor/ui/tFennickView.h"
#include "collector-editor/ui/tHobrinApp.h"

#include "platform/gdi/RecordingDriver.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace fennickview_test {

using hobrin::tCharString;

class RecordView : public ::testing::Test {
protected:
    void SetUp() override
    {
        const tStringTable* table = tResourceModules::LoadLibrary("hobrin/HobrinRes");
        ASSERT_NE(table, nullptr);
        tResourceModules::SetResourceHandle(table);
        hobrin::SetProgramFolder(dir.path());
        scope = std::make_unique<CPrompterScope>(prompter);
        path = dir.write("view.dc", suite_testing::readFile("../dcfile/tests/data/kind18.dc"));
        ASSERT_TRUE(doc.OnOpenDocument(path.c_str()));
        doc.m_bAutoDelete = FALSE;   // the test owns it
        doc.AddView(&view);
    }
    void TearDown() override
    {
        doc.RemoveView(&view);
        scope.reset();
        hobrin::SetProgramFolder("");
        tResourceModules::Reset();
    }
    suite_testing::TempDir dir;
    CScriptedPrompter prompter;
    std::unique_ptr<CPrompterScope> scope;
    std::string path;
    hobrin::tFennickDoc doc;
    hobrin::tFennickView view;
};

TEST_F(RecordView, EntryMarksAndUndo)
{
    // Record 2 (24): a point number, latitude, longitude, height, code.
    view.SetCurrent(2, 6);
    ASSERT_TRUE(view.EnterText("ROADSIDE"));
    EXPECT_EQ(doc.RecordAt(2)->GetText(6), "ROADSIDE        ");
    EXPECT_TRUE(doc.IsModified());
    // A refused entry shows its reason and changes nothing.
    view.SetCurrent(2, 5);
    EXPECT_FALSE(view.EnterText("ten"));
    EXPECT_EQ(prompter.Prompts().size(), 1u);
    // The record code takes no entry.
    view.SetCurrent(2, 0);
    EXPECT_FALSE(view.EnterText("13"));
    doc.Undo();
    EXPECT_EQ(doc.RecordAt(2)->GetText(6).substr(0, 3), "GPS");
    view.SetCurrent(3, 1);
    view.ToggleMark();
    EXPECT_TRUE(doc.IsMarked(3));
    view.ToggleMark();
    EXPECT_TRUE(doc.NoneMarked());
    // Lists drop down only on fields that have one.
    view.SetCurrent(0, 5);
    EXPECT_TRUE(view.DropDown(true));
    view.SetCurrent(0, 2);
    EXPECT_FALSE(view.DropDown(true));
}

TEST_F(RecordView, DrawsEveryRecordAndItsCells)
{
    CDC dc;
    auto driver = std::make_unique<gdi::RecordingDriver>();
    gdi::RecordingDriver* recording = driver.get();
    ASSERT_TRUE(dc.CreateFromDriver(std::move(driver)));
    view.SetCurrent(0, 5);
    view.DropDown(true);
    view.OnDraw(&dc);
    std::string texts;
    for (const std::string& call : recording->Calls())
        texts += call + "|";
    for (const char* expected : {"00 ", "Derivation", "LABEL", "Latitude", "45.500"})
        EXPECT_NE(texts.find(expected), std::string::npos) << expected;
    // The dropped-down list shows each value with its text.
    EXPECT_NE(texts.find("1  " + hobrin::LoadText(592)), std::string::npos);
    EXPECT_NE(texts.find("2  " + hobrin::LoadText(593)), std::string::npos);
}

TEST_F(RecordView, PrintLayoutAndPdf)
{
    const std::vector<tCharString> lines = view.PrintLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "00 " + hobrin::RecordName(0));
    EXPECT_EQ(lines[1].substr(0, 4), "    ");
    // Labels are padded to one column, so the values line up.
    const std::size_t column = 4 + 24 + 1;
    EXPECT_EQ(lines[1].substr(column), "ED");
    const std::string pdf = dir.file("print.pdf");
    ASSERT_TRUE(view.PrintToPdf(pdf));
    const std::string text = dir.file("print.txt");
    const std::string command = "pdftotext -layout '" + pdf + "' '" + text + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        GTEST_SKIP() << "pdftotext is not available";
    const std::string printed = suite_testing::readFile(text);
    EXPECT_NE(printed.find("24 " + hobrin::RecordName(24)), std::string::npos);
    EXPECT_NE(printed.find("45.500"), std::string::npos);
}

TEST(HobrinApp, MissingResourcesEndTheStart)
{
    suite_testing::TempDir empty;
    tResourceModules::Reset();
    tResourceModules::SetFolder(empty.path());
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    {
        hobrin::tHobrinApp app;
        EXPECT_FALSE(app.InitInstance());
    }
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(std::string(prompter.Prompts()[0].text.GetString()), "Could not load resources (HobrinRes.dll). Code : 2");
    tResourceModules::Reset();
}

}  // namespace fennickview_test
