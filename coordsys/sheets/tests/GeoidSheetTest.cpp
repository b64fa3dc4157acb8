// The geoid sheet: a geoid grid chosen from the geodata folder (its export name read from the grid
// through the grid file wrapper), and a site calibrated geoid's values and their ranges.
#include "coordsys/automation/CVornaAppManager.h"
#include "coordsys/automation/CVornaDoc.h"
#include "geodesy/gridfile/GridFile.h"
#include "coordsys/records/tGeoidConversionRecord.h"
#include "coordsys/sheets/CEditGeoidSheet.h"
#include "coordsys/sheets/CLoadGeodeticSystemSheet.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Registry.h"
#include "coordsys/sheets/tests/SheetTestSupport.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace geoid_sheet_test {

// Sets up a geodata folder that starts empty, so each test decides which grid files the sheet can
// find. The records under edit belong to the test and not to the document, which is passed along
// as the context of the edit.
class GeoidSheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(CLoadGeodeticSystemSheet::LoadPageResources(&error)) << error;
        std::filesystem::copy_file(CSSHEETS_SEED_FILE, data.file("current.csd"));
        path = data.file("current.csd");
        std::filesystem::create_directory(data.file("geodata"));
        win::RegKey share;
        ASSERT_EQ(share.create(HKEY_CURRENT_USER, "Software\\Corvane\\Share"), ERROR_SUCCESS);
        // Written before the manager loads its settings, which tell the sheet where to look for
        // grid files.
        ASSERT_EQ(share.writeString("CurrentGeoDataDirectory", data.file("geodata")), ERROR_SUCCESS);
        CVornaAppManager::Get().Load();
        CVornaAppManager::Get().SetDistanceUnits(0, false);
        doc = new CVornaDoc();
        doc->AddRef();
        ASSERT_EQ(doc->LoadFile(&path), S_OK);
    }
    void TearDown() override
    {
        // The automation objects go first, while the document and the manager still exist.
        objects.clear();
        // Null if SetUp failed before the document was made. TearDown runs in that case too.
        if (doc)
            doc->Release();
        CVornaAppManager::Get().Reset();
    }
    // Wraps a record in an automation object that owns it. The caller may go on using its own
    // record pointer to check stored values, but must not delete it.
    CVornaGeoidRecord* adopt(tGeoidConversionRecord* record)
    {
        auto object = std::make_unique<CVornaGeoidRecord>(record);
        object->m_bOwnsRecord = 1;
        objects.push_back(std::move(object));
        return objects.back().get();
    }
    // Writes a small valid grid. One degree in steps of 0.5 gives 1 / 0.5 + 1 = 3 rows and as many
    // columns, hence nine values. The description is what the sheet later takes as the export
    // name.
    void writeGrid(const std::string& name, const std::string& description)
    {
        gridfile::GridFileHeader h;
        h.description = description;
        h.minLat = 10;
        h.maxLat = 11;
        h.minLon = 20;
        h.maxLon = 21;
        h.latInterval = h.lonInterval = 0.5;
        h.rowCount = h.columnCount = 3;
        ASSERT_EQ(gridfile::writeGridFile(data.file("geodata/" + name), h, std::vector<double>(9, 12.5)), "");
    }
    int run(CVornaGeoidRecord* object, BOOL readOnly, const std::function<void(CEditGeoidSheet&)>& act)
    {
        return sheet_test_support::RunSheet<CEditGeoidSheet>(frontEnd, object, readOnly != FALSE, doc, stayedOpen, act);
    }
    static std::string text(CWnd* page, int id) { return sheet_test_support::Text(page, id); }
    static void type(CWnd* page, int id, const char* value) { static_cast<CEdit*>(page->GetDlgItem(id))->UserType(value); }
    static void choose(CWnd* page, const char* name)
    {
        auto* list = static_cast<CComboBox*>(page->GetDlgItem(1023));
        // Searching from -1 covers the whole list. The selection is made as a user's, so that the
        // sheet reacts to it and reads the chosen grid.
        list->UserSelect(list->FindStringExact(-1, name));
    }
    std::string lastPrompt() const { return prompter.LastText(); }

    suite_testing::TempDir data;
    std::string path;
    CVornaDoc* doc = nullptr;
    std::vector<std::unique_ptr<CVornaGeoidRecord>> objects;
    CScriptedPrompter prompter;
    CPrompterScope prompterScope{prompter};
    CScriptedFrontEnd frontEnd;
    CFrontEndScope frontEndScope{frontEnd};
    bool stayedOpen = false;
};

