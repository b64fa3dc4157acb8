#pragma once
// The baseline report of the project's selection: a one-row solution record for every selected
// pair whose vector is a baseline (not a kinematic epoch), reported as one report set.
#include <deque>
#include <vector>

#include "baseline-engine/interface/ferrixrun.h"
#include "engine/access/tSelectionSet.h"

struct tSelectedSolutions {
    // Each record points at its row: moved, never copied.
    tSelectedSolutions() = default;
    tSelectedSolutions(tSelectedSolutions&&) = default;
    tSelectedSolutions(const tSelectedSolutions&) = delete;
    tSelectedSolutions& operator=(const tSelectedSolutions&) = delete;

    std::deque<FerrixSolution> records;
    std::deque<FerrixSolutionRow> rows;
    // The records in selection order.
    std::vector<const FerrixSolution*> List() const;
};

// The row kind a report takes for a vector of that stored vector type (1 epoch 2, 5 3,
// 6 kinematic-list baseline 1, any other value 0); only kinds 0 and 1 are reported.
int ReportKindOfVectorType(int vectorType);

// The records of the selection's pairs, in selection order. The walk stops at the first selected
// pair, or vector of a pair, that is not in the project; a pair without a vector is passed over.
tSelectedSolutions SelectedSolutions(const tSelectionSet& selection);
// The number of those records (what enables the report).
int ReportableSelectedPairs(const tSelectionSet& selection);
// The report of those records, finished and shown.
void ReportSelectedBaselines(const tSelectionSet& selection);
