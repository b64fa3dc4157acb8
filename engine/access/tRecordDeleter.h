#pragma once
// The record deleter: a record finder whose searches select every row linked to a point (coordinate
// rows of ObservationStatus 3 excepted) instead of equal ones. Callers that give a point a new
// position work on one point at a time: Expand (or ExpandForUpdate), DisableWGSDeleteLocalCoordinates,
// DisableObservations, then create the new coordinate and write the point back with Update.
// Disabling a row sets its ObservationStatus to 1.
#include "base/graphics/tFlatIdMap.h"
#include "engine/access/tRecordFinder.h"

#include <cstdint>
#include <deque>
#include <map>
#include <vector>

class tRecordDeleter : public tRecordFinder {
public:
    tRecordDeleter();
    ~tRecordDeleter() override;

    // Deletes the point's local and geographic coordinate rows (a compact point is made full first).
    void DeleteCoordinates(long pointID);
    // Deletes the local and local-datum coordinate rows, disables the WGS-84 ones.
    void DisableWGSDeleteLocalCoordinates(long pointID);
    // Disables the observations whose second (to, target) end is the point: vectors (through
    // their pairs), terrestrial observations, level runs, reduced observations, azimuths and laser
    // observations.
    void DisableObservations(long pointID);
    // Disables every position solution of every occupation of the point. Called right after
    // DisableObservations of the point, it takes the point as that call read it.
    void DisablePositionSolutions(long pointID);
    // Expand for a move that ends with Update of the point: a compact point is made full now (its
    // coordinate row written); a point of another class but 3, which only changes class, is held
    // full by this deleter and written full by that Update, so that its row is written once.
    // The class is the point's stored class when the caller has just read it (-1: read here).
    void ExpandForUpdate(long pointID, int storedClass = -1);
    // Writes the row over the stored point of its PointID, keeping the stored point class (full
    // for the point ExpandForUpdate holds); nothing when there is none. `stored`, when given, is
    // the point's row as ReadStoredPoint read it with no write to the point since: its class is
    // the one kept, and only the columns that differ from it are written (tAccessTable::UpdateFrom).
    void Update(const tZorPointTbl& point, const tZorPointTbl* stored = nullptr);
    // The point's row as stored (as Update takes it); 0 when there is none.
    int ReadStoredPoint(long pointID, tZorPointTbl& row);
    // The same row without its copy: null when there is none. It stays valid until this deleter
    // next reads a point or reads points ahead.
    const tZorPointTbl* ReadStoredPoint(long pointID);
    // For a task that reads many points in a known order: the stored rows of the ids are read
    // now, together (tAccessTable::ReadTogether), and ReadStoredPoint gives each of them from
    // what was read, once, while this deleter has not expanded, disabled or written that point
    // and no point row was written other than through this deleter. The rows of an earlier call
    // not yet given are dropped; what CreateAndUpdateLater kept is written first.
    void ReadPointsAhead(const std::vector<long>& ids);
    // Whether ReadPointsAhead read the point's row and ReadStoredPoint has not yet given it.
    bool HasPointAhead(long pointID) const { return ahead_.countOf(pointID) != 0; }
    // The id of every stored point, in id order.
    std::vector<long> PointIDs() { return Points().IDs(); }
    // For a task over many points that adds no observation or position solution rows while it
    // runs (a coordinate transformation): an observation or solution table that holds no row when
    // it is first searched is not searched again by this deleter. The coordinate tables are
    // searched for every point, as an expansion may add to them.
    void SkipEmptyObservationTables() { skipEmpty_ = true; }
    // For a task that moves many points: the points that hold local or geographic coordinate rows
    // are found now in one pass of each coordinate table. DisableWGSDeleteLocalCoordinates then
    // leaves out the searches of a point that held none, while this deleter has not expanded,
    // disabled or written the point and no coordinate row was written other than through it.
    void FindCoordinateHolders();

    // For a task that moves many points (a coordinate transformation): Create(coordinate, point)
    // and then Update(point, &stored) of a stored point (its PointID set), kept and written with
    // those of the other points kept by WriteKept: the coordinate rows by
    // tAccessTable::AppendTogether, then the points by UpdateTogether. `stored` is the point's
    // row as ReadStoredPoint read it with no write to the point since. A kept point is written
    // before this deleter reads, expands, disables or keeps it again, and the rest at WriteKept
    // (or when the deleter goes).
    void CreateAndUpdateLater(const tNECoordinateTbl& coordinate, const tZorPointTbl& point, const tZorPointTbl& stored);
    void WriteKept();

