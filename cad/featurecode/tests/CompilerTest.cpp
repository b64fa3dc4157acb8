// The procedure compiler: condition lines into condition lists, the statement keywords, yes/no
// words, and what reading and preparing a library write to the system log and its progress bars.
#include "FCTestSupport.h"

#include "framework/app/tProgressBar.h"
#include "framework/app/tReporterHTML.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "testing/TempDir.h"

#include <fstream>
#include <sstream>

namespace {

// Fixture for tests that need the schema, texts and caught log of the shared environment. Compile
// runs condition lines through a procedure compiler without a library file, so a case can state
// its lines and expected list directly. The compiler comes from a library that has begun loading,
// which is why each call makes its own library.
class FeatureCodeCompiler : public fc_test::Environment {
protected:
    // Compiles the lines as the conditions of a procedure on Points; the dump of the compiled
    // list, or "refused".
    std::string Compile(const std::vector<tString>& lines, tFCProcedure* keep = nullptr)
    {
        // The compiler is there while a library is loading, so BeginLoad comes before the Compiler
        // calls. The header is compiled ahead of the conditions, and a header that fails is
        // reported as a test failure, not as "refused". With keep, the caller's procedure is
        // compiled and stays available afterwards, so a second call can show what a refusal does
        // to an earlier list.
        tFCLibrary library;
        library.BeginLoad();
        tFCProcedure local;
        tFCProcedure& p = keep ? *keep : local;
        p.SetName("P");
        p.SetTableCaption("Points");
        p.SetConditionLines(lines);
        EXPECT_TRUE(library.Compiler()->CompileHeader(p));
        if (!library.Compiler()->CompileConditions(p))
            return "refused";
        std::string dump;
        // Dump returns how many conditions it wrote, which must agree with the list's own count,
        // so a condition that is stored but not printed is noticed.
        EXPECT_EQ(p.Condition()->Dump(dump), p.Condition()->Count());
        return dump;
    }
};

// Each case gives the raw lines and the compiled dump, in which the bracketed number is the
// field's position in the test record: Name 0, Code 1, Height 2. One bad line refuses the whole
// list, even after a good one. A value loses its quotes when they directly follow the operator;
// with a blank between, as in "Code"= "A", both blank and quotes become part of the value. A tab
// and a tilde both compile to HAS, and Height takes a number, so 12.5 is dumped without quotes.
TEST_F(FeatureCodeCompiler, ConditionLines)
{
    // The lines are C++ literals, so \"Code\" stands for a quoted field name. A line without a
    // field name takes the field of the line before it: after "Code"~FENCE, the line !=TREE tests
    // field 1 again. As a first line the same form has no field to take and is refused.
    struct Case {
        const char* name;
        std::vector<tString> lines;
        const char* dump;
    } cases[] = {
        {"no lines", {}, ""},
        {"first line without a field", {"=FENCE"}, "refused"},
        {"operator-only line tests the field before", {"\"Code\"~FENCE", "!=TREE"},
         "  1[1] HAS \"FENCE\"\n  1[1] != \"TREE\"\n"},
        {"unclosed quote keeps the field and reads the quote as operator", {"\"Code\"~A", "\"Name=B"}, "refused"},
        {"exclamation mark alone", {"\"Code\"!FENCE"}, "refused"},
        {"this. in capitals", {"THIS.\"Name\"=P1"}, "  1[0] = \"P1\"\n"},
        {"tab and tilde", {"\"Code\"\tFENCE", "\"Code\"~TREE"}, "  1[1] HAS \"FENCE\"\n  1[1] HAS \"TREE\"\n"},
        {"quoted value right after the operator", {"\"Code\"=\"A B\""}, "  1[1] = \"A B\"\n"},
        {"a blank keeps the quotes", {"\"Code\"= \"A\""}, "  1[1] = \" \"A\"\"\n"},
        {"line beginning with a blank", {" \"Code\"=A"}, "refused"},
        {"empty value", {"\"Name\">="}, "  1[0] >= \"\"\n"},
        {"field names ignore case and blanks", {"\" code \"<=M"}, "  1[1] <= \"M\"\n"},
        {"real value", {"\"Height\">12.5"}, "  1[2] > 12.5\n"},
        {"real value not a number", {"\"Height\">high"}, "refused"},
        {"placeholder", {"\"Code\"~FENCE %1"}, "  1[1] HAS \"FENCE\" %1\n"},
        {"unknown field", {"\"Colour\"=red"}, "refused"},
        {"unknown field after a good line", {"\"Code\"~A", "\"Colour\"=red"}, "refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Compile(c.lines), c.dump);
    }
    // None of the refusals above writes a message, neither a syntax error nor an unknown field.
    // The next test shows the refusal that does.
    EXPECT_TRUE(log.empty());
}

TEST_F(FeatureCodeCompiler, RefusedLinesLeaveTheConditionsAndAFieldNotForConditionsIsLogged)
{
    // The same procedure goes through two compilations. The second has a valid first line, TREE,
    // and is refused at the second line; the procedure still holds FENCE alone, so a list replaces
    // the old one as a whole or not at all.
    tFCProcedure p;
    ASSERT_EQ(Compile({"\"Code\"~FENCE"}, &p), "  1[1] HAS \"FENCE\"\n");
    EXPECT_EQ(Compile({"\"Code\"~TREE", "\"Locked\"=X"}, &p), "refused");
    ASSERT_EQ(p.Condition()->Count(), 1);
    EXPECT_EQ(p.Condition()->At(0).TextValue(), "FENCE");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "Feature Code: Procedure P tests a field that conditions cannot test.");

    // Read from a library, the procedure is left out with 716 after 651.
    log.clear();
    // The same fault met while a library is read costs that one procedure and not the library:
    // ReadText still answers true. The count of 1 is the unused slot at index 0, so no procedure
    // was stored. The log gets the field message first and the message about the omission second.
    tFCLibrary library;
    ASSERT_TRUE(ReadText(library, "table Points\nprocedure L\nif \"Locked\"=X\nbegin\nend\n"));
    EXPECT_EQ(library.ProcedureCount(), 1);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[1].find("Procedure L was left out"), std::string::npos);
}

