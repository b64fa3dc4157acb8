// Formatting and parsing of values through the converters, as lists and reports do for every row.
#include "base/converter/Converters.h"
#include "engine/comconvert/tCOMAngleConverter.h"
#include "engine/comconvert/tCOMLengthConverter.h"
#include "engine/units/tConvert.h"

#include <benchmark/benchmark.h>

// Times the converters on one value at a time, with registration and converter settings done
// before the timed loop. The text is a new string in each pass, so its construction and release
// are part of the measured cost.
static void BM_LengthToString(benchmark::State& state)
{
    CorvaneConverterRegisterClasses();
    tCOMLengthConverter length;
    length.PutUnits(CORECVTLib::cvtUSSurveyFeet);
    double v = 1234.5678;
    for (auto _ : state) {
        tString text;
        length.ToString(v, text);
        benchmark::DoNotOptimize(text);
        // Changes the input so that successive passes format different numbers: 1234.5678, then
        // 1234.5688.
        v += 0.001;
    }
}
BENCHMARK(BM_LengthToString);

static void BM_AngleRoundTrip(benchmark::State& state)
{
    CorvaneConverterRegisterClasses();
    tCOMAngleConverter angle;
    angle.PutAngleFormat(0);
    angle.PutDecimalPlaces(6);
    double v = 0.123456789;
    for (auto _ : state) {
        tString text;
        angle.ToString(v, text);
        double back = 0;
        // Parses the text just produced, with the same converter and settings, so both directions
        // share one format of six decimals.
        angle.FromString(text, back);
        benchmark::DoNotOptimize(back);
        v += 1e-6;
    }
}
BENCHMARK(BM_AngleRoundTrip);

static void BM_FacadeReal(benchmark::State& state)
{
    CorvaneConverterRegisterClasses();
    double v = 1.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tConvert::Real(v));
        v += 0.5;
    }
}
BENCHMARK(BM_FacadeReal);

BENCHMARK_MAIN();
