// Blue Book angle and height texts, GPS time to UTC, unit conversion and the session model.
#include "ngs-export/model/BlueBookFormat.h"

#include "engine/base/LeapSeconds.h"

#include <gtest/gtest.h>

#include <cmath>

namespace bluebookformat_test {

using namespace nestrow;

TEST(BlueBookFormat, AngleTexts)
{
    struct Case {
        double value;
        bool latitude;
        const char* text;
    } cases[] = {
        {40.5, true, "4030 000000N"},        {-12.999999999, true, "1300 000000S"},
        {0.25, true, "0015 000000N"},        {33.12345, true, "33072442000N"},
        {45.0011, true, "4500 396000N"},     {-105.0, false, "10500 000000W"},
        {0.0, false, "00000 000000E"},       {-77.0102, false, "077003672000W"},
        {139.999999999999, false, "14000 000000E"},
    };
    for (const auto& c : cases) {
        std::string t = c.latitude ? FormatLatitude(c.value) : FormatLongitude(c.value);
        EXPECT_EQ(t, c.text) << c.value;
        EXPECT_EQ(t.size(), c.latitude ? 12u : 13u) << c.value;
    }
}

TEST(BlueBookFormat, HeightTexts)
{
    EXPECT_EQ(FormatHeight(12.3456), "  12346");
    EXPECT_EQ(FormatHeight(-1.2), "  -1200");
    EXPECT_EQ(FormatHeight(0.0), "   0000");
    EXPECT_EQ(FormatHeight(9999.9994), "9999999");
    // Too large for seven columns: the text grows, and the writer refuses it.
    EXPECT_EQ(FormatHeight(10000.0).size(), 8u);
}

TEST(BlueBookFormat, GpsSecondsToUtcUsesTheEnginesLeapSeconds)
{
    ResetLeapSecondTable();
    // 2005-04-02 00:00:00 GPS; 13 s ahead of UTC then.
    std::int64_t gps2005 = 1112400000LL - kGpsEpochUnix + 13;
    EXPECT_EQ(GpsSecondsToUtc(gps2005), 1112400000);
    // March 1981: no leap second yet.
    std::int64_t gps1981 = 352252800LL - kGpsEpochUnix;
    EXPECT_EQ(GpsSecondsToUtc(gps1981), 352252800);
    EXPECT_EQ(GpsSecondsToUtc(0), 315964800);
    // 2020: 18 s (the table the engine carries, not a registry count that stops in 1999).
    std::int64_t gps2020 = 1577836800LL - kGpsEpochUnix + 18;
    EXPECT_EQ(GpsSecondsToUtc(gps2020), 1577836800);
}

TEST(BlueBookFormat, UnitsAndNumbers)
{
    EXPECT_NEAR(ConvertToMetres(328.0839895, 1), 100.0, 1e-9);
    EXPECT_NEAR(ConvertToMetres(3937.0, 7), 1200.0, 1e-9);
    EXPECT_NEAR(ConvertToMetres(1.0, 5), 1609.344, 1e-9);
    EXPECT_NEAR(ConvertToMetres(100.0, 11), 20.1168, 1e-9);
    EXPECT_NEAR(ConvertToMetres(1234.0, 8), 1.234, 1e-12);
    EXPECT_EQ(ConvertToMetres(5.0, 0), 5.0);
    EXPECT_EQ(ConvertToMetres(5.0, 99), 5.0);
    EXPECT_EQ(NumberAtStart("  25.0C"), 25.0);
    EXPECT_EQ(NumberAtStart("1013.25MB"), 1013.25);
    EXPECT_EQ(NumberAtStart("MB"), 0.0);
    EXPECT_EQ(NumberAtStart(""), 0.0);
}


CPointObsPair Baseline(const char* from, const char* to, tUtcSeconds start, tUtcSeconds stop)
{
    CPointObsPair p;
    p.from.point.name = from;
    p.to.point.name = to;
    p.vector.start = start;
    p.vector.stop = stop;
    return p;
}


TEST(ExportModel, SessionsAndEquipmentNumbers)
{
    CSession s;
    s.baselines.push_back(Baseline("A", "B", 36000, 39600));   // 10:00-11:00
    EXPECT_TRUE(s.OverlapsSession(Baseline("B", "C", 37800, 41400)));
    s.baselines.push_back(Baseline("B", "C", 37800, 41400));
    // 11:15-12:00 overlaps B-C but not A-B.
    EXPECT_FALSE(s.OverlapsSession(Baseline("C", "D", 40500, 43200)));
    EXPECT_EQ(s.EarliestStart(), 36000);
    EXPECT_EQ(s.LatestStop(), 41400);
    s.BuildOccupations();
    ASSERT_EQ(s.occupations.size(), 3u);
    EXPECT_EQ(s.Occupation(s.occupations[2]).point.name, "C");

    std::vector<CEquipmentInfo> list(2);
    list[0].idList.Add(1004);
    list[0].idList.Add(7);
    list[1].idList.Add(12);
    EXPECT_EQ(list[0].idList.Add(7), 1);   // already held: its position
    EXPECT_EQ(ResolveEquipmentId(list, 7), 4);
    EXPECT_EQ(ResolveEquipmentId(list, 1004), 4);
    EXPECT_EQ(ResolveEquipmentId(list, 12), 12);
    EXPECT_EQ(ResolveEquipmentId(list, 99), 0);
    EXPECT_EQ(AntennaTypeValue(0), kAntennaTypeZero);
    EXPECT_EQ(AntennaTypeOfValue(-7), 7);
}

}  // namespace bluebookformat_test
