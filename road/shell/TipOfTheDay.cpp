/*
 * Shows tips from a text file one at a time and keeps the next index and the start-up choice in
 * the current user's registry. The constructor reads the whole file into memory, showing the form
 * picks the stored tip, Next steps through the list, and closing writes the index and the check
 * box back. The start-up command looks at the stored choice before it builds the form, while the
 * menu command opens it regardless.
 */
#include "road/shell/TipOfTheDay.h"

#include "platform/mfc/Prompter.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Registry.h"
#include "platform/vcl/StdCtrls.h"
#include "road/shell/ShellForms.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/SysDat.h"
#include "platform/mfc/ResourceStrings.h"

#include <fstream>

namespace {

const char* const kTipIndex = "TipIndex";
const char* const kUserWantsTips = "UserWantsTips";

// The user's choice, true while it was never stored; false when it cannot be read.
bool ReadWantsTips(bool& wants)
{
    wants = true;
    try {
        TRegistry reg;
        reg.SetRootKey(HKEY_CURRENT_USER);
        if (reg.OpenKeyReadOnly(std::string("\\") + VesqorProductKey) && reg.ValueExists(kUserWantsTips))
            wants = reg.ReadBool(kUserWantsTips);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

int ReadTipIndex()
{
    try {
        TRegistry reg;
        reg.SetRootKey(HKEY_CURRENT_USER);
        if (reg.OpenKeyReadOnly(std::string("\\") + VesqorProductKey) && reg.ValueExists(kTipIndex))
            return reg.ReadInteger(kTipIndex);
    } catch (const std::exception&) {
    }
    // A missing value and a registry exception both end here with the first tip. The stored number
    // is returned unchecked; FormShow compares it with the number of tips.
    return 0;
}

}  // namespace

TfrmTipOfTheDay::TfrmTipOfTheDay(TComponent* owner, const std::string& tipsPath) : TPellamForm(owner)
{
    SetName("frmTipOfTheDay");
    SetCaption(LoadLangString(21372));
    BorderStyle = bsDialog;
    SetFormStyle(fsStayOnTop);
    Position = poScreenCenter;
    SetClientWidth(400);
    SetClientHeight(200);
    TipLabel = MakeControl<TLabel>(this, this, "TipLabel", 12, 12, 376, 130);
    TipLabel->WordWrap = true;
    ShowOnStart = MakeControl<TCheckBox>(this, this, "ShowOnStart", 12, 166, 200, 20, LoadLangString(22838));
    Next = MakeControl<TButton>(this, this, "Next", 230, 164, 75, 25, LoadLangString(22836));
    Next->OnClick = [this](TObject*) { NextClick(); };
    Close = MakeControl<TButton>(this, this, "Close", 313, 164, 75, 25, LoadLangString(21327));
    Close->Default = true;
    Close->Cancel = true;
    Close->ModalResult = mrOk;
    OnShow = [this](TObject*) { FormShow(); };
    OnClose = [this](TObject*, TCloseAction&) { FormClose(); };

    std::ifstream in(tipsPath, std::ios::binary);
    if (!in) {
        PrompterMessageBox(FormatLangMessage(LoadLangString(20764), {tipsPath}, true).c_str(),
                           LoadLangString(21372).c_str(), MB_OK | MB_ICONERROR);
        // The form stays usable without a file: the list is empty, so FormShow puts up string
        // 20765 and disables Next.
        return;
    }
    loaded_ = true;
    std::string line;
    while (std::getline(in, line)) {
        // The stream is binary, so the carriage return of a CR LF line end is still there and has
        // to be removed.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == ';') continue;
        std::string tip;
        for (std::size_t i = 0; i < line.size(); ++i) {
            // A backslash followed by n in the file becomes a line break in the label. The length
            // test keeps a backslash at the very end of a line as plain text.
            if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 'n') {
                tip += "\r\n";
                ++i;
            } else {
                tip += line[i];
            }
        }
        tips_.push_back(tip);
    }
}

void TfrmTipOfTheDay::FormShow()
{
    if (tips_.empty()) {
        TipLabel->SetCaption(LoadLangString(20765));
        Next->SetEnabled(false);
        return;
    }
    current_ = ReadTipIndex();
    // FormClose stores the index plus one without wrapping it, so closing on the last of 5 tips
    // stores 5, which is brought back to 0 here. The same test covers a file that has become
    // shorter.
    if (current_ < 0 || current_ >= static_cast<int>(tips_.size())) current_ = 0;
    TipLabel->SetCaption(tips_[current_]);
}

void TfrmTipOfTheDay::NextClick()
{
    if (tips_.empty()) return;
    current_ = (current_ + 1) % static_cast<int>(tips_.size());
    TipLabel->SetCaption(tips_[current_]);
}

void TfrmTipOfTheDay::FormClose()
{
    try {
        TRegistry reg;
        reg.SetRootKey(HKEY_CURRENT_USER);
        if (reg.OpenKey(std::string("\\") + VesqorProductKey, true)) {
            reg.WriteInteger(kTipIndex, current_ + 1);
            reg.WriteBool(kUserWantsTips, ShowOnStart->Checked());
        }
    } catch (const std::exception&) {
    }
}

std::string TipsFilePath() { return tResourceModules::Folder() + "/vesqor/vesqor.tip"; }

void ShowTipOfTheDay(bool forced, int helpContext)
{
    bool wants = true;
    const bool read = ReadWantsTips(wants);
    // At start-up an unreadable choice counts as a no.
    if (!forced && (!read || !wants)) return;
    TfrmTipOfTheDay form(nullptr, TipsFilePath());
    // Must be set before the form is shown, because FormClose stores whatever the box holds. When
    // the choice could not be read the box starts ticked.
    form.ShowOnStart->SetChecked(read ? wants : true);
    form.HelpContext = helpContext;
    form.ShowModal();
}

void InstallTipOfTheDayCommands()
{
    VesqorSeams().Commands["TipAtStart"] = [] { ShowTipOfTheDay(false, 2002); };
    VesqorSeams().Commands["TipOfTheDay"] = [] { ShowTipOfTheDay(true, 2002); };
}
