#include "survey/rawgps/tVectorConverter.h"

#include "framework/app/tDesktop.h"
#include "framework/plan/tFileImport.h"
#include "base/taldrun/Taldrun.h"
#include "engine/access/tAccessContext.h"
#include "engine/access/tAccessTable.h"
#include "engine/access/tPacketUtility.h"
#include "engine/base/TempHeap.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tTableRS.h"
#include "engine/geodesy/tCoordinateGeometry.h"
#include "platform/ado/Ado.h"
#include "survey/shell/tSurveySubSystem.h"

#include <cmath>
#include <string>
#include <vector>

namespace vector_converter {

KodrinClient* Client()
{
    return tSurveySubSystem::Instance() ? tSurveySubSystem::Client() : tDesktop::Client();
}

tTableQuery* Query()
{
    KodrinClient* client = Client();
    return client ? client->TableQuery() : nullptr;
}

bool IsNull(const tECEF& e) { return IsNullDouble(e.X()) && IsNullDouble(e.Y()) && IsNullDouble(e.Z()); }
bool IsNull(const tLLH& p)
{
    return IsNullDouble(p.Latitude()) && IsNullDouble(p.Longitude()) && IsNullDouble(p.Height());
}
tECEF Plus(const tECEF& a, const tECEF& b) { return tECEF(a.X() + b.X(), a.Y() + b.Y(), a.Z() + b.Z()); }
tECEF Minus(const tECEF& a, const tECEF& b) { return tECEF(a.X() - b.X(), a.Y() - b.Y(), a.Z() - b.Z()); }
tLLH Raised(const tLLH& p, double h) { return tLLH(p.Latitude(), p.Longitude(), p.Height() + h); }

// Resource texts of the catalogue failure report.
constexpr int kHeightFailurePattern = 1361;
constexpr int kHeightFailureWhat = 50457;
constexpr int kHeightFailureOutcome = 1328;
constexpr int kUnreadableVector = 55423;

} // namespace vector_converter

using namespace vector_converter;

struct tVectorConverter::tVectorRows {
    tVectorTbl vector{};
    tPointObsPairTbl pair{};
    tPointObsTbl start{};
    tPointObsTbl end{};
    tAntennaSetupTbl startSetup{};
    tAntennaSetupTbl endSetup{};
};

tVectorConverter::tVectorConverter(tImportReporter* reporter)
    : world_(std::make_unique<tTolvarWorldCoord>(-1L)), reporter_(reporter)
{
}

tVectorConverter::~tVectorConverter() = default;

void tVectorConverter::ReportUnreadable(long vectorID)
{
    if (reporter_) reporter_->Error(Format(LoadStr(kUnreadableVector), std::to_string(vectorID).c_str()), -1, -1);
}

void tVectorConverter::KeepOccupationRows()
{
    keepRows_ = true;
    if (!tAccessContext::Current() || pairs_) return;
    pairs_ = std::make_unique<tAccessTable>(ttPointObsPair);
    observations_ = std::make_unique<tAccessTable>(ttPointObs);
    setups_ = std::make_unique<tAccessTable>(ttAntennaSetup);
}

bool tVectorConverter::ReadRow(tTableType type, long id, void* row)
{
    if (id == 0) return false;
    tAccessTable* table = !keepRows_ ? nullptr
                          : type == ttPointObsPair ? pairs_.get()
                          : type == ttPointObs     ? observations_.get()
                          : type == ttAntennaSetup ? setups_.get()
                                                   : nullptr;
    if (table) return table->Read(id, row) != 0;
    tTableQuery* query = vector_converter::Query();
    return query && query->RowData(type, id, row);
}

template <class Row>
bool tVectorConverter::ReadKept(tTableType type, long id, Row& row, std::unordered_map<long, Row>& kept)
{
    if (keepRows_) {
        if (auto found = kept.find(id); found != kept.end()) {
            row = found->second;
            return true;
        }
    }
    if (!ReadRow(type, id, &row)) return false;
    if (keepRows_) kept.emplace(id, row);
    return true;
}

