#pragma once
// Inner state of the database access layer, shared by its source files only.
#include "platform/ado/Ado.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace ado {

// One value as the engine holds it. A record set keeps one cell per value of every row it
// holds, so a cell is kept small (16 bytes): text and bytes of up to 14 bytes are held in the
// cell itself, longer ones in a block of their own. Read `i` and `d` directly; write a cell by
// assigning one made with the From functions.
//
// Layout: bytes 0-13 hold the number (i, d: bytes 0-7), the text held in the cell, or the block's
// address (0-7) and length (8-11); byte 14 is the length of the text held in the cell, or kOnHeap;
// byte 15 is the kind. A cell of all zero bytes is a null.
struct Cell {
private:
    static constexpr std::uint32_t kLocal = 14;
    static constexpr std::uint8_t kOnHeap = 0xFF;

public:
    union {
        std::int64_t i;
        double d;
        char* heap_;
    };

private:
    char tail_[6] = {};        // bytes 8-13: more text held in the cell, or the block's length
    std::uint8_t tag_ = 0;     // length of the text held in the cell, or kOnHeap

public:
    enum Kind : std::uint8_t { Null, Int, Real, Text, Blob };
    Kind kind = Null;

    Cell() : i(0) {}
    Cell(const Cell& o) : i(0) { CopyFrom(o); }
    Cell(Cell&& o) noexcept : i(0) { TakeFrom(o); }
    Cell& operator=(const Cell& o) {
        if (this != &o) {
            Release();
            CopyFrom(o);
        }
        return *this;
    }
    Cell& operator=(Cell&& o) noexcept {
        if (this != &o) {
            Release();
            TakeFrom(o);
        }
        return *this;
    }
    ~Cell() { Release(); }

    static Cell FromInt(std::int64_t v) { Cell c; c.kind = Int; c.i = v; return c; }
    static Cell FromReal(double v) { Cell c; c.kind = Real; c.d = v; return c; }
    static Cell FromText(std::string_view v) { Cell c; c.SetBytes(Text, v); return c; }
    static Cell FromBytes(std::string_view v) { Cell c; c.SetBytes(Blob, v); return c; }
    // Takes o's value into this cell, which must hold nothing (a null made and never set, as a
    // set's store hands them out): the move assignment without its release; o becomes a null.
    void MoveIntoEmpty(Cell& o) noexcept { TakeFrom(o); }
    // The cell made another value in place (as assigning FromInt, ... does, without the copy).
    void SetNull() { Release(); kind = Null; i = 0; }
    void SetInt(std::int64_t v) { Release(); kind = Int; i = v; }
    void SetReal(double v) { Release(); kind = Real; d = v; }
    void SetText(std::string_view v) {
        const std::string_view own = str();
        const auto at = reinterpret_cast<std::uintptr_t>(v.data()), from = reinterpret_cast<std::uintptr_t>(own.data());
        if (!own.empty() && at >= from && at < from + own.size()) *this = FromText(v);   // a part of itself
        else SetBytes(Text, v);
    }

    // The text or bytes of a Text or Blob cell; empty for the other kinds.
    std::string_view str() const {
        if (kind != Text && kind != Blob) return {};
        if (tag_ == kOnHeap) return std::string_view(heap_, HeapSize());
        return std::string_view(Bytes(), tag_);
    }

private:
    // The cell's first 14 bytes, where text held in the cell is.
    char* Bytes() { return reinterpret_cast<char*>(this); }
    const char* Bytes() const { return reinterpret_cast<const char*>(this); }
    std::uint32_t HeapSize() const {
        std::uint32_t n;
        std::memcpy(&n, tail_, sizeof n);
        return n;
    }
    void SetBytes(Kind k, std::string_view v);
    void Release() {
        if (tag_ == kOnHeap) std::free(heap_);
        tag_ = 0;
    }
    // Copies o's value into this cell, which holds nothing of its own on the heap.
    void CopyFrom(const Cell& o) {
        if (o.tag_ == kOnHeap) {
            SetBytes(o.kind, o.str());
        } else {
            std::memcpy(static_cast<void*>(this), static_cast<const void*>(&o), sizeof(Cell));
        }
    }
    // Takes o's value (and its block) into this cell, which holds nothing of its own on the heap;
    // o becomes a null.
    void TakeFrom(Cell& o) noexcept {
        std::memcpy(static_cast<void*>(this), static_cast<const void*>(&o), sizeof(Cell));
        std::memset(static_cast<void*>(&o), 0, sizeof(Cell));
    }
};
static_assert(sizeof(Cell) == 16, "a cell stays small: record sets keep one for every value of every row");

