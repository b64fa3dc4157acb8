// Imports under faults: a full disk, an import that ends with an exception or a refused row, a
// process killed at chosen points, two importing processes at once, hostile names. An import is
// all or nothing, and every failure reaches the caller. Cases that cap the file size, kill or run
// two importers use child processes on a project folder of their own.
#include "AccessTestProject.h"
#include "engine/access/tAccessContext.h"
#include "engine/access/tImportWriter.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/tddbase.h"
#include "platform/ado/AdoData.h"
#include "testing/ChildProcess.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

// A project folder made from the template database; each process opens it with its own
// connection, schema and access context.
class ProjectOnDisk {
public:
    explicit ProjectOnDisk(const std::string& folder) : folder_(folder)
    {
        connection_ = ado::Connection::Create();
        connection_->Open(folder + "/qvx_v160.MDB");
        catalog_.PutActiveConnection(connection_);
        schema_ = std::make_unique<tSchema>(catalog_, connection_, tString(folder));
        CPrompterScope scope(prompter_);
        if (schema_->Load() != 1) throw std::runtime_error("the project does not load");
        context_ = std::make_unique<tAccessContext>(connection_, schema_.get(), tString(folder));
        tAccessContext::SetCurrent(context_.get());
    }
    ~ProjectOnDisk()
    {
        tAccessContext::SetCurrent(nullptr);
        context_.reset();
        schema_.reset();
        if (connection_->State() == ado::adStateOpen) connection_->Close();
    }
    const ado::ConnectionPtr& Connection() const { return connection_; }

private:
    std::string folder_;
    ado::ConnectionPtr connection_;
    adox::Catalog catalog_;
    CScriptedPrompter prompter_;
    std::unique_ptr<tSchema> schema_;
    std::unique_ptr<tAccessContext> context_;
};

long CountWhere(const ado::ConnectionPtr& c, const std::string& where)
{
    return static_cast<long>(c->Execute("SELECT COUNT(*) FROM [Point] WHERE " + where)->GetField(0L).Value());
}

std::string IntegrityOf(const ado::ConnectionPtr& c)
{
    return static_cast<_bstr_t>(c->Execute("PRAGMA integrity_check")->GetField(0L).Value()).str();
}

// Adds count points named prefix1, prefix2 ... through the writer; afterRow runs after each.
void AddPoints(tImportWriter& writer, const std::string& prefix, int count, const std::function<void(int)>& afterRow = {},
               const char* description = "")
{
    tZorPointTbl point;
    tNECoordinateTbl coordinate;
    for (int i = 1; i <= count; ++i) {
        writer.Initialise(point);
        std::snprintf(point.Name, sizeof point.Name, "%s%d", prefix.c_str(), i);
        std::snprintf(point.Description, sizeof point.Description, "%s", description);
        writer.Initialise(coordinate);
        coordinate.Northing = 1000.0 + i;
        coordinate.Easting = 2000.0 + i;
        coordinate.Elevation = 10.0;
        if (writer.FindOrCreate(coordinate, point) != 1) throw std::runtime_error("a point was not written");
        if (afterRow) afterRow(i);
    }
}

using suite_testing::ChildResult;
using suite_testing::Say;

// Runs f in a child process (see suite_testing::RunChild); a _com_error escaping f is written to
// the pipe as "uncaught: <description>".
ChildResult RunChild(const std::function<int(int fd)>& f)
{
    return suite_testing::RunChild(
        [&](int fd) {
            try {
                return f(fd);
            } catch (const _com_error& e) {
                Say(fd, "uncaught: " + e.Description().str());
                return 99;
            }
        },
        120);
}

struct ImportFaults : ::testing::Test {
    suite_testing::TempDir dir;

