// Reading text back against compiled templates, and the sources that deliver the text.
#include "engine/base/TempHeap.h"
#include "engine/macros/tMacroCustomization.h"
#include "engine/macros/tMacroEngine.h"
#include "engine/macros/tMacroInterpretationSource.h"
#include "engine/macros/tMacroParseInformation.h"
#include "engine/macros/tMacros.h"
#include "engine/settings/tRequester.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Templates in these tests take keywords by code, so they don't depend on the keyword texts
// loaded.
tString Keyword(int code) { return tMacros::GetFieldCodeText(code); }

// The order of the AddField calls fixes the indices used throughout: 0 name, 1 northing, 2
// easting, 3 elevation. Reader::Name, Reader::Real and Import all rely on it.
tSurveyPacketDefn ImportDefinition()
{
    tPacketTypeInfo info(ttNone, "Points", spcDerivedView, 0, 0);
    tSurveyPacketDefn d(info, 1);
    d.AddField("Name", sftName, 32);
    d.AddField("Northing", sftNorthing, 0);
    d.AddField("Easting", sftEasting, 0);
    d.AddField("Elevation", sftElevation, 0);
    return d;
}

// A template is compiled once and then read against any number of lines, all into the same packet,
// so results must be fetched before the next read. The definition is declared before the packet
// because the packet's initialiser calls Generate on it.
struct Reader {
    tMacros macros;
    tSurveyPacketDefn definition = ImportDefinition();
    std::unique_ptr<tSurveyPacket> packet{definition.Generate()};
    tMacroParseInformation info;
    tRequester requested;
    tMacroCustomization custom;

    explicit Reader(const tString& tmpl)
    {
        // The customisation is set up before compiling, and Read passes the same object again, so
        // both steps work with the same punctuation and null text.
        custom.StandardPunctuation(1);
        custom.NullString("-");
        // The returned text is of no interest here; the call is made for the parse information it
        // fills.
        macros.Substitute(tmpl, packet.get(), tMacros::kReading, &info, &custom);
    }
    int Read(tMacroInterpretationSource& source)
    {
        return macros.Interpret(source, packet.get(), requested, info, 0, &custom);
    }
    int ReadLine(const char* line)
    {
        // The source lives for this one call, so no cursor or error carries over to the next line.
        // A test that needs the error has to hold a source itself, as Import does.
        tMacroInterpretationSource source;
        source.SetCurrentLine(line);
        return Read(source);
    }
    tString Name() const
    {
        tString v;
        packet->GetField(0, v);
        return v;
    }
    double Real(int field) const
    {
        double v = 0;
        packet->GetField(field, v);
        return v;
    }
};

// One import the way the import filter runs it: every line read once, failures noted and skipped.
struct ImportRun {
    // Names and values grow together, one entry for each record read. Errors and errorColumns grow
    // together, one entry for each failure.
    std::vector<tString> names;
    std::vector<std::vector<double>> values;
    std::vector<std::pair<int, tString>> errors;  // line number, message
    std::vector<int> errorColumns;
    int calls = 0;
};

ImportRun Import(const std::string& path, const tString& tmpl)
{
    Reader reader(tmpl);
    tMacroInterpretationSourceFile file;
    ImportRun run;
    // A file that cannot be opened gives an empty run with no calls counted.
    if (!file.Open(path.c_str())) return run;
    // The limit of 1000 calls turns a template that never moves the source on into a failed
    // expectation instead of an endless loop.
    while (!file.IsEOF() && run.calls < 1000) {
        ++run.calls;
        if (reader.Read(file)) {
            run.names.push_back(reader.Name());
            run.values.push_back({reader.Real(1), reader.Real(2), reader.Real(3)});
        } else {
            tString message;
            int templateColumn = 0, inputColumn = 0;
            // The message, the columns and the line number are taken before the line is discarded,
            // while the source still stands on the line that failed.
            file.Error(message, templateColumn, inputColumn);
            run.errors.emplace_back(file.LineNumber(), message);
            run.errorColumns.push_back(inputColumn);
            file.DiscardCurrentLine();
        }
    }
    return run;
}

}  // namespace

