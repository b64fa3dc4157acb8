/*
 * Runs the modal option dialogs of the export formats, whose public members are both the starting
 * values and the result. The caller sets them, calls DoModal and reads them back after OK. The
 * shapefile and MapInfo dialogs move values by hand in OnInitDialog and OnOK, while the field, DXF
 * and DGN dialogs use DoDataExchange. Each options dialog holds a reference to the caller's field
 * dialog, so field choices outlive the options dialog that opened it.
 */
#include "cad/gis-export/tGISOptionsDialogs.h"

#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/TempHeap.h"

void tGISFieldsDlg::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    for (int i = 0; i < tGISFieldSelections::kCount; ++i)
        DDX_Check(pDX, kFlags[i], flags[i]);
    // DDX_Radio stores the zero-based position of the checked button within its group, or -1 when
    // none is checked, so the id must be that of the group's first button.
    DDX_Radio(pDX, kMenuType, menuType);
}

BEGIN_MESSAGE_MAP(tGISOptionsDlg, tDialog)
    ON_BN_CLICKED(tGISOptionsDlg::kFields, OnFields)
END_MESSAGE_MAP()

BOOL tGISOptionsDlg::OnInitDialog()
{
    tDialog::OnInitDialog();
    // A fileFormat outside 0 to 2 matches no button and leaves all three unchecked.
    for (int i = 0; i < 3; ++i)
        CheckDlgButton(kFormats[i], fileFormat == i ? BST_CHECKED : BST_UNCHECKED);
    // Any nonzero value means two dimensions and 0 means three; OnOK writes back exactly 1 or 0.
    CheckDlgButton(kTwoDimensions, dimensions ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kThreeDimensions, dimensions ? BST_UNCHECKED : BST_CHECKED);
    return TRUE;
}

void tGISOptionsDlg::OnOK()
{
    // Format 0 is the fallback, so the result stays in range even when no button is checked.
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
    int flags[tGISFieldSelections::kCount];
    // The members of fields_ are the stored selection itself, not a copy made for this run, so
    // they are saved here and put back for every result other than IDOK.
    for (int i = 0; i < tGISFieldSelections::kCount; ++i)
        flags[i] = fields_.flags[i];
    const int menuType = fields_.menuType;
    if (fields_.DoModal() != IDOK) {
        for (int i = 0; i < tGISFieldSelections::kCount; ++i)
            fields_.flags[i] = flags[i];
        fields_.menuType = menuType;
    }
}

// Sets the check state as well as the enabling, because OnOK reads the check state alone and would
// also accept a checked button that is disabled.
void tGISOptionsDlg::Fix(int id, bool checked, bool enabled)
{
    CheckDlgButton(id, checked ? BST_CHECKED : BST_UNCHECKED);
    if (CWnd* control = GetDlgItem(id))
        control->EnableWindow(enabled ? TRUE : FALSE);
}

BOOL tGISShapeOptionsDlg::OnInitDialog()
{
    // The base goes first because it checks the buttons from fileFormat; run afterwards it would
    // undo the fixed choice. With fileFormat 2 coming in, the third button is checked, then
    // cleared again below, and OK returns 0.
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
    // With this button checked OnOK stores dimensions as 1, whatever value came in.
    Fix(kTwoDimensions, true, true);
    Fix(kThreeDimensions, false, false);
    return TRUE;
}

// Both buttons of a choice map to one handler, since the click is reported by the button that was
// pressed and either one can change what is enabled.
BEGIN_MESSAGE_MAP(tGISDXFOptionsDlg, tDialog)
    ON_BN_CLICKED(tGISDXFOptionsDlg::kFields, OnFields)
    ON_BN_CLICKED(tGISDXFOptionsDlg::kAutoSize, OnTextSizeChoice)
    ON_BN_CLICKED(tGISDXFOptionsDlg::kFixedSize, OnTextSizeChoice)
    ON_BN_CLICKED(tGISDXFOptionsDlg::kUseBlocks, OnUseBlocks)
    ON_BN_CLICKED(tGISDXFOptionsDlg::kLayerPerClass, OnLayerChoice)
    ON_BN_CLICKED(tGISDXFOptionsDlg::kOneLayer, OnLayerChoice)
END_MESSAGE_MAP()

void tGISDXFOptionsDlg::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kTextSize, textSize);
    DDX_Text(pDX, kLayerName, layerName);
    DDX_Check(pDX, kUseBlocks, useBlocks);
    DDX_Check(pDX, kUnderscores, useUnderscores);
    DDX_Radio(pDX, kFormat, format);
    DDX_Radio(pDX, kDimensions, dimensionsChoice);
    DDX_Radio(pDX, kBlocksAtOrigin, blockOriginChoice);
    DDX_Radio(pDX, kLayerPerClass, oneLayerChoice);
    // Position 0 is the automatic size and 1 the fixed size, which is why EnableSizes tests for 1.
    DDX_Radio(pDX, kAutoSize, textSizeChoice);
}

void tGISDXFOptionsDlg::Enable(int id, bool on)
{
    if (CWnd* control = GetDlgItem(id))
        control->EnableWindow(on ? TRUE : FALSE);
}

void tGISDXFOptionsDlg::EnableSizes()
{
    Enable(kTextSize, textSizeChoice == 1);
    Enable(kSpin, textSizeChoice == 1);
}

