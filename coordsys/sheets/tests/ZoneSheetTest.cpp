// The coordinate system sheet over the seed database: a new system walked as a wizard, existing
// systems of the common projection kinds edited, saved and read back, the geoid model choices and
// the projection pages' range reports.
#include "coordsys/automation/CVornaAppManager.h"
#include "coordsys/automation/CVornaDoc.h"
#include "coordsys/records/tDatumConversionRecord.h"
#include "coordsys/records/tEllipsoidRecord.h"
#include "coordsys/records/tGeoidConversionRecord.h"
#include "coordsys/records/tMiroskDatabase.h"
#include "coordsys/records/tObliqueMercatorZoneRecord.h"
#include "coordsys/records/tProjectionZoneRecords.h"
#include "coordsys/records/tSiteRecord.h"
#include "coordsys/sheets/CEditZoneSheet.h"
#include "coordsys/sheets/CLoadGeodeticSystemSheet.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "coordsys/sheets/tests/SheetTestSupport.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace zone_sheet_test {

// Angles are typed in degrees or arc seconds but stored in radians: 27 degrees is about 0.4712.
constexpr double kPi = 3.14159265358979323846;

// Holds the document under edit and any others a test opens to read a saved file back. run() shows
// the sheet for one system of doc and passes it to the test's lambda, which acts as the user.
class ZoneSheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(CLoadGeodeticSystemSheet::LoadPageResources(&error)) << error;
        std::filesystem::copy_file(CSSHEETS_SEED_FILE, data.file("current.csd"));
        path = data.file("current.csd");
        CVornaAppManager::Get().Reset();
        doc = open(path);
    }
    void TearDown() override
    {
        // Releases every document that open() created, including those read back from a saved
        // file.
        for (CVornaDoc* d : docs)
            d->Release();
        CVornaAppManager::Get().Reset();
    }
    // Loads a file into a new document that the fixture keeps until TearDown, so records found in
    // it stay valid for the whole test.
    CVornaDoc* open(const std::string& file)
    {
        auto* d = new CVornaDoc();
        d->AddRef();
        // Listed before the load is tried, so a document that fails to load is still released.
        docs.push_back(d);
        std::string name = file;
        // An ASSERT would not compile here, since it returns without a value; after a failed load
        // the caller still gets the document.
        EXPECT_EQ(d->LoadFile(&name), S_OK);
        return d;
    }
    // Returns the first system whose record is of class Kind or derived from it, in group order.
    // An empty name matches any system, and null means none was found.
    template <class Kind>
    static CVornaZoneRecord* findZone(CVornaDoc* d, const std::u16string& name = u"")
    {
        for (CVornaZoneGroupRecord* g : d->m_zoneGroups)
            for (CVornaZoneRecord* z : g->m_members)
                if (dynamic_cast<Kind*>(z->m_pRecord) && (name.empty() || z->GetNameW() == name))
                    return z;
        return nullptr;
    }
    // The sheet always belongs to doc, so systems of a document opened later for reading back
    // should not be passed here.
    int run(CVornaZoneRecord* zone, BOOL readOnly, const std::function<void(CEditZoneSheet&)>& act)
    {
        return sheet_test_support::RunSheet<CEditZoneSheet>(frontEnd, zone, readOnly != FALSE, doc, stayedOpen, act);
    }
    static std::string text(CWnd* page, int id) { return sheet_test_support::Text(page, id); }
    static void type(CWnd* page, int id, const char* value) { static_cast<CEdit*>(page->GetDlgItem(id))->UserType(value); }
    // Picks a list entry as the user would. A missing entry fails the test, but the assertion
    // leaves only this helper, so the calling lambda goes on.
    static void choose(CWnd* page, int id, const char* item)
    {
        auto* list = static_cast<CComboBox*>(page->GetDlgItem(id));
        // Starting from -1 searches the list from its first entry; a miss gives a negative index.
        const int at = list->FindStringExact(-1, item);
        ASSERT_GE(at, 0) << item;
        list->UserSelect(at);
    }
    std::string lastPrompt() const { return prompter.LastText(); }

    suite_testing::TempDir data;
    std::string path;
    CVornaDoc* doc = nullptr;
    std::vector<CVornaDoc*> docs;
    // Must stand before its scope object, which is initialised with it; the same holds for the
    // front end and its scope.
    CScriptedPrompter prompter;
    CPrompterScope prompterScope{prompter};
    CScriptedFrontEnd frontEnd;
    CFrontEndScope frontEndScope{frontEnd};
    bool stayedOpen = false;
};

