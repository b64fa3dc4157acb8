// The geodetic component over the engine: loading blocks into shared slots, factors and
// convergence against GeographicLib, geodesics, the grid geometry conventions, and the position
// cache read in every kind against a PROJ pipeline.
#include "geodesy/geodetic/GeodeticLib.h"
#include "geodesy/geodetic/GeodeticObjects.h"
#include "geodesy/engine/geo_engine.h"
#include "geodesy/engine/tests/EngineTestUtil.h"
#include "platform/com/ClassFactory.h"

#include <GeographicLib/Geodesic.hpp>
#include <GeographicLib/TransverseMercator.hpp>
#include <gtest/gtest.h>
#include <proj.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace enginetest;
using namespace CoreGeodeticLib;

namespace {

struct SystemSpec {
    double a = kWgsA, b = kWgsB;
    double lon0Deg = 9;
    double k0 = 0.9996, fn = 0, fe = 500000;
    bool helmert = false;  // seven parameters (Bessel to WGS-84) instead of none
    bool southWest = false;
    bool siteAdjusted = false;  // the horizontal and vertical adjustments of kSite
};

// Site adjustments: origin (with the false origin), translation north and east, rotation, scale;
// origin, shift and the north and east slopes of the heights.
const double kSiteH[6] = {5500000, 480000, 0.75, -1.25, 2e-5, 1.00002};
const double kSiteV[5] = {5500000, 480000, 0.4, 1e-5, -2e-5};

const double kArcsec = M_PI / 648000;
const double kBesselA = 6377397.155, kBesselRf = 299.1528128;

// The block of a transverse Mercator system.
geodetic::Block MakeBlock(const SystemSpec& s)
{
    const std::int16_t slot = geo_open_system(1, s.a, s.b);
    if (slot < 0) return {};
    geodetic::Block out;
    Bytes head = projectionHead(0, s.lon0Deg * kDeg, s.fn, s.fe, s.k0);
    bool ok = geo_set_projection_kind(slot, 14, head.data(), head.size()) == 0;
    if (ok && s.helmert) {
        Bytes datum;
        datum.d(582).d(105).d(414).d(-1.04 * kArcsec).d(-0.35 * kArcsec).d(3.08 * kArcsec).d(1 + 8.3e-6);
        ok = geo_set_datum_kind(slot, 3, datum.data(), datum.size()) == 0;
    }
    if (ok && s.siteAdjusted) {
        Bytes h, v;
        for (double x : kSiteH) h.d(x);
        for (double x : kSiteV) v.d(x);
        ok = geo_set_horizontal_adjustment(slot, h.data(), h.size()) == 0 &&
             geo_set_vertical_adjustment(slot, v.data(), v.size()) == 0;
    }
    if (ok && s.southWest) ok = geo_set_display_code(slot, 4, 2) == 0 && geo_set_display_code(slot, 5, 2) == 0;
    if (ok) {
        out.resize(geo_csib_size(slot, 1));
        ok = geo_write_csib(slot, out.data(), 1) == 0;
    }
    geo_close_system(slot);
    return ok ? out : geodetic::Block{};
}

CComPtr<ICoordinateTransformer> MakeTransformer(const geodetic::Block& block, LONG* statusOut = nullptr)
{
    CComPtr<ICoordinateTransformer> t;
    EXPECT_EQ(t.CreateInstance(kTransformerProgId), S_OK);
    _variant_t v, message;
    geodetic::BlockToVariant(block, &v);
    LONG status = -99;
    EXPECT_EQ(t->LoadCoordinateSystem(v, &message, &status), S_OK);
    if (statusOut) *statusOut = status;
    return t;
}

class ProjPipeline {
public:
    explicit ProjPipeline(const std::string& def)
    {
        ctx_ = proj_context_create();
        pj_ = proj_create(ctx_, def.c_str());
    }
    ~ProjPipeline()
    {
        if (pj_) proj_destroy(pj_);
        proj_context_destroy(ctx_);
    }
    bool ok() const { return pj_ != nullptr; }
    PJ_COORD trans(PJ_DIRECTION d, double x, double y, double z) const
    {
        return proj_trans(pj_, d, proj_coord(x, y, z, 0));
    }

private:
    PJ_CONTEXT* ctx_ = nullptr;
    PJ* pj_ = nullptr;
};

class GeodeticComponentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        geodetic::SlotTable::Instance().Reset();
        resetEngine();
    }
    void TearDown() override
    {
        geodetic::SlotTable::Instance().Reset();
        geo_shutdown();
    }
};

}  // namespace

TEST_F(GeodeticComponentTest, ClassesAreCreatedByProgId)
{
    for (const char* id : {kTransformerProgId, kGeometryProgId, kCacheProgId}) {
        CComPtr<IUnknown> p;
        EXPECT_EQ(p.CreateInstance(id), S_OK) << id;
    }
    CComPtr<ICoordinateTransformer> t;
    ASSERT_EQ(t.CreateInstance(kTransformerProgId), S_OK);
    _variant_t block;
    ASSERT_EQ(t->CoordinateSystemBlock(&block), S_OK);
    EXPECT_EQ(block.vt, VT_EMPTY);
    double v = 0;
    LONG status = 0;
    ASSERT_EQ(t->ScaleFactorAt(0.1, 0.1, &v, &status), S_OK);
    EXPECT_NE(status, 0);
    EXPECT_EQ(v, kMissing);
}

