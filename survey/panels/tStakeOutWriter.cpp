/*
 * Turns a run of imported stake-out records into one stake-out row for a point, with child rows
 * for the line, road, catch point, template deltas or DTM it was staked against.
 * tStakeoutPointData owns the record list, and for each point tStakeOutList::Write passes the
 * records to tStakeOutRows::Apply, which gathers their values. Store then converts the azimuth,
 * drops a duplicate and appends the parent before its children, because they carry its new id. The
 * record sets belong to tStakeOutWriter and are shared between points, so a search moves the
 * current row for every user of the set. InstallStakeOutWriterSeams connects all this to the
 * import.
 */
#include "survey/panels/tStakeOutWriter.h"

#include "engine/access/tRecordWriter.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tCogoError.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tZorPointRS.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/points/tPointConverter.h"
#include "platform/ado/Ado.h"
#include "survey/dcimport/tDCImportSeams.h"
#include "survey/dcimport/tSDRRecords.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace stakeout_writer {

constexpr double kNull = 1e308;
constexpr double kPi = 3.14159265358979323846;
constexpr long kStaticCursor = 3;
constexpr long kOptimisticLock = 3;
constexpr long kTableDirect = 512;

// Testing with >= also treats anything above the marker, infinity included, as missing.
bool IsNull(double v) { return v >= kNull; }

// Removes blanks at both ends but keeps those inside: "  P 1 " becomes "P 1". Tabs stay. A null
// pointer or a text of blanks alone gives an empty string.
std::string Trimmed(const char* text)
{
    std::string s(text ? text : "");
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    const auto last = s.find_last_not_of(' ');
    return s.substr(first, last - first + 1);
}

std::string Lowered(std::string s)
{
    // The character is taken as unsigned because tolower is undefined for negative values, which
    // bytes above 127 would be where char is signed.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

void CopyName(char (&target)[256], const tString& name)
{
    std::memset(target, 0, sizeof target);
    // At most 255 bytes are copied, so the last zero written by the memset always ends the name.
    std::strncpy(target, name.GetString(), sizeof target - 1);
}

// Codes 1 to 18 pass through and everything else becomes 0, so 18 stays 18 and 19 turns into 0.
std::int32_t StakeType(int digit) { return digit >= 1 && digit <= 18 ? digit : 0; }

// Appends the row through the record set: the assembled row over the new row's buffer, the new
// row keeping its own key and the columns named by `keep`. Answers the new row's id (0 refused).
template <class RS, class Row, class Keep>
long Append(RS& rs, const Row& row, Keep keep)
{
    rs.AddNew(1);
    Row& target = rs.RowData();
    // This copy must be taken before the next line, because target refers to the record set's own
    // buffer and the assignment wipes the key the new row was given.
    const Row fresh = target;
    target = row;
    keep(target, fresh);
    return rs.UpdateAndMoveLast();
}

} // namespace stakeout_writer

// ---------------------------------------------------------------------------------------------

tStakeOutWriter::tStakeOutWriter()
{
    using namespace stakeout_writer;
    pointTableID = tTableQuery::TableIDFromTableType(ttPoint);
    points = new tZorPointRS;
    points->OpenWithNameIndex();
    stakeOutPoints = new tStakeOutPointRS;
    // The index chosen at opening is the one SeekByIndex searches later: stake-out rows are found
    // by point, and lines, roads and DTMs by their stake-out row. IsDuplicate and ChildrenMatch
    // depend on this.
    stakeOutPoints->OpenWithIndex("ZorPointID");
    linears = new tStakeOutLinearRS;
    linears->OpenWithIndex("StakeOutPointID");
    roads = new tStakeOutRoadRS;
    roads->OpenWithIndex("StakeOutPointID");
    catchPoints = new tStakeOutCatchPointRS;
    // Catch points and template deltas are only appended to by the code below and never searched,
    // so they are opened without an index.
    catchPoints->Open(nullptr, kStaticCursor, kOptimisticLock, kTableDirect);
    templateDeltas = new tStakeOutTemplateDeltaRS;
    templateDeltas->Open(nullptr, kStaticCursor, kOptimisticLock, kTableDirect);
    dtms = new tStakeOutDTMRS;
    dtms->OpenWithIndex("StakeOutPointID");
}