// A new transverse Mercator system: the wizard starts on the editor's units, the system record of no
// datum transformation and EGM96; the projection page refuses null and out-of-range values; Finish
// writes everything, and the saved file reads back the same system.
TEST_F(ZoneSheet, NewTransverseMercatorSystemWalkedAsAWizardAndSavedReadsBackEqual)
{
    CVornaZoneGroupRecord* group = doc->m_zoneGroups.front();
    // The record gets no name or export name, so the first page has to ask for both.
    auto* record = new tTransverseMercatorZoneRecord();
    // The record goes into the database and its wrapper into the group, so the later save has the
    // system in both places.
    doc->Database()->Add(record);
    auto* object = new CVornaZoneRecord(record, group);
    group->AddChild(object);
    // Set before the sheet opens, because the new record is expected to carry the unit as soon as
    // the first page shows.
    CVornaAppManager::Get().SetDistanceUnits(1, false);
    // Baseline for the count of messages after the run.
    const std::size_t before = prompter.Prompts().size();
    ASSERT_EQ(run(object, FALSE, [&](CEditZoneSheet& sheet) {
                  ASSERT_TRUE(sheet.IsWizard());
                  CWnd* zone = sheet.GetActivePage();
                  EXPECT_EQ(record->AziParameters().HorizontalUnit(), 1);  // taken at once
                  EXPECT_NE(text(zone, 1002), "None");
                  // A combo box with no selection reports -1, so this asks for some ellipsoid or
                  // other entry to be selected without fixing which.
                  EXPECT_GE(static_cast<CComboBox*>(zone->GetDlgItem(1005))->GetCurSel(), 0);
                  sheet.PressButton(PSBTN_NEXT);
                  EXPECT_EQ(lastPrompt(), "Item Name is Invalid, Enter at least 1 character.");
                  // Typed into the empty name, the export name follows.
                  zone->GetDlgItem(1001)->SetFocus();
                  // Sends one character message per letter, as a keyboard would, so the export
                  // name is tested following real typing.
                  for (char c : std::string("Test TM"))
                      zone->GetDlgItem(1001)->SendMessage(WM_CHAR, static_cast<WPARAM>(c), 0);
                  EXPECT_EQ(text(zone, 1006), "Test TM");
                  // An empty export name is named as such.
                  zone->SetDlgItemText(1006, "");
                  sheet.PressButton(PSBTN_NEXT);
                  EXPECT_EQ(lastPrompt(), "Export Name is Invalid, Enter at least 1 character.");
                  EXPECT_EQ(sheet.GetActivePage(), zone);
                  // A name too long beside a reserved export name: the name is reported first.
                  zone->SetDlgItemText(1001, std::string(33, 'n').c_str());
                  zone->SetDlgItemText(1006, "LATITUDE/longitude");
                  sheet.PressButton(PSBTN_NEXT);
                  EXPECT_EQ(lastPrompt(), "Please enter no more than 32 characters.");
                  // With the name mended, the reserved export name left in its control is the next
                  // thing reported.
                  zone->SetDlgItemText(1001, "Test TM");
                  sheet.PressButton(PSBTN_NEXT);
                  EXPECT_EQ(lastPrompt(), "\"LATITUDE/longitude\" is a reserved name\nPlease enter a different name.");
                  EXPECT_EQ(sheet.GetActivePage(), zone);
                  zone->SetDlgItemText(1006, "Test TM");
                  sheet.PressButton(PSBTN_NEXT);
                  CWnd* geoid = sheet.GetActivePage();
                  ASSERT_EQ(geoid, sheet.m_pGeoidPage.get());
                  // Chosen without a value, so the empty separation must stop the wizard.
                  choose(geoid, 1021, "Constant Separation");
                  sheet.PressButton(PSBTN_NEXT);
                  EXPECT_EQ(lastPrompt(), "Null Entries are not permitted");
                  // Zero counts as a value, unlike an empty box; it ends up as separation 0 with
                  // no geoid model.
                  type(geoid, 1024, "0");
                  sheet.PressButton(PSBTN_NEXT);
                  CWnd* projection = sheet.GetActivePage();
                  ASSERT_EQ(projection, sheet.ProjectionPage());
                  EXPECT_EQ(text(projection, 1005), "Transverse Mercator");
                  EXPECT_EQ(text(projection, 1012), "1");
                  // The null latitude shows empty, which the exchange refuses first.
                  sheet.PressButton(PSBTN_NEXT);
                  EXPECT_EQ(lastPrompt(), "Please enter a latitude value");
                  // The other boxes are filled before the scale factor is tried, so that an empty
                  // one is not reported in its place.
                  type(projection, 1070, "0");
                  type(projection, 1072, "27");
                  type(projection, 1009, "0");
                  type(projection, 1010, "500000");
                  // Just 0.0000001 above the upper limit of 1.95, which shows that the limit is
                  // compared without rounding to the six decimals of the message.
                  type(projection, 1012, "1.9500001");
                  sheet.PressButton(PSBTN_NEXT);
                  EXPECT_EQ(lastPrompt(), "Value entered is too high\nEnter a value between\n0.050000 and 1.950000.");
                  type(projection, 1012, "0.9996");
                  // This click is what sets the west direction checked after the run.
                  static_cast<CButton*>(projection->GetDlgItem(1108))->Click();
                  sheet.PressButton(PSBTN_NEXT);
                  // The shift grid page: "None" in an empty geodata folder.
                  ASSERT_EQ(sheet.GetActivePage(), sheet.m_pShiftGridPage.get());
                  EXPECT_EQ(text(sheet.GetActivePage(), 1048), "None");
                  sheet.PressButton(PSBTN_FINISH);
              }),
              IDOK);
    // The sheet was ended by Finish itself, not left open when the lambda returned.
    EXPECT_FALSE(stayedOpen);
    // Seven refusals: empty name, empty export name, name too long, reserved name, null
    // separation, empty latitude and scale factor too high. Finish adds none.
    EXPECT_EQ(prompter.Prompts().size(), before + 7);
    EXPECT_EQ(record->Name(), u"Test TM");
    EXPECT_EQ(record->ZoneGroup(), group->m_pRecord);
    EXPECT_NEAR(record->CentralLongitude(), 27 * kPi / 180, 1e-12);
    // 500000 feet are 152400 metres, so the stored value is in metres whatever unit was typed.
    EXPECT_NEAR(record->FalseEasting(), 500000 * 0.3048, 1e-6);  // typed in feet
    EXPECT_EQ(record->ScaleFactor(), 0.9996);
    EXPECT_EQ(record->GeoidSeparation(), 0.0);
    EXPECT_EQ(record->GeoidModel(), nullptr);
    EXPECT_EQ(record->AziParameters().IncreasesWest(), 1);

    // Saved under a new name and loaded into a second document, so the comparison is with data
    // that went through the file.
    const std::string saved = data.file("saved.csd");
    ASSERT_TRUE(doc->OnSaveDocument(saved));
    CVornaDoc* again = open(saved);
    CVornaZoneRecord* read = findZone<tTransverseMercatorZoneRecord>(again, u"Test TM");
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->m_pRecord->IsSame(*record, 0, 1));
}

