// The main section of the baseline detail report, through a string table that shows each text's
// id and arguments and a formatter that shows each value's kind and precision: a static solution
// against golden text, the cases of the other solution kinds as a table, the azimuths, vertical
// angles and north-east-up values against GeographicLib's CartConvert -l and numpy, and the
// bounded output.
#include "baseline-engine/crauto/blpcntl.h"
#include "baseline-engine/crblsum/bldtl.h"
#include "baseline-engine/crblsum/blsum.h"
#include "baseline-engine/crblsum/ssfdtl.h"
#include "baseline-engine/interface/report.h"
#include "baseline-engine/util/vsstring.h"
#include "platform/mfc/ResourceStrings.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace detailreport_test {

// Runs a shell command and returns its standard output. A command that can't be started, or that
// prints only to standard error, gives an empty string; the exit status isn't looked at, so
// callers count the numbers they get back.
std::string run(const std::string& command)
{
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        pclose(p);
    }
    return out;
}

// Reads numbers separated by white space up to the first token that isn't one: "1 2 x 3" gives 1
// and 2. An error message from a tool thus shows up as a wrong count.
std::vector<double> numbers(const std::string& text)
{
    std::istringstream in(text);
    std::vector<double> v;
    for (double x; in >> x;) v.push_back(x);
    return v;
}

// Each text the section uses as "[id arg ...]" with the placeholders its arguments need.
tStringTable& IdTable()
{
    // Built once, on the first call, and kept until the program ends, so the pointer the fixture
    // stores in its module stays valid between tests.
    static tStringTable table = [] {
        tStringTable t;
        // The placeholders must agree in number and type with the arguments the report passes.
        // 23062 and 23063 take long values; the others take texts that are already formatted.
        const std::map<int, const char*> formats = {
            {23058, " %s"}, {23059, " %s"}, {23061, " %s"}, {23062, " %ld"}, {23063, " %ld %ld"},
            {23064, " %s"}, {23066, " %s"}, {23067, " %s"}, {23068, " %s"}, {23069, " %s"},
            {23071, " %s"}, {23072, " %s"}, {23074, " %s"}, {23075, " %s %s"}, {23076, " %s %s"},
            {23077, " %s %s"}, {23078, " %s %s %s"}, {23079, " %s %s %s"}, {23080, " %s %s"},
            {23082, " %s"}, {23093, " %s %s"}, {23095, " %s"}, {23096, " %s"}, {23097, " %s %s %s"},
            {23098, " %s %s %s"}, {23099, " %s"}, {23100, " %s %s %s"}, {23101, " %s"}, {23106, " %s"},
            {23107, " %s"}, {23108, " %s %s"}};
        // These texts take no arguments and show only their id.
        for (int id : {401, 404, 405, 409, 23070, 23081, 23083, 23084, 23085, 23086, 23094, 23102, 23104, 23105})
            t.Set(id, "[" + std::to_string(id) + "]");
        for (int id = 23005; id <= 23044; ++id) t.Set(id, "[" + std::to_string(id) + "]");
        for (const auto& [id, args] : formats) t.Set(id, "[" + std::to_string(id) + args + "]");
        return t;
    }();
    return table;
}

// Kind and precision with the number ("{k/p value}"), a text as "{text}".
void ShowingFormatter(const void* value, int kind, int precision, char* buffer)
{
    // The kind decides what the pointer refers to: characters for a text, a double otherwise. A
    // value 2.1 of kind 11 with precision 1 becomes "{11/1 2.1}", and 1.25 of kind 4 with a
    // negative precision becomes "{4/- 1.25}".
    if (kind == VALUE_KIND_TEXT)
        std::snprintf(buffer, VALUE_TEXT_CHARS, "{%s}", static_cast<const char*>(value));
    else if (precision < 0)
        std::snprintf(buffer, VALUE_TEXT_CHARS, "{%d/- %g}", kind, *static_cast<const double*>(value));
    else
        std::snprintf(buffer, VALUE_TEXT_CHARS, "{%d/%d %.*f}", kind, precision, precision,
                      *static_cast<const double*>(value));
}

// Every value in full, for the oracles.
void FullFormatter(const void* value, int kind, int, char* buffer)
{
    // Seventeen significant digits let a double be read back unchanged, so the formatter adds no
    // error to the comparisons with the oracles.
    if (kind == VALUE_KIND_TEXT)
        std::snprintf(buffer, VALUE_TEXT_CHARS, "%s", static_cast<const char*>(value));
    else
        std::snprintf(buffer, VALUE_TEXT_CHARS, "%.17g", *static_cast<const double*>(value));
}

