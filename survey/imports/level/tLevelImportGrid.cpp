/*
 * Shows the level observations row by row and turns ticks, renamed points and benchmark elevations
 * into changes of the observations themselves. Rows carry bare pointers to observations as item
 * data, and each row's run number is the row where its run begins. A turning point takes two rows,
 * the foresight as lead row and the next backsight below it with a static name cell. After ticks
 * change, Recalculate enables the intermediate boxes, carries elevations down the runs and
 * refreshes the benchmark panel, in that order.
 */
#include "survey/imports/level/tLevelImportGrid.h"

#include "engine/base/StringHelpers.h"
#include "engine/comconvert/tCOMRealConverter.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "survey/imports/level/tLevelFileImportDialog.h"

namespace level_grid {

using level_import::IsNull;

tString Format(int type, double value)
{
    if (IsNull(value)) return tString();
    tTypeConversionLibrary* library = tTypeConversionLibrary::GetLibrary();
    const auto* converter =
        library ? dynamic_cast<const tTypedConverterBase<double>*>(library->Cvtr(static_cast<tSurveyFieldTypes>(type)))
                : nullptr;
    tString text;
    // Without a converter, or when it fails, the value is shown with three decimals and no unit
    // conversion.
    if (converter && converter->ToString(value, text)) return text;
    char b[32];
    std::snprintf(b, sizeof b, "%.3f", value);
    return tString(b);
}

bool IsBacksight(const tLevelObs* o) { return o && o->side == lsBacksight; }
bool IsSight(const tLevelObs* o) { return o && (o->side == lsForesight || o->side == lsBacksight); }
bool IsIntermediate(const tLevelObs* o) { return o && o->side >= lsIntermediate && o->side <= lsVisual; }

double Sum3(double h, double r, double reading)
{
    // The null value is a plain large number, so the test must come first: a null height minus a
    // null reading would give 0 and pass for a real elevation. With height 100, backsight 1.5 and
    // reading 1.2 the result is 100.3.
    return IsNull(h) || IsNull(r) || IsNull(reading) ? level_import::kNull : h + r - reading;
}

} // namespace level_grid

tString tLevelImportGrid::HeightText(double value) { return level_grid::Format(71, value); }
tString tLevelImportGrid::DistanceText(double value) { return level_grid::Format(73, value); }

bool tLevelImportGrid::IsLeadRow(ROWCOL row)
{
    CGXStyle style;
    GetStyleRowCol(row, kName, style);
    // A static control in the name cell marks the second row of a point; its name follows the lead
    // row above.
    return !(style.GetIncludeControl() && style.GetControl() == GX_IDS_CTRL_STATIC);
}

void tLevelImportGrid::SetRunNumber(ROWCOL row, ROWCOL run)
{
    SetStyleRange(CGXRange(row, kRun), CGXStyle().SetItemData(static_cast<DWORD_PTR>(run)));
}

ROWCOL tLevelImportGrid::GetRunNumber(ROWCOL row) const { return static_cast<ROWCOL>(GetItemDataRowCol(row, kRun)); }

void tLevelImportGrid::SetObservation(ROWCOL row, tLevelObs* obs)
{
    // A new row may add a sight to a point, so the name index is rebuilt at its next use.
    nameIndexValid_ = false;
    SetStyleRange(CGXRange(row, kCheck), CGXStyle().SetItemDataPtr(obs));
    if (merged_.size() <= row) merged_.resize(row + 1, -1);
}

tLevelObs* tLevelImportGrid::GetObservation(ROWCOL row) const
{
    // The grid does not own the observation, which must therefore outlive the row.
    return reinterpret_cast<tLevelObs*>(GetItemDataRowCol(row, kCheck));
}

void tLevelImportGrid::SetUse(ROWCOL row, bool use)
{
    tLevelObs* o = GetObservation(row);
    if (!o) return;
    o->use = use ? 1 : 0;
    // The tick is stored for both rows of a point, but the second row has no check box value to
    // update.
    if (IsLeadRow(row)) SetStyleRange(CGXRange(row, kCheck), CGXStyle().SetValue(use ? "1" : "0"));
}

ROWCOL tLevelImportGrid::GetBenchmarkRow(ROWCOL row)
{
    if (row == 0 || row > GetRowCount()) return 0;
    const ROWCOL b = GetRunNumber(row);
    if (b == 0) return 0;
    // Searches from the run's first row for its first ticked backsight and gives up where the next
    // run starts. If a run starts at row 4 and the first ticked backsight is row 6, the answer is
    // 5, the lead row of that turning point. 0 means that the run has no benchmark.
    for (ROWCOL i = b; i <= GetRowCount(); ++i) {
        const tLevelObs* o = GetObservation(i);
        if (i > b && o && o->startsRun) return 0;
        if (level_grid::IsBacksight(o) && o->use) return i == b ? b : i - 1;
    }
    return 0;
}