// Existing systems of the other common kinds: a value changed on the projection page, the geoid
// model and datum pages walked, then saved and read back equal.
TEST_F(ZoneSheet, ExistingSystemsOfTheCommonKindsEditSaveAndReadBackEqual)
{
    // The finder is a function because each row searches for a different record class, and the
    // control number depends on that kind's projection page.
    struct Case {
        const char* kind;
        std::function<CVornaZoneRecord*(CVornaDoc*)> find;
        int control;
        const char* value;
    };
    const Case cases[] = {
        {"transverse Mercator", [](CVornaDoc* d) { return findZone<tTransverseMercatorZoneRecord>(d); }, 1010, "123456.5"},
        {"Lambert two parallels", [](CVornaDoc* d) { return findZone<tLambertTwoParallelZoneRecord>(d); }, 1009, "250000"},
        {"oblique stereographic", [](CVornaDoc* d) { return findZone<tObliqueStereographicZoneRecord>(d); }, 1010, "155000"},
        {"Cassini", [](CVornaDoc* d) { return findZone<tCassiniZoneRecord>(d); }, 1009, "1000"},
        {"Albers", [](CVornaDoc* d) { return findZone<tAlbersZoneRecord>(d); }, 1009, "2000"},
    };
    // Keeps pointers into doc, which stays alive until TearDown, so they can be compared after the
    // second document is loaded.
    std::vector<std::pair<std::u16string, const tMiroskDatabaseRecord*>> edited;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CVornaZoneRecord* zone = c.find(doc);
        if (!zone)
            continue;  // the seed may hold no system of the kind
        ASSERT_EQ(run(zone, FALSE, [&](CEditZoneSheet& sheet) {
                      // An existing system opens with all pages reachable, so the test can jump
                      // straight to the projection page.
                      ASSERT_FALSE(sheet.IsWizard());
                      ASSERT_NE(sheet.ProjectionPage(), nullptr);
                      sheet.SetActivePage(sheet.ProjectionPage());
                      type(sheet.ProjectionPage(), c.control, c.value);
                      // The click is expected to set the south azimuth flag, checked below, so a
                      // button is tested along with the typed number.
                      static_cast<CButton*>(sheet.ProjectionPage()->GetDlgItem(1015))->Click();
                      // Leaves the projection page before OK, so its changes must reach the record
                      // although another page is on top.
                      sheet.SetActivePage(1);
                      sheet.PressButton(PSBTN_OK);
                  }),
                  IDOK)
            << lastPrompt();
        EXPECT_EQ(zone->Zone()->AziParameters().SouthAzimuth(), 1);
        edited.emplace_back(zone->GetNameW(), zone->m_pRecord);
    }
    // Kinds absent from the seed are skipped above; this keeps the test from passing with next to
    // nothing edited.
    ASSERT_GE(edited.size(), 2u);
    const std::string saved = data.file("saved.csd");
    ASSERT_TRUE(doc->OnSaveDocument(saved));
    CVornaDoc* again = open(saved);
    for (const auto& [name, record] : edited) {
        const tMiroskDatabaseRecord* read = nullptr;
        // Name and exact class must both match, because systems of different kinds could share a
        // name. Comparing typeid leaves out derived classes, which a dynamic_cast would let
        // through.
        for (CVornaZoneGroupRecord* g : again->m_zoneGroups)
            for (CVornaZoneRecord* z : g->m_members)
                if (z->GetNameW() == name && typeid(*z->m_pRecord) == typeid(*record))
                    read = z->m_pRecord;
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(read->IsSame(*record, 0, 1));
    }
}

