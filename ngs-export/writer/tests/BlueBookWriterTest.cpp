// The B file, G file and serial number file, read back by a reader of the published column tables.
#include "ngs-export/writer/BlueBookWriter.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <fstream>
#include <map>
#include <sys/stat.h>

namespace bluebookwriter_test {

using namespace nestrow;

// Columns first..last (from 1) of a record.
std::string Col(const std::string& line, int first, int last)
{
    // Columns count from 1 and both ends are included, so Col(line, 8, 9) is substr(7, 2). substr
    // throws std::out_of_range when the first column lies beyond the end and returns a shorter
    // text when only the last one does, which is why the tests check for 80 columns before they
    // trust a field's position.
    return line.substr(static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1));
}

// Works on its own copy and strips blanks only, so a tab or a carriage return left in a field
// still fails a comparison. A field of nothing but blanks comes back empty. Since it hides how a
// text is justified, the checks that depend on justification compare the raw columns.
std::string Trimmed(std::string s)
{
    while (!s.empty() && s.back() == ' ') s.pop_back();
    while (!s.empty() && s.front() == ' ') s.erase(0, 1);
    return s;
}

// Builds one end of a baseline. The receiver id also makes the serial number, so id 5 gives "R5",
// the text the receiver list in Fill uses for the same receiver. Height and coordinates are in
// metres and degrees, with west longitudes negative.
CPointObs Occupation(const char* name, tUtcSeconds start, tUtcSeconds stop, const char* maker, std::int32_t receiverId,
                     double antennaHeight, double lat, double lon, double eh, double elev)
{
    CPointObs o;
    o.point.name = name;
    o.point.latitude = lat;
    o.point.longitude = lon;
    o.point.ellipsoidHeight = eh;
    o.point.elevation = elev;
    o.point.hasCoordinates = true;
    o.receiver.text1 = maker;
    o.receiver.infoId = receiverId;
    o.receiver.type = 11;
    o.receiver.serialNumber = "R" + std::to_string(receiverId);
    o.antennaSetup.height = antennaHeight;
    o.segment.start = start;
    o.segment.stop = stop;
    return o;
}

// The tExportData value holds pointers to this fixture's own vectors, so a test may change, clear
// or reassign their contents after Fill and the writers see the result. The members are public
// because the refusal cases change them through a plain Writer reference from lambdas inside a
// derived test class, where protected access would not compile.
class Writer : public ::testing::Test {
public:
    std::vector<CSession> sessions;
    std::vector<CPointData> stations;
    std::vector<CEquipmentInfo> receivers, antennas;
    tExportData data;
    tExportValues values;

