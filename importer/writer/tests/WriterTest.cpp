// The data collector file writer: each record column for column, under the C and a decimal-comma
// locale.
#include "importer/driver/TessalyFiles.h"
#include "importer/driver/TessalyText.h"
#include "importer/writer/TWriteRawData.h"
#include "testing/TempDir.h"
#include "testing/TestLocales.h"

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <regex>
#include <sstream>

namespace {

using namespace tessaly;

std::string Blanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

// The lines `write` puts into a data collector file, without their CR LF.
std::vector<std::string> Written(const std::function<void(TWriteRawData&)>& write)
{
    // Each call has its own directory and a new writer, so no unit, order or target height passes
    // from one case to the next. The output file must be created before `write` runs and closed
    // before it is read back.
    suite_testing::TempDir dir;
    std::string name = dir.file("out.dc");
    EXPECT_TRUE(CreateOutputFile(name));
    TWriteRawData w;
    write(w);
    EXPECT_TRUE(CloseOutputFile());
    std::string bytes = suite_testing::readFile(name);
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < bytes.size()) {
        size_t end = bytes.find("\r\n", at);
        EXPECT_NE(end, std::string::npos) << "every line ends with CR LF";
        // EXPECT_NE does not leave the function, so the loop must end here: npos + 2 wraps round
        // to 1, and the search would start over from the second byte.
        if (end == std::string::npos) break;
        lines.push_back(bytes.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// `lines` is everything the calls in `write` may put into the file. A null `write` marks a row
// that CheckRecords tests outside its loop.
struct RecordCase {
    const char* what;
    std::function<void(TWriteRawData&)> write;
    std::vector<std::string> lines;
};

// Text is cut or padded to its columns: "A very long job name" has 20 characters and keeps 16.
// Station names stand at the right of their columns, numbers and codes at the left. A null number
// is blank, and so is a slope distance of 0, but a horizontal angle of 0 is written as 0.00000.
std::vector<RecordCase> RecordCases()
{
    // In the note broken at its last blank, "TI INPUT " and 45 letters make 54 characters, and "
    // th" makes 57. A cut at 60 would fall inside 1.300, so the record ends after 57, is padded,
    // and the blank is dropped.
    return {
        {"header, empty date replaced by now", nullptr, {}},
        {"header with US survey feet and its units line",
         [](TWriteRawData& w) {
             // Units are written one higher than the argument, except that both kinds of feet give
             // 2: 1, 2, 2, 1 become 2, 2, 3, 2. The two flags give 1 for true and 2 for false,
             // which completes 223222.
             w.WriteHeader("01-Mar-24 10:15", 1, 2, 2, 1, false, false);
             // The DU note after the job record tells US survey feet (DU3) from feet (DU2). The
             // three corrections turn the third, fourth and sixth digits from 1 to 2.
             w.WriteJob("JOB", true, true, true);
         },
         {"00NMSDR33     V04   000001-Mar-24 10:15 223222", "10NMJOB             122212",
          PadRight("13DU3:US Feet:", 64)}},
        {"job with the corrections off, metres",
         [](TWriteRawData& w) { w.WriteJob("A very long job name", false, false, false); },
         {"10NMA very long job 121111", PadRight("13DU1:Meters:", 64)}},
        {"feet units line",
         [](TWriteRawData& w) {
             w.WriteHeader("x", 0, 1, 0, 0, true, true);
             w.WriteJob("J", false, false, false);
         },
         {"00NMSDR33     V04   0000x               121111", "10NMJ               121111",
          PadRight("13DU2:Feet:", 64)}},
        {"scale factors 1.0, 2.5 and null",
         [](TWriteRawData& w) {
             w.WriteScaleFactor(1.0);
             w.WriteScaleFactor(2.5);
             w.WriteScaleFactor(kNull);
             w.WriteScaleFactor(0.5);
         },
         {"06NM1.000000000000  ", "06NM0.500000000000  "}},
        {"target heights 1.5, 1.5, 1.6 and null",
         [](TWriteRawData& w) {
             // Only a changed height is written. Null adds no record and leaves the height in
             // force, so 1.6 is still returned after it.
             w.WriteTargetHeight(1.5);
             w.WriteTargetHeight(1.5);
             w.WriteTargetHeight(1.6);
             w.WriteTargetHeight(kNull);
             EXPECT_DOUBLE_EQ(w.GetTargetHeight(), 1.6);
         },
         {"03NM1.500           ", "03NM1.600           "}},
        {"observation with a slope distance of 0",
         [](TWriteRawData& w) { w.WriteObservation("1", "2", "FENCE", 0, 90.5, 12.25, '2'); },
         {"09F2" + PadLeft("1", 16) + PadLeft("2", 16) + Blanks(16) + PadRight("90.50000", 16) +
          PadRight("12.25000", 16) + PadRight("FENCE", 16)}},
        {"observation with every field",
         [](TWriteRawData& w) { w.WriteObservation("STN", "PT17", "", 123.4567, kNull, 0, '1'); },
         {"09F1" + PadLeft("STN", 16) + PadLeft("PT17", 16) + PadRight("123.457", 16) + Blanks(16) +
          PadRight("0.00000", 16) + Blanks(16)}},
        {"station without a name, east before north before any header",
         [](TWriteRawData& w) { w.WriteStation("  ", "CODE", "TP", 1.6, 100, 200, 30); },
         {"02TP" + PadLeft("STN1", 16) + PadRight("100.000", 16) + PadRight("200.000", 16) +
          PadRight("30.000", 16) + PadRight("1.600", 16) + PadRight("CODE", 16)}},
        {"station and coordinates north first after a north-east header",
         [](TWriteRawData& w) {
             // The writer keeps the north-east flag for later records: north 200 now comes before
             // east 100, while the station row above, without a header, has east first.
             w.WriteHeader("d", 0, 0, 0, 0, true, true);
             w.WriteStation("S1", "", "RS", kNull, 100, 200, kNull);
             w.WriteCoordinates("P1", "TREE", "SO", 100, 200, 3.25);
         },
         {"00NMSDR33     V04   0000d               111111",
          "02RS" + PadLeft("S1", 16) + PadRight("200.000", 16) + PadRight("100.000", 16) + Blanks(32) + Blanks(16),
          "08SO" + PadLeft("P1", 16) + PadRight("200.000", 16) + PadRight("100.000", 16) + PadRight("3.250", 16) +
              PadRight("TREE", 16)}},
        {"instrument serials 12345, A12, empty and 1234567",
         [](TWriteRawData& w) {
             // A serial is filled to six digits: 12345 becomes 012345, while A12 and an empty one
             // become 000000. 1234567 loses its outer blanks but no digit, which moves the later
             // fields one column. An empty instrument code takes no column.
             w.WriteInstrument("Model", "12345", "1", "1", 0, kNull, -0.03);
             w.WriteInstrument("", "A12", "", "2", kNull, kNull, kNull);
             w.WriteInstrument("", "", "1", "1", kNull, kNull, kNull);
             w.WriteInstrument("", " 1234567 ", "1", "1", kNull, kNull, kNull);
         },
         {"01NM1" + Blanks(16) + "000000" + PadRight("Model", 16) + "012345" + "11" + PadRight("0.000", 16) +
              Blanks(16) + PadRight("-0.030", 16),
          "01NM" + Blanks(16) + "000000" + Blanks(16) + "000000" + "12" + Blanks(48),
          "01NM1" + Blanks(16) + "000000" + Blanks(16) + "000000" + "11" + Blanks(48),
          "01NM1" + Blanks(16) + "000000" + Blanks(16) + "1234567" + "11" + Blanks(48)}},
        {"reduced observation, backsight, atmosphere",
         [](TWriteRawData& w) {
             // Columns do not follow the arguments: the angle comes before the distances, and the
             // backsight's azimuth (20) before its circle (10).
             w.WriteReducedObservation("A", "B", "C", 10.5, -1.25, 45);
             w.WriteBacksight("A", "B", "TP", 10, 20);
             w.WriteAtmosphere(1013.25, kNull);
         },
         {"11TP" + PadLeft("A", 16) + PadLeft("B", 16) + PadRight("45.00000", 16) + PadRight("10.500", 16) +
              PadRight("-1.25000", 16) + PadRight("C", 16),
          "07TP" + PadLeft("A", 16) + PadLeft("B", 16) + PadRight("20.00000", 16) + PadRight("10.00000", 16),
          "05NM" + PadRight("1013.25", 16) + Blanks(16)}},
        // A longer note goes on in the next records, broken at a blank in a record's last third;
        // the records that go on are marked NC (after a blank) or NJ (inside a word).
        {"a 70-character note without blanks: 60 and 10",
         [](TWriteRawData& w) { w.WriteNote(std::string(60, 'n') + "0123456789"); },
         {"13NM" + std::string(60, 'n'), "13NJ" + PadRight("0123456789", 60)}},
        {"a note cut where a blank follows the 60th character",
         [](TWriteRawData& w) { w.WriteNote(std::string(60, 'n') + " 0123456789"); },
         {"13NM" + std::string(60, 'n'), "13NC" + PadRight("0123456789", 60)}},
        {"a long note broken at its last blank",
         [](TWriteRawData& w) { w.WriteNote("TI INPUT " + std::string(45, 'x') + " th 1.300 ih 1.486 Z 0.000"); },
         {"13NM" + PadRight("TI INPUT " + std::string(45, 'x') + " th", 60),
          "13NC" + PadRight("1.300 ih 1.486 Z 0.000", 60)}},
        {"a note of exactly 60 characters is one record",
         [](TWriteRawData& w) { w.WriteNote(std::string(59, 'n') + "m"); },
         {"13NM" + std::string(59, 'n') + "m"}},
    };
}

void CheckRecords()
{
    for (const RecordCase& c : RecordCases()) {
        if (!c.write) continue;
        EXPECT_EQ(Written(c.write), c.lines) << c.what;
    }
    // An empty date stands for the time of writing: "dd-Mon-yy hh:mm" and a blank.
    std::vector<std::string> header = Written([](TWriteRawData& w) { w.WriteHeader("  ", 0, 0, 0, 0, true, true); });
    // Stops here without a line, since header[0] is read next. The 46 characters are 24 fixed
    // ones, 16 for the date and 6 digits.
    ASSERT_EQ(header.size(), 1u);
    EXPECT_EQ(header[0].size(), 46u);
    EXPECT_EQ(header[0].substr(0, 24), "00NMSDR33     V04   0000");
    EXPECT_TRUE(std::regex_match(header[0].substr(24, 16), std::regex(R"(\d\d-\S{3}-\d\d \d\d:\d\d )")))
        << header[0];
    EXPECT_EQ(header[0].substr(40), "111111");
}

TEST(ImporterWriter, RecordsColumnForColumn) { CheckRecords(); }

TEST(ImporterWriter, RecordsUnderADecimalCommaLocale)
{
    if (!suite_testing::SetBuiltLocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE locale built";
    std::ostringstream probe;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", 1.5);
    EXPECT_STREQ(buf, "1,5") << "the locale took";
    CheckRecords();
    // The locale belongs to the whole process, so it is set back for later tests. A failed ASSERT
    // in CheckRecords returns from that function alone, so this line is still reached.
    std::setlocale(LC_ALL, "C");
}

} // namespace
