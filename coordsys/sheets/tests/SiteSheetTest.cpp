// The site sheet over the seed database: a new coordinate system based site entered as a wizard and
// read back from the saved file, a latitude/longitude site's start, and the datum warning of a site
// that has no datum transformation to keep.
#include "coordsys/automation/CVornaAppManager.h"
#include "coordsys/automation/CVornaDoc.h"
#include "coordsys/records/tDatumConversionRecord.h"
#include "coordsys/records/tGeoidConversionRecord.h"
#include "coordsys/records/tMiroskDatabase.h"
#include "coordsys/records/tSiteRecord.h"
#include "coordsys/records/tZoneRecord.h"
#include "coordsys/sheets/CEditSiteAdjustment.h"
#include "coordsys/sheets/CEditSiteSheet.h"
#include "coordsys/sheets/CLoadGeodeticSystemSheet.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/WinApp.h"
#include "coordsys/sheets/tests/SheetTestSupport.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace site_sheet_test {

constexpr const char* kDatumWarning =
    "WARNING:\nChanging Datum Transformation will invalidate\nsite calibration data\n\nAre you sure you want to "
    "change the Datum";

class SiteSheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(CLoadGeodeticSystemSheet::LoadPageResources(&error)) << error;
        std::filesystem::copy_file(CSSHEETS_SEED_FILE, data.file("current.csd"));
        CVornaAppManager::Get().Reset();
        doc = open(data.file("current.csd"));
    }
    void TearDown() override
    {
        for (CVornaDoc* d : docs)
            d->Release();
        CVornaAppManager::Get().Reset();
    }
    CVornaDoc* open(std::string file)
    {
        auto* d = new CVornaDoc();
        d->AddRef();
        docs.push_back(d);
        EXPECT_EQ(d->LoadFile(&file), S_OK);
        return d;
    }
    // A site record added to the document and its database.
    CVornaSiteRecord* addSite(tSiteRecord* record, std::int32_t kind)
    {
        doc->Database()->Add(record);
        auto* object = new CVornaSiteRecord(record);
        object->AddRef();
        object->m_nKind = kind;
        doc->m_sites.push_back(object);
        return object;
    }
    // The first coordinate system whose datum transformation is (or is not) set.
    CVornaZoneRecord* zoneWithDatum(bool withDatum) const
    {
        for (CVornaZoneGroupRecord* g : doc->m_zoneGroups)
            for (CVornaZoneRecord* z : g->m_members)
                if (!z->IsHidden() && (z->Zone()->Datum() != nullptr) == withDatum)
                    return z;
        return nullptr;
    }
    int run(CVornaSiteRecord* site, const std::function<void(CEditSiteSheet&)>& act)
    {
        return sheet_test_support::RunSheet<CEditSiteSheet>(frontEnd, site, false, doc, stayedOpen, act);
    }
    // Next up to the last page (as long as the pages let the wizard on), then Finish.
    static void finishWizard(CEditSiteSheet& sheet)
    {
        for (int i = 0; i < sheet.GetPageCount() && sheet.GetActivePage() != sheet.GetLastPage(); ++i)
            sheet.PressButton(PSBTN_NEXT);
        sheet.PressButton(PSBTN_FINISH);
    }
    static std::string text(CWnd* page, int id) { return sheet_test_support::Text(page, id); }
    static void type(CWnd* page, int id, const char* value) { static_cast<CEdit*>(page->GetDlgItem(id))->UserType(value); }
    static CComboBox* combo(CWnd* page, int id) { return static_cast<CComboBox*>(page->GetDlgItem(id)); }
    int countPrompts(const char* message) const { return prompter.Count(message); }
    std::string lastPrompt() const { return prompter.LastText(); }

    suite_testing::TempDir data;
    CVornaDoc* doc = nullptr;
    std::vector<CVornaDoc*> docs;
    CScriptedPrompter prompter;
    CPrompterScope prompterScope{prompter};
    CScriptedFrontEnd frontEnd;
    CFrontEndScope frontEndScope{frontEnd};
    bool stayedOpen = false;
};

