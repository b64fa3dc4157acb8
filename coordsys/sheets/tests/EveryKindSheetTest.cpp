// A user record of every kind (ellipsoid, each datum method, each geoid kind, a coordinate system
// group, a coordinate system of each projection kind and each site kind) accepted through its own
// dialog or sheet with every page visited, saved to a database file and read back equal.
#include "coordsys/automation/CVornaAppManager.h"
#include "coordsys/automation/CVornaDoc.h"
#include "geodesy/gridfile/GridFile.h"
#include "coordsys/records/tDatumConversionRecord.h"
#include "coordsys/records/tEllipsoidRecord.h"
#include "coordsys/records/tGeoidConversionRecord.h"
#include "coordsys/records/tMiroskDatabase.h"
#include "coordsys/records/tObliqueMercatorZoneRecord.h"
#include "coordsys/records/tProjectionZoneRecords.h"
#include "coordsys/records/tSiteRecord.h"
#include "coordsys/sheets/CLoadGeodeticSystemSheet.h"
#include "coordsys/sheets/tests/SheetTestSupport.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/PropertySheet.h"
#include "platform/win/Registry.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace every_kind_sheet_test {

// Latitudes are given to the zone records in radians. The polar stereographic zone below uses the
// negative of this value, the south pole.
constexpr double kHalfPi = 1.57079632679489661923;

// Gives each test its own folder with a copy of the seed database and a geodata folder of small
// grid files, then opens the copy as a document. Tests add model records to its database, have the
// document build automation objects for them, find those with objectOf and edit them through
// accept.
class EveryKindSheet : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(CLoadGeodeticSystemSheet::LoadPageResources(&error)) << error;
        path = data.file("current.csd");
        // Works on a copy, so that nothing a test does can reach the seed file.
        std::filesystem::copy_file(CSSHEETS_SEED_FILE, path);
        geodata = data.file("geodata");
        std::filesystem::create_directory(geodata);
        win::RegKey share;
        ASSERT_EQ(share.create(HKEY_CURRENT_USER, "Software\\Corvane\\Share"), ERROR_SUCCESS);
        // The geodata folder is read from the settings, so it is written before the manager loads
        // them. Loading first would leave the grid kinds looking in another folder.
        ASSERT_EQ(share.writeString("CurrentGeoDataDirectory", geodata), ERROR_SUCCESS);
        CVornaAppManager::Get().Reset();
        CVornaAppManager::Get().Load();
        doc = open(path);
        // The support files the grid kinds name.
        ASSERT_EQ(sheet_test_support::WriteGridSupportFiles(
                      geodata, "Every kind geoid", "EVERYG.ggf",
                      {"EVLAT.dgf", "EVLON.dgf", "EVERY.mrp", "OSTN_N.pgf", "OSTN_E.pgf", "EVERY.pjg"}),
                  "");
    }
    void TearDown() override
    {
        // Gives back the reference taken for each document in open(), including those opened by
        // the test itself, before the manager they work with is reset.
        for (CVornaDoc* d : docs)
            d->Release();
        CVornaAppManager::Get().Reset();
    }
    // Opens a file as a document and keeps it for TearDown to release, so callers must not release
    // it. The path is a copy because LoadFile takes it through a pointer to a modifiable string.
    CVornaDoc* open(std::string file)
    {
        auto* d = new CVornaDoc();
        d->AddRef();
        docs.push_back(d);
        // A function that returns a value cannot use the ASSERT macros, so a failed load is
        // reported here and the document is still returned.
        EXPECT_EQ(d->LoadFile(&file), S_OK);
        return d;
    }
    // The automation record of a model record of the document.
    CVornaRecord* objectOf(const tMiroskDatabaseRecord* record) const
    {
        for (CVornaEllipsoidRecord* e : doc->m_ellipsoids)
            if (e->m_pRecord == record)
                return e;
        for (CVornaGeoidRecord* g : doc->m_geoids)
            if (g->m_pRecord == record)
                return g;
        // Datum methods hang below their datum group, so the members are searched and the group
        // itself is not a candidate.
        for (CVornaDatumGroupRecord* g : doc->m_datumGroups)
            for (CVornaDatumMethodRecord* m : g->m_members)
                if (m->m_pRecord == record)
                    return m;
        for (CVornaZoneGroupRecord* g : doc->m_zoneGroups) {
            // A coordinate system group is itself an editable record, so it is compared before its
            // members.
            if (g->m_pRecord == record)
                return g;
            for (CVornaZoneRecord* z : g->m_members)
                if (z->m_pRecord == record)
                    return z;
        }
        for (CVornaSiteRecord* s : doc->m_sites)
            if (s->m_pRecord == record)
                return s;
        return nullptr;
    }
    // Opens the record's dialog or sheet, visits every page and accepts it.
    int accept(CVornaRecord* object)
    {
        bool stayedOpen = false;
        frontEnd.Add([&](CWnd& w) {
            // Simple records open a plain dialog and others a property sheet. The two end
            // differently: a sheet by its OK button, a dialog by Enter.
            if (auto* sheet = dynamic_cast<CPropertySheet*>(&w)) {
                // A page takes part in the exchange of values only once it has been shown, so
                // accepting the sheet right away would leave the other pages untried.
                for (int i = 0; i < sheet->GetPageCount(); ++i)
                    sheet->SetActivePage(i);
                sheet->PressButton(PSBTN_OK);
                // A window still open here had its OK refused. It must be ended or the modal call
                // below would not return.
                if (!sheet->IsEnded()) {
                    stayedOpen = true;
                    sheet->EndDialog(IDCANCEL);
                }
            } else if (auto* dialog = dynamic_cast<CDialog*>(&w)) {
                dialog->PressEnter();
                if (!dialog->IsEnded()) {
                    stayedOpen = true;
                    dialog->EndDialog(IDCANCEL);
                }
            }
        });
        // Edit blocks until the function queued above has ended the window, so stayedOpen is final
        // when it returns.
        const int result = object->Edit(false, doc);
        EXPECT_FALSE(stayedOpen);
        return result;
    }
    std::string lastPrompt() const { return prompter.LastText(); }

    suite_testing::TempDir data;
    std::string path, geodata;
    CVornaDoc* doc = nullptr;
    // Documents to release at the end. doc points to the first of them.
    std::vector<CVornaDoc*> docs;
    CScriptedPrompter prompter;
    CPrompterScope prompterScope{prompter};
    CScriptedFrontEnd frontEnd;
    CFrontEndScope frontEndScope{frontEnd};
};

