#pragma once
// The writers that collect what they write in a selection set owned by the caller (it must
// outlive the writer; null turns the collecting off).
//  - tImportWriter collects the points and observations an import creates (Level Run, Point,
//    Laser Observation, Point Obs Pair, Reduced Observation, Terrestrial Observation), appended
//    without a duplicate check; coordinates, occupations, vectors and setups are left out.
//  - tSSRecordWriter collects every row it creates, of any table, moving a handle that is already
//    in the set to its end.
#include "engine/access/tAccessTable.h"
#include "engine/access/tRecordWriter.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class tSelectionSet;

// An import is all or nothing: the writer works in a transaction of its own (nested in one the
// caller has open). Finish ends the import: it commits, and a commit the database refuses raises
// _com_error with the database's message (also written to the database error log), nothing of
// the import left in the project. A writer destroyed without Finish while an exception unwinds
// (the caller failed, or the database refused a row) rolls the import back and drops from the
// selection set what it collected; destroyed without Finish otherwise, it finishes, logging a
// failure it cannot report.
//
// Inside its transaction the writer answers the search for a point name that no point bears from
// the names it has read once and those it created since (below), without a look-up in the table.
//
// A long import into a point table no larger than what it has written so far defers the upkeep
// of the table's plain indexes (not the unique ones) to its end: they are dropped inside the
// transaction and made again from their own definitions before the commit, once, which costs less
// than keeping them row by row. A search of the table by name through the writer makes them
// again first; a rollback brings them back with everything else. A statement still reading
// through the connection keeps them (the database cannot drop an index then).
//
// An import that must change the project before its rows (a coordinate system taken from the
// file) is made with the transaction deferred: it opens at Begin, which may be called any number
// of times; Finish and Abandon without a transaction do nothing.
class tImportWriter : public tRecordWriter {
public:
    enum class Transaction { AtConstruction, Deferred };
    tImportWriter(int trackPointsByName, tSelectionSet* selectionSet,
                  Transaction transaction = Transaction::AtConstruction);
    ~tImportWriter() override;

    // Opens the import's transaction when it is not open yet (nothing without a project).
    void Begin();
    bool InTransaction() const { return level_ != 0; }
    // The set the rows created from now on are collected in (null: none). What a rollback drops
    // from it is counted from the moment the transaction opens or the set is attached.
    void AttachSelectionSet(tSelectionSet* selectionSet);
    tSelectionSet* SelectionSet() const { return fSelectionSet; }

    // Commits the import; raises when the commit fails (the import is then rolled back).
    void Finish();
    // Rolls the import back.
    void Abandon();

    using tRecordWriter::Create;
    int Create(const tZorPointTbl& point) override;
    void ExpectPoint(const char* name) override;

protected:
    void RecordAdded(tRecordHandle handle) override;
    // A point name that no point of the project bears is answered without a search of the table
    // (see the names kept below); every other search is the finder's own.
    using tRecordWriter::IDList;
    void IDList(const tZorPointTbl& point, tIDList* ids, int all) override;

private:
    void EndTransaction(bool commit);
    void DropCollected();

    // The point table's plain indexes while their upkeep is deferred (see the class comment).
    struct DeferredIndex {
        std::string name;         // the engine's name of the index
        std::string definition;   // its CREATE statement as the database keeps it
    };
    void DeferPointIndexes();
    void RestorePointIndexes();
    std::vector<DeferredIndex> deferredIndexes_;
    bool indexesTried_ = false;   // deferred once at most in a transaction
    // A long import's page cache: made large enough for the index pages its rows go into, and put
    // back as it was when the transaction ends, however it ends.
    void RaisePageCache();
    void RestorePageCache();
    std::int64_t cacheBefore_ = 0;
    bool cacheRaised_ = false;
    static constexpr long kLargeCacheKiB = 262144;
    long pointsCreated_ = 0;      // points this writer created since its transaction opened
    long rowsAtNames_ = 0;        // the names in the table when they were read
    static constexpr long kDeferIndexesAfter = 2048;

    // The names (letter case folded as the database folds it) of every point of the project, read
    // once the import's transaction is open and kept while the only writes through the connection
    // are the access tables' and the only point rows written are this writer's own appends: no
    // other connection can add a point while the transaction writes, and this writer adds each
    // point it creates (here, or, when it tracks points by name and the name is of ASCII bytes,
    // among the points it met by name, which it searches anyway: one table of names a point
    // instead of two, which a million-point import read each from memory far off). Any other
    // write (a point row through another table object, a statement or a record set of the
    // connection, a transaction level ended) drops them, and the searches
    // go to the table again until as many of them have been made as reading the names again
    // would cost. A large project of which a small job touches a few names is never read whole.
    bool NamesKnownAbsent(const char* name);
    static bool PlainAscii(const char* name);
    bool NamesStillKept() const;
    void ReadNames();
    void DropNames();
    // The names are kept as the whole hashes of their folded text in an open table (0 marks an
    // empty slot; no name hashes to 0): a name whose hash is there may still be absent, and is
    // searched for in the table. A search of the table makes the deferred indexes again, so a
    // kept part of the hash alone is not enough: half of it (32 bits) met another name's some
    // 230 times in a million new names, the first near the 100,000th, and the rest of such an
    // import kept the name index row by row.
    static std::uint64_t NameHash(std::string_view name);
    static std::uint64_t StoredNameHash(const char* name);
    // StoredNameHash of the name, kept for the last name hashed: a row's name is searched for
    // and then created, each asking for its hash.
    std::uint64_t RowNameHash(const char* name);
    // The slot where the search for a name of that hash starts (the hash's high half).
    static std::size_t NameHome(std::uint64_t hash, std::size_t mask) { return static_cast<std::size_t>(hash >> 32) & mask; }
    void KeepName(std::uint64_t hash);
    void GrowNames();
    bool MayBeKept(std::uint64_t hash) const;
    std::vector<std::uint64_t> nameSlots_;
    std::string lastHashedName_;
    std::uint64_t lastNameHash_ = 0;
    std::size_t namesKept_ = 0;
    bool namesValid_ = false;
    tTableWrites namesWrites_;
    // Searches made of the table since the names were last read or dropped, and the count at
    // which the table's size (its largest point id) is looked at again to decide on reading them.
    long searchesSinceNames_ = 0;
    long nextNamesCheck_ = kFirstNamesCheck;
    static constexpr long kFirstNamesCheck = 256;

    tSelectionSet* fSelectionSet;
    std::uint32_t collectedBefore_ = 0;
    long level_ = 0;   // the transaction level the writer opened; 0 when none is open
    int uncaught_ = 0;
};

class tSSRecordWriter : public tRecordWriter {
public:
    explicit tSSRecordWriter(tSelectionSet* selectionSet);

protected:
    void RecordAdded(tRecordHandle handle) override;

private:
    tSelectionSet* fSelectionSet;
};