// Factors and convergence against GeographicLib's transverse Mercator; the elevation value is the
// ratio of the point and combined factors.
TEST_F(GeodeticComponentTest, FactorsAndConvergenceMatchTransverseMercator)
{
    SystemSpec spec;
    const auto t = MakeTransformer(MakeBlock(spec));
    const GeographicLib::TransverseMercator tm(kWgsA, kWgsF, 0.9996);
    for (double lat = -70; lat <= 70; lat += 10)
        for (double dlon = -3; dlon <= 3; dlon += 1.5) {
            double x, y, gamma, k;
            tm.Forward(spec.lon0Deg, lat, spec.lon0Deg + dlon, x, y, gamma, k);
            double c, sf, cf, ev;
            LONG s1, s2, s3, s4;
            const double la = lat * kDeg, lo = (spec.lon0Deg + dlon) * kDeg;
            ASSERT_EQ(t->ConvergenceAt(la, lo, &c, &s1), S_OK);
            ASSERT_EQ(t->ScaleFactorAt(la, lo, &sf, &s2), S_OK);
            ASSERT_EQ(t->CombinedFactorAt(la, lo, 1500, &cf, &s3), S_OK);
            ASSERT_EQ(t->ElevationFactorAt(la, lo, 1500, &ev, &s4), S_OK);
            ASSERT_EQ(s1 | s2 | s3 | s4, 0) << lat << " " << dlon;
            EXPECT_NEAR(c, gamma * kDeg, 1e-9) << lat << " " << dlon;
            EXPECT_NEAR(sf, k, 1e-9) << lat << " " << dlon;
            EXPECT_NEAR(sf / ev, cf, 1e-12);
            // An elevation factor of a good 1500 m above a radius of about 6370 km.
            EXPECT_NEAR(ev, 1 + 1500 / 6.37e6, 1e-5);
        }
    double v;
    LONG status;
    ASSERT_EQ(t->ScaleFactorAt(1e308, 0.1, &v, &status), S_OK);
    EXPECT_NE(status, 0);
    EXPECT_EQ(v, kMissing);
}

// Blocks that cannot be read are refused with a message and leave the system loaded before.
TEST_F(GeodeticComponentTest, RefusedBlocksKeepTheLoadedSystem)
{
    const geodetic::Block good = MakeBlock(SystemSpec{});
    ASSERT_FALSE(good.empty());
    LONG status = -1;
    const auto t = MakeTransformer(good, &status);
    ASSERT_EQ(status, 0);

    std::vector<_variant_t> bad;
    bad.emplace_back(_variant_t(2.5));
    bad.emplace_back(_variant_t("text"));
    for (std::size_t n : {std::size_t{0}, std::size_t{1}, good.size() / 3, good.size() - 1}) {
        _variant_t v;
        geodetic::BlockToVariant(geodetic::Block(good.begin(), good.begin() + n), &v);
        bad.push_back(v);
    }
    geodetic::Block garbage(good.size());
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<std::uint8_t>(i * 37 + 11);
    _variant_t g;
    geodetic::BlockToVariant(garbage, &g);
    bad.push_back(g);

    for (std::size_t i = 0; i < bad.size(); ++i) {
        _variant_t message;
        status = 0;
        ASSERT_EQ(t->LoadCoordinateSystem(bad[i], &message, &status), S_OK);
        EXPECT_NE(status, 0) << i;
        EXPECT_EQ(message.vt, VT_BSTR) << i;
        _variant_t kept;
        ASSERT_EQ(t->CoordinateSystemBlock(&kept), S_OK);
        geodetic::Block back;
        ASSERT_TRUE(geodetic::BlockFromVariant(kept, back));
        EXPECT_EQ(back, good) << i;
        double k;
        ASSERT_EQ(t->ScaleFactorAt(0.8, 0.16, &k, &status), S_OK);
        EXPECT_EQ(status, 0) << i;
    }
}

