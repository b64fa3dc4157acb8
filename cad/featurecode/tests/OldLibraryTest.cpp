// Old-format feature code libraries: their recognition and their conversion into library source
// text, checked byte for byte against golden files and read back by the library reader.
#include "FCTestSupport.h"

#include "cad/featurecode/tOldFCLibraryReader.h"
#include "testing/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace old_fc_test {

namespace fs = std::filesystem;

bool Exists(const std::string& path)
{
    // Any failure of stat counts as absent. The locked folder in the last test keeps its execute
    // bit, so stat can still look inside it.
    struct stat s{};
    return ::stat(path.c_str(), &s) == 0;
}

// A project of seven tables: points (1), lines (2), point styles (4), line styles (5), the
// mapping table (6) and annotation templates (7); view ids -2, -3, -255 and -5 name the last four.
struct Project {
    // These switches take effect in Install, so a test sets them between construction and that
    // call.
    bool codeField = true;
    bool eastBeforeNorth = false;
    int lengthUnits = 0;

    tSurveyPacketDefn points, lines, pointStyles, lineStyles, mapping, templates;

    Project()
    {
        points.AddField("Name", sftName, 32);
        lineStyles.AddField("Pattern Size", static_cast<tSurveyFieldTypes>(90), 8);
        lineStyles.AddField("Line Width", static_cast<tSurveyFieldTypes>(91), 8);
        lineStyles.AddField("Line Space", static_cast<tSurveyFieldTypes>(43), 4);
        lineStyles.AddField("Line Colour", sftColour, 4);
        pointStyles.AddField("Symbol Size", static_cast<tSurveyFieldTypes>(92), 8);
        pointStyles.AddField("Size Space", static_cast<tSurveyFieldTypes>(43), 4);
        pointStyles.AddField("Symbol Colour", sftColour, 4);
        mapping.AddField("Map Code", sftString, 60);
        lines.AddField("Line Style", sftLineStyle, 32);
        // The T names fill the places between the named fields, which puts Label Above at index 4,
        // Label at 6, Azimuth Flag at 9 and Label Below at 12. Only index 9 is not a text field.
        for (int i = 0; i < 13; ++i) {
            const char* names[] = {"T0", "T1", "T2", "T3", "Label Above", "T5", "Label", "T7", "T8", "Azimuth Flag",
                                   "T10", "T11", "Label Below"};
            if (i == 9)
                templates.AddField(names[i], sftColour, 4);
            else
                templates.AddField(names[i], sftString, 60);
        }
    }
    void Finish()
    {
        // Runs from Install and not from the constructor, because the switch is set in between.
        // Without the code field the later fields move down one place: Point Style is at index 1
        // instead of 2.
        if (codeField)
            points.AddField("Point Code", sftString, 60);
        points.AddField("Point Style", sftPointStyle, 32);
        points.AddField("Layer", sftLayer, 32);
        points.AddField("Northing", sftNorthing, 8);
        points.AddField("Easting", sftEasting, 8);
        points.AddField("Elevation", sftElevation, 8);
    }
    const tSurveyPacketDefn* Definition(long id) const
    {
        // The pointers lead into this Project, and an unknown id such as 3 gives null.
        switch (id) {
        case 1: return &points;
        case 2: return &lines;
        case 4: return &pointStyles;
        case 5: return &lineStyles;
        case 6: return &mapping;
        case 7: return &templates;
        default: return nullptr;
        }
    }
    void Install()
    {
        // The callbacks set up below capture this object, so it must neither move nor be destroyed
        // while a reader may still call them. Installing another Project replaces them.
        Finish();
        tOldFCSchema s;
        s.definition = [this](long id) { return Definition(id); };
        // Tables 4 and 6 share the name Styles; ids outside 0 to 7 give an empty name.
        s.tableName = [](long id) -> tString {
            const char* names[] = {"", "Points", "Lines", "", "Styles", "LineStyles", "Styles", "Views"};
            return id >= 0 && id < 8 ? tString(names[id]) : tString();
        };
        // Old files name some tables by a negative view id: -255 leads to the mapping table 6, and
        // a view not listed here gives 0.
        s.tableID = [](long view) -> long { return view == -2 ? 4 : view == -3 ? 5 : view == -255 ? 6 : view == -5 ? 7 : 0; };
        s.pointTableID = [] { return 1L; };
        s.lineTableID = [] { return 2L; };
        s.eastBeforeNorth = [this] { return eastBeforeNorth; };
        s.lengthUnits = [this] { return lengthUnits; };
        tOldFCSchema::Override() = s;
        // The library reader of the converted text sees the same tables.
        tFCSchema f;
        // Only four captions are known. Styles leads to the mapping table 6 and not to the point
        // styles 4, and anything else, LineStyles included, gives -1.
        f.tableIDFromCaption = [](const tString& caption) -> long {
            for (long id : {1L, 2L, 6L, 7L})
                if (caption == (id == 1 ? "Points" : id == 2 ? "Lines" : id == 6 ? "Styles" : "Views"))
                    return id;
            return -1;
        };
        f.tableClass = [](long) { return 1; };
        // Captions are compared without regard to case. An unknown table has a null definition,
        // which ends the loop at once, so it gives -1 just as an unknown field does.
        f.fieldIndex = [this](long table, const tString& field) -> int {
            const tSurveyPacketDefn* d = Definition(table);
            for (int i = 0; d && i < d->FieldCount(); ++i)
                if (d->Caption(i).CompareNoCase(field) == 0)
                    return i;
            return -1;
        };
        f.definition = [this](long table) { return Definition(table); };
        tFCSchema::Override() = f;
    }
};

