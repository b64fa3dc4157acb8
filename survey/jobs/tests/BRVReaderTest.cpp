// The BRV reader over a recording writer: what each block and program hands on (set-ups,
// backsights, observations, coordinates, stake-out runs), the units and atmosphere, the messages
// with their line numbers, and the results of a missing, empty or malformed job.
#include "BRVRecording.h"

#include "base/converter/Converters.h"
#include "framework/plan/tFileImport.h"
#include "platform/mfc/ResourceStrings.h"
#include "engine/units/tDisplaySettings.h"
#include "survey/jobs/tBRVFileReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace brvreader_test {

using brvtest::tCall;
constexpr double kPi = 3.14159265358979323846;
// 400 gon make a full turn, so 100 gon is a right angle (kPi / 2) and 200 gon is the step between
// the two faces.
constexpr double kGon = kPi / 200.0;

// Each Run replaces the writer and the reporter, so what a test looks up afterwards belongs to its
// latest job alone. Tests that call the reader's methods directly make their own writer first,
// since the reader keeps working on the one it was given.
class BRVReader : public ::testing::Test {
protected:
    void SetUp() override
    {
        CorvaneConverterRegisterClasses();
        tResourceModules::AddExtension(tResourceModules::LoadLibrary("mossel/MosselRes"));
    }
    // Reads the job; every job below sets its units to grads and metres first.
    int Run(const std::string& text)
    {
        // The writer is made before the reader that refers to it, and the inner block destroys the
        // reader while writer and reporter are still alive. A test therefore sees the calls only
        // after the reader is completely done.
        writer = std::make_unique<brvtest::tRecordingWriter>();
        reporter = tImportReporter();
        int result = 0;
        {
            tBRVFileReader reader("job.brv", *writer, &reporter, nullptr);
            // The job comes from memory. The file name given above is still the one the reader
            // quotes in its message about a missing last line end.
            reader.SetContents(text);
            result = reader.ReadAll();
        }
        return result;
    }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> out;
        for (const auto& l : reporter.Lines()) out.push_back(l.text);
        return out;
    }
    // The calls of the observation writer as short texts, the corrections call left out.
    std::vector<std::string> Sequence() const
    {
        std::vector<std::string> out;
        for (const tCall& c : writer->calls) {
            // Target calls are dropped too. Values are not part of the text, so the face-one and
            // face-two readings of one backsight appear as the same entry twice, as in "bs R", "bs
            // R".
            if (c.kind == "corrections" || c.kind == "target") continue;
            std::string s = c.kind;
            if (!c.name.empty()) s += " " + c.name;
            out.push_back(s);
        }
        return out;
    }

    std::unique_ptr<brvtest::tRecordingWriter> writer;
    tImportReporter reporter;
};

TEST_F(BRVReader, ResultsAndMessagesOfMissingEmptyAndMalformedJobs)
{
    // The table pins three results: 3 for a job with nothing in it, 2 for an import that broke
    // off, and 0 for one that ran to its end, even where it left messages.
    struct Case {
        std::string job;
        int result;
        std::vector<std::string> messages;
        int coordinates;
    };
    // A broken line costs only the block it stands in: with "12" inside P1, P1 yields no
    // coordinate and P2 still does, hence 1. In the job with "X=3", P1 is handed on before the
    // fault stops the import, so again 1 coordinate remains although the result is 2.
    const std::vector<Case> cases = {
        {"", 3, {}, 0},
        {"\n\n", 3, {}, 0},
        {"X\n5=P1\n37=1\n38=2\n", 2, {"Error on line 1: Expected digit"}, 0},
        // At the top level a fault ends the import.
        {"12\n5=P1\n37=1\n38=2\n", 2, {"Error on line 1: Expected '='"}, 0},
        // Inside a block it ends the block; the import goes on with the next line.
        {"5=P1\n12\n5=P2\n37=1\n38=2\n", 0, {"Error on line 2: Expected '='"}, 1},
        // The same position met again ends the import without a second message.
        {"5=P1\n37=1\n38=2 X=3\n5=P2\n37=1\n38=2\n", 2, {"Error on line 3: Expected digit"}, 1},
        {"23=1111\n0=P21\n3=1.5\n", 0, {"Line 3: Unexpected field code: Expected 2, found 3"}, 0},
        {"23=1111\n0=P24\n0=STRAIGHT\n0=A\n5=L1\n37=0\n38=0\n0=B\n5=L2\n37=10\n38=0\n0=OTHER\n", 0, {}, 2},
        {"0=P21\n2=S\n62=R\n39=1\n7=1\n0=S_dev:1\n", 0, {}, 1},
        {"56=20\n74=1000\n", 0,
         {"Ignoring temperature on line 1: Temperature units have not been set",
          "Ignoring pressure on line 2: Pressure units have not been set"},
         0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(c.job), c.result) << c.job;
        EXPECT_EQ(Messages(), c.messages) << c.job;
        EXPECT_EQ(static_cast<int>(writer->Of("coord").size()), c.coordinates) << c.job;
    }
    // This goes through the file-level entry instead of SetContents: a path that cannot be opened
    // gives the same 3 as an empty job.
    EXPECT_EQ(ImportBRVFile("/nonexistent/folder/job.brv", nullptr, &reporter, nullptr), 3);
}

