/*
 * Stores the sessions of a raw GPS data group in the project database, as one unit that is
 * abandoned whole on any exception. Write takes each survey in turn: the session row with its
 * equipment, tracking and ephemeris rows first, then for each flagged occupation the segment,
 * point, observation and position, because later rows carry the ids of earlier ones. Each new id
 * is put back into the raw data record, where the next step or a repeated call finds it. When
 * points are matched by name, nameFound_ and savedSourceReference_ carry the match from the point
 * to its observation and on to its position solution, so these steps must keep their order.
 */
#include "survey/rawgps/tDATDBWriter.h"

#include "framework/app/tProjectionModifier.h"
#include "framework/plan/tFileFilter.h"
#include "framework/plan/tFileImport.h"
#include "engine/access/tSourceReference.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSFile.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tZorPointRS.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/points/tRecompute.h"
#include "engine/points/tRecomputePoint.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "survey/rawgps/tDATFileReader.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace dat_db_writer {

constexpr unsigned kNoDataCollector = 1248;
constexpr double kRadiansPerDegree = 0.017453292519943295;
// The value that marks a missing number in coordinates and heights; it is compared exactly, so it
// must pass through conversions unchanged.
constexpr double kNull = 1e308;

// Null is kept as it is: multiplied, 1e308 would become about 1.7e306 and no longer be recognised
// as null. A real value such as 180 gives about 3.14159.
double Radians(double degrees) { return degrees == kNull ? kNull : degrees * kRadiansPerDegree; }

// Clears the field and copies at most 255 bytes of the text, never cutting a character.
template <std::size_t N>
void Put(char (&field)[N], const char* text, std::size_t length)
{
    std::memset(field, 0, N);
    // strnlen stops at the end of a source array that has no terminator, and N - 1 leaves the
    // field's last byte zero: a 64 byte field takes at most 63 bytes of text.
    const std::string cut = CutAtCharacter(std::string(text, strnlen(text, length)), std::min<std::size_t>(255, N - 1));
    std::memcpy(field, cut.data(), cut.size());
}

// Read anew at each use, since Write changes this default while it works on a session that is
// already stored.
long DefaultSource() { return TypeFlags(sftSource).DefaultLong(); }

// The raw data library's validation messages as warnings of the file's import report.
class tValidationReporter : public UlvantaReporter {
public:
    explicit tValidationReporter(tImportReporter* reporter) : reporter_(reporter) {}
    void Warning(const std::string& text) override
    {
        // With no reporter the messages are dropped and validation still runs.
        if (reporter_) reporter_->Warning(text, -1, -1);
    }

private:
    tImportReporter* reporter_;
};

// Gives the default source reference back when it goes out of scope.
class tDefaultSourceKeeper {
public:
    // The reference is taken at construction, so the keeper has to be made before anything changes
    // the default.
    tDefaultSourceKeeper() : kept_(DefaultSource()) {}
    ~tDefaultSourceKeeper() { Restore(); }
    // kept_ stays as it was, so this can be called after one session and again by the destructor.
    void Restore() const { TypeFlags(sftSource).DefaultLong(kept_); }

private:
    long kept_;
};

} // namespace dat_db_writer

// ---- tPointNameIndex

void tPointNameIndex::Insert(const tString& name, tRecordHandle handle)
{
    // Before the first entry not less than the name: the one added last comes first.
    const std::string key = name.str();
    entries_.insert(entries_.lower_bound(key), {key, handle});
    // The end position makes NextHasSameName answer false until a Find has set the cursor again.
    cursor_ = entries_.end();
}

bool tPointNameIndex::Find(const tString& name)
{
    // lower_bound stops at the first name not less than the one sought, which on a miss may be a
    // different, greater name. The cursor therefore stands on a match only when this returns true.
    cursor_ = entries_.lower_bound(name.str());
    return cursor_ != entries_.end() && cursor_->first == name.str();
}

// Moves the cursor as it answers, so the current handle must be read before the call. With entries
// A, B, B and the cursor on the first B it gives true, then false.
bool tPointNameIndex::NextHasSameName()
{
    if (cursor_ == entries_.end()) return false;
    const std::string name = cursor_->first;
    ++cursor_;
    return cursor_ != entries_.end() && cursor_->first == name;
}

// ---- tDATDBWriter

tDATDBWriter::tDATDBWriter(tFileImportProgress*, tImportReporter* reporter, tSelectionSet* importSet,
                           int pointMatchMode, int, const tString& file, tFileImportFilter* filter)
    : filter_(filter), reporter_(reporter), importSet_(importSet), pointMatchMode_(pointMatchMode),
      rawFileName_(file), recordWriter_(1, nullptr, tImportWriter::Transaction::Deferred)
{
    setupRS_.OpenTable(3);
    cdbRS_.OpenTable(3);
    equipmentRS_.OpenTable(3);
    solutionRS_.OpenTable(3);
    obsRS_.OpenTable(3);
    eventRS_.OpenTable(3);
    segmentRS_.OpenTable(3);
    flagRS_.OpenTable(3);
    ephemerisRS_.OpenTable(3);
    // Matching by name needs both the mode and an import set to search in; without the index
    // FindImportedPoint finds nothing and points go through the record writer.
    if (pointMatchMode_ && importSet_) BuildPointNameIndex();
}

