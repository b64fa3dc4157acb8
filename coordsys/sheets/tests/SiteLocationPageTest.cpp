// The location page of a coordinate system based site: the ground scale factor computed at the site
// location through the coordinate transformer (PROJ's scale factor of the same system is the oracle),
// the typed factor kept while computing, what is saved, and the checks.
#include "geodesy/geodetic/GeodeticLib.h"
#include "coordsys/automation/CVornaAppManager.h"
#include "coordsys/automation/CVornaDoc.h"
#include "coordsys/records/tMiroskDatabase.h"
#include "coordsys/records/tProjectionZoneRecords.h"
#include "coordsys/records/tSiteRecord.h"
#include "coordsys/records/tZoneRecord.h"
#include "coordsys/sheets/CEditSiteGroundScaleFactor.h"
#include "coordsys/sheets/CLoadGeodeticSystemSheet.h"
#include "platform/com/ClassFactory.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace site_location_test {

constexpr double kDegree = 3.14159265358979323846 / 180.0;
constexpr const char* kComputeFailed = "An error ocurred in the calculation.";
constexpr const char* kScalarInvalid =
    "Calculated value of the Ground Coordinate Scalar is invalid!\nPlease alter the parameters to produce a valid result.";
constexpr const char* kUtm33 = "+proj=utm +zone=33 +ellps=WGS84";

// PROJ's parallel scale factor k (what `proj -S` prints second) at a longitude and latitude in degrees.
double projScale(const char* definition, double longitude, double latitude)
{
    PJ_CONTEXT* context = proj_context_create();
    PJ* p = proj_create(context, definition);
    double k = NAN;
    if (p) {
        const PJ_FACTORS f = proj_factors(p, proj_coord(longitude * kDegree, latitude * kDegree, 0, 0));
        k = f.parallel_scale;
        proj_destroy(p);
    }
    proj_context_destroy(context);
    return k;
}

// The k printed by the command line tool (six significant digits), or NaN when it cannot run.
double projCommandScale(const char* definition, double longitude, double latitude)
{
    char command[256];
    std::snprintf(command, sizeof command, "echo '%.12g %.12g' | proj -S %s 2>/dev/null", longitude, latitude, definition);
    std::string out;
    if (FILE* pipe = ::popen(command, "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        ::pclose(pipe);
    }
    double h = NAN, k = NAN;
    const auto at = out.find('<');
    if (at == std::string::npos || std::sscanf(out.c_str() + at, "<%lf %lf", &h, &k) != 2)
        return NAN;
    return k;
}

class SiteLocationPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(CLoadGeodeticSystemSheet::LoadPageResources(&error)) << error;
        ASSERT_EQ(CorvaneGeodeticRegisterClasses(), S_OK);
        std::filesystem::copy_file(CSSHEETS_SEED_FILE, data.file("current.csd"));
        CVornaAppManager::Get().Reset();
        doc = new CVornaDoc();
        doc->AddRef();
        std::string path = data.file("current.csd");
        ASSERT_EQ(doc->LoadFile(&path), S_OK);
        for (CVornaZoneGroupRecord* g : doc->m_zoneGroups)
            for (CVornaZoneRecord* z : g->m_members)
                if (z->GetNameW() == u"WGS 84 / UTM zone 33N")
                    utm33 = z;
        ASSERT_NE(utm33, nullptr);
    }
    void TearDown() override
    {
        doc->Release();
        CVornaAppManager::Get().Reset();
    }
    // A named site on the zone without its own datum or geoid, at a location (degrees, metres).
    tZoneBasedSiteRecord* addSite(CVornaZoneRecord* zone, double latitude, double longitude, double height)
    {
        auto* record = new tZoneBasedSiteRecord();
        const std::string name = "SITE" + std::to_string(++sites);
        record->Name(Utf8ToUtf16(name));
        record->ExportName(name);
        record->SetZone(zone->Zone());
        record->UseSystemGeoid(1);
        record->HasSiteLocation(1);
        record->SetSiteLocation(latitude * kDegree, longitude * kDegree, height);
        doc->Database()->Add(record);
        site = new CVornaSiteRecord(record);
        site->AddRef();
        site->m_nKind = kVornaZoneBasedSite;
        doc->m_sites.push_back(site);
        return record;
    }
    // Runs the sheet on the location page; the script ends it, else it is cancelled.
    int run(const std::function<void(CEditSiteSheet&, CEditSiteGroundScaleFactor&)>& act)
    {
        frontEnd.Add([&](CWnd& w) {
            auto& sheet = dynamic_cast<CEditSiteSheet&>(w);
            sheet.SetActivePage(sheet.m_pLocationPage.get());
            auto* page = dynamic_cast<CEditSiteGroundScaleFactor*>(sheet.GetActivePage());
            ASSERT_NE(page, nullptr);
            act(sheet, *page);
            if (!sheet.IsEnded())
                sheet.EndDialog(IDCANCEL);
        });
        return site->Edit(false, doc);
    }
    static void click(CWnd* page, int id) { static_cast<CButton*>(page->GetDlgItem(id))->Click(); }
    static void type(CWnd* page, int id, const char* value) { static_cast<CEdit*>(page->GetDlgItem(id))->UserType(value); }
    static int checked(CWnd* page, int id) { return static_cast<CButton*>(page->GetDlgItem(id))->GetCheck(); }
    int countPrompts(const char* message) const { return prompter.Count(message); }
    std::string lastPrompt() const { return prompter.LastText(); }

    suite_testing::TempDir data;
    CVornaDoc* doc = nullptr;
    CVornaZoneRecord* utm33 = nullptr;
    CVornaSiteRecord* site = nullptr;
    int sites = 0;
    CScriptedPrompter prompter;
    CPrompterScope prompterScope{prompter};
    CScriptedFrontEnd frontEnd;
    CFrontEndScope frontEndScope{frontEnd};
};

