/*
 * Works out survey values that a requester asks for, from what it already holds, its context
 * record or packet, the database and the settings. RequestInfo picks one method by the number of
 * the asked type, and results go back through SetInfo. Some methods answer a whole group of
 * related types at once, others just the one asked. One null value stands for a missing number
 * throughout, so a field may be set to null or not set at all, depending on the path taken. The
 * steps that open recordsets run under a guard that swallows database errors.
 */
#include "survey/shell/tSurveyRequester.h"

#include "framework/app/PointObsTimeSpan.h"
#include "engine/access/tPacketUtility.h"
#include "engine/base/tCogoError.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tTableRS.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/settings/tAppConfig.h"
#include "engine/settings/tProjCfg.h"
#include "engine/settings/tRequester.h"
#include "platform/ado/Ado.h"
#include "platform/com/ComBase.h"
#include "survey/shell/tSurveySubSystem.h"

#include <cmath>
#include <cstring>

namespace survey_requester {

// The numeric order matters. RequestInfo tests the ranges 157 to 167 and 180 to 184, and
// HeldTriple reads three types in a row, so 118 stands for 118, 119 and 120.
enum : int {
    kGridEast = 69,
    kGridNorth = 70,
    kStartTime = 79,
    kEndTime = 80,
    kWGSLatitude = 118,
    kLocalLatitude = 121,
    kECEFX = 139,
    kStakeDeltaNorth = 157,
    kStakeDeltaEast = 158,
    kStakedNorth = 159,
    kStakedEast = 160,
    kDesignNorth = 161,
    kDesignEast = 162,
    kHorizontalAngleError = 163,
    kVerticalAngleError = 164,
    kDistanceError = 165,
    kLevelRunError = 166,
    kAzimuthError = 167,
    kRoadLinearName = 180,
    kDTMName = 181,
    kLineName = 182,
    kArcName = 183,
    kRoadName = 184,
};

// A marker compared with == and !=. It must be tested before any arithmetic, because a scaled null
// would no longer be recognised.
constexpr double kNull = kNullDouble;

tSurveyFieldTypes Type(int type) { return static_cast<tSurveyFieldTypes>(type); }

// Three consecutive reals the requester already holds (no extension is asked); false unless all
// three are there.
bool HeldTriple(tRequester* requester, int first, double values[3])
{
    for (int k = 0; k < 3; ++k) {
        // Each slot is reset just before it is read, so GridPosition can use one array for several
        // attempts. After a false answer the array may be partly filled and must not be used.
        values[k] = kNull;
        if (!requester->GetInfo(Type(first + k), values[k], 0)) return false;
    }
    return true;
}

tPacketUtility* Utility()
{
    KodrinClient* client = tSurveySubSystem::Instance() ? tSurveySubSystem::Client() : nullptr;
    return client ? client->PacketUtility() : nullptr;
}

// A named packet field: false when the packet has no field of that name; otherwise true and the
// field's value as a real (the null value when it cannot be read as one).
bool Field(const tSurveyPacket& packet, const char* name, double& value)
{
    // Set first, so the caller has the null value on a false return too.
    value = kNull;
    int index = -1;
    tPacketUtility* utility = Utility();
    if (!utility || !utility->FindFieldByName(&packet, tString(name), index, 0) || index < 0) return false;
    packet.GetField(index, value);
    return true;
}

// The first name's field, or the second's when the packet has no field of the first name.
bool Field(const tSurveyPacket& packet, const char* first, const char* second, double& value)
{
    // The second name is tried when the first field is absent, not when it is present but null: a
    // packet with an unreadable Distance gives null even if it also has Raw Slope Dist.
    return Field(packet, first, value) || (second && Field(packet, second, value));
}

// A real from the application settings; the null value when it is missing or unreadable.
double AppSetting(const tString& key, const char* name)
{
    double value = kNull;
    if (!tAppConfig::Get(key, tString(name), value)) return kNull;
    return value;
}

// The style value, else the general value scaled, else the default scaled.
struct tSettingChain {
    const char* styleName;
    const char* generalName;
    // Applies to the general value alone and brings it to the unit of the style value and the
    // fallback: with 0.001, a general value of 3 becomes 0.003.
    double generalScale;
    double fallback;
};

double FromSettings(const tString& styleKey, const tSettingChain& chain, double scale)
{
    if (!styleKey.IsEmpty()) {
        const double style = AppSetting(styleKey, chain.styleName);
        // Zero counts as a setting; only the null value passes on to the general one.
        if (style != kNull) return style * scale;
    }
    const double general = AppSetting(tString("General"), chain.generalName);
    if (general != kNull) return general * chain.generalScale * scale;
    return chain.fallback * scale;
}

// The registry key of the project's active adjustment style; empty when none is set.
tString StyleKey()
{
    tString style;
    if (!tProjCfg::Get(tString("Adjustment"), tString("Active Style"), style) || style.IsEmpty()) return tString();
    return tString("Style Library\\Adjustment\\") + style;
}

// Runs a reading step; a database failure leaves the values the step had not yet supplied missing.
template <class Step>
void Guarded(Step step)
{
    try {
        step();
    } catch (const _com_error&) {
    }
}

} // namespace survey_requester

