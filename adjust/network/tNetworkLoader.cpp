/*
 * Reads the project's observation tables row by row, turns the rows that take part into engine
 * stations and observations, then prepares the stations and runs the first computation. Each walk
 * asks for the stations of an enabled row before it creates the observation, because the
 * observation is built from the station numbers; a disabled row is created with station number 0.
 * Failures travel through the network's load error, which later steps test, while database
 * exceptions are caught in Load and become a load error too. The record sets live only as long as
 * the reading, and stations are prepared after they are closed.
 */
#include "adjust/network/tNetworkLoader.h"

#include "adjust/network/tAdjustNetwork.h"
#include "adjust/network/tNetObservations.h"
#include "adjust/shell/tTarkelSeams.h"
#include "adjustment-engine/Keltor.h"
#include "engine/access/tAccessContext.h"
#include "engine/base/TempHeap.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tddbase.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "framework/app/tProgressBar.h"
#include "platform/ado/Ado.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"

#include "platform/com/ComBase.h"

#include <exception>
#include <memory>
#include <string>
#include <unordered_map>

namespace network_loader {

// Fills the first %1 and the first %2 of a resource text, in whatever order they stand: "%2 in %1"
// with "Vector" and "17" gives "17 in Vector". A placeholder the text lacks is passed over.
std::string Format(unsigned text, const std::string& first, const std::string& second = std::string())
{
    std::string message = LoadStr(text);
    auto at = message.find("%1");
    if (at != std::string::npos) message.replace(at, 2, first);
    at = message.find("%2");
    if (at != std::string::npos) message.replace(at, 2, second);
    return message;
}

// A rejected row: shown when the surveyor is to be told at once, kept as the load message.
void Fail(tAdjustNetwork& network, const std::string& message, bool show, long help = 0)
{
    if (show) AfxMessageBox(message.c_str(), MB_OK, static_cast<UINT>(help));
    network.SetLoadError(tString(message.c_str()), static_cast<std::int32_t>(help), show);
}

// A failure the station table or the engine gave without a message of its own.
void FailRow(tAdjustNetwork& network, const char* table, long id)
{
    // The first message wins, so callers may report a failure again after an inner step has
    // explained it. An error with an empty text still gets the row's name here.
    if (network.LoadError() && !network.LoadMessage().IsEmpty()) return;
    Fail(network, Format(tNetworkLoader::kRowText, table, std::to_string(id)), false);
}

constexpr unsigned kProgressTitle = 40100, kProgressText = 1011, kReadText = 945;

// The wait cursor over the whole load; the status bar is given back as the load ends.
class LoadWait {
public:
    LoadWait() { Kodrin::BeginWaitCursor(); }
    ~LoadWait()
    {
        Kodrin::EndWaitCursor();
        Kodrin::ResetStatusBarMessage();
    }
    // A copy would end the wait cursor a second time.
    LoadWait(const LoadWait&) = delete;
    LoadWait& operator=(const LoadWait&) = delete;
};

// Both columns must be 0 for a vector, terrestrial, azimuth or level run row to take part; other
// rows are skipped before they can create a station.
bool StateClear(std::int32_t status, std::int32_t usage) { return status == 0 && usage == 0; }

// Every record set of the load, closed on every way out.
struct RecordSets {
    tVectorRS vectors;
    tVectorQualityRS qualities;
    tPointObsPairRS pairs;
    tPointObsRS pointObs;
    tTerrestrialObservationRS terrestrial;
    tTerrestrialSetupRS setups;
    tAzimuthRS azimuths;
    tLevelRunRS levelRuns;
    tObservedGeoidHeightRS geoid;
    // Stays null until the points have been opened, so the destructor closes them only in that
    // case.
    tAdjustStationTable* stations = nullptr;
    // The bar over every row the load reads, advanced by one for each.
    std::unique_ptr<tProgressBar> bar;
    long read = 0;

    // Called at the top of each walk, before a row can be skipped, so the count keeps pace with
    // the total taken from the tables' record counts. The helper walks over qualities, pairs and
    // point observations are in neither figure.
    void Step()
    {
        if (bar) bar->CountComplete(++read);
    }

