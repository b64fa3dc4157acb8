#pragma once
// The database access layer: connections, record sets, fields, commands and parameters over the
// project database engine (SQLite), in the shape the data engine expects of its database objects.
//
// Values pass as variants (_variant_t); every failure raises _com_error with a result code of the
// access layer's facility (AdoResult) or of the variant conversions. Text is UTF-8.
//
// The SQL the callers write is the dialect of the suite's databases (bracketed names, "*" in
// DELETE, DISTINCTROW, TOP n, IIf, PARAMETERS declarations, #date# literals, True as -1); it is
// translated in one place (JetSql.h) before it reaches the engine.
#include "platform/com/Variant.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3_stmt;

namespace ado {

enum CursorTypeEnum : long {
    adOpenUnspecified = -1,
    adOpenForwardOnly = 0,
    adOpenKeyset = 1,
    adOpenDynamic = 2,
    adOpenStatic = 3,
};

enum LockTypeEnum : long {
    adLockUnspecified = -1,
    adLockReadOnly = 1,
    adLockPessimistic = 2,
    adLockOptimistic = 3,
    adLockBatchOptimistic = 4,
};

enum CommandTypeEnum : long {
    adCmdUnspecified = -1,
    adCmdText = 1,
    adCmdTable = 2,
    adCmdStoredProc = 4,
    adCmdUnknown = 8,
    adCmdTableDirect = 512,
};

enum DataTypeEnum : long {
    adEmpty = 0,
    adSmallInt = 2,
    adInteger = 3,
    adSingle = 4,
    adDouble = 5,
    adCurrency = 6,
    adDate = 7,
    adBSTR = 8,
    adBoolean = 11,
    adVariant = 12,
    adUnsignedTinyInt = 17,
    adBigInt = 20,
    adGUID = 72,
    adBinary = 128,
    adChar = 129,
    adWChar = 130,
    adVarWChar = 202,
    adLongVarWChar = 203,
    adVarBinary = 204,
    adLongVarBinary = 205,
};

enum EditModeEnum : long { adEditNone = 0, adEditInProgress = 1, adEditAdd = 2, adEditDelete = 4 };
enum SeekEnum : long {
    adSeekFirstEQ = 1,
    adSeekLastEQ = 2,
    adSeekAfterEQ = 4,
    adSeekAfter = 8,
    adSeekBeforeEQ = 16,
    adSeekBefore = 32,
};
enum SearchDirectionEnum : long { adSearchForward = 1, adSearchBackward = -1 };
enum AffectEnum : long { adAffectCurrent = 1, adAffectAll = 3 };
enum RecordStatusEnum : long { adRecOK = 0, adRecDeleted = 0x4 };
enum BookmarkEnum : long { adBookmarkCurrent = 0, adBookmarkFirst = 1, adBookmarkLast = 2 };
enum ObjectStateEnum : long { adStateClosed = 0, adStateOpen = 1 };
enum ParameterDirectionEnum : long { adParamUnknown = 0, adParamInput = 1 };
enum ExecuteOptionEnum : long { adExecuteNoRecords = 0x80, adOptionUnspecified = -1 };
enum SchemaEnum : long {
    adSchemaColumns = 4,
    adSchemaIndexes = 12,
    adSchemaProcedures = 16,
    adSchemaTables = 20,
    adSchemaViews = 23,
};
enum FieldAttributeEnum : long {
    adFldUpdatable = 0x4,
    adFldFixed = 0x10,
    adFldIsNullable = 0x20,
    adFldMayBeNull = 0x40,
    adFldLong = 0x80,
    adFldRowID = 0x100,
    adFldKeyColumn = 0x8000,
};

// Error numbers of the access layer; AdoResult gives their result codes.
enum ErrorValueEnum : long {
    adErrInvalidArgument = 3001,
    adErrNoCurrentRecord = 3021,
    adErrIllegalOperation = 3219,
    adErrFeatureNotAvailable = 3251,
    adErrItemNotFound = 3265,
    adErrDataConversion = 3421,
    adErrObjectClosed = 3704,
    adErrObjectOpen = 3705,
    adErrProviderNotFound = 3706,
    adErrInvalidConnection = 3709,
    adErrUpdateFailed = 3640,   // the engine refused a write (constraint, lock, full disk)
    adErrQueryFailed = 3604,    // the engine refused a statement (syntax, unknown name)
    adErrCannotOpenFile = 3024,
};
constexpr HRESULT AdoResult(long code) {
    return static_cast<HRESULT>(0x800A0000u | (static_cast<std::uint32_t>(code) & 0xFFFFu));
}

class Connection;
class Recordset;
class Command;
class Parameter;
using ConnectionPtr = std::shared_ptr<Connection>;
using RecordsetPtr = std::shared_ptr<Recordset>;
using CommandPtr = std::shared_ptr<Command>;
using ParameterPtr = std::shared_ptr<Parameter>;

struct ConnectionData;   // shared by a connection and the objects opened on it
struct RecordsetData;
struct Cell;

// ---- Connection ----------------------------------------------------------------------------------
class Connection {
public:
    static ConnectionPtr Create();
    ~Connection();

