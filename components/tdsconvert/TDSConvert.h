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
