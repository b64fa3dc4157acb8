#pragma once
// Typed row access to one table of the open project for the record finder, the writers and the
// stored selection sets: rows move between the table and its row structure (engine/schema
// tTableRows.h) column by column. Every statement is prepared once per table object and takes its
// values as bound parameters, and every read sees the rows written before it, through this or any
// other object. Appends, edits and deletions publish their change events through the access
// context.
#include "engine/schema/tTableType.h"

#include "platform/com/Variant.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class tAccessContext;
class tSurveyPacket;
namespace ado {
class Statement;
}

// How a row structure holds each column of its table.
enum class tRowColumnKind { Long, Double, Byte, Short, Text };
struct tRowColumn {
    unsigned offset;
    tRowColumnKind kind;
};
struct tRowLayout {
    tTableType type;
    unsigned size;
    std::vector<tRowColumn> columns;
};
// The layout of the row structure of a table type; null for a table this module does not bind.
const tRowLayout* RowLayoutOf(tTableType type);
// The column of PointClass in the point table's row layout; -1 when it has none.
int AccessPointClassColumn();

// Every write of a table's rows so far: through any table object of its type (its Generation)
// and, by plain SQL, outside the access tables (the current context's OtherWrites). Equal stamps
// mean that nothing wrote the table's rows in between, so what a caller read of them still holds.
struct tTableWrites {
    unsigned long generation = 0;
    std::uint64_t otherWrites = 0;
    static tTableWrites Now(tTableType type);
    bool operator==(const tTableWrites&) const = default;
};

class tAccessTable {
public:
    // A table of the access context current at construction (or, when there was none, at first
    // use).
    explicit tAccessTable(tTableType type);
    ~tAccessTable();
    tAccessTable(const tAccessTable&) = delete;
    tAccessTable& operator=(const tAccessTable&) = delete;

    tTableType Type() const { return type_; }
    long TableID() const { return tableID_; }
    const std::string& ColumnName(int column) const { return names_[static_cast<size_t>(column)]; }
    // The column of the name in the row layout (case as the schema spells it); -1 when none.
    int ColumnIndex(const std::string& name) const;

    // Reads the row of the id into the row structure; 0 (row untouched) when none.
    int Read(long id, void* row);
    // Reads one whole-number column (long, short or flag) of the row of the id into its member of
    // the row structure, as Read reads it; the other members untouched. 0 when there is no such
    // row or the column is not a whole number.
    int ReadWholeNumber(long id, int column, void* row);
    // The rows whose column holds the value (a link or index walk), in id order; each is read into
    // the row structure and handed to the visitor, which answers false to stop.
    void ForEachWhere(int column, long value, void* row, const std::function<bool()>& visit);
    // The rows whose column holds one of the values (the values in ascending order, the rows of
    // each in id order), each read as ForEachWhere reads it and handed to the visitor, through one
    // statement for every kReadTogether values in turn; each turn's rows are read before the first
    // of them is visited.
    void ForEachWhereAny(int column, const std::vector<long>& values, void* row, const std::function<bool()>& visit);
    // The ids of the rows whose name column equals the name ignoring letter case, in id order.
    std::vector<long> IDsNamed(int column, const std::string& name);
    // The rows of those ids, read as Read reads them, in id order, through one statement.
    void ForEachNamed(int column, const std::string& name, void* row, const std::function<bool()>& visit);
    // Every row, in id order.
    void ForEachRow(void* row, const std::function<bool()>& visit);
    // The rows of the ids (an id without a row is passed over), each read as Read reads it and
    // handed to the visitor, through one statement for every kReadTogether ids in turn (the rows
    // of a turn in id order).
    // What Read keeps of the row it read for UpdateFrom (its stored nulls) is kept of each of
    // these rows, until this table object writes that row or another ReadTogether reads.
    void ReadTogether(const std::vector<long>& ids, void* row, const std::function<bool()>& visit);
    static constexpr size_t kReadTogether = 256;
    // The id of every row, in id order.
    std::vector<long> IDs();
    // Whether the table holds a row (false when it cannot be read).
    bool HasRows();
    // Appends the row (its id column is given by the database); the new id, 0 when refused.
    long Append(const void* row);
    // Rewrites every column of the row whose id the row holds; 1 when a row was written.
    int Update(const void* row);
    // As Update, for a writer that holds the stored row as Read or a walk of this table gave it,
    // with no write to the row since: the columns whose values differ from the stored row's are
    // written, the others keep their stored values, and the before-edit image is made from the
    // stored row instead of being read back. (A row of another id: Update.)
    int UpdateFrom(const void* stored, const void* row);
    // Appends the rows as Append does, up to kWriteTogether rows a statement, each row's event
    // published once its statement has run. The new ids in the rows' order (0 for the rows of a
    // statement whose rows a trigger changed).
    std::vector<long> AppendTogether(const std::vector<const void*>& rows);
    // As Append, for a writer whose new rows are read by no one before the connection is next
    // used: the row is held, with the id it is to be given (the table's next row id), and
    // appended with the rows held after it, kWriteTogether a statement that gives each row its
    // id, once kWriteTogether rows are held or before the connection is next used otherwise (a
    // statement, a record set, a transaction's end: ado::Connection::Hold) or this table object
    // is destroyed. Rows of several tables may be held at once on one connection: they are
    // written a table's statement after another, in the order in which each table began to hold
    // them, and then their append events are published in the order of the calls, as Append
    // would have told them. The type's Generation moves at once, as for an Append. Only inside a transaction (no other
    // connection writes meanwhile) and for a table whose key is its row id and that has no
    // triggers; otherwise, or while events are suppressed, the row is appended as Append does.
    // A row its statement refuses raises where the rows are written (a destructor logs it).
    // The id the row is given, 0 when it was refused.
    long AppendHeld(const void* row);
    // UpdateFrom of each pair (the stored row, the row to write), in their order: a run of rows
    // that change the same columns, each row once, is written by one statement of up to
    // kWriteTogether rows (an UPDATE from a list of values), the before-edit events of its rows,
    // images as UpdateFrom makes them, published before it runs and their after-edit events after
    // it. A pair whose stored row is null or of another id, or that changes nothing, is written
    // alone as UpdateFrom writes it.
    void UpdateTogether(const std::vector<std::pair<const void*, const void*>>& rows);
    static constexpr size_t kWriteTogether = 64;
    // Deletes the row of the id; 1 when a row went.
    int Delete(long id);
    // Deletes the rows whose column holds the value; the number deleted.
    long DeleteWhere(int column, long value);