tDATDBWriter::~tDATDBWriter()
{
    // pointSolutionRS_ is opened only while WritePositionSolution works on a matched point, so it
    // is normally closed here and is open only if an exception cut that work short.
    for (tViewRS* rs : std::initializer_list<tViewRS*>{&setupRS_, &cdbRS_, &equipmentRS_, &solutionRS_, &obsRS_,
                                                       &eventRS_, &segmentRS_, &flagRS_, &ephemerisRS_, &pointSolutionRS_})
        if (rs->IsOpen()) rs->Close();
    nameIndex_.reset();
    // The set exists once a point was matched; a save that fails must not escape a destructor.
    if (matchedPoints_) {
        try {
            tString folder, name;
            tOSFile::Split(rawFileName_, folder, name);
            // The set is named after the raw file without its folder, and the name is made unique
            // first, so that an earlier set of that name is not taken for this one.
            const tString unique = tSelectionSet::NonDuplicateName(name);
            const long id = tSelectionSet::ID(unique);
            matchedPoints_->SaveToDatabase(id, 1);
        } catch (...) {
            if (reporter_) reporter_->Error("The matched points of " + rawFileName_.str() + " could not be saved.", -1, -1);
        }
    }
    matchedPoints_.reset();
}

// Completes a row begun with AddNew and gives its new id. An id of 0 means refusal and becomes an
// exception, so that Write abandons the whole import instead of going on with rows that refer to
// nothing.
long tDATDBWriter::Added(tViewRS& rs, const char* table)
{
    const long id = rs.UpdateAndMoveLast();
    if (id == 0) throw tRawDataWriteError(std::string("the database refused a row of the ") + table + " table");
    return id;
}

// The counterpart of Added for rows opened with Edit: a failing HRESULT is thrown rather than
// returned, with the same effect on Write.
void tDATDBWriter::Updated(tViewRS& rs, const char* table)
{
    if (FAILED(rs.Update())) throw tRawDataWriteError(std::string("the database refused a change of the ") + table + " table");
}

// Lets Write pass over a survey with nothing selected before a session row is made for it. An
// occupation that is flagged but already stored still counts here.
bool tDATDBWriter::HasOccupationToImport(Cdsurvobj* survey)
{
    if (!survey) return false;
    for (auto& o : survey->occupations)
        if (o && o->importFlag) return true;
    return false;
}

int tDATDBWriter::SatelliteNumber(const char* id)
{
    if (!id) return 0;
    const std::size_t n = std::strlen(id);
    // Only the last three characters are looked at, so the text PRN 12 is read from the blank
    // before the 12 and gives 12. A shorter text is read from its start.
    const char* p = id + (n > 3 ? n - 3 : 0);
    while (*p == ' ') ++p;
    // At most three digits can follow, so the value stays within 999 and fits the 16 bit satellite
    // column. Text with no digit at this place gives 0.
    int value = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) value = value * 10 + (*p++ - '0');
    return value;
}

// Looks for the first occupation still to be imported that has a usable position and lets that one
// decide; later occupations are not looked at. Returns 1 when the projection needs no origin or no
// such position is found.
int tDATDBWriter::CheckPlaneInitialisation(Cdgroupobj* group)
{
    using namespace dat_db_writer;
    if (!group || !tProjectionModifier::PlaneWithoutGeographicOrigin()) return 1;
    for (auto& survey : group->surveys) {
        if (!survey) continue;
        for (auto& occupation : survey->occupations) {
            // The same choice of occupations as in Write, so an origin is not taken from one that
            // will not be imported.
            if (!occupation || !occupation->importFlag || occupation->storedFlag) continue;
            Cdstatobj* station = occupation->GetStatInfo();
            if (!station) continue;
            const a_point_t* point = station->GetPointData();
            const double latitude = Radians(point->latitude), longitude = Radians(point->longitude);
            // A receiver that gave no position leaves zeros.
            if (latitude == kNull || longitude == kNull || !std::isfinite(latitude) || !std::isfinite(longitude) ||
                (point->latitude == 0.0 && point->longitude == 0.0 && point->height == 0.0))
                continue;
            // A missing height does not rule the position out, as only latitude and longitude are
            // required; 0 stands in for it.
            const double height = point->height == kNull || !std::isfinite(point->height) ? 0.0 : point->height;
            tTolvarWorldCoord coordinate(-1);
            coordinate.AsWGS(tLLH(latitude, longitude, height), kNull);
            tLLH origin = coordinate.AsLocalLLH();
            // Where no local latitude or longitude comes out of the conversion, the WGS position
            // itself is used as the origin.
            if (origin.Latitude() == kNull || origin.Longitude() == kNull) origin = tLLH(latitude, longitude, height);
            const tString name(std::string(point->name, strnlen(point->name, sizeof point->name)));
            return tProjectionModifier::CheckForPlaneInitialisation(origin, tNEE(kNull, kNull, kNull), 0, name, 1.0, 0,
                                                                    0, 0, 0, 1);
        }
    }
    return 1;
}

