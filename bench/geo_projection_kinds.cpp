// Every projection kind with a PROJ counterpart through an engine slot: geographic to grid and
// back for 200,000 points near the kind's origin, beside PROJ's proj_trans on the same points with
// the same definition in the same run. Prints the ratio of the two times per kind.
#include "geodesy/engine/geo_engine.h"
#include "geodesy/engine/geo_support.h"

#include <benchmark/benchmark.h>
#include <proj.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Degrees to radians: the engine blocks, the engine points and the PROJ coordinates below are all
// in radians, while the table is written in degrees.
constexpr double kBenchDeg = M_PI / 180;
constexpr int kBenchPoints = 200000;

// One row of the comparison. The rows are filled by position in brace lists, so a changed field
// order silently changes what the numbers mean. The block and the proj string describe the same
// projection twice and have to be edited together, or the two runs time different work.
struct BenchKind {
    const char* name;
    std::int16_t kind;
    std::vector<std::uint8_t> block;
    double a, b;
    double lat, lon, spread;  // degrees: centre of the points and half the side of their square
    std::string proj;         // PROJ's definition of the same projection
};

// Builds the 50-byte start of a block: five doubles at offsets 0, 8, 16, 24 and 32 (latitude and
// longitude in radians, two zeros, the scale), with bytes 40 to 49 left zero. Kind-specific
// parameters are appended after it, so they begin at offset 50.
std::vector<std::uint8_t> benchHead(double lat, double lon, double k)
{
    std::vector<std::uint8_t> b(50, 0);
    const double p[5] = {lat * kBenchDeg, lon * kBenchDeg, 0, 0, k};
    for (int i = 0; i < 5; ++i)
        geo_write_double(b.data() + 8 * i, p[i]);
    return b;
}

// Appends eight bytes with no alignment padding, so the order of the calls alone fixes the layout
// of a block's tail.
void benchAppend(std::vector<std::uint8_t>& b, double v)
{
    std::uint8_t t[8];
    geo_write_double(t, v);
    b.insert(b.end(), t, t + 8);
}

