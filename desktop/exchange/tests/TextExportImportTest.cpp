// The text export and import over a project: a user format written as CSV in the OEM code page
// with CR LF, read back into a new project with equal values; the selection in its order; a
// cancelled export leaving no file; sections querying the schema's table; and the import's
// failures (unreadable file, lines that do not match, a header that does not match).
#include "desktop/shell/tests/ShellTestSupport.h"

#include "framework/app/tProgressBar.h"
#include "framework/plan/tFileImport.h"
#include "desktop/exchange/tExchangeInstall.h"
#include "desktop/exchange/tTextFileExportFilter.h"
#include "desktop/exchange/tTextFileImportFilter.h"
#include "desktop/shell/tDesktopFilters.h"
#include "desktop/shell/tDesktopSeams.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/base/tOSDirectory.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace textexchange_test {

using shell_test::MakeProject;
using shell_test::Shell;

std::string Command(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[1024];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

std::string Sql(const std::string& db, const std::string& statement)
{
    return Command("sqlite3 '" + db + "' \"" + statement + "\"");
}

std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

tASCIIFormatItem Format(const char* name, const char* table, const char* record, const char* header = "",
                        const char* footer = "")
{
    tASCIIFormatItem item;
    item.Name = name;
    item.TableName = table;
    item.TableID = tTableQuery::TableIDFromCaption(table);
    item.RecordTemplate = record;
    item.HeaderTemplate = header;
    item.FooterTemplate = footer;
    item.Extension = "csv";
    return item;
}

struct Project {
    explicit Project(Shell& shell, const std::string& name) : folder(shell.dir.file("Projects/" + name)), db(folder + "/qvx_v160.MDB")
    {
        MakeProject(folder);
    }
    std::string folder, db;
};

constexpr const char* kCsv = "[Name],[Northing],[Easting],[Elevation],[Description]\\n";

TEST(TextExport, UserFormatRoundTripsThroughAnotherProject)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Project from(shell, "From");
    Sql(from.db, "INSERT INTO Point (Name, Northing, Easting, Elevation, Description, HorizontalQuality) VALUES "
                 "('P1', 5000.125, 2000.5, 101.25, 'M\xC3\xBCller', 0), ('P2', 5100, 2100.75, 99.5, 'fence', 0), "
                 "('P3', 5200.5, 2200, 98, 'gate', 0)");
    ASSERT_NE(shell.app->OpenDocumentFile(from.folder.c_str()), nullptr);

    tASCIIFormatList formats;
    formats.Add(Format("Points CSV", "Point", kCsv, "Name,North,East,Elevation,Description"));
    tTextFileExportFilter exporter(3, &formats, tString());
    ASSERT_EQ(exporter.FilterCount(), 1);
    EXPECT_EQ(std::string(exporter.CommonDialogFileFilter(0).GetString()), "Points CSV (*.csv)|*.csv|");
    const std::string out = shell.dir.file("points.csv");
    tExportOptions all;
    ASSERT_EQ(exporter.ExportFile(0, out.c_str(), &all), 1);

    const std::string bytes = Slurp(out);
    EXPECT_NE(bytes.find("M\x81ller"), std::string::npos) << "the umlaut in code page 437";
    EXPECT_EQ(bytes.find("\n"), bytes.find("\r\n") + 1) << "CR LF line ends";
    EXPECT_NE(Command("file -e csv '" + out + "'").find("CRLF"), std::string::npos);
    EXPECT_EQ(Command("iconv -f CP437 -t UTF-8 '" + out + "' | sed -n 2p | tr -d '\\r'"), "P1,5000.125,2000.500,101.250,M\xC3\xBCller")
        << bytes;
    EXPECT_EQ(Command("grep -c '' '" + out + "'"), "4") << "a header and one line per record";
    EXPECT_FALSE(std::filesystem::exists(out + ".part"));

    // sqlite3 reads the file back to the project's rows.
    const std::string check = shell.dir.file("check.db");
    const std::string utf8 = shell.dir.file("points-utf8.csv");
    Command("iconv -f CP437 -t UTF-8 '" + out + "' | tr -d '\\r' > '" + utf8 + "'");
    Command("sqlite3 '" + check + "' -cmd '.mode csv' '.import " + utf8 + " t'");
    EXPECT_EQ(Sql(check, "SELECT Name, CAST(North AS REAL), CAST(East AS REAL), CAST(Elevation AS REAL), Description FROM t ORDER BY Name"),
              Sql(from.db, "SELECT Name, Northing, Easting, Elevation, Description FROM Point ORDER BY Name"));

    // The file imports into a new project with equal values.
    shell.app->CloseProject();
    Project into(shell, "Into");
    ASSERT_NE(shell.app->OpenDocumentFile(into.folder.c_str()), nullptr);
    tASCIIFormatList imports;
    // Read lines end where the template ends: the import's record template has no line break.
    imports.Add(Format("Points CSV", "Point", "[Name],[Northing],[Easting],[Elevation],[Description]",
                       "Name,North,East,Elevation,Description"));
    tTextFileImportFilter importer(3, &imports);
    tImportReporter reporter;
    tSelectionSet made;
    tFileImportFilterOptions options;
    tString path(out.c_str());
    EXPECT_EQ(importer.ImportFile(0, path, 0, options, nullptr, &reporter, &made), kTextImportDone) << reporter.Text();
    EXPECT_EQ(reporter.Count(tImportReporter::ErrorLine), 0) << reporter.Text();
    const std::string columns = "SELECT Name, ROUND(Northing, 6), ROUND(Easting, 6), ROUND(Elevation, 6), Description FROM Point ORDER BY Name";
    EXPECT_EQ(Sql(into.db, columns), Sql(from.db, columns));
    EXPECT_EQ(made.GetSize(), 3);
}

