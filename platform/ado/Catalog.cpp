// The catalog (tables, columns, indexes, stored queries), schema rowsets and compaction.
#include "platform/ado/AdoData.h"
#include "platform/ado/Adox.h"
#include "platform/ado/JetSql.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace adox {

using ado::Cell;
using ado::Raise;

// The returned reference points into Columns, so it lets the caller set Attributes or
// Autoincrement on the new column, but the next append may move the storage and leave it dangling.
// Finish with one column before adding another.
Column& Table::AppendColumn(const std::string& name, ado::DataTypeEnum type, long definedSize) {
    Column c;
    c.Name = name;
    c.Type = type;
    c.DefinedSize = definedSize;
    Columns.push_back(c);
    return Columns.back();
}

// A linear search by SameName; the pointer is null when nothing matches and is valid only while
// Columns is not changed.
const Column* Table::FindColumn(const std::string& name) const {
    for (const auto& c : Columns)
        if (ado::SameName(c.Name, name)) return &c;
    return nullptr;
}

// Each collection method goes through here first, so a missing or closed connection raises before
// any SQL is run.
const ado::ConnectionPtr& Catalog::Connection() const {
    if (!connection_ || !connection_->State()) Raise(ado::adErrInvalidConnection, "The catalog has no open connection");
    return connection_;
}

namespace {

// Names the catalog keeps to itself: the engine's own tables and the table that holds the stored
// queries. Listing skips them, Contains denies them and Append refuses to create them.
bool catHidden(const std::string& name) {
    return name.rfind("sqlite_", 0) == 0 || ado::SameName(name, ado::kStoredQueryTable);
}

// The engine's text pointer lasts only until the statement moves on, hence the copy. SQL NULL
// becomes an empty string.
std::string catText(sqlite3_stmt* st, int col) {
    const unsigned char* p = sqlite3_column_text(st, col);
    return p ? reinterpret_cast<const char*>(p) : "";
}

// Rebuilds a Table from the engine's metadata. The name must be spelled exactly as stored, because
// the sqlite_master lookup compares it byte for byte; callers therefore pass names that came from
// catTableNames.
Table catReadTable(ado::ConnectionData& c, const std::string& name) {
    Table t;
    t.Name = name;
    std::string createSql;
    {
        auto st = c.Prepare("SELECT sql FROM sqlite_master WHERE type='table' AND name=?1");
        sqlite3_bind_text(st.get(), 1, name.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st.get()) == SQLITE_ROW) createSql = catText(st.get(), 0);
    }
    bool autoinc = ado::FoldName(createSql).find("autoincrement") != std::string::npos;
    Index pk;
    pk.Name = "PrimaryKey";
    pk.PrimaryKey = true;
    pk.Unique = true;
    // Pairs of position within the key and column name. For PRIMARY KEY (b, a) on a table declared
    // as a, b, the rows arrive as (2, a), (1, b), and sorting restores b, a.
    std::vector<std::pair<int, std::string>> pkCols;
    {
        auto st = c.Prepare("SELECT name, type, \"notnull\", pk FROM pragma_table_info(?1) ORDER BY cid");
        sqlite3_bind_text(st.get(), 1, name.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(st.get()) == SQLITE_ROW) {
            Column col;
            col.Name = catText(st.get(), 0);
            std::string decl = catText(st.get(), 1);
            ado::JetColumnType jt = ado::JetTypeOfDeclaration(decl);
            col.Type = static_cast<ado::DataTypeEnum>(jt.type);
            col.DefinedSize = jt.definedSize;
            int notNull = sqlite3_column_int(st.get(), 2);
            // Zero for a column outside the primary key, otherwise its position in the key counted
            // from 1.
            int pkOrder = sqlite3_column_int(st.get(), 3);
            // A key column is reported as not nullable even when its declaration has no NOT NULL.
            col.Attributes = (notNull || pkOrder) ? 0L : static_cast<long>(adColNullable);
            if (pkOrder) pkCols.push_back({pkOrder, col.Name});
            // The engine accepts AUTOINCREMENT only on an INTEGER primary key, so at most one
            // column passes all three tests.
            col.Autoincrement = pkOrder && autoinc && ado::SameName(decl, "INTEGER");
            t.Columns.push_back(col);
        }
    }
    std::sort(pkCols.begin(), pkCols.end());
    for (auto& p : pkCols) pk.Columns.push_back(p.second);
    // The key is built from the column data rather than the index list because an INTEGER PRIMARY
    // KEY has no index of its own and would be missed there. A table without a key gets no
    // PrimaryKey entry.
    if (!pk.Columns.empty()) t.Indexes.push_back(pk);
    std::vector<std::pair<std::string, int>> list;
    {
        auto st = c.Prepare("SELECT name, \"unique\", origin FROM pragma_index_list(?1)");
        sqlite3_bind_text(st.get(), 1, name.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(st.get()) == SQLITE_ROW) {
            if (catText(st.get(), 2) == "pk") continue;   // reported as PrimaryKey
            list.push_back({catText(st.get(), 0), sqlite3_column_int(st.get(), 1)});
        }
    }
    // Sorting by engine name gives the indexes a fixed order after the primary key, whatever order
    // the engine lists them in.
    std::sort(list.begin(), list.end());
    for (auto& [engineName, unique] : list) {
        Index ix;
        // The engine name is needed to query the index, while callers see the name JetIndexName
        // derives from it; catIndexSql goes the other way through EngineIndexName.
        ix.Name = ado::JetIndexName(engineName);
        ix.Unique = unique != 0;
        auto st = c.Prepare("SELECT name, desc FROM pragma_index_xinfo(?1) WHERE key = 1 ORDER BY seqno");
        sqlite3_bind_text(st.get(), 1, engineName.c_str(), -1, SQLITE_TRANSIENT);
        while (sqlite3_step(st.get()) == SQLITE_ROW) {
            ix.Columns.push_back(catText(st.get(), 0));
            ix.Descending.push_back(sqlite3_column_int(st.get(), 1) != 0);
        }
        t.Indexes.push_back(ix);
    }
    return t;
}

