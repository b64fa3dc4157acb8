// Records copied in one editor document and pasted into another: the stream they travel in, its
// reader against damaged data, and the merge into the target's records.
#include "coordsys/automation/CVornaRecord.h"
#include "coordsys/editor/CVornaApp.h"
#include "coordsys/editor/CVornaDoc2.h"
#include "coordsys/editor/MainFrame.h"
#include "coordsys/editor/VornaClipboard.h"
#include "coordsys/editor/VornaRecordStream.h"
#include "coordsys/records/tDatumConversionRecord.h"
#include "coordsys/records/tMiroskDatabase.h"
#include "coordsys/records/tSiteRecord.h"
#include "coordsys/records/tZoneRecord.h"
#include "platform/com/Bstr.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Clipboard.h"
#include "platform/win/DataObject.h"
#include "platform/win/Registry.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace vorna95_paste_test {

std::set<std::string> recordRows(const std::string& file)
{
    const std::string command = "sqlite3 '" + file +
                                "' \"SELECT kind||'|'||name||'|'||export_name||'|'||system_number FROM record\" 2>&1";
    std::set<std::string> rows;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, p))
            rows.insert(buf);
        ::pclose(p);
    }
    return rows;
}

class RecordPaste : public ::testing::Test {
protected:
    void SetUp() override
    {
        win::RegistryStore::erase();
        win::resetClipboard();
        CVornaApp::LoadResources();
        seedPath = dir.file("system.csd");
        std::filesystem::copy_file(VORNA95_SEED_FILE, seedPath);
        win::RegKey key;
        ASSERT_EQ(key.create(HKEY_CURRENT_USER, "Software\\Corvane\\Share"), ERROR_SUCCESS);
        ASSERT_EQ(key.writeString("SystemDatabaseFile", seedPath), ERROR_SUCCESS);
    }
    void TearDown() override
    {
        win::resetClipboard();
        for (CVornaDoc2* d : docs)
            d->Release();
    }
    CVornaDoc2* newDoc()
    {
        auto* d = new CVornaDoc2(true);
        d->AddRef();
        docs.push_back(d);
        EXPECT_TRUE(d->OnNewDocument());
        return d;
    }
    // A user copy of the first system coordinate system, with a working area of its own.
    static CVornaRecord* userZone(CVornaDoc2* doc, const char16_t* name, const char* exportName, double south)
    {
        tMiroskDatabaseRecord* model = doc->m_zoneGroups.front()->m_members.front()->m_pRecord;
        auto* copy = dynamic_cast<tZoneRecord*>(model->Clone());
        copy->Name(name);
        copy->ExportName(exportName);
        copy->HasWorkingArea(1);
        copy->SetArea(south, south + 1.0, 10.0, 11.0);
        return doc->RegisterRecord(copy);
    }
    suite_testing::TempDir dir;
    std::string seedPath;
    std::vector<CVornaDoc2*> docs;
};

TEST_F(RecordPaste, CopyInOneDocumentPastesOnlyTheNewCoordinateSystemIntoAnother)
{
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    CVornaDoc2* source = newDoc();
    CVornaRecord* zone = userZone(source, u"Site Grid", "SITEGRD", 12.5);
    ASSERT_TRUE(zone);
    ASSERT_TRUE(source->CopyRecords({zone}));

    CVornaDoc2* target = newDoc();
    EXPECT_EQ(target->PasteableFormat(), VornaRecordFormat(kVornaZone));
    tRecordList added;
    ASSERT_TRUE(target->PasteRecords(&added));
    ASSERT_EQ(added.size(), 1u);
    auto* pasted = dynamic_cast<tZoneRecord*>(added.front());
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->Name(), u"Site Grid");
    EXPECT_EQ(pasted->AreaSouth(), 12.5);
    EXPECT_EQ(pasted->IsSystem(), 0);
    // Its datum, geoid and group are the target's own records.
    tRecordList all;
    for (std::int32_t i = 0; i < target->Database()->Count(); ++i)
        all.push_back(target->Database()->RecordAt(i));
    for (const tMiroskDatabaseRecord* ref : {pasted->DatumReference().Target, pasted->ZoneGroupReference().Target})
        EXPECT_NE(std::find(all.begin(), all.end(), ref), all.end());
    EXPECT_TRUE(target->IsModified());
    EXPECT_TRUE(prompter.Prompts().empty());

    const std::string saved = dir.file("target.csd");
    ASSERT_TRUE(target->OnSaveDocument(saved));
    const std::set<std::string> before = recordRows(seedPath), after = recordRows(saved);
    ASSERT_GT(before.size(), 100u);
    std::vector<std::string> gained, lost;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(gained));
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(lost));
    ASSERT_EQ(gained.size(), 1u);
    EXPECT_NE(gained[0].find("|Site Grid|SITEGRD|"), std::string::npos) << gained[0];
    EXPECT_TRUE(lost.empty());

    // Pasting the same again reuses the record: nothing is added.
    ASSERT_TRUE(target->PasteRecords(&added));
    EXPECT_TRUE(added.empty());
}

