#include "survey/shell/tRecordExploder.h"

#include "engine/access/tAccessContext.h"
#include "engine/access/tAccessTable.h"
#include "engine/db/tddbase.h"
#include "platform/ado/Ado.h"

#include <algorithm>
#include <cstring>

namespace record_exploder {

constexpr double kNull = 1e308;
// The quality of a coordinate component without values.
constexpr std::int32_t kEmptyQuality = 4;
constexpr int kCoordinateSourceSplittable = 3;

bool IsNull(double v) { return v >= kNull; }

// The three components of a coordinate row: horizontal (two values), vertical, third.
struct Component {
    double* first;
    double* second;  // null for a one-value component
    std::int32_t* quality;
    std::int32_t* source;
};

void Components(tNECoordinateTbl& r, Component (&c)[3])
{
    c[0] = {&r.Northing, &r.Easting, &r.HorizontalQuality, &r.HorizSourceRefID};
    c[1] = {&r.Elevation, nullptr, &r.ElevationQuality, &r.ElevationSourceRefID};
    c[2] = {&r.EllipsoidHeight, nullptr, &r.EllipsoidHeightQuality, &r.EllipsoidHeightSourceRefID};
}

void Components(tLLCoordinateTbl& r, Component (&c)[3])
{
    c[0] = {&r.Latitude, &r.Longitude, &r.HorizontalQuality, &r.HorizSourceRefID};
    c[1] = {&r.Elevation, nullptr, &r.ElevationQuality, &r.ElevationSourceRefID};
    c[2] = {&r.EllipsoidHeight, nullptr, &r.EllipsoidHeightQuality, &r.EllipsoidHeightSourceRefID};
}

bool Empty(const Component& c) { return IsNull(*c.first) && (!c.second || IsNull(*c.second)); }

// The side of a coordinate row in mode 2: grid coordinates are the grid side; LL coordinates
// without a coordinate system link are global.
int Side(const tNECoordinateTbl&) { return 0; }
int Side(const tLLCoordinateTbl& r) { return r.CSIBReference == 0 ? 1 : 0; }

std::int32_t& RowID(tNECoordinateTbl& r) { return r.NECoordinateID; }
std::int32_t& RowID(tLLCoordinateTbl& r) { return r.LLCoordinateID; }

void CopyName(char (&field)[256], const std::string& text)
{
    std::memset(field, 0, sizeof field);
    size_t length = text.size() < sizeof field - 1 ? text.size() : sizeof field - 1;
    // Cut on a whole UTF-8 character.
    while (length > 0 && length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    std::memcpy(field, text.data(), length);
}

} // namespace record_exploder

tRecordExploder::tRecordExploder() : setups_(std::make_unique<tAccessTable>(ttTerrestrialSetup))
{
    // An explode moves observations between points and adds none: the set-up and two-point
    // tables without rows are searched once, not for every point.
    SkipEmptyObservationTables();
}

tRecordExploder::~tRecordExploder()
{
    if (!MovesHeld()) return;
    // The points before them go with them (held work runs in the order held).
    try {
        if (tAccessContext* context = tAccessContext::Current())
            if (context->Connection()) context->Connection()->RunHeld();
    } catch (_com_error& e) {
        // Logged: a destructor cannot report it.
        KodrinDatabase::ImportErrorEx(e, "tRecordExploder", __LINE__);
    }
}

void tRecordExploder::MoveOccupation(const tPointObsTbl& stored, const tPointObsTbl& row)
{
    tAccessContext* context = holdWrites_ ? tAccessContext::Current() : nullptr;
    const ado::ConnectionPtr connection = context ? context->Connection() : nullptr;
    if (!connection || connection->TransactionLevel() == 0) {
        PointObservations().UpdateFrom(&stored, &row);
        return;
    }
    if (!MovesHeld()) {
        // Moves of work the connection dropped (a close) are not written.
        moves_.clear();
        movesHeld_ = std::make_shared<int>(0);
        // After the new points held before them, whose rows they refer to.
        connection->HoldAfter([this, held = movesHeld_] { WriteMoves(); });
    }
    moves_.emplace_back(stored, row);
    if (moves_.size() == tAccessTable::kWriteTogether) connection->RunHeld();
}

void tRecordExploder::WriteMoves()
{
    std::vector<std::pair<tPointObsTbl, tPointObsTbl>> moves;
    moves.swap(moves_);
    std::vector<std::pair<const void*, const void*>> pairs;
    pairs.reserve(moves.size());
    for (const auto& [stored, row] : moves) pairs.emplace_back(&stored, &row);
    PointObservations().UpdateTogether(pairs);
}

bool tRecordExploder::AssignPoint(long sourceReference, int side)
{
    const long key = mode_ == 2 ? side : sourceReference;
    const long oldID = point_.PointID;
    if (!oldPointUsed_) {
        createdPoints_.Append(ttPoint, oldID);
        oldPointUsed_ = 1;
        keys_.push_back(key);
        pointIDs_.push_back(oldID);
        ++pointCount_;
        currentPoint_ = oldID;
        return false;
    }
    if (mode_ != 1) {
        for (size_t i = 0; i < keys_.size(); ++i)
            if (keys_[i] == key) {
                currentPoint_ = pointIDs_[i];
                return currentPoint_ != oldID;
            }
    }
    ++pointCount_;
    if (dryRun_) {
        keys_.push_back(key);
        pointIDs_.push_back(currentPoint_);
        return false;
    }
    tZorPointTbl copy = point_;
    copy.SourceReferenceID = static_cast<std::int32_t>(sourceReference);
    if (mode_ == 2 && !suffix_.IsEmpty()) {
        const std::string name2 = std::string(point_.Name) + suffix_.str();
        if (side == 1) {
            record_exploder::CopyName(copy.Name, name2);
        } else {
            tZorPointTbl stored{};
            if (Points().Read(oldID, &stored)) {
                record_exploder::CopyName(stored.Name, name2);
                Points().Update(&stored);
            }
        }
    }
    copy.PointID = 0;
    if (!Create(copy)) {
        // The copy could not be written: the observation stays on the old point.
        --pointCount_;
        currentPoint_ = oldID;
        return false;
    }
    const long newID = fPointID;
    currentPoint_ = newID;
    if (mode_ == 2 && calibration_) {
        for (tCalibAdjustmentPointListItem& entry : *calibration_) {
            if (entry.gpsPointId == oldID && side == 1)
                entry.gpsPointId = static_cast<std::int32_t>(newID);
            else if (entry.controlPointId == oldID && side == 0)
                entry.controlPointId = static_cast<std::int32_t>(newID);
        }
    }
    keys_.push_back(key);
    pointIDs_.push_back(newID);
    createdPoints_.Append(ttPoint, newID);
    return true;
}

long tRecordExploder::ComponentPoint(bool empty, long sourceReference, int side, long oldPointID)
{
    if (empty) return 0;
    return AssignPoint(sourceReference, side) ? currentPoint_ : oldPointID;
}

template <class Row>
void tRecordExploder::SplitCoordinate(tAccessTable& table, long id)
{
    using namespace record_exploder;
    Row record{};
    if (!table.Read(id, &record)) return;
    const Row saved = record;
    const long oldID = point_.PointID;
    const int side = Side(record);

    if (mode_ == 1) {
        Component c[3];
        Components(record, c);
        if (AssignPoint(*c[0].source, side)) {
            record.PointID = static_cast<std::int32_t>(currentPoint_);
            table.Update(&record);
        }
        return;
    }

    long targets[3];
    {
        Component c[3];
        Components(record, c);
        for (int i = 0; i < 3; ++i)
            targets[i] = ComponentPoint(Empty(c[i]), *c[i].source, side, oldID);
    }
    bool moves = false;
    for (long t : targets)
        if (t != 0 && t != oldID) moves = true;
    if (!moves) return;

    const auto next = [&]() -> long {
        for (long t : targets)
            if (t != 0) return t;
        return 0;
    };
    long g = next();
    while (g != 0) {
        record.PointID = static_cast<std::int32_t>(g);
        Component c[3];
        Components(record, c);
        for (int i = 0; i < 3; ++i) {
            if (targets[i] == g) {
                targets[i] = 0;
                continue;
            }
            *c[i].first = kNull;
            if (c[i].second) *c[i].second = kNull;
            *c[i].quality = kEmptyQuality;
            *c[i].source = 0;
        }
        if (mode_ == 0) {
            std::int32_t first = 0;
            for (const Component& k : c)
                if (first == 0) first = *k.source;
            for (const Component& k : c)
                *k.source = first;
        }
        if (RowID(record) != 0)
            table.Update(&record);
        g = next();
        if (g != 0) {
            // The next target's components go into a new row made from the unchanged one.
            record = saved;
            record.PointID = static_cast<std::int32_t>(g);
            RowID(record) = 0;
            const long added = table.Append(&record);
            if (added == 0) return;
            RowID(record) = static_cast<std::int32_t>(added);
            RecordAdded(tRecordHandle(table.Type(), added));
        }
    }
}

void tRecordExploder::MoveSetup(long id, bool backsight)
{
    tTerrestrialSetupTbl row{};
    if (!setups_->Read(id, &row)) return;
    if (!AssignPoint(row.SourceReferenceID, 0)) return;
    if (backsight)
        row.BacksightPointID = static_cast<std::int32_t>(currentPoint_);
    else
        row.PointID = static_cast<std::int32_t>(currentPoint_);
    setups_->Update(&row);
}

template <class Row>
void tRecordExploder::MoveEnd(tAccessTable& table, long id, bool toEnd)
{
    Row row{};
    if (!table.Read(id, &row)) return;
    if (!AssignPoint(row.SourceReferenceID, 0)) return;
    (toEnd ? row.ToPointID : row.FromPointID) = static_cast<std::int32_t>(currentPoint_);
    table.Update(&row);
}

bool tRecordExploder::MayHoldCoordinates(tAccessTable& table)
{
    const tAccessContext* context = tAccessContext::Current();
    if (!context) return true;
    EmptyTable& known = emptyCoordinates_[table.Type() == ttNECoordinate ? 0 : 1];
    const tTableWrites writes = tTableWrites::Now(table.Type());
    if (known.context == context && known.type == table.Type() && known.writes == writes) return false;
    known.type = -1;
    if (table.HasRows()) return true;
    known = {context, static_cast<int>(table.Type()), writes};
    return false;
}

void tRecordExploder::ReadAhead(const std::vector<long>& pointIDs)
{
    ahead_ = pointIDs;
    nextTurn_ = 0;
    occupationsAhead_.clear();
    // Nothing reads the new rows before the connection is used again: the explode's reads of
    // the points that follow come from what was read ahead.
    holdWrites_ = !pointIDs.empty();
    holdAppends_ = holdWrites_;
}

void tRecordExploder::ReadTurn(long pointID)
{
    if (nextTurn_ >= ahead_.size() || ahead_[nextTurn_] != pointID) return;
    const size_t end = std::min(ahead_.size(), nextTurn_ + tAccessTable::kReadTogether);
    const std::vector<long> turn(ahead_.begin() + static_cast<std::ptrdiff_t>(nextTurn_),
                                 ahead_.begin() + static_cast<std::ptrdiff_t>(end));
    nextTurn_ = end;
    ReadPointsAhead(turn);
    // The occupations of the points read: a point that had no row then (one made since) is read
    // when it comes.
    std::vector<long> found;
    for (long id : turn)
        if (HasPointAhead(id)) found.push_back(id);
    occupationsAhead_.clear();
    occupationMarks_ = MarksOf(PointObservations());
    occupationOthers_ = OtherWritesNow();
    for (long id : found) occupationsAhead_[id];
    tPointObsTbl row{};
    PointObservations().ForEachWhereAny(1, found, &row, [&] {
        occupationsAhead_[row.PointID].push_back(row);
        return true;
    });
}

bool tRecordExploder::OccupationsAhead(long pointID, std::vector<tPointObsTbl>& rows)
{
    if (occupationsAhead_.empty()) return false;
    const auto at = occupationsAhead_.find(pointID);
    if (at == occupationsAhead_.end()) return false;
    if (!OnlyOwnWritesSince(PointObservations(), occupationMarks_) || OtherWritesNow() != occupationOthers_) {
        occupationsAhead_.clear();
        return false;
    }
    // This exploder writes a point's occupations only while it explodes that point: given once.
    rows = std::move(at->second);
    occupationsAhead_.erase(at);
    return true;
}

int tRecordExploder::Explode(long pointID, int mode, int dryRun, const tString& suffix,
                             tCalibrationPointEntries* calibration)
{
    mode_ = mode;
    dryRun_ = dryRun;
    suffix_ = suffix;
    calibration_ = calibration;
    pointCount_ = 0;
    oldPointUsed_ = 0;
    currentPoint_ = 0;
    createdPoints_ = tSelectionSet();

    tNECoordinateTbl ne;
    tLLCoordinateTbl ll;
    tTerrestrialSetupTbl setup;
    tZorPointTbl anywhere;
    tReducedObservationTbl reduced;
    tAzimuthTbl azimuth;
    tLevelRunTbl levelRun;
    Initialise(ne);
    Initialise(ll);
    Initialise(setup);
    Initialise(anywhere);
    Initialise(reduced);
    Initialise(azimuth);
    Initialise(levelRun);
    Initialise(point_);
    ReadTurn(pointID);
    const bool pointAhead = HasPointAhead(pointID);
    ReadStoredPoint(pointID, point_);
    if (point_.PointID == 0) {
        keys_.clear();
        pointIDs_.clear();
        return 0;
    }
    if (point_.PointClass != record_exploder::kCoordinateSourceSplittable) return 1;

    // The pattern of the point by its id only: its name may be shared with other points.
    tZorPointTbl self = anywhere;
    self.PointID = point_.PointID;
    const long oldID = point_.PointID;

    // A project without coordinate rows (points held whole, observations alone) is not searched
    // for them point after point.
    tIDList ids, related;
    if (MayHoldCoordinates(NECoordinates())) {
        IDList(ne, self, &ids, &related);
        for (long id : ids)
            if (id != 0) SplitCoordinate<tNECoordinateTbl>(NECoordinates(), id);
    }
    if (MayHoldCoordinates(LLCoordinates())) {
        IDList(ll, self, &ids, &related);
        for (long id : ids)
            SplitCoordinate<tLLCoordinateTbl>(LLCoordinates(), id);
    }

    // The point's occupations in id order, each row read once: the search by the point and a
    // read of each row it found would read them twice (the loop writes no other of them).
    std::vector<tPointObsTbl> occupations;
    if (!pointAhead || !OccupationsAhead(oldID, occupations)) {
        tPointObsTbl row{};
        PointObservations().ForEachWhere(1, oldID, &row, [&] {
            occupations.push_back(row);
            return true;
        });
    }
    for (const tPointObsTbl& stored : occupations) {
        if (AssignPoint(stored.SourceReferenceID, 1)) {
            tPointObsTbl row = stored;
            row.PointID = static_cast<std::int32_t>(currentPoint_);
            MoveOccupation(stored, row);
        }
    }

    if (MayHoldRows(*setups_)) {
        tIDList backsights, stations;
        IDList(setup, self, anywhere, &ids, &backsights, &stations);
        for (long id : ids)
            MoveSetup(id, false);
        BacksightIDList(self, &ids);
        for (long id : ids)
            MoveSetup(id, true);
    }

    // The rows that end at the point come from the finder's lists; those that start there from the
    // table's from-point column.
    const auto fromEnd = [&](tAccessTable& table, auto row) {
        tIDList found;
        table.ForEachWhere(1, oldID, &row, [&] {
            std::int32_t id;
            std::memcpy(&id, &row, sizeof id);
            found.push_back(id);
            return true;
        });
        return found;
    };
    tIDList from, to;
    if (MayHoldRows(ReducedObservations())) {
        IDList(reduced, anywhere, self, &ids, &from, &to);
        for (long id : ids)
            MoveEnd<tReducedObservationTbl>(ReducedObservations(), id, true);
        for (long id : fromEnd(ReducedObservations(), tReducedObservationTbl{}))
            MoveEnd<tReducedObservationTbl>(ReducedObservations(), id, false);
    }
    if (MayHoldRows(LevelRuns())) {
        IDList(levelRun, anywhere, self, &ids, &from, &to);
        for (long id : ids)
            MoveEnd<tLevelRunTbl>(LevelRuns(), id, true);
        for (long id : fromEnd(LevelRuns(), tLevelRunTbl{}))
            MoveEnd<tLevelRunTbl>(LevelRuns(), id, false);
    }
    if (MayHoldRows(Azimuths())) {
        IDList(azimuth, anywhere, self, &ids, &from, &to);
        for (long id : ids)
            MoveEnd<tAzimuthTbl>(Azimuths(), id, true);
        for (long id : fromEnd(Azimuths(), tAzimuthTbl{}))
            MoveEnd<tAzimuthTbl>(Azimuths(), id, false);
    }

    keys_.clear();
    pointIDs_.clear();
    return pointCount_;
}
