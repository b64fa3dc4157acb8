// The data collector options form.
#include "road/exchange/DCConfigForm.h"

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "road/exchange/DcConfig.h"
#include "road/exchange/dc/DcVersions.h"
#include "road/shell/ShellForms.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/SysDat.h"

namespace dcconfigform_detail {
// One flag shared by all uses of the form, false until SetAppendEnabled is called. FormShow reads
// it, so a change made while the form is open has no effect on the check box.
bool& AppendEnabled()
{
    static bool enabled = false;
    return enabled;
}
} // namespace dcconfigform_detail

// A 0 in either value means that this format is not offered: FormShow leaves it out of the format
// list.
void SetDCVersionRange(int dcMin, int dcMax)
{
    DcConfigState().dcMinVersion = dcMin;
    DcConfigState().dcMaxVersion = dcMax;
}

void SetSDRVersionRange(int sdrMin, int sdrMax)
{
    DcConfigState().sdrMinVersion = sdrMin;
    DcConfigState().sdrMaxVersion = sdrMax;
}

// Has to be called before the form is shown, because FormShow copies both values into the edit
// box. After OK the job name holds what the user typed.
void SetDCJobName(const std::string& name, bool enabled)
{
    DcConfigState().jobName = name;
    DcConfigState().jobNameEnabled = enabled;
}

void SetAppendEnabled(bool enabled) { dcconfigform_detail::AppendEnabled() = enabled; }

// Empty after Cancel, and after OK when appending was not checked.
std::string GetAppendFileName() { return DcConfigState().appendFileName; }

TDCConfigForm::TDCConfigForm(TComponent* owner) : TPellamForm(owner)
{
    SetName("DCConfigForm");
    SetCaption("Data Collector Options");
    BorderStyle = bsDialog;
    SetClientWidth(330);
    SetClientHeight(220);
    MakeControl<TLabel>(this, this, "FormatLabel", 8, 12, 90, 16, "Format");
    FormatBox = MakeControl<TComboBox>(this, this, "FormatBox", 100, 8, 220, 22);
    FormatBox->Style = csDropDownList;
    FormatBox->OnChange = [this](TObject*) { UpdateVersionCombo(); };
    MakeControl<TLabel>(this, this, "VersionLabel", 8, 40, 90, 16, "Version");
    VersionBox = MakeControl<TComboBox>(this, this, "VersionBox", 100, 36, 220, 22);
    VersionBox->Style = csDropDownList;
    MakeControl<TLabel>(this, this, "JobLabel", 8, 68, 90, 16, "Job name");
    _JobNameEdit = MakeControl<TEdit>(this, this, "_JobNameEdit", 100, 64, 220, 22);
    AppendCheckBox = MakeControl<TCheckBox>(this, this, "AppendCheckBox", 8, 96, 200, 20, "&Append to file");
    AppendCheckBox->OnClick = [this](TObject*) { AppendCheckBoxClick(); };
    FileName = MakeControl<TEdit>(this, this, "FileName", 8, 122, 230, 22);
    BrowseButton = MakeControl<TButton>(this, this, "BrowseButton", 245, 120, 75, 25, "&Browse");
    BrowseButton->OnClick = [this](TObject*) { BrowseButtonClick(); };
    OKButton = MakeControl<TButton>(this, this, "OKButton", 160, 185, 75, 25, LoadLangString(21327));
    OKButton->Default = true;
    // OK has no modal result of its own; the handler stores the choices first and then sets it.
    OKButton->OnClick = [this](TObject*) { OKButtonClick(); };
    CancelButton = MakeControl<TButton>(this, this, "CancelButton", 245, 185, 75, 25, LoadLangString(21328));
    CancelButton->Cancel = true;
    CancelButton->OnClick = [this](TObject*) { CancelButtonClick(); };
    DCAppendDialog = new TOpenDialog(this);
    DCAppendDialog->SetName("DCAppendDialog");
    OnShow = [this](TObject*) { FormShow(); };
    OnCloseQuery = [this](TObject*, bool& canClose) { FormCloseQuery(canClose); };
}

// Passes on the position in the list, not a format code: when a single format is offered, position
// 0 may stand for either one.
bool TDCConfigForm::SdrChosen() const { return DcConfigUsesSdr(FormatBox->ItemIndex()); }

