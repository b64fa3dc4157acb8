#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/userutil.h"
#include "baseline-engine/util/vsstring.h"
#include "platform/mfc/UiResources.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace userutil_test {

using suite_testing::readFile;

TEST(UserUtilText, TokensOfTheQuotedExample)
{
    // a "b c" 'd\'e'
    char text[] = "a \"b c\" 'd\\'e'";
    std::vector<std::string> tokens;
    for (char* t = text_next_token(text); t; t = text_next_token(nullptr)) tokens.push_back(t);
    EXPECT_EQ(tokens, (std::vector<std::string>{"a", "b c", "d'e"}));
    EXPECT_EQ(text_next_token(nullptr), nullptr);
}

TEST(UserUtilText, TokenScanStopsAtTheEndOfTheText)
{
    const struct {
        const char* text;
        std::vector<std::string> tokens;
    } cases[] = {
        {"one \"unclosed quote", {"one", "unclosed quote"}},
        {"  \t\n ", {}},
        {"", {}},
        {"last'", {"last'"}},
        {"\t x\ny  ", {"x", "y"}},
        {"'\\\"inner\\\"'", {"\"inner\""}},
    };
    for (const auto& c : cases) {
        // The text sits at the end of a heap block, so that reading past it is caught.
        const size_t n = std::strlen(c.text) + 1;
        std::vector<char> block(c.text, c.text + n);
        char* heap = static_cast<char*>(std::malloc(n));
        std::memcpy(heap, block.data(), n);
        std::vector<std::string> got;
        for (char* t = text_next_token(heap); t; t = text_next_token(nullptr)) got.push_back(t);
        EXPECT_EQ(got, c.tokens) << c.text;
        EXPECT_EQ(text_next_token(nullptr), nullptr);
        std::free(heap);
        text_tokenizer_reset_state();
    }
}

TEST(UserUtilText, TrimBlankAndQuotes)
{
    char a[] = " \t left and right \n";
    EXPECT_STREQ(text_trim_right(text_trim_left(a)), "left and right");
    EXPECT_EQ(text_trim_left(nullptr), nullptr);
    EXPECT_EQ(text_trim_right(nullptr), nullptr);
    EXPECT_EQ(text_is_blank(" \t\n"), 1);
    EXPECT_EQ(text_is_blank(""), 1);
    EXPECT_EQ(text_is_blank(" x "), 0);
    const struct {
        const char* in;
        const char* out;
    } quotes[] = {{"\"abc\"", "abc"}, {"'abc'", "abc"}, {"\"abc'", "\"abc'"}, {"\"", "\""}, {"''", ""}, {"a\"b\"", "a\"b\""}};
    for (const auto& q : quotes) {
        std::string s = q.in;
        EXPECT_STREQ(text_strip_quotes(s.data()), q.out) << q.in;
    }
}

