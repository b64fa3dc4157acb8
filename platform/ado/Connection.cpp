// Connections, the statement cache, value conversions and stored queries.
#include "platform/ado/AdoData.h"
#include "platform/ado/Adox.h"
#include "platform/ado/JetSql.h"
#include "platform/ado/WalFiles.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstring>
#include <cerrno>
#include <new>
#include <stdexcept>
#include <string_view>
#include <map>
#include <mutex>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ado {

namespace {
constexpr size_t kStatementCacheSize = 128;
constexpr HRESULT kParameterMissing = static_cast<HRESULT>(0x80040E10u);   // no value given for a parameter
}   // namespace

void Raise(long adoError, const std::string& description) {
    _com_issue_error(AdoResult(adoError), description.c_str(), "ado");
}

std::string EngineMessage(sqlite3* db, int rc, const std::string& what) {
    std::string msg = what;
    int primary = rc & 0xFF;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
        // The engine waited for the busy timeout: someone else holds the write lock.
        const char* file = db ? sqlite3_db_filename(db, "main") : nullptr;
        msg += ": another program is writing to the project database";
        if (file && *file) msg += " '" + std::string(file) + "'";
        msg += "; try again when it has finished";
        return msg;
    }
    const char* em = db ? sqlite3_errmsg(db) : nullptr;
    // The connection's message belongs to this error only while its code is this one.
    bool current = db && (sqlite3_extended_errcode(db) == rc || sqlite3_errcode(db) == primary);
    if (!em || !*em || !current) em = sqlite3_errstr(rc);
    if (em && *em) msg += (msg.empty() ? "" : ": ") + std::string(em);
    // A write the system refused says why (a full disk, a file size limit).
    int sys = current ? sqlite3_system_errno(db) : 0;
    if (sys != 0 && (primary == SQLITE_IOERR || primary == SQLITE_FULL || primary == SQLITE_CANTOPEN))
        msg += std::string(" (") + std::strerror(sys) + ")";
    else if (rc == SQLITE_IOERR_WRITE && current)
        msg += " (a write was cut short: the disk is full or a file size limit was reached)";   // a short write sets no errno
    return msg;
}

void RaiseEngine(sqlite3* db, int rc, long adoError, const std::string& what) {
    std::string msg = EngineMessage(db, rc, what);
    HRESULT hr = AdoResult(adoError);
    int primary = rc & 0xFF;
    if (primary == SQLITE_NOMEM) hr = E_OUTOFMEMORY;
    _com_issue_error(hr, msg.c_str(), "ado");
}

std::string FoldName(const std::string& s) {
    std::string r(s);
    for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && sqlite3_strnicmp(a.c_str(), b.c_str(), static_cast<int>(a.size())) == 0;
}

void Cell::SetBytes(Kind k, std::string_view v) {
    Release();
    kind = k;
    if (v.size() > UINT32_MAX) throw std::length_error("A value is too long");
    const auto n = static_cast<std::uint32_t>(v.size());
    if (n <= kLocal) {
        i = 0;
        std::memset(tail_, 0, sizeof tail_);
        if (n) std::memcpy(Bytes(), v.data(), n);
        tag_ = static_cast<std::uint8_t>(n);
        return;
    }
    char* p = static_cast<char*>(std::malloc(n));
    if (!p) {
        i = 0;
        throw std::bad_alloc();
    }
    std::memcpy(p, v.data(), n);
    heap_ = p;
    std::memcpy(tail_, &n, sizeof n);
    tag_ = kOnHeap;
}