tStakeOutWriter::~tStakeOutWriter()
{
    // Each record set made in the constructor has to be listed here, or it would be neither closed
    // nor freed.
    tViewRS* sets[] = {points, stakeOutPoints, linears, roads, catchPoints, templateDeltas, dtms};
    for (tViewRS* rs : sets) {
        if (!rs) continue;
        rs->Close();
        delete rs;
    }
}

// ---------------------------------------------------------------------------------------------

tStakeOutRows::tStakeOutRows(long pointID, tStakeOutWriter* writer, tPointConverter* converter, tSelectionSet* handles)
    : pointID_(pointID), writer_(writer), converter_(converter), handles_(handles)
{
    using stakeout_writer::kNull;
    // Values that no record supplies must be stored as missing; a 0 would claim that the point was
    // staked exactly on the design. The link type starts as kNoDesign, which keeps Store from
    // writing until a record has named a design.
    point.PolarDeltaAzimuth = kNull;
    point.PolarDeltaLength = kNull;
    point.DeltaElevation = kNull;
    point.StakeOutDeltaElevation2 = kNull;
    point.LinkType = kNoDesign;
    point.LinkID = 0;
    point.StakeOutCode = 0;
    linear.Station = linear.LinearDelta1 = linear.LinearDeltaElevation = linear.LinearDelta2 = linear.LinearDelta3 = kNull;
    road.Offset = road.DesignElevation = kNull;
    catchPoint.CatchValue = catchPoint.CatchDelta1 = catchPoint.Offset = catchPoint.DesignElevation = kNull;
    catchPoint.CatchDelta2 = catchPoint.CatchDeltaElevation = catchPoint.CatchDelta3 = catchPoint.CatchDelta4 = kNull;
    dtm.DTMDeltaElevation = kNull;
}

// Two missing values are equal, and a missing one never equals a number. Otherwise the difference
// must be below 0.0001: 10.00005 matches 10, but 10.0002 does not.
bool tStakeOutRows::SameValue(double a, double b)
{
    using stakeout_writer::IsNull;
    if (IsNull(a) || IsNull(b)) return IsNull(a) && IsNull(b);
    const double d = a - b;
    return d * d < 0.0001 * 0.0001;
}

// Compares around the full circle, so that 0 and 2 pi are the same direction. For that pair, fmod
// gives -pi, adding 2 pi gives pi, and taking off pi leaves a difference of 0. The tolerance is
// 1e-6 radians.
bool tStakeOutRows::SameAngle(double a, double b)
{
    using namespace stakeout_writer;
    if (IsNull(a) || IsNull(b)) return IsNull(a) && IsNull(b);
    double d = std::fmod(a - b + kPi, 2 * kPi);
    if (d < 0) d += 2 * kPi;
    d -= kPi;
    return d * d < 1e-6 * 1e-6;
}

tString tStakeOutRows::Stripped(const tString& name)
{
    std::string s = stakeout_writer::Trimmed(name.GetString());
    if (s.size() > 255) s.resize(255);
    return tString(s);
}

// The table is compared as well as the id, because the selection may hold records of other tables
// with the same number. Without a selection no point counts as imported.
bool tStakeOutRows::InImport(long pointID) const
{
    if (!handles_) return false;
    const tRecordHandle wanted(writer_->pointTableID, pointID);
    for (int i = 0; i < handles_->GetSize(); ++i) {
        const tRecordHandle h = handles_->GetAt(i);
        if (h.recordID == wanted.recordID && h.TableID() == wanted.viewID) return true;
    }
    return false;
}

