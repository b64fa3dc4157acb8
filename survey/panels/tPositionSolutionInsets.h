#pragma once
// The insets of a GPS position solution (one computed position of a point observation): its
// position, geographic or earth-centred, with its quality and state, which may be changed, and
// the solution's deletion; how it was computed; and its statistics. Only the state is written.
#include "framework/app/tImageSelector.h"
#include "engine/schema/tTableRows.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/ToolTip.h"
#include "survey/panels/tSurveyDataInset.h"

inline constexpr UINT IDD_POSITION_SOLUTION_INSET = 2137;
inline constexpr UINT IDD_POINT_OBS_DETAILS_INSET = 7532;
inline constexpr UINT IDD_POSITION_SOLUTION_STATS_INSET = 7530;

class tPositionSolutionInset : public tSurveyDataInset {
    DECLARE_DYNAMIC(tPositionSolutionInset)
public:
    explicit tPositionSolutionInset(const tRecordHandle& solution);
    ~tPositionSolutionInset() override;

    void DoDataExchange(CDataExchange* pDX) override;
    int ReloadData() override;
    int SaveData() override;
    void InitialiseUI() override;
    void UpdateUI() override;
    bool CanDelete() const override { return true; }
    // Deletes the solution's row as one undoable step; false when no row went.
    bool Delete() override;
    BOOL OnInitDialog() override;

    const tPositionSolutionTbl& Row() const { return m_row; }

    // Selection change of the state combo box.
    void OnStatusChange();

private:
    tPositionSolutionTbl m_row{};
    tPointObsTbl m_pointObs{};
    long m_status = 0;
    long m_class = 0;
    CToolTipCtrl m_tips;
    CComboBox m_state;
    tQualitySelector m_horizontalQuality;
    tQualitySelector m_verticalQuality;

    DECLARE_MESSAGE_MAP()
};

class tPointObsDetailsInset : public tSurveyDataInset {
    DECLARE_DYNAMIC(tPointObsDetailsInset)
public:
    explicit tPointObsDetailsInset(const tRecordHandle& solution);
    ~tPointObsDetailsInset() override;

    void DoDataExchange(CDataExchange* pDX) override;
    int ReloadData() override;
    void UpdateUI() override;
    bool CanDelete() const override { return false; }

private:
    tPositionSolutionTbl m_row{};

    DECLARE_MESSAGE_MAP()
};

class tPositionSolutionStatsInset : public tSurveyDataInset {
    DECLARE_DYNAMIC(tPositionSolutionStatsInset)
public:
    explicit tPositionSolutionStatsInset(const tRecordHandle& solution);
    ~tPositionSolutionStatsInset() override;

    void DoDataExchange(CDataExchange* pDX) override;
    int ReloadData() override;
    void UpdateUI() override;

    double ShownValue() const { return m_shown; }
    bool SecondValueAbsent() const { return m_secondAbsent; }

private:
    tPositionSolutionTbl m_row{};
    double m_shown;
    bool m_secondAbsent = true;
};

void RegisterPositionSolutionInsets();
