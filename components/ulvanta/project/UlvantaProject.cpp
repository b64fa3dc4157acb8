// The raw GPS data objects' project side: a group read from the rows that the raw data import
// stored in the open project, and the setters that write their row back at once.
//
// The row mapping, table by table (memory times are seconds since 1970 on the GPS scale, row
// times seconds since 1980-01-06 on the same scale; a null time stays null):
//   survey       one CDB row: Name the file name, Start/StopTime the file span, EditStart/
//                EditStopTime the used window, DataValue1/2 settings[0..1], DataCount1/2
//                values[0..1], DataCount5 0 (no L2), 1 (L2) or 2 (L2 and its code) flags[0..1],
//                fDataFlag1..3 flags[2..4]; GPSReceiverEquipmentID the receiver and
//                GPSAntennaEquipmentID the data collector (GPS Equipment Info: Type, ModelName
//                text1, SerialName text2, FirmwareVersion text3). Kinematic (kind 2) when one of
//                its segments has type 3, 4 or 5.
//   occupation   one Segment row of the CDB (Start/StopTime the outer interval, EditStart/
//                EditStopTime the inner one, SegmentType) with its Point Obs row of type 1 (a
//                segment without one is no occupation)
//                (Time, Type; PointID 0 for a kinematic occupation without a point) and that
//                row's Antenna Setup (Start/StopTime, AntennaType, AntennaHeight,
//                AntennaMethodID the method).
//   station      the Point row of the Point Obs: Name, FeatureCode the note; the position of the
//                observation's Position Solution (navigated, source 0) or else the point's own
//                (keyed in).
//   tracked span one GPS Flags row (SVID the satellite; the columns in the order of
//                gpsobinfo_t, fFlag3..10 flags[0..7]; fFlag3..7 the disable flags, FlagCount5
//                the used window's keep word, both in Ulvanta.h).
//   ephemeris    one Ephemeris Update row (EphemerisWeek, Value1 toe, Value2 toc, Count1..3
//                IODE, IODC, health, Value3..5, Distance, Value6..8 the seven values, the flags).
//   event        a Point Obs row of type 0 of the CDB with its Event Properties row
//                (EventValue1 -2 kind 0, -1 kind 2, else kind 1 with that code; EventValue2 the
//                value).
#include "components/ulvanta/Ulvanta.h"

#include "engine/db/KodrinClient.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tZorPointRS.h"
#include "engine/db/tddbase.h"
#include "engine/access/tSelectionSet.h"
#include "engine/access/tSourceReference.h"
#include "engine/schema/tTableType.h"
#include "engine/settings/tUndoManager.h"
#include "platform/mfc/Prompter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