// Several points may share a name, and one that belongs to the current import is preferred. If
// "p1" is the name of points 12 and 40 and only 40 was imported, the answer is 40; if neither was,
// it is 12, the first found. The id is left alone when the answer is 0.
int tStakeOutRows::FindDesignPoint(const tString& name, long& id)
{
    using namespace stakeout_writer;
    tZorPointRS* points = writer_->points;
    if (!points || !points->IsOpen()) return 0;
    // The walk below needs equal names to stand next to each other, so the name index is put back
    // if another one is in use.
    if (points->IndexName() != tString("NameIndex")) points->OpenWithNameIndex();
    const std::string wanted = Lowered(Trimmed(name.GetString()));
    if (!points->SeekByName(tString(wanted)) || points->IsEOF()) return 0;
    const long first = points->RowData().PointID;
    // The row reached is compared again, so a seek that stops on a different name counts as not
    // found.
    if (Lowered(points->RowData().Name) != wanted) return 0;
    id = first;
    if (InImport(first)) return 1;
    for (points->MoveNext(); !points->IsEOF(); points->MoveNext()) {
        if (Lowered(points->RowData().Name) != wanted) break;
        if (InImport(points->RowData().PointID)) {
            id = points->RowData().PointID;
            return 1;
        }
    }
    return 1;
}

// Makes a point for a design name that FindDesignPoint could not find. The record gives no
// position, so the coordinate passed along holds just what Initialise put there. The name is
// written in lower case, the form in which FindDesignPoint compares names.
long tStakeOutRows::CreateDesignPoint(const tString& name)
{
    tRecordWriter writer(1);
    tZorPointTbl pointRow{};
    tNECoordinateTbl coordinate{};
    writer.Initialise(pointRow);
    writer.Initialise(coordinate);
    stakeout_writer::CopyName(pointRow.Name, tString(stakeout_writer::Lowered(Stripped(name).GetString())));
    writer.FindOrCreate(coordinate, pointRow);
    return writer.fPointID;
}

// Shared by the A4 and C9 records, whose fields have the same names. It replaces the two linear
// deltas but leaves road.Offset alone: if an A1 record gave 5 as distance2 and the A4 after it
// gives 0.2 as distance1, the offset stays 5 and LinearDelta1 becomes 0.2.
template <class Road>
void tStakeOutRows::ApplyRoad(const Road& r, std::int32_t roadIndicator)
{
    stakeout_writer::CopyName(road.RoadName, Stripped(r.text1));
    road.RoadCode = roadIndicator;
    catchPoint.CatchCode = r.choice1;
    catchPoint.CatchValue = r.grade1;
    linear.LinearDelta1 = r.distance1;
    linear.LinearDeltaElevation = r.distance2;
    catchPoint.CatchDelta1 = r.distance3;
    seenRoad = true;
}

