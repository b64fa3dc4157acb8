// The stakeout point list writer and the template records and conversion.
#include "road/exchange/dc/tests/DcTest.h"

#include "road/shell/units/InputBox.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/StrFuncs.h"
#include "road/shell/units/SysDat.h"

#include <fstream>
#include <sstream>

using namespace dcw;

namespace {

// North and east get different fixed values, so an expectation can tell which one a record puts
// first. With the default elevation and code, two points at the same station and offset count as
// repeats; a test that wants both kept must vary one of these.
TStakePoint Pt(const char* name, double station, double offset, double elevation = 10, const char* code = "")
{
    TStakePoint p;
    p.name = name;
    p.station = station;
    p.offset = offset;
    p.elevation = elevation;
    p.north = 1000;
    p.east = 2000;
    p.code = code;
    return p;
}

// Cuts the carriage return from the line ends so the expectations compare bare record text. The
// line break that closes the file adds no empty entry, so the size of the result is the number of
// records.
std::vector<std::string> FileLines(const std::string& path)
{
    std::istringstream in(suite_testing::readFile(path));
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        out.push_back(line);
    }
    return out;
}

} // namespace

class StakeTest : public DcTest {
protected:
    // Writes one complete list to STAKE.DC and reads the file back. Form 0 gives fixed-column
    // records and form 1 the numbered "code=value" lines. With append the existing file is
    // continued instead of rewritten.
    std::vector<std::string> Run(int form, int version, const std::vector<TStakePoint>& points, bool append = false)
    {
        const std::string file = dir.file("STAKE.DC");
        SetDcLineSink(nullptr);
        GetDcTextFile().Assign(file);
        EXPECT_TRUE(append ? GetDcTextFile().Append() : GetDcTextFile().Rewrite());
        // The callback notes the points in the order the writer reports them, which the tests
        // compare with the order they were added. The names pile up in seen over several runs in
        // one test, so clear it before checking a second run.
        EXPECT_TRUE(StakeListBegin(form, version, "JOB", [this](const TStakePoint& p) { seen.push_back(p.name); }, append));
        for (const TStakePoint& p : points)
            EXPECT_TRUE(StakeListAdd(p));
        EXPECT_TRUE(StakeListEnd());
        return FileLines(file);
    }
    std::vector<std::string> seen;
};

TEST_F(StakeTest, PointsOfAStationAreOrderedByOffsetWithoutRepeats)
{
    // 5, -3, 5 again (same elevation and code): -3, 5. Equal offsets with other values: the later
    // one is written before the earlier one. A change of station writes the previous station.
    const std::vector<std::string> out =
        Run(1, 13, {Pt("A", 0, 5), Pt("B", 0, -3), Pt("C", 0, 5), Pt("D", 10, 1), Pt("E", 10, 1, 11), Pt("F", 10, 1, 12)});
    // C repeats A and is dropped, so six added points give five reports. F, E and D share offset 1
    // and differ in elevation, hence the reversed order. Station 10 has no later station to push
    // it out; StakeListEnd has to write it.
    EXPECT_EQ(seen, (std::vector<std::string>{"B", "A", "F", "E", "D"}));
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(out[0], "15=JOB");
    EXPECT_EQ(out[1], "23=" + TdsUnitFlags());
    // Two head lines, then five lines for a point with an elevation: name, station with offset,
    // north, east and elevation.
    EXPECT_EQ(out.size(), 2u + 5 * 5);
}

TEST_F(StakeTest, NumberedLinesScaleAndLeaveOutANullElevation)
{
    std::vector<std::string> out = Run(1, 13, {Pt("P1", 12.5, -3.25, DcNull)});
    ASSERT_EQ(out.size(), 6u);
    EXPECT_EQ(out[2], "5=P1");
    // The station text is padded to eight columns before the offset follows, so the offset starts
    // in the same column for short and long stations.
    EXPECT_EQ(out[3], "4=" + (TrimSpaces(FormatStation(3, 12.5)) + "        ").substr(0, 8) + " -3.250");
    EXPECT_EQ(out[4], "37=1000.0000");
    EXPECT_EQ(out[5], "38=2000.0000");

    UseDistanceUnits(0);
    seen.clear();
    out = Run(1, 13, {Pt("P1", 0, 0, 1)});
    ASSERT_EQ(out.size(), 7u);
    EXPECT_EQ(out[4], "37=3280.8399");
    EXPECT_EQ(out[6], "39=3.2808");
}

