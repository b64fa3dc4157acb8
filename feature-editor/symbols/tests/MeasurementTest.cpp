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

#include "testing/CommandOutput.h"

#include <cstdlib>
#include <sstream>

namespace {

class MeasurementSystemTest : public LintroveTest {};

// Every conversion of a few values against Python's exact fractions of the factors (a US survey
// inch is 0.304800609601 / 12 m; ToUSInches divides by the decimal 0.0254000508000833333),
// printed with 30 significant digits; a long double carries some 19.
TEST_F(MeasurementSystemTest, ConversionsAgreeWithExactFractions)
{
    const std::string script =
        "from fractions import Fraction as F\n"
        "from decimal import Decimal as D, getcontext\n"
        "getcontext().prec = 30\n"
        "m = [F(1), F(1, 1000), F(3048, 10000), F(254, 10000), F(304800609601, 10**12), F(304800609601, 12 * 10**12)]\n"
        "to = m[:5] + [F('0.0254000508000833333')]\n"
        "for v in ['1', '10', '-2.5', '1234.5678']:\n"
        "    for u in range(6):\n"
        "        x = F(v) * m[u]\n"
        "        print(' '.join(str(D((x / d).numerator) / D((x / d).denominator)) for d in to))\n";
    ::setenv("LINTROVE_ORACLE", script.c_str(), 1);
    std::istringstream oracle(suite_testing::CommandOutput("/usr/bin/python3 -c \"$LINTROVE_ORACLE\""));
    int rows = 0;
    for (const char* v : {"1", "10", "-2.5", "1234.5678"}) {
        for (unsigned char u = 0; u < 6; ++u) {
            TMeasurement m;
            m.Value = std::strtold(v, nullptr);
            m.Unit = u;
            const long double got[6] = {m.ToMetres(), m.ToMillimetres(), m.ToFeet(), m.ToInches(), m.ToUSFeet(), m.ToUSInches()};
            for (long double g : got) {
                long double expected = 0;
                ASSERT_TRUE(oracle >> expected) << "the oracle's output ended";
                EXPECT_NEAR(static_cast<double>(g / expected - 1), 0.0, 1e-18) << v << " unit " << int(u);
            }
            ++rows;
        }
    }
    EXPECT_EQ(rows, 24);
}

TEST_F(MeasurementSystemTest, DisplayParseLocalAndTheSetting)
{
    TMeasurement m;
    m.SetFeet(10);
    EXPECT_NEAR(static_cast<double>(m.ToMetres()), 3.048, 1e-15);
    MeasurementSystem = 0;
    EXPECT_EQ(m.FormatForSystem(false), "3.048 " + LoadLangString(22242));
    EXPECT_EQ(m.FormatForSystem(true), "3048.0 " + LoadLangString(22243));
    MeasurementSystem = 2;
    m.SetUSFeet(1);
    EXPECT_EQ(m.FormatForSystem(true), "12.0 " + LoadLangString(22246));
    EXPECT_EQ(CoarseUnitText(), LoadLangString(22245));
    EXPECT_EQ(FineUnitText(), LoadLangString(22246));
    MeasurementSystem = 0;
    m.SetInches(12.3456L);
    EXPECT_EQ(m.FormatInOwnUnit(), "12.3456 " + LoadLangString(22246));
    m.SetMetres(12);
    EXPECT_EQ(m.FormatInOwnUnit(), "12.0 " + LoadLangString(22242));

    // The user's separator; a text with both the millimetre and the metre text is millimetres.
    DecimalSeparator = ',';
    m.ParseLocal("2,5 mm");
    EXPECT_EQ(m.Unit, 1);
    EXPECT_NEAR(static_cast<double>(m.Value), 2.5, 1e-18);
    EXPECT_EQ(m.FormatInOwnUnit(), "2,5 " + LoadLangString(22243));
    m.ParseLocal("2.5 m");   // the number ends at the ".", which is no separator here
    EXPECT_EQ(m.Value, 2);
    DecimalSeparator = '.';
    // No unit: the value stays; no number: the unit is taken, the number fails.
    m.SetFeet(3);
    EXPECT_THROW(m.Parse("3 parsecs"), EConvertError);
    EXPECT_EQ(m.Unit, 2);
    EXPECT_THROW(m.Parse(" 3 m"), EConvertError);
    EXPECT_EQ(m.Unit, 0);
    m.Value = 1e308L;
    EXPECT_EQ(SourceText(m), "? " + LoadLangString(22242));
    EXPECT_THROW(m.Parse(SourceText(m)), EConvertError);

    // The stored system: 7 and -1 start metric; 0, 1 and 2 are kept.
    for (const auto& [stored, system] : {std::pair<int, int>{7, 0}, {-1, 0}, {2, 2}, {1, 1}, {0, 0}}) {
        MeasurementSystem = 9;
        TakeStoredMeasurementSystem(stored);
        EXPECT_EQ(MeasurementSystem, system) << stored;
    }
    MeasurementSystem = 0;
}

} // namespace