// The range reports of the conic and Lambert kinds, and Cancel leaving the record as it was.
TEST_F(ZoneSheet, ProjectionChecksReportAndCancelLeavesTheRecord)
{
    CVornaZoneGroupRecord* group = doc->m_zoneGroups.front();
    auto* record = new tLambertTwoParallelZoneRecord();
    // Both names are filled in so that the first page has no reason to refuse before the
    // projection checks are reached.
    record->Name(u"Conic");
    record->ExportName("CONIC");
    doc->Database()->Add(record);
    auto* object = new CVornaZoneRecord(record, group);
    group->AddChild(object);
    // Two standard parallels in degrees and the start of the message they must cause.
    struct Step {
        const char* one;
        const char* two;
        const char* message;
    };
    // 45 lies south of 49 and 30 equals 30, so both break the rule that the first parallel is the
    // northern one. 30 and -30 are in the right order, but parallels equally far on both sides of
    // the equator give a cone constant of zero.
    const Step steps[] = {
        // The first parallel south of the second: the message says which is the northern one.
        {"45", "49", "The first parallel is the northern one: it must lie north of the second parallel.\n"
                     "Value entered is too low\nEnter a value between\n"},
        {"30", "30", "The first parallel is the northern one"},
        {"30", "-30", "Value entered is not valid\nPlease enter a value other than\n"},
    };
    // A copy taken before the sheet opens, to compare with after Cancel.
    const std::unique_ptr<tMiroskDatabaseRecord> before(record->Clone());
    EXPECT_EQ(run(object, FALSE, [&](CEditZoneSheet& sheet) {
                  CPropertyPage* page = sheet.ProjectionPage();
                  sheet.SetActivePage(page);
                  // The remaining boxes are filled so that only the parallels can be refused.
                  type(page, 1070, "0");
                  type(page, 1072, "0");
                  type(page, 1009, "0");
                  type(page, 1010, "0");
                  for (const Step& s : steps) {
                      type(page, 1081, s.one);
                      type(page, 1083, s.two);
                      sheet.PressButton(PSBTN_OK);
                      // Searching backwards from position 0 can match only at the start, so this
                      // tests a prefix; the limits that follow in the message are left open.
                      EXPECT_EQ(lastPrompt().rfind(s.message, 0), 0u) << lastPrompt();
                      EXPECT_EQ(sheet.GetActivePage(), page);
                  }
                  // A pair that breaks neither rule, so Cancel has acceptable values to throw
                  // away.
                  type(page, 1081, "40");
                  type(page, 1083, "-30");
                  sheet.PressButton(PSBTN_CANCEL);
              }),
              IDCANCEL);
    EXPECT_TRUE(record->IsSame(*before, 0, 1));
}

