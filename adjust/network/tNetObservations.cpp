/*
 * Turns project observation rows into engine observations and remembers, under a handle, what each
 * row became. The create methods check the row and its stations, choose a standard error, convert
 * units and call the engine, then store a link and append an entry; a disabled row gets only the
 * entry. The network must be attached first, because the table IDs and the style's defaults come
 * through it. Point positions come from a replaceable helper that caches them until the collection
 * is cleared. Group assignment walks the stored links and relies on flags set during loading, so
 * it belongs after the last create call.
 */
#include "adjust/network/tNetObservations.h"

#include "adjust/network/tAdjustNetwork.h"
#include "adjust/shell/tTarkelSeams.h"
#include "adjustment-engine/Keltor.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/db/tTableRS.h"
#include "engine/geodesy/tSDRCorrections.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/points/tNAStartCoord.h"
#include "engine/units/tBasicConverters.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace net_observations {

// The position in this list is the index into tableIDs_, which SelectAdapter addresses by number.
// The length must match that array and the loop in Attach.
constexpr tTableType kTables[7] = {ttVector, ttTerrestrialObservation, ttTerrestrialSetup, ttAzimuth,
                                   ttLevelRun, ttPointObsPair, ttObservedGeoidHeight};

// The project's answers: start coordinates kept for the life of the collection's answers.
class ProjectPoints : public tNetObservationPoints {
public:
    explicit ProjectPoints(tAdjustNetwork* network) : network_(network) {}

    bool FromPointECEF(long pointID, double xyz[3]) override
    {
        // The flag is set before the walk and only Release clears it, so start coordinates changed
        // in the project meanwhile are not seen until then.
        if (!read_) {
            // The start coordinates are read in one walk; those added later are kept beside.
            read_ = true;
            tLLStartCoordinateRS rows;
            rows.Open(nullptr, 3, 3, 512);
            for (rows.MoveFirst(); !rows.IsEOF(); rows.MoveNext()) {
                const tLLStartCoordinateTbl& row = rows.RowData();
                // Emplace does not overwrite: if a point has several start coordinates, the first
                // one read counts.
                known_.emplace(row.PointID, tLLH(row.Latitude, row.Longitude, row.EllipsoidHeight));
            }
            rows.Close();
        }
        // A point starts many vectors: its earth-centred position is worked out once.
        if (const auto found = ecef_.find(pointID); found != ecef_.end()) {
            std::copy(found->second.begin(), found->second.end(), xyz);
            return true;
        }
        tTolvarWorldCoord coordinate(-1L);
        // A start coordinate takes precedence. The point's own row is consulted only when there is
        // none.
        if (const auto found = known_.find(pointID); found != known_.end()) {
            coordinate.AsWGS(found->second, kNullDouble);
        } else {
            if (!network_ || !network_->StationsAsTheyAre().SeekPoint(pointID)) return false;
            const tZorPointTbl* row = network_->StationsAsTheyAre().CurrentPoint();
            if (!row) return false;
            coordinate.AsLocalLLH(tLLH(row->Latitude, row->Longitude, row->EllipsoidHeight), row->Elevation);
            // A local position that cannot be expressed in WGS ends the call before anything is
            // cached, so a later call tries again.
            if (!coordinate.Available(wcsWGSLatLong)) return false;
            const tLLH wgs = coordinate.AsWGS();
            if (!start_) start_ = std::make_unique<tNAStartCoord>();
            start_->Add(pointID, wgs);
            // The new start coordinate is also remembered here, so the same point is not added a
            // second time.
            known_.emplace(pointID, wgs);
        }
        if (!coordinate.Available(wcsECEF)) return false;
        const tECEF e = coordinate.AsECEF();
        std::array<double, 3>& kept = ecef_[pointID];
        kept = {tAdjustNetwork::NullAsZero(e.X()), tAdjustNetwork::NullAsZero(e.Y()), tAdjustNetwork::NullAsZero(e.Z())};
        std::copy(kept.begin(), kept.end(), xyz);
        return true;
    }

