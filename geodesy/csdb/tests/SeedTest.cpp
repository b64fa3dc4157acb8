// The seed database made at build time: its numbers follow the committed list, and every seeded
// coordinate system, turned into a block and opened in the engine, projects like PROJ.
#include "geodesy/csdb/CsdCsib.h"
#include "geodesy/csdb/CsdStore.h"
#include "geodesy/engine/geo_engine.h"

#include <gtest/gtest.h>
#include <proj.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

namespace csdb_seed_test {

namespace {

constexpr double kDeg = 3.14159265358979323846 / 180;

std::unique_ptr<csdb::Database> loadSeed()
{
    std::string error;
    auto db = csdb::LoadDatabase(CSDB_SEED_FILE, &error);
    EXPECT_TRUE(db) << error;
    return db;
}

TEST(Seed, NumbersFollowTheCommittedList)
{
    auto db = loadSeed();
    ASSERT_TRUE(db);
    std::ifstream in(std::string(SUITE_SOURCE_DIR) + "/geodesy/csdb/seed/systems.txt");
    ASSERT_TRUE(in);
    std::map<int, char> listed;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream s(line);
        char family;
        int number;
        s >> family >> number;
        listed[number] = family;
    }
    std::set<int> numbers;
    for (const csdb::RecordPtr& r : db->Records()) {
        ASSERT_TRUE(r->IsSystem());
        EXPECT_TRUE(numbers.insert(r->systemNumber).second) << "number " << r->systemNumber << " twice";
        ASSERT_TRUE(listed.count(r->systemNumber)) << r->systemNumber;
        const std::int32_t family = r->FamilyCode();
        const char want = listed[r->systemNumber];
        EXPECT_EQ(want, family == csdb::kFamilyEllipsoid ? 'E'
                        : family == csdb::kFamilyDatum   ? 'D'
                        : family == csdb::kFamilyZoneGroup ? 'G'
                                                           : 'Z');
    }
    EXPECT_EQ(numbers.size(), listed.size());
    // UTM 1-60 north and south, the national grids and the state planes are there.
    std::set<std::string> exports;
    for (const csdb::RecordPtr& r : db->OfFamily(csdb::kFamilyZone))
        exports.insert(r->exportName);
    for (int z = 1; z <= 60; ++z) {
        EXPECT_TRUE(exports.count("Z" + std::to_string(32600 + z)));
        EXPECT_TRUE(exports.count("Z" + std::to_string(32700 + z)));
    }
    for (const char* e : {"Z27700", "Z28992", "Z2056", "Z2154", "Z5514", "Z23700", "Z27200", "Z26943"})
        EXPECT_TRUE(exports.count(e)) << e;
}

// A point in the middle of a zone's area (longitudes across the antimeridian handled).
void areaCentre(const csdb::Record& z, double& lat, double& lon)
{
    const double s = z.Real("Area South"), n = z.Real("Area North");
    double w = z.Real("Area West"), e = z.Real("Area East");
    if (e < w)
        e += 360 * kDeg;
    lat = (s + n) / 2;
    lon = (w + e) / 2;
    if (lon > 180 * kDeg)
        lon -= 360 * kDeg;
}

class ProjOracle {
public:
    ProjOracle() : ctx_(proj_context_create()) {}
    ~ProjOracle() { proj_context_destroy(ctx_); }
    // Geographic (on the projected system's own geodetic system) to projected east and north.
    bool project(const std::string& epsg, double lat, double lon, double& east, double& north)
    {
        PJ* crs = proj_create(ctx_, ("EPSG:" + epsg).c_str());
        if (!crs)
            return false;
        PJ* geo = proj_crs_get_geodetic_crs(ctx_, crs);
        PJ* op = proj_create_crs_to_crs_from_pj(ctx_, geo, crs, nullptr, nullptr);
        PJ* norm = op ? proj_normalize_for_visualization(ctx_, op) : nullptr;
        bool ok = false;
        if (norm) {
            PJ_COORD c = proj_coord(lon / kDeg, lat / kDeg, 0, 0);
            PJ_COORD r = proj_trans(norm, PJ_FWD, c);
            east = r.xy.x;
            north = r.xy.y;
            ok = std::isfinite(east) && std::isfinite(north);
        }
        proj_destroy(norm);
        proj_destroy(op);
        proj_destroy(geo);
        proj_destroy(crs);
        return ok;
    }
    // Local geodetic (radians, ellipsoidal height) to WGS 84 by a Helmert pipeline of the record's
    // values in the coordinate frame convention.
    bool helmert(const csdb::Record& d, double lat, double lon, double h, double& olat, double& olon, double& oh)
    {
        const csdb::Record& e = *d.ellipsoid;
        std::ostringstream p;
        p.precision(17);
        p << "+proj=pipeline +step +proj=axisswap +order=2,1 +step +proj=unitconvert +xy_in=rad +xy_out=rad"
          << " +step +proj=cart +a=" << e.Real("Semi-Major Axis") << " +b=" << e.Real("Semi-Minor Axis")
          << " +step +proj=helmert +exact +convention=coordinate_frame +x=" << d.Real("Translation X")
          << " +y=" << d.Real("Translation Y") << " +z=" << d.Real("Translation Z")
          << " +rx=" << d.Real("Rotation X") / kDeg * 3600 << " +ry=" << d.Real("Rotation Y") / kDeg * 3600
          << " +rz=" << d.Real("Rotation Z") / kDeg * 3600 << " +s=" << (d.Real("Scale Factor") - 1) * 1e6
          << " +step +inv +proj=cart +ellps=WGS84 +step +proj=axisswap +order=2,1";
        PJ* op = proj_create(ctx_, p.str().c_str());
        if (!op)
            return false;
        PJ_COORD r = proj_trans(op, PJ_FWD, proj_coord(lat, lon, h, 0));
        proj_destroy(op);
        olat = r.v[0];
        olon = r.v[1];
        oh = r.v[2];
        return std::isfinite(olat);
    }

