// The access layer under faults: a full disk at commit, a second writer, a failing read, files
// that are no database of ours. Cases that cap the file size or drop privileges run in a child
// process.
#include "platform/ado/Ado.h"
#include "platform/ado/Adox.h"
#include "testing/ChildProcess.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::string DescriptionOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const _com_error& e) {
        std::string d = e.Description().str();
        return d.empty() ? "<no description>" : d;
    }
    return "";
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
        60);
}

struct AdoFaults : ::testing::Test {
    suite_testing::TempDir dir;
    std::string path;

    void SetUp() override {
        path = dir.file("faults.MDB");
        adox::Catalog cat;
        cat.Create(path);
        auto c = cat.ActiveConnection();
        c->Execute("CREATE TABLE [Point] ([PointID] COUNTER CONSTRAINT PrimaryKey PRIMARY KEY, [Name] TEXT(20), "
                   "[Note] MEMO)");
        c->Execute("INSERT INTO [Point] ([Name]) VALUES ('kept')");
        c->Close();
    }

    long Count() {
        auto c = ado::Connection::Create();
        c->Open(path);
        long n = c->Execute("SELECT Count(*) FROM [Point]")->GetField(0L).Value().lVal;
        c->Close();
        return n;
    }
};

// A commit that fails for a full disk raises with the engine's message; the engine has rolled the
// transaction back, and the level says so: no later write is taken for part of it.
TEST_F(AdoFaults, AFailedCommitRaisesAndEndsTheTransaction) {
    ChildResult r = RunChild([&](int fd) {
        std::signal(SIGXFSZ, SIG_IGN);
        auto c = ado::Connection::Create();
        c->Open(path);
        struct rlimit lim {64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        c->BeginTrans();
        std::string note(1000, 'x');
        // About 400 kB: held in the page cache until the commit writes the log.
        for (int i = 0; i < 400; ++i) c->Execute("INSERT INTO [Point] ([Name], [Note]) VALUES ('n" + std::to_string(i) + "', '" + note + "')");
        std::string d = DescriptionOf([&] { c->CommitTrans(); });
        Say(fd, d + "|" + std::to_string(c->TransactionLevel()));
        // Nothing of it is left to roll back, and a rollback asked for is not an error.
        std::string again = DescriptionOf([&] { c->RollbackTrans(); });
        if (!again.empty()) Say(fd, "|rollback: " + again);
        // The next transaction is a real one: its failing statement leaves nothing behind.
        lim = {RLIM_INFINITY, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        c->BeginTrans();
        c->Execute("INSERT INTO [Point] ([Name]) VALUES ('second')");
        c->RollbackTrans();
        c->Close();
        return 0;
    });
    ASSERT_EQ(r.status, 0) << r.text;
    EXPECT_NE(r.text.find("full"), std::string::npos) << r.text;
    EXPECT_NE(r.text.find("|0"), std::string::npos) << r.text;
    EXPECT_EQ(r.text.find("rollback"), std::string::npos) << r.text;
    EXPECT_EQ(Count(), 1);
}

// Two processes writing rounds of read-then-write transactions at once: the second waits for the
// first instead of failing.
TEST_F(AdoFaults, TwoWritersTakeTurns) {
    auto writer = [&](const std::string& prefix) {
        return [this, prefix](int fd) {
            auto c = ado::Connection::Create();
            c->Open(path);
            int stored = 0;
            for (int round = 0; round < 5; ++round) {
                std::string d = DescriptionOf([&] {
                    c->BeginTrans();
                    for (int i = 0; i < 50; ++i) {
                        c->Execute("SELECT Count(*) FROM [Point] WHERE [Name] = '" + prefix + std::to_string(i) + "'");
                        c->Execute("INSERT INTO [Point] ([Name]) VALUES ('" + prefix + std::to_string(round * 50 + i) + "')");
                    }
                    ::usleep(2000);
                    c->CommitTrans();
                    stored += 50;
                });
                if (!d.empty()) Say(fd, d + "\n");
            }
            c->Close();
            return stored == 250 ? 0 : 1;
        };
    };
    pid_t other = ::fork();
    if (other == 0) {
        ::alarm(60);
        ChildResult b = RunChild(writer("B"));
        ::_exit(b.status);
    }
    ChildResult a = RunChild(writer("A"));
    int st = 0;
    ::waitpid(other, &st, 0);
    EXPECT_EQ(a.status, 0) << a.text;
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    EXPECT_EQ(Count(), 501);
}

// Past the busy timeout, the error says that another program is writing.
TEST_F(AdoFaults, AWriterBlockedPastTheTimeoutIsToldWhy) {
    auto holder = ado::Connection::Create();
    holder->Open(path);
    holder->BeginTrans();
    holder->Execute("INSERT INTO [Point] ([Name]) VALUES ('held')");
    auto c = ado::Connection::Create();
    c->Open(path);
    std::string d = DescriptionOf([&] { c->BeginTrans(); });
    EXPECT_NE(d.find("another program is writing"), std::string::npos) << d;
    EXPECT_NE(d.find(path), std::string::npos) << d;
    EXPECT_EQ(c->TransactionLevel(), 0);
    holder->CommitTrans();
    c->BeginTrans();
    c->CommitTrans();
}

// A statement that fails while its rows are read reports the engine's message, whichever cursor
// reads them.
TEST_F(AdoFaults, AFailedReadKeepsTheEnginesMessage) {
    auto c = ado::Connection::Create();
    c->Open(path);
    for (auto cursor : {ado::adOpenForwardOnly, ado::adOpenStatic, ado::adOpenKeyset}) {
        auto rs = ado::Recordset::Create();
        std::string d = DescriptionOf([&] {
            rs->Open("SELECT [Name], abs(-9223372036854775807 - 1) FROM [Point]", c, cursor, ado::adLockReadOnly);
        });
        EXPECT_NE(d.find("integer overflow"), std::string::npos) << cursor << ": " << d;
        EXPECT_EQ(d.find("not an error"), std::string::npos) << d;
    }
}

// Every file that is not a database this layer can write gives its own reason, and nothing on
// disk changes.
TEST(AdoOpenFailures, EachDamagedFileSaysWhatIsWrong) {
    suite_testing::TempDir dir;
    std::string good = dir.file("good.MDB");
    {
        adox::Catalog cat;
        cat.Create(good);
        auto c = cat.ActiveConnection();
        c->Execute("CREATE TABLE [T] ([A] TEXT(200))");
        c->BeginTrans();
        for (int i = 0; i < 200; ++i) c->Execute("INSERT INTO [T] ([A]) VALUES ('" + std::string(150, 'a') + "')");
        c->CommitTrans();
        c->Close();
    }
    std::string bytes = suite_testing::readFile(good);
    ASSERT_GT(bytes.size(), 8192u);
    std::string random;
    unsigned x = 12345;
    for (int i = 0; i < 4096; ++i) random.push_back(static_cast<char>((x = x * 1103515245u + 12345u) >> 16));
    std::string damagedHeader = bytes.substr(0, 4096);
    damagedHeader[16] = 3;   // a page size that is no power of two
    struct Case {
        const char* name;
        std::string file;
        const char* says;
    } cases[] = {
        {"zero bytes", dir.write("empty.MDB", ""), "is empty"},
        {"truncated", dir.write("truncated.MDB", bytes.substr(0, bytes.size() / 2)), "truncated"},
        {"cut in its header", dir.write("header.MDB", bytes.substr(0, 50)), "damaged"},
        {"bad header", dir.write("badheader.MDB", damagedHeader), "damaged"},
        {"random bytes", dir.write("random.MDB", random), "not a database"},
        {"text", dir.write("text.MDB", "this is not a database at all, just some text that is long enough"), "not a database"},
        {"a folder", dir.file("folder.MDB"), "is a folder"},
        {"missing", dir.file("missing.MDB"), "Could not find"},
    };
    std::filesystem::create_directory(dir.file("folder.MDB"));
    auto listing = [&] {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            out.push_back(e.path().filename().string() + ":" +
                          (e.is_regular_file() ? suite_testing::readFile(e.path().string()) : std::string("<dir>")));
        std::sort(out.begin(), out.end());
        return out;
    };
    auto before = listing();
    for (const Case& k : cases) {
        auto c = ado::Connection::Create();
        std::string d = DescriptionOf([&] { c->Open(k.file); });
        EXPECT_NE(d.find(k.says), std::string::npos) << k.name << ": " << d;
        EXPECT_NE(d.find(k.file), std::string::npos) << k.name << ": " << d;
        EXPECT_EQ(c->State(), ado::adStateClosed);
    }
    EXPECT_EQ(listing(), before);
}

// A read-only file or folder is refused at open with that reason (checked as a user who cannot
// write them, in a child process when the tests run as the superuser).
TEST(AdoOpenFailures, ReadOnlyFilesAndFoldersAreRefusedAtOpen) {
    suite_testing::TempDir dir;
    std::string roFolder = dir.file("ro");
    std::filesystem::create_directory(roFolder);
    std::string inRoFolder = roFolder + "/project.MDB";
    std::string roFile = dir.file("readonly.MDB");
    for (const std::string& p : {inRoFolder, roFile}) {
        adox::Catalog cat;
        cat.Create(p);
        cat.ActiveConnection()->Execute("CREATE TABLE [T] ([A] TEXT(20))");
        cat.ActiveConnection()->Close();
    }
    ::chmod(dir.path().c_str(), 0755);
    ::chmod(roFolder.c_str(), 0555);
    ::chmod(inRoFolder.c_str(), 0666);
    ::chmod(roFile.c_str(), 0444);
    std::string before = suite_testing::readFile(roFile) + suite_testing::readFile(inRoFolder);
    ChildResult r = RunChild([&](int fd) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 2;
        for (const std::string& p : {roFile, inRoFolder}) {
            auto c = ado::Connection::Create();
            Say(fd, DescriptionOf([&] { c->Open(p); }) + "\n");
        }
        return 0;
    });
    ::chmod(roFolder.c_str(), 0755);
    ASSERT_EQ(r.status, 0) << r.text;
    EXPECT_NE(r.text.find("'" + roFile + "' is read-only"), std::string::npos) << r.text;
    EXPECT_NE(r.text.find("'" + roFolder + "' of the database"), std::string::npos) << r.text;
    EXPECT_EQ(suite_testing::readFile(roFile) + suite_testing::readFile(inRoFolder), before);
    EXPECT_FALSE(std::filesystem::exists(roFolder + "/project.MDB-wal"));
}

}   // namespace
