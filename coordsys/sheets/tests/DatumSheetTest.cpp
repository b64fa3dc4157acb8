// The datum transformation sheet over the seed database: the page of each method, the direction
// switch of Molodensky and seven parameters (exact values back when nothing was edited, the warning
// and unchanged direction without the reverse conversion), the checks and what OK stores.
#include "coordsys/automation/CVornaAppManager.h"
#include "coordsys/automation/CVornaDoc.h"
#include "coordsys/records/tDatumConversionRecord.h"
#include "coordsys/records/tEllipsoidRecord.h"
#include "coordsys/sheets/CEditDatumSheet.h"
#include "coordsys/sheets/CLoadGeodeticSystemSheet.h"
#include "platform/com/ClassFactory.h"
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

namespace datum_sheet_test {

// Runs the datum sheet over a temporary copy of the seed database and checks both what its page
// shows and what OK leaves in the record. A test creates a record, wraps it with adopt and gives
// the object to run together with a lambda of user actions; the lambda works on the open sheet,
// and the record is compared once run has returned. The document, its first ellipsoid, the
// scripted prompter and the front end are shared through the fixture. The temporary folder also
// serves as the geodata folder, so a test offers grid or parameter files by writing them there.
constexpr double kNull = 1e308;
// The class that one test makes unavailable to see the direction switch fail.
constexpr const char* kSevenClass = "Corvane.CoordinateSystemDatabase.SevenParameterDatumRecord";

class DatumSheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(CLoadGeodeticSystemSheet::LoadPageResources(&error)) << error;
        // Working on a copy keeps the seed file the same for the next test, whatever happens to
        // the document.
        std::filesystem::copy_file(CSSHEETS_SEED_FILE, data.file("current.csd"));
        path = data.file("current.csd");
        win::RegKey share;
        ASSERT_EQ(share.create(HKEY_CURRENT_USER, "Software\\Corvane\\Share"), ERROR_SUCCESS);
        // The folder is registered before the application manager loads and before a sheet looks
        // for files in it.
        ASSERT_EQ(share.writeString("CurrentGeoDataDirectory", data.path()), ERROR_SUCCESS);
        CVornaAppManager::Get().Load();
        doc = new CVornaDoc();
        // The reference taken here is the one TearDown releases.
        doc->AddRef();
        ASSERT_EQ(doc->LoadFile(&path), S_OK);
        ASSERT_FALSE(doc->m_ellipsoids.empty());
        ASSERT_FALSE(doc->m_datumGroups.empty());
        ellipsoid = dynamic_cast<tEllipsoidRecord*>(doc->m_ellipsoids.front()->m_pRecord);
    }
    void TearDown() override
    {
        // Records built with block() point to an ellipsoid of the document, so the objects go
        // while the document is still there.
        objects.clear();
        // TearDown also runs when an assertion has stopped SetUp early, and doc may then still be
        // null.
        if (doc)
            doc->Release();
        CVornaAppManager::Get().Reset();
    }
    // A transformation object of the test over a record (an empty name: a new record).
    CVornaDatumMethodRecord* adopt(tDatumConversionRecord* record)
    {
        auto object = std::make_unique<CVornaDatumMethodRecord>(record);
        // Marks the record as the object's own; the tests keep their raw pointer to it but never
        // delete it.
        object->m_bOwnsRecord = 1;
        // The vector may move its elements when it grows, but the objects stay where they are on
        // the heap, so the pointers handed out hold until TearDown.
        objects.push_back(std::move(object));
        return objects.back().get();
    }
    // The parts common to the records of these tests. Passing empty names gives a record whose
    // names the test must type before OK accepts it; with a name given, the sheet disables the
    // name, export name and ellipsoid controls.
    tDatumCreationBlock block(const char16_t* name, const char* exportName) const
    {
        tDatumCreationBlock b;
        b.Name = name;
        b.ExportName = exportName;
        b.Ellipsoid = ellipsoid;
        return b;
    }
    // Runs the sheet with the user's actions; `stayedOpen` tells whether they left it open.
    int run(CVornaDatumMethodRecord* object, BOOL readOnly, const std::function<void(CEditDatumSheet&)>& act)
    {
        return sheet_test_support::RunSheet<CEditDatumSheet>(frontEnd, object, readOnly != FALSE, doc, stayedOpen, act);
    }
    static std::string text(CWnd* page, int id) { return sheet_test_support::Text(page, id); }
    static void type(CWnd* page, int id, const char* value) { static_cast<CEdit*>(page->GetDlgItem(id))->UserType(value); }
    static void click(CWnd* page, int id) { static_cast<CButton*>(page->GetDlgItem(id))->Click(); }
    static bool checked(CWnd* page, int id) { return static_cast<CButton*>(page->GetDlgItem(id))->GetCheck() == BST_CHECKED; }
    std::string lastPrompt() const { return prompter.LastText(); }

    suite_testing::TempDir data;
    std::string path;
    CVornaDoc* doc = nullptr;
    tEllipsoidRecord* ellipsoid = nullptr;
    std::vector<std::unique_ptr<CVornaDatumMethodRecord>> objects;
    CScriptedPrompter prompter;
    // Declared after the prompter, and so destroyed before it; the front end and its scope below
    // follow the same order.
    CPrompterScope prompterScope{prompter};
    CScriptedFrontEnd frontEnd;
    CFrontEndScope frontEndScope{frontEnd};
    bool stayedOpen = false;
};

