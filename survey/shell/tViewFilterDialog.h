#pragma once
// The view filter dialog (template 2134): what the survey plan view shows. A display mode in three
// steps decides which of five dependent show flags apply; ten more show flags always apply; a time
// window, typed in or following the timeline's visible window; and a stored selection set whose
// records alone are shown. Shown beside the views; Apply applies without closing, OK applies and
// closes. The options are those of the survey plan view the user works in: the active view when it
// is one, else the workspace's master view; with none the dialog shows the defaults and applying
// stores nothing.
#include "framework/app/CSeparator.h"
#include "framework/app/tDialog.h"
#include "framework/app/tLumaricEdit.h"
#include "engine/base/tString.h"
#include "engine/base/tTime.h"

#include <cstdint>

class tSurveyPlanView;
struct tSystemEvent;

class tViewFilterDialog : public tDialog {
    DECLARE_DYNAMIC(tViewFilterDialog)
public:
    enum { IDD = 2134 };
    enum {
        kFirstMode = 1416,
        kSecondMode = 7516,
        kThirdMode = 7515,
        kTimeWindow = 1615,
        kStart = 1618,
        kEnd = 1619,
        kSelectionSetList = 7557,
        kSelectionSetFilter = 7555,
        kTimelineLink = 7562,
        kSeparator = 7517,
        kApply = 3,
    };
    // The check box of show flag n at n - 1.
    static const int kShowControls[15];
    // The semi-modal activity the dialog declares.
    static constexpr int kActivity = 128;

    tViewFilterDialog();
    ~tViewFilterDialog() override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    int DoFFI(tFFI* ffi) override;

    void OnApply();
    void OnTimeWindow();
    void OnDisplayMode();
    void OnSelectionSetFilter();
    void OnTimelineLink();
    // The timeline's visible window (whole GPS seconds; zeros when it closed).
    void OnTimelineWindow(std::int32_t start, std::int32_t end);

    // The survey plan view whose options the dialog edits; null when there is none.
    static tSurveyPlanView* TheView();

    int m_mode[3] = {1, 0, 0};
    int m_show[15] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0};
    int m_timeWindowOn = 0;
    tGPSTime m_start;
    tGPSTime m_end;
    tString m_selectionSetName;
    int m_selectionSetFilterOn = 0;
    int m_linked = 0;
    tLumaricEdit m_startEdit;
    tLumaricEdit m_endEdit;
    CSeparator m_separator;

private:
    void ReadViewOptions();
    void FillSelectionSetList();
    void ApplyViewOptions();
    void ShowTimes();
    bool TimelineShown() const;
    static void SystemEventSubscriber(void* object, tSystemEvent* event);

    DECLARE_MESSAGE_MAP()
};