// Order of two values as the engine orders them (null, numbers, text ignoring case, bytes).
int CompareCells(const Cell& a, const Cell& b);

[[noreturn]] void Raise(long adoError, const std::string& description);
[[noreturn]] void RaiseEngine(sqlite3* db, int rc, long adoError, const std::string& what);
// "what: <the engine's message>", taken from the connection while rc is its latest error; a busy
// database is described as another program writing.
std::string EngineMessage(sqlite3* db, int rc, const std::string& what);

struct StatementShape;
struct JetStatement;

// A statement kept in a connection's cache: idle, or handed out (it stays in the cache meanwhile,
// so that taking and handing back cost no more than a look-up).
// A number of its own for each holder of values left bound in cached statements (never 0).
std::uint64_t NewBinder();

struct StatementCacheEntry {
    sqlite3_stmt* st = nullptr;
    std::shared_ptr<const StatementShape> shape;   // moved to the holder while handed out
    const std::string* key = nullptr;              // the entry's text, as the cache holds it
    std::list<const std::string*>::iterator place; // in the cache's order of use
    bool inUse = false;
    bool dropped = false;   // the cache was cleared while the statement was out: finalized on return
    // Nonzero: the statement (ado::Statement) whose values are still bound. Its values are kept
    // when it is handed back, so that its next run binds only what changed; anyone else taking it
    // gets it cleared.
    std::uint64_t boundBy = 0;
};

// A prepared statement taken from the connection's cache; reset and handed back on destruction,
// with the description of its result kept beside it (`shape`, empty until a record set sets it).
class CachedStatement {
public:
    CachedStatement() = default;
    // A statement newly prepared, entered in the cache when it is handed back.
    CachedStatement(struct ConnectionData* owner, std::string key, sqlite3_stmt* st,
                    std::shared_ptr<const StatementShape> shape = {})
        : owner_(owner), key_(std::move(key)), st_(st), shape(std::move(shape)) {}
    // A statement of the cache.
    CachedStatement(struct ConnectionData* owner, StatementCacheEntry* entry)
        : owner_(owner), entry_(entry), st_(entry->st), shape(std::move(entry->shape)) {}
    CachedStatement(CachedStatement&& o) noexcept
        : owner_(o.owner_), key_(std::move(o.key_)), entry_(o.entry_), st_(o.st_), shape(std::move(o.shape)) {
        o.st_ = nullptr;
    }
    CachedStatement& operator=(CachedStatement&&) = delete;
    CachedStatement(const CachedStatement&) = delete;
    ~CachedStatement();
    sqlite3_stmt* get() const { return st_; }
    StatementCacheEntry* entry() const { return entry_; }

private:
    struct ConnectionData* owner_ = nullptr;
    std::string key_;
    StatementCacheEntry* entry_ = nullptr;
    sqlite3_stmt* st_ = nullptr;

public:
    std::shared_ptr<const StatementShape> shape;
};

struct StoredQuery {
    std::string name;
    int kind = 0;   // 0 view, 1 procedure
    std::string sql;
    std::vector<std::pair<std::string, long>> parameters;   // name, DataTypeEnum
};

struct RecordsetData;