    void SetUp() override { Fill(); }
    // Run before each test and again at the top of the case loops, so that one case's change does
    // not leak into the next. It rebuilds the lists and the page values, but leaves data.datum and
    // data.notice as they are; a test that varies the datum therefore sets it in every case.
    void Fill()
    {
        // 2004-02-01 10:00 UTC and 14:00 UTC: two sessions on one day.
        const tUtcSeconds day = 1075593600;
        CSession s1;
        CPointObsPair b1;
        b1.from = Occupation("ALPHA", day + 36000, day + 39600, "Leica", 5, 1.005, 40.5, -105.0, 1500.1234, 1520.5);
        b1.to = Occupation("BRAVO", day + 36000, day + 39600, "Topcon ", 6, 1.5, 40.6, -105.1, 1600.0, 1620.0);
        // The numbers are picked to show rounding and scaling in the G file. The components
        // 1.23456, -1.23456 and 1.00004 m become 12346, -12346 and 10000 tenths of a millimetre.
        // The variances 0.0001, 0.0004 and 0.0009 have the roots 0.01, 0.02 and 0.03 m, written as
        // 100, 200 and 300. The covariance is a chosen correlation, -0.1234567, times the first
        // two of those roots.
        b1.vector = {day + 36000, day + 39600, 1.23456, -1.23456, 1.00004, 1, {day + 50000, 1}, {3, 6, 1},
                     {0.0001, -0.1234567 * 0.01 * 0.02, 0.00005, 0.0004, 0.0, 0.0009, 1}, 1};
        b1.vector.quality.covXY = -0.1234567 * 0.01 * 0.02;
        s1.baselines.push_back(b1);
        // Has to follow the push_back, because the occupations are derived from the baselines the
        // session holds at this moment. The same order is kept for the second session and in the
        // session-letter test.
        s1.BuildOccupations();
        CSession s2;
        // A copy of the first baseline with the same stations and equipment, moved to 14:00-15:00.
        // The two sessions then differ only in time, so the second one's occupation codes differ
        // from the first's in the session letter alone: B instead of A.
        CPointObsPair b2 = b1;
        b2.from.segment = {day + 50400, day + 54000, 2};
        b2.to.segment = b2.from.segment;
        b2.vector.start = day + 50400;
        b2.vector.stop = day + 54000;
        s2.baselines.push_back(b2);
        s2.BuildOccupations();
        sessions = {s1, s2};
        stations = {b1.from.point, b1.to.point};

        CEquipmentInfo r;
        r.type = 11;
        r.serialNumber = "R5";
        r.idList.Add(1005);
        const char* texts[4] = {"11", "Generic", "Generic dual-frequency receiver", "1.0"};
        for (int i = 0; i < 4; ++i) r.SetReceiverText2(i, texts[i]);
        CEquipmentInfo unused = r;
        unused.serialNumber = "R99";
        // The copied entry brings the ids of the first receiver with it, so the list is emptied
        // before the new id goes in. Otherwise this entry would also answer to an id of the first
        // receiver and no longer be the one that is not used.
        unused.idList.Empty();
        unused.idList.Add(99);
        CEquipmentInfo r6 = r;
        r6.serialNumber = "R6";
        r6.idList.Empty();
        r6.idList.Add(6);
        receivers = {r, unused, r6};
        // The first entry now has the ids 1005 and 5. The occupations carry 5, while the records
        // are expected to show the entry's first id reduced to three digits: 1005 modulo 1000 is
        // 5, written "005".
        receivers[0].idList.Add(5);
        CEquipmentInfo a;
        a.type = -1;
        a.text4 = "GEN_GEODETIC    NONE";
        a.serialNumber = "A77";
        // Occupation rows 1 and 2 both name antenna 77 and rows 3 and 4 name 0. One "*72*" record
        // is expected from this, so an antenna used twice is listed once and a row with 0 adds
        // none.
        a.idList.Add(77);
        antennas = {a};

        data.sessions = &sessions;
        data.stations = &stations;
        data.receivers = &receivers;
        data.antennas = &antennas;
        data.geoidModelName = "geoid99 conus";
        data.databasePath = "/tmp/project/noversion.mdb";
        data.today = {2026, 12, 17};

        tProjectValues& p = values.project;
        // 150 letters need three records of 70 columns: 70 in the "*10*" record, 70 in the first
        // "*11*" and the last 10 in the second. The G file has a single title field, which keeps
        // the first 59.
        p.title = std::string(150, 'T');
        p.organisationName = "Corvane Survey Office";
        p.abbreviation = "CSO";
        p.jobCode = "5";
        p.start = {2004, 2, 1};
        p.end = {2004, 2, 3};
        p.chiefSurname = "Smith";
        // The blanks, the point and the small letters are deliberate. The same text must come out
        // as "JQ " in the three-column initials field and as "J Q" after the surname in the name
        // field.
        p.chiefInitials = " j.q ";
        p.chief2Surname = "Averyveryverylongsurname";
        p.chief2Initials = "ab";
        p.stateCodeText = "CO - Colorado";
        p.surveyOrderText = "B - Order B";
        p.surveyOrderIndex = 2;
        // The short ID and serial number show the padding: "AB" fills its four columns of the
        // occupation code from the left as "AB  ", while "12" is set to the right as "  12".
        // BRAVO's values fill their columns exactly.
        values.stations = {{"ALPHA", "AB", "12", "CO", "B", "A"}, {"BRAVO", "BRV1", "1234", "CO", "1", "B"}};
        // There is one row per occupation over both sessions, so rows 1 and 2 belong to the 10:00
        // session and 3 and 4 to the 14:00 one. The line break in the first comment must become
        // two blanks, one for each of its characters, or it would split an 80-column record.
        values.occupations = {{"JQS", "line one\r\nline two", 77}, {"XY", "", 77}, {"", "", 0}, {"", "", 0}};
        values.preWeather = {{"25.0C", "20.0C", "45.0%", "1013.25MB", "1", "pre"},
                             {"", "", "", "29.92IN", "", ""}, {}, {}};
        values.postWeather = {{"-1.5C", "", "99.5%", "", "", "post"}, {}, {}, {}};
        // The agency is longer than its six columns and is cut to "NGSAGE". The list selections
        // are written as two-digit line numbers counted from 1, with none as 00: index 0 gives 01,
        // -1 gives 00 and 2 gives 03.
        values.misc = {"NGSAGENCY", "PCISE", 0, -1, 2};
    }
};