int tVectorConverter::ReadRows(long vectorID, tVectorRows& rows)
{
    tTableQuery* query = vector_converter::Query();
    const bool read = query && query->RowData(ttVector, vectorID, &rows.vector) && ReadOccupationRows(rows);
    if (read) return 1;
    delta_ = tECEF();
    ReportUnreadable(vectorID);
    return 0;
}

// The pair, both observations and both set-ups of the vector row in rows.
int tVectorConverter::ReadOccupationRows(tVectorRows& rows)
{
    return ReadRow(ttPointObsPair, rows.vector.PointObsPairID, &rows.pair) &&
                      ReadKept(ttPointObs, rows.pair.PtObsID1, rows.start, keptObservations_) &&
                      ReadKept(ttPointObs, rows.pair.PtObsID2, rows.end, keptObservations_) &&
                      ReadKept(ttAntennaSetup, rows.start.AntennaSetupID, rows.startSetup, keptSetups_) &&
                      ReadKept(ttAntennaSetup, rows.end.AntennaSetupID, rows.endSetup, keptSetups_);
}

void tVectorConverter::LocateBase(const tPointObsTbl& observation, int usePointLocation)
{
    if (observation.PointID == basePoint_) return;
    basePoint_ = observation.PointID;
    ++searches_;
    baseFound_ = FindBasePosition(observation, usePointLocation, basePosition_, baseECEF_);
    if (!baseFound_) {
        basePosition_ = tLLH();
        baseECEF_ = tECEF();
    }
}

int tVectorConverter::LoadVector(long vectorID)
{
    tVectorRows rows;
    if (!ReadRows(vectorID, rows)) return 0;
    LocateBase(rows.start, 1);
    startHeight_ = VerticalAntennaHeight(rows.startSetup, rows.start.PointID, rows.end.PointID, nullptr);
    endHeight_ = VerticalAntennaHeight(rows.endSetup, rows.start.PointID, rows.end.PointID, nullptr);
    delta_ = tECEF(rows.vector.DeltaX, rows.vector.DeltaY, rows.vector.DeltaZ);
    return 1;
}

int tVectorConverter::Recalculate(long vectorID, const tAntennaSetupTbl* oldStart, const tAntennaSetupTbl* newStart,
                                  const tAntennaSetupTbl* oldEnd, const tAntennaSetupTbl* newEnd)
{
    tVectorTbl vector{};
    tTableQuery* query = vector_converter::Query();
    if (!query || !query->RowData(ttVector, vectorID, &vector)) {
        delta_ = tECEF();
        ReportUnreadable(vectorID);
        return 0;
    }
    return Recalculate(vector, oldStart, newStart, oldEnd, newEnd);
}

int tVectorConverter::Recalculate(const tVectorTbl& vector, const tAntennaSetupTbl* oldStart,
                                  const tAntennaSetupTbl* newStart, const tAntennaSetupTbl* oldEnd,
                                  const tAntennaSetupTbl* newEnd)
{
    tVectorRows rows;
    rows.vector = vector;
    if (!ReadOccupationRows(rows)) {
        delta_ = tECEF();
        ReportUnreadable(vector.VectorID);
        return 0;
    }
    LocateBase(rows.start, 1);
    const long a = rows.start.PointID, b = rows.end.PointID;
    startHeight_ = VerticalAntennaHeight(oldStart ? *oldStart : rows.startSetup, a, b, nullptr);
    endHeight_ = VerticalAntennaHeight(oldEnd ? *oldEnd : rows.endSetup, a, b, nullptr);
    const tECEF antenna = MarkToAntenna(basePosition_, baseECEF_, startHeight_, endHeight_,
                                        tECEF(rows.vector.DeltaX, rows.vector.DeltaY, rows.vector.DeltaZ));
    if (newStart) startHeight_ = VerticalAntennaHeight(*newStart, a, b, nullptr);
    if (newEnd) endHeight_ = VerticalAntennaHeight(*newEnd, a, b, nullptr);
    delta_ = AntennaToMark(basePosition_, baseECEF_, startHeight_, endHeight_, antenna);
    return 1;
}

