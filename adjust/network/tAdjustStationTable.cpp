/*
 * Mirrors project points as stations of the engine network. Stations are made on demand, when an
 * observation asks for its point, and are kept by point ID with the components observed there; a
 * second table of lower-case names guards against duplicates. Later edits of a point are turned
 * into a station record and sent to the engine, or make the network stale. Component masks share
 * one scheme throughout: 3 is the horizontal position, 4 the ellipsoidal height and 8 the
 * elevation. Attach must come first, as it creates the tables.
 */
#include "adjust/network/tAdjustStationTable.h"

#include "adjust/network/tAdjustNetwork.h"
#include "adjustment-engine/Keltor.h"
#include "engine/base/TempHeap.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tZorPointRS.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/settings/tProjCfg.h"
#include "engine/units/tConvert.h"
#include "platform/mfc/Prompter.h"

#include <cctype>
#include <cstring>

// The Point record set, with its name fitting reachable for edits that skip the recompute.
class tAdjustPointRS : public tZorPointRS {
public:
    HRESULT UpdateWithoutRecompute()
    {
        // The direct call to tViewRS::Update below goes past the Point record set's own update, so
        // the name has to be fitted here.
        FitName();
        return tViewRS::Update();
    }
};

namespace adjust_stations {

// Null when no project is open or it has no projection; callers then pass coordinates through
// unchanged.
const tTolvarWorldTransformer* Projection()
{
    if (!KodrinClient::IsValid()) return nullptr;
    KodrinClient* client = KodrinClient::InternalClient();
    return client ? client->TheProjection() : nullptr;
}

// The engine record has no null, so a missing value is stored as 0.0 and only knownMask tells it
// from a real zero.
double Zero(double v) { return tConvert::NullAsZero(v, 0.0); }

std::string Lower(const char* name)
{
    std::string s(name);
    // The cast matters: tolower is undefined for the negative values a plain char can hold.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

} // namespace adjust_stations

// The mask says what one observation determines: an angle alone gives 3, a vertical angle alone 8,
// and a slope distance with a vertical angle 11.
tObservationMask tObservationMask::Terrestrial(double horizontalAngle, double verticalAngle, double slopeDistance)
{
    // A slope distance fixes the horizontal position as an angle does: a network of distances
    // alone is a trilateration.
    std::int32_t mask = (!IsNullDouble(horizontalAngle) || !IsNullDouble(slopeDistance)) ? 3 : 0;
    if (!IsNullDouble(verticalAngle)) mask |= 8;
    return tObservationMask(mask, false);
}

std::int32_t tObservationMask::Apply(std::int32_t components) const
{
    std::int32_t result = components | mask_;
    // With a geoid, either height yields the other. Components 3 with a mask of 4 give 7, which
    // becomes 15; without a geoid the result stays 7.
    if (geoid_) {
        if (result & 8)
            result |= 4;
        else if (result & 4)
            result |= 8;
    }
    return result;
}

tAdjustStationTable::tAdjustStationTable() = default;

tAdjustStationTable::~tAdjustStationTable() { Clear(); }

void tAdjustStationTable::Attach(tAdjustNetwork* network)
{
    // Attaching again starts from empty tables, so station numbers of an earlier engine network
    // cannot survive.
    Clear();
    tAdjustNetworkPart::Attach(network);
    names_ = std::make_unique<tSkipList2<std::string, char>>();
    points_ = std::make_unique<tSkipList2<std::int32_t, Entry>>();
    pointTableID_ = tTableQuery::TableIDFromTableType(ttPoint);
}

void tAdjustStationTable::Clear()
{
    ClosePoints();
    names_.reset();
    points_.reset();
    order_.clear();
}

void tAdjustStationTable::OpenPoints()
{
    // Openings are not counted: one ClosePoints closes the set for everyone, so a caller should
    // close it only if it opened it.
    if (pointRS_) return;
    pointRS_ = std::make_unique<tAdjustPointRS>();
    pointRS_->Open(nullptr, 3, 3, 512);
}

void tAdjustStationTable::ClosePoints()
{
    if (!pointRS_) return;
    pointRS_->Close();
    pointRS_.reset();
}

bool tAdjustStationTable::SeekPoint(long pointID)
{
    return pointRS_ && pointRS_->IsOpen() && pointRS_->SeekByHandle(pointID);
}

// The pointer leads into the record set's own row and is dead after ClosePoints; copy the row to
// keep it.
tZorPointTbl* tAdjustStationTable::CurrentPoint()
{
    return pointRS_ && pointRS_->IsOpen() ? &pointRS_->RowData() : nullptr;
}

void tAdjustStationTable::EditPoint()
{
    if (pointRS_ && pointRS_->IsOpen()) pointRS_->Edit();
}

long tAdjustStationTable::EndEditPoint(bool recompute)
{
    if (!pointRS_ || !pointRS_->IsOpen()) return E_FAIL;
    // The stored queries find held points by the boolean: it follows the horizontal fix flag.
    tZorPointTbl& row = pointRS_->RowData();
    row.fHorizontalFixed = row.NetworkFlowOut ? 1 : 0;
    return recompute ? pointRS_->Update() : pointRS_->UpdateWithoutRecompute();
}

// Takes the engine's orientated grid axes back to the project's. The masks are not consulted, so a
// component the engine does not know comes out as its stored number, not as null.
void tAdjustStationTable::StationToCoordinates(const KT_Station& record, tNEE& nee, tLLH& llh)
{
    llh = tLLH(tConvert::DLLLatLongToRadians(record.latitude), tConvert::DLLLatLongToRadians(record.longitude),
               record.ellipsoidalHeight);
    const tNEE orientated(record.northing, record.easting, record.elevation);
    if (const tTolvarWorldTransformer* projection = adjust_stations::Projection()) {
        tTolvarWorldCoord grid(projection);
        grid.AsOrientatedNEE(orientated, kNullDouble);
        nee = grid.AsNEE();
    } else {
        nee = orientated;
    }
}

std::int32_t tAdjustStationTable::FindStation(long pointID) const
{
    if (!points_) return 0;
    const Entry* entry = points_->Find(static_cast<std::int32_t>(pointID));
    return entry ? entry->station : 0;
}

bool tAdjustStationTable::GetEntry(long pointID, Entry& entry) const
{
    const Entry* found = points_ ? points_->Find(static_cast<std::int32_t>(pointID)) : nullptr;
    // A miss resets the caller's entry, so no values of an earlier lookup remain in it.
    entry = found ? *found : Entry();
    return found != nullptr;
}

void tAdjustStationTable::StationFromRow(const tZorPointTbl& row, KT_Station& record) const
{
    using adjust_stations::Zero;
    // Fields not set below, such as heldMask, reach the engine as zero.
    std::memset(&record, 0, sizeof record);
    tAdjustNetwork::EngineName(row.PointID, record.name);
    record.pointId = row.PointID;
    const tTolvarWorldTransformer* projection = adjust_stations::Projection();

    double north = kNullDouble, east = kNullDouble, elevation = kNullDouble;
    if (projection) {
        tTolvarWorldCoord grid(projection);
        grid.AsNEE(tNEE(row.Northing, row.Easting, row.Elevation), kNullDouble);
        const tNEE orientated = grid.AsOrientatedNEE();
        north = orientated.North();
        east = orientated.East();
        elevation = orientated.Elevation();
    } else {
        north = row.Northing;
        east = row.Easting;
        elevation = row.Elevation;
    }
    record.northing = Zero(north);
    record.easting = Zero(east);
    record.elevation = Zero(elevation);

    const tAdjustNetwork* network = Network();
    const bool wgs = network ? network->Mode() != 0 : true;
    double latitude = kNullDouble, longitude = kNullDouble, height = kNullDouble;
    if (wgs) {
        // Without a projection or a full position all three values stay null, so the row's
        // ellipsoidal height is dropped too.
        if (projection && !IsNullDouble(row.Latitude) && !IsNullDouble(row.Longitude)) {
            tTolvarWorldCoord local(projection);
            local.AsLocalLLH(tLLH(row.Latitude, row.Longitude, row.EllipsoidHeight), row.Elevation);
            const tLLH w = local.AsWGS();
            latitude = w.Latitude();
            longitude = w.Longitude();
            // The row decides whether a height exists; the number the transformation returns for a
            // null height is not used.
            height = IsNullDouble(row.EllipsoidHeight) ? kNullDouble : w.Height();
        }
    } else {
        latitude = row.Latitude;
        longitude = row.Longitude;
        height = row.EllipsoidHeight;
        // Once the project is marked as thumped, the height sent is the WGS one, while latitude
        // and longitude stay local.
        int thumped = 0;
        if (projection && tProjCfg::Get(tString("Adjustment"), tString("Thumping Done"), thumped) && thumped &&
            !IsNullDouble(row.Latitude) && !IsNullDouble(row.Longitude) && !IsNullDouble(row.EllipsoidHeight)) {
            tTolvarWorldCoord local(projection);
            local.AsLocalLLH(tLLH(row.Latitude, row.Longitude, row.EllipsoidHeight), kNullDouble);
            height = local.AsWGS().Height();
        }
    }
    record.latitude = IsNullDouble(latitude) ? 0.0 : tConvert::RadiansToDLLAngle(latitude);
    record.longitude = IsNullDouble(longitude) ? 0.0 : tConvert::RadiansToDLLAngle(longitude);
    record.ellipsoidalHeight = Zero(height);

    const bool horizontal = !IsNullDouble(latitude) && !IsNullDouble(longitude);
    const bool hasElevation = !IsNullDouble(elevation);
    const bool hasHeight = !IsNullDouble(height);
    // A point with position and elevation but no ellipsoidal height gets 3 + 8 = 11.
    record.knownMask = (horizontal ? 3 : 0) | (hasElevation ? 8 : 0) | (hasHeight ? 4 : 0);
    // A component is fixed only if it is also known. With known 11 and the flags for position and
    // ellipsoidal height set, the result is 3.
    record.fixedMask = ((horizontal && row.NetworkFlowOut) ? 3 : 0) | ((hasElevation && row.FlowOut2) ? 8 : 0) |
                       ((hasHeight && row.FlowOut3) ? 4 : 0);
}

// Tells the user, records the same message as the network's load error and returns false, so that
// callers can return its result directly.
bool tAdjustStationTable::Refuse(unsigned text, const std::string& name)
{
    std::string message = LoadStr(text);
    const auto at = message.find("%1");
    if (at != std::string::npos) message.replace(at, 2, name);
    AfxMessageBox(message.c_str(), MB_OK);
    if (tAdjustNetwork* network = Network()) network->SetLoadError(tString(message.c_str()), 0, true);
    return false;
}

// Returns the point's station, making it on first use. True with station 0 means that no station
// is needed; false means that the point was refused or the tables do not exist.
bool tAdjustStationTable::CreateStation(long pointID, std::int32_t& station, const tObservationMask& mask, bool geoidOnly)
{
    if (!points_) return false;
    station = 0;
    if (pointID == 0) return true;
    if (Entry* entry = points_->Find(static_cast<std::int32_t>(pointID))) {
        if (entry->station == 0) return false;
        // Each further observation widens the mask: 3 from an angle and then 8 from a vertical
        // angle give 11.
        entry->observed = mask.Apply(entry->observed);
        station = entry->station;
        return true;
    }
    // A caller creating many stations can open the set beforehand; it is then reused and left open
    // here.
    const bool opened = !pointRS_;
    if (opened) OpenPoints();
    const bool found = SeekPoint(pointID);
    tZorPointTbl row{};
    // Copied because closing the set below destroys its row.
    if (found) row = pointRS_->RowData();
    if (opened) ClosePoints();
    // A missing row must not build its station from whatever row the set holds.
    if (!found) return Refuse(kRefusedText, std::to_string(pointID));
    // The point is known to exist by now, but no station is made or entered, so a later call
    // without this flag can still create it.
    if (geoidOnly) return true;

    KT_Station record;
    StationFromRow(row, record);
    const tAdjustNetwork* network = Network();
    std::int32_t made = 0;
    int result = KeltorNetworkCalls().CreateStation(network ? network->Handle() : 0, 0, &record, &made);
    const std::string lower = adjust_stations::Lower(row.Name);
    // Names are compared without case, so "P1" and "p1" collide. The collision takes status 33,
    // which selects the duplicate name message below.
    if (result == 0) {
        if (!names_)
            result = KT_StatusUnknownStation;
        else if (names_->Find(lower))
            result = 33;
    }
    if (result != 0) {
        station = 0;
        return Refuse(result == 33 ? kDuplicateNameText : kRefusedText, row.Name);
    }
    Entry entry;
    entry.station = made;
    entry.observed = mask.Apply(0);
    entry.known = record.knownMask;
    // The entry, the name and the order are added together, and only after every check has passed.
    points_->Insert(static_cast<std::int32_t>(pointID), entry);
    names_->Insert(lower, 1);
    order_.push_back(static_cast<std::int32_t>(pointID));
    station = made;
    return true;
}

void tAdjustStationTable::OnPointChanged(tCRUDEvent* event)
{
    tAdjustNetwork* network = Network();
    if (!event || !network || event->Handle().TableID() != pointTableID_ || pointTableID_ == 0) return;
    const std::int32_t station = FindStation(event->Handle().recordID);
    // Cleared before the station test, because a point that was refused has no station and editing
    // it may remove the cause.
    network->ClearLoadError();
    if (station == 0) return;
    if (event->Kind() == eBeforeDelete) {
        network->Invalidate();
        return;
    }
    // A network that is already stale is not patched.
    if (event->Kind() != eAfterEdit || !network->IsCurrent()) return;
    // The adjustment's own write-back (and the recompute it asks for) moves the points to the
    // stations' adjusted values: the network and its results stay current.
    if (network->WritingBack()) return;
    const auto* row = static_cast<const tZorPointTbl*>(event->Row());
    if (!row) return;
    KT_Station record;
    StationFromRow(*row, record);
    Entry entry;
    if (GetEntry(event->Handle().recordID, entry) && entry.station) {
        // Only observed components may stay known or fixed: known 15 with observed 3 becomes 3.
        record.fixedMask &= entry.observed;
        record.knownMask &= entry.observed;
    }
    // The anchor point must have a horizontal position. If none is left after the cut above,
    // latitude and longitude 0 are declared known.
    if (event->Handle().recordID == network->AnchorPointID() && !(record.knownMask & 3)) {
        record.knownMask |= 3;
        record.latitude = 0.0;
        record.longitude = 0.0;
    }
    // Holds only in a horizontal adjustment without GPS observations. The station still needs an
    // elevation, so the project's default stands in; if there is none, the network becomes stale
    // and the station is not modified.
    if (HorizontalCounts() && !HeightsCount() && !(record.knownMask & 8)) {
        const tTolvarWorldTransformer* projection = adjust_stations::Projection();
        tLLH location;
        double elevation = kNullDouble;
        if (projection) projection->DefaultLocation(location, elevation);
        if (IsNullDouble(elevation)) {
            network->Invalidate();
            return;
        }
        record.elevation = elevation;
        record.knownMask |= 8;
    }
    network->RequestCompute();
    KeltorNetworkCalls().ModifyStation(network->Handle(), station, 127, &record);
}

int tAdjustStationTable::ReadStationByNumber(int n, KT_Station& record)
{
    const tAdjustNetwork* network = Network();
    const int status = KeltorNetworkCalls().GetStationDataByNumber(network ? network->Handle() : 0, 1, n, &record);
    // Only the known mask is cut here; the fixed and held masks stay as the engine gave them,
    // unlike in ReadStation.
    if (!HorizontalCounts()) record.knownMask &= ~3;
    if (!HeightsCount()) record.knownMask &= ~12;
    return status;
}

int tAdjustStationTable::ReadStation(int station, KT_Station& record)
{
    // The record is left untouched in this case, so check the status before reading it.
    if (station == 0) return KT_StatusUnknownStation;
    const tAdjustNetwork* network = Network();
    const int status = KeltorNetworkCalls().GetStationData(network ? network->Handle() : 0, station, &record);
    if (!HorizontalCounts()) {
        record.knownMask &= ~3;
        record.fixedMask &= ~3;
        record.heldMask &= ~3;
    }
    if (!HeightsCount()) {
        // Both height bits go together: 15 becomes 3.
        record.knownMask &= ~12;
        record.fixedMask &= ~12;
        record.heldMask &= ~12;
    }
    return status;
}

void tAdjustStationTable::RefreshKnownMasks()
{
    if (!points_) return;
    const tAdjustNetwork* network = Network();
    bool stop = false;
    points_->ForEach([&](std::int32_t, Entry& entry) {
        if (stop) return;
        KT_Station record{};
        if (entry.station == 0 ||
            KeltorNetworkCalls().GetStationData(network ? network->Handle() : 0, entry.station, &record) != 0) {
            // The first failure turns the remaining visits into no-ops: entries already visited
            // have new masks, later ones keep their old ones.
            stop = true;
            return;
        }
        entry.known = record.knownMask;
    });
}

bool tAdjustStationTable::HorizontalCounts()
{
    tAdjustNetwork* network = Network();
    if (!network) return false;
    // GPS observations count for position and heights alike, whatever the defaults say; without
    // them the two-dimensional setting decides.
    return network->Observations().HasGPSObservations() || network->ObservationDefaults().performTwoDAdjustment;
}

bool tAdjustStationTable::HeightsCount()
{
    tAdjustNetwork* network = Network();
    if (!network) return false;
    return network->Observations().HasGPSObservations() || network->ObservationDefaults().performOneDAdjustment;
}

// Reads the row's flags alone. Unlike the mask in StationFromRow, it can include a component that
// has no value.
std::int32_t tAdjustStationTable::PointFixedMask(const tZorPointTbl* row)
{
    if (!row) return 0;
    return (row->NetworkFlowOut ? 3 : 0) | (row->FlowOut2 ? 8 : 0) | (row->FlowOut3 ? 4 : 0);
}

// A component is open when its quality is 0. Qualities of 0 for position, 2 for elevation and 0
// for ellipsoidal height give 3 + 4 = 7.
std::int32_t tAdjustStationTable::PointOpenMask(const tZorPointTbl* row)
{
    if (!row) return 0;
    return (row->HorizontalQuality == 0 ? 3 : 0) | (row->ElevationQuality == 0 ? 8 : 0) |
           (row->EllipsoidHeightQuality == 0 ? 4 : 0);
}
