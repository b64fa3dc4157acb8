// The converter library bridge.
#include "road/exchange/TdsBridge.h"

#include "base/tdsconvert/TDSConvert.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win/Library.h"
#include "platform/win/Registry.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/SysDat.h"

#include <filesystem>

namespace tdsbridge_detail {

std::string ConverterFolder()
{
    win::RegKey key;
    std::string folder;
    if (key.open(HKEY_LOCAL_MACHINE, TdsConverterKey) != ERROR_SUCCESS || key.readString("Directory", folder) != ERROR_SUCCESS)
        return std::string();
    return folder;
}

void AddLines(char** lines, std::vector<std::string>& to)
{
    if (!lines)
        return;
    for (char** p = lines; *p; ++p)
        to.emplace_back(*p);
}

// The file's name without folder and extension.
std::string BaseName(const std::string& path) { return std::filesystem::path(path).stem().string(); }

} // namespace tdsbridge_detail

std::string TdsConverterPath()
{
    std::string folder = tdsbridge_detail::ConverterFolder();
    if (folder.empty())
        return std::string();
    if (folder.back() != '/' && folder.back() != '\\')
        folder += '/';
    // The library's name as the folder spells it.
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (CompareText(it->path().filename().string(), TdsConverterLibrary) == 0)
            return folder + it->path().filename().string();
    }
    return folder + TdsConverterLibrary;
}

bool RunTdsFileConvert(int sourceKind, const std::string& source, int targetKind, const std::string& further,
                       int distanceUnit, std::vector<std::string>& errors, std::vector<std::string>& output,
                       const std::string& target)
{
    const std::string path = TdsConverterPath();
    // Without a converter folder the library is not looked for anywhere else.
    HMODULE library = path.empty() ? nullptr : LoadLibrary(path.c_str());
    if (!library) {
        errors.push_back(FormatLangMessage(LoadLangString(TdsLoadFailedText),
                                           {path.empty() ? std::string(TdsConverterLibrary) : path}, true));
        return false;
    }
    auto convert =
        reinterpret_cast<tdsconvert::StdCFileConvertFunction>(GetProcAddress(library, tdsconvert::kStdCEntryPoint));
    auto release =
        reinterpret_cast<tdsconvert::FreeAfterFileConvertFunction>(GetProcAddress(library, tdsconvert::kFreeEntryPoint));
    if (!convert || !release) {
        errors.push_back(LoadLangString(convert ? TdsReleaseMissingText : TdsConvertMissingText));
        FreeLibrary(library);
        return false;
    }
    bool result = false;
    char** out = nullptr;
    char** err = nullptr;
    try {
        result = convert(sourceKind, source.c_str(), targetKind, target.c_str(), &out, &err, distanceUnit,
                         further.c_str());
        if (result)
            tdsbridge_detail::AddLines(out, output);
        tdsbridge_detail::AddLines(err, errors);
    } catch (...) {
    }
    try {
        release(out, err);
    } catch (...) {
    }
    FreeLibrary(library);
    return result;
}

bool ConvertDcToTdsFile(bool interactive, const std::string& source, const std::string& name,
                        std::vector<std::string>& output, bool filterVariant, bool jobFile)
{
    const std::string ext = jobFile ? "job" : "cr5";
    std::string target;
    if (interactive) {
        TSaveDialog dialog(nullptr);
        dialog.Filter = LoadLangString(jobFile ? (filterVariant ? TdsJobFilterVariantText : TdsJobFilterText)
                                               : (filterVariant ? TdsCoordinateFilterVariantText : TdsCoordinateFilterText));
        dialog.DefaultExt = ext;
        dialog.Options = ofOverwritePrompt | ofHideReadOnly | ofPathMustExist;
        dialog.InitialDir = GetExportDir();
        dialog.FileName = tdsbridge_detail::BaseName(source);
        if (!dialog.Execute())
            return false;
        target = std::filesystem::path(dialog.FileName).replace_extension(ext).string();
    } else {
        const std::filesystem::path folder = std::filesystem::path(source).parent_path();
        target = (folder / (name + "." + ext)).string();
    }
    const int d = GetDistanceUnits();
    const int unit = d == 0 ? 1 : d == 7 ? 2 : 0;
    std::vector<std::string> errors;
    const bool result = RunTdsFileConvert(tdsconvert::kDCFile, source, jobFile ? 1 : 0, std::string(), unit, errors,
                                          output, target);
    if (!errors.empty()) {
        std::string text = LoadLangString(TdsErrorsText);
        for (const std::string& line : errors)
            text += "\r\n\r\n" + line;
        MessageDlg(text, mtInformation, mbOK, 0);
    }
    return result;
}
