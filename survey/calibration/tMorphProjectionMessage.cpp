#include "survey/calibration/tMorphProjectionMessage.h"

#include "engine/settings/tAppConfig.h"
#include "platform/mfc/ResourceStrings.h"
#include "survey/export/tExportSeams.h"
#include "survey/shell/tSurveySubSystem.h"

namespace morph_projection_message {

constexpr const char* kSection = "General";
constexpr const char* kValue = "DontDisplayMorphLambert2";

} // namespace morph_projection_message

void tMorphProjectionMessage::ShowWarning()
{
    using namespace morph_projection_message;
    int dontShow = 0;
    if (!tAppConfig::Get(kSection, kValue, dontShow)) dontShow = 0;
    if (dontShow) return;
    tMorphProjectionMessageDialog dialog(&dontShow, nullptr);
    if (dialog.DoModal() == IDOK) tAppConfig::Put(kSection, kValue, dontShow);
}

tMorphProjectionMessageDialog::tMorphProjectionMessageDialog(int* dontShowAgain, CWnd* parent)
    : tDialog(IDD, parent), m_dontShowAgain(dontShowAgain)
{
}

INT_PTR tMorphProjectionMessageDialog::DoModal()
{
    MosselLoadResources();
    return tDialog::DoModal();
}

void tMorphProjectionMessageDialog::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    if (m_dontShowAgain) DDX_Check(pDX, kDontShowAgain, *m_dontShowAgain);
}

BOOL tMorphProjectionMessageDialog::OnInitDialog()
{
    tDialog::OnInitDialog();
    if (CWnd* message = GetDlgItem(kMessage)) message->SetWindowText(LoadStr(kMessageText));
    return FALSE;
}

void tMorphProjectionMessageDialog::OnOK()
{
    if (!UpdateData(TRUE)) return;
    tDialog::OnOK();
}

namespace morph_projection_message {
// The export's projection change message is this warning, from the library's load on.
const int g_installed = (tExportSeams::Get().showMorphProjectionMessage = [] { tMorphProjectionMessage().ShowWarning(); }, 1);
} // namespace morph_projection_message
