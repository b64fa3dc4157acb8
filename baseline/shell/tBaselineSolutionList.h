#pragma once
// The processing dialog's list of the solutions a run handed over: one row per solution record
// (owned by the processing session), its texts made from the record, a check box for whether the
// solution's vectors are accepted, and sorting by any column (a second click reverses).
#include "platform/mfc/Controls.h"
#include "engine/base/tString.h"

#include <map>
#include <vector>

struct FerrixSolution;

class tBaselineSolutionList : public CListCtrl {
public:
    enum { kColumns = 9 };
    // Sort keys.
    enum : int {
        kFromName = 0, kToName = 1, kRecordFrom = 2, kRecordTo = 3, kLength = 4, kSolution = 5, kRMS = 6, kRatio = 7,
        kRefVar = 8, kQuality = 9, kCheck = 10, kPair = 11,
    };
    struct tSortDescriptor {
        int key = 0;
        int direction = 1;
        tBaselineSolutionList* list = nullptr;
    };

    tBaselineSolutionList() = default;

    // The nine columns, report view with multiple selection, full-row select, header drag and
    // drop and check boxes. clientWidth and scrollWidth size the length column.
    void SetupColumns(int clientWidth, int scrollWidth);
    // A row at the end for the record, checked when it passed its filters: its index, or a
    // negative value when it could not be added.
    int AppendSolutionRow(FerrixSolution* record);
    // The text of a cell (column 0 and unknown columns: none).
    tString CellText(const FerrixSolution& record, int column) const;
    // Sorts by the column with its descriptor's direction, then reverses that direction.
    void OnColumnClick(int column);
    const tSortDescriptor& Descriptor(int column) const { return descriptors_[static_cast<std::size_t>(column)]; }

    // Sets the accepted column of every vector of the solution.
    static void AcceptVectorsOfSolution(long solutionID, bool accepted);
    // The comparison of two records under the descriptor (negative, zero or positive).
    static int Compare(const FerrixSolution* a, const FerrixSolution* b, const tSortDescriptor& descriptor);

protected:
    // A header click sorts by its column (the list handles it itself; the parent does not hear it).
    bool OnReflectedNotify(UINT code, NMLISTVIEW& nm) override;

private:
    void FillTexts(int index);
    long PairOf(const FerrixSolution& record) const;

    std::vector<tSortDescriptor> descriptors_;
    mutable std::map<const FerrixSolution*, long> pairs_;
    // The check states as the sort began (the rows move while the sort runs).
    std::map<const FerrixSolution*, bool> checks_;
};
