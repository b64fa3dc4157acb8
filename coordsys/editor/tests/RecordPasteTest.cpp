// Records copied in one editor document and pasted into another: the stream they travel in, its
// reader against damaged data, and the merge into the target's records.
#include "coordsys/automation/CVornaRecord.h"
#include "platform/mfc/ImageList.h"
#include "platform/win/Cursor.h"
#include "coordsys/editor/DragImages.h"
#include "coordsys/editor/CVornaApp.h"
#include "coordsys/editor/CVornaDoc2.h"
#include "coordsys/editor/MainFrame.h"
#include "coordsys/editor/VornaClipboard.h"
#include "coordsys/editor/VornaRecordStream.h"
#include "coordsys/records/tDatumConversionRecord.h"
#include "coordsys/records/tEllipsoidRecord.h"
#include "coordsys/records/tGeoidConversionRecord.h"
#include "coordsys/records/tMiroskDatabase.h"
#include "coordsys/records/tSiteRecord.h"
#include "coordsys/records/tZoneRecord.h"
#include "platform/com/Bstr.h"
#include "platform/com/Variant.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Clipboard.h"
#include "platform/win/DataObject.h"
#include "platform/win/Registry.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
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

std::vector<std::uint8_t> variantBytes(const _variant_t& v)
{
    if (v.vt != (VT_ARRAY | VT_UI1))
        return {};
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(v.parray, 1, &lo);
    SafeArrayGetUBound(v.parray, 1, &hi);
    void* p = nullptr;
    SafeArrayAccessData(v.parray, &p);
    std::vector<std::uint8_t> b(static_cast<std::uint8_t*>(p), static_cast<std::uint8_t*>(p) + (hi - lo + 1));
    SafeArrayUnaccessData(v.parray);
    return b;
}

std::vector<std::uint8_t> bytesOf(const std::optional<std::string>& s)
{
    return s ? std::vector<std::uint8_t>(s->begin(), s->end()) : std::vector<std::uint8_t>();
}

// The blocks of a "CSIB" clipboard block (count, then a 16-bit length and the bytes of each); none
// when the block does not add up.
std::vector<std::vector<std::uint8_t>> csibsOf(const std::string& block)
{
    std::vector<std::vector<std::uint8_t>> out;
    if (block.size() < 4)
        return out;
    const auto* b = reinterpret_cast<const std::uint8_t*>(block.data());
    const std::uint32_t count = b[0] | b[1] << 8 | b[2] << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    std::size_t at = 4;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (at + 2 > block.size())
            return {};
        const std::size_t n = b[at] | b[at + 1] << 8;
        at += 2;
        if (at + n > block.size())
            return {};
        out.emplace_back(b + at, b + at + n);
        at += n;
    }
    return at == block.size() ? out : std::vector<std::vector<std::uint8_t>>();
}

// Hands a drag's data to the test, as the window it is dropped on would take it.
class ScriptedDrags : public win::DragService {
public:
    ScriptedDrags() : previous_(win::setDragService(this)) {}
    ~ScriptedDrags() override { win::setDragService(previous_); }
    DWORD DoDragDrop(win::DataObject& data, DWORD allowed) override
    {
        ++drags;
        return drop ? drop(data, allowed) : DROPEFFECT_NONE;
    }
    // The pictures of the copy and move cursors of the last drag (empty: none given).
    DWORD DoDragDropWithCursors(win::DataObject& data, DWORD allowed, HCURSOR copy, HCURSOR move) override
    {
        int w = 0, h = 0, x = 0, y = 0;
        copyCursor.clear();
        moveCursor.clear();
        win::CursorImage(copy, w, h, copyCursor, x, y);
        win::CursorImage(move, w, h, moveCursor, x, y);
        return DoDragDrop(data, allowed);
    }
    std::function<DWORD(win::DataObject&, DWORD)> drop;
    int drags = 0;
    std::vector<std::uint32_t> copyCursor, moveCursor;

private:
    win::DragService* previous_;
};