int CompareCells(const Cell& a, const Cell& b) {
    auto rank = [](const Cell& c) { return c.kind == Cell::Null ? 0 : c.kind == Cell::Int || c.kind == Cell::Real ? 1 : c.kind == Cell::Text ? 2 : 3; };
    int ra = rank(a), rb = rank(b);
    if (ra != rb) return ra < rb ? -1 : 1;
    switch (ra) {
    case 0: return 0;
    case 1: {
        if (a.kind == Cell::Int && b.kind == Cell::Int) return a.i < b.i ? -1 : a.i > b.i ? 1 : 0;
        double x = a.kind == Cell::Int ? static_cast<double>(a.i) : a.d;
        double y = b.kind == Cell::Int ? static_cast<double>(b.i) : b.d;
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case 2: {
        // As the engine's NOCASE collation: ASCII letters folded, then bytes.
        std::string_view as = a.str(), bs = b.str();
        size_t n = std::min(as.size(), bs.size());
        for (size_t k = 0; k < n; ++k) {
            int x = std::tolower(static_cast<unsigned char>(as[k]));
            int y = std::tolower(static_cast<unsigned char>(bs[k]));
            if (x != y) return x < y ? -1 : 1;
        }
        return as.size() < bs.size() ? -1 : as.size() > bs.size() ? 1 : 0;
    }
    default: {
        std::string_view as = a.str(), bs = b.str();
        int c = as.empty() || bs.empty() ? 0 : std::memcmp(as.data(), bs.data(), std::min(as.size(), bs.size()));
        if (c) return c < 0 ? -1 : 1;
        return as.size() < bs.size() ? -1 : as.size() > bs.size() ? 1 : 0;
    }
    }
}

// ---- Values --------------------------------------------------------------------------------------
namespace {

_variant_t connBytesVariant(const std::string& bytes) {
    _variant_t v;
    SAFEARRAY* sa = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    if (!sa) _com_issue_error(E_OUTOFMEMORY);
    if (!bytes.empty()) {
        void* p = nullptr;
        SafeArrayAccessData(sa, &p);
        std::memcpy(p, bytes.data(), bytes.size());
        SafeArrayUnaccessData(sa);
    }
    v.vt = VT_ARRAY | VT_UI1;
    v.parray = sa;
    return v;
}

bool connArrayBytes(const VARIANT& v, std::string& out) {
    if (v.vt != (VT_ARRAY | VT_UI1) || !v.parray) return false;
    SAFEARRAY* sa = v.parray;
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(sa, 1, &lo);
    SafeArrayGetUBound(sa, 1, &hi);
    size_t n = hi >= lo ? static_cast<size_t>(hi - lo + 1) : 0;
    void* p = nullptr;
    SafeArrayAccessData(sa, &p);
    out.assign(static_cast<const char*>(p), n);
    SafeArrayUnaccessData(sa);
    return true;
}

_variant_t connNatural(const Cell& c) {
    switch (c.kind) {
    case Cell::Null: {
        _variant_t v;
        v.vt = VT_NULL;
        return v;
    }
    case Cell::Int:
        if (c.i >= INT32_MIN && c.i <= INT32_MAX) return _variant_t(static_cast<int>(c.i));
        return _variant_t(static_cast<long long>(c.i));
    case Cell::Real: return _variant_t(c.d);
    case Cell::Text: return _variant_t(std::string(c.str()));
    case Cell::Blob: return connBytesVariant(std::string(c.str()));
    }
    return _variant_t();
}

VARTYPE connVarType(DataTypeEnum t) { return ColumnVarType(t); }

[[noreturn]] void connConversionFailed(HRESULT hr) {
    _com_issue_error(hr, "The value does not convert to the field's type", "ado");
}

}   // namespace

_variant_t CellToVariant(const Cell& c, const FieldInfo& f) {
    if (c.kind == Cell::Null) return connNatural(c);
    if (f.typeFromValues) return connNatural(c);
    VARTYPE vt = connVarType(f.type);
    switch (vt) {
    case VT_I4:
        if (c.kind == Cell::Int && c.i >= INT32_MIN && c.i <= INT32_MAX) return _variant_t(static_cast<int>(c.i));
        break;
    case VT_R8:
        if (c.kind == Cell::Real) return _variant_t(c.d);
        if (c.kind == Cell::Int) return _variant_t(static_cast<double>(c.i));
        break;
    case VT_BSTR:
        if (c.kind == Cell::Text) return _variant_t(std::string(c.str()));
        break;
    case VT_BOOL:
        if (c.kind == Cell::Int || c.kind == Cell::Real) return _variant_t((c.kind == Cell::Int ? c.i != 0 : c.d != 0));
        break;
    case VT_DATE:
        if (c.kind == Cell::Real) return _variant_t(c.d, VT_DATE);
        if (c.kind == Cell::Int) return _variant_t(static_cast<double>(c.i), VT_DATE);
        break;
    case VT_R4:
        if (c.kind == Cell::Real) return _variant_t(static_cast<float>(c.d));
        if (c.kind == Cell::Int) return _variant_t(static_cast<float>(c.i));
        break;
    case VT_CY:
        if (c.kind == Cell::Real || c.kind == Cell::Int) {
            double d = c.kind == Cell::Int ? static_cast<double>(c.i) : c.d;
            CY cy{static_cast<LONGLONG>(std::llround(d * 10000.0))};
            return _variant_t(cy);
        }
        break;
    case VT_ARRAY | VT_UI1:
        if (c.kind == Cell::Blob || c.kind == Cell::Text) return connBytesVariant(std::string(c.str()));
        break;
    case VT_EMPTY: return connNatural(c);
    default: break;
    }
    // Stored with another kind than the column's: convert as the platform converts.
    _variant_t natural = connNatural(c);
    if (vt == (VT_ARRAY | VT_UI1)) return natural;
    _variant_t out;
    HRESULT hr = VariantChangeType(&out, &natural, 0, vt);
    if (FAILED(hr)) return natural;
    return out;
}

Cell VariantToCell(const VARIANT& in, DataTypeEnum type) {
    // Only a reference is copied (to its value); any other variant is read where it is.
    _variant_t held;
    if (in.vt & VT_BYREF) {
        HRESULT hr = VariantCopyInd(&held, &in);
        if (FAILED(hr)) connConversionFailed(hr);
    }
    const VARIANT& v = (in.vt & VT_BYREF) ? static_cast<const VARIANT&>(held) : in;
    if (v.vt == VT_EMPTY || v.vt == VT_NULL) return Cell();
    VARTYPE vt = connVarType(type);
    if (vt == (VT_ARRAY | VT_UI1)) {
        std::string bytes;
        if (connArrayBytes(v, bytes)) return Cell::FromBytes(bytes);
        if (v.vt == VT_BSTR) return Cell::FromBytes(BstrToUtf8(v.bstrVal));
        connConversionFailed(DISP_E_TYPEMISMATCH);
    }
    if (vt == VT_EMPTY) {
        // A column of no fixed type keeps the value's own kind.
        switch (v.vt) {
        case VT_BSTR: return Cell::FromText(BstrToUtf8(v.bstrVal));
        case VT_BOOL: return Cell::FromInt(v.boolVal ? -1 : 0);
        case VT_R4: return Cell::FromReal(v.fltVal);
        case VT_R8:
        case VT_DATE: return Cell::FromReal(v.dblVal);
        case VT_CY: return Cell::FromReal(static_cast<double>(v.cyVal.int64) / 10000.0);
        default: {
            std::string bytes;
            if (connArrayBytes(v, bytes)) return Cell::FromBytes(bytes);
            _variant_t out;
            HRESULT hr = VariantChangeType(&out, &v, 0, VT_I8);
            if (FAILED(hr)) connConversionFailed(hr);
            return Cell::FromInt(out.llVal);
        }
        }
    }
    if (v.vt == vt) {
        switch (vt) {
        case VT_BSTR: return Cell::FromText(BstrToUtf8(v.bstrVal));
        case VT_I2: return Cell::FromInt(v.iVal);
        case VT_I4: return Cell::FromInt(v.lVal);
        case VT_BOOL: return Cell::FromInt(v.boolVal ? -1 : 0);
        case VT_R8: return Cell::FromReal(v.dblVal);
        default: break;
        }
    }
    _variant_t out;
    HRESULT hr = VariantChangeType(&out, &v, 0, vt);
    if (FAILED(hr)) connConversionFailed(hr);
    switch (vt) {
    case VT_I2: return Cell::FromInt(out.iVal);
    case VT_I4: return Cell::FromInt(out.lVal);
    case VT_UI1: return Cell::FromInt(out.bVal);
    case VT_I8: return Cell::FromInt(out.llVal);
    case VT_BOOL: return Cell::FromInt(out.boolVal ? -1 : 0);
    case VT_R4: return Cell::FromReal(out.fltVal);
    case VT_R8: return Cell::FromReal(out.dblVal);
    case VT_DATE: return Cell::FromReal(out.date);
    case VT_CY: return Cell::FromReal(static_cast<double>(out.cyVal.int64) / 10000.0);
    default: return Cell::FromText(BstrToUtf8(out.bstrVal));
    }
}

namespace {
// A cell bound with the engine's treatment of its text or bytes (copied, or left where they are).
inline void BindCellWith(sqlite3_stmt* st, int index, const Cell& c, sqlite3_destructor_type bytes) {
    switch (c.kind) {
    case Cell::Null: sqlite3_bind_null(st, index); break;
    case Cell::Int: sqlite3_bind_int64(st, index, c.i); break;
    case Cell::Real: sqlite3_bind_double(st, index, c.d); break;
    case Cell::Text: sqlite3_bind_text(st, index, c.str().data(), static_cast<int>(c.str().size()), bytes); break;
    case Cell::Blob: sqlite3_bind_blob(st, index, c.str().data(), static_cast<int>(c.str().size()), bytes); break;
    }
}
}  // namespace

void BindCell(sqlite3_stmt* st, int index, const Cell& c) { BindCellWith(st, index, c, SQLITE_TRANSIENT); }

void BindCellInPlace(sqlite3_stmt* st, int index, const Cell& c) { BindCellWith(st, index, c, SQLITE_STATIC); }

std::uint64_t NewBinder() {
    static std::atomic<std::uint64_t> next{0};
    return ++next;
}

Cell ColumnCell(sqlite3_stmt* st, int column) {
    // The column's value is taken once and read where it lies: the connections run without the
    // engine's own locks (each is used by one thread at a time), so it needs no protection.
    sqlite3_value* v = sqlite3_column_value(st, column);
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return Cell::FromInt(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return Cell::FromReal(sqlite3_value_double(v));
    case SQLITE_TEXT: {
        const char* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
        if (!p) return Cell::FromText({});
        return Cell::FromText(std::string_view(p, static_cast<size_t>(sqlite3_value_bytes(v))));
    }
    case SQLITE_BLOB: {
        const void* p = sqlite3_value_blob(v);
        int n = sqlite3_value_bytes(v);
        if (!p || n <= 0) return Cell::FromBytes({});
        return Cell::FromBytes(std::string_view(static_cast<const char*>(p), static_cast<size_t>(n)));
    }
    default: return Cell();
    }
}

// ---- Statement cache -----------------------------------------------------------------------------
CachedStatement::~CachedStatement() {
    if (!st_) return;
    if (entry_) owner_->Return(entry_, std::move(shape));
    else if (owner_ && owner_->db) owner_->Return(key_, st_, std::move(shape));
    else sqlite3_finalize(st_);
}

ConnectionData::~ConnectionData() {
    ClearCache();
    if (db) sqlite3_close_v2(db);
    UncountFile();
}

namespace {
// The database files the connections of the process have open, by device and inode, with their
// count of connections. The system's record locks, by which the engine tells that a database is
// in use, belong to the process: closing any descriptor of the file drops every one of them, and
// another program that then opens and closes the database takes it for unused and deletes its log,
// with the frames of the commits still to come. Such a file is not opened again to be checked.
std::mutex gOpenFilesMutex;
std::map<std::pair<std::uint64_t, std::uint64_t>, int> gOpenFiles;

bool FileOpenInProcess(const struct stat& sb) {
    std::lock_guard<std::mutex> hold(gOpenFilesMutex);
    return gOpenFiles.count({static_cast<std::uint64_t>(sb.st_dev), static_cast<std::uint64_t>(sb.st_ino)}) != 0;
}
}   // namespace

void ConnectionData::CountFile(const std::string& file) {
    struct stat sb {};
    if (fileCounted || ::stat(file.c_str(), &sb) != 0) return;
    fileDevice = static_cast<std::uint64_t>(sb.st_dev);
    fileInode = static_cast<std::uint64_t>(sb.st_ino);
    std::lock_guard<std::mutex> hold(gOpenFilesMutex);
    ++gOpenFiles[{fileDevice, fileInode}];
    fileCounted = true;
}

void ConnectionData::UncountFile() {
    if (!fileCounted) return;
    std::lock_guard<std::mutex> hold(gOpenFilesMutex);
    auto it = gOpenFiles.find({fileDevice, fileInode});
    if (it != gOpenFiles.end() && --it->second == 0) gOpenFiles.erase(it);
    fileCounted = false;
}

std::shared_ptr<const JetStatement> ConnectionData::Translate(const std::string& jet) {
    constexpr size_t kKeptTranslations = 256;
    auto it = translations.find(jet);
    if (it != translations.end()) return it->second;
    auto made = std::make_shared<const JetStatement>(TranslateJetSql(jet));
    if (translations.size() >= kKeptTranslations) translations.clear();
    translations.emplace(jet, made);
    return made;
}

void ConnectionData::RequireOpen() const {
    if (!db) Raise(adErrObjectClosed, "The connection is closed");
}

namespace {

// A statement of the cache handed out: cleared unless the taker left its own values bound.
void ClearOthersBindings(StatementCacheEntry& e, std::uint64_t binder) {
    if (e.boundBy == 0 || e.boundBy == binder) return;
    sqlite3_clear_bindings(e.st);
    e.boundBy = 0;
}

}   // namespace

CachedStatement ConnectionData::Prepare(const std::string& sql, PrepareHint& hint, std::uint64_t binder) {
    if (held) RunHeld();
    StatementCacheEntry* e = hint.entry;
    if (e && hint.epoch == cacheEpoch && db && !e->inUse && !e->dropped) {
        // As an idle statement found by its text below.
        ClearOthersBindings(*e, binder);
        e->inUse = true;
        lru.splice(lru.end(), lru, e->place);
        CachedStatement cached(this, e);
        if (!sqlite3_stmt_readonly(e->st)) {
            ++writes;
            if (!streams.empty()) SettleStreams();
        }
        return cached;
    }
    CachedStatement st = Prepare(sql, binder);
    hint.entry = st.entry();
    hint.epoch = cacheEpoch;
    return st;
}

CachedStatement ConnectionData::Prepare(const std::string& sql, std::uint64_t binder) {
    RequireOpen();
    if (held) RunHeld();
    auto it = idle.find(sql);
    if (it != idle.end() && !it->second.inUse) {
        StatementCacheEntry& entry = it->second;
        sqlite3_stmt* st = entry.st;
        ClearOthersBindings(entry, binder);
        entry.inUse = true;
        lru.splice(lru.end(), lru, entry.place);
        CachedStatement cached(this, &entry);
        if (!sqlite3_stmt_readonly(st)) {
            ++writes;
            if (!streams.empty()) SettleStreams();
        }
        return cached;
    }
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &st, &tail);
    if (rc != SQLITE_OK) RaiseEngine(db, rc, adErrQueryFailed, "The statement cannot be prepared");
    if (!st) Raise(adErrQueryFailed, "The statement is empty");
    while (tail && std::isspace(static_cast<unsigned char>(*tail))) ++tail;
    if (tail && *tail == ';') {
        ++tail;
        while (std::isspace(static_cast<unsigned char>(*tail))) ++tail;
    }
    if (tail && *tail) {
        sqlite3_finalize(st);
        Raise(adErrQueryFailed, "Characters found after the end of the statement");
    }
    CachedStatement prepared(this, sql, st);
    if (!sqlite3_stmt_readonly(st)) {
        ++writes;
        if (!streams.empty()) SettleStreams();
    }
    return prepared;
}