class OldLibrary : public fc_test::Environment {
protected:
    void TearDown() override
    {
        // The installed callbacks point into a Project local to the test body, which is gone by
        // now.
        tOldFCSchema::Override() = tOldFCSchema();
        fc_test::Environment::TearDown();
    }
    // The conversion of the old file's text (two header lines added) in the project.
    std::string Converted(const std::string& records, Project& project, const std::string& name = "old.dat")
    {
        // The schema has to be in place before the reader works on the file.
        project.Install();
        const std::string old = dir.write(name, "Road codes\r\nVersion 6 of file format\r\n" + records);
        tOldFCLibraryReader reader;
        EXPECT_TRUE(reader.Open(old.c_str()));
        const std::string out = dir.file("new.fcl");
        EXPECT_EQ(reader.Convert(out.c_str()), 1);
        std::string bytes = suite_testing::readFile(out);
        // The old file's path is the one line that differs between runs.
        const std::string from = "; converted from " + old;
        // If the line is not there the text stays as it is, and the comparison with the golden
        // file reports it.
        if (const size_t at = bytes.find(from); at != std::string::npos)
            bytes.replace(at, from.size(), "; converted from old.dat");
        return bytes;
    }
    suite_testing::TempDir dir;
};

TEST_F(OldLibrary, OpenRecognisesTheVersionLineOnly)
{
    // The description is the first line that is not blank and the version line the next one, both
    // with outer spaces removed. A file holding the version line alone is refused, because that
    // line is then taken as the description.
    struct Case {
        const char* what;
        std::string text;
        bool recognised;
        std::string description;
    };
    // The description is cut to 26 characters, counted after conversion to UTF-8: 24 letters and
    // three umlaut-like characters make 27, so the last is dropped and 28 bytes remain. The
    // literals are split after the escapes because a following e would be read as another hex
    // digit.
    const Case cases[] = {
        {"the version line", "Codes\nVersion 6 of file format\nC X\n", true, "Codes"},
        {"in lower case", "Codes\nversion 6 of file format\n", false, ""},
        {"blank lines and spaces around", "\n  Codes \r\n\n\t Version 6 of file format  \r\n", true, "Codes"},
        {"one line", "Version 6 of file format\n", false, ""},
        {"empty", "", false, ""},
        {"40 characters", std::string(40, 'x') + "\nVersion 6 of file format\n", true, std::string(26, 'x')},
        {"Windows-1252", "Stra\xdf" "en\nVersion 6 of file format\n", true, "Stra\xc3\x9f" "en"},
        {"26 characters, not bytes", std::string(24, 'x') + "\xc3\x9f\xc3\xa4\xc3\xb6\nVersion 6 of file format\n", true,
         std::string(24, 'x') + "\xc3\x9f\xc3\xa4"},
    };
    for (const Case& c : cases) {
        const std::string path = dir.write("old.dat", c.text);
        tOldFCLibraryReader reader;
        EXPECT_EQ(reader.Open(path.c_str()), c.recognised) << c.what;
        // A refused file must leave the reader closed, not half open.
        EXPECT_EQ(reader.IsOpen(), c.recognised) << c.what;
        if (c.recognised)
            EXPECT_EQ(reader.Description(), c.description.c_str()) << c.what;
    }
    tOldFCLibraryReader reader;
    EXPECT_FALSE(reader.Open(dir.file("missing.dat").c_str()));
}