// A job whose last line has no line end, a hand-edited one or a copy broken off inside that line:
// the line is read as it stands and the report says its record may be cut; a job ending with its
// line end says nothing of it.
TEST_F(BRVReader, ALastLineWithoutItsLineEndIsReadAndToldOf)
{
    const std::string first = "5=P1\n37=1\n38=2\n";
    const auto told = [&](const std::string& record) {
        return "The file job.brv ends without a line end: its last record, at line 4 (byte " +
               std::to_string(first.size()) + "), was read as it stands and may be cut (\"" + record + "\").";
    };
    struct Case {
        const char* what;
        std::string job;
        int result;
        std::vector<std::string> messages;
        std::vector<std::vector<double>> coordinates;  // north, east of P1 then P2
    };
    // The cut value is the case that matters: 2.5125 broken off as 2.5 is still a good number, so
    // the import succeeds with a wrong east and only the warning gives it away. The garbage job
    // has its line end and gets the syntax message alone.
    const Case cases[] = {
        {"whole", first + "5=P2 37=1.25 38=2.5125\r\n", 0, {}, {{1, 2}, {1.25, 2.5125}}},
        {"only the final line end missing", first + "5=P2 37=1.25 38=2.5125", 0, {told("5=P2 37=1.25 38=2.5125")},
         {{1, 2}, {1.25, 2.5125}}},
        {"cut inside the last value", first + "5=P2 37=1.25 38=2.5", 0, {told("5=P2 37=1.25 38=2.5")},
         {{1, 2}, {1.25, 2.5}}},
        {"empty", "", 3, {}, {}},
        {"garbage", "\x01\xff garbage\r\n", 2, {"Error on line 1: Expected digit"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Run(c.job), c.result);
        EXPECT_EQ(Messages(), c.messages);
        const auto coords = writer->Of("coord");
        // A hard stop, because the loop below indexes the expected list by the position of the
        // call.
        ASSERT_EQ(coords.size(), c.coordinates.size());
        for (size_t i = 0; i < coords.size(); ++i) {
            EXPECT_EQ(coords[i].name, i == 0 ? "P1" : "P2");
            EXPECT_NEAR(coords[i].values[0], c.coordinates[i][0], 1e-9);
            EXPECT_NEAR(coords[i].values[1], c.coordinates[i][1], 1e-9);
        }
        // Only the two jobs that were read through with a warning qualify. The garbage job also
        // has a message, but its result is 2.
        if (!c.messages.empty() && c.result == 0) {
            ASSERT_EQ(reporter.Lines().size(), 1u);
            EXPECT_EQ(reporter.Lines()[0].kind, tImportReporter::WarningLine);
            EXPECT_EQ(reporter.Lines()[0].line, 4);
        }
    }
}

TEST_F(BRVReader, LongLinesCountAsTwoAndTheMessageNamesTheSecond)
{
    // "5=" and 1021 letters fill 1023 bytes, the most that is taken as one line here. The X is
    // byte 1024, and as the start of a line it is no field code.
    std::string job = "5=" + std::string(1021, 'A') + "X\n";  // 1024 bytes: the X starts line 2
    EXPECT_EQ(Run(job), 2);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Error on line 2: Expected digit"});
    ASSERT_EQ(writer->calls.size(), 1u);  // the corrections; the point has no coordinate
}

TEST_F(BRVReader, TemperatureAndPressureInKelvinAndMillimetresOfMercury)
{
    struct Case {
        const char* job;
        double kelvin, mmHg;
    };
    // 20 °C and 68 °F are both 293.15 K. 1013 hPa comes to about 759.81 mmHg and 29.92 inches to
    // about 759.97. Changing only the leading digit of item 23 from 1 to 3 turns item 74 from
    // hectopascals into inches. The third job gives no temperature, and 1e308 is what the writer
    // receives in its place.
    const Case cases[] = {
        {"23=1111\n56=20\n74=1013\n", 293.15, 1013 * 100 * 0.0075006168},
        {"23=2211\n56=68\n74=760\n", 293.15, 760.0},
        {"23=3111\n74=29.92\n", 1e308, 29.92 * 25.4},
    };
    for (const auto& c : cases) {
        Run(c.job);
        const auto atm = writer->Of("atm");
        ASSERT_FALSE(atm.empty()) << c.job;
        // The last atmosphere call is compared, since a job may cause more than one and only the
        // last has seen both items.
        EXPECT_NEAR(atm.back().values[0], c.kelvin, 1e-6) << c.job;
        EXPECT_NEAR(atm.back().values[1], c.mmHg, 0.1) << c.job;
    }
    // Before any units item the value is dropped and the stored one stays.
    Run("56=20\n23=1111\n74=1013\n");
    // One call, made for the pressure. The temperature stood before the units, so it caused a
    // warning and no call.
    ASSERT_EQ(writer->Of("atm").size(), 1u);
    EXPECT_TRUE(IsNullDouble(writer->Of("atm")[0].values[0]));
    EXPECT_EQ(reporter.Count(tImportReporter::WarningLine), 1);
}

TEST_F(BRVReader, TheDisplaySettingsNullTextReadsAsNone)
{
    tDisplaySettings settings;
    settings.NullString("0.000");
    // The settings object is local and installed globally, so the previous one has to be put back
    // before it goes out of scope. That happens straight after the run and ahead of the
    // assertions, which could otherwise leave the test early with a dangling pointer installed.
    tDisplaySettings* previous = tDisplaySettings::Global(&settings);
    Run("23=1111\n5=P1\n37=0.000\n38=12.5\n39=\n");
    tDisplaySettings::Global(previous);
    const auto points = writer->Of("coord");
    ASSERT_EQ(points.size(), 1u);
    // "0.000" equals the null text and becomes null. The empty item 39 is null as well, while 12.5
    // passes as a number.
    EXPECT_TRUE(IsNullDouble(points[0].values[0]));
    EXPECT_DOUBLE_EQ(points[0].values[1], 12.5);
    EXPECT_TRUE(IsNullDouble(points[0].values[2]));
    // The same value is a number under the usual null text.
    Run("23=1111\n5=P1\n37=0.000\n38=12.5\n");
    ASSERT_EQ(writer->Of("coord").size(), 1u);
    EXPECT_DOUBLE_EQ(writer->Of("coord")[0].values[0], 0.0);
}

TEST_F(BRVReader, FaceTwoReadingsComeInFaceOneFormWithinOneTurn)
{
    struct Case {
        double hz, v, hzOut, vOut;
    };
    // The direction turns by 200 gon within one turn and the zenith angle becomes 400 minus
    // itself: 250 + 200 - 400 = 50 and 400 - 300 = 100. 399 gives 199 and 0 gives 200, so results
    // stay from 0 up to 400.
    const Case cases[] = {{250, 300, 50, 100}, {100, 300, 300, 100}, {0, 280, 200, 120}, {399, 300, 199, 100}};
    for (const auto& c : cases) {
        writer = std::make_unique<brvtest::tRecordingWriter>();
        tBRVFileReader reader("job.brv", *writer, nullptr, nullptr);
        // The distance is null, which keeps the curvature and refraction correction out of the
        // zenith angle, so the pure face reduction can be compared to 1e-12.
        reader.AddObservation("P", "", c.hz * kGon, c.v * kGon, kNullDouble, 1, false, true);
        const auto obs = writer->Of("obs");
        ASSERT_EQ(obs.size(), 1u);
        EXPECT_NEAR(obs[0].values[0], c.hzOut * kGon, 1e-12) << c.hz;
        EXPECT_NEAR(obs[0].values[1], c.vOut * kGon, 1e-12) << c.hz;
        // The angles are in face-one form, yet the observation is still marked as taken in face
        // two.
        EXPECT_EQ(obs[0].values[3], 1);
    }
    // The curvature and refraction correction lowers the zenith angle by (1-k)s/2R.
    writer = std::make_unique<brvtest::tRecordingWriter>();
    tBRVFileReader reader("job.brv", *writer, nullptr, nullptr);
    reader.AddObservation("P", "", 0.0, kPi / 2, 1000.0, 0, false, true);
    // 0.858 is 1 - k with k = 0.142, and 12744000 is twice a radius of 6372000 m. At 1000 m the
    // angle drops by about 6.73e-5 rad.
    EXPECT_NEAR(writer->Of("obs")[0].values[1], kPi / 2 - 0.858 * 1000 / 12744000.0, 1e-12);
}

TEST_F(BRVReader, ObservationFieldsGiveOneOrTwoObservationsByTheirFaces)
{
    // 17/18 add a face-two shot; with 24/25 the shot is one, both faces; else its zenith tells.
    Run("23=1111\n5=P\n7=10\n8=90\n9=5\n17=210\n18=310\n"
        "5=Q\n7=10\n8=90\n9=5\n17=210\n18=310\n24=1\n25=1\n"
        "5=R\n7=10\n8=310\n9=5\n17=0\n18=0\n24=1\n25=1\n");
    const auto obs = writer->Of("obs");
    // P gives two observations, Q and R one each. The number joined to the names below is the
    // face, 0 for face one and 1 for face two.
    ASSERT_EQ(obs.size(), 4u);
    EXPECT_EQ(obs[0].name + std::to_string(int(obs[0].values[3])), "P0");
    EXPECT_EQ(obs[1].name + std::to_string(int(obs[1].values[3])), "P1");
    // Item 9 belongs to the first shot only, so the shot built from 17/18 has no distance. Its
    // direction of 210 gon comes back as 10.
    EXPECT_TRUE(IsNullDouble(obs[1].values[2]));
    EXPECT_NEAR(obs[1].values[0], 10 * kGon, 1e-12);
    EXPECT_EQ(obs[2].name + std::to_string(int(obs[2].values[3])), "Q0");  // both faces: taken as face one
    // R's zenith angle of 310 gon lies beyond 200, which makes the single shot a face-two one even
    // though items 24 and 25 are present.
    EXPECT_EQ(obs[3].name + std::to_string(int(obs[3].values[3])), "R1");
}

TEST_F(BRVReader, StationWithOneReferenceObjectIsOrientedByItsBearing)
{
    Run("23=1111\n2=S1\n3=1.5\n37=100\n38=200\n39=10\n62=R\n6=1.3\n7=100\n8=100\n9=10\n21=100\n37=110\n38=200\n"
        "5=P\n7=150\n8=100\n9=20\n");
    // The order is part of the contract: the shot on R arrives ahead of the station call, and both
    // backsight readings arrive ahead of the shot on P.
    EXPECT_EQ(Sequence(), (std::vector<std::string>{"coord S1", "end", "obs R", "station S1", "coord R", "bs R",
                                                    "bs R", "obs P"}));
    const auto bs = writer->Of("bs");
    EXPECT_NEAR(bs[0].values[0], 0.0, 1e-12);  // 100 gon turned into the internal azimuth
    // The reading comes from item 7 and the azimuth from item 21. Both are 100 gon in the job, but
    // only the azimuth is turned into the internal system.
    EXPECT_NEAR(bs[0].values[1], 100 * kGon, 1e-12);
    EXPECT_EQ(bs[0].values[2], 0);
    EXPECT_EQ(bs[1].values[2], 1);
    EXPECT_NEAR(writer->Of("station")[0].values[0], 1.5, 1e-12);
    // R has coordinates as well and they go out through Coordinate, but only the station is
    // announced as the first coordinate.
    EXPECT_EQ(writer->firstCoordinates, std::vector<std::string>{"S1"});
}

TEST_F(BRVReader, BearingsBecomeInternalAzimuthsWithinOneTurn)
{
    struct Case {
        bool south;
        double bearingGon, azimuth;
    };
    // Internal azimuths run the other way from the east axis: kPi / 2 minus the bearing, or 3 *
    // kPi / 2 minus it for a south azimuth. 300 gon gives -kPi, brought back to kPi. The bearing
    // 1e-9 gon past 100 would land just under zero and must come out as 0, not as almost a full
    // turn.
    const Case cases[] = {{false, 0, kPi / 2}, {false, 100, 0}, {false, 300, kPi}, {false, 100 + 1e-9, 0},
                          {true, 100, kPi}, {true, 0, 3 * kPi / 2}};
    for (const auto& c : cases) {
        brvtest::tRecordingWriter w;
        w.south = c.south;
        tBRVFileReader reader("job.brv", w, nullptr, nullptr);
        EXPECT_NEAR(reader.ToInternalAzimuth(c.bearingGon * kGon), c.azimuth, 1e-12) << c.bearingGon;
    }
    brvtest::tRecordingWriter w;
    // Null has to stay null; arithmetic on it would produce a number that looks like an azimuth.
    EXPECT_TRUE(IsNullDouble(tBRVFileReader("job.brv", w, nullptr, nullptr).ToInternalAzimuth(kNullDouble)));
}

TEST_F(BRVReader, SeveralReferenceObjectsAreOrientedByTheNextStationsReference)
{
    // S1 sights three references with readings 10, 60 and 80 gon. S2 then sights R2, which decides
    // which of the held shots becomes the backsight of S1.
    Run("23=1111\n2=S1\n62=R1\n7=10\n21=0\n62=R2\n37=1\n38=1\n7=60\n62=R3\n37=2\n38=2\n7=80\n"
        "2=S2\n62=R2\n7=1\n21=5\n"
        "2=S3\n62=R9\n7=1\n21=5\n");
    const auto bs = writer->Of("bs");
    // S1 declares none; S2 first orients the held shots on R2 with its readings, then itself.
    ASSERT_EQ(bs.size(), 6u);
    EXPECT_EQ(bs[0].name, "R2");
    // 60 gon is the reading from S1 to R2. The reading of S2 to the same point is 1 gon, so a
    // mix-up of the two stations would show here.
    EXPECT_NEAR(bs[0].values[1], 60 * kGon, 1e-12);
    EXPECT_TRUE(IsNullDouble(bs[1].values[1]));  // no face-two reading to R2
    // Every backsight is declared once per face: three orientations of two calls each make the
    // six.
    EXPECT_EQ(bs[2].name + bs[3].name + bs[4].name + bs[5].name, "R2R2R9R9");
}

TEST_F(BRVReader, StationWithoutReferenceNameIsOrientedByItsAngle)
{
    Run("23=1111\n2=S1\n62=R\n7=30\n21=0\n5=P\n7=40\n2=S2\n62=\n37=0\n38=0\n21=100\n11=0\n3=1.2\n");
    const auto seq = Sequence();
    // The tail is cut out with end() - 7, which needs at least seven entries.
    ASSERT_GE(seq.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(seq.end() - 7, seq.end()),
              (std::vector<std::string>{"station S2", "bs P", "bs P", "end", "station S2", "bs AutoBS", "bs AutoBS"}));
    const auto bs = writer->Of("bs");
    ASSERT_EQ(bs.size(), 6u);
    EXPECT_EQ(bs[2].name, "P");
    // S1's shot on P, read at 40 gon, is declared as a backsight before S2 itself is set up. The
    // nameless reference of S2 then gets the name AutoBS, and its bearing of 100 gon becomes
    // azimuth 0.
    EXPECT_NEAR(bs[2].values[1], 40 * kGon, 1e-12);
    EXPECT_EQ(bs[4].name, "AutoBS");
    EXPECT_NEAR(bs[4].values[0], 0.0, 1e-12);
}

TEST_F(BRVReader, PointBlocksAndTheLabelsThatEndThem)
{
    // Neither "0=P2" nor "0=Point list" makes the block forget its name, which is why the second
    // coordinate is P1 again, now with height 7 and another code.
    Run("23=1111\n5=P1\n0=P2\n4=TREE\n37=1\n38=2\n0=Point list\n39=7\n4=WALL\n37=3\n38=4\n40=0.1\n41=0.2\n"
        "92=x\n0=P21.5\n5=P2\n37=5\n38=6\n0=P22\n2=S\n5=A\n7=1\n5=B\n7=2\n5=A\n7=3\n");
    const auto coords = writer->Of("coord");
    ASSERT_EQ(coords.size(), 3u);
    EXPECT_EQ(coords[0].name + "/" + coords[0].code, "P1/TREE");
    EXPECT_EQ(coords[1].name + "/" + coords[1].code, "P1/WALL");
    EXPECT_EQ(coords[1].values[2], 7);
    const auto stake = writer->Of("stake");
    ASSERT_EQ(stake.size(), 1u);
    EXPECT_EQ(stake[0].records, (std::vector<int>{100, 105}));
    // Items 40 and 41 fill the first two differences; there is no item 42, so the third is null.
    // Comparing whole vectors works because the null value equals itself, which a NaN would not.
    EXPECT_EQ(stake[0].recordValues[1], (std::vector<double>{0.1, 0.2, kNullDouble}));
    // "P22" read as a program: every shot to its first point is a backsight.
    std::string marks;
    for (const auto& o : writer->Of("obs")) marks += o.name + std::to_string(int(o.values[4]));
    // Read as pairs of name and backsight mark: A 1, B 0, A 1.
    EXPECT_EQ(marks, "A1B0A1");
}

TEST_F(BRVReader, P32GivesBothFacesTheSameSlopeDistanceAndNewSetupsForRepeatedPoints)
{
    Run("23=1111\n0=P32\n61=ST\n2=S\n3=1.6\n61=BS\n5=R\n6=1.3\n7=0\n8=100\n49=5\n11=12\n"
        "61=FS\n5=P\n6=1.3\n17=200\n18=300\n49=5\n11=12\n61=FS\n5=P\n7=10\n8=100\n9=3\n"
        "0=RESULT\n5=X\n37=1\n38=1\n0=P20\n");
    const auto obs = writer->Of("obs");
    ASSERT_EQ(obs.size(), 3u);
    // Item 49 is a height difference between points, so the instrument height 1.6 goes off and the
    // target height 1.3 comes on: 5 - 1.6 + 1.3 = 4.7, and with the horizontal 12 the slope is
    // about 12.888.
    const double slope = std::hypot(12.0, 5 - 1.6 + 1.3);
    EXPECT_NEAR(obs[0].values[2], slope, 1e-9);
    EXPECT_NEAR(obs[1].values[2], slope, 1e-9);
    EXPECT_NEAR(slope, 12.888, 1e-3);
    EXPECT_EQ(obs[0].values[4], 1);  // "BS"
    // The second shot on P repeats a point of the running set-up, and that opens a new one.
    EXPECT_EQ(writer->Of("station").size(), 2u);
    EXPECT_TRUE(writer->Of("coord").empty());  // the result section
}

TEST_F(BRVReader, P28ReducesTheDifferenceByTheInstrumentHeight)
{
    Run("23=1111\n2=S\n3=1.5\n62=R\n7=0\n21=0\n0=P28\n0=a\n0=b\n61=x\n5=P\n37=0\n38=0\n7=50\n11=20\n49=3.5\n14=e\n");
    const auto obs = writer->Of("obs");
    ASSERT_EQ(obs.size(), 2u);
    // 3.5 - 1.5 = 2.0 over a horizontal 20 gives about 20.1. R is observation 0, so P is looked up
    // at 1.
    EXPECT_NEAR(obs[1].values[2], std::hypot(20.0, 2.0), 1e-9);
    // The zenith angle follows from the same triangle and then gets the curvature and refraction
    // correction for the computed slope distance.
    EXPECT_NEAR(obs[1].values[1], kPi / 2 - std::atan2(2.0, 20.0) - 0.858 * std::hypot(20.0, 2.0) / 12744000.0, 1e-12);
}

TEST_F(BRVReader, P39RoadEntriesNameTheirPointsAndFillTheirRecords)
{
    Run("23=1111\n0=P39\n80=100\n83=5\n39=10\n86=a\n87=1\n36=9.9\n40=0.1\n41=0.2\n42=0.3\n"
        "80=100\n4=KERB\n36=1.5\n72=20\n73=3\n42=0.01\n37=1000\n38=2000\n39=12\n");
    const auto stake = writer->Of("stake");
    ASSERT_EQ(stake.size(), 2u);
    EXPECT_EQ(stake[0].name, "100.000:5.000");
    EXPECT_EQ(stake[0].records, (std::vector<int>{105, 101, 107, 129}));
    // 100 comes from item 80, 5 from item 83 and 10 from item 39.
    EXPECT_EQ(stake[0].recordValues[1], (std::vector<double>{17, 100, 5, 10}));
    // Without item 83 the second half of the name is taken from the measured value in item 72, and
    // the design offset in the record below stays null.
    EXPECT_EQ(stake[1].name, "100.000:20.000");
    ASSERT_EQ(stake[1].records, (std::vector<int>{106, 101, 107, 129, 110}));
    EXPECT_EQ(stake[1].recordValues[1], (std::vector<double>{17, 100, kNullDouble, 12}));
    EXPECT_TRUE(IsNullDouble(stake[1].recordValues[2][0]));
    EXPECT_EQ(stake[1].recordValues[3], (std::vector<double>{kNullDouble, kNullDouble, 1.5, kNullDouble}));
    EXPECT_EQ(stake[1].recordValues[4][1], 3);   // measured offset
    EXPECT_EQ(stake[1].recordValues[4][2], 20);  // measured station
    const auto coords = writer->Of("coord");
    // Only the second entry has items 37 and 38, so only that one yields a coordinate.
    ASSERT_EQ(coords.size(), 1u);
    EXPECT_EQ(coords[0].code, "KERB");
}

TEST_F(BRVReader, P24NamesItsStraightLineAndStakesPointsAgainstIt)
{
    Run("23=1111\n0=P24\n0=STRAIGHT\n0=A\n5=L1\n37=0\n38=0\n0=B\n5=L2\n37=10\n38=0\n0=START:x\n"
        "0=REFLINE MEAS.\n44=t\n5=M1\n72=4\n73=1.5\n42=0.2\n"
        "0=REFLINE SETOUT\n5=M2\n40=0.1\n41=0.2\n42=0.3\n70=5\n71=1\n");
    const auto so = writer->Of("so");
    ASSERT_EQ(so.size(), 1u);
    // The line takes its name from its two end points in the order A, B.
    EXPECT_EQ(so[0].lineName, "L1-L2");
    EXPECT_EQ(so[0].values, (std::vector<double>{4, 1.5, 0.2}));
    const auto stake = writer->Of("stake");
    // First against the point, then against the line, after each item (the stake-out writer
    // drops a run equal to one it holds).
    ASSERT_EQ(stake.size(), 3u);
    EXPECT_EQ(stake[0].records, (std::vector<int>{100, 105}));
    EXPECT_EQ(stake[1].records, (std::vector<int>{105, 101, 107, 129}));
    EXPECT_EQ(stake[2].recordValues, stake[1].recordValues);
    EXPECT_EQ(stake[1].lineName, "L1-L2");
    // The leading number of this record is 7 for a reference line, where the road entries of P39
    // carry 17.
    EXPECT_EQ(stake[1].recordValues[1][0], 7);
}

TEST_F(BRVReader, P21ReferencesMeasuredPointsAndCalculatedPoints)
{
    // P21: heights of the references, the first a backsight; a calculated point (P65) is observed
    // but its coordinates stay out; a measured point's coordinates have quality 4.
    Run("23=1111\n0=P21\n2=S\n3=1.5\n62=R1\n6=1.2\n39=10\n7=0\n8=100\n62=R2\n39=11\n7=50\n8=100\n"
        "0=S_devZ:0.002\n0=P65\n0=Calc. Point\n5=C1\n37=1\n38=2\n39=3\n63=4\n7=10\n8=100\n"
        "0=Measured point\n5=M\n6=1.3\n7=20\n8=100\n9=5\n37=7\n38=8\n39=9\n");
    EXPECT_EQ(writer->Of("station").size(), 1u);
    const auto coords = writer->Of("coord");
    ASSERT_EQ(coords.size(), 3u);
    EXPECT_EQ(coords[0].name, "R1");
    // The job gives R1 a height and no position. The coordinate is still handed on, with null
    // north and east.
    EXPECT_TRUE(IsNullDouble(coords[0].values[0]));
    EXPECT_EQ(coords[0].values[2], 10);
    EXPECT_EQ(coords[1].name, "R2");
    EXPECT_EQ(coords[1].values[2], 11);
    EXPECT_EQ(coords[2].name, "M");
    EXPECT_EQ(coords[2].values[3], 4);
    std::string marks;
    for (const auto& o : writer->Of("obs")) marks += o.name + std::to_string(int(o.values[4]));
    // The pairs are R1 1, R2 0, C1 0 and M 0: the calculated point is observed like the others,
    // while the three coordinates above leave it out.
    EXPECT_EQ(marks, "R11R20C10M0");
}

TEST_F(BRVReader, P27PointsTakeQualityFourAndSkippedProgramsLeaveNothing)
{
    Run("23=1111\n0=P27\n61=OS\n5=S\n3=1.5\n37=0\n38=0\n61=BS\n5=R\n37=10\n38=0\n21=0\n7=0\n8=100\n"
        "61=M\n5=P\n7=50\n8=100\n9=10\n37=5\n38=5\n39=1\n"
        "0=P26\n61=a\n5=A\n5=B\n7=1\n11=2\n10=3\n14=c\n0=Point list\n5=Q\n76=1\n45=2\n5=Q2\n0=x\n40=1\n41=2\n");
    // These are S, R and P. The P26 section names A, B, Q and Q2 and adds no coordinate, stake-out
    // run or shot, although its items 40 and 41 would make a run in a point block.
    const auto coords = writer->Of("coord");
    ASSERT_EQ(coords.size(), 3u);
    EXPECT_EQ(coords[0].values[3], 2);  // S before it joins the program's set
    EXPECT_EQ(coords[1].values[3], 2);
    EXPECT_EQ(coords[2].name, "P");
    EXPECT_EQ(coords[2].values[3], 4);
    EXPECT_TRUE(writer->Of("stake").empty());
    EXPECT_EQ(writer->Of("obs").size(), 2u);
}

TEST_F(BRVReader, LongNamesAreCutAtAWholeCharacter)
{
    // The two-byte UTF-8 character takes bytes 255 and 256 of the name. A cut at 255 would leave
    // its first byte alone, so the name ends after the 254 letters.
    std::string name(254, 'N');
    Run("5=" + name + "\xC3\x89" "X\n37=1\n38=2\n");
    ASSERT_EQ(writer->Of("coord").size(), 1u);
    EXPECT_EQ(writer->Of("coord")[0].name, name);
}

} // namespace brvreader_test
