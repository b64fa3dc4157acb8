// The automation document over the seed database: storing systems given as CSIBs (both routes),
// the member checks, the editor reached through its registration, and the record objects.
#include "coordsys/automation/CVornaAppManager.h"
#include "coordsys/automation/CVornaDoc.h"
#include "geodesy/engine/geo_csib_holder.h"
#include "coordsys/records/RecordExchange.h"
#include "coordsys/records/tDatumConversionRecord.h"
#include "coordsys/records/tEllipsoidRecord.h"
#include "coordsys/records/tGeoSystemAssembler.h"
#include "coordsys/records/tProjectionZoneRecords.h"
#include "coordsys/records/tMiroskDatabase.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassFactory.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Mutex.h"
#include "platform/win/Registry.h"
#include "testing/ChildProcess.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace automation_document_test {

// Lines of a query through the sqlite3 program.
std::vector<std::string> sqlite(const std::string& file, const std::string& query)
{
    // The shell gets the path in single quotes and the query in double quotes, so a path must hold
    // no single quote and a query no double quote or dollar sign.
    const std::string command = "sqlite3 '" + file + "' \"" + query + "\"";
    std::vector<std::string> lines;
    FILE* p = ::popen(command.c_str(), "r");
    // A pipe that cannot be opened gives the same empty list as a query without rows.
    if (!p)
        return lines;
    char buf[512];
    // A read takes at most 511 characters, so a longer row would come back as several entries. The
    // names queried in these tests are far shorter.
    while (std::fgets(buf, sizeof buf, p)) {
        std::string line(buf);
        // Line ends are stripped so that a row compares equal to a plain literal. Columns stay
        // joined by the program's default separator, as in "My Zone|MYZONE".
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        lines.push_back(line);
    }
    ::pclose(p);
    return lines;
}

std::vector<std::string> names(const _variant_t& v)
{
    std::vector<std::string> out;
    // A list with nothing in it is reported as VT_EMPTY and not as an array without elements, so
    // any other type simply becomes an empty vector.
    if (v.vt != (VT_ARRAY | VT_BSTR))
        return out;
    // These starting bounds describe an empty array: with 0 and -1 the loop below does not run.
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(v.parray, 1, &lo);
    SafeArrayGetUBound(v.parray, 1, &hi);
    for (LONG i = lo; i <= hi; ++i) {
        BSTR b = nullptr;
        // The element handed out is a copy that belongs to the caller, which is why each string is
        // freed once it has been converted.
        SafeArrayGetElement(v.parray, &i, &b);
        out.push_back(BstrToUtf8(b));
        SysFreeString(b);
    }
    return out;
}

_variant_t bytesVariant(const std::vector<std::uint8_t>& b)
{
    _variant_t v;
    SAFEARRAY* sa = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(b.size()));
    void* p = nullptr;
    SafeArrayAccessData(sa, &p);
    // The data pointer of an empty vector may be null, and memcpy must not be given a null pointer
    // even for zero bytes.
    if (!b.empty())
        std::memcpy(p, b.data(), b.size());
    SafeArrayUnaccessData(sa);
    // Type and pointer are set by hand, which passes the array to the variant. Its destructor
    // destroys the array, so nothing here may do so.
    v.vt = VT_ARRAY | VT_UI1;
    v.parray = sa;
    return v;
}

std::vector<std::uint8_t> bytes(const _variant_t& v)
{
    if (v.vt != (VT_ARRAY | VT_UI1))
        return {};
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(v.parray, 1, &lo);
    SafeArrayGetUBound(v.parray, 1, &hi);
    void* p = nullptr;
    SafeArrayAccessData(v.parray, &p);
    // Both bounds are inclusive, hence the added one: bounds 0 and 63 give 64 bytes, and 0 and -1
    // give none.
    std::vector<std::uint8_t> b(static_cast<std::uint8_t*>(p), static_cast<std::uint8_t*>(p) + (hi - lo + 1));
    SafeArrayUnaccessData(v.parray);
    return b;
}