// The number fields of the seven parameter page: 1044, 1046 and 1048 are the X, Y and Z
// translations, and 1012 is the scale.
constexpr int kSeven[7] = {1044, 1046, 1048, 1050, 1052, 1053, 1012};

// Switching there and back without an edit shows exactly the values of before; an edit in between
// becomes the new reference; the scale shows in parts per million.
TEST_F(DatumSheet, SevenParameterDirectionSwitchKeepsItsReference)
{
    auto* record = new tSevenParameterRecord(block(u"", ""), 0, tVector3(100.123456, -50.5, 20.25),
                                             tVector3(1e-6, -2e-6, 3e-6), 1.000002);
    CVornaDatumMethodRecord* object = adopt(record);
    ASSERT_EQ(run(object, FALSE, [&](CEditDatumSheet& sheet) {
                  CWnd* page = sheet.Page();
                  // Button 2230 stands for direction 0 of the record and 2231 for direction 1.
                  EXPECT_TRUE(checked(page, 2230));
                  // The factor 1.000002 shows as (1.000002 - 1) * 1e6 = 2.
                  EXPECT_NEAR(std::stod(text(page, 1012)), 2.0, 1e-6);
                  // The texts are kept rather than numbers, so even a changed last digit after the
                  // two switches would be noticed.
                  std::vector<std::string> before;
                  for (int id : kSeven)
                      before.push_back(text(page, id));
                  click(page, 2231);
                  EXPECT_TRUE(checked(page, 2231));
                  EXPECT_NE(text(page, 1044), before[0]);
                  // The reverse is more than a change of sign: scale and rotations of a few
                  // millionths act on translations of about 100, which moves the result by less
                  // than a thousandth. Hence a tolerance here and no exact compare.
                  EXPECT_NEAR(std::stod(text(page, 1044)), -100.123456, 0.01);
                  click(page, 2230);
                  for (int i = 0; i < 7; ++i)
                      EXPECT_EQ(text(page, kSeven[i]), before[static_cast<std::size_t>(i)]) << kSeven[i];
                  // An edit makes the edited values the reference of the next switch back.
                  type(page, 1044, "200");
                  click(page, 2231);
                  EXPECT_NEAR(std::stod(text(page, 1044)), -200.0, 0.01);
                  click(page, 2230);
                  // Exact again, because the switch back restores the typed 200 instead of
                  // converting -200 a second time.
                  EXPECT_EQ(std::stod(text(page, 1044)), 200.0);
                  // The record started without names, and OK would refuse it without them.
                  type(page, 1039, "Local seven");
                  type(page, 1042, "LOCAL7");
                  // Leaves the sheet in the reverse direction, so OK has to store direction 1
                  // together with the converted values and not the typed ones.
                  click(page, 2231);
                  sheet.PressButton(PSBTN_OK);
              }),
              IDOK);
    EXPECT_FALSE(stayedOpen) << lastPrompt();
    EXPECT_EQ(record->Direction(), 1);
    EXPECT_NEAR(record->Translation().X(), -200.0, 0.01);
    // The reverse factor is about 1 / 1.000002, which differs from 1 - 2e-6 by only some 4e-12.
    EXPECT_NEAR(record->ScaleFactor(), 1.0 - 2e-6, 1e-9);
    EXPECT_EQ(record->Name(), u"Local seven");
    EXPECT_EQ(record->ExportName(), "LOCAL7");
    EXPECT_EQ(record->Ellipsoid(), ellipsoid);
}

