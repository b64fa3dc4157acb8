/*
 * Checks the file side of the engine: taking paths apart and joining them, finding free names,
 * copying and moving files, comparing their times and starting programs. The path tests mostly run
 * tables of cases through string functions, while the others work on real files in a temporary
 * folder. The Run tests copy one probe program under several names, start it through tOSFile::Run
 * and read back the log in which it records how it was called. They pass the log's place in
 * RUN_PROBE_LOG and change PATH and the tOSDirectory folders, all shared by the whole process, so
 * they restore or reset these at the end.
 */
#include "engine/base/tOSDirectory.h"
#include "engine/base/tOSFile.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Keeps the order of the array, because for path components the order is part of the result.
std::vector<std::string> Items(const tArrayOfStrings& a)
{
    std::vector<std::string> out;
    for (int k = 0; k < a.GetSize(); ++k) out.push_back(a.GetAt(k).GetString());
    return out;
}

// Gives a file the time 12:00 UTC on a date. Noon falls on the same calendar day in zones from
// twelve hours behind to just under twelve ahead, so a reading in local time there still shows
// that day.
void SetMTime(const std::string& path, int year, int month, int day)
{
    std::tm t{};
    // struct tm counts years from 1900 and months from 0: 2024-03-14 is stored as 124, 2 and 14.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = 12;
    // timegm reads the fields as UTC; mktime would apply the local time zone.
    const time_t when = timegm(&t);
    // The first entry is the access time, the second the modification time.
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

}  // namespace

TEST(tOSFile, SplitFollowsThePathRules)
{
    struct Case { const char* path; const char* drive; const char* folder; const char* name; const char* ext; };
    // The folder loses its trailing separator, so a file in the root has an empty folder. The
    // extension starts at the last dot and keeps it, which makes ".profile" all extension. For a
    // path starting with two backslashes the drive is server and share together; a server name
    // alone gives four empty parts.
    const Case cases[] = {
        {"C:\\Jobs\\Site.dc", "C:", "\\Jobs", "Site", ".dc"},
        {"C:\\Site.dc", "C:", "", "Site", ".dc"},
        {"/home/sam/jobs/Site.dc", "", "/home/sam/jobs", "Site", ".dc"},
        {"a.b.c", "", "", "a.b", ".c"},
        {".profile", "", "", "", ".profile"},
        {"C:\\Jobs\\", "C:", "\\Jobs", "", ""},
        {"/srv/jobs/", "", "/srv/jobs", "", ""},
        {"mixed/sep\\file.txt", "", "mixed/sep", "file", ".txt"},
        {"\\\\server\\share\\folder\\f.dc", "\\\\server\\share", "\\folder", "f", ".dc"},
        {"\\\\server", "", "", "", ""},
        {"\\\\server\\share", "\\\\server\\share", "", "", ""},
        {"\\\\server\\", "\\\\server\\", "", "", ""},
        {"//server/share/f.dc", "", "//server/share", "f", ".dc"},  // two slashes are no UNC path
        {"", "", "", "", ""},
    };
    for (const auto& c : cases) {
        tString d, f, n, e;
        tOSFile::Split(c.path, d, f, n, e);
        EXPECT_STREQ(d, c.drive) << c.path;
        EXPECT_STREQ(f, c.folder) << c.path;
        EXPECT_STREQ(n, c.name) << c.path;
        EXPECT_STREQ(e, c.ext) << c.path;
    }
    // GetDir gives drive and folder without the closing separator, so a file in the root of a
    // drive gives "C:" and one in a root without a drive gives an empty string.
    EXPECT_STREQ(tOSFile::GetDir("C:\\x.dc"), "C:");
    EXPECT_STREQ(tOSFile::GetDir("\\x.dc"), "");
    EXPECT_STREQ(tOSFile::GetFile("/a/b/c.txt"), "c.txt");
    // Parts longer than 255 bytes are cut.
    EXPECT_EQ(tOSFile::GetName(tString(std::string(300, 'n') + ".x")).GetLength(), 255);
}

