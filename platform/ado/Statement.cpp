// Statements run many times with values bound by position, past record sets and variants.
#include "platform/ado/AdoData.h"
#include "platform/ado/JetSql.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>

namespace ado {

struct Statement::Data {
    std::shared_ptr<ConnectionData> conn;
    std::string sql;                        // the engine's text
    std::vector<Cell> values;               // by position
    std::unique_ptr<CachedStatement> run;   // while a run of rows is under way
    ConnectionData::PrepareHint hint;       // where the statement was last taken from the cache
    bool atRow = false;
    // The declared types of the columns, found once a run: the statement is not prepared again
    // while a run is under way.
    const StatementShape* shape = nullptr;
    // The statement's values stay bound when it is handed back to the cache (under this
    // statement's number, StatementCacheEntry::boundBy): the next run binds only the positions
    // set since (`changed`), while the statement taken is the one left bound (`boundEntry`).
    // A cell's text keeps its place until the cell is set again or the values grow (then every
    // position is bound again), so a text left bound still points at the cell's own bytes.
    const std::uint64_t binder = NewBinder();
    StatementCacheEntry* boundEntry = nullptr;
    std::vector<int> changed;
    std::vector<unsigned char> isChanged;   // by position
    bool allChanged = true;

    ~Data() {
        run.reset();
        // The values left bound point into this statement's cells: cleared while the entry is
        // known to be in the cache still (otherwise whoever takes it next clears it).
        StatementCacheEntry* e = boundEntry;
        if (e && conn && conn->db && hint.entry == e && hint.epoch == conn->cacheEpoch && !e->inUse && !e->dropped &&
            e->boundBy == binder) {
            sqlite3_clear_bindings(e->st);
            e->boundBy = 0;
        }
    }