void ConnectionData::Return(const std::string& key, sqlite3_stmt* st, std::shared_ptr<const StatementShape> shape) {
    if (!sqlite3_stmt_readonly(st)) ++writes;   // counted after the write too
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    auto [it, added] = idle.try_emplace(key);
    if (!added) {
        sqlite3_finalize(st);
        return;
    }
    StatementCacheEntry& entry = it->second;
    entry.st = st;
    entry.shape = std::move(shape);
    entry.key = &it->first;
    entry.place = lru.insert(lru.end(), entry.key);
    // The least recently used statements that are not out go first.
    for (auto p = lru.begin(); idle.size() > kStatementCacheSize && p != lru.end();) {
        auto old = idle.find(**p);
        if (old == idle.end() || old->second.inUse) {
            ++p;
            continue;
        }
        sqlite3_finalize(old->second.st);
        p = lru.erase(p);
        idle.erase(old);
        ++cacheEpoch;
    }
}

void ConnectionData::Return(StatementCacheEntry* entry, std::shared_ptr<const StatementShape> shape) {
    sqlite3_stmt* st = entry->st;
    if (entry->dropped || !db) {
        // The cache was cleared meanwhile (the connection closed): the statement goes.
        sqlite3_finalize(st);
        auto it = idle.find(*entry->key);
        if (it != idle.end() && &it->second == entry) idle.erase(it);
        ++cacheEpoch;
        return;
    }
    if (!sqlite3_stmt_readonly(st)) ++writes;   // counted after the write too
    sqlite3_reset(st);
    if (!entry->boundBy) sqlite3_clear_bindings(st);
    entry->shape = std::move(shape);
    entry->inUse = false;
}