TEST(MacroSource, ReadingOperationsOfOneLine)
{
    tMacroInterpretationSource s;
    tString text;
    int a = 0, b = 0;
    // A source that has recorded no error answers an empty message and -1 for both columns.
    s.Error(text, a, b);
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, -1);
    char c = 0;
    EXPECT_EQ(s.NextChar(c), 0);

    s.SetCurrentLine("ab;cd\n");
    // A text that isn't found leaves the cursor where it was, so the search for the semicolon
    // below still starts at the beginning.
    EXPECT_EQ(s.ReadTo("x", text), 0);
    EXPECT_EQ(s.Cursor(), 0);
    EXPECT_EQ(s.ReadTo(";", text), 1);
    EXPECT_EQ(text, tString("ab"));
    EXPECT_EQ(s.Cursor(), 2);
    // Columns count from 1 and the cursor from 0, so column 5 is cursor 4. Column 3 then lies
    // behind the cursor and column 7 beyond the line's six characters; both are refused.
    EXPECT_EQ(s.GoToColumn(5), 1);
    EXPECT_EQ(s.Cursor(), 4);
    EXPECT_EQ(s.GoToColumn(3), 0);
    EXPECT_EQ(s.GoToColumn(7), 0);
    EXPECT_EQ(s.SkipPast("zz"), 0);

    s.SetCurrentLine("ab\n");
    EXPECT_EQ(s.GoToColumn(4), 0);
    EXPECT_EQ(s.UnreadChar(), 1);
    // Stepping back from the first character leaves the cursor at -1, in front of the line.
    EXPECT_EQ(s.Cursor(), -1);

    // Counts and columns are characters: a multibyte character is never split.
    s.SetCurrentLine("Ærø;x\n");
    // The first letter takes two bytes in UTF-8, yet a count of 2 gives two whole letters.
    // Likewise column 4 is the semicolon, though it is the fifth byte.
    EXPECT_EQ(s.ReadCount(text, 2), 1);
    EXPECT_EQ(text, tString("Ær"));
    EXPECT_EQ(s.ReadCount(text, 10), 0);
    EXPECT_EQ(s.GoToColumn(4), 1);
    EXPECT_EQ(s.NextChar(c), 1);
    EXPECT_EQ(c, ';');

    s.SetCurrentLine("a;b;c\n");
    s.NextChar(c);
    s.ReplaceInRest(";", ",");
    EXPECT_EQ(s.CurrentLine(), tString("a,b,c\n"));
}

TEST(MacroSource, FileLinesAreWholeUtf8AndEndInOneLineFeed)
{
    suite_testing::TempDir dir;
    const std::string path = dir.file("in.txt");
    const std::string longLine(5000, 'z');
    // The file is written in binary mode so that the line ends and the single byte 82 hex reach it
    // unchanged. The last line has no line end at all.
    std::ofstream(path, std::ios::binary) << "one\r\n" << longLine << "\n" << "caf\x82" << "\n" << "last";
    tMacroInterpretationSourceFile f;
    EXPECT_EQ(f.Open(dir.file("missing.txt").c_str()), 0);
    ASSERT_EQ(f.Open(path.c_str()), 1);
    // The size counts the bytes in the file, so the carriage return is included and the accented
    // letter is one byte.
    EXPECT_EQ(f.Size(), 3 + 2 + 5000 + 1 + 4 + 1 + 4);
    ASSERT_EQ(f.ReadLine(), 1);
    EXPECT_EQ(f.CurrentLine(), tString("one\n"));
    ASSERT_EQ(f.ReadLine(), 1);
    EXPECT_EQ(f.CurrentLine(), tString(longLine + "\n"));
    ASSERT_EQ(f.ReadLine(), 1);
    // A lone byte 82 hex is not valid UTF-8. The current line holds it converted to an accented e,
    // while the raw line keeps the byte.
    EXPECT_EQ(f.CurrentLine(), tString("café\n"));
    EXPECT_EQ(f.RawLine(), tString("caf\x82\n"));
    ASSERT_EQ(f.ReadLine(), 1);
    EXPECT_EQ(f.CurrentLine(), tString("last\n"));
    EXPECT_EQ(f.LineNumber(), 4);
    EXPECT_EQ(f.ReadLine(), 0);
    // BytesRead counts what was taken from the file, not the converted lines, so it ends exactly
    // at the file's size.
    EXPECT_EQ(f.BytesRead(), f.Size());
}

