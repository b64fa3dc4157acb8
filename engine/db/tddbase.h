#pragma once
// The project database connection and the wrapper of one record set.
//
// KodrinDatabase owns the connection of the open project with a catalog bound to it. Its
// Execute and OpenRecordset, and every operation of KodrinRecordset, never let a database error
// reach the caller: each error is recorded in the database error log (module, line, code and
// message; see DatabaseErrorLog) and the operation ends with a fixed fallback value. The raising
// forms ExecuteOrRaise and OpenRecordsetOrRaise are for callers that must stop on a failure. The
// writing operations of KodrinRecordset answer the result code of the write, so that a refused
// write is never taken for a successful one.
#include "engine/base/tString.h"
#include "platform/ado/Ado.h"

#include <deque>
#include <memory>
#include <string>

namespace adox {
class Catalog;
}

class KodrinRecordset;

class KodrinDatabase {
public:
    // Opens the project database at the path (quoted in the connection string, so that spaces
    // are fine). A failure raises _com_error; nothing stays open.
    explicit KodrinDatabase(tString path);
    ~KodrinDatabase();
    KodrinDatabase(const KodrinDatabase&) = delete;
    KodrinDatabase& operator=(const KodrinDatabase&) = delete;

    // The catalog bound to the connection, and the connection.
    std::shared_ptr<adox::Catalog> m_pCatalog;
    ado::ConnectionPtr m_pConnection;

    // Runs a statement after the wildcard translation. Errors are logged, not raised; the answer
    // is S_OK or the error's code.
    HRESULT Execute(const tString& sql);
    // Opens a record set on the translated source with the cursor, lock and command type given.
    // Errors are logged, not raised; the answer is then an empty record set.
    KodrinRecordset OpenRecordset(const tString& source, long cursorType, long lockType, long commandType);

    // The same, raising _com_error on a failure.
    void ExecuteOrRaise(const tString& sql);
    KodrinRecordset OpenRecordsetOrRaise(const tString& source, long cursorType, long lockType, long commandType);

    // Records a database error that a wrapper caught.
    static void ImportErrorEx(_com_error& error, const char* module, int line);

    // Why a write failed, in the words the user is told: "the disk is full" when the disk (or a
    // limit on the size of a file) stopped it, otherwise the database's own description without
    // its closing full stop.
    static tString WriteFailureCause(const _com_error& error);
    static tString WriteFailureCause(const tString& description);
    // The message of a command whose work could not be stored: "The import failed: the disk is
    // full. Nothing was imported." from "The import failed", the cause and "Nothing was imported.".
    static tString FailedCommandText(const tString& failed, const tString& cause, const tString& consequence);

    // "*" and "?" inside quoted parts become "%" and "_"; a "[" directly followed by "*" or "?"
    // keeps that character (a literal star or question mark). Text outside quotes is unchanged; a
    // quote left open runs to the end of the text.
    static tString TranslateWildcards(const tString& sql);
};

// One caught database error.
struct tDatabaseError {
    std::string module;
    int line = 0;
    HRESULT code = S_OK;
    std::string message;
};

// The log of caught database errors: the most recent ones are kept in memory and each is written
// as one line to the standard error stream ("module(line): 0x........ message").
class DatabaseErrorLog {
public:
    static DatabaseErrorLog& Instance();
    void Add(tDatabaseError e);
    const std::deque<tDatabaseError>& Entries() const { return entries_; }
    void Clear() { entries_.clear(); }
    // Writing to the standard error stream can be switched off (tests that provoke errors).
    void SetEcho(bool on) { echo_ = on; }

private:
    std::deque<tDatabaseError> entries_;
    bool echo_ = true;
};

class KodrinRecordset {
public:
    KodrinRecordset() = default;
    explicit KodrinRecordset(ado::RecordsetPtr rs) : rs_(std::move(rs)) {}
    // Copies share the record set; the last one releases it without closing it.
    KodrinRecordset(const KodrinRecordset&) = default;
    KodrinRecordset& operator=(const KodrinRecordset&) = default;
    ~KodrinRecordset() = default;

    bool IsEmpty() const { return !rs_; }
    const ado::RecordsetPtr& Recordset() const { return rs_; }

    void Close();
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    int GetEOF();
    int GetBOF();
    void FindFirst(const tString& criteria);
    void FindNext(const tString& criteria);
    void Seek(const _variant_t& key);
    void SetIndex(tString index);

    // Writes: S_OK, or the code of the error (which is also logged).
    HRESULT AddNew();
    HRESULT Update();
    HRESULT Delete();
    HRESULT SetField(long index, const _variant_t& value);

    _variant_t GetField(long index);
    long GetLongField(long index);
    tString GetStringField(long index);
    double GetDoubleField(long index);
    long GetLongFieldByName(tString name);
    tString GetStringFieldByName(tString name);
    double GetDoubleFieldByName(tString name);
    long GetRecordCount();

private:
    ado::Recordset& Require();
    ado::RecordsetPtr rs_;
};
