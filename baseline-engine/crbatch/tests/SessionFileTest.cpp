#include "baseline-engine/crbatch/batch.h"
#include "baseline-engine/crbatch/bchtext.h"
#include "baseline-engine/crbatch/cmderr.h"
#include "baseline-engine/crbatch/session.h"
#include "baseline-engine/util/enginelog.h"
#include "baseline-engine/util/vsstring.h"
#include "base/taldrun/Taldrun.h"
#include "testing/CommandOutput.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace session_file_test {

constexpr double kRadian = 0.017453292519943;

class SessionFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
        batch_reset_state();
        session_reset_state();
        ASSERT_EQ(session_init(), 0);
        catalogue.write("antennas.cat", "antenna 12\n    name    \"Choke Ring\"\n    code    CR\n    groups  Field\nend\n"
                                        "antenna 31\n    name    \"Zephyr\"\n    code    ZP\n    groups  Field\nend\n");
        ASSERT_EQ(TaldrunLoadCatalogue(catalogue.path().c_str()), 0);
    }
    void TearDown() override
    {
        session_reset_state();
        batch_reset_state();
        TaldrunUnloadCatalogue();
        log_reset_state();
    }

    int read(const std::string& text)
    {
        cmd_error_clear();
        return session_read_file(dir.write("run.ses", text).c_str());
    }
    std::string startEcho()
    {
        batch_set_test();
        const std::string log = dir.file("echo.log");
        log_set_file_name(log.c_str());
        log_set_level(10);
        EXPECT_EQ(log_open(LOG_REPLACE), 0);
        return log;
    }
    static FerrixSession* block(int index)
    {
        FerrixSession* b = session_first();
        for (int i = 0; b && i < index; ++i) b = session_next();
        return b;
    }
    template <class T>
    static T* at(DArray* list, int index)
    {
        return static_cast<T*>(session_entry(list, index));
    }
    static std::vector<int> rovers(const FerrixSession* b, int base)
    {
        std::vector<int> out;
        auto* kb = at<FerrixKinematicBase>(b->kinematicBases, base);
        if (kb && kb->rovers)
            for (int i = 0; i < kb->rovers->count; ++i) out.push_back(*at<std::int32_t>(kb->rovers, i));
        return out;
    }

    suite_testing::TempDir dir, catalogue;
};

const char* const kSession = "Session Monday's run\n"
                             "; a comment, then an unknown word and a blank line\n"
                             "Remark nothing here\n"
                             "   \n"
                             "FILE a.dat base\n"
                             "File b.dat b.dc extra.txt ID=17\n"
                             "file c.dat\n"
                             "Station PILLAR1 \"NEW NAME\"\n"
                             "Position -45.5 200 120.25 200\n"
                             "File d.dat\n"
                             "Segment b.dat 1234 345600.5 NOCHANGE 0\n"
                             "Segment c.dat 1234 360000 ROVER9 88\n"
                             "Antenna 1.5 \"Choke Ring\" 3\n"
                             "Vector PILLAR1 ROVER9 10.5 -20.25 3\n"
                             "FieldSession Day one\n"
                             "Baseline PILLAR1 ROVER9 1234 0\n"
                             "RefSeed PILLAR1 \"Day zero\"\n"
                             "\x1a"
                             "File after.dat\n"
                             "Station AFTER\n";