class AutomationDocument : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test works on its own copy of the seed, so a test that writes or changes file times
        // cannot disturb another.
        std::filesystem::copy_file(CSAUTOMATION_SEED_FILE, data.file("seed.csd"));
        seedPath = data.file("seed.csd");
        win::RegKey share;
        ASSERT_EQ(share.create(HKEY_CURRENT_USER, "Software\\Corvane\\Share"), ERROR_SUCCESS);
        // The shared data directory is pointed at the temporary folder before the manager loads,
        // so the value is already there when Load runs.
        ASSERT_EQ(share.writeString("CurrentGeoDataDirectory", data.path()), ERROR_SUCCESS);
        CVornaAppManager::Get().Load();
        std::unique_ptr<tMiroskDatabase> db;
        // The database is loaded into a local first and moved to the member only after the check,
        // so a failed load leaves seed null. Tests use it just to look up keys; documents load the
        // file for themselves.
        ASSERT_EQ(LoadDatabaseFile(Utf8ToUtf16(seedPath), db), S_OK);
        seed = std::move(db);
    }

    std::string key(std::int32_t number) const
    {
        // The first system with the number wins. A number the seed lacks gives an empty key, and
        // LoadGeodeticSystem takes an empty key as WGS-84 and succeeds, so pass only numbers that
        // the seed holds.
        for (std::int32_t i = 0; i < seed->Count(); ++i)
            if (seed->RecordAt(i)->IsSystem() && seed->RecordAt(i)->SystemNumber() == number)
                return seed->RecordAt(i)->Key();
        return {};
    }
    // The CSIB of a user system of its own (ellipsoid, seven parameter datum, group, transverse
    // Mercator zone), none of which the seed holds.
    static std::vector<std::uint8_t> userSystemCsib()
    {
        // Fills the fields that every kind of record shares. The blocks for datum and zone derive
        // from this one and get their extra references afterwards.
        auto block = [](const char* exportName, const char16_t* name) {
            tRecordCreationBlock b;
            b.Name = name;
            b.ExportName = exportName;
            return b;
        };
        tMiroskDatabase db;
        auto* e = new tEllipsoidRecord(block("MYELL", u"My Ellipsoid"), 6378137, 6356752.314140356);
        db.Add(e);
        tDatumCreationBlock d;
        // The cast assigns only the base part of the block, leaving the derived members to be set
        // on their own, as the ellipsoid is on the next line.
        static_cast<tRecordCreationBlock&>(d) = block("MYDATUM", u"My Datum");
        d.Ellipsoid = e;
        auto* datum = new tSevenParameterRecord(d, 0, tVector3(1, 2, 3), tVector3(), 1.0);
        db.Add(datum);
        auto* g = new tZoneGroupRecord(block("MYGROUP", u"My Group"), tAziParameters());
        db.Add(g);
        tZoneCreationBlock zb;
        static_cast<tRecordCreationBlock&>(zb) = block("MYZONE", u"My Zone");
        zb.ZoneGroup = g;
        zb.Datum = datum;
        auto* z = new tTransverseMercatorZoneRecord(zb, 0, 0.15707963267948966, 0, 500000, 0.9996);
        db.Add(z);
        // The references are indexed after the fourth record is in and before the assembler walks
        // from the zone to its group, datum and ellipsoid.
        db.IndexAllReferences();
        std::unique_ptr<tCSIBSystem> csib = tGeoSystemAssembler(z, nullptr, nullptr, kGeoNull, u"").MakeCSIB();
        // Failure is passed on as an empty vector, since a function that returns a value cannot
        // use the ASSERT macros. The caller has to check for it.
        if (!csib)
            return {};
        // The bytes are copied out because the CSIB object and the local database both end with
        // this function.
        return std::vector<std::uint8_t>(csib->Bytes(), csib->Bytes() + csib->Size());
    }
    // An empty database file.
    std::string emptyDatabase(const std::string& name)
    {
        tMiroskDatabase empty;
        // EXPECT is used because ASSERT needs a function returning void. A failed save is
        // recorded, and the path is returned all the same.
        EXPECT_EQ(SaveDatabaseFile(empty, Utf8ToUtf16(data.file(name))), S_OK);
        return data.file(name);
    }
    // The CSIB of a seeded system at a version.
    std::vector<std::uint8_t> csibOf(std::int32_t number, double version)
    {
        // The document is reference counted: the AddRef here is matched by the Release below, and
        // it is not deleted directly.
        auto* doc = new CVornaDoc();
        doc->AddRef();
        // The version has to be chosen before the load, which produces the CSIB in that version.
        doc->SetCSIBVersion(version);
        _variant_t csib;
        const std::string k = key(number);
        EXPECT_EQ(doc->LoadGeodeticSystem(&seedPath, &k, 0, csib), S_OK);
        doc->Release();
        // The variant is read after the document has been released, so the result depends on the
        // array in the variant alone.
        return bytes(csib);
    }

    // Declared first and so destroyed last: the folder outlives the database that was loaded from
    // it.
    suite_testing::TempDir data;
    std::string seedPath;
    std::unique_ptr<tMiroskDatabase> seed;
};

