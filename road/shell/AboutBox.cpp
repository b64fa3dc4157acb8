#include "road/shell/AboutBox.h"

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/DesktopOpen.h"
#include "platform/win/Version.h"
#include "road/shell/ShellForms.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/LangText.h"

#include <vector>

bool TResourceInfo::GetVersion(int& major, int& minor, int& release, int& build) const
{
    DWORD handle = 0;
    const DWORD size = fileName_.empty() ? 0 : GetFileVersionInfoSize(fileName_.c_str(), &handle);
    if (size == 0) return false;
    std::vector<std::uint8_t> block(size);
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (!GetFileVersionInfo(fileName_.c_str(), handle, size, block.data()) ||
        !VerQueryValue(block.data(), "\\", reinterpret_cast<LPVOID*>(&info), &length) || !info)
        return false;
    major = static_cast<int>(info->dwFileVersionMS >> 16);
    minor = static_cast<int>(info->dwFileVersionMS & 0xFFFF);
    release = static_cast<int>(info->dwFileVersionLS >> 16);
    build = static_cast<int>(info->dwFileVersionLS & 0xFFFF);
    return true;
}

TAboutForm::TAboutForm(TComponent* owner, const std::string& programFile) : TPellamForm(owner)
{
    SetName("AboutForm");
    SetCaption(LoadLangString(20850));
    BorderStyle = bsDialog;
    Position = poScreenCenter;
    HelpContext = 2003;
    SetClientWidth(440);
    SetClientHeight(230);
    Picture = MakeControl<TImage>(this, this, "Picture", 12, 12, 40, 40);
    ProductName = MakeControl<TLabel>(this, this, "ProductName", 64, 12, 360, 18, LoadLangString(58100));
    SuiteName = MakeControl<TLabel>(this, this, "SuiteName", 64, 34, 360, 18, LoadLangString(58101));
    Build = MakeControl<TLabel>(this, this, "Build", 64, 56, 360, 18, "Build");
    Copyright = MakeControl<TLabel>(this, this, "Copyright", 64, 84, 360, 18, LoadLangString(23033));
    Rights = MakeControl<TLabel>(this, this, "Rights", 64, 104, 360, 18, LoadLangString(22042));
    Component = MakeControl<TLabel>(this, this, "Component", 64, 130, 360, 36, LoadLangString(23034));
    Component->WordWrap = true;
    WebPage = MakeControl<TLabel>(this, this, "WebPage", 64, 170, 200, 18, LoadLangString(20848));
    WebPage->Cursor = crHandPoint;
    WebPage->SetVisible(false);
    WebPage->OnClick = [this](TObject*) { WebPageClick(); };
    OK = MakeControl<TButton>(this, this, "OK", 353, 195, 75, 25, LoadLangString(21327));
    OK->Default = true;
    OK->Cancel = true;
    OK->ModalResult = mrOk;
    int major = 0, minor = 0, release = 0, build = 0;
    if (TResourceInfo(programFile).GetVersion(major, minor, release, build))
        Build->SetCaption(FormatTypedArgs(LoadLangString(24167), {static_cast<long long>(build)}));
}

void TAboutForm::WebPageClick()
{
    std::string failure;
    if (!win::openDocument(VesqorWebAddress, failure))
        ErrorBox(failure);
}

std::string& VesqorProgramFile()
{
    static std::string file;
    return file;
}

void InstallAboutBoxCommand()
{
    VesqorSeams().Commands["About"] = [] {
        TAboutForm form(nullptr, VesqorProgramFile());
        form.ShowModal();
    };
}