// A UTM site at height 0 without geoid: the computed ground scale factor is 1/k of PROJ's scale
// factor (the full value within 1e-9, and `proj -S` to the digits it prints), and is saved.
TEST_F(SiteLocationPage, UtmGroundScaleFactorIsTheReciprocalOfProjScale)
{
    struct Place {
        double latitude, longitude;
    };
    const Place places[] = {{52.1, 17.3}, {10.0, 12.5}, {-33.9, 18.4}, {69.5, 9.0}};
    for (const Place& at : places) {
        SCOPED_TRACE(::testing::Message() << at.latitude << ", " << at.longitude);
        prompter = CScriptedPrompter();
        tZoneBasedSiteRecord* record = addSite(utm33, at.latitude, at.longitude, 0.0);
        const double k = projScale(kUtm33, at.longitude, at.latitude);
        ASSERT_TRUE(std::isfinite(k));
        double shown = 0;
        ASSERT_EQ(run([&](CEditSiteSheet& sheet, CEditSiteGroundScaleFactor& page) {
                      EXPECT_EQ(checked(&page, 1027), 1);
                      EXPECT_FALSE(page.GetDlgItem(1028)->IsWindowEnabled());
                      click(&page, 1024);
                      EXPECT_TRUE(page.GetDlgItem(1028)->IsWindowEnabled());
                      click(&page, 1028);
                      EXPECT_FALSE(page.GetDlgItem(1012)->IsWindowEnabled());
                      EXPECT_TRUE(page.GetDlgItem(1023)->IsWindowEnabled());
                      shown = page.m_dScale;
                      sheet.PressButton(PSBTN_OK);
                  }),
                  IDOK)
            << lastPrompt();
        EXPECT_NEAR(shown, 1.0 / k, 1e-9);
        EXPECT_EQ(record->GroundScaleFactor(), shown);
        EXPECT_EQ(record->IsComputedScaleFactor(), 1);
        EXPECT_EQ(record->HasSiteLocation(), 1);
        const double printed = projCommandScale(kUtm33, at.longitude, at.latitude);
        if (std::isfinite(printed)) {
            EXPECT_NEAR(shown, 1.0 / printed, 1e-5);
        }
        EXPECT_TRUE(prompter.Prompts().empty()) << lastPrompt();
    }
}