// Krovak: the record's default Ferro constant is shown and kept; one beyond 180 degrees is refused.
TEST_F(ZoneSheet, KrovakFerroConstant)
{
    CVornaZoneGroupRecord* group = doc->m_zoneGroups.front();
    auto* record = new tKrovakZoneRecord();
    record->Name(u"Krovak test");
    record->ExportName("KROVAK");
    doc->Database()->Add(record);
    auto* object = new CVornaZoneRecord(record, group);
    group->AddChild(object);
    EXPECT_EQ(run(object, FALSE, [&](CEditZoneSheet& sheet) {
                  CPropertyPage* page = sheet.ProjectionPage();
                  ASSERT_NE(page, nullptr);
                  sheet.SetActivePage(page);
                  // Nothing has been typed yet, so this text comes from the record's default.
                  EXPECT_FALSE(text(page, 1109).empty());
                  type(page, 1109, "200");
                  sheet.PressButton(PSBTN_OK);
                  EXPECT_EQ(lastPrompt().rfind("Value entered is too high", 0), 0u) << lastPrompt();
                  // 17 degrees is about 0.2967 radians. The other boxes are never touched, so the
                  // record's own defaults must pass the checks.
                  type(page, 1109, "17");
                  sheet.PressButton(PSBTN_OK);
              }),
              IDOK);
    EXPECT_NEAR(record->FerroConstant(), 17 * kPi / 180, 1e-12);
}