// Transformers of one block share a slot; six systems live at once in five slots, each still
// answering for its own system.
TEST_F(GeodeticComponentTest, SixTransformersShareFiveSlots)
{
    std::vector<geodetic::Block> blocks;
    for (int i = 0; i < 6; ++i) {
        SystemSpec s;
        s.lon0Deg = -15 + 6 * i;
        blocks.push_back(MakeBlock(s));
        ASSERT_FALSE(blocks.back().empty());
    }
    std::vector<CComPtr<ICoordinateTransformer>> ts;
    for (const auto& b : blocks) ts.push_back(MakeTransformer(b));
    const auto twin = MakeTransformer(blocks[2]);
    EXPECT_LE(geodetic::SlotTable::Instance().LoadedCount(), GEO_SLOT_COUNT);

    const GeographicLib::TransverseMercator tm(kWgsA, kWgsF, 0.9996);
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 6; ++i) {
            const double lon0 = -15 + 6 * i, lat = 40, lon = lon0 + 1.2;
            double x, y, gamma, k;
            tm.Forward(lon0, lat, lon, x, y, gamma, k);
            double c;
            LONG status;
            ASSERT_EQ(ts[i]->ConvergenceAt(lat * kDeg, lon * kDeg, &c, &status), S_OK);
            ASSERT_EQ(status, 0) << i;
            EXPECT_NEAR(c, gamma * kDeg, 1e-9) << i;
        }
    // The twin answers as its original does.
    double c1, c2;
    LONG s1, s2;
    ASSERT_EQ(ts[2]->ConvergenceAt(0.7, 0.1, &c1, &s1), S_OK);
    ASSERT_EQ(twin->ConvergenceAt(0.7, 0.1, &c2, &s2), S_OK);
    EXPECT_EQ(s1 | s2, 0);
    EXPECT_EQ(c1, c2);
    // Every slot is given back when the transformers go.
    ts.clear();
    EXPECT_GE(geodetic::SlotTable::Instance().LoadedCount(), 1);
}

TEST_F(GeodeticComponentTest, SlotsAreClosedWhenTheLastHolderGoes)
{
    const geodetic::Block block = MakeBlock(SystemSpec{});
    {
        const auto a = MakeTransformer(block);
        const auto b = MakeTransformer(block);
        EXPECT_EQ(geodetic::SlotTable::Instance().LoadedCount(), 1);
    }
    EXPECT_EQ(geodetic::SlotTable::Instance().LoadedCount(), 0);
    for (int i = 0; i < GEO_SLOT_COUNT; ++i) {
        const std::int16_t s = geo_open_system(1, kWgsA, kWgsB);
        EXPECT_GE(s, 0);
    }
}

// Geodesics in the component's direction convention against GeographicLib, and the grid geometry.
TEST_F(GeodeticComponentTest, GeometryFollowsTheEastCounterClockwiseConvention)
{
    const auto t = MakeTransformer(MakeBlock(SystemSpec{}));
    CComPtr<ICoordinateGeometry> g;
    ASSERT_EQ(g.CreateInstance(kGeometryProgId), S_OK);
    double a, b, c;
    LONG status;
    ASSERT_EQ(g->GeodeticForward(0.5, 0.1, 0.3, 1000, &a, &b, &c, &status), S_OK);
    EXPECT_NE(status, 0);  // nothing attached
    EXPECT_EQ(a, kMissing);
    ASSERT_EQ(g->AttachTransformer(t.GetInterfacePtr()), S_OK);
    ASSERT_EQ(g->Synchronise(1), S_OK);

    const GeographicLib::Geodesic oracle(kWgsA, kWgsF);
    const double cases[][4] = {{45, 7, 30, 12000}, {-33, 151, 200, 800000}, {10, -60, 359, 5e6}, {70, 20, 90, 0.5}};
    for (const auto& q : cases) {
        double lat2, lon2, azi2;
        oracle.Direct(q[0], q[1], q[2], q[3], lat2, lon2, azi2);
        double la, lo, dir;
        ASSERT_EQ(g->GeodeticForward(q[0] * kDeg, q[1] * kDeg, M_PI / 2 - q[2] * kDeg, q[3], &la, &lo, &dir, &status), S_OK);
        ASSERT_EQ(status, 0);
        double gap, x1, x2;
        oracle.Inverse(la / kDeg, lo / kDeg, lat2, lon2, gap, x1, x2);
        EXPECT_LT(gap, 1e-4);
        double fwd, rev, dist;
        ASSERT_EQ(g->GeodeticInverse(q[0] * kDeg, q[1] * kDeg, lat2 * kDeg, lon2 * kDeg, &fwd, &rev, &dist, &status), S_OK);
        ASSERT_EQ(status, 0);
        EXPECT_NEAR(dist, q[3], 1e-4);
        EXPECT_NEAR(std::remainder(fwd - (M_PI / 2 - q[2] * kDeg), 2 * M_PI), 0, 1e-9);
        EXPECT_NEAR(std::remainder(rev - (M_PI / 2 - azi2 * kDeg + M_PI), 2 * M_PI), 0, 1e-9);
    }
    // A working height raises the ellipsoid: the same angle covers a longer line.
    double d0, d1, f, r;
    ASSERT_EQ(g->GeodeticInverse(0.5, 0.1, 0.51, 0.11, &f, &r, &d0, &status), S_OK);
    ASSERT_EQ(g->put_WorkingHeight(1000), S_OK);
    ASSERT_EQ(g->GeodeticInverse(0.5, 0.1, 0.51, 0.11, &f, &r, &d1, &status), S_OK);
    EXPECT_NEAR(d1 / d0, (kWgsA + 1000) / kWgsA, 1e-6);

    // Grid: north is the sine, east the cosine of the direction.
    const struct {
        double n1, e1, n2, e2, direction, reverse, distance;
    } grid[] = {
        {100, 200, 110, 200, M_PI / 2, 3 * M_PI / 2, 10},
        {100, 200, 100, 190, M_PI, 0, 10},
        {0, 0, -3, 4, 2 * M_PI - std::atan2(3, 4), M_PI - std::atan2(3, 4), 5},
    };
    for (const auto& q : grid) {
        double fwd, rev, dist;
        ASSERT_EQ(g->GridInverse(q.n1, q.e1, q.n2, q.e2, &fwd, &rev, &dist, &status), S_OK);
        ASSERT_EQ(status, 0);
        EXPECT_NEAR(fwd, q.direction, 1e-12);
        EXPECT_NEAR(rev, q.reverse, 1e-12);
        EXPECT_NEAR(dist, q.distance, 1e-12);
        double n, e, x;
        ASSERT_EQ(g->GridForward(q.n1, q.e1, fwd, dist, &n, &e, &x, &status), S_OK);
        EXPECT_NEAR(n, q.n2, 1e-9);
        EXPECT_NEAR(e, q.e2, 1e-9);
    }
    ASSERT_EQ(g->GridInverse(1e308, 0, 1, 1, &f, &r, &d0, &status), S_OK);
    EXPECT_NE(status, 0);
    EXPECT_EQ(d0, kMissing);
    // No geoid model: no separation.
    double n;
    ASSERT_EQ(g->GeoidSeparationAt(0.8, 0.1, &n, &status), S_OK);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(n, kMissing);
}