void TDCConfigForm::FormShow()
{
    const TDcConfigState& s = DcConfigState();
    SetCaption(LoadLangString(s.dcMinVersion != 0 ? 21371 : 23036));
    FormatBox->Items.Clear();
    if (s.dcMinVersion != 0 && s.dcMaxVersion != 0)
        FormatBox->Items.Add(LoadLangString(20528));
    if (s.sdrMinVersion != 0 && s.sdrMaxVersion != 0)
        FormatBox->Items.Add(LoadLangString(20529));
    int format = ReadDcExportFormat();
    // The saved format is used as a list position. A saved 1 with only one format offered is out
    // of range and becomes 0.
    if (format < 0 || format >= FormatBox->Items.Count())
        format = 0;
    FormatBox->SetItemIndex(FormatBox->Items.Count() > 0 ? format : -1);
    FormatBox->SetEnabled(FormatBox->Items.Count() > 1);
    _JobNameEdit->SetText(s.jobName);
    _JobNameEdit->SetEnabled(s.jobNameEnabled);
    AppendCheckBox->SetEnabled(dcconfigform_detail::AppendEnabled());
    // Each showing starts without appending, so a file name from an earlier use is not carried
    // over.
    AppendCheckBox->SetChecked(false);
    FileName->SetText(std::string());
    FileName->SetEnabled(false);
    BrowseButton->SetEnabled(false);
    // Comes last because it reads the format selected above.
    UpdateVersionCombo();
}

void TDCConfigForm::UpdateVersionCombo()
{
    const TDcConfigState& s = DcConfigState();
    const bool sdr = SdrChosen();
    const int minCode = sdr ? s.sdrMinVersion : s.dcMinVersion;
    const int maxCode = sdr ? s.sdrMaxVersion : s.dcMaxVersion;
    // Each format remembers its own version, so switching between them does not lose the other's
    // choice.
    const std::string remembered = sdr ? ReadSdrExportVersion() : ReadDcExportVersion();
    VersionBox->Items.Clear();
    if (minCode != 0 && maxCode != 0) {
        // Newest first.
        for (int i = dcw::DcVersionIndex(maxCode); i >= dcw::DcVersionIndex(minCode); --i)
            VersionBox->Items.Add(dcw::DcVersionText(i));
        // The remembered version may lie outside the range now allowed; the first item, the
        // newest, is then selected.
        const int at = VersionBox->Items.IndexOf(remembered);
        VersionBox->SetItemIndex(at >= 0 ? at : 0);
    } else {
        VersionBox->SetItemIndex(-1);
    }
    // With one version or none there is nothing to choose.
    VersionBox->SetEnabled(VersionBox->Items.Count() > 1);
}

void TDCConfigForm::OKButtonClick()
{
    const bool sdr = SdrChosen();
    // Saved as 0 or 1 by format and not by list position, so the value does not depend on how many
    // formats were offered.
    WriteDcExportFormat(sdr ? 1 : 0);
    const std::string text = VersionBox->Items.Get(VersionBox->ItemIndex());
    if (sdr)
        WriteSdrExportVersion(text);
    else
        WriteDcExportVersion(text);
    DcConfigState().appendFileName = FileName->Text();
    DcConfigState().jobName = _JobNameEdit->Text();
    SetModalResult(mrOk);
}

void TDCConfigForm::BrowseButtonClick()
{
    const bool sdr = SdrChosen();
    DCAppendDialog->Filter = LoadLangString(sdr ? 23038 : 23037);
    DCAppendDialog->Title = LoadLangString(sdr ? 23039 : 22823);
    DCAppendDialog->InitialDir = GetExportDir();
    // Cancelling the file dialog keeps the name already in the box.
    if (DCAppendDialog->Execute())
        FileName->SetText(DCAppendDialog->FileName);
}

void TDCConfigForm::AppendCheckBoxClick()
{
    const bool on = AppendCheckBox->Checked();
    FileName->SetEnabled(on);
    BrowseButton->SetEnabled(on);
    // Clearing the name keeps the state consistent: OK copies the box as it stands, so an
    // unchecked form yields an empty append name.
    if (!on)
        FileName->SetText(std::string());
}

void TDCConfigForm::CancelButtonClick()
{
    // Emptied before the modal result is set, because FormCloseQuery checks the file whenever the
    // box is checked and a name is present. Cancel therefore closes without that check.
    FileName->SetText(std::string());
    DcConfigState().appendFileName.clear();
    SetModalResult(mrCancel);
}

void TDCConfigForm::FormCloseQuery(bool& canClose)
{
    // Only here can closing be refused, when CheckAppendFileInfo returns false for the chosen
    // file. In the other cases canClose keeps the value it came with.
    if (AppendCheckBox->Checked() && !FileName->Text().empty())
        canClose = CheckAppendFileInfo(FileName->Text());
}