// Polar stereographic: a pole latitude of 0 opens on the North pole, South writes -90 degrees; a
// scale factor of 2 is reported at its own control. Denmark: Bornholm stores area code 3.
TEST_F(ZoneSheet, PoleAndAreaChoices)
{
    CVornaZoneGroupRecord* group = doc->m_zoneGroups.front();
    auto* polar = new tPolarStereographicZoneRecord();
    polar->Name(u"Polar test");
    polar->ExportName("POLAR");
    // Set explicitly, since 0 is neither pole and the page has to choose one.
    polar->CentralLatitude(0);
    auto* denmark = new tDenmarkZoneRecord();
    denmark->Name(u"Denmark test");
    denmark->ExportName("DENMARK");
    // The casts give both pointers the common base type, which the braced list needs to have a
    // single element type.
    for (tZoneRecord* r : {static_cast<tZoneRecord*>(polar), static_cast<tZoneRecord*>(denmark)})
        doc->Database()->Add(r);
    auto* polarObject = new CVornaZoneRecord(polar, group);
    auto* denmarkObject = new CVornaZoneRecord(denmark, group);
    group->AddChild(polarObject);
    group->AddChild(denmarkObject);
    EXPECT_EQ(run(polarObject, FALSE, [&](CEditZoneSheet& sheet) {
                  CPropertyPage* page = sheet.ProjectionPage();
                  sheet.SetActivePage(page);
                  // Button 1016 is the North pole choice; 1017 below is South.
                  EXPECT_EQ(static_cast<CButton*>(page->GetDlgItem(1016))->GetCheck(), 1);
                  for (int id : {1072, 1009, 1010})
                      type(page, id, "0");
                  type(page, 1012, "2");
                  sheet.PressButton(PSBTN_OK);
                  EXPECT_EQ(lastPrompt().rfind("Value entered is too high", 0), 0u) << lastPrompt();
                  // The page remembers which control was refused, so the message can be tied to
                  // the scale factor and not to a neighbouring box.
                  EXPECT_EQ(static_cast<CPropertyPageEx2*>(page)->m_pInvalidControl, page->GetDlgItem(1012));
                  type(page, 1012, "0.994");
                  // The pole is chosen by button alone; no latitude is typed, yet -90 degrees,
                  // about -1.5708 radians, must be stored.
                  static_cast<CButton*>(page->GetDlgItem(1017))->Click();
                  sheet.PressButton(PSBTN_OK);
              }),
              IDOK);
    EXPECT_DOUBLE_EQ(polar->CentralLatitude(), -kPi / 2);
    EXPECT_EQ(polar->ScaleFactor(), 0.994);
    EXPECT_EQ(run(denmarkObject, FALSE, [&](CEditZoneSheet& sheet) {
                  sheet.SetActivePage(sheet.ProjectionPage());
                  // Only this button is pressed, so the area code checked below comes from it.
                  static_cast<CButton*>(sheet.ProjectionPage()->GetDlgItem(1004))->Click();
                  sheet.PressButton(PSBTN_OK);
              }),
              IDOK);
    EXPECT_EQ(denmark->SystemType(), 3);
}

