#include "collector-editor/ui/tHobrinApp.h"

#include "collector-editor/ui/HobrinIds.h"
#include "collector-editor/dcfile/HobrinPaths.h"
#include "collector-editor/ui/tFennickDoc.h"
#include "collector-editor/ui/tFennickMDIChildWnd.h"
#include "collector-editor/ui/tFennickView.h"
#include "collector-editor/ui/tMainFrame.h"
#include "collector-editor/ui/tNewFileDlg.h"
#include "platform/mfc/AfxRes.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/DocView.h"
#include "platform/mfc/Frame.h"
#include "platform/gdi/SysColor.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/DropFiles.h"
#include "platform/win/Profile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace hobrin {

BEGIN_MESSAGE_MAP(tHobrinApp, CWinApp)
    ON_COMMAND(ID_FILE_NEW, OnFileNew)
    ON_COMMAND(ID_FILE_OPEN, OnFileOpen)
    ON_COMMAND(kOptionsCommand, OnOptions)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
END_MESSAGE_MAP()

tHobrinApp::tHobrinApp() : CWinApp("Hobrin") {}

void tHobrinApp::OnFilePrintSetup()
{
    CPrintDialog dialog(TRUE, PD_HIDEPRINTTOFILE | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_NOSELECTION, m_pMainWnd);
    dialog.m_choice.printerName = printerName;
    if (dialog.DoModal() == IDOK)
        printerName = dialog.GetDeviceName();
}

CDocument* tHobrinApp::OpenDocumentFile(LPCTSTR path)
{
    if (!path || !*path)
        return nullptr;
    return CWinApp::OpenDocumentFile(AbsolutePath(path).c_str());
}

void tHobrinApp::OnAppAbout()
{
    tAboutDialog dialog(m_pMainWnd);
    dialog.DoModal();
}

void tHobrinApp::OnOptions()
{
    tOptionsDialog dialog(m_pMainWnd);
    dialog.DoModal();
}

namespace hobrinapp_detail {

// The filter entry of a template: its filter name and its pattern. An extension text beginning
// with "#" gives the text after "#" up to the first ";", then "*.*", then the rest from that ";";
// any other gives "*" and the extension, a second extension after ";" getting its own "*".
bool TemplateFilter(const CDocTemplate& docTemplate, std::string& entry, std::string& defaultExt)
{
    CString ext, name;
    if (!docTemplate.GetDocString(ext, CDocTemplate::filterExt) || !docTemplate.GetDocString(name, CDocTemplate::filterName) ||
        ext.IsEmpty() || name.IsEmpty())
        return false;
    std::string text = ext.GetString(), pattern;
    if (text.front() == '#') {
        const std::size_t semicolon = text.find(';');
        pattern = text.substr(1, semicolon == std::string::npos ? std::string::npos : semicolon - 1) + "*.*" +
                  (semicolon == std::string::npos ? std::string() : text.substr(semicolon));
        defaultExt = "DC";
    } else {
        if (const std::size_t semicolon = text.find(';'); semicolon != std::string::npos)
            text.insert(semicolon + 1, "*");
        pattern = "*" + text;
        defaultExt = text.substr(1);
    }
    entry = std::string(name.GetString()) + "|" + pattern + "|";
    return true;
}

}  // namespace hobrinapp_detail

bool tHobrinApp::PromptFileName(CString& name, UINT titleId, DWORD flags, bool open, CDocTemplate* docTemplate)
{
    std::string filter, defaultExt, ignored;
    if (docTemplate) {
        hobrinapp_detail::TemplateFilter(*docTemplate, filter, defaultExt);
    } else {
        for (const auto& t : m_templates) {
            std::string entry;
            if (hobrinapp_detail::TemplateFilter(*t, entry, ignored))
                filter += entry;
        }
    }
    CString raw, all;
    tResourceModules::LoadString(409, raw);
    tResourceModules::LoadString(61442, all);
    filter += std::string(raw.GetString()) + "|*.RAW|" + all.GetString() + "|*.*||";
    CString title;
    tResourceModules::LoadString(titleId, title);
    CFileDialog dialog(open ? TRUE : FALSE, defaultExt.empty() ? nullptr : defaultExt.c_str(), name,
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | flags, filter.c_str(), m_pMainWnd);
    dialog.m_choice.title = title;
    // The stored number counts from 1; 0 (never chosen) selects the first filter.
    const UINT stored = GetPrivateProfileInt("Settings", "File filter", 0, SettingsFile().c_str());
    dialog.m_choice.filterIndex = stored == 0 ? 1 : static_cast<int>(stored);
    if (dialog.DoModal() != IDOK)
        return false;
    char number[16];
    std::snprintf(number, sizeof number, "%lu", static_cast<unsigned long>(std::max(dialog.m_choice.filterIndex, 0)));
    WritePrivateProfileString("Settings", "File filter", number, SettingsFile().c_str());
    name = dialog.GetPathName();
    return true;
}

void tHobrinApp::OnFileOpen()
{
    CString name;
    if (PromptFileName(name, 61440, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, true, nullptr))
        OpenDocumentFile(name);
}

void tHobrinApp::ReadBarSettings()
{
    char text[64] = {};
    GetPrivateProfileString("Settings", "Toolbar", "", text, sizeof text, SettingsFile().c_str());
    toolBarShown = std::string(text).find("Off") == std::string::npos;
    GetPrivateProfileString("Settings", "Status bar", "", text, sizeof text, SettingsFile().c_str());
    statusBarShown = std::string(text).find("Off") == std::string::npos;
}