    // The EPSG transformation itself (geographic 2D to 2D, degrees), as PROJ carries it out.
    bool epsgTransformation(const std::string& code, double lat, double lon, double& olat, double& olon)
    {
        PJ* op = proj_create(ctx_, ("urn:ogc:def:coordinateOperation:EPSG::" + code).c_str());
        PJ* norm = op ? proj_normalize_for_visualization(ctx_, op) : nullptr;
        bool ok = false;
        if (norm) {
            PJ_COORD r = proj_trans(norm, PJ_FWD, proj_coord(lon / kDeg, lat / kDeg, 0, 0));
            olon = r.lp.lam * kDeg;
            olat = r.lp.phi * kDeg;
            ok = std::isfinite(olat) && std::isfinite(olon);
        }
        proj_destroy(norm);
        proj_destroy(op);
        return ok;
    }

private:
    PJ_CONTEXT* ctx_;
};

// Differences between a zone's grid position from the engine and PROJ's, in metres; false when
// either cannot compute it.
bool engineMinusProj(ProjOracle& proj, const csdb::Record& z, double& dE, double& dN, std::string& why)
{
    std::vector<std::uint8_t> block;
    if (!csdb::BuildCsib11(z, nullptr, nullptr, block, "/nonexistent/", &why))
        return false;
    const std::int16_t slot = geo_read_csib(block.data(), block.size());
    if (slot < 0)
        return why = "the engine refuses the block: " + std::to_string(slot), false;
    geo_position local;
    areaCentre(z, local.latitude, local.longitude);
    local.height_valid = 1;
    grid_position grid;
    const std::int16_t rc = geo_to_grid(slot, &local, &grid);
    // The engine's grid coordinates are taken from the false origin of the projection's
    // parameters; its users add it.
    const double* fn = static_cast<const double*>(geo_get_projection_param_address(slot, 2));
    const double* fe = static_cast<const double*>(geo_get_projection_param_address(slot, 3));
    const double north = fn ? grid.north + *fn : 0, east = fe ? grid.east + *fe : 0;
    geo_close_system(slot);
    if (rc < 0 || !fn || !fe)
        return why = "the engine cannot project: " + std::to_string(rc), false;
    double pe = 0, pn = 0;
    if (!proj.project(z.exportName.substr(1), local.latitude, local.longitude, pe, pn))
        return why = "PROJ cannot project", false;
    dE = east - pe;
    dN = north - pn;
    return true;
}


TEST(Seed, EverySeededZoneProjectsLikeProjWithinAMillimetre)
{
    auto db = loadSeed();
    ASSERT_TRUE(db);
    ASSERT_GE(geo_init(), 0);
    ProjOracle proj;
    int checked = 0;
    for (const csdb::RecordPtr& z : db->OfFamily(csdb::kFamilyZone)) {
        SCOPED_TRACE(z->exportName + " " + csdb::ToUtf8(z->name));
        double dE = 0, dN = 0;
        std::string why;
        ASSERT_TRUE(engineMinusProj(proj, *z, dE, dN, why)) << why;
        EXPECT_LT(std::fabs(dE), 0.001);
        EXPECT_LT(std::fabs(dN), 0.001);
        ++checked;
    }
    EXPECT_EQ(checked, 120 + 7 + 124);
}

// Moves the centre of a zone's area, at the given height, to WGS84 through the engine's reading
// of the zone's CSIB block. Each step that fails leaves the later ones undone.
struct EngineToWgs84 {
    bool built = false;
    std::string error;
    std::int16_t slot = -1;
    std::int16_t rc = -1;
    geo_position local{}, wgs{};
};
EngineToWgs84 engineToWgs84(const csdb::Record& z, double height)
{
    EngineToWgs84 r;
    std::vector<std::uint8_t> block;
    r.built = csdb::BuildCsib11(z, nullptr, nullptr, block, "/nonexistent/", &r.error);
    if (!r.built)
        return r;
    r.slot = geo_read_csib(block.data(), block.size());
    if (r.slot < 0)
        return r;
    areaCentre(z, r.local.latitude, r.local.longitude);
    r.local.height = height;
    r.local.height_valid = 1;
    r.rc = geo_local_to_wgs84(r.slot, &r.local, &r.wgs);
    geo_close_system(r.slot);
    return r;
}

TEST(Seed, EverySeededTransformationMovesToWgs84LikeProj)
{
    auto db = loadSeed();
    ASSERT_TRUE(db);
    ASSERT_GE(geo_init(), 0);
    ProjOracle proj;
    for (const csdb::RecordPtr& z : db->OfFamily(csdb::kFamilyZone)) {
        if (z->datum->kind != csdb::kSevenParameter || z->systemNumber < 1200)
            continue;
        SCOPED_TRACE(z->exportName);
        const EngineToWgs84 r = engineToWgs84(*z, 120);
        ASSERT_TRUE(r.built) << r.error;
        ASSERT_GE(r.slot, 0);
        ASSERT_GE(r.rc, 0);
        const geo_position& local = r.local;
        const geo_position& wgs = r.wgs;
        double lat = 0, lon = 0, h = 0;
        ASSERT_TRUE(proj.helmert(*z->datum, local.latitude, local.longitude, local.height, lat, lon, h));
        EXPECT_NEAR(wgs.latitude, lat, 0.001 / 6.4e6);
        EXPECT_NEAR(wgs.longitude, lon, 0.001 / 6.4e6 / std::cos(lat));
        EXPECT_NEAR(wgs.height, h, 0.001);
    }
}

// The generator's reading of PROJ's transformations (units, rotation convention, scale) against
// PROJ's own EPSG operations. PROJ applies the rotations to first order, the engine exactly: the
// two differ by a few millimetres for the largest rotations seeded, hence 5 mm.
TEST(Seed, SeededTransformationsAgreeWithTheirEpsgOperations)
{
    auto db = loadSeed();
    ASSERT_TRUE(db);
    ASSERT_GE(geo_init(), 0);
    ProjOracle proj;
    std::set<std::string> checked;
    for (const csdb::RecordPtr& z : db->OfFamily(csdb::kFamilyZone)) {
        const csdb::Record& d = *z->datum;
        if (d.kind != csdb::kSevenParameter || checked.count(d.exportName))
            continue;
        SCOPED_TRACE(d.exportName);
        const EngineToWgs84 r = engineToWgs84(*z, 0);
        ASSERT_TRUE(r.built) << r.error;
        ASSERT_GE(r.slot, 0);
        ASSERT_GE(r.rc, 0);
        const geo_position& local = r.local;
        const geo_position& wgs = r.wgs;
        double lat = 0, lon = 0;
        ASSERT_TRUE(proj.epsgTransformation(d.exportName.substr(1), local.latitude, local.longitude, lat, lon));
        EXPECT_NEAR(wgs.latitude, lat, 0.005 / 6.4e6);
        EXPECT_NEAR(wgs.longitude, lon, 0.005 / 6.4e6 / std::cos(lat));
        checked.insert(d.exportName);
    }
    EXPECT_EQ(checked.size(), 8u);
}

}  // namespace

}  // namespace csdb_seed_test
