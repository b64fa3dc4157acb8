// Datum and geoid models set by name through the coordinate system database's automation document,
// the choice offered when no model fits, and a new transformer chosen in the database.
#include "engine/geodesy/tModelSelectDialog.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"

#include "geodesy/csdb/CsdRecord.h"
#include "geodesy/csdb/CsdStore.h"
#include "geodesy/gridfile/GridFile.h"
#include "engine/base/tOSDirectory.h"
#include "engine/db/KodrinClient.h"
#include "testing/ChoosingDocument.h"
#include "testing/SelectionLibrary.h"
#include "testing/TempDir.h"

#include "platform/com/Dispatch.h"
#include "platform/mfc/Collections.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Messages.h"
#include "platform/win/Registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using suite_testing::TempDir;

namespace {

// A data folder with "current.csd": datum groups "NAD Grid" (a grid and a Molodensky member),
// "Local" (Molodensky only) and "Broken Grid" (a grid without its longitude file); geoids "EGM Geoid"
// (grid) and "Flat" (a geoid model without a grid file); a transverse Mercator zone. The document is the data
// engine's driver for the life of the fixture.
class ModelsByName : public ::testing::Test {
protected:
    void SetUp() override
    {
        win::RegKey key;
        ASSERT_EQ(key.create(HKEY_CURRENT_USER, "Software\\Corvane\\Share"), ERROR_SUCCESS);
        ASSERT_EQ(key.writeString("CurrentGeoDataDirectory", dir.path()), ERROR_SUCCESS);
        for (const char* f : {"EGM.GGF", "LAT.DGF", "LON.DGF"}) {
            gridfile::GridFileHeader h;
            h.description = f;
            h.minLat = 40;
            h.maxLat = 60;
            h.minLon = 0;
            h.maxLon = 20;
            h.latInterval = 10;
            h.lonInterval = 10;
            h.rowCount = 3;
            h.columnCount = 3;
            h.valueType = gridfile::kTypeDouble;
            ASSERT_EQ(gridfile::writeGridFile(dir.file(f), h, std::vector<double>(9, 0.25)), "");
        }
        csdb::Database db;
        auto add = [&](std::int32_t kind, const std::u16string& name) {
            csdb::RecordPtr r = csdb::NewRecord(kind);
            r->name = name;
            db.AddWithReferences(r);
            return r;
        };
        auto ellipsoid = add(csdb::kEllipsoid, u"GRS 1980");
        ellipsoid->SetReal("Semi-Major Axis", 6378137.0);
        ellipsoid->SetReal("Semi-Minor Axis", 6356752.314140356);
        ellipsoid->SetReal("Defining Parameter Kind", 3);
        ellipsoid->SetReal("Defining Parameter Value", 298.257222101);
        auto grid = [&](const std::u16string& name, const char16_t* lat, const char16_t* lon) {
            auto r = add(csdb::kDatumGrid, name);
            r->ellipsoid = ellipsoid;
            r->SetText("Latitude Grid File", lat);
            r->SetText("Longitude Grid File", lon);
        };
        auto molodensky = [&](const std::u16string& name) {
            auto r = add(csdb::kMolodensky, name);
            r->ellipsoid = ellipsoid;
            for (const char* k : {"Translation X", "Translation Y", "Translation Z"})
                r->SetReal(k, 10);
            return r;
        };
        grid(u"NAD Grid", u"LAT.DGF", u"LON.DGF");
        auto zoneDatum = molodensky(u"NAD Grid");
        molodensky(u"Local");
        grid(u"Broken Grid", u"GONE.DGF", u"");
        add(csdb::kGeoidGrid, u"EGM Geoid")->SetText("Grid File", u"EGM.GGF");
        add(csdb::kSiteCalibrationGeoid, u"Flat");
        auto group = add(csdb::kZoneGroup, u"World");
        group->exportName = "World";
        zone = add(csdb::kTransverseMercator, u"Zone 33");
        zone->zoneGroup = group;
        zone->datum = zoneDatum;
        for (const auto& [k, v] : {std::pair<const char*, double>{"Central Latitude", 0},
                                   {"Central Longitude", 0.26179938779914941},
                                   {"Scale Factor", 0.9996},
                                   {"False Easting", 500000},
                                   {"False Northing", 0}})
            zone->SetReal(k, v);
        std::string error;
        ASSERT_TRUE(csdb::SaveDatabase(db, dir.file("current.csd"), &error)) << error;

        ASSERT_EQ(suite_testing::RegisterSelectionLibrary(), "");
        // The library read the settings when it was loaded, perhaps for a folder of a case before.
        ASSERT_EQ(suite_testing::ReloadSelectionLibrarySettings(), "");
        ASSERT_EQ(document.CreateInstance("Corvane.Vorna"), S_OK);
        KodrinClient::SetVornaInterface(document);
        // The project's own system: the zone with its Molodensky datum.
        _variant_t version(10.3);
        ASSERT_EQ(DispatchInvoke(document, 20, DISPATCH_METHOD, {version}, nullptr), S_OK);
        VARIANT args[4];
        _variant_t path(dir.file("current.csd")), zoneKey(zone->Key()), options(0L);
        args[3] = path;
        args[2] = zoneKey;
        args[1] = options;
        args[0].vt = VT_BYREF | VT_VARIANT;
        args[0].pvarVal = &block;
        DISPPARAMS params{args, nullptr, 4, 0};
        _variant_t status;
        ASSERT_EQ(document->Invoke(7, IID_NULL, 0, DISPATCH_METHOD, &params, &status, nullptr, nullptr), S_OK);
        ASSERT_EQ(status.scode, S_OK);
        ASSERT_EQ(project.LoadCSIB(block, 1), 1);
        ASSERT_EQ(project.DatumMethodID(), tTolvarGeoParameters::dmMolodensky);
    }
    void TearDown() override { KodrinClient::SetVornaInterface(nullptr); }