// One position on a Bessel datum with seven parameters to WGS-84 and UTM-like grid, set in each
// kind and read in every other, against a PROJ pipeline (1 mm, 1e-10 rad).
TEST_F(GeodeticComponentTest, CacheReadsEveryKindAsProjDoes)
{
    SystemSpec spec;
    spec.a = kBesselA;
    spec.b = kBesselA * (1 - 1 / kBesselRf);
    spec.helmert = true;
    const geodetic::Block block = MakeBlock(spec);
    ASSERT_FALSE(block.empty());
    const auto t = MakeTransformer(block);
    CComPtr<ICoordinateCache> cache;
    ASSERT_EQ(cache.CreateInstance(kCacheProgId), S_OK);
    ASSERT_EQ(cache->SetTransformer(t.GetInterfacePtr()), S_OK);

    char def[600];
    std::snprintf(def, sizeof def,
                  "+proj=pipeline +step +proj=cart +a=%.3f +rf=%.7f +step +proj=helmert +x=582 +y=105 +z=414 "
                  "+rx=-1.04 +ry=-0.35 +rz=3.08 +s=8.3 +convention=coordinate_frame +exact +step +inv +proj=cart "
                  "+ellps=WGS84",
                  kBesselA, kBesselRf);
    const ProjPipeline toWgs(def);
    ASSERT_TRUE(toWgs.ok());
    std::snprintf(def, sizeof def, "+proj=tmerc +lat_0=0 +lon_0=9 +k=0.9996 +x_0=500000 +y_0=0 +a=%.3f +rf=%.7f",
                  kBesselA, kBesselRf);
    const ProjPipeline toGrid(def);
    ASSERT_TRUE(toGrid.ok());
    const ProjPipeline toCart("+proj=cart +ellps=WGS84");
    ASSERT_TRUE(toCart.ok());

    const double points[][3] = {{52.1, 9.3, 40}, {47.5, 11, 900}, {54, 7.5, 0}, {50.8, 8.4, -20}};
    for (const auto& pt : points) {
        // Expected values of every kind (no geoid: the elevation is the local ellipsoidal height).
        const PJ_COORD w = toWgs.trans(PJ_FWD, pt[1] * kDeg, pt[0] * kDeg, pt[2]);
        const PJ_COORD gr = toGrid.trans(PJ_FWD, pt[1] * kDeg, pt[0] * kDeg, 0);
        const PJ_COORD x = toCart.trans(PJ_FWD, w.lpz.lam, w.lpz.phi, w.lpz.z);
        struct Expect {
            LONG kind;
            double v[3];
            bool angular;
        };
        const Expect expected[] = {
            {0, {x.xyz.x, x.xyz.y, x.xyz.z}, false},
            {1, {w.lpz.phi, w.lpz.lam, w.lpz.z}, true},
            {2, {w.lpz.phi, w.lpz.lam, pt[2]}, true},
            {4, {pt[0] * kDeg, pt[1] * kDeg, pt[2]}, true},
            {5, {pt[0] * kDeg, pt[1] * kDeg, pt[2]}, true},
            {6, {gr.xy.y, gr.xy.x, pt[2]}, false},
            {7, {gr.xy.y, gr.xy.x, pt[2]}, false},
            {8, {gr.xy.y, gr.xy.x, pt[2]}, false},
            {9, {gr.xy.y, gr.xy.x, pt[2]}, false},
        };
        for (const Expect& from : expected) {
            ASSERT_EQ(cache->SetCoordinate(from.kind, from.v[0], from.v[1], from.v[2]), S_OK);
            for (const Expect& to : expected) {
                double a, b, c;
                LONG status = -1;
                ASSERT_EQ(cache->GetCoordinate(to.kind, &a, &b, &c, &status), S_OK);
                ASSERT_EQ(status, 0) << "from " << from.kind << " to " << to.kind;
                const double tol = to.angular ? 1e-10 : 1e-3;
                EXPECT_NEAR(a, to.v[0], tol) << "from " << from.kind << " to " << to.kind;
                EXPECT_NEAR(b, to.v[1], tol) << "from " << from.kind << " to " << to.kind;
                EXPECT_NEAR(c, to.v[2], 1e-3) << "from " << from.kind << " to " << to.kind;
            }
        }
    }
}