// A document as a caller holds it.
struct Doc {
    // Takes one reference for the life of the object and gives it back in the destructor, so a
    // test that leaves early through a failed ASSERT still releases its document.
    Doc() : p(new CVornaDoc()) { p->AddRef(); }
    ~Doc() { p->Release(); }
    CVornaDoc* operator->() const { return p; }
    // Open to the tests because some objects, such as the temporary site records, are built with
    // the plain document pointer.
    CVornaDoc* p;
};

}  // namespace automation_document_test

using automation_document_test::AutomationDocument;

TEST_F(AutomationDocument, CreateRecordStoresTheSystemThroughEitherRoute)
{
    using namespace automation_document_test;
    const std::vector<std::uint8_t> user = userSystemCsib();
    ASSERT_FALSE(user.empty());

    // The record model's route: ellipsoid, datum transformation, zone group and zone.
    const std::string file = emptyDatabase("engine.csd");
    {
        Doc doc;
        std::u16string name;
        bool given = false;
        // The kinds are bits: 0x1B is 0x01 + 0x02 + 0x08 + 0x10, for ellipsoid, datum
        // transformation, zone group and zone. The test of failures uses 0x13, the same set
        // without 0x08, and gets the code for a missing group.
        ASSERT_EQ(doc->CreateRecord(&file, bytesVariant(user), 0x1B, false, name, given), S_OK);
        EXPECT_TRUE(given);
        EXPECT_EQ(Utf16ToUtf8(name), "My Zone");
        EXPECT_EQ(doc->Mode(), 2);
    }
    // The file started empty, so these four rows are all that was written. Ordered by id they also
    // show the sequence: a record is stored after those it refers to, the zone last.
    EXPECT_EQ(sqlite(file, "SELECT name, export_name FROM record ORDER BY id"),
              (std::vector<std::string>{"My Ellipsoid|MYELL", "My Datum|MYDATUM", "My Group|MYGROUP",
                                        "My Zone|MYZONE"}));

    // The component's route: at version 10.3 with the flag, the coordinate system with what it needs.
    const std::vector<std::uint8_t> utm33 = csibOf(1133, 10.3);
    const std::string file2 = emptyDatabase("component.csd");
    {
        Doc doc;
        // The document is set to the version that the CSIB was made with above.
        ASSERT_EQ(doc->SetCSIBVersion(10.3), S_OK);
        std::u16string name;
        bool given = false;
        // Only the bit of the coordinate system is given here, yet its zone group arrives too, as
        // the next check but one shows with "UTM South". With this flag the records it needs come
        // along without being asked for.
        ASSERT_EQ(doc->CreateRecord(&file2, bytesVariant(utm33), 0x10, true, name, given), S_OK);
        EXPECT_EQ(Utf16ToUtf8(name), "WGS 84 / UTM zone 33S");
        EXPECT_EQ(names(doc->GetZoneGroupNames()), std::vector<std::string>{"UTM South"});
    }
    const std::vector<std::string> rows = sqlite(file2, "SELECT name FROM record ORDER BY id");
    // Only the system itself is looked for, because the number and order of the records stored
    // with it are left to the component.
    EXPECT_NE(std::find(rows.begin(), rows.end(), "WGS 84 / UTM zone 33S"), rows.end());
}

