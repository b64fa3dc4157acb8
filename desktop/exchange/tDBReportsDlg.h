#pragma once
// The database reports dialog (template 189): the report formats of "asciirpt.dat" (the supplied
// ones of tab 0, then the user's own of tab 3, which New, Edit and Delete change and which are
// written back), the selected or all records, and OK that writes the chosen report as an HTML page
// through the framework's reporter and shows it.
#include "framework/app/tDialog.h"
#include "desktop/exchange/tASCIIFormatFile.h"
#include "platform/mfc/Controls.h"

class tDBReportsDlg : public tDialog {
public:
    enum { IDD = 189 };
    explicit tDBReportsDlg(CWnd* parent = nullptr);
    ~tDBReportsDlg() override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSelectionChange();
    void OnNew();
    void OnEdit();
    void OnDelete();
    void OnDoubleClick() { OnOK(); }

    // A report to run at once when the dialog opens (the list bar's "Additional Reports").
    CString RequestedReport;

    CListBox& List() { return list_; }
    const tASCIIFormatList& Formats() const { return formats_; }
    // The page written by the last run (empty when none was).
    const std::string& LastReport() const { return lastReport_; }

private:
    void FillList();
    int RunRow(int row);
    int WriteReport(const tASCIIFormatItem& format);

    CListBox list_;
    CButton selected_;
    CButton all_;
    tASCIIFormatList formats_;
    int builtIn_ = 0;
    int modified_ = 0;
    int writeBack_ = 1;
    tString path_;
    int selectedOnly_ = 0;
    std::string lastReport_;

    DECLARE_MESSAGE_MAP()
};
