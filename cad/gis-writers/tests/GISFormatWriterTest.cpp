// The writer base and the coordinate formatter: lengths in the export's units, coordinate texts
// by kind, angle format and sign convention, and how features are filed, batched, counted and
// bounded.
#include "GISWriterTestSupport.h"

#include "cad/gis-export/tGISFeatureDefn.h"
#include "engine/units/tBasicConverters.h"

#include <cmath>

namespace gis_format_writer_test {

using namespace gis_writer_testing;

// The comparison is exact, so a factor here has to be the same double as the one the conversion
// uses. A more precise ratio in the table would fail the test.
TEST(GISLengthFromMetres, EveryCodeAndTheNullValue)
{
    const struct {
        std::uint32_t code;
        double factor;
    } cases[] = {{0, 1.0},
                 {1, 3.28083989501},
                 {2, 39.37007874012},
                 {3, 1.0936132983366667},
                 {4, 0.001},
                 {5, 0.0006213711922367424},
                 {6, 0.0005399568034557236},
                 {7, 3.28083333333},
                 {8, 1000.0},
                 {9, 0.999986403685},
                 {10, 0.0497096953789394},
                 {11, 4.97096953789394},
                 {12, 100.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(c.factor, LengthFromMetres(1.0, c.code));
        // The same multiplication gives the same rounding. Dividing by an inverse factor could
        // differ in the last bit and fail here.
        EXPECT_EQ(c.factor * 250.5, LengthFromMetres(250.5, c.code));
        // The null value must come through unscaled. Multiplied by a factor it would turn into an
        // ordinary looking length that later null checks miss.
        EXPECT_EQ(kNullDouble, LengthFromMetres(kNullDouble, c.code));
    }
    // The rounded foot factors, not the exact ratios.
    EXPECT_NE(1.0 / 0.3048, LengthFromMetres(1.0, 1));
    // 3937/1200 is 3.2808333333333..., while code 7 stops at 3.28083333333. The gap is about
    // 3e-12, small but enough for an exact comparison to see.
    EXPECT_NE(3937.0 / 1200.0, LengthFromMetres(1.0, 7));
    // An unknown code gives zero instead of the length unchanged, and it takes precedence over the
    // null value, as the next check shows.
    EXPECT_EQ(0.0, LengthFromMetres(12.0, 13));
    EXPECT_EQ(0.0, LengthFromMetres(kNullDouble, 13));
}

class GISFormatter : public GISWriterTest {
protected:
    // The real converter's text of a number under the formatter's angle settings.
    static std::string Number(double v, unsigned decimals)
    {
        // Expected texts are made by the converter itself, so the angle tests check the scaling,
        // the sign and the hemisphere letter without depending on how digits are rendered.
        tRealConverter real(kNullDouble);
        real.DecimalPlaces(decimals);
        real.DecimalFill(1);
        real.AsDouble(v);
        return real.AsString().GetString();
    }
};

TEST_F(GISFormatter, AnglesByFormatAndSignConvention)
{
    tGISCoordinateSettings s = Settings(2);
    s.SignedAngles = 0;
    s.AngleDecimals = 4;
    tGISVertex v;
    // tLLH takes latitude, longitude and height, with the angles in radians. FormatCoordY
    // therefore shows the 0.5 and FormatCoordX the 0.0.
    v.AsLocalLLH(tLLH(0.5, 0.0, 12.0), kNullDouble);
    tGISVertex south;
    south.AsLocalLLH(tLLH(-0.25, -0.5, 0.0), kNullDouble);

    s.AngleFormat = 1;
    tGISCoordinateFormatter minutes(s);
    // Format 1 writes the whole angle in minutes, not degrees and minutes: 0.5 rad is about
    // 28.6479 degrees, which becomes 1718.8734 followed by N.
    EXPECT_EQ(Number(0.5 * 57.29577951308232 * 60.0, 4) + "N", minutes.FormatCoordY(v).GetString());
    // A longitude of exactly zero counts as east.
    EXPECT_EQ(Number(0.0, 4) + "E", minutes.FormatCoordX(v).GetString());

    s.AngleFormat = 0;
    tGISCoordinateFormatter degrees(s);
    // Without a sign: the hemisphere says it.
    EXPECT_EQ(Number(0.25 * 57.29577951308232, 4) + "S", degrees.FormatCoordY(south).GetString());
    EXPECT_EQ(Number(0.5 * 57.29577951308232, 4) + "W", degrees.FormatCoordX(south).GetString());
    // Raw values are ordered x, y, z and their angles are already in degrees, so 12.5 is printed
    // as it is, without the radian factor.
    const double raw[3] = {12.5, kNullDouble, 3.0};
    EXPECT_EQ(Number(12.5, 4) + "E", degrees.FormatX(raw).GetString());
    // A null latitude: the converter's null text, then the north symbol.
    const std::string null = degrees.FormatY(raw).GetString();
    ASSERT_FALSE(null.empty());
    EXPECT_EQ('N', null.back());
    EXPECT_EQ(null.find_first_of("0123456789"), std::string::npos) << null;

    s.AngleFormat = 2;
    s.SignedAngles = 1;
    tGISCoordinateFormatter seconds(s);
    // With signed angles the minus stays and no letter follows: -0.5 rad becomes about
    // -103132.4031 seconds.
    EXPECT_EQ(Number(-0.5 * 57.29577951308232 * 3600.0, 4), seconds.FormatCoordX(south).GetString());
    // Raw degrees still go through the angle format: 12.5 degrees become 45000 seconds.
    EXPECT_EQ(Number(12.5 * 3600.0, 4), seconds.FormatX(raw).GetString());

    // A format number without a text form gives an empty string, with no hemisphere letter or
    // number.
    s.AngleFormat = 5;
    tGISCoordinateFormatter none(s);
    EXPECT_EQ("", std::string(none.FormatCoordX(v).GetString()));
}

TEST_F(GISFormatter, AngleConverterFormatsHaveNoEndSpaces)
{
    // Format 3 leaves the angle converters as they are, format 4 sets their angle format 1
    // (degrees and decimal minutes); the blank symbols separate the parts, never end the text.
    tGISVertex v;
    // The latitude is 45 degrees 30 minutes 15.5 seconds, or 45 degrees 30.258 minutes, and the
    // longitude is 7 degrees 15 minutes. The searches below stop at the whole minutes, so rounding
    // of the decimals does not matter.
    v.AsLocalLLH(tLLH((45.0 + 30.0 / 60.0 + 15.5 / 3600.0) * kDeg, -7.25 * kDeg, 0.0), kNullDouble);
    for (int format : {3, 4}) {
        SCOPED_TRACE(format);
        tGISCoordinateSettings s = Settings(2);
        s.AngleFormat = format;
        s.AngleDecimals = 1;
        tGISCoordinateFormatter f(s);
        const std::string lat = f.FormatCoordY(v).GetString();
        const std::string lon = f.FormatCoordX(v).GetString();
        // Only format 4 fixes the layout of the parts. For format 3 the digits are left unchecked,
        // and just the ends of the text are tested.
        if (format == 4) {
            EXPECT_NE(std::string::npos, lat.find("45 30")) << lat;
            EXPECT_NE(std::string::npos, lon.find("7 15")) << lon;
        }
        for (const std::string& t : {lat, lon}) {
            ASSERT_FALSE(t.empty());
            EXPECT_NE(' ', t.front()) << t;
            EXPECT_NE(' ', t.back()) << t;
        }
    }
}

TEST_F(GISFormatter, GridLengthsHeightsAndOemText)
{
    tGISCoordinateSettings s = Settings(3);
    s.CoordinateUnits = 1;
    s.HeightUnits = 8;
    s.CoordinateDecimals = 2;
    s.HeightDecimals = 0;
    tGISCoordinateFormatter f(s);
    tGISVertex v;
    // tNEE takes north before east, so X comes from the 1000.0 and Y from the 2000.0. In feet
    // (code 1) they are 3280.84 and 6561.68, and 1.5 m of height in millimetres (code 8) is 1500.
    v.AsNEE(tNEE(2000.0, 1000.0, 1.5), kNullDouble);
    EXPECT_STREQ("3280.84", f.FormatCoordX(v).GetString());
    EXPECT_STREQ("6561.68", f.FormatCoordY(v).GetString());
    EXPECT_STREQ("1500", f.FormatCoordZ(v).GetString());
    // Raw values are in the output's units already.
    const double raw[3] = {1000.0, 2000.0, 1.5};
    EXPECT_STREQ("1000.00", f.FormatX(raw).GetString());
    EXPECT_STREQ("2000.00", f.FormatY(raw).GetString());
    // No unit is applied to the raw 1.5. It is only rounded to zero decimals, giving 2, where the
    // vertex height of the same value gave 1500.
    EXPECT_STREQ("2", f.FormatZ(raw).GetString());
    // ...and the unit is back for the next coordinate.
    EXPECT_STREQ("3280.84", f.FormatCoordX(v).GetString());

    s.WriteHeights = 0;
    tGISCoordinateFormatter flat(s);
    // Switching heights off empties both the vertex and the raw height, and leaves the other
    // coordinates alone.
    EXPECT_STREQ("", flat.FormatCoordZ(v).GetString());
    EXPECT_STREQ("", flat.FormatZ(raw).GetString());
    EXPECT_STREQ("3280.84", flat.FormatCoordX(v).GetString());

    EXPECT_STREQ("Z\xC3\xBC" "rich", f.ToOutputText("Z\xC3\xBC" "rich").GetString());
    s.OemText = 1;
    tGISCoordinateFormatter oem(s);
    // The two UTF-8 bytes of the umlaut become the single byte 0x81 of the OEM code page, while
    // the ASCII letters stay the same.
    EXPECT_STREQ("Z\x81rich", oem.ToOutputText("Z\xC3\xBC" "rich").GetString());
}

// A format that records its batches instead of writing files.
class RecordingWriter : public tGISFormatWriter {
public:
    RecordingWriter(tGISCoordinateFormatter** formatter, const tGISFeatureSchema* schema)
        : tGISFormatWriter("/nowhere", "", formatter, schema)
    {
        // With this off, the base skips a feature without points but still counts it. The counts
        // in the batch test rely on that.
        writeEmptyFeatures_ = 0;
    }
    tArrayOfStrings OutputFileNames(const tArrayOfStrings&) override { return tArrayOfStrings(); }
    // The base calls this when a batch is full and again from Finish. A set result carries an
    // error text, an unset one means success.
    tOptionalString WriteGroups() override
    {
        std::int32_t features = 0;
        groups.push_back(Groups().Count());
        std::int32_t cancel = 0;
        for (std::int32_t g = 0; g < Groups().Count(); ++g)
            for (std::int32_t f = 0; f < Groups().At(g)->Features().Count(); ++f, ++features)
                StepProgress(&cancel);
        // The batch is recorded before the failure is returned, so a failed write also leaves an
        // entry.
        batches.push_back(features);
        return failWrite ? tOptionalString(tString("write failed")) : tOptionalString();
    }
    tOptionalString Close() override
    {
        ++closes;
        return tOptionalString();
    }
    // The hook runs before the new name is stored, so Name() still gives the previous one here.
    void OnNameChange() override { namesSeen.push_back(Name().GetString()); }

    std::vector<std::int32_t> batches;
    std::vector<std::int32_t> groups;
    std::vector<std::string> namesSeen;
    int closes = 0;
    bool failWrite = false;
};

struct Progress {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> calls;
    // The context pointer carries the recorder, since a static function has no object of its own.
    // The cancel flag is left untouched, so these exports run to their end.
    static void Callback(std::int32_t*, std::uint32_t total, std::uint32_t done, void* context)
    {
        static_cast<Progress*>(context)->calls.emplace_back(total, done);
    }
};

class GISWriterBase : public GISWriterTest {
protected:
    void SetUp() override
    {
        GISWriterTest::SetUp();
        tGISFeatureDefn* points = new tGISFeatureDefn("Points", 0);
        schema_.Add(points);
        // A second class of the same name: its features land in the first one's group.
        tGISFeatureDefn* again = new tGISFeatureDefn("Points", 0);
        tGISAttributeDefn* note = new tGISTextAttributeDefn("Note", 4);
        again->Definitions().Add(note);
        schema_.Add(again);
        tGISCoordinateFormatter* f = new tGISCoordinateFormatter(Settings(3));
        // The formatter is handed over through its address. The null check below shows that the
        // caller no longer holds it.
        writer_ = std::make_unique<RecordingWriter>(&f, &schema_);
        EXPECT_EQ(nullptr, f);
        writer_->SetProgressCallback(&Progress::Callback, &progress_);
    }
    void Add(int i, bool empty = false)
    {
        // Odd numbers go to the second class and even ones to the first, so both classes feed the
        // group they share.
        tGISFeature* f = Feature(schema_.At(i % 2), empty ? std::vector<XYZ>{} : std::vector<XYZ>{{i * 1.0, 2.0 * i, 3.0}}, 3);
        writer_->AddFeature(&f);
        // The pointer is cleared for a skipped feature too, so the caller has nothing to delete in
        // either case.
        EXPECT_EQ(nullptr, f);
    }

    // Declared before the writer, which is given its address, so it is destroyed after the writer.
    tGISFeatureSchema schema_;
    std::unique_ptr<RecordingWriter> writer_;
    Progress progress_;
};

TEST_F(GISWriterBase, BatchesOf500WithSkippedFeaturesCounted)
{
    // Every tenth feature has no points: counted and skipped.
    for (int i = 1; i <= 500; ++i)
        Add(i, i % 10 == 0);
    // The 500th feature does not trigger a write. The batch goes out when one more arrives.
    EXPECT_TRUE(writer_->batches.empty());
    // Skipped features count towards the batch limit, although they are not written.
    EXPECT_EQ(500u, writer_->PendingFeatures());
    EXPECT_EQ(1u, writer_->Groups().Count());  // two classes, one name
    Add(501);
    ASSERT_EQ(1u, writer_->batches.size());
    // 500 features less 50 skipped leave 450, and the 501st, which triggered the write, is part of
    // the same batch.
    EXPECT_EQ(451, writer_->batches[0]);
    EXPECT_EQ(1, writer_->groups[0]);
    EXPECT_EQ(0u, writer_->PendingFeatures());
    EXPECT_EQ(0u, writer_->BatchSteps());
    EXPECT_EQ(0, writer_->Groups().Count());
    // The progress total of the batch leaves the skipped features out.
    ASSERT_EQ(451u, progress_.calls.size());
    EXPECT_EQ(std::make_pair(451u, 1u), progress_.calls.front());
    EXPECT_EQ(std::make_pair(451u, 451u), progress_.calls.back());

    Add(502);
    // Finish writes the single feature left over as a second batch, then closes once.
    EXPECT_FALSE(writer_->Finish().IsSet());
    EXPECT_EQ((std::vector<std::int32_t>{451, 1}), writer_->batches);
    EXPECT_EQ(1, writer_->closes);
    EXPECT_EQ(502u, writer_->FeaturesReceived());
    EXPECT_EQ(50u, writer_->FeaturesSkipped());
    EXPECT_EQ(452u, writer_->FeaturesWritten());
}

TEST_F(GISWriterBase, FinishWithoutFeaturesAndAfterAFailedBatch)
{
    EXPECT_FALSE(writer_->Finish().IsSet());
    // Even an export without features gets one WriteGroups call, with nothing in it, and a Close.
    EXPECT_EQ((std::vector<std::int32_t>{0}), writer_->batches);
    EXPECT_EQ(1, writer_->closes);

    Add(1);
    writer_->failWrite = true;
    const tOptionalString result = writer_->Finish();
    ASSERT_TRUE(result.IsSet());
    EXPECT_STREQ("write failed", result.Text().GetString());
    EXPECT_EQ(1, writer_->closes);  // not closed after the failure
    // The groups are emptied after a failed write as well, so its features are not kept for
    // another attempt.
    EXPECT_EQ(0, writer_->Groups().Count());
}

TEST_F(GISWriterBase, NamesExtentAndTimeRange)
{
    writer_->SetName("");
    writer_->SetName("first");
    writer_->SetName("second");
    EXPECT_STREQ("second", writer_->Name().GetString());
    // An empty name does not count as the first one, although setting it does call the hook.
    EXPECT_STREQ("first", writer_->FirstName().GetString());
    EXPECT_EQ((std::vector<std::string>{"", "", "first"}), writer_->namesSeen);

    tGISFeature* f = Feature(schema_.At(0), {{10.0, 20.0, kNullDouble}, {-5.0, 40.0, kNullDouble}}, 3);
    // The later time comes first, so the range has to be found by comparing, not by taking the
    // first and last vertex.
    f->Vertices().At(0)->SetTimeStamp(tTime(500.0));
    f->Vertices().At(1)->SetTimeStamp(tTime(100.0));
    writer_->AddFeature(&f);
    // This is the only point with a height, so both corners get elevation 7. The null heights
    // before it must not enter the box.
    f = Feature(schema_.At(0), {{0.0, 0.0, 7.0}}, 3);
    writer_->AddFeature(&f);
    tTolvarWorldCoord lo(-1L), hi(-1L);
    const auto expectCorner = [](const tNEE& expected, const tTolvarWorldCoord& corner) {
        const tNEE got = corner.AsOrientatedNEE();
        EXPECT_NEAR(expected.North(), got.North(), 1e-6);
        EXPECT_NEAR(expected.East(), got.East(), 1e-6);
        EXPECT_NEAR(expected.Elevation(), got.Elevation(), 1e-6);
    };
    writer_->GetExtent(lo, hi);
    expectCorner(tNEE(0.0, -5.0, 7.0), lo);
    expectCorner(tNEE(40.0, 10.0, 7.0), hi);
    EXPECT_EQ(100.0, writer_->EarliestTime().Seconds());
    EXPECT_EQ(500.0, writer_->LatestTime().Seconds());
    // A feature with no position at all leaves the box alone.
    f = new tGISFeature(schema_.At(0), 9);
    tGISVertex* nowhere = new tGISVertex;
    f->Vertices().Append(nowhere);
    writer_->AddFeature(&f);
    writer_->GetExtent(lo, hi);
    expectCorner(tNEE(40.0, 10.0, 7.0), hi);
}

}  // namespace gis_format_writer_test