struct ConnectionData {
    sqlite3* db = nullptr;
    std::string path;
    long transactionLevel = 0;
    // The engine ended the transaction by itself since the outermost BeginTrans.
    bool transactionLost = false;
    bool wal = false;   // the file is in write-ahead-log mode: a pending read blocks no writer
    // Statements by their text; each kept once, handed out while not in use (then reset and
    // bound again, never prepared again while they stay in the cache).
    std::unordered_map<std::string, StatementCacheEntry> idle;
    std::list<const std::string*> lru;   // texts of the cached statements, most recently used last
    // Moves whenever a statement leaves the cache: an entry a holder noted at the same count is
    // still in it.
    std::uint64_t cacheEpoch = 0;
    bool storedQueryTableKnown = false;
    // Record sets reading their rows from a running statement. Before the connection writes,
    // changes the schema, ends a transaction or closes, they read their remaining rows into
    // memory: they keep the rows as they were when opened, and no pending read blocks the change.
    std::vector<RecordsetData*> streams;
    // Moves with every write through the connection: statements that may write, transactions'
    // ends and rollbacks, schema changes. Keyset sets compare it (WriteStamp) to tell whether a
    // row they read can have changed since through this connection.
    std::uint64_t writes = 0;
    // Work a writer holds back to do together with more of its kind (Connection::Hold).
    std::function<void()> held;
    void RunHeld() {
        if (!held) return;
        std::function<void()> work = std::move(held);
        held = nullptr;
        work();
    }
    // Translations of the dialect's statements run on the connection, by their text (a
    // translation depends on the text alone).
    std::unordered_map<std::string, std::shared_ptr<const JetStatement>> translations;
    std::shared_ptr<const JetStatement> Translate(const std::string& jet);
    // "PRAGMA data_version", prepared on first use (DataVersion).
    sqlite3_stmt* dataVersion = nullptr;
    // The version DataVersion read inside the transaction the connection holds, and the count of
    // writes it was read at: while the connection holds its transaction (and so the write lock)
    // no other connection commits, so the version stays what it was until this one writes or
    // ends the transaction.
    std::uint32_t keptVersion = 0;
    std::uint64_t keptVersionWrites = 0;
    bool versionKept = false;
    // The write-ahead log's frames since its last checkpoint past the checkpoint's threshold: a
    // checkpoint is due when the connection is next idle (Connection::CheckpointWhenIdle).
    bool checkpointDue = false;
    // A passive checkpoint of the log (pages a reader of another connection still needs stay in
    // it; nothing waits): the checkpoint stays due unless every logged frame was copied. Answers
    // the engine's result.
    int CheckpointPassive(sqlite3* engine, const char* schema);

    ~ConnectionData();
    bool IsOpen() const { return db != nullptr; }
    void RequireOpen() const;
    // A statement of engine SQL, from the cache or newly prepared; raises on a preparation error.
    // A statement that writes settles the streaming record sets first.
    // Every parameter is null, unless `binder` (nonzero) is the statement that left its values
    // bound (StatementCacheEntry::boundBy).
    CachedStatement Prepare(const std::string& sql, std::uint64_t binder = 0);
    // The same for a statement run again and again: the entry it was last taken from is noted
    // in `hint` and taken again without looking its text up while it stays in the cache.
    struct PrepareHint {
        StatementCacheEntry* entry = nullptr;
        std::uint64_t epoch = 0;
    };
    CachedStatement Prepare(const std::string& sql, PrepareHint& hint, std::uint64_t binder = 0);
    void Return(const std::string& key, sqlite3_stmt* st, std::shared_ptr<const StatementShape> shape = {});
    void Return(StatementCacheEntry* entry, std::shared_ptr<const StatementShape> shape);
    void ClearCache();
    // Runs engine SQL that gives no rows; the streaming record sets are settled first.
    void Exec(const std::string& sql, long adoError = adErrQueryFailed);
    // The transaction level, brought down to 0 when the engine has ended the transaction.
    long TransactionLevel();
    // Has every streaming record set read its remaining rows into memory.
    void SettleStreams();
    // The count of writes through the connection: `writes` and the engine's count of rows changed.
    std::uint64_t WriteStamp() const;
    // The engine's version of the database as a read starting now sees it; it moves when a
    // transaction commits (through any connection). False when it cannot be read.
    bool DataVersion(std::uint32_t& version);