// Without the reverse conversion the direction stays and the user is told; nothing flips over the
// old values.
TEST_F(DatumSheet, SevenParameterSwitchWithoutTheConversionKeepsTheDirection)
{
    auto* record = new tSevenParameterRecord(block(u"Local seven", "LOCAL7"), 0, tVector3(100, -50, 20),
                                             tVector3(1e-6, -2e-6, 3e-6), 1.000002);
    CVornaDatumMethodRecord* object = adopt(record);
    // Must exist before the sheet runs and last until it has closed; while it does, the reverse
    // conversion cannot be had.
    ScopedMissingClass missing(kSevenClass);
    ASSERT_EQ(run(object, FALSE, [&](CEditDatumSheet& sheet) {
                  CWnd* page = sheet.Page();
                  // The edit comes before the failing switch, to show that the switch loses
                  // neither the typed 150 nor the direction.
                  type(page, 1044, "150");
                  click(page, 2231);
                  EXPECT_TRUE(checked(page, 2230));
                  EXPECT_FALSE(checked(page, 2231));
                  EXPECT_EQ(std::stod(text(page, 1044)), 150.0);
                  sheet.PressButton(PSBTN_OK);
              }),
              IDOK);
    // Read after the sheet has closed, so the warning was still the last prompt: OK added no other
    // message.
    EXPECT_NE(lastPrompt().find("cannot be computed"), std::string::npos) << lastPrompt();
    EXPECT_EQ(record->Direction(), 0);
    EXPECT_EQ(record->Translation().X(), 150.0);
}

// Three translations reverse by sign alone, so the values are compared exactly: (-87, -98, -121)
// with direction 0 becomes (87, 98, 121) with direction 1. The refusals in between happen in one
// run, as a refused OK keeps the sheet open for the next try.
TEST_F(DatumSheet, MolodenskySwitchNegatesAndOkStoresTheDirection)
{
    auto* record = new tMolodenskyRecord(block(u"Local shift", "LOCALM"), 0, tVector3(-87, -98, -121));
    CVornaDatumMethodRecord* object = adopt(record);
    ASSERT_EQ(run(object, FALSE, [&](CEditDatumSheet& sheet) {
                  CWnd* page = sheet.Page();
                  // A named transformation keeps its names and ellipsoid.
                  for (int id : {1039, 1042, 1041})
                      EXPECT_FALSE(page->GetDlgItem(id)->IsWindowEnabled()) << id;
                  click(page, 2231);
                  EXPECT_EQ(std::stod(text(page, 1044)), 87.0);
                  EXPECT_EQ(std::stod(text(page, 1048)), 121.0);
                  // An empty translation is refused on OK.
                  type(page, 1046, "");
                  sheet.PressButton(PSBTN_OK);
                  EXPECT_FALSE(sheet.IsEnded());
                  EXPECT_EQ(lastPrompt(), "Please enter a number");
                  // A number this time, but above the upper limit of the field, which gives a
                  // different message from the empty text.
                  type(page, 1046, "6000");
                  sheet.PressButton(PSBTN_OK);
                  EXPECT_FALSE(sheet.IsEnded());
                  EXPECT_NE(lastPrompt().find("Value entered is too high"), std::string::npos) << lastPrompt();
                  // Types back the value the switch had produced, so the stored vector is the full
                  // negation of the original.
                  type(page, 1046, "98");
                  sheet.PressButton(PSBTN_OK);
              }),
              IDOK);
    EXPECT_EQ(record->Direction(), 1);
    EXPECT_EQ(record->Translation(), tVector3(87, 98, 121));
}