TEST_F(FeatureCodeCompiler, CompiledConditionsOrderProceduresOfOneKind)
{
    // A list of one pattern sorts before one of two conditions, and an empty list after both.
    tFCLibrary library;
    // ONE, TWO and NONE share table and kind, which leaves their condition lists to decide the
    // comparison. NONE has an if without lines and so an empty list.
    ASSERT_TRUE(ReadText(library, "table Points\nprocedure ONE\nif \"Code\"~A\nbegin\nend\n"
                                  "procedure TWO\nif \"Code\"~A\n\"Name\"=B\nbegin\nend\n"
                                  "procedure NONE\nif\nbegin\nend\n"));
    // The look-ups ignore case. The references point into the library and are valid as long as it
    // lives.
    const tFCProcedure& one = *library.FindProcedure("one");
    const tFCProcedure& two = *library.FindProcedure("two");
    const tFCProcedure& none = *library.FindProcedure("none");
    // The sign runs against the processing order: the sort in FeatureCodeLibraryTest.cpp uses the
    // negated result, so a procedure that compares as -1 comes later there. By these three results
    // NONE would be taken first, then TWO, then ONE.
    EXPECT_EQ(one.Compare(two), -1);
    EXPECT_EQ(two.Compare(none), -1);
    EXPECT_EQ(none.Compare(one), 1);
    // A copied procedure keeps its compiled conditions and needs no second compilation.
    tFCProcedure copy = one;
    EXPECT_EQ(copy.Condition()->Count(), 1);
}

TEST(FeatureCodeKeywords, StatementKindsAndYesNoWords)
{
    // Valid codes run from 0 to 24. A code on either side, here -1 and 25, gives an empty word and
    // no failure, so callers can test for emptiness.
    EXPECT_EQ(ControlCodeKeyword(0), ":=");
    EXPECT_EQ(ControlCodeKeyword(1), "Join");
    EXPECT_EQ(ControlCodeKeyword(15), "Select");
    EXPECT_EQ(ControlCodeKeyword(22), "ActionsOf");
    EXPECT_EQ(ControlCodeKeyword(24), "Message");
    EXPECT_EQ(ControlCodeKeyword(25), "");
    EXPECT_EQ(ControlCodeKeyword(-1), "");
    // This is a plain TEST without the fixture, so the schema override has to be set here and put
    // back at the end; otherwise later tests would inherit it. The compiler works without a
    // library for keyword look-ups, and it gives the words in lower case.
    tFCSchema::Override() = fc_test::TestSchema();
    tFCProcedureCompiler compiler(nullptr);
    EXPECT_EQ(compiler.Keyword(19), "distancesandoffsets");
    EXPECT_EQ(compiler.Keyword(25), "");
    tFCSchema::Override() = tFCSchema();

    // The result says whether the word was recognised, and value receives 1 or 0. Blanks around
    // the word and its case do not matter, so " Yes " gives 1.
    struct Case {
        const char* word;
        int result, value;
    } cases[] = {{" Yes ", 1, 1}, {"ON", 1, 1}, {"1", 1, 1}, {"true", 1, 1}, {"No", 1, 0},
                 {"off", 1, 0},   {"0", 1, 0},  {"FALSE", 1, 0}, {"2", 0, 7}, {"", 0, 7}};
    for (const Case& c : cases) {
        // The start value 7 is neither answer, so finding 7 afterwards for "2" and "" proves that
        // an unknown word leaves the caller's variable alone.
        int value = 7;
        EXPECT_EQ(tFCProcedureCompiler::ReadBooleanWord(c.word, value), c.result) << c.word;
        EXPECT_EQ(value, c.value) << c.word;
    }
}

