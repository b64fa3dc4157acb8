#include "engine/access/tImportWriter.h"

#include "engine/access/tAccessContext.h"
#include "engine/access/tAccessTable.h"
#include "engine/access/tSelectionSet.h"
#include "engine/db/tddbase.h"
#include "platform/ado/Ado.h"
#include "platform/win/CodePage.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <functional>

tImportWriter::tImportWriter(int trackPointsByName, tSelectionSet* selectionSet, Transaction transaction)
    : tRecordWriter(trackPointsByName), fSelectionSet(selectionSet), uncaught_(std::uncaught_exceptions())
{
    if (fSelectionSet) collectedBefore_ = fSelectionSet->Count();
    // The import's points, set-ups and observations are written a statement of many at a time
    // (in its transaction).
    holdAppends_ = true;
    if (transaction == Transaction::AtConstruction) Begin();
}

void tImportWriter::Begin()
{
    if (level_) return;
    tAccessContext* c = tAccessContext::Current();
    if (!c || !c->Connection()) return;
    if (fSelectionSet) collectedBefore_ = fSelectionSet->Count();
    uncaught_ = std::uncaught_exceptions();
    level_ = c->Connection()->BeginTrans();
    pointsCreated_ = 0;
    indexesTried_ = false;
}

void tImportWriter::AttachSelectionSet(tSelectionSet* selectionSet)
{
    fSelectionSet = selectionSet;
    collectedBefore_ = fSelectionSet ? fSelectionSet->Count() : 0;
}

tImportWriter::~tImportWriter()
{
    if (!level_) return;
    bool unwinding = std::uncaught_exceptions() > uncaught_;
    try {
        EndTransaction(!unwinding);
    } catch (_com_error& e) {
        // Logged; the import is rolled back.
        KodrinDatabase::ImportErrorEx(e, "tImportWriter", __LINE__);
    }
}

void tImportWriter::Finish()
{
    DropNames();
    if (!level_) return;
    try {
        EndTransaction(true);
    } catch (_com_error& e) {
        KodrinDatabase::ImportErrorEx(e, "tImportWriter", __LINE__);
        throw;
    }
}

void tImportWriter::Abandon()
{
    DropNames();
    if (level_) EndTransaction(false);
}

void tImportWriter::EndTransaction(bool commit)
{
    DropNames();
    struct CacheBack {
        tImportWriter& writer;
        ~CacheBack() { writer.RestorePageCache(); }
    } cacheBack{*this};
    long level = level_;
    level_ = 0;
    tAccessContext* c = tAccessContext::Current();
    ado::Connection* connection = c ? c->Connection().get() : nullptr;
    if (connection && connection->State() == ado::adStateOpen && connection->TransactionLevel() >= level) {
        // Levels opened inside the import and left open end with it.
        try {
            while (connection->TransactionLevel() > level) connection->RollbackTrans();
            if (commit) {
                // The indexes are made again inside the transaction: the commit has them or
                // nothing of the import.
                RestorePointIndexes();
                connection->CommitTrans();
                return;
            }
        } catch (_com_error&) {
            deferredIndexes_.clear();
            DropCollected();
            if (connection->TransactionLevel() >= level) connection->RollbackTrans();
            throw;
        }
        connection->RollbackTrans();
    } else if (commit && connection) {
        // The database ended the transaction by itself: nothing of the import was kept.
        deferredIndexes_.clear();
        DropCollected();
        _com_issue_error(ado::AdoResult(ado::adErrUpdateFailed),
                         "The import cannot be committed: the database rolled it back after an error", "ado");
    }
    // The rollback brought back the indexes deferred.
    deferredIndexes_.clear();
    DropCollected();
}

void tImportWriter::DropCollected()
{
    if (!fSelectionSet) return;
    while (fSelectionSet->Count() > collectedBefore_) fSelectionSet->RemoveAt(fSelectionSet->Count() - 1);
}

void tImportWriter::RecordAdded(tRecordHandle handle)
{
    if (!fSelectionSet) return;
    switch (handle.TableType()) {
    case ttLevelRun:
    case ttPoint:
    case ttLaserObservation:
    case ttPointObsPair:
    case ttReducedObservation:
    case ttTerrestrialObservation: fSelectionSet->Append(handle.TableType(), handle.recordID); break;
    default: break;
    }
}

// ---- Point names known to be absent

