// The engine library's load and unload.
#include "baseline-engine/interface/ferrixmain.h"

#include "baseline-engine/crauto/blpcntl.h"
#include "baseline-engine/interface/ferrixdir.h"
#include "baseline-engine/interface/ferrixrun.h"
#include "baseline-engine/util/htab.h"
#include "baseline-engine/util/msgbox.h"
#include "baseline-engine/util/vsstring.h"
#include "platform/mfc/ResourceStrings.h"

#include <cstdio>
#include <string>

namespace ferrixmain_impl {

const char* const kStartupTexts[] = {"Could not find file %s", "%s missing version information",
                                     "%s has incorrect version information"};

// Shows the start-up text with the name (at most 80 characters of text) and fails the load.
BOOL startupFailure(int number, const std::string& name)
{
    char text[81];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(text, sizeof text, ferrix_startup_text(number), name.c_str());
#pragma GCC diagnostic pop
    error_box(text);
    return FALSE;
}

int versionNumber(const FileVersion& v) { return v.major * 1000 + v.minor * 100 + v.release * 10 + v.build; }

BOOL attach(HINSTANCE instance)
{
    set_engine_module(instance);
    const std::string engine = engine_module_file();
    char versionText[10] = {};
    FileVersion version{};
    const int read = engine.empty() ? -2 : file_version_info(engine.c_str(), versionText, sizeof versionText, &version);
    if (read != 0 && read != -3) return startupFailure(2, path_file_name(engine.c_str()));

    const std::string versioned = ferrix_resource_name(versionText);
    const ResModule* module = res_load_library(("ferrix/" + versioned).c_str());
    if (!module) {
        const std::string fallback = "Daxrelres";
        module = res_load_library(("ferrix/" + fallback).c_str());
        if (!module) return startupFailure(1, fallback);
        const std::string file = tResourceModules::Folder() + "/ferrix/" + fallback + ".ui";
        FileVersion library{};
        const int libraryRead = file_version_info(file.c_str(), nullptr, 0, &library);
        if (libraryRead != 0 && libraryRead != -3) return startupFailure(2, fallback);
        const int mine = versionNumber(version), theirs = versionNumber(library);
        const bool matches = mine == 3130 ? (theirs == 3130 || theirs == 3120)
                                          : (version.major == library.major && version.minor == library.minor &&
                                             version.release == library.release && version.build == library.build);
        if (!matches) return startupFailure(3, fallback);
    }
    vs_RegisterInstance(module);
    set_resource_module(module);
    derive_controls();
    return TRUE;
}

}  // namespace ferrixmain_impl

const char* ferrix_startup_text(int number)
{
    return number >= 1 && number <= 3 ? ferrixmain_impl::kStartupTexts[number - 1] : nullptr;
}

std::string ferrix_resource_name(const char* versionText)
{
    std::string name = "Daxrel";
    int taken = 0;
    for (const char* p = versionText; p && *p && taken < 4; ++p)
        if (*p != '.') {
            name += *p;
            ++taken;
        }
    return name;
}

BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    switch (reason) {
    case DLL_PROCESS_ATTACH: return ferrixmain_impl::attach(instance);
    case DLL_PROCESS_DETACH:
        ferrix_run_shutdown();
        ferrix_free_directories();
        return TRUE;
    default: return TRUE;
    }
}