// Saving refuses a file the document holds read-only, asks before it overwrites a file another
// program wrote after it was read or one of an older format, and says when the write fails.
TEST_F(AutomationDocument, SavingAsksAndReportsWithTheLibrarysOwnMessages)
{
    using namespace automation_document_test;
    namespace fs = std::filesystem;
    const std::string file = emptyDatabase("saved.csd");
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    Doc doc;
    // LoadFile opens the file to look at, which makes the document hold it read-only. The save is
    // then refused with a message and no answer has to be prepared.
    ASSERT_EQ(doc->LoadFile(&file), S_OK);
    EXPECT_FALSE(doc->OnSaveDocument(file));
    EXPECT_EQ(prompter.LastText(), "Cannot save to this file\nFile is Read Only");

    const std::string changed = "The file has been changed by another application since it was opened.  Do you "
                                "want to overwrite the file and lose any external changes?";
    ASSERT_EQ(doc->OpenForEditing(file), S_OK);
    // Only the time stamp is moved, by five seconds, and the content stays as it was. That alone
    // must count as a change by another program.
    const auto later = fs::last_write_time(file) + std::chrono::seconds(5);
    fs::last_write_time(file, later);
    // An answer has to be queued before the call that asks the question.
    prompter.Answer(IDNO);
    EXPECT_FALSE(doc->OnSaveDocument(file));
    EXPECT_EQ(prompter.LastText(), changed);
    EXPECT_EQ(fs::last_write_time(file), later) << "the other program's file is kept";
    prompter.Answer(IDYES);
    EXPECT_TRUE(doc->OnSaveDocument(file));
    // The question came twice, once answered no and once yes. No answer may remain, or it would be
    // taken by a later question and hide a mistake there.
    EXPECT_EQ(prompter.Count(changed), 2);
    EXPECT_EQ(prompter.Remaining(), 0);
    // Saved, the file is the document's own again: no question.
    EXPECT_TRUE(doc->OnSaveDocument(file));
    EXPECT_EQ(prompter.Count(changed), 2);

    // A database of an older format is overwritten only when the user agrees.
    doc->Database()->SetFormatVersion(tMiroskDatabase::CurrentFormatVersion() - 1);
    prompter.Answer(IDNO);
    EXPECT_FALSE(doc->OnSaveDocument(file));
    EXPECT_NE(prompter.LastText().find("earlier version"), std::string::npos) << prompter.LastText();

    // The folder "nowhere" does not exist, so the write itself fails, and the last message is the
    // one for a failed save.
    EXPECT_FALSE(doc->OnSaveDocument(data.file("nowhere/saved.csd")));
    EXPECT_EQ(prompter.LastText(), "Failed to save document.");
}

// A database that cannot be opened or read is told with the library's own message, whether the
// document loads it to look at or to edit; the document is then empty and the next call tries again.
TEST_F(AutomationDocument, AFileThatCannotBeOpenedIsToldAndLeavesTheDocumentEmpty)
{
    using namespace automation_document_test;
    const std::string file = emptyDatabase("good.csd");
    const std::string missing = data.file("missing.csd");
    // This file exists and can be read but is no database, while the missing one fails earlier.
    // Both must end in the same code and message.
    const std::string garbage = data.write("garbage.csd", std::string(100, '\x7f'));
    const std::string folder = data.file("");
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    Doc doc;
    for (const std::string* path : {&missing, &garbage}) {
        SCOPED_TRACE(*path);
        // The prompter keeps counting over both passes of the loop, so each pass compares with the
        // count at its own start.
        const int before = prompter.Count("Failed to open document.");
        EXPECT_EQ(doc->LoadFile(path), VORNA_E_OPEN);
        EXPECT_EQ(prompter.Count("Failed to open document."), before + 1);
        EXPECT_EQ(doc->Database(), nullptr);
        // The second call follows a failed one on the same document and must try the file again
        // and tell the user again, not rely on the earlier result.
        EXPECT_EQ(doc->OpenForEditing(*path), VORNA_E_OPEN);
        EXPECT_EQ(prompter.Count("Failed to open document."), before + 2);
        EXPECT_EQ(doc->Database(), nullptr);
    }
    // Editing needs the file for writing: a folder is not one.
    EXPECT_EQ(doc->OpenForEditing(folder), VORNA_E_OPEN);
    // Two files with two calls each make four messages, and the folder adds the fifth.
    EXPECT_EQ(prompter.Count("Failed to open document."), 5);
    // A good file loads silently, to look at (read-only) or to edit.
    ASSERT_EQ(doc->LoadFile(&file), S_OK);
    EXPECT_NE(doc->Database(), nullptr);
    ASSERT_EQ(doc->OpenForEditing(file), S_OK);
    EXPECT_NE(doc->Database(), nullptr);
    // Still five: neither of the two successful loads added a message.
    EXPECT_EQ(prompter.Count("Failed to open document."), 5);
    EXPECT_EQ(prompter.Count("Failed to open file for Editing\nFile opened in Read Only mode."), 0);
}