TEST(tOSFile, JoinNormaliseAndExtensions)
{
    struct Case { const char* folder; const char* name; const char* joined; };
    // Join removes one trailing separator from the folder and puts in a '/': "/srv//" becomes
    // "/srv/" and then "/srv//x". A folder of "/" is thus empty and the result is the relative
    // "x". A slash leading the name is kept, and an empty name adds no separator.
    const Case joins[] = {
        {"C:", "x", "C:/x"}, {"", "x", "x"}, {"C:\\Jobs\\", "x", "C:\\Jobs/x"}, {"/srv/jobs", "/x", "/srv/jobs//x"},
        {"/srv", "", "/srv"}, {"/srv//", "x", "/srv//x"}, {"/", "x", "x"},
    };
    for (const auto& c : joins) EXPECT_STREQ(tOSFile::Join(c.folder, c.name), c.joined) << c.folder << " + " << c.name;

    // The extension may come with or without its dot; the result has exactly one.
    EXPECT_STREQ(tOSFile::Join("C:", "Jobs", "Site", "dc"), "C:/Jobs/Site.dc");
    EXPECT_STREQ(tOSFile::Join("", "Jobs", "Site", ".dc"), "Jobs/Site.dc");
    // Split and join again keeps these paths; a drive-relative path gains its separator.
    for (const char* p : {"C:/Site.dc", "Site.dc", "/Jobs/Site.dc", "/srv/jobs/a.b.c"}) {
        tString d, f, n, e;
        tOSFile::Split(p, d, f, n, e);
        EXPECT_STREQ(tOSFile::Join(d, f, n, e), p);
    }
    tString d, f, n, e;
    tOSFile::Split("C:Jobs\\Site.dc", d, f, n, e);
    EXPECT_STREQ(tOSFile::Join(d, f, n, e), "C:/Jobs/Site.dc");

    // NewExtension edits the path in place. An empty extension removes the old one, and a path
    // without an extension gets the new one appended.
    struct Ext { const char* path; const char* ext; const char* result; };
    const Ext exts[] = {{"/a/b.txt", "", "/a/b"}, {"/a/b.txt", "dc", "/a/b.dc"}, {"/a/b.txt", ".dc", "/a/b.dc"}, {"/a/b", "csv", "/a/b.csv"}};
    for (const auto& c : exts) {
        tString p = c.path;
        tOSFile::NewExtension(p, c.ext);
        EXPECT_STREQ(p, c.result);
    }

    struct Norm { const char* in; const char* out; };
    // Only one trailing separator goes: "/a/b//" keeps one, and a root alone becomes empty. The
    // last case ends in a character outside ASCII, which must come through whole.
    const Norm norms[] = {{"/a/b//", "/a/b/"}, {"/", ""}, {"\\", ""}, {"", ""}, {"/a/é", "/a/é"}};
    for (const auto& c : norms) {
        tString p = c.in;
        tOSDirectory::Normalise(p);
        EXPECT_STREQ(p, c.out) << c.in;
    }
}

