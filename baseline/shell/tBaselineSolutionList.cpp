/*
 * Fills the list of processed solutions from the session's records, sorts it on a header click and
 * writes the user's acceptance back to the database. SetupColumns has to run before the list is
 * used, because it builds the descriptors a header click looks up by column. A row's item data is
 * the pointer to its record, and both the cell texts and the comparison read the record through
 * it, so the records must outlive their rows. The pair ID found for a record is cached and shared
 * by texts and sorting. AcceptVectorsOfSolution works on the tables alone and needs no list.
 */
#include "baseline/shell/tBaselineSolutionList.h"

#include "baseline-engine/interface/ferrixctl.h"
#include "baseline-engine/interface/ferrixrun.h"
#include "baseline/results/tProcessingQueries.h"
#include "engine/access/tPacketUtility.h"
#include "engine/access/tSolutionConverter.h"
#include "engine/db/tTableRS.h"
#include "engine/records/tRecordHandle.h"
#include "engine/units/tConvert.h"
#include "platform/com/ComBase.h"
#include "platform/mfc/TempHeap.h"
#include "platform/win/WaitCursor.h"
#include "platform/win/WinCtrl.h"

#include <cstring>

namespace solution_list_impl {

// Gives 0 for a NaN on either side as well, since both comparisons are then false.
int Sign(double a, double b) { return a < b ? -1 : a > b ? 1 : 0; }

tString Summary(long pairID)
{
    // An ID of 0 or below means no pair, so the text stays empty and nothing is looked up.
    if (pairID <= 0) return tString();
    tPacketUtility utility;
    return utility.RecordHandleSummary(tRecordHandle(static_cast<tTableType>(52), pairID));
}

}  // namespace solution_list_impl

void tBaselineSolutionList::SetupColumns(int clientWidth, int scrollWidth)
{
    // The position in this array is the column index that CellText switches on, while key selects
    // the case in Compare, so the two numberings are independent. The 545 taken from the length
    // column is the sum of the other eight widths: a client width of 1000 with a scroll width of
    // 17 leaves it 438. Changing another width means changing 545 too.
    struct Column {
        unsigned text;
        int format;
        int width;
        int key;
    } const columns[kColumns] = {
        {5137, LVCFMT_CENTER, 30, kCheck},   {5138, LVCFMT_LEFT, 45, kPair},     {5139, LVCFMT_LEFT, 100, kFromName},
        {5140, LVCFMT_LEFT, 100, kToName},   {5141, LVCFMT_RIGHT, clientWidth - scrollWidth - 545, kLength},
        {5142, LVCFMT_RIGHT, 90, kSolution}, {5143, LVCFMT_RIGHT, 60, kRatio},   {5144, LVCFMT_RIGHT, 60, kRefVar},
        {5145, LVCFMT_RIGHT, 60, kRMS},
    };
    descriptors_.clear();
    for (int i = 0; i < kColumns; ++i) {
        InsertColumn(i, LoadStr(columns[i].text), columns[i].format, columns[i].width, i);
        // The descriptor carries the list's address because the sort callback captures nothing, so
        // the list must stay at this address. Direction 1 makes the first click sort ascending.
        descriptors_.push_back({columns[i].key, 1, this});
    }
    ModifyStyle(LVS_SINGLESEL, LVS_REPORT);
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT | 0x00000010 /* header drag and drop */ | LVS_EX_CHECKBOXES);
}

// The pair comes from the record's first row and is 0 for a record without rows; that 0 is cached
// too. A sort asks for both sides at every comparison, which is why the lookup is kept. The key is
// the record's address, so a record must neither move nor change its first row while listed.
long tBaselineSolutionList::PairOf(const FerrixSolution& record) const
{
    const auto it = pairs_.find(&record);
    if (it != pairs_.end()) return it->second;
    const long pair = record.rowCount > 0 && record.rows ? VectorPairID(record.rows[0].zero) : 0;
    pairs_[&record] = pair;
    return pair;
}

