/*
 * Drives feature code library source through parsing, writing and saving, and checks that nothing
 * is lost on the way. Text enters through Parse or LoadFromFile, becomes a TFeatureCodeLibrary,
 * and leaves through Written or SaveToFile to be compared with the expected text or bytes.
 * Failures surface in two ways: Parse and SaveToFile throw ELibraryError, while LoadFromFile
 * returns false and leaves the message in LastError. The fixture must have loaded the language
 * library first, because the expected messages and the style table names are looked up there by
 * number. Tests share no library object, so they can run in any order.
 */
#include "feature-editor/source/tests/LintroveTest.h"

#include "feature-editor/source/Awk.h"
#include "testing/TempDir.h"

#include <filesystem>

namespace {

const std::string kTown = std::string(SUITE_TEST_DATA) + "/Town.fcl";

// Adds nothing to LintroveTest; it gives these tests a suite name of their own while keeping the
// language, separator and symbol setup that runs before each one.
class SourceTest : public LintroveTest {};

TEST_F(SourceTest, LibraryOfEveryKindIsReadAndSavedBackByteForByte)
{
    TFeatureCodeLibrary lib;
    ASSERT_TRUE(lib.LoadFromFile(kTown)) << lib.LastError;
    // The sizes are asserted, not just expected, because the lines below index into the list and
    // must not run when it is shorter.
    ASSERT_EQ(lib.FeatureCodes.size(), 2u);
    const TFeatureCode& tree = *lib.FeatureCodes[0];
    EXPECT_EQ(tree.MatchText, "TR");
    EXPECT_TRUE(tree.CopyDescriptionToPoint);
    EXPECT_EQ(tree.Attributes.Count(), 7);
    EXPECT_EQ(lib.FeatureCodes[1]->Kind, mkExpression);
    EXPECT_EQ(lib.FeatureCodes[1]->Join.Method, jmJoin);
    EXPECT_EQ(lib.PointStyles.at(0)->Size.Unit, 1);
    EXPECT_EQ(lib.AnnotationStyles.at(0)->LineTexts[1], "Height");
    EXPECT_TRUE(lib.GetCloneData());
    EXPECT_EQ(lib.GetDefaultTable(), "Point");
    ASSERT_EQ(lib.Layers.Count(), 2); // Trees, Kerbs
    EXPECT_TRUE(lib.Warnings.empty());

    suite_testing::TempDir dir;
    const std::string out = dir.file("Town.fcl");
    lib.SaveToFile(out);
    // FileBytes reads in binary mode, so a changed line end or character encoding fails here as
    // well as a changed statement.
    EXPECT_EQ(FileBytes(out), FileBytes(kTown));
    EXPECT_EQ(lib.FileName, out);
    // A default-made directory iterator is the end marker, so the distance is the number of
    // entries in the folder. One entry means that the saved library is alone there.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary file is left";

    // And the saved file reads back to the same text again.
    TFeatureCodeLibrary again;
    ASSERT_TRUE(again.LoadFromFile(out));
    // Both libraries get the same Validate setting before they are written, so a difference
    // between the two texts can only come from what was saved and read back.
    lib.Validate = again.Validate = true;
    EXPECT_EQ(Written(again), Written(lib));
}

// A library the suite's converter wrote from an old-format file declares annotation templates, a
// table the editor has no page for: it opens, an edit is saved, and every template declaration is
// written back byte for byte. The converter's golden output is used as it is (its test project
// names the template table "Views") and with the table name a real project gives it.
TEST_F(SourceTest, AConvertedLibraryOpensAndKeepsItsTemplatesWhenSaved)
{
    const std::string golden =
        FileBytes(std::string(SUITE_SOURCE_DIR) + "/cad/featurecode/tests/data/old/statements.fcl");
    // Guards the replacement below: without this table name in the golden file, project would
    // equal golden and the second pass of the loop would test nothing new.
    ASSERT_NE(golden.find("TABLE Views\r\n"), std::string::npos);
    std::string project = golden;
    // The 11 characters replaced are "TABLE Views"; the line end after them stays. Each search
    // starts from the beginning again, which still ends because the new text does not contain the
    // one searched for.
    for (size_t at; (at = project.find("TABLE Views\r\n")) != std::string::npos;)
        project.replace(at, 11, "TABLE Annotation Template");
    // The template declarations, DECLARE to END, as the file holds them.
    auto declarations = [](const std::string& bytes) {
        std::vector<std::string> blocks;
        // A block starts after the line end before DECLARE and runs through the line end after
        // END. With that first line end at 10 and the one after END at 50, substr takes 40 bytes
        // from 12, so bytes 50 and 51 are included. The search resumes at the line end before END,
        // which leaves the one before the next DECLARE to be found.
        for (size_t at = 0; (at = bytes.find("\r\nDECLARE ", at)) != std::string::npos;) {
            const size_t end = bytes.find("\r\nEND", at + 2);
            blocks.push_back(bytes.substr(at + 2, bytes.find("\r\n", end + 2) - at));
            at = end;
        }
        return blocks;
    };
    for (const std::string& original : {golden, project}) {
        suite_testing::TempDir dir;
        const std::string path = dir.write("converted.fcl", original);
        const std::vector<std::string> before = declarations(original);
        // Fixes the number of blocks found before anything is saved. Otherwise a search that found
        // none would compare two empty lists later and pass.
        ASSERT_EQ(before.size(), 8u);
        TFeatureCodeLibrary lib;
        lib.Silent = true;
        ASSERT_TRUE(lib.LoadFromFile(path)) << lib.LastError;
        EXPECT_TRUE(lib.Warnings.empty());
        ASSERT_EQ(lib.KeptDeclarations.size(), 8u);
        EXPECT_EQ(lib.KeptDeclarations[3]->Name, "Point Name and Elevation");
        // The templates must land in KeptDeclarations alone. If one also became an editable style,
        // it could be written a second time or in another form.
        EXPECT_TRUE(lib.PointStyles.empty() && lib.LineStyles.empty() && lib.AnnotationStyles.empty());
        EXPECT_TRUE(lib.StyleNameExists("point code")) << "a new style takes no template's name";
        TFeatureCode* all = lib.FindFeatureCode("ALL");
        ASSERT_NE(all, nullptr);
        all->Description = "Every code";
        // Saves over the very file that was loaded, so the folder must still hold one entry
        // afterwards. The edit to ALL makes this a real change and not a plain copy.
        lib.SaveToFile(path);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary file";

        const std::string saved = FileBytes(path);
        // Compares only the declarations, since the rest of the file may differ after the edit.
        EXPECT_EQ(declarations(saved), before);
        EXPECT_NE(saved.find("\r\n  Annotate(Join,\"Line Distance\")\r\n"), std::string::npos) << saved;
        TFeatureCodeLibrary again;
        again.Silent = true;
        ASSERT_TRUE(again.LoadFromFile(path)) << again.LastError;
        ASSERT_NE(again.FindFeatureCode("ALL"), nullptr);
        EXPECT_EQ(again.FindFeatureCode("ALL")->Description, "Every code");
        EXPECT_EQ(again.KeptDeclarations.size(), 8u);
        EXPECT_EQ(again.Maps.size(), 1u);
        // A second save of what was read back changes nothing.
        const std::string second = dir.file("second.fcl");
        again.SaveToFile(second);
        // The comparison is with the first save, not with the original, because the edited
        // description already sets those two apart.
        EXPECT_EQ(FileBytes(second), saved);
    }
}

TEST_F(SourceTest, UnknownBodyStatementsAndControlCodeCommentsSurvive)
{
    TFeatureCodeLibrary lib;
    Parse("VERSION FC SRCLIB C\nPROCEDURE A\nBEGIN\n  CURVES()\n  LINES(2)\nEND\n"
          "SUBPROC S\n; head note\nBEGIN\n; body note\n  Close()\nEND\n",
          lib);
    // The input has no MATCH for A, yet the output does: the parser fills the match text from the
    // upper-case name and the writer then states it. The control code S gets no such line.
    // CURVES() and LINES(2) come back with their indentation, both notes keep their places before
    // and after BEGIN, and a blank line follows each END.
    EXPECT_EQ(Written(lib), "VERSION FC SRCLIB C\nPROCEDURE A\nMATCH \"A\"\nBEGIN\n  CURVES()\n  LINES(2)\nEND\n\n"
                            "SUBPROC S\n; head note\nBEGIN\n; body note\n  Close()\nEND\n\n");
}

// The writer's forms that the round trip does not reach.
TEST_F(SourceTest, WriterForms)
{
    TFeatureCodeLibrary lib;
    auto fc = std::make_unique<TFeatureCode>(&lib);
    fc->Name = "K";
    fc->Kind = mkExpression;
    // An expression code is written as IF with the expression on the lines after it, and without a
    // MATCH line.
    fc->Expression.Add("CODE~\"K\"");
    fc->CopyDescriptionToPoint = true; // without a description: no statement
    fc->Join.Style = "Kerb";           // not joined: not written
    auto numeric = std::make_unique<TNumericAttribute>(&fc->Attributes);
    numeric->Name = "N";
    fc->Attributes.Items.push_back(std::move(numeric));
    fc->Attributes.Items.push_back(std::make_unique<TTextAttribute>(&fc->Attributes)); // no name: no lines
    lib.FeatureCodes.push_back(std::move(fc));
    auto style = std::make_unique<TAnnotationStyle>(&lib);
    style->Name = "Blank";
    // Makes the writer open the block with DECLARE.
    style->IsDeclared = true;
    // A text of blanks counts as empty, so the style's body is written with no statement between
    // BEGIN and END.
    style->PointTexts.Put(0, "   ");
    lib.AnnotationStyles.push_back(std::move(style));
    // The style comes out before the feature code although it was added after it, so the order of
    // blocks follows their kind and not the order of insertion. The numeric attribute was given
    // only a name; FieldEntry 0, the range 0 to 10000 and the 2 decimal places are its defaults.
    EXPECT_EQ(Written(lib), "VERSION FC SRCLIB C\n"
                            "DECLARE Blank\nTABLE Text Style\nBEGIN\nEND\n\n"
                            "PROCEDURE K\nIF\nCODE~\"K\"\nBEGIN\n"
                            ";<-- ATTRIBUTE NUMERIC\n;<-- BEGIN\n;<--   Name:=\"N\"\n;<--   FieldEntry:=0\n"
                            ";<--   Minimum:=0\n;<--   Maximum:=10000\n;<--   DecimalPlaces:=2\n;<-- END\n"
                            "END\n\n");
}

// Each case parses one text into a fresh library. To add one, give the message number the parser
// must raise, or 0 and a check of the result.
TEST_F(SourceTest, ParserCases)
{
    using namespace std::string_literals;
    const std::string v = "VERSION FC SRCLIB C\n";
    // The number in error is that of a language message, not a code carried by the exception; the
    // loop below compares message texts. A check runs only when parsing succeeds, so failing cases
    // leave it null.
    struct Case {
        const char* what;
        std::string text;
        unsigned error; // 0: parses
        std::function<void(TFeatureCodeLibrary&)> check;
    };
    // Several cases sit on the edge of a range. A layer mode is stored one higher than written:
    // 254 becomes 255, the most a byte holds, so 255 is refused. A rotation of -2147483648.4 still
    // becomes the smallest 32-bit integer, while 6666666664 is refused. In the last case "AB $"
    // already claims its prefix AB, so a second control code matching "AB" becomes "AB2".
    const std::vector<Case> cases = {
        {"empty list", "", 22317, nullptr},
        {"version in lower case", "version fc srclib c\n", 22317, nullptr},
        {"further words after the version", "VERSION FC SRCLIB C 2\n", 0,
         [](TFeatureCodeLibrary& l) { EXPECT_EQ(l.Header[0], "VERSION FC SRCLIB C 2"); }},
        {"END in the header", v + "END\n", 22318, nullptr},
        {"TREE OAK", v + "PROCEDURE TREE OAK\nBEGIN\nEND\n", 0,
         [](TFeatureCodeLibrary& l) {
             // Only the first word after PROCEDURE is the name; OAK is dropped, and the default
             // match text is built from the shortened name.
             EXPECT_EQ(l.FeatureCodes[0]->Name, "TREE");
             EXPECT_EQ(l.FeatureCodes[0]->MatchText, "TREE");
         }},
        {"no MATCH: the upper-case name", v + "PROCEDURE tree\nBEGIN\nEND\n", 0,
         [](TFeatureCodeLibrary& l) { EXPECT_EQ(l.FeatureCodes[0]->MatchText, "TREE"); }},
        {"A and a", v + "PROCEDURE A\nMATCH \"X\"\nBEGIN\nEND\nPROCEDURE a\nMATCH \"Y\"\nBEGIN\nEND\n", 0,
         [](TFeatureCodeLibrary& l) {
             // Names are compared without regard to case, so a clashes with A. The later one is
             // renamed by adding a number to its own spelling, and the warning must quote the new
             // name.
             EXPECT_EQ(l.FeatureCodes[1]->Name, "a2");
             ASSERT_EQ(l.Warnings.size(), 1u);
             EXPECT_NE(l.Warnings[0].find("a2"), std::string::npos);
         }},
        {"INITIALIZE Curb twice",
         v + "INITIALIZE Curb\nTABLE Line Style\nBEGIN\nEND\nINITIALIZE Curb\nTABLE Point Style\nBEGIN\nEND\n", 0,
         [](TFeatureCodeLibrary& l) {
             // Style names are unique across the style tables, not within each: a line style Curb
             // forces the later point style to become Curb2.
             ASSERT_EQ(l.LineStyles.size(), 1u);
             ASSERT_EQ(l.PointStyles.size(), 1u);
             EXPECT_EQ(l.PointStyles[0]->Name, "Curb2");
             EXPECT_EQ(l.Warnings.size(), 1u);
         }},
        {"IF in a body", v + "PROCEDURE A\nBEGIN\nIF X\nEND\n", 22320, nullptr},
        {"MATCH in a body", v + "PROCEDURE A\nBEGIN\nMATCH \"A\"\nEND\n", 22320, nullptr},
        {"DESCRIPTION in a control body", v + "SUBPROC S\nBEGIN\nDESCRIPTION d\nEND\n", 22320, nullptr},
        {"BEGIN twice", v + "SUBPROC S\nBEGIN\nBEGIN\n", 22320, nullptr},
        {"expression over two lines", v + "PROCEDURE A\nIF CODE~\"A\"\n  OR CODE~\"B\"\nBEGIN\nEND\n", 0,
         [](TFeatureCodeLibrary& l) { EXPECT_EQ(l.FeatureCodes[0]->Expression.Count(), 2); }},
        {"a line that is no statement", v + "PROCEDURE A\nCURVES()\nBEGIN\nEND\n", 22375, nullptr},
        {"runs of spaces", v + "PROCEDURE A\nDESCRIPTION  two   words \nBEGIN\n  MESSAGE(\"keep   these\")\nEND\n", 0,
         [](TFeatureCodeLibrary& l) {
             // A description is put together again from its words, so runs of spaces shrink to one
             // and the trailing space goes. Quoted text, as in MESSAGE, is taken as it stands.
             EXPECT_EQ(l.FeatureCodes[0]->Description, "two words");
             EXPECT_EQ(l.FeatureCodes[0]->Message, "keep   these");
         }},
        {"attribute END before its name",
         v + "PROCEDURE A\nBEGIN\n;<-- ATTRIBUTE TEXT\n;<-- BEGIN\n;<-- END\nEND\n", 22346, nullptr},
        {"attribute of no known type", v + "PROCEDURE A\nBEGIN\n;<-- ATTRIBUTE COLOUR\n", 22345, nullptr},
        {"tab-indented DESCRIPTION is no keyword", v + "PROCEDURE A\n\tDESCRIPTION x\nBEGIN\nEND\n", 22375,
         nullptr},
        {"file ending inside a body", v + "PROCEDURE A\nBEGIN\n  MESSAGE(\"m\")\n", 0,
         [](TFeatureCodeLibrary& l) { EXPECT_EQ(l.FeatureCodes.at(0)->Message, "m"); }},
        {"blank line before a style's TABLE", v + "INITIALIZE S\n\nTABLE Point Style\n", 22326, nullptr},
        {"join statements of a code that joins by a statement of its own stay as written",
         v + "PROCEDURE A\nBEGIN\n  JOIN.\"LineStyle\":=\"Dashed\"\n  Close()\n  ANNOTATE(JOIN, \"Dist\")\n"
             "  JoinTo($1)\nEND\nPROCEDURE B\nBEGIN\n  ANNOTATE(JOIN, \"Dist\")\n  JOIN()\nEND\n"
             "PROCEDURE C\nBEGIN\n  JOIN.\"Layer\":=\"K\"\n",
         0,
         [](TFeatureCodeLibrary& l) {
             // Whether a join statement is taken into Join or kept as text depends on lines that
             // may come after it. B's ANNOTATE stands before its JOIN() and is still taken, while
             // A has JoinTo($1) instead and keeps its four lines in order, indentation included. C
             // ends with neither, and its line must not be lost at the end of the text.
             EXPECT_EQ(l.FeatureCodes[0]->OtherStatements.Items(),
                       (std::vector<std::string>{"  JOIN.\"LineStyle\":=\"Dashed\"", "  Close()",
                                                 "  ANNOTATE(JOIN, \"Dist\")", "  JoinTo($1)"}));
             EXPECT_EQ(l.FeatureCodes[0]->Join.Annotation, "");
             EXPECT_EQ(l.FeatureCodes[1]->Join.Annotation, "Dist") << "JOIN(): the editor's own join";
             EXPECT_TRUE(l.FeatureCodes[1]->OtherStatements.Items().empty());
             EXPECT_EQ(l.FeatureCodes[2]->OtherStatements.Items(),
                       (std::vector<std::string>{"  JOIN.\"Layer\":=\"K\""})) << "a file ending in a body";
         }},
        {"style TABLE without a name", v + "INITIALIZE S\nTABLE\n", 22324, nullptr},
        {"kept declaration's body before its BEGIN", v + "DECLARE S\nTABLE Area Style\n  \"A\":=1\n", 22320, nullptr},
        {"kept declaration's BEGIN twice", v + "DECLARE S\nTABLE Area Style\nBEGIN\nBEGIN\n", 22320, nullptr},
        {"kept declaration's END before its BEGIN", v + "DECLARE S\nTABLE Area Style\nEND\n", 22320, nullptr},
        {"a kept name is taken: a new style of it is renamed",
         v + "DECLARE S\nTABLE Area Style\nBEGIN\nEND\nDECLARE s\nTABLE Line Style\nBEGIN\nEND\n", 0,
         [](TFeatureCodeLibrary& l) {
             ASSERT_EQ(l.KeptDeclarations.size(), 1u);
             EXPECT_EQ(l.KeptDeclarations[0]->Name, "S");
             ASSERT_EQ(l.LineStyles.size(), 1u);
             EXPECT_EQ(l.LineStyles[0]->Name, "s2");
             EXPECT_EQ(l.Warnings.size(), 1u);
         }},
        {"a kept declaration of a style's name keeps its name and draws no warning",
         v + "DECLARE S\nTABLE Line Style\nBEGIN\nEND\nDECLARE S\nDESCRIPTION d\nTABLE Area Style\nBEGIN\nEND\n", 0,
         [](TFeatureCodeLibrary& l) {
             // The reverse order of the case above: here the style comes first and the kept
             // declaration second. The kept one is not renamed, since its lines are held as
             // written, from DECLARE through END.
             ASSERT_EQ(l.KeptDeclarations.size(), 1u);
             EXPECT_EQ(l.KeptDeclarations[0]->Lines.Items(),
                       (std::vector<std::string>{"DECLARE S", "DESCRIPTION d", "TABLE Area Style", "BEGIN", "END"}));
             EXPECT_TRUE(l.Warnings.empty());
         }},
        {"rotation that is no number", v + "INITIALIZE S\nTABLE Point Style\nBEGIN\n  \"SymbolRotation\":=x\n",
         22334, nullptr},
        // Numbers outside the range of the field that takes them are refused as bad values.
        {"rotation beyond an integer", v + "INITIALIZE D\nTABLE Point Style\nBEGIN\n\"SymbolRotation\":=6666666664", 22334,
         nullptr},
        {"rotation of the null value", v + "INITIALIZE D\nTABLE Point Style\nBEGIN\n\"SymbolRotation\":=?\n", 22334,
         nullptr},
        {"rotation of a huge number", v + "INITIALIZE D\nTABLE Point Style\nBEGIN\n\"SymbolRotation\":=-1e300\n", 22334,
         nullptr},
        {"the most negative rotation", v + "INITIALIZE D\nTABLE Point Style\nBEGIN\n\"SymbolRotation\":=-2147483648.4\n",
         0, [](TFeatureCodeLibrary& l) { EXPECT_EQ(l.PointStyles.at(0)->Rotation, -2147483647 - 1); }},
        {"layer mode past a byte", v + "INITIALIZE A\nTABLE Text Style\nBEGIN\n  \"LayerMode\":=255\n", 22339,
         nullptr},
        {"the largest layer mode", v + "INITIALIZE A\nTABLE Text Style\nBEGIN\n  \"LayerMode\":=254\nEND\n", 0,
         [](TFeatureCodeLibrary& l) { EXPECT_EQ(l.AnnotationStyles.at(0)->LayerMode, 255); }},
        {"field entry past a byte",
         v + "PROCEDURE A\nBEGIN\n;<-- ATTRIBUTE TEXT\n;<-- BEGIN\n;<--   FieldEntry:=256\n", 22350, nullptr},
        {"negative date format",
         v + "PROCEDURE A\nBEGIN\n;<-- ATTRIBUTE DATE\n;<-- BEGIN\n;<--   DateFormat:=-1\n", 22354, nullptr},
        {"time format past a byte",
         v + "PROCEDURE A\nBEGIN\n;<-- ATTRIBUTE TIME\n;<-- BEGIN\n;<--   TimeFormat:=1000\n", 22373, nullptr},
        {"text length beyond an integer",
         v + "PROCEDURE A\nBEGIN\n;<-- ATTRIBUTE TEXT\n;<-- BEGIN\n;<--   Length:=4294967296\n", 22370, nullptr},
        {"ANNOTATE of neither", v + "PROCEDURE A\nBEGIN\n  ANNOTATE(THAT, \"x\")\n", 22381, nullptr},
        {"menu item without a default mark",
         v + "PROCEDURE A\nBEGIN\n;<-- ATTRIBUTE MENU\n;<-- BEGIN\n;<--   Item:=\"Oak|O|\"\n", 22358, nullptr},
        {"annotation text with comma and brackets", v + "PROCEDURE A\nBEGIN\n  ANNOTATE(THIS, \"a, (b)\")\nEND\n", 0,
         [](TFeatureCodeLibrary& l) { EXPECT_EQ(l.FeatureCodes[0]->Point.Annotation, "a, (b)"); }},
        {"style names that differ after a NUL byte",
         v + "INITIALIZE C\0x\nTABLE Line Style\nBEGIN\nEND\nINITIALIZE c\0y\nTABLE Line Style\nBEGIN\nEND\n"s
                 "INITIALIZE C\0X\nTABLE Line Style\nBEGIN\nEND\n"s,
         0,
         [](TFeatureCodeLibrary& l) {
             // The three names are C, NUL, x; then c, NUL, y; then C, NUL, X. Cut at the NUL they
             // would all clash; compared in full, only the third matches the first but for case,
             // so it alone gets a 2 and a warning. The s suffix on the literals keeps the bytes
             // after the NUL.
             ASSERT_EQ(l.LineStyles.size(), 3u);
             EXPECT_EQ(l.LineStyles[1]->Name, "c\0y"s);
             EXPECT_EQ(l.LineStyles[2]->Name, "C\0X2"s) << "the same name but for case";
             EXPECT_EQ(l.Warnings.size(), 1u);
         }},
        {"control match taken by its prefix", v + "SUBPROC S\nMATCH \"AB $\"\nBEGIN\nEND\nSUBPROC T\nMATCH \"AB\"\nBEGIN\nEND\n",
         0, [](TFeatureCodeLibrary& l) { EXPECT_EQ(l.ControlCodes[1]->MatchText, "AB2"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TFeatureCodeLibrary lib;
        // Catching the base class covers both EInvalidFormat and the plain ELibraryError raised
        // for bad measurements or match texts.
        try {
            Parse(c.text, lib);
            EXPECT_EQ(c.error, 0u) << "parsed";
            if (c.check)
                c.check(lib);
        } catch (const ELibraryError& e) {
            EXPECT_NE(c.error, 0u) << e.what();
            // Every literal piece of the message's template is in the text.
            const std::string templ = LoadLangString(c.error);
            size_t from = 0;
            // Walks the message template and looks for each stretch between placeholders in the
            // thrown text. A placeholder is taken as a percent sign and one letter, hence the step
            // of 2. A template "Line %d: bad" would give the pieces "Line " and ": bad"; the
            // values filled in are not compared.
            while (from < templ.size()) {
                size_t pct = templ.find('%', from);
                const std::string piece = templ.substr(from, pct == std::string::npos ? pct : pct - from);
                if (!piece.empty())
                    EXPECT_NE(std::string(e.what()).find(piece), std::string::npos) << e.what() << " / " << templ;
                if (pct == std::string::npos)
                    break;
                from = pct + 2;
            }
        }
    }
}

TEST_F(SourceTest, ErrorsNameTheLine)
{
    TFeatureCodeLibrary lib;
    lib.Silent = true;
    suite_testing::TempDir dir;
    const std::string bad = dir.write("bad.fcl", "VERSION FC SRCLIB C\r\nPROCEDURE A\r\nBEGIN\r\nIF X\r\n");
    EXPECT_FALSE(lib.LoadFromFile(bad));
    // Lines are counted from 1, and the misplaced IF is the fourth.
    EXPECT_NE(lib.LastError.find("(line 4)"), std::string::npos) << lib.LastError;
    // PROCEDURE A had been read before the error, and ParseLibrarySource by itself leaves such a
    // part in the library. LoadFromFile must not: after a failed load the library is empty.
    EXPECT_TRUE(lib.FeatureCodes.empty());
    // The length is given because the text starts with a NUL byte; without it the string would be
    // empty. It counts three control or high bytes and the seven letters.
    EXPECT_FALSE(lib.LoadFromFile(dir.write("garbage.fcl", std::string("\x00\xff\x13garbage", 10))));
    EXPECT_FALSE(lib.LoadFromFile(dir.file("missing.fcl")));
    EXPECT_TRUE(lib.Header.Items().empty());
}

TEST_F(SourceTest, SaveFailuresLeaveTheOldFile)
{
    suite_testing::TempDir dir;
    const std::string target = dir.write("lib.fcl", "old");
    TFeatureCodeLibrary lib;
    // Two codes of the same name make the library one that cannot be saved, which is the first
    // failure tested.
    for (int i = 0; i < 2; ++i) {
        auto fc = std::make_unique<TFeatureCode>(&lib);
        fc->Name = "dup";
        lib.FeatureCodes.push_back(std::move(fc));
    }
    EXPECT_THROW(lib.SaveToFile(target), ELibraryError);
    // Leaves a single code named dup, so the next save can fail only over its description.
    lib.FeatureCodes.pop_back();
    lib.FeatureCodes[0]->Description = "\xe2\x82\xac \xe4\xb8\xad"; // the euro sign fits, the CJK sign not
    // A plain try block instead of EXPECT_THROW, because the message has to be examined: it must
    // name the statement holding the character that Windows-1252 lacks.
    try {
        lib.SaveToFile(target);
        ADD_FAILURE() << "saved";
    } catch (const ELibraryError& e) {
        EXPECT_NE(std::string(e.what()).find("DESCRIPTION"), std::string::npos) << e.what();
    }
    // Checked after both failed saves: the old content is untouched and no partly written file
    // lies beside it.
    EXPECT_EQ(FileBytes(target), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
    EXPECT_THROW(lib.SaveToFile(dir.file("no/such/folder/lib.fcl")), ELibraryError);
}

TEST_F(SourceTest, Windows1252FilesAreReadAndWritten)
{
    suite_testing::TempDir dir;
    // The text is already in the writer's own form, with CRLF line ends, MATCH after DESCRIPTION
    // and a blank line after END, so a byte comparison is fair. The byte e9 is an accented e in
    // Windows-1252.
    const std::string ansi = "VERSION FC SRCLIB C\r\nDESCRIPTION Town\r\nPROCEDURE A\r\nDESCRIPTION Caf\xe9\r\nMATCH \"A\"\r\nBEGIN\r\nEND\r\n\r\n";
    TFeatureCodeLibrary lib;
    ASSERT_TRUE(lib.LoadFromFile(dir.write("a.fcl", ansi)));
    // In memory the text is UTF-8, so the single byte e9 has become the two bytes c3 a9; saving
    // turns them back into one.
    EXPECT_EQ(lib.FeatureCodes[0]->Description, "Caf\xc3\xa9");
    lib.SaveToFile(dir.file("b.fcl"));
    EXPECT_EQ(FileBytes(dir.file("b.fcl")), ansi);
    // A UTF-8 file is read as UTF-8.
    ASSERT_TRUE(lib.LoadFromFile(dir.write("c.fcl", "VERSION FC SRCLIB C\r\nDESCRIPTION Caf\xc3\xa9\r\n")));
    EXPECT_EQ(lib.GetDescription(), "Caf\xc3\xa9");
}

TEST_F(SourceTest, AwkSplitsOnSpacesOnly)
{
    TAwk awk;
    awk.SetLine("  A   b\tc  ");
    // Field 0 is the whole line and is counted, so two words give 3. The tab does not part words,
    // which is also why a tab-indented DESCRIPTION is no keyword to the parser. Asking for a field
    // past the last gives an empty string.
    EXPECT_EQ(awk.FieldCount(), 3);
    EXPECT_EQ(awk.Field(0), "  A   b\tc  ");
    EXPECT_EQ(awk.Field(2), "b\tc");
    EXPECT_EQ(awk.Field(3), "");
    EXPECT_EQ(awk.LineCount, 1);
    // Runs of blanks part the words; a line of blanks has none; a long line keeps every word.
    const struct {
        std::string line;
        std::vector<std::string> words;
    } cases[] = {
        {"", {}},
        {"     ", {}},
        {"ONE", {"ONE"}},
        {" VERSION  FC SRCLIB   C ", {"VERSION", "FC", "SRCLIB", "C"}},
        {std::string(5000, 'x') + "   y", {std::string(5000, 'x'), "y"}},
    };
    for (const auto& c : cases) {
        awk.SetLine(c.line);
        std::vector<std::string> got;
        // Starts at 1 to leave out field 0, the unsplit line.
        for (int i = 1; i < awk.FieldCount(); ++i)
            got.push_back(awk.Field(i));
        EXPECT_EQ(got, c.words) << "[" << c.line.substr(0, 40) << "]";
    }
}

} // namespace

#include "engine/schema/tLoaderInfo.h"

namespace {

// The style tables of the source text are the project's tables of the same name.
TEST_F(SourceTest, StyleTablesAreTheProjectsTables)
{
    // Pairs the message holding a table's name in the source text with the type of the project's
    // table. If either name changed alone, the two would no longer agree and this test would show
    // it.
    const std::pair<unsigned, tTableType> tables[] = {{22114, ttPointStyle}, {22125, ttLineStyle}, {22129, ttTextStyle}};
    for (const auto& [message, type] : tables) {
        const tTableLoaderInfo* info = FindTableDefinition(type);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(LoadLangString(message), info->packetTypeInfo.tableName.str());
    }
}

} // namespace