// Points of the editor's record view: an item of the left pane, an item of the right pane.
POINT leftItem(int row) { return POINT{10, 30 + 20 + 2 + row * 18 + 9}; }
POINT rightItem(CVornaListView* view, int row)
{
    (void)view;  // the tests give the view 800 by 500 pixels
    return POINT{600, 30 + 20 + 2 + row * 18 + 9};
}
int positionOf(const std::vector<std::string>& names, const std::string& name)
{
    const auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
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
    // The editor's window on a copy of the system database.
    CVornaListView* openWindow(CVornaApp& app)
    {
        const std::string file = dir.file("window.csd");
        std::filesystem::copy_file(seedPath, file);
        const char* argv[] = {"vorna95", file.c_str()};
        app.SetCommandLine(2, argv);
        app.SetProgramPath("/opt/vorna95");
        EXPECT_TRUE(app.InitInstance());
        main = dynamic_cast<CMainFrame*>(app.StartInteractive());
        CVornaListView* view = main ? main->ListView() : nullptr;
        EXPECT_TRUE(view && view->m_hWnd);
        if (!view || !view->m_hWnd)
            return nullptr;
        view->SendMessage(WM_SIZE, 0, MAKELPARAM(800, 500));
        return view;
    }
    void closeWindow(CVornaApp& app)
    {
        if (main)
            main->DestroyWindow();
        app.ExitInstance();
    }
    suite_testing::TempDir dir;
    std::string seedPath;
    std::vector<CVornaDoc2*> docs;
    CMainFrame* main = nullptr;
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

// The records of a stream each have their record object: the objects write the stream, remap the
// references read from it (a coordinate system's geoid model taking the place of its constant
// separation), join the coordinate systems to their groups' objects and re-point references to a
// record the target has the same.
TEST_F(RecordPaste, TheRecordObjectsWriteRemapAndRepointAPastedCoordinateSystem)
{
    // A geoid model both documents hold.
    auto userGeoid = [](CVornaDoc2* doc) {
        auto* g = new tGeoidGridRecord(tRecordCreationBlock{}, u"OBJECTS.GGF");
        g->Name(u"Objects Geoid");
        g->ExportName("OBJGEOID");
        doc->RegisterRecord(g);
        return g;
    };
    CVornaDoc2* source = newDoc();
    tGeoidConversionRecord* geoid = userGeoid(source);
    CVornaRecord* zone = userZone(source, u"Objects", "OBJECTS", 7.0);
    ASSERT_TRUE(zone);
    auto* model = dynamic_cast<tZoneRecord*>(zone->m_pRecord);
    ASSERT_TRUE(model && model->Datum());
    model->SetGeoidModel(geoid);
    model->GeoidSeparation(21.5);  // a stale constant beside the geoid model
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(WriteVornaRecordStream(*source->Database(), {model}, bytes));

    tVornaStreamRecords records;
    std::string error;
    ASSERT_TRUE(ReadVornaRecordStream(bytes.data(), bytes.size(), false, records, error, 10.2)) << error;
    ASSERT_EQ(records.Objects.size(), records.Count());
    for (CVornaRecord* object : records.Objects)
        EXPECT_EQ(object->GetClipboardFormat(), VornaRecordFormat(VornaKindOf(object->m_pRecord)))
            << Utf16ToUtf8(object->GetNameW());
    CVornaZoneRecord* pastedZone = nullptr;
    CVornaZoneGroupRecord* pastedGroup = nullptr;
    for (CVornaRecord* object : records.Objects) {
        if (auto* z = dynamic_cast<CVornaZoneRecord*>(object))
            pastedZone = z;
        if (auto* g = dynamic_cast<CVornaZoneGroupRecord*>(object))
            pastedGroup = g;
    }
    ASSERT_TRUE(pastedZone && pastedGroup);
    EXPECT_EQ(pastedZone->GetClipboardFormat(), RegisterClipboardFormat("VORNAZone"));
    const tZoneRecord* read = pastedZone->Zone();
    ASSERT_EQ(records.Sections[kStreamDatumTransformations].size(), 1u);
    ASSERT_EQ(records.Sections[kStreamGeoidModels].size(), 1u);
    EXPECT_EQ(read->DatumReference().Target, records.Sections[kStreamDatumTransformations][0].get());
    EXPECT_EQ(read->GeoidReference().Target, records.Sections[kStreamGeoidModels][0].get());
    EXPECT_EQ(read->GeoidSeparation(), kGeoNull);
    EXPECT_EQ(pastedZone->m_pGroup, pastedGroup);
    EXPECT_EQ(read->ZoneGroupReference().Target, pastedGroup->m_pRecord);
    EXPECT_EQ(pastedGroup->m_members, std::vector<CVornaZoneRecord*>{pastedZone});
    EXPECT_EQ(pastedGroup->m_dVersion, 10.2);
    // Its group replaced by another: only the group reference moves.
    tMiroskDatabaseRecord* other = source->Database()->ZoneGroups().back();
    pastedZone->ReplaceReference(pastedGroup->m_pRecord, other);
    EXPECT_EQ(read->ZoneGroupReference().Target, other);
    EXPECT_EQ(read->DatumReference().Target, records.Sections[kStreamDatumTransformations][0].get());

    // Pasted into a document of the same records, it takes the target's datum transformation,
    // geoid model and group, and no constant.
    ASSERT_TRUE(source->CopyRecords({zone}));
    CVornaDoc2* target = newDoc();
    userGeoid(target);
    tRecordList added;
    ASSERT_TRUE(target->PasteRecords(&added));
    ASSERT_EQ(added.size(), 1u);
    auto* pasted = dynamic_cast<tZoneRecord*>(added.front());
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->GeoidSeparation(), kGeoNull);
    ASSERT_TRUE(pasted->GeoidModel());
    EXPECT_EQ(pasted->GeoidModel()->Name(), geoid->Name());
    tRecordList all;
    for (std::int32_t i = 0; i < target->Database()->Count(); ++i)
        all.push_back(target->Database()->RecordAt(i));
    for (const tMiroskDatabaseRecord* ref :
         {pasted->DatumReference().Target, pasted->GeoidReference().Target, pasted->ZoneGroupReference().Target})
        EXPECT_NE(std::find(all.begin(), all.end(), ref), all.end());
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

TEST_F(RecordPaste, CoordinateSystemsJoinTheGroupOfTheirGroupsNameWithoutAQuestion)
{
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    CVornaDoc2* source = newDoc();
    CVornaRecord* zone = userZone(source, u"Regrouped", "REGROUP", 4.0);
    ASSERT_TRUE(zone);
    // The source's group shows its coordinates otherwise than the target's group of that name.
    auto* group = dynamic_cast<tZoneGroupRecord*>(static_cast<tZoneRecord*>(zone->m_pRecord)->ZoneGroup());
    ASSERT_TRUE(group);
    const auto groupName = group->Name();
    tAziParameters azi = group->AziParameters();
    azi.IncreasesWest(azi.IncreasesWest() ? 0 : 1);
    group->AziParameters(azi);
    ASSERT_TRUE(source->CopyRecords({zone}));

    CVornaDoc2* target = newDoc();
    int asked = 0;
    target->SetPasteClash([&](tMiroskDatabaseRecord&, const tMiroskDatabaseRecord&) { return ++asked, false; });
    const std::size_t groups = target->Database()->ZoneGroups().size();
    tRecordList added;
    ASSERT_TRUE(target->PasteRecords(&added));
    EXPECT_EQ(asked, 0);
    ASSERT_EQ(added.size(), 1u);
    auto* pasted = dynamic_cast<tZoneRecord*>(added.front());
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->ZoneGroup()->Name(), groupName);
    EXPECT_EQ(target->Database()->ZoneGroups().size(), groups);
    EXPECT_TRUE(prompter.Prompts().empty());

    // A group the target does not have comes along as a new group.
    CVornaDoc2* other = newDoc();
    CVornaRecord* lone = userZone(other, u"Lone", "LONE", 6.0);
    static_cast<tZoneRecord*>(lone->m_pRecord)->ZoneGroup()->Name(u"A group of its own");
    ASSERT_TRUE(other->CopyRecords({lone}));
    ASSERT_TRUE(target->PasteRecords(&added));
    EXPECT_EQ(added.size(), 2u);
    EXPECT_EQ(target->Database()->ZoneGroups().size(), groups + 1);
    EXPECT_EQ(asked, 0);
}