// A new coordinate system based site: the wizard offers the first group's first system and its units,
// follows the system's datum and geoid, and the saved file reads the same site back.
TEST_F(SiteSheet, NewCoordinateSystemBasedSiteWalkedAsAWizardAndSavedReadsBackEqual)
{
    auto* record = new tZoneBasedSiteRecord();
    CVornaSiteRecord* object = addSite(record, kVornaZoneBasedSite);
    CVornaAppManager::Get().SetDistanceUnits(1, false);
    CVornaZoneRecord* chosen = nullptr;
    ASSERT_EQ(run(object, [&](CEditSiteSheet& sheet) {
                  ASSERT_TRUE(sheet.IsWizard());
                  EXPECT_EQ(sheet.m_pLLHAdjustmentPage, nullptr);  // a new site has no LLH adjustment page
                  // site, datum, geoid, horizontal and vertical adjustment, location
                  EXPECT_EQ(sheet.GetPageCount(), 6);
                  CWnd* site = sheet.GetActivePage();
                  chosen = dynamic_cast<CVornaZoneRecord*>(sheet.m_pSelectedZone);
                  ASSERT_NE(chosen, nullptr);
                  EXPECT_EQ(combo(site, 2160)->GetCurSel(), chosen->Zone()->AziParameters().HorizontalUnit());
                  type(site, 2162, "Quarry");
                  type(site, 2163, "QUARRY");
                  sheet.PressButton(PSBTN_NEXT);
                  ASSERT_EQ(sheet.GetActivePage(), sheet.m_pDatumPage.get());
                  sheet.PressButton(PSBTN_NEXT);
                  ASSERT_EQ(sheet.GetActivePage(), sheet.m_pGeoidPage.get());
                  EXPECT_EQ(static_cast<CButton*>(sheet.GetActivePage()->GetDlgItem(2155))->GetCheck(), 1);
                  finishWizard(sheet);
                  EXPECT_EQ(sheet.GetActivePage(), sheet.m_pLocationPage.get());
              }),
              IDOK)
        << lastPrompt();
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(record->Name(), u"Quarry");
    EXPECT_EQ(record->Zone(), chosen->Zone());
    EXPECT_EQ(record->OwnDatum(), nullptr);
    EXPECT_EQ(record->UseSystemGeoid(), 1);
    EXPECT_EQ(record->AziParameters().HorizontalUnit(), chosen->Zone()->AziParameters().HorizontalUnit());

    const std::string saved = data.file("saved.csd");
    ASSERT_TRUE(doc->OnSaveDocument(saved));
    CVornaDoc* again = open(saved);
    const tMiroskDatabaseRecord* read = nullptr;
    for (CVornaSiteRecord* s : again->m_sites)
        if (s->GetNameW() == u"Quarry")
            read = s->m_pRecord;
    ASSERT_NE(read, nullptr);
    // A site read from a file carries an (empty) point pair list, which a new one lacks: compared
    // without the display settings and point pairs, then the display settings by themselves.
    EXPECT_TRUE(read->IsSame(*record, 1, 1));
    const auto* r = dynamic_cast<const tZoneBasedSiteRecord*>(read);
    EXPECT_TRUE(r->AziParameters() == record->AziParameters());
    EXPECT_EQ(r->HasWorkingArea(), record->HasWorkingArea());
}

// A hidden coordinate system is offered to a hidden site only while the document shows hidden
// records, and never to a visible one.
TEST_F(SiteSheet, HiddenSystemsAreOfferedToHiddenSitesWhileShown)
{
    CVornaZoneRecord* hiddenZone = zoneWithDatum(true);
    ASSERT_NE(hiddenZone, nullptr);
    CVornaZoneGroupRecord* group = nullptr;
    for (CVornaZoneGroupRecord* g : doc->m_zoneGroups)
        for (CVornaZoneRecord* z : g->m_members)
            if (z == hiddenZone)
                group = g;
    ASSERT_NE(group, nullptr);
    hiddenZone->SetHidden(true);
    const std::string groupName = Utf16ToUtf8(group->GetNameW()), zoneName = Utf16ToUtf8(hiddenZone->GetNameW());
    const struct {
        bool siteHidden, shown, offered;
    } cases[] = {{false, true, false}, {true, false, false}, {true, true, true}};
    int n = 0;
    for (const auto& c : cases) {
        doc->SetShowHidden(c.shown);
        auto* record = new tZoneBasedSiteRecord();
        CVornaSiteRecord* object = addSite(record, kVornaZoneBasedSite);
        object->SetHidden(c.siteHidden);
        bool offered = false;
        run(object, [&](CEditSiteSheet& sheet) {
            CWnd* site = sheet.GetActivePage();
            const int at = combo(site, 2153)->FindStringExact(-1, groupName.c_str());
            if (at >= 0) {
                combo(site, 2153)->SetCurSel(at);
                site->SendMessage(WM_COMMAND, MAKEWPARAM(2153, CBN_SELENDOK), 0);
                offered = combo(site, 2154)->FindStringExact(-1, zoneName.c_str()) >= 0;
            }
            sheet.PressButton(PSBTN_CANCEL);
        });
        EXPECT_EQ(offered, c.offered) << n++;
    }
}