// Takes the records one at a time in list order and gathers their values in the members; a later
// record overwrites what an earlier one set, except where a seen flag prevents it. The stake-out
// rows themselves are written by Store. The cast in each case relies on the record's kind.
void tStakeOutRows::Apply(const tSDR_BaseRecord& record)
{
    using namespace stakeout_writer;
    switch (record.kind) {
    case tSDRRecordCodeA0::kKind: {
        const auto& r = static_cast<const tSDRRecordCodeA0&>(record);
        long id = 0;
        // The one place where Apply may write to the database: a missing design point is created
        // at once, because the link needs its id.
        if (!FindDesignPoint(r.text1, id)) id = CreateDesignPoint(r.text1);
        point.LinkID = static_cast<std::int32_t>(id);
        point.LinkType = 0;
        point.StakeOutCode = StakeType(r.digit1);
        seenA0 = true;
        break;
    }
    case tSDRRecordCodeA1::kKind: {
        const auto& r = static_cast<const tSDRRecordCodeA1&>(record);
        point.StakeOutCode = StakeType(r.digit1);
        CopyName(linear.LineName, Stripped(r.text1));
        linear.Station = r.distance1;
        linear.LinearDelta1 = r.distance2;
        linear.LinearDeltaElevation = r.distance3;
        road.Offset = r.distance2;
        road.DesignElevation = r.distance3;
        // The code decides what the point was staked against: 1 and 2 store a linear row, 3 may
        // add a road. Code 7 gives 1, code 8 gives 2 and code 17 gives 3. Codes not listed leave
        // the link as earlier records set it.
        switch (r.digit1) {
        case 5: case 7: case 9: case 11: case 15: point.LinkType = 1; point.LinkID = 0; break;
        case 6: case 8: case 10: case 12: case 13: case 14: case 16: point.LinkType = 2; point.LinkID = 0; break;
        case 17: case 18: point.LinkType = 3; point.LinkID = 0; break;
        default: break;
        }
        seenA1 = true;
        break;
    }
    case tSDRRecordCodeA2::kKind: {
        const auto& r = static_cast<const tSDRRecordCodeA2&>(record);
        CopyName(dtm.DTMName, Stripped(r.text1));
        dtm.DTMDeltaElevation = r.distance1;
        point.LinkType = 4;
        seenA2 = true;
        break;
    }
    case tSDRRecordCodeA3::kKind:
        break;
    case tSDRRecordCodeA4::kKind:
        ApplyRoad(static_cast<const tSDRRecordCodeA4&>(record), 0);
        break;
    case tSDRRecordCodeC9::kKind: {
        // "C9" is "A4" with a final indicator, the road's.
        const auto& r = static_cast<const tSDRRecordCodeC9&>(record);
        ApplyRoad(r, r.choice2);
        break;
    }
    case tSDRRecordCodeA5::kKind: {
        const auto& r = static_cast<const tSDRRecordCodeA5&>(record);
        point.DeltaElevation = r.distance3;
        // A direction needs both components, so if either is missing the azimuth and the length
        // are both cleared.
        if (!IsNull(r.distance1) && !IsNull(r.distance2)) {
            double east = r.distance2, north = r.distance1;
            KodrinClient* client = KodrinClient::IsValid() ? KodrinClient::InternalClient() : nullptr;
            // The deltas are turned in place before azimuth and length are taken from them;
            // without a projection they are used as recorded.
            if (const tTolvarWorldTransformer* projection = client ? client->TheProjection() : nullptr)
                projection->OrientateDeltas(east, north);
            // The delta's direction from grid east, as every azimuth field holds it (the reader
            // turns an "A6" record's azimuth the same way).
            point.PolarDeltaAzimuth = AzimuthFromBearing(std::atan2(east, north));
            // After the turn, 3 north and 4 east give a length of 5. The arguments of atan2 above
            // are in the order east, north, which measures from north: 0 for due north and pi/2
            // for due east.
            point.PolarDeltaLength = std::sqrt(east * east + north * north);
        } else {
            point.PolarDeltaAzimuth = kNull;
            point.PolarDeltaLength = kNull;
        }
        // The value of an A7 record wins whichever comes first: a later A7 overwrites this one,
        // and an earlier A7 blocks it. The A6 case follows the same rule.
        if (!seenA7) point.StakeOutDeltaElevation2 = r.distance3;
        seenDeltas = true;
        break;
    }
    case tSDRRecordCodeA6::kKind: {
        const auto& r = static_cast<const tSDRRecordCodeA6&>(record);
        point.DeltaElevation = r.distance2;
        point.PolarDeltaAzimuth = r.azimuth;
        point.PolarDeltaLength = r.distance1;
        if (!seenA7) point.StakeOutDeltaElevation2 = r.distance2;
        seenDeltas = true;
        break;
    }
    case tSDRRecordCodeA7::kKind: {
        const auto& r = static_cast<const tSDRRecordCodeA7&>(record);
        linear.LinearDelta2 = r.distance1;
        linear.LinearDelta3 = r.distance2;
        point.StakeOutDeltaElevation2 = r.distance3;
        seenA7 = true;
        break;
    }
    case tSDRRecordCodeA8::kKind:
        point.StakeOutDeltaElevation2 = static_cast<const tSDRRecordCodeA8&>(record).distance1;
        seenA8 = true;
        break;
    case tSDRRecordCodeA9::kKind:
        point.StakeOutDeltaElevation2 = static_cast<const tSDRRecordCodeA9&>(record).distance2;
        seenA9 = true;
        break;
    case tSDRRecordCodeB0::kKind: {
        const auto& r = static_cast<const tSDRRecordCodeB0&>(record);
        catchPoint.Offset = r.distance2;
        catchPoint.DesignElevation = r.distance3;
        catchPoint.CatchDelta2 = r.distance4;
        catchPoint.CatchDeltaElevation = r.distance5;
        catchPoint.CatchDelta3 = r.distance6;
        // B0 has no value for this column, so one left by an earlier D3 record is cleared.
        catchPoint.CatchDelta4 = kNull;
        seenCatchPoint = true;
        break;
    }
    case tSDRRecordCodeD3::kKind: {
        const auto& r = static_cast<const tSDRRecordCodeD3&>(record);
        catchPoint.Offset = r.distance2;
        catchPoint.DesignElevation = r.distance3;
        catchPoint.CatchDelta2 = r.distance4;
        catchPoint.CatchDeltaElevation = r.distance5;
        catchPoint.CatchDelta3 = r.distance6;
        catchPoint.CatchDelta4 = r.distance7;
        seenCatchPoint = true;
        break;
    }
    case tSDRRecordCodeD1::kKind: {
        const auto& r = static_cast<const tSDRRecordCodeD1&>(record);
        // Each D1 record adds a row of its own, kept in list order. The parent's id is not known
        // yet, and Store fills it in.
        tStakeOutTemplateDeltaTbl row{};
        CopyName(row.TemplateName, Stripped(r.text1));
        row.TemplateDelta = r.distance1;
        row.TemplateDeltaElevation = r.distance2;
        templateDeltas.push_back(row);
        break;
    }
    default:
        break;
    }
}

