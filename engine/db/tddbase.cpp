// The project database connection and the record set wrapper.
#include "engine/db/tddbase.h"

#include "engine/base/tVariant.h"
#include "platform/ado/Adox.h"

#include <cctype>
#include <cstdio>

namespace {
constexpr const char* kTddbaseModule = "tddbase";
// A failed read of a double answers this value, which lies far beyond any coordinate or
// measurement, so a caller can tell it from a stored zero.
constexpr double kTddbaseNullReal = 1e308;
constexpr size_t kTddbaseLogEntries = 200;

// An error whose low sixteen bits are 3021 (no current row) is expected at the ends of a set.
bool tddbaseNoCurrentRow(const _com_error& e) { return HRESULT_CODE(e.Error()) == ado::adErrNoCurrentRecord; }
}   // namespace

// ---- Error log ----------------------------------------------------------------------------------
DatabaseErrorLog& DatabaseErrorLog::Instance() {
    // Built on the first call, so an error logged while other static objects are being constructed
    // still finds a finished log.
    static DatabaseErrorLog log;
    return log;
}

void DatabaseErrorLog::Add(tDatabaseError e) {
    // The line is printed before the entry is moved into the list, because the move leaves the
    // strings of e in an unspecified state.
    if (echo_)
        std::fprintf(stderr, "%s(%d): 0x%08X %s\n", e.module.c_str(), e.line, static_cast<unsigned>(e.code),
                     e.message.c_str());
    entries_.push_back(std::move(e));
    while (entries_.size() > kTddbaseLogEntries) entries_.pop_front();
}

void KodrinDatabase::ImportErrorEx(_com_error& error, const char* module, int line) {
    tDatabaseError e;
    // A std::string must not be built from a null pointer, so a null module is stored as an empty
    // name.
    e.module = module ? module : "";
    e.line = line;
    e.code = error.Error();
    // A provider may give no description; the general text for the error code then stands in, so
    // that the entry still says something.
    std::string text = error.Description().str();
    e.message = text.empty() ? std::string(error.ErrorMessage()) : text;
    DatabaseErrorLog::Instance().Add(std::move(e));
}

tString KodrinDatabase::WriteFailureCause(const _com_error& error) {
    tString text = error.Description().str();
    if (text.IsEmpty()) text = error.ErrorMessage();
    return WriteFailureCause(text);
}

tString KodrinDatabase::WriteFailureCause(const tString& description) {
    // The engine's words for a full disk, the system's for a full disk or a file grown past its
    // limit, and the connection's own for a write cut short.
    static const char* const kFull[] = {"disk is full", "no space left on device", "file too large",
                                        "file size limit", "disk quota exceeded"};
    // Only this copy is lowered for the search; the text returned below keeps the database's own
    // capitals. "Disk quota exceeded" matches and becomes "the disk is full", while "Record is
    // locked." comes back as "Record is locked".
    std::string lower = description.str();
    // The cast to unsigned char matters: tolower is undefined for negative values, which bytes
    // above 127 have where char is signed.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* words : kFull)
        if (lower.find(words) != std::string::npos) return tString("the disk is full");
    std::string text = description.str();
    while (!text.empty() && (text.back() == '.' || text.back() == ' ' || text.back() == '\n')) text.pop_back();
    // Reached for an empty description and also for one made only of stops, spaces and newlines,
    // such as "...", which the loop above strips to nothing.
    if (text.empty()) return tString("the database refused the change");
    return tString(text.c_str());
}

tString KodrinDatabase::FailedCommandText(const tString& failed, const tString& cause, const tString& consequence) {
    // The full stop after the cause is added here, which is why WriteFailureCause strips any that
    // the description ends with. The consequence must bring its own.
    std::string text = failed.str() + ": " + cause.str() + ".";
    if (!consequence.IsEmpty()) text += " " + consequence.str();
    return tString(text.c_str());
}

// ---- KodrinDatabase ------------------------------------------------------------------------------
KodrinDatabase::KodrinDatabase(tString path) {
    auto connection = ado::Connection::Create();
    auto catalog = std::make_shared<adox::Catalog>();
    std::string cs = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=\"" + path.str() + "\";Jet OLEDB:Database Locking Mode = 0";
    connection->Open(cs);   // raises; the objects made so far go with the exception
    catalog->PutActiveConnection(connection);
    m_pConnection = connection;
    m_pCatalog = catalog;
}

KodrinDatabase::~KodrinDatabase() {
    // Close can raise, and an exception leaving a destructor would end the program, so the error
    // is logged and goes no further.
    try {
        if (m_pConnection && m_pConnection->State() == ado::adStateOpen) m_pConnection->Close();
    } catch (_com_error& e) {
        ImportErrorEx(e, kTddbaseModule, __LINE__);
    }
    // The catalog is bound to the connection and is therefore let go first.
    m_pCatalog.reset();
    m_pConnection.reset();
}