void ConnectionData::ClearCache() {
    sqlite3_finalize(dataVersion);
    dataVersion = nullptr;
    versionKept = false;
    // Statements that are out stay until they are handed back.
    for (auto it = idle.begin(); it != idle.end();) {
        if (it->second.inUse) {
            it->second.dropped = true;
            ++it;
            continue;
        }
        sqlite3_finalize(it->second.st);
        it = idle.erase(it);
    }
    lru.clear();
    ++cacheEpoch;
}

void ConnectionData::SettleStreams() {
    // Settling takes a set off the list.
    std::vector<RecordsetData*> settling = streams;
    for (RecordsetData* rs : settling) rs->Settle();
}

std::uint64_t ConnectionData::WriteStamp() const {
    return writes + (db ? static_cast<std::uint64_t>(sqlite3_total_changes64(db)) : 0);
}

bool ConnectionData::DataVersion(std::uint32_t& version) {
    if (!db) return false;
    bool holding = transactionLevel > 0 && !sqlite3_get_autocommit(db);
    if (holding && versionKept && keptVersionWrites == writes) {
        version = keptVersion;
        return true;
    }
    versionKept = false;
    if (!dataVersion &&
        sqlite3_prepare_v3(db, "PRAGMA data_version", -1, SQLITE_PREPARE_PERSISTENT, &dataVersion, nullptr) != SQLITE_OK) {
        sqlite3_finalize(dataVersion);
        dataVersion = nullptr;
        return false;
    }
    // The pragma's step starts a read, which brings the engine's version up to date; the version
    // is taken from the engine while the read is open, so that it counts this connection's
    // commits as the version taken while a record set reads its rows does.
    bool ok = sqlite3_step(dataVersion) == SQLITE_ROW &&
              sqlite3_file_control(db, "main", SQLITE_FCNTL_DATA_VERSION, &version) == SQLITE_OK;
    sqlite3_reset(dataVersion);
    if (ok && holding) {
        keptVersion = version;
        keptVersionWrites = writes;
        versionKept = true;
    }
    return ok;
}

