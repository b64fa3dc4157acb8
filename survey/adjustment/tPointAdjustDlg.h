#pragma once
// The point pair dialog of the coordinate adjustment tools: for each pair a project point (or typed
// coordinates) and where it should be, five rows of a tree list box per pair; from the pairs the
// site adjustment calculator gives the plane similarity (coordinate mode) or the inclined height
// plane (height mode), with the scale or slope and the largest residual shown live and every pair
// marked in the plan view.
#include "framework/app/tDialog.h"
#include "framework/app/tTreeListBox.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "platform/mfc/Controls.h"
#include "survey/adjustment/tAdjustmentPointList.h"

#include <cstdint>

class tPointAdjustDlg : public tDialog {
public:
    enum {
        IDD = 181,
        kList = 1015,
        kExchange = 1016,  // the hidden edit through which the rows' values are exchanged
        kInsert = 1025,
        kDelete = 1028,
        kHead = 7616,
        kResult = 7617,
        kValue = 7618,
        kResidual = 7619,
        kRowsPerPair = 5,
    };
    enum : int { kHeightMode = 0, kCoordinateMode = 1 };

    // The caller's list, parameters, origin point and computed flag are written only on OK: the
    // dialog computes into its own copies while the user browses.
    tPointAdjustDlg(int mode, int* computed, tAdjustmentPointList* list, long* originPoint,
                    tTolvarSiteAdjustmentParameters* parameters, CWnd* parent);
    ~tPointAdjustDlg() override;

    BOOL DoSemiModal() override;
    INT_PTR DoModal() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    int DoFFI(tFFI* ffi) override;

    tTreeListBox& List() { return m_list; }
    const tAdjustmentPointList& WorkingList() const { return m_working; }
    const tAdjustmentPointList& CheckedList() const { return m_checked; }
    int HighlightedPair() const { return m_highlighted; }
    // The dialog's own results of the last computation.
    const tTolvarSiteAdjustmentParameters& Parameters() const { return m_parameters; }
    int Computed() const { return m_computed; }
    double LargestResidual() const { return m_largest; }
    int PairOfLargestResidual() const { return m_largestPair; }
    // The item field a row of a pair edits: 0 source point, 1 to 4 as the mode's table.
    double* Coordinate(tAdjustmentPointListItem& pair, int field) const;
    int FieldType(int field) const;

    void OnRowSelected();
    void OnInsertPair();
    void OnDeletePair();
    void SelectRow(int pair, int field);
    // The pairs that can be computed; with complain the first incomplete one is shown and selected.
    int CheckPairs(tAdjustmentPointList& checked, int complain);
    int ComputeParameters();
    void UpdateSummary();

protected:
    void OnRowEdited(NMHDR* header, LRESULT* result);

private:
    void BuildPairRows(int row);
    void ExchangeRow(CDataExchange* pDX, int row);
    int SaveRow(int row, BOOL save);
    int ApplyRowEdit(int row, int save);
    bool IsPairEmpty(int pair, bool checkTexts) const;
    void EnsureEmptyLastPair();
    void HighlightPair(int row);
    void UpdatePairMarker(int pair);
    int InputGroupEnd(int field) const;

    int m_mode;
    CWnd* m_tool;  // the calling tool, activated again when the dialog closes
    int* m_callerComputed;
    tAdjustmentPointList* m_caller;
    long* m_callerOrigin;
    tTolvarSiteAdjustmentParameters* m_callerParameters;
    tAdjustmentPointList m_working;
    tAdjustmentPointList m_checked;
    tTolvarSiteAdjustmentParameters m_parameters;
    int m_computed = 0;
    long m_origin = 0;
    int m_highlighted = -1;
    double m_largest = 0;
    int m_largestPair = 0;
    tTreeListBox m_list;

    DECLARE_MESSAGE_MAP()
};

// A tool's run of the pair dialog: the tool hides while the dialog is open and takes the computed
// parameters when it is activated again.
struct tPointPairRun {
    int computed = 0;
    long originPoint = 0;
    tTolvarSiteAdjustmentParameters parameters;
    bool open = false;

    // Hides the tool and opens the dialog of the mode over the tool's pairs.
    void Open(int mode, tAdjustmentPointList& pairs, tDialog& tool);
    // On the tool's activation: kNotBack unless the dialog was open; else (once) the tool is shown,
    // OK is its default button again, and kBackComputed when the dialog computed parameters.
    enum Return { kNotBack, kBack, kBackComputed };
    Return Returned(tDialog& tool, int computeButton);
};