// Returns 1 when at least one survey had an occupation flagged for import and 0 when there was
// nothing to do. On failure it undoes its work and throws again, so no return value stands for an
// error.
int tDATDBWriter::Write(Cdgroupobj* group)
{
    using namespace dat_db_writer;
    if (!group) return 0;
    // Its destructor also runs when an exception leaves this method, so the default source cannot
    // stay on a stored session's file.
    const tDefaultSourceKeeper fileSource;
    // What the import set held, given back when the file is rolled back.
    const tSelectionSet setBefore = importSet_ ? *importSet_ : tSelectionSet();
    int result = 0;
    Recompute::tRecomputePoint recompute;
    tZorPointRS points;
    // The occupation steps reach these two locals through members. Both ways out set the members
    // to null again, since the objects end with this call.
    pointRS_ = &points;
    recompute_ = &recompute;
    recordWriter_.Begin();
    try {
        points.OpenTable(3);
        tValidationReporter validation(reporter_);
        group->ValidateGroup(&validation, 30);
        for (auto& surveyEntry : group->surveys) {
            Cdsurvobj* survey = surveyEntry.get();
            if (!survey || !HasOccupationToImport(survey)) continue;
            result = 1;
            // The keys are made of start and stop times alone, so keys left from another session
            // could match a segment that is not this one's.
            segmentKeys_.clear();
            bool stored = false;
            long cdbId = 0;
            // A session counts as stored only if its id still leads to a row; an id without a row
            // is treated as a new session.
            if (survey->GetCDBID() != 0 && cdbRS_.SeekByHandle(survey->GetCDBID())) {
                stored = true;
                cdbId = cdbRS_.RowData().CDBID;
                // Rows of a stored session are filed under that session's raw file.
                TypeFlags(sftSource).DefaultLong(cdbRS_.RowData().DatFileExtFileRefID);
                tSegmentRS stored_segments;
                char sql[128];
                // The fixed text is 46 characters and a long adds at most 20, so the statement
                // fits the buffer.
                std::snprintf(sql, sizeof sql, "SELECT * FROM Segment WHERE [Segment].[CDBID]=%li", cdbId);
                stored_segments.Open(sql, 3, 1, 1);
                stored_segments.MoveFirst();
                if (!stored_segments.IsEOF())
                    segmentKeys_.reserve(static_cast<std::size_t>(1.2 * static_cast<double>(segmentRS_.GetRecordCount())));
                for (; !stored_segments.IsEOF(); stored_segments.MoveNext()) {
                    const tSegmentTbl& row = stored_segments.RowData();
                    // Maps the times of each stored segment to its id, which is how WriteSegment
                    // recognises a segment that it has to update instead of add.
                    segmentKeys_[RawSegmentKey(row.StartTime, row.StopTime)] = row.SegmentID;
                }
                stored_segments.Close();
            } else {
                // The equipment rows come before the session row because that row holds their ids;
                // 0 stands for no receiver.
                const long receiverId = survey->GetRXCData() ? WriteEquipment(survey->GetRXCData()) : 0;
                const std::string dcType = survey->GetDataCollType(1);
                long dataCollectorId = 0;
                // A collector type equal to the no-data-collector text gets no equipment row, and
                // its id stays 0.
                if (dcType != LoadStr(kNoDataCollector) && survey->GetDCData())
                    dataCollectorId = WriteEquipment(survey->GetDCData());
                cdbId = WriteCDB(survey->GetCDBData(), receiverId, dataCollectorId);
                // Satellite data is written only with a new session; for a stored one this branch
                // is not reached and its rows are left alone.
                for (auto& satellite : survey->satellites) {
                    if (!satellite) continue;
                    const int prn = SatelliteNumber(satellite->GetSVID());
                    for (auto& tracking : satellite->tracking)
                        if (tracking) WriteTrackingFlags(tracking->GetData(1), cdbId, prn);
                    for (auto& ephemeris : satellite->ephemerides)
                        if (ephemeris) WriteEphemeris(ephemeris->GetData(), cdbId, prn);
                }
            }
            for (auto& occupation : survey->occupations)
                if (occupation && occupation->importFlag && !occupation->storedFlag)
                    WriteOccupation(survey, occupation.get(), cdbId, stored);
            // The file's own reference again for the sessions that follow.
            if (stored) fileSource.Restore();
        }
        // The point set is closed and the members cleared before the record writer finishes the
        // work that Begin started.
        points.Close();
        pointRS_ = nullptr;
        recompute_ = nullptr;
        recordWriter_.Finish();
    } catch (...) {
        pointRS_ = nullptr;
        recompute_ = nullptr;
        // The set may not have been opened yet if OpenTable itself failed, hence the test.
        if (points.IsOpen()) points.Close();
        recordWriter_.Abandon();
        // The set may have gained handles of points that are now rolled back, so its earlier
        // content is put back.
        if (importSet_) *importSet_ = setBefore;
        // Otherwise the destructor would save a selection set of points whose rows were abandoned.
        matchedPoints_.reset();
        throw;
    }
    return result;
}