std::vector<std::string> catTableNames(ado::ConnectionData& c) {
    std::vector<std::string> names;
    auto st = c.Prepare("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name COLLATE NOCASE");
    while (sqlite3_step(st.get()) == SQLITE_ROW) {
        std::string n = catText(st.get(), 0);
        if (!catHidden(n)) names.push_back(n);
    }
    return names;
}

std::string catQuote(const std::string& name) { return "[" + name + "]"; }

// Gives one of three forms: an autoincrement column carries its key inline and ignores the
// declared type; a sole key column gets PRIMARY KEY; any other column gets NOT NULL unless its
// nullable bit is set.
std::string catColumnDef(const Column& col, bool isOnlyPk) {
    std::string d = catQuote(col.Name) + " ";
    if (col.Autoincrement) return d + "INTEGER PRIMARY KEY AUTOINCREMENT";
    d += ado::DeclarationOfJetType(col.Type, col.DefinedSize);
    if (isOnlyPk) d += " PRIMARY KEY";
    if (!(col.Attributes & adColNullable) && !isOnlyPk) d += " NOT NULL";
    return d;
}

// Columns A and B with Descending {false, true} give ([A], [B] DESC). A Descending list shorter
// than Columns leaves the rest ascending.
std::string catIndexSql(const std::string& table, const Index& ix) {
    std::string sql = std::string("CREATE ") + (ix.Unique || ix.PrimaryKey ? "UNIQUE " : "") + "INDEX " +
                      catQuote(ado::EngineIndexName(table, ix.Name)) + " ON " + catQuote(table) + " (";
    for (size_t i = 0; i < ix.Columns.size(); ++i) {
        sql += (i ? ", " : "") + catQuote(ix.Columns[i]);
        if (i < ix.Descending.size() && ix.Descending[i]) sql += " DESC";
    }
    return sql + ")";
}

}   // namespace