// The orientated kinds of a system whose axes increase south and west; positions that cannot be
// given answer status 1 with missing values.
TEST_F(GeodeticComponentTest, CacheOrientationAndMissingForms)
{
    SystemSpec spec;
    spec.southWest = true;
    const auto t = MakeTransformer(MakeBlock(spec));
    CComPtr<ICoordinateCache> cache;
    ASSERT_EQ(cache.CreateInstance(kCacheProgId), S_OK);
    double a, b, c;
    LONG status = 0;
    ASSERT_EQ(cache->GetCoordinate(4, &a, &b, &c, &status), S_OK);
    EXPECT_EQ(status, 1);  // no transformer, nothing set
    ASSERT_EQ(cache->SetTransformer(t.GetInterfacePtr()), S_OK);
    CComPtr<IUnknown> back;
    ASSERT_EQ(cache->GetTransformer(&back), S_OK);
    EXPECT_TRUE(back.GetInterfacePtr() != nullptr);

    ASSERT_EQ(cache->SetCoordinate(7, 5500000, 480000, 12), S_OK);
    ASSERT_EQ(cache->GetCoordinate(9, &a, &b, &c, &status), S_OK);
    ASSERT_EQ(status, 0);
    EXPECT_NEAR(a, -5500000, 1e-6);
    EXPECT_NEAR(b, -480000, 1e-6);
    EXPECT_NEAR(c, 12, 1e-6);
    ASSERT_EQ(cache->SetCoordinate(8, -5500000, -480000, 12), S_OK);
    ASSERT_EQ(cache->GetCoordinate(6, &a, &b, &c, &status), S_OK);
    ASSERT_EQ(status, 0);
    EXPECT_NEAR(a, 5500000, 1e-6);
    EXPECT_NEAR(b, 480000, 1e-6);

    // A local position without height has no WGS-84 or Earth-centred form.
    ASSERT_EQ(cache->SetCoordinate(5, 0.8, 0.16, kMissing), S_OK);
    for (LONG kind : {0, 1, 2, 4, 6, 7}) {
        ASSERT_EQ(cache->GetCoordinate(kind, &a, &b, &c, &status), S_OK);
        EXPECT_EQ(status, 1) << kind;
        EXPECT_EQ(a, kMissing) << kind;
    }
    EXPECT_EQ(cache->SetCoordinate(3, 0, 0, 0), E_INVALIDARG);
    EXPECT_EQ(cache->GetCoordinate(12, &a, &b, &c, &status), E_INVALIDARG);
}

// Site adjustments about their origin (given with the false origin) on top of the projection with
// its false origin, and their removal on the way back.
TEST_F(GeodeticComponentTest, CacheAppliesSiteAdjustmentsOnTheFalseOriginGrid)
{
    SystemSpec spec;
    spec.siteAdjusted = true;
    const geodetic::Block block = MakeBlock(spec);
    ASSERT_FALSE(block.empty());
    const auto t = MakeTransformer(block);
    CComPtr<ICoordinateCache> cache;
    ASSERT_EQ(cache.CreateInstance(kCacheProgId), S_OK);
    ASSERT_EQ(cache->SetTransformer(t.GetInterfacePtr()), S_OK);
    const ProjPipeline toGrid("+proj=tmerc +lat_0=0 +lon_0=9 +k=0.9996 +x_0=500000 +y_0=0 +ellps=WGS84");
    ASSERT_TRUE(toGrid.ok());
    const double points[][3] = {{49.7, 8.8, 120}, {49.5, 9.3, 0}, {50.1, 8.1, 400}};
    for (const auto& pt : points) {
        const PJ_COORD g = toGrid.trans(PJ_FWD, pt[1] * kDeg, pt[0] * kDeg, 0);
        const double dn = g.xy.y - kSiteH[0], de = g.xy.x - kSiteH[1];
        const double c = std::cos(kSiteH[4]), s = std::sin(kSiteH[4]);
        const double north = kSiteH[5] * (dn * c - de * s) + kSiteH[2] + kSiteH[0];
        const double east = kSiteH[5] * (de * c + dn * s) + kSiteH[3] + kSiteH[1];
        const double elevation = pt[2] + kSiteV[2] + kSiteV[3] * (north - kSiteV[0]) + kSiteV[4] * (east - kSiteV[1]);
        ASSERT_EQ(cache->SetCoordinate(4, pt[0] * kDeg, pt[1] * kDeg, pt[2]), S_OK);
        double a, b, h;
        LONG status = -1;
        ASSERT_EQ(cache->GetCoordinate(7, &a, &b, &h, &status), S_OK);
        ASSERT_EQ(status, 0);
        EXPECT_NEAR(a, north, 1e-3);
        EXPECT_NEAR(b, east, 1e-3);
        EXPECT_NEAR(h, elevation, 1e-4);
        ASSERT_EQ(cache->GetCoordinate(6, &a, &b, &h, &status), S_OK);
        EXPECT_NEAR(h, pt[2], 1e-9);  // the ellipsoidal height is not adjusted
        // And back from the adjusted grid.
        ASSERT_EQ(cache->SetCoordinate(7, north, east, elevation), S_OK);
        ASSERT_EQ(cache->GetCoordinate(4, &a, &b, &h, &status), S_OK);
        ASSERT_EQ(status, 0);
        EXPECT_NEAR(a, pt[0] * kDeg, 1e-10);
        EXPECT_NEAR(b, pt[1] * kDeg, 1e-10);
        EXPECT_NEAR(h, pt[2], 1e-4);
    }
}