// The table is built once, on the first call, and keeps its order. Main passes positions in it as
// benchmark arguments, and both runs look their row up again by that position.
const std::vector<BenchKind>& benchKinds()
{
    static const std::vector<BenchKind> kinds = [] {
        const double wa = 6378137.0, wb = 6356752.314245;
        const double ba = 6377397.155, bb = 6377397.155 * (1 - 1 / 299.1528128);
        const double ia = 6378388, ib = 6378388 * (1 - 1 / 297.0);
        const double ga = 6378160, gb = 6378160 * (1 - 1 / 298.247167427);
        char ell[80];
        // PROJ gets the ellipsoid as two semi-axes printed from the same variables the engine
        // receives, not as a named ellipsoid that might differ in the last digits. The buffer is
        // reused for the next ellipsoid, hence the copy into a string each time.
        std::snprintf(ell, sizeof ell, " +a=%.6f +b=%.9f", wa, wb);
        const std::string wgs = ell;
        std::snprintf(ell, sizeof ell, " +a=%.6f +b=%.9f", ba, bb);
        const std::string bessel = ell;
        std::snprintf(ell, sizeof ell, " +a=%.6f +b=%.9f", ia, ib);
        const std::string intl = ell;
        std::snprintf(ell, sizeof ell, " +a=%.6f +b=%.9f", ga, gb);
        const std::string grs67 = ell;
        std::vector<BenchKind> k;
        // The two standard parallels follow the head at offsets 50 and 58, which makes a block of
        // 66 bytes.
        auto albers = benchHead(23, -96, 1);
        benchAppend(albers, 29.5 * kBenchDeg);
        benchAppend(albers, 45.5 * kBenchDeg);
        k.push_back({"albers", 1, albers, wa, wb, 40, -96, 5, "+proj=aea +lat_0=23 +lon_0=-96 +lat_1=29.5 +lat_2=45.5" + wgs});
        k.push_back({"cassini", 2, benchHead(10.44, -61.33, 1), ia, ib, 10.44, -61.33, 0.8,
                     "+proj=cass +lat_0=10.44 +lon_0=-61.33" + intl});
        k.push_back({"krovak", 3, benchHead(0, 0, 1), ba, bb, 49.5, 17, 1.5, "+proj=krovak" + bessel});
        // A single byte stands between the head and the parallels, so the doubles start at the odd
        // offsets 51 and 59 and the block is 67 bytes long.
        auto lcc = benchHead(41.75, -120.5, 1);
        lcc.push_back(2);
        benchAppend(lcc, 43 * kBenchDeg);
        benchAppend(lcc, 45.5 * kBenchDeg);
        k.push_back({"lambert", 4, lcc, wa, wb, 44, -120.5, 3,
                     "+proj=lcc +lat_0=41.75 +lon_0=-120.5 +lat_1=43 +lat_2=45.5" + wgs});
        k.push_back({"mercator", 5, benchHead(0, 110, 0.997), wa, wb, 0, 110, 30, "+proj=merc +lon_0=110 +k_0=0.997" + wgs});
        k.push_back({"new zealand map grid", 6, benchHead(0, 0, 1), ia, ib, -41, 173, 4, "+proj=nzmg" + intl});
        k.push_back({"oblique conformal cylindrical", 7, benchHead(46.95, 7.44, 1), ba, bb, 46.95, 7.44, 1.5,
                     "+proj=somerc +lat_0=46.95 +lon_0=7.44 +k_0=1" + bessel});
        // Three single bytes at offsets 50 to 52 precede the azimuth, which lies at 53 and ends
        // the block at 61 bytes. The azimuth is the same figure as alpha in the PROJ string, in
        // radians here and in degrees there.
        auto om = benchHead(4, 115, 0.99984);
        om.push_back(0);
        om.push_back(1);
        om.push_back(1);
        benchAppend(om, 53.31582047222222 * kBenchDeg);
        k.push_back({"oblique mercator", 8, om, wa, wb, 4, 115, 3,
                     "+proj=omerc +lat_0=4 +lonc=115 +k=0.99984 +alpha=53.31582047222222" + wgs});
        k.push_back({"oblique stereographic", 9, benchHead(46.95, 7.44, 0.9999), ba, bb, 46.95, 7.44, 3,
                     "+proj=stere +lat_0=46.95 +lon_0=7.44 +k_0=0.9999" + bessel});
        // The latitude in this block is that of true scale, lat_ts in PROJ's terms, and not the
        // centre, which is the pole. The points span latitudes -85 to -65 and so stay clear of the
        // pole.
        k.push_back({"polar stereographic", 11, benchHead(-71, 0, 1), wa, wb, -75, 0, 10,
                     "+proj=stere +lat_0=-90 +lat_ts=-71 +lon_0=0" + wgs});
        // The block leaves the origin at zero and the scale at 1, while the PROJ string spells
        // both out. The centre of the points therefore has to come from the row and cannot be read
        // from the block.
        k.push_back({"rd stereographic", 12, benchHead(0, 0, 1), ba, bb, 52.1, 5.4, 1,
                     "+proj=sterea +lat_0=52.15616055555555 +lon_0=5.38763888888889 +k=0.9999079" + bessel});
        k.push_back({"transverse mercator", 14, benchHead(0, 9, 0.9996), wa, wb, 45, 9, 3,
                     "+proj=tmerc +lat_0=0 +lon_0=9 +k=0.9996" + wgs});
        k.push_back({"hungarian", 17, benchHead(0, 0, 1), ga, gb, 47.2, 19, 1.5,
                     "+proj=somerc +lat_0=47.14439372222222 +lon_0=19.04857177777778 +k_0=0.99993" + grs67});
        // The plane kind: the origin's east-north-up frame at its height, scaled and rotated.
        auto plane = benchHead(47.1, 8.3, 1.0);
        // The rotation is already in radians, as the cosines and sines of the pipeline use it
        // unchanged. The next value, 512, is the origin's height and reappears there as h_0.
        benchAppend(plane, 0.2);
        benchAppend(plane, 512.0);
        benchAppend(plane, 465.2);
        char pipe[512];
        // PROJ expresses this kind as a chain: geographic to geocentric, to the local frame at the
        // origin, then a rotation. Seventeen significant digits carry each double through the text
        // without loss.
        std::snprintf(pipe, sizeof pipe,
                      "+proj=pipeline +step +proj=cart%s +step +proj=topocentric%s +lat_0=47.1 +lon_0=8.3 +h_0=512 "
                      "+step +proj=affine +s11=%.17g +s12=%.17g +s21=%.17g +s22=%.17g",
                      wgs.c_str(), wgs.c_str(), std::cos(0.2), -std::sin(0.2), std::sin(0.2), std::cos(0.2));
        k.push_back({"plane", 10, plane, wa, wb, 47.1, 8.3, 0.05, pipe});
        // The direct site calibration: the geocentric origin's frame, then a similarity.
        std::vector<std::uint8_t> site(50, 0);
        // The head stays all zero here and the parameters are ten doubles after it, 130 bytes in
        // all. The first three are the geocentric origin, the next three the offsets, and the last
        // two the rotation in radians and the scale.
        for (double v : {4331297.0, 567555.0, 4633133.0, 5000.0, 10000.0, 100.0, 0.0, 0.0, 0.0123, 1.0000125})
            benchAppend(site, v);
        // The matrix is scale times rotation, with the signs of the sines opposite to those of the
        // plane kind above. The pipe buffer can be reused because the plane row has already copied
        // its text.
        const double ck = std::cos(0.0123), sk = std::sin(0.0123), sc = 1.0000125;
        std::snprintf(pipe, sizeof pipe,
                      "+proj=pipeline +step +proj=cart +a=6378137 +b=6356752.3142 +step +proj=topocentric +a=6378137 "
                      "+b=6356752.3142 +X_0=4331297 +Y_0=567555 +Z_0=4633133 +step +proj=affine +xoff=5000 "
                      "+yoff=10000 +zoff=100 +s11=%.17g +s12=%.17g +s21=%.17g +s22=%.17g",
                      sc * ck, sc * sk, -sc * sk, sc * ck);
        k.push_back({"site calibration", 13, site, 6378137.0, 6356752.3142, 46.8888, 7.4701, 0.05, pipe});
        k.push_back({"double stereographic", 18, benchHead(52.156, 5.388, 0.9999079), ba, bb, 52.1, 5.4, 1.5,
                     "+proj=sterea +lat_0=52.156 +lon_0=5.388 +k=0.9999079" + bessel});
        return k;
    }();
    return kinds;
}

