/*
 * Lets the user pick a model or datum from a list of candidate names. The constructor makes sure
 * the dialog template is loaded, OnInitDialog fills the list and the texts, and DoDataExchange
 * moves them between members and controls. datumMode_ switches the wording, the help topic and the
 * entry that stands for no choice.
 */
#include "engine/geodesy/tModelSelectDialog.h"

#include "platform/mfc/Collections.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/TempHeap.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/Messages.h"

namespace {

// The data engine's window resources and texts, loaded on first use.
const tStringTable* msdTexts()
{
    return tResourceModules::LoadLibrary("kodrin/KodrinRes");
}

void msdLoadWindows()
{
    if (!CUiResources::FindDialog(tModelSelectDialog::IDD))
        CUiResources::LoadLibrary("kodrin/Kodrin");
}

// %1, %2 and %3 of a text replaced by the arguments.
tString msdFormat(const tString& pattern, const tString& a1, const tString& a2, const tString& a3)
{
    std::string out;
    const std::string p = pattern.GetString();
    // A single pass, so a % inside an argument is not expanded again: "%1: %2" with "A" and "%1"
    // gives "A: %1". Other uses of %, such as %4 or one at the end, are copied as they are.
    for (std::size_t i = 0; i < p.size(); ++i) {
        if (p[i] == '%' && i + 1 < p.size() && p[i + 1] >= '1' && p[i + 1] <= '3') {
            const tString& a = p[i + 1] == '1' ? a1 : p[i + 1] == '2' ? a2 : a3;
            out += a.GetString();
            ++i;
        } else {
            out += p[i];
        }
    }
    return tString(out.c_str());
}

// The coordinate system database's message that restores the wait cursor after its windows, known
// to the data engine from its load on (the engine itself does not send it).
struct msdMessages {
    // Runs during static initialisation, so the message is registered before any dialog exists.
    msdMessages() : restoreWaitCursor(RegisterWindowMessage("VornaRestoreWaitCursor")) {}
    UINT restoreWaitCursor;
} msdRegistered;

}  // namespace

UINT tModelSelectDialog::RestoreWaitCursorMessage() { return msdRegistered.restoreWaitCursor; }

// Only the pointer to the candidates is kept, so the array must live until OnInitDialog has read
// it. Null is allowed and leaves just the entry for no model.
tModelSelectDialog::tModelSelectDialog(const CStringArray* candidates, long lowerBound, long upperBound,
                                       int datumMode, const tString& modelName)
    : CDialog(IDD, nullptr),
      candidates_(candidates),
      lowerBound_(lowerBound),
      upperBound_(upperBound),
      datumMode_(datumMode),
      modelName_(modelName)
{
    msdLoadWindows();
}

tString tModelSelectDialog::Text(unsigned id)
{
    CString text;
    // Without a string table the text stays empty.
    if (const tStringTable* texts = msdTexts())
        LoadStringFromDll(texts, id, text);
    return tString(text);
}

tString tModelSelectDialog::NoModelEntry() const { return datumMode_ ? tString("NoDatum") : Text(1012); }

BOOL tModelSelectDialog::OnInitDialog()
{
    auto* list = dynamic_cast<CComboBox*>(GetDlgItem(IDC_MODEL_LIST));
    if (!list) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    list->ResetContent();
    tString kind;
    if (datumMode_) {
        SetWindowText(Text(50));
        prompt_ = Text(51);
        kind = Text(57);
        m_nIDHelp = 33441;
    } else {
        kind = Text(58);
    }
    list->AddString(NoModelEntry());
    // The kind is passed twice, so the pattern can name it as %1 and as %3 around the model name.
    message_ = msdFormat(Text(52), kind, modelName_, kind);
    if (candidates_)
        for (int i = 0; i < candidates_->GetSize(); ++i)
            list->AddString(candidates_->GetAt(i));
    list->SetCurSel(0);
    // Read back from the list, so selection_ matches the row that is really selected.
    selection_ = list->GetLBText(0);
    // Must follow the assignments to prompt_, message_ and selection_, as it copies them into the
    // controls.
    UpdateData(FALSE);
    return TRUE;
}

void tModelSelectDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_CBString(pDX, IDC_MODEL_LIST, selection_);
    // OnInitDialog sets prompt_ only for datums; exchanging it otherwise would overwrite the
    // template's own prompt.
    if (datumMode_)
        DDX_Text(pDX, IDC_MODEL_PROMPT, prompt_);
    DDX_Text(pDX, IDC_MODEL_MESSAGE, message_);
}
