#pragma once
// The point constraint dialog (template 4044): every point of the network in a grid with its
// coordinates in grid, local or WGS-84 terms, the components the adjustment holds, and the control
// values it holds them at. Three check boxes fix or free the horizontal position, the elevation
// and the ellipsoidal height of the selected points (only where the network's observations reach
// the component); a value typed into the grid fixes its component. Nothing is written before OK;
// OK writes the fix flags, the control coordinates that no existing record supplies, and
// recomputes each changed point, all in one undo step.
#include "adjust/network/tAdjustNetwork.h"
#include "framework/app/tDialog.h"
#include "base/gridctl/CGXGridWnd.h"
#include "engine/base/tString.h"
#include "engine/base/tValueTypes.h"
#include "engine/records/tRecordHandle.h"

#include <cstdint>
#include <memory>
#include <vector>

template <class T> class tTypedConverterBase;
class tPointConstraintDlg;
class tLLCoordinateRS;
class tNECoordinateRS;
struct tZorPointTbl;
namespace Recompute {
class tRecomputePoint;
}

// One network point of the dialog.
struct tConstraintRow {
    tString name;
    tNEE current;
    tLLH currentWGS;
    std::int32_t observed = 0;     // components the observations determine at the station
    std::int32_t fixed = 0;        // held when the dialog opened (replaced by the edited mask on OK)
    std::int32_t edited = 0;       // held as edited
    std::int32_t status = 0;       // components whose best coordinate comes from a record
    long pointID = 0;
    std::int32_t changes = 0;      // 1 horizontal, 2 height, 4 elevation value edited, 8 mask changed
    std::int32_t editedValues = 0; // 1, 2, 4: values typed into the grid
    tNEE controlNEE;
    tLLH controlWGS;
    tRecordHandle horizontalRecord, heightRecord, elevationRecord;
    // A station whose point could not be sought at opening: shown, never applied.
    bool hasData = true;
};

class tConstraintGrid : public CGXGridWnd {
public:
    explicit tConstraintGrid(tPointConstraintDlg& dialog) : dialog_(dialog) {}
    bool OnHeaderClicked(ROWCOL row, ROWCOL col, UINT flags, CPoint pt) override;
    void OnChangedSelection(const CGXRange* range, bool dragging, bool byKey) override;
    // The grid selects whole rows: a click on a point's name or on any of its cells.
    bool LimitSelection(CGXRange* range, bool dragging, bool byKey) override;
    bool ValidateCell(ROWCOL row, ROWCOL col) override;
    void SortKey(ROWCOL row, ROWCOL col, const CGXSortInfo& info, const CGXStyle& style, CString& key) override;
    void CellStyle(ROWCOL row, ROWCOL col, CGXStyle& style, GXModifyType mt, int type) override;
    void OnViewSizeChanged() override;

private:
    tPointConstraintDlg& dialog_;
};

class tPointConstraintDlg : public tDialog {
public:
    enum { IDD = 4044 };
    enum { kGrid = 1572, kGridMode = 1691, kLocalMode = 1413, kWGSMode = 1692 };
    enum { kHorizontalBox = 4076, kElevationBox = 4078, kHeightBox = 4077, kLabel = 4140 };
    // Column headers, the label's format, the undo step and the unreadable value.
    static constexpr unsigned kNameHeader = 40066, kLocalLatitudeHeader = 40067, kLocalLongitudeHeader = 40068,
                              kWGSLatitudeHeader = 40069, kWGSLongitudeHeader = 40070, kFixHeader = 40071,
                              kUndoText = 40072, kNotANumber = 40073, kLabelFormat = 40279;
    // Ours: the grid headers of the survey texts and the opening status text.
    static constexpr unsigned kEastingHeader = 58600, kNorthingHeader = 58601, kHeightHeader = 58602,
                              kElevationHeader = 58603, kOpeningText = 58604,
                              kWriteFailedText = 58605;
    // The control coordinate source: text 81 under type 150.
    static constexpr unsigned kControlSourceText = 81;
    static constexpr long kControlSourceType = 150;
    static constexpr int kColumns = 6;

    explicit tPointConstraintDlg(tAdjustNetwork* network = nullptr, CWnd* parent = nullptr);
    ~tPointConstraintDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnModeClicked();
    void OnBoxClicked();
    // The system menu's 40011 and 40015 go to the main frame as commands.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // 0 grid, 1 local, 2 WGS-84.
    int Mode() const { return mode_; }
    void SetMode(int mode);
    tConstraintGrid& Grid() { return grid_; }
    const std::vector<tConstraintRow>& Rows() const { return rows_; }
    // The row record of a grid row (its name cell's item value).
    int RecordOf(ROWCOL gridRow);
    // The grid row showing a row record.
    ROWCOL GridRowOf(int record);
    std::vector<int> SelectedRecords();

    // The grid's operations.
    void OnHeader(ROWCOL col);
    void OnSelection();
    bool Validate(ROWCOL row, ROWCOL col, const CString& text);
    bool SortKeyOf(ROWCOL row, ROWCOL col, CString& key);
    void SelectedStyle(ROWCOL row, ROWCOL col, CGXStyle& style);

    // The columns widened to the grid's width (once).
    void WidenColumns();

    // The edit of one coordinate component of a row's control coordinate (by grid column).
    void StoreEditedValue(tConstraintRow& row, ROWCOL col, double value);

private:
    void BuildRow(const tZorPointTbl& point, tConstraintRow& row);
    void LoadControlCoordinates(tConstraintRow& row);
    void SetUpColumns();
    void FillGrid();
    void ShowRow(ROWCOL gridRow, tConstraintRow& row);
    void Sort();
    void RefreshCheckBoxes();
    void SelectFromSelectionSet();
    void ApplyRow(tZorPointTbl& point, tConstraintRow& row);
    void WriteControlCoordinates(tZorPointTbl& point, tConstraintRow& row);
    bool EastFirst() const;
    // The converter of a coordinate column in the current mode.
    const tTypedConverterBase<double>* ConverterOf(ROWCOL col) const;
    tLLH LocalOf(const tLLH& wgs, double elevation) const;
    tLLH WGSOf(const tLLH& local, double elevation) const;

    tAdjustNetwork* network_;
    tConstraintGrid grid_;
    std::vector<tConstraintRow> rows_;
    std::unique_ptr<tLLCoordinateRS> llRows_;
    std::unique_ptr<tNECoordinateRS> neRows_;
    // The recompute of the points' best coordinates, one for the dialog's life.
    std::unique_ptr<Recompute::tRecomputePoint> recompute_;
    std::unique_ptr<tTypedConverterBase<double>> northing_, easting_, height_, latitude_, longitude_;
    int mode_ = 0;
    bool boxEnabled_[3] = {false, false, false}; // horizontal, elevation, height
    ROWCOL sortColumn_ = 5;
    bool sortDescending_ = true;
    bool muted_ = false;
    bool widened_ = false;

    DECLARE_MESSAGE_MAP()
};

namespace point_constraints {
// Fills the point constraint command of the adjustment's command map.
void Install();
[[noreturn]] void Fail();
}  // namespace point_constraints
