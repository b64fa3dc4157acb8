// Record sets: rows of a table or a statement held in order, with moves, finds, seeks on an index,
// bookmarks and writes back to the one base table.
#include "platform/ado/AdoData.h"
#include "platform/ado/JetSql.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <tuple>

namespace ado {

// ---- Cells of a set ------------------------------------------------------------------------------
namespace {

// Blocks of cells as large as a huge page are mapped from the system and made of huge pages where
// it offers them: a set of a hundred thousand rows takes some tens of megabytes, and filling them a
// small page at a time costs more than reading the rows. Mapped memory comes zeroed, and a cell of
// zero bytes is a null: the cells of such a block are not written until a row takes them, so that
// each page is filled once, as it is used.
constexpr size_t kCellHugePage = size_t(1) << 21;
constexpr size_t kCellsInHugeBlock = kCellHugePage / sizeof(Cell);

// Blocks of one huge page that closed sets gave back, kept for the next sets of the process (at
// most kKeptCellBlocks, 64 MiB). They are advised free: the system takes their pages back when it
// runs short of memory (a page taken back comes zeroed again, as a new mapping's). A set that
// takes such a block makes its cells nulls as rows take them, which costs much less than the
// fresh pages of a new mapping: here a fresh page costs more than writing it.
constexpr size_t kKeptCellBlocks = 32;

struct KeptCellBlocks {
    std::mutex mutex;
    std::vector<void*> blocks;
};

KeptCellBlocks& rsKeptCellBlocks() {
    static KeptCellBlocks* kept = new KeptCellBlocks;   // outlives every set
    return *kept;
}

void* rsTakeKeptBlock() {
    KeptCellBlocks& k = rsKeptCellBlocks();
    std::lock_guard<std::mutex> lock(k.mutex);
    if (k.blocks.empty()) return nullptr;
    void* b = k.blocks.back();
    k.blocks.pop_back();
    return b;
}

// Keeps a mapped block of one huge page for a later set; false when enough are kept.
bool rsKeepBlock(void* block) {
    KeptCellBlocks& k = rsKeptCellBlocks();
    std::lock_guard<std::mutex> lock(k.mutex);
    if (k.blocks.size() >= kKeptCellBlocks) return false;
    if (k.blocks.capacity() == 0) k.blocks.reserve(kKeptCellBlocks);
    ::madvise(block, kCellHugePage, MADV_FREE);
    k.blocks.push_back(block);
    return true;
}

// A block of n cells (its size in bytes rounded up to whole huge pages when mapped), each null,
// or (`kept`) a block of one huge page kept from a closed set, whose bytes are what that set left.
Cell* rsMakeCells(size_t& n, bool& mapped, bool& kept) {
    size_t bytes = n * sizeof(Cell);
    kept = false;
    if (bytes >= kCellHugePage / 2) {
        bytes = (bytes + kCellHugePage - 1) / kCellHugePage * kCellHugePage;
        if (bytes == kCellHugePage) {
            if (void* block = rsTakeKeptBlock()) {
                n = kCellsInHugeBlock;
                mapped = true;
                kept = true;
                return static_cast<Cell*>(block);
            }
        }
        // Mapped a huge page longer and trimmed to a huge page's boundary at both ends.
        void* p = ::mmap(nullptr, bytes + kCellHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        const auto at = reinterpret_cast<std::uintptr_t>(p);
        const std::uintptr_t aligned = (at + kCellHugePage - 1) & ~(std::uintptr_t(kCellHugePage) - 1);
        if (aligned > at) ::munmap(p, aligned - at);
        if (const size_t tail = at + kCellHugePage - aligned) ::munmap(reinterpret_cast<void*>(aligned + bytes), tail);
        void* block = reinterpret_cast<void*>(aligned);
        ::madvise(block, bytes, MADV_HUGEPAGE);   // advice only: without it the pages are small
        n = bytes / sizeof(Cell);
        mapped = true;
        return static_cast<Cell*>(block);
    }
    void* p = std::malloc(bytes);
    if (!p) throw std::bad_alloc();
    Cell* cells = static_cast<Cell*>(p);
    std::uninitialized_value_construct_n(cells, n);
    mapped = false;
    return cells;
}

}   // namespace

RowCells CellStore::Take(size_t n) {
    if (n == 0) return {};
    if (capacity_ - used_ < n) {
        // Blocks grow with the set, so that a set of a few rows stays small.
        constexpr size_t kSmallest = 64;
        size_t size = std::max(n, std::min(kCellsInHugeBlock, std::max(kSmallest, capacity_ * 2)));
        blocks_.reserve(blocks_.size() + 1);
        // The cells no row took of a kept block left behind are made nulls, as Clear takes them.
        if (!blocks_.empty() && blocks_.back().kept)
            std::memset(static_cast<void*>(blocks_.back().cells + used_), 0, (capacity_ - used_) * sizeof(Cell));
        bool mapped = false, kept = false;
        Cell* cells = rsMakeCells(size, mapped, kept);
        blocks_.push_back({cells, size, mapped, kept});
        capacity_ = size;
        used_ = 0;
    }
    const Block& b = blocks_.back();
    RowCells r{b.cells + used_, static_cast<std::uint32_t>(n)};
    if (b.kept) std::memset(static_cast<void*>(r.first), 0, n * sizeof(Cell));
    used_ += n;
    return r;
}

void CellStore::Clear() {
    for (const Block& b : blocks_) {
        // The cells a row took (and of a block before the last, all of them: the rest are nulls).
        const size_t taken = &b == &blocks_.back() ? used_ : b.size;
        std::destroy_n(b.cells, b.mapped ? taken : b.size);
        if (!b.mapped) std::free(b.cells);
        else if (b.size != kCellsInHugeBlock || !rsKeepBlock(b.cells)) ::munmap(b.cells, b.size * sizeof(Cell));
    }
    blocks_.clear();
    used_ = 0;
    capacity_ = 0;
}

// ---- RecordsetData -------------------------------------------------------------------------------
void RecordsetData::RequireOpen() const {
    if (state != adStateOpen) Raise(adErrObjectClosed, "The record set is closed");
}

Row& RecordsetData::Current() {
    if (!AtRow() || rows[order[pos]].deleted) Raise(adErrNoCurrentRecord, "Either BOF or EOF is True, or the current record has been deleted.");
    return rows[order[pos]];
}

const Row& RecordsetData::Current() const { return const_cast<RecordsetData*>(this)->Current(); }

RecordsetData::~RecordsetData() {
    ReleaseStream();
    ReleaseInsertBinding();
}

void RecordsetData::ReleaseInsertBinding() {
    StatementCacheEntry* e = insertBoundEntry;
    insertBoundEntry = nullptr;
    if (e && conn && conn->db && insertHint.entry == e && insertHint.epoch == conn->cacheEpoch && !e->inUse &&
        !e->dropped && e->boundBy == binder) {
        sqlite3_clear_bindings(e->st);
        e->boundBy = 0;
    }
}

void RecordsetData::StatementFinalizer::operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }

void RecordsetData::ReleaseStream() {
    if (!stream) return;
    auto& list = conn->streams;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    stream.reset();   // the statement goes back to the connection's cache
}

void RecordsetData::Reset() {
    ReleaseStream();
    reread.reset();
    rereadSql.clear();
    ReleaseInsertBinding();
    insertSql.clear();
    insertSet.clear();
    insertSetList.clear();
    insertBound.clear();
    updateSql.clear();
    updateSet.clear();
    insertHint = {};
    updateHint = {};
    leftOutKnown.clear();
    keyField.clear();
    updateKeepsValues = false;
    readStamps.clear();
    passed = 0;
    streamError = S_OK;
    streamErrorText.clear();
    rows.clear();
    cells.Clear();
    order.clear();
    pos = 0;
    live = 0;
    editMode = adEditNone;
    editCells.clear();
    editSet.clear();
}

int RecordsetData::CompareRows(const Row& a, const Row& b) const {
    for (auto [f, desc] : indexFields) {
        int c = CompareCells(a.cells[f], b.cells[f]);
        if (c) return desc ? -c : c;
    }
    return a.rowid < b.rowid ? -1 : a.rowid > b.rowid ? 1 : 0;
}

void RecordsetData::Sort() {
    if (indexFields.empty()) {
        std::stable_sort(order.begin(), order.end(), [&](std::uint32_t x, std::uint32_t y) { return x < y; });
        return;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t x, std::uint32_t y) { return CompareRows(rows[x], rows[y]) < 0; });
}