void ConnectionData::Exec(const std::string& sql, long adoError) {
    RequireOpen();
    if (held) RunHeld();
    SettleStreams();
    ++writes;
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    ++writes;
    if (rc != SQLITE_OK) {
        int code = sqlite3_extended_errcode(db);
        std::string m;
        if ((code & 0xFF) == SQLITE_BUSY || (code & 0xFF) == SQLITE_LOCKED) m = EngineMessage(db, code, "The database is busy");
        else if ((code & 0xFF) == (rc & 0xFF)) m = EngineMessage(db, code, "");
        else m = err ? err : sqlite3_errstr(rc);
        sqlite3_free(err);
        TransactionLevel();   // a failed statement may have ended the transaction
        _com_issue_error((rc & 0xFF) == SQLITE_NOMEM ? E_OUTOFMEMORY : AdoResult(adoError), m.c_str(), "ado");
    }
}

long ConnectionData::TransactionLevel() {
    if (db && transactionLevel > 0 && sqlite3_get_autocommit(db)) {
        // The engine rolled the transaction back by itself (a full disk, an I/O error, a
        // statement that failed inside COMMIT): nothing of it is left to commit.
        transactionLevel = 0;
        transactionLost = true;
        ++writes;
    }
    return transactionLevel;
}

bool ConnectionData::TableExists(const std::string& name) {
    auto st = Prepare("SELECT 1 FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE");
    sqlite3_bind_text(st.get(), 1, name.c_str(), -1, SQLITE_TRANSIENT);
    return sqlite3_step(st.get()) == SQLITE_ROW;
}

// ---- Stored queries ------------------------------------------------------------------------------
void ConnectionData::EnsureStoredQueryTable() {
    if (storedQueryTableKnown) return;
    Exec(std::string("CREATE TABLE IF NOT EXISTS [") + kStoredQueryTable +
         "] ([Name] TEXT(64) COLLATE NOCASE PRIMARY KEY NOT NULL, [Kind] SHORT NOT NULL, "
         "[SqlText] LONGTEXT NOT NULL, [Parameters] LONGTEXT NOT NULL DEFAULT '')");
    storedQueryTableKnown = true;
}

namespace {

StoredQuery connReadQuery(sqlite3_stmt* st) {
    StoredQuery q;
    q.name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    q.kind = sqlite3_column_int(st, 1);
    q.sql = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
    std::string params = reinterpret_cast<const char*>(sqlite3_column_text(st, 3));
    size_t p = 0;
    while (p < params.size()) {
        size_t e = params.find('\n', p);
        if (e == std::string::npos) e = params.size();
        std::string line = params.substr(p, e - p);
        size_t tab = line.find('\t');
        if (tab != std::string::npos) q.parameters.push_back({line.substr(tab + 1), std::atol(line.c_str())});
        p = e + 1;
    }
    return q;
}

}   // namespace

std::optional<StoredQuery> ConnectionData::FindStoredQuery(const std::string& name) {
    if (!storedQueryTableKnown && !TableExists(kStoredQueryTable)) return std::nullopt;
    storedQueryTableKnown = true;
    auto st = Prepare(std::string("SELECT [Name], [Kind], [SqlText], [Parameters] FROM [") + kStoredQueryTable +
                      "] WHERE [Name] = ?1");
    sqlite3_bind_text(st.get(), 1, name.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st.get()) != SQLITE_ROW) return std::nullopt;
    return connReadQuery(st.get());
}

std::vector<StoredQuery> ConnectionData::StoredQueries() {
    std::vector<StoredQuery> out;
    if (!storedQueryTableKnown && !TableExists(kStoredQueryTable)) return out;
    storedQueryTableKnown = true;
    auto st = Prepare(std::string("SELECT [Name], [Kind], [SqlText], [Parameters] FROM [") + kStoredQueryTable +
                      "] ORDER BY [Name]");
    while (sqlite3_step(st.get()) == SQLITE_ROW) out.push_back(connReadQuery(st.get()));
    return out;
}

