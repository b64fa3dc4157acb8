// The baseline report of the project's selection.
#include "baseline/reports/tSelectedBaselines.h"

#include "baseline/reports/tBaselineReport.h"
#include "baseline/results/tProcessingQueries.h"
#include "engine/access/tSelectionSet.h"
#include "engine/access/tSourceReference.h"
#include "engine/db/tTableRS.h"
#include "engine/records/tRecordHandle.h"
#include "engine/schema/tTableRows.h"

#include <algorithm>
#include <cstring>
#include <string>

// Turns a selection into solution records and hands them to the baseline report. SelectedSolutions
// goes from each selected pair to its vector and builds one row and one record for a vector it
// keeps; ReportableSelectedPairs does the same full walk just to count them. The records point at
// rows held in the same object and List gives pointers into that object, so it must outlive the
// report call, as the local in ReportSelectedBaselines does.
std::vector<const FerrixSolution*> tSelectedSolutions::List() const
{
    std::vector<const FerrixSolution*> list;
    for (const FerrixSolution& record : records) list.push_back(&record);
    return list;
}

int ReportKindOfVectorType(int vectorType)
{
    switch (vectorType) {
    case 1: return 2;
    case 5: return 3;
    case 6: return 1;
    default: return 0;
    }
}

tSelectedSolutions SelectedSolutions(const tSelectionSet& chosen)
{
    tSelectedSolutions out;
    const tSelectionSet selection(chosen);
    tPointObsPairRS pairs;
    tVectorRS vectors;
    pairs.Open(nullptr, 3, 3, 512);
    vectors.Open(nullptr, 3, 3, 512);
    for (int i = 0; i < selection.GetSize(); ++i) {
        const tRecordHandle handle = selection.GetAt(i);
        if (handle.TableType() != static_cast<tTableType>(52)) continue;
        if (pairs.SeekByHandle(handle.recordID) != 1) break;
        const tPointObsPairTbl pair = pairs.RowData();
        if (pair.VectorID == 0) continue;
        if (vectors.SeekByHandle(pair.VectorID) != 1) break;
        const tVectorTbl vector = vectors.RowData();
        const int kind = ReportKindOfVectorType(vector.SolutionQuality);
        // Types 1 and 5 give kinds 2 and 3 and stop here, before anything is appended, so rows and
        // records stay equally long.
        if (kind != 0 && kind != 1) continue;

        // Appending to a deque leaves references to its earlier elements valid. In a vector,
        // growth would leave the record.rows pointers set below dangling.
        FerrixSolutionRow& row = out.rows.emplace_back();
        row = {};
        row.zero = vector.VectorID;
        // The translated type is the row's kind, as the processing store wrote it into the type
        // column; the record is a stored solution, as the processing window hands one over.
        row.kind = kind;
        row.ordinal = vector.SatelliteCount;  // the vector's solution number in its result file
        long from = 0, to = 0;
        VectorEndSegments(vector.VectorID, from, to);
        row.firstOccupation = static_cast<std::int32_t>(from);
        row.secondOccupation = static_cast<std::int32_t>(to);

        FerrixSolution& record = out.records.emplace_back();
        record = {};
        record.hostField = vector.SolutionID;
        record.kind = 1;
        if (vector.SourceReferenceID != 0) {
            const tSourceReference source(static_cast<long>(vector.SourceReferenceID));
            const std::string path = source.FullPath().str();
            // At most one byte less than the field is copied into the zeroed record, so the text
            // stays terminated; a longer path is cut.
            std::memcpy(record.resultFile, path.data(), std::min(path.size(), sizeof record.resultFile - 1));
        }
        record.rowCount = 1;
        record.rows = &row;
    }
    vectors.Close();
    pairs.Close();
    return out;
}

int ReportableSelectedPairs(const tSelectionSet& selection)
{
    return static_cast<int>(SelectedSolutions(selection).records.size());
}

void ReportSelectedBaselines(const tSelectionSet& selection)
{
    const tSelectedSolutions chosen = SelectedSolutions(selection);
    ReportBaselineSolutions(chosen.List());
}