int tVectorConverter::ConvertFromBase(long basePointObsID, const tAntennaSetupTbl& roverSetup, tECEF antennaDelta,
                                      int usePointLocation, const tString* roverName)
{
    tTableQuery* query = vector_converter::Query();
    tPointObsTbl base{};
    tAntennaSetupTbl baseSetup{};
    if (!query || !query->RowData(ttPointObs, basePointObsID, &base) ||
        !query->RowData(ttAntennaSetup, base.AntennaSetupID, &baseSetup)) {
        delta_ = tECEF();
        if (reporter_)
            reporter_->Error(Format(LoadStr(kUnreadableVector), std::to_string(basePointObsID).c_str()), -1, -1);
        return 0;
    }
    LocateBase(base, usePointLocation);
    startHeight_ = VerticalAntennaHeight(baseSetup, base.PointID, 0, roverName);
    endHeight_ = VerticalAntennaHeight(roverSetup, base.PointID, 0, roverName);
    delta_ = AntennaToMark(basePosition_, baseECEF_, startHeight_, endHeight_, antennaDelta);
    return 1;
}

tECEF tVectorConverter::AntennaDelta()
{
    return MarkToAntenna(basePosition_, baseECEF_, startHeight_, endHeight_, delta_);
}

tNEE tVectorConverter::DeltaNEU() const
{
    if (IsNull(delta_) || IsNullDouble(basePosition_.Latitude())) return tNEE();
    return ToLocalNEU(basePosition_.Latitude(), basePosition_.Longitude(), basePosition_.Height(), delta_);
}

tNEE tVectorConverter::AntennaDeltaNEU()
{
    const tECEF antenna = AntennaDelta();
    if (IsNull(antenna) || IsNullDouble(basePosition_.Latitude())) return tNEE();
    return ToLocalNEU(basePosition_.Latitude(), basePosition_.Longitude(), basePosition_.Height(), antenna);
}

tECEF tVectorConverter::BaseECEF() const
{
    return baseFound_ ? baseECEF_ : tECEF();
}

void tVectorConverter::MarkEndPoints(tLLH& start, tLLH& end)
{
    start = basePosition_;
    end = tLLH();
    if (IsNull(baseECEF_) || IsNull(delta_)) return;
    world_->AsECEF(Plus(baseECEF_, delta_));
    if (world_->Available(wcsWGSLatLong)) end = world_->AsWGS();
}

void tVectorConverter::AntennaEndPoints(tLLH& start, tLLH& end)
{
    MarkEndPoints(start, end);
    if (!IsNull(start)) start = Raised(start, startHeight_);
    if (!IsNull(end)) end = Raised(end, endHeight_);
}

void tVectorConverter::MarkSeparation(double& azimuth, double& distance, double& heightDifference)
{
    tLLH a, b;
    MarkEndPoints(a, b);
    Separation(a, b, azimuth, distance, heightDifference);
}

void tVectorConverter::AntennaSeparation(double& azimuth, double& distance, double& heightDifference)
{
    tLLH a, b;
    AntennaEndPoints(a, b);
    Separation(a, b, azimuth, distance, heightDifference);
}

void tVectorConverter::Separation(tLLH a, tLLH b, double& azimuth, double& distance, double& heightDifference)
{
    azimuth = distance = heightDifference = kNullDouble;
    if (IsNull(a) || IsNull(b)) return;
    world_->AsWGS(a, kNullDouble);
    if (!world_->Available(wcsLocalLatLong)) return;
    const tLLH la = world_->AsLocalLLH();
    world_->AsWGS(b, kNullDouble);
    if (!world_->Available(wcsLocalLatLong)) return;
    const tLLH lb = world_->AsLocalLLH();
    double d1 = kNullDouble, d2 = kNullDouble, az = kNullDouble;
    tCoordinateGeometry::Separation(la, lb, d1, d2, az, 1);
    azimuth = az;
    distance = d1;
    if (!IsNullDouble(la.Height()) && !IsNullDouble(lb.Height())) heightDifference = lb.Height() - la.Height();
}

