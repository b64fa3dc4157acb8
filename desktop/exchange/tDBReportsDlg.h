#pragma once
// The database reports dialog (template 189): the report formats of "asciirpt.dat" (the supplied
// ones of tab 0, then the user's own of tab 3, which New, Edit and Delete change and which are
// written back), the selected or all records, and OK that writes the chosen report as an HTML page
// through the framework's reporter and shows it.
#include "framework/app/tDialog.h"
#include "desktop/exchange/tASCIIFormatFile.h"
#include "engine/access/tSelectionSet.h"
#include "platform/mfc/Controls.h"

#include <memory>
#include <vector>

class tSurveyPacket;
class tSurveyPacketDefn;

class tDBReportsDlg : public tDialog {
public:
    enum { IDD = 189 };
    explicit tDBReportsDlg(CWnd* parent = nullptr);
    ~tDBReportsDlg() override;

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnSelectionChange();
    void OnSortCheck();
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
    // The stored sort queries offered in the sort list (names starting "SortSS_").
    const std::vector<const tSurveyPacketDefn*>& SortQueries() const { return sortQueries_; }
    // The parameters asked for the chosen report, held until it is written.
    const tSurveyPacket* Parameters() const { return parameters_.get(); }

private:
    void FillList();
    int RunRow(int row);
    void Prepare();
    int WriteReport(const tASCIIFormatItem& format);
    void EnableMainWindow(bool enable);
    LRESULT OnParametersConfirmed(WPARAM, LPARAM);
    LRESULT OnParametersCancelled(WPARAM, LPARAM);

    CListBox list_;
    CButton selected_;
    CButton all_;
    CButton sortCheck_;
    CComboBox sortList_;
    std::vector<const tSurveyPacketDefn*> sortQueries_;
    std::unique_ptr<tSurveyPacket> parameters_;
    tSelectionSet saved_;
    bool mainDisabled_ = false;
    tASCIIFormatList formats_;
    int builtIn_ = 0;
    int modified_ = 0;
    int writeBack_ = 1;
    tString path_;
    int selectedOnly_ = 0;
    std::string lastReport_;

    DECLARE_MESSAGE_MAP()
};