long tDATDBWriter::WriteCDB(a_cdb_t* record, long receiverId, long dataCollectorId)
{
    using namespace dat_db_writer;
    // An id alone is not enough: records keep the ids given to them even when Write abandons its
    // rows, and such an id must lead to a new row. The other row writers start with the same test.
    if (record->id != 0 && cdbRS_.SeekByHandle(record->id)) return record->id;
    long rawFileReference = 0, metFileReference = 0;
    // Done before AddNew, as the session row takes both references.
    WriteMetFileReference(record, rawFileReference, metFileReference);
    cdbRS_.AddNew(1);
    tCDBTbl& row = cdbRS_.RowData();
    Put(row.Name, record->fileName, sizeof record->fileName);
    row.StartTime = RawGPSSeconds(record->start);
    row.StopTime = RawGPSSeconds(record->stop);
    row.EditStartTime = RawGPSSeconds(record->editStart);
    row.EditStopTime = RawGPSSeconds(record->editStop);
    row.DatFileExtFileRefID = static_cast<std::int32_t>(rawFileReference);
    row.SecondExtFileRefID = static_cast<std::int32_t>(metFileReference);
    row.GPSReceiverEquipmentID = static_cast<std::int32_t>(receiverId);
    row.GPSAntennaEquipmentID = static_cast<std::int32_t>(dataCollectorId);
    row.DataValue1 = static_cast<double>(record->settings[0]);
    row.DataValue2 = static_cast<double>(record->settings[1]);
    row.DataCount1 = record->values[0];
    row.DataCount2 = record->values[1];
    // Two flags make one value: 0 if the first is 0, whatever the second holds, else 1 if the
    // second is 0 and 2 if it is not.
    row.DataCount5 = record->flags[0] == 0 ? 0 : (record->flags[1] != 0 ? 2 : 1);
    // Only the value 1 sets these three columns; a 2 gives false, unlike the nonzero tests used
    // for the tracking and ephemeris flags.
    row.fDataFlag1 = record->flags[2] == 1;
    row.fDataFlag2 = record->flags[3] == 1;
    row.fDataFlag3 = record->flags[4] == 1;
    record->id = Added(cdbRS_, "CDB");
    return record->id;
}

// Gives both references through its parameters: the raw file's is the current default source, and
// the met file's stays 0 when no file is named or the named file does not exist.
void tDATDBWriter::WriteMetFileReference(const a_cdb_t* record, long& rawFileReference, long& metFileReference)
{
    rawFileReference = dat_db_writer::DefaultSource();
    metFileReference = 0;
    const tString metName(std::string(record->metFileName, strnlen(record->metFileName, sizeof record->metFileName)));
    if (metName.IsEmpty()) return;
    tString folder, name;
    tOSFile::Split(metName, folder, name);
    tString path = metName;
    // A name without a folder is looked for in the raw data directory, which filter_ supplies; a
    // name with a folder is used as it stands.
    if (folder.IsEmpty()) {
        std::string rawFolder;
        filter_->FullRawDataDirectory(rawFolder, nullptr);
        path = tOSFile::Join(tString(rawFolder), metName);
    }
    if (tOSFile::Exists(path)) metFileReference = tSourceReference::NewFileReference(path, "Met. file ", stMetFile, path);
}

// Serves receivers and data collectors alike, told apart by the type in the record. The caller
// checks for null, as the record is read at once.
long tDATDBWriter::WriteEquipment(a_rxc_t* record)
{
    using namespace dat_db_writer;
    if (record->id != 0 && equipmentRS_.SeekByHandle(record->id)) return record->id;
    equipmentRS_.AddNew(1);
    tGPSEquipmentInfoTbl& row = equipmentRS_.RowData();
    row.Type = record->type;
    // The record's first text is the model (the catalogue's type name), its second the serial.
    Put(row.ModelName, record->text1, sizeof record->text1);
    Put(row.SerialName, record->text2, sizeof record->text2);
    Put(row.FirmwareVersion, record->text3, sizeof record->text3);
    record->id = Added(equipmentRS_, "GPS Equipment Info");
    return record->id;
}

long tDATDBWriter::WriteTrackingFlags(gpsobinfo_t* record, long cdbId, int prn)
{
    if (record->id != 0 && flagRS_.SeekByHandle(record->id)) return record->id;
    flagRS_.AddNew(1);
    tGPSFlagTbl& row = flagRS_.RowData();
    row.CDBID = static_cast<std::int32_t>(cdbId);
    row.SVID = static_cast<std::int16_t>(prn);
    row.StartWeek = record->startWeek;
    row.StartSeconds = record->startSeconds;
    row.StopWeek = record->stopWeek;
    row.StopSeconds = record->stopSeconds;
    row.FlagCode = record->code;
    row.FlagCount1 = record->count1;
    row.FlagCount2 = record->count2;
    row.FlagCount3 = record->count3;
    row.fFlag1 = record->flag1 != 0;
    row.fFlag2 = record->flag2 != 0;
    row.FlagCount4 = record->count4;
    row.FlagCount5 = record->count5;
    // The record's eight flags go to columns fFlag3 to fFlag10 in order, flags[0] to fFlag3 and
    // flags[7] to fFlag10; fFlag1 and fFlag2 have fields of their own.
    unsigned char* flags[8] = {&row.fFlag3, &row.fFlag4, &row.fFlag5, &row.fFlag6,
                               &row.fFlag7, &row.fFlag8, &row.fFlag9, &row.fFlag10};
    for (int k = 0; k < 8; ++k) *flags[k] = record->flags[k] != 0;
    record->id = Added(flagRS_, "GPS Flags");
    return record->id;
}