// ---- Tables --------------------------------------------------------------------------------------
std::vector<Table> Tables::Read() const {
    auto& c = *c_->Connection()->Data();
    std::vector<Table> out;
    for (const auto& n : catTableNames(c)) out.push_back(catReadTable(c, n));
    return out;
}

bool Tables::Contains(const std::string& name) const {
    auto& c = *c_->Connection()->Data();
    return !catHidden(name) && c.TableExists(name);
}

Table Tables::Item(const std::string& name) const {
    auto& c = *c_->Connection()->Data();
    // Comparing against the visible list hides internal tables and yields the stored spelling,
    // which catReadTable needs.
    for (const auto& n : catTableNames(c))
        if (ado::SameName(n, name)) return catReadTable(c, n);
    Raise(ado::adErrItemNotFound, "Item cannot be found in the collection: " + name);
}

void Tables::Append(const Table& table) {
    auto& c = *c_->Connection()->Data();
    if (table.Name.empty() || catHidden(table.Name)) Raise(ado::adErrInvalidArgument, "Invalid table name");
    if (c.TableExists(table.Name)) Raise(ado::adErrObjectOpen, "Table '" + table.Name + "' already exists.");
    // Points into the caller's table, and stays null when no index is marked primary.
    const Index* pk = nullptr;
    for (const auto& ix : table.Indexes)
        if (ix.PrimaryKey) pk = &ix;
    std::string sql = "CREATE TABLE " + catQuote(table.Name) + " (";
    bool hasAuto = false;
    for (size_t i = 0; i < table.Columns.size(); ++i) {
        const Column& col = table.Columns[i];
        // A one-column key is written on the column itself, and a longer one as a table constraint
        // after the columns. A key of OrderID and Line ends the statement with , PRIMARY KEY
        // ([OrderID], [Line]).
        bool onlyPk = pk && pk->Columns.size() == 1 && ado::SameName(pk->Columns[0], col.Name);
        if (col.Autoincrement) hasAuto = true;
        sql += (i ? ", " : "") + catColumnDef(col, onlyPk && !col.Autoincrement);
    }
    if (pk && pk->Columns.size() > 1) {
        sql += ", PRIMARY KEY (";
        for (size_t i = 0; i < pk->Columns.size(); ++i) sql += (i ? ", " : "") + catQuote(pk->Columns[i]);
        sql += ")";
    }
    (void)hasAuto;
    sql += ")";
    // A savepoint, unlike BEGIN, also works inside a transaction the caller already has open. It
    // ties the table and its indexes together: if one index fails, the table goes too.
    c.Exec("SAVEPOINT catalog_append");
    try {
        c.Exec(sql);
        for (const auto& ix : table.Indexes)
            if (!ix.PrimaryKey) c.Exec(catIndexSql(table.Name, ix));
        c.Exec("RELEASE catalog_append");
    } catch (...) {
        ++c.writes;
        // ROLLBACK TO undoes the work but leaves the savepoint on the stack, so RELEASE must
        // follow. The result is ignored so that the caller receives the original error.
        sqlite3_exec(c.db, "ROLLBACK TO catalog_append; RELEASE catalog_append", nullptr, nullptr, nullptr);
        throw;
    }
}

// ---- Views and procedures ------------------------------------------------------------------------
std::vector<Query> Queries::Read() const {
    auto& c = *c_->Connection()->Data();
    std::vector<Query> out;
    for (const auto& q : c.StoredQueries()) {
        // Kind 0 is a view and any other value a procedure; Append writes the same coding.
        if ((q.kind == 0) != views_) continue;
        Query r;
        r.Name = q.name;
        r.CommandText = q.sql;
        for (const auto& [n, t] : q.parameters)
            r.Parameters.Append(ado::Command::CreateParameter(n, static_cast<ado::DataTypeEnum>(t)));
        out.push_back(std::move(r));
    }
    return out;
}

Query Queries::Item(const std::string& name) const {
    for (auto& q : Read())
        if (ado::SameName(q.Name, name)) return q;
    Raise(ado::adErrItemNotFound, "Item cannot be found in the collection: " + name);
}