void tSurveyRequester::RequestInfo(tRequester* requester, tSurveyFieldTypes asked)
{
    using namespace survey_requester;
    if (!requester) return;
    const int type = asked;
    if (type == kGridEast || type == kGridNorth) {
        // One conversion yields both coordinates, so asking for either supplies the pair.
        GridPosition(requester);
        return;
    }
    if (type == kStartTime || type == kEndTime) {
        Guarded([&] { TimeSpan(requester); });
        return;
    }
    // Has to come before the range test below, which rejects everything above 167 and so would
    // turn away 180 to 184.
    if (type >= kRoadLinearName && type <= kRoadName) {
        Guarded([&] { DesignName(requester, type); });
        return;
    }
    if (type < kStakeDeltaNorth || type > kAzimuthError) return;
    const tRequesterContext context = requester->Context();
    // Both remaining methods find their fields by name in the packet, so a packet without a
    // definition is of no use to them.
    if (!context.packet || !context.packet->Definition()) return;
    // Types 157 to 162 are answered together by StakeOut, which reads the database and so is
    // guarded. Types 163 to 167 go to StandardError, which works from the packet and the settings.
    if (type <= kDesignEast) Guarded([&] { StakeOut(requester, *context.packet); });
    else StandardError(requester, type, *context.packet);
}

void tSurveyRequester::GridPosition(tRequester* requester)
{
    using namespace survey_requester;
    if (!tSurveySubSystem::Instance()) return;
    tTolvarWorldCoord coord(-1L);
    bool given = false;
    double v[3];
    // The first complete triple wins, in the order ECEF, WGS, local; two values out of three do
    // not count.
    if (HeldTriple(requester, kECEFX, v)) {
        coord.AsECEF(tECEF(v[0], v[1], v[2]));
        given = true;
    } else if (HeldTriple(requester, kWGSLatitude, v)) {
        coord.AsWGS(tLLH(v[0], v[1], v[2]), kNull);
        given = true;
    } else if (HeldTriple(requester, kLocalLatitude, v)) {
        coord.AsLocalLLH(tLLH(v[0], v[1], v[2]), kNull);
        given = true;
    }
    // Without a complete triple, or when the grid position is not available from it, neither field
    // is set.
    if (!given || !coord.Available(wcsGrid)) return;
    const tNEE nee = coord.AsNEE();
    requester->SetInfo(Type(kGridNorth), nee.North());
    requester->SetInfo(Type(kGridEast), nee.East());
}

// Widens the span first to last by start to end, treating the two ends separately so that a
// half-known observation still counts. A span of 100 to 200 folded with 50 to null becomes 50 to
// 200. If all values are null the result stays null.
void tSurveyRequester::FoldTimeSpan(double& first, double& last, double start, double end)
{
    using survey_requester::kNull;
    if (first == kNull) first = start;
    else if (start != kNull && start < first) first = start;
    if (last == kNull) last = end;
    else if (end != kNull && end > last) last = end;
}

