#pragma once
// The catalog of a database: tables with their columns and indexes, views and procedures (the
// stored queries), read from the database and changed through it. Collections are read afresh
// on every call, so they always show the database as it is.
#include "platform/ado/Ado.h"

#include <string>
#include <vector>

namespace adox {

enum ColumnAttributesEnum : long { adColFixed = 1, adColNullable = 2 };

struct Column {
    std::string Name;
    ado::DataTypeEnum Type = ado::adVarWChar;
    long DefinedSize = 0;   // characters of a text column; 0 takes the type's own size
    long Attributes = adColNullable;
    bool Autoincrement = false;
};

struct Index {
    std::string Name;
    bool PrimaryKey = false;
    bool Unique = false;
    std::vector<std::string> Columns;
    std::vector<bool> Descending;   // per column; missing entries are ascending
};

struct Table {
    std::string Name;
    std::string Type = "TABLE";   // "TABLE", "SYSTEM TABLE" or "VIEW"
    std::vector<Column> Columns;
    std::vector<Index> Indexes;

    Column& AppendColumn(const std::string& name, ado::DataTypeEnum type, long definedSize = 0);
    const Column* FindColumn(const std::string& name) const;
};

// A stored query: a view is a row-giving query without parameters, a procedure any other.
struct Query {
    std::string Name;
    std::string CommandText;   // as stored, with its PARAMETERS declaration
    ado::Parameters Parameters;   // declared parameters in order (names, types)
};

class Catalog;

class Tables {
public:
    // Every table of the collection, read once.
    std::vector<Table> Items() const { return Read(); }
    Table Item(const std::string& name) const;   // raises adErrItemNotFound
    bool Contains(const std::string& name) const;
    // Creates the table with its columns and indexes.
    void Append(const Table& table);

    explicit Tables(const Catalog* c) : c_(c) {}

private:
    std::vector<Table> Read() const;
    const Catalog* c_;
};

class Queries {
public:
    // Every query of the collection, read once.
    std::vector<Query> Items() const { return Read(); }
    Query Item(const std::string& name) const;   // raises adErrItemNotFound
    // Stores a query; its parameters come from the PARAMETERS declaration of the text. A name in
    // use raises adErrObjectOpen.
    void Append(const std::string& name, const std::string& commandText);

    Queries(const Catalog* c, bool views) : c_(c), views_(views) {}

private:
    std::vector<Query> Read() const;
    const Catalog* c_;
    bool views_;
};

class Catalog {
public:
    Catalog() = default;
    void PutActiveConnection(const ado::ConnectionPtr& connection) { connection_ = connection; }
    ado::ConnectionPtr ActiveConnection() const { return connection_; }

    // Creates a new, empty database at the path (a path or a connection string) and makes it the
    // active connection. An existing file raises.
    void Create(const std::string& connection);

    Tables GetTables() const { return Tables(this); }
    Queries GetViews() const { return Queries(this, true); }
    Queries GetProcedures() const { return Queries(this, false); }

    // The connection, raising adErrInvalidConnection when there is none or it is closed.
    const ado::ConnectionPtr& Connection() const;

private:
    ado::ConnectionPtr connection_;
};

}   // namespace adox

namespace jro {

// Compaction: writes a compacted copy of the source database to the destination path and
// leaves the source unchanged. The copy is made in a temporary file beside the destination and
// renamed into place; on any failure the destination does not appear and the source is kept. A
// destination that exists raises.
void CompactDatabase(const std::string& sourceConnection, const std::string& destConnection);

}   // namespace jro
