// The background image import: the semi-modal form's checks, the image handed to the layer
// displayer and the settings recorded in the project's "Image.Ini".
#include "road/shell/units/tests/RoadFormsTest.h"

#include "platform/vcl/StdCtrls.h"
#include "platform/win/Profile.h"
#include "road/exchange/ExchangeSeams.h"
#include "road/display/MapTools.h"
#include "road/exchange/ImportImage.h"
#include "road/shell/PellamState.h"
#include "road/shell/units/NumComps.h"
#include "road/shell/units/SysDat.h"
#include "testing/TempDir.h"

#include <filesystem>

namespace image_test {

namespace {

// One call made to the displayer seam. The members stand in the order of the seam's arguments,
// because the test fills the struct with a plain braced list; swapping two of the doubles would
// still compile and mix up position and size.
struct TPlaced {
    std::string file;
    double x = 0, y = 0, w = 0, h = 0;
};

class ImportImageTest : public RoadFormsTest {
protected:
    void SetUp() override
    {
        RoadFormsTest::SetUp();
        // The temporary directory becomes the project directory, so the form writes its Image.Ini
        // where Ini() reads it.
        SetProjectDirs(dir.path(), "", "", "", "");
    }
    void TearDown() override
    {
        // The seam and the hook are global and hold lambdas that refer to locals of a test body
        // that has already returned. They are dropped before the messages are pumped below, so
        // nothing handled there can call them.
        ExchangeSeams() = TExchangeSeams();
        PellamState().Hooks.UpdateMainFormState = nullptr;
        ResetMapTool();
        TSemiModality::Instance().Reset();
        Application()->ProcessMessages();
        SetProjectDirs("", "", "", "", "");
        RoadFormsTest::TearDown();
    }
    // The form the filter opened.
    TImportImageForm* Open()
    {
        // The filter dies when Open returns while its form stays open, so the form must not lean
        // on the filter afterwards.
        TImportImage filter;
        std::string folder = "/unchanged";
        EXPECT_TRUE(filter.Execute(folder));
        EXPECT_EQ(folder, "/unchanged");
        auto* form = dynamic_cast<TImportImageForm*>(TSemiModality::Instance().Top());
        EXPECT_NE(form, nullptr);
        // Null when another form, or none, is on top. ASSERT cannot be used in a function that
        // returns a value, so the callers assert on the result themselves.
        return form;
    }
    // The numbers go in as text, as typed, which lets a test enter something that is not a number.
    static void Fill(TImportImageForm* form, const std::string& file, const char* x, const char* y, const char* w,
                     const char* h)
    {
        form->FileName->SetText(file);
        form->OriginX->SetText(x);
        form->OriginY->SetText(y);
        form->TheWidth->SetText(w);
        form->TheHeight->SetText(h);
    }
    std::string Ini(const char* key)
    {
        char buffer[256] = {};
        GetPrivateProfileString("Image", key, "<none>", buffer, sizeof buffer, (dir.path() + "/Image.Ini").c_str());
        return buffer;
    }
    suite_testing::TempDir dir;
};

} // namespace

TEST_F(ImportImageTest, GreyedWithoutTheLayerDisplayer)
{
    TImportImage filter;
    std::string caption;
    filter.GetCaption(caption);
    EXPECT_EQ(caption, LoadLangString(20549));
    // No test has set SetBackgroundImage at this point, and TearDown clears it, so the filter is
    // disabled, Execute refuses and no form opens.
    EXPECT_FALSE(filter.IsEnabled());
    std::string folder;
    EXPECT_FALSE(filter.Execute(folder));
    EXPECT_EQ(TSemiModality::Instance().Top(), nullptr);
}

TEST_F(ImportImageTest, OKHandsTheImageOverAndRecordsIt)
{
    std::vector<TPlaced> placed;
    bool loads = true;
    // The result is read from loads at the time of the call, so the test can turn later loads into
    // failures without setting the seam again.
    ExchangeSeams().SetBackgroundImage = [&](const std::string& f, double x, double y, double w, double h) {
        placed.push_back({f, x, y, w, h});
        return loads;
    };
    std::vector<int> states;
    PellamState().Hooks.UpdateMainFormState = [&](int s) { states.push_back(s); };
    // The setting has to be written before the unit settings are loaded again. With metres the
    // typed 1000.5 is expected to reach the displayer as 1000.5, without conversion.
    WriteSysDatInteger(430, 2);  // metres
    ResetUnitSettings();
    LoadUnitSettings();

    // Panning is chosen first so that the switch to selecting, made by opening the form, can be
    // seen.
    SetMapTool(mtPan);
    TImportImageForm* form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->MainWindowState(), 15);
    EXPECT_EQ(MapToolMode(), mtSelect) << "the plan selects while the form is open";
    // An empty name keeps the form open.
    Fill(form, "   ", "1", "2", "3", "4");
    // The four numbers are valid here, so the three blanks alone cause the refusal: a name of
    // blanks counts as empty.
    form->Button1Click();
    EXPECT_EQ(prompter.LastText(), LoadLangString(20550));
    EXPECT_EQ(TSemiModality::Instance().Top(), form);
    EXPECT_TRUE(placed.empty());