// Oblique Mercator (angle): the plain rectify check box inverts on each click; an azimuth of 400
// degrees is refused at its control; the references are stored as the record's flags. The editor's
// default angle format is arc seconds.
TEST_F(ZoneSheet, ObliqueMercatorAngleReferencesAndRectify)
{
    CVornaZoneGroupRecord* group = doc->m_zoneGroups.front();
    auto* record = new tObliqueMercatorAngleZoneRecord();
    record->Name(u"RSO test");
    record->ExportName("RSO");
    doc->Database()->Add(record);
    auto* object = new CVornaZoneRecord(record, group);
    group->AddChild(object);
    EXPECT_EQ(run(object, FALSE, [&](CEditZoneSheet& sheet) {
                  CPropertyPage* page = sheet.ProjectionPage();
                  ASSERT_NE(page, nullptr);
                  sheet.SetActivePage(page);
                  EXPECT_EQ(static_cast<CButton*>(page->GetDlgItem(1019))->GetCheck(), 1);  // origin at the equator
                  auto* rectify = static_cast<CButton*>(page->GetDlgItem(1018));
                  for (int id : {1070, 1072, 1009, 1010})
                      type(page, id, "0");
                  // In arc seconds: 1440000 / 3600 = 400 degrees.
                  type(page, 1013, "1440000");
                  // The box starts cleared, so three clicks take it to 1, 0 and 1 again; it is
                  // left checked for the OK, and the record must then say rectified.
                  rectify->Click();
                  EXPECT_EQ(rectify->GetCheck(), 1);
                  rectify->Click();
                  EXPECT_EQ(rectify->GetCheck(), 0);
                  rectify->Click();
                  sheet.PressButton(PSBTN_OK);
                  EXPECT_EQ(lastPrompt().rfind("Value entered is too high", 0), 0u) << lastPrompt();
                  EXPECT_EQ(static_cast<CPropertyPageEx2*>(page)->m_pInvalidControl, page->GetDlgItem(1013));
                  // 162000 / 3600 = 45 degrees, stored as a quarter of pi.
                  type(page, 1013, "162000");
                  // These two clicks move the references away from their present choices;
                  // afterwards the azimuth at centre and origin at equator flags must both be 0.
                  static_cast<CButton*>(page->GetDlgItem(1077))->Click();
                  static_cast<CButton*>(page->GetDlgItem(1074))->Click();
                  sheet.PressButton(PSBTN_OK);
              }),
              IDOK);
    EXPECT_EQ(record->Rectified(), 1);
    EXPECT_EQ(record->AzimuthAtCentre(), 0);
    EXPECT_EQ(record->OriginAtEquator(), 0);
    EXPECT_NEAR(record->Azimuth(), kPi / 4, 1e-12);
}

// Choosing "None" for a system's datum transformation gives the old one to the sites over the system.
TEST_F(ZoneSheet, NoneDatumHandsTheOldOneToTheSystemsSites)
{
    // Finds the first transverse Mercator system that has a datum transformation; once it is set,
    // the test for null keeps later matches from replacing it.
    CVornaZoneRecord* zone = nullptr;
    for (CVornaZoneGroupRecord* g : doc->m_zoneGroups)
        for (CVornaZoneRecord* z : g->m_members)
            if (!zone && z->Zone()->Datum() && dynamic_cast<tTransverseMercatorZoneRecord*>(z->m_pRecord))
                zone = z;
    ASSERT_NE(zone, nullptr);
    // Kept before the sheet runs, since the system itself no longer refers to it afterwards.
    tDatumConversionRecord* old = zone->Zone()->Datum();
    // The site is tied to the system and given no transformation of its own, so one found on it
    // later must have been handed over.
    auto* site = new tZoneBasedSiteRecord();
    site->Name(u"Over it");
    site->SetZone(zone->Zone());
    doc->Database()->Add(site);
    // The site is entered in the database and also, through a wrapper with its own reference, in
    // the document's list of sites.
    auto* siteObject = new CVornaSiteRecord(site);
    siteObject->AddRef();
    doc->m_sites.push_back(siteObject);
    EXPECT_EQ(run(zone, FALSE, [&](CEditZoneSheet& sheet) {
                  choose(sheet.GetActivePage(), 1002, "None");
                  // Without a transformation the second list has nothing to offer and must be
                  // disabled.
                  EXPECT_FALSE(sheet.GetActivePage()->GetDlgItem(1005)->IsWindowEnabled());
                  sheet.PressButton(PSBTN_OK);
              }),
              IDOK);
    EXPECT_EQ(zone->Zone()->Datum(), nullptr);
    // The same record as before, compared by pointer, not a copy of it.
    EXPECT_EQ(site->OwnDatum(), old);
}

