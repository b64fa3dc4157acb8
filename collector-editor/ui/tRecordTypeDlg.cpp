/*
 * Offers the record definitions after index 0 in a list box and hands the pick back as a
 * definition index. OnInitDialog stores each index as its line's item data, and OnSelectionChange
 * reads it back into chosenType. The check box travels separately, through DoDataExchange.
 */
#include "collector-editor/ui/tRecordTypeDlg.h"

#include "collector-editor/dcfile/DCTexts.h"
#include "platform/mfc/Controls.h"

namespace hobrin {

BEGIN_MESSAGE_MAP(tRecordTypeDlg, CDialog)
    ON_LBN_SELCHANGE(tRecordTypeDlg::kTypes, OnSelectionChange)
END_MESSAGE_MAP()

tRecordTypeDlg::tRecordTypeDlg(const tDCRecordDefinitionSet& set, CWnd* parent)
    : CDialog(kTemplate, parent), set_(set)
{
}

void tRecordTypeDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Check(dx, kAfter, after);
}

BOOL tRecordTypeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* list = dynamic_cast<CListBox*>(GetDlgItem(kTypes))) {
        const int stops[] = {70, 10};
        list->SetTabStops(2, stops);
        // The header record (definition 0) is never offered.
        for (int i = 1; i < set_.Count(); ++i) {
            tDCRecordCode code;
            code.FromNumber(set_.DefinitionAt(i).RecordNumber());
            const tCharString line = code.Text() + "\t- " + RecordName(set_.DefinitionAt(i).RecordNumber());
            const int item = list->AddString(line.c_str());
            // Ties the line to its definition, so the choice doesn't depend on where the list
            // places the line.
            list->SetItemData(item, static_cast<DWORD_PTR>(i));
        }
    }
    // chosenType still holds 0, the header's index, so OK waits for a selection.
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(FALSE);
    return TRUE;
}

void tRecordTypeDlg::OnSelectionChange()
{
    auto* list = dynamic_cast<CListBox*>(GetDlgItem(kTypes));
    // GetCurSel is negative when nothing is selected; chosenType and OK then stay as they were.
    if (!list || list->GetCurSel() < 0)
        return;
    chosenType = static_cast<int>(list->GetItemData(list->GetCurSel()));
    if (CWnd* ok = GetDlgItem(IDOK))
        ok->EnableWindow(TRUE);
}

}  // namespace hobrin
