// Reading and writing DC files: round trips of every family, bad and unknown lines, truncated and
// random input, the line buffer, the order of operations and saves that fail.
#include "collector-editor/dcfile/tDCFileIO.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>

namespace dcfileio_test {

using hobrin::tCharString;
using hobrin::tDCFileIO;
using hobrin::tDCFileStatus;
using hobrin::tDCRecord;

const std::string kData = SUITE_TEST_DATA;

struct ReadResult {
    tDCFileStatus identify;
    std::vector<std::unique_ptr<tDCRecord>> records;
    // Line number and status of every line that was not read.
    std::vector<std::pair<int, tDCFileStatus>> failures;
};

// Identifies and reads a whole file as the document does: every failed line is noted and skipped.
ReadResult ReadAll(tDCFileIO& io, const std::string& name)
{
    ReadResult result;
    result.identify = io.Identify(name);
    if (result.identify.Failed())
        return result;
    const tDCFileStatus rewind = io.Rewind();
    EXPECT_FALSE(rewind.Failed()) << rewind.Kind();
    for (int guard = 0; guard < 1000000; ++guard) {
        std::unique_ptr<tDCRecord> record;
        const tDCFileStatus s = io.ReadRecord(record);
        if (s.Kind() == hobrin::kDCStatusEnd)
            break;
        if (s.Failed())
            result.failures.emplace_back(io.LineCount(), s);
        else
            result.records.push_back(std::move(record));
    }
    return result;
}

tDCFileStatus WriteAll(tDCFileIO& io, const std::string& name, const std::vector<std::unique_ptr<tDCRecord>>& records)
{
    tDCFileStatus s = io.OpenWrite(name.c_str());
    if (s.Failed())
        return s;
    for (const auto& r : records) {
        s = io.WriteRecord(*r);
        if (s.Failed()) {
            io.AbortWrite();
            return s;
        }
    }
    return io.CloseWrite();
}

const char* const kFixtures[] = {"kind00.dc", "kind11.dc", "kind12.dc", "kind13.dc", "kind14.dc",
                                 "kind16.dc", "kind17.dc", "kind18.dc", "kind22.dc"};

TEST(DCFileIO, FixturesOfEveryFamilySaveBackByteForByte)
{
    const int kinds[] = {0, 11, 12, 13, 14, 16, 17, 18, 22};
    suite_testing::TempDir dir;
    for (std::size_t f = 0; f < std::size(kFixtures); ++f) {
        const std::string source = kData + "/" + kFixtures[f];
        const std::string original = suite_testing::readFile(source);
        ASSERT_FALSE(original.empty()) << source;
        tDCFileIO io;
        ReadResult read = ReadAll(io, source);
        ASSERT_FALSE(read.identify.Failed()) << source << ": " << read.identify.Detail();
        EXPECT_EQ(io.CurrentKind(), kinds[f]) << source;
        EXPECT_TRUE(read.failures.empty()) << source << " line " << read.failures.front().first << ": "
                                           << read.failures.front().second.Detail();
        const std::string copy = dir.file(kFixtures[f]);
        const tDCFileStatus s = WriteAll(io, copy, read.records);
        ASSERT_FALSE(s.Failed()) << s.Detail();
        EXPECT_EQ(suite_testing::readFile(copy), original) << source;
    }
}

// Line feeds only, shorter lines and other number spellings read as the same values; written back
// the lines stay as they were read (with the format's line ends), and only a field whose value
// changed takes the writer's form.
TEST(DCFileIO, OtherSpellingsGiveEqualValuesAndAreWrittenAsRead)
{
    suite_testing::TempDir dir;
    const std::string lines[] = {"00NMSDR33 V04-03    1   JOB12           121111",
                                 "02NMSTN1            1,000.5         2e3             -0.5",
                                 "12OVSTN1            12 345121"};
    const std::string loose = dir.write("loose.dc", lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n");
    tDCFileIO io;
    ReadResult read = ReadAll(io, loose);
    ASSERT_FALSE(read.identify.Failed());
    for (const auto& [line, status] : read.failures)
        ADD_FAILURE() << line << ": " << status.Kind() << " " << status.Detail();
    ASSERT_EQ(read.records.size(), 3u);
    tDCRecord& stn = *read.records[1];
    EXPECT_EQ(stn.GetText(2), "STN1            ");
    EXPECT_EQ(stn.GetReal(3), 1000.5);
    EXPECT_EQ(stn.GetReal(4), 2000.0);
    EXPECT_EQ(stn.GetReal(5), -0.5);
    EXPECT_EQ(stn.GetState(6), hobrin::kDCStateBlank);
    EXPECT_EQ(read.records[2]->GetInteger(3), 12);
    EXPECT_EQ(read.records[2]->GetInteger(4), 345);

    const std::string once = dir.file("once.dc");
    ASSERT_FALSE(WriteAll(io, once, read.records).Failed());
    EXPECT_EQ(suite_testing::readFile(once), lines[0] + "\r\n" + lines[1] + "\r\n" + lines[2] + "\r\n");

    // A value set again to what it was changes nothing; another value is written in full in its
    // columns, the rest of the line as it was.
    stn.SetReal(4, 2000.0);
    stn.SetReal(3, 1000.25);
    const std::string edited = dir.file("edited.dc");
    ASSERT_FALSE(WriteAll(io, edited, read.records).Failed());
    EXPECT_EQ(suite_testing::readFile(edited), lines[0] + "\r\n" + "02NMSTN1            1000.25000000000" +
                                                   "2e3             -0.5" + "\r\n" + lines[2] + "\r\n");
    tDCFileIO again;
    ReadResult reread = ReadAll(again, edited);
    ASSERT_TRUE(reread.failures.empty());
    ASSERT_EQ(reread.records.size(), 3u);
    EXPECT_EQ(reread.records[1]->GetReal(3), 1000.25);
    EXPECT_EQ(reread.records[1]->GetReal(5), -0.5);

}

// Zero-padded point numbers, a short line and trailing text of an instrument's file: saving one
// edited angle changes that line's angle columns and nothing else of the file.
TEST(DCFileIO, SavingOneEditChangesOnlyItsColumns)
{
    suite_testing::TempDir dir;
    const std::vector<std::string> lines = {
        "00NMSDR20 V03-05    0003Reader job C    222211",
        "10NMJOBC            ",
        "01NM3SET2                 1EDM                  231     0.000     0.000       0.0",
        "02TP0001 3280.8333 6561.6667  328.0833     5.200STN             ",
        "03NM     5.000",
        "09F100010002 366.89404 98.615297 13.330889OBS             ",
        "09F100010003 405.83135100.448898 68.219883",
        "09F100010004 309.56516 98.899734119.377246OBS             "};
    std::string text;
    for (const std::string& l : lines)
        text += l + "\r\n";
    const std::string name = dir.write("book.sdr", text);
    tDCFileIO io;
    ReadResult read = ReadAll(io, name);
    ASSERT_FALSE(read.identify.Failed()) << read.identify.Detail();
    for (const auto& [line, status] : read.failures)
        ADD_FAILURE() << line << ": " << status.Kind() << " " << status.Detail();
    ASSERT_EQ(read.records.size(), lines.size());

    const std::string same = dir.file("same.sdr");
    ASSERT_FALSE(WriteAll(io, same, read.records).Failed());
    EXPECT_EQ(suite_testing::readFile(same), text);

    // The horizontal angle of the second shot (columns 33-42); its line ends there.
    tDCRecord& shot = *read.records[6];
    int angle = -1;
    for (int i = 0; i < shot.Definition().FieldCount(); ++i)
        if (shot.Definition().FieldColumn(i) == 32)
            angle = i;
    ASSERT_GE(angle, 0);
    ASSERT_NEAR(shot.GetReal(angle), 68.219883, 1e-9);
    shot.SetReal(angle, 68.5);
    const std::string saved = dir.file("saved.sdr");
    ASSERT_FALSE(WriteAll(io, saved, read.records).Failed());
    const std::string written = suite_testing::readFile(saved);
    std::vector<std::string> out;
    for (std::size_t at = 0, end; (end = written.find("\r\n", at)) != std::string::npos; at = end + 2)
        out.push_back(written.substr(at, end - at));
    ASSERT_EQ(out.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (i != 6)
            EXPECT_EQ(out[i], lines[i]) << "line " << i + 1;
    ASSERT_EQ(out[6].size(), 42u) << out[6];
    EXPECT_EQ(out[6].substr(0, 32), lines[6].substr(0, 32));
    EXPECT_NEAR(std::stod(out[6].substr(32, 10)), 68.5, 1e-9);
}

TEST(DCFileIO, BadLinesAreReportedWithTheirNumbersAndNotWritten)
{
    suite_testing::TempDir dir;
    const std::string header = "00NMSDR33 V04-03    1   JOB12           121111\r\n";
    const std::string good = "13NMGOOD\r\n";
    const std::string name = dir.write("bad.dc", header + good + "02NMSTN1            12x4\r\n" + "\r\n" +
                                                     "ZZ junk\r\n" + "99NMnever defined\r\n" + good);
    tDCFileIO io;
    ReadResult read = ReadAll(io, name);
    ASSERT_EQ(read.records.size(), 3u);
    ASSERT_EQ(read.failures.size(), 4u);
    const struct {
        int line, kind;
        const char* detail;
    } expected[] = {{3, 5, "12x4            "}, {4, 4, ""}, {5, 4, "ZZ junk"}, {6, 4, "99NMnever defined"}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(read.failures[i].first, expected[i].line);
        EXPECT_EQ(read.failures[i].second.Kind(), expected[i].kind);
        EXPECT_EQ(read.failures[i].second.Detail(), expected[i].detail);
    }
    const std::string out = dir.file("out.dc");
    ASSERT_FALSE(WriteAll(io, out, read.records).Failed());
    tDCFileIO again;
    ReadResult reread = ReadAll(again, out);
    EXPECT_EQ(reread.records.size(), 3u);
    EXPECT_TRUE(reread.failures.empty());
}

// Every prefix of a fixture and random bytes give statuses, never a crash.
TEST(DCFileIO, TruncatedAndRandomInput)
{
    suite_testing::TempDir dir;
    const std::string whole = suite_testing::readFile(kData + "/kind00.dc");
    for (std::size_t n = 0; n < whole.size(); n += 3) {
        const std::string name = dir.write("cut.dc", whole.substr(0, n));
        tDCFileIO io;
        ReadResult read = ReadAll(io, name);
        if (n == 0) {
            EXPECT_EQ(read.identify.Kind(), hobrin::kDCStatusEmpty);
        } else if (n <= 6) {
            EXPECT_EQ(read.identify.Kind(), hobrin::kDCStatusHeader) << n;
        }
        for (const auto& [line, s] : read.failures) {
            EXPECT_TRUE(s.Kind() == hobrin::kDCStatusUnknownRecord || s.Kind() == hobrin::kDCStatusBadField) << n;
        }
        // Whatever was read writes back.
        if (!read.identify.Failed()) {
            EXPECT_FALSE(WriteAll(io, dir.file("w.dc"), read.records).Failed());
        }
    }
    std::mt19937 random(72);
    for (int round = 0; round < 200; ++round) {
        std::string bytes(random() % 2000, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random() % 256);
        // Half of them behind a good header, so that their lines reach the record definitions.
        if (round % 2)
            bytes = "00NMOV10.70" + bytes;
        // Lines that begin with a known code reach the field rules.
        for (std::size_t p = 0; p + 2 < bytes.size(); p += 97)
            bytes[p] = '\n', bytes[p + 1] = "16"[p % 2], bytes[p + 2] = "34"[p % 2];
        const std::string name = dir.write("random.dc", bytes);
        tDCFileIO io;
        ReadResult read = ReadAll(io, name);
        if (!read.identify.Failed()) {
            EXPECT_FALSE(WriteAll(io, dir.file("w.dc"), read.records).Failed());
        }
    }
}

TEST(DCFileIO, LineBufferAndLastLine)
{
    suite_testing::TempDir dir;
    // A 300-character line is read as 255 characters and then 45.
    const std::string name = dir.write("long.dc", "00NMOV10.70\n13NM" + std::string(296, 'x') + "\n13NMlast");
    tDCFileIO io;
    ASSERT_FALSE(io.Identify(name).Failed());
    ASSERT_FALSE(io.Rewind().Failed());
    EXPECT_EQ(io.ReadLine(), "00NMOV10.70");
    EXPECT_EQ(io.ReadLine().size(), 255u);
    EXPECT_EQ(io.ReadLine(), std::string(45, 'x'));
    std::unique_ptr<tDCRecord> record;
    // The last line without a line feed is read like the others.
    ASSERT_FALSE(io.ReadRecord(record).Failed());
    EXPECT_EQ(record->GetText(2).substr(0, 4), "last");
    EXPECT_EQ(io.ReadRecord(record).Kind(), hobrin::kDCStatusEnd);
    EXPECT_EQ(io.State(), hobrin::kDCIOKnown);

    // A file of one header line: the header record, then the end.
    const std::string one = dir.write("one.dc", "00NMOV10.70\r\n");
    ASSERT_FALSE(io.Identify(one).Failed());
    ASSERT_FALSE(io.Rewind().Failed());
    ASSERT_FALSE(io.ReadRecord(record).Failed());
    EXPECT_EQ(record->Definition().RecordNumber(), 0);
    EXPECT_TRUE(io.AtEnd());
    EXPECT_TRUE(tDCFileIO::LineHasCode("13NM", 13));
    EXPECT_FALSE(tDCFileIO::LineHasCode("1", 1));
}

TEST(DCFileIO, OperationsOutOfOrderAndUnknownFiles)
{
    suite_testing::TempDir dir;
    tDCFileIO io;
    EXPECT_EQ(io.Rewind().Kind(), hobrin::kDCStatusNoVersion);
    EXPECT_EQ(io.OpenWrite(dir.file("x.dc").c_str()).Kind(), hobrin::kDCStatusNoVersion);
    EXPECT_EQ(io.Identify(dir.file("missing.dc")).Kind(), hobrin::kDCStatusOpen);
    EXPECT_EQ(io.Identify(dir.write("empty.dc", "")).Kind(), hobrin::kDCStatusEmpty);
    EXPECT_EQ(io.SelectKind(23).Kind(), hobrin::kDCStatusNoVersion);
    ASSERT_FALSE(io.SelectKind(15).Failed());
    auto made = io.NewRecord(0);
    ASSERT_TRUE(made);
    EXPECT_EQ(io.WriteRecord(*made).Kind(), hobrin::kDCStatusNotWriting);
    EXPECT_EQ(io.TemplateRecords().size(), 2u);

    // A header the catalogue does not know drops the set identified before.
    ASSERT_FALSE(io.Identify(kData + "/kind12.dc").Failed());
    const tDCFileStatus s = io.Identify(dir.write("sdr2.dc", "00NMSDR2 V01-06\r\n13NMx\r\n"));
    EXPECT_EQ(s.Kind(), hobrin::kDCStatusHeader);
    EXPECT_EQ(s.Detail(), "00NMSDR2 V01-06");
    EXPECT_EQ(io.Definitions(), nullptr);
    EXPECT_EQ(io.Rewind().Kind(), hobrin::kDCStatusNoVersion);
}

// A save that cannot finish leaves the old file as it was and no temporary file behind.
TEST(DCFileIO, RefusedSavesLeaveTheOldFile)
{
    suite_testing::TempDir dir;
    tDCFileIO io;
    ReadResult read = ReadAll(io, kData + "/kind00.dc");
    ASSERT_TRUE(read.failures.empty());
    const std::string old = "the only copy\r\n";
    const std::string target = dir.write("job.dc", old);

    // The rename is refused: the target's name is taken by a folder with something in it.
    const std::string folder = dir.file("folder.dc");
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    dir.write("folder.dc/inside", "x");
    tDCFileStatus s = WriteAll(io, folder, read.records);
    EXPECT_EQ(s.Kind(), hobrin::kDCStatusWrite);
    EXPECT_TRUE(suite_testing::readFile(folder + ".~sav").empty());
    struct stat st {};
    EXPECT_NE(::stat((folder + ".~sav").c_str(), &st), 0);

    // The temporary file cannot be made: the folder does not exist.
    s = WriteAll(io, dir.file("nowhere/job.dc"), read.records);
    EXPECT_EQ(s.Kind(), hobrin::kDCStatusOpen);
    // A failed save under another name keeps the name of the file that was read.
    EXPECT_EQ(io.FileName(), kData + "/kind00.dc");

    // The system refuses the writes: a file size limit below the file's size.
    std::vector<std::unique_ptr<tDCRecord>> many;
    for (int i = 0; i < 2000; ++i)
        many.push_back(std::make_unique<tDCRecord>(*read.records[2]));
    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    s = WriteAll(io, target, many);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(s.Kind(), hobrin::kDCStatusWrite);
    EXPECT_FALSE(s.Detail().empty());
    EXPECT_EQ(suite_testing::readFile(target), old);
    EXPECT_NE(::stat((target + ".~sav").c_str(), &st), 0);

    // Destroying a writer part way leaves the old file too.
    {
        tDCFileIO writer;
        ASSERT_FALSE(writer.SelectKind(0).Failed());
        ASSERT_FALSE(writer.OpenWrite(target.c_str()).Failed());
        ASSERT_FALSE(writer.WriteRecord(*read.records[0]).Failed());
    }
    EXPECT_EQ(suite_testing::readFile(target), old);
    EXPECT_NE(::stat((target + ".~sav").c_str(), &st), 0);
}

}  // namespace dcfileio_test