namespace ulvanta_project {

// A data span's times, counts and flags as its GPS Flags row holds them (all but its id).
void SpanFromRow(const tGPSFlagTbl& row, gpsobinfo_t& g)
{
    // The names pair by position, and SpanToRow must keep the same pairing in the other direction.
    // The id is left alone, so the caller sets it, and RefreshData can reuse this on a record that
    // already has one.
    g.startWeek = row.StartWeek;
    g.startSeconds = row.StartSeconds;
    g.stopWeek = row.StopWeek;
    g.stopSeconds = row.StopSeconds;
    g.code = row.FlagCode;
    g.count1 = row.FlagCount1;
    g.count2 = row.FlagCount2;
    g.count3 = row.FlagCount3;
    g.flag1 = row.fFlag1;
    g.flag2 = row.fFlag2;
    g.count4 = row.FlagCount4;
    g.count5 = row.FlagCount5;
    // The eight columns have separate names, so they are gathered in an array first. Index k here
    // is also the observable number used by SetDisabled, so fFlag3 is observable 0 and changing
    // this order would disable the wrong observable.
    const unsigned char values[8] = {row.fFlag3, row.fFlag4, row.fFlag5, row.fFlag6,
                                     row.fFlag7, row.fFlag8, row.fFlag9, row.fFlag10};
    for (int k = 0; k < 8; ++k) g.flags[k] = values[k];
}

// Point rows hold latitude and longitude in radians and the objects in memory hold degrees.
// ReadBaselinesFromKodrin divides by the same factor to get back to radians.
constexpr double kDegreesPerRadian = 57.29577951308232;

// A row's time in memory, and back.
double FromRow(double t) { return t >= 1e307 ? kUlvantaNull : t + kUlvantaGpsEpoch; }
// Values of 1e307 and above count as null and come out as exactly kUlvantaNull, so a null survives
// a read and a write and can be compared for equality. A time equal to kUlvantaGpsEpoch becomes 0
// in the row.
double ToRow(double t) { return t >= 1e307 ? kUlvantaNull : t - kUlvantaGpsEpoch; }
// Null coordinates pass through unscaled, otherwise the multiplication would change the null
// value.
double Degrees(double radians) { return radians >= 1e307 ? kUlvantaNull : radians * kDegreesPerRadian; }

// The size is deduced from the array, so this works on real char arrays and not on pointers. Text
// that is too long is cut: in an 8 byte field "abcdefghij" becomes "abcdefg". The text must not be
// null and must not lie inside the field, because the field is cleared first.
template <std::size_t N>
void Copy(char (&field)[N], const char* text)
{
    std::memset(field, 0, N);
    // One byte less than the field is copied, so the zero left by the memset ends the string even
    // when the text is cut.
    std::strncpy(field, text, N - 1);
}

// The SQL of the rows of a table whose column holds a row id of ours (never outside input).
std::string RowsOf(const char* table, const char* column, long id)
{
    // For table "Segment", column "CDBID" and id 7 the text ends in WHERE [Segment].[CDBID]=7. The
    // brackets are needed because several names contain spaces, such as "Point Obs". The longest
    // table name used here gives a query of about 80 characters.
    char sql[160];
    std::snprintf(sql, sizeof sql, "SELECT * FROM [%s] WHERE [%s].[%s]=%ld", table, table, column, id);
    return sql;
}

// Leaves the record set on the first match, so callers test IsEOF and read at once, without a
// MoveFirst of their own. There is no ORDER BY: callers that need an order sort in memory. The
// caller closes the record set.
template <class RS>
void OpenRows(RS& rs, const char* table, const char* column, long id)
{
    rs.Open(RowsOf(table, column, id).c_str(), 3, 1, 1);
    rs.MoveFirst();
}

// Returns whether the row was found, which becomes the survey's hasReceiver_ or hasDataCollector_.
// On false the record is untouched.
bool ReadEquipment(long id, a_rxc_t& record)
{
    if (id == 0) return false;
    tGPSEquipmentInfoRS rs;
    rs.OpenTable(3);
    const bool found = rs.SeekByHandle(id);
    if (found) {
        const tGPSEquipmentInfoTbl& row = rs.RowData();
        record.id = id;
        record.type = row.Type;
        Copy(record.text1, row.ModelName);
        Copy(record.text2, row.SerialName);
        Copy(record.text3, row.FirmwareVersion);
    }
    rs.Close();
    return found;
}

// Fills the station from the Point row first and then lets the observation's own solution replace
// the position. With no point id or no Point row the occupation is left without a station, so
// users of station_ must expect null.
void ReadStation(Cdoccobj& occupation, long pointId, long observationId)
{
    if (pointId == 0) return;
    tZorPointRS points;
    points.OpenTable(3);
    if (!points.SeekByHandle(pointId)) {
        points.Close();
        return;
    }
    auto station = std::make_unique<Cdstatobj>();
    a_point_t& p = station->point_;
    const tZorPointTbl& row = points.RowData();
    p.id = pointId;
    Copy(p.name, row.Name);
    Copy(p.shortName, row.Name);
    Copy(p.note, row.FeatureCode);
    p.latitude = Degrees(row.Latitude);
    p.longitude = Degrees(row.Longitude);
    p.height = row.EllipsoidHeight;
    p.quality = 200;
    // These are the values for a point without a solution. RefreshData later looks at
    // positionSource_ to decide whether the Point row may replace the position.
    station->positionSource_ = kUlvantaKeyedIn;
    points.Close();
    tPositionSolutionRS solutions;
    OpenRows(solutions, "Position Solution", "PointObsID", observationId);
    // The first solution row returned is the one used; further rows for the same observation are
    // not looked at.
    if (!solutions.IsEOF()) {
        const tPositionSolutionTbl& s = solutions.RowData();
        p.latitude = Degrees(s.Latitude);
        p.longitude = Degrees(s.Longitude);
        p.height = s.EllipsoidHeight;
        p.quality = kUlvantaNavigated;
        station->positionSource_ = 0;
    }
    solutions.Close();
    occupation.station_ = std::move(station);
}

// known: the segment's observation when the caller has its row already (no query then).
void ReadOccupation(Cdsurvobj& survey, const tSegmentTbl& segment, const tPointObsTbl* known = nullptr)
{
    // The occupation is built apart from the survey and handed over at the very end, so the early
    // return below simply drops it.
    auto occupation = std::make_unique<Cdoccobj>();
    a_segment_t& s = occupation->segment_;
    s.id = segment.SegmentID;
    s.start = FromRow(segment.StartTime);
    s.stop = FromRow(segment.StopTime);
    s.editStart = FromRow(segment.EditStartTime);
    s.editStop = FromRow(segment.EditStopTime);
    s.segmentType = segment.SegmentType;
    occupation->importFlag = occupation->storedFlag = true;
    // Both ids are found in the observation row and are needed after its record set is closed, so
    // the lambda carries them out.
    long pointId = 0, setupId = 0;
    // The first observation that is not an event's.
    auto take = [&](const tPointObsTbl& row) {
        // False makes the loop go on to the next row. An event's row can share the segment, and
        // taking it would give the occupation the event's id and time.
        if (row.Type == 0) return false;
        a_pointobs_t& o = occupation->obs_;
        if (row.ObservationStatus == 1) occupation->MarkAsDeleted();
        o.id = row.PointObservationID;
        o.time = FromRow(row.Time);
        o.obsType = row.Type;
        o.importDefault = 1;
        pointId = row.PointID;
        setupId = row.AntennaSetupID;
        return true;
    };
    // The result of take is not needed here: if the known row is an event's, obs_.id stays 0 and
    // the check below ends the read.
    if (known) {
        take(*known);
    } else {
        tPointObsRS observations;
        OpenRows(observations, "Point Obs", "Segment ID", segment.SegmentID);
        for (; !observations.IsEOF(); observations.MoveNext())
            if (take(observations.RowData())) break;
        observations.Close();
    }
    // A segment whose observation was removed holds no occupation any more (its events stay).
    if (occupation->obs_.id == 0) return;
    // -1 stands for a type or method that is not known, and it stays when there is no setup row.
    // WriteNewRows tests for negative values and does not write them.
    a_antsetup_t& a = occupation->antenna_.setup_;
    a.antennaType = -1;
    a.method = -1;
    occupation->antenna_.method_.method = -1;
    if (setupId != 0) {
        tAntennaSetupRS setups;
        setups.OpenTable(3);
        if (setups.SeekByHandle(setupId)) {
            const tAntennaSetupTbl& row = setups.RowData();
            a.id = setupId;
            a.start = FromRow(row.StartTime);
            a.stop = FromRow(row.StopTime);
            a.antennaType = row.AntennaType;
            a.antennaHeight = row.AntennaHeight;
            a.method = row.AntennaMethodID;
            // The method has no row of its own: it shares the setup's id, and its value is held
            // both in setup_ and in method_. The code that changes one changes the other too.
            occupation->antenna_.method_.id = setupId;
            occupation->antenna_.method_.method = row.AntennaMethodID;
        }
        setups.Close();
    }
    // This has to follow the observation, whose id is the key to the position solutions.
    ReadStation(*occupation, pointId, occupation->obs_.id);
    // One such segment is enough, and later static ones do not set the kind back. Segments without
    // an observation have already returned above and do not count.
    if (s.segmentType >= 3) survey.kind = 2;
    survey.occupations.push_back(std::move(occupation));
}

// Finds the satellite of a number or makes it. The map's raw pointers stay valid while the vector
// grows, because the vector moves the owning pointers and not the satellites themselves.
Cdsvobj& Satellite(Cdsurvobj& survey, std::map<int, Cdsvobj*>& byNumber, int prn)
{
    auto found = byNumber.find(prn);
    if (found != byNumber.end()) return *found->second;
    auto satellite = std::make_unique<Cdsvobj>();
    char id[16];
    // The number is padded to three places, giving "PRN  5" and "PRN 12". Sorting these texts
    // therefore gives numeric order; without the padding "PRN12" would come before "PRN5".
    std::snprintf(id, sizeof id, "PRN%3d", prn);
    satellite->id_ = id;
    Cdsvobj* raw = satellite.get();
    byNumber[prn] = raw;
    survey.satellites.push_back(std::move(satellite));
    return *raw;
}

// Spans and ephemerides are read in two passes that share one map, so both kinds for a number end
// up in the same satellite. A number seen in just one of the tables still gets its satellite.
void ReadSatellites(Cdsurvobj& survey, long cdbId)
{
    std::map<int, Cdsvobj*> byNumber;
    tGPSFlagRS flags;
    OpenRows(flags, "GPS Flags", "CDBID", cdbId);
    for (; !flags.IsEOF(); flags.MoveNext()) {
        const tGPSFlagTbl& row = flags.RowData();
        auto span = std::make_unique<Cdgpsobj>();
        gpsobinfo_t& g = span->data_;
        g.id = row.GPSFlagID;
        // The flags must be filled in before the mask is asked for, as the deleted mark depends on
        // them.
        SpanFromRow(row, g);
        // A span with an observable the surveyor disabled shows as deleted.
        if (span->OwnDisabledMask() != 0) span->MarkAsDeleted();
        Satellite(survey, byNumber, row.SVID).tracking.push_back(std::move(span));
    }
    flags.Close();
    tEphemerisUpdateRS ephemerides;
    OpenRows(ephemerides, "Ephemeris Update", "CDBID", cdbId);
    for (; !ephemerides.IsEOF(); ephemerides.MoveNext()) {
        const tEphemerisUpdateTbl& row = ephemerides.RowData();
        auto ephemeris = std::make_unique<Cdephobj>();
        ephinfo_t& e = ephemeris->data_;
        e.id = row.EphemerisUpdateID;
        e.week = row.EphemerisWeek;
        e.toe = row.EphemerisValue1;
        e.toc = row.EphemerisValue2;
        e.iode = row.EphemerisCount1;
        e.iodc = row.EphemerisCount2;
        e.health = row.EphemerisCount3;
        e.flag1 = row.fEphemerisFlag1;
        e.flag2 = row.fEphemerisFlag2;
        const double values[7] = {row.EphemerisValue3, row.EphemerisValue4, row.EphemerisValue5, row.EphemerisDistance,
                                  row.EphemerisValue6, row.EphemerisValue7, row.EphemerisValue8};
        for (int k = 0; k < 7; ++k) e.values[k] = values[k];
        Satellite(survey, byNumber, row.SVID).ephemerides.push_back(std::move(ephemeris));
    }
    ephemerides.Close();
    // Sorting waits until both passes are done, since the ephemeris pass can still add satellites.
    std::sort(survey.satellites.begin(), survey.satellites.end(),
              [](const auto& a, const auto& b) { return a->id_ < b->id_; });
    // AddGPSObjCopy falls back on this id when the span it copies has no row to take the CDB from.
    for (auto& satellite : survey.satellites) satellite->cdbId_ = cdbId;
}

// Reads the rows that ReadOccupation passes over. An event without an Event Properties row is
// kept, with the kind, code and value its record starts with.
void ReadEvents(Cdsurvobj& survey, long cdbId)
{
    tPointObsRS observations;
    OpenRows(observations, "Point Obs", "CDB ID", cdbId);
    // One record set is opened again for each event, so it has to be closed at the end of each
    // round.
    tEventPropertiesRS properties;
    for (; !observations.IsEOF(); observations.MoveNext()) {
        const tPointObsTbl& row = observations.RowData();
        if (row.Type != 0) continue;
        auto event = std::make_unique<Cdevtobj>();
        a_evt_t& e = event->data_;
        if (row.ObservationStatus == 1) event->MarkAsDeleted();
        e.id = row.PointObservationID;
        e.time = FromRow(row.Time);
        OpenRows(properties, "Event Properties", "PointObsID", row.PointObservationID);
        if (!properties.IsEOF()) {
            const tEventPropertiesTbl& p = properties.RowData();
            // A stored -2 gives kind 0 and -1 gives kind 2. A stored 7 gives kind 1 with code 7;
            // for the other two kinds the code is set to 0, so the markers never show up as codes.
            e.kind = p.EventValue1 == -2 ? 0 : p.EventValue1 == -1 ? 2 : 1;
            e.code = static_cast<std::int16_t>(e.kind == 1 ? p.EventValue1 : 0);
            e.value = p.EventValue2;
        }
        properties.Close();
        survey.events.push_back(std::move(event));
    }
    observations.Close();
    // Stable, so events with the same time keep the order in which the rows came.
    std::stable_sort(survey.events.begin(), survey.events.end(),
                     [](const auto& a, const auto& b) { return a->data_.time < b->data_.time; });
}

// Edits the row of the record set's table with the given id; false when it is gone or refused.
template <class RS, class Change>
bool EditRow(long id, Change change)
{
    // Id 0 means that the object has no row, so setters can be called on objects held in memory
    // alone and nothing is written.
    if (id == 0) return false;
    RS rs;
    rs.OpenTable(3);
    bool written = false;
    if (rs.SeekByHandle(id)) {
        rs.Edit();
        // The change is given the row as stored and assigns the columns it is about; the others
        // keep their values. It is not called when the row is missing.
        change(rs.RowData());
        written = SUCCEEDED(rs.Update());
    }
    rs.Close();
    return written;
}

// Reads the row of the id; false when there is none.
template <class RS, class Read>
bool ReadRow(long id, Read read)
{
    // The callback runs at most once, and not at all without a row. Callers rely on this:
    // variables they capture keep their starting values when nothing is found.
    if (id == 0) return false;
    RS rs;
    rs.OpenTable(3);
    const bool found = rs.SeekByHandle(id);
    if (found) read(rs.RowData());
    rs.Close();
    return found;
}

// Whether a row of the table has the value in the column (a row id of ours).
template <class RS>
bool Refers(const char* table, const char* column, long id)
{
    // The type chooses the record set that opens the query, so it has to match the table named in
    // the text.
    RS rs;
    OpenRows(rs, table, column, id);
    const bool found = !rs.IsEOF();
    rs.Close();
    return found;
}

// The seek comes first and its failure skips the delete. False covers no id, no row and a refused
// delete alike; callers clear their id on true where they need to know.
template <class RS>
bool DeleteRow(long id)
{
    if (id == 0) return false;
    RS rs;
    rs.OpenTable(3);
    const bool deleted = rs.SeekByHandle(id) && SUCCEEDED(rs.Delete());
    rs.Close();
    return deleted;
}

// Whether any row but the point's own still refers to the point: observations, keyed
// coordinates, lines and set-ups.
bool PointInUse(long pointId)
{
    // An observation still pointing at the point counts as use, including that of the occupation
    // being removed. Callers therefore delete that observation, or set its PointID to 0, before
    // asking. The queries stop at the first hit.
    return Refers<tPointObsRS>("Point Obs", "PointID", pointId) ||
           Refers<tLLCoordinateRS>("LLCoordinate", "PointID", pointId) ||
           Refers<tNECoordinateRS>("NECoordinate", "PointID", pointId) ||
           Refers<tLLStartCoordinateRS>("LLStartCoordinate", "PointID", pointId) ||
           Refers<tTerrestrialSetupRS>("Terrestrial Setup", "PointID", pointId) ||
           Refers<tLineRS>("Line", "StartPointID", pointId) || Refers<tLineRS>("Line", "EndPointID", pointId);
}

} // namespace ulvanta_project