TEST(MacroInterpret, FieldsBetweenSeparatorsWidthsAndFixedTexts)
{
    Reader csv("[Name],[Northing],[Easting]");
    EXPECT_EQ(csv.ReadLine("P1,100.5,200.25\n"), 1);
    EXPECT_EQ(csv.Name(), tString("P1"));
    EXPECT_DOUBLE_EQ(csv.Real(1), 100.5);
    EXPECT_DOUBLE_EQ(csv.Real(2), 200.25);
    // Fields not read but derivable are filled from the values read, or made null.
    EXPECT_EQ(csv.Real(3), 1e308);

    // A width takes exactly that many characters and the blanks are trimmed afterwards. "  P2  "
    // is six long, so the comma follows as the template demands. With one more blank, the seventh
    // character is a blank where the comma must be, and the read fails.
    Reader fixed("[Name:6],[Elevation]");
    EXPECT_EQ(fixed.ReadLine("  P2  ,12.5\n"), 1);
    EXPECT_EQ(fixed.Name(), tString("P2"));
    EXPECT_DOUBLE_EQ(fixed.Real(3), 12.5);
    EXPECT_EQ(fixed.ReadLine("  P2   ,12.5\n"), 0);

    // A macro with a fixed text consumes no input, so the whole line is left for the elevation.
    Reader constant("[Name:=ABC][Elevation]");
    EXPECT_EQ(constant.ReadLine("7\n"), 1);
    EXPECT_EQ(constant.Name(), tString("ABC"));
    EXPECT_DOUBLE_EQ(constant.Real(3), 7.0);
}

TEST(MacroInterpret, ImpliedDecimalsNullTextAndReplacement)
{
    const tString noPoint = Keyword(188);
    Reader implied("[Elevation:.3:" + noPoint + "]");
    struct Case {
        const char* input;
        double value;
    };
    // With .3 the last three digits are the decimals: 12345 is 12.345, and 5 is filled up to
    // 0.005. A sign is kept.
    for (const Case& c : {Case{"12345\n", 12.345}, Case{"5\n", 0.005}, Case{"-1500\n", -1.5}}) {
        EXPECT_EQ(implied.ReadLine(c.input), 1) << c.input;
        EXPECT_DOUBLE_EQ(implied.Real(3), c.value) << c.input;
    }
    // The null text set in Reader is also a minus sign. Alone it means null, while in front of
    // digits, as in -1500 above, it belongs to the number.
    EXPECT_EQ(implied.ReadLine("-\n"), 1);
    EXPECT_EQ(implied.Real(3), 1e308);

    // A packet field's text is trimmed before it is stored; a value the record does not hold (the
    // ellipsoid height, asked for by its field code) is read as it stands.
    Reader field("[Name],[Elevation]");
    EXPECT_EQ(field.ReadLine("P1, -\n"), 1);
    EXPECT_EQ(field.Real(3), 1e308);
    Reader asked("[Name],[" + Keyword(61) + "]");
    EXPECT_EQ(asked.ReadLine("P1,-\n"), 1);
    EXPECT_EQ(asked.ReadLine("P1, -\n"), 0);

    // The replacement stands first in the template, so the semicolon has already become a comma
    // when the separator is matched.
    Reader replaced("[" + Keyword(22) + "<;><,>][Name],[Elevation]");
    EXPECT_EQ(replaced.ReadLine("P1;5\n"), 1);
    EXPECT_EQ(replaced.Name(), tString("P1"));
    EXPECT_DOUBLE_EQ(replaced.Real(3), 5.0);
}

