// Data collector notes: a body of every subtype against its kind and fields, numbers under a
// decimal-comma locale, the kind names, and the segmenter's rules and transition table.
#include "baseline-engine/observations/dcconv.h"
#include "baseline-engine/observations/ephcodec.h"
#include "testing/TempDir.h"
#include "testing/TestLocales.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace dcnote_test {

// A body of blanks with texts placed at their columns.
struct Field {
    // Zero-based offset of the text's first byte in the body.
    int column;
    std::string text;
};
std::vector<std::uint8_t> body(const std::vector<Field>& fields)
{
    // An empty field list gives an all-blank record, which is what the subtypes without fields are
    // parsed from.
    std::vector<std::uint8_t> b(EPH_REC16_SIZE, ' ');
    // The copy has no bounds check, so column plus text length must stay within EPH_REC16_SIZE. No
    // terminator is copied: a text shorter than its field is followed by the blanks already there.
    for (const Field& f : fields) std::memcpy(b.data() + f.column, f.text.data(), f.text.size());
    return b;
}

// The string must not be longer than the width, because the unsigned subtraction would wrap to a
// huge count. pad("STATION REMARK", 50) appends 36 blanks to the 14 characters.
std::string pad(const std::string& s, std::size_t width) { return s + std::string(width - s.size(), ' '); }

// One row of the parser table: a body to build, and the return value and kind expected from it.
// Refused rows name a kind too, since the parser sets it even when it returns -1 for the subtype.
struct NoteCase {
    int subtype;
    std::vector<Field> fields;
    int result;
    std::int32_t kind;
    // Left null where the return value and the kind are all there is to compare.
    std::function<void(const DcNote&)> check;
};