    void SetUp() override
    {
        std::filesystem::copy_file(KODRIN_TEMPLATE_DATABASE, dir.file("qvx_v160.MDB"));
        DatabaseErrorLog::Instance().SetEcho(false);
    }
    void TearDown() override
    {
        DatabaseErrorLog::Instance().Clear();
        DatabaseErrorLog::Instance().SetEcho(true);
    }
    long FileSize(const std::string& name)
    {
        std::error_code ec;
        auto n = std::filesystem::file_size(dir.file(name), ec);
        return ec ? 0 : static_cast<long>(n);
    }
};

// An import whose commit meets a full disk fails with the database's message, is logged, and
// leaves nothing; the import before it stays whole, and the next import is one transaction again.
TEST_F(ImportFaults, AFullDiskFailsTheImportAndKeepsTheEarlierOne)
{
    ChildResult r = RunChild([&](int fd) {
        std::signal(SIGXFSZ, SIG_IGN);
        ProjectOnDisk project(dir.path());
        {
            tImportWriter writer(1, nullptr);
            AddPoints(writer, "A", 100);
            writer.Finish();
        }
        // The log starts empty; it may grow to 64 kB.
        project.Connection()->Execute("PRAGMA wal_checkpoint(TRUNCATE)");
        if (FileSize("qvx_v160.MDB-wal") != 0) return 3;
        struct rlimit lim {64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        tSelectionSet collected;
        std::string failure;
        try {
            tImportWriter writer(1, &collected);
            AddPoints(writer, "B", 1000, {}, "a description long enough to need some room on disk");
            writer.Finish();
        } catch (const _com_error& e) {
            failure = e.Description().str();
        }
        Say(fd, "failure=" + failure + "\n");
        Say(fd, "collected=" + std::to_string(collected.Count()) + "\n");
        Say(fd, "level=" + std::to_string(project.Connection()->TransactionLevel()) + "\n");
        for (const tDatabaseError& e : DatabaseErrorLog::Instance().Entries()) Say(fd, "log=" + e.message + "\n");
        lim = {RLIM_INFINITY, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        // The next import opens a transaction of its own: a refused row takes all of it back.
        project.Connection()->Execute(
            "CREATE TRIGGER [refuse] BEFORE INSERT ON [Point] WHEN NEW.[Name] = 'C5' BEGIN SELECT RAISE(ABORT, 'refused'); END");
        try {
            tImportWriter writer(1, nullptr);
            AddPoints(writer, "C", 10);
            writer.Finish();
        } catch (const _com_error&) {
        }
        project.Connection()->Execute("DROP TRIGGER [refuse]");
        return 0;
    });
    ASSERT_EQ(r.status, 0) << r.text;
    EXPECT_NE(r.text.find("failure="), std::string::npos);
    EXPECT_NE(r.text.find("full"), std::string::npos) << r.text;
    EXPECT_NE(r.text.find("collected=0\n"), std::string::npos) << r.text;
    EXPECT_NE(r.text.find("level=0\n"), std::string::npos) << r.text;
    EXPECT_NE(r.text.find("log="), std::string::npos) << r.text;
    ProjectOnDisk project(dir.path());
    EXPECT_EQ(CountWhere(project.Connection(), "[Name] LIKE 'A%'"), 100);
    EXPECT_EQ(CountWhere(project.Connection(), "[Name] LIKE 'B%'"), 0);
    EXPECT_EQ(CountWhere(project.Connection(), "[Name] LIKE 'C%'"), 0);
    EXPECT_EQ(IntegrityOf(project.Connection()), "ok");
}

// An import ended by the caller's exception, or by a row the database refuses, leaves none of its
// points and drops what it collected.
TEST_F(ImportFaults, AnImportEndedByAnExceptionLeavesNothing)
{
    AccessTestProject project;
    project.Connection()->Execute(
        "CREATE TRIGGER [refuse] BEFORE INSERT ON [Point] WHEN NEW.[Name] = 'R501' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    struct Case {
        const char* what;
        const char* prefix;
        std::function<void(int)> afterRow;
    } cases[] = {
        {"the caller throws after 500 points", "T", [](int i) { if (i == 500) throw std::runtime_error("caller failed"); }},
        {"the database refuses point 501", "R", {}},
    };
    for (const Case& k : cases) {
        tSelectionSet collected;
        collected.Append(ttPoint, 999999);
        bool thrown = false;
        try {
            tImportWriter writer(1, &collected);
            AddPoints(writer, k.prefix, 800, k.afterRow);
            writer.Finish();
        } catch (const std::exception&) {
            thrown = true;
        } catch (const _com_error&) {
            thrown = true;
        }
        EXPECT_TRUE(thrown) << k.what;
        EXPECT_EQ(project.Count("Point"), 0) << k.what;
        EXPECT_EQ(collected.Count(), 1u) << k.what;
        EXPECT_EQ(project.Connection()->TransactionLevel(), 0) << k.what;
    }
    // Inside a transaction of the caller's, the import is still all or nothing.
    project.Connection()->BeginTrans();
    {
        tImportWriter writer(1, nullptr);
        AddPoints(writer, "K", 3);
        writer.Finish();
    }
    try {
        tImportWriter writer(1, nullptr);
        AddPoints(writer, "T", 600, [](int i) { if (i == 500) throw std::runtime_error("caller failed"); });
    } catch (const std::exception&) {
    }
    project.Connection()->CommitTrans();
    EXPECT_EQ(project.Column("SELECT Name FROM Point ORDER BY Name"), (std::vector<std::string>{"K1", "K2", "K3"}));
}

// A long import drops the point table's name index inside its transaction and makes it again
// before the commit: however it ends (committed, ended by the caller, its commit refused, a point
// met again by name in the middle), the project has the index as it was, and none of the
// import's points unless it committed. Its larger page cache is the connection's own again too.
TEST_F(ImportFaults, ALongImportAlwaysEndsWithThePointIndexAsItWas)
{
    AccessTestProject project;
    const ado::ConnectionPtr& c = project.Connection();
    const auto index = [&] {
        return project.Column("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = 'Point'");
    };
    const std::vector<std::string> before = index();
    ASSERT_EQ(before.size(), 1u);
    const auto cache = [&] { return std::stol(project.Column("PRAGMA cache_size").at(0)); };
    const long cacheBefore = cache();
    {
        tImportWriter writer(1, nullptr);
        AddPoints(writer, "OLD", 20);
        writer.Finish();
    }
    struct Case {
        const char* what;
        const char* prefix;
        std::function<void(int)> afterRow;
        bool refuseCommit;
        long pointsAfter;
    } cases[] = {
        {"the caller throws after 2500 points", "T", [](int i) { if (i == 2500) throw std::runtime_error("caller failed"); }, false, 20},
        {"the commit is refused", "R", {}, true, 20},
        {"committed", "C", {}, false, 20 + 3000},
    };
    for (const Case& k : cases) {
        bool thrown = false;
        // The index is gone while the import writes (so that the case tests the deferral).
        long indexesDuringImport = -1, cacheDuringImport = 0;
        try {
            tImportWriter writer(1, nullptr);
            AddPoints(writer, k.prefix, 3000, [&](int i) {
                if (i == 2400) {
                    indexesDuringImport = static_cast<long>(index().size());
                    cacheDuringImport = cache();
                }
                if (k.afterRow) k.afterRow(i);
            });
            if (k.refuseCommit) sqlite3_commit_hook(c->Data()->db, [](void*) -> int { return 1; }, nullptr);
            writer.Finish();
        } catch (const std::exception&) {
            thrown = true;
        } catch (const _com_error&) {
            thrown = true;
        }
        sqlite3_commit_hook(c->Data()->db, nullptr, nullptr);
        EXPECT_EQ(thrown, std::string(k.what) != "committed") << k.what;
        EXPECT_EQ(indexesDuringImport, 0) << k.what;
        EXPECT_EQ(index(), before) << k.what;
        EXPECT_LT(cacheDuringImport, cacheBefore) << k.what << ": the larger cache while it writes";
        EXPECT_EQ(cache(), cacheBefore) << k.what;
        EXPECT_EQ(project.Count("Point"), k.pointsAfter) << k.what;
        EXPECT_EQ(c->TransactionLevel(), 0) << k.what;
    }
    // Points of the project met again once the index is dropped are found through it (merged, not
    // added again), and the import still ends with it.
    try {
        tImportWriter writer(1, nullptr);
        AddPoints(writer, "M", 4000);
        EXPECT_EQ(index().size(), 0u);
        AddPoints(writer, "OLD", 20);
        EXPECT_EQ(index(), before);
        AddPoints(writer, "N", 100);
        writer.Finish();
    } catch (const _com_error& e) {
        ADD_FAILURE() << e.Description().str();
    }
    EXPECT_EQ(index(), before);
    EXPECT_EQ(CountWhere(c, "[Name] LIKE 'OLD%'"), 20);
    EXPECT_EQ(project.Count("Point"), 20 + 3000 + 4000 + 100);
    EXPECT_EQ(IntegrityOf(c), "ok");
}

// A long import drops the point table's index and makes it again while new points are held for
// appending: the held rows are written first and counted once, as the import's own, so the import
// still sees no write of anyone else (which would make it search again for every name it knew
// absent).
TEST_F(ImportFaults, ALongImportCountsItsHeldRowsOnceWhenItMakesAgainTheIndex)
{
    AccessTestProject project;
    {
        tImportWriter writer(1, nullptr);
        AddPoints(writer, "OLD", 20);
        writer.Finish();
    }
    const auto indexes = [&] {
        return project.Column("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = 'Point'").size();
    };
    tAccessContext* context = tAccessContext::Current();
    ASSERT_NE(context, nullptr);
    tImportWriter writer(1, nullptr);
    AddPoints(writer, "A", 100);
    const std::uint64_t others = context->OtherWrites();
    // 2,100 points: the index goes after 2,048 of them.
    AddPoints(writer, "B", 2000);
    EXPECT_EQ(context->OtherWrites(), others);
    // A point of the project met again: the index is made again, with rows held (no statement has
    // run since the last points were held).
    ASSERT_TRUE(project.Connection()->Holds());
    AddPoints(writer, "OLD", 1);
    EXPECT_EQ(context->OtherWrites(), others);
    EXPECT_EQ(indexes(), 1u);
    writer.Finish();
    EXPECT_EQ(indexes(), 1u);
    EXPECT_EQ(project.Count("Point"), 20 + 100 + 2000);
}

// Two new names of a long import whose hashes share their high half (which a million new names
// meet some 230 times): the second is still known absent, so the import neither searches the
// table for it nor makes the deferred index again, and both are points of their own.
TEST_F(ImportFaults, ALongImportKnowsANewNameAbsentThoughHalfItsHashIsAnothers)
{
    std::string first, second;
    {
        std::unordered_map<std::uint32_t, std::string> seen;
        for (int i = 1; second.empty(); ++i) {
            std::string name = "h" + std::to_string(i);
            const auto high = static_cast<std::uint32_t>(std::hash<std::string_view>()(name) >> 32);
            auto [at, added] = seen.emplace(high, name);
            if (!added) {
                first = at->second;
                second = name;
            }
        }
    }
    AccessTestProject project;
    const auto indexes = [&] {
        return project.Column("SELECT sql FROM sqlite_master WHERE type = 'index' AND tbl_name = 'Point'").size();
    };
    tImportWriter writer(1, nullptr);
    AddPoints(writer, "B", 2100);
    ASSERT_EQ(indexes(), 0u) << "the index is deferred";
    tZorPointTbl point;
    tNECoordinateTbl coordinate;
    for (const std::string& name : {first, second}) {
        writer.Initialise(point);
        std::snprintf(point.Name, sizeof point.Name, "%s", name.c_str());
        writer.Initialise(coordinate);
        coordinate.Northing = 500.0 + static_cast<double>(name.size());
        coordinate.Easting = 600.0;
        coordinate.Elevation = 10.0;
        ASSERT_EQ(writer.FindOrCreate(coordinate, point), 1) << name;
    }
    EXPECT_EQ(indexes(), 0u) << first << " and " << second << ": the index is still deferred";
    writer.Finish();
    EXPECT_EQ(indexes(), 1u);
    EXPECT_EQ(project.Count("Point"), 2100 + 2);
    EXPECT_EQ(CountWhere(project.Connection(), "[Name] IN ('" + first + "', '" + second + "')"), 2);
    EXPECT_EQ(IntegrityOf(project.Connection()), "ok");
}

// A wrapper of the engine's file system that kills the process at the n-th write to a
// write-ahead log: the middle of a commit.
struct KillingFile {
    sqlite3_file base;
    sqlite3_file* real;
    bool wal;
};
sqlite3_vfs* gKillReal = nullptr;
int gKillAfterWrites = 0;
int gKillWrites = 0;

#define KILL_FORWARD(name, sig, args) \
    static int name sig { return reinterpret_cast<KillingFile*>(f)->real->pMethods->name args; }
struct KillIo {
    KILL_FORWARD(xClose, (sqlite3_file * f), (reinterpret_cast<KillingFile*>(f)->real))
    KILL_FORWARD(xRead, (sqlite3_file * f, void* b, int n, sqlite3_int64 o), (reinterpret_cast<KillingFile*>(f)->real, b, n, o))
    static int xWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o)
    {
        auto* k = reinterpret_cast<KillingFile*>(f);
        if (k->wal && ++gKillWrites == gKillAfterWrites) ::raise(SIGKILL);
        return k->real->pMethods->xWrite(k->real, b, n, o);
    }
    KILL_FORWARD(xTruncate, (sqlite3_file * f, sqlite3_int64 s), (reinterpret_cast<KillingFile*>(f)->real, s))
    KILL_FORWARD(xSync, (sqlite3_file * f, int fl), (reinterpret_cast<KillingFile*>(f)->real, fl))
    KILL_FORWARD(xFileSize, (sqlite3_file * f, sqlite3_int64* s), (reinterpret_cast<KillingFile*>(f)->real, s))
    KILL_FORWARD(xLock, (sqlite3_file * f, int l), (reinterpret_cast<KillingFile*>(f)->real, l))
    KILL_FORWARD(xUnlock, (sqlite3_file * f, int l), (reinterpret_cast<KillingFile*>(f)->real, l))
    KILL_FORWARD(xCheckReservedLock, (sqlite3_file * f, int* r), (reinterpret_cast<KillingFile*>(f)->real, r))
    KILL_FORWARD(xFileControl, (sqlite3_file * f, int op, void* a), (reinterpret_cast<KillingFile*>(f)->real, op, a))
    KILL_FORWARD(xSectorSize, (sqlite3_file * f), (reinterpret_cast<KillingFile*>(f)->real))
    KILL_FORWARD(xDeviceCharacteristics, (sqlite3_file * f), (reinterpret_cast<KillingFile*>(f)->real))
    KILL_FORWARD(xShmMap, (sqlite3_file * f, int p, int s, int e, void volatile** m), (reinterpret_cast<KillingFile*>(f)->real, p, s, e, m))
    KILL_FORWARD(xShmLock, (sqlite3_file * f, int o, int n, int fl), (reinterpret_cast<KillingFile*>(f)->real, o, n, fl))
    static void xShmBarrier(sqlite3_file* f) { reinterpret_cast<KillingFile*>(f)->real->pMethods->xShmBarrier(reinterpret_cast<KillingFile*>(f)->real); }
    KILL_FORWARD(xShmUnmap, (sqlite3_file * f, int d), (reinterpret_cast<KillingFile*>(f)->real, d))
    KILL_FORWARD(xFetch, (sqlite3_file * f, sqlite3_int64 o, int n, void** p), (reinterpret_cast<KillingFile*>(f)->real, o, n, p))
    KILL_FORWARD(xUnfetch, (sqlite3_file * f, sqlite3_int64 o, void* p), (reinterpret_cast<KillingFile*>(f)->real, o, p))
};
#undef KILL_FORWARD
const sqlite3_io_methods kKillIo = {3, KillIo::xClose, KillIo::xRead, KillIo::xWrite, KillIo::xTruncate, KillIo::xSync,
                                    KillIo::xFileSize, KillIo::xLock, KillIo::xUnlock, KillIo::xCheckReservedLock,
                                    KillIo::xFileControl, KillIo::xSectorSize, KillIo::xDeviceCharacteristics,
                                    KillIo::xShmMap, KillIo::xShmLock, KillIo::xShmBarrier, KillIo::xShmUnmap,
                                    KillIo::xFetch, KillIo::xUnfetch};

int KillOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    auto* k = reinterpret_cast<KillingFile*>(f);
    k->real = reinterpret_cast<sqlite3_file*>(k + 1);
    k->wal = (flags & SQLITE_OPEN_WAL) != 0;
    int rc = gKillReal->xOpen(gKillReal, name, k->real, flags, outFlags);
    f->pMethods = k->real->pMethods ? &kKillIo : nullptr;
    return rc;
}

