// The record writer: when records become lines, the field formats by version, the version
// tables, the survey records and the text file.
#include "road/exchange/dc/tests/DcTest.h"

#include "road/shell/units/SysDat.h"

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using namespace dcw;

// Drives the record setters, field formats, version tables and text file, and compares the results
// with literal text. Most tests choose a format version first, through NewFile, SetWriterVersion
// or ApplyFormatVersion, because codes and widths depend on it. The lines arrive through the
// fixture's sink, which has to be installed again after a flush; the fixture's Flush does that.
// The last test works on real files in a temporary folder.
TEST_F(DcTest, RecordsBecomeLinesOnRepeatKindChangeAndFlush)
{
    NewFile(13);
    // Starting a file leaves its header pending. Without this flush the first vertical point would
    // push the header out and shift the counts below.
    Flush();  // the header line
    ASSERT_EQ(lines.size(), 1u);
    lines.clear();

    // A second value for a set field writes the record with the first value.
    AddVerticalPoint(10, 100);
    AddVerticalPoint(20, 101);
    ASSERT_EQ(lines.size(), 1u);
    // Both values belong to the first call; 20 and 101 are still held by the record object at this
    // moment.
    EXPECT_EQ(lines[0], "37NM" + Real("10.000000", 16) + Real("100.000000", 16));
    // A record of another kind writes the pending one first.
    AddArc(5, -300);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].substr(0, 4), "37NM");
    Flush();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "32NM" + Real("5.000000", 16) + Real("-300.000000", 16));
    // Nothing pending, nothing current: no line.
    Flush();
    // Called directly, this leaves the default sink installed, which does no harm here because
    // nothing is pending and no line is collected afterwards.
    FlushCurrentRecord();
    EXPECT_EQ(lines.size(), 3u);
}

TEST_F(DcTest, RealFieldsAreCutToTheFieldAndStopWhenTheNumberDoesNotFit)
{
    struct Case {
        int version;
        double value;
        int decimals;
        const char* field;
    };
    // Fields are 10 wide at index 7 and 16 at index 13. 5123456.789 with six decimals is
    // "5123456.789000": at 13 it gets two spaces, at 7 it is cut after ten characters.
    // 0.99999999999 shows the order of the steps: it is rounded at six decimals before width
    // matters, which gives "1.000000".
    const Case cases[] = {
        {7, 5123456.789, 6, "5123456.78"},       // cut, not rounded
        {7, 123456789.123456, 6, "123456789."},  // no decimal fits: the point stays
        {7, 1234567890.4, 6, "1234567890"},
        {7, -12.5, 6, "-12.500000"},
        {7, DcNull, 6, "          "},
        {13, 5123456.789, 6, "5123456.789000  "},
        {13, 45.5, 16, "45.5000000000000"},   // most decimals: 16 wide
        {7, 123.4567891234, 10, "123.456789"},  // most decimals: 10 wide
        {7, 0.99999999999, 6, "1.000000  "},     // fixed notation's own rounding at its decimals
        {7, -1234567.891, 6, "-1234567.8"},
    };
    for (const Case& c : cases) {
        ApplyFormatVersion(c.version);
        EXPECT_EQ(FormatDcReal(c.value, c.decimals, "32", "radius"), c.field) << c.value;
    }
    ApplyFormatVersion(7);
    // Caught by hand rather than with EXPECT_THROW, because the message must name both the record
    // and the field.
    try {
        // Eleven integer digits against a width of ten; cutting them would give a different
        // number, so the format raises instead.
        FormatDcReal(12345678901.0, 6, "32", "radius");
        FAIL() << "an integer part wider than the field";
    } catch (const EUserAbort& e) {
        const std::string m = e.what();
        EXPECT_NE(m.find("radius"), std::string::npos) << m;
        EXPECT_NE(m.find("32"), std::string::npos) << m;
    }
    // In a record: the export stops with the record named, and no line is written.
    NewFile(7);
    Flush();
    lines.clear();
    AddTransition(1e11, 100);
    // The setter only stores 1e11; its twelve digits meet the width when the line is built, so the
    // exception comes from the flush.
    EXPECT_THROW(Flush(), EUserAbort);
    EXPECT_TRUE(lines.empty());
}