// A Cancel in the name conflict of any record kind abandons the paste and adds nothing; only the
// pastes of records that others depend on (coordinate systems, their groups, sites) report it.
TEST_F(RecordPaste, CancelledClashIsReportedOnlyForDependantRecords)
{
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    auto block = [] {
        tDatumCreationBlock b;
        b.Name = u"Clash";
        b.ExportName = "CLASH";
        return b;
    };
    using tMake = std::function<CVornaRecord*(CVornaDoc2*, double)>;
    const tMake ellipsoid = [&](CVornaDoc2* d, double v) {
        return d->RegisterRecord(new tEllipsoidRecord(block(), 6378000.0 + v, 6356000.0));
    };
    const tMake geoid = [&](CVornaDoc2* d, double v) {
        return d->RegisterRecord(new tGeoidGridRecord(block(), v == 1.0 ? u"first.ggf" : u"second.ggf"));
    };
    const tMake datum = [&](CVornaDoc2* d, double v) {
        tDatumCreationBlock b = block();
        b.Ellipsoid = d->Database()->Ellipsoids().empty()
                          ? nullptr
                          : dynamic_cast<tEllipsoidRecord*>(d->Database()->Ellipsoids().front());
        return d->RegisterRecord(new tMolodenskyRecord(b, 0, tVector3(v, 2.0, 3.0)));
    };
    const tMake datumGroup = [&](CVornaDoc2* d, double v) -> CVornaRecord* {
        datum(d, v);
        for (CVornaDatumGroupRecord* g : d->m_datumGroups)
            if (g->GetNameW() == u"Clash")
                return g;
        return nullptr;
    };
    const tMake zone = [&](CVornaDoc2* d, double v) { return userZone(d, u"Clash", "CLASH", v); };
    const tMake site = [&](CVornaDoc2* d, double v) {
        auto* s = new tZoneBasedSiteRecord();
        s->Name(u"Clash");
        s->ExportName("CLASH");
        s->SetZone(dynamic_cast<tZoneRecord*>(d->m_zoneGroups.front()->m_members.front()->m_pRecord));
        s->GroundScaleFactor(1.0 + v / 1000.0);
        return d->RegisterRecord(s);
    };
    struct Case {
        const char* what;
        tMake make;
        bool reported;
    };
    const Case cases[] = {
        {"ellipsoid", ellipsoid, false}, {"geoid model", geoid, false},          {"datum transformation", datum, false},
        {"datum group", datumGroup, false}, {"coordinate system", zone, true}, {"site", site, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        win::resetClipboard();
        CVornaDoc2* source = newDoc();
        CVornaRecord* copied = c.make(source, 1.0);
        ASSERT_TRUE(copied);
        ASSERT_TRUE(source->CopyRecords({copied}));
        CVornaDoc2* target = newDoc();
        ASSERT_TRUE(c.make(target, 2.0));
        target->SetModifiedFlag(false);
        const std::int32_t count = target->Database()->Count();
        bool asked = false;
        target->SetPasteClash([&](tMiroskDatabaseRecord&, const tMiroskDatabaseRecord&) { return asked = true, false; });
        const std::size_t prompts = prompter.Prompts().size();
        tRecordList added;
        EXPECT_FALSE(target->PasteRecords(&added));
        EXPECT_TRUE(asked);
        EXPECT_TRUE(added.empty());
        EXPECT_EQ(target->Database()->Count(), count);
        EXPECT_FALSE(target->IsModified());
        ASSERT_EQ(prompter.Prompts().size(), prompts + (c.reported ? 1u : 0u))
            << (prompter.Prompts().empty() ? "" : prompter.Prompts().back().text.GetString());
        if (c.reported)
            EXPECT_EQ(std::string(prompter.Prompts().back().text.GetString()), "Failed to Paste records into database.");
    }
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

TEST_F(RecordPaste, RecordsDraggedOutOfTheEditorWindowTravelAsCopyAndPasteDoes)
{
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    ScriptedDrags drags;
    CVornaApp app;
    CVornaListView* view = openWindow(app);
    ASSERT_TRUE(view);
    CVornaDoc2* doc = app.Document();
    tMiroskDatabaseRecord* zone = userZone(doc, u"Dragged", "DRAGGED", 3.0)->m_pRecord;
    const std::string groupName = Utf16ToUtf8(static_cast<tZoneRecord*>(zone)->ZoneGroup()->Name());
    const std::int32_t count = doc->Database()->Count();
    CVornaDoc2* other = newDoc();
    const std::int32_t otherCount = other->Database()->Count();

    // The coordinate system is pressed on in the right pane: a move within the drag distance is
    // still a press, a longer one starts the drag.
    view->SelectTab(0);
    view->SelectLeft(positionOf(view->LeftNames(), groupName));
    const int row = positionOf(view->RightNames(), "Dragged");
    ASSERT_GE(row, 0);
    const POINT at = rightItem(view, row);
    DWORD taken = DROPEFFECT_NONE;
    drags.drop = [&](win::DataObject& data, DWORD allowed) {
        EXPECT_EQ(allowed, DROPEFFECT_COPY | DROPEFFECT_MOVE);
        // The text lists what the stream carries: the coordinate system and the records it needs.
        const std::string text = data.GetData(CF_TEXT).value_or("");
        EXPECT_EQ(text, VornaStreamText(*doc->Database(), {zone}));
        EXPECT_EQ(text.rfind(zone->Key() + "\n", 0), 0u) << text;
        EXPECT_TRUE(data.IsDataAvailable(VornaCsibFormat()));
        const std::vector<std::uint8_t> version = bytesOf(data.GetData(VornaVersionFormat()));
        const std::vector<std::uint8_t> stream = bytesOf(data.GetData(VornaRecordFormat(kVornaZone)));
        // Another editor's document takes the coordinate system alone, as from the clipboard.
        tRecordList added;
        EXPECT_TRUE(other->PasteRecordData(VornaRecordFormat(kVornaZone), version, stream, &added));
        EXPECT_EQ(added.size(), 1u);
        EXPECT_EQ(other->Database()->Count(), otherCount + 1);
        // Dropped on this window's sites: a site of it; the drop copies, whatever was allowed.
        view->SelectTab(1);
        taken = win::deliverDrop(view->m_hWnd, data, leftItem(0), MK_LBUTTON, allowed);
        return taken;
    };
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    EXPECT_EQ(view->SelectedRight(), row);
    view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x + 3, at.y - 2));
    EXPECT_EQ(drags.drags, 0);
    view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x + 30, at.y));
    EXPECT_EQ(drags.drags, 1);
    EXPECT_EQ(taken, DROPEFFECT_COPY);
    EXPECT_EQ(doc->Database()->Count(), count + 1);
    EXPECT_EQ(view->LeftNames(), std::vector<std::string>{"Dragged"});
    // The drag has ended: moving on starts nothing.
    view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x + 60, at.y));
    EXPECT_EQ(drags.drags, 1);

    // Released before moving far, or pressed where no item is: no drag.
    view->SelectTab(3);
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(leftItem(0).x, leftItem(0).y));
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(leftItem(0).x, leftItem(0).y));
    view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(leftItem(0).x + 30, leftItem(0).y));
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 40));
    view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 40));
    EXPECT_EQ(drags.drags, 1);

    // The "No datum transformation" group is never dragged.
    view->SelectTab(2);
    int noDatum = -1;
    for (int i = 0; noDatum < 0 && i < static_cast<int>(view->LeftNames().size()); ++i) {
        view->SelectLeft(i);
        for (CVornaDatumMethodRecord* m : dynamic_cast<CVornaDatumGroupRecord*>(view->SelectedRecord())->m_members)
            if (m->m_nKind == kVornaNoDatum)
                noDatum = i;
    }
    ASSERT_GE(noDatum, 0);
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(leftItem(noDatum).x, leftItem(noDatum).y));
    view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(leftItem(noDatum).x + 30, leftItem(noDatum).y));
    EXPECT_EQ(drags.drags, 1);
    EXPECT_TRUE(prompter.Prompts().empty());
    closeWindow(app);
}