// A new transformation named exactly like a group is refused; another letter case is not.
TEST_F(DatumSheet, NewTransformationNamesAreCheckedAgainstTheGroups)
{
    const std::u16string group = doc->m_datumGroups.front()->GetNameW();
    std::u16string otherCase = group;
    // Swaps the case of ASCII letters by their distance of 32, such as "a" (97) to "A" (65), and
    // leaves other characters alone. A group name without such letters would come out unchanged,
    // and the assertion below would then stop the test, as it would have nothing to tell apart.
    for (char16_t& c : otherCase)
        c = (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
    ASSERT_NE(otherCase, group);
    auto* record = new tMolodenskyRecord(block(u"", ""), 0, tVector3(1, 2, 3));
    CVornaDatumMethodRecord* object = adopt(record);
    ASSERT_EQ(run(object, FALSE, [&](CEditDatumSheet& sheet) {
                  CWnd* page = sheet.Page();
                  type(page, 1039, Utf16ToUtf8(group).c_str());
                  // An export name not in use, so that a refusal can only concern the name.
                  type(page, 1042, "UNUSED1");
                  sheet.PressButton(PSBTN_OK);
                  EXPECT_FALSE(sheet.IsEnded());
                  EXPECT_EQ(lastPrompt(), "A Datum Transformation with this name already exists");
                  type(page, 1039, "");
                  sheet.PressButton(PSBTN_OK);
                  EXPECT_EQ(lastPrompt(), "Item Name is Invalid, Enter at least 1 character.");
                  // The export name typed earlier is still in its field, so changing the name is
                  // enough for OK to succeed.
                  type(page, 1039, Utf16ToUtf8(otherCase).c_str());
                  sheet.PressButton(PSBTN_OK);
              }),
              IDOK);
    EXPECT_EQ(record->Name(), otherCase);
}

// A hidden ellipsoid is offered to a hidden transformation only while the document shows hidden
// records, and never to a visible one.
TEST_F(DatumSheet, HiddenEllipsoidsAreOfferedToHiddenTransformationsWhileShown)
{
    // The first ellipsoid is the one block() puts into the records, so the last one is hidden.
    CVornaEllipsoidRecord* hiddenEllipsoid = doc->m_ellipsoids.back();
    hiddenEllipsoid->SetHidden(true);
    const std::string hiddenName = Utf16ToUtf8(hiddenEllipsoid->GetNameW());
    const struct {
        // All four combinations of the two flags; only a hidden transformation in a document that
        // shows hidden records gets the ellipsoid.
        bool datumHidden, shown, offered;
    } cases[] = {{false, false, false}, {false, true, false}, {true, false, false}, {true, true, true}};
    for (const auto& c : cases) {
        // Both flags are set before the sheet opens, as the actions only read the list they find.
        doc->SetShowHidden(c.shown);
        CVornaDatumMethodRecord* object = adopt(new tMolodenskyRecord(block(u"", ""), 0, tVector3(1, 2, 3)));
        object->SetHidden(c.datumHidden);
        bool offered = false;
        run(object, FALSE, [&](CEditDatumSheet& sheet) {
            auto* list = static_cast<CComboBox*>(sheet.Page()->GetDlgItem(1041));
            // FindStringExact gives a negative index when no entry has the name.
            offered = list->FindStringExact(-1, hiddenName.c_str()) >= 0;
            // Cancel avoids the checks of OK, which this unnamed record would not pass.
            sheet.PressButton(PSBTN_CANCEL);
        });
        EXPECT_EQ(offered, c.offered) << c.datumHidden << c.shown;
    }
}

// Datum grid files come from the geodata folder; the empty height entry is a valid choice; a
// folder without grid files cancels the sheet.
TEST_F(DatumSheet, DatumGridPageListsTheGeodataFolder)
{
    auto* record = new tDatumGridRecord(block(u"", ""), u"", u"");
    CVornaDatumMethodRecord* object = adopt(record);
    // The sheet presses its own Cancel from its loop.
    stayedOpen = false;
    // The front end gets an action that does nothing, since the sheet ends without the user.
    frontEnd.Add([](CWnd&) {});
    EXPECT_EQ(object->Edit(false, doc), IDCANCEL);
    EXPECT_EQ(lastPrompt(), "Directory " + data.path() + " does not contain any Datum Grid files");
    // The same object is opened again once the folder has files. The base name "toolongname" has
    // 11 characters: the file is listed all the same and refused only on OK.
    for (const char* name : {"lat.dgf", "lon.dgf", "toolongname.dgf"})
        std::ofstream(data.file(name)) << "x";
    ASSERT_EQ(run(object, FALSE, [&](CEditDatumSheet& sheet) {
                  CWnd* page = sheet.Page();
                  type(page, 1039, "Grid shift");
                  type(page, 1042, "GRIDSHIFT");
                  auto* lat = static_cast<CComboBox*>(page->GetDlgItem(1054));
                  auto* lon = static_cast<CComboBox*>(page->GetDlgItem(1055));
                  auto* height = static_cast<CComboBox*>(page->GetDlgItem(1056));
                  ASSERT_EQ(lat->GetCount(), 3);
                  // One more than the three files: the height list also has the empty entry, at
                  // index 0.
                  ASSERT_EQ(height->GetCount(), 4);
                  lat->UserSelect(lat->FindStringExact(-1, "lat.dgf"));
                  lon->UserSelect(lon->FindStringExact(-1, "toolongname.dgf"));
                  height->UserSelect(0);
                  // Latitude and height are valid here, so the message can only come from the
                  // longitude file.
                  sheet.PressButton(PSBTN_OK);
                  EXPECT_EQ(lastPrompt(), "File name must not exceed 8 characters.");
                  lon->UserSelect(lon->FindStringExact(-1, "lon.dgf"));
                  sheet.PressButton(PSBTN_OK);
              }),
              IDOK);
    EXPECT_EQ(record->LatitudeGridFileName(), u"lat.dgf");
    EXPECT_EQ(record->LongitudeGridFileName(), u"lon.dgf");
    // The empty entry is stored as an empty file name.
    EXPECT_EQ(record->HeightGridFileName(), u"");
}

// Parameter files come from the geodata folder; a record's file that is not there is reported when
// the sheet opens and must be replaced by one with an 8.3 name.
TEST_F(DatumSheet, MultipleRegressionPageListsParameterFiles)
{
    tDatumCreationBlock b = block(u"Regression", "REGRESS");
    // The record has its names already, so the file is the only thing OK can object to.
    auto* record = new tMultipleRegressionRecord(b, u"gone.mrp");
    CVornaDatumMethodRecord* object = adopt(record);
    // Nothing to do for the user here either: without a parameter file the sheet cancels itself.
    frontEnd.Add([](CWnd&) {});
    EXPECT_EQ(object->Edit(false, doc), IDCANCEL);
    EXPECT_EQ(lastPrompt(), "Directory " + data.path() + " does not contain any Multiple Regression files");
    for (const char* name : {"local.mrp", "regression.mrp"})
        std::ofstream(data.file(name)) << "x";
    ASSERT_EQ(run(object, FALSE, [&](CEditDatumSheet& sheet) {
                  EXPECT_EQ(lastPrompt(), "Cannot find Multiple Regression file " + data.file("gone.mrp"));
                  auto* list = static_cast<CComboBox*>(sheet.Page()->GetDlgItem(1023));
                  // OK without a new choice still meets the missing file, now with the message of
                  // the check on OK rather than the one shown on opening.
                  sheet.PressButton(PSBTN_OK);
                  EXPECT_EQ(lastPrompt(), "File does not exist or is not accessible.");
                  list->UserSelect(list->FindStringExact(-1, "regression.mrp"));
                  sheet.PressButton(PSBTN_OK);
                  // "regression" has 10 characters before the extension, two more than allowed;
                  // "local" has 5 and passes.
                  EXPECT_EQ(lastPrompt(), "File name must not exceed 8 characters.");
                  list->UserSelect(list->FindStringExact(-1, "local.mrp"));
                  sheet.PressButton(PSBTN_OK);
              }),
              IDOK);
    EXPECT_EQ(record->ParameterFileName(), u"local.mrp");
}

// OK closes a read-only sheet with IDOK too, so the result does not tell whether something was
// stored. The test therefore looks at the disabled fields, the number of prompts and the record
// itself.
TEST_F(DatumSheet, ReadOnlySheetChangesNothing)
{
    auto* record = new tSevenParameterRecord(block(u"Local seven", "LOCAL7"), 0, tVector3(100, -50, 20),
                                             tVector3(1e-6, -2e-6, 3e-6), 1.000002);
    CVornaDatumMethodRecord* object = adopt(record);
    const std::size_t prompts = prompter.Prompts().size();
    EXPECT_EQ(run(object, TRUE, [&](CEditDatumSheet& sheet) {
                  CWnd* page = sheet.Page();
                  for (int id : kSeven)
                      EXPECT_FALSE(page->GetDlgItem(id)->IsWindowEnabled()) << id;
                  sheet.PressButton(PSBTN_OK);
              }),
              IDOK);
    EXPECT_EQ(prompter.Prompts().size(), prompts);
    // Compared exactly: a value that had gone through the page and back could differ slightly.
    EXPECT_EQ(record->Translation(), tVector3(100, -50, 20));
}

}  // namespace datum_sheet_test