TEST(FeatureCodeFields, SystemFieldsAreRecordIdentifiersAndNames)
{
    EXPECT_TRUE(tFCLibrary::IsSystemField(sftLayer));
    EXPECT_TRUE(tFCLibrary::IsSystemField(sftSource));
    // The identifier type sftRecordID is not a system field, unlike sftLayer and sftSource, so the
    // answer cannot be derived from a type being an identifier.
    EXPECT_FALSE(tFCLibrary::IsSystemField(sftRecordID));
    EXPECT_TRUE(tFCLibrary::IsSystemField(sftName));
    EXPECT_FALSE(tFCLibrary::IsSystemField(sftFeatureCode));
    EXPECT_FALSE(tFCLibrary::IsSystemField(sftElevation));
}

// Cancel pressed while the file is read, or while the library is prepared.
TEST_F(FeatureCodeCompiler, CancelledReadingAndPreparationFailWithoutText)
{
    const std::string text = "table Points\nmatch Code\nprocedure A\nbegin\nend\nprocedure B\nbegin\nend\n";
    suite_testing::TempDir dir;
    const std::string path = dir.write("codes.fcl", text);
    std::vector<std::string> bars;
    // The watch is called as a bar advances. It notes a bar once, by text and total, because
    // consecutive equal entries are skipped, and it presses Cancel on every call. The total has to
    // be part of the entry, since the reading and the preparation show the same text.
    FCProgressWatch() = [&](tProgressBar& bar) {
        if (bars.empty() || bars.back() != bar.Text().GetString() + std::string("|") + std::to_string(bar.Total()))
            bars.push_back(bar.Text().GetString() + std::string("|") + std::to_string(bar.Total()));
        bar.PressCancel();
    };
    {
        // With true, Open gives the reading its own bar, whose total is the file's size in bytes.
        // Cancelling it makes Read fail with an empty error text, which is how a caller tells a
        // cancel from a fault. The loading has ended and the compiler is gone, yet procedure A is
        // stored with kind fcpNone, because kinds are assigned in the preparation.
        tFCLibrary library;
        tFCLibraryReader reader(&library);
        ASSERT_TRUE(reader.Open(path.c_str(), true));
        EXPECT_FALSE(reader.Read());
        EXPECT_EQ(reader.ErrorText(), "");
        EXPECT_FALSE(library.Loading());
        EXPECT_EQ(library.Compiler(), nullptr);
        EXPECT_EQ(library.Procedure(1)->Kind(), fcpNone) << "not prepared";
    }
    ASSERT_FALSE(bars.empty());
    EXPECT_EQ(bars[0], std::string(FCText(1011).GetString()) + "|" + std::to_string(text.size()));

    // Without its own bar the reading goes on to the preparation, whose bar counts two steps per
    // procedure; cancelled at the first, its passes still run to their end and the read fails.
    bars.clear();
    tFCLibrary library;
    tFCLibraryReader reader(&library);
    ASSERT_TRUE(reader.Open(path.c_str(), false));
    EXPECT_FALSE(reader.Read());
    EXPECT_EQ(reader.ErrorText(), "");
    EXPECT_EQ(library.Procedure(1)->Kind(), fcpFeatureCode);
    EXPECT_EQ(library.Procedure(2)->Kind(), fcpFeatureCode);
    // Two procedures in two passes make four steps, but the bar appears once here because the
    // watch skips repeats. Its total of 4, not the text, shows that it belongs to the preparation.
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0], std::string(FCText(1011).GetString()) + "|4");
    // The watch refers to the local vector and the fixture does not clear it, so it is removed
    // here before the vector goes out of scope.
    FCProgressWatch() = nullptr;
}

