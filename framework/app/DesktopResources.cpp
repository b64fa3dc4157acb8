// Loading the framework's window resources.
#include "framework/app/DesktopResources.h"

#include "platform/mfc/UiResources.h"

#include <cstdio>
#include <string>

namespace {

// The last load failure reported, so that every dialog asking again does not repeat it.
std::string& desktopReportedResourceError()
{
    static std::string reported;
    return reported;
}

} // namespace

bool DesktopLoadResources()
{
    std::string error;
    if (CUiResources::LoadLibrary("desktopfw/Desktop", &error)) {
        desktopReportedResourceError().clear();
        return true;
    }
    if (error.empty())
        error = "desktopfw/Desktop: the resource file cannot be loaded";
    if (error != desktopReportedResourceError()) {
        std::fprintf(stderr, "Desktop resources: %s\n", error.c_str());
        std::fflush(stderr);
        desktopReportedResourceError() = error;
    }
    return false;
}

std::string DesktopResourcesError() { return desktopReportedResourceError(); }
