#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/userutil.h"
#include "baseline-engine/util/vsstring.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace enginelog_test {

using suite_testing::readFile;

const char kPrefix[] = "*** ATTENTION *** ";

class EngineLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        log_reset_state();
        error_reset_state();
        res_string_reset_state();
        handles_reset_state();
        vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
    }
    void TearDown() override
    {
        log_reset_state();
        error_reset_state();
        handles_reset_state();
        res_string_reset_state();
    }
    suite_testing::TempDir dir;
};

// A window that records the status entries it is sent, with what the log file held then.
struct StatusWindow {
    struct Entry {
        int level;
        std::string text;
        std::string fileThen;
    };
    std::string logPath;
    std::vector<Entry> entries;
    win::FunctionHandler handler{[this](HWND, UINT message, WPARAM w, LPARAM l) -> LRESULT {
        if (message == LOG_STATUS_MESSAGE)
            entries.push_back({static_cast<int>(w), reinterpret_cast<const char*>(l), readFile(logPath)});
        return 0;
    }};
    HWND hwnd = win::createWindow(&handler, "engine");
    ~StatusWindow() { DestroyWindow(hwnd); }
};

TEST_F(EngineLog, ThresholdPrefixAndHostMarkAsOneTable)
{
    const std::string path = dir.file("ferrix.log");
    StatusWindow window;
    window.logPath = path;
    set_engine_window(window.hwnd);
    log_set_file_name(path.c_str());
    ASSERT_EQ(log_open(LOG_REPLACE | LOG_COMMIT), 0);

    enum Writer { kText, kPrintf };
    const struct {
        int threshold;
        int level;
        Writer writer;
        bool written;
        bool prefixed;
        bool sent;
    } rows[] = {
        {0, 5, kText, false, false, false},
        {0, 98, kText, true, true, false},
        {0, 99, kPrintf, true, true, false},
        {10, 11, kText, false, false, false},
        {10, 10, kText, true, false, false},
        {5, 6, kPrintf, false, false, false},
        {5, 0x4006, kText, false, false, false},  // held back before it is sent
        {10, 0x4005, kText, true, false, true},
        {10, 0x4063, kText, true, true, true},     // log_text keeps the prefix of a marked entry
        {10, 0x4063, kPrintf, true, false, true},  // log_printf leaves it off
        {0, 0x4062, kPrintf, true, false, true},
        {3, 100, kText, true, false, false},       // above 98: always written, no prefix
    };
    int row = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(row);
        log_set_level(r.threshold);
        const std::string text = "entry " + std::to_string(row++);
        const size_t sentBefore = window.entries.size();
        const int result = r.writer == kText ? log_text(r.level, text.c_str()) : log_printf(r.level, "%s\n", text.c_str());
        EXPECT_EQ(result, 0);
        const std::string file = readFile(path);
        const bool plain = file.find("\n" + text + "\n") != std::string::npos || file.rfind(text + "\n", 0) == 0;
        const bool prefixed = file.find(kPrefix + text + "\n") != std::string::npos;
        EXPECT_EQ(plain || prefixed, r.written);
        EXPECT_EQ(prefixed, r.prefixed);
        ASSERT_EQ(window.entries.size() - sentBefore, r.sent ? 1u : 0u);
        if (r.sent) {
            const auto& e = window.entries.back();
            EXPECT_EQ(e.level, r.level & ~LOG_HOST);
            EXPECT_NE(e.text.find(text), std::string::npos);
            // The window handled the entry before the file held it.
            EXPECT_EQ(e.fileThen.find(text), std::string::npos);
        }
    }
}

TEST_F(EngineLog, LevelIsClampedAndNameIsStored)
{
    EXPECT_EQ(log_file_name(), nullptr);
    const struct {
        int given, stored;
    } cases[] = {{25, 10}, {-3, 0}, {7, 7}, {10, 10}, {0, 0}};
    for (const auto& c : cases) {
        log_set_level(c.given);
        EXPECT_EQ(log_level(), c.stored);
    }
    log_set_file_name("/x/y.log");
    EXPECT_STREQ(log_file_name(), "/x/y.log");
}

TEST_F(EngineLog, OpenResultsAndReopenForAppend)
{
    EXPECT_EQ(log_open(0), -2);
    EXPECT_EQ(log_text(99, "lost"), -3);
    log_set_file_name(dir.path().c_str());  // a folder
    EXPECT_EQ(log_open(0), -3);
    EXPECT_EQ(log_is_open(), 0);

    const std::string path = dir.file("run.log");
    log_set_file_name(path.c_str());
    ASSERT_EQ(log_open(LOG_REPLACE | LOG_BACKUP), 0);
    EXPECT_EQ(log_flags(), LOG_REPLACE);
    EXPECT_EQ(log_open(0), 0);  // already open
    log_set_level(10);
    EXPECT_EQ(log_text(1, "first"), 0);
    EXPECT_EQ(log_close(), 0);
    EXPECT_EQ(log_is_open(), 0);
    // An entry while closed opens the log again for appending, despite the stored replace flag.
    EXPECT_EQ(log_text(1, "second"), 0);
    EXPECT_EQ(log_is_open(), 1);
    EXPECT_EQ(log_close(), 0);
    EXPECT_EQ(readFile(path), "first\nsecond\n");
}

