// The requester: values of one context by survey field type.
#include "engine/settings/tRequester.h"
#include "engine/settings/tRequesterGeodesy.h"

#include "engine/access/tPacketUtility.h"
#include "engine/base/tSubSystem.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/geodesy/tSecondaryTransformer.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/units/tDisplaySettings.h"

#include <array>
#include <cstdint>

namespace {

// Survey field types with a role of their own here.
enum : int {
    kReqPointID = 11,
    kReqPointNumber = 12,
    kReqEasting = 69,
    kReqNorthing = 70,
    kReqElevation = 71,
    kReqDistance = 73,
    kReqAskedAs99 = 89,
    kReqWGSLatitude = 118,
    kReqWGSLongitude = 119,
    kReqWGSHeight = 120,
    kReqLocalLatitude = 121,
    kReqLocalLongitude = 122,
    kReqLocalHeight = 123,
    kReqScaleFactor = 125,
    kReqElevationFactor = 126,
    kReqCombinedFactor = 127,
    kReqConvergence = 128,
    kReqECEFX = 139,
    kReqECEFY = 140,
    kReqECEFZ = 141,
};

// An unknown long of a type with this kind flag is given as 0.
constexpr std::uint32_t kReqLongDefaultsToZero = 0x8000;

bool ReqValidType(int type) { return type >= 0 && type < tRequester::kTypeCount; }

bool ReqIsDerived(int type)
{
    return (type >= kReqWGSLatitude && type <= kReqLocalHeight) || (type >= kReqScaleFactor && type <= kReqConvergence) ||
           (type >= kReqECEFX && type <= kReqECEFZ);
}

tSurveyFieldTypes ReqType(int type) { return static_cast<tSurveyFieldTypes>(type); }

}  // namespace

struct tRequester::Tables {
    std::array<double, kTypeCount> reals;
    std::array<std::int32_t, kTypeCount> longs{};
    std::array<tString, kTypeCount> texts;
    std::array<bool, kTypeCount> known{};
    tRequesterContext context;
    // The record context's packet: a copy, since the table query's packet is replaced by its next read.
    std::unique_ptr<tSurveyPacket> recordPacket;

    Tables()
    {
        reals.fill(kNullDouble);
        known[kReqPointNumber] = true;
    }
};

tRequester::tRequester() = default;
tRequester::~tRequester() = default;

tRequester::Tables& tRequester::T()
{
    if (!tables_) tables_ = std::make_unique<Tables>();
    return *tables_;
}

void tRequester::Clear() { tables_.reset(); }

bool tRequester::Known(int type) { return ReqValidType(type) && T().known[static_cast<std::size_t>(type)]; }

void tRequester::SetInfo(tSurveyFieldTypes type, double value)
{
    if (!ReqValidType(type)) return;
    T().reals[static_cast<std::size_t>(type)] = value;
    T().known[static_cast<std::size_t>(type)] = true;
}

void tRequester::SetInfo(tSurveyFieldTypes type, long value)
{
    if (!ReqValidType(type)) return;
    T().longs[static_cast<std::size_t>(type)] = static_cast<std::int32_t>(value);
    T().known[static_cast<std::size_t>(type)] = true;
}

void tRequester::SetInfo(tSurveyFieldTypes type, tString value)
{
    if (!ReqValidType(type)) return;
    T().texts[static_cast<std::size_t>(type)] = std::move(value);
    T().known[static_cast<std::size_t>(type)] = true;
}

void tRequester::SetInfo(t3DCoord position)
{
    SetInfo(ReqType(kReqEasting), position.X());
    SetInfo(ReqType(kReqNorthing), position.Y());
    SetInfo(ReqType(kReqElevation), position.Z());
}

void tRequester::SetInfo(const tSurveyPacket& packet)
{
    const bool hadPlan = Known(kReqEasting) && Known(kReqNorthing);
    const bool hadElevation = Known(kReqElevation);
    if (packet.Definition()) {
        for (int i = 0; i < packet.FieldCount(); ++i) {
            const tSurveyFieldTypes type = packet.SurveyFieldType(i);
            if (!ReqValidType(type)) continue;
            if (IsDouble(type)) {
                double v = kNullDouble;
                if (packet.GetField(i, v)) SetInfo(type, v);
            } else if (IsLong(type)) {
                std::int32_t v = 0;
                if (packet.GetField(i, v)) SetInfo(type, static_cast<long>(v));
            } else if (IsString(type)) {
                tString v;
                if (packet.GetField(i, v)) SetInfo(type, v);
            }
        }
    }
    // A horizontal position without an elevation still gets one (null), so that the derived
    // values can be asked for.
    if (Known(kReqEasting) && Known(kReqNorthing) && (!hadPlan || hadElevation != Known(kReqElevation))) {
        double x = kNullDouble, y = kNullDouble;
        GetInfo(ReqType(kReqEasting), x, 1);
        GetInfo(ReqType(kReqNorthing), y, 1);
        const double z = Known(kReqElevation) ? T().reals[kReqElevation] : kNullDouble;
        SetInfo(t3DCoord(x, y, z));
    }
}

