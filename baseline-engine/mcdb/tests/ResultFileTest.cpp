/*
 * Tests the engine functions that edit, name and write solution result files. The first fixture
 * builds small files by hand and compares whole file images, so a change outside the requested
 * flag shows up. The second writes files from a pair of observation files, has a separate script
 * print their records as rows of words, and checks those rows against tracking taken from the
 * phase store. Both rely on process-wide project info, which must be set before a file can be
 * found by its solution id. The writer fixture also saves the current controls and puts them back.
 */
#include "McdbFixture.h"

#include "baseline-engine/crauto/blpcntl.h"
#include "baseline-engine/interface/coreutil.h"
#include "baseline-engine/mcdb/mcdbseg.h"
#include "baseline-engine/mcdb/mcdbssf.h"
#include "baseline-engine/mcdb/mcqcdb.h"
#include "baseline-engine/phase/ph_cntxt.h"
#include "baseline-engine/phase/ph_obsmp.h"
#include "baseline-engine/phase/ph_tq8.h"
#include "baseline-engine/phase/ssf.h"
#include "baseline-engine/util/darray.h"
#include "baseline-engine/util/sorvik.h"
#include "platform/win/Library.h"
#include "testing/FerrixGeonetPair.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace mcdb_test {

namespace {

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty vector rather
// than an error.
std::vector<std::uint8_t> Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Text record, then three solution records (72 bytes) with other records between; the offsets of
// the solution records' data.
std::vector<long> WriteResultFile(const std::string& path, int lastLength = 72)
{
    // Solution records have type 112 and carry their index k in byte 0, so the three differ in
    // content. Types 211 and 113 surround them so that a search has to pick records by type and
    // cannot count every record.
    std::vector<long> offsets;
    std::FILE* f = std::fopen(path.c_str(), "w+b");
    const char text[] = "engine 1.0";
    ssf_write_record(f, text, 211, sizeof text);
    for (int k = 0; k < 3; ++k) {
        std::uint8_t data[72] = {};
        // Byte 10 is the low byte of the 16-bit flag, so each solution record starts with flag 1.
        data[10] = 1;
        data[0] = static_cast<std::uint8_t>(k);
        // The data begins four bytes after the record's start, so the offset has to be taken
        // before the write moves the position on.
        offsets.push_back(std::ftell(f) + 4);
        // Only the last record takes lastLength. With 40, the first 40 bytes of the 72-byte buffer
        // are written, and the flag at bytes 10 and 11 is still inside the record.
        ssf_write_record(f, data, 112, static_cast<std::int16_t>(k == 2 ? lastLength : 72));
        const std::uint8_t other[5] = {9, 9, 9, 9, 9};
        ssf_write_record(f, other, 113, sizeof other);
    }
    std::fclose(f);
    return offsets;
}

// Joins two bytes, low byte first, into a signed 16-bit value. Bytes FE FF give 0xFFFE, which the
// cast turns into -2. The offset must be that of a record's data, as returned by WriteResultFile.
std::int16_t FlagAt(const std::vector<std::uint8_t>& bytes, long dataOffset)
{
    return static_cast<std::int16_t>(bytes[dataOffset + 10] | bytes[dataOffset + 11] << 8);
}

}  // namespace

class McdbResultFiles : public McdbTest {};