TEST(MacroInterpret, ReadingDirectives)
{
    const tString read = Keyword(13) + ".";
    Reader blanks("[" + read + Keyword(104) + "][Name]");
    EXPECT_EQ(blanks.ReadLine("    P9\n"), 1);
    EXPECT_EQ(blanks.Name(), tString("P9"));
    // Having no blanks to skip is not an error.
    EXPECT_EQ(blanks.ReadLine("P8\n"), 1);
    EXPECT_EQ(blanks.Name(), tString("P8"));

    Reader column("[" + read + Keyword(108) + ":5][Name]");
    EXPECT_EQ(column.ReadLine("abcdP5\n"), 1);
    EXPECT_EQ(column.Name(), tString("P5"));
    // The line is too short to have a column 5, which fails the read.
    EXPECT_EQ(column.ReadLine("abc\n"), 0);

    // Reading goes on behind the text that was searched for, so neither "xx " nor "id=" gets into
    // the name.
    Reader find("[" + read + Keyword(109) + ":id=][Name]");
    EXPECT_EQ(find.ReadLine("xx id=P6\n"), 1);
    EXPECT_EQ(find.Name(), tString("P6"));

    // Three line breaks consumed on every call.
    suite_testing::TempDir dir;
    const std::string path = dir.file("blocks.txt");
    std::ofstream(path) << "h1\nh2\nh3\nA\nh1\nh2\nh3\nB\n";
    Reader lines("[" + read + Keyword(106) + ":3][Name]");
    tMacroInterpretationSourceFile f;
    ASSERT_EQ(f.Open(path.c_str()), 1);
    std::vector<tString> names;
    // The bound on the names ends the loop even if the source never reaches its end.
    while (!f.IsEOF() && names.size() < 10) {
        ASSERT_EQ(lines.Read(f), 1);
        names.push_back(lines.Name());
    }
    EXPECT_EQ(names, (std::vector<tString>{"A", "B"}));
}

TEST(MacroInterpret, BadLinesAreReportedAndTheRestImported)
{
    suite_testing::TempDir dir;
    const std::string path = dir.file("points.csv");
    std::ofstream(path) << "P1,1,2\nP2,x,3\nP3 4\nP4,5,6\n";
    const ImportRun run = Import(path, "[Name],[Northing],[Easting]");
    EXPECT_EQ(run.names, (std::vector<tString>{"P1", "P4"}));
    ASSERT_EQ(run.errors.size(), 2u);
    EXPECT_EQ(run.errors[0].first, 2);
    // The message carries the text that could not be read as a number. In "P2,x,3" that is the
    // fourth character, and the reported column is 4.
    EXPECT_EQ(run.errors[0].second, tString(LoadStr(1076)).Replace("%1", "x"));
    EXPECT_EQ(run.errorColumns[0], 4);
    // "P3 4" has no comma to end the name, which gives a different message from a bad number.
    EXPECT_EQ(run.errors[1].first, 3);
    EXPECT_EQ(run.errors[1].second, tString(LoadStr(1083)));
    EXPECT_EQ(run.calls, 4);
}