// With the settings naming both fonts, the fields of each record's dialog or sheet page show in
// the default font and its export name in the ASCII font; a sheet's tabs show in the default font.
TEST_F(EveryKindSheet, TheFieldsShowTheSettingsFontsAndTheExportNameTheAsciiOne)
{
    win::RegKey key;
    ASSERT_EQ(key.create(HKEY_CURRENT_USER, "Software\\Corvane\\VORNA"), ERROR_SUCCESS);
    ASSERT_EQ(key.writeString("Default Font", "DejaVu Sans"), ERROR_SUCCESS);
    ASSERT_EQ(key.writeString("Ascii Font", "DejaVu Sans Mono"), ERROR_SUCCESS);
    // SetUp loaded the settings before the fonts were written, so they have to be loaded afresh.
    CVornaAppManager::Get().Reset();
    CVornaAppManager::Get().Load();
    CFont* font = CVornaAppManager::Get().DefaultFont();
    CFont* ascii = CVornaAppManager::Get().AsciiFont();
    // Both must exist. The controls' fonts start as null below, so a null font here would let the
    // comparisons succeed without proving anything.
    ASSERT_TRUE(font && ascii);
    tMiroskDatabase& db = *doc->Database();
    auto* ellipsoid = new tEllipsoidRecord(tRecordCreationBlock(), 6378300, 6356800);
    auto* geoid = new tGeoidGridRecord(tRecordCreationBlock(), u"EVERYG.ggf");
    auto* group = new tZoneGroupRecord(tRecordCreationBlock(), tAziParameters());
    int serial = 0;
    // The list names the base type because the three pointers have different types and none could
    // be deduced for it.
    for (tMiroskDatabaseRecord* r : std::initializer_list<tMiroskDatabaseRecord*>{ellipsoid, geoid, group}) {
        // The running number keeps names and export names distinct: "font 1" with FONT1, then
        // "font 2" with FONT2.
        r->Name(Utf8ToUtf16("font " + std::to_string(++serial)));
        r->ExportName(("FONT" + std::to_string(serial)).c_str());
        db.Add(r);
    }
    tZoneCreationBlock zb;
    // A coordinate system belongs to a group, so it is made after the group is already in the
    // database.
    zb.ZoneGroup = group;
    auto* zone = new tTransverseMercatorZoneRecord(zb, 0.1, 0.2, 0, 500000, 0.9996);
    zone->Name(u"font zone");
    zone->ExportName("FONTZ");
    db.Add(zone);
    // Runs after the last Add, since objectOf finds only records that have an automation object.
    doc->BuildRecordObjects();
    // For each window, the control that shows the export name and another one that must have the
    // default font. Where the OK button is named, it stands for the ordinary controls.
    struct Case {
        const char* what;
        tMiroskDatabaseRecord* record;
        int exportName, other;
    } cases[] = {{"ellipsoid", ellipsoid, 1043, IDOK}, {"geoid", geoid, 1059, 1058},
                 {"coordinate system group", group, 2152, IDOK}, {"coordinate system", zone, 1006, 1005}};
    int sheets = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CVornaRecord* object = objectOf(c.record);
        ASSERT_NE(object, nullptr);
        // Left null if the control is not found, so a wrong identifier fails the comparison
        // instead of passing unnoticed.
        CFont* exportFont = nullptr;
        CFont* otherFont = nullptr;
        CFont* tabFont = nullptr;
        bool isSheet = false;
        frontEnd.Add([&](CWnd& w) {
            CWnd* in = &w;
            // The fields of a sheet are children of its active page, not of the sheet, so the
            // search has to start there.
            if (auto* sheet = dynamic_cast<CPropertySheet*>(&w)) {
                in = sheet->GetActivePage();
                isSheet = true;
                if (CTabCtrl* tabs = sheet->GetTabControl())
                    tabFont = tabs->GetFont();
            }
            ASSERT_NE(in, nullptr);
            if (CWnd* e = in->GetDlgItem(c.exportName))
                exportFont = e->GetFont();
            if (CWnd* o = in->GetDlgItem(c.other))
                otherFont = o->GetFont();
            if (auto* sheet = dynamic_cast<CPropertySheet*>(&w))
                sheet->EndDialog(IDCANCEL);
            else
                static_cast<CDialog&>(w).EndDialog(IDCANCEL);
        });
        // The result does not matter: the window is cancelled once its fonts have been read.
        object->Edit(false, doc);
        EXPECT_EQ(exportFont, ascii);
        EXPECT_EQ(otherFont, font);
        // A sheet's tabs are in the default font too.
        if (isSheet) {
            ++sheets;
            EXPECT_EQ(tabFont, font);
        }
    }
    // The tab check runs only for sheets. If no case opened one, it would be skipped without a
    // sign, so at least one is required.
    EXPECT_GT(sheets, 0) << "the coordinate system is edited in a sheet";
}