// Several records dragged carry the outlines of their items, relative to the press; the window
// they are dragged over takes them from the data, draws them at the pointer and lets them go when
// the drag drops. A single record is dragged without them.
TEST_F(RecordPaste, SeveralRecordsDraggedCarryTheOutlinesOfTheirItems)
{
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    ScriptedDrags drags;
    CVornaApp app;
    CVornaListView* view = openWindow(app);
    ASSERT_TRUE(view);
    view->SelectTab(3);
    ASSERT_GE(view->LeftNames().size(), 3u);
    const POINT first = leftItem(0), second = leftItem(1);
    int outlines = -1;
    RECT label{}, drawn{};
    int held = -1, after = -1;
    drags.drop = [&](win::DataObject& data, DWORD) {
        CDragImages carried;
        carried.ReadFrom(data);
        outlines = carried.GetSize();
        if (outlines > 0)
            label = carried[0].label;
        // Over the window: taken from the data and drawn at the pointer.
        view->DragImagesEnter(data, POINT{200, 200});
        view->DragImagesOver(POINT{200, 200});
        held = view->DragImages().GetSize();
        if (held > 0)
            drawn = view->DragImages()[0].lastLabel;
        view->DragImagesLeave();
        after = view->DragImages().GetSize();
        return DROPEFFECT_NONE;
    };
    // The first record, then the second selected, the first pressed again with Ctrl and dragged.
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(first.x, first.y));
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(first.x, first.y));
    const CVornaRecord* pressed = view->SelectedRecord();
    ASSERT_NE(pressed, nullptr);
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(second.x, second.y));
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(second.x, second.y));
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, MAKELPARAM(first.x, first.y));
    view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(first.x + 30, first.y));
    ASSERT_EQ(drags.drags, 1);
    EXPECT_EQ(outlines, 2);
    // The first row's label band: after the row's image, 6 below the row's top, relative to the
    // press.
    EXPECT_EQ(label.left, 24 - first.x);
    EXPECT_EQ(label.top, 30 + 20 + 2 + 6 - first.y);
    EXPECT_EQ(label.bottom - label.top, 2);
    EXPECT_GT(label.right, label.left);
    EXPECT_EQ(held, 2);
    EXPECT_EQ(drawn.left, 200 + label.left);
    EXPECT_EQ(drawn.top, 200 + label.top);
    EXPECT_EQ(after, 0);
    // The cursors: the pressed record's image with the copy and with the move overlay laid over it.
    const CImageList& images = view->Images();
    ASSERT_TRUE(images.IsCreated());
    const int image = pressed->GetImageBase() + (pressed->IsUserRecord() ? 1 : 0) + (pressed->IsHidden() ? 2 : 0);
    auto laid = [&](int overlay) {
        std::vector<std::uint32_t> out = images.ImagePixels(image);
        const std::vector<std::uint32_t> over = images.ImagePixels(overlay);
        for (std::size_t i = 0; i < out.size(); ++i)
            if (over[i] >> 24)
                out[i] = over[i];
        return out;
    };
    EXPECT_EQ(drags.copyCursor, laid(26));
    EXPECT_EQ(drags.moveCursor, laid(25));
    EXPECT_NE(drags.copyCursor, drags.moveCursor);
    // One record alone: no outlines.
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(first.x, first.y));
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(first.x, first.y));
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(first.x, first.y));
    view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(first.x + 30, first.y));
    ASSERT_EQ(drags.drags, 2);
    EXPECT_EQ(outlines, 0);
    closeWindow(app);
}