TEST(TextExport, SelectionOrderCancelAndSections)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Project project(shell, "Sel");
    Sql(project.db, "INSERT INTO Point (Name, Northing, Easting, HorizontalQuality) VALUES ('A', 1, 1, 0), ('B', 2, 2, 0), ('C', 3, 3, 0)");
    ASSERT_NE(shell.app->OpenDocumentFile(project.folder.c_str()), nullptr);
    KodrinMasterClient* client = tTolvarApp::Client();
    const long points = client->TableQuery()->PointTableID();
    tSelectionSet* selection = client->TheSelectionSet();
    ASSERT_NE(selection, nullptr);
    selection->Add(0, tRecordHandle(points, 3));
    selection->Add(0, tRecordHandle(points, 1));

    tASCIIFormatList formats;
    // A template without a final line break still gives a line per record; the second section
    // names its table by a caption the SQL must not see.
    tASCIIFormatItem format = Format("Names", "Point", "[Name]", "head", "foot");
    tASCIIFormatItem second = Format(">Again", "point", "+[Name]");
    format.AppendSection(second);
    formats.Add(format);
    tTextFileExportFilter exporter(3, &formats, tString());
    const std::string out = shell.dir.file("names.txt");
    tExportOptions selected{1, 0};
    ASSERT_EQ(exporter.ExportFile(0, out.c_str(), &selected), 1);
    EXPECT_EQ(Slurp(out), "head\r\nC\r\nA\r\nfoot\r\n+C\r\n+A\r\n");

    // Cancelled after the first record of each section: the section's footer is still written,
    // the next section follows, and the export keeps its file and counts as written.
    const std::string cancelled = shell.dir.file("cancelled.txt");
    tTextFileExportFilter::ProgressWatch() = [](tProgressBar& bar) { bar.PressCancel(); };
    tExportOptions all;
    EXPECT_EQ(exporter.ExportFile(0, cancelled.c_str(), &all), 1);
    tTextFileExportFilter::ProgressWatch() = nullptr;
    EXPECT_EQ(exporter.Cancelled(), 1);
    EXPECT_EQ(Slurp(cancelled), "head\r\nA\r\nfoot\r\n+A\r\n");
    EXPECT_FALSE(std::filesystem::exists(cancelled + ".part"));

    // A folder that does not exist: message 1060, answer 0.
    const size_t prompts = shell.prompter.Prompts().size();
    EXPECT_EQ(exporter.ExportFile(0, shell.dir.file("none/x.txt").c_str(), &all), 0);
    ASSERT_EQ(shell.prompter.Prompts().size(), prompts + 1);
    EXPECT_NE(std::string(shell.prompter.Prompts().back().text.GetString()).find("could not be opened"), std::string::npos);

    // A read-only target is refused with the same message and left as it was; a writable one is
    // replaced.
    const std::string readOnly = shell.dir.write("kept.txt", "kept");
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    EXPECT_EQ(exporter.ExportFile(0, readOnly.c_str(), &all), 0);
    ASSERT_EQ(shell.prompter.Prompts().size(), prompts + 2);
    EXPECT_NE(std::string(shell.prompter.Prompts().back().text.GetString()).find("could not be opened"), std::string::npos);
    EXPECT_EQ(Slurp(readOnly), "kept");
    EXPECT_FALSE(std::filesystem::exists(readOnly + ".part"));
    const std::string writable = shell.dir.write("replaced.txt", "old");
    EXPECT_EQ(exporter.ExportFile(0, writable.c_str(), &selected), 1);
    EXPECT_EQ(Slurp(writable), "head\r\nC\r\nA\r\nfoot\r\n+C\r\n+A\r\n");

    // Using the second format swaps it with the first; a format of an unknown table is refused.
    formats.Add(Format("Unknown", "NoSuchTable", "[Name]"));
    tTextFileExportFilter two(3, &formats, tString());
    tArrayOfStrings files;
    EXPECT_EQ(two.GetFiles(1, files), 0);
    EXPECT_EQ(two.GetFiles(0, files), 1);
    // The options flags: the first only when every section is a plain table, the second unless the
    // format is named as an observation file's.
    EXPECT_EQ(two.OffersCoordinateChoice(0), 1);
    EXPECT_EQ(two.OffersCoordinateChoice(1), 0);
    EXPECT_EQ(two.OffersUnitChoice(0), 1);
    tASCIIFormatList observations;
    observations.Add(Format("ASCII Observation File (mine)", "Point", "[Name]"));
    tTextFileExportFilter obs(3, &observations, tString());
    EXPECT_EQ(obs.OffersUnitChoice(0), 0);
    EXPECT_EQ(obs.OffersCoordinateChoice(0), 1);
    two.SetLastEntry(0);
    EXPECT_EQ(two.Modified(), 0);
    two.SetLastEntry(1);
    EXPECT_EQ(std::string(two.FilterName(0).GetString()), "Unknown");
    EXPECT_EQ(two.FilterName(2).GetLength(), 0);
}