// A site whose system has no datum transformation and which has none of its own: choosing one in the
// property sheet is a change, so the warning is asked; No keeps the page, Yes stores the choice.
TEST_F(SiteSheet, ChoosingADatumForASiteWithoutOneAsksTheWarning)
{
    CVornaZoneRecord* zone = zoneWithDatum(true);
    ASSERT_NE(zone, nullptr);
    zone->Zone()->SetDatum(nullptr);
    auto* record = new tZoneBasedSiteRecord();
    record->Name(u"Pit");
    record->ExportName("PIT");
    record->SetZone(zone->Zone());
    CVornaSiteRecord* object = addSite(record, kVornaZoneBasedSite);
    prompter.Answer(IDNO);
    prompter.Answer(IDYES);
    const tDatumConversionRecord* picked = nullptr;
    ASSERT_EQ(run(object, [&](CEditSiteSheet& sheet) {
                  ASSERT_FALSE(sheet.IsWizard());
                  sheet.SetActivePage(sheet.m_pDatumPage.get());
                  CWnd* page = sheet.GetActivePage();
                  EXPECT_EQ(static_cast<CButton*>(page->GetDlgItem(2155))->GetCheck(), 0);
                  EXPECT_FALSE(page->GetDlgItem(2155)->IsWindowEnabled());
                  combo(page, 2165)->UserSelect(0);
                  combo(page, 2164)->UserSelect(0);
                  picked = static_cast<CVornaDatumMethodRecord*>(combo(page, 2164)->GetItemDataPtr(0))->Datum();
                  sheet.PressButton(PSBTN_OK);
                  EXPECT_EQ(lastPrompt(), kDatumWarning);
                  EXPECT_EQ(sheet.GetActivePage(), page);
                  combo(page, 2165)->UserSelect(0);
                  combo(page, 2164)->UserSelect(0);
                  sheet.PressButton(PSBTN_OK);
              }),
              IDOK);
    EXPECT_EQ(countPrompts(kDatumWarning), 2);
    EXPECT_EQ(record->OwnDatum(), picked);
}

// ---- adjustment and calibration pages ---------------------------------------------------------------

// Sites of the three kinds with values off their neutral ones on every adjustment page.
class SiteAdjustmentPages : public SiteSheet {
protected:
    enum Page { kLLH, kPlane, kHeight, kOrigin, kParameters };

    CVornaSiteRecord* makeSite(std::int32_t kind, const char* name)
    {
        tLLHAdjustment llh;
        llh.Translation = tVector3(1.5, -2.5, 3.5);
        llh.Rotation = tVector3(0, 0, 0);
        llh.ScaleFactor = 1.000002;
        CVornaSiteRecord* object = nullptr;
        if (kind == kVornaZoneBasedSite) {
            auto* site = new tZoneBasedSiteRecord();
            CVornaZoneRecord* zone = zoneWithDatum(true);
            EXPECT_NE(zone, nullptr);
            site->SetZone(zone->Zone());
            site->UseSystemGeoid(1);
            site->LLHAdjustment(llh);
            tSiteAdjustmentParameters a;
            a.PlaneOriginNorthing(5000);
            a.PlaneOriginEasting(3000);
            a.PlaneTranslationNorth(12.25);
            a.PlaneScaleFactor(1.0001);
            a.HeightOriginNorthing(5000);
            a.HeightHeightAboveOrigin(0.75);
            a.HeightUnitSlopeEast(0.001);
            site->SiteAdjustment(a);
            object = addSite(site, kind);
        } else if (kind == kVornaLatLongSite) {
            auto* site = new tLatLongSiteRecord();
            site->SetDatum(doc->m_datumGroups.front()->m_members.front()->Datum());
            site->LLHAdjustment(llh);
            object = addSite(site, kind);
        } else {
            tSiteTransformationParameters t;
            t.SetOrigin(tVector3(-2700000, 4500000, -3100000));
            t.TranslationX(-120.5);
            t.TranslationZ(12);
            t.ScaleFactor(0.99995);
            auto* site = new tDirectSiteCalibrationRecord(tSiteCreationBlock(), t);
            tAziParameters azi = site->AziParameters();
            azi.IncreasesWest(1);
            site->AziParameters(azi);
            object = addSite(site, kind);
        }
        object->m_pRecord->Name(Utf8ToUtf16(name));
        object->m_pRecord->ExportName(name);
        return object;
    }
    static CPropertyPage* page(CEditSiteSheet& sheet, Page which)
    {
        switch (which) {
        case kLLH:
        case kParameters: return sheet.m_pLLHAdjustmentPage.get();
        case kPlane: return sheet.m_pPlaneAdjustmentPage.get();
        case kHeight: return sheet.m_pHeightAdjustmentPage.get();
        case kOrigin: return sheet.m_pOriginPage.get();
        }
        return nullptr;
    }
    static CButton* button(CWnd* page, int id) { return static_cast<CButton*>(page->GetDlgItem(id)); }
};