    std::optional<StoredQuery> FindStoredQuery(const std::string& name);
    std::vector<StoredQuery> StoredQueries();
    void EnsureStoredQueryTable();
    bool TableExists(const std::string& name);

    // The open database file's device and inode, counted among the files open in the process.
    std::uint64_t fileDevice = 0;
    std::uint64_t fileInode = 0;
    bool fileCounted = false;
    void CountFile(const std::string& file);
    void UncountFile();
};

inline constexpr const char* kStoredQueryTable = "_StoredQueries";

struct FieldInfo {
    std::string name;
    DataTypeEnum type = adVarWChar;
    bool typeFromValues = false;   // a computed column: the type is taken from the first value
    long definedSize = 0;
    long attributes = 0;
    std::string baseTable;
    std::string baseColumn;
    bool autoIncrement = false;
};

// The fields a statement's result describes, kept with the cached statement so that running the
// same text again does not describe (and type) them again. It holds while the statement has not
// been prepared again for a schema change and is read for the same dialect text.
struct StatementShape {
    std::string jet;
    bool hasRowid = false;
    int reprepares = 0;   // the statement's count of preparations for schema changes
    int columns = 0;
    std::vector<FieldInfo> fields;
    // The description another reader of the same statement made (a record set of another text,
    // or the statement's own column types), kept so that readers taking turns do not describe
    // the statement anew each time.
    std::shared_ptr<const StatementShape> other;
};

// The description of the statement that the test accepts: the newest or the one kept beside it.
template <class Fits>
const StatementShape* FindShape(const std::shared_ptr<const StatementShape>& newest, Fits fits) {
    if (newest && fits(*newest)) return newest.get();
    if (newest && newest->other && fits(*newest->other)) return newest->other.get();
    return nullptr;
}

// Makes `made` the newest description, keeping the one before it when another reader made it.
inline void KeepShape(std::shared_ptr<const StatementShape>& slot, std::shared_ptr<StatementShape> made) {
    if (slot && slot->jet != made->jet) {
        auto kept = std::make_shared<StatementShape>(*slot);
        kept->other.reset();
        made->other = std::move(kept);
    } else if (slot && slot->other && slot->other->jet != made->jet) {
        made->other = slot->other;
    }
    slot = std::move(made);
}

// The values of one row of a set: a run of cells in the set's cell store, which owns them.
struct RowCells {
    Cell* first = nullptr;
    std::uint32_t count = 0;
    size_t size() const { return count; }
    Cell& operator[](size_t i) { return first[i]; }
    const Cell& operator[](size_t i) const { return first[i]; }
    Cell* begin() { return first; }
    Cell* end() { return first + count; }
    const Cell* begin() const { return first; }
    const Cell* end() const { return first + count; }
};

// The cells of the rows of one set, made in blocks, so that a row read or added costs no
// allocation of its own. Cells stay where they are until the store lets all of them go.
class CellStore {
public:
    CellStore() = default;
    CellStore(const CellStore&) = delete;
    CellStore& operator=(const CellStore&) = delete;
    ~CellStore() { Clear(); }
    // Cells for a row of n values, each Null.
    RowCells Take(size_t n);
    void Clear();

private:
    struct Block {
        Cell* cells;
        size_t size;
        bool mapped;   // mapped from the system (otherwise from malloc)
        bool kept;     // kept from a closed set: only the cells rows took are nulls
    };
    std::vector<Block> blocks_;
    size_t used_ = 0;       // cells taken from the last block
    size_t capacity_ = 0;   // cells of the last block
};

struct Row {
    std::int64_t rowid = 0;
    RowCells cells;
    bool deleted = false;
};

