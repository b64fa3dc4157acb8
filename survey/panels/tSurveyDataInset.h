#pragma once
// The base of the insets that show one survey record of the project: the inset tool bar's delete
// button (command 33002, image 1), present and enabled while the inset's record may be deleted.
#include "survey/panels/tSurveyInset.h"

inline constexpr UINT ID_INSET_DELETE = 33002;

class tSurveyDataInset : public tSurveyInset {
    DECLARE_DYNAMIC(tSurveyDataInset)
public:
    tSurveyDataInset(UINT idTemplate, const tRecordHandle& handle) : tSurveyInset(idTemplate, handle) {}
    ~tSurveyDataInset() override;

    int DoToolbarCommand(tCompactToolBar& toolbar, UINT command) override;
    void SetupToolbar(tCompactToolBar& toolbar) override;
    int EnableToolbarCommand(UINT command) override;
};
