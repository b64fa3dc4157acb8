/*
 * Finds the converter library through the registry, calls its entry point and returns the outcome
 * with the converter's messages. Convert goes from path to load to entry point to call, and a step
 * that fails returns at once. Result starts as NoLibrary, so a failed load or a missing entry
 * point need not set the outcome.
 */
#include "survey/imports/rawconvert/tTDSConverter.h"

#include "base/tdsconvert/TDSConvert.h"
#include "platform/mfc/TempHeap.h"
#include "platform/win/Library.h"
#include "platform/win/Registry.h"

namespace tdsconvert_call {

constexpr const char* kConverterKey = "SOFTWARE\\Corvane\\Dravel\\Device Drivers\\Orvelt\\Converter";
constexpr const char* kLibraryName = "TDSConvert.dll";
constexpr std::size_t kMaxPath = 259;
constexpr unsigned kPathTooLong = 58980;

std::string ConverterFolder()
{
    win::RegKey key;
    std::string folder;
    if (key.open(HKEY_LOCAL_MACHINE, kConverterKey) != ERROR_SUCCESS || key.readString("Directory", folder) != ERROR_SUCCESS)
        return std::string();
    // The folder's own separator, or the one of this system.
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    return folder;
}

std::string LibraryPath() { return ConverterFolder() + kLibraryName; }

std::string PathTooLongText(const std::string& path)
{
    std::string text = LoadStr(kPathTooLong);
    const auto at = text.find("%1");
    // Only the two characters of the first "%1" are replaced; a text without it comes back
    // unchanged.
    if (at != std::string::npos) text.replace(at, 2, path);
    return text;
}

Result Convert(int from, const tString& fromFile, int to, const tString& toFile, int unit)
{
    Result result;
    result.libraryPath = LibraryPath();
    // A longer path would be cut and another file loaded.
    if (result.libraryPath.size() > kMaxPath) {
        result.outcome = Outcome::PathTooLong;
        return result;
    }
    HMODULE library = LoadLibrary(result.libraryPath.c_str());
    if (!library) return result;
    auto convert = reinterpret_cast<tdsconvert::FileConvertFunction>(GetProcAddress(library, tdsconvert::kEntryPoint));
    if (!convert) {
        FreeLibrary(library);
        return result;
    }
    CStringList list, messages;
    CString target(toFile);
    const bool ok = convert(from, fromFile, to, target, list, messages, unit, CString());
    // GetNext moves pos on and makes it null after the last message, which ends the loop. The
    // messages are copied before the library is freed.
    for (POSITION pos = messages.GetHeadPosition(); pos;) result.messages.emplace_back(messages.GetNext(pos).GetString());
    FreeLibrary(library);
    result.outcome = ok ? Outcome::Converted : Outcome::Refused;
    return result;
}

} // namespace tdsconvert_call