// Groups the records by the code in columns 8-9 and checks each kind on its own. The first and
// last records carry the job code 5 there, so both land under " 5" and are reached through
// lines.front() and lines.back() instead.
TEST_F(Writer, BFileRecordsByColumns)
{
    std::vector<std::string> lines;
    std::string error;
    ASSERT_TRUE(BuildBFile(data, values, lines, error)) << error;
    std::map<std::string, std::vector<std::string>> byCode;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        ASSERT_EQ(l.size(), 80u) << l;
        // Sequence numbers go up in tens from 000010. Adding 1000000 and dropping the first digit
        // keeps the leading zeros: for i = 0 the sum is 1000010 and the text "000010".
        EXPECT_EQ(Col(l, 1, 6), std::to_string(1000000 + 10 * (i + 1)).substr(1)) << l;
        EXPECT_EQ(l[6], '*');
        EXPECT_EQ(l[9], '*');
        byCode[Col(l, 8, 9)].push_back(l);
    }
    const std::string& header = lines.front();
    EXPECT_EQ(Col(header, 8, 9), " 5");
    EXPECT_EQ(Col(header, 11, 18), "HZTLOBS ");
    EXPECT_EQ(Trimmed(Col(header, 19, 24)), "CSO");
    EXPECT_EQ(Trimmed(Col(header, 25, 66)), "Corvane Survey Office");
    EXPECT_EQ(Col(header, 73, 80), "20261217");
    EXPECT_EQ(Col(lines.back(), 8, 9), " 5");
    EXPECT_EQ(Trimmed(Col(lines.back(), 11, 80)), "");

    ASSERT_EQ(byCode["10"].size(), 1u);
    ASSERT_EQ(byCode["11"].size(), 2u);
    EXPECT_EQ(Trimmed(Col(byCode["11"][1], 11, 80)), std::string(10, 'T'));

    const std::string& r12 = byCode["12"][0];
    EXPECT_EQ(Col(r12, 11, 22), "200402200402");
    EXPECT_EQ(Col(r12, 23, 25), "JQ ");
    EXPECT_EQ(Trimmed(Col(r12, 26, 43)), "Smith J Q");
    EXPECT_EQ(Col(r12, 44, 46), "AB ");
    EXPECT_EQ(Col(r12, 47, 64), "Averyveryverylongs");   // cut to its 18 columns
    EXPECT_EQ(Col(r12, 76, 80), "4COB ");

    // Semi-major axis in millimetres, ten blanks, semi-minor axis in millimetres.
    EXPECT_EQ(Col(byCode["13"][0], 11, 80),
              "WGS84                   WGS84           6378137000          6356752314");

    ASSERT_EQ(byCode["25"].size(), 4u);
    const std::string& o1 = byCode["25"][0];
    EXPECT_EQ(Col(o1, 11, 14), "  12");
    EXPECT_EQ(Col(o1, 15, 24), "W0324AAB  ");   // Leica, day 32 of 2004, session A, ID AB
    EXPECT_EQ(Col(o1, 25, 27), "JQS");
    EXPECT_EQ(Col(o1, 28, 30), "005");          // first id of the entry 1005, modulo 1000
    EXPECT_EQ(Col(o1, 33, 35), "077");
    EXPECT_EQ(Col(byCode["25"][1], 15, 24), "X0324ABRV1");   // "Topcon " with a blank: X
    EXPECT_EQ(Col(byCode["25"][2], 15, 24), "W0324BAB  ");   // second session of the day: B
    EXPECT_EQ(sessions[1].occupations[0].occupationCode, "W0324BAB  ");

    ASSERT_EQ(byCode["26"].size(), 3u);   // the comment, pre and post comments of row 1
    EXPECT_EQ(Trimmed(Col(byCode["26"][0], 11, 80)), "line one  line two");

    // Each of the four occupations has two weather records, one before and one after, even where
    // its grid row is empty. The first takes the time from the start of the occupation, 1000, and
    // the second from its end, 1100.
    ASSERT_EQ(byCode["27"].size(), 8u);
    const std::string& pre = byCode["27"][0];
    EXPECT_EQ(Col(pre, 11, 24), "  12040201" "1000");
    // The antenna height in millimetres after the time; 1.005 m held in binary is still 1005 mm.
    EXPECT_EQ(Col(pre, 25, 29), " 1005");
    EXPECT_EQ(Col(byCode["27"][1], 25, 29), " 1005");
    EXPECT_EQ(Col(byCode["27"][2], 25, 29), " 1500");
    EXPECT_EQ(Col(byCode["27"][2], 56, 80), std::string(25, ' '));
    EXPECT_EQ(Col(pre, 30, 34), " 250C");
    EXPECT_EQ(Col(pre, 35, 39), " 200C");
    EXPECT_EQ(Col(pre, 40, 42), "450");
    // The decimal point is dropped and the unit kept, so 1013.25MB becomes 101325MB and fills all
    // eight columns. 29.92IN becomes 2992IN and gets two blanks in front.
    EXPECT_EQ(Col(pre, 43, 50), "101325MB");
    EXPECT_EQ(Col(pre, 51, 55), "    1");
    const std::string& post = byCode["27"][1];
    EXPECT_EQ(Col(post, 21, 24), "1100");
    EXPECT_EQ(Col(post, 30, 34), " -15C");
    EXPECT_EQ(Col(post, 35, 39), "     ");
    EXPECT_EQ(Col(post, 40, 42), "995");
    EXPECT_EQ(Col(post, 43, 50), "        ");
    EXPECT_EQ(Col(byCode["27"][2], 43, 50), "  2992IN");

    ASSERT_EQ(byCode["70"].size(), 2u);   // the R99 receiver is used by no occupation
    EXPECT_EQ(Col(byCode["70"][0], 11, 16), "005 11");
    EXPECT_EQ(Trimmed(Col(byCode["70"][0], 23, 40)), "Generic");
    // The catalogue's name fills its 22 columns.
    EXPECT_EQ(Trimmed(Col(byCode["70"][0], 41, 62)), "Generic dual-frequency");
    EXPECT_EQ(Trimmed(Col(byCode["70"][0], 63, 70)), "1.0");
    EXPECT_EQ(Trimmed(Col(byCode["70"][0], 71, 80)), "R5");
    ASSERT_EQ(byCode["72"].size(), 1u);
    EXPECT_EQ(Col(byCode["72"][0], 11, 36), "077   GEN_GEODETIC    NONE");
    EXPECT_EQ(Trimmed(Col(byCode["72"][0], 45, 64)), "A77");

    ASSERT_EQ(byCode["80"].size(), 2u);
    const std::string& st = byCode["80"][0];
    EXPECT_EQ(Trimmed(Col(st, 15, 44)), "ALPHA");
    // Degrees and minutes are followed by the seconds and their decimals without a point, so 40.5
    // is 40 30 and zero seconds. The sign moves to the letter at the end: -105.0 is written as 105
    // 00 with W.
    EXPECT_EQ(Col(st, 45, 56), "4030 000000N");
    EXPECT_EQ(Col(st, 57, 69), "10500 000000W");
    EXPECT_EQ(Col(st, 77, 80), "COBA");
    const std::string& h = byCode["86"][0];
    EXPECT_EQ(Col(h, 17, 24), "1520500G");
    EXPECT_EQ(Col(h, 27, 27), "N");
    // The geoid height is the ellipsoid height less the elevation, -20.3766 m, rounded to -20377
    // mm. Heights are rounded to the millimetre, unlike the antenna height in the "*27*" record,
    // which is truncated.
    EXPECT_EQ(Col(h, 36, 43), " -20377T");   // 1500.1234 - 1520.5, geoid model GEOID99
    EXPECT_EQ(Col(h, 46, 53), "1500123B");
}