TEST_F(DcTest, PointIdsAndCoordinatePairsByForm)
{
    struct Case {
        int version;
        const char* name;
        int number;
        const char* field;
    };
    // Index 7 uses the number, filled with zeros to four digits; 13 and 16 use the name,
    // right-justified in 16. They cut long names at opposite ends: 13 keeps the first 14
    // characters, 16 the last 8, so "ABCDEFGHIJK" loses "ABC".
    const Case cases[] = {
        {7, "", 12, "0012"},
        {13, "PT1", 0, "             PT1"},
        {13, "ABCDEFGHIJKLMNOPQ", 0, "  ABCDEFGHIJKLMN"},  // keeps its first 14
        {13, "  X", 0, "               X"},                 // leading blanks: right-justified in 16
        {16, "ABCDEFGHIJK", 0, "        DEFGHIJK"},
        {16, "PT1", 0, "             PT1"},
    };
    for (const Case& c : cases) {
        ApplyFormatVersion(c.version);
        TDCPointName id;
        id.name = c.name;
        id.number = c.number;
        EXPECT_EQ(PointId(id), c.field) << c.name;
    }
    NewFile(13);
    EXPECT_EQ(FormatCoordinatePair(1, 2, "08"), Real("1.000000", 16) + Real("2.000000", 16));
    // The value is set directly, without the setter pattern, so no header becomes pending; only
    // the order used by the pair changes.
    Header().eastFirst.value = 1;
    EXPECT_EQ(FormatCoordinatePair(1, 2, "08"), Real("2.000000", 16) + Real("1.000000", 16));
}

TEST_F(DcTest, LimitedFlaggedAndTemplateNameFields)
{
    ApplyFormatVersion(7);
    EXPECT_EQ(LimitedValueField(DcInfinity, "41", "grade"), std::string(10, '9'));
    // The sign of an infinite grade is lost in this form: both infinities fill the ten columns
    // with nines.
    EXPECT_EQ(LimitedValueField(-DcInfinity, "41", "grade"), std::string(10, '9'));
    EXPECT_EQ(LimitedValueField(DcNull, "41", "grade"), std::string(10, ' '));
    EXPECT_EQ(LimitedValueField(-2.5, "41", "grade"), "-2.5000000");
    ApplyFormatVersion(20);
    const std::string blank(16, ' ');
    // The flagged form is one digit plus a 16 wide value, 17 in all. The digit tells apart what
    // the limited form cannot: 1 and 2 for the two infinities, 5 for null, 0 for zero and 3 for
    // the negative value below, whose own sign is still written.
    EXPECT_EQ(FlaggedValueField(0, "46", "grade"), "0" + std::string("0.") + std::string(14, '0'));
    EXPECT_EQ(FlaggedValueField(DcInfinity, "46", "grade"), "1" + blank);
    EXPECT_EQ(FlaggedValueField(-DcInfinity, "46", "grade"), "2" + blank);
    EXPECT_EQ(FlaggedValueField(DcNull, "46", "grade"), "5" + blank);
    EXPECT_EQ(FlaggedValueField(-3, "46", "grade"), "3-3.0000000000000");
    EXPECT_EQ(FlaggedTemplateName("MAIN"), "0" + Real("MAIN", 16));
    // An empty name and "*" are replaced by texts from the language library, so the flag digit is
    // what distinguishes them from a template that happens to have such a name.
    EXPECT_EQ(FlaggedTemplateName(""), "1" + Real(LoadLangString(DcNoTemplateText), 16));
    EXPECT_EQ(FlaggedTemplateName("*"), "2" + Real(LoadLangString(DcInterpolatedTemplateText), 16));
}