using namespace ulvanta_project;

// ---- Cdgroupobj

int Cdgroupobj::LoadFromKodrin(KodrinClient* client)
{
    // The old contents go first, so loading twice does not double the surveys. Pointers to surveys
    // and baselines obtained earlier are invalid afterwards.
    RemoveSurveyData();
    client_ = client;
    boundToProject_ = true;
    try {
        tCDBRS cdb;
        cdb.Open("SELECT * FROM [CDB] ORDER BY [CDB].[CDBID]", 3, 1, 1);
        for (cdb.MoveFirst(); !cdb.IsEOF(); cdb.MoveNext()) AddSurveyFromKodrin(cdb, client);
        cdb.Close();
        // Baselines come last because their ends are looked up among the occupations just read.
        // When a survey throws, this step is skipped and the list stays empty.
        ReadBaselinesFromKodrin();
    } catch (...) {
        // The project could not be read: the group keeps what it read so far.
        return 0;
    }
    return 1;
}

namespace ulvanta_project {

// A vector's earth-centred components turned into east, north and up at a position (radians).
void LocalComponents(const tVectorTbl& v, double latitude, double longitude, Cdblobj& bl)
{
    // The rotation is written out by rows. At latitude 0 and longitude 0 the sines are 0 and the
    // cosines 1, so east is DeltaY, north is DeltaZ and up is DeltaX. Degrees passed here would
    // give wrong components without any error.
    const double sf = std::sin(latitude), cf = std::cos(latitude), sl = std::sin(longitude), cl = std::cos(longitude);
    bl.de_ = -sl * v.DeltaX + cl * v.DeltaY;
    bl.dn_ = -sf * cl * v.DeltaX - sf * sl * v.DeltaY + cf * v.DeltaZ;
    bl.du_ = cf * cl * v.DeltaX + cf * sl * v.DeltaY + sf * v.DeltaZ;
    // The length does not depend on the rotation, so it is taken from the original components: 3,
    // 4 and 12 give 13.
    bl.distance_ = std::sqrt(v.DeltaX * v.DeltaX + v.DeltaY * v.DeltaY + v.DeltaZ * v.DeltaZ);
}

// The processed vector of a pair, when its Vector row (and that row's Solution) can be read; its
// components turned at the from station's position (radians).
void ReadVector(Cdblobj& bl, long vectorId, double latitude, double longitude)
{
    // The row is copied out so that the Vector record set is closed before the Solution row is
    // read. Without a Vector row the baseline keeps its starting values.
    tVectorTbl v{};
    if (!ReadRow<tVectorRS>(vectorId, [&](const tVectorTbl& row) { v = row; })) return;
    bl.processor_ = v.ProcessorType == 1 ? 1 : 0;
    bl.start_ = FromRow(v.StartTime);
    bl.stop_ = FromRow(v.StopTime);
    LocalComponents(v, latitude, longitude, bl);
    // A SolutionID of 0 or a missing row leaves the solution fields as they were, while the times
    // and components set above stay.
    ReadRow<tSolutionRS>(v.SolutionID, [&](const tSolutionTbl& row) {
        // Types 1 to 4 are taken over and everything else becomes 0, so a stored 3 stays 3 and a
        // stored 7 becomes 0.
        bl.solution_ = row.SolutionType >= 1 && row.SolutionType <= 4 ? row.SolutionType : 0;
        bl.ratio_ = row.Ratio;
        bl.refvar_ = row.ReferenceVariance;
        bl.rms_ = row.RMS;
    });
}

} // namespace ulvanta_project