const std::vector<NoteCase>& noteCases()
{
    static const std::vector<NoteCase> cases = {
        {1, {}, 0, DC_STATIC, nullptr},
        {2, {}, 0, DC_ROVING, nullptr},
        {3,
         {{0, pad("STATION REMARK", 50)}, {50, "  1.5430"}, {58, "F"}, {59, "CODE1234"}, {67, "ALPHA           "},
          {83, "tail text"}},
         0, DC_STATION,
         [](const DcNote& n) {
             // The field is 50 columns wide and its trailing blanks are dropped, while the blank
             // between the words stays.
             EXPECT_STREQ(n.data.station.text, "STATION REMARK");
             EXPECT_EQ(n.data.station.real, 1.543);
             EXPECT_EQ(n.data.station.flag, 'F');
             // The code fills columns 59 to 66 completely and the name follows at once in column
             // 67, so the parser has to cut by width and cannot look for a separating blank.
             EXPECT_STREQ(n.data.station.code, "CODE1234");
             EXPECT_STREQ(n.data.station.name, "ALPHA");  // five characters and eleven blanks
             EXPECT_STREQ(n.data.station.text2, "tail text");
         }},
        {4, {{0, "COLLECTOR"}, {16, "V1.20"}, {24, "SERIAL 77"}}, 0, DC_COLLINFO,
         [](const DcNote& n) {
             EXPECT_STREQ(n.data.collinfo.text1, "COLLECTOR");
             EXPECT_STREQ(n.data.collinfo.text2, "V1.20");
             EXPECT_STREQ(n.data.collinfo.text3, "SERIAL 77");
         }},
        {5, {{0, "a remark   with blanks inside"}, {247, "Z"}}, 0, DC_REMARK,
         [](const DcNote& n) {
             // The Z in column 247 stops the trailing trim, so the length counts columns 0 to 247
             // with the long run of blanks before it kept.
             EXPECT_EQ(std::strlen(n.data.remark.text), 248u);
             EXPECT_EQ(std::string(n.data.remark.text).substr(0, 29), "a remark   with blanks inside");
         }},
        {6, {}, 0, DC_KIND19, nullptr},
        {27, {{0, " 1.543"}, {6, "02"}, {8, "TRIPOD  "}}, 0, DC_SETANT,
         [](const DcNote& n) {
             // The height stays text here, and its leading blank survives: trimming works on the
             // right end.
             EXPECT_STREQ(n.data.setant.height, " 1.543");
             EXPECT_STREQ(n.data.setant.typeCode, "02");
             EXPECT_STREQ(n.data.setant.text, "TRIPOD");
         }},
        {29, {{0, "LOADED STATION"}, {50, "NAME"}, {58, "  -3976219.50"}, {71, "+3382372.125"}, {84, "45.5e1"}}, 0,
         DC_LOADSTN,
         [](const DcNote& n) {
             EXPECT_STREQ(n.data.loadstn.text1, "LOADED STATION");
             EXPECT_STREQ(n.data.loadstn.text2, "NAME");
             // Thirteen columns, 58 to 70, with the next number starting in column 71 without a
             // gap.
             EXPECT_EQ(n.data.loadstn.values[0], -3976219.5);
             EXPECT_EQ(n.data.loadstn.values[1], 3382372.125);
             // Exponents are accepted: 45.5e1 is 45.5 times 10.
             EXPECT_EQ(n.data.loadstn.values[2], 455.0);
         }},
        {30, {{0, "2.0625xx"}, {8, "M"}, {9, "PT"}, {17, "POINT 12"}, {33, "description"}}, 0, DC_POINT,
         [](const DcNote& n) {
             EXPECT_EQ(n.data.point.real, 2.0625);  // the number before the letters
             EXPECT_EQ(n.data.point.flag, 'M');
             EXPECT_STREQ(n.data.point.code, "PT");
             EXPECT_STREQ(n.data.point.name, "POINT 12");
             EXPECT_STREQ(n.data.point.text, "description");
         }},
        {31, {{0, "INFO"}, {8, "MORE INFO"}, {24, "the rest"}}, 0, DC_ADDINFO,
         [](const DcNote& n) {
             EXPECT_STREQ(n.data.addinfo.text1, "INFO");
             EXPECT_STREQ(n.data.addinfo.text2, "MORE INFO");
             EXPECT_STREQ(n.data.addinfo.text3, "the rest");
         }},
        {32, {{0, "COGO FILE"}, {16, "job.cg"}}, 0, DC_LOADCOGO,
         [](const DcNote& n) {
             EXPECT_STREQ(n.data.loadcogo.text1, "COGO FILE");
             EXPECT_STREQ(n.data.loadcogo.text2, "job.cg");
         }},
        {36, {}, 0, DC_FORCEROV, nullptr},
        {39, {{0, "TAG"}, {16, "tag text"}}, 0, DC_ADDTAG,
         [](const DcNote& n) {
             EXPECT_STREQ(n.data.addtag.text1, "TAG");
             EXPECT_STREQ(n.data.addtag.text2, "tag text");
         }},
        {40, {}, 0, DC_CONTIN, nullptr},
        {41, {}, 0, DC_ENDCONTIN, nullptr},
        {42, {{0, "KINEMATIC 1"}, {16, "interval text"}}, 0, DC_CONTINFO,
         [](const DcNote& n) {
             EXPECT_STREQ(n.data.continfo.name, "KINEMATIC 1");
             EXPECT_STREQ(n.data.continfo.text, "interval text");
         }},
        {43, {{0, "   0.125"}, {8, "S"}}, 0, DC_AUTOANT,
         [](const DcNote& n) {
             EXPECT_EQ(n.data.autoant.real, 0.125);
             EXPECT_EQ(n.data.autoant.flag, 'S');
         }},
        {48, {}, 0, DC_STARTOBS, nullptr},
        {49,
         {{0, "A"}, {1, "4"}, {2, "120"}, {5, " 1"}, {7, "-2"}, {9, " 3"}, {11, "  100"}, {16, "  -20"}, {21, "   +3"},
          {26, "99999"}, {31, "00001"}},
         0, DC_ENDOBS,
         [](const DcNote& n) {
             EXPECT_EQ(n.data.endobs.flag, 'A');
             EXPECT_EQ(n.data.endobs.endingCode, '4');
             EXPECT_EQ(n.data.endobs.value, 120.0f);
             // The shorts are two columns wide and adjacent, so the sign of -2 directly follows
             // the 1 before it.
             EXPECT_EQ(n.data.endobs.shorts[0], 1);
             EXPECT_EQ(n.data.endobs.shorts[1], -2);
             EXPECT_EQ(n.data.endobs.shorts[2], 3);
             // The longs are five columns wide from column 11 on. 99999 and 00001 touch and must
             // be split by width, leading zeros do not matter, and the sixth value is 0 because
             // its columns are blank.
             const std::int32_t longs[] = {100, -20, 3, 99999, 1, 0};
             for (int k = 0; k < 6; ++k) EXPECT_EQ(n.data.endobs.longs[k], longs[k]) << k;
         }},
        {124, {{0, "0I"}}, 0, DC_KIND20,
         [](const DcNote& n) {
             EXPECT_EQ(n.data.mode.mode, 0);
             EXPECT_EQ(n.data.mode.value, 0);
         }},
        {124, {{0, "0x1.25"}}, 0, DC_KIND20,
         [](const DcNote& n) {
             EXPECT_EQ(n.data.mode.mode, 0);
             EXPECT_EQ(n.data.mode.value, 1);
             EXPECT_EQ(n.data.mode.real, 1.25);
         }},
        {124, {{0, "0Q"}}, -1, DC_KIND20, nullptr},
        {124, {{0, "1"}}, 0, DC_KIND20, [](const DcNote& n) { EXPECT_EQ(n.data.mode.mode, 1); }},
        {124, {{0, "21234"}}, 0, DC_KIND20,
         [](const DcNote& n) {
             EXPECT_EQ(n.data.mode.mode, 2);
             EXPECT_EQ(n.data.mode.value, 1234);
         }},
        {124, {{0, "3 042"}}, 0, DC_KIND20,
         [](const DcNote& n) {
             // The blank and the zero before 42 are skipped and the number is read as decimal;
             // read as octal, 042 would be 34.
             EXPECT_EQ(n.data.mode.mode, 3);
             EXPECT_EQ(n.data.mode.value, 42);
         }},
        {124, {{0, "9"}}, -1, DC_KIND20, nullptr},
        {99, {}, -1, 199, nullptr},
    };
    return cases;
}

