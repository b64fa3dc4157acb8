// The projection definition file: grid orientation, its copy by data collector format version, and
// the data collector field formatters.
#include "road/shell/tests/ShellTest.h"

#include "road/shell/ProjDefn.h"
#include "road/shell/units/InputBox.h"
#include "road/shell/units/SysDat.h"

#include <sstream>

namespace {

// The blanks are added before the cut, so a short value is filled to 16 characters and a longer
// one loses its tail. "0.0000000000000000", which has 18 characters, becomes "0.00000000000000".
std::string Field(const std::string& value) { return (value + std::string(16, ' ')).substr(0, 16); }

// A record: the code, blanks up to a position, then fields of 16 characters from given positions.
std::string Record(const std::string& code, std::size_t length,
                   std::initializer_list<std::pair<std::size_t, std::string>> fields)
{
    // length must not be below the size of the code: the subtraction is unsigned and would wrap to
    // an enormous count.
    std::string line = code + std::string(length - code.size(), ' ');
    // Positions count from 1, as in the record layouts, and string indexes from 0. Position 5 of a
    // "65" record therefore fills indexes 4 to 19. The replaced stretch is as long as the new
    // text, so later fields do not shift.
    for (const auto& [position, value] : fields)
        line.replace(position - 1, 16, Field(value));
    return line;
}

} // namespace

// Each case writes a whole file and reads it back. The fifth character gives the zero azimuth and
// the sixth the orientation, both counted from 1 in the file and from 0 in the result: "D4  13"
// gives zero azimuth 0 and orientation 2. Records 78 and D4 are both read, and the later one wins.
TEST_F(ShellTest, GridOrientationComesFromTheLastOrientationRecord)
{
    struct Case {
        const char* file;
        bool found;
        int orientation, zeroAzimuth;
    };
    const Case cases[] = {
        {"D4  13\n", true, 2, 0},
        {"D4  24\n78  11\n", true, 0, 0},
        {"78  11\nD4  24\n", true, 3, 1},
        {"D4  15\n", false, -1, -1},  // orientation 5 is no orientation
        {"D4  34\n", false, -1, -1},  // zero azimuth 3 neither
        {"49  x\n", false, -1, -1},
        {"D4\n", false, -1, -1},      // the line ends before its characters
    };
    for (const Case& c : cases) {
        // The desktop may write the name in any case.
        WriteText(job + "ProjDefn", c.file);
        // Both start at -1, the value the refused cases expect, so a reader that stored half of a
        // bad record before refusing it would be noticed.
        int orientation = -1, zero = -1;
        EXPECT_EQ(ReadGridOrientation(job, orientation, zero), c.found) << c.file;
        EXPECT_EQ(orientation, c.orientation) << c.file;
        EXPECT_EQ(zero, c.zeroAzimuth) << c.file;
    }
    // The newer file has to go first, otherwise the reader could still take its record and the
    // older file would not be tested.
    std::filesystem::remove(job + "ProjDefn");
    WriteText(job + "projdefn77", "D4  12\n");
    int orientation = -1, zero = -1;
    EXPECT_TRUE(ReadGridOrientation(job, orientation, zero)) << "the older file stands in";
    EXPECT_EQ(orientation, 1);
    WriteText(job + "projdefn77", std::string(300, 'D') + "\n");
    EXPECT_FALSE(ReadGridOrientation(job, orientation, zero)) << "a line longer than the reader takes";
}