    // The dialog's entries as the user sees them.
    static std::vector<std::string> Entries(CWnd& w)
    {
        std::vector<std::string> out;
        auto* list = dynamic_cast<CComboBox*>(w.GetDlgItem(tModelSelectDialog::IDC_MODEL_LIST));
        EXPECT_NE(list, nullptr);
        for (int i = 0; list && i < list->GetCount(); ++i)
            out.push_back(list->GetLBText(i).GetString());
        return out;
    }
    // A script that picks an entry and presses OK, or Cancel.
    static CScriptedFrontEnd::Script Choose(int entry, std::vector<std::string>* seen = nullptr)
    {
        return [entry, seen](CWnd& w) {
            if (seen)
                *seen = Entries(w);
            auto& dialog = dynamic_cast<CDialog&>(w);
            if (entry < 0) {
                dialog.PressEscape();
                return;
            }
            dynamic_cast<CComboBox*>(w.GetDlgItem(tModelSelectDialog::IDC_MODEL_LIST))->UserSelect(entry);
            dialog.PressEnter();
        };
    }

    TempDir dir;
    csdb::RecordPtr zone;
    IDispatchPtr document;
    COleVariant block;
    tTolvarGeoParameters project;
};

}  // namespace

TEST_F(ModelsByName, ADatumGridModelFoundByNameReplacesOnlyTheDatum)
{
    CScriptedFrontEnd frontEnd;
    CFrontEndScope scope(frontEnd);
    tTolvarGeoParameters p = project;
    int cancelled = 7;
    // The group's name inside the model name, in other letter case; its datum grid member is used.
    ASSERT_EQ(tTolvarWorldTransformer::SetDatumModel("Collector: nad GRID 2011", p, cancelled), 1);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(frontEnd.ModalRuns(), 0);
    EXPECT_EQ(p.DatumMethodID(), tTolvarGeoParameters::dmGrid);
    EXPECT_STREQ(p.DatumLatGridFileName(), "LAT.DGF");
    EXPECT_STREQ(p.DatumLongGridFileName(), "LON.DGF");
    EXPECT_EQ(p.ProjectionID(), project.ProjectionID());
    EXPECT_STREQ(p.ZoneName(), "Zone 33");
    EXPECT_EQ(KodrinClient::IsWaitingForVorna(), 0);

    // An empty name changes nothing and calls nothing: without a driver it still answers 1.
    KodrinClient::SetVornaInterface(nullptr);
    tTolvarGeoParameters q = project;
    EXPECT_EQ(tTolvarWorldTransformer::SetDatumModel("", q, cancelled), 1);
    EXPECT_EQ(tTolvarWorldTransformer::SetGeoidModel("", q, cancelled), 1);
    EXPECT_TRUE(q == project);
    // Otherwise a missing driver is a failed automation call.
    EXPECT_THROW(tTolvarWorldTransformer::SetDatumModel("NAD Grid", q, cancelled), _com_error);
}

