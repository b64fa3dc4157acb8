#pragma once
// The bases of the record sheets and the selection wizard: a sheet and page pair with a read-only
// mode and a two-step page contract (a page checks its values when it is left and writes them
// only when the whole sheet is accepted), the wizard's button layout, the return of the focus to
// a control that failed its check, and the data exchange and range reports the pages share.
#include "platform/mfc/PropertySheet.h"

#include <cstdint>
#include <string>
#include <vector>

class CVornaDoc;
class CVornaRecord;

class CPropertySheetEx2 : public CPropertySheet {
public:
    CPropertySheetEx2(const char* caption, BOOL readOnly, CWnd* parent = nullptr);

    // Nothing when read-only; otherwise SaveData of every page that was made and not left with
    // Back, in page order.
    virtual void SavePages();
    CPropertyPage* GetFirstPage() const { return GetPageCount() ? GetPage(0) : nullptr; }
    CPropertyPage* GetLastPage() const { return GetPageCount() ? GetPage(GetPageCount() - 1) : nullptr; }
    BOOL IsReadOnly() const { return m_bReadOnly; }

    BOOL m_bReadOnly;
};

class CVornaPropertySheet : public CPropertySheetEx2 {
public:
    // A record sheet over a record of the document.
    CVornaPropertySheet(const char* caption, CVornaDoc* document, CVornaRecord* record, BOOL readOnly);
    // The selection wizard: no record.
    CVornaPropertySheet(const char* caption, CVornaDoc* document, BOOL readOnly, CWnd* parent);

    CVornaRecord* m_pRecord = nullptr;
    CVornaDoc* m_pDocument = nullptr;
};

class CPropertyPageEx2 : public CPropertyPage {
public:
    CPropertyPageEx2(UINT idTemplate, CPropertySheetEx2* sheet);

    // Writes the page's values into the record; the same result when repeated.
    virtual void SaveData() = 0;
    // Checks the page's values; on failure reports it (FailAt) and answers FALSE.
    virtual BOOL ValidateData() = 0;

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    LRESULT OnWizardBack() override;
    BOOL OnWizardFinish() override;
    void OnOK() override;

    // Remembers the control, moves the focus to it and, with a message number, shows the text.
    void FailAt(CWnd* control, const char* message);
    // The registered message "SetFocusAgain" (posted to the page after a refused Finish).
    static UINT SetFocusAgainMessage();

    CPropertySheetEx2* m_pOwner;
    BOOL m_bCreated = FALSE;
    BOOL m_bToSave = FALSE;
    BOOL m_bGoingBack = FALSE;
    CWnd* m_pInvalidControl = nullptr;

protected:
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CVornaPropertyPage : public CPropertyPageEx2 {
public:
    CVornaPropertyPage(UINT idTemplate, CPropertySheetEx2* sheet) : CPropertyPageEx2(idTemplate, sheet) {}
};

// Data exchange of the pages.
// A double: an empty control is the null value (1e308); shown with "%1.15lf" and its trailing zeros
// cut, one kept after the point (0 as "0.0", 12.25 as "12.25").
void DDX_PlainDouble(CDataExchange* pDX, int id, double& value);
void DDX_WideText(CDataExchange* pDX, int id, std::u16string& value);
void DDX_NarrowText(CDataExchange* pDX, int id, std::string& value);
// Record names and export names: at most 32 characters; an export name "Latitude/Longitude" (any
// letter case) is reserved.
void DDX_RecordName(CDataExchange* pDX, int id, std::u16string& value);
void DDX_ExportName(CDataExchange* pDX, int id, std::string& value);
std::string FormatPlainDouble(double value);

// A failed range check of the record model (result 1 null, 2 above the maximum, 3 below the minimum,
// 4 the excluded value; index of the failing value; its bounds and excluded value).
struct tRangeReport {
    std::int32_t result = 0;
    std::int32_t index = -1;
    double maximum = 1e308, minimum = 1e308, excluded = 1e308;
};
// Value kinds of ReportRangeError: 0 plain number, 1 latitude, 2 longitude, 3 angle, 4 horizontal
// distance, 5 height, 6 scale factor in parts per million, 7 computed ground scale factor.
// Shows the message of the failure and focuses the control at the failing index; answers that
// control, or none when the index is not below the number of values.
CWnd* ReportRangeError(CPropertyPageEx2* page, const tRangeReport& check, int count, const int* controls,
                       const int* kinds);