void InstallKillingFileSystem(int afterWrites)
{
    static sqlite3_vfs vfs;
    gKillReal = sqlite3_vfs_find(nullptr);
    vfs = *gKillReal;
    vfs.zName = "killing";
    vfs.szOsFile = static_cast<int>(sizeof(KillingFile)) + gKillReal->szOsFile;
    vfs.xOpen = KillOpen;
    vfs.pAppData = nullptr;
    gKillAfterWrites = afterWrites;
    gKillWrites = 0;
    sqlite3_vfs_register(&vfs, 1);
}

// An import killed at chosen points leaves none or all of its points, in a sound database.
TEST_F(ImportFaults, AnImportKilledAtAnyPointLeavesNoneOrAll)
{
    // Enough points for a log of several writes when its frames are written together.
    constexpr int kPoints = 10000;
    enum Where { AfterRow, InCommitHook, AtLogWrite };
    struct Case {
        const char* what;
        Where where;
        int at;
    } cases[] = {
        {"after the first point", AfterRow, 1},
        {"half way", AfterRow, kPoints / 2},
        {"after the last point", AfterRow, kPoints},
        {"as the commit starts", InCommitHook, 0},
        {"at the first write of the log", AtLogWrite, 1},
        {"in the middle of the log", AtLogWrite, -2},
        {"at the last write of the log", AtLogWrite, -1},
    };
    // The writes of the log an import makes, counted by an import that is not killed.
    int logWrites = 0;
    for (Case& k : cases) {
        std::filesystem::remove(dir.file("qvx_v160.MDB-wal"));
        std::filesystem::remove(dir.file("qvx_v160.MDB-shm"));
        std::filesystem::remove(dir.file("qvx_v160.MDB"));
        std::filesystem::copy_file(KODRIN_TEMPLATE_DATABASE, dir.file("qvx_v160.MDB"));
        if (k.where == AtLogWrite && k.at < 0 && logWrites == 0) {
            ChildResult count = RunChild([&](int fd) {
                InstallKillingFileSystem(0);
                ProjectOnDisk project(dir.path());
                gKillWrites = 0;
                tImportWriter writer(1, nullptr);
                AddPoints(writer, "K", kPoints);
                writer.Finish();
                Say(fd, std::to_string(gKillWrites));
                return 0;
            });
            logWrites = std::atoi(count.text.c_str());
            ASSERT_GT(logWrites, 4) << count.text;
            std::filesystem::remove(dir.file("qvx_v160.MDB-wal"));
            std::filesystem::remove(dir.file("qvx_v160.MDB-shm"));
            std::filesystem::remove(dir.file("qvx_v160.MDB"));
            std::filesystem::copy_file(KODRIN_TEMPLATE_DATABASE, dir.file("qvx_v160.MDB"));
        }
        if (k.at == -1) k.at = logWrites;
        if (k.at == -2) k.at = logWrites / 2;
        ChildResult r = RunChild([&](int fd) {
            if (k.where == AtLogWrite) InstallKillingFileSystem(0);
            ProjectOnDisk project(dir.path());
            // Only the import's own writes count.
            gKillWrites = 0;
            gKillAfterWrites = k.where == AtLogWrite ? k.at : 0;
            if (k.where == InCommitHook)
                sqlite3_commit_hook(project.Connection()->Data()->db, [](void*) -> int { ::raise(SIGKILL); return 0; }, nullptr);
            tImportWriter writer(1, nullptr);
            AddPoints(writer, "K", kPoints, [&](int i) {
                if (k.where == AfterRow && i == k.at) ::raise(SIGKILL);
            });
            writer.Finish();
            Say(fd, "log writes: " + std::to_string(gKillWrites));
            return 0;
        });
        EXPECT_EQ(r.status, 128 + SIGKILL) << k.what << ": " << r.text;
        auto c = ado::Connection::Create();
        c->Open(dir.file("qvx_v160.MDB"));
        long n = CountWhere(c, "1");
        EXPECT_TRUE(n == 0 || n == kPoints) << k.what << ": " << n << " points";
        EXPECT_EQ(IntegrityOf(c), "ok") << k.what;
        c->Close();
    }
}

