#pragma once
// The root of every record of the coordinate system database: display and export names, system
// identity, hidden flag, note, and the lowest block version that can express the record. The
// database owns its records; references between records never own.
#include "geodesy/engine/geo_system_values.h"

#include <cstdint>
#include <typeinfo>
#include <vector>

namespace vorna {
class tInputStream;
class tOutputStream;
}  // namespace vorna

class tMiroskDatabase;
class tMiroskDatabaseRecord;

// A reference to another record of the same database: the target in memory, and its position in
// the database (or a clipboard handle) while stored. -1 and none when there is no target.
struct RecordReference {
    std::int32_t Index = -1;
    tMiroskDatabaseRecord* Target = nullptr;
};

// The range check block that the kinds' checks fill. Status: 0 good, 1 null, 2 above the maximum,
// 3 below the minimum, 4 the excluded value.
struct tParameterCheck {
    std::int32_t Status = 0;
    std::int32_t FieldId = -1;
    double Maximum = kGeoNull;
    double Minimum = kGeoNull;
    double Excluded = kGeoNull;
};

void InitCheck(tParameterCheck& check);
// Checks one value against the block's bounds (inclusive); the first failure of a chain stays.
bool CheckParameterRange(double value, std::int32_t fieldId, tParameterCheck& check);

// The fields a kind's creation block starts with.
struct tRecordCreationBlock {
    tWideString Name;
    tCharString ExportName;
    std::int32_t IsSystem = 0;
    std::int32_t SystemNumber = -1;
};

using tRecordList = std::vector<tMiroskDatabaseRecord*>;

class tMiroskDatabaseRecord {
public:
    tMiroskDatabaseRecord() = default;
    explicit tMiroskDatabaseRecord(const tRecordCreationBlock& block);
    // Reads the base part; a version above 1 records stream error 1 and reads nothing more.
    explicit tMiroskDatabaseRecord(vorna::tInputStream& in);
    virtual ~tMiroskDatabaseRecord() = default;

    virtual void Write(vorna::tOutputStream& out) const = 0;
    virtual tMiroskDatabaseRecord* Clone() const = 0;
    virtual tCharString Key() const = 0;
    // Nonzero when other is of exactly this class with equal defining values; the flags narrow or
    // widen the comparison as each kind says.
    virtual int IsSame(const tMiroskDatabaseRecord& other, int flagA = 0, int flagB = 0) const = 0;
    virtual void IndexReferences(tMiroskDatabase& database);
    virtual void ReferencesToHandles();
    virtual void HandlesToReferences();
    virtual void CollectReferences(tRecordList& list) const;
    virtual bool IsCompatible(double csibVersion) const { return csibVersion >= minimumVersion_; }
    virtual tWideString ProgID() const { return tWideString(); }

    // The base part of the stream form: version 1, Name, ExportName, IsSystem, Hidden,
    // SystemNumber, Note.
    void WriteBase(vorna::tOutputStream& out) const;
    tCharString BaseKey() const;
    const std::type_info& TypeOf() const { return typeid(*this); }

    const tWideString& Name() const { return name_; }
    void Name(const tWideString& v) { name_ = v; }
    const tCharString& ExportName() const { return exportName_; }
    void ExportName(const tCharString& v) { exportName_ = v; }
    std::int32_t IsSystem() const { return isSystem_; }
    void IsSystem(std::int32_t v) { isSystem_ = v; }
    std::int32_t Hidden() const { return hidden_; }
    void Hidden(std::int32_t v) { hidden_ = v; }
    std::int32_t SystemNumber() const { return systemNumber_; }
    void SystemNumber(std::int32_t v) { systemNumber_ = v; }
    const tWideString& Note() const { return note_; }
    void Note(const tWideString& v) { note_ = v; }
    double MinimumVersion() const { return minimumVersion_; }

protected:
    tMiroskDatabaseRecord(const tMiroskDatabaseRecord&) = default;
    tMiroskDatabaseRecord& operator=(const tMiroskDatabaseRecord&) = default;
    void SetMinimumVersion(double v) { minimumVersion_ = v; }
    // Reads the version byte of a kind's part of the stream; false (stream error 1 for a version
    // outside 0 to highest) when reading must stop.
    static bool readKindVersion(vorna::tInputStream& in, int highest, char& version);
    // Reference helpers for the kinds.
    static void referenceToHandle(RecordReference& r);
    static void handleToReference(RecordReference& r);
    static void collect(const RecordReference& r, tRecordList& list)
    {
        if (r.Target)
            list.push_back(r.Target);
    }

private:
    tWideString name_;
    tCharString exportName_;
    std::int32_t isSystem_ = 0;
    std::int32_t hidden_ = 0;
    std::int32_t systemNumber_ = -1;
    tWideString note_;
    double minimumVersion_ = 1.0;
};

// Display settings and working area, which zones and sites both carry.
class tDisplayArea {
public:
    tDisplayArea() = default;
    tDisplayArea(const tAziParameters& azi, std::int32_t hasWorkingArea, double south, double north, double west,
                 double east)
        : azi_(azi), hasWorkingArea_(hasWorkingArea), area_{south, north, west, east}
    {
    }

    const tAziParameters& AziParameters() const { return azi_; }
    void AziParameters(const tAziParameters& v) { azi_ = v; }
    std::int32_t HasWorkingArea() const { return hasWorkingArea_; }
    void HasWorkingArea(std::int32_t v) { hasWorkingArea_ = v; }
    double AreaSouth() const { return area_[0]; }
    double AreaNorth() const { return area_[1]; }
    double AreaWest() const { return area_[2]; }
    double AreaEast() const { return area_[3]; }
    void SetArea(double south, double north, double west, double east)
    {
        area_[0] = south;
        area_[1] = north;
        area_[2] = west;
        area_[3] = east;
    }

    // The display settings, the in-force flag, south, north, west, east.
    void WriteDisplayArea(vorna::tOutputStream& out) const;
    // Reads that form; the fields change only when the whole of it was read.
    void ReadDisplayArea(vorna::tInputStream& in);
    // Equal display settings and area edges (whether the area is in force is not compared).
    bool SameDisplayArea(const tDisplayArea& o) const;

private:
    tAziParameters azi_;
    std::int32_t hasWorkingArea_ = 0;
    double area_[4] = {kGeoNull, kGeoNull, kGeoNull, kGeoNull};
};

// Same identity: both absent; or both system records of one number; or both user records of one
// export name (exact). Kind and display name take no part.
bool SameIdentity(const tMiroskDatabaseRecord* a, const tMiroskDatabaseRecord* b);

// The HRESULT when it is not negative; a negative one is thrown as a 32-bit integer.
std::int32_t ThrowIfFailed(std::int32_t hr);

// Handles stand for records on the clipboard within one process. A handle is a small number that
// names a record pointer in a process-wide table (pointers do not fit 32 bits); ClearRecordHandles
// forgets them all (tests, and the editor once a paste is done).
void ClearRecordHandles();