// The generator starts from the same seed on each call, so the engine and the PROJ run of a kind
// get identical points without sharing a vector. For the transverse Mercator row, centre 45, 9
// with spread 3 gives latitudes 42 to 48 and longitudes 6 to 12.
std::vector<geo_position> benchPoints(const BenchKind& k)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> d(-1, 1);
    std::vector<geo_position> in(kBenchPoints);
    for (geo_position& p : in) {
        p.latitude = (k.lat + k.spread * d(random)) * kBenchDeg;
        p.longitude = (k.lon + k.spread * d(random)) * kBenchDeg;
        p.height = k.kind == 10 ? 540.0 : 0.0;  // the plane kind converts at the origin's height
        p.height_valid = 1;
    }
    return in;
}

// Fastest pass of each side per kind, in seconds.
std::map<int, double>& engineSeconds()
{
    // The key is the position in benchKinds(), not the projection kind number.
    static std::map<int, double> m;
    return m;
}
std::map<int, double>& projSeconds()
{
    static std::map<int, double> m;
    return m;
}

// The first time is stored without a comparison, since a default entry of 0 would beat every real
// time. Passes of 0.05, 0.04 and 0.06 s leave 0.04.
void keepFastest(std::map<int, double>& m, int index, double seconds)
{
    auto it = m.find(index);
    if (it == m.end() || seconds < it->second)
        m[index] = seconds;
}