// A read-only sheet shows the values with the controls disabled and never writes.
TEST_F(ZoneSheet, ReadOnlySheetShowsAndNeverWrites)
{
    CVornaZoneRecord* zone = findZone<tTransverseMercatorZoneRecord>(doc);
    ASSERT_NE(zone, nullptr);
    // Compared after OK, because a read-only sheet also ends with IDOK and the end code cannot
    // show whether anything was written.
    const std::unique_ptr<tMiroskDatabaseRecord> before(zone->m_pRecord->Clone());
    EXPECT_EQ(run(zone, TRUE, [&](CEditZoneSheet& sheet) {
                  CWnd* page = sheet.GetActivePage();
                  EXPECT_FALSE(page->GetDlgItem(1001)->IsWindowEnabled());
                  EXPECT_FALSE(page->GetDlgItem(1002)->IsWindowEnabled());
                  sheet.SetActivePage(sheet.ProjectionPage());
                  EXPECT_FALSE(sheet.ProjectionPage()->GetDlgItem(1012)->IsWindowEnabled());
                  // Disabled controls must still be filled from the record.
                  EXPECT_FALSE(text(sheet.ProjectionPage(), 1012).empty());
                  sheet.PressButton(PSBTN_OK);
              }),
              IDOK);
    EXPECT_TRUE(zone->m_pRecord->IsSame(*before, 0, 1));
}

// Hidden datum transformation groups are offered to a hidden system while the document shows hidden
// records, and never to a visible one; with every group hidden a new visible system cannot be made:
// the page says so and the sheet closes without a change.
TEST_F(ZoneSheet, HiddenDatumGroupsAndNoGroupLeft)
{
    constexpr const char* kNoDatum = "Cannot create record\nThere are no valid Datum Transformations defined.";
    CVornaZoneRecord* zone = findZone<tTransverseMercatorZoneRecord>(doc);
    ASSERT_NE(zone, nullptr);
    // Only the last group is hidden at first, so other groups can remain to fill the list.
    CVornaDatumGroupRecord* hiddenGroup = doc->m_datumGroups.back();
    hiddenGroup->SetHidden(true);
    const std::string name = Utf16ToUtf8(hiddenGroup->GetNameW());
    // The group is offered only when the system is hidden and hidden records are shown; either
    // condition alone is not enough.
    const struct {
        bool zoneHidden, shown, offered;
    } cases[] = {{false, true, false}, {true, false, false}, {true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.zoneHidden << c.shown);
        doc->SetShowHidden(c.shown);
        zone->SetHidden(c.zoneHidden);
        bool offered = false;
        // Opened read-only and cancelled, so one case cannot change the system for the next. The
        // end code does not matter here.
        run(zone, TRUE, [&](CEditZoneSheet& sheet) {
            // Requiring an index above 0 rules out a miss, which is negative, and the first entry
            // as well.
            offered = static_cast<CComboBox*>(sheet.GetActivePage()->GetDlgItem(1002))->FindStringExact(0, name.c_str()) > 0;
            sheet.PressButton(PSBTN_CANCEL);
        });
        EXPECT_EQ(offered, c.offered);
    }
    // The last case left the system hidden; this makes it visible again.
    zone->SetHidden(false);

    // The last case also left the document showing hidden records. The new system below is
    // visible, however, so the hidden groups are still not offered to it.
    for (CVornaDatumGroupRecord* g : doc->m_datumGroups)
        g->SetHidden(true);
    CVornaZoneGroupRecord* group = doc->m_zoneGroups.front();
    auto* record = new tTransverseMercatorZoneRecord();
    doc->Database()->Add(record);
    auto* object = new CVornaZoneRecord(record, group);
    group->AddChild(object);
    // The same object is opened twice, so the first run must leave it as new for the second to
    // meet the same state.
    for (BOOL readOnly : {FALSE, TRUE}) {
        const int before = prompter.Count(kNoDatum);
        // The lambda does nothing, so the page has to refuse on its own.
        EXPECT_EQ(run(object, readOnly, [](CEditZoneSheet&) {}), IDCANCEL);
        // Exactly one message per opening, in read-only mode too.
        EXPECT_EQ(prompter.Count(kNoDatum), before + 1) << readOnly;
        EXPECT_TRUE(record->Name().empty());
        EXPECT_EQ(record->Datum(), nullptr);
    }
}

}  // namespace zone_sheet_test