    // Opens an existing database. The argument is a path, or a connection string whose
    // "Data Source" names the path (quoted or not). A missing file, a file that is not a database
    // or a locked one raises.
    void Open(const std::string& connection);
    void Close();
    long State() const;
    std::string DataSource() const;   // the path of the open database
    // The version text of the access layer.
    static std::string Version();

    // Runs one statement (or a stored query by name with adCmdStoredProc). A statement that gives
    // rows answers an open static, read-only record set; otherwise a closed one. The number of rows
    // changed goes to recordsAffected when given.
    RecordsetPtr Execute(const std::string& commandText, long* recordsAffected = nullptr,
                         long options = adCmdText);

    // Transactions nest: the answer is the new level (1 for the outermost).
    long BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    long TransactionLevel() const;
    // Moves with every write through the connection (statements that may write, each row they
    // change, transactions' ends and rollbacks, schema changes); never moves back.
    std::uint64_t WriteStamp() const;
    // Work a writer holds back to do together with more of its kind (rows it appends in one
    // statement): run once, before the connection next prepares or runs a statement, opens a
    // record set or ends a transaction, or at RunHeld. Holding new work runs what was held first.
    // A close drops it (the transaction it writes in is rolled back).
    void Hold(std::function<void()> work);
    // Holds the work to run after what the connection holds now, with it and in that order (what
    // is held is not run first); a writer whose work must follow another's (rows that refer to
    // rows held for appending) holds it so.
    void HoldAfter(std::function<void()> work);
    void RunHeld();
    bool Holds() const;

    // Schema rowsets: tables (TABLE_NAME, TABLE_TYPE), columns (TABLE_NAME, COLUMN_NAME,
    // ORDINAL_POSITION, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, IS_NULLABLE, COLUMN_FLAGS), indexes
    // (TABLE_NAME, INDEX_NAME, PRIMARY_KEY, UNIQUE, ORDINAL_POSITION, COLUMN_NAME), views
    // (TABLE_NAME, VIEW_DEFINITION) and procedures (PROCEDURE_NAME, PROCEDURE_DEFINITION). A
    // non-empty name restricts the rows to that table, view or procedure.
    RecordsetPtr OpenSchema(SchemaEnum schema, const std::string& name = {});

    const std::shared_ptr<ConnectionData>& Data() const { return d_; }

    // A commit leaves the checkpoint of the write-ahead log (the copy of its pages into the
    // database file) to the connection's idle time, unless the log has grown past
    // kCheckpointAtCommitFrames pages; every committed page is in the log meanwhile, where any
    // connection or program that opens the file reads it. Runs the checkpoint that is due (the
    // log past kCheckpointFrames pages) when no transaction is under way; true when it ran one.
    bool CheckpointWhenIdle();
    static constexpr int kCheckpointFrames = 1000;
    static constexpr int kCheckpointAtCommitFrames = 262144;

private:
    Connection();
    std::shared_ptr<ConnectionData> d_;
};

// ---- Fields --------------------------------------------------------------------------------------
class Field {
public:
    std::string Name() const;
    // A computed column has the type its expression gives (JetResultColumnTypes in JetSql.h);
    // where the text does not tell, that of the first value read when the set opens, else text.
    DataTypeEnum Type() const;
    long DefinedSize() const;
    long Attributes() const;
    // The table and column the value comes from; empty for computed columns.
    std::string BaseTableName() const;
    std::string BaseColumnName() const;