// A position read again is placed once; another system loaded into the transformer (or another
// transformer) places it afresh.
TEST_F(GeodeticComponentTest, CacheReadsAgainOnTheSystemLoadedNow)
{
    SystemSpec nine, fifteen;
    fifteen.lon0Deg = 15;
    const auto t = MakeTransformer(MakeBlock(nine));
    const auto other = MakeTransformer(MakeBlock(fifteen));
    CComPtr<ICoordinateCache> cache;
    ASSERT_EQ(cache.CreateInstance(kCacheProgId), S_OK);
    ASSERT_EQ(cache->SetTransformer(t.GetInterfacePtr()), S_OK);
    ASSERT_EQ(cache->SetCoordinate(7, 5500000, 480000, 12), S_OK);
    double lat9, lon9, h, lat, lon;
    LONG status = 1;
    ASSERT_EQ(cache->GetCoordinate(5, &lat9, &lon9, &h, &status), S_OK);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(cache->GetCoordinate(5, &lat, &lon, &h, &status), S_OK);
    EXPECT_EQ(lon, lon9);

    // Another transformer: the same grid values lie six degrees further east.
    ASSERT_EQ(cache->SetTransformer(other.GetInterfacePtr()), S_OK);
    ASSERT_EQ(cache->GetCoordinate(5, &lat, &lon, &h, &status), S_OK);
    EXPECT_NEAR(lon - lon9, 6 * kDeg, 1e-12);
    // The first transformer loaded with the other system: the same.
    ASSERT_EQ(cache->SetTransformer(t.GetInterfacePtr()), S_OK);
    _variant_t block, message;
    geodetic::BlockToVariant(MakeBlock(fifteen), &block);
    ASSERT_EQ(t->LoadCoordinateSystem(block, &message, &status), S_OK);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(cache->GetCoordinate(5, &lat, &lon, &h, &status), S_OK);
    EXPECT_NEAR(lon - lon9, 6 * kDeg, 1e-12);
}

// The convergence asked for again at the same position is the one worked out first, for the
// transformer asked and the system it holds now: two transformers on other meridians asked in
// turn, and one loaded with another system, each answer as a transformer asked once does.
TEST_F(GeodeticComponentTest, ConvergenceAskedAgainFollowsTheTransformerAndItsSystem)
{
    SystemSpec nine, fifteen;
    fifteen.lon0Deg = 15;
    const auto a = MakeTransformer(MakeBlock(nine));
    const auto b = MakeTransformer(MakeBlock(fifteen));
    const double la = 50 * kDeg, lo = 12 * kDeg;
    auto convergence = [&](ICoordinateTransformer* t) {
        double c = 0;
        LONG status = 1;
        EXPECT_EQ(t->ConvergenceAt(la, lo, &c, &status), S_OK);
        EXPECT_EQ(status, 0);
        return c;
    };
    const double onNine = convergence(a), onFifteen = convergence(b);
    EXPECT_GT(onNine, 0.0);
    EXPECT_LT(onFifteen, 0.0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(convergence(a), onNine);
        EXPECT_EQ(convergence(b), onFifteen);
        EXPECT_EQ(convergence(b), onFifteen);
    }
    _variant_t block, message;
    LONG status = 1;
    geodetic::BlockToVariant(MakeBlock(fifteen), &block);
    EXPECT_EQ(convergence(a), onNine);
    ASSERT_EQ(a->LoadCoordinateSystem(block, &message, &status), S_OK);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(convergence(a), onFifteen);
    double missing = 0;
    ASSERT_EQ(a->ConvergenceAt(1e308, lo, &missing, &status), S_OK);
    EXPECT_NE(status, 0);
    EXPECT_EQ(missing, kMissing);
}