// A large library's preparation advances its bar by one at every step of its two passes; Cancel
// pressed on the way is looked at once the passes have run, and the library is then refused.
TEST_F(FeatureCodeCompiler, PreparationCountsEveryStepAndCancelIsLookedAtAfterThePasses)
{
    std::string text = "table Points\nmatch Code\n";
    for (int i = 0; i < 1500; ++i)
        text += "procedure C" + std::to_string(i) + "\nbegin\nend\n";
    std::vector<long> counts;
    // The watch sees the bar after it has advanced, so the first count is 1 and the last is the
    // total: 1500 procedures in two passes make 3000. The exact number of calls also shows that
    // reading from a text reports no progress of its own.
    FCProgressWatch() = [&](tProgressBar& bar) { counts.push_back(bar.Count()); };
    {
        tFCLibrary library;
        tFCLibraryReader reader(&library);
        ASSERT_TRUE(reader.OpenText(text, "codes.fcl"));
        EXPECT_TRUE(reader.Read());
        EXPECT_EQ(library.Procedure(1500)->Kind(), fcpFeatureCode);
    }
    ASSERT_EQ(counts.size(), 3000u);
    EXPECT_EQ(counts.front(), 1);
    EXPECT_EQ(counts.back(), 3000);

    counts.clear();
    FCProgressWatch() = [&](tProgressBar& bar) {
        counts.push_back(bar.Count());
        // From step 30 on, every call presses Cancel again. The passes still make all 3000 steps
        // and give the last procedure its kind, and after that Read answers false. A library
        // refused this way therefore looks fully prepared, and the answer of Read is what tells
        // the difference.
        if (bar.Count() >= 30)
            bar.PressCancel();
    };
    tFCLibrary library;
    tFCLibraryReader reader(&library);
    ASSERT_TRUE(reader.OpenText(text, "codes.fcl"));
    EXPECT_FALSE(reader.Read());
    EXPECT_EQ(counts.size(), 3000u);
    EXPECT_EQ(counts.back(), 3000);
    EXPECT_EQ(library.Procedure(1500)->Kind(), fcpFeatureCode);
    FCProgressWatch() = nullptr;
}