tNEE tVectorConverter::ToLocalNEU(double latitude, double longitude, double, tECEF delta)
{
    const double sp = std::sin(latitude), cp = std::cos(latitude);
    const double sl = std::sin(longitude), cl = std::cos(longitude);
    const double dx = delta.X(), dy = delta.Y(), dz = delta.Z();
    return tNEE(-sp * cl * dx - sp * sl * dy + cp * dz, -sl * dx + cl * dy, cp * cl * dx + cp * sl * dy + sp * dz);
}

double tVectorConverter::VerticalAntennaHeight(const tAntennaSetupTbl& setup, long pointID, long otherPointID,
                                               const tString* otherName)
{
    const double measured = setup.AntennaHeight;
    if (setup.AntennaMethodID == -1) return IsNullDouble(measured) ? 0.0 : measured;
    double vertical = kNullDouble;
    const int failed = TaldrunVerticalHeight(measured, &vertical, static_cast<std::int16_t>(setup.AntennaType & 0xFFFF),
                                             static_cast<std::int16_t>(setup.AntennaMethodID & 0xFFFF));
    if (IsNullDouble(vertical)) vertical = 0.0;
    if (!failed) return vertical;
    const double height = IsNullDouble(measured) ? 0.0 : measured;
    if (reporter_) {
        KodrinClient* client = vector_converter::Client();
        tPacketUtility* packets = client ? client->PacketUtility() : nullptr;
        std::string name1, name2;
        if (packets) name1 = packets->Summary(tRecordHandle(ttPoint, pointID), nullptr).GetString();
        if (otherPointID && packets)
            name2 = packets->Summary(tRecordHandle(ttPoint, otherPointID), nullptr).GetString();
        else if (otherName)
            name2 = otherName->GetString();
        const char* separator = Token(LoadStr(1290), 4);
        const std::string names = name1 + (separator ? separator : "") + " " + name2;
        std::string text = Format(LoadStr(kHeightFailurePattern), LoadStr(kHeightFailureWhat), names.c_str());
        text += "\n";
        text += LoadStr(kHeightFailureOutcome);
        text += "\n";
        reporter_->Error(text, -1, -1);
    }
    return height;
}