const double FROM_XYZ[3] = {-3957199.264, 3310199.711, 3737711.749};
// About 1487.8 m long, in the same earth-centred axes as the station above.
const double COMPONENTS[3] = {1096.8374, 221.3625, 980.5871};
// Symmetric, so reading it by rows or by columns gives the same matrix.
const double COVARIANCE[9] = {4.0e-6, 1.1e-6, -0.7e-6, 1.1e-6, 2.5e-6, 0.4e-6, -0.7e-6, 0.4e-6, 6.0e-6};

// Latitude, longitude (radians) and height of an earth-centred point, from CartConvert.
std::vector<double> Geodetic(const double* xyz)
{
    char line[200];
    // With -r the tool converts from earth-centred to geodetic coordinates and prints degrees,
    // which are turned into radians below; the height stays in metres.
    std::snprintf(line, sizeof line, "echo %.6f %.6f %.6f | CartConvert -r -p 12", xyz[0], xyz[1], xyz[2]);
    std::vector<double> llh = numbers(run(line));
    // Three zeros keep the callers' indexing valid when the tool gave no usable answer.
    if (llh.size() != 3) return {0.0, 0.0, 0.0};
    llh[0] *= M_PI / 180.0;
    llh[1] *= M_PI / 180.0;
    return llh;
}

// Holds one complete static solution with its vector and controls. The tests change these members
// and then call write(), which passes them to the report.
class DetailReportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tools started through popen inherit this, so their numbers have a decimal point, as
        // numbers() needs.
        setenv("LC_ALL", "C", 1);
        res_string_reset_state();
        const ResModule* real = res_load_library("ferrix/Daxrel313");
        ASSERT_NE(real, nullptr);
        // Only the strings are replaced by the id table; the rest of the interface data comes from
        // the real module, hence the check above before it is dereferenced.
        module.strings = &IdTable();
        module.ui = real->ui;
        // The registered module is a member of the fixture, so it must not be used after the test
        // object is gone.
        vs_RegisterInstance(&module);
        value_text_install(ShowingFormatter);
        bldtl_set_local_time(0);

        detail = SolutionDetail{};
        detail.start = GpsTime{1316, {}, 518400.0};
        // 3630.25 s after the start, which the zero interval case expects as 01:00:30.25.
        detail.end = GpsTime{1316, {}, 522030.25};
        detail.solution_type = 8;
        detail.epoch_interval = 15.0f;
        detail.observable_model = 5;
        detail.solution_code = 23016;  // the report shows text 23010
        detail.ratio = 6.4f;
        detail.fixed = 1;
        detail.variance_factor = 1.234f;
        detail.variance_critical = 1.61f;
        detail.variance_passed = 1;
        detail.stage_count = 3;
        // The first number selects a text, 4 showing as 23028 and 2 as 23026. The second says
        // whether the stage was used, the next two print as "1180/1200", and the last is printed
        // with six decimals.
        detail.stages[0] = {4, 1, 1180, 1200, 0.0042f};
        detail.stages[1] = {4, 2, 0, 1100, 0.0061f};  // not used: no line
        detail.stages[2] = {2, 1, 1150, 1160, 0.91f};
        // SolutionKinds calls SetUp again for each case, so the vector is cleared here and filled
        // from the constants to drop the previous case's changes.
        std::memset(&vector, 0, sizeof vector);
        std::snprintf(vector.from_name, sizeof vector.from_name, "BASE");
        std::snprintf(vector.to_name, sizeof vector.to_name, "ROVER");
        vector.from_antenna = AntennaSetup{0, 0, 0, 1.5f, 0, {}, {}};
        vector.to_antenna = AntennaSetup{0, 0, 0, 1.25f, 0, {}, {}};
        double to[3];
        for (int k = 0; k < 3; ++k) {
            vector.from_xyz[k] = FROM_XYZ[k];
            vector.components[k] = COMPONENTS[k];
            to[k] = FROM_XYZ[k] + COMPONENTS[k];
        }
        const std::vector<double> from = Geodetic(FROM_XYZ), end = Geodetic(to);
        for (int k = 0; k < 3; ++k) {
            vector.from_llh[k] = from[k];
            // Stored as end minus start, so adding it to from_llh gives the far station again, as
            // the direction test does.
            vector.llh_difference[k] = end[k] - from[k];
        }
        // Must agree with the components; a test that scales one has to scale the other.
        vector.length = std::sqrt(COMPONENTS[0] * COMPONENTS[0] + COMPONENTS[1] * COMPONENTS[1] +
                                  COMPONENTS[2] * COMPONENTS[2]);
        std::memcpy(vector.covariance, COVARIANCE, sizeof COVARIANCE);
        // Points at the fixture's own vector, so later changes to it reach the report without
        // setting this again.
        detail.vectors = &vector;
        detail.vector_count = 1;

        controls = auto_control_t{};
        // The kind chooses what stands beside the ratio: the case with kind 1 expects the cutoff
        // 1.5 and no 99.000.
        controls.RatioTest = 2;
        controls.RatioCutoff = 1.5f;
        controls.RatioConfidenceLevel = 0.99f;
        controls.RefVarTest = 1;
        controls.RefVarConfidenceLevel = 0.95f;
    }
    void TearDown() override
    {
        // Removes the test formatter so that it doesn't stay installed for later tests.
        value_text_install(nullptr);
        res_string_reset_state();
    }
    std::string write(int point = 0, const char* project = nullptr, long a = 0, long b = -1,
                      const char* file = nullptr)
    {
        // Overwritten by each call, but the result is returned as a std::string copy, so earlier
        // texts stay valid.
        static char out[16384];
        const int n = bldtl_write_detail(out, sizeof out, project, "Report title", a, b, file, "/data/obs/BASE0920.dat",
                                         "/data/obs/ROVR0920.dat", 0, &detail, &controls, point);
        EXPECT_GE(n, 0);
        EXPECT_EQ(static_cast<std::size_t>(n), std::strlen(out));
        return out;
    }
    ResModule module;
    SolutionDetail detail{};
    DetailVector vector{};
    auto_control_t controls{};
};