namespace {

// The attributes that follow from a field's type.
void rsTypeAttributes(FieldInfo& f) {
    f.attributes &= ~(adFldLong | adFldFixed);
    switch (f.type) {
    case adLongVarWChar:
    case adLongVarBinary: f.attributes |= adFldLong; break;
    case adVarWChar:
    case adVarBinary: break;
    default: f.attributes |= adFldFixed; break;
    }
}

// The declared type of a column of a table, for the types of computed columns.
bool rsColumnType(sqlite3* db, const std::string& table, const std::string& column, JetColumnType& type) {
    const char* decl = nullptr;
    const char* coll = nullptr;
    int notNull = 0, pk = 0, autoinc = 0;
    if (sqlite3_table_column_metadata(db, nullptr, table.c_str(), column.c_str(), &decl, &coll, &notNull, &pk,
                                      &autoinc) != SQLITE_OK ||
        !decl)
        return false;
    type = JetTypeOfDeclaration(decl);
    return type.type != adVariant;
}

void rsDescribe(RecordsetData& d, sqlite3_stmt* st) {
    d.fields.clear();
    int n = sqlite3_column_count(st);
    int first = d.hasRowid ? 1 : 0;
    // Computed columns have no declared type: the dialect's text tells what most of them give.
    std::vector<JetColumnType> computed;
    bool computedTyped = false;
    for (int i = first; i < n; ++i) {
        FieldInfo f;
        const char* name = sqlite3_column_name(st, i);
        f.name = name ? name : "";
        const char* decl = sqlite3_column_decltype(st, i);
        const char* table = sqlite3_column_table_name(st, i);
        const char* origin = sqlite3_column_origin_name(st, i);
        if (table) f.baseTable = table;
        if (origin) f.baseColumn = origin;
        if (decl) {
            JetColumnType t = JetTypeOfDeclaration(decl);
            f.type = static_cast<DataTypeEnum>(t.type);
            f.definedSize = t.definedSize;
        } else {
            if (!computedTyped) {
                computedTyped = true;
                if (!d.jetSql.empty()) {
                    sqlite3* db = sqlite3_db_handle(st);
                    computed = JetResultColumnTypes(d.jetSql, static_cast<size_t>(n - first),
                                                    [db](const std::string& table, const std::string& column,
                                                         JetColumnType& type) { return rsColumnType(db, table, column, type); });
                }
            }
            size_t k = static_cast<size_t>(i - first);
            if (k < computed.size() && computed[k].type != adEmpty) {
                f.type = static_cast<DataTypeEnum>(computed[k].type);
                f.definedSize = computed[k].definedSize;
            } else {
                // Typed from the values read when the set opens.
                f.typeFromValues = true;
            }
        }
        bool nullable = true;
        if (table && origin) {
            const char* dt = nullptr;
            const char* coll = nullptr;
            int notNull = 0, pk = 0, autoinc = 0;
            if (sqlite3_table_column_metadata(sqlite3_db_handle(st), sqlite3_column_database_name(st, i), table, origin,
                                              &dt, &coll, &notNull, &pk, &autoinc) == SQLITE_OK) {
                nullable = !notNull && !pk;
                f.autoIncrement = autoinc != 0;
                if (pk) f.attributes |= adFldKeyColumn;
            }
        }
        if (nullable) f.attributes |= adFldIsNullable | adFldMayBeNull;
        rsTypeAttributes(f);
        d.fields.push_back(f);
    }
}

void rsBind(sqlite3_stmt* st, const std::vector<Cell>& cells) {
    for (size_t i = 0; i < cells.size(); ++i) BindCell(st, static_cast<int>(i + 1), cells[i]);
}

// Adds the row id to a statement whose columns all come from one table; false when that cannot be
// done (the set is then read-only).
bool rsMakeUpdatable(RecordsetData& d, ConnectionData& c) {
    std::string table;
    {
        auto st = c.Prepare(d.engineSql);
        int n = sqlite3_column_count(st.get());
        if (n == 0 || !sqlite3_stmt_readonly(st.get())) return false;
        for (int i = 0; i < n; ++i) {
            const char* t = sqlite3_column_table_name(st.get(), i);
            if (!t || !sqlite3_column_origin_name(st.get(), i)) return false;
            if (table.empty()) table = t;
            else if (!SameName(table, t)) return false;
        }
    }
    // The statement starts with SELECT (and no DISTINCT, which would merge rows).
    size_t p = 0;
    const std::string& s = d.engineSql;
    while (p < s.size() && std::isspace(static_cast<unsigned char>(s[p]))) ++p;
    if (s.size() < p + 6 || !SameName(s.substr(p, 6), "select")) return false;
    size_t after = p + 6;
    size_t q = after;
    while (q < s.size() && std::isspace(static_cast<unsigned char>(s[q]))) ++q;
    if (s.size() >= q + 8 && SameName(s.substr(q, 8), "distinct")) return false;
    for (const std::string& rowid : {"[" + table + "]._rowid_", std::string("_rowid_")}) {
        std::string sql = s.substr(0, after) + " " + rowid + "," + s.substr(after);
        // A statement that prepares is kept in the connection's cache for the set to run.
        bool prepared = c.idle.count(sql) != 0;
        sqlite3_stmt* st = nullptr;
        if (!prepared && sqlite3_prepare_v3(c.db, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                            &st, nullptr) == SQLITE_OK &&
            st) {
            c.Return(sql, st);
            st = nullptr;
            prepared = true;
        }
        if (prepared) {
            d.engineSql = sql;
            d.table = table;
            d.hasRowid = true;
            return true;
        }
        sqlite3_finalize(st);
    }
    return false;
}

}   // namespace

namespace {

// Computed columns that the dialect's text does not type take the type of the first value that is
// not null among the rows read at open (text when there is none).
void rsTypeFromValues(RecordsetData& d) {
    for (size_t f = 0; f < d.fields.size(); ++f) {
        FieldInfo& fi = d.fields[f];
        if (!fi.typeFromValues) continue;
        fi.type = adVarWChar;
        fi.definedSize = 255;
        for (const Row& r : d.rows) {
            const Cell& c = r.cells[f];
            if (c.kind == Cell::Null) continue;
            if (c.kind == Cell::Int) {
                fi.type = adInteger;
                fi.definedSize = 4;
                for (const Row& r2 : d.rows)
                    if (r2.cells[f].kind == Cell::Int && (r2.cells[f].i < INT32_MIN || r2.cells[f].i > INT32_MAX)) {
                        fi.type = adBigInt;
                        fi.definedSize = 8;
                    }
            } else if (c.kind == Cell::Real) {
                fi.type = adDouble;
                fi.definedSize = 8;
            } else if (c.kind == Cell::Blob) {
                fi.type = adLongVarBinary;
                fi.definedSize = 1073741823;
            }
            break;
        }
        rsTypeAttributes(fi);
    }
}

// Reads the statement's current row into a row of the set.
void rsReadRow(RecordsetData& d, sqlite3_stmt* st, Row& r, std::int64_t number) {
    int n = sqlite3_column_count(st);
    int first = d.hasRowid ? 1 : 0;
    r.rowid = d.hasRowid ? sqlite3_column_int64(st, 0) : number;
    r.deleted = false;
    if (r.cells.size() != static_cast<size_t>(n - first)) r.cells = d.cells.Take(static_cast<size_t>(n - first));
    for (int i = first; i < n; ++i) r.cells[static_cast<size_t>(i - first)] = ColumnCell(st, i);
}

[[noreturn]] void rsRaiseRead(HRESULT hr, const std::string& text) { _com_issue_error(hr, text.c_str(), "ado"); }

// The error of a failed step, as the access layer reports it.
std::pair<HRESULT, std::string> rsReadError(sqlite3* db, int rc) {
    if (db && sqlite3_extended_errcode(db) != SQLITE_OK) rc = sqlite3_extended_errcode(db);
    std::string msg = EngineMessage(db, rc, "Reading the rows failed");
    return {(rc & 0xFF) == SQLITE_NOMEM ? E_OUTOFMEMORY : AdoResult(adErrQueryFailed), msg};
}

}   // namespace

void RecordsetData::Load(bool allowStream, CachedStatement* prepared) {
    Reset();
    CachedStatement st = prepared ? std::move(*prepared) : conn->Prepare(engineSql);
    rsBind(st.get(), bindings);
    // The fields are described after the first step, when a statement kept from before a schema
    // change has been prepared again. The same text run again keeps the description made the
    // first time.
    auto describe = [this](CachedStatement& cached) {
        sqlite3_stmt* s = cached.get();
        int reprepares = sqlite3_stmt_status(s, SQLITE_STMTSTATUS_REPREPARE, 0);
        int columns = sqlite3_column_count(s);
        const StatementShape* shape = FindShape(cached.shape, [&](const StatementShape& k) {
            return k.hasRowid == hasRowid && k.reprepares == reprepares && k.columns == columns && k.jet == jetSql;
        });
        if (shape) {
            fields = shape->fields;
            return;
        }
        rsDescribe(*this, s);
        auto made = std::make_shared<StatementShape>();
        made->jet = jetSql;
        made->hasRowid = hasRowid;
        made->reprepares = reprepares;
        made->columns = columns;
        made->fields = fields;
        KeepShape(cached.shape, std::move(made));
    };
    // Rows in index order need all of them in memory.
    bool streaming = allowStream && cursor == adOpenForwardOnly && !updatable && indexFields.empty() && conn->wal &&
                     sqlite3_stmt_readonly(st.get());
    if (streaming) {
        stream = std::make_unique<CachedStatement>(std::move(st));
        conn->streams.push_back(this);
        int rc = sqlite3_step(stream->get());
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            // Describing the columns resets the connection's error: it is taken first.
            auto [hr, text] = rsReadError(conn->db, rc);
            ReleaseStream();
            rsRaiseRead(hr, text);
        }
        describe(*stream);
        Fetched(rc);
    } else {
        // A keyset set notes at which writes and database version its rows were read: one
        // statement reads them all, in one read of the database.
        RecordsetData::ReadStamp stamp;
        stamp.writes = conn->WriteStamp();
        int rc;
        while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
            if (rows.empty() && cursor == adOpenKeyset && hasRowid)
                stamp.valid = sqlite3_file_control(conn->db, "main", SQLITE_FCNTL_DATA_VERSION, &stamp.version) == SQLITE_OK;
            rows.emplace_back();
            rsReadRow(*this, st.get(), rows.back(), static_cast<std::int64_t>(rows.size()));
        }
        if (rc != SQLITE_DONE) {
            // Describing the columns resets the connection's error: it is taken first.
            auto [hr, text] = rsReadError(conn->db, rc);
            rsRaiseRead(hr, text);
        }
        describe(st);
        if (stamp.valid) {
            readStamps.assign(rows.size(), stamp);
            stampsDb = conn->db;
        }
        order.resize(rows.size());
        for (size_t i = 0; i < rows.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
        Sort();
        live = static_cast<long>(rows.size());
        pos = 0;
    }
    rsTypeFromValues(*this);
    for (FieldInfo& fi : fields)
        if (updatable && !fi.baseColumn.empty() && !fi.autoIncrement && !fi.typeFromValues) fi.attributes |= adFldUpdatable;
    if (cursor != adOpenForwardOnly && hasRowid && !table.empty()) {
        std::string columns;
        for (const FieldInfo& fi : fields) {
            if (fi.baseColumn.empty() || !SameName(fi.baseTable, table)) {
                columns.clear();
                break;
            }
            columns += (columns.empty() ? "[" : ", [") + fi.baseColumn + "]";
        }
        if (!columns.empty()) rereadSql = "SELECT " + columns + " FROM [" + table + "] WHERE _rowid_ = ?1";
    }
}

void RecordsetData::Fetch() { Fetched(sqlite3_step(stream->get())); }

void RecordsetData::Fetched(int rc) {
    sqlite3_stmt* st = stream->get();
    pos = 0;
    if (rc == SQLITE_ROW) {
        if (rows.empty()) rows.emplace_back();
        rsReadRow(*this, st, rows[0], passed + 1);
        order.assign(1, 0);
        live = 1;
        return;
    }
    rows.clear();
    order.clear();
    live = 0;
    if (rc == SQLITE_DONE) {
        ReleaseStream();
        return;
    }
    auto [hr, text] = rsReadError(conn->db, rc);
    ReleaseStream();
    rsRaiseRead(hr, text);
}

void RecordsetData::Settle() {
    if (!stream) return;
    sqlite3_stmt* st = stream->get();
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        rows.emplace_back();
        rsReadRow(*this, st, rows.back(), passed + static_cast<std::int64_t>(rows.size()));
    }
    if (rc != SQLITE_DONE) std::tie(streamError, streamErrorText) = rsReadError(conn->db, rc);
    ReleaseStream();
    order.resize(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) order[i] = static_cast<std::uint32_t>(i);
    live = static_cast<long>(rows.size());
    pos = 0;
}

