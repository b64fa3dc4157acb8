// The write-ahead log's frames written together by the connections' file layer: every reader, the
// files as they lie on disk and the command-line program see what each write made alone gives,
// and a write the system refuses fails the commit or the statement that needed it.
#include "platform/ado/Ado.h"
#include "platform/ado/Adox.h"
#include "testing/ChildProcess.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using suite_testing::ChildResult;
using suite_testing::Say;

// A note of its own for each row, long enough that a few rows fill a page.
std::string NoteOf(int i) {
    std::string s = "row " + std::to_string(i) + ":";
    while (s.size() < 1500) s += static_cast<char>('a' + (i * 7 + static_cast<int>(s.size())) % 26);
    return s;
}

std::string Text(const ado::RecordsetPtr& rs, long column) {
    return static_cast<_bstr_t>(rs->GetField(column).Value()).str();
}

std::string Described(const std::function<void()>& f) {
    try {
        f();
    } catch (const _com_error& e) {
        std::string d = e.Description().str();
        return d.empty() ? "<no description>" : d;
    }
    return "";
}

// What a program prints for a command line.
std::string Output(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char chunk[65536];
        size_t got = 0;
        while ((got = std::fread(chunk, 1, sizeof chunk, p)) > 0) out.append(chunk, got);
        ::pclose(p);
    }
    return out;
}

struct LogWrites : ::testing::Test {
    suite_testing::TempDir dir;
    std::string path;

    void SetUp() override {
        path = dir.file("log.MDB");
        adox::Catalog cat;
        cat.Create(path);
        auto c = cat.ActiveConnection();
        c->Execute("CREATE TABLE [Point] ([PointID] COUNTER CONSTRAINT PrimaryKey PRIMARY KEY, [Name] TEXT(20), [Note] MEMO)");
        c->Execute("INSERT INTO [Point] ([Name], [Note]) VALUES ('kept', '" + NoteOf(0) + "')");
        c->Close();
    }

    ado::ConnectionPtr Open(const std::string& file = {}) {
        auto c = ado::Connection::Create();
        c->Open(file.empty() ? path : file);
        return c;
    }

    // Rows p<from> to p<to>, each with its own note.
    static void Add(const ado::ConnectionPtr& c, int from, int to) {
        for (int i = from; i <= to; ++i)
            c->Execute("INSERT INTO [Point] ([Name], [Note]) VALUES ('p" + std::to_string(i) + "', '" + NoteOf(i) + "')");
    }

    // Every row as "name:note", in id order.
    static std::vector<std::string> Rows(const ado::ConnectionPtr& c) {
        std::vector<std::string> rows;
        auto rs = c->Execute("SELECT [Name], [Note] FROM [Point] ORDER BY [PointID]");
        for (; !rs->EndOfFile(); rs->MoveNext()) rows.push_back(Text(rs, 0) + ":" + Text(rs, 1));
        return rows;
    }

    // The rows after p1 to p<last> were added to the first one; names from the list replaced.
    static std::vector<std::string> Expected(int last, const std::vector<std::pair<int, std::string>>& renamed = {}) {
        std::vector<std::string> rows{"kept:" + NoteOf(0)};
        for (int i = 1; i <= last; ++i) rows.push_back("p" + std::to_string(i) + ":" + NoteOf(i));
        for (const auto& [i, name] : renamed) rows[static_cast<size_t>(i)] = name + ":" + NoteOf(i);
        return rows;
    }

    static std::string Integrity(const ado::ConnectionPtr& c) {
        return Text(c->Execute("PRAGMA integrity_check"), 0);
    }

    // A file of the open database copied by another program: a descriptor of it opened and closed
    // in this one would drop the engine's locks, which belong to the process.
    static void Copy(const std::string& from, const std::string& to) {
        ASSERT_EQ(std::system(("cp '" + from + "' '" + to + "'").c_str()), 0) << from;
    }

    // The database and its log as they lie on disk, copied to a folder of their own (as a program
    // stopped at this moment leaves them) and opened there: the engine rebuilds the log's index
    // from the frames whose checksums hold.
    std::vector<std::string> RowsOnDisk(const std::string& name) {
        fs::path copy = fs::path(dir.path()) / name;
        fs::create_directories(copy);
        Copy(path, (copy / "log.MDB").string());
        if (fs::exists(path + "-wal")) Copy(path + "-wal", (copy / "log.MDB-wal").string());
        auto c = Open((copy / "log.MDB").string());
        EXPECT_EQ(Integrity(c), "ok") << name;
        auto rows = Rows(c);
        c->Close();
        return rows;
    }

    // The rows as the command-line program reads them, one "name:note" a line.
    std::vector<std::string> RowsOfTheCommandLineProgram() {
        std::string out = Output("sqlite3 '" + path + "' \"SELECT Name || ':' || Note FROM Point ORDER BY PointID\"");
        std::vector<std::string> rows;
        size_t at = 0;
        for (size_t end; (end = out.find('\n', at)) != std::string::npos; at = end + 1) rows.push_back(out.substr(at, end - at));
        return rows;
    }
};

