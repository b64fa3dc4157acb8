#pragma once
// The byte stream under which records travel between editors: a record is its identity within the
// stream, its kind code and its own fields, with each reference written as the identity of the
// record it names (-1 for none); a section is a count and that many records. Ellipsoids and geoid
// models travel alone in one section; every other record travels in six sections (ellipsoids,
// geoid models, datum transformations, coordinate systems, coordinate system groups, sites) that
// carry every record a record of the stream refers to. All integers are 32-bit little-endian.
//
// Pasting reads the stream into records of its own, reuses the target's records that are the same,
// renames clashing records " (n)" and adds the rest; a stream that cannot be read completely, or
// whose references name records it does not carry, adds nothing.
#include "coordsys/records/tMiroskDatabaseRecord.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class tMiroskDatabase;

// The sections of a dependant stream, in stream order.
enum tVornaStreamSection : int {
    kStreamEllipsoids = 0,
    kStreamGeoidModels,
    kStreamDatumTransformations,
    kStreamZones,
    kStreamZoneGroups,
    kStreamSites,
    kStreamSectionCount
};

// Whether records of the kind travel in a simple stream (ellipsoids and geoid models).
bool IsSimpleStreamKind(std::int32_t kindCode);

// The section a kind code belongs to; -1 for a code outside the stream's table.
int StreamSectionOfKind(std::int32_t kindCode);

// Writes the selection: a simple stream when its first record is an ellipsoid or geoid model (the
// selected records of those kinds, once each), else the six sections with everything the selected
// records need (a zone group brings its coordinate systems, found in `database`). False when a
// record has no kind code of the stream's table.
bool WriteVornaRecordStream(const tMiroskDatabase& database, const tRecordList& selection,
                            std::vector<std::uint8_t>& bytes);

// The systems of a selection's "CSIB" block: the sites the selection's stream carries, or when it
// carries none its coordinate systems, in stream order. None for a simple selection.
tRecordList VornaStreamSystems(const tMiroskDatabase& database, const tRecordList& selection);
// The text form of the records a stream of the selection carries: each record's key and a line
// feed, sites, coordinate systems, their groups, datum transformations, geoid models and then
// ellipsoids (the records of a simple selection in their order), ending with a zero byte.
std::string VornaStreamText(const tMiroskDatabase& database, const tRecordList& selection);

class CVornaRecord;

// Records read from a stream; each section owns its records in stream order (a simple stream
// fills the section of its records' kind). Each record has its record object, of the target's
// CSIB version for a coordinate system group (a coordinate system a member of its group's), through
// which the reading remaps the references and the merge re-points them.
struct tVornaStreamRecords {
    tVornaStreamRecords() = default;
    tVornaStreamRecords(const tVornaStreamRecords&) = delete;
    tVornaStreamRecords& operator=(const tVornaStreamRecords&) = delete;
    ~tVornaStreamRecords();

    std::vector<std::unique_ptr<tMiroskDatabaseRecord>> Sections[kStreamSectionCount];
    std::vector<CVornaRecord*> Objects;  // one reference each; the sections own the records
    std::size_t Count() const;
    void Clear();
};

// Reads a stream with its references joined up and the hidden flags cleared. False with a reason
// when the stream ends early, carries bytes after its last section, a kind code outside the table
// or in the wrong section, an identity twice, or a reference to an identity it does not carry.
// `version` is the CSIB version the coordinate system groups' objects are made for.
bool ReadVornaRecordStream(const std::uint8_t* data, std::size_t size, bool simple, tVornaStreamRecords& records,
                           std::string& error, double version = 10.3);

// Decides a clash of a pasted record with a target record that is not the same: gives the pasted
// record new names (true) or abandons the paste (false). The standard resolver renames " (n)".
using tVornaPasteClash = std::function<bool(tMiroskDatabaseRecord& pasted, const tMiroskDatabaseRecord& existing)>;

// Merges the records into the target: records the target has the same (same kind, same defining
// values) are reused and unhidden, clashes go to `clash` (null: renamed " (n)"), the rest is added
// as user records, ellipsoids first and sites last. `added` lists the records the target took. False
// (target unchanged) when a clash was not resolved.
bool MergeVornaRecords(tMiroskDatabase& target, tVornaStreamRecords& records, const tVornaPasteClash& clash,
                       tRecordList& added, std::string& error);

// A group of the target that pasted records go into (a drop on a group, or the member list of a
// group). Coordinate systems join `ZoneGroup`: each is checked against its coordinate systems, and
// the stream's coordinate system groups are not added. Datum transformations join the group of
// `DatumGroup` (its members): each takes the ellipsoid of the first member (when it has one) and
// the group's names,
// unless the group has a member of its method already; that member is used instead, after
// `MemberExists` is told when the two are not the same.
struct tVornaPasteInto {
    tMiroskDatabaseRecord* ZoneGroup = nullptr;
    // Coordinate systems pasted without a group to go into: each joins the target's group of its
    // own group's name (unchecked), or brings its group as a new one.
    bool ZoneGroupsByName = false;
    tRecordList DatumGroup;
    std::function<void(const tMiroskDatabaseRecord& pasted)> MemberExists;
    // The ellipsoid (its record object) of the datum group's first member, which the pasted
    // transformations take; none leaves them their own.
    const CVornaRecord* DatumEllipsoid = nullptr;
};

// MergeVornaRecords into a group of the target.
bool MergeVornaRecordsInto(tMiroskDatabase& target, tVornaStreamRecords& records, const tVornaPasteClash& clash,
                           const tVornaPasteInto& into, tRecordList& added, std::string& error);

// Asks for the datum transformation of a site made from a coordinate system without one (the
// site datum dialog); none abandons the paste.
using tVornaSiteDatum = std::function<tMiroskDatabaseRecord*(const tMiroskDatabaseRecord& zone)>;

// The merge of coordinate systems pasted on the sites: after the merge's checks each pasted
// coordinate system (or the target's same one) gives a new coordinate system based site of its
// names, orientation and datum and geoid settings, without adjustment; a site the target has the
// same is reused, a clash goes to `clash`. Nothing is added unless every step succeeded.
bool MergeVornaZonesAsSites(tMiroskDatabase& target, tVornaStreamRecords& records, const tVornaPasteClash& clash,
                            const tVornaSiteDatum& siteDatum, tRecordList& added, std::string& error);