// Changes the azimuth in place, so it may run only once for each set of rows. A missing azimuth
// stays missing.
void tStakeOutRows::ConvertAzimuth()
{
    using namespace stakeout_writer;
    if (!converter_ || IsNull(point.PolarDeltaAzimuth)) return;
    // The conversion is made at the point's own position; if the point cannot be read or has no
    // grid position, the origin serves instead.
    tNEE at(0, 0, 0);
    tZorPointRS* points = writer_->points;
    if (points && points->IsOpen() && points->SeekByHandle(pointID_) && !points->IsEOF()) {
        const tZorPointTbl& row = points->RowData();
        if (!IsNull(row.Northing) && !IsNull(row.Easting)) at = tNEE(row.Northing, row.Easting, row.Elevation);
    }
    converter_->ConvertAzimuthFromNEE(point.PolarDeltaAzimuth, at, static_cast<tTableType>(1));
}

// Compares the child rows of a stored stake-out row with the gathered ones. IsDuplicate calls it
// last, when the link types are known to be equal, so the gathered type tells which tables to
// search. A point link has no child rows here and matches at once.
bool tStakeOutRows::ChildrenMatch(long candidate)
{
    const std::int32_t linkType = point.LinkType;
    if (linkType == 0) return true;
    if (linkType == 4) {
        tStakeOutDTMRS& rs = *writer_->dtms;
        if (!rs.SeekByIndex(candidate)) return false;
        // The index keeps the rows of one parent together, so the walk ends at the first row that
        // belongs to another.
        for (; !rs.IsEOF() && rs.RowData().StakeOutPointID == candidate; rs.MoveNext())
            if (std::strcmp(rs.RowData().DTMName, dtm.DTMName) == 0 &&
                SameValue(rs.RowData().DTMDeltaElevation, dtm.DTMDeltaElevation))
                return true;
        return false;
    }
    bool linearMatch = false;
    {
        tStakeOutLinearRS& rs = *writer_->linears;
        if (rs.SeekByIndex(candidate)) {
            for (; !rs.IsEOF() && rs.RowData().StakeOutPointID == candidate; rs.MoveNext()) {
                const tStakeOutLinearTbl& s = rs.RowData();
                if (std::strcmp(s.LineName, linear.LineName) == 0 && SameValue(s.Station, linear.Station) &&
                    SameValue(s.LinearDelta1, linear.LinearDelta1) &&
                    SameValue(s.LinearDeltaElevation, linear.LinearDeltaElevation) &&
                    SameValue(s.LinearDelta2, linear.LinearDelta2) && SameValue(s.LinearDelta3, linear.LinearDelta3)) {
                    linearMatch = true;
                    break;
                }
            }
        }
    }
    if (!linearMatch) return false;
    // For link types 1 and 2 the linear row settles the matter; type 3 must agree in its road row
    // too.
    if (linkType != 3) return true;
    tStakeOutRoadRS& rs = *writer_->roads;
    if (!rs.SeekByIndex(candidate)) return false;
    for (; !rs.IsEOF() && rs.RowData().StakeOutPointID == candidate; rs.MoveNext()) {
        const tStakeOutRoadTbl& s = rs.RowData();
        if (SameValue(s.Offset, road.Offset) && SameValue(s.DesignElevation, road.DesignElevation) &&
            std::strcmp(s.RoadName, road.RoadName) == 0 && s.RoadCode == road.RoadCode)
            return true;
    }
    return false;
}