// Every column of every kind of record, as the record layouts place the fields: each row of the
// table is one record, its fields in column order from 1 to 80 (blank fields included), each text
// as the field's justification and cut leave it.
TEST_F(Writer, EveryColumnOfEveryRecordAsTheLayoutsGiveIt)
{
    using Fields = std::vector<std::pair<int, std::string>>;   // first column, text
    const std::string b = " ";
    auto blanks = [](size_t n) { return std::string(n, ' '); };
    struct Row {
        const char* record;   // B file: "code#occurrence"; G file: "G:" and the line number
        Fields fields;
    };
    // The sequence numbers in this table also fix the order of the records. Occupation 1 takes 70
    // for its "*25*", 80 for its comment, 90 and 100 for the weather and 110 and 120 for the
    // weather comments, so the first weather record of occupation 2 is 140. Adding or dropping a
    // record in the fixture shifts every later number.
    const Row rows[] = {
        {"GT#0", {{1, "000010"}, {7, "* 5*"}, {11, "HZTLOBS "}, {19, "CSO   "},
                  {25, "Corvane Survey Office" + blanks(21)}, {67, blanks(6)}, {73, "2026"}, {77, "12"}, {79, "17"}}},
        {"10#0", {{1, "000020"}, {7, "*10*"}, {11, std::string(70, 'T')}}},
        {"11#1", {{1, "000040"}, {7, "*11*"}, {11, std::string(10, 'T') + blanks(60)}}},
        // The second chief's name is cut to its 18 columns, so the codes keep columns 76-80.
        {"12#0", {{1, "000050"}, {7, "*12*"}, {11, "2004"}, {15, "02"}, {17, "2004"}, {21, "02"}, {23, "JQ "},
                  {26, "Smith J Q" + blanks(9)}, {44, "AB "}, {47, "Averyveryverylongs"}, {65, blanks(11)},
                  {76, "4"}, {77, "CO"}, {79, "B "}}},
        {"13#0", {{1, "000060"}, {7, "*13*"}, {11, "WGS84" + blanks(19)}, {35, "WGS84" + blanks(11)},
                  {51, "6378137000"}, {61, blanks(10)}, {71, "6356752314"}}},
        {"25#0", {{1, "000070"}, {7, "*25*"}, {11, "  12"}, {15, "W0324AAB  "}, {25, "JQS"}, {28, "005"},
                  {31, "  "}, {33, "077"}, {36, blanks(45)}}},
        {"26#0", {{1, "000080"}, {7, "*26*"}, {11, "line one  line two" + blanks(52)}}},
        {"27#0", {{1, "000090"}, {7, "*27*"}, {11, "  12"}, {15, "04"}, {17, "02"}, {19, "01"}, {21, "10"},
                  {23, "00"}, {25, " 1005"}, {30, " 250C"}, {35, " 200C"}, {40, "450"}, {43, "101325MB"},
                  {51, "    1"}, {56, blanks(25)}}},
        {"27#1", {{1, "000100"}, {7, "*27*"}, {11, "  12"}, {15, "040201"}, {21, "11"}, {23, "00"},
                  {25, " 1005"}, {30, " -15C"}, {35, blanks(5)}, {40, "995"}, {43, blanks(8)}, {51, blanks(5)},
                  {56, blanks(25)}}},
        {"26#1", {{1, "000110"}, {7, "*26*"}, {11, "pre" + blanks(67)}}},
        {"27#2", {{1, "000140"}, {7, "*27*"}, {11, "1234"}, {15, "0402011000"}, {25, " 1500"}, {30, blanks(10)},
                  {40, blanks(3)}, {43, "  2992IN"}, {51, blanks(30)}}},
        {"70#0", {{1, "000220"}, {7, "*70*"}, {11, "005"}, {14, " 11"}, {17, blanks(6)},
                  {23, "Generic" + blanks(11)}, {41, "Generic dual-frequency"}, {63, "1.0" + blanks(5)},
                  {71, "R5" + blanks(8)}}},
        {"72#0", {{1, "000240"}, {7, "*72*"}, {11, "077"}, {14, blanks(3)}, {17, "GEN_GEODETIC    NONE"},
                  {37, blanks(8)}, {45, "A77" + blanks(17)}, {65, blanks(16)}}},
        {"80#0", {{1, "000250"}, {7, "*80*"}, {11, "  12"}, {15, "ALPHA" + blanks(25)}, {45, "4030 000000N"},
                  {57, "10500 000000W"}, {70, blanks(7)}, {77, "CO"}, {79, "B"}, {80, "A"}}},
        {"86#0", {{1, "000260"}, {7, "*86*"}, {11, "  12"}, {15, "  "}, {17, "1520500"}, {24, "G"}, {25, "  "},
                  {27, "N"}, {28, blanks(8)}, {36, " -20377"}, {43, "T"}, {44, "  "}, {46, "1500123"},
                  {53, "B"}, {54, blanks(27)}}},
        {"GT#1", {{1, "000290"}, {7, "* 5*"}, {11, blanks(70)}}},
        {"G:0", {{1, "A"}, {2, "05"}, {4, "2004"}, {8, "02"}, {10, "01"}, {12, "2004"}, {16, "02"}, {18, "03"},
                {20, std::string(59, 'T')}, {79, "  "}}},
        {"G:1", {{1, "B"}, {2, "200402011000"}, {14, "200402011100"}, {26, " 1"}, {28, "BB1.63QVX" + blanks(6)},
                {43, "PCISE"}, {48, "0010"}, {52, "01"}, {54, "00"}, {56, "03"}, {58, "02"}, {60, "6"},
                {61, "NGSAGE"}, {67, "20040201"}, {75, "KIDDFL"}}},
        {"G:2", {{1, "C"}, {2, "  12"}, {6, "1234"}, {10, "      12346"}, {21, "  100"}, {26, "     -12346"},
                {37, "  200"}, {42, "      10000"}, {53, "  300"}, {58, b}, {59, "W0324AAB  "},
                {69, "X0324ABRV1"}, {79, "  "}}},
        {"G:3", {{1, "D"}, {2, "  1  2"}, {8, "-01234567"}, {17, "  1  3"}, {23, "001666667"}, {32, "  2  3"},
                {38, "000000000"}, {47, blanks(34)}}},
    };
    std::vector<std::string> bLines, gLines;
    std::string error;
    ASSERT_TRUE(BuildBFile(data, values, bLines, error)) << error;
    ASSERT_TRUE(BuildGFile(data, values, gLines, error)) << error;
    for (const Row& row : rows) {
        std::string name = row.record;
        const std::string* line = nullptr;
        if (name.rfind("G:", 0) == 0) {
            size_t n = std::stoul(name.substr(2));
            ASSERT_LT(n, gLines.size()) << name;
            line = &gLines[n];
        } else {
            std::string code = name.substr(0, 2) == "GT" ? " 5" : name.substr(0, 2);
            size_t wanted = std::stoul(name.substr(3)), seen = 0;
            // The counter moves only on records with the wanted code, because && stops before it
            // on the others. "26#1" therefore finds the second "*26*" record wherever it stands in
            // the file.
            for (const auto& l : bLines)
                if (Col(l, 8, 9) == code && seen++ == wanted) line = &l;
            ASSERT_NE(line, nullptr) << name;
        }
        ASSERT_EQ(line->size(), 80u) << name;
        // The table's fields follow each other with no gap or overlap and end in column 80.
        int next = 1;
        for (const auto& [first, text] : row.fields) {
            ASSERT_EQ(first, next) << name << ": the table has a gap or an overlap at column " << first;
            next = first + static_cast<int>(text.size());
            EXPECT_EQ(Col(*line, first, next - 1), text) << name << " columns " << first << "-" << next - 1
                                                          << "\n" << *line;
        }
        // After a field that ends in column 80, next is 81. A row that stops early would otherwise
        // pass without its last columns being compared.
        EXPECT_EQ(next, 81) << name;
    }
}