TEST_F(StakeTest, TdsUnitFlags)
{
    struct Case {
        int distance, angle, u630, u730;
        const char* flags;
    };
    // The first and last cases differ in the distance unit alone and expect the same flags, so
    // units 1 and 5 must share a digit.
    const Case cases[] = {{1, 0, 0, 0, "2112"}, {0, 1, 1, 1, "3221"}, {7, 2, 0, 2, "1124"}, {5, 0, 0, 0, "2112"}};
    for (const Case& c : cases) {
        // The settings store holds these choices counted from 1 while the table counts from 0,
        // hence the + 1 in the four writes.
        WriteSysDatInteger(430, c.distance + 1);
        WriteSysDatInteger(530, c.angle + 1);
        WriteSysDatInteger(630, c.u630 + 1);
        WriteSysDatInteger(730, c.u730 + 1);
        // The stored numbers take effect through this call, so it has to come after the four
        // writes and before the flags are asked for.
        LoadUnitSettings();
        EXPECT_EQ(TdsUnitFlags(), c.flags) << c.distance << c.angle << c.u630 << c.u730;
    }
}

TEST_F(StakeTest, RecordFormsByVersion)
{
    // 12: header, job, units note, coordinate records 08 "KI".
    std::vector<std::string> out = Run(0, 12, {Pt("P1", 0, 1), Pt("P2", 0, 2)});
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0].substr(0, 20), "00NMSDR33     V04   ");
    EXPECT_EQ(out[1].substr(0, 4), "10NM");
    EXPECT_EQ(out[2].substr(0, 4), "13DU");
    EXPECT_EQ(out[3].substr(0, 4), "08KI");
    // The name field is 16 columns wide and right-aligned: 14 blanks, then P2.
    EXPECT_EQ(out[4].substr(4, 16), "              P2");

    // 13: name record, units note, scale factor, stakeout records 26.
    out = Run(0, 13, {Pt("P1", 0, 1)});
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[1].substr(0, 4), "28KI");
    EXPECT_EQ(out[3], "06NM" + Real("1.00000000", 16));
    EXPECT_EQ(out[4].substr(0, 4), "26KI");
    EXPECT_EQ(out[4].size(), 116u);

    // 16 to 23: lines 69 after the projection records, east before north when the header says so.
    WriteSysDatInteger(2930, 1);
    LoadUnitSettings();
    RefreshDCUnitCache();
    out = Run(0, 20, {Pt("P1", 0, 1.5, DcNull)});
    ASSERT_GE(out.size(), 3u);
    EXPECT_EQ(out[1].substr(0, 4), "10NM");
    // The point is taken from the end of the output because the number of projection records in
    // front of it is not fixed by this test.
    const std::string& last = out.back();
    EXPECT_EQ(last.substr(0, 20), "69KI              P1");
    EXPECT_EQ(last.substr(20, 32), Real("2000.0000", 16) + Real("1000.0000", 16));
    // In a fixed-column record a null elevation keeps its 16 blanks so the later fields stay in
    // place, unlike the numbered form, which leaves the line out.
    EXPECT_EQ(last.substr(52, 16), std::string(16, ' '));
    EXPECT_EQ(last.substr(last.size() - 2), "11");
}

TEST_F(StakeTest, VersionsWithoutAStakeoutRecordAreRefusedAndTheWriterStaysClosed)
{
    const std::string file = dir.file("NONE.DC");
    for (int v : {4, 10, 14, 15}) {
        GetDcTextFile().Assign(file);
        ASSERT_TRUE(GetDcTextFile().Rewrite());
        // A refused begin must tell the user why and leave no half-open state: the add and the end
        // that follow both have to fail.
        EXPECT_FALSE(StakeListBegin(0, v, "JOB", nullptr, false)) << v;
        EXPECT_EQ(prompter.LastText(), LoadLangString(DcNoStakeoutRecordText));
        EXPECT_FALSE(StakeListAdd(Pt("P", 0, 0)));
        EXPECT_FALSE(StakeListEnd());
        GetDcTextFile().Abandon();
    }
    // Rewrite followed by Abandon leaves nothing on disk, so a refused version does not produce an
    // empty file.
    EXPECT_FALSE(std::filesystem::exists(file));
    // A second begin while open fails.
    GetDcTextFile().Assign(file);
    ASSERT_TRUE(GetDcTextFile().Rewrite());
    ASSERT_TRUE(StakeListBegin(1, 13, "J", nullptr, false));
    // The second begin must fail without disturbing the list that is already open, which is why
    // the end after it still succeeds.
    EXPECT_FALSE(StakeListBegin(1, 13, "J", nullptr, false));
    EXPECT_TRUE(StakeListEnd());
}