TEST_F(ModelsByName, TheUserChoosesADatumModelWhenNoneFits)
{
    struct Case {
        const char* what;
        const char* name;
        int entry;  // -1 cancels
        int result, cancelled;
        tTolvarGeoParameters::tDatumMethodID method;
    } cases[] = {
        // "Local" is in the name but has no datum grid: only groups with one are offered.
        {"grid chosen", "Local datum", 1, 1, 0, tTolvarGeoParameters::dmGrid},
        {"cancelled", "Unknown", -1, 1, 1, tTolvarGeoParameters::dmMolodensky},
        {"no datum chosen", "Unknown", 0, 0, 0, tTolvarGeoParameters::dmNone},
        // A model whose block cannot be made keeps the datum the parameters had.
        {"load fails", "Unknown", 2, 0, 0, tTolvarGeoParameters::dmMolodensky},
    };
    for (const Case& c : cases) {
        CScriptedFrontEnd frontEnd;
        CFrontEndScope scope(frontEnd);
        CScriptedPrompter prompter{IDOK, IDOK};
        CPrompterScope prompts(prompter);
        std::vector<std::string> seen;
        frontEnd.Add(Choose(c.entry, &seen));
        tTolvarGeoParameters p = project;
        int cancelled = 0;
        EXPECT_EQ(tTolvarWorldTransformer::SetDatumModel(c.name, p, cancelled), c.result) << c.what;
        EXPECT_EQ(cancelled, c.cancelled) << c.what;
        EXPECT_EQ(frontEnd.ModalRuns(), 1) << c.what;
        EXPECT_EQ(seen, (std::vector<std::string>{"NoDatum", "NAD Grid", "Broken Grid"})) << c.what;
        EXPECT_EQ(p.DatumMethodID(), c.method) << c.what;
        if (c.method == tTolvarGeoParameters::dmMolodensky) {
            EXPECT_TRUE(p == project) << c.what;
        }
    }
}

TEST_F(ModelsByName, GeoidModelsByNameByChoiceAndByFileName)
{
    CScriptedFrontEnd frontEnd;
    CFrontEndScope scope(frontEnd);
    tTolvarGeoParameters p = project;
    int cancelled = 0;
    ASSERT_EQ(tTolvarWorldTransformer::SetGeoidModel("EGM GEOID 96", p, cancelled), 1);
    EXPECT_EQ(p.GeoidMethodID(), tTolvarGeoParameters::gmGrid);
    EXPECT_STREQ(p.GeoidGridFileName(), "EGM.GGF");
    EXPECT_STREQ(p.GeoidName(), "EGM Geoid");
    EXPECT_FALSE(p.GeoidKey().IsEmpty());

    // A geoid without grid file matches by name too: method 0 and no file.
    ASSERT_EQ(tTolvarWorldTransformer::SetGeoidModel("flat", p, cancelled), 1);
    EXPECT_EQ(p.GeoidMethodID(), tTolvarGeoParameters::gmNone);
    EXPECT_STREQ(p.GeoidGridFileName(), "");
    EXPECT_STREQ(p.GeoidName(), "Flat");
    EXPECT_EQ(frontEnd.ModalRuns(), 0);

    // No name fits: every geoid is offered after the entry for none.
    std::vector<std::string> seen;
    frontEnd.Add(Choose(1, &seen));
    tTolvarGeoParameters q = project;
    ASSERT_EQ(tTolvarWorldTransformer::SetGeoidModel("Other", q, cancelled), 1);
    EXPECT_EQ(seen, (std::vector<std::string>{tModelSelectDialog::Text(1012).GetString(), "EGM Geoid", "Flat"}));
    EXPECT_STREQ(q.GeoidName(), "EGM Geoid");
    frontEnd.Add(Choose(0));
    tTolvarGeoParameters r = project;
    EXPECT_EQ(tTolvarWorldTransformer::SetGeoidModel("Other", r, cancelled), 0);
    EXPECT_EQ(cancelled, 0);
    frontEnd.Add(Choose(-1));
    EXPECT_EQ(tTolvarWorldTransformer::SetGeoidModel("Other", r, cancelled), 0);
    EXPECT_EQ(cancelled, 1);
    EXPECT_TRUE(r == project);

    // The model of a grid file name, whatever its case and folder.
    tString name = "untouched";
    EXPECT_EQ(tTolvarWorldTransformer::GetGeoidModelName("egm.ggf", name), 1);
    EXPECT_STREQ(name, "EGM Geoid");
    name = "untouched";
    EXPECT_EQ(tTolvarWorldTransformer::GetGeoidModelName("EGM96.GGF", name), 0);
    EXPECT_STREQ(name, "untouched");
}