// Rebuilds the whole list, so pointers to earlier baselines become invalid. It works from the
// surveys in memory and is called once they are complete.
void Cdgroupobj::ReadBaselinesFromKodrin()
{
    baselines.clear();
    // The observations of the group's occupations, by id, with their stations.
    std::map<long, const Cdstatobj*> stationOf;
    // The map borrows the station pointers for the length of this call. An occupation without a
    // station is entered with null, which tells "in the group but without a point" from "not in
    // the group".
    for (auto& survey : surveys)
        for (auto& occ : survey->occupations)
            if (occ->GetObsData()->id != 0) stationOf[occ->GetObsData()->id] = occ->GetStatInfo();
    // With no stored observation in the group no pair can belong to it, and the query over the
    // whole pair table is spared.
    if (stationOf.empty()) return;
    std::vector<tPointObsPairTbl> pairs;
    {
        tPointObsPairRS rs;
        // The table is read in full and filtered in memory. One end in the group is enough to keep
        // a pair. The pairs are collected before any lookup, so this record set is closed when the
        // others open.
        rs.Open("SELECT * FROM [Point Obs Pair] ORDER BY [Point Obs Pair].[PointObsPairID]", 3, 1, 1);
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
            if (stationOf.count(rs.RowData().PtObsID1) || stationOf.count(rs.RowData().PtObsID2)) pairs.push_back(rs.RowData());
        rs.Close();
    }
    // An end outside the group: the point of its observation, placed where its Point row is.
    const auto pointOf = [&](long observationId, double& latitude, double& longitude) {
        // Stations hold degrees, while the Point rows used further down and LocalComponents work
        // in radians, so the values are turned back here. An occupation without a station gives
        // point 0 and leaves the coordinates alone.
        if (auto it = stationOf.find(observationId); it != stationOf.end()) {
            if (!it->second) return 0L;
            latitude = it->second->point_.latitude / kDegreesPerRadian;
            longitude = it->second->point_.longitude / kDegreesPerRadian;
            return it->second->GetStatdbID(1);
        }
        // Two steps lead from the observation to its point and from there to the position. If the
        // observation is gone, point stays 0 and the second lookup returns at once.
        long point = 0;
        ReadRow<tPointObsRS>(observationId, [&](const tPointObsTbl& row) { point = row.PointID; });
        ReadRow<tZorPointRS>(point, [&](const tZorPointTbl& row) {
            latitude = row.Latitude;
            longitude = row.Longitude;
        });
        return point;
    };
    for (const tPointObsPairTbl& pair : pairs) {
        auto bl = std::make_unique<Cdblobj>();
        bl->id_ = pair.PointObsPairID;
        double latitude = 0, longitude = 0, unused = 0;
        bl->fromStation_ = pointOf(pair.PtObsID1, latitude, longitude);
        // The position of the far end is thrown away: the vector is turned at the from station
        // alone, so one dummy takes both values.
        bl->toStation_ = pointOf(pair.PtObsID2, unused, unused);
        if (pair.ObservationStatus == 1) bl->MarkAsDeleted();
        // A pair without a vector is still listed, with both ends but no components or solution.
        if (pair.VectorID != 0) ReadVector(*bl, pair.VectorID, latitude, longitude);
        bl->SetGroup(this);
        baselines.push_back(std::move(bl));
    }
}

// Reads the row on which the record set stands and does not move it, so LoadFromKodrin can go on
// with MoveNext. The group owns the survey; the pointer returned lasts until the survey is
// removed.
Cdsurvobj* Cdgroupobj::AddSurveyFromKodrin(tCDBRS& cdb, KodrinClient* client)
{
    // A null client keeps the one the group already has.
    if (client) client_ = client;
    const tCDBTbl& row = cdb.RowData();
    auto survey = std::make_unique<Cdsurvobj>();
    a_cdb_t& c = survey->cdb_;
    c.id = row.CDBID;
    Copy(c.fileName, row.Name);
    // The raw file where its source reference keeps it (the almanac is read from it).
    survey->path_ = c.fileName;
    // The plain file name set above stands in when there is no reference or when its path comes
    // out empty.
    if (row.DatFileExtFileRefID != 0) {
        const tSourceReference source(row.DatFileExtFileRefID);
        const tString path = source.FullPath();
        if (!path.IsEmpty()) survey->path_ = path.str();
    }
    c.start = FromRow(row.StartTime);
    c.stop = FromRow(row.StopTime);
    c.editStart = FromRow(row.EditStartTime);
    c.editStop = FromRow(row.EditStopTime);
    c.settings[0] = static_cast<float>(row.DataValue1);
    c.settings[1] = static_cast<float>(row.DataValue2);
    c.values[0] = row.DataCount1;
    c.values[1] = row.DataCount2;
    // One count is spread over two flags: 0 gives false and false, 1 gives true and false, 2 gives
    // true and true.
    c.flags[0] = row.DataCount5 != 0;
    c.flags[1] = row.DataCount5 == 2;
    c.flags[2] = row.fDataFlag1 != 0;
    c.flags[3] = row.fDataFlag2 != 0;
    c.flags[4] = row.fDataFlag3 != 0;
    survey->hasReceiver_ = ReadEquipment(row.GPSReceiverEquipmentID, survey->receiver_);
    survey->hasDataCollector_ = ReadEquipment(row.GPSAntennaEquipmentID, survey->dataCollector_);
    const long cdbId = row.CDBID;
    {
        tSegmentRS segments;
        OpenRows(segments, "Segment", "CDBID", cdbId);
        // The rows are copied and the record set closed first, because ReadOccupation opens
        // several others. Sorting them by start also puts the occupations in start order, which
        // AddOccupationFromKodrin depends on when it looks for a place.
        std::vector<tSegmentTbl> rows;
        for (; !segments.IsEOF(); segments.MoveNext()) rows.push_back(segments.RowData());
        segments.Close();
        std::stable_sort(rows.begin(), rows.end(),
                         [](const tSegmentTbl& a, const tSegmentTbl& b) { return a.StartTime < b.StartTime; });
        for (const tSegmentTbl& s : rows) ReadOccupation(*survey, s);
    }
    ReadSatellites(*survey, cdbId);
    ReadEvents(*survey, cdbId);
    // Every object tells the group of its selection.
    Cdsurvobj& s = *survey;
    // The group is passed down object by object, including each antenna and, where there is one,
    // the station. An object added later needs the same, as AddOccupationFromKodrin does it.
    s.SetGroup(this);
    for (auto& occ : s.occupations) {
        occ->SetGroup(this);
        occ->GetAntInfo()->SetGroup(this);
        if (occ->GetStatInfo()) occ->GetStatInfo()->SetGroup(this);
    }
    for (auto& sv : s.satellites) {
        sv->SetGroup(this);
        for (auto& span : sv->tracking) span->SetGroup(this);
        for (auto& eph : sv->ephemerides) eph->SetGroup(this);
    }
    for (auto& evt : s.events) evt->SetGroup(this);
    // Set once for the group, and a hook that is already there is kept. It captures the group's
    // address, so the group must stay where it is in memory while the hook can be called.
    if (!selectionHook_) selectionHook_ = [this] { UpdateSelSet(); };
    // The survey joins the group when it is complete. If a read above throws, the half-built
    // survey is dropped and the group keeps the finished ones.
    surveys.push_back(std::move(survey));
    return surveys.back().get();
}

// Lets ReadOccupation append as usual, then takes the new occupation off the end and puts it in
// its place by start. Returns null when the segment has no observation that makes it an
// occupation.
Cdoccobj* Cdsurvobj::AddOccupationFromKodrin(const tSegmentTbl& segment, const tPointObsTbl* observation)
{
    // ReadOccupation returns nothing, so a changed count is the sign that it added one.
    const std::size_t before = occupations.size();
    ulvanta_project::ReadOccupation(*this, segment, observation);
    if (occupations.size() == before) return nullptr;
    std::unique_ptr<Cdoccobj> made = std::move(occupations.back());
    occupations.pop_back();
    // The list is in start order: the place is looked for from the end, where appended ones go.
    const double start = made->GetStartTime(1);
    // Steps back past occupations that start at the same time or later, so a new one goes in front
    // of those with an equal start. With starts 10, 20 and 30 a new 20 lands between 10 and 20.
    auto at = occupations.end();
    while (at != occupations.begin() && !((*(at - 1))->GetStartTime(1) < start)) --at;
    // The plain pointer is taken before the move, after which made is empty. Moving the owner
    // around in the vector does not move the occupation.
    Cdoccobj* raw = made.get();
    occupations.insert(at, std::move(made));
    if (Cdgroupobj* group = GetGroup()) {
        raw->SetGroup(group);
        raw->GetAntInfo()->SetGroup(group);
        if (raw->GetStatInfo()) raw->GetStatInfo()->SetGroup(group);
    }
    return raw;
}

