// BRV jobs imported end to end through the framework's import run: the jobs and the rows they must
// give are written by make_brv_jobs.py; the rows are read back with sqlite3.
#include "survey/dcimport/tests/DCWriterTestSupport.h"

#include "base/converter/Converters.h"
#include "framework/app/tDesktop.h"
#include "framework/app/tProjectionModifier.h"
#include "framework/plan/tFileImport.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "platform/mfc/Prompter.h"
#include "survey/jobs/tKestrumFilters.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace brvimport_test {

using Rows = std::vector<std::vector<std::string>>;

// getline yields no field after a closing separator, so "a|b|" would give two fields. The extra
// empty one is added by hand because Match compares column counts, and an empty last column would
// otherwise make a row unmatchable. Blank lines give no row.
Rows Words(const std::string& text, char separator)
{
    Rows rows;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        std::vector<std::string> row;
        std::istringstream fields(line);
        for (std::string w; std::getline(fields, w, separator);) row.push_back(w);
        if (!line.empty() && line.back() == separator) row.emplace_back();
        rows.push_back(row);
    }
    return rows;
}

// A missing value becomes 1e308, far from real data. Other text that isn't a number makes stod
// throw.
double Num(const std::string& s) { return s == "-" || s.empty() ? 1e308 : std::stod(s); }
// A missing value, "-" or empty, equals another missing value and nothing else. The comparison is
// strict, so a tolerance of 0 would reject even equal numbers; Match compares such columns as text
// instead.
bool Near(const std::string& a, const std::string& b, double tolerance)
{
    if (a == "-" || b == "-" || a.empty() || b.empty()) return (a == "-" || a.empty()) == (b == "-" || b.empty());
    return std::fabs(Num(a) - Num(b)) < tolerance;
}
// The angles read from the project are multiplied by this before they are compared, so the
// expected files give them in radians.
constexpr double kDeg = 3.14159265358979323846 / 180.0;
// Fifteen significant digits keep the rounding of the converted angles far below the 1e-9
// tolerance they are compared with.
std::string Text(double v)
{
    char b[64];
    std::snprintf(b, sizeof b, "%.15g", v);
    return b;
}

