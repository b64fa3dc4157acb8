#pragma once
// The converter's application object: the shared configuration folder, the profile under the
// maker's key, the resource library and the main dialog run modally. Its end releases the
// conversion library.
#include "platform/mfc/WinApp.h"

#include <string>

class CConverterApp : public CWinApp {
public:
    // The application name (which names its registry key) is the program's, "Ruxtal".
    CConverterApp();
    ~CConverterApp() override;

    // Start-up up to the main dialog; false when the dialog cannot be shown.
    bool StartUp();
    BOOL InitInstance() override;

    bool resourcesLoaded = false;
    // The window class the main dialog's template names.
    std::string windowClass = "Vexlor16AppWindowsClass";
};