// Each case is one record, a format version and the exact output expected. The version decides
// whether a record is converted and copied, rewritten under an older code, dropped silently or
// refused with a message. The expected lines are built by putting converted fields over the source
// record, so everything outside those fields must come through unchanged.
TEST_F(ShellTest, ProjectionDefinitionCopyByVersion)
{
    UseDistanceUnits(7); // US survey feet
    // This one record mixes the kinds of field: a length (100), a blank one, an unknown one ("?"),
    // a plain zero and two angles. The blank and the "?" must survive the conversion.
    const std::string r64 = Record("64", 150, {{38, "100"}, {54, ""}, {70, "?"}, {86, "0"}, {118, "90"}, {134, "45"}});
    const std::string r65 = Record("65", 21, {{5, "100"}});
    const std::string r49 = Record("49", 134, {{6, "1"}, {38, "180"}, {54, ""}, {70, "1"}, {86, "2"}, {102, "3"}, {118, "4"}});
    const std::string r50 = Record("50", 85, {{5, "1"}, {21, "2"}, {37, "3"}, {53, "4"}, {69, "360"}});
    const std::string r81 = Record("81  1", 54, {{6, "100"}, {22, ""}, {38, "1"}});
    const std::string rd4 = Record("D4  21", 22, {{7, "100"}});
    const std::string rc8 = "C8 something";
    const std::string rd5 = Record("D5", 100, {{37, "100"}, {69, ""}, {85, "1"}});
    const std::string rd8 = "D8  " + std::string(32, ' ') + "tail";
    const std::string rd0 = Record("D0", 150, {{38, "100"}});
    const std::string other = "ZZ not copied";
    // 100 m in US survey feet (0.304800609601 m), 16 characters of it.
    const std::string feet100 = "328.083333333569";
    const std::string feet1 = "3.28083333333569";

    struct Case {
        int version;
        std::string line;
        std::vector<std::string> written; // lines before the closing line
        bool ok;
        unsigned text;                    // the message shown, 0 for none
    };
    // The indexes are the record's positions less one: 37 is position 38. Only the 100 is scaled
    // to feet; 90 and 45 are merely rewritten to fill 16 characters, because the angle unit is
    // still degrees here.
    auto conv64 = [&] {
        std::string l = r64;
        l.replace(37, 16, Field(feet100));
        l.replace(69, 16, Field("?"));
        l.replace(85, 16, Field("0.0000000000000000"));
        l.replace(117, 16, Field("90.0000000000000"));
        l.replace(133, 16, Field("45.0000000000000"));
        return l;
    };
    std::string d4converted = rd4;
    d4converted.replace(6, 16, Field(feet100));
    // Both codes have two characters, so the fields keep their positions under the new code. The
    // count of 83 goes beyond this 54 character record, and substr then simply stops at its end.
    std::string r81as63 = "63" + r81.substr(2, 83);
    r81as63.replace(5, 16, Field(feet100));
    r81as63.replace(37, 16, Field(feet1));
    std::string r81kept = r81;
    r81kept.replace(5, 16, Field(feet100));
    r81kept.replace(37, 16, Field(feet1));
    std::string d5converted = rd5;
    d5converted.replace(36, 16, Field(feet100));
    d5converted.replace(84, 16, Field(feet1));
    std::string d0converted = rd0;
    d0converted.replace(37, 16, Field(feet100));
    std::string r65c = r65;
    r65c.replace(4, 16, Field(feet100));

    // Neighbouring versions mark where the treatment changes. D0 and C8 are dropped at 19 and
    // copied at 20, D5 is dropped at 21 and copied at 22. Record 81 becomes 63 up to 17 and keeps
    // its code from 18. D4 becomes 13NA up to 18, 78 at 19, and stays D4 from 20. D8 at 22 is
    // dropped when its 32 characters after the code are blank, but refused when they hold text.
    const Case cases[] = {
        {22, r64, {conv64()}, true, 0},
        {22, "64  H" + r64.substr(5), {}, false, 24272},
        {23, rd0, {d0converted}, true, 0},
        {19, rd0, {}, true, 0},
        {20, rd0, {d0converted}, true, 0},
        {16, r65, {r65c}, true, 0},
        {16, r81, {r81as63}, true, 0},
        {17, Record("81  2", 54, {{6, "100"}, {22, ""}, {38, "1"}}), {r81as63.substr(0, 4) + "2" + r81as63.substr(5)}, true, 0},
        {16, Record("81  2", 54, {{6, "100"}}), {}, false, 20633},
        {17, Record("81  3", 54, {{6, "100"}}), {}, false, 20634},
        {18, r81, {r81kept}, true, 0},
        {16, rd4, {"13NA3"}, true, 0},
        {18, "D4  22", {"13NA2"}, true, 0},
        {17, "D4  11", {"13NA1"}, true, 0},
        {19, rd4, {"78" + rd4.substr(2, 4)}, true, 0},
        {19, "D4  13", {}, false, 23059},
        {20, rd4, {d4converted}, true, 0},
        {19, rc8, {}, true, 0},
        {20, rc8, {rc8}, true, 0},
        {21, rd5, {}, true, 0},
        {22, rd5, {d5converted}, true, 0},
        {22, "D8  text", {}, false, 24272},
        {22, rd8, {}, true, 0},
        {23, "D8  text", {"D8  text"}, true, 0},
        {22, other, {}, true, 0},
        {22, "49 too short", {}, false, 55450},
        {22, Record("65", 21, {{5, "abc"}}), {}, false, 55450},
        {22, Record("65", 21, {{5, "1e99999"}}), {}, false, 55450},
        {22, std::string(256, '6'), {}, false, 55450},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(job + "projdefn");
        std::filesystem::remove(job + "projdefn77");
        // Versions above 21 get the newer file and the others the older one. The line ends in a
        // carriage return and line feed, and the expected output has just one such pair per line,
        // so the reader must not keep the carriage return as part of the record.
        WriteText(job + (c.version > 21 ? "PROJDEFN" : "projdefn77"), c.line + "\r\n");
        // The prompter keeps the messages of the earlier cases too, so the count taken here is
        // what shows whether this case added one.
        const std::size_t before = prompter.Prompts().size();
        std::ostringstream out;
        EXPECT_EQ(CopyProjectionDefinitionFrom(job, out, c.version), c.ok) << c.version << " " << c.line;
        std::string expected;
        for (const std::string& l : c.written)
            expected += l + "\r\n";
        // The closing line is expected in refused cases as well: a failure stops the record, not
        // the end of the output.
        expected += "57TP0.000000000000001\r\n";
        EXPECT_EQ(out.str(), expected) << c.version << " " << c.line;
        if (c.text) {
            ASSERT_EQ(prompter.Prompts().size(), before + 1) << c.version << " " << c.line;
            const std::string shown = prompter.LastText();
            // Text 23059 is shown with text 23057 filled in. For 55450 only the first 20
            // characters are compared, so the rest of that message is not tested. Other texts must
            // match whole.
            if (c.text == 23059)
                EXPECT_EQ(shown, FormatLangMessage(LoadLangString(23059), {LoadLangString(23057)}, true));
            else if (c.text == 55450)
                EXPECT_EQ(shown.rfind(LoadLangString(55450).substr(0, 20), 0), 0u) << shown;
            else
                EXPECT_EQ(shown, LoadLangString(c.text));
        } else {
            EXPECT_EQ(prompter.Prompts().size(), before) << c.version << " " << c.line;
        }
    }
    // Angles follow the angle unit: grads and mils.
    WriteSysDatInteger(530, 2);
    LoadUnitSettings();
    // A right angle of 90 degrees is 100 grads. The field at position 69 is read back from index
    // 68, and the other fields are blank, so the number can come from nowhere else.
    WriteText(job + "PROJDEFN", Record("50", 85, {{69, "90"}}) + "\n");
    std::ostringstream grads;
    ASSERT_TRUE(CopyProjectionDefinitionFrom(job, grads, 22));
    EXPECT_EQ(grads.str().substr(68, 16), "100.000000000000");
    // No project folder, no file: only the closing line.
    std::ostringstream none;
    EXPECT_TRUE(CopyProjectionDefinitionFrom("", none, 22));
    EXPECT_EQ(none.str(), "57TP0.000000000000001\r\n");
}

