// Loading the framework's window resources.
#include "components/desktopfw/app/DesktopResources.h"

#include "platform/mfc/UiResources.h"

bool DesktopLoadResources() { return CUiResources::LoadLibrary("desktopfw/Desktop") != nullptr; }