long tDATDBWriter::WriteEphemeris(ephinfo_t* record, long cdbId, int prn)
{
    if (record->id != 0 && ephemerisRS_.SeekByHandle(record->id)) return record->id;
    ephemerisRS_.AddNew(1);
    tEphemerisUpdateTbl& row = ephemerisRS_.RowData();
    row.CDBID = static_cast<std::int32_t>(cdbId);
    row.SVID = static_cast<std::int16_t>(prn);
    row.EphemerisWeek = record->week;
    row.EphemerisValue1 = record->toe;
    row.EphemerisValue2 = record->toc;
    row.EphemerisCount1 = record->iode;
    row.EphemerisCount2 = record->iodc;
    row.EphemerisCount3 = record->health;
    // The order of this table is the mapping: values[k] goes to the k-th column listed, so
    // values[3] lands in EphemerisDistance, between EphemerisValue5 and EphemerisValue6.
    double* reals[7] = {&row.EphemerisValue3, &row.EphemerisValue4, &row.EphemerisValue5, &row.EphemerisDistance,
                        &row.EphemerisValue6, &row.EphemerisValue7, &row.EphemerisValue8};
    for (int k = 0; k < 7; ++k) *reals[k] = record->values[k];
    row.fEphemerisFlag1 = record->flag1 != 0;
    row.fEphemerisFlag2 = record->flag2 != 0;
    record->id = Added(ephemerisRS_, "Ephemeris Update");
    return record->id;
}

long tDATDBWriter::WriteSegment(a_segment_t* record, long cdbId, bool stored)
{
    // The reader has made the start and stop GPS seconds; the edit times are still raw.
    const double start = record->start, stop = record->stop;
    const double editStart = RawGPSSeconds(record->editStart), editStop = RawGPSSeconds(record->editStop);
    if (stored) {
        // In a stored session a segment is recognised by its times, since a newly read record need
        // not know its row. Without a match it goes on below and is added to the same session.
        const auto found = segmentKeys_.find(RawSegmentKey(start, stop));
        if (found != segmentKeys_.end() && segmentRS_.SeekByHandle(found->second)) {
            segmentRS_.Edit();
            tSegmentTbl& row = segmentRS_.RowData();
            row.StartTime = start;
            row.EditStartTime = editStart;
            row.StopTime = stop;
            row.EditStopTime = editStop;
            row.SegmentType = record->segmentType;
            Updated(segmentRS_, "Segment");
            // The id goes into the record just as for a new row, so that later steps see no
            // difference.
            record->id = found->second;
            return record->id;
        }
    }
    if (record->id != 0 && segmentRS_.SeekByHandle(record->id)) return record->id;
    segmentRS_.AddNew(1);
    tSegmentTbl& row = segmentRS_.RowData();
    row.CDBID = static_cast<std::int32_t>(cdbId);
    row.StartTime = start;
    row.EditStartTime = editStart;
    row.StopTime = stop;
    row.EditStopTime = editStop;
    row.SegmentType = record->segmentType;
    record->id = Added(segmentRS_, "Segment");
    return record->id;
}

// Writes one occupation from segment to events. Segment and point come first because the
// observation refers to both, and the observation precedes the position solution that refers to
// it. Segment, antenna and observation data are used without a null test; only the station may be
// missing, which leaves the point id 0 and skips the position.
void tDATDBWriter::WriteOccupation(Cdsurvobj* survey, Cdoccobj* occupation, long cdbId, bool stored)
{
    a_segment_t* segment = occupation->GetSegData();
    Cdantobj* antenna = occupation->GetAntInfo();
    a_antsetup_t* setup = antenna->GetSetupData();
    a_pointobs_t* observation = occupation->GetObsData();
    // Changes the record itself and must come before WriteSegment, which stores the type: in a
    // survey of kind 1, type 3 is stored as 2.
    if (survey->kind == 1 && segment->segmentType == 3) segment->segmentType = 2;
    const long segmentId = WriteSegment(segment, cdbId, stored);
    // The method is held apart from the set-up, so it is copied in before WritePointObs writes the
    // set-up to its row.
    setup->method = antenna->GetMethodData()->method;
    Cdstatobj* station = occupation->GetStatInfo();
    const int source = station ? station->GetPositionSource() : 0;
    // These three sources make the position a coordinate of the point; with any other it becomes a
    // solution that belongs to the observation.
    const bool knownPosition = station && (source == 15 || source == 16 || source == 50);
    long pointId = 0;
    if (station) pointId = WriteStationPoint(station->GetPointData());
    // Must follow WriteStationPoint, which sets nameFound_. Both ways of writing the position
    // below leave nameFound_ false, so a following occupation without a station is not taken for a
    // match.
    const long observationId = WritePointObs(observation, setup, segmentId, pointId, cdbId);
    if (station) {
        if (knownPosition)
            WriteStationCoordinate(pointId, station->GetPointData());
        else
            WritePositionSolution(observationId, station->GetPointData(), observation);
    }
    // The point is worked out once, after its observation and position are written, so that the
    // computation can take them in. Point id 0 means there is no station and nothing to compute.
    if (pointId != 0 && pointRS_ && recompute_ && pointRS_->SeekByHandle(pointId)) {
        pointRS_->Edit();
        recompute_->ComputePoint(pointId, pointRS_->RowData());
        Updated(*pointRS_, "Point");
    }
    // An event belongs to the first occupation whose segment stops after it. With stops at 100 and
    // 200, an event at 50 is written with the first and one at 150 with the second; when the
    // second occupation meets the event at 50 again, its id leads to the existing row and nothing
    // is added.
    if (!stored)
        for (auto& event : survey->events)
            if (event && RawGPSSeconds(event->GetData()->time) < segment->stop)
                WriteEventObs(event->GetData(), setup, segmentId, cdbId);
}