// The "*27*" record's numbers: the antenna height and every weather value truncated toward zero,
// never rounded, and a field of at least some columns written whole, the rest of the record moved.
TEST_F(Writer, WeatherRecordTruncatesAndMovesWhatIsWrittenWhole)
{
    struct Case {
        const char* what;
        double antennaHeight;
        tWeatherRow weather;
        const char* columns25to58;
    } cases[] = {
        {"the part after the last written digit is dropped", 1.2349999, {"25.09C", "-1.59C", "45.06%", "1013.259MB", "01", ""},
         " 1234 250C -15C450101325MB   01   "},
        {"decimal values held in binary keep their digits", 1.005, {"20.5C", "-0.1C", "99.5%", "29.92IN", "", ""},
         " 1005 205C  -1C995  2992IN        "},
        // 100 % is 1000, four columns: the pressure, the code and the blanks move one column.
        {"a humidity of 100 %", 1.5, {"", "", "100.0%", "29.92IN", "1", ""}, " 1500          1000  2992IN    1  "},
        {"empty cells", 0.0, {}, "    0                             "},
    };
    for (const auto& c : cases) {
        Fill();
        // The height is set on the baseline after the occupations were built, and the record must
        // still show it. In the second case 1.005 times 1000 comes out just below 1005 in binary,
        // so a plain truncation would write 1004.
        sessions[0].baselines[0].from.antennaSetup.height = c.antennaHeight;
        values.preWeather[0] = c.weather;
        std::vector<std::string> lines;
        std::string error;
        ASSERT_TRUE(BuildBFile(data, values, lines, error)) << c.what << ": " << error;
        // The first "*27*" record is the one before occupation 1, the record that row 0 of the
        // pre-session grid feeds. The check against end() has to come before the iterator is used.
        auto r = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return Col(l, 7, 10) == "*27*"; });
        ASSERT_NE(r, lines.end());
        ASSERT_EQ(r->size(), 80u) << c.what;
        EXPECT_EQ(Col(*r, 25, 58), c.columns25to58) << c.what;
        EXPECT_EQ(Col(*r, 59, 80), std::string(22, ' ')) << c.what;
    }
}

// The G file's orbit source is right-justified in columns 43-47 and cut to five; only PCISE exactly
// gives the precise orbit's accuracy.
TEST_F(Writer, OrbitSourceAndItsAccuracy)
{
    // The accuracy in columns 48-51 depends on the whole text, compared with its case and before
    // the cut. "PCISE2" shows this: the five columns read PCISE, but the accuracy is 0030 and not
    // 0010.
    const std::pair<const char*, const char*> cases[] = {
        {"PCISE", "PCISE0010"}, {"IGS", "  IGS0030"}, {"Pcise", "Pcise0030"}, {"PCISE2", "PCISE0030"}, {"", "     0030"}};
    for (const auto& [source, columns43to51] : cases) {
        Fill();
        values.misc.orbitSource = source;
        std::vector<std::string> b, g;
        std::string error;
        ASSERT_TRUE(BuildBFile(data, values, b, error)) << error;
        ASSERT_TRUE(BuildGFile(data, values, g, error)) << error;
        EXPECT_EQ(Col(g[1], 43, 51), columns43to51) << source;
    }
}