TEST(ModelSelectDialog, NamesTheMissingModelAndAnswersTheChoice)
{
    CStringArray candidates;
    candidates.Add("NAD Grid");
    tModelSelectDialog dialog(&candidates, 0, 0, 1, "Island Grid");
    CScriptedFrontEnd frontEnd;
    CFrontEndScope scope(frontEnd);
    frontEnd.Add([&](CWnd& w) {
        EXPECT_STREQ(w.GetDlgItem(tModelSelectDialog::IDC_MODEL_MESSAGE)->GetWindowTextString(),
                     "The datum transformation \"Island Grid\"\nis not in the coordinate system database.\n"
                     "Choose the datum transformation to use instead.");
        EXPECT_EQ(dynamic_cast<CComboBox*>(w.GetDlgItem(tModelSelectDialog::IDC_MODEL_LIST))->GetCurSel(), 0);
        dynamic_cast<CComboBox*>(w.GetDlgItem(tModelSelectDialog::IDC_MODEL_LIST))->UserSelect(1);
        dynamic_cast<CDialog&>(w).PressEnter();
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_STREQ(dialog.Selection(), "NAD Grid");
    EXPECT_EQ(dialog.m_nIDHelp, 33441u);
    EXPECT_EQ(tModelSelectDialog::RestoreWaitCursorMessage(), RegisterWindowMessage("VornaRestoreWaitCursor"));
}

using suite_testing::ChoosingDocument;

TEST_F(ModelsByName, ANewTransformerOnTheSystemTheUserChooses)
{
    auto* chooser = new ChoosingDocument();
    IDispatchPtr driver(chooser);
    KodrinClient::SetVornaInterface(driver);
    CScriptedPrompter prompter{IDOK, IDOK};
    CPrompterScope prompts(prompter);

    // Chosen: a transformer on that system.
    chooser->chosen = block;
    tTolvarWorldTransformer* result = nullptr;
    ASSERT_EQ(tTolvarWorldTransformer::LoadTransformer(nullptr, result), 1);
    ASSERT_NE(result, nullptr);
    EXPECT_TRUE(result->GeoParameters() == project);
    delete result;
    result = nullptr;
    EXPECT_EQ(chooser->version, 10.3);
    EXPECT_EQ(chooser->busy, 1);
    EXPECT_EQ(KodrinClient::IsWaitingForVorna(), 0);
    ASSERT_EQ(chooser->given.size(), 6u);
    EXPECT_EQ(std::string(static_cast<_bstr_t>(chooser->given[0])), "/data/current.csd");
    EXPECT_EQ(std::string(static_cast<_bstr_t>(chooser->given[1])), "Lurgate");
    EXPECT_EQ(static_cast<long>(chooser->given[4]), 2021L);

    // Nothing chosen: no transformer, no message. A refused call: the message, no transformer.
    chooser->chosen.Clear();
    EXPECT_EQ(tTolvarWorldTransformer::LoadTransformer(nullptr, result), 0);
    EXPECT_TRUE(prompter.Prompts().empty());
    chooser->selectStatus = E_FAIL;
    EXPECT_EQ(tTolvarWorldTransformer::LoadTransformer(nullptr, result), 0);
    chooser->selectStatus = S_OK;
    chooser->versionStatus = E_FAIL;
    EXPECT_EQ(tTolvarWorldTransformer::LoadTransformer(nullptr, result), 0);
    EXPECT_EQ(prompter.Prompts().size(), 2u);
    EXPECT_EQ(result, nullptr);
    KodrinClient::SetVornaInterface(nullptr);
}

namespace {

// The geodetic library folder is what the coordinate system database component names, read
// through the project server: grid files named by a system are found there, not beside the
// working folder.
TEST_F(ModelsByName, TheGeodeticFolderIsTheComponentsResourceDirectory)
{
    tOSDirectory::SetMiroskSource(nullptr);
    {
        KodrinMasterClient master;
        EXPECT_EQ(std::string(tOSDirectory::Mirosk().GetString()), dir.path());
        // Without the component there is no folder.
        KodrinClient::SetVornaInterface(nullptr);
        EXPECT_EQ(std::string(tOSDirectory::Mirosk().GetString()), "");
    }
}

}  // namespace