TEST_F(SessionFile, AFileFillsOneBlockAndEchoesWhatItRead)
{
    const std::string log = startEcho();
    ASSERT_EQ(read(kSession), 0) << cmd_error_text();
    log_close();
    ASSERT_EQ(session_count(), 1);
    const FerrixSession* b = block(0);
    EXPECT_STREQ(session_name(b), "Monday's run");

    ASSERT_EQ(darray_count(b->files), 4);
    const struct {
        const char *name, *dc, *extra;
        int id;
    } files[] = {{"a.dat", nullptr, nullptr, 0}, {"b.dat", "b.dc", "extra.txt", 17}, {"c.dat", nullptr, nullptr, 0},
                 {"d.dat", nullptr, nullptr, 0}};
    for (int i = 0; i < 4; ++i) {
        const auto* f = at<FerrixSessionFile>(b->files, i);
        EXPECT_STREQ(f->fileName, files[i].name);
        EXPECT_STREQ(f->dcFileName ? f->dcFileName : "(none)", files[i].dc ? files[i].dc : "(none)");
        EXPECT_STREQ(f->extraName ? f->extraName : "(none)", files[i].extra ? files[i].extra : "(none)");
        EXPECT_EQ(f->id, files[i].id);
    }
    // a.dat is a base with the two files that follow it; the Station closes the group.
    ASSERT_EQ(darray_count(b->kinematicBases), 1);
    EXPECT_EQ(at<FerrixKinematicBase>(b->kinematicBases, 0)->baseFile, 0);
    EXPECT_EQ(rovers(b, 0), (std::vector<int>{1, 2}));

    const auto* st = at<FerrixSessionStation>(b->stations, 0);
    ASSERT_NE(st, nullptr);
    EXPECT_STREQ(st->name, "PILLAR1");
    EXPECT_STREQ(st->newName, "NEW NAME");
    EXPECT_EQ(st->positionGiven, 1);
    EXPECT_NEAR(st->position.latitude, -45.5 * kRadian, 1e-14);
    EXPECT_NEAR(st->position.longitude, 200 * kRadian, 1e-14);
    EXPECT_EQ(st->position.height, 120.25);
    EXPECT_EQ(st->position.qualityClass, 200);
    EXPECT_EQ(st->position.sigma, 1.0);
    EXPECT_EQ(st->position.time.week, 0);
    EXPECT_EQ(st->position.flag, 0);
    std::istringstream xyz(
        suite_testing::CommandOutput("echo '-45.5 200 120.25' | /usr/bin/CartConvert -p 6 2>/dev/null"));
    double x = 0, y = 0, z = 0;
    ASSERT_TRUE(xyz >> x >> y >> z);
    EXPECT_NEAR(st->position.x, x, 1e-3);
    EXPECT_NEAR(st->position.y, y, 1e-3);
    EXPECT_NEAR(st->position.z, z, 1e-3);

    ASSERT_EQ(darray_count(b->segments), 2);
    const auto* s0 = at<FerrixSessionSegment>(b->segments, 0);
    EXPECT_STREQ(s0->fileName, "b.dat");
    EXPECT_EQ(s0->time.week, 1234);
    EXPECT_EQ(s0->time.seconds, 345600.5);
    EXPECT_STREQ(s0->newStation, "");
    EXPECT_EQ(s0->hostOccupation, 0);
    EXPECT_EQ(s0->antennaGiven, 0);
    const auto* s1 = at<FerrixSessionSegment>(b->segments, 1);
    EXPECT_STREQ(s1->newStation, "ROVER9");
    EXPECT_EQ(s1->hostOccupation, 88);
    EXPECT_EQ(s1->antennaGiven, 1);
    EXPECT_EQ(s1->antenna.antenna_type, 12);
    EXPECT_EQ(s1->antenna.height_method, 1);
    EXPECT_EQ(s1->antenna.setup_code, 3);
    EXPECT_EQ(s1->antenna.height, 1.5f);

    const auto* v = at<FerrixInitVector>(b->initVectors, 0);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->kind, INIT_VECTOR_STATIONS);
    EXPECT_STREQ(v->from, "PILLAR1");
    EXPECT_STREQ(v->to, "ROVER9");
    EXPECT_EQ(v->dx, 10.5);
    EXPECT_EQ(v->dy, -20.25);
    EXPECT_EQ(v->dz, 3.0);

    const auto* fs = at<FerrixFieldSession>(b->fieldSessions, 0);
    ASSERT_NE(fs, nullptr);
    EXPECT_STREQ(fs->name, "Day one");
    EXPECT_STREQ(fs->referenceStation, "");
    const auto* bl = at<FieldSessionBaseline>(fs->baselines, 0);
    ASSERT_NE(bl, nullptr);
    EXPECT_STREQ(bl->from, "PILLAR1");
    EXPECT_STREQ(bl->to, "ROVER9");
    EXPECT_EQ(bl->time.week, 1234);
    EXPECT_EQ(bl->time.seconds, 0.0);
    const auto* seed = at<FieldSessionSeed>(fs->seeds, 0);
    ASSERT_NE(seed, nullptr);
    EXPECT_STREQ(seed->station, "PILLAR1");
    EXPECT_STREQ(seed->fieldSession, "Day zero");
    EXPECT_EQ(darray_count(fs->hostBaselines), 0);

    EXPECT_EQ(suite_testing::readFile(log),
              "Session file:\n"
              "\tSession   : Monday's run\n"
              "\tFile      :       0                a.dat                                          \n"
              "\tFile      :      17                b.dat                 b.dc            extra.txt\n"
              "\tFile      :       0                c.dat                                          \n"
              "\tStation   :              PILLAR1             NEW NAME\n"
              "\tPosition  :  -45.500000000  200.000000000        120.250\n"
              "\tFile      :       0                d.dat                                          \n"
              "\tSegment   :                b.dat 1234 345600.50\n"
              "\tSegment   :                c.dat 1234 360000.00 ROVER9 88\n"
              "\tAntenna   :   1.500           Choke Ring 3\n"
              "\tVector    :              PILLAR1               ROVER9       10.500      -20.250        3.000\n"
              "\tFieldSession: Day one\n"
              "\n");
}