// The set is built anew from the selection marks on each call, and an empty one is passed on too.
// Objects with id 0 are left out, as there is no record to name.
void Cdgroupobj::UpdateSelSet()
{
    // While suspended the call is noted and not carried out, so selecting many objects need not
    // hand a set to the client each time.
    if (selSetSuspended_) {
        selSetPending_ = true;
        return;
    }
    selSetPending_ = false;
    if (!boundToProject_ || !client_) return;
    tSelectionSet set;
    for (auto& survey : surveys) {
        if (survey->IsSelected()) set.Add(0, tRecordHandle(ttCDB, survey->GetCDBID()));
        for (auto& occ : survey->occupations) {
            if (occ->IsSelected() && occ->GetObsData()->id) set.Add(0, tRecordHandle(ttPointObs, occ->GetObsData()->id));
            if (Cdstatobj* station = occ->GetStatInfo(); station && station->IsSelected() && station->GetStatdbID(1))
                set.Add(0, tRecordHandle(ttPoint, station->GetStatdbID(1)));
        }
    }
    for (auto& bl : baselines)
        if (bl->IsSelected() && bl->GetBaselineID()) set.Add(0, tRecordHandle(ttPointObsPair, bl->GetBaselineID()));
    client_->TheSelectionSet(set, 0);
}

// Suspensions are counted and can be nested: from 2 the first call leaves 1 and does nothing more,
// the second reaches 0 and updates. Extra calls do not take the count below 0. With update 0 the
// client keeps the set it had.
void Cdgroupobj::ResumeSelSet(int update)
{
    if (selSetSuspended_ > 0) --selSetSuspended_;
    if (selSetSuspended_ == 0 && update) UpdateSelSet();
}

// This empties the memory side and leaves the project's rows as they are; RemoveDBEntry deletes
// rows.
void Cdgroupobj::RemoveSurveyData()
{
    baselines.clear();
    surveys.clear();
}

// Destroys the survey with everything it owns, so the caller's pointer is dead afterwards. A
// survey that is not in the group changes nothing.
void Cdgroupobj::RemoveSurveyData(Cdsurvobj* survey)
{
    for (auto it = surveys.begin(); it != surveys.end(); ++it)
        if (it->get() == survey) {
            surveys.erase(it);
            return;
        }
}

// The null time is larger than a real one, so it serves as the starting value and a survey without
// a start never wins. With no real start the result is null.
double Cdgroupobj::GetStartTime() const
{
    double t = kUlvantaNull;
    for (const auto& s : surveys)
        if (s && s->cdb_.start < t) t = s->cdb_.start;
    return t;
}

// In a maximum the large null value would win, so null stops are skipped and the first real one
// replaces the null start. Stops of 100, null and 250 give 250.
double Cdgroupobj::GetStopTime() const
{
    double t = kUlvantaNull;
    for (const auto& s : surveys)
        if (s && s->cdb_.stop < kUlvantaNull && (t == kUlvantaNull || s->cdb_.stop > t)) t = s->cdb_.stop;
    return t;
}

// Returns 1 when this call opened the action, and the caller that got 1 is the one to end it. On 0
// either an outer action is running, which its own opener ends, or no action can be begun.
int Cdgroupobj::BeginUndoAction(const std::string& name)
{
    tUndoManager* manager = client_ ? client_->TheUndoManager() : nullptr;
    if (!manager || actionOpen_) return 0;
    // An action begun while an undo or redo is replayed would empty the stack being replayed.
    if (manager->UndoSequenceInProgress() || manager->RedoSequenceInProgress()) return 0;
    tCommandActionType type;
    // An action begun elsewhere also counts. It is left alone and actionOpen_ stays false, so
    // EndAction here will not close it.
    if (manager->ActionInProgress(type)) return 0;
    manager->BeginAction(ActionUndoable, tString(name));
    actionOpen_ = true;
    return 1;
}

// True means that nothing went wrong, which includes the case where this group has no open action.
// Callers can therefore call it without checking.
bool Cdgroupobj::EndAction()
{
    if (!actionOpen_) return true;
    // Cleared before the manager is asked, so a failed end is not tried again and the next edit
    // can begin a new action.
    actionOpen_ = false;
    tUndoManager* manager = client_ ? client_->TheUndoManager() : nullptr;
    if (!manager || manager->EndAction()) return true;
    // The editors that opened the action go on without a result: the user is told here.
    AfxMessageBox(KodrinDatabase::FailedCommandText("The edit of the raw data was not stored", manager->FailureCause(),
                                                    "The project is as it was before the edit.")
                      .GetString(),
                  MB_OK | MB_ICONEXCLAMATION);
    return false;
}

// ---- the setters

void Cdsurvobj::SetStartTime(double time, int write)
{
    // This moves the used window; the recorded span in cdb_.start stays as it was. With write 0
    // the change is in memory alone, until a refresh reads the row again.
    cdb_.editStart = time;
    if (write) EditRow<tCDBRS>(cdb_.id, [&](tCDBTbl& row) { row.EditStartTime = ToRow(time); });
}

void Cdsurvobj::SetStopTime(double time, int write)
{
    // As with the start, it is the window's end that moves and not the file's.
    cdb_.editStop = time;
    if (write) EditRow<tCDBRS>(cdb_.id, [&](tCDBTbl& row) { row.EditStopTime = ToRow(time); });
}

void Cdsurvobj::SetSyncRate(float rate, int write)
{
    cdb_.settings[0] = rate;
    if (write) EditRow<tCDBRS>(cdb_.id, [&](tCDBTbl& row) { row.DataValue1 = static_cast<double>(rate); });
}

void Cdsurvobj::SetElevMask(double mask, int write)
{
    // Memory keeps the mask as a float and the row as a double, so the two can differ in the last
    // digits: 0.1 is not the same number in both.
    cdb_.settings[1] = static_cast<float>(mask);
    if (write) EditRow<tCDBRS>(cdb_.id, [&](tCDBTbl& row) { row.DataValue2 = mask; });
}

void Cdsurvobj::SetDataFileName(const std::string& name, int write)
{
    // Memory and row are cut to their own field sizes. The path_ used to find the raw file is not
    // touched by a rename.
    Copy(cdb_.fileName, name.c_str());
    if (write) EditRow<tCDBRS>(cdb_.id, [&](tCDBTbl& row) { Copy(row.Name, name.c_str()); });
}

// A selector other than 0 means the outer interval and 0 the inner, edited one. The same choice is
// made for memory and for the row, and the two must agree or a refresh would bring back a
// different interval.
void Cdoccobj::SetStartTime(double time, int selector, int write)
{
    (selector ? segment_.start : segment_.editStart) = time;
    if (write)
        EditRow<tSegmentRS>(segment_.id, [&](tSegmentTbl& row) { (selector ? row.StartTime : row.EditStartTime) = ToRow(time); });
}

void Cdoccobj::SetStopTime(double time, int selector, int write)
{
    (selector ? segment_.stop : segment_.editStop) = time;
    if (write)
        EditRow<tSegmentRS>(segment_.id, [&](tSegmentTbl& row) { (selector ? row.StopTime : row.EditStopTime) = ToRow(time); });
}

void Cdoccobj::SetCkFlag(int type, int write)
{
    segment_.segmentType = type;
    if (write) EditRow<tSegmentRS>(segment_.id, [&](tSegmentTbl& row) { row.SegmentType = type; });
}

