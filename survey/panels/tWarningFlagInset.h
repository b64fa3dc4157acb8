#pragma once
// The inset of one warning flag of a record: the flag's message and a check box that switches
// the warning off (checked) or on. Each click is written to the flag store at once as one
// undoable step, and the application's flag indicator follows.
#include "framework/app/tFlagStore.h"
#include "survey/panels/tSurveyDataInset.h"

inline constexpr UINT IDD_WARNING_FLAG_INSET = 2063;

class tWarningFlagInset : public tSurveyDataInset {
    DECLARE_DYNAMIC(tWarningFlagInset)
public:
    tWarningFlagInset(const tRecordHandle& record, tFlag flag);
    ~tWarningFlagInset() override;

    void DoDataExchange(CDataExchange* pDX) override;
    int ReloadData() override;
    int SaveData() override;
    void UpdateUI() override;
    int DoToolbarCommand(tCompactToolBar& toolbar, UINT command) override;
    void SetupToolbar(tCompactToolBar& toolbar) override;
    int EnableToolbarCommand(UINT command) override;

    const tString& Message() const { return m_message; }
    tFlagStatus Status() const { return m_status; }

    // Click of the status check box.
    void OnStatusClicked();

private:
    tString m_message;
    tFlagStatus m_status;

    DECLARE_MESSAGE_MAP()
};

void RegisterWarningFlagInset();
