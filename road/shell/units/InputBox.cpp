/*
 * Runs a modal one-line text prompt and checks the answer in two stages. OKClick limits the length
 * first; FormCloseQuery then tests the characters and can keep the form open. Both checks see the
 * text as typed, and blanks are trimmed only after the form has closed.
 */
#include "road/shell/units/InputBox.h"

#include "platform/vcl/Dialogs.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/StrFuncs.h"

#include <cstring>

bool CheckNameChars(const std::string& text)
{
    // Unsigned, because a plain char may be negative for bytes from 0x80 up and would then pass
    // for a control character.
    for (unsigned char c : text) {
        // The bytes of a multi-byte character (0x80 and above) are never one of these.
        if (c < 32 || c == 127 || (c < 128 && std::strchr("\"*/:<>?\\|", static_cast<char>(c)))) {
            MessageDlg(LoadLangString(22046), mtError, mbOK, 0);
            return false;
        }
    }
    return true;
}

bool LimitTextLength(std::string& text, int maxLength)
{
    // A negative maximum means no limit, and is tested first because the cast would turn it into a
    // huge number. Zero allows only empty text.
    if (maxLength < 0 || text.size() <= static_cast<size_t>(maxLength))
        return true;
    MessageDlg(LoadLangString(20120), mtWarning, mbOK, 0);
    text = TruncStr(text, maxLength);
    return false;
}

TInputBoxForm::TInputBoxForm(TComponent* owner) : TPellamForm(owner)
{
    RegisterMethod("FormShow", TNotifyEvent([this](TObject* s) { FormShow(s); }));
    RegisterMethod("OKClick", TNotifyEvent([this](TObject* s) { OKClick(s); }));
    RegisterMethod("FormCloseQuery", TCloseQueryEvent([this](TObject* s, bool& c) { FormCloseQuery(s, c); }));
    // Read after the handlers are registered by name, and before Find, which looks up the controls
    // it creates.
    ReadVesqorForm(*this, "InputBoxForm");
    Infolabel = Find<TResLabel>("Infolabel");
    AString = Find<TTextEdit>("AString");
    ButtonRow = Find<TButtonRow>("ButtonRow");
    OK = Find<TResButton>("OK");
    Cancel = Find<TResButton>("Cancel");
    SetCaption(LoadLangString(21329));
}

void TInputBoxForm::FormShow(TObject*)
{
    AString->SelectAll();
    // In the VCL, focusing a control that cannot take the focus raises an exception.
    if (AString->CanFocus())
        AString->SetFocus();
}

void TInputBoxForm::OKClick(TObject*)
{
    std::string t = AString->Text();
    if (!LimitTextLength(t, MaxLength)) {
        AString->SetText(t);
        // Keeps the form open with the shortened text, so the user sees the cut and must confirm
        // again.
        SetModalResult(mrNone);
    }
}

void TInputBoxForm::FormCloseQuery(TObject*, bool& canClose)
{
    // Only OK is checked, so Cancel closes the form whatever the field holds.
    if (CheckChars && ModalResult() == mrOk && !CheckNameChars(AString->Text()))
        canClose = false;
}

bool ShowInputBoxLtd(const std::string& caption, const std::string& prompt, std::string& text, int helpContext,
                     bool checkChars, int maxLength)
{
    TInputBoxForm form(nullptr);
    form.SetCaption(caption);
    form.Infolabel->SetCaption(prompt);
    form.AString->SetText(text);
    form.HelpContext = helpContext;
    form.CheckChars = checkChars;
    form.MaxLength = maxLength;
    if (form.ShowModal() != mrOk)
        return false;
    // Text of blanks alone comes back empty, still with true.
    text = Trim(form.AString->Text());
    return true;
}
