#pragma once
// The processing page of the project properties: whether the processing window shows when a run
// starts and whether the end of a run is announced, kept in the project's configuration.
#include "baseline/results/tProcessingQueries.h"
#include "framework/app/tPropertySheet.h"

class tProjectPropertiesSheet;

class tProcessingOptionsPage : public tPropertyPage {
public:
    enum : UINT { IDD = 62000 };
    enum : int { kShowOnStartup = 6079, kAlertOnCompletion = 6080 };

    explicit tProcessingOptionsPage(tProjectPropertiesSheet* sheet);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Saves the two choices, only when the page was shown.
    void OnOK() override;
    void OnChanged();

    bool Initialised() const { return initialised_; }

    tProcessingDisplayOptions options;
    int alertOnCompletion = 0;
    int displayDialogOnStartup = 1;

    DECLARE_MESSAGE_MAP()

private:
    bool initialised_ = false;
};