// Takes the four times from the row again; settings, counts, flags and equipment keep their values
// in memory. Returns 0 when the row is gone, and the times stay as they were.
int Cdsurvobj::RefreshData()
{
    return ReadRow<tCDBRS>(cdb_.id, [&](const tCDBTbl& row) {
        cdb_.start = FromRow(row.StartTime);
        cdb_.stop = FromRow(row.StopTime);
        cdb_.editStart = FromRow(row.EditStartTime);
        cdb_.editStop = FromRow(row.EditStopTime);
    }) ? 1 : 0;
}

int Cdoccobj::RefreshData()
{
    const bool found = ReadRow<tSegmentRS>(segment_.id, [&](const tSegmentTbl& row) {
        segment_.start = FromRow(row.StartTime);
        segment_.stop = FromRow(row.StopTime);
        segment_.editStart = FromRow(row.EditStartTime);
        segment_.editStop = FromRow(row.EditStopTime);
        segment_.segmentType = row.SegmentType;
    });
    // The setup has its own row and is read after the segment. The result speaks for the segment
    // alone, so an occupation without a setup still returns 1.
    if (found) antenna_.RefreshData();
    return found ? 1 : 0;
}

int Cdantobj::RefreshData()
{
    // Both copies of the method are set, as on the first read, so that setup_ and method_ do not
    // drift apart.
    return ReadRow<tAntennaSetupRS>(setup_.id, [&](const tAntennaSetupTbl& row) {
        setup_.start = FromRow(row.StartTime);
        setup_.stop = FromRow(row.StopTime);
        setup_.antennaType = row.AntennaType;
        setup_.antennaHeight = row.AntennaHeight;
        setup_.method = method_.method = row.AntennaMethodID;
    }) ? 1 : 0;
}

void Cdantobj::SetAntHeight(double height, int write)
{
    setup_.antennaHeight = height;
    if (write) EditRow<tAntennaSetupRS>(setup_.id, [&](tAntennaSetupTbl& row) { row.AntennaHeight = height; });
}

void Cdantobj::SetAntHeightMeasMethod(int method, int write)
{
    // The value lives in two places in memory but in one column of the row.
    setup_.method = method_.method = method;
    if (write) EditRow<tAntennaSetupRS>(setup_.id, [&](tAntennaSetupTbl& row) { row.AntennaMethodID = method; });
}

void Cdantobj::SetAntType(int type, int write)
{
    setup_.antennaType = type;
    if (write) EditRow<tAntennaSetupRS>(setup_.id, [&](tAntennaSetupTbl& row) { row.AntennaType = type; });
}

// ---- removal

int Cdoccobj::RemoveDBEntry()
{
    // The ids are copied at the start because the members are set to 0 as their rows go.
    const long observationId = obs_.id;
    const long setupId = antenna_.setup_.id;
    const long segmentId = segment_.id;
    const long pointId = station_ ? station_->point_.id : 0;
    if (observationId == 0) return 0;
    // The observation's own position solutions go with it.
    std::vector<long> solutions;
    {
        // The ids are collected and the record set closed before anything is deleted, so no rows
        // vanish under an open query.
        tPositionSolutionRS rs;
        OpenRows(rs, "Position Solution", "PointObsID", observationId);
        for (; !rs.IsEOF(); rs.MoveNext()) solutions.push_back(rs.RowData().PositionSolutionID);
        rs.Close();
    }
    for (long id : solutions) DeleteRow<tPositionSolutionRS>(id);
    // If the observation cannot be deleted the removal ends here, with the ids in memory
    // unchanged. It has to go before the setup, segment and point are checked, because its own
    // references would make all three look used.
    if (!DeleteRow<tPointObsRS>(observationId)) return 0;
    obs_.id = 0;
    // Shared rows stay while another observation (an event of the occupation) uses them.
    if (setupId != 0 && !Refers<tPointObsRS>("Point Obs", "AntennaSetup ID", setupId)) {
        DeleteRow<tAntennaSetupRS>(setupId);
        antenna_.setup_.id = 0;
    }
    // An event of the same segment keeps the row, and then segment_.id keeps pointing at it.
    if (segmentId != 0 && !Refers<tPointObsRS>("Point Obs", "Segment ID", segmentId)) {
        DeleteRow<tSegmentRS>(segmentId);
        segment_.id = 0;
    }
    // The station's point only when nothing else refers to it: other occupations of the point
    // and its keyed coordinates keep it.
    if (pointId != 0 && !PointInUse(pointId)) {
        // Opened by hand and not through DeleteRow; the station's id is cleared when the delete
        // succeeded.
        tZorPointRS points;
        points.OpenTable(3);
        if (points.SeekByHandle(pointId) && SUCCEEDED(points.Delete())) station_->point_.id = 0;
        points.Close();
    }
    // Rows that stayed because others use them do not count as failure: 1 means that the
    // observation is gone.
    return 1;
}

int Cdsurvobj::RemoveDBEntry(std::vector<long>* pairs)
{
    const long cdbId = cdb_.id;
    if (cdbId == 0) return 0;
    // Which setups and points the occupations use is noted before the delete, when their
    // references can still be followed from memory.
    std::vector<long> setups, points;
    for (const auto& occ : occupations) {
        if (occ->antenna_.setup_.id != 0) setups.push_back(occ->antenna_.setup_.id);
        if (occ->station_ && occ->station_->point_.id != 0) points.push_back(occ->station_->point_.id);
    }
    tSelectionSet set;
    set.Add(0, tRecordHandle(ttCDB, cdbId));
    // Dependent records have to be asked for while the CDB row exists. The pairs among them are
    // added to the caller's list, which is not emptied first and may be null.
    const tSelectionSet dependent = set.Subrecords();
    for (int k = 0; k < dependent.GetSize(); ++k)
        if (const tRecordHandle h = dependent.GetAt(k); h.TableType() == ttPointObsPair && pairs) pairs->push_back(h.recordID);
    set.DeleteEntities(1, nullptr);
    // Success is judged by looking for the row again; the empty callback makes this a plain test
    // for existence. If the row is still there, the ids in memory are left as they were.
    if (ReadRow<tCDBRS>(cdbId, [](const tCDBTbl&) {})) return 0;
    // The rows the observations referred to, once nothing refers to them any more.
    std::sort(setups.begin(), setups.end());
    // Occupations can share a setup or a point. Since unique drops equal neighbours alone, the
    // sort must come first: 5, 3, 5 becomes 3, 5, 5 and then 3, 5.
    setups.erase(std::unique(setups.begin(), setups.end()), setups.end());
    for (long id : setups)
        if (!Refers<tPointObsRS>("Point Obs", "AntennaSetup ID", id)) DeleteRow<tAntennaSetupRS>(id);
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    // A point that another survey observed, or that has keyed coordinates or lines, is kept.
    for (long id : points)
        if (!PointInUse(id)) DeleteRow<tZorPointRS>(id);
    // With the ids at 0 later writes to the survey, its segments and its observations do nothing,
    // as EditRow returns at once.
    cdb_.id = 0;
    for (auto& occ : occupations) {
        occ->obs_.id = 0;
        occ->segment_.id = 0;
    }
    return 1;
}

// ---- tracked spans