// Rows written in one transaction read the same from a connection opened before the commit, one
// opened after it, the command-line program and the files on disk, while the writer is still open
// and its frames are in the log.
TEST_F(LogWrites, RowsCommittedTogetherReadTheSameEverywhere) {
    auto before = Open();
    auto w = Open();
    w->BeginTrans();
    Add(w, 1, 2000);
    w->CommitTrans();
    const auto expected = Expected(2000);
    EXPECT_GT(fs::file_size(path + "-wal"), 2u * 1000 * 1500);   // the pages are in the log
    EXPECT_TRUE(Rows(before) == expected);
    EXPECT_TRUE(Rows(Open()) == expected);
    EXPECT_TRUE(RowsOnDisk("after-commit") == expected);
    // A second transaction appends its frames behind those of the first.
    w->BeginTrans();
    Add(w, 2001, 2300);
    w->CommitTrans();
    EXPECT_TRUE(Rows(before) == Expected(2300));
    EXPECT_TRUE(RowsOnDisk("after-second-commit") == Expected(2300));
    EXPECT_TRUE(RowsOfTheCommandLineProgram() == Expected(2300));
}

// A transaction larger than the page cache writes frames into the log while under way: the writer
// reads its own rows back from them, no other connection sees them before the commit, and pages
// changed again after they went to the log (their frames overwritten, the checksums of the frames
// after them written again at the commit) read and recover as changed.
TEST_F(LogWrites, ATransactionLargerThanThePageCacheReadsItsOwnFramesWhileUnderWay) {
    auto w = Open();
    w->Execute("PRAGMA cache_size=30");
    auto other = Open();
    w->BeginTrans();
    Add(w, 1, 1500);
    EXPECT_TRUE(Rows(w) == Expected(1500));
    EXPECT_GT(fs::file_size(path + "-wal"), 1000u * 1000);   // written before the commit
    EXPECT_TRUE(Rows(other) == Expected(0));
    std::vector<std::pair<int, std::string>> renamed;
    for (int i : {1, 2, 3, 700, 1499}) {
        w->Execute("UPDATE [Point] SET [Name] = 'q" + std::to_string(i) + "' WHERE [Name] = 'p" + std::to_string(i) + "'");
        renamed.emplace_back(i, "q" + std::to_string(i));
    }
    Add(w, 1501, 1600);
    w->CommitTrans();
    const auto expected = Expected(1600, renamed);
    EXPECT_TRUE(Rows(w) == expected);
    EXPECT_TRUE(Rows(other) == expected);
    EXPECT_TRUE(RowsOnDisk("after-commit") == expected);
    EXPECT_TRUE(RowsOfTheCommandLineProgram() == expected);
}

// A rolled-back transaction whose frames went to the log leaves nothing; the next transaction's
// frames take their place and hold.
TEST_F(LogWrites, ARolledBackTransactionLeavesNothingAndTheNextCommits) {
    auto w = Open();
    w->Execute("PRAGMA cache_size=30");
    auto other = Open();
    w->BeginTrans();
    Add(w, 1, 1500);
    w->RollbackTrans();
    EXPECT_TRUE(Rows(w) == Expected(0));
    EXPECT_TRUE(Rows(other) == Expected(0));
    EXPECT_TRUE(RowsOnDisk("after-rollback") == Expected(0));
    w->BeginTrans();
    Add(w, 1, 40);
    w->CommitTrans();
    EXPECT_TRUE(Rows(other) == Expected(40));
    EXPECT_TRUE(RowsOnDisk("after-commit") == Expected(40));
}

// A checkpoint copies the logged pages into the database file, which then holds every row alone;
// closed and opened again, the database is sound by the engine's check and the command-line
// program's, and the log starts again from its beginning.
TEST_F(LogWrites, ACheckpointAndAReopenKeepEveryRow) {
    auto w = Open();
    w->BeginTrans();
    Add(w, 1, 1200);
    w->CommitTrans();
    w->Execute("PRAGMA wal_checkpoint(TRUNCATE)");
    EXPECT_EQ(fs::file_size(path + "-wal"), 0u);
    fs::create_directories(dir.file("alone"));
    Copy(path, dir.file("alone/log.MDB"));
    {
        auto alone = Open(dir.file("alone/log.MDB"));
        EXPECT_TRUE(Rows(alone) == Expected(1200));
        alone->Close();
    }
    // The log written again from its start, over the room of the frames before.
    w->BeginTrans();
    Add(w, 1201, 1500);
    w->CommitTrans();
    w->Close();
    auto again = Open();
    EXPECT_EQ(Integrity(again), "ok");
    EXPECT_TRUE(Rows(again) == Expected(1500));
    again->Close();
    EXPECT_EQ(Output("sqlite3 '" + path + "' 'PRAGMA integrity_check'"), "ok\n");
    EXPECT_TRUE(RowsOfTheCommandLineProgram() == Expected(1500));
}