    // Closes each set whatever its state: after an early failure some were never opened, and the
    // qualities and point observations are normally closed already by the vector walk.
    ~RecordSets()
    {
        if (bar) bar->KillProgress();
        for (tViewRS* rs : std::initializer_list<tViewRS*>{&vectors, &qualities, &pairs, &pointObs, &terrestrial,
                                                           &setups, &azimuths, &levelRuns, &geoid})
            rs->Close();
        if (stations) stations->ClosePoints();
    }
};

bool Station(tAdjustNetwork& network, long pointID, std::int32_t& station, const tObservationMask& mask,
             const char* table, long id, bool geoidOnly = false)
{
    // The station number comes back through the reference. On failure the message names the
    // observation or setup row that needed the point, not the point itself, unless the station
    // table has left a message of its own.
    if (network.StationsAsTheyAre().CreateStation(pointID, station, mask, geoidOnly)) return true;
    FailRow(network, table, id);
    return false;
}

// The start coordinates the vectors add, written in one transaction: committed when the loop
// ends, rolled back when it is left by an exception. A commit the database refuses fails the
// load with the database's reason: the start coordinates are not in the project.
class StartCoordinateTransaction {
public:
    // Without a current connection the object does nothing and the loop runs outside a
    // transaction. If BeginTrans throws, the destructor does not run and the error goes up to
    // Load.
    explicit StartCoordinateTransaction(tAdjustNetwork& network) : network_(network)
    {
        tAccessContext* c = tAccessContext::Current();
        if (!c || !c->Connection()) return;
        connection_ = c->Connection();
        // Remembered so that the destructor can tell a new exception from one already in flight: 0
        // here and 1 there means rollback, 1 and 1 means commit.
        uncaught_ = std::uncaught_exceptions();
        connection_->BeginTrans();
    }
    // A plain return counts as the normal end of the loop, so it commits even when a load error
    // has been set.
    ~StartCoordinateTransaction()
    {
        if (!connection_) return;
        const bool unwinding = std::uncaught_exceptions() > uncaught_;
        // A destructor that lets an exception out ends the program, so database errors are dealt
        // with here.
        try {
            if (unwinding)
                connection_->RollbackTrans();
            else
                connection_->CommitTrans();
        } catch (_com_error& e) {
            KodrinDatabase::ImportErrorEx(e, "tNetworkLoader", __LINE__);
            try {
                // A refused commit can leave the transaction open, hence the question for its
                // level. An error from this rollback is dropped because the first one has been
                // recorded.
                if (connection_->TransactionLevel() > 0) connection_->RollbackTrans();
            } catch (const _com_error&) {
            }
            // During unwinding the handler in Load reports the failure, and an earlier load error
            // keeps its own message.
            if (!unwinding && !network_.LoadError())
                Fail(network_, KodrinDatabase::FailedCommandText("The start coordinates were not stored",
                                                                 KodrinDatabase::WriteFailureCause(e), tString())
                                   .str(),
                     false);
        }
    }
    StartCoordinateTransaction(const StartCoordinateTransaction&) = delete;
    StartCoordinateTransaction& operator=(const StartCoordinateTransaction&) = delete;

private:
    tAdjustNetwork& network_;
    // Shared ownership keeps the connection alive until the commit or rollback.
    std::shared_ptr<ado::Connection> connection_;
    int uncaught_ = 0;
};

void LoadVectors(tAdjustNetwork& network, RecordSets& rs)
{
    // Declared first and so destroyed last, after all coordinates of the loop have been written.
    const StartCoordinateTransaction transaction(network);
    tNetObservations& obs = network.ObservationsAsTheyAre();
    // Sorted by pair, as the pair table is below; the side-by-side walk of the two sets depends on
    // both orders.
    rs.vectors.Open("SELECT [Vector].* FROM [Vector] ORDER BY [Vector].[PointObsPairID]", 0, 1, 1);
    // The project keeps no index on the quality rows' vector: they are read in one walk.
    std::unordered_map<long, tVectorQualityTbl> qualities;
    rs.qualities.Open(nullptr, 0, 1, 512);
    // Rows are copied into the map, so the set can be closed before the main loop. If a vector has
    // two quality rows, emplace keeps the first one read.
    for (rs.qualities.MoveFirst(); !rs.qualities.IsEOF(); rs.qualities.MoveNext())
        qualities.emplace(rs.qualities.RowData().VectorID, rs.qualities.RowData());
    rs.qualities.Close();
    rs.pairs.Open("SELECT * FROM [Point Obs Pair] ORDER BY [PointObsPairID]", 0, 1, 1);
    rs.pairs.MoveFirst();
    // The point observations' points, read in one walk.
    std::unordered_map<long, long> pointOf;
    rs.pointObs.Open(nullptr, 0, 1, 512);
    for (rs.pointObs.MoveFirst(); !rs.pointObs.IsEOF(); rs.pointObs.MoveNext())
        pointOf.emplace(rs.pointObs.RowData().PointObservationID, rs.pointObs.RowData().PointID);
    rs.pointObs.Close();
    for (rs.vectors.MoveFirst(); !rs.vectors.IsEOF(); rs.vectors.MoveNext()) {
        rs.Step();
        const tVectorTbl vector = rs.vectors.RowData();
        // The vectors come in the order of their pairs, the order of the pair table's walk.
        while (!rs.pairs.IsEOF() && rs.pairs.RowData().PointObsPairID < vector.PointObsPairID) rs.pairs.MoveNext();
        // The pair cursor only moves forward. With pairs 2, 3 and 6, a vector of pair 3 stops at 3
        // and matches; one of pair 5 stops at 6 and is skipped, and the cursor waits there for the
        // next vector. After the last pair the loop still runs on, so that the bar counts the
        // remaining rows.
        if (rs.pairs.IsEOF() || rs.pairs.RowData().PointObsPairID != vector.PointObsPairID) continue;
        const tPointObsPairTbl pair = rs.pairs.RowData();
        // The pair must name the vector in return: of two vectors that refer to the same pair,
        // only the one the pair holds is loaded.
        if (pair.VectorID != vector.VectorID || !StateClear(pair.ObservationStatus, pair.ObservationUsage)) continue;
        const auto found = qualities.find(vector.VectorID);
        if (found == qualities.end()) continue;
        const tVectorQualityTbl& quality = found->second;
        // The covariance matrix is symmetric, so these six terms describe all nine. A single null
        // term leaves the vector out without an error, as a missing quality row does.
        const double terms[6] = {quality.CovarianceXX, quality.CovarianceXY, quality.CovarianceXZ,
                                 quality.CovarianceYY, quality.CovarianceYZ, quality.CovarianceZZ};
        bool complete = true;
        for (double t : terms) complete = complete && !IsNullDouble(t);
        if (!complete) continue;

        // Governs only the stations: a disabled vector is still created, with station numbers 0
        // but with its point IDs.
        const bool enabled = pair.fAdjustmentEnabled != 0;
        const std::int32_t ends[2] = {pair.PtObsID1, pair.PtObsID2};
        long points[2] = {0, 0};
        std::int32_t stations[2] = {0, 0};
        for (int i = 0; i < 2; ++i) {
            const auto end = pointOf.find(ends[i]);
            // An end with no point observation keeps point and station 0, and CreateGPS decides on
            // the vector.
            if (end == pointOf.end()) continue;
            points[i] = end->second;
            if (enabled && !Station(network, points[i], stations[i], tObservationMask::Vector(), "Vector", vector.VectorID))
                return;
        }
        if (!obs.CreateGPS(vector, &quality, pair, stations[0], stations[1], points[0], points[1], enabled)) {
            Fail(network, Format(tNetworkLoader::kVectorText, std::to_string(vector.VectorID)), true);
            return;
        }
    }
}

// Hands the collected rows of one setup over together. A nonzero result is the number of a text,
// kept as the terrestrial message rather than as a load error, so the load goes on. Emptying the
// items is what makes the next row open a new set.
void FlushSet(tAdjustNetwork& network, tTerrestrialSet& set)
{
    if (set.items.empty()) return;
    const unsigned text = network.ObservationsAsTheyAre().CreateTerrestrialSet(set);
    if (text != 0) network.SetTerrestrialMessage(static_cast<std::int32_t>(text), set.setup.TerrestrialSetupID);
    set.items.clear();
}

void LoadTerrestrial(tAdjustNetwork& network, RecordSets& rs)
{
    // Sorting by setup brings the rows of a set together. Setups 4, 4, 7 give two sets: the row of
    // 7 flushes the two of 4, and the flush after the loop takes the last one.
    rs.terrestrial.Open("SELECT * FROM [Terrestrial Observation] ORDER BY [TerrestrialSetupID], [TerrestrialObservationID]",
                        0, 1, 1);
    rs.setups.Open(nullptr, 3, 3, 512);
    tTerrestrialSet set;
    long current = 0;
    for (rs.terrestrial.MoveFirst(); !rs.terrestrial.IsEOF() && !network.LoadError(); rs.terrestrial.MoveNext()) {
        rs.Step();
        const tTerrestrialObservationTbl row = rs.terrestrial.RowData();
        if (!StateClear(row.ObservationStatus, row.ObservationUsage)) continue;
        // Must come before the new setup is stored, since the flush still uses the setup of the
        // finished set.
        if (!set.items.empty() && row.TerrestrialSetupID != current) FlushSet(network, set);
        const tObservationMask mask = tObservationMask::Terrestrial(row.HorizontalAngle, row.VerticalAngle, row.Distance);
        const bool enabled = row.fAdjustmentEnabled != 0;
        if (set.items.empty()) {
            current = row.TerrestrialSetupID;
            if (!rs.setups.SeekByHandle(row.TerrestrialSetupID)) {
                FailRow(network, "Terrestrial Setup", row.TerrestrialSetupID);
                return;
            }
            // Copied out because the search for the target setup moves the same record set.
            set.setup = rs.setups.RowData();
            set.instrumentStation = set.secondStation = 0;
        }
        // Asked again for each enabled row, not once per set: every row brings its own mask of
        // measured components, and the first row of a set may be disabled.
        if (enabled && (!Station(network, set.setup.PointID, set.instrumentStation, mask, "Terrestrial Setup", current) ||
                        !Station(network, set.setup.BacksightPointID, set.secondStation, mask, "Terrestrial Setup",
                                 current)))
            return;
        tTerrestrialSet::Item item;
        item.row = row;
        if (!rs.setups.SeekByHandle(row.TargetSetupID)) {
            FailRow(network, "Terrestrial Setup", row.TargetSetupID);
            return;
        }
        item.target = rs.setups.RowData();
        if (enabled && !Station(network, item.target.PointID, item.targetStation, mask, "Terrestrial Observation",
                                row.TerrestrialObservationID))
            return;
        set.items.push_back(item);
    }
    // No later row follows to flush the last set. After a load error it is dropped.
    if (!network.LoadError()) FlushSet(network, set);
}

void LoadAzimuths(tAdjustNetwork& network, RecordSets& rs)
{
    tNetObservations& obs = network.ObservationsAsTheyAre();
    rs.azimuths.Open(nullptr, 0, 1, 512);
    for (rs.azimuths.MoveFirst(); !rs.azimuths.IsEOF(); rs.azimuths.MoveNext()) {
        rs.Step();
        const tAzimuthTbl row = rs.azimuths.RowData();
        if (!StateClear(row.ObservationStatus, row.ObservationUsage)) continue;
        const bool enabled = row.fAdjustmentEnabled != 0;
        const tObservationMask mask = tObservationMask::Azimuth(row.Azimuth);
        std::int32_t from = 0, to = 0;
        // The second station is not asked for when the first one fails, so the message belongs to
        // the first failure.
        if (enabled && (!Station(network, row.FromPointID, from, mask, "Azimuth", row.AzimuthID) ||
                        !Station(network, row.ToPointID, to, mask, "Azimuth", row.AzimuthID)))
            return;
        // A refusal by the engine side is shown at once and ends this walk, unlike a skipped row,
        // which passes silently.
        if (!obs.CreateAzimuth(row, from, to, enabled)) {
            Fail(network, Format(tNetworkLoader::kAzimuthText, std::to_string(row.AzimuthID)), true);
            return;
        }
    }
}

void LoadLevelRuns(tAdjustNetwork& network, RecordSets& rs)
{
    tNetObservations& obs = network.ObservationsAsTheyAre();
    rs.levelRuns.Open(nullptr, 0, 1, 512);
    for (rs.levelRuns.MoveFirst(); !rs.levelRuns.IsEOF(); rs.levelRuns.MoveNext()) {
        rs.Step();
        const tLevelRunTbl row = rs.levelRuns.RowData();
        if (!StateClear(row.ObservationStatus, row.ObservationUsage)) continue;
        // A run needs its own standard error or a number of turns. A null error with 4 turns is
        // kept, as is an error of 0.002 with 0 turns; a null error with 0 turns is skipped.
        if (IsNullDouble(row.DeltaHeightStdError) && row.NumberOfTurns <= 0) continue;
        const bool enabled = row.fAdjustmentEnabled != 0;
        const tObservationMask mask = tObservationMask::LevelRun(row.DeltaElevation);
        std::int32_t from = 0, to = 0;
        if (enabled && (!Station(network, row.FromPointID, from, mask, "Level Run", row.LevelRunID) ||
                        !Station(network, row.ToPointID, to, mask, "Level Run", row.LevelRunID)))
            return;
        if (!obs.CreateLevelRun(row, from, to, enabled)) {
            Fail(network, Format(tNetworkLoader::kLevelRunText, std::to_string(row.LevelRunID)), true);
            return;
        }
    }
}

void LoadGeoidHeights(tAdjustNetwork& network, RecordSets& rs)
{
    tNetObservations& obs = network.ObservationsAsTheyAre();
    rs.geoid.Open(nullptr, 0, 1, 512);
    for (rs.geoid.MoveFirst(); !rs.geoid.IsEOF() && !network.LoadError(); rs.geoid.MoveNext()) {
        rs.Step();
        const tObservedGeoidHeightTbl row = rs.geoid.RowData();
        std::int32_t station = 0;
        // A disabled height goes to CreateGeoidHeight with station 0. For an enabled one the last
        // argument tells the station table that only a geoid height asks for the point.
        if (row.fAdjustmentEnabled &&
            !Station(network, row.PointID, station, tObservationMask::GeoidHeight(), "Observed Geoid Height",
                     row.ObservedGeoidHeightID, true))
            return;
        if (!obs.CreateGeoidHeight(row, station)) {
            FailRow(network, "Observed Geoid Height", row.ObservedGeoidHeightID);
            return;
        }
    }
}

// Null when there is no valid client or it has no projection; callers must test it.
const tTolvarWorldTransformer* Projection()
{
    if (!KodrinClient::IsValid()) return nullptr;
    KodrinClient* client = KodrinClient::InternalClient();
    return client ? client->TheProjection() : nullptr;
}

// Brings each station's masks into line with what was observed, supplies a missing elevation where
// the network has no heights, and anchors a network of levelling alone. It needs the complete set
// of observations, so it runs after all the walks.
void PrepareStations(tAdjustNetwork& network)
{
    tAdjustStationTable& stations = network.StationsAsTheyAre();
    tLLH location;
    // Stays null without a projection, which the elevation check in the loop relies on.
    double elevation = kNullDouble;
    if (const tTolvarWorldTransformer* projection = Projection()) projection->DefaultLocation(location, elevation);
    const int count = stations.StationCount();
    // False for an empty network, so the anchoring below never asks for a first point that does
    // not exist.
    bool levellingOnly = count > 0;
    const int handle = network.Handle();
    for (int i = 0; i < count && !network.LoadError(); ++i) {
        const long pointID = stations.PointIdAt(i);
        tAdjustStationTable::Entry entry;
        KT_Station record{};
        if (!stations.GetEntry(pointID, entry) || entry.station == 0 ||
            KeltorNetworkCalls().GetStationData(handle, entry.station, &record) != 0) {
            FailRow(network, "Point", pointID);
            return;
        }
        // Only observed components may stay fixed or known. A point known in latitude, longitude
        // and elevation but observed by levelling alone keeps just its elevation.
        record.fixedMask &= entry.observed;
        record.knownMask &= entry.observed;
        if (entry.observed != KT_MaskElevation) levellingOnly = false;
        int code = 6;
        // With horizontal observations and no heights, nothing can determine an elevation, so a
        // station without a known one takes the projection's default. If that is null too, the
        // load fails with a message.
        if (stations.HorizontalCounts() && !stations.HeightsCount() && !(record.knownMask & KT_MaskElevation)) {
            if (IsNullDouble(elevation)) {
                Fail(network, LoadStr(tNetworkLoader::kNoElevationText), true, tNetworkLoader::kNoElevationHelp);
                return;
            }
            record.elevation = elevation;
            // Only the known mask gains the bit: the default is a starting value, not a fixed one.
            record.knownMask |= KT_MaskElevation;
            code = 22;
        }
        if (KeltorNetworkCalls().ModifyStation(handle, entry.station, code, &record) != 0) {
            FailRow(network, "Point", pointID);
            return;
        }
    }
    // Cleared before the decision, so an anchor from an earlier load does not survive.
    network.SetAnchorPointID(0);
    if (!levellingOnly || network.LoadError()) return;
    // A network observed by levelling alone has no horizontal datum: its first point is put at
    // latitude and longitude 0 so that the engine can place it.
    const long first = stations.PointIdAt(0);
    tAdjustStationTable::Entry entry;
    KT_Station record{};
    // Read afresh, because the loop above has changed the engine's station since.
    if (!stations.GetEntry(first, entry) || KeltorNetworkCalls().GetStationData(handle, entry.station, &record) != 0) {
        FailRow(network, "Point", first);
        return;
    }
    network.SetAnchorPointID(static_cast<std::int32_t>(first));
    if (!(record.knownMask & 3)) record.knownMask |= 3;
    record.latitude = 0.0;
    record.longitude = 0.0;
    if (KeltorNetworkCalls().ModifyStation(handle, entry.station, 12, &record) != 0) FailRow(network, "Point", first);
}

}  // namespace network_loader