    bool GridToGeodetic(long fromPointID, long toPointID, double& bearing) override
    {
        if (!network_) return false;
        tAdjustStationTable& stations = network_->StationsAsTheyAre();
        if (!stations.SeekPoint(fromPointID) || !stations.CurrentPoint()) return false;
        // This row is copied because the next seek moves the table's current row to the other
        // point. The second row can stay a reference, as no further seek follows.
        const tZorPointTbl from = *stations.CurrentPoint();
        if (!stations.SeekPoint(toPointID) || !stations.CurrentPoint()) return false;
        const tZorPointTbl& to = *stations.CurrentPoint();
        tTolvarWorldCoord a(-1L), b(-1L);
        a.AsNEE(tNEE(from.Northing, from.Easting, from.Elevation), from.EllipsoidHeight);
        b.AsNEE(tNEE(to.Northing, to.Easting, to.Elevation), to.EllipsoidHeight);
        // The argument is both input and output: it arrives as the grid bearing and leaves as the
        // geodetic one. On the failing paths above it is left untouched.
        bearing = a.GridToGeodeticAzimuth(bearing, b);
        return true;
    }

    bool HasPosition(long pointID) override
    {
        tAdjustStationTable::Entry entry;
        // Both low bits must be set: known values of 3 or 7 pass, 1 or 2 do not. A point without a
        // station entry counts as having no position.
        return network_ && network_->StationsAsTheyAre().GetEntry(pointID, entry) && (entry.known & 3) == 3;
    }

    void Release() override
    {
        start_.reset();
        known_.clear();
        ecef_.clear();
        // Resetting the flag together with the maps makes the next request read the start
        // coordinates afresh. With the maps alone cleared, they would never be read again.
        read_ = false;
    }

private:
    tAdjustNetwork* network_;
    std::unique_ptr<tNAStartCoord> start_;
    std::unordered_map<long, tLLH> known_;
    std::unordered_map<long, std::array<double, 3>> ecef_;
    bool read_ = false;
};

}  // namespace net_observations

// The base answers refuse positions and grid azimuths but call every point placed, so with them a
// terrestrial set keeps its backsight as the reference.
bool tNetObservationPoints::FromPointECEF(long, double*) { return false; }
bool tNetObservationPoints::GridToGeodetic(long, long, double&) { return false; }
bool tNetObservationPoints::HasPosition(long) { return true; }

tNetObservations::tNetObservations() = default;
tNetObservations::~tNetObservations() = default;

void tNetObservations::Attach(tAdjustNetwork* network)
{
    tAdjustNetworkPart::Attach(network);
    // Clear also drops the links, so the new list has to be made after it.
    Clear();
    links_ = std::make_unique<tSkipList2<tRecordHandle, tObservationLink>>();
    // A handle with row number 0 serves only to obtain the table's ID.
    for (int i = 0; i < 7; ++i) tableIDs_[i] = tRecordHandle(net_observations::kTables[i], 0).TableID();
    // Answers supplied through SetPoints before attaching are kept; the project's own are made
    // only when there are none.
    if (!points_) points_ = std::make_unique<net_observations::ProjectPoints>(network);
}

void tNetObservations::Clear()
{
    if (points_) points_->Release();
    // The list is not recreated here; Store makes a new one when the first link arrives. The table
    // IDs survive, so change events are still recognised.
    links_.reset();
    entries_.clear();
    hasGPS_ = hasGPSWithGroup_ = hasGeoid_ = hasTerrestrial_ = 0;
    std::fill(std::begin(kindFlags_), std::end(kindFlags_), 0);
}

void tNetObservations::SetPoints(std::unique_ptr<tNetObservationPoints> points)
{
    points_ = points ? std::move(points) : std::make_unique<net_observations::ProjectPoints>(Network());
}

int tNetObservations::Has(int groupKind) const
{
    switch (groupKind) {
    case 0: return hasGPS_;
    case 1: return hasTerrestrial_;
    case 2: return hasGeoid_;
    default: return 0;
    }
}