TEST_F(OldLibrary, NextTokenSkipsDelimitersAndStopsAtTheEnd)
{
    const tString text("  2.5  2 ");
    // The position is both input and output: each call starts where the last one stopped. In these
    // 9 characters the first token fills places 2 to 4 and leaves 5.
    unsigned position = 0;
    EXPECT_EQ(NextToken(text, " ", position), "2.5");
    EXPECT_EQ(position, 5u);
    EXPECT_EQ(NextToken(text, " ", position), "2");
    EXPECT_EQ(NextToken(text, " ", position), "");
    // Only a space is left after the second token, so the call skips to the end and returns an
    // empty token.
    EXPECT_EQ(position, 9u);
    // A start beyond the end gives an empty token too and leaves the position alone.
    position = 20;
    EXPECT_EQ(NextToken(text, " ", position), "");
    EXPECT_EQ(position, 20u);
}

// Every old file of the data folder converts to its golden source text (FC_UPDATE_GOLDEN=1
// rewrites them), and the source reads back without error.
TEST_F(OldLibrary, GoldenConversions)
{
    // The name picks both the input and the golden file. The expected procedures are written as
    // the loop below prints them: the name, the kind, the condition lines, then a semicolon.
    struct Case {
        const char* name;
        bool codeField = true;
        bool eastBeforeNorth = false;
        int lengthUnits = 0;
        std::string procedures = "";
    };
    const Case cases[] = {
        {"header-only"},
        {"header-no-code-field", false},
        {"header-east-first", true, true},
        {"pc-description-statement3", true, false, 0, "TREE 2 \"Point Code\"<TAB>TREE;"},
        {"ccp-statement2", true, false, 0, "KERB 3 \"Point Code\"<TAB>KERB !1;"},
        {"two-s-records", true, false, 0,
         "FENCE 2 \"Point Code\"<TAB>FENCE;WALL 2 \"Point Code\"<TAB>WALL;HEDGE 2 \"Point Code\"<TAB>HEDGE;"
         "LBL 4 \"Point Code\"<TAB>LBL;"},
        {"statement4-metric", true, false, 0, "P 2 \"Point Code\"<TAB>P;"},
        {"statement4-feet", true, false, 1, "P 2 \"Point Code\"<TAB>P;"},
        {"statements", true, false, 0, "ALL 2 \"Point Code\"<TAB>ALL;"},
        {"statement1-between", true, false, 0, "TWO 2 \"Point Code\"<TAB>TWO;FIRST 2 \"Point Code\"<TAB>FIRST;"},
    };
    // Only the presence of the variable counts, so setting it to 0 rewrites the files as well.
    const bool update = std::getenv("FC_UPDATE_GOLDEN") != nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path input = fs::path(SUITE_TEST_DATA) / "old" / (std::string(c.name) + ".old");
        const fs::path expected = fs::path(SUITE_TEST_DATA) / "old" / (std::string(c.name) + ".fcl");
        std::string records = suite_testing::readFile(input.string());
        // A new Project for each case, as the code field is added to its definition during
        // Install.
        Project project;
        project.codeField = c.codeField;
        project.eastBeforeNorth = c.eastBeforeNorth;
        project.lengthUnits = c.lengthUnits;
        const std::string source = Converted(records, project);
        // Rewriting skips the checks that follow, so a second run without the variable is needed
        // to test the new files. Binary mode keeps the line ends byte for byte.
        if (update) {
            std::ofstream(expected, std::ios::binary) << source;
            continue;
        }
        EXPECT_EQ(source, suite_testing::readFile(expected.string()));
        // A blank line in the source is a return and a line feed twice over, so two line feeds in
        // a row mean that a return was left out.
        EXPECT_EQ(source.find("\n\n"), std::string::npos) << "a line feed without its return";
        std::string error;
        tFCLibrary library;
        EXPECT_TRUE(ReadText(library, source, &error)) << error;
        // The procedures as the reader compiled them (name, kind, conditions), and the templates.
        std::string procedures;
        for (int i = 1; i < library.ProcedureCount(); ++i) {
            const tFCProcedure& p = *library.Procedure(i);
            // Declarations are passed over here and looked up by name at the end. Comparing the
            // pointer and not just the name keeps a procedure that merely shares its name with a
            // declaration.
            if (library.FindDeclaration(p.Name()) == &p)
                continue;
            procedures += std::string(p.Name().GetString()) + " " + std::to_string(p.Kind());
            for (const tString& line : p.ConditionLines())
                procedures += " " + fc_test::Shown(line);
            procedures += ";";
        }
        // Every conversion is expected to yield the Points procedure first; the header cases yield
        // nothing more.
        EXPECT_EQ(procedures, "Points 1;" + c.procedures) << fc_test::Dump(library);
        EXPECT_EQ(log, std::vector<std::string>());
        // Emptied so that messages from one case are not reported again for the next.
        log.clear();
        // These eight declarations are expected whatever the records say, Point Code even in a
        // project without a code field.
        for (const char* name : {"Point Name", "Point Code", "Point Elevation", "Point Name and Elevation",
                                 "Point Coordinates", "Line Distance", "Line Azimuth and Distance",
                                 "Line Azimuth Above Distance"})
            EXPECT_NE(library.FindDeclaration(name), nullptr) << name;
    }
}