TEST_F(RecordPaste, CoordinateSystemsDroppedOnAGroupJoinIt)
{
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    CVornaApp app;
    CVornaListView* view = openWindow(app);
    ASSERT_TRUE(view);
    CVornaDoc2* target = app.Document();
    CVornaDoc2* source = newDoc();
    ASSERT_TRUE(source->CopyRecords({userZone(source, u"Grouped", "GROUPED", 9.0)}));
    std::optional<win::DataObject> data = win::DataObject::FromClipboard();
    ASSERT_TRUE(data);
    const std::string ownGroup = Utf16ToUtf8(source->m_zoneGroups.front()->GetNameW());
    const std::size_t groups = target->m_zoneGroups.size();
    view->SelectTab(0);
    const std::vector<std::string> names = view->LeftNames();
    ASSERT_GE(names.size(), 3u);
    const int a = names[0] == ownGroup ? 1 : 0, b = names[2] == ownGroup ? 1 : 2;

    // The group of a drop: the left pane's item under the point, the group the right pane lists,
    // or, on no item, the coordinate system's own group.
    auto groupOfDropped = [&](POINT at) -> std::string {
        const std::int32_t count = target->Database()->Count();
        const tRecordList before = target->Database()->Zones();
        EXPECT_EQ(win::deliverDrop(view->m_hWnd, *data, at, 0, DROPEFFECT_COPY), DROPEFFECT_COPY);
        EXPECT_EQ(target->Database()->Count(), count + 1);
        for (tMiroskDatabaseRecord* r : target->Database()->Zones())
            if (std::find(before.begin(), before.end(), r) == before.end())
                return Utf16ToUtf8(r->Name()) + " in " + Utf16ToUtf8(static_cast<tZoneRecord*>(r)->ZoneGroup()->Name());
        return "";
    };
    EXPECT_EQ(groupOfDropped(leftItem(a)), "Grouped in " + names[static_cast<std::size_t>(a)]);
    view->SelectLeft(b);
    EXPECT_EQ(groupOfDropped(rightItem(view, 0)), "Grouped in " + names[static_cast<std::size_t>(b)]);
    EXPECT_EQ(groupOfDropped(POINT{10, 40}), "Grouped in " + ownGroup);
    EXPECT_EQ(target->m_zoneGroups.size(), groups);
    // Dropped on a group that has it already: nothing is added.
    const std::int32_t count = target->Database()->Count();
    EXPECT_EQ(win::deliverDrop(view->m_hWnd, *data, leftItem(a), 0, DROPEFFECT_COPY), DROPEFFECT_COPY);
    EXPECT_EQ(target->Database()->Count(), count);
    EXPECT_TRUE(prompter.Prompts().empty());
    closeWindow(app);
}