// The datum record gives the ellipsoid by its semi-major axis in millimetres, columns 61-70 blank,
// and its semi-minor axis rounded to the millimetre.
TEST_F(Writer, DatumRecordColumns)
{
    struct Case {
        tDatumValues datum;
        const char* columns11to80;
    } cases[] = {
        {{}, "WGS84                   WGS84           6378137000          6356752314"},
        {{"NAD 83", "GRS 80", 6378137.0, 298.257222101},
         "NAD 83                  GRS 80          6378137000          6356752314"},
        {{"NAD 27", "CLARKE 1866", 6378206.4, 294.978698214},
         "NAD 27                  CLARKE 1866     6378206400          6356583800"},
    };
    for (const auto& c : cases) {
        Fill();
        // The semi-minor axis is a times (1 - 1/inverse flattening). WGS 84 and GRS 80 differ
        // there by about a tenth of a millimetre, so both give 6356752314 and only the names tell
        // the two records apart. The Clarke case has visibly different axes.
        data.datum = c.datum;
        std::vector<std::string> lines;
        std::string error;
        ASSERT_TRUE(BuildBFile(data, values, lines, error)) << error;
        auto r = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return Col(l, 7, 10) == "*13*"; });
        ASSERT_NE(r, lines.end());
        EXPECT_EQ(Col(*r, 11, 80), c.columns11to80) << c.datum.datumName;
    }
}

// The "*86*" record leaves out the heights the project does not hold.
TEST_F(Writer, HeightRecordFollowsWhatTheProjectKnows)
{
    struct Case {
        const char* what;
        bool hasElevation;
        const char* geoidModel;
        const char* columns17to56;
        const char* notice;
    } cases[] = {
        {"both heights", true, "geoid99 conus", "1520500G  N         -20377T  1500123B   ", ""},
        // A geoid model the code table does not know: the heights stand, the code is blank.
        {"other model", true, "MY LOCAL GEOID", "1520500G  N         -20377   1500123B   ", ""},
        // No elevation: no orthometric or geoid height, and none of their codes.
        {"no elevation", false, "geoid99 conus", "                             1500123B   ", ""},
        // No geoid model: the project's elevation is only the ellipsoid height again, so neither
        // height is known; the user is told once for the file.
        {"no geoid model", true, "", "                             1500123B   ",
         "The coordinate system has no geoid model: the orthometric and geoid heights of 2 stations are "
         "unknown and were left blank."},
    };
    for (const auto& c : cases) {
        Fill();
        stations[0].hasElevation = c.hasElevation;
        if (!c.hasElevation) stations[0].elevation = 1e308;   // the reader's null must not reach the text
        // This copies what a project without a geoid model holds: the difference of the two
        // heights is zero. Written out, it would look like a real geoid height of 0, so both
        // fields must stay blank although hasElevation is true.
        if (!*c.geoidModel) stations[0].elevation = stations[0].ellipsoidHeight;
        data.geoidModelName = c.geoidModel;
        std::vector<std::string> lines;
        std::string error;
        ASSERT_TRUE(BuildBFile(data, values, lines, error)) << c.what << ": " << error;
        EXPECT_EQ(data.notice, c.notice) << c.what;
        auto h = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return Col(l, 7, 10) == "*86*"; });
        ASSERT_NE(h, lines.end());
        EXPECT_EQ(Col(*h, 11, 16), "  12  ") << c.what;
        EXPECT_EQ(Col(*h, 17, 56), c.columns17to56) << c.what;
        EXPECT_EQ(Col(*h, 57, 80), std::string(24, ' ')) << c.what;
    }
}

