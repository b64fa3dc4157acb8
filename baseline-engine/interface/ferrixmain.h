#pragma once
// The engine library's load and unload: the platform's LoadLibrary calls DllMain once per
// process. Attaching finds the engine's version, chooses and checks the resource library that
// holds the engine's texts, and builds the control blocks; a failure shows one error box and
// fails the load. Detaching cancels a running run, waits for its worker and frees the directory
// texts.
//
// The resource library is "Daxrel" and the first four characters of the engine's version text
// that are not "." (version 3.13: "ferrix/Daxrel313" below the suite's resources folder), taken
// without a check; else "ferrix/Daxrelres", whose version must be the engine's (an engine of
// 3.1.3.0 also takes 3.1.2.0).
#include "baseline-engine/util/userutil.h"
#include "platform/win/Library.h"

#include <string>

FERRIX_API BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

// The engine's own start-up texts (1 to 3), formats of one file name; null for another number.
const char* ferrix_startup_text(int number);
// The resource library name for a version text: "Daxrel" and its first four characters that are
// not ".".
std::string ferrix_resource_name(const char* versionText);
