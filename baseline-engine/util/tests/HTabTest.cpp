#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/htab.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace htab_test {

struct Station {
    std::int32_t id;
    double height;
};

// What the free callback saw, in order.
std::vector<std::int32_t>& freed()
{
    static std::vector<std::int32_t> ids;
    return ids;
}

void recordFree(void* data) { freed().push_back(static_cast<Station*>(data)->id); }

TEST(HTabs, BucketRule)
{
    HTab* t = htab_create(7, HTAB_TEXT);
    EXPECT_EQ(htab_bucket(t, "ab"), 3u);  // 97 mod 7 = 6; (6 * 32 + 98) mod 7 = 3
    // A byte above 0x7F counts sign-extended: 0xE9 is -23, so (0 * 32 - 23) mod 7 in unsigned
    // 32-bit arithmetic.
    const std::uint32_t e9 = static_cast<std::uint32_t>(-23) % 7u;
    EXPECT_EQ(htab_bucket(t, "\xE9"), e9);
    EXPECT_EQ(htab_bucket(t, "\xE9" "a"), (e9 * 32u + 97u) % 7u);
    htab_destroy(t);
    HTab* n = htab_create(7, HTAB_TEXT_NOCASE);
    EXPECT_EQ(htab_bucket(n, "AB"), 3u);
    htab_destroy(n);
    HTab* p = htab_create(101, HTAB_POINTER);
    const void* key = reinterpret_cast<const void*>(std::uintptr_t{0x0201});
    EXPECT_EQ(htab_bucket(p, key), (1u * 32u + 2u) % 101u);  // low byte first
    htab_destroy(p);
}

TEST(HTabs, RandomisedAgainstAModel)
{
    std::mt19937 rng(99);
    for (std::int16_t kind : {HTAB_TEXT, HTAB_TEXT_NOCASE}) {
        SCOPED_TRACE(kind);
        HTab* t = htab_create(13, kind);
        // The model: per folded key, the ids of its entries in insertion order.
        std::map<std::string, std::vector<std::int32_t>> model;
        const auto fold = [kind](std::string s) {
            if (kind == HTAB_TEXT_NOCASE)
                for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return s;
        };
        const char* names[] = {"base", "BASE", "Rover1", "rover1", "pt\xE9", "a", "b", "long station name"};
        int nextId = 1;
        freed().clear();
        std::vector<std::int32_t> expectFreed;
        for (int step = 0; step < 3000; ++step) {
            const std::string name = names[rng() % std::size(names)];
            const std::string key = fold(name);
            auto& ids = model[key];
            const int op = static_cast<int>(rng() % 5);
            if (op <= 1) {
                Station s{nextId++, step * 0.5};
                ASSERT_EQ(htab_insert(t, name.c_str(), &s, sizeof s, recordFree), 0);
                ids.push_back(s.id);
            } else if (op == 2) {
                Station out{-1, 0};
                HTabEntry* e = htab_find(t, name.c_str(), &out);
                if (ids.empty()) {
                    EXPECT_EQ(e, nullptr);
                    EXPECT_EQ(out.id, -1);
                } else {
                    ASSERT_NE(e, nullptr);
                    EXPECT_EQ(out.id, ids.front());
                    EXPECT_EQ(fold(htab_key(t, name.c_str())), key);
                }
            } else if (op == 3) {
                const int r = htab_remove(t, name.c_str());
                EXPECT_EQ(r, ids.empty() ? -1 : 0);
                expectFreed.insert(expectFreed.end(), ids.begin(), ids.end());
                ids.clear();
            } else {
                // Remove one entry: the last of the key's chain entries that are its own.
                if (ids.empty()) {
                    EXPECT_EQ(htab_remove_entry(t, name.c_str(), reinterpret_cast<HTabEntry*>(&nextId)), -1);
                    continue;
                }
                HTabEntry* e = htab_find(t, name.c_str(), nullptr);
                const std::size_t which = rng() % ids.size();
                std::size_t seen = 0;
                for (HTabEntry* c = e; c; c = c->next) {
                    if (fold(static_cast<const char*>(c->key)) != key) continue;
                    if (seen++ == which) {
                        e = c;
                        break;
                    }
                }
                ASSERT_EQ(static_cast<Station*>(e->data)->id, ids[which]);
                EXPECT_EQ(htab_remove_entry(t, name.c_str(), e), 0);
                expectFreed.push_back(ids[which]);
                ids.erase(ids.begin() + static_cast<long>(which));
            }
            ASSERT_EQ(freed(), expectFreed) << step;
        }
        // Updates go to the first entry of a key.
        for (auto& [key, ids] : model) {
            if (ids.empty()) continue;
            Station s{ids.front(), -1.0};
            EXPECT_EQ(htab_update(t, key.c_str(), &s), 0);
            Station out{};
            htab_find(t, key.c_str(), &out);
            EXPECT_EQ(out.height, -1.0);
        }
        EXPECT_EQ(htab_update(t, "none", nullptr), -1);
        size_t left = 0;
        for (auto& [key, ids] : model) left += ids.size();
        EXPECT_EQ(htab_is_empty(t), left == 0 ? 1 : 0);
        freed().clear();
        htab_destroy(t);
        EXPECT_EQ(freed().size(), left);
    }
}

