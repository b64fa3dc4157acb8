#pragma once
// The list bar's own plug-ins: importing the file an item names, and starting baseline processing.
// The main frame builds the plug-in of a list bar message on the stack and hands it the message.
#include "framework/app/tListbarPluginBase.h"
#include "engine/base/tString.h"
#include "platform/win/Messages.h"

#include <functional>

// Imports dropped files with the filter their own recognition chooses (filter index -1). The data
// exchange subsystem installs it when it loads; until then nothing is imported.
using tDroppedFileImporter = std::function<int(const tArrayOfStrings& files, int filterIndex)>;
void SetDroppedFileImporter(tDroppedFileImporter importer);

class tImportFileListbarPlugin : public tListbarPluginBase {
public:
    tImportFileListbarPlugin();
    // Imports the file whose path is the text, as if it had been dropped on the main window.
    int Run(const CString& parameters) override;
};

class tStartFerrixListbarPlugin : public tListbarPluginBase {
public:
    // window: the main window the commands go to.
    explicit tStartFerrixListbarPlugin(HWND window);
    // Sends command 33335 (the processing style library) and answers the text unchanged.
    CString EditProperties(const CString& parameters) override;
    // Sends command 33338 (process the project's baselines).
    int Run(const CString& parameters) override;

private:
    HWND window_;
};

// The main frame's handling of the list bar plug-in messages: builds the plug-in for the message
// ("Lumaric_Listbar_msg_Run", "Lumaric_Listbar_msg_StartFerrix", "Lumaric_Listbar_msg_ImportFile"),
// takes the parameter text the list bar posted (tListbarPostedText) and answers Dispatch's result.
// handled is false for another message (lParam is then left alone).
LRESULT DispatchListbarPlugin(HWND mainWindow, UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