TEST_F(GeoidSheet, GeoidGridTakesItsExportNameFromTheGrid)
{
    // A new record, with neither name nor file.
    auto* record = new tGeoidGridRecord(tRecordCreationBlock{}, u"");
    CVornaGeoidRecord* object = adopt(record);
    // No grid file in the folder: the sheet cancels itself.
    frontEnd.Add([](CWnd&) {});
    EXPECT_EQ(object->Edit(false, doc), IDCANCEL);
    EXPECT_EQ(lastPrompt(), "Directory " + data.file("geodata") + " does not contain any Geoid Grid files");

    writeGrid("mygeoid.ggf", "My Geoid 2024");
    writeGrid("longgeoidname.ggf", "Long");
    // The extension puts this file in the list, but its content is no grid, so the failure appears
    // only when it is chosen.
    std::ofstream(data.file("geodata/broken.ggf")) << "not a grid";
    const std::size_t prompts = prompter.Prompts().size();
    ASSERT_EQ(run(object, FALSE, [&](CEditGeoidSheet& sheet) {
                  CWnd* page = sheet.Page();
                  // The export name cannot be typed: it comes from the description in the chosen
                  // grid.
                  EXPECT_FALSE(page->GetDlgItem(1059)->IsWindowEnabled());
                  type(page, 1058, "Local geoid");
                  // A new record: an empty export name is refused whatever the list shows.
                  sheet.PressButton(PSBTN_OK);
                  EXPECT_EQ(lastPrompt(), "Export Name is Invalid, Enter at least 1 character.");
                  choose(page, "broken.ggf");
                  EXPECT_EQ(lastPrompt(), "The file could not be accessed.");
                  choose(page, "longgeoidname.ggf");
                  // Choosing the file succeeds and fills in the export name. Its length is checked
                  // only on OK.
                  EXPECT_EQ(text(page, 1059), "Long");
                  sheet.PressButton(PSBTN_OK);
                  // The limit leaves out the extension: "longgeoidname" has 13 characters and is
                  // refused, while "mygeoid" has 7 and passes although "mygeoid.ggf" has 11.
                  EXPECT_EQ(lastPrompt(), "File name must not exceed 8 characters.");
                  choose(page, "mygeoid.ggf");
                  EXPECT_EQ(text(page, 1059), "My Geoid 2024");
                  sheet.PressButton(PSBTN_OK);
              }),
              IDOK);
    // The three are the empty export name, the unreadable file and the long file name. The last OK
    // adds none.
    EXPECT_EQ(prompter.Prompts().size(), prompts + 3);
    EXPECT_EQ(record->GridFileName(), u"mygeoid.ggf");
    EXPECT_EQ(record->ExportName(), "My Geoid 2024");
    EXPECT_EQ(record->Name(), u"Local geoid");
}

// A read-only sheet shows the record's file even when it is missing, without a message.
TEST_F(GeoidSheet, ReadOnlyGeoidGridShowsAMissingFileQuietly)
{
    tRecordCreationBlock block;
    block.Name = u"Gone";
    block.ExportName = "GONE";
    // The folder holds no grid at all, which would make an editable sheet cancel itself with a
    // message. Read-only, it must open and show the stored name.
    CVornaGeoidRecord* object = adopt(new tGeoidGridRecord(block, u"gone.ggf"));
    EXPECT_EQ(run(object, TRUE, [&](CEditGeoidSheet& sheet) {
                  EXPECT_EQ(text(sheet.Page(), 1023), "gone.ggf");
                  sheet.PressButton(PSBTN_OK);
              }),
              IDOK);
    EXPECT_TRUE(prompter.Prompts().empty()) << lastPrompt();
}

TEST_F(GeoidSheet, SiteCalibratedGeoidValuesAndRanges)
{
    tRecordCreationBlock block;
    block.Name = u"Site geoid";
    block.ExportName = "SITEGEOID";
    auto* record = new tSiteCalibrationGeoidRecord(block, tVector3(1000, 2000, 30), 0.5, 1e-6, -1e-6, 1.00001);
    CVornaGeoidRecord* object = adopt(record);
    // Another geoid model of the document, of the other kind, holds the name wanted.
    tRecordCreationBlock otherBlock;
    otherBlock.Name = u"Taken";
    otherBlock.ExportName = "TAKEN";
    CVornaGeoidRecord* other = adopt(new tGeoidGridRecord(otherBlock, u"taken.ggf"));
    // The document's list is where the sheet looks for names in use. The object still belongs to
    // the fixture.
    doc->m_geoids.push_back(other);
    // Takes the entry out again however the test ends, also when a fatal check returns early.
    // TearDown destroys the objects before it releases the document, so an entry left behind would
    // point to a destroyed object.
    struct Unlist {
        CVornaDoc* doc;
        ~Unlist() { doc->m_geoids.pop_back(); }
    } unlist{doc};
    const std::u16string taken = other->GetNameW();
    ASSERT_EQ(run(object, FALSE, [&](CEditGeoidSheet& sheet) {
                  CWnd* page = sheet.Page();
                  EXPECT_EQ(std::stod(text(page, 1094)), 1000.0);
                  // The limit for this translation is 1000 and belongs to the range: 1000.5 is
                  // refused, and 1000 is accepted further down.
                  type(page, 1048, "1000.5");
                  sheet.PressButton(PSBTN_OK);
                  EXPECT_NE(lastPrompt().find("Value entered is too high"), std::string::npos) << lastPrompt();
                  type(page, 1048, "1000");
                  type(page, 1058, Utf16ToUtf8(taken).c_str());
                  sheet.PressButton(PSBTN_OK);
                  // The name is held by a geoid grid while a site calibrated geoid is edited, so
                  // names must differ across both kinds.
                  EXPECT_EQ(lastPrompt(), "A Record with this name already exists.");
                  type(page, 1058, "Site geoid 2");
                  // A scale factor has to stay close to 1: 1.5 is refused as too high, while
                  // 1.0002 passes.
                  type(page, 1012, "1.5");
                  sheet.PressButton(PSBTN_OK);
                  EXPECT_NE(lastPrompt().find("Value entered is too high"), std::string::npos) << lastPrompt();
                  type(page, 1012, "1.0002");
                  sheet.PressButton(PSBTN_OK);
              }),
              IDOK);
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(record->TranslationZ(), 1000.0);
    EXPECT_EQ(record->ScaleFactor(), 1.0002);
    // The origin was shown but not edited, so it must survive the trip through the text of the
    // controls unchanged.
    EXPECT_EQ(record->Origin(), tVector3(1000, 2000, 30));
    EXPECT_EQ(record->Name(), u"Site geoid 2");
}

}  // namespace geoid_sheet_test