void RecordsetData::RaiseStreamError() {
    if (streamError == S_OK || AtRow()) return;
    HRESULT hr = streamError;
    std::string text = std::move(streamErrorText);
    streamError = S_OK;
    streamErrorText.clear();
    rsRaiseRead(hr, text);
}

// ---- Opening -------------------------------------------------------------------------------------
Recordset::Recordset() : d_(std::make_unique<RecordsetData>()) {}
Recordset::~Recordset() = default;
RecordsetPtr Recordset::Create() { return RecordsetPtr(new Recordset()); }

namespace {

void rsOpenResolved(RecordsetData& d, const ConnectionPtr& connection, ResolvedSource r, CursorTypeEnum cursor,
                    LockTypeEnum lock, long options, long* affected) {
    d.connection = connection;
    d.conn = connection->Data();
    d.cursor = cursor == adOpenUnspecified ? adOpenForwardOnly : cursor == adOpenDynamic ? adOpenKeyset : cursor;
    d.lock = lock == adLockUnspecified ? adLockReadOnly : lock;
    d.options = options;
    d.engineSql = r.sql;
    d.jetSql = r.jet;
    d.bindings = std::move(r.bindings);
    d.table = r.table;
    d.hasRowid = !r.table.empty();
    d.tableDirect = !r.table.empty();
    d.indexFields.clear();
    d.updatable = false;
    if (d.lock != adLockReadOnly) {
        if (d.hasRowid) d.updatable = true;
        else d.updatable = rsMakeUpdatable(d, *d.conn);
    }
    auto st = d.conn->Prepare(d.engineSql);
    if (sqlite3_column_count(st.get()) == 0) {
        // A statement that gives no rows runs, and the record set stays closed.
        rsBind(st.get(), d.bindings);
        int rc = sqlite3_step(st.get());
        while (rc == SQLITE_ROW) rc = sqlite3_step(st.get());
        if (rc != SQLITE_DONE) RaiseEngine(d.conn->db, rc, adErrUpdateFailed, "The statement failed");
        if (affected) *affected = sqlite3_changes(d.conn->db);
        d.state = adStateClosed;
        return;
    }
    d.Load(true, &st);
    d.state = adStateOpen;
    if (affected) *affected = -1;
}

}   // namespace

void Recordset::Open(const std::string& source, const ConnectionPtr& connection, CursorTypeEnum cursor,
                     LockTypeEnum lock, long options) {
    if (d_->state == adStateOpen) Raise(adErrObjectOpen, "The record set is already open");
    if (!connection || !connection->State()) Raise(adErrInvalidConnection, "The connection is closed or missing");
    ResolvedSource r = ResolveSource(*connection->Data(), source, options, {});
    rsOpenResolved(*d_, connection, std::move(r), cursor, lock, options, nullptr);
}

void Recordset::Close() {
    d_->RequireOpen();
    d_->Reset();
    d_->fields.clear();
    d_->state = adStateClosed;
    d_->connection.reset();
    d_->conn.reset();
}

bool Recordset::Updatable() const { return d_->state == adStateOpen && d_->updatable; }

void Recordset::Requery() {
    d_->RequireOpen();
    if (d_->editMode != adEditNone) Raise(adErrIllegalOperation, "An edit is in progress");
    d_->Load();
}

RecordsetPtr Connection::Execute(const std::string& commandText, long* recordsAffected, long options) {
    d_->RequireOpen();
    if (options == adCmdUnspecified || options == adOptionUnspecified) options = adCmdText;
    long type = options & ~adExecuteNoRecords;
    ResolvedSource r = ResolveSource(*d_, commandText, type == 0 ? adCmdText : type, {});
    RecordsetPtr rs = Recordset::Create();
    // Execute gives the rows of a table name too, read-only.
    ConnectionPtr self(std::shared_ptr<Connection>(), this);
    rsOpenResolved(*rs->Data(), self, std::move(r), adOpenStatic, adLockReadOnly, type, recordsAffected);
    rs->Data()->connection.reset();
    return rs;
}

// ---- Moves ---------------------------------------------------------------------------------------
namespace {

void rsFlushEdit(Recordset& rs, RecordsetData& d) {
    if (d.editMode != adEditNone) rs.Update();
}

long rsPlace(RecordsetData& d, std::uint32_t row, long current);

// Reads a row of the set again from the database. Answers 1 when a value of the index order
// changed, 0 when none did, -1 when the row is gone (it is then marked deleted). A set without row
// ids, a closed connection or an engine error (a lock held elsewhere) leaves the values as they were.
// A row is not read again when neither this connection has written nor a transaction has been
// committed since it was read.
int rsReread(RecordsetData& d, Row& r) {
    if (d.rereadSql.empty() || r.deleted || !d.conn || !d.conn->IsOpen()) return 0;
    ConnectionData& c = *d.conn;
    if (d.stampsDb != c.db) d.readStamps.clear();   // read through a connection opened since
    if (!d.reread || d.rereadDb != c.db) {
        d.reread.reset();
        sqlite3_stmt* prepared = nullptr;
        if (sqlite3_prepare_v3(d.conn->db, d.rereadSql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &prepared, nullptr) !=
                SQLITE_OK ||
            !prepared) {
            sqlite3_finalize(prepared);   // the table or a column is gone: the set keeps its values
            return 0;
        }
        d.reread.reset(prepared);
        d.rereadDb = d.conn->db;
    }
    size_t number = static_cast<size_t>(&r - d.rows.data());
    RecordsetData::ReadStamp stamp;
    stamp.writes = c.WriteStamp();
    if (number < d.readStamps.size()) {
        const RecordsetData::ReadStamp& last = d.readStamps[number];
        std::uint32_t version = 0;
        if (last.valid && last.writes == stamp.writes && c.DataVersion(version) && version == last.version) return 0;
    }
    sqlite3_stmt* st = d.reread.get();
    sqlite3_bind_int64(st, 1, r.rowid);
    int rc = sqlite3_step(st);
    int answer = 0;
    if (rc == SQLITE_ROW && sqlite3_column_count(st) == static_cast<int>(r.cells.size())) {
        // The version of the read now open, which gave the values.
        stamp.valid = sqlite3_file_control(c.db, "main", SQLITE_FCNTL_DATA_VERSION, &stamp.version) == SQLITE_OK;
        if (stamp.valid) {
            if (d.readStamps.empty()) d.stampsDb = c.db;
            if (d.readStamps.size() <= number) d.readStamps.resize(d.rows.size());
            d.readStamps[number] = stamp;
        }
        for (auto [f, desc] : d.indexFields)
            if (CompareCells(ColumnCell(st, static_cast<int>(f)), r.cells[f]) != 0) answer = 1;
        for (size_t f = 0; f < r.cells.size(); ++f) r.cells[f] = ColumnCell(st, static_cast<int>(f));
    } else if (rc == SQLITE_DONE) {
        r.deleted = true;
        --d.live;
        answer = -1;
    }
    sqlite3_reset(st);   // holds no read lock between moves
    return answer;
}

// A keyset set shows the current values of the row it moves onto.
void rsRereadCurrent(RecordsetData& d) {
    if (d.cursor != adOpenKeyset || !d.AtRow()) return;
    if (rsReread(d, d.rows[d.order[d.pos]]) == 1) d.pos = rsPlace(d, d.order[d.pos], d.pos);
}

// Puts the rows in index order again after their values changed, keeping the current row.
void rsResort(RecordsetData& d) {
    long n = static_cast<long>(d.order.size());
    bool at = d.pos >= 0 && d.pos < n;
    std::uint32_t current = at ? d.order[d.pos] : 0;
    d.Sort();
    if (at) d.pos = static_cast<long>(std::find(d.order.begin(), d.order.end(), current) - d.order.begin());
}

long rsFirstLive(const RecordsetData& d, long from, long step) {
    long n = static_cast<long>(d.order.size());
    while (from >= 0 && from < n && d.rows[d.order[from]].deleted) from += step;
    return from;
}

}   // namespace

bool Recordset::EndOfFile() const {
    d_->RequireOpen();
    return d_->live == 0 || d_->pos >= static_cast<long>(d_->order.size());
}

bool Recordset::BeginOfFile() const {
    d_->RequireOpen();
    // A forward-only set past its rows is not before its first one.
    return (d_->live == 0 && d_->passed == 0) || d_->pos < 0;
}

void Recordset::MoveFirst() {
    if (!TryMoveFirst())
        Raise(adErrNoCurrentRecord, "Either BOF or EOF is True, or the current record has been deleted.");
}

bool Recordset::TryMoveFirst() {
    d_->RequireOpen();
    rsFlushEdit(*this, *d_);
    // A forward-only set that has moved past rows it no longer holds runs its statement again.
    if (d_->passed > 0) d_->Load();
    if (d_->live == 0) return false;
    d_->pos = rsFirstLive(*d_, 0, 1);
    rsRereadCurrent(*d_);
    return true;
}

void Recordset::MoveLast() {
    d_->RequireOpen();
    if (d_->cursor == adOpenForwardOnly) Raise(adErrFeatureNotAvailable, "The record set moves forward only");
    rsFlushEdit(*this, *d_);
    if (d_->live == 0) Raise(adErrNoCurrentRecord, "Either BOF or EOF is True, or the current record has been deleted.");
    d_->pos = rsFirstLive(*d_, static_cast<long>(d_->order.size()) - 1, -1);
    rsRereadCurrent(*d_);
}

void Recordset::MoveNext() {
    d_->RequireOpen();
    if (EndOfFile()) Raise(adErrNoCurrentRecord, "Either BOF or EOF is True, or the current record has been deleted.");
    rsFlushEdit(*this, *d_);
    if (d_->stream) {
        ++d_->passed;
        d_->Fetch();
        return;
    }
    d_->pos = rsFirstLive(*d_, d_->pos + 1, 1);
    d_->RaiseStreamError();
    rsRereadCurrent(*d_);
}

long Recordset::RecordCount() const {
    d_->RequireOpen();
    return d_->cursor == adOpenForwardOnly ? -1 : d_->live;
}

_variant_t Recordset::Bookmark() const {
    d_->RequireOpen();
    if (d_->cursor == adOpenForwardOnly) Raise(adErrFeatureNotAvailable, "The record set has no bookmarks");
    d_->Current();
    return _variant_t(static_cast<int>(d_->order[d_->pos] + 1));
}