    // For a task that gives a point a new position: ExpandForUpdate(pointID, storedClass), then
    // DisableWGSDeleteLocalCoordinates, DisableObservations and DisablePositionSolutions of the
    // point, with the effect of the four. A point of another class but 1 (compact) that held no
    // coordinate row when FindCoordinateHolders looked, of a run that found every observation and
    // solution table empty (SkipEmptyObservationTables), has nothing to retire: it is settled
    // without a search.
    void RetireOtherEvidence(long pointID, int storedClass = -1);

protected:
    // False when the table may be left out of a search (SkipEmptyObservationTables).
    bool MayHoldRows(tAccessTable& table);

    using tRecordFinder::Compare;
    int Compare(const tNECoordinateTbl& given, const tNECoordinateTbl& candidate) override;
    int Compare(const tLLCoordinateTbl& given, const tLLCoordinateTbl& candidate) override;
    int InList(const tIDList* list, long id) override;

    // No write of the table's rows but through this deleter's table object, nor any other write,
    // since the marks.
    struct WriteMarks {
        unsigned long generation = 0;
        unsigned long own = 0;
    };
    static WriteMarks MarksOf(tAccessTable& table);
    static bool OnlyOwnWritesSince(tAccessTable& table, const WriteMarks& marks);
    static std::uint64_t OtherWritesNow();

private:
    // The point is one whose coordinate rows this deleter may have written: their absence is no
    // longer taken as known.
    void Touch(long pointID);
    // Expand, the kept points written first.
    void ExpandInTurn(long pointID);
    // Whether the coordinate holders found by FindCoordinateHolders are still known (no
    // coordinate row written since but through this deleter); forgets them when not.
    bool HoldersStillKnown();
    // Whether every observation and solution table may be left out of the searches
    // (SkipEmptyObservationTables, each found empty).
    bool NoEvidenceTables();
    // RetireOtherEvidence of a point with nothing to retire: true when it was settled so.
    bool SettledWithoutSearch(long pointID, int storedClass);

    // The point of the id as the searches take it: defaults with its PointID and its stored point
    // class (3 for the point held full; the defaults' class when there is none). The searches
    // select rows by the point's id alone.
    tZorPointTbl StoredPoint(long pointID);
    // DisableObservations; answers the point as StoredPoint gives it after its expansion and the
    // point table's write generation when it was read.
    tZorPointTbl DisableObservationsOf(long pointID, unsigned long& readAt);
    void DisablePositionSolutionsOf(long pointID, const tZorPointTbl& point);
    // Deletes the rows of the ids; id 0 (a compact point's own coordinate) is passed over.
    static void DeleteRows(tAccessTable& table, const tIDList& ids);
    // Sets ObservationStatus 1 on the stored rows of the ids.
    template <class Row>
    static void DisableRows(tAccessTable& table, const tIDList& ids);
    // Disables the rows of the table whose second end is the point (its row as stored).
    template <class Row>
    void DisableTwoPoint(tAccessTable& table, const tZorPointTbl& to);