// Walks through the point's stored rows looking for one equal to the gathered one. The parent's
// own columns are tested first, so the child tables are searched only for a row that already
// agrees. Measured values go through SameValue or SameAngle, while ids and types must be
// identical.
bool tStakeOutRows::IsDuplicate()
{
    tStakeOutPointRS& rs = *writer_->stakeOutPoints;
    if (!rs.SeekByIndex(pointID_)) return false;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const tStakeOutPointTbl s = rs.RowData();
        if (s.ZorPointID != pointID_) break;  // the index keeps a point's rows together
        if (SameValue(s.StakeOutDeltaElevation2, point.StakeOutDeltaElevation2) &&
            SameValue(s.DeltaElevation, point.DeltaElevation) && s.LinkID == point.LinkID &&
            s.LinkType == point.LinkType && SameAngle(s.PolarDeltaAzimuth, point.PolarDeltaAzimuth) &&
            SameValue(s.PolarDeltaLength, point.PolarDeltaLength) && ChildrenMatch(s.StakeOutPointID))
            return true;
    }
    return false;
}

// A run is written only if it names a design and also brings measured deltas; an A0 record alone
// does not qualify. The steps depend on their order: conversion, duplicate test, parent, children.
void tStakeOutRows::Store()
{
    using namespace stakeout_writer;
    if (!writer_ || !(seenDeltas || seenA7 || seenA8) || point.LinkType == kNoDesign) return;
    // The stored azimuth is the converted one, so the duplicate test compares that one.
    ConvertAzimuth();
    if (IsDuplicate()) return;

    point.ZorPointID = static_cast<std::int32_t>(pointID_);
    const long parent = Append(*writer_->stakeOutPoints, point, [](tStakeOutPointTbl& t, const tStakeOutPointTbl& f) {
        t.StakeOutPointID = f.StakeOutPointID;
        t.SourceReferenceID = f.SourceReferenceID;
    });
    // A refused parent has no id, so its children would have nothing to refer to and are not
    // written.
    if (parent == 0) return;
    const auto parentID = static_cast<std::int32_t>(parent);
    if (point.LinkType == 0) return;
    if (point.LinkType == 4) {
        dtm.StakeOutPointID = parentID;
        Append(*writer_->dtms, dtm, [](tStakeOutDTMTbl& t, const tStakeOutDTMTbl& f) { t.StakeOutDTMID = f.StakeOutDTMID; });
        return;
    }
    linear.StakeOutPointID = parentID;
    Append(*writer_->linears, linear,
           [](tStakeOutLinearTbl& t, const tStakeOutLinearTbl& f) { t.StakeOutLinearID = f.StakeOutLinearID; });
    if (seenRoad) {
        road.StakeOutPointID = parentID;
        Append(*writer_->roads, road, [](tStakeOutRoadTbl& t, const tStakeOutRoadTbl& f) { t.StakeOutRoadID = f.StakeOutRoadID; });
        if (seenCatchPoint) {
            // A known LinearDelta1 other than 0 makes the design elevation missing. Otherwise the
            // vertical delta is taken off: 102.5 with a delta of 0.5 is stored as 102.0. If the
            // delta is missing the elevation stays as it is. This follows the linear row's append
            // and does not change that row.
            if (!IsNull(linear.LinearDelta1) && linear.LinearDelta1 != 0)
                catchPoint.DesignElevation = kNull;
            else if (!IsNull(linear.LinearDeltaElevation) && !IsNull(catchPoint.DesignElevation))
                catchPoint.DesignElevation -= linear.LinearDeltaElevation;
            catchPoint.StakeOutPointID = parentID;
            Append(*writer_->catchPoints, catchPoint, [](tStakeOutCatchPointTbl& t, const tStakeOutCatchPointTbl& f) {
                t.StakeOutCatchPointID = f.StakeOutCatchPointID;
            });
        }
    }
    // Template deltas are kept whenever the run had any, with or without a road and catch point.
    for (tStakeOutTemplateDeltaTbl& row : templateDeltas) {
        row.StakeOutPointID = parentID;
        Append(*writer_->templateDeltas, row, [](tStakeOutTemplateDeltaTbl& t, const tStakeOutTemplateDeltaTbl& f) {
            t.StakeOutTemplateDeltaID = f.StakeOutTemplateDeltaID;
        });
    }
}