TEST_F(RecordPaste, EachListTakesTheFormatsOfItsKindAndHighlightsTheGroupUnderADrag)
{
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    CVornaApp app;
    CVornaListView* view = openWindow(app);
    ASSERT_TRUE(view);
    CVornaDoc2* source = newDoc();
    ASSERT_TRUE(source->CopyRecords({userZone(source, u"Offered", "OFFERED", 3.0)}));
    std::optional<win::DataObject> zone = win::DataObject::FromClipboard();
    ASSERT_TRUE(zone);
    ASSERT_TRUE(source->CopyRecords({source->m_ellipsoids.front()}));
    std::optional<win::DataObject> ellipsoid = win::DataObject::FromClipboard();
    ASSERT_TRUE(ellipsoid);
    // Tabs: 0 coordinate systems, 1 sites, 2 datum transformations, 3 ellipsoids, 4 geoid models.
    const struct {
        int tab;
        bool zone, ellipsoid;
    } cases[] = {{0, true, false}, {1, true, false}, {2, false, false}, {3, false, true}, {4, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        view->SelectTab(c.tab);
        EXPECT_EQ(view->CanTakeRecords(*zone), c.zone);
        EXPECT_EQ(view->CanTakeRecords(*ellipsoid), c.ellipsoid);
        // A drop the list refuses adds nothing.
        if (!c.zone) {
            const std::int32_t count = app.Document()->Database()->Count();
            EXPECT_EQ(win::deliverDrop(view->m_hWnd, *zone, POINT{10, 40}, 0, DROPEFFECT_COPY), DROPEFFECT_NONE);
            EXPECT_EQ(app.Document()->Database()->Count(), count);
        }
    }
    // The members of a coordinate system group take coordinate systems, not ellipsoids.
    view->SelectTab(0);
    view->SelectLeft(0);
    const POINT member = rightItem(view, 0), group = leftItem(1);
    EXPECT_TRUE(view->CanTakeRecords(*zone, &member));
    EXPECT_FALSE(view->CanTakeRecords(*ellipsoid, &member));
    // Over the groups the item under the pointer is the drop target; elsewhere none.
    view->HighlightDropTarget(&group);
    EXPECT_EQ(view->DropTargetItem(), 1);
    view->HighlightDropTarget(&member);
    EXPECT_EQ(view->DropTargetItem(), -1);
    view->HighlightDropTarget(nullptr);
    EXPECT_EQ(view->DropTargetItem(), -1);
    EXPECT_TRUE(prompter.Prompts().empty());
    closeWindow(app);
}

TEST_F(RecordPaste, DatumTransformationsDroppedOnAGroupJoinItUnlessItHasTheirMethod)
{
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    CVornaApp app;
    CVornaListView* view = openWindow(app);
    ASSERT_TRUE(view);
    CVornaDoc2* target = app.Document();
    // A seven parameter group of the system database, and a user group holding a Molodensky
    // transformation on another ellipsoid.
    view->SelectTab(2);
    const int with = positionOf(view->LeftNames(), "NAD83 to WGS 84 (1)");
    ASSERT_GE(with, 0);
    view->SelectLeft(with);
    tMiroskDatabaseRecord* member = dynamic_cast<CVornaDatumGroupRecord*>(view->SelectedRecord())->m_members.front()->m_pRecord;
    ASSERT_EQ(VornaKindOf(member), kVornaSevenParameter);
    tDatumCreationBlock block;
    block.Name = u"Harbour Datum";
    block.ExportName = "HARBOUR";
    for (tMiroskDatabaseRecord* e : target->Database()->Ellipsoids())
        if (e != static_cast<tDatumConversionRecord*>(member)->Ellipsoid())
            block.Ellipsoid = static_cast<tEllipsoidRecord*>(e);
    ASSERT_TRUE(block.Ellipsoid);
    ASSERT_TRUE(target->RegisterRecord(new tMolodenskyRecord(block, 0, tVector3{10.0, 20.0, 30.0})));
    const int harbour = positionOf(view->LeftNames(), "Harbour Datum");
    ASSERT_GE(harbour, 0);
    const int sevenParameter = positionOf(view->LeftNames(), "NAD83 to WGS 84 (1)");

    // The source's copy of the seven parameter transformation under other names and rotations.
    CVornaDoc2* source = newDoc();
    tMiroskDatabaseRecord* same = nullptr;
    for (tMiroskDatabaseRecord* r : source->Database()->DatumTransformations())
        if (r->Key() == member->Key())
            same = r;
    ASSERT_TRUE(same);
    auto* changed = static_cast<tSevenParameterRecord*>(same->Clone());
    changed->Name(u"Mine");
    changed->ExportName("MINE");
    changed->Rotation(tVector3{1e-6, 2e-6, 3e-6});
    CVornaRecord* mine = source->RegisterRecord(changed);
    ASSERT_TRUE(mine);
    auto dataOf = [&](CVornaRecord* record) {
        EXPECT_TRUE(source->CopyRecords({record}));
        return *win::DataObject::FromClipboard();
    };
    win::DataObject changedData = dataOf(mine);
    win::DataObject sameData = dataOf(source->ObjectOf(same));
    const std::int32_t count = target->Database()->Count();

    // On the group with a seven parameter member: that member is used; 286 only when they differ.
    EXPECT_EQ(win::deliverDrop(view->m_hWnd, sameData, leftItem(sevenParameter), 0, DROPEFFECT_COPY),
              DROPEFFECT_COPY);
    EXPECT_TRUE(prompter.Prompts().empty());
    EXPECT_EQ(win::deliverDrop(view->m_hWnd, changedData, leftItem(sevenParameter), 0, DROPEFFECT_COPY),
              DROPEFFECT_COPY);
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(std::string(prompter.Prompts()[0].text.GetString()),
              "Name = Seven Parameter\nExport Name = MINE\n\nThis record already exists in the database.");
    EXPECT_EQ(target->Database()->Count(), count);

    // On the right pane listing the Molodensky group: it joins that group under the group's names
    // and with the ellipsoid of its first member.
    view->SelectLeft(harbour);
    const tRecordList before = target->Database()->DatumTransformations();
    EXPECT_EQ(win::deliverDrop(view->m_hWnd, changedData, rightItem(view, 0), 0, DROPEFFECT_COPY), DROPEFFECT_COPY);
    EXPECT_EQ(prompter.Prompts().size(), 1u);
    const tRecordList after = target->Database()->DatumTransformations();
    ASSERT_EQ(after.size(), before.size() + 1);
    const tMiroskDatabaseRecord* joined = nullptr;
    for (tMiroskDatabaseRecord* r : after)
        if (std::find(before.begin(), before.end(), r) == before.end())
            joined = r;
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->Name(), u"Harbour Datum");
    EXPECT_EQ(joined->ExportName(), "HARBOUR");
    EXPECT_EQ(static_cast<const tDatumConversionRecord*>(joined)->Ellipsoid(), block.Ellipsoid);
    EXPECT_EQ(static_cast<const tSevenParameterRecord*>(joined)->Rotation().Y(), 2e-6);
    view->SelectLeft(positionOf(view->LeftNames(), "Harbour Datum"));
    EXPECT_EQ(view->RightNames(), (std::vector<std::string>{"Molodensky", "Seven Parameter"}));

    // The "No datum transformation" group's first member has no ellipsoid: the pasted one keeps its own.
    const tRecordList beforeNoDatum = target->Database()->DatumTransformations();
    EXPECT_EQ(win::deliverDrop(view->m_hWnd, changedData, leftItem(positionOf(view->LeftNames(), "WGS 84")), 0,
                               DROPEFFECT_COPY),
              DROPEFFECT_COPY);
    for (tMiroskDatabaseRecord* r : target->Database()->DatumTransformations())
        if (std::find(beforeNoDatum.begin(), beforeNoDatum.end(), r) == beforeNoDatum.end()) {
            EXPECT_EQ(r->Name(), u"WGS 84");
            EXPECT_EQ(static_cast<const tDatumConversionRecord*>(r)->Ellipsoid(),
                      static_cast<const tDatumConversionRecord*>(member)->Ellipsoid());
        }
    EXPECT_EQ(target->Database()->DatumTransformations().size(), beforeNoDatum.size() + 1);
    closeWindow(app);
}