// Each page checks its values in its own ranges, end points included, and reports the first failure
// on its control with the range messages; a value in range is accepted and the sheet closes.
TEST_F(SiteAdjustmentPages, ValuesAreCheckedInThePageRanges)
{
    constexpr const char* kHigh = "Value entered is too high\nEnter a value between\n";
    constexpr const char* kLow = "Value entered is too low\nEnter a value between\n";
    constexpr const char* kNullEntry = "Null Entries are not permitted";
    struct Case {
        std::int32_t kind;
        Page page;
        int control;
        const char* typed;
        const char* message;  // none: accepted
    };
    const Case cases[] = {
        {kVornaLatLongSite, kLLH, 1044, "5000", nullptr},
        {kVornaLatLongSite, kLLH, 1044, "5000.5", kHigh},
        {kVornaLatLongSite, kLLH, 1046, "", kNullEntry},
        {kVornaLatLongSite, kLLH, 1012, "1.25", nullptr},
        {kVornaLatLongSite, kLLH, 1012, "0.75", nullptr},
        {kVornaLatLongSite, kLLH, 1012, "1.2500001", kHigh},
        {kVornaLatLongSite, kLLH, 1012, "0.7499", kLow},
        {kVornaZoneBasedSite, kLLH, 1048, "-5000.5", kLow},
        {kVornaDirectCalibrationSite, kParameters, 1044, "5000.5", nullptr},
        {kVornaDirectCalibrationSite, kParameters, 1046, "-20000000.5", kLow},
        {kVornaDirectCalibrationSite, kParameters, 1048, "1000.5", kHigh},
        {kVornaDirectCalibrationSite, kParameters, 1012, "1.25", nullptr},
        {kVornaZoneBasedSite, kPlane, 1060, "-20000000", nullptr},
        {kVornaZoneBasedSite, kPlane, 1061, "30000000.5", kHigh},
        {kVornaZoneBasedSite, kPlane, 2159, "-30000001", kLow},
        {kVornaZoneBasedSite, kPlane, 1012, "1.26", kHigh},
        {kVornaZoneBasedSite, kHeight, 1008, "-10000.5", kLow},
        {kVornaZoneBasedSite, kHeight, 1008, "", kNullEntry},
        {kVornaZoneBasedSite, kHeight, 1062, "0.51", kHigh},
        {kVornaZoneBasedSite, kHeight, 1063, "-0.5", nullptr},
        {kVornaDirectCalibrationSite, kOrigin, 2170, "", kNullEntry},
        {kVornaDirectCalibrationSite, kOrigin, 1096, "6500000.5", kHigh},
        {kVornaDirectCalibrationSite, kOrigin, 1094, "-6500000", nullptr},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << n << ": " << c.control << " \"" << c.typed << "\"");
        CVornaSiteRecord* site = makeSite(c.kind, ("Case " + std::to_string(n++)).c_str());
        const int result = run(site, [&](CEditSiteSheet& sheet) {
            CPropertyPage* p = page(sheet, c.page);
            ASSERT_NE(p, nullptr);
            ASSERT_TRUE(sheet.SetActivePage(p));
            ASSERT_TRUE(static_cast<CEdit*>(p->GetDlgItem(c.control))->UserType(c.typed));
            sheet.PressButton(PSBTN_OK);
            if (!c.message)
                return;
            EXPECT_EQ(lastPrompt().rfind(c.message, 0), 0u) << lastPrompt();
            EXPECT_EQ(sheet.GetActivePage(), p);
            EXPECT_EQ(static_cast<CPropertyPageEx2*>(p)->m_pInvalidControl, p->GetDlgItem(c.control));
        });
        EXPECT_EQ(result, c.message ? IDCANCEL : IDOK) << lastPrompt();
        EXPECT_EQ(stayedOpen, c.message != nullptr);
    }
}