    // The value of the current row (during AddNew or an edit, the value being written). Reading
    // with no current row raises adErrNoCurrentRecord.
    _variant_t Value() const;
    // Sets the value of the current row; outside AddNew this starts an edit of the row. The value
    // is converted to the column's type; a value that does not convert raises.
    void PutValue(const _variant_t& value);

    // Typed forms of PutValue: each stores what PutValue stores for the variant of that kind
    // (VT_NULL, VT_I4, VT_I2, VT_UI1, VT_BOOL, VT_R8, and VT_BSTR made from the text, which must be
    // valid UTF-8), with the same checks and errors, without making a variant when the column
    // takes the kind as it is. With onlyChanged, a column whose Value() already equals that
    // variant is left alone (no edit starts).
    void PutNull(bool onlyChanged = false);
    void PutLong(std::int32_t value, bool onlyChanged = false);
    void PutShort(std::int16_t value, bool onlyChanged = false);
    void PutByte(std::uint8_t value, bool onlyChanged = false);
    void PutBool(bool value, bool onlyChanged = false);
    void PutReal(double value, bool onlyChanged = false);
    void PutText(std::string_view utf8, bool onlyChanged = false);
    // The value without a variant where Value() would answer a null, a VT_R8, a VT_I4, a VT_BOOL
    // (integer 0 or 1) or a VT_BSTR (the bytes held, valid until the row or the edit changes;
    // bytes that are not valid UTF-8 reach Value() converted):
    // answers that variant type and sets the matching output. VT_EMPTY for any other value: read
    // it with Value().
    VARTYPE Peek(double& real, std::int32_t& integer, std::string_view& text) const;

    Field(RecordsetData* rs, long index) : rs_(rs), index_(index) {}

private:
    struct Typed;
    void PutTyped(const Typed& value, bool onlyChanged);
    RecordsetData* rs_;
    long index_;
};

class Fields {
public:
    long Count() const;
    // By ordinal (from 0) or by name (case ignored); a missing one raises adErrItemNotFound.
    Field Item(long index) const;
    Field Item(const std::string& name) const;
    // Item(index) for an ordinal the caller has checked against Count().
    Field ItemInRange(long index) const { return Field(rs_, index); }
    // The ordinal of a name, -1 when there is none.
    long IndexOf(const std::string& name) const;

    explicit Fields(RecordsetData* rs) : rs_(rs) {}

private:
    RecordsetData* rs_;
};

// ---- Recordset -----------------------------------------------------------------------------------

// One row handed out by Recordset::ReadRows: its values read as Field::Value and Field::Peek read
// those of a current row. A forward-only set hands its rows from the running statement itself
// (`statement`, its columns from `first` on), without copying them into cells first.
class RowView {
public:
    // A value as Peek answers it: `type` is Peek's answer, `real`, `integer` or `text` the output
    // it sets (the others left at zero and empty).
    struct Peeked {
        VARTYPE type = VT_EMPTY;
        std::int32_t integer = 0;
        double real = 0;
        std::string_view text;
    };

    long Count() const { return static_cast<long>(count_); }
    _variant_t Value(long field) const;
    // Peeks the `count` fields named in `fields` into `out`, in one call for the row: each as
    // Field::Peek reads it; a field the row does not hold raises adErrItemNotFound.
    void PeekFields(const long* fields, size_t count, Peeked* out) const;

    // `types`, when given, holds the variant type each field's values are peeked as (VT_EMPTY for
    // a field typed by its values), worked out by the set once for the rows it hands.
    RowView(const RecordsetData* rs, const Cell* cells, size_t count, const VARTYPE* types = nullptr)
        : rs_(rs), cells_(cells), count_(count), types_(types)
    {
    }
    RowView(const RecordsetData* rs, sqlite3_stmt* statement, int first, size_t count, const VARTYPE* types = nullptr)
        : rs_(rs), statement_(statement), first_(first), count_(count), types_(types)
    {
    }

