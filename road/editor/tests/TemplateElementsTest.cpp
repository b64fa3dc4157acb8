// Template element records as the editor writes them: the bytes of every kind and design line
// method against an independent packer (tests/tools/template_records.py), the values of a kind or
// method change, the fields whose stored form differs from the shown one, and a round trip through
// a template library file.
#include "road/editor/TemplateElements.h"

#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/TemplateLibrary.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/tests/RoadUnitsTest.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace K = TemplateKind;

// Two lowercase digits per byte, high half first, over the full sizeof of the record. A byte that
// belongs to no field counts as well, so leftovers of an overwritten value make two records
// differ. A mismatch at digit n lies in byte n / 2: the kind at byte 29 is digits 58 and 59.
std::string Hex(const TemplateElementRecord& r)
{
    static const char* digits = "0123456789abcdef";
    const auto* p = reinterpret_cast<const std::uint8_t*>(&r);
    std::string out;
    for (std::size_t i = 0; i < sizeof(r); ++i) {
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
    return out;
}

class TemplateElementsTest : public RoadUnitsTest {
protected:
    void SetUp() override
    {
        RoadUnitsTest::SetUp();
        // Asserted after the base class has set up: if the language library does not load, SetUp
        // stops here and the test body is not run.
        ASSERT_TRUE(LoadLanguageLibrary("vesqor"));
        RoadDataSeams() = TRoadDataSeams{};
        ResetRoadContext();
        ResetTemplateLibrary();
        // Both seams capture this, so they must not outlive the fixture; TearDown replaces them
        // with fresh ones.
        RoadDataSeams().ProjectFolder = [this] { return dir.path(); };
        RoadDataSeams().ShowError = [this](const std::string& t) { errors.push_back(t); };
        // The ten bytes of look turn up unchanged at 96 to 105 of a text record: the flag at 96,
        // the height at 97, the colour at 101 and the 7 at 105. The colour's four bytes all
        // differ, so a swapped byte order would show; 0x01020304 is the 16909060 in the packer's
        // fields.
        style.look[0] = 1;
        const std::int32_t height = 12, colour = 0x01020304;
        // The two integers start at the odd positions 1 and 5, so they are copied as bytes rather
        // than written through an int pointer.
        std::memcpy(style.look + 1, &height, 4);
        std::memcpy(style.look + 5, &colour, 4);
        style.look[9] = 7;
        style.font = "Arial";
        // The values a new line starts from. Both flags set here are why the line cases expect 1
        // at bytes 30 and 31, and the 1.0 is what the construction case finds at 41.
        last.line = NewTemplateElement("");
        SetTemplateDouble(last.line, TemplateField::LineValue2, 1.0);
        SetTemplateApplySuper(last.line, true);
        SetTemplateApplyWidening(last.line, true);
        // The name a design point has straight after a kind change; the point case reads it back
        // before typing over it.
        SetTemplateText(last.point, TemplateField::PointName, "EDGE");
    }
    void TearDown() override
    {
        // The library and the context are reset while the seams are still in place, and the seams
        // go before the base class tears down.
        ResetTemplateLibrary();
        ResetRoadContext();
        RoadDataSeams() = TRoadDataSeams{};
        RoadUnitsTest::TearDown();
    }
    // The packer's records of the cases: name and field list, one line each.
    std::map<std::string, std::string> Packed(const std::string& input)
    {
        const std::string in = dir.write("records.txt", input);
        std::map<std::string, std::string> out;
        FILE* p = popen(("/usr/bin/python3 tests/tools/template_records.py < '" + in + "'").c_str(), "r");
        if (!p) return out;
        // A printed line must fit here, or fgets would hand over its rest as a line of its own.
        // The fields reach byte 166, which alone makes 332 digits, plus the name.
        char line[1024];
        while (std::fgets(line, sizeof line, p)) {
            std::istringstream s(line);
            // Splitting at white space means a case name must not contain a blank.
            std::string name, hex;
            s >> name >> hex;
            out[name] = hex;
        }
        // Waits for the script to end; an exit code other than 0 fails the test even when some
        // lines were read.
        EXPECT_EQ(pclose(p), 0);
        return out;
    }
    // A record whose method was set from the last line. It comes with values no case has typed,
    // such as the two flags.
    TemplateElementRecord Line(const std::string& name, int method)
    {
        TemplateElementRecord r = NewTemplateElement(name);
        ChangeTemplateLineMethod(r, method, last.line);
        return r;
    }
    // The same through a kind change, which draws on both the last values and the text style.
    TemplateElementRecord Kind(const std::string& name, int kind)
    {
        TemplateElementRecord r = NewTemplateElement(name);
        ChangeTemplateElementKind(r, kind, last, style);
        return r;
    }
    // A control name that does not fit the record's kind or method fails the test here instead of
    // leaving a value silently unwritten. A literal 0 picks this overload, since int to double
    // ranks before a conversion to std::string.
    static void Set(TemplateElementRecord& r, const std::string& control, double v)
    {
        EXPECT_TRUE(SetTemplateFieldValue(r, control, v)) << control;
    }
    static void Set(TemplateElementRecord& r, const std::string& control, const std::string& v)
    {
        EXPECT_TRUE(SetTemplateFieldText(r, control, v)) << control;
    }

    // One record and its expected contents. The function runs when a test calls it, so it sees
    // last and style as SetUp left them, and each call builds a fresh record.
    struct Case {
        std::string name;
        std::function<TemplateElementRecord()> make;
        // Entries are a form, a byte offset and a value: b one byte, h two, i four, d a double, s
        // a text with its capacity after the slash. A text takes one byte more than its capacity,
        // so s 33/20 is followed by a field at 54. What is not listed is expected to be zero.
        std::string fields;  // the packer's fields after the head (name and kind)
    };
    // Every case: the record the editor's writes make, and the fields it must hold.
    std::vector<Case> Cases()
    {
        // Lines made here take both superelevation flags from the last line.
        const std::string flags = "b 30 1; b 31 1; ";
        return {
            {"start0",
             [] {
                 TemplateElementRecord r = MakeTemplateElement(K::Start, "S01");
                 SetTemplateText(r, TemplateField::SurfaceName, "KERB");
                 Set(r, "StartType", 0);
                 Set(r, "StartOffset", 3.5);
                 Set(r, "StartHeight", -0.25);
                 return r;
             },
             "s 30/20 KERB; d 52 3.5; d 60 -0.25"},
            {"start1",
             [] {
                 // The offset and height go in before the type changes, on purpose. The feature
                 // name starts at 52, where the offset was, and EDGE is too short to cover the old
                 // doubles, which reached to byte 67. The expected fields show that nothing of 3.5
                 // or -0.25 may remain.
                 TemplateElementRecord r = MakeTemplateElement(K::Start, "S01");
                 SetTemplateText(r, TemplateField::SurfaceName, "KERB");
                 Set(r, "StartOffset", 3.5);
                 Set(r, "StartHeight", -0.25);
                 Set(r, "StartType", 1);
                 Set(r, "StartDesignPoint", "EDGE");
                 return r;
             },
             "s 30/20 KERB; b 51 1; s 52/20 EDGE"},
            // Back to type 0: the feature's bytes stay until an offset is typed.
            {"start1back",
             [] {
                 TemplateElementRecord r = MakeTemplateElement(K::Start, "S01");
                 Set(r, "StartType", 1);
                 Set(r, "StartDesignPoint", "EDGE");
                 Set(r, "StartType", 0);
                 return r;
             },
             "s 52/20 EDGE"},
            {"m0",
             [this] {
                 // The method number is byte 32 and its values follow from 33. Methods 0, 1 and 2
                 // use the same two doubles at 33 and 41 for different things, so a value means
                 // nothing without the method.
                 TemplateElementRecord r = Line("L00", 0);
                 Set(r, "GOGrade", -0.03);
                 Set(r, "GOOffset", 3.5);
                 return r;
             },
             flags + "b 32 0; d 33 -0.03; d 41 3.5"},
            {"m1",
             [this] {
                 TemplateElementRecord r = Line("L01", 1);
                 Set(r, "DOOffset", 2);
                 Set(r, "DOHeight", -0.1);
                 return r;
             },
             flags + "b 32 1; d 33 2; d 41 -0.1"},
            {"m2",
             [this] {
                 TemplateElementRecord r = Line("L02", 2);
                 Set(r, "FOOFFSET", 7);
                 Set(r, "FOHEIGHT", 101.25);
                 return r;
             },
             flags + "b 32 2; d 33 7; d 41 101.25"},
            {"m3",
             [this] {
                 TemplateElementRecord r = Line("L03", 3);
                 Set(r, "TargetDesignPoint", "EDGE");
                 return r;
             },
             flags + "b 32 3; s 33/20 EDGE"},
            {"m4",
             [this] {
                 TemplateElementRecord r = Line("L04", 4);
                 Set(r, "JoinLineElem", "KERB02");
                 return r;
             },
             flags + "b 32 4; s 33/20 KERB02"},
            {"m5",
             [this] {
                 // The right alignment is never typed and must be an empty text. The 1.0 at 41 is
                 // not typed either: it is there once the method has changed, as it is at 76, 118,
                 // 91 and 41 in methods 7, 10, 12 and 14.
                 TemplateElementRecord r = Line("L05", 5);
                 Set(r, "EAGrade", 0.5);
                 Set(r, "EAAlignLeft", "ML");
                 return r;
             },
             flags + "b 32 5; d 33 0.5; d 41 1.0; s 49/20 ML; s 70/20 "},
            {"m6",
             [this] {
                 TemplateElementRecord r = Line("L06", 6);
                 Set(r, "DesignSurfBox", "SUBGRADE");
                 Set(r, "DSIGrade", -0.05);
                 return r;
             },
             flags + "b 32 6; s 33/20 SUBGRADE; d 54 -0.05"},
            // 30 characters fit the natural surface of 34.
            {"m7",
             [this] {
                 TemplateElementRecord r = Line("L07", 7);
                 Set(r, "NSINatSurf", "NATURAL_GROUND_SURFACE_ONE_TWO");
                 Set(r, "NSIGrade", 0.02);
                 return r;
             },
             flags + "b 32 7; s 33/34 NATURAL_GROUND_SURFACE_ONE_TWO; d 68 0.02; d 76 1.0"},
            {"m8",
             [this] {
                 // Byte 33 is 1 without being typed, so a new line of this method starts with a
                 // wild cross fall.
                 TemplateElementRecord r = Line("L08", 8);
                 Set(r, "MaxGrade", 0.5);
                 Set(r, "MinGrade", -0.5);
                 return r;
             },
             flags + "b 32 8; b 33 1; d 34 0.5; d 42 -0.5"},
            {"m9",
             [this] {
                 TemplateElementRecord r = Line("L09", 9);
                 Set(r, "TNSNatSurf", "NS");
                 Set(r, "TNSOffset", 4);
                 Set(r, "TNSGrade", -0.02);
                 return r;
             },
             flags + "b 32 9; s 33/34 NS; d 68 4; d 76 -0.02"},
            {"m10",
             [this] {
                 TemplateElementRecord r = Line("L10", 10);
                 Set(r, "TANatSurf", "NS");
                 Set(r, "TAGrade", 0.01);
                 Set(r, "TAAlignLeft", "L1");
                 Set(r, "TAAlignRight", "R1");
                 return r;
             },
             flags + "b 32 10; s 33/34 NS; d 68 0.01; s 76/20 L1; s 97/20 R1; d 118 1.0"},
            {"m11",
             [this] {
                 TemplateElementRecord r = Line("L11", 11);
                 Set(r, "EPPerGrade", 10);
                 Set(r, "EPOffset", 2);
                 Set(r, "EPGrade", -0.04);
                 return r;
             },
             flags + "b 32 11; d 33 10; d 41 2; d 49 -0.04"},
            {"m12",
             [this] {
                 TemplateElementRecord r = Line("L12", 12);
                 Set(r, "EPAAlignLeft", "L");
                 Set(r, "EPAAlignRight", "R");
                 Set(r, "EPAPerChange", 5);
                 Set(r, "EPAGrade", 0.03);
                 return r;
             },
             flags + "b 32 12; s 33/20 L; s 54/20 R; d 75 5; d 83 0.03; d 91 1.0"},
            {"m13",
             [this] {
                 // The natural surface has a capacity of 20 here, against 34 in methods 7, 9 and
                 // 10, which puts the next field at 54 instead of 68.
                 TemplateElementRecord r = Line("L13", 13);
                 Set(r, "TDPNatSurf", "NS");
                 Set(r, "TDPDesignPoint", "TOE");
                 return r;
             },
             flags + "b 32 13; s 33/20 NS; s 54/20 TOE"},
            {"m14",
             [this] {
                 TemplateElementRecord r = Line("L14", 14);
                 Set(r, "EVGrade", -0.02);
                 Set(r, "EVAlign", "VA");
                 return r;
             },
             flags + "b 32 14; d 33 -0.02; d 41 1.0; s 49/20 VA"},
            // A construction line made by a kind change takes the last line's whole body.
            {"construction", [this] { return Kind("C01", K::ConstructionLine); }, flags + "d 41 1.0"},
            {"point",
             [this] {
                 // The typed name is cut to 16 characters although its place holds 20:
                 // A_VERY_LONG_FEATURE_NAME ends after FEAT.
                 TemplateElementRecord r = Kind("P01", K::DesignPoint);
                 EXPECT_EQ(TemplateFieldText(r, "DPDesignPoint"), "EDGE");
                 Set(r, "DPDesignPoint", "A_VERY_LONG_FEATURE_NAME");
                 return r;
             },
             "s 30/20 A_VERY_LONG_FEAT"},
            {"batter",
             [this] {
                 // Two values are stored differently from how they are typed: the fill grade 2
                 // becomes -2, and the comma in EDGE,TOP becomes a point. The 1 at byte 30 comes
                 // from the kind change.
                 TemplateElementRecord r = Kind("B01", K::Batter);
                 Set(r, "CutGrade", 1.5);
                 Set(r, "FillGrade", 2);
                 Set(r, "BatterStart", "EDGE,TOP");
                 Set(r, "BatterCut", "CUT");
                 Set(r, "BatterFill", "FILL");
                 Set(r, "BatterDitchWidth", 0.5);
                 return r;
             },
             "b 30 1; d 31 1.5; d 39 -2; s 47/20 EDGE.TOP; s 68/20 CUT; s 89/20 FILL; d 110 0.5"},
            // A batter made again keeps its ditch width.
            {"batter-again",
             [this] {
                 // The second kind change puts the flag at 30 back to 1 and clears the cut grade
                 // of 1.5, while the 0.75 at 110 survives. The change therefore resets chosen
                 // fields and not the whole body.
                 TemplateElementRecord r = Kind("B02", K::Batter);
                 Set(r, "FixedMaterial", 0);
                 Set(r, "CutGrade", 1.5);
                 Set(r, "BatterDitchWidth", 0.75);
                 ChangeTemplateElementKind(r, K::Batter, last, style);
                 return r;
             },
             "b 30 1; d 110 0.75"},
            {"decision",
             [this] {
                 // The control cuts at 20 characters although the place holds 90: OFFSET>1.0 and
                 // ANDCUT<2.5 are ten each, so the five X are dropped.
                 TemplateElementRecord r = Kind("D01", K::Decision);
                 Set(r, "TestValue", "OFFSET>1.0ANDCUT<2.5XXXXX");
                 return r;
             },
             "s 30/90 OFFSET>1.0ANDCUT<2.5"},
            {"goto",
             [this] {
                 TemplateElementRecord r = Kind("G01", K::GoTo);
                 Set(r, "GoToElement", "L03");
                 return r;
             },
             "s 30/20 L03"},
            {"chain",
             [this] {
                 TemplateElementRecord r = Kind("H01", K::Chain);
                 Set(r, "ChainTemplate", "RURAL");
                 return r;
             },
             "s 30/20 RURAL"},
            {"text",
             [this] {
                 // Only the text is typed. The kind change supplies the rest: the look and font
                 // from the style, and the 10 at 155, the quarter turn rounded to nine decimals at
                 // 156 and the 1 at 164.
                 TemplateElementRecord r = Kind("T01", K::Text);
                 Set(r, "TextValue", "CL");
                 return r;
             },
             "s 30/64 CL; b 95 0; b 96 1; i 97 12; i 101 16909060; b 105 7; s 106/31 Arial; b 155 10; "
             "d 156 1.570796327; h 164 1"},
            {"text-turned",
             [this] {
                 // 450 degrees is brought into one turn, 450 - 360 = 90, and stored in radians. A
                 // typed angle has full precision, unlike the rounded 1.570796327 a new text
                 // starts with.
                 TemplateElementRecord r = Kind("T02", K::Text);
                 Set(r, "PreviousLine", 1);
                 Set(r, "Rotation", 450);
                 Set(r, "AnnotDps", 3);
                 return r;
             },
             "b 95 1; b 96 1; i 97 12; i 101 16909060; b 105 7; s 106/31 Arial; b 155 10; "
             "d 156 1.5707963267948966; h 164 3"},
            // One real for the maximum and the fixed cross fall: fixed writes over the maximum.
            {"intersection-fixed",
             [this] {
                 // The order matters: the fixed grade comes last, so 0.02 replaces the 0.5 at 34.
                 // The minimum at 42 has a place of its own and stays at -0.5.
                 TemplateElementRecord r = Line("L15", 8);
                 Set(r, "MaxGrade", 0.5);
                 Set(r, "MinGrade", -0.5);
                 Set(r, "WildGrade", 0);
                 Set(r, "FixGrade", 0.02);
                 return r;
             },
             flags + "b 32 8; b 33 0; d 34 0.02; d 42 -0.5"},
            // A line becoming a start loses the 17 bytes of the start's values.
            {"line-to-start",
             [this] {
                 // The 17 bytes are 51 to 67: the type and two doubles. LEFTLEFT ends at byte 41
                 // and survives, RIGHT begins at 54 and is wiped, and the 1.0 at 91 lies beyond
                 // the range and stays.
                 TemplateElementRecord r = Line("L16", 12);
                 Set(r, "EPAAlignLeft", "LEFTLEFT");
                 Set(r, "EPAAlignRight", "RIGHT");
                 ChangeTemplateElementKind(r, K::Start, last, style);
                 return r;
             },
             flags + "b 32 12; s 33/20 LEFTLEFT; d 91 1.0"},
        };
    }

    TTemplateTextStyle style;
    TTemplateLastValues last;
    suite_testing::TempDir dir;
    // Messages the library would have shown to the user; a test that expects none checks that this
    // is empty.
    std::vector<std::string> errors;
};

TEST_F(TemplateElementsTest, RecordsHoldTheirFieldsByteForByte)
{
    const std::vector<Case> cases = Cases();
    std::string input;
    std::vector<TemplateElementRecord> made;
    for (const Case& c : cases) {
        made.push_back(c.make());
        // The reference is good only until the next push_back, which may move the vector's
        // contents; it is used up within this pass.
        const TemplateElementRecord& r = made.back();
        // Name and kind are taken from the finished record, so the body is the part the two sides
        // work out separately.
        input += c.name + " s 0/20 " + TemplateRecordName(r) + "; b 29 " + std::to_string(r.kind) + "; " + c.fields + "\n";
    }
    const std::map<std::string, std::string> packed = Packed(input);
    // Has to come before the loop, because at() throws for a name the packer did not return. Two
    // cases with the same name would fall together in the map and fail here too.
    ASSERT_EQ(packed.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(Hex(made[i]), packed.at(cases[i].name)) << cases[i].name;
}

TEST_F(TemplateElementsTest, ARoundTripThroughTheLibraryFileKeepsEveryByte)
{
    ASSERT_TRUE(TemplateCreate("GOLD"));
    std::vector<TemplateElementRecord> written;
    std::int32_t after = 0;
    for (const Case& c : Cases()) {
        TemplateElementRecord r = c.make();
        // Every element goes in under a name of its own, in one chain after the first start; the
        // other starts begin surfaces of their own names.
        SetTemplateRecordName(r, "E" + std::to_string(written.size()));
        // Done before the insert, so that the stored copy and the one kept for comparison carry
        // the same surface name.
        if (r.kind == K::Start) SetTemplateText(r, TemplateField::SurfaceName, "SURFACE" + std::to_string(written.size()));
        // A start goes in at 0, anything else after the current end of the chain. Elements are
        // also put behind a batter, a goto and a chain here and must be accepted: the insert
        // itself does not enforce that such kinds come last.
        ASSERT_TRUE(TemplateInsertElement(r.kind == K::Start ? 0 : after, true, true, false, r)) << c.name;
        // Kept after the insert, since that is when the record has its number, which the reading
        // loop needs.
        written.push_back(r);
        // The first start opens the chain. Later starts leave the position alone, so the next
        // element still follows the last one that was not a start.
        if (r.kind != K::Start || after == 0) after = r.number;
    }
    // Guards against a shortened case list passing unnoticed; there are 29 cases now.
    ASSERT_GT(written.size(), 25u);
    ASSERT_TRUE(SaveTemplateLibrary());
    // Without the reload the records would be compared with those in memory and the file would not
    // be tested.
    ASSERT_TRUE(ReloadTemplateLibrary());
    for (const TemplateElementRecord& w : written) {
        TemplateElementRecord r;
        // Looks up by number, so the test also requires that saving and loading do not renumber
        // the records.
        ASSERT_TRUE(TemplateReadElement(w.number, r));
        EXPECT_EQ(Hex(r), Hex(w)) << TemplateRecordName(w);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(TemplateElementsTest, ShownValuesAndTheirStoredForms)
{
    TemplateElementRecord b = Kind("B", K::Batter);
    Set(b, "FillGrade", 2);
    EXPECT_EQ(TemplateDouble(b, TemplateField::FillSlope), -2.0);
    EXPECT_EQ(TemplateFieldValue(b, "FillGrade"), 2.0);

    TemplateElementRecord t = Kind("T", K::Text);
    // The rounded start value is about 2e-10 radians off a quarter turn, or 1.2e-8 degrees, hence
    // the wider tolerance. The typed angle below passes with 1e-9.
    EXPECT_NEAR(TemplateFieldValue(t, "Rotation"), 90.0, 1e-7);
    Set(t, "Rotation", -30);
    // A negative angle is brought into the range of one turn as well: -30 + 360 = 330.
    EXPECT_NEAR(TemplateFieldValue(t, "Rotation"), 330.0, 1e-9);
    // This control and PreviousLine show the same byte, 95, in opposite senses: a stored 0 reads
    // as 1 here.
    EXPECT_EQ(TemplateFieldValue(t, "CurrentPoint"), 1.0);

    // Widening only while superelevation is applied; clearing that clears it.
    TemplateElementRecord l = Line("L", 0);
    Set(l, "GOApplySuper", 0);
    EXPECT_EQ(TemplateFieldValue(l, "GOWiden"), 0.0);
    // The call still returns true, or Set would fail the test; the value is accepted but has no
    // effect while superelevation is off.
    Set(l, "GOWiden", 1);
    EXPECT_EQ(TemplateFieldValue(l, "GOWiden"), 0.0);
    Set(l, "GOApplySuper", 1);
    // Has to be set again: switching superelevation back on does not bring back the widening that
    // was cleared.
    Set(l, "GOWiden", 1);
    EXPECT_EQ(TemplateFieldValue(l, "GOWiden"), 1.0);

    // A control of another kind or method writes nothing.
    const std::string before = Hex(l);
    // Three ways to miss: a control of method 1 on a line of method 0, a batter's control on a
    // line, and a name that does not exist. Each returns false, and the hex comparison shows that
    // no byte was touched.
    EXPECT_FALSE(SetTemplateFieldValue(l, "DOOffset", 5));
    EXPECT_FALSE(SetTemplateFieldValue(l, "CutGrade", 5));
    EXPECT_FALSE(SetTemplateFieldText(l, "NoSuchControl", "x"));
    EXPECT_EQ(Hex(l), before);

    std::string code = "A,B,CDEFGHIJKLMNOPQ";
    // The result tells whether the code was altered. Both commas become points and the 19
    // characters are cut to 16, so the text ends at N; EDGE needs no change and gives false.
    EXPECT_TRUE(CleanTemplateCode(code));
    EXPECT_EQ(code, "A.B.CDEFGHIJKLMN");
    code = "EDGE";
    EXPECT_FALSE(CleanTemplateCode(code));
}

TEST_F(TemplateElementsTest, ZeroWidthLinesLoseTheirSuperelevation)
{
    struct Row {
        int method;
        double v1, v2;
        bool keeps;
    };
    // Which value counts as the width depends on the method: the second for method 0, the first
    // for method 1. The row with -0.1 loses its flags because its first value is 0, whatever the
    // height. Method 2 keeps them even with two zeros, and 0.001 is already wide enough.
    for (const Row& row : std::vector<Row>{{0, -0.03, 0.0, false},
                                           {0, -0.03, 0.001, true},
                                           {1, 0.0, -0.1, false},
                                           {1, 2.0, 0.0, true},
                                           {2, 0.0, 0.0, true}}) {
        TemplateElementRecord r = Line("L", row.method);
        // Written straight to the two places at 33 and 41, past the named controls, so one loop
        // serves the three methods.
        SetTemplateDouble(r, 33, row.v1);
        SetTemplateDouble(r, 41, row.v2);
        ApplyZeroWidthRule(r);
        // The body begins at byte 30 of the record, so these are the superelevation flag at 30 and
        // the widening flag at 31.
        EXPECT_EQ(r.body[0] == 1 && r.body[1] == 1, row.keeps) << row.method << " " << row.v1 << " " << row.v2;
    }
}

TEST_F(TemplateElementsTest, TerminalElements)
{
    // Nothing more is needed for a wild line, because the method change already sets its flag; the
    // fixed one has to clear it.
    TemplateElementRecord wild = Line("W", 8);
    TemplateElementRecord fixed = Line("F", 8);
    Set(fixed, "WildGrade", 0);
    EXPECT_TRUE(TemplateElementIsTerminal(wild));
    // Being terminal and taking a point are separate questions: a design point may follow the
    // intersection only once its cross fall is fixed.
    EXPECT_FALSE(TemplateElementTakesPointAfter(wild));
    EXPECT_TRUE(TemplateElementTakesPointAfter(fixed));
    for (int k : {K::Batter, K::GoTo, K::Chain}) EXPECT_TRUE(TemplateElementIsTerminal(Kind("X", k))) << k;
    for (int k : {K::DesignPoint, K::Decision, K::Text}) EXPECT_FALSE(TemplateElementIsTerminal(Kind("X", k))) << k;
    EXPECT_FALSE(TemplateElementIsTerminal(Line("G", 0)));
}

// The controls' fields lie inside the record, and no two fields of one method overlap except the
// two pairs that share their place by design.
TEST(TemplateFieldControlsTest, FieldsDoNotOverlapWithinAMethod)
{
    const auto& controls = TemplateFieldControls();
    // Places with two uses. A start's feature name covers 52 to 72 and with it the offset at 52
    // and the height at 60; the maximum and fixed grades are both at 34; the last pair is one flag
    // at 95. The inner function accepts the names in either order, so the order of the control
    // table does not matter.
    const auto shared = [](const std::string& a, const std::string& b) {
        const auto pair = [&](const char* x, const char* y) { return (a == x && b == y) || (a == y && b == x); };
        return pair("StartOffset", "StartDesignPoint") || pair("StartHeight", "StartDesignPoint") ||
               pair("MaxGrade", "FixGrade") || pair("CurrentPoint", "PreviousLine");
    };
    for (const auto& c : controls) {
        // The body starts at 30, after the name and the kind; a control below that would overwrite
        // them.
        EXPECT_GE(c.offset, 30) << c.control;
        EXPECT_LE(c.offset + TemplateFieldSize(c), 166) << c.control;
        // The last two bytes, 164 and 165, are left to the 16-bit form, as with a text's decimals.
        if (c.form != TTemplateFieldForm::Int16) EXPECT_LE(c.offset + TemplateFieldSize(c), 164) << c.control;
    }
    for (std::size_t i = 0; i < controls.size(); ++i)
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const auto& a = controls[i];
            const auto& b = controls[j];
            // Kinds use the body each in its own way, so the same bytes in two kinds are no
            // conflict.
            if (a.kind != b.kind) continue;
            // Two different methods are never in force together. A negative method means the
            // control is not tied to one, so it is still compared with those of each method.
            if (a.method >= 0 && b.method >= 0 && a.method != b.method) continue;
            // The flags of the lines are on every method's page.
            if (a.offset == b.offset && a.form == b.form && a.form == TTemplateFieldForm::Flag && a.kind == K::DesignLine)
                continue;
            // The ends are exclusive, so neighbours may touch: a double at 33 ends at 41 and does
            // not overlap one that starts there.
            const bool overlap = a.offset < b.offset + TemplateFieldSize(b) && b.offset < a.offset + TemplateFieldSize(a);
            if (overlap) EXPECT_TRUE(shared(a.control, b.control)) << a.control << " " << b.control;
        }
}

}  // namespace
