#pragma once
// The database statistics dialog (template 187): the records of every table of the project and of
// the current selection per table, as a list and as the report "DB_Stats.html"; Ranges opens the
// database ranges dialog for the same tables.
#include "framework/app/tDialog.h"
#include "engine/base/tString.h"
#include "platform/mfc/Controls.h"

#include <vector>

struct tTableInfo {
    int HasRecords = 0;
    tString TableCaption;
    long RecordsInTable = 0;
    long RecordsSelected = 0;
};

// The counts of the open project: entry 0 is an unlisted catch-all (tables without an entry of
// their own), then one entry per table of classes 1, 3 and 2, each in schema order; index[v] is
// the entry of schema view v. totals holds the sums.
struct tTableCounts {
    std::vector<tTableInfo> entries;
    std::vector<int> index;
    tTableInfo totals;
};
tTableCounts CountProjectTables();

class tDBStatsDlg : public tDialog {
public:
    enum { IDD = 187 };
    explicit tDBStatsDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnRanges();
    // Button 1125: the report.
    void OnReport() { WriteReport(); }
    // Writes and shows the report; the file's name, empty when the template could not be used.
    tString WriteReport();

    const tTableCounts& Counts() const { return counts_; }

private:
    CListCtrl m_list;
    tTableCounts counts_;

    DECLARE_MESSAGE_MAP()
};
