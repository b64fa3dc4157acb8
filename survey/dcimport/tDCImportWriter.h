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
#include <string_view>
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
    // The writer's duplicate rule for azimuths: nonzero when the two rows are the same.
    int SameAzimuth(const tAzimuthTbl& given, const tAzimuthTbl& candidate) { return Compare(given, candidate); }

    using tImportWriter::Create;
    int Create(const tZorPointTbl& point) override;
    // As the import writer's; the kept names (below) go with the transaction.
    void Finish();
    void Abandon();

protected:
    void RecordAdded(tRecordHandle handle) override;
    // A point name that no point of the project bears is answered without a search of the table
    // (see the names kept below); every other search is the finder's own.
    using tImportWriter::IDList;
    void IDList(const tZorPointTbl& point, tIDList* ids, int all) override;

private:
    // The names (letter case folded as the database folds it) of every point of the project, read
    // once the import's transaction is open and kept while the point rows written are the import's
    // own appends: no other writer can add a point while the transaction is open, and this one
    // adds each point it creates. Any other write of a point row (an update through another
    // table object, a point written outside this writer) drops them, and the searches go to the
    // table again until as many of them have been made as reading the names again would cost.
    // A large project of which a small job touches a few names is never read whole.
    bool NamesKnownAbsent(const char* name);
    void ReadNames();
    void DropNames();
    // The names are kept as hashes of their folded text in an open table (0 marks an empty
    // slot): a name whose hash is there may still be absent, and is searched for in the table.
    static std::uint64_t NameHash(std::string_view name);
    static std::uint64_t StoredNameHash(const char* name);
    void KeepName(std::uint64_t hash);
    bool MayBeKept(std::uint64_t hash) const;
    std::vector<std::uint64_t> nameSlots_;
    std::size_t namesKept_ = 0;
    bool namesValid_ = false;
    unsigned long namesGeneration_ = 0;
    // Searches made of the table since the names were last read or dropped, and the count at
    // which the table's size (its largest point id) is looked at again to decide on reading them.
    long searchesSinceNames_ = 0;
    long nextNamesCheck_ = kFirstNamesCheck;
    static constexpr long kFirstNamesCheck = 256;

    std::int32_t pointObsView_ = 0;
    CValueDynamicArray<tRawFileStruct>* rawFiles_ = nullptr;
    std::int32_t waiting_ = 0;
};