void BM_Engine(benchmark::State& state)
{
    const int index = static_cast<int>(state.range(0));
    const BenchKind& k = benchKinds()[index];
    state.SetLabel(k.name);
    geo_init();
    const std::int16_t slot = geo_open_system(1, k.a, k.b);
    // A row that fails here records no time, so main leaves it out of the closing table.
    if (slot < 0 || geo_set_projection_kind(slot, k.kind, k.block.data(), k.block.size()) != 0) {
        state.SkipWithError("the kind did not open");
        return;
    }
    const std::vector<geo_position> in = benchPoints(k);
    double sum = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const geo_position& p : in) {
            grid_position g;
            geo_position back;
            geo_to_grid(slot, &p, &g);
            geo_to_geographic(slot, &g, &back);
            sum += back.latitude;
        }
        keepFastest(engineSeconds(), index, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // The sum of the returned latitudes gives the conversions a visible use, so the compiler
    // cannot drop the loop.
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(in.size()));
    geo_close_system(slot);
}

void BM_Proj(benchmark::State& state)
{
    const int index = static_cast<int>(state.range(0));
    const BenchKind& k = benchKinds()[index];
    state.SetLabel(k.name);
    PJ_CONTEXT* ctx = proj_context_create();
    // With the network off, no pass can wait for a remote grid file.
    proj_context_set_enable_network(ctx, 0);
    PJ* pj = proj_create(ctx, k.proj.c_str());
    if (!pj) {
        proj_context_destroy(ctx);
        state.SkipWithError("PROJ did not accept the definition");
        return;
    }
    const std::vector<geo_position> in = benchPoints(k);
    double sum = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (const geo_position& p : in) {
            // PROJ takes longitude before latitude, both in radians. The inverse leaves them in
            // the same order, so phi is the latitude that the engine run sums as well.
            PJ_COORD c = proj_coord(p.longitude, p.latitude, p.height, 0);
            c = proj_trans(pj, PJ_FWD, c);
            c = proj_trans(pj, PJ_INV, c);
            sum += c.lp.phi;
        }
        keepFastest(projSeconds(), index, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(in.size()));
    proj_destroy(pj);
    proj_context_destroy(ctx);
}

} // namespace

int main(int argc, char** argv)
{
    // Each kind's engine run and its peer run one after the other, so that both see the same
    // load of the machine.
    for (int i = 0; i < static_cast<int>(benchKinds().size()); ++i) {
        const std::string name = std::to_string(benchKinds()[i].kind);
        // The argument is the table position, while the name carries the kind number. The three
        // iterations are the three passes from which keepFastest picks.
        benchmark::RegisterBenchmark(("engine/" + name).c_str(), BM_Engine)->Arg(i)->Unit(benchmark::kMillisecond)->Iterations(3);
        benchmark::RegisterBenchmark(("proj/" + name).c_str(), BM_Proj)->Arg(i)->Unit(benchmark::kMillisecond)->Iterations(3);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("\nengine / proj_trans, %d points there and back (fastest of three passes each):\n", kBenchPoints);
    for (int i = 0; i < static_cast<int>(benchKinds().size()); ++i) {
        const auto e = engineSeconds().find(i), p = projSeconds().find(i);
        if (e == engineSeconds().end() || p == projSeconds().end())
            continue;
        const BenchKind& k = benchKinds()[i];
        // A ratio below 1 means the engine was faster: 0.03 s against 0.06 s prints 0.50.
        std::printf("  kind %2d %-32s %.4f s / %.4f s = %.2f\n", k.kind, k.name, e->second, p->second,
                    e->second / p->second);
    }
    return 0;
}