int tNetObservations::IsObservationTable(long type)
{
    return type == 17 || type == 24 || type == 49 || type == 52 || type == 63 || type == 65;
}

bool tNetObservations::GetEntry(int index, tNetObservationEntry& entry) const
{
    if (index < 0 || index >= EntryCount()) return false;
    entry = entries_[static_cast<std::size_t>(index)];
    return true;
}

int tNetObservations::CountOfKind(int groupKind) const
{
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                          [groupKind](const tNetObservationEntry& e) { return e.groupKind == groupKind; }));
}

bool tNetObservations::FindLink(const tRecordHandle& handle, tObservationLink& link) const
{
    const tObservationLink* found = links_ ? links_->Find(handle) : nullptr;
    // A link whose first handle is 0 counts as not found. This works because the create methods
    // fill the slots from the first one on.
    if (!found || found->handles[0] == 0) return false;
    link = *found;
    return true;
}

bool tNetObservations::FindObservation(const tRecordHandle& handle, std::int32_t& observation) const
{
    tObservationLink link;
    if (!FindLink(handle, link)) return false;
    // Only the first engine observation is given. A row that became several, such as a direction
    // with a distance, needs FindLink for the rest.
    observation = link.handles[0];
    return true;
}

void tNetObservations::OnChange(tCRUDEvent* event)
{
    if (writing_ || !event || !Network()) return;
    const long table = event->Handle().TableID();
    // An unfilled slot of tableIDs_ is 0 as well, so an event without a table would otherwise
    // match it.
    if (table == 0) return;
    for (long id : tableIDs_)
        if (id == table) {
            Network()->Invalidate();
            return;
        }
}

double tNetObservations::ChooseError(double own, double defaultError, double minimum)
{
    double error = IsNullDouble(own) ? defaultError : own;
    // With a minimum of 3, an own error of 2 gives 3, and a null own error with a default of 5
    // gives 5. If all three are null the result stays null, which CreateOne passes on as 0.
    if (IsNullDouble(error) || (!IsNullDouble(minimum) && error < minimum)) error = minimum;
    return error;
}

double tNetObservations::LevelRunError(int setups, double own, double a, double b)
{
    // Without a usable number of set-ups the error is this fixed value, even if the row has its
    // own. It also keeps a negative count away from the square root.
    if (setups <= 0) return 0.01;
    const double root = std::sqrt(2.0 * setups);
    if (IsNullDouble(own)) return root * tAdjustNetwork::NullAsZero(a);
    // With 8 set-ups the root is 4. A missing own error and a default of 0.001 give 0.004; an own
    // error of 0.003 with a minimum of 0.001 is raised to 0.004.
    return std::max(own, root * tAdjustNetwork::NullAsZero(b));
}

bool tNetObservations::KnownGroup(int which, std::int32_t id) const
{
    // Group 0 means no group and always passes. If no lookup is installed, other groups are taken
    // as known too.
    if (id == 0) return true;
    const auto& known = tTarkelSeams::Get().groupExists;
    return !known || known(which, id);
}

void tNetObservations::Store(const tRecordHandle& key, const tObservationLink& link)
{
    // Unknown groups are zeroed in a copy, so the caller's link may still name a group that the
    // stored one has lost.
    tObservationLink checked = link;
    if (!KnownGroup(0, checked.varianceGroup)) checked.varianceGroup = 0;
    if (!KnownGroup(1, checked.parameterGroup)) checked.parameterGroup = 0;
    if (!links_) links_ = std::make_unique<tSkipList2<tRecordHandle, tObservationLink>>();
    links_->Insert(key, checked);
}

void tNetObservations::Append(int groupKind, const tRecordHandle& first, const tRecordHandle& second, long from, long to,
                              long third)
{
    tNetObservationEntry e;
    e.groupKind = groupKind;
    e.first = first;
    e.second = second;
    e.fromPoint = static_cast<std::int32_t>(from);
    e.toPoint = static_cast<std::int32_t>(to);
    e.thirdPoint = static_cast<std::int32_t>(third);
    entries_.push_back(e);
}