// Each test imports a generated job and compares the project's tables with the rows listed beside
// that job. The reporter lives as long as the test, so its text and counts add up over several
// imports.
class BRVImport : public dcwriter_support::WriterTest {
protected:
    void SetUp() override
    {
        WriterTest::SetUp();
        CorvaneConverterRegisterClasses();
        tProjectionModifier::Reset();
        // Import passes no project to the import run; the desktop's client is what ties the run to
        // this test's database. TearDown clears it before the base class takes the project down.
        tDesktop::Client(&project.Master());
        const std::string command = "/usr/bin/python3 '" + std::string(JOBS_SOURCE_DIR) + "/tests/make_brv_jobs.py' '" +
                                    jobs_.path() + "'";
        // A fatal failure in SetUp makes googletest skip the test body, so a generator that didn't
        // run shows up here and not as missing rows.
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    void TearDown() override
    {
        tDesktop::Client(nullptr);
        tProjectionModifier::Reset();
        WriterTest::TearDown();
    }
    std::string Job(const std::string& name) const { return jobs_.path() + "/" + name + ".brv"; }
    // Each line is a kind followed by its fields, separated by single spaces, so a field can't
    // contain a space. The kind stays in front as element 0. A missing file gives no rows.
    Rows Expected(const std::string& name, const std::string& kind) const
    {
        std::ifstream in(jobs_.path() + "/" + name + ".expected");
        std::stringstream s;
        s << in.rdbuf();
        Rows out;
        for (auto& r : Words(s.str(), ' '))
            if (r[0] == kind) out.push_back(r);
        return out;
    }
    int Import(const std::string& file)
    {
        std::unique_ptr<tFileImportFilter> filter(tKestrumImportFilter::Create());
        tFileImportProgress progress;
        return tFileImportDlg::ProcessFiles(*filter, 0, {file}, &progress, &reporter);
    }
    // Each expected row found among the project's (each used once), and no more rows than expected.
    void Match(const Rows& expected, const Rows& actual, const std::vector<double>& tolerances, const char* what)
    {
        // Marking rows as used makes duplicates count: two equal expected rows need two equal rows
        // in the project.
        std::vector<bool> used(actual.size());
        for (const auto& e : expected) {
            bool found = false;
            for (std::size_t i = 0; i < actual.size() && !found; ++i) {
                // The expected row is one longer because of its leading kind, which is also why
                // column c is compared with e[c + 1].
                if (used[i] || actual[i].size() + 1 != e.size()) continue;
                bool same = true;
                // There must be one tolerance per selected column. With 0 the texts must be
                // identical, which suits names; otherwise the numbers must lie closer than the
                // tolerance.
                for (std::size_t c = 0; c < actual[i].size() && same; ++c)
                    same = tolerances[c] == 0 ? actual[i][c] == e[c + 1] : Near(actual[i][c], e[c + 1], tolerances[c]);
                if (same) used[i] = found = true;
            }
            std::string row;
            for (const auto& w : e) row += w + " ";
            EXPECT_TRUE(found) << what << ": " << row;
        }
        // Catches surplus rows, which the search above doesn't notice.
        EXPECT_EQ(actual.size(), expected.size()) << what;
    }
    // Points without a northing are left out of the comparison. A null elevation is read as "-",
    // the mark for a missing value.
    void CheckPoints(const std::string& job)
    {
        Match(Expected(job, "point"),
              Words(Sql("SELECT Name, Northing, Easting, ifnull(Elevation, '-'), HorizontalQuality FROM Point WHERE "
                        "Northing IS NOT NULL;"),
                    '|'),
              {0, 1e-6, 1e-6, 1e-6, 0}, "point");
    }

    suite_testing::TempDir jobs_;
    tImportReporter reporter;
    CScriptedPrompter prompter_;
    CPrompterScope scope_{prompter_};
};

TEST_F(BRVImport, StationsObservationsAndPointsReachTheProject)
{
    ASSERT_EQ(Import(Job("stations")), 1) << reporter.Text();
    EXPECT_EQ(reporter.Count(tImportReporter::ErrorLine), 0) << reporter.Text();
    CheckPoints("stations");
    Rows setups = Words(Sql("SELECT sp.Name, bp.Name, ifnull(s.BacksightBearing, '-'), s.InstrumentHeight FROM "
                            "[Terrestrial Setup] s JOIN Point sp ON sp.PointID = s.PointID JOIN Point bp ON "
                            "bp.PointID = s.BacksightPointID WHERE s.BacksightPointID IS NOT NULL;"),
                        '|');
    // A missing bearing stays "-" so that Near can match it with a missing one.
    for (auto& r : setups)
        if (r[2] != "-") r[2] = Text(Num(r[2]) * kDeg);
    Match(Expected("stations", "setup"), setups, {0, 0, 1e-9, 1e-9}, "setup");
    // An observation names its target through a second setup row, so the target's point is reached
    // by way of that setup.
    Rows obs = Words(Sql("SELECT sp.Name, tp.Name, o.HorizontalAngle, o.VerticalAngle, ifnull(o.Distance, '-') FROM "
                         "[Terrestrial Observation] o JOIN [Terrestrial Setup] s ON s.TerrestrialSetupID = "
                         "o.TerrestrialSetupID JOIN Point sp ON sp.PointID = s.PointID JOIN [Terrestrial Setup] t ON "
                         "t.TerrestrialSetupID = o.TargetSetupID JOIN Point tp ON tp.PointID = t.PointID;"),
                     '|');
    for (auto& r : obs) {
        r[2] = Text(Num(r[2]) * kDeg);
        r[3] = Text(Num(r[3]) * kDeg);
    }
    Match(Expected("stations", "obs"), obs, {0, 0, 1e-9, 1e-9, 1e-6}, "observation");
}

TEST_F(BRVImport, StakeOutAndStationOffsetRowsReachTheProject)
{
    ASSERT_EQ(Import(Job("stakeout")), 1) << reporter.Text();
    CheckPoints("stakeout");
    Match(Expected("stakeout", "stake"),
          Words(Sql("SELECT p.Name, s.PolarDeltaLength, s.DeltaElevation FROM [StakeOut Point] s JOIN Point p ON "
                    "p.PointID = s.ZorPointID;"),
                '|'),
          {0, 1e-9, 1e-9}, "stake-out");
    Match(Expected("stakeout", "offset"),
          Words(Sql("SELECT p.Name, o.LineName, o.Station, o.Offset, o.DeltaElevation FROM StationAndOffset o JOIN "
                    "Point p ON p.PointID = o.PointID;"),
                '|'),
          {0, 0, 1e-9, 1e-9, 1e-9}, "station and offset");
}

TEST_F(BRVImport, AMalformedLineKeepsWhatCameBeforeIt)
{
    EXPECT_EQ(Import(Job("broken")), 0);
    EXPECT_NE(reporter.Text().find("Error on line 2: Expected digit"), std::string::npos) << reporter.Text();
    CheckPoints("broken");
}

TEST_F(BRVImport, AnEmptyOrMissingFileImportsNothing)
{
    // Opening and closing the temporary stream is enough to create the zero-byte file.
    std::ofstream(Job("empty")) << "";
    EXPECT_EQ(Import(Job("empty")), 0);
    EXPECT_EQ(Import(Job("missing")), 0);
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM Point;"), "0\n");
}

} // namespace brvimport_test
