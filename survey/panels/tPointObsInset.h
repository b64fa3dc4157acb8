#pragma once
// The inset of a point observation (an occupation of a point by a GPS antenna): its point and time
// span, and the antenna set-up it uses, whose antenna type, height measurement method and antenna
// height the user may change. The set-up row is shared by every observation that uses it.
#include "framework/app/CSeparator.h"
#include "engine/schema/tTableRows.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/ToolTip.h"
#include "survey/panels/tSurveyDataInset.h"

inline constexpr UINT IDD_POINT_OBS_INSET = 2014;

class tPointObsInset : public tSurveyDataInset {
    DECLARE_DYNAMIC(tPointObsInset)
public:
    explicit tPointObsInset(const tRecordHandle& pointObs);
    ~tPointObsInset() override;

    void DoDataExchange(CDataExchange* pDX) override;
    int ReloadData() override;
    int SaveData() override;
    void UpdateUI() override;
    bool CanDelete() const override { return true; }
    bool Delete() override;
    BOOL OnInitDialog() override;

    bool HasSetup() const { return m_hasSetup; }
    const tAntennaSetupTbl& EditedSetup() const { return m_edited; }
    double Start() const { return m_start; }
    double End() const { return m_end; }
    CComboBox& TypeCombo() { return m_type; }
    CComboBox& MethodCombo() { return m_method; }

    // The antenna type or the method chosen in its list (selection change, or close-up).
    void OnAntennaTypeChosen();
    void OnMethodChosen();

private:
    // The method list of the edited antenna type (the method converter follows the type).
    void BuildMethodList();
    void ApplyMethodChoice();
    void UpdateComboTips();

    tPointObsTbl m_obs{};
    bool m_hasSetup = false;
    tAntennaSetupTbl m_edited{};
    tAntennaSetupTbl m_stored{};
    CComboBox m_type;
    CComboBox m_method;
    double m_start;
    double m_end;
    CSeparator m_separator;
    CToolTipCtrl m_tips;

    DECLARE_MESSAGE_MAP()
};

// The inset of the second point observation of a pair: the same inset under a class name of its
// own, so that the two ends of a baseline are told apart.
class tAlternatePointObsInset : public tPointObsInset {
    DECLARE_DYNAMIC(tAlternatePointObsInset)
public:
    explicit tAlternatePointObsInset(const tRecordHandle& pointObs) : tPointObsInset(pointObs) {}
    ~tAlternatePointObsInset() override;
};
