/*
 * Lets the user pick open grids and a slider position, and turns them into slot numbers and a
 * factor for the grid intervals. OnInitDialog fills the controls, and OnOK copies them back into
 * selection and position, which Chosen and ResolutionFactor then read.
 */
#include "gridtool/shell/GridColorDlg.h"

#include "gridtool/app/DrummelStrings.h"
#include "gridtool/shell/DrummelDoc.h"
#include "gridtool/shell/DrummelIds.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"

#include <cmath>

CGridColorDlg::CGridColorDlg(CDrummelDoc& doc, CWnd* parent)
    : CDialog(IDD_GRID_COLOR, parent), selection(static_cast<std::size_t>(doc.GridCount()), 1), doc_(doc)
{
}

// Each step doubles the factor: position 0 gives 2^-3 = 0.125, the starting position 5 gives 4,
// and 11 gives 256. A position outside 0 to 11 gives 2.
double CGridColorDlg::FactorOfPosition(int p) { return p >= 0 && p <= 11 ? std::ldexp(1.0, p - 3) : 2.0; }

double CGridColorDlg::ResolutionFactor() const { return FactorOfPosition(position); }

std::vector<int> CGridColorDlg::Chosen() const
{
    std::vector<int> chosen;
    for (std::size_t i = 0; i < selection.size(); ++i)
        if (selection[i])
            chosen.push_back(static_cast<int>(i));
    return chosen;
}

BOOL CGridColorDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* list = dynamic_cast<CListBox*>(GetDlgItem(IDC_COLOR_GRIDS)))
        for (int i = 0; i < doc_.GridCount(); ++i) {
            // Row i has to stay slot i, because OnOK reads the rows back by that number.
            list->AddString(doc_.Slot(i).header().description.c_str());
            list->SetSel(i, TRUE);
        }
    if (auto* slider = dynamic_cast<CSliderCtrl*>(GetDlgItem(IDC_COLOR_RESOLUTION))) {
        slider->SetRange(0, 11);
        slider->SetPos(5);
    }
    return TRUE;
}

void CGridColorDlg::OnOK()
{
    bool any = false;
    if (auto* list = dynamic_cast<CListBox*>(GetDlgItem(IDC_COLOR_GRIDS)))
        for (std::size_t i = 0; i < selection.size(); ++i) {
            selection[i] = list->GetSel(static_cast<int>(i)) > 0;
            any = any || selection[i];
        }
    if (auto* slider = dynamic_cast<CSliderCtrl*>(GetDlgItem(IDC_COLOR_RESOLUTION)))
        position = slider->GetPos();
    // With no grid chosen, the message is shown and the dialog stays open.
    if (!any) {
        AfxMessageBox(drummel::LoadResourceText(1082).c_str(), MB_ICONEXCLAMATION);
        return;
    }
    EndDialog(IDOK);
}