TEST(TextImport, FailuresAreReportedAndLinesSkipped)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    Project project(shell, "Imp");
    ASSERT_NE(shell.app->OpenDocumentFile(project.folder.c_str()), nullptr);
    tASCIIFormatList formats;
    formats.Add(Format("NEE", "Point", "[Name],[Northing],[Easting]"));
    formats.Add(Format("With header", "Point", "[Name],[Northing],[Easting]", "POINTS\\n"));
    formats.Add(Format("Name only", "Point", "[Name]"));
    formats.Add(Format("Unknown table", "NoSuchTable", "[Name],[Northing],[Easting]"));
    tTextFileImportFilter importer(3, &formats);
    tFileImportFilterOptions options;

    const auto import = [&](unsigned format, const std::string& content, tImportReporter& reporter) {
        const std::string path = shell.dir.file("in.txt");
        Put(path, content);
        tString file(path.c_str());
        tSelectionSet made;
        return importer.ImportFile(format, file, 0, options, nullptr, &reporter, &made);
    };

    // A line far longer than any buffer and a garbage line are reported with their line numbers
    // and skipped; the good lines are written.
    {
        tImportReporter reporter;
        const std::string longLine = "L," + std::string(40000, '7') + ",x\r\n";
        EXPECT_EQ(import(0, "1,100,200\r\n" + longLine + std::string("\x01\xff\xfe garbage\r\n", 13) + "2,300,400\r\n", reporter),
                  kTextImportDone);
        EXPECT_EQ(reporter.Count(tImportReporter::ErrorLine), 2) << reporter.Text();
        EXPECT_NE(reporter.Text().find("Line 2"), std::string::npos) << reporter.Text();
        EXPECT_NE(reporter.Text().find("Line 3"), std::string::npos) << reporter.Text();
        EXPECT_EQ(Sql(project.db, "SELECT Name, ROUND(Northing, 6), ROUND(Easting, 6) FROM Point ORDER BY 1"),
                  "1|100.0|200.0\n2|300.0|400.0");
    }
    // A file that cannot be opened fails the import, with a report.
    {
        tImportReporter reporter;
        tString missing(shell.dir.file("missing.txt").c_str());
        tSelectionSet made;
        EXPECT_EQ(importer.ImportFile(0, missing, 0, options, nullptr, &reporter, &made), kTextImportFailed);
        EXPECT_EQ(reporter.Count(tImportReporter::ErrorLine), 1);
    }
    // A header that does not match fails before any record.
    {
        tImportReporter reporter;
        EXPECT_EQ(import(1, "SOMETHING ELSE\r\n9,1,1\r\n", reporter), kTextImportFailed);
        EXPECT_EQ(Sql(project.db, "SELECT COUNT(*) FROM Point WHERE Name = '9'"), "0");
    }
    // A format of a table the project does not have fails with a report, before any line.
    {
        tImportReporter reporter;
        EXPECT_EQ(import(3, "U1,1,2\r\n", reporter), kTextImportFailed);
        EXPECT_EQ(reporter.Count(tImportReporter::ErrorLine), 1) << reporter.Text();
        EXPECT_EQ(Sql(project.db, "SELECT COUNT(*) FROM Point WHERE Name = 'U1'"), "0");
    }
    // A record that gives only a name writes nothing and says so for each line.
    {
        tImportReporter reporter;
        EXPECT_EQ(import(2, "X1\r\nX2\r\n", reporter), kTextImportDone);
        EXPECT_EQ(reporter.Count(tImportReporter::ErrorLine), 2) << reporter.Text();
        EXPECT_EQ(Sql(project.db, "SELECT COUNT(*) FROM Point WHERE Name LIKE 'X%'"), "0");
    }
}