// Computing is given up: the factor typed before comes back; ground coordinates off store the plain
// factor and no offsets whatever the edits hold; no location stores none.
TEST_F(SiteLocationPage, TypedFactorComesBackAndHiddenValuesAreNotSaved)
{
    tZoneBasedSiteRecord* record = addSite(utm33, 52.1, 17.3, 120.0);
    ASSERT_EQ(run([&](CEditSiteSheet& sheet, CEditSiteGroundScaleFactor& page) {
                  click(&page, 1024);
                  type(&page, 1012, "1.0002");
                  type(&page, 1013, "100");
                  click(&page, 1028);
                  EXPECT_NE(page.m_dScale, 1.0002);
                  EXPECT_EQ(page.m_dTypedScale, 1.0002);
                  click(&page, 1028);
                  EXPECT_EQ(page.m_dScale, 1.0002);
                  EXPECT_TRUE(page.GetDlgItem(1012)->IsWindowEnabled());
                  sheet.PressButton(PSBTN_OK);
              }),
              IDOK)
        << lastPrompt();
    EXPECT_EQ(record->GroundScaleFactor(), 1.0002);
    EXPECT_EQ(record->FalseNorthingOffset(), 100.0);
    EXPECT_EQ(record->IsComputedScaleFactor(), 0);
    EXPECT_NEAR(record->SiteLocationHeight(), 120.0, 1e-9);

    // Both options off: the edits keep their values, the record gets none of them.
    ASSERT_EQ(run([&](CEditSiteSheet& sheet, CEditSiteGroundScaleFactor& page) {
                  EXPECT_EQ(checked(&page, 1024), 1);
                  click(&page, 1024);
                  click(&page, 1027);
                  EXPECT_FALSE(page.GetDlgItem(1019)->IsWindowEnabled());
                  EXPECT_FALSE(page.GetDlgItem(1012)->IsWindowEnabled());
                  sheet.PressButton(PSBTN_OK);
              }),
              IDOK)
        << lastPrompt();
    EXPECT_EQ(record->GroundScaleFactor(), 1.0);
    EXPECT_EQ(record->FalseNorthingOffset(), 0.0);
    EXPECT_EQ(record->FalseEastingOffset(), 0.0);
    EXPECT_EQ(record->HasSiteLocation(), 0);
    EXPECT_EQ(record->SiteLocationLatitude(), 0.0);
}