TEST_F(OldLibrary, AFailedConversionLeavesNoFileOfTheChosenName)
{
    Project project;
    // Called directly, because the Converted helper expects success and these conversions must
    // fail.
    project.Install();
    const std::string old = dir.write("old.dat", "Codes\nVersion 6 of file format\nC A  PC\nF 03            Tree\n");
    {
        // A folder that cannot be written.
        const std::string locked = dir.file("locked");
        fs::create_directory(locked);
        // Readable and searchable but not writable, so no file can be created in it.
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
        tOldFCLibraryReader reader;
        ASSERT_TRUE(reader.Open(old.c_str()));
        // Root ignores permission bits and would succeed in writing, so the check is left out for
        // it.
        const bool root = ::geteuid() == 0;
        if (!root) {
            EXPECT_EQ(reader.Convert((locked + "/new.fcl").c_str()), 0);
            EXPECT_FALSE(Exists(locked + "/new.fcl"));
        }
        // Write permission has to return before the folder can be removed, and it must be gone
        // before the listing at the end.
        fs::permissions(locked, fs::perms::owner_all);
        fs::remove_all(locked);
    }
    // A full disk: the write of the tenth line fails.
    int writes = 0;
    // The hook is asked at each write: the first nine calls return true and the tenth false, which
    // stands for the full disk.
    tOldFCLibraryReader::WriteWatch() = [&](const std::string&) { return ++writes < 10; };
    {
        tOldFCLibraryReader reader;
        ASSERT_TRUE(reader.Open(old.c_str()));
        EXPECT_EQ(reader.Convert(dir.file("new.fcl").c_str()), 0);
    }
    // The hook is static and refers to a local counter, so it is removed before the test ends.
    tOldFCLibraryReader::WriteWatch() = nullptr;
    // Exactly ten calls show that the conversion stops at the first failed write.
    EXPECT_EQ(writes, 10);
    std::vector<std::string> left;
    // Listing the whole folder also catches a partial file left under some other name, which a
    // check for new.fcl alone would not see.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, (std::vector<std::string>{"old.dat"}));
}

} // namespace old_fc_test
