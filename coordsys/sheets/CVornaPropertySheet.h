#pragma once
// The bases of the record sheets and the selection wizard: a sheet and page pair with a read-only
// mode and a two-step page contract (a page checks its values when it is left and writes them
// only when the whole sheet is accepted), the wizard's button layout, the return of the focus to
// a control that failed its check, and the data exchange and range reports the pages share.
#include "platform/mfc/Controls.h"
#include "platform/mfc/PropertySheet.h"
#include "platform/mfc/ToolTip.h"

#include <cstdint>
#include <string>
#include <vector>

class CVornaDoc;
struct tParameterCheck;
class CVornaRecord;
class CUnicodeEdit;
namespace vorna {
class tRealConverter;
class tAngleConverter;
class tLengthConverter;
}  // namespace vorna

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

    // No system menu; a read-only sheet says so after its title.
    BOOL OnInitDialog() override;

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

// A record page: tooltips of its controls, and values exchanged through the display converters of
// the settings (or the converter given), in the settings' units and formats. Its help context is its
// dialog's number unless the page gives another.
class CVornaPropertyPage : public CPropertyPageEx2 {
public:
    CVornaPropertyPage(UINT idTemplate, CPropertySheetEx2* sheet) : CPropertyPageEx2(idTemplate, sheet)
    {
        m_nIDHelp = idTemplate;
    }

    // Creates the tooltip control (once), then the page's own start.
    BOOL OnInitDialog() override;
    // Every message goes past the tooltip control first.
    BOOL PreTranslateMessage(MSG* msg) override;
    // A tooltip for a control of the page.
    BOOL AddToolTip(int controlId, const char* text);

    // Typed values. An empty length or height is the null value; an empty angle, latitude,
    // longitude or number does not parse. A value that does not parse shows its message, keeps the
    // control in m_pInvalidControl and fails the exchange.
    void DDX_Length(CDataExchange* pDX, int id, double& value, vorna::tRealConverter* converter = nullptr);
    void DDX_Height(CDataExchange* pDX, int id, double& value, vorna::tRealConverter* converter = nullptr);
    void DDX_Angle(CDataExchange* pDX, int id, double& value, vorna::tAngleConverter* converter = nullptr);
    void DDX_Latitude(CDataExchange* pDX, int id, double& value, vorna::tAngleConverter* converter = nullptr);
    void DDX_Longitude(CDataExchange* pDX, int id, double& value, vorna::tAngleConverter* converter = nullptr);
    void DDX_Number(CDataExchange* pDX, int id, double& value, vorna::tRealConverter* converter = nullptr);

    CToolTipCtrl m_toolTip;

private:
    void rememberFailure(CDataExchange* pDX, int id);
};

// The common base of the site pages.
class CSitePropertyPage : public CVornaPropertyPage {
public:
    using CVornaPropertyPage::CVornaPropertyPage;
};

// The export-name edit: export names are 7-bit text written into exchange files. Typed characters
// from 128 up are refused with a warning beep; a paste keeps only the 7-bit characters (the caret
// stays where it was, less what was removed before it) and beeps when it removed any.
// An edit that takes only the bytes Accepts answers true for: a refused typed character beeps, and
// a paste keeps its first line (at most 260 bytes) without the refused bytes, with a beep.
class CFilteredEdit : public CEdit {
protected:
    virtual bool Accepts(unsigned char c) const = 0;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CExportNameEdit : public CFilteredEdit {
protected:
    bool Accepts(unsigned char c) const override { return c < 128; }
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
// Converted values (the message is shown when the text does not parse, and the exchange fails):
// lengths and heights (an empty control is the null value, the null value shows empty), angles,
// latitudes and longitudes, plain numbers.
void DDX_ConvertedReal(CDataExchange* pDX, int id, double& value, vorna::tRealConverter& converter,
                       const char* message);
void DDX_ConvertedAngle(CDataExchange* pDX, int id, double& value, vorna::tAngleConverter& converter,
                        const char* message);
void DDX_ConvertedNumber(CDataExchange* pDX, int id, double& value, vorna::tRealConverter& converter,
                         const char* message);
// Takes over the page's name edit once and links it to the export-name edit (none: no link), so
// that on a new record the export name follows what is typed into the name.
void DDX_NameControl(CDataExchange* pDX, int id, CUnicodeEdit& nameEdit, CEdit* exportNameEdit);

// A failed range check of the record model (result 1 null, 2 above the maximum, 3 below the minimum,
// 4 the excluded value; index of the failing value; its bounds and excluded value).
struct tRangeReport {
    std::int32_t result = 0;
    std::int32_t index = -1;
    double maximum = 1e308, minimum = 1e308, excluded = 1e308;
};
// The record model's check result as a report.
tRangeReport RangeReportOf(const tParameterCheck& check);
// The message of a failed check for a value of the kind (below).
std::string RangeErrorText(const tRangeReport& check, int kind);
// Value kinds of ReportRangeError: 0 plain number, 1 latitude, 2 longitude, 3 angle, 4 horizontal
// distance, 5 height, 6 scale factor in parts per million, 7 computed ground scale factor.
// Shows the message of the failure and focuses the control at the failing index; answers that
// control, or none when the index is not below the number of values.
CWnd* ReportRangeError(CPropertyPageEx2* page, const tRangeReport& check, int count, const int* controls,
                       const int* kinds);