bool tNetObservations::HeightsAdjusted() const
{
    return Network() && Network()->ObservationDefaults().performOneDAdjustment != 0;
}

// Returns the engine's status, where 0 is success, the opposite of the public create methods. Null
// numbers are sent as 0, so callers must turn away rows whose missing value matters before they
// get here.
int tNetObservations::CreateOne(std::int32_t kind, std::int32_t rowId, const std::int32_t stations[3], double value,
                                double error, double hi, double ht, double temperature, double pressure,
                                std::int32_t& observation)
{
    KT_TerrestrialObservation r{};
    r.rowId = rowId;
    r.kind = static_cast<std::uint32_t>(kind);
    for (int i = 0; i < 3; ++i) r.stations[i] = stations[i];
    if (kind == KT_KindGeoidHeight) r.flags[0] = r.flags[1] = 1;
    r.value = tAdjustNetwork::NullAsZero(value);
    r.error = tAdjustNetwork::NullAsZero(error);
    r.instrumentHeight = tAdjustNetwork::NullAsZero(hi);
    r.targetHeight = tAdjustNetwork::NullAsZero(ht);
    r.temperature = tAdjustNetwork::NullAsZero(temperature);
    r.pressure = tAdjustNetwork::NullAsZero(pressure);
    int handles[3] = {0, 0, 0};
    const int status = KeltorNetworkCalls().CreateObservation(Network() ? Network()->Handle() : 0, kind, &r, 0, handles);
    // The handle is handed over whatever the status, so it means something only when the status is
    // 0.
    observation = handles[0];
    return status;
}

int tNetObservations::CreateGPS(const tVectorTbl& vector, const tVectorQualityTbl* quality,
                                const tPointObsPairTbl& pair, std::int32_t fromStation, std::int32_t toStation,
                                long fromPoint, long toPoint, bool enabled)
{
    const tRecordHandle pairHandle(ttPointObsPair, pair.PointObsPairID);
    const tRecordHandle vectorHandle(ttVector, vector.VectorID);
    // This comes before the checks below, so a disabled vector is accepted even without a quality
    // row or stations.
    if (!enabled) {
        Append(0, pairHandle, vectorHandle, fromPoint, toPoint, 0);
        return 1;
    }
    if (!quality || fromStation == 0 || toStation == 0) return 0;
    KT_GPSModel model{};
    for (std::int32_t& id : model.vectorId) id = vector.VectorID;
    const std::int32_t fixed[6] = {4, 2, 0, 0, 1, 2};
    std::memcpy(model.fixed, fixed, sizeof fixed);
    model.fromStation = fromStation;
    model.toStation = toStation;
    model.delta[0] = vector.DeltaX;
    model.delta[1] = vector.DeltaY;
    model.delta[2] = vector.DeltaZ;
    // The upper triangle of the symmetric matrix, row by row: XX, XY, XZ, YY, YZ, ZZ.
    const double cov[6] = {quality->CovarianceXX, quality->CovarianceXY, quality->CovarianceXZ,
                           quality->CovarianceYY, quality->CovarianceYZ, quality->CovarianceZZ};
    for (int i = 0; i < 6; ++i) model.covariance[i] = tAdjustNetwork::NullAsZero(cov[i]);
    if (!points_ || !points_->FromPointECEF(fromPoint, model.fromXYZ)) return 0;
    double modelled[6] = {};
    // The model points at a local array, which must stay alive through both engine calls below.
    model.output = modelled;
    const int handle = Network() ? Network()->Handle() : 0;
    int status = KeltorNetworkCalls().ModelGPSSolution(handle, &model);
    int handles[3] = {0, 0, 0};
    // The observation is created from the same model structure that was passed to the modelling
    // call, so the order of the two calls matters, and a failed first call skips the second.
    if (status == 0) status = KeltorNetworkCalls().CreateObservation(handle, KT_KindGPSVector, &model, 0, handles);
    // An observation the engine leaves out is no failure, but it gets neither link nor entry and
    // does not set the GPS flags.
    if (status == KT_StatusLeftOut) return 1;
    if (status != 0) return 0;
    tObservationLink link;
    link.parameterGroup = vector.TransformationParameterGroupID;
    link.varianceGroup = vector.VarianceComponentGroupID;
    for (int i = 0; i < 3; ++i) {
        link.handles[i] = handles[i];
        link.kinds[i] = okcGPS;
    }
    Store(pairHandle, link);
    Append(0, pairHandle, vectorHandle, fromPoint, toPoint, 0);
    hasGPS_ = 1;
    // The group is read back from the stored link because Store may have dropped an unknown one;
    // such a vector must not count as having a group.
    const tObservationLink* stored = links_->Find(pairHandle);
    if (stored && stored->varianceGroup != 0) hasGPSWithGroup_ = 1;
    return 1;
}