    bool skipEmpty_ = false;
    int noEvidence_ = -1;   // NoEvidenceTables once answered true (1); -1 not yet
    // The point as DisableObservations last read it after its expansion, and the point table's
    // write generation then (pointID 0: none held).
    struct AfterObservations {
        long pointID = 0;
        unsigned long generation = 0;
        tZorPointTbl point{};
    } afterObservations_;
    std::map<int, bool> emptyTables_;   // by table type: found empty
    long heldFull_ = 0;   // the point ExpandForUpdate left for Update to write full
    // The class of the point ExpandForUpdate settled, while no point row has been written since.
    struct KnownClass {
        long pointID = 0;
        int pointClass = 0;
        unsigned long generation = 0;
    } known_;
    // FindCoordinateHolders: the points holding coordinate rows then and those touched since,
    // whose coordinate rows are searched.
    bool holdersKnown_ = false;
    tFlatIdMap<long, char> searched_;
    WriteMarks neMarks_, llMarks_;
    std::uint64_t holdersOthers_ = 0;
    // ReadPointsAhead: the rows read and not yet given, and the point table's writes then. The
    // rows in the order of their ids, each marked while it is still to be given.
    struct Ahead {
        std::vector<long> ids;
        std::vector<tZorPointTbl> rows;
        std::vector<char> live;
        size_t count = 0;
        mutable size_t hint = 0;   // the place find found last
        static constexpr size_t npos = static_cast<size_t>(-1);
        bool empty() const { return count == 0; }
        // No row any more; the rows' room stays for the next read (ReadPointsAhead sizes it).
        void clear();
        // No row is to be given any more; the rows stay where they are.
        void drop();
        // The place of the row of the id still to be given; npos when there is none.
        size_t find(long id) const;
        void erase(long id);
        size_t countOf(long id) const { return find(id) == npos ? 0 : 1; }
    } ahead_;
    // CreateAndUpdateLater: the rows to write, in the order kept, and the points they are of;
    // WriteKept writes them from a second list, and the two keep their room from turn to turn.
    // A point's stored row is the one read ahead where it was given from there (the rows read
    // ahead stay until the kept rows are written), else a copy kept beside.
    struct Kept {
        Kept(const tNECoordinateTbl& c, const tZorPointTbl& p, const tZorPointTbl* s) : coordinate(c), point(p), stored(s)
        {
        }
        // The point's row a copy of `p` whose texts are copied up to their ends: the bytes after
        // a text's end are left as the room held them. Nothing reads them: a row is written
        // from the texts up to their ends (at most 255 bytes), and its changed columns are found
        // by them.
        struct TextsToTheirEnds {};
        Kept(TextsToTheirEnds, const tZorPointTbl& p, const tZorPointTbl* s);
        tNECoordinateTbl coordinate;
        tZorPointTbl point;
        const tZorPointTbl* stored;
    };
    std::vector<Kept> kept_, writing_;
    std::deque<tZorPointTbl> storedCopies_;
    // Whether the row is one of the rows read ahead.
    bool IsRowAhead(const tZorPointTbl* row) const;
    tFlatIdMap<long, char> keptPoints_;
    // The point read last through ReadStoredPoint when it was not read ahead.
    tZorPointTbl readRow_{};
    void WriteKeptOf(long pointID)
    {
        if (!keptPoints_.empty() && keptPoints_.contains(pointID)) WriteKept();
    }
    WriteMarks aheadMarks_;
    std::uint64_t aheadOthers_ = 0;

public:
    // RetireOtherEvidence of a point with nothing to retire and nothing kept to write first: true
    // when it was settled so, which writes nothing at all (no row of any table, no event), so a
    // row read of the point before it is still the stored one. False: nothing done; the caller
    // goes on to RetireOtherEvidence.
    bool SettleWithoutWrite(long pointID, int storedClass);
    // CreateAndUpdateLater with the point's new row made in the room it is kept in: `fill` is
    // given that row, a copy of `stored` (its texts up to their ends, as Kept's
    // TextsToTheirEnds copies them), and the new coordinate row, value-initialised, and makes
    // them what CreateAndUpdateLater(coordinate, point, stored) would be given; nothing of the
    // deleter is to be called from it but MakeCoordinate and Compute. When `fill` throws nothing
    // is kept.
    template <class Fill>
    void CreateAndUpdateLaterMade(const tZorPointTbl& stored, Fill&& fill)
    {
        if (stored.PointID == 0) {
            tZorPointTbl point = stored;
            tNECoordinateTbl coordinate{};
            fill(point, coordinate);
            CreateAndUpdateLater(coordinate, point, stored);
            return;
        }
        Kept& kept = BeginKept(stored);
        try {
            fill(kept.point, kept.coordinate);
        } catch (...) {
            kept_.pop_back();
            throw;
        }
        EndKept(kept, stored);
    }

private:
    // CreateAndUpdateLaterMade's two halves: the point touched and its entry made (its row a copy
    // of the stored one, texts up to their ends; its coordinate row value-initialised), then the
    // entry settled; CreateAndUpdateLater makes and settles its entries by the same steps.
    Kept& BeginKept(const tZorPointTbl& stored);
    void EndKept(Kept& kept, const tZorPointTbl& stored);
    // Before an entry is kept for the point: the point touched, and the stored row the entry
    // points at (the row read ahead where it is one, else a copy kept until the turn's write).
    const tZorPointTbl* KeepStored(const tZorPointTbl& stored);
};