std::uint64_t tImportWriter::NameHash(std::string_view name)
{
    // The database compares names ignoring the case of ASCII letters only.
    char folded[256];
    const std::size_t n = std::min(name.size(), sizeof folded);
    for (std::size_t i = 0; i < n; ++i) {
        const char c = name[i];
        folded[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    const std::uint64_t hash = std::hash<std::string_view>()(std::string_view(folded, n));
    return hash == 0 ? 1 : hash;
}

std::uint64_t tImportWriter::StoredNameHash(const char* name)
{
    // The name as the table stores it (a text that is not UTF-8 is stored converted), so that a
    // record's name and the stored one hash alike.
    // A name of ASCII bytes alone (the common case) is folded and hashed in one pass; any other
    // is checked as UTF-8 first.
    char folded[256];
    std::size_t n = 0;
    unsigned char high = 0;
    for (; n < 255 && name[n] != 0; ++n) {
        const char c = name[n];
        high |= static_cast<unsigned char>(c);
        folded[n] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    if (high < 0x80) {
        const std::uint64_t hash = std::hash<std::string_view>()(std::string_view(folded, n));
        return hash == 0 ? 1 : hash;
    }
    const std::string_view bytes(name, n);
    if (win::isValidUtf8(bytes)) return NameHash(bytes);
    return NameHash(win::AnsiFileToUtf8(bytes));
}

std::uint64_t tImportWriter::RowNameHash(const char* name)
{
    const std::string_view bytes(name, strnlen(name, 255));
    if (lastNameHash_ == 0 || bytes != lastHashedName_) {
        lastNameHash_ = StoredNameHash(name);
        lastHashedName_.assign(bytes);
    }
    return lastNameHash_;
}

void tImportWriter::KeepName(std::uint64_t hash)
{
    if ((namesKept_ + 1) * 2 > nameSlots_.size()) GrowNames();
    const std::size_t mask = nameSlots_.size() - 1;
    for (std::size_t i = NameHome(hash, mask);; i = (i + 1) & mask) {
        if (nameSlots_[i] == hash) return;
        if (nameSlots_[i] == 0) {
            nameSlots_[i] = hash;
            ++namesKept_;
            return;
        }
    }
}

void tImportWriter::GrowNames()
{
    std::vector<std::uint64_t> old(std::max<std::size_t>(1024, nameSlots_.size() * 2), 0);
    old.swap(nameSlots_);
    const std::size_t mask = nameSlots_.size() - 1;
    for (std::uint64_t hash : old) {
        if (hash == 0) continue;
        std::size_t i = NameHome(hash, mask);
        while (nameSlots_[i] != 0) i = (i + 1) & mask;
        nameSlots_[i] = hash;
    }
}

bool tImportWriter::MayBeKept(std::uint64_t hash) const
{
    if (nameSlots_.empty()) return false;
    const std::size_t mask = nameSlots_.size() - 1;
    for (std::size_t i = NameHome(hash, mask);; i = (i + 1) & mask) {
        if (nameSlots_[i] == hash) return true;
        if (nameSlots_[i] == 0) return false;
    }
}

void tImportWriter::DropNames()
{
    std::vector<std::uint64_t>().swap(nameSlots_);
    namesKept_ = 0;
    namesValid_ = false;
}

bool tImportWriter::NamesStillKept() const
{
    return namesValid_ && tAccessContext::Current() && tTableWrites::Now(ttPoint) == namesWrites_;
}

void tImportWriter::ReadNames()
{
    DropNames();
    tAccessContext* c = tAccessContext::Current();
    if (!c || !c->Connection()) return;
    ado::Statement all(c->Connection(), "SELECT [Name] FROM [Point]");
    long rows = 0;
    while (all.Step()) {
        ++rows;
        if (!all.IsNull(0)) KeepName(NameHash(all.ColumnText(0)));
    }
    rowsAtNames_ = rows;
    namesValid_ = true;
    namesWrites_ = tTableWrites::Now(ttPoint);
    searchesSinceNames_ = 0;
}

bool tImportWriter::NamesKnownAbsent(const char* name)
{
    if (!InTransaction()) {
        if (namesValid_) DropNames();
        return false;
    }
    if (namesValid_ && !NamesStillKept()) {
        // A point row or other write not this writer's own: a name may be one not kept.
        DropNames();
        searchesSinceNames_ = 0;
        nextNamesCheck_ = kFirstNamesCheck;
    }
    if (!namesValid_) {
        // Reading every name costs about what a quarter as many searches do: the names are read
        // once the searches made without them have come to that.
        if (++searchesSinceNames_ < nextNamesCheck_) return false;
        tAccessContext* c = tAccessContext::Current();
        if (!c || !c->Connection()) return false;
        ado::Statement last(c->Connection(), "SELECT MAX([PointID]) FROM [Point]");
        const long rows = last.Step() && !last.IsNull(0) ? static_cast<long>(last.ColumnInt(0)) : 0;
        last.Reset();
        if (searchesSinceNames_ < rows / 4) {
            nextNamesCheck_ = rows / 4;
            return false;
        }
        ReadNames();
        if (!namesValid_) return false;
    }
    const std::uint64_t hash = RowNameHash(name);
    // The writer's slot for the name (the same hash of the same folded bytes when the name is
    // ASCII, as most are) is fetched before the probe below waits for its own, so that the two
    // reads wait for memory once, not in turn.
    PrefetchPointName(hash);
    if (MayBeKept(hash)) return false;
    if (!fTrackPointsByName) return true;
    // The points this writer created under names of ASCII bytes are not kept here but among
    // the points it met by name (their names in ASCII lower case, the database's own folding):
    // only a name stored as ASCII bytes can be one of theirs, and a name of other bytes is stored
    // as other bytes (as UTF-8, converted from the code page where it is not UTF-8 already).
    if (!PlainAscii(name)) return true;
    return PointIDForName(name) == 0;
}

bool tImportWriter::PlainAscii(const char* name)
{
    for (std::size_t i = 0; i < 255 && name[i] != 0; ++i)
        if (static_cast<unsigned char>(name[i]) >= 0x80) return false;
    return true;
}

void tImportWriter::ExpectPoint(const char* name)
{
    tRecordWriter::ExpectPoint(name);
    // The slot of the names known absent that the search will look at (its hash is kept).
    if (!name || !*name || !namesValid_ || nameSlots_.empty()) return;
    __builtin_prefetch(&nameSlots_[NameHome(RowNameHash(name), nameSlots_.size() - 1)]);
}

void tImportWriter::IDList(const tZorPointTbl& point, tIDList* ids, int all)
{
    if (point.PointID == 0 && point.Name[0] != 0 && NamesKnownAbsent(point.Name)) {
        ClearList(ids);
        return;
    }
    // The search reads the table by name: its indexes first.
    if (!deferredIndexes_.empty()) RestorePointIndexes();
    tRecordWriter::IDList(point, ids, all);
}

int tImportWriter::Create(const tZorPointTbl& point)
{
    const bool kept = NamesStillKept();
    const int created = tRecordWriter::Create(point);
    if (created) ++pointsCreated_;
    if (!kept) return created;
    // A name of ASCII bytes is known by the points met by name (see NamesKnownAbsent).
    if (created && !(fTrackPointsByName && PlainAscii(point.Name))) KeepName(RowNameHash(point.Name));
    // What the creation wrote besides the point row (its pending data) drops the names at the
    // next search unless it was the point row alone.
    const unsigned long after = tAccessTable::Generation(ttPoint);
    if (after == namesWrites_.generation + (created ? 1 : 0)) namesWrites_.generation = after;
    if (created && pointsCreated_ == kDeferIndexesAfter) RaisePageCache();
    if (created && pointsCreated_ >= kDeferIndexesAfter && !indexesTried_ && pointsCreated_ >= rowsAtNames_ &&
        NamesStillKept())
        DeferPointIndexes();
    return created;
}

void tImportWriter::RaisePageCache()
{
    // The connection's cache holds the pages of a project of 100,000 points; an import of many
    // more writes its rows into index pages spread over the whole of each index, and with that
    // cache it writes them out and reads them back while under way (a million-point import took a
    // quarter longer a point than one of 100,000). The engine takes the pages as they are used.
    if (cacheRaised_ || !level_) return;
    tAccessContext* c = tAccessContext::Current();
    if (!c || !c->Connection()) return;
    try {
        ado::Statement size(c->Connection(), "PRAGMA cache_size");
        if (!size.Step()) return;
        const std::int64_t before = size.ColumnInt(0);
        size.Reset();
        // A setting in pages (positive) is left alone; one in KiB only when larger already.
        if (before > 0 || -before >= kLargeCacheKiB) return;
        ado::Statement(c->Connection(), "PRAGMA cache_size = -" + std::to_string(kLargeCacheKiB)).Execute();
        cacheBefore_ = before;
        cacheRaised_ = true;
    } catch (const _com_error&) {
    }
}

void tImportWriter::RestorePageCache()
{
    if (!cacheRaised_) return;
    cacheRaised_ = false;
    tAccessContext* c = tAccessContext::Current();
    if (!c || !c->Connection() || c->Connection()->State() != ado::adStateOpen) return;
    try {
        ado::Statement(c->Connection(), "PRAGMA cache_size = " + std::to_string(cacheBefore_)).Execute();
    } catch (const _com_error&) {
    }
}

// ---- The point table's indexes deferred

namespace {

// The definition the catalog writes for a plain index of the table over columns alone: the
// form in which it can be made again through the connection as it was.
bool PlainIndexDefinition(const std::string& table, const std::string& name, const std::string& sql)
{
    const std::string head = "CREATE INDEX [" + name + "] ON [" + table + "] (";
    if (sql.compare(0, head.size(), head) != 0 || sql.back() != ')') return false;
    if (name.compare(0, table.size() + 1, table + ":") != 0 || name.size() == table.size() + 1) return false;
    // Bracketed column names, each perhaps descending, and nothing else.
    for (std::size_t i = head.size(); i + 1 < sql.size();) {
        if (sql[i] != '[') return false;
        const std::size_t close = sql.find(']', i);
        if (close == std::string::npos || close + 1 >= sql.size()) return false;
        i = close + 1;
        if (sql.compare(i, 5, " DESC") == 0) i += 5;
        if (i + 1 == sql.size()) break;
        if (sql.compare(i, 2, ", ") != 0) return false;
        i += 2;
    }
    return true;
}

// The index's definition as the database keeps it; empty when it has none.
std::string IndexDefinition(const ado::ConnectionPtr& connection, const std::string& name)
{
    ado::Statement st(connection, "SELECT [sql] FROM [sqlite_master] WHERE [type] = 'index' AND [name] = ?");
    st.BindText(0, name);
    std::string sql;
    if (st.Step() && !st.IsNull(0)) sql = std::string(st.ColumnText(0));
    st.Reset();
    return sql;
}

}   // namespace

void tImportWriter::DeferPointIndexes()
{
    indexesTried_ = true;
    tAccessContext* c = tAccessContext::Current();
    if (!c || !c->Connection()) return;
    const ado::ConnectionPtr& connection = c->Connection();
    const std::string table = c->TableName(c->TableIDFromTableType(ttPoint)).str();
    if (table.empty()) return;
    std::vector<DeferredIndex> indexes;
    {
        ado::Statement list(connection,
                            "SELECT [name], [sql] FROM [sqlite_master] WHERE [type] = 'index' AND [tbl_name] = ? "
                            "AND [sql] IS NOT NULL ORDER BY [name]");
        list.BindText(0, table);
        while (list.Step()) {
            DeferredIndex index{std::string(list.ColumnText(0)), std::string(list.ColumnText(1))};
            if (PlainIndexDefinition(table, index.name, index.definition)) indexes.push_back(std::move(index));
        }
    }
    if (indexes.empty()) return;
    const std::uint64_t before = connection->WriteStamp();
    try {
        for (DeferredIndex& index : indexes) {
            ado::Statement drop(connection,
                                "DROP INDEX [" + index.name.substr(table.size() + 1) + "] ON [" + table + "]");
            drop.Execute();
            deferredIndexes_.push_back(std::move(index));
        }
    } catch (_com_error&) {
        // A statement still reading keeps the table's indexes: they are kept up row by row.
        c->CountOwnWrites(connection->WriteStamp() - before);
        RestorePointIndexes();
        return;
    }
    c->CountOwnWrites(connection->WriteStamp() - before);
}

void tImportWriter::RestorePointIndexes()
{
    if (deferredIndexes_.empty()) return;
    std::vector<DeferredIndex> indexes;
    indexes.swap(deferredIndexes_);
    tAccessContext* c = tAccessContext::Current();
    if (!c || !c->Connection()) return;
    const ado::ConnectionPtr& connection = c->Connection();
    const std::string table = c->TableName(c->TableIDFromTableType(ttPoint)).str();
    // Rows held for appending are written first, as writes of their own (the statements below
    // would write them inside the stamp's move counted here, and so count them twice).
    connection->RunHeld();
    const std::uint64_t before = connection->WriteStamp();
    struct Counted {
        tAccessContext* c;
        const ado::ConnectionPtr& connection;
        std::uint64_t before;
        ~Counted() { c->CountOwnWrites(connection->WriteStamp() - before); }
    } counted{c, connection, before};
    for (const DeferredIndex& index : indexes) {
        // A level rolled back inside the import may have brought it back already.
        if (!IndexDefinition(connection, index.name).empty()) continue;
        const std::string columns =
            index.definition.substr(("CREATE INDEX [" + index.name + "] ON [" + table + "] ").size());
        ado::Statement create(connection, "CREATE INDEX [" + index.name.substr(table.size() + 1) + "] ON [" + table + "] " + columns);
        create.Execute();
        if (IndexDefinition(connection, index.name) != index.definition)
            _com_issue_error(ado::AdoResult(ado::adErrUpdateFailed),
                             ("The index " + index.name + " of the import's table was not made again as it was").c_str(),
                             "ado");
    }
}

tSSRecordWriter::tSSRecordWriter(tSelectionSet* selectionSet) : tRecordWriter(1), fSelectionSet(selectionSet) {}

void tSSRecordWriter::RecordAdded(tRecordHandle handle)
{
    if (fSelectionSet) fSelectionSet->Add(0, handle, nullptr);
}
