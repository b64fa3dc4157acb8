#pragma once
// The record writer: the record finder turned into the writer that importers and editors use to
// put survey data into the project without duplicating what is there.
//  - Its Compare hooks are the duplicate rules: rows are the same when their measured values agree
//    within fixed tolerances.
//  - It remembers every point it found or created by lower-cased name, so a point named again in
//    the same operation is the same point, and it holds additional point data until its point is
//    written.
//  - A coordinate given for an existing point is merged into the point's coordinates.
// With the project setting "Merge Always" (section "Import", default 1) a point name the writer
// has not met yet is sought in the database; with 0 it is not, and a second point of that name is
// created.
#include "engine/access/tAccessTable.h"
#include "engine/access/tPointMerger.h"
#include "engine/access/tRecordFinder.h"
#include "engine/base/tString.h"
#include "engine/db/tLumaricCSIB.h"

#include <map>
#include <memory>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Data that belongs to a named point (notes, attributes ...) is a tAdditionalPointData, written
// once the point exists (WriteForPoint).

class tRecordWriter : public tRecordFinder, public tPointMerger {
public:
    explicit tRecordWriter(int trackPointsByName);
    ~tRecordWriter() override;

    using tRecordFinder::Create;
    using tRecordFinder::Find;
    using tRecordFinder::FindOrCreate;

    // Readies the look-ups of the point of that name that writing a row for it makes: the memory
    // they read is fetched while the caller goes on (a row's conversions, the coordinate's search),
    // so that the look-ups of a name not met yet do not wait for it in turn. Changes nothing.
    virtual void ExpectPoint(const char* name);

    int Find(const tZorPointTbl& point) override;
    int Create(const tNECoordinateTbl& coordinate, const tZorPointTbl& point) override;
    int Create(const tLLCoordinateTbl& coordinate, const tZorPointTbl& point) override;
    // A vector with its ends; a vector of processor type 2 marks the coordinates of its base.
    int Create(const VectorRows& rows) override;
    // A vector row alone (no search); also tells whether it takes part in adjustments.
    virtual int Create(const tVectorTbl& vector, bool& enabled);
    virtual int Create(const tVectorTbl& vector);

    // The writer takes the data; the caller's pointer is cleared.
    void SubmitAdditionalPointData(const tString& pointName, tAdditionalPointData*& data);
    // Data still waiting for its point, handed out with the point name it was submitted under
    // (in order of name, then of submission); the writer keeps none of it.
    struct WaitingPointData {
        tString pointName;
        std::unique_ptr<tAdditionalPointData> data;
    };
    std::vector<WaitingPointData> TakeWaitingPointData();

    void CoordinateCreated(tRecordHandle handle) override;

    int MergeAlways() const { return fMergeAlways; }
    // Field records: every grid coordinate given is kept as a row of its own under its source,
    // beside the point's other rows (a second record of a point is not merged into the first, and
    // no point is made compact), so that each record keeps its value, source and quality for the
    // recompute to weigh. A row equal to one the point has is still found, not written again.
    void KeepEveryGridCoordinate()
    {
        fKeepGridCoordinates = 1;
        fCompactPoints = 0;
    }
    // The point this writer found or created under the name (ASCII case ignored), 0 when none or
    // when the writer does not track points by name.
    long PointIDForName(const char* name) const;
    // The table the last coordinate Create wrote its row into (the merge may turn a grid row into
    // a geographic one): 48 grid, 46 geographic, 12 nothing written.
    tTableType LastWrittenTable() const { return fLastWritten; }

protected:
    // Fetches the slot where the search for a name of that hash (std::hash of the lower-case name)
    // starts, as ExpectPoint does from the name. Changes nothing.
    void PrefetchPointName(std::uint64_t hash) const;
    int Compare(const tZorPointTbl& given, const tZorPointTbl& candidate) override;
    int Compare(const tNECoordinateTbl& given, const tNECoordinateTbl& candidate) override;
    int Compare(const tLLCoordinateTbl& given, const tLLCoordinateTbl& candidate) override;
    int Compare(const tLevelRunTbl& given, const tLevelRunTbl& candidate) override;
    int Compare(const tReducedObservationTbl& given, const tReducedObservationTbl& candidate) override;
    int Compare(const tAzimuthTbl& given, const tAzimuthTbl& candidate) override;
    int Compare(const tPointObsTbl& given, const tPointObsTbl& candidate) override;
    int Compare(const tAntennaSetupTbl& given, const tAntennaSetupTbl& candidate) override;
    int Compare(const tPositionSolutionTbl& given, const tPositionSolutionTbl& candidate) override;
    int Compare(const tPointObsPairTbl& given, const tPointObsPairTbl& candidate) override;
    int Compare(const tVectorTbl& given, const tVectorTbl& candidate) override;
    int Compare(const tVectorQualityTbl& given, const tVectorQualityTbl& candidate) override;
    int Compare(const tSolutionTbl& given, const tSolutionTbl& candidate) override;
    int Compare(const tTerrestrialSetupTbl& given, const tTerrestrialSetupTbl& candidate) override;
    int Compare(const tTerrestrialObservationTbl& given, const tTerrestrialObservationTbl& candidate) override;
    int Compare(const tLaserObservationTbl& given, const tLaserObservationTbl& candidate) override;
    int Compare(const tStakeOutPointTbl& given, const tStakeOutPointTbl& candidate) override;
    int Compare(const tStationAndOffsetTbl& given, const tStationAndOffsetTbl& candidate) override;
    void PointUsed(long pointID) override;