TEST(DcNotes, EverySubtypeAsATable)
{
    for (const NoteCase& c : noteCases()) {
        SCOPED_TRACE(c.subtype);
        const std::vector<std::uint8_t> b = body(c.fields);
        DcNote note;
        // A fill other than zero exposes fields the parser fails to write. With a zeroed note, an
        // expected 0 such as the sixth long of ENDOBS would pass unwritten.
        std::memset(&note, 0x77, sizeof note);
        EXPECT_EQ(dcconv_parse_note(b.data(), 16, c.subtype, &note), c.result);
        // Compared for refused rows as well: subtype 99 returns -1 and still leaves 199 in the
        // note.
        EXPECT_EQ(note.kind, c.kind);
        if (c.check) c.check(note);
    }
    // Subtype 7 leaves the note as it was; another record type is refused.
    DcNote note;
    std::memset(&note, 0x42, sizeof note);
    const std::vector<std::uint8_t> b = body({{0, "TEXT"}});
    EXPECT_EQ(dcconv_parse_note(b.data(), 16, 7, &note), 0);
    // Comparing the raw bytes shows that nothing was written, padding included. The assertion ends
    // the test at the first changed byte.
    for (std::size_t k = 0; k < sizeof note; ++k) ASSERT_EQ(reinterpret_cast<const std::uint8_t*>(&note)[k], 0x42);
    EXPECT_EQ(dcconv_parse_note(b.data(), 17, 3, &note), -1);
    // The wrong record type is refused before the kind is set, so its four fill bytes are still
    // there.
    EXPECT_EQ(note.kind, 0x42424242);
    EXPECT_EQ(dcconv_parse_note(nullptr, 16, 3, &note), -1);

    // A numeric field wider than 100 characters is refused; 100 are read.
    const std::string wide = std::string(99, ' ') + "7 ";
    double v = -1;
    // The text is 101 characters long: 99 blanks, the 7 and one more blank. The width is what gets
    // refused, not the content.
    EXPECT_EQ(dcconv_read_real(wide.c_str(), 101, &v), -1);
    // With width 100 the 7 at index 99 is the last character read.
    EXPECT_EQ(dcconv_read_real(wide.c_str(), 100, &v), 0);
    EXPECT_EQ(v, 7.0);
    long l = -1;
    EXPECT_EQ(dcconv_read_integer(wide.c_str(), 101, &l), -1);
    // Reading stops at the x, and what follows the number is no error.
    EXPECT_EQ(dcconv_read_integer("  -12x", 6, &l), 0);
    EXPECT_EQ(l, -12);
    // Text without a number counts as success and yields zero, replacing the 7 left in v by the
    // call before.
    EXPECT_EQ(dcconv_read_real("abc", 3, &v), 0);
    EXPECT_EQ(v, 0.0);
}