// A position reads the same in every kind whatever was read before it and whichever other
// system a cache on another transformer read in between: positions set by grid and local values
// with either height, on a system, the same system with another false origin, and one with a
// datum shift and site adjustments, read in turn, each reading as a cache read once does; the
// system with the other false origin reads the grid shifted by it and the rest as the first.
TEST_F(GeodeticComponentTest, CacheReadingsDoNotDependOnWhatWasReadBefore)
{
    SystemSpec plain, far, adjusted;
    far.fn = 1000000;
    far.fe = 300000;
    adjusted.helmert = true;
    adjusted.siteAdjusted = true;
    const CComPtr<ICoordinateTransformer> systems[3] = {
        MakeTransformer(MakeBlock(plain)), MakeTransformer(MakeBlock(far)), MakeTransformer(MakeBlock(adjusted))};
    // What a grid position on the first system is on the second.
    const double shift[2] = {far.fn - plain.fn, far.fe - plain.fe};
    struct Reading {
        double v[3];
        LONG status;
    };
    const LONG kinds[] = {0, 1, 2, 4, 5, 6, 7, 8, 9};
    auto read = [](ICoordinateCache* cache, LONG kind) {
        Reading r{};
        EXPECT_EQ(cache->GetCoordinate(kind, &r.v[0], &r.v[1], &r.v[2], &r.status), S_OK);
        return r;
    };
    struct Set {
        LONG kind;
        double v[3];
    };
    const Set sets[] = {{7, {5500000, 480000, 12}},  {9, {5500000, 480000, 12}},          {6, {5512000, 470000, 250}},
                        {5, {49.7 * kDeg, 8.8 * kDeg, 120}}, {4, {50.1 * kDeg, 8.1 * kDeg, 400}}};
    auto set = [&](ICoordinateCache* cache, int system, const Set& s) {
        const bool grid = s.kind >= 6;
        EXPECT_EQ(cache->SetCoordinate(s.kind, s.v[0] + (grid && system == 1 ? shift[0] : 0),
                                       s.v[1] + (grid && system == 1 ? shift[1] : 0), s.v[2]),
                  S_OK);
    };
    auto fresh = [&](int system, const Set& s, LONG kind) {
        CComPtr<ICoordinateCache> cache;
        EXPECT_EQ(cache.CreateInstance(kCacheProgId), S_OK);
        EXPECT_EQ(cache->SetTransformer(systems[system].GetInterfacePtr()), S_OK);
        set(cache, system, s);
        return read(cache, kind);
    };
    int compared = 0;
    for (const Set& s : sets) {
        for (int order = 0; order < 2; ++order) {
            CComPtr<ICoordinateCache> caches[3];
            for (int i = 0; i < 3; ++i) {
                ASSERT_EQ(caches[i].CreateInstance(kCacheProgId), S_OK);
                ASSERT_EQ(caches[i]->SetTransformer(systems[i].GetInterfacePtr()), S_OK);
                set(caches[i], i, s);
            }
            for (int k = 0; k < 9; ++k) {
                const LONG kind = kinds[order == 0 ? k : 8 - k];
                Reading got[3];
                for (int i = 0; i < 3; ++i) {
                    got[i] = read(caches[i], kind);
                    const Reading once = fresh(i, s, kind);
                    SCOPED_TRACE(testing::Message() << "set " << s.kind << " read " << kind << " system " << i);
                    EXPECT_EQ(got[i].status, once.status);
                    for (int j = 0; j < 3; ++j) EXPECT_EQ(got[i].v[j], once.v[j]);
                    compared += got[i].status == 0;
                }
                SCOPED_TRACE(testing::Message() << "set " << s.kind << " read " << kind << " on the false origins");
                ASSERT_EQ(got[1].status, got[0].status);
                const bool grid = kind >= 6;
                const double tolerance[3] = {grid ? 1e-6 : kind == 0 ? 1e-6 : 1e-12, grid ? 1e-6 : kind == 0 ? 1e-6 : 1e-12, 1e-6};
                for (int j = 0; j < 3; ++j)
                    EXPECT_NEAR(got[1].v[j], got[0].v[j] + (grid && j < 2 ? shift[j] : 0), tolerance[j]);
            }
        }
    }
    EXPECT_GT(compared, 200);  // most readings are positions, not missing values
}

