#pragma once
// The record writer of a data collector file import: the engine's import writer (all or nothing,
// points remembered by name, new points and observations collected in the import's selection
// set) that also ties each raw GPS data file the job names to the Point Obs row written for it.
//
// The reader holds the writer from its own construction, before the coordinate system of the file
// may change the project; so the import's transaction is deferred: it opens at Begin (the DB
// writer calls it before each row it writes) and the import filter ends it with Finish or Abandon.
#include "engine/access/tImportWriter.h"
#include "engine/base/tString.h"

#include <cstdint>
#include <vector>

class tSelectionSet;

// One raw data file the job names, and the Point Obs row written for it (0 until there is one).
struct tRawFileStruct {
    tString fileName;
    std::int32_t pointObsId = 0;
    std::int32_t reserved = 0;
};

// The caller's list of raw data files; the writer only appends to it and fills its entries.
template <class T>
class CValueDynamicArray : public std::vector<T> {
public:
    virtual ~CValueDynamicArray() = default;
    virtual void RemoveAll() { this->clear(); }
};

class tDCImportWriter : public tImportWriter {
public:
    tDCImportWriter(int mode, tSelectionSet* selectionSet, CValueDynamicArray<tRawFileStruct>* rawFiles);
    ~tDCImportWriter() override;

    // Registers a raw data file: the next Point Obs row created is tied to it.
    void AddRawFile(const tString& fileName);
    bool WaitingForPointObs() const { return waiting_ != 0; }
    // The grid and geographic coordinate rows this writer appended (a row found already in the
    // project is not counted).
    long GridCoordinatesWritten() const { return gridRows_; }
    long GeographicCoordinatesWritten() const { return geographicRows_; }
    // The writer's duplicate rule for azimuths: nonzero when the two rows are the same.
    int SameAzimuth(const tAzimuthTbl& given, const tAzimuthTbl& candidate) { return Compare(given, candidate); }

protected:
    void RecordAdded(tRecordHandle handle) override;

private:
    std::int32_t pointObsView_ = 0;
    CValueDynamicArray<tRawFileStruct>* rawFiles_ = nullptr;
    std::int32_t waiting_ = 0;
    long gridRows_ = 0;
    long geographicRows_ = 0;
};