int tNetObservations::CreateAzimuth(const tAzimuthTbl& row, std::int32_t fromStation, std::int32_t toStation, bool enabled)
{
    const tRecordHandle handle(ttAzimuth, row.AzimuthID);
    if (!enabled) {
        Append(1, handle, handle, row.FromPointID, row.ToPointID, 0);
        return 1;
    }
    // A row without a value is passed over as a success, with no link and no entry.
    if (IsNullDouble(row.Azimuth)) return 1;
    if (fromStation == 0 || toStation == 0) return 0;
    // The conversion to geodetic works on this copy, so the row keeps the bearing as it was
    // stored.
    double bearing = row.Azimuth;
    // Stored type 1 is a grid azimuth, the one the insert azimuth dialog writes.
    if (row.AzimuthType == 1 && (!points_ || !points_->GridToGeodetic(row.FromPointID, row.ToPointID, bearing)))
        return 0;
    const tAdjustObservationDefaults& d = Network()->ObservationDefaults();
    const double error = ChooseError(row.AzimuthStandardError, d.defaults[aokAzimuths], d.absolutes[aokAzimuths]);
    const std::int32_t stations[3] = {fromStation, toStation, 0};
    std::int32_t observation = 0;
    // The bearing goes to the engine in degrees and its error in seconds, while the error was
    // chosen in radians.
    if (CreateOne(KT_KindAzimuth, row.AzimuthID, stations, tAdjustNetwork::DegreesFromBearing(bearing),
                  tAdjustNetwork::SecondsFromRadians(error), 0.0, 0.0, 0.0, 0.0, observation) != 0)
        return 0;
    tObservationLink link;
    link.parameterGroup = row.TransformationParameterGroupID;
    link.varianceGroup = row.VarianceComponentGroupID;
    link.handles[0] = observation;
    link.kinds[0] = okcAzimuth;
    Store(handle, link);
    Append(1, handle, handle, row.FromPointID, row.ToPointID, 0);
    hasTerrestrial_ = 1;
    kindFlags_[okcAzimuth] = 1;
    return 1;
}

int tNetObservations::CreateLevelRun(const tLevelRunTbl& row, std::int32_t fromStation, std::int32_t toStation, bool enabled)
{
    const tRecordHandle handle(ttLevelRun, row.LevelRunID);
    if (!enabled) {
        Append(1, handle, handle, row.FromPointID, row.ToPointID, 0);
        return 1;
    }
    if (IsNullDouble(row.DeltaElevation)) return 1;
    if (fromStation == 0 || toStation == 0) return 0;
    const tAdjustObservationDefaults& d = Network()->ObservationDefaults();
    // The number of turns is used as the number of set-ups. A row with none therefore gets 0.01,
    // whatever its own error says.
    const double error = LevelRunError(row.NumberOfTurns, row.DeltaHeightStdError, d.defaults[aokLevelRun],
                                       d.absolutes[aokLevelRun]);
    const std::int32_t stations[3] = {fromStation, toStation, 0};
    std::int32_t observation = 0;
    if (CreateOne(KT_KindHeightDifference, row.LevelRunID, stations, row.DeltaElevation, error, 0.0, 0.0, 0.0, 0.0,
                  observation) != 0)
        return 0;
    tObservationLink link;
    link.parameterGroup = row.TransformationParameterGroupID;
    link.varianceGroup = row.VarianceComponentGroupID;
    link.handles[0] = observation;
    link.kinds[0] = okcHeightDifference;
    Store(handle, link);
    Append(1, handle, handle, row.FromPointID, row.ToPointID, 0);
    hasTerrestrial_ = 1;
    kindFlags_[okcHeightDifference] = 1;
    return 1;
}

