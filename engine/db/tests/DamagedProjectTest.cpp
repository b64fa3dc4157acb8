// Opening a project whose database is damaged, of another version or not writable: each case
// says what is wrong, the open is abandoned, and nothing in the folder changes. A current schema
// cache beside the database does not hide any of it.
#include "ServerFixture.h"

#include "engine/db/tdserver.h"
#include "engine/schema/tSchema.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace server_test {
namespace {

// Every file of the folder with its bytes (folders marked), sorted.
std::vector<std::string> Listing(const std::string& folder)
{
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        out.push_back(e.path().filename().string() + ":" +
                      (e.is_regular_file() ? suite_testing::readFile(e.path().string()) : std::string("<folder>")));
    std::sort(out.begin(), out.end());
    return out;
}

class DamagedProject : public ServerTest {
protected:
    // A project folder with a current schema cache, written by an open and a close.
    void MakeCachedProject(const std::string& folder)
    {
        MakeProjectFolder(folder);
        ASSERT_EQ(master_->Open(folder.c_str()), 1);
        master_->Close();
        ASSERT_TRUE(std::filesystem::exists(folder + "/qvx_v160.DBS"));
    }

    // Opens the folder, answering the one message shown.
    std::string OpenFails(const std::string& folder)
    {
        CScriptedPrompter prompts;
        AfxSetPrompter(&prompts);
        int opened = master_->Open(folder.c_str());
        AfxSetPrompter(&prompter_);
        EXPECT_EQ(opened, 0);
        EXPECT_FALSE(KodrinServer::Server()->SchemaExists());
        if (opened) master_->Close();
        std::string all;
        for (const CPrompt& p : prompts.Prompts()) all += (all.empty() ? "" : " | ") + p.text.str();
        EXPECT_EQ(prompts.Prompts().size(), 1u) << all;
        return all;
    }
};

TEST_F(DamagedProject, EachCaseSaysWhatIsWrongAndChangesNothing)
{
    std::string bytes;
    {
        suite_testing::TempDir good;
        MakeProjectFolder(good.path());
        bytes = suite_testing::readFile(good.file("qvx_v160.MDB"));
    }
    ASSERT_GT(bytes.size(), 4096u);
    auto sql = [](const std::string& statement) {
        return [statement](const std::string& mdb) { SqliteQuery(mdb, statement); };
    };
    auto replace = [](const std::string& content) {
        return [content](const std::string& mdb) {
            std::filesystem::remove(mdb);
            std::ofstream(mdb, std::ios::binary) << content;
        };
    };
    std::string random(8192, '\0');
    unsigned x = 7;
    for (char& c : random) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 16);
    struct Case {
        const char* name;
        std::function<void(const std::string& mdb)> spoil;
        std::vector<std::string> says;   // parts of the message
    } cases[] = {
        {"zero bytes", replace(""), {"is empty", "qvx_v160.MDB"}},
        {"truncated", replace(bytes.substr(0, bytes.size() / 3)), {"damaged", "truncated", "qvx_v160.MDB"}},
        {"random bytes", replace(random), {"is not a database", "qvx_v160.MDB"}},
        {"a folder in its place",
         [](const std::string& mdb) {
             std::filesystem::remove(mdb);
             std::filesystem::create_directory(mdb);
         },
         {"is a folder", "qvx_v160.MDB"}},
        {"the Point table dropped", sql("DROP TABLE Point;"), {"has no table 'Point'", "damaged"}},
        {"an older schema version", sql("UPDATE _Version SET Version = 'Schema V4.00 (21)';"),
         {"has schema version Schema V4.00 (21)", "needs version " + tSchema::CurrentVersion().str()}},
        {"a newer schema version", sql("UPDATE _Version SET Version = 'Schema V4.00 (23)';"),
         {"Schema V4.00 (23)", "newer version"}},
        {"no schema version", sql("DROP TABLE _Version;"), {"is not a project database", "qvx_v160.MDB"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        suite_testing::TempDir folder;
        MakeCachedProject(folder.path());
        c.spoil(folder.file("qvx_v160.MDB"));
        auto before = Listing(folder.path());
        std::string message = OpenFails(folder.path());
        for (const std::string& part : c.says) EXPECT_NE(message.find(part), std::string::npos) << message;
        EXPECT_EQ(message.find("Unknown error"), std::string::npos) << message;
        EXPECT_EQ(Listing(folder.path()), before);
    }
}

// A read-only database or project folder is refused when the project opens, with that reason
// (tried as a user who cannot write them, in a child process when the tests run as the superuser).
TEST_F(DamagedProject, ReadOnlyProjectsAreRefusedAtOpen)
{
    suite_testing::TempDir roFile;
    suite_testing::TempDir roFolder;
    MakeCachedProject(roFile.path());
    MakeCachedProject(roFolder.path());
    for (const std::string& p : {roFile.path(), roFolder.path()}) ::chmod(p.c_str(), 0755);
    for (const auto& e : std::filesystem::directory_iterator(roFile.path())) ::chmod(e.path().c_str(), 0444);
    for (const auto& e : std::filesystem::directory_iterator(roFolder.path())) ::chmod(e.path().c_str(), 0666);
    ::chmod(roFolder.path().c_str(), 0555);
    auto beforeFile = Listing(roFile.path());
    auto beforeFolder = Listing(roFolder.path());
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        ::alarm(60);
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
        std::string text;
        for (const std::string& p : {roFile.path(), roFolder.path()}) {
            CScriptedPrompter prompts;
            AfxSetPrompter(&prompts);
            int opened = master_->Open(p.c_str());
            text += "opened=" + std::to_string(opened) + ";";
            for (const CPrompt& m : prompts.Prompts()) text += m.text.str() + "\n";
        }
        (void)!::write(fds[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string text;
    char buf[512];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int st = 0;
    ::waitpid(pid, &st, 0);
    ::chmod(roFolder.path().c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << text;
    EXPECT_EQ(text.find("opened=1"), std::string::npos) << text;
    EXPECT_NE(text.find("'" + roFile.file("qvx_v160.MDB") + "' is read-only"), std::string::npos) << text;
    EXPECT_NE(text.find("The folder '" + roFolder.path() + "'"), std::string::npos) << text;
    EXPECT_EQ(Listing(roFile.path()), beforeFile);
    EXPECT_EQ(Listing(roFolder.path()), beforeFolder);
}

}  // namespace
}  // namespace server_test