TEST_F(DcTest, VersionTables)
{
    EXPECT_EQ(DcVersionText(9), "SDR33  V04-03 ");
    EXPECT_EQ(DcVersionText(0), "");
    // Index 20 lies outside this table although VersionTextOfIndex further down still answers for
    // it; the two cover different ranges.
    EXPECT_EQ(DcVersionText(20), "");
    EXPECT_EQ(DcVersionCode("SDR33  V04 "), 3304);
    EXPECT_EQ(DcVersionCode("SDR33  V04"), 0) << "texts match exactly";
    EXPECT_EQ(DcVersionCode("OV     V10-70 "), 11070);
    // 0 is also what DcVersionCode returns for a text it does not match, so an unrecognised text
    // ends up at index 1 rather than at an error.
    for (int code : {207, 0, 9999})
        EXPECT_EQ(DcVersionIndex(code), 1) << code;
    EXPECT_EQ(DcVersionIndex(10750), 16);
    // Text, code and index have to lead back to each other for every entry; a new version added to
    // only one of the tables fails here.
    for (int i = 1; i <= DcVersionCount; ++i)
        EXPECT_EQ(DcVersionIndex(DcVersionCode(DcVersionText(i))), i);

    struct Soft {
        int kind, version, code;
    };
    // Field software versions are grouped into bands, and the pairs probe their edges: 649 still
    // gives 10600 and 650 gives 10650, 1069 gives 11000 and 1070 gives 11070. 150 is refused with
    // -1.
    const Soft soft[] = {{266, 1069, 11000}, {266, 1070, 11070}, {266, 150, -1}, {271, 500, 10750},
                         {266, 200, 10200},  {266, 649, 10600},  {266, 650, 10650}, {266, 769, 10750},
                         {266, 999, 10770}};
    for (const Soft& s : soft)
        EXPECT_EQ(DcVersionFromFieldSoftware(s.kind, s.version), s.code) << s.kind << " " << s.version;

    EXPECT_EQ(VersionTextOfIndex(16), "OV       V04    ");
    EXPECT_EQ(VersionTextOfIndex(14), "OV        V02   ");
    EXPECT_EQ(VersionTextOfIndex(0), "*** Unknown *** ");
    for (int i = 0; i <= 23; ++i)
        EXPECT_EQ(VersionTextOfIndex(i).size(), 16u) << i;
    // Past the last index the text is empty and a message is shown, unlike index 0, which has a
    // text of its own.
    EXPECT_EQ(VersionTextOfIndex(24), "");
    EXPECT_EQ(prompter.LastText(), "Unknown version");

    SetDcJobName("A road name longer than sixteen");
    EXPECT_EQ(GetDcJobName(), "A road name long");
    // No file has been opened since the fixture reset the output state, so there is no version
    // index yet.
    EXPECT_EQ(GetDcVersionIndex(), INT_MAX);
}

TEST_F(DcTest, HeaderUnitsNoteJobAndNameRecords)
{
    NewFile(13);
    // Three records of different kinds follow the header, so each one pushes out the one before
    // it, and only the name record waits for the flush.
    WriteUnitsNote();
    SetJobName("JOB");
    SetRecordName("ROAD");
    Flush();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "00NMSDR33     V04-030000" + Real("03-Mar-26 10:05", 16) + "111111");
    // 4 for the codes, 16 for the version text, 4 zeros, 16 for the date and 6 unit digits make
    // 46.
    EXPECT_EQ(lines[0].size(), 46u);
    // The nine characters of the note are filled up to 60.
    EXPECT_EQ(lines[1], "13DU1:Meters:" + std::string(51, ' '));
    EXPECT_EQ(lines[2], "10NM" + Real("JOB", 16) + "111111");
    EXPECT_EQ(lines[3], "28KI" + Real("ROAD", 16) + "1");

    // Short form: the job record has no options; the name record exists only at index 11.
    lines.clear();
    NewFile(7);
    SetJobName("JOB");
    SetRecordName("ROAD");
    Flush();
    ASSERT_EQ(lines.size(), 2u) << "no empty line for the missing name record";
    EXPECT_EQ(lines[1], "10NM" + Real("JOB", 16));
    lines.clear();
    NewFile(11);
    SetRecordName("ROAD");
    Flush();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "28KI" + Real("ROAD", 16));
}