void tRequester::SetInfo(tRecordHandle handle)
{
    Tables& t = T();
    if (handle.recordID != 0 && t.context.record.recordID == 0) {
        SetContext(handle);
        return;
    }
    StoreRecord(handle);
}

void tRequester::StoreRecord(tRecordHandle handle)
{
    Tables& t = T();
    tTableQuery* query = Owner() ? TableQuery() : nullptr;
    const tSurveyPacket* packet = nullptr;
    if (handle == t.context.record) packet = t.context.packet;
    else if (query) packet = query->RecordData(handle);
    if (!packet) return;
    // The table query's packet lives only until its next read: the values are taken now.
    const tSurveyPacket copy(*packet);
    SetInfo(copy);
    if (query && handle.TableID() == query->PointTableID()) {
        SetInfo(ReqType(kReqPointID), static_cast<long>(handle.recordID));
        SetInfo(ReqType(kReqPointNumber), static_cast<long>(handle.recordID));
        double xyz[3] = {kNullDouble, kNullDouble, kNullDouble};
        const int types[3] = {kReqEasting, kReqNorthing, kReqElevation};
        for (int k = 0; k < 3; ++k) {
            int index = -1;
            if (tPacketUtility::FindFieldOfType(&copy, types[k], index) && index >= 0) copy.GetField(index, xyz[k]);
        }
        SetInfo(t3DCoord(xyz[0], xyz[1], xyz[2]));
    }
}

int tRequester::GetInfo(tSurveyFieldTypes asked, double& value, int ask)
{
    if (!ReqValidType(asked) || !IsDouble(asked)) return 0;
    int type = asked;
    if (type == kReqAskedAs99) {
        type = 99;
    } else if (type == kReqDistance) {
        if (tDisplaySettings* ds = tDisplaySettings::Global()) {
            switch (ds->DistanceType()) {
            case dtEllipsoid: type = 114; break;
            case dtGround: type = 115; break;
            case dtGrid: type = 116; break;
            default: break;
            }
        }
    }
    if (ask && !Known(type)) {
        DeriveGeodeticValues(type);
        if (!Known(type)) AskExtensions(ReqType(type));
    }
    if (!Known(type)) return 0;
    value = T().reals[static_cast<std::size_t>(type)];
    return 1;
}

int tRequester::GetInfo(tSurveyFieldTypes type, long& value)
{
    if (!ReqValidType(type) || !IsLong(type)) return 0;
    if (!Known(type)) {
        if (IsPointID(type) && Known(kReqPointID)) {
            value = T().longs[kReqPointID];
            return 1;
        }
        AskExtensions(type);
    }
    if (Known(type)) {
        value = T().longs[static_cast<std::size_t>(type)];
        return 1;
    }
    if (TypeFlags(type).attributes & kReqLongDefaultsToZero) {
        value = 0;
        return 1;
    }
    return 0;
}

int tRequester::GetInfo(tSurveyFieldTypes type, tString& value)
{
    if (!ReqValidType(type) || !IsString(type)) return 0;
    if (!Known(type)) AskExtensions(type);
    if (!Known(type)) return 0;
    value = T().texts[static_cast<std::size_t>(type)];
    return 1;
}

void tRequester::GetInfo(t2DCoord& position)
{
    double x = kNullDouble, y = kNullDouble;
    GetInfo(ReqType(kReqEasting), x, 1);
    GetInfo(ReqType(kReqNorthing), y, 1);
    position = t2DCoord(x, y);
}

void tRequester::GetInfo(tSurveyPacket& packet)
{
    if (!packet.Definition()) return;
    for (int i = 0; i < packet.FieldCount(); ++i) {
        const tSurveyFieldTypes type = packet.SurveyFieldType(i);
        if (!ReqValidType(type)) continue;
        if (IsDouble(type)) {
            double v = kNullDouble;
            if (GetInfo(type, v, 1)) packet.SetField(i, v);
        } else if (IsLong(type)) {
            long v = 0;
            if (GetInfo(type, v)) packet.SetField(i, static_cast<std::int32_t>(v));
        } else if (IsString(type)) {
            tString v;
            if (GetInfo(type, v)) packet.SetField(i, v);
        }
    }
}