void tHobrinApp::WriteBarSettings() const
{
    WritePrivateProfileString("Settings", "Status bar", statusBarShown ? "On" : "Off", SettingsFile().c_str());
    WritePrivateProfileString("Settings", "Toolbar", toolBarShown ? "On" : "Off", SettingsFile().c_str());
}

void tHobrinApp::ReadFontSettings()
{
    const std::string file = SettingsFile();
    char text[64] = {};
    gridFont = LOGFONT{};
    GetPrivateProfileString("Settings", "Font name", "", text, sizeof text, file.c_str());
    const std::string name = std::string(text).substr(0, LF_FACESIZE - 1);
    if (name.empty())
        return;
    std::copy(name.begin(), name.end(), gridFont.lfFaceName);
    GetPrivateProfileString("Settings", "Font size", "", text, sizeof text, file.c_str());
    gridFont.lfHeight = static_cast<LONG>(std::strtol(text, nullptr, 10));
    GetPrivateProfileString("Settings", "Font style", "", text, sizeof text, file.c_str());
    const std::string style = text;
    gridFont.lfWeight = style.find("Bold") != std::string::npos ? FW_BOLD : 0;
    gridFont.lfItalic = style.find("Italic") != std::string::npos ? 1 : 0;
    GetPrivateProfileString("Settings", "Font effects", "", text, sizeof text, file.c_str());
    const std::string effects = text;
    gridFont.lfUnderline = effects.find("Underline") != std::string::npos ? 1 : 0;
    gridFont.lfStrikeOut = effects.find("StrikeOut") != std::string::npos ? 1 : 0;
    gridFont.lfCharSet = DEFAULT_CHARSET;
}

void tHobrinApp::WriteFontSettings() const
{
    if (!GridFontSet())
        return;
    const std::string file = SettingsFile();
    WritePrivateProfileString("Settings", "Font name", std::string(gridFont.lfFaceName).c_str(), file.c_str());
    WritePrivateProfileString("Settings", "Font size", std::to_string(gridFont.lfHeight).c_str(), file.c_str());
    const std::string style = std::string(gridFont.lfWeight >= FW_BOLD ? "Bold" : "") + (gridFont.lfItalic ? "Italic" : "");
    WritePrivateProfileString("Settings", "Font style", style.c_str(), file.c_str());
    const std::string effects =
        std::string(gridFont.lfUnderline ? "Underline" : "") + (gridFont.lfStrikeOut ? "StrikeOut" : "");
    WritePrivateProfileString("Settings", "Font effects", effects.c_str(), file.c_str());
}

void tHobrinApp::ReadTextColour()
{
    char text[32] = {};
    GetPrivateProfileString("Settings", "Text color", "", text, sizeof text, SettingsFile().c_str());
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    textColour = end != text && *end == 0 && value <= 0xFFFFFFu ? static_cast<COLORREF>(value) : GetSysColor(COLOR_WINDOWTEXT);
}

void tHobrinApp::WriteTextColour() const
{
    WritePrivateProfileString("Settings", "Text color", std::to_string(textColour).c_str(), SettingsFile().c_str());
}

int tHobrinApp::ExitInstance()
{
    if (started_) {
        WriteTextColour();
        WriteFontSettings();
        WriteBarSettings();
        viewSettings.Write(SettingsFile());
    }
    return CWinApp::ExitInstance();
}

CMDIFrameWnd* tHobrinApp::MainFrame() const { return dynamic_cast<CMDIFrameWnd*>(m_pMainWnd); }

BOOL tHobrinApp::InitInstance()
{
    std::string error;
    const tStringTable* strings = tResourceModules::LoadLibrary("hobrin/HobrinRes", &error);
    if (!strings || !CUiResources::LoadLibrary("hobrin/Hobrin", &error)) {
        char text[128];
        std::snprintf(text, sizeof text, "Could not load resources (HobrinRes.dll). Code : %i", ENOENT);
        AfxMessageBox(text, MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    tResourceModules::SetResourceHandle(strings);
    m_pszHelpFilePath = (tResourceModules::Folder() + "/hobrin/help/Hobrin.hlp").c_str();
    // Every profile call of the framework reads and writes Hobrin.ini beside the program.
    m_strProfileName = SettingsFile().c_str();
    m_pszProfileName = m_strProfileName.GetString();
    LoadStdProfileSettings(4);
    viewSettings.Initialise();
    viewSettings.Read(SettingsFile());
    ReadBarSettings();
    ReadFontSettings();
    ReadTextColour();

    auto* docTemplate = new CMultiDocTemplate(kDocumentResource, RUNTIME_CLASS(tFennickDoc),
                                              RUNTIME_CLASS(tFennickMDIChildWnd), RUNTIME_CLASS(tFennickView));
    CString templateText;
    tResourceModules::LoadString(kDocumentResource, templateText);
    docTemplate->SetDocStrings(templateText);
    AddDocTemplate(docTemplate);

    auto* frame = new tMainFrame;
    if (!frame->LoadFrame(kMainFrameResource)) {
        delete frame;
        return FALSE;
    }
    m_pMainWnd = frame;
    started_ = true;
    frame->SetTitle("Hobrin");
    frame->SetWindowText("Hobrin");
    ::DragAcceptFiles(frame->GetSafeHwnd(), TRUE);
    std::string name = commandLine;
    if (!name.empty() && name.front() == '"')
        name.erase(std::remove(name.begin(), name.end(), '"'), name.end());
    if (!name.empty() && IsExistingFile(name))
        OpenDocumentFile(name.c_str());
    return TRUE;
}

}  // namespace hobrin