namespace ulvanta_project {

// A span's first or last epoch as week and seconds of week.
void SplitTime(double t, std::int16_t& week, double& seconds)
{
    const double sinceEpoch = t - kUlvantaGpsEpoch;
    // Rounding down keeps the seconds from 0 to under one week, even before the GPS epoch. With a
    // week of 604800 seconds, 1209700 gives week 2 and 100 seconds, and -100 gives week -1 and
    // 604700 seconds.
    const double w = std::floor(sinceEpoch / kUlvantaWeek);
    // The week counts on from the epoch without rolling over, in 16 bits. A null time has no week
    // that fits, so callers must pass a real time.
    week = static_cast<std::int16_t>(w);
    seconds = sinceEpoch - w * kUlvantaWeek;
}

// The GPS Flags columns from the record (ids aside).
void SpanToRow(const gpsobinfo_t& g, tGPSFlagTbl& row)
{
    // The counterpart of SpanFromRow: a field added to one must be added to the other, or a copied
    // span loses it. The caller sets CDBID and SVID, which are not in the record.
    row.StartWeek = g.startWeek;
    row.StartSeconds = g.startSeconds;
    row.StopWeek = g.stopWeek;
    row.StopSeconds = g.stopSeconds;
    row.FlagCode = g.code;
    row.FlagCount1 = g.count1;
    row.FlagCount2 = g.count2;
    row.FlagCount3 = g.count3;
    row.fFlag1 = g.flag1 != 0;
    row.fFlag2 = g.flag2 != 0;
    row.FlagCount4 = g.count4;
    row.FlagCount5 = g.count5;
    unsigned char* flags[8] = {&row.fFlag3, &row.fFlag4, &row.fFlag5, &row.fFlag6,
                               &row.fFlag7, &row.fFlag8, &row.fFlag9, &row.fFlag10};
    // Anything other than 0 is stored as 1.
    for (int k = 0; k < 8; ++k) *flags[k] = g.flags[k] != 0;
}

// Writes the span's disable flags and the window's keep word to its row.
void WriteFlags(const gpsobinfo_t& g)
{
    // Flags and keep word are written in one edit, because excluding a span changes both and one
    // without the other would lose the surveyor's choice.
    EditRow<tGPSFlagRS>(g.id, [&](tGPSFlagTbl& row) {
        unsigned char* flags[8] = {&row.fFlag3, &row.fFlag4, &row.fFlag5, &row.fFlag6,
                                   &row.fFlag7, &row.fFlag8, &row.fFlag9, &row.fFlag10};
        for (int k = 0; k < 8; ++k) *flags[k] = g.flags[k] != 0;
        row.FlagCount5 = g.count5;
    });
}

} // namespace ulvanta_project

void Cdgpsobj::SetStartTime(double time, int write)
{
    // Week and seconds change together in memory and in the row; either one alone would give a
    // time that is weeks or days off.
    SplitTime(time, data_.startWeek, data_.startSeconds);
    if (write)
        EditRow<tGPSFlagRS>(data_.id, [&](tGPSFlagTbl& row) {
            row.StartWeek = data_.startWeek;
            row.StartSeconds = data_.startSeconds;
        });
}

void Cdgpsobj::SetStopTime(double time, int write)
{
    SplitTime(time, data_.stopWeek, data_.stopSeconds);
    if (write)
        EditRow<tGPSFlagRS>(data_.id, [&](tGPSFlagTbl& row) {
            row.StopWeek = data_.stopWeek;
            row.StopSeconds = data_.stopSeconds;
        });
}

// Sets the observables' flags alike; the further entries of flags are not touched. While the span
// is excluded the keep word is rewritten as well: 0x1F has five bits set, one for each disable
// flag.
void Cdgpsobj::SetAllFlags(int disabled, int write)
{
    for (int k = 0; k < kUlvantaObservables; ++k) data_.flags[k] = disabled ? 1 : 0;
    // While excluded the surveyor's choice is what the flags will be once the span is back in.
    if (IsExcludedByWindow()) data_.count5 = static_cast<std::int16_t>(kUlvantaExcludedMark | (disabled ? 0x1F : 0));
    if (write) WriteFlags(data_);
}

void Cdgpsobj::SetDisabled(int observable, int disabled, int write)
{
    // Observable numbers outside the range are ignored and nothing is written.
    if (observable < 0 || observable >= kUlvantaObservables) return;
    if (IsExcludedByWindow()) {
        // Observable 2 has bit 4. While the span is excluded just this bit of the keep word
        // changes and the flags stay as they are; the choice reaches the flags when
        // SetExcludedByWindow(0) unpacks the word.
        const int bit = 1 << observable;
        data_.count5 = static_cast<std::int16_t>(disabled ? (data_.count5 | bit) : (data_.count5 & ~bit));
    } else {
        data_.flags[observable] = disabled ? 1 : 0;
    }
    if (write) WriteFlags(data_);
}

// Leaving the window saves the disable flags in the keep word and disables everything; coming back
// in restores them. What the surveyor had chosen thus survives a window that is narrowed and
// widened again.
void Cdgpsobj::SetExcludedByWindow(int excluded, int write)
{
    // A repeated call must do nothing. A second exclusion would save flags that are all set by
    // then, and the surveyor's choice would be lost.
    if ((excluded != 0) == (IsExcludedByWindow() != 0)) return;
    if (excluded) {
        // The mask has to be taken before the loop below sets the flags to 1.
        data_.count5 = static_cast<std::int16_t>(kUlvantaExcludedMark | OwnDisabledMask());
        for (int k = 0; k < kUlvantaObservables; ++k) data_.flags[k] = 1;
    } else {
        // The five low bits are the saved choice, without the mark. A kept value of 5, binary
        // 00101, disables observables 0 and 2 again and enables the rest.
        const int kept = data_.count5 & 0x1F;
        for (int k = 0; k < kUlvantaObservables; ++k) data_.flags[k] = (kept >> k) & 1;
        // Done after unpacking, since this removes the mark and the saved bits together.
        data_.count5 = 0;
    }
    if (write) WriteFlags(data_);
}

int Cdgpsobj::RefreshData()
{
    return ReadRow<tGPSFlagRS>(data_.id, [&](const tGPSFlagTbl& row) {
        SpanFromRow(row, data_);
    }) ? 1 : 0;
}

// Deletes the row and leaves the object in its satellite's list. With the id at 0 later setters
// change memory alone.
int Cdgpsobj::DeleteDB()
{
    if (!DeleteRow<tGPSFlagRS>(data_.id)) return 0;
    data_.id = 0;
    return 1;
}

// The copy joins this satellite's spans at the end of the list, whether or not a row was written
// for it. Its id tells: it is 0 without a row.
Cdgpsobj* Cdsvobj::AddGPSObjCopy(const Cdgpsobj* source, int write)
{
    if (!source) return nullptr;
    auto copy = std::make_unique<Cdgpsobj>(*source);
    // Without this the copy would write to the source's row.
    copy->data_.id = 0;
    if (write) {
        // The satellite's own values are a fallback; the source's row, when there is one, decides
        // to which CDB and satellite number the new row belongs.
        long cdbId = cdbId_;
        int svid = GetPRN();
        ReadRow<tGPSFlagRS>(source->data_.id, [&](const tGPSFlagTbl& row) {
            cdbId = row.CDBID;
            svid = row.SVID;
        });
        if (cdbId != 0 && svid != 0) {
            tGPSFlagRS rs;
            rs.OpenTable(3);
            rs.AddNew(1);
            tGPSFlagTbl& row = rs.RowData();
            row.CDBID = static_cast<std::int32_t>(cdbId);
            row.SVID = static_cast<std::int16_t>(svid);
            SpanToRow(copy->data_, row);
            // The id of the new row comes from the update itself and ties the copy to it for later
            // edits.
            copy->data_.id = rs.UpdateAndMoveLast();
            rs.Close();
        }
    }
    Cdgpsobj* made = copy.get();
    tracking.push_back(std::move(copy));
    return made;
}

// ---- an occupation made in the timeline