void tRequester::DeriveGeodeticValues(int type)
{
    if (!ReqIsDerived(type)) return;
    if (!Known(kReqEasting) || !Known(kReqNorthing) || !Known(kReqElevation)) return;
    Tables& t = T();
    tRequesterGeodesy& geodesy = tRequesterGeodesy::Current();
    const std::int32_t system = -1;
    const double secondHeight = Known(kReqLocalHeight) ? t.reals[kReqLocalHeight] : kNullDouble;
    const tNEE grid(t.reals[kReqNorthing], t.reals[kReqEasting], t.reals[kReqElevation]);

    // What can't be computed stays unknown, so that an extension may still supply it.
    tLLH llh;
    if (geodesy.LocalLLH(system, grid, secondHeight, llh)) {
        SetInfo(ReqType(kReqLocalLatitude), llh.Latitude());
        SetInfo(ReqType(kReqLocalLongitude), llh.Longitude());
        SetInfo(ReqType(kReqLocalHeight), llh.Height());
    }
    if (geodesy.WGS84LLH(system, grid, secondHeight, llh)) {
        SetInfo(ReqType(kReqWGSLatitude), llh.Latitude());
        SetInfo(ReqType(kReqWGSLongitude), llh.Longitude());
        SetInfo(ReqType(kReqWGSHeight), llh.Height());
    }
    t3DCoord xyz;
    if (geodesy.ECEF(system, grid, secondHeight, xyz)) {
        SetInfo(ReqType(kReqECEFX), xyz.X());
        SetInfo(ReqType(kReqECEFY), xyz.Y());
        SetInfo(ReqType(kReqECEFZ), xyz.Z());
    }
    double v = kNullDouble;
    if (geodesy.ScaleFactor(system, grid, secondHeight, v)) SetInfo(ReqType(kReqScaleFactor), v);
    if (geodesy.CombinedFactor(system, grid, secondHeight, v)) SetInfo(ReqType(kReqCombinedFactor), v);
    if (geodesy.ElevationFactor(system, grid, secondHeight, v)) SetInfo(ReqType(kReqElevationFactor), v);
    if (geodesy.Convergence(system, grid, v)) SetInfo(ReqType(kReqConvergence), v);
}

void tRequester::AskExtensions(tSurveyFieldTypes type)
{
    T();
    tSubSystemArray& store = tSubSystem::Store();
    for (int i = 0; i < store.GetSize(); ++i) {
        if (tRequesterExtension* e = store[i]->RequesterExtension()) e->RequestInfo(this, type);
    }
}

void tRequester::TellExtensions()
{
    tSubSystemArray& store = tSubSystem::Store();
    for (int i = 0; i < store.GetSize(); ++i) {
        if (tRequesterExtension* e = store[i]->RequesterExtension()) e->ContextChanged(this);
    }
}

void tRequester::SetContext(CWnd* window, CPoint point, int flags)
{
    Tables& t = T();
    t.context.window = window;
    t.context.point = point;
    t.context.flags = flags;
    TellExtensions();
}

void tRequester::SetContext(const tSurveyPacket* packet)
{
    if (!packet) return;
    Tables& t = T();
    t.context.packet = packet;
    t.context.record = tRecordHandle();
    t.recordPacket.reset();
    tRecordHandle handle;
    tPacketUtility* utility = Owner() ? PacketUtility() : nullptr;
    if (utility && utility->PacketRecordHandle(packet, handle) && handle.recordID != 0) {
        t.context.record = handle;
        StoreRecord(handle);
    } else {
        SetInfo(*packet);
    }
    TellExtensions();
}

void tRequester::SetContext(tRecordHandle handle)
{
    Tables& t = T();
    t.context.record = handle;
    t.context.packet = nullptr;
    t.recordPacket.reset();
    if (tTableQuery* query = Owner() ? TableQuery() : nullptr) {
        if (const tSurveyPacket* packet = query->RecordData(handle)) {
            t.recordPacket = std::make_unique<tSurveyPacket>(*packet);
            t.context.packet = t.recordPacket.get();
        }
    }
    StoreRecord(handle);
    TellExtensions();
}

tRequesterContext tRequester::Context() { return T().context; }

void tRequester::ConvertToPrimaryCoordinateSystem()
{
    KodrinClient* client = KodrinClient::InternalClient();
    tSecondaryTransformer* secondary = client ? client->GetSecondaryTransformer() : nullptr;
    if (!secondary) return;
    Tables& t = T();
    tThingsToConvert values;
    struct Slot { int type; double* value; };
    const Slot slots[] = {
        {kReqNorthing, &values.north},          {kReqEasting, &values.east},
        {kReqElevation, &values.elevation},     {kReqLocalLatitude, &values.latitude},
        {kReqLocalLongitude, &values.longitude}, {kReqLocalHeight, &values.height},
    };
    for (const Slot& s : slots)
        if (Known(s.type)) *s.value = t.reals[static_cast<std::size_t>(s.type)];
    secondary->ConvertToPrimary(values);
    for (const Slot& s : slots)
        if (Known(s.type)) t.reals[static_cast<std::size_t>(s.type)] = *s.value;
}
