#include "rinex/app/ConverterApp.h"

#include "components/vexlor/Vexlor.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "rinex/app/ConverterDialogs.h"
#include "rinex/app/ConverterSettings.h"

CConverterApp::CConverterApp() : CWinApp("Ruxtal") {}

CConverterApp::~CConverterApp() { RinexUninit(); }

bool CConverterApp::StartUp()
{
    LoadConverterConfigFolder();
    SetRegistryKey("Corvane");
    // The help: HTML pages in the shipped help folder, a page per dialog (contexts.txt there).
    m_pszHelpFilePath = (tResourceModules::Folder() + "/ruxtal/help/Ruxtal.hlp").c_str();
    const tStringTable* strings = tResourceModules::LoadLibrary("ruxtal/rRuxtal32");
    const bool ui = CUiResources::LoadLibrary("ruxtal/rRuxtal32") != nullptr;
    resourcesLoaded = strings && ui;
    if (!resourcesLoaded) {
        AfxMessageBox("Can't load rRuxtal32", MB_OK | MB_ICONSTOP);
    } else {
        tResourceModules::SetResourceHandle(strings);
    }
    if (RuxtalText(110).empty())
        AfxMessageBox(("rRuxtal " + RuxtalText(27006)).c_str(), MB_OK | MB_ICONSTOP);
    return resourcesLoaded;
}

BOOL CConverterApp::InitInstance()
{
    StartUp();
    CConverterDlg dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    // The program ends when its dialog closes: no message loop follows.
    return FALSE;
}