// The supplied definitions reach the import and export dialogs through the desktop subsystem's
// contributions; a project's own copy, whatever the letter case of its name, comes first.
TEST(TextFilters, SuppliedDefinitionsThroughTheDesktopContributions)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    tOSDirectory::Initialise(SUITE_SOURCE_DIR "/resources/brannock/brannock");
    InstallExchangeFilters();
    Project project(shell, "Filters");
    ASSERT_NE(shell.app->OpenDocumentFile(project.folder.c_str()), nullptr);

    const auto listed = [](tFilterArray& filters) {
        std::string text;
        for (auto& filter : filters) {
            text += std::to_string(filter->FilterCategory()) + ":";
            for (int i = 0; i < filter->FilterCount(); ++i)
                text += std::string(filter->FilterName(static_cast<unsigned>(i)).GetString()) + ";";
            text += " ";
        }
        return text;
    };
    {
        tFilterArray exports;
        DesktopExportFilters(exports, 1, 0);
        EXPECT_EQ(listed(exports), "0:Comma Delimited (*.csv);Space Delimited (*.txt); 1:Geographic Comma Delimited (*.csv); "
                                   "2:Fixed Width Points (*.txt); 3: ");
        tFilterArray imports;
        DesktopImportFilters(imports, 1, 0);
        EXPECT_EQ(listed(imports), "0:Comma Delimited (*.csv);Name, East, North, Elevation (*.csv); 1:Geographic Comma Delimited (*.csv); 3: "
                                   "4:ASCII Observation File; ");
    }

    // The project's copy, named in capitals.
    std::filesystem::copy_file(SUITE_SOURCE_DIR "/resources/brannock/System/asciiexp.dat", project.folder + "/ASCIIEXP.DAT");
    tASCIIFormatList list;
    ASSERT_EQ(ReadASCIIFormatFile((project.folder + "/ASCIIEXP.DAT").c_str(), kAsciiExportCategory, list), 1);
    tASCIIFormatItem mine;
    mine.Name = "Mine";
    mine.TableName = "Point";
    mine.RecordTemplate = "[Name]";
    tASCIIFormatList user;
    user.Add(mine);
    ASSERT_EQ(SaveASCIIFormatFile((project.folder + "/ASCIIEXP.DAT").c_str(), kAsciiExportCategory, user), 1);
    tString path;
    ASSERT_TRUE(tDesktopContributions::Current().readAsciiFormats(0, path));
    EXPECT_EQ(std::string(path.GetString()), project.folder + "/ASCIIEXP.DAT");
    std::unique_ptr<tFileFilter> own = tDesktopContributions::Current().textFilter(0, 3);
    ASSERT_EQ(own->FilterCount(), 1);
    EXPECT_EQ(std::string(own->FilterName(0).GetString()), "Mine");

    tDesktopContributions::Reset();
    tDesktopDialogs::Reset();
}