TEST_F(StakeTest, ShortFormPointNumbersAreAskedForAndCancelAbandons)
{
    // Builds a handler that fills in the input box and closes it. The text and the button are
    // captured by value because the handler runs later, after this call has returned.
    auto answer = [](const std::string& text, bool ok) {
        return [text, ok](TCustomForm& f) {
            auto& box = dynamic_cast<TInputBoxForm&>(f);
            box.AString->UserSetText(text);
            box.SetModalResult(ok ? mrOk : mrCancel);
        };
    };
    // One answer is enough for two points: the name 12 is already a number and becomes 0012, while
    // P has none and takes the typed 7 as 0007.
    frontEnd.Add(answer("7", true));
    std::vector<std::string> out = Run(0, 11, {Pt("12", 0, 1), Pt("P", 0, 2)});
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[0].substr(0, 20), "00NMSDR2x     V03-05");
    EXPECT_EQ(out[3].substr(0, 8), "08KI0012");
    EXPECT_EQ(out[4].substr(0, 8), "08KI0007");
    EXPECT_EQ(out[4].size(), 54u);

    const std::string file = dir.file("CANCEL.DC");
    SetDcLineSink(nullptr);
    GetDcTextFile().Assign(file);
    ASSERT_TRUE(GetDcTextFile().Rewrite());
    ASSERT_TRUE(StakeListBegin(0, 11, "JOB", nullptr, false));
    frontEnd.Add(answer("", false));
    // The add succeeds because points are held until their station is complete. The question comes
    // when StakeListEnd writes the station, so that is where the cancel surfaces as EUserAbort.
    ASSERT_TRUE(StakeListAdd(Pt("P", 0, 1)));
    EXPECT_THROW(StakeListEnd(), EUserAbort);
    // The exception leaves the text file open; the caller has to abandon it, and this also removes
    // the partial file.
    GetDcTextFile().Abandon();
    EXPECT_FALSE(std::filesystem::exists(file));
    // The writer is closed again: a new list can begin.
    EXPECT_FALSE(StakeListAdd(Pt("P", 0, 1)));
    GetDcTextFile().Assign(file);
    ASSERT_TRUE(GetDcTextFile().Rewrite());
    EXPECT_TRUE(StakeListBegin(1, 13, "JOB", nullptr, false));
    EXPECT_TRUE(StakeListEnd());
}

TEST_F(StakeTest, AppendedPointsTakeTheFileVersionWithoutAHead)
{
    const std::string file = dir.file("STAKE.DC");
    // One line stands in for an existing file. Appending must keep it and add the point record
    // alone, so the result has two lines and no second head.
    std::ofstream(file, std::ios::binary) << "00NM...\r\n";
    const std::vector<std::string> out = Run(0, 13, {Pt("P1", 0, 1)}, true);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], "00NM...");
    EXPECT_EQ(out[1].substr(0, 4), "26KI");
    EXPECT_EQ(out[1].size(), 116u);
}

// ---- templates

namespace {

// The meaning of the two values depends on the mode, as the expected records show: mode 0 takes
// grade and width, mode 1 width and height difference, mode 2 the offset and height of the end
// point.
TDcTemplateElement Line(int kind, int mode, double v1, double v2, bool f1 = false, bool f2 = false)
{
    TDcTemplateElement e;
    e.kind = kind;
    e.mode = mode;
    e.value1 = v1;
    e.value2 = v2;
    e.flag1 = f1;
    e.flag2 = f2;
    return e;
}

// A code element gets no record of its own; its name ends up in the record of the line element
// before it.
TDcTemplateElement Code(const char* name)
{
    TDcTemplateElement e;
    e.kind = 5;
    e.name = name;
    return e;
}

// The first slope is marked as defined here; the refusal test clears that mark afterwards to get
// an incomplete side slope.
TDcTemplateElement Slope(double first, double second, double width, const char* code)
{
    TDcTemplateElement e;
    e.kind = 6;
    e.firstSlopeDefined = true;
    e.firstSlope = first;
    e.secondSlope = second;
    e.width = width;
    e.code = code;
    return e;
}

// Puts the single top element of kind 2 in front, so a test lists just the elements below it. The
// top count is set by hand and must agree with the elements unless a refusal is wanted.
TDcTemplate Tpl(const char* name, std::vector<TDcTemplateElement> subs)
{
    TDcTemplate t;
    t.name = name;
    t.topCount = 1;
    TDcTemplateElement top;
    top.kind = 2;
    t.elements.push_back(top);
    for (auto& e : subs)
        t.elements.push_back(e);
    return t;
}

} // namespace