void tSurveyRequester::TimeSpan(tRequester* requester)
{
    using namespace survey_requester;
    const tRequesterContext context = requester->Context();
    // Records of tables other than the two handled below leave both times unset.
    const tTableType table = context.record.TableType();
    if (table == ttPoint && context.record.recordID != 0) {
        double first = kNull, last = kNull;
        tPointObsRS rs;
        const tString sql = rs.QueryByParentSQL(context.record.recordID, static_cast<tTableType>(-1), 1);
        rs.Open(sql.GetString(), ado::adOpenStatic, ado::adLockOptimistic, ado::adCmdText);
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
            // Declared inside the loop so that an observation without times does not inherit those
            // of the row before.
            double start = kNull, end = kNull;
            PointObsTimeSpan(rs.RowData().PointObservationID, start, end);
            FoldTimeSpan(first, last, start, end);
        }
        rs.Close();
        // A point without observations, or with none that has times, is answered with two nulls.
        requester->SetInfo(Type(kStartTime), first);
        requester->SetInfo(Type(kEndTime), last);
    } else if (table == ttPointObsPair) {
        double start = kNull, end = kNull;
        PointObsPairTimeSpan(context.record.recordID, start, end);
        requester->SetInfo(Type(kStartTime), start);
        requester->SetInfo(Type(kEndTime), end);
    }
}

void tSurveyRequester::StakeOut(tRequester* requester, const tSurveyPacket& packet)
{
    using namespace survey_requester;
    double pointID = kNull, azimuth = kNull, length = kNull, linkType = kNull, linkID = kNull;
    // All five fields must exist in the packet, or nothing is set. A field that exists but is null
    // passes this test and is dealt with below.
    if (!Field(packet, "ZorPointID", pointID) || !Field(packet, "PolarDeltaAzimuth", azimuth) ||
        !Field(packet, "PolarDeltaLength", length) || !Field(packet, "LinkType", linkType) ||
        !Field(packet, "LinkID", linkID))
        return;
    const auto supply = [requester](double dN, double dE, double sN, double sE, double pN, double pE) {
        requester->SetInfo(Type(kStakeDeltaNorth), dN);
        requester->SetInfo(Type(kStakeDeltaEast), dE);
        requester->SetInfo(Type(kStakedNorth), sN);
        requester->SetInfo(Type(kStakedEast), sE);
        requester->SetInfo(Type(kDesignNorth), pN);
        requester->SetInfo(Type(kDesignEast), pE);
    };
    // Without the polar delta nothing can be derived, so the whole group is set to null.
    if (azimuth == kNull || length == kNull) {
        supply(kNull, kNull, kNull, kNull, kNull, kNull);
        return;
    }
    // The delta from the staked position to the design position. The column holds the delta's
    // direction from grid east, as every azimuth field does; its bearing gives north and east.
    const double bearing = BearingFromAzimuth(azimuth);
    // A length of 10 at bearing 0 gives 10 north and 0 east; at a quarter turn it gives 0 north
    // and 10 east.
    double deltaNorth = length * std::cos(bearing);
    double deltaEast = length * std::sin(bearing);

    double stakedN = kNull, stakedE = kNull, designN = kNull, designE = kNull;
    const long link = linkID == kNull ? 0 : static_cast<long>(linkID);
    // A null link type becomes -1 and matches neither branch below: the positions stay null while
    // the deltas are still supplied.
    const int kind = linkType == kNull ? -1 : static_cast<int>(linkType);
    // Client() is called without testing Instance() again, because the Field calls above succeed
    // only when Utility() has found the subsystem and its client.
    KodrinClient* client = tSurveySubSystem::Client();
    tTableQuery* query = client ? client->TableQuery() : nullptr;
    if (kind == 0) {
        // The design point's row through the table query, which keeps the rows it has read.
        tZorPointTbl row{};
        if (query && link != 0 && query->RowData(ttPoint, link, &row)) {
            // A row of class 1 supplies the coordinates itself; for other classes they are sought
            // by PointID in the coordinate table. If that finds nothing, design and staked
            // positions both stay null.
            if (row.PointClass == 1) {
                designN = row.Northing;
                designE = row.Easting;
            } else {
                tNECoordinateRS coordinates;
                coordinates.OpenWithIndex(tString("PointID"));
                if (coordinates.SeekByIndex(link) && !coordinates.IsEOF()) {
                    designN = coordinates.RowData().Northing;
                    designE = coordinates.RowData().Easting;
                }
                coordinates.Close();
            }
        }
        if (designN != kNull && designE != kNull) {
            // The design position is the known end here, so the delta is taken off: design north
            // 100 with a delta of 2 puts the staked point at 98.
            stakedN = designN - deltaNorth;
            stakedE = designE - deltaEast;
        }
    } else if (kind >= 1 && kind <= 4) {
        if (query && pointID != kNull) {
            const t3DCoord at = query->Location(static_cast<long>(pointID));
            // Y is the north value and X the east value.
            stakedN = at.Y();
            stakedE = at.X();
        }
        if (stakedN != kNull && stakedE != kNull) {
            // The staked position is the known end here, so the delta is added: 98 with a delta of
            // 2 gives a design north of 100.
            designN = stakedN + deltaNorth;
            designE = stakedE + deltaEast;
        }
    }
    // The signs change after the positions are computed, so only the reported deltas follow the
    // axes. Where north values increase southward, a delta of 2 is reported as -2 while 98 and 100
    // stay as they are.
    if (client) {
        if (const tTolvarWorldTransformer* projection = client->TheProjection()) {
            const tTolvarAziParameters axes = projection->AziParameters();
            if (axes.IncreasesWest()) deltaEast = -deltaEast;
            if (axes.IncreasesSouth()) deltaNorth = -deltaNorth;
        }
    }
    supply(deltaNorth, deltaEast, stakedN, stakedE, designN, designE);
}