struct RecordsetData {
    std::shared_ptr<ConnectionData> conn;
    ConnectionPtr connection;
    long state = adStateClosed;
    CursorTypeEnum cursor = adOpenForwardOnly;
    LockTypeEnum lock = adLockReadOnly;
    long options = adCmdUnknown;
    // what was run, so that Requery and index changes can run it again
    std::string engineSql;
    std::vector<Cell> bindings;
    std::string jetSql;   // the dialect text the statement comes from (empty for a table)
    bool tableDirect = false;

    std::vector<FieldInfo> fields;
    std::string table;        // the one base table of an updatable set
    bool hasRowid = false;    // column 0 of the statement is the row id (not a field)
    bool updatable = false;

    std::vector<Row> rows;
    CellStore cells;                    // the values of the rows
    std::vector<std::uint32_t> order;   // row numbers in the set's order
    long pos = 0;                       // place in order; -1 before the first, order.size() after the last
    long live = 0;                      // rows not deleted

    // A forward-only, read-only set reads its rows as it moves: `stream` is the running statement
    // and `rows` holds the current row only (none at the end). `passed` counts the rows of the
    // result moved past and no longer held. A settled set holds the rest of its rows in memory;
    // an engine error met while settling is raised when the walk reaches the row that failed.
    std::unique_ptr<CachedStatement> stream;
    long passed = 0;
    HRESULT streamError = S_OK;
    std::string streamErrorText;

    std::vector<std::pair<long, bool>> indexFields;   // field, descending

    // Reads one row of the set again by its row id (sets of one table that are not forward-only;
    // empty for the others). The statement is prepared on first use and kept while the set is open
    // and its connection is the one it was prepared on.
    struct StatementFinalizer {
        void operator()(sqlite3_stmt* st) const;
    };
    std::string rereadSql;
    std::unique_ptr<sqlite3_stmt, StatementFinalizer> reread;
    sqlite3* rereadDb = nullptr;
    // By row number: the connection's write stamp and the database version at which the row's
    // values were read. A row is read again only when either has moved since (or it has none).
    struct ReadStamp {
        std::uint64_t writes = 0;
        std::uint32_t version = 0;
        bool valid = false;
    };
    std::vector<ReadStamp> readStamps;
    sqlite3* stampsDb = nullptr;   // the connection the stamps were taken on

    // The statement text of the last row added, and the fields it sets: used again while rows
    // set the same fields.
    std::string insertSql;
    std::vector<std::uint8_t> insertSet;
    std::vector<long> insertSetList;   // the fields of insertSet, in order
    // The values the insert statement was left bound with, by position, and the cache entry that
    // holds them bound (under `binder`, StatementCacheEntry::boundBy): the next row added binds
    // only the positions whose values differ. Texts are bound where these cells hold them.
    std::vector<Cell> insertBound;
    StatementCacheEntry* insertBoundEntry = nullptr;
    const std::uint64_t binder = NewBinder();
    bool insertReturns = true;   // insertSql reads the row back (RETURNING)
    std::string updateSql;         // the last update's statement, for the columns of updateSet
    std::vector<std::uint8_t> updateSet;
    bool updateReturns = true;   // updateSql reads the row back (RETURNING)
    ConnectionData::PrepareHint insertHint, updateHint;   // where insertSql and updateSql were taken from
    // By field: 1 when the database gives the column no value of its own when a row leaves it
    // out (no default, not generated, not the key), 2 for the autonumber key (the row id), 0 for
    // the others. Empty until the first row is added.
    std::vector<std::uint8_t> leftOutKnown;
    // Learned with leftOutKnown: the fields of the table's key, and whether a row updated holds
    // exactly the values written (the table has no generated column).
    std::vector<bool> keyField;
    bool updateKeepsValues = false;

    EditModeEnum editMode = adEditNone;
    std::vector<Cell> editCells;
    // By field: 1 when the edit set it (a byte each, read and set for every value written).
    std::vector<std::uint8_t> editSet;
    std::vector<long> editSetList;   // Update's list of the fields set, kept for its buffer