    Cell& Value(int index) {
        if (index < 0) Raise(adErrInvalidArgument, "A parameter position cannot be negative");
        EndRun();
        const size_t at = static_cast<size_t>(index);
        if (values.size() <= at) {
            values.resize(at + 1);
            isChanged.resize(at + 1);
            allChanged = true;
        }
        if (!isChanged[at]) {
            isChanged[at] = 1;
            changed.push_back(index);
        }
        return values[at];
    }
    // The value at the position as last set, while the next run still binds it (null when none
    // was set there): a position given the value it holds already is not bound again.
    const Cell* Held(int index) {
        EndRun();
        if (index < 0 || static_cast<size_t>(index) >= values.size()) return nullptr;
        return &values[static_cast<size_t>(index)];
    }
    void EndRun() {
        atRow = false;
        shape = nullptr;
        run.reset();   // reset and handed back to the cache
    }
    void BindValue(sqlite3_stmt* s, size_t i) { BindCellInPlace(s, static_cast<int>(i + 1), values[i]); }
    CachedStatement Take() {
        CachedStatement st = conn->Prepare(sql, hint, binder);
        sqlite3_stmt* s = st.get();
        StatementCacheEntry* e = st.entry();
        // The values stay unchanged until the statement is handed back.
        if (e && e == boundEntry && e->boundBy == binder && !allChanged) {
            for (int i : changed) BindValue(s, static_cast<size_t>(i));
        } else {
            // A statement is taken with every parameter null (newly prepared, or cleared by
            // whoever bound it last) unless it is this one's own.
            if (e && e->boundBy == binder) sqlite3_clear_bindings(s);
            for (size_t i = 0; i < values.size(); ++i)
                if (values[i].kind != Cell::Null) BindValue(s, i);
        }
        for (int i : changed) isChanged[static_cast<size_t>(i)] = 0;
        changed.clear();
        allChanged = false;
        if (e) {
            // Handed back without clearing its values (ConnectionData::Return).
            e->boundBy = binder;
            boundEntry = e;
        } else {
            // A statement newly prepared is cleared when the cache takes it in.
            boundEntry = nullptr;
        }
        return st;
    }
    [[noreturn]] void Fail(int rc, long adoError, const std::string& what) {
        // The message is taken before the statement is reset; a failed statement may have ended
        // the transaction, and the level follows the engine.
        std::string msg = EngineMessage(conn->db, rc, what);
        conn->TransactionLevel();
        EndRun();
        _com_issue_error((rc & 0xFF) == SQLITE_NOMEM ? E_OUTOFMEMORY : AdoResult(adoError), msg.c_str(), "ado");
    }
    sqlite3_stmt* Current() const {
        if (!atRow || !run) Raise(adErrNoCurrentRecord, "The statement has no current row");
        return run->get();
    }
};

Statement::Statement(const ConnectionPtr& connection, const std::string& text) : d_(std::make_unique<Data>()) {
    if (!connection || !connection->State()) Raise(adErrInvalidConnection, "The connection is closed or missing");
    d_->conn = connection->Data();
    d_->sql = d_->conn->Translate(text)->sql;
}

Statement::~Statement() = default;

// A position set to the value it holds is left as it is: a statement run again and again with
// rows of much the same values binds only the values that differ from the run before.
void Statement::BindNull(int index) {
    if (const Cell* c = d_->Held(index); c && c->kind == Cell::Null) return;
    d_->Value(index).SetNull();
}
void Statement::BindInt(int index, std::int64_t value) {
    if (const Cell* c = d_->Held(index); c && c->kind == Cell::Int && c->i == value) return;
    d_->Value(index).SetInt(value);
}
void Statement::BindReal(int index, double value) {
    if (const Cell* c = d_->Held(index); c && c->kind == Cell::Real && std::memcmp(&c->d, &value, sizeof value) == 0)
        return;
    d_->Value(index).SetReal(value);
}
void Statement::BindText(int index, std::string_view value) {
    if (const Cell* c = d_->Held(index); c && c->kind == Cell::Text && c->str() == value) return;
    d_->Value(index).SetText(value);
}

long Statement::Execute() {
    d_->EndRun();
    ConnectionData& c = *d_->conn;
    CachedStatement st = d_->Take();
    int rc;
    while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {}
    if (rc != SQLITE_DONE) d_->Fail(rc, adErrUpdateFailed, "The statement failed");
    return static_cast<long>(sqlite3_changes(c.db));
}

std::int64_t Statement::LastInsertRowid() const {
    d_->conn->RequireOpen();
    return sqlite3_last_insert_rowid(d_->conn->db);
}

bool Statement::Step() {
    if (!d_->run) d_->run = std::make_unique<CachedStatement>(d_->Take());
    int rc = sqlite3_step(d_->run->get());
    if (rc == SQLITE_ROW) {
        d_->atRow = true;
        return true;
    }
    if (rc != SQLITE_DONE) d_->Fail(rc, adErrQueryFailed, "Reading the rows failed");
    d_->EndRun();
    return false;
}

bool Statement::IsNull(int column) const { return sqlite3_column_type(d_->Current(), column) == SQLITE_NULL; }
std::int64_t Statement::ColumnInt(int column) const { return sqlite3_column_int64(d_->Current(), column); }
double Statement::ColumnReal(int column) const { return sqlite3_column_double(d_->Current(), column); }
std::string_view Statement::ColumnText(int column) const {
    sqlite3_stmt* st = d_->Current();
    const unsigned char* p = sqlite3_column_text(st, column);
    if (!p) return {};
    return std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(st, column)));
}

Statement::Kind Statement::ColumnKind(int column) const {
    switch (sqlite3_column_type(d_->Current(), column)) {
    case SQLITE_INTEGER: return kInt;
    case SQLITE_FLOAT: return kReal;
    case SQLITE_TEXT: return kText;
    case SQLITE_BLOB: return kBlob;
    default: return kNull;
    }
}