// A decimal-comma locale: the machine's, else the build's (testing/TestLocales.h), else one made
// for the test (localedef); empty when none.
std::string decimalCommaLocale(const suite_testing::TempDir& dir)
{
    // A successful setlocale has already switched the process, so the caller gets the locale
    // active and uses the name to tell success from failure. A failed attempt returns null and
    // changes nothing.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"})
        if (std::setlocale(LC_NUMERIC, name)) return name;
    if (suite_testing::SetBuiltLocale(LC_NUMERIC, "de_DE.UTF-8")) return "de_DE.UTF-8";
    const std::string folder = dir.file("locales");
    const std::string command = "localedef -i de_DE -f UTF-8 '" + folder + "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(("mkdir -p '" + folder + "' && " + command).c_str()) != 0) return {};
    // glibc searches this folder for locales, so the variable has to be set before setlocale is
    // tried again.
    setenv("LOCPATH", folder.c_str(), 1);
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) return "de_DE.UTF-8";
    // The variable is removed on failure so that later locale lookups do not search the test's
    // folder.
    unsetenv("LOCPATH");
    return {};
}

TEST(DcNotes, HeightsReadTheSameUnderADecimalCommaLocale)
{
    suite_testing::TempDir dir;
    // A null name queries without changing anything. The result is copied because a later
    // setlocale call may overwrite the string it points to.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    const std::string name = decimalCommaLocale(dir);
    if (name.empty()) GTEST_SKIP() << "no decimal-comma locale on this machine";
    // This proves that the comma locale is really active; otherwise the comparisons below would
    // pass without testing anything.
    EXPECT_EQ(std::atof("1.543"), 1.0);  // what a locale-bound conversion reads
    const std::vector<std::uint8_t> b = body({{0, pad("", 50)}, {50, "  1.5430"}, {67, "ALPHA"}});
    DcNote note;
    EXPECT_EQ(dcconv_parse_note(b.data(), 16, 3, &note), 0);
    EXPECT_EQ(note.data.station.real, 1.543);
    const std::vector<std::uint8_t> auto43 = body({{0, "   1.543"}});
    EXPECT_EQ(dcconv_parse_note(auto43.data(), 16, 43, &note), 0);
    EXPECT_EQ(note.data.autoant.real, 1.543);
    // The locale belongs to the whole process and would leak into later tests. The checks above
    // are EXPECTs, so a failing one still reaches this restore.
    std::setlocale(LC_NUMERIC, saved.c_str());
    unsetenv("LOCPATH");
}

TEST(DcNotes, KindNames)
{
    const std::pair<int, const char*> names[] = {{1, "STATIC"},    {3, "STATION"},   {6, "SETANT"},   {13, "CONTIN"},
                                                 {14, "ENDCONTIN"}, {18, "ENDOBS"},  {0, "<UNKNOWN=0>"}, {19, "<<UNKNOWN=19>>"},
                                                 {20, "<<UNKNOWN=20>>"}, {199, "<<UNKNOWN=199>>"}, {-4, "<<UNKNOWN=-4>>"}};
    for (const auto& [kind, text] : names) {
        char out[32] = "x";
        dcconv_kind_name(kind, out, sizeof out);
        EXPECT_STREQ(out, text);
    }
    // Six bytes hold five characters and the terminator, so a longer name is cut and still
    // terminated.
    char small[6];
    dcconv_kind_name(15, small, sizeof small);
    EXPECT_STREQ(small, "CONTI");
    // A null buffer must be tolerated even with a nonzero size; the check is that the call
    // returns.
    dcconv_kind_name(15, nullptr, 10);
}