// Two processes importing into one project at once: each waits for the other's transaction, and
// every point either reports as imported is stored.
TEST_F(ImportFaults, TwoProcessesImportIntoOneProjectAtOnce)
{
    auto importer = [&](const char* prefix) {
        return [this, prefix](int fd) {
            ProjectOnDisk project(dir.path());
            int reported = 0;
            for (int round = 0; round < 5; ++round) {
                try {
                    tImportWriter writer(1, nullptr);
                    AddPoints(writer, prefix + std::to_string(round) + "_", 200);
                    writer.Finish();
                    reported += 200;
                } catch (const _com_error& e) {
                    Say(fd, e.Description().str() + "\n");
                }
            }
            Say(fd, "reported=" + std::to_string(reported) + "\n");
            return 0;
        };
    };
    std::fflush(nullptr);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t other = ::fork();
    if (other == 0) {
        ::close(fds[0]);
        ChildResult b = RunChild(importer("B"));
        (void)!::write(fds[1], b.text.data(), b.text.size());
        ::_exit(b.status);
    }
    ::close(fds[1]);
    ChildResult a = RunChild(importer("A"));
    std::string bText;
    char buf[512];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) bText.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int st = 0;
    ::waitpid(other, &st, 0);
    EXPECT_EQ(a.status, 0);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    // Normally every import waits its turn and all 1000 points of each arrive; on a machine so
    // busy that one import holds the project past the busy timeout, the other's import fails
    // whole with the reason. Either way exactly the points reported are stored.
    auto reported = [](const std::string& text) {
        size_t p = text.find("reported=");
        return p == std::string::npos ? -1L : std::atol(text.c_str() + p + 9);
    };
    for (const std::string* text : {&a.text, &bText}) {
        EXPECT_GE(reported(*text), 200) << *text;
        std::string rest = *text;
        for (size_t p; (p = rest.find("another program is writing")) != std::string::npos;) rest.erase(0, rest.find('\n', p) + 1);
        EXPECT_EQ(rest.rfind("reported=", 0), 0u) << "failures other than a busy project: " << *text;
    }
    ProjectOnDisk project(dir.path());
    EXPECT_EQ(CountWhere(project.Connection(), "[Name] LIKE 'A%'"), reported(a.text));
    EXPECT_EQ(CountWhere(project.Connection(), "[Name] LIKE 'B%'"), reported(bText));
}