// The rules for null and overflowing values are shared state behind DCFieldModes, so each
// assignment holds for the calls after it. The order of the lines matters: the null rule is still
// 1 while the overflow rules are tried, and the reset restores the start-up rules.
TEST_F(ShellTest, FieldFormattersFollowTheirNullAndOverflowRules)
{
    EXPECT_EQ(FormatIntegerField(12, 4), "0012");
    EXPECT_EQ(FormatIntegerField(DCNullInteger, 4), "    ");
    EXPECT_EQ(FormatRealField(8, 2, 3.14159), "3.14    ");
    EXPECT_EQ(FormatRealField(6, 1, DCNullReal), "      ");
    // Rule 2 writes its marker whole, six characters even in a field of width 4, while rule 1
    // gives an empty text instead of blanks.
    DCFieldModes().nullRule = 2;
    EXPECT_EQ(FormatIntegerField(DCNullInteger, 4), "<NULL>");
    DCFieldModes().nullRule = 1;
    EXPECT_EQ(FormatRealField(6, 1, DCNullReal), "");
    DCFieldModes().overflowRule = 2;
    EXPECT_EQ(FormatIntegerField(123456, 4), "****");
    DCFieldModes().overflowRule = 1;
    // With two decimals the value needs six characters, 123.46, and the field has four.
    EXPECT_EQ(FormatRealField(4, 2, 123.456), "");
    DCFieldModes() = TDCFieldModes();
    EXPECT_EQ(FormatIntegerField(123456, 4), "123456") << "the start-up rule keeps an overflowing text";

    // The version sets how names are laid out. At 22 a name keeps its last 8 characters, set to
    // the right in 16, so "ABCDEFGHIJ" loses "AB".
    SetDCPointNameModes(22);
    EXPECT_EQ(FormatPointNameField({"ABCDEFGHIJ", 0}), "        CDEFGHIJ");
    EXPECT_EQ(FormatPointNameField({"P1", 0}), std::string(8, ' ') + std::string(6, ' ') + "P1");
    SetDCPointNameModes(13);
    EXPECT_EQ(FormatPointNameField({"P1", 0}), "  " + std::string(12, ' ') + "P1");
    EXPECT_EQ(FormatPointNameField({"  P1", 0}), std::string(12, ' ') + "  P1");
    // At version 10 points are numbers of four digits: 7 is written as 0007, and 10000 is refused
    // on reading because it needs a fifth digit.
    SetDCPointNameModes(10);
    EXPECT_EQ(FormatPointNameField({"", 7}), "0007");
    TDCPointName n;
    EXPECT_FALSE(ParsePointNameField("10000", n));
    EXPECT_TRUE(ParsePointNameField(" 42 ", n));
    EXPECT_EQ(n.number, 42);
    EXPECT_TRUE(PointNamesEqual({"", 42}, n));
    SetDCPointNameModes(22);
    // At version 22 outer blanks and letter case do not tell two names apart.
    EXPECT_TRUE(PointNamesEqual({" ab ", 0}, {"AB", 0}));

    double v = 0;
    // A blank field is a valid null, not an error, so the parser answers true and stores the null
    // value. It answers false for text left over after the number, and for an integer beyond 32
    // bits.
    EXPECT_TRUE(ParseRealField("  ", v));
    EXPECT_EQ(v, DCNullReal);
    EXPECT_FALSE(ParseRealField("1.5x", v));
    std::int32_t i = 0;
    EXPECT_TRUE(ParseIntegerField("", i));
    EXPECT_EQ(i, DCNullInteger);
    EXPECT_FALSE(ParseIntegerField("99999999999", i));
    EXPECT_EQ(PadText16("abc"), "abc" + std::string(13, ' '));
    EXPECT_EQ(PadText60(std::string(70, 'x')).size(), 60u);
}