    // Clears what the insert statement was left bound with, while its entry is known to be in the
    // cache still (otherwise whoever takes it next clears it).
    void ReleaseInsertBinding();

    RecordsetData() = default;
    RecordsetData(const RecordsetData&) = delete;
    RecordsetData& operator=(const RecordsetData&) = delete;
    ~RecordsetData();

    void RequireOpen() const;
    bool AtRow() const { return pos >= 0 && pos < static_cast<long>(order.size()); }
    Row& Current();
    const Row& Current() const;
    // Runs the statement and describes the fields from it. A forward-only set that cannot be
    // updated and has no index reads its first row only, on a database in write-ahead-log mode
    // (unless allowStream is false); any other set loads all rows.
    // A statement of engineSql already taken from the cache may be given.
    void Load(bool allowStream = true, CachedStatement* prepared = nullptr);
    // Moves a streaming set to the next row of its statement; at the end the statement is released.
    void Fetch();
    // Takes the result of a step of the streaming statement: the row read, or the end.
    void Fetched(int rc);
    // Reads the remaining rows of a streaming set into memory and releases its statement.
    void Settle();
    void ReleaseStream();
    // Raises the engine error met while settling when the walk has reached it.
    void RaiseStreamError();
    // Puts the rows in index order (or table order without an index).
    void Sort();
    int CompareRows(const Row& a, const Row& b) const;
    void Reset();
};

// The variant of a value held in a field of the given type.
_variant_t CellToVariant(const Cell& c, const FieldInfo& f);
// The value of a variant for a field of the given type; raises when it does not convert.
Cell VariantToCell(const VARIANT& v, DataTypeEnum type);
// The variant type a column of the given type gives and takes (VT_EMPTY: any kind).
inline VARTYPE ColumnVarType(DataTypeEnum type) {
    switch (type) {
    case adSmallInt: return VT_I2;
    case adInteger: return VT_I4;
    case adSingle: return VT_R4;
    case adDouble: return VT_R8;
    case adCurrency: return VT_CY;
    case adDate: return VT_DATE;
    case adBoolean: return VT_BOOL;
    case adUnsignedTinyInt: return VT_UI1;
    case adBigInt: return VT_I8;
    case adBinary:
    case adVarBinary:
    case adLongVarBinary: return VT_ARRAY | VT_UI1;
    case adVariant:
    case adEmpty: return VT_EMPTY;
    default: return VT_BSTR;
    }
}
// A variant bound as an engine parameter.
void BindCell(sqlite3_stmt* st, int index, const Cell& c);
// The same, a text or bytes bound where the cell holds them: the cell must stay unchanged until
// the statement is reset or bound again.
void BindCellInPlace(sqlite3_stmt* st, int index, const Cell& c);
// Whether two cells hold the same value bit for bit (the same kind, bits of the number, bytes).
inline bool SameCell(const Cell& a, const Cell& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
    case Cell::Null: return true;
    case Cell::Int: return a.i == b.i;
    case Cell::Real: return std::memcmp(&a.d, &b.d, sizeof a.d) == 0;
    default: return a.str() == b.str();
    }
}
Cell ColumnCell(sqlite3_stmt* st, int column);

// Lower-case ASCII copy, for names compared without case.
std::string FoldName(const std::string& s);
bool SameName(const std::string& a, const std::string& b);

// Records a ready-made set of rows (schema rowsets).
RecordsetPtr MakeStaticRecordset(const std::vector<FieldInfo>& fields, std::vector<std::vector<Cell>> rows);

// Statement text for opening a source: resolves tables and stored queries.
struct ResolvedSource {
    std::string sql;             // engine SQL
    std::string jet;             // the dialect text translated (empty for a table)
    std::vector<Cell> bindings;  // in order
    std::string table;           // set when the source is a table
    std::vector<std::pair<std::string, long>> parameters;   // declared parameters (name, type)
};
ResolvedSource ResolveSource(ConnectionData& c, const std::string& source, long options,
                             const std::vector<ParameterPtr>& parameters);

}   // namespace ado