void tLevelImportGrid::SetBenchmarkElevation(double elevation, int quality)
{
    if (benchmarkRow_ == 0) return;
    if (tLevelObs* o = GetObservation(benchmarkRow_)) {
        o->elevation = elevation;
        o->quality = quality;
    }
    // The backsight below the lead row is the same point and is the one whose elevation the run
    // writer stores, so both observations must agree.
    const ROWCOL next = benchmarkRow_ + 1;
    if (next <= GetRowCount() && !IsLeadRow(next))
        if (tLevelObs* o = GetObservation(next)) {
            o->elevation = elevation;
            o->quality = quality;
        }
}

void tLevelImportGrid::SelectBenchmark(ROWCOL row)
{
    const ROWCOL r = GetBenchmarkRow(row);
    // Moving within the same run leaves the panel untouched.
    if (r == benchmarkRow_) return;
    benchmarkRow_ = r;
    if (!dialog_) return;
    dialog_->EnableBenchmarkPanel(r != 0);
    if (r == 0) return;
    const tLevelObs* o = GetObservation(r);
    if (o) dialog_->ShowBenchmark(HeightText(o->elevation), o->name, o->quality);
}

void tLevelImportGrid::SetMerged(ROWCOL row, bool merged)
{
    // -1 means that the row's covering is not known yet, so the first call always sets it.
    if (merged_.size() <= row) merged_.resize(row + 1, -1);
    const signed char state = merged ? 1 : 0;
    if (merged_[row] == state) return;
    merged_[row] = state;
    SetCoveredCellsRowCol(row, kSeed, row, merged ? kElevation : kSeed);
}

void tLevelImportGrid::ShowDesign(ROWCOL row, double elevation, double design)
{
    if (level_import::IsNull(design)) return;
    // With a design of 12.5 and an elevation of 12.3 the cell shows the difference 0.2. An unknown
    // elevation empties the cell, while a row without a design is left as it is.
    const double d = level_import::IsNull(elevation) ? level_import::kNull : design - elevation;
    SetStyleRange(CGXRange(row, kDesign), CGXStyle().SetValue(HeightText(d).GetString()));
}

void tLevelImportGrid::ShowBenchmarkElevation(ROWCOL row, double elevation, double design)
{
    // The cells are parted first, since the picture and the elevation each need their own.
    SetMerged(row, false);
    SetStyleRange(CGXRange(row, kSeed), CGXStyle().SetValue(kBenchmarkPicture));
    SetStyleRange(CGXRange(row, kElevation), CGXStyle().SetValue(HeightText(elevation).GetString()));
    ShowDesign(row, elevation, design);
}

void tLevelImportGrid::ShowCarriedElevation(ROWCOL row, double elevation, double design)
{
    SetMerged(row, true);
    SetStyleRange(CGXRange(row, kSeed), CGXStyle().SetValue(HeightText(elevation).GetString()));
    ShowDesign(row, elevation, design);
}

void tLevelImportGrid::ClearElevation(ROWCOL row)
{
    // Clears the display alone; the observation keeps its elevation, which CarryElevations may
    // still use.
    SetMerged(row, true);
    SetStyleRange(CGXRange(row, kSeed), CGXStyle().SetValue(""));
    SetStyleRange(CGXRange(row, kDesign), CGXStyle().SetValue(""));
}

const std::vector<ROWCOL>& tLevelImportGrid::RowsNamed(const tString& name)
{
    auto key = [](const tString& text) {
        CString lower(text);
        lower.MakeLower();
        return lower.str();
    };
    // The index holds foresights and backsights under lower-case names, so "P1" and "p1" are one
    // point here. The returned reference is good until the next rebuild.
    if (!nameIndexValid_) {
        nameIndex_.clear();
        for (ROWCOL i = 1; i <= GetRowCount(); ++i) {
            const tLevelObs* o = GetObservation(i);
            if (level_grid::IsSight(o)) nameIndex_[key(o->name)].push_back(i);
        }
        nameIndexValid_ = true;
    }
    static const std::vector<ROWCOL> none;
    auto it = nameIndex_.find(key(name));
    return it == nameIndex_.end() ? none : it->second;
}

void tLevelImportGrid::SetUseByName(ROWCOL row, bool use)
{
    const tLevelObs* o = GetObservation(row);
    // Intermediate readings are not spread: ticking one leaves the other rows of its point alone.
    if (!level_grid::IsSight(o)) return;
    for (ROWCOL i : RowsNamed(o->name))
        if (i != row) SetUse(i, use);
}

