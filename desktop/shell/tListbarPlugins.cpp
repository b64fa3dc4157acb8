#include "desktop/shell/tListbarPlugins.h"

#include "desktop/shell/ShellMessages.h"
#include "desktop/shell/tListbarTexts.h"
#include "desktop/shell/tListbarView.h"
#include "platform/win/WinUser.h"

namespace {

tDroppedFileImporter& listbarImporter()
{
    static tDroppedFileImporter importer;
    return importer;
}

} // namespace

void SetDroppedFileImporter(tDroppedFileImporter importer) { listbarImporter() = std::move(importer); }

tImportFileListbarPlugin::tImportFileListbarPlugin() : tListbarPluginBase(ListbarText(50015), 1) {}

int tImportFileListbarPlugin::Run(const CString& parameters)
{
    tArrayOfStrings files;
    files.Add(tString(parameters));
    const tDroppedFileImporter& importer = listbarImporter();
    return importer ? importer(files, -1) : 0;
}

tStartFerrixListbarPlugin::tStartFerrixListbarPlugin(HWND window)
    : tListbarPluginBase(ListbarText(50016), 1), window_(window)
{
}

CString tStartFerrixListbarPlugin::EditProperties(const CString& parameters)
{
    SendMessage(window_, WM_COMMAND, 33335, 0);
    return parameters;
}

int tStartFerrixListbarPlugin::Run(const CString&)
{
    SendMessage(window_, WM_COMMAND, 33338, 0);
    return 1;
}

LRESULT DispatchListbarPlugin(HWND mainWindow, UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    handled = false;
    if (message == 0) return 0;
    // The shell's registered list bar messages (each looked up once for the life of the process).
    const UINT run = shell_messages::ListbarRun();
    const UINT ferrix = shell_messages::ListbarStartFerrix();
    const UINT import = shell_messages::ListbarImportFile();
    if (message != run && message != ferrix && message != import) return 0;
    handled = true;
    // Only a text the list bar posted is read; any other lParam reaches no plug-in.
    std::unique_ptr<CString> text = tListbarPostedText::Take(lParam);
    if (!text) return 0;
    const LPARAM owned = reinterpret_cast<LPARAM>(text.get());
    if (message == run) {
        tRunListbarPlugin plugin;
        return plugin.Dispatch(wParam, owned);
    }
    if (message == ferrix) {
        tStartFerrixListbarPlugin plugin(mainWindow);
        return plugin.Dispatch(wParam, owned);
    }
    tImportFileListbarPlugin plugin;
    return plugin.Dispatch(wParam, owned);
}