void tSurveyRequester::StandardError(tRequester* requester, int type, const tSurveyPacket& packet)
{
    using namespace survey_requester;
    const tString style = StyleKey();
    double sigma = kNull;
    switch (type) {
    case kHorizontalAngleError:
    case kVerticalAngleError:
    case kAzimuthError: {
        static const tSettingChain horizontal{"DefaultAngles", "Terrestrial Horizontal Standard Error", 1.0, 5.0};
        static const tSettingChain vertical{"DefaultOneWayAngles", "Terrestrial Vertical Standard Error", 1.0, 10.0};
        static const tSettingChain azimuth{"DefaultAzimuths", "Azimuth Precision", 1.0, 0.01};
        const char* first = type == kHorizontalAngleError ? "HorizontalAngleStdError"
                            : type == kVerticalAngleError ? "VerticalAngleStdError"
                                                          : "AzimuthStandardError";
        const char* second = type == kAzimuthError ? "Azimuth Standard Error" : nullptr;
        const tSettingChain& chain =
            type == kHorizontalAngleError ? horizontal : type == kVerticalAngleError ? vertical : azimuth;
        // The answer can be ignored: a field that is absent and one that is null both leave sigma
        // null, and the settings then decide.
        Field(packet, first, second, sigma);
        // Settings and defaults are scaled by kRadiansPerSecond, but a packet value is used as it
        // stands. With nothing set, a horizontal angle gets 5 times that constant.
        if (sigma == kNull) sigma = FromSettings(style, chain, tSurveyRequester::kRadiansPerSecond);
        break;
    }
    case kDistanceError: {
        double distance = kNull;
        Field(packet, "Distance", "Raw Slope Dist", distance);
        // Without a distance the proportional part cannot be worked out, so 0.005 is used and
        // DistanceStdError is not looked at.
        if (distance == kNull) {
            sigma = 0.005;
            break;
        }
        Field(packet, "DistanceStdError", sigma);
        if (sigma == kNull) {
            static const tSettingChain constant{"DefaultEDMDistances", "Terrestrial EDM Precision", 0.001, 0.003};
            static const tSettingChain proportional{"ProportionalEDMDistances", "Terrestrial EDM PPM Precision", 1.0, 2.0};
            const double c = FromSettings(style, constant, 1.0);
            const double p = FromSettings(style, proportional, 1.0);
            // The constant part and the part per million combine as a root of squares. With the
            // defaults 0.003 and 2 at a distance of 1000, the parts are 0.003 and 0.002, giving
            // about 0.0036.
            if (c != kNull && p != kNull) sigma = std::sqrt(c * c + std::pow(p * 1e-6 * distance, 2));
        }
        if (sigma == kNull) sigma = 0.005;
        break;
    }
    case kLevelRunError: {
        Field(packet, "DeltaHeightStdError", "Delta Elevation Error", sigma);
        if (sigma == kNull) {
            double turns = -1;
            if (!Field(packet, "NumberOfTurns", "Number Of Turns", turns) || turns == kNull) turns = -1;
            static const tSettingChain staff{"DefaultLevelRun", "Level Run Staff Precision", 0.001, 0.0015};
            const double s = FromSettings(style, staff, 1.0);
            // The variance grows with twice the number of turns: 8 turns at 0.0015 give sqrt(16) *
            // 0.0015 = 0.006. Without a count of at least 1 the error is set to null.
            sigma = turns >= 1 ? std::sqrt(2.0 * turns) * s : kNull;
        }
        break;
    }
    default: return;
    }
    requester->SetInfo(Type(type), sigma);
}