class TemplateTest : public DcTest {
protected:
    // Returns the template records alone: the head lines that NewFile produces are flushed and
    // cleared before the export starts. Without the first flush they could turn up in the result
    // and shift the indexes.
    std::vector<std::string> Export(int version, const TDcTemplate& t, bool expect = true)
    {
        lines.clear();
        NewFile(version);
        Flush();
        lines.clear();
        DcTemplateExportState().writerVersion = version;
        EXPECT_EQ(ExportTemplateToDc(t, 1), expect);
        Flush();
        return lines;
    }
};

TEST_F(TemplateTest, ElementFormsByVersion)
{
    // A design line of grade -2 % over 3.5 m with its code EP, a construction line by height
    // difference (confirmed once), then a side slope.
    const TDcTemplate t = Tpl("MAIN", {Line(3, 0, -0.02, 3.5, true), Code("EP"), Line(4, 1, 2, 0.5),
                                       Slope(0.5, 0.25, 0, "BAT")});
    // One answer is queued for the single construction line. The exports for other versions
    // further down reuse that confirmation.
    prompter.Answer(IDOK);
    std::vector<std::string> out = Export(20, t);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0], "39KI" + Real("MAIN", 16) + "1");
    // The fall is -0.02 * 3.5 = -0.07. The running totals repeat width and height because this is
    // the first line. The digits 21 come from the first flag being set and the second not.
    EXPECT_EQ(out[1], "46KI3-2.0000000000000" + Real("3.500000", 16) + Real("-0.070000", 16) + Real("3.500000", 16) +
                          Real("-0.070000", 16) + "21" + Real("EP", 16));
    // Width 2 and height 0.5 give 0.5 / 2 = 25 %.
    EXPECT_EQ(out[2].substr(0, 21), "46KI325.0000000000000");
    // Column 85 follows from the layout: 4 for the record type, 17 for the digit and grade, then
    // four fields of 16. The two flag digits stand there and the code starts at 87.
    EXPECT_EQ(out[2].substr(85, 2), "11");
    EXPECT_EQ(out[2].substr(87), std::string(16, ' ')) << "the last line element has no code";
    EXPECT_EQ(out[3].substr(0, 4), "97KI");
    // The slopes 0.5 and 0.25 are written as percentages, the second with its sign turned: 50 and
    // -25.
    EXPECT_EQ(out[3].substr(4, 34), "350.0000000000000" + std::string("3-25.000000000000"));
    EXPECT_EQ(out[3].substr(out[3].size() - 16), Real("BAT", 16));
    EXPECT_EQ(prompter.Prompts().size(), 1u);

    // Short form 12: records 41 and 40 with the cumulative offset; side slope 42.
    out = Export(12, t);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[1].substr(0, 4), "41KI");
    // Record 40 carries running totals, not the line's own size: 3.5 + 2 = 5.5 across and -0.07 +
    // 0.5 = 0.43 up.
    EXPECT_EQ(out[2], "40KI" + Real("5.500000", 16) + Real("0.430000", 16));
    EXPECT_EQ(out[3].substr(0, 4), "42KI");
    EXPECT_EQ(prompter.Prompts().size(), 1u) << "confirmed for the rest of the export";

    // 13: side slope 47; a side slope with a width is refused there (road error 119).
    out = Export(13, t);
    EXPECT_EQ(out[3].substr(0, 4), "47KI");
    Export(13, Tpl("W", {Line(3, 0, 0, 1), Slope(0.5, 0.5, 2, "")}), false);
    // 18: side slope 83; the name keeps its last 8 characters, said once.
    out = Export(18, Tpl("MAINROAD_LEFT", {Line(3, 0, 0, 1), Slope(0.5, 0.5, 2, "")}));
    EXPECT_EQ(out[0], "39KI" + Real("OAD_LEFT", 16) + "1");
    EXPECT_EQ(out[2].substr(0, 4), "83KI");
    // The count is taken before the second long name is exported, so an unchanged count shows that
    // the notice is not repeated.
    const int infos = prompter.Count(LoadLangString(DcTemplateNameCutText));
    Export(18, Tpl("MAINROAD_RIGHT", {Line(3, 0, 0, 1)}));
    EXPECT_EQ(prompter.Count(LoadLangString(DcTemplateNameCutText)), infos);
    EXPECT_EQ(infos, 1);
}