// ---- Sources -------------------------------------------------------------------------------------
namespace {

// A source that is one name (bracketed or not) rather than a statement.
bool connIsName(const std::string& s, std::string& name) {
    std::string t = s;
    while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.pop_back();
    size_t a = 0;
    while (a < t.size() && std::isspace(static_cast<unsigned char>(t[a]))) ++a;
    t = t.substr(a);
    if (t.size() >= 2 && t.front() == '[' && t.back() == ']' && t.find(']') == t.size() - 1) {
        name = t.substr(1, t.size() - 2);
        return true;
    }
    for (char c : t)
        if (std::isspace(static_cast<unsigned char>(c)) || c == '(' || c == '*' || c == ',' || c == ';' || c == '=')
            return false;
    name = t;
    return !t.empty();
}

// A source that reads as a statement of rows rather than as the name of a table or query.
bool connIsStatement(const std::string& s) {
    size_t a = 0;
    while (a < s.size() && (std::isspace(static_cast<unsigned char>(s[a])) || s[a] == '(')) ++a;
    size_t b = a;
    while (b < s.size() && std::isalpha(static_cast<unsigned char>(s[b]))) ++b;
    if (b == a || b >= s.size() || !(std::isspace(static_cast<unsigned char>(s[b])) || s[b] == '[' || s[b] == '*')) return false;
    std::string word = FoldName(s.substr(a, b - a));
    return word == "select" || word == "parameters" || word == "transform";
}

void connBindParameters(ResolvedSource& r, const std::vector<std::pair<std::string, long>>& declared,
                        const std::vector<ParameterPtr>& given) {
    if (given.size() < declared.size())
        _com_issue_error(kParameterMissing, "No value given for one or more required parameters.", "ado");
    for (size_t i = 0; i < declared.size(); ++i)
        r.bindings.push_back(VariantToCell(given[i]->Value, static_cast<DataTypeEnum>(declared[i].second)));
}

}   // namespace

ResolvedSource ResolveSource(ConnectionData& c, const std::string& source, long options,
                             const std::vector<ParameterPtr>& parameters) {
    c.RequireOpen();
    long type = options & (adCmdText | adCmdTable | adCmdStoredProc | adCmdUnknown | adCmdTableDirect);
    if (options == adCmdUnspecified) type = adCmdUnknown;
    ResolvedSource r;
    std::string name;
    bool isName = connIsName(source, name);
    auto fromQuery = [&](const StoredQuery& q) {
        JetStatement js = TranslateJetSql(q.sql);
        r.sql = js.sql;
        r.jet = q.sql;
        r.parameters = q.parameters;
        connBindParameters(r, q.parameters, parameters);
    };
    if (type == adCmdTable || type == adCmdTableDirect || type == adCmdStoredProc || (type == adCmdUnknown && isName)) {
        if (!isName) {
            // A table or query name may hold blanks.
            name = source;
            while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
            while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front()))) name.erase(0, 1);
            if (name.size() >= 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
            if (name.empty()) Raise(adErrInvalidArgument, "No source name");
        }
        if (type != adCmdStoredProc && c.TableExists(name)) {
            r.table = name;
            r.sql = "SELECT _rowid_, * FROM [" + name + "]";
            return r;
        }
        if (auto q = c.FindStoredQuery(name)) {
            fromQuery(*q);
            return r;
        }
        // A table-direct source may be a statement: it is then run as text.
        bool text = type == adCmdUnknown || (type == adCmdTableDirect && !isName && connIsStatement(source));
        if (!text) Raise(adErrQueryFailed, "The database has no table or query named '" + name + "'");
    }
    std::shared_ptr<const JetStatement> translated = c.Translate(source);
    const JetStatement& js = *translated;
    r.sql = js.sql;
    r.jet = source;
    if (!js.parameters.empty()) {
        std::vector<std::pair<std::string, long>> declared;
        for (const auto& p : js.parameters) declared.push_back({p.name, JetTypeOfParameterName(p.type)});
        r.parameters = declared;
        connBindParameters(r, declared, parameters);
    } else {
        for (const auto& p : parameters) r.bindings.push_back(VariantToCell(p->Value, p->Type));
    }
    return r;
}

// ---- Connection ----------------------------------------------------------------------------------
Connection::Connection() : d_(std::make_shared<ConnectionData>()) {}
Connection::~Connection() = default;

ConnectionPtr Connection::Create() { return ConnectionPtr(new Connection()); }

namespace {

std::string connPathOf(const std::string& connection) {
    // "key=value;..." with a Data Source key, or a plain path.
    std::string lower = FoldName(connection);
    size_t k = lower.find("data source");
    if (k == std::string::npos) return connection;
    size_t eq = connection.find('=', k);
    if (eq == std::string::npos) return connection;
    size_t p = eq + 1;
    while (p < connection.size() && connection[p] == ' ') ++p;
    if (p < connection.size() && (connection[p] == '"' || connection[p] == '\'')) {
        char q = connection[p];
        size_t e = connection.find(q, p + 1);
        return connection.substr(p + 1, e == std::string::npos ? std::string::npos : e - p - 1);
    }
    size_t e = connection.find(';', p);
    std::string v = connection.substr(p, e == std::string::npos ? std::string::npos : e - p);
    while (!v.empty() && v.back() == ' ') v.pop_back();
    return v;
}

}   // namespace