// Record numbers count solution records from 1, so number 2 is the one at at[1], and -1 stands for
// the last. The test makes two edits, one by path and one through an open file, then undoes them
// in memory and compares the result with the original image.
TEST_F(McdbResultFiles, SolutionFlagsChangeInPlaceOnlyInTheRecordAsked)
{
    const std::string path = Path("run.sst");
    const std::vector<long> at = WriteResultFile(path);
    const std::vector<std::uint8_t> before = Bytes(path);
    ASSERT_EQ(mcdbssf_set_solution_flag(nullptr, path.c_str(), 0, nullptr, 2, 0), 0);
    std::vector<std::uint8_t> after = Bytes(path);
    EXPECT_EQ(FlagAt(after, at[0]), 1);
    EXPECT_EQ(FlagAt(after, at[1]), 0);
    EXPECT_EQ(FlagAt(after, at[2]), 1);
    // The last one, the value sign-extended; the position of a file given open is kept.
    std::FILE* f = std::fopen(path.c_str(), "r+b");
    // Position 17 is neither the start nor the end of the file, so the later ftell check can tell
    // a restored position from a rewound one.
    std::fseek(f, 17, SEEK_SET);
    // A given file is used without a path. The value -2 needs both bytes of the flag, which shows
    // that the high byte is written too.
    ASSERT_EQ(mcdbssf_set_solution_flag(f, nullptr, 0, nullptr, -1, -2), 0);
    EXPECT_EQ(std::ftell(f), 17);
    std::fclose(f);
    after = Bytes(path);
    EXPECT_EQ(FlagAt(after, at[2]), -2);
    EXPECT_EQ(FlagAt(after, at[1]), 0);
    // A fourth record does not exist: nothing changes.
    const std::vector<std::uint8_t> kept = after;
    EXPECT_EQ(mcdbssf_set_solution_flag(nullptr, path.c_str(), 0, nullptr, 4, 5), -1);
    EXPECT_EQ(Bytes(path), kept);
    // Apart from the three flags the file is as it was, its framing included.
    after[at[1] + 10] = before[at[1] + 10];
    // Two bytes are put back here because -2 turned 01 00 into FE FF. The change from 1 to 0 in
    // the second record touched the low byte alone.
    after[at[2] + 10] = before[at[2] + 10];
    after[at[2] + 11] = before[at[2] + 11];
    EXPECT_EQ(after, before);
}

TEST_F(McdbResultFiles, ASolutionRecordOfAnotherLengthIsRefusedAndLeftAlone)
{
    const std::string path = Path("foreign.sst");
    WriteResultFile(path, 40);
    const std::vector<std::uint8_t> before = Bytes(path);
    // With three solution records, -1 and 3 reach the same 40-byte one, so both ways of finding it
    // must apply the length check before anything is written.
    EXPECT_EQ(mcdbssf_set_solution_flag(nullptr, path.c_str(), 0, nullptr, -1, 0), -1);
    EXPECT_EQ(mcdbssf_set_solution_flag(nullptr, path.c_str(), 0, nullptr, 3, 0), -1);
    EXPECT_EQ(Bytes(path), before);
    EXPECT_EQ(mcdbssf_set_solution_flag(nullptr, Path("missing.sst").c_str(), 0, nullptr, 1, 0), -1);
}