// The input box is played by scripted answers, taken in the order they were added. A name that is
// already a number must not open the box at all, which the count of modal runs shows.
TEST_F(ShellTest, PointNumberOfAsksUntilANumberAndCancelEndsTheRequest)
{
    int number = 0;
    EXPECT_TRUE(PointNumberOf({"17", 0}, number));
    EXPECT_EQ(number, 17);
    EXPECT_EQ(frontEnd.ModalRuns(), 0);
    // "P1" is no number: asked; "abc" is refused and asked again; "12" is taken.
    auto answer = [](const std::string& text, bool ok) {
        // The text and the button are captured by value because the handler runs later, when the
        // form is shown. If another form came up, the cast to a reference would throw instead of
        // answering the wrong form.
        return [text, ok](TCustomForm& f) {
            auto& box = dynamic_cast<TInputBoxForm&>(f);
            box.AString->UserSetText(text);
            box.SetModalResult(ok ? mrOk : mrCancel);
        };
    };
    frontEnd.Add(answer("abc", true));
    frontEnd.Add(answer("12", true));
    EXPECT_TRUE(PointNumberOf({"P1", 0}, number));
    EXPECT_EQ(number, 12);
    // Cancel, or an empty answer, ends the request instead of asking for ever.
    frontEnd.Add(answer("", false));
    EXPECT_FALSE(PointNumberOf({"P1", 0}, number));
    frontEnd.Add(answer("   ", true));
    EXPECT_FALSE(PointNumberOf({"P1", 0}, number));
    // Nothing may be left over: each scripted answer was used, so the box came up exactly as often
    // as expected.
    EXPECT_EQ(frontEnd.Remaining(), 0);
}
