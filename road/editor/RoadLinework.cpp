#include "road/editor/RoadLinework.h"

#include "road/roaddata/RoadGeometry.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/StrFuncs.h"

#include <cmath>

namespace {
constexpr std::size_t LineworkNameRoom = 16;
constexpr double LineworkPi = 3.14159265358979323846;
}  // namespace

std::string LineworkPointName(const std::string& code, double offset)
{
    std::string name = code.substr(0, LineworkNameRoom);
    const std::string placeholder = "%" + UpperStr(LoadLangString(LineworkSideText));
    const std::size_t at = UpperStr(code).find(placeholder);
    if (at != std::string::npos) {
        name = code;
        name.replace(at, placeholder.size(), LoadLangString(offset >= 0 ? LineworkRightText : LineworkLeftText));
        name.resize(name.size() < LineworkNameRoom ? name.size() : LineworkNameRoom);
    }
    return name;
}

bool LineworkJoinAllowed(double offset1, double offset2, double stationDistance)
{
    if (std::fabs(offset1) <= 0.001 || std::fabs(offset2) <= 0.001) return false;
    return std::fabs(offset2 - offset1) < 10 * std::fabs(stationDistance);
}

bool BatterTransitionPoint(const TLineworkEnd& a, const TLineworkEnd& b, const TLineworkJoinShape& join,
                           TLineworkEnd& out)
{
    if (!a.exists || !b.exists) {
        RoadError(51, "get_batter_transition_point - cannot get endpoint coordinates");
        return false;
    }
    const double d1 = std::fabs(a.batterDistance), d2 = std::fabs(b.batterDistance);
    const double t = d1 + d2 > 0 ? d1 / (d1 + d2) : 0.5;
    const auto lerp = [t](double x, double y) { return x + t * (y - x); };
    out = TLineworkEnd{};
    out.height = lerp(a.height, b.height);
    out.station = lerp(a.station, b.station);
    out.offset = lerp(a.offset, b.offset);
    out.batterDistance = 0;
    switch (join.kind) {
    case TLineworkJoin::Line:
        out.at = {lerp(a.at.north, b.at.north), lerp(a.at.east, b.at.east)};
        break;
    case TLineworkJoin::Curve:
        out.at = join.curveAt ? join.curveAt(t) : TPlanePoint{lerp(a.at.north, b.at.north), lerp(a.at.east, b.at.east)};
        break;
    case TLineworkJoin::Arc: {
        Real ba, ra, bb, rb;
        PlainBearingDistance(join.centre, a.at, ba, ra);
        PlainBearingDistance(join.centre, b.at, bb, rb);
        // The short way round.
        Real sweep = bb - ba;
        while (sweep > LineworkPi) sweep -= 2 * LineworkPi;
        while (sweep <= -LineworkPi) sweep += 2 * LineworkPi;
        out.at = PlainPolarPoint(join.centre, ra + t * (rb - ra), NormaliseBearing(ba + t * sweep));
        break;
    }
    }
    return true;
}