// Without a path the name is the solution id padded with zeros to eight digits, so 42 becomes
// 00000042. The extension is sst unless another is passed, and the folder comes from the project
// info block, which has to be set before the first open.
TEST_F(McdbResultFiles, AnUnnamedFileIsTheSolutionIdInTheDataFolder)
{
    // Clears project info left from before, so the folders used below come from this block.
    projinfo_free_all();
    ProjInfoBlock block{};
    std::snprintf(block.dbfDir, sizeof block.dbfDir, "%s", dir.path().c_str());
    std::snprintf(block.dataDir, sizeof block.dataDir, "%s", dir.path().c_str());
    projinfo_set(&block);
    std::FILE* f = mcdbssf_open(nullptr, 42, nullptr, "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(Exists(Path("00000042.sst")));
    f = mcdbssf_open(nullptr, 7, "ssk", "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(Exists(Path("00000007.ssk")));
    // Nothing has created a file for id 8, so opening it for reading gives null.
    EXPECT_EQ(mcdbssf_open(nullptr, 8, nullptr, "rb"), nullptr);
    // The path it takes, and one that does not fit the buffer.
    char path[512];
    ASSERT_EQ(mcdbssf_path(nullptr, 42, nullptr, path, sizeof path), 0);
    EXPECT_EQ(std::filesystem::path(path), std::filesystem::path(Path("00000042.sst")));
    // A path that is given wins: the id, the extension and the data folder play no part in the
    // result.
    ASSERT_EQ(mcdbssf_path("given.sst", 42, "ssk", path, sizeof path), 0);
    EXPECT_STREQ(path, "given.sst");
    // The file name alone takes 12 characters, so a buffer of 8 cannot hold it and the call
    // reports failure.
    EXPECT_EQ(mcdbssf_path(nullptr, 42, nullptr, path, 8), -1);
}

// ---- the records the database writes into new result files, on the GEONET pair: read by an
// independent reader of the records (tests/data/ssf_opening.py over the struct decoder of the
// result records) and compared with the phase store's tracking and the file records.

namespace {

// What the reader of the opening records printed: one row of words per line.
struct Opening {
    // Exit status of the reader script, filled in by RunCommand. Tests check it before they index
    // into the rows.
    int status = 0;
    std::vector<std::vector<std::string>> rows;
    // Record types in file order, kept apart from the rows so that the sequence of records can be
    // checked by itself.
    std::vector<int> types;
    // The rows of one kind, without the kind word.
    std::vector<std::vector<std::string>> of(const std::string& kind) const
    {
        std::vector<std::vector<std::string>> out;
        for (const auto& r : rows)
            if (!r.empty() && r[0] == kind) out.emplace_back(r.begin() + 1, r.end());
        return out;
    }
};

// Runs the script on the file and splits its output into words. A line such as "record 231" adds
// 231 to the types, other lines that are not empty become rows, and blank lines are dropped.
Opening ReadOpening(const std::string& path)
{
    Opening o;
    const std::string out = suite_testing::RunCommand(
        "/usr/bin/python3 " + std::string(SUITE_SOURCE_DIR) + "/baseline-engine/mcdb/tests/data/ssf_opening.py '" +
            path + "'",
        &o.status);
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::vector<std::string> row;
        for (std::string w; words >> w;) row.push_back(w);
        if (row.size() == 2 && row[0] == "record") o.types.push_back(std::stoi(row[1]));
        else if (!row.empty()) o.rows.push_back(row);
    }
    return o;
}

// A text row's words joined again.
std::string Joined(const std::vector<std::string>& row, std::size_t from)
{
    // Words are joined by single spaces, so longer runs of blanks in the original text are not
    // kept. A start at or past the end of the row gives an empty string.
    std::string t;
    for (std::size_t k = from; k < row.size(); ++k) t += (k > from ? " " : "") + row[k];
    return t;
}

// One stretch of tracking, with the flags for a clipped start, a clipped end and a half cycle as
// the store reports them.
struct Span {
    double start, end;  // seconds after the satellite's reference
    int startFlag, endFlag, spanFlag;
};
// Expected content of one satellite's records. Reference is the earliest start and latest the
// latest end over all three span slots, so one reference serves the whole satellite.
struct Satellite {
    int entry = 0, sv = 0;
    GpsTime reference{}, latest{};
    std::vector<Span> spans[3];
};

// The phase store's tracking of a file over the span, as the writer is to record it.
std::vector<Satellite> StoreTracking(std::uint32_t file, const GpsTime& start, const GpsTime& end)
{
    std::vector<Satellite> out;
    PhaseContext* c = ph_context_create(&start, &end, 0, 0, static_cast<std::int32_t>(file), 0, 0);
    // The ASSERT macros need a function that returns void, so a failure is recorded here and the
    // function returns an empty list by hand. Callers notice it through their check on the number
    // of satellites.
    EXPECT_NE(c, nullptr);
    if (!c) return out;
    EngineList* list = list_create();
    EXPECT_EQ(ph_context_tracking(c, list), 0);
    for (auto* t = static_cast<TrackingSatellite*>(list_first(list, sizeof(TrackingSatellite))); t;
         t = static_cast<TrackingSatellite*>(list_next(list, sizeof(TrackingSatellite)))) {
        Satellite s;
        s.entry = t->sv2;
        s.sv = t->sv1;
        // A week later than any in the data, so the first span read replaces it. The latest time
        // starts at zero for the same reason.
        s.reference.week = 30000;
        for (int k = 0; k < 3; ++k)
            for (auto* p = static_cast<TrackingSpan*>(list_first(t->spans[k], sizeof(TrackingSpan))); p;
                 p = static_cast<TrackingSpan*>(list_next(t->spans[k], sizeof(TrackingSpan)))) {
                if (gps_time_compare(&p->start, &s.reference) < 0) s.reference = p->start;
                if (gps_time_compare(&p->end, &s.latest) > 0) s.latest = p->end;
                // Times are first taken relative to the start of the requested span, because the
                // satellite's reference is not known until all three slots have been read.
                s.spans[k].push_back({gps_time_diff(&p->start, &start), gps_time_diff(&p->end, &start),
                                      p->clipped_start, p->clipped_end, p->half_cycle});
            }
        // Relative to the satellite's own reference.
        const double shift = gps_time_diff(&s.reference, &start);
        // Moves the times to the satellite's own reference. If its earliest span starts 120 s
        // after the requested start, a span from 300 to 500 s becomes 180 to 380 s, and the
        // earliest one starts at 0.
        for (auto& spans : s.spans)
            for (Span& p : spans) {
                p.start -= shift;
                p.end -= shift;
            }
        out.push_back(s);
    }
    ph_tracking_free(list);
    ph_context_free(c);
    return out;
}

}  // namespace

// Works on the observation file pair with a project whose database and data folders are both the
// test folder. The span from start to end lies inside the time common to the two files and is
// shared by the tests.
class McdbResultFileWriters : public suite_testing::FerrixGeonetPair {
protected:
    void SetUp() override
    {
        FerrixGeonetPair::SetUp();
        // A fatal failure in the base SetUp returns only from that method, so it has to be checked
        // here before files is used.
        if (HasFatalFailure()) return;
        ProjInfoBlock block{};
        block.projectId = 1;
        block.fileId = 3;
        std::snprintf(block.dbfDir, sizeof block.dbfDir, "%s", dir.path().c_str());
        std::snprintf(block.dataDir, sizeof block.dataDir, "%s", dir.path().c_str());
        projinfo_set(&block);
        kept = *current_controls();
        // Takes the later start and the earlier end, which is the time both files cover. Files
        // starting at 0 s and 30 s give 30 s, and the 900 s added below make the span start at 930
        // s.
        start = gps_time_diff(&files[0].start, &files[1].start) > 0 ? files[0].start : files[1].start;
        end = gps_time_diff(&files[0].end, &files[1].end) < 0 ? files[0].end : files[1].end;
        // Inside both files, so that tracking going on beyond the span is flagged.
        gps_time_add(&start, 900.0);
        gps_time_add(&end, -900.0);
    }
    void TearDown() override
    {
        // The controls and the module name are global to the process, so they are reset to keep
        // one test's settings out of the next.
        set_current_controls(&kept);
        sorvik_set_module_name(nullptr);
        FerrixGeonetPair::TearDown();
    }
    // The segment of file 1 at the span start takes the reserved value and the point name.
    void SetSegment(std::int32_t reserved, const char* pointName)
    {
        McdbRecordSet* set = mcdbseg_open(1, MCDB_WRITE);
        ASSERT_NE(set, nullptr);
        // Looks up the segment by time, so start must fall inside an occupation of file 1. The
        // fields are changed on the node first and reach the database with the write, before the
        // set is closed.
        McdbNode* node = mcdbseg_find_at_time(set, &start);
        ASSERT_NE(node, nullptr);
        ASSERT_EQ(mcdbseg_set_field(node, 36, &reserved), 0);
        ASSERT_EQ(mcdbseg_set_field(node, 42, pointName), 0);
        ASSERT_EQ(mcdbseg_write(set, node), 0);
        mcdbseg_close(set);
    }
    // Returns what the feature-code fixture library has logged, or an empty string if the library
    // or its function cannot be loaded. The text is copied into a string before FreeLibrary, since
    // the pointer belongs to the library.
    std::string Journal()
    {
        HMODULE m = LoadLibrary(MCDB_SORVIK_FIXTURE);
        auto f = m ? reinterpret_cast<const char* (*)()>(GetProcAddress(m, "sorvik_fixture_journal")) : nullptr;
        std::string j = f ? f() : "";
        if (m) FreeLibrary(m);
        return j;
    }
    auto_control_t kept{};
    GpsTime start{}, end{};
};

TEST_F(McdbResultFileWriters, OpeningRecordsAndTheTrackingOfEachFile)
{
    // Set before the write because the controls record is filled from the current controls. The
    // values reappear below as the words "15" and "1800".
    current_controls()->ElevationMask = 15;
    current_controls()->EstimatedZDelayInterval = 1800;
    // An old file of that name is emptied first.
    const std::string path = Path("00000005.sst");
    {
        std::ofstream old(path, std::ios::binary);
        old << std::string(500, 'x');
    }
    // Descending ids, so that records written in id order instead of the order given would fail
    // the comparison.
    const std::uint32_t ids[2] = {2, 1};
    ASSERT_EQ(mcdbssf_write_tracking(nullptr, nullptr, 5, nullptr, 2, ids, &start, &end), 0);
    const Opening o = ReadOpening(path);
    // The message shows the reader's first error row. The empty vector stands in when there is
    // none, so that index 0 is not used on an empty list.
    ASSERT_EQ(o.status, 0) << Joined(o.of("error").empty() ? std::vector<std::string>{} : o.of("error")[0], 0);

    // The opening records.
    ASSERT_GE(o.types.size(), 3u);
    EXPECT_EQ(std::vector<int>(o.types.begin(), o.types.begin() + 3), (std::vector<int>{255, 211, 212}));
    EXPECT_EQ(o.of("header")[0], (std::vector<std::string>{"-99", "0", "0.0", "0"}));
    EXPECT_EQ(Joined(o.of("text")[0], 0), std::string("0 FERRIX ") + coreutil_file_version());
    const auto controls = o.of("controls")[0];
    EXPECT_EQ(controls[0], "15");
    EXPECT_EQ(std::stoi(controls[1]), current_controls()->StartTime.week);
    EXPECT_EQ(std::stod(controls[2]), current_controls()->StartTime.seconds);
    EXPECT_EQ(controls[5], "1800");

    // Each file in the order given: its record, its satellites, its receiver.
    const auto fileRows = o.of("file");
    const auto svRows = o.of("sv");
    const auto spanRows = o.of("span");
    const auto receivers = o.of("receiver");
    ASSERT_EQ(fileRows.size(), 2u);
    ASSERT_EQ(receivers.size(), 2u);
    // Three cursors run through the flat lists across both files. The type cursor starts at 3,
    // past the opening records. A file gives 230, then 231 for each satellite followed by one 232
    // per span, then 240. A satellite with two spans in slot 0 and one in slot 1 moves the
    // satellite cursor by 1, the span cursor by 3 and the type cursor by 4.
    std::size_t svAt = 0, spanAt = 0, typeAt = 3;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(ids[i]);
        ObsFileInfo info{};
        ASSERT_EQ(mcqcdb_read_selected(&ids[i], 1, &info), 0);
        // The expected values come from the phase store, not from the file under test. More than
        // five satellites are required so that the loops below cannot pass on an empty list.
        const std::vector<Satellite> want = StoreTracking(ids[i], start, end);
        ASSERT_GT(want.size(), 5u);
        const auto& f = fileRows[i];
        EXPECT_EQ(std::stoul(f[0]), ids[i]);
        EXPECT_EQ(f[1], info.path);
        EXPECT_EQ(std::stoi(f[2]), start.week);
        EXPECT_EQ(std::stod(f[3]), start.seconds);
        EXPECT_EQ(std::stoi(f[4]), end.week);
        EXPECT_EQ(std::stod(f[5]), end.seconds);
        EXPECT_EQ(std::stoul(f[6]), want.size());
        EXPECT_EQ(std::stod(f[7]), 30.0);
        EXPECT_EQ(std::stod(f[8]), info.secondInterval);
        EXPECT_EQ(std::stoul(f[9]), info.epochCount);
        EXPECT_EQ(std::stoi(f[10]), info.l1Observables);
        EXPECT_EQ(std::stoi(f[11]), info.l2Observables);
        ASSERT_EQ(o.types[typeAt++], 230);
        int clipped = 0;
        for (const Satellite& s : want) {
            ASSERT_LT(svAt, svRows.size());
            const auto& r = svRows[svAt++];
            EXPECT_EQ(std::stoi(r[0]), s.entry);
            EXPECT_EQ(std::stoi(r[1]), s.sv);
            EXPECT_EQ(std::stoi(r[2]), s.reference.week);
            EXPECT_EQ(std::stod(r[3]), s.reference.seconds);
            EXPECT_EQ(std::stoi(r[4]), s.latest.week);
            EXPECT_EQ(std::stod(r[5]), s.latest.seconds);
            ASSERT_EQ(o.types[typeAt++], 231);
            for (int k = 0; k < 3; ++k) {
                // The satellite record announces how many spans each slot has, and the span
                // records follow slot by slot in that order.
                EXPECT_EQ(std::stoul(r[6 + k]), s.spans[k].size()) << "G" << s.sv << " slot " << k;
                for (const Span& p : s.spans[k]) {
                    ASSERT_LT(spanAt, spanRows.size());
                    const auto& q = spanRows[spanAt++];
                    ASSERT_EQ(o.types[typeAt++], 232);
                    EXPECT_EQ(std::stoi(q[0]), k);
                    // Tenths of a second, rounded half up.
                    EXPECT_EQ(std::stod(q[1]), std::floor(p.start * 10 + 0.5) / 10);
                    // Rounding applies to the time relative to the satellite's reference. For
                    // 12.25 s, 122.5 plus 0.5 is 123, giving 12.3; for 12.34 s, 123.9 is cut to
                    // 123, giving 12.3 as well.
                    EXPECT_EQ(std::stod(q[2]), std::floor(p.end * 10 + 0.5) / 10);
                    EXPECT_EQ(std::stoi(q[3]), p.startFlag);
                    EXPECT_EQ(std::stoi(q[4]), p.endFlag);
                    EXPECT_EQ(std::stoi(q[5]), p.spanFlag);
                    clipped += p.startFlag + p.endFlag;
                }
            }
        }
        // At least one span must be cut at the edge of the requested time, otherwise the flag
        // comparisons above would only have compared zeros.
        EXPECT_GT(clipped, 0);
        std::int16_t type = 0;
        char label[64] = {};
        ASSERT_EQ(ph_obsmp_receiver_type(static_cast<std::int32_t>(ids[i]), &type), 0);
        ASSERT_EQ(ph_obsmp_receiver_label(static_cast<std::int32_t>(ids[i]), label, sizeof label), 0);
        EXPECT_EQ(std::stoi(receivers[i][0]), type);
        EXPECT_EQ(Joined(receivers[i], 1), label);
        EXPECT_EQ(Joined(receivers[i], 1), "GEONET " + fileOf(static_cast<std::int32_t>(ids[i]))->marker);
        ASSERT_EQ(o.types[typeAt++], 240);
    }
    // All three cursors must end exactly at the end of their lists, which rules out extra records
    // after the expected ones.
    EXPECT_EQ(typeAt, o.types.size());
    EXPECT_EQ(svAt, svRows.size());
    EXPECT_EQ(spanAt, spanRows.size());

    // The engine's reader of result file tracking finds both stations: what both tracked.
    EngineList* combined = list_create();
    char name1[20] = {}, name2[20] = {};
    ASSERT_EQ(ph_tracking_read(path.c_str(), 0, name1, name2, combined), 0);
    EXPECT_GT(list_length(combined), 5);
    ph_tracking_free(combined);
}