    // Where StoreFields puts a field's value in a row structure, and as what: a double, a 32-bit
    // whole number, or a text in a fixed room of `size` bytes (its terminating zero among them).
    struct Slot {
        enum As : std::uint8_t { Real, Whole, Text };
        long field = 0;
        std::ptrdiff_t offset = 0;
        std::uint32_t size = 0;
        As as = Real;
    };
    // Stores the slots' fields of the row at `row` + each slot's offset, for a read of many rows
    // into row structures: a field whose value is plainly of its slot's kind, its field peeked as
    // that kind (VT_R8, VT_I4, VT_BSTR), is stored as it peeks: a real from a real or a whole
    // number, `nullReal` for a null; a whole number that fits 32 bits, 0 for a null; a text of
    // plain ASCII (no zero byte) cut to its room, an empty one for a null. Every other value is
    // left as it was, its slot's index put in `left` for the caller to read another way; answers
    // how many were left. A slot whose field the row does not hold raises adErrItemNotFound.
    size_t StoreFields(const Slot* slots, size_t count, unsigned char* row, double nullReal, std::uint32_t* left) const;

private:
    // Calls visit(valueOf, typeOf) with the row's source of values (its statement or its cells) and
    // of the fields' types (kept for the rows or the fields' own), decided once for the row.
    template <class Visit>
    void WithSources(Visit&& visit) const;

    const RecordsetData* rs_;
    const Cell* cells_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
    int first_ = 0;
    size_t count_;
    const VARTYPE* types_ = nullptr;
};

class Recordset {
public:
    static RecordsetPtr Create();
    ~Recordset();

    // Opens rows of a table (adCmdTable, adCmdTableDirect), of an SQL statement (adCmdText), of a
    // stored query (adCmdStoredProc) or of whichever of these the source names (adCmdUnknown,
    // adCmdUnspecified); a table-direct source that names no table or query but reads as a
    // statement (SELECT, PARAMETERS, TRANSFORM) runs as text. A record set is updatable when it is
    // opened with a lock other than read-only on a table or on a statement whose columns all come
    // from one table.
    // The fields are described as soon as the set is open. A forward-only set that cannot be
    // updated reads its rows from the database as it moves (MoveFirst runs the statement again);
    // it still gives the rows as they were when it opened: should its connection write, change the
    // schema, end a transaction or close meanwhile, the set first reads its remaining rows into
    // memory. Every other set reads all its rows when it opens.
    // A keyset set (adOpenKeyset, adOpenDynamic) keeps the rows it opened with, but shows their
    // current values: each row it moves onto is read again from the database by its row id,
    // unless neither its connection has written nor any transaction has committed since it read
    // the row (a row deleted meanwhile is then current without values, Status adRecDeleted; a row
    // whose index values changed moves to its new place in the index order). A static set keeps the values it
    // read. Only sets of one table have row ids; the others keep the values they read.
    void Open(const std::string& source, const ConnectionPtr& connection, CursorTypeEnum cursor = adOpenForwardOnly,
              LockTypeEnum lock = adLockReadOnly, long options = adCmdUnknown);
    void Close();
    bool Updatable() const;

    // Position. Moving past the end or on an empty set raises adErrNoCurrentRecord.
    bool EndOfFile() const;
    bool BeginOfFile() const;
    void MoveFirst();
    // MoveFirst that answers false, where MoveFirst raises, when the set has no row.
    bool TryMoveFirst();
    void MoveLast();
    void MoveNext();
    // Rows of the set (deleted rows not counted); -1 for a forward-only set.
    long RecordCount() const;

    // Bookmarks identify rows for the life of the set.
    _variant_t Bookmark() const;
    void PutBookmark(const _variant_t& bookmark);

    // Single-column criteria "name op value" (op one of = <> < > <= >= LIKE; value a number, a text
    // in quotes, a #date# or Null). LIKE takes * or % for any run and ? or _ for one character.
    // Searches from the current row (or the given bookmark), skipping skipRecords rows first; a
    // miss leaves the set at its end in the search direction.
    void Find(const std::string& criteria, long skipRecords = 0, SearchDirectionEnum direction = adSearchForward,
              const _variant_t& start = _variant_t());

    // A named index of the table (the primary key is "PrimaryKey"): rows are then in the index's
    // order (text ignoring case) and Seek finds keys. Only for table-direct sets.
    void PutIndex(const std::string& index);
    // The key is one value, or an array of values for an index of several columns (a prefix of
    // them may be given). A miss leaves the set at its end.
    void Seek(const _variant_t& key, SeekEnum option = adSeekFirstEQ);