// Without a sink the messages go to the system log: errors and warnings as its error and message
// lines under the feature code heading, each marked as issued for that heading.
TEST_F(FeatureCodeCompiler, LogLinesAreWrittenUnderTheHeadingAndMarked)
{
    using desktopfw::tSysLog;
    // The fixture's sink would catch the messages before they reach the system log, so it is taken
    // away for this test. The reporter then gets a folder of templates, a temporary folder for its
    // output and a viewer that does nothing but answer true.
    FCLogSink() = nullptr;
    suite_testing::TempDir dir;
    tReporterBase::SetTemplateDirectory(SUITE_TEST_DATA);
    tReporterBase::SetReportsDirectory(dir.file("Reports").c_str());
    tReporterBase::SetViewer([](const tString&) { return true; });
    const tString heading = FCText(58726);
    // Marks are kept by heading and message type. Both are cleared first so that the values found
    // below come from this reading.
    tSysLog::ClearMessageIssued(heading, tSysLog::mtError);
    tSysLog::ClearMessageIssued(heading, tSysLog::mtWarning);
    std::string html;
    {
        // This log hides the fixture's log of caught messages within the block. It becomes the
        // global log before the library is read, and the previous one is put back before this
        // object is destroyed, so that the global pointer does not outlive its target.
        tSysLog log;
        tSysLog* before = tSysLog::Global(&log);
        ASSERT_EQ(log.Init(tReporterBase::PrependTemplateDir("Log.html"), "log.html", 5, 2, "log header", ""), 1);
        tFCLibrary library;
        // Three messages result. The names A<B and a<b are equal without regard to case, so the
        // second is left out as an error. S names a procedure that does not exist, which gives one
        // warning for the name and another because nothing is left for it to modify. The
        // characters < and " are chosen because HTML needs them escaped.
        ASSERT_TRUE(ReadText(library, "table Points\nmatch Code\nprocedure A<B\nbegin\nend\nprocedure a<b\nbegin\nend\n"
                                      "subproc S\nbegin\nmodifies\nNOBODY\nend\n"));
        EXPECT_EQ(tSysLog::MessageIssued(heading, tSysLog::mtError), 1);
        EXPECT_EQ(tSysLog::MessageIssued(heading, tSysLog::mtWarning), 1);
        EXPECT_EQ(tSysLog::MessageIssued("Other", tSysLog::mtError), 0);
        // Clearing one type leaves the other: the error mark drops to 0 while the warning mark
        // stays 1. The log object's own MessageIssued also still answers 1.
        tSysLog::ClearMessageIssued(heading, tSysLog::mtError);
        EXPECT_EQ(tSysLog::MessageIssued(heading, tSysLog::mtError), 0);
        EXPECT_EQ(tSysLog::MessageIssued(heading, tSysLog::mtWarning), 1);
        EXPECT_EQ(log.MessageIssued(), 1);
        // The file name is taken while the log is open, and the file is read after Close, when its
        // content is complete.
        const tString file = log.OutputFileName();
        EXPECT_EQ(log.Close(), 1);
        tSysLog::Global(before);
        std::ifstream in(file.GetString());
        std::ostringstream all;
        all << in.rdbuf();
        html = all.str();
    }
    tReporterBase::SetViewer(nullptr);
    tReporterBase::SetTemplateDirectory("");
    tReporterBase::SetReportsDirectory("");
    EXPECT_NE(html.find("<p class=\"error\"><b>Feature Code</b>: Procedure a&lt;b was left out"), std::string::npos)
        << html;
    EXPECT_NE(html.find("<p class=\"message\"><b>Feature Code</b>: Procedure S modifies &quot;NOBODY&quot;"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("<p class=\"message\"><b>Feature Code</b>: Procedure S modifies no procedure"), std::string::npos);
    // Positions in the page stand for order in time: the duplicate name is reported after the
    // Reading heading and before the Preparing heading, so it is found while the file is read.
    EXPECT_LT(html.find("<h2>Reading</h2>"), html.find("left out"));
    EXPECT_LT(html.find("left out"), html.find("<h2>Preparing</h2>"));
}

// Names found by pattern in key order, whether the pattern starts with plain letters, a wildcard
// or a letter outside ASCII, among names of ASCII and names that hold other letters.
TEST_F(FeatureCodeCompiler, ProcedureNamesByPattern)
{
    tFCLibrary library;
    std::string text = "table Points\nmatch Code\n";
    // Literals such as "\xC3\xA4" "b" are split because a hex escape takes every hex digit that
    // follows, and b is one. The names are given out of key order so that the results cannot match
    // by file order alone.
    for (const char* name : {"FENCE", "FOOT", "fa", "\xC3\x84RGER", "\xC3\xA4" "b", "TREE", "F1", "Fe\xC3\x9F"})
        text += std::string("procedure ") + name + "\nbegin\nend\n";
    ASSERT_TRUE(ReadText(library, text));
    // Joins the names found in the order of the returned indices, which makes that order part of
    // each expectation. For f* it gives F1 before fa and FENCE before FOOT, whatever their case or
    // place in the file.
    const auto names = [&](const char* pattern) {
        std::vector<std::int32_t> indices;
        std::string out;
        if (!library.MatchProcedureNames(pattern, indices))
            return std::string("none");
        for (const std::int32_t i : indices)
            out += std::string(out.empty() ? "" : " ") + library.Procedure(i)->Name().GetString();
        return out;
    };
    EXPECT_EQ(names("f*"), "F1 fa FENCE Fe\xC3\x9F FOOT");
    EXPECT_EQ(names("FE*"), "FENCE Fe\xC3\x9F");
    EXPECT_EQ(names("*e"), "FENCE TREE");
    // A number sign matches a digit, so f#* finds F1 and not fa. It does not turn a word into a
    // pattern by itself, though: f# without a star or question mark finds nothing, just like the
    // plain name fence, which exists but has to be looked up with FindProcedure.
    EXPECT_EQ(names("f#*"), "F1");
    EXPECT_EQ(names("f#"), "none") << "a digit mark alone makes no pattern";
    EXPECT_EQ(names("?oot"), "FOOT");
    EXPECT_EQ(names("*\xC3\x9F"), "Fe\xC3\x9F");
    // The question mark stands for one character, and the letter before it takes two bytes. The
    // two-letter name fits, while the longer one beginning with the capital form does not.
    EXPECT_EQ(names("\xC3\xA4?"), "\xC3\xA4" "b");
    EXPECT_EQ(names("fence"), "none");
    EXPECT_EQ(names("x*"), "none");
}

} // namespace