// The checks of the page: a location that does not parse keeps the previous value and lets the user
// leave; one out of range keeps him; a computed factor beyond the ground coordinate bounds is refused
// with its own message; without the transformer the computation fails with a warning.
TEST_F(SiteLocationPage, ChecksAndFailedComputations)
{
    tZoneBasedSiteRecord* record = addSite(utm33, 52.1, 17.3, 0.0);
    ASSERT_EQ(run([&](CEditSiteSheet& sheet, CEditSiteGroundScaleFactor& page) {
                  type(&page, 1019, "north");
                  sheet.PressButton(PSBTN_OK);
              }),
              IDOK);
    EXPECT_GE(countPrompts("Please enter a latitude value"), 1);
    EXPECT_NEAR(record->SiteLocationLatitude(), 52.1 * kDegree, 1e-12);

    bool stayed = false;
    run([&](CEditSiteSheet& sheet, CEditSiteGroundScaleFactor& page) {
        type(&page, 1021, "12000");
        sheet.PressButton(PSBTN_OK);
        stayed = !sheet.IsEnded() && sheet.GetActivePage() == &page;
        EXPECT_EQ(page.m_pInvalidControl, page.GetDlgItem(1021));
    });
    EXPECT_TRUE(stayed);
    EXPECT_NE(lastPrompt().find("Value entered is too high"), std::string::npos) << lastPrompt();

    // A transverse Mercator system of scale 0.7 gives a ground scale factor of about 1.43.
    auto* narrow = dynamic_cast<tTransverseMercatorZoneRecord*>(utm33->Zone()->Clone());
    ASSERT_NE(narrow, nullptr);
    narrow->Name(u"Narrow TM");
    narrow->ExportName("NARROWTM");
    narrow->ScaleFactor(0.7);
    doc->Database()->Add(narrow);
    CVornaZoneGroupRecord* group = utm33->m_pGroup;
    auto* narrowObject = new CVornaZoneRecord(narrow, group);
    group->AddChild(narrowObject);
    record->SetZone(narrow);
    record->GroundScaleFactor(1.1);
    record->IsComputedScaleFactor(1);
    stayed = false;
    run([&](CEditSiteSheet& sheet, CEditSiteGroundScaleFactor& page) {
        EXPECT_GT(page.m_dScale, 1.25);
        sheet.PressButton(PSBTN_OK);
        stayed = !sheet.IsEnded();
        EXPECT_EQ(page.m_pInvalidControl, page.GetDlgItem(1012));
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(lastPrompt(), kScalarInvalid);
    EXPECT_EQ(record->GroundScaleFactor(), 1.1);

    record->SetZone(utm33->Zone());
    ScopedMissingClass noTransformer(CoreGeodeticLib::kTransformerProgId);
    stayed = false;
    run([&](CEditSiteSheet& sheet, CEditSiteGroundScaleFactor& page) {
        EXPECT_EQ(lastPrompt(), kComputeFailed);
        EXPECT_EQ(page.m_dScale, 1.1);
        sheet.PressButton(PSBTN_OK);
        stayed = !sheet.IsEnded();
        EXPECT_EQ(page.m_pInvalidControl, page.GetDlgItem(1023));
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(countPrompts(kComputeFailed), 2);
}

// A new site starts without a location even when its record says it has one; turning it on takes
// the location the edits show.
TEST_F(SiteLocationPage, NewSiteStartsWithoutLocation)
{
    tZoneBasedSiteRecord* record = addSite(utm33, 52.1, 17.3, 0.0);
    record->Name(u"");
    site->SetNames(u"", "");
    int locationShown = -1;
    auto walk = [&](CEditSiteSheet& sheet) {
        ASSERT_TRUE(sheet.IsWizard());
        // Site, datum, geoid, the two adjustment pages, then the location page last.
        ASSERT_EQ(sheet.GetPageCount(), 6);
        type(sheet.GetActivePage(), 2162, "Fresh");
        type(sheet.GetActivePage(), 2163, "FRESH");
        for (int i = 0; i < 5; ++i)
            sheet.PressButton(PSBTN_NEXT);
        ASSERT_EQ(sheet.GetActivePage(), sheet.m_pLocationPage.get()) << lastPrompt();
        CWnd* page = sheet.GetActivePage();
        locationShown = checked(page, 1027);
        // Turning the location on takes the values the edits show: no message.
        click(page, 1027);
        EXPECT_TRUE(page->GetDlgItem(1019)->IsWindowEnabled());
        sheet.PressButton(PSBTN_FINISH);
    };
    frontEnd.Add([&](CWnd& w) {
        auto& sheet = dynamic_cast<CEditSiteSheet&>(w);
        walk(sheet);
        // A failed step must not leave the modal sheet running.
        if (!sheet.IsEnded())
            sheet.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(site->Edit(false, doc), IDOK) << lastPrompt();
    EXPECT_EQ(locationShown, 0);
    EXPECT_TRUE(prompter.Prompts().empty()) << lastPrompt();
    EXPECT_EQ(record->HasSiteLocation(), 1);
    EXPECT_NEAR(record->SiteLocationLatitude(), 52.1 * kDegree, 1e-9);
}

}  // namespace site_location_test
