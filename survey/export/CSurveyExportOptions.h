#pragma once
// The options of every export that sends data to a field device, in one modal sheet: the DC file
// page, the Kestrum, Zeiss M5 and Quenby series pages, and the SDR file page. The sheet stores
// nothing itself: each page reads its settings when shown and stores them on OK.
#include "platform/mfc/PropertySheet.h"

class tDCExportTab;

class CSurveyExportOptions : public CPropertySheet {
public:
    explicit CSurveyExportOptions(LPCTSTR caption);
    ~CSurveyExportOptions() override;

    BOOL OnInitDialog() override;

    // The export's selected-records-only flag, handed to both DC pages.
    int exportMode = 0;

    tDCExportTab* dcPage = nullptr;
    CPropertyPage* kestrumPage = nullptr;
    CPropertyPage* zeissPage = nullptr;
    CPropertyPage* quenbyPage = nullptr;
    tDCExportTab* sdrPage = nullptr;
};

// A page of the sheet whose format is not built yet: its template and caption, a note that the
// format's export is not available, and no settings.
class tPendingExportOptionsPage : public CPropertyPage {
public:
    tPendingExportOptionsPage(UINT idTemplate, UINT idCaption) : CPropertyPage(idTemplate, idCaption) {}
};