// Spells out the escape character, so "\033/3;" becomes "<ESC>/3;" and both the golden file and
// failure messages can be read.
std::string Visible(const std::string& text)
{
    std::string out;
    for (char c : text) out += c == '\033' ? std::string("<ESC>") : std::string(1, c);
    return out;
}

TEST_F(DetailReportTest, StaticSolutionAgainstGoldenText)
{
    const std::string text = Visible(write(0, "Harbour survey", 3, 2, "/data/ferrix/00000012.sst"));
    const std::string golden = suite_testing::readFile(std::string(SUITE_TEST_DATA) + "/detail_static.txt");
    EXPECT_EQ(text, golden) << text;
}

// One variation of the fixture's solution, with fragments its report must contain and fragments it
// must not.
struct Case {
    const char* name;
    int point;
    std::int16_t type;
    float ratio, variance, interval;
    std::int32_t fixed;
    std::uint8_t ratioTest;
    double length;  // of the vector when not negative
    std::vector<std::string> present, absent;
};

TEST_F(DetailReportTest, SolutionKinds)
{
    const std::vector<Case> cases = {
        {"point solution", 1, 8, 6.4f, 1.2f, 15.0f, 1, 2, 0.0,
         {"[23069 ROVR0920.dat]", "[23108 [23029] [23028] 1180/1200]{0.004200\n}"},
         {"[23067", "[23093", "[23068 ROVR", "[23100"}},
        {"absolute position", 0, 7, 0.0f, 1.2f, 15.0f, 0, 2, -1.0, {"[23081][23012] [23040]\n"}, {"[23071 {4/- 1.25}]"}},
        {"partial float", 0, -5, 0.0f, 1.2f, 15.0f, 0, 2, -1.0, {"[23081][23029] [23010] [23040]  ([23044])\n"}, {}},
        {"float with ratio 2.1", 0, 8, 2.1f, 1.2f, 15.0f, 0, 1, -1.0,
         {"[23082 [23086]]\n", "[23102][23106 {11/1 2.1}]\t\t{11/1 1.5}\n"}, {"{99.000}"}},
        {"zero interval", 0, 8, 6.4f, 1.2f, 0.0f, 1, 2, -1.0, {"[23080 [409] {01:00:30.25}][401]\n\n[23081]"}, {}},
        {"neither ratio nor variance", 0, 5, 0.0f, 0.0f, 15.0f, 1, 2, -1.0, {"\n\n<ESC>/3;"}, {"[23102]", "[23105]", "[23104]"}},
        {"short vector", 0, 8, 6.4f, 1.2f, 15.0f, 1, 2, 0.8,
         {"[23093 {7/6 0.800", "{0.004200\n}", "\t[23029] [23026]\t<ESC>^1150/1160\t<ESC>^{0.910000\n}"}, {"[23093 {3/3"}},
    };
    for (const Case& c : cases) {
        // Restores the whole solution, since the previous case may have scaled the vector or
        // changed the controls.
        SetUp();
        detail.solution_type = c.type;
        detail.ratio = c.ratio;
        detail.variance_factor = c.variance;
        detail.epoch_interval = c.interval;
        detail.fixed = c.fixed;
        controls.RatioTest = c.ratioTest;
        if (c.length >= 0.0) {
            // Scales by the old length, so the new length may be stored only after the loop. A
            // length of 0 makes all three components 0.
            for (int k = 0; k < 3; ++k) vector.components[k] *= c.length / vector.length;
            vector.length = c.length;
        }
        const std::string text = Visible(write(c.point));
        for (const std::string& p : c.present) EXPECT_NE(text.find(p), std::string::npos) << c.name << ": " << p << "\n" << text;
        for (const std::string& a : c.absent) EXPECT_EQ(text.find(a), std::string::npos) << c.name << ": " << a << "\n" << text;
    }
}