TEST_F(DcTest, HeaderUnitDigitsByUnitsAndVersion)
{
    struct Case {
        int distance, angle, azimuth;
        bool eastFirst;
        int version;
        const char* digits;
    };
    // The first digit follows the angle unit, the second the distance unit and the fifth the
    // coordinate order. Some depend on the version too: distance 7 gives 2 at 13 but 3 at 14, and
    // azimuth 1 turns the first digit into 4 at 21 but not at 20.
    const Case cases[] = {
        {1, 0, 0, false, 13, "111111"}, {1, 0, 0, true, 13, "111121"}, {0, 1, 0, false, 13, "221111"},
        {7, 2, 0, false, 13, "321111"}, {7, 2, 0, false, 14, "331111"}, {1, 0, 1, false, 21, "411111"},
        {1, 0, 1, false, 20, "111111"}, {5, 0, 0, false, 16, "101111"},
    };
    for (const Case& c : cases) {
        // These three settings are stored one higher than the codes in the table; the coordinate
        // order below is stored as it is.
        WriteSysDatInteger(430, c.distance + 1);
        WriteSysDatInteger(530, c.angle + 1);
        WriteSysDatInteger(1430, c.azimuth + 1);
        WriteSysDatInteger(2930, c.eastFirst ? 1 : 0);
        LoadUnitSettings();
        // The order matters: settings are loaded, then the unit cache is refreshed, and only then
        // is the header written, so that its digits come from this case.
        RefreshDCUnitCache();
        lines.clear();
        NewFile(c.version);
        Flush();
        ASSERT_EQ(lines.size(), 1u);
        // The unit digits start behind 4 + 16 + 4 + 16 = 40 characters.
        EXPECT_EQ(lines[0].substr(40), c.digits) << c.version << " " << c.distance;
    }
}

TEST_F(DcTest, AppendedRecordsFollowTheFileVersion)
{
    // No header line; the codes and widths are those of the file's version.
    BeginAppendDcFile();
    // Sets the version without making the header pending, so the first line is the start record.
    // Its code 84 shows that version 20 is in force.
    SetWriterVersion(20);
    Collect();
    SetAlignmentStart(0, 45, 1000, 2000);
    SetStationInterval(10);
    AddSuperRange(0, 100);
    SetTemplatePosition("", "*", 0);
    Flush();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(0, 4), "84NM");
    EXPECT_EQ(lines[1].substr(0, 4), "45NM");
    EXPECT_EQ(lines[2].substr(0, 4), "B9NM");
    EXPECT_EQ(lines[2].size(), 54u);
}

TEST_F(DcTest, AlignmentStartAndSuperelevationCodesFollowTheHeaderVersion)
{
    // The start record is 29 below header version 18 and 84 (with the station interval) from
    // 18 on; the superelevation records exist only for 13 and 18 onwards: other versions write
    // no line for them (a collector takes an empty line for a damaged record).
    struct Case {
        int version;
        const char* start;
        bool super;
    };
    // The versions sit on both sides of each change: 12 and 13, then 17 and 18. 17 shows that the
    // superelevation records of 13 do not carry on until 18.
    const Case cases[] = {{12, "29NM", false}, {13, "29NM", true}, {17, "29NM", false},
                          {18, "84NM", true},  {23, "84NM", true}};
    for (const Case& c : cases) {
        NewFile(c.version);
        Flush();
        lines.clear();
        SetAlignmentStart(100, 45.5, 1000, 2000);
        // The interval is set for every version; below 18 it is held in the record but does not
        // reach the line.
        SetStationInterval(25);
        AddSuperRange(0, 100);
        AddSuperelevation('2', 20, 0.02, -0.02, 0.5, 0.5);
        Flush();
        ASSERT_EQ(lines.size(), c.super ? 3u : 1u) << c.version;
        const std::string& start = lines[0];
        EXPECT_EQ(start.substr(0, 4), c.start) << c.version;
        // None of the other values in this record contains "25.000000" when formatted, so finding
        // it proves that the interval was written.
        const bool withInterval = start.find("25.000000") != std::string::npos;
        EXPECT_EQ(withInterval, std::string(c.start) == "84NM") << c.version << ": " << start;
        if (c.super) {
            EXPECT_EQ(lines[1].substr(0, 4), "45NM");
            EXPECT_EQ(lines[2].substr(0, 4), "44NM");
            EXPECT_EQ(lines[2].back(), '2') << "the kind digit ends the line";
        }
    }
}