void tSurveyRequester::DesignName(tRequester* requester, int type)
{
    using namespace survey_requester;
    const tRequesterContext context = requester->Context();
    if (context.record.TableType() != ttPoint || context.record.recordID == 0) return;
    tStakeOutPointRS stakeOuts;
    stakeOuts.OpenWithIndex(tString("ZorPointID"));
    const bool found = stakeOuts.SeekByIndex(context.record.recordID) && !stakeOuts.IsEOF();
    // Copied out before the recordset is closed, since the rest of the method works from this row.
    // The zeroed row is not used, because the method returns when nothing was found.
    const tStakeOutPointTbl row = found ? stakeOuts.RowData() : tStakeOutPointTbl{};
    stakeOuts.Close();
    if (!found) return;

    bool named = false;
    tString name;
    // The name field of the first child row of the stake-out row.
    const auto firstChild = [&](auto& rs, auto nameOf) {
        const tString sql = rs.QueryByParentSQL(row.StakeOutPointID, static_cast<tTableType>(-1), 1);
        rs.Open(sql.GetString(), ado::adOpenStatic, ado::adLockOptimistic, ado::adCmdText);
        rs.MoveFirst();
        if (!rs.IsEOF()) {
            name = nameOf(rs.RowData());
            // Set even if the name is empty, so an empty name is supplied as such, while a
            // stake-out without a child row leaves the field unset.
            named = true;
        }
        rs.Close();
    };
    // The size bounds the scan, so a name that fills its array without a terminating zero is still
    // read correctly.
    const auto text = [](const char* field, std::size_t size) { return tString(field, static_cast<int>(strnlen(field, size))); };
    const int link = row.LinkType;
    // The asked type must agree with the link type: link 2 answers the arc name and no other. Link
    // 3 answers two types, the road linear name from the linear rows and the road name from the
    // road rows.
    if ((link == 1 && type == kLineName) || (link == 2 && type == kArcName) || (link == 3 && type == kRoadLinearName)) {
        tStakeOutLinearRS rs;
        firstChild(rs, [&](const tStakeOutLinearTbl& r) { return text(r.LineName, sizeof r.LineName); });
    } else if (link == 4 && type == kDTMName) {
        tStakeOutDTMRS rs;
        firstChild(rs, [&](const tStakeOutDTMTbl& r) { return text(r.DTMName, sizeof r.DTMName); });
    } else if (link == 3 && type == kRoadName) {
        tStakeOutRoadRS rs;
        firstChild(rs, [&](const tStakeOutRoadTbl& r) { return text(r.RoadName, sizeof r.RoadName); });
    }
    if (named) requester->SetInfo(Type(type), name);
}