void Recordset::PutBookmark(const _variant_t& bookmark) {
    d_->RequireOpen();
    if (d_->cursor == adOpenForwardOnly) Raise(adErrFeatureNotAvailable, "The record set has no bookmarks");
    _variant_t v;
    if (FAILED(VariantChangeType(&v, &bookmark, 0, VT_I4)) || v.lVal < 1 ||
        v.lVal > static_cast<long>(d_->rows.size()))
        Raise(adErrInvalidArgument, "The bookmark is not valid");
    std::uint32_t row = static_cast<std::uint32_t>(v.lVal - 1);
    if (d_->rows[row].deleted) Raise(adErrNoCurrentRecord, "The bookmarked row has been deleted");
    rsFlushEdit(*this, *d_);
    // Most sets keep their rows in the order they were read: the row is then at its own place.
    if (row < d_->order.size() && d_->order[row] == row) {
        d_->pos = static_cast<long>(row);
        rsRereadCurrent(*d_);
        return;
    }
    for (size_t i = 0; i < d_->order.size(); ++i)
        if (d_->order[i] == row) {
            d_->pos = static_cast<long>(i);
            rsRereadCurrent(*d_);
            return;
        }
    Raise(adErrInvalidArgument, "The bookmark is not valid");
}

// ---- Find ----------------------------------------------------------------------------------------
namespace {

struct RsCriterion {
    long field = -1;
    std::string op;   // = <> < > <= >= LIKE
    Cell value;
    std::string pattern;   // LIKE
};

// LIKE with * or % for a run, ? or _ for one character, [list] for one of a list; case ignored.
bool rsLike(const char* s, const char* p) {
    while (*p) {
        char c = *p;
        if (c == '*' || c == '%') {
            while (*p == '*' || *p == '%') ++p;
            if (!*p) return true;
            for (const char* t = s; *t; ++t)
                if (rsLike(t, p)) return true;
            return rsLike(s + std::strlen(s), p);
        }
        if (!*s) return false;
        if (c == '?' || c == '_') {
            // one character (a whole UTF-8 sequence)
            ++s;
            while ((static_cast<unsigned char>(*s) & 0xC0) == 0x80) ++s;
            ++p;
            continue;
        }
        if (c == '[') {
            const char* e = std::strchr(p + 1, ']');
            if (e) {
                bool neg = p[1] == '!';
                bool hit = false;
                for (const char* q = p + 1 + (neg ? 1 : 0); q < e; ++q) {
                    if (q + 2 < e && q[1] == '-') {
                        int lo = std::tolower(static_cast<unsigned char>(q[0])), hi = std::tolower(static_cast<unsigned char>(q[2]));
                        int ch = std::tolower(static_cast<unsigned char>(*s));
                        if (ch >= lo && ch <= hi) hit = true;
                        q += 2;
                    } else if (std::tolower(static_cast<unsigned char>(*q)) == std::tolower(static_cast<unsigned char>(*s))) {
                        hit = true;
                    }
                }
                if (hit == neg) return false;
                ++s;
                p = e + 1;
                continue;
            }
        }
        if (std::tolower(static_cast<unsigned char>(c)) != std::tolower(static_cast<unsigned char>(*s))) return false;
        ++s;
        ++p;
    }
    return *s == 0;
}

RsCriterion rsParseCriterion(const RecordsetData& d, const std::string& text) {
    auto bad = [&]() -> RsCriterion {
        Raise(adErrInvalidArgument, "Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another: " + text);
    };
    size_t i = 0;
    auto skip = [&] { while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i; };
    skip();
    std::string name;
    if (i < text.size() && text[i] == '[') {
        size_t e = text.find(']', i);
        if (e == std::string::npos) return bad();
        name = text.substr(i + 1, e - i - 1);
        i = e + 1;
    } else {
        size_t s = i;
        while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_' ||
                                   static_cast<unsigned char>(text[i]) >= 0x80))
            ++i;
        name = text.substr(s, i - s);
    }
    RsCriterion c;
    for (size_t f = 0; f < d.fields.size(); ++f)
        if (SameName(d.fields[f].name, name)) {
            c.field = static_cast<long>(f);
            break;
        }
    if (c.field < 0) Raise(adErrItemNotFound, "Item cannot be found in the collection: " + name);
    skip();
    for (const char* op : {"<=", ">=", "<>", "=", "<", ">"})
        if (text.compare(i, std::strlen(op), op) == 0) {
            c.op = op;
            i += std::strlen(op);
            break;
        }
    if (c.op.empty()) {
        if (i + 4 <= text.size() && SameName(text.substr(i, 4), "like")) {
            c.op = "LIKE";
            i += 4;
        } else {
            return bad();
        }
    }
    skip();
    std::string rest = text.substr(i);
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) rest.pop_back();
    if (rest.empty()) return bad();
    const FieldInfo& fi = d.fields[c.field];
    if (rest.front() == '\'' || rest.front() == '"') {
        char q = rest.front();
        std::string v;
        size_t k = 1;
        for (; k < rest.size(); ++k) {
            if (rest[k] == q) {
                if (k + 1 < rest.size() && rest[k + 1] == q) {
                    v += q;
                    ++k;
                    continue;
                }
                break;
            }
            v += rest[k];
        }
        if (k != rest.size() - 1) return bad();
        if (c.op == "LIKE") {
            c.pattern = v;
            return c;
        }
        c.value = (fi.typeFromValues || fi.type == adVarWChar || fi.type == adLongVarWChar || fi.type == adWChar ||
                   fi.type == adChar || fi.type == adBSTR || fi.type == adGUID)
                      ? Cell::FromText(v)
                      : VariantToCell(_variant_t(v), fi.type);
        return c;
    }
    if (c.op == "LIKE") return bad();
    if (rest.front() == '#' && rest.back() == '#' && rest.size() > 2) {
        double dt = 0;
        if (!ParseJetDate(rest.substr(1, rest.size() - 2), dt)) return bad();
        c.value = Cell::FromReal(dt);
        return c;
    }
    if (SameName(rest, "null")) {
        if (c.op != "=" && c.op != "<>") return bad();
        c.value = Cell();
        return c;
    }
    char* end = nullptr;
    double num = std::strtod(rest.c_str(), &end);
    if (!end || *end) return bad();
    if (fi.type == adVarWChar || fi.type == adLongVarWChar) c.value = Cell::FromText(rest);
    else if (num == static_cast<double>(static_cast<std::int64_t>(num)) && rest.find_first_of(".eE") == std::string::npos)
        c.value = Cell::FromInt(static_cast<std::int64_t>(num));
    else c.value = Cell::FromReal(num);
    return c;
}

bool rsMatches(const RsCriterion& c, const Row& r) {
    const Cell& v = r.cells[c.field];
    if (c.op == "LIKE") {
        if (v.kind == Cell::Null) return false;
        std::string s = v.kind == Cell::Text ? std::string(v.str()) : v.kind == Cell::Int ? std::to_string(v.i) : std::to_string(v.d);
        return rsLike(s.c_str(), c.pattern.c_str());
    }
    if (c.value.kind == Cell::Null) return (v.kind == Cell::Null) == (c.op == "=");
    if (v.kind == Cell::Null) return false;
    int k = CompareCells(v, c.value);
    if (c.op == "=") return k == 0;
    if (c.op == "<>") return k != 0;
    if (c.op == "<") return k < 0;
    if (c.op == ">") return k > 0;
    if (c.op == "<=") return k <= 0;
    return k >= 0;
}

}   // namespace

void Recordset::Find(const std::string& criteria, long skipRecords, SearchDirectionEnum direction,
                     const _variant_t& start) {
    d_->RequireOpen();
    RsCriterion c = rsParseCriterion(*d_, criteria);
    if (start.vt != VT_EMPTY && !(start.vt == VT_ERROR)) PutBookmark(start);
    if (!d_->AtRow()) Raise(adErrNoCurrentRecord, "Either BOF or EOF is True, or the current record has been deleted.");
    if (direction == adSearchBackward && d_->cursor == adOpenForwardOnly)
        Raise(adErrFeatureNotAvailable, "The record set moves forward only");
    rsFlushEdit(*this, *d_);
    if (d_->stream) {
        // Forward through the running statement; a miss ends after the last row.
        for (long k = 0; k < skipRecords && d_->stream && d_->AtRow(); ++k) {
            ++d_->passed;
            d_->Fetch();
        }
        while (d_->stream && d_->AtRow() && !rsMatches(c, d_->rows[0])) {
            ++d_->passed;
            d_->Fetch();
        }
        return;
    }
    long step = direction == adSearchBackward ? -1 : 1;
    long n = static_cast<long>(d_->order.size());
    long p = d_->pos;
    // Skipping counts rows, not deleted ones.
    for (long k = 0; k < skipRecords && p >= 0 && p < n; ++k) p = rsFirstLive(*d_, p + step, step);
    for (; p >= 0 && p < n; p += step) {
        const Row& r = d_->rows[d_->order[p]];
        if (!r.deleted && rsMatches(c, r)) {
            d_->pos = p;
            rsRereadCurrent(*d_);
            return;
        }
    }
    d_->pos = step > 0 ? n : -1;
    if (step > 0) d_->RaiseStreamError();
}

// ---- Index and Seek ------------------------------------------------------------------------------
void Recordset::PutIndex(const std::string& index) {
    d_->RequireOpen();
    if (!d_->tableDirect) Raise(adErrFeatureNotAvailable, "Current provider does not support the necessary interface for Index functionality.");
    rsFlushEdit(*this, *d_);
    // Index order needs every row in memory.
    if (d_->passed > 0) d_->Load(false);
    else d_->Settle();
    if (index.empty()) {
        d_->indexFields.clear();
        d_->Sort();
        d_->pos = rsFirstLive(*d_, 0, 1);
        return;
    }
    std::vector<std::pair<std::string, bool>> cols;
    sqlite3* db = d_->conn->db;
    if (SameName(index, "PrimaryKey")) {
        // The primary key: the row id column or the declared key columns.
        sqlite3_stmt* st = nullptr;
        std::string sql = "SELECT name, pk FROM pragma_table_info(?1) WHERE pk > 0 ORDER BY pk";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, d_->table.c_str(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(st) == SQLITE_ROW)
                cols.push_back({reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), false});
        }
        sqlite3_finalize(st);
    } else {
        std::string engineName = EngineIndexName(d_->table, index);
        sqlite3_stmt* st = nullptr;
        std::string sql = "SELECT name, desc FROM pragma_index_xinfo(?1) WHERE key = 1 ORDER BY seqno";
        bool found = false;
        for (const std::string& candidate : {engineName, index}) {
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK) {
                sqlite3_bind_text(st, 1, candidate.c_str(), -1, SQLITE_TRANSIENT);
                while (sqlite3_step(st) == SQLITE_ROW) {
                    const unsigned char* nm = sqlite3_column_text(st, 0);
                    cols.push_back({nm ? reinterpret_cast<const char*>(nm) : "", sqlite3_column_int(st, 1) != 0});
                    found = true;
                }
            }
            sqlite3_finalize(st);
            st = nullptr;
            if (found) break;
        }
    }
    if (cols.empty()) Raise(adErrItemNotFound, "The table '" + d_->table + "' has no index named '" + index + "'");
    std::vector<std::pair<long, bool>> fields;
    for (auto& [name, desc] : cols) {
        long f = GetFields().IndexOf(name);
        if (f < 0) Raise(adErrItemNotFound, "Index column not in the record set: " + name);
        fields.push_back({f, desc});
    }
    d_->indexFields = fields;
    d_->Sort();
    d_->pos = rsFirstLive(*d_, 0, 1);
}