int Cdoccobj::WriteNewRows(long cdbId, const Cdoccobj* model, int copySolutions)
{
    // Writes an occupation that has no rows yet; one with an observation id is refused, so a
    // second call does not make duplicates.
    if (cdbId == 0 || obs_.id != 0) return 0;
    tAntennaSetupTbl setup{};
    tPointObsTbl observation{};
    // The model's rows supply the columns that the objects in memory do not hold. Without a model,
    // or without its rows, these columns stay zero. What follows overwrites the parts that belong
    // to the new occupation.
    if (model) {
        ReadRow<tAntennaSetupRS>(model->antenna_.setup_.id, [&](const tAntennaSetupTbl& row) { setup = row; });
        ReadRow<tPointObsRS>(model->obs_.id, [&](const tPointObsTbl& row) { observation = row; });
    }
    const a_antsetup_t& a = antenna_.setup_;
    // The id copied from the model must not go into the new row.
    setup.AntennaSetupID = 0;
    setup.StartTime = ToRow(a.start);
    setup.StopTime = ToRow(a.stop);
    // A negative type or method is the mark for not known, so the model's value or 0 stays in
    // place.
    if (a.antennaType >= 0) setup.AntennaType = a.antennaType;
    setup.AntennaHeight = a.antennaHeight;
    if (antenna_.method_.method >= 0) setup.AntennaMethodID = antenna_.method_.method;
    long setupId = 0;
    {
        tAntennaSetupRS rs;
        rs.OpenTable(3);
        rs.AddNew(1);
        rs.RowData() = setup;
        setupId = rs.UpdateAndMoveLast();
        rs.Close();
    }
    long segmentId = 0;
    {
        tSegmentRS rs;
        rs.OpenTable(3);
        rs.AddNew(1);
        tSegmentTbl& row = rs.RowData();
        row = tSegmentTbl{};
        row.CDBID = static_cast<std::int32_t>(cdbId);
        row.StartTime = ToRow(segment_.start);
        row.EditStartTime = ToRow(segment_.editStart);
        row.StopTime = ToRow(segment_.stop);
        row.EditStopTime = ToRow(segment_.editStop);
        row.SegmentType = segment_.segmentType;
        segmentId = rs.UpdateAndMoveLast();
        rs.Close();
    }
    // Setup and segment are written first because the observation row stores their ids. If either
    // has no id, no observation is made to refer to it.
    if (setupId == 0 || segmentId == 0) return 0;
    observation.PointObservationID = 0;
    // 0 marks an occupation without a point; ReadStation understands it when the row is read
    // again.
    observation.PointID = station_ ? static_cast<std::int32_t>(station_->GetStatdbID(1)) : 0;
    observation.Time = ToRow(obs_.time);
    // The model may be marked as deleted; the new occupation starts undeleted.
    observation.ObservationStatus = 0;
    observation.AntennaSetupID = static_cast<std::int32_t>(setupId);
    // Type 0 would make the row an event, which ReadOccupation passes over.
    observation.Type = 1;
    observation.CDBID = static_cast<std::int32_t>(cdbId);
    observation.SegmentID = static_cast<std::int32_t>(segmentId);
    long observationId = 0;
    {
        tPointObsRS rs;
        rs.OpenTable(3);
        rs.AddNew(1);
        rs.RowData() = observation;
        observationId = rs.UpdateAndMoveLast();
        rs.Close();
    }
    if (observationId == 0) return 0;
    // Without its own copies of the solutions the new observation would be shown at the point's
    // stored position when read again, as ReadStation looks them up by observation.
    if (model && copySolutions && model->obs_.id != 0) {
        std::vector<tPositionSolutionTbl> solutions;
        {
            tPositionSolutionRS rs;
            OpenRows(rs, "Position Solution", "PointObsID", model->obs_.id);
            for (; !rs.IsEOF(); rs.MoveNext()) solutions.push_back(rs.RowData());
            rs.Close();
        }
        // The model's solutions are all in memory by now, so each new row is written with no query
        // open. The id is cleared and the owner changed; the rest is taken over.
        for (tPositionSolutionTbl& solution : solutions) {
            solution.PositionSolutionID = 0;
            solution.PointObsID = static_cast<std::int32_t>(observationId);
            tPositionSolutionRS rs;
            rs.OpenTable(3);
            rs.AddNew(1);
            rs.RowData() = solution;
            rs.UpdateAndMoveLast();
            rs.Close();
        }
    }
    // The ids go into the objects once the rows are written. After an earlier return obs_.id is
    // still 0 and the occupation counts as not stored.
    segment_.id = segmentId;
    obs_.id = observationId;
    obs_.obsType = 1;
    antenna_.setup_.id = setupId;
    antenna_.method_.id = setupId;
    importFlag = storedFlag = true;
    return 1;
}

// ---- the delete toggle

int Cdataobj::WriteDeleted(int deleted)
{
    const int status = deleted ? 1 : 0;
    // Occupations and events are both Point Obs rows, so one change serves the two.
    const auto setStatus = [status](tPointObsTbl& row) { row.ObservationStatus = status; };
    if (auto* occupation = dynamic_cast<Cdoccobj*>(this))
        return EditRow<tPointObsRS>(occupation->GetObsData()->id, setStatus) ? 1 : 0;
    if (auto* event = dynamic_cast<Cdevtobj*>(this)) return EditRow<tPointObsRS>(event->GetData()->id, setStatus) ? 1 : 0;
    if (auto* baseline = dynamic_cast<Cdblobj*>(this))
        return EditRow<tPointObsPairRS>(baseline->GetBaselineID(),
                                        [status](tPointObsPairTbl& row) { row.ObservationStatus = status; })
                   ? 1
                   : 0;
    return 0;
}

// ---- a station read again

int Cdstatobj::RefreshData()
{
    // The name and note are read again in either case, so an edited Point row shows at once.
    // Returns 0 and changes nothing when the point is gone.
    return ReadRow<tZorPointRS>(point_.id, [&](const tZorPointTbl& row) {
        Copy(point_.name, row.Name);
        Copy(point_.shortName, row.Name);
        Copy(point_.note, row.FeatureCode);
        // A navigated position came from the observation's solution, and the Point row must not
        // replace it.
        if (positionSource_ == kUlvantaKeyedIn) {
            point_.latitude = Degrees(row.Latitude);
            point_.longitude = Degrees(row.Longitude);
            point_.height = row.EllipsoidHeight;
        }
    }) ? 1 : 0;
}

// ---- a station renamed

int Cdstatobj::SetStatShortName(const char* name, int write)
{
    if (!name) return 0;
    if (write) {
        if (!*name || point_.id == 0) return 0;
        tZorPointRS points;
        points.OpenTable(3);
        bool taken = false;
        // Goes through the whole Point table until a match is found. The point itself is left out,
        // so setting its present name again is allowed. The comparison is exact: "A1" and "a1" are
        // different names.
        for (points.MoveFirst(); !points.IsEOF() && !taken; points.MoveNext())
            taken = points.RowData().PointID != point_.id && std::strcmp(points.RowData().Name, name) == 0;
        points.Close();
        // Memory is changed after the row was written, so a refused edit leaves the old names in
        // both places.
        if (taken || !EditRow<tZorPointRS>(point_.id, [&](tZorPointTbl& row) { Copy(row.Name, name); })) return 0;
        Copy(point_.name, name);
    }
    Copy(point_.shortName, name);
    return 1;
}

// ---- a station let go

int Cdstatobj::RemoveDBEntry(Cdoccobj* leaving)
{
    if (leaving && leaving->GetObsData()->id != 0) {
        const long observationId = leaving->GetObsData()->id;
        // The observation remains, without a point. This must come before PointInUse, which would
        // otherwise find this very observation and keep the point.
        EditRow<tPointObsRS>(observationId, [](tPointObsTbl& row) { row.PointID = 0; });
        std::vector<long> solutions;
        tPositionSolutionRS rs;
        OpenRows(rs, "Position Solution", "PointObsID", observationId);
        for (; !rs.IsEOF(); rs.MoveNext()) solutions.push_back(rs.RowData().PositionSolutionID);
        rs.Close();
        // The solutions placed the observation at this station, so they go when it leaves. They
        // are deleted after their query is closed.
        for (long id : solutions) DeleteRow<tPositionSolutionRS>(id);
    }
    const long pointId = point_.id;
    if (pointId == 0 || PointInUse(pointId)) return 0;
    tZorPointRS points;
    points.OpenTable(3);
    const bool deleted = points.SeekByHandle(pointId) && SUCCEEDED(points.Delete());
    points.Close();
    // The id is kept when the delete is refused, so the station still refers to its row.
    if (deleted) point_.id = 0;
    return deleted ? 1 : 0;
}
