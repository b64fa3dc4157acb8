#include "components/keltor/Keltor.h"

#include <cmath>
#include <map>

namespace keltor_engine {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;
constexpr double kArcSecond = kDegree / 3600.0;

struct Ellipsoid {
    double a;
    double b;
    double E2() const { return 1.0 - (b * b) / (a * a); }
};

struct Networks {
    std::map<int, Ellipsoid> open;
    int next = 1;
};

Networks& TheNetworks()
{
    static Networks networks;
    return networks;
}

tKeltorNetworkCalls& Calls()
{
    static tKeltorNetworkCalls calls;
    return calls;
}

struct Vec {
    double x, y, z;
};

Vec ToCartesian(const Ellipsoid& e, double lat, double lon, double h)
{
    const double n = e.a / std::sqrt(1.0 - e.E2() * std::sin(lat) * std::sin(lat));
    return {(n + h) * std::cos(lat) * std::cos(lon), (n + h) * std::cos(lat) * std::sin(lon),
            (n * (1.0 - e.E2()) + h) * std::sin(lat)};
}

void ToGeodetic(const Ellipsoid& e, const Vec& p, double& lat, double& lon, double& h)
{
    const double e2 = e.E2();
    const double r = std::hypot(p.x, p.y);
    lon = std::atan2(p.y, p.x);
    lat = std::atan2(p.z, r * (1.0 - e2));
    for (int i = 0; i < 10; ++i) {
        const double n = e.a / std::sqrt(1.0 - e2 * std::sin(lat) * std::sin(lat));
        h = r / std::cos(lat) - n;
        if (std::fabs(std::cos(lat)) < 1e-12) h = std::fabs(p.z) - e.b;
        lat = std::atan2(p.z, r * (1.0 - e2 * n / (n + h)));
    }
    const double n = e.a / std::sqrt(1.0 - e2 * std::sin(lat) * std::sin(lat));
    h = std::fabs(std::cos(lat)) < 1e-12 ? std::fabs(p.z) - e.b : r / std::cos(lat) - n;
}

// v turned by angle about the unit axis k (right hand).
Vec Rotate(const Vec& v, const Vec& k, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    const double dot = k.x * v.x + k.y * v.y + k.z * v.z;
    const Vec cross{k.y * v.z - k.z * v.y, k.z * v.x - k.x * v.z, k.x * v.y - k.y * v.x};
    return {v.x * c + cross.x * s + k.x * dot * (1 - c), v.y * c + cross.y * s + k.y * dot * (1 - c),
            v.z * c + cross.z * s + k.z * dot * (1 - c)};
}

bool Usable(double v) { return std::isfinite(v) && v != 1e308; }

}  // namespace keltor_engine

int KT_OpenEmptyNetwork(int, const char*, KT_Callback, KT_DatumDefinition* definition, int* handle, const char*)
{
    using namespace keltor_engine;
    if (!definition || !handle) return 1;
    const Ellipsoid e{keltor_layout::ReadDouble(definition->bytes, keltor_layout::kSemiMajorAxis),
                      keltor_layout::ReadDouble(definition->bytes, keltor_layout::kSemiMinorAxis)};
    if (!Usable(e.a) || !Usable(e.b) || e.a <= 0 || e.b <= 0 || e.b > e.a) return 2;
    Networks& networks = TheNetworks();
    *handle = networks.next++;
    networks.open[*handle] = e;
    return 0;
}

int KT_FollowGPSVector(int handle, int, KT_VectorBlock* block)
{
    using namespace keltor_engine;
    if (!block) return 1;
    auto it = TheNetworks().open.find(handle);
    if (it == TheNetworks().open.end()) return 3;
    const Ellipsoid& e = it->second;
    const double lat = block->startLatitude * kDegree;
    const double lon = block->startLongitude * kDegree;
    const Vec start = ToCartesian(e, lat, lon, block->startHeight);
    const Vec north{-std::sin(lat) * std::cos(lon), -std::sin(lat) * std::sin(lon), std::cos(lat)};
    const Vec east{-std::sin(lon), std::cos(lon), 0.0};
    const Vec up{std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat)};
    Vec v{block->vectorX, block->vectorY, block->vectorZ};
    const Vec axes[3] = {north, east, up};
    for (int k = 0; k < 3; ++k) {
        const double seconds = keltor_layout::Value(block->parameters, k);
        if (Usable(seconds) && seconds != 0) v = Rotate(v, axes[k], seconds * kArcSecond);
    }
    double scale = keltor_layout::Value(block->parameters, keltor_layout::kScale);
    if (!Usable(scale) || scale <= 0) scale = 1.0;
    const Vec end{start.x + v.x * scale, start.y + v.y * scale, start.z + v.z * scale};
    double endLat, endLon, endHeight;
    ToGeodetic(e, end, endLat, endLon, endHeight);
    block->resultLatitude = endLat / kDegree;
    block->resultLongitude = endLon / kDegree;
    block->resultHeight = endHeight;
    return 0;
}

int KT_CloseNetwork(int handle, int)
{
    return keltor_engine::TheNetworks().open.erase(handle) ? 0 : 1;
}

const tKeltorNetworkCalls& KeltorNetworkCalls() { return keltor_engine::Calls(); }

tKeltorNetworkCalls SetKeltorNetworkCalls(const tKeltorNetworkCalls& calls)
{
    tKeltorNetworkCalls previous = keltor_engine::Calls();
    keltor_engine::Calls() = calls;
    return previous;
}
