/*
 * Runs the import filter against temporary project, share and input folders and checks result
 * codes, folder contents, warnings and message box texts. Two builders make small SP3 and EF18
 * inputs with a chosen coverage, and the fixture's Import prepares and imports them as one run.
 * The same filter object serves all runs of a test, while message boxes are answered by a scripted
 * prompter. Cases cover plain imports, replacement by coverage, failures that must leave old files
 * alone, and the header readers by themselves.
 */
#include "baseline/ephemeris/tPreciseEphemerisImportFilter.h"
#include "framework/plan/tFileImport.h"
#include "engine/base/tOSDirectory.h"
#include "engine/settings/tAppConfig.h"
#include "platform/win/Registry.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sstream>

namespace precise_filter_test {

using suite_testing::TempDir;
using suite_testing::readFile;

// An SP3 file of one GPS satellite, `epochs` epochs from the week and seconds given.
std::string OrbitText(int week, double seconds, int epochs, double interval, int epochsWritten = -1)
{
    std::ostringstream s;
    char line[160];
    std::snprintf(line, sizeof line, "#cP2010  7  1  0  0  0.00000000 %7d ORBIT IGS05 HLM  IGS\n", epochs);
    s << line;
    std::snprintf(line, sizeof line, "## %4d %15.8f %14.8f 55378 0.0000000000000\n", week, seconds, interval);
    s << line;
    s << "+    1   G01  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0\n";
    for (int n = 0; n < 4; ++n) s << "+          0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0\n";
    for (int n = 0; n < 5; ++n) s << "++         0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0\n";
    s << "%c G  cc GPS ccc cccc cccc cccc cccc ccccc ccccc ccccc ccccc\n"
         "%c cc cc ccc ccc cccc cccc cccc cccc ccccc ccccc ccccc ccccc\n"
         "%f  1.2500000  1.025000000  0.00000000000  0.000000000000000\n"
         "%f  0.0000000  0.000000000  0.00000000000  0.000000000000000\n"
         "%i    0    0    0    0      0      0      0      0         0\n"
         "%i    0    0    0    0      0      0      0      0         0\n"
         "/* a\n/* b\n/* c\n/* d\n";
    // A negative epochsWritten means as many as announced. A smaller count than the header
    // promises makes a truncated file whose coverage still reads well. The epoch lines repeat one
    // time, since these tests do not look at it.
    for (int e = 0; e < (epochsWritten < 0 ? epochs : epochsWritten); ++e)
        s << "*  2010  7  1  0  0  0.00000000\nPG01  18392.619117   7490.690408 -17846.346485    100.000000\n";
    s << "EOF\n";
    return s.str();
}

// An EF18 file whose header covers epochs x interval from the week and seconds given.
std::string OrbitFile(int week, double seconds, int epochs, double interval, char fill = 'x')
{
    // Only the four fields that ReadEF18Entry reads are set; the rest of the header stays zero.
    std::string bytes(792, '\0');
    std::memcpy(&bytes[14], &epochs, 4);
    const std::int16_t w = static_cast<std::int16_t>(week);
    std::memcpy(&bytes[36], &w, 2);
    std::memcpy(&bytes[38], &seconds, 8);
    std::memcpy(&bytes[46], &interval, 8);
    // One record made of the fill character, so two files with the same coverage can be told apart
    // by their bytes.
    return bytes + std::string(18, fill);
}

struct PreciseImport : ::testing::Test {
    PreciseImport()
    {
        // Loads the string resources, which the tests need because they compare the filter's
        // names, warnings and questions word for word.
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("solvane/SolvaneRes"));
        // The precise ephemeris folder lies below the current project, so this points the imports
        // at the temporary folder.
        tOSDirectory::SetCurrentProject(tString(project.path().c_str()));
        // The shared files folder is a setting of the machine.
        win::RegKey machine;
        EXPECT_EQ(machine.create(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Share"), ERROR_SUCCESS);
        EXPECT_EQ(machine.writeString("SharedFilesLocation", share.path()), ERROR_SUCCESS);
        // Started after the setting has been written, so the configuration comes up with the share
        // in place.
        tAppConfig::Initialise();
    }
    ~PreciseImport() override
    {
        // The registry value lives outside the temporary folders and has to be taken out by hand,
        // or it would outlast the test.
        win::RegKey machine;
        if (machine.create(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Share") == ERROR_SUCCESS)
            RegDeleteValue(machine.handle(), "SharedFilesLocation");
        tAppConfig::Shutdown();
        tOSDirectory::Reset();
        tResourceModules::Reset();
    }

    std::string Precise() const { return project.path() + "/Data Files/Precise Ephemeris"; }
    // Prepares and imports the files in one run; the results in order.
    std::vector<int> Import(const std::vector<std::string>& paths, tImportReporter& reporter)
    {
        tArrayOfStrings files;
        for (const std::string& p : paths) files.Add(tString(p.c_str()));
        std::vector<tImportReporter*> reporters;
        tArrayOfStrings names;
        // Preparing once for the whole list, before any import, is what fills the filter's
        // coverage lists.
        EXPECT_EQ(filter.PrepareFiles(files, 0, reporters, names), 1);
        std::vector<int> results;
        for (const std::string& p : paths) {
            // ImportFile takes the name by non-const reference, so it gets a string of its own.
            tString file(p.c_str());
            tFileImportFilterOptions options;
            results.push_back(filter.ImportFile(0, file, 0, options, nullptr, &reporter, nullptr));
        }
        return results;
    }
    std::vector<std::string> FolderFiles() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(Precise())) names.push_back(e.path().filename().string());
        // Directory iteration has no fixed order; sorting makes the comparisons repeatable.
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir project, share, input;
    // Must stay declared before scope, which is built from it and is destroyed first.
    CScriptedPrompter prompter;
    CPrompterScope scope{prompter};
    tPreciseEphemerisImportFilter filter;
};

TEST_F(PreciseImport, SP3IsConvertedAndEF18Copied)
{
    // The folder is missing at the start, so the test also shows that preparing creates it.
    ASSERT_FALSE(std::filesystem::exists(Precise()));
    const std::string sp3 = input.write("orb12345.sp3", OrbitText(1590, 345600.0, 4, 900.0));
    // The upper-case extension checks that the choice of path ignores case and that the copy ends
    // up as .e18.
    const std::string e18 = input.write("orb12346.E18", OrbitFile(1590, 432000.0, 4, 900.0));
    tImportReporter reporter;
    EXPECT_EQ(Import({sp3, e18}, reporter), (std::vector<int>{kImportDone, kImportDone}));
    EXPECT_TRUE(std::filesystem::is_directory(share.file("Precise Ephemeris")));
    EXPECT_EQ(FolderFiles(), (std::vector<std::string>{"orb12345.e18", "orb12346.e18"}));
    // Four epochs of one satellite: 792 + 72 = 864 bytes.
    EXPECT_EQ(std::filesystem::file_size(Precise() + "/orb12345.e18"), 792u + 4 * 18);
    EXPECT_EQ(readFile(Precise() + "/orb12346.e18"), OrbitFile(1590, 432000.0, 4, 900.0));
    EXPECT_TRUE(reporter.Lines().empty());

    EXPECT_EQ(std::string(filter.FilterName(0).GetString()), "Precise Ephemeris");
    EXPECT_EQ(filter.GetSourceType(), static_cast<tSourceType>(7));
    EXPECT_EQ(filter.FilterCategory(), 0);
    EXPECT_EQ(std::string(filter.DefaultSourceFolder().GetString()), share.file("Precise Ephemeris"));
}

TEST_F(PreciseImport, SP3ReplacesFilesCentredWithinHalfAnHour)
{
    // The new file's centre: week 1590, 345600 + 4 x 900 / 2 = 347400 s.
    std::filesystem::create_directories(Precise());
    const auto existing = [&](const std::string& name, double centreOffset) {
        const std::string path = Precise() + "/" + name;
        std::FILE* f = std::fopen(path.c_str(), "wb");
        // Half the span is 4 x 900 / 2 = 1800 s, so starting 1800 s early puts the file's centre
        // exactly centreOffset away from the new one.
        const std::string bytes = OrbitFile(1590, 347400.0 + centreOffset - 1800.0, 4, 900.0);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        return path;
    };
    // One second inside the window on the early side.
    const std::string before = existing("a.e18", -1799.0);
    const std::string after = existing("b.e18", 1000.0);
    // Exactly on the edge, which the strict comparison leaves out, so this file stays.
    const std::string kept = existing("c.e18", 1800.0);
    const std::string unreadable = Precise() + "/d.e18";
    // An empty file is too short for a header, gets no coverage and must survive.
    std::fclose(std::fopen(unreadable.c_str(), "wb"));
    const std::string sp3 = input.write("new.sp3", OrbitText(1590, 345600.0, 4, 900.0));
    tImportReporter reporter;
    EXPECT_EQ(Import({sp3}, reporter), (std::vector<int>{kImportDone}));
    EXPECT_EQ(FolderFiles(), (std::vector<std::string>{"c.e18", "d.e18", "new.e18"}));
    // Two warnings for each of the two replaced files, a.e18 before b.e18 because the existing
    // files are sorted by name.
    ASSERT_EQ(reporter.Count(tImportReporter::WarningLine), 4);
    EXPECT_EQ(reporter.Lines()[0].text, sp3 + " covers the time of " + before);
    EXPECT_EQ(reporter.Lines()[1].text, before + " has been replaced.");
    EXPECT_EQ(reporter.Lines()[2].text, sp3 + " covers the time of " + after);
    // The warnings carry a text only; line and column stay at -1.
    EXPECT_EQ(reporter.Lines()[1].line, -1);
    EXPECT_EQ(reporter.Lines()[1].column, -1);
}

TEST_F(PreciseImport, FailuresAndCancelKeepTheOldFiles)
{
    std::filesystem::create_directories(Precise());
    // Centred at 345600 + 1800 = 347400 s, the same as the truncated file below, so it would be
    // replaced if coverage alone decided.
    const std::string old = OrbitFile(1590, 345600.0, 4, 900.0, 'o');
    const std::string day = Precise() + "/day.e18";
    {
        std::FILE* f = std::fopen(day.c_str(), "wb");
        std::fwrite(old.data(), 1, old.size(), f);
        std::fclose(f);
    }
    tImportReporter reporter;
    // A truncated download of the same day: its conversion fails and the day keeps its orbits.
    const std::string cut = input.write("cut.sp3", OrbitText(1590, 345600.0, 4, 900.0, 2));
    EXPECT_EQ(Import({cut}, reporter), (std::vector<int>{kPreciseImportFailed}));
    EXPECT_EQ(readFile(day), old);
    // Also shows that no ".import" file stays behind after the failure.
    EXPECT_EQ(FolderFiles(), (std::vector<std::string>{"day.e18"}));

    // An EF18 file of the name already there: Cancel keeps it; OK replaces it.
    const std::string again = input.write("day.e18", OrbitFile(1590, 345600.0, 4, 900.0, 'n'));
    // The answer is queued before the import, because the question comes up while ImportFile runs.
    prompter.Answer(IDCANCEL);
    EXPECT_EQ(Import({again}, reporter), (std::vector<int>{kPreciseImportSkipped}));
    EXPECT_EQ(prompter.LastText(), "The precise ephemeris file " + day + " exists already. Replace it?");
    EXPECT_EQ(readFile(day), old);
    prompter.Answer(IDOK);
    EXPECT_EQ(Import({again}, reporter), (std::vector<int>{kImportDone}));
    // The fill characters differ ('o' and 'n'), so equal bytes prove that the new file took the
    // place.
    EXPECT_EQ(readFile(day), readFile(again));

    // A file that cannot be read is reported and replaces nothing.
    EXPECT_EQ(Import({input.file("missing.e18")}, reporter), (std::vector<int>{kPreciseImportFailed}));
    // No target of this name exists, so there is no question first and the last message is the
    // copy warning.
    EXPECT_EQ(prompter.LastText(), "The precise ephemeris file " + input.file("missing.e18") + " could not be copied to " +
                                       Precise() + "/missing.e18.");
    // An extension other than .e18 leads to the SP3 converter, which refuses the text.
    EXPECT_EQ(Import({input.write("junk.sp3", "not an orbit file\nat all\n")}, reporter),
              (std::vector<int>{kPreciseImportFailed}));
    EXPECT_EQ(FolderFiles(), (std::vector<std::string>{"day.e18"}));
    // The truncated file matched day.e18 by coverage, yet the warnings come after a successful
    // conversion, so none were written.
    EXPECT_TRUE(reporter.Lines().empty());
}

TEST_F(PreciseImport, CoverageOfHeaders)
{
    const auto sp3 = tPreciseEphemerisImportFilter::ReadSP3Entry(tString(input.write("a.sp3", OrbitText(1590, 345600.0, 96, 900.0)).c_str()));
    EXPECT_EQ(sp3.valid, 1);
    // Half of 96 epochs is 48 intervals of 900 s, which is 43200 s after the start.
    EXPECT_DOUBLE_EQ(sp3.centre, 1590 * 604800.0 + 345600.0 + 48 * 900.0);
    // In turn: no first line, no second line, no "#" marks, and a second line that ends before the
    // week's column.
    for (const std::string& bad : {std::string(), std::string("#c\n"), std::string("hello\nworld\n"),
                                   std::string("#cP2010  7  1  0  0  0.00000000      96\n##\n")}) {
        const auto e = tPreciseEphemerisImportFilter::ReadSP3Entry(tString(input.write("b.sp3", bad).c_str()));
        EXPECT_EQ(e.valid, 0) << bad;
        EXPECT_EQ(e.centre, 0.0) << bad;
    }
    const auto e18 = tPreciseEphemerisImportFilter::ReadEF18Entry(tString(input.write("a.e18", OrbitFile(1590, 0.0, 10, 60.0)).c_str()));
    EXPECT_EQ(e18.valid, 1);
    // Ten epochs of 60 s put the centre 300 s after the start of the week.
    EXPECT_DOUBLE_EQ(e18.centre, 1590 * 604800.0 + 300.0);
    // One byte short of the 54 that hold the coverage fields.
    EXPECT_EQ(tPreciseEphemerisImportFilter::ReadEF18Entry(tString(input.write("s.e18", std::string(53, 'x')).c_str())).valid, 0);
    EXPECT_EQ(tPreciseEphemerisImportFilter::ReadEF18Entry(tString(input.file("none.e18").c_str())).valid, 0);
}

} // namespace precise_filter_test