TEST(tOSFile, PathTests)
{
    // Two different questions: a path is absolute when it starts with a separator or a drive, and
    // full also when it starts with "./" or "../". A lone "." or "..", or a plain "a/b", is
    // neither. "C:x" counts as absolute although no separator follows the drive.
    struct Case { const char* path; int absolute; int full; };
    const Case cases[] = {
        {"./x", 0, 1}, {"..\\x", 0, 1}, {"../x", 0, 1}, {".", 0, 0}, {"..", 0, 0}, {"name", 0, 0},
        {"C:x", 1, 1}, {"/x", 1, 1}, {"\\x", 1, 1}, {"", 0, 0}, {"a/b", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tOSFile::IsAbsolutePath(c.path), c.absolute) << c.path;
        EXPECT_EQ(tOSFile::IsFullPath(c.path), c.full) << c.path;
    }
    // The check is for a single name, not a path, so separators and the colon are refused. An
    // empty name passes.
    for (const char* name : {"", "Site.dc", "a b"}) EXPECT_EQ(tOSFile::ValidFormat(name), 1) << name;
    for (const char* name : {"a:b", "a/b", "a\\b", "a?", "a*", "a|b", "<a>", "\"a\""}) EXPECT_EQ(tOSDirectory::ValidFormat(name), 0) << name;

    tArrayOfStrings parts;
    // The drive is not a component, and the trailing slash of the second path adds no empty one.
    tOSFile::SplitComponents("C:\\Projects\\Job1\\f.dc", parts);
    EXPECT_EQ(Items(parts), (std::vector<std::string>{"Projects", "Job1", "f.dc"}));
    // Emptied so that the second list holds nothing from the first.
    parts.RemoveAll();
    tOSFile::SplitComponents("/srv/jobs/", parts);
    EXPECT_EQ(Items(parts), (std::vector<std::string>{"srv", "jobs"}));

    struct Rel { const char* base; const char* file; const char* expected; };
    // The shared leading components are dropped, one ".." is added for each base component left,
    // and the rest follows with '/'. From "/srv/jobs/j1" to "/srv/shared/cfg/a.ini" only "srv" is
    // shared, so "jobs" and "j1" give "../../". Paths on different drives have no relative form
    // and the file comes back unchanged. Letter case is ignored in the drive paths.
    const Rel rels[] = {
        {"C:\\Projects\\Job1", "C:\\Projects\\Job1\\Data\\f.dc", "Data/f.dc"},
        {"C:\\Projects\\Job1", "C:\\Other\\f.dc", "../../Other/f.dc"},
        {"C:\\Projects\\Job1", "D:\\Projects\\f.dc", "D:\\Projects\\f.dc"},
        {"c:\\projects\\JOB1", "C:\\Projects\\Job1\\f.dc", "f.dc"},
        {"/srv/jobs/j1", "/srv/shared/cfg/a.ini", "../../shared/cfg/a.ini"},
    };
    for (const auto& c : rels) EXPECT_STREQ(tOSFile::MakeRelative(c.base, c.file), c.expected) << c.file;

    EXPECT_STREQ(tOSFile::MakeAbsolute("/a/b/../c/./d"), "/a/c/d");
    // The result depends on where the test runs, so only its being absolute is checked.
    EXPECT_TRUE(tOSFile::IsAbsolutePath(tOSFile::MakeAbsolute("rel/x")));
}

// The files made first take up the names, then each case asks for a free one. The calls only
// compute a name and create nothing, so the cases do not affect each other.
TEST(tOSFile, UniqueNamesSkipEveryTakenName)
{
    suite_testing::TempDir dir;
    const auto taken = [&](const char* name) { dir.write(name, "x"); };
    taken("Site.dc");
    taken("Site-2.dc");
    std::filesystem::create_directory(dir.file("Site-3.dc"));  // a folder counts as taken
    taken("Survey-9");
    taken("Survey9");
    taken("2004");
    taken("Job-007");
    taken("Job-0");
    taken("Big-2147483647");

    struct Case { const char* name; const char* expected; };
    // "Site.dc" tries -2 and -3, both taken, and ends at "Site-4.dc", with the number before the
    // extension. A number after a dash is counted on: "Survey-9" gives 10, and "Job-007" gives 8
    // without its zeros. Digits with no dash, a 0, and 2147483647, where one more would overflow a
    // 32-bit int, are treated as part of the name and get "-2".
    const Case cases[] = {
        {"Free.dc", "Free.dc"}, {"Site.dc", "Site-4.dc"}, {"Survey-9", "Survey-10"}, {"Survey9", "Survey9-2"},
        {"2004", "2004-2"}, {"Job-007", "Job-8"}, {"Job-0", "Job-0-2"}, {"Big-2147483647", "Big-2147483647-2"},
    };
    for (const auto& c : cases) {
        // The path is changed in place; a name that is free stays as it was.
        tString path = dir.file(c.name);
        tOSFile::GetUniqueName(path);
        EXPECT_EQ(std::string(path.GetString()), dir.file(c.expected)) << c.name;
    }
}