// Here 0 means success, unlike the other create methods. A failure ends the set at once: later
// rows are not handled, and observations already created for earlier rows stay in place.
unsigned tNetObservations::CreateTerrestrialSet(const tTerrestrialSet& set)
{
    const tAdjustObservationDefaults& d = Network()->ObservationDefaults();
    const bool heights = HeightsAdjusted();
    // A backsight without a position that nothing in the set places (an object sighted for its
    // azimuth only) takes no part in the adjustment when nothing else places it, and every angle
    // measured from it would go with it. The set's directions are then read from its first
    // foresight that has a position, which keeps what they say of each other; the sight to the
    // backsight becomes one of them and goes only with the backsight.
    long second = set.setup.BacksightPointID;
    // The reference point and its station are changed together below. A reference that differs
    // from the set-up's backsight is the later sign that angles must be re-zeroed.
    std::int32_t secondStation = set.secondStation;
    double zero = 0.0;
    const auto placed = [this](long pointID) { return !points_ || points_->HasPosition(pointID); };
    if (second != 0 && !placed(second)) {
        bool sighted = false;
        // A distance measured to the backsight from this set-up can place it, so one such row is
        // enough to keep it as the reference.
        for (const tTerrestrialSet::Item& item : set.items)
            sighted = sighted || (item.target.PointID == second && !IsNullDouble(item.row.Distance));
        for (const tTerrestrialSet::Item& item : set.items) {
            if (sighted) break;
            const long target = item.target.PointID;
            // The substitute must be enabled, differ from the backsight, and have an angle, a
            // station and a position. If no row qualifies, the original backsight stays.
            if (!item.row.fAdjustmentEnabled || target == second || IsNullDouble(item.row.HorizontalAngle) ||
                item.targetStation == 0 || !placed(target))
                continue;
            second = target;
            secondStation = item.targetStation;
            zero = item.row.HorizontalAngle;
            break;
        }
    }
    for (const tTerrestrialSet::Item& item : set.items) {
        const tTerrestrialObservationTbl& row = item.row;
        const tRecordHandle handle(ttTerrestrialObservation, row.TerrestrialObservationID);
        const long target = item.target.PointID;
        // The entry is made before any check, so a disabled or refused row is listed too. It names
        // the set-up's own backsight, even when another reference was chosen.
        Append(1, handle, handle, set.setup.PointID, target, set.setup.BacksightPointID);
        if (!row.fAdjustmentEnabled) continue;
        // The second point's station is needed only by a direction.
        const bool direction = !IsNullDouble(row.HorizontalAngle) && target != second;
        if (set.instrumentStation == 0 || item.targetStation == 0 || (direction && secondStation == 0))
            return kRefusedText;

        const double hi = set.setup.InstrumentHeight;
        const double ht = item.target.InstrumentHeight;
        const bool heightMissing = IsNullDouble(hi) || IsNullDouble(ht);
        tObservationLink link;
        link.parameterGroup = row.TransformationParameterGroupID;
        link.varianceGroup = row.VarianceComponentGroupID;
        // The next free slot of the link. It moves on only after a successful create, so the
        // filled slots are contiguous; a row yields at most a direction, a distance and one
        // vertical observation, which fits the three slots.
        int slot = 0;
        auto create = [&](std::int32_t kind, std::int32_t code, const std::int32_t stations[3], double value,
                          double error, double temperature, double pressure) {
            std::int32_t observation = 0;
            if (CreateOne(kind, row.TerrestrialObservationID, stations, value, error, hi, ht, temperature, pressure,
                          observation) != 0)
                return false;
            link.handles[slot] = observation;
            link.kinds[slot] = code;
            ++slot;
            kindFlags_[code] = 1;
            hasTerrestrial_ = 1;
            return true;
        };

        if (direction) {
            // The angle's vertex, the instrument, stands in the middle, between the reference and
            // the target.
            const std::int32_t stations[3] = {secondStation, set.instrumentStation, item.targetStation};
            const double error = ChooseError(row.HorizontalAngleStdError, d.defaults[aokAngles], d.absolutes[aokAngles]);
            double angle = row.HorizontalAngle;
            if (second != set.setup.BacksightPointID) {
                // In degrees, with a zero of 350 a reading of 20 differs by -330, which the
                // remainder turns into 30. A reading of 340 gives -10, and the next line lifts it
                // to 350.
                angle = std::remainder(angle - zero, 2 * M_PI);
                if (angle < 0) angle += 2 * M_PI;
            }
            if (!create(KT_KindAngle, okcDirection, stations, tAdjustNetwork::RadiansToDLLAngle(angle),
                        tAdjustNetwork::SecondsFromRadians(error), 0.0, 0.0))
                return kRefusedText;
        }
        const std::int32_t ends[3] = {set.instrumentStation, item.targetStation, 0};
        double distance = row.Distance;
        if (!IsNullDouble(distance)) {
            // The correction changes the local distance, and the error, the height difference and
            // the zenith angle below all use the corrected value.
            tSDRCorrections::PrismConstantCorrection(distance, item.target.SetupValue);
            const double p = tAdjustNetwork::NullAsZero(d.thirds[aokEDMDistances]) * 1e-6 * distance;
            const double c = tAdjustNetwork::NullAsZero(d.defaults[aokEDMDistances]);
            const double a = tAdjustNetwork::NullAsZero(d.absolutes[aokEDMDistances]);
            // A proportional part of 3 over a distance of 1000 gives p = 0.003; with a constant of
            // 0.004 the default error is 0.005. An own error counts only if it exceeds the same
            // sum formed with the minimum constant.
            const double error = IsNullDouble(row.DistanceStdError) ? std::hypot(p, c)
                                                                     : std::max(row.DistanceStdError, std::hypot(p, a));
            // Missing heights stop the set only while heights are adjusted. Otherwise they are
            // sent as 0.
            if (heights && heightMissing) return kMissingHeightText;
            if (!create(KT_KindDistance, okcSlopeDistance, ends, distance, error, 0.0, 0.0)) return kRefusedText;
        }
        const double z = row.VerticalAngle;
        if (IsNullDouble(z)) {
            if (slot > 0) Store(handle, link);
            continue;
        }
        // The zenith angle is used only if the flag is set and all three accompanying values are
        // present. If one is missing, the row falls back to a height difference.
        const bool corrected = row.fObservationFlag && !IsNullDouble(row.ObservationValue3) &&
                               !IsNullDouble(row.ObservationValue2) && !IsNullDouble(row.ObservationValue1);
        if (!corrected) {
            // A height difference needs the distance it is carried along and a sight off the
            // vertical; its error is the angle's, propagated across the distance.
            const double s = std::sin(z);
            // Near the vertical the spread below approaches 0, and with it the error, which would
            // give the difference an almost unlimited weight.
            if (!IsNullDouble(distance) && std::fabs(s) > 1e-12) {
                if (heights && heightMissing) return kMissingHeightText;
                // A distance of 100 at a zenith angle of 60 degrees rises 50; with an instrument
                // height of 1.6 and a target height of 2.0 the difference is 49.6.
                const double dh = distance * std::cos(z) + tAdjustNetwork::NullAsZero(hi) - tAdjustNetwork::NullAsZero(ht);
                // For that same sight the spread is 86.6, so an angle error of 0.00001 radians
                // becomes 0.000866 in height.
                const double spread = distance * std::fabs(s);
                const double sigma = IsNullDouble(row.VerticalAngleStdError)
                                         ? tAdjustNetwork::NullAsZero(d.defaults[aokOneWayAngles])
                                         : std::max(row.VerticalAngleStdError,
                                                    tAdjustNetwork::NullAsZero(d.absolutes[aokOneWayAngles]));
                // The heights are already in the difference.
                std::int32_t observation = 0;
                if (CreateOne(KT_KindHeightDifference, row.TerrestrialObservationID, ends, dh, sigma * spread, 0.0, 0.0,
                              0.0, 0.0, observation) != 0)
                    return kRefusedText;
                // The bookkeeping of the create lambda is repeated here, because the lambda would
                // pass the instrument and target heights along.
                link.handles[slot] = observation;
                link.kinds[slot] = okcHeightDifference;
                ++slot;
                kindFlags_[okcHeightDifference] = 1;
                hasTerrestrial_ = 1;
            }
        } else {
            if (heights && heightMissing) return kMissingHeightText;
            double zenith = z;
            tSDRCorrections::UnCurvatureAndRefractionCorrection(zenith, distance, row.ObservationValue3, 1, kNullDouble);
            const double error = ChooseError(row.VerticalAngleStdError, d.defaults[aokOneWayAngles],
                                             d.absolutes[aokOneWayAngles]);
            // The row holds kelvin and millimetres of mercury, the engine receives degrees Celsius
            // and millibar: 293.15 becomes 20, and 760 becomes about 1013.
            const double celsius = tTemperatureConverter::UnitToUnit(row.ObservationValue2, tuKelvin, tuCelsius);
            const double millibar = tPressureConverter::UnitToUnit(row.ObservationValue1, puMillimetreMercury, puMillibar);
            if (!create(KT_KindZenith, okcVerticalAngle, ends, tAdjustNetwork::RadiansToDLLAngle(zenith),
                        tAdjustNetwork::SecondsFromRadians(error), celsius, millibar))
                return kRefusedText;
        }
        // A row that produced no engine observation gets no link, so FindLink fails for it
        // although its entry exists.
        if (slot > 0) Store(handle, link);
    }
    return 0;
}