tString tBaselineSolutionList::CellText(const FerrixSolution& record, int column) const
{
    const FerrixSolutionRow* first = record.rowCount > 0 && record.rows ? &record.rows[0] : nullptr;
    switch (column) {
    // A record of kind 1 shows one pair. Other kinds span several rows, so the summaries of the
    // first and last rows' pairs are joined with a dash.
    case 1: {
        if (!first) return tString();
        if (record.kind == 1) return solution_list_impl::Summary(PairOf(record));
        const FerrixSolutionRow& last = record.rows[record.rowCount - 1];
        const std::string text = solution_list_impl::Summary(PairOf(record)).str() + "-" +
                                 solution_list_impl::Summary(VectorPairID(last.zero)).str();
        return tString(text);
    }
    // The length is bounded because a name that fills its field may have no terminating zero.
    case 2: return first ? tString(std::string(first->firstStation, strnlen(first->firstStation, sizeof first->firstStation))) : tString();
    case 3: return first ? tString(std::string(first->secondStation, strnlen(first->secondStation, 21))) : tString();
    case 4: return first && record.kind == 1 ? tConvert::Length(first->length) : tString();
    case 5:
        // The engine's own text of the pair, the two codes passed as bytes.
        return tString(ferrix_SolutionString(record.frequency & 0xFF, record.solutionType & 0xFF));
    case 6: return record.solutionType == 4 ? tConvert::BaselineRatio(record.valueE) : tString();
    case 7: return tConvert::BaselineRefVar(record.valueC7);
    case 8: return tConvert::BaselineRMS(record.entryValue);
    default: return tString();
    }
}

void tBaselineSolutionList::FillTexts(int index)
{
    const auto* record = reinterpret_cast<const FerrixSolution*>(GetItemData(index));
    if (!record) return;
    // Column 0 holds the check box and has no text, so filling begins at 1.
    for (int column = 1; column < kColumns; ++column) SetItemText(index, column, CellText(*record, column).GetString());
}

int tBaselineSolutionList::AppendSolutionRow(FerrixSolution* record)
{
    const int index = InsertItem(GetItemCount(), "");
    if (index < 0) return index;
    // A row without its record pointer could be neither filled nor sorted, so it is taken out
    // again and the caller gets -1.
    if (!SetItemData(index, reinterpret_cast<DWORD_PTR>(record))) {
        DeleteItem(index);
        return -1;
    }
    FillTexts(index);
    SetCheck(index, record && record->positions != 0);
    EnsureVisible(index, FALSE);
    return index;
}

// Equal values fall back to the order of the pair IDs, and in most cases that order turns with the
// direction as well. Missing records or a descriptor without a list compare as equal.
int tBaselineSolutionList::Compare(const FerrixSolution* a, const FerrixSolution* b, const tSortDescriptor& descriptor)
{
    using solution_list_impl::Sign;
    if (!a || !b || !descriptor.list) return 0;
    const tBaselineSolutionList& list = *descriptor.list;
    const int d = descriptor.direction;
    const int p = Sign(static_cast<double>(list.PairOf(*a)), static_cast<double>(list.PairOf(*b)));
    const FerrixSolutionRow* ra = a->rowCount > 0 && a->rows ? &a->rows[0] : nullptr;
    const FerrixSolutionRow* rb = b->rowCount > 0 && b->rows ? &b->rows[0] : nullptr;
    // The texts in the locale's collation, then the pair order.
    const auto texts = [&](const char* x, const char* y) {
        // strcoll promises only a sign, so its result is reduced to -1, 0 or 1 before the
        // direction is applied.
        const int c = std::strcoll(x, y);
        return (c < 0 ? -1 : c > 0 ? 1 : p) * d;
    };
    const auto numbers = [&](double x, double y) {
        const int c = Sign(x, y);
        return (c ? c : p) * d;
    };
    switch (descriptor.key) {
    case kFromName: return ra && rb ? texts(ra->firstStation, rb->firstStation) : 0;
    case kToName: return ra && rb ? texts(ra->secondStation, rb->secondStation) : 0;
    case kRecordFrom: return texts(a->firstFile, b->firstFile);
    case kRecordTo: return texts(a->secondFile, b->secondFile);
    case kLength:
        // A record of kind 0 or without rows sorts as length 0.
        return numbers(ra && a->kind != 0 ? ra->length : 0.0, rb && b->kind != 0 ? rb->length : 0.0);
    case kSolution: {
        int c = Sign(a->solutionType, b->solutionType);
        if (!c) c = Sign(a->frequency, b->frequency);
        return (c ? c : p) * d;
    }
    case kRMS: return numbers(ra ? ra->value232 : 0.0, rb ? rb->value232 : 0.0);
    case kRatio: {
        const bool fa = a->solutionType == 4, fb = b->solutionType == 4;
        // Fixed solutions stay above the others whichever way the list is sorted.
        if (fa && !fb) return -1;
        if (fb && !fa) return 1;
        // Two records that are both not fixed show no ratio, so they keep ascending pair order in
        // either direction.
        if (!fa) return p;
        // Ratios 3.5 and 2.0 give 1 under direction 1 and -1 under direction -1.
        return numbers(a->valueE, b->valueE);
    }
    case kRefVar: return numbers(a->valueC7, b->valueC7);
    case kQuality: return numbers(ra ? ra->value240 : 0.0, rb ? rb->value240 : 0.0);
    case kCheck: {
        const auto ia = list.checks_.find(a);
        const auto ib = list.checks_.find(b);
        // A record that is not in the snapshot taken by OnColumnClick has no known state and
        // compares as equal.
        if (ia == list.checks_.end() || ib == list.checks_.end()) return 0;
        const bool ca = ia->second, cb = ib->second;
        if (ca == cb) return p;
        // Ticked rows come first under direction 1.
        return (ca ? -1 : 1) * d;
    }
    case kPair: return p * d;
    default: return 0;
    }
}

