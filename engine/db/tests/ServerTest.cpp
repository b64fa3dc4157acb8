// The project server: opening and closing a project folder, the schema cache, failures that
// abandon an open, change flags, idle work and compaction.
#include "ServerFixture.h"

#include "engine/base/tStream.h"
#include "engine/db/TolvarADO.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tdserver.h"
#include "engine/schema/tSchema.h"
#include "engine/access/tSelectionSet.h"
#include "engine/settings/tAppConfig.h"
#include "engine/settings/tProjCfg.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/win/Profile.h"

#include <cstdio>
#include <fstream>

namespace server_test {
namespace {

// Publishers call back a plain function with a context pointer, which is null here, so the events
// land in a global. Tests clear it before subscribing, since it keeps what came before.
std::vector<long> g_closingKinds;
// The project closing events (record sets closing on the way publish their own kind).
void RecordClosing(void*, tCRUDEvent* event)
{
    if (event->Kind() == eProjectClosing)
        g_closingKinds.push_back(event->Kind());
}

bool FileExists(const std::string& path)
{
    std::ifstream f(path);
    return f.good();
}

// The return value is 1 on both paths, so the status text tells them apart: "Loading" for a schema
// built from the database, "Reading" for one taken from the cache file. The first open finds no
// cache; the close between the two opens writes it.
TEST_F(ServerTest, OpenWithoutCacheLoadsFromDatabaseAndCloseWritesTheCache)
{
    ASSERT_EQ(OpenProject(), 1);
    KodrinServer* server = KodrinServer::Server();
    EXPECT_TRUE(server->SchemaExists());
    EXPECT_TRUE(target_.Shown("Loading the project schema..."));
    EXPECT_FALSE(target_.Shown("Reading the project schema..."));
    EXPECT_EQ(server->ProjectDirectory(), tString(dir_.path()));
    EXPECT_EQ(server->AntennaGroup(), tString("Survey"));
    EXPECT_NE(server->TheCSIBManager(), nullptr);
    EXPECT_NE(server->TheUndoManager(), nullptr);
    EXPECT_NE(server->LazyPointExpander(), nullptr);
    EXPECT_EQ(server->WatchedTableIDs()[0], server->TheSchema()->TableTypeLookup(ttLLCoordinate));
    EXPECT_EQ(server->WatchedTableIDs()[12], server->TheSchema()->TableTypeLookup(ttAzimuth));

    master_->Close();
    EXPECT_FALSE(server->SchemaExists());
    EXPECT_EQ(server->Database(), nullptr);
    EXPECT_TRUE(server->ProjectDirectory().IsEmpty());
    ASSERT_TRUE(FileExists(dir_.file("qvx_v160.DBS")));
    EXPECT_FALSE(FileExists(dir_.file("qvx_v160.DBS.tmp")));

    // Shown searches everything recorded since the last clear, so without this the text of the
    // first open would fail the negative check on the second.
    target_.messages.clear();
    ASSERT_EQ(OpenProject(), 1);
    EXPECT_TRUE(target_.Shown("Reading the project schema..."));
    EXPECT_FALSE(target_.Shown("Loading the project schema..."));
    EXPECT_GT(server->TheSchema()->ViewCount(), 60);
}

TEST_F(ServerTest, DamagedCacheIsPassedOverAndTheSchemaLoadedFromTheDatabase)
{
    ASSERT_EQ(OpenProject(), 1);
    master_->Close();
    const std::string cache = suite_testing::readFile(dir_.file("qvx_v160.DBS"));
    // The cut cases must really be shorter than a whole cache. At the smallest size allowed here,
    // 101 bytes, half is 50 bytes and the 40-byte head is shorter still, so neither can pass as
    // complete.
    ASSERT_GT(cache.size(), 100u);
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"truncated", cache.substr(0, cache.size() / 2)},
        {"version only", cache.substr(0, 40)},
        {"garbage", std::string("\xff\xff\xff\x7f garbage", 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir_.write("qvx_v160.DBS", c.bytes);
        target_.messages.clear();
        ASSERT_EQ(OpenProject(), 1);
        EXPECT_TRUE(target_.Shown("Loading the project schema..."));
        EXPECT_GT(KodrinServer::Server()->TheSchema()->ViewCount(), 60);
        master_->Close();
        // The close wrote a whole cache again.
        EXPECT_EQ(suite_testing::readFile(dir_.file("qvx_v160.DBS")), cache);
    }
    EXPECT_TRUE(Prompts().empty());
}

// The cache says which schema it holds, not which one the database has: a cache of another
// version is passed over and the schema loaded from the database; a database of another version
// fails the open, naming its own version, even beside a current cache.
TEST_F(ServerTest, TheDatabasesOwnVersionDecidesNotTheCaches)
{
    {
        // Builds a cache with a foreign version text followed by a zero long. The file is closed
        // before the open, since text still in the stdio buffer would not be there to read.
        std::FILE* f = std::fopen(dir_.file("qvx_v160.DBS").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        tFileOutputStream out(f);
        out.WriteString("Schema V0.50 (3)");
        out.WriteLong(0);
        std::fclose(f);
    }
    EXPECT_EQ(OpenProject(), 1);
    EXPECT_TRUE(Prompts().empty());
    master_->Close();   // writes a current cache

    // Changed in the file while the project is closed, so the cache just written stays current and
    // the database is the odd one out.
    Query("UPDATE _Version SET Version = 'Schema V4.00 (20)';");
    g_closingKinds.clear();
    KodrinServer::Server()->CRUDPublisher().Subscribe(nullptr, &RecordClosing);
    EXPECT_EQ(OpenProject(), 0);
    ASSERT_EQ(Prompts().size(), 1u);
    EXPECT_EQ(Prompts()[0], "The project database has schema version Schema V4.00 (20), but this program needs version " +
                                tSchema::CurrentVersion().str() + ". The project cannot be opened.");
    KodrinServer* server = KodrinServer::Server();
    EXPECT_FALSE(server->SchemaExists());
    EXPECT_EQ(server->Database(), nullptr);
    EXPECT_EQ(server->TheUndoManager(), nullptr);
    EXPECT_EQ(server->TheCSIBManager(), nullptr);
    EXPECT_TRUE(server->ProjectDirectory().IsEmpty());
    // Schema and connection existed: the abandoned open announces the closing database.
    EXPECT_EQ(g_closingKinds, std::vector<long>{eProjectClosing});
    server->CRUDPublisher().Unsubscribe(nullptr, &RecordClosing);
}

// Whatever point the open had reached, the server must end up empty; the open of the intact
// project at the end shows that nothing stays behind to block it.
TEST_F(ServerTest, OpenFailuresLeaveNoProjectAndALaterOpenWorks)
{
    struct Case {
        const char* name;
        void (*spoil)(const std::string& folder);
        const char* message;   // the one message box expected; null: any text
        // True where the open gets far enough to have a project to close, so giving up publishes
        // the closing event; false where the database file is missing.
        bool closingEvent;
    };
    const Case cases[] = {
        {"no base coordinate system",
         [](const std::string& folder) { std::remove((folder + "/qvx_v160.ini").c_str()); },
         "Corrupt database: No primary coordinate system!", true},
        {"calibrated row missing",
         [](const std::string& folder) {
             WritePrivateProfileString("Projection", "Calibrated Projection ID", "99",
                                       (folder + "/qvx_v160.ini").c_str());
         },
         "Corrupt database: No primary coordinate system!", true},
        {"unreadable coordinate system block",
         [](const std::string& folder) {
             SqliteQuery(folder + "/qvx_v160.MDB", "UPDATE CSIB SET CSIB = X'';");
         },
         nullptr, true},
        {"no database", [](const std::string& folder) { std::remove((folder + "/qvx_v160.MDB").c_str()); }, nullptr,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps the damages from adding up and leaves the fixture's own
        // folder whole for the last open.
        suite_testing::TempDir bad;
        MakeProjectFolder(bad.path());
        c.spoil(bad.path());
        // A prompter per case starts its count at zero. The fixture's prompter goes back in before
        // the pass ends, since the engine would otherwise keep a pointer to a destroyed local.
        CScriptedPrompter prompts;
        AfxSetPrompter(&prompts);
        g_closingKinds.clear();
        KodrinServer* server = KodrinServer::Server();
        server->CRUDPublisher().Subscribe(nullptr, &RecordClosing);
        EXPECT_EQ(master_->Open(bad.path().c_str()), 0);
        server->CRUDPublisher().Unsubscribe(nullptr, &RecordClosing);
        if (c.message) {
            ASSERT_EQ(prompts.Prompts().size(), 1u);
            EXPECT_EQ(prompts.Prompts()[0].text.str(), c.message);
        } else if (!c.closingEvent) {
            EXPECT_EQ(prompts.Prompts().size(), 1u);
        }
        EXPECT_EQ(g_closingKinds.size(), c.closingEvent ? 1u : 0u);
        EXPECT_FALSE(server->SchemaExists());
        EXPECT_EQ(server->Database(), nullptr);
        EXPECT_EQ(server->TheCSIBManager(), nullptr);
        AfxSetPrompter(&prompter_);
    }
    EXPECT_EQ(OpenProject(), 1);
}

TEST_F(ServerTest, CloseWritesTheProjectSettingsAndTheCoordinateSystemIdentifiers)
{
    ASSERT_EQ(OpenProject(), 1);
    KodrinServer::Server()->TableQuery()->AutoPointName("STN100");
    KodrinServer::Server()->TableQuery()->DefaultQuality(7);
    master_->Close();
    const tString folder(dir_.path());
    tString name;
    // calibrated starts at -1 because 0 is the expected answer: a Get that left its output alone
    // would otherwise go unnoticed.
    long quality = 0, base = 0, calibrated = -1;
    EXPECT_EQ(tProjCfg::Get("CAD Defaults", "Auto Point Name", name, &folder), 1);
    EXPECT_EQ(name, tString("STN100"));
    EXPECT_EQ(tProjCfg::Get("CAD Defaults", "Point Quality", quality, &folder), 1);
    EXPECT_EQ(quality, 7);
    EXPECT_EQ(tProjCfg::Get("Projection", "Base Projection ID", base, &folder), 1);
    EXPECT_EQ(base, csibID_);
    EXPECT_EQ(tProjCfg::Get("Projection", "Calibrated Projection ID", calibrated, &folder), 1);
    EXPECT_EQ(calibrated, 0);

    // The next open takes the settings back.
    KodrinServer::Server()->TableQuery()->AutoPointName("");
    // The name was blanked in memory but not in the file, so finding STN100 after this open proves
    // that it was read back.
    ASSERT_EQ(OpenProject(), 1);
    EXPECT_EQ(KodrinServer::Server()->TableQuery()->AutoPointName(), tString("STN100"));
    EXPECT_EQ(KodrinServer::Server()->TableQuery()->DefaultQuality(), 7);
}

// tDBSettings is one shared instance. If it outlived the first close, the second project would
// still convert with units 1 instead of its own 2.
TEST_F(ServerTest, EachProjectConvertsWithItsOwnDatabaseUnits)
{
    suite_testing::TempDir other;
    MakeProjectFolder(other.path());
    SqliteQuery(DatabasePath(), "INSERT INTO [Database Setting] (Name, Value) VALUES ('Dist units', '1');");
    SqliteQuery(other.file("qvx_v160.MDB"),
                "INSERT INTO [Database Setting] (Name, Value) VALUES ('Dist units', '2');");

    ASSERT_EQ(OpenProject(), 1);
    EXPECT_EQ(tDBSettings::Instance()->distanceUnits, 1);
    master_->Close();
    ASSERT_EQ(master_->Open(other.path().c_str()), 1);
    EXPECT_EQ(tDBSettings::Instance()->distanceUnits, 2);
    master_->Close();
}

TEST_F(ServerTest, ChangeFlagsAreOnlyEverOred)
{
    KodrinServer* server = KodrinServer::Server();
    // 4 | 8 gives 12, which also requires the flags to start at zero: the setter merges its bits
    // into what is there and replaces nothing.
    server->ChangeFlags(4);
    server->ChangeFlags(8);
    EXPECT_EQ(server->ChangeFlags(), 12);
    ASSERT_EQ(OpenProject(), 1);
    master_->Close();
    // The close published its change event of kind 0, which ORs in 16.
    EXPECT_EQ(server->ChangeFlags(), 12 | 16);
    // The client works on the same flags as the server: 12 | 16 is 28, and with 1 merged in the
    // client reads 29.
    master_->ChangeFlags(1);
    EXPECT_EQ(master_->ChangeFlags(), 12 | 16 | 1);
}

// Constructing one is enough for the master client's idle pass to reach it; the test registers
// nothing. It keeps the counts it is given and answers with a fixed value.
class IdleClient : public KodrinClient {
public:
    explicit IdleClient(int answer) : answer_(answer) {}
    int OnIdle(long count) override
    {
        counts.push_back(count);
        return answer_;
    }
    std::vector<long> counts;

private:
    int answer_;
};

std::vector<int> g_idleOrder;
void RecordIdle(void*, tSystemEvent* event) { g_idleOrder.push_back(event->code); }

TEST_F(ServerTest, IdleAsksEveryOtherClientAfterPublishingTheIdleEvent)
{
    EXPECT_EQ(master_->OnIdle(0), 0);
    IdleClient quiet(0), busy(1);
    g_idleOrder.clear();
    master_->SystemEventPublisher().Subscribe(nullptr, &RecordIdle);
    // quiet answers 0 and busy 1. The pass must return 1, since one client wants more, yet still
    // have called both with the count 3 it was given.
    EXPECT_EQ(master_->OnIdle(3), 1);
    master_->SystemEventPublisher().Unsubscribe(nullptr, &RecordIdle);
    EXPECT_EQ(g_idleOrder, std::vector<int>{21});
    EXPECT_EQ(quiet.counts, std::vector<long>{3});
    EXPECT_EQ(busy.counts, std::vector<long>{3});
    EXPECT_EQ(quiet.OnIdle(0) + 0, 0);
}

// The project's write-ahead log is copied into its database file at the application's idle
// time, after the commit that filled it.
TEST_F(ServerTest, IdleTimeCopiesTheProjectsLogIntoItsFile)
{
    ASSERT_EQ(OpenProject(), 1);
    const ado::ConnectionPtr& connection = KodrinServer::Server()->Database()->m_pConnection;
    const std::string database = dir_.file("qvx_v160.MDB");
    // One transaction holds the table and all rows, so a single commit fills the log: 3000 rows of
    // 2000 characters make 6,000,000 bytes of text.
    connection->BeginTrans();
    connection->Execute("CREATE TABLE IdleLog (Id INTEGER PRIMARY KEY, Body TEXT)");
    for (int i = 0; i < 3000; ++i)
        connection->Execute("INSERT INTO IdleLog (Body) VALUES ('" + std::string(2000, 'b') + "')");
    connection->CommitTrans();
    const auto size = [&] {
        std::ifstream f(database, std::ios::binary | std::ios::ate);
        return static_cast<long long>(f.tellg());
    };
    const long long before = size();
    // 1 << 20 is 1,048,576 bytes, far less than the 6,000,000 just committed; a larger file would
    // mean that the rows had gone into it already and the idle passes had nothing to prove.
    EXPECT_LT(before, 1 << 20);   // the pages are in the log
    // The idle passes, as the application runs them while they ask for more.
    for (long count = 0; master_->OnIdle(count) && count < 10; ++count) {
    }
    // The growth demanded stays below the 6,000,000 bytes of text, so the exact page layout does
    // not matter. The loop calls OnIdle before it tests the limit, so at most eleven passes run,
    // with counts 0 to 10.
    EXPECT_GT(size(), before + 5000000);
}

TEST_F(ServerTest, CompactionWritesACopyOrReportsTheFailure)
{
    const std::string copy = dir_.file("copy.MDB");
    EXPECT_EQ(KodrinClient::DoCompactDatabase(DatabasePath().c_str(), copy.c_str()), 1);
    EXPECT_EQ(SqliteQuery(copy, "SELECT COUNT(*) FROM CSIB;"), "1");
    EXPECT_TRUE(Prompts().empty());

    EXPECT_EQ(KodrinClient::DoCompactDatabase(dir_.file("missing.MDB").c_str(), dir_.file("other.MDB").c_str()), 0);
    ASSERT_EQ(Prompts().size(), 1u);
    // rfind with start 0 can match nowhere but at the beginning, so 0 means that the text starts
    // with this heading; the length check after it demands a reason behind the heading.
    EXPECT_EQ(Prompts()[0].rfind("Error encountered during compact.\n\n", 0), 0u);
    EXPECT_GT(Prompts()[0].size(), std::string("Error encountered during compact.\n\n").size());
    EXPECT_FALSE(FileExists(dir_.file("other.MDB")));
    EXPECT_EQ(KodrinClient::DoRepairProject(dir_.path().c_str()), 0);
}

std::vector<std::string> g_catalogueCalls;
int g_antennaLoaded = 0;

TEST_F(ServerTest, CataloguesAreLoadedOnceAtOpenAndUnloadedAtShutdown)
{
    tCatalogueLibraries& libraries = tCatalogueLibraries::Current();
    const tCatalogueLibraries saved = libraries;
    g_catalogueCalls.clear();
    g_antennaLoaded = 0;
    libraries.antennaCatalogueLoaded = [] { return g_antennaLoaded; };
    libraries.loadAntennaCatalogue = [](const char*) {
        g_catalogueCalls.push_back("load antennas");
        g_antennaLoaded = 1;
        return 1;
    };
    // Answers 0, as a failed load would; the open must succeed all the same, and the second open
    // must not try again.
    libraries.loadReceiverCatalogue = [](const char*) {
        g_catalogueCalls.push_back("load receivers");
        return 0;
    };
    libraries.unloadAntennaCatalogue = [] {
        g_catalogueCalls.push_back("unload antennas");
        g_antennaLoaded = 0;
    };
    libraries.unloadReceiverCatalogue = [] { g_catalogueCalls.push_back("unload receivers"); };

    ASSERT_EQ(OpenProject(), 1);
    master_->Close();
    ASSERT_EQ(OpenProject(), 1);
    master_->Close();
    KodrinServer::Server()->Shutdown();
    // Two opens and two closes, but one load of each: the unload entries come last, so closing a
    // project leaves the catalogues in memory and Shutdown removes them.
    EXPECT_EQ(g_catalogueCalls,
              (std::vector<std::string>{"load antennas", "load receivers", "unload antennas", "unload receivers"}));
    libraries = saved;
}

TEST_F(ServerTest, ApplicationStartPreparesTheServerAndApplicationExitShutsItDown)
{
    // The setter returns the settings it replaces. Passing null both saves them for the end and
    // makes sure that settings found after Initialise were installed by it.
    tDisplaySettings* savedDisplay = tDisplaySettings::Global(nullptr);
    tCatalogueLibraries& libraries = tCatalogueLibraries::Current();
    const tCatalogueLibraries saved = libraries;
    g_catalogueCalls.clear();
    g_antennaLoaded = 1;
    libraries.antennaCatalogueLoaded = [] { return g_antennaLoaded; };
    libraries.unloadAntennaCatalogue = [] {
        g_catalogueCalls.push_back("unload antennas");
        g_antennaLoaded = 0;
    };
    libraries.unloadReceiverCatalogue = [] { g_catalogueCalls.push_back("unload receivers"); };

    KodrinServer* server = KodrinServer::Server();
    ASSERT_EQ(server->ProjectConfig(), nullptr);
    tAppConfig::Initialise();
    // Before any project is open: the type settings (with the display settings they install),
    // the project configuration and an empty current selection set.
    EXPECT_NE(tAppConfig::Registry(), nullptr);
    EXPECT_NE(server->ProjectConfig(), nullptr);
    ASSERT_NE(server->TheSelectionSet(), nullptr);
    EXPECT_EQ(server->TheSelectionSet()->GetSize(), 0);
    EXPECT_NE(tDisplaySettings::Global(), nullptr);

    // An open after start-up keeps the one project configuration object.
    tProjCfg* config = server->ProjectConfig();
    ASSERT_EQ(OpenProject(), 1);
    EXPECT_EQ(server->ProjectConfig(), config);
    master_->Close();

    tAppConfig::Shutdown();
    EXPECT_EQ(tAppConfig::Registry(), nullptr);
    EXPECT_EQ(g_catalogueCalls, (std::vector<std::string>{"unload antennas", "unload receivers"}));
    // The type settings are gone, and with them the display settings they installed.
    EXPECT_EQ(tDisplaySettings::Global(), nullptr);

    libraries = saved;
    tDisplaySettings::Global(savedDisplay);
}

TEST_F(ServerTest, DataDictionaryThatCannotBeReadIsNotImported)
{
    ASSERT_EQ(OpenProject(), 1);
    // The status text is already up when the missing file is noticed, so the failing path has to
    // reset it, and that reset must be the last entry. The schema was not touched, so its cache
    // must not count as stale.
    EXPECT_EQ(master_->ImportDataDictionary(dir_.file("missing.ddf").c_str(), nullptr), 0);
    EXPECT_TRUE(target_.Shown("Importing the data dictionary..."));
    EXPECT_EQ(target_.messages.back(), "<reset>");
    EXPECT_FALSE(KodrinServer::Server()->SchemaCacheStale());
}

}  // namespace
}  // namespace server_test