void Queries::Append(const std::string& name, const std::string& commandText) {
    auto& c = *c_->Connection()->Data();
    if (name.empty()) Raise(ado::adErrInvalidArgument, "Invalid query name");
    // Tables, views and procedures share one set of names, so a procedure cannot take the name of
    // a view.
    if (c.TableExists(name) || c.FindStoredQuery(name)) Raise(ado::adErrObjectOpen, "Object '" + name + "' already exists.");
    // The text must translate and prepare: a stored query that cannot run is refused here.
    ado::JetStatement js = ado::TranslateJetSql(commandText);
    { auto st = c.Prepare(js.sql); }
    // One line per parameter, in declaration order: type number, tab, name, newline. A query
    // without parameters stores an empty string.
    std::string params;
    for (const auto& p : js.parameters) params += std::to_string(ado::JetTypeOfParameterName(p.type)) + "\t" + p.name + "\n";
    // Must come before the next Prepare, since the engine resolves table names while preparing and
    // would reject the INSERT if the table did not exist.
    c.EnsureStoredQueryTable();
    auto st = c.Prepare(std::string("INSERT INTO [") + ado::kStoredQueryTable +
                        "] ([Name], [Kind], [SqlText], [Parameters]) VALUES (?1, ?2, ?3, ?4)");
    sqlite3_bind_text(st.get(), 1, name.c_str(), -1, SQLITE_TRANSIENT);
    // The kind follows from the collection the query is added to, not from its text.
    sqlite3_bind_int(st.get(), 2, views_ ? 0 : 1);
    // The text is stored as the caller wrote it, not as translated, so CommandText reads back
    // unchanged.
    sqlite3_bind_text(st.get(), 3, commandText.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st.get(), 4, params.c_str(), -1, SQLITE_TRANSIENT);
    int rc = sqlite3_step(st.get());
    if (rc != SQLITE_DONE) ado::RaiseEngine(c.db, rc, ado::adErrUpdateFailed, "The query cannot be stored");
}

// ---- Creating a database -------------------------------------------------------------------------
namespace {
// Takes the file path out of a connection string, or returns the input whole when it has no data
// source key. Provider=P;Data Source=/data/a.db;Mode=Read gives /data/a.db. The key is searched in
// the folded copy but cut from the original, so the path keeps its case.
std::string catPathOf(const std::string& connection) {
    std::string lower = ado::FoldName(connection);
    size_t k = lower.find("data source");
    if (k == std::string::npos) return connection;
    size_t eq = connection.find('=', k);
    size_t p = eq + 1;
    while (p < connection.size() && connection[p] == ' ') ++p;
    // A quoted value may contain semicolons: "/data/a;b.db" comes back whole, without its quotes.
    // With no closing quote, the rest of the string is taken.
    if (p < connection.size() && connection[p] == '"') {
        size_t e = connection.find('"', p + 1);
        return connection.substr(p + 1, e == std::string::npos ? std::string::npos : e - p - 1);
    }
    size_t e = connection.find(';', p);
    return connection.substr(p, e == std::string::npos ? std::string::npos : e - p);
}
}   // namespace

void Catalog::Create(const std::string& connection) {
    std::string path = catPathOf(connection);
    struct stat sb {};
    if (::stat(path.c_str(), &sb) == 0) Raise(ado::adErrObjectOpen, "Database already exists: " + path);
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Opening alone does not write the file; these settings do, so an unwritable location shows up
    // here. Both are kept in the database file and hold for later connections.
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA user_version=1;", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        std::string m = "Cannot create the database '" + path + "'";
        // A failed open usually still yields a handle. Its message has to be copied before the
        // close below, which frees it.
        if (db) m += std::string(": ") + sqlite3_errmsg(db);
        sqlite3_close_v2(db);
        ::unlink(path.c_str());
        Raise(ado::adErrCannotOpenFile, m);
    }
    sqlite3_close_v2(db);
    auto conn = ado::Connection::Create();
    conn->Open(path);
    // Assigned only after Open has succeeded; if that raises, the catalog keeps its previous
    // connection.
    connection_ = conn;
}

}   // namespace adox