// Each case makes one value too large for its field or takes away a station's coordinates. The
// pressure needs seven digits where six fit beside the unit, the antenna height 100000 needs six
// of five columns, and 12000 m is eight digits in seven. The 35-character code starts after column
// 50 and would end in column 85.
TEST_F(Writer, BFileRefusesValuesThatDoNotFitAndStationsWithoutCoordinates)
{
    struct Case {
        const char* what;
        std::function<void(Writer&)> change;
        const char* message;
    } cases[] = {
        {"pressure", [](Writer& w) { w.values.postWeather[0].pressure = "10000.00MB"; }, "barometric pressure 1000000"},
        // Written whole, a text never pushes its record past column 80.
        {"weather code", [](Writer& w) { w.values.postWeather[0].code = std::string(35, '1'); },
         "\"*27*\" record would be 85 columns long"},
        {"antenna height", [](Writer& w) { w.sessions[0].baselines[0].from.antennaSetup.height = 100.0; },
         "antenna height in millimetres 100000"},
        {"height", [](Writer& w) { w.stations[1].elevation = 12000.0; }, "orthometric height of BRAVO"},
        {"no coordinates", [](Writer& w) { w.stations[1].hasCoordinates = false; }, "coordinates file: BRAVO"},
    };
    for (const auto& c : cases) {
        Fill();
        c.change(*this);
        std::vector<std::string> lines;
        std::string error;
        EXPECT_FALSE(BuildBFile(data, values, lines, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        // A refused build hands back no lines at all, so a caller cannot write half a file by
        // mistake.
        EXPECT_TRUE(lines.empty());
    }
    // A long station name is cut to its columns; the position stays where it belongs.
    Fill();
    stations[0].name = std::string(35, 'N');
    std::vector<std::string> lines;
    std::string error;
    ASSERT_TRUE(BuildBFile(data, values, lines, error)) << error;
    for (const auto& l : lines) {
        if (Col(l, 7, 10) == "*80*" && Col(l, 15, 16) == "NN") {
            EXPECT_EQ(Col(l, 45, 56), "4030 000000N");
        }
    }

    // Nothing is written over an earlier file when the export is refused.
    suite_testing::TempDir dir;
    std::string path = dir.write("out.b", "earlier");
    stations[0].hasCoordinates = false;
    // The refusal has to come before the path is opened for output, since opening it would already
    // empty the earlier file.
    tWriteResult r = WriteBFile(path, data, values);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(suite_testing::readFile(path), "earlier");
}

TEST_F(Writer, GFileRecordsByColumns)
{
    std::vector<std::string> b, g;
    std::string error;
    // The B file is built first because that step stores the occupation codes in the sessions. The
    // C records carry the same codes, which tie each vector to its "*25*" records.
    ASSERT_TRUE(BuildBFile(data, values, b, error)) << error;
    ASSERT_TRUE(BuildGFile(data, values, g, error)) << error;
    // One A record for the project, then a B, a C and a D record for each of the two sessions: 1 +
    // 2 x 3 = 7. The second session's C record is therefore g[5].
    ASSERT_EQ(g.size(), 7u);
    for (const auto& l : g) ASSERT_EQ(l.size(), 80u) << l;
    EXPECT_EQ(Col(g[0], 1, 19), "A052004020120040203");
    EXPECT_EQ(Trimmed(Col(g[0], 20, 78)), std::string(59, 'T'));

    const std::string& rb = g[1];
    EXPECT_EQ(Col(rb, 1, 25), "B200402011000200402011100");
    EXPECT_EQ(Col(rb, 26, 27), " 1");
    EXPECT_EQ(Col(rb, 28, 42), "BB1.63QVX      ");
    EXPECT_EQ(Col(rb, 43, 51), "PCISE0010");
    EXPECT_EQ(Col(rb, 52, 60), "010003026");   // CRS line 1, no met, iono line 3, "02", order index 2 -> 6
    EXPECT_EQ(Col(rb, 61, 66), "NGSAGE");
    EXPECT_EQ(Col(rb, 67, 74), "20040201");
    EXPECT_EQ(Col(rb, 75, 80), "KIDDFL");

    const std::string& rc = g[2];
    EXPECT_EQ(Col(rc, 1, 9), "C  12" "1234");
    EXPECT_EQ(Col(rc, 10, 20), "      12346");
    EXPECT_EQ(Col(rc, 21, 25), "  100");
    EXPECT_EQ(Col(rc, 26, 36), "     -12346");
    EXPECT_EQ(Col(rc, 37, 41), "  200");
    EXPECT_EQ(Col(rc, 42, 52), "      10000");
    EXPECT_EQ(Col(rc, 53, 57), "  300");
    EXPECT_EQ(Col(rc, 59, 68), "W0324AAB  ");
    EXPECT_EQ(Col(rc, 69, 78), "X0324ABRV1");

    const std::string& rd = g[3];
    EXPECT_EQ(Col(rd, 1, 7), "D  1  2");
    // A correlation is the covariance divided by the two standard deviations, written with seven
    // decimals and no point. The sign or a zero takes the first of the nine columns: -0.1234567
    // gives -01234567.
    EXPECT_EQ(Col(rd, 8, 16), "-01234567");
    EXPECT_EQ(Col(rd, 17, 22), "  1  3");
    EXPECT_EQ(Col(rd, 23, 31), "001666667");   // 0.00005 / (0.01 * 0.03)
    EXPECT_EQ(Col(rd, 32, 46), "  2  3000000000");
    EXPECT_EQ(Col(g[5], 59, 68), "W0324BAB  ");
}

TEST_F(Writer, PiecesOfTheGFile)
{
    // An exact half goes toward zero, where std::round would give 3 and -3. Anything past the half
    // rounds as usual.
    EXPECT_EQ(RoundHalfTowardZero(2.5), 2);
    EXPECT_EQ(RoundHalfTowardZero(-2.5), -2);
    EXPECT_EQ(RoundHalfTowardZero(2.51), 3);
    EXPECT_EQ(RoundHalfTowardZero(-2.51), -3);
    struct {
        // The table lists the frequency first, but the solution value takes the type first, so the
        // call below swaps them. In these rows type 0 ends the code in FX and type 3 in FL.
        int freq, type, processor;
        const char* code;
    } solutions[] = {{1, 0, 0, "L1DDFX"}, {6, 3, 1, "KIDDFL"}, {5, 0, 0, "OTDDFX"}, {4, 3, 0, "WLDDFL"}};
    for (const auto& s : solutions) EXPECT_EQ(SolutionCode({s.type, s.freq, 0}, s.processor), s.code);
    const char orders[] = {'4', '7', '7', '6', '6', '5', '2', '3', '4'};
    // The selection starts at -1 for none, so the code for index i stands at orders[i + 1]. The
    // fixture's index 2 is thus the fourth entry, '6', as in column 60 of the B record.
    for (int i = -1; i < 8; ++i) EXPECT_EQ(OrderCode(i), orders[i + 1]) << i;
    // Both names occur and G99SSS comes first in the text, yet the code is that of GEOID99. The
    // order of the code table decides, not the position in the name.
    EXPECT_EQ(GeoidModelCode("my G99SSS and GEOID99"), 'T');
    EXPECT_EQ(GeoidModelCode("none"), ' ');
    // Case is ignored; a model outside the table has no code.
    const std::pair<const char*, char> models[] = {{"Geoid96 (Conus)", 'E'}, {"egm96 world", 'G'},
                                                   {"OSU89B", 'B'}, {"GEOID03", ' '}, {"GEOID12A Alaska", ' '}};
    for (const auto& [name, code] : models) EXPECT_EQ(GeoidModelCode(name), code) << name;
    EXPECT_EQ(MakerLetter("topcon"), 'X');
    EXPECT_EQ(MakerLetter("TopCon"), 'C');
    char c = 'A';
    for (int i = 1; i < 26; ++i) c = NextSessionLetter(c);
    EXPECT_EQ(c, 'Z');
    EXPECT_EQ(NextSessionLetter(c), 'a');
    EXPECT_EQ(NextSessionLetter('z'), '0');
    EXPECT_EQ(NextSessionLetter('9'), 'A');
    EXPECT_EQ(ProcessingSoftwareText("/p/noversion.mdb"), "BB1.63QVX");
    EXPECT_EQ(ProcessingSoftwareText("/p/qvx_v160.MDB"), "BB1.63QVX");   // no key in the registry
}

TEST_F(Writer, SerialNumberFileAndFilesOnDisk)
{
    std::vector<std::string> lines = BuildSerialNumberFile(data, values);
    ASSERT_EQ(lines.size(), 2u);
    // Here the ID is set to the right of columns 1-4, while the occupation code sets it to the
    // left. The serial number is set to the right of columns 8-11 and the name starts in column
    // 13.
    EXPECT_EQ(lines[0], "  AB     12 ALPHA");
    EXPECT_EQ(Col(lines[1], 1, 4), "BRV1");
    EXPECT_EQ(Col(lines[1], 8, 11), "1234");

    suite_testing::TempDir dir;
    ASSERT_TRUE(WriteBFile(dir.file("x.b"), data, values).ok);
    ASSERT_TRUE(WriteGFile(dir.file("x.g"), data, values).ok);
    ASSERT_TRUE(WriteSerialNumberFile(dir.file("x.s"), data, values).ok);
    std::string g = suite_testing::readFile(dir.file("x.g"));
    // Each of the seven lines is 80 columns plus a carriage return and a line feed, the last line
    // included.
    EXPECT_EQ(g.size(), 7u * 82u);
    EXPECT_EQ(g.substr(80, 2), "\r\n");
    tWriteResult bad = WriteGFile(dir.file("missing/x.g"), data, values);
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.message.rfind("Unable to open G file - ", 0), 0u) << bad.message;
}


// Session letters run A-Z, a-z, 0-9 and back to A within a UTC day and start again at A on the
// next day; the geoid model code is the first of its names found in the model's name.
TEST_F(Writer, SessionLettersByDayAndGeoidModelCodes)
{
    const tUtcSeconds day = 1075593600;   // 2004-02-01 00:00 UTC
    // A copy, not a reference: sessions.clear() below destroys the baseline it is taken from, and
    // the lambda goes on using it afterwards.
    const CPointObsPair base = sessions[0].baselines[0];
    auto session = [&](tUtcSeconds start) {
        CSession s;
        CPointObsPair b = base;
        b.from.segment = {start, start + 600, 1};
        b.to.segment = b.from.segment;
        b.vector.start = start;
        b.vector.stop = start + 600;
        s.baselines.push_back(b);
        s.BuildOccupations();
        return s;
    };
    sessions.clear();
    // There are 62 letters, so the 63rd session of the day, index 62, is the first to come round
    // to A again. The sessions start a minute apart and last ten, so overlapping ones still get
    // letters of their own. The page grids keep their four rows, so the build must also accept
    // occupations without a row.
    for (int k = 0; k < 63; ++k) sessions.push_back(session(day + 3600 + 60 * k));
    sessions.push_back(session(day + 86400 + 3600));   // 2 February
    sessions.push_back(session(day + 86400 + 7200));
    std::vector<std::string> lines;
    std::string error;
    ASSERT_TRUE(BuildBFile(data, values, lines, error)) << error;
    const struct {
        size_t session;
        char letter;
        const char* dayAndYear;
    } cases[] = {{0, 'A', "0324"}, {1, 'B', "0324"},  {25, 'Z', "0324"}, {26, 'a', "0324"}, {51, 'z', "0324"},
                 {52, '0', "0324"}, {61, '9', "0324"}, {62, 'A', "0324"}, {63, 'A', "0334"}, {64, 'B', "0334"}};
    for (const auto& c : cases) {
        const std::string& code = sessions[c.session].occupations[0].occupationCode;
        ASSERT_EQ(code.size(), 10u) << c.session;
        // In the code, character 0 is the receiver maker's letter, 1-3 the day of the year, 4 the
        // last digit of the year, 5 the session letter and 6-9 the station ID. 2 February 2004 is
        // day 033, hence "0334".
        EXPECT_EQ(code[5], c.letter) << c.session;
        EXPECT_EQ(code.substr(1, 4), c.dayAndYear) << c.session;
    }

    const struct {
        const char* name;
        char code;
    } models[] = {{"geoid99 conus", 'T'}, {"G99SSS and GEOID99", 'T'}, {"g99sss", 'U'}, {"EGM96 world", 'G'},
                  {"OSU89B", 'B'},        {"Mexico97", 'J'},           {"unknown", ' '}, {"", ' '}};
    for (const auto& m : models) EXPECT_EQ(GeoidModelCode(m.name), m.code) << m.name;
}

}  // namespace bluebookwriter_test