TEST(MacroInterpret, EveryTemplateMovesOnToTheNextLine)
{
    suite_testing::TempDir dir;
    const std::string path = dir.file("lines.txt");
    std::ofstream(path) << "5.5\nbad\n7.25\n";
    const tString read = Keyword(13) + ".";
    struct Case {
        tString tmpl;
        size_t records;
    };
    const Case cases[] = {
        {"[Elevation]", 2},                                  // only rest-of-line values
        {"[Elevation][Elevation:" + Keyword(187) + "]", 2},  // the same text read twice
        {"[NoSuchMacro]", 0},                                // literal text that never matches
        {"[" + Keyword(16) + "]", 3},                         // nothing read at all
        {"[" + read + Keyword(104) + "][Elevation]", 2},
        {"[" + read + Keyword(107) + "]|", 3},
    };
    for (const Case& c : cases) {
        const ImportRun run = Import(path, c.tmpl);
        EXPECT_EQ(run.calls, static_cast<int>(run.names.size() + run.errors.size())) << c.tmpl.GetString();
        // The file has three lines, so more than three calls would mean that some call left its
        // line unconsumed.
        EXPECT_LE(run.calls, 3) << c.tmpl.GetString();
        EXPECT_EQ(run.names.size(), c.records) << c.tmpl.GetString();
    }
    // A value after a skipped line comes from the next line, not the stale one.
    const ImportRun run = Import(path, "[Elevation]");
    ASSERT_EQ(run.values.size(), 2u);
    EXPECT_DOUBLE_EQ(run.values[0][2], 5.5);
    EXPECT_DOUBLE_EQ(run.values[1][2], 7.25);
}

TEST(MacroInterpret, ExportedTextReadsBackToTheSameValues)
{
    tMacros macros;
    tSurveyPacketDefn d = ImportDefinition();
    tMacroCustomization custom;
    custom.StandardPunctuation(1);
    custom.NullString("-");
    struct Row {
        const char* name;
        double n, e, h;
    };
    // The values are exact at four decimals, so the round trip can be compared without loss. The
    // second row covers a negative number, zero and a null elevation, which is written as the null
    // text "-".
    const Row rows[] = {{"A1", 5000.125, 2000.5, 101.25}, {"B-2", -12.5, 0.0, 1e308}, {"C3", 1e6, 2e6, -3.5}};

    const tString csvOut = "[Name],[Northing:.4],[Easting:.4],[Elevation:.4]|";
    // Widths and decimals must agree with fixedIn, since fixed columns have no separators. The
    // elevation is written without its point: 101.25 at four decimals is 1012500, and reading
    // divides by 10000 again. The closing bar supplies the line end, as the stream adds none.
    const tString fixedOut = "[Name:-6][Northing:14.4][Easting:14.4][Elevation:10.4:" + Keyword(188) + "]|";
    const tString csvIn = "[Name],[Northing],[Easting],[Elevation]";
    const tString fixedIn = "[Name:6][Northing:14][Easting:14][Elevation:10.4:" + Keyword(188) + "]";
    for (const auto& pair : {std::make_pair(csvOut, csvIn), std::make_pair(fixedOut, fixedIn)}) {
        suite_testing::TempDir dir;
        const std::string path = dir.file("out.txt");
        {
            // The stream closes at the end of this block, so everything is written out before
            // Import opens the file.
            std::ofstream out(path);
            // The first row compiles the template into this object and the other rows replay it. A
            // new one is needed for each template, because a filled one is replayed without
            // scanning the text again.
            tMacroParseInformation compiled;
            for (const Row& r : rows) {
                std::unique_ptr<tSurveyPacket> p(d.Generate());
                p->SetField(0, r.name);
                p->SetField(1, r.n);
                p->SetField(2, r.e);
                p->SetField(3, r.h);
                out << macros.Substitute(pair.first, p.get(), 0, &compiled, &custom).GetString();
            }
        }
        const ImportRun run = Import(path, pair.second);
        // The check has to stop the test here, because the loop below indexes three records.
        ASSERT_EQ(run.names.size(), 3u) << pair.first.GetString();
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(run.names[i], tString(rows[i].name));
            EXPECT_DOUBLE_EQ(run.values[i][0], rows[i].n);
            EXPECT_DOUBLE_EQ(run.values[i][1], rows[i].e);
            EXPECT_DOUBLE_EQ(run.values[i][2], rows[i].h);
        }
    }
}