// ---- Schema rowsets ------------------------------------------------------------------------------
namespace ado {

namespace {
FieldInfo catField(const char* name, DataTypeEnum type) {
    FieldInfo f;
    f.name = name;
    f.type = type;
    // Text fields get 255, long text 536870910, and every other type 4.
    f.definedSize = type == adVarWChar ? 255 : type == adLongVarWChar ? 536870910 : 4;
    f.attributes = adFldIsNullable | adFldMayBeNull;
    return f;
}
Cell catTextCell(const std::string& s) { return Cell::FromText(s); }
// The stored queries a schema rowset asks for: the one of that name (looked up by its key: loading
// a schema asks for each query by name), or all of them.
std::vector<StoredQuery> catStoredQueries(ConnectionData& c, const std::string& name) {
    if (name.empty()) return c.StoredQueries();
    std::vector<StoredQuery> out;
    if (auto q = c.FindStoredQuery(name)) out.push_back(std::move(*q));
    return out;
}
}   // namespace

// Builds all rows in memory and returns them as a static recordset, so later changes to the
// database do not show in it. An empty name means no filter; otherwise only the objects matching
// that name are returned.
RecordsetPtr Connection::OpenSchema(SchemaEnum schema, const std::string& name) {
    d_->RequireOpen();
    std::vector<std::vector<Cell>> rows;
    std::vector<FieldInfo> fields;
    auto wanted = [&](const std::string& n) { return name.empty() || SameName(n, name); };
    switch (schema) {
    case adSchemaTables: {
        fields = {catField("TABLE_NAME", adVarWChar), catField("TABLE_TYPE", adVarWChar)};
        for (const auto& n : adox::catTableNames(*d_))
            if (wanted(n)) rows.push_back({catTextCell(n), catTextCell("TABLE")});
        // A lookup by name can also find a procedure, so the kind is tested here as well.
        // Procedures do not appear in this rowset.
        for (const auto& q : catStoredQueries(*d_, name))
            if (q.kind == 0 && wanted(q.name)) rows.push_back({catTextCell(q.name), catTextCell("VIEW")});
        break;
    }
    case adSchemaColumns: {
        fields = {catField("TABLE_NAME", adVarWChar), catField("COLUMN_NAME", adVarWChar),
                  catField("ORDINAL_POSITION", adInteger), catField("DATA_TYPE", adSmallInt),
                  catField("CHARACTER_MAXIMUM_LENGTH", adInteger), catField("IS_NULLABLE", adBoolean),
                  catField("COLUMN_FLAGS", adInteger)};
        for (const auto& n : adox::catTableNames(*d_)) {
            if (!wanted(n)) continue;
            adox::Table t = adox::catReadTable(*d_, n);
            long ord = 1;
            for (const auto& col : t.Columns) {
                // Only the two text types report a maximum length; for others the cell is null.
                bool text = col.Type == adVarWChar || col.Type == adLongVarWChar;
                // Ordinals count from 1 in table order, and booleans are given as -1 for true and
                // 0 for false.
                rows.push_back({catTextCell(n), catTextCell(col.Name), Cell::FromInt(ord++), Cell::FromInt(col.Type),
                                text ? Cell::FromInt(col.DefinedSize) : Cell(),
                                Cell::FromInt((col.Attributes & adox::adColNullable) ? -1 : 0),
                                Cell::FromInt(col.Autoincrement ? 0x10 : 0)});
            }
        }
        break;
    }
    case adSchemaIndexes: {
        fields = {catField("TABLE_NAME", adVarWChar), catField("INDEX_NAME", adVarWChar), catField("PRIMARY_KEY", adBoolean),
                  catField("UNIQUE", adBoolean), catField("ORDINAL_POSITION", adInteger), catField("COLUMN_NAME", adVarWChar)};
        for (const auto& n : adox::catTableNames(*d_)) {
            if (!wanted(n)) continue;
            adox::Table t = adox::catReadTable(*d_, n);
            // One row for each column of an index, so an index on two columns gives two rows with
            // ordinals 1 and 2 and the same index name.
            for (const auto& ix : t.Indexes)
                for (size_t k = 0; k < ix.Columns.size(); ++k)
                    rows.push_back({catTextCell(n), catTextCell(ix.Name), Cell::FromInt(ix.PrimaryKey ? -1 : 0),
                                    Cell::FromInt(ix.Unique ? -1 : 0), Cell::FromInt(static_cast<long>(k + 1)),
                                    catTextCell(ix.Columns[k])});
        }
        break;
    }
    case adSchemaViews:
    case adSchemaProcedures: {
        // Both schemas share this code; the flag picks the column names and the kind of query to
        // keep.
        bool views = schema == adSchemaViews;
        // The store keeps no description for its queries: the column is there and null, as the
        // provider answers for a query that was never given one.
        fields = {catField(views ? "TABLE_NAME" : "PROCEDURE_NAME", adVarWChar),
                  catField(views ? "VIEW_DEFINITION" : "PROCEDURE_DEFINITION", adLongVarWChar),
                  catField("DESCRIPTION", adVarWChar)};
        for (const auto& q : catStoredQueries(*d_, name))
            if ((q.kind == 0) == views && wanted(q.name))
                rows.push_back({catTextCell(q.name), catTextCell(q.sql), Cell()});
        break;
    }
    default: Raise(adErrFeatureNotAvailable, "Schema rowset not supported");
    }
    return MakeStaticRecordset(fields, std::move(rows));
}

}   // namespace ado