TEST_F(DcTest, CoordinateAndStakeoutRecords)
{
    NewFile(13);
    Flush();
    lines.clear();
    TDCPointName a, b;
    a.name = "P1";
    b.name = "P2";
    SetCoordinateDerivation("KI");
    SetCoordinatePoint(a);
    SetCoordinateNorth(1);
    SetCoordinateEast(2);
    // A null elevation still takes its 16 columns, as blanks, so the code behind it stays in
    // place.
    SetCoordinateElevation(DcNull);
    SetCoordinateCode("EP");
    // A new derivation writes the pending record first; the code applies to the next one.
    SetCoordinateDerivation("XY");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "08KI" + std::string(14, ' ') + "P1" + Real("1.000000", 16) + Real("2.000000", 16) +
                            std::string(16, ' ') + Real("EP", 16));
    // The four code characters and five 16 wide fields: point, north, east, elevation and code.
    EXPECT_EQ(lines[0].size(), 84u);
    // "XY" was stored without making the record pending, so this setter writes nothing; it starts
    // the record that carries the new derivation.
    SetCoordinatePoint(b);
    Flush();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].substr(0, 4), "08XY");

    lines.clear();
    SetStakePoint(a);
    SetStakeStation(10);
    SetStakeOffset(-3);
    SetStakePoint(b);  // the first point's line
    ASSERT_EQ(lines.size(), 1u);
    // The 84 characters of a coordinate line plus station and offset at 16 each. Elevation, north,
    // east and code were not set here but keep their columns.
    EXPECT_EQ(lines[0].size(), 116u);
    EXPECT_EQ(lines[0].substr(84, 32), Real("10.000000", 16) + Real("-3.000000", 16));
}

TEST_F(DcTest, ParseReadsTheFiveRecordsBackAndRefusesOthers)
{
    NewFile(13);
    SetJobName("JOB");
    WriteUnitsNote();
    SetScaleFactor(0.9996);
    TDCPointName p;
    p.name = "P7";
    SetCoordinatePoint(p);
    SetCoordinateNorth(12.5);
    SetCoordinateEast(-4);
    SetCoordinateElevation(3);
    SetCoordinateCode("TOE");
    Flush();
    ASSERT_EQ(lines.size(), 5u);
    // Header, job, note, scale factor and coordinate, in the order the setters started them.
    const std::vector<std::string> written = lines;
    // The record objects still hold the values just written. Without the reset the checks below
    // could pass even if Parse read nothing.
    ResetAllRecords();
    ApplyFormatVersion(13);
    EXPECT_TRUE(Header().Parse(written[0]));
    EXPECT_EQ(Header().version.value, 13);
    EXPECT_EQ(Header().dateTime.value, Real("03-Mar-26 10:05", 16));
    EXPECT_TRUE(Job().Parse(written[1]));
    EXPECT_EQ(Job().name_.value, "JOB");
    EXPECT_TRUE(Note().Parse(written[2]));
    EXPECT_EQ(Note().text.value, "1:Meters:");
    EXPECT_EQ(Note().derivation, "DU");
    EXPECT_TRUE(ScaleFactor().Parse(written[3]));
    EXPECT_DOUBLE_EQ(ScaleFactor().scale.value, 0.9996);
    // Parsing sets the flag only because 0.9996 differs from the value the field had after the
    // reset.
    EXPECT_TRUE(ScaleFactor().scale.set);
    EXPECT_TRUE(Coordinate().Parse(written[4]));
    EXPECT_EQ(Coordinate().point.value.name, "P7");
    EXPECT_DOUBLE_EQ(Coordinate().north.value, 12.5);
    EXPECT_DOUBLE_EQ(Coordinate().east.value, -4);
    EXPECT_EQ(Coordinate().code.value, "TOE");

    // Damaged lines and records of other kinds are refused.
    const std::string bad[] = {"", "00", written[0] + "x", written[0].substr(0, 45), "13", written[1] + "  ",
                               "06NMabc", written[4].substr(0, 60), "06NM" + std::string(16, 'x')};
    EXPECT_FALSE(Header().Parse(bad[0]));
    EXPECT_FALSE(Header().Parse(bad[1]));
    EXPECT_FALSE(Header().Parse(bad[2]));
    EXPECT_FALSE(Header().Parse(bad[3]));
    EXPECT_FALSE(Note().Parse(bad[4] + std::string(70, ' ')));
    EXPECT_FALSE(Job().Parse(bad[5]));
    EXPECT_FALSE(ScaleFactor().Parse(bad[6]));
    EXPECT_FALSE(Coordinate().Parse(bad[7]));
    EXPECT_FALSE(ScaleFactor().Parse(bad[8]));
    EXPECT_FALSE(Note().Parse(written[1])) << "another record's code";
    // The code is the arc's own and the length fits two 16 wide fields; it is refused because this
    // kind does not read lines.
    EXPECT_FALSE(Arc().Parse("32NM" + std::string(32, ' ')));
}