// The value of a text's n-th argument in the full-formatter output ("[id a b c]").
std::vector<double> Arguments(const std::string& text, int id)
{
    // The trailing space keeps a text that has no arguments from matching.
    const std::string key = "[" + std::to_string(id) + " ";
    const std::size_t at = text.find(key);
    // An empty answer makes the callers' at(0) throw, which fails the test instead of reading past
    // the end.
    if (at == std::string::npos) return {};
    const std::size_t end = text.find(']', at);
    return numbers(text.substr(at + key.size(), end - at - key.size()));
}

// The value written after the markup that follows the text of the id.
double After(const std::string& text, int id)
{
    const std::size_t at = text.find("[" + std::to_string(id));
    // Searching from the closing bracket skips the text's own arguments; the + 2 below skips the
    // escape character and the caret, and stod stops after the number.
    const std::size_t mark = text.find("\033^", text.find(']', at));
    return std::stod(text.substr(mark + 2));
}

TEST_F(DetailReportTest, DirectionsAndLocalPrecisionsAgainstCartConvertAndNumpy)
{
    // Replaces the formatter installed by SetUp, because the rounded values would be too coarse
    // for the tolerances below.
    value_text_install(FullFormatter);
    const std::string text = write();
    const double* llh = vector.from_llh;
    const double toLlh[3] = {llh[0] + vector.llh_difference[0], llh[1] + vector.llh_difference[1],
                             llh[2] + vector.llh_difference[2]};
    // Local east, north, up of each end seen from the other.
    char line[2400];
    // The first command places the far station in the local frame of the near one, the second does
    // the reverse. Each prints east, north, up, so elements 0 to 2 look forward and 3 to 5 look
    // back.
    std::snprintf(line, sizeof line,
                  "echo %.15f %.15f %.6f | CartConvert -l %.15f %.15f %.6f -p 12; "
                  "echo %.15f %.15f %.6f | CartConvert -l %.15f %.15f %.6f -p 12",
                  toLlh[0] * 180 / M_PI, toLlh[1] * 180 / M_PI, toLlh[2], llh[0] * 180 / M_PI, llh[1] * 180 / M_PI,
                  llh[2], llh[0] * 180 / M_PI, llh[1] * 180 / M_PI, llh[2], toLlh[0] * 180 / M_PI,
                  toLlh[1] * 180 / M_PI, toLlh[2]);
    const std::vector<double> enu = numbers(run(line));
    ASSERT_EQ(enu.size(), 6u);
    // Adding a full turn before fmod brings the angle into 0 to 2 pi: due west, atan2 gives -pi/2
    // and the result is 3 pi/2.
    auto azimuth = [](double e, double n) { return std::fmod(std::atan2(e, n) + 2 * M_PI, 2 * M_PI); };
    auto vertical = [](double e, double n, double u) { return std::atan2(u, std::hypot(e, n)); };
    // The forward angle is an argument of the text, and the backward one follows it after the
    // markup; the vertical angles are laid out the same way.
    EXPECT_NEAR(Arguments(text, 23095).at(0), azimuth(enu[0], enu[1]), 1e-9);
    EXPECT_NEAR(After(text, 23095), azimuth(enu[3], enu[4]), 1e-9);
    EXPECT_NEAR(Arguments(text, 23096).at(0), vertical(enu[0], enu[1], enu[2]), 1e-9);
    EXPECT_NEAR(After(text, 23096), vertical(enu[3], enu[4], enu[5]), 1e-9);
    const std::vector<double> neu = Arguments(text, 23098);
    ASSERT_EQ(neu.size(), 3u);
    // The report gives north first and the tool east first, so indices 0 and 1 are swapped.
    EXPECT_NEAR(neu[0], enu[1], 1e-6);
    EXPECT_NEAR(neu[1], enu[0], 1e-6);
    EXPECT_NEAR(neu[2], enu[2], 1e-6);

    // The standard errors: along the vector, north-east-up at the from-station, up at the to-station.
    std::snprintf(line, sizeof line,
                  "/usr/bin/python3 -c \"import numpy as n\n"
                  "def R(p,l): return n.array([[-n.sin(p)*n.cos(l),-n.sin(p)*n.sin(l),n.cos(p)],[-n.sin(l),n.cos(l),0],"
                  "[n.cos(p)*n.cos(l),n.cos(p)*n.sin(l),n.sin(p)]])\n"
                  "C=n.array([%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g,%.17g]).reshape(3,3)\n"
                  "v=n.array([%.17g,%.17g,%.17g]); u=v/n.linalg.norm(v)\n"
                  "L=R(%.17g,%.17g)@C@R(%.17g,%.17g).T; T=R(%.17g,%.17g)@C@R(%.17g,%.17g).T\n"
                  "print('%%.17g '*5%%(n.sqrt(u@C@u),*n.sqrt(n.diag(L)),n.sqrt(T[2,2])))\"",
                  COVARIANCE[0], COVARIANCE[1], COVARIANCE[2], COVARIANCE[3], COVARIANCE[4], COVARIANCE[5],
                  COVARIANCE[6], COVARIANCE[7], COVARIANCE[8], COMPONENTS[0], COMPONENTS[1], COMPONENTS[2], llh[0],
                  llh[1], llh[0], llh[1], toLlh[0], toLlh[1], toLlh[0], toLlh[1]);
    // Five numbers in order: along the vector, then north, east and up at the near station, then
    // up at the far one. Each covariance is rotated as R C R', and the errors are the square roots
    // of its diagonal.
    const std::vector<double> sigmas = numbers(run(line));
    ASSERT_EQ(sigmas.size(), 5u) << line;
    EXPECT_NEAR(Arguments(text, 23093).at(1), sigmas[0], 1e-12);
    std::smatch m;
    // Cutting the text here makes the first match the line of errors that belongs to the
    // north-east-up values.
    const std::string afterNeu = text.substr(text.find("[23098"));
    ASSERT_TRUE(std::regex_search(afterNeu, m, std::regex("\t\t\t\033\\^(\\S+)\t\t\033\\^(\\S+)\t\t\033\\^(\\S+)\n")));
    // Group 0 is the whole match and sigmas[0] is the error along the vector, so both indices are
    // shifted by one.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(std::stod(m[k + 1]), sigmas[k + 1], 1e-12) << k;
    EXPECT_NEAR(After(text, 23099), sigmas[4], 1e-12);
}

