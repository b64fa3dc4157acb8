#include "cad/gis-export/tGISOptionsDialogs.h"

#include "platform/mfc/Dialog.h"

void tGISFieldsDlg::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    for (int i = 0; i < 6; ++i)
        DDX_Check(pDX, kFlags[i], flags[i]);
    DDX_Radio(pDX, kMenuType, menuType);
}

BEGIN_MESSAGE_MAP(tGISOptionsDlg, tDialog)
    ON_BN_CLICKED(tGISOptionsDlg::kFields, OnFields)
END_MESSAGE_MAP()

BOOL tGISOptionsDlg::OnInitDialog()
{
    tDialog::OnInitDialog();
    for (int i = 0; i < 3; ++i)
        CheckDlgButton(kFormats[i], fileFormat == i ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kTwoDimensions, dimensions ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kThreeDimensions, dimensions ? BST_UNCHECKED : BST_CHECKED);
    return TRUE;
}

void tGISOptionsDlg::OnOK()
{
    fileFormat = 0;
    if (IsDlgButtonChecked(kFormats[1]) == BST_CHECKED)
        fileFormat = 1;
    if (IsDlgButtonChecked(kFormats[2]) == BST_CHECKED)
        fileFormat = 2;
    dimensions = IsDlgButtonChecked(kTwoDimensions) == BST_CHECKED ? 1 : 0;
    tDialog::OnOK();
}

void tGISOptionsDlg::OnFields()
{
    // A Cancel there keeps what the dialog held.
    int flags[6];
    for (int i = 0; i < 6; ++i)
        flags[i] = fields_.flags[i];
    const int menuType = fields_.menuType;
    if (fields_.DoModal() != IDOK) {
        for (int i = 0; i < 6; ++i)
            fields_.flags[i] = flags[i];
        fields_.menuType = menuType;
    }
}

void tGISOptionsDlg::Fix(int id, bool checked, bool enabled)
{
    CheckDlgButton(id, checked ? BST_CHECKED : BST_UNCHECKED);
    if (CWnd* control = GetDlgItem(id))
        control->EnableWindow(enabled ? TRUE : FALSE);
}

BOOL tGISShapeOptionsDlg::OnInitDialog()
{
    tGISOptionsDlg::OnInitDialog();
    Fix(kFormats[0], true, true);
    Fix(kFormats[1], false, false);
    Fix(kFormats[2], false, false);
    return TRUE;
}

BOOL tGISMIFOptionsDlg::OnInitDialog()
{
    tGISOptionsDlg::OnInitDialog();
    Fix(kFormats[0], false, false);
    Fix(kFormats[1], true, true);
    Fix(kFormats[2], false, false);
    Fix(kTwoDimensions, true, true);
    Fix(kThreeDimensions, false, false);
    return TRUE;
}
