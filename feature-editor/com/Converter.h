#pragma once
// The converter class that other programs create to turn a feature code library file into a data
// dictionary file without the editor's window: "LintroveCOM.Converter_v40", served by the program
// lintrove as a local server (one process per creation; each object holds only its error text).
#include "platform/com/Dispatch.h"

#include <string>

namespace lintrove_com {

inline constexpr GUID kLibraryId = MakeGuid("{E2EA5195-4A37-11D5-8E6A-00105A746F61}");
inline constexpr IID kConverterInterface = MakeGuid("{E2EA5196-4A37-11D5-8E6A-00105A746F61}");
inline constexpr CLSID kConverterClass = MakeGuid("{E2EA5198-4A37-11D5-8E6A-00105A746F61}");
inline constexpr const char* kConverterProgId = "LintroveCOM.Converter_v40";
inline constexpr DISPID kFclToDdf = 1;
inline constexpr DISPID kGetErrorString = 2;

} // namespace lintrove_com

class TConverter_v40 final : public DispatchObject<IDispatch> {
public:
    TConverter_v40();
    // Loads the library silently and writes its dictionary, control codes included. False with
    // ErrorText set when it fails. Warnings (renamed duplicates, repeated dictionary names) never
    // show a box: they become ErrorText, and the dictionary is written.
    bool FclToDdf(const std::string& fclFile, const std::string& ddfFile);
    const std::string& GetErrorString() const { return ErrorText; }

    std::string ErrorText;
};

// Adds the class to the program's class table (the server side).
void RegisterConverterClass();
// Installs the class in the registry as a local server run by programPath; false when a key could
// not be written.
bool RegisterConverterServer(const std::string& programPath);