// The steps form a chain: what each call leaves on disk is the starting point of the next, down to
// the final count of files.
TEST(tOSFile, CopyMoveRenameDelete)
{
    suite_testing::TempDir dir;
    const std::string a = dir.write("a.txt", "alpha");
    const std::string b = dir.write("b.txt", "beta");

    // A last argument of 1 forbids overwriting, 0 allows it.
    EXPECT_EQ(tOSFile::Copy(a.c_str(), b.c_str(), 1), 0);  // the destination exists
    EXPECT_EQ(suite_testing::readFile(b), "beta");
    EXPECT_EQ(tOSFile::Copy(a.c_str(), b.c_str(), 0), 1);  // overwritten
    EXPECT_EQ(suite_testing::readFile(b), "alpha");
    EXPECT_EQ(tOSFile::Copy(dir.file("missing").c_str(), dir.file("c").c_str(), 0), 0);

    // A read-only destination is refused and kept; a read-only file is not deleted.
    ASSERT_EQ(tOSFile::SetFileAttributesA(b.c_str(), kFileAttributeReadOnly), 1);
    // The read-only attribute shows up on disk as the owner's missing write permission.
    EXPECT_EQ(std::filesystem::status(b).permissions() & std::filesystem::perms::owner_write, std::filesystem::perms::none);
    EXPECT_EQ(tOSFile::Copy(a.c_str(), b.c_str(), 0), 0);
    EXPECT_EQ(tOSFile::Delete(b.c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(b));
    ASSERT_EQ(tOSFile::SetFileAttributesA(b.c_str(), kFileAttributeNormal), 1);
    EXPECT_EQ(tOSFile::Delete(b.c_str()), 1);
    EXPECT_FALSE(std::filesystem::exists(b));

    // Rename and move never replace an existing file.
    const std::string c = dir.write("c.txt", "gamma");
    // The refused calls must leave both files as they were, since the same source is moved
    // successfully right after.
    EXPECT_EQ(tOSFile::Rename(a.c_str(), c.c_str()), 0);
    EXPECT_EQ(suite_testing::readFile(c), "gamma");
    EXPECT_EQ(tOSFile::Move(a.c_str(), c.c_str()), 0);
    EXPECT_EQ(tOSFile::Rename(a.c_str(), dir.file("d.txt").c_str()), 1);
    EXPECT_EQ(tOSFile::Move(dir.file("d.txt").c_str(), dir.file("e.txt").c_str()), 1);
    EXPECT_EQ(suite_testing::readFile(dir.file("e.txt")), "alpha");
    EXPECT_FALSE(std::filesystem::exists(dir.file("d.txt")));
    // No temporary files are left behind.
    int entries = 0;
    // The cast to void only keeps the compiler from warning about the unused loop variable.
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) (void)e, ++entries;
    // The two are c.txt and e.txt: b.txt was deleted, a.txt became d.txt and then e.txt, and the
    // copy from a missing source left no "c".
    EXPECT_EQ(entries, 2);

    EXPECT_EQ(tOSFile::Size(c.c_str()), 5u);
    // A missing file has size 0, just like an empty one; only Exists tells them apart.
    EXPECT_EQ(tOSFile::Size(dir.file("missing").c_str()), 0u);
    EXPECT_EQ(tOSFile::Exists(c.c_str()), 1);
    // Each Exists answers for its own kind: a folder is no file here, and a file is no folder
    // below.
    EXPECT_EQ(tOSFile::Exists(dir.path().c_str()), 0);
    EXPECT_EQ(tOSDirectory::Exists(dir.path().c_str()), 1);
    EXPECT_EQ(tOSDirectory::Exists(c.c_str()), 0);
}