TEST_F(EngineLog, BackupTakesTheLastDotOfTheFileNameOnly)
{
    const std::filesystem::path dotted = std::filesystem::path(dir.path()) / "site.v2";
    std::filesystem::create_directories(dotted);
    const struct {
        std::string name, backup;
    } cases[] = {
        {(dotted / "ferrixlog").string(), (dotted / "ferrixlog.bak").string()},
        {(dotted / "run.log").string(), (dotted / "run.bak").string()},
    };
    for (const auto& c : cases) {
        dir.write(std::filesystem::path(c.name).lexically_relative(dir.path()).string(), "old log\n");
        dir.write(std::filesystem::path(c.backup).lexically_relative(dir.path()).string(), "older backup\n");
        log_set_file_name(c.name.c_str());
        ASSERT_EQ(log_open(LOG_REPLACE | LOG_BACKUP), 0);
        log_text(99, "new");
        ASSERT_EQ(log_close(), 0);
        EXPECT_EQ(readFile(c.backup), "old log\n");
        EXPECT_EQ(readFile(c.name), std::string(kPrefix) + "new\n");
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("site.bak")));
}

TEST_F(EngineLog, CommitFailureOnAFullDevice)
{
    log_set_file_name("/dev/full");
    ASSERT_EQ(log_open(LOG_COMMIT), 0);
    EXPECT_EQ(log_text(99, "no room"), -5);
    EXPECT_EQ(log_printf(99, "%s", "no room"), -5);
    log_reset_state();
}

TEST_F(EngineLog, LongEntriesAreCut)
{
    const std::string path = dir.file("cut.log");
    log_set_file_name(path.c_str());
    ASSERT_EQ(log_open(LOG_REPLACE), 0);
    const std::string longText(2000, 'x');
    EXPECT_EQ(log_printf(99, "%s", longText.c_str()), 0);
    EXPECT_EQ(trace_error_text(longText.c_str(), 42, "tail"), 0);
    EXPECT_EQ(trace_error("darray", 17), 0);
    ASSERT_EQ(log_close(), 0);
    const std::string file = readFile(path);
    const size_t firstLine = file.find(kPrefix + std::string("TRACE"));
    ASSERT_NE(firstLine, std::string::npos);
    EXPECT_EQ(firstLine, 1023u);  // prefix and text cut to 1,023 bytes
    const size_t end = file.find('\n', firstLine);
    EXPECT_EQ(end - firstLine, std::strlen(kPrefix) + 255);
    EXPECT_NE(file.find(std::string(kPrefix) + "TRACE : Error at Line 17 in File (darray)\n"), std::string::npos);
}

TEST_F(EngineLog, Banner)
{
    const std::string path = dir.file("banner.log");
    log_set_file_name(path.c_str());
    log_set_level(10);
    EXPECT_EQ(log_banner(5, "abc"), 0);
    EXPECT_EQ(log_banner(5, std::string(90, 'b').c_str()), 0);
    log_close();
    const std::string stars75(79, '*');
    EXPECT_EQ(readFile(path), "\n*******\n* abc *\n*******\n\n\n" + stars75 + "\n* " + std::string(75, 'b') + " *\n" + stars75 + "\n\n");
}

TEST_F(EngineLog, ErrorRecordsStackAndOverflow)
{
    const std::string path = dir.file("errors.log");
    log_set_file_name(path.c_str());
    std::int32_t code = -7, value = -7, line = -7;
    char module[32] = "untouched";
    EXPECT_EQ(error_last(&code, &value, module, sizeof module, &line), 0);
    EXPECT_EQ(code, -7);
    EXPECT_EQ(value, -7);
    EXPECT_EQ(line, -7);
    EXPECT_STREQ(module, "untouched");
    EXPECT_EQ(error_last_code(), 0);

    error_set(5, 0, "first", 1);
    error_set(6, 0, "second", 2);  // value 0 replaces
    EXPECT_EQ(error_count(), 1);
    EXPECT_EQ(error_last_code(), 6);
    for (int k = 1; k < 10; ++k) error_set(100 + k, 1, "pushed", k);
    EXPECT_EQ(error_count(), 10);
    EXPECT_EQ(readFile(path).find("stack overflow"), std::string::npos);
    error_set_warning(999, 1, nullptr, 77);
    EXPECT_EQ(error_count(), 10);
    EXPECT_EQ(error_is_warning(), 1);
    EXPECT_EQ(error_last(&code, &value, module, sizeof module, &line), 999);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(line, 77);
    EXPECT_STREQ(module, "<Unknown>.c");
    log_close();
    EXPECT_NE(readFile(path).find("ERROR: Error logging stack overflow.\n"), std::string::npos);

    char small[4];
    error_set(1, 0, "darray", 3);
    EXPECT_EQ(error_is_warning(), 0);
    EXPECT_EQ(error_last(nullptr, nullptr, small, sizeof small, nullptr), 1);
    EXPECT_STREQ(small, "dar");
    error_reset();
    EXPECT_EQ(error_last_code(), 0);
}

} // namespace enginelog_test