// "No adjustment" shows the neutral values without losing what was typed: switched on and off again
// the typed value is back (never saved before), and saved with it set the neutral values go into the
// record. A neutral adjustment opens with the box set.
TEST_F(SiteAdjustmentPages, NoAdjustmentKeepsTheTypedValuesAndSavesNeutralOnes)
{
    CVornaSiteRecord* object = makeSite(kVornaZoneBasedSite, "Toggle");
    auto* site = static_cast<tZoneBasedSiteRecord*>(object->m_pRecord);
    tSiteAdjustmentParameters a = site->SiteAdjustment();
    a.HeightOriginNorthing(0);
    a.HeightHeightAboveOrigin(0);
    a.HeightUnitSlopeEast(0);
    site->SiteAdjustment(a);
    ASSERT_EQ(run(object, [&](CEditSiteSheet& sheet) {
                  CPropertyPage* height = page(sheet, kHeight);
                  sheet.SetActivePage(height);
                  EXPECT_EQ(button(height, 2156)->GetCheck(), BST_CHECKED);
                  EXPECT_FALSE(height->GetDlgItem(1008)->IsWindowEnabled());

                  CPropertyPage* plane = page(sheet, kPlane);
                  sheet.SetActivePage(plane);
                  ASSERT_EQ(button(plane, 2156)->GetCheck(), BST_UNCHECKED);
                  const std::string neutralScale = text(plane, 1012);  // shown for 1.0001 before
                  // A value that does not read keeps the box clear and the text as typed.
                  type(plane, 2157, "north");
                  button(plane, 2156)->Click();
                  EXPECT_FALSE(prompter.Prompts().empty());
                  EXPECT_EQ(button(plane, 2156)->GetCheck(), BST_UNCHECKED);
                  EXPECT_EQ(text(plane, 2157), "north");
                  EXPECT_TRUE(plane->GetDlgItem(2157)->IsWindowEnabled());
                  type(plane, 2157, "0");
                  type(plane, 1060, "123.5");
                  const std::string typed = text(plane, 1060);
                  button(plane, 2156)->Click();
                  EXPECT_FALSE(plane->GetDlgItem(1060)->IsWindowEnabled());
                  EXPECT_NE(text(plane, 1060), typed);
                  EXPECT_NE(text(plane, 1012), neutralScale);
                  button(plane, 2156)->Click();
                  EXPECT_TRUE(plane->GetDlgItem(1060)->IsWindowEnabled());
                  EXPECT_EQ(text(plane, 1012), neutralScale);
                  EXPECT_EQ(static_cast<CSiteParameterPage*>(plane)->m_values[0], 123.5);
                  button(plane, 2156)->Click();
                  sheet.PressButton(PSBTN_OK);
              }),
              IDOK)
        << lastPrompt();
    EXPECT_TRUE(site->SiteAdjustment().IsNullPlaneAdjustment());
    EXPECT_TRUE(site->SiteAdjustment().IsNullHeightAdjustment());
    EXPECT_EQ(site->SiteAdjustment().PlaneScaleFactor(), 1.0);
}