BOOL tGISDXFOptionsDlg::OnInitDialog()
{
    // The base call loads the members into the controls, so the enabling below can go by the
    // members without reading the controls back.
    tDialog::OnInitDialog();
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(kSpin)))
        spin->SetRange32(1, 99);
    EnableSizes();
    Enable(kBlocksAtOrigin, useBlocks != 0);
    Enable(kBlocksAtFeature, useBlocks != 0);
    Enable(kLayerName, oneLayerChoice == 1);
    Enable(kFormatUnix, false);
    return TRUE;
}

void tGISDXFOptionsDlg::OnTextSizeChoice()
{
    // The member still holds the choice from before the click until UpdateData reads the controls;
    // without it EnableSizes would act on the old value.
    UpdateData(TRUE);
    EnableSizes();
}

void tGISDXFOptionsDlg::OnUseBlocks()
{
    UpdateData(TRUE);
    Enable(kBlocksAtOrigin, useBlocks != 0);
    Enable(kBlocksAtFeature, useBlocks != 0);
}

void tGISDXFOptionsDlg::OnLayerChoice()
{
    UpdateData(TRUE);
    Enable(kLayerName, oneLayerChoice == 1);
}

void tGISDXFOptionsDlg::OnOK()
{
    // UpdateData has already shown its message when an entry cannot be converted, so the dialog
    // just stays open.
    if (!UpdateData(TRUE))
        return;
    if (layerName.IsEmpty()) {
        AfxMessageBox(LoadStr(kEmptyLayerText), MB_OK);
        return;
    }
    // The controls were read above, so the dialog is closed directly instead of through the base
    // OnOK, which would read them a second time.
    EndDialog(IDOK);
}

void tGISDXFOptionsDlg::OnFields()
{
    // Same save and restore as in tGISOptionsDlg::OnFields; a field added to the selection dialog
    // has to be covered in each of these handlers.
    int flags[tGISFieldSelections::kCount];
    for (int i = 0; i < tGISFieldSelections::kCount; ++i)
        flags[i] = fields_.flags[i];
    const int menuType = fields_.menuType;
    if (fields_.DoModal() != IDOK) {
        for (int i = 0; i < tGISFieldSelections::kCount; ++i)
            fields_.flags[i] = flags[i];
        fields_.menuType = menuType;
    }
}

BEGIN_MESSAGE_MAP(tGISDGNOptionsDlg, tDialog)
    ON_BN_CLICKED(tGISDGNOptionsDlg::kFields, OnFields)
    ON_BN_CLICKED(tGISDGNOptionsDlg::kOriginChoice, OnOriginChoice)
    ON_BN_CLICKED(tGISDGNOptionsDlg::kOriginEntered, OnOriginChoice)
    ON_BN_CLICKED(tGISDGNOptionsDlg::kUORChoice, OnUORChoice)
    ON_BN_CLICKED(tGISDGNOptionsDlg::kUOREntered, OnUORChoice)
END_MESSAGE_MAP()

void tGISDGNOptionsDlg::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, kOriginChoice, originChoice);
    const int ids[3] = {kOriginX, kOriginY, kOriginZ};
    // Each range check directly follows the transfer of its own field, because a failed check puts
    // the focus on the control that was transferred last.
    for (int axis = 0; axis < 3; ++axis) {
        DDX_Text(pDX, ids[axis], origin[axis]);
        DDV_MinMaxDouble(pDX, origin[axis], -999999999.0, 999999999.0);
    }
    DDX_Radio(pDX, kUORChoice, uorChoice);
    DDX_Text(pDX, kUOR, uor);
    // The initial 0 of uor and uorSub is below this range, so both need a value from the caller or
    // the user before OK is accepted.
    DDV_MinMaxUInt(pDX, uor, 1, 99999);
    DDX_Text(pDX, kUORSub, uorSub);
    DDV_MinMaxUInt(pDX, uorSub, 1, 99999);
    DDX_Text(pDX, kMasterUnits, masterUnits);
    DDV_MaxChars(pDX, masterUnits, 2);
    DDX_Text(pDX, kSubUnits, subUnits);
    DDV_MaxChars(pDX, subUnits, 2);
    DDX_Radio(pDX, kFormat, format);
    DDX_Radio(pDX, kDimensions, dimensionsChoice);
    DDX_Check(pDX, kSnappable, snappable);
}

void tGISDGNOptionsDlg::EnableEdits()
{
    for (int id : {kOriginX, kOriginY, kOriginZ})
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(originChoice == 1 ? TRUE : FALSE);
    if (CWnd* control = GetDlgItem(kUOR))
        control->EnableWindow(uorChoice == 1 ? TRUE : FALSE);
}

BOOL tGISDGNOptionsDlg::OnInitDialog()
{
    tDialog::OnInitDialog();
    EnableEdits();
    return TRUE;
}

void tGISDGNOptionsDlg::OnOriginChoice()
{
    // originChoice is the first field DoDataExchange reads, so it is up to date for EnableEdits
    // even when a later field fails its range check.
    UpdateData(TRUE);
    EnableEdits();
}

void tGISDGNOptionsDlg::OnUORChoice()
{
    UpdateData(TRUE);
    EnableEdits();
}

void tGISDGNOptionsDlg::OnFields()
{
    int flags[tGISFieldSelections::kCount];
    for (int i = 0; i < tGISFieldSelections::kCount; ++i)
        flags[i] = fields_.flags[i];
    const int menuType = fields_.menuType;
    if (fields_.DoModal() != IDOK) {
        for (int i = 0; i < tGISFieldSelections::kCount; ++i)
            fields_.flags[i] = flags[i];
        fields_.menuType = menuType;
    }
}