void Recordset::Seek(const _variant_t& key, SeekEnum option) {
    d_->RequireOpen();
    if (d_->indexFields.empty()) Raise(adErrFeatureNotAvailable, "Seek needs a current index");
    rsFlushEdit(*this, *d_);
    // One key value (the common case) needs no list of its own.
    Cell single;
    std::vector<Cell> keys;
    bool array = key.vt == (VT_ARRAY | VT_VARIANT) && key.parray;
    if (array) {
        LONG lo = 0, hi = -1;
        SafeArrayGetLBound(key.parray, 1, &lo);
        SafeArrayGetUBound(key.parray, 1, &hi);
        for (LONG i = lo; i <= hi; ++i) {
            _variant_t e;
            SafeArrayGetElement(key.parray, &i, &e);
            size_t k = keys.size();
            if (k >= d_->indexFields.size()) Raise(adErrInvalidArgument, "More key values than index columns");
            keys.push_back(VariantToCell(e, d_->fields[d_->indexFields[k].first].type));
        }
    } else {
        single = VariantToCell(key, d_->fields[d_->indexFields[0].first].type);
    }
    const Cell* keyCells = array ? keys.data() : &single;
    size_t keyCount = array ? keys.size() : 1;
    auto cmpKey = [&](std::uint32_t row) {
        const Row& r = d_->rows[row];
        for (size_t k = 0; k < keyCount; ++k) {
            auto [f, desc] = d_->indexFields[k];
            int c = CompareCells(r.cells[f], keyCells[k]);
            if (c) return desc ? -c : c;
        }
        return 0;
    };
    auto& ord = d_->order;
    // A walk in key order seeks the row the set sits on or the next one: a row there equal to the
    // key, after a row below it (or first in the index), is where the search would end, and the
    // search is left out.
    auto first = ord.end();
    for (const long at : {d_->pos, d_->pos + 1}) {
        if (at < 0 || at >= static_cast<long>(ord.size())) continue;
        if (cmpKey(ord[static_cast<size_t>(at)]) == 0 && (at == 0 || cmpKey(ord[static_cast<size_t>(at) - 1]) < 0)) {
            first = ord.begin() + at;
            break;
        }
    }
    if (first == ord.end())
        first = std::partition_point(ord.begin(), ord.end(), [&](std::uint32_t r) { return cmpKey(r) < 0; });
    // The rows equal to the key follow the first of them: with a unique key one comparison more
    // finds their end, instead of a second search over the whole index.
    auto last = first;
    if (last != ord.end() && cmpKey(*last) == 0 && ++last != ord.end() && cmpKey(*last) == 0)
        last = std::partition_point(last + 1, ord.end(), [&](std::uint32_t r) { return cmpKey(r) <= 0; });
    long lower = static_cast<long>(first - ord.begin());
    long upper = static_cast<long>(last - ord.begin());
    long n = static_cast<long>(ord.size());
    long p = n;
    switch (option) {
    case adSeekFirstEQ: {
        long q = rsFirstLive(*d_, lower, 1);
        p = q < upper ? q : n;
        break;
    }
    case adSeekLastEQ: {
        long q = rsFirstLive(*d_, upper - 1, -1);
        p = q >= lower ? q : n;
        break;
    }
    case adSeekAfterEQ: p = rsFirstLive(*d_, lower, 1); break;
    case adSeekAfter: p = rsFirstLive(*d_, upper, 1); break;
    case adSeekBeforeEQ: p = rsFirstLive(*d_, upper - 1, -1); break;
    case adSeekBefore: p = rsFirstLive(*d_, lower - 1, -1); break;
    default: Raise(adErrInvalidArgument, "Unknown seek option");
    }
    d_->pos = p < 0 ? n : p;
    rsRereadCurrent(*d_);
}

// ---- Changes -------------------------------------------------------------------------------------
EditModeEnum Recordset::EditMode() const { return d_->editMode; }

void Recordset::AddNew() {
    d_->RequireOpen();
    if (!d_->updatable) Raise(adErrFeatureNotAvailable, "Current Recordset does not support updating.");
    rsFlushEdit(*this, *d_);
    // New nulls made in place (not copied from one).
    d_->editCells.clear();
    d_->editCells.resize(d_->fields.size());
    d_->editSet.assign(d_->fields.size(), 0);
    d_->editMode = adEditAdd;
}

void Recordset::CancelUpdate() {
    d_->RequireOpen();
    d_->editMode = adEditNone;
    d_->editCells.clear();
    d_->editSet.clear();
}

namespace {

std::string rsReturning(const RecordsetData& d) {
    std::string r = " RETURNING _rowid_";
    for (const FieldInfo& f : d.fields) r += ", [" + f.baseColumn + "]";
    return r;
}

// Learns, for each field, what the table gives a column that an added row leaves out.
void rsLearnLeftOut(RecordsetData& d, ConnectionData& c) {
    d.leftOutKnown.assign(d.fields.size(), 0);
    d.keyField.assign(d.fields.size(), false);
    auto st = c.Prepare("SELECT name, dflt_value IS NULL, pk, hidden FROM pragma_table_xinfo(?1)");
    sqlite3_bind_text(st.get(), 1, d.table.c_str(), -1, SQLITE_TRANSIENT);
    int keys = 0;
    bool generated = false;
    struct Column {
        std::string name;
        bool plain;
        bool key;
    };
    std::vector<Column> columns;
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
        const char* name = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
        bool noDefault = sqlite3_column_int(st.get(), 1) != 0;
        int pk = sqlite3_column_int(st.get(), 2);
        int hidden = sqlite3_column_int(st.get(), 3);
        if (pk) ++keys;
        if (hidden) generated = true;
        columns.push_back({name ? name : "", noDefault && pk == 0 && hidden == 0, pk != 0});
    }
    for (size_t f = 0; f < d.fields.size(); ++f) {
        const FieldInfo& fi = d.fields[f];
        for (const Column& col : columns) {
            if (!SameName(col.name, fi.baseColumn)) continue;
            d.keyField[f] = col.key;
            // An autonumber key alone is the row id.
            if (col.key && keys == 1 && fi.autoIncrement) d.leftOutKnown[f] = 2;
            else if (col.plain) d.leftOutKnown[f] = 1;
        }
    }
    // Without generated columns an updated row holds what was written (what a trigger fired by
    // the update changes afterwards, a row read back would not show either).
    d.updateKeepsValues = !generated && !columns.empty();
}

// The row id and values of the row the statement returned.
std::int64_t rsReadReturned(RecordsetData& d, sqlite3_stmt* st, std::vector<Cell>& values) {
    values.resize(d.fields.size());
    for (size_t f = 0; f < d.fields.size(); ++f) values[f] = ColumnCell(st, static_cast<int>(f + 1));
    return sqlite3_column_int64(st, 0);
}

// Puts the row at its place in the index order; answers its position.
long rsPlace(RecordsetData& d, std::uint32_t row, long current) {
    // A row whose values keep it between its neighbours stays where it is: the place the search
    // below would find again, after the last row that does not order after it and before the
    // first that does.
    if (current >= 0 && !d.indexFields.empty()) {
        const long n = static_cast<long>(d.order.size());
        const bool afterPrevious = current == 0 || d.CompareRows(d.rows[row], d.rows[d.order[current - 1]]) >= 0;
        const bool beforeNext = current + 1 >= n || d.CompareRows(d.rows[row], d.rows[d.order[current + 1]]) < 0;
        if (afterPrevious && beforeNext) return current;
    }
    if (current >= 0) d.order.erase(d.order.begin() + current);
    if (d.indexFields.empty()) {
        if (current >= 0) {
            d.order.insert(d.order.begin() + current, row);
            return current;
        }
        d.order.push_back(row);
        return static_cast<long>(d.order.size()) - 1;
    }
    auto it = std::upper_bound(d.order.begin(), d.order.end(), row, [&](std::uint32_t a, std::uint32_t b) {
        return d.CompareRows(d.rows[a], d.rows[b]) < 0;
    });
    long p = static_cast<long>(it - d.order.begin());
    d.order.insert(it, row);
    return p;
}

}   // namespace