// Works in three stages: make one record of each kind with its references, accept them one by one
// through their windows, then save and compare with a second document read from the file. The
// comparison is with the records after editing, not with the numbers given below.
TEST_F(EveryKindSheet, RecordOfEveryKindAcceptedThroughItsSheetSavesAndReopensEqual)
{
    tMiroskDatabase& db = *doc->Database();
    int serial = 0;
    // Gives a record its label as name and a numbered export name, EVERY1, EVERY2 and so on. They
    // must differ, because OK refuses a name that another record already has.
    auto named = [&](tMiroskDatabaseRecord* r, const char* what) {
        ++serial;
        r->Name(Utf8ToUtf16(what));
        r->ExportName(("EVERY" + std::to_string(serial)).c_str());
        return r;
    };
    // Keeps the records in the order they were made, so that they can be accepted and compared
    // later and a failure can be traced to its kind.
    std::vector<std::pair<std::string, tMiroskDatabaseRecord*>> made;
    // Returns the base type, so the records that others refer to are cast back to their own type
    // where they are kept.
    auto add = [&](const char* what, tMiroskDatabaseRecord* r) {
        db.Add(named(r, what));
        made.emplace_back(what, r);
        return r;
    };

    // Comes first because the datums refer to it. The order goes on in the same way: datums and
    // geoids before coordinate systems, and these before sites.
    auto* ellipsoid = static_cast<tEllipsoidRecord*>(add("ellipsoid", new tEllipsoidRecord(tRecordCreationBlock(), 6378300, 6356800)));
    tDatumCreationBlock datumBlock;
    datumBlock.Ellipsoid = ellipsoid;
    auto* molodensky = static_cast<tDatumConversionRecord*>(
        add("Molodensky", new tMolodenskyRecord(datumBlock, 0, tVector3(-87, -98, -121))));
    add("seven parameter",
        new tSevenParameterRecord(datumBlock, 0, tVector3(10, 20, 30), tVector3(1e-6, 2e-6, -3e-6), 1.000002));
    // The file names given to the grid kinds are those written in SetUp. A sheet could not accept
    // a file missing from the geodata folder.
    add("multiple regression", new tMultipleRegressionRecord(datumBlock, u"EVERY.mrp"));
    add("datum grid", new tDatumGridRecord(datumBlock, u"EVLAT.dgf", u"EVLON.dgf"));
    auto* geoidGrid = static_cast<tGeoidConversionRecord*>(
        add("geoid grid", new tGeoidGridRecord(tRecordCreationBlock(), u"EVERYG.ggf")));
    add("site calibrated geoid", new tSiteCalibrationGeoidRecord(tRecordCreationBlock(), tVector3(4e6, 3e5, 4.9e6),
                                                                 1.5, 1e-6, -2e-6, 1.00001));
    auto* group = static_cast<tZoneGroupRecord*>(add("group", new tZoneGroupRecord(tRecordCreationBlock(), tAziParameters())));

    // One block serves the zones built from it, so they share the group, the datum and a geoid
    // separation of 21.5.
    tZoneCreationBlock zb;
    zb.ZoneGroup = group;
    zb.Datum = molodensky;
    zb.GeoidSeparation = 21.5;
    // Kept because the two sites based on a coordinate system refer to it.
    tZoneRecord* firstZone = static_cast<tZoneRecord*>(
        add("transverse Mercator", new tTransverseMercatorZoneRecord(zb, 0.1, 0.2, 0, 500000, 0.9996)));
    add("Mercator", new tMercatorZoneRecord(zb, 0.3, 0.1, 0, 1));
    add("Lambert one parallel", new tLambertOneParallelZoneRecord(zb, 0.8, 0.05, 0, 6e5, 0.99987));
    add("Lambert two parallels", new tLambertTwoParallelZoneRecord(zb, 0.8, 0.05, 0.85, 0.77, 6.6e6, 7e5));
    add("oblique Mercator angle", new tObliqueMercatorAngleZoneRecord(zb, 0.8, 0.2, 1, 0.9, 0, 0, 0.99, 1, 0));
    add("oblique Mercator points", new tObliqueMercatorTwoPointsZoneRecord(zb, 0.8, 0.7, 0.1, 0.9, 0.3, 0, 0, 0.99, 0, 1));
    add("oblique conformal cylindrical", new tObliqueConformalCylindricalZoneRecord(zb, 0.7, 0.1, 100, 200, 1));
    add("oblique stereographic", new tObliqueStereographicZoneRecord(zb, 0.9, 0.1, 4.6e5, 1.55e5, 0.9999));
    add("polar stereographic", new tPolarStereographicZoneRecord(zb, -kHalfPi, 0.3, 2e6, 2e6, 0.994));
    add("RD stereographic", new tRDStereographicZoneRecord(zb));
    add("Albers", new tAlbersZoneRecord(zb, 0.4, -1.6, 0.8, 0.5, 0, 0));
    add("Cassini", new tCassiniZoneRecord(zb, 0.1, 0.2, 3, 4, 1));
    add("Krovak", new tKrovakZoneRecord(zb));
    add("NZ map grid", new tNZMapGridZoneRecord(zb));
    add("UK national grid", new tUKNationalGridZoneRecord(zb, u"OSTN_N.pgf", u"OSTN_E.pgf"));
    add("Denmark", new tDenmarkZoneRecord(zb, 2));
    add("Hungarian", new tHungarianZoneRecord(zb));
    add("double stereographic", new tDoubleStereographicZoneRecord(zb, 0.9, 0.1, 4.6e5, 1.55e5, 0.9999));
    add("plane", new tPlaneZoneRecord(zb, {0.1, 0.2, 30, 40, 0.01, 1000, 2000, 1.0001}));
    {
        // Built empty and filled through setters, so the group and datum are set by hand here
        // instead of coming from the shared block.
        auto* grid = new tGridProjectionZoneRecord();
        grid->SetZoneGroup(group);
        grid->SetDatum(molodensky);
        grid->UsesCombinedGridFile(1);
        grid->CombinedGridFile(u"EVERY.pjg");
        add("grid projection", grid);
    }

    tLatLongSiteCreationBlock sb;
    sb.Datum = molodensky;
    sb.GeoidModel = geoidGrid;
    // The adjustments hold values other than their defaults, so a field lost on the way through
    // the pages or the file would make the comparison fail.
    tLLHAdjustment llh;
    llh.Translation = tVector3(1.5, -2.5, 3.5);
    llh.ScaleFactor = 1.000002;
    sb.LLHAdjustment = llh;
    add("latitude longitude site", new tLatLongSiteRecord(sb));
    tSiteAdjustmentParameters a;
    a.PlaneOriginNorthing(5000);
    a.PlaneTranslationNorth(12.25);
    a.HeightHeightAboveOrigin(0.75);
    add("coordinate system site", new tZoneBasedSiteRecord(sb, firstZone, 0, a));
    // Left at its defaults, with neither datum nor geoid model, to try a site whose pages have no
    // geoid to show.
    tLatLongSiteCreationBlock noGeoid;
    add("site without a geoid", new tZoneBasedSiteRecord(noGeoid, firstZone, 0, tSiteAdjustmentParameters()));
    tSiteTransformationParameters t;
    t.SetOrigin(tVector3(-2700000, 4500000, -3100000));
    t.TranslationX(-120.5);
    t.ScaleFactor(0.99995);
    tSiteCreationBlock directBlock;
    directBlock.GeoidSeparation = 25;
    add("direct calibration site", new tDirectSiteCalibrationRecord(directBlock, t));
    // Both calls come after the last record, so that the references and the automation objects
    // cover the whole set.
    db.IndexAllReferences();
    doc->BuildRecordObjects();

    for (const auto& [what, record] : made) {
        SCOPED_TRACE(what);
        CVornaRecord* object = objectOf(record);
        ASSERT_NE(object, nullptr);
        // The pages show the values as text in the display units: the record keeps what they read
        // back, which the file must then hold.
        ASSERT_EQ(accept(object), IDOK) << lastPrompt();
    }

    // Saved under a new name, so the comparison cannot succeed by reading the file the document
    // was opened from.
    const std::string saved = data.file("every.csd");
    ASSERT_TRUE(doc->OnSaveDocument(saved)) << lastPrompt();
    CVornaDoc* again = open(saved);
    ASSERT_NE(again->Database(), nullptr);
    for (const auto& [what, record] : made) {
        SCOPED_TRACE(what);
        tMiroskDatabaseRecord* read = nullptr;
        // Looks the record up by its key, which therefore has to survive saving. The check is
        // fatal because read is used right after it.
        ASSERT_TRUE(again->Database()->FindByKey(record->Key(), read));
        // Compares the actual classes behind the base pointers: a record read back as another kind
        // must not get as far as the comparison of values.
        ASSERT_EQ(typeid(*read), typeid(*record));
        EXPECT_TRUE(read->IsSame(*record, 1, 1));
        EXPECT_EQ(read->Name(), record->Name());
    }
}

}  // namespace every_kind_sheet_test