    // 1 when a vector of processor type 2 starts at one of the point's occupations.
    int IsBaseOfType2Vector(long pointID);
    // Marks the coordinate rows of the vector's base point as used (CoordinateUsage 1), once per
    // run of vectors from one base; protected rows are left.
    void DamageCoordinates(long vectorID);
    static int IsCoordinateProtected(const tZorPointTbl& point, int usage, int horizontalQuality, int elevationQuality);

    int fDamagingCoordinates = 0;
    int fCheckingBaseVectors = 0;
    long fLastDamagedPointID = 0;

    int fTrackPointsByName;
    int fMergeAlways = 1;
    tTableType fLastWritten = static_cast<tTableType>(12);
    int fCreatingPoint = 0;
    int fKeepGridCoordinates = 0;
    // The points used or created so far by their lower-case names (looked up for every row; never
    // walked in order). An open-addressed table of small slots over one buffer of names: a name
    // not met costs one slot read, where a node map walks a bucket, a link and a node, each a cache
    // miss once the import has met some ten thousand points.
    class PointsByName {
    public:
        // 0 when the name is not kept.
        long Find(std::string_view key) const;
        // Keeps the first point given a name.
        void Add(std::string_view key, long pointID);
        void Clear();
        std::size_t Size() const { return count_; }
        // Fetches the slot where the name's search starts; PrefetchHash from the key's hash
        // (WriterHash: std::hash of the lower-case name).
        void Prefetch(std::string_view key) const;
        void PrefetchHash(std::uint64_t hash) const;

    private:
        // A slot is what a search reads for a name not kept (the table is at most half full,
        // so that is most searches of an import); the point and its name are in the entries,
        // kept in the order the names were added.
        struct Slot {
            std::uint32_t tag = 0;     // 0: empty; else the hash's high half with its low bit set
            std::uint32_t entry = 0;   // of the name in entries_
        };
        struct Entry {
            std::uint32_t offset;   // of the name in names_, each name followed by a NUL
            long id;
        };
        std::size_t Probe(std::string_view key, std::uint64_t hash, bool& found) const;
        void Grow();
        std::vector<Slot> slots_;
        std::vector<Entry> entries_;
        std::string names_;
        std::size_t count_ = 0;
        // Where the last search that did not find its key stopped (the empty slot the key goes
        // into) and the key's hash, valid while the table has not changed since (changes_ moves
        // with every change): a key of that hash added next is written there without a second
        // search, whose first read would wait for memory again.
        mutable std::size_t missSlot_ = 0;
        mutable std::uint64_t missHash_ = 0;
        mutable std::uint64_t missAt_ = ~std::uint64_t{0};
        std::uint64_t changes_ = 0;
    };
    PointsByName fPointsByName;
    // The lower-case name of the latest look-up, kept for its storage.
    mutable std::string fKey;
    struct PendingPointData {
        tString pointName;
        tAdditionalPointData* data;
    };
    std::multimap<std::string, PendingPointData> fPendingPointData;
    // The point PointUsed was told of last, its lower-case name and the point table's writes then.
    long fUsedPointID = 0;
    std::string fUsedPointKey;
    tTableWrites fUsedPointWrites;

private:
    template <class Row>
    int MergeCoordinate(const Row& coordinate, const tZorPointTbl& point, bool grid);
};
