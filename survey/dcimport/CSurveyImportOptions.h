#pragma once
// The import options of the total-station file formats in one modal sheet: duplicate points, BRV
// job import, M5 import, instrument series and raw total-station converter settings. The sheet
// holds no settings itself: each page loads its own when it is first shown and stores them when
// the sheet is closed with OK.
#include "framework/app/CDuplicatePointOptions.h"
#include "platform/mfc/PropertySheet.h"

class CSurveyImportOptions : public CPropertySheet {
public:
    explicit CSurveyImportOptions(LPCTSTR caption);
    ~CSurveyImportOptions() override;

    BOOL OnInitDialog() override;

    CDuplicatePointOptions duplicatePage;
    CPropertyPage* m5Page = nullptr;
    CPropertyPage* kestrumPage = nullptr;
    CPropertyPage* instrumentSeriesPage = nullptr;
    CPropertyPage* converterPage = nullptr;
};

// A page of the sheet whose subsystem is not built yet: its template and caption, a note that the
// format's import is not available, and no settings.
class tPendingImportOptionsPage : public CPropertyPage {
public:
    tPendingImportOptionsPage(UINT idTemplate, UINT idCaption) : CPropertyPage(idTemplate, idCaption) {}
};
