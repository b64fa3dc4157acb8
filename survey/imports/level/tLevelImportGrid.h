#pragma once
// The grid of the level import dialog: one row per observation, grouped into runs. The user ticks
// the observations to import (a ticked backsight starts level runs, a ticked sight ends one),
// renames points and sees the elevations carried from each run's benchmark. The grid writes the
// decisions straight into the observations the run writer reads.
//
// Columns: 1 (hidden) run number, 2 check box (item data: the observation), 3 point name,
// 4 backsight, 5 intermediate / stake-out / visual reading, 6 foresight, 7 and 8 elevation (merged
// except on a run's benchmark row, where 7 shows the benchmark picture), 9 distance,
// 10 description, 11 design elevation minus elevation.
#include "survey/imports/level/tLevelObs.h"
#include "survey/rawgps/tMultiColSelectionGrid.h"

#include <string>
#include <unordered_map>
#include <vector>

class tLevelFileImportDialog;

class tLevelImportGrid : public tMultiColSelectionGrid {
public:
    enum : ROWCOL { kRun = 1, kCheck = 2, kName = 3, kBS = 4, kIS = 5, kFS = 6, kSeed = 7, kElevation = 8,
                    kDistance = 9, kDescription = 10, kDesign = 11 };
    static constexpr const char* kBenchmarkPicture = "#BMP(3060)";

    explicit tLevelImportGrid(tLevelFileImportDialog* dialog) : dialog_(dialog) {}

    bool IsLeadRow(ROWCOL row);
    void SetRunNumber(ROWCOL row, ROWCOL run);
    ROWCOL GetRunNumber(ROWCOL row) const;
    void SetObservation(ROWCOL row, tLevelObs* obs);
    tLevelObs* GetObservation(ROWCOL row) const;
    void SetUse(ROWCOL row, bool use);
    ROWCOL GetBenchmarkRow(ROWCOL row);
    void SetBenchmarkElevation(double elevation, int quality);
    void SelectBenchmark(ROWCOL row);
    void ShowBenchmarkElevation(ROWCOL row, double elevation, double design);
    void ShowCarriedElevation(ROWCOL row, double elevation, double design);
    void ClearElevation(ROWCOL row);
    void SetUseByName(ROWCOL row, bool use);
    void CarryElevations();
    void EnableIntermediateChecks();
    void Recalculate();
    ROWCOL CurrentBenchmarkRow() const { return benchmarkRow_; }

    // Display texts of heights (field type 71) and distances (73); empty for the null value.
    static tString HeightText(double value);
    static tString DistanceText(double value);

    bool CanStartSelection(ROWCOL row, ROWCOL col, UINT flags, CPoint pt) override;
    bool OnHeaderClicked(ROWCOL row, ROWCOL col, UINT flags, CPoint pt) override;
    void OnCheckBoxClicked(ROWCOL row, ROWCOL col) override;
    bool OnEndEditing(ROWCOL row, ROWCOL col) override;
    void OnMovedCurrentCell(ROWCOL row, ROWCOL col) override;

private:
    void SetMerged(ROWCOL row, bool merged);
    void ShowDesign(ROWCOL row, double elevation, double design);

    tLevelFileImportDialog* dialog_;
    ROWCOL benchmarkRow_ = 0;
    // The foresight and backsight rows by point name in lower case, so that a tick spreads to the
    // rows of its point without a scan of the grid per row; made when first needed, forgotten when
    // rows are added or a point is renamed.
    const std::vector<ROWCOL>& RowsNamed(const tString& name);
    std::unordered_map<std::string, std::vector<ROWCOL>> nameIndex_;
    bool nameIndexValid_ = false;
    // Whether cells 7 and 8 of each row are merged now (index: row), so that a recalculation
    // changes the coverings only where they change.
    std::vector<signed char> merged_;
};