int tNetObservations::CreateGeoidHeight(const tObservedGeoidHeightTbl& row, std::int32_t station)
{
    const tRecordHandle point(ttPoint, row.PointID);
    const tRecordHandle handle(ttObservedGeoidHeight, row.ObservedGeoidHeightID);
    if (!row.fAdjustmentEnabled) {
        Append(2, point, handle, row.PointID, 0, 0);
        return 1;
    }
    if (station == 0) return 0;
    const tAdjustObservationDefaults& d = Network()->ObservationDefaults();
    const double error = ChooseError(row.GeoidSeparationStdError, d.defaults[aokObsGeoid], d.absolutes[aokObsGeoid]);
    const std::int32_t stations[3] = {station, 0, 0};
    std::int32_t observation = 0;
    if (CreateOne(KT_KindGeoidHeight, row.ObservedGeoidHeightID, stations, row.GeoidSeparation, error, 0.0, 0.0, 0.0,
                  0.0, observation) != 0)
        return 0;
    tObservationLink link;
    link.handles[0] = observation;
    // Geoid heights share the GPS kind code and set no kind flag; their presence shows only in
    // hasGeoid_.
    link.kinds[0] = okcGPS;
    // The link is keyed by the row's handle, the second one of the entry. For a vector it is keyed
    // by the point pair, the first one.
    Store(handle, link);
    Append(2, point, handle, row.PointID, 0, 0);
    hasGeoid_ = 1;
    return 1;
}

void tNetObservations::AssignGroups()
{
    if (!links_ || !Network()) return;
    const auto& add = tTarkelSeams::Get().addObservationToGroup;
    if (!add) return;
    links_->ForEach([&](const tRecordHandle& key, const tObservationLink& link) {
        add(*Network(), link, key, false);
        // Every link is passed once with false and most kinds again with true. Vector links get
        // the second call only if some vector kept a variance group, so running this before all
        // vectors are loaded could miss it.
        if (key.TableType() != ttPointObsPair || hasGPSWithGroup_) add(*Network(), link, key, true);
    });
}