void tDATDBWriter::BuildPointNameIndex()
{
    nameIndex_ = std::make_unique<tPointNameIndex>();
    tZorPointRS points;
    points.OpenTable(3);
    const long pointTable = tTableQuery::TableIDFromTableType(ttPoint);
    for (std::uint32_t k = 0; k < importSet_->Count(); ++k) {
        const tRecordHandle handle = (*importSet_)[k];
        // The set may hold handles of other tables, and their record ids must not be looked up
        // among the points.
        if (tTableQuery::TableID(handle.viewID) != pointTable) continue;
        // A handle whose point no longer exists is left out. Of two points with one name, the
        // later in the set is found first, because Insert puts it in front.
        if (points.SeekByHandle(handle.recordID)) nameIndex_->Insert(tString(points.RowData().Name), handle);
    }
    points.Close();
}

// Gives the id of the station's point, either matched by name or found or created by the record
// writer, and notes it in one of the two sets. A matched point is returned as it is: its name,
// feature code and coordinate are not changed here.
long tDATDBWriter::WriteStationPoint(a_point_t* record)
{
    using namespace dat_db_writer;
    const tString name(std::string(record->name, strnlen(record->name, sizeof record->name)));
    long pointId = FindImportedPoint(name);
    if (pointId == 0) {
        tLLCoordinateTbl coordinate;
        recordWriter_.Initialise(coordinate);
        coordinate.Latitude = Radians(record->latitude);
        coordinate.Longitude = Radians(record->longitude);
        coordinate.EllipsoidHeight = record->height;
        coordinate.HorizontalQuality = coordinate.EllipsoidHeightQuality = PositionQuality(record->quality);
        coordinate.CSIBReference = 0;
        tZorPointTbl point;
        recordWriter_.Initialise(point);
        point.SourceReferenceID = static_cast<std::int32_t>(DefaultSource());
        recordWriter_.Compute(point, coordinate);
        Put(point.Name, record->name, sizeof record->name);
        Put(point.FeatureCode, record->note, sizeof record->note);
        // Create runs only when Find has no equal point. Either way the id is taken from fPointID,
        // and a 0 there is a failure even if the call itself succeeded.
        const bool found = recordWriter_.Find(point) != 0;
        if ((!found && !recordWriter_.Create(point)) || recordWriter_.fPointID == 0)
            throw tRawDataWriteError("the point " + name.str() + " could not be written");
        pointId = recordWriter_.fPointID;
    }
    // In match mode new points go into the matched set as well as the matched ones, and the import
    // set is left unchanged.
    if (pointMatchMode_)
        AddToMatchedPointSet(pointId);
    else
        AddToImportSet(pointId);
    return pointId;
}

long tDATDBWriter::FindImportedPoint(const tString& name)
{
    // Cleared before any return, so a match of an earlier station cannot be taken for one of this
    // station.
    nameFound_ = false;
    if (!pointMatchMode_ || !nameIndex_) return 0;
    if (!nameIndex_->Find(name)) return 0;
    nameFound_ = true;
    // Read before NextHasSameName, which moves the cursor on to the next entry.
    const long id = nameIndex_->Current().recordID;
    if (nameIndex_->NextHasSameName() && reporter_) {
        char text[512];
        // snprintf cuts a message that is too long at 511 bytes and still terminates it.
        std::snprintf(text, sizeof text, "Duplicate point name in database: %s", name.GetString());
        reporter_->Warning(text, -1, -1);
    }
    return id;
}