    // Changes. AddNew starts a new row (the fields hold their defaults, Null), Update writes the
    // row being added or edited, CancelUpdate drops it, Delete removes the current row (it stays
    // current, without values, until the next move).
    void AddNew();
    void Update();
    void CancelUpdate();
    void Delete(AffectEnum affect = adAffectCurrent);
    EditModeEnum EditMode() const;
    // adRecDeleted when the current row was deleted (through this set or, for a keyset set, found
    // gone from the database), else adRecOK; raises with no current row.
    long Status() const;

    Fields GetFields() const;
    Field GetField(long index) const { return GetFields().Item(index); }
    Field GetField(const std::string& name) const { return GetFields().Item(name); }

    // Rows from the current one on (all when rows is -1), each handed to `visit` as it is read
    // (the view is valid only during the call); answers the number of rows handed over. The set
    // is left after the last row handed. With no current row it raises adErrNoCurrentRecord; rows
    // handed over before an error stay handed over. `visit` reads the row and does not write
    // through the connection while the set is read.
    long ReadRows(long rows, const std::function<void(const RowView&)>& visit);

    // The current row as ReadRows hands one, where its fields read the row's own values: the set
    // is open, on a row not deleted, and no edit is under way. Empty otherwise; the fields are
    // then read one by one. Valid until the set moves, changes or closes.
    std::optional<RowView> CurrentRowView() const;

    // Refreshes the rows from the database, keeping the source, cursor, lock and index.
    void Requery();

    RecordsetData* Data() const { return d_.get(); }

private:
    Recordset();
    std::unique_ptr<RecordsetData> d_;
    friend class Connection;
    friend class Command;
};

// ---- Command -------------------------------------------------------------------------------------
class Parameter {
public:
    std::string Name;
    DataTypeEnum Type = adVariant;
    ParameterDirectionEnum Direction = adParamInput;
    long Size = 0;
    _variant_t Value;
};

class Parameters {
public:
    long Count() const { return static_cast<long>(items_.size()); }
    ParameterPtr Item(long index) const;
    void Append(const ParameterPtr& p) { items_.push_back(p); }
    void Clear() { items_.clear(); }
    const std::vector<ParameterPtr>& All() const { return items_; }

private:
    std::vector<ParameterPtr> items_;
};

class Command {
public:
    static CommandPtr Create();

    void PutActiveConnection(const ConnectionPtr& connection) { connection_ = connection; }
    ConnectionPtr ActiveConnection() const { return connection_; }
    void PutCommandText(const std::string& text) { text_ = text; }
    std::string CommandText() const { return text_; }
    void PutCommandType(CommandTypeEnum type) { type_ = type; }
    CommandTypeEnum CommandType() const { return type_; }

    static ParameterPtr CreateParameter(const std::string& name, DataTypeEnum type,
                                        ParameterDirectionEnum direction = adParamInput, long size = 0,
                                        const _variant_t& value = _variant_t());
    Parameters& GetParameters() { return parameters_; }
    const Parameters& GetParameters() const { return parameters_; }
    // Fills the parameters from the declarations of the command text or the stored query (their
    // names and types, values empty).
    void RefreshParameters();

    // Runs the command with the parameter values in order. A statement that gives rows answers an
    // open static, read-only record set; otherwise a closed one.
    RecordsetPtr Execute(long* recordsAffected = nullptr);

private:
    Command() = default;
    ConnectionPtr connection_;
    std::string text_;
    CommandTypeEnum type_ = adCmdText;
    Parameters parameters_;
};


// ---- Statements run many times -------------------------------------------------------------------
// One statement of the dialect run many times with values bound by position (from 0), for writers
// and readers of many rows that need no record set: no variants, no copies of rows. The text is
// translated once; every run takes the engine's prepared statement from the connection's cache and
// hands it back when the run ends, so a schema change (the engine prepares it again) or a closed
// connection (the run raises adErrObjectClosed) is met as by every other statement. Values reach
// the engine only as bound values. Failures raise _com_error with the engine's message.
class Statement {
public:
    Statement(const ConnectionPtr& connection, const std::string& text);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // The values of the next run; a value not set is Null. Setting one ends a run of rows.
    void BindNull(int index);
    void BindInt(int index, std::int64_t value);
    void BindReal(int index, double value);
    void BindText(int index, std::string_view value);   // UTF-8, copied

