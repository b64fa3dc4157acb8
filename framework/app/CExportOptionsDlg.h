#pragma once
// The framework's generic export options: whether the exported records are sorted, and by which
// stored sort order (the project's queries named "SortSS_...", listed by caption without the
// prefix). The caller sets the four capability flags of the chosen export, the sort flag and the
// sort name, runs the dialog and after IDOK reads the sort flag and name back.
//
// The sort choice is offered only when the export offers sorting and the project has sort orders;
// a sort asked for without a chosen order is refused and the dialog stays open. Flags A, B and C
// are kept for the caller; no choice of this dialog depends on them.
#include "framework/app/tDialog.h"

class CExportOptionsDlg : public tDialog {
public:
    explicit CExportOptionsDlg(CWnd* parent = nullptr);

    int m_nOptionFlagA = 0;
    int m_nOffersSortOption = 0;
    int m_nOptionFlagB = 0;
    int m_nOptionFlagC = 0;
    int m_nSort = 0;
    tString m_sortName;

    // The captions of the project's sort orders, without their prefix, in the schema's order.
    static std::vector<tString> SortNames();

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void UpdateControls();
};