namespace {

std::uint32_t connBigEndian(const unsigned char* p, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
    return v;
}

// Why the header of the database file at path shows it is no database, or a damaged one; empty
// when it may be one.
std::string connHeaderProblem(const std::string& path, const struct stat& sb) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "'" + path + "' cannot be read: " + std::strerror(errno);
    unsigned char header[100] = {};
    ssize_t got = ::read(fd, header, sizeof header);
    ::close(fd);
    static const char kMagic[] = "SQLite format 3";
    if (got < 16 || std::memcmp(header, kMagic, 16) != 0) return "'" + path + "' is not a database (its content is of another kind).";
    if (got < 100) return "The database '" + path + "' is damaged: the file ends inside its header.";
    // The page count in the header holds when the change counter agrees with its stamp.
    std::uint32_t pageSize = connBigEndian(header + 16, 2);
    if (pageSize == 1) pageSize = 65536;
    std::uint32_t pages = connBigEndian(header + 28, 4);
    bool countValid = pages != 0 && connBigEndian(header + 24, 4) == connBigEndian(header + 92, 4);
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) return "The database '" + path + "' is damaged: its header is invalid.";
    if (countValid && static_cast<std::uint64_t>(sb.st_size) < static_cast<std::uint64_t>(pages) * pageSize)
        return "The database '" + path + "' is damaged: the file is shorter than the database it holds (truncated).";
    return {};
}

// Why the file at path cannot be a database this layer opens for writing; empty when it may be.
// Only what can be told without the engine: the engine's own checks follow.
std::string connFileProblem(const std::string& path) {
    struct stat sb {};
    if (path.empty()) return "No database file is named.";
    if (::stat(path.c_str(), &sb) != 0) return "Could not find file '" + path + "'.";
    if (S_ISDIR(sb.st_mode)) return "'" + path + "' is a folder, not a database file.";
    if (!S_ISREG(sb.st_mode)) return "'" + path + "' is not a database file.";
    if (sb.st_size == 0) return "'" + path + "' is empty: it is not a database.";
    // A database another connection of the process has open passed these checks; its locks
    // would not survive a descriptor of it opened and closed here.
    if (!FileOpenInProcess(sb)) {
        std::string problem = connHeaderProblem(path, sb);
        if (!problem.empty()) return problem;
    }
    if (::access(path.c_str(), W_OK) != 0)
        return "The database '" + path + "' is read-only; it can only be opened when it may be written.";
    // The write-ahead log and its index are made beside the database.
    std::string folder = path;
    size_t slash = folder.find_last_of('/');
    folder = slash == std::string::npos ? std::string(".") : slash == 0 ? std::string("/") : folder.substr(0, slash);
    if (::access(folder.c_str(), W_OK) != 0)
        return "The folder '" + folder + "' of the database '" + path + "' is read-only; the database can only be opened where it may be written.";
    return {};
}

}   // namespace

void Connection::Open(const std::string& connection) {
    if (d_->db) Raise(adErrObjectOpen, "The connection is already open");
    std::string path = connPathOf(connection);
    std::string problem = connFileProblem(path);
    if (!problem.empty()) Raise(adErrCannotOpenFile, problem);
    sqlite3* db = nullptr;
    // Through the layer that writes the log's frames of a commit together (WalFiles.cpp).
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, WalFileSystem());
    if (rc == SQLITE_OK && sqlite3_db_readonly(db, "main") == 1) {
        sqlite3_close_v2(db);
        Raise(adErrCannotOpenFile, "The database '" + path + "' is read-only; it can only be opened when it may be written.");
    }
    if (rc != SQLITE_OK) {
        std::string m = "Cannot open the database '" + path + "'";
        if (db) {
            m += std::string(": ") + sqlite3_errmsg(db);
            sqlite3_close_v2(db);
        }
        Raise(adErrCannotOpenFile, m);
    }
    sqlite3_extended_result_codes(db, 1);
    // The first read checks that the file is a database at all; each step says what failed.
    sqlite3_busy_timeout(db, 5000);
    struct Step {
        const char* sql;
        const char* what;
    };
    // The page cache holds 16 MiB (the engine's default is 2 MiB): the points of a project of
    // 100,000 points with their name index take about 8 MiB, so an import of that size is written
    // in one go at its commit rather than spilled into the journal page by page while under way.
    // The engine takes the pages as they are used, so a connection of a small project or an idle
    // one costs no more than before; several open connections hold at most 16 MiB each.
    static const Step kSetup[] = {
        {"SELECT count(*) FROM sqlite_master", "its tables cannot be read"},
        {"PRAGMA journal_mode=WAL", "its journal cannot be set up"},
        {"PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=OFF; PRAGMA case_sensitive_like=OFF; PRAGMA cache_size=-16384;",
         "it cannot be set up"},
    };
    for (const Step& step : kSetup) {
        char* err = nullptr;
        rc = sqlite3_exec(db, step.sql, nullptr, nullptr, &err);
        if (rc == SQLITE_OK) continue;
        int code = sqlite3_extended_errcode(db);
        std::string m;
        switch (code & 0xFF) {
        case SQLITE_NOTADB: m = "'" + path + "' is not a database."; break;
        case SQLITE_CORRUPT: m = "The database '" + path + "' is damaged"; break;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: m = EngineMessage(db, code, "The database '" + path + "' cannot be opened"); break;
        case SQLITE_READONLY: m = "The database '" + path + "' is read-only"; break;
        case SQLITE_CANTOPEN: m = "The database '" + path + "' cannot be opened: its journal files cannot be made beside it"; break;
        default: m = "The database '" + path + "' cannot be opened: " + step.what; break;
        }
        if ((code & 0xFF) != SQLITE_BUSY && (code & 0xFF) != SQLITE_LOCKED && err) m += std::string(" (") + err + ")";
        sqlite3_free(err);
        sqlite3_close_v2(db);
        Raise(adErrCannotOpenFile, m);
    }
    RegisterJetFunctions(db);
    RegisterRunValueFunction(db);
    RegisterRowTakerFunction(db);
    // A transaction the engine rolls back by itself (after an I/O error, say) undoes writes too.
    sqlite3_rollback_hook(db, [](void* data) { ++static_cast<ConnectionData*>(data)->writes; }, d_.get());
    // Record sets stream their rows only where a pending read blocks no writer.
    bool wal = false;
    sqlite3_stmt* mode = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &mode, nullptr) == SQLITE_OK && sqlite3_step(mode) == SQLITE_ROW) {
        const unsigned char* m = sqlite3_column_text(mode, 0);
        wal = m && sqlite3_stricmp(reinterpret_cast<const char*>(m), "wal") == 0;
    }
    sqlite3_finalize(mode);
    if (wal) {
        // In place of the engine's checkpoint at every commit that finds the log past 1,000
        // pages: the checkpoint waits for the connection's idle time, or runs at the commit once
        // the log is so long that reading through it would slow every read.
        sqlite3_wal_hook(
            db,
            [](void* data, sqlite3* engine, const char* name, int frames) {
                auto* d = static_cast<ConnectionData*>(data);
                if (frames >= Connection::kCheckpointAtCommitFrames) {
                    d->CheckpointPassive(engine, name);
                } else if (frames >= Connection::kCheckpointFrames) {
                    d->checkpointDue = true;
                }
                return SQLITE_OK;
            },
            d_.get());
    }
    d_->checkpointDue = false;
    d_->db = db;
    d_->wal = wal;
    d_->path = path;
    d_->CountFile(path);
    d_->transactionLevel = 0;
    d_->storedQueryTableKnown = false;
}