TEST(tOSFile, ReadLinesAndFindNamesWithoutCase)
{
    suite_testing::TempDir dir;
    const std::string path = dir.write("lines.txt", "first line\nsecond\n");
    FILE* f = tOSFile::Open(path.c_str(), "r");
    ASSERT_NE(f, nullptr);
    // The limit includes the terminating zero, as with fgets: 6 gives the five letters "first".
    // The next call goes on from there and keeps the line end.
    EXPECT_STREQ(tOSFile::ReadLine(f, 6), "first");
    EXPECT_STREQ(tOSFile::ReadLine(f, 100), " line\n");
    EXPECT_STREQ(tOSFile::ReadLine(f, 100), "second\n");
    // Since line ends are kept, a blank line would read as "\n", so the empty string marks the end
    // of the file.
    EXPECT_STREQ(tOSFile::ReadLine(f, 100), "");
    std::fclose(f);
    EXPECT_EQ(tOSFile::Open(dir.file("none").c_str(), "r"), nullptr);

    FILE* w = tOSFile::Open(dir.file("out.txt").c_str(), "w");
    tOSFile::Write("no line end", w);
    // Closed before reading back, because the text may still sit in the stream's buffer. Write
    // adds no line end of its own.
    std::fclose(w);
    EXPECT_EQ(suite_testing::readFile(dir.file("out.txt")), "no line end");

    dir.write("QVX_V160.INI", "");
    // The result carries the name as it is spelled on disk, not as it was asked for.
    EXPECT_EQ(std::string(tOSFile::FindNoCase(dir.path().c_str(), "qvx_v160.ini").GetString()), dir.file("QVX_V160.INI"));
    EXPECT_TRUE(tOSFile::FindNoCase(dir.path().c_str(), "options.ini").IsEmpty());
}

// NewerThan has three answers: 1 for newer, 0 for the same time or older, and -1 when a file
// cannot be examined. A caller that tests only for non-zero would take -1 for newer.
TEST(tOSFile, NewerThanComparesCalendarFields)
{
    suite_testing::TempDir dir;
    const std::string a = dir.write("a", "1");
    const std::string b = dir.write("b", "2");
    SetMTime(a, 2024, 3, 14);  // a Thursday
    SetMTime(b, 2024, 3, 13);
    EXPECT_EQ(tOSFile::NewerThan(a.c_str(), b.c_str()), 1);
    EXPECT_EQ(tOSFile::NewerThan(b.c_str(), a.c_str()), 0);
    SetMTime(b, 2024, 3, 14);
    EXPECT_EQ(tOSFile::NewerThan(a.c_str(), b.c_str()), 0);
    EXPECT_EQ(tOSFile::NewerThan(a.c_str(), dir.file("missing").c_str()), -1);

    tCalendarTime t;
    ASSERT_EQ(tOSFile::LastWriteTime(a.c_str(), t), 1);
    EXPECT_EQ(t.year, 2024);
    EXPECT_EQ(t.month, 3);
    EXPECT_EQ(t.day, 14);
    // Days are counted from Sunday as 0, so Thursday is 4.
    EXPECT_EQ(t.dayOfWeek, 4);

    // A file another program holds under a lock cannot be examined.
    const int fd = open(b.c_str(), O_RDWR);
    struct flock lock {};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    // The lock belongs to the open file description, so it also stands against other descriptors
    // of this process. A plain F_SETLK lock would not be noticed by a check made from the same
    // process.
    ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &lock), 0);
    EXPECT_EQ(tOSFile::NewerThan(a.c_str(), b.c_str()), -1);
    close(fd);
    // Once the lock is gone the two equal dates compare as before.
    EXPECT_EQ(tOSFile::NewerThan(a.c_str(), b.c_str()), 0);
}