// The LLH page: saved with "No adjustment" the site loses its adjustment; a site without one starts
// with the box set, and clearing it and typing values gives the site an adjustment.
TEST_F(SiteAdjustmentPages, LLHAdjustmentIsRemovedAndAddedThroughTheBox)
{
    CVornaSiteRecord* object = makeSite(kVornaLatLongSite, "Llh");
    auto* site = static_cast<tLatLongSiteRecord*>(object->m_pRecord);
    ASSERT_EQ(run(object, [&](CEditSiteSheet& sheet) {
                  CPropertyPage* llh = page(sheet, kLLH);
                  sheet.SetActivePage(llh);
                  button(llh, 2156)->Click();
                  sheet.PressButton(PSBTN_OK);
              }),
              IDOK)
        << lastPrompt();
    EXPECT_FALSE(site->LLHAdjustment().has_value());

    ASSERT_EQ(run(object, [&](CEditSiteSheet& sheet) {
                  CPropertyPage* llh = page(sheet, kLLH);
                  sheet.SetActivePage(llh);
                  EXPECT_EQ(button(llh, 2156)->GetCheck(), BST_CHECKED);
                  EXPECT_FALSE(llh->GetDlgItem(1044)->IsWindowEnabled());
                  button(llh, 2156)->Click();
                  type(llh, 1044, "-42.5");
                  type(llh, 1012, "1.00001");
                  sheet.PressButton(PSBTN_OK);
              }),
              IDOK)
        << lastPrompt();
    ASSERT_TRUE(site->LLHAdjustment().has_value());
    EXPECT_EQ(site->LLHAdjustment()->Translation.X(), -42.5);
    EXPECT_EQ(site->LLHAdjustment()->Translation.Y(), 0.0);
    EXPECT_DOUBLE_EQ(site->LLHAdjustment()->ScaleFactor, 1.00001);
}

// A site of each kind edited through every page of its sheet keeps the values typed on its
// calibration pages and the others, is left as it is by a sheet accepted without a change, and
// (the kinds a database file holds) reads back equal from the saved file.
TEST_F(SiteAdjustmentPages, SiteOfEachKindSavedThroughTheSheetReadsBackEqual)
{
    struct Case {
        std::int32_t kind;
        const char* name;
        std::vector<const char*> tabs;
        Page page;
        int control;
        const char* typed;
    };
    const Case cases[] = {
        {kVornaZoneBasedSite, "Round Zone",
         {"Site Parameters", "Datum", "Geoid Model", "LLH Adjustment", "Horizontal Adjustment", "Vertical Adjustment"},
         kHeight, 1062, "0.125"},
        {kVornaLatLongSite, "Round LatLong", {"Site Parameters", "Datum", "Geoid Model", "LLH Adjustment"}, kLLH, 1048,
         "-7.75"},
        {kVornaDirectCalibrationSite, "Round Direct", {"Site Parameters", "Geoid Model", "Projection Origin", "Projection Parameters"},
         kOrigin, 1094, "-2700001.5"},
    };
    std::vector<tMiroskDatabaseRecord*> records;
    std::vector<std::pair<std::string, tMiroskDatabaseRecord*>> edited;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVornaSiteRecord* object = makeSite(c.kind, c.name);
        ASSERT_EQ(run(object, [&](CEditSiteSheet& sheet) {
                      // A sheet of the kind's own pages; the sheet may hold pages after them.
                      ASSERT_GE(sheet.GetPageCount(), static_cast<int>(c.tabs.size()));
                      for (std::size_t i = 0; i < c.tabs.size(); ++i) {
                          EXPECT_EQ(sheet.GetPage(static_cast<int>(i))->GetPageTitle().GetString(),
                                    std::string(c.tabs[i]));
                          sheet.SetActivePage(static_cast<int>(i));
                      }
                      sheet.SetActivePage(page(sheet, c.page));
                      type(page(sheet, c.page), c.control, c.typed);
                      sheet.PressButton(PSBTN_OK);
                  }),
                  IDOK)
            << lastPrompt();
        // Accepted again without a change, the sheet leaves the site as it was.
        records.push_back(object->m_pRecord);
        std::unique_ptr<tMiroskDatabaseRecord> before(object->m_pRecord->Clone());
        ASSERT_EQ(run(object, [&](CEditSiteSheet& sheet) {
                      for (int i = 0; i < sheet.GetPageCount(); ++i)
                          sheet.SetActivePage(i);
                      sheet.PressButton(PSBTN_OK);
                  }),
                  IDOK)
            << lastPrompt();
        EXPECT_TRUE(object->m_pRecord->IsSame(*before));
        edited.emplace_back(c.name, object->m_pRecord);
    }
    ASSERT_EQ(records.size(), 3u);
    const auto* zone = static_cast<const tZoneBasedSiteRecord*>(records[0]);
    EXPECT_EQ(zone->SiteAdjustment().HeightUnitSlopeNorth(), 0.125);
    EXPECT_EQ(zone->SiteAdjustment().PlaneTranslationNorth(), 12.25);
    EXPECT_EQ(static_cast<const tLatLongSiteRecord*>(records[1])->LLHAdjustment()->Translation.Z(), -7.75);
    const auto* direct = static_cast<const tDirectSiteCalibrationRecord*>(records[2]);
    EXPECT_EQ(direct->Transformation().Origin().X(), -2700001.5);
    EXPECT_EQ(direct->Transformation().TranslationX(), -120.5);
    EXPECT_EQ(direct->AziParameters().IncreasesWest(), 1);

    const std::string saved = data.file("sites.csd");
    ASSERT_TRUE(doc->OnSaveDocument(saved)) << lastPrompt();
    CVornaDoc* again = open(saved);
    for (const auto& [name, record] : edited) {
        SCOPED_TRACE(name);
        const tMiroskDatabaseRecord* read = nullptr;
        for (CVornaSiteRecord* s : again->m_sites)
            if (s->GetNameW() == Utf8ToUtf16(name))
                read = s->m_pRecord;
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(read->IsSame(*record, 1, 1));
        EXPECT_TRUE(static_cast<const tSiteRecord*>(read)->AziParameters() ==
                    static_cast<const tSiteRecord*>(record)->AziParameters());
    }
}

