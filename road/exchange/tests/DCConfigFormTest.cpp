// The data collector options form, headless.
#include "road/exchange/dc/tests/DcTest.h"

#include "platform/mfc/Chooser.h"
#include "platform/vcl/StdCtrls.h"
#include "road/exchange/DCConfigForm.h"
#include "road/exchange/DcConfig.h"

#include <fstream>

// Drives the options form without a window: a test sets the version ranges and stored choices,
// builds the form, calls FormShow to fill the controls, then plays the user through UserSelect,
// Toggle and the button handlers. What the form did is read back from its controls and from the
// stored export settings. Those settings outlive a form, so SetUp and TearDown both reset them.
// Ranges, stored values and the append switch are set before FormShow, because the lists, captions
// and enabled states are checked straight after it.
class DCConfigFormTest : public DcTest {
protected:
    void SetUp() override
    {
        DcTest::SetUp();
        ResetDcConfigState();
        SetAppendEnabled(false);
    }
    void TearDown() override
    {
        SetAppendEnabled(false);
        ResetDcConfigState();
        DcTest::TearDown();
    }
    // Copies the list in display order, so a comparison also catches a wrong order, not just a
    // missing item.
    static std::vector<std::string> Items(const TComboBox* box)
    {
        std::vector<std::string> out;
        for (int i = 0; i < box->Items.Count(); ++i)
            out.push_back(box->Items[i]);
        return out;
    }
};

TEST_F(DCConfigFormTest, ListsPerRange)
{
    // One row is a pair of version ranges plus the stored format, followed by what the form must
    // show. A range of 0 to 0 means that family is not offered: the third row stores format 0 but
    // has no DC range, so only the SDR entry is listed.
    struct Case {
        int dcMin, dcMax, sdrMin, sdrMax;
        int storedFormat;
        std::vector<std::string> formats;
        bool formatEnabled;
        std::vector<std::string> versions;
        const char* caption;
    };
    const std::string dc = LoadLangString(20528), sdr = LoadLangString(20529);
    const Case cases[] = {
        {10650, 11070, 3343, 3343, 0, {dc, sdr}, true,
         {"OV     V10-70 ", "OV     V10 ", "OV     V07-70 ", "OV     V07-50 ", "OV     V07 ", "OV     V06-50 "},
         "Data Collector Options"},
        {10650, 11070, 3343, 3343, 1, {dc, sdr}, true, {"SDR33  V04-03 "}, "Data Collector Options"},
        {0, 0, 3343, 3343, 0, {sdr}, false, {"SDR33  V04-03 "}, "SDR Options"},
        {10750, 10750, 0, 0, 1, {dc}, false, {"OV     V07-50 "}, "Data Collector Options"},
    };
    for (const Case& c : cases) {
        SetDCVersionRange(c.dcMin, c.dcMax);
        SetSDRVersionRange(c.sdrMin, c.sdrMax);
        WriteDcExportFormat(c.storedFormat);
        TDCConfigForm form(nullptr);
        form.FormShow();
        EXPECT_EQ(form.Caption(), c.caption) << c.dcMin << " " << c.storedFormat;
        EXPECT_EQ(Items(form.FormatBox), c.formats) << c.dcMin << " " << c.storedFormat;
        EXPECT_EQ(form.FormatBox->Enabled(), c.formatEnabled) << c.dcMin;
        EXPECT_EQ(Items(form.VersionBox), c.versions) << c.dcMin << " " << c.storedFormat;
        EXPECT_EQ(form.VersionBox->ItemIndex(), 0);
        // A list with a single version leaves nothing to choose, so the box is expected to be
        // disabled; six versions enable it, one does not.
        EXPECT_EQ(form.VersionBox->Enabled(), c.versions.size() > 1);
    }
}

TEST_F(DCConfigFormTest, OkStoresTheChoiceAndTheRememberedVersionIsSelected)
{
    // Only SDR: one item, disabled, and OK stores format 1.
    SetSDRVersionRange(3343, 3343);
    {
        // The inner scope destroys this form before the settings change, so the second form starts
        // from the new ranges and stored version.
        TDCConfigForm form(nullptr);
        form.FormShow();
        form.OKButtonClick();
        EXPECT_EQ(form.ModalResult(), mrOk);
        EXPECT_EQ(ReadDcExportFormat(), 1);
        EXPECT_EQ(ReadSdrExportVersion(), "SDR33  V04-03 ");
    }
    SetDCVersionRange(10650, 11070);
    WriteDcExportFormat(0);
    WriteDcExportVersion("OV     V07 ");
    SetDCJobName("ROAD", true);
    TDCConfigForm form(nullptr);
    form.FormShow();
    // The stored text is the fifth entry of the list, index 4, so this fails if the form merely
    // selects the first item.
    EXPECT_EQ(form.VersionBox->Items.Get(form.VersionBox->ItemIndex()), "OV     V07 ");
    EXPECT_EQ(form._JobNameEdit->Text(), "ROAD");
    EXPECT_TRUE(form._JobNameEdit->Enabled());
    // Changing the format refills the version list, so the selection made here is dropped. After
    // switching back, index 1 is picked from the refilled DC list, which is why OK stores V10 and
    // not V10-70.
    form.VersionBox->UserSelect(0);
    form.FormatBox->UserSelect(1);
    EXPECT_EQ(Items(form.VersionBox), (std::vector<std::string>{"SDR33  V04-03 "}));
    form.FormatBox->UserSelect(0);
    form.VersionBox->UserSelect(1);
    form.OKButtonClick();
    EXPECT_EQ(ReadDcExportFormat(), 0);
    EXPECT_EQ(ReadDcExportVersion(), "OV     V10 ");
}

TEST_F(DCConfigFormTest, AppendFileIsCheckedBeforeTheFormCloses)
{
    SetDCVersionRange(10650, 11070);
    WriteDcExportVersion("OV     V07-50 ");
    SetAppendEnabled(true);
    TDCConfigForm form(nullptr);
    form.FormShow();
    EXPECT_TRUE(form.AppendCheckBox->Enabled());
    EXPECT_FALSE(form.FileName->Enabled());
    form.AppendCheckBox->Toggle();
    EXPECT_TRUE(form.FileName->Enabled());
    EXPECT_TRUE(form.BrowseButton->Enabled());

    const std::string file = dir.file("old.dc");
    // A header of SDR33 V04-03, while the stored export version is V07-50, so the append check
    // must refuse this file.
    std::ofstream(file, std::ios::binary) << "00NMSDR33     V04-030000" << std::string(16, ' ') << "111111\r\n";
    CScriptedChooser chooser;
    CChooserScope scope(chooser);
    // The answer has to be queued before the browse click, which asks for a file at once.
    chooser.AnswerFile({CString(file.c_str())});
    form.BrowseButtonClick();
    EXPECT_EQ(form.FileName->Text(), file);
    // The flag goes in as true and the query may turn it to false, so it is set again before each
    // call.
    bool canClose = true;
    form.FormCloseQuery(canClose);
    EXPECT_FALSE(canClose) << "closed from its frame, the file is checked all the same";
    form.OKButtonClick();
    canClose = true;
    form.FormCloseQuery(canClose);
    EXPECT_FALSE(canClose) << "another version";
    EXPECT_EQ(prompter.LastText(), LoadLangString(DcAppendVersionText));

    form.AppendCheckBox->Toggle();
    EXPECT_EQ(form.FileName->Text(), "") << "cleared when disabled";
    canClose = true;
    form.FormCloseQuery(canClose);
    EXPECT_TRUE(canClose);
    form.CancelButtonClick();
    EXPECT_EQ(GetAppendFileName(), "");
}