// Names from outside are stored as given (bytes of the Windows code page converted to their
// characters, never replaced), and never change what a statement does.
TEST(ImportNames, HostileNamesAreStoredExactly)
{
    AccessTestProject project;
    struct Case {
        const char* given;
        const char* stored;
    } cases[] = {
        {"O'Brien", "O'Brien"},
        {"'; DROP TABLE Point; --", "'; DROP TABLE Point; --"},
        {"a\"b]c[d", "a\"b]c[d"},
        {"tab\there\nline\x01\x1f", "tab\there\nline\x01\x1f"},
        {"50%_*?", "50%_*?"},
        {"ST\xD8", "ST\xC3\x98"},    // Latin-1 STØ
        {"ST\xC5", "ST\xC3\x85"},    // STÅ
        {"ST\xC6", "ST\xC3\x86"},    // STÆ
        {"45\xB0", "45\xC2\xB0"},    // 45°
        {"ST\xC3\x98-utf8", "ST\xC3\x98-utf8"},
    };
    {
        tImportWriter writer(1, nullptr);
        tZorPointTbl point;
        tNECoordinateTbl coordinate;
        int i = 0;
        for (const Case& k : cases) {
            writer.Initialise(point);
            std::strcpy(point.Name, k.given);
            writer.Initialise(coordinate);
            coordinate.Northing = 100.0 * ++i;
            EXPECT_EQ(writer.FindOrCreate(coordinate, point), 1) << k.stored;
        }
        writer.Finish();
    }
    std::vector<std::string> expected;
    for (const Case& k : cases) expected.push_back(k.stored);
    EXPECT_EQ(project.Column("SELECT Name FROM Point ORDER BY PointID"), expected);

    // A description of 200 bytes of the code page is 200 characters.
    std::string latin(200, '\xE9');
    {
        tImportWriter writer(1, nullptr);
        AddPoints(writer, "D", 1, {}, latin.c_str());
        writer.Finish();
    }
    EXPECT_EQ(project.Column("SELECT length(Description) FROM Point WHERE Name = 'D1'"), (std::vector<std::string>{"200"}));

    // Through a record set, the column's size counts characters: 255 two-byte characters fit,
    // 100 kB of text is refused with the field named, and nothing of it is written.
    std::string wide;
    for (int i = 0; i < 255; ++i) wide += "\xC3\xA9";
    std::string big(100 * 1024, 'x');
    auto rs = ado::Recordset::Create();
    rs->Open("Point", project.Connection(), ado::adOpenKeyset, ado::adLockOptimistic, ado::adCmdTableDirect);
    rs->AddNew();
    rs->GetField("Name").PutValue(_variant_t("wide"));
    rs->GetField("Description").PutValue(_variant_t(wide));
    rs->Update();
    rs->AddNew();
    rs->GetField("Name").PutValue(_variant_t("big"));
    std::string refused;
    try {
        rs->GetField("Description").PutValue(_variant_t(big));
    } catch (const _com_error& e) {
        refused = e.Description().str();
    }
    rs->CancelUpdate();
    rs->Close();
    EXPECT_NE(refused.find("too long for field 'Description'"), std::string::npos) << refused;
    EXPECT_EQ(project.Column("SELECT Description FROM Point WHERE Name = 'wide'"), (std::vector<std::string>{wide}));
    EXPECT_EQ(project.Count("Point"), static_cast<long>(std::size(cases)) + 2);
}

}   // namespace