TEST_F(AutomationDocument, CreateRecordFailuresLeaveNoUnsavedRecordsBehind)
{
    using namespace automation_document_test;
    const std::vector<std::uint8_t> utm32 = userSystemCsib();
    const std::string file = emptyDatabase("partial.csd");
    const std::vector<std::string> rows = sqlite(file, "SELECT name FROM record ORDER BY id");
    Doc doc;
    std::u16string name;
    // Starts as true so that the check for false proves that the failing call wrote it.
    bool given = true;
    // A zone without its group in the file: the zone's code for a missing group, after the
    // ellipsoid and datum transformation were made in memory.
    EXPECT_EQ(doc->CreateRecord(&file, bytesVariant(utm32), 0x13, false, name, given),
              static_cast<HRESULT>(0x8100002Du));
    EXPECT_FALSE(given);
    // The whole database is dropped, so the records already made in memory cannot reach the file
    // through a later save.
    EXPECT_EQ(doc->Database(), nullptr);
    EXPECT_EQ(sqlite(file, "SELECT name FROM record ORDER BY id"), rows);
    // The ellipsoid and datum transformation made before the failure are gone: a later call on the
    // unchanged file reads it again.
    ASSERT_EQ(doc->LoadFile(&file), S_OK);
    // No datum names at all: the file was read afresh, and "My Datum" from the failed call is not
    // among them.
    EXPECT_EQ(doc->GetDatumNames().vt, VT_EMPTY);

    struct Case {
        const char* what;
        _variant_t csib;
        long kinds;
        bool flag;
        HRESULT expect;
    };
    std::vector<std::uint8_t> newer = utm32;
    const double v14 = 1.4;
    // The version is a double at byte 8 of the CSIB. Overwriting it with 1.4 leaves the rest
    // intact, so the version alone causes the refusal.
    std::memcpy(newer.data() + 8, &v14, 8);
    std::vector<std::uint8_t> truncated(utm32.begin(), utm32.begin() + 40);
    const Case cases[] = {
        {"not a byte array", _variant_t(3L), 0x1, false, E_INVALIDARG},
        {"version 1.4 without the flag", bytesVariant(newer), 0x1, false, VORNA_E_NO_CSIB},
        {"truncated", bytesVariant(truncated), 0x1, false, VORNA_E_NO_CSIB},
        {"garbage", bytesVariant(std::vector<std::uint8_t>(64, 0xA5)), 0x2, false, VORNA_E_NO_CSIB},
    };
    // The same document serves all cases, so a failure must also leave it fit for the next call.
    // The file is compared after each one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(doc->CreateRecord(&file, c.csib, c.kinds, c.flag, name, given), c.expect);
        EXPECT_EQ(sqlite(file, "SELECT name FROM record ORDER BY id"), rows);
    }
}

TEST(AutomationResults, CreateRecordCodesPerKind)
{
    // Columns: ellipsoid, datum transformation, geoid, zone group, coordinate system, site.
    const std::uint32_t U = 0x8000FFFF;
    // A row is a result from 1 to 10, a column a kind: result 3 for a datum transformation gives
    // 0x81000023. U is E_UNEXPECTED, for pairs without a code of their own. The codes cannot be
    // computed from row and column, since numbers are skipped, such as 0x8100001F between geoid
    // and zone group.
    const std::uint32_t table[][6] = {
        {0x8100001B, 0x8100001B, 0x8100001B, 0x8100001B, 0x8100001B, 0x8100001B},
        {0x8100001C, 0x8100001D, 0x8100001E, 0x81000020, 0x81000021, 0x81000022},
        {U, 0x81000023, U, U, 0x81000025, 0x81000026},
        {U, U, U, U, 0x81000028, 0x81000029},
        {U, U, U, U, 0x8100002B, 0x8100002C},
        {U, U, U, U, 0x8100002D, 0x8100002D},
        {U, U, U, U, U, 0x8100002E},
        {0x8100002F, 0x81000030, 0x81000031, 0x81000033, 0x81000034, 0x81000035},
        {0x81000036, 0x81000037, 0x81000038, 0x8100003A, 0x8100003B, 0x8100003C},
        {U, U, U, U, U, U},
    };
    for (int result = 1; result <= 10; ++result)
        for (int column = 0; column < 6; ++column)
            EXPECT_EQ(static_cast<std::uint32_t>(CreateRecordResultCode(result, column)), table[result - 1][column])
                << result << "/" << column;
}