// ---------------------------------------------------------------------------------------------

void tStakeOutList::Write(long pointID, tStakeOutWriter* writer, tPointConverter* converter, tSelectionSet* handles)
{
    if (IsEmpty() || !writer) return;
    // Each point gets a fresh set of rows, so neither values nor seen flags carry over from the
    // point before.
    tStakeOutRows rows(pointID, writer, converter, handles);
    for (int i = 0; i < GetSize(); ++i)
        if (const tSDR_BaseRecord* record = GetAt(i)) rows.Apply(*record);
    rows.Store();
}

// Takes the list over from the caller and clears the caller's pointer, so that exactly one side
// deletes it. The writer, converter and selection are borrowed and must outlive this object.
tStakeoutPointData::tStakeoutPointData(tStakeOutList** list, tStakeOutWriter* writer, tPointConverter* converter,
                                       tSelectionSet* handles)
    : list_(list ? *list : nullptr), writer_(writer), converter_(converter), handles_(handles)
{
    if (list) *list = nullptr;
}

tStakeoutPointData::~tStakeoutPointData() { delete list_; }

// The list is kept after writing, so the same records can be written for more than one point.
void tStakeoutPointData::WriteForPoint(long pointID)
{
    if (list_) list_->Write(pointID, writer_, converter_, handles_);
}

void InstallStakeOutWriterSeams()
{
    tDCImportSeams& seams = tDCImportSeams::Get();
    seams.newStakeOutWriter = []() { return new tStakeOutWriter; };
    seams.deleteStakeOutWriter = [](tStakeOutWriter* writer) { delete writer; };
    seams.newStakeoutPointData = [](tStakeOutList*& list, tStakeOutWriter* writer, tPointConverter* converter,
                                    tSelectionSet* importSet) -> tAdditionalPointData* {
        // Without a writer the list is not taken over: the caller's pointer stays set, and the
        // caller remains its owner.
        if (!writer) return nullptr;
        return new tStakeoutPointData(&list, writer, converter, importSet);
    };
}