namespace {

// The declared types of the statement's columns, read once and kept with the prepared statement,
// as a record set keeps its description; the statement prepared again for a schema change reads
// them anew.
const StatementShape* DeclaredShape(CachedStatement& cached) {
    sqlite3_stmt* s = cached.get();
    static const std::string kStatementTypes = "\x01statement column types";
    const int reprepares = sqlite3_stmt_status(s, SQLITE_STMTSTATUS_REPREPARE, 0);
    const int columns = sqlite3_column_count(s);
    const StatementShape* shape = FindShape(cached.shape, [&](const StatementShape& k) {
        return k.jet == kStatementTypes && k.reprepares == reprepares && k.columns == columns;
    });
    if (!shape) {
        auto made = std::make_shared<StatementShape>();
        made->jet = kStatementTypes;
        made->reprepares = reprepares;
        made->columns = columns;
        made->fields.resize(static_cast<size_t>(columns));
        for (int i = 0; i < columns; ++i) {
            const char* decl = sqlite3_column_decltype(s, i);
            made->fields[static_cast<size_t>(i)].type =
                decl ? static_cast<DataTypeEnum>(JetTypeOfDeclaration(decl).type) : adEmpty;
        }
        shape = made.get();
        KeepShape(cached.shape, std::move(made));
    }
    return shape;
}

}   // namespace

DataTypeEnum Statement::ColumnType(int column) const {
    d_->Current();
    if (const StatementShape* known = d_->shape)
        return column < 0 || column >= known->columns ? adEmpty : known->fields[static_cast<size_t>(column)].type;
    const StatementShape* shape = DeclaredShape(*d_->run);
    d_->shape = shape;
    if (column < 0 || column >= shape->columns) return adEmpty;
    return shape->fields[static_cast<size_t>(column)].type;
}

void Statement::DescribeColumns(std::vector<DataTypeEnum>& types, std::vector<std::string>& names) {
    d_->EndRun();
    CachedStatement st = d_->Take();
    // A statement prepared before a schema change is prepared again at its next step, so it is
    // stepped once to meet the columns as they are now (and reset when handed back).
    const int rc = sqlite3_step(st.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) d_->Fail(rc, adErrQueryFailed, "Describing the columns failed");
    const StatementShape* shape = DeclaredShape(st);
    const size_t columns = static_cast<size_t>(shape->columns);
    types.resize(columns);
    names.resize(columns);
    for (size_t i = 0; i < columns; ++i) {
        types[i] = shape->fields[i].type;
        const char* name = sqlite3_column_name(st.get(), static_cast<int>(i));
        names[i] = name ? name : "";
    }
}

int Statement::ColumnCount() const { return sqlite3_column_count(d_->Current()); }

_variant_t Statement::ColumnValue(int column) const {
    FieldInfo field;
    field.type = ColumnType(column);
    field.typeFromValues = field.type == adEmpty;
    return CellToVariant(ColumnCell(d_->Current(), column), field);
}

void Statement::Reset() { d_->EndRun(); }

void Statement::Columns(int first, int count, Value* out) const {
    sqlite3_stmt* st = d_->Current();
    if (count <= 0) return;
    // The run's shape, found at its first row.
    if (!d_->shape) ColumnType(first);
    const StatementShape* shape = d_->shape;
    for (int k = 0; k < count; ++k) {
        const int column = first + k;
        Value& to = out[k];
        to = Value{};
        // The column's value taken once and read where it lies, as a record set's row read takes
        // it: the connections run without the engine's own locks (each used by one thread at a
        // time), so the value needs no protection of its own.
        sqlite3_value* value = sqlite3_column_value(st, column);
        switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER:
            to.kind = kInt;
            to.i = sqlite3_value_int64(value);
            break;
        case SQLITE_FLOAT:
            to.kind = kReal;
            to.d = sqlite3_value_double(value);
            break;
        case SQLITE_TEXT: {
            to.kind = kText;
            const char* p = reinterpret_cast<const char*>(sqlite3_value_text(value));
            if (p) to.text = std::string_view(p, static_cast<size_t>(sqlite3_value_bytes(value)));
            break;
        }
        case SQLITE_BLOB: to.kind = kBlob; break;
        default: break;
        }
        to.type = shape && column >= 0 && column < shape->columns ? shape->fields[static_cast<size_t>(column)].type : adEmpty;
    }
}

namespace {
thread_local RunValuesScope* tRunValues = nullptr;
}   // namespace

RunValuesScope::RunValuesScope(const RunValue* v, std::size_t r, std::size_t c)
    : values(v), rows(r), columns(c), outer(tRunValues) {
    tRunValues = this;
}