void Recordset::Update() {
    d_->RequireOpen();
    RecordsetData& d = *d_;
    if (d.editMode == adEditNone) return;
    ConnectionData& c = *d.conn;
    std::vector<long>& set = d.editSetList;
    set.clear();
    for (size_t f = 0; f < d.fields.size(); ++f)
        if (d.editSet[f]) set.push_back(static_cast<long>(f));
    if (d.editMode == adEditAdd) {
        if (d.insertSql.empty() || d.insertSetList != set) {
            std::string sql = "INSERT INTO [" + d.table + "]";
            if (set.empty()) {
                sql += " DEFAULT VALUES";
            } else {
                std::string cols, vals;
                for (size_t k = 0; k < set.size(); ++k) {
                    cols += (k ? ", [" : "[") + d.fields[set[k]].baseColumn + "]";
                    vals += (k ? ", ?" : "?") + std::to_string(k + 1);
                }
                sql += " (" + cols + ") VALUES (" + vals + ")";
            }
            // The row is read back only when a column left out gets a value of the database's
            // own (a default, a generated value); otherwise the values written are the row's, and
            // the autonumber key is its row id.
            if (d.leftOutKnown.empty()) rsLearnLeftOut(d, c);
            d.insertReturns = false;
            for (size_t f = 0; f < d.fields.size(); ++f)
                if (!d.editSet[f] && d.leftOutKnown[f] == 0) d.insertReturns = true;
            d.ReleaseInsertBinding();
            d.insertSql = d.insertReturns ? sql + rsReturning(d) : sql;
            d.insertSet = d.editSet;
            d.insertSetList = set;
            d.insertHint = {};
        }
        Row row;
        {
            auto st = c.Prepare(d.insertSql, d.insertHint, d.binder);
            StatementCacheEntry* e = st.entry();
            // The values of the row before stay bound in the statement it left them in: only the
            // positions whose values differ are bound again. Any other statement is taken with
            // every parameter null (newly prepared, or cleared by whoever bound it last).
            const bool kept = e && e == d.insertBoundEntry && e->boundBy == d.binder && d.insertBound.size() == set.size();
            if (!kept) {
                if (e && e->boundBy == d.binder) sqlite3_clear_bindings(st.get());
                d.insertBound.assign(set.size(), Cell());
            }
            for (size_t k = 0; k < set.size(); ++k) {
                const Cell& v = d.editCells[set[k]];
                Cell& bound = d.insertBound[k];
                if (kept && SameCell(bound, v)) continue;
                bound = v;
                BindCellInPlace(st.get(), static_cast<int>(k + 1), bound);
            }
            if (e) {
                // Handed back without clearing its values (ConnectionData::Return).
                e->boundBy = d.binder;
                d.insertBoundEntry = e;
            } else {
                // A statement newly prepared is cleared when the cache takes it in.
                d.insertBoundEntry = nullptr;
            }
            int rc = sqlite3_step(st.get());
            if (d.insertReturns) {
                if (rc != SQLITE_ROW) RaiseEngine(c.db, rc, adErrUpdateFailed, "The row cannot be added");
                std::vector<Cell> values;
                row.rowid = rsReadReturned(d, st.get(), values);
                rc = sqlite3_step(st.get());
                if (rc != SQLITE_DONE) RaiseEngine(c.db, rc, adErrUpdateFailed, "The row cannot be added");
                row.cells = d.cells.Take(values.size());
                std::move(values.begin(), values.end(), row.cells.begin());
            } else {
                if (rc != SQLITE_DONE) RaiseEngine(c.db, rc, adErrUpdateFailed, "The row cannot be added");
                // A trigger may have dropped the row.
                if (sqlite3_changes(c.db) != 1) Raise(adErrUpdateFailed, "The row cannot be added");
                row.rowid = sqlite3_last_insert_rowid(c.db);
                row.cells = d.cells.Take(d.fields.size());
                for (size_t f = 0; f < d.fields.size(); ++f) {
                    // The store's cells are new nulls.
                    if (d.editSet[f]) row.cells[f].MoveIntoEmpty(d.editCells[f]);
                    else if (d.leftOutKnown[f] == 2) row.cells[f] = Cell::FromInt(row.rowid);
                }
            }
        }
        d.rows.push_back(std::move(row));
        std::uint32_t r = static_cast<std::uint32_t>(d.rows.size() - 1);
        d.pos = rsPlace(d, r, -1);
        ++d.live;
    } else {
        Row& cur = d.Current();
        if (!set.empty()) {
            // The statement of the columns set, made again only when another set of them is.
            if (d.updateSql.empty() || d.updateSet != d.editSet) {
                std::string sql = "UPDATE [" + d.table + "] SET ";
                for (size_t k = 0; k < set.size(); ++k)
                    sql += (k ? ", [" : "[") + d.fields[set[k]].baseColumn + "] = ?" + std::to_string(k + 1);
                sql += " WHERE _rowid_ = ?" + std::to_string(set.size() + 1);
                // The row is read back when the database may have given it values other than
                // those written: a trigger, a generated column, or a key (the row id) set.
                if (d.leftOutKnown.empty()) rsLearnLeftOut(d, c);
                d.updateReturns = !d.updateKeepsValues;
                for (long f : set)
                    if (d.keyField[f]) d.updateReturns = true;
                d.updateSql = d.updateReturns ? sql + rsReturning(d) : std::move(sql);
                d.updateSet = d.editSet;
                d.updateHint = {};
            }
            std::vector<Cell> values;
            std::int64_t rowid = cur.rowid;
            {
                auto st = c.Prepare(d.updateSql, d.updateHint);
                // The edit's cells stay as they are until the statement is handed back.
                for (size_t k = 0; k < set.size(); ++k)
                    BindCellInPlace(st.get(), static_cast<int>(k + 1), d.editCells[set[k]]);
                sqlite3_bind_int64(st.get(), static_cast<int>(set.size() + 1), cur.rowid);
                int rc = sqlite3_step(st.get());
                if (d.updateReturns) {
                    if (rc == SQLITE_DONE) Raise(adErrUpdateFailed, "Row cannot be located for updating.");
                    if (rc != SQLITE_ROW) RaiseEngine(c.db, rc, adErrUpdateFailed, "The row cannot be updated");
                    rowid = rsReadReturned(d, st.get(), values);
                    rc = sqlite3_step(st.get());
                    if (rc != SQLITE_DONE) RaiseEngine(c.db, rc, adErrUpdateFailed, "The row cannot be updated");
                } else {
                    if (rc != SQLITE_DONE) RaiseEngine(c.db, rc, adErrUpdateFailed, "The row cannot be updated");
                    if (sqlite3_changes(c.db) != 1) Raise(adErrUpdateFailed, "Row cannot be located for updating.");
                }
            }
            std::uint32_t r = d.order[d.pos];
            Row& written = d.rows[r];
            written.rowid = rowid;
            written.deleted = false;
            if (d.updateReturns) {
                if (written.cells.size() != values.size()) written.cells = d.cells.Take(values.size());
                std::move(values.begin(), values.end(), written.cells.begin());
            } else {
                for (long f : set) written.cells[f] = std::move(d.editCells[f]);
            }
            if (!d.indexFields.empty()) d.pos = rsPlace(d, r, d.pos);
        }
    }
    d.editMode = adEditNone;
    d.editCells.clear();
    d.editSet.clear();
}

void Recordset::Delete(AffectEnum affect) {
    d_->RequireOpen();
    RecordsetData& d = *d_;
    if (affect != adAffectCurrent) Raise(adErrFeatureNotAvailable, "Only the current row can be deleted");
    if (!d.updatable) Raise(adErrFeatureNotAvailable, "Current Recordset does not support updating.");
    if (d.editMode == adEditAdd) {
        CancelUpdate();
        return;
    }
    Row& cur = d.Current();
    {
        auto st = d.conn->Prepare("DELETE FROM [" + d.table + "] WHERE _rowid_ = ?1");
        sqlite3_bind_int64(st.get(), 1, cur.rowid);
        int rc = sqlite3_step(st.get());
        if (rc != SQLITE_DONE) RaiseEngine(d.conn->db, rc, adErrUpdateFailed, "The row cannot be deleted");
    }
    d.editMode = adEditNone;
    d.editCells.clear();
    d.editSet.clear();
    // The row keeps its values: they give its place in the index order, which later rows added
    // and seeks still search.
    cur.deleted = true;
    --d.live;
}

long Recordset::Status() const {
    d_->RequireOpen();
    if (!d_->AtRow()) Raise(adErrNoCurrentRecord, "Either BOF or EOF is True, or the current record has been deleted.");
    return d_->rows[d_->order[d_->pos]].deleted ? adRecDeleted : adRecOK;
}

// ---- Rows as an array ----------------------------------------------------------------------------
namespace {
long& rsGetRowsFailureCountdown() {
    static long countdown = -1;
    return countdown;
}

// A value of a cell or of a column of a statement's current row, where it lies.
struct PeekedValue {
    Cell::Kind kind = Cell::Null;
    std::int64_t i = 0;
    double d = 0;
    std::string_view text;
};

// The variant type a field's values are peeked as: VT_EMPTY for a field typed by its values.
inline VARTYPE PeekTypeOf(const FieldInfo& f) { return f.typeFromValues ? static_cast<VARTYPE>(VT_EMPTY) : ColumnVarType(f.type); }

// A value without a variant, as Field::Peek describes it; `vt` is the field's PeekTypeOf.
inline VARTYPE PeekValueAs(const PeekedValue& c, VARTYPE vt, double& real, std::int32_t& integer, std::string_view& text) {
    if (c.kind == Cell::Null) return VT_NULL;
    switch (vt) {
    case VT_R8:
        if (c.kind == Cell::Real) real = c.d;
        else if (c.kind == Cell::Int) real = static_cast<double>(c.i);
        else break;
        return VT_R8;
    case VT_I4:
        if (c.kind != Cell::Int || c.i < INT32_MIN || c.i > INT32_MAX) break;
        integer = static_cast<std::int32_t>(c.i);
        return VT_I4;
    case VT_BOOL:
        if (c.kind == Cell::Int) integer = c.i != 0;
        else if (c.kind == Cell::Real) integer = c.d != 0;
        else break;
        return VT_BOOL;
    case VT_BSTR:
        if (c.kind != Cell::Text) break;
        text = c.text;
        return VT_BSTR;
    default: break;
    }
    return VT_EMPTY;
}

VARTYPE PeekValue(const PeekedValue& c, const FieldInfo& f, double& real, std::int32_t& integer, std::string_view& text) {
    if (c.kind == Cell::Null) return VT_NULL;
    return PeekValueAs(c, PeekTypeOf(f), real, integer, text);
}

inline PeekedValue CellPeeked(const Cell& c) {
    PeekedValue v;
    v.kind = c.kind;
    if (c.kind == Cell::Int) v.i = c.i;
    else if (c.kind == Cell::Real) v.d = c.d;
    else if (c.kind == Cell::Text) v.text = c.str();
    return v;
}

VARTYPE PeekCell(const Cell& c, const FieldInfo& f, double& real, std::int32_t& integer, std::string_view& text) {
    return PeekValue(CellPeeked(c), f, real, integer, text);
}

// A column of the statement's current row, read as ColumnCell reads it into a cell. The column's
// value is taken once and read where it lies: the connections run without the engine's own locks
// (each is used by one thread at a time), so the value needs no protection of its own.
inline PeekedValue PeekColumn(sqlite3_stmt* st, int column) {
    PeekedValue v;
    sqlite3_value* value = sqlite3_column_value(st, column);
    switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER: v.kind = Cell::Int; v.i = sqlite3_value_int64(value); break;
    case SQLITE_FLOAT: v.kind = Cell::Real; v.d = sqlite3_value_double(value); break;
    case SQLITE_TEXT: {
        v.kind = Cell::Text;
        const char* p = reinterpret_cast<const char*>(sqlite3_value_text(value));
        if (p) v.text = std::string_view(p, static_cast<size_t>(sqlite3_value_bytes(value)));
        break;
    }
    case SQLITE_BLOB: v.kind = Cell::Blob; break;
    default: break;
    }
    return v;
}
}   // namespace

void FailGetRowsAfter(long calls) { rsGetRowsFailureCountdown() = calls; }

