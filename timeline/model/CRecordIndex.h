#pragma once
// The map from a project record (table type and record id) to the raw GPS data object that holds
// it and the drawing object that shows it: surveys (CDB, 18), occupations (Segment, 35), their
// antenna set-ups (Antenna Setup, 14) and stations (Point, 27). Keys are "T<type>R<id>"; the
// index owns neither kind of object.
#include "platform/mfc/CMap.h"
#include "platform/mfc/CString.h"

class CTimelineDoc;
class Cdataobj;
class Cdoccobj;
class Cdsurvobj;
class Cviewobj;
class Cvoccobj;
class Cvrowobj;
class Cvsurvobj;

struct RecordIndexEntry {
    int recordId = 0;
    int tableType = 0;
    Cdataobj* data = nullptr;
    Cviewobj* object = nullptr;   // null when the entry was made from data objects alone
};

class CRecordIndex {
public:
    enum : int { kCDB = 18, kSegment = 35, kAntennaSetup = 14, kPoint = 27 };

    static CString MakeKey(int tableType, long recordId);
    // Adds or overwrites the entry of the key.
    void SetRecord(int tableType, long recordId, Cdataobj* data, Cviewobj* object);
    void AddOccupationObject(Cvoccobj* occupation);
    void AddOccupationData(Cdoccobj* occupation);
    void AddSurveyObject(Cvsurvobj* survey);
    void AddSurveyData(Cdsurvobj* survey);
    void AddReceiverRow(Cvrowobj* row);
    void AddDocument(CTimelineDoc& document);
    void RemoveSurveyData(Cdsurvobj* survey);
    void RemoveOccupationData(Cdoccobj* occupation);
    // Removes the key's entry (nothing when absent); the last removal frees the bucket table.
    void RemoveRecord(int tableType, long recordId);
    void RemoveAll() { map_.RemoveAll(); }

    bool Lookup(const char* key, RecordIndexEntry& entry) const { return map_.Lookup(key, entry); }
    bool Lookup(int tableType, long recordId, RecordIndexEntry& entry) const
    {
        return map_.Lookup(MakeKey(tableType, recordId), entry);
    }
    int GetCount() const { return map_.GetCount(); }
    bool HasBucketTable() const { return map_.HasHashTable(); }

private:
    CMap<CString, const char*, RecordIndexEntry, const RecordIndexEntry&> map_;
};
