#pragma once
// The raw data writer: one raw data group written into the project database. Per survey the CDB
// row (the receiver data file's session), its met file reference, receiver and data collector
// equipment, ephemerides and tracking flags; per occupation marked for import its segment, the
// station's point, the point observation with its antenna set-up, the receiver's position (a
// position solution, or a WGS coordinate for a known position) and the events, then the point's
// recompute.
//
// In point-matching mode (the data collector import) stations are found by name among the points
// of the import selection set; an existing point observation of such a point whose antenna set-up
// overlaps the segment is updated instead of a new one added, and the points concerned are saved
// as a selection set named after the raw data file when the writer goes.
//
// Write runs in one transaction of its own: a row the database refuses, or any database error,
// rolls the whole file back (the import selection set is given back as it was) and leaves Write
// with a tRawDataWriteError or the database's _com_error.
#include "components/ulvanta/Ulvanta.h"
#include "engine/access/tImportWriter.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tString.h"
#include "engine/db/tTableRS.h"
#include "engine/records/tRecordHandle.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>

class tFileImportFilter;
class tFileImportProgress;
class tImportReporter;
class tZorPointRS;
namespace Recompute {
class tRecomputePoint;
}

// A row the database would not take.
class tRawDataWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Point names to their rows, in byte order (case-sensitive), duplicates kept: among equal names
// the entry added last comes first. A cursor stands before an entry after Find.
class tPointNameIndex {
public:
    void Insert(const tString& name, tRecordHandle handle);
    // Moves the cursor to the first entry whose name is not less than the name; whether that
    // entry's name equals it.
    bool Find(const tString& name);
    // The entry at the cursor (after a successful Find).
    tRecordHandle Current() const { return cursor_->second; }
    // Moves the cursor past its entry; whether the entry now at the cursor has the same name.
    bool NextHasSameName();
    bool Empty() const { return entries_.empty(); }

private:
    std::multimap<std::string, tRecordHandle> entries_;
    std::multimap<std::string, tRecordHandle>::iterator cursor_ = entries_.end();
};

class tDATDBWriter {
public:
    tDATDBWriter(tFileImportProgress* progress, tImportReporter* reporter, tSelectionSet* importSet, int pointMatchMode,
                 int reserved, const tString& file, tFileImportFilter* filter);
    ~tDATDBWriter();
    tDATDBWriter(const tDATDBWriter&) = delete;
    tDATDBWriter& operator=(const tDATDBWriter&) = delete;

    // 1 when at least one survey had an occupation marked for import, else 0 (nothing written).
    int Write(Cdgroupobj* group);

    // Before a file is written: when the project's plane has no origin yet, the antenna position
    // of the first occupation marked for import (on the project's datum) is offered as its origin.
    // 0 when the user cancelled the import, else 1.
    static int CheckPlaneInitialisation(Cdgroupobj* group);

    // Steps of Write.
    static bool HasOccupationToImport(Cdsurvobj* survey);
    long WriteCDB(a_cdb_t* record, long receiverId, long dataCollectorId);
    void WriteMetFileReference(const a_cdb_t* record, long& rawFileReference, long& metFileReference);
    long WriteEquipment(a_rxc_t* record);
    long WriteEphemeris(ephinfo_t* record, long cdbId, int prn);
    long WriteTrackingFlags(gpsobinfo_t* record, long cdbId, int prn);
    long WriteSegment(a_segment_t* record, long cdbId, bool stored);
    void WriteOccupation(Cdsurvobj* survey, Cdoccobj* occupation, long cdbId, bool stored);
    void BuildPointNameIndex();
    long WriteStationPoint(a_point_t* record);
    long FindImportedPoint(const tString& name);
    long WritePointObs(a_pointobs_t* record, a_antsetup_t* setup, long segmentId, long pointId, long cdbId);
    long FindPointObsForSegment(long pointId, long segmentId);
    long WriteAntennaSetup(a_antsetup_t* record);
    long WritePositionSolution(long observationId, const a_point_t* point, const a_pointobs_t* observation);
    void WriteStationCoordinate(long pointId, const a_point_t* point);
    long WriteEventObs(a_evt_t* event, const a_antsetup_t* setup, long segmentId, long cdbId);
    static int PositionQuality(int code);
    void AddToImportSet(long pointId);
    void AddToMatchedPointSet(long pointId);

    // The satellite number of a satellite id text: its last three characters as a decimal
    // integer, leading blanks skipped, up to the first other character.
    static int SatelliteNumber(const char* id);

private:
    long Added(tViewRS& rs, const char* table);
    void Updated(tViewRS& rs, const char* table);

    tFileImportFilter* filter_;
    tImportReporter* reporter_;
    tSelectionSet* importSet_;
    int pointMatchMode_;
    tString rawFileName_;
    tAntennaSetupRS setupRS_;
    tCDBRS cdbRS_;
    tGPSEquipmentInfoRS equipmentRS_;
    tPositionSolutionRS solutionRS_;
    tPointObsRS obsRS_;
    tEventPropertiesRS eventRS_;
    tSegmentRS segmentRS_;
    tGPSFlagRS flagRS_;
    tEphemerisUpdateRS ephemerisRS_;
    tPositionSolutionRS pointSolutionRS_;
    tImportWriter recordWriter_;
    std::unique_ptr<tPointNameIndex> nameIndex_;
    std::unique_ptr<tSelectionSet> matchedPoints_;
    bool nameFound_ = false;
    long savedSourceReference_ = 0;
    std::unordered_map<std::string, long> segmentKeys_;
    tZorPointRS* pointRS_ = nullptr;
    Recompute::tRecomputePoint* recompute_ = nullptr;
};