// Every shipped text export, over points of unknown height, ellipsoid height and position: each
// writes its file with the points it can place, and no byte of it is the unknown real 1e308 (as
// text, in any of its forms, or as a double); the unknown values are empty.
TEST(TextFilters, NoShippedFormatWritesTheUnknownReal)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    tOSDirectory::Initialise(SUITE_SOURCE_DIR "/resources/brannock/brannock");
    InstallExchangeFilters();
    Project project(shell, "Unknowns");
    Sql(project.db, "INSERT INTO Point (Name, Northing, Easting, Elevation, EllipsoidHeight, Latitude, Longitude, Description)"
                    " VALUES ('P1', 5000.125, 2000.5, NULL, NULL, NULL, NULL, 'no height'),"
                    " ('P2', 5100, 2100.75, 99.5, NULL, 0.8, 0.2, 'fence'), ('P3', NULL, NULL, NULL, NULL, NULL, NULL, 'nowhere')");
    ASSERT_NE(shell.app->OpenDocumentFile(project.folder.c_str()), nullptr);
    tFilterArray exports;
    DesktopExportFilters(exports, 1, 0);
    const double null = 1e308;
    const std::string forms[] = {std::string(reinterpret_cast<const char*>(&null), sizeof null), "e+308", "E+308", "e308",
                                 "100000000000000000000000000000"};
    int written = 0;
    for (auto& filter : exports) {
        auto* text = dynamic_cast<tFileExportFilter*>(filter.get());
        for (int i = 0; text && i < text->FilterCount(); ++i) {
            const std::string name = text->FilterName(static_cast<unsigned>(i)).GetString();
            SCOPED_TRACE(name);
            const std::string out = shell.dir.file("export-" + std::to_string(written) + ".txt");
            tExportOptions all;
            ASSERT_EQ(text->ExportFile(static_cast<unsigned>(i), out.c_str(), &all), 1);
            const std::string bytes = Slurp(out);
            EXPECT_NE(bytes.find("P2"), std::string::npos) << bytes;
            for (const std::string& form : forms)
                EXPECT_EQ(bytes.find(form), std::string::npos) << bytes;
            ++written;
        }
    }
    EXPECT_EQ(written, 4);
    tDesktopContributions::Reset();
    tDesktopDialogs::Reset();
}

} // namespace textexchange_test