// Another program that reads the project while two connections of this one have it open (the
// second opened after the first) leaves the log in place: the commits after its read reach the
// disk and are there when the project is opened again.
TEST_F(LogWrites, AnotherProgramReadingTheOpenProjectLeavesItsLog) {
    auto w = Open();
    auto second = Open();
    w->BeginTrans();
    Add(w, 1, 100);
    w->CommitTrans();
    EXPECT_TRUE(RowsOfTheCommandLineProgram() == Expected(100));
    EXPECT_TRUE(fs::exists(path + "-wal"));
    w->BeginTrans();
    Add(w, 101, 200);
    w->CommitTrans();
    EXPECT_TRUE(Rows(second) == Expected(200));
    EXPECT_TRUE(RowsOnDisk("after-commit") == Expected(200));
    second->Close();
    w->Close();
    auto again = Open();
    EXPECT_EQ(Rows(again).size(), Expected(200).size());
}

// A log that cannot grow (the file size limit of the process: the system refuses the write) fails
// the operation whose frames could not be written, with the engine's message, and nothing of the
// transaction reaches any reader or the files on disk.
TEST_F(LogWrites, ALogThatCannotGrowFailsTheCommitOrTheRead) {
    struct Case {
        const char* what;
        int cacheSize;   // 0: the connection's own
    } cases[] = {
        {"frames written at the commit", 0},
        {"frames written while under way", 30},
    };
    for (const Case& c : cases) {
        ChildResult r = suite_testing::RunChild(
            [&](int fd) {
                std::signal(SIGXFSZ, SIG_IGN);
                auto w = Open();
                if (c.cacheSize) w->Execute("PRAGMA cache_size=" + std::to_string(c.cacheSize));
                struct rlimit lim {512 * 1024, 512 * 1024};
                ::setrlimit(RLIMIT_FSIZE, &lim);
                std::string d = Described([&] {
                    w->BeginTrans();
                    Add(w, 1, 2000);
                    Rows(w);
                    w->CommitTrans();
                });
                Say(fd, d.empty() ? "no error" : d);
                // The caller gives up the transaction (the engine may have rolled it back itself).
                if (w->TransactionLevel() > 0) w->RollbackTrans();
                Say(fd, "|level " + std::to_string(w->TransactionLevel()));
                return 0;
            },
            60);
        ASSERT_EQ(r.status, 0) << c.what << ": " << r.text;
        // A write cut short at the limit is a full disk; one refused outright, an I/O error.
        EXPECT_TRUE(r.text.find("full") != std::string::npos || r.text.find("I/O error (File too large)") != std::string::npos)
            << c.what << ": " << r.text;
        EXPECT_NE(r.text.find("|level 0"), std::string::npos) << c.what << ": " << r.text;
        auto after = Open();
        EXPECT_EQ(Integrity(after), "ok") << c.what;
        EXPECT_TRUE(Rows(after) == Expected(0)) << c.what;
        after->Close();
        EXPECT_TRUE(RowsOnDisk(std::string("after ") + c.what) == Expected(0)) << c.what;
    }
}

// The frames of a transaction that could not be written when it failed are given up with it: they
// are never written later over the frames another program committed in their place.
TEST_F(LogWrites, FramesOfAFailedTransactionNeverOverwriteTheNextCommit) {
    std::vector<std::string> expected = Expected(0);
    for (int i = 1; i <= 300; ++i) expected.push_back("c" + std::to_string(i) + ":" + std::string(1500, 'z'));
    ChildResult r = suite_testing::RunChild(
        [&](int fd) {
            std::signal(SIGXFSZ, SIG_IGN);
            auto w = Open();
            w->Execute("PRAGMA cache_size=30");
            struct rlimit lim {512 * 1024, RLIM_INFINITY};   // the hard limit kept, so the soft one can go back
            ::setrlimit(RLIMIT_FSIZE, &lim);
            std::string d = Described([&] {
                w->BeginTrans();
                Add(w, 1, 2000);
            });
            if (w->TransactionLevel() > 0) w->RollbackTrans();
            lim = {RLIM_INFINITY, RLIM_INFINITY};
            ::setrlimit(RLIMIT_FSIZE, &lim);
            // Another program commits its frames where the failed ones were to go.
            std::string sql = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                              "INSERT INTO Point (Name, Note) SELECT 'c' || i, replace(hex(zeroblob(750)), '0', 'z') FROM n";
            std::string out = Output("sqlite3 '" + path + "' \"" + sql + "\" 2>&1");
            Say(fd, (d.empty() ? "no error" : d) + "|" + out + "|");
            Say(fd, Rows(w) == expected ? "same" : "differs");
            w->Close();
            return 0;
        },
        60);
    ASSERT_EQ(r.status, 0) << r.text;
    EXPECT_NE(r.text.find("|same"), std::string::npos) << r.text;
    auto after = Open();
    EXPECT_EQ(Integrity(after), "ok");
    EXPECT_TRUE(Rows(after) == expected);
}

}   // namespace