    // Runs a statement that gives no rows; the number of rows it changed (triggers not counted).
    long Execute();
    // The row id of the last row the connection inserted.
    std::int64_t LastInsertRowid() const;

    // Runs a statement that gives rows, one row a call: false at the end (the run is then over).
    // The columns of the current row are read by position (from 0). Read the rows before the
    // connection writes or ends a transaction: a rollback ends the run with an error.
    bool Step();
    bool IsNull(int column) const;
    std::int64_t ColumnInt(int column) const;
    double ColumnReal(int column) const;
    std::string_view ColumnText(int column) const;
    // The kind of the value in the column of the current row.
    enum Kind { kNull, kInt, kReal, kText, kBlob };
    Kind ColumnKind(int column) const;
    // The type a record set opened on the same text gives the column: its declared type, adEmpty
    // for a computed column (whose type a record set takes from its values).
    DataTypeEnum ColumnType(int column) const;
    // The number of columns of the current row.
    int ColumnCount() const;
    // The value a record set opened on the same text gives the column of the current row: the
    // column's stored value converted to its declared type as the record set converts it.
    _variant_t ColumnValue(int column) const;
    // Ends a run of rows before its end.
    void Reset();

    // The values of `count` columns of the current row from `first` on, for readers of many rows
    // that take every column of a row at once: each as the engine holds it (a text where it lies,
    // until the next step) with the type ColumnType gives the column.
    struct Value {
        Kind kind = kNull;
        std::int64_t i = 0;
        double d = 0;
        std::string_view text;
        DataTypeEnum type = adEmpty;
    };
    void Columns(int first, int count, Value* out) const;

    // The types ColumnType gives the statement's columns and their names as the schema is now,
    // for a reader that takes the same columns through another statement (RowTakerScope): a run
    // under way ends, and the statement is stepped once (to meet a schema changed since it was
    // prepared) and reset.
    void DescribeColumns(std::vector<DataTypeEnum>& types, std::vector<std::string>& names);

private:
    struct Data;
    std::unique_ptr<Data> d_;
};

// The values of a run of rows that one statement writes, for a statement that walks the rows in
// the order of their keys instead of seeking each row: while a scope is open on the thread, the
// SQL function ado_run_value(r, k) gives value k of row r (both from 0) of the scope's table (the
// innermost scope's). Outside a scope, or past its table, the function fails, and so does the
// statement that called it.
struct RunValue {
    enum Kind : std::uint8_t { Null, Int, Real };
    Kind kind = Null;
    std::int64_t i = 0;
    double d = 0;
};
class RunValuesScope {
public:
    // The table: `rows` rows of `columns` values each, row after row; it must outlive the scope.
    RunValuesScope(const RunValue* values, std::size_t rows, std::size_t columns);
    ~RunValuesScope();
    RunValuesScope(const RunValuesScope&) = delete;
    RunValuesScope& operator=(const RunValuesScope&) = delete;

    const RunValue* values;
    std::size_t rows, columns;
    RunValuesScope* outer;
};

// The rows of a run taken as the engine makes them, for readers of many rows that take every
// column of a row at once: while a scope is open on the thread, the SQL function
// ado_take_row(v0, v1, ...) hands the values of its arguments to the scope's taker, each as
// Statement::Columns gives a column (a text where it lies, valid during the call only) with the
// type at its position in `types` (adEmpty past them), and gives null. Outside a scope the function
// fails, and so does the statement that called it. A taker that throws fails the statement; what
// it threw is kept in `failure` for the reader to raise in place of the statement's error. The
// function cannot be called from a view or a trigger.
class RowTakerScope {
public:
    using Taker = void (*)(void* context, const Statement::Value* values, int count);
    RowTakerScope(const DataTypeEnum* types, int typeCount, Taker take, void* context);
    ~RowTakerScope();
    RowTakerScope(const RowTakerScope&) = delete;
    RowTakerScope& operator=(const RowTakerScope&) = delete;

    const DataTypeEnum* types;
    int typeCount;
    Taker take;
    void* context;
    std::vector<Statement::Value> values;   // a row's, room kept from row to row
    std::exception_ptr failure;
    RowTakerScope* outer;
};

// Test hook: after `calls` more successful Recordset::ReadRows calls, every further call raises
// as a failed read would; a negative count (the start state) never fails.
void FailGetRowsAfter(long calls);

}   // namespace ado