TEST_F(TemplateTest, VerticalAndEndPointLinesAndRefusals)
{
    // Width 0, height -0.5: grade minus infinity, nines in record 41 and flag 2 in record 46.
    std::vector<std::string> out = Export(12, Tpl("V", {Line(3, 1, 0, -0.5)}));
    ASSERT_EQ(out.size(), 2u);
    // A line given by width and height goes out as record 40, which holds no grade, so the
    // vertical line needs no special value here.
    EXPECT_EQ(out[1].substr(0, 4), "40KI");
    // Mode 2 (end point): both flag digits 1, width and height from the running totals.
    out = Export(23, Tpl("E", {Line(3, 1, 0, -0.5), Line(3, 2, 4, 1, true, true)}));
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[1].substr(0, 5), "46KI2");
    // The first line ends at 0 across and -0.5 up. Reaching 4 across and 1 up takes a width of 4
    // and a height of 1.5, thus 37.5 %.
    EXPECT_EQ(out[2].substr(4, 17), "337.5000000000000");
    // Both flags are passed as true and would give the digit 2 in the other modes; an end point
    // line writes 1 for both.
    EXPECT_EQ(out[2].substr(85, 2), "11");

    struct Bad {
        const char* why;
        TDcTemplate t;
    };
    TDcTemplate twoTops = Tpl("T", {Line(3, 0, 0, 1)});
    twoTops.topCount = 2;
    TDcTemplateElement undefined = Slope(0, 0, 0, "");
    undefined.firstSlopeDefined = false;
    TDcTemplateElement other;
    other.kind = 7;
    const Bad bad[] = {
        {"only code elements", Tpl("C", {Code("A"), Code("B")})},
        {"two top elements", twoTops},
        {"a mode the records do not have", Tpl("M", {Line(3, 5, 0, 1)})},
        {"a side slope without its first slope", Tpl("S", {Line(3, 0, 0, 1), undefined})},
        {"another element kind", Tpl("K", {Line(3, 0, 0, 1), other})},
    };
    for (const Bad& b : bad) {
        out = Export(20, b.t, false);
        // A refusal must leave no records at all, not even the name record 39. The last two cases
        // matter most, as their bad element follows a valid line.
        EXPECT_TRUE(out.empty()) << b.why;
    }
}

TEST_F(TemplateTest, ConstructionLineQuestionCancelRefusesAndConfirmationLasts)
{
    const TDcTemplate t = Tpl("C", {Line(4, 0, 0, 1), Line(4, 0, 0, 1)});
    prompter.Answer(IDCANCEL);
    EXPECT_TRUE(Export(20, t, false).empty());
    // The cancel ends the export at the first construction line, so the second one raises no
    // further question.
    EXPECT_EQ(prompter.Count(DcConstructionLineQuestion), 1);
    prompter.Answer(IDOK);
    EXPECT_EQ(Export(20, t).size(), 3u);
    // The confirmation covers the second line and also the next export in another version, so the
    // count stays at two until it is cleared.
    EXPECT_EQ(Export(12, t).size(), 3u);
    EXPECT_EQ(prompter.Count(DcConstructionLineQuestion), 2);
    ClearConstructionLineConfirmation();
    prompter.Answer(IDOK);
    Export(20, t);
    EXPECT_EQ(prompter.Count(DcConstructionLineQuestion), 3);
}

TEST_F(TemplateTest, PositionRecordsByVersion)
{
    NewFile(20);
    // An empty name means no template and * an interpolated one. They are written as digits 1 and
    // 2 with a descriptive text; an ordinary name gets digit 0, as the next call shows.
    SetTemplatePosition("", "*", 0);
    SetTemplatePosition("LEFT", "RIGHT", 10);
    Flush();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], "B9NM" + Real("0.000000", 16) + "1" + Real(LoadLangString(DcNoTemplateText), 16) + "2" +
                            Real(LoadLangString(DcInterpolatedTemplateText), 16));
    EXPECT_EQ(lines[2].substr(20, 17), "0" + Real("LEFT", 16));
    lines.clear();
    NewFile(19);
    SetTemplatePosition("LEFT", "RIGHT", 10);
    Flush();
    // Record 38 has no kind digits, so the two names follow the position directly.
    EXPECT_EQ(lines[1], "38NM" + Real("10.000000", 16) + Real("LEFT", 16) + Real("RIGHT", 16));
    // A vertical grade in the short form: nines.
    lines.clear();
    NewFile(11);
    // The short form has ten columns for the grade, and ten nines stand in for the infinite value.
    AddTemplateGrade("KI", -DcInfinity, 0);
    Flush();
    EXPECT_EQ(lines[1], "41KI9999999999" + Real("0.000000", 10));
}