TEST_F(McdbResultFileWriters, AnOpenFileAndFailures)
{
    // An open file: the opening records at its position, the tracking at its end; it stays open.
    const std::string path = Path("open.sst");
    std::FILE* f = std::fopen(path.c_str(), "w+b");
    ASSERT_NE(f, nullptr);
    const std::uint32_t one[1] = {1};
    ASSERT_EQ(mcdbssf_write_tracking(f, nullptr, 0, nullptr, 1, one, &start, &end), 0);
    // file_size sees only what has left the stream's buffer, so the flush has to come before the
    // comparison.
    std::fflush(f);
    EXPECT_EQ(std::ftell(f), static_cast<long>(std::filesystem::file_size(path)));
    // A successful close shows that the writer left the caller's file open.
    ASSERT_EQ(std::fclose(f), 0);
    Opening o = ReadOpening(path);
    ASSERT_EQ(o.status, 0);
    EXPECT_EQ(o.of("file").size(), 1u);
    EXPECT_EQ(o.types.back(), 240);

    // A file the database does not hold fails; the records before it stay.
    const std::uint32_t ids[2] = {1, 9};
    // File 1 is written in full before id 9 fails. The result is -1, yet the file on disk stays
    // readable and holds one file record and one receiver record.
    EXPECT_EQ(mcdbssf_write_tracking(nullptr, nullptr, 6, nullptr, 2, ids, &start, &end), -1);
    o = ReadOpening(Path("00000006.sst"));
    ASSERT_EQ(o.status, 0);
    EXPECT_EQ(o.of("file").size(), 1u);
    EXPECT_EQ(o.of("receiver").size(), 1u);
    // No ids, no span, no folder for the file.
    EXPECT_EQ(mcdbssf_write_tracking(nullptr, nullptr, 7, nullptr, 1, nullptr, &start, &end), -1);
    EXPECT_EQ(mcdbssf_write_tracking(nullptr, nullptr, 7, nullptr, 1, one, nullptr, &end), -1);
    // The missing ids and the missing start are rejected before the file is created, so no empty
    // file is left behind.
    EXPECT_FALSE(Exists(Path("00000007.sst")));
    EXPECT_EQ(mcdbssf_write_header(nullptr, (dir.path() + "/no/such/folder.sst").c_str(), 0, nullptr), -1);
    // The header alone, into the solution's file.
    ASSERT_EQ(mcdbssf_write_header(nullptr, nullptr, 8, nullptr), 0);
    EXPECT_EQ(ReadOpening(Path("00000008.sst")).types, (std::vector<int>{255, 211, 212}));
}