// Reuses and updates an observation of a matched point if one overlaps the segment in time, else
// adds a new set-up and observation. Either way the record gets the observation's id and the
// set-up record gets the set-up's id, which WriteEventObs needs later.
long tDATDBWriter::WritePointObs(a_pointobs_t* record, a_antsetup_t* setup, long segmentId, long pointId, long cdbId)
{
    using namespace dat_db_writer;
    long observationId = 0;
    if (record->id != 0 && obsRS_.SeekByHandle(record->id)) return record->id;
    if (nameFound_) {
        // A matching name alone is not enough: the point may have been observed at several times,
        // and only an observation overlapping this segment is to be overwritten.
        const long candidate = FindPointObsForSegment(pointId, segmentId);
        if (candidate != 0 && obsRS_.SeekByHandle(candidate)) {
            // Taken from the stored row, so that the existing set-up is changed rather than a
            // second one added.
            setup->id = obsRS_.RowData().AntennaSetupID;
            if (setupRS_.SeekByHandle(setup->id)) {
                setupRS_.Edit();
                tAntennaSetupTbl& s = setupRS_.RowData();
                s.AntennaMethodID = setup->method;
                s.AntennaType = setup->antennaType;
                s.AntennaHeight = setup->antennaHeight;
                s.StartTime = RawGPSSeconds(setup->start);
                s.StopTime = RawGPSSeconds(setup->stop);
                Updated(setupRS_, "Antenna Setup");
            }
            obsRS_.SeekByHandle(candidate);
            obsRS_.Edit();
            tPointObsTbl& row = obsRS_.RowData();
            row.SegmentID = static_cast<std::int32_t>(segmentId);
            row.CDBID = static_cast<std::int32_t>(cdbId);
            row.Time = RawGPSSeconds(record->time);
            row.Type = record->obsType;
            // Must be read before the next line overwrites it: WritePositionSolution uses the old
            // reference to tell which solutions of this observation came from the same source.
            savedSourceReference_ = row.SourceReferenceID;
            row.SourceReferenceID = static_cast<std::int32_t>(DefaultSource());
            Updated(obsRS_, "Point Obs");
            observationId = candidate;
        }
    }
    if (observationId == 0) {
        // Covers the set-up and observation rows up to the end of this block; WriteOccupation
        // computes the point itself once the position is written too.
        const tRecomputeBlocker blocker(true);
        // The set-up is written first because the observation row holds its id.
        const long setupId = WriteAntennaSetup(setup);
        obsRS_.AddNew(1);
        tPointObsTbl& row = obsRS_.RowData();
        row.SegmentID = static_cast<std::int32_t>(segmentId);
        row.CDBID = static_cast<std::int32_t>(cdbId);
        row.AntennaSetupID = static_cast<std::int32_t>(setupId);
        row.PointID = static_cast<std::int32_t>(pointId);
        row.Time = RawGPSSeconds(record->time);
        row.Type = record->obsType;
        observationId = Added(obsRS_, "Point Obs");
    }
    record->id = observationId;
    return observationId;
}

// Gives the point's first observation whose antenna set-up overlaps the segment, or 0 if there is
// none or the segment has no row. It moves segmentRS_ and setupRS_ to other rows, so callers must
// seek again before editing through them.
long tDATDBWriter::FindPointObsForSegment(long pointId, long segmentId)
{
    tPointObsRS observations;
    observations.Open(observations.QueryByParentSQL(pointId, ttPoint, 1).GetString(), 3, 1, 1);
    long result = 0;
    if (segmentRS_.SeekByHandle(segmentId)) {
        const double start = segmentRS_.RowData().StartTime, stop = segmentRS_.RowData().StopTime;
        for (observations.MoveFirst(); !observations.IsEOF() && result == 0; observations.MoveNext()) {
            const tPointObsTbl& row = observations.RowData();
            // An observation whose set-up is gone has no times to compare and is passed over.
            if (!setupRS_.SeekByHandle(row.AntennaSetupID)) continue;
            const tAntennaSetupTbl& s = setupRS_.RowData();
            // Touching ends count as overlap: a segment from 100 to 200 matches a set-up from 200
            // to 300, but not one from 201 to 300. The first match ends the loop.
            if (start <= s.StopTime && stop >= s.StartTime) result = row.PointObservationID;
        }
    }
    observations.Close();
    return result;
}

// The method must already be in the record; WriteOccupation copies it there before the observation
// is written.
long tDATDBWriter::WriteAntennaSetup(a_antsetup_t* record)
{
    if (record->id != 0 && setupRS_.SeekByHandle(record->id)) return record->id;
    setupRS_.AddNew(1);
    tAntennaSetupTbl& row = setupRS_.RowData();
    row.StartTime = RawGPSSeconds(record->start);
    row.StopTime = RawGPSSeconds(record->stop);
    row.AntennaMethodID = record->method;
    row.AntennaHeight = record->antennaHeight;
    row.AntennaType = record->antennaType;
    record->id = Added(setupRS_, "Antenna Setup");
    return record->id;
}

