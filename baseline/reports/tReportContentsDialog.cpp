// The report contents dialog.
#include "baseline/reports/tReportContentsDialog.h"

#include "baseline/reports/tBaselineReport.h"
#include "platform/win/Messages.h"

namespace {

// The application's window messages, registered once as the library loads, as the units of the
// subsystem do (the report contents and processing options share this one registration); neither
// sends nor handles them.
[[maybe_unused]] const UINT kGetMasterView = RegisterWindowMessage("Lumaric GetMasterView");
[[maybe_unused]] const UINT kGetViewOptions = RegisterWindowMessage("Lumaric GetViewOptions");
[[maybe_unused]] const UINT kGetFCListPtr = RegisterWindowMessage("Lumaric GetFCListPtr");
[[maybe_unused]] const UINT kGetOVVersion = RegisterWindowMessage("Lumaric GetOVVersion");
[[maybe_unused]] const UINT kSelectFCFile = RegisterWindowMessage("Lumaric SelectFCFile");
[[maybe_unused]] const UINT kAutoFeatureCodeEvent = RegisterWindowMessage("Lumaric_AutoFeatureCodeEvent");
[[maybe_unused]] const UINT kProjectionOriginUpdater = RegisterWindowMessage("Lumaric_ProjectionOriginUpdater");

}  // namespace

const UINT tReportContentsDialog::kBoxes[7] = {6114, 6115, 6116, 6118, 6119, 6120, 6123};

tReportContentsDialog::tReportContentsDialog(CWnd* parent) : CDialog(IDD, parent) {}

BOOL tReportContentsDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int bit = 0; bit < 7; ++bit)
        CheckDlgButton(static_cast<int>(kBoxes[bit]), (gBaselineReportSections >> bit) & 1 ? BST_CHECKED : BST_UNCHECKED);
    return TRUE;
}

void tReportContentsDialog::OnOK()
{
    std::uint16_t sections = 0;
    for (int bit = 0; bit < 7; ++bit)
        if (IsDlgButtonChecked(static_cast<int>(kBoxes[bit])) == BST_CHECKED) sections |= static_cast<std::uint16_t>(1u << bit);
    gBaselineReportSections = sections;
    CDialog::OnOK();
}