void tBaselineSolutionList::OnColumnClick(int column)
{
    if (column < 0 || column >= static_cast<int>(descriptors_.size())) return;
    win::WaitCursorScope wait;
    tSortDescriptor& descriptor = descriptors_[static_cast<std::size_t>(column)];
    checks_.clear();
    for (int i = 0; i < GetItemCount(); ++i)
        checks_[reinterpret_cast<const FerrixSolution*>(GetItemData(i))] = GetCheck(i) != 0;
    // The control passes the callback the item data of two rows, not their indexes, so the values
    // cast here are record pointers.
    SortItems(
        [](LPARAM a, LPARAM b, LPARAM data) {
            return Compare(reinterpret_cast<const FerrixSolution*>(a), reinterpret_cast<const FerrixSolution*>(b),
                           *reinterpret_cast<const tSortDescriptor*>(data));
        },
        reinterpret_cast<DWORD_PTR>(&descriptor));
    // Turned only after the sort, so the next click on this column reverses it; other columns keep
    // their own direction.
    descriptor.direction = -descriptor.direction;
}

bool tBaselineSolutionList::OnReflectedNotify(UINT code, NMLISTVIEW& nm)
{
    if (code != LVN_COLUMNCLICK) return CListCtrl::OnReflectedNotify(code, nm);
    OnColumnClick(nm.iSubItem);
    return true;
}

void tBaselineSolutionList::AcceptVectorsOfSolution(long solutionID, bool accepted)
{
    // The IDs are collected and the query closed before any vector is edited through a second
    // recordset.
    std::vector<std::int32_t> ids;
    {
        tVectorRS query;
        const _variant_t value(solutionID);
        query.OpenWithValues("SELECT * FROM [Vector] WHERE [Vector].[SolutionID]=?", 1, &value);
        for (query.MoveFirst(); !query.IsEOF(); query.MoveNext()) ids.push_back(query.RowData().VectorID);
        query.Close();
    }
    tVectorRS vectors;
    vectors.Open(nullptr, 3, 3, 512);
    std::vector<std::int32_t> pairIDs;
    for (const std::int32_t id : ids) {
        // A vector that can no longer be found is passed over and its pair is not collected.
        if (vectors.SeekByHandle(id) != 1) continue;
        vectors.Edit();
        vectors.RowData().fVectorFlag1 = accepted ? 1 : 0;
        vectors.Update();
        pairIDs.push_back(vectors.RowData().PointObsPairID);
    }
    vectors.Close();
    // A solution the user keeps is offered to the adjustment, whether or not the quality filters
    // passed it: the user's tick is the last word on its use.
    if (!accepted || pairIDs.empty()) return;
    // Reached only on acceptance: withdrawing it leaves the pairs' adjustment flag as it was.
    tPointObsPairRS pairs;
    pairs.Open(nullptr, 3, 3, 512);
    for (const std::int32_t id : pairIDs) {
        // Several vectors may share a pair; once the first has set the flag, the repeats are
        // skipped here.
        if (id <= 0 || pairs.SeekByHandle(id) != 1 || pairs.RowData().fAdjustmentEnabled) continue;
        pairs.Edit();
        pairs.RowData().fAdjustmentEnabled = 1;
        pairs.Update();
    }
    pairs.Close();
}