// ---- the segmenter

struct Outputs {
    // The braces of the tables below follow this order, so reordering the members would silently
    // change their meaning.
    int breakFlag, newSegment, closing, opening, wasContinuous;
    bool operator==(const Outputs&) const = default;
};

// The code tells the DC_EVENT_ENDOBS events apart; the other events in these tables carry a blank.
struct Step {
    int event;
    char code;
    Outputs expected;
};

// The steps of a case run on one segmenter, so an expectation depends on the steps before it.
struct SequenceCase {
    const char* name;
    std::vector<Step> steps;
};

// CONTIN after STATIC reports all zeros, yet it is remembered: the ROVING that follows opens 5
// instead of 3 and reports wasContinuous as 1. An ENDOBS with code 4 breaks without a new segment,
// while code 1 starts one.
const SequenceCase kSequences[] = {
    {"CONTIN first, then ENDCONTIN",
     {{DC_EVENT_CONTIN, ' ', {1, 1, 3, 5, 0}}, {DC_EVENT_ENDCONTIN, ' ', {1, 1, 5, 3, 1}}}},
    {"CONTIN after STATIC, then ROVING",
     {{DC_EVENT_STATIC, ' ', {1, 1, 3, 2, 0}}, {DC_EVENT_CONTIN, ' ', {0, 0, 0, 0, 0}},
      {DC_EVENT_ROVING, ' ', {1, 1, 2, 5, 1}}, {DC_EVENT_ENDCONTIN, ' ', {1, 1, 5, 3, 1}}}},
    {"STARTOBS then ENDOBS 4",
     {{DC_EVENT_STARTOBS, ' ', {1, 1, 3, 4, 0}}, {DC_EVENT_ENDOBS, '4', {1, 0, 4, 3, 0}}}},
    {"ENDCONTIN outside an interval, CONTIN twice, and the close",
     {{DC_EVENT_ENDCONTIN, ' ', {0, 0, 0, 0, 0}}, {DC_EVENT_ROVING, ' ', {1, 1, 2, 3, 0}},
      {DC_EVENT_CONTIN, ' ', {1, 1, 3, 5, 0}}, {DC_EVENT_CONTIN, ' ', {0, 0, 0, 0, 1}},
      {DC_EVENT_ENDOBS, '1', {1, 1, 4, 5, 1}}, {DC_EVENT_CLOSE, ' ', {1, 1, 5, 0, 1}}}},
};

Outputs apply(DcSegmenter* s, int event, char code)
{
    // No expected output is -1, so an output the segmenter leaves unwritten shows up as a
    // mismatch.
    Outputs o{-1, -1, -1, -1, -1};
    EXPECT_EQ(dcconv_segment_event(s, event, code, &o.breakFlag, &o.newSegment, &o.closing, &o.opening, &o.wasContinuous), 0);
    return o;
}