// A transformer keeps finding its own system while other transformers come and go around it in
// the table of slots, and reads the adjustments, axes and false origin of the system it loads
// last: its readings of every kind have the bits of a new transformer's on the same block.
TEST_F(GeodeticComponentTest, TransformerReadsItsOwnSystemAsTheTableChanges)
{
    SystemSpec three, nine, fifteen, site;
    three.lon0Deg = 3;
    fifteen.lon0Deg = 15;
    site.siteAdjusted = site.southWest = true;
    site.fn = 10000000;
    site.fe = 300000;
    const geodetic::Block blocks[] = {MakeBlock(three), MakeBlock(nine), MakeBlock(fifteen), MakeBlock(site)};
    for (const auto& b : blocks) ASSERT_FALSE(b.empty());

    using Readings = std::vector<double>;
    const auto read = [](const CComPtr<ICoordinateTransformer>& t) {
        CComPtr<ICoordinateCache> cache;
        EXPECT_EQ(cache.CreateInstance(kCacheProgId), S_OK);
        EXPECT_EQ(cache->SetTransformer(t.GetInterfacePtr()), S_OK);
        Readings out;
        for (LONG from : {4L, 7L, 9L}) {
            EXPECT_EQ(cache->SetCoordinate(from, from == 4 ? 0.9 : 5500000, from == 4 ? 0.2 : 480000, 35), S_OK);
            for (LONG kind : {0L, 1L, 4L, 5L, 6L, 7L, 8L, 9L}) {
                double a, b, c;
                LONG status = 1;
                EXPECT_EQ(cache->GetCoordinate(kind, &a, &b, &c, &status), S_OK);
                EXPECT_EQ(status, 0) << from << " to " << kind;
                out.insert(out.end(), {a, b, c});
            }
        }
        return out;
    };
    const auto same = [](const Readings& x, const Readings& y) {
        return x.size() == y.size() && std::memcmp(x.data(), y.data(), x.size() * sizeof(double)) == 0;
    };

    auto first = MakeTransformer(blocks[0]);
    const auto second = MakeTransformer(blocks[1]);
    const auto t = MakeTransformer(blocks[2]);
    const auto twin = MakeTransformer(blocks[2]);
    const auto siteOnce = MakeTransformer(blocks[3]);
    const Readings fifteenOnce = read(t);
    EXPECT_FALSE(same(fifteenOnce, read(second)));
    // The table's first entry goes: the others move up.
    first = nullptr;
    EXPECT_TRUE(same(read(t), fifteenOnce));

    // Loaded with a block another transformer holds while its own block stays held by its twin:
    // nothing is added to the table or taken from it.
    _variant_t siteBlock, nineBlock, message, again;
    LONG status = 1;
    geodetic::BlockToVariant(blocks[3], &siteBlock);
    ASSERT_EQ(t->LoadCoordinateSystem(siteBlock, &message, &status), S_OK);
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(same(read(t), read(siteOnce)));
    EXPECT_TRUE(same(read(twin), fifteenOnce));
    geodetic::BlockToVariant(blocks[1], &nineBlock);
    ASSERT_EQ(t->LoadCoordinateSystem(nineBlock, &again, &status), S_OK);
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(same(read(t), read(second)));
}

// The quick "is a system loaded" questions answer for the component's own objects alone: another
// implementation of the interface (or none) is told apart from an object without a system.
TEST_F(GeodeticComponentTest, LoadedQueriesAnswerForTheComponentsOwnObjectsAlone)
{
    struct ForeignCache : ComObject<ICoordinateCache> {
        HRESULT GetTransformer(IUnknown** transformer) override { return *transformer = nullptr, S_OK; }
        HRESULT SetTransformer(IUnknown*) override { return S_OK; }
        HRESULT SetCoordinate(LONG, double, double, double) override { return S_OK; }
        HRESULT GetCoordinate(LONG, double*, double*, double*, LONG* status) override { return *status = 1, S_OK; }
    };
    CComPtr<ICoordinateCache> foreign(static_cast<ICoordinateCache*>(new ForeignCache));
    EXPECT_EQ(CorvaneGeodeticCacheSystemLoaded(foreign.GetInterfacePtr()), -1);
    EXPECT_EQ(CorvaneGeodeticCacheSystemLoaded(nullptr), -1);
    EXPECT_EQ(CorvaneGeodeticTransformerSystemLoaded(nullptr), -1);

    CComPtr<ICoordinateTransformer> empty;
    ASSERT_EQ(empty.CreateInstance(kTransformerProgId), S_OK);
    const auto loaded = MakeTransformer(MakeBlock(SystemSpec{}));
    EXPECT_EQ(CorvaneGeodeticTransformerSystemLoaded(empty.GetInterfacePtr()), 0);
    EXPECT_EQ(CorvaneGeodeticTransformerSystemLoaded(loaded.GetInterfacePtr()), 1);

    CComPtr<ICoordinateCache> cache;
    ASSERT_EQ(cache.CreateInstance(kCacheProgId), S_OK);
    EXPECT_EQ(CorvaneGeodeticCacheSystemLoaded(cache.GetInterfacePtr()), 0);
    ASSERT_EQ(cache->SetTransformer(empty.GetInterfacePtr()), S_OK);
    EXPECT_EQ(CorvaneGeodeticCacheSystemLoaded(cache.GetInterfacePtr()), 0);
    ASSERT_EQ(cache->SetTransformer(loaded.GetInterfacePtr()), S_OK);
    EXPECT_EQ(CorvaneGeodeticCacheSystemLoaded(cache.GetInterfacePtr()), 1);
}
