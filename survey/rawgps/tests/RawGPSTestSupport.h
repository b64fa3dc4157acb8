/*
 * Builds test input by running external programs and reads results back the same way. Text helpers
 * compose Python list items, RawImportTest::Dat writes them into a script that makes a receiver
 * file, and Import or Prepare hands such files to the filter. Sql then queries the project
 * database through the shell, while the geodetic helpers get expected coordinates from a separate
 * tool. The fixture points process-wide state (desktop client, current project, prompter, seams)
 * at its own members, so SetUp must run before these calls and TearDown must undo it.
 */
#pragma once
// What the raw data import tests share: a project made from the template database, receiver data
// files made at test time with the packing helpers (components/ulvanta/tests/rawfix.py over the
// engine's rnx2dat.py), the framework's calls around one imported file, and sqlite3 to read rows.
#include "../../../engine/points/tests/PointsTestProject.h"

#include "framework/app/tDesktop.h"
#include "framework/plan/tFileImport.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSDirectory.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "survey/rawgps/tDATFileImportFilter.h"
#include "survey/rawgps/tRawGPSSeams.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace rawgps_testing {

// Returns everything the command wrote to standard output, trailing newline included; standard
// error is captured only if the command redirects it.
inline std::string Shell(const std::string& command)
{
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        // pclose gives the wait status, which is 0 only for a normal exit with code 0. A failure
        // is recorded against the running test without stopping it, and the output is still
        // returned.
        EXPECT_EQ(pclose(p), 0) << command;
    }
    return out;
}

inline const std::string& EngineTools()
{
    static const std::string tools = std::string(SUITE_SOURCE_DIR) + "/baseline-engine/observations/tests/tools";
    return tools;
}

inline const std::string& FixtureTools()
{
    static const std::string tools = std::string(SUITE_SOURCE_DIR) + "/components/ulvanta/tests";
    return tools;
}

// Items of rawfix.write, as Python list text.
const char* const kReference = "('ref', 'BASE', 35.5, 139.5, 60.0, 1.25, b'BASE'),('rx', 124, 'GEODETIC RX', 0),";
// The name goes unescaped into Python string literals, so it must hold no quote or backslash.
// Station("P1") gives ('note', 1, {}),('note', 3, {67: 'P1', 0: 'at P1'}), and the closing comma
// lets items be joined by plain concatenation.
inline std::string Station(const std::string& name)
{
    return "('note', 1, {}),('note', 3, {67: '" + name + "', 0: 'at " + name + "'}),";
}
const char* const kEndObs = "('note', 49, {}),";
inline std::string Epochs(int n) { return "('epochs', " + std::to_string(n) + ", [3, 7, 11]),"; }

// GeographicLib's command-line tools as the oracle of the geodetic conversions.
inline std::string Run(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    return out;
}

// Three numbers from a GeographicLib tool fed one line.
inline void Tool(const std::string& tool, const std::string& input, double& a, double& b, double& c)
{
    std::istringstream out(Run("echo '" + input + "' | " + tool));
    // An extraction that finds no more output leaves its variable untouched, so a missing number
    // stays at 1e308 and cannot pass for a real coordinate.
    a = b = c = 1e308;
    out >> a >> b >> c;
}

// Fixed notation with a set number of decimals, so no exponent appears: Triple(35.5, 139.5, 60, 2)
// gives "35.50 139.50 60.00".
inline std::string Triple(double a, double b, double c, int digits = 12)
{
    char text[200];
    std::snprintf(text, sizeof text, "%.*f %.*f %.*f", digits, a, digits, b, digits, c);
    return text;
}

inline tECEF Geocentric(double latDeg, double lonDeg, double h)
{
    double x, y, z;
    Tool("CartConvert -p 9", Triple(latDeg, lonDeg, h), x, y, z);
    return tECEF(x, y, z);
}

// Inverse of Geocentric through the tool's -r switch; the coordinates are passed with six
// decimals.
inline void Geodetic(const tECEF& e, double& latDeg, double& lonDeg, double& h)
{
    Tool("CartConvert -r -p 12", Triple(e.X(), e.Y(), e.Z(), 6), latDeg, lonDeg, h);
}

class RawImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
        // The review dialog's template.
        CUiResources::LoadLibrary("mossel/Mossel");
        // The raw data file filter's name is the list bar's text of the format.
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("brannock/ListBarRes"));
        // Reset here and again in TearDown, so seams replaced by one test do not carry over to
        // another.
        tRawGPSSeams::Get() = tRawGPSSeams();
        std::filesystem::create_directories(Field());
        previousPrompter_ = AfxSetPrompter(&prompter);
        tDesktop::Client(&project.Master());
        tOSDirectory::SetCurrentProject(tString(project.Folder()));
    }
    // Runs before the members are destroyed, so the desktop and the prompter hook let go of
    // project and prompter while both still exist.
    void TearDown() override
    {
        tOSDirectory::SetCurrentProject(tString());
        tDesktop::Client(nullptr);
        AfxSetPrompter(previousPrompter_);
        tRawGPSSeams::Get() = tRawGPSSeams();
    }

    std::string Field() const { return dir_.path() + "/field"; }
    std::string RawFolder() const { return project.Folder() + "/Data Files/Corvane Files"; }
    // The statement sits inside shell double quotes, so SQL strings need single quotes, and a
    // double quote, dollar sign or backtick would be taken by the shell. Rows come back one per
    // line with columns split by '|', and sqlite3's error text is merged into the result.
    std::string Sql(const std::string& sql) const
    {
        return Shell("sqlite3 -separator '|' '" + project.Folder() + "/qvx_v160.MDB' \"" + sql + "\" 2>&1");
    }
    // A receiver data file of rawfix items in the field folder (or the given folder).
    std::string Dat(const std::string& name, const std::string& items, const std::string& folder = "",
                    const std::string& options = "")
    {
        const std::string path = (folder.empty() ? Field() : folder) + "/" + name;
        // Both tool folders go to the front of sys.path so that rawfix and what it imports are
        // found there first. The options text follows the list's closing bracket directly, so it
        // must begin with a comma when not empty. The script is run at once, so reusing the name
        // make.py for the next file does no harm.
        const std::string script = dir_.write("make.py", "import sys\nsys.path[:0] = ['" + EngineTools() + "', '" +
                                                             FixtureTools() + "']\nimport rawfix\nrawfix.write('" +
                                                             path + "', [" + items + "]" + options + ")\n");
        Shell("/usr/bin/python3 " + script);
        return path;
    }
    std::string Put(const std::string& name, const std::string& bytes)
    {
        const std::string path = Field() + "/" + name;
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the path is returned; binary mode keeps them unchanged.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // The framework's calls around one file: its source reference opened, the import, closed.
    int Import(tDATFileImportFilter& filter, const std::string& path, tImportReporter& reporter,
               tSelectionSet* set = nullptr)
    {
        tString file(path);
        tFileImportFilterOptions options;
        filter.OpenSourceInfo(file, &reporter);
        // The result is held so that the source reference is closed before returning, whatever the
        // import reports.
        const int result = filter.ImportFile(0, file, 0, options, nullptr, &reporter, set);
        filter.CloseSourceInfo();
        return result;
    }
    // PrepareFiles over the paths, one reporter for all.
    int Prepare(tDATFileImportFilter& filter, const std::vector<std::string>& paths, tImportReporter& reporter)
    {
        tArrayOfStrings files, names;
        std::vector<tImportReporter*> reporters;
        for (const std::string& p : paths) {
            files.Add(tString(p));
            names.Add(tString(std::filesystem::path(p).filename().string()));
            // The three lists run in parallel, one entry per path, with the same reporter pointer
            // repeated so messages for all the files collect in one place.
            reporters.push_back(&reporter);
        }
        return filter.PrepareFiles(files, 0, reporters, names);
    }
    // Matches the kind and the whole text, not a part of it, so the expected string must be
    // complete, as Text builds it.
    static bool Has(const tImportReporter& reporter, tImportReporter::Kind kind, const std::string& text)
    {
        for (const auto& l : reporter.Lines())
            if (l.kind == kind && l.text == text) return true;
        return false;
    }
    // Builds an expected message from the string resource, filling %1 and then %2; with no second
    // argument %2 is replaced by nothing.
    static std::string Text(unsigned id, const std::string& first, const std::string& second = "")
    {
        return tString(LoadStr(id)).Replace("%1", first.c_str()).Replace("%2", second.c_str()).str();
    }
    long SourceOf(const std::string& path)
    {
        // The leading % lets the stored Url have anything before the path. If several rows match,
        // the highest id wins; if none does, MAX yields NULL, which prints as an empty line and
        // becomes 0 below.
        const std::string id = Sql("SELECT MAX(ExternalFileReferenceID) FROM SourceReference WHERE Url LIKE '%" + path + "';");
        return std::atol(id.c_str());
    }

    suite_testing::TempDir dir_;
    PointsTestProject project;
    CScriptedPrompter prompter;

private:
    CPrompter* previousPrompter_ = nullptr;
};

} // namespace rawgps_testing