void tLevelImportGrid::CarryElevations()
{
    using level_import::IsNull;
    using level_import::kNull;
    // known turns true at the first ticked backsight of a run, the benchmark; h is the height of
    // the last turning point and r the backsight reading on it. With h 100 and r 1.5, an
    // intermediate of 1.2 gets 100.3 and leaves h alone, while a foresight of 0.8 gets 100.7 and
    // makes that the new h.
    bool known = false;
    double h = kNull, r = kNull;
    const bool locked = LockUpdate(true);
    for (ROWCOL i = 1; i <= GetRowCount(); ++i) {
        tLevelObs* o = GetObservation(i);
        if (!o) continue;
        if (o->startsRun) {
            known = false;
            h = r = kNull;
        }
        if (known) {
            // A benchmark without an elevation leaves the rest of its run unknown; elevations from
            // an earlier calculation are wiped.
            if (IsNull(h)) {
                o->elevation = kNull;
            } else if (o->side == lsBacksight) {
                o->elevation = h;
                r = o->reading;
            } else {
                o->elevation = level_grid::Sum3(h, r, o->reading);
                if (o->side == lsForesight) {
                    h = o->elevation;
                    // Until the next backsight there is no valid reading to measure from, so r is
                    // cleared.
                    r = kNull;
                }
            }
            // A backsight inside a known stretch shows nothing itself, because the foresight row
            // above already shows the shared point's elevation.
            if (o->side != lsBacksight) {
                if (o->use) ShowCarriedElevation(i, o->elevation, o->designElevation);
                else ClearElevation(i);
            }
        } else if (o->side == lsBacksight && o->use) {
            known = true;
            // A benchmark without its own elevation takes the one held by the observation before
            // it in the run. An elevation already present is kept.
            if (IsNull(o->elevation)) o->elevation = h;
            h = o->elevation;
            ShowBenchmarkElevation(o->startsRun ? i : i - 1, h, o->designElevation);
            r = o->reading;
        } else {
            ClearElevation(i);
            h = o->elevation;
            r = kNull;
        }
    }
    // The earlier lock state is restored rather than simply unlocked, since OnCheckBoxClicked
    // holds its own lock around this call.
    LockUpdate(locked);
}

void tLevelImportGrid::EnableIntermediateChecks()
{
    bool seen = false;
    for (ROWCOL i = 1; i <= GetRowCount(); ++i) {
        const tLevelObs* o = GetObservation(i);
        if (!o) continue;
        if (o->startsRun) seen = false;
        // An intermediate reading can be ticked after a ticked backsight in the same run, because
        // without one there is no start point to measure it from.
        if (o->side == lsBacksight && o->use) seen = true;
        if (level_grid::IsIntermediate(o)) {
            CGXStyle style;
            GetStyleRowCol(i, kCheck, style);
            if (style.GetEnabled() != seen) SetStyleRange(CGXRange(i, kCheck), CGXStyle().SetEnabled(seen));
        }
    }
}

void tLevelImportGrid::Recalculate()
{
    EnableIntermediateChecks();
    CarryElevations();
    ROWCOL row = 0, col = 0;
    if (GetCurrentCell(row, col)) SelectBenchmark(row);
}

bool tLevelImportGrid::CanStartSelection(ROWCOL row, ROWCOL col, UINT flags, CPoint pt)
{
    if (col == kCheck) return tMultiColSelectionGrid::CanStartSelection(row, col, flags, pt);
    // Selections are confined to the check column; starting one elsewhere drops the present
    // selection.
    ClearSelection();
    return false;
}

bool tLevelImportGrid::OnHeaderClicked(ROWCOL row, ROWCOL col, UINT flags, CPoint pt)
{
    if (row == 0 && col == kCheck && GetRowCount() > 0) {
        SetCurrentCell(1, kCheck);
        rules_.anchorColumn = kCheck;
        SelectRange(CGXRange(1, kCheck, GetRowCount(), kCheck));
        return true;
    }
    return tMultiColSelectionGrid::OnHeaderClicked(row, col, flags, pt);
}

void tLevelImportGrid::OnCheckBoxClicked(ROWCOL row, ROWCOL col)
{
    if (col == kCheck) {
        // The clicked box's new state goes to every selected row, so a mixed selection ends up
        // uniform.
        const bool state = GetValueRowCol(row, col) == "1";
        CRowColArray first, last;
        // With no rows selected, the current cell's row is used, or the clicked row if there is no
        // current cell.
        if (!GetSelectedRows(first, last) || first.empty()) {
            ROWCOL current = row, currentCol = col;
            GetCurrentCell(current, currentCol);
            first.assign(1, current);
            last.assign(1, current);
        }
        const bool locked = LockUpdate(true);
        for (std::size_t k = 0; k < first.size() && k < last.size(); ++k)
            for (ROWCOL i = first[k]; i <= last[k]; ++i) {
                SetUse(i, state);
                SetUseByName(i, state);
            }
        Recalculate();
        LockUpdate(locked);
    }
    tMultiColSelectionGrid::OnCheckBoxClicked(row, col);
}

bool tLevelImportGrid::OnEndEditing(ROWCOL row, ROWCOL col)
{
    if (col == kName && IsLeadRow(row)) {
        const CString text = GetValueRowCol(row, col);
        nameIndexValid_ = false;
        if (tLevelObs* o = GetObservation(row)) o->name = tString(text);
        // The second row of a turning point holds its own observation, so the new name is copied
        // there too; otherwise the run would end and go on under different names.
        if (row + 1 <= GetRowCount() && !IsLeadRow(row + 1))
            if (tLevelObs* next = GetObservation(row + 1)) next->name = tString(text);
        if (dialog_ && GetBenchmarkRow(row) == row) dialog_->ShowBenchmarkName(tString(text));
    }
    return true;
}

void tLevelImportGrid::OnMovedCurrentCell(ROWCOL row, ROWCOL)
{
    if (row != 0) SelectBenchmark(row);
}
