#pragma once
// The insets of a GPS baseline (a Point Obs Pair and its processed vectors): the summary with the
// baseline's ends, mode, field method, time span, observation state and adjustment flag; the
// chosen vector's values in one of three forms at the marks or at the antennas, with the list of
// the pair's solutions; and the two places of a baseline that has no vector yet.
#include "framework/app/tObservationGroups.h"
#include "engine/schema/tTableRows.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/ToolTip.h"
#include "survey/panels/tSurveyDataInset.h"
#include "survey/panels/tVectorSolutionComboBox.h"

// The vector a baseline shows: its VectorID when not 0; else, for a pair of status 2, its lowest
// numbered vector; else 0 (also for a pair that cannot be read).
long ActiveVectorOfPair(long pairID);

inline constexpr UINT IDD_BASELINE_SUMMARY_INSET = 2026;
inline constexpr UINT IDD_BASELINE_INSET = 2053;
inline constexpr UINT IDD_POTENTIAL_BASELINE_INSET = 2054;
// The tool bar command of the baseline inset: delete every solution but the chosen one.
inline constexpr UINT ID_DELETE_OTHER_SOLUTIONS = 34030;

class tBaselineSummaryInset : public tSurveyDataInset {
    DECLARE_DYNAMIC(tBaselineSummaryInset)
public:
    explicit tBaselineSummaryInset(const tRecordHandle& pair);
    ~tBaselineSummaryInset() override;

    void DoDataExchange(CDataExchange* pDX) override;
    int ReloadData() override;
    int SaveData() override;
    void InitialiseUI() override;
    void UpdateUI() override;

    int Mode() const { return m_mode; }
    int FieldMethod() const { return m_fieldMethod; }
    bool HasCovariances() const { return m_hasCovariances; }
    bool AdjustmentFlagEditable() const { return m_adjustmentEditable != 0; }
    const tPointObsPairTbl& PairRow() const { return m_pair; }

    // Selection change of the state combo box; click of the adjustment check box.
    void OnStateChanged();
    void OnAdjustmentFlag();

protected:
    CComboBox m_state;
    CButton m_adjustment;
    int m_mode = -1;
    int m_fieldMethod = -1;
    double m_start;
    double m_end;
    long m_status = 0;
    long m_class = 0;
    bool m_adjustmentFlag = false;
    long m_firstPoint = 0;
    long m_secondPoint = 0;
    bool m_hasCovariances = false;
    tPointObsPairTbl m_pair{};
    int m_adjustmentEditable = 0;
    CToolTipCtrl m_tips;

    DECLARE_MESSAGE_MAP()
};

// The summary of a baseline without a vector: the same inset under a class name of its own.
class tPotentialBaselineSummaryInset : public tBaselineSummaryInset {
    DECLARE_DYNAMIC(tPotentialBaselineSummaryInset)
public:
    explicit tPotentialBaselineSummaryInset(const tRecordHandle& pair) : tBaselineSummaryInset(pair) {}
    ~tPotentialBaselineSummaryInset() override;
};

class tBaselineInset : public tSurveyDataInset {
    DECLARE_DYNAMIC(tBaselineInset)
public:
    explicit tBaselineInset(const tRecordHandle& pair);
    ~tBaselineInset() override;

    void DoDataExchange(CDataExchange* pDX) override;
    int ReloadData() override;
    void UpdateUI() override;
    int DoToolbarCommand(tCompactToolBar& toolbar, UINT command) override;
    void SetupToolbar(tCompactToolBar& toolbar) override;
    int EnableToolbarCommand(UINT command) override;
    BOOL OnInitDialog() override;

    const tVectorGroup& Group() const { return m_group; }
    const tRecordHandle& ActiveVector() const { return m_activeVector; }
    long SolutionID() const { return m_solutionID; }
    tVectorSolutionComboBox& Solutions() { return m_solutions; }
    CToolTipCtrl& Tips() { return m_tips; }

    // Selection change of the solution list; clicks of the display form radios and of the
    // at-ground check box.
    void OnSolutionChanged();
    void OnVectorDisplay();
    void OnShowAtGround();

private:
    // The active vector's values from the vector converter, into the group.
    void UpdateVectorValues();

    tVectorGroup m_group;
    tVectorSolutionComboBox m_solutions;
    long m_solutionID = 0;
    tRecordHandle m_activeVector;
    bool m_showAtGround = false;
    CToolTipCtrl m_tips;

    DECLARE_MESSAGE_MAP()
};

// The second place of a baseline without a vector: its template only.
class tPotentialBaselineInset : public tSurveyDataInset {
    DECLARE_DYNAMIC(tPotentialBaselineInset)
public:
    explicit tPotentialBaselineInset(const tRecordHandle& pair) : tSurveyDataInset(IDD_POTENTIAL_BASELINE_INSET, pair) {}
    ~tPotentialBaselineInset() override;
};

// Registers the baseline, baseline statistics, covariance and point observation insets and the
// active vector rule in the record sheet's creator table (done when the library loads; tests that
// reset the table call it again).
void RegisterGPSInsets();