TEST_F(RecordPaste, AClashIsRenamedAndTheSameRecordReused)
{
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    CVornaDoc2* source = newDoc();
    CVornaRecord* zone = userZone(source, u"Job", "JOB", 1.0);
    CVornaDoc2* target = newDoc();
    ASSERT_TRUE(userZone(target, u"Job", "JOB", 200.0));
    const std::int32_t count = target->Database()->Count();

    ASSERT_TRUE(source->CopyRecords({zone}));
    tRecordList added;
    ASSERT_TRUE(target->PasteRecords(&added));
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->Name(), u"Job (1)");
    EXPECT_EQ(added[0]->ExportName(), "JOB (1)");
    EXPECT_EQ(target->Database()->Count(), count + 1);

    // A resolver that declines abandons the paste with 285 and leaves the names as they were.
    CVornaDoc2* third = newDoc();
    ASSERT_TRUE(userZone(third, u"Job", "JOB", 300.0));
    const std::int32_t thirdCount = third->Database()->Count();
    third->SetPasteClash([](tMiroskDatabaseRecord&, const tMiroskDatabaseRecord&) { return false; });
    EXPECT_FALSE(third->PasteRecords(&added));
    EXPECT_EQ(third->Database()->Count(), thirdCount);
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(std::string(prompter.Prompts()[0].text.GetString()), "Failed to Paste records into database.");
}

TEST_F(RecordPaste, AnotherDataVersionIsRefused)
{
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    CVornaDoc2* source = newDoc();
    CVornaRecord* zone = userZone(source, u"Other", "OTHER", 1.0);
    ASSERT_TRUE(source->CopyRecords({zone}));
    CVornaDoc2* target = newDoc();
    target->Database()->SetUpgradeLevel(static_cast<std::int16_t>(target->Database()->UpgradeLevel() + 1));
    const std::int32_t count = target->Database()->Count();
    EXPECT_EQ(target->PasteableFormat(), 0u);
    EXPECT_FALSE(target->PasteRecords());
    EXPECT_EQ(target->Database()->Count(), count);
    EXPECT_TRUE(prompter.Prompts().empty());
}

TEST_F(RecordPaste, ReferencesOutsideTheStreamAreRefusedWith285)
{
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    CVornaDoc2* source = newDoc();
    tMiroskDatabase& db = *source->Database();
    tMiroskDatabaseRecord* datum = nullptr;
    for (tMiroskDatabaseRecord* r : db.DatumTransformations())
        if (static_cast<tDatumConversionRecord*>(r)->Ellipsoid())
            datum = r;
    ASSERT_TRUE(datum);
    tMiroskDatabaseRecord* ellipsoid = static_cast<tDatumConversionRecord*>(datum)->Ellipsoid();
    std::vector<std::uint8_t> full, alone;
    ASSERT_TRUE(WriteVornaRecordStream(db, {datum}, full));
    ASSERT_TRUE(WriteVornaRecordStream(db, {ellipsoid}, alone));
    // The full stream: ellipsoid section (as the lone ellipsoid's), empty geoid section, the datum,
    // three empty sections. Without the ellipsoid the datum names a record that is not there.
    ASSERT_GT(full.size(), alone.size() + 16);
    std::vector<std::uint8_t> broken(8, 0);
    broken.insert(broken.end(), full.begin() + static_cast<long>(alone.size() + 4), full.end());
    const std::uint32_t format = VornaRecordFormat(kVornaDatum);
    const std::vector<std::uint8_t> version = VornaVersionBlock(db);

    CVornaDoc2* target = newDoc();
    const std::int32_t count = target->Database()->Count();
    tVornaStreamRecords records;
    std::string error;
    EXPECT_TRUE(ReadVornaRecordStream(full.data(), full.size(), false, records, error)) << error;
    EXPECT_FALSE(ReadVornaRecordStream(broken.data(), broken.size(), false, records, error));
    EXPECT_EQ(error, "A record refers to a record that the data does not carry.");
    EXPECT_FALSE(target->PasteRecordData(format, version, broken));
    EXPECT_EQ(target->Database()->Count(), count);
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(std::string(prompter.Prompts()[0].text.GetString()), "Failed to Paste records into database.");
    EXPECT_FALSE(target->IsModified());
}