TEST(DcSegmenter, EventSequences)
{
    for (const SequenceCase& c : kSequences) {
        SCOPED_TRACE(c.name);
        DcSegmenter* s = dcconv_new_segmenter();
        ASSERT_NE(s, nullptr);
        int step = 0;
        for (const Step& e : c.steps) {
            const Outputs o = apply(s, e.event, e.code);
            EXPECT_TRUE(o == e.expected) << "step " << step << ": " << o.breakFlag << o.newSegment << o.closing
                                         << o.opening << o.wasContinuous;
            ++step;
        }
        dcconv_free_segmenter(s);
    }
    // CONTIN first leaves the segmenter roving and continuous; every output is optional.
    DcSegmenter* s = dcconv_new_segmenter();
    EXPECT_EQ(dcconv_segment_event(s, DC_EVENT_CONTIN, ' ', nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    // State numbers match the event classes of the table test below, where class 2 is
    // DC_EVENT_ROVING.
    EXPECT_EQ(s->state, 2);
    EXPECT_EQ(s->mode, 2);
    EXPECT_EQ(s->continuous, 1);
    int breakFlag = -1, closing = -1;
    EXPECT_EQ(dcconv_segment_close(s, &breakFlag, nullptr, &closing, nullptr), 0);
    EXPECT_EQ(breakFlag, 1);
    EXPECT_EQ(closing, 5);  // kind 6 inside the interval
    dcconv_free_segmenter(s);
    dcconv_free_segmenter(nullptr);
    EXPECT_EQ(dcconv_segment_event(nullptr, DC_EVENT_STATIC, ' ', nullptr, nullptr, nullptr, nullptr, nullptr), -1);
}

TEST(DcSegmenter, EveryCellOfTheTransitionTable)
{
    // The events of the classes 1 to 7, and events that lead an empty segmenter into states 1 to 6.
    const std::pair<int, char> classes[7] = {{DC_EVENT_STATIC, ' '},   {DC_EVENT_ROVING, ' '}, {DC_EVENT_FORCEROV, ' '},
                                             {DC_EVENT_STARTOBS, ' '}, {DC_EVENT_ENDOBS, '1'}, {DC_EVENT_ENDOBS, '2'},
                                             {DC_EVENT_CLOSE, ' '}};
    // (new segment, closing, opening) by class and state, 6 standing for 5 or 3.
    const int cells[7][7][3] = {
        {{1, 3, 2}, {1, 6, 2}, {1, 6, 2}, {1, 6, 2}, {1, 4, 2}, {1, 6, 2}, {1, 6, 2}},
        {{1, 2, 3}, {1, 2, 6}, {1, 2, 6}, {1, 2, 6}, {1, 2, 6}, {1, 2, 6}, {1, 2, 6}},
        {{0, 2, 3}, {0, 2, 6}, {0, 2, 6}, {0, 2, 6}, {0, 2, 6}, {0, 2, 6}, {0, 2, 6}},
        {{1, 3, 4}, {1, 2, 4}, {1, 6, 4}, {1, 6, 4}, {1, 6, 4}, {1, 6, 4}, {1, 6, 4}},
        {{1, 4, 3}, {1, 2, 6}, {1, 4, 6}, {1, 4, 6}, {1, 4, 6}, {1, 4, 6}, {1, 4, 6}},
        {{0, 4, 3}, {0, 4, 6}, {0, 4, 6}, {0, 4, 6}, {0, 4, 6}, {0, 4, 6}, {0, 4, 6}},
        {{1, 1, 0}, {1, 2, 0}, {1, 6, 0}, {1, 6, 0}, {1, 4, 0}, {1, 6, 0}, {1, 6, 0}},
    };
    // Two settings, seven classes and seven starting states make 98 combinations, each on a fresh
    // segmenter so that no history carries over.
    for (int continuous = 0; continuous <= 1; ++continuous) {
        for (int row = 0; row < 7; ++row) {
            for (int state = 0; state <= 6; ++state) {
                SCOPED_TRACE(testing::Message() << "class " << row + 1 << " state " << state << " continuous " << continuous);
                DcSegmenter* s = dcconv_new_segmenter();
                // On an empty segmenter an event of class n leads to state n, hence the index
                // state - 1. State 0 is the segmenter as created.
                if (state > 0) apply(s, classes[state - 1].first, classes[state - 1].second);
                ASSERT_EQ(s->state, state);
                // Set directly and after the leading event, because a CONTIN event sent to an
                // empty segmenter would also change its state.
                s->continuous = continuous;
                const Outputs o = apply(s, classes[row].first, classes[row].second);
                // Resolves the 6 of the table: STATIC in state 1 has the cell {1, 6, 2}, so it
                // closes 5 when continuous and 3 when not. Other numbers pass through.
                const auto kind = [&](int k) { return k == 6 ? (continuous ? 5 : 3) : k; };
                EXPECT_EQ(o.breakFlag, 1);
                EXPECT_EQ(o.newSegment, cells[row][state][0]);
                EXPECT_EQ(o.closing, kind(cells[row][state][1]));
                EXPECT_EQ(o.opening, kind(cells[row][state][2]));
                EXPECT_EQ(o.wasContinuous, continuous);
                // The new state depends on the event's class alone, whatever the state before; a
                // close ends in 7.
                EXPECT_EQ(s->state, row + 1);
                dcconv_free_segmenter(s);
            }
        }
    }
}

}  // namespace dcnote_test