TEST(UserUtilText, NumberTests)
{
    const struct {
        const char* text;
        int integerSigned, integerUnsigned, real, decimal;
    } cases[] = {
        {" -12", 1, 0, 1, 0},  // a sign after a blank is no decimal's first character
        {"-12", 1, 0, 1, 1},
        {"12 ", 0, 0, 0, 0},
        {"", 1, 1, 1, 1},
        {"   ", 1, 1, 1, 1},
        {"1.5", 0, 0, 1, 1},
        {"1.5.2", 0, 0, 0, 0},
        {"1.5e+3", 0, 0, 1, 0},
        {"1E5e3", 0, 0, 0, 0},
        {"2.0D-3", 0, 0, 1, 0},
        {"2d3D4", 0, 0, 0, 0},
        {"+4", 0, 0, 1, 1},
        {"4-", 0, 0, 1, 0},
        {"12a", 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(text_is_integer(c.text, 1), c.integerSigned);
        EXPECT_EQ(text_is_integer(c.text, 0), c.integerUnsigned);
        EXPECT_EQ(text_is_real(c.text), c.real);
        EXPECT_EQ(text_is_decimal(c.text), c.decimal);
    }
}

TEST(UserUtilText, CompareAndWildcards)
{
    EXPECT_EQ(text_compare_nocase("Base", "bASE"), 0);
    EXPECT_LT(text_compare_nocase("abc", "abcd"), 0);
    EXPECT_GT(text_compare_nocase("zz", "abc") * 0 + text_compare_nocase("abcd", "zz"), 0);  // longer is greater
    EXPECT_EQ(text_compare_nocase("abd", "ABC"), 1);
    EXPECT_EQ(text_compare_nocase_n("ROVER1", "rover2", 5), 0);
    EXPECT_NE(text_compare_nocase_n("ROVER1", "rover2", 6), 0);

    const struct {
        const char* text;
        const char* pattern;
        int nocase, withCase;
    } cases[] = {
        {"", "", 0, 0},          {"", "*", 1, 1},          {"abc", "", 1, 1},       {"abc", nullptr, 1, 1},
        {"abc", "*", 0, 0},      {"BASE.dat", "base*", 0, 1}, {"base.DAT", "*.dat", 0, 1},
        {"at", "*.dat", 1, 1},   {"abc", "ABC", 0, 1},     {"a*c", "a*c", 0, 0},    {"abc", "a*c", 1, 1},
        {"abc", "abc*", 0, 0},   {"x.dat", "*x.dat", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + (c.pattern ? c.pattern : "null"));
        EXPECT_EQ(text_match_nocase(c.text, c.pattern), c.nocase);
        EXPECT_EQ(text_match(c.text, c.pattern), c.withCase);
    }
}

TEST(UserUtilPath, NamesAndSeparators)
{
    const struct {
        const char* path;
        const char* fileName;
        const char* dir;
    } cases[] = {
        {"C:\\Data\\site.DAT", "site.DAT", "C:\\Data\\"},
        {"/data/jobs/site.dat", "site.dat", "/data/jobs/"},
        {"mixed\\dir/name", "name", "mixed\\dir/"},
        {"C:report.txt", "report.txt", ""},
        {"plain", "plain", ""},
        {"/", "", "/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_STREQ(path_file_name(c.path), c.fileName);
        std::string p = c.path;
        char out[64];
        EXPECT_STREQ(path_dir(p.data(), out), c.dir);
        EXPECT_EQ(p, c.path);
        EXPECT_STREQ(path_dir(p.data(), nullptr), c.dir);
        EXPECT_STREQ(p.c_str(), c.dir);
    }
    EXPECT_EQ(path_dir(nullptr, nullptr), nullptr);

    const struct {
        const char* path;
        const char* extension;
        const char* base;
    } bases[] = {
        {"C:\\Data\\site.DAT", ".dat", "site"}, {"C:\\Data\\site.DAT", ".*", "site"},
        {"/d/site.v2.obs", ".*", "site.v2"},    {"/d/site.obs", ".dat", "site.obs"},
        {"/d/site", ".*", "site"},              {"/d/site.obs", nullptr, "site.obs"},
    };
    for (const auto& b : bases) {
        char out[64];
        EXPECT_STREQ(path_base_name(b.path, b.extension, out), b.base) << b.path;
    }
    EXPECT_EQ(path_base_name("a.b", ".*", nullptr), nullptr);

    const struct {
        const char* path;
        int explicitPath;
    } explicits[] = {{"C:\\x", 1}, {"c:/x", 1}, {"/x", 1}, {"\\x", 1}, {"./x", 1}, {".\\x", 1},
                     {"../x", 1}, {"..\\x", 1}, {"x/y", 0}, {"C:x", 0}, {".x", 0}, {"", 0}};
    for (const auto& e : explicits) EXPECT_EQ(path_is_explicit(e.path), e.explicitPath) << e.path;
}

TEST(UserUtilPath, AddSlashAndTempDir)
{
    char drive[8] = "C:";
    EXPECT_EQ(path_add_slash(drive, 8), 0);
    EXPECT_STREQ(drive, "C:");
    char empty[4] = "";
    EXPECT_EQ(path_add_slash(empty, 4), 0);
    EXPECT_STREQ(empty, "");
    std::vector<char> buffer(260, '\0');
    std::memset(buffer.data(), 'p', 258);
    EXPECT_EQ(path_add_slash(buffer.data(), 260), 0);
    EXPECT_EQ(std::strlen(buffer.data()), 259u);
    EXPECT_EQ(buffer[258], '/');
    buffer[258] = 'p';
    EXPECT_EQ(path_add_slash(buffer.data(), 260), -1);
    char back[8] = "a\\";
    EXPECT_EQ(path_add_slash(back, 8), 0);
    EXPECT_STREQ(back, "a\\");

    const char* previous = std::getenv("TEMP");
    const std::string saved = previous ? previous : "";
    setenv("TEMP", "/var/tmp", 1);
    char out[260];
    EXPECT_STREQ(temp_dir(out), "/var/tmp/");
    unsetenv("TEMP");
    EXPECT_STREQ(temp_dir(nullptr), "./");
    if (previous) setenv("TEMP", saved.c_str(), 1);
}

TEST(UserUtilPath, ExistsFullAndAccess)
{
    suite_testing::TempDir dir;
    dir.write("file.txt", "x");
    std::string withSlash = dir.path() + "/";
    const std::string withBackslash = dir.path() + "\\";
    EXPECT_EQ(path_exists(withSlash.c_str()), 1);
    EXPECT_EQ(withSlash, dir.path() + "/");
    EXPECT_EQ(path_exists(dir.file("file.txt").c_str()), 1);
    EXPECT_EQ(path_exists(dir.file("none").c_str()), 0);
    EXPECT_EQ(path_exists("/"), 1);
    EXPECT_EQ(path_exists("C:"), 0);
    EXPECT_EQ(path_is_directory(withBackslash.c_str()), 1);  // either separator
    EXPECT_EQ(path_is_directory(withSlash.c_str()), 1);
    EXPECT_EQ(path_is_directory(dir.file("file.txt").c_str()), 0);

    const std::string cwd = std::filesystem::current_path().string();
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    EXPECT_EQ(std::string(path_full("sub/./x/../file.txt")), dir.path() + "/sub/file.txt");
    EXPECT_EQ(std::string(path_full("..\\up")), std::filesystem::path(dir.path()).parent_path().string() + "/up");
    ASSERT_EQ(::chdir(cwd.c_str()), 0);
    EXPECT_STREQ(path_full("/a/b/../c"), "/a/c");
    const std::string longName = "/" + std::string(300, 'n');
    EXPECT_EQ(path_full(longName.c_str()), nullptr);
    EXPECT_STREQ(path_full(("/" + std::string(258, 'n')).c_str()), ("/" + std::string(258, 'n')).c_str());

    EXPECT_EQ(path_access(dir.file("file.txt").c_str(), 0), 1);
    EXPECT_EQ(path_access(dir.file("file.txt").c_str(), 6), 1);
    EXPECT_EQ(path_access(dir.file("none").c_str(), 0), 0);
    EXPECT_EQ(path_access(nullptr, 0), 0);
}

TEST(UserUtilFile, MoveCopyCommitAndSize)
{
    suite_testing::TempDir dir;
    const std::string source = dir.write("a.dat", "alpha bytes");
    EXPECT_EQ(file_copy(source.c_str(), dir.file("b.dat").c_str()), 0);
    EXPECT_EQ(readFile(dir.file("b.dat")), "alpha bytes");
    dir.write("c.dat", "older and longer content");
    EXPECT_EQ(file_copy(source.c_str(), dir.file("c.dat").c_str()), 0);
    EXPECT_EQ(readFile(dir.file("c.dat")), "alpha bytes");
    EXPECT_EQ(file_copy(dir.file("none").c_str(), dir.file("d.dat").c_str()), -1);
    EXPECT_EQ(file_copy(source.c_str(), dir.file("no/such/folder/d.dat").c_str()), -1);
    EXPECT_EQ(file_move(dir.file("none").c_str(), dir.file("d.dat").c_str()), -1);
    EXPECT_EQ(file_move(source.c_str(), dir.file("moved.dat").c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(source));

    // From another file system: copy and delete.
    const std::string shm = "/dev/shm/ferrix-move-" + std::to_string(::getpid());
    {
        std::FILE* f = std::fopen(shm.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("across", f);
        EXPECT_EQ(file_commit(f), 0);
        EXPECT_EQ(stream_size(f), 6);
        std::fclose(f);
    }
    EXPECT_EQ(file_move(shm.c_str(), dir.file("across.dat").c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(shm));
    EXPECT_EQ(readFile(dir.file("across.dat")), "across");
    // Failed copy leaves the source.
    {
        std::FILE* f = std::fopen(shm.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    EXPECT_EQ(file_move(shm.c_str(), dir.file("no/folder/x").c_str()), -1);
    EXPECT_TRUE(std::filesystem::exists(shm));
    std::filesystem::remove(shm);

    std::FILE* f = std::fopen(dir.file("moved.dat").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::fseek(f, 3, SEEK_SET);
    EXPECT_EQ(stream_size(f), 11);
    EXPECT_EQ(std::ftell(f), 3);
    std::fclose(f);
    EXPECT_EQ(stream_size(nullptr), -1);
}

TEST(UserUtilFile, IntegerArraysFromTheWindowResources)
{
    CUiResourceFile ui;
    std::string error;
    ASSERT_TRUE(ui.Load(std::string(SUITE_TEST_DATA) + "/IntArrays.ui", &error)) << error;
    ResModule module{nullptr, &ui};
    std::int32_t out[8] = {};
    EXPECT_EQ(load_int_array(&module, "DETAIL_TABS", out, 8), 5);
    EXPECT_EQ(std::vector<std::int32_t>(out, out + 5), (std::vector<std::int32_t>{40, 120, -32768, 32767, 255}));
    std::int32_t small[3] = {};
    EXPECT_EQ(load_int_array(&module, "DETAIL_TABS", small, 3), -1);
    EXPECT_EQ(std::vector<std::int32_t>(small, small + 3), (std::vector<std::int32_t>{40, 120, -32768}));
    EXPECT_EQ(load_int_array(&module, "DETAIL_TABS", nullptr, 0), 5);
    EXPECT_EQ(load_int_array(&module, "EMPTY", out, 8), 0);
    EXPECT_EQ(load_int_array(&module, "MISSING", out, 8), -1);
    EXPECT_EQ(load_int_array(nullptr, "DETAIL_TABS", out, 8), -1);

    CUiResourceFile bad;
    EXPECT_FALSE(bad.Parse("intarray BIG 1 40000\n", "bad.ui", &error));
    EXPECT_NE(error.find("bad.ui:1:"), std::string::npos);
    EXPECT_FALSE(bad.Parse("intarray\n", "bad.ui", &error));
    EXPECT_FALSE(bad.Parse("intarray A 1\nintarray A 2\n", "bad.ui", &error));
    EXPECT_FALSE(bad.Parse("intarray A 1 \"2\"\n", "bad.ui", &error));
}

TEST(UserUtilFile, BusyWaitFollowsTheTickCount)
{
    const auto start = std::chrono::steady_clock::now();
    busy_wait(0.02);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(19));
    busy_wait(0);
    busy_wait(-1);
}

TEST(UserUtilHandles, SetAndGet)
{
    handles_reset_state();
    EXPECT_EQ(engine_window(), nullptr);
    win::FunctionHandler handler{nullptr};
    HWND w = win::createWindow(&handler, "engine");
    set_engine_window(w);
    set_relay_window(w);
    ResModule res;
    set_resource_module(&res);
    EXPECT_EQ(engine_window(), w);
    EXPECT_EQ(relay_window(), w);
    EXPECT_EQ(resource_module(), &res);
    EXPECT_EQ(engine_module(), nullptr);
    handles_reset_state();
    EXPECT_EQ(engine_window(), nullptr);
    DestroyWindow(w);
}

} // namespace userutil_test