long Recordset::ReadRows(long rows, const std::function<void(const RowView&)>& visit) {
    d_->RequireOpen();
    if (long& countdown = rsGetRowsFailureCountdown(); countdown >= 0) {
        if (countdown == 0) Raise(adErrIllegalOperation, "The rows could not be read.");
        --countdown;
    }
    if (!d_->AtRow()) Raise(adErrNoCurrentRecord, "Either BOF or EOF is True, or the current record has been deleted.");
    rsFlushEdit(*this, *d_);
    long read = 0;
    // The type each field is peeked as, worked out once for the rows handed.
    VARTYPE typesHere[64];
    std::vector<VARTYPE> typesMore;
    VARTYPE* types = typesHere;
    if (d_->fields.size() > 64) {
        typesMore.resize(d_->fields.size());
        types = typesMore.data();
    }
    for (size_t f = 0; f < d_->fields.size(); ++f) types[f] = PeekTypeOf(d_->fields[f]);
    auto wanted = [&] { return rows < 0 || read < rows; };
    auto hand = [&](const Row& r) {
        visit(RowView(d_.get(), r.cells.begin(), std::min<size_t>(r.cells.size(), d_->fields.size()), types));
        ++read;
    };
    if (d_->stream) {
        // The row under the cursor is held in the set's cells; the rows after it are handed from
        // the running statement as it steps, and only the row the call ends on, the set's current
        // row then, is read into cells again.
        if (d_->AtRow() && wanted()) {
            hand(d_->rows[0]);
            ++d_->passed;
            sqlite3_stmt* st = d_->stream->get();
            const int first = d_->hasRowid ? 1 : 0;
            const int columns = sqlite3_column_count(st) - first;
            const size_t count = std::min<size_t>(columns > 0 ? static_cast<size_t>(columns) : 0, d_->fields.size());
            int rc = sqlite3_step(st);
            while (rc == SQLITE_ROW && wanted()) {
                try {
                    visit(RowView(d_.get(), st, first, count, types));
                } catch (...) {
                    // The row that failed stays the current one, in cells, as it would have been.
                    d_->Fetched(rc);
                    throw;
                }
                ++read;
                ++d_->passed;
                rc = sqlite3_step(st);
            }
            d_->Fetched(rc);
        }
    } else {
        long n = static_cast<long>(d_->order.size());
        long p = rsFirstLive(*d_, d_->pos, 1);
        bool keyset = d_->cursor == adOpenKeyset, reordered = false;
        while (p < n && wanted()) {
            // A keyset set gives the rows' current values and passes over rows deleted meanwhile.
            Row& r = d_->rows[d_->order[p]];
            int reread = keyset ? rsReread(*d_, r) : 0;
            reordered = reordered || reread == 1;
            if (reread >= 0) hand(r);
            p = rsFirstLive(*d_, p + 1, 1);
        }
        d_->pos = p;
        if (reordered && !d_->indexFields.empty()) rsResort(*d_);
        if (wanted()) d_->RaiseStreamError();
    }
    return read;
}

std::optional<RowView> Recordset::CurrentRowView() const {
    const RecordsetData& d = *d_;
    if (d.state != adStateOpen || d.editMode != adEditNone || !d.AtRow()) return std::nullopt;
    const Row& r = d.rows[d.order[d.pos]];
    if (r.deleted) return std::nullopt;
    return RowView(&d, r.cells.begin(), std::min<size_t>(r.cells.size(), d.fields.size()));
}

_variant_t RowView::Value(long field) const {
    if (field < 0 || static_cast<size_t>(field) >= count_) Raise(adErrItemNotFound, "Item cannot be found in the collection corresponding to the requested name or ordinal.");
    if (statement_)
        return CellToVariant(ColumnCell(statement_, static_cast<int>(field) + first_), rs_->fields[static_cast<size_t>(field)]);
    return CellToVariant(cells_[field], rs_->fields[static_cast<size_t>(field)]);
}

template <class Visit>
void RowView::WithSources(Visit&& visit) const {
    // The row's source and the fields' types are decided once for the row, not once a value.
    auto fromStatement = [&](size_t f) { return PeekColumn(statement_, static_cast<int>(f) + first_); };
    auto fromCells = [&](size_t f) { return CellPeeked(cells_[f]); };
    auto typeKept = [&](size_t f) { return types_[f]; };
    auto typeOfField = [&](size_t f) { return PeekTypeOf(rs_->fields[f]); };
    if (statement_ && types_) visit(fromStatement, typeKept);
    else if (statement_) visit(fromStatement, typeOfField);
    else if (types_) visit(fromCells, typeKept);
    else visit(fromCells, typeOfField);
}

void RowView::PeekFields(const long* fields, size_t count, Peeked* out) const {
    auto peek = [&](auto&& valueOf, auto&& typeOf) {
        for (size_t k = 0; k < count; ++k) {
            const long field = fields[k];
            if (field < 0 || static_cast<size_t>(field) >= count_) Raise(adErrItemNotFound, "Item cannot be found in the collection corresponding to the requested name or ordinal.");
            const size_t f = static_cast<size_t>(field);
            Peeked& p = out[k];
            p = Peeked{};
            p.type = PeekValueAs(valueOf(f), typeOf(f), p.real, p.integer, p.text);
        }
    };
    WithSources(peek);
}

size_t RowView::StoreFields(const Slot* slots, size_t count, unsigned char* row, double nullReal, std::uint32_t* left) const {
    size_t leftCount = 0;
    auto store = [&](auto&& valueOf, auto&& typeOf) {
        for (size_t k = 0; k < count; ++k) {
            const Slot& s = slots[k];
            if (s.field < 0 || static_cast<size_t>(s.field) >= count_) Raise(adErrItemNotFound, "Item cannot be found in the collection corresponding to the requested name or ordinal.");
            const size_t f = static_cast<size_t>(s.field);
            const PeekedValue v = valueOf(f);
            unsigned char* at = row + s.offset;
            bool stored = false;
            switch (s.as) {
            case Slot::Real:
                if (v.kind == Cell::Null) {
                    std::memcpy(at, &nullReal, sizeof nullReal);
                    stored = true;
                } else if (typeOf(f) == VT_R8 && (v.kind == Cell::Real || v.kind == Cell::Int)) {
                    const double d = v.kind == Cell::Real ? v.d : static_cast<double>(v.i);
                    std::memcpy(at, &d, sizeof d);
                    stored = true;
                }
                break;
            case Slot::Whole:
                if (v.kind == Cell::Null || (typeOf(f) == VT_I4 && v.kind == Cell::Int && v.i >= INT32_MIN && v.i <= INT32_MAX)) {
                    const std::int32_t l = v.kind == Cell::Null ? 0 : static_cast<std::int32_t>(v.i);
                    std::memcpy(at, &l, sizeof l);
                    stored = true;
                }
                break;
            case Slot::Text: {
                std::string_view text;
                if (v.kind == Cell::Null) stored = true;
                else if (typeOf(f) == VT_BSTR && v.kind == Cell::Text) {
                    text = v.text;
                    stored = true;
                    for (const char ch : text)
                        if (static_cast<unsigned char>(ch) - 1u >= 0x7Fu) {
                            stored = false;
                            break;
                        }
                }
                if (stored && s.size > 0) {
                    const size_t n = std::min<size_t>(text.size(), s.size - 1);
                    if (n) std::memcpy(at, text.data(), n);
                    at[n] = 0;
                }
                break;
            }
            }
            if (!stored) left[leftCount++] = static_cast<std::uint32_t>(k);
        }
    };
    WithSources(store);
    return leftCount;
}

// ---- Fields --------------------------------------------------------------------------------------
Fields Recordset::GetFields() const { return Fields(d_.get()); }

long Fields::Count() const { return static_cast<long>(rs_->fields.size()); }

Field Fields::Item(long index) const {
    if (index < 0 || index >= static_cast<long>(rs_->fields.size())) Raise(adErrItemNotFound, "Item cannot be found in the collection corresponding to the requested name or ordinal.");
    return Field(rs_, index);
}

long Fields::IndexOf(const std::string& name) const {
    for (size_t i = 0; i < rs_->fields.size(); ++i)
        if (SameName(rs_->fields[i].name, name)) return static_cast<long>(i);
    // "table.column" names a field by its base table and column.
    size_t dot = name.find('.');
    if (dot != std::string::npos) {
        std::string t = name.substr(0, dot), c = name.substr(dot + 1);
        auto strip = [](std::string s) {
            if (s.size() >= 2 && s.front() == '[' && s.back() == ']') s = s.substr(1, s.size() - 2);
            return s;
        };
        t = strip(t);
        c = strip(c);
        for (size_t i = 0; i < rs_->fields.size(); ++i)
            if (SameName(rs_->fields[i].baseTable, t) && SameName(rs_->fields[i].baseColumn, c)) return static_cast<long>(i);
    }
    return -1;
}

Field Fields::Item(const std::string& name) const {
    long i = IndexOf(name);
    if (i < 0) Raise(adErrItemNotFound, "Item cannot be found in the collection corresponding to the requested name or ordinal: " + name);
    return Field(rs_, i);
}

namespace {
// The value a field reads: the one set by the edit in progress, else the current row's (a new row's
// fields not set read as nulls). An edit of a row began at the current row, which it keeps: every
// move and deletion ends the edit first.
inline const Cell& fieldCell(const RecordsetData& rs, long index) {
    if (rs.editMode == adEditNone) return rs.Current().cells[index];
    if (rs.editMode == adEditAdd || rs.editSet[index]) return rs.editCells[index];
    return rs.rows[rs.order[rs.pos]].cells[index];
}
}

std::string Field::Name() const { return rs_->fields[index_].name; }
DataTypeEnum Field::Type() const { return rs_->fields[index_].type; }
long Field::DefinedSize() const { return rs_->fields[index_].definedSize; }
long Field::Attributes() const { return rs_->fields[index_].attributes; }
std::string Field::BaseTableName() const { return rs_->fields[index_].baseTable; }
std::string Field::BaseColumnName() const { return rs_->fields[index_].baseColumn; }

_variant_t Field::Value() const {
    rs_->RequireOpen();
    return CellToVariant(fieldCell(*rs_, index_), rs_->fields[index_]);
}

namespace {

// Raises unless the field may be written.
void fieldRequireUpdatable(const FieldInfo& f) {
    if (!(f.attributes & adFldUpdatable))
        Raise(adErrFeatureNotAvailable, "Field '" + f.name + "' cannot be updated.");
}

// Stores a value already in the column's form at the current row, starting an edit when none is
// in progress; text longer than the column's defined size (in characters) raises.
void fieldRequireFits(const FieldInfo& f, std::string_view text) {
    if ((f.type == adVarWChar || f.type == adWChar) && f.definedSize > 0 &&
        text.size() > static_cast<size_t>(f.definedSize)) {
        // The defined size counts characters.
        long chars = 0;
        for (unsigned char ch : text)
            if ((ch & 0xC0) != 0x80) ++chars;
        if (chars > f.definedSize)
            _com_issue_error(AdoResult(adErrDataConversion), ("The text is too long for field '" + f.name + "'").c_str(), "ado");
    }
}

void fieldStore(RecordsetData& rs, long index, Cell&& c) {
    const FieldInfo& f = rs.fields[index];
    if (c.kind == Cell::Text) fieldRequireFits(f, c.str());
    if (rs.editMode == adEditNone) {
        // The row's values are not copied: a field not set reads the current row's (which an edit
        // in progress keeps current: every move ends the edit first).
        rs.Current();
        rs.editCells.assign(rs.fields.size(), Cell());
        rs.editSet.assign(rs.fields.size(), 0);
        rs.editMode = adEditInProgress;
    }
    rs.editCells[index] = std::move(c);
    rs.editSet[index] = 1;
}


bool fieldAscii(std::string_view s) {
    for (unsigned char ch : s)
        if (ch >= 0x80) return false;
    return true;
}

}   // namespace