RunValuesScope::~RunValuesScope() { tRunValues = outer; }

namespace {

void RunValueFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const RunValuesScope* scope = tRunValues;
    if (argc != 2 || !scope || sqlite3_value_type(argv[0]) != SQLITE_INTEGER ||
        sqlite3_value_type(argv[1]) != SQLITE_INTEGER)
        return sqlite3_result_error(ctx, "No run of values for this statement", -1);
    const sqlite3_int64 r = sqlite3_value_int64(argv[0]), k = sqlite3_value_int64(argv[1]);
    if (r < 0 || k < 0 || static_cast<std::uint64_t>(r) >= scope->rows ||
        static_cast<std::uint64_t>(k) >= scope->columns)
        return sqlite3_result_error(ctx, "A value past the run of values", -1);
    const RunValue& v = scope->values[static_cast<std::size_t>(r) * scope->columns + static_cast<std::size_t>(k)];
    switch (v.kind) {
    case RunValue::Int: sqlite3_result_int64(ctx, v.i); break;
    case RunValue::Real: sqlite3_result_double(ctx, v.d); break;
    default: sqlite3_result_null(ctx); break;
    }
}

}   // namespace

void RegisterRunValueFunction(sqlite3* db) {
    sqlite3_create_function_v2(db, "ado_run_value", 2, SQLITE_UTF8, nullptr, RunValueFunction, nullptr, nullptr,
                               nullptr);
}

namespace {
thread_local RowTakerScope* tRowTaker = nullptr;

void TakeRowFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    RowTakerScope* scope = tRowTaker;
    if (!scope || !scope->take) return sqlite3_result_error(ctx, "No taker of rows for this statement", -1);
    try {
        if (scope->values.size() < static_cast<size_t>(argc)) scope->values.resize(static_cast<size_t>(argc));
        Statement::Value* out = scope->values.data();
        // Each value as Statement::Columns gives a column's.
        for (int k = 0; k < argc; ++k) {
            Statement::Value& to = out[k];
            sqlite3_value* value = argv[k];
            to.text = {};
            switch (sqlite3_value_type(value)) {
            case SQLITE_INTEGER:
                to.kind = Statement::kInt;
                to.i = sqlite3_value_int64(value);
                to.d = 0;
                break;
            case SQLITE_FLOAT:
                to.kind = Statement::kReal;
                to.i = 0;
                to.d = sqlite3_value_double(value);
                break;
            case SQLITE_TEXT: {
                to.kind = Statement::kText;
                to.i = 0;
                to.d = 0;
                const char* p = reinterpret_cast<const char*>(sqlite3_value_text(value));
                if (p) to.text = std::string_view(p, static_cast<size_t>(sqlite3_value_bytes(value)));
                break;
            }
            case SQLITE_BLOB:
                to.kind = Statement::kBlob;
                to.i = 0;
                to.d = 0;
                break;
            default:
                to.kind = Statement::kNull;
                to.i = 0;
                to.d = 0;
                break;
            }
            to.type = k < scope->typeCount ? scope->types[k] : adEmpty;
        }
        scope->take(scope->context, out, argc);
    } catch (...) {
        // Nothing may be thrown through the engine.
        if (!scope->failure) scope->failure = std::current_exception();
        return sqlite3_result_error(ctx, "Taking a row failed", -1);
    }
    sqlite3_result_null(ctx);
}

}   // namespace

RowTakerScope::RowTakerScope(const DataTypeEnum* t, int n, Taker f, void* c)
    : types(t), typeCount(n), take(f), context(c), outer(tRowTaker) {
    values.resize(static_cast<size_t>(n > 0 ? n : 0));
    tRowTaker = this;
}

RowTakerScope::~RowTakerScope() { tRowTaker = outer; }

void RegisterRowTakerFunction(sqlite3* db) {
    // Its calls have an effect beyond their value: never from a view or trigger of the database.
    sqlite3_create_function_v2(db, "ado_take_row", -1, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr, TakeRowFunction,
                               nullptr, nullptr, nullptr);
}

}   // namespace ado
