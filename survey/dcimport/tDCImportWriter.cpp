#include "survey/dcimport/tDCImportWriter.h"

#include "engine/access/tAccessContext.h"
#include "engine/access/tAccessTable.h"
#include "engine/db/tTableQuery.h"
#include "platform/ado/Ado.h"
#include "platform/win/CodePage.h"

#include <algorithm>
#include <cstring>
#include <functional>

tDCImportWriter::tDCImportWriter(int mode, tSelectionSet* selectionSet, CValueDynamicArray<tRawFileStruct>* rawFiles)
    : tImportWriter(mode, selectionSet, Transaction::Deferred),
      pointObsView_(static_cast<std::int32_t>(tTableQuery::ViewIDFromTableType(static_cast<tTableType>(51)))),
      rawFiles_(rawFiles)
{
}

tDCImportWriter::~tDCImportWriter() = default;

void tDCImportWriter::AddRawFile(const tString& fileName)
{
    if (!rawFiles_) return;
    rawFiles_->push_back(tRawFileStruct{fileName, 0, 0});
    waiting_ = 1;
}

void tDCImportWriter::RecordAdded(tRecordHandle handle)
{
    // By table type: the view id read at construction is 0 when no project was open then.
    const bool pointObs = pointObsView_ ? handle.viewID == pointObsView_ : handle.TableType() == static_cast<tTableType>(51);
    if (waiting_ && pointObs && rawFiles_ && !rawFiles_->empty()) {
        rawFiles_->back().pointObsId = handle.recordID;
        waiting_ = 0;
    }
    tImportWriter::RecordAdded(handle);
}

// ---- Point names known to be absent

std::uint64_t tDCImportWriter::NameHash(std::string_view name)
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

std::uint64_t tDCImportWriter::StoredNameHash(const char* name)
{
    // The name as the table stores it (a text that is not UTF-8 is stored converted), so that a
    // record's name and the stored one hash alike.
    const std::string_view bytes(name, strnlen(name, 255));
    if (win::isValidUtf8(bytes)) return NameHash(bytes);
    return NameHash(win::AnsiFileToUtf8(bytes));
}

void tDCImportWriter::KeepName(std::uint64_t hash)
{
    if ((namesKept_ + 1) * 2 > nameSlots_.size()) {
        std::vector<std::uint64_t> old(std::max<std::size_t>(1024, nameSlots_.size() * 2), 0);
        old.swap(nameSlots_);
        namesKept_ = 0;
        for (std::uint64_t h : old)
            if (h) KeepName(h);
    }
    const std::size_t mask = nameSlots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        if (nameSlots_[i] == hash) return;
        if (nameSlots_[i] == 0) {
            nameSlots_[i] = hash;
            ++namesKept_;
            return;
        }
    }
}

bool tDCImportWriter::MayBeKept(std::uint64_t hash) const
{
    if (nameSlots_.empty()) return false;
    const std::size_t mask = nameSlots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        if (nameSlots_[i] == hash) return true;
        if (nameSlots_[i] == 0) return false;
    }
}

void tDCImportWriter::DropNames()
{
    std::vector<std::uint64_t>().swap(nameSlots_);
    namesKept_ = 0;
    namesValid_ = false;
}

void tDCImportWriter::ReadNames()
{
    DropNames();
    tAccessContext* c = tAccessContext::Current();
    if (!c || !c->Connection()) return;
    ado::Statement all(c->Connection(), "SELECT [Name] FROM [Point]");
    while (all.Step())
        if (!all.IsNull(0)) KeepName(NameHash(all.ColumnText(0)));
    namesValid_ = true;
    namesGeneration_ = tAccessTable::Generation(ttPoint);
    searchesSinceNames_ = 0;
}

bool tDCImportWriter::NamesKnownAbsent(const char* name)
{
    if (!InTransaction()) {
        if (namesValid_) DropNames();
        return false;
    }
    if (namesValid_ && tAccessTable::Generation(ttPoint) != namesGeneration_) {
        // A point row written by someone else: its name may be one not kept.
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
    return !MayBeKept(StoredNameHash(name));
}

void tDCImportWriter::IDList(const tZorPointTbl& point, tIDList* ids, int all)
{
    if (point.PointID == 0 && point.Name[0] != 0 && NamesKnownAbsent(point.Name)) {
        ClearList(ids);
        return;
    }
    tImportWriter::IDList(point, ids, all);
}

int tDCImportWriter::Create(const tZorPointTbl& point)
{
    const bool kept = namesValid_ && tAccessTable::Generation(ttPoint) == namesGeneration_;
    const int created = tImportWriter::Create(point);
    if (!kept) return created;
    if (created) KeepName(StoredNameHash(point.Name));
    // What the creation wrote besides the point row (its pending data) drops the names at the
    // next search unless it was the point row alone.
    const unsigned long after = tAccessTable::Generation(ttPoint);
    if (after == namesGeneration_ + (created ? 1 : 0)) namesGeneration_ = after;
    return created;
}

void tDCImportWriter::Finish()
{
    DropNames();
    tImportWriter::Finish();
}

void tDCImportWriter::Abandon()
{
    DropNames();
    tImportWriter::Abandon();
}
