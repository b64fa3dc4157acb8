#pragma once
// The entry point of the raw total-station file converter, looked up by name in the loaded
// library: converts the file `fromFile` of kind `from` into `toFile` of kind `to` (kind 14 is the
// DC file), lengths in `unit`. Callers pass two empty lists and an empty `extra` and read only
// `messages` afterwards, one text per entry. True when the file was converted.
#include "platform/mfc/CString.h"
#include "platform/mfc/Collections.h"

namespace tdsconvert {

// The file kinds the callers name.
enum FileType : int {
    kRW5Raw = 0,
    kRawKind1 = 1,
    kRawKind2 = 2,
    kRawKind11 = 11,
    kRW5WithTwin = 12,
    kDCFile = 14,
};

using FileConvertFunction = bool (*)(int from, const CString& fromFile, int to, CString& toFile, CStringList& list,
                                     CStringList& messages, int unit, const CString& extra);

// The name GetProcAddress finds it by.
inline constexpr const char* kEntryPoint = "cFileConvert";

} // namespace tdsconvert

extern "C" bool cFileConvert(int from, const CString& fromFile, int to, CString& toFile, CStringList& list,
                             CStringList& messages, int unit, const CString& extra);

namespace tdsconvert {

// The standard-C entry points of the road link program: the same conversion over plain texts.
// The line arrays are the library's own, zero-terminated texts ended by a null entry, and go back
// to it through the release entry point.
using StdCFileConvertFunction = bool (*)(int from, const char* fromFile, int to, const char* toFile, char*** output,
                                         char*** errors, int unit, const char* extra);
using FreeAfterFileConvertFunction = void (*)(char** output, char** errors);
inline constexpr const char* kStdCEntryPoint = "cStdCFileConvert";
inline constexpr const char* kFreeEntryPoint = "cFreeAfterFileConvert";

} // namespace tdsconvert

extern "C" bool cStdCFileConvert(int from, const char* fromFile, int to, const char* toFile, char*** output,
                                 char*** errors, int unit, const char* extra);
extern "C" void cFreeAfterFileConvert(char** output, char** errors);
