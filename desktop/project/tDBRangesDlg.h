#pragma once
// The database ranges dialog (template 188): for each field of the scanned tables the smallest and
// the largest value and whether empty values occur, as a list and as the report "DB_Ranges.html".
// The tables of view type -30 are scanned, else the point table's name, code and coordinate fields.
#include "framework/app/tDialog.h"
#include "engine/base/tString.h"
#include "platform/mfc/Controls.h"

#include <vector>

// Whether point name a orders after b: numeric names by value and before every other name, other
// names by their text.
bool PointNameAfter(const tString& a, const tString& b);

// One row of the ranges list.
struct tRangeRow {
    tString name, minimum, maximum, isNull;
};
// Scans the open project's tables as the dialog does; counts give the progress totals per view.
std::vector<tRangeRow> ScanProjectRanges(const std::vector<int>& counts);

class tDBRangesDlg : public tDialog {
public:
    enum { IDD = 188 };
    explicit tDBRangesDlg(CWnd* parent = nullptr);

    void SetRecordCount(int view, int count);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // Button 1125: the report.
    void OnReport() { WriteReport(); }
    // Writes and shows the report; the file's name, empty when the template could not be used.
    tString WriteReport();

private:
    CListCtrl m_list;
    std::vector<int> counts_;

    DECLARE_MESSAGE_MAP()
};
