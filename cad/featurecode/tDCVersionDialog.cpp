/*
 * Fills the two combo boxes when the dialog opens and carries the version text in version_.
 * SetChoices has to run before the dialog is shown, and the caller's list must stay alive until
 * OnInitDialog has read it, since just its address is kept. Data exchange moves the text between
 * the version box and version_, from which SelectedVersion reads it.
 */
#include "cad/featurecode/tDCVersionDialog.h"

#include "framework/app/tDCExportDlgVersions.h"

tDCVersionDialog::tDCVersionDialog(CWnd* parent) : tDialog(IDD, parent) {}

void tDCVersionDialog::SetChoices(const tString& version, const std::vector<tString>* versions)
{
    version_ = CString(version.GetString());
    list_ = versions;
}

void tDCVersionDialog::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kDevice, device_);
    DDX_Control(pDX, kVersion, versions_);
    DDX_CBString(pDX, kVersion, version_);
}

BOOL tDCVersionDialog::OnInitDialog()
{
    tDialog::OnInitDialog();
    device_.ResetContent();
    device_.SetCurSel(device_.AddString("Orvelt"));
    device_.EnableWindow(FALSE);

    versions_.ResetContent();
    if (list_) {
        // The item data keeps the list position, which still identifies the entry if the box sorts
        // its strings.
        for (size_t i = 0; i < list_->size(); ++i)
            versions_.SetItemData(versions_.AddString((*list_)[i].GetString()), static_cast<DWORD_PTR>(i));
    } else {
        for (int v = tDCExportDlgVersions::LastSuportedOVVer(); v >= 1; --v)
            versions_.AddString(tDCExportDlgVersions::VersionString(v).GetString());
    }
    // A version that is not in the box falls back to the first entry; an empty box gets no
    // selection.
    int selected = 0;
    for (int i = 0; i < versions_.GetCount(); ++i)
        if (versions_.GetLBText(i) == version_) {
            selected = i;
            break;
        }
    if (versions_.GetCount() > 0)
        versions_.SetCurSel(selected);
    versions_.EnableWindow(versions_.GetCount() > 1);
    return TRUE;
}