// For a matched point it first updates the solutions the observation already has from its former
// source, and adds a row only if there was none to update. The id returned is that of the last row
// changed or of the new one.
long tDATDBWriter::WritePositionSolution(long observationId, const a_point_t* point, const a_pointobs_t* observation)
{
    using namespace dat_db_writer;
    const double time = RawGPSSeconds(observation->time);
    long result = 0;
    if (nameFound_) {
        pointSolutionRS_.Open(pointSolutionRS_.QueryByParentSQL(observationId, ttPointObs, 1).GetString(), 3, 3, 1);
        for (pointSolutionRS_.MoveFirst(); !pointSolutionRS_.IsEOF(); pointSolutionRS_.MoveNext()) {
            // Solutions from other sources are left as they are; savedSourceReference_ is the
            // source the observation had before WritePointObs changed it.
            if (pointSolutionRS_.RowData().SourceReferenceID != savedSourceReference_) continue;
            pointSolutionRS_.Edit();
            tPositionSolutionTbl& row = pointSolutionRS_.RowData();
            row.Latitude = Radians(point->latitude);
            row.Longitude = Radians(point->longitude);
            row.EllipsoidHeight = point->height;
            row.StartTime = row.StopTime = time;
            row.Quality = PositionQuality(point->quality);
            row.SolutionType = row.SolutionFrequency = 0;
            // Moves the solution to the same source that the observation now has, so the two stay
            // in step for a later import.
            row.SourceReferenceID = static_cast<std::int32_t>(DefaultSource());
            Updated(pointSolutionRS_, "Position Solution");
            result = row.PositionSolutionID;
        }
        pointSolutionRS_.Close();
        // The match is used up here; left set, it would carry over to a next occupation that has
        // no station.
        nameFound_ = false;
    }
    // Also reached for a matched point whose observation is new or has no solution from the former
    // source.
    if (result == 0) {
        const tRecomputeBlocker blocker(true);
        solutionRS_.AddNew(1);
        tPositionSolutionTbl& row = solutionRS_.RowData();
        row.PointObsID = static_cast<std::int32_t>(observationId);
        row.StartTime = row.StopTime = time;
        row.Latitude = Radians(point->latitude);
        row.Longitude = Radians(point->longitude);
        row.EllipsoidHeight = point->height;
        row.Quality = PositionQuality(point->quality);
        row.SolutionType = row.SolutionFrequency = 0;
        result = Added(solutionRS_, "Position Solution");
    }
    return result;
}

void tDATDBWriter::WriteStationCoordinate(long pointId, const a_point_t* point)
{
    using namespace dat_db_writer;
    // This path has no stored solution to look for, but the match must be ended here just as in
    // WritePositionSolution.
    nameFound_ = false;
    tZorPointTbl row;
    recordWriter_.Initialise(row);
    // The existing point row is read first because FindOrCreate takes it together with the
    // coordinate.
    recordWriter_.ReadPoint(pointId, row);
    tLLCoordinateTbl coordinate;
    recordWriter_.Initialise(coordinate);
    coordinate.Latitude = Radians(point->latitude);
    coordinate.Longitude = Radians(point->longitude);
    coordinate.EllipsoidHeight = point->height;
    coordinate.HorizontalQuality = coordinate.EllipsoidHeightQuality = PositionQuality(point->quality);
    // Horizontal position, elevation and ellipsoid height each have a source of their own; all
    // three come from the current file.
    coordinate.HorizSourceRefID = coordinate.ElevationSourceRefID = coordinate.EllipsoidHeightSourceRefID =
        static_cast<std::int32_t>(DefaultSource());
    coordinate.CSIBReference = 0;
    if (!recordWriter_.FindOrCreate(coordinate, row))
        throw tRawDataWriteError("the coordinate of the point " + std::string(row.Name) + " could not be written");
}

// Writes an event as two rows, a point observation for its time and a properties row that refers
// to it by id. The observation gets no point id here, and setup->id must already have been filled
// in by WritePointObs.
long tDATDBWriter::WriteEventObs(a_evt_t* event, const a_antsetup_t* setup, long segmentId, long cdbId)
{
    if (event->id != 0 && obsRS_.SeekByHandle(event->id)) return event->id;
    obsRS_.AddNew(1);
    tPointObsTbl& obs = obsRS_.RowData();
    obs.SegmentID = static_cast<std::int32_t>(segmentId);
    obs.CDBID = static_cast<std::int32_t>(cdbId);
    obs.AntennaSetupID = static_cast<std::int32_t>(setup->id);
    obs.Time = RawGPSSeconds(event->time);
    obs.Type = 0;
    event->id = Added(obsRS_, "Point Obs");
    int code = 0;
    // Kinds 0 and 2 are stored as the negative codes -2 and -1, while kind 1 keeps its own code. A
    // kind 1 code of -1 becomes 0, since in the row -1 already stands for kind 2; a code of 7
    // stays 7.
    switch (event->kind) {
    case 0: code = -2; break;
    case 2: code = -1; break;
    case 1: code = event->code == -1 ? 0 : event->code; break;
    default: code = 0; break;
    }
    eventRS_.AddNew(1);
    tEventPropertiesTbl& row = eventRS_.RowData();
    row.PointObsID = static_cast<std::int32_t>(event->id);
    row.EventValue1 = code;
    row.EventValue2 = event->value;
    row.EventValue3 = row.EventValue4 = 0;
    Added(eventRS_, "Event Properties");
    return event->id;
}

// There are only two results: codes 100, 200 and 240 give 0, and every other code, 0 included,
// gives 4.
int tDATDBWriter::PositionQuality(int code) { return code == 100 || code == 200 || code == 240 ? 0 : 4; }

void tDATDBWriter::AddToImportSet(long pointId)
{
    // Without an import set the point is still written and simply not noted.
    if (importSet_) importSet_->Add(0, tRecordHandle(ttPoint, pointId));
}

void tDATDBWriter::AddToMatchedPointSet(long pointId)
{
    // Made at the first point, so a null set tells the destructor that there is nothing to save.
    if (!matchedPoints_) matchedPoints_ = std::make_unique<tSelectionSet>();
    matchedPoints_->Add(0, tRecordHandle(ttPoint, pointId));
}
