// The M5 reader's passes one at a time over a project: loading lines (unknown lines, long lines,
// the limit of ten), text kinds of the other instrument series, the re-ordering pass, the point
// identification, the value decoding by type and unit, the direction and distance corrections,
// and the prism offset reduction with its notes.
#include "M5TestSupport.h"

#include "survey/dcimport/tests/DCWriterTestSupport.h"
#include "survey/m5/tZeissM5FileReader.h"
#include "survey/m5/tZeissM5ImportWriter.h"
#include "engine/db/KodrinClient.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/settings/tProjCfg.h"
#include "engine/base/TempHeap.h"
#include "engine/units/tBasicConverters.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>

namespace m5reader_test {

using namespace m5format;
using m5test::Block;
using m5test::Line;

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg = kPi / 180.0;

// Holds a reader wired to a reporter the tests can inspect. The passes are called one by one on
// the reader's own members, so a test sets the state a pass relies on (options, lines,
// orientation) itself before calling it.
class M5Reader : public dcwriter_support::WriterTest {
protected:
    void SetUp() override
    {
        WriterTest::SetUp();
        reader = std::make_unique<tZeissM5FileReader>(nullptr, &reporter, nullptr);
    }
    // Writes in binary so that CR LF, LF and stray bytes reach the reader as given. The temporary
    // stream closes at the end of its statement, so the bytes are on disk before the path is
    // returned. A second call in one test replaces the first file.
    std::string Put(const std::string& bytes)
    {
        const std::string path = dir.path() + "/job.m5";
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Decodes one value block of the given type as a line outside station mode would.
    void Decode(int type, const char* value, const char* unit, bool point = true)
    {
        // A block is two columns of identifier, a blank, 14 of value, a blank, four of unit and a
        // bar. substr(3) drops the identifier and its blank, so the type reaches DecodeValue by
        // its number alone.
        const std::string b = Block(FindValueType("") == 0 ? kValueTypes[type].identifier : "", value, unit);
        reader->DecodeValue(-1, type, b.substr(3), point, 0, 0);
    }
    // Counts since the reporter was last replaced, so a second check in the same test includes the
    // warnings of the first.
    int Warnings() const { return reporter.Count(tImportReporter::WarningLine); }

    suite_testing::TempDir dir;
    tImportReporter reporter;
    // Declared after the reporter, so it is destroyed first and its pointer to the reporter stays
    // good to the end. Assigning a new tImportReporter keeps the object in place and so keeps that
    // pointer valid too.
    std::unique_ptr<tZeissM5FileReader> reader;
};

// One loadable line of 121 bytes: 49 up to the first block, three blocks of 23, then a blank, CR
// and LF. Tests that work with byte positions rest on these widths.
const std::string kData = Line(1, "PI", "1", Block("E_", "1.000", "m"), Block("N_", "2.000", "m"), Block("", "", ""));

TEST_F(M5Reader, LoadingWarnsOfUnknownLinesAndStopsAfterTen)
{
    // The header and the nine free texts make the ten warnings. The empty line, the blank one and
    // the END line are passed over silently, which is why they do not use up the limit.
    std::string ten = "Header of the job\r\n\r\n   \r\nEND of something\n";
    for (int i = 0; i < 9; ++i) ten += "free text " + std::to_string(i) + "\r\n";
    EXPECT_TRUE(reader->LoadLines(Put(ten + kData)));
    EXPECT_EQ(Warnings(), 10);
    EXPECT_EQ(reader->lines.size(), 1u);
    EXPECT_EQ(reader->lines[0].back(), '\n');
    EXPECT_EQ(reader->lines[0].find('\r'), std::string::npos) << "CR LF reads as LF";

    reporter = tImportReporter();
    // The eleventh unknown line fails the load although a good data line follows it, so the limit
    // is a stop and not just an end to the warnings.
    tZeissM5FileReader eleven(nullptr, &reporter, nullptr);
    EXPECT_FALSE(eleven.LoadLines(Put(ten + "one more\n" + kData)));
    EXPECT_EQ(reporter.Count(tImportReporter::ErrorLine), 1);
    EXPECT_NE(reporter.Text().find(LoadStr(170)), std::string::npos);

    // A reader without a reporter must still fail quietly: once for a file that holds no data
    // line, once for a file that does not exist.
    tZeissM5FileReader none(nullptr, nullptr, nullptr);
    EXPECT_FALSE(none.LoadLines(Put("END\n\n")));
    EXPECT_FALSE(none.LoadLines(dir.path() + "/missing.m5"));
}

// A file whose last line has no line end, a hand-edited one or a copy broken off inside it: the
// line is loaded as it stands and the report says its record may be cut, naming the line; a file
// ending with its line end, or with blanks after it, says nothing of it.
TEST_F(M5Reader, ALastLineWithoutItsLineEndIsLoadedAndToldOf)
{
    const std::string second = Line(2, "PI", "2", Block("E_", "3.125", "m"), Block("N_", "4.250", "m"), Block("", "", ""));
    const std::string unended = second.substr(0, second.size() - 2);  // its CR LF off
    // Sixty characters are the 49 before the first block, its identifier with the blank, and eight
    // of the 14 value columns. The right-aligned 3.125 starts three columns further on, so the cut
    // record has an identifier but no digit.
    const std::string cut = second.substr(0, 60);
    // Guards the line above that takes two characters off: with another line end the unended case
    // would test a different cut.
    ASSERT_EQ(second.substr(second.size() - 2), "\r\n");
    // The byte is the offset at which the last line starts, counted from 0, so it equals the size
    // of the first line, 121. The quoted text stops after 40 characters, which both unended lines
    // exceed.
    const auto told = [&](const std::string& path, const std::string& line) {
        return "The file " + path + " ends without a line end: its last record, at line 2 (byte " +
               std::to_string(kData.size()) + "), was read as it stands and may be cut (\"" + line.substr(0, 40) +
               "...\").";
    };
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> lines;  // loaded
        bool toldOfTheLastLine;
    };
    // What a whole line looks like once loaded: its CR LF has become a single LF. The unended
    // lines are expected without any line end, so code working on the loaded lines cannot count on
    // a final LF.
    const auto lf = [](std::string line) { return line.substr(0, line.size() - 2) + "\n"; };
    const Case cases[] = {
        {"whole", kData + second, {lf(kData), lf(second)}, false},
        {"blanks after the last line end", kData + second + "  ", {lf(kData), lf(second)}, false},
        {"only the final line end missing", kData + unended, {lf(kData), unended}, true},
        {"cut inside a value", kData + cut, {lf(kData), cut}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reporter = tImportReporter();
        tZeissM5FileReader r(nullptr, &reporter, nullptr);
        const std::string path = Put(c.bytes);
        ASSERT_TRUE(r.LoadLines(path));
        EXPECT_EQ(r.lines, c.lines);
        if (c.toldOfTheLastLine) {
            // Asserted rather than expected, because the checks below index the first report line
            // and would run past the end of an empty report.
            ASSERT_EQ(reporter.Lines().size(), 1u) << reporter.Text();
            EXPECT_EQ(reporter.Lines()[0].kind, tImportReporter::WarningLine);
            EXPECT_EQ(reporter.Lines()[0].text, told(path, c.lines.back()));
            EXPECT_EQ(reporter.Lines()[0].line, 2);
        } else {
            EXPECT_EQ(reporter.Text(), "");
        }
    }
    // An empty file and garbage without a line end load no line, and nothing is told of a record.
    for (const std::string& bad : {std::string(), std::string("\x01\xff garbage")}) {
        reporter = tImportReporter();
        tZeissM5FileReader r(nullptr, &reporter, nullptr);
        EXPECT_FALSE(r.LoadLines(Put(bad)));
        // Looks for the wording of the cut-record warning alone, so a report of another sort about
        // the garbage does not fail the test.
        EXPECT_EQ(reporter.Text().find("line end"), std::string::npos) << reporter.Text();
    }
}

TEST_F(M5Reader, ALongLineIsReadInPiecesOf299)
{
    // Taking off the blank, CR and LF leaves 118 characters, and 232 x's fill the line up to 350.
    // The first 299 still begin like a data line and load; the remaining 51 are all x's and count
    // as one unknown line.
    std::string line = kData.substr(0, kData.size() - 3);
    line += std::string(350 - line.size(), 'x');
    ASSERT_TRUE(reader->LoadLines(Put(line + "\n" + kData)));
    ASSERT_EQ(reader->lines.size(), 2u);
    // The piece is filled to its limit and carries no LF, unlike a line that fits.
    EXPECT_EQ(reader->lines[0].size(), 299u);
    EXPECT_EQ(Warnings(), 1) << "the 51 characters after the piece";
    EXPECT_NE(reporter.Text().find(std::string(51, 'x')), std::string::npos);
}

TEST_F(M5Reader, TextKindsOfTheOtherSeriesAreFoundWithAWarning)
{
    reader->options.Instrument = 0;
    // The blanks around the word must not hinder the match; the same text is decoded below under
    // both instrument settings, and the kind is 19 each time.
    const std::string text = Line(3, "TI", "  MEASURE  ", Block("", "", ""), Block("", "", ""), Block("", "", ""));
    tM5Line l;
    reader->DecodeLine(text, l);
    EXPECT_EQ(l.textKind, 19);
    EXPECT_EQ(Warnings(), 1);
    // The number in the warning is the address written in the line itself, as no file was loaded
    // here.
    EXPECT_EQ(reporter.Lines().back().line, 3);
    const std::string point = Line(4, "PI", "MEASURE", Block("", "", ""), Block("", "", ""), Block("", "", ""));
    // The same word as the name of a point is no program text. Since l still holds 19 from the
    // call before, this also shows that DecodeLine resets the kind.
    reader->DecodeLine(point, l);
    EXPECT_EQ(l.textKind, -1);
    EXPECT_EQ(Warnings(), 1);
    reader->options.Instrument = 1;
    reader->DecodeLine(text, l);
    EXPECT_EQ(l.textKind, 19);
    // The count is still the one from before: under this setting the text belongs to the
    // instrument's own series and adds no warning.
    EXPECT_EQ(Warnings(), 1);
}

TEST_F(M5Reader, ThePointIdentificationIsCutByTheOptions)
{
    std::string name, code, description;
    // With the initial options the name is taken from the front of the field and the code from the
    // columns after it. The padding is cut off, and columns holding blanks give an empty
    // description.
    reader->SplitPointIdentification("4711          CODE1        ", name, code, description);
    EXPECT_EQ(name, "4711");
    EXPECT_EQ(code, "CODE1");
    EXPECT_EQ(description, "");
    reader->options.Instrument = 0;
    tZeissM5FileOptions::ApplyDefaults(reader->options);
    tZeissM5FileOptions::Load(reader->options, 0);
    // Under the other instrument's options the order turns round: the name stands at the right end
    // of the field and the code in the middle. The outputs are reused, so the old values must be
    // overwritten.
    reader->SplitPointIdentification("          TREE          123", name, code, description);
    EXPECT_EQ(name, "123");
    EXPECT_EQ(code, "TREE");
}

TEST_F(M5Reader, ReorderingPutsOrientationsAfterTheirStation)
{
    // An orientation line is a point line whose one filled block is Om. The name ties it to the
    // coordinate line of the same station.
    auto om = [](int a, const char* name) {
        return Line(a, "PI", name, Block("Om", "10.0000", "gon"), Block("", "", ""), Block("", "", ""));
    };
    auto xyz = [](int a, const char* name, const char* east) {
        return Line(a, "PI", name, Block("E_", east, "m"), Block("N_", "2.000", "m"), Block("El", "3.000", "m"));
    };
    auto text = [](int a, const char* t) { return Line(a, "TI", t, Block("", "", ""), Block("", "", ""), Block("", "", "")); };
    // K200: inside "KN STAT" an orientation line followed by its station's coordinates.
    reader->options.Instrument = 0;
    // The two lines named S trade places with their text untouched, so the addresses run 1, 3, 2,
    // 4 afterwards. Later passes therefore cannot take the addresses as rising.
    reader->lines = {text(1, "KN STAT"), om(2, "S"), xyz(3, "S", "1.000"), text(4, "POLAR")};
    reader->ReorderLines();
    ASSERT_EQ(reader->lines.size(), 4u);
    EXPECT_EQ(reader->lines[1], xyz(3, "S", "1.000"));
    EXPECT_EQ(reader->lines[2], om(2, "S"));
    // Outside "KN STAT" nothing moves.
    reader->lines = {text(1, "POLAR"), om(2, "S"), xyz(3, "S", "1.000")};
    reader->ReorderLines();
    EXPECT_EQ(reader->lines[1], om(2, "S"));
    // K500: of three orientations of one station the last stays with its coordinate line.
    reader->options.Instrument = 1;
    // Three pairs of coordinates and orientation for S lie between the two texts. The pairs at 2,
    // 3 and 4, 5 are dropped, which leaves four of the eight lines: both texts and the pair at 6,
    // 7.
    reader->lines = {text(1, "FREE STATIONING"), xyz(2, "S", "1.000"), om(3, "S"), xyz(4, "S", "2.000"), om(5, "S"),
                     xyz(6, "S", "3.000"), om(7, "S"), text(8, "MEASURE")};
    reader->ReorderLines();
    ASSERT_EQ(reader->lines.size(), 4u);
    EXPECT_EQ(reader->lines[1], xyz(6, "S", "3.000"));
    EXPECT_EQ(reader->lines[2], om(7, "S"));
}

TEST_F(M5Reader, ValuesAreDecodedByTypeAndUnit)
{
    // The digits after the point are minutes and seconds, not a decimal fraction: 123.4530 is 123
    // degrees, 45 minutes and 30 seconds, which is 45.5 minutes.
    Decode(vtHz, "123.4530", "dms");
    EXPECT_NEAR(reader->observation.hz, (123 + 45.5 / 60) * kDeg, 1e-12);
    EXPECT_TRUE(reader->observation.defined);
    // The unit is matched without regard to case or trailing blanks, and 100 of the circle's 400
    // gon make a right angle.
    for (const char* unit : {"gon", "grd", "GON "}) {
        Decode(vtHz, "100.0000", unit);
        EXPECT_NEAR(reader->observation.hz, kPi / 2, 1e-12) << unit;
    }
    // 6400 mil go to the circle, so 1600 are a quarter of it.
    Decode(vtHz, "1600", "mil");
    EXPECT_NEAR(reader->observation.hz, kPi / 2, 1e-12);
    // Vertical angles of many turns come into the circle at once (a garbled angle past 1e16 hung
    // the reader).
    Decode(vtV1, "-300.0000", "gon");
    // A full turn is added: -300 + 400 = 100 gon.
    EXPECT_NEAR(reader->observation.v, kPi / 2, 1e-12);
    // The value is far wider than its 14 columns and pushes the unit to the right, so the test
    // asks just for a result within the circle and not for a certain angle.
    Decode(vtV1, "66666666666666666666666666666666666666666666666666666", "gon");
    EXPECT_GE(reader->observation.v, 0.0);
    EXPECT_LE(reader->observation.v, 2 * kPi);
    // This type counts from the horizon while the observation keeps the angle from the zenith: 90
    // - 10 = 80 degrees, which is face 0.
    Decode(vtV2, "10", "deg");
    EXPECT_NEAR(reader->observation.v, 80 * kDeg, 1e-12);
    EXPECT_EQ(reader->observation.face, 0);
    // An angle from the zenith beyond the half circle is kept as it is and marks the observation
    // as face 1.
    Decode(vtV1, "270", "deg");
    EXPECT_NEAR(reader->observation.v, 270 * kDeg, 1e-12);
    EXPECT_EQ(reader->observation.face, 1);
    // A slope in percent: 100 percent rises at 45 degrees, which leaves 45 degrees from the
    // zenith.
    Decode(vtV4, "100", "");
    EXPECT_NEAR(reader->observation.v, kPi / 4, 1e-12);
    Decode(vtSD, "12.5", "ft");
    EXPECT_NEAR(reader->observation.sd, 12.5 * 0.3048, 1e-9);
    // Coordinate order 2: "X" is the north.
    Decode(vtX, "500.5", "m");
    EXPECT_DOUBLE_EQ(reader->coordinate.north, 500.5);
    // The east is still unknown, so the value went to one axis and not to both.
    EXPECT_TRUE(IsNullDouble(reader->coordinate.east));
    reader->options.CoordinateOrder = 0;
    Decode(vtX, "600.5", "m");
    EXPECT_DOUBLE_EQ(reader->coordinate.east, 600.5);
    // This value changes the reader's options, so a line in the file overrides the coordinate
    // order for the X and Y values decoded after it.
    Decode(vt05, "3", "");
    EXPECT_EQ(reader->options.CoordinateOrder, 3);
    // The writer holds kelvin and, below, millimetres of mercury, the units the distance
    // correction works in. 20 C become 293.15, and 1013.25 hPa become about 760.
    Decode(vtT_, "20", "C");
    EXPECT_NEAR(reader->Writer().Temperature(), 293.15, 1e-12);
    Decode(vtP, "1013.25", "hPa");
    EXPECT_DOUBLE_EQ(reader->Writer().Pressure(), tPressureConverter::UnitToUnit(1013.25, puMillibar, puMillimetreMercury));
}

TEST_F(M5Reader, AValueThatIsNoNumberIsUnknownWithOneWarningPerLine)
{
    // Set by hand because Decode goes round DecodeLine; the warning names this address.
    reader->lineAddress = 17;
    Decode(vtE_, "12x.5", "m");
    EXPECT_DOUBLE_EQ(reader->coordinate.east, 12.0) << "a leading number reads";
    // East still holds 12 from the value before, and a garbled one must clear it and not leave the
    // old number. The second bad value of the same line adds no further warning, and 12x.5 gave
    // none.
    Decode(vtE_, "garbled", "m");
    Decode(vtN_, "--", "m");
    EXPECT_TRUE(IsNullDouble(reader->coordinate.east));
    EXPECT_TRUE(IsNullDouble(reader->coordinate.north));
    EXPECT_EQ(Warnings(), 1);
    EXPECT_EQ(reporter.Lines().back().line, 17);
    EXPECT_NE(reporter.Text().find("garbled"), std::string::npos);
}

TEST_F(M5Reader, TheInstrumentTextSwitchesTheOptionsAndSubKind)
{
    struct Case {
        const char* text;
        // The instrument setting before, the one expected after, and the sub-kind. A text that
        // names no known series, as in the last case, leaves the setting alone and gives sub-kind
        // 0.
        int instrumentBefore, instrument, subKind;
    } cases[] = {{"Quenby CU 2", 1, 1, 3}, {"Quenby C 1", 1, 1, 1}, {"K500 V3", 0, 1, 2},
                 {"K200 V1", 1, 0, 0},     {"Quenby", 0, 1, 0},     {"Other 5", 1, 1, 0}};
    // A fresh reader per case, so a sub-kind found in one text cannot pass for the result of the
    // next.
    for (const Case& c : cases) {
        tZeissM5FileReader r(nullptr, nullptr, nullptr);
        r.options.Instrument = c.instrumentBefore;
        const std::string b = Block("01", c.text, "");
        r.DecodeValue(-1, vt01, b.substr(3), false, 0, 0);
        EXPECT_EQ(r.options.Instrument, c.instrument) << c.text;
        EXPECT_EQ(r.subKind, c.subKind) << c.text;
    }
}

TEST_F(M5Reader, DirectionsAndBacksightsAreReducedByTheOrientation)
{
    reader->orientation.angle = 10 * kDeg;
    reader->options.Instrument = 0;
    // The sign depends on the instrument: setting 0 adds the orientation, 30 + 10 = 40, and
    // setting 1 subtracts it, 30 - 10 = 20. A result below 0 comes back into the circle, 5 - 10
    // giving 355, and an unknown direction stays unknown.
    EXPECT_NEAR(reader->CorrectDirection(30 * kDeg), 40 * kDeg, 1e-12);
    reader->options.Instrument = 1;
    EXPECT_NEAR(reader->CorrectDirection(30 * kDeg), 20 * kDeg, 1e-12);
    EXPECT_NEAR(reader->CorrectDirection(5 * kDeg), 355 * kDeg, 1e-12);
    EXPECT_TRUE(IsNullDouble(reader->CorrectDirection(kNullDouble)));
    reader->orientationApplies = false;
    EXPECT_NEAR(reader->CorrectDirection(30 * kDeg), 30 * kDeg, 1e-12);
    reader->orientationApplies = true;
    reader->orientation.angle = 20 * kDeg;
    // The orientation is added here although the setting is still 1, where CorrectDirection
    // subtracts it: 350 + 20 comes round to 10, and the half turn for the second argument 1 makes
    // 190.
    EXPECT_NEAR(reader->OrientBacksight(350 * kDeg, 1), 190 * kDeg, 1e-12);
    reader->orientationOnly = true;
    // When the station gives an orientation only, a backsight direction comes out unknown instead
    // of unoriented.
    EXPECT_TRUE(IsNullDouble(reader->OrientBacksight(350 * kDeg, 0)));
}

TEST_F(M5Reader, DistancesTakeTheAtmosphereOfTheSubKindOrTheStationScale)
{
    const double p = 760.0, t = 293.15;
    struct Case {
        int subKind;
        double a, b;
    } cases[] = {{2, 278.241, 107.532}, {3, 273.878, 105.848}, {4, 273.878, 105.848}, {0, 275.01, 106.324},
                 {1, 275.01, 106.324}};
    reader->atmosphereOff = false;
    for (const Case& c : cases) {
        reader->subKind = c.subKind;
        double s = 1000.0;
        reader->CorrectDistance(s, p, t, false);
        // Parts per million from pressure in millimetres of mercury and temperature in kelvin. For
        // sub-kind 2 this is 278.241 - 107.532 * 760 / 293.15, about -0.54, so 1000 m lose about
        // half a millimetre.
        const double ppm = c.a - c.b * p / t;
        EXPECT_NEAR(s, 1000.0 + 1000.0 * ppm * 1e-6, 1e-9) << c.subKind;
    }
    reader->atmosphereOff = true;
    double s = 1000.0;
    reader->CorrectDistance(s, p, t, false);
    EXPECT_EQ(s, 1000.0);
    reader->atmosphereOff = false;
    // A station scale takes the place of the atmosphere even when that is switched on: 1000 *
    // 0.9996 is 999.6 with no ppm on top.
    reader->stationScale = 0.9996;
    reader->CorrectDistance(s, p, t, false);
    EXPECT_NEAR(s, 999.6, 1e-9) << "the scale, no atmosphere";
    s = 1000.0;
    // The last argument keeps the distance as measured, even with a station scale set.
    reader->CorrectDistance(s, p, t, true);
    EXPECT_EQ(s, 1000.0);
}

// The set-up pass takes the file's settings: a sea level height the project's system lacks
// becomes its site height (and on a default plane without an origin the recomputation's sea
// level correction is switched on); a file that asks for none leaves the system as it was.
TEST_F(M5Reader, TheSetUpPassTakesTheFilesSeaLevelHeight)
{
    KodrinClient* client = KodrinClient::InternalClient();
    ASSERT_NE(client, nullptr);
    ASSERT_NE(client->TheProjection(), nullptr);
    const tTolvarGeoParameters before = client->TheProjection()->GeoParameters();
    // Read before the projection is replaced below, since this decides which outcome of the sea
    // level correction is right at the end.
    const bool uninitialised = client->TheProjection()->DefaultProjectionWithUninitialisedNorthEastOrigin() != 0;
    // The pass fills in a missing height and keeps an existing one, so a height left in the
    // project would make the test fail or pass for the wrong reason.
    if (!IsNullDouble(before.SiteLocationHeight())) {
        tTolvarGeoParameters cleared = before;
        cleared.SiteLocationHeight(kNullDouble);
        tTolvarWorldTransformer t;
        ASSERT_TRUE(t.Create(cleared));
        client->SetProjection(&t, -1, true);
    }
    const std::string settings = Line(1, "TI", "settings", Block("54", "0", ""), Block("55", "12.500", "m"), Block("", "", ""));
    reader->lines = {settings};
    ASSERT_TRUE(reader->Prepare());
    EXPECT_TRUE(IsNullDouble(client->TheProjection()->GeoParameters().SiteLocationHeight())) << "54 not 1: nothing taken";

    reader = std::make_unique<tZeissM5FileReader>(nullptr, &reporter, nullptr);
    reader->lines = {Line(1, "TI", "settings", Block("54", "1", ""), Block("55", "12.500", "m"), Block("", "", ""))};
    ASSERT_TRUE(reader->Prepare());
    EXPECT_NEAR(client->TheProjection()->GeoParameters().SiteLocationHeight(), 12.5, 1e-9);
    int correction = 0;
    // A setting that was never stored leaves correction at its 0, so the result of Get has to be
    // looked at along with the value.
    const bool stored = tProjCfg::Get("Recomputation", "Sea Level Correction", correction) != 0;
    if (uninitialised)
        EXPECT_EQ(correction, 1);
    else
        EXPECT_FALSE(stored && correction == 1) << "only a default plane without an origin switches it on";

    // A height the system has already is kept.
    reader = std::make_unique<tZeissM5FileReader>(nullptr, &reporter, nullptr);
    // The system now has the 12.5 of the pass before, so the 40 of this file must be ignored; the
    // three passes depend on their order.
    reader->lines = {Line(1, "TI", "settings", Block("54", "1", ""), Block("55", "40.000", "m"), Block("", "", ""))};
    ASSERT_TRUE(reader->Prepare());
    EXPECT_NEAR(client->TheProjection()->GeoParameters().SiteLocationHeight(), 12.5, 1e-9);
}

// Writing the buffered backsights gives the writer each one's target height and atmosphere and
// then the ones it had before.
TEST_F(M5Reader, FlushedReferencesLeaveTheWritersValuesAsTheyWere)
{
    tZeissM5ImportWriter& w = reader->Writer();
    // These differ from the values of the backsight below, so one left behind after the flush
    // (2.0, 25 or 900) would show.
    w.SetTargetHeight(1.5);
    w.SetTemperature(20.0);
    w.SetPressure(1013.0);
    tZeissM5FileReader::tReference r;
    r.defined = true;
    r.name = "BS1";
    r.hz = 0.5;
    r.v = 1.5;
    r.sd = 100.0;
    r.targetHeight = 2.0;
    r.temperature = 25.0;
    r.pressure = 900.0;
    reader->references = {r};
    reader->FlushReferences("ST1");
    EXPECT_EQ(w.TargetHeight(), 1.5);
    EXPECT_EQ(w.Temperature(), 20.0);
    EXPECT_EQ(w.Pressure(), 1013.0);
}

TEST_F(M5Reader, PrismOffsetsAreReducedToThePoint)
{
    double sd = 100, v = kPi / 2, hz = 0;
    tZeissM5FileReader::tPrismTexts texts;
    // A positive first offset means the prism stood left of the point, so the direction to the
    // point grows by atan(0.5 / 100), about 0.005, and the distance becomes the hypotenuse, about
    // 100.00125.
    tZeissM5FileReader::ReducePrismOffsets(0.5, 0, sd, v, hz, texts);
    EXPECT_NEAR(hz, std::atan2(0.5, 100), 1e-12);
    EXPECT_NEAR(sd, std::hypot(100, 0.5), 1e-12);
    EXPECT_NEAR(v, kPi / 2, 1e-12);
    EXPECT_EQ(texts.prism, "Prism left 0.500");
    EXPECT_EQ(texts.distance.find("Slope dist: "), 0u);

    sd = 50, v = 1.5, hz = 1e-6;
    texts = {};
    // Negative offsets mean right and behind, and the notes give their sizes without a sign. The
    // direction falls by about 0.2 / 50 = 0.004 from almost 0, so it must come round to about
    // 6.279.
    tZeissM5FileReader::ReducePrismOffsets(-0.2, -0.3, sd, v, hz, texts);
    EXPECT_EQ(texts.prism, "Prism behind 0.300,  Prism right 0.200");
    EXPECT_GT(hz, 6.0) << "just below 0 becomes just below 2 pi";
    // Without a distance nothing changes.
    double none = kNullDouble, v2 = 1.0, hz2 = 1.0;
    texts = {};
    tZeissM5FileReader::ReducePrismOffsets(0.5, 0.5, none, v2, hz2, texts);
    EXPECT_EQ(hz2, 1.0);
    EXPECT_TRUE(texts.prism.empty());

    int face = -1;
    // Horizontal distance and height difference go in, slope distance and angle from the zenith
    // come out. Level is a quarter turn, and a target 1 lower over 10 lies beyond it at a distance
    // of about 10.05.
    tZeissM5FileReader::PolarFromComponents(10, 0, sd, v, face);
    EXPECT_NEAR(v, kPi / 2, 1e-12);
    EXPECT_EQ(face, 0);
    tZeissM5FileReader::PolarFromComponents(10, -1, sd, v, face);
    EXPECT_GT(v, kPi / 2);
    EXPECT_NEAR(sd, std::hypot(10, 1), 1e-12);
}

TEST_F(M5Reader, ASlopeDistanceOffsetIsNotedBeforeTheCorrectedObservation)
{
    reader->Writer().Begin();
    double sd = 80, v = kPi / 2, hz = 1;
    // With both prism offsets 0 just the slope distance changes, 80 + 0.05. The note must still
    // give the measured 80.000, so it has to be made up before sd is overwritten.
    reader->ReduceEccentricObservation(sd, v, hz, 0, 0, 0.05);
    EXPECT_NEAR(sd, 80.05, 1e-12);
    reader->Writer().Finish();
    const std::string notes = Sql("SELECT Text FROM Note ORDER BY NoteID;");
    EXPECT_EQ(notes.find("-Measured slope distance: 80.000\n-Slope distance offset: 0.050\n-Horiz angle: "), 0u)
        << notes;
    EXPECT_NE(notes.find("Corrected observation follows"), std::string::npos) << notes;
    EXPECT_EQ(notes.find("Prism"), std::string::npos) << notes;
}

TEST_F(M5Reader, ANoteKeepsItsFirst255Characters)
{
    reader->Writer().Begin();
    reader->Writer().WriteNote(std::string(300, 'n'));
    reader->Writer().Finish();
    EXPECT_EQ(Sql("SELECT length(Text) FROM Note;"), "255\n");
}

// A point-to-line program starts its line points afresh when its lines reach a "STATION" line
// before another program starts; the line points of an earlier program stay otherwise. The last
// line of the file is tested too: the look-ahead stops at the end of the list.
TEST_F(M5Reader, APointToLineProgramReachingAStationStartsItsLinePointsAfresh)
{
    auto text = [](int a, const char* t) { return Line(a, "TI", t, Block("", "", ""), Block("", "", ""), Block("", "", "")); };
    auto xyz = [](int a, const char* name, const char* east) {
        return Line(a, "PI", name, Block("E_", east, "m"), Block("N_", "2.000", "m"), Block("El", "3.000", "m"));
    };
    // Leaves A and B as the line points of the first program; every case then starts from this
    // state and differs in what follows.
    const std::string lineWork = text(1, "STA+OFF") + xyz(2, "A", "1.000") + xyz(3, "B", "5.000");
    struct Case {
        const char* what;
        std::string tail;
        bool reset;
    } cases[] = {
        {"a station follows", text(4, "SPECIAL/ POINT TO LINE") + text(5, "STATION"), true},
        {"after a text of another kind", text(4, "SPECIAL/ POINT TO LINE") + text(5, "A-B") + text(6, "STATION"), true},
        {"another program comes first", text(4, "SPECIAL/ POINT TO LINE") + text(5, "MEASURE") + text(6, "STATION"),
         false},
        {"a point line named STATION is no station", text(4, "SPECIAL/ POINT TO LINE") + xyz(5, "STATION", "7.000"),
         false},
        {"the program is the last line", text(4, "SPECIAL/ POINT TO LINE"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new reader, so line points of the case before cannot carry over.
        reader = std::make_unique<tZeissM5FileReader>(nullptr, &reporter, nullptr);
        ASSERT_EQ(reader->Import(Put(lineWork + c.tail), tZeissM5FileOptions()), 0) << reporter.Text();
        EXPECT_EQ(reader->linePoints.defined, !c.reset);
        EXPECT_EQ(reader->linePoints.aName, c.reset ? "" : "A");
        EXPECT_EQ(reader->linePoints.bName, c.reset ? "" : "B");
    }
}

} // namespace m5reader_test

namespace m5reader_test {

// In a station set-up, a measurement recorded on a text line (an unnamed backsight) and repeated
// in reduced form on the point line after it is one backsight, not two.
TEST_F(M5Reader, AMeasurementRepeatedOnThePointLineAfterItIsTakenOnce)
{
    const std::string text = Line(1, "TI", "FREE STATIONING", Block("", "", ""), Block("", "", ""), Block("", "", ""));
    const std::string polar =
        Line(2, "TI", "", Block("Hz", "12.34560", "gon"), Block("V1", "99.87650", "gon"), Block("SD", "45.6780", "m"));
    // Hz agrees exactly, but the polar line reduces to about 45.6779 and 0.0886 against 45.6700
    // and 0.0880 here. The repeat must therefore be recognised without an exact match of the
    // distances.
    const std::string repeat =
        Line(3, "PI", "CP1", Block("Hz", "12.34560", "gon"), Block("HD", "45.6700", "m"), Block("h", "0.0880", "m"));
    ASSERT_EQ(reader->Import(Put(text + polar + repeat), tZeissM5FileOptions()), 0) << reporter.Text();
    ASSERT_EQ(reader->references.size(), 1u);
    // The measurement of the text line is the one kept, under a name made for it; the name of the
    // point line is not taken over.
    EXPECT_EQ(reader->references[0].name, "BS1000");
}

} // namespace m5reader_test