void Connection::Close() {
    if (!d_->db) Raise(adErrObjectClosed, "The connection is closed");
    // Record sets opened on the connection keep their rows.
    d_->SettleStreams();
    if (d_->transactionLevel > 0) sqlite3_exec(d_->db, "ROLLBACK", nullptr, nullptr, nullptr);
    // The engine's count of changes starts again with the next open: the stamp keeps rising.
    d_->writes = d_->WriteStamp() + 1;
    d_->transactionLevel = 0;
    d_->held = nullptr;   // its transaction is rolled back with the close
    d_->ClearCache();
    sqlite3_close_v2(d_->db);
    d_->db = nullptr;
    d_->UncountFile();
}

long Connection::State() const { return d_->db ? adStateOpen : adStateClosed; }
std::string Connection::DataSource() const { return d_->path; }
std::string Connection::Version() { return "2.8"; }

long Connection::BeginTrans() {
    d_->RequireOpen();
    long level = d_->TransactionLevel() + 1;
    // The outermost transaction takes the write lock at once, so that a second writer waits for
    // the busy timeout instead of failing when its first write needs the lock.
    d_->Exec(level == 1 ? std::string("BEGIN IMMEDIATE") : "SAVEPOINT lvl" + std::to_string(level), adErrUpdateFailed);
    if (level == 1) d_->transactionLost = false;
    d_->transactionLevel = level;
    return level;
}

void Connection::CommitTrans() {
    d_->RequireOpen();
    long level = d_->TransactionLevel();
    if (level == 0) {
        if (d_->transactionLost)
            Raise(adErrUpdateFailed, "The transaction cannot be committed: the database rolled it back after an error");
        Raise(adErrIllegalOperation, "No transaction is active");
    }
    d_->Exec(level == 1 ? std::string("COMMIT") : "RELEASE lvl" + std::to_string(level), adErrUpdateFailed);
    d_->transactionLevel = level - 1;
}

void Connection::RollbackTrans() {
    d_->RequireOpen();
    long level = d_->TransactionLevel();
    if (level == 0) {
        // What was to be rolled back already is.
        if (d_->transactionLost) return;
        Raise(adErrIllegalOperation, "No transaction is active");
    }
    d_->Exec(level == 1 ? std::string("ROLLBACK")
                        : "ROLLBACK TO lvl" + std::to_string(level) + "; RELEASE lvl" + std::to_string(level),
             adErrUpdateFailed);
    d_->transactionLevel = level - 1;
}

long Connection::TransactionLevel() const { return d_->TransactionLevel(); }

void Connection::Hold(std::function<void()> work) {
    d_->RunHeld();
    d_->held = std::move(work);
}

void Connection::HoldAfter(std::function<void()> work) {
    if (!d_->held) {
        d_->held = std::move(work);
        return;
    }
    d_->held = [first = std::move(d_->held), then = std::move(work)] {
        first();
        then();
    };
}

void Connection::RunHeld() { d_->RunHeld(); }

bool Connection::Holds() const { return static_cast<bool>(d_->held); }

int ConnectionData::CheckpointPassive(sqlite3* engine, const char* schema) {
    int logged = 0, copied = 0;
    const int rc = sqlite3_wal_checkpoint_v2(engine, schema, SQLITE_CHECKPOINT_PASSIVE, &logged, &copied);
    checkpointDue = rc != SQLITE_OK || copied < logged;
    return rc;
}

bool Connection::CheckpointWhenIdle() {
    ConnectionData& d = *d_;
    if (!d.db || !d.wal || !d.checkpointDue || d.held || d.TransactionLevel() > 0 || !sqlite3_get_autocommit(d.db))
        return false;
    return d.CheckpointPassive(d.db, nullptr) == SQLITE_OK;
}

std::uint64_t Connection::WriteStamp() const { return d_->WriteStamp(); }

}   // namespace ado