// Walks the text once, with quote holding the character that opened the current quoted part, or 0
// outside one. SELECT * FROM P WHERE N LIKE 'A*[*]?' becomes SELECT * FROM P WHERE N LIKE
// 'A%[*]_': the first star is outside quotes, the bracketed one is skipped.
tString KodrinDatabase::TranslateWildcards(const tString& sql) {
    std::string s = sql.str();
    char quote = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (!quote) {
            if (c == '\'' || c == '"') quote = c;
            continue;
        }
        // Only the character that opened the part closes it, so an apostrophe between double
        // quotes is plain text. A doubled quote, as in 'O''B*', closes the part and reopens it at
        // once, and the star after it is still translated.
        if (c == quote) {
            quote = 0;
        } else if (c == '[' && i + 1 < s.size() && (s[i + 1] == '*' || s[i + 1] == '?')) {
            ++i;   // a bracketed star or question mark stays as it is
        } else if (c == '*') {
            s[i] = '%';
        } else if (c == '?') {
            s[i] = '_';
        }
    }
    return tString(s);
}

void KodrinDatabase::ExecuteOrRaise(const tString& sql) {
    // Raised as a _com_error so that Execute logs a missing connection and answers its code like
    // any other database failure.
    if (!m_pConnection) _com_issue_error(E_POINTER);
    // No count of changed rows is asked, and the kind of text is left to the connection.
    m_pConnection->Execute(TranslateWildcards(sql).str(), nullptr, ado::adOptionUnspecified);
}

HRESULT KodrinDatabase::Execute(const tString& sql) {
    try {
        ExecuteOrRaise(sql);
        return S_OK;
    } catch (_com_error& e) {
        ImportErrorEx(e, kTddbaseModule, __LINE__);
        return e.Error();
    }
}

KodrinRecordset KodrinDatabase::OpenRecordsetOrRaise(const tString& source, long cursorType, long lockType,
                                                     long commandType) {
    if (!m_pConnection) _com_issue_error(E_POINTER);
    auto rs = ado::Recordset::Create();
    // A source that is a bare table name passes the translation unchanged, since it has no quoted
    // part.
    rs->Open(TranslateWildcards(source).str(), m_pConnection, static_cast<ado::CursorTypeEnum>(cursorType),
             static_cast<ado::LockTypeEnum>(lockType), commandType);
    return KodrinRecordset(rs);
}

KodrinRecordset KodrinDatabase::OpenRecordset(const tString& source, long cursorType, long lockType, long commandType) {
    try {
        return OpenRecordsetOrRaise(source, cursorType, lockType, commandType);
    } catch (_com_error& e) {
        ImportErrorEx(e, kTddbaseModule, __LINE__);
        // The caller can test IsEmpty. If it does not, GetEOF on this set answers 1, so a loop
        // over the rows ends before its first pass.
        return KodrinRecordset();
    }
}

// ---- KodrinRecordset -----------------------------------------------------------------------------
ado::Recordset& KodrinRecordset::Require() {
    // Called inside the body given to tddbaseGuard, so an unset record set ends in the operation's
    // fallback instead of a null dereference.
    if (!rs_) _com_issue_error(E_POINTER);
    return *rs_;
}

// Runs one wrapped operation; a caught error is logged with the handler's line (unless it is the
// expected no-current-row error of a 'silent' operation) and the fallback answers.
template <class Body, class Fallback>
auto tddbaseGuard(int line, bool silent, Body body, Fallback fallback) -> decltype(body()) {
    // The result type is that of body, so what fallback returns must convert to it; for a void
    // body both return nothing. Only _com_error is caught, and any other exception passes through
    // to the caller.
    try {
        return body();
    } catch (_com_error& e) {
        // Even a silent operation logs every other error. For example, 0x800A0BCD has the low bits
        // 0x0BCD, which is 3021, and is dropped, but E_POINTER from Require is recorded.
        if (!(silent && tddbaseNoCurrentRow(e))) KodrinDatabase::ImportErrorEx(e, kTddbaseModule, line);
        return fallback(e);
    }
}

void KodrinRecordset::Close() {
    // The pointer is dropped only after Close succeeds. Copies of this wrapper keep their own
    // pointer to the record set, which is then closed.
    tddbaseGuard(__LINE__, false, [&] { Require().Close(); rs_.reset(); }, [](_com_error&) {});
}

void KodrinRecordset::MoveFirst() {
    tddbaseGuard(__LINE__, true, [&] {
        // An empty set has no first row: answered without the error MoveFirst raises (and unwinds)
        // for every search that finds nothing.
        Require().TryMoveFirst();
    }, [](_com_error&) {});
}
void KodrinRecordset::MoveLast() { tddbaseGuard(__LINE__, true, [&] { Require().MoveLast(); }, [](_com_error&) {}); }
// Not silent, unlike MoveFirst and MoveLast: stepping on when already past the last row is logged,
// so test GetEOF before each step.
void KodrinRecordset::MoveNext() { tddbaseGuard(__LINE__, false, [&] { Require().MoveNext(); }, [](_com_error&) {}); }

int KodrinRecordset::GetEOF() {
    // A failure counts as the end, so that a loop waiting for the end stops instead of running on
    // over a broken set.
    return tddbaseGuard(__LINE__, false, [&] { return Require().EndOfFile() ? 1 : 0; }, [](_com_error&) { return 1; });
}

