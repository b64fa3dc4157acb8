#include "feature-editor/source/tests/LintroveTest.h"

namespace {

class MeasurementTest : public LintroveTest {};

// The expected metres are exact fractions of the factors (1 ft = 3048/10000 m, 1 US ft =
// 304800609601/10^12 m), evaluated to long double.
TEST_F(MeasurementTest, ParseAndConvert)
{
    struct Case {
        const char* text;
        unsigned system;
        int unit;
        long double metres;
        const char* source;
    };
    const Case cases[] = {
        {"2.5 mm", 0, 1, 0.0025L, "2.5 mm"},
        {"1 m", 0, 0, 1.0L, "1.0 m"},
        {"-12.25 ft", 0, 2, -3.7338L, "-12.25 ft"},
        {"3 sft", 0, 4, 0.914401828803L, "3.0 sft"},
        {"12 in", 0, 3, 0.3048L, "12.0 in"},
        {"12 in", 2, 5, 0.304800609601L, "12.0 in"},
        {"0.12345 M", 0, 0, 0.12345L, "0.1235 m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        MeasurementSystem = static_cast<unsigned char>(c.system);
        TMeasurement m(c.text);
        EXPECT_EQ(m.Unit, c.unit);
        EXPECT_NEAR(static_cast<double>(m.ToMetres()), static_cast<double>(c.metres), 1e-15);
        EXPECT_EQ(SourceText(m), c.source);
    }
    MeasurementSystem = 0;
    for (const char* bad : {"2.5", "", "mm", "x2 m", "1.2.3 m"})
        EXPECT_THROW(TMeasurement{bad}, EConvertError) << bad;
}

} // namespace