TEST_F(DcTest, TextFileIsPutInPlaceOnlyOnClose)
{
    const std::string target = dir.file("ROAD.DC");
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the append copies the old content.
        std::ofstream(target, std::ios::binary) << "old\r\n";
    }
    DcFileName() = target;
    TDcTextFile& file = GetDcTextFile();
    ASSERT_TRUE(OpenDcFile(file, 3343, true));
    EXPECT_TRUE(IsAppending());
    // Code 3343 is the one of index 9, "SDR33  V04-03 ".
    EXPECT_EQ(GetDcVersionIndex(), 9);
    file.Write("new");
    EXPECT_EQ(suite_testing::readFile(target), "old\r\n") << "nothing in place before the close";
    ASSERT_TRUE(file.Close());
    EXPECT_EQ(suite_testing::readFile(target), "old\r\nnew\r\n");

    ASSERT_TRUE(OpenDcFile(file, 3343, false));
    EXPECT_FALSE(IsAppending());
    file.Write("other");
    file.Abandon();
    EXPECT_EQ(suite_testing::readFile(target), "old\r\nnew\r\n") << "an abandoned file leaves the target";
    // A single entry in the folder shows that the temporary file beside the target has gone as
    // well.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);

    // Found without regard to case; "NUL" is the null device.
    DcFileName() = dir.file("road.dc");
    ASSERT_TRUE(OpenDcFile(file, 3343, false));
    file.Write("x");
    ASSERT_TRUE(file.Close());
    // The lower-case name led to the existing upper-case file, which was replaced; reading the
    // first name would otherwise still give the old two lines.
    EXPECT_EQ(suite_testing::readFile(target), "x\r\n");
    DcFileName() = "NUL";
    ASSERT_TRUE(OpenDcFile(file, 3343, false));
    file.Write("x");
    // The null device has no target to replace, and the close still reports success.
    EXPECT_TRUE(file.Close());

    // A folder that cannot be written: the open fails.
    const std::string ro = dir.file("ro");
    std::filesystem::create_directory(ro);
    ::chmod(ro.c_str(), 0555);
    DcFileName() = ro + "/A.DC";
    // A privileged user can write to the folder despite its mode, so the failure is expected only
    // where the system really refuses access.
    if (::access(ro.c_str(), W_OK) != 0)
        EXPECT_FALSE(OpenDcFile(file, 3343, false));
    ::chmod(ro.c_str(), 0755);
    // Makes sure the file is closed whichever way the check above went, so that the write below
    // meets a file that is not open.
    file.Abandon();
    EXPECT_THROW(file.Write("x"), EInOutError);
}