TEST_F(RecordPaste, CsibBlockCarriesTheCopiedSystemsWithADatum)
{
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    CVornaDoc2* doc = newDoc();
    // The document's record objects are made again for each record added: keep the model records.
    auto* zone = static_cast<tZoneRecord*>(userZone(doc, u"Held", "HELD", 4.0)->m_pRecord);
    auto* bare = static_cast<tZoneRecord*>(userZone(doc, u"Bare", "BARE", 6.0)->m_pRecord);
    bare->DatumReference() = RecordReference();
    auto* site = new tZoneBasedSiteRecord();
    site->Name(u"On Held");
    site->ExportName("ONHELD");
    site->SetZone(zone);
    tMiroskDatabaseRecord* siteRecord = doc->RegisterRecord(site)->m_pRecord;
    // The block of a system is the one the document gives for its key.
    auto csibOfKey = [&](const tMiroskDatabaseRecord* r) {
        const std::string key = r->Key();
        _variant_t csib;
        EXPECT_EQ(doc->LoadGeodeticSystem(&doc->PathName(), &key, 0, csib), S_OK) << key;
        doc->SetMode(1);
        return variantBytes(csib);
    };
    const std::string noDatumText = "Cannot create CSIB for Coordinate System Bare\nCoordinate System has no datum";
    struct Case {
        const char* what;
        std::vector<const tMiroskDatabaseRecord*> copied;
        std::vector<const tMiroskDatabaseRecord*> systems;  // none: no "CSIB" offered
        int warnings;
    };
    const Case cases[] = {
        {"a coordinate system", {zone}, {zone}, 0},
        {"one with and one without a datum", {zone, bare}, {zone}, 1},
        {"one without a datum alone", {bare}, {}, 1},
        {"a site with its coordinate system: the site alone", {siteRecord, zone}, {siteRecord}, 0},
        {"an ellipsoid", {doc->m_ellipsoids.front()->m_pRecord}, {}, 0},
        {"a coordinate system group", {zone->ZoneGroup()}, {}, 0},
    };
    for (const Case& c : cases) {
        const std::size_t prompts = prompter.Prompts().size();
        std::vector<CVornaRecord*> records;
        for (const tMiroskDatabaseRecord* r : c.copied)
            records.push_back(doc->ObjectOf(r));
        ASSERT_TRUE(doc->CopyRecords(records)) << c.what;
        std::optional<win::DataObject> data = win::DataObject::FromClipboard();
        ASSERT_TRUE(data) << c.what;
        ASSERT_EQ(prompter.Prompts().size(), prompts + static_cast<std::size_t>(c.warnings)) << c.what;
        if (c.warnings)
            EXPECT_EQ(std::string(prompter.Prompts().back().text.GetString()), noDatumText) << c.what;
        EXPECT_TRUE(data->IsDataAvailable(VornaVersionFormat())) << c.what;
        if (c.systems.empty()) {
            EXPECT_FALSE(data->IsDataAvailable(VornaCsibFormat())) << c.what;
            continue;
        }
        const std::optional<std::string> block = data->GetData(VornaCsibFormat());
        ASSERT_TRUE(block) << c.what;
        const std::vector<std::vector<std::uint8_t>> csibs = csibsOf(*block);
        ASSERT_EQ(csibs.size(), c.systems.size()) << c.what;
        for (std::size_t i = 0; i < csibs.size(); ++i) {
            EXPECT_FALSE(csibs[i].empty()) << c.what;
            EXPECT_EQ(csibs[i], csibOfKey(c.systems[i])) << c.what;
        }
    }

    // A drag offers "CSIB" for rendering: the warning comes when a drop target asks for it.
    win::DataObject dragged;
    const std::size_t prompts = prompter.Prompts().size();
    ASSERT_TRUE(doc->FillDataSource({doc->ObjectOf(bare)}, dragged));
    EXPECT_TRUE(dragged.IsDataAvailable(VornaCsibFormat()));
    EXPECT_EQ(prompter.Prompts().size(), prompts);
    EXPECT_FALSE(dragged.GetData(VornaCsibFormat()));
    EXPECT_EQ(prompter.Prompts().size(), prompts + 1);
}

}  // namespace vorna95_paste_test