    Fill(form, "/maps/site.bmp", "1000.5", "2000.25", "640", "480.5");
    form->Button1Click();
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].file, "/maps/site.bmp");
    EXPECT_DOUBLE_EQ(placed[0].x, 1000.5);
    EXPECT_DOUBLE_EQ(placed[0].y, 2000.25);
    EXPECT_DOUBLE_EQ(placed[0].w, 640);
    EXPECT_DOUBLE_EQ(placed[0].h, 480.5);
    EXPECT_EQ(Ini("Name"), "/maps/site.bmp");
    EXPECT_EQ(Ini("OriginX"), "1000.5");
    EXPECT_EQ(Ini("OriginY"), "2000.25");
    EXPECT_EQ(Ini("Width"), "640");
    EXPECT_EQ(Ini("Height"), "480.5");
    // One update with state 0 in total, so the refused click above sent none.
    EXPECT_EQ(states, std::vector<int>{0});
    EXPECT_EQ(TSemiModality::Instance().Top(), nullptr) << "the form closed";
    Application()->ProcessMessages();

    // A bitmap that does not load is recorded all the same, and nothing is redrawn.
    loads = false;
    form = Open();
    ASSERT_NE(form, nullptr);
    Fill(form, "/maps/broken.bmp", "1", "2", "3", "4");
    form->Button1Click();
    // The displayer was asked a second time and answered false: the name in the file is replaced,
    // yet the list of states keeps its single entry.
    EXPECT_EQ(placed.size(), 2u);
    EXPECT_EQ(Ini("Name"), "/maps/broken.bmp");
    EXPECT_EQ(states.size(), 1u);
    Application()->ProcessMessages();
}

TEST_F(ImportImageTest, AnInvalidNumberClosesTheFormWithoutAnImport)
{
    int placed = 0;
    ExchangeSeams().SetBackgroundImage = [&](const std::string&, double, double, double, double) {
        ++placed;
        return true;
    };
    // Each row gives x, y, width and height. The first has an origin that is no number, the second
    // a width of 0, the third a height of 0.5, which is positive and still refused.
    const char* cases[][4] = {{"x", "2", "3", "4"}, {"1", "2", "0", "4"}, {"1", "2", "3", "0.5"}};
    for (const auto& c : cases) {
        TImportImageForm* form = Open();
        ASSERT_NE(form, nullptr);
        Fill(form, "/maps/site.bmp", c[0], c[1], c[2], c[3]);
        // Prompts add up over the rows, so the count is taken anew before each click.
        const size_t before = prompter.Prompts().size();
        form->Button1Click();
        EXPECT_GT(prompter.Prompts().size(), before) << c[0] << c[2] << c[3] << ": the edit reports itself";
        EXPECT_EQ(TSemiModality::Instance().Top(), nullptr) << c[0] << c[2] << c[3];
        Application()->ProcessMessages();
    }
    EXPECT_EQ(placed, 0);
    // The file is not even created, so nothing is recorded before the numbers have passed their
    // checks.
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/Image.Ini"));
}

} // namespace image_test