    // A number that changes with every write through any table object of this type (so that a
    // caller may keep what it read while it stays the same).
    static unsigned long Generation(tTableType type);
    // How far this table object's own writes have moved its type's Generation: a caller that
    // holds rows of the table sees a write by any other path as a Generation moved further.
    unsigned long OwnWrites() const { return ownWrites_; }

    // While set, nothing is published (the stored selection sets outside an undo action).
    void SuppressEvents(bool on) { suppressEvents_ = on; }

private:
    struct Statements;
    bool Bind();
    int ReadThroughRecordset(long id, void* row);
    // Packs the statement's current row; false when the row is gone. `nulls`, when given, gets
    // '1' by column for the columns the row holds as nulls.
    bool PackRow(ado::Statement& st, std::string& out, std::string* nulls = nullptr);
    // Stores the statement's current row into the row structure (its columns' members) as
    // PackRow packs it and the packed row is put there; false when the row is gone. `nulls`, when
    // given, gets '1' or '0' by column for whether the row holds the column as a null.
    bool StoreRow(ado::Statement& st, unsigned char* row, char* nulls = nullptr);
    void VisitRows(ado::Statement& st, void* row, const std::function<bool()>& visit);
    void Publish(int kind, long id);
    void PrepareInsert();
    // Whether AppendTogether's statements read the new ids back (RETURNING): for a table with
    // triggers, which may drop or change rows.
    bool AppendTogetherReturns();
    // UpdateTogether's write of a run of rows (indexes into `rows`) whose values differ, each id
    // once: where the written columns are numbers and the ids fill the range they span, by one
    // statement that walks the range, taking each row's values from the run (ado_run_value),
    // with the events as UpdateTogether tells them. False (nothing done) otherwise.
    bool WriteRunInOrder(const std::vector<std::pair<const void*, const void*>>& rows, const std::vector<size_t>& run,
                         const std::string& columns);
    // '1' by column for the columns whose values differ between the two rows (the id's is '0').
    std::string ChangedColumns(const void* stored, const void* row) const;
    // The before-edit event of an edit of the written columns ('1' by column) of the stored row.
    void PublishBeforeEditFrom(const void* stored, long id, const std::string& written);
    // The before-edit image of the stored row as ReadRecordPacket reads it; null when this table's
    // rows cannot give it (a field without a column of its kind, a text that may have been cut).
    tSurveyPacket* ImageOf(const void* stored);
    // Marks in an image ImageOf made the fields of the columns ('1' by column) that the stored row
    // of the id holds as nulls (whole numbers) or as empty texts (texts); false when the row
    // cannot be read.
    bool MarkStoredNulls(tSurveyPacket& image, long id, const std::string& columns);
    // Rows are SI in memory and in the database's units on disk (see Statements::unitColumns).
    void LearnUnits();
    void ToSI(void* row);
    // The row converted for writing (the row itself when no column needs it).
    const unsigned char* ToDatabase(const void* row);

    tTableType type_;
    const tRowLayout* layout_;
    tAccessContext* context_;
    long tableID_ = 0;
    std::vector<std::string> names_;
    std::unique_ptr<Statements> statements_;
    // The rows held on one connection (AppendHeld), of one table or more.
    struct HeldRows;
    void WriteHeld();
    static void WriteHeldRows(HeldRows& rows);
    // The held rows that rows of another table may join (of the connection that holds them).
    static std::weak_ptr<HeldRows>& OpenHeldRows();
    bool suppressEvents_ = false;
    unsigned long ownWrites_ = 0;

    // ReadTogether's statements made and what it keeps of the rows read before forgotten, for
    // the count of ids asked for.
    void StartReadTogether(std::size_t count);
    // One turn of ReadTogether: the rows of ids[first, last) (at most kReadTogether of them), in
    // id order, each id once, stored one after another at `rows` (room for last - first rows) as
    // StoreRow stores them, their stored nulls kept; their ids into `read`, the turn's sorted ids
    // into `turn`.
    void ReadTurn(const std::vector<long>& ids, size_t first, size_t last, std::vector<long>& turn, unsigned char* rows,
                  std::vector<long>& read);

public:
    // As ReadTogether for one turn of at most kReadTogether ids, the rows stored one after another
    // at `rows` (room for as many row structures of the table's as there are ids), in id order and
    // SI units, instead of being copied into one row for a visitor: answers how many were read (0
    // for more ids than a turn). Only the rows' columns are written in their structures.
    size_t ReadTogetherInto(const std::vector<long>& ids, void* rows);
};

// A database value put into a packet field by the field's storage (null: the null real, 0, empty).
void StoreValueInPacket(tSurveyPacket& packet, int field, const _variant_t& value);
// The record of a view (read through its table) as a packet the caller owns; null when none.
tSurveyPacket* ReadRecordPacket(long viewID, long recordID);