int tNetworkLoader::Load(tAdjustNetwork& network)
{
    using namespace network_loader;
    // The walks and FailRow test the load error, so one left from an earlier load would stop this
    // one or hide its message.
    network.ClearLoadError();
    network.SetTerrestrialMessage(0);
    // Outside the try block, so the wait cursor lasts through the computation.
    const LoadWait wait;
    try {
        // Inside the try block, so the sets are closed and the bar removed before the handler runs
        // or the stations are prepared.
        RecordSets rs;
        long rows = 0;
        KodrinClient* client = KodrinClient::IsValid() ? KodrinClient::InternalClient() : nullptr;
        if (tTableQuery* query = client ? client->TableQuery() : nullptr)
            for (tTableType type : {ttVector, ttTerrestrialObservation, ttAzimuth, ttLevelRun, ttObservedGeoidHeight})
                rows += query->RecordCount(type);
        rs.bar = std::make_unique<tProgressBar>(tString(LoadStr(kProgressTitle)), rows, tDuration(-1.0), 0,
                                                tString(LoadStr(kProgressText)));
        rs.bar->ShowProgress();
        network.StationsAsTheyAre().OpenPoints();
        rs.stations = &network.StationsAsTheyAre();
        // The default group of each kind takes its controls once the observations of that kind
        // are read: vectors, then the terrestrial kinds, then the observed geoid heights.
        tParameterGroupList& groups = network.ParameterGroupsAsTheyAre();
        LoadVectors(network, rs);
        groups.PushDefaultControls(0);
        if (!network.LoadError()) LoadTerrestrial(network, rs);
        LoadAzimuths(network, rs);
        LoadLevelRuns(network, rs);
        groups.PushDefaultControls(1);
        if (!network.LoadError()) LoadGeoidHeights(network, rs);
        groups.PushDefaultControls(2);
    } catch (const _com_error&) {
        // Keeps a message set before the exception; otherwise the failure is reported for the
        // project as a whole.
        FailRow(network, "project", 0);
    }
    Kodrin::StatusBarMessage(kReadText);
    if (!network.LoadError()) PrepareStations(network);
    if (network.LoadError()) return 0;

    // Points the observations cannot position are left out from the first computation on.
    KT_AdjustmentControls controls{};
    // The flag is added to the controls as read, leaving the others alone. If they cannot be read,
    // nothing is written back.
    if (KeltorNetworkCalls().GetAdjustmentControls(network.Handle(), &controls) == 0) {
        controls.flags |= KT_ControlLeaveOutUnplaced;
        KeltorNetworkCalls().SetAdjustmentControls(network.Handle(), &controls);
    }
    // Emptied before the computation, so points left out by an earlier one are not carried over.
    network.ClearLeftOutPoints();
    // The saved floating-point environment is put back right after the engine call, before any
    // other code runs.
    const std::fenv_t saved = tAdjustNetwork::MaskFloatingPoint();
    const int status = KeltorNetworkCalls().ComputeNetwork(network.Handle());
    tAdjustNetwork::RestoreFloatingPoint(saved);
    network.SetComputationStatus(status);
    // Other error statuses still get their groups and controls, although Load returns 0 for them.
    // The reason is then in the computation status, not in the load error.
    if (status != 7) {
        network.ObservationsAsTheyAre().AssignGroups();
        network.SetControls();
    }
    return status == 0 ? 1 : 0;
}

void tNetworkLoader::Install() { tTarkelSeams::Get().loadFromProject = &tNetworkLoader::Load; }

namespace {
// The loader is the network's from the moment the library loads.
[[maybe_unused]] const bool networkLoaderAtLoad = [] {
    // A loader installed earlier is kept.
    if (!tTarkelSeams::Get().loadFromProject) tNetworkLoader::Install();
    return true;
}();
}  // namespace