// Runs the feature-code writer over a table of segment settings. A reserved value of 0 makes the
// point name the single text, or gives none if the name is empty. With 37 the texts come from the
// feature-code library instead, and the point name "0759" does not appear.
TEST_F(McdbResultFileWriters, StationTextsOfTheOccupation)
{
    sorvik_set_module_name(MCDB_SORVIK_FIXTURE);
    struct Case {
        const char* name;
        std::int32_t reserved;
        const char* pointName;
        bool project, library;
        int result;
        std::vector<std::string> texts;
        // Text the library is expected to add to its journal during the case; an empty string
        // means it must not be called at all.
        const char* calls;  // of the feature-code library
    };
    const Case cases[] = {
        {"point name", 0, "0759 A", true, true, 0, {"0759 A"}, ""},
        {"no point name", 0, "", true, true, 0, {}, ""},
        {"feature codes", 37, "0759", true, true, 0, {"FENCE", "TREE 101", "POST 37"},
         "open 1 3 0;build 20817 101 37;count 20817;next 20817;next 20817;next 20817;free 20817;"},
        {"no project database", 37, "0759", false, true, 0, {}, ""},
        {"no library", 37, "0759", true, false, -1, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rewrites the same segment for each case, so no reserved value or point name carries over
        // from the case before.
        SetSegment(c.reserved, c.pointName);
        ProjInfoBlock block{};
        // Project id 0 stands for no project database. That case succeeds with no texts and no
        // library calls, whereas a library that cannot be loaded makes the call fail.
        block.projectId = c.project ? 1 : 0;
        block.fileId = 3;
        std::snprintf(block.dbfDir, sizeof block.dbfDir, "%s", dir.path().c_str());
        std::snprintf(block.dataDir, sizeof block.dataDir, "%s", dir.path().c_str());
        projinfo_set(&block);
        sorvik_set_module_name(c.library ? MCDB_SORVIK_FIXTURE : Path("none.so").c_str());
        // The journal grows from case to case, so its length is noted just before the call and
        // only the part added after it is compared.
        const std::size_t before = Journal().size();
        const std::string path = Path("texts.sst");
        std::FILE* f = std::fopen(path.c_str(), "w+b");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(mcdbssf_write_feature_codes(f, 1, &start), c.result);
        std::fclose(f);
        std::vector<std::string> texts;
        for (const auto& r : ReadOpening(path).of("stationtext")) {
            EXPECT_EQ(r[0], "0");
            texts.push_back(Joined(r, 1));
        }
        EXPECT_EQ(texts, c.texts);
        if (c.library) EXPECT_EQ(Journal().substr(before), c.calls);
    }
    // No segment of the file at the time.
    std::FILE* f = std::fopen(Path("none.sst").c_str(), "w+b");
    ASSERT_NE(f, nullptr);
    GpsTime before = files[0].start;
    gps_time_add(&before, -3600.0);
    // An hour before the file's start there is no segment to find. The position stays at 0, so the
    // failure comes before anything is written.
    EXPECT_EQ(mcdbssf_write_feature_codes(f, 1, &before), -1);
    EXPECT_EQ(std::ftell(f), 0L);
    std::fclose(f);
}

}  // namespace mcdb_test