void Field::PutValue(const _variant_t& value) {
    rs_->RequireOpen();
    fieldRequireUpdatable(rs_->fields[index_]);
    fieldStore(*rs_, index_, VariantToCell(value, rs_->fields[index_].type));
}

// A value of one of the kinds the typed puts take.
struct Field::Typed {
    VARTYPE vt;
    std::int64_t i = 0;
    double d = 0;
    std::string_view s;

    _variant_t Variant() const {
        switch (vt) {
        case VT_I4: return _variant_t(static_cast<long>(i));
        case VT_I2: return _variant_t(static_cast<short>(i));
        case VT_UI1: return _variant_t(static_cast<BYTE>(i));
        case VT_BOOL: return _variant_t(i != 0);
        case VT_R8: return _variant_t(d);
        case VT_BSTR: return _variant_t(std::string(s));
        default: {
            _variant_t v;
            v.vt = VT_NULL;
            return v;
        }
        }
    }
    // The cell VariantToCell makes of Variant() for a column of the variant type `to`, when that
    // needs no conversion.
    bool Direct(VARTYPE to, Cell& c) const {
        if (vt == VT_NULL) {
            c = Cell();
            return true;
        }
        if (to != vt && to != VT_EMPTY) return false;
        switch (vt) {
        case VT_BOOL: c = Cell::FromInt(i ? -1 : 0); break;
        case VT_R8: c = Cell::FromReal(d); break;
        case VT_BSTR: c = Cell::FromText(s); break;
        default: c = Cell::FromInt(i); break;
        }
        return true;
    }
    // Direct(to, c) made in place in a cell of the edit; false (nothing changed) when it does not apply.
    bool DirectInPlace(VARTYPE to, Cell& c) const {
        if (vt == VT_NULL) {
            c.SetNull();
            return true;
        }
        if (to != vt && to != VT_EMPTY) return false;
        switch (vt) {
        case VT_BOOL: c.SetInt(i ? -1 : 0); break;
        case VT_R8: c.SetReal(d); break;
        case VT_BSTR: c.SetText(s); break;
        default: c.SetInt(i); break;
        }
        return true;
    }
    // Whether CellToVariant(held) == Variant() for a column of the variant type `to`, told
    // without variants: 1 equal, 0 not, -1 when only the variants can tell.
    int SameAs(const Cell& held, const FieldInfo& f, VARTYPE to) const {
        if (held.kind == Cell::Null) return vt == VT_NULL ? 1 : 0;
        if (vt == VT_NULL) return 0;   // a stored value never reads as a null
        if (f.typeFromValues || to != vt) return -1;
        switch (vt) {
        case VT_R8:
            if (held.kind == Cell::Real) return held.d == d ? 1 : 0;
            if (held.kind == Cell::Int) return static_cast<double>(held.i) == d ? 1 : 0;
            return -1;
        case VT_I4:
            if (held.kind == Cell::Int && held.i >= INT32_MIN && held.i <= INT32_MAX) return held.i == i ? 1 : 0;
            return -1;
        case VT_I2:
            if (held.kind == Cell::Int && held.i >= INT16_MIN && held.i <= INT16_MAX) return held.i == i ? 1 : 0;
            return -1;
        case VT_UI1:
            if (held.kind == Cell::Int && held.i >= 0 && held.i <= 255) return held.i == i ? 1 : 0;
            return -1;
        case VT_BOOL:
            if (held.kind == Cell::Int) return (held.i != 0) == (i != 0) ? 1 : 0;
            if (held.kind == Cell::Real) return (held.d != 0) == (i != 0) ? 1 : 0;
            return -1;
        case VT_BSTR:
            if (held.kind != Cell::Text) return -1;
            if (held.str() == s) return 1;
            // Stored bytes that are not UTF-8 may read as the same text.
            return fieldAscii(held.str()) ? 0 : -1;
        default: return -1;
        }
    }
};

void Field::PutTyped(const Typed& value, bool onlyChanged) {
    rs_->RequireOpen();
    const FieldInfo& f = rs_->fields[index_];
    VARTYPE to = ColumnVarType(f.type);
    if (onlyChanged) {
        int same = value.SameAs(fieldCell(*rs_, index_), f, to);
        if (same == 1 || (same < 0 && Value() == value.Variant())) return;
    }
    fieldRequireUpdatable(f);
    if (rs_->editMode != adEditNone) {
        // Made in place in the edit's cell, as fieldStore would store it.
        if (value.vt == VT_BSTR && (to == VT_BSTR || to == VT_EMPTY)) fieldRequireFits(f, value.s);
        if (value.DirectInPlace(to, rs_->editCells[index_])) {
            rs_->editSet[index_] = 1;
            return;
        }
    }
    Cell c;
    if (!value.Direct(to, c)) c = VariantToCell(value.Variant(), f.type);
    fieldStore(*rs_, index_, std::move(c));
}

namespace {
// The cell of the edit in progress an integer or a real goes into as it is, as PutTyped would
// make it in place: in a column of the value's own type (`own`, whose ColumnVarType is the
// value's) or of any kind; null when PutTyped has more to do (a closed set, no edit yet, a column
// that converts or may not be written).
inline Cell* fieldDirectCell(RecordsetData& rs, long index, DataTypeEnum own) {
    if (rs.state != adStateOpen || rs.editMode == adEditNone) return nullptr;
    const FieldInfo& f = rs.fields[index];
    if ((f.type != own && f.type != adVariant && f.type != adEmpty) || !(f.attributes & adFldUpdatable)) return nullptr;
    rs.editSet[index] = 1;
    return &rs.editCells[index];
}
}   // namespace

void Field::PutNull(bool onlyChanged) { PutTyped(Typed{VT_NULL, 0, 0, {}}, onlyChanged); }
void Field::PutLong(std::int32_t value, bool onlyChanged) {
    if (!onlyChanged) {
        if (Cell* c = fieldDirectCell(*rs_, index_, adInteger)) {
            c->SetInt(value);
            return;
        }
    }
    PutTyped(Typed{VT_I4, value, 0, {}}, onlyChanged);
}
void Field::PutShort(std::int16_t value, bool onlyChanged) { PutTyped(Typed{VT_I2, value, 0, {}}, onlyChanged); }
void Field::PutByte(std::uint8_t value, bool onlyChanged) { PutTyped(Typed{VT_UI1, value, 0, {}}, onlyChanged); }
void Field::PutBool(bool value, bool onlyChanged) { PutTyped(Typed{VT_BOOL, value ? 1 : 0, 0, {}}, onlyChanged); }
void Field::PutReal(double value, bool onlyChanged) {
    if (!onlyChanged) {
        if (Cell* c = fieldDirectCell(*rs_, index_, adDouble)) {
            c->SetReal(value);
            return;
        }
    }
    PutTyped(Typed{VT_R8, 0, value, {}}, onlyChanged);
}
void Field::PutText(std::string_view utf8, bool onlyChanged) { PutTyped(Typed{VT_BSTR, 0, 0, utf8}, onlyChanged); }

VARTYPE Field::Peek(double& real, std::int32_t& integer, std::string_view& text) const {
    rs_->RequireOpen();
    return PeekCell(fieldCell(*rs_, index_), rs_->fields[index_], real, integer, text);
}

// ---- Static sets (schema rowsets) ----------------------------------------------------------------
RecordsetPtr MakeStaticRecordset(const std::vector<FieldInfo>& fields, std::vector<std::vector<Cell>> rows) {
    RecordsetPtr rs = Recordset::Create();
    RecordsetData& d = *rs->Data();
    d.fields = fields;
    for (auto& r : rows) {
        Row row;
        row.rowid = static_cast<std::int64_t>(d.rows.size() + 1);
        row.cells = d.cells.Take(r.size());
        std::move(r.begin(), r.end(), row.cells.begin());
        d.rows.push_back(row);
    }
    d.order.resize(d.rows.size());
    for (size_t i = 0; i < d.rows.size(); ++i) d.order[i] = static_cast<std::uint32_t>(i);
    d.live = static_cast<long>(d.rows.size());
    d.cursor = adOpenStatic;
    d.lock = adLockReadOnly;
    d.state = adStateOpen;
    return rs;
}

// ---- Command -------------------------------------------------------------------------------------
CommandPtr Command::Create() { return CommandPtr(new Command()); }

ParameterPtr Command::CreateParameter(const std::string& name, DataTypeEnum type, ParameterDirectionEnum direction,
                                      long size, const _variant_t& value) {
    auto p = std::make_shared<Parameter>();
    p->Name = name;
    p->Type = type;
    p->Direction = direction;
    p->Size = size;
    p->Value = value;
    return p;
}

ParameterPtr Parameters::Item(long index) const {
    if (index < 0 || index >= Count()) Raise(adErrItemNotFound, "Item cannot be found in the collection corresponding to the requested name or ordinal.");
    return items_[static_cast<size_t>(index)];
}

void Command::RefreshParameters() {
    parameters_.Clear();
    std::vector<std::pair<std::string, long>> declared;
    std::string name;
    if (connection_ && connection_->State() && type_ != adCmdText) {
        if (auto q = connection_->Data()->FindStoredQuery(text_)) declared = q->parameters;
    }
    if (declared.empty())
        for (const auto& p : JetParameterDeclarations(text_)) declared.push_back({p.name, JetTypeOfParameterName(p.type)});
    for (const auto& [n, t] : declared) parameters_.Append(CreateParameter(n, static_cast<DataTypeEnum>(t)));
}

RecordsetPtr Command::Execute(long* recordsAffected) {
    if (!connection_ || !connection_->State()) Raise(adErrInvalidConnection, "The command has no open connection");
    ResolvedSource r = ResolveSource(*connection_->Data(), text_, type_, parameters_.All());
    RecordsetPtr rs = Recordset::Create();
    rsOpenResolved(*rs->Data(), connection_, std::move(r), adOpenStatic, adLockReadOnly, type_, recordsAffected);
    return rs;
}

}   // namespace ado
