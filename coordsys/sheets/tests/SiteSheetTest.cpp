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
#include "coordsys/sheets/CEditSiteSheet.h"
#include "coordsys/sheets/CLoadGeodeticSystemSheet.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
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
        stayedOpen = false;
        frontEnd.Add([&](CWnd& w) {
            auto& sheet = dynamic_cast<CEditSiteSheet&>(w);
            act(sheet);
            if (!sheet.IsEnded()) {
                stayedOpen = true;
                sheet.EndDialog(IDCANCEL);
            }
        });
        return site->Edit(false, doc);
    }
    static std::string text(CWnd* page, int id)
    {
        CString t;
        page->GetDlgItem(id)->GetWindowText(t);
        return t.GetString();
    }
    static void type(CWnd* page, int id, const char* value) { static_cast<CEdit*>(page->GetDlgItem(id))->UserType(value); }
    static CComboBox* combo(CWnd* page, int id) { return static_cast<CComboBox*>(page->GetDlgItem(id)); }
    int countPrompts(const char* message) const
    {
        int n = 0;
        for (const CPrompt& p : prompter.Prompts())
            n += p.text.GetString() == std::string(message);
        return n;
    }
    std::string lastPrompt() const
    {
        return prompter.Prompts().empty() ? std::string() : prompter.Prompts().back().text.GetString();
    }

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
                  EXPECT_EQ(sheet.GetPageCount(), 4);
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
                  sheet.PressButton(PSBTN_NEXT);
                  ASSERT_EQ(sheet.GetActivePage(), sheet.m_pLocationPage.get());
                  sheet.PressButton(PSBTN_FINISH);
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
                  EXPECT_EQ(sheet.GetPageCount(), 3);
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
                  sheet.PressButton(PSBTN_FINISH);
              }),
              IDOK)
        << lastPrompt();
    EXPECT_EQ(record->Name(), u"Field");
    EXPECT_NE(record->Datum(), nullptr);
    if (hasEgm96) {
        EXPECT_EQ(Utf16ToUtf8(record->GeoidModel()->Name()), "EGM96 (Global)");
    }
}

}  // namespace site_sheet_test