TEST_F(RecordPaste, ReaderRefusesTruncatedAndDamagedStreams)
{
    CVornaDoc2* source = newDoc();
    CVornaRecord* zone = userZone(source, u"Cut", "CUT", 5.0);
    std::vector<std::uint8_t> good, simple;
    ASSERT_TRUE(WriteVornaRecordStream(*source->Database(), {zone->m_pRecord}, good));
    ASSERT_TRUE(WriteVornaRecordStream(*source->Database(), {source->m_ellipsoids.front()->m_pRecord}, simple));
    tVornaStreamRecords records;
    std::string error;
    ASSERT_TRUE(ReadVornaRecordStream(good.data(), good.size(), false, records, error)) << error;
    EXPECT_EQ(records.Sections[kStreamZones].size(), 1u);
    EXPECT_EQ(records.Sections[kStreamZoneGroups].size(), 1u);
    ASSERT_TRUE(ReadVornaRecordStream(simple.data(), simple.size(), true, records, error)) << error;
    EXPECT_EQ(records.Count(), 1u);

    // Every shorter prefix fails with a reason.
    for (std::size_t n = 0; n < good.size(); ++n) {
        error.clear();
        EXPECT_FALSE(ReadVornaRecordStream(good.data(), n, false, records, error)) << n;
        EXPECT_FALSE(error.empty()) << n;
        EXPECT_EQ(records.Count(), 0u) << n;
    }
    auto with = [](const std::vector<std::uint8_t>& base, std::size_t at, std::uint32_t v) {
        std::vector<std::uint8_t> b = base;
        for (int i = 0; i < 4; ++i)
            b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
        return b;
    };
    // A datum transformation's stream starts with its ellipsoid: count at 0, identity at 4, kind at 8.
    std::vector<std::uint8_t> datum;
    for (tMiroskDatabaseRecord* r : source->Database()->DatumTransformations())
        if (datum.empty() && static_cast<tDatumConversionRecord*>(r)->Ellipsoid()) {
            ASSERT_TRUE(WriteVornaRecordStream(*source->Database(), {r}, datum));
        }
    ASSERT_FALSE(datum.empty());
    std::vector<std::uint8_t> trailing = good;
    trailing.push_back(0);
    std::vector<std::uint8_t> twice = simple;  // one ellipsoid written twice under one identity
    twice[0] = 2;
    twice.insert(twice.end(), simple.begin() + 4, simple.end());
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool simple;
        std::string error;
    };
    const Case cases[] = {
        {"negative count", with(datum, 0, 0xFFFFFFFFu), false, "The record data ends early."},
        {"huge count", with(datum, 0, 0x7FFFFFFFu), false, ""},
        {"unknown kind", with(datum, 8, 0x60000099u), false, "The record data holds an unknown record kind 0x60000099."},
        {"kind of another section", with(datum, 8, 0x60000010u), false,
         "The record data holds an unknown record kind 0x60000010."},
        {"coordinate system in a simple stream", with(simple, 8, 0x60000010u), true,
         "The record data holds an unknown record kind 0x60000010."},
        {"no identity", with(simple, 4, 0xFFFFFFFFu), true, "The record data names two records alike."},
        {"bytes after the records", trailing, false, "The record data carries bytes after its records."},
        {"identity twice", twice, true, "The record data names two records alike."},
        {"garbage", std::vector<std::uint8_t>(64, 0xA5), false, ""},
        {"simple stream read as dependant", simple, false, ""},
    };
    for (const Case& c : cases) {
        error.clear();
        EXPECT_FALSE(ReadVornaRecordStream(c.bytes.data(), c.bytes.size(), c.simple, records, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        if (!c.error.empty()) {
            EXPECT_EQ(error, c.error) << c.what;
        }
    }
}

TEST_F(RecordPaste, CoordinateSystemsPastedOnTheSitesMakeOneSiteEach)
{
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    CVornaDoc2* source = newDoc();
    // The document's record objects are made again for each record added: keep the model records.
    tMiroskDatabaseRecord* withDatum = userZone(source, u"Pit", "PIT", 4.0)->m_pRecord;
    tMiroskDatabaseRecord* noDatum = userZone(source, u"Bare", "BARE", 6.0)->m_pRecord;
    static_cast<tZoneRecord*>(noDatum)->DatumReference() = RecordReference();
    tMiroskDatabase& db = *source->Database();
    std::vector<std::uint8_t> one, two;
    ASSERT_TRUE(WriteVornaRecordStream(db, {withDatum}, one));
    ASSERT_TRUE(WriteVornaRecordStream(db, {withDatum, noDatum}, two));
    const std::vector<std::uint8_t> version = VornaVersionBlock(db);

    CVornaDoc2* target = newDoc();
    tRecordList added;
    ASSERT_TRUE(target->PasteZonesAsSites(version, one, &added));
    ASSERT_EQ(added.size(), 2u);
    auto* site = dynamic_cast<tZoneBasedSiteRecord*>(added[1]);
    ASSERT_TRUE(site);
    EXPECT_EQ(site->Name(), u"Pit");
    EXPECT_EQ(site->ExportName(), "PIT");
    EXPECT_EQ(site->Zone(), added[0]);
    EXPECT_EQ(site->OwnDatum(), nullptr);
    EXPECT_FALSE(site->LLHAdjustment().has_value());
    // Again: the coordinate system and its site are found the same, nothing is added.
    ASSERT_TRUE(target->PasteZonesAsSites(version, one, &added));
    EXPECT_TRUE(added.empty());
    EXPECT_TRUE(prompter.Prompts().empty());

    // A coordinate system without a datum transformation needs the chooser's answer.
    const std::int32_t count = target->Database()->Count();
    EXPECT_FALSE(target->PasteZonesAsSites(version, two, &added));
    EXPECT_EQ(target->Database()->Count(), count);
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    tMiroskDatabaseRecord* datum = target->Database()->DatumTransformations().front();
    std::vector<std::string> asked;
    target->SetSiteDatumChooser([&](const tMiroskDatabaseRecord& zone) {
        asked.push_back(Utf16ToUtf8(zone.Name()));
        return datum;
    });
    ASSERT_TRUE(target->PasteZonesAsSites(version, two, &added));
    EXPECT_EQ(asked, std::vector<std::string>{"Bare"});
    ASSERT_EQ(added.size(), 2u);  // the bare coordinate system and its site
    auto* bareSite = dynamic_cast<tZoneBasedSiteRecord*>(added[1]);
    ASSERT_TRUE(bareSite);
    EXPECT_EQ(bareSite->OwnDatum(), datum);
}

TEST_F(RecordPaste, RecordsDroppedOnTheEditorWindowOrPastedThroughItsCommand)
{
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    const std::string file = dir.file("window.csd");
    std::filesystem::copy_file(seedPath, file);
    CVornaApp app;
    const char* argv[] = {"vorna95", file.c_str()};
    app.SetCommandLine(2, argv);
    app.SetProgramPath("/opt/vorna95");
    ASSERT_TRUE(app.InitInstance());
    auto* main = dynamic_cast<CMainFrame*>(app.StartInteractive());
    ASSERT_NE(main, nullptr);
    CVornaListView* view = main->ListView();
    ASSERT_TRUE(view && view->m_hWnd);
    CVornaDoc2* target = app.Document();
    const std::int32_t count = target->Database()->Count();

    CVornaDoc2* source = newDoc();
    ASSERT_TRUE(source->CopyRecords({userZone(source, u"Dropped", "DROPPED", 7.0)}));
    std::optional<win::DataObject> data = win::DataObject::FromClipboard();
    ASSERT_TRUE(data);
    // Dropped on the coordinate systems tab: the coordinate system alone is added, as a copy.
    view->SelectTab(0);
    EXPECT_EQ(win::deliverDrop(view->m_hWnd, *data, POINT{5, 5}, 0, DROPEFFECT_COPY | DROPEFFECT_MOVE),
              DROPEFFECT_COPY);
    EXPECT_EQ(target->Database()->Count(), count + 1);
    // Pasted on the sites tab: a site made of it (the coordinate system is the same one).
    view->SelectTab(1);
    view->OnEditPaste();
    EXPECT_EQ(target->Database()->Count(), count + 2);
    EXPECT_EQ(view->LeftNames(), std::vector<std::string>{"Dropped"});

    // Records of another data version are not taken.
    win::DataObject other = *data;
    std::string version = *other.GetData(VornaVersionFormat());
    version[4] = static_cast<char>(version[4] + 1);
    other.SetData(VornaVersionFormat(), version);
    EXPECT_EQ(win::deliverDrop(view->m_hWnd, other, POINT{5, 5}, 0, DROPEFFECT_COPY), DROPEFFECT_NONE);
    EXPECT_EQ(target->Database()->Count(), count + 2);
    EXPECT_TRUE(prompter.Prompts().empty());
    main->DestroyWindow();
    app.ExitInstance();
}

}  // namespace vorna95_paste_test