TEST_F(DetailReportTest, TooSmallBufferAnswersMinusOneAndWritesNothingPastIt)
{
    const std::string whole = write();
    // From room for the terminator alone up to one byte too few: whole.size() leaves no place for
    // the terminator.
    for (std::size_t capacity : {std::size_t{1}, std::size_t{40}, whole.size() / 2, whole.size()}) {
        // The 64 spare bytes keep out[capacity] inside the vector for every capacity, so the
        // untouched '#' can be checked.
        std::vector<char> out(whole.size() + 64, '#');
        EXPECT_EQ(bldtl_write_detail(out.data(), capacity, nullptr, "Report title", 0, -1, nullptr,
                                     "/data/obs/BASE0920.dat", "/data/obs/ROVR0920.dat", 0, &detail, &controls, 0),
                  -1)
            << capacity;
        // Reads up to the first null, so this also relies on the failed call having terminated its
        // text within the capacity.
        const std::string written = out.data();
        EXPECT_LT(written.size(), capacity);
        EXPECT_EQ(whole.compare(0, written.size(), written), 0);
        EXPECT_EQ(out[capacity], '#');
    }
    char out[8];
    // A null solution is answered with -1 like a buffer that is too small.
    EXPECT_EQ(bldtl_write_detail(out, sizeof out, nullptr, "t", 0, -1, nullptr, "", "", 0, nullptr, &controls, 0), -1);
}

}  // namespace detailreport_test
