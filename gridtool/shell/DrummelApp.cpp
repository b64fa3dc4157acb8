#include "gridtool/shell/DrummelApp.h"
#include "gridtool/shell/PrintSetupDlg.h"

#include "gridtool/app/DrummelStrings.h"
#include "gridtool/import/DfhbfLibrary.h"
#include "gridtool/shell/DrummelDoc.h"
#include "gridtool/shell/DrummelIds.h"
#include "gridtool/shell/DrummelView.h"
#include "gridtool/shell/MainFrame.h"
#include "gridtool/shell/SplashWnd.h"
#include "platform/mfc/AfxRes.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/DropFiles.h"

#include <filesystem>

BEGIN_MESSAGE_MAP(CDrummelApp, CWinApp)
    ON_COMMAND(ID_APP_ABOUT, OnAppAbout)
    ON_COMMAND(ID_FILE_PRINT_SETUP, OnFilePrintSetup)
END_MESSAGE_MAP()

void CDrummelApp::OnFilePrintSetup() { RunPrintSetup(m_pMainWnd); }

void CDrummelApp::OnAppAbout()
{
    CAboutDialog about;
    about.DoModal();
}

CDrummelApp::CDrummelApp() : CWinApp("Pallister") {}

std::string CDrummelApp::StartFolder()
{
    std::error_code ec;
    std::string folder = std::filesystem::current_path(ec).string();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

BOOL CDrummelApp::InitInstance()
{
    std::string error;
    if (!CUiResources::LoadLibrary("drummel/Drummel", &error)) {
        AfxMessageBox(error.c_str(), MB_ICONSTOP);
        return FALSE;
    }
    // The program's texts join the resource chain, so the frame finds the command prompts (status
    // line texts and the names of tool buttons that have no menu item).
    tResourceModules::AddExtension(tResourceModules::LoadLibrary("drummel/DrummelRes"));
    SetRegistryKey(drummel::LoadResourceText(1041).c_str());
    LoadStdProfileSettings(4);
    const std::string start = StartFolder();
    for (const char* entry : {"Help", "Data", "Domestic", "Import"}) {
        const std::string current = GetProfileString("File", entry, "Not Found").GetString();
        // Earlier builds wrote the start folder as the help folder; where it holds no help pages,
        // the setting is taken for unset, so Help > Index finds the shipped pages.
        std::error_code ec;
        const bool staleHelp = std::string(entry) == "Help" && (current == start || current + "/" == start) &&
                               !std::filesystem::is_regular_file(start + "Drummel.html", ec);
        if (current != "Not Found" && !staleHelp)
            continue;
        // The data files (world map, landmarks, import templates) and the help pages ship with the
        // program's resources.
        std::string value = start;
        if (std::string(entry) == "Data")
            value = drummel::ResourceFolder() + "/drummel/";
        else if (std::string(entry) == "Help")
            value = drummel::ResourceFolder() + "/drummel/help/";
        WriteProfileString("File", entry, value.c_str());
    }

    auto* docTemplate = new CSingleDocTemplate(IDR_MAINFRAME, RUNTIME_CLASS(CDrummelDoc), RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CDrummelView));
    docTemplate->SetDocStrings(drummel::LoadResourceText(IDR_MAINFRAME).c_str());
    AddDocTemplate(docTemplate);
    // The document type is known to the desktop; grids named on the command line open as usual.
    RegisterShellFileTypes(TRUE);
    OnFileNew();
    CMainFrame* frame = MainFrame();
    if (!frame || !View())
        return FALSE;
    if (View()->MapMissing()) {
        AfxMessageBox(drummel::LoadResourceText(1001).c_str(), MB_ICONSTOP);
        frame->DestroyWindow();
        m_pMainWnd = nullptr;
        return FALSE;
    }
    frame->SetTitle(drummel::LoadResourceText(57344).c_str());
    frame->SetWindowText(drummel::LoadResourceText(57344).c_str());
    frame->SetMessageText(AFX_IDS_IDLEMESSAGE);
    for (const std::string& file : files)
        if (Document()->OnOpenDocument(file.c_str()))
            AddToRecentFileList(file.c_str());
    ::DragAcceptFiles(frame->GetSafeHwnd(), TRUE);
    return TRUE;
}

int CDrummelApp::ExitInstance()
{
    drummel::DfhbfLibrary::Instance().Unload();
    return CWinApp::ExitInstance();
}

CDocument* CDrummelApp::OpenDocumentFile(LPCTSTR path)
{
    if (!path || !*path || m_templates.empty())
        return nullptr;
    // A grid that is already open needs no opening: the document answers for it, so a recent
    // entry chosen again stays on the list.
    if (CDrummelDoc* doc = Document())
        for (int i = 0; i < doc->GridCount(); ++i)
            if (doc->Slot(i).path == path)
                return doc;
    return m_templates.front()->OpenDocumentFile(path);
}

CMainFrame* CDrummelApp::MainFrame() const { return dynamic_cast<CMainFrame*>(m_pMainWnd); }

CDrummelView* CDrummelApp::View() const { return MainFrame() ? MainFrame()->MapView() : nullptr; }

CDrummelDoc* CDrummelApp::Document() const { return View() ? View()->GetDocument() : nullptr; }