int tVectorConverter::FindBasePosition(const tPointObsTbl& observation, int usePointLocation, tLLH& position,
                                       tECEF& ecef)
{
    const long point = observation.PointID;
    if (usePointLocation) {
        tLLH located;
        if (tTableQuery* query = vector_converter::Query(); query && query->WGSLocation(point, located)) {
            world_->AsWGS(located, kNullDouble);
            if (world_->Available(wcsWGSLatLong) && world_->Available(wcsECEF)) {
                position = world_->AsWGS();
                ecef = world_->AsECEF();
                return 1;
            }
        }
    }
    {
        tLLCoordinateRS rows;
        const tString sql = rows.QueryByParentSQL(point, ttPoint, 1);
        rows.Open(sql.GetString(), ado::adOpenStatic, ado::adLockOptimistic, ado::adCmdText);
        for (rows.MoveFirst(); rows.IsOpen() && !rows.IsEOF(); rows.MoveNext()) {
            const tLLCoordinateTbl& row = rows.RowData();
            if (row.ObservationStatus == 3) continue;
            const tLLH llh(row.Latitude, row.Longitude, row.EllipsoidHeight);
            if (row.CSIBReference != 0) {
                tTolvarWorldCoord local(static_cast<long>(row.CSIBReference));
                local.AsLocalLLH(llh, kNullDouble);
                if (local.Available(wcsWGSLatLong) && local.Available(wcsECEF)) {
                    position = local.AsWGS();
                    ecef = local.AsECEF();
                    return 1;
                }
            } else {
                world_->AsWGS(llh, kNullDouble);
                if (world_->Available(wcsECEF)) {
                    position = llh;
                    ecef = world_->AsECEF();
                    return 1;
                }
            }
        }
    }
    {
        tNECoordinateRS rows;
        const tString sql = rows.QueryByParentSQL(point, ttPoint, 1);
        rows.Open(sql.GetString(), ado::adOpenStatic, ado::adLockOptimistic, ado::adCmdText);
        for (rows.MoveFirst(); rows.IsOpen() && !rows.IsEOF(); rows.MoveNext()) {
            const tNECoordinateTbl& row = rows.RowData();
            if (row.ObservationStatus == 3) continue;
            world_->AsNEE(tNEE(row.Northing, row.Easting, row.Elevation), kNullDouble);
            if (world_->Available(wcsWGSLatLong) && world_->Available(wcsECEF)) {
                position = world_->AsWGS();
                ecef = world_->AsECEF();
                return 1;
            }
        }
    }
    {
        tPointObsRS observations;
        const tString sql = observations.QueryByParentSQL(point, ttPoint, 1);
        observations.Open(sql.GetString(), ado::adOpenStatic, ado::adLockOptimistic, ado::adCmdText);
        for (observations.MoveFirst(); observations.IsOpen() && !observations.IsEOF(); observations.MoveNext()) {
            tPositionSolutionRS solutions;
            const tString inner = solutions.QueryByParentSQL(observations.RowData().PointObservationID, ttPointObs, 1);
            solutions.Open(inner.GetString(), ado::adOpenStatic, ado::adLockOptimistic, ado::adCmdText);
            solutions.MoveFirst();
            if (solutions.IsOpen() && !solutions.IsEOF()) {
                const tPositionSolutionTbl& row = solutions.RowData();
                const tLLH llh(row.Latitude, row.Longitude, row.EllipsoidHeight);
                world_->AsWGS(llh, kNullDouble);
                if (world_->Available(wcsECEF)) {
                    position = llh;
                    ecef = world_->AsECEF();
                    return 1;
                }
            }
        }
    }
    return 0;
}

tECEF tVectorConverter::AntennaToMark(const tLLH& basePosition, const tECEF& baseECEF, double h1, double h2,
                                      const tECEF& antennaDelta)
{
    if (h1 == 0.0 && h2 == 0.0) return antennaDelta;
    if (IsNull(basePosition) || IsNull(baseECEF) || IsNull(antennaDelta)) return tECEF();
    world_->AsWGS(Raised(basePosition, h1), kNullDouble);
    if (!world_->Available(wcsECEF)) return tECEF();
    const tECEF a1 = world_->AsECEF();
    world_->AsECEF(Plus(a1, antennaDelta));
    if (!world_->Available(wcsWGSLatLong)) return tECEF();
    const tLLH w = world_->AsWGS();
    world_->AsWGS(Raised(w, -h2), kNullDouble);
    if (!world_->Available(wcsECEF)) return tECEF();
    return Minus(world_->AsECEF(), baseECEF);
}

tECEF tVectorConverter::MarkToAntenna(const tLLH& basePosition, const tECEF& baseECEF, double h1, double h2,
                                      const tECEF& markDelta)
{
    if (h1 == 0.0 && h2 == 0.0) return markDelta;
    if (IsNull(basePosition) || IsNull(baseECEF) || IsNull(markDelta)) return tECEF();
    world_->AsECEF(Plus(baseECEF, markDelta));
    if (!world_->Available(wcsWGSLatLong)) return tECEF();
    const tLLH e = world_->AsWGS();
    world_->AsWGS(Raised(basePosition, h1), kNullDouble);
    if (!world_->Available(wcsECEF)) return tECEF();
    const tECEF a1 = world_->AsECEF();
    world_->AsWGS(Raised(e, h2), kNullDouble);
    if (!world_->Available(wcsECEF)) return tECEF();
    return Minus(world_->AsECEF(), a1);
}
