#include "road/shell/units/tests/RoadFormsTest.h"

#include "road/shell/units/AddResID.h"
#include "testing/TempDir.h"

#include <filesystem>
#include <fstream>

namespace {

using ResCompsTest = RoadFormsTest;
namespace fs = std::filesystem;

std::string FileText(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class TNumberingForm : public TForm {
    VCL_CLASS(TNumberingForm)
public:
    explicit TNumberingForm(TComponent* owner) : TForm(owner)
    {
        ReadFormText(*this, FileText(fs::path(SUITE_TEST_DATA) / "Numbering.dfm"));
    }
};

TEST_F(ResCompsTest, ANumberWithTextReplacesTheDesignedTextAndOneWithoutKeepsIt)
{
    TResButton b(nullptr);
    b.SetCaption("Designed");
    b.SetHint("Designed hint");
    b.SetCaptionResourceID(21327);
    b.SetHintResourceID(65000);
    EXPECT_EQ("OK", b.Caption());
    EXPECT_EQ("Designed hint", b.Hint());
    EXPECT_EQ(65000, b.HintResourceID());
    b.SetCaptionResourceID(0);
    EXPECT_EQ("OK", b.Caption());

    // In a form file the designed text comes first, the number after it.
    TForm f(nullptr);
    ReadFormText(f, "object F: TForm\n object L: TResLabel\n Caption = 'Designed'\n CaptionResourceID = 21328\n end\n"
                    " object M: TResLabel\n Caption = 'Kept'\n CaptionResourceID = 64999\n end\n"
                    " object D: TResSaveDialog\n Title = 'Save'\n TitleResourceID = 21329\n end\nend\n");
    EXPECT_EQ("Cancel", f.Find<TResLabel>("L")->Caption());
    // The auto-size label follows the loaded text (7 pixels a character).
    EXPECT_EQ(42, f.Find<TResLabel>("L")->Width());
    EXPECT_EQ("Kept", f.Find<TResLabel>("M")->Caption());
    EXPECT_EQ("Input", f.Find<TResSaveDialog>("D")->Title);

    // Without a library every control keeps its designed texts.
    FreeResourceControlLibrary();
    TResPanel p(nullptr);
    p.SetCaption("Designed");
    p.SetCaptionResourceID(21327);
    EXPECT_EQ("Designed", p.Caption());
}

TEST_F(ResCompsTest, NumberingWritesTheThreeResourceFiles)
{
    suite_testing::TempDir dir;
    TNumberingForm f(nullptr);
    auto* numbers = f.Find<TAddResourceIDs>("Numbers");
    numbers->Filename = (fs::path(dir.path()) / "Numbering.txt").string();
    numbers->SetExecute(true);
    EXPECT_TRUE(numbers->Execute());
    for (const char* ext : {".rc", ".rci", ".inc"})
        EXPECT_EQ(FileText(fs::path(SUITE_TEST_DATA) / (std::string("Numbering") + ext)),
                  FileText(fs::path(dir.path()) / (std::string("Numbering") + ext)))
            << ext;
    EXPECT_EQ(30000, numbers->FormCaptionResourceID());
    EXPECT_EQ(30001, f.Find<TResLabel>("Title")->CaptionResourceID());
    EXPECT_EQ(30002, f.Find<TResLabel>("Title")->HintResourceID());
    EXPECT_EQ(0, f.Find<TResLabel>("Unknown")->CaptionResourceID());
    EXPECT_EQ(0, f.Find<TResLabel>("Count")->CaptionResourceID());
    EXPECT_EQ(21327, f.Find<TResCheckBox>("Kept")->CaptionResourceID());
    EXPECT_EQ(0, f.Find<TResButton>("Run")->CaptionResourceID());
    EXPECT_EQ(30006, numbers->StartID);
    // Switching it on again while it is on does nothing.
    numbers->SetExecute(true);
    EXPECT_EQ(30006, numbers->StartID);
}

TEST_F(ResCompsTest, WithOnLocaliseNothingIsWrittenAndExecuteStaysFalse)
{
    suite_testing::TempDir dir;
    TNumberingForm f(nullptr);
    auto* numbers = f.Find<TAddResourceIDs>("Numbers");
    numbers->Filename = (fs::path(dir.path()) / "Numbering.txt").string();
    std::vector<std::string> asked;
    numbers->OnLocalise = [&](const std::string& text, const std::string& form, const std::string& caption,
                              const std::string& type, const std::string& name, int& number) {
        EXPECT_EQ("NumberingForm", form);
        EXPECT_EQ("Import \"road\" data", caption);
        asked.push_back(type + ":" + name + "=" + text);
        number = 500 + static_cast<int>(asked.size());
    };
    numbers->SetExecute(true);
    EXPECT_FALSE(numbers->Execute());
    EXPECT_TRUE(fs::is_empty(fs::path(dir.path())));
    EXPECT_EQ((std::vector<std::string>{"TAddResourceIDs:Caption=Import \"road\" data", "TResLabel:Title=Road name",
                                        "TResLabel:H_Title=The name of the road", "TResAction:RunAction=Run",
                                        "TResOpenDialog:T_Open=Open a road", "TResOpenDialog:F_Open=Roads|*.rdf"}),
              asked);
    EXPECT_EQ(502, f.Find<TResLabel>("Title")->CaptionResourceID());
}

TEST_F(ResCompsTest, AFileThatCannotBeWrittenLeavesExecuteFalseAndNoFiles)
{
    suite_testing::TempDir dir;
    TNumberingForm f(nullptr);
    auto* numbers = f.Find<TAddResourceIDs>("Numbers");
    numbers->Filename = (fs::path(dir.path()) / "missing" / "Numbering.txt").string();
    numbers->SetExecute(true);
    EXPECT_FALSE(numbers->Execute());
    EXPECT_EQ(30000, numbers->StartID);
    EXPECT_TRUE(fs::is_empty(fs::path(dir.path())));
}

TEST_F(ResCompsTest, TheFormCaptionNumberShowsItsText)
{
    TForm f(nullptr);
    f.SetCaption("Designed");
    TAddResourceIDs a(&f);
    a.SetFormCaptionResourceID(64000);
    EXPECT_EQ("Designed", f.Caption());
    a.SetFormCaptionResourceID(21329);
    EXPECT_EQ("Input", f.Caption());
}

} // namespace
