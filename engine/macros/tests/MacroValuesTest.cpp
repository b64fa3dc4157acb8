// Customised values, compiled templates and their replay, formatting options and the values of
// files, the environment and settings.
#include "engine/base/FieldCodeKeywords.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tOSFile.h"
#include "engine/macros/tMacroCustomization.h"
#include "engine/macros/tMacroEngine.h"
#include "engine/macros/tMacroExtension.h"
#include "engine/macros/tMacroParseInformation.h"
#include "engine/macros/tMacros.h"
#include "engine/macros/tSkipList.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/com/ClassFactory.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <memory>

namespace macros_macro_values_test {

namespace {

// Tests write macro names through their numeric codes, so the templates below follow the keyword
// table instead of repeating its texts.
tString Keyword(int code) { return tMacros::GetFieldCodeText(code); }

// Tests set fields by index, so the order here matters: 0 is Name, 1 is Description and 2 is
// Height. A field added in front would shift the SetField calls.
tSurveyPacketDefn TextDefinition()
{
    tPacketTypeInfo info(ttNone, "Notes", spcDerivedView, 0, 0);
    tSurveyPacketDefn d(info, 1);
    d.AddField("Name", sftName, 32);
    d.AddField("Description", sftDescription, 4000);
    d.AddField("Height", sftElevation, 0);
    return d;
}

}  // namespace

// Lookup takes the name in lower case, as each call here passes it, while Value accepts any case.
// That is how "X" and "x" end up as one name, with the later value 2 hiding the earlier 1.
TEST(MacroCustomization, NewestValueOfANameWinsWhateverItsCase)
{
    tMacroCustomization c;
    tSurveyFieldTypes type = sftNone;
    EXPECT_EQ(c.Lookup("x", type), nullptr);
    // A failed lookup returns null and leaves the caller's type as it was.
    EXPECT_EQ(type, sftNone);
    c.Value("X", sftLong, 1L);
    c.Value("x", sftLong, 2L);
    c.Value("Height", sftElevation, 12.5);
    // The type reported by Lookup depends on the C++ type passed in, not just on the field type. A
    // short given as sftShort is read back as a 32-bit integer of type sftLong, and so is the
    // bool, whereas the long 7 given as sftShort keeps sftShort.
    c.Value("small", sftShort, static_cast<short>(-3));
    c.Value("flag", sftBoolean, true);
    c.Value("ofShort", sftShort, 7L);
    ASSERT_NE(c.Lookup("x", type), nullptr);
    EXPECT_EQ(*static_cast<std::int32_t*>(c.Lookup("x", type)), 2);
    for (const char* name : {"height", "HEIGHT", "Height"}) {
        ASSERT_NE(c.Lookup(tString(name).Lower(), type), nullptr) << name;
        EXPECT_EQ(*static_cast<double*>(c.Lookup(tString(name).Lower(), type)), 12.5);
        EXPECT_EQ(type, sftElevation);
    }
    EXPECT_EQ(*static_cast<std::int32_t*>(c.Lookup("small", type)), -3);
    EXPECT_EQ(type, sftLong);
    c.Lookup("flag", type);
    EXPECT_EQ(type, sftLong);
    EXPECT_EQ(*static_cast<std::int32_t*>(c.Lookup("ofshort", type)), 7);
    EXPECT_EQ(type, sftShort);
}

TEST(MacroCustomization, SkipListKeepsOrderOverManyKeys)
{
    tSkipList<int, int> list;
    // 7919 shares no factor with 2000, so the products modulo 2000 visit each key from 0 to 1999
    // once, in scattered order. This makes the list sort for itself instead of receiving its keys
    // in ascending order.
    for (int i = 0; i < 2000; ++i) list.Insert((i * 7919) % 2000, i);
    // Key 5 is already there. The list keeps both entries, hence the count of 2001, and Find must
    // return the newer one.
    list.Insert(5, -1);
    EXPECT_EQ(list.Count(), 2001);
    EXPECT_EQ(*list.Find(5), -1);
    EXPECT_EQ(list.Find(2000), nullptr);
    int previous = -1;
    bool ordered = true;
    list.ForEach([&](int key, int) {
        // Equal neighbours are allowed, since key 5 occurs twice.
        ordered = ordered && key >= previous;
        previous = key;
    });
    EXPECT_TRUE(ordered);
}

TEST(MacroCustomization, ScopeFiltersQualifiedMacros)
{
    tMacros macros;
    tMacroCustomization c;
    c.Scope("$Level");
    c.Value("From Pt", sftName, tString("A1"));
    // With a scope set, a value answers both to the scope as qualifier, whatever its case, and to
    // the bare name. Another qualifier does not match, so that macro stays in the output as text.
    // The bar in the template becomes a line break.
    EXPECT_EQ(macros.Substitute("[$LEVEL.From Pt]|[From Pt]|[$other.From Pt]", nullptr, 0, nullptr, &c),
              tString("A1\nA1\n[$other.From Pt]"));
}

TEST(MacroCustomization, TextsAreEscapedOnceForHTML)
{
    tMacros macros;
    tMacroCustomization c;
    c.Value("Plain", sftString, tString("a<b\nc & d"));
    c.Value("Html", sftString, tString("<b>bold</b>"), 1);
    tString stored("a<b\nc");
    // This helper also turns a line break into <BR>. The HTML substitution further down escapes
    // the same characters but leaves the line break of the value as it is.
    tMacroCustomization::RemoveHTMLCharacters(stored);
    EXPECT_EQ(stored, tString("a&lt;b<BR>c"));

    // Text export: the value as given.
    EXPECT_EQ(macros.Substitute("[Plain]", nullptr, 0, nullptr, &c), tString("a<b\nc & d"));
    // HTML report: escaped exactly once; an HTML value is written as it is.
    macros.InitialiseDoHTMLSubstitution(1);
    EXPECT_EQ(macros.Substitute("[Plain]|[Html]", nullptr, 0, nullptr, &c),
              tString("a&lt;b\nc &amp; d\n<b>bold</b>"));
    macros.InitialiseDoHTMLSubstitution(0);
}

TEST(MacroCustomization, NullTextAndPunctuation)
{
    tMacros macros;
    tMacroCustomization c;
    // 1e308 serves as the null value of an elevation here, so the null text is written instead of
    // a number. The width still applies: in [Missing:8.3] the dash is preceded by seven blanks.
    c.Value("Missing", sftElevation, 1e308);
    c.Value("Value", sftDouble, 1234.5);
    c.NullString("-");
    EXPECT_EQ(macros.Substitute("[Missing:8.3]", nullptr, 0, nullptr, &c), tString("       -"));
    c.StandardPunctuation(1);
    EXPECT_EQ(macros.Substitute("[Value:.2]", nullptr, 0, nullptr, &c), tString("1234.50"));
    // Decimal point removal only with decimals.
    EXPECT_EQ(macros.Substitute("[Value:.2:NoDecimalPoint]", nullptr, 0, nullptr, &c), tString("123450"));
    // With no decimals asked for, the option has no effect and the point stays; with .2 above,
    // 1234.50 became 123450.
    EXPECT_EQ(macros.Substitute("[Value:NoDecimalPoint]", nullptr, 0, nullptr, &c).Find('.') >= 0, true);
}

TEST(MacroValues, MarkerCodesInValuesAreDropped)
{
    tMacros macros;
    tMacroCustomization c;
    // The literal is split because a hex escape takes in as many hex digits as follow: "\x01b"
    // would be one character, not the code 1 and then a b.
    c.Value("Odd", sftString, tString("a\x01" "b\x02" "c"));
    tSurveyPacketDefn d = TextDefinition();
    std::unique_ptr<tSurveyPacket> p(d.Generate());
    p->SetField(1, "x\x02y\x01z");
    EXPECT_EQ(macros.Substitute("[Odd]/[Description]", p.get(), 0, nullptr, &c), tString("abc/xyz"));
    // The first call with an empty parse information compiles the template into it. The second
    // passes an empty template, so its text can come only from the replay, which must drop the
    // marker codes as well.
    tMacroParseInformation info;
    macros.Substitute("[Odd]/[Description]", p.get(), 0, &info, &c);
    EXPECT_EQ(macros.Substitute("", p.get(), 0, &info, &c), tString("abc/xyz"));
}

TEST(MacroValues, OutputElements)
{
    tMacros macros;
    tMacroCustomization c;
    c.StandardPunctuation(1);
    struct Case {
        const char* text;
        const char* format;
        const char* expected;
    };
    // Alignment pads both sides of the separator to the longer of the two parts and puts the gap
    // in its place. For 1.2345 with <2> the longer part has 4 characters, giving three blanks and
    // 1, two blanks, then 2345. Without a number the gap is one blank. A plain width such as :5:
    // only pads; it takes the Width option to cut abcdefg to abcde. Centring puts the odd blank on
    // the right.
    const Case cases[] = {
        {"123.45", ":<2>:", "123  45 "},
        {"1.2345", ":<2>:", "   1  2345"},
        // A text without separator is all integer part.
        {"1234", ":<2>:", "1234      "},
        {"123.45", "::", "123 45 "},
        {"12.75", ":Integer:", "12"},
        {"12.75", ":Fraction:", "75"},
        {"abc", ":6:Centre:", " abc  "},
        {"abcdefg", ":5:", "abcdefg"},
        {"abcdefg", ":5:Width:", "abcde"},
    };
    const tString align = Keyword(177);
    for (const Case& k : cases) {
        c.Value("T", sftString, tString(k.text));
        tString format(k.format);
        // The table leaves the alignment keyword out. It is put in before "<", and the bare "::"
        // becomes the keyword between two colons, so the cases don't depend on the keyword's text.
        format = format.Replace("<", (align + "<").GetString());
        if (format == "::") format = ":" + align + ":";
        const tString result = macros.Substitute("[T" + format + "]", nullptr, 0, nullptr, &c);
        EXPECT_EQ(result, tString(k.expected)) << k.text << " " << format.GetString();
    }
}

TEST(MacroValues, SecondExpansionOfARecordValueReadsNoFiles)
{
    suite_testing::TempDir dir;
    const std::string secret = dir.file("secret.txt");
    // The stream is a temporary, so the file is written and closed by the end of this statement,
    // before a macro reads it.
    std::ofstream(secret) << "SECRET";
    setenv("MACRO_TEST_VARIABLE", "VARIABLE", 1);

    tMacros macros;
    tSurveyPacketDefn d = TextDefinition();
    std::unique_ptr<tSurveyPacket> p(d.Generate());
    p->SetField(0, "P7");
    // The field value holds three macros: a record field, an include file and an environment
    // variable. Both outside sources exist, so their macros staying as text in the result shows
    // that they were not followed, rather than that nothing was found.
    const tString description = "[Name] [" + Keyword(9) + "." + tString(secret) + "] [" + Keyword(10) +
                                ".MACRO_TEST_VARIABLE]";
    p->SetField(1, description);
    // The value is expanded once: its record macro, not the file or the variable.
    EXPECT_EQ(macros.Substitute("[Description:" + Keyword(178) + "]", p.get()),
              tString("P7 [" + Keyword(9) + "." + tString(secret) + "] [" + Keyword(10) + ".MACRO_TEST_VARIABLE]"));
    // The template's own include and environment macros still work.
    EXPECT_EQ(macros.Substitute("[" + Keyword(9) + "." + tString(secret) + "]"), tString("SECRET"));
    EXPECT_EQ(macros.Substitute("[" + Keyword(10) + ".MACRO_TEST_VARIABLE]"), tString("VARIABLE"));
    // The environment belongs to the whole process, so the variable is removed before other tests
    // run.
    unsetenv("MACRO_TEST_VARIABLE");
}

TEST(MacroValues, IncludeFilesAreRegularAndReadWhole)
{
    suite_testing::TempDir dir;
    tMacros macros;
    const tString include = Keyword(9) + ".";

    const std::string big = dir.file("big.txt");
    const std::string line(2999, 'x');
    // The carriage return and line feed at the end of the file must come out as a single line
    // feed.
    std::ofstream(big) << line << "\r\n";
    EXPECT_EQ(macros.Substitute("[" + include + tString(big) + "]"), tString(line + "\n"));

    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Opening a pipe for reading normally waits for a writer, and there is none here. The include
    // must therefore recognise that the path is not a regular file and answer with its message, or
    // the test would hang.
    const tString refused = macros.Substitute("[" + include + tString(fifo) + "]");
    EXPECT_EQ(refused, tString(LoadStr(1085)).Replace("%1", fifo.c_str()));

    // A file of any length comes out whole.
    const std::string huge = dir.file("huge.txt");
    // One byte more than 1,048,576, so that a limit or a buffer of exactly that size would show up
    // as lost text.
    std::ofstream(huge) << std::string((1 << 20) + 1, 'y');
    EXPECT_EQ(macros.Substitute("[" + include + tString(huge) + "]"), tString(std::string((1 << 20) + 1, 'y')));

    const tString missing = tString(dir.file("none.txt"));
    EXPECT_EQ(macros.Substitute("[" + include + missing + "]"), tString(LoadStr(1086)).Replace("%1", missing));
}

TEST(MacroValues, EnvironmentNamesMatchWithoutRegardToCase)
{
    tMacros macros;
    setenv("Macro_Mixed_Case", "mixed", 1);
    // Two variables differ only in case, so a match without regard to case alone could pick
    // either. An exact match with the key has to be tried first for the result to be definite.
    setenv("macro_exact", "lower", 1);
    setenv("MACRO_EXACT", "upper", 1);
    const tString env = Keyword(10) + ".";
    EXPECT_EQ(macros.Substitute("[" + env + "MACRO_MIXED_CASE]"), tString("mixed"));
    // The name key is lower case, so the exact match is the lower-case variable.
    EXPECT_EQ(macros.Substitute("[" + env + "MACRO_EXACT]"), tString("lower"));
    // The message quotes the key in lower case, not the name as the template wrote it.
    EXPECT_EQ(macros.Substitute("[" + env + "MACRO_NOT_SET]"),
              tString(LoadStr(1087)).Replace("%1", "macro_not_set"));
    unsetenv("Macro_Mixed_Case");
    unsetenv("macro_exact");
    unsetenv("MACRO_EXACT");
}

TEST(MacroValues, LiteralAndConfiguredValues)
{
    suite_testing::TempDir dir;
    tMacros macros;
    // The literal keeps its capitals, although names are otherwise compared in lower case.
    EXPECT_EQ(macros.Substitute("[" + Keyword(12) + ".Keep Case]"), tString("Keep Case"));
    const std::string ini = dir.file("values.ini");
    std::ofstream(ini) << "[Macros]\ncolour=blue\nempty=\n[other]\nsize=3\n";
    // The argument is the key, an optional comma and section, then a semicolon and the file.
    // Without a section the key is sought in [Macros], which is why "size" alone is not found
    // below although [other] has it; the message names key, section and file.
    const tString config = Keyword(11) + ".";
    EXPECT_EQ(macros.Substitute("[" + config + "colour;" + tString(ini) + "]"), tString("blue"));
    EXPECT_EQ(macros.Substitute("[" + config + "size,other;" + tString(ini) + "]"), tString("3"));
    EXPECT_EQ(macros.Substitute("[" + config + "size;" + tString(ini) + "]"),
              tString(LoadStr(1089)).Replace("%1", "size").Replace("%2", "Macros").Replace("%3", tString(ini)));
    // A key that is there with no value gives the empty value, not the message of a missing key.
    EXPECT_EQ(macros.Substitute("<[" + config + "empty;" + tString(ini) + "]>"), tString("<>"));
}

TEST(MacroValues, KeywordTests)
{
    const tString height = *FieldCodeKeyword(193, 1);
    ASSERT_FALSE(height.IsEmpty());
    EXPECT_TRUE(IsFieldCode(height, 193));
    // Passes in two cases: the keyword text equals the form fetched above, or it differs and is
    // not matched.
    EXPECT_FALSE(IsFieldCode(Keyword(193), 193) && Keyword(193) != height);
    // IsFieldCode compares the whole text, so one extra letter is enough to fail. HasFieldCode on
    // the next line looks for the keyword anywhere in the text and ignores case.
    EXPECT_FALSE(IsFieldCode(height + "s", 193));
    EXPECT_TRUE(HasFieldCode("x" + Keyword(193).Upper() + "x", 193));
    // Codes without a keyword match nothing, the empty text included.
    EXPECT_FALSE(IsFieldCode("", 37));
    EXPECT_FALSE(HasFieldCode("anything:", 37));
    EXPECT_EQ(tMacros::GetFieldCodeText(190), tString("English"));

    // No option keyword contains another one that is tested beside it.
    const int options[] = {179, 181, 182, 183, 184, 185, 187, 188, 189, 190};
    for (int a : options)
        for (int b : options)
            if (a != b) {
                // Options are found by searching for their keyword inside the format text. If one
                // keyword contained another, writing the first would switch on both. The loops
                // check the 90 ordered pairs of the ten codes.
                EXPECT_FALSE(HasFieldCode(*FieldCodeKeyword(a, 1), b)) << a << " contains " << b;
            }
}

TEST(MacroValues, IncludeFileNames)
{
    tString name;
    // An empty name is the one case here that returns false; a name without a prefix is accepted
    // and left unchanged.
    EXPECT_FALSE(ExpandIncludeFileName(name));
    name = "  <abc>d.txt ";
    // Blanks around the name are trimmed. A bracketed prefix that is not one of the known folders
    // loses its brackets and gets a colon instead.
    EXPECT_TRUE(ExpandIncludeFileName(name));
    EXPECT_EQ(name, tString("abc:d.txt"));
    // The home prefix is tested before the system prefix.
    name = "<" + Keyword(197).Mid(0, Keyword(197).GetLength() - 1) + ">\\a.txt";
    EXPECT_TRUE(ExpandIncludeFileName(name));
    EXPECT_EQ(name, tOSFile::Join(tOSDirectory::Home(), "a.txt"));

    // The system and project prefixes are qualifiers too, so their keywords end without the colon
    // the closing bracket becomes; the path after a prefix names a file of that folder, with the
    // separators a template written for Windows folders has.
    const tString project = tOSDirectory::CurrentProject();
    // The project folder is set through static calls and so is shared by the whole process. It is
    // saved first and put back at the end, so that later tests don't resolve their paths against
    // this one.
    tOSDirectory::SetCurrentProject("/jobs/site 4");
    struct Case {
        tString given;
        tString expanded;
    } cases[] = {
        {"<" + Keyword(1) + ">\\data\\a.txt", "/jobs/site 4/data/a.txt"},
        {" <" + Keyword(1).Upper() + ">data\\a.txt", "/jobs/site 4/data/a.txt"},
        {"<" + Keyword(1) + ">/notes.txt", "/jobs/site 4/notes.txt"},
        {"<" + Keyword(0) + ">\\x.txt", tOSFile::Join(tOSDirectory::System(), "x.txt")},
        {"<" + Keyword(197).Mid(0, Keyword(197).GetLength() - 1) + ">sub\\b.txt",
         tOSFile::Join(tOSDirectory::Home(), "sub/b.txt")},
        {"/plain/c.txt", "/plain/c.txt"},
    };
    for (const Case& c : cases) {
        name = c.given;
        EXPECT_TRUE(ExpandIncludeFileName(name)) << c.given;
        // The separator after a prefix is optional: "\data\a.txt" and "data\a.txt" both lead to
        // /jobs/site 4/data/a.txt, with no doubled slash.
        EXPECT_EQ(name, c.expanded) << c.given;
    }
    tOSDirectory::SetCurrentProject(project);
}

// The folders of the open project that templates name are made on demand, nested as on disk.
TEST(MacroValues, ProjectFoldersAreMadeWhereTheirNamesSay)
{
    suite_testing::TempDir dir;
    const tString project = tOSDirectory::CurrentProject();
    tOSDirectory::SetCurrentProject(dir.path().c_str());
    tMacros macros;
    struct Case {
        int code;
        std::string folder;
    } cases[] = {{30, "Reports"}, {32, "Checkin"}, {33, "Data Files/Corvane Files"}, {34, "Export"}};
    for (const Case& c : cases) {
        // The temporary directory starts empty, so a folder found afterwards was made by the
        // substitution itself. For code 33 that means two levels, as the parent does not exist
        // either.
        EXPECT_EQ(macros.Substitute("[" + Keyword(c.code) + "]"), tString(dir.file(c.folder).c_str())) << c.code;
        // The word struct is needed because stat is also the name of the function called on the
        // next line.
        struct stat st {};
        EXPECT_TRUE(::stat(dir.file(c.folder).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) << c.folder;
    }
    tOSDirectory::SetCurrentProject(project);
}

// An include file named under the project folder, as a report template on another system names it.
TEST(MacroValues, AnIncludeFileOfTheProjectFolderIsRead)
{
    suite_testing::TempDir dir;
    const tString project = tOSDirectory::CurrentProject();
    tOSDirectory::SetCurrentProject(dir.path().c_str());
    ASSERT_EQ(mkdir(dir.file("data").c_str(), 0700), 0);
    std::ofstream(dir.file("data/header.txt")) << "Site 4 control\r\n";
    tMacros macros;
    // Two steps work together here: the include macro passes on its argument, and the prefix in
    // that argument is expanded to the project folder before the file is opened.
    EXPECT_EQ(macros.Substitute("[" + Keyword(9) + ".<" + Keyword(1) + ">\\data\\header.txt]"),
              tString("Site 4 control\n"));
    tOSDirectory::SetCurrentProject(project);
}

namespace {

class TitleExtension : public tMacroExtension {
public:
    int Evaluate(const tString& qualifier, const tString& nameKey, tString& result, const tString&) override
    {
        // The name arrives in lower case, so the comparison is with "title" although the template
        // says Title. Returning 0 declines the macro, which then stays as text unless something
        // else answers it.
        if (!qualifier.IsEmpty() || nameKey != "title") return 0;
        result = "Survey";
        return 1;
    }
};

}  // namespace

TEST(MacroValues, ExtensionsAnswerTheirNames)
{
    tMacros macros;
    tMacroExtension* extension = new TitleExtension;
    macros.InstallExtension(extension);
    // Installing clears the caller's pointer, so the extension is no longer reachable through it.
    EXPECT_EQ(extension, nullptr);
    // The engine applies the format to the extension's answer: Survey has 6 characters and is
    // padded to 8 on the left.
    EXPECT_EQ(macros.Substitute("[Title:8][x.Title]"), tString("  Survey[x.Title]"));
}

namespace {

// An extension that knows one name and counts the macros it is asked about.
class CountingExtension : public tMacroExtension {
public:
    // The counter is held by reference, so the test can still read it after its pointer to the
    // extension has been cleared.
    CountingExtension(const char* answer, int& asked) : answer_(answer), asked_(asked) {}
    int Evaluate(const tString&, const tString& nameKey, tString& result, const tString&) override
    {
        // Counted before the name is checked, so that declined macros are included.
        ++asked_;
        if (nameKey != "title") return 0;
        result = answer_;
        return 1;
    }

private:
    const char* answer_;
    int& asked_;
};

}  // namespace

// Extensions are asked in the order they were installed, the first answer wins; the header
// qualifier and the engine's own setting names never reach them, recognised or not.
TEST(MacroValues, ExtensionsComeLastAndInOrder)
{
    tMacros macros;
    int firstAsked = 0, secondAsked = 0;
    tMacroExtension* first = new CountingExtension("first", firstAsked);
    tMacroExtension* second = new CountingExtension("second", secondAsked);
    macros.InstallExtension(first);
    macros.InstallExtension(second);
    EXPECT_EQ(macros.Substitute("[Title]"), tString("first"));
    EXPECT_EQ(firstAsked, 1);
    EXPECT_EQ(secondAsked, 0);
    EXPECT_EQ(macros.Substitute("[Other]"), tString("[Other]"));
    EXPECT_EQ(secondAsked, 1) << "a name the first declines goes on to the second";

    // Reset so that the sum at the end covers only the names that extensions must not see. The
    // counters only grow, so a sum of 0 means that neither was asked.
    firstAsked = secondAsked = 0;
    const tString header = Keyword(2) + ".Title";
    EXPECT_EQ(macros.Substitute("[" + header + "]"), tString("[" + header + "]"));
    for (const tString& own : {Keyword(41), Keyword(42), tString(Keyword(43) + ":Lines:"), Keyword(46), Keyword(47)})
        macros.Substitute("[" + own + "]");
    EXPECT_EQ(firstAsked + secondAsked, 0);
}

TEST(CompiledTemplate, RecordsItemsAndQueries)
{
    tMacros macros;
    tMacroParseInformation empty;
    // An information without any items counts as complex, whereas one holding a single literal
    // does not.
    EXPECT_EQ(empty.IsComplex(), 1);

    tMacroParseInformation literal;
    macros.Substitute("abc", nullptr, 0, &literal);
    EXPECT_EQ(literal.ItemCount(), 1);
    EXPECT_EQ(literal.IsComplex(), 0);

    tMacroParseInformation pending;
    // Neighbouring pieces of literal text are gathered into one item, which keeps the position of
    // its first piece: 7, although "bc" is added with position 10. CloseLiteral ends the pending
    // text before the items are counted.
    pending.AddLiteralChar(0, 7);
    pending.AddLiteralChar('a', 7);
    pending.AddLiteralText("bc", 10);
    pending.CloseLiteral();
    EXPECT_EQ(pending.ItemCount(), 1);
    EXPECT_EQ(pending.ItemPosition(0), 7);

    tSurveyPacketDefn d = TextDefinition();
    std::unique_ptr<tSurveyPacket> p(d.Generate());
    tMacroParseInformation info;
    // Four items result: the text "a" with its line break, the Name macro, a literal, and the
    // Height macro. The unknown [Nope] is kept as text and joined with the escaped bracket after
    // it, giving "[Nope][".
    macros.Substitute("a|[Name][Nope]\\[[Height:8.2]", p.get(), 0, &info);
    ASSERT_EQ(info.ItemCount(), 4);
    int breaks = 0;
    EXPECT_EQ(info.ItemText(0, breaks), tString("a\n"));
    EXPECT_EQ(breaks, 1);
    EXPECT_EQ(info.ItemKind(1), 1);
    EXPECT_EQ(info.ItemText(2, breaks), tString("[Nope]["));
    EXPECT_EQ(info.ItemKind(3), 1);
    EXPECT_EQ(info.Macro(3).width, 8);
    EXPECT_EQ(info.ParsesFieldType(sftElevation), 1);
    EXPECT_EQ(info.ParsesFieldType(sftEasting), 0);
    const tMacroParseInformation copy(info);
    EXPECT_EQ(copy.ItemCount(), 4);
    EXPECT_EQ(copy.Macro(3).fieldType, sftElevation);
}

TEST(CompiledTemplate, ReplayEqualsTheScanCountersIncluded)
{
    const tString tmpl = "[" + Keyword(16) + "]/[" + Keyword(17) + "] [Name:-6][Height:10.3]|[Nope] [Extra:4]|";
    tSurveyPacketDefn d = TextDefinition();

    // One engine scans the template on each pass and the other replays it, each with its own
    // counters. Both start from the same values, so differences at the end come from the replay.
    tMacros scanned, replayed;
    for (tMacros* m : {&scanned, &replayed}) {
        m->InitialiseSubstitutionCount(1);
        m->InitialiseLineCount(1);
    }
    // Declared outside the loop, so the first pass fills it and the next four replay it.
    tMacroParseInformation info;
    tMacroCustomization custom;
    for (int i = 0; i < 5; ++i) {
        std::unique_ptr<tSurveyPacket> p(d.Generate());
        tString name("P");
        name.AppendFormat("%d", i);
        p->SetField(0, name);
        p->SetField(2, 100.0 + i * 0.25);
        // A customised value that disappears after compiling gives an empty value, not the macro.
        tMacroCustomization local;
        if (i == 0) local.Value("Extra", sftName, tString("E"));
        const tString a = scanned.Substitute(tmpl, p.get(), 0, nullptr, &local);
        const tString b = replayed.Substitute(tmpl, p.get(), 0, &info, &local);
        // From the second pass on Extra has no value. The scan then treats it as unknown and
        // writes [Extra:4] as text, while the replay already holds it as a macro and writes an
        // empty value padded to four blanks.
        if (i == 0) EXPECT_EQ(a, b);
        else EXPECT_EQ(b, a.Replace("[Extra:4]", "    ")) << i;
    }
    // Equal counters show that a replay advances them just as a scan does, and does not repeat the
    // numbers found while compiling.
    EXPECT_EQ(scanned.Engine()->LineCounter(), replayed.Engine()->LineCounter());
    EXPECT_EQ(scanned.Engine()->SubstitutionCounter(), replayed.Engine()->SubstitutionCounter());
}

TEST(MacroValues, HTMLReportIsWellFormed)
{
    suite_testing::TempDir dir;
    tMacros macros;
    macros.InitialiseSubstitutionCount(1);
    macros.InitialiseLineCount(1);
    macros.InitialiseShowUnits(1, 0);
    macros.InitialiseDoHTMLSubstitution(1);

    tSurveyPacketDefn d = TextDefinition();
    tMacroCustomization custom;
    custom.Value("Title", sftString, tString("Site <North> & \"East\""));
    custom.Value("Footer", sftString, tString("<p>checked</p>"), 1);
    tString html = macros.Substitute("<!DOCTYPE html>|<html><head><title>[Title]</title></head><body>"
                                     "<h1>[Title]</h1><table>|",
                                     nullptr, 0, nullptr, &custom);
    // Shared by the three rows: the first compiles the row template, the other two replay it, so
    // escaping is checked on both paths.
    tMacroParseInformation row;
    const char* descriptions[] = {"a < b", "R&D \"corner\"", "line one\nline two"};
    for (int i = 0; i < 3; ++i) {
        std::unique_ptr<tSurveyPacket> p(d.Generate());
        // The names come out as P<0>, P<1> and P<2>, so each row has characters that must be
        // escaped.
        tString name("P<");
        name.AppendFormat("%d>", i);
        p->SetField(0, name);
        p->SetField(1, descriptions[i]);
        p->SetField(2, 10.0 * i);
        html += macros.Substitute("<tr><td>[" + Keyword(16) + "]</td><td>[Name]</td><td>[Description]</td>"
                                  "<td>[Height:10.3]</td></tr>|",
                                  p.get(), 0, &row, &custom);
    }
    html += macros.Substitute("</table>[Footer]</body></html>|", nullptr, 0, nullptr, &custom);
    macros.InitialiseDoHTMLSubstitution(0);

    EXPECT_NE(html.Find("<td>P&lt;1&gt;</td><td>R&amp;D &quot;corner&quot;</td>"), -1) << html.GetString();
    EXPECT_NE(html.Find("<p>checked</p>"), -1);
    // This sequence would appear if a "<" that was already escaped had its ampersand escaped
    // again.
    EXPECT_EQ(html.Find("&amp;lt;"), -1);

    const std::string path = dir.file("report.html");
    std::ofstream(path) << html.GetString();
    // Error output is merged into the pipe, so the parser's complaints can be compared with the
    // empty text below.
    const std::string command = "xmllint --html --noout '" + path + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string complaints;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) complaints += buffer;
    // pclose returns the exit status of the shell, which is not zero if xmllint is not installed,
    // so the test needs that program on the path.
    const int status = pclose(pipe);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(complaints, "");
}

TEST(MacroValues, UnitAndTypeNames)
{
    tMacros macros;
    tDisplaySettings settings;
    tDisplaySettings* previous = tDisplaySettings::Global();
    // The macros read units from the global settings, so local ones are put in their place for the
    // test. The previous pointer is restored at the end, before the local object goes out of
    // scope.
    tDisplaySettings::Global(&settings);
    tDisplaySettings* display = &settings;
    display->DistanceUnits(luUSSurveyFeet);
    display->AngleUnits(auGrads);
    const tString units = Keyword(41);
    const tString english = ":" + Keyword(186) + ":" + Keyword(190) + ":";
    EXPECT_EQ(macros.Substitute("[" + units + ":" + Keyword(194) + english + "]"), tString("US Survey Feet"));
    EXPECT_EQ(macros.Substitute("[" + units + ":" + Keyword(195) + english + "]"), tString("Grads"));
    // The same macro now gives another name, so the units are read on each substitution and not
    // remembered from the first.
    display->DistanceUnits(luMillimeters);
    EXPECT_EQ(macros.Substitute("[" + units + ":" + Keyword(194) + english + "]"), tString("Millimeters"));
    {
        // The English names are items of the component's enumerated converter: without it the
        // component's failure is raised.
        ScopedMissingClass missing("Corvane.Core.Converter.Enum");
        // Starts as success, so a substitution that throws nothing fails the comparison with
        // E_POINTER.
        HRESULT raised = S_OK;
        try {
            macros.Substitute("[" + units + ":" + Keyword(194) + english + "]");
        } catch (const _com_error& e) {
            raised = e.Error();
        }
        EXPECT_EQ(raised, E_POINTER);
    }
    // No unit kind: not recognised.
    EXPECT_EQ(macros.Substitute("[" + units + "]"), tString("[" + units + "]"));
    // Without the options for English the name may depend on the language, so the test only
    // requires that there is one.
    EXPECT_FALSE(macros.Substitute("[" + units + ":" + Keyword(194) + ":]").IsEmpty());
    tDisplaySettings::Global(previous);
}

}  // namespace macros_macro_values_test