int KodrinRecordset::GetBOF() {
    return tddbaseGuard(__LINE__, false, [&] { return Require().BeginOfFile() ? 1 : 0; }, [](_com_error&) { return 1; });
}

void KodrinRecordset::FindFirst(const tString& criteria) {
    tddbaseGuard(__LINE__, true, [&] {
        ado::Recordset& rs = Require();
        // Find starts from the current row, so the set is rewound first. In an empty set this
        // raises the no-current-row error, which skips Find and is not logged. After a search
        // without a match the set stands at its end, which GetEOF shows.
        rs.MoveFirst();
        rs.Find(criteria.str(), 0, ado::adSearchForward);
    }, [](_com_error&) {});
}

void KodrinRecordset::FindNext(const tString& criteria) {
    // The 1 skips the current row: after a match in row 4 the search begins at row 5, where 0
    // would find row 4 again.
    tddbaseGuard(__LINE__, false, [&] { Require().Find(criteria.str(), 1, ado::adSearchForward); }, [](_com_error&) {});
}

void KodrinRecordset::Seek(const _variant_t& key) {
    // Seek works on the index chosen before with SetIndex. Where several rows share the key, the
    // first of them becomes current.
    tddbaseGuard(__LINE__, false, [&] { Require().Seek(key, ado::adSeekFirstEQ); }, [](_com_error&) {});
}

void KodrinRecordset::SetIndex(tString index) {
    tddbaseGuard(__LINE__, false, [&] { Require().PutIndex(index.str()); }, [](_com_error&) {});
}

namespace {
// The fallback of the writing operations: it hands the error's code to the caller once the guard
// has logged it.
HRESULT tddbaseCode(_com_error& e) { return e.Error(); }
}   // namespace

HRESULT KodrinRecordset::AddNew() {
    return tddbaseGuard(__LINE__, false, [&] { Require().AddNew(); return S_OK; }, tddbaseCode);
}

HRESULT KodrinRecordset::Update() {
    // Stores what SetField has put into the current or newly added row, so a refused value can
    // surface here as well as in SetField; check both codes.
    return tddbaseGuard(__LINE__, false, [&] { Require().Update(); return S_OK; }, tddbaseCode);
}

HRESULT KodrinRecordset::Delete() {
    return tddbaseGuard(__LINE__, false, [&] { Require().Delete(ado::adAffectCurrent); return S_OK; }, tddbaseCode);
}

HRESULT KodrinRecordset::SetField(long index, const _variant_t& value) {
    return tddbaseGuard(__LINE__, false, [&] { Require().GetField(index).PutValue(value); return S_OK; }, tddbaseCode);
}

_variant_t KodrinRecordset::GetField(long index) {
    // The fallback is an empty variant (VT_EMPTY), which differs from the VT_NULL of a null
    // column.
    return tddbaseGuard(__LINE__, false, [&] { return Require().GetField(index).Value(); },
                        [](_com_error&) { return _variant_t(); });
}

long KodrinRecordset::GetLongField(long index) {
    // The conversion runs inside the guard too, so a _com_error it raises also ends in 0. A caller
    // cannot tell that 0 from a stored one except through the error log.
    return tddbaseGuard(__LINE__, false, [&] { return static_cast<long>(tVariant::VToLong(Require().GetField(index).Value())); },
                        [](_com_error&) { return 0L; });
}

tString KodrinRecordset::GetStringField(long index) {
    return tddbaseGuard(__LINE__, false, [&] { return tVariant::VToString(Require().GetField(index).Value()); },
                        [](_com_error&) { return tString(); });
}

double KodrinRecordset::GetDoubleField(long index) {
    return tddbaseGuard(__LINE__, false, [&] { return tVariant::VToDouble(Require().GetField(index).Value()); },
                        [](_com_error&) { return kTddbaseNullReal; });
}

long KodrinRecordset::GetLongFieldByName(tString name) {
    return tddbaseGuard(__LINE__, false, [&] { return static_cast<long>(tVariant::VToLong(Require().GetField(name.str()).Value())); },
                        [](_com_error&) { return 0L; });
}

tString KodrinRecordset::GetStringFieldByName(tString name) {
    return tddbaseGuard(__LINE__, false, [&] { return tVariant::VToString(Require().GetField(name.str()).Value()); },
                        [](_com_error&) { return tString(); });
}

double KodrinRecordset::GetDoubleFieldByName(tString name) {
    return tddbaseGuard(__LINE__, false, [&] { return tVariant::VToDouble(Require().GetField(name.str()).Value()); },
                        [](_com_error&) { return kTddbaseNullReal; });
}

long KodrinRecordset::GetRecordCount() {
    // ADO answers -1 for a cursor that cannot count its rows, while a failure gives 0, so use
    // GetEOF rather than this to learn whether there are rows.
    return tddbaseGuard(__LINE__, false, [&] { return Require().RecordCount(); }, [](_com_error&) { return 0L; });
}