// Read-only: every value, box and choice of the pages is disabled, the direct calibration's
// parameters page has no "No adjustment" box, and the sheet closes without checks.
TEST_F(SiteAdjustmentPages, ReadOnlySheetDisablesTheValues)
{
    for (std::int32_t kind : {kVornaZoneBasedSite, kVornaDirectCalibrationSite}) {
        CVornaSiteRecord* object = makeSite(kind, kind == kVornaDirectCalibrationSite ? "Shown Direct" : "Shown Zone");
        stayedOpen = false;
        frontEnd.Add([&](CWnd& w) {
            auto& sheet = dynamic_cast<CEditSiteSheet&>(w);
            for (int i = 0; i < sheet.GetPageCount(); ++i) {
                sheet.SetActivePage(i);
                auto* p = dynamic_cast<CSiteParameterPage*>(sheet.GetPage(i));
                if (!p)
                    continue;
                for (int id : {1044, 1012, 1060, 2157, 1008, 1063, 1094, 2170, 1015, 1105, 1108, 2156})
                    if (CWnd* control = p->GetDlgItem(id))
                        EXPECT_FALSE(control->IsWindowEnabled()) << i << " " << id;
            }
            if (kind == kVornaDirectCalibrationSite) {
                EXPECT_FALSE(sheet.m_pLLHAdjustmentPage->GetDlgItem(2156)->IsWindowVisible());
            }
            // The title says the sheet is read-only; the sheet has no system menu.
            CString caption;
            sheet.GetWindowText(caption);
            EXPECT_EQ(std::string(caption.GetString()), std::string(kind == kVornaDirectCalibrationSite
                                                                        ? "Direct Calibration Site Properties"
                                                                        : "Coordinate System Based Site Properties") +
                                                            "    [Read Only]");
            EXPECT_EQ(sheet.GetStyle() & WS_SYSMENU, 0u);
            sheet.PressButton(PSBTN_OK);
            stayedOpen = !sheet.IsEnded();
            if (stayedOpen)
                sheet.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(object->Edit(true, doc), IDOK);
        EXPECT_FALSE(stayedOpen);
        EXPECT_TRUE(prompter.Prompts().empty()) << lastPrompt();
    }
}

// A new latitude/longitude site: its sheet has the site, datum and geoid pages, and the geoid page
// starts on the geoid grid model "EGM96 (Global)" when the database holds it.
TEST_F(SiteSheet, NewLatLongSiteStartsOnTheGlobalGeoid)
{
    bool hasEgm96 = false;
    for (CVornaGeoidRecord* g : doc->m_geoids)
        hasEgm96 = hasEgm96 || g->GetNameW() == u"EGM96 (Global)";
    auto* record = new tLatLongSiteRecord();
    CVornaSiteRecord* object = addSite(record, kVornaLatLongSite);
    ASSERT_EQ(run(object, [&](CEditSiteSheet& sheet) {
                  EXPECT_EQ(sheet.GetPageCount(), 4);
                  type(sheet.GetActivePage(), 2162, "Field");
                  type(sheet.GetActivePage(), 2163, "FIELD");
                  sheet.PressButton(PSBTN_NEXT);
                  EXPECT_GE(combo(sheet.GetActivePage(), 2164)->GetCurSel(), 0);
                  sheet.PressButton(PSBTN_NEXT);
                  CWnd* geoid = sheet.GetActivePage();
                  EXPECT_FALSE(geoid->IsWindowVisible() && geoid->GetDlgItem(2155)->IsWindowVisible());
                  EXPECT_EQ(text(geoid, 1021), hasEgm96 ? "Geoid Grid Model" : "No Geoid Model");
                  if (hasEgm96) {
                      EXPECT_EQ(text(geoid, 1019), "EGM96 (Global)");
                  }
                  finishWizard(sheet);
              }),
              IDOK)
        << lastPrompt();
    EXPECT_EQ(record->Name(), u"Field");
    EXPECT_NE(record->Datum(), nullptr);
    if (hasEgm96) {
        EXPECT_EQ(Utf16ToUtf8(record->GeoidModel()->Name()), "EGM96 (Global)");
    }
}

// Help asked on a page of a site sheet opens the page's own context: its dialog's number, except the
// direct calibration's site and parameters pages, which share their dialogs with other kinds.
TEST_F(SiteAdjustmentPages, HelpOnEachPageOpensItsOwnContext)
{
    struct HelpRecorder : CWinApp {
        HelpRecorder() : CWinApp("SiteHelpTest") {}
        void WinHelp(DWORD_PTR data, UINT command) override { asked.push_back(command == HELP_CONTEXT ? data : 0); }
        std::vector<DWORD_PTR> asked;
    } app;
    const struct {
        std::int32_t kind;
        std::vector<UINT> contexts;
    } cases[] = {
        {kVornaZoneBasedSite, {1089, 2151, 1065, 1091, 1092, 1093, 2187}},
        {kVornaLatLongSite, {2168, 2151, 1065, 1091}},
        {kVornaDirectCalibrationSite, {2256, 1065, 2169, 2255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        CVornaSiteRecord* object = makeSite(c.kind, ("Help " + std::to_string(c.kind)).c_str());
        app.asked.clear();
        EXPECT_EQ(run(object,
                      [&](CEditSiteSheet& sheet) {
                          for (int i = 0; i < sheet.GetPageCount(); ++i) {
                              sheet.SetActivePage(i);
                              sheet.GetActivePage()->PressHelp();
                          }
                          sheet.PressButton(PSBTN_CANCEL);
                      }),
                  IDCANCEL);
        std::vector<DWORD_PTR> expected;
        for (UINT id : c.contexts)
            expected.push_back(HID_BASE_RESOURCE + id);
        EXPECT_EQ(app.asked, expected);
    }
}

// The site page reports a name too long before a reserved export name, and then the export name;
// a refused page keeps the sheet open and the record's names as they were.
TEST_F(SiteAdjustmentPages, NameIsCheckedBeforeTheExportName)
{
    CVornaSiteRecord* object = makeSite(kVornaLatLongSite, "Checked Names");
    const std::size_t before = prompter.Prompts().size();
    EXPECT_EQ(run(object,
                  [&](CEditSiteSheet& sheet) {
                      CWnd* site = sheet.GetActivePage();
                      site->SetDlgItemText(2162, std::string(33, 'n').c_str());
                      site->SetDlgItemText(2163, "Latitude/Longitude");
                      sheet.PressButton(PSBTN_OK);
                      EXPECT_EQ(lastPrompt(), "Please enter no more than 32 characters.");
                      site->SetDlgItemText(2162, "Checked Names 2");
                      sheet.PressButton(PSBTN_OK);
                      EXPECT_EQ(lastPrompt(), "\"Latitude/Longitude\" is a reserved name\nPlease enter a different name.");
                      EXPECT_EQ(sheet.GetActivePage(), site);
                      sheet.PressButton(PSBTN_CANCEL);
                  }),
              IDCANCEL);
    EXPECT_EQ(prompter.Prompts().size(), before + 2);
    EXPECT_EQ(object->GetNameW(), u"Checked Names");
}

}  // namespace site_sheet_test