namespace {

// Waits for the probe program's log to hold the given number of lines.
std::vector<std::string> ProbeLines(const std::string& log, size_t lines)
{
    std::vector<std::string> out;
    // 500 rounds of 20 ms wait about ten seconds at most. After that the lines found so far are
    // returned, so callers must check the count before they index.
    for (int k = 0; k < 500; ++k) {
        // The log is read from the start in each round, so lines from the round before must go
        // first.
        out.clear();
        const std::string text = suite_testing::readFile(log);
        size_t pos = 0;
        while (pos < text.size()) {
            const size_t end = text.find('\n', pos);
            // Text without a line end is left out, since the probe may still be writing it; the
            // next round reads it again.
            if (end == std::string::npos) break;
            out.push_back(text.substr(pos, end - pos));
            pos = end + 1;
        }
        if (out.size() >= lines) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return out;
}

}  // namespace

TEST(tOSFile, RunStartsProgramsAndDocumentsWithoutAShell)
{
    suite_testing::TempDir dir;
    tOSDirectory::Reset();
    // The last component is taken as the program's name, so the home folder is the temporary
    // folder itself and "Utility" lies directly below it.
    tOSDirectory::Initialise(dir.file("app").c_str());
    ASSERT_EQ(tOSDirectory::Create(tOSDirectory::Utility()), 1);
    ASSERT_EQ(tOSDirectory::Create(tOSDirectory::System()), 1);
    const std::string utility = tOSDirectory::Utility().GetString();
    std::filesystem::copy_file(RUN_PROBE, utility + "/probe");
    std::filesystem::copy_file(RUN_PROBE, std::string(tOSDirectory::System().GetString()) + "/sys probe;echo x");
    const std::string log = dir.file("probe.log");
    // Set before the first Run, because a started program gets a copy of the environment as it is
    // at that moment.
    setenv("RUN_PROBE_LOG", log.c_str(), 1);

    // Values above 32 mean the program was started, the convention of ShellExecute; the lower ones
    // used below are error codes.
    EXPECT_GT(tOSFile::Run("%UTILITY%/probe"), 32);
    // Waiting for each program before starting the next keeps the log in the order of the calls.
    ASSERT_EQ(ProbeLines(log, 1).size(), 1u);
    // A command as stored, with a backslash before the program's name, starts the same program.
    EXPECT_GT(tOSFile::Run("%UTILITY%\\probe"), 32);
    ASSERT_EQ(ProbeLines(log, 2).size(), 2u);
    EXPECT_GT(tOSFile::Run("%SYSTEM%sys probe;echo x"), 32);  // a name a shell would split is run as it stands
    auto lines = ProbeLines(log, 3);
    ASSERT_EQ(lines.size(), 3u);
    // The placeholder expands to the folder and a slash, and the text after it brings its own:
    // hence two slashes here, but only one for "%SYSTEM%sys probe;echo x".
    EXPECT_EQ(lines[0], utility + "//probe");  // the rest is appended as it stands
    EXPECT_EQ(lines[1], utility + "//probe");
    EXPECT_EQ(lines[2], std::string(tOSDirectory::System().GetString()) + "/sys probe;echo x");

    // Placeholders count only at the start and in their own letter case.
    EXPECT_STREQ(tOSFile::ExpandCommand("x%PROJECT%/a"), "x%PROJECT%/a");
    EXPECT_STREQ(tOSFile::ExpandCommand("%utility%/a"), "%utility%/a");
    EXPECT_STREQ(tOSFile::ExpandCommand("%HOME%"), tOSDirectory::Home());
    EXPECT_STREQ(tOSFile::ExpandCommand("%HOME%/a"), (tOSDirectory::Home() + "//a").GetString());
    // Backslashes in the rest of the command become '/'. A placeholder standing alone, as in
    // "%HOME%" above, gets no slash added.
    EXPECT_STREQ(tOSFile::ExpandCommand("%HOME%\\tools\\a"), (tOSDirectory::Home() + "//tools/a").GetString());
    EXPECT_STREQ(tOSFile::ExpandCommand(""), "");
    // In small letters the placeholder stays plain text, so the command names a folder called
    // "%utility%". Code 3 means the folder is missing, 2 that the file is.
    EXPECT_EQ(tOSFile::Run("%utility%/probe"), 3);  // no such folder
    EXPECT_EQ(tOSFile::Run("%UTILITY%/missing"), 2);
    EXPECT_EQ(tOSFile::Run(""), 2);

    // A document goes to the desktop's opener, found on the search path.
    const std::string bin = dir.file("bin");
    std::filesystem::create_directory(bin);
    std::filesystem::copy_file(RUN_PROBE, bin + "/xdg-open");
    std::filesystem::create_directory(dir.file("report.v1"));
    // The only dot is in the folder's name, so the document itself has no extension.
    const std::string doc = dir.write("report.v1/notes", "text");
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // With this folder alone on the search path, a desktop opener installed on the machine cannot
    // be found and started by mistake.
    setenv("PATH", bin.c_str(), 1);
    EXPECT_GT(tOSFile::Run(doc.c_str()), 32);
    lines = ProbeLines(log, 4);
    ASSERT_EQ(lines.size(), 4u);
    // The probe writes its own name and then its arguments, separated by '|'. Found on the search
    // path, it is called by its bare name.
    EXPECT_EQ(lines[3], "xdg-open|" + doc);
    setenv("PATH", dir.file("nowhere").c_str(), 1);
    // With no opener on the search path the document cannot be opened, which gives 31.
    EXPECT_EQ(tOSFile::Run(doc.c_str()), 31);
    // Put back because PATH belongs to the whole process and later tests would see the change.
    setenv("PATH", oldPath.c_str(), 1);
    unsetenv("RUN_PROBE_LOG");
    tOSDirectory::Reset();
}

// What a list bar Run item may name besides a file: an address, a program on the search path, a
// program with its arguments. The words reach the program as they stand: quotes group a word,
// and nothing a shell would read (';', '$', '|', '*') is read.
TEST(tOSFile, RunTakesAddressesProgramsOnTheSearchPathAndArguments)
{
    suite_testing::TempDir dir;
    tOSDirectory::Reset();
    tOSDirectory::Initialise(dir.file("app").c_str());
    ASSERT_EQ(tOSDirectory::Create(tOSDirectory::Utility()), 1);
    const std::string utility = tOSDirectory::Utility().GetString();
    std::filesystem::copy_file(RUN_PROBE, utility + "/probe");
    const std::string bin = dir.file("bin");
    std::filesystem::create_directory(bin);
    std::filesystem::copy_file(RUN_PROBE, bin + "/xdg-open");
    // A program present only on the search path, so the bare command "fieldtool" can be found no
    // other way.
    std::filesystem::copy_file(RUN_PROBE, bin + "/fieldtool");
    const std::string log = dir.file("probe.log");
    setenv("RUN_PROBE_LOG", log.c_str(), 1);
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", bin.c_str(), 1);

    // Quotes hold "Site A.dc" together and are then removed, and several spaces count as one
    // break. A placeholder is expanded only at the start of the command: as an argument,
    // "%PROJECT%" arrives unchanged.
    const struct Case {
        std::string command;
        std::string started;  // the probe's line
    } cases[] = {
        {"https://example.com/survey?job=12&day=3", "xdg-open|https://example.com/survey?job=12&day=3"},
        {"mailto:office@example.com", "xdg-open|mailto:office@example.com"},
        {"fieldtool", "fieldtool"},
        {"fieldtool --job 12", "fieldtool|--job|12"},
        {"fieldtool \"Site A.dc\" a;b $(id) `id` *|x", "fieldtool|Site A.dc|a;b|$(id)|`id`|*|x"},
        {"%UTILITY%\\probe -open %PROJECT%", utility + "//probe|-open|%PROJECT%"},
        {bin + "/fieldtool  two  spaces", bin + "/fieldtool|two|spaces"},
    };
    // The log grows through all cases and each start adds one line, so the n-th case waits for n
    // lines and its own is the last.
    std::size_t n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_GT(tOSFile::Run(c.command.c_str()), 32);
        const auto lines = ProbeLines(log, ++n);
        ASSERT_EQ(lines.size(), n);
        EXPECT_EQ(lines.back(), c.started);
    }
    // What cannot be started says so: an unknown program, one in a folder that does not exist, a
    // file that is no program given arguments.
    const std::string text = dir.write("notes.txt", "text");
    // Code 2 stands for a program that is not found, 3 for a missing folder and 5 for a file that
    // may not be executed.
    EXPECT_EQ(tOSFile::Run("no-such-tool --job 12"), 2);
    EXPECT_EQ(tOSFile::Run((dir.file("none") + "/tool -x").c_str()), 3);
    EXPECT_EQ(tOSFile::Run((text + " -x").c_str()), 5);
    // A drive alone is not taken for an address, although it looks like a scheme with its colon.
    EXPECT_EQ(tOSFile::Run("C:"), 2);
    setenv("PATH", oldPath.c_str(), 1);
    unsetenv("RUN_PROBE_LOG");
    tOSDirectory::Reset();
}