TEST_F(SessionFile, ASessionStatementAfterTheFirstStartsAnotherBlock)
{
    ASSERT_EQ(read("File x.dat\nSession Second\nFile y.dat\n"), 0) << cmd_error_text();
    ASSERT_EQ(session_count(), 2);
    EXPECT_STREQ(session_name(block(0)), "");
    EXPECT_STREQ(at<FerrixSessionFile>(block(0)->files, 0)->fileName, "x.dat");
    EXPECT_STREQ(session_name(block(1)), "Second");
    EXPECT_STREQ(at<FerrixSessionFile>(block(1)->files, 0)->fileName, "y.dat");
    EXPECT_EQ(darray_count(block(1)->files), 1);

    // A second file appends a block of its own.
    ASSERT_EQ(read("Session Third\n"), 0);
    ASSERT_EQ(session_count(), 3);
    EXPECT_STREQ(session_name(block(2)), "Third");
}

TEST_F(SessionFile, FileTokensAfterTheDataFile)
{
    struct Case {
        const char* line;
        const char *dc, *extra;
        int id;
        bool base;
    };
    const std::vector<Case> cases = {
        {"File a.dat dc.dc BASE", "dc.dc", "BASE", 0, false},
        {"File a.dat Base x.txt", "", "x.txt", 0, true},
        {"File a.dat id=5 one two three", "one", "two", 5, false},
        {"File \"my data.dat\" ID=-3", "", "", -3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        session_reset_state();
        ASSERT_EQ(session_init(), 0);
        ASSERT_EQ(read(std::string(c.line) + "\n"), 0) << cmd_error_text();
        const FerrixSession* b = block(0);
        const auto* f = at<FerrixSessionFile>(b->files, 0);
        EXPECT_STREQ(f->dcFileName ? f->dcFileName : "", c.dc);
        EXPECT_STREQ(f->extraName ? f->extraName : "", c.extra);
        EXPECT_EQ(f->id, c.id);
        EXPECT_EQ(darray_count(b->kinematicBases) == 1, c.base) << darray_count(b->kinematicBases);
    }
    EXPECT_STREQ(at<FerrixSessionFile>(block(0)->files, 0)->fileName, "my data.dat");
}

TEST_F(SessionFile, BasesTakeTheFilesThatFollowThemDirectly)
{
    ASSERT_EQ(read("File a BASE\nFile b\nFile c\nStation S\nFile d\nFile e BASE\nFile f\n"), 0) << cmd_error_text();
    const FerrixSession* b = block(0);
    ASSERT_EQ(darray_count(b->kinematicBases), 2);
    EXPECT_EQ(at<FerrixKinematicBase>(b->kinematicBases, 0)->baseFile, 0);
    EXPECT_EQ(rovers(b, 0), (std::vector<int>{1, 2}));
    EXPECT_EQ(at<FerrixKinematicBase>(b->kinematicBases, 1)->baseFile, 4);
    EXPECT_EQ(rovers(b, 1), (std::vector<int>{5}));
}

TEST_F(SessionFile, BadStatementsStopTheFileWithTheirLine)
{
    struct Case {
        const char* text;
        int line;
        const char* word;
        int detail;  // 0: the line message alone
    };
    const std::vector<Case> cases = {
        {"Station S\nPosition 10 -180 0\n", 2, "Position", 22140},
        {"Station S\nPosition 90.0000001 10 0\n", 2, "Position", 22139},
        {"Station S\nPosition -90.5 10 0\n", 2, "Position", 22139},
        {"Station S\nPosition 10 360.5 0\n", 2, "Position", 22140},
        {"Station S\nPosition 10 20\n", 2, "Position", 0},
        {"Position 10 20 30\n", 1, "Position", 22138},
        {"Antenna 1.5\n", 1, "Antenna", 22142},
        {"Segment a.dat 1 2\nAntenna high\n", 2, "Antenna", 22141},
        {"Segment a.dat 1 2\nAntenna 1.5 QQ\n", 2, "Antenna", 22143},
        {"Segment a.dat 1 2\nAntenna 1.5 \"No Such Antenna\"\n", 2, "Antenna", 22143},
        {"Segment a.dat 1 2\nAntenna 1.5 CR x\n", 2, "Antenna", 22144},
        {"Segment a.dat 1\n", 1, "Segment", 0},
        {"Vector A B 1 2\n", 1, "Vector", 0},
        {"Vector A B 1 2 1e3\n", 1, "Vector", 0},
        {"FieldSession F\nBaseline A B -1 0\n", 2, "Baseline", 22153},
        {"FieldSession F\nBaseline A B 1000 604800\n", 2, "Baseline", 22153},
        {"FieldSession F\nBaseline A B 1000\n", 2, "Baseline", 22153},
        {"FieldSession F\nBaseline A B 40000 0\n", 2, "Baseline", 22153},
        {"FieldSession F\nBaseline A\n", 2, "Baseline", 22152},
        {"FieldSession F\n\nRefSeed A\n", 3, "RefSeed", 22155},
        {"file x.dat\nbaseline A B 10 0\n", 2, "Baseline", 0},
        {"Session S\nsegment\n", 2, "Segment", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        session_reset_state();
        ASSERT_EQ(session_init(), 0);
        ASSERT_EQ(read(std::string(c.text) + "Station AFTER\n"), -1);
        std::string expected = bch_text(SESSION_TEXT_STATEMENT, c.word, c.line);
        if (c.detail == SESSION_TEXT_ANTENNA_NAME)
            expected += ":\n  " + bch_text(22143, std::strstr(c.text, "QQ") ? "QQ" : "No Such Antenna");
        else if (c.detail)
            expected += std::string(":\n  ") + res_string(static_cast<std::uint16_t>(c.detail));
        EXPECT_EQ(cmd_error_text(), expected.substr(0, CMD_ERROR_TEXT_MAX));
        // Nothing after the failing line was read.
        const FerrixSession* b = block(0);
        for (int i = 0; i < darray_count(b->stations); ++i)
            EXPECT_STRNE(at<FerrixSessionStation>(b->stations, i)->name, "AFTER");
    }
    EXPECT_EQ(bch_text(SESSION_TEXT_STATEMENT, "Position", 2), "The Position statement in line 2 of the session file is not valid");
}

TEST_F(SessionFile, AntennaHeightAloneAndTheMethodLetters)
{
    ASSERT_EQ(read("Segment a.dat 10 20\nAntenna 1.25\nSegment b.dat 10 30\nAntenna 2 ZP v\n"
                   "Segment c.dat 10 40\nAntenna 0.5 CR 0\n"),
              0)
        << cmd_error_text();
    const FerrixSession* b = block(0);
    const struct {
        int type, kind, method;
        float height;
    } expected[] = {{-1, 255, 255, 1.25f}, {31, 2, 0, 2.0f}, {12, 1, 0, 0.5f}};
    for (int i = 0; i < 3; ++i) {
        const auto* s = at<FerrixSessionSegment>(b->segments, i);
        EXPECT_EQ(s->antennaGiven, 1);
        EXPECT_EQ(s->antenna.antenna_type, expected[i].type);
        EXPECT_EQ(s->antenna.height_method, expected[i].kind);
        EXPECT_EQ(s->antenna.setup_code, expected[i].method);
        EXPECT_EQ(s->antenna.height, expected[i].height);
    }
}

TEST_F(SessionFile, LongNamesAndLongLinesAreCutNotSplit)
{
    const std::string station25 = "ABCDEFGHIJKLMNOPQRSTUVWXY";
    // A line far longer than any field: its name is cut and nothing of its tail becomes a statement.
    const std::string longName = std::string(300, 'n') + " Station TAIL";
    // A session name whose 79th byte falls inside a two-byte character.
    std::string utf;
    for (int i = 0; i < 40; ++i) utf += "\xc3\xa9";
    utf += "tail";
    ASSERT_EQ(read("Session " + utf + "\nStation " + station25 + " " + station25 + "\nStation " + longName + "\n"), 0)
        << cmd_error_text();
    ASSERT_EQ(session_count(), 1);
    const FerrixSession* b = block(0);
    EXPECT_EQ(std::string(session_name(b)), utf.substr(0, 78));
    ASSERT_EQ(darray_count(b->stations), 2);
    EXPECT_STREQ(at<FerrixSessionStation>(b->stations, 0)->name, "ABCDEFGHIJKLMNOPQRST");
    EXPECT_STREQ(at<FerrixSessionStation>(b->stations, 0)->newName, "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(std::string(at<FerrixSessionStation>(b->stations, 1)->name), std::string(20, 'n'));
    EXPECT_STREQ(at<FerrixSessionStation>(b->stations, 1)->newName, "Station");
}

TEST_F(SessionFile, TheCheckLooksForAStatementBeforeTheEndMark)
{
    const std::vector<std::pair<std::string, int>> cases = {
        {"rem nothing\n  fieldsession F\n", 1},
        {"rem nothing\nStations are here\n", 0},
        {"\x1a" "File a.dat\n", 0},
        {"", 0},
        {"\tREFSEED a b", 1},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(session_file_check(dir.write("check.ses", text).c_str()), expected);
    }
    EXPECT_EQ(session_file_check(dir.file("missing.ses").c_str()), 0);
    EXPECT_EQ(session_file_check(nullptr), 0);
    EXPECT_EQ(session_read_file(dir.file("missing.ses").c_str()), -1);
}

TEST_F(SessionFile, ACopyOutlivesTheBlocksItWasTakenFrom)
{
    ASSERT_EQ(read(kSession), 0) << cmd_error_text();
    FerrixSession* source = block(0);
    source->values[0] = 7;
    source->values[1] = -2;
    // The lists the engine fills from elsewhere: an observation edit, a host baseline and a file
    // vector of 255 characters.
    FerrixObsEdit edit{};
    edit.sv = 5;
    edit.l1 = 1;
    source->obsEdits = darray_new(0);
    darray_append(source->obsEdits, &edit, sizeof edit, 1);
    FerrixSessionBaseline hb{};
    std::strcpy(hb.baseFile, "a.dat");
    hb.flag = 1;
    darray_append(at<FerrixFieldSession>(source->fieldSessions, 0)->hostBaselines, &hb, sizeof hb, 1);
    FerrixInitVector fv{};
    fv.kind = INIT_VECTOR_FILES;
    fv.from = static_cast<char*>(std::calloc(256, 1));
    fv.to = static_cast<char*>(std::calloc(256, 1));
    std::memset(fv.from, 'f', 255);
    std::strcpy(fv.to, "rover.dat");
    darray_append(source->initVectors, &fv, sizeof fv, 1);

    FerrixSession* copy = session_copy_block(source);
    ASSERT_NE(copy, nullptr);
    session_free_all();  // frees the source block with everything it owns

    EXPECT_STREQ(copy->name, "Monday's run");
    EXPECT_EQ(copy->values[0], 7);
    EXPECT_EQ(copy->values[1], -2);
    ASSERT_EQ(darray_count(copy->files), 4);
    EXPECT_STREQ(at<FerrixSessionFile>(copy->files, 1)->dcFileName, "b.dc");
    EXPECT_STREQ(at<FerrixSessionFile>(copy->files, 1)->extraName, "extra.txt");
    EXPECT_STREQ(at<FerrixSessionSegment>(copy->segments, 1)->fileName, "c.dat");
    EXPECT_STREQ(at<FerrixSessionStation>(copy->stations, 0)->newName, "NEW NAME");
    EXPECT_STREQ(at<FerrixInitVector>(copy->initVectors, 0)->to, "ROVER9");
    EXPECT_EQ(std::string(at<FerrixInitVector>(copy->initVectors, 1)->from), std::string(255, 'f'));
    EXPECT_EQ(rovers(copy, 0), (std::vector<int>{1, 2}));
    const auto* fs = at<FerrixFieldSession>(copy->fieldSessions, 0);
    EXPECT_STREQ(at<FieldSessionSeed>(fs->seeds, 0)->fieldSession, "Day zero");
    EXPECT_STREQ(at<FieldSessionBaseline>(fs->baselines, 0)->to, "ROVER9");
    EXPECT_EQ(at<FerrixSessionBaseline>(fs->hostBaselines, 0)->flag, 1);
    EXPECT_EQ(at<FerrixObsEdit>(copy->obsEdits, 0)->sv, 5);

    // The copy joins a new run's list, which then owns it.
    ASSERT_EQ(session_init(), 0);
    ASSERT_EQ(session_append(copy), 0);
    std::free(copy);
    EXPECT_EQ(session_count(), 1);
    EXPECT_STREQ(at<FerrixSessionFile>(session_first()->files, 3)->fileName, "d.dat");
    EXPECT_EQ(session_copy_block(nullptr), nullptr);
}

TEST_F(SessionFile, SingleFileSessionsAndTheListWalk)
{
    ASSERT_EQ(session_new_single("one.dat", "First"), 0);
    ASSERT_EQ(session_new_single("two.dat", std::string(100, 'x').c_str()), 0);
    EXPECT_EQ(session_count(), 2);
    FerrixSession* b = session_first();
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(session_name(b), "First");
    EXPECT_EQ(session_current(), b);
    const auto* f = at<FerrixSessionFile>(b->files, 0);
    EXPECT_STREQ(f->fileName, "one.dat");
    EXPECT_EQ(f->dcFileName, nullptr);
    EXPECT_EQ(f->id, 0);
    b = session_next();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(std::string(session_name(b)), std::string(79, 'x'));
    EXPECT_EQ(session_next(), nullptr);
    EXPECT_EQ(session_name(nullptr), nullptr);
    EXPECT_EQ(session_new_single(nullptr, "x"), -1);

    session_skip_file_checks();
    EXPECT_EQ(batch_skip_file_checks(), 1);
}

}  // namespace session_file_test
