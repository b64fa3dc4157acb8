#pragma once
// The in-memory coordinate system database: the records in the order they were added (owned), the
// typed lists over them, the references between them, removal with dependants and unique names.
#include "coordsys/records/tMiroskDatabaseRecord.h"

#include <cstdint>

// Records and, at the same positions, the record because of which each one is listed (none for a
// record that was asked for).
struct tRecordListPair {
    tRecordList Records;
    tRecordList Reasons;
};

// Answers nonzero to go ahead with a removal.
using tConfirmRemoval = int (*)(const tRecordListPair& pair, void* context);

class tZoneGroupRecord;

class tMiroskDatabase {
public:
    tMiroskDatabase();
    virtual ~tMiroskDatabase();
    tMiroskDatabase(const tMiroskDatabase&) = delete;
    tMiroskDatabase& operator=(const tMiroskDatabase&) = delete;

    std::int32_t Count() const { return static_cast<std::int32_t>(records_.size()); }
    tMiroskDatabaseRecord* RecordAt(std::int32_t index) const { return records_[static_cast<std::size_t>(index)]; }
    // Appends the record; the database owns it from now on.
    void Add(tMiroskDatabaseRecord* record) { records_.push_back(record); }

    static std::int16_t CurrentFormatVersion() { return 8; }
    std::int16_t FormatVersion() const { return formatVersion_; }
    void SetFormatVersion(std::int16_t v) { formatVersion_ = v; }
    std::int16_t UpgradeLevel() const { return upgradeLevel_; }
    void SetUpgradeLevel(std::int16_t v) { upgradeLevel_ = v; }

    // Lists in database order, subclasses included.
    tRecordList Zones() const;
    tRecordList DatumTransformations() const;
    tRecordList Sites() const;
    tRecordList Ellipsoids() const;
    tRecordList MolodenskyRecords() const;  // seven parameter records included
    tRecordList MultipleRegressionRecords() const;
    tRecordList SevenParameterRecords() const;
    tRecordList DatumGridRecords() const;
    tRecordList GeoidModels() const;
    tRecordList ZoneGroups() const;
    // The zones whose zone group is exactly that record.
    tRecordList ZonesOfGroup(const tMiroskDatabaseRecord* group) const;

    // The position of the reference's target; a target outside this database (or none) gives -1
    // and clears the target.
    void IndexOf(RecordReference& reference) const;
    void IndexAllReferences();
    // The given records, then everything that depends on them, each with its reason.
    tRecordListPair Dependants(const tRecordList& records) const;
    // Removes the records (never system records) with their dependants once confirm agrees;
    // answers confirm's result.
    int RemoveWithDependants(tRecordList records, tConfirmRemoval confirm, void* context);
    // Gives the record's names a " (n)" suffix (n = 1 to 999, names cut to 32 characters) while
    // they clash with a record of its family here; false when the last suffix still clashes
    // (names unchanged).
    bool MakeNameUnique(tMiroskDatabaseRecord& record) const;
    // Moves this (old) database's user records onto a newer system database: obsolete system records
    // that user records need become user records (first callback confirms), changed system records
    // are followed (second callback confirms), references are re-targeted by identity, default
    // datum transformations are settled. Answers the second callback's result (0 when one declined).
    int Upgrade(tMiroskDatabase& newDatabase, tConfirmRemoval confirmObsolete, tConfirmRemoval confirmChanged,
                void* context);
    // The record a key names (see RecordKeys.h).
    bool FindByKey(const tCharString& key, tMiroskDatabaseRecord*& record) const;

protected:
    // Takes every record out without deleting it (for databases over records owned elsewhere).
    void releaseAll() { records_.clear(); }

private:
    bool clashes(const tMiroskDatabaseRecord& record, const tWideString& name, const tCharString& exportName) const;

    std::vector<tMiroskDatabaseRecord*> records_;
    std::int16_t formatVersion_ = 8;
    std::int16_t upgradeLevel_ = 0;
};

// A database over records that others own: destroying it deletes none of them.
class tTemporaryMiroskDatabase : public tMiroskDatabase {
public:
    ~tTemporaryMiroskDatabase() override { releaseAll(); }
};