TEST_F(AutomationDocument, LoadGeodeticSystemChecksItsArguments)
{
    using namespace automation_document_test;
    Doc doc;
    const std::string k = key(1032);
    struct Case {
        const char* what;
        std::string key;
        long options;
        HRESULT expect;
    };
    // Options are checked bit by bit: 0x00000005 is refused for bit 2, though bit 0 is accepted as
    // part of 0x00400003. The horizontal units sit in the top four bits, so 0xD0000001 asks for
    // unit 13. An unknown key gets a code of its own, a malformed site text counts as a bad
    // argument.
    const Case cases[] = {
        {"a zone", k, 0, S_OK},
        {"no key: WGS-84", "", 0, S_OK},
        {"units and altitude reference", k, 0x00400003, S_OK},
        {"bit 2", k, 0x00000005, E_INVALIDARG},
        {"horizontal units 13", k, static_cast<long>(0xD0000001u), E_INVALIDARG},
        {"unknown key", "6000FFFF", 0, VORNA_E_NO_SYSTEM},
        {"temporary site text", "$1garbage", 0, E_INVALIDARG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The variant starts with a number in it, so finding it empty after a failure proves that
        // the call cleared it.
        _variant_t csib(1L);
        EXPECT_EQ(doc->LoadGeodeticSystem(&seedPath, &c.key, c.options, csib), c.expect);
        EXPECT_EQ(csib.vt, c.expect == S_OK ? VT_ARRAY | VT_UI1 : VT_EMPTY);
    }
    _variant_t csib;
    EXPECT_EQ(doc->LoadGeodeticSystem(nullptr, &k, 0, csib), E_INVALIDARG);
    // A damaged file: a clear code and an empty document.
    const std::string garbage = data.write("garbage.csd", std::string(100, '\x7f'));
    // The document still holds the seed from the cases above, so the null check that follows shows
    // that a failed load also discards what was there before.
    EXPECT_EQ(doc->LoadGeodeticSystem(&garbage, &k, 0, csib), VORNA_E_OPEN);
    EXPECT_EQ(doc->Database(), nullptr);
}

TEST_F(AutomationDocument, ReloadsOnlyWhenTheFileIsNewerOrAnotherPath)
{
    using namespace automation_document_test;
    Doc doc;
    const std::string file = data.file("current.csd");
    std::filesystem::copy_file(seedPath, file);
    ASSERT_EQ(doc->LoadFile(&file), S_OK);
    // Kept for comparison only: the same address after the second load means that the database was
    // not read again.
    const tMiroskDatabase* first = doc->Database();
    ASSERT_EQ(doc->LoadFile(&file), S_OK);
    EXPECT_EQ(doc->Database(), first);
    // Written again with the same time: still the loaded one. Later: loaded again.
    const auto time = std::filesystem::last_write_time(file);
    const std::string empty = emptyDatabase("empty.csd");
    // Copying gives the file a new time, so the old one is put back afterwards. Content and time
    // now disagree, which shows that the document goes by the time.
    std::filesystem::copy_file(empty, file, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::last_write_time(file, time);
    ASSERT_EQ(doc->LoadFile(&file), S_OK);
    // The groups still come from the seed, although the file on disk no longer has any.
    EXPECT_NE(doc->GetZoneGroupNames().vt, VT_EMPTY);
    // Five seconds later is newer than the loaded state, so the empty database is read and the
    // group names become VT_EMPTY.
    std::filesystem::last_write_time(file, time + std::chrono::seconds(5));
    ASSERT_EQ(doc->LoadFile(&file), S_OK);
    EXPECT_EQ(doc->GetZoneGroupNames().vt, VT_EMPTY);
    // The state is set directly, without an editor. Path and time have not changed since the last
    // load, so the refusal must come before the test whether the loaded file is still current.
    doc->m_automationEditState = 1;
    EXPECT_EQ(doc->LoadFile(&file), VORNA_E_INUSE);
}

namespace automation_document_test {

// The editor as the library reaches it: its member 3 has a child process take the caller's mutex
// and end, releasing it first or not.
struct FakeEditor final : DispatchObject<IDispatch> {
    // A static, because the document creates the editor itself through the registration and the
    // test never holds the object. It must be set before each call.
    static bool& ReleaseFirst()
    {
        static bool release = true;
        return release;
    }
    FakeEditor()
    {
        Members().AddMethod("EditFile", 1, [](const DispatchArgs&, _variant_t& r) { r = _variant_t(0, VT_ERROR); }, 2);
        Members().AddMethod(
            "EditFileAndWait", 3,
            [](const DispatchArgs& a, _variant_t& r) {
                // The arguments are file, mutex name and caller, so the middle one names the
                // mutex.
                const std::string mutex = BstrToUtf8(a[1].bstrVal);
                const bool release = ReleaseFirst();
                // The mutex is taken in a process of its own, whose end while still owning it
                // makes the mutex abandoned. The child ends with 0 when all went well, 2 when it
                // could not open or get the mutex within two seconds, and 3 when the release
                // failed.
                const auto child = suite_testing::RunChild(
                    [&](int) {
                        HANDLE m = OpenMutex(MUTEX_ALL_ACCESS, FALSE, mutex.c_str());
                        if (!m || WaitForSingleObject(m, 2000) != WAIT_OBJECT_0)
                            return 2;
                        // When release is false the && stops before ReleaseMutex, so the child
                        // ends with 0 while it still owns the mutex. That is the case under test.
                        return release && !ReleaseMutex(m) ? 3 : 0;
                    },
                    10);
                // A child that died holding the mutex also ended with 0, so the editor reports
                // success in both cases. The code for an abandoned editor must therefore come from
                // the state of the mutex as the caller finds it.
                r = _variant_t(child.status == 0 ? 0 : static_cast<int>(E_FAIL), VT_ERROR);
            },
            3);
    }
};

inline constexpr CLSID kFakeEditor = MakeGuid("{5D1E0A77-2B3C-4D5E-8F90-A1B2C3D4E5F6}");

}  // namespace automation_document_test

TEST_F(AutomationDocument, EditFileAndWaitReportsAnEditorThatDiedHoldingTheMutex)
{
    using namespace automation_document_test;
    Doc doc;
    const std::string file = seedPath;
    // No editor registered: the registry's failure with 0x10000000.
    EXPECT_EQ(static_cast<std::uint32_t>(doc->EditFile(&file)), 0x10000000u | ERROR_FILE_NOT_FOUND);

    ASSERT_EQ(ComClassTable::Register(kFakeEditor, "Corvane.VornaEditor.2", ComCreatorOf<FakeEditor>()), S_OK);
    win::RegKey curVer;
    // The general name leads to the editor through its CurVer key, whose default value (the empty
    // name) holds the versioned name registered above.
    ASSERT_EQ(curVer.create(HKEY_CLASSES_ROOT, "Corvane.VornaEditor\\CurVer"), ERROR_SUCCESS);
    ASSERT_EQ(curVer.writeString("", "Corvane.VornaEditor.2"), ERROR_SUCCESS);
    EXPECT_EQ(doc->EditFile(&file), S_OK);

    struct Case {
        const char* mutex;
        bool release;
        HRESULT expect;
    };
    const Case cases[] = {
        {"suite test editor/released", true, S_OK},
        {"suite test editor/died", false, VORNA_E_EDITOR_ABANDONED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mutex);
        // The mutex must exist before the call, since the child only opens it, and it is created
        // unowned so that the child can take it.
        HANDLE mine = CreateMutex(nullptr, FALSE, c.mutex);
        ASSERT_NE(mine, nullptr);
        FakeEditor::ReleaseFirst() = c.release;
        const std::string name = c.mutex, caller = "test";
        EXPECT_EQ(doc->EditFileAndWait(&file, &name, &caller), c.expect);
        CloseHandle(mine);
    }
    // Both the class and the registry key are removed again, as a later run of the first check in
    // this test expects to find no editor.
    ComClassTable::Unregister(kFakeEditor);
    win::RegKey root;
    root.open(HKEY_CLASSES_ROOT, "", KEY_ALL_ACCESS);
    root.deleteSubKey("Corvane.VornaEditor", true);
}

TEST_F(AutomationDocument, RecordObjectsAnswerForTheirRecords)
{
    using namespace automation_document_test;
    Doc doc;
    ASSERT_EQ(doc->LoadFile(&seedPath), S_OK);
    ASSERT_FALSE(doc->m_zoneGroups.empty());
    // The record objects are borrowed from the document without a reference of their own, so they
    // are used only while it stays loaded.
    CVornaZoneGroupRecord* group = doc->m_zoneGroups.front();
    ASSERT_FALSE(group->m_members.empty());
    CVornaZoneRecord* zone = group->m_members.front();
    EXPECT_EQ(zone->m_nKind, 0x60000010);  // transverse Mercator
    EXPECT_EQ(group->m_nKind, kVornaZoneGroup);
    _variant_t units, byBase, geoid;
    ASSERT_EQ(DispatchInvoke(zone, 5, DISPATCH_METHOD, {}, &units), S_OK);
    EXPECT_EQ(static_cast<long>(units), 0L);
    // A second member number that must give the same name as the direct call. The text goes
    // through UTF-8 to become a string that can be compared.
    ASSERT_EQ(DispatchInvoke(zone, 0x10001, DISPATCH_METHOD, {}, &byBase), S_OK);
    EXPECT_EQ(Utf8ToUtf16(BstrToUtf8(byBase.bstrVal)), zone->GetNameW());
    // GetGeoidName with its flag written through a reference.
    LONG valid = 7;
    VARIANT arg;
    arg.vt = VT_BYREF | VT_I4;
    arg.plVal = &valid;
    DISPPARAMS params{&arg, nullptr, 1, 0};
    ASSERT_EQ(zone->Invoke(4, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &geoid, nullptr, nullptr), S_OK);
    EXPECT_EQ(BstrToUtf8(geoid.bstrVal), "None");
    EXPECT_EQ(valid, 1);

    // Datum groups: the versions they accept.
    ASSERT_FALSE(doc->m_datumGroups.empty());
    CVornaDatumGroupRecord* datums = doc->m_datumGroups.front();
    // A refused version must leave the old one in place, which the next line checks.
    EXPECT_EQ(datums->SetVersion(2.0), E_INVALIDARG);
    EXPECT_EQ(datums->m_dVersion, 1.1);
    EXPECT_EQ(datums->SetVersion(10.2), S_OK);
    ASSERT_NE(doc->GetNoDatumRecord(), nullptr);

    // A temporary transverse Mercator site: its text, read back, gives the same site.
    const std::string text = "$1" "0.5\t0.2\t10000\t500000\t0.9996\t0\t1\t0";
    auto* site = new CVornaTemporarySiteRecord(text + "\n", doc.p);
    site->AddRef();
    EXPECT_TRUE(site->m_bValid);
    EXPECT_EQ(site->m_nKind, kVornaTMSite);
    // The key text comes without a line end, so one is added to build a site from it again.
    auto* again = new CVornaTemporarySiteRecord(site->GetKeyText() + "\n", doc.p);
    again->AddRef();
    EXPECT_EQ(again->GetKeyText(), site->GetKeyText());
    // Numbers are written with 15 decimals: two characters of marker, 17 for 0.500000000000000 and
    // one tab make the 20 compared.
    EXPECT_EQ(again->GetKeyText().substr(0, 20), "$10.500000000000000\t");
    again->Release();
    site->Release();
    // Two values instead of eight. The object is still created and has to be released; only its
    // flag tells that the text was no good.
    auto* bad = new CVornaTemporarySiteRecord("$1 1\t2\n", doc.p);
    bad->AddRef();
    EXPECT_FALSE(bad->m_bValid);
    bad->Release();

    EXPECT_TRUE(IsShortFileName("EGM96.GGF"));
    // The limits are eight characters and three: "EGM96LONG" has nine, and the extension "GGFX" in
    // the next check has four.
    EXPECT_FALSE(IsShortFileName("EGM96LONG.GGF"));
    EXPECT_FALSE(IsShortFileName("EGM.GGFX"));
}

TEST_F(AutomationDocument, CreateHarmuneExportsTheNamedSystems)
{
    using namespace automation_document_test;
    Doc doc;
    ASSERT_EQ(doc->LoadFile(&seedPath), S_OK);
    auto keys = [](const std::vector<std::string>& texts) {
        _variant_t v;
        SAFEARRAY* sa = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(texts.size()));
        for (LONG i = 0; i < static_cast<LONG>(texts.size()); ++i) {
            BSTR b = BstrFromUtf8(texts[static_cast<std::size_t>(i)]);
            // The array stores its own copy of the string, so the local one is freed right after.
            SafeArrayPutElement(sa, &i, b);
            SysFreeString(b);
        }
        v.vt = VT_ARRAY | VT_BSTR;
        v.parray = sa;
        return v;
    };
    const std::string out = data.file("export.csd");
    // An empty list is refused just like a value that is no array, while a well-formed key that no
    // system has gets VORNA_E_NO_SYSTEM.
    EXPECT_EQ(doc->CreateHarmune(&out, keys({})), E_INVALIDARG);
    EXPECT_EQ(doc->CreateHarmune(&out, _variant_t(3L)), E_INVALIDARG);
    EXPECT_EQ(doc->CreateHarmune(nullptr, keys({key(1032)})), E_INVALIDARG);
    EXPECT_EQ(doc->CreateHarmune(&out, keys({"6000FFFF"})), VORNA_E_NO_SYSTEM);
    ASSERT_EQ(doc->CreateHarmune(&out, keys({key(1032), key(1201)})), S_OK);
    // The files take the case of the extension typed ("export.csd").
    EXPECT_TRUE(std::filesystem::exists(data.file("export.csw")));
    EXPECT_TRUE(std::filesystem::exists(data.file("export.cse")));
    const std::vector<std::string> rows = sqlite(data.file("export.csw"), "SELECT name FROM record ORDER BY name");
    // The rows are searched, not compared as a whole, because the export may hold the records
    // these systems need as well.
    EXPECT_NE(std::find(rows.begin(), rows.end(), "WGS 84 / UTM zone 32N"), rows.end());
    EXPECT_NE(std::find(rows.begin(), rows.end(), "OSGB36 / British National Grid"), rows.end());
}