TEST(HTabs, PointerKeysAndBlocklessEntries)
{
    HTab* t = htab_create(5, HTAB_POINTER);
    int a = 0, b = 0;
    ASSERT_EQ(htab_insert(t, &a, nullptr, 0, recordFree), 0);
    Station s{7, 1.0};
    ASSERT_EQ(htab_insert(t, &b, &s, sizeof s, nullptr), 0);
    freed().clear();
    EXPECT_NE(htab_find(t, &a, nullptr), nullptr);
    EXPECT_EQ(htab_key(t, &a), nullptr);
    EXPECT_EQ(htab_update(t, &a, &s), -1);  // no block
    Station out{};
    EXPECT_NE(htab_find(t, &b, &out), nullptr);
    EXPECT_EQ(out.id, 7);
    EXPECT_EQ(htab_remove(t, &a), 0);
    EXPECT_TRUE(freed().empty());  // no block: no callback
    EXPECT_EQ(htab_find(t, &a, nullptr), nullptr);
    htab_destroy(t);
}

TEST(HTabs, TwoLevelTables)
{
    HTab* outer = htab_create(11, HTAB_TEXT);
    Station s{1, 0};
    ASSERT_EQ(htab2_insert(outer, "seg1", "sv5", &s, sizeof s, nullptr), 0);
    s.id = 2;
    ASSERT_EQ(htab2_insert(outer, "seg1", "sv7", &s, sizeof s, nullptr), 0);
    s.id = 3;
    ASSERT_EQ(htab2_insert(outer, "seg2", "sv5", &s, sizeof s, nullptr), 0);
    s.id = 4;
    ASSERT_EQ(htab2_insert(outer, "seg3", "sv9", &s, sizeof s, nullptr), 0);
    Station out{};
    ASSERT_NE(htab2_find(outer, "seg1", "sv7", &out), nullptr);
    EXPECT_EQ(out.id, 2);
    EXPECT_EQ(htab2_find(outer, "seg9", "sv7", &out), nullptr);
    s.id = 22;
    EXPECT_EQ(htab2_update(outer, "seg1", "sv7", &s), 0);
    htab2_find(outer, "seg1", "sv7", &out);
    EXPECT_EQ(out.id, 22);

    // The second key across three inner tables: seg2 empties and goes, seg1 stays, seg3 untouched.
    EXPECT_EQ(htab2_remove_key(outer, "sv5"), 0);
    EXPECT_EQ(htab_find(outer, "seg2", nullptr), nullptr);
    EXPECT_NE(htab_find(outer, "seg1", nullptr), nullptr);
    EXPECT_NE(htab_find(outer, "seg3", nullptr), nullptr);
    EXPECT_EQ(htab2_remove_key(outer, "sv5"), -1);

    // Removing the last second key removes the first key (the inner table destroyed once: ASan).
    HTabEntry* e = htab2_find(outer, "seg1", "sv7", nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(htab2_remove(outer, "seg1", "sv7", e), 0);
    EXPECT_EQ(htab_find(outer, "seg1", nullptr), nullptr);
    EXPECT_EQ(htab2_remove_table(outer, "seg3"), 0);
    EXPECT_EQ(htab2_remove_table(outer, "seg3"), -1);
    EXPECT_EQ(htab_is_empty(outer), 1);
    ASSERT_EQ(htab2_insert(outer, "seg4", "sv1", &s, sizeof s, nullptr), 0);
    htab_destroy(outer);  // destroys the inner table with it
}

TEST(Intervals, ThePartsCases)
{
    const struct {
        std::vector<double> intervals;
        double tolerance;
        double expected;
    } cases[] = {
        {{1, 15}, 0.1, 15}, {{15, 1}, 0.1, 15}, {{1, 1.5}, 0.1, 3}, {{2, 3, 5}, 0.1, 30}, {{7, 999998}, 0.1, 0},
        {{1, -1}, 0.1, 0},  {{0, 5}, 0.1, 0},   {{-1}, 0.001, 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(interval_lcm(c.intervals.data(), static_cast<int>(c.intervals.size()), c.tolerance), c.expected, 1e-9);
        interval_lcm_start(c.tolerance);
        double got = 0;
        for (double v : c.intervals) got = interval_lcm_add(v);
        EXPECT_NEAR(got, c.expected, 1e-9);
    }
    EXPECT_NEAR(round_to_tolerance(4.96, 0.1), 5.0, 1e-12);
    EXPECT_NEAR(round_to_tolerance(-1.04, 0.1), -1.0, 1e-12);
    EXPECT_NEAR(round_to_tolerance(2.25, 0.5), 2.5, 1e-12);   // halves away from zero
    EXPECT_NEAR(round_to_tolerance(-2.25, 0.5), -2.5, 1e-12);
    EXPECT_EQ(remainder_tol(9.99, 3.333, 0.01), 0.0);
    EXPECT_NEAR(remainder_tol(10.0, 3.333, 0.01), 0.001, 1e-9);
    EXPECT_EQ(remainder_tol(5.0, 0.0, 0.01), 0.0);
    EXPECT_EQ(floor_to_multiple(17.0, 5.0), 15.0);
    EXPECT_EQ(floor_to_multiple(17.0, 0.0), 17.0);
    EXPECT_EQ(next_multiple(17.0, 5.0), 20.0);
    EXPECT_EQ(next_multiple(15.0, 5.0), 20.0);
    EXPECT_EQ(next_multiple(-3.0, 0.0), -3.0);
}

TEST(Intervals, AgainstPythonsLcm)
{
    const std::vector<std::vector<double>> sets = {
        {1, 15}, {1, 1.5}, {2, 3, 5}, {0.5, 0.2}, {5, 10, 15, 30}, {0.1, 0.25}, {1, 2.5, 4}, {60, 45}, {6, 10, 15},
        {0.05, 0.2, 1}, {3, 7}, {0.3, 0.7}, {12.5, 20},
    };
    suite_testing::TempDir dir;
    std::string input;
    for (double tol : {0.1, 0.001}) {
        for (const auto& set : sets) {
            std::ostringstream line;
            line.precision(17);
            line << tol;
            for (double v : set) line << " " << v;
            input += line.str() + "\n";
        }
    }
    const std::string script = dir.write("lcm.py",
                                         "import math, sys\n"
                                         "for l in sys.stdin:\n"
                                         "    t, *vs = [float(x) for x in l.split()]\n"
                                         "    units = [math.floor(v / t + 0.5) for v in vs]\n"
                                         "    l = math.lcm(*units) * t\n"
                                         "    print(repr(l if l < 1e6 else 0.0))\n");
    const std::string in = dir.write("in.txt", input);
    FILE* p = popen(("/usr/bin/python3 " + script + " < " + in).c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::vector<double> expected;
    char buffer[128];
    while (std::fgets(buffer, sizeof buffer, p)) expected.push_back(std::atof(buffer));
    pclose(p);
    ASSERT_EQ(expected.size(), 2 * sets.size());
    size_t k = 0;
    for (double tol : {0.1, 0.001}) {
        for (const auto& set : sets) {
            SCOPED_TRACE(std::to_string(tol) + " set " + std::to_string(k % sets.size()));
            const double got = interval_lcm(set.data(), static_cast<int>(set.size()), tol);
            EXPECT_NEAR(got, expected[k], tol / 2);
            interval_lcm_start(tol);
            double incremental = 0;
            for (double v : set) incremental = interval_lcm_add(v);
            EXPECT_EQ(incremental, got);
            ++k;
        }
    }
}

TEST(Versions, EngineLibraryAndResourceFiles)
{
    FileVersion v{};
    char text[32];
    ASSERT_EQ(file_version_info(FERRIX_LIBRARY, text, sizeof text, &v), 0);
    EXPECT_EQ(v.major, 3);
    EXPECT_EQ(v.minor, 1);
    EXPECT_EQ(v.release, 3);
    EXPECT_EQ(v.build, 0);
    EXPECT_STREQ(text, "3.13");
    // What readelf shows of the section is what the reader found.
    const std::string cmd = std::string("readelf -p .corvane.version ") + FERRIX_LIBRARY + " 2>/dev/null";
    std::string shown;
    if (FILE* p = popen(cmd.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, p)) shown += buffer;
        pclose(p);
    }
    EXPECT_NE(shown.find("FileVersion"), std::string::npos) << shown;
    EXPECT_NE(shown.find("3.13"), std::string::npos) << shown;
    // The numbers: 3, 1, 3, 0 as little-endian 16-bit words after the mark.
    std::string hex;
    if (FILE* p = popen((std::string("readelf -x .corvane.version ") + FERRIX_LIBRARY + " 2>/dev/null").c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, p)) hex += buffer;
        pclose(p);
    }
    EXPECT_NE(hex.find("43565649 03000100 03000000"), std::string::npos) << hex;

    suite_testing::TempDir dir;
    const std::string ui = dir.write("Lib.ui", "# a resource library\nversion 2 7 11 65535 \"2.7.11b\"\nintarray X 1\n");
    ASSERT_EQ(file_version_info(ui.c_str(), text, sizeof text, &v), 0);
    EXPECT_EQ(v.major, 2);
    EXPECT_EQ(v.release, 11);
    EXPECT_EQ(v.build, 65535);
    EXPECT_STREQ(text, "2.7.11b");
    char small[4];
    EXPECT_EQ(file_version_info(ui.c_str(), small, sizeof small, nullptr), -3);
    EXPECT_STREQ(small, "2.7");
    const std::string engineUi = std::string(SUITE_SOURCE_DIR) + "/resources/ferrix/Daxrel313.ui";
    ASSERT_EQ(file_version_info(engineUi.c_str(), text, sizeof text, &v), 0);
    EXPECT_STREQ(text, "3.13");

    EXPECT_EQ(file_version_info("/bin/true", text, sizeof text, &v), -2);
    EXPECT_EQ(file_version_info(dir.write("plain.txt", "no version here\n").c_str(), text, sizeof text, &v), -2);
    EXPECT_EQ(file_version_info(dir.file("missing").c_str(), text, sizeof text, &v), -2);
    // Damaged ELF headers are refused, not followed.
    std::string elf(64, '\0');
    elf[0] = 0x7F;
    elf[1] = 'E';
    elf[2] = 'L';
    elf[3] = 'F';
    elf[4] = 2;
    elf[5] = 1;
    elf[0x28] = static_cast<char>(0xF0);  // section headers far past the end
    elf[0x3A] = 64;
    elf[0x3C] = 3;
    EXPECT_EQ(file_version_info(dir.write("bad.so", elf).c_str(), text, sizeof text, &v), -2);

    const std::string log = dir.file("trace.log");
    log_reset_state();
    log_set_file_name(log.c_str());
    EXPECT_EQ(file_version_info(nullptr, text, sizeof text, &v), -1);
    log_close();
    EXPECT_NE(suite_testing::readFile(log).find("(verinfo)"), std::string::npos);
    log_reset_state();
}

} // namespace htab_test
