#pragma once
// The editor of the calibration point pairs: each pair a small tree of a tree list box (GPS point,
// control point and use rows, and under each point row, on demand, the rows of typed coordinates),
// picks in the plan view filling a point or a whole coordinate, a mark of every pair in the plan
// view with the current one highlighted, and a live summary of a trial calibration.
#include "framework/app/tDialog.h"
#include "framework/app/tTreeListBox.h"
#include "platform/mfc/Controls.h"
#include "survey/calibration/tCalibrationPointList.h"

#include <cstdint>
#include <vector>

class tCalibrationDlg;

// Removes every pair mark from the plan view's model.
void RemoveAllPairMarks();
// Gives every pair of the list a new mark.
void CreatePairMarks(tCalibrationPointEntries& list);
// The pair's mark: the grid position of its WGS-84 side joined to its control position; made when
// the pair has none.
void UpdatePairMark(tCalibAdjustmentPointListItem& pair);
// Checks every pair that is not blank and is used; 0 with the index and the message of the last
// failing pair.
int ValidatePairs(const tCalibrationPointEntries& list, int& failingPair, tString& message);
// Both point ids 0 and all six coordinates null.
int IsBlankPair(const tCalibAdjustmentPointListItem& pair);
// The text of a use (0 to 3).
tString UseText(std::int32_t use);

class tCalibPointListDlg : public tDialog {
public:
    enum {
        IDD = 7515,
        kHelpID = 33451,
        kList = 1015,
        kInsert = 1025,
        kDelete = 1028,
        kScale = 1372,
        kSlope = 1366,
        kHorizontal = 1367,
        kVertical = 1368,
        // The hidden edit through which the rows' values are exchanged.
        kExchange = 1016,
    };
    // Row kinds (survey field types).
    enum : std::int32_t {
        kGPSPointRow = 13,
        kControlPointRow = 14,
        kLatitudeRow = 118,
        kLongitudeRow = 119,
        kHeightRow = 120,
        kEastingRow = 69,
        kNorthingRow = 70,
        kElevationRow = 71,
        kUseRow = 168,
    };
    struct tCalibLocalNodeData {
        std::int32_t pair = 0;
        std::int32_t kind = 0;
    };

    // The caller's list is written only on OK.
    tCalibPointListDlg(tCalibrationPointEntries* list, tCalibrationDlg* parent);
    ~tCalibPointListDlg() override;

    void RemoveMarksOnClose(int on) { m_removeMarksOnClose = on; }
    BOOL DoSemiModal() override;
    INT_PTR DoModal() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    int DoFFI(tFFI* ffi) override;

    tTreeListBox& List() { return m_list; }
    const tCalibrationPointEntries& WorkingList() const { return m_working; }
    const std::vector<tCalibLocalNodeData>& RowMap() const { return m_rows; }
    int HighlightedPair() const { return m_highlighted; }

    // Rows of the pair (the first, -1 when none) and the pair of a row (-1 outside).
    int FirstRow(int pair) const;
    int PairOfRow(int row) const;
    int KindOfRow(int row) const;
    // The pairs without blank ones, checked; strict: the first failure is shown and selected,
    // lenient: failing pairs are left out.
    int CollectPairs(tCalibrationPointEntries& out, int lenient);

    void OnSelChange();
    void OnInsertPair();
    void OnDeletePair();
    void SelectPair(int pair);

    CEdit m_scale, m_slope, m_horizontal, m_vertical;
    CButton m_insert, m_delete;

protected:
    void OnRowEdited(NMHDR* header, LRESULT* result);
    void OnFillUseList(NMHDR* header, LRESULT* result);
    void OnExpandRow(NMHDR* header, LRESULT* result);

private:
    tTreeNode PointNode() const;
    void FillList();
    void AddPairRows(int row);
    void ExpandCoordinateRows(int row);
    void ExchangeRow(CDataExchange* pDX, int row);
    int ExchangePair(int pair, BOOL save);
    void AutoFillControlPoint();
    int CommitPair(int pair);
    void ResetUse(int pair, int forced);
    void EnsureBlankPair();
    void HighlightPair(int row);
    void UpdateSummary();
    void DefineRowField(tFFI* ffi, int row);
    void ExpandedSides(int pair, bool& gps, bool& control) const;
    void InsertRow(int row, const tTreeNode& node, tCalibLocalNodeData data);
    void DeleteRow(int row);

    tTreeListBox m_list;
    tCalibrationPointEntries* m_caller;
    tCalibrationPointEntries m_working;
    tCalibrationDlg* m_parent;
    tCalibAdjustmentPointListItem m_blank;
    int m_highlighted = -1;
    int m_removeMarksOnClose = 1;
    int m_commitDirection = 1;
    int m_previousRow = -1;
    std::vector<tCalibLocalNodeData> m_rows;

    DECLARE_MESSAGE_MAP()
};