// ---- Compaction ----------------------------------------------------------------------------------
namespace jro {

void CompactDatabase(const std::string& sourceConnection, const std::string& destConnection) {
    std::string src = adox::catPathOf(sourceConnection);
    std::string dst = adox::catPathOf(destConnection);
    struct stat sb {};
    if (::stat(src.c_str(), &sb) != 0) ado::Raise(ado::adErrCannotOpenFile, "Could not find file '" + src + "'.");
    if (::stat(dst.c_str(), &sb) == 0) ado::Raise(ado::adErrObjectOpen, "Database already exists: " + dst);
    std::filesystem::path dp(dst);
    // For /data/new.db and process 4321 this is /data/.new.db.compact-4321. Staying in the
    // destination's directory keeps the rename within one file system. A leftover of that name is
    // removed first, because VACUUM INTO refuses a target that already has content.
    std::string tmp = (dp.parent_path() / ("." + dp.filename().string() + ".compact-" + std::to_string(::getpid()))).string();
    ::unlink(tmp.c_str());
    sqlite3* db = nullptr;
    // Opened without the create flag, so a source that vanishes after the check above fails
    // instead of being replaced by an empty database.
    int rc = sqlite3_open_v2(src.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    std::string err;
    if (rc == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        // The target is bound as a parameter, so quotes in the path need no escaping.
        rc = sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &st, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_bind_text(st, 1, tmp.c_str(), -1, SQLITE_TRANSIENT);
            rc = sqlite3_step(st);
            // A finished step reports SQLITE_DONE; mapping it to SQLITE_OK lets the code below
            // test for one success value.
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
        }
        // Read before the statement is finalized and the handle closed, while the message still
        // describes this failure.
        if (rc != SQLITE_OK) err = sqlite3_errmsg(db);
        sqlite3_finalize(st);
    } else if (db) {
        err = sqlite3_errmsg(db);
    }
    sqlite3_close_v2(db);
    if (rc == SQLITE_OK) {
        // The copy is complete and synced by the engine; it becomes the destination at once.
        if (std::rename(tmp.c_str(), dst.c_str()) != 0) {
            err = "cannot rename the compacted copy";
            rc = SQLITE_CANTOPEN;
        }
    }
    // Failures to open, copy or rename all end here, where the temporary file is removed before
    // raising, so no partial copy is left behind.
    if (rc != SQLITE_OK) {
        ::unlink(tmp.c_str());
        ado::Raise(ado::adErrCannotOpenFile, "Compacting '" + src + "' failed: " + err);
    }
}

}   // namespace jro
